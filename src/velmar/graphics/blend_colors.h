// Mixing of two 32-bit colours (red in the low byte).
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// Channel by channel a + percent x (b - a) / 100, truncating toward zero;
// the percent is clamped to 0..100 (0 gives a, 100 gives b).
void BlendColors(COLORREF* out, int32_t percent, COLORREF a, COLORREF b);
// The same, answered.
COLORREF BlendColors(COLORREF a, COLORREF b, int percentage);
