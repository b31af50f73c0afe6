// The four small value dialogs: what each shows of the values handed in,
// what its buttons do, and that values come back only on OK.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "stv/dialogs/small_value_dialogs.h"
#include "velmar/options/entry_draw_options.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "win32/winuser.h"

namespace small_value_dialogs_test {

// What a test does inside the open dialog. It is set before the Edit call and read back through
// its captures afterwards; left empty, the dialog is closed untouched.
std::function<void(HWND)> g_act;
// The command that closes the dialog. It holds for every later dialog of the same test, so a test
// that switches to IDCANCEL stays on it.
int g_end = IDOK;
int g_template = 0;

// Plays the user while a modal dialog is up. The closing command has to come after the action, so
// that OK sees the action's edits.
void Drive(HWND dialog, int templateId, void*)
{
    g_template = templateId;
    if (g_act)
        g_act(dialog);
    SendMessageA(dialog, WM_COMMAND, WPARAM(g_end), 0);
}

// Sends the notification alone, which does not tick the button by itself; a mark seen after a
// Click was therefore set by the dialog's own handling.
void Click(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), 0);
}

bool Checked(HWND dialog, int item)
{
    return IsDlgButtonChecked(dialog, item) == BST_CHECKED;
}

class SmallValueDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        g_act = nullptr;
        g_end = IDOK;
        g_template = 0;
        keptUnit = GetMeasurementUnit();
        // In this unit the dot adjustment's whole numbers, such as 11 and -4, go through the
        // measurement fields and come back the same.
        SetMeasurementUnit(kUnitVvpu);
        StvSetModalDialogDriver(Drive, nullptr);
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        SetMeasurementUnit(keptUnit);
        // The size dialog keeps its unit from one opening to the next, and one test leaves
        // kUnitVvpu there.
        SetSizeChoiceUnit(kUnitPoints);
    }
    // Given a value here because TearDown also runs when SetUp stops at its first assertion,
    // before the real unit was read.
    MeasurementUnit keptUnit = kUnitInches;
};

TEST_F(SmallValueDialogs, ItemsThatDoNotRunToTheEndOpenOnSingleItemsWhereAClickTogglesOneItem)
{
    // Bytes 0 to 9 are the items. Items 2 and 5 are set but 6 to 9 are not, so this is no run to
    // the end. The two 7s show that the bytes after the items survive in this mode.
    uint8_t record[12] = {0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 7, 7};
    // Neither 0 nor 1, so a flag that was written can be told from one left alone.
    uint8_t none = 9;
    bool single = false;
    g_act = [&](HWND dialog) {
        single = Checked(dialog, kTenItemSingleRadio) && !Checked(dialog, kTenItemRunRadio);
        Click(dialog, kTenItemFirstBox + 7);
    };
    ASSERT_TRUE(EditTenItemSelection(nullptr, record, &none));
    EXPECT_EQ(g_template, kTenItemDialog);
    EXPECT_TRUE(single);
    const uint8_t toggled[12] = {0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 7, 7};
    EXPECT_EQ(std::memcmp(record, toggled, 12), 0);
    EXPECT_EQ(none, 0);

    // A run to the end opens on the run mode, where a click starts the run there.
    uint8_t run[12] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0};
    bool runMode = false;
    g_act = [&](HWND dialog) {
        runMode = Checked(dialog, kTenItemRunRadio);
        Click(dialog, kTenItemFirstBox + 3);
    };
    ASSERT_TRUE(EditTenItemSelection(nullptr, run, &none));
    EXPECT_TRUE(runMode);
    // The click on item 3 fills 3 to 9, although only 8 and 9 were set before.
    const uint8_t fromThree[12] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0};
    EXPECT_EQ(std::memcmp(run, fromThree, 12), 0);

    // Cancel gives nothing back.
    g_end = IDCANCEL;
    g_act = [](HWND dialog) { Click(dialog, kTenItemLastBox); };
    none = 9;
    EXPECT_FALSE(EditTenItemSelection(nullptr, run, &none));
    EXPECT_EQ(std::memcmp(run, fromThree, 12), 0);
    EXPECT_EQ(none, 9);
}

