// The staff setup dialogs of a MIDI import: one setup's sources, rows and
// split mode, the four split-mode dialogs, and the table that opens a
// setup from a clicked row and spaces the staves.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "stv/midifile/staff_setup_dialogs.h"
#include "stv/midifile/track_setup_table.h"
#include "velmar/records/staff_spec.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "win32/winuser.h"

namespace staff_setup_dialogs_test {

// Per dialog template: what the scripted user does, then OK or Cancel.
struct Step {
    // What the scripted user does once the dialog is open. It may be left empty, and then the
    // dialog is only answered.
    std::function<void(HWND)> act;
    // True answers with OK, the default, so a step that sets only its function accepts the dialog.
    bool ok = true;
};
// Keyed by dialog template, because a dialog can open another one and both go through the same
// driver. SetUp empties the map: the stored functions hold references to locals of the test that
// set them.
std::map<int, Step> g_steps;
// Counts each opening, scripted or not, which tells a cancelled dialog from one that never opened.
std::map<int, int> g_opened;

// The driver that SetUp installs for modal dialogs. It runs the step stored for the template and
// then answers; a template without a step is cancelled at once, so an unplanned dialog does not
// wait for a user.
void Drive(HWND dialog, int templateId, void*)
{
    ++g_opened[templateId];
    const auto step = g_steps.find(templateId);
    if (step == g_steps.end()) {
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDCANCEL), 0);
        return;
    }
    if (step->second.act)
        step->second.act(dialog);
    // The step may have closed the dialog itself, and then there is no window left to answer.
    if (IsWindow(dialog))
        SendMessageA(dialog, WM_COMMAND, WPARAM(step->second.ok ? IDOK : IDCANCEL), 0);
}

std::string Text(HWND dialog, int item)
{
    char text[128] = "";
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    return text;
}

// Sends what a clicked button sends its parent: the item in the low word, notification code 0
// (BN_CLICKED) in the high word, and the button's handle. SendMessageA returns after the command
// is handled, so a modal dialog opened by the button has already been driven and closed by then.
void Press(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, WPARAM(item), LPARAM(GetDlgItem(dialog, item)));
}

class StaffSetupDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        g_steps.clear();
        g_opened.clear();
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
        StvSetModalDialogDriver(Drive, nullptr);
        setup.sourceTracks[0] = 1;
        setup.channelFilters[0] = 4;
        setup.mode = kImportDistributed;
        setup.staffCount = 3;
        // These bytes are read according to the mode: one digit per byte for the distribution, low
        // and high key in pairs for the ranges, three 16-bit words for the hands. The values 1 to
        // 8 make it visible when a mode change clears them or leaves them behind.
        for (int i = 0; i < 8; ++i)
            setup.ranges[i] = uint8_t(i + 1);
        std::strcpy(setup.staves[0].name, "Cambrel Upper");
        setup.staves[0].clef = 3;
    }
    // Without this the driver would stay installed for tests of other fixtures.
    void TearDown() override { StvSetModalDialogDriver(nullptr, nullptr); }

    MidiImportTrack setup;
};

