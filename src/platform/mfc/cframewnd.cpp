// Frames: layout of the bars, command routing and menu states, dropped
// files; the MDI frame with its client and children; views.
#include <algorithm>
#include <cstdio>
#include <string>
#include <mutex>

#include "mfc/afxdoc.h"
#include "screen/screen.h"
#include "win32/menu_item_text.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// Both the child frames and the views are made from this class, so their messages all enter
// through AfxWndProc.
constexpr const char* kFrameChildClass = "AfxFrameOrView";
constexpr const char* kMdiClientClass = "MDIClient";
// Passed as the child id when the client is created. The value is 0xE8FF, just below 0xE900.
constexpr UINT kMdiClientId = 0xE900 - 1;
// Window titles are read into buffers of this size (a child's title holds at
// most 516 characters).
constexpr int kTitleTextSize = 640;
// The caption's title starts this far from its left edge.
constexpr int kCaptionTextInset = 6;
// Of a dragged window at least this much stays inside the client, so that
// its caption can be taken again.
constexpr int kCaptionKeptInSight = 40;

// The MDI client maximises a child it is asked to, and keeps its maximised
// children as large as itself when it changes size; all else is default.
LRESULT CALLBACK MdiClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // wParam names the child. A null handle, or a window that is not a direct child of this
    // client, is ignored and the answer is still 0.
    if (message == WM_MDIMAXIMIZE) {
        HWND child = reinterpret_cast<HWND>(wParam);
        if (child && ::GetParent(child) == window)
            ::ShowWindow(child, SW_SHOWMAXIMIZED);
        return 0;
    }
    if (message == WM_SIZE) {
        // Restored children are passed over, so they keep their own place and size. The low and
        // high words of lParam are the client's new width and height.
        for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
            if (::IsZoomed(child))
                ::MoveWindow(child, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Every creation path calls this first. The once_flag makes later calls free and keeps threads
// from registering the classes twice.
void RegisterFrameClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSA frame{};
        // CS_DBLCLKS is what makes Windows send WM_LBUTTONDBLCLK at all. Without it the double
        // click that maximises a child from its caption would arrive as two plain presses.
        frame.style = CS_GLOBALCLASS | CS_DBLCLKS;
        frame.lpfnWndProc = AfxWndProc;
        frame.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        frame.lpszClassName = kFrameChildClass;
        RegisterClassA(&frame);
        WNDCLASSA client{};
        client.style = CS_GLOBALCLASS;
        client.lpfnWndProc = MdiClientProc;
        client.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        // A system colour is given as its index plus one, because index 0 is a real colour while a
        // null brush means no background.
        client.hbrBackground = reinterpret_cast<HBRUSH>(intptr_t(COLOR_APPWORKSPACE + 1));
        client.lpszClassName = kMdiClientClass;
        RegisterClassA(&client);
    });
}

}  // namespace

// ---- CFrameWnd ---------------------------------------------------------

CFrameWnd::~CFrameWnd()
{
    // The bars are not deleted here and may outlive the frame, so their pointer back to it has to
    // be cleared.
    for (CControlBar* bar : m_bars)
        bar->m_pDockFrame = nullptr;
    // The frame owns its accelerator table and frees it here.
    if (m_hAccelTable)
        DestroyAcceleratorTable(m_hAccelTable);
}

namespace {

bool IsKeyMessage(const MSG* msg)
{
    return msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN || msg->message == WM_CHAR);
}

}  // namespace

// The accelerators get a key first, and only what they leave goes to the menu bar. TRUE means the
// message is used up and must not be dispatched.
BOOL CFrameWnd::PreTranslateMessage(MSG* msg)
{
    if (!msg || !m_hWnd)
        return FALSE;
    if (IsKeyMessage(msg) && m_hAccelTable && TranslateAcceleratorA(m_hWnd, m_hAccelTable, msg)) {
        // MenuBarKey does not see this key, so the flag is cleared here. Otherwise an accelerator
        // pressed with Alt held would open the menu bar as soon as Alt was let go.
        m_altAlone = false;
        return TRUE;
    }
    return MenuBarKey(msg);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* msg)
{
    // The active document window's keys come before the frame's own.
    if (CMDIChildWnd* child = MDIGetActive(); IsKeyMessage(msg) && child && child->m_hAccelTable &&
                                              child->GetSafeHwnd() &&
                                              TranslateAcceleratorA(m_hWnd, child->m_hAccelTable, msg)) {
        // As in the base class, a key used by an accelerator spoils a lone Alt press.
        m_altAlone = false;
        return TRUE;
    }
    return CFrameWnd::PreTranslateMessage(msg);
}

// Null and bars already listed are ignored. The order of adding matters: RecalcLayout places the
// bars in it, so an earlier bar sits nearer its edge.
void CFrameWnd::AddControlBar(CControlBar* bar)
{
    if (bar && std::find(m_bars.begin(), m_bars.end(), bar) == m_bars.end())
        m_bars.push_back(bar);
}

void CFrameWnd::UpdateControlBarsCmdUI()
{
    if (!m_hWnd)
        return;
    // A copy: an update may add or remove a bar.
    const std::vector<CControlBar*> bars = m_bars;
    // A bar in the copy may have been removed, and even deleted, by an earlier update. Its pointer
    // is therefore looked up in the live list before anything is read through it.
    for (CControlBar* bar : bars)
        if (std::find(m_bars.begin(), m_bars.end(), bar) != m_bars.end() && bar->GetSafeHwnd() &&
            (bar->GetStyle() & WS_VISIBLE))
            bar->OnUpdateCmdUI(this, m_bAutoMenuEnable);
}

// The bar must leave the two waiting lists as well, or the next RecalcLayout would use a pointer
// to a bar that may be gone.
void CFrameWnd::RemoveControlBar(CControlBar* bar)
{
    m_bars.erase(std::remove(m_bars.begin(), m_bars.end(), bar), m_bars.end());
    m_delayedShow.erase(std::remove(m_delayedShow.begin(), m_delayedShow.end(), bar), m_delayedShow.end());
    m_delayedHide.erase(std::remove(m_delayedHide.begin(), m_delayedHide.end(), bar), m_delayedHide.end());
}

// Only bars that have a window are compared, since the id belongs to the window. The first match
// wins, and null means there is none.
CControlBar* CFrameWnd::GetControlBar(UINT id) const
{
    for (CControlBar* bar : m_bars)
        if (bar->GetSafeHwnd() && UINT(bar->GetDlgCtrlID()) == id)
            return bar;
    return nullptr;
}

// With delay the wish is only noted, and the next RecalcLayout carries it out. Without delay the
// bar changes and the layout runs before the call returns. A bar with no window is ignored.
void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL delay)
{
    if (!bar || !bar->GetSafeHwnd())
        return;
    if (delay) {
        // A bar is kept in one of the two lists at most, so the last wish wins: show followed by
        // hide before a layout leaves only the hide.
        auto& into = show ? m_delayedShow : m_delayedHide;
        auto& other = show ? m_delayedHide : m_delayedShow;
        other.erase(std::remove(other.begin(), other.end(), bar), other.end());
        if (std::find(into.begin(), into.end(), bar) == into.end())
            into.push_back(bar);
        // The posted WM_SIZE leads WindowProc to RecalcLayout, which works off the lists. Its zero
        // size does no harm, as the layout asks for the client rectangle itself.
        if (m_hWnd)
            ::PostMessageW(m_hWnd, WM_SIZE, 0, 0);
        return;
    }
    bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    RecalcLayout();
}