TEST_F(SmallValueDialogs, ClearingEveryItemAndOkSetTheNoneSelectedFlag)
{
    // The last item is set, but 2 to 8 are not. Clicking the last box has to clear items 0 and 1
    // as well and leave the run radio ticked.
    uint8_t record[12] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 5, 5};
    uint8_t none = 0;
    bool boxesClear = false;
    g_act = [&](HWND dialog) {
        Click(dialog, kTenItemLastBox);
        // Set to true only inside the action, so the check also fails if the action never ran.
        boxesClear = true;
        for (int box = kTenItemFirstBox; box <= kTenItemLastBox; ++box)
            boxesClear = boxesClear && !Checked(dialog, box);
        boxesClear = boxesClear && Checked(dialog, kTenItemRunRadio);
    };
    ASSERT_TRUE(EditTenItemSelection(nullptr, record, &none));
    EXPECT_TRUE(boxesClear);
    const uint8_t cleared[12] = {};
    EXPECT_EQ(std::memcmp(record, cleared, 12), 0) << "the two bytes after the items too";
    EXPECT_EQ(none, 1);
}

TEST_F(SmallValueDialogs, TheFlagWordKeepsItsMarkerBitAndOnlyTheTickedBits)
{
    // None of the inputs has bit 0x0800, yet each result does: OK puts it in. From 0xF201 the top
    // four bits are dropped and 0x0200 and 0x0001 stay, giving 0x0A01 with the marker. The boxes
    // run against the bits: ticking the tenth box gives bit 0, hence 0x0801.
    struct Case {
        uint16_t in;
        std::function<void(HWND)> act;
        uint16_t out;
    } const cases[] = {
        {0x03FF, [](HWND d) {
             for (int box = kTenBitFirstBox; box <= kTenBitLastBox; ++box)
                 CheckDlgButton(d, box, BST_UNCHECKED);
         },
         0x0800},
        {0xF201, nullptr, 0x0A01},
        {0x0000, [](HWND d) { CheckDlgButton(d, kTenBitFirstBox + 9, BST_CHECKED); }, 0x0801},
    };
    for (const Case& c : cases) {
        uint16_t flags = c.in;
        g_act = c.act;
        ASSERT_TRUE(EditTenBitFlags(nullptr, &flags));
        EXPECT_EQ(flags, c.out) << c.in;
    }
    // Has no marker bit, so a Cancel that wrote anyway would show up as 0x0805.
    uint16_t flags = 0x0005;
    g_end = IDCANCEL;
    g_act = nullptr;
    EXPECT_FALSE(EditTenBitFlags(nullptr, &flags));
    EXPECT_EQ(flags, 0x0005);
}

