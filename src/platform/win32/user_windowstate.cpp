// Window state: enabled and visible, position and size, painting state,
// focus, activation, capture, and the system metrics of the one screen.
#include "win32/user_internal.h"
#include "win32/wingdi.h"

#include <algorithm>

namespace stvuser {
namespace {

// A minimised window is parked far off the screen. The same number serves as its left and its top,
// so its rectangle runs from (-32000, -32000) to (-31840, -31972).
constexpr LONG kMinimizedX = -32000;
constexpr LONG kMinimizedWidth = 160;
constexpr LONG kMinimizedHeight = 28;

// Focus, activation and capture are kept for the whole process (lock held).
struct InputState {
    // A stored handle can outlast its window, so GetFocus, GetActiveWindow and GetCapture pass it
    // through Live before handing it out.
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
};

// Made on first use and never freed. The callers read and write the returned state only inside a
// Guard on Lock().
InputState& Input()
{
    static InputState* state = new InputState;  // outlives static destruction
    return *state;
}

// The window, or null once it is gone.
HWND Live(HWND window)
{
    return Find(window) ? window : nullptr;
}

LONG Width(const RECT& r)
{
    return r.right - r.left;
}

LONG Height(const RECT& r)
{
    return r.bottom - r.top;
}

// A negative width or height counts as empty too, so an inverted rectangle never reaches the
// painting state as an area.
bool IsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// Rectangles that don't meet would give an inverted result, which becomes all zeros here: {0, 0,
// 10, 10} and {20, 0, 30, 10} give left 20 and right 10, so the answer is {0, 0, 0, 0}.
RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return IsEmpty(r) ? RECT{} : r;
}

// The smallest rectangle around both, gaps included. Empty inputs are skipped because a cleared
// area is {0, 0, 0, 0}: joined blindly with {50, 50, 60, 60} it would stretch the result to {0, 0,
// 60, 60}.
RECT Union(const RECT& a, const RECT& b)
{
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Screen position of the window's client origin (lock held).
POINT ClientOrigin(const Window& w)
{
    // Each rect is relative to the parent, so the origins add up along the parent chain. A child
    // at (10, 20) in a window at (100, 50), on a desktop at (0, 0), gives (110, 70).
    POINT p{w.rect.left, w.rect.top};
    auto up = Find(w.parent);
    while (up) {
        p.x += up->rect.left;
        p.y += up->rect.top;
        up = Find(up->parent);
    }
    return p;
}

// The root itself counts as part of its tree. A null `window` is in no tree, so a cleared focus or
// capture never matches.
bool InTree(HWND root, HWND window)
{
    return window && (window == root || IsDescendant(root, window));
}

// The caller holds the lock and has already stored the final rect, since the update area is taken
// from its size. The area is in client coordinates, and a window of zero size gets no pending
// paint.
void InvalidateWhole(Window& w)
{
    w.update = RECT{0, 0, Width(w.rect), Height(w.rect)};
    w.paintPending = !IsEmpty(w.update);
    w.erase = true;
}

// Adds `rect`, in client coordinates, to the update area; null means the whole client area. Parts
// outside the client area are cut off, and a rectangle wholly outside changes nothing.
void InvalidateOne(HWND window, const RECT* rect, bool erase)
{
    Guard guard(Lock());
    auto w = Find(window);
    if (!w)
        return;
    const RECT client{0, 0, Width(w->rect), Height(w->rect)};
    const RECT part = rect ? Intersect(*rect, client) : client;
    if (IsEmpty(part))
        return;
    w->update = Union(w->update, part);
    w->paintPending = true;
    // An erase request sticks: a later call with `erase` false does not take it back.
    w->erase = w->erase || erase;
}

// Runs `action` on the root first, then down the tree. `rect` is in the root's coordinates, so
// descendants get null instead, which InvalidateOne and ValidateOne take as the whole window.
void ForEachInTree(HWND root, bool withChildren, void (*action)(HWND, const RECT*, bool),
                   const RECT* rect, bool flag)
{
    action(root, rect, flag);
    if (!withChildren)
        return;
    // The list is copied so that the recursion runs without this guard and isn't upset when the
    // window's own list changes. A child that has gone by then is skipped by the Find in each
    // action.
    std::vector<HWND> children;
    {
        Guard guard(Lock());
        if (auto w = Find(root))
            children = w->children;
    }
    for (HWND child : children)
        ForEachInTree(child, true, action, nullptr, flag);
}

// The unnamed bool is there only to match the action type of ForEachInTree. A null `rect` clears
// the update area whatever its size.
void ValidateOne(HWND window, const RECT* rect, bool)
{
    Guard guard(Lock());
    auto w = Find(window);
    if (!w)
        return;
    // The update area is one rectangle: a rectangle validates it only when
    // it covers all of it.
    if (rect && !IsEmpty(w->update)) {
        // With an update area of {0, 0, 50, 50}, validating {0, 0, 40, 50} leaves all of it
        // pending, while {0, 0, 60, 60} clears it.
        const RECT& u = w->update;
        if (rect->left > u.left || rect->top > u.top || rect->right < u.right || rect->bottom < u.bottom)
            return;
    }
    w->update = RECT{};
    w->paintPending = false;
    w->erase = false;
}

// Paints a parent before its children, and sends WM_PAINT only to windows with a non-empty update
// area. What it needs is copied under the lock, then the messages go out after the guard has
// ended.
void PaintTree(HWND window)
{
    bool needs = false;
    std::vector<HWND> children;
    {
        Guard guard(Lock());
        auto w = Find(window);
        if (!w)
            return;
        needs = !IsEmpty(w->update);
        children = w->children;
    }
    if (needs) {
        // The update area is cleared after delivery even if the handler never called BeginPaint;
        // otherwise the next walk would send WM_PAINT for the same area again.
        Deliver(window, WM_PAINT, 0, 0, true);
        MarkPainted(window);
    }
    // This is the list from before WM_PAINT. A child destroyed by the handler is dropped by the
    // Find at the start of its own call.
    for (HWND child : children)
        PaintTree(child);
}

// Both callers have already stored the new capture and left their guard. Nothing is sent when no
// live window had the capture or when the same window takes it again.
void SendCaptureChanged(HWND old, HWND now)
{
    if (old && old != now && IsWindow(old))
        Deliver(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(now), true);
}

// A top-level window that was shown or placed becomes the active one,
// unless it has WS_EX_NOACTIVATE.
void ActivateUnlessNoActivate(HWND window, const Window& w)
{
    // The style is read under the lock but acted on after it, because SetActiveWindow delivers
    // messages.
    bool noActivate = false;
    {
        Guard guard(Lock());
        noActivate = (w.exStyle & WS_EX_NOACTIVATE) != 0;
    }
    if (!noActivate)
        SetActiveWindow(window);
}

// Gives the capture to `window` (null: to no window) and tells the window
// that had it; answers that window.
HWND ChangeCapture(HWND window)
{
    HWND old = nullptr;
    {
        // The new holder is stored before the old one is told, so a WM_CAPTURECHANGED handler that
        // calls GetCapture sees the new state.
        Guard guard(Lock());
        old = Live(Input().capture);
        Input().capture = window;
    }
    SendCaptureChanged(old, window);
    return old;
}

// Whether a live window has `bits` in its style.
bool HasStyle(HWND window, DWORD bits)
{
    auto w = Find(window);
    if (!w)
        return false;
    Guard guard(Lock());
    return (w->style & bits) != 0;
}

// GetWindowRect and GetClientRect: the window's size placed at its client
// origin on the screen, or at (0, 0).
BOOL RectOf(HWND window, LPRECT rect, bool onScreen)
{
    auto w = FindOrFail(window);
    if (!w)
        return FALSE;
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Both rectangles have the same size and differ only in origin. A top-level window of 300 by
    // 200 at (100, 50) gives {100, 50, 400, 250} on the screen and {0, 0, 300, 200} as its client
    // rectangle.
    Guard guard(Lock());
    const POINT origin = onScreen ? ClientOrigin(*w) : POINT{0, 0};
    *rect = RECT{origin.x, origin.y, origin.x + Width(w->rect), origin.y + Height(w->rect)};
    return TRUE;
}

// ClientToScreen (sign 1) and ScreenToClient (sign -1).
BOOL ShiftByClientOrigin(HWND window, LPPOINT point, LONG sign)
{
    auto w = FindOrFail(window);
    if (!w || !point)
        return FALSE;
    Guard guard(Lock());
    // With a client origin of (110, 70), sign 1 turns the client point (5, 5) into the screen
    // point (115, 75), and sign -1 turns it back.
    const POINT origin = ClientOrigin(*w);
    point->x += sign * origin.x;
    point->y += sign * origin.y;
    return TRUE;
}

// The other commands, such as SW_SHOWNA, SW_SHOWNOACTIVATE, SW_MINIMIZE and SW_SHOWMINNOACTIVE,
// change the window without asking for activation.
bool IsActivationShow(int command)
{
    switch (command) {
    case SW_SHOWNORMAL:
    case SW_SHOW:
    case SW_SHOWMAXIMIZED:
    case SW_SHOWMINIMIZED:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        return true;
    default:
        return false;
    }
}

}  // namespace

void MarkPainted(HWND window)
{
    ValidateOne(window, nullptr, false);
}

// Takes capture, activation and focus away from a window that is going. It must run while Find
// still knows the window, since the owner that may become active is read from it.
void ReleaseStateOnDestroy(HWND window)
{
    HWND capture = nullptr;
    HWND nextActive = nullptr;
    bool wasActive = false;
    {
        Guard guard(Lock());
        InputState& in = Input();
        // Capture held by a descendant is dropped as well. It is cleared under the lock, and the
        // old holder is told afterwards.
        if (InTree(window, in.capture)) {
            capture = in.capture;
            in.capture = nullptr;
        }
        if (in.active == window) {
            wasActive = true;
            auto w = Find(window);
            if (w && w->owner) {
                auto owner = Find(w->owner);
                // The owner takes over only if it is visible, enabled and not being destroyed
                // itself. Otherwise `nextActive` stays null and no window is active.
                if (owner && !owner->destroying && (owner->style & WS_VISIBLE) && !(owner->style & WS_DISABLED))
                    nextActive = w->owner;
            }
        }
    }
    SendCaptureChanged(capture, nullptr);
    if (wasActive)
        SetActiveWindow(nextActive);
    // The focus is read only now because the change of activation may have moved or cleared it.
    HWND focus = nullptr;
    {
        Guard guard(Lock());
        focus = Input().focus;
    }
    if (InTree(window, focus))
        SetFocus(nullptr);
}

}  // namespace stvuser

