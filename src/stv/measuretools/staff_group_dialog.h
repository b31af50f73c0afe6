// The staff group dialog: one staff group's staves, measures, bracket style
// and option, with a group combo and a spin control that step through the
// groups without closing the dialog (each switch saves the group left). One
// opening ends up as one undo step.
#pragma once

#include <cstdint>

#include "stv/ui/dlg_combo.h"
#include "stv/ui/dlg_value_combo.h"
#include "stv/ui/spin_control.h"
#include "velmar/layout/group_spec.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kStaffGroupDialogId = IDD_STAFF_GROUP;
constexpr int32_t kGroupOptionList = 1093;
constexpr int32_t kUndoEditStaffGroup = 5111;
constexpr int32_t kUndoMergeStaffGroups = 5707;
constexpr int32_t kUndoDropGroupNames = IDS_UNDO_DROP_GROUP_NAMES_FIRST;

// Items of the dialog.
enum : int {
    kGroupFirstStaffCombo = 16,
    kGroupLastStaffCombo = 18,
    kGroupChoiceCombo = 20,
    kGroupSpin = 21,
    kGroupOptionCombo = 25,
    kGroupAllMeasuresRadio = 36,
    kGroupMeasureRangeRadio = 37,
    kGroupFirstBracketRadio = 38,
    kGroupLastBracketRadio = 43,
    kGroupFirstMeasureField = 56,
    kGroupThroughLabel = 57,
    kGroupLastMeasureField = 58,
};

struct GroupDialogData;

class UGroupSpinControl : public USpinControl {
public:
    // Steps to the next (or, with the sign bit, the previous) group that
    // loads, saving the one left; false when there is none.
    bool Step(int32_t delta) override;

    GroupDialogData* owner = nullptr;
    HWND dialog = nullptr;
};

struct GroupDialogData {
    int16_t listId = 0;
    int16_t groupId = 0;
    GroupSpec group;
    GroupSpec loaded;
    uint32_t undoMark = 0;  // the last transaction before this opening's edits
    bool undoMarked = false;
    int32_t bracketRadio = kGroupFirstBracketRadio;
    int32_t spare = 0;
    int16_t flagWord = 0;
    DlgCombo optionCombo;
    UGroupSpinControl spin;
    DlgValueCombo groupCombo;
};

// Runs dialog 377 on the group; true on OK.
bool EditStaffGroup(int16_t listId, int16_t groupId);
INT_PTR StaffGroupDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data);
void LoadGroupIntoDialog(HWND window, GroupDialogData* data, int16_t groupId);
void SaveGroupFromDialog(GroupDialogData* data, HWND window, bool renumber);
// The bracket radio of a stored style (38 for the styles without one), and
// back.
int32_t BracketRadioOfStyle(int16_t style);
int16_t BracketStyleOfRadio(int32_t radio);
