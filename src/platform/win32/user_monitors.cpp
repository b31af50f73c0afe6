// The monitors of the window model: see winuser.h.
#include "win32/winbase.h"
#include "win32/winuser.h"

#include <algorithm>
#include <mutex>

namespace {

// Held while the flag and both rectangles are read or written together, so Layout never pairs a
// monitor with another call's work area.
std::mutex g_monitorMutex;
bool g_scripted = false;
RECT g_monitor{};
RECT g_work{};

// The one monitor's handle: a value of its own, never an address.
HMONITOR PrimaryMonitor()
{
    return reinterpret_cast<HMONITOR>(uintptr_t(1));
}

void Layout(RECT& monitor, RECT& work)
{
    std::lock_guard<std::mutex> lock(g_monitorMutex);
    if (g_scripted) {
        monitor = g_monitor;
        work = g_work;
        return;
    }
    // Unscripted, the metrics are read afresh on each call, and the work area is the whole screen.
    monitor = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    work = monitor;
}

// Strict comparisons mean touching edges don't meet: spans 0..800 and 800..900 give 800 < 800,
// false. A zero-width or zero-height rectangle meets nothing.
bool Meets(const RECT& a, const RECT& b)
{
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// With a single monitor, nearest and primary give the same answer, so only MONITOR_DEFAULTTONULL
// matters.
HMONITOR Fallback(DWORD flags)
{
    return flags == MONITOR_DEFAULTTONULL ? nullptr : PrimaryMonitor();
}

}  // namespace

extern "C" {

HMONITOR WINAPI MonitorFromRect(LPCRECT rect, DWORD flags)
{
    if (!rect)
        return Fallback(flags);
    RECT monitor{}, work{};
    Layout(monitor, work);
    return Meets(*rect, monitor) ? PrimaryMonitor() : Fallback(flags);
}

HMONITOR WINAPI MonitorFromWindow(HWND window, DWORD flags)
{
    RECT rect{};
    if (!window || !GetWindowRect(window, &rect))
        return Fallback(flags);
    return MonitorFromRect(&rect, flags);
}

BOOL WINAPI GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info)
{
    // A larger cbSize passes, but only the MONITORINFO fields are filled.
    if (monitor != PrimaryMonitor() || !info || info->cbSize < sizeof(MONITORINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Layout(info->rcMonitor, info->rcWork);
    info->dwFlags = MONITORINFOF_PRIMARY;
    return TRUE;
}

void StvSetMonitorLayout(LPCRECT monitor, LPCRECT work)
{
    std::lock_guard<std::mutex> lock(g_monitorMutex);
    // A null monitor returns Layout to the system metrics, and work is then ignored.
    g_scripted = monitor != nullptr;
    if (monitor) {
        g_monitor = *monitor;
        g_work = work ? *work : *monitor;
    }
}

}  // extern "C"
