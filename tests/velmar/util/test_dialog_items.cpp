/*
 * Builds a small dialog from template text and checks the helpers that move numbers, timing
 * offsets, lengths and list choices between its controls and program values. The fixture opens a
 * fresh dialog for each test, with an edit field as item 10 and a combo box as item 11. The tests
 * fill a control through a setter or with raw text, then read it back through a getter or as plain
 * text.
 */
#include <gtest/gtest.h>

#include <string>

#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "win32/windows.h"

namespace dialog_items_test {

constexpr int kDialogItemsTemplate = 61900;
const char kDialogItemsText[] =
    "DIALOG 0 0 300 200 Items\n"
    "10 EDIT 0x50810080 10 10 100 24 \"\"\n"
    "11 COMBOBOX 0x50210002 10 40 100 120 \"\"\n"
    "1 BUTTON 0x50010001 10 160 90 26 OK\n";

INT_PTR CALLBACK DialogItemsProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

class DialogItemValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handle is a global, so its earlier value is kept here and put back in TearDown.
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvRegisterDialogTemplate(nullptr, kDialogItemsTemplate, kDialogItemsText);
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kDialogItemsTemplate), nullptr, DialogItemsProc, 0);
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(dialog);
        StvRegisterDialogTemplate(nullptr, kDialogItemsTemplate, nullptr);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
    }
    std::string Text() const
    {
        char text[64] = "";
        GetDlgItemTextA(dialog, 10, text, int(sizeof text));
        return text;
    }

    HMODULE keptLibrary = nullptr;
    HWND dialog = nullptr;
};

TEST_F(DialogItemValues, NumbersAreHeldToTheirRange)
{
    // Text out of range stops at the nearest limit: 70000 gives 32767 signed and 65535 unsigned,
    // and -5 gives 0 unsigned. Leading spaces are skipped and reading ends at the first non-digit,
    // so " 12x" gives 12.
    struct Case {
        const char* text;
        int16_t asShort;
        uint16_t asUShort;
    } const cases[] = {{"300", 300, 300},     {"-5", -5, 0},           {"70000", 32767, 65535}, {"", 0, 0},
                       {"abc", 0, 0},         {" 12x", 12, 12},        {"-99999", -32768, 0}};
    for (const Case& c : cases) {
        SetDlgItemTextA(dialog, 10, c.text);
        EXPECT_EQ(GetDlgItemShort(dialog, 10), c.asShort) << c.text;
        EXPECT_EQ(GetDlgItemUShort(dialog, 10), c.asUShort) << c.text;
    }
    EXPECT_EQ(GetDlgItemUShort(nullptr, 10), 0);
    SetDlgItemShort(dialog, 10, -12);
    EXPECT_EQ(Text(), "-12");
    SetDlgItemLong(dialog, 10, -70000);
    EXPECT_EQ(GetDlgItemLong(dialog, 10), -70000);
}

TEST_F(DialogItemValues, TimingOffsetsShowAsPercentOfAQuarter)
{
    // A quarter is 1024 units, so -512 shows as -50.00 percent. 5000 percent would be 51200 units
    // and is held to INT16_MAX; 0.05 percent is 0.512 units and rounds to 1.
    SetDlgItemDisplayUnits(dialog, 10, -512);
    EXPECT_EQ(Text(), "-50.00");
    EXPECT_EQ(GetDlgItemDisplayUnits(dialog, 10), -512);
    SetDlgItemTextA(dialog, 10, "5000");
    EXPECT_EQ(GetDlgItemDisplayUnits(dialog, 10), INT16_MAX);
    SetDlgItemTextA(dialog, 10, "0.05");
    EXPECT_EQ(GetDlgItemDisplayUnits(dialog, 10), 1);
}

TEST_F(DialogItemValues, LengthsRoundTripThroughAUnit)
{
    SetDlgItemMeasurementFixed(dialog, 10, 6144, kUnitSpaces);
    EXPECT_EQ(Text(), "4");
    EXPECT_EQ(GetDlgItemMeasurementFixed(dialog, 10, kUnitSpaces), 6144);
    // At 18432 to the inch, 6144 is a third of an inch. The five decimals shown are worth only
    // 6143.94, so the getter has to round to return 6144.
    SetDlgItemMeasurementFixed(dialog, 10, 6144, kUnitInches);
    EXPECT_EQ(Text(), "0.33333");
    EXPECT_EQ(GetDlgItemMeasurementFixed(dialog, 10, kUnitInches), 6144);
    SetDlgItemTextA(dialog, 10, "1.5");
    EXPECT_EQ(GetDlgItemMeasurementFixed(dialog, 10, kUnitPoints), 384);
}

TEST_F(DialogItemValues, CombosFillFromListsAndTakeMissingNumbersInOrder)
{
    EXPECT_FALSE(FillComboFromResource(dialog, 11, 61999));
    ASSERT_TRUE(FillComboFromResource(dialog, 11, 1084));
    EXPECT_EQ(SendDlgItemMessageA(dialog, 11, CB_GETCOUNT, 0, 0), 6);
    EXPECT_EQ(GetComboSel(dialog, 11), 0);
    EXPECT_EQ(GetComboNumber(dialog, 11), 0);
    EXPECT_TRUE(SelectComboItemByNumber(dialog, 11, 400, false));
    EXPECT_EQ(GetComboSel(dialog, 11), 3);
    EXPECT_FALSE(SelectComboItemByNumber(dialog, 11, 150, false));
    // 150 is not in the list yet; it goes in at index 2, right after the 100 at index 1, and
    // becomes the selection.
    EXPECT_TRUE(SelectOrInsertComboNumber(dialog, 11, 150));
    EXPECT_EQ(GetComboSel(dialog, 11), 2);
    EXPECT_EQ(GetComboNumber(dialog, 11), 150);
    SetComboSel(dialog, 11, 1);
    EXPECT_EQ(GetComboNumber(dialog, 11), 100);
}

}  // namespace dialog_items_test
