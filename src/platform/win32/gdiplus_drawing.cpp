// Shapes and paths of the vector graphics library: every figure is a Cairo
// path in world coordinates, filled with a brush or stroked with a pen.
#include "win32/gdi_batch.h"
#include "win32/gdiplus_internal.h"

#include <cairo.h>

#include <cmath>

namespace stvgdip {

namespace {

// Figures reach Cairo by two routes that end in the same pair of functions. Path objects collect
// moves, lines, curves and closes as a list, which is replayed into a Cairo context when the path
// is drawn, filled or measured; the direct shape calls build their figure on the spot. Either way
// the figure is passed as a callback to FillWith or StrokeWith, which check the handles, set up
// the canvas and paint. Those two take no lock themselves, so the exported calls hold the graphics
// lock around them, and the integer variants only convert and forward.
PathObject* GetPath(const void* handle)
{
    return Get<PathObject>(handle, GpKind::Path);
}

bool Finite(std::initializer_list<REAL> values)
{
    for (REAL v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// The first point is read unconditionally, so callers must have checked that there is at least
// one.
void Lines(cairo_t* cr, const PointF* points, INT count, bool closed = false)
{
    cairo_move_to(cr, points[0].X, points[0].Y);
    for (INT i = 1; i < count; ++i)
        cairo_line_to(cr, points[i].X, points[i].Y);
    if (closed)
        cairo_close_path(cr);
}

// Continues the open figure from its last point, or starts a new figure.
void ConnectTo(PathObject& path, PointF p)
{
    // With the figure open at (10, 0), connecting to (10, 0) adds nothing, while (10, 5) adds a
    // joining line. The comparison is exact, so even a tiny difference yields a short segment.
    if (!path.figureOpen)
        path.ops.push_back({PathOpF::Move, {p}});
    else if (path.last.X != p.X || path.last.Y != p.Y)
        path.ops.push_back({PathOpF::Line, {p}});
    path.figureOpen = true;
    path.last = p;
}

// Unlike ConnectTo this adds the segment even when it has no length, and it leaves figureOpen
// alone; a figure must already have been started.
void LineTo(PathObject& path, PointF p)
{
    path.ops.push_back({PathOpF::Line, {p}});
    path.last = p;
}

// An empty path gets no Close, and closing twice in a row records only one. The next point then
// begins with a Move, because the figure is no longer open.
void CloseFigure(PathObject& path)
{
    if (!path.ops.empty() && path.ops.back().type != PathOpF::Close)
        path.ops.push_back({PathOpF::Close, {}});
    path.figureOpen = false;
}

// Clearing figureOpen first forces a Move, so the shape is not joined to a figure that was still
// being built. That earlier figure stays unclosed.
void AddClosed(PathObject& path, const PointF* points, INT count)
{
    path.figureOpen = false;
    ConnectTo(path, points[0]);
    for (INT i = 1; i < count; ++i)
        LineTo(path, points[i]);
    CloseFigure(path);
}

}  // namespace

// Replaces whatever path the context held. The operations carry one point for Move and Line, three
// for Curve (two controls and the end) and none for Close.
void AppendPath(cairo_t* cr, const std::vector<PathOpF>& ops)
{
    cairo_new_path(cr);
    for (const PathOpF& op : ops) {
        const PointF* p = op.points;
        switch (op.type) {
        case PathOpF::Move:
            cairo_move_to(cr, p[0].X, p[0].Y);
            break;
        case PathOpF::Line:
            cairo_line_to(cr, p[0].X, p[0].Y);
            break;
        case PathOpF::Curve:
            cairo_curve_to(cr, p[0].X, p[0].Y, p[1].X, p[1].Y, p[2].X, p[2].Y);
            break;
        case PathOpF::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

void EllipseFigure(cairo_t* cr, double x, double y, double width, double height)
{
    // Scaling by zero would put the Cairo context into an error state, so an ellipse without area
    // adds nothing.
    if (width <= 0 || height <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, x + width / 2, y + height / 2);
    cairo_scale(cr, width / 2, height / 2);
    // Without a new sub-path Cairo would draw a line from the current point to the start of the
    // arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // The path keeps its shape when the matrix is restored, and a later stroke then uses the
    // unscaled pen. Stroking under the scale would make the line thicker along the longer axis.
    cairo_restore(cr);
}

Status FillWith(GpGraphics* graphics, GpBrush* brush, FillMode mode, const Figure& figure)
{
    GraphicsObject* g = Get<GraphicsObject>(graphics, GpKind::Graphics);
    BrushObject* fill = GetBrush(brush);
    if (!fill || (mode != FillModeAlternate && mode != FillModeWinding))
        return InvalidParameter;
    if (Status status = Usable(g))
        return status;
    WorldCanvas canvas(*g);
    if (!canvas)
        return GenericError;
    cairo_t* cr = canvas.get();
    cairo_set_fill_rule(cr, mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    SetSource(cr, *fill, 0.5 / UnitScale(*g));
    figure(cr);
    cairo_fill(cr);
    return Ok;
}

// The figure callback may run twice, so it must give the same path each time and have no other
// effect. The closed flag only decides whether an inset pen is honoured; it does not close the
// figure.
Status StrokeWith(GpGraphics* graphics, GpPen* pen, bool closed, const Figure& figure)
{
    GraphicsObject* g = Get<GraphicsObject>(graphics, GpKind::Graphics);
    PenObject* stroke = Get<PenObject>(pen, GpKind::Pen);
    if (!stroke)
        return InvalidParameter;
    if (Status status = Usable(g))
        return status;
    WorldCanvas canvas(*g, false, true);
    if (!canvas)
        return GenericError;
    cairo_t* cr = canvas.get();
    SetPen(cr, *stroke);
    if (closed && stroke->alignment == PenAlignmentInset) {
        // The inner half of a stroke twice as wide: the outline stays inside.
        figure(cr);
        // Clipping uses up the current path, which is why the figure is built again below. A pen 4
        // wide is stroked at 8: the outer 4 are clipped away and the inner 4 remain. The width is
        // read back from the context, so SetPen has to come first.
        cairo_clip(cr);
        cairo_set_line_width(cr, 2 * cairo_get_line_width(cr));
    }
    figure(cr);
    stvgdi::StrokeBatched(cr);
    return Ok;
}

}  // namespace stvgdip

using namespace stvgdip;

extern "C" {

// ---- Paths ----

GpStatus WINAPI GdipCreatePath(GpFillMode mode, GpPath** path)
{
    if (!path || (mode != FillModeAlternate && mode != FillModeWinding))
        return InvalidParameter;
    std::lock_guard lock(stvgdi::Lock());
    auto object = std::make_unique<PathObject>();
    object->fillMode = mode;
    *path = static_cast<GpPath*>(AddObject(std::move(object)));
    return Ok;
}

GpStatus WINAPI GdipDeletePath(GpPath* path)
{
    std::lock_guard lock(stvgdi::Lock());
    // The kind is checked before removal, so a handle to a pen or brush passed by mistake is not
    // deleted.
    if (!GetPath(path))
        return InvalidParameter;
    RemoveObject(path);
    return Ok;
}

GpStatus WINAPI GdipResetPath(GpPath* path)
{
    return WithObject<PathObject>(path, GpKind::Path, true, [](PathObject& p) {
        // The last point can stay as it is: ConnectTo does not look at it while no figure is open.
        p.ops.clear();
        p.figureOpen = false;
        p.fillMode = FillModeAlternate;
    });
}

GpStatus WINAPI GdipSetPathFillMode(GpPath* path, GpFillMode mode)
{
    return WithObject<PathObject>(path, GpKind::Path, mode == FillModeAlternate || mode == FillModeWinding,
                      [&](PathObject& p) { p.fillMode = mode; });
}

GpStatus WINAPI GdipGetPathFillMode(GpPath* path, GpFillMode* mode)
{
    return WithObject<PathObject>(path, GpKind::Path, mode != nullptr, [&](PathObject& p) { *mode = p.fillMode; });
}

GpStatus WINAPI GdipGetPointCount(GpPath* path, INT* count)
{
    return WithObject<PathObject>(path, GpKind::Path, count != nullptr, [&](PathObject& p) {
        *count = 0;
        // A Close carries no point of its own. A rectangle counts 4 (one move, three lines), an
        // ellipse 13 (one move and four curves of three points).
        for (const PathOpF& op : p.ops)
            *count += op.type == PathOpF::Curve ? 3 : op.type == PathOpF::Close ? 0 : 1;
    });
}

GpStatus WINAPI GdipAddPathLine(GpPath* path, Gdiplus::REAL x1, Gdiplus::REAL y1, Gdiplus::REAL x2,
                                Gdiplus::REAL y2)
{
    // Successive lines form one figure: (0, 0) to (10, 0) followed by (10, 0) to (10, 5) records a
    // Move and two Lines, with no extra joint.
    return WithObject<PathObject>(path, GpKind::Path, Finite({x1, y1, x2, y2}), [&](PathObject& p) {
        ConnectTo(p, {x1, y1});
        LineTo(p, {x2, y2});
    });
}

GpStatus WINAPI GdipAddPathLine2(GpPath* path, const GpPointF* points, INT count)
{
    return WithObject<PathObject>(path, GpKind::Path, points && count >= 1, [&](PathObject& p) {
        ConnectTo(p, points[0]);
        for (INT i = 1; i < count; ++i)
            LineTo(p, points[i]);
    });
}

GpStatus WINAPI GdipAddPathBeziers(GpPath* path, const GpPointF* points, INT count)
{
    // The count must be 3n + 1, a start point and three more for each curve. Seven points give two
    // curves, at i = 1 and i = 4, and the last read is points[6]; the test is what keeps i + 2
    // within the array.
    return WithObject<PathObject>(path, GpKind::Path, points && count >= 4 && (count - 1) % 3 == 0, [&](PathObject& p) {
        ConnectTo(p, points[0]);
        for (INT i = 1; i < count; i += 3) {
            p.ops.push_back({PathOpF::Curve, {points[i], points[i + 1], points[i + 2]}});
            p.last = points[i + 2];
        }
    });
}

GpStatus WINAPI GdipAddPathBezier(GpPath* path, Gdiplus::REAL x1, Gdiplus::REAL y1, Gdiplus::REAL x2,
                                  Gdiplus::REAL y2, Gdiplus::REAL x3, Gdiplus::REAL y3, Gdiplus::REAL x4,
                                  Gdiplus::REAL y4)
{
    const GpPointF points[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
    return GdipAddPathBeziers(path, points, 4);
}

GpStatus WINAPI GdipAddPathPolygon(GpPath* path, const GpPointF* points, INT count)
{
    return WithObject<PathObject>(path, GpKind::Path, points && count >= 1, [&](PathObject& p) { AddClosed(p, points, count); });
}

GpStatus WINAPI GdipAddPathRectangle(GpPath* path, Gdiplus::REAL x, Gdiplus::REAL y, Gdiplus::REAL width,
                                     Gdiplus::REAL height)
{
    const GpPointF corners[4] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
    return WithObject<PathObject>(path, GpKind::Path, Finite({x, y, width, height}), [&](PathObject& p) {
        // A rectangle with no area or a negative side adds nothing, and the open figure, if there
        // is one, carries on undisturbed.
        if (width > 0 && height > 0)
            AddClosed(p, corners, 4);
    });
}

GpStatus WINAPI GdipAddPathEllipse(GpPath* path, Gdiplus::REAL x, Gdiplus::REAL y, Gdiplus::REAL width,
                                   Gdiplus::REAL height)
{
    return WithObject<PathObject>(path, GpKind::Path, Finite({x, y, width, height}), [&](PathObject& p) {
        // Four quarter arcs as Bezier curves.
        const REAL k = 0.5522847498f;
        REAL cx = x + width / 2, cy = y + height / 2, rx = width / 2, ry = height / 2;
        p.figureOpen = false;
        ConnectTo(p, {cx + rx, cy});
        // Each row holds two control points and an end point as offsets from the centre, and
        // begins where the previous row ended: from the right through positive y, the left and
        // negative y back to the right. With rx = 10 the control offset is about 5.52. The last
        // point is not updated, which does no harm because the figure is closed straight after.
        const REAL q[4][6] = {{rx, ry * k, rx * k, ry, 0, ry},
                              {-rx * k, ry, -rx, ry * k, -rx, 0},
                              {-rx, -ry * k, -rx * k, -ry, 0, -ry},
                              {rx * k, -ry, rx, -ry * k, rx, 0}};
        for (const auto& c : q)
            p.ops.push_back({PathOpF::Curve,
                             {{cx + c[0], cy + c[1]}, {cx + c[2], cy + c[3]}, {cx + c[4], cy + c[5]}}});
        CloseFigure(p);
    });
}

GpStatus WINAPI GdipStartPathFigure(GpPath* path)
{
    // The current figure is left without a closing line; only the next point is affected, which
    // will start with a Move.
    return WithObject<PathObject>(path, GpKind::Path, true, [](PathObject& p) { p.figureOpen = false; });
}

GpStatus WINAPI GdipClosePathFigure(GpPath* path)
{
    return WithObject<PathObject>(path, GpKind::Path, true, [](PathObject& p) { CloseFigure(p); });
}

GpStatus WINAPI GdipGetPathWorldBounds(GpPath* path, GpRectF* bounds, const GpMatrix* matrix, const GpPen* pen)
{
    std::lock_guard lock(stvgdi::Lock());
    PathObject* p = GetPath(path);
    PenObject* stroke = pen ? Get<PenObject>(pen, GpKind::Pen) : nullptr;
    if (!p || !bounds || (pen && !stroke))
        return InvalidParameter;
    // A transformed box is refused before the result is touched, so the caller's rectangle keeps
    // its old contents in that case.
    if (matrix)
        return NotImplemented;
    *bounds = {0, 0, 0, 0};
    if (p->ops.empty())
        return Ok;
    // Measuring needs a context but no pixels. Cairo's extents ignore the surface size, so one
    // pixel is enough for a path of any size.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    AppendPath(cr, p->ops);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (stroke) {
        SetPen(cr, *stroke);
        cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
    } else {
        // Without a pen only the geometry counts: a level line from (0, 0) to (10, 0) gives width
        // 10 and height 0. With a pen the box also covers the thickness of the stroke.
        cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    *bounds = {REAL(x1), REAL(y1), REAL(x2 - x1), REAL(y2 - y1)};
    return Ok;
}

GpStatus WINAPI GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path)
{
    std::lock_guard lock(stvgdi::Lock());
    PathObject* p = GetPath(path);
    if (!p)
        return InvalidParameter;
    // Only the last operation decides. A closed rectangle followed by a loose line counts as open,
    // and an inset pen is then stroked centred like any other.
    bool closed = !p->ops.empty() && p->ops.back().type == PathOpF::Close;
    return StrokeWith(graphics, pen, closed, [&](cairo_t* cr) { AppendPath(cr, p->ops); });
}

GpStatus WINAPI GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path)
{
    std::lock_guard lock(stvgdi::Lock());
    PathObject* p = GetPath(path);
    if (!p)
        return InvalidParameter;
    // The callback refers to the path object itself and not to a copy, so the lock must be held
    // until FillWith returns.
    return FillWith(graphics, brush, p->fillMode, [&](cairo_t* cr) { AppendPath(cr, p->ops); });
}

// ---- Shapes ----

GpStatus WINAPI GdipDrawLine(GpGraphics* graphics, GpPen* pen, Gdiplus::REAL x1, Gdiplus::REAL y1,
                             Gdiplus::REAL x2, Gdiplus::REAL y2)
{
    std::lock_guard lock(stvgdi::Lock());
    return StrokeWith(graphics, pen, false, [&](cairo_t* cr) {
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
    });
}

GpStatus WINAPI GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2)
{
    // No lock is taken here, since the call it forwards to does that. REAL is single precision, so
    // whole numbers are exact up to 16,777,216.
    return GdipDrawLine(graphics, pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
}

GpStatus WINAPI GdipDrawLines(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count)
{
    if (!points || count < 2)
        return InvalidParameter;
    std::lock_guard lock(stvgdi::Lock());
    return StrokeWith(graphics, pen, false, [&](cairo_t* cr) { Lines(cr, points, count); });
}

GpStatus WINAPI GdipDrawBezier(GpGraphics* graphics, GpPen* pen, Gdiplus::REAL x1, Gdiplus::REAL y1,
                               Gdiplus::REAL x2, Gdiplus::REAL y2, Gdiplus::REAL x3, Gdiplus::REAL y3,
                               Gdiplus::REAL x4, Gdiplus::REAL y4)
{
    std::lock_guard lock(stvgdi::Lock());
    return StrokeWith(graphics, pen, false, [&](cairo_t* cr) {
        cairo_move_to(cr, x1, y1);
        cairo_curve_to(cr, x2, y2, x3, y3, x4, y4);
    });
}

GpStatus WINAPI GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, Gdiplus::REAL x, Gdiplus::REAL y,
                                  Gdiplus::REAL width, Gdiplus::REAL height)
{
    std::lock_guard lock(stvgdi::Lock());
    return StrokeWith(graphics, pen, true, [&](cairo_t* cr) { cairo_rectangle(cr, x, y, width, height); });
}

GpStatus WINAPI GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height)
{
    return GdipDrawRectangle(graphics, pen, REAL(x), REAL(y), REAL(width), REAL(height));
}

GpStatus WINAPI GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, Gdiplus::REAL x, Gdiplus::REAL y,
                                  Gdiplus::REAL width, Gdiplus::REAL height)
{
    std::lock_guard lock(stvgdi::Lock());
    return FillWith(graphics, brush, FillModeAlternate,
                    [&](cairo_t* cr) { cairo_rectangle(cr, x, y, width, height); });
}

GpStatus WINAPI GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height)
{
    return GdipFillRectangle(graphics, brush, REAL(x), REAL(y), REAL(width), REAL(height));
}

GpStatus WINAPI GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, Gdiplus::REAL x, Gdiplus::REAL y,
                                Gdiplus::REAL width, Gdiplus::REAL height)
{
    std::lock_guard lock(stvgdi::Lock());
    // The figure counts as closed, so an inset pen stays within the ellipse. With a width or
    // height of zero or less there is no path, and nothing is drawn.
    return StrokeWith(graphics, pen, true, [&](cairo_t* cr) { EllipseFigure(cr, x, y, width, height); });
}

GpStatus WINAPI GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, Gdiplus::REAL x, Gdiplus::REAL y,
                                Gdiplus::REAL width, Gdiplus::REAL height)
{
    std::lock_guard lock(stvgdi::Lock());
    return FillWith(graphics, brush, FillModeAlternate,
                    [&](cairo_t* cr) { EllipseFigure(cr, x, y, width, height); });
}

