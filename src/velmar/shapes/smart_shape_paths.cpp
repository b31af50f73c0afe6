// Smart-shape segment paths: the builder that picks a recipe by the
// shape's type, and the recipes of slurs, bends and glissandi.
#include "velmar/shapes/smart_shape_paths.h"

#include <cmath>

#include "velmar/options/smart_shape_draw_options.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/shapes/custom_line_path.h"
#include "velmar/shapes/custom_smart_shape.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/shapes/smart_shape_placement.h"
#include "velmar/util/eangle.h"
#include "velmar/util/engine_math.h"

namespace {

// The angle of a chord counter-clockwise from +x.
EANGLE SmartShapePathChordAngle(double dx, double dy, double length)
{
    EANGLE angle;
    angle.SetFromSinCos(dy, dx, length);
    return angle;
}

}  // namespace

// The path is laid out relative to the segment's start, whose page position is not written into
// it. The control points must still be offsets from their ends: ShapeSlurSegment leaves page
// points in a slur's segment, which would have to be turned back into offsets first.
void AppendSlurPath(SHAPEDEF& shape, const SmartShapeSegment& segment, bool rotated, bool dashed)
{
    const double dx = double(segment.end.x) - double(segment.start.x);
    const double dy = double(segment.end.y) - double(segment.start.y);
    double c1x = segment.control1.x, c1y = segment.control1.y;
    double c2x = segment.control2.x, c2y = segment.control2.y;
    double endX = dx, endY = dy;
    int32_t angle = 0;
    if (rotated) {
        const double length = std::hypot(dx, dy);
        angle = SmartShapePathChordAngle(dx, dy, length).GetRaw();
        // With the group turned by the chord's angle, the chord lies along the x axis here, so the
        // end sits at (length, 0).
        endX = length;
        endY = 0.0;
        c2x += length;
    } else {
        c2x += dx;
        // A vertical chord has no slope to divide by, so the controls keep their y offsets.
        // Otherwise c2x must already be measured from the start: for a chord of (100, 20) with
        // controls (30, 10) and (-30, 10), c2x becomes 70, c1y 10 + 6 = 16 and c2y 10 + 14 = 24.
        if (dx != 0.0) {
            // Raised by the chord's slope.
            c1y += dy * c1x / dx;
            c2y += dy * c2x / dx;
        }
    }
    shape.AppendGroupAtF(kPathStartObject, 0.0f, 0.0f, angle);
    // Each pair is a step from the previous point, not from the start: the same unrotated example
    // gives (30, 16), (40, 8), (30, -4), which add up to the chord (100, 20).
    const float words[6] = {float(c1x), float(c1y), float(c2x - c1x), float(c2y - c1y), float(endX - c2x),
                            float(endY - c2y)};
    if (dashed) {
        shape.AddDashF(float(SmartShapeDashLength), float(SmartShapeDashGap));
        shape.AddLineWidthF(float(SmartShapeLineWidth));
        shape.AddCurveF(words[0], words[1], words[2], words[3], words[4], words[5]);
        shape.AppendInstruction(kPathStroke, {});
    } else {
        shape.AddSlurF(words[0], words[1], words[2], words[3], words[4], words[5]);
        shape.AppendInstruction(kPathFill, {});
    }
    shape.AppendEnd();
}

void AppendBendAnglePath(SHAPEDEF& shape, const SmartShapeSegment& segment, int32_t height, EPOINT* apex)
{
    const double dx = double(segment.end.x) - double(segment.start.x);
    const double dy = double(segment.end.y) - double(segment.start.y);
    double length = std::hypot(dx, dy);
    // Keeps the hypotenuse handed to the angle above zero when both ends coincide.
    if (length < 1.0)
        length = 1.0;
    const EANGLE angle = SmartShapePathChordAngle(dx, dy, length);
    shape.AppendGroupAtF(kPathStartGroup, 0.0f, 0.0f, angle.GetRaw());
    shape.AppendPlainGroup();
    shape.AddLineWidthF(float(SmartShapeLineWidth));
    // The two legs are relative and cancel in y, so the V ends on the chord: length 100 and height
    // 40 give (50, 40), then (50, -40).
    shape.AddRelLineF(float(length / 2.0), float(height));
    shape.AddRelLineF(float(length / 2.0), float(-height));
    shape.AppendInstruction(kPathStroke, {});
    shape.AppendInstruction(kPathEndGroup, {});
    shape.AppendEnd();
    if (apex) {
        // The path is relative but the apex is a page point, so it is placed over the unturned
        // chord and then turned about the start by the path's own angle.
        POINT top{LONG(segment.start.x + TruncateToInt32(length / 2.0)), LONG(segment.start.y + height)};
        angle.RotatePoint(&top, segment.start, 1);
        *apex = top;
    }
}