// Writes one profile section for each bar that has a window. For the profile name "Main" and a bar
// with id 7 the section is "Main-Bar7". LoadBarState builds the same name, so the two formats must
// change together.
void CFrameWnd::SaveBarState(const char* profileName) const
{
    CWinApp* app = AfxGetApp();
    if (!app || !profileName)
        return;
    for (CControlBar* bar : m_bars) {
        if (!bar->GetSafeHwnd())
            continue;
        char section[96];
        std::snprintf(section, sizeof section, "%s-Bar%u", profileName, unsigned(bar->GetDlgCtrlID()));
        const bool delayedShow = std::find(m_delayedShow.begin(), m_delayedShow.end(), bar) != m_delayedShow.end();
        const bool delayedHide = std::find(m_delayedHide.begin(), m_delayedHide.end(), bar) != m_delayedHide.end();
        // A wish still waiting counts as done: a waiting show makes the bar visible, a waiting
        // hide makes it hidden, and only without either does the window's style decide.
        const bool visible = delayedShow || (!delayedHide && (bar->GetStyle() & WS_VISIBLE));
        app->WriteProfileInt(section, "Visible", visible ? 1 : 0);
    }
}

void CFrameWnd::LoadBarState(const char* profileName)
{
    CWinApp* app = AfxGetApp();
    if (!app || !profileName)
        return;
    for (CControlBar* bar : m_bars) {
        if (!bar->GetSafeHwnd())
            continue;
        char section[96];
        std::snprintf(section, sizeof section, "%s-Bar%u", profileName, unsigned(bar->GetDlgCtrlID()));
        // The default of -1 stands for nothing saved. Such a bar stays as it is, whereas a saved 0
        // hides it.
        const UINT visible = app->GetProfileInt(section, "Visible", -1);
        // Delayed, so that the changes to several bars are carried out together in one layout.
        if (visible != UINT(-1))
            ShowControlBar(bar, visible ? TRUE : FALSE, TRUE);
    }
}

HWND CFrameWnd::GetFillWindow() const
{
    return m_pActiveView ? m_pActiveView->GetSafeHwnd() : nullptr;
}

// Carries out the waiting shows and hides, then cuts each visible bar off the free rectangle and
// gives the remainder to the fill window. With no top edge, a client of 800 by 600 with a top bar
// of 30, a bottom bar of 20 and a left bar of 100, added in that order, leaves 700 by 550 at (100,
// 30).
void CFrameWnd::RecalcLayout()
{
    if (!m_hWnd)
        return;
    // This comes before the placing, because the loop below reads WS_VISIBLE to decide which bars
    // take up room.
    for (CControlBar* bar : m_delayedShow)
        if (bar->GetSafeHwnd())
            bar->ShowWindow(SW_SHOWNA);
    for (CControlBar* bar : m_delayedHide)
        if (bar->GetSafeHwnd())
            bar->ShowWindow(SW_HIDE);
    m_delayedShow.clear();
    m_delayedHide.clear();
    RECT rest{};
    ::GetClientRect(m_hWnd, &rest);
    rest.top += TopEdgeHeight();
    // Top bars from the top down and bottom bars from the bottom up, in the
    // order they were made; side bars share what is left.
    for (CControlBar* bar : m_bars) {
        // The bar's own style bit is read, not whether it can be seen on the screen, so the layout
        // is also right while the frame itself is hidden.
        if (!bar->GetSafeHwnd() || !(bar->GetStyle() & WS_VISIBLE))
            continue;
        const DWORD align = bar->GetBarStyle() & CBRS_ALIGN_ANY;
        const int thickness = bar->CalcThickness();
        // The sides are tested in the order bottom, left, right. A bar with none of these bits is
        // laid out as a top bar.
        if (align & CBRS_ALIGN_BOTTOM) {
            bar->MoveWindow(rest.left, rest.bottom - thickness, rest.right - rest.left, thickness);
            rest.bottom -= thickness;
        } else if (align & CBRS_ALIGN_LEFT) {
            bar->MoveWindow(rest.left, rest.top, thickness, rest.bottom - rest.top);
            rest.left += thickness;
        } else if (align & CBRS_ALIGN_RIGHT) {
            bar->MoveWindow(rest.right - thickness, rest.top, thickness, rest.bottom - rest.top);
            rest.right -= thickness;
        } else {
            bar->MoveWindow(rest.left, rest.top, rest.right - rest.left, thickness);
            rest.top += thickness;
        }
    }
    // Bars thicker than the client can leave a negative rest, so the size is held at zero or more.
    if (HWND fill = GetFillWindow())
        ::MoveWindow(fill, rest.left, rest.top, std::max<LONG>(0, rest.right - rest.left),
                     std::max<LONG>(0, rest.bottom - rest.top), TRUE);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    return m_pActiveView ? m_pActiveView->GetDocument() : nullptr;
}

// The frame only refers to the view and does not own it. A view that is destroyed clears this
// pointer from its PostNcDestroy.
void CFrameWnd::SetActiveView(CView* view)
{
    // Stored before the focus test, because FocusWindow below reads it.
    m_pActiveView = view;
    // A view that becomes active in the frame a person is typing into takes
    // the keys from then on.
    if (!view || !view->GetSafeHwnd() || !KeysAreInThisWindow())
        return;
    // The top-level frame decides who gets the keys. In an MDI frame it names the view of the
    // active child, so a view set in a child behind the others does not take the focus.
    auto* top = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(::GetAncestor(m_hWnd, GA_ROOT)));
    if (top && top->FocusWindow() == view->GetSafeHwnd())
        ::SetFocus(view->GetSafeHwnd());
}

HWND CFrameWnd::FocusWindow() const
{
    return m_pActiveView ? m_pActiveView->GetSafeHwnd() : nullptr;
}

// Tells whether the keyboard focus lies somewhere in the same top-level window as this frame. Code
// that moves the focus asks this first, so that it does not pull the keys out of another window.
bool CFrameWnd::KeysAreInThisWindow() const
{
    if (!m_hWnd)
        return false;
    HWND focus = ::GetFocus();
    HWND top = ::GetAncestor(m_hWnd, GA_ROOT);
    if (!top)
        return false;
    // A focused window that went (a closing view) leaves the keys with its
    // active top-level window.
    if (!focus)
        return ::GetActiveWindow() == top;
    return ::GetAncestor(focus, GA_ROOT) == top;
}

void CFrameWnd::OnUpdateFrameTitle(BOOL) {}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    // The view first (it hands on to its document), then the frame's own.
    if (m_pActiveView && m_pActiveView->OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    return CWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

// Runs just before a popup opens and refreshes the state of each command item in it through the
// command routing of this frame.
void CFrameWnd::OnInitMenuPopup(HMENU menu)
{
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const UINT id = ::GetMenuItemID(menu, i);
        if (id == 0 || id == UINT(-1))
            continue;  // separators and submenus
        CCmdUI ui;
        ui.m_nID = id;
        ui.m_hMenu = menu;
        ui.DoUpdate(this, m_bAutoMenuEnable);
    }
}

