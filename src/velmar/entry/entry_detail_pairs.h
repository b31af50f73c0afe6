// Entry details too long for one 10-byte incidence, stored as records of two
// consecutive incidences: record N of an entry occupies incidences 2N and
// 2N + 1 of its tag under the entry's number. Beam alterations (details 1025
// to 1028) are the main users; editing tools and the copy of entry details use
// the same operations for the same tags.
//
// A record whose second incidence is missing (another editor deleted it)
// reads with the second half of the empty beam alteration, and a record whose
// first incidence is missing reads as the whole empty record: a pair is never
// read half-way.
#pragma once

#include <cstdint>

#include "velmar/db/detail_record20.h"

// The empty beam alteration: six zero words, then -1 (the default beam width),
// then three zero words.
DetailRecord20 EmptyBeamAlter();

// Record N into `out`: true when incidence 2N exists (a missing second half
// reads as that of the empty record); false with `out` the empty record.
bool LoadEntryDetailPair(DetailRecord20* out, uint16_t tag, int32_t entryNumber, int16_t index);
// Saves both incidences over record N when N >= 0 and it exists, answering
// N; otherwise appends two incidences after the entry's last and answers the
// new record's index. -1 when nothing could be stored.
int16_t SaveEntryDetailPair(const DetailRecord20& record, uint16_t tag, int32_t entryNumber, int16_t index);
// Deletes incidences 2N and 2N + 1 when record N exists; false otherwise.
bool DeleteEntryDetailPair(uint16_t tag, int32_t entryNumber, int16_t index);
// Deletes every incidence of the tag under the entry.
bool DeleteEntryDetailTag(uint16_t tag, int32_t entryNumber);
// From record *index (-1: the entry's start), the entry's next stored record
// of the tag; its index into *index. False at the end.
bool NextEntryDetailPair(uint16_t tag, int32_t entryNumber, int16_t* index);
// The same over every entry of the tag in the current document and part,
// from (*entryNumber, *index): the entry number and index of the record found.
bool NextNoteDetail(uint16_t tag, int32_t* entryNumber, int16_t* index);
// Some entry holds a record of the tag.
bool HasAnyDetailPair(uint16_t tag);

// Words of a beam alteration that the empty test compares.
enum : int32_t {
    kBeamAlterStartHorizAdjust = 0,
    kBeamAlterSecondaryBeamDav = 4,
    kBeamAlterMode = 5,
    kBeamAlterBeamWidth = 6,
};
// The record equals the empty beam alteration in `startHorizAdjust` to
// `secondaryBeamDav` and `beamWidth`, and, when compareMode is set, `mode`.
bool IsEmptyBeamAlter(const DetailRecord20& record, bool compareMode);
