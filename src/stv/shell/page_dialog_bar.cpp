/*
 * Runs the bar that shows the page number and scrolls the page view sideways. Keys in the page
 * box, the scroll bar and the page buttons end in SetPage or SetPosition, which clamp the value
 * and update the controls. The bar keeps its own page, position and range, and copies page and
 * position into the shared scroll state only while its frame is the current music window. SetPage
 * and SetPosition can call each other, and each passes false for the flag that would lead back.
 */
#include "stv/shell/page_dialog_bar.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "mfc/afxdoc.h"
#include "mfc/afxwin.h"
#include "stv/shell/dialog_bar_scroll.h"
#include "stv/ui/music_view_pages.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window_access.h"
#include "stv/tools/stavio_tool.h"
#include "stv/ui/command_ui_state.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "velmar/layout/page_spec.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/music_window.h"
#include "win32/winuser.h"

namespace {

constexpr int kPageBoxTextSize = 150;
constexpr int kPageScrollRightGap = 19;
// Several pages at once: side by side, or one below the other.
constexpr int32_t kPagesSideBySide = 2;
constexpr int32_t kPagesOneBelowTheOther = 3;
// With this display flag, pages one below the other also stand across, so SetPage moves the
// horizontal position too.
constexpr uint16_t kPagesAlsoAcross = 0x1000;
// The repeat of the page buttons while the mouse button is held.
constexpr DWORD kFirstRepeats = 3;
// Milliseconds between page steps: the slow interval for the first kFirstRepeats steps, then the
// fast one.
constexpr DWORD kSlowRepeat = 500;
constexpr DWORD kFastRepeat = 125;
constexpr int kPageBarThumbStatus = 7056;
constexpr SettingID kSettingPageBarClipping = MakeSettingID(kSettingsSectionProgramOptions, 141);

// The page buttons and their icons.
struct PageButtonIcon {
    int control;
    int icon;
};
constexpr PageButtonIcon kPageButtonIcons[] = {{120, 130}, {1016, 152}, {1017, 153}, {1018, 154}};

// The procedure the box had before, which gets the messages SCPageEditCntl does not use up.
WNDPROC g_pageEditProc = nullptr;

int32_t ScreenDpiX()
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    // 96 stands in when the screen gives no resolution, so GetStep has a usable half inch.
    return dpi > 0 ? dpi : 96;
}

// The box's leading digits as a number; none give 0.
int32_t ReadPageBox(HWND box)
{
    char text[kPageBoxTextSize + 1] = {};
    GetWindowTextA(box, text, kPageBoxTextSize);
    // The 0 of an empty box becomes page 1 once SetPage clamps it.
    return int32_t(std::strtol(text, nullptr, 10));
}

bool SeveralPagesAtOnce()
{
    const int32_t arrangement = GetPageArrangement();
    return arrangement == kPagesSideBySide || arrangement == kPagesOneBelowTheOther;
}

void FocusMainWindow()
{
    if (CWnd* main = AfxGetMainWnd())
        SetFocus(main->GetSafeHwnd());
}


StavioTool* PageBarTool()
{
    return ToolTable::FindTool(GetCurrentToolID());
}

}  // namespace

// Turns keys into page requests for the bar, whose handle is read from the box's user data. Steps
// start from the typed number, not the page shown: with 7 in the box, Up asks for page 8 even if
// page 3 is on screen. Limits are left to SetPage. Returning 0 keeps the key from the edit
// control, so Home and End change the page and do not move the caret.
LRESULT CALLBACK SCPageEditCntl::WindowProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN) {
        HWND bar = reinterpret_cast<HWND>(GetWindowLongPtrA(box, GWLP_USERDATA));
        const int32_t typed = ReadPageBox(box);
        switch (wParam) {
        case VK_TAB:
        case VK_RETURN:
            // SendMessageA returns after the bar has set the page, so the focus leaves the box
            // only then.
            SendMessageA(bar, kPageBoxConfirmed, WPARAM(typed), 0);
            FocusMainWindow();
            return 0;
        case VK_END:
            SendMessageA(bar, kPageBoxConfirmed, WPARAM(int32_t(GetPageCount())), 0);
            return 0;
        case VK_HOME:
            SendMessageA(bar, kPageBoxConfirmed, 1, 0);
            return 0;
        case VK_UP:
        case VK_ADD:
            SendMessageA(bar, kPageBoxConfirmed, WPARAM(typed + 1), 0);
            return 0;
        case VK_DOWN:
        case VK_SUBTRACT:
            SendMessageA(bar, kPageBoxConfirmed, WPARAM(typed - 1), 0);
            return 0;
        default:
            break;
        }
    }
    return g_pageEditProc ? CallWindowProcA(g_pageEditProc, box, message, wParam, lParam)
                          : DefWindowProcA(box, message, wParam, lParam);
}

