// Tie direction and end points: whether a tie bends over (+1) or under (-1)
// its notes, where on each entry it starts and ends, and where the free end
// of a tie broken at a system break lies. Everything is read from entry
// reports, the tie record, the note's tie alteration and the tie options.
#pragma once

#include <cstdint>

#include "velmar/entrydraw/tie_collector.h"

struct TIEALTER;

// The two rules that decide a chord's tie directions; by default the
// document's (record 98 words 12 and 13).
struct TieDirectionRules {
    int16_t chordRule;
    bool secondsRule;
};
TieDirectionRules DocumentTieDirectionRules();

// The first rule that answers: the alteration's direction, fixed-direction,
// split-stem and second-voice entries, chords, mixed stems, the stem.
int16_t ComputeTieDirection(int16_t noteIndex, int16_t side, const ENTREPORT& anchor, const ENTREPORT& other,
                            const TIEALTER* alter);
int16_t ComputeTieDirection(int16_t noteIndex, int16_t side, const ENTREPORT& anchor, const ENTREPORT& other,
                            const TIEALTER* alter, const TieDirectionRules& rules);
// The direction of one tie of `tiedCount` tied notes of a chord.
int16_t ChordTieDirection(int16_t noteIndex, int16_t side, const ENTREPORT& anchor, int16_t tiedCount,
                          const TieDirectionRules& rules);

// The placement types of both ends (codes cleared): beside the noteheads, or
// at the chord's outer note when the outer-placement option is on.
TiePlacement ChoosePlacementTypes(const TIEINFO& tie, const ENTREPORT& start, const ENTREPORT& end,
                                  const TIEALTER* alter, int16_t direction);

// One end of a tie: a break point for the free end of a broken tie, else
// the note's point. `offset` gets the table offset of the placement type.
// False when a note end cannot be placed.
bool ComputeEndPoint(const TieCollector& collector, const TIEINFO& tie, const TIEALTER* alter,
                     const ENTREPORT* report, int16_t side, float scaleX, float scaleY, int16_t direction,
                     TiePlacement* placement, TiePoint* point, bool* noteEnd, TiePoint* offset,
                     const ENTREPORT& anchor);
bool ComputeNoteEndPoint(int16_t placementType, const TIEINFO& tie, const TIEALTER* alter, const ENTREPORT& report,
                         float scaleX, float scaleY, bool anchorSide, int16_t direction, TiePoint* point,
                         int16_t* code);
// The point of a connection code on a report; `relativeY` tells that its y
// is the note's (codes 1-4, 7, 8) rather than one of its own.
bool ConnectionPoint(int16_t code, const ENTREPORT& report, int16_t noteIndex, bool anchorSide, TiePoint* point,
                     bool* relativeY);
// The alteration's offset for a side applies (as stored, or mirrored with y
// negated when the tie turned the other way).
bool GetAlterEndOffset(TiePoint* offset, int16_t direction, const TiePlacement& placement, const TIEALTER& alter,
                       int16_t side);
// The tied note's index in a report: `noteIndex` on the anchor side, else
// the first note at the note's y; negative when none.
int16_t FindTiedNoteIndex(bool anchorSide, int16_t noteIndex, const ENTREPORT& report, int32_t noteY);
