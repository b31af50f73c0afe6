#include "stv/parts/staff_list_setup_dialog.h"

#include <cstring>

#include "stv/ui/dialog_items.h"
#include "win32/winuser.h"

StaffListSetupDlg::StaffListSetupDlg()
    : SCStavioDialog(kStaffListSetupTemplate, nullptr), staffList(SL_TYPE_CATEGORY)
{
}

BOOL StaffListSetupDlg::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    HWND dialog = GetSafeHwnd();
    HWND combo = ::GetDlgItem(dialog, kStaffListSetupListCombo);
    for (int16_t number = 1; number <= kDefaultStaffListCount; ++number)
        ::SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(ShowStaffList::CollectAll(number).GetText()));
    if (initialList < 1 || initialList > kDefaultStaffListCount)
        initialList = 1;
    chosenList = initialList;
    SetComboSel(dialog, kStaffListSetupListCombo, int(initialList));
    ShowList(int16_t(initialList));
    return TRUE;
}

void StaffListSetupDlg::ShowList(int16_t number)
{
    staffList.Clear();
    staffList.Load(number, true);
    ::SetDlgItemTextA(GetSafeHwnd(), kStaffListSetupNameField, staffList.GetName());
}

// A changed name is kept with the list.
void StaffListSetupDlg::StoreName()
{
    char text[kStaffListNameSize] = "";
    ::GetDlgItemTextA(GetSafeHwnd(), kStaffListSetupNameField, text, int(sizeof text));
    if (std::strcmp(text, staffList.GetName()) == 0 || staffList.GetNumber() < 1)
        return;
    staffList.SetName(text);
    staffList.Save(staffList.GetNumber());
}

BOOL StaffListSetupDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kStaffListSetupListCombo && HIWORD(wParam) == CBN_SELCHANGE) {
        StoreName();
        const int position = GetComboSel(GetSafeHwnd(), kStaffListSetupListCombo);
        if (position >= 1)
            ShowList(int16_t(position));
        return TRUE;
    }
    return SCStavioDialog::OnCommand(wParam, lParam);
}

void StaffListSetupDlg::OnOK()
{
    StoreName();
    const int position = GetComboSel(GetSafeHwnd(), kStaffListSetupListCombo);
    if (position >= 1)
        chosenList = position;
    SCStavioDialog::OnOK();
}
