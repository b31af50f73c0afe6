// Bitmaps of the vector graphics library: made from pixels, from graphics
// objects, from GDI bitmaps and icons, turned back into GDI bitmaps, and
// drawn into parallelograms.
#include "win32/gdiplus_internal.h"

#include <cairo.h>

#include <cmath>
#include <cstring>

namespace stvgdip {

namespace {

// Keeps one bitmap under a quarter of a gigabyte, as GDI bitmaps are.
constexpr long long kMaxPixels = 1LL << 26;

// Yields null when the handle does not stand for a bitmap object, so callers test the result
// before they use it.
BitmapObject* GetBitmap(const void* handle)
{
    return Get<BitmapObject>(handle, GpKind::Bitmap);
}

// Scales each colour channel by alpha, which is the form cairo's ARGB32 surfaces hold. Adding 127
// before the division rounds to the nearest value: alpha 128 with channel 255 gives (32640 + 127)
// / 255 = 128. Alpha 255 leaves a channel as it was, and alpha 0 turns the whole pixel into 0.
uint32_t Premultiplied(ARGB color)
{
    uint32_t a = color >> 24;
    auto channel = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (channel((color >> 16) & 0xFF) << 16) | (channel((color >> 8) & 0xFF) << 8) |
           channel(color & 0xFF);
}

// One pixel of a caller's buffer in `format` as a premultiplied pixel.
uint32_t PixelFromScan(const BYTE* row, int x, PixelFormat format)
{
    switch (format) {
    case PixelFormat1bppIndexed:
        // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 with mask 0x20. There is
        // no palette here, so a set bit is white and a clear one black.
        return (row[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFFFFu : 0xFF000000u;
    case PixelFormat24bppRGB:
        // Bytes lie blue, green, red in memory. The format has no alpha, so the pixel is made
        // opaque.
        return 0xFF000000u | (row[3 * x + 2] << 16) | (row[3 * x + 1] << 8) | row[3 * x];
    case PixelFormat32bppRGB:
        // The fourth byte of each pixel is ignored, whatever the caller left in it.
        return 0xFF000000u | (row[4 * x + 2] << 16) | (row[4 * x + 1] << 8) | row[4 * x];
    case PixelFormat32bppPARGB: {
        uint32_t value;
        // The copy through memcpy makes no demand on the alignment of the caller's row. The value
        // is already premultiplied and goes in unchanged.
        std::memcpy(&value, row + 4 * x, 4);
        return value;
    }
    // Only 32bppARGB gets here, since GdipCreateBitmapFromScan0 refuses formats other than the
    // five it names. Its colours are straight and have to be premultiplied.
    default: {
        uint32_t value;
        std::memcpy(&value, row + 4 * x, 4);
        return Premultiplied(value);
    }
    }
}

int BitsOf(PixelFormat format)
{
    // A GDI+ pixel format carries its bits per pixel in bits 8 to 15, so PixelFormat24bppRGB gives
    // 24.
    return (format >> 8) & 0xFF;
}

// Copies a surface (premultiplied) into a new bitmap; `opaque` drops transparency.
GpStatus BitmapOfSurface(cairo_surface_t* source, bool opaque, PixelFormat format, GpBitmap** bitmap)
{
    // A null source is an expected case: callers pass the result of a failed handle lookup
    // straight in and rely on this test for the error.
    if (!source || !bitmap)
        return InvalidParameter;
    // Pending cairo drawing must reach the memory before the pixels are read directly.
    cairo_surface_flush(source);
    int width = cairo_image_surface_get_width(source);
    int height = cairo_image_surface_get_height(source);
    void* handle = nullptr;
    BitmapObject* made = NewBitmap(width, height, format, &handle);
    if (!made)
        return OutOfMemory;
    cairo_surface_t* target = made->Surface();
    for (int y = 0; y < height; ++y) {
        const uint32_t* from = PixelRow(source, y);
        uint32_t* to = PixelRow(target, y);
        for (int x = 0; x < width; ++x)
            to[x] = opaque ? from[x] | 0xFF000000u : from[x];
    }
    // Tells cairo that the pixels were changed behind its back; without it, cairo could go on
    // using stale cached contents.
    cairo_surface_mark_dirty(target);
    *bitmap = static_cast<GpBitmap*>(handle);
    return Ok;
}

GpStatus DrawParallelogram(GpGraphics* graphics, GpImage* image, const GpPointF* points, INT count)
{
    // Held through the whole drawing, because the object and surface pointers below are borrowed
    // from shared tables and must not be deleted meanwhile.
    std::lock_guard lock(stvgdi::Lock());
    GraphicsObject* g = Get<GraphicsObject>(graphics, GpKind::Graphics);
    BitmapObject* bitmap = GetBitmap(image);
    if (!bitmap || !points || (count != 3 && count != 4))
        return InvalidParameter;
    if (Status status = Usable(g))
        return status;
    cairo_surface_t* source = bitmap->Surface();
    if (!source)
        return InvalidParameter;
    double width = cairo_image_surface_get_width(source);
    double height = cairo_image_surface_get_height(source);
    cairo_matrix_t place;
    // Maps image pixels to world units: (0, 0) goes to the first point, (width, 0) to the second
    // and (0, height) to the third. A 10 by 20 image on (5, 5), (25, 5), (5, 25) gets a horizontal
    // scale of 2 and a vertical one of 1. The divisors are not zero, as NewBitmap refuses empty
    // bitmaps.
    cairo_matrix_init(&place, (points[1].X - points[0].X) / width, (points[1].Y - points[0].Y) / width,
                      (points[2].X - points[0].X) / height, (points[2].Y - points[0].Y) / height, points[0].X,
                      points[0].Y);
    // cairo_matrix_invert overwrites its argument, so the test runs on a copy. A matrix without an
    // inverse handed to cairo_transform would put the context into an error state.
    cairo_matrix_t check = place;
    if (cairo_matrix_invert(&check) != CAIRO_STATUS_SUCCESS)
        return Ok;  // a flat parallelogram shows nothing
    WorldCanvas canvas(*g, true);
    if (!canvas)
        return GenericError;
    cairo_t* cr = canvas.get();
    cairo_transform(cr, &place);
    // Set after the transform, so that the pattern is fixed in image pixels and stretches together
    // with the rectangle filled below.
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_matrix_t device;
    cairo_get_matrix(cr, &device);
    // True when the full mapping to the device, world transform included, is a plain shift by
    // whole pixels. Each image pixel then meets exactly one device pixel, and nearest sampling
    // copies it unblended; a shift of 0.5 already calls for the smoother filter.
    bool pixelForPixel = device.xx == 1 && device.yy == 1 && device.xy == 0 && device.yx == 0 &&
                         device.x0 == std::floor(device.x0) && device.y0 == std::floor(device.y0);
    cairo_pattern_set_filter(cairo_get_source(cr), pixelForPixel ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    // Samples that fall just outside the image repeat its edge pixels. Without this, a scaled
    // image would blend with transparency along its border. Filter and extend belong to the
    // pattern, so both must follow cairo_set_source_surface, which makes a new one.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
    return Ok;
}

// The image's size in world units of the graphics object, after its resolution.
bool NaturalSize(GpGraphics* graphics, GpImage* image, REAL& width, REAL& height)
{
    std::lock_guard lock(stvgdi::Lock());
    GraphicsObject* g = Get<GraphicsObject>(graphics, GpKind::Graphics);
    BitmapObject* bitmap = GetBitmap(image);
    cairo_surface_t* source = bitmap ? bitmap->Surface() : nullptr;
    stvgdi::DcObject* dc = g ? stvgdi::FindDc(g->dc) : nullptr;
    if (!source || !dc)
        return false;
    double scale = UnitScale(*g);
    // Pixels become device pixels through the ratio of the two resolutions, then world units
    // through the unit scale. An image 200 pixels wide at 192 dpi on a 96 dpi device takes 100
    // device pixels, which is 100 units at a scale of 1.
    width = REAL(cairo_image_surface_get_width(source) * dc->logPixels / bitmap->dpiX / scale);
    height = REAL(cairo_image_surface_get_height(source) * dc->logPixels / bitmap->dpiY / scale);
    return true;
}

}  // namespace

// Undoes the premultiplication, rounding to nearest: 0x80400000 has alpha 128 and red 64, and
// (16320 + 64) / 128 = 128 gives 0x80800000. Alpha 0 returns early, as it would divide by zero and
// holds no colour anyway.
ARGB StraightArgb(uint32_t pixel)
{
    uint32_t a = pixel >> 24;
    if (a == 0)
        return 0;
    // The limit matters for 32bppPARGB input, which is stored unchecked and may have a channel
    // above its alpha: channel 200 with alpha 100 comes to 510 and would spill into the
    // neighbouring channel.
    auto channel = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (channel((pixel >> 16) & 0xFF) << 16) | (channel((pixel >> 8) & 0xFF) << 8) |
           channel(pixel & 0xFF);
}

// The object owns its GDI bitmap, so the handle must not be deleted or handed out for deletion
// elsewhere.
BitmapObject::~BitmapObject()
{
    if (hbitmap)
        DeleteObject(hbitmap);
}

// The surface belongs to the GDI bitmap and is looked up through its handle on each call. The
// caller borrows it and must not destroy it. Null comes back once the handle no longer names a
// bitmap.
cairo_surface_t* BitmapObject::Surface() const
{
    auto* gdi = stvgdi::FindAs<stvgdi::BitmapObject>(hbitmap, stvgdi::Kind::Bitmap);
    return gdi ? gdi->surface : nullptr;
}

// Returns the object for filling in and sets `handle` for handing to the program. On failure it
// returns null and leaves `handle` untouched; callers tell bad sizes from lack of memory by
// looking at the sizes again. The new surface starts fully transparent, as cairo clears it.
BitmapObject* NewBitmap(int width, int height, PixelFormat format, void** handle)
{
    // The product is taken in 64 bits, since two large int sides would overflow before the
    // comparison.
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // cairo reports failure through an error surface rather than null, and that is released
        // like any other.
        cairo_surface_destroy(surface);
        return nullptr;
    }
    auto gdi = std::make_unique<stvgdi::BitmapObject>();
    gdi->surface = surface;
    HBITMAP hbitmap = static_cast<HBITMAP>(stvgdi::Insert(std::move(gdi)));
    if (!hbitmap)
        return nullptr;
    auto object = std::make_unique<BitmapObject>();
    object->hbitmap = hbitmap;
    object->format = format;
    // Taken before the move below, which leaves `object` empty.
    BitmapObject* made = object.get();
    *handle = AddObject(std::move(object));
    return made;
}

}  // namespace stvgdip

using namespace stvgdip;

extern "C" {

GpStatus WINAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, Gdiplus::PixelFormat format,
                                          BYTE* scan0, GpBitmap** bitmap)
{
    if (!bitmap || (format != PixelFormat1bppIndexed && format != PixelFormat24bppRGB &&
                    format != PixelFormat32bppRGB && format != PixelFormat32bppARGB &&
                    format != PixelFormat32bppPARGB))
        return InvalidParameter;
    // Bits are rounded up to whole bytes: 10 pixels need 2 bytes at one bit each and 30 bytes at
    // 24 bits. The stride is compared by magnitude because it may be negative, for rows stored
    // bottom-up with `scan0` at the top row.
    long long rowBytes = (static_cast<long long>(width) * BitsOf(format) + 7) / 8;
    if (scan0 && std::llabs(stride) < rowBytes)
        return InvalidParameter;
    std::lock_guard lock(stvgdi::Lock());
    void* handle = nullptr;
    BitmapObject* made = NewBitmap(width, height, format, &handle);
    if (!made)
        return width <= 0 || height <= 0 ? InvalidParameter : OutOfMemory;
    cairo_surface_t* surface = made->Surface();
    // Without a buffer, formats that have no alpha start as opaque black and the two alpha formats
    // as fully transparent.
    bool opaqueStart = format != PixelFormat32bppARGB && format != PixelFormat32bppPARGB;
    for (int y = 0; y < height; ++y) {
        uint32_t* to = PixelRow(surface, y);
        // The offset is computed in pointer width, and a negative stride walks backwards through
        // memory. The pixels are copied, so the buffer is not read again after the call.
        const BYTE* from = scan0 ? scan0 + static_cast<ptrdiff_t>(y) * stride : nullptr;
        for (int x = 0; x < width; ++x)
            to[x] = from ? PixelFromScan(from, x, format) : opaqueStart ? 0xFF000000u : 0;
    }
    cairo_surface_mark_dirty(surface);
    *bitmap = static_cast<GpBitmap*>(handle);
    return Ok;
}

GpStatus WINAPI GdipCreateBitmapFromGraphics(INT width, INT height, GpGraphics* graphics, GpBitmap** bitmap)
{
    std::lock_guard lock(stvgdi::Lock());
    GraphicsObject* g = Get<GraphicsObject>(graphics, GpKind::Graphics);
    stvgdi::DcObject* dc = g ? stvgdi::FindDc(g->dc) : nullptr;
    if (!dc || !bitmap)
        return InvalidParameter;
    void* handle = nullptr;
    BitmapObject* made = NewBitmap(width, height, PixelFormat32bppPARGB, &handle);
    if (!made)
        return width <= 0 || height <= 0 ? InvalidParameter : OutOfMemory;
    // Taking over the device's resolution makes GdipDrawImage show the bitmap pixel for pixel on
    // the same device when no transform applies.
    made->dpiX = made->dpiY = REAL(dc->logPixels);
    *bitmap = static_cast<GpBitmap*>(handle);
    return Ok;
}

GpStatus WINAPI GdipCreateBitmapFromHBITMAP(HBITMAP hbitmap, void* palette, GpBitmap** bitmap)
{
    (void)palette;  // bitmaps here are 32-bit
    std::lock_guard lock(stvgdi::Lock());
    auto* gdi = stvgdi::FindAs<stvgdi::BitmapObject>(hbitmap, stvgdi::Kind::Bitmap);
    // Alpha is forced to 255 in the copy, in keeping with the alpha-less format it is given. The
    // caller's bitmap stays untouched and remains the caller's.
    return BitmapOfSurface(gdi ? gdi->surface : nullptr, true, PixelFormat32bppRGB, bitmap);
}

GpStatus WINAPI GdipCreateBitmapFromHICON(HICON icon, GpBitmap** bitmap)
{
    std::lock_guard lock(stvgdi::Lock());
    // Unlike a GDI bitmap, the icon keeps its alpha, so its transparent parts stay transparent.
    return BitmapOfSurface(stvgdi::IconSurface(icon), false, PixelFormat32bppARGB, bitmap);
}

// Paints the background, lays the picture over it and wraps the result in a new GDI bitmap. That
// bitmap shares nothing with the image and outlives GdipDisposeImage.
GpStatus WINAPI GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* hbitmap, Gdiplus::ARGB background)
{
    std::lock_guard lock(stvgdi::Lock());
    BitmapObject* source = GetBitmap(bitmap);
    cairo_surface_t* image = source ? source->Surface() : nullptr;
    if (!image || !hbitmap)
        return InvalidParameter;
    int width = cairo_image_surface_get_width(image);
    int height = cairo_image_surface_get_height(image);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return OutOfMemory;
    }
    cairo_t* cr = cairo_create(surface);
    BrushObject fill(GpKind::SolidFill);
    fill.color = background;
    SetSource(cr, fill);
    // SOURCE replaces the pixels, alpha included, so the background lands as it is; OVER must be
    // back before the picture is painted, or its transparent parts would wipe the background out.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The loop below works on raw memory, so cairo's drawing has to be finished first. As the
    // colours are premultiplied, setting alpha to 255 alone equals compositing over black: a
    // transparent pixel on a transparent background ends as 0xFF000000.
    cairo_surface_flush(surface);
    // A GDI bitmap is opaque: what shows is the picture over black.
    for (int y = 0; y < height; ++y) {
        uint32_t* row = PixelRow(surface, y);
        for (int x = 0; x < width; ++x)
            row[x] |= 0xFF000000u;
    }
    cairo_surface_mark_dirty(surface);
    auto gdi = std::make_unique<stvgdi::BitmapObject>();
    gdi->surface = surface;
    *hbitmap = static_cast<HBITMAP>(stvgdi::Insert(std::move(gdi)));
    return *hbitmap ? Ok : OutOfMemory;
}

