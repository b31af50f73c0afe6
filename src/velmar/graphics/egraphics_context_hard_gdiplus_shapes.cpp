// Shape drawing of the screen context: lines, beams, polygons, polylines,
// paths, slurs, ellipses, rectangles and Beziers. Each slot converts its page
// points to device pixels itself, makes a pen, brush or path for the one
// primitive, draws on the top graphics object and deletes what it made.
//
// The look of the score on the screen comes from the choices here: lines
// along an axis snap to whole pixels and whole widths and are not smoothed,
// so staff lines, stems and barlines stay crisp at every zoom; diagonal
// lines, curves, polygons, ellipses, beams and slurs are smoothed;
// rectangles are drawn as the device draws by default.
#include <algorithm>
#include <cmath>

#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/epen.h"
#include "velmar/graphics/gstate.h"
#include "velmar/util/engine_math.h"

namespace {

using Gdiplus::PointF;
using Gdiplus::REAL;

// The limit itself does not count as zero. The callers pass page lengths, device lengths and pen
// widths alike, so one tolerance serves all three units.
bool GdipShapeNearZero(double value)
{
    return std::fabs(value) < double(kGraphicsFloatTolerance);
}

// ---- Device coordinates of page values ----

float GdipShapeDevX(float x)
{
    return float(GlobalGState.xDisplacement) + GlobalGState.VvpuToDevXf(x);
}

float GdipShapeDevY(float y)
{
    return GlobalGState.PageToDevYf(y);
}

// The scaled value is rounded before the displacement is added, so a change of displacement shifts
// every rounded x by the same whole number of pixels. A scaled 10.2 with a displacement of 3 gives
// 10 + 3 = 13.
int32_t GdipShapeDevXi(float x)
{
    return RoundHalfAwayToInt32(GlobalGState.VvpuToDevXf(x)) + GlobalGState.xDisplacement;
}

// Page y runs up and device y runs down, so the rounded height is taken away from the displaced
// base. With yBase 100, yDisplacement 5 and a scaled height of 20.3 the result is 105 - 20 = 85.
int32_t GdipShapeDevYi(float y)
{
    return GlobalGState.yBase + GlobalGState.yDisplacement - RoundHalfAwayToInt32(GlobalGState.VvpuToDevYf(y));
}

double GdipShapeDevXd(double x)
{
    return double(GlobalGState.xDisplacement) + GlobalGState.VvpuToDevXd(x);
}

double GdipShapeDevYd(double y)
{
    return double(GlobalGState.yDisplacement) + double(GlobalGState.yBase) - GlobalGState.VvpuToDevYd(y);
}

// Narrows the page point to float before scaling it. Polygons, polylines and slurs come through
// here; paths and Beziers use GdipShapeDevPointD, which stays in double until the device value is
// known.
PointF GdipShapeDevPoint(const DPOINT& point)
{
    return PointF{GdipShapeDevX(float(point.x)), GdipShapeDevY(float(point.y))};
}

PointF GdipShapeDevPointD(const DPOINT& point)
{
    return PointF{REAL(GdipShapeDevXd(point.x)), REAL(GdipShapeDevYd(point.y))};
}

// The page points as device points, a point equal to the last one kept
// dropped; the count kept.
int32_t GdipShapeDevicePoints(const STVLIST<DPOINT>& points, STVLIST<PointF>& out)
{
    out.SetCount(0);
    for (int32_t i = 0; i < points.GetCount(); ++i) {
        // Points are compared after conversion, so two distinct page points that land on the same
        // device point count as one. Only neighbours are compared: A, A, B, A becomes A, B, A, and
        // a last point equal to the first is kept.
        const PointF p = GdipShapeDevPoint(points.GetItems()[i]);
        if (out.GetCount() > 0) {
            const PointF& last = out[out.GetCount() - 1];
            if (last.X == p.X && last.Y == p.Y)
                continue;
        }
        // When the list cannot take another point the loop ends, and the caller goes on with the
        // points gathered so far.
        if (out.Add(p) < 0)
            break;
    }
    return out.GetCount();
}

// A device box back in page units, grown into the drawn bounds.
void GdipShapeGrowByDeviceBox(const Gdiplus::RectF& box)
{
    const GState& gs = GlobalGState;
    // The displacement comes off before the scaling is undone, the reverse of the order in
    // GdipShapeDevX. The y values go to DevToPageYf with the displacement still in them.
    const float left = gs.DevToVvpuXf(box.X - float(gs.xDisplacement));
    const float right = gs.DevToVvpuXf(box.X + box.Width - float(gs.xDisplacement));
    const float top = gs.DevToPageYf(box.Y);
    const float bottom = gs.DevToPageYf(box.Y + box.Height);
    GrowDrawBounds(top, left, bottom, right);
}

// Beams, polylines and slurs take this current drawing colour. The other strokes here use the
// shade of the pen, and the other fills the shade passed in.
COLORREF GdipShapeDrawColour()
{
    COLORREF colour = 0;
    GetDrawColor(&colour);
    return colour;
}

// ---- The objects of one primitive, deleted when it is done ----

class GdipShapePen {
public:
    // A pen of the width with the dashes of the metrics: a gap of 0 is
    // solid, below 0 the library's own dashes, above 0 dash and gap as
    // given (the library measures dashes in pen widths).
    GdipShapePen(COLORREF colour, float width, const PenMetrics& metrics)
    {
        // World units equal device pixels here because the graphics object has page unit pixel and
        // no transform, so the width needs no further scaling.
        if (GdipCreatePen1(OpaqueArgbOf(colour), width, Gdiplus::UnitWorld, &pen_) != Gdiplus::Ok) {
            pen_ = nullptr;
            return;
        }
        if (GdipShapeNearZero(metrics.gap))
            return;
        // The width test also keeps the divisions below away from a width of 0.
        if (metrics.gap < 0.0f || !(width > 0.0f)) {
            GdipSetPenDashStyle(pen_, Gdiplus::DashStyleDash);
            return;
        }
        // Dividing by the width actually used cancels the library's multiplication by it. A dash
        // of 6 and a gap of 3 on a pen 2 wide become 3 and 1.5, drawn as 6 and 3 again. A caller
        // that rounds or raises the width must therefore pass that final width.
        const REAL dashes[2] = {metrics.dashLength / width, metrics.gap / width};
        GdipSetPenDashArray(pen_, dashes, 2);
    }
    ~GdipShapePen()
    {
        if (pen_)
            GdipDeletePen(pen_);
    }
    // The holder owns the pen; a copy would delete it a second time.
    GdipShapePen(const GdipShapePen&) = delete;
    GdipShapePen& operator=(const GdipShapePen&) = delete;