GpStatus WINAPI GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count)
{
    if (!points || count < 2)
        return InvalidParameter;
    std::lock_guard lock(stvgdi::Lock());
    // The two flags do different work: the first lets an inset pen apply, the second closes the
    // outline so that the last corner is joined and not capped.
    return StrokeWith(graphics, pen, true, [&](cairo_t* cr) { Lines(cr, points, count, true); });
}

GpStatus WINAPI GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, INT count,
                                GpFillMode mode)
{
    if (!points || count < 1)
        return InvalidParameter;
    std::lock_guard lock(stvgdi::Lock());
    // The fill mode is passed on unchecked because FillWith rejects unknown values. It matters
    // where the outline crosses itself: the middle of a five-pointed star is empty in alternate
    // mode and filled in winding mode.
    return FillWith(graphics, brush, mode, [&](cairo_t* cr) { Lines(cr, points, count, true); });
}

GpStatus WINAPI GdipFillPolygonI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, INT count,
                                 GpFillMode mode)
{
    // The upper limit of 16,777,216 points keeps the converted copy to 128 MiB at eight bytes a
    // point. The copy is made before the lock is taken, so a long list does not hold up other
    // drawing.
    if (!points || count < 1 || count > 0x1000000)
        return InvalidParameter;
    std::vector<GpPointF> converted(static_cast<size_t>(count));
    for (INT i = 0; i < count; ++i)
        converted[size_t(i)] = {REAL(points[i].X), REAL(points[i].Y)};
    return GdipFillPolygon(graphics, brush, converted.data(), count, mode);
}

}  // extern "C"
