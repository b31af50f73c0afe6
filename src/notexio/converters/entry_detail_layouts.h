// The entry details that cross between the host's packed layout and their
// Java objects on the same descriptors as the other records: each kind's
// layouts (chosen by the object's layout word where it has several), and per
// layout the record tag (0: the object's own tag, for kinds that answer to
// several), size, version word and field rows. Every word a layout does not
// carry is written as 0 and never read; a field a layout lacks keeps its
// Java value.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "notexio/converters/other_record_layouts.h"
#include "notexio/natives/record_dispatch.h"

namespace notexio {

// The words of a chord symbol, kept alike by the chord entry detail and the
// learned chord record.
inline constexpr std::array<FieldRow, 10> kChordSymbolRows{{{"reg", FieldCarry::Short, 0},
                                                               {"altBass", FieldCarry::Short, 2},
                                                               {"suffix", FieldCarry::Short, 4},
                                                               {"posadd", FieldCarry::Short, 6},
                                                               {"lineadd", FieldCarry::Short, 8},
                                                               {"fbPosadd", FieldCarry::Short, 10},
                                                               {"fbLineadd", FieldCarry::Short, 12},
                                                               {"fbStyleID", FieldCarry::Short, 14},
                                                               {"fbData", FieldCarry::Short, 16},
                                                               {"capoData", FieldCarry::Short, 18}}};

// The largest entry-detail record of these kinds, in bytes.
constexpr uint16_t kLargestEntryDetailRecord = 30;

// The descriptor of an entry-detail tag; null for a kind not converted here.
const OtherKindSpec* FindEntryDetailKindSpec(uint32_t tag);
// The lyric's descriptor: its load adds the syllable's text and style.
const OtherKindSpec* LyricKindSpec();
// Every descriptor, for the tests that check each against the class cache.
std::span<const OtherKindSpec* const> EntryDetailKindSpecs();

// The table-driven converter of every entry-detail kind above.
const RecordConverter* EntryDetailTableConverter();

}  // namespace notexio
