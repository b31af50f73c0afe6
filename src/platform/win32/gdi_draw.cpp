// Lines, rectangles and pixels. One-pixel pens are rasterized here pixel by
// pixel, so that lines cover exactly the pixels they cover on the original
// platform (the end point left out); wider pens and fills use whole pixels too.
#include "win32/gdi_batch.h"
#include "win32/gdi_internal.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace stvgdi {

namespace {

// Lets callers pass the corners in any order; afterwards left <= right and top <= bottom.
RECT Normalized(int left, int top, int right, int bottom)
{
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// On and off runs of the cosmetic pen styles, in pixels.
struct DashPattern {
    // Runs alternate, starting with on, so even indexes are drawn and odd ones are gaps. The count
    // must be even for the pattern to repeat properly.
    int runs[6];
    int count;
};

// Null means an unbroken line, which covers solid and inside-frame pens. The other functions take
// that null as it is.
const DashPattern* PatternOf(UINT style)
{
    static const DashPattern dash{{18, 6}, 2};
    static const DashPattern dot{{3, 3}, 2};
    static const DashPattern dashDot{{9, 6, 3, 6}, 4};
    static const DashPattern dashDotDot{{9, 3, 3, 3, 3, 3}, 6};
    switch (style & PS_STYLE_MASK) {
    case PS_DASH:
        return &dash;
    case PS_DOT:
        return &dot;
    case PS_DASHDOT:
        return &dashDot;
    case PS_DASHDOTDOT:
        return &dashDotDot;
    default:
        return nullptr;
    }
}

// Tells whether the pixel at `step` is drawn, by walking the runs from the start of the period.
// For a dash (18 on, 6 off) step 44 is position 20 of 24; past the first run 2 remain, which lies
// in the gap, so the answer is false.
bool PatternOn(const DashPattern* pattern, long long step)
{
    if (!pattern)
        return true;
    int period = 0;
    for (int i = 0; i < pattern->count; ++i)
        period += pattern->runs[i];
    long long position = step % period;
    for (int i = 0; i < pattern->count; ++i) {
        if (position < pattern->runs[i])
            return i % 2 == 0;
        position -= pattern->runs[i];
    }
    return true;
}

// Cuts a very long line down to the part near `bounds` (one pixel around
// it), so that walking it stays cheap; `skipped` tells how many steps of the
// line were cut off its start. False when nothing of it is near.
bool ClipLongLine(const RECT& bounds, POINT& from, POINT& to, long long& skipped)
{
    double x0 = from.x, y0 = from.y;
    double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
    double t0 = 0, t1 = 1;
    // One row for each side, as p and q: the point at fraction t of the line is inside that side
    // while p * t <= q. The sides lie one pixel outside the bounds.
    double edges[4][2] = {{-dx, x0 - (bounds.left - 1.0)},
                          {dx, (bounds.right + 1.0) - x0},
                          {-dy, y0 - (bounds.top - 1.0)},
                          {dy, (bounds.bottom + 1.0) - y0}};
    for (auto& edge : edges) {
        double p = edge[0], q = edge[1];
        // The line runs parallel to this side, so it is inside along its whole length or not at
        // all.
        if (p == 0) {
            if (q < 0)
                return false;
            continue;
        }
        double t = q / p;
        // With p negative the line is entering across this side and t can only raise the start;
        // with p positive it is leaving and t can only lower the end. If the start passes the end,
        // the line misses the box.
        if (p < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1)
        return false;
    double length = std::max(std::abs(dx), std::abs(dy));
    // A walk makes one step per pixel along the longer axis, so the fraction cut off converts to
    // steps. For bounds 0 to 100 and a line from (-1000, 50) to (9000, 50), t0 is 0.0999 and t1 is
    // 0.1101: 999 steps are skipped and x runs from -1 to 101. The dash pattern then continues
    // where it would have been.
    skipped = static_cast<long long>(length * t0 + 0.5);
    POINT start{static_cast<LONG>(std::lround(x0 + dx * t0)), static_cast<LONG>(std::lround(y0 + dy * t0))};
    if (t1 < 1)
        to = {static_cast<LONG>(std::lround(x0 + dx * t1)), static_cast<LONG>(std::lround(y0 + dy * t1))};
    from = start;
    return true;
}

// A line of one device unit on a page of a print job: no pixels to set.
void VectorLine(const DcObject& dc, POINT from, POINT to, const DashPattern* pattern, COLORREF color)
{
    // Opened for batching, so drawing that already waits is not flushed first; StrokeBatched at
    // the end joins it.
    Canvas canvas(dc, true);
    if (!canvas)
        return;
    cairo_t* cr = canvas.get();
    cairo_set_line_width(cr, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    if (pattern) {
        double runs[6];
        for (int i = 0; i < pattern->count; ++i)
            runs[i] = pattern->runs[i];
        cairo_set_dash(cr, runs, pattern->count, 0);
    }
    SetSourceColor(cr, color);
    // Half a unit moves the line to the middle of the unit it stands for, so a width of 1 covers
    // that unit and not half of two neighbours.
    cairo_move_to(cr, from.x + 0.5, from.y + 0.5);
    cairo_line_to(cr, to.x + 0.5, to.y + 0.5);
    StrokeBatched(cr);
}

}  // namespace

// Bresenham from `from` up to, not including, `to` (logical coordinates).
void CosmeticLine(const DcObject& dc, POINT from, POINT to, UINT style, COLORREF color)
{
    if (IsVectorTarget(dc)) {
        VectorLine(dc, from, to, PatternOf(style), color);
        return;
    }
    // Converted only after the vector case, since a Canvas applies the viewport origin itself.
    from = ToDevice(dc, from);
    to = ToDevice(dc, to);
    Pixels pixels(dc);
    if (!pixels)
        return;
    const RECT& bounds = pixels.bounds();
    // None of a line wholly beside the drawable area shows.
    if (std::max(from.x, to.x) < bounds.left || std::min(from.x, to.x) >= bounds.right ||
        std::max(from.y, to.y) < bounds.top || std::min(from.y, to.y) >= bounds.bottom)
        return;
    long long firstStep = 0;
    // Computed in 64 bits, as the difference of two LONG coordinates can exceed the range of a
    // LONG.
    long long span = std::max(std::llabs(static_cast<long long>(to.x) - from.x),
                              std::llabs(static_cast<long long>(to.y) - from.y));
    // Lines up to this length are simply walked, with pixels outside skipped one by one. For
    // bounds of 100 by 100 it is 4 * 200 + 4096 = 4896 steps. Only longer ones are cut, because
    // rounding the cut ends can shift the line slightly.
    long long reach = 4LL * ((bounds.right - bounds.left) + (bounds.bottom - bounds.top)) + 4096;
    if (span > reach && !ClipLongLine(bounds, from, to, firstStep))
        return;
    long long x = from.x, y = from.y;
    long long dx = std::llabs(static_cast<long long>(to.x) - from.x);
    long long dy = -std::llabs(static_cast<long long>(to.y) - from.y);
    int sx = from.x < to.x ? 1 : -1;
    int sy = from.y < to.y ? 1 : -1;
    const DashPattern* pattern = PatternOf(style);
    uint32_t value = PixelOf(color);
    // Both modes undo themselves: drawing the same line twice brings back the old colours. This
    // works only if a line touches each pixel once.
    const bool invert = dc.state.rop2 == R2_NOT;
    const bool notXor = dc.state.rop2 == R2_NOTXORPEN;
    // `dy` is kept negative, so `error` balances the two axes. From (0, 0) to (3, 1) it starts at
    // 3 - 1 = 2, and the loop sets (0, 0), (1, 0) and (2, 1), then stops at (3, 1) without drawing
    // it. Equal end points draw nothing.
    long long error = dx + dy;
    for (long long step = firstStep; x != to.x || y != to.y; ++step) {
        if (pixels.Inside(x, y) && PatternOn(pattern, step)) {
            const int px = static_cast<int>(x), py = static_cast<int>(y);
            // Inverting keeps the alpha byte and flips the colour bits; the
            // not-xor pen keeps it too.
            const uint32_t under = pixels.Get(px, py);
            if (invert)
                pixels.Put(px, py, under ^ 0x00FFFFFFu);
            else if (notXor)
                pixels.Put(px, py, (under & 0xFF000000u) | (~(under ^ value) & 0x00FFFFFFu));
            else
                pixels.Put(px, py, value);
        }
        // Both tests use the value from before either step, so one pass may move along both axes
        // and give a diagonal step.
        long long twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

namespace {

// A pen wider than one pixel: round-capped, centred on the line.
void WideLine(const DcObject& dc, POINT from, POINT to, int width, COLORREF color)
{
    Canvas canvas(dc, true);
    if (!canvas)
        return;
    cairo_t* cr = canvas.get();
    // Without antialiasing pixels are either covered or not, which keeps the edges hard like those
    // of the one-pixel lines.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetSourceColor(cr, color);
    cairo_move_to(cr, from.x + 0.5, from.y + 0.5);
    cairo_line_to(cr, to.x + 0.5, to.y + 0.5);
    StrokeBatched(cr);
}

}  // namespace

// Widths of 0 and 1 both give the one-pixel line. Wider pens are drawn unbroken, since WideLine is
// not given the style.
void PenLine(const DcObject& dc, const LOGPEN& pen, POINT from, POINT to)
{
    UINT style = pen.lopnStyle & PS_STYLE_MASK;
    if (style == PS_NULL)
        return;
    if (pen.lopnWidth.x <= 1)
        CosmeticLine(dc, from, to, style, pen.lopnColor);
    else
        WideLine(dc, from, to, pen.lopnWidth.x, pen.lopnColor);
}

// Falls back to the stock black pen when the selected one is no longer found. The reference points
// into the pen object, so it is for use under the lock only.
const LOGPEN& PenOf(const DcObject& dc)
{
    PenObject* pen = FindAs<PenObject>(dc.state.pen, Kind::Pen);
    if (!pen)
        pen = FindAs<PenObject>(StockObject(BLACK_PEN), Kind::Pen);
    return pen->pen;
}

// False for an unknown handle or a brush that is not solid, and `color` is then left as it was.
// Callers take false to mean that nothing is to be filled.
bool BrushColor(HBRUSH handle, COLORREF& color)
{
    BrushObject* brush = FindAs<BrushObject>(handle, Kind::Brush);
    if (!brush || brush->brush.lbStyle != BS_SOLID)
        return false;
    color = brush->brush.lbColor;
    return true;
}

namespace {

// The band between `outer` and `outer` shrunk by `width` on every side.
void FillBand(const DcObject& dc, const RECT& outer, int width, COLORREF color)
{
    // When the two sides meet or overlap no hole is left, so the whole rectangle is filled. A
    // width of 3 on a rectangle 6 wide is the first such case.
    if (outer.right - outer.left <= 2 * width || outer.bottom - outer.top <= 2 * width) {
        FillDeviceRect(dc, outer, color);
        return;
    }
    // Top and bottom take the full width, the sides only the rows between, so no pixel is filled
    // twice. For a 10 by 10 rectangle and width 2 the sides cover rows 2 to 7.
    FillDeviceRect(dc, {outer.left, outer.top, outer.right, outer.top + width}, color);
    FillDeviceRect(dc, {outer.left, outer.bottom - width, outer.right, outer.bottom}, color);
    FillDeviceRect(dc, {outer.left, outer.top + width, outer.left + width, outer.bottom - width}, color);
    FillDeviceRect(dc, {outer.right - width, outer.top + width, outer.right, outer.bottom - width}, color);
}

}  // namespace

Pixels::Pixels(const DcObject& dc) : surface_(SurfaceOf(dc))
{
    // Waiting drawing has to land first, or reads would miss it and writes would end up underneath
    // it.
    FlushBatch(surface_);
    // A page of a print job has no pixels; the callers draw it with Cairo.
    if (!surface_ || cairo_surface_get_type(surface_) != CAIRO_SURFACE_TYPE_IMAGE) {
        surface_ = nullptr;
        return;
    }
    // Cairo requires a flush before its pixel memory is accessed directly; the destructor does the
    // other half by reporting changes.
    cairo_surface_flush(surface_);
    data_ = cairo_image_surface_get_data(surface_);
    stride_ = cairo_image_surface_get_stride(surface_);
    width_ = cairo_image_surface_get_width(surface_);
    height_ = cairo_image_surface_get_height(surface_);
    bounds_ = DrawableBounds(dc);
    // The bounds already include the clip's box, so the list matters only when there are several
    // rectangles. The pointer leads into the context, whose clip must not change while this object
    // is in use.
    if (dc.state.clipped && dc.state.clipRects.size() > 1)
        region_ = &dc.state.clipRects;
}

// Lists the drawable rectangles in device pixels, each cut to the bounds, so a caller can fill
// them without testing every pixel. The list is empty when nothing can be drawn.
std::vector<RECT> Pixels::Areas() const
{
    std::vector<RECT> areas;
    if (!region_) {
        if (bounds_.right > bounds_.left && bounds_.bottom > bounds_.top)
            areas.push_back(bounds_);
        return areas;
    }
    for (const RECT& r : *region_) {
        RECT a{std::max(r.left, bounds_.left), std::max(r.top, bounds_.top), std::min(r.right, bounds_.right),
               std::min(r.bottom, bounds_.bottom)};
        if (a.right > a.left && a.bottom > a.top)
            areas.push_back(a);
    }
    return areas;
}

// Also false when there is no surface at all, so false does not promise pixels; callers still test
// their Pixels object.
bool IsVectorTarget(const DcObject& dc)
{
    cairo_surface_t* surface = SurfaceOf(dc);
    return surface && cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE;
}

Pixels::~Pixels()
{
    // Cairo has to hear about pixels changed behind its back, since it may hold cached contents. A
    // pass that only read reports nothing.
    if (surface_ && written_)
        cairo_surface_mark_dirty(surface_);
}

// Takes logical coordinates, for `limit` as well, and converts them itself, so callers must not
// convert first. Right and bottom are exclusive, and an empty or inverted rectangle draws nothing.
void FillDeviceRect(const DcObject& dc, RECT rect, COLORREF color, const RECT* limit)
{
    rect = ToDevice(dc, rect);
    if (limit) {
        RECT l = ToDevice(dc, *limit);
        rect = {std::max(rect.left, l.left), std::max(rect.top, l.top), std::min(rect.right, l.right),
                std::min(rect.bottom, l.bottom)};
    }
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    if (IsVectorTarget(dc)) {
        // The fill may wait with the drawing around it (gdi_batch.h).
        Canvas canvas(dc, true);
        if (!canvas)
            return;
        cairo_t* cr = canvas.get();
        // The rectangle is already in device units, while the canvas adds the viewport origin
        // again. With an origin of (10, 0), logical 0 to 5 has become 10 to 15 and would be drawn
        // at 20 to 25; this takes the second shift back.
        cairo_translate(cr, -dc.state.viewportOrg.x, -dc.state.viewportOrg.y);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        SetSourceColor(cr, color);
        cairo_rectangle(cr, rect.left, rect.top, double(rect.right) - rect.left, double(rect.bottom) - rect.top);
        FillBatched(cr);
        return;
    }
    Pixels pixels(dc);
    if (!pixels)
        return;
    uint32_t value = PixelOf(color);
    for (const RECT& area : pixels.Areas()) {
        // Where the area and the rectangle do not meet, left is not below right and the loops do
        // not run.
        long left = std::max(area.left, rect.left), right = std::min(area.right, rect.right);
        long top = std::max(area.top, rect.top), bottom = std::min(area.bottom, rect.bottom);
        for (long y = top; y < bottom; ++y)
            for (long x = left; x < right; ++x)
                pixels.Put(int(x), int(y), value);
    }
}

}  // namespace stvgdi

using namespace stvgdi;

extern "C" {

BOOL WINAPI MoveToEx(HDC handle, int x, int y, LPPOINT previous)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->state.position;
    // The position moves even while a path is being recorded, so GetCurrentPositionEx and later
    // lines agree with the path.
    dc->state.position = {x, y};
    if (dc->path.open)
        dc->path.ops.push_back({PathOp::Move, {{x, y}}});
    return TRUE;
}

BOOL WINAPI LineTo(HDC handle, int x, int y)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc)
        return FALSE;
    POINT to{x, y};
    // An open path only collects the line; nothing is drawn until the path is used.
    if (dc->path.open)
        dc->path.ops.push_back({PathOp::Line, {to}});
    else
        PenLine(*dc, PenOf(*dc), dc->state.position, to);
    // The end becomes the next start. PenLine's one-pixel lines leave their last pixel out, and
    // the following LineTo sets it, so joined lines draw the joint once.
    dc->state.position = to;
    return TRUE;
}

BOOL WINAPI GetCurrentPositionEx(HDC handle, LPPOINT position)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc || !position)
        return FALSE;
    *position = dc->state.position;
    return TRUE;
}

