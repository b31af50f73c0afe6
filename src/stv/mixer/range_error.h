// The program's message that a typed value must lie between two limits,
// shared by the instrument list, its dialogs and the dialog layer's fields.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int kRangeMessageString = IDS_RANGE_MESSAGE;
constexpr int kRangeValueLabelString = IDS_RANGE_VALUE_LABEL;
constexpr int kRangeChannelLabelString = IDS_RANGE_CHANNEL_LABEL;
// The label whose limits are shown as times.
constexpr int kRangeTimeLabelString = 62532;

// `labelId` names the value (0: a plain value); the limits are shown as
// numbers, or as times for the time label.
void ShowRangeError(HWND owner, int32_t minimum, int32_t maximum, int labelId);
