// The repeat commands over the selected measures: a simple repeat, first and
// second endings (also on the score's last measure), clearing that keeps the
// endings' texts and pass lists, a forward repeat retargeting the backward
// repeat after it, a backward barline taking off only a bracket, aligning by
// the first mark, resetting that saves nothing already at its defaults, and
// the pass a new ending proposes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "stv/dialogs/repeat_dialogs.h"
#include "stv/measuretools/repeat_commands.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/other_short_array.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/layout_document.h"
#include "support/graphics_state_guard.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/playback/repeat_play_list.h"
#include "velmar/records/repeat_records.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "win32/windows.h"
#include "support/measure_growth.h"

namespace repeat_commands_test {

namespace {

// Runs the repeat commands on a score of six 4/4 measures and checks what they store. A test
// selects measures, calls a command, then loads the measure flags and the separate records for
// endings, backward repeats and text repeats, since a mark is made of a flag and its record
// together. Commands that ask something open a dialog, which the function in g_driver answers; the
// popup menu takes its answer from a queue filled beforehand. The current selection is global, so
// the fixture clears it at the end.
std::function<void(HWND)> g_driver;

void DriveDialog(HWND dialog, int, void*)
{
    // Tests that open no dialog leave g_driver empty, and calling an empty std::function would
    // throw.
    if (g_driver)
        g_driver(dialog);
}

class RepeatCommands : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        StoreSlot(kScoreIUList, 1, 0);
        // With six measures, an ending on measure 6 has no measure after it for a second one.
        for (int i = 0; i < 6; ++i) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            record.measpace = 300;
            GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);
        }
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvSetModalDialogDriver(DriveDialog, nullptr);
        g_driver = nullptr;
    }
    void TearDown() override
    {
        g_driver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        ClearCurERegion();
        LayoutDocument::TearDown();
    }
    static void Select(int16_t first, int16_t last)
    {
        // The region runs from the start of the first measure to the end of the last in slot 1, so
        // whole measures are selected.
        SetCurERegionForPart(EREGION(kScoreIUList, 1, first, 0, 1, last, kEndOfMeasure), -1);
    }
    static uint16_t Meflag(int16_t measure)
    {
        // Loads the measure anew on each call, so a check sees the stored flags. EXPECT is used
        // because ASSERT needs a function returning void.
        MSPEC spec;
        EXPECT_TRUE(spec.Load(measure));
        return spec.record.meflag;
    }
    // The passes are stored under the measure's number, apart from the ending's record. The
    // caller's array must hold kEndingPassCapacity entries; the result is the number read.
    static int32_t Passes(int16_t measure, int16_t* out)
    {
        return LoadOtherShortArray(kRepeatEndingPassesTag, uint16_t(measure), 0, out, kEndingPassCapacity);
    }

    HMODULE keptLibrary = nullptr;
};

}  // namespace

TEST_F(RepeatCommands, AOneMeasureSimpleRepeatPutsBothBarlinesOnIt)
{
    Select(2, 2);
    CreateSimpleRepeat();
    EXPECT_EQ(Meflag(2) & (kMeflagForwardRepeat | kMeflagBackwardRepeat),
              kMeflagForwardRepeat | kMeflagBackwardRepeat);
    RepeatBack back;
    ASSERT_TRUE(back.Load(2));
    // The repeat counts its passes and stores 2. No target measure is needed, since both barlines
    // are on measure 2.
    EXPECT_EQ(back.GetActuate(), 2);
    EXPECT_EQ(back.GetFlagField10to11(), kRepeatPassCount);
    EXPECT_EQ(back.GetFlagField4to6(), kRepeatTargetNone);
    EXPECT_TRUE(SelectionHasRepeats());
}

