// The GDI context's lines, polylines, polygons, curves, slurs, beams,
// ellipses and rectangles.
#include <cmath>
#include <vector>

#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/dldata.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/egraphics_context_hard_gdi.h"
#include "velmar/graphics/gstate.h"
#include "velmar/util/engine_math.h"

namespace {

// Dashes of one segment: far more than any page shows, few enough to end.
constexpr int32_t kGdiMaxDashesPerSegment = 1 << 20;

// The comparison is strict, so a difference equal to the tolerance counts as different. A NaN on
// either side gives false, and DeviceLine then converts the two ends separately.
bool GdiNearlyEqual(float a, float b)
{
    return std::fabs(a - b) < kGraphicsFloatTolerance;
}

// Page to device, as every slot converts: rounded half away from zero, then
// the displacement and the flip.
int32_t GdiDevX(float x)
{
    return GlobalGState.PageXToDev(x);
}

int32_t GdiDevY(float y)
{
    return GlobalGState.PageYToDev(y);
}

// The double-precision form of GdiDevX and GdiDevY, used for point lists. The rounded y is
// subtracted from the base because device y grows downwards. Rounding comes before the
// displacement is added, so a new displacement moves a shape as a whole without changing its
// pixels relative to each other.
POINT GdiDevPoint(const DPOINT& p)
{
    const GState& gs = GlobalGState;
    return POINT{RoundHalfAwayToInt32(gs.VvpuToDevXd(p.x)) + gs.xDisplacement,
                 gs.yBase + gs.yDisplacement - RoundHalfAwayToInt32(gs.VvpuToDevYd(p.y))};
}

// Lengths scale horizontally, also where they are vertical.
int32_t GdiDevLength(float length)
{
    return RoundHalfAwayToInt32(double(GlobalGState.VvpuToDevXf(length)));
}

// Device points of the list, each point equal to the one kept before it
// left out.
std::vector<POINT> GdiDistinctDevPoints(const STVLIST<DPOINT>& points)
{
    // Points are compared after rounding, so page points that differ but land on one pixel merge
    // as well: (5,5), (5,5), (6,5), (5,5) becomes (5,5), (6,5), (5,5). Just neighbours are
    // compared, so a last point that repeats the first one stays. A list with points yields at
    // least one.
    std::vector<POINT> out;
    out.reserve(size_t(points.GetCount()));
    for (int32_t i = 0; i < points.GetCount(); ++i) {
        const POINT p = GdiDevPoint(points.GetItems()[i]);
        if (out.empty() || out.back().x != p.x || out.back().y != p.y)
            out.push_back(p);
    }
    return out;
}

struct GdiVector {
    double x;
    double y;
};

// Keeps the pen and brush of the device context wrapper and puts them back.
class GdiKeptSelections {
public:
    // The selections are read here and put back when the scope ends, on early returns too.
    // Construct it after RealizeHardPen and before the first pen or brush change: built later, it
    // would restore the temporary selection. It holds a reference to the wrapper, which must
    // outlive it.
    explicit GdiKeptSelections(StavioDC& wrapper)
        : dc(wrapper), pen(wrapper.GetPen()), brush(wrapper.GetBrush())
    {
    }
    ~GdiKeptSelections()
    {
        dc.SetPen(pen);
        dc.SetBrush(brush);
    }
    GdiKeptSelections(const GdiKeptSelections&) = delete;
    GdiKeptSelections& operator=(const GdiKeptSelections&) = delete;

private:
    StavioDC& dc;
    PenRecord pen;
    BrushRecord brush;
};

}  // namespace

// A negative gap selects the dotted style and zero a plain one. Callers hand both to the device as
// one stroke and cut a line into separate dashes where the gap is positive. Nothing is put back
// here, so the caller must keep the former pen.
void EGraphicsContextHardGDI::SelectOutlinePen(int32_t roundedWidth)
{
    deviceContext.SetCustomPen(penMetrics.gap < 0.0f ? PS_DOT : PS_INSIDEFRAME, roundedWidth, GetShadedSysColor(0));
}

// ---- Lines --------------------------------------------------------------------

