// Custom-line paths and the drawing of a finished segment path in the
// smart-shape colour at the staff's scale.
#pragma once

#include <cstdint>

class SHAPEDEF;

// Draws (or, with draw 0, only measures) the path at the position (VVPU)
// with the staff's scale pair, in the smart-shape element colour with the
// hidden and differs flags; the drawing colour and the scales in force
// before are put back. The answer of restoring the scales.
bool DrawSegmentPath(SHAPEDEF& definition, int32_t x, int32_t y, const float scales[2], uint8_t draw, bool hidden,
                     bool differs);
