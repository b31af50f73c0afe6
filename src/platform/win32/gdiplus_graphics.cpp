// Graphics objects of the vector graphics library: made on a device context
// (or on a bitmap through a memory device context of their own), with a page
// unit, a smoothing mode and a clip of their own, and the device context lent
// out to GDI text in between.
#include "win32/gdiplus_internal.h"

#include <cairo.h>

#include <cmath>

namespace stvgdip {

namespace {

// Registers the new object and hands out its handle. The caller passes dc and ownedDc separately:
// a null ownedDc marks a borrowed device context that the destructor leaves alone, while a memory
// device context made for a bitmap is passed as both, with the bitmap it displaced in oldBitmap so
// that it can be put back.
GpStatus MakeGraphics(HDC dc, HDC ownedDc, HGDIOBJ oldBitmap, GpGraphics** graphics)
{
    auto object = std::make_unique<GraphicsObject>();
    object->dc = dc;
    object->ownedDc = ownedDc;
    object->oldBitmap = oldBitmap;
    *graphics = static_cast<GpGraphics*>(AddObject(std::move(object)));
    return Ok;
}

// The clip of the graphics object as a GDI region selected into its device
// context, on top of the clip the device context has.
void NarrowDcClip(const GraphicsObject& graphics)
{
    // No limit of its own means nothing to intersect, so the device context's clip already holds.
    if (graphics.clip.IsInfinite())
        return;
    HRGN region = stvgdi::NewRegion(graphics.clip.rects);
    if (!region)
        return;
    stvgdi::DcObject* dc = stvgdi::FindDc(graphics.dc);
    // The clip rectangles are kept without the viewport origin, but a clip region is selected in
    // device coordinates, so it is shifted first. With the origin at (10, 5), a clip starting at
    // (0, 0) is selected at (10, 5).
    if (dc)
        OffsetRgn(region, dc->state.viewportOrg.x, dc->state.viewportOrg.y);
    ExtSelectClipRgn(graphics.dc, region, RGN_AND);
    // ExtSelectClipRgn works on a copy of the region, so this one is still ours to delete.
    DeleteObject(region);
}

GraphicsObject* GetGraphics(GpGraphics* handle)
{
    return Get<GraphicsObject>(handle, GpKind::Graphics);
}

// The device context's own clip as it was before the lend.
void GiveBackDcClip(GraphicsObject& graphics)
{
    // The device context may have been deleted while it was lent; then there is no clip left to
    // restore.
    stvgdi::DcObject* dc = stvgdi::FindDc(graphics.dc);
    if (!dc)
        return;
    // The flag tells "no clip at all" from "a clip with no rectangles", which an empty list alone
    // could not. The saved rectangles are moved out, so each lend can be given back once only.
    if (graphics.lentClipped) {
        stvgdi::SetClipRects(dc->state, std::move(graphics.lentClipRects));
    } else {
        dc->state.clipped = false;
        dc->state.clipRects.clear();
    }
    graphics.lentClipRects.clear();
}

}  // namespace

// Undoes what the object did to its device context. A lend still open is ended first, because a
// borrowed device context lives on and would otherwise keep the narrowed clip.
GraphicsObject::~GraphicsObject()
{
    if (lent)
        GiveBackDcClip(*this);
    if (ownedDc) {
        // The bitmap has to be selected out before the device context goes, since a bitmap can be
        // selected into one device context at a time and must be free for the next graphics
        // object.
        SelectObject(ownedDc, oldBitmap);
        DeleteDC(ownedDc);
    }
}

// Device pixels per page unit, times the page scale. On a 600 dpi device context an inch is 600
// pixels, a document unit 600 / 300 = 2 and a millimetre about 23.6; a page scale of 0.5 halves
// each of these. Without a device context the default resolution is used.
double UnitScale(const GraphicsObject& graphics)
{
    stvgdi::DcObject* dc = stvgdi::FindDc(graphics.dc);
    double dpi = dc ? dc->logPixels : stvgdi::kDpi;
    double perUnit = 1;
    switch (graphics.pageUnit) {
    case UnitDisplay:
        // A display unit is one pixel at the default resolution and a hundredth of an inch at any
        // other, so 6 pixels at 600 dpi.
        perUnit = dpi == stvgdi::kDpi ? 1 : dpi / 100;
        break;
    case UnitPoint:
        perUnit = dpi / 72;
        break;
    case UnitInch:
        perUnit = dpi;
        break;
    case UnitDocument:
        perUnit = dpi / 300;
        break;
    case UnitMillimeter:
        perUnit = dpi / 25.4;
        break;
    // UnitPixel ends here: one pixel per unit whatever the resolution, though the page scale still
    // applies.
    default:
        break;
    }
    return perUnit * graphics.pageScale;
}

// Sets up a Cairo context for one drawing call: clip first, then antialiasing, then the page
// transform. On failure it returns early and leaves the canvas unusable, so callers test it before
// drawing, as GdipGraphicsClear does.
WorldCanvas::WorldCanvas(const GraphicsObject& graphics, bool images, bool batching)
{
    stvgdi::DcObject* dc = stvgdi::FindDc(graphics.dc);
    if (!dc)
        return;
    canvas_ = std::make_unique<stvgdi::Canvas>(*dc, batching);
    if (!*canvas_)
        return;
    cairo_t* cr = canvas_->get();
    // The clip is in whole device pixels, so it must be applied before the translation and scaling
    // below, which would otherwise move and stretch it.
    if (!graphics.clip.IsInfinite()) {
        // The widths are taken in double so that very wide rectangles cannot overflow the integer
        // subtraction.
        for (const RECT& r : graphics.clip.rects)
            cairo_rectangle(cr, r.left, r.top, double(r.right) - r.left, double(r.bottom) - r.top);
        // An empty clip has to hide everything, unlike an infinite one, so a rectangle without
        // area is clipped to.
        if (graphics.clip.rects.empty())
            cairo_rectangle(cr, 0, 0, 0, 0);
        cairo_clip(cr);
    }
    bool smooth = graphics.smoothing == SmoothingModeHighQuality || graphics.smoothing == SmoothingModeAntiAlias;
    cairo_set_antialias(cr, smooth ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    // Whole world coordinates are pixel centres; images keep to pixel edges.
    if (!images)
        cairo_translate(cr, 0.5, 0.5);
    double scale = UnitScale(graphics);
    // Scaling after the translation keeps the half-pixel shift in device pixels: at scale 2 the
    // coordinate 3 lands on 6.5, the centre of pixel 6, and for images on 6, its edge.
    cairo_scale(cr, scale, scale);
}

// The gate for calls that change or draw. Ok is 0, so "if (Status status = Usable(g))" is taken
// only on refusal, and g is known to be non-null after it.
Status Usable(GraphicsObject* graphics)
{
    if (!graphics)
        return InvalidParameter;
    return graphics->lent ? ObjectBusy : Ok;
}

}  // namespace stvgdip

using namespace stvgdip;

extern "C" {

GpStatus WINAPI GdipCreateFromHDC(HDC dc, GpGraphics** graphics)
{
    std::lock_guard lock(stvgdi::Lock());
    if (!graphics || !stvgdi::FindDc(dc))
        return InvalidParameter;
    return MakeGraphics(dc, nullptr, nullptr, graphics);
}

GpStatus WINAPI GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics)
{
    std::lock_guard lock(stvgdi::Lock());
    auto* bitmap = Get<BitmapObject>(image, GpKind::Bitmap);
    if (!bitmap || !graphics)
        return InvalidParameter;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return OutOfMemory;
    // Selecting fails while the bitmap is in another device context, so an image has at most one
    // graphics object at a time.
    HGDIOBJ old = SelectObject(dc, bitmap->hbitmap);
    if (!old) {
        DeleteDC(dc);
        return ObjectBusy;  // the bitmap is drawn on by another graphics object
    }
    return MakeGraphics(dc, dc, old, graphics);
}

GpStatus WINAPI GdipDeleteGraphics(GpGraphics* graphics)
{
    std::lock_guard lock(stvgdi::Lock());
    // Checks the handle but not the lend, so a lent graphics object can be deleted; its destructor
    // restores the clip.
    if (!GetGraphics(graphics))
        return InvalidParameter;
    RemoveObject(graphics);
    return Ok;
}

GpStatus WINAPI GdipGetDC(GpGraphics* graphics, HDC* dc)
{
    std::lock_guard lock(stvgdi::Lock());
    GraphicsObject* g = GetGraphics(graphics);
    if (!g || !dc)
        return InvalidParameter;
    if (g->lent)
        return ObjectBusy;
    stvgdi::DcObject* own = stvgdi::FindDc(g->dc);
    if (!own)
        return GenericError;
    // The clip must be saved before NarrowDcClip changes it, or GdipReleaseDC would restore the
    // narrowed one.
    g->lentClipped = own->state.clipped;
    g->lentClipRects = own->state.clipRects;
    NarrowDcClip(*g);
    g->lent = true;
    *dc = g->dc;
    return Ok;
}

GpStatus WINAPI GdipReleaseDC(GpGraphics* graphics, HDC dc)
{
    std::lock_guard lock(stvgdi::Lock());
    GraphicsObject* g = GetGraphics(graphics);
    // Only the device context that was lent, and only while it is lent, is taken back; a second
    // release answers InvalidParameter.
    if (!g || !g->lent || dc != g->dc)
        return InvalidParameter;
    GiveBackDcClip(*g);
    g->lent = false;
    return Ok;
}

GpStatus WINAPI GdipSetPageUnit(GpGraphics* graphics, GpUnit unit)
{
    std::lock_guard lock(stvgdi::Lock());
    GraphicsObject* g = GetGraphics(graphics);
    if (Status status = Usable(g))
        return status;
    // UnitWorld is refused as a page unit, which leaves UnitDisplay to UnitMillimeter.
    if (unit <= UnitWorld || unit > UnitMillimeter)
        return InvalidParameter;
    g->pageUnit = unit;
    return Ok;
}

GpStatus WINAPI GdipGetPageUnit(GpGraphics* graphics, GpUnit* unit)
{
    return WithObject<GraphicsObject>(graphics, GpKind::Graphics, unit != nullptr, [&](GraphicsObject& g) { *unit = g.pageUnit; });
}

GpStatus WINAPI GdipSetPageScale(GpGraphics* graphics, Gdiplus::REAL scale)
{
    std::lock_guard lock(stvgdi::Lock());
    GraphicsObject* g = GetGraphics(graphics);
    if (Status status = Usable(g))
        return status;
    // Written as a negation so that NaN fails too. The scale must stay above zero because
    // GdipGetClipBounds divides by it.
    if (!(scale > 0) || !std::isfinite(scale))
        return InvalidParameter;
    g->pageScale = scale;
    return Ok;
}

GpStatus WINAPI GdipGetPageScale(GpGraphics* graphics, Gdiplus::REAL* scale)
{
    return WithObject<GraphicsObject>(graphics, GpKind::Graphics, scale != nullptr, [&](GraphicsObject& g) { *scale = g.pageScale; });
}

GpStatus WINAPI GdipSetSmoothingMode(GpGraphics* graphics, Gdiplus::SmoothingMode mode)
{
    std::lock_guard lock(stvgdi::Lock());
    GraphicsObject* g = GetGraphics(graphics);
    if (Status status = Usable(g))
        return status;
    if (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias)
        return InvalidParameter;
    g->smoothing = mode;
    return Ok;
}

GpStatus WINAPI GdipGetSmoothingMode(GpGraphics* graphics, Gdiplus::SmoothingMode* mode)
{
    return WithObject<GraphicsObject>(graphics, GpKind::Graphics, mode != nullptr, [&](GraphicsObject& g) { *mode = g.smoothing; });
}

GpStatus WINAPI GdipGetDpiX(GpGraphics* graphics, Gdiplus::REAL* dpi)
{
    std::lock_guard lock(stvgdi::Lock());
    GraphicsObject* g = GetGraphics(graphics);
    stvgdi::DcObject* dc = g ? stvgdi::FindDc(g->dc) : nullptr;
    if (!dc || !dpi)
        return InvalidParameter;
    *dpi = REAL(dc->logPixels);
    return Ok;
}

GpStatus WINAPI GdipGetDpiY(GpGraphics* graphics, Gdiplus::REAL* dpi)
{
    // A device context has a single resolution for both directions.
    return GdipGetDpiX(graphics, dpi);
}

GpStatus WINAPI GdipGraphicsClear(GpGraphics* graphics, Gdiplus::ARGB color)
{
    std::lock_guard lock(stvgdi::Lock());
    GraphicsObject* g = GetGraphics(graphics);
    if (Status status = Usable(g))
        return status;
    WorldCanvas canvas(*g);
    if (!canvas)
        return GenericError;
    BrushObject solid(GpKind::SolidFill);
    solid.color = color;
    SetSource(canvas.get(), solid);
    // The source operator replaces pixels instead of blending, so clearing to a colour with alpha
    // 0 makes them transparent rather than leaving them as they were. Only pixels inside the clip
    // change.
    cairo_set_operator(canvas.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(canvas.get());
    return Ok;
}

// ---- Clipping ----

GpStatus WINAPI GdipSetClipRect(GpGraphics* graphics, Gdiplus::REAL x, Gdiplus::REAL y, Gdiplus::REAL width,
                                Gdiplus::REAL height, Gdiplus::CombineMode mode)
{
    std::lock_guard lock(stvgdi::Lock());
    GraphicsObject* g = GetGraphics(graphics);
    if (Status status = Usable(g))
        return status;
    // The rectangle is turned into device pixels here, so changing the page unit or scale later
    // does not move a clip already set. At scale 2, (10, 10) sized 20 by 20 becomes (20, 20) sized
    // 40 by 40.
    double scale = UnitScale(*g);
    RegionData rect{stvgdi::RectsOf(PixelRect(REAL(x * scale), REAL(y * scale), REAL(width * scale),
                                              REAL(height * scale)))};
    return CombineRegion(g->clip, rect, mode) ? Ok : InvalidParameter;
}

GpStatus WINAPI GdipSetClipRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height,
                                 Gdiplus::CombineMode mode)
{
    return GdipSetClipRect(graphics, REAL(x), REAL(y), REAL(width), REAL(height), mode);
}

GpStatus WINAPI GdipSetClipRegion(GpGraphics* graphics, GpRegion* region, Gdiplus::CombineMode mode)
{
    std::lock_guard lock(stvgdi::Lock());
    GraphicsObject* g = GetGraphics(graphics);
    auto* source = Get<RegionObject>(region, GpKind::Region);
    // The region is checked before the graphics object, so a bad region answers InvalidParameter
    // even during a lend.
    if (!source)
        return InvalidParameter;
    if (Status status = Usable(g))
        return status;
    RegionData copy = source->data;
    // Regions are in device pixels already, so no page scale is applied, unlike in
    // GdipSetClipRect.
    return CombineRegion(g->clip, copy, mode) ? Ok : InvalidParameter;
}

GpStatus WINAPI GdipSetClipHrgn(GpGraphics* graphics, HRGN region, Gdiplus::CombineMode mode)
{
    std::lock_guard lock(stvgdi::Lock());
    GraphicsObject* g = GetGraphics(graphics);
    auto* source = stvgdi::FindAs<stvgdi::RegionObject>(region, stvgdi::Kind::Region);
    if (!source)
        return InvalidParameter;
    if (Status status = Usable(g))
        return status;
    return CombineRegion(g->clip, RegionData{source->rects}, mode) ? Ok : InvalidParameter;
}

GpStatus WINAPI GdipResetClip(GpGraphics* graphics)
{
    std::lock_guard lock(stvgdi::Lock());
    GraphicsObject* g = GetGraphics(graphics);
    if (Status status = Usable(g))
        return status;
    // Lifts only the graphics object's own limit; the clip of the device context still holds.
    g->clip = RegionData::Infinite();
    return Ok;
}

GpStatus WINAPI GdipGetClip(GpGraphics* graphics, GpRegion* region)
{
    std::lock_guard lock(stvgdi::Lock());
    GraphicsObject* g = GetGraphics(graphics);
    auto* target = Get<RegionObject>(region, GpKind::Region);
    if (!g || !target)
        return InvalidParameter;
    // The region receives device pixels, not page units. Reading the clip is allowed while the
    // device context is lent.
    target->data = g->clip;
    return Ok;
}

GpStatus WINAPI GdipGetClipBounds(GpGraphics* graphics, GpRectF* rect)
{
    std::lock_guard lock(stvgdi::Lock());
    GraphicsObject* g = GetGraphics(graphics);
    if (!g || !rect)
        return InvalidParameter;
    RECT box = stvgdi::BoxOf(g->clip.rects);
    // Turns pixels back into page units, the reverse of GdipSetClipRect: at scale 2 a box from 20
    // to 60 answers position 10 and size 20.
    double scale = UnitScale(*g);
    *rect = {REAL(box.left / scale), REAL(box.top / scale), REAL((box.right - box.left) / scale),
             REAL((box.bottom - box.top) / scale)};
    return Ok;
}

GpStatus WINAPI GdipIsClipEmpty(GpGraphics* graphics, BOOL* result)
{
    return WithObject<GraphicsObject>(graphics, GpKind::Graphics, result != nullptr, [&](GraphicsObject& g) { *result = g.clip.rects.empty(); });
}

}  // extern "C"
