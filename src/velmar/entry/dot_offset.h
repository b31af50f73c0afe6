// DOTOFFSET: where the augmentation dots of one note (or of a rest, note id
// 31) are drawn, entry detail 1037: one 10-byte incidence per note that has
// one, found by the note id in its first word.
//
// What entry editing needs so far: finding a note's record.
#pragma once

#include <cstdint>

#include "velmar/records/typed_record.h"

constexpr uint16_t kDotOffsetTag = 1037;

struct DOTOFFSET : TypedDetailRecord<DOTOFFSET, kDotOffsetTag> {
    int16_t noteID = 0;
    int16_t horizPos = 0;      // VVPU, added to the first dot's x
    int16_t vertPos = 0;       // VVPU, added to the dots' y
    int16_t interspacing = 0;  // VVPU between dots
    int16_t reserved = 0;

    // Loads incidences 0, 1, ... until one names the note: its incidence
    // with the record filled; -1 when none does (the record then holds the
    // last incidence read, or what it held).
    int16_t FindForNote(int32_t entryNumber, int16_t noteId);
};
static_assert(sizeof(DOTOFFSET) == 10);
