/*
 * Paints rulers and runs the plain ruler window class. Registration loads two digit strips that
 * all windows of the class share; creating a window then attaches a heap record to it, which the
 * setters change and the window procedure reads when it paints. The setters only store, recompute
 * and invalidate, so drawing happens in WM_PAINT, through PaintRuler. PaintRuler itself takes all
 * it needs in a RulerPaint and uses neither the record nor the shared strips. Presses on a ruler
 * in page view are handed on to GridAndGuides.
 */
#include "stv/shell/ruler_window.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "mfc/afxwin.h"
#include "velmar/layout/view_mode.h"
#include "velmar/util/platform_services.h"
#include "velmar/view/grid_and_guides.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

constexpr COLORREF kRulerLight = RGB(255, 255, 255);
constexpr COLORREF kRulerShade = RGB(128, 128, 128);
constexpr COLORREF kRulerInk = RGB(0, 0, 0);
constexpr int32_t kRulerMinGlyphThickness = 8;
constexpr int32_t kRulerGlyphMargin = 8;
constexpr int32_t kRulerBareThickness = 16;
constexpr int32_t kRulerWindowLength = 100;
constexpr int kRulerClassNameSize = 40;

// State of one ruler window. The window owns it through its extra bytes, from CreateRulerWindow
// until WM_DESTROY. The interval is derived from orientation, unit and zoom, so Recompute must
// follow a change to any of these.
struct PlainRuler {
    int32_t orientation = 0;
    int32_t unit = 1;
    bool negate = false;
    float zoom = 100.0f;
    int32_t origin = 0;
    RulerInterval interval;
};

// Index 0 is the horizontal strip, 1 the vertical. Either may be null: labels are then left out
// and the bare thickness is used.
HBITMAP g_sharedDigits[2] = {nullptr, nullptr};
bool g_classRegistered = false;
std::string g_className;

int32_t PlainUnit(int32_t unit)
{
    return unit >= 1 && unit <= 7 ? unit : 1;
}