TEST_F(StaffSetupDialogs, OpeningShowsTheUsedSourcesAndOkReadsThemWithinTheirLimits)
{
    std::string shown[4];
    g_steps[kStaffSetupDialog].act = [&](HWND dialog) {
        shown[0] = Text(dialog, kSetupIndexItem);
        shown[1] = Text(dialog, kSetupFirstTrackItem);
        shown[2] = Text(dialog, kSetupFirstTrackItem + 1);
        shown[3] = Text(dialog, kSetupFirstTrackItem + 2);
        // The items run in pairs, track then channel: +2 and +3 are the second source, +4 is the
        // third source's track and +6 the fourth's. The fourth gets a valid track on purpose, to
        // show that it is dropped once the third is empty.
        SetDlgItemTextA(dialog, kSetupFirstTrackItem + 2, "9");
        SetDlgItemTextA(dialog, kSetupFirstTrackItem + 3, "40");
        SetDlgItemTextA(dialog, kSetupFirstTrackItem + 4, "");
        SetDlgItemTextA(dialog, kSetupFirstTrackItem + 6, "2");
        SetDlgItemTextA(dialog, kSetupFirstTrackItem + 1, "0");
        SetDlgItemTextA(dialog, kSetupFirstNameItem + 1, "Cambrel Lower");
        SetDlgItemTextA(dialog, kSetupFirstClefItem, "40");
        SetDlgItemTextA(dialog, kSetupFirstClefItem + 1, "-1");
    };
    // The setup index 6 counts from 0 and is shown as 7. The 4 is a count of tracks, themselves
    // numbered from 0, so the typed 9 is held to track 3.
    ASSERT_TRUE(RunStaffSetupDialog(nullptr, &setup, 6, 4));
    EXPECT_EQ(shown[0], "7");
    EXPECT_EQ(shown[1], "1");
    EXPECT_EQ(shown[2], "5") << "channels from 1";
    EXPECT_EQ(shown[3], "") << "only the used sources are shown";
    EXPECT_EQ(setup.sourceTracks[0], 1);
    EXPECT_EQ(setup.channelFilters[0], kImportAllChannels) << "channel 0 is every channel";
    EXPECT_EQ(setup.sourceTracks[1], 3) << "held to the file's last track";
    EXPECT_EQ(setup.channelFilters[1], 15) << "above 16 is 16";
    EXPECT_EQ(setup.sourceTracks[2], kImportEmptySource);
    EXPECT_EQ(setup.sourceTracks[3], kImportEmptySource) << "the list ends at the first empty track";
    EXPECT_STREQ(setup.staves[0].name, "Cambrel Upper");
    EXPECT_STREQ(setup.staves[1].name, "Cambrel Lower");
    // Clef numbers are held to 0 to 17: the typed 40 becomes 17 and -1 becomes 0.
    EXPECT_EQ(setup.staves[0].clef, 17);
    EXPECT_EQ(setup.staves[1].clef, 0);
}

TEST_F(StaffSetupDialogs, ChoosingSplitAtKeysResetsTheSetupBeforeItsDialogAndACancelLeavesModeZero)
{
    std::string countSeen;
    std::string firstPairSeen;
    bool firstRadio = false;
    // This dialog opens inside the setup dialog's step, while Press is still running. It records
    // what it is shown and is then cancelled by the false below.
    g_steps[kKeyRangesModeDialog] = {[&](HWND dialog) {
                                         countSeen = Text(dialog, kRangeCountItem);
                                         firstPairSeen = Text(dialog, kRangeFirstLowItem);
                                     },
                                     false};
    g_steps[kStaffSetupDialog].act = [&](HWND dialog) {
        // The mode radios lie in the order of the mode values, so the mode is added to the first
        // radio's item.
        Press(dialog, kSetupFirstModeRadio + int(kImportKeyRanges));
        firstRadio = IsDlgButtonChecked(dialog, kSetupFirstModeRadio) == BST_CHECKED;
    };
    // The outer dialog still ends with OK, so the call answers true and the setup takes over the
    // state the cancelled inner dialog left: mode 0 and one staff instead of three.
    ASSERT_TRUE(RunStaffSetupDialog(nullptr, &setup, 0, 4));
    EXPECT_EQ(g_opened[kKeyRangesModeDialog], 1);
    EXPECT_EQ(countSeen, "1");
    EXPECT_EQ(firstPairSeen, "C-1") << "the parameters were cleared to key 0";
    EXPECT_TRUE(firstRadio);
    EXPECT_EQ(setup.mode, kImportOneStaff);
    EXPECT_EQ(setup.staffCount, 1);
}

TEST_F(StaffSetupDialogs, RangesPerSourceWithoutASourceShowTheMessageAndAnswerFalse)
{
    setup.sourceTracks[0] = kImportEmptySource;
    EXPECT_FALSE(RunSplitModeDialog(nullptr, kImportOneStaffTrackRanges, &setup));
    // False alone would prove little, since a dialog without a step is cancelled and also answers
    // false. The zero count and the logged message box show that the refusal came before the
    // dialog.
    EXPECT_EQ(g_opened[kSourceRangesModeDialog], 0);
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_NE(std::string(box.text).find("no source track"), std::string::npos) << box.text;
}