using namespace stvuser;

extern "C" {

// ---- Enabled and visible -----------------------------------------------

BOOL WINAPI EnableWindow(HWND window, BOOL enable)
{
    auto w = FindOrFail(window);
    if (!w)
        return FALSE;
    bool wasDisabled = false;
    bool changed = false;
    bool holdsFocus = false;
    bool holdsCapture = false;
    {
        Guard guard(Lock());
        wasDisabled = (w->style & WS_DISABLED) != 0;
        // True in both cases of real change: disabled and asked to enable (true == true), or
        // enabled and asked to disable (false == false).
        changed = wasDisabled == static_cast<bool>(enable);
        if (enable)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
        holdsFocus = InTree(window, Input().focus);
        holdsCapture = InTree(window, Input().capture);
    }
    // A window being disabled gives up focus and capture, even when a descendant holds them. The
    // style bit is already set, so a handler that tries to put the focus back is refused by
    // SetFocus. WM_ENABLE follows last.
    if (changed && !enable) {
        if (holdsFocus)
            SetFocus(nullptr);
        if (holdsCapture)
            ReleaseCapture();
    }
    if (changed)
        Deliver(window, WM_ENABLE, enable ? TRUE : FALSE, 0, true);
    // The answer is the earlier state, not success: TRUE means that the window was disabled before
    // the call.
    return wasDisabled ? TRUE : FALSE;
}

// Looks at the window's own style only. A child of a disabled window still counts as enabled here,
// although SetFocus, which checks the ancestors, would refuse it.
BOOL WINAPI IsWindowEnabled(HWND window)
{
    auto w = Find(window);
    if (!w)
        return FALSE;
    Guard guard(Lock());
    return (w->style & WS_DISABLED) ? FALSE : TRUE;
}

// Visible means that the window and each ancestor Find can reach have WS_VISIBLE, so a shown child
// in a hidden parent answers FALSE.
BOOL WINAPI IsWindowVisible(HWND window)
{
    Guard guard(Lock());
    auto w = Find(window);
    if (!w)
        return FALSE;
    while (w) {
        if (!(w->style & WS_VISIBLE))
            return FALSE;
        w = Find(w->parent);
    }
    return TRUE;
}

BOOL WINAPI SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags)
{
    Guard guard(Lock());
    auto w = Find(window);
    if (!w || !(w->exStyle & WS_EX_LAYERED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Alpha and key are stored even when `flags` selects neither; `layeredFlags` records which of
    // them count. Flag bits other than these two are dropped.
    w->layeredAlpha = alpha;
    w->layeredKey = key;
    w->layeredFlags = flags & (LWA_ALPHA | LWA_COLORKEY);
    return TRUE;
}

BOOL WINAPI GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags)
{
    Guard guard(Lock());
    auto w = Find(window);
    if (!w || !(w->exStyle & WS_EX_LAYERED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Each output is optional, so a caller may ask for just one of the values.
    if (key)
        *key = w->layeredKey;
    if (alpha)
        *alpha = w->layeredAlpha;
    if (flags)
        *flags = w->layeredFlags;
    return TRUE;
}

BOOL WINAPI IsIconic(HWND window)
{
    return HasStyle(window, WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL WINAPI IsZoomed(HWND window)
{
    return HasStyle(window, WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL WINAPI ShowWindow(HWND window, int command)
{
    auto w = FindOrFail(window);
    if (!w)
        return FALSE;
    if (command < SW_HIDE || command > SW_MAX) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The return value is built from this: it tells whether the window was visible before, not
    // whether the call worked.
    bool wasVisible = false;
    bool child = false;
    {
        Guard guard(Lock());
        wasVisible = (w->style & WS_VISIBLE) != 0;
        child = (w->style & WS_CHILD) != 0;
    }
    if (command == SW_HIDE) {
        if (!wasVisible)
            return FALSE;
        // The message goes out while the window still has WS_VISIBLE. Its handler may destroy the
        // window, so the handle is looked up again before the style is changed.
        Deliver(window, WM_SHOWWINDOW, FALSE, 0, true);
        HWND focus = nullptr;
        bool wasActive = false;
        HWND owner = nullptr;
        {
            Guard guard(Lock());
            if (!Find(window))
                return TRUE;
            w->style &= ~WS_VISIBLE;
            focus = Input().focus;
            wasActive = Input().active == window;
            owner = w->owner;
        }
        // Activation passes to the owner if that can be seen and used, otherwise to no window.
        if (wasActive)
            SetActiveWindow(owner && IsWindowVisible(owner) && IsWindowEnabled(owner) ? owner : nullptr);
        // Both checks are needed: `focus` is where it was when the window was hidden, GetFocus
        // where it is after the change of activation. If it has already left the tree, the new
        // holder keeps it.
        if (InTree(window, focus) && InTree(window, GetFocus()))
            SetFocus(nullptr);
        return TRUE;
    }

    if (!wasVisible) {
        // WM_SHOWWINDOW comes before the style bit here too, and again the handler may have
        // destroyed the window. Once shown, the whole window needs painting.
        Deliver(window, WM_SHOWWINDOW, TRUE, 0, true);
        Guard guard(Lock());
        if (!Find(window))
            return FALSE;
        w->style |= WS_VISIBLE;
        InvalidateWhole(*w);
    }

    // Minimise, maximise, restore: the rectangle changes through
    // SetWindowPos so that WM_SIZE and WM_MOVE follow.
    RECT target{};
    // The switch changes only the style bits and picks a target. The rect itself is left alone so
    // that SetWindowPos can compare old with new.
    bool reshape = false;
    {
        Guard guard(Lock());
        const bool minimized = (w->style & WS_MINIMIZE) != 0;
        const bool maximized = (w->style & WS_MAXIMIZE) != 0;
        switch (command) {
        case SW_SHOWMAXIMIZED:
            if (!maximized) {
                // The normal rectangle is saved only when leaving the normal state. A window at
                // {10, 10, 210, 110} that is minimised and then maximised keeps that in `restore`,
                // not its parked position off the screen.
                if (!minimized)
                    w->restore = w->rect;
                w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
                auto parent = Find(w->parent);
                // A maximised window fills its parent from (0, 0), in the parent's coordinates.
                // Without a parent it keeps its rectangle.
                target = parent ? RECT{0, 0, Width(parent->rect), Height(parent->rect)} : w->rect;
                reshape = true;
            }
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
        case SW_FORCEMINIMIZE:
            if (!minimized) {
                if (!maximized)
                    w->restore = w->rect;
                w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
                target = RECT{kMinimizedX, kMinimizedX, kMinimizedX + kMinimizedWidth,
                              kMinimizedX + kMinimizedHeight};
                reshape = true;
            }
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
        case SW_SHOWDEFAULT:
            // From either state this goes straight back to the saved normal rectangle. A window in
            // the normal state isn't reshaped.
            if (minimized || maximized) {
                w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
                target = w->restore;
                reshape = true;
            }
            break;
        default:
            break;
        }
    }
    // Runs after the guard has ended because SetWindowPos delivers messages. Stacking and
    // activation are left out: activation is decided just below, from the command.
    if (reshape)
        SetWindowPos(window, nullptr, target.left, target.top, Width(target), Height(target),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    // The handle is checked again since any of the messages above may have destroyed the window.
    // WS_CHILD windows are never activated from here.
    if (!child && IsActivationShow(command) && IsWindow(window))
        ActivateUnlessNoActivate(window, *w);
    return wasVisible ? TRUE : FALSE;
}

// ---- Position and size -------------------------------------------------

BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    auto w = FindOrFailNotDesktop(window);
    if (!w)
        return FALSE;
    WINDOWPOS pos{window, insertAfter, x, y, width, height, flags};
    {
        // With SWP_NOMOVE or SWP_NOSIZE the caller's numbers are replaced by the current ones. The
        // WM_WINDOWPOSCHANGING handler then sees real values, and the new rect can be built from
        // `pos` without looking at those flags again.
        Guard guard(Lock());
        if (flags & SWP_NOMOVE) {
            pos.x = w->rect.left;
            pos.y = w->rect.top;
        }
        if (flags & SWP_NOSIZE) {
            pos.cx = Width(w->rect);
            pos.cy = Height(w->rect);
        }
    }
    if (!(flags & SWP_NOSENDCHANGING))
        Deliver(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos), true);
    bool wasVisible = false;
    bool top = false;
    {
        // From here on `pos` counts, not the arguments, since the handler got a pointer to it and
        // may have changed it. It may also have destroyed the window.
        Guard guard(Lock());
        if (!Find(window))
            return FALSE;
        wasVisible = (w->style & WS_VISIBLE) != 0;
        top = !(w->style & WS_CHILD);
        const RECT old = w->rect;
        // A negative width or height becomes 0, so the stored rect is never inverted.
        const RECT now{pos.x, pos.y, pos.x + std::max(pos.cx, 0), pos.y + std::max(pos.cy, 0)};
        // `done` tells WM_WINDOWPOSCHANGED what really happened. Moving a window from (0, 0) to
        // (10, 0) with its size unchanged adds SWP_NOSIZE, even if the caller didn't pass it.
        UINT done = pos.flags;
        if (now.left == old.left && now.top == old.top)
            done |= SWP_NOMOVE;
        if (Width(now) == Width(old) && Height(now) == Height(old))
            done |= SWP_NOSIZE;
        w->rect = now;
        // The front of the parent's `children` is the top of the stack. The window is taken out
        // before its new place is looked up, because erasing would make an earlier iterator
        // useless.
        if (!(pos.flags & SWP_NOZORDER)) {
            auto parent = Find(w->parent);
            if (parent) {
                auto& list = parent->children;
                list.erase(std::remove(list.begin(), list.end(), window), list.end());
                HWND after = pos.hwndInsertAfter;
                if (after == HWND_TOPMOST)
                    w->exStyle |= WS_EX_TOPMOST;
                else if (after == HWND_NOTOPMOST)
                    w->exStyle &= ~WS_EX_TOPMOST;
                auto at = list.end();
                if (after == HWND_BOTTOM) {
                    at = list.end();
                } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST ||
                           std::find(list.begin(), list.end(), after) == list.end()) {
                    // An `after` that isn't a sibling is treated like HWND_TOP. Topmost windows go
                    // to the very front, others to the place BelowTopmost answers, so
                    // WS_EX_TOPMOST has to be updated before this line.
                    at = (w->exStyle & WS_EX_TOPMOST) ? list.begin() : BelowTopmost(list);
                } else {
                    at = std::find(list.begin(), list.end(), after) + 1;
                }
                list.insert(at, window);
                // Owned windows are put in order only among the desktop's children, that is, the
                // top-level windows.
                if (parent->handle == Desktop()) {
                    BringOwnedAlong(list, window);
                    KeepOwnedAbove(list);
                }
            }
        }
        if (pos.flags & SWP_SHOWWINDOW)
            w->style |= WS_VISIBLE;
        if (pos.flags & SWP_HIDEWINDOW)
            w->style &= ~WS_VISIBLE;
        // A plain move keeps the painted content; only a window that has just appeared or changed
        // size is invalidated. `w->rect` already holds the new size that InvalidateWhole reads.
        if ((w->style & WS_VISIBLE) && (!wasVisible || !(done & SWP_NOSIZE)) && !(pos.flags & SWP_NOREDRAW))
            InvalidateWhole(*w);
        pos.flags = done;
    }
    Deliver(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos), true);
    // Activation follows the caller's own `flags`, not the copy the handler could change.
    // Visibility is asked afresh after the message.
    if (top && !(flags & SWP_NOACTIVATE) && IsWindowVisible(window))
        ActivateUnlessNoActivate(window, *w);
    return TRUE;
}

// Stacking and activation stay as they are. With `repaint` false, even a change of size
// invalidates nothing.
BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// SWP_NOACTIVATE is not passed, so a visible top-level window also becomes active, unless it has
// WS_EX_NOACTIVATE.
BOOL WINAPI BringWindowToTop(HWND window)
{
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect)
{
    return RectOf(window, rect, true);
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect)
{
    return RectOf(window, rect, false);
}

BOOL WINAPI ClientToScreen(HWND window, LPPOINT point)
{
    return ShiftByClientOrigin(window, point, 1);
}

BOOL WINAPI ScreenToClient(HWND window, LPPOINT point)
{
    return ShiftByClientOrigin(window, point, -1);
}

int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    Guard guard(Lock());
    // A null window stands for the screen, whose origin is (0, 0).
    POINT a{0, 0}, b{0, 0};
    if (from) {
        auto w = FindOrFail(from);
        if (!w)
            return 0;
        a = ClientOrigin(*w);
    }
    if (to) {
        auto w = FindOrFail(to);
        if (!w)
            return 0;
        b = ClientOrigin(*w);
    }
    // The points move by the difference of the two origins: from (110, 70) to (100, 50) adds (10,
    // 20) to each.
    const LONG dx = a.x - b.x;
    const LONG dy = a.y - b.y;
    if (points)
        for (UINT i = 0; i < count; ++i) {
            points[i].x += dx;
            points[i].y += dy;
        }
    // Two windows with the same origin give 0, which is also the failure result. Clearing the last
    // error lets a caller tell them apart.
    SetLastError(0);
    // The low word holds the horizontal shift and the high word the vertical one, each cut to 16
    // bits.
    return MAKELONG(static_cast<WORD>(static_cast<SHORT>(dx)), static_cast<WORD>(static_cast<SHORT>(dy)));
}

POINT StvPlaceOwnedWindow(HWND owner, SIZE size)
{
    RECT screen{};
    GetWindowRect(Desktop(), &screen);
    RECT area = screen;
    // The owner may be a child window, so its top-level window is used. If that is hidden or
    // minimised, the new window is centred on the screen instead.
    HWND top = owner && IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : nullptr;
    if (top && IsWindowVisible(top) && !IsIconic(top))
        GetWindowRect(top, &area);
    // For an area of {100, 100, 500, 400} and a size of 200 by 100, this gives x = 100 + (400 -
    // 200) / 2 = 200 and y = 100 + (300 - 100) / 2 = 200.
    LONG x = area.left + (Width(area) - size.cx) / 2;
    LONG y = area.top + (Height(area) - size.cy) / 2;
    // The left and top limits are applied last, so they win for a window larger than the screen. A
    // width of 2000 on a 1920 screen gives -80 from the inner min, then 0, which keeps the top
    // left corner in view.
    x = std::max(screen.left, std::min(x, screen.right - size.cx));
    y = std::max(screen.top, std::min(y, screen.bottom - size.cy));
    return POINT{x, y};
}

// Windows have no frame here, so the window rectangle is the client one.
BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD, BOOL)
{
    return rect ? TRUE : FALSE;
}

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD, BOOL, DWORD)
{
    return rect ? TRUE : FALSE;
}

// ---- Painting ----------------------------------------------------------

BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
    // No window means all top-level windows with their children, each as a whole; `rect` is
    // ignored. With a window given, its children are not touched.
    if (!window) {
        for (HWND top : TopLevelWindows())
            ForEachInTree(top, true, InvalidateOne, nullptr, erase != FALSE);
        return TRUE;
    }
    if (!FindOrFail(window))
        return FALSE;
    InvalidateOne(window, rect, erase != FALSE);
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND window, const RECT* rect)
{
    if (!FindOrFail(window))
        return FALSE;
    ValidateOne(window, rect, false);
    return TRUE;
}

