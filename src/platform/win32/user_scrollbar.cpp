// Scroll bars and the scrolling of window contents. A SCROLLBAR control
// keeps a range and a position; so does every other window for its own bar.
// The control draws itself (two arrow buttons, the track and a thumb as long
// as the page is of the range) and answers the mouse as the system's does:
// an arrow steps a line, the track a page (both repeating while the button
// is held), the thumb is dragged. Each move reaches the parent as WM_VSCROLL
// (SBS_VERT) or WM_HSCROLL with the control as lParam; a drag reports
// SB_THUMBTRACK while it moves and SB_THUMBPOSITION where it ends, the track
// position answering SIF_TRACKPOS meanwhile; every press ends with
// SB_ENDSCROLL.
#include "win32/user_internal.h"
#include "win32/wingdi.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace stvuser {

// The highest position: with a page the thumb covers it.
int ScrollTop(const Window& w)
{
    // The page is unsigned, so it is capped at the largest int before the conversion, which would
    // otherwise turn a huge page negative.
    const int page = static_cast<int>(std::min<UINT>(w.scrollPage, 0x7FFFFFFF));
    // For a range of 0 to 99 and a page of 10 the top is 90, where the thumb covers 90 to 99. A
    // page of 0 or 1 leaves the top at 99, and the result never drops below the minimum, which the
    // clamps on scrollPos rely on.
    return std::max(w.scrollMin, w.scrollMax - std::max(page - 1, 0));
}