TEST_F(StaffSetupDialogs, RangesPerSourceLabelTheSourcesAndStoreTheirPairsOnOneStaff)
{
    setup.sourceTracks[1] = 2;
    setup.channelFilters[1] = 0;
    std::string label;
    bool thirdShown = true;
    g_steps[kSourceRangesModeDialog].act = [&](HWND dialog) {
        // The second source has channel filter 0, and channels are shown from 1, so its label ends
        // in channel 1. Only two sources are used, so the third label is hidden.
        label = Text(dialog, kRangeFirstLabel + 1);
        thirdShown = IsWindowVisible(GetDlgItem(dialog, kRangeFirstLabel + 2)) != FALSE;
        SetDlgItemTextA(dialog, kRangeFirstHighItem + 1, "C5");
        SetDlgItemTextA(dialog, kRangeFirstLowItem + 1, "C3");
    };
    ASSERT_TRUE(RunSplitModeDialog(nullptr, kImportOneStaffTrackRanges, &setup));
    EXPECT_EQ(label, "Track 2, channel 1:");
    EXPECT_FALSE(thirdShown);
    // Source number i keeps its low key in byte 2i and its high key in byte 2i + 1. For the second
    // source C3 goes to byte 2 as 48 and C5 to byte 3 as 72, with C4 as key 60.
    EXPECT_EQ(setup.ranges[3], 72);
    EXPECT_EQ(setup.ranges[2], 48);
    EXPECT_EQ(setup.staffCount, 1);
}

TEST_F(StaffSetupDialogs, TheDistributionStoresEachDigitAndTheHandsKeepOnlyASpanFromFiveTo23)
{
    g_steps[kDistributedModeDialog].act = [](HWND dialog) {
        SetDlgItemTextA(dialog, kDistributionCountItem, "12");
        SetDlgItemTextA(dialog, kDistributionDigitsItem, "1203");
    };
    ASSERT_TRUE(RunSplitModeDialog(nullptr, kImportDistributed, &setup));
    // The digits 1203 fill the first four bytes. The other four held 5 to 8 from SetUp and must
    // become 0, and the typed count of 12 is held to 8 staves.
    const uint8_t digits[8] = {1, 2, 0, 3, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(setup.ranges, digits, 8), 0);
    EXPECT_EQ(setup.staffCount, 8);

    struct Case {
        const char* span;
        // A span outside 5 to 23 is not moved to the nearest limit: 4 and 24 both leave the 9 that
        // was stored before.
        int16_t stored;
    } const cases[] = {{"4", 9}, {"5", 5}, {"12", 12}, {"23", 23}, {"24", 9}};
    for (const Case& c : cases) {
        // Each case starts over from a stored span of 9; otherwise the 23 of the case before would
        // still be there when 24 is refused.
        std::memset(setup.ranges, 0, sizeof setup.ranges);
        setup.ranges[4] = 9;
        g_steps[kHandsModeDialog].act = [&](HWND dialog) {
            // A key can be typed as a name or as a number: G4 gives 67 and 48 stays 48.
            SetDlgItemTextA(dialog, kHandsFirstKeyItem, "G4");
            SetDlgItemTextA(dialog, kHandsSecondKeyItem, "48");
            SetDlgItemTextA(dialog, kHandsSpanItem, c.span);
        };
        ASSERT_TRUE(RunSplitModeDialog(nullptr, kImportHands, &setup));
        int16_t words[3] = {};
        // Copied out because the words lie in a byte array, where the span is the word at bytes 4
        // and 5.
        std::memcpy(words, setup.ranges, sizeof words);
        EXPECT_EQ(words[0], 67);
        EXPECT_EQ(words[1], 48);
        EXPECT_EQ(words[2], c.stored) << c.span;
        EXPECT_EQ(setup.staffCount, 2);
    }
}

