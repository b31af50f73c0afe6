// Drawing chord symbols: the chords of a measure of the system being drawn,
// one chord with its reports at the tracker of its staff measure, and the
// pieces of a symbol (root, suffix and bass) placed and coloured. The column
// spacer draws the same pieces without reports to learn their room.
//
// Positions are VVPU, y up, unless a name says 1/64 VVPU. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"

class KeySpec;
class StaffSystemInfo;
struct ChordAssign;
struct ReportPlacement;
using ChordPlacement = ReportPlacement;
struct IMTRACKER;
class UpdateRectList;

// Drawn-bounds frame kinds of the two pieces.
constexpr int32_t kDrawBoundsChordSymbol = 14;
constexpr int32_t kDrawBoundsFretboard = 15;
// Element colour kinds: chords, and items a part changed on its own.
constexpr int32_t kElementColorChord = 13;
constexpr int32_t kElementColorPartDiffers = 24;
// The link state of a chord that no part changed.
constexpr int32_t kChordLinkStateEqual = 2;

// A piece of a chord (root, suffix, bass) is drawn only while hidden items
// show or the chord is not hidden.
bool IsChordVisible(const ChordAssign& chord);
// Sets the drawing colour of a chord piece.
void SetChordPieceColor(bool hidden, bool differs);

// Draws the chords of the measure on every staff of the system, each staff
// at its size in the system; nothing while draw flag 0x0001 is clear.
void DrawMeasureChords(const StaffSystemInfo& system, int16_t measure);
// One chord of a staff measure, its symbol and its fretboard each unless the
// staff's attributes hide them; nothing when the staff measure has no
// tracker on the page.
void DrawChordAssignment(int16_t staff, int16_t measure, int16_t index);
// The symbol (symbol set) or the fretboard of a chord at the tracker, at the
// tracker's scale with trackerScale. `bounds` (may be null) gets the drawn
// frame (1/64 VVPU); `redraw` (may be null) the same rectangle added.
void DrawChordAtTracker(const ChordAssign& chord, int16_t index, const KeySpec& key, int32_t trackerIndex,
                        const IMTRACKER& tracker, ERECT* bounds, bool trackerScale, bool symbol,
                        STVLIST<ERECT>* redraw);
void DrawChordSymbolWithReport(const ChordAssign& chord, int32_t x, int16_t index, int32_t trackerIndex,
                               const IMTRACKER& tracker, ERECT* bounds, const KeySpec& key, STVLIST<ERECT>* redraw);
// Draws only when the tracker exists, fretboards are shown, the chord is not
// a no-chord chord and its fretboard is shown (or hidden items are).
void DrawChordFretboardWithReport(const ChordAssign& chord, int32_t x, int16_t index, int32_t trackerIndex,
                                  const IMTRACKER& tracker, ERECT* bounds, const KeySpec& key,
                                  STVLIST<ERECT>* redraw);
// The chord of a staff measure as a drag shows it at its stored place: the
// symbol and the fretboard drawn at the tracker like DrawChordAssignment,
// but filing no report and adding nothing to the screen display list. The
// drawn areas are added to `drawn` (may be null) in device units. False
// when the staff measure has no tracker or the chord does not load.
bool DrawChordFeedback(int16_t staff, int16_t measure, int16_t index, UpdateRectList* drawn);
// The symbol and fretboard without reports at baseline 0, for the column
// spacer; x is the chord's position before its offsets.
void DrawChordForSpacing(const ChordAssign& chord, int16_t staff, int16_t measure, int32_t x);

// The symbol at its position x (VVPU) hanging from the baseline; aligned by
// the chord options, drawn in the chord fonts (with the capo's effects while
// a capo applies). `placement` (may be null) gets the scales and the origin.
void DrawChordSymbol(const ChordAssign& chord, int32_t linkState, const KeySpec& key, int32_t baseline, int32_t x,
                     ChordPlacement* placement);
// Draws (draw) or measures the root, suffix and bass from (x, y); answers
// the end of root and suffix, or of the bass when it sits below them.
// `out` gets the bass's right end for a bass after a slash; `lowestSuffixY`
// the lowest baseline of suffix elements placed below y (0 when none).
int32_t DrawChordPieces(const ChordAssign& chord, int32_t linkState, const KeySpec& key, int32_t y, int32_t x,
                        int32_t* out, bool draw, int32_t* lowestSuffixY);

