// The tooltip control: see commctrl.h. Its tools, delays and the tool
// waiting for its delay live beside the window table, dropped when the tip
// is destroyed. The delays run as the tip window's own timers.
#include "win32/commctrl.h"
#include "win32/user_internal.h"
#include "win32/wingdi.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr UINT kDefaultInitialMs = 500;
constexpr size_t kLegacyTextSize = 80;
// The tip stands this far below the pointer's hot spot, clear of the arrow.
constexpr int kBelowPointer = 20;
constexpr int kMargin = 3;

struct Tool {
    UINT flags = 0;
    HWND window = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    std::string text;
};

struct Tip {
    std::vector<Tool> tools;
    UINT initialMs = kDefaultInitialMs;
    UINT popMs = kDefaultInitialMs * 10;
    UINT reshowMs = kDefaultInitialMs / 5;
    bool active = true;
    int waiting = -1;  // the tool whose delay runs
    int shown = -1;    // the tool whose text shows
    POINT anchor{};    // screen point of the pointer's rest
};

struct TipTable {
    std::mutex mutex;
    std::map<HWND, Tip> tips;
};

TipTable& Tips()
{
    static auto* table = new TipTable;  // outlives static destruction
    return *table;
}

bool SameTool(const Tool& tool, const TOOLINFOA& info)
{
    return tool.window == info.hwnd && tool.id == info.uId;
}

int FindTool(const Tip& tip, const TOOLINFOA& info)
{
    for (size_t i = 0; i < tip.tools.size(); ++i)
        if (SameTool(tip.tools[i], info))
            return int(i);
    return -1;
}

// The tool under a mouse message: a window tool is its window, a rectangle
// tool the point inside the rectangle of its window.
int ToolAt(const Tip& tip, const MSG& msg)
{
    const POINT at{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    for (size_t i = 0; i < tip.tools.size(); ++i) {
        const Tool& tool = tip.tools[i];
        if (tool.flags & TTF_IDISHWND) {
            if (HWND(tool.id) == msg.hwnd)
                return int(i);
        } else if (tool.window == msg.hwnd && PtInRect(&tool.rect, at)) {
            return int(i);
        }
    }
    return -1;
}

std::string TextOf(const TOOLINFOA& info)
{
    if (!info.lpszText || IS_INTRESOURCE(info.lpszText))
        return std::string();
    return info.lpszText;
}

void Hide(HWND window, Tip& tip)
{
    tip.waiting = -1;
    tip.shown = -1;
    KillTimer(window, kShowTimer);
    KillTimer(window, kPopTimer);
}

// Sizes the tip around its text and puts it below the pointer's rest.
void Place(HWND window, const std::string& text, POINT anchor)
{
    SIZE size{};
    if (HDC dc = GetDC(window)) {
        HGDIOBJ kept = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size);
        SelectObject(dc, kept);
        ReleaseDC(window, dc);
    }
    SetWindowTextA(window, text.c_str());
    SetWindowPos(window, HWND_TOPMOST, anchor.x, anchor.y + kBelowPointer, size.cx + 2 * kMargin + 2,
                 size.cy + 2 * kMargin, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(window, nullptr, TRUE);
}

void Paint(HWND window)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    if (!dc)
        return;
    RECT box{};
    GetClientRect(window, &box);
    FillRect(dc, &box, GetSysColorBrush(COLOR_INFOBK));
    FrameRect(dc, &box, HBRUSH(GetStockObject(BLACK_BRUSH)));
    char text[512] = {};
    GetWindowTextA(window, text, int(sizeof text));
    HGDIOBJ kept = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    RECT inner{box.left + kMargin + 1, box.top + kMargin, box.right - kMargin, box.bottom - kMargin};
    DrawTextA(dc, text, -1, &inner, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, kept);
    EndPaint(window, &paint);
}

// What a relayed mouse message does; the tip's windows are moved outside
// the table's lock.
void Relay(HWND window, const MSG& msg)
{
    bool hide = false;
    UINT delay = 0;
    {
        std::lock_guard<std::mutex> lock(Tips().mutex);
        Tip& tip = Tips().tips[window];
        switch (msg.message) {
        case WM_MOUSEMOVE: {
            const int tool = ToolAt(tip, msg);
            if (tool < 0 || !tip.active) {
                hide = tip.shown >= 0 || tip.waiting >= 0;
                tip.waiting = tip.shown = -1;
                break;
            }
            if (tool == tip.shown)
                break;
            // The pointer rests from here: the delay runs anew.
            hide = tip.shown >= 0;
            tip.shown = -1;
            tip.waiting = tool;
            tip.anchor = msg.pt;
            delay = std::max<UINT>(tip.initialMs, 1);
            break;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MOUSELEAVE:
        case WM_MOUSEWHEEL:
            hide = true;
            tip.waiting = tip.shown = -1;
            break;
        default:
            break;
        }
    }
    if (hide) {
        KillTimer(window, kShowTimer);
        KillTimer(window, kPopTimer);
        ShowWindow(window, SW_HIDE);
    }
    if (delay)
        SetTimer(window, kShowTimer, delay, nullptr);
}

// The delay has run: the waiting tool's text shows, when it has one.
void ShowWaiting(HWND window)
{
    KillTimer(window, kShowTimer);
    std::string text;
    POINT anchor{};
    UINT popMs = 0;
    {
        std::lock_guard<std::mutex> lock(Tips().mutex);
        Tip& tip = Tips().tips[window];
        if (tip.waiting < 0 || tip.waiting >= int(tip.tools.size()) || !tip.active)
            return;
        text = tip.tools[size_t(tip.waiting)].text;
        if (text.empty()) {
            tip.waiting = -1;
            return;
        }
        tip.shown = tip.waiting;
        tip.waiting = -1;
        anchor = tip.anchor;
        popMs = tip.popMs;
    }
    Place(window, text, anchor);
    if (popMs)
        SetTimer(window, kPopTimer, popMs, nullptr);
}

}  // namespace

