// The progress bar control: see commctrl.h. Its range and position live
// beside the window table, dropped when the bar is destroyed.
#include "win32/commctrl.h"
#include "win32/user_internal.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

// The map's operator[] makes a record with these defaults at the first message that needs one, so
// a bar that was never configured runs from 0 to 100 in steps of 10.
struct Bar {
    int low = 0;
    int high = 100;
    int position = 0;
    int step = 10;
};

// One mutex guards both the records and the observer pair, so a callback is never read together
// with another callback's user pointer.
struct BarTable {
    std::mutex mutex;
    std::map<HWND, Bar> bars;
    StvProgressObserver observer = nullptr;
    void* user = nullptr;
};

BarTable& Bars()
{
    static auto* table = new BarTable;  // outlives static destruction
    return *table;
}

int Clamp(const Bar& bar, int position)
{
    // The low end is applied last and wins over a reversed range: with low 10 and high 5 every
    // position becomes 10.
    return std::max(bar.low, std::min(bar.high, position));
}

// Moves the bar under the table's lock, tells the observer outside it;
// answers the old position.
LRESULT Move(HWND window, int (*to)(const Bar&, WPARAM), WPARAM wParam)
{
    int old = 0;
    int now = 0;
    StvProgressObserver observer = nullptr;
    void* user = nullptr;
    {
        std::lock_guard<std::mutex> lock(Bars().mutex);
        Bar& bar = Bars().bars[window];
        old = bar.position;
        // The target is computed under the same lock that stores it, so a relative move cannot
        // lose another thread's update.
        bar.position = Clamp(bar, to(bar, wParam));
        now = bar.position;
        observer = Bars().observer;
        user = Bars().user;
    }
    // Only a real change repaints, while the observer below hears of every move, even one that the
    // clamp turned into no change.
    if (old != now)
        InvalidateRect(window, nullptr, FALSE);
    if (observer)
        observer(window, now, user);
    return old;
}

}  // namespace

namespace stvuser {

LRESULT CALLBACK ProgressBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case PBM_SETPOS:
        return Move(window, [](const Bar&, WPARAM w) { return int(w); }, wParam);
    case PBM_DELTAPOS:
        return Move(window, [](const Bar& b, WPARAM w) { return b.position + int(w); }, wParam);
    case PBM_STEPIT:
        // Stepping past the high end starts over from the low end.
        return Move(
            window,
            [](const Bar& b, WPARAM) {
                // With range 0 to 100, position 95 and step 10, next is 105 and the bar restarts
                // at 5; landing exactly on 100 stays there.
                const int next = b.position + b.step;
                return next > b.high ? b.low + (next - b.high) : next;
            },
            wParam);
    case PBM_SETRANGE:
    case PBM_SETRANGE32:
    case PBM_SETSTEP:
    case PBM_GETRANGE:
    case PBM_GETPOS: {
        std::lock_guard<std::mutex> lock(Bars().mutex);
        Bar& bar = Bars().bars[window];
        switch (message) {
        case PBM_SETRANGE: {
            // The old limits travel as two 16-bit words, so only the low 16 bits of each reach the
            // caller.
            const LRESULT old = MAKELONG(bar.low, bar.high);
            bar.low = LOWORD(lParam);
            bar.high = HIWORD(lParam);
            bar.position = Clamp(bar, bar.position);
            return old;
        }
        case PBM_SETRANGE32: {
            const LRESULT old = MAKELONG(bar.low, bar.high);
            bar.low = int(wParam);
            bar.high = int(lParam);
            bar.position = Clamp(bar, bar.position);
            return old;
        }
        case PBM_SETSTEP: {
            const int old = bar.step;
            bar.step = int(wParam);
            return old;
        }
        case PBM_GETRANGE:
            // The pointer is optional; the return value carries one limit either way, the low one
            // when wParam is nonzero.
            if (auto* range = reinterpret_cast<int*>(lParam)) {
                range[0] = bar.low;
                range[1] = bar.high;
            }
            return wParam ? bar.low : bar.high;
        default:
            return bar.position;
        }
    }
    case WM_PAINT: {
        Bar bar;
        {
            std::lock_guard<std::mutex> lock(Bars().mutex);
            // Painting works on a copy, so the lock is not held during the GDI calls.
            bar = Bars().bars[window];
        }
        PAINTSTRUCT paint{};
        if (HDC dc = BeginPaint(window, &paint)) {
            RECT client{};
            GetClientRect(window, &client);
            FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
            const int span = bar.high - bar.low;
            if (span > 0 && client.right > 2 && client.bottom > 2) {
                const int inner = int(client.right) - 2;
                // A one-pixel margin stays around the fill. In a client 102 wide, inner is 100,
                // and position 25 of 0 to 100 fills x from 1 up to 26. The product is 64-bit
                // because wide ranges would overflow an int.
                const RECT done{1, 1, 1 + int(int64_t(inner) * (bar.position - bar.low) / span), client.bottom - 1};
                FillRect(dc, &done, GetSysColorBrush(COLOR_HIGHLIGHT));
            }
            EndPaint(window, &paint);
        }
        return 0;
    }
    case WM_ERASEBKGND:
        // WM_PAINT fills the whole client area itself, so a separate erase would only add flicker.
        return 1;
    case WM_NCDESTROY: {
        std::lock_guard<std::mutex> lock(Bars().mutex);
        // Window handles can be reused; a record left behind would give its range and position to
        // a later bar.
        Bars().bars.erase(window);
        break;
    }
    default:
        break;
    }
    return DefProc(window, message, wParam, lParam, true);
}

}  // namespace stvuser

extern "C" void StvSetProgressObserver(StvProgressObserver observer, void* user)
{
    // A null observer ends the reports. Move calls its copy of the pair after unlocking, so a call
    // already under way can still use the previous pair.
    std::lock_guard<std::mutex> lock(Bars().mutex);
    Bars().observer = observer;
    Bars().user = user;
}
