// Page-tool services the editing tools share: snapping a dragged or placed
// item to the grid of the current view, redrawing one staff-by-measure cell
// while a tool shows feedback, and finding the entry under a point.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// Snap kinds by what is placed.
constexpr int32_t kSnapKindChordSymbol = 2;
constexpr int32_t kSnapKindFretboard = 3;

class GridAndGuides {
public:
    // Snapping follows the view's grid: off by default; on, page points
    // snap to multiples of `spacing` VVPU.
    static void SetGridSnapping(bool on, int32_t spacing);
    static bool IsGridSnapping();
    // Snaps a device point (page origin included) on a page: true when it
    // moved; `deviceDelta` gets the device move and `vvpu64Delta` the move
    // in 1/64 VVPU (either may be null).
    static bool SnapPoint(int16_t page, POINT point, int32_t kind, POINT* deviceDelta, POINT* vvpu64Delta);
    // The marks of the pointer on the rulers: every click in the music view
    // clears them. Least form: the state only; the rulers draw them later.
    static void SetRulerMarks(bool show);
    static bool AreRulerMarksShown();
};

// Invalidates the device rectangle of the staff measure's first tracker in
// the music view; nothing for a staff or measure 0 or without a tracker.
void RedrawCell(int16_t staff, int16_t measure);

// The entry whose drawn bounds hold the device point in the tracker's staff
// measure: its position in the measure into `position`. False when none.
bool HitTestEntry(int32_t* position, POINT point, bool anyLayer, int32_t trackerIndex);
