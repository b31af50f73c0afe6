// The custom numbering dialog (a base below 2 refused), the time format
// dialog, the region fonts and enclosures by number, and the MIDI thru
// toggle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "../../velmar/db/undo_edit_document.h"
#include "support/graphics_state_guard.h"
#include "stv/dialogs/symbol_select.h"
#include "velmar/db/current_state.h"
#include "velmar/records/enclosure.h"
#include "velmar/graphics/context_font_state.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/graphics/win_font_cache.h"
#include "stv/measuretools/measure_number_styles.h"
#include "velmar/playback/midi_thru.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/util/app_globals.h"
#include "velmar/records/fontspec.h"
#include "win32/windows.h"

namespace measure_number_styles_test {

namespace {

// The script that plays the user in the next dialog. A test stores a lambda here, then calls a
// Run...Dialog function; Drive passes it the open dialog, and the script has to end that dialog
// itself with IDOK or IDCANCEL. The lambdas capture locals of the test by reference, so TearDown
// empties this before another test can run a stale one.
std::function<void(HWND)> g_driver;

// Calling an empty std::function throws, so a dialog opened with no script set is left alone.
void Drive(HWND dialog, int, void*)
{
    if (g_driver)
        g_driver(dialog);
}

// Saves the two program globals these tests change, the resource library handle and the thru mode,
// and puts them back afterwards so that the order of tests does not matter.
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
        // The global is the only record of the library loaded in SetUp, so it is freed before the
        // kept handle overwrites it.
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = kept;
        SetThruChannelMode(keptThru);
    }
    static void Press(HWND dialog, int item)
    {
        // SendMessageA returns only after the dialog has handled the click, so a script can check
        // the result of a press on its very next line.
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
    // Set beforehand so that the last check can tell a dialog that changes only its own bits from
    // one that rewrites the whole flag word.
    region.flag = uint16_t(region.flag | 0x0002);
    // No base is negative, so a script that never ran shows up as -1 instead of the expected 10.
    int32_t shownBase = -1;
    g_driver = [&shownBase](HWND dialog) {
        BOOL ok = FALSE;
        shownBase = int32_t(GetDlgItemInt(dialog, kNumberingBaseItem, &ok, FALSE));
        SetDlgItemInt(dialog, kNumberingBaseItem, 26, FALSE);
        SetDlgItemTextA(dialog, kNumberingSymbolItem, "A");
        // CheckDlgButton sets the state without sending a click, so the script clears the plain
        // box and checks the other one itself. Plain off with repeated on is what reads back as
        // style 3.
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
    // Takes the place of the symbol picker: it writes the picked character through the pointer and
    // returns true for a choice made.
    SetSymbolSelectChooser([](HWND, uint32_t* character, int16_t, int16_t, uint16_t) {
        *character = 'a';
        return true;
    });
    MeasNumbRegion region;
    region.SetNumberingStyle(1);
    // The item text is checked inside the script because the dialog and its items are gone once
    // RunNumberingStyleDialog returns.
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
    // TearDown does not reset the chooser, so it is done here. The EXPECT above does not end the
    // test when it fails, so this line is still reached.
    SetSymbolSelectChooser(nullptr);
    EXPECT_EQ(region.GetNumberingStyle(), 4);
}

TEST_F(NumberingDialogs, ABaseBelowTwoIsRefusedAndTheDialogStays)
{
    for (const UINT base : {0u, 1u}) {
        MeasNumbRegion region;
        region.SetNumberingStyle(1);
        // Counts runs of the script. Exactly one means that the refused OK left the same dialog
        // open and did not start a second one.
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
        // Style 1 gave the region base 10, so 10 here means that neither the refused value nor the
        // cancel wrote to it.
        EXPECT_EQ(region.base, 10) << base;
        EXPECT_EQ(presses, 1);
    }
}

TEST_F(NumberingDialogs, TheTimeFormatDialogSelectsTheChoiceCountedFromOne)
{
    MeasNumbRegion region;
    region.SetTimeNumberFormat(2, false);
    // Stays null if the script never runs; without this check the expectations inside the script
    // could be skipped unnoticed.
    HWND seen = nullptr;
    g_driver = [&seen](HWND dialog) {
        seen = dialog;
        // Combo indexes count from 0 and the format number equals the index: format 2 shows as
        // index 2, and index 4 chosen below is stored as format 4.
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
    // Three fonts of three values each, so number n starts at index 3 * (n - 1). Number 2 starts
    // at index 3 and reads 2, 12, 1; number 4 would start at index 9, just past the end.
    const int16_t block[9] = {1, 10, 0, 2, 12, 1, 3, 14, 2};
    FONTSPEC font{};
    GetRegionNumberFont(block, 2, &font);
    EXPECT_EQ(font.fontId, 2);
    EXPECT_EQ(font.size, 12);
    // The same variable is passed again while it still holds font 2 at size 12, so the zeros below
    // show that a number out of range clears the result.
    GetRegionNumberFont(block, 4, &font);
    EXPECT_EQ(font.fontId, 0);
    EXPECT_EQ(font.size, 0);
}

TEST_F(NumberingDialogs, TheThruToggleTurnsAnyModeOffAndOffIntoModeThree)
{
    for (const int32_t mode : {kThruByChannelTable, kThruFixedChannel, kThruKeepChannel, kThruByStaffTable}) {
        // Each pass sets its own mode, because the pass before it ends in mode 3.
        SetThruChannelMode(mode);
        ToggleMidiThru();
        EXPECT_EQ(GetThruChannelMode(), kThruOff) << mode;
        ToggleMidiThru();
        EXPECT_EQ(GetThruChannelMode(), 3) << "not the earlier mode " << mode;
    }
}

namespace {

constexpr int16_t kEnclosureTestFont = 31021;

// Gives the region two fonts that differ only in size, 12 for the first and 24 for the second, so
// a margin shows which font it was taken from. The part half starts as a copy of the score half.
class RegionEnclosures : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
        ASSERT_TRUE(
            WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kEnclosureTestFont, 0x2001, 0, "DejaVu Sans"));
        region.scoreData.startFont = FONTSPEC{kEnclosureTestFont, 12, 0};
        region.scoreData.multipleFont = FONTSPEC{kEnclosureTestFont, 24, 0};
        region.partData = region.scoreData;
    }
    // The margin a font sizes: three digits wide or one line high, whichever
    // is more, plus a third of the digits, halved.
    static int16_t MarginFor(const FONTSPEC& font)
    {
        StGStateScales kept;
        GlobalGState.SetScale(100.0f, false, true);
        GlobalGState.SetFontScaling(100.0f, false);
        StDrawContext device;
        EGraphicsContext* context = GlobalGState.GetCurrentContext();
        // An ASSERT cannot be used in a function that returns a value, hence the EXPECT followed
        // by an early return.
        EXPECT_NE(context, nullptr);
        if (!context)
            return 0;
        SetDrawFont(font);
        const int32_t h = context->GetRealizedFont()->lineHeight;
        // One digit is rounded first and then tripled: a width of 6.6 gives 7 and then 21, where
        // rounding the total would give 20.
        const int32_t w = int32_t(std::lround(context->GetCharWidth('3'))) * 3;
        EXPECT_GT(h, 0);
        EXPECT_GT(w, 0);
        // Integer division throughout. With h = 20 and w = 18 this is (20 + 6) / 2 = 13; with h =
        // 14 and w = 21 it is (21 + 7) / 2 = 14.
        return int16_t((std::max(h, w) + w / 3) / 2);
    }
    GraphicsStateGuard graphics;
    MeasNumbRegion region;
};

}  // namespace

