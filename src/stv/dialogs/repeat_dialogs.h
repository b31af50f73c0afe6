// The dialogs of a backward repeat and of a repeat ending: how playback
// jumps and on which passes, and which staves show the mark. Each works on
// a copy held in its data object and writes it back only on OK; saving the
// record stays with the caller. UI thread only.
#pragma once

#include <cstdint>

#include "stv/ui/dlg_value_combo.h"
#include "velmar/records/repeat_records.h"
#include "win32/wintypes.h"

// Dialog templates and their list resources.
enum : int {
    kBackwardRepeatDialog = 259,
    kEndingDialog = 262,
    kBackwardJumpChoiceList = 1277,
    kEndingJumpChoiceList = 1279,
};
// The staff-list combo's two leading items: all lists, a new list.
constexpr int kStaffListAllString = 7039;
constexpr int kStaffListNewString = 7040;
// The ending dialog's titles over a range of measures and for an existing
// ending.
constexpr int kEndingRangeTitleString = 10713;
constexpr int kEndingExistingTitleString = 10714;
// Target kinds and pass modes as the repeat records keep them.
enum : int32_t {
    kRepeatTargetNone = 0,
    kRepeatTargetMeasure = 1,
    kRepeatTargetBack = 2,
    kRepeatTargetNoContinuation = 4,
    kRepeatTargetNextEnding = 5,
};
enum : int32_t {
    kRepeatPassAlways = 0,
    kRepeatPassNumber = 1,
    kRepeatPassCount = 2,
};
constexpr int32_t kEndingPassCapacity = 256;
constexpr int32_t kEndingTextCapacity = 64;  // 63 characters and the end

// The staff lists of the document into a combo: with the extra items first
// "all" and the new-list entry, then one item per staff list with its
// number as value.
void FillStaffListCombo(DlgValueCombo& combo, bool extraItems);
// The staff-list editor: answers the list to use. No editor is built yet:
// the list given comes back (a new list is not made).
int16_t EditStaffList(HWND owner, int16_t list);

struct BackwardRepeatDialogData {
    RepeatBack record;
    int16_t measure = 0;
    int32_t passRadio = 0;
    DlgValueCombo staffLists;
    bool staffListControls = false;
    HWND dialog = nullptr;
};

struct EndingDialogData {
    EndingDialogData();
    RepeatEndingStart record;
    char text[kEndingTextCapacity];
    int16_t passes[kEndingPassCapacity];
    int16_t firstMeasure = 0;
    int16_t lastMeasure = 0;
    bool isNew = false;
    bool addBackwardRepeat = true;
    int32_t lastJumpChoice = 1;
    HWND dialog = nullptr;
    DlgValueCombo staffLists;
};

// Runs dialog 259 on a copy of the record; on OK the record takes the edit
// and the answer is true, otherwise it is left as it was.
bool RunBackwardRepeatDialog(HWND owner, RepeatBack& record, int16_t measure, bool staffListControls);
// Runs dialog 262 on the data; true on OK.
bool RunEndingDialog(EndingDialogData& data);