    // Null when the pen could not be made. The pointer stays owned by the holder and ends with its
    // scope.
    GpPen* get() const { return pen_; }

private:
    GpPen* pen_ = nullptr;
};

// Owns a solid brush for one primitive, made fully opaque from the colour by OpaqueArgbOf.
class GdipShapeBrush {
public:
    explicit GdipShapeBrush(COLORREF colour)
    {
        if (GdipCreateSolidFill(OpaqueArgbOf(colour), &brush_) != Gdiplus::Ok)
            brush_ = nullptr;
    }
    ~GdipShapeBrush()
    {
        if (brush_)
            GdipDeleteBrush(brush_);
    }
    GdipShapeBrush(const GdipShapeBrush&) = delete;
    GdipShapeBrush& operator=(const GdipShapeBrush&) = delete;

    GpBrush* get() const { return brush_; }

private:
    GpSolidFill* brush_ = nullptr;
};

class GdipShapePath {
public:
    explicit GdipShapePath(bool winding)
    {
        // The two modes differ where an outline overlaps itself: winding fills an area circled
        // twice in the same direction, alternate leaves it as a hole.
        if (GdipCreatePath(winding ? Gdiplus::FillModeWinding : Gdiplus::FillModeAlternate, &path_) != Gdiplus::Ok)
            path_ = nullptr;
    }
    ~GdipShapePath()
    {
        if (path_)
            GdipDeletePath(path_);
    }
    GdipShapePath(const GdipShapePath&) = delete;
    GdipShapePath& operator=(const GdipShapePath&) = delete;

    GpPath* get() const { return path_; }

private:
    GpPath* path_ = nullptr;
};

}  // namespace

// ---- Lines and beams ---------------------------------------------------------

