// Mixing of two 32-bit colours (red in the low byte).
#pragma once

#include "win32/wintypes.h"

// Channel by channel; the percentage is clamped to 0..100 (0 gives a, 100 gives b).
COLORREF BlendColors(COLORREF a, COLORREF b, int percentage);