// Reports the update area without validating it, so the paint stays pending.
BOOL WINAPI GetUpdateRect(HWND window, LPRECT rect, BOOL erase)
{
    auto w = FindOrFail(window);
    if (!w)
        return FALSE;
    RECT update{};
    bool eraseNow = false;
    {
        Guard guard(Lock());
        update = w->update;
        // The erase flag is taken and cleared in one step under the lock, so a following
        // BeginPaint doesn't erase the background again.
        eraseNow = erase && w->erase && !IsEmpty(update);
        if (eraseNow)
            w->erase = false;
    }
    if (eraseNow) {
        // No lock of ours is held while the graphics part works.
        if (HDC dc = GetDC(window)) {
            Deliver(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0, true);
            ReleaseDC(window, dc);
        }
    }
    if (rect)
        *rect = update;
    return IsEmpty(update) ? FALSE : TRUE;
}

HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint)
{
    auto w = FindOrFail(window);
    if (!w || !paint) {
        if (w)
            SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The device context comes first: if there is none, the update area has not been touched and
    // is still pending.
    HDC dc = GetDC(window);
    if (!dc)
        return nullptr;
    RECT update{};
    bool erase = false;
    {
        Guard guard(Lock());
        update = w->update;
        erase = w->erase;
    }
    // Clears the update area and the erase flag. From here on `rcPaint`, the clipping and the
    // erasing work from the copies taken above.
    ValidateOne(window, nullptr, false);
    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    paint->rcPaint = update;
    // Painting reaches only the update area, as on the original platform.
    IntersectClipRect(dc, update.left, update.top, update.right, update.bottom);
    // `fErase` is TRUE when the WM_ERASEBKGND handler answered 0, which leaves the background to
    // the painter. Without an erase request it stays FALSE from the cleared structure.
    if (erase)
        paint->fErase = Deliver(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0, true) ? FALSE : TRUE;
    return dc;
}

// Only gives the device context back; the update area was already cleared in BeginPaint.
BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    if (!paint || !paint->hdc)
        return FALSE;
    ReleaseDC(window, paint->hdc);
    return TRUE;
}

