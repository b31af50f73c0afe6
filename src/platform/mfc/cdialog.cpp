// CDialog: a dialog template run modally or modeless, its messages routed
// to virtual functions.
#include "mfc/afxwin.h"

#include <vector>

namespace {

// The messages DialogProc is handing to dialogs on this thread, innermost
// last: DefWindowProc marks the dialog's call as left to the dialog manager.
struct PendingCall {
    const CDialog* dialog;
    bool defaultReached;
};
thread_local std::vector<PendingCall> t_calls;

}  // namespace

CDialog::CDialog(UINT templateId, CWnd* parent) : m_pParentWnd(parent), m_templateId(templateId) {}

CDialog::~CDialog() = default;

namespace {

// One filter per thread while any modal loop of a CDialog runs there.
thread_local HHOOK t_filter = nullptr;
thread_local int t_modalDepth = 0;

LRESULT CALLBACK PreTranslateFilter(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == MSGF_DIALOGBOX && CWnd::WalkPreTranslateTree(nullptr, reinterpret_cast<MSG*>(lParam)))
        return TRUE;
    return ::CallNextHookEx(t_filter, code, wParam, lParam);
}

}  // namespace

INT_PTR CDialog::DoModal()
{
    if (m_hWnd)
        return -1;
    HWND owner = GetSafeOwner(m_pParentWnd);
    HINSTANCE instance = m_templateInstance ? m_templateInstance : AfxGetResourceHandle();
    m_runningModal = true;
    // The modal loop offers each message to the objects of its windows first.
    if (t_modalDepth++ == 0)
        t_filter = ::SetWindowsHookExA(WH_MSGFILTER, PreTranslateFilter, nullptr, 0);
    const INT_PTR result = ::DialogBoxParamW(instance, MAKEINTRESOURCEW(m_templateId), owner,
                                             DialogProc, reinterpret_cast<LPARAM>(this));
    if (--t_modalDepth == 0 && t_filter) {
        ::UnhookWindowsHookEx(t_filter);
        t_filter = nullptr;
    }
    m_runningModal = false;
    // The window is gone; the handle map has let go of it already.
    m_hWnd = nullptr;
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    if (m_hWnd)
        return FALSE;
    m_templateId = templateId;
    m_pParentWnd = parent;
    // A page or bar inside its parent keeps that parent; a dialog of its
    // own is owned as a modal one would be.
    HWND owner = parent ? parent->GetSafeHwnd() : GetSafeOwner(nullptr);
    HWND window = ::CreateDialogParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(templateId), owner, DialogProc,
                                       reinterpret_cast<LPARAM>(this));
    return window ? TRUE : FALSE;
}

// What a person opens is shown over the window it belongs to: a modal
// dialog that placed and showed itself nowhere is centred there.
void CDialog::CentreUnlessPlaced(const RECT& before)
{
    // A template that places the dialog itself (centred or at its own
    // corner) keeps that place.
    const DWORD style = GetStyle();
    if (style & (WS_CHILD | WS_VISIBLE | DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN))
        return;
    if (!m_runningModal)
        return;
    RECT now{};
    ::GetWindowRect(m_hWnd, &now);
    if (now.left != before.left || now.top != before.top)
        return;
    CenterWindow();
}

void CDialog::EndDialog(int result)
{
    ::EndDialog(m_hWnd, result);
}

BOOL CDialog::OnInitDialog()
{
    return TRUE;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return OnInitDialog();
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDOK) {
            OnOK();
            return 0;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
            return 0;
        }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// What a dialog leaves undone is done by the dialog manager.
LRESULT CDialog::DefWindowProc(UINT, WPARAM, LPARAM)
{
    for (auto it = t_calls.rbegin(); it != t_calls.rend(); ++it)
        if (it->dialog == this) {
            it->defaultReached = true;
            break;
        }
    return 0;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDialog* dialog = nullptr;
    if (message == WM_INITDIALOG) {
        dialog = reinterpret_cast<CDialog*>(lParam);
        if (!dialog || !dialog->Attach(window))
            return FALSE;
    } else {
        dialog = dynamic_cast<CDialog*>(FromHandlePermanent(window));
        if (!dialog)
            return FALSE;
    }
    RECT before{};
    if (message == WM_INITDIALOG)
        ::GetWindowRect(window, &before);
    const size_t call = t_calls.size();
    t_calls.push_back(PendingCall{dialog, false});
    const LRESULT result = dialog->WindowProc(message, wParam, lParam);
    const bool defaultReached = t_calls[call].defaultReached;
    t_calls.resize(call);
    if (message == WM_INITDIALOG) {
        if (::IsWindow(window))
            dialog->CentreUnlessPlaced(before);
        return result;
    }
    if (defaultReached)
        return FALSE;
    ::SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
    return TRUE;
}
