/*
 * Packs the 45-byte form into 17 words in a local buffer, then stores that buffer as one array;
 * the conversion itself does not touch the document.
 */
#include "velmar/options/page_layout_options_record.h"

#include <cstring>

#include "velmar/db/record_array_storage.h"
#include "velmar/options/document_options.h"

namespace page_layout_options_record_detail {

constexpr uint16_t kLayoutOptionsRecordTag = 108;
constexpr float kScaleFactor = 10000.0f;

template <typename T>
T At(const uint8_t* form, int32_t offset)
{
    T value;
    // The form is packed, so 32-bit values sit at odd offsets such as 23 and 27; copying the bytes
    // avoids a misaligned read.
    std::memcpy(&value, form + offset, sizeof(T));
    return value;
}

void PutPair(uint16_t* words, int32_t low, int32_t value)
{
    // The low word goes first: 70000 becomes 4464, then 1.
    words[low] = uint16_t(uint32_t(value) & 0xFFFF);
    words[low + 1] = uint16_t(uint32_t(value) >> 16);
}

}  // namespace page_layout_options_record_detail

using namespace page_layout_options_record_detail;

void PageLayoutOptionsToRecord(const uint8_t form[kPageLayoutOptionsFormBytes],
                               uint16_t out[kPageLayoutOptionsRecordWords])
{
    for (int32_t i = 0; i < 5; ++i)
        out[i] = uint16_t(uint32_t(At<int32_t>(form, 4 * i)) & 0xFFFF);
    out[5] = At<uint16_t>(form, 20);
    out[6] = form[22];
    PutPair(out, 7, At<int32_t>(form, 23));
    PutPair(out, 9, At<int32_t>(form, 27));
    // The cast truncates toward zero, as the record wants.
    PutPair(out, 11, int32_t(At<float>(form, 31) * kScaleFactor));
    // The order differs from the form's here: the 16-bit value at offset 39 goes into word 13,
    // ahead of the 32-bit one at offset 35, which fills words 14 and 15.
    out[13] = At<uint16_t>(form, 39);
    PutPair(out, 14, At<int32_t>(form, 35));
    out[16] = uint16_t(uint32_t(At<int32_t>(form, 41)) & 0xFFFF);
}

bool SavePageLayoutOptionsRecord(const uint8_t form[kPageLayoutOptionsFormBytes])
{
    uint16_t words[kPageLayoutOptionsRecordWords] = {};
    PageLayoutOptionsToRecord(form, words);
    return SaveOtherArrayData(kLayoutOptionsRecordTag, kOptionRecordCmper, 0, words, int32_t(sizeof(words)), true) > 0;
}
