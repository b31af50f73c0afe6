// CWnd: a C++ object bound to a window handle, and the map from handles to
// the objects bound to them.
#include "mfc/afxwin.h"

#include <mutex>
#include <unordered_map>
#include <vector>

// Lets the handle map reach CWnd's protected members.
struct CWndMapAccess {
    static void WindowDestroyed(HWND window);
    static void LetGo(CWnd* wnd) { wnd->m_hWnd = nullptr; }
    // An override of PostNcDestroy may delete the object, so nothing may touch it after this call.
    static void Gone(CWnd* wnd) { wnd->PostNcDestroy(); }
};

namespace {

// A temporary object belongs to the map, which deletes it; a permanent one belongs to the code
// that attached it.
struct Entry {
    CWnd* wnd;
    bool temporary;
};

// Holds at most one object for each handle. The mutex guards the entries, not the objects they
// point to, and it is not recursive, so no code may call back into the map while holding it.
struct HandleMap {
    std::mutex mutex;
    std::unordered_map<HWND, Entry> entries;
};

HandleMap& Map()
{
    static HandleMap* map = new HandleMap;  // windows may go during static destruction
    static std::once_flag hooked;
    // The hook is set on the first use of the map, so it is in place before any object is entered.
    std::call_once(hooked, [] { StvSetWindowDestroyedHook(CWndMapAccess::WindowDestroyed); });
    return *map;
}

}  // namespace

// Ends the binding of a window that is gone. The entry is removed under the lock, but the object
// is handled after it, because a destructor or PostNcDestroy may use the map again.
void CWndMapAccess::WindowDestroyed(HWND window)
{
    Entry entry{};
    {
        HandleMap& map = Map();
        std::lock_guard<std::mutex> lock(map.mutex);
        auto found = map.entries.find(window);
        if (found == map.entries.end())
            return;
        entry = found->second;
        map.entries.erase(found);
    }
    // With the handle cleared, the destructor of a temporary object returns at once and does not
    // try to destroy the window.
    LetGo(entry.wnd);
    if (entry.temporary)
        delete entry.wnd;
    else
        Gone(entry.wnd);
}

CWnd::CWnd() : m_hWnd(nullptr) {}

// An object destroyed while still bound takes its window with it. Code that wants the window to
// live must call Detach first.
CWnd::~CWnd()
{
    if (!m_hWnd)
        return;
    // Unbinding comes first, so the messages of the destruction and the destroyed hook no longer
    // find this half-destroyed object.
    HWND window = Detach();
    if (::IsWindow(window))
        ::DestroyWindow(window);
}

// Enters this object as the window's permanent one. It fails, changing nothing, when this object
// already has a window, the window does not exist, or another permanent object holds it. A
// temporary wrapper gives way and is deleted, so earlier pointers to it become invalid.
BOOL CWnd::Attach(HWND window)
{
    if (m_hWnd || !::IsWindow(window))
        return FALSE;
    CWnd* replaced = nullptr;
    {
        HandleMap& map = Map();
        std::lock_guard<std::mutex> lock(map.mutex);
        auto found = map.entries.find(window);
        if (found != map.entries.end()) {
            if (!found->second.temporary)
                return FALSE;
            replaced = found->second.wnd;
        }
        map.entries[window] = Entry{this, false};
        m_hWnd = window;
    }
    if (replaced) {
        // Without this the wrapper's destructor would destroy the window that was just attached.
        replaced->m_hWnd = nullptr;
        delete replaced;
    }
    return TRUE;
}

// Gives up the window without destroying it and returns its handle, null if there was none. The
// window procedure stays as it is; UnsubclassWindow is the call that also puts the old one back.
HWND CWnd::Detach()
{
    HWND window = m_hWnd;
    if (!window)
        return nullptr;
    {
        HandleMap& map = Map();
        std::lock_guard<std::mutex> lock(map.mutex);
        auto found = map.entries.find(window);
        // Another object's entry for the same handle is left alone.
        if (found != map.entries.end() && found->second.wnd == this)
            map.entries.erase(found);
    }
    m_hWnd = nullptr;
    return window;
}

