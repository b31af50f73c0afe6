// Filler rests in a frame: rests that pad a layer up to a length, marked in
// the entries' second flag word so that they can be found and cleared again;
// and the details that entries split by a frame edit inherit from their
// source when the frame is saved.
#pragma once

#include <cstdint>

class LTGRAF;

constexpr int32_t kPadAppend = 0xFFFF;
// Filler marks of the second flag word: the rebar's and rest filling's, and
// the paste's.
constexpr uint16_t kRebarFillerMark = 0x0010;
constexpr uint16_t kPasteFillerMark = 0x0002;

// Adds filler rests (entry flags 0x81000000, the mark in the second flag
// word, at most 16384 VDU each, the clef given) at the end, or at the index,
// until the frame lasts `total` VDU; then recomputes elapsed positions.
void PadWithRests(LTGRAF& frame, int32_t total, int16_t clef, uint16_t mark, int32_t index = kPadAppend);
// Deletes, from the last entry to the first, every filler whose second flag
// word shares a bit with `mark` (the stored entry and its details too).
void DeleteFillerRests(LTGRAF& frame, uint16_t mark);
// Called by the frame save: for each entry with a split source, the source's
// details of the kinds its flags name (and detail 1002) are copied to it, or
// its own in-memory note details are stored; the entry is then flagged as
// having note details and its split source cleared.
void CopySplitEntryDetails(LTGRAF& frame);