BOOL WINAPI UpdateWindow(HWND window)
{
    if (!FindOrFail(window))
        return FALSE;
    PaintTree(window);
    return TRUE;
}

BOOL WINAPI RedrawWindow(HWND window, const RECT* rect, HRGN, UINT flags)
{
    // No window means the desktop. The region argument has no name and is ignored, so only `rect`
    // limits the area.
    if (!window)
        window = Desktop();
    if (!FindOrFail(window))
        return FALSE;
    // This flag steers invalidating and validating only. RDW_UPDATENOW paints the children in any
    // case, because PaintTree always walks down.
    const bool children = (flags & RDW_ALLCHILDREN) != 0;
    if (flags & RDW_INVALIDATE)
        ForEachInTree(window, children, InvalidateOne, rect, (flags & RDW_ERASE) != 0);
    if (flags & RDW_VALIDATE)
        ForEachInTree(window, children, ValidateOne, rect, false);
    if (flags & RDW_UPDATENOW) {
        PaintTree(window);
        // Painted now means shown now: a long operation that pumps no
        // messages (a progress window) still shows each step on a screen.
        if (IsWindowVisible(window))
            StvPresentScreenNow();
    }
    return TRUE;
}

// ---- Focus, activation, capture ----------------------------------------

HWND WINAPI SetFocus(HWND window)
{
    HWND old = nullptr;
    if (window) {
        HWND root = nullptr;
        {
            Guard guard(Lock());
            auto w = FindOrFail(window);
            if (!w)
                return nullptr;
            // A disabled or minimised window, or one inside such a window,
            // cannot take the focus.
            for (auto at = w; at && at->handle != Desktop(); at = Find(at->parent)) {
                if (at->style & (WS_DISABLED | WS_MINIMIZE))
                    return nullptr;
                // After the loop `root` is the last window below the desktop, the top-level window
                // that must be active before the focus moves.
                root = at->handle;
            }
        }
        // Activation sends messages whose handlers may destroy the window, hence the check that
        // follows.
        if (GetActiveWindow() != root)
            SetActiveWindow(root);
        if (!IsWindow(window))
            return nullptr;
    }
    {
        Guard guard(Lock());
        InputState& in = Input();
        old = Live(in.focus);
        if (old == window)
            return old;
        // The focus is stored before any message, so handlers that call GetFocus see the new
        // holder. Setting the same window again sends nothing.
        in.focus = window;
    }
    if (old)
        Deliver(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0, true);
    // The WM_KILLFOCUS handler may have moved the focus on. WM_SETFOCUS is sent only if this
    // window still has it.
    if (window && GetFocus() == window)
        Deliver(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0, true);
    return old;
}

