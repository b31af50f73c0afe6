// Mouse tracking: the leave and hover notices of TrackMouseEvent. The hover
// time runs as a one-shot timer of the tracked window's queue, so the notice
// comes through the message loop like the mouse messages themselves.
#include "win32/user_internal.h"

#include <mutex>

namespace {

// The pointer's rest that counts as a hover when the caller asks for the
// system's default.
constexpr DWORD kDefaultHoverMs = 400;

struct Tracking {
    HWND window = nullptr;
    DWORD flags = 0;  // TME_HOVER and TME_LEAVE still owed
    DWORD hoverMs = 0;
};

std::mutex& TrackingLock()
{
    static auto* lock = new std::mutex;  // outlives static destruction
    return *lock;
}

Tracking& Tracked()
{
    static auto* tracking = new Tracking;
    return *tracking;
}

// The last mouse move dispatched: its window and point.
struct Move {
    HWND window = nullptr;
    LPARAM point = 0;
};

Move& LastMove()
{
    static auto* move = new Move;
    return *move;
}

WPARAM ButtonKeys()
{
    WPARAM keys = 0;
    if (GetKeyState(VK_LBUTTON) < 0)
        keys |= MK_LBUTTON;
    if (GetKeyState(VK_RBUTTON) < 0)
        keys |= MK_RBUTTON;
    if (GetKeyState(VK_MBUTTON) < 0)
        keys |= MK_MBUTTON;
    if (GetKeyState(VK_SHIFT) < 0)
        keys |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        keys |= MK_CONTROL;
    return keys;
}

// Where the pointer is in the window: the point of the last move it was
// given, or the cursor's position.
LPARAM PointerIn(HWND window)
{
    {
        std::lock_guard<std::mutex> lock(TrackingLock());
        if (LastMove().window == window)
            return LastMove().point;
    }
    POINT at{};
    GetCursorPos(&at);
    ScreenToClient(window, &at);
    return MAKELPARAM(WORD(at.x), WORD(at.y));
}

}  // namespace

namespace stvuser {

void NoteMouseTracking(const MSG& msg)
{
    if (msg.message != WM_MOUSEMOVE && msg.message != WM_MOUSEHOVER)
        return;
    HWND leaving = nullptr;
    HWND dropHover = nullptr;
    HWND rearm = nullptr;
    DWORD hoverMs = 0;
    {
        std::lock_guard<std::mutex> lock(TrackingLock());
        Tracking& t = Tracked();
        if (msg.message == WM_MOUSEHOVER) {
            // The hover is told once; the window asks again for another.
            if (msg.hwnd == t.window)
                t.flags &= ~DWORD(TME_HOVER);
            return;
        }
        LastMove() = {msg.hwnd, msg.lParam};
        if (!t.window)
            return;
        if (msg.hwnd != t.window) {
            leaving = (t.flags & TME_LEAVE) ? t.window : nullptr;
            dropHover = (t.flags & TME_HOVER) ? t.window : nullptr;
            t = Tracking{};
        } else if (t.flags & TME_HOVER) {
            // The pointer moved: its rest starts again from here.
            rearm = t.window;
            hoverMs = t.hoverMs;
        }
    }
    if (dropHover)
        DropMessageTimer(dropHover, WM_MOUSEHOVER);
    if (rearm)
        ArmMessageTimer(rearm, WM_MOUSEHOVER, hoverMs, msg.wParam, msg.lParam);
    if (leaving && IsWindow(leaving))
        PostMessageW(leaving, WM_MOUSELEAVE, 0, 0);
}

void ForgetMouseTracking(HWND window)
{
    std::lock_guard<std::mutex> lock(TrackingLock());
    if (Tracked().window == window)
        Tracked() = Tracking{};
    if (LastMove().window == window)
        LastMove() = Move{};
}

}  // namespace stvuser

using namespace stvuser;

extern "C" BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT track)
{
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (track->dwFlags & TME_QUERY) {
        std::lock_guard<std::mutex> lock(TrackingLock());
        const Tracking& t = Tracked();
        track->dwFlags = t.window ? t.flags : 0;
        track->hwndTrack = t.window;
        track->dwHoverTime = t.window ? t.hoverMs : 0;
        return TRUE;
    }
    HWND window = track->hwndTrack;
    const DWORD wanted = track->dwFlags & (TME_HOVER | TME_LEAVE);
    if (track->dwFlags & TME_CANCEL) {
        bool dropHover = false;
        {
            std::lock_guard<std::mutex> lock(TrackingLock());
            Tracking& t = Tracked();
            if (t.window == window) {
                dropHover = (wanted & TME_HOVER) && (t.flags & TME_HOVER);
                t.flags &= ~wanted;
                if (!t.flags)
                    t = Tracking{};
            }
        }
        if (dropHover)
            DropMessageTimer(window, WM_MOUSEHOVER);
        return TRUE;
    }
    if (!FindOrFail(window))
        return FALSE;
    HWND before = nullptr;
    DWORD hoverMs = 0;
    {
        std::lock_guard<std::mutex> lock(TrackingLock());
        Tracking& t = Tracked();
        if (t.window != window) {
            before = t.window;
            t = Tracking{};
            t.window = window;
        }
        t.flags |= wanted;
        if (wanted & TME_HOVER)
            t.hoverMs = track->dwHoverTime == HOVER_DEFAULT ? kDefaultHoverMs : track->dwHoverTime;
        hoverMs = t.hoverMs;
    }
    if (before)
        DropMessageTimer(before, WM_MOUSEHOVER);
    if (wanted & TME_HOVER)
        ArmMessageTimer(window, WM_MOUSEHOVER, hoverMs, ButtonKeys(), PointerIn(window));
    return TRUE;
}
