#include "velmar/db/other_rec_mgr.h"

#include <cstring>

#include "velmar/db/undo_records.h"
#include "velmar/docfile/byte_order.h"

namespace {

constexpr uint16_t kSpecialSwapTag = 164;

void SwapWordAt(uint8_t* bytes)
{
    const uint8_t b = bytes[0];
    bytes[0] = bytes[1];
    bytes[1] = b;
}

void SwapLongAt(uint8_t* bytes)
{
    uint8_t b = bytes[0];
    bytes[0] = bytes[3];
    bytes[3] = b;
    b = bytes[1];
    bytes[1] = bytes[2];
    bytes[2] = b;
}

// Swaps the 16-bit words first..last of a block of `length` bytes, as far as
// they lie inside it.
void SwapWordRange(uint8_t* bytes, int32_t length, int32_t first, int32_t last)
{
    for (int32_t w = first; w <= last && (w + 1) * 2 <= length; ++w)
        SwapWordAt(bytes + w * 2);
}

// One half of a tag-164 block: words 0 to 27 and 29 to 32; word 28 holds two
// bytes and stays.
void SwapTag164Half(uint8_t* bytes, int32_t length)
{
    SwapWordRange(bytes, length, 0, 27);
    SwapWordRange(bytes, length, 29, 32);
}

// Walks the layout codes over one 12-byte record (and its mask). Answers
// false when the record needs its tag's special swap.
bool SwapByLayout(const SwapLayout* layout, uint8_t* record, uint8_t* mask)
{
    if (!layout)
        return true;
    int32_t at = 0;
    for (int16_t i = 0; i < layout->count && i < 12; ++i) {
        const int32_t code = layout->codes[i];
        int32_t width = 0;
        switch (code) {
        case kLayoutText:
            return true;
        case kLayoutByte:
            width = 1;
            break;
        case kLayoutWord:
            if (at + 2 > kOtherRecordSize)
                return true;
            SwapWordAt(record + at);
            if (mask)
                SwapWordAt(mask + at);
            width = 2;
            break;
        case kLayoutLong:
            if (at + 4 > kOtherRecordSize)
                return true;
            SwapLongAt(record + at);
            if (mask)
                SwapLongAt(mask + at);
            width = 4;
            break;
        case kLayoutTwoChars:
            width = 2;
            break;
        case kLayoutTenChars:
            width = 10;
            break;
        case kLayoutSpecial:
            return false;
        default:  // a field kept as it is, without advancing
            break;
        }
        at += width;
        if (at >= kOtherRecordSize)
            return true;
    }
    return true;
}

}  // namespace

void OtherCmperImage::SetContents(const void* source, int32_t bytes, const void* sourceMasks)
{
    if (!source || bytes < 0)
        bytes = 0;
    bytes -= bytes % kOtherRecordSize;
    if (bytes > kMaxBytes)
        bytes = kMaxBytes;
    byteCount = bytes;
    const uint8_t* from = static_cast<const uint8_t*>(source);
    records.assign(from, from + bytes);
    if (sourceMasks && bytes > 0) {
        const uint8_t* maskFrom = static_cast<const uint8_t*>(sourceMasks);
        masks.assign(maskFrom, maskFrom + bytes);
    } else {
        masks.clear();
    }
}

void SwapTag164Block(uint8_t* bytes, int32_t length)
{
    if (!bytes || length <= 0)
        return;
    SwapTag164Half(bytes, length);
    if (length > 33 * 2)
        SwapTag164Half(bytes + 33 * 2, length - 33 * 2);
    SwapWordRange(bytes, length, 66, 70);
    SwapWordRange(bytes, length, 95, 97);
}

void OtherRecClassicMgr::SwapRecordBytes(OtherCmperImage& image, int32_t versionA, int32_t versionB,
                                         int32_t incident)
{
    SwapBytes16(&image.key.tag);
    SwapBytes16(&image.key.cmp1);
    SwapBytes16(&image.key.partId);
    const int32_t records = image.byteCount / kOtherRecordSize;
    const bool withMasks = image.HasMasks() && image.masks.size() >= size_t(image.byteCount);
    for (int32_t k = incident < 0 ? 0 : incident; k < records; ++k) {
        const SwapLayout* layout =
            GetOtherSwapLayout(image.key.tag, image.key.cmp1, int16_t(k), versionA, versionB);
        uint8_t* record = image.records.data() + k * kOtherRecordSize;
        uint8_t* mask = withMasks ? image.masks.data() + k * kOtherRecordSize : nullptr;
        if (!SwapByLayout(layout, record, mask)) {
            if (image.key.tag == kSpecialSwapTag) {
                // The records of this tag form one block of words, swapped as a
                // whole; never beyond the records the image holds.
                SwapTag164Block(image.records.data(), image.byteCount);
                if (withMasks)
                    SwapTag164Block(image.masks.data(), image.byteCount);
                return;
            }
        }
        if (incident >= 0)
            return;
    }
}

int OtherRecClassicMgr::CompareForSort(const OtherUndoRecord& a, const OtherUndoRecord& b) const
{
    return CompareOtherUndoRecords(a, b);
}

int CompareOtherUndoRecords(const OtherUndoRecord& a, const OtherUndoRecord& b)
{
    if (a.key.cmp1 != b.key.cmp1)
        return a.key.cmp1 < b.key.cmp1 ? -1 : 1;
    if (a.key.partId != b.key.partId)
        return a.key.partId < b.key.partId ? -1 : 1;
    if (a.maskFlag != b.maskFlag)
        return a.maskFlag < b.maskFlag ? -1 : 1;
    if (a.key.incident == b.key.incident)
        return 0;
    const bool bothDeleted = a.kind == 2 && b.kind == 2;
    const bool aFirst = bothDeleted ? a.key.incident > b.key.incident : a.key.incident < b.key.incident;
    return aFirst ? -1 : 1;
}