void EGraphicsContextHardGDI::DeviceLine(float x1, float y1, float x2, float y2, int32_t alignment)
{
    if (!HasDevice())
        return;
    RealizeHardPen(pen);
    int32_t w = 0;
    float dash = 0.0f;
    float gap = 0.0f;
    GetPenMetrics(&w, &dash, &gap, nullptr);
    if (w == 0)
        return;
    // Zero and negative gaps are drawn as a single device line; a positive gap goes on to
    // StrokeDashed below.
    if (gap <= 0.0f) {
        int32_t X1 = GdiDevX(x1);
        const int32_t Y1 = GdiDevY(y1);
        // Ends that agree within the tolerance share one device coordinate. Converted separately,
        // two nearly equal values could round to neighbouring pixels and put a step into an
        // upright or level line.
        int32_t X2 = GdiNearlyEqual(x2, x1) ? X1 : GdiDevX(x2);
        const int32_t Y2 = GdiNearlyEqual(y2, y1) ? Y1 : GdiDevY(y2);
        // Alignment 2 moves the line left and 3 moves it right, in x alone. A width of 4 moves 2
        // pixels left or 1 right, a width of 5 moves 2 either way, and a width of 1 moves 1 left
        // or not at all to the right.
        if (alignment == 2) {
            const int32_t shift = std::max(1, w / 2);
            X1 -= shift;
            X2 -= shift;
        } else if (alignment == 3) {
            const int32_t shift = w / 2 - (w % 2 == 0 ? 1 : 0);
            X1 += shift;
            X2 += shift;
        }
        deviceContext.MoveTo(X1, Y1);
        deviceContext.LineTo(X2, Y2);
        return;
    }
    DPOINT ends[2] = {DPOINT{double(x1), double(y1)}, DPOINT{double(x2), double(y2)}};
    // In the dashed case the alignment applies to upright lines alone. The shift is half the pen
    // width in page units, because StrokeDashed takes page points and converts them itself.
    if (std::fabs(double(x2) - double(x1)) < 2.220446e-16) {
        const double half = double(pen.width) / 2.0;
        const double shift = alignment == 2 ? -half : alignment == 3 ? half : 0.0;
        ends[0].x += shift;
        ends[1].x += shift;
    }
    StrokeDashed(ends, 2, dash, gap);
}