void EGraphicsContextHardGDIplus::DeviceLine(float x1, float y1, float x2, float y2, int32_t endMode)
{
    GpGraphics* graphics = GetTopGraphics();
    if (!graphics)
        return;
    PenMetrics metrics;
    metrics.Compute(pen);
    if (GdipShapeNearZero(metrics.width))
        return;

    // The axis is decided on page values, not on pixels. A slightly tilted line whose ends round
    // to the same row still counts as diagonal and is smoothed.
    const bool vertical = GdipShapeNearZero(double(x2) - double(x1));
    const bool horizontal = GdipShapeNearZero(double(y2) - double(y1));
    int32_t dx1 = GdipShapeDevXi(x1);
    // Ends within the tolerance could still round to neighbouring pixels, 10.4999 to 10 and
    // 10.5001 to 11, so a vertical line reuses the first x. The second y of a horizontal line is
    // treated the same way.
    int32_t dx2 = vertical ? dx1 : GdipShapeDevXi(x2);
    const int32_t dy1 = GdipShapeDevYi(y1);
    int32_t dy2 = horizontal ? dy1 : GdipShapeDevYi(y2);

    float width = metrics.width;
    if (vertical || horizontal) {
        GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeNone);
        // A thin pen still gives a visible line: a width of 0.3 rounds to 0 and is raised to 1,
        // while 2.6 becomes 3.
        const int32_t whole = std::max(1, RoundHalfAwayToInt32(metrics.width));
        width = float(whole);
        if (vertical) {
            // The end codes put a stem beside the notehead edge it hangs on.
            const int32_t half = whole / 2;
            // The shift depends on the whole width. At width 4, codes 2 and 4 give -2 and code 3
            // gives 2 - 1 = 1. At width 1, codes 2 and 3 give 0, but code 4 still moves one pixel
            // to the left. Other codes leave the line centred on its x.
            int32_t shift = 0;
            if (endMode == 2)
                shift = -half;
            else if (endMode == 4)
                shift = -std::max(half, 1);
            else if (endMode == 3)
                shift = half - (whole % 2 == 0 ? 1 : 0);
            // Both ends move together, or the line would no longer be vertical.
            dx1 += shift;
            dx2 += shift;
            if (whole > 1)
                dy2 += 1;
        }
    } else {
        // A diagonal line keeps its fractional pen width, though its end points are whole pixels
        // as well.
        GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeHighQuality);
    }

    GdipShapePen stroke(GetShadedSysColor(pen.shade), width, metrics);
    if (!stroke.get())
        return;
    // Flat caps end the stroke at its end points; square or round ones would lengthen it by half
    // the pen width at each end.
    GdipSetPenLineCap197819(stroke.get(), Gdiplus::LineCapFlat, Gdiplus::LineCapFlat, Gdiplus::DashCapFlat);
    GdipDrawLine(graphics, stroke.get(), REAL(dx1), REAL(dy1), REAL(dx2), REAL(dy2));
}

int32_t EGraphicsContextHardGDIplus::DeviceBeam(float x1, float y1, float x2, float y2, int32_t startMode,
                                                int32_t endMode, float thickness, float stemWidth)
{
    if (thickness == 0.0f)
        return 0;
    const GState& gs = GlobalGState;
    int32_t dx1 = GdipShapeDevXi(x1);
    int32_t dx2 = GdipShapeDevXi(x2);
    const int32_t dy1 = GdipShapeDevYi(y1);
    const int32_t dy2 = GdipShapeDevYi(y2);
    // The beam reaches over the stems it ends on.
    const int32_t stem = RoundHalfAwayToInt32(std::max(gs.VvpuToDevXf(stemWidth), 1.0f));
    // With a stem 2 pixels wide, a beam from 100 to 200 with start code 2 and end code 3 is drawn
    // from 98 to 202. Other codes leave that end where it is.
    if (startMode == 2)
        dx1 -= stem;
    if (endMode == 3)
        dx2 += stem;
    // At least one pixel, so that a beam does not fade out at a small scale. The thickness may
    // stay fractional although the corners it is added to are whole.
    const float deviceThickness = std::max(gs.VvpuToDevXf(thickness), 1.0f);
    FillBeamQuad(float(dx1), float(dy1), float(dx2), float(dy2), deviceThickness);
    return 0;
}

