// Icons: PNG images among a module's resources, drawn with their
// transparency at the system icon size.
#include "win32/gdi_internal.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

#include <cairo.h>

#include <cstring>
#include <string>

namespace stvgdi {

namespace {

// A read position over PNG bytes the caller owns, which must stay valid until decoding ends. `at`
// never passes `size`, so the subtraction in ReadPng cannot wrap.
struct PngReader {
    const BYTE* data;
    size_t size;
    size_t at = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length)
{
    auto* reader = static_cast<PngReader*>(closure);
    // A request is met whole or refused: with 10 bytes left, asking for 13 copies nothing and ends
    // the decode with an error.
    if (reader->size - reader->at < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, reader->data + reader->at, length);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

cairo_surface_t* DecodePng(const BYTE* data, size_t size)
{
    if (!data || size < 8)
        return nullptr;
    PngReader reader{data, size};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
    // Cairo reports failure through an error surface rather than null, so the status decides, and
    // the failed surface is released too.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

cairo_surface_t* DecodeImageResource(HINSTANCE module, const char* kind, LPCSTR name)
{
    if (!name)
        return nullptr;
    const uintptr_t value = reinterpret_cast<uintptr_t>(name);
    // Win32 passes a numeric id in the pointer itself, so a value below 0x10000 must not be read
    // as a string. With kind "icon", both 7 and "#7" look up "icon/7".
    std::string id = value < 0x10000 ? std::to_string(value) : std::string(name);
    if (!id.empty() && id[0] == '#')
        id.erase(0, 1);
    SIZE_T size = 0;
    const BYTE* data =
        StvFindModuleResource(reinterpret_cast<HMODULE>(module), (std::string(kind) + "/" + id).c_str(), &size);
    return DecodePng(data, size);
}

// The surface still belongs to the icon: callers hold Lock() while using it and do not destroy it.
cairo_surface_t* IconSurface(HICON icon)
{
    IconObject* found = FindAs<IconObject>(icon, Kind::Icon);
    return found ? found->surface : nullptr;
}

}  // namespace stvgdi

using namespace stvgdi;

extern "C" {

HICON WINAPI LoadIconA(HINSTANCE module, LPCSTR name)
{
    // Decoding needs no shared state, so it runs before the lock is taken.
    cairo_surface_t* surface = DecodeImageResource(module, "icon", name);
    if (!surface)
        return nullptr;
    std::lock_guard lock(Lock());
    auto icon = std::make_unique<IconObject>();
    icon->surface = surface;
    return static_cast<HICON>(Insert(std::move(icon)));
}

BOOL WINAPI DrawIcon(HDC handle, int x, int y, HICON icon)
{
    return DrawIconEx(handle, x, y, icon, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0, nullptr,
                      DI_NORMAL);
}

BOOL WINAPI DrawIconEx(HDC handle, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH, UINT flags)
{
    const int systemWidth = GetSystemMetrics(SM_CXICON);
    const int systemHeight = GetSystemMetrics(SM_CYICON);
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    cairo_surface_t* image = IconSurface(icon);
    if (!dc || !image)
        return FALSE;
    Canvas canvas(*dc);
    if (!canvas)
        return FALSE;
    cairo_t* cr = canvas.get();
    int imageWidth = cairo_image_surface_get_width(image);
    int imageHeight = cairo_image_surface_get_height(image);
    // No size given: the system size with DI_DEFAULTSIZE, else the icon's own.
    const bool systemSize = (flags & DI_DEFAULTSIZE) != 0;
    // Each side is chosen on its own: a 48x48 image with cx 0, cy 24 and no DI_DEFAULTSIZE is
    // drawn 48x24.
    const int width = cx > 0 ? cx : systemSize ? systemWidth : imageWidth;
    const int height = cy > 0 ? cy : systemSize ? systemHeight : imageHeight;
    cairo_translate(cr, x, y);
    // The clip is set before scaling, so it is in target pixels. It bounds the later paint, which
    // would otherwise cover everything the canvas allows.
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_clip(cr);
    cairo_scale(cr, double(width) / imageWidth, double(height) / imageHeight);
    cairo_set_source_surface(cr, image, 0, 0);
    // At its own size the image needs no interpolation, so its pixels are taken unchanged.
    if (imageWidth == width && imageHeight == height)
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    return TRUE;
}

// On failure `size` is left as it was.
BOOL StvGetIconSize(HICON icon, SIZE* size)
{
    std::lock_guard lock(Lock());
    cairo_surface_t* image = IconSurface(icon);
    if (!image || !size)
        return FALSE;
    *size = SIZE{cairo_image_surface_get_width(image), cairo_image_surface_get_height(image)};
    return TRUE;
}

BOOL WINAPI DestroyIcon(HICON icon)
{
    std::lock_guard lock(Lock());
    // The kind check keeps a pen or font handle from being erased here.
    if (!FindAs<IconObject>(icon, Kind::Icon))
        return FALSE;
    Erase(icon);
    return TRUE;
}

}  // extern "C"
