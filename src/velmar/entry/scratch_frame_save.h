// Saving the scratch staff's frame of a measure as its rebuild makes it.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/entry/tentry.h"

class GFHOLD;
class TGRAF;
struct LaterFrameEntries;
struct EarlierFrameEntries;

// The beats of a scratch frame past the entries it holds, when each of them
// is one and the same new entry but for its duration (every beat of a
// measure an append makes, thousands for a signature of that many beats).
// They are stored straight from `model` and `starts`, without an entry of
// the frame's each: the frame's entries would only be made, filled, given
// ids, copied into records and checked one by one to store the same records
// in the same order. The save puts them in the frame as the rebuild would
// have filled them wherever it needs the frame whole.
struct ScratchBeatTail {
    // A new entry filled as the rebuild fills a new beat's entry, its
    // durations and start aside; the save gives its note an id.
    TENTRY model;
    // The beats' starts (and the end of the last); the tail holds beats
    // `first` to `first + count - 1`, the frame's entries the ones before.
    const int32_t* starts = nullptr;
    int32_t first = 0;
    int32_t count = 0;
    // What the save stored the first `stored` beats as, as the entry of a
    // frame takes its number (never 0); the beats after them were not
    // stored. The save stores the beats in their order and stops at the
    // first it cannot store. The numbers past `stored` mean nothing: the
    // block is kept from one save to the next without being cleared.
    std::vector<int32_t> numbers;
    int32_t stored = 0;

    int16_t Duration(int32_t k) const { return int16_t(starts[first + k + 1] - starts[first + k]); }
    // The frame's entries followed by the tail's, each as the rebuild fills
    // it and with the number it was stored as; false (the frame as it was)
    // when it cannot grow.
    bool AppendTo(TGRAF& frame) const;
};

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
// - `tail` (may be null): the beats past the frame's entries.
// - `earlier` (may be null): what the caller knows of the frame in the
//   measure before, as SaveTGF takes it; it answers the last entry of the
//   frame left stored.
void SaveScratchStaffFrame(TGRAF* frame, int16_t measure, GFHOLD* holder, const LaterFrameEntries* later,
                           uint16_t startPitchWord, bool holderPending, ScratchBeatTail* tail = nullptr,
                           EarlierFrameEntries* earlier = nullptr);
