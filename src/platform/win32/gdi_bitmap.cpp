// Bitmaps and block transfers between device contexts.
#include "win32/gdi_internal.h"
#include "win32/winbase.h"

#include <cairo.h>

#include <algorithm>
#include <string>

namespace stvgdi {

namespace {

// Keeps one surface under a quarter of a gigabyte.
constexpr long long kMaxPixels = 1LL << 26;

// The product is taken in 64 bits, since two large int sides would overflow before the comparison.
// 8192 by 8192 is exactly the limit and passes; 8193 by 8192 is refused.
bool SizeAllowed(int width, int height)
{
    return width > 0 && height > 0 && static_cast<long long>(width) * height <= kMaxPixels;
}

// Passes the surface on to a new bitmap object and returns its handle. A null surface gives a null
// handle, so callers can hand over the result of NewSurface unchecked. The depth is only recorded
// here; the pixels written by LoadBits take 32 bits each whatever it says.
HBITMAP AddBitmap(cairo_surface_t* surface, int bitsPixel)
{
    if (!surface)
        return nullptr;
    auto bitmap = std::make_unique<BitmapObject>();
    bitmap->surface = surface;
    bitmap->bitsPixel = bitsPixel;
    return static_cast<HBITMAP>(Insert(std::move(bitmap)));
}

// Initial bits of a device-dependent bitmap: rows padded to 16 bits, top row
// first; 1 bit per pixel is black (0) and white (1), 16 bits are 5-5-5.
void LoadBits(cairo_surface_t* surface, int width, int height, UINT bitsPerPixel, const BYTE* bits)
{
    // Rounds up to whole 16-bit words: 17 pixels at 1 bit need 17 bits, so 4 bytes, and 3 pixels
    // at 24 bits need 72 bits, so 10 bytes. The stride of the surface is separate and comes from
    // cairo.
    size_t rowBytes = ((static_cast<size_t>(width) * bitsPerPixel + 15) / 16) * 2;
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const BYTE* row = bits + rowBytes * y;
        auto* out = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            uint32_t rgb = 0;
            switch (bitsPerPixel) {
            case 1:
                // The leftmost pixel is the highest bit of its byte, so pixel 10 is tested in byte
                // 1 with mask 0x20.
                rgb = (row[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFF : 0;
                break;
            case 16: {
                // Low byte first; the top bit is ignored. Each 5-bit channel is stretched so that
                // 31 becomes 255 and 16 becomes 131.
                unsigned value = row[2 * x] | (row[2 * x + 1] << 8);
                unsigned r = (value >> 10) & 31, g = (value >> 5) & 31, b = value & 31;
                rgb = ((r * 255 / 31) << 16) | ((g * 255 / 31) << 8) | (b * 255 / 31);
                break;
            }
            case 24:
                // Bytes lie in the order blue, green, red, and are turned round into 0xRRGGBB.
                rgb = (row[3 * x + 2] << 16) | (row[3 * x + 1] << 8) | row[3 * x];
                break;
            case 32:
                rgb = (row[4 * x + 2] << 16) | (row[4 * x + 1] << 8) | row[4 * x];
                break;
            default:
                break;
            }
            // The alpha byte is forced to opaque, so the fourth byte of a 32-bit source pixel has
            // no effect.
            out[x] = 0xFF000000u | rgb;
        }
    }
    // The pixels were written behind cairo's back, so it must be told before it draws from or onto
    // this surface again.
    cairo_surface_mark_dirty(surface);
}

// A raster operation on the colour channels of destination, source and the
// brush's pattern.
bool Combine(DWORD rop, uint32_t dest, uint32_t source, uint32_t pattern, uint32_t& out)
{
    switch (rop) {
    case SRCCOPY:
        out = source;
        break;
    case NOTSRCCOPY:
        out = ~source;
        break;
    case SRCAND:
        out = dest & source;
        break;
    case SRCPAINT:
        out = dest | source;
        break;
    case SRCINVERT:
        out = dest ^ source;
        break;
    case PATCOPY:
        out = pattern;
        break;
    case PATORDEST:
        out = dest | pattern;
        break;
    // The source acts as a mask: where its bits are 1 the destination stays, where they are 0 the
    // pattern shows. With destination 0x123456 and pattern 0xFF0000, a white source gives 0x123456
    // and a black one 0xFF0000.
    case PSDPXAX:
        out = ((dest ^ pattern) & source) ^ pattern;
        break;
    case DSTINVERT:
        out = ~dest;
        break;
    case BLACKNESS:
        out = 0;
        break;
    case WHITENESS:
        out = 0xFFFFFF;
        break;
    default:
        // An unknown operation leaves out untouched; Blit relies on this result to refuse it
        // before drawing.
        return false;
    }
    // Inverting or xoring also changes the alpha byte, so it is set back to opaque: ~0xFFFFFFFF
    // would otherwise be transparent.
    out = 0xFF000000u | (out & 0xFFFFFF);
    return true;
}

// Must list each operation in Combine that reads source. Blit reads source pixels only for these,
// and passes 0 for the others.
bool NeedsSource(DWORD rop)
{
    return rop == SRCCOPY || rop == NOTSRCCOPY || rop == SRCAND || rop == SRCPAINT || rop == SRCINVERT ||
           rop == PSDPXAX;
}

// A block transfer onto a page of a print job: the source's pixels are
// painted, or the area filled; no operation reads the page back.
bool BlitToPage(DcObject& dest, int x, int y, int width, int height, DcObject* source, int sourceX,
                int sourceY, DWORD rop)
{
    // Takes x and y as the caller gave them; Blit branches here before converting to device
    // pixels.
    Canvas canvas(dest);
    if (!canvas)
        return false;
    cairo_t* cr = canvas.get();
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    if (rop == SRCCOPY) {
        cairo_surface_t* from = SurfaceOf(*source);
        if (!from || cairo_surface_get_type(from) != CAIRO_SURFACE_TYPE_IMAGE)
            return false;
        // Places the image so that its pixel (sourceX, sourceY) lands on (x, y): with x 100 and
        // sourceX 30 the image's left edge goes to 70, and the clip hides what lies outside the
        // block.
        cairo_set_source_surface(cr, from, double(x) - sourceX, double(y) - sourceY);
        // Without this, cairo would smooth between pixels when the page scale enlarges the image.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    } else if (rop == PATCOPY) {
        COLORREF color = 0;
        // A brush that yields no colour paints nothing and still counts as success.
        if (!BrushColor(dest.state.brush, color))
            return true;
        SetSourceColor(cr, color);
    } else if (rop == BLACKNESS || rop == WHITENESS) {
        SetSourceColor(cr, rop == BLACKNESS ? 0x000000 : 0xFFFFFF);
    } else {
        return false;
    }
    cairo_paint(cr);
    return true;
}

bool Blit(DcObject& dest, int x, int y, int width, int height, DcObject* source, int sourceX,
          int sourceY, DWORD rop)
{
    // Tries the operation on dummy values, so an unsupported code fails before any pixel changes
    // and the result of Combine can be ignored in the loop below.
    uint32_t probe = 0;
    if (!Combine(rop, 0, 0, 0, probe))
        return false;
    bool fromSource = NeedsSource(rop);
    if (fromSource && !source)
        return false;
    if (IsVectorTarget(dest))
        return BlitToPage(dest, x, y, width, height, source, sourceX, sourceY, rop);
    // Device pixels from here on.
    POINT at = ToDevice(dest, POINT{x, y});
    x = at.x;
    y = at.y;
    if (source) {
        POINT from = ToDevice(*source, POINT{sourceX, sourceY});
        sourceX = from.x;
        sourceY = from.y;
    }
    // A negative extent runs left from x. With x 50 and width -20 the block becomes 30 to 50; the
    // source start moves by the same amount, so each pixel keeps its partner.
    if (width < 0) {
        x += width;
        sourceX += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        sourceY += height;
        height = -height;
    }
    uint32_t pattern = 0;
    if (rop == PATCOPY || rop == PATORDEST || rop == PSDPXAX) {
        BrushObject* brush = FindAs<BrushObject>(dest.state.brush, Kind::Brush);
        // Only solid brushes have a single pattern value; with any other brush nothing is drawn,
        // and the call succeeds.
        if (!brush || brush->brush.lbStyle != BS_SOLID)
            return true;
        pattern = PixelOf(brush->brush.lbColor);
    }
    // The source part that exists, read first so that a copy within one
    // surface sees the pixels as they were.
    long long left = x, top = y, right = static_cast<long long>(x) + width,
              bottom = static_cast<long long>(y) + height;
    std::vector<uint32_t> copied;
    long long copiedLeft = 0, copiedTop = 0, copiedWidth = 0;
    if (fromSource) {
        Pixels from(*source);
        if (!from)
            return false;
        long long sLeft = std::max<long long>(sourceX, 0);
        long long sTop = std::max<long long>(sourceY, 0);
        long long sRight = std::min<long long>(static_cast<long long>(sourceX) + width, from.width());
        long long sBottom = std::min<long long>(static_cast<long long>(sourceY) + height, from.height());
        // Source limits are carried over to the destination. With x 10, sourceX -5, width 20 and a
        // source 8 wide, the source columns 0 to 8 give left 15 and right 23.
        left = std::max(left, sLeft + x - sourceX);
        top = std::max(top, sTop + y - sourceY);
        right = std::min(right, sRight + x - sourceX);
        bottom = std::min(bottom, sBottom + y - sourceY);
        // No part of the block lies on the source: nothing to draw, which is not an error.
        if (right <= left || bottom <= top)
            return true;
        // Back to source coordinates; in the example above, 15 - 10 - 5 gives column 0.
        copiedLeft = left - x + sourceX;
        copiedTop = top - y + sourceY;
        copiedWidth = right - left;
        copied.resize(static_cast<size_t>(copiedWidth * (bottom - top)));
        for (long long row = 0; row < bottom - top; ++row)
            std::copy_n(from.Row(static_cast<int>(copiedTop + row)) + copiedLeft, copiedWidth,
                        copied.begin() + row * copiedWidth);
    }
    Pixels to(dest);
    if (!to)
        return false;
    const RECT& bounds = to.bounds();
    // Origin of the copied block, kept before the clipping below moves left and top. If left goes
    // from 15 to 20, the first pixel drawn must come from copied column 5.
    long long fromLeft = left, fromTop = top;
    left = std::max<long long>(left, bounds.left);
    top = std::max<long long>(top, bounds.top);
    right = std::min<long long>(right, bounds.right);
    bottom = std::min<long long>(bottom, bounds.bottom);
    for (long long py = top; py < bottom; ++py) {
        uint32_t* row = to.Row(static_cast<int>(py));
        for (long long px = left; px < right; ++px) {
            uint32_t sourcePixel =
                fromSource ? copied[static_cast<size_t>((py - fromTop) * copiedWidth + (px - fromLeft))] : 0;
            // The bounds only shorten the loops; whether a pixel may be drawn is decided here, one
            // by one.
            if (!to.Inside(px, py))
                continue;
            uint32_t out = 0;
            Combine(rop, row[px], sourcePixel, pattern, out);
            to.Put(static_cast<int>(px), static_cast<int>(py), out);
        }
    }
    return true;
}

}  // namespace

}  // namespace stvgdi

