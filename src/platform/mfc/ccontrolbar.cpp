// Control bars (status bar, toolbar, dialog bar) and the progress control.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "mfc/afxdoc.h"
#include "mfc/afxext.h"
#include "screen/screen.h"
#include "win32/commctrl.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

constexpr const char* kBarClass = "AfxControlBar";
constexpr int kStatusBarHeight = 22;
constexpr int kIndicatorWidth = 44;
constexpr int kSeparatorWidth = 8;
constexpr int kToolBarHeight = 28;
constexpr int kDialogBarHeight = 30;

void RegisterBarClass()
{
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSA bar{};
        bar.lpfnWndProc = AfxWndProc;
        bar.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        bar.lpszClassName = kBarClass;
        bar.style = CS_GLOBALCLASS | CS_DBLCLKS;
        RegisterClassA(&bar);
    });
}

void Fill(HDC dc, const RECT& r, int sysColour)
{
    FillRect(dc, &r, GetSysColorBrush(sysColour));
}

// A one-pixel frame: light on the top and left, dark on the bottom and right
// (raised), or the other way round (sunken).
void Edge(HDC dc, const RECT& r, bool raised)
{
    const HBRUSH light = GetSysColorBrush(COLOR_BTNHIGHLIGHT);
    const HBRUSH dark = GetSysColorBrush(COLOR_BTNSHADOW);
    RECT top{r.left, r.top, r.right, r.top + 1}, left{r.left, r.top, r.left + 1, r.bottom};
    RECT bottom{r.left, r.bottom - 1, r.right, r.bottom}, right{r.right - 1, r.top, r.right, r.bottom};
    FillRect(dc, &top, raised ? light : dark);
    FillRect(dc, &left, raised ? light : dark);
    FillRect(dc, &bottom, raised ? dark : light);
    FillRect(dc, &right, raised ? dark : light);
}

void Text(HDC dc, const std::string& text, RECT r, bool grey)
{
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(grey ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    r.left += 3;
    DrawTextA(dc, text.c_str(), int(text.size()), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

const char* IndicatorName(UINT id)
{
    switch (id) {
    case ID_INDICATOR_CAPS: return "CAP";
    case ID_INDICATOR_NUM: return "NUM";
    case ID_INDICATOR_OVR: return "OVR";
    default: return nullptr;
    }
}

bool IndicatorOn(UINT id)
{
    switch (id) {
    case ID_INDICATOR_CAPS: return (GetKeyState(VK_CAPITAL) & 1) != 0;
    case ID_INDICATOR_NUM: return (GetKeyState(VK_NUMLOCK) & 1) != 0;
    default: return false;
    }
}

// The tip window a bar shows its buttons' or controls' tips in: always on
// top, shown whether or not the bar is active, the texts as they stand.
HWND CreateBarTip(HWND bar)
{
    return ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0,
                             0, bar, nullptr, nullptr, nullptr);
}

}  // namespace

// ---- CControlBar -------------------------------------------------------

CControlBar::~CControlBar()
{
    if (m_pDockFrame)
        m_pDockFrame->RemoveControlBar(this);
}

BOOL CControlBar::CreateBar(CWnd* parent, DWORD style, UINT id)
{
    RegisterBarClass();
    if (!parent || !parent->GetSafeHwnd() || m_hWnd)
        return FALSE;
    m_dwStyle = style & 0xFFFF;
    const DWORD windowStyle = (style & 0xFFFF0000) | WS_CHILD;
    HWND window = CreateWindowExA(0, kBarClass, "", windowStyle, 0, 0, 0, 0, parent->GetSafeHwnd(),
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), AfxGetInstanceHandle(), nullptr);
    if (!window)
        return FALSE;
    if (!Attach(window)) {
        ::DestroyWindow(window);
        return FALSE;
    }
    if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) {
        m_pDockFrame = frame;
        frame->AddControlBar(this);
    }
    return TRUE;
}

int CControlBar::CalcThickness() const
{
    return kToolBarHeight;
}

void CControlBar::OnUpdateCmdUI(CWnd*, BOOL) {}

