// The track bar control: see commctrl.h.
#include "win32/commctrl.h"
#include "win32/user_internal.h"

#include <algorithm>

namespace stvuser {
namespace {

// Keeps a track bar's position inside its range and turns arrow, page, Home and End keys into
// moves of the thumb. The values live in the shared window record, which is found and changed
// while the lock is held. The setters re-clamp the position after a change of range, so the
// position stays between minimum and maximum. Keyboard moves report to the parent as scroll
// messages once the lock is released, while positions set by message change the record without
// telling the parent.
int ClampToRange(const Window& w, int position)
{
    return std::max(w.trackMin, std::min(w.trackMax, position));
}

// Moves the thumb as the user would and tells the parent.
void UserMove(HWND window, UINT key)
{
    HWND parent = nullptr;
    int position = 0;
    WORD code = TB_ENDTRACK;
    bool vertical = false;
    {
        Guard guard(Lock());
        auto w = Find(window);
        if (!w)
            return;
        // Without a page size set, a page is a fifth of the range but at least 1: a range of 0 to
        // 100 gives 20, while 0 to 3 would divide to 0 and leave the key without effect.
        const int page = w->trackPage > 0 ? w->trackPage : std::max(1, (w->trackMax - w->trackMin) / 5);
        int target = w->trackPos;
        switch (key) {
        case VK_UP:
        case VK_LEFT: target -= w->trackLine; code = TB_LINEUP; break;
        case VK_DOWN:
        case VK_RIGHT: target += w->trackLine; code = TB_LINEDOWN; break;
        case VK_PRIOR: target -= page; code = TB_PAGEUP; break;
        case VK_NEXT: target += page; code = TB_PAGEDOWN; break;
        case VK_HOME: target = w->trackMin; code = TB_TOP; break;
        case VK_END: target = w->trackMax; code = TB_BOTTOM; break;
        default: return;
        }
        w->trackPos = ClampToRange(*w, target);
        position = w->trackPos;
        // Only a child window has a parent to tell; for others the thumb has moved already and the
        // function ends without a message.
        parent = (w->style & WS_CHILD) ? w->parent : nullptr;
        vertical = (w->style & TBS_VERT) != 0;
    }
    if (!parent)
        return;
    const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    // The parent is told even when clamping left the thumb where it was. The position travels in
    // the high word, so only its low 16 bits arrive here.
    Deliver(parent, message, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(window), true);
    Deliver(parent, message, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(window), true);
}

}  // namespace

LRESULT CALLBACK TrackBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        UserMove(window, static_cast<UINT>(wParam));
        return 0;
    case TBM_GETPOS:
    case TBM_GETRANGEMIN:
    case TBM_GETRANGEMAX:
    case TBM_GETPAGESIZE:
    case TBM_GETLINESIZE:
    case TBM_STV_GETTICFREQ:
    case TBM_SETPOS:
    case TBM_SETRANGE:
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
    case TBM_SETTICFREQ:
    case TBM_SETPAGESIZE:
    case TBM_SETLINESIZE: {
        Guard guard(Lock());
        auto w = Find(window);
        if (!w)
            return 0;
        switch (message) {
        case TBM_GETPOS: return w->trackPos;
        case TBM_GETRANGEMIN: return w->trackMin;
        case TBM_GETRANGEMAX: return w->trackMax;
        case TBM_GETPAGESIZE: return w->trackPage;
        case TBM_GETLINESIZE: return w->trackLine;
        case TBM_STV_GETTICFREQ: return w->trackTicFrequency;
        case TBM_SETPOS: w->trackPos = ClampToRange(*w, static_cast<int>(lParam)); return 0;
        case TBM_SETRANGE:
            w->trackMin = static_cast<SHORT>(LOWORD(lParam));
            // Both ends are signed 16-bit values, so 0xFFFF means -1. A maximum below the minimum
            // is raised to it: -5 and -10 give the range -5 to -5.
            w->trackMax = std::max(w->trackMin, static_cast<int>(static_cast<SHORT>(HIWORD(lParam))));
            w->trackPos = ClampToRange(*w, w->trackPos);
            return 0;
        case TBM_SETRANGEMIN:
            // A minimum above the maximum is lowered to it, so the range never turns around and
            // ClampToRange keeps its meaning.
            w->trackMin = std::min(static_cast<int>(lParam), w->trackMax);
            w->trackPos = ClampToRange(*w, w->trackPos);
            return 0;
        case TBM_SETRANGEMAX:
            w->trackMax = std::max(static_cast<int>(lParam), w->trackMin);
            w->trackPos = ClampToRange(*w, w->trackPos);
            return 0;
        case TBM_SETTICFREQ: w->trackTicFrequency = static_cast<int>(wParam); return 0;
        case TBM_SETPAGESIZE: {
            const LRESULT old = w->trackPage;
            w->trackPage = static_cast<int>(lParam);
            return old;
        }
        case TBM_SETLINESIZE: {
            const LRESULT old = w->trackLine;
            w->trackLine = static_cast<int>(lParam);
            return old;
        }
        default: return 0;
        }
    }
    default:
        return DefProc(window, message, wParam, lParam, true);
    }
}

}  // namespace stvuser
