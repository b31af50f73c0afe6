// The staff group dialog driven as a person would: measures, bracket,
// switching groups and one undo step per opening.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "stv/measuretools/staff_group_dialog.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/layout_document.h"
#include "velmar/records/mspec.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/windows.h"

namespace staff_group_dialog_test {

// What the current test does inside the dialog. EditStaffGroup is modal, so a test sets this
// first, and each driver here ends by pressing OK or Cancel.
std::function<void(HWND)> g_groupDriver;

void DriveGroupDialog(HWND dialog, int, void*)
{
    if (g_groupDriver)
        g_groupDriver(dialog);
}

// The message is sent and not posted, so the dialog has dealt with the press by the time this
// returns. It only notifies; a check mark has to be moved by the dialog itself or by ChooseRadio.
void PressGroupButton(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

// Moves the check mark first and notifies second, so the dialog finds the new choice when it
// handles the press.
void ChooseRadio(HWND dialog, int first, int last, int item)
{
    CheckRadioButton(dialog, first, last, item);
    PressGroupButton(dialog, item);
}

// Eight measures, three staves and two groups that overlap on staff 2. Group 1 has bracket style
// 1; group 2 has style 4, which no radio button stands for.
class StaffGroupDialog : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvSetModalDialogDriver(DriveGroupDialog, nullptr);
        g_groupDriver = nullptr;
        for (int m = 0; m < 8; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            ASSERT_GT(spec.Append(), 0);
        }
        for (int16_t staff = 1; staff <= 3; ++staff)
            StoreSlot(kScoreIUList, staff, -300 * (staff - 1));
        StoreGroup(1, 1, 2, 1);
        StoreGroup(2, 2, 3, 4);
    }
    void TearDown() override
    {
        // A driver may hold references to a test's locals, so it is dropped before anything else
        // is taken down.
        g_groupDriver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        LayoutDocument::TearDown();
    }
    static void StoreGroup(int16_t id, int16_t first, int16_t last, int16_t bracket)
    {
        GroupSpec group;
        group.startInst = first;
        group.endInst = last;
        group.bracID = bracket;
        ASSERT_TRUE(group.Save(id, kScoreIUList));
    }
    // Loads the record afresh on each call, so the tests compare what was saved and not what the
    // dialog shows.
    static GroupSpec Group(int16_t id)
    {
        GroupSpec group;
        EXPECT_TRUE(group.Load(id, kScoreIUList)) << id;
        return group;
    }

private:
    HMODULE keptLibrary = nullptr;
};

}  // namespace staff_group_dialog_test

using staff_group_dialog_test::ChooseRadio;
using staff_group_dialog_test::g_groupDriver;
using staff_group_dialog_test::PressGroupButton;
using staff_group_dialog_test::StaffGroupDialog;

TEST_F(StaffGroupDialog, MeasureRangesAreStoredInOrderWithALastOfZeroReachingTheEnd)
{
    const struct {
        const char* first;
        const char* last;
        int16_t start, end;
    } cases[] = {
        {"2", "0", 2, 32767},
        {"2", "8", 2, 32767},  // the last measure itself: to the end
        {"3", "6", 3, 6},
        {"6", "3", 3, 6},
    };
    // Group 1 is opened again each round and starts with the range the round before stored. A last
    // measure of 0 or of 8, the document's last, becomes 32767, the largest int16_t; 6 to 3 is
    // turned round to 3 to 6.
    for (const auto& c : cases) {
        g_groupDriver = [&](HWND dialog) {
            ChooseRadio(dialog, kGroupAllMeasuresRadio, kGroupMeasureRangeRadio, kGroupMeasureRangeRadio);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kGroupFirstMeasureField)));
            SetDlgItemTextA(dialog, kGroupFirstMeasureField, c.first);
            SetDlgItemTextA(dialog, kGroupLastMeasureField, c.last);
            PressGroupButton(dialog, IDOK);
        };
        ASSERT_TRUE(EditStaffGroup(kScoreIUList, 1));
        EXPECT_EQ(Group(1).startMeas, c.start) << c.first << "-" << c.last;
        EXPECT_EQ(Group(1).endMeas, c.end) << c.first << "-" << c.last;
    }
}

