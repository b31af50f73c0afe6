// Popup menus a person sees: while a real screen runs, a popup without a
// scripted answer is an override-redirect window listing its items, as wide
// as its widest item, and each submenu opened from it another beside its
// item. A nested message loop takes the keys and the pointer (see
// StvMenuNavigator for the keys); the popup ends with a command chosen, with
// Escape, or with a press outside it. A menu bar's popup also ends to hand
// over to its neighbour (Left, Right, or the pointer on another bar item).
#include <mutex>
#include <string>
#include <vector>

#include "screen/screen_internal.h"
#include "win32/menu_item_text.h"
#include "win32/menu_navigator.h"
#include "win32/popup_menu_layout.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

constexpr const char16_t* kPopupClass = u"StvScreenPopupMenu";
// A submenu overlaps its parent by this much, so the two read as one.
constexpr int kSubmenuOverlap = 3;
constexpr int kArrowHalfHeight = 4;
constexpr int kArrowInset = 12;

struct MenuLoop;

// One popup window on the screen: a level of the navigator.
struct Shown {
    HMENU menu = nullptr;
    HWND window = nullptr;
    StvPopupMenuLayout layout;
    POINT origin{};
};

// What a popup window's procedure reads: the loop and its level.
struct WindowData {
    MenuLoop* loop = nullptr;
    int level = 0;
};

struct MenuLoop {
    MenuLoop(HMENU menu, UINT flags, HWND owner, StvMenuBarPopup* bar)
        : owner(owner), flags(flags), bar(bar),
          navigator(menu, bar != nullptr, [this](HMENU sub, int position) { Opening(sub, position); })
    {
    }
    ~MenuLoop()
    {
        while (!shown.empty())
            Drop();
    }