// Dashes are laid out in device pixels and handed to Line in page units. The pattern runs on
// around the corners of the point list within one call; a new call starts with a fresh dash. The
// result is that of realising the caller's pen again.
bool EGraphicsContextHardGDI::StrokeDashed(const DPOINT* points, int32_t count, float dash, float gap)
{
    // The pen's own dash and gap are cleared while the pieces are drawn. With them left in place,
    // a piece passed to Line would be due for dashing again and would lead back into this method.
    const EPEN kept = pen;
    pen.dashLength = 0.0f;
    pen.dashGap = 0.0f;
    RealizeHardPen(pen);

    const double period = double(dash) + double(gap);
    // The loop divides by the period, so a pattern without length draws nothing. Control still
    // reaches the end, where the pen is restored.
    if (count > 1 && period > 0.0) {
        const GState& gs = GlobalGState;
        // Undoes the displacement and the flip of GdiDevPoint, so that the conversion made when
        // the piece is drawn leads back to the same place on the device.
        const auto toPage = [&gs](double deviceX, double deviceY) {
            return DPOINT{double(gs.DevToVvpuXf(float(deviceX - gs.xDisplacement))),
                          double(gs.DevToVvpuYf(float(gs.yBase + gs.yDisplacement - deviceY)))};
        };
        const POINT first = GdiDevPoint(points[0]);
        GdiVector p{double(first.x), double(first.y)};
        double carry = 0.0;
        for (int32_t i = 1; i < count; ++i) {
            const POINT next = GdiDevPoint(points[i]);
            GdiVector q{double(next.x), double(next.y)};
            const double dx = q.x - p.x;
            const double dy = q.y - p.y;
            const double length = (dx != 0.0 && dy != 0.0) ? std::sqrt(dx * dx + dy * dy)
                                                          : (dx != 0.0 ? std::fabs(dx) : std::fabs(dy));
            // Points that round to the same pixel give no direction to divide by. Skipping them
            // leaves p and carry as they were, so the pattern goes on undisturbed at the next real
            // segment.
            if (length == 0.0)
                continue;
            // The dash and the gap as vectors along the segment. For dash 6, gap 4 and a segment
            // 30 right and 40 down, the length is 50, d is (3.6, 4.8) and g is (2.4, 3.2).
            const GdiVector d{double(dash) * dx / length, double(dash) * dy / length};
            const GdiVector g{double(gap) * dx / length, double(gap) * dy / length};
            if (d.x == 0.0 || g.x == 0.0)
                q.x = p.x;
            if (d.y == 0.0 || g.y == 0.0)
                q.y = p.y;
            // One period before the point where the previous segment's
            // pattern goes on.
            const double back = (period - carry) / period;
            // With dash 6 and gap 4, a first level segment from 0 to 25 starts at -10. That dash
            // ends at -4 and is skipped; then come 0 to 6, 10 to 16 and 20 to 26, the last cut at
            // 25.
            GdiVector s{p.x - (d.x + g.x) * back, p.y - (d.y + g.y) * back};
            const bool right = p.x <= q.x;
            const bool down = p.y <= q.y;
            for (int32_t n = 0; n < kGdiMaxDashesPerSegment; ++n) {
                // Stops once the next dash would start past the end on either axis. The tests are
                // written as negations so that a NaN coordinate also ends the loop.
                if (!(right ? s.x <= q.x : s.x >= q.x) || !(down ? s.y <= q.y : s.y >= q.y))
                    break;
                const GdiVector e{s.x + d.x, s.y + d.y};
                const bool beyondX = right ? e.x > p.x : e.x < p.x;
                const bool beyondY = down ? e.y > p.y : e.y < p.y;
                // A dash that ends at or before the segment's start belongs to the lead-in period
                // and is skipped. One that reaches over the start is kept and trimmed below.
                if (beyondX || beyondY) {
                    // The piece is trimmed to the segment axis by axis, since a dash may begin
                    // before p or end after q. Untrimmed, it would stick out in a straight line at
                    // a corner.
                    GdiVector from = s;
                    GdiVector to = e;
                    if (right ? from.x < p.x : from.x > p.x)
                        from.x = p.x;
                    if (down ? from.y < p.y : from.y > p.y)
                        from.y = p.y;
                    if (right ? to.x > q.x : to.x < q.x)
                        to.x = q.x;
                    if (down ? to.y > q.y : to.y < q.y)
                        to.y = q.y;
                    const DPOINT a = toPage(from.x, from.y);
                    const DPOINT b = toPage(to.x, to.y);
                    Line(float(a.x), float(a.y), float(b.x), float(b.y));
                }
                s = GdiVector{e.x + g.x, e.y + g.y};
            }
            // The carry is the distance from the segment's end to the start of the next dash. In
            // the example the next start is 30 and the end 25, so the carry is 5. The following
            // segment then begins 5 before its first point and draws the 1 unit of dash still
            // owed. Either axis gives the same distance, so y serves where x does not move.
            if (d.x + g.x != 0.0)
                carry = period * (s.x - q.x) / (d.x + g.x);
            else if (d.y + g.y != 0.0)
                carry = period * (s.y - q.y) / (d.y + g.y);
            p = q;
        }
    }
    pen = kept;
    // The caller's pen must be realised again, as the device still holds the undashed one.
    return RealizeHardPen(pen);
}

// Returns true where nothing was drawn (no points, no device or a pen of no width) and false once
// the line has been handed on.
bool EGraphicsContextHardGDI::DevicePolyline(const STVLIST<DPOINT>& points, bool)
{
    if (points.IsEmpty() || !HasDevice())
        return true;
    RealizeHardPen(pen);
    int32_t w = 0;
    float dash = 0.0f;
    float gap = 0.0f;
    GetPenMetrics(&w, &dash, &gap, nullptr);
    if (w == 0)
        return true;
    const PenRecord kept = deviceContext.GetPen();
    SelectOutlinePen(w);
    if (gap <= 0.0f) {
        const std::vector<POINT> device = GdiDistinctDevPoints(points);
        // Inside an open path the points are added to the current figure, which is taken to stand
        // at the first point already; that point is therefore left out. A list that shrinks to one
        // pixel adds nothing. Otherwise the line gets a path of its own, stroked at once.
        if (deviceContext.GetPathDepth() > 0) {
            if (device.size() > 1)
                deviceContext.PolylineTo(device.data() + 1, int(device.size() - 1));
        } else {
            deviceContext.BeginPathNested();
            deviceContext.Polyline(device.data(), int(device.size()));
            deviceContext.EndPathNested();
            deviceContext.StrokePath();
        }
    } else {
        StrokeDashedSegments(points, dash, gap);
    }
    // StrokeDashed realises pens of its own in the dashed case, so the kept pen is put back for
    // both branches.
    deviceContext.SetPen(kept);
    return false;
}

