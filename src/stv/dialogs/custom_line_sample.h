// The sample of a custom line that dialogs show: the line with its texts
// drawn level across a device rectangle, at the graphics state's current
// output. The dialog layer's one drawing of a line outside the score.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class CustomLine;

// From an eighth in to an eighth in from the sides, at half the height.
void DrawCustomLineSample(const CustomLine& line, const RECT& client);

// The preview's text modes: without the short middle text, without the
// full one; any other mode draws everything.
constexpr int32_t kCustomLinePreviewNoShortMiddle = 3;
constexpr int32_t kCustomLinePreviewNoFullMiddle = 4;
constexpr int32_t kCustomLinePreviewWhole = -1;
// How far in from the rectangle's sides the preview's line runs, pixels.
constexpr int32_t kCustomLinePreviewInset = 10;

// The line at scale 100 with no displacement (the graphics state is put
// back afterwards), 10 pixels in from either side: across the middle, or,
// when it has a continuation text, its start piece across the middle of the
// upper half and its continuation piece across the middle of the lower half.
void DrawCustomLinePreview(const CustomLine& line, const RECT& rect, int32_t textMode);

// The whole line between two page points of the current graphics state,
// drawn at scale 100 between the device points they have at the scale in
// force.
void DrawCustomLineBetween(const CustomLine& line, const POINT& first, const POINT& second);
