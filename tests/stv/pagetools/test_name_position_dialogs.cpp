// The name and measure-number position dialogs: another alignment zeroes
// the horizontal offset and sets the same justification, the same one keeps
// it, a preview drag moves the offsets by the pixels moved, OK writes the
// position back and Cancel leaves it; a group name without its own position
// starts from the document default and gains one on OK.
#include "stv/pagetools/name_position_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "stv/pagetools/custom_line_text_position.h"
#include "velmar/layout/layout_document.h"
#include "velmar/options/bracket_name_options.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/windows.h"

namespace name_position_dialogs_test {

namespace {

// The steps the current test runs inside its dialog. The lambdas stored here capture the test's
// locals by reference, so one must not be called after its test body has returned; SetUp and
// TearDown both clear it.
std::function<void(HWND)> g_driver;

// The hook installed by SetUp is a plain function, which a capturing lambda cannot convert to, so
// this one forwards to g_driver. The check matters because calling an empty std::function throws.
void Drive(HWND dialog, int, void*)
{
    if (g_driver)
        g_driver(dialog);
}

// Picks a combo entry as a user would. Selecting from code sends no CBN_SELCHANGE, so the
// notification is sent by hand; without it the dialog would not react to the new entry.
// SendMessageA returns only after the dialog has handled it, so callers can read the results at
// once. Positions count from 1, while the stored codes count from 0: entry 3 is code 2.
void Choose(HWND dialog, int combo, int position)
{
    SetComboSel(dialog, combo, position);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), 0);
}

}  // namespace

// Runs each dialog test on the base fixture's document with the resource library loaded and the
// modal dialog hook in place. Both are process-wide, so TearDown undoes them in reverse order
// before the base class cleans up.
class NamePositionDialogs : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        // Kept so that TearDown can put back whatever handle was in use before this test.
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
    // Codes 1 and 1 should appear as entry 2 in both combos.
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
        // Entry 2 is already selected, so this sends a change notification without a real change.
        // The offset of -60 must survive it.
        Choose(dialog, kNamePositionAlignmentCombo, 2);
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, 0), -60) << "the same side keeps it";
        // A real change of side: the horizontal offset goes from -60 to 0 and the justification
        // follows to entry 3, while the vertical 12 is untouched.
        Choose(dialog, kNamePositionAlignmentCombo, 3);
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, 0), 0);
        EXPECT_EQ(GetComboSel(dialog, kNamePositionJustifyCombo), 3) << "centred";
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kTextPositionVertical, 0), 12);
        // The offsets are typed after the alignment is chosen, since a later change of alignment
        // would zero the 15 again.
        SetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, 15, 0);
        SetDlgItemMeasurementLong(dialog, kTextPositionVertical, -30, 0);
        // CheckDlgButton only changes the box's state and sends no WM_COMMAND, so the click is
        // reported separately. The high word of wParam is 0, which is BN_CLICKED.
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
    // The test never picked a justification; this 2 came from choosing alignment entry 3.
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
        // The move and the release are posted before the press is sent. They wait in the queue
        // until the press handler fetches messages itself, so the whole drag is over when the
        // SendMessageA below returns. Sending them in their natural order would deliver each on
        // its own, outside that handler.
        PostMessageA(preview, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(57, 38));
        PostMessageA(preview, WM_LBUTTONUP, 0, MAKELPARAM(57, 38));
        SendMessageA(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 40));
        // From (50, 40) to (57, 38) is +7 and -2 pixels, so 10 becomes 17 and 20 becomes 18. One
        // pixel counts as one unit of offset.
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
        // This changes the alignment, zeroes the horizontal 10 and resets the justification in the
        // dialog, so with the vertical 99 below several fields would differ if Cancel wrote
        // anything back.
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

// Returns the caption as a std::string, so that EXPECT_EQ against a literal compares the text and
// not two pointers. Captions beyond 127 characters are cut.
std::string DialogTitle(HWND dialog)
{
    char title[128] = "";
    GetWindowTextA(dialog, title, int(sizeof title));
    return title;
}

