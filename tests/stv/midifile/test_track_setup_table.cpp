// The staff setup table's rows, its scroll range, the even spacing of the
// staves and the change of a setup's split mode.
#include <gtest/gtest.h>

#include <string>

#include "stv/midifile/track_setup_table.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace {

// The start values -1 and 0xFF differ from the 1 and 0 of a reset setup, so a dialog that never
// ran cannot pass for one that saw the reset.
struct ModeDialogScript {
    bool answer = true;
    int16_t countSeen = -1;
    uint8_t firstParameterSeen = 0xFF;
    int runs = 0;
};

// Stands in for a mode's dialog. It notes the count and first parameter before touching them,
// which shows the state the caller prepared. Only an accepted dialog writes to the copy; a
// cancelled one leaves it as it was handed over.
bool RunScriptedModeDialog(HWND, int16_t, MidiImportTrack* copy, void* user)
{
    auto* script = static_cast<ModeDialogScript*>(user);
    ++script->runs;
    script->countSeen = copy->staffCount;
    script->firstParameterSeen = copy->ranges[0];
    if (script->answer)
        copy->staffCount = 2;
    return script->answer;
}

}  // namespace

TEST(TrackSetupTable, ASetupOfThreeStavesTakesThreeRowsAndShowsItsIndexOnTheFirst)
{
    MidiFile midi;
    midi.GetOrCreateImportTrack(0)->staffCount = 1;
    midi.GetOrCreateImportTrack(1)->staffCount = 3;
    int16_t map[8] = {};
    EXPECT_EQ(BuildTrackRowMap(midi, 0, 8, map), 8);
    // Setup 0 takes one row and setup 1 three. Setups 2 to 5 were never created and still take one
    // row each.
    const int16_t expected[8] = {0, 1, 1, 1, 2, 3, 4, 5};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(map[i], expected[i]) << i;
    EXPECT_TRUE(IsFirstRowOfSetup(map, 8, 1));
    // Rows 2 and 3 repeat the setup of the row above, so they are not first rows; row 4 starts
    // setup 2.
    EXPECT_FALSE(IsFirstRowOfSetup(map, 8, 2));
    EXPECT_FALSE(IsFirstRowOfSetup(map, 8, 3));
    EXPECT_TRUE(IsFirstRowOfSetup(map, 8, 4));
    // Near the end of the table the rows run out at index 127.
    int16_t tail[4] = {};
    // The second argument is a setup index, not a row: the map begins with setup 126 itself. Only
    // 126 and 127 are left, so two rows are counted and the rest of the map is set to -1.
    EXPECT_EQ(BuildTrackRowMap(midi, 126, 4, tail), 2);
    EXPECT_EQ(tail[1], 127);
    EXPECT_EQ(tail[2], -1);
}