HWND WINAPI GetFocus()
{
    Guard guard(Lock());
    return Live(Input().focus);
}

HWND WINAPI SetActiveWindow(HWND window)
{
    if (window) {
        auto w = FindOrFail(window);
        if (!w)
            return nullptr;
        {
            Guard guard(Lock());
            // A plain child can't be active, so the call changes nothing and answers the current
            // active window. WS_POPUP together with WS_CHILD gets through.
            if ((w->style & (WS_POPUP | WS_CHILD)) == WS_CHILD)
                return Live(Input().active);
        }
        window = GetAncestor(window, GA_ROOT);
    }
    HWND old = nullptr;
    {
        Guard guard(Lock());
        InputState& in = Input();
        old = Live(in.active);
        if (old == window)
            return old;
        // Stored before raising and before the messages, so a nested call for the same window
        // returns early instead of going round again.
        in.active = window;
    }
    // The activated window comes to the top, with the windows it owns.
    if (window)
        RaiseTopLevel(window);
    if (old)
        Deliver(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0),
                reinterpret_cast<LPARAM>(window), true);
    // The old window hears first, and its handler may activate another window. Then this one is no
    // longer active and gets no WM_ACTIVATE.
    if (window && GetActiveWindow() == window) {
        Deliver(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(window) ? 1 : 0),
                reinterpret_cast<LPARAM>(old), true);
    } else if (!window) {
        // Without an active window no window keeps the focus. SetFocus(nullptr) does not call back
        // into SetActiveWindow, so the two don't loop.
        if (GetFocus())
            SetFocus(nullptr);
    }
    return old;
}

