#include "stv/ui/sc_win_dialog.h"

#include "win32/winuser.h"

SCWinDialog::SCWinDialog(UINT templateId, CWnd* parent, bool notifyParent)
    : CDialog(templateId, parent), m_templateId(int32_t(templateId)), m_notifyParent(notifyParent ? 1 : 0)
{
}

SCWinDialog::~SCWinDialog() = default;

BOOL SCWinDialog::OnInitDialog()
{
    return CDialog::OnInitDialog();
}

void SCWinDialog::OnOK()
{
    CDialog::OnOK();
}

void SCWinDialog::OnCancel()
{
    CDialog::OnCancel();
}

bool SCWinDialog::IsItemChecked(int item)
{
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
    ::EnableWindow(::GetDlgItem(GetSafeHwnd(), item), enable ? TRUE : FALSE);
}