TEST_F(RegionEnclosures, ANewShapeIsSizedForThreeDigitsOfTheRegionsFont)
{
    struct Case {
        const char* name;
        int16_t flagBefore;  // the shape before (0 none), of fixed size
        int32_t shape;
        int32_t shapeAfter;
        bool fixedSize;
        bool initialised;
    };
    const Case cases[] = {
        {"no shape yet: from the defaults", 0, 2, 2, false, true},
        {"11 keeps the shape", 3, 11, 3, false, false},
        {"shape 5 is of fixed size", 2, 5, 5, true, false},
    };
    const int16_t margin = MarginFor(region.scoreData.startFont);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enclosure before;
        if (c.flagBefore != 0) {
            before.SetShapeKind(c.flagBefore);
            // The earlier shape starts out with the fixed size bit, so the false expected in the
            // row for 11 means that the call cleared it.
            before.flag = uint16_t(before.flag | kEnclosureFixedSize);
        }
        // A marker: 7 survives when the enclosure is only adjusted and is lost when it is filled
        // from the defaults.
        before.lineWidth = 7;
        region.scoreData.startEnclosure = before;
        const Enclosure second = region.scoreData.multipleEnclosure;
        SetRegionEnclosureShape(region, 1, c.shape, true);
        const Enclosure& after = region.scoreData.startEnclosure;
        EXPECT_EQ(after.GetShapeKind(), c.shapeAfter);
        EXPECT_EQ((after.flag & kEnclosureFixedSize) != 0, c.fixedSize);
        EXPECT_EQ(after.xMargin, margin);
        EXPECT_EQ(after.yMargin, margin);
        EXPECT_EQ(after.lineWidth == 7, !c.initialised);
        EXPECT_EQ(std::memcmp(&second, &region.scoreData.multipleEnclosure, sizeof second), 0)
            << "the other enclosure is left alone";
    }

    // The second enclosure of the part half takes the second font's size.
    const MeasNumbRegionHalf score = region.scoreData;
    // The number picks the enclosure, 1 for start and 2 for multiple, and the last argument picks
    // the half, true for score and false for part.
    SetRegionEnclosureShape(region, 2, 2, false);
    EXPECT_EQ(region.partData.multipleEnclosure.xMargin, MarginFor(region.partData.multipleFont));
    EXPECT_GT(region.partData.multipleEnclosure.xMargin, margin) << "a larger font, a larger enclosure";
    EXPECT_EQ(std::memcmp(&score, &region.scoreData, sizeof score), 0);
    SetRegionEnclosureShape(region, 3, 2, true);
    EXPECT_EQ(std::memcmp(&score, &region.scoreData, sizeof score), 0) << "only enclosures 1 and 2";
}

}  // namespace measure_number_styles_test