using namespace stvgdi;

namespace {

// Bitmaps still to refuse, for tests of callers that must cope with a
// bitmap that cannot be made (memory exhausted, too large for the device).
int BitmapFailuresPending = 0;

// True, counting one down, when this bitmap is to fail.
bool BitmapFailsNow()
{
    if (BitmapFailuresPending <= 0)
        return false;
    --BitmapFailuresPending;
    return true;
}

}  // namespace

extern "C" {

// Replaces the pending count rather than adding to it; zero or a negative count cancels it.
void StvGdiFailNextBitmaps(int count)
{
    std::lock_guard lock(Lock());
    BitmapFailuresPending = count > 0 ? count : 0;
}

HBITMAP WINAPI LoadBitmapA(HINSTANCE module, LPCSTR name)
{
    cairo_surface_t* image = DecodeImageResource(module, "bitmap", name);
    if (!image) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    std::lock_guard lock(Lock());
    // The failure test stands last here and in the other creators, so a request refused for its
    // size does not use up a pending failure. The decoded image must be freed on this way out too.
    if (!SizeAllowed(width, height) || BitmapFailsNow()) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    // The image is painted over white, so its transparent parts come out white and the resulting
    // bitmap is opaque.
    cairo_surface_t* surface = NewSurface(width, height, 0xFFFFFF);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    return AddBitmap(surface, 32);
}

// The context is only checked to exist; the bitmap gets 32 bits per pixel whatever the context is,
// and starts black.
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height)
{
    std::lock_guard lock(Lock());
    if (!FindDc(dc) || width < 0 || height < 0)
        return nullptr;
    // An empty size gives the default bitmap instead of a new one, before the failure count is
    // looked at.
    if (width == 0 || height == 0)
        return DefaultBitmap();
    if (!SizeAllowed(width, height) || BitmapFailsNow())
        return nullptr;
    return AddBitmap(NewSurface(width, height, 0x000000), 32);
}

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    std::lock_guard lock(Lock());
    if (width < 0 || height < 0 || planes != 1)
        return nullptr;
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 &&
        bitsPerPixel != 24 && bitsPerPixel != 32)
        return nullptr;
    if (width == 0 || height == 0)
        return DefaultBitmap();
    if (!SizeAllowed(width, height) || BitmapFailsNow())
        return nullptr;
    cairo_surface_t* surface = NewSurface(width, height, 0x000000);
    // Without initial bits the bitmap stays black.
    if (surface && bits)
        LoadBits(surface, width, height, bitsPerPixel, static_cast<const BYTE*>(bits));
    return AddBitmap(surface, static_cast<int>(bitsPerPixel));
}

BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX,
                   int sourceY, DWORD rop)
{
    std::lock_guard lock(Lock());
    DcObject* to = FindDc(dest);
    if (!to)
        return FALSE;
    // A null source is allowed, for operations that need none; a handle that is given but unknown
    // fails the call.
    DcObject* from = source ? FindDc(source) : nullptr;
    if (source && !from)
        return FALSE;
    return Blit(*to, x, y, width, height, from, sourceX, sourceY, rop);
}

BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    // There is no source to read here, so such operations are refused before the lock is taken.
    if (NeedsSource(rop))
        return FALSE;
    std::lock_guard lock(Lock());
    DcObject* to = FindDc(dc);
    return to && Blit(*to, x, y, width, height, nullptr, 0, 0, rop);
}

}  // extern "C"