// Each segment of the point list dashed on its own, so that every corner
// starts a fresh dash; segments of no length are left out.
void EGraphicsContextHardGDI::StrokeDashedSegments(const STVLIST<DPOINT>& points, float dash, float gap)
{
    const DPOINT* p = points.GetItems();
    for (int32_t i = 1; i < points.GetCount(); ++i) {
        // The test uses exact page coordinates. Two different points on one pixel still pass it,
        // and StrokeDashed then skips them for their zero device length.
        if (p[i].x != p[i - 1].x || p[i].y != p[i - 1].y)
            StrokeDashed(p + i - 1, 2, dash, gap);
    }
}

// ---- Polygons -------------------------------------------------------------------

void EGraphicsContextHardGDI::FillPolygonPoints(const POINT* points, int32_t count, int16_t shade, bool winding)
{
    if (!HasDevice())
        return;
    // While a path is open the polygon just becomes part of it. Shade and fill mode are left
    // untouched here and take no part in what is added.
    if (deviceContext.GetPathDepth() > 0) {
        deviceContext.Polygon(points, count);
        return;
    }
    // Winding fills areas that the outline circles more than once in the same direction; alternate
    // leaves every second overlap empty. The mode belongs to the device context and is not covered
    // by GdiKeptSelections, so it is restored by hand below. A zero result names no mode to go
    // back to.
    const int previousMode = deviceContext.SetPolyFillMode(winding ? WINDING : ALTERNATE);
    const GdiKeptSelections kept(deviceContext);
    const COLORREF colour = GetShadedSysColor(shade);
    deviceContext.SetSolidBrush(colour);
    // A printer gets an edge a pixel wide, so that thin areas do not vanish.
    if (GlobalGState.outputKind & kOutputPrinter)
        deviceContext.SetCustomPen(PS_SOLID, 1, colour);
    else
        deviceContext.SetCustomPen(PS_NULL, 0, colour);
    deviceContext.Polygon(points, count);
    if (previousMode != 0)
        deviceContext.SetPolyFillMode(previousMode);
}

bool EGraphicsContextHardGDI::DevicePolygon(const STVLIST<DPOINT>& points, bool fill, int16_t shade, bool winding,
                                            bool)
{
    if (points.IsEmpty() || !HasDevice())
        return false;
    // The fill branch returns before the context's pen is realised, because FillPolygonPoints
    // chooses a pen itself. The result is false on each way out.
    if (fill) {
        const std::vector<POINT> device = GdiDistinctDevPoints(points);
        FillPolygonPoints(device.data(), int32_t(device.size()), shade, winding);
        return false;
    }
    RealizeHardPen(pen);
    int32_t w = 0;
    float dash = 0.0f;
    float gap = 0.0f;
    GetPenMetrics(&w, &dash, &gap, nullptr);
    const PenRecord kept = deviceContext.GetPen();
    SelectOutlinePen(w);
    if (gap <= 0.0f) {
        const std::vector<POINT> device = GdiDistinctDevPoints(points);
        if (deviceContext.GetPathDepth() > 0) {
            // Inside an open path the outline joins it as a closed figure.
            deviceContext.Polygon(device.data(), int(device.size()));
        } else {
            deviceContext.BeginPathNested();
            deviceContext.Polygon(device.data(), int(device.size()));
            deviceContext.EndPathNested();
            deviceContext.StrokePath();
        }
    } else {
        StrokeDashedSegments(points, dash, gap);
    }
    deviceContext.SetPen(kept);
    return false;
}

