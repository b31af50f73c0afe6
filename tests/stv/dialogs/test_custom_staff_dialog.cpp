// The custom staff dialog on a working staff record: spacings rounded to
// even whole page units, rest and dot positions kept within a byte, and the
// preview's line handles switching lines on and off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "../../velmar/db/undo_edit_document.h"
#include "stv/dialogs/custom_staff_dialog.h"
#include "velmar/records/staff_flags.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "win32/windows.h"

namespace custom_staff_dialog_test {

// Plays the user of the modal staff dialog so that EditCustomStaff can run to its end inside a
// test. The fixture installs Drive as the modal dialog driver, Run parks a test's lambda in the
// static that Driver returns, and Drive hands the opened dialog's window to it. The lambda types,
// clicks and reads through window messages, then closes the dialog with IDOK or IDCANCEL. What the
// dialog shows is captured by reference while it is open; the StaffSpec is checked after Run
// returns.
std::function<void(HWND)>& Driver()
{
    static std::function<void(HWND)> driver;
    return driver;
}

void Drive(HWND dialog, int templateId, void*)
{
    // Only the staff dialog is driven; another template's window would lack the items the lambdas
    // use. The second test matters because calling an empty std::function throws.
    if (templateId == kCustomStaffDialogTemplate && Driver())
        Driver()(dialog);
}

void Leave(HWND dialog, int item, const char* text)
{
    SetDlgItemTextA(dialog, item, text);
    // Setting the text moves no focus, so the notification of leaving the field is sent by hand.
    // SendMessage returns only once the dialog has handled it, so Text can read the corrected
    // value straight afterwards.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}
std::string Text(HWND dialog, int item)
{
    // Zeroed, so an item that yields no text gives an empty string; longer texts are cut to 31
    // characters.
    char buffer[32] = {};
    GetDlgItemTextA(dialog, item, buffer, int(sizeof buffer));
    return buffer;
}

class CustomStaffDialogTest : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        // A failure here ends SetUp at once and the test body is skipped, but TearDown still runs.
        ASSERT_TRUE(LoadResourceLibrary());
        StvSetModalDialogDriver(Drive, nullptr);
    }
    void TearDown() override
    {
        Driver() = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        FreeResourceLibrary();
        UndoEditDocument::TearDown();
    }
    // Returns what EditCustomStaff returns: true after IDOK, false after IDCANCEL. The lambda must
    // end the dialog itself, and it returns void, which is what lets it use ASSERT macros.
    static bool Run(StaffSpec& spec, const std::function<void(HWND)>& drive)
    {
        Driver() = drive;
        const bool ok = EditCustomStaff(nullptr, spec, kUnitVvpu);
        // The stored copy holds references to the caller's locals, so it is dropped before they go
        // out of scope.
        Driver() = nullptr;
        return ok;
    }
};

TEST_F(CustomStaffDialogTest, ALineSpacingIsRoundedToEvenWholeUnitsAndAtLeastTwo)
{
    struct Case {
        const char* typed;
        const char* shown;
        // The record keeps the spacing in 64ths of a unit: 23 typed is shown as 24 and stored as
        // 24 * 64 = 1536.
        int32_t stored64;
    };
    for (const Case& c : {Case{"23", "24", 24 * 64}, Case{"1", "2", 2 * 64}, Case{"0", "2", 2 * 64},
                          Case{"30", "30", 30 * 64}}) {
        // A fresh spec for each case, so no result depends on the spacing left by the one before.
        StaffSpec spec;
        std::string shown;
        ASSERT_TRUE(Run(spec, [&](HWND dialog) {
            Leave(dialog, kCustomStaffSpacingField, c.typed);
            shown = Text(dialog, kCustomStaffSpacingField);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }));
        EXPECT_EQ(shown, c.shown) << c.typed;
        EXPECT_EQ(spec.record.lineSpacing, c.stored64) << c.typed;
    }
}

TEST_F(CustomStaffDialogTest, RestAndDotPositionsAreHeldWithinASignedByte)
{
    StaffSpec spec;
    std::string breve, quarter, upper;
    ASSERT_TRUE(Run(spec, [&](HWND dialog) {
        // One value above the range, one below and one inside it: 200 is held at 127, -300 at
        // -128, and -7 passes unchanged.
        Leave(dialog, kCustomStaffBreveRestField, "200");
        Leave(dialog, kCustomStaffQuarterRestField, "-300");
        Leave(dialog, kCustomStaffUpperDotField, "-7");
        breve = Text(dialog, kCustomStaffBreveRestField);
        quarter = Text(dialog, kCustomStaffQuarterRestField);
        upper = Text(dialog, kCustomStaffUpperDotField);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }));
    EXPECT_EQ(breve, "127");
    EXPECT_EQ(quarter, "-128");
    EXPECT_EQ(upper, "-7");
    // The record packs two positions into a word. The breve rest is read from the low byte, the
    // quarter rest and the upper dot from the high bytes, and the cast to int8_t brings the sign
    // back: 0xF9 is -7.
    EXPECT_EQ(int8_t(spec.record.restStepsLong & 0xFF), 127);
    EXPECT_EQ(int8_t(spec.record.restStepsShort >> 8), -128);
    EXPECT_EQ(int8_t(spec.record.repeatDotSteps >> 8), -7);
}

