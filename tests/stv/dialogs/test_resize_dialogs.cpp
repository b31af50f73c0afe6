/*
 * Drives the resize dialogs for a percentage, pages, systems and staves as a user would, and
 * checks what they hand back. A test stores the pages or systems it needs, puts a lambda in
 * g_resizeDriver and calls a Run function. While the dialog is open, DriveResizeDialog passes its
 * window to the lambda, which reads and fills items by number and presses OK or Cancel. Results
 * come back through the pointers given to the Run function. The fixture has to load the resource
 * library and register the driver before a dialog is run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "stv/dialogs/resize_dialogs.h"
#include "velmar/options/page_format.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/util/format_measurement.h"
#include "velmar/layout/layout_document.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "win32/windows.h"

namespace resize_dialogs_test {

// The lambdas stored here capture test locals by reference, so one must not be called once its
// test body has ended. TearDown empties it.
std::function<void(HWND)> g_resizeDriver;

// Registered once in SetUp, so a test changes what happens in a dialog by assigning g_resizeDriver
// alone. The check matters because calling an empty std::function throws.
void DriveResizeDialog(HWND dialog, int, void*)
{
    if (g_resizeDriver)
        g_resizeDriver(dialog);
}

// Text past 63 characters is cut off, which is ample for the numbers and percentages read here.
std::string ResizeItemText(HWND dialog, int item)
{
    char text[64] = "";
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    return text;
}

// Sends the dialog the notification of a click without clicking the button itself. SendMessageA
// returns after the dialog has handled it, so a driver can read the new state on its next line.
void PressResizeButton(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

// A document of a few pages and systems with the resource library loaded.
class ResizeDialogs : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        // The handle is a global shared with other tests, so the old value is kept and TearDown
        // puts it back.
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvSetModalDialogDriver(DriveResizeDialog, nullptr);
        StvClearBeepLog();
        g_resizeDriver = nullptr;
        keptUnit = GetMeasurementUnit();
    }
    // Undoes SetUp in reverse. The driver is unregistered before the library that holds the dialog
    // resources is freed.
    void TearDown() override
    {
        SetMeasurementUnit(keptUnit);
        g_resizeDriver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        LayoutDocument::TearDown();
    }
    // Pages are numbered from 1. A failed ASSERT_TRUE leaves only this helper, not the test that
    // called it.
    static void StorePages(int16_t count)
    {
        for (int16_t page = 1; page <= count; ++page) {
            PageSpec spec;
            spec.SetFromPageFormat(page, page, PAGEFORMAT());
            ASSERT_TRUE(spec.Save(page));
        }
    }
    // System n gets mestart n and mend n + 1, so system 3 starts at the number where system 2
    // ends.
    static void StoreSystems(int16_t count)
    {
        for (int16_t system = 1; system <= count; ++system) {
            StaffSystemSpec spec;
            spec.mestart = system;
            spec.mend = int16_t(system + 1);
            SaveOtherArrayData(kStaffSystemSpecTag, uint16_t(system), 0, &spec, kStaffSystemSpecBytes, true);
        }
    }

    HMODULE keptLibrary = nullptr;
    MeasurementUnit keptUnit = kUnitInches;
};

// Out of range input is clamped rather than refused, and OK still succeeds: 5, -20 and an empty
// field give 10, and 1500 gives 999. Both templates have to behave alike.
TEST_F(ResizeDialogs, PercentageIsHeldBetweenTenAndNineHundredNinetyNine)
{
    struct Case {
        const char* typed;
        int16_t percent;
    } const cases[] = {{"5", 10}, {"1500", 999}, {"75", 75}, {"-20", 10}, {"", 10}, {"999", 999}};
    for (const int templateId : {253, 254}) {
        for (const Case& c : cases) {
            g_resizeDriver = [&](HWND dialog) {
                EXPECT_EQ(ResizeItemText(dialog, kResizePercentItem), "100");
                SetDlgItemTextA(dialog, kResizePercentItem, c.typed);
                PressResizeButton(dialog, IDOK);
            };
            int16_t percent = 100;
            const bool ok = templateId == 253 ? RunPercentDialog253(nullptr, &percent)
                                              : RunPercentDialog254(nullptr, &percent);
            EXPECT_TRUE(ok);
            EXPECT_EQ(percent, c.percent) << templateId << " " << c.typed;
        }
    }
    // Cancel has to leave the caller's 80 alone even though the field holds a valid 50.
    g_resizeDriver = [](HWND dialog) {
        SetDlgItemTextA(dialog, kResizePercentItem, "50");
        PressResizeButton(dialog, IDCANCEL);
    };
    int16_t percent = 80;
    EXPECT_FALSE(RunPercentDialog253(nullptr, &percent));
    EXPECT_EQ(percent, 80);
}

TEST_F(ResizeDialogs, PagesOpenInFromModeAndAcceptAnEmptyLastAsThePageCount)
{
    StorePages(5);
    g_resizeDriver = [](HWND dialog) {
        EXPECT_TRUE(IsDlgButtonChecked(dialog, 13));
        EXPECT_FALSE(IsDlgButtonChecked(dialog, 9));
        EXPECT_EQ(ResizeItemText(dialog, 10), "2");
        EXPECT_EQ(ResizeItemText(dialog, 14), "2");
        EXPECT_EQ(ResizeItemText(dialog, 12), "3");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 10)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 12)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 14)));
        // Into range mode: the range fields take over.
        PressResizeButton(dialog, 9);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 10)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 14)));
        SetDlgItemTextA(dialog, 12, "");
        SetDlgItemTextA(dialog, kResizePercentItem, "80");
        PressResizeButton(dialog, IDOK);
    };
    // The option values 7 and 9 are neither 0 nor 1, so the test notices if the dialog rewrites
    // them instead of passing them through.
    int16_t percent = 100, first = 2, last = 3;
    uint8_t mode = 0, optionA = 7, optionB = 9;
    ASSERT_TRUE(RunResizePagesDialog(nullptr, &percent, &first, &last, &mode, &optionA, &optionB));
    EXPECT_EQ(percent, 80);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 5);
    // Range mode comes back as 1 here.
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(optionA, 7);
    EXPECT_EQ(optionB, 9);
    EXPECT_EQ(StvBeepLogCount(), 0);
}

// In range mode the from field is valid, and in from mode the range fields are, so just one input
// can be at fault. OK then beeps once, keeps the dialog open and moves the focus to that input.
TEST_F(ResizeDialogs, AWrongRangeBeepsAndFocusesTheFieldToCorrect)
{
    StorePages(5);
    struct Case {
        bool rangeMode;
        const char* first;
        const char* last;
        const char* from;
        int focused;
    } const cases[] = {
        {true, "6", "5", "1", 10},  // first past a last that is the page count
        {true, "4", "2", "1", 12},  // last before first, below the page count
        {true, "0", "3", "1", 10},
        {false, "1", "1", "6", 14},
        {false, "1", "1", "0", 14},
    };
    for (const Case& c : cases) {
        StvClearBeepLog();
        int focused = -1;
        bool stayedOpen = false;
        g_resizeDriver = [&](HWND dialog) {
            if (c.rangeMode)
                PressResizeButton(dialog, 9);
            SetDlgItemTextA(dialog, 10, c.first);
            SetDlgItemTextA(dialog, 12, c.last);
            SetDlgItemTextA(dialog, 14, c.from);
            PressResizeButton(dialog, IDOK);
            // Window state and focus have to be read before the Cancel below closes the dialog and
            // lets the Run function return false.
            stayedOpen = IsWindow(dialog) && IsWindowVisible(dialog);
            focused = GetDlgCtrlID(GetFocus());
            PressResizeButton(dialog, IDCANCEL);
        };
        int16_t percent = 100, first = 1, last = 1;
        uint8_t mode = 0, optionA = 0, optionB = 0;
        EXPECT_FALSE(RunResizePagesDialog(nullptr, &percent, &first, &last, &mode, &optionA, &optionB));
        EXPECT_TRUE(stayedOpen) << c.first;
        EXPECT_EQ(focused, c.focused) << c.first << " " << c.last << " " << c.from;
        EXPECT_EQ(StvBeepLogCount(), 1) << c.first;
    }
}

// Item numbers differ from the pages dialog: the from button is 12 and its field 13. The dialog
// opens in from mode although mode goes in as 1, and it comes back as 0 with last set to the count
// of 4 systems.
TEST_F(ResizeDialogs, SystemsFromOneToTheEnd)
{
    StoreSystems(4);
    g_resizeDriver = [](HWND dialog) {
        EXPECT_TRUE(IsDlgButtonChecked(dialog, 12));
        SetDlgItemTextA(dialog, 13, "2");
        PressResizeButton(dialog, IDOK);
    };
    int16_t percent = 90, first = 1, last = 1;
    uint8_t mode = 1;
    ASSERT_TRUE(RunResizeSystemsDialog(nullptr, &percent, &first, &last, &mode));
    EXPECT_EQ(percent, 90);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 4);
    EXPECT_EQ(mode, 0);
}

// The result is the height as a share of 6144, times the percentage, in hundredths of a percent.
// 4608 is 75 % of 6144, and 80 % of that is 60 %, or 6000.
TEST_F(ResizeDialogs, StaffSizeFollowsHeightAndPercentage)
{
    EXPECT_EQ(ResizedStaffSizeHundredths(6144, 100), 10000);
    EXPECT_EQ(ResizedStaffSizeHundredths(6144, 50), 5000);
    EXPECT_EQ(ResizedStaffSizeHundredths(4608, 80), 6000);

    StoreSystems(3);
    SetMeasurementUnit(kUnitSpaces);
    g_resizeDriver = [](HWND dialog) {
        EXPECT_EQ(ResizeItemText(dialog, 12), "100 %");
        EXPECT_EQ(ResizeItemText(dialog, 9), "4");  // 96 VVPU is four spaces
        EXPECT_TRUE(IsDlgButtonChecked(dialog, 18));
        EXPECT_TRUE(IsDlgButtonChecked(dialog, 15));
        SetDlgItemTextA(dialog, kResizePercentItem, "50");
        EXPECT_EQ(ResizeItemText(dialog, 12), "50 %");
        // Another unit shows the same height in it.
        SendDlgItemMessageA(dialog, 10, CB_SETCURSEL, WPARAM(kUnitPoints - 1), 0);
        // CB_SETCURSEL does not notify the dialog, so the test sends CBN_SELCHANGE itself.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(10, CBN_SELCHANGE), 0);
        EXPECT_EQ(ResizeItemText(dialog, 9), "24");
        SetDlgItemTextA(dialog, 9, "18");
        EXPECT_EQ(ResizeItemText(dialog, 12), "37 %");  // 3750 hundredths
        // Typing a range switches to range mode.
        SetDlgItemTextA(dialog, 21, "2");
        EXPECT_TRUE(IsDlgButtonChecked(dialog, 17));
        CheckDlgButton(dialog, 24, BST_CHECKED);
        PressResizeButton(dialog, IDOK);
    };
    int16_t percent = 100, first = 1, last = 3;
    int32_t height = 6144;
    uint8_t optionA = 0, optionB = 1, optionC = 0, mode = 0;
    ASSERT_TRUE(RunResizeStaffDialog(nullptr, &percent, &height, &first, &last, &optionA, &optionB, &optionC, &mode));
    EXPECT_EQ(percent, 50);
    // 24 points equal 96 VVPU, so 18 points are 72, and in sixty-fourths that is 72 * 64 = 4608.
    EXPECT_EQ(height, 4608);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2);
    EXPECT_EQ(optionA, 0);
    EXPECT_EQ(optionB, 1);
    EXPECT_EQ(optionC, 1);
    // This dialog gives 0 for range mode, where the pages dialog gives 1.
    EXPECT_EQ(mode, 0);
}

}  // namespace resize_dialogs_test