void EGraphicsContextHardGDIplus::FillBeamQuad(float x1, float y1, float x2, float y2, float thickness)
{
    GpGraphics* graphics = GetTopGraphics();
    if (!graphics)
        return;
    GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeHighQuality);
    GdipShapeBrush fill(GdipShapeDrawColour());
    // The thickness is added straight down, not at right angles to the slope, so the beam's ends
    // stay upright. A beam from (0, 10) to (50, 20) with thickness 4 has its lower edge from (0,
    // 14) to (50, 24).
    const PointF quad[4] = {{x1, y1}, {x2, y2}, {x2, y2 + thickness}, {x1, y1 + thickness}};
    GdipFillPolygon(graphics, fill.get(), quad, 4, Gdiplus::FillModeAlternate);
}

// ---- Polygons, polylines, paths ------------------------------------------------

bool EGraphicsContextHardGDIplus::DevicePolygon(const STVLIST<DPOINT>& points, bool fill, int16_t shade,
                                                bool winding, bool wantBounds)
{
    if (points.IsEmpty())
        return false;
    STVLIST<PointF> device;
    const int32_t count = GdipShapeDevicePoints(points, device);
    return DrawPolygonPath(device.GetItems(), count, fill, shade, winding, wantBounds);
}

// An outline whose pen is 0 wide draws nothing and adds no bounds, as a path
// whose box is empty does.
bool EGraphicsContextHardGDIplus::DrawPolygonPath(const PointF* points, int32_t count, bool fill, int16_t shade,
                                                  bool winding, bool wantBounds)
{
    GpGraphics* graphics = GetTopGraphics();
    if (!graphics || !points || count <= 0)
        return false;
    GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeHighQuality);
    GdipShapePath path(winding);
    if (!path.get())
        return false;
    GdipAddPathPolygon(path.get(), points, count);
    Gdiplus::RectF box{};
    // Filling replaces the outline here, whereas ellipses and rectangles can have both. The fill
    // takes the shade passed in, the outline that of the pen. The bounds of an outline are asked
    // for with its pen, so they include the stroke's width.
    if (fill) {
        GdipShapeBrush brush(GetShadedSysColor(shade));
        GdipFillPath(graphics, brush.get(), path.get());
        if (wantBounds)
            GdipGetPathWorldBounds(path.get(), &box, nullptr, nullptr);
    } else {
        PenMetrics metrics;
        metrics.Compute(pen);
        if (GdipShapeNearZero(metrics.width))
            return false;
        GdipShapePen stroke(GetShadedSysColor(pen.shade), metrics.width, metrics);
        GdipDrawPath(graphics, stroke.get(), path.get());
        if (wantBounds)
            GdipGetPathWorldBounds(path.get(), &box, nullptr, stroke.get());
    }
    // False means that no bounds were added; the polygon may well have been drawn.
    if (!wantBounds)
        return false;
    GdipShapeGrowByDeviceBox(box);
    return true;
}

bool EGraphicsContextHardGDIplus::DevicePolyline(const STVLIST<DPOINT>& points, bool wantBounds)
{
    PenMetrics metrics;
    metrics.Compute(pen);
    if (points.GetCount() < 2 || GdipShapeNearZero(metrics.width))
        return true;
    STVLIST<PointF> device;
    // Counted again after conversion: several page points may fall on one device point, which
    // leaves no line to draw.
    if (GdipShapeDevicePoints(points, device) < 2)
        return true;
    GpGraphics* graphics = GetTopGraphics();
    if (!graphics)
        return false;
    GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeHighQuality);
    GdipShapePen stroke(GdipShapeDrawColour(), metrics.width, metrics);
    GdipShapePath path(false);
    if (!path.get())
        return false;
    GdipAddPathLine2(path.get(), device.GetItems(), device.GetCount());
    GdipDrawPath(graphics, stroke.get(), path.get());
    if (!wantBounds)
        return false;
    Gdiplus::RectF box{};
    GdipGetPathWorldBounds(path.get(), &box, nullptr, stroke.get());
    GdipShapeGrowByDeviceBox(box);
    return true;
}

