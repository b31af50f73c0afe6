// The duration dialog: one note value chosen among the plain and dotted
// durations from a breve to a 64th.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kDurationDialogId = IDD_DURATION;

// The chosen duration in VDU; 0 after Cancel or when OK is pressed with no
// button checked (callers then keep their value).
int32_t DoDurationDialog(HWND parent, int32_t duration);