    void Opening(HMENU sub, int position) const
    {
        if (owner && !(flags & TPM_NONOTIFY))
            SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(WORD(position), 0));
    }

    void Drop()
    {
        Shown& last = shown.back();
        if (IsWindow(last.window)) {
            delete reinterpret_cast<WindowData*>(GetWindowLongPtrW(last.window, GWLP_USERDATA));
            SetWindowLongPtrW(last.window, GWLP_USERDATA, 0);
            DestroyWindow(last.window);
        }
        shown.pop_back();
    }

    // Where a level's popup goes: level 0 at the asked point, a submenu to
    // the right of its item (to the left where the screen ends); always on
    // the screen.
    POINT Place(int level, const StvPopupMenuLayout& layout) const
    {
        const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
        const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
        POINT at = first;
        if (level > 0) {
            const Shown& parent = shown[size_t(level) - 1];
            const int item = navigator.HighlightAt(level - 1);
            const RECT row = item >= 0 && item < int(parent.layout.items.size()) ? parent.layout.items[size_t(item)]
                                                                                 : RECT{0, 0, 0, 0};
            at.x = parent.origin.x + parent.layout.width - kSubmenuOverlap;
            at.y = parent.origin.y + row.top - 2;
            if (at.x + layout.width > screenWidth)
                at.x = parent.origin.x - layout.width + kSubmenuOverlap;
        }
        if (at.x + layout.width > screenWidth)
            at.x = screenWidth - layout.width;
        if (at.y + layout.height > screenHeight)
            at.y = screenHeight - layout.height;
        at.x = std::max<LONG>(at.x, 0);
        at.y = std::max<LONG>(at.y, 0);
        return at;
    }

    // The windows follow the navigator's levels.
    void Sync()
    {
        const int depth = navigator.Depth();
        size_t keep = 0;
        while (keep < shown.size() && int(keep) < depth && shown[keep].menu == navigator.MenuAt(int(keep)))
            ++keep;
        while (shown.size() > keep)
            Drop();
        for (int level = int(shown.size()); level < depth; ++level) {
            Shown popup;
            popup.menu = navigator.MenuAt(level);
            popup.window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kPopupClass, u"", WS_POPUP, 0, 0, 1, 1,
                                           owner, nullptr, nullptr, nullptr);
            if (!popup.window)
                break;
            if (HDC dc = GetDC(popup.window)) {
                popup.layout = StvLayoutPopupMenu(popup.menu, dc);
                ReleaseDC(popup.window, dc);
            }
            popup.origin = Place(level, popup.layout);
            SetWindowLongPtrW(popup.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new WindowData{this, level}));
            SetWindowPos(popup.window, HWND_TOPMOST, int(popup.origin.x), int(popup.origin.y), popup.layout.width,
                         popup.layout.height, SWP_NOACTIVATE);
            ShowWindow(popup.window, SW_SHOWNA);
            shown.push_back(popup);
        }
        for (const Shown& popup : shown)
            InvalidateRect(popup.window, nullptr, FALSE);
        // The owner hears which command is highlighted (its status prompt).
        const int level = depth - 1;
        const int item = navigator.HighlightAt(level);
        HMENU menu = navigator.MenuAt(level);
        const UINT command = item >= 0 && !GetSubMenu(menu, item) ? GetMenuItemID(menu, item) : 0;
        if (command != selected) {
            selected = command;
            if (owner && command)
                SendMessageW(owner, WM_MENUSELECT, MAKEWPARAM(WORD(command), WORD(MF_STRING)),
                             reinterpret_cast<LPARAM>(menu));
        }
    }

    void Finish(int how, UINT command = 0)
    {
        end = how;
        answer = command;
        done = true;
    }

    void Apply(StvMenuNavigator::Step step)
    {
        switch (step) {
        case StvMenuNavigator::Step::None: return;
        case StvMenuNavigator::Step::Moved: Sync(); return;
        case StvMenuNavigator::Step::Chosen: Finish(STV_MENU_CHOSEN, navigator.Chosen()); return;
        case StvMenuNavigator::Step::Closed: Finish(STV_MENU_ESCAPED); return;
        case StvMenuNavigator::Step::Left: Finish(STV_MENU_LEFT); return;
        case StvMenuNavigator::Step::Right: Finish(STV_MENU_RIGHT); return;
        }
    }

    // The level whose popup window this is, -1 for another window.
    int LevelOf(HWND window) const
    {
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i].window == window)
                return int(i);
        return -1;
    }

    // The menu bar's item under a screen point, -1 for none.
    int BarItemAt(POINT screen) const
    {
        if (!bar || !bar->items)
            return -1;
        for (int i = 0; i < bar->count; ++i)
            if (PtInRect(&bar->items[i], screen))
                return i;
        return -1;
    }

    // The deepest popup under a screen point, -1 for none.
    int LevelAt(POINT screen) const
    {
        for (size_t i = shown.size(); i-- > 0;) {
            RECT r{};
            GetWindowRect(shown[i].window, &r);
            if (PtInRect(&r, screen))
                return int(i);
        }
        return -1;
    }

    void Mouse(const MSG& msg)
    {
        POINT client{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        POINT screen = client;
        ClientToScreen(msg.hwnd, &screen);
        // A button held since the press on a bar title keeps the pointer's
        // messages with the title's window: the point says which popup it is
        // over, so a drag down the menu and a release on an item chooses it.
        int level = LevelOf(msg.hwnd);
        if (level < 0 && (level = LevelAt(screen)) >= 0) {
            client = screen;
            ScreenToClient(shown[size_t(level)].window, &client);
        }
        const int item = level >= 0 ? StvPopupMenuItemAt(shown[size_t(level)].layout, client) : -1;
        switch (msg.message) {
        case WM_MOUSEMOVE:
            if (level >= 0) {
                Apply(navigator.Point(level, item));
            } else if (const int other = BarItemAt(screen); other >= 0 && other != bar->current) {
                // Along the bar, the pointer opens each popup it passes.
                bar->nextItem = other;
                Finish(STV_MENU_OTHER_ITEM);
            }
            return;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
            if (level >= 0) {
                Apply(navigator.Point(level, item));
                return;
            }
            // A press outside the popups ends them and is used up; on
            // another bar item it opens that one's popup.
            if (const int other = BarItemAt(screen); other >= 0 && other != bar->current) {
                bar->nextItem = other;
                Finish(STV_MENU_OTHER_ITEM);
            } else {
                Finish(STV_MENU_DISMISSED);
            }
            return;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            if (level >= 0)
                Apply(navigator.Click(level, item));
            return;
        default:
            return;
        }
    }

    void Key(MSG& msg)
    {
        switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            switch (msg.wParam) {
            case VK_UP:
            case VK_DOWN:
            case VK_LEFT:
            case VK_RIGHT:
            case VK_HOME:
            case VK_END:
            case VK_RETURN:
            case VK_ESCAPE:
                Apply(navigator.Key(UINT(msg.wParam)));
                return;
            case VK_MENU:
                // Alt pressed anew leaves the menus, as F10 does; the Alt
                // still held from the Alt+letter that opened them does not.
                if (!altHeld)
                    Finish(STV_MENU_DISMISSED);
                return;
            case VK_F10:
                Finish(STV_MENU_DISMISSED);
                return;
            case VK_SHIFT:
            case VK_CONTROL:
                return;
            default:
                // A letter or digit chooses by its mnemonic (Alt or not).
                if (const char16_t c = StvMnemonicOfKey(UINT(msg.wParam)))
                    Apply(navigator.Mnemonic(c));
                else
                    TranslateMessage(&msg);  // another character, as WM_CHAR
                return;
            }
        case WM_KEYUP:
        case WM_SYSKEYUP:
            if (msg.wParam == VK_MENU)
                altHeld = false;
            return;
        case WM_CHAR:
        case WM_SYSCHAR:
            Apply(navigator.Mnemonic(char16_t(msg.wParam)));
            return;
        default:
            return;
        }
    }

    HWND owner;
    UINT flags;
    StvMenuBarPopup* bar;
    StvMenuNavigator navigator;
    std::vector<Shown> shown;
    POINT first{};
    UINT selected = 0;
    bool altHeld = false;
    bool done = false;
    int end = STV_MENU_DISMISSED;
    UINT answer = 0;
};

