// A window's picture: its surface with its visible children drawn over it,
// and the window under a point.
#include <cairo.h>

#include <strings.h>

#include <algorithm>
#include <vector>

#include "screen/screen_internal.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

constexpr int kMaxPictureSide = 8192;

void SetColour(cairo_t* cr, COLORREF colour)
{
    cairo_set_source_rgb(cr, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0);
}

// The colour a class background brush paints: a system colour index plus
// one, or a solid brush.
bool BackgroundColour(HWND window, COLORREF* colour)
{
    const ULONG_PTR brush = GetClassLongPtrW(window, GCLP_HBRBACKGROUND);
    if (!brush)
        return false;
    if (brush <= 31) {
        *colour = GetSysColor(int(brush) - 1);
        return true;
    }
    LOGBRUSH logBrush{};
    if (GetObjectW(reinterpret_cast<HGDIOBJ>(brush), sizeof logBrush, &logBrush) != sizeof logBrush ||
        logBrush.lbStyle != BS_SOLID)
        return false;
    *colour = logBrush.lbColor;
    return true;
}

void DrawTree(cairo_t* cr, HWND window, int x, int y, int width, int height)
{
    cairo_save(cr);
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    int surfaceWidth = 0, surfaceHeight = 0, stride = 0;
    const BYTE* pixels = StvGdiGetWindowPixels(window, &surfaceWidth, &surfaceHeight, &stride);
    COLORREF colour = 0;
    if (pixels) {
        cairo_surface_t* own = cairo_image_surface_create_for_data(const_cast<BYTE*>(pixels), CAIRO_FORMAT_ARGB32,
                                                                   surfaceWidth, surfaceHeight, stride);
        cairo_set_source_surface(cr, own, x, y);
        cairo_paint(cr);
        cairo_surface_destroy(own);
    } else if (BackgroundColour(window, &colour)) {
        SetColour(cr, colour);
        cairo_paint(cr);
    }
    // The thread's caret, shown on this window, inverts what is under it.
    int caretWidth = 0, caretHeight = 0;
    POINT caret{0, 0};
    if (StvGetCaretWindow(&caretWidth, &caretHeight) == window && StvIsCaretShown() && GetCaretPos(&caret)) {
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
        cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
        cairo_rectangle(cr, x + caret.x, y + caret.y, caretWidth, caretHeight);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // Children are listed top first: the bottom one is drawn first.
    std::vector<HWND> children;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (!(GetWindowLongPtrW(*it, GWL_STYLE) & WS_VISIBLE))
            continue;
        RECT r{};
        GetWindowRect(*it, &r);
        POINT origin{r.left, r.top};
        ScreenToClient(window, &origin);
        DrawTree(cr, *it, x + int(origin.x), y + int(origin.y), int(r.right - r.left), int(r.bottom - r.top));
    }
    // A dropped-down list is painted into this window's surface, under the
    // children that keep surfaces of their own (a preview, a picture list):
    // it is shown again over them, as the list lies over its siblings.
    if (pixels) {
        cairo_surface_t* own = nullptr;
        for (HWND child : children) {
            char name[16] = "";
            RECT list{};
            if (!(GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE) ||
                GetClassNameA(child, name, int(sizeof name)) <= 0 || strcasecmp(name, "COMBOBOX") != 0 ||
                !SendMessageA(child, CB_GETDROPPEDSTATE, 0, 0) ||
                !SendMessageA(child, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list)))
                continue;
            POINT corner{list.left, list.top};
            ScreenToClient(window, &corner);
            if (!own)
                own = cairo_image_surface_create_for_data(const_cast<BYTE*>(pixels), CAIRO_FORMAT_ARGB32,
                                                          surfaceWidth, surfaceHeight, stride);
            cairo_save(cr);
            cairo_rectangle(cr, x + corner.x, y + corner.y, list.right - list.left, list.bottom - list.top);
            cairo_clip(cr);
            cairo_set_source_surface(cr, own, x, y);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        if (own)
            cairo_surface_destroy(own);
    }
    cairo_restore(cr);
}