void CFrameWnd::OnDropFiles(HDROP drop)
{
    ::SetActiveWindow(m_hWnd);
    // The index 0xFFFFFFFF asks for the number of dropped files instead of a name.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        char path[1024] = {};
        DragQueryFileA(drop, i, path, sizeof path);
        if (CDocTemplate* documents = AfxGetDocTemplate())
            documents->OpenDocumentFile(path);
    }
    // This frees the memory behind the drop handle, so it has to follow the last query.
    DragFinish(drop);
}

// A plain frame closes without asking. CMDIChildWnd overrides this to give its document a say
// first.
void CFrameWnd::OnClose()
{
    DestroyWindow();
}

// Zero means there is no menu bar, and the painting, the mouse and the key handling all rely on
// that. Child windows are ruled out by style, because Windows keeps a child's id in the place of
// its menu handle.
int CFrameWnd::MenuBarHeight() const
{
    if (!m_hWnd || (GetStyle() & WS_CHILD) || !::GetMenu(m_hWnd))
        return 0;
    return GetSystemMetrics(SM_CYMENU);
}

// Works out the title rectangles in client coordinates. Painting, hit testing and tracking all use
// this one result, so they agree on where a title is. It is empty when there is no menu bar.
std::vector<RECT> CFrameWnd::MenuBarItemRects() const
{
    std::vector<RECT> rects;
    HMENU menu = m_hWnd ? ::GetMenu(m_hWnd) : nullptr;
    const int height = MenuBarHeight();
    if (!menu || height == 0)
        return rects;
    HDC dc = ::GetDC(m_hWnd);
    int x = 2;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char text[128] = {};
        ::GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        std::string plain;
        // The marker of the mnemonic is not drawn as a character, so it must not count for the
        // width: "&File" is measured as "File".
        for (const char* c = text; *c; ++c)
            if (*c != '&')
                plain += *c;
        SIZE size{0, 0};
        if (dc)
            ::GetTextExtentPoint32A(dc, plain.c_str(), int(plain.size()), &size);
        // Each title gets 16 pixels beyond its text and they stand side by side from x = 2. Texts
        // 30 and 40 wide give the spans 2 to 48 and 48 to 104.
        const int width = int(size.cx) + 16;
        rects.push_back(RECT{x, 0, x + width, height});
        x += width;
    }
    if (dc)
        ::ReleaseDC(m_hWnd, dc);
    return rects;
}

// Returns the position of the first title with this mnemonic, or -1 for no match, no menu bar or a
// key that folds to nothing.
int CFrameWnd::MenuBarItemOfMnemonic(char16_t mnemonic) const
{
    HMENU menu = m_hWnd ? ::GetMenu(m_hWnd) : nullptr;
    const char16_t wanted = StvMnemonicFold(mnemonic);
    if (!menu || !wanted || MenuBarHeight() == 0)
        return -1;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
        if (StvMenuItemTextAt(menu, i).mnemonic == wanted)
            return i;
    return -1;
}

// An index of -1 takes the highlight away. Only the strip of the menu bar is invalidated, and
// nothing at all when the index stays the same.
void CFrameWnd::SetMenuBarHot(int index)
{
    if (index == m_menuBarHot)
        return;
    m_menuBarHot = index;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    RECT strip{0, 0, client.right, MenuBarHeight()};
    ::InvalidateRect(m_hWnd, &strip, FALSE);
}

namespace {

bool IsPress(UINT message)
{
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_NCLBUTTONDOWN;
}

}  // namespace

// Any key but Alt, and any press of a mouse button, means Alt is no longer pressed on its own. Alt
// itself is left out, since MenuBarKey sets and reads the flag for it.
void CFrameWnd::NoteMessageBeforeRouting(const MSG& msg)
{
    const bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    if ((keyDown && msg.wParam != VK_MENU) || IsPress(msg.message))
        m_altAlone = false;
}

// Handles the keys that open the menu bar: Alt pressed and let go alone, F10, and Alt with a
// mnemonic. Alt down, Alt up walks the bar; Alt down, F down, Alt up does not, because the F
// cleared m_altAlone.
BOOL CFrameWnd::MenuBarKey(MSG* msg)
{
    const UINT message = msg->message;
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
    if (!down && !up) {
        if (IsPress(message))
            m_altAlone = false;
        return FALSE;
    }
    // A frame is disabled while a modal window stands over it, and its menu must not open then.
    if (MenuBarHeight() == 0 || !::IsWindowEnabled(m_hWnd))
        return FALSE;
    if (msg->wParam == VK_MENU) {
        if (down) {
            // The press only sets the flag and goes on to be dispatched. Whether Alt was alone is
            // not known until it is released.
            m_altAlone = true;
            return FALSE;
        }
        // Read and cleared before the walk, which runs its own message loop and may take a long
        // time.
        const bool alone = m_altAlone;
        m_altAlone = false;
        if (!alone)
            return FALSE;
        WalkMenuBarByKeys();
        return TRUE;
    }
    if (!down)
        return FALSE;
    m_altAlone = false;
    const bool control = ::GetKeyState(VK_CONTROL) < 0;
    const bool shift = ::GetKeyState(VK_SHIFT) < 0;
    // Windows sends F10 as WM_SYSKEYDOWN even without Alt, so it is tested here, ahead of the
    // mnemonics. With Control or Shift it is left to others.
    if (msg->wParam == VK_F10 && !control && !shift) {
        WalkMenuBarByKeys();
        return TRUE;
    }
    // Control is excluded because AltGr arrives as Control and Alt together. Without this test,
    // typing a character with AltGr could open a menu.
    if (message == WM_SYSKEYDOWN && !control) {
        const int item = MenuBarItemOfMnemonic(StvMnemonicOfKey(UINT(msg->wParam)));
        if (item >= 0) {
            TrackMenuBarItem(item, true);
            return TRUE;
        }
    }
    return FALSE;
}

// Highlights the first title and waits for a choice. It returns only when the whole visit to the
// menu bar is over.
void CFrameWnd::WalkMenuBarByKeys()
{
    int index = 0;
    bool byKeyboard = true;
    SetMenuBarHot(index);
    if (SelectAlongMenuBar(&index, &byKeyboard))
        TrackMenuBarItem(index, byKeyboard);
    // Also covers the way out without a choice, where TrackMenuBarItem has not run to clear the
    // highlight.
    SetMenuBarHot(-1);
}