TEST_F(RepeatCommands, FirstAndSecondEndingsAndOnTheLastMeasureNoSecond)
{
    // The first ending starts at 3 and its backward repeat goes on 4; the second ending goes on 5,
    // the measure after the selection. GetNextEnd of the first therefore gives 5.
    Select(3, 4);
    CreateFirstAndSecondEndings();
    RepeatEndingStart first;
    ASSERT_TRUE(first.Load(3));
    EXPECT_EQ(first.GetNextEnd(), 5);
    EXPECT_EQ(first.GetFlagField10to11(), kRepeatPassNumber);
    EXPECT_EQ(first.GetTextPos(), 24);
    EXPECT_TRUE(Meflag(3) & kMeflagRepeatEnding);
    EXPECT_EQ(Meflag(4) & (kMeflagBackwardRepeat | kMeflagRepeatEnding), kMeflagBackwardRepeat | kMeflagRepeatEnding);
    RepeatBack back;
    ASSERT_TRUE(back.Load(4));
    EXPECT_EQ(back.GetFlagField10to11(), kRepeatPassAlways);
    RepeatEndingStart second;
    ASSERT_TRUE(second.Load(5));
    EXPECT_EQ(second.GetFlagField4to6(), kRepeatTargetNextEnding);
    int16_t passes[kEndingPassCapacity] = {};
    // The stored array may be longer than the one pass in use, so only a minimum length is
    // checked.
    EXPECT_GE(Passes(3, passes), 1);
    EXPECT_EQ(passes[0], 1);
    EXPECT_GE(Passes(5, passes), 1);
    EXPECT_EQ(passes[0], 2);

    Select(6, 6);
    CreateFirstAndSecondEndings();
    RepeatEndingStart last;
    ASSERT_TRUE(last.Load(6));
    // With no measure 7, the ending gets -1 as its next one and no continuation as its target, and
    // no second record is made.
    EXPECT_EQ(last.GetNextEnd(), -1);
    EXPECT_EQ(last.GetFlagField4to6(), kRepeatTargetNoContinuation);
    RepeatEndingStart none;
    EXPECT_FALSE(none.Load(7));
}

TEST_F(RepeatCommands, ClearingTakesTheMarksAndKeepsTheEndingsTextAndPasses)
{
    Select(3, 4);
    CreateFirstAndSecondEndings();
    // The text has a record of its own under measure 3, so it can outlive the ending's record.
    SaveOtherString(kRepeatEndingTextTag, 3, 0, "1.");
    // Widened to 5, because the second ending lies outside the selection it was made from.
    Select(3, 5);
    EXPECT_TRUE(ClearRepeatsInSelection());
    for (int16_t m = 3; m <= 5; ++m)
        EXPECT_EQ(Meflag(m) & 0x000F, 0) << m;
    RepeatEndingStart ending;
    EXPECT_FALSE(ending.Load(3));
    RepeatBack back;
    EXPECT_FALSE(back.Load(4));
    int16_t passes[kEndingPassCapacity] = {};
    EXPECT_GE(Passes(3, passes), 1);
    EXPECT_EQ(passes[0], 1);
    char text[64] = "";
    LoadOtherString(kRepeatEndingTextTag, 3, 0, text, uint32_t(sizeof text), nullptr);
    EXPECT_STREQ(text, "1.");
    // The return value tells whether anything was removed, so the leftover text and passes must
    // not count as marks.
    EXPECT_FALSE(ClearRepeatsInSelection()) << "nothing left to clear";
    EXPECT_FALSE(SelectionHasRepeats());
}

