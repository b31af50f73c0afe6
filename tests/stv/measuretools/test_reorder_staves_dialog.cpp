// Reordering the staves and groups of the current part in a tree.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "mfc/afxwin.h"
#include "stv/measuretools/reorder_staves_dialog.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/layout_document.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/measuredraw/staff_optimisation.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "win32/windows.h"

namespace reorder_staves_dialog_test {

// Runs the modal reorder dialog without a user. The fixture installs a driver that hands the open
// dialog's window to the function in g_reorderDriver, and that function checks and presses
// buttons. It must be set before DoModal, which does not return until the function has ended the
// dialog with IDOK or IDCANCEL. The tests then read the staff lists back from the document, so
// they compare what was stored and not what the tree showed.
std::function<void(HWND)> g_reorderDriver;

void DriveReorderDialog(HWND dialog, int, void*)
{
    // Calling an empty std::function throws, and the fixture leaves g_reorderDriver empty between
    // tests.
    if (g_reorderDriver)
        g_reorderDriver(dialog);
}

void PressReorderButton(HWND dialog, int item)
{
    // SendMessage returns after the dialog has handled the click, so a caller can check the new
    // button states on its next line.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

class ReorderStaves : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        // Both the library handle and MFC's own resource handle are replaced below, so both old
        // values are kept for TearDown.
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        keptResources = AfxGetResourceHandle();
        // MFC looks for dialog templates in this module; without the call DoModal would search
        // whatever module was set before.
        AfxSetResourceHandle(ResourceLibraryHandle);
        StvSetModalDialogDriver(DriveReorderDialog, nullptr);
        g_reorderDriver = nullptr;
    }
    void TearDown() override
    {
        g_reorderDriver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        // MFC gets its old handle back before the library is freed, so it never points at an
        // unloaded module.
        AfxSetResourceHandle(keptResources);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        LayoutDocument::TearDown();
    }
    // Staves 1 .. count in the score's list and in systems 1 and 2.
    static void StoreStaves(int16_t count)
    {
        // System 1 gets mestart 1 and mend 2, system 2 gets 2 and 3.
        for (int16_t system = 1; system <= 2; ++system) {
            StaffSystemSpec spec;
            spec.mestart = system;
            spec.mend = int16_t(system + 1);
            ASSERT_TRUE(spec.Save(system));
        }
        for (uint16_t list : {uint16_t(kScoreIUList), uint16_t(1), uint16_t(2)}) {
            // Slot 1 is removed until the list is empty, so that it ends with exactly count
            // staves. A failed removal leaves through the assertion instead of looping for ever.
            while (CountInstSlots(list) > 0)
                ASSERT_TRUE(RemoveInstSlot(list, 1, false));
            // Three staves lie at 0, -300 and -600, the distances the reordering has to keep.
            for (int16_t staff = 1; staff <= count; ++staff)
                StoreSlot(list, staff, -300 * (staff - 1));
        }
    }

private:
    HMODULE keptLibrary = nullptr;
    HINSTANCE keptResources = nullptr;
};

}  // namespace reorder_staves_dialog_test

using reorder_staves_dialog_test::g_reorderDriver;
using reorder_staves_dialog_test::PressReorderButton;
using reorder_staves_dialog_test::ReorderStaves;

TEST_F(ReorderStaves, WithASingleStaffBothMoveButtonsAreDisabled)
{
    StoreStaves(1);
    g_reorderDriver = [](HWND dialog) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kReorderMoveUpButton)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kReorderMoveDownButton)));
        PressReorderButton(dialog, IDCANCEL);
    };
    ReorderStavesDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(ReorderStaves, OkPutsTheNewOrderIntoTheStaffListAndEverySystem)
{
    StoreStaves(3);
    // Staves 2 and 3 form a group, which the tree moves past as one entry.
    GroupSpec group;
    group.startInst = 2;
    group.endInst = 3;
    ASSERT_TRUE(group.Save(1, kScoreIUList));
    g_reorderDriver = [](HWND dialog) {
        // Staff 1 is selected first: only down is possible.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kReorderMoveUpButton)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kReorderMoveDownButton)));
        // One press takes staff 1 past the whole group: 1, 2, 3 becomes 2, 3, 1. Staff 1 is then
        // last, which is why down is disabled right after.
        PressReorderButton(dialog, kReorderMoveDownButton);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kReorderMoveUpButton)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kReorderMoveDownButton)));
        PressReorderButton(dialog, IDOK);
    };
    ReorderStavesDlg dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    const std::vector<int16_t> order{2, 3, 1};
    EXPECT_EQ(StoredStaves(kScoreIUList), order);
    EXPECT_EQ(StoredStaves(1), order);
    EXPECT_EQ(StoredStaves(2), order);
    // The slots kept their distances; the group follows its staves.
    EXPECT_EQ(SlotDistances(IULIST(kScoreIUList)), (std::vector<int32_t>{0, -300, -600}));
    // startInst and endInst are staff numbers, not positions: staves 2 and 3 now stand first and
    // second, yet the group still reads 2 and 3.
    ASSERT_TRUE(group.Load(1, kScoreIUList));
    EXPECT_EQ(group.startInst, 2);
    EXPECT_EQ(group.endInst, 3);
}

TEST_F(ReorderStaves, CancelLeavesTheDocumentAsItWas)
{
    StoreStaves(3);
    g_reorderDriver = [](HWND dialog) {
        // The moves are made before Cancel, so unchanged lists afterwards show that a move reaches
        // the document only through OK.
        PressReorderButton(dialog, kReorderMoveDownButton);
        PressReorderButton(dialog, kReorderMoveDownButton);
        PressReorderButton(dialog, IDCANCEL);
    };
    ReorderStavesDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(StoredStaves(kScoreIUList), (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(StoredStaves(1), (std::vector<int16_t>{1, 2, 3}));
}