TEST_F(StaffSetupDialogs, AClickedRowOpensItsSetupAndTheSpacingButtonSpacesTheStaves)
{
    MidiFile midi;
    MidiImportTrack* first = midi.GetOrCreateImportTrack(0);
    first->sourceTracks[0] = 1;
    first->staffCount = 2;
    MidiImportTrack* second = midi.GetOrCreateImportTrack(1);
    second->sourceTracks[0] = 2;
    std::string indexShown;
    g_steps[kStaffSetupDialog].act = [&](HWND dialog) {
        indexShown = Text(dialog, kSetupIndexItem);
        SetDlgItemTextA(dialog, kSetupFirstNameItem, "Cambrel Strings");
    };
    g_steps[kStaffSpacingDialog].act = [](HWND dialog) { SetDlgItemTextA(dialog, kSpacingStepItem, "-100"); };
    std::string shownCount;
    g_steps[kTrackSetupTableDialog].act = [&](HWND dialog) {
        shownCount = Text(dialog, kTableTrackCountItem);
        HWND column = GetDlgItem(dialog, kTableFirstColumn + 3);
        // The click goes to the middle of a row. With a line height of 16, for example, y is 40,
        // inside the third row from 32 to 47. The first setup has two staves and takes rows 0 and
        // 1.
        const int line = GetWindowLineHeight(column);
        // The third row is the second setup's first.
        SendMessageA(column, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 2 * line + line / 2));
        // The unit is a global setting. In VVPU the typed -100 is stored as -100, and the old unit
        // is put back for whatever runs next.
        const MeasurementUnit savedUnit = GetMeasurementUnit();
        SetMeasurementUnit(kUnitVvpu);
        Press(dialog, kTableSpacingButton);
        SetMeasurementUnit(savedUnit);
    };
    ASSERT_TRUE(RunMidiTrackSetupDialog(nullptr, midi, 3, MidiAutoSetupParams()));
    EXPECT_EQ(shownCount, "3");
    EXPECT_EQ(indexShown, "2");
    EXPECT_STREQ(midi.GetImportTrack(1)->staves[0].name, "Cambrel Strings");
    EXPECT_EQ(midi.GetImportTrack(0)->staves[0].verticalPosition, 0);
    EXPECT_EQ(midi.GetImportTrack(0)->staves[1].verticalPosition, -100);
    // The distance runs on across setups: this staff is the third row, two steps of -100 down.
    EXPECT_EQ(midi.GetImportTrack(1)->staves[0].verticalPosition, -200);
}

TEST_F(StaffSetupDialogs, ASetupOfThreeStavesShowsItsNumberSourcesAndModeOnItsFirstRowOnly)
{
    MidiFile midi;
    // Copies the fixture's setup, whose three staves take rows 0 to 2; the next setup then begins
    // at row 3.
    midi.GetOrCreateImportTrack(0)->AssignAll(setup);
    MidiImportTrack* next = midi.GetOrCreateImportTrack(1);
    next->sourceTracks[0] = 2;
    next->sourceTracks[1] = 3;
    next->channelFilters[1] = 0;
    next->staves[0].transposition = int16_t(TranspositionWord::kChromaticForm | 0x0F00 | 2);
    int16_t map[6] = {};
    const int32_t rows = BuildTrackRowMap(midi, 0, 6, map);
    ASSERT_EQ(rows, 6);
    struct Row {
        const char* number;
        const char* sources;
        const char* mode;
        const char* name;
        // Rows 1 and 2 show clef 0 because their staves exist, while rows 4 and 5 belong to setups
        // that were never created and stay blank in the clef column too.
        const char* clef;
    } const expected[] = {{"1", "1:5 ", "Distributed", "Cambrel Upper", "3"},
                          {"", "", "", "", "0"},
                          {"", "", "", "", "0"},
                          {"2", "2:all 3:1 ", "One staff", "", "0"},
                          {"", "", "", "", ""},
                          {"", "", "", "", ""}};
    for (int32_t row = 0; row < rows; ++row) {
        const Row& e = expected[row];
        EXPECT_EQ(TrackTableCellText(midi, map, rows, row, 0), e.number) << row;
        EXPECT_EQ(TrackTableCellText(midi, map, rows, row, 1), e.sources) << row;
        EXPECT_EQ(TrackTableCellText(midi, map, rows, row, 2), e.mode) << row;
        EXPECT_EQ(TrackTableCellText(midi, map, rows, row, 3), e.name) << row;
        EXPECT_EQ(TrackTableCellText(midi, map, rows, row, 5), e.clef) << row;
        EXPECT_EQ(TrackTableCellText(midi, map, rows, row, 7), "") << row;
        EXPECT_EQ(TrackTableCellText(midi, map, rows, row, 4), row == 3 ? "+2 steps, key -3" : "") << row;
    }
}

}  // namespace staff_setup_dialogs_test
