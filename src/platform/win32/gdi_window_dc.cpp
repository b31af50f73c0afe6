// Device contexts of the screen and of windows. The screen is one 1920x1080
// surface, made on the first drawing call to a screen device context (one
// used only to measure text makes none); each window paints into its own surface, sized to its client
// rectangle, made on the first GetDC and dropped when the window is destroyed.
//
// The window manager is asked for client rectangles, and registers our
// destroy hook, only while the graphics lock is not held, so the two locks are
// never taken in both orders.
#include "win32/gdi_internal.h"
#include "win32/winuser.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <unordered_map>

namespace stvgdi {

namespace {

constexpr COLORREF kFreshSurface = 0xFFFFFF;
// Bumped whenever a window's device context is let go: what a screen shows
// may have changed.
std::atomic<unsigned> g_windowPaintSerial{0};

struct Surfaces {
    cairo_surface_t* screen = nullptr;
    std::unordered_map<HWND, cairo_surface_t*> windows;
};

Surfaces& TheSurfaces()
{
    static Surfaces* surfaces = new Surfaces;  // device contexts may outlive static destruction
    return *surfaces;
}

void WindowDestroyed(HWND window)
{
    std::lock_guard lock(Lock());
    Surfaces& surfaces = TheSurfaces();
    auto found = surfaces.windows.find(window);
    if (found == surfaces.windows.end())
        return;
    // Device contexts still open on the window keep their own reference.
    cairo_surface_destroy(found->second);
    surfaces.windows.erase(found);
}

// The window's surface at its present client size; a resized window gets a
// new surface that starts with what the old one showed.
cairo_surface_t* WindowSurface(HWND window, int width, int height)
{
    Surfaces& surfaces = TheSurfaces();
    auto found = surfaces.windows.find(window);
    cairo_surface_t* old = found != surfaces.windows.end() ? found->second : nullptr;
    if (old && cairo_image_surface_get_width(old) == width && cairo_image_surface_get_height(old) == height)
        return old;
    cairo_surface_t* surface = NewSurface(width, height, kFreshSurface);
    if (!surface)
        return nullptr;
    if (old) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_surface(cr, old, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_rectangle(cr, 0, 0, std::min(width, cairo_image_surface_get_width(old)),
                        std::min(height, cairo_image_surface_get_height(old)));
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        cairo_surface_destroy(old);
    }
    surfaces.windows[window] = surface;
    return surface;
}

void HookWindowDestruction()
{
    static std::once_flag once;
    std::call_once(once, [] { StvSetWindowDestroyedHook(WindowDestroyed); });
}

}  // namespace

cairo_surface_t* ScreenSurface()
{
    Surfaces& surfaces = TheSurfaces();
    if (!surfaces.screen)
        surfaces.screen = NewSurface(kScreenWidth, kScreenHeight, kFreshSurface);
    return surfaces.screen;
}

}  // namespace stvgdi

using namespace stvgdi;

extern "C" {

HDC WINAPI GetDC(HWND window)
{
    if (!window) {
        std::lock_guard lock(Lock());
        return NewDc(DcKind::Screen, nullptr, nullptr);
    }
    RECT client{0, 0, 0, 0};
    if (!GetClientRect(window, &client))
        return nullptr;
    HookWindowDestruction();
    // A window without area still gets a pixel to draw into.
    int width = std::clamp<long long>(static_cast<long long>(client.right) - client.left, 1, kScreenWidth * 8);
    int height = std::clamp<long long>(static_cast<long long>(client.bottom) - client.top, 1, kScreenHeight * 8);
    std::lock_guard lock(Lock());
    cairo_surface_t* surface = WindowSurface(window, width, height);
    return surface ? NewDc(DcKind::Window, window, surface) : nullptr;
}

int WINAPI ReleaseDC(HWND window, HDC handle)
{
    (void)window;  // the device context knows its window
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc || dc->dcKind == DcKind::Memory || dc->dcKind == DcKind::Printer)
        return 0;
    if (dc->dcKind == DcKind::Window)
        g_windowPaintSerial.fetch_add(1);
    DestroyDc(handle);
    return 1;
}

unsigned StvGdiWindowPaintSerial()
{
    return g_windowPaintSerial.load();
}

const BYTE* StvGdiGetWindowPixels(HWND window, int* width, int* height, int* stride)
{
    std::lock_guard lock(Lock());
    Surfaces& surfaces = TheSurfaces();
    auto found = surfaces.windows.find(window);
    if (!window || found == surfaces.windows.end())
        return nullptr;
    cairo_surface_t* surface = found->second;
    cairo_surface_flush(surface);
    if (width)
        *width = cairo_image_surface_get_width(surface);
    if (height)
        *height = cairo_image_surface_get_height(surface);
    if (stride)
        *stride = cairo_image_surface_get_stride(surface);
    return cairo_image_surface_get_data(surface);
}

}  // extern "C"