TEST(TrackSetupTable, ScrollingStopsAt128MinusTheVisibleRowsAndNeverGoesNegative)
{
    // With 20 visible rows the first row can be at most 108, so a page down from 100 stops there.
    // Releasing the thumb moves to its position, while tracking it leaves the row at 10. With 200
    // visible rows the limit would be negative and is held at 0.
    struct Case {
        int32_t first, code, thumb, visible, expected;
    } const cases[] = {
        {0, SB_LINEUP, 0, 20, 0},         {0, SB_LINEDOWN, 0, 20, 1},       {5, SB_PAGEUP, 0, 20, 0},
        {100, SB_PAGEDOWN, 0, 20, 108},   {10, SB_THUMBPOSITION, 50, 20, 50}, {10, SB_THUMBTRACK, 50, 20, 10},
        {0, SB_LINEDOWN, 0, 200, 0},      {0, SB_THUMBPOSITION, 90, 200, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollTrackTable(c.first, c.code, c.thumb, c.visible), c.expected) << c.code;
    EXPECT_EQ(TrackTableScrollLimit(20), 108);
    EXPECT_EQ(TrackTableScrollLimit(300), 0);
}

TEST(TrackSetupTable, SpacingGivesEveryStaffRowTheNextDistanceUntilASetupHasNoSource)
{
    MidiFile midi;
    MidiImportTrack* first = midi.GetOrCreateImportTrack(0);
    // Track 0 is a real source, not an empty one, so the walk must not stop at this setup.
    first->sourceTracks[0] = 0;
    first->staffCount = 2;
    MidiImportTrack* second = midi.GetOrCreateImportTrack(1);
    second->sourceTracks[0] = 1;
    MidiImportTrack* unused = midi.GetOrCreateImportTrack(2);  // no source: the walk stops
    unused->staves[0].verticalPosition = 7;
    SpaceTrackStaves(midi, 0, -240);
    EXPECT_EQ(first->staves[0].verticalPosition, 0);
    EXPECT_EQ(first->staves[1].verticalPosition, -240);
    // The count goes on from setup to setup: the third staff row gets two steps of -240.
    EXPECT_EQ(second->staves[0].verticalPosition, -480);
    EXPECT_EQ(unused->staves[0].verticalPosition, 7);
}

TEST(TrackSetupTable, ANewSplitModeResetsCountAndParametersBeforeItsDialogAndACancelLeavesModeZero)
{
    MidiImportTrack copy;
    copy.mode = kImportDistributed;
    copy.staffCount = 5;
    copy.ranges[0] = 9;
    ModeDialogScript script;
    script.answer = false;
    // The answer is the mode that now holds, so a cancelled dialog gives mode 0 and not the mode
    // asked for. The old count 5 and parameter 9 are gone as well.
    EXPECT_EQ(ChooseSplitMode(nullptr, &copy, kImportKeyRanges, RunScriptedModeDialog, &script), kImportOneStaff);
    EXPECT_EQ(script.countSeen, 1);
    EXPECT_EQ(script.firstParameterSeen, 0);
    EXPECT_EQ(copy.mode, kImportOneStaff);
    EXPECT_EQ(copy.staffCount, 1);

    script.answer = true;
    EXPECT_EQ(ChooseSplitMode(nullptr, &copy, kImportKeyRanges, RunScriptedModeDialog, &script), kImportKeyRanges);
    EXPECT_EQ(copy.staffCount, 2);
    // The same mode again keeps what its dialog is shown.
    copy.ranges[0] = 60;
    // The mode is already set, so nothing is reset: the dialog sees the 2 staves it stored last
    // time and the 60 written above.
    ChooseSplitMode(nullptr, &copy, kImportKeyRanges, RunScriptedModeDialog, &script);
    EXPECT_EQ(script.countSeen, 2);
    EXPECT_EQ(script.firstParameterSeen, 60);
    const int runs = script.runs;
    EXPECT_EQ(ChooseSplitMode(nullptr, &copy, kImportOneStaff, RunScriptedModeDialog, &script), kImportOneStaff);
    EXPECT_EQ(script.runs, runs) << "mode 0 has no dialog";
    EXPECT_EQ(copy.staffCount, 1);
}

TEST(TrackSetupTable, RangesPerSourceWithoutASourceShowMessage7041AndAnswerFalse)
{
    ASSERT_TRUE(LoadResourceLibrary());
    StvClearMessageBoxLog();
    MidiImportTrack none;
    // A newly made setup has no used source, which is the case that must be refused.
    EXPECT_FALSE(CheckSourcesForRangeMode(nullptr, none));
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord shown{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &shown));
    EXPECT_NE(std::string(shown.text).find("no source track"), std::string::npos) << shown.text;
    MidiImportTrack one;
    one.sourceTracks[0] = 2;
    EXPECT_TRUE(CheckSourcesForRangeMode(nullptr, one));
    // The count is still 1, so the accepted setup added no message.
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
    EXPECT_EQ(CountUsedSources(one), 1);
}
