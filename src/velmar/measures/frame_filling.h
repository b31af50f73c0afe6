// What the measure tools give frame editing: filler rests up to a length,
// the details split entries inherit, and the beat staff's frames.
#pragma once

#include <cstdint>

class LTGRAF;

constexpr int32_t kPadAppend = 0xFFFF;

// Adds filler rests (entry flags 0x81000000, the mark in the second flag
// word, at most 16384 VDU each, the clef given) at the end, or at the index,
// until the frame lasts `total` VDU; then recomputes elapsed positions.
void PadWithRests(LTGRAF& frame, int32_t total, int16_t clef, uint16_t mark, int32_t index = kPadAppend);
// For each entry with a split source: the source's details of the kinds its
// flags name are copied to it, and the split source is cleared.
void CopySplitSourceDetails(LTGRAF& frame);
// Rebuilds the beat staff's frame of each measure of the range: one note
// entry per beat.
void RebuildScratchStaffFrames(int16_t first, int16_t last);