void CControlBar::PaintBar(HDC dc, const RECT& client)
{
    Fill(dc, client, COLOR_BTNFACE);
    Edge(dc, client, true);
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        if (HDC dc = ::BeginPaint(m_hWnd, &paint)) {
            RECT client{};
            ::GetClientRect(m_hWnd, &client);
            PaintBar(dc, client);
            ::EndPaint(m_hWnd, &paint);
        }
        // The standard controls a bar holds itself (a bar's counter and
        // tempo fields) keep no pixels of their own: the bar shows them over
        // what it painted, as a dialog shows its controls.
        if (HDC dc = StvScreenIsReal() ? ::GetDC(m_hWnd) : nullptr) {
            StvPaintWindowControls(m_hWnd, dc);
            ::ReleaseDC(m_hWnd, dc);
        }
        return 0;
    }
    if (message == WM_ERASEBKGND)
        return 1;
    if (message == WM_COMMAND) {
        // Commands of the bar's own controls go to the frame; a clicked
        // button arrives there as its command.
        if (HWND owner = ::GetParent(m_hWnd))
            return ::SendMessageW(owner, message, wParam, HIWORD(wParam) == BN_CLICKED ? 0 : lParam);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---- CStatusBar --------------------------------------------------------

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id)
{
    return CreateBar(parent, style, id);
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count)
{
    m_panes.clear();
    for (int i = 0; i < count && ids; ++i) {
        Pane pane;
        pane.id = ids[i];
        if (const char* name = IndicatorName(ids[i])) {
            pane.text = name;
        } else if (ids[i] != ID_SEPARATOR) {
            char text[256] = {};
            if (LoadStringA(AfxGetResourceHandle(), ids[i], text, sizeof text) > 0)
                pane.text = text;
        }
        pane.width = i == 0 ? 0 : kIndicatorWidth;
        m_panes.push_back(pane);
    }
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

UINT CStatusBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[size_t(index)].id : 0;
}

BOOL CStatusBar::SetPaneText(int index, const char* text, BOOL update)
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    const std::string now = text ? text : "";
    if (m_panes[size_t(index)].text == now)
        return TRUE;
    m_panes[size_t(index)].text = now;
    if (m_hWnd) {
        // The bar's own text is its first pane's, as readers of the window
        // (a screen reader, the screen report) find it.
        if (index == 0)
            ::SetWindowTextA(m_hWnd, now.c_str());
        RECT r{};
        GetItemRect(index, &r);
        ::InvalidateRect(m_hWnd, &r, TRUE);
        if (update)
            UpdateWindow();
    }
    return TRUE;
}

std::string CStatusBar::GetPaneText(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[size_t(index)].text : std::string();
}

void CStatusBar::GetItemRect(int index, RECT* rect) const
{
    if (!rect)
        return;
    *rect = RECT{};
    if (index < 0 || index >= GetCount() || !m_hWnd)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    int fixed = 0;
    for (const Pane& pane : m_panes)
        fixed += pane.width + 2;
    int x = 2;
    for (int i = 0; i < GetCount(); ++i) {
        const Pane& pane = m_panes[size_t(i)];
        const int width = pane.width ? pane.width : std::max(0, int(client.right) - fixed - 4);
        if (i == index) {
            *rect = RECT{x, 2, x + width, client.bottom - 1};
            return;
        }
        x += width + 2;
    }
}

int CStatusBar::CalcThickness() const
{
    return kStatusBarHeight;
}

void CStatusBar::PaintBar(HDC dc, const RECT& client)
{
    Fill(dc, client, COLOR_BTNFACE);
    for (int i = 0; i < GetCount(); ++i) {
        RECT r{};
        GetItemRect(i, &r);
        Edge(dc, r, false);
        const Pane& pane = m_panes[size_t(i)];
        if (IndicatorName(pane.id)) {
            if (IndicatorOn(pane.id))
                Text(dc, pane.text, r, false);
        } else {
            Text(dc, pane.text, r, false);
        }
    }
}

// ---- CToolBar ----------------------------------------------------------

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id)
{
    return CreateBar(parent, style, id);
}

BOOL CToolBar::SetButtons(const UINT* ids, int count)
{
    m_buttons.assign(ids, ids + std::max(0, count));
    m_states.assign(m_buttons.size(), ButtonState{});
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

UINT CToolBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_buttons[size_t(index)] : 0;
}

void CToolBar::SetColumnCount(int columns)
{
    m_columns = std::max(1, columns);
    if (m_hWnd)
        Invalidate();
}