HWND WINAPI GetActiveWindow()
{
    Guard guard(Lock());
    return Live(Input().active);
}

// Foreground and active are one and the same here. A child is accepted and stands for its
// top-level window.
BOOL WINAPI SetForegroundWindow(HWND window)
{
    if (!FindOrFail(window))
        return FALSE;
    SetActiveWindow(GetAncestor(window, GA_ROOT));
    return TRUE;
}

HWND WINAPI GetForegroundWindow()
{
    return GetActiveWindow();
}

HWND WINAPI SetCapture(HWND window)
{
    if (!FindOrFail(window))
        return nullptr;
    return ChangeCapture(window);
}

// Answers TRUE even if no window had the capture.
BOOL WINAPI ReleaseCapture()
{
    ChangeCapture(nullptr);
    return TRUE;
}

HWND WINAPI GetCapture()
{
    Guard guard(Lock());
    return Live(Input().capture);
}

// ---- System metrics ----------------------------------------------------

int WINAPI GetSystemMetrics(int index)
{
    // The desktop's size: the screen's, once a screen backend has said it.
    RECT desktop{0, 0, 1920, 1080};
    {
        // If there is no desktop window, the 1920 by 1080 above stands.
        Guard guard(Lock());
        if (auto d = Find(Desktop()))
            desktop = d->rect;
    }
    const int kScreenW = Width(desktop);
    const int kScreenH = Height(desktop);
    constexpr int kCaption = 23;
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED:
    case SM_CXVIRTUALSCREEN:
        return kScreenW;
    case SM_CYSCREEN:
    case SM_CYMAXIMIZED:
    case SM_CYVIRTUALSCREEN:
        return kScreenH;
    // The height less one caption: 1080 - 23 = 1057.
    case SM_CYFULLSCREEN: return kScreenH - kCaption;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
        return 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 17;
    case SM_CYCAPTION: return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYMENU: return 20;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 22;
    case SM_CXMIN: return 136;
    case SM_CYMIN: return 39;
    case SM_CXMINTRACK: return 136;
    case SM_CYMINTRACK: return 39;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
        return 75;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 13;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS:
        return 1;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_DBCSENABLED:
    case SM_CYKANJIWINDOW:
    case SM_DEBUG:
    case SM_SWAPBUTTON:
    case SM_MENUDROPALIGNMENT:
    case SM_REMOTESESSION:
        return 0;
    default:
        return 0;
    }
}

