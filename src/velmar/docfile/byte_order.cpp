#include "velmar/docfile/byte_order.h"

#include <cstring>

#include "velmar/docfile/record_sections.h"

namespace {

constexpr int32_t kEntryItemNoteCount = 5;  // notes in an item of block 1 or 2
constexpr int32_t kEntryNoteSize = 6;
constexpr int32_t kLegacyBlockSize = 32;

// A note of an entry block: a 16-bit word, then a 32-bit word.
void ReverseNoteAt(uint8_t* bytes)
{
    ReverseWordAt(bytes);
    ReverseLongAt(bytes + 2);
}

}  // namespace

void SwapNewEntryBytes(void* item)
{
    if (!item)
        return;
    uint8_t* bytes = static_cast<uint8_t*>(item);
    ReverseLongAt(bytes);      // entry number
    ReverseWordAt(bytes + 4);  // block index
    int16_t blockIndex = 0;
    std::memcpy(&blockIndex, bytes + 4, sizeof(blockIndex));
    uint8_t* data = bytes + 6;
    if (blockIndex == 0) {
        ReverseLongAt(data);
        ReverseLongAt(data + 4);
        ReverseWordAt(data + 8);
        ReverseWordAt(data + 10);
        ReverseLongAt(data + 12);
        ReverseWordAt(data + 16);
        ReverseWordAt(data + 18);  // note count
        ReverseNoteAt(data + 20);
        ReverseNoteAt(data + 26);
        static_assert(6 + 20 + 2 * kEntryNoteSize == kEntryItemSize);
    } else if (blockIndex == 1 || blockIndex == 2) {
        for (int32_t n = 0; n < kEntryItemNoteCount; ++n)
            ReverseNoteAt(data + n * kEntryNoteSize);
        // The last two bytes are unused.
        static_assert(6 + kEntryItemNoteCount * kEntryNoteSize + 2 == kEntryItemSize);
    }
    // Any other index names no block layout: its data is left as it came.
}

void SwapLegacyEntryBlockBytes(void* block)
{
    if (!block)
        return;
    uint8_t* bytes = static_cast<uint8_t*>(block);
    for (int32_t at = 0; at < 16; at += 4)
        ReverseLongAt(bytes + at);
    ReverseWordAt(bytes + 16);
    ReverseWordAt(bytes + 18);
    for (int32_t at = 20; at < kLegacyBlockSize; at += 4)
        ReverseLongAt(bytes + at);
}

void SwapSectionCounts(void* header)
{
    if (!header)
        return;
    uint8_t* bytes = static_cast<uint8_t*>(header);
    ReverseLongAt(bytes);
    ReverseLongAt(bytes + 4);
}
