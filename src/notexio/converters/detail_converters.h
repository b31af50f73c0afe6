// The detail records (three-word key: cmper1, cmper2, inci) that cross
// between the host's packed layout and their Java objects. Most kinds are
// descriptors on the table engine of the other records, with groups of
// fields that the Java side keeps in nested objects; the text, the
// fretboard diagram (a head record and its continuation records), the
// frame holder (whose frames travel through a low-heap array), the lyric
// baselines of older hosts (the lyric told by the tag) and the measure
// graphic made from a file have steps of their own.
#pragma once

#include <cstdint>
#include <span>

#include "notexio/converters/other_record_layouts.h"
#include "notexio/natives/record_dispatch.h"

namespace notexio {

// A group of fields the Java side keeps in an object held by `field`; the
// converter fills that object and never makes one.
struct NestedRows {
    const char* field;
    const char* javaClass;
    std::span<const FieldRow> rows;
};

// What a kind does beyond the common form.
enum class DetailSteps : uint8_t {
    Common,
    Text,           // a terminated text of its own size
    Fretboard,      // head record and continuation records
    FrameHolder,    // frames through a low-heap array in the newer layout
    LyricBaseline,  // the oldest layout tells the lyric by the tag
    Graphic,        // later hosts create it from its file
};

struct DetailKindSpec {
    const char* javaClass;
    std::span<const OtherLayout> layouts;  // newest first
    std::span<const NestedRows> nested = {};
    DetailSteps steps = DetailSteps::Common;
    // The delete's layout word: 0 for the generic delete, 1 for the word of
    // the selected layout, else the word to use from `deleteFrom` on, with
    // `olderDelete` below it.
    uint32_t deleteWord = 0;
    uint32_t deleteFrom = 0;
    uint32_t olderDelete = 0;
};

// The largest fixed detail record, in bytes.
constexpr uint16_t kLargestDetailRecord = 40;
// A text record larger than this is refused as damaged.
constexpr uint32_t kLargestDetailText = 1u << 20;
// The most frames a frame holder carries, whatever the host's layer count.
constexpr int32_t kMostFrameLayers = 64;

// The descriptor of a detail tag; null for a kind not converted here.
const DetailKindSpec* FindDetailKindSpec(uint32_t tag);
// Every descriptor, for the tests that check each against the class cache.
std::span<const DetailKindSpec* const> DetailKindSpecs();

// The converter of every kind above.
const RecordConverter* DetailTableConverter();

// The number of continuation records of a fretboard diagram; -1 when the
// counts would run the incident past the largest one after `inci`.
int32_t FretboardContinuationRecords(uint16_t cells, uint16_t barres, int16_t inci);

}  // namespace notexio