BOOL WINAPI Rectangle(HDC handle, int left, int top, int right, int bottom)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc)
        return FALSE;
    // Right and bottom are exclusive from here on: the last column of the figure is right - 1 and
    // the last row is bottom - 1.
    RECT rect = Normalized(left, top, right, bottom);
    if (dc->path.open) {
        AddPathRectangle(*dc, rect);
        return TRUE;
    }
    const LOGPEN& pen = PenOf(*dc);
    UINT style = pen.lopnStyle & PS_STYLE_MASK;
    if (IsGeometricPen(*dc) && PatternOf(style)) {
        // Dashed or dotted geometric outlines follow the figure with Cairo.
        std::vector<PathOp> ops;
        AppendRectangle(ops, rect);
        COLORREF fill = 0;
        // The fill goes first so that the outline lies on top of it. A brush without a solid
        // colour leaves the inside as it was.
        if (BrushColor(dc->state.brush, fill))
            FillOps(*dc, ops, fill);
        StrokeOps(*dc, ops, true);
        return TRUE;
    }
    COLORREF fill = 0;
    bool filled = BrushColor(dc->state.brush, fill);
    if (style == PS_NULL) {
        // Without an outline the filled area is one pixel smaller each way.
        if (filled)
            FillDeviceRect(*dc, {rect.left, rect.top, rect.right - 1, rect.bottom - 1}, fill);
        return TRUE;
    }
    // The outermost pixels belong to the outline, so the fill stays one pixel inside. A wide pen
    // paints its band over the rest afterwards.
    if (filled)
        FillDeviceRect(*dc, {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, fill);
    int width = std::max<int>(1, pen.lopnWidth.x);
    if (width == 1) {
        // For (0, 0, 4, 3) the corners are (0, 0), (3, 0), (3, 2) and (0, 2). Each side leaves out
        // its end point, which the next side sets as its start, so when the figure is at least two
        // pixels each way the corners are drawn once. The inverting modes depend on that. Dashes
        // start anew on each side.
        POINT corners[] = {{rect.left, rect.top},
                           {rect.right - 1, rect.top},
                           {rect.right - 1, rect.bottom - 1},
                           {rect.left, rect.bottom - 1},
                           {rect.left, rect.top}};
        for (int i = 0; i < 4; ++i)
            CosmeticLine(*dc, corners[i], corners[i + 1], style, pen.lopnColor);
        return TRUE;
    }
    // A wide pen is centred on the outline, or kept inside it for PS_INSIDEFRAME.
    RECT outer = rect;
    if (style != PS_INSIDEFRAME) {
        // An even width puts the extra pixel on the outer left and top. With width 4, before is 2
        // and after is 1: a rectangle from 10 to 20 gets an outer edge from 8 to 21, so the left
        // band covers 8 to 11 around column 10 and the right band 17 to 20 around column 19.
        int before = width / 2;
        int after = width - 1 - before;
        outer = {rect.left - before, rect.top - before, rect.right + after, rect.bottom + after};
    }
    FillBand(*dc, outer, width, pen.lopnColor);
    return TRUE;
}

