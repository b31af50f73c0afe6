// The entry details that cross between the host's packed layout and their
// Java objects on the same descriptors as the other records: each kind's
// layouts (chosen by the object's layout word where it has several), and per
// layout the record tag (0: the object's own tag, for kinds that answer to
// several), size, version word and field rows. Every word a layout does not
// carry is written as 0 and never read; a field a layout lacks keeps its
// Java value.
#pragma once

#include <cstdint>
#include <span>

#include "notexio/converters/other_record_layouts.h"
#include "notexio/natives/record_dispatch.h"

namespace notexio {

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
