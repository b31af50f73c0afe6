/*
 * Gives dialogs a common placement, a Help button and a chained close. OnInitDialog positions the
 * window; afterwards WindowProc picks out Help clicks and the two chain messages and leaves the
 * rest to CDialog. A chain message runs the receiver's own OnOK or OnCancel, so with Control still
 * held it can travel on through each parent that was asked to be notified.
 */
#include "stv/ui/sc_win_dialog.h"

#include "velmar/services/dialog_host_services.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/main_window.h"
#include "velmar/util/tool_key_messages.h"
#include "win32/winuser.h"

namespace {

// The Control key of GetModifierKeyState.
constexpr int32_t kModifierControl = 2;

}  // namespace

POINT DialogPlacementOver(const RECT& main, int width, int height)
{
    // Adding 4 before the low three bits are cleared rounds to the nearest multiple of 8 instead
    // of down. A 300 by 200 dialog over a main window spanning 0 to 1024 and 0 to 768 gets x = 362
    // + 4 = 366, then 360, and y = 284.
    int x = (main.left + main.right - width) / 2 + 4;
    if (x < 0)
        x = 0;
    x &= ~7;
    int y = (main.top + main.bottom - height) / 2;
    if (y < 0)
        y = 0;
    return POINT{x, y};
}

SCWinDialog::SCWinDialog(UINT templateId, CWnd* parent, bool notifyParent)
    : CDialog(templateId, parent), m_templateId(int32_t(templateId)), m_notifyParent(notifyParent ? 1 : 0)
{
}

SCWinDialog::~SCWinDialog() = default;

BOOL SCWinDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND dialog = GetSafeHwnd();
    // Stays all zero without a main window; both centred coordinates then clamp to 0 for a dialog
    // of ordinary size.
    RECT main{};
    if (CWnd* window = GetMainWindow())
        ::GetWindowRect(window->GetSafeHwnd(), &main);
    RECT own{};
    ::GetWindowRect(dialog, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    const POINT at = DialogPlacementOver(main, width, height);
    ::SetWindowLongPtrA(dialog, DWLP_USER, m_templateId);
    ::MoveWindow(dialog, at.x, at.y, width, height, FALSE);
    return TRUE;
}

void SCWinDialog::OnOK()
{
    // The message is sent, not posted, so the parent has handled it before this dialog runs its
    // own CDialog::OnOK.
    if (GetModifierKeyState(kModifierControl) && m_notifyParent)
        ::SendMessageA(::GetParent(GetSafeHwnd()), kDialogChainOK, 0, 0);
    CDialog::OnOK();
}

void SCWinDialog::OnCancel()
{
    if (GetModifierKeyState(kModifierControl) && m_notifyParent)
        ::SendMessageA(::GetParent(GetSafeHwnd()), kDialogChainCancel, 0, 0);
    CDialog::OnCancel();
}

LRESULT SCWinDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == kDialogHelpButton && HIWORD(wParam) == BN_CLICKED) {
        if (auto show = GetDialogHostServices().showHelpTopic)
            show(1, m_templateId);
        return 0;
    }
    if (message == kDialogChainOK) {
        OnOK();
        return 0;
    }
    if (message == kDialogChainCancel) {
        OnCancel();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

bool SCWinDialog::IsItemChecked(int item)
{
    // Any nonzero state counts, so an indeterminate box reads as checked here; GetItemCheckState
    // tells the two apart.
    return ::IsDlgButtonChecked(GetSafeHwnd(), item) != 0;
}

bool SCWinDialog::IsButtonChecked(int item)
{
    return ::IsDlgButtonChecked(GetSafeHwnd(), item) != 0;
}

int SCWinDialog::GetItemCheckState(int item)
{
    const UINT state = ::IsDlgButtonChecked(GetSafeHwnd(), item);
    return state == BST_CHECKED ? 1 : state == BST_INDETERMINATE ? 2 : 0;
}

void SCWinDialog::EnableItem(int item, bool enable)
{
    EnableDlgItemIf(GetSafeHwnd(), item, enable);
}
