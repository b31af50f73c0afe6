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

// The tracker's staff measure in device units at the tracker's scale (the
// current displacement applied); false without a tracker.
bool GetTrackerDeviceRect(const IMTRACKER& tracker, RECT* out);
// A device point in page units (VVPU) at the tracker's scale.
POINT TrackerDeviceToPage(const IMTRACKER& tracker, POINT device);
POINT TrackerPageToDevice(const IMTRACKER& tracker, POINT page);
// The cell under a device point and the nearest cell: tracker_hit_tests.h.
// The positions a chord or marking attaches to in a staff measure: the
// positions of its drawn entries and its beats (0, one beat, two beats ...
// below the measure's duration), ascending, without repeats.
std::vector<int32_t> CollectCellPositions(int16_t staff, int16_t measure);
// The collected position whose page x lies nearest to `pageX` in the
// tracker (ties keep the earlier); 0 without a tracker.
int32_t GetNearestAttachmentPoint(int32_t trackerIndex, int32_t pageX);