GpStatus WINAPI GdipDisposeImage(GpImage* image)
{
    std::lock_guard lock(stvgdi::Lock());
    // The kind is checked first, so that a handle to some other object is not removed by this
    // call.
    if (!GetBitmap(image))
        return InvalidParameter;
    RemoveObject(image);
    return Ok;
}

// Counts pixels; the resolution plays no part, unlike in NaturalSize.
GpStatus WINAPI GdipGetImageWidth(GpImage* image, UINT* width)
{
    return WithObject<BitmapObject>(image, GpKind::Bitmap, width != nullptr,
                                    [&](BitmapObject& b) { *width = UINT(cairo_image_surface_get_width(b.Surface())); });
}

GpStatus WINAPI GdipGetImageHeight(GpImage* image, UINT* height)
{
    return WithObject<BitmapObject>(image, GpKind::Bitmap, height != nullptr,
                                    [&](BitmapObject& b) { *height = UINT(cairo_image_surface_get_height(b.Surface())); });
}

GpStatus WINAPI GdipGetImagePixelFormat(GpImage* image, Gdiplus::PixelFormat* format)
{
    // This is the format named at creation. The pixels themselves are held as premultiplied 32-bit
    // values whatever it says.
    return WithObject<BitmapObject>(image, GpKind::Bitmap, format != nullptr, [&](BitmapObject& b) { *format = b.format; });
}

