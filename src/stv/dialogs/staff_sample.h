// The sample of a staff that position dialogs show beside a name: the
// staff's lines one space apart, centred on a device rectangle.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

constexpr int32_t kStaffSampleSpaceVvpu = 24;

// The lines of the staff (five for a staff without a line count) across the
// rectangle at the percent of the graphics state's current scale; the
// middle of the staff lies on the rectangle's middle. Answers the y of the
// top line.
int32_t DrawStaffSample(HDC dc, const RECT& rect, int16_t staff, int32_t percent);
