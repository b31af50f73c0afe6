// The PostScript context's shapes: lines, stems and beams, polylines and
// curve paths, slurs, rectangles, ellipses and the clip rectangle. Arguments
// arrive in VVPU and are written in device units of the graphics state.
#include <algorithm>
#include <cmath>

#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"

// Keeps the segments of a path that is filled or clipped to as segments,
// whatever the pen's width: a path without segments fills nothing.

namespace {

// Control points of a quarter ellipse, as a fraction of the radius.
constexpr float kPostScriptEllipseKappa = 0.552f;

// DoBeam and DoEllipse send lengths through here as well as positions, so these conversions have
// to stay plain scales with no offset added.
float PostScriptDevX(double x)
{
    return float(GlobalGState.VvpuToDevXd(x));
}

float PostScriptDevY(double y)
{
    return float(GlobalGState.VvpuToDevYd(y));
}

bool PostScriptWidthIsZero(float width)
{
    // The sign is ignored, so a tiny negative width counts as zero too.
    return std::fabs(width) < kGraphicsFloatTolerance;
}

// The box of the control points of a cubic segment, in VVPU.
void PostScriptGrowBoundsByCurve(const DPOINT points[4])
{
    // A cubic never leaves the hull of its control points, so this box holds the curve but may be
    // larger: control heights 0, 10, 10, 0 give a top of 10 where the curve peaks at 7.5. Y grows
    // upward here, hence the maximum for top.
    double left = points[0].x, right = points[0].x, top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < 4; ++i) {
        left = std::min(left, points[i].x);
        right = std::max(right, points[i].x);
        top = std::max(top, points[i].y);
        bottom = std::min(bottom, points[i].y);
    }
    GrowDrawBounds(float(top), float(left), float(bottom), float(right));
}

bool PostScriptSamePoint(const DPOINT& a, const DPOINT& b)
{
    // The match is exact, with no tolerance; points that differ by the least amount are distinct.
    return a.x == b.x && a.y == b.y;
}

}  // namespace

// ---- Lines, stems and beams ------------------------------------------------

namespace {

// A line in VVPU: the move, then, under a pen with a width, the line and the
// stroke. kind 2 and 3 shift both points to one side by half a line width.
void PostScriptStrokedLine(EGraphicsContextPostScript& context, float x1, float y1, float x2, float y2, int32_t kind)
{
    context.RealizeHardPen(context.pen);
    context.PutMoveTo(PostScriptDevX(x1), PostScriptDevY(y1), true, true, kind);
    // Under a pen without width only the move has been written, and nothing is painted.
    if (PostScriptWidthIsZero(context.pen.width))
        return;
    context.PutLineTo(PostScriptDevX(x2), PostScriptDevY(y2), true, true, kind);
    context.PutStroke();
}

}  // namespace

void EGraphicsContextPostScript::DoLine(float x1, float y1, float x2, float y2)
{
    PostScriptStrokedLine(*this, x1, y1, x2, y2, 1);
}

void EGraphicsContextPostScript::DoVerticalLine(float x, float y1, float y2, int32_t endMode)
{
    // The end mode is handed on as the kind, so 2 and 3 shift the line to one side, while DoLine's
    // fixed 1 does not.
    PostScriptStrokedLine(*this, x, y1, x, y2, endMode);
}

void EGraphicsContextPostScript::DoStem(float x, float y1, float y2, int32_t endMode)
{
    if (endMode != 2 && endMode != 3 && endMode != 4) {
        // Only the three stem sides have procedures; any other stem is the
        // plain line on its x rather than numbers left on the stack.
        DoVerticalLine(x, y1, y2, 1);
        return;
    }
    RealizeHardPen(pen);
    // The operands go on the stack as y2, x, y1, and the procedure named last consumes them, so
    // this order must match its definition.
    WriteY(PostScriptDevY(y2), true);
    WritePoint(PostScriptDevX(x), PostScriptDevY(y1), true);
    // Mode 3 has its own procedure; modes 2 and 4 share the other one.
    WriteString(endMode == 3 ? "vrstem" : "vlstem");
    EndLine();
}