bool SCPageEditCntl::Subclass(HWND box, HWND bar)
{
    return SubclassBarEditBox(box, bar, &SCPageEditCntl::WindowProc, g_pageEditProc);
}

// The controls exist only after the base class has created the dialog, so buttons, page box and
// icons are set up afterwards. A button or icon that is not found is skipped.
BOOL SCPageDialogBar::Create(CWnd* parent, UINT templateId, DWORD style, UINT id)
{
    // Its buttons tell what they do when the pointer rests on them.
    if (!CDialogBar::Create(parent, templateId, style | CBRS_TOOLTIPS, id))
        return FALSE;
    AttachLayerButtons(m_layerButtons, GetDialogWindow());
    SCPageEditCntl::Subclass(Control(kPageBarBox), m_hWnd);
    for (const PageButtonIcon& button : kPageButtonIcons)
        if (HWND control = Control(button.control))
            if (HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(button.icon)))
                ::SendMessageA(control, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    return TRUE;
}

HWND SCPageDialogBar::Control(int id) const
{
    HWND dialog = GetDialogWindow();
    return dialog ? ::GetDlgItem(dialog, id) : nullptr;
}

HWND SCPageDialogBar::GetPageBox() const
{
    return Control(kPageBarBox);
}

// Each frame can have its own bar; this test keeps the bar of another frame from overwriting the
// shared scroll state.
bool SCPageDialogBar::IsCurrentWindowsBar() const
{
    CFrameWnd* frame = GetDockingFrame();
    return frame && frame->GetSafeHwnd() == GetMusicWindowItem(kMusicWindowFrameItem);
}

// Everything that changes the page ends here. The stored page is the clamped one, so callers read
// m_page to learn where they landed. The notify flag tells the current tool that the view moved;
// scroll brings the page's corner into place when several pages are shown.
void SCPageDialogBar::SetPage(int32_t page, int32_t updateMode, bool notify, bool scroll)
{
    // At least 1, so the clamp has valid bounds even when there is no page.
    const int32_t count = std::max<int32_t>(1, GetPageCount());
    page = std::clamp<int32_t>(page, 1, count);
    if (HWND box = Control(kPageBarBox)) {
        char text[16] = {};
        std::snprintf(text, sizeof text, "%d", int(page));
        ::SetWindowTextA(box, text);
    }
    m_page = int16_t(page);
    const bool current = IsCurrentWindowsBar();
    if (current)
        GetMusicViewScrollState().currentPage = page;
    if (notify)
        if (StavioTool* tool = PageBarTool())
            tool->SendViewMoved(true);
    if (scroll && current && SeveralPagesAtOnce()) {
        SIZE extent{0, 0};
        POINT origin{0, 0};
        RECT corners{0, 0, 0, 0};
        if (GetPageScrollCorners(int16_t(page), GetCurrentViewPercent(), &corners)) {
            origin = POINT{corners.left, corners.top};
        } else {
            // When the page has no scroll corners, the origin from its page view extent is used
            // instead.
            GetPageViewExtent(int16_t(page), GetCurrentViewPercent(), &extent, &origin);
        }
        const int32_t arrangement = GetPageArrangement();
        if (arrangement == kPagesOneBelowTheOther)
            GetMusicViewScrollState().vertScrollPos = origin.y;
        // For an origin of (900, 400), pages side by side move only to 900 across; pages one below
        // the other move to 400 down, and across only with the flag. The false stops SetPosition
        // from choosing a page again.
        if (arrangement == kPagesSideBySide || (GetPageDisplayFlags() & kPagesAlsoAcross) != 0)
            SetPosition(origin.x, false);
        SetDrawingOriginFromScroll();
    }
    // Mode 0 sends no update, which StepPageRepeating uses for the steps in between.
    if (updateMode == 1)
        UpdateScoreViews(0x1008);
    else if (updateMode != 0)
        UpdateScoreViews(8);
}