BOOL WINAPI GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement)
{
    auto w = FindOrFail(window);
    if (!w || !placement)
        return FALSE;
    Guard guard(Lock());
    const bool minimized = (w->style & WS_MINIMIZE) != 0;
    const bool maximized = (w->style & WS_MAXIMIZE) != 0;
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = 0;
    // ShowWindow drops one of the two bits when it sets the other; should both be set, minimised
    // wins.
    placement->showCmd = minimized ? SW_SHOWMINIMIZED : maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    // While minimised or maximised, `rect` holds the parked or enlarged rectangle, so the normal
    // one comes from `restore`.
    placement->rcNormalPosition = (minimized || maximized) ? w->restore : w->rect;
    return TRUE;
}

BOOL WINAPI SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement)
{
    if (!placement || !FindOrFail(window))
        return FALSE;
    const RECT& r = placement->rcNormalPosition;
    // Restoring comes first so that MoveWindow sets the normal rectangle. A maximise or minimise
    // below then saves it in `restore`; without this step, an already maximised window would be
    // resized and `restore` would keep its old value.
    ShowWindow(window, SW_RESTORE);
    MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    const UINT show = placement->showCmd;
    // For other values of `showCmd` the window stays as SW_RESTORE left it.
    if (show == SW_SHOWMAXIMIZED || show == SW_SHOWMINIMIZED || show == SW_MINIMIZE || show == SW_HIDE)
        ShowWindow(window, int(show));
    return TRUE;
}

}  // extern "C"
