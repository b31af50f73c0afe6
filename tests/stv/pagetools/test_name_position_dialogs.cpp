// The staff name position dialog: another alignment zeroes the horizontal
// offset and sets the same justification, the same one keeps it, a preview
// drag moves the offsets by the pixels moved, OK writes the name position
// and Cancel leaves it.
#include "stv/pagetools/name_position_dialogs.h"

#include <gtest/gtest.h>

#include <functional>

#include "stv/pagetools/custom_line_text_position.h"
#include "velmar/layout/layout_document.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/dialog_bool.h"
#include "velmar/util/dialog_items.h"
#include "win32/windows.h"

namespace name_position_dialogs_test {

namespace {

std::function<void(HWND)> g_driver;

void Drive(HWND dialog, int, void*)
{
    if (g_driver)
        g_driver(dialog);
}

void Choose(HWND dialog, int combo, int position)
{
    SetComboSel(dialog, combo, position);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), 0);
}

}  // namespace

class NamePositionDialogs : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvSetModalDialogDriver(Drive, nullptr);
        g_driver = nullptr;
    }
    void TearDown() override
    {
        g_driver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        LayoutDocument::TearDown();
    }
    HMODULE keptLibrary = nullptr;
};

TEST_F(NamePositionDialogs, AnotherAlignmentZeroesTheHorizontalOffsetAndSetsTheSameJustification)
{
    NAMEPOS position;
    position.SetOffsets(-60, 12);
    position.SetJustifyBits(1);
    position.SetAlignBits(1);
    g_driver = [&](HWND dialog) {
        char title[128] = "";
        GetWindowTextA(dialog, title, int(sizeof title));
        EXPECT_STREQ(title, "Staff Name Position");
        EXPECT_EQ(GetComboSel(dialog, kNamePositionAlignmentCombo), 2);
        EXPECT_EQ(GetComboSel(dialog, kNamePositionJustifyCombo), 2);
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, 0), -60);
        Choose(dialog, kNamePositionAlignmentCombo, 2);
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, 0), -60) << "the same side keeps it";
        Choose(dialog, kNamePositionAlignmentCombo, 3);
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, 0), 0);
        EXPECT_EQ(GetComboSel(dialog, kNamePositionJustifyCombo), 3) << "centred";
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kTextPositionVertical, 0), 12);
        SetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, 15, 0);
        SetDlgItemMeasurementLong(dialog, kTextPositionVertical, -30, 0);
        CheckDlgButton(dialog, kNamePositionFlagBox, BST_CHECKED);
        SendMessageA(dialog, WM_COMMAND, kNamePositionFlagBox, 0);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    EXPECT_TRUE(EditStaffNamePosition(nullptr, false, position, 0, 1));
    int16_t h = 0, v = 0;
    position.GetOffsets(&h, &v);
    EXPECT_EQ(h, 15);
    EXPECT_EQ(v, -30);
    EXPECT_EQ(position.GetAlignBits(), 2);
    EXPECT_EQ(position.GetJustifyBits(), 2);
    EXPECT_TRUE(position.GetFlag15());
}

TEST_F(NamePositionDialogs, APreviewDragMovesTheOffsetsByThePixelsMoved)
{
    NAMEPOS position;
    position.SetOffsets(10, 20);
    g_driver = [&](HWND dialog) {
        HWND preview = GetDlgItem(dialog, kTextPositionPreview);
        ASSERT_NE(preview, nullptr);
        PostMessageA(preview, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(57, 38));
        PostMessageA(preview, WM_LBUTTONUP, 0, MAKELPARAM(57, 38));
        SendMessageA(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 40));
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, 0), 17);
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kTextPositionVertical, 0), 18);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    EXPECT_TRUE(EditStaffNamePosition(nullptr, true, position, 0, 1));
    int16_t h = 0, v = 0;
    position.GetOffsets(&h, &v);
    EXPECT_EQ(h, 17);
    EXPECT_EQ(v, 18);
}

TEST_F(NamePositionDialogs, CancelLeavesTheNamePosition)
{
    NAMEPOS position;
    position.SetOffsets(10, 20);
    position.SetAlignBits(1);
    const NAMEPOS before = position;
    g_driver = [&](HWND dialog) {
        Choose(dialog, kNamePositionAlignmentCombo, 1);
        SetDlgItemMeasurementLong(dialog, kTextPositionVertical, 99, 0);
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    EXPECT_FALSE(EditStaffNamePosition(nullptr, false, position, 0, 1));
    EXPECT_TRUE(position.IsEqual(before));
}

TEST_F(NamePositionDialogs, TheDefaultPositionHasItsOwnTitleAndAPreviewStaff)
{
    NAMEPOS position;
    g_driver = [&](HWND dialog) {
        char title[128] = "";
        GetWindowTextA(dialog, title, int(sizeof title));
        EXPECT_STREQ(title, "Default Abbreviated Staff Name Position");
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    EXPECT_TRUE(EditDefaultStaffNamePosition(nullptr, true, position));
    EXPECT_GE(ChooseDefaultNamePreviewStaff(false), 1);
}

}  // namespace name_position_dialogs_test