// A closed drop-down combo box covers no more than its field: the rest of
// its window is where its list would drop, and a click there is for the
// control below (a dialog's buttons often lie under a combo box's list).
bool BelowClosedComboField(HWND child, LONG_PTR style, const RECT& r, POINT onScreen)
{
    char name[16] = "";
    if ((style & 3) == CBS_SIMPLE || GetClassNameA(child, name, int(sizeof name)) <= 0 ||
        strcasecmp(name, "COMBOBOX") != 0 || SendMessageA(child, CB_GETDROPPEDSTATE, 0, 0))
        return false;
    return onScreen.y >= r.top + std::min<LONG>(r.bottom - r.top, STV_COMBOBOX_FIELD_HEIGHT);
}

// A dropped-down list is drawn over its siblings, whatever their order, and
// takes the clicks there: the combo box whose list holds the point.
HWND DroppedComboListAt(HWND parent, POINT onScreen)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[16] = "";
        const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
        if (!(style & WS_VISIBLE) || (style & WS_DISABLED) || GetClassNameA(child, name, int(sizeof name)) <= 0 ||
            strcasecmp(name, "COMBOBOX") != 0 || !SendMessageA(child, CB_GETDROPPEDSTATE, 0, 0))
            continue;
        RECT r{};
        GetWindowRect(child, &r);
        if (onScreen.x >= r.left && onScreen.x < r.right && onScreen.y >= r.top && onScreen.y < r.bottom)
            return child;
    }
    return nullptr;
}

}  // namespace

cairo_surface_t* StvComposeWindowSurface(HWND window)
{
    if (!IsWindow(window))
        return nullptr;
    RECT r{};
    GetWindowRect(window, &r);
    const int width = std::clamp<int>(int(r.right - r.left), 1, kMaxPictureSide);
    const int height = std::clamp<int>(int(r.bottom - r.top), 1, kMaxPictureSide);
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(picture);
        return nullptr;
    }
    cairo_t* cr = cairo_create(picture);
    // Before anything painted, the window shows the system's window colour.
    SetColour(cr, GetSysColor(COLOR_WINDOW));
    cairo_paint(cr);
    DrawTree(cr, window, 0, 0, width, height);
    cairo_destroy(cr);
    cairo_surface_flush(picture);
    return picture;
}

bool StvComposeWindow(HWND window, StvScreenImage* out)
{
    cairo_surface_t* picture = StvComposeWindowSurface(window);
    if (!picture || !out) {
        if (picture)
            cairo_surface_destroy(picture);
        return false;
    }
    stvscreen::ImageFromSurface(picture, out);
    cairo_surface_destroy(picture);
    return true;
}

HWND StvWindowAtPoint(HWND topLevel, POINT clientPoint)
{
    if (!IsWindow(topLevel))
        return nullptr;
    POINT onScreen = clientPoint;
    ClientToScreen(topLevel, &onScreen);
    HWND found = topLevel;
    for (;;) {
        HWND deeper = DroppedComboListAt(found, onScreen);
        for (HWND child = GetWindow(found, GW_CHILD); child && !deeper; child = GetWindow(child, GW_HWNDNEXT)) {
            const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
            if (!(style & WS_VISIBLE))
                continue;
            RECT r{};
            GetWindowRect(child, &r);
            if (onScreen.x < r.left || onScreen.x >= r.right || onScreen.y < r.top || onScreen.y >= r.bottom ||
                BelowClosedComboField(child, style, r, onScreen))
                continue;
            // A disabled child takes the click from its parent and keeps it.
            if (style & WS_DISABLED)
                return nullptr;
            deeper = child;
            break;  // the topmost child there
        }
        if (!deeper)
            return found;
        found = deeper;
    }
}

bool StvClickTracker::Press(HWND window, int button, POINT point, DWORD timeMs)
{
    constexpr DWORD kDoubleClickMs = 500;
    const int slack = GetSystemMetrics(SM_CXDOUBLECLK);
    const bool twice = m_armed && window == m_window && button == m_button && timeMs - m_time <= kDoubleClickMs &&
                       std::abs(point.x - m_point.x) <= slack && std::abs(point.y - m_point.y) <= slack;
    m_window = window;
    m_button = button;
    m_point = point;
    m_time = timeMs;
    // After a double click the next press starts a new pair.
    m_armed = !twice;
    return twice;
}
