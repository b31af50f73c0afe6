// Bitmaps among a module's resources: PNG images stored as "bitmap/<id>",
// loaded as device-independent bitmaps, optionally with colours mapped (the
// common controls' CreateMappedBitmap and LoadImage's 3-D colour mapping).
// Also the image lists of the common controls: equally sized images kept in
// one strip.
#include "win32/commctrl.h"
#include "win32/gdi_internal.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace stvgdi {

namespace {

// Swaps the byte order: a COLORREF keeps red lowest, the surface keeps blue lowest with the top
// byte full. RGB(192, 0, 64), which is 0x004000C0, becomes 0xFFC00040.
uint32_t PixelOf(COLORREF colour)
{
    return 0xFF000000u | (uint32_t(GetRValue(colour)) << 16) | (uint32_t(GetGValue(colour)) << 8) |
           uint32_t(GetBValue(colour));
}

// The PNG resource as a new 32-bit surface, every pixel opaque; colours
// equal to a map's `from` become its `to`. Null when there is none.
cairo_surface_t* LoadBitmapSurface(HINSTANCE module, LPCSTR name, const COLORMAP* map, int count)
{
    cairo_surface_t* png = DecodeImageResource(module, "bitmap", name);
    if (!png)
        return nullptr;
    const int width = cairo_image_surface_get_width(png);
    const int height = cairo_image_surface_get_height(png);
    // The PNG is painted over this new surface instead of being handed out itself, so its
    // transparent parts blend with what the surface starts with.
    cairo_surface_t* surface = NewSurface(width, height, RGB(255, 255, 255));
    if (!surface) {
        cairo_surface_destroy(png);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_surface(cr, png, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(png);
    // Cairo must finish its pending drawing before the pixel bytes are touched directly, and must
    // be told of the change afterwards with mark_dirty.
    cairo_surface_flush(surface);
    if (map && count > 0) {
        unsigned char* pixels = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height; ++y) {
            // Rows are found by the stride, which cairo may make larger than width times four.
            auto* row = reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(stride));
            for (int x = 0; x < width; ++x) {
                // The top byte is forced full so that the comparison with PixelOf rests on colour
                // alone.
                const uint32_t pixel = row[x] | 0xFF000000u;
                for (int i = 0; i < count; ++i)
                    if (pixel == PixelOf(map[i].from)) {
                        row[x] = PixelOf(map[i].to);
                        // The first matching entry wins and its result isn't looked up again: with
                        // 128 to 192 and 192 to 200 in the map, a grey of 128 ends as 192.
                        break;
                    }
            }
        }
        cairo_surface_mark_dirty(surface);
    }
    return surface;
}

// Hands the surface over to a new bitmap object, so the caller must not destroy it. A null surface
// passes through as a null handle, which lets callers chain the loader without a check.
HBITMAP BitmapFromSurface(cairo_surface_t* surface)
{
    if (!surface)
        return nullptr;
    auto bitmap = std::make_unique<BitmapObject>();
    bitmap->surface = surface;
    bitmap->bitsPixel = 24;
    // The lock is needed just for the insertion; decoding and colour mapping have been done
    // without it.
    std::lock_guard lock(Lock());
    return static_cast<HBITMAP>(Insert(std::move(bitmap)));
}

// An HIMAGELIST is the address of one of these. Both sizes stay above zero, as ImageList_Create
// refuses others.
struct ImageList {
    int width = 0;
    int height = 0;
    std::vector<HBITMAP> images;  // one bitmap per image, owned
};

}  // namespace

}  // namespace stvgdi

using namespace stvgdi;

