// The snap-kind dialogs: the boxes show the kinds that can snap, OK reads
// them back (the kinds without a box untouched), Cancel keeps the caller's
// array, and check all and check none set every box.
#include "stv/pagetools/snap_kinds_dialog.h"

#include <gtest/gtest.h>

#include <functional>

#include "velmar/util/app_globals.h"
#include "win32/windows.h"

namespace snap_kinds_dialog_test {

// Points at the function that plays the user. It is set by Run to its own parameter, so it is
// valid only while Run is executing.
std::function<void(HWND)>* g_person = nullptr;

void Driver(HWND dialog, int, void*)
{
    (*g_person)(dialog);
}

class SnapKindsDialog : public ::testing::Test {
protected:
    // The dialogs need the resource library, so the test stops here if it does not load.
    void SetUp() override { ASSERT_TRUE(LoadResourceLibrary()); }
    void TearDown() override
    {
        // Removes the driver, so that a later modal dialog is not answered by this fixture.
        StvSetModalDialogDriver(nullptr, nullptr);
        g_person = nullptr;
        FreeResourceLibrary();
    }
    bool Run(bool grid, int16_t* kinds, std::function<void(HWND)> person)
    {
        // The dialog is modal, so the parameter outlives the driver's use of it.
        g_person = &person;
        StvSetModalDialogDriver(Driver, nullptr);
        return grid ? RunGridSnapKindsDialog(nullptr, kinds, 17) : RunGuideSnapKindsDialog(nullptr, kinds, 17);
    }
    // The high word of the WPARAM is zero, which is BN_CLICKED, so the dialog sees an ordinary
    // button click.
    static void Click(HWND dialog, int item) { SendMessageA(dialog, WM_COMMAND, WPARAM(item), 0); }
    static bool Checked(HWND dialog, int item) { return IsDlgButtonChecked(dialog, item) == BST_CHECKED; }
};

TEST_F(SnapKindsDialog, TheBoxesShowTheKindsAndOkReadsThemBack)
{
    for (bool grid : {true, false}) {
        // Indexed by kind; kind 2 alone starts off, so its box must come up unchecked.
        int16_t kinds[17] = {1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        const bool ok = Run(grid, kinds, [&](HWND dialog) {
            EXPECT_TRUE(Checked(dialog, SnapKindCheckBox(1)));
            EXPECT_FALSE(Checked(dialog, SnapKindCheckBox(2))) << "kind 2 is off";
            CheckDlgButton(dialog, SnapKindCheckBox(2), BST_CHECKED);
            CheckDlgButton(dialog, SnapKindCheckBox(15), BST_UNCHECKED);
            Click(dialog, IDOK);
        });
        EXPECT_TRUE(ok);
        EXPECT_EQ(kinds[2], 1);
        EXPECT_EQ(kinds[15], 0);
        // SnapKindCheckBox answers 0 for these kinds, and OK must leave their entries alone rather
        // than read them as unchecked.
        for (int kind : {0, 6, 11, 16}) {
            EXPECT_EQ(SnapKindCheckBox(kind), 0);
            EXPECT_EQ(kinds[kind], 1) << "a kind without a box stays";
        }
    }
}

TEST_F(SnapKindsDialog, CancelKeepsTheArrayAndTheAllAndNoneButtonsSetEveryBox)
{
    int16_t kinds[17] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const bool ok = Run(true, kinds, [&](HWND dialog) {
        Click(dialog, kSnapKindsCheckNone);
        for (int kind = 1; kind <= 15; ++kind) {
            // Kinds 6 and 11 fall within the loop but have no box to query.
            if (SnapKindCheckBox(kind) != 0) {
                EXPECT_FALSE(Checked(dialog, SnapKindCheckBox(kind))) << kind;
            }
        }
        Click(dialog, kSnapKindsCheckAll);
        EXPECT_TRUE(Checked(dialog, SnapKindCheckBox(9)));
        // The boxes are cleared again before Cancel, so they differ from the array of ones and a
        // wrongly stored result would show as zeros.
        Click(dialog, kSnapKindsCheckNone);
        Click(dialog, IDCANCEL);
    });
    EXPECT_FALSE(ok);
    for (int16_t kind : kinds)
        EXPECT_EQ(kind, 1);
    EXPECT_FALSE(RunGridSnapKindsDialog(nullptr, kinds, 16)) << "only the 17-entry array";
}

}  // namespace snap_kinds_dialog_test
