/*
 * Edits a fixed array of stem connections in place. Indexes are checked against the whole array
 * rather than the part in use, so a copy, swap or removal may touch a free slot.
 */
#include "stv/dialogs/stem_connection_table.h"

#include <utility>

namespace {

bool InTable(int32_t slots, int32_t index)
{
    return index >= 0 && index < slots;
}

}  // namespace

int32_t StemConnectionCount(const StemConnection* table, int32_t slots)
{
    for (int32_t i = 0; table && i < slots; ++i)
        if (table[i].character == 0)
            return i;
    return table ? slots : 0;
}

int32_t DuplicateStemConnection(StemConnection* table, int32_t slots, int32_t index)
{
    const int32_t free = StemConnectionCount(table, slots);
    // A null table counts 0 entries and can pass this test; the copy then refuses it, which also
    // gives -1.
    if (free >= slots)
        return -1;
    return CopyStemConnection(table, slots, index, free) ? free : -1;
}

bool CopyStemConnection(StemConnection* table, int32_t slots, int32_t from, int32_t to)
{
    if (!table || !InTable(slots, from) || !InTable(slots, to))
        return false;
    table[to] = table[from];
    return true;
}

bool SwapStemConnections(StemConnection* table, int32_t slots, int32_t a, int32_t b)
{
    if (!table || !InTable(slots, a) || !InTable(slots, b))
        return false;
    std::swap(table[a], table[b]);
    return true;
}

bool RemoveStemConnection(StemConnection* table, int32_t slots, int32_t index)
{
    if (!table || !InTable(slots, index))
        return false;
    // With 4 slots and index 1, entries 2 and 3 move to 1 and 2; slot 3 is then emptied, as it
    // would otherwise repeat entry 2.
    for (int32_t i = index; i + 1 < slots; ++i)
        table[i] = table[i + 1];
    table[slots - 1] = StemConnection{};
    return true;
}

void ClearStemConnectionOffsets(StemConnection& entry)
{
    for (int16_t& value : entry.values)
        value = 0;
}
