// The editor of the repeat staff lists (type 0): the rows of an edited list
// (the top staff, the bottom staff, every staff, a separator, then each
// staff of the score), each marked for the score and for the parts (X: in
// the list, F: in the list and in its subset), written back as the four
// sub-lists and the name. The dialog works inside one undo step, so Cancel
// takes back every list it stored. UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kStaffListEditorDialog = IDD_STAFF_LIST_EDITOR;
constexpr int32_t kUndoEditStaffLists = 5550;
enum : int {
    kStaffListEditorPopup = 6,
    kStaffListEditorSpin = 7,     // steps through the popup's lists
    kStaffListEditorName = 9,
    kStaffListEditorNew = 10,
    kStaffListEditorDelete = 11,
    kStaffListEditorAllScore = 20,
    kStaffListEditorAllParts = 21,
    kStaffListEditorNoScore = 22,
    kStaffListEditorNoParts = 23,
    kStaffListEditorNames = 16,   // the row names; a click toggles both marks
    kStaffListEditorScore = 17,   // the score marks; a click cycles none, X, F
    kStaffListEditorParts = 18,   // the parts marks
    kStaffListEditorScroll = 19,  // scrolls the three columns together
};
// The names of the four rows before the staves.
constexpr int kStaffListRowNameTexts[4] = {9862, 9863, 9864, 9865};
constexpr int32_t kStaffListFirstStaffRow = 4;

enum : uint16_t {
    kStaffListScoreX = 1,
    kStaffListScoreF = 2,
    kStaffListScoreMarks = 3,
    kStaffListPartsX = 4,
    kStaffListPartsF = 8,
    kStaffListPartsMarks = 12,
};

// One row of an edited list: a staff (or -1, -2, -3, 0 for the separator),
// its marks and its shown name.
struct StaffListRow {
    int16_t staff = 0;
    uint16_t flags = 0;
    char name[40] = {};
};

// The special rows, then one row per staff slot of the score's list up to
// the first slot without a staff.
std::vector<StaffListRow> BuildStaffListRows();
// The marks of the rows from stored list `number` of type 0 (a stored -3
// holds every staff); rows of staff 0 get none.
void LoadStaffListMarks(std::vector<StaffListRow>& rows, int16_t number);
// A click on a row of a preview column: the names column clears both
// marks of a marked row and gives an unmarked one X in both; a mark column
// cycles none, X, F, except on other rows while the every-staff row holds
// a mark there. The separator row never changes.
void ToggleStaffListMark(std::vector<StaffListRow>& rows, int column, size_t row);

// Stores the rows as list `number` of the type (its old records replaced)
// with the name, or the numbered default name for none.
void WriteStaffList(int32_t type, const std::vector<StaffListRow>& rows, int16_t number, const char* name);

class DlgValueCombo;
// The popup of the repeat staff lists: with specials first the items of
// texts 7039 and 7040 (value 0), then one item per list by its name (or the
// default name), its number as value, sorted by name after the specials.
void FillStaffListPopup(DlgValueCombo& popup, bool withSpecials);
constexpr int kStaffListPopupAllLists = 7039;
constexpr int kStaffListPopupNewList = 7040;

// Runs the editor on list `list` (0: none yet); the list current at the end
// after OK, `list` after Cancel; 0 without a staff in the score.
int16_t DoStaffListEditorDialog(HWND parent, int16_t list);
