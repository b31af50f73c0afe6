// Which cell of the current tracker list lies under a device point of the
// music view, which cell is nearest and in which direction, and which page
// the point is on. Every cell is converted to device units at its own
// scales (the system's horizontally, the staff's vertically). UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

struct IMTRACKER;

// Direction codes of the nearest cell; also the ids of the cursors shown.
enum : int32_t {
    kCellInside = 1,
    kCellBelowPoint = 7,  // the point lies below the cell
    kCellBelowLeft = 8,
    kCellBelowRight = 9,
    kCellAbovePoint = 10,  // the point lies above the cell
    kCellAboveLeft = 11,
    kCellAboveRight = 12,
    kCellBelowOnEntry = 116,
    kCellAboveOnEntry = 117,
    kCellInsideOnEntry = 118,
    kCellLeftOf = 119,
    kCellRightOf = 120,
};
// The staff number of a placeholder slot.
constexpr int16_t kPlaceholderStaffNumber = 0x7FFF;
// How far above the top line and below the bottom line a cell reaches for
// the hit tests (VVPU at the view percentage).
constexpr int32_t kCellHitTolerance = 12;

// The first cell from `first` whose rectangle (edges included) holds the
// point; -1 when none, or when that cell is a placeholder or non-staff slot
// not accepted. `out` (may be null) gets a copy.
int32_t HitTestStaffTrackers(POINT point, IMTRACKER* out, int32_t first, bool acceptPlaceholders,
                             bool acceptNonStaff);
// The same testing the vertical (horizontal) extent only; in page view the
// cell must also be on the page under the point.
int32_t HitTestStaffTrackersVert(POINT point, IMTRACKER* out, bool acceptPlaceholders);
int32_t HitTestStaffTrackersHorz(POINT point, IMTRACKER* out, bool acceptPlaceholders);
// The right and bottom edges excluded; a point within the tolerance but
// outside the staff lines is moved onto the nearer of the top and bottom
// line.
int32_t HitTestStaffTrackersSnap(POINT* point, IMTRACKER* out, int32_t first, bool acceptPlaceholders,
                                 bool acceptNonStaff);
// The nearest cell (ties to the later one) of a system and staff (0 = any;
// with `onlySystem` the other systems are passed) and its direction code;
// in page view only cells on the page (-1: the page under the point, and
// -1 when there is none). -1 when no cell qualifies.
int32_t LocateTrackerForItem(POINT point, int16_t system, int16_t staff, bool onlySystem, int32_t* code,
                             IMTRACKER* out, bool acceptPlaceholders, bool acceptNonStaff, int16_t page);
// The same from a page point (VVPU at the current scale).
int32_t LocateTrackerAtPagePoint(POINT pagePoint, int16_t system, int16_t staff, bool onlySystem, int32_t* code,
                                 IMTRACKER* out, bool acceptPlaceholders, bool acceptNonStaff, int16_t page);
// The first cell whose reference point lies in the window's client area;
// kind -1 any slot, else only cells whose non-staff flag equals it.
int32_t LocateVisibleTracker(HWND window, IMTRACKER* out, bool acceptPlaceholders, int32_t kind);
int32_t LocateTrackerInMusicWindow(IMTRACKER* out, bool acceptPlaceholders, int32_t kind);
// The page under the point (its page object in the tracker list); 0 none.
int16_t GetPageAtPoint(POINT point);
// The first cell (not hidden) whose device rectangle holds the point (right
// edge excluded); -1 when none.
int32_t FindTrackerAtDevicePoint(POINT device, IMTRACKER* out);
