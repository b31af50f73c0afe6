/*
 * Places a slur's two control points from table insets and heights, leaving the end points as
 * given.
 */
#include "velmar/shapes/slur_contour_path.h"

#include <cmath>

namespace {

// Insets count in 1/2048 of the span.
constexpr double kSlurInsetUnits = 2048.0;

int32_t Scaled(double value, int32_t percent)
{
    return int32_t(std::lround(value * percent / 100.0));
}

}  // namespace

SlurContourPoints ComputeSlurContour(const EPOINT& start, const EPOINT& end, int32_t startInset, int32_t endInset,
                                     int32_t startHeight, int32_t endHeight, int32_t percentX, int32_t percentY)
{
    // Taken in double so that distant ends cannot overflow; a negative span flips both insets.
    const double span = double(end.x) - double(start.x);
    SlurContourPoints points{};
    points.start = start;
    points.end = end;
    // A span of 4096 with inset 256 gives 512, or 256 at 50 percent.
    points.control1 = EPOINT{start.x + Scaled(span * startInset / kSlurInsetUnits, percentX),
                             start.y + Scaled(startHeight, percentY)};
    points.control2 = EPOINT{end.x + Scaled(span * endInset / kSlurInsetUnits, percentX),
                             end.y + Scaled(endHeight, percentY)};
    return points;
}
