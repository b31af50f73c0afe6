// Popup menus a person sees: while a real screen runs, a popup without a
// scripted answer is an override-redirect window listing the items; a
// nested message loop waits for a click on an enabled item (its command), a
// click anywhere else or Escape (dismissed, 0).
#include <mutex>
#include <string>
#include <vector>

#include "screen/screen_internal.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

constexpr const char16_t* kPopupClass = u"StvScreenPopupMenu";
constexpr int kItemHeight = 20;
constexpr int kSeparatorHeight = 8;
constexpr int kPopupWidth = 220;
constexpr int kTextIndent = 22;

struct PopupItem {
    UINT command = 0;  // 0: separator or submenu
    std::string text;
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    RECT rect{};
};

struct PopupState {
    HMENU menu = nullptr;
    HWND owner = nullptr;
    std::vector<PopupItem> items;
    int hover = -1;
    UINT answer = 0;
    bool done = false;
};

// The text without its mnemonic marks ("&&" stays one "&").
std::string Plain(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&')
            continue;
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        if (text[i] == '\t')
            out += "    ";
        else
            out += text[i];
    }
    return out;
}

int ItemAt(const PopupState& popup, POINT p)
{
    for (size_t i = 0; i < popup.items.size(); ++i) {
        const RECT& r = popup.items[i].rect;
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
            return int(i);
    }
    return -1;
}

void Paint(HWND window, const PopupState& popup)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
    FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < popup.items.size(); ++i) {
        const PopupItem& item = popup.items[i];
        RECT r = item.rect;
        if (item.separator) {
            RECT line{r.left + 4, r.top + kSeparatorHeight / 2, r.right - 4, r.top + kSeparatorHeight / 2 + 1};
            FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
            continue;
        }
        const bool lit = int(i) == popup.hover && item.enabled;
        if (lit)
            FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(!item.enabled ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        RECT text = r;
        text.left += kTextIndent;
        const std::string plain = Plain(item.text);
        DrawTextA(dc, plain.c_str(), int(plain.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (item.checked) {
            RECT mark{r.left + 7, r.top + 7, r.left + 13, r.bottom - 7};
            FillRect(dc, &mark, GetSysColorBrush(lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        }
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK PopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* popup = reinterpret_cast<PopupState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!popup)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        Paint(window, *popup);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEMOVE: {
        const int hover = ItemAt(*popup, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (hover != popup->hover) {
            popup->hover = hover;
            InvalidateRect(window, nullptr, FALSE);
            // The owner hears which item is selected (its status prompt).
            if (popup->owner && hover >= 0 && popup->items[size_t(hover)].command)
                SendMessageW(popup->owner, WM_MENUSELECT,
                             MAKEWPARAM(WORD(popup->items[size_t(hover)].command), WORD(MF_STRING)),
                             reinterpret_cast<LPARAM>(popup->menu));
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        const int at = ItemAt(*popup, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (at >= 0 && popup->items[size_t(at)].enabled && popup->items[size_t(at)].command) {
            popup->answer = popup->items[size_t(at)].command;
            popup->done = true;
        }
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

UINT Present(HMENU menu, int x, int y, HWND owner)
{
    if (!StvScreenIsReal() || !IsMenu(menu))
        return 0;
    static std::once_flag registered;
    std::call_once(registered, [] {
        WNDCLASSW cls{};
        cls.lpfnWndProc = PopupProc;
        cls.lpszClassName = kPopupClass;
        cls.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        RegisterClassW(&cls);
    });
    PopupState popup;
    popup.menu = menu;
    popup.owner = owner;
    int top = 2;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        PopupItem item;
        const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
        item.separator = (state & MF_SEPARATOR) != 0;
        const UINT id = GetMenuItemID(menu, i);
        // Submenus are not opened here: they show greyed.
        item.command = item.separator || id == UINT(-1) ? 0 : id;
        item.enabled = item.command != 0 && !(state & (MF_GRAYED | MF_DISABLED));
        item.checked = (state & MF_CHECKED) != 0;
        char text[256] = {};
        GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        item.text = text;
        const int height = item.separator ? kSeparatorHeight : kItemHeight;
        item.rect = RECT{2, top, kPopupWidth - 2, top + height};
        top += height;
        popup.items.push_back(item);
    }
    HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kPopupClass, u"", WS_POPUP, x, y, kPopupWidth,
                                  top + 2, owner, nullptr, nullptr, nullptr);
    if (!window)
        return 0;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&popup));
    ShowWindow(window, SW_SHOWNA);
    MSG msg{};
    while (!popup.done && IsWindow(window)) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            PostQuitMessage(int(msg.wParam));
            break;
        }
        // A press outside the popup, or Escape, dismisses it; the press is
        // used up.
        const bool press = msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN ||
                           msg.message == WM_MBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN;
        if (press && msg.hwnd != window) {
            popup.done = true;
            break;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            popup.done = true;
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
    // The menu closed.
    if (owner && IsWindow(owner))
        SendMessageW(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    return popup.answer;
}

}  // namespace

void stvscreen::InstallPopupMenuPresenter()
{
    StvSetPopupMenuPresenter(Present);
}