GpStatus WINAPI GdipBitmapSetResolution(GpBitmap* bitmap, Gdiplus::REAL dpiX, Gdiplus::REAL dpiY)
{
    // NaN fails the comparisons with zero, and infinity is caught by isfinite. NaturalSize divides
    // by both values. Setting them leaves the pixels alone and changes only the size at which
    // GdipDrawImage draws.
    bool valid = dpiX > 0 && dpiY > 0 && std::isfinite(dpiX) && std::isfinite(dpiY);
    return WithObject<BitmapObject>(bitmap, GpKind::Bitmap, valid, [&](BitmapObject& b) {
        b.dpiX = dpiX;
        b.dpiY = dpiY;
    });
}

GpStatus WINAPI GdipGetImageHorizontalResolution(GpImage* image, Gdiplus::REAL* dpi)
{
    return WithObject<BitmapObject>(image, GpKind::Bitmap, dpi != nullptr, [&](BitmapObject& b) { *dpi = b.dpiX; });
}

GpStatus WINAPI GdipGetImageVerticalResolution(GpImage* image, Gdiplus::REAL* dpi)
{
    return WithObject<BitmapObject>(image, GpKind::Bitmap, dpi != nullptr, [&](BitmapObject& b) { *dpi = b.dpiY; });
}

