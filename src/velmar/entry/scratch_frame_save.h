// Saving the scratch staff's frame of a measure as its rebuild makes it.
#pragma once

#include <cstdint>

class GFHOLD;
class TGRAF;
struct LaterFrameEntries;

// SaveTGF of layer 0 of the placeholder staff's measure in placeholder mode
// 3, without tie, pickup or lyric options, for the rebuild, which hands over
// what it already knows:
// - `startPitchWord`, the pitch word of its note at the measure's start,
//   which it worked out from the clef shown there with the holder in hand;
//   the save changes only the holder's frames, never its clef, so that is
//   the pitch the save's own check of the stored frame would work out.
// - `holderPending`: the measure has no holder stored and `holder` is the
//   empty one (clef 0, no frames) a rebuild would store before saving. It
//   is stored once, where the save stores it or, if the save stores none,
//   as it is before the save goes on to delete the layer's frame. Nothing
//   the save does before then reads the measure's holder, so with undo
//   recording off the records come out as those of the empty holder stored
//   first and saved again.
void SaveScratchStaffFrame(TGRAF* frame, int16_t measure, GFHOLD* holder, const LaterFrameEntries* later,
                           uint16_t startPitchWord, bool holderPending);
