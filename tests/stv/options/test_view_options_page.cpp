// The view preferences page against the program's settings file, the
// defined zooms and the display switches.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "option_page_sheet.h"
#include "stv/options/defined_zoom.h"
#include "stv/options/preferences_sheet.h"
#include "stv/options/view_options_page.h"
#include "velmar/settings/hidden_text_shade.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/settings/settings_access.h"
#include "velmar/text/measure_numbers.h"
#include "velmar/util/platform_services.h"
#include "velmar/view/handle_size.h"
#include "velmar/view/selection_handles.h"
#include "velmar/midifile/transcription_input_options.h"
#include "stv/midifile/midi_tool.h"
#include "stv/tools/smart_shape_tool_state.h"

namespace view_options_page_test {
namespace {

namespace fs = std::filesystem;
using namespace option_page_sheet;

// The warnings test writes these two settings directly, to start from a state with warnings
// switched off.
constexpr SettingID kStv2K1 = MakeSettingID(kSettingsSectionSettings, 328);
constexpr SettingID kQuickStart = MakeSettingID(kSettingsSectionSettings, 321);

// Points the program at a settings file in a temporary folder and puts back the shade, the handle
// size and the measure number choice afterwards. Other switches that a test changes are not kept
// here, so the test has to restore them itself.
class ViewPreferences : public OptionPageSheet {
protected:
    void SetUp() override
    {
        OptionPageSheet::SetUp();
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        folder_ = fs::temp_directory_path() / ("stv_view_prefs_" + std::to_string(getpid()));
        // An earlier process may have had the same id and left its folder behind; the settings
        // file must not exist yet.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        ini_ = folder_ / "Vistel.ini";
        // The path has to be copied before the next line overwrites the global buffer.
        std::snprintf(keptIni_, sizeof keptIni_, "%s", ProgramIniPath);
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", ini_.string().c_str());
        keptShade_ = GetHiddenTextShade();
        GetHandleSize(&keptHandleWidth_, &keptHandleHeight_);
        keptDisplayed_ = GetUseDisplayedMeasureNumbers();
        ResetProgramOptions();
    }
    void TearDown() override
    {
        // These setters run while the path still names the temporary file, so whatever they store
        // does not reach the file in use before the test.
        SetHandleSize(keptHandleWidth_, keptHandleHeight_);
        SetHiddenTextShade(keptShade_);
        SetUseDisplayedMeasureNumbers(keptDisplayed_);
        ResetProgramOptions();
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", keptIni_);
        std::error_code ignored;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not keep the base TearDown from running.
        fs::remove_all(folder_, ignored);
        OptionPageSheet::TearDown();
    }
    fs::path folder_;
    fs::path ini_;
    char keptIni_[260] = {};
    int32_t keptShade_ = 0;
    int32_t keptHandleWidth_ = 0;
    int32_t keptHandleHeight_ = 0;
    bool keptDisplayed_ = false;
};

// Values out of range are pulled to the nearer limit without keeping the sheet open: 3 becomes 5
// and 2500 becomes 1000. The lower limit itself is allowed, so 5 stays 5.
TEST_F(ViewPreferences, DefinedZoomsAreKeptWithinFiveAndOneThousandPercent)
{
    SCViewOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND shown) {
        Type(shown, kViewZoom1Field, "3");
        Type(shown, kViewZoom2Field, "5");
        Type(shown, kViewZoom3Field, "2500");
        PressOk(sheet);
    });
    EXPECT_EQ(GetDefinedZoom(1), 5);
    EXPECT_EQ(GetDefinedZoom(2), 5);
    EXPECT_EQ(GetDefinedZoom(3), 1000);
}

// The field shows darkness while the setting holds the complement to 100, so typing 30 stores 100
// - 30 = 70.
TEST_F(ViewPreferences, TheShadeFieldShowsHowDarkHiddenTextIs)
{
    SCViewOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND shown) {
        Type(shown, kViewShadeField, "30");
        PressOk(sheet);
    });
    EXPECT_EQ(GetHiddenTextShade(), 70);
}

TEST_F(ViewPreferences, OnlyTheOtherRadioChangesThePage)
{
    SetUseDisplayedMeasureNumbers(true);
    SCViewOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND shown) {
        // This radio is already selected, so clicking it must not mark the page.
        Click(shown, kViewMeasureNumbersDisplayedRadio);
        EXPECT_FALSE(page.IsChanged());
        Click(shown, kViewMeasureNumbersPlainRadio);
        EXPECT_TRUE(page.IsChanged());
        PressOk(sheet);
    });
    EXPECT_FALSE(GetUseDisplayedMeasureNumbers());
}

TEST_F(ViewPreferences, TheWarningsBoxTurnsTheSwitchedOffWarningsBackOn)
{
    // Puts both settings in the state that the box is meant to reverse: 0 should become 2, and
    // true should become false.
    SetSettingInt(kStv2K1, 0);
    SetSettingBool(kQuickStart, true);
    EXPECT_FALSE(AreAllWarningsShown());
    SCViewOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND shown) {
        EXPECT_FALSE(Checked(shown, kViewAllWarningsCheck));
        Click(shown, kViewAllWarningsCheck);
        PressOk(sheet);
    });
    // The defaults passed here differ from the expected values, so a setting that was never
    // written would fail the check instead of passing by default.
    EXPECT_EQ(GetSettingInt(kStv2K1, 0), 2);
    EXPECT_FALSE(GetSettingBool(kQuickStart, true));
    EXPECT_FALSE(AreAllWarningsShown()) << "the pre-print check stays off, so the box starts unchecked";
}

