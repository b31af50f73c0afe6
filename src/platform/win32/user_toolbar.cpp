// The toolbar: see commctrl.h.
#include <map>
#include <mutex>
#include <vector>

#include "win32/commctrl.h"
#include "win32/user_internal.h"

namespace stvuser {
namespace {

struct ToolbarData {
    std::vector<TBBUTTON> buttons;
    HIMAGELIST images = nullptr;
    LPARAM bitmapSize = MAKELONG(16, 15);
};

std::mutex& ToolbarLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

std::map<HWND, ToolbarData>& Toolbars()
{
    static auto* bars = new std::map<HWND, ToolbarData>;  // outlives static destruction
    return *bars;
}

TBBUTTON* ButtonByCommand(ToolbarData& data, int command)
{
    for (TBBUTTON& button : data.buttons) {
        if (!(button.fsStyle & TBSTYLE_SEP) && button.idCommand == command)
            return &button;
    }
    return nullptr;
}

}  // namespace

LRESULT CALLBACK ToolbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCDESTROY: {
        std::lock_guard<std::mutex> guard(ToolbarLock());
        Toolbars().erase(window);
        break;
    }
    case TB_BUTTONSTRUCTSIZE:
    case TB_AUTOSIZE:
        return 0;
    case TB_SETBITMAPSIZE: {
        std::lock_guard<std::mutex> guard(ToolbarLock());
        Toolbars()[window].bitmapSize = lParam;
        return TRUE;
    }
    case TB_ADDBUTTONSA: {
        const auto* buttons = reinterpret_cast<const TBBUTTON*>(lParam);
        if (!buttons)
            return FALSE;
        std::lock_guard<std::mutex> guard(ToolbarLock());
        ToolbarData& data = Toolbars()[window];
        data.buttons.insert(data.buttons.end(), buttons, buttons + wParam);
        return TRUE;
    }
    case TB_BUTTONCOUNT: {
        std::lock_guard<std::mutex> guard(ToolbarLock());
        return LRESULT(Toolbars()[window].buttons.size());
    }
    case TB_GETBUTTON: {
        auto* out = reinterpret_cast<TBBUTTON*>(lParam);
        std::lock_guard<std::mutex> guard(ToolbarLock());
        ToolbarData& data = Toolbars()[window];
        if (!out || wParam >= data.buttons.size())
            return FALSE;
        *out = data.buttons[wParam];
        return TRUE;
    }
    case TB_ENABLEBUTTON:
    case TB_ISBUTTONENABLED: {
        std::lock_guard<std::mutex> guard(ToolbarLock());
        TBBUTTON* button = ButtonByCommand(Toolbars()[window], int(wParam));
        if (!button)
            return FALSE;
        if (message == TB_ISBUTTONENABLED)
            return (button->fsState & TBSTATE_ENABLED) ? TRUE : FALSE;
        if (LOWORD(lParam))
            button->fsState |= TBSTATE_ENABLED;
        else
            button->fsState &= BYTE(~TBSTATE_ENABLED);
        return TRUE;
    }
    case TB_SETIMAGELIST: {
        std::lock_guard<std::mutex> guard(ToolbarLock());
        ToolbarData& data = Toolbars()[window];
        HIMAGELIST old = data.images;
        data.images = reinterpret_cast<HIMAGELIST>(lParam);
        return LRESULT(old);
    }
    case TB_GETIMAGELIST: {
        std::lock_guard<std::mutex> guard(ToolbarLock());
        return LRESULT(Toolbars()[window].images);
    }
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace stvuser
