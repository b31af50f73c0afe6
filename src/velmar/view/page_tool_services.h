// Page-tool services the editing tools share: snapping a dragged or placed
// item to the grid of the current view, redrawing one staff-by-measure cell
// while a tool shows feedback, and finding the entry under a point.
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/view/grid_and_guides.h"
#include "win32/wintypes.h"

// Invalidates the device rectangle of the staff measure's first tracker in
// the music view; nothing for a staff or measure 0 or without a tracker.
void RedrawCell(int16_t staff, int16_t measure);

// The entry whose drawn bounds hold the device point in the tracker's staff
// measure: its position in the measure into `position`. False when none.
bool HitTestEntry(int32_t* position, POINT point, bool anyLayer, int32_t trackerIndex);