// A message loop of its own that moves the highlight along the titles while no popup is open. TRUE
// means the title in index is to be opened, with byKeyboard telling how it was chosen; FALSE means
// the bar was left.
BOOL CFrameWnd::SelectAlongMenuBar(int* index, bool* byKeyboard)
{
    const int count = int(MenuBarItemRects().size());
    if (count == 0)
        return FALSE;
    // Without a screen only what is queued can answer: nobody is there to
    // wait for.
    const bool person = StvScreenIsReal();
    MSG msg{};
    for (;;) {
        if (person) {
            const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
            // Zero is WM_QUIT and a negative value is an error. The quit is posted again so that
            // the outer message loop sees it too and the program can end.
            if (got <= 0) {
                ::PostQuitMessage(int(msg.wParam));
                return FALSE;
            }
        } else if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // An empty queue ends the selection here, where waiting would never return.
            return FALSE;
        } else if (msg.message == WM_QUIT) {
            ::PostQuitMessage(int(msg.wParam));
            return FALSE;
        }
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            switch (msg.wParam) {
            // Both directions wrap round. With 5 titles, Left from 0 gives (0 + 4) % 5 = 4 and
            // Right from 4 gives 0. Adding count - 1 avoids the negative remainder that
            // subtracting 1 would bring.
            case VK_LEFT:
            case VK_RIGHT:
                *index = (*index + (msg.wParam == VK_LEFT ? count - 1 : 1)) % count;
                SetMenuBarHot(*index);
                continue;
            case VK_DOWN:
            case VK_UP:
            case VK_RETURN:
                *byKeyboard = true;
                return TRUE;
            case VK_ESCAPE:
            case VK_MENU:
            case VK_F10:
                return FALSE;
            default:
                // A letter opens its title without Alt being held. A key that matches nothing is
                // swallowed and the selection goes on.
                if (const int item = MenuBarItemOfMnemonic(StvMnemonicOfKey(UINT(msg.wParam))); item >= 0) {
                    *index = item;
                    *byKeyboard = true;
                    return TRUE;
                }
                continue;
            }
        }
        // The release of the key that began the walk, such as F10, may still be in the queue. It
        // must neither end the selection nor reach a window.
        if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP || msg.message == WM_CHAR ||
            msg.message == WM_SYSCHAR)
            continue;
        if (IsPress(msg.message)) {
            // A press on a title opens it; elsewhere it leaves the bar and
            // does what it does.
            if (msg.hwnd == m_hWnd && msg.message == WM_LBUTTONDOWN) {
                // The point is in client coordinates of the window that was hit. It can be
                // compared with the rectangles only because that window was just found to be this
                // frame.
                const POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
                const std::vector<RECT> rects = MenuBarItemRects();
                for (size_t i = 0; i < rects.size(); ++i)
                    if (::PtInRect(&rects[i], p)) {
                        *index = int(i);
                        *byKeyboard = false;
                        return TRUE;
                    }
            }
            ::DispatchMessageW(&msg);
            return FALSE;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
        // The dispatched message may have destroyed the frame, so this is checked before the loop
        // goes round again.
        if (!m_hWnd || !::IsWindow(m_hWnd))
            return FALSE;
    }
}

// Opens the popup of one title and follows the user along the bar until a command is chosen or the
// menu is left. Each pass either shows a popup or, when none is open, lets SelectAlongMenuBar find
// the next title. An index of -1 ends the loop.
void CFrameWnd::TrackMenuBarItem(int index, bool byKeyboard)
{
    HMENU menu = ::GetMenu(m_hWnd);
    const std::vector<RECT> rects = MenuBarItemRects();
    const int count = int(rects.size());
    if (!menu || index < 0 || index >= count)
        return;
    // The popup is placed on the screen, while MenuBarItemRects works in client coordinates, so
    // both corners of each title are converted.
    std::vector<RECT> onScreen = rects;
    for (RECT& r : onScreen) {
        POINT topLeft{r.left, r.top}, bottomRight{r.right, r.bottom};
        ::ClientToScreen(m_hWnd, &topLeft);
        ::ClientToScreen(m_hWnd, &bottomRight);
        r = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    }
    UINT command = 0;
    bool open = true;
    while (index >= 0 && m_hWnd && ::IsWindow(m_hWnd)) {
        SetMenuBarHot(index);
        // Null for a title without a submenu. It is then treated like a popup that was left with
        // Escape: the title is highlighted and the keys move along the bar.
        HMENU popup = ::GetSubMenu(menu, index);
        if (!open || !popup) {
            // Escape left the popup: its title stays highlighted for keys.
            if (!SelectAlongMenuBar(&index, &byKeyboard))
                break;
            open = true;
            continue;
        }
        ::SendMessageW(m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(WORD(index), 0));
        // The WM_INITMENUPOPUP sent above has to come first, so that the items already have their
        // states when they are shown. The end starts as dismissed and the next item as -1, which
        // leaves the loop unless the tracking reports something else.
        StvMenuBarPopup bar{onScreen.data(), count, index, byKeyboard ? TRUE : FALSE, STV_MENU_DISMISSED, -1};
        command = StvTrackMenuBarPopup(popup, TPM_LEFTALIGN, int(onScreen[size_t(index)].left),
                                       int(onScreen[size_t(index)].bottom), m_hWnd, &bar);
        switch (bar.end) {
        case STV_MENU_LEFT:
        case STV_MENU_RIGHT:
            // Wraps as it does in SelectAlongMenuBar: with 4 titles, Left from 0 gives 3. The next
            // popup then opens as one reached by key.
            index = (index + (bar.end == STV_MENU_LEFT ? count - 1 : 1)) % count;
            byKeyboard = true;
            break;
        case STV_MENU_OTHER_ITEM:
            // The pointer moved to another title while the popup was open. An item outside the
            // range becomes -1 and ends the loop.
            index = bar.nextItem >= 0 && bar.nextItem < count ? bar.nextItem : -1;
            byKeyboard = false;
            break;
        case STV_MENU_ESCAPED:
            // Keeps the loop going without a popup, so the next pass goes to SelectAlongMenuBar
            // with the same title.
            open = false;
            break;
        default:
            index = -1;
            break;
        }
    }
    SetMenuBarHot(-1);
    // Sent after the loop, when the popup is closed and the highlight is gone, because a command
    // may open a dialog or close the frame. Zero means nothing was chosen.
    if (command)
        ::SendMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(WORD(command), 0), 0);
}

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        RecalcLayout();
        return 0;
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(reinterpret_cast<HMENU>(wParam));
        return 0;
    // The target is tested against this window and for visibility first, so that the frame does
    // not give the focus back to itself or to a window nobody can see.
    case WM_SETFOCUS:
        // The frame hands the keys on to the window it shows: its active
        // view, or the active child of an MDI frame.
        if (HWND target = FocusWindow())
            if (target != m_hWnd && ::IsWindowVisible(target))
                ::SetFocus(target);
        return 0;
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    // Claims the background as erased, so that Windows does not clear it first and the menu strip
    // does not flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        if (HDC dc = ::BeginPaint(m_hWnd, &paint)) {
            // Zero for a frame without a menu bar. Then nothing is drawn, but BeginPaint and
            // EndPaint still validate the area; otherwise WM_PAINT would keep coming.
            const int height = MenuBarHeight();
            if (height > 0) {
                RECT client{};
                ::GetClientRect(m_hWnd, &client);
                RECT strip{0, 0, client.right, height};
                FillRect(dc, &strip, GetSysColorBrush(COLOR_MENU));
                SetBkMode(dc, TRANSPARENT);
                HMENU menu = ::GetMenu(m_hWnd);
                const std::vector<RECT> rects = MenuBarItemRects();
                for (size_t i = 0; i < rects.size(); ++i) {
                    const StvMenuItemText text = StvMenuItemTextAt(menu, int(i));
                    RECT r = rects[i];
                    const bool hot = int(i) == m_menuBarHot;
                    if (hot)
                        FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
                    SetTextColor(dc, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
                    DrawTextW(dc, text.label.c_str(), int(text.label.size()), &r,
                              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
                }
            }
            ::EndPaint(m_hWnd, &paint);
        }
        return 0;
    }
    case WM_LBUTTONDOWN: {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The whole strip belongs to the menu bar. A press beside the titles is used up as well
        // and does not reach the base class.
        if (p.y < MenuBarHeight()) {
            const std::vector<RECT> rects = MenuBarItemRects();
            for (size_t i = 0; i < rects.size(); ++i)
                if (p.x >= rects[i].left && p.x < rects[i].right)
                    TrackMenuBarItem(int(i));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

// ---- CMDIFrameWnd ------------------------------------------------------

BOOL CMDIFrameWnd::CreateClient()
{
    RegisterFrameClasses();
    if (!m_hWnd || m_hWndMDIClient)
        return FALSE;
    // A title the window already carries is read once, before any child can add to it. Later
    // changes come in through WM_SETTEXT, and if one has already come, it is kept.
    if (!m_ownTitleSet) {
        char own[kTitleTextSize] = {};
        ::GetWindowTextA(m_hWnd, own, sizeof own);
        m_ownTitle = own;
        m_ownTitleSet = true;
    }
    m_hWndMDIClient = CreateWindowExA(0, kMdiClientClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0,
                                      m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kMdiClientId)),
                                      AfxGetInstanceHandle(), nullptr);
    RecalcLayout();
    return m_hWndMDIClient != nullptr;
}