namespace stvuser {

LRESULT CALLBACK TooltipProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TTM_ADDTOOLA: {
        const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
        if (!info)
            return FALSE;
        std::lock_guard<std::mutex> lock(Tips().mutex);
        Tip& tip = Tips().tips[window];
        if (FindTool(tip, *info) >= 0)
            return FALSE;
        tip.tools.push_back(Tool{info->uFlags, info->hwnd, info->uId, info->rect, TextOf(*info)});
        return TRUE;
    }
    case TTM_DELTOOLA: {
        const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
        if (!info)
            return 0;
        bool hide = false;
        {
            std::lock_guard<std::mutex> lock(Tips().mutex);
            Tip& tip = Tips().tips[window];
            const int tool = FindTool(tip, *info);
            if (tool < 0)
                return 0;
            tip.tools.erase(tip.tools.begin() + tool);
            hide = true;
            Hide(window, tip);
        }
        if (hide)
            ShowWindow(window, SW_HIDE);
        return 0;
    }
    case TTM_UPDATETIPTEXTA: {
        const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
        if (!info)
            return 0;
        std::string shownText;
        POINT anchor{};
        {
            std::lock_guard<std::mutex> lock(Tips().mutex);
            Tip& tip = Tips().tips[window];
            const int tool = FindTool(tip, *info);
            if (tool < 0)
                return 0;
            tip.tools[size_t(tool)].text = TextOf(*info);
            if (tool != tip.shown)
                return 0;
            shownText = tip.tools[size_t(tool)].text;
            anchor = tip.anchor;
        }
        if (shownText.empty())
            ShowWindow(window, SW_HIDE);
        else
            Place(window, shownText, anchor);
        return 0;
    }
    case TTM_GETTEXTA: {
        auto* info = reinterpret_cast<TOOLINFOA*>(lParam);
        if (!info || !info->lpszText || IS_INTRESOURCE(info->lpszText))
            return 0;
        const size_t room = wParam ? size_t(wParam) : kLegacyTextSize;
        std::lock_guard<std::mutex> lock(Tips().mutex);
        const Tip& tip = Tips().tips[window];
        const int tool = FindTool(tip, *info);
        const std::string text = tool >= 0 ? tip.tools[size_t(tool)].text : std::string();
        const size_t n = std::min(text.size(), room - 1);
        text.copy(info->lpszText, n);
        info->lpszText[n] = '\0';
        return LRESULT(n);
    }
    case TTM_GETTOOLCOUNT: {
        std::lock_guard<std::mutex> lock(Tips().mutex);
        return LRESULT(Tips().tips[window].tools.size());
    }
    case TTM_SETDELAYTIME: {
        const UINT ms = LOWORD(lParam);
        std::lock_guard<std::mutex> lock(Tips().mutex);
        Tip& tip = Tips().tips[window];
        switch (wParam) {
        case TTDT_AUTOMATIC:
            tip.initialMs = ms;
            tip.popMs = ms * 10;
            tip.reshowMs = ms / 5;
            break;
        case TTDT_INITIAL: tip.initialMs = ms; break;
        case TTDT_AUTOPOP: tip.popMs = ms; break;
        case TTDT_RESHOW: tip.reshowMs = ms; break;
        default: break;
        }
        return 0;
    }
    case TTM_GETDELAYTIME: {
        std::lock_guard<std::mutex> lock(Tips().mutex);
        const Tip& tip = Tips().tips[window];
        switch (wParam) {
        case TTDT_AUTOPOP: return LRESULT(tip.popMs);
        case TTDT_RESHOW: return LRESULT(tip.reshowMs);
        default: return LRESULT(tip.initialMs);
        }
    }
    case TTM_ACTIVATE: {
        {
            std::lock_guard<std::mutex> lock(Tips().mutex);
            Tip& tip = Tips().tips[window];
            tip.active = wParam != 0;
            if (!tip.active)
                Hide(window, tip);
        }
        if (!wParam)
            ShowWindow(window, SW_HIDE);
        return 0;
    }
    case TTM_POP: {
        {
            std::lock_guard<std::mutex> lock(Tips().mutex);
            Hide(window, Tips().tips[window]);
        }
        ShowWindow(window, SW_HIDE);
        return 0;
    }
    case TTM_RELAYEVENT:
        if (const auto* msg = reinterpret_cast<const MSG*>(lParam))
            Relay(window, *msg);
        return 0;
    case WM_TIMER:
        if (wParam == kShowTimer) {
            ShowWaiting(window);
        } else if (wParam == kPopTimer) {
            {
                std::lock_guard<std::mutex> lock(Tips().mutex);
                Hide(window, Tips().tips[window]);
            }
            ShowWindow(window, SW_HIDE);
        }
        return 0;
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_NCDESTROY: {
        std::lock_guard<std::mutex> lock(Tips().mutex);
        Tips().tips.erase(window);
        break;
    }
    default:
        break;
    }
    return DefProc(window, message, wParam, lParam, true);
}

}  // namespace stvuser