TEST_F(RepeatCommands, AForwardRepeatRetargetsTheNextBackwardRepeatOnlyWithNoneBetweenAndNeverKindFour)
{
    struct Case {
        const char* what;
        int32_t kind;
        int16_t target;
        bool forwardBetween;
        int16_t expected;
    };
    // A forward repeat is added at 2, before the backward repeat at 5. A target of measure 1
    // becomes 2, while the relative -3 and the no continuation -1 stay. With another forward
    // repeat at 3, the backward repeat belongs to that one and keeps 3.
    const Case cases[] = {
        {"relative", kRepeatTargetBack, -3, false, -3},
        {"a measure", kRepeatTargetNone, 1, false, 2},
        {"no continuation", kRepeatTargetNoContinuation, -1, false, -1},
        {"another forward repeat between", kRepeatTargetNone, 3, true, 3},
    };
    for (const Case& c : cases) {
        Select(1, 6);
        // The previous case leaves its marks on the score. Without this the forward repeat at 2
        // would already exist and adding it would return false.
        ClearRepeatsInSelection();
        MSPEC spec;
        ASSERT_TRUE(spec.Load(5));
        spec.SetBackwardRepeat(true);
        spec.Save();
        RepeatBack back;
        back.SetFlagField4to6(c.kind);
        back.SetTarget(c.target);
        ASSERT_TRUE(back.Save(5));
        if (c.forwardBetween) {
            ASSERT_TRUE(spec.Load(3));
            spec.SetForwardRepeat(true);
            spec.Save();
        }
        EXPECT_TRUE(AddRepeatItem(kRepeatCodeForward, 0, 2, 2, nullptr, false)) << c.what;
        EXPECT_TRUE(Meflag(2) & kMeflagForwardRepeat);
        ASSERT_TRUE(back.Load(5));
        EXPECT_EQ(back.GetTarget(), c.expected) << c.what;
        // Adding a forward repeat twice does not toggle it: the second call changes nothing and
        // returns false.
        EXPECT_FALSE(AddRepeatItem(kRepeatCodeForward, 0, 2, 2, nullptr, false)) << "already there";
    }
}

TEST_F(RepeatCommands, ABackwardBarlineOnABracketedRepeatTakesOffOnlyTheBracket)
{
    MSPEC spec;
    ASSERT_TRUE(spec.Load(4));
    spec.SetBackwardRepeat(true);
    // The bracket flag is set without any ending record at 4, so here the bracket belongs to the
    // backward repeat and may be taken off.
    spec.record.meflag |= kMeflagRepeatEnding;
    spec.Save();
    EXPECT_TRUE(AddRepeatItem(kRepeatCodeBackward, 0, 4, 4, nullptr, false));
    EXPECT_EQ(Meflag(4) & (kMeflagBackwardRepeat | kMeflagRepeatEnding), kMeflagBackwardRepeat);
    EXPECT_FALSE(AddRepeatItem(kRepeatCodeBackward, 0, 4, 4, nullptr, false)) << "a plain barline stays";

    // Where an ending starts the bracket is the ending's: nothing changes.
    ASSERT_TRUE(spec.Load(4));
    spec.record.meflag |= kMeflagRepeatEnding;
    spec.Save();
    // The same flags now come with an ending's record. That record decides whose bracket it is, so
    // the call has to refuse.
    ASSERT_TRUE(RepeatEndingStart().Save(4));
    EXPECT_FALSE(AddRepeatItem(kRepeatCodeBackward, 0, 4, 4, nullptr, false));
    EXPECT_TRUE(Meflag(4) & kMeflagRepeatEnding);

    // A measure without one gets the barline and its record.
    EXPECT_TRUE(AddRepeatItem(kRepeatCodeBackward, 0, 2, 2, nullptr, false));
    RepeatBack back;
    ASSERT_TRUE(back.Load(2));
    // No forward repeat comes before measure 2, so the target falls back to 1.
    EXPECT_EQ(back.GetTarget(), 1) << "the forward repeat before it, or measure 1";
}

