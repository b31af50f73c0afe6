// The set-up of the marking categories' staff lists: the list to work on is
// chosen from lists 1 to 8 and may be renamed; OK answers the chosen list.
// UI thread only.
#pragma once

#include <cstdint>

#include "stv/ui/sc_stavio_dialog.h"
#include "velmar/entry/show_staff_list.h"

constexpr UINT kStaffListSetupTemplate = 57134;
enum : int {
    kStaffListSetupListCombo = 57135,
    kStaffListSetupNameField = 57136,
};

class StaffListSetupDlg : public SCStavioDialog {
public:
    StaffListSetupDlg();

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The list shown first, and the list chosen (the initial one until OK).
    int32_t initialList = 1;
    int32_t chosenList = 1;

private:
    void ShowList(int16_t number);
    void StoreName();

    ShowStaffList staffList;
};
