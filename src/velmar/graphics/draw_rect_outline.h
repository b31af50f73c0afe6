// Rectangles of the tools and of text erasing, drawn through a graphics
// context in the current drawing colour.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"

class EGraphicsContext;

// Fill shade that paints the window background (paper) instead of the
// current colour; shades between 0 and it blend the two.
constexpr int32_t kRectShadePaper = 100;

// Draws the page rectangle (VVPU, any corner order) on the context's device.
// With fill 1 it is filled in the current drawing colour moved `shade`
// percent towards the window background; a line width (1/64 VVPU) other than
// 0 draws an outline of that width inside the rectangle in the current
// colour. Nothing for a null context, a context without a device, or while
// the graphics state only measures.
void DrawRectOutline(EGraphicsContext* context, const ERECT& rect, int32_t lineWidth, int32_t fill, int32_t shade);