extern "C" {

// Handles bitmaps alone; the requested size is ignored and the image keeps its own. Without the
// mapping flag the map is empty, its count is 0 and the colours stay as stored.
HANDLE WINAPI LoadImageA(HINSTANCE module, LPCSTR name, UINT type, int, int, UINT flags)
{
    if (type != IMAGE_BITMAP)
        return nullptr;
    std::vector<COLORMAP> map;
    if (flags & LR_LOADMAP3DCOLORS) {
        // The system colours are read at load time, so a bitmap already loaded doesn't follow a
        // later change to them.
        map.push_back(COLORMAP{RGB(128, 128, 128), GetSysColor(COLOR_3DSHADOW)});
        map.push_back(COLORMAP{RGB(192, 192, 192), GetSysColor(COLOR_3DFACE)});
        map.push_back(COLORMAP{RGB(223, 223, 223), GetSysColor(COLOR_3DLIGHT)});
    }
    return BitmapFromSurface(LoadBitmapSurface(module, name, map.data(), int(map.size())));
}

// Uses the caller's colour map as given; a null map or a count of zero leaves the colours alone.
// The flags are ignored.
HBITMAP WINAPI CreateMappedBitmap(HINSTANCE module, INT_PTR id, UINT, LPCOLORMAP map, int count)
{
    return BitmapFromSurface(LoadBitmapSurface(module, MAKEINTRESOURCEA(id), map, count));
}

HIMAGELIST WINAPI ImageList_Create(int width, int height, UINT, int, int)
{
    // A width of zero would keep the loop in ImageList_Add from ever advancing.
    if (width <= 0 || height <= 0)
        return nullptr;
    auto* list = new ImageList;
    list->width = width;
    list->height = height;
    return reinterpret_cast<HIMAGELIST>(list);
}

// Deletes the images along with the list, so neither the handle nor its bitmaps may be used
// afterwards. A null handle returns FALSE.
BOOL WINAPI ImageList_Destroy(HIMAGELIST handle)
{
    auto* list = reinterpret_cast<ImageList*>(handle);
    if (!list)
        return FALSE;
    for (HBITMAP image : list->images)
        DeleteObject(image);
    delete list;
    return TRUE;
}

// Copies the strip into separate bitmaps and returns the index of the first one added, or -1. The
// strip stays the caller's, and the mask argument is ignored.
int WINAPI ImageList_Add(HIMAGELIST handle, HBITMAP strip, HBITMAP)
{
    auto* list = reinterpret_cast<ImageList*>(handle);
    BITMAP info{};
    if (!list || !strip || GetObjectA(strip, sizeof info, &info) == 0)
        return -1;
    const int first = int(list->images.size());
    HDC screen = GetDC(nullptr);
    HDC from = CreateCompatibleDC(screen);
    HDC to = CreateCompatibleDC(screen);
    HGDIOBJ keptFrom = SelectObject(from, strip);
    // Whole images are cut from the left and a narrower remainder is dropped: a strip 50 wide with
    // images 16 wide gives x = 0, 16 and 32, and the last 2 columns are lost.
    for (int x = 0; x + list->width <= info.bmWidth; x += list->width) {
        HBITMAP image = CreateCompatibleBitmap(screen, list->width, list->height);
        HGDIOBJ keptTo = SelectObject(to, image);
        BitBlt(to, 0, 0, list->width, list->height, from, x, 0, SRCCOPY);
        // The new image leaves the device context before it is stored, because ImageList_Draw
        // later selects it into another one.
        SelectObject(to, keptTo);
        list->images.push_back(image);
    }
    SelectObject(from, keptFrom);
    DeleteDC(from);
    DeleteDC(to);
    ReleaseDC(nullptr, screen);
    // A strip narrower than one image adds nothing and so counts as a failure.
    return int(list->images.size()) > first ? first : -1;
}

int WINAPI ImageList_GetImageCount(HIMAGELIST handle)
{
    auto* list = reinterpret_cast<ImageList*>(handle);
    return list ? int(list->images.size()) : 0;
}

// Both outputs are required and stay untouched on failure.
BOOL WINAPI ImageList_GetIconSize(HIMAGELIST handle, int* width, int* height)
{
    auto* list = reinterpret_cast<ImageList*>(handle);
    if (!list || !width || !height)
        return FALSE;
    *width = list->width;
    *height = list->height;
    return TRUE;
}

// Copies the image as an opaque rectangle, overwriting what lies beneath; the drawing style is
// ignored.
BOOL WINAPI ImageList_Draw(HIMAGELIST handle, int index, HDC dc, int x, int y, UINT)
{
    auto* list = reinterpret_cast<ImageList*>(handle);
    if (!list || index < 0 || index >= int(list->images.size()))
        return FALSE;
    HDC from = CreateCompatibleDC(dc);
    HGDIOBJ kept = SelectObject(from, list->images[size_t(index)]);
    const BOOL ok = BitBlt(dc, x, y, list->width, list->height, from, 0, 0, SRCCOPY);
    // Selecting the old bitmap back frees the image for the next draw or for DeleteObject.
    SelectObject(from, kept);
    DeleteDC(from);
    return ok;
}

}  // extern "C"
