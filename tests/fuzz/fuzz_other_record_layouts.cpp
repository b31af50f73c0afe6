// What the Notexio plug-in's record converters take from outside: a Java
// object's record tag and layout word (bytes 0-7), which choose the kind
// and layout whose rows are copied into a fixed record buffer (other
// records, texts and expressions, details with their nested groups, entry
// details), and a fretted instrument's record as the host hands it over
// (the rest, padded to 108 bytes), whose string count sizes the tuning.
// Every row of the chosen layout lies inside the layout's record and the
// buffer its converter copies it into; the tuning holds no more words than
// the count allows, the others 0; a fretboard diagram's cell and barre
// counts (the record's first two words, its incident the third) never run
// its continuation records past the largest incident.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "notexio/converters/detail_converters.h"
#include "notexio/converters/detail_steps.h"
#include "notexio/converters/entry_detail_layouts.h"
#include "notexio/converters/other_record_layouts.h"
#include "notexio/converters/other_record_steps.h"
#include "notexio/converters/text_converters.h"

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

// Every row of the layout, and of the nested groups, ends inside the
// layout's record and inside `buffer` bytes.
void CheckRows(const notexio::OtherLayout& layout, std::span<const notexio::NestedRows> nested, uint16_t buffer)
{
    if (layout.size > buffer)
        std::abort();
    const uint16_t end = layout.passCountAt ? layout.passCountAt : layout.size;
    auto check = [&](std::span<const notexio::FieldRow> rows) {
        for (const notexio::FieldRow& row : rows) {
            if (row.offset + Width(row) > end)
                std::abort();
            if (row.carry == notexio::FieldCarry::ShortRun && row.count > notexio::kMostRunWords)
                std::abort();
        }
    };
    check(layout.rows);
    for (const notexio::NestedRows& group : nested)
        check(group.rows);
}

void CheckLayout(uint32_t tag, uint32_t version)
{
    // Kinds with their own steps read their larger records into buffers
    // of their own; all others share their family's largest fixed buffer.
    if (const notexio::OtherKindSpec* kind = notexio::FindOtherKindSpec(tag))
        CheckRows(notexio::SelectOtherLayout(*kind, version), {},
                  kind->steps ? UINT16_MAX : notexio::kLargestOtherRecord);
    if (const notexio::OtherKindSpec* kind = notexio::FindTextKindSpec(tag))
        CheckRows(notexio::SelectOtherLayout(*kind, version), {},
                  kind->steps ? UINT16_MAX : notexio::kLargestOtherRecord);
    if (const notexio::OtherKindSpec* kind = notexio::FindEntryDetailKindSpec(tag))
        CheckRows(notexio::SelectOtherLayout(*kind, version), {},
                  kind->steps ? UINT16_MAX : notexio::kLargestEntryDetailRecord);
    if (const notexio::DetailKindSpec* kind = notexio::FindDetailKindSpec(tag)) {
        const notexio::OtherLayout& layout =
            notexio::SelectOtherLayout(notexio::OtherKindSpec{kind->javaClass, kind->layouts}, version);
        // A fretboard's head is filled into a buffer of its own size; a
        // text has no rows; every other kind uses the largest fixed buffer.
        const uint16_t buffer = kind->steps == notexio::DetailSteps::Fretboard ? notexio::kFretboardRecord
                                : kind->steps == notexio::DetailSteps::Text    ? UINT16_MAX
                                                                               : notexio::kLargestDetailRecord;
        CheckRows(layout, kind->nested, buffer);
    }
}

void CheckFretboardRecords(uint16_t cells, uint16_t barres, int16_t inci)
{
    const int32_t records = notexio::FretboardContinuationRecords(cells, barres, inci);
    const int32_t needed = (int32_t(cells) + 1) / 2 + (int32_t(barres) + 1) / 2;
    const int32_t room = 0x7FFF - std::max<int32_t>(inci, 0);
    if (records != (needed > room ? -1 : needed))
        std::abort();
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
    uint16_t cells = 0;
    uint16_t barres = 0;
    int16_t inci = 0;
    std::memcpy(&cells, record.data(), 2);
    std::memcpy(&barres, record.data() + 2, 2);
    std::memcpy(&inci, record.data() + 4, 2);
    CheckFretboardRecords(cells, barres, inci);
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