void AppendBendCurvePath(SHAPEDEF& shape, const SmartShapeSegment& segment, const CustomLine& line)
{
    const int32_t dx = segment.end.x - segment.start.x;
    const int32_t dy = segment.end.y - segment.start.y;
    // An end level with or left of the start also gives width 1: dx = -50 draws a curve one unit
    // wide.
    const int32_t width = dx > 1 ? dx : 1;
    const double c1x = segment.control1.x, c1y = segment.control1.y;
    // Uses the clamped width, not dx, so the second control stays tied to the end that is drawn.
    const double c2x = double(segment.control2.x) + width, c2y = double(segment.control2.y) + dy;
    shape.AppendPlainGroup();
    AppendCustomLinePen(shape, line);
    // Curves carry no hooks; arrowheads stay.
    AppendCustomLineEnds(shape, line, true, true);
    shape.AddCurveF(float(c1x), float(c1y), float(c2x - c1x), float(c2y - c1y), float(width - c2x),
                    float(dy - c2y));
    shape.AppendInstruction(kPathStroke, {});
    shape.AppendEnd();
}

void AppendGlissandoPath(SHAPEDEF& shape, const SmartShapeSegment& segment, int32_t kind, const float scales[2],
                         uint16_t lineId, bool level)
{
    CustomLine line;
    if (!line.Load(lineId)) {
        // Reset first, so nothing a failed Load left behind reaches the path.
        line = CustomLine();
        line.SetSolid(kMissingGlissandoLineWidth);
    }
    AppendCustomLinePath(shape, segment.start, segment.end, kind, scales, line, level);
}

bool SMARTSHAPE::BuildSegmentPath(SHAPEDEF& shape, int32_t kind, const SmartShapeSegment& segment,
                                  const float scales[2], EPOINT* apex) const
{
    // Emptied before a recipe is chosen, so the false returns below leave no earlier path in the
    // definition.
    shape.ClearLists();
    shape.SetFloatData(true);
    const bool holdsStart = kind == kSegmentWhole || kind == kSegmentFirst;
    const bool holdsEnd = kind == kSegmentWhole || kind == kSegmentLast;
    // Without this flag shapeType is the id of a custom smart shape, not one of the type constants
    // below.
    if ((flag & kSmartShapeTypeValid) == 0)
        return LoadCustomShapePath(shape, uint16_t(shapeType), segment, holdsStart, holdsEnd);
    const bool rotated = (flag & kSmartShapeSlantedChord) != 0;
    const bool level = (flag & kSmartShapeLevel) != 0;
    switch (shapeType) {
    case kSmartShapeSlurDown:
    case kSmartShapeSlurUp:
    case kSmartShapeSlurAuto:
        // Down, up and auto share one recipe, because the side the slur bows to comes from its
        // control points.
        AppendSlurPath(shape, segment, rotated, false);
        return true;
    case kSmartShapeDashedSlurDown:
    case kSmartShapeDashedSlurUp:
    case kSmartShapeDashedSlurAuto:
        AppendSlurPath(shape, segment, rotated, true);
        return true;
    case kSmartShapeGlissando:
    case kSmartShapeTabSlide:
        AppendGlissandoPath(shape, segment, kind, scales, uint16_t(ssLineStyleID), level);
        return true;
    case kSmartShapeBendAngled:
        // The first control point's y is the height of the angle.
        if (apex)
            AppendBendAnglePath(shape, segment, segment.control1.y, apex);
        return true;
    case kSmartShapeBendCurved: {
        CustomLine line;
        if (!line.Load(uint16_t(ssLineStyleID))) {
            line = CustomLine();
            line.SetSolid(SmartShapeLineWidth);
        }
        AppendBendCurvePath(shape, segment, line);
        return true;
    }
    case kSmartShapeCustomLine: {
        CustomLine line;
        // Unlike glissandi and curved bends, a custom line has no solid fallback: id 0 or a failed
        // load builds nothing.
        if (ssLineStyleID == 0 || !line.Load(uint16_t(ssLineStyleID)))
            return false;
        AppendCustomLinePath(shape, segment.start, segment.end, kind, scales, line, level);
        return true;
    }
    default:
        return false;
    }
}