TEST_F(RepeatCommands, AlignTakesTheFirstMarksHeightsAndNeverPosTwo)
{
    Select(2, 4);
    CreateFirstAndSecondEndings();  // an ending at 2, its backward repeat at 4, the second ending at 5
    RepeatEndingStart ending;
    ASSERT_TRUE(ending.Load(2));
    // These four values differ from each other and from the defaults, so each check below shows
    // which field was copied.
    ending.SetPos(6);
    ending.SetLine(30);
    ending.SetLine2(36);
    ending.SetPos2(9);
    ASSERT_TRUE(ending.Save(2));
    RepeatBack back;
    ASSERT_TRUE(back.Load(4));
    // The alignment has to turn -12 and 0 into the ending's 6 and 30, while the 15 must not become
    // the ending's 9.
    back.SetPos1(-12);
    back.SetLine1(0);
    back.SetPos2(15);
    ASSERT_TRUE(back.Save(4));
    // Measure 5 is included so that the second ending is aligned as well.
    Select(2, 5);
    AlignRepeatItemsInSelection();
    ASSERT_TRUE(back.Load(4));
    EXPECT_EQ(back.GetPos1(), 6);
    EXPECT_EQ(back.GetLine1(), 30);
    EXPECT_EQ(back.GetLine2(), 36);
    EXPECT_EQ(back.GetPos2(), 15) << "pos2 stays";
    RepeatEndingStart second;
    ASSERT_TRUE(second.Load(5));
    EXPECT_EQ(second.GetLine(), 30);
    // The second ending keeps its own 0 here, although the first has 9.
    EXPECT_EQ(second.GetPos2(), 0);
}

TEST_F(RepeatCommands, ResetSavesOnlyMarksAwayFromTheirDefaults)
{
    Select(3, 4);
    CreateFirstAndSecondEndings();
    Select(3, 5);
    EXPECT_FALSE(ResetRepeatPositionsInSelection()) << "new marks are at their defaults";
    RepeatBack back;
    ASSERT_TRUE(back.Load(4));
    // A single field away from its default is enough for the mark to be reset and saved.
    back.SetLine2(40);
    ASSERT_TRUE(back.Save(4));
    EXPECT_TRUE(ResetRepeatPositionsInSelection());
    ASSERT_TRUE(back.Load(4));
    EXPECT_EQ(back.GetLine2(), 0);
}

TEST_F(RepeatCommands, TheCommandsOnASelectionEndingAtTheLastMeasureAScoreCanHaveEnd)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    // An int16_t cannot go past 32767: a loop that counts measures in 16 bits up to and including
    // the last would wrap and never finish. The commands below have to end on this selection.
    ASSERT_TRUE(GrowMeasuresTo(kLastMeasure, CommonTimeMeasureRecord(300)));
    Select(kLastMeasure, kLastMeasure);
    CreateSimpleRepeat();
    EXPECT_EQ(Meflag(kLastMeasure) & (kMeflagForwardRepeat | kMeflagBackwardRepeat),
              kMeflagForwardRepeat | kMeflagBackwardRepeat);
    // Two measures are selected, so the commands step from one to the next and then stop at the
    // highest number.
    Select(kLastMeasure - 1, kLastMeasure);
    EXPECT_TRUE(SelectionHasRepeats());
    EXPECT_FALSE(ResetRepeatPositionsInSelection()) << "a new mark is at its defaults";
    AlignRepeatItemsInSelection();
    EXPECT_TRUE(ClearRepeatsInSelection());
    EXPECT_EQ(Meflag(kLastMeasure) & (kMeflagForwardRepeat | kMeflagBackwardRepeat), 0);
    EXPECT_FALSE(SelectionHasRepeats());
}