// A stroke whose pen is 0 wide draws nothing and gives no bounds.
bool EGraphicsContextHardGDIplus::DevicePolyCurve(const ePolyCurve& curve, bool closed, bool fill, int16_t shade,
                                                  DRECT* bounds)
{
    GpGraphics* graphics = GetTopGraphics();
    if (curve.Count() <= 0 || !graphics)
        return true;
    GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeHighQuality);
    GdipShapePath path(false);
    if (!path.get())
        return true;
    // A move only sets the current point: the figure goes on from there.
    PointF current{0.0f, 0.0f};
    const ePolyCurve::DRAW_OP* ops = curve.GetOps();
    for (int32_t i = 0; i < curve.Count(); ++i) {
        const ePolyCurve::DRAW_OP& op = ops[i];
        // The first point means something different for each kind: the target of a move, the end
        // of a line, or the first control point of a curve, whose end is the third point.
        const PointF a = GdipShapeDevPointD(op.points[0]);
        if (op.kind == ePolyCurve::kMove) {
            current = a;
        } else if (op.kind == ePolyCurve::kLine) {
            GdipAddPathLine(path.get(), current.X, current.Y, a.X, a.Y);
            current = a;
        } else if (op.kind == ePolyCurve::kCurve) {
            const PointF b = GdipShapeDevPointD(op.points[1]);
            const PointF c = GdipShapeDevPointD(op.points[2]);
            GdipAddPathBezier(path.get(), current.X, current.Y, a.X, a.Y, b.X, b.Y, c.X, c.Y);
            current = c;
        }
    }
    Gdiplus::RectF box{};
    if (closed)
        GdipClosePathFigure(path.get());
    // Filling needs a closed path. An open one is stroked with the pen even when a fill is asked
    // for.
    if (closed && fill) {
        GdipShapeBrush brush(GetShadedSysColor(shade));
        GdipFillPath(graphics, brush.get(), path.get());
        GdipGetPathWorldBounds(path.get(), &box, nullptr, nullptr);
    } else {
        PenMetrics metrics;
        metrics.Compute(pen);
        if (GdipShapeNearZero(metrics.width))
            return false;
        GdipShapePen stroke(GetShadedSysColor(pen.shade), metrics.width, metrics);
        GdipDrawPath(graphics, stroke.get(), path.get());
        GdipGetPathWorldBounds(path.get(), &box, nullptr, stroke.get());
    }
    if (!bounds)
        return true;
    // An empty box answers false and leaves the caller's bounds untouched.
    if (GdipShapeNearZero(box.Width) || GdipShapeNearZero(box.Height) || box.Width < 0.0f || box.Height < 0.0f)
        return false;
    const GState& gs = GlobalGState;
    bounds->left = gs.DevToVvpuXd(double(box.X) - gs.xDisplacement);
    bounds->right = gs.DevToVvpuXd(double(box.X) + box.Width - gs.xDisplacement);
    // Undoes the flip of GdipShapeDevYd. With yBase 100 and yDisplacement 5, a device y of 85
    // gives 100 - (85 - 5) = 20, the scaled height above the base. The bounds are overwritten
    // here, not grown.
    bounds->top = gs.DevToVvpuYd(gs.yBase - (double(box.Y) - gs.yDisplacement));
    bounds->bottom = gs.DevToVvpuYd(gs.yBase - (double(box.Y) + box.Height - gs.yDisplacement));
    return true;
}

void EGraphicsContextHardGDIplus::DeviceSlur(const FSlur& slur)
{
    GpGraphics* graphics = GetTopGraphics();
    if (!graphics)
        return;
    // Points 0 to 3 are one curve of the slur, points 4 to 7 the other, running back from the far
    // end to the start.
    DPOINT control[8];
    slur.GetControlPoints(control);
    PointF p[8];
    for (int i = 0; i < 8; ++i)
        p[i] = GdipShapeDevPoint(control[i]);
    GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeHighQuality);
    GdipShapePath path(false);
    if (!path.get())
        return;
    GdipAddPathBezier(path.get(), p[0].X, p[0].Y, p[1].X, p[1].Y, p[2].X, p[2].Y, p[3].X, p[3].Y);
    // The test is made in device pixels. When it holds, point 4 is replaced by point 3 and no line
    // back to point 0 is added: the fill closes the figure by itself, and the outline has no
    // stroke across the tip.
    if (GdipShapeNearZero(p[4].X - p[3].X) && GdipShapeNearZero(p[4].Y - p[3].Y)) {
        // The inner curve starts where the outer one ends: one outline
        // without joining strokes.
        GdipAddPathBezier(path.get(), p[3].X, p[3].Y, p[5].X, p[5].Y, p[6].X, p[6].Y, p[7].X, p[7].Y);
    } else {
        GdipAddPathLine(path.get(), p[3].X, p[3].Y, p[4].X, p[4].Y);
        GdipAddPathBezier(path.get(), p[4].X, p[4].Y, p[5].X, p[5].Y, p[6].X, p[6].Y, p[7].X, p[7].Y);
        GdipAddPathLine(path.get(), p[7].X, p[7].Y, p[0].X, p[0].Y);
    }
    const COLORREF colour = GdipShapeDrawColour();
    GdipShapeBrush brush(colour);
    GdipFillPath(graphics, brush.get(), path.get());
    // The outline is 1 pixel wide whatever the context's pen is, so the slur stays visible where
    // its two curves meet and the fill has hardly any area.
    GdipShapePen outline(colour, 1.0f, PenMetrics{});
    GdipDrawPath(graphics, outline.get(), path.get());
}