namespace {

constexpr int kMinThumb = 8;
constexpr UINT_PTR kRepeatTimer = 0x5C01;
// The pause before the first repeat is longer than those between later ones, so a short click
// makes a single step.
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 50;

// What the pointer is over, or what the button went down on.
enum class Part { None, LineBack, LineForward, PageBack, PageForward, Thumb };

// A press in progress on one control.
struct Press {
    // None means no press; SetPress stores no entry for it, and PressOf answers it for a window
    // without one.
    Part part = Part::None;
    bool dragging = false;
    // Meaningful only while dragging; it is kept apart from the window's scrollPos, which a drag
    // does not change by itself.
    int trackPosition = 0;
    int grab = 0;      // pixels from the thumb's start to the pointer
    POINT pointer{};  // where the pointer was last seen, in client pixels
};

// Guards the presses only. The window table has its own lock, and the two are never held together
// here: a press is copied out first, then the window lock is taken.
std::mutex& PressLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::map<HWND, Press>& Presses()
{
    static auto* presses = new std::map<HWND, Press>;  // outlives static destruction
    return *presses;
}

// The control's lengths along its axis, in client pixels.
struct Geometry {
    bool vertical = true;
    int length = 0;     // along the axis
    int thickness = 0;  // across it
    int arrow = 0;      // each arrow button
    int thumbStart = 0;
    int thumbLength = 0;  // 0: no thumb (disabled, or nothing to scroll)
    int minimum = 0;
    int top = 0;  // the highest position
};

// Answers a copy, so callers can send messages afterwards without holding the lock; changes must
// go back through SetPress.
Press PressOf(HWND window)
{
    std::lock_guard<std::mutex> guard(PressLock());
    auto found = Presses().find(window);
    return found == Presses().end() ? Press{} : found->second;
}

// Painting, hit testing and dragging all take their lengths from here, so what is drawn and what
// the mouse meets agree. An unknown window gives zero lengths, where HitPart finds nothing.
Geometry Measure(HWND window)
{
    Geometry g;
    const Press press = PressOf(window);
    RECT client{};
    GetClientRect(window, &client);
    Guard guard(Lock());
    auto w = Find(window);
    if (!w)
        return g;
    g.vertical = (w->style & SBS_VERT) != 0;
    g.length = g.vertical ? client.bottom : client.right;
    g.thickness = g.vertical ? client.right : client.bottom;
    // On a short bar the arrows share the length: with thickness 16 and length 20 each gets 10 and
    // no track remains.
    g.arrow = std::max(0, std::min(g.thickness, g.length / 2));
    g.minimum = w->scrollMin;
    g.top = ScrollTop(*w);
    const int track = g.length - 2 * g.arrow;
    // Both ends count, so 0 to 99 is 100 positions. The sum is 64-bit because the difference of
    // two ints can overflow.
    const int64_t range = int64_t(w->scrollMax) - w->scrollMin + 1;
    const bool enabled = !(w->style & WS_DISABLED);
    // Returning here leaves thumbLength at 0 while the arrows keep their size, so they are still
    // drawn.
    if (!enabled || g.top <= g.minimum || track < kMinThumb || range <= 0)
        return g;
    // Without a page there is no proportion to show, and the thumb is as long as the bar is thick.
    const int64_t page = w->scrollPage ? int64_t(w->scrollPage) : int64_t(g.thickness);
    // A bar 232 long and 16 thick has a track of 200; page 10 of the range 0 to 99 gives a thumb
    // of 20. The lower bound keeps it large enough to grab, and the track >= kMinThumb test above
    // keeps the clamp's bounds in order.
    g.thumbLength = int(std::clamp<int64_t>(w->scrollPage ? track * page / range : page, kMinThumb, track));
    // During a drag the thumb follows the pointer even if the parent has not stored the new
    // position.
    const int position = press.dragging ? press.trackPosition : w->scrollPos;
    // The thumb can travel track minus thumb, 180 pixels in the example above, over the positions
    // from minimum to top. Position 45 of 0 to 90 starts it at 16 + 45 * 180 / 90 = 106.
    g.thumbStart =
        g.arrow + int(int64_t(position - g.minimum) * (track - g.thumbLength) / std::max(1, g.top - g.minimum));
    return g;
}

Part HitPart(const Geometry& g, POINT point)
{
    const int along = g.vertical ? point.y : point.x;
    if (along < 0 || along >= g.length)
        return Part::None;
    if (along < g.arrow)
        return Part::LineBack;
    if (along >= g.length - g.arrow)
        return Part::LineForward;
    // Without a thumb the track cannot be paged, so a press there is ignored.
    if (g.thumbLength == 0)
        return Part::None;
    if (along < g.thumbStart)
        return Part::PageBack;
    if (along >= g.thumbStart + g.thumbLength)
        return Part::PageForward;
    return Part::Thumb;
}

// The position a thumb whose start stands at `thumbStart` shows.
int PositionAt(const Geometry& g, int thumbStart)
{
    // This reverses the thumbStart formula in Measure: with a travel of 180 and a top of 90, a
    // start of 106 is offset 90 and gives position 45.
    const int travel = g.length - 2 * g.arrow - g.thumbLength;
    // A thumb that fills the track, or a missing track, leaves nothing to divide by.
    if (travel <= 0)
        return g.minimum;
    // Dragging beyond either end holds the position at the minimum or the top.
    const int64_t offset = std::clamp(thumbStart - g.arrow, 0, travel);
    return g.minimum + int(offset * (int64_t(g.top) - g.minimum) / travel);
}

// The codes serve both directions, since the SB_LINELEFT family has the same values as the
// SB_LINEUP family.
int CodeOf(Part part)
{
    switch (part) {
    case Part::LineBack: return SB_LINEUP;
    case Part::LineForward: return SB_LINEDOWN;
    case Part::PageBack: return SB_PAGEUP;
    case Part::PageForward: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
    }
}

// SendMessage returns only after the parent has handled the scroll, and the parent may call back
// into this control, so neither lock may be held here. The position is cut to 16 bits in wParam;
// GetScrollInfo gives it in full.
void Notify(HWND window, int code, int position)
{
    const bool vertical = (GetWindowLongA(window, GWL_STYLE) & SBS_VERT) != 0;
    if (HWND parent = GetParent(window))
        SendMessageA(parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(WORD(code), WORD(position)),
                     reinterpret_cast<LPARAM>(window));
}

void SetPress(HWND window, const Press& press)
{
    std::lock_guard<std::mutex> guard(PressLock());
    if (press.part == Part::None)
        Presses().erase(window);
    else
        Presses()[window] = press;
}

// A step of a held arrow or track while the pointer stays on it; the track
// stops once the thumb has come under the pointer.
void Step(HWND window, const Press& press)
{
    // The geometry is measured anew because the last step may have moved the thumb. The position
    // sent is the current one: the control does not move itself, the parent does so by setting a
    // new position.
    if (HitPart(Measure(window), press.pointer) == press.part)
        Notify(window, CodeOf(press.part), GetScrollPos(window, SB_CTL));
}

void EndPress(HWND window)
{
    const Press press = PressOf(window);
    if (press.part == Part::None)
        return;
    KillTimer(window, kRepeatTimer);
    // The press must be cleared before ReleaseCapture, which sends WM_CAPTURECHANGED and so enters
    // EndPress again; that inner call finds no press and returns, and the parent gets SB_ENDSCROLL
    // once.
    SetPress(window, Press{});
    if (GetCapture() == window)
        ReleaseCapture();
    // The local copy still holds the drag's last position, although the stored press is gone.
    if (press.dragging)
        Notify(window, SB_THUMBPOSITION, press.trackPosition);
    // Read after the message above, so it includes a position the parent has just set.
    Notify(window, SB_ENDSCROLL, GetScrollPos(window, SB_CTL));
    InvalidateRect(window, nullptr, FALSE);
}

void Bevel(HDC dc, const RECT& r, bool pressed)
{
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    // Swapping the light and dark edges makes the face look sunken.
    const HBRUSH light = GetSysColorBrush(pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
    const HBRUSH dark = GetSysColorBrush(pressed ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW);
    const RECT top{r.left, r.top, r.right, r.top + 1}, left{r.left, r.top, r.left + 1, r.bottom};
    const RECT bottom{r.left, r.bottom - 1, r.right, r.bottom}, right{r.right - 1, r.top, r.right, r.bottom};
    FillRect(dc, &top, light);
    FillRect(dc, &left, light);
    FillRect(dc, &bottom, dark);
    FillRect(dc, &right, dark);
}

// An arrow button with its triangle pointing back (up or left) or forward.
void Arrow(HDC dc, RECT r, bool vertical, bool forward, bool pressed, bool enabled)
{
    Bevel(dc, r, pressed);
    const int cx = (r.left + r.right) / 2 + (pressed ? 1 : 0);
    const int cy = (r.top + r.bottom) / 2 + (pressed ? 1 : 0);
    // A quarter of the button's shorter side: 4 for a 16 by 16 button. Centred at (8, 8) and
    // pointing down, the tip is at (8, 10) and the base runs from (4, 6) to (12, 6).
    const int half = std::max(2, std::min(r.right - r.left, r.bottom - r.top) / 4);
    POINT tip[3];
    if (vertical) {
        const int sign = forward ? 1 : -1;
        tip[0] = POINT{cx, cy + sign * half / 2};
        tip[1] = POINT{cx - half, cy - sign * half / 2};
        tip[2] = POINT{cx + half, cy - sign * half / 2};
    } else {
        const int sign = forward ? 1 : -1;
        tip[0] = POINT{cx + sign * half / 2, cy};
        tip[1] = POINT{cx - sign * half / 2, cy - half};
        tip[2] = POINT{cx - sign * half / 2, cy + half};
    }
    HBRUSH brush = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Polygon(dc, tip, 3);
    // The pen has to leave the device context before DeleteObject, as GDI does not delete a
    // selected pen. The brush belongs to the system and is not deleted.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
}

void Paint(HWND window)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    if (!dc)
        return;
    const Geometry g = Measure(window);
    const Press press = PressOf(window);
    const bool enabled = IsWindowEnabled(window) != FALSE;
    // Rectangles along the axis from `from` to `to`.
    const auto span = [&](int from, int to) {
        return g.vertical ? RECT{0, from, g.thickness, to} : RECT{from, 0, to, g.thickness};
    };
    const RECT track = span(g.arrow, g.length - g.arrow);
    FillRect(dc, &track, GetSysColorBrush(COLOR_SCROLLBAR));
    // A held part looks pressed only while the pointer is over it, the same condition under which
    // Step repeats.
    const auto pressedOn = [&](Part part) { return press.part == part && HitPart(g, press.pointer) == part; };
    if (pressedOn(Part::PageBack) || pressedOn(Part::PageForward)) {
        const RECT held = pressedOn(Part::PageBack) ? span(g.arrow, g.thumbStart)
                                                    : span(g.thumbStart + g.thumbLength, g.length - g.arrow);
        FillRect(dc, &held, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    if (g.arrow > 0) {
        Arrow(dc, span(0, g.arrow), g.vertical, false, pressedOn(Part::LineBack), enabled);
        Arrow(dc, span(g.length - g.arrow, g.length), g.vertical, true, pressedOn(Part::LineForward), enabled);
    }
    if (g.thumbLength > 0)
        Bevel(dc, span(g.thumbStart, g.thumbStart + g.thumbLength), false);
    EndPaint(window, &paint);
}

}  // namespace

LRESULT CALLBACK ScrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_ENABLE:
        // Disabling the control in mid-press would otherwise leave the capture and the timer
        // running.
        if (!wParam)
            EndPress(window);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    // The second click of a fast pair arrives as a double click; handling it as a press keeps
    // quick clicking from losing steps.
    case WM_LBUTTONDBLCLK: {
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const Geometry g = Measure(window);
        Press press;
        press.pointer = point;
        press.part = IsWindowEnabled(window) ? HitPart(g, point) : Part::None;
        if (press.part == Part::None)
            return 0;
        SetCapture(window);
        if (press.part == Part::Thumb) {
            press.dragging = true;
            // Starting from the current position means that a press without movement sends no
            // SB_THUMBTRACK.
            press.trackPosition = GetScrollPos(window, SB_CTL);
            // Keeping this distance stops the thumb from jumping to the pointer: with the thumb at
            // 106 and the pointer at 110, grab is 4.
            press.grab = (g.vertical ? point.y : point.x) - g.thumbStart;
            SetPress(window, press);
        } else {
            SetPress(window, press);
            // The first step comes at once. The timer starts after it, so a parent that is slow to
            // scroll does not use up the first pause.
            Notify(window, CodeOf(press.part), GetScrollPos(window, SB_CTL));
            SetTimer(window, kRepeatTimer, kFirstRepeatMs, nullptr);
        }
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    case WM_MOUSEMOVE: {
        Press press = PressOf(window);
        if (press.part == Part::None)
            return 0;
        press.pointer = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (!press.dragging) {
            // Storing the pointer is enough: the timer keeps running, so the steps pause when the
            // pointer leaves the part and resume when it returns.
            SetPress(window, press);
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        }
        const Geometry g = Measure(window);
        const int along = g.vertical ? press.pointer.y : press.pointer.x;
        // Continuing the example, pointer 130 less grab 4 is a start of 126, offset 110, position
        // 55.
        const int position = PositionAt(g, along - press.grab);
        const bool moved = position != press.trackPosition;
        press.trackPosition = position;
        // Stored before the parent is told, because its handler may ask GetScrollInfo for
        // SIF_TRACKPOS and must get this position.
        SetPress(window, press);
        // Several pixels can map to one position, two in the example, and the parent hears only of
        // changes.
        if (!moved)
            return 0;
        Notify(window, SB_THUMBTRACK, position);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    case WM_TIMER:
        if (wParam != kRepeatTimer)
            break;
        if (const Press press = PressOf(window); press.part != Part::None && !press.dragging) {
            // Setting the same timer id replaces the first long interval with the short one. It
            // comes before Step, because the parent's handler may end the press, and a timer set
            // afterwards would undo that KillTimer.
            SetTimer(window, kRepeatTimer, kRepeatMs, nullptr);
            Step(window, press);
            InvalidateRect(window, nullptr, FALSE);
        } else {
            // Reached when the press ended while its first notification was being handled, before
            // the timer was started.
            KillTimer(window, kRepeatTimer);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
        // Losing the capture or being cancelled ends the press just as a release does; a drag
        // keeps its last position and is not rolled back.
        EndPress(window);
        return 0;
    case WM_NCDESTROY: {
        KillTimer(window, kRepeatTimer);
        std::lock_guard<std::mutex> guard(PressLock());
        // The entry goes without notifying the parent, and a later window with the same handle
        // starts with no press.
        Presses().erase(window);
        break;
    }
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool ScrollBarTrackPosition(HWND window, int* position)
{
    const Press press = PressOf(window);
    if (!press.dragging)
        return false;
    *position = press.trackPosition;
    return true;
}

}  // namespace stvuser

using namespace stvuser;

// The unnamed bar argument is not used: a window has one range, page and position, whichever bar
// the caller names. The other range and position calls do the same.
BOOL WINAPI SetScrollRange(HWND window, int, int minimum, int maximum, BOOL redraw)
{
    {
        Guard guard(Lock());
        auto w = FindOrFail(window);
        if (!w)
            return FALSE;
        w->scrollMin = minimum;
        // A reversed range collapses to the single position at its minimum.
        w->scrollMax = std::max(minimum, maximum);
        w->scrollPage = std::min<UINT>(w->scrollPage, UINT(int64_t(w->scrollMax) - w->scrollMin + 1));
        // Comes after the range and page are settled, since ScrollTop depends on both.
        w->scrollPos = std::clamp(w->scrollPos, w->scrollMin, ScrollTop(*w));
    }
    // The lock's scope has ended by now, so the window calls run without it.
    if (redraw)
        InvalidateRect(window, nullptr, TRUE);
    return TRUE;
}

BOOL WINAPI GetScrollRange(HWND window, int, int* minimum, int* maximum)
{
    Guard guard(Lock());
    auto w = FindOrFail(window);
    if (!w)
        return FALSE;
    if (minimum)
        *minimum = w->scrollMin;
    if (maximum)
        *maximum = w->scrollMax;
    return TRUE;
}

int WINAPI SetScrollPos(HWND window, int, int position, BOOL redraw)
{
    int previous = 0;
    {
        Guard guard(Lock());
        auto w = FindOrFail(window);
        if (!w)
            return 0;
        previous = w->scrollPos;
        w->scrollPos = std::clamp(position, w->scrollMin, ScrollTop(*w));
    }
    if (redraw)
        InvalidateRect(window, nullptr, TRUE);
    return previous;
}

int WINAPI GetScrollPos(HWND window, int)
{
    Guard guard(Lock());
    auto w = FindOrFail(window);
    return w ? w->scrollPos : 0;
}

int WINAPI SetScrollInfo(HWND window, int, LPCSCROLLINFO info, BOOL redraw)
{
    int position = 0;
    {
        Guard guard(Lock());
        auto w = FindOrFail(window);
        if (!w)
            return 0;
        // Without a structure the call only reads the current position.
        if (!info)
            return w->scrollPos;
        if (info->fMask & SIF_RANGE) {
            w->scrollMin = info->nMin;
            w->scrollMax = std::max(info->nMin, info->nMax);
        }
        if (info->fMask & SIF_PAGE)
            w->scrollPage = info->nPage;
        // The page is cut again even when only the range changed, as a shorter range may no longer
        // hold the old page.
        w->scrollPage = std::min<UINT>(w->scrollPage, UINT(int64_t(w->scrollMax) - w->scrollMin + 1));
        if (info->fMask & SIF_POS)
            w->scrollPos = info->nPos;
        // The position is limited last, against the new range and page: with 0 to 99 and page 10,
        // a request for 95 is stored and answered as 90.
        w->scrollPos = std::clamp(w->scrollPos, w->scrollMin, ScrollTop(*w));
        position = w->scrollPos;
    }
    if (redraw)
        InvalidateRect(window, nullptr, TRUE);
    return position;
}

BOOL WINAPI GetScrollInfo(HWND window, int, LPSCROLLINFO info)
{
    int track = 0;
    // Asked before taking the window lock, to keep the two locks from being held together.
    const bool dragging = ScrollBarTrackPosition(window, &track);
    Guard guard(Lock());
    auto w = FindOrFail(window);
    // A mask that asks for nothing fails; otherwise only the requested fields are written.
    if (!w || !info || (info->fMask & SIF_ALL) == 0)
        return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = w->scrollMin;
        info->nMax = w->scrollMax;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = w->scrollPage;
    if (info->fMask & SIF_POS)
        info->nPos = w->scrollPos;
    // While the thumb is dragged the track position is where it is.
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = dragging ? track : w->scrollPos;
    return TRUE;
}

// The window's picture moves by (dx, dy) inside the area (the client area
// when null) through a copy aside; the strips the move uncovers are
// invalidated for the next paint.
BOOL WINAPI ScrollWindow(HWND window, int dx, int dy, const RECT* area, const RECT*)
{
    RECT r{0, 0, 0, 0};
    if (area)
        r = *area;
    else if (!GetClientRect(window, &r))
        return FALSE;
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (width <= 0 || height <= 0)
        return TRUE;
    HDC dc = GetDC(window);
    // With nothing to copy through, the whole area is repainted instead.
    if (!dc)
        return InvalidateRect(window, area, FALSE);
    HDC copy = CreateCompatibleDC(dc);
    HBITMAP picture = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ previous = SelectObject(copy, picture);
    // Source and destination overlap on small moves, so the picture passes through a separate
    // bitmap.
    BitBlt(copy, 0, 0, width, height, dc, r.left, r.top, SRCCOPY);
    BitBlt(dc, r.left + dx, r.top + dy, width, height, copy, 0, 0, SRCCOPY);
    SelectObject(copy, previous);
    DeleteObject(picture);
    DeleteDC(copy);
    ReleaseDC(window, dc);
    if (dx > 0) {
        RECT strip{r.left, r.top, std::min(r.right, r.left + dx), r.bottom};
        InvalidateRect(window, &strip, FALSE);
    } else if (dx < 0) {
        // An area from x 0 to 100 moved by -10 uncovers 90 to 100. The max keeps a move longer
        // than the area from invalidating more than the area.
        RECT strip{std::max(r.left, r.right + dx), r.top, r.right, r.bottom};
        InvalidateRect(window, &strip, FALSE);
    }
    if (dy > 0) {
        RECT strip{r.left, r.top, r.right, std::min(r.bottom, r.top + dy)};
        InvalidateRect(window, &strip, FALSE);
    } else if (dy < 0) {
        RECT strip{r.left, std::max(r.top, r.bottom + dy), r.right, r.bottom};
        InvalidateRect(window, &strip, FALSE);
    }
    return TRUE;
}

int WINAPI ScrollWindowEx(HWND window, int dx, int dy, const RECT* area, const RECT* clip, HRGN updateRegion,
                          LPRECT updateRect, UINT flags)
{
    RECT client{};
    if (!GetClientRect(window, &client))
        return RGN_ERROR;
    // No pixels are copied in this function, so the whole area, not just an uncovered strip, is
    // what it reports and invalidates.
    RECT scrolled = area ? *area : client;
    if (clip)
        IntersectRect(&scrolled, &scrolled, clip);
    if (flags & SW_SCROLLCHILDREN) {
        // The list first: moving a child must not change the walk.
        std::vector<HWND> children;
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            children.push_back(child);
        for (HWND child : children) {
            RECT place{};
            GetWindowRect(child, &place);
            // GetWindowRect answers in screen coordinates while SetWindowPos places a child in its
            // parent's client coordinates; the rectangle is converted as two points.
            MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
            RECT meet{};
            // With an area given, only the children that touch it move; without one, all of them
            // do.
            if (area && !IntersectRect(&meet, &place, area))
                continue;
            SetWindowPos(child, nullptr, place.left + dx, place.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if (updateRect)
        *updateRect = scrolled;
    if (updateRegion)
        SetRectRgn(updateRegion, scrolled.left, scrolled.top, scrolled.right, scrolled.bottom);
    if (flags & SW_INVALIDATE)
        InvalidateRect(window, &scrolled, (flags & SW_ERASE) ? TRUE : FALSE);
    return SIMPLEREGION;
}

BOOL WINAPI ShowScrollBar(HWND window, int bar, BOOL show)
{
    if (!IsWindow(window))
        return FALSE;
    // Any other value of bar leaves no bits set, so the style is written back unchanged and the
    // call still succeeds.
    DWORD bits = 0;
    if (bar == SB_VERT || bar == SB_BOTH)
        bits |= WS_VSCROLL;
    if (bar == SB_HORZ || bar == SB_BOTH)
        bits |= WS_HSCROLL;
    const DWORD style = DWORD(GetWindowLongA(window, GWL_STYLE));
    SetWindowLongA(window, GWL_STYLE, LONG(show ? (style | bits) : (style & ~bits)));
    return TRUE;
}