TEST_F(CustomStaffDialogTest, EachRepeatDotBoxShowsTheDotItsLabelNamesAndNoOther)
{
    struct Case {
        int item;
        const char* label;
        uint16_t hiddenFlag;
    };
    const Case cases[] = {
        {kCustomStaffUpperDotCheck, "Upper repeat dot", kStaffAUpperDotHidden},
        {kCustomStaffLowerDotCheck, "Lower repeat dot", kStaffALowerDotHidden},
    };
    const auto boxes = CustomStaffDotBoxes();
    // Equal sizes, together with finding both items below, leave no room for a third box in the
    // table.
    ASSERT_EQ(boxes.size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto found = std::find_if(boxes.begin(), boxes.end(),
                                        [&](const StaffAttrFlagBox& box) { return box.item == c.item; });
        ASSERT_NE(found, boxes.end());
        EXPECT_EQ(found->word, &StaffRecord::flagsA);
        EXPECT_EQ(found->flag, c.hiddenFlag);
        // The flag means hidden, so the box is the inverse of the bit: checked while the bit is
        // clear.
        EXPECT_TRUE(found->shownWhenClear);

        StaffSpec spec;
        const StaffRecord before = spec.record;
        std::string label;
        bool shown = false;
        ASSERT_TRUE(Run(spec, [&](HWND dialog) {
            label = Text(dialog, c.item);
            shown = IsDlgButtonChecked(dialog, c.item) == BST_CHECKED;
            // BM_CLICK toggles the box as a mouse click would, here from checked to unchecked,
            // which must set the hidden flag.
            SendMessageA(GetDlgItem(dialog, c.item), BM_CLICK, 0, 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }));
        EXPECT_EQ(label, c.label);
        EXPECT_TRUE(shown) << "a new staff shows both dots";
        EXPECT_EQ(spec.record.flagsA, uint16_t(before.flagsA | c.hiddenFlag)) << "only this dot is hidden";
        EXPECT_EQ(spec.record.flagsB, before.flagsB);
        EXPECT_EQ(spec.record.flagsC, before.flagsC);
    }
}

TEST_F(CustomStaffDialogTest, CancelLeavesTheSpecAsItWas)
{
    StaffSpec spec;
    const StaffRecord before = spec.record;
    EXPECT_FALSE(Run(spec, [&](HWND dialog) {
        // The field is left as well as changed, so the dialog has taken in the 9 before Cancel
        // discards it.
        Leave(dialog, kCustomStaffBreveRestField, "9");
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }));
    EXPECT_EQ(std::memcmp(&before, &spec.record, sizeof before), 0);
}

TEST_F(CustomStaffDialogTest, ClickingTheHandleOfALineThatIsOnSwitchesItOff)
{
    StaffSpec spec;
    spec.SetCustomLineMask((1u << 9) | (1u << 11) | (1u << 13));
    // Each starts as the opposite of what is expected, so a lambda that stops early cannot pass
    // the checks below.
    bool markedBefore = false, markedAfter = true, otherAfter = false;
    ASSERT_TRUE(Run(spec, [&](HWND dialog) {
        CustomStaffDialog* custom = nullptr;
        HWND preview = GetDlgItem(dialog, kCustomStaffPreviewItem);
        ASSERT_NE(preview, nullptr);
        custom = static_cast<CustomStaffDialog*>(GetWindowUserWord(preview));
        ASSERT_NE(custom, nullptr);
        // Drawn now instead of at the next paint message, because the handles and their points are
        // read directly below.
        RedrawWindowNow(preview, false);
        ASSERT_EQ(custom->GetHandles().GetCount(), kCustomStaffHandleCount);
        SELECTIONS* handle = custom->GetHandles().GetAt(11);
        markedBefore = handle->marked;
        const POINT at = handle->point;
        SendMessageA(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        // Fetched again from the list, so the check holds even if the click rebuilt the handles.
        markedAfter = custom->GetHandles().GetAt(11)->marked;
        otherAfter = custom->GetHandles().GetAt(13)->marked;
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }));
    EXPECT_TRUE(markedBefore);
    EXPECT_FALSE(markedAfter);
    EXPECT_TRUE(otherAfter);
    EXPECT_TRUE(spec.IsCustomLines());
    EXPECT_EQ(spec.GetCustomLineMask(), (1u << 9) | (1u << 13));
}

TEST_F(CustomStaffDialogTest, AStandardStaffShowsItsLineCountAndMarksItsLines)
{
    StaffSpec spec;
    spec.SetLineCount(3);
    std::string count;
    int marked = 0;
    ASSERT_TRUE(Run(spec, [&](HWND dialog) {
        count = Text(dialog, kCustomStaffLineCountField);
        HWND preview = GetDlgItem(dialog, kCustomStaffPreviewItem);
        auto* custom = static_cast<CustomStaffDialog*>(GetWindowUserWord(preview));
        RedrawWindowNow(preview, false);
        for (int32_t i = 0; i < kCustomStaffLinePositions; ++i) {
            marked += custom->GetHandles().GetAt(i)->marked ? 1 << (i - 11) : 0;
        }
        // Far more than a staff may have; the count ends at kCustomStaffMostLines, and typing it
        // does not turn the staff into one with custom lines.
        Leave(dialog, kCustomStaffLineCountField, "250");
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }));
    EXPECT_EQ(count, "3");
    EXPECT_EQ(marked, 0b111) << "positions 11 to 13";
    EXPECT_EQ(spec.GetStaffLines(), kCustomStaffMostLines);
    EXPECT_FALSE(spec.IsCustomLines());
}

}  // namespace custom_staff_dialog_test
