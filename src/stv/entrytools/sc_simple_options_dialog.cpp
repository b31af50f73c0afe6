/*
 * Shows the simple-entry options and stores them when the user confirms. WM_INITDIALOG fills the
 * boxes from the option getters and lists the shortcut tables by name; IDOK writes the boxes back
 * and reloads the program's shortcut table. The link between a list item and its table is the item
 * data, an index one below the table number, because the list is sorted.
 */
#include "stv/entrytools/sc_simple_options_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "stv/entrytools/simple_entry_editing.h"
#include "stv/entrytools/simple_entry_state.h"
#include "stv/ui/keyboard_shortcuts.h"
#include "velmar/dialogs/dialog_bool.h"
#include "win32/winuser.h"
#include "stv/ui/dialog_check_boxes.h"

namespace {

// Items of dialog 57336.
constexpr int kSoCheckCapacity = 57278;
constexpr int kSoFillOnLeave = 57279;
constexpr int kSoPlayNotes = 57280;
constexpr int kSoKeepSelection = 57281;
constexpr int kSoKeepSelectionTab = 57282;
constexpr int kSoUseCaret = 57283;
constexpr int kSoAddMeasures = 1364;
constexpr int kSoFillToCaret = 1367;
constexpr int kSoShortcutTables = 57215;

// Counted from 1, like the numbers LoadShortcutTable takes; the setter turns anything lower into
// 1.
int32_t SoTableNumber = 1;

struct SoDialogData {
    std::vector<std::string> tableNames;  // index i names table i + 1
};

void SoCheck(HWND dialog, int item, bool on)
{
    CheckDlgButton(dialog, item, on ? BST_CHECKED : BST_UNCHECKED);
}

// The keep-selection boxes are the caret's to decide while it is used.
void SoEnableKeepSelection(HWND dialog)
{
    const bool caret = IsDlgItemChecked(dialog, kSoUseCaret);
    EnableWindow(GetDlgItem(dialog, kSoKeepSelection), caret ? FALSE : TRUE);
    EnableWindow(GetDlgItem(dialog, kSoKeepSelectionTab), caret ? FALSE : TRUE);
}

// Tries numbers from 1 upward and stops at the first that does not load, so a table after a gap in
// the numbering is not listed.
void SoFillTables(HWND dialog, SoDialogData& data)
{
    for (int number = 1;; ++number) {
        SCCommandTable table;
        bool usedDefaults = false;
        if (!LoadShortcutTable(table, number, false, &usedDefaults))
            break;
        data.tableNames.emplace_back(table.name);
    }
    // Guarantees at least one name, which makes index 0 a valid choice below.
    if (data.tableNames.empty()) {
        SCCommandTable table;
        LoadShortcutTable(table, 0, true, nullptr);
        data.tableNames.emplace_back(table.name);
    }
    HWND combo = GetDlgItem(dialog, kSoShortcutTables);
    // Listed by name; each item keeps its table's index.
    std::vector<int32_t> order(data.tableNames.size());
    // Indexes are sorted instead of the names, so that index i still means table i + 1. With table
    // 1 named "Laptop" and table 2 named "Desktop" the order is 1, 0, and picking the first item
    // yields table 2. The stable sort keeps tables of equal name in number order.
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int32_t(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t a, int32_t b) { return data.tableNames[size_t(a)] < data.tableNames[size_t(b)]; });
    int32_t current = SoTableNumber - 1;
    // A remembered number whose table is no longer there selects the first table.
    if (current < 0 || current >= int32_t(data.tableNames.size()))
        current = 0;
    for (const int32_t index : order) {
        const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0,
                                        reinterpret_cast<LPARAM>(data.tableNames[size_t(index)].c_str()));
        // The combo box answers a negative value when it cannot add the string; such a table gets
        // no item data and cannot be selected.
        if (at >= 0) {
            SendMessageA(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(index));
            if (index == current)
                SendMessageA(combo, CB_SETCURSEL, WPARAM(at), 0);
        }
    }
}

INT_PTR SoDialogCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<SoDialogData*>(userData);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        SoCheck(dialog, kSoCheckCapacity, SimpleCheckCapacity);
        SoCheck(dialog, kSoPlayNotes, SimplePlayNotes);
        SoCheck(dialog, kSoFillOnLeave, GetSimpleFillOnLeave());
        SoCheck(dialog, kSoKeepSelection, GetSimpleKeepSelection(false));
        SoCheck(dialog, kSoKeepSelectionTab, GetSimpleKeepSelectionTab(false));
        SoCheck(dialog, kSoAddMeasures, GetSimpleAddMeasures());
        SoCheck(dialog, kSoUseCaret, GetSimpleUseCaret());
        SoCheck(dialog, kSoFillToCaret, GetSimpleFillToCaret());
        SoEnableKeepSelection(dialog);
        SoFillTables(dialog, *data);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    // Follows each click on the caret box, so the two dependent boxes grey out before anything is
    // stored.
    case kSoUseCaret:
        SoEnableKeepSelection(dialog);
        return TRUE;
    case IDOK: {
        SimpleCheckCapacity = IsDlgItemChecked(dialog, kSoCheckCapacity);
        SimplePlayNotes = IsDlgItemChecked(dialog, kSoPlayNotes);
        SetSimpleFillOnLeave(IsDlgItemChecked(dialog, kSoFillOnLeave));
        // The caret option must be stored before the keep-selection boxes, because the test below
        // reads it back to decide whether they count.
        SetSimpleUseCaret(IsDlgItemChecked(dialog, kSoUseCaret));
        // Boxes the caret overrides keep what was stored.
        if (!GetSimpleUseCaret()) {
            SetSimpleKeepSelection(IsDlgItemChecked(dialog, kSoKeepSelection));
            SetSimpleKeepSelectionTab(IsDlgItemChecked(dialog, kSoKeepSelectionTab));
        }
        SetSimpleAddMeasures(IsDlgItemChecked(dialog, kSoAddMeasures));
        SetSimpleFillToCaret(IsDlgItemChecked(dialog, kSoFillToCaret));
        const LRESULT at = SendDlgItemMessageA(dialog, kSoShortcutTables, CB_GETCURSEL, 0, 0);
        // With no selection CB_GETCURSEL is negative, and index 0 leads to table 1.
        const LRESULT index = at >= 0 ? SendDlgItemMessageA(dialog, kSoShortcutTables, CB_GETITEMDATA, WPARAM(at), 0) : 0;
        const int32_t number = int32_t(index) + 1;
        SCCommandTable& table = GlobalShortcutTable();
        // The program's table is emptied and marked as not loaded first, so shortcuts of the
        // previous table do not survive among the new ones.
        ClearShortcuts(table);
        table.loaded = 0;
        LoadShortcutTable(table, number, true, nullptr);
        SoTableNumber = number;
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

int32_t GetSimpleShortcutTableNumber()
{
    return SoTableNumber;
}

void SetSimpleShortcutTableNumber(int32_t number)
{
    SoTableNumber = number > 0 ? number : 1;
}

int32_t SCSimpleOptionsDialog::DoModal()
{
    // Lives on the stack: the dialog is modal, so its callback has finished with the data when the
    // call returns.
    SoDialogData data;
    return RunDialogBoxBool(kSimpleOptionsDialogId, SoDialogCallback, nullptr, &data, nullptr) ? 1 : 0;
}