// ---- Ellipses, rectangles, Beziers ---------------------------------------------

void EGraphicsContextHardGDIplus::DeviceEllipse(float cx, float cy, float width, float height, bool fill,
                                                int16_t shade)
{
    GpGraphics* graphics = GetTopGraphics();
    if (!graphics)
        return;
    GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeHighQuality);
    float left = GdipShapeDevX(cx - width / 2.0f);
    float right = GdipShapeDevX(cx + width / 2.0f);
    float top = GdipShapeDevY(cy - height / 2.0f);
    float bottom = GdipShapeDevY(cy + height / 2.0f);
    // The library needs a width and height that are not negative. Page y runs against device y, so
    // the edges can arrive in reverse order and are put right before the subtraction.
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (fill) {
        GdipShapeBrush brush(GetShadedSysColor(shade));
        GdipFillEllipse(graphics, brush.get(), left, top, right - left, bottom - top);
    }
    // The outline goes over the fill. With a pen of width 0 the fill stands alone.
    PenMetrics metrics;
    metrics.Compute(pen);
    if (GdipShapeNearZero(metrics.width))
        return;
    GdipShapePen stroke(GetShadedSysColor(pen.shade), metrics.width, metrics);
    // An inset pen keeps the stroke inside the box: an ellipse 20 wide with a pen 4 wide covers 20
    // pixels, where a centred pen would cover 24.
    GdipSetPenMode(stroke.get(), Gdiplus::PenAlignmentInset);
    GdipDrawEllipse(graphics, stroke.get(), left, top, right - left, bottom - top);
}

void EGraphicsContextHardGDIplus::DeviceRectangle(const FRECT& rect, bool fill, int16_t shade)
{
    GpGraphics* graphics = GetTopGraphics();
    if (!graphics)
        return;
    // The smoothing mode stays on the shared graphics object from one primitive to the next, so it
    // is set here even for the default; otherwise the last shape drawn would decide how the
    // rectangle looks.
    GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeDefault);
    float left = GdipShapeDevX(rect.left);
    float right = GdipShapeDevX(rect.right);
    float top = GdipShapeDevY(rect.top);
    float bottom = GdipShapeDevY(rect.bottom);
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (fill) {
        GdipShapeBrush brush(GetShadedSysColor(shade));
        GdipFillRectangle(graphics, brush.get(), left, top, right - left, bottom - top);
    }
    PenMetrics metrics;
    metrics.Compute(pen);
    if (GdipShapeNearZero(metrics.width))
        return;
    GdipShapePen stroke(GetShadedSysColor(pen.shade), metrics.width, metrics);
    GdipSetPenMode(stroke.get(), Gdiplus::PenAlignmentInset);
    GdipDrawRectangle(graphics, stroke.get(), left, top, right - left, bottom - top);
}

void EGraphicsContextHardGDIplus::DeviceBezier(const DPOINT curve[4])
{
    GpGraphics* graphics = GetTopGraphics();
    if (!graphics)
        return;
    PenMetrics metrics;
    metrics.Compute(pen);
    if (GdipShapeNearZero(metrics.width))
        return;
    // The zero test comes first, so a pen of width 0 draws nothing while one of 0.2 is raised to a
    // full pixel. The drawn bounds are left to DoBezier, which grows them by the control points
    // even when it only measures and skips this call.
    const float width = std::max(metrics.width, 1.0f);
    GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeHighQuality);
    PointF p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = GdipShapeDevPointD(curve[i]);
    GdipShapePen stroke(GetShadedSysColor(pen.shade), width, metrics);
    GdipDrawBezier(graphics, stroke.get(), p[0].X, p[0].Y, p[1].X, p[1].Y, p[2].X, p[2].Y, p[3].X, p[3].Y);
}