void PaintArrow(HDC dc, int x, int centre, HBRUSH brush)
{
    for (int i = 0; i <= kArrowHalfHeight; ++i) {
        RECT column{x + i, centre - kArrowHalfHeight + i, x + i + 1, centre + kArrowHalfHeight - i + 1};
        FillRect(dc, &column, brush);
    }
}

void Paint(HWND window, const MenuLoop& loop, int level)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
    FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
    SetBkMode(dc, TRANSPARENT);
    const Shown& popup = loop.shown[size_t(level)];
    const int highlight = loop.navigator.HighlightAt(level);
    for (size_t i = 0; i < popup.layout.items.size(); ++i) {
        const RECT r = popup.layout.items[i];
        const UINT state = GetMenuState(popup.menu, UINT(i), MF_BYPOSITION);
        if (StvIsMenuSeparator(popup.menu, int(i))) {
            const int middle = int(r.top + r.bottom) / 2;
            RECT line{r.left + 4, middle, r.right - 4, middle + 1};
            FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
            continue;
        }
        const bool enabled = StvMenuNavigator::Selectable(popup.menu, int(i));
        const bool lit = int(i) == highlight && enabled;
        if (lit)
            FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        const int colour = !enabled ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
        SetTextColor(dc, GetSysColor(colour));
        const StvMenuItemText text = StvMenuItemTextAt(popup.menu, int(i));
        RECT label{popup.layout.labelLeft, r.top, popup.layout.acceleratorRight, r.bottom};
        DrawTextW(dc, text.label.c_str(), int(text.label.size()), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (!text.accelerator.empty()) {
            RECT keys{popup.layout.labelLeft, r.top, popup.layout.acceleratorRight, r.bottom};
            DrawTextW(dc, text.accelerator.c_str(), int(text.accelerator.size()), &keys,
                      DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        if (state & MF_CHECKED) {
            // A tick, or a dot for a choice among several.
            RECT mark{r.left, r.top, popup.layout.labelLeft, r.bottom};
            const char16_t* glyph = (state & MFT_RADIOCHECK) ? u"\u2022" : u"\u2713";
            DrawTextW(dc, glyph, 1, &mark, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        if (GetSubMenu(popup.menu, int(i)))
            PaintArrow(dc, int(r.right) - kArrowInset, int(r.top + r.bottom) / 2, GetSysColorBrush(colour));
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK PopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto* data = reinterpret_cast<const WindowData*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!data)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        Paint(window, *data->loop, data->level);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

bool IsMouseMessage(UINT message)
{
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_NCLBUTTONDOWN ||
           message == WM_NCMOUSEMOVE;
}

bool IsKeyMessage(UINT message)
{
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP ||
           message == WM_CHAR || message == WM_SYSCHAR || message == WM_DEADCHAR || message == WM_SYSDEADCHAR;
}

UINT Present(HMENU menu, UINT flags, int x, int y, HWND owner, StvMenuBarPopup* bar)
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
    MenuLoop loop(menu, flags, owner, bar);
    loop.first = POINT{x, y};
    loop.altHeld = GetKeyState(VK_MENU) < 0;
    if (bar && bar->byKeyboard)
        loop.navigator.HighlightFirst();
    loop.Sync();
    if (loop.shown.empty())
        return 0;
    MSG msg{};
    while (!loop.done) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            PostQuitMessage(int(msg.wParam));
            break;
        }
        // The menus take every key and the pointer while they are open.
        if (IsKeyMessage(msg.message)) {
            loop.Key(msg);
            continue;
        }
        if (IsMouseMessage(msg.message)) {
            loop.Mouse(msg);
            continue;
        }
        DispatchMessageW(&msg);
        if (!IsWindow(loop.shown.front().window))
            break;
    }
    if (bar)
        bar->end = loop.end;
    const UINT answer = loop.answer;
    // The menu closed.
    if (owner && IsWindow(owner))
        SendMessageW(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    return answer;
}

}  // namespace

void stvscreen::InstallPopupMenuPresenter()
{
    StvSetMenuLoopPresenter(Present);
}