// Composes what the caption shows from the frame's own title and that of a maximised active child.
// "App" and "Doc1" give "App - [Doc1]"; with a restored child or one without a title it stays
// "App".
void CMDIFrameWnd::RefreshFrameText()
{
    if (!m_hWnd || !m_ownTitleSet)
        return;
    std::string text = m_ownTitle;
    if (CMDIChildWnd* active = MDIGetActive(); active && active->GetSafeHwnd() && ::IsZoomed(active->GetSafeHwnd())) {
        char title[kTitleTextSize] = {};
        ::GetWindowTextA(active->GetSafeHwnd(), title, sizeof title);
        if (title[0])
            text += std::string(" - [") + title + "]";
    }
    char shown[kTitleTextSize] = {};
    ::GetWindowTextA(m_hWnd, shown, sizeof shown);
    // Goes to the base class directly. Sent as a normal WM_SETTEXT it would come back to this
    // class, be stored as the frame's own title and start another refresh. An unchanged text is
    // not set again.
    if (text != shown)
        CFrameWnd::WindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

LRESULT CMDIFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT) {
        // The frame's own title; what the window shows may add the
        // maximised child's.
        m_ownTitle = lParam ? reinterpret_cast<const char*>(lParam) : "";
        m_ownTitleSet = true;
        RefreshFrameText();
        return TRUE;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

// The active child is the last entry of m_children, which is kept in order of activation. m_opened
// holds the same children in the order they were opened, for tiling, cascading and stepping.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const
{
    return m_children.empty() ? nullptr : m_children.back();
}

// Brings a child to the front and makes the rest follow: list order, maximised state, stacking,
// messages, menu, focus and title. A null child, or one not in the list, changes nothing.
void CMDIFrameWnd::MDIActivate(CMDIChildWnd* child)
{
    CMDIChildWnd* old = MDIGetActive();
    if (!child)
        return;
    // An already active child gets no messages, but the menu, the focus and the title are brought
    // up to date, since its view or document may be new.
    if (child == old) {
        ShowMenuOf(child);
        FocusActiveChild();
        RefreshFrameText();
        return;
    }
    auto at = std::find(m_children.begin(), m_children.end(), child);
    if (at == m_children.end())
        return;
    // The list changes before any message is sent, because the handlers ask MDIGetActive and
    // IsActiveChild and must get the new answer.
    m_children.erase(at);
    m_children.push_back(child);
    // While the windows are maximised the one that comes to the front fills
    // the client in its turn.
    if (old && old->GetSafeHwnd() && ::IsZoomed(old->GetSafeHwnd()) && child->GetSafeHwnd() &&
        !::IsZoomed(child->GetSafeHwnd()))
        ::ShowWindow(child->GetSafeHwnd(), SW_SHOWMAXIMIZED);
    if (child->GetSafeHwnd())
        ::SetWindowPos(child->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The deactivated child hears it first, then the activated one.
    if (old && old->GetSafeHwnd())
        ::SendMessageW(old->GetSafeHwnd(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old->GetSafeHwnd()),
                       reinterpret_cast<LPARAM>(child->GetSafeHwnd()));
    ::SendMessageW(child->GetSafeHwnd(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old ? old->GetSafeHwnd() : nullptr),
                   reinterpret_cast<LPARAM>(child->GetSafeHwnd()));
    // These follow the activation messages, so a handler has already run when the menu, focus and
    // title are set.
    ShowMenuOf(child);
    FocusActiveChild();
    RefreshFrameText();
}

HWND CMDIFrameWnd::FocusWindow() const
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->FocusWindow() : nullptr;
}

// Does nothing while another top-level window has the keys, so activating a child from code does
// not take them away from it.
void CMDIFrameWnd::FocusActiveChild()
{
    if (!KeysAreInThisWindow())
        return;
    if (HWND target = FocusWindow())
        ::SetFocus(target);
}

// Takes the menu from the template of the child's document. Where any link of that chain is
// missing, also for a null child, the frame's default menu is used.
void CMDIFrameWnd::ShowMenuOf(CMDIChildWnd* child)
{
    if (!m_hWnd)
        return;
    HMENU wanted = m_hMenuDefault;
    if (child)
        if (CDocument* document = child->GetActiveDocument())
            if (CDocTemplate* documents = document->GetDocTemplate())
                if (HMENU shared = documents->GetSharedMenu())
                    wanted = shared;
    // SetMenu is called only for a real change. The titles are painted inside the client area, so
    // the frame has to be repainted after it.
    if (wanted && ::GetMenu(m_hWnd) != wanted) {
        ::SetMenu(m_hWnd, wanted);
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    }
}

// A new child goes in at the inactive end, so that MDIActivate still sees the old one as active:
// from A, B it becomes C, A, B and then A, B, C. The very first child is active at once and takes
// the short way there.
void CMDIFrameWnd::ChildCreated(CMDIChildWnd* child)
{
    m_children.insert(m_children.begin(), child);
    m_opened.push_back(child);
    MDIActivate(child);
}

// Reached from WM_DESTROY, from PostNcDestroy and from the destructor of the child. The first call
// takes it out of the lists, and a later one finds nothing and returns, so the activation passes
// on only once.
void CMDIFrameWnd::ChildGone(CMDIChildWnd* child)
{
    m_opened.erase(std::remove(m_opened.begin(), m_opened.end(), child), m_opened.end());
    auto at = std::find(m_children.begin(), m_children.end(), child);
    if (at == m_children.end())
        return;
    // Asked before the erase, which makes another child the last in the list.
    const bool wasActive = child == MDIGetActive();
    m_children.erase(at);
    if (!wasActive)
        return;
    // The closing child is deactivated, and the next takes its place (and
    // its maximised state).
    CMDIChildWnd* next = MDIGetActive();
    if (child->GetSafeHwnd() && ::IsZoomed(child->GetSafeHwnd()) && next && next->GetSafeHwnd() &&
        !::IsZoomed(next->GetSafeHwnd()))
        ::ShowWindow(next->GetSafeHwnd(), SW_SHOWMAXIMIZED);
    if (child->GetSafeHwnd())
        ::SendMessageW(child->GetSafeHwnd(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->GetSafeHwnd()),
                       reinterpret_cast<LPARAM>(next ? next->GetSafeHwnd() : nullptr));
    if (next && next->GetSafeHwnd()) {
        ::SetWindowPos(next->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ::SendMessageW(next->GetSafeHwnd(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->GetSafeHwnd()),
                       reinterpret_cast<LPARAM>(next->GetSafeHwnd()));
    }
    ShowMenuOf(next);
    FocusActiveChild();
    RefreshFrameText();
}

// A maximised or minimised window is restored first, so that the new place applies to its normal
// state. Width and height are at least 1.
void CMDIFrameWnd::PlaceRestored(CMDIChildWnd* child, int x, int y, int width, int height)
{
    HWND window = child ? child->GetSafeHwnd() : nullptr;
    if (!window)
        return;
    if (::IsZoomed(window) || ::IsIconic(window))
        ::ShowWindow(window, SW_RESTORE);
    // On top of those placed before it: the last placed is in front.
    ::SetWindowPos(window, HWND_TOP, x, y, std::max(1, width), std::max(1, height), SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CMDIFrameWnd::MDICascade()
{
    if (!m_hWndMDIClient || m_opened.empty())
        return;
    // The active window last, so that it ends in front.
    std::vector<CMDIChildWnd*> order = m_opened;
    if (CMDIChildWnd* active = MDIGetActive()) {
        order.erase(std::remove(order.begin(), order.end(), active), order.end());
        order.push_back(active);
    }
    RECT client{};
    ::GetClientRect(m_hWndMDIClient, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // A step of a title bar's height; each window keeps at least half the
    // client, and the steps start again at the corner when they would
    // leave less.
    constexpr int kStep = 24;
    const int count = int(order.size());
    // A client of 800 by 600 has room for 300 / 24 + 1 = 13 steps. Three windows use 3 steps and
    // are 752 by 552, at 0, 24 and 48. Twenty use all 13, are 512 by 312, and the fourteenth
    // starts at the corner again.
    const int steps = std::max(1, std::min(count, std::min(width, height) / 2 / kStep + 1));
    const int windowWidth = std::max(width / 2, width - kStep * (steps - 1));
    const int windowHeight = std::max(height / 2, height - kStep * (steps - 1));
    for (int i = 0; i < count; ++i) {
        const int at = (i % steps) * kStep;
        PlaceRestored(order[size_t(i)], at, at, windowWidth, windowHeight);
    }
}

// Places the windows in the order they were opened, so tiling again after another one was
// activated does not shuffle them.
void CMDIFrameWnd::MDITile()
{
    if (!m_hWndMDIClient || m_opened.empty())
        return;
    RECT client{};
    ::GetClientRect(m_hWndMDIClient, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    const int count = int(m_opened.size());
    // As many columns as the square root asks, the rows filled in turn; a
    // last row that is short shares the whole width among its windows.
    int columns = 1;
    while (columns * columns < count)
        ++columns;
    // Rounded up, so that a last row that is not full still counts. Five windows get 3 columns and
    // 2 rows, with 3 windows above and 2 below, each of those half the width.
    const int rows = (count + columns - 1) / columns;
    for (int row = 0, i = 0; row < rows; ++row) {
        const int inRow = std::min(columns, count - i);
        // Both edges come from the full height and not from a rounded row height, so the rows meet
        // without gaps. A height of 100 in 3 rows has its edges at 0, 33, 66 and 100.
        const int top = height * row / rows;
        const int bottom = height * (row + 1) / rows;
        for (int column = 0; column < inRow; ++column, ++i) {
            const int left = width * column / inRow;
            const int right = width * (column + 1) / inRow;
            PlaceRestored(m_opened[size_t(i)], left, top, right - left, bottom - top);
        }
    }
    // The active window on top of the others.
    if (CMDIChildWnd* active = MDIGetActive(); active && active->GetSafeHwnd())
        ::SetWindowPos(active->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Steps through m_opened and wraps at its end. m_children would not do, since each activation
// reorders it and the step would not go round all the windows in a fixed order.
void CMDIFrameWnd::MDINext()
{
    CMDIChildWnd* active = MDIGetActive();
    auto at = std::find(m_opened.begin(), m_opened.end(), active);
    if (!active || at == m_opened.end() || m_opened.size() < 2)
        return;
    ++at;
    MDIActivate(at == m_opened.end() ? m_opened.front() : *at);
}

CDocument* CMDIFrameWnd::GetActiveDocument()
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveDocument() : nullptr;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    // The active child (and through it its view and document) first.
    if (CMDIChildWnd* child = MDIGetActive())
        if (child->OnCmdMsg(id, code, extra, handlerInfo))
            return TRUE;
    // Goes past CFrameWnd to CWnd, so the frame's own active view is not asked here. Views are
    // reached through the active child.
    return CWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

// ---- CMDIChildWnd ------------------------------------------------------

CMDIChildWnd::~CMDIChildWnd()
{
    // PostNcDestroy clears this pointer, so the call matters only for a child that is deleted
    // without having gone that way.
    if (m_pMDIFrame)
        m_pMDIFrame->ChildGone(this);
}

// Needs a parent whose CreateClient has succeeded, and fails if this child already has a window.
// The child starts maximised at the size of the client.
BOOL CMDIChildWnd::Create(const char* title, CMDIFrameWnd* parent)
{
    RegisterFrameClasses();
    if (!parent || !parent->m_hWndMDIClient || m_hWnd)
        return FALSE;
    RECT client{};
    ::GetClientRect(parent->m_hWndMDIClient, &client);
    HWND window = CreateWindowExA(WS_EX_MDICHILD, kFrameChildClass, title ? title : "",
                                  WS_CHILD | WS_CLIPCHILDREN | WS_MAXIMIZE, 0, 0, client.right, client.bottom,
                                  parent->m_hWndMDIClient, nullptr, AfxGetInstanceHandle(), nullptr);
    if (!window)
        return FALSE;
    // Without an attached object nobody would look after the window, so it is destroyed before the
    // failure is reported.
    if (!Attach(window)) {
        ::DestroyWindow(window);
        return FALSE;
    }
    // Set before ChildCreated, because the activation it starts comes back to this child, which
    // finds its frame through this pointer.
    m_pMDIFrame = parent;
    parent->ChildCreated(this);
    return TRUE;
}

void CMDIChildWnd::MDIActivate()
{
    if (m_pMDIFrame)
        m_pMDIFrame->MDIActivate(this);
}

BOOL CMDIChildWnd::IsActiveChild() const
{
    return m_pMDIFrame && m_pMDIFrame->MDIGetActive() == this;
}

HWND CMDIChildWnd::GetFillWindow() const
{
    return CFrameWnd::GetFillWindow();
}

void CMDIChildWnd::RecalcLayout()
{
    // A maximised child follows the client's size.
    // A restored one keeps the place and size it was given.
    if (m_hWnd && ::IsZoomed(m_hWnd) && m_pMDIFrame && m_pMDIFrame->m_hWndMDIClient) {
        RECT client{}, own{};
        ::GetClientRect(m_pMDIFrame->m_hWndMDIClient, &client);
        ::GetClientRect(m_hWnd, &own);
        // The comparison also stops the recursion. MoveWindow brings a WM_SIZE that leads here
        // again, and by then the sizes agree and the base class lays out the bars and the view.
        if (own.right != client.right || own.bottom != client.bottom) {
            ::MoveWindow(m_hWnd, 0, 0, client.right, client.bottom, TRUE);
            return;  // WM_SIZE lays the child out again
        }
    }
    CFrameWnd::RecalcLayout();
}

// When this is the last view of the document, the document is asked to save and can stop the
// closing. While other views remain, only this window goes and no question is put.
void CMDIChildWnd::OnClose()
{
    CDocument* document = GetActiveDocument();
    if (document && document->Views().size() <= 1) {
        if (!document->SaveModified())
            return;
        document->OnCloseDocument();
        return;
    }
    DestroyWindow();
}

// For derived classes. The arguments are whether this child is the one activated, then the
// activated and the deactivated child, either of which may be null.
void CMDIChildWnd::OnMDIActivate(BOOL, CMDIChildWnd*, CMDIChildWnd*) {}

// Zero for a maximised or minimised child. CaptionRect is then empty, which switches off the
// painting, the dragging and the double click together.
int CMDIChildWnd::CaptionHeight() const
{
    if (!m_hWnd || ::IsZoomed(m_hWnd) || ::IsIconic(m_hWnd))
        return 0;
    return GetSystemMetrics(SM_CYCAPTION);
}

RECT CMDIChildWnd::CaptionRect() const
{
    RECT client{};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    // A window lower than a caption has only as much caption as it is high.
    return RECT{0, 0, client.right, std::min<LONG>(client.bottom, CaptionHeight())};
}

void CMDIChildWnd::PaintCaption(HDC dc) const
{
    const RECT caption = CaptionRect();
    if (!dc || caption.bottom <= caption.top)
        return;
    // Taken from the list of the MDI frame, which is already up to date when WM_MDIACTIVATE
    // invalidates the caption.
    const bool active = IsActiveChild() != FALSE;
    FillRect(dc, &caption, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    // A line below it parts the caption from the bars.
    RECT edge{caption.left, caption.bottom - 1, caption.right, caption.bottom};
    FillRect(dc, &edge, GetSysColorBrush(COLOR_3DSHADOW));
    char title[kTitleTextSize] = {};
    ::GetWindowTextA(m_hWnd, title, sizeof title);
    RECT text{caption.left + kCaptionTextInset, caption.top, caption.right - kCaptionTextInset, caption.bottom - 1};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    // DT_NOPREFIX shows an ampersand in a title as it is, and a title too long for the caption
    // ends in dots.
    DrawTextA(dc, title, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}

// The new place is the old one plus the way the pointer has gone. From origin (100, 50), pressed
// at (300, 200) and now at (320, 190), the window goes to (120, 40). Measuring from the start each
// time keeps rounding or clamping from adding up.
void CMDIChildWnd::DragCaptionTo(POINT screen)
{
    HWND client = m_pMDIFrame ? m_pMDIFrame->m_hWndMDIClient : nullptr;
    RECT area{}, place{};
    if (client)
        ::GetClientRect(client, &area);
    ::GetWindowRect(m_hWnd, &place);
    const LONG width = place.right - place.left;
    // The caption stays within reach: its top inside the client, and some
    // of the window on either side of each edge.
    LONG x = m_dragOrigin.x + screen.x - m_dragFrom.x;
    LONG y = m_dragOrigin.y + screen.y - m_dragFrom.y;
    // A window 300 wide in a client 800 wide may go from -260 to 760, which leaves 40 pixels in
    // sight either way. The comparisons with 0 keep the lower bound from passing the upper, which
    // std::clamp requires, even for a tiny window or client.
    x = std::clamp<LONG>(x, std::min<LONG>(0, kCaptionKeptInSight - width),
                         std::max<LONG>(0, area.right - kCaptionKeptInSight));
    y = std::clamp<LONG>(y, 0, std::max<LONG>(0, area.bottom - CaptionHeight()));
    ::SetWindowPos(m_hWnd, nullptr, int(x), int(y), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMDIChildWnd::EndCaptionDrag()
{
    // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED back to this window. The
    // capture is given up only if this window still holds it.
    m_captionDrag = false;
    if (m_hWnd && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

// Runs the drag in its own loop until the button is released, Escape is pressed, the capture is
// lost or the program quits.
void CMDIChildWnd::TrackCaptionDrag()
{
    // A dispatched message may destroy the window, and this object with it. The handle is
    // therefore kept locally, so it can be tested before any member is used again.
    HWND self = m_hWnd;
    MSG msg{};
    while (m_captionDrag && ::IsWindow(self)) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        // As in SelectAlongMenuBar, the quit is posted again for the outer loop.
        if (got <= 0) {
            ::PostQuitMessage(int(msg.wParam));
            break;
        }
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
            // msg.pt is in screen coordinates, like m_dragFrom, and belongs to the moment of the
            // message. The release moves the window too, so it ends where the button went up.
            DragCaptionTo(msg.pt);
            if (msg.message == WM_LBUTTONUP)
                break;
            continue;
        }
        // Escape puts the window back where it was.
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            // The starting point as the target means no travel, so the window returns to
            // m_dragOrigin.
            DragCaptionTo(m_dragFrom);
            break;
        }
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
            continue;  // no other button's press while the window moves
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
        // Something that was dispatched took the capture, or the window is gone. Leaving here
        // comes before the loop condition would read a member.
        if (::GetCapture() != self)
            break;
    }
    if (::IsWindow(self))
        EndCaptionDrag();
}

// Returns TRUE when the caption has dealt with the message and result holds the answer. With FALSE
// the caller handles it as usual. The result pointer may be null.
BOOL CMDIChildWnd::CaptionMouseMessage(UINT message, WPARAM, LPARAM lParam, LRESULT* result)
{
    LRESULT ignored = 0;
    LRESULT& answer = result ? *result : ignored;
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_LBUTTONDOWN: {
        const RECT caption = CaptionRect();
        if (!::PtInRect(&caption, at))
            return FALSE;
        MDIActivate();
        HWND client = m_pMDIFrame ? m_pMDIFrame->m_hWndMDIClient : nullptr;
        if (!client)
            return TRUE;
        RECT place{};
        ::GetWindowRect(m_hWnd, &place);
        ::MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&place), 2);
        // The origin is in coordinates of the MDI client, as SetWindowPos expects for a child,
        // while m_dragFrom is in screen coordinates. Only differences of the latter are used, so
        // the two need not match.
        m_dragOrigin = POINT{place.left, place.top};
        m_dragFrom = at;
        ::ClientToScreen(m_hWnd, &m_dragFrom);
        m_captionDrag = true;
        ::SetCapture(m_hWnd);
        // A person's pointer moves on while this press waits its turn: the
        // moves and the release are taken from the queue in their order,
        // whichever window the screen meant them for.
        if (StvScreenIsReal())
            TrackCaptionDrag();
        answer = 0;
        return TRUE;
    }
    case WM_LBUTTONDBLCLK: {
        const RECT caption = CaptionRect();
        if (!::PtInRect(&caption, at))
            return FALSE;
        // Activated first, so that the child being maximised is the one whose title the main frame
        // shows.
        MDIActivate();
        if (m_pMDIFrame && m_pMDIFrame->m_hWndMDIClient)
            ::SendMessageW(m_pMDIFrame->m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0);
        answer = 0;
        return TRUE;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
        // Without a drag these messages belong to the child's ordinary handling. They get here
        // during a drag when TrackCaptionDrag is not taking them from the queue.
        if (!m_captionDrag)
            return FALSE;
        // Where the pointer is now, on the screen (the message's own point
        // is in client coordinates of a window that may have moved since).
        POINT now{};
        ::GetCursorPos(&now);
        DragCaptionTo(now);
        if (message == WM_LBUTTONUP)
            EndCaptionDrag();
        answer = 0;
        return TRUE;
    }
    // The capture has gone to another window, so the drag ends where it is. FALSE lets the message
    // go on to the base class.
    case WM_CAPTURECHANGED:
        m_captionDrag = false;
        return FALSE;
    default:
        return FALSE;
    }
}

LRESULT CMDIChildWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // While its window still exists, a closing child is deactivated and the
    // next one activated.
    if (message == WM_DESTROY && m_pMDIFrame)
        m_pMDIFrame->ChildGone(this);
    if (message == WM_MDIACTIVATE) {
        HWND self = m_hWnd;
        auto* deactivated = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(wParam)));
        auto* activated = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lParam)));
        // Both windows get the same two handles, the deactivated one in wParam and the activated
        // one in lParam. A child tells its part by comparing lParam with its own handle.
        OnMDIActivate(reinterpret_cast<HWND>(lParam) == self, activated, deactivated);
        // The caption shows the change of colour.
        if (const RECT caption = CaptionRect(); caption.bottom > caption.top)
            ::InvalidateRect(m_hWnd, &caption, FALSE);
        return 0;
    }
    // The caption is part of the client area, so its mouse messages arrive as ordinary ones and
    // must be picked out before the frame sees them.
    if (LRESULT result = 0; CaptionMouseMessage(message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_SETTEXT: {
        // The base class has to store the text first, because RefreshFrameText reads it back from
        // the window.
        const LRESULT result = CFrameWnd::WindowProc(message, wParam, lParam);
        if (const RECT caption = CaptionRect(); caption.bottom > caption.top)
            ::InvalidateRect(m_hWnd, &caption, FALSE);
        if (m_pMDIFrame)
            m_pMDIFrame->RefreshFrameText();
        return result;
    }
    case WM_SIZE: {
        // Maximised or restored: the caption comes or goes, and the main
        // frame's title says the child's name or not.
        const LRESULT result = CFrameWnd::WindowProc(message, wParam, lParam);
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        if (m_pMDIFrame)
            m_pMDIFrame->RefreshFrameText();
        return result;
    }
    // Replaces the painting of the base class. A child frame has no menu strip, so the caption is
    // all there is to draw.
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        if (HDC dc = ::BeginPaint(m_hWnd, &paint)) {
            PaintCaption(dc);
            ::EndPaint(m_hWnd, &paint);
        }
        return 0;
    }
    default:
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
}

void CMDIChildWnd::PostNcDestroy()
{
    // Clearing the pointer keeps the destructor, which runs at the end of this method, from
    // reporting the child a second time.
    if (m_pMDIFrame) {
        m_pMDIFrame->ChildGone(this);
        m_pMDIFrame = nullptr;
    }
    // Child frames are made with new and go with their window.
    delete this;
}

// ---- CView -------------------------------------------------------------

CView::~CView()
{
    // Covers a view deleted without its window being destroyed first; PostNcDestroy has already
    // cleared the pointer otherwise.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

// Fails without a frame window or when this view already has one. The document may be null, and
// the view then simply stands alone.
BOOL CView::Create(CFrameWnd* frame, CDocument* document, UINT id)
{
    RegisterFrameClasses();
    if (!frame || !frame->GetSafeHwnd() || m_hWnd)
        return FALSE;
    RECT client{};
    ::GetClientRect(frame->GetSafeHwnd(), &client);
    HWND window = CreateWindowExA(0, kFrameChildClass, "", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom,
                                  frame->GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                  AfxGetInstanceHandle(), nullptr);
    if (!window)
        return FALSE;
    if (!Attach(window)) {
        ::DestroyWindow(window);
        return FALSE;
    }
    m_pFrame = frame;
    if (document)
        document->AddView(this);
    // The order matters: RecalcLayout gives the free space to the active view, so this one must be
    // set as active first.
    frame->SetActiveView(this);
    frame->RecalcLayout();
    return TRUE;
}

// The default view is an empty area in the window colour. An override has to cover the whole
// client itself, because WM_ERASEBKGND paints nothing.
void CView::OnDraw(HDC dc)
{
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

// The default ignores who sent the change and what it was, and repaints the whole view.
void CView::OnUpdate(CView*, LPARAM, void*)
{
    if (m_hWnd)
        Invalidate(TRUE);
}

// The view's own handlers come before those of the document, and without a document the command
// counts as not handled.
BOOL CView::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(id, code, extra, handlerInfo);
}

LRESULT CView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        if (HDC dc = ::BeginPaint(m_hWnd, &paint)) {
            OnDraw(dc);
            ::EndPaint(m_hWnd, &paint);
        }
        return 0;
    }
    if (message == WM_ERASEBKGND)
        return 1;
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
        // A click in a view activates its document's window and gives the
        // view the focus (before the click is handled, so that whatever
        // the click opens may take it).
        if (auto* child = dynamic_cast<CMDIChildWnd*>(m_pFrame))
            child->MDIActivate();
        // The focus stays where it is if a window inside the view already has it, such as an edit
        // control.
        if (HWND focus = ::GetFocus(); focus != m_hWnd && !::IsChild(m_hWnd, focus))
            ::SetFocus(m_hWnd);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CView::PostNcDestroy()
{
    // Another view may have become active in the meantime, and that one must not be cleared.
    if (m_pFrame && m_pFrame->GetActiveView() == this)
        m_pFrame->SetActiveView(nullptr);
    if (m_pDocument)
        m_pDocument->RemoveView(this);
    // Keeps the destructor from removing the view from the document again.
    m_pDocument = nullptr;
    // Views are made with new and go with their window.
    delete this;
}

// The search starts at the window itself, so a frame is its own answer. Going up, the nearest
// frame wins, which for a view in an MDI child is the child frame and not the main one.
CFrameWnd* AfxGetParentFrame(HWND window)
{
    for (HWND at = window; at; at = ::GetParent(at))
        if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(at)))
            return frame;
    return nullptr;
}
