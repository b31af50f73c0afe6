// Polylines, polygons, Bezier curves, ellipses and geometric pens. Figures
// are built as Cairo paths without antialiasing, so that a pixel is covered
// exactly when its centre is: fills follow the figure's edges, one-pixel
// outlines run through the centres of the edge pixels, and an outline kept
// inside its figure is the figure's edge band, stroked twice as wide and cut
// by the figure itself.
#include "win32/gdi_internal.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace stvgdi {

namespace {

using Builder = std::function<void(cairo_t*, double offset)>;

// Replays recorded operations into a Cairo path. The offset goes on both coordinates of every
// point: 0 puts points on pixel corners, 0.5 on pixel centres.
void AppendOps(cairo_t* cr, const std::vector<PathOp>& ops, double offset)
{
    for (const PathOp& op : ops) {
        const POINT* p = op.points;
        switch (op.type) {
        case PathOp::Move:
            cairo_move_to(cr, p[0].x + offset, p[0].y + offset);
            break;
        case PathOp::Line:
            // A list can begin with a Line or Curve, because PolylineTo and PolyBezierTo leave out
            // their Move inside a path bracket. The figure then starts at the first point of that
            // operation.
            if (!cairo_has_current_point(cr))
                cairo_move_to(cr, p[0].x + offset, p[0].y + offset);
            cairo_line_to(cr, p[0].x + offset, p[0].y + offset);
            break;
        case PathOp::Curve:
            if (!cairo_has_current_point(cr))
                cairo_move_to(cr, p[0].x + offset, p[0].y + offset);
            cairo_curve_to(cr, p[0].x + offset, p[0].y + offset, p[1].x + offset, p[1].y + offset,
                           p[2].x + offset, p[2].y + offset);
            break;
        case PathOp::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

// Any mode other than WINDING counts as even-odd. StrokeShape needs the same rule when it clips to
// a figure, so that outline and fill agree on what is inside.
cairo_fill_rule_t FillRuleOf(const DcObject& dc)
{
    return dc.state.polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
}

// Falls back to the stock black pen when the selected handle is no pen, which is why StrokeShape
// and IsGeometricPen use the result without a null test.
const PenObject* PenObjectOf(const DcObject& dc)
{
    const PenObject* pen = FindAs<PenObject>(dc.state.pen, Kind::Pen);
    return pen ? pen : FindAs<PenObject>(StockObject(BLACK_PEN), Kind::Pen);
}

void FillShape(const DcObject& dc, const Builder& build, COLORREF color)
{
    Canvas canvas(dc);
    if (!canvas)
        return;
    cairo_t* cr = canvas.get();
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr, FillRuleOf(dc));
    SetSourceColor(cr, color);
    // With offset 0 a figure from x = 0 to x = 4 fills pixels 0 to 3, whose centres 0.5 to 3.5 lie
    // inside it.
    build(cr, 0);
    cairo_fill(cr);
}

// Strokes the figure that build draws with the current pen. build may run twice, with the same
// offset, so it must add the same path each time and keep no state between calls.
void StrokeShape(const DcObject& dc, const Builder& build, bool closedShape)
{
    const PenObject* pen = PenObjectOf(dc);
    UINT style = pen->pen.lopnStyle & PS_STYLE_MASK;
    if (style == PS_NULL)
        return;
    bool geometric = (pen->extStyle & PS_TYPE_MASK) == PS_GEOMETRIC;
    // A pen of width 0 draws one pixel wide.
    double width = std::max<LONG>(1, pen->pen.lopnWidth.x);
    Canvas canvas(dc);
    if (!canvas)
        return;
    cairo_t* cr = canvas.get();
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    SetSourceColor(cr, pen->pen.lopnColor);
    // The defaults for a pen that is not geometric: round ends when wide, butt ends at one pixel,
    // so that a thin line gets no extra length.
    cairo_line_cap_t cap = width > 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT;
    cairo_line_join_t join = CAIRO_LINE_JOIN_ROUND;
    // A geometric pen carries its cap and join in extStyle. Bits that match neither named choice
    // give the round form.
    if (geometric) {
        DWORD capBits = pen->extStyle & PS_ENDCAP_MASK;
        cap = capBits == PS_ENDCAP_FLAT     ? CAIRO_LINE_CAP_BUTT
              : capBits == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                            : CAIRO_LINE_CAP_ROUND;
        DWORD joinBits = pen->extStyle & PS_JOIN_MASK;
        join = joinBits == PS_JOIN_MITER   ? CAIRO_LINE_JOIN_MITER
               : joinBits == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                                           : CAIRO_LINE_JOIN_ROUND;
    }
    cairo_set_line_cap(cr, cap);
    cairo_set_line_join(cr, join);
    // Dashes of a geometric pen are multiples of its width; a cosmetic pen's
    // are pixels.
    double unit = geometric ? width : 1;
    // Lengths alternate between drawn and skipped. For PS_DASH a geometric pen of width 4 draws 12
    // and skips 4, while a cosmetic pen draws 18 and skips 6. Styles without a case,
    // PS_INSIDEFRAME among them, leave the list empty and draw a solid line.
    std::vector<double> dashes;
    switch (style) {
    case PS_DASH:
        dashes = {geometric ? 3 * unit : 18, geometric ? unit : 6};
        break;
    case PS_DOT:
        dashes = {unit, geometric ? unit : 3};
        break;
    case PS_DASHDOT:
        dashes = {3 * unit, unit, unit, unit};
        break;
    case PS_DASHDOTDOT:
        dashes = {3 * unit, unit, unit, unit, unit, unit};
        break;
    default:
        break;
    }
    if (!dashes.empty())
        cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
    // For a width of 3 the stroke is 6 wide, 3 on each side of the edge; the clip removes the
    // outer 3. One-pixel closed outlines go the same way whatever their style.
    if (closedShape && (style == PS_INSIDEFRAME || width <= 1)) {
        build(cr, 0);
        // Must come before cairo_clip, which uses the fill rule in force to decide what is inside.
        cairo_set_fill_rule(cr, FillRuleOf(dc));
        cairo_clip(cr);
        // cairo_clip consumes the path, so it is built again for the stroke.
        build(cr, 0);
        cairo_set_line_width(cr, 2 * width);
    } else {
        // Open lines and wide centred outlines are shifted by half a pixel, so that a one-pixel
        // line at y = 5 runs along 5.5, the middle of that pixel row.
        build(cr, 0.5);
        cairo_set_line_width(cr, width);
    }
    cairo_stroke(cr);
}

// count must fit op.points; the callers pass 1 point for Move and Line and 3 for Curve. Points not
// given stay zero.
void Append(std::vector<PathOp>& ops, PathOp::Type type, const POINT* points, size_t count)
{
    PathOp op{type, {}};
    std::copy_n(points, count, op.points);
    ops.push_back(op);
}

// A figure of straight lines through the points, closed when asked.
std::vector<PathOp> LinesThrough(const POINT* points, size_t count, bool closed)
{
    // Reads points[0] unconditionally, so count must be at least 1. The callers ensure this:
    // Polyline and Polygon refuse fewer than 2 points, and AppendRectangle passes 4.
    std::vector<PathOp> ops;
    Append(ops, PathOp::Move, points, 1);
    for (size_t i = 1; i < count; ++i)
        Append(ops, PathOp::Line, points + i, 1);
    if (closed)
        ops.push_back({PathOp::Close, {}});
    return ops;
}

bool BrushFill(const DcObject& dc, COLORREF& color)
{
    return BrushColor(dc.state.brush, color);
}

void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    // Scaling by 0 would put the Cairo context into an error state. A radius does reach 0: an
    // ellipse one pixel wide has rx = 0.5, and a centred outline takes 0.5 off.
    if (rx <= 0 || ry <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // Without a new subpath, Cairo would draw a line from the current point to the start of the
    // arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // Restoring keeps the path but drops the scale, so a later stroke has the same width all round
    // instead of being stretched with the ellipse.
    cairo_restore(cr);
}

// The four quarter arcs of an ellipse as Bezier curves, for a path bracket.
void AppendEllipse(std::vector<PathOp>& ops, const RECT& r)
{
    double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
    // The share of a radius by which each control point lies along the tangent from the end of its
    // arc. For a box from 0 to 200 the first arc starts at (200, 100), has controls (200, 155) and
    // (155, 200), and ends at (100, 200).
    const double k = 0.5522847498;
    // Path operations store whole coordinates, so every point is rounded, the centre of an
    // odd-sized box included.
    auto pt = [](double x, double y) { return POINT{LONG(std::lround(x)), LONG(std::lround(y))}; };
    POINT start = pt(cx + rx, cy);
    Append(ops, PathOp::Move, &start, 1);
    // Each row holds two control points and an end point relative to the centre. An arc starts
    // where the one before ended: right, bottom, left, top and back to the right.
    const double quarter[4][6] = {{rx, ry * k, rx * k, ry, 0, ry},
                                  {-rx * k, ry, -rx, ry * k, -rx, 0},
                                  {-rx, -ry * k, -rx * k, -ry, 0, -ry},
                                  {rx * k, -ry, rx, -ry * k, rx, 0}};
    for (const auto& q : quarter) {
        POINT p[3] = {pt(cx + q[0], cy + q[1]), pt(cx + q[2], cy + q[3]), pt(cx + q[4], cy + q[5])};
        Append(ops, PathOp::Curve, p, 3);
    }
    ops.push_back({PathOp::Close, {}});
}

DcObject* DrawingDc(HDC handle)
{
    return FindDc(handle);
}

}  // namespace

bool IsGeometricPen(const DcObject& dc)
{
    return (PenObjectOf(dc)->extStyle & PS_TYPE_MASK) == PS_GEOMETRIC;
}

// The corners run clockwise on screen from the top left, and right and bottom are used as given,
// without taking a pixel off.
void AppendRectangle(std::vector<PathOp>& ops, const RECT& r)
{
    POINT corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    std::vector<PathOp> figure = LinesThrough(corners, 4, true);
    ops.insert(ops.end(), figure.begin(), figure.end());
}

void FillOps(const DcObject& dc, const std::vector<PathOp>& ops, COLORREF color)
{
    // Capturing ops by reference is enough, since the builder is used only during this call.
    FillShape(dc, [&](cairo_t* cr, double offset) { AppendOps(cr, ops, offset); }, color);
}

void StrokeOps(const DcObject& dc, const std::vector<PathOp>& ops, bool closedShape)
{
    StrokeShape(dc, [&](cairo_t* cr, double offset) { AppendOps(cr, ops, offset); }, closedShape);
}

}  // namespace stvgdi

using namespace stvgdi;

extern "C" {

HPEN WINAPI ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles)
{
    (void)styleCount;  // user styles draw solid
    (void)styles;
    DWORD type = style & PS_TYPE_MASK;
    DWORD kind = style & PS_STYLE_MASK;
    // A cosmetic pen must have width 1, and the brush may only be solid or null. All of this is
    // checked before the lock is taken or a pen is made.
    if (!brush || (type != PS_GEOMETRIC && type != PS_COSMETIC) || kind > PS_ALTERNATE ||
        (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL) || (type == PS_COSMETIC && width != 1))
        return nullptr;
    std::lock_guard lock(Lock());
    auto pen = std::make_unique<PenObject>();
    // A null brush wins over the line style and gives a pen that draws nothing. PS_USERSTYLE and
    // PS_ALTERNATE become solid; other styles are kept.
    pen->pen.lopnStyle = brush->lbStyle == BS_NULL ? PS_NULL : kind >= PS_USERSTYLE ? PS_SOLID : kind;
    // The limit is applied while the value is unsigned, so a huge width cannot turn negative in
    // the cast to LONG.
    pen->pen.lopnWidth.x = static_cast<LONG>(std::min<DWORD>(width, 4096));
    pen->pen.lopnColor = brush->lbColor & 0xFFFFFF;
    // Kept whole, because the type, cap and join bits are read from here when stroking.
    pen->extStyle = style;
    return static_cast<HPEN>(Insert(std::move(pen)));
}

BOOL WINAPI Polyline(HDC handle, const POINT* points, int count)
{
    std::lock_guard lock(Lock());
    DcObject* dc = DrawingDc(handle);
    if (!dc || !points || count < 2)
        return FALSE;
    std::vector<PathOp> ops = LinesThrough(points, size_t(count), false);
    // Inside a path bracket the figure is only recorded; no pen or brush is used.
    if (dc->path.open) {
        dc->path.ops.insert(dc->path.ops.end(), ops.begin(), ops.end());
        return TRUE;
    }
    // A geometric pen strokes the figure as one path, so joins are formed and dashes run on across
    // the corners. Other pens draw segment by segment with PenLine.
    if (IsGeometricPen(*dc)) {
        StrokeOps(*dc, ops, false);
        return TRUE;
    }
    const LOGPEN& pen = PenOf(*dc);
    for (int i = 1; i < count; ++i)
        PenLine(*dc, pen, points[i - 1], points[i]);
    return TRUE;
}

BOOL WINAPI PolylineTo(HDC handle, const POINT* points, DWORD count)
{
    std::lock_guard lock(Lock());
    DcObject* dc = DrawingDc(handle);
    if (!dc || !points || count == 0 || count > 0x1000000)
        return FALSE;
    std::vector<PathOp> ops;
    Append(ops, PathOp::Move, &dc->state.position, 1);
    for (DWORD i = 0; i < count; ++i)
        Append(ops, PathOp::Line, points + i, 1);
    // The leading Move is left out here, so the lines continue the open figure instead of starting
    // a new one.
    if (dc->path.open) {
        dc->path.ops.insert(dc->path.ops.end(), ops.begin() + 1, ops.end());
    } else if (IsGeometricPen(*dc)) {
        StrokeOps(*dc, ops, false);
    } else {
        POINT from = dc->state.position;
        for (DWORD i = 0; i < count; ++i) {
            PenLine(*dc, PenOf(*dc), from, points[i]);
            from = points[i];
        }
    }
    // The current position moves to the last point in all three cases, recording included.
    dc->state.position = points[count - 1];
    return TRUE;
}

BOOL WINAPI Polygon(HDC handle, const POINT* points, int count)
{
    std::lock_guard lock(Lock());
    DcObject* dc = DrawingDc(handle);
    if (!dc || !points || count < 2)
        return FALSE;
    std::vector<PathOp> ops = LinesThrough(points, size_t(count), true);
    if (dc->path.open) {
        dc->path.ops.insert(dc->path.ops.end(), ops.begin(), ops.end());
        return TRUE;
    }
    COLORREF fill = 0;
    // The fill comes first so that the outline lies on top of it.
    if (BrushFill(*dc, fill))
        FillOps(*dc, ops, fill);
    const LOGPEN& pen = PenOf(*dc);
    if (!IsGeometricPen(*dc) && pen.lopnWidth.x <= 1) {
        // The index wraps to close the figure: three points give the segments 0-1, 1-2 and 2-0.
        for (int i = 0; i < count; ++i)
            PenLine(*dc, pen, points[i], points[(i + 1) % count]);
        return TRUE;
    }
    StrokeOps(*dc, ops, true);
    return TRUE;
}

BOOL WINAPI PolyBezier(HDC handle, const POINT* points, DWORD count)
{
    std::lock_guard lock(Lock());
    DcObject* dc = DrawingDc(handle);
    // One start point plus three for each curve, so 4, 7, 10 and so on are valid counts.
    if (!dc || !points || count < 4 || (count - 1) % 3 != 0 || count > 0x1000000)
        return FALSE;
    std::vector<PathOp> ops;
    Append(ops, PathOp::Move, points, 1);
    for (DWORD i = 1; i < count; i += 3)
        Append(ops, PathOp::Curve, points + i, 3);
    if (dc->path.open)
        dc->path.ops.insert(dc->path.ops.end(), ops.begin(), ops.end());
    else
        StrokeOps(*dc, ops, false);
    return TRUE;
}

BOOL WINAPI PolyBezierTo(HDC handle, const POINT* points, DWORD count)
{
    std::lock_guard lock(Lock());
    DcObject* dc = DrawingDc(handle);
    // The current position serves as the start point, so the count is a plain multiple of three.
    if (!dc || !points || count < 3 || count % 3 != 0 || count > 0x1000000)
        return FALSE;
    std::vector<PathOp> ops;
    Append(ops, PathOp::Move, &dc->state.position, 1);
    for (DWORD i = 0; i < count; i += 3)
        Append(ops, PathOp::Curve, points + i, 3);
    if (dc->path.open)
        dc->path.ops.insert(dc->path.ops.end(), ops.begin() + 1, ops.end());
    else
        StrokeOps(*dc, ops, false);
    // Moved only after the curves are recorded or drawn, as the first of them starts at the old
    // position.
    dc->state.position = points[count - 1];
    return TRUE;
}

BOOL WINAPI Ellipse(HDC handle, int left, int top, int right, int bottom)
{
    std::lock_guard lock(Lock());
    DcObject* dc = DrawingDc(handle);
    if (!dc)
        return FALSE;
    RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    if (dc->path.open) {
        AppendEllipse(dc->path.ops, r);
        return TRUE;
    }
    // Converting to double before adding keeps edges near the integer limits from overflowing.
    double cx = (double(r.left) + r.right) / 2, cy = (double(r.top) + r.bottom) / 2;
    double rx = (double(r.right) - r.left) / 2, ry = (double(r.bottom) - r.top) / 2;
    COLORREF fill = 0;
    if (BrushFill(*dc, fill))
        FillShape(*dc, [&](cairo_t* cr, double) { EllipsePath(cr, cx, cy, rx, ry); }, fill);
    // Kept inside, the outline is the edge band of the ellipse itself; centred,
    // it runs through the centres of the edge pixels.
    StrokeShape(
        *dc, [&](cairo_t* cr, double offset) { EllipsePath(cr, cx, cy, rx - offset, ry - offset); }, true);
    return TRUE;
}

}  // extern "C"
