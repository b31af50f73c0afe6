// What the measure tools give frame editing: filler rests up to a length,
// the details split entries inherit, and the beat staff's frames.
#pragma once

#include <cstdint>

class LTGRAF;
struct EREGION;

constexpr int32_t kPadAppend = 0xFFFF;
// Filler marks of the second flag word: the rebar's and rest filling's, and
// the paste's.
constexpr uint16_t kRebarFillerMark = 0x0010;
constexpr uint16_t kPasteFillerMark = 0x0002;
// Undo text of padding measures with rests.
constexpr int32_t kUndoFillWithRests = 5219;

// Adds filler rests (entry flags 0x81000000, the mark in the second flag
// word, at most 16384 VDU each, the clef given) at the end, or at the index,
// until the frame lasts `total` VDU; then recomputes elapsed positions.
void PadWithRests(LTGRAF& frame, int32_t total, int16_t clef, uint16_t mark, int32_t index = kPadAppend);
// Deletes, from the last entry to the first, every filler whose second flag
// word shares a bit with `mark` (the stored entry and its details too).
void DeleteFillerRests(LTGRAF& frame, uint16_t mark);
// Pads the current layer's frame of the staff measure with fillers (mark
// 16) up to its time signature, in one undo step. With `skipEmpty` an empty
// layer is left alone. True when the frame was padded.
bool PadLayerToMeasure(int16_t staff, int16_t measure, bool skipEmpty);
// The same for a given layer (the rebar pads the layer it wrote).
bool PadLayerOfMeasure(int16_t staff, int16_t measure, int16_t layer, bool skipEmpty);
// Pads every short layer frame of the region (all four layers with
// `allLayers`, marking the fillers 2, else the current layer's with 16), in
// one undo step with progress; a user break cancels the step. Whether any
// frame was padded (false after a break).
bool FillShortMeasures(const EREGION& region, bool allLayers);
// Removes the fillers with the mark from every layer of every staff measure
// of the region; whether any went.
bool DeleteFillersInRegion(const EREGION& region, uint16_t mark);
// Called by the frame save: for each entry with a split source, the source's
// details of the kinds its flags name (and detail 1002) are copied to it, or
// its own in-memory note details are stored; the entry is then flagged as
// having note details and its split source cleared.
void CopySplitEntryDetails(LTGRAF& frame);
// Rebuilds the beat staff's frame of each measure of the range: one note
// entry per beat.
void RebuildScratchStaffFrames(int16_t first, int16_t last);