int32_t EGraphicsContextPostScript::DoBeam(float x1, float y1, float x2, float y2, float thickness, float extension,
                                           int32_t startMode, int32_t endMode)
{
    // The result is 0 here and after drawing alike, so it does not tell the caller whether a beam
    // was written.
    if (GlobalGState.measureOnly)
        return 0;
    // Thickness is pushed first, then extension, point and flag for the end, then the same three
    // for the start. The start's values therefore lie on top of the stack when "beam" runs;
    // reordering the writes would swap its arguments.
    WriteY(PostScriptDevY(thickness), false);
    WriteX(PostScriptDevX(extension));
    WritePoint(PostScriptDevX(x2), PostScriptDevY(y2), true);
    PutBool(endMode == 2);
    WriteX(PostScriptDevX(extension));
    WritePoint(PostScriptDevX(x1), PostScriptDevY(y1), true);
    PutBool(startMode == 2);
    WriteString("beam");
    EndLine();
    return 0;
}

// ---- Paths -----------------------------------------------------------------

bool EGraphicsContextPostScript::DoPolyline(const STVLIST<DPOINT>& points)
{
    const int32_t n = points.GetCount();
    // A single point makes no line. The result is false after drawing as well, so it is no sign of
    // failure.
    if (n < 2)
        return false;
    const DPOINT* p = points.GetItems();
    PutMoveTo(PostScriptDevX(p[0].x), PostScriptDevY(p[0].y), true, true, 1);
    // Each point grows the bounds as a box of no size; the pen's width is not included.
    GrowDrawBounds(float(p[0].y), float(p[0].x), float(p[0].y), float(p[0].x));
    for (int32_t i = 1; i < n; ++i) {
        PutLineTo(PostScriptDevX(p[i].x), PostScriptDevY(p[i].y), true, true, 1);
        GrowDrawBounds(float(p[i].y), float(p[i].x), float(p[i].y), float(p[i].x));
    }
    PutStroke();
    return false;
}

bool EGraphicsContextPostScript::DoPolyCurve(const ePolyCurve& path, bool closed, bool fill, int16_t shade,
                                             DRECT* bounds)
{
    PostScriptAreaScope area(*this);
    // Only a path that will really be filled keeps its area treatment; an open or merely outlined
    // one is left to the pen's width.
    if (!(closed && fill))
        buildingArea = 0;
    PutNewPath();
    const ePolyCurve::DRAW_OP* ops = path.GetOps();
    for (int32_t i = 0; i < path.Count(); ++i) {
        // A move or line uses only the first point. A curve uses three, two controls and then the
        // end, and starts from wherever the previous operation stopped.
        const DPOINT* q = ops[i].points;
        switch (ops[i].kind) {
        case ePolyCurve::kMove:
            PutMoveTo(PostScriptDevX(q[0].x), PostScriptDevY(q[0].y), true, true, 1);
            break;
        case ePolyCurve::kLine:
            PutLineTo(PostScriptDevX(q[0].x), PostScriptDevY(q[0].y), true, true, 1);
            break;
        case ePolyCurve::kCurve:
            PutCurveTo(PostScriptDevX(q[0].x), PostScriptDevY(q[0].y), PostScriptDevX(q[1].x),
                       PostScriptDevY(q[1].y), PostScriptDevX(q[2].x), PostScriptDevY(q[2].y));
            break;
        default:
            break;
        }
    }
    // A closed path is closed, and filled when asked, as on the screen.
    if (closed && fill)
        FillPathWithShade(shade, false);
    else if (closed)
        PutClosePath();
    // A filled path gets no outline. Asking for a fill on an open path has no effect: it is
    // stroked like any other open path.
    if (!(closed && fill))
        PutStroke();
    if (bounds) {
        // The path's own box, outset by the pen, so that the caller grows its
        // bounds by what was drawn and never by an unset rectangle.
        path.GetBounds(*bounds);
        // The whole pen width is added on each side, not half of it: with a pen of 4, a box from
        // 10 to 50 becomes 6 to 54. A negative width adds nothing.
        const double outset = pen.width > 0.0f ? double(pen.width) : 0.0;
        bounds->left -= outset;
        bounds->right += outset;
        bounds->top += outset;
        bounds->bottom -= outset;
    }
    return true;
}

