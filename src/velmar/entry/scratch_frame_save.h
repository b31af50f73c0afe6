// Saving a scratch staff frame whose measure has no holder stored yet.
#pragma once

#include <cstdint>

class GFHOLD;
class TGRAF;
struct LaterFrameEntries;

// SaveTGF of layer 0 of the placeholder staff's measure (placeholder mode
// 3, no tie, pickup or lyric options) for a measure that has no holder
// stored: `holder` is the empty one (clef 0, no frames) a rebuild would
// store before saving. It is stored once, where the save stores it or, if
// the save stores none, as it is before the save goes on to delete the
// layer's frame. Nothing the save does before then reads the measure's
// holder, so with undo recording off the records come out as those of the
// empty holder stored first and saved again.
void SaveScratchFrameOfNewHolder(TGRAF* frame, int16_t measure, GFHOLD* holder, const LaterFrameEntries* later);
