/*
 * Counting and sorting cover only the records ahead of the first terminator; whatever lies behind
 * it stays where it is.
 */
#include "velmar/midifile/cptr_record.h"

#include <algorithm>

namespace {

bool CptrRecordBefore(const CPTRRECORD& a, const CPTRRECORD& b)
{
    if (a.start != b.start)
        return a.start < b.start;
    // Reversed against the start test: of two records starting at 0, one ending at 1024 precedes
    // one ending at 512.
    if (a.end != b.end)
        return a.end > b.end;
    return a.playedKey < b.playedKey;
}

}  // namespace

CPTRRECORD* CptrList::At(int32_t index)
{
    static CPTRRECORD scratch;
    if (index < 0 || index >= GetCount() || !GetItems()) {
        scratch.Clear();
        // A pointer kept from here is zeroed again by the next bad index, so nothing written to it
        // lasts.
        return &scratch;
    }
    return &GetItems()[index];
}

int32_t CptrList::AppendTerminator()
{
    CPTRRECORD record{};
    record.start = INT_MAX;
    record.end = INT_MAX;
    const int32_t index = GetCount();
    return Add(record) >= 0 ? index : -1;
}

int32_t CptrList::CountRecords() const
{
    for (int32_t i = 0; i < GetCount(); ++i) {
        if (GetItems()[i].IsTerminator())
            return i;
    }
    return GetCount();
}

bool CptrList::SortByStart(int32_t first)
{
    const int32_t end = CountRecords();
    if (first < 0)
        first = 0;
    if (first >= end)
        return false;
    CPTRRECORD* records = GetItems();
    bool ordered = true;
    for (int32_t i = first; i + 1 < end && ordered; ++i)
        ordered = !CptrRecordBefore(records[i + 1], records[i]);
    if (ordered)
        return false;
    // Not a stable sort: records equal in start, end and key may change places.
    std::sort(records + first, records + end, CptrRecordBefore);
    return true;
}