GpStatus WINAPI GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, Gdiplus::ARGB* color)
{
    std::lock_guard lock(stvgdi::Lock());
    BitmapObject* source = GetBitmap(bitmap);
    cairo_surface_t* surface = source ? source->Surface() : nullptr;
    if (!surface || !color || x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) ||
        y >= cairo_image_surface_get_height(surface))
        return InvalidParameter;
    cairo_surface_flush(surface);
    *color = StraightArgb(PixelRow(surface, y)[x]);
    return Ok;
}

// Storage is premultiplied with 8 bits per channel, so a translucent colour may read back slightly
// changed: channel 200 at alpha 128 is stored as 100, and GdipBitmapGetPixel returns 199.
GpStatus WINAPI GdipBitmapSetPixel(GpBitmap* bitmap, INT x, INT y, Gdiplus::ARGB color)
{
    std::lock_guard lock(stvgdi::Lock());
    BitmapObject* target = GetBitmap(bitmap);
    cairo_surface_t* surface = target ? target->Surface() : nullptr;
    if (!surface || x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) ||
        y >= cairo_image_surface_get_height(surface))
        return InvalidParameter;
    cairo_surface_flush(surface);
    PixelRow(surface, y)[x] = Premultiplied(color);
    cairo_surface_mark_dirty(surface);
    return Ok;
}

