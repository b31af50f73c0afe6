// The path of a slur contour between two end points: one Bézier curve whose
// control points stand in from each end by an inset (1/2048 of the span
// between the ends; a negative inset at the end points back towards the
// start) and above each end by a height, both scaled by percent factors.
// All in VVPU, y up.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// A page point of two 32-bit VVPU values.
using EPOINT = POINT;

struct SlurContourPoints {
    EPOINT start;
    EPOINT control1;
    EPOINT control2;
    EPOINT end;
};

// Insets and heights as stored in the slur contour table; the percent
// factors scale the horizontal and the vertical offsets (100 leaves them).
// Offsets are rounded to whole VVPU, halves away from zero.
SlurContourPoints ComputeSlurContour(const EPOINT& start, const EPOINT& end, int32_t startInset, int32_t endInset,
                                     int32_t startHeight, int32_t endHeight, int32_t percentX, int32_t percentY);
