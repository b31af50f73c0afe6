// How long a region of the score plays (dialog 50449): its first and last
// measure, the playback times at which it starts and ends, and the
// difference.
#pragma once

#include <cstdint>
#include "resources/resource_ids.h"

struct EREGION;

constexpr int32_t kRegionDurationDialog = IDD_REGION_DURATION;
constexpr int kRegionStartMeasureItem = 10;
constexpr int kRegionEndMeasureItem = 20;
constexpr int kRegionStartTimeItem = 30;
constexpr int kRegionEndTimeItem = 40;
constexpr int kRegionLengthItem = 50;
// The clock form of the three times: hours to thousandths.
constexpr int32_t kRegionTimeFormat = 2;

// Runs the dialog over a copy of the region (an empty one widened to the
// whole document) owned by the main window; its OK state.
bool ShowRegionDuration(const EREGION& region);
