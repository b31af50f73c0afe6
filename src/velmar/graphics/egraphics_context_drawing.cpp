// The high-level shape operations of every graphics context: each draws
// through its primitive unless the graphics state only measures, and grows
// the drawn bounds by the shape's box in every case.
#include <algorithm>
#include <cmath>

#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/util/engine_math.h"

namespace {

bool Drawing()
{
    return GlobalGState.measureOnly == 0;
}

// The box of two corners, outset on every side by `outset` when above 0.
void GrowByBox(float xa, float ya, float xb, float yb, float outset)
{
    // Top is the larger y, since y grows upwards here. Corners (10, 5) and (2, 9) with outset 0.5
    // give left 1.5, top 9.5, right 10.5 and bottom 4.5.
    FRECT box(std::min(xa, xb), std::max(ya, yb), std::max(xa, xb), std::min(ya, yb));
    if (outset > 0.0f) {
        box.left -= outset;
        box.right += outset;
        box.top += outset;
        box.bottom -= outset;
    }
    GrowDrawBounds(box.top, box.left, box.bottom, box.right);
}

}  // namespace

void EGraphicsContext::Line(float x1, float y1, float x2, float y2)
{
    if (Drawing())
        DoLine(x1, y1, x2, y2);
    // Half the pen lies on each side of the line, so a pen of 3 widens the box by 1.5 all round.
    GrowByBox(x1, y1, x2, y2, pen.width / 2.0f);
}

void EGraphicsContext::LineVVPU64(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    Line(float(x1) / 64.0f, float(y1) / 64.0f, float(x2) / 64.0f, float(y2) / 64.0f);
}

void EGraphicsContext::VerticalLine(float x, float y1, float y2, int32_t endMode)
{
    if (Drawing())
        DoVerticalLine(x, y1, y2, endMode);
    GrowByBox(x, y1, x, y2, pen.width / 2.0f);
}

void EGraphicsContext::Stem(float x, float y1, float y2, int32_t endMode)
{
    if (Drawing())
        DoStem(x, y1, y2, endMode);
    GrowByBox(x, y1, x, y2, pen.width / 2.0f);
}

void EGraphicsContext::Rectangle(const FRECT& rect, float penWidth, bool fill, int16_t shade)
{
    if (Drawing())
        DoRectangle(rect, penWidth, fill, shade);
    GrowByBox(rect.left, rect.top, rect.right, rect.bottom, penWidth / 2.0f);
}

void EGraphicsContext::Ellipse(float cx, float cy, float width, float height, float penWidth, bool fill,
                               int16_t shade)
{
    if (Drawing())
        DoEllipse(cx, cy, width, height, penWidth, fill, shade);
    GrowByBox(cx - width / 2.0f, cy + height / 2.0f, cx + width / 2.0f, cy - height / 2.0f, penWidth / 2.0f);
}

void EGraphicsContext::Beam(float x1, float y1, float x2, float y2, float thickness, float extension,
                            int32_t startMode, int32_t endMode)
{
    if (Drawing())
        DoBeam(x1, y1, x2, y2, thickness, extension, startMode, endMode);
    // The thickness hangs below the two end points: y values 10 and 14 with thickness 3 give a top
    // of 14 and a bottom of 7.
    GrowDrawBounds(std::max(y1, y2), x1, std::min(y1, y2) - thickness, x2);
}

void EGraphicsContext::PolyCurve(const ePolyCurve& path, bool closed, bool fill, int16_t shade)
{
    if (path.Count() == 0)
        return;
    if (Drawing()) {
        DRECT drawn;
        // A true result means the primitive reported the extent in `drawn`; after a false one, or
        // while measuring, the path's own bounds stand in for it.
        if (DoPolyCurve(path, closed, fill, shade, &drawn)) {
            GrowDrawBounds(float(drawn.top), float(drawn.left), float(drawn.bottom), float(drawn.right));
            return;
        }
    }
    DRECT own;
    path.GetBounds(own);
    // The whole pen width is added here, not half of it, and a negative width counts as 0.
    const double outset = pen.width > 0.0f ? double(pen.width) : 0.0;
    GrowDrawBounds(float(own.top + outset), float(own.left - outset), float(own.bottom - outset),
                   float(own.right + outset));
}

void EGraphicsContext::Polyline(const STVLIST<DPOINT>& points)
{
    // When the primitive reports success, no bounds are grown here; the box below serves measuring
    // and a primitive that declines.
    if (Drawing() && DoPolyline(points))
        return;
    const int32_t n = points.GetCount();
    if (n < 2)
        return;
    // The points gather in a frame of their own, so that the pen's outset is applied once to their
    // finished box.
    DrawBounds frame;
    frame.Begin(kDrawBoundsPolyline);
    const DPOINT* p = points.GetItems();
    for (int32_t i = 0; i < n; ++i)
        GrowDrawBounds(float(p[i].y), float(p[i].x), float(p[i].y), float(p[i].x));
    FRECT box;
    frame.GetFloatRect(box);
    // The fraction is dropped, so a pen of 2.75 adds 2 and one of 0.75 adds nothing.
    const int32_t outset = TruncateToInt32(double(pen.width));
    if (outset > 0 && !box.IsEmpty()) {
        box.left -= float(outset);
        box.right += float(outset);
        box.top += float(outset);
        box.bottom -= float(outset);
        GrowDrawBounds(box.top, box.left, box.bottom, box.right);
    }
    EndDrawBounds(frame, true);
}

void EGraphicsContext::DrawEllipsePolygon(float cx, float cy, float width, float height, int32_t segments,
                                          float penWidth, bool fill, int16_t shade)
{
    EllipsePolygon(cx, cy, width, height, segments, penWidth, fill, shade);
}

// Appends the corners of a polygon inscribed in an ellipse, from its top and anticlockwise,
// without repeating the first point at the end. Sine and cosine are taken once, and the point is
// then rotated by one step per turn. With centre (0, 0), width 4, height 2 and count 4 the points
// are (0, 1), (-2, 0), (0, -1) and (2, 0).
void BuildEllipsePoints(int32_t count, STVLIST<DPOINT>& points, double cx, double cy, double width, double height)
{
    if (count <= 0 || width == 0.0)
        return;
    static const double twoPi = kEnginePi + kEnginePi;
    const double step = twoPi / double(count);
    const double c = std::cos(step);
    const double s = std::sin(step);
    const double ratio = height / width;
    double u = 0.0;
    double v = width / 2.0;
    points.Add(DPOINT{cx + u, cy + v * ratio});
    for (int32_t i = 1; i < count; ++i) {
        // Both new values are worked out from the old pair before either is stored; writing u
        // first would spoil v.
        const double nu = u * c - v * s;
        const double nv = v * c + u * s;
        u = nu;
        v = nv;
        points.Add(DPOINT{cx + u, cy + v * ratio});
    }
}