void EGraphicsContextPostScript::DrawBezierPath(const DPOINT* points, int32_t count, bool closed, bool filled)
{
    if (!points || count <= 0)
        return;
    PostScriptAreaScope area(*this);
    if (!(closed && filled))
        buildingArea = 0;
    PutMoveTo(PostScriptDevX(points[0].x), PostScriptDevY(points[0].y), true, true, 1);
    // After the first point, each segment takes three more, and its start is the previous
    // segment's end. Seven points give two segments; six give one, and the last two points are
    // ignored.
    for (int32_t i = 1; i + 2 < count; i += 3) {
        const DPOINT& start = points[i - 1];
        const DPOINT& c1 = points[i];
        const DPOINT& c2 = points[i + 1];
        const DPOINT& end = points[i + 2];
        // When both control points sit on an end of the segment, the cubic covers just the
        // straight line between the ends, so a line draws the same shape.
        const bool straight =
            (PostScriptSamePoint(c1, start) || PostScriptSamePoint(c1, end)) && (PostScriptSamePoint(c2, start) || PostScriptSamePoint(c2, end));
        if (straight)
            PutLineTo(PostScriptDevX(end.x), PostScriptDevY(end.y), true, true, 1);
        else
            PutCurveTo(PostScriptDevX(c1.x), PostScriptDevY(c1.y), PostScriptDevX(c2.x), PostScriptDevY(c2.y),
                       PostScriptDevX(end.x), PostScriptDevY(end.y));
    }
    if (closed && filled) {
        PutClosePathFill(false);
    } else if (closed) {
        PutClosePath();
        PutStroke();
    } else {
        PutStroke();
    }
}

void EGraphicsContextPostScript::DoSlur(const FSlur& slur)
{
    PostScriptAreaScope area(*this);
    // The outline runs along the outer curve, across to inner[0], along the inner curve and back
    // to the start. The inner points must therefore begin near the outer curve's end, or the two
    // joining lines would cross and twist the shape.
    const DPOINT* outer = slur.points;
    const DPOINT* inner = slur.inner;
    PutMoveTo(PostScriptDevX(outer[0].x), PostScriptDevY(outer[0].y), false, true, 1);
    PutCurveTo(PostScriptDevX(outer[1].x), PostScriptDevY(outer[1].y), PostScriptDevX(outer[2].x),
               PostScriptDevY(outer[2].y), PostScriptDevX(outer[3].x), PostScriptDevY(outer[3].y));
    PutLineTo(PostScriptDevX(inner[0].x), PostScriptDevY(inner[0].y), false, true, 1);
    PutCurveTo(PostScriptDevX(inner[1].x), PostScriptDevY(inner[1].y), PostScriptDevX(inner[2].x),
               PostScriptDevY(inner[2].y), PostScriptDevX(inner[3].x), PostScriptDevY(inner[3].y));
    PutLineTo(PostScriptDevX(outer[0].x), PostScriptDevY(outer[0].y), false, true, 1);
    PutClosePathFill(false);
}

void EGraphicsContextPostScript::DoCurveTo(const FBezier& curve)
{
    // The first point is not written: the curve starts at the current point, so the caller must
    // already have moved there. It still counts towards the bounds, and stroking is left to the
    // caller.
    const DPOINT* p = curve.points;
    PutCurveTo(PostScriptDevX(p[1].x), PostScriptDevY(p[1].y), PostScriptDevX(p[2].x), PostScriptDevY(p[2].y),
               PostScriptDevX(p[3].x), PostScriptDevY(p[3].y));
    PostScriptGrowBoundsByCurve(p);
}