void CToolBar::GetItemRect(int index, RECT* rect) const
{
    if (!rect)
        return;
    *rect = RECT{};
    const int width = int(m_buttonSize.cx);
    const int height = int(m_buttonSize.cy);
    if (IsVertical()) {
        // Rows of the column count; a separator ends its row and leaves a
        // gap below it.
        int column = 0;
        int y = 4;
        for (int i = 0; i < GetCount(); ++i) {
            if (m_buttons[size_t(i)] == ID_SEPARATOR) {
                if (column > 0)
                    y += height;
                column = 0;
                if (i == index) {
                    *rect = RECT{3, y, 3 + m_columns * width, y + kSeparatorWidth};
                    return;
                }
                y += kSeparatorWidth;
                continue;
            }
            if (i == index) {
                *rect = RECT{3 + column * width, y, 3 + (column + 1) * width, y + height};
                return;
            }
            if (++column == m_columns) {
                column = 0;
                y += height;
            }
        }
        return;
    }
    int x = 4;
    for (int i = 0; i < GetCount(); ++i) {
        const int w = m_buttons[size_t(i)] == ID_SEPARATOR ? kSeparatorWidth : width;
        if (i == index) {
            *rect = RECT{x, 3, x + w, 3 + height};
            return;
        }
        x += w;
    }
}

int CToolBar::HitTest(POINT point) const
{
    for (int i = 0; i < GetCount(); ++i) {
        RECT r{};
        GetItemRect(i, &r);
        if (m_buttons[size_t(i)] != ID_SEPARATOR && point.x >= r.left && point.x < r.right && point.y >= r.top &&
            point.y < r.bottom)
            return i;
    }
    return -1;
}

int CToolBar::CalcThickness() const
{
    if (IsVertical())
        return std::max(kToolBarHeight, m_columns * int(m_buttonSize.cx) + 6);
    return std::max(kToolBarHeight, int(m_buttonSize.cy) + 6);
}

void CToolBar::SetSizes(SIZE button, SIZE image)
{
    if (button.cx > 0 && button.cy > 0)
        m_buttonSize = button;
    if (image.cx > 0 && image.cy > 0)
        m_imageSize = image;
    if (m_hWnd)
        Invalidate();
}

bool CToolBar::IsButtonEnabled(int index) const
{
    return index >= 0 && index < int(m_states.size()) && m_states[size_t(index)].enabled;
}

bool CToolBar::IsButtonChecked(int index) const
{
    return index >= 0 && index < int(m_states.size()) && m_states[size_t(index)].checked;
}

void CToolBar::SetButtonState(int index, bool enabled, bool checked)
{
    if (index < 0 || index >= int(m_states.size()))
        return;
    ButtonState& state = m_states[size_t(index)];
    if (state.enabled == enabled && state.checked == checked)
        return;
    state.enabled = enabled;
    state.checked = checked;
    if (m_hWnd) {
        RECT r{};
        GetItemRect(index, &r);
        ::InvalidateRect(m_hWnd, &r, FALSE);
    }
}

void CToolBar::OnUpdateCmdUI(CWnd* target, BOOL disableIfNoHandler)
{
    if (!target)
        return;
    for (int i = 0; i < GetCount(); ++i) {
        if (m_buttons[size_t(i)] == ID_SEPARATOR)
            continue;
        CCmdUI ui;
        ui.m_nID = m_buttons[size_t(i)];
        ui.DoUpdate(target, disableIfNoHandler);
        SetButtonState(i, ui.m_bEnabled != FALSE, ui.m_nCheck != 0);
    }
}