TEST_F(RepeatCommands, AThirdEndingAfterTwoProposesPassThree)
{
    MSPEC spec;
    ASSERT_TRUE(spec.Load(2));
    spec.SetForwardRepeat(true);
    // Endings are counted back to the nearest forward repeat, so this one at 2 marks where the
    // count starts.
    spec.Save();
    Select(3, 3);
    CreateFirstAndSecondEndings();  // endings at 3 and 4
    // Two endings lie between the forward repeat and measure 5, so the next one proposes pass 3.
    EXPECT_EQ(CountEndingsSinceForwardRepeat(5), 2);
    std::string proposed;
    g_driver = [&](HWND dialog) {
        char text[64] = "";
        // The proposed pass is read before the dialog closes; the ending's text is typed into
        // another field, so the two are checked apart.
        GetDlgItemTextA(dialog, 10, text, int(sizeof text));
        proposed = text;
        SetDlgItemTextA(dialog, 6, "3.");
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    EXPECT_TRUE(AddRepeatItem(kRepeatCodeEnding, 0, 5, 5, nullptr, false));
    EXPECT_EQ(proposed, "3");
    RepeatEndingStart third;
    ASSERT_TRUE(third.Load(5));
    EXPECT_EQ(third.GetTextLine(), 24);
    char text[64] = "";
    LoadOtherString(kRepeatEndingTextTag, 5, 0, text, uint32_t(sizeof text), nullptr);
    EXPECT_STREQ(text, "3.");
    // The backward repeat the dialog offers goes to the forward repeat.
    RepeatBack back;
    ASSERT_TRUE(back.Load(5));
    // Measure 2 holds the forward repeat set at the start.
    EXPECT_EQ(back.GetTarget(), 2);
    EXPECT_TRUE(Meflag(5) & kMeflagBackwardRepeat);

    // Cancelled, nothing is made.
    g_driver = [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); };
    EXPECT_FALSE(AddRepeatItem(kRepeatCodeEnding, 0, 6, 6, nullptr, false));
    RepeatEndingStart none;
    // Neither the ending nor its record may remain when the dialog is cancelled.
    EXPECT_FALSE(none.Load(6));
}

TEST_F(RepeatCommands, FirstAndSecondEndingsMadeByTheCommandPlayTheFirstPassThenTheSecondEnding)
{
    InvalidatePlayCounts();
    Select(3, 4);
    CreateFirstAndSecondEndings();
    // The first pass plays 1 to 4, through the first ending at 3 to 4. The repeat goes back to
    // measure 1, and the second pass plays 1 to 2, skips the first ending and goes on with the
    // second at 5.
    EXPECT_EQ(BuildRepeatPlaybackOrderText(), "Measures in playback order: 1-4, 1-2, 5-6");
    InvalidatePlayCounts();
}