TEST_F(SmallValueDialogs, TheDotResetZeroesTheRecordAndTakesTheDocumentsDotSpacing)
{
    const int16_t keptSpace = DocEntryDrawOptions.dotSpace;
    // A document-wide option that the reset reads; the test puts the old value back at its end.
    DocEntryDrawOptions.dotSpace = 11;
    // No element is zero or 11, so each one the reset leaves alone would show.
    int16_t record[6] = {5, 6, 7, 8, 9, 10};
    uint8_t flag = 1;
    int16_t shownAfterReset = 0;
    g_act = [&](HWND dialog) {
        Click(dialog, kDotAdjustResetButton);
        // The third field belongs to record[3], and the first field, used further down, to
        // record[1]: the fields start one element into the record.
        shownAfterReset = GetDlgItemMeasurementShort(dialog, kDotAdjustFirstField + 2, kUnitCurrent);
    };
    ASSERT_TRUE(EditDotAdjustment(nullptr, &flag, record));
    EXPECT_EQ(g_template, kDotAdjustDialog);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(shownAfterReset, 11);
    const int16_t reset[6] = {0, 0, 0, 11, 0, 0};
    EXPECT_EQ(std::memcmp(record, reset, sizeof record), 0);

    g_act = [](HWND dialog) { SetDlgItemMeasurementShort(dialog, kDotAdjustFirstField, -4, kUnitCurrent); };
    ASSERT_TRUE(EditDotAdjustment(nullptr, &flag, record));
    EXPECT_EQ(record[1], -4);

    g_end = IDCANCEL;
    g_act = [](HWND dialog) { Click(dialog, kDotAdjustResetButton); };
    // The record now holds -4 and 3 where a reset would put 0 and 11, so a reset that got past
    // Cancel would be seen in both.
    record[3] = 3;
    EXPECT_FALSE(EditDotAdjustment(nullptr, &flag, record));
    EXPECT_EQ(record[1], -4);
    EXPECT_EQ(record[3], 3);
    DocEntryDrawOptions.dotSpace = keptSpace;
}

TEST_F(SmallValueDialogs, ThePercentageListShowsItsItemOrOtherAndOkTakesTheChosenForm)
{
    // The first three values each have a list item of their own; 120 has none and falls to item 4,
    // the other one.
    struct Case {
        uint16_t value;
        int item;
    } const cases[] = {{100, 1}, {150, 2}, {200, 3}, {120, 4}};
    for (const Case& c : cases) {
        // Mode 1 says the value is a percentage, mode 0 that it is a length. In mode 1 there is no
        // length to show, so the field holds the default and is disabled.
        uint8_t mode = 1;
        uint16_t value = c.value;
        int shown = 0;
        int32_t length = 0;
        bool lengthEnabled = true;
        g_act = [&](HWND dialog) {
            shown = GetComboSel(dialog, kSizePercentCombo);
            length = GetDlgItemMeasurementShort(dialog, kSizeLengthField, GetSizeChoiceUnit());
            lengthEnabled = IsWindowEnabled(GetDlgItem(dialog, kSizeLengthField)) != FALSE;
        };
        ASSERT_TRUE(EditSizeChoice(nullptr, &mode, &value));
        EXPECT_EQ(shown, c.item) << c.value;
        EXPECT_EQ(length, kSizeDefaultLength);
        EXPECT_FALSE(lengthEnabled);
        EXPECT_EQ(mode, 1);
        EXPECT_EQ(value, c.value);
    }

    // The length form in the dialog's own unit, which it keeps.
    uint8_t mode = 1;
    uint16_t value = 120;
    g_act = [](HWND dialog) {
        Click(dialog, kSizeLengthRadio);
        SetComboSel(dialog, kSizeUnitCombo, kUnitVvpu);
        // The unit change is announced before the text goes in, so that 144 is typed in the new
        // unit and comes back as 144.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kSizeUnitCombo, CBN_SELCHANGE), 0);
        SetDlgItemTextA(dialog, kSizeLengthField, "144");
    };
    ASSERT_TRUE(EditSizeChoice(nullptr, &mode, &value));
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(value, 144);
    EXPECT_EQ(GetSizeChoiceUnit(), kUnitVvpu);

    // The percentage list puts its value into the field; Cancel keeps the values.
    int32_t field = 0;
    // The dialog now opens in the length form with 144. Choosing item 3 must still put 200 into
    // the percentage field, while Cancel leaves mode and value as they were.
    g_act = [&](HWND dialog) {
        SetComboSel(dialog, kSizePercentCombo, 3);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kSizePercentCombo, CBN_SELCHANGE), 0);
        field = GetDlgItemLong(dialog, kSizePercentField);
    };
    g_end = IDCANCEL;
    EXPECT_FALSE(EditSizeChoice(nullptr, &mode, &value));
    EXPECT_EQ(field, 200);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(value, 144);
}

}  // namespace small_value_dialogs_test
