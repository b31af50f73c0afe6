// What the Notexio plug-in's other-record converters take from outside:
// a Java object's record tag and layout word (bytes 0-7), which choose the
// kind and layout whose rows are copied into a fixed record buffer, and a
// fretted instrument's record as the host hands it over (the rest, padded
// to 108 bytes), whose string count sizes the tuning. Every row of the
// chosen layout lies inside the layout's record and the buffer; the tuning
// holds no more words than the count allows, the others 0.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "notexio/converters/other_record_layouts.h"
#include "notexio/converters/other_record_steps.h"

namespace {

uint16_t Width(const notexio::FieldRow& row)
{
    using notexio::FieldCarry;
    switch (row.carry) {
    case FieldCarry::Int:
        return 4;
    case FieldCarry::ShortRun:
        return uint16_t(2 * row.count);
    case FieldCarry::IntRun:
        return uint16_t(4 * row.count);
    case FieldCarry::ByteFlags:
    case FieldCarry::Name:
        return row.count;
    case FieldCarry::Enclosure:
        return 12;
    case FieldCarry::ZeroShort:
    case FieldCarry::ZeroInt:
        return 0;
    default:
        return 2;
    }
}

void CheckLayout(uint32_t tag, uint32_t version)
{
    const notexio::OtherKindSpec* kind = notexio::FindOtherKindSpec(tag);
    if (!kind)
        return;
    const notexio::OtherLayout& layout = notexio::SelectOtherLayout(*kind, version);
    // Kinds with their own steps read their larger records into buffers
    // of their own; all others share the largest fixed buffer.
    if (!kind->steps && layout.size > notexio::kLargestOtherRecord)
        std::abort();
    const uint16_t end = layout.passCountAt ? layout.passCountAt : layout.size;
    for (const notexio::FieldRow& row : layout.rows) {
        if (row.offset + Width(row) > end)
            std::abort();
        if (row.carry == notexio::FieldCarry::ShortRun && row.count > notexio::kMostRunWords)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint32_t tag = 0;
    uint32_t version = 0;
    if (size >= 8) {
        std::memcpy(&tag, data, 4);
        std::memcpy(&version, data + 4, 4);
        CheckLayout(tag, version);
    }
    std::array<uint8_t, notexio::kFretInstrumentRecord> record{};
    if (size > 8)
        std::memcpy(record.data(), data + 8, std::min<size_t>(size - 8, record.size()));
    const std::array<int16_t, notexio::kTuningWords> tuning = notexio::FretTuningOfRecord(record);
    int16_t strings = 0;
    std::memcpy(&strings, record.data() + 6, 2);
    const int32_t tuned = std::clamp<int32_t>(strings, 0, notexio::kTuningWords);
    for (int32_t i = 0; i < notexio::kTuningWords; ++i) {
        int16_t stored = 0;
        std::memcpy(&stored, record.data() + 60 + 2 * i, 2);
        if (tuning[size_t(i)] != (i < tuned ? stored : 0))
            std::abort();
    }
    // The tag a save would choose names one of the four instrument tags.
    const uint32_t chosen = notexio::FretInstrumentTag(strings);
    if (notexio::FindOtherKindSpec(chosen) != notexio::FindOtherKindSpec(notexio::kFretInstrumentTag))
        std::abort();
    return 0;
}