TEST_F(ViewPreferences, TheHandleSizeIsAppliedEvenWhenNothingElseChanged)
{
    SCViewOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND shown) {
        // The text is set directly and not through Type, so the page gets no change mark, yet OK
        // must still read the field.
        SetDlgItemTextA(shown, kViewHandleSizeField, "13");
        PressOk(sheet);
    });
    EXPECT_EQ(page.m_record.handleSize, 13);
    EXPECT_FALSE(page.IsChanged()) << "nothing marked the page changed";
    // The single field feeds both directions, so 13 is expected in the horizontal and the vertical
    // setting.
    EXPECT_EQ(GetSettingInt(kSettingHandleSizeX, 0), 13);
    EXPECT_EQ(GetSettingInt(kSettingHandleSizeY, 0), 13);
}

TEST_F(ViewPreferences, ThePreferencesSheetHoldsEveryPreferencePage)
{
    const auto pages = MakePreferencePages();
    std::vector<int32_t> names;
    for (const auto& page : pages)
        names.push_back(page->GetListNameStringID());
    // Only presence is checked. The order of the pages and any additional ones do not matter to
    // this test.
    for (int32_t name : {9696, 9697, 9699, 9708, 9710, 9715, 9719, 9721}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
}

// Turns the zero-based selection into a position counted from 1. With nothing selected
// CB_GETCURSEL gives -1, so the result is 0.
int ComboSel(HWND page, int item)
{
    return int(SendDlgItemMessageA(page, item, CB_GETCURSEL, 0, 0)) + 1;
}

// Takes a position counted from 1, as ComboSel returns it. The change message is sent by hand
// because setting the selection does not notify the page.
void ChooseComboItem(HWND page, int item, int position)
{
    HWND combo = GetDlgItem(page, item);
    SendMessageA(combo, CB_SETCURSEL, WPARAM(position - 1), 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(item, CBN_SELCHANGE), LPARAM(combo));
}

TEST_F(ViewPreferences, TheOctaveShiftComboNamesTheShiftInTheRadioCaption)
{
    const struct {
        int item;
        int16_t shift;
        int32_t caption;
    } cases[] = {
        {1, -12, kViewShiftedCaptionDown},
        {2, 0, kViewShiftedCaptionNone},
        {3, 12, kViewShiftedCaptionUp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Each case starts without a shift, so the combo opens on item 2 and the earlier case's
        // octave does not carry over.
        SetTransposeOctaveShift(0);
        SCViewOptionsPage page;
        std::string caption;
        RunPage(page, [&](HWND sheet, HWND shown) {
            EXPECT_EQ(ComboSel(shown, kViewOctaveShiftCombo), 2);
            ChooseComboItem(shown, kViewOctaveShiftCombo, c.item);
            // Also holds for item 2, which was selected already: unlike the radios, the combo
            // marks the page on any selection message.
            EXPECT_TRUE(page.IsChanged());
            // Taken before OK, so the caption has to follow the combo at once and not only when
            // the page is applied.
            caption = Text(shown, kViewInputShiftedRadio);
            PressOk(sheet);
        });
        char expected[256] = {};
        LoadResString(c.caption, expected, sizeof expected);
        EXPECT_EQ(caption, expected);
        EXPECT_EQ(GetTransposeOctaveShift(), c.shift);
    }
    // The fixture does not keep the shift, so it is put back here.
    SetTransposeOctaveShift(0);
}

TEST_F(ViewPreferences, TheInputChannelRadiosStoreTheModeAndOnlyTheOtherOneChangesThePage)
{
    SetInputChannelMode(0);
    SCViewOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND shown) {
        EXPECT_TRUE(Checked(shown, kViewInputAsPlayedRadio));
        Click(shown, kViewInputAsPlayedRadio);
        EXPECT_FALSE(page.IsChanged());
        Click(shown, kViewInputShiftedRadio);
        EXPECT_TRUE(page.IsChanged());
        PressOk(sheet);
    });
    EXPECT_EQ(GetInputChannelMode(), 1);
    // The mode was 1 just before, so reading 0 shows that an unknown value is replaced by 0 and
    // not merely ignored. Both settings end at 0, which leaves nothing to restore.
    SetInputChannelMode(7);
    EXPECT_EQ(GetInputChannelMode(), 0) << "a mode other than 0 or 1 stores 0";
    SetTransposeOctaveShift(5);
    EXPECT_EQ(GetTransposeOctaveShift(), 0) << "a shift other than an octave stores 0";
}

TEST_F(ViewPreferences, TheHandlesBoxShowsAndHidesTheSelectionHandles)
{
    ShowSelectionHandles(true);
    SCViewOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND shown) {
        EXPECT_TRUE(Checked(shown, kViewHandlesShownCheck));
        Click(shown, kViewHandlesShownCheck);
        EXPECT_TRUE(page.IsChanged());
        PressOk(sheet);
    });
    EXPECT_FALSE(AreSelectionHandlesShown());
    // The fixture does not keep this switch, so it is turned on again for the tests that follow.
    ShowSelectionHandles(true);
}

TEST_F(ViewPreferences, ShowingAllWarningsAgainForgetsTheRememberedShapeAndMakesTheMidiWarningDue)
{
    RememberShape(17, 3, 2);
    // Cleared first, so that finding it true afterwards can only come from the call under test.
    GetMidiToolState().warningDue = false;
    ShowAllWarningsAgain();
    EXPECT_EQ(GetRememberedShapeId(), 0);
    EXPECT_TRUE(GetMidiToolState().warningDue);
}

}  // namespace
}  // namespace view_options_page_test