void CToolBar::PaintBar(HDC dc, const RECT& client)
{
    Fill(dc, client, COLOR_BTNFACE);
    Edge(dc, client, true);
    int image = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const UINT id = m_buttons[size_t(i)];
        if (id == ID_SEPARATOR)
            continue;
        RECT r{};
        GetItemRect(i, &r);
        const bool checked = IsButtonChecked(i);
        const bool enabled = IsButtonEnabled(i);
        // A checked button is pressed in on a lighter face.
        if (checked) {
            RECT face{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
            Fill(dc, face, COLOR_BTNHIGHLIGHT);
        }
        Edge(dc, r, i != m_pressed && !checked);
        const int index = image++;
        HIMAGELIST images = !enabled && m_disabledImages ? m_disabledImages : m_images;
        if (images && index < ImageList_GetImageCount(images)) {
            const int shift = checked || i == m_pressed ? 1 : 0;
            ImageList_Draw(images, index, dc, r.left + (r.right - r.left - int(m_imageSize.cx)) / 2 + shift,
                           r.top + (r.bottom - r.top - int(m_imageSize.cy)) / 2 + shift, ILD_NORMAL);
            // The picture covers the lighter face: a ring in the selection
            // colour tells the checked button.
            if (checked)
                for (int inset = 1; inset <= 2; ++inset) {
                    RECT ring{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
                    FrameRect(dc, &ring, GetSysColorBrush(COLOR_HIGHLIGHT));
                }
            continue;
        }
        // The button's face: a small glyph in the text colour that tells the
        // buttons apart until the command bitmaps are drawn.
        RECT glyph{r.left + 6, r.top + 5, r.right - 6, r.bottom - 5};
        Fill(dc, glyph, COLOR_BTNSHADOW);
        RECT mark{glyph.left + 2, glyph.top + 2, glyph.left + 2 + int(id % 7) + 2, glyph.bottom - 2};
        Fill(dc, mark, enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    }
}

std::string CToolBar::GetButtonTip(int index) const
{
    const UINT id = GetItemID(index);
    char text[512] = {};
    if (id == ID_SEPARATOR || LoadStringA(AfxGetResourceHandle(), id, text, sizeof text) <= 0)
        return std::string();
    const char* tip = std::strchr(text, '\n');
    return tip ? std::string(tip + 1) : std::string();
}

void CToolBar::RelayToTip(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!(m_dwStyle & CBRS_TOOLTIPS) || !m_hWnd)
        return;
    if (!m_tip) {
        m_tip = CreateBarTip(m_hWnd);
        if (!m_tip)
            return;
    }
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (message == WM_MOUSEMOVE) {
        // The tip's one tool is the button under the pointer: a new button
        // starts the tip's delay anew with its own text.
        const int button = HitTest(point);
        if (button != m_tipButton) {
            TOOLINFOA tool{};
            tool.cbSize = sizeof tool;
            tool.hwnd = m_hWnd;
            tool.uId = 1;
            ::SendMessageA(m_tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
            m_tipButton = button;
            std::string text = GetButtonTip(button);
            if (!text.empty()) {
                GetItemRect(button, &tool.rect);
                tool.lpszText = text.data();
                ::SendMessageA(m_tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
            }
        }
        if (!m_tracking) {
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
            m_tracking = TrackMouseEvent(&track) != FALSE;
        }
    } else if (message == WM_MOUSELEAVE) {
        m_tracking = false;
        m_tipButton = -1;
    }
    POINT at = point;
    ::ClientToScreen(m_hWnd, &at);
    MSG relayed{m_hWnd, message, wParam, lParam, DWORD(GetMessageTime()), at};
    ::SendMessageA(m_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_MOUSELEAVE)
        RelayToTip(message, wParam, lParam);
    if (message == WM_DESTROY && m_tip) {
        ::DestroyWindow(m_tip);
        m_tip = nullptr;
        m_tipButton = -1;
    }
    // The common toolbar's questions about its buttons, so that whoever
    // holds only the window (the screen's position report) can ask them.
    if (message == TB_BUTTONCOUNT)
        return LRESULT(GetCount());
    if (message == TB_GETITEMRECT) {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect || int(wParam) < 0 || int(wParam) >= GetCount())
            return FALSE;
        GetItemRect(int(wParam), rect);
        return TRUE;
    }
    if (message == TB_GETBUTTON) {
        auto* button = reinterpret_cast<TBBUTTON*>(lParam);
        if (!button || int(wParam) < 0 || int(wParam) >= GetCount())
            return FALSE;
        *button = TBBUTTON{};
        const UINT id = m_buttons[size_t(wParam)];
        button->idCommand = int(id);
        button->fsStyle = BYTE(id == ID_SEPARATOR ? TBSTYLE_SEP : TBSTYLE_BUTTON);
        button->fsState = BYTE((IsButtonEnabled(int(wParam)) ? TBSTATE_ENABLED : 0) |
                               (IsButtonChecked(int(wParam)) ? TBSTATE_CHECKED : 0));
        return TRUE;
    }
    if (message == WM_LBUTTONDOWN) {
        m_pressed = HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // A greyed button cannot be pressed.
        if (m_pressed >= 0 && !IsButtonEnabled(m_pressed))
            m_pressed = -1;
        if (m_pressed >= 0) {
            ::SetCapture(m_hWnd);
            Invalidate();
        }
        return 0;
    }
    if (message == WM_LBUTTONUP) {
        const int pressed = m_pressed;
        m_pressed = -1;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        if (pressed >= 0) {
            Invalidate();
            if (HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) == pressed) {
                if (HWND owner = ::GetParent(m_hWnd))
                    ::PostMessageW(owner, WM_COMMAND, MAKEWPARAM(WORD(m_buttons[size_t(pressed)]), 0), 0);
            }
        }
        return 0;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}

// ---- CDialogBar --------------------------------------------------------

namespace {

// The template's controls notify the dialog inside the bar; the bar hears
// their commands and scrolls, as it would if it were the dialog itself.
INT_PTR CALLBACK DialogBarControlsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The bar comes with WM_INITDIALOG. A bar takes no focus when it is
    // made: the window it sits in keeps the keys.
    if (message == WM_INITDIALOG) {
        ::SetWindowLongPtrA(dialog, GWLP_USERDATA, static_cast<LONG_PTR>(lParam));
        return FALSE;
    }
    switch (message) {
    case WM_COMMAND:
        // Clicked buttons only; the dialog's own IDOK and IDCANCEL (Enter
        // and Escape in a box) and the boxes' notices stay here.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL || HIWORD(wParam) != BN_CLICKED)
            return TRUE;
        [[fallthrough]];
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (HWND bar = reinterpret_cast<HWND>(::GetWindowLongPtrA(dialog, GWLP_USERDATA)))
            ::SendMessageA(bar, message, wParam, lParam);
        return TRUE;
    default:
        return FALSE;
    }
}

// A bar's controls are part of the bar: a template written as a dialog of
// its own (caption, frame, no child style) becomes a child of the bar with
// no frame, so that it lies inside its window and goes with it.
void KeepInsideBar(HWND dialog, HWND bar)
{
    const LONG_PTR style = ::GetWindowLongPtrA(dialog, GWL_STYLE);
    if (style & WS_CHILD)
        return;
    constexpr LONG_PTR kOwnWindowStyles = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME;
    ::SetWindowLongPtrA(dialog, GWL_STYLE, (style & ~kOwnWindowStyles) | WS_CHILD);
    ::SetWindowLongPtrA(dialog, GWL_EXSTYLE,
                        ::GetWindowLongPtrA(dialog, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_DLGMODALFRAME));
    ::SetParent(dialog, bar);
}

}  // namespace

BOOL CDialogBar::Create(CWnd* parent, UINT templateId, DWORD style, UINT id)
{
    if (!CreateBar(parent, style, id))
        return FALSE;
    m_thickness = kDialogBarHeight;
    // Without its template (none of that id) the bar keeps the standard
    // height and holds no controls.
    if (templateId != 0) {
        m_dialog = CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(templateId), m_hWnd,
                                      &DialogBarControlsProc, reinterpret_cast<LPARAM>(m_hWnd));
        if (m_dialog) {
            KeepInsideBar(m_dialog, m_hWnd);
            RECT r{};
            ::GetWindowRect(m_dialog, &r);
            // A bar along a side is as wide as its template, one along the
            // top or bottom as tall.
            const bool side = (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) != 0;
            m_thickness = side ? int(r.right - r.left) : std::max<int>(kDialogBarHeight, int(r.bottom - r.top));
            if (!::GetWindow(m_dialog, GW_CHILD)) {
                // A template without controls only gives the bar its size:
                // what the bar makes itself is not covered.
                ::DestroyWindow(m_dialog);
                m_dialog = nullptr;
            } else {
                ::SetWindowPos(m_dialog, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                ::ShowWindow(m_dialog, SW_SHOW);
            }
        }
    }
    return TRUE;
}

int CDialogBar::CalcThickness() const
{
    return m_thickness;
}

std::string CDialogBar::GetControlTip(HWND control) const
{
    char text[512] = {};
    const int id = control ? ::GetDlgCtrlID(control) : 0;
    if (id <= 0 || LoadStringA(AfxGetResourceHandle(), UINT(id), text, sizeof text) <= 0)
        return std::string();
    const char* tip = std::strchr(text, '\n');
    return tip ? std::string(tip + 1) : std::string();
}

BOOL CDialogBar::PreTranslateMessage(MSG* msg)
{
    if (msg && ((msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST) || msg->message == WM_MOUSELEAVE))
        RelayToTip(*msg);
    return CControlBar::PreTranslateMessage(msg);
}

void CDialogBar::RelayToTip(const MSG& msg)
{
    if (!(m_dwStyle & CBRS_TOOLTIPS) || !m_dialog || !::IsWindow(m_dialog) || !::IsChild(m_dialog, msg.hwnd))
        return;
    if (!m_tip) {
        m_tip = CreateBarTip(m_hWnd);
        if (!m_tip)
            return;
        // One tool for each control that has a tip: the control itself.
        for (HWND control = ::GetWindow(m_dialog, GW_CHILD); control; control = ::GetWindow(control, GW_HWNDNEXT)) {
            std::string text = GetControlTip(control);
            if (text.empty())
                continue;
            TOOLINFOA tool{};
            tool.cbSize = sizeof tool;
            tool.uFlags = TTF_IDISHWND;
            tool.hwnd = m_dialog;
            tool.uId = reinterpret_cast<UINT_PTR>(control);
            tool.lpszText = text.data();
            ::SendMessageA(m_tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
    // Leaving the control for a place outside the bar ends its tip too.
    if (msg.message == WM_MOUSEMOVE && msg.hwnd != m_tracked) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, msg.hwnd, 0};
        m_tracked = TrackMouseEvent(&track) ? msg.hwnd : nullptr;
    } else if (msg.message == WM_MOUSELEAVE && msg.hwnd == m_tracked) {
        m_tracked = nullptr;
    }
    ::SendMessageA(m_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

LRESULT CDialogBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY && m_tip) {
        ::DestroyWindow(m_tip);
        m_tip = nullptr;
        m_tracked = nullptr;
    }
    // The controls' dialog fills the bar, so that a control stretched to
    // the bar's end is seen whole.
    if (message == WM_SIZE && m_dialog && ::IsWindow(m_dialog))
        ::MoveWindow(m_dialog, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    return CControlBar::WindowProc(message, wParam, lParam);
}

// ---- CSpinButtonCtrl ---------------------------------------------------

BOOL CSpinButtonCtrl::SubclassDlgItem(UINT id, HWND dialog)
{
    HWND item = ::GetDlgItem(dialog, int(id));
    return item && !m_hWnd && Attach(item);
}

void CSpinButtonCtrl::SetRange32(int lower, int upper)
{
    ::SendMessageA(m_hWnd, UDM_SETRANGE32, WPARAM(lower), LPARAM(upper));
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper)
{
    ::SendMessageA(m_hWnd, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
}

int CSpinButtonCtrl::SetPos32(int position)
{
    return int(::SendMessageA(m_hWnd, UDM_SETPOS32, 0, LPARAM(position)));
}

int CSpinButtonCtrl::GetPos32()
{
    return int(::SendMessageA(m_hWnd, UDM_GETPOS32, 0, 0));
}

// ---- CProgressCtrl -----------------------------------------------------
// The control is the system's progress bar class; this wrapper only sends it
// messages.

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (m_hWnd)
        return FALSE;
    HWND window = CreateWindowExA(0, PROGRESS_CLASSA, "", style, int(rect.left), int(rect.top),
                                  int(rect.right - rect.left), int(rect.bottom - rect.top),
                                  parent ? parent->GetSafeHwnd() : nullptr,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), AfxGetInstanceHandle(), nullptr);
    if (!window)
        return FALSE;
    if (!Attach(window)) {
        ::DestroyWindow(window);
        return FALSE;
    }
    return TRUE;
}

void CProgressCtrl::SetRange32(int lower, int upper)
{
    SendMessage(PBM_SETRANGE32, WPARAM(lower), LPARAM(upper));
}

void CProgressCtrl::GetRange(int& lower, int& upper)
{
    int range[2] = {0, 0};
    SendMessage(PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(range));
    lower = range[0];
    upper = range[1];
}

int CProgressCtrl::SetPos(int position)
{
    return int(SendMessage(PBM_SETPOS, WPARAM(position)));
}

int CProgressCtrl::GetPos()
{
    return int(SendMessage(PBM_GETPOS));
}

int CProgressCtrl::SetStep(int step)
{
    return int(SendMessage(PBM_SETSTEP, WPARAM(step)));
}

int CProgressCtrl::StepIt()
{
    return int(SendMessage(PBM_STEPIT));
}
