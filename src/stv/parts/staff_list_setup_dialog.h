// The set-up of the marking categories' staff lists (lists 1 to 8): the list
// to work on is chosen from a popup and may be renamed; a table of staves
// marks the staves the list shows in the score and in the parts (the top
// staff, the bottom staff, all staves, and each staff of the score). A list
// is stored whenever the user switches lists, types its name or presses OK;
// Cancel keeps what was already stored. The opener sets the initial list
// and reads the list current at the end. UI thread only.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "stv/parts/staff_list_parts_table.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "velmar/entry/show_staff_list.h"
#include "resources/resource_ids.h"

constexpr UINT kStaffListSetupTemplate = IDD_STAFF_LIST_SETUP;
enum : int {
    kStaffListSetupListCombo = 50488,
    kStaffListSetupNameField = 50489,
    kStaffListSetupTable = 50087,
};
// The rows before the staves: top staff, bottom staff, all staves.
enum : int32_t {
    kStaffListSetupTopRow = 0,
    kStaffListSetupBottomRow = 1,
    kStaffListSetupAllRow = 2,
    kStaffListSetupFirstStaffRow = 3,
};

class StaffListSetupDlg : public SCStavioDialog {
public:
    explicit StaffListSetupDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    StaffListPartsTable& GetTable() { return table; }

    // The list shown first, and the list current at the end (the initial
    // one until another is chosen).
    int32_t initialList = 1;
    int32_t chosenList = 1;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void FillStaffRows();
    void FillListPopup();
    void LoadList();
    void SaveList();
    void SetNameText(const char* text);
    // The staff a staff row stands for; 0 for other rows.
    int16_t StaffOfRow(int32_t row) const;
    int32_t RowOfStaff(int16_t staff) const;

    StaffListPartsTable table{kStaffListSetupAllRow, kStaffListSetupFirstStaffRow, true};
    ShowStaffList staffList{SL_TYPE_CATEGORY};
    bool settingName = false;
    // The row of each staff of the score.
    std::unordered_map<int16_t, int32_t> staffRows;
};
