// The custom numbering dialog (a base below 2 refused), the time format
// dialog, the region fonts and enclosures by number, and the MIDI thru
// toggle.
#include <gtest/gtest.h>

#include <functional>

#include "stv/dialogs/symbol_select.h"
#include "stv/measuretools/measure_number_styles.h"
#include "velmar/playback/midi_thru.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/fontspec.h"
#include "win32/windows.h"

namespace measure_number_styles_test {

namespace {

std::function<void(HWND)> g_driver;

void Drive(HWND dialog, int, void*)
{
    if (g_driver)
        g_driver(dialog);
}

class NumberingDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        kept = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvSetModalDialogDriver(Drive, nullptr);
        keptThru = GetThruChannelMode();
    }
    void TearDown() override
    {
        g_driver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = kept;
        SetThruChannelMode(keptThru);
    }
    static void Press(HWND dialog, int item)
    {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), 0);
    }

    HMODULE kept = nullptr;
    int32_t keptThru = 0;
};

}  // namespace

TEST_F(NumberingDialogs, TheNumberingDialogStoresBaseSymbolAndFlags)
{
    MeasNumbRegion region;
    region.SetNumberingStyle(1);
    region.flag = uint16_t(region.flag | 0x0002);
    int32_t shownBase = -1;
    g_driver = [&shownBase](HWND dialog) {
        BOOL ok = FALSE;
        shownBase = int32_t(GetDlgItemInt(dialog, kNumberingBaseItem, &ok, FALSE));
        SetDlgItemInt(dialog, kNumberingBaseItem, 26, FALSE);
        SetDlgItemTextA(dialog, kNumberingSymbolItem, "A");
        CheckDlgButton(dialog, kNumberingPlainBox, BST_UNCHECKED);
        CheckDlgButton(dialog, kNumberingRepeatedBox, BST_CHECKED);
        Press(dialog, IDOK);
    };
    EXPECT_TRUE(RunNumberingStyleDialog(nullptr, region));
    EXPECT_EQ(shownBase, 10);
    EXPECT_EQ(region.base, 26);
    EXPECT_EQ(region.startChar, 'A');
    EXPECT_EQ(region.GetNumberingStyle(), 3);
    EXPECT_EQ(region.flag & 0x0002, 0x0002) << "other flags are kept";
}

TEST_F(NumberingDialogs, TheSymbolButtonPutsThePickedCharacterIntoTheSymbolItem)
{
    SetSymbolSelectChooser([](HWND, uint32_t* character, int16_t, int16_t, uint16_t) {
        *character = 'a';
        return true;
    });
    MeasNumbRegion region;
    region.SetNumberingStyle(1);
    g_driver = [](HWND dialog) {
        SetDlgItemInt(dialog, kNumberingBaseItem, 26, FALSE);
        Press(dialog, kNumberingSymbolButton);
        char text[4] = {};
        GetDlgItemTextA(dialog, kNumberingSymbolItem, text, sizeof text);
        EXPECT_STREQ(text, "a");
        CheckDlgButton(dialog, kNumberingPlainBox, BST_UNCHECKED);
        CheckDlgButton(dialog, kNumberingCountedBox, BST_CHECKED);
        Press(dialog, IDOK);
    };
    EXPECT_TRUE(RunNumberingStyleDialog(nullptr, region));
    SetSymbolSelectChooser(nullptr);
    EXPECT_EQ(region.GetNumberingStyle(), 4);
}

TEST_F(NumberingDialogs, ABaseBelowTwoIsRefusedAndTheDialogStays)
{
    for (const UINT base : {0u, 1u}) {
        MeasNumbRegion region;
        region.SetNumberingStyle(1);
        int presses = 0;
        g_driver = [&presses, base](HWND dialog) {
            SetDlgItemInt(dialog, kNumberingBaseItem, base, FALSE);
            Press(dialog, IDOK);
            ++presses;
            // Still open: cancel it.
            if (IsWindow(dialog))
                Press(dialog, IDCANCEL);
        };
        EXPECT_FALSE(RunNumberingStyleDialog(nullptr, region)) << base;
        EXPECT_EQ(region.base, 10) << base;
        EXPECT_EQ(presses, 1);
    }
}

TEST_F(NumberingDialogs, TheTimeFormatDialogSelectsTheChoiceCountedFromOne)
{
    MeasNumbRegion region;
    region.SetTimeNumberFormat(2, false);
    HWND seen = nullptr;
    g_driver = [&seen](HWND dialog) {
        seen = dialog;
        EXPECT_EQ(SendDlgItemMessageA(dialog, kTimeFormatCombo, CB_GETCURSEL, 0, 0), 2) << "choice 2 is item 3";
        SendDlgItemMessageA(dialog, kTimeFormatCombo, CB_SETCURSEL, 4, 0);
        CheckDlgButton(dialog, kTimeFormatExtraBox, BST_CHECKED);
        Press(dialog, IDOK);
    };
    EXPECT_TRUE(RunTimeNumberFormatDialog(nullptr, region));
    EXPECT_NE(seen, nullptr);
    bool extra = false;
    EXPECT_EQ(region.GetTimeNumberFormat(&extra), 4);
    EXPECT_TRUE(extra);
}

TEST_F(NumberingDialogs, FontsAndEnclosuresAreTakenByTheirNumber)
{
    const int16_t block[9] = {1, 10, 0, 2, 12, 1, 3, 14, 2};
    FONTSPEC font{};
    GetRegionNumberFont(block, 2, &font);
    EXPECT_EQ(font.fontId, 2);
    EXPECT_EQ(font.size, 12);
    GetRegionNumberFont(block, 4, &font);
    EXPECT_EQ(font.fontId, 0);
    EXPECT_EQ(font.size, 0);
}

TEST_F(NumberingDialogs, TheThruToggleTurnsAnyModeOffAndOffIntoModeThree)
{
    for (const int32_t mode : {kThruByChannelTable, kThruFixedChannel, kThruKeepChannel, kThruByStaffTable}) {
        SetThruChannelMode(mode);
        ToggleMidiThru();
        EXPECT_EQ(GetThruChannelMode(), kThruOff) << mode;
        ToggleMidiThru();
        EXPECT_EQ(GetThruChannelMode(), 3) << "not the earlier mode " << mode;
    }
}

}  // namespace measure_number_styles_test
