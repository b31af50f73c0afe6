// Cursors for a screen: the X cursor-font glyphs that stand for the system
// cursors, and the program's cursor pictures as two-colour bitmaps (what X
// cursors made from pixmaps take).
#include <X11/cursorfont.h>
#include <cairo.h>

#include <cstring>
#include <string>

#include "screen/screen.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace {

struct SystemCursorShape {
    UINT id;
    int shape;
    const char* name;
};

constexpr SystemCursorShape kSystemCursorShapes[] = {
    {32512, XC_left_ptr, "left_ptr"},                        // arrow
    {32513, XC_xterm, "xterm"},                              // text beam
    {32514, XC_watch, "watch"},                              // wait
    {32515, XC_crosshair, "crosshair"},                      // cross
    {32516, XC_sb_up_arrow, "sb_up_arrow"},                  // up arrow
    {32642, XC_bottom_right_corner, "bottom_right_corner"},  // north-west to south-east
    {32643, XC_bottom_left_corner, "bottom_left_corner"},    // north-east to south-west
    {32644, XC_sb_h_double_arrow, "sb_h_double_arrow"},      // west to east
    {32645, XC_sb_v_double_arrow, "sb_v_double_arrow"},      // north to south
    {32646, XC_fleur, "fleur"},                              // all four ways
    {32648, XC_circle, "circle"},                            // not allowed
    {32649, XC_hand2, "hand2"},                              // hand
    {32650, XC_watch, "watch"},                              // starting
};

const SystemCursorShape* FindShape(UINT id)
{
    for (const SystemCursorShape& entry : kSystemCursorShapes)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

struct PngSource {
    const unsigned char* data;
    size_t size;
    size_t at;
};

cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length)
{
    auto* source = static_cast<PngSource*>(closure);
    if (length > source->size - source->at)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, source->data + source->at, length);
    source->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// Larger pictures are no cursors.
constexpr int kMostCursorSide = 256;
// At or above this opacity a pixel is part of the cursor, below this
// brightness (of 255 x 3) it is ink.
constexpr unsigned kOpaqueAlpha = 128;
constexpr unsigned kInkBrightness = 3 * 128;

// The image's size as its header says, checked before anything is decoded:
// a cursor picture is small, and a header asking for more is refused before
// the decoder allocates it.
bool SmallPngHeader(const uint8_t* bytes, size_t size)
{
    constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    constexpr size_t kHeaderEnd = 8 + 8 + 8;  // signature, chunk length and type, width and height
    if (size < kHeaderEnd || std::memcmp(bytes, kSignature, 8) != 0 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return false;
    auto word = [&](size_t at) {
        return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) |
               uint32_t(bytes[at + 3]);
    };
    const uint32_t width = word(16);
    const uint32_t height = word(20);
    return width > 0 && height > 0 && width <= uint32_t(kMostCursorSide) && height <= uint32_t(kMostCursorSide);
}

}  // namespace

int StvXCursorShape(UINT systemCursorId)
{
    const SystemCursorShape* entry = FindShape(systemCursorId);
    return entry ? entry->shape : -1;
}

const char* StvXCursorShapeName(UINT systemCursorId)
{
    const SystemCursorShape* entry = FindShape(systemCursorId);
    return entry ? entry->name : nullptr;
}

bool StvGetCursorPicture(HCURSOR cursor, StvCursorPicture* out)
{
    if (!out)
        return false;
    HMODULE module = nullptr;
    const int id = StvModuleCursorSource(cursor, &module);
    if (id <= 0)
        return false;
    const std::string name = "cursor/" + std::to_string(id);
    SIZE_T size = 0;
    const BYTE* bytes = StvFindModuleResource(module, name.c_str(), &size);
    return bytes && StvCursorPictureFromPng(bytes, size_t(size), out);
}

bool StvCursorPictureFromPng(const uint8_t* bytes, size_t size, StvCursorPicture* out)
{
    if (!bytes || !out || !SmallPngHeader(bytes, size))
        return false;
    PngSource source{bytes, size, 0};
    cairo_surface_t* picture = cairo_image_surface_create_from_png_stream(&ReadPng, &source);
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(picture);
        return false;
    }
    cairo_surface_flush(picture);
    const int width = cairo_image_surface_get_width(picture);
    const int height = cairo_image_surface_get_height(picture);
    const cairo_format_t format = cairo_image_surface_get_format(picture);
    if (width <= 0 || height <= 0 || width > kMostCursorSide || height > kMostCursorSide ||
        (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)) {
        cairo_surface_destroy(picture);
        return false;
    }
    out->width = width;
    out->height = height;
    out->hotSpot = POINT{0, 0};
    const size_t rowBytes = size_t(out->RowBytes());
    out->ink.assign(rowBytes * size_t(height), 0);
    out->mask.assign(rowBytes * size_t(height), 0);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = row[x];
            const unsigned alpha = format == CAIRO_FORMAT_ARGB32 ? (pixel >> 24) & 0xFF : 0xFF;
            if (alpha < kOpaqueAlpha)
                continue;
            // Cairo keeps the colours premultiplied: brought back to full
            // strength before they are judged.
            const unsigned r = ((pixel >> 16) & 0xFF) * 255 / alpha;
            const unsigned g = ((pixel >> 8) & 0xFF) * 255 / alpha;
            const unsigned b = (pixel & 0xFF) * 255 / alpha;
            const size_t at = size_t(y) * rowBytes + size_t(x / 8);
            const uint8_t bit = uint8_t(1u << (x % 8));
            out->mask[at] |= bit;
            if (r + g + b < kInkBrightness)
                out->ink[at] |= bit;
        }
    }
    cairo_surface_destroy(picture);
    return true;
}
