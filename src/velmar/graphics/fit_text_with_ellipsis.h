// Fitting a one-line text into a width by cutting its end and showing "...".
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// When the text measured on the device is wider than width - 1, characters
// are dropped from its end until it and "..." fit, then "..." is appended
// (bounded by the buffer size). A text that fits is left as it is.
void FitTextWithEllipsis(HDC dc, char* text, int32_t bufferSize, int32_t width);