TEST_F(RepeatCommands, ATextRepeatIsPlacedAtTheClickAndADamagedStaffSizeCountsAsFull)
{
    GraphicsStateGuard guard;
    GlobalGState.SetScale(100.0f, true, true);
    GlobalGState.SetFontScaling(100.0f, true);
    GlobalGState.viewScale = 100.0f;
    GlobalGState.SetHardDisplacement(0, 0);
    // With this base the top line at page y 450 lies at device y 200 - 450 / 3 = 50, and x 60 at
    // 60 / 3 = 20.
    GlobalGState.SetDeviceYBase(200);
    // At 100 percent a pixel is 3 VVPU: the cell's left edge lies at device
    // x 20 and its top 4 pixels above the top line at device y 50.
    IMTREPORTLIST trackers;
    IMTRACKER cell;
    cell.system = 1;
    cell.staff = 1;
    cell.slot = 1;
    cell.measure = 2;
    cell.page = 1;
    cell.topLineY = 450;
    cell.bottomLineY = 354;
    cell.left = 60;
    cell.cellLeft = 60;
    cell.width = 300;
    trackers.AddTracker(cell);
    // The current tracker list is a pointer to a local object, so it is set back to null at the
    // end of the test.
    SetCurrentTrackerList(&trackers);
    TextRepeatDef def;
    ASSERT_TRUE(def.Save(1));
    StaffSystemSpec system;
    system.mestart = 1;
    // mend is one past the last of the six measures; measure 2 must belong to this system for its
    // staff size to be found.
    system.mend = 7;
    ASSERT_TRUE(system.Save(1));

    struct Case {
        const char* what;
        int16_t percent;  // 100 stores none
        int16_t horzPos;
    };
    // The click at x 30 is 10 pixels, or 30 VVPU, right of the cell. On a staff at 50 percent that
    // is stored as 30 / 0.5 = 60. A stored 0 would divide by zero, so it counts as 100 and gives
    // 30.
    const Case cases[] = {{"full size", 100, 30}, {"half size", 50, 60}, {"a stored 0", 0, 30}};
    for (const Case& c : cases) {
        ASSERT_TRUE(system.Load(1));
        system.SetStaffPercent(1, c.percent);
        ASSERT_TRUE(system.Save(1));
        // Confirms that the size was really stored, the damaged 0 included, before the placing
        // relies on it.
        ASSERT_EQ(GetStaffPercentInSystem(1, 1), c.percent) << c.what;
        // Removes the assignment of the case before, so that index 0 is the one made by this case.
        DeleteAllTextRepeatAssigns(2);
        const POINT click{30, 36};
        EXPECT_TRUE(AddRepeatItem(1, 0, 2, 2, &click, false)) << c.what;
        TextRepeatAssign assign;
        ASSERT_TRUE(assign.Load(2, 0)) << c.what;
        EXPECT_EQ(assign.GetRepnum(), 1);
        EXPECT_EQ(assign.GetHorzPos(), c.horzPos) << c.what;
        // The click at y 36 is 10 pixels above the cell's top at 46, which makes 30. The height is
        // the same in all three cases, so the staff size does not enter into it.
        EXPECT_EQ(assign.GetVertPos(), 30) << c.what;
        EXPECT_EQ(assign.GetFlagField10to11(), kRepeatPassCount);
        EXPECT_EQ(assign.GetFlagField4to6(), kRepeatTargetMeasure);
        EXPECT_TRUE(Meflag(2) & kMeflagTextRepeats);
    }
    // Without a click: the default height above the cell.
    DeleteAllTextRepeatAssigns(2);
    EXPECT_TRUE(AddRepeatItem(1, 0, 2, 2, nullptr, false));
    TextRepeatAssign assign;
    ASSERT_TRUE(assign.Load(2, 0));
    EXPECT_EQ(assign.GetHorzPos(), 0);
    EXPECT_EQ(assign.GetVertPos(), kTextRepeatDefaultHeight);
    // A cell that is not on screen makes nothing.
    EXPECT_FALSE(AddRepeatItem(1, 5, 2, 2, nullptr, false));
    SetCurrentTrackerList(nullptr);
}

TEST_F(RepeatCommands, TheContextMenuGreysClearWithoutARepeatAndRunsItsCommands)
{
    Select(2, 3);
    // The answer is queued first, because the menu call returns only once a choice is made.
    // Choosing a greyed command gives 0.
    StvPushPopupMenuAnswer(kRepeatClearCommand);
    EXPECT_EQ(ShowRepeatContextMenu(nullptr, POINT{10, 10}), 0) << "nothing to clear";
    StvPushPopupMenuAnswer(kRepeatSimpleCommand);
    const int32_t chosen = ShowRepeatContextMenu(nullptr, POINT{10, 10});
    EXPECT_EQ(chosen, kRepeatSimpleCommand);
    // Showing the menu only returns the choice; the command runs in this separate call.
    EXPECT_TRUE(DoRepeatContextCommand(chosen));
    EXPECT_TRUE(Meflag(2) & kMeflagForwardRepeat);
    StvPushPopupMenuAnswer(kRepeatClearCommand);
    EXPECT_EQ(ShowRepeatContextMenu(nullptr, POINT{10, 10}), kRepeatClearCommand);
    EXPECT_TRUE(DoRepeatContextCommand(kRepeatClearCommand));
    EXPECT_FALSE(SelectionHasRepeats());
    // An unknown command is reported as not done, even though a selection exists.
    EXPECT_FALSE(DoRepeatContextCommand(12345));
    ClearCurERegion();
    // The same command succeeded above, so only the cleared selection can make it fail.
    EXPECT_FALSE(DoRepeatContextCommand(kRepeatSimpleCommand)) << "no selection";
}

}  // namespace repeat_commands_test