// Turns the path into one flat point list, then draws that as a polygon or as an open line. An
// empty result returns true with the bounds untouched, so a caller must initialise them.
bool EGraphicsContextHardGDI::DevicePolyCurve(const ePolyCurve& path, bool closed, bool fill, int16_t shade,
                                              DRECT* bounds)
{
    STVLIST<DPOINT> list;
    const ePolyCurve::DRAW_OP* ops = path.GetOps();
    for (int32_t i = 0; i < path.Count(); ++i) {
        const ePolyCurve::DRAW_OP& op = ops[i];
        // A move adds its point just as a line does, so the figures of a path end up joined in a
        // single list.
        if (op.kind == ePolyCurve::kMove || op.kind == ePolyCurve::kLine) {
            list.Add(op.points[0]);
        } else if (op.kind == ePolyCurve::kCurve && !list.IsEmpty()) {
            // A curve operation stores three points; its start is the last point collected so far.
            // Without one there is nothing to start from, and the curve is skipped. The start is
            // copied first because the flattening adds to the same list.
            const DPOINT start = list.GetItems()[list.GetCount() - 1];
            DoFlattenBezier(FBezier(start, op.points[0], op.points[1], op.points[2]), list);
        }
    }
    if (list.IsEmpty())
        return true;
    // Each point equal to the one before it goes.
    int32_t kept = 1;
    DPOINT* p = list.GetItems();
    for (int32_t i = 1; i < list.GetCount(); ++i) {
        // The list is packed in place: kept never runs ahead of i, so no unread point is
        // overwritten. A, A, B, A becomes A, B, A with a count of 3.
        if (p[i].x != p[kept - 1].x || p[i].y != p[kept - 1].y)
            p[kept++] = p[i];
    }
    list.SetCount(kept);
    if (bounds) {
        *bounds = DRECT{p[0].x, p[0].y, p[0].x, p[0].y};
        for (int32_t i = 1; i < kept; ++i) {
            // Top takes the largest y and bottom the smallest, since page y grows upwards.
            bounds->left = std::fmin(bounds->left, p[i].x);
            bounds->right = std::fmax(bounds->right, p[i].x);
            bounds->top = std::fmax(bounds->top, p[i].y);
            bounds->bottom = std::fmin(bounds->bottom, p[i].y);
        }
    }
    if (closed) {
        DoPolygon(list, fill, shade, true, true);
    } else {
        RealizeHardPen(pen);
        float dash = 0.0f;
        float gap = 0.0f;
        GetPenMetrics(nullptr, &dash, &gap, nullptr);
        // The whole list goes to StrokeDashed in one call, so the dashes run on across the short
        // pieces of a flattened curve. DevicePolyline would start a fresh dash at each of them.
        if (gap > 0.0f)
            StrokeDashed(list.GetItems(), list.GetCount(), dash, gap);
        else
            DoPolyline(list);
    }
    // An outline reaches beyond its points, so the box grows by the full pen width on each side. A
    // filled shape keeps the box of its points.
    if (bounds && !fill && pen.width > 0.0f) {
        const double outset = double(pen.width);
        bounds->left -= outset;
        bounds->right += outset;
        bounds->top += outset;
        bounds->bottom -= outset;
    }
    return true;
}

// ---- Curves -------------------------------------------------------------------

void EGraphicsContextHardGDI::DoCurveTo(const FBezier& curve)
{
    StrokeCurve(curve, kDLCurveTo);
}

void EGraphicsContextHardGDI::DoBezier(const FBezier& curve)
{
    StrokeCurve(curve, kDLBezier);
}

// A dashed curve is stroked as its flattened points and recorded as the
// lines they make; a solid one is recorded as the curve of its kind.
void EGraphicsContextHardGDI::StrokeCurve(const FBezier& curve, int32_t kind)
{
    if (!HasDevice())
        return;
    RealizeHardPen(pen);
    float width = 0.0f;
    float dash = 0.0f;
    float gap = 0.0f;
    GetPenMetrics(nullptr, &dash, &gap, &width);
    if (std::fabs(width) < kGraphicsFloatTolerance)
        return;
    if (gap > 0.0f) {
        STVLIST<DPOINT> flat;
        DoFlattenBezier(curve, flat);
        StrokeDashed(flat.GetItems(), flat.GetCount(), dash, gap);
    } else {
        // Recording comes before the measuring test, so a curve is recorded even when nothing is
        // drawn on the device.
        EPEN inForce;
        inForce.SaveCurrent();
        if (kind == kDLCurveTo) {
            const DLDATA_CURVETO record(curve.points, inForce);
            RecordDisplayData(&record);
            if (!GlobalGState.measureOnly)
                DeviceCurveTo(curve.points);
        } else {
            const DLDATA_BEZIER record(curve.points, inForce);
            RecordDisplayData(&record);
            if (!GlobalGState.measureOnly)
                DeviceBezier(curve.points);
        }
    }
    const DPOINT* c = curve.points;
    // A Bézier curve stays within the hull of its four control points, so a box around them
    // contains it. The box can be larger than the curve itself.
    const double corners[8] = {c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y};
    GrowDrawBoundsByPoints(corners);
}

