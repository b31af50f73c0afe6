// The tracker a tool works in (the current tracker of the tracker list of
// the page last drawn), the device rectangle of a tracker, finding the
// tracker under a device point, and the positions a click in a staff
// measure can attach to.
// UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "win32/wintypes.h"

struct IMTRACKER;

// -1 when none or when there is no tracker list.
int32_t GetCurrentTracker();
void SetCurrentTracker(int32_t index);

// The tracker's staff measure in device units at the tracker's scale in the view (the
// current displacement applied); false without a tracker.
bool GetTrackerDeviceRect(const IMTRACKER& tracker, RECT* out);
// The scales a tracker's page units are shown at in the view (percent): its
// system's and its staff's, each at the view's zoom. At 100 % they are the
// tracker's own.
float TrackerViewSystemScale(const IMTRACKER& tracker);
float TrackerViewStaffScale(const IMTRACKER& tracker);
// A scale (percent) at the view's zoom; itself at 100 % and before a view
// has set a zoom.
float ScaleAtViewZoom(float scale);
// A device point in page units (VVPU) at the tracker's scale, as what a
// drawing reports (an entry's or a chord's drawn bounds, which the drawing
// took at the view's zoom already).
POINT TrackerDeviceToPage(const IMTRACKER& tracker, POINT device);
POINT TrackerPageToDevice(const IMTRACKER& tracker, POINT page);
// A device point in the page units of the layout (the tracker's own
// measure and staff places, a chord's position and offsets) at the
// tracker's scale in the view.
POINT TrackerDeviceToLayout(const IMTRACKER& tracker, POINT device);
POINT TrackerLayoutToDevice(const IMTRACKER& tracker, POINT page);
// The cell under a device point and the nearest cell: tracker_hit_tests.h.
// The positions a chord or marking attaches to in a staff measure: the
// positions of its drawn entries and its beats (0, one beat, two beats ...
// below the measure's duration), ascending, without repeats.
std::vector<int32_t> CollectCellPositions(int16_t staff, int16_t measure);
// The collected position whose page x lies nearest to `pageX` in the
// tracker (ties keep the earlier); 0 without a tracker.
int32_t GetNearestAttachmentPoint(int32_t trackerIndex, int32_t pageX);