void EGraphicsContextPostScript::DoBezier(const FBezier& curve)
{
    const DPOINT* p = curve.points;
    PutMoveTo(PostScriptDevX(p[0].x), PostScriptDevY(p[0].y), false, true, 1);
    PutCurveTo(PostScriptDevX(p[1].x), PostScriptDevY(p[1].y), PostScriptDevX(p[2].x), PostScriptDevY(p[2].y),
               PostScriptDevX(p[3].x), PostScriptDevY(p[3].y));
    PutStroke();
    PostScriptGrowBoundsByCurve(p);
}

bool EGraphicsContextPostScript::DoPolygon(const STVLIST<DPOINT>&, bool, int16_t, bool, bool)
{
    return false;
}

// ---- Areas -----------------------------------------------------------------

void EGraphicsContextPostScript::PutRectanglePath(float left, float top, float right, float bottom, bool order,
                                                  bool close)
{
    // The two orders trace the rectangle in opposite directions, which matters under the nonzero
    // winding rule when paths are nested, though not under even-odd.
    PutMoveTo(left, bottom, true, true, 1);
    if (order) {
        PutLineTo(right, bottom, true, true, 1);
        PutLineTo(right, top, true, true, 1);
        PutLineTo(left, top, true, true, 1);
    } else {
        PutLineTo(left, top, true, true, 1);
        PutLineTo(right, top, true, true, 1);
        PutLineTo(right, bottom, true, true, 1);
    }
    // This draws the fourth side as an ordinary line. DoRectangle passes false and closes the path
    // itself, which gives the last corner a proper join instead of two line ends.
    if (close)
        PutLineTo(left, bottom, true, true, 1);
}

bool EGraphicsContextPostScript::BeginFillShade(int16_t shade)
{
    // Shades outside the range are pulled to its ends: -5 becomes 0 and 130 becomes 100.
    const int16_t limited = std::clamp<int16_t>(shade, 0, 100);
    if (colorOutput) {
        const COLORREF fillColour = LightenColor(colour, limited);
        // The colour is already in force, so nothing is written, and false tells EndFillShade that
        // there is nothing to undo.
        if (fillColour == lastWrittenColor)
            return false;
        PutRGBColor(fillColour);
        return true;
    }
    // PostScript gray runs from 0 for black to 1 for white, so shade 30 is written as 0.3 and
    // shade 100 fills with white.
    PutGray(float(limited) / 100.0f);
    return true;
}

void EGraphicsContextPostScript::EndFillShade(int16_t shade, bool written)
{
    if (!written)
        return;
    if (colorOutput)
        PutRGBColor(lastWrittenColor);
    else if (shade != 0)
        PutGray(0.0f);
}

void EGraphicsContextPostScript::FillPathWithShade(int16_t shade, bool evenOdd)
{
    // The result must reach EndFillShade unchanged, since it decides whether anything is put back
    // after the fill.
    const bool written = BeginFillShade(shade);
    PutClosePathFill(evenOdd);
    EndFillShade(shade, written);
}

void EGraphicsContextPostScript::DoRectangle(const FRECT& rect, float penWidth, bool fill, int16_t shade)
{
    const EPEN saved = pen;
    const float left = PostScriptDevX(rect.left);
    const float top = PostScriptDevY(rect.top);
    const float right = PostScriptDevX(rect.right);
    const float bottom = PostScriptDevY(rect.bottom);
    PutGSave();
    if (fill) {
        // The scope ends with this block, so the outline below is built under the pen's ordinary
        // rules. It also needs a path of its own, because filling uses up the current one.
        PostScriptAreaScope area(*this);
        PutNewPath();
        PutRectanglePath(left, top, right, bottom, true, false);
        FillPathWithShade(shade, false);
    }
    if (penWidth != 0.0f) {
        PutNewPath();
        PutRectanglePath(left, top, right, bottom, true, false);
        PutClosePath();
        PutStroke();
    }
    PutGRestore();
    // The restore brings back the line settings from before the save, so a pen remembered as
    // realized inside it can no longer be relied on.
    ForgetHardPen();
    pen = saved;
}