// Returns the bound object, or makes a temporary wrapper that lasts until DeleteTempMap, until the
// window goes, or until a real object attaches. Use the result at once and do not store it. Null
// or a dead handle gives null.
CWnd* CWnd::FromHandle(HWND window)
{
    if (!window || !::IsWindow(window))
        return nullptr;
    HandleMap& map = Map();
    std::lock_guard<std::mutex> lock(map.mutex);
    auto found = map.entries.find(window);
    if (found != map.entries.end())
        return found->second.wnd;
    CWnd* temporary = new CWnd;
    // Set directly, since Attach would take the mutex already held here and would make the entry
    // permanent.
    temporary->m_hWnd = window;
    map.entries[window] = Entry{temporary, true};
    return temporary;
}

// Gives null for a window that has only a temporary wrapper, so message routing reaches only
// objects that were really attached.
CWnd* CWnd::FromHandlePermanent(HWND window)
{
    if (!window)
        return nullptr;
    HandleMap& map = Map();
    std::lock_guard<std::mutex> lock(map.mutex);
    auto found = map.entries.find(window);
    return found != map.entries.end() && !found->second.temporary ? found->second.wnd : nullptr;
}

void CWnd::DeleteTempMap()
{
    // The wrappers are gathered under the lock and deleted after it, so no destructor runs while
    // the map is held.
    std::vector<CWnd*> temporaries;
    {
        HandleMap& map = Map();
        std::lock_guard<std::mutex> lock(map.mutex);
        for (auto it = map.entries.begin(); it != map.entries.end();) {
            if (it->second.temporary) {
                temporaries.push_back(it->second.wnd);
                it = map.entries.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (CWnd* wnd : temporaries) {
        // The window outlives its wrapper: a handle left here would make the destructor destroy
        // it.
        wnd->m_hWnd = nullptr;
        delete wnd;
    }
}

// Chooses the owner of a new top-level window: the given parent, else the main window, raised to
// its top-level ancestor. Null when neither has a live window.
HWND CWnd::GetSafeOwner(CWnd* parent)
{
    HWND owner = parent ? parent->GetSafeHwnd() : nullptr;
    if (!owner)
        if (CWnd* main = AfxGetMainWnd())
            owner = main->GetSafeHwnd();
    if (!owner || !::IsWindow(owner))
        return nullptr;
    // A window of its own is never owned by a child window.
    owner = ::GetAncestor(owner, GA_ROOT);
    if (!parent) {
        // Over the main window the person may be in one of its dialogs: a
        // new one comes over that.
        HWND active = ::GetActiveWindow();
        // The active window replaces the main one only if its chain of owners leads there and it
        // is visible and enabled, as a disabled owner would be one already blocked by a dialog of
        // its own.
        if (active && active != owner && ::GetAncestor(active, GA_ROOTOWNER) == owner && ::IsWindowVisible(active) &&
            ::IsWindowEnabled(active))
            owner = active;
    }
    return owner;
}

void CWnd::CenterWindow(CWnd* over)
{
    if (!m_hWnd)
        return;
    // The window to centre on is the one given, else the owner, else the main window.
    HWND centre = over ? over->GetSafeHwnd() : ::GetWindow(m_hWnd, GW_OWNER);
    if (!centre)
        if (CWnd* main = AfxGetMainWnd())
            centre = main->GetSafeHwnd();
    RECT own{};
    ::GetWindowRect(m_hWnd, &own);
    // The main window may come out as its own centre, and null is passed then. Only the size of
    // its own rectangle counts: left 100 and right 400 give a width of 300.
    const POINT at = StvPlaceOwnedWindow(centre != m_hWnd ? centre : nullptr,
                                         SIZE{own.right - own.left, own.bottom - own.top});
    ::SetWindowPos(m_hWnd, nullptr, int(at.x), int(at.y), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    return ::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::ShowWindow(int command)
{
    return ::ShowWindow(m_hWnd, command);
}

BOOL CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}

DWORD CWnd::GetStyle() const
{
    return m_hWnd ? DWORD(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)) : 0;
}

// For a popup the system call gives the owner. The result may be a temporary wrapper, as with the
// other methods here that return FromHandle.
CWnd* CWnd::GetParent() const
{
    return FromHandle(::GetParent(m_hWnd));
}

// Returns the window that had the focus before, or null if there was none.
CWnd* CWnd::SetFocus()
{
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}

int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::GetWindowRect(LPRECT rect) const
{
    ::GetWindowRect(m_hWnd, rect);
}

void CWnd::GetClientRect(LPRECT rect) const
{
    ::GetClientRect(m_hWnd, rect);
}

void CWnd::Invalidate(BOOL erase)
{
    ::InvalidateRect(m_hWnd, nullptr, erase);
}

void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}

// The destroyed hook unbinds this object and calls PostNcDestroy. If an override deletes the
// object there, it must not be used after this call.
BOOL CWnd::DestroyWindow()
{
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

void CWnd::SetWindowText(LPCWSTR text)
{
    ::SetWindowTextW(m_hWnd, text);
}

void CWnd::SetWindowText(const char* text)
{
    ::SetWindowTextA(m_hWnd, text);
}

int CWnd::GetWindowText(LPWSTR buffer, int size) const
{
    return ::GetWindowTextW(m_hWnd, buffer, size);
}

int CWnd::GetWindowText(char* buffer, int size) const
{
    return ::GetWindowTextA(m_hWnd, buffer, size);
}

// The terminator is not counted, so a buffer for GetWindowText needs one more character.
int CWnd::GetWindowTextLength() const
{
    return ::GetWindowTextLengthW(m_hWnd);
}

CWnd* CWnd::GetDlgItem(int id) const
{
    return FromHandle(::GetDlgItem(m_hWnd, id));
}

void CWnd::SetDlgItemText(int id, LPCWSTR text)
{
    ::SetDlgItemTextW(m_hWnd, id, text);
}

void CWnd::SetDlgItemText(int id, const char* text)
{
    ::SetDlgItemTextA(m_hWnd, id, text);
}

int CWnd::GetDlgItemText(int id, LPWSTR buffer, int size) const
{
    return static_cast<int>(::GetDlgItemTextW(m_hWnd, id, buffer, size));
}

int CWnd::GetDlgItemText(int id, char* buffer, int size) const
{
    return static_cast<int>(::GetDlgItemTextA(m_hWnd, id, buffer, size));
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned)
{
    ::SetDlgItemInt(m_hWnd, id, value, isSigned);
}

// Zero is also the result for text that is no number; pass translated to tell the two apart.
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const
{
    return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}

void CWnd::CheckDlgButton(int id, UINT check)
{
    ::CheckDlgButton(m_hWnd, id, check);
}

UINT CWnd::IsDlgButtonChecked(int id) const
{
    return ::IsDlgButtonChecked(m_hWnd, id);
}

// A command that OnCommand takes ends here with 0; everything else goes on to the virtual
// DefWindowProc.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && OnCommand(wParam, lParam))
        return 0;
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message comes in the text form of the window's procedure.
    if (!m_hWnd)
        return 0;
    // A subclassed control gets its own behaviour, such as an edit box's typing and drawing, from
    // the procedure it had before.
    if (m_pfnSuper)
        return ::IsWindowUnicode(m_hWnd) ? ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam)
                                         : ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::IsWindowUnicode(m_hWnd) ? ::DefWindowProcW(m_hWnd, message, wParam, lParam)
                                     : ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A non-zero lParam is the handle of a control sending a notification. Only menu and
    // accelerator commands go on to OnCmdMsg, with the id from the low word.
    if (lParam != 0)
        return FALSE;
    return OnCmdMsg(LOWORD(wParam), CN_COMMAND, nullptr, nullptr);
}

BOOL CWnd::OnCmdMsg(UINT, int, void*, void*)
{
    return FALSE;
}

// Called for permanent objects once the handle is cleared; an override may delete the object.
void CWnd::PostNcDestroy() {}

// The procedure shared by the bound windows: each message looks up its object by handle. After
// Detach the window still runs through here and gets the default handling.
LRESULT CALLBACK AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CWnd* wnd = CWnd::FromHandlePermanent(window))
        return wnd->WindowProc(message, wParam, lParam);
    return ::DefWindowProcA(window, message, wParam, lParam);
}

