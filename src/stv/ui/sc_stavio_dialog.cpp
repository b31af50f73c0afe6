#include "stv/ui/sc_stavio_dialog.h"

#include "velmar/util/resource_text.h"
#include "win32/winuser.h"

SCStavioDialog::SCStavioDialog(UINT templateId, CWnd* parent) : SCWinDialog(templateId, parent, true) {}

SCStavioDialog::~SCStavioDialog() = default;

void SCStavioDialog::OnOK()
{
    SCWinDialog::OnOK();
}

void SCStavioDialog::OnCancel()
{
    SCWinDialog::OnCancel();
}

HWND SCStavioDialog::GetItem(int item)
{
    return ::GetDlgItem(GetSafeHwnd(), item);
}

void SCStavioDialog::SetItemStringID(int item, int stringId)
{
    SetDlgItemStringID(GetSafeHwnd(), item, stringId);
}

void SCStavioDialog::SetItemText(int item, const char* text)
{
    SetDlgItemTextA(GetSafeHwnd(), item, text);
}

int SCStavioDialog::GetItemText(int item, char* buffer, int16_t size)
{
    return int(GetDlgItemTextA(GetSafeHwnd(), item, buffer, size));
}