void SCPageDialogBar::SetRange(int32_t minimum, int32_t maximum, int32_t pageSize)
{
    m_minimum = minimum;
    // A maximum below the minimum is raised to it, so 0 to -5 becomes 0 to 0. The clamps on the
    // position need ordered bounds.
    m_maximum = std::max(minimum, maximum);
    m_pageSize = std::max<int32_t>(0, pageSize);
    if (HWND scroll = Control(kPageBarScroll))
        SetBarScrollRange(scroll, m_minimum, m_maximum, m_pageSize);
    m_position = std::clamp(m_position, m_minimum, m_maximum);
}

// The scroll bar's own range comes first; the stored fields answer when it cannot be read, and
// there each output may be null.
void SCPageDialogBar::GetRange(int32_t* minimum, int32_t* maximum, int32_t* pageSize) const
{
    if (GetBarScrollRange(Control(kPageBarScroll), minimum, maximum, pageSize))
        return;
    if (minimum)
        *minimum = m_minimum;
    if (maximum)
        *maximum = m_maximum;
    if (pageSize)
        *pageSize = m_pageSize;
}

// Returns whether the bar's position changed after clamping. The control and the shared state are
// written even when it did not.
bool SCPageDialogBar::SetPosition(int32_t position, bool followPage)
{
    const int32_t held = std::clamp(position, m_minimum, m_maximum);
    const bool changed = held != m_position;
    m_position = held;
    if (HWND scroll = Control(kPageBarScroll))
        ::SetScrollPos(scroll, SB_CTL, held, TRUE);
    if (IsCurrentWindowsBar()) {
        GetMusicViewScrollState().pageBarScrollPos = held;
        // Page 0 means that no page lies at the point, and the current page then stays.
        if (followPage && SeveralPagesAtOnce())
            if (const int16_t page = FindPageAtScrollPoint(held, GetMusicViewScrollState().vertScrollPos))
                SetPage(page, 0, false, false);
    }
    return changed;
}

// Moves the bar alone: unlike SetPosition it neither writes the shared state nor picks a page.
void SCPageDialogBar::TakePosition(int32_t position)
{
    m_position = std::clamp(position, m_minimum, m_maximum);
    if (HWND scroll = Control(kPageBarScroll))
        ::SetScrollPos(scroll, SB_CTL, m_position, TRUE);
}

int32_t SCPageDialogBar::GetStep(int code) const
{
    const int32_t halfInch = ScreenDpiX() / 2;
    RECT client{0, 0, 0, 0};
    if (CFrameWnd* frame = GetDockingFrame())
        ::GetClientRect(frame->GetSafeHwnd(), &client);
    // A page step leaves half an inch of the old view visible: at 96 dpi a client 1000 pixels wide
    // moves by 952, a line step by 48.
    const int32_t page = (client.right - client.left) - halfInch;
    switch (code) {
    case SB_LINEUP:
        return -halfInch;
    case SB_LINEDOWN:
        return halfInch;
    case SB_PAGEUP:
        return -page;
    case SB_PAGEDOWN:
        return page;
    case SB_TOP:
        // Larger than any range; the clamps in OnHScroll and SetPosition turn it into the first or
        // last position.
        return INT_MIN;
    case SB_BOTTOM:
        return INT_MAX;
    default:
        return 0;
    }
}