void EGraphicsContextPostScript::PutEllipsePath(float cx, float cy, float rx, float ry)
{
    const float k = kPostScriptEllipseKappa;
    // Four curves start and end at the rightmost point. Around the origin with radii 100 and 50,
    // the first goes from (100, 0) by way of (100, 27.6) and (55.2, 50) to (0, 50).
    PutMoveTo(cx + rx, cy, true, true, 1);
    PutCurveTo(cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
    PutCurveTo(cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
    PutCurveTo(cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
    PutCurveTo(cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
}

void EGraphicsContextPostScript::DoEllipse(float cx, float cy, float width, float height, float penWidth, bool fill,
                                           int16_t shade)
{
    const EPEN saved = pen;
    // The requested width stands in the context's pen only during this call; the saved pen is put
    // back at the end.
    pen.width = penWidth;
    const float x = PostScriptDevX(cx);
    const float y = PostScriptDevY(cy);
    const float rx = PostScriptDevX(width) / 2.0f;
    const float ry = PostScriptDevY(height) / 2.0f;
    PutGSave();
    if (fill) {
        PostScriptAreaScope area(*this);
        PutNewPath();
        PutEllipsePath(x, y, rx, ry);
        FillPathWithShade(shade, false);
    }
    if (penWidth != 0.0f) {
        PutNewPath();
        PutEllipsePath(x, y, rx, ry);
        PutStroke();
    }
    PutGRestore();
    ForgetHardPen();
    // The bounds are taken from the unconverted arguments, since they are kept in VVPU: a centre
    // at 100 with height 40 reaches from 80 to 120. The pen's width is not added.
    GrowDrawBounds(cy + height / 2.0f, cx - width / 2.0f, cy - height / 2.0f, cx + width / 2.0f);
    pen = saved;
}

void EGraphicsContextPostScript::EllipsePolygon(float cx, float cy, float width, float height, int32_t segments,
                                                float penWidth, bool, int16_t)
{
    // Written as a negated comparison, the test also turns away a width that is not a number.
    if (segments <= 0 || !(width > 0.0f))
        return;
    PutSave();
    PutNewPath();
    pen.mode = kPenScalesWithUniform;
    pen.width = penWidth;
    STVLIST<DPOINT> points;
    // The points are built in VVPU and converted one by one as they are written.
    BuildEllipsePoints(segments, points, double(cx), double(cy), double(width), double(height));
    const DPOINT* p = points.GetItems();
    if (points.GetCount() > 0) {
        PutMoveTo(PostScriptDevX(p[0].x), PostScriptDevY(p[0].y), true, true, 1);
        for (int32_t i = 1; i < points.GetCount(); ++i)
            PutLineTo(PostScriptDevX(p[i].x), PostScriptDevY(p[i].y), true, true, 1);
    }
    // Closing the path draws the side from the last point back to the first.
    PutClosePath();
    PutStroke();
    PutRestore();
}

// ---- Clipping --------------------------------------------------------------

void EGraphicsContextPostScript::ClipSet(const ERECT& rect)
{
    const float left = PostScriptDevX(rect.left);
    const float top = PostScriptDevY(rect.top);
    const float right = PostScriptDevX(rect.right);
    const float bottom = PostScriptDevY(rect.bottom);
    PostScriptAreaScope area(*this);
    // This saved state stays open on return, so that the clip applies to later drawing. Each
    // ClipSet needs one matching ClipRestore, and nested clips must be undone in reverse order.
    PutGSave();
    PutNewPath();
    PutMoveTo(left, bottom, true, true, 1);
    PutLineTo(left, top, true, true, 1);
    PutLineTo(right, top, true, true, 1);
    PutLineTo(right, bottom, true, true, 1);
    PutClosePath();
    // The operator is written directly as text, so the measuring pass has to be checked for here.
    if (!GlobalGState.measureOnly) {
        WriteString("eoclip");
        EndLine();
    }
    // Clipping leaves the path current in PostScript; without this, the rectangle would become
    // part of the next shape painted.
    PutNewPath();
}

void EGraphicsContextPostScript::ClipRestore()
{
    PutGRestore();
    ForgetHardPen();
}
