// The up-down control: a range and a position in memory. The user's moves
// ask the parent first (UDN_DELTAPOS) and report the new position as
// WM_VSCROLL; program messages change the values silently.
#include <algorithm>
#include <map>
#include <mutex>

#include "win32/commctrl.h"
#include "win32/user_internal.h"

namespace stvuser {
namespace {

// Holds a range and a position for each up-down window and moves the position by keys, clicks and
// messages. The values sit in a map shared by all such windows, guarded by one lock; an entry with
// the defaults appears on first use and is erased on WM_NCDESTROY. A step by the user copies the
// values, releases the lock, asks the parent, and only then stores the result and reports it. The
// range may run either way, so the limits are put in order before a value is held to them.
struct UpDownData {
    int minimum = 100;  // the control's own default range runs downwards
    int maximum = 0;
    int position = 0;
};

// Not recursive, so it must be free whenever a message goes to the parent, whose handler may query
// this control.
std::mutex& UpDownLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::map<HWND, UpDownData>& UpDowns()
{
    static auto* controls = new std::map<HWND, UpDownData>;  // outlives static destruction
    return *controls;
}

int HeldToRange(const UpDownData& data, int value)
{
    // std::clamp needs its lower bound first, and the range may be reversed: with minimum 100 and
    // maximum 0, a value of 130 becomes 100.
    return std::clamp(value, std::min(data.minimum, data.maximum), std::max(data.minimum, data.maximum));
}

// One step of the user's: towards the maximum for up.
void UserStep(HWND window, bool up)
{
    UpDownData data;
    {
        std::lock_guard<std::mutex> guard(UpDownLock());
        data = UpDowns()[window];
    }
    // In the default range of 100 down to 0, up means -1, so a position of 50 steps to 49.
    const int towardsMaximum = data.maximum >= data.minimum ? 1 : -1;
    const int delta = up ? towardsMaximum : -towardsMaximum;
    HWND parent = GetParent(window);
    NMUPDOWN notice{};
    notice.hdr.hwndFrom = window;
    notice.hdr.idFrom = UINT_PTR(GetDlgCtrlID(window));
    notice.hdr.code = UDN_DELTAPOS;
    notice.iPos = data.position;
    notice.iDelta = delta;
    // A nonzero answer from the parent cancels the step. The parent may also rewrite iDelta in the
    // notice, which is why the sum below reads it from there.
    if (parent && SendMessageA(parent, WM_NOTIFY, WPARAM(notice.hdr.idFrom), LPARAM(&notice)) != 0)
        return;
    const int next = HeldToRange(data, data.position + notice.iDelta);
    // At the end of the range the parent has been asked, but nothing is stored and no scroll
    // message follows.
    if (next == data.position)
        return;
    {
        std::lock_guard<std::mutex> guard(UpDownLock());
        UpDowns()[window].position = next;
    }
    if (parent) {
        SendMessageA(parent, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, WORD(next)), LPARAM(window));
        SendMessageA(parent, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, WORD(next)), LPARAM(window));
    }
}

}  // namespace

LRESULT CALLBACK UpDownProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCDESTROY: {
        std::lock_guard<std::mutex> guard(UpDownLock());
        UpDowns().erase(window);
        break;
    }
    case UDM_SETRANGE:
    case UDM_SETRANGE32: {
        std::lock_guard<std::mutex> guard(UpDownLock());
        UpDownData& data = UpDowns()[window];
        if (message == UDM_SETRANGE) {
            // The low word is the maximum and the high word the minimum, both signed: 0xFFFF0064
            // means -1 to 100.
            data.maximum = int16_t(LOWORD(lParam));
            data.minimum = int16_t(HIWORD(lParam));
        } else {
            data.minimum = int(wParam);
            data.maximum = int(lParam);
        }
        data.position = HeldToRange(data, data.position);
        return 0;
    }
    case UDM_GETRANGE: {
        std::lock_guard<std::mutex> guard(UpDownLock());
        const UpDownData& data = UpDowns()[window];
        // The DWORD step keeps a negative minimum from spreading its sign into the upper half of a
        // 64-bit result.
        return LRESULT(DWORD(MAKELONG(WORD(data.maximum), WORD(data.minimum))));
    }
    case UDM_GETRANGE32: {
        std::lock_guard<std::mutex> guard(UpDownLock());
        const UpDownData& data = UpDowns()[window];
        // Either pointer may be null when the caller wants just one end.
        if (int* low = reinterpret_cast<int*>(wParam))
            *low = data.minimum;
        if (int* high = reinterpret_cast<int*>(lParam))
            *high = data.maximum;
        return 0;
    }
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        std::lock_guard<std::mutex> guard(UpDownLock());
        UpDownData& data = UpDowns()[window];
        const int previous = data.position;
        // The short form carries a signed 16-bit position, so 0xFFFF is read as -1; the 32-bit
        // form takes the value whole.
        data.position = HeldToRange(data, message == UDM_SETPOS ? int(int16_t(LOWORD(lParam))) : int(lParam));
        return previous;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
        std::lock_guard<std::mutex> guard(UpDownLock());
        return UpDowns()[window].position;
    }
    case WM_KEYDOWN:
        if (wParam == VK_UP || wParam == VK_DOWN) {
            UserStep(window, wParam == VK_UP);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The second of two quick clicks is a step of its own.
        RECT client{};
        GetClientRect(window, &client);
        // The upper half steps up. In a control 21 pixels high the border is 10, so y = 9 goes up
        // and y = 10 down.
        UserStep(window, GET_Y_LPARAM(lParam) < (client.bottom - client.top) / 2);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace stvuser
