// What the page tools ask of the measure tools about the cells under the
// pointer. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

struct EREGION;

// The index of the last staff tracker whose cell holds the window point
// (the one drawn on top); -1 when none.
int32_t FindLastTrackerAt(POINT point);
// Whether the cell under the point (the last tracker holding it) lies in
// the region; false for an empty region or no cell.
bool RegionContainsCellAt(const EREGION& region, POINT point);

// The outline of every on-screen staff cell drawn with the context's pen and
// raster operation; without a context, into the music view with a dotted
// inverting pen. Drawn twice with an inverting operation they are gone.
void DrawStaffOutlines(HDC dc);