int32_t ScreenDpi(int32_t orientation)
{
    HDC screen = GetDC(nullptr);
    // Takes the resolution along the ruler's length, so a vertical ruler uses the vertical one. 96
    // stands in when no value can be had.
    const int dpi = screen ? GetDeviceCaps(screen, orientation == 1 ? LOGPIXELSY : LOGPIXELSX) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

SIZE DigitsSize(HBITMAP digits)
{
    BITMAP info{};
    if (!digits || GetObjectA(digits, int(sizeof info), &info) == 0)
        return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

void FillRulerRect(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// The label in glyphs, AND-combined: horizontal rulers left to right from
// (x, 2); vertical ones bottom to top, the first glyph lowest.
void DrawRulerLabel(HDC dc, HBITMAP digits, int32_t orientation, int32_t position, const std::string& text)
{
    const SIZE size = DigitsSize(digits);
    // A strip narrower than 11 pixels would give glyphs of width 0.
    if (size.cx < kRulerDigitGlyphs || size.cy <= 0)
        return;
    HDC source = CreateCompatibleDC(dc);
    if (!source)
        return;
    HGDIOBJ kept = SelectObject(source, digits);
    const int32_t glyph = size.cx / kRulerDigitGlyphs;  // across the strip's row
    const int32_t count = int32_t(text.size());
    for (int32_t i = 0; i < count; ++i) {
        const char c = text[size_t(i)];
        // The minus sign is the eleventh glyph. Another character is skipped but still takes up
        // its place, because positions come from i.
        const int32_t index = c == '-' ? 10 : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (index < 0)
            continue;
        if (orientation == 0) {
            BitBlt(dc, position + 3 + i * glyph, 2, glyph, size.cy, source, index * glyph, 0, SRCAND);
        } else {
            // Along a vertical ruler a glyph is the strip's height long.
            const int32_t y = position + size.cy * (count - i) + 2;
            // With glyphs 8 high, "12" puts the 1 at position + 18 and the 2 at position + 10, so
            // the text reads upwards.
            BitBlt(dc, 2, y, glyph, size.cy, source, index * glyph, 0, SRCAND);
        }
    }
    // The strip must leave the memory context before that is deleted, since it is shared and will
    // be selected again.
    SelectObject(source, kept);
    DeleteDC(source);
}

// Null for a null window and also while no record is attached, as during creation and after
// WM_DESTROY; callers must test for it.
PlainRuler* RecordOf(HWND window)
{
    return window ? reinterpret_cast<PlainRuler*>(GetWindowLongPtrA(window, 0)) : nullptr;
}

// Reads the shared strips for the thickness, so the class has to be registered first.
void Recompute(PlainRuler& ruler)
{
    ruler.interval = ComputeRulerInterval(ruler.unit, ruler.zoom, ScreenDpi(ruler.orientation),
                                          RulerThicknessFor(g_sharedDigits[ruler.orientation == 1], ruler.orientation));
}

void InvalidateRuler(HWND window, bool redraw)
{
    // The class has no background brush, so the erase request paints nothing; PaintRuler fills the
    // whole client area itself.
    InvalidateRect(window, nullptr, TRUE);
    if (redraw)
        UpdateWindow(window);
}

LRESULT CALLBACK RulerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(window, &ps);
        if (dc) {
            if (const PlainRuler* ruler = RecordOf(window)) {
                RECT client{};
                GetClientRect(window, &client);
                RulerPaint paint;
                paint.orientation = ruler->orientation;
                paint.negate = ruler->negate;
                paint.origin = ruler->origin;
                paint.interval = &ruler->interval;
                paint.digits = g_sharedDigits[ruler->orientation == 1];
                // Only marks in the invalid stretch are worked out. PaintRuler still copies the
                // whole client area, but the paint context clips the copy, so marks outside that
                // stretch stay on screen.
                paint.start = ruler->orientation == 0 ? ps.rcPaint.left : ps.rcPaint.top;
                paint.end = ruler->orientation == 0 ? ps.rcPaint.right : ps.rcPaint.bottom;
                paint.includeEnd = false;
                paint.guideStyle = 0;
                PaintRuler(dc, client, paint);
            }
            EndPaint(window, &ps);
        }
        return 0;
    }
    case WM_SETCURSOR:
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        return TRUE;
    case WM_LBUTTONDOWN:
    // The first press of a double click arrives as WM_LBUTTONDOWN, so BeginGuideFromRuler has
    // already run when AddGuideFromRuler is called.
    case WM_LBUTTONDBLCLK:
        if (const PlainRuler* ruler = RecordOf(window))
            if (GetCurrentViewMode() == kPageViewMode) {
                // The casts keep the sign: a coordinate word of 65535 becomes -1.
                const int32_t x = int16_t(LOWORD(lParam));
                const int32_t y = int16_t(HIWORD(lParam));
                const bool ctrl = (wParam & MK_CONTROL) != 0;
                if (message == WM_LBUTTONDOWN)
                    GridAndGuides::Get().BeginGuideFromRuler(window, x, y, ruler->orientation == 1, ctrl);
                else
                    GridAndGuides::Get().AddGuideFromRuler(x, y, ruler->orientation == 1, ctrl);
            }
        return 0;
    case WM_LBUTTONUP:
        return 0;
    case WM_DESTROY:
        // Deleting a null record does nothing. The slot is cleared so that later messages find no
        // record instead of a freed one.
        delete RecordOf(window);
        SetWindowLongPtrA(window, 0, 0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

// The caller owns the returned bitmap and must delete it. Any orientation other than 1 gets the
// horizontal strip.
HBITMAP LoadRulerDigits(HINSTANCE module, int32_t orientation)
{
    return LoadBitmapA(module, MAKEINTRESOURCEA(orientation == 1 ? kRulerDigitsVertical : kRulerDigitsHorizontal));
}

int32_t RulerGlyphThickness(HBITMAP digits, int32_t orientation)
{
    const SIZE size = DigitsSize(digits);
    if (size.cx <= 0 || size.cy <= 0)
        return 0;
    // Glyphs stand upright on both rulers, so across a vertical one counts a single glyph's width,
    // a eleventh of the strip, and across a horizontal one the strip's height.
    return orientation == 1 ? size.cx / kRulerDigitGlyphs : size.cy;
}

int32_t RulerThicknessFor(HBITMAP digits, int32_t orientation)
{
    const int32_t glyph = RulerGlyphThickness(digits, orientation);
    // A glyph extent of 10 gives 18; an extent of 7, or no strip, gives 16.
    return glyph >= kRulerMinGlyphThickness ? glyph + kRulerGlyphMargin : kRulerBareThickness;
}

// The client rectangle must start at (0, 0), because edges, ticks and the final copy are placed
// from there. An empty rectangle or a null target draws nothing.
void PaintRuler(HDC target, const RECT& client, const RulerPaint& paint)
{
    const int32_t width = client.right - client.left;
    const int32_t height = client.bottom - client.top;
    if (!target || width <= 0 || height <= 0)
        return;
    // One copy to the window: the ruler never shows half drawn.
    HDC dc = CreateCompatibleDC(target);
    // Made compatible with the target, not with the new memory context, whose initial bitmap is
    // monochrome. If either object cannot be made, drawing goes straight to the target.
    HBITMAP bitmap = dc ? CreateCompatibleBitmap(target, width, height) : nullptr;
    HGDIOBJ kept = bitmap ? SelectObject(dc, bitmap) : nullptr;
    HDC draw = bitmap ? dc : target;
    const bool horizontal = paint.orientation == 0;
    FillRect(draw, &client, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    // A horizontal ruler that is no wider than it is high gets its edges at the left and right,
    // like a vertical one.
    if (horizontal && width > height) {
        FillRulerRect(draw, RECT{0, 0, width, 2}, kRulerLight);
        FillRulerRect(draw, RECT{0, height - 2, width, height}, kRulerShade);
    } else {
        FillRulerRect(draw, RECT{0, 0, 2, height}, kRulerLight);
        FillRulerRect(draw, RECT{width - 2, 0, width, height}, kRulerShade);
    }
    if (paint.interval && paint.interval->length > 0.0) {
        const RulerInterval& interval = *paint.interval;
        HPEN pen = CreatePen(PS_SOLID, 1, kRulerInk);
        HGDIOBJ keptPen = SelectObject(draw, pen);
        // Ticks grow from the last pixel row or column inwards, and LineTo leaves out its end
        // point. At thickness 18 tick 0 is 16 long and covers 17 down to 2, stopping short of the
        // light edge.
        const int32_t base = (horizontal ? height : width) - 1;
        const int32_t guideLength = interval.ticks > 0 ? interval.tickLengths[0] : 0;
        for (const RulerMark& mark : RulerMarksBetween(interval, paint.origin, paint.start, paint.end,
                                                       paint.includeEnd)) {
            for (int32_t tick = 0; tick < interval.ticks; ++tick) {
                // Each tick is rounded from its own multiple of the spacing, so errors do not
                // build up: a spacing of 2.4 gives offsets 0, 2, 5, 7, 10.
                const int32_t at = mark.position + int32_t(std::lround(tick * interval.tickSpacing));
                if (paint.includeEnd && at > paint.end)
                    break;  // the ticks stop at the page's end too
                const int32_t length = interval.tickLengths[size_t(tick)];
                if (horizontal) {
                    MoveToEx(draw, at, base, nullptr);
                    LineTo(draw, at, base - length);
                } else {
                    MoveToEx(draw, base, at, nullptr);
                    LineTo(draw, base - length, at);
                }
            }
            DrawRulerLabel(draw, paint.digits, paint.orientation, mark.position,
                           RulerLabelText(mark.label, paint.negate));
            // Called once per interval with that interval's span, so guide marks are drawn only
            // over the intervals walked here.
            GridAndGuides::Get().DrawRulerGuideMarks(draw, !horizontal, mark.position,
                                                     mark.position + int32_t(std::lround(interval.length)), base,
                                                     guideLength, paint.guideStyle);
        }
        // The old pen goes back first, because a pen must not be deleted while it is selected.
        SelectObject(draw, keptPen);
        DeleteObject(pen);
    }
    if (bitmap) {
        BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
        // Order matters here too: copy, deselect the bitmap, delete it, then delete the context.
        SelectObject(dc, kept);
        DeleteObject(bitmap);
    }
    if (dc)
        DeleteDC(dc);
}

// Repeated calls return true at once. An empty class name fails before anything is loaded; a
// missing strip does not count as a failure.
bool RegisterRulerClass()
{
    if (g_classRegistered)
        return true;
    char name[kRulerClassNameSize + 1] = {};
    LoadResString(kRulerClassNameString, name, kRulerClassNameSize);
    if (!name[0])
        return false;
    g_sharedDigits[0] = LoadRulerDigits(AfxGetResourceHandle(), 0);
    g_sharedDigits[1] = LoadRulerDigits(AfxGetResourceHandle(), 1);
    WNDCLASSA record{};
    // Without CS_DBLCLKS the window procedure would get no WM_LBUTTONDBLCLK.
    record.style = CS_DBLCLKS;
    record.lpfnWndProc = &RulerWindowProc;
    // Room for one pointer, the record that RecordOf reads at offset 0.
    record.cbWndExtra = int(sizeof(PlainRuler*));
    record.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    record.hbrBackground = nullptr;
    record.lpszClassName = name;
    if (!RegisterClassA(&record)) {
        // The class flag is still false here, so this call only frees the two strips.
        UnregisterRulerClass();
        return false;
    }
    g_className = name;
    g_classRegistered = true;
    return true;
}

// Destroy the ruler windows first: UnregisterClassA fails while one exists, yet the strips are
// deleted regardless. A second call finds nothing left to do.
void UnregisterRulerClass()
{
    if (g_classRegistered)
        UnregisterClassA(g_className.c_str(), nullptr);
    g_classRegistered = false;
    for (HBITMAP& digits : g_sharedDigits) {
        if (digits)
            DeleteObject(digits);
        digits = nullptr;
    }
}

HWND CreateRulerWindow(HWND parent, int32_t orientation, int32_t unit, bool negate, float zoom, int32_t origin)
{
    if (!RegisterRulerClass())
        return nullptr;
    const bool vertical = orientation == 1;
    // The extra 2 makes up for the one-pixel border on both sides, so the client area is exactly
    // the thickness across.
    const int32_t across = RulerThicknessFor(g_sharedDigits[vertical], orientation) + 2;
    HWND window = CreateWindowExA(0, g_className.c_str(), "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0,
                                  vertical ? across : kRulerWindowLength, vertical ? kRulerWindowLength : across,
                                  parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(vertical ? kRulerWindowVerticalId
                                                                                        : kRulerWindowHorizontalId)),
                                  nullptr, nullptr);
    if (!window)
        return nullptr;
    // Attached only after creation, so messages sent by CreateWindowExA see no record. From
    // SetWindowLongPtrA on, WM_DESTROY frees it. The window sits at (0, 0) of its parent until the
    // caller moves it.
    auto* ruler = new PlainRuler;
    ruler->orientation = vertical ? 1 : 0;
    ruler->unit = PlainUnit(unit);
    ruler->negate = negate;
    ruler->zoom = zoom;
    ruler->origin = origin;
    Recompute(*ruler);
    SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(ruler));
    return window;
}

void SetRulerWindowOrigin(HWND window, int32_t origin, bool redraw)
{
    PlainRuler* ruler = RecordOf(window);
    // The interval does not depend on the origin, so a repaint is enough and Recompute is not
    // needed.
    if (!ruler || ruler->origin == origin)
        return;
    ruler->origin = origin;
    InvalidateRuler(window, redraw);
}

void SetRulerWindowUnit(HWND window, int32_t unit, bool redraw)
{
    PlainRuler* ruler = RecordOf(window);
    // Compared after normalising, so passing 0 or 9 to a ruler that already has unit 1 causes no
    // repaint.
    if (!ruler || ruler->unit == PlainUnit(unit))
        return;
    ruler->unit = PlainUnit(unit);
    Recompute(*ruler);
    InvalidateRuler(window, redraw);
}

void SetRulerWindowZoom(HWND window, float zoom, bool redraw)
{
    PlainRuler* ruler = RecordOf(window);
    if (!ruler || ruler->zoom == zoom)
        return;
    ruler->zoom = zoom;
    Recompute(*ruler);
    InvalidateRuler(window, redraw);
}

// Repaints at once even though no value changed, and needs no record.
void RefreshRulerWindow(HWND window)
{
    if (!window)
        return;
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

// Either output pointer may be null. The interval is copied, so it does not follow later unit or
// zoom changes; on false nothing is written.
bool GetRulerWindowInterval(HWND window, RulerInterval* interval, int32_t* origin)
{
    const PlainRuler* ruler = RecordOf(window);
    if (!ruler)
        return false;
    if (interval)
        *interval = ruler->interval;
    if (origin)
        *origin = ruler->origin;
    return true;
}