namespace {

// Binds the object waiting for its window to the window just made, before
// the window hears anything.
void BindCreatedWindow(HWND window, void* user)
{
    static_cast<CWnd*>(user)->SubclassWindow(window);
}

}  // namespace

// The hook binds this object during the creation, so its WindowProc already sees the window's
// first messages. Clearing the hook afterwards keeps a failed creation from binding this object to
// some later window.
BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                    CWnd* parentWnd, UINT id)
{
    if (m_hWnd)
        return FALSE;
    ::StvHookNextWindowCreation(BindCreatedWindow, this);
    // The rectangle holds edges, not a size: left 10 and right 110 make a width of 100. For a
    // child window the menu argument carries the control id.
    HWND window = ::CreateWindowExA(exStyle, className, windowName ? windowName : "", style, rect.left, rect.top,
                                    rect.right - rect.left, rect.bottom - rect.top,
                                    parentWnd ? parentWnd->GetSafeHwnd() : nullptr,
                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    ::StvHookNextWindowCreation(nullptr, nullptr);
    if (!window) {
        // A creation can fail after the hook has bound the object; undoing that lets CreateEx be
        // called again.
        if (m_hWnd)
            Detach();
        m_pfnSuper = nullptr;
        return FALSE;
    }
    return TRUE;
}

// The object is attached before the procedure is swapped, so AfxWndProc finds it from the first
// message on.
BOOL CWnd::SubclassWindow(HWND window)
{
    if (!Attach(window))
        return FALSE;
    m_pfnSuper = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(window, GWLP_WNDPROC));
    // Calling AfxWndProc as the earlier procedure would lead back to this object without end; null
    // selects the system default instead.
    if (m_pfnSuper == AfxWndProc)
        m_pfnSuper = nullptr;
    ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc));
    return TRUE;
}