void SCPageDialogBar::OnHScroll(int code)
{
    const int64_t p = ScrolledBarPosition(code, m_position, Control(kPageBarScroll),
                                          [this](int c) { return GetStep(c); });
    if (code == SB_THUMBTRACK) {
        // Where the thumb is, on its page when pages stand side by side.
        int32_t x = int32_t(p);
        if (GetPageArrangement() == kPagesSideBySide) {
            RECT corners{0, 0, 0, 0};
            const int16_t page = FindPageAtScrollPoint(x, GetMusicViewScrollState().vertScrollPos);
            // The status shows the distance within the page: a thumb at 1300 on a page starting at
            // 1200 gives 100.
            if (page != 0 && GetPageScrollCorners(page, GetCurrentViewPercent(), &corners))
                x -= corners.left;
        }
        ShowBarLengthStatus(kPageBarThumbStatus, x, false);
    }
    // The 64-bit position is clamped before it is narrowed, so a jump to either end cannot wrap
    // round. The window follows only if the position really changed.
    if (SetPosition(int32_t(std::clamp<int64_t>(p, INT_MIN, INT_MAX)), true))
        AfterBarMovedWindow(GetSettingInt(kSettingPageBarClipping, 1) != 0);
}

void SCPageDialogBar::GoToFirstPage()
{
    FocusMainWindow();
    SetPage(1, 1, true, true);
}

void SCPageDialogBar::GoToLastPage()
{
    SetPage(GetPageCount(), 1, true, true);
    FocusMainWindow();
}

// Runs until the mouse button is released. From page 5 forward, a quick click ends on 6. A held
// button shows 7 at once, 8 after 500 ms, 9 after 1000 and 10 after 1500, then one more page every
// 125 ms.
void SCPageDialogBar::StepPageRepeating(bool back)
{
    const int step = back ? -1 : 1;
    // The page may have been changed through the shared state, so the current window's bar starts
    // from there.
    if (IsCurrentWindowsBar())
        m_page = int16_t(std::clamp<int32_t>(GetMusicViewScrollState().currentPage, 1, INT16_MAX));
    DWORD next = GetTickCount();
    int32_t page = m_page + step;
    // GetAsyncKeyState reads the physical buttons, so with swapped buttons the main one is the
    // right.
    const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    DWORD repeats = 0;
    // The first pass finds the interval reached: a held button moves a
    // second page at once, a released one exactly one page.
    while (GetAsyncKeyState(button) < 0) {
        const DWORD now = GetTickCount();
        // The signed difference stays correct when the tick count wraps past zero.
        if (int32_t(now - next) < 0)
            continue;
        page += step;
        SetPage(page, 0, true, true);
        // Takes back the clamped page, so holding the button at the last page does not count
        // beyond it.
        page = m_page;
        next += repeats < kFirstRepeats ? kSlowRepeat : kFastRepeat;
        ++repeats;
    }
    // The closing call uses mode 1, so the score views are updated once at the end.
    SetPage(page, 1, true, true);
    FocusMainWindow();
}

void SCPageDialogBar::FocusPageBox()
{
    // Selecting the whole text lets the next typed digit replace the old number.
    if (HWND box = Control(kPageBarBox)) {
        ::SetFocus(box);
        ::SendMessageA(box, EM_SETSEL, 0, -1);
    }
}

BOOL SCPageDialogBar::PreTranslateMessage(MSG* msg)
{
    if (msg)
        m_prompts.Follow(*msg, GetDialogWindow());
    return CDialogBar::PreTranslateMessage(msg);
}

LRESULT SCPageDialogBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // The base class still receives the command after the layer buttons have seen it.
        ReflectLayerButtonClick(m_layerButtons, wParam);
        break;
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam));
        return 0;
    case kPageBoxConfirmed:
        // The cast restores the sign: Down in an empty box sends -1, which SetPage turns into page
        // 1.
        SetPage(int32_t(wParam), 1, true, true);
        return 0;
    case WM_SIZE: {
        // The base class handles the new size first; the scroll bar is then stretched to the bar's
        // right edge, less the gap.
        const LRESULT result = CDialogBar::WindowProc(message, wParam, lParam);
        StretchScrollToBarRight(m_hWnd, Control(kPageBarScroll), kPageScrollRightGap);
        return result;
    }
    default:
        break;
    }
    return CDialogBar::WindowProc(message, wParam, lParam);
}