GpStatus WINAPI GdipDrawImagePoints(GpGraphics* graphics, GpImage* image, const GpPointF* points, INT count)
{
    return DrawParallelogram(graphics, image, points, count);
}

GpStatus WINAPI GdipDrawImagePointsI(GpGraphics* graphics, GpImage* image, const GpPoint* points, INT count)
{
    // Checked here as well as in DrawParallelogram, because `count` bounds the writes into the
    // four-element array below.
    if (!points || (count != 3 && count != 4))
        return InvalidParameter;
    GpPointF converted[4];
    for (INT i = 0; i < count; ++i)
        converted[i] = {REAL(points[i].X), REAL(points[i].Y)};
    return DrawParallelogram(graphics, image, converted, count);
}

GpStatus WINAPI GdipDrawImage(GpGraphics* graphics, GpImage* image, Gdiplus::REAL x, Gdiplus::REAL y)
{
    REAL width = 0, height = 0;
    // NaturalSize releases the lock when it returns and DrawParallelogram takes it afresh, looking
    // both handles up again, so no pointer is carried from one to the other.
    if (!NaturalSize(graphics, image, width, height))
        return InvalidParameter;
    const GpPointF points[3] = {{x, y}, {x + width, y}, {x, y + height}};
    return DrawParallelogram(graphics, image, points, 3);
}

GpStatus WINAPI GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y)
{
    return GdipDrawImage(graphics, image, REAL(x), REAL(y));
}

GpStatus WINAPI GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height)
{
    // A negative width or height mirrors the image: x = 100 with width -20 puts the second point
    // at 80. A zero size makes a flat parallelogram, which draws nothing and returns Ok.
    const GpPointF points[3] = {{REAL(x), REAL(y)}, {REAL(x + width), REAL(y)}, {REAL(x), REAL(y + height)}};
    return DrawParallelogram(graphics, image, points, 3);
}

}  // extern "C"
