/*
 * Runs the transposition helpers on a small dialog built from a template in the test itself. The
 * test decodes a packed setting into a state and opens the dialog, whose callback fills the
 * controls from that state. The driver then runs the test's steps and closes the dialog with
 * Cancel. The steps call the helpers directly and compare the state with the controls, so both
 * must be checked while the dialog is open. The steps and the resource library handle are globals,
 * which the fixture puts back afterwards.
 */
#include <gtest/gtest.h>

#include <functional>

#include "stv/dialogs/transposition_dialog.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "win32/windows.h"

namespace transposition_dialog_test {

constexpr int kTestTranspositionDialog = 39991;
// The item numbers have to agree with the constants through which the helpers and the checks find
// the controls. The combo boxes start without rows here; SetUpTranspositionDialog has to supply
// them before a selection can show.
const char* const kTestTranspositionTemplate = R"(DIALOG 0 0 300 200 "Transposition"
5 BUTTON 0x50010009 10 10 80 20 "Key"
6 COMBOBOX 0x50210003 100 10 150 120 ""
7 BUTTON 0x50010003 10 36 80 20 "Simplify"
9 EDIT 0x50810080 100 36 40 20 ""
11 EDIT 0x50810080 150 36 40 20 ""
12 BUTTON 0x50010009 10 62 80 20 "Chromatic"
13 COMBOBOX 0x50210003 100 62 150 120 ""
15 BUTTON 0x50010003 10 88 80 20 "Second"
16 EDIT 0x50810080 100 88 40 20 ""
23 EDIT 0x50810080 150 88 40 20 ""
1 BUTTON 0x50030001 150 160 60 24 OK
2 BUTTON 0x50010000 220 160 60 24 Cancel
)";

std::function<void(HWND)> g_transposeDriver;

// Sends Cancel after the steps, even when none are set, so a test can't leave the modal dialog
// open.
void DriveTranspositionDialog(HWND dialog, int, void*)
{
    if (g_transposeDriver)
        g_transposeDriver(dialog);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// The state arrives as user data and stays owned by the test. Commands are not passed on to the
// helpers, which is why the test calls ChooseTranspositionRow and TranspositionFieldsChanged
// itself. A command of any kind ends the dialog with 0.
INT_PTR TranspositionTestCallback(HWND dialog, UINT message, WPARAM, LPARAM, void* userData)
{
    auto* state = static_cast<TranspositionDialogState*>(userData);
    if (message == WM_INITDIALOG) {
        SetUpTranspositionDialog(dialog, *state);
        return TRUE;
    }
    if (message == WM_COMMAND) {
        EndDialogBool(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

class TranspositionDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The earlier library handle is saved before the global is overwritten, and TearDown
        // restores it after freeing the fixture's own.
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvRegisterDialogTemplate(nullptr, kTestTranspositionDialog, kTestTranspositionTemplate);
        StvSetModalDialogDriver(DriveTranspositionDialog, nullptr);
    }
    void TearDown() override
    {
        g_transposeDriver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        StvRegisterDialogTemplate(nullptr, kTestTranspositionDialog, nullptr);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
    }
    static bool Enabled(HWND dialog, int item) { return IsWindowEnabled(GetDlgItem(dialog, item)) != FALSE; }
    // Returns a position counted from 1. With no selection CB_GETCURSEL gives -1, so the result is
    // 0.
    static int Selected(HWND dialog, int item) { return int(SendDlgItemMessageA(dialog, item, CB_GETCURSEL, 0, 0)) + 1; }
    HMODULE keptLibrary = nullptr;
};

TEST_F(TranspositionDialog, TheFormDecidesWhichControlsWorkAndBitFifteenTheSecondSetting)
{
    TranspositionDialogState state;
    // The word is 0x2F02: the low byte holds 2 steps, and the 0xF in bits 8 to 11 is -1 as a
    // signed four-bit number.
    state.Decode(uint16_t(0x2000 | 2 | (0xF << 8)), 0);  // chromatic, steps 2, alteration -1
    // A leftover value, planted so that the last check can tell that the field was really cleared
    // to 0.
    state.spare[0] = 9;
    g_transposeDriver = [&](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, kTransposeChromaticRadio), UINT(BST_CHECKED));
        // Both combo boxes show the same row although just one is enabled. Position 2 here is row
        // 1 counted from 0.
        EXPECT_EQ(Selected(dialog, kTransposeChromaticCombo), 2);
        EXPECT_EQ(Selected(dialog, kTransposeKeyFormCombo), 2);
        EXPECT_TRUE(Enabled(dialog, kTransposeChromaticCombo));
        for (const int item : {kTransposeKeyFormCombo, kTransposeSimplifyBox, kTransposeStepsItem, kTransposeKeyChangeItem})
            EXPECT_FALSE(Enabled(dialog, item)) << item;
        EXPECT_FALSE(Enabled(dialog, kTransposeSecondFirstItem));
        EXPECT_FALSE(Enabled(dialog, kTransposeSecondLastItem));

        // Row 3 (1-based 4) carries bit 15: the second setting opens.
        state.formRadio = TranspositionDialogState::kKeyFormRadio;
        ChooseTranspositionRow(dialog, state, 3);
        // Row 3 fills in 8 steps and a change of 2. With the key form chosen, the enabling is now
        // the reverse of what the dialog opened with.
        EXPECT_EQ(state.keySteps, 8);
        EXPECT_EQ(state.keyChange, 2);
        EXPECT_TRUE(Enabled(dialog, kTransposeSecondFirstItem));
        EXPECT_TRUE(Enabled(dialog, kTransposeStepsItem));
        EXPECT_FALSE(Enabled(dialog, kTransposeChromaticCombo));
        EXPECT_EQ(GetDlgItemInt(dialog, kTransposeStepsItem, nullptr, TRUE), 8u);

        // Editing the fields looks the row up again.
        SetDlgItemTextA(dialog, kTransposeStepsItem, "3");
        SetDlgItemTextA(dialog, kTransposeKeyChangeItem, "-1");
        TranspositionFieldsChanged(dialog, state);
        // Steps 3 with alteration -1 is found at row 9, which the combo shows as position 10. With
        // alteration 0 the same steps give row 12, and the disabled chromatic combo follows to 13.
        EXPECT_EQ(state.tableIndex, 9);
        EXPECT_EQ(Selected(dialog, kTransposeKeyFormCombo), 10);
        SetDlgItemTextA(dialog, kTransposeKeyChangeItem, "0");
        TranspositionFieldsChanged(dialog, state);
        EXPECT_EQ(state.tableIndex, 12);
        EXPECT_EQ(Selected(dialog, kTransposeChromaticCombo), 13);
    };
    RunDialogBox(kTestTranspositionDialog, TranspositionTestCallback, nullptr, &state, nullptr);
    EXPECT_EQ(state.spare[0], 0);
}

}  // namespace transposition_dialog_test