TEST_F(NamePositionDialogs, AGroupFullNameWithoutItsOwnPositionStartsFromTheDefaultAndGainsOneOnOk)
{
    // The default is a global shared with other tests, so it is saved here and restored at the
    // end.
    const GroupNamePos keptDefault = DefaultGroupFullNamePos;
    DefaultGroupFullNamePos.InitWith(-72, 6, 1, 1, true);
    GroupSpec group;
    // Decoys: while bit 13 is clear the dialog must show the default's -72 and 6, not 40 and 50.
    group.fullNameXadj = 40;
    group.fullNameYadj = 50;
    group.SetNameWordBits3to5(2);
    ASSERT_FALSE(group.GetNameWordBit13());
    g_driver = [&](HWND dialog) {
        EXPECT_EQ(DialogTitle(dialog), "Group Name Position");
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, 0), -72);
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kTextPositionVertical, 0), 6);
        EXPECT_EQ(GetComboSel(dialog, kNamePositionAlignmentCombo), 2);
        EXPECT_EQ(GetComboSel(dialog, kNamePositionJustifyCombo), 2);
        EXPECT_TRUE(IsDlgItemChecked(dialog, kNamePositionFlagBox));
        SetDlgItemMeasurementLong(dialog, kTextPositionVertical, -18, 0);
        // Changing only the justification leaves the horizontal offset alone, so -72 is still
        // there on OK. Entry 4 is stored as 3.
        Choose(dialog, kNamePositionJustifyCombo, 4);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    EXPECT_TRUE(EditGroupNamePosition(nullptr, 3, false, &group));
    EXPECT_TRUE(group.GetNameWordBit13());
    EXPECT_EQ(group.fullNameXadj, -72);
    EXPECT_EQ(group.fullNameYadj, -18);
    EXPECT_EQ(group.GetNameWordBits0to2(), 3);
    // Alignment and flag were not edited, yet the group receives them from the default: OK writes
    // the whole position, not just the changed fields.
    EXPECT_EQ(group.GetFlagField0(), 1);
    EXPECT_TRUE(group.GetFlagBit15());
    EXPECT_EQ(group.GetNameWordBits3to5(), 2) << "the abbreviated name keeps its justification";
    EXPECT_FALSE(group.GetNameWordBit14());
    int16_t h = 0, v = 0;
    DefaultGroupFullNamePos.GetOffsets(&h, &v);
    EXPECT_EQ(v, 6) << "the document default stays";
    DefaultGroupFullNamePos = keptDefault;
}

TEST_F(NamePositionDialogs, AGroupWithItsOwnAbbreviatedPositionStartsFromItAndCancelLeavesTheGroup)
{
    GroupSpec group;
    group.abrvNameXadj = -30;
    group.abrvNameYadj = 9;
    // The abbreviated name has its own set of fields, with bit 14 marking that they are in use, as
    // bit 13 does for the full name. Code 4 shows as entry 5, code 2 as entry 3.
    group.SetNameWordBits3to5(4);
    group.SetFlagField2(2);
    group.SetNameWordBit14(true);
    const GroupSpec before = group;
    g_driver = [&](HWND dialog) {
        EXPECT_EQ(DialogTitle(dialog), "Abbreviated Group Name Position");
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, 0), -30);
        EXPECT_EQ(GetComboSel(dialog, kNamePositionAlignmentCombo), 3);
        EXPECT_EQ(GetComboSel(dialog, kNamePositionJustifyCombo), 5);
        Choose(dialog, kNamePositionAlignmentCombo, 1);
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, 0), 0);
        EXPECT_EQ(GetComboSel(dialog, kNamePositionJustifyCombo), 1);
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    EXPECT_FALSE(EditGroupNamePosition(nullptr, 2, true, &group));
    // Comparing the raw bytes also covers members this test does not name.
    EXPECT_EQ(std::memcmp(&group, &before, sizeof group), 0);
}

TEST_F(NamePositionDialogs, WithoutAGroupTheDialogEditsTheDefaultGroupNamePosition)
{
    const GroupNamePos keptDefault = DefaultGroupAbbrNamePos;
    DefaultGroupAbbrNamePos.InitWith(-10, 0, 0, 0, false);
    g_driver = [&](HWND dialog) {
        EXPECT_EQ(DialogTitle(dialog), "Default Abbreviated Group Name Position");
        SetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, -90, 0);
        // The justification is picked after -90 is typed and does not reset it; only a change of
        // alignment does.
        Choose(dialog, kNamePositionJustifyCombo, 3);
        CheckDlgButton(dialog, kNamePositionFlagBox, BST_CHECKED);
        SendMessageA(dialog, WM_COMMAND, kNamePositionFlagBox, 0);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    // A null group selects the document default as the target, so the result is read from the
    // global.
    EXPECT_TRUE(EditGroupNamePosition(nullptr, 0, true, nullptr));
    int16_t h = 0, v = 0;
    DefaultGroupAbbrNamePos.GetOffsets(&h, &v);
    EXPECT_EQ(h, -90);
    EXPECT_EQ(DefaultGroupAbbrNamePos.GetJustifyBits(), 2);
    EXPECT_EQ(DefaultGroupAbbrNamePos.GetAlignBits(), 0);
    EXPECT_TRUE(DefaultGroupAbbrNamePos.GetFlagBit15());
    DefaultGroupAbbrNamePos = keptDefault;
}