TEST_F(StaffGroupDialog, ABracketStyleWithoutARadioShowsTheFirstAndIsSavedAsNone)
{
    g_groupDriver = [](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, kGroupFirstBracketRadio), UINT(BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(dialog, kGroupAllMeasuresRadio), UINT(BST_CHECKED));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kGroupFirstMeasureField)));
        // OK without touching a radio saves the one on show, so the stored style 4 turns into 0.
        PressGroupButton(dialog, IDOK);
    };
    ASSERT_TRUE(EditStaffGroup(kScoreIUList, 2));
    EXPECT_EQ(Group(2).bracID, 0);
    const struct {
        int16_t style;
        int32_t radio;
    } table[] = {{0, 38}, {1, 39}, {2, 40}, {3, 41}, {6, 42}, {8, 43}, {4, 38}, {5, 38}, {7, 38}, {9, 38}, {-1, 38}};
    for (const auto& t : table) {
        EXPECT_EQ(BracketRadioOfStyle(t.style), t.radio) << t.style;
        // Radio 38 also stands in for styles without a button, such as 4 and 9, and reads back as
        // 0. The way back is therefore checked only for 0 and for the styles that own a radio.
        if (t.radio != 38 || t.style == 0) {
            EXPECT_EQ(BracketStyleOfRadio(t.radio), t.style);
        }
    }
}

TEST_F(StaffGroupDialog, CancelAfterSwitchingKeepsTheSavedGroupAndTheOpeningUndoesInOneStep)
{
    const uint32_t before = GetLastUndoTransactionNumber();
    g_groupDriver = [](HWND dialog) {
        // Group 1 gets bracket 40 (style 2), then the combo switches to group 2.
        PressGroupButton(dialog, 40);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 40), UINT(BST_CHECKED));
        // This choice counts from 1, while CB_GETCURSEL counts from 0 and answers 1 for group 2.
        // Selecting by code sends no CBN_SELCHANGE, so the next line sends it by hand.
        ASSERT_TRUE(SetComboSel(dialog, kGroupChoiceCombo, 2));
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kGroupChoiceCombo, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, kGroupChoiceCombo)));
        // Group 2 shows; its change is dropped by Cancel.
        EXPECT_EQ(IsDlgButtonChecked(dialog, kGroupFirstBracketRadio), UINT(BST_CHECKED));
        PressGroupButton(dialog, 43);
        PressGroupButton(dialog, IDCANCEL);
    };
    // Cancel answers false even though the switch had already saved group 1. Only the change to
    // group 2, still unsaved, is lost.
    EXPECT_FALSE(EditStaffGroup(kScoreIUList, 1));
    EXPECT_EQ(Group(1).bracID, 2);
    EXPECT_EQ(Group(2).bracID, 4);
    ASSERT_NE(GetLastUndoTransactionNumber(), before);
    // A single undo takes group 1 from style 2 back to 1, although it was saved in the middle of
    // the opening and not by OK.
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(Group(1).bracID, 1);
    EXPECT_EQ(Group(2).bracID, 4);
}

TEST_F(StaffGroupDialog, TheSpinControlStepsToTheNextGroupSavingTheOneLeft)
{
    g_groupDriver = [](HWND dialog) {
        PressGroupButton(dialog, 41);
        // Thumb at 0 from value 1: a step of 1, forwards to group 2.
        SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, kGroupSpin)));
        EXPECT_EQ(SendDlgItemMessageA(dialog, kGroupChoiceCombo, CB_GETCURSEL, 0, 0), 1);
        // No group after 2: the dialog keeps it.
        SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 1),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, kGroupSpin)));
        EXPECT_EQ(SendDlgItemMessageA(dialog, kGroupChoiceCombo, CB_GETCURSEL, 0, 0), 1);
        PressGroupButton(dialog, IDOK);
    };
    ASSERT_TRUE(EditStaffGroup(kScoreIUList, 1));
    // OK was pressed with group 2 on show, so style 3, chosen with radio 41, was saved when the
    // spin control left group 1.
    EXPECT_EQ(Group(1).bracID, 3);
}