HWND CWnd::UnsubclassWindow()
{
    // The old procedure must go back first, since Detach clears the handle needed for it.
    if (m_hWnd && m_pfnSuper)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

// Offers the message to the permanent objects from its window upward, leaving out stop itself.
// Unlike CWinApp's walk it does not end at the first window that is no child, so stop sets the
// limit.
BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg)
{
    if (!msg)
        return FALSE;
    for (HWND window = msg->hwnd; window && window != stop; window = ::GetParent(window)) {
        CWnd* wnd = FromHandlePermanent(window);
        // Dialogs, pages and sheets route their own keys (a sheet through
        // its own filter): the walk ends below them.
        if (dynamic_cast<CDialog*>(wnd))
            return FALSE;
        if (wnd && wnd->PreTranslateMessage(msg))
            return TRUE;
    }
    return FALSE;
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parentWnd, UINT id)
{
    return CreateEx(0, "EDIT", "", style, rect, parentWnd, id);
}

// A start of 0 and an end of -1 select all the text; a start of -1 removes the selection.
void CEdit::SetSel(int start, int end, BOOL noScroll)
{
    ::SendMessageA(m_hWnd, EM_SETSEL, WPARAM(start), LPARAM(end));
    if (!noScroll)
        ::SendMessageA(m_hWnd, EM_SCROLLCARET, 0, 0);
}

void CEdit::GetSel(int& start, int& end) const
{
    // The positions come back through the pointers because the message's own result packs them
    // into 16 bits each.
    DWORD from = 0, to = 0;
    ::SendMessageA(m_hWnd, EM_GETSEL, WPARAM(&from), LPARAM(&to));
    start = int(from);
    end = int(to);
}