// A replayed curve is stroked with the pen of its record.
void EGraphicsContextHardGDI::DeviceCurveTo(const DPOINT curve[4])
{
    if (!HasDevice())
        return;
    RealizeHardPen(pen);
    const POINT device[4] = {GdiDevPoint(curve[0]), GdiDevPoint(curve[1]), GdiDevPoint(curve[2]),
                             GdiDevPoint(curve[3])};
    if (deviceContext.GetPathDepth() > 0) {
        // The curve goes on from the open figure's current position.
        deviceContext.PolyBezierTo(device + 1, 3);
        return;
    }
    deviceContext.BeginPathNested();
    deviceContext.PolyBezier(device, 4);
    deviceContext.EndPathNested();
    deviceContext.StrokePath();
}

void EGraphicsContextHardGDI::DeviceBezier(const DPOINT curve[4])
{
    if (!HasDevice())
        return;
    RealizeHardPen(pen);
    const POINT device[4] = {GdiDevPoint(curve[0]), GdiDevPoint(curve[1]), GdiDevPoint(curve[2]),
                             GdiDevPoint(curve[3])};
    if (deviceContext.GetPathDepth() > 0) {
        // Inside an open path the curve joins it as a figure of its own.
        deviceContext.PolyBezier(device, 4);
        return;
    }
    deviceContext.BeginPathNested();
    deviceContext.PolyBezier(device, 4);
    deviceContext.EndPathNested();
    deviceContext.StrokePath();
}

void EGraphicsContextHardGDI::DeviceSlur(const FSlur& slur)
{
    RealizeHardPen(pen);
    if (!HasDevice())
        return;
    // A slur is two cubic curves of four points each: 0 to 3 and 4 to 7. PolyBezier wants one
    // start point and then three points per further curve, so the two must be joined into one run.
    DPOINT control[8];
    slur.GetControlPoints(control);
    POINT device[10];
    for (int i = 0; i < 4; ++i)
        device[i] = GdiDevPoint(control[i]);
    const POINT secondStart = GdiDevPoint(control[4]);
    int32_t count = 0;
    // If both curves meet on one pixel, the shared point is written once: 1 + 2 * 3 = 7 points.
    // Otherwise a third curve bridges the gap, which makes 1 + 3 * 3 = 10. The test is made on
    // device points, so page differences below a pixel do not count.
    if (secondStart.x == device[3].x && secondStart.y == device[3].y) {
        for (int i = 5; i < 8; ++i)
            device[i - 1] = GdiDevPoint(control[i]);
        count = 7;
    } else {
        // A straight curve joins the end of the first to the start of the second.
        device[4] = device[3];
        device[5] = secondStart;
        device[6] = secondStart;
        for (int i = 5; i < 8; ++i)
            device[i + 2] = GdiDevPoint(control[i]);
        count = 10;
    }
    // Taken after RealizeHardPen, so the realised pen comes back once the slur's own one-pixel pen
    // and brush are done with.
    const GdiKeptSelections kept(deviceContext);
    const COLORREF colour = GetShadedSysColor(0);
    deviceContext.SetSolidBrush(colour);
    deviceContext.SetCustomPen(PS_SOLID, 1, colour);
    if (deviceContext.GetPathDepth() > 0) {
        deviceContext.PolyBezier(device, count);
        return;
    }
    deviceContext.BeginPathNested();
    deviceContext.PolyBezier(device, count);
    deviceContext.EndPathNested();
    // This call closes open figures before filling, so the end of the last curve needs no line
    // back to the start.
    deviceContext.StrokeAndFillPath();
}

// ---- Beams, ellipses, rectangles ---------------------------------------------------