// Uses the brush passed in, not the selected one, and draws no outline. A valid brush that is not
// solid paints nothing but still counts as success.
int WINAPI FillRect(HDC handle, const RECT* rect, HBRUSH brush)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc || !rect || !FindAs<BrushObject>(brush, Kind::Brush))
        return 0;
    COLORREF color = 0;
    if (BrushColor(brush, color))
        FillDeviceRect(*dc, *rect, color);
    return 1;
}

int WINAPI FrameRect(HDC handle, const RECT* rect, HBRUSH brush)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc || !rect || !FindAs<BrushObject>(brush, Kind::Brush))
        return 0;
    COLORREF color = 0;
    // The frame is one pixel wide and lies inside the rectangle, so one only two pixels wide is
    // filled completely. An empty rectangle draws nothing and still answers 1.
    if (BrushColor(brush, color) && rect->right > rect->left && rect->bottom > rect->top)
        FillBand(*dc, *rect, 1, color);
    return 1;
}

COLORREF WINAPI SetPixel(HDC handle, int x, int y, COLORREF color)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc)
        return CLR_INVALID;
    if (IsVectorTarget(*dc)) {
        // A page has no pixel to set, so a square of one unit is filled instead. The clip is left
        // to Cairo, and the colour is returned even if the square falls outside it.
        FillDeviceRect(*dc, {x, y, x + 1, y + 1}, color);
        return color & 0xFFFFFF;
    }
    POINT at = ToDevice(*dc, POINT{x, y});
    Pixels pixels(*dc);
    // A point outside the clip or the surface is not drawn, and the caller learns it from
    // CLR_INVALID.
    if (!pixels || !pixels.Inside(at.x, at.y))
        return CLR_INVALID;
    pixels.Put(at.x, at.y, PixelOf(color));
    return color & 0xFFFFFF;
}

COLORREF WINAPI GetPixel(HDC handle, int x, int y)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc)
        return CLR_INVALID;
    POINT at = ToDevice(*dc, POINT{x, y});
    Pixels pixels(*dc);
    // The clip limits reading too, and a page of a print job always ends here, because Pixels
    // stays empty for it.
    if (!pixels || !pixels.Inside(at.x, at.y))
        return CLR_INVALID;
    return ColorOf(pixels.Get(at.x, at.y));
}

}  // extern "C"