TEST_F(NamePositionDialogs, TheMeasureNumberDialogWritesBackOnOkAndNothingOnCancel)
{
    MeasNumbRegion region;
    region.SetDefaults();
    const FONTSPEC font = region.GetScoreData().startFont;
    int32_t h = 12, v = -20, alignment = 1, justification = 0;
    g_driver = [&](HWND dialog) {
        EXPECT_EQ(DialogTitle(dialog), "Measure Number Position");
        EXPECT_EQ(GetComboSel(dialog, kNamePositionAlignmentCombo), 2);
        EXPECT_EQ(GetComboSel(dialog, kNamePositionJustifyCombo), 1);
        // Only three justifications are offered here, while the group name dialog above reaches
        // entry 5.
        EXPECT_EQ(SendDlgItemMessageA(dialog, kNamePositionJustifyCombo, CB_GETCOUNT, 0, 0), 3);
        Choose(dialog, kNamePositionAlignmentCombo, 3);
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, 0), 0);
        EXPECT_EQ(GetComboSel(dialog, kNamePositionJustifyCombo), 3);
        HWND preview = GetDlgItem(dialog, kTextPositionPreview);
        ASSERT_NE(preview, nullptr);
        // Same queued drag as for the staff name: +4 and -10 pixels take the offsets from 0 and
        // -20 to 4 and -30.
        PostMessageA(preview, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(104, 30));
        PostMessageA(preview, WM_LBUTTONUP, 0, MAKELPARAM(104, 30));
        SendMessageA(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 40));
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, 0), 4);
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kTextPositionVertical, 0), -30);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    EXPECT_TRUE(EditMeasureNumberPosition(nullptr, region, 1, &h, &v, font, 0, true, &alignment, &justification));
    EXPECT_EQ(h, 4);
    EXPECT_EQ(v, -30);
    EXPECT_EQ(alignment, 2);
    EXPECT_EQ(justification, 2);

    // The second round starts from the values the first one stored, so Cancel must leave 4, -30, 2
    // and 2. The edits would otherwise give a vertical of 77, a horizontal of 0 and alignment 0.
    g_driver = [&](HWND dialog) {
        SetDlgItemMeasurementLong(dialog, kTextPositionVertical, 77, 0);
        Choose(dialog, kNamePositionAlignmentCombo, 1);
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    EXPECT_FALSE(EditMeasureNumberPosition(nullptr, region, 1, &h, &v, font, 0, true, &alignment, &justification));
    EXPECT_EQ(h, 4);
    EXPECT_EQ(v, -30);
    EXPECT_EQ(alignment, 2);
    EXPECT_EQ(justification, 2);
}

// Pure arithmetic on a rectangle and a few numbers, so it needs neither the fixture nor a dialog.
TEST(MeasureNumberPreview, TheNumberSitsAtItsSideOfTheMeasureAsJustified)
{
    // With a margin of 48 the measure runs from 48 to 352, with its middle at 200. Alignment 0, 1
    // or 2 picks the left, right or middle point; justification 0, 1 or 2 then subtracts nothing,
    // the full number width of 30, or half of it. Right and centred gives 352 - 15 = 337.
    const RECT client{0, 0, 400, 150};
    struct Case {
        int32_t alignment;
        int32_t justification;
        int32_t x;
    } const cases[] = {
        {0, 0, 48}, {0, 1, 18}, {0, 2, 33}, {1, 0, 352}, {1, 1, 322}, {1, 2, 337}, {2, 0, 200}, {2, 2, 185},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MeasureNumberPreviewX(client, 48, 30, c.alignment, c.justification), c.x)
            << "alignment " << c.alignment << ", justification " << c.justification;
    }
    // Right and right: the number ends at the right barline.
    EXPECT_EQ(MeasureNumberPreviewX(client, 48, 30, 1, 1) + 30, client.right - 48);
}

}  // namespace name_position_dialogs_test
