/*
 * Builds the outline of a repeat wing and fills it through the current graphics context. Both
 * entry points turn 1/64 VVPU coordinates into VVPU, work out the shape for one direction and
 * mirror it by changing signs, so the outline's points are written once for the four directions.
 * The straight wing has a second path: at a device pixel or less of thickness it may be drawn as a
 * pen line, with the pen saved and restored around it.
 */
#include "velmar/measuredraw/repeat_wing.h"

#include <cmath>

#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/epen.h"
#include "velmar/graphics/gstate.h"
#include "velmar/shapes/poly_curve.h"

namespace {

// The curved wing's reach across and along, in VVPU.
constexpr double kCurvedWingAcross = 45.0;
constexpr double kCurvedWingAlong = 31.5;
// A straight wing reaches 1.5 times its option values.
constexpr double kStraightWingScale = 1.5;

void FillRepeatWing(const ePolyCurve& path)
{
    if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
        context->PolyCurve(path, true, true, 0);
}

}  // namespace

void DrawCurvedRepeatWing(int32_t x, int32_t y, int32_t lineWidth, bool upward, bool leftward)
{
    const double x0 = x / 64.0;
    const double y0 = y / 64.0;
    const double t = lineWidth / 64.0;
    double h = kCurvedWingAcross;
    double v = kCurvedWingAlong;
    double th = t;
    double tv = t;
    // The reach and the line width's share change sign together, so the wing's base stays on the
    // line when it is mirrored.
    if (!upward) {
        v = -v;
        tv = -tv;
    }
    if (leftward) {
        h = -h;
        th = -th;
    }
    // With a line width of 64 at (0, 0), up and to the right, p1 is (0.297, 0), the tip p2 is
    // (45.297, 31.5) and p3 is (1, -0.609).
    const DPOINT p1{x0 + (19.0 / 64.0) * th, y0};
    const DPOINT p2{p1.x + h, y0 + v};
    const DPOINT p3{x0 + th, y0 - (39.0 / 64.0) * tv};
    ePolyCurve path;
    path.MoveTo(DPOINT{x0, y0});
    path.LineTo(DPOINT{x0, y0});
    path.LineTo(p1);
    path.CurveTo(DPOINT{p1.x + (40.0 / 64.0) * h, y0}, DPOINT{p2.x, p2.y - (26.0 / 64.0) * v}, p2);
    path.CurveTo(DPOINT{p2.x, p2.y - (42.0 / 64.0) * v}, DPOINT{p3.x + (24.0 / 64.0) * h, p3.y}, p3);
    path.LineTo(DPOINT{x0, y0});
    FillRepeatWing(path);
}

void DrawStraightRepeatWing(int32_t x, int32_t y, int32_t lineWidth, int32_t thickness, int32_t reach, int32_t rise,
                            bool top, bool backward)
{
    if (reach <= 0)
        return;
    GState& state = GlobalGState;
    EGraphicsContext* context = state.GetCurrentContext();
    if (!context)
        return;
    double h = kStraightWingScale * reach;
    double v = kStraightWingScale * rise;
    const double l = thickness / 64.0;
    const bool hasDevice = (state.GetContextFlags() & kGStatePostScriptContextCurrent) == 0;
    // On screen a wing no thicker than a pixel is one plain line.
    if ((state.flagWord & kGStateShowHidden) && hasDevice && state.VvpuToDevXd(l) <= 1.0) {
        const double x0 = x / 64.0;
        const double y0 = y / 64.0;
        EPEN kept;
        kept.SaveCurrent();
        context->SetPen(kPenScalesWithUniform, float(l), 0.0f, kPenGapSolid, 0);
        context->Line(float(x0), float(y0), float(x0 + (backward ? -h : h)), float(y0 + (top ? v : -v)));
        kept.RestoreCurrent();
        return;
    }
    // The base's edge sits half a device pixel below the line's end, so
    // the wing meets the line without a gap.
    double half = hasDevice ? state.DevToVvpuYd(0.5) : 0.0;
    // (n, -c) is the wedge's thickness laid at right angles to its slope, worked out before the
    // signs change. Reach 20 and rise 15 give h 30 and v 22.5; a thickness of 64 then gives c 0.8
    // and n 0.6.
    double c = l / std::sqrt(1.0 + (v / h) * (v / h));
    double n = c * v / h;
    double w = lineWidth / 64.0;
    if (!top) {
        v = -v;
        c = -c;
        half = -half;
    }
    if (backward) {
        h = -h;
        w = -w;
        n = -n;
    }
    const double s = v / h;
    const double x0 = x / 64.0;
    const double y0 = y / 64.0;
    ePolyCurve path;
    path.MoveTo(DPOINT{x0, y0});
    path.LineTo(DPOINT{x0 + h, y0 + v});
    path.LineTo(DPOINT{x0 + h + n, y0 + v - c});
    // Where the wedge's second edge, parallel to the first, meets the far side of the line at x0 +
    // w.
    path.LineTo(DPOINT{x0 + w, y0 + (w - n) * s - c});
    path.LineTo(DPOINT{x0 + w, y0 - half});
    path.LineTo(DPOINT{x0, y0 - half});
    path.LineTo(DPOINT{x0, y0});
    FillRepeatWing(path);
}
