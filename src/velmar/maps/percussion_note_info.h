// PercussionNoteInfo: the layout of one note type of a percussion map (one
// 12-byte incidence of other record 313): the note type, its staff level and
// the notehead characters it uses by duration. New items are all zero (a note
// type of 0 means none); lists copy them as bytes.
#pragma once

#include <cstdint>

struct PercussionNoteInfo {
    uint16_t percNoteType = 0;    // base type in bits 0-11, copy number in 12-15
    int16_t hLev = 0;             // staff level in steps; 2 = bottom line of five
    uint16_t closedNoteHead = 0;  // quarter notes and shorter
    uint16_t halfNoteHead = 0;
    uint16_t wholeNoteHead = 0;
    uint16_t dWholeNoteHead = 0;  // double whole notes and longer

    // All six words equal.
    bool operator==(const PercussionNoteInfo& other) const = default;
};
static_assert(sizeof(PercussionNoteInfo) == 12);