int32_t EGraphicsContextHardGDI::DeviceBeam(float x1, float y1, float x2, float y2, int32_t startMode,
                                            int32_t endMode, float thickness, float extension)
{
    if (thickness == 0.0f)
        return 0;
    int32_t X1 = GdiDevX(x1);
    int32_t X2 = GdiDevX(x2);
    const int32_t Y1 = GdiDevY(y1);
    const int32_t Y2 = GdiDevY(y2);
    // Both lengths are at least one pixel: a thickness that rounds to 0 still gives a visible
    // beam, and an extension of 0 still moves an extended end by 1.
    const int32_t e = std::max(1, GdiDevLength(extension));
    const int32_t h = std::max(1, GdiDevLength(thickness));
    // Start mode 2 lengthens the beam to the left and end mode 3 to the right. The y values stay
    // as they are, so a sloping beam becomes slightly flatter.
    if (startMode == 2)
        X1 -= e;
    if (endMode == 3)
        X2 += e;
    if (!HasDevice())
        return 0;
    // The beam line is the top edge; the beam hangs h pixels below it.
    const GdiKeptSelections kept(deviceContext);
    const COLORREF colour = GetShadedSysColor(0);
    deviceContext.SetCustomPen(PS_NULL, 0, colour);
    deviceContext.SetSolidBrush(colour);
    // Device y grows downwards, so adding h gives the lower edge. The null pen adds no outline,
    // which would make the beam thicker than h.
    const POINT quad[4] = {{X1, Y1}, {X2, Y2}, {X2, Y2 + h}, {X1, Y1 + h}};
    deviceContext.Polygon(quad, 4);
    return 1;
}

void EGraphicsContextHardGDI::DeviceEllipse(float cx, float cy, float width, float height, bool fill, int16_t shade)
{
    RealizeHardPen(pen);
    int32_t w = 0;
    GetPenMetrics(&w, nullptr, nullptr, nullptr);
    const int32_t left = GdiDevX(cx - width / 2.0f);
    const int32_t right = GdiDevX(cx + width / 2.0f);
    // The centre and size become a box in page units first: a centre y of 10 and a height of 4
    // give a top of 12 and a bottom of 8. Each edge is rounded on its own.
    const int32_t top = GdiDevY(cy + height / 2.0f);
    const int32_t bottom = GdiDevY(cy - height / 2.0f);
    if (!HasDevice())
        return;
    const GdiKeptSelections kept(deviceContext);
    // A dashed pen draws solid here.
    if (w != 0)
        SelectOutlinePen(w);
    else
        deviceContext.SetStockPen(NULL_PEN);
    if (fill)
        deviceContext.SetSolidBrush(GetShadedSysColor(shade));
    else
        deviceContext.SetStockBrush(NULL_BRUSH);
    deviceContext.Ellipse(left, top, right, bottom);
}

void EGraphicsContextHardGDI::DeviceRectangle(const FRECT& rect, bool fill, int16_t shade)
{
    RealizeHardPen(pen);
    int32_t w = 0;
    float dash = 0.0f;
    float gap = 0.0f;
    GetPenMetrics(&w, &dash, &gap, nullptr);
    const int32_t left = GdiDevX(rect.left);
    const int32_t right = GdiDevX(rect.right);
    const int32_t top = GdiDevY(rect.top);
    const int32_t bottom = GdiDevY(rect.bottom);
    if (!HasDevice())
        return;
    const GdiKeptSelections kept(deviceContext);
    // For a dashed pen the device draws just the interior, with a null pen; the outline follows as
    // dashes, after the fill, so the fill cannot cover it.
    if (w != 0 && gap <= 0.0f)
        SelectOutlinePen(w);
    else
        deviceContext.SetStockPen(NULL_PEN);
    if (fill)
        deviceContext.SetSolidBrush(GetShadedSysColor(shade));
    else
        deviceContext.SetStockBrush(NULL_BRUSH);
    deviceContext.Rectangle(left, top, right, bottom);
    if (gap > 0.0f) {
        // The first corner is repeated because StrokeDashed does not close a shape. All four sides
        // go in one call, so the pattern runs on around the corners, unlike the dashed outline of
        // DevicePolygon.
        const DPOINT outline[5] = {{double(rect.left), double(rect.top)},
                                   {double(rect.left), double(rect.bottom)},
                                   {double(rect.right), double(rect.bottom)},
                                   {double(rect.right), double(rect.top)},
                                   {double(rect.left), double(rect.top)}};
        StrokeDashed(outline, 5, dash, gap);
    }
}
