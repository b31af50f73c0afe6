// Entering notes and rests at the caret: overwriting, splitting across
// barlines with ties, gaps, grace notes, repitching, and the simple tuplet.
#include <gtest/gtest.h>

#include "simple_entry_document.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/layout/timesig.h"
#include "velmar/layout/tuplet_def.h"

namespace {

using EnteringAtTheCaret = SimpleEntryDocument;
using Seen = SimpleEntryDocument::Seen;

constexpr uint32_t kTieForward = 0x40000000u;
constexpr uint32_t kTieBack = 0x20000000u;

TEST_F(EnteringAtTheCaret, AQuarterEntersAtTheCaretAndTheCaretMovesOn)
{
    Choose(33105);
    PutCaret(1, 0);
    ASSERT_TRUE(EnterAtCaret(false, false));
    const std::vector<Seen> seen = Entries(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].duration, 1024);
    EXPECT_TRUE(seen[0].note);
    EXPECT_EQ(GetSimpleEntryCaret().position, 1024);
    EXPECT_NE(GetNoteSelection().entryNumber, 0);
    // One undo step holding the caret-state record after the edit.
    SimpleCaretStateRecord after;
    EXPECT_TRUE(after.Load(1));
    EXPECT_EQ(after.caretPosition, 1024);
}

TEST_F(EnteringAtTheCaret, AHalfAtTheLastQuarterIsAQuarterTiedOverIntoAnAppendedMeasure)
{
    StoreScoreLayer(kStaff, 3, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}});
    Choose(33104);
    PutCaret(3, 3072);
    ASSERT_EQ(GetMeasureCount(), 3);
    ASSERT_TRUE(EnterAtCaret(false, false));
    EXPECT_EQ(GetMeasureCount(), 4);
    const std::vector<Seen> third = Entries(3);
    ASSERT_EQ(third.size(), 4u);
    EXPECT_EQ(third[3].start, 3072);
    EXPECT_EQ(third[3].duration, 1024);
    EXPECT_EQ(third[3].noteWord, kTieForward);
    const std::vector<Seen> fourth = Entries(4);
    ASSERT_EQ(fourth.size(), 1u);
    EXPECT_EQ(fourth[0].duration, 1024);
    EXPECT_EQ(fourth[0].noteWord, kTieBack);
    EXPECT_EQ(fourth[0].displacement, third[3].displacement);
    EXPECT_EQ(GetSimpleEntryCaret().measure, 4);
    EXPECT_EQ(GetSimpleEntryCaret().position, 1024);
}

TEST_F(EnteringAtTheCaret, TheTupletSubToolCutsTheDurationAtTheBarline)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}});
    Choose(33104);
    GetSimpleEntryState().SelectSubTool(33118, false, false, false, true);
    PutCaret(1, 3072);
    ASSERT_TRUE(EnterAtCaret(false, false));
    EXPECT_EQ(GetMeasureCount(), 3);
    EXPECT_TRUE(Entries(2).empty());
    const std::vector<Seen> first = Entries(1);
    ASSERT_GE(first.size(), 4u);
    EXPECT_EQ(first[3].start, 3072);
    EXPECT_EQ(first[3].duration, 1024);
    EXPECT_EQ(first[3].noteWord & kTieForward, 0u);
}

TEST_F(EnteringAtTheCaret, GraceNotesEnterWhole)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}});
    Choose(33104);
    GetSimpleEntryState().SelectSubTool(33119, false, false, false, true);
    PutCaret(1, 3072);
    ASSERT_TRUE(EnterAtCaret(false, false));
    EXPECT_TRUE(Entries(2).empty());
    const std::vector<Seen> first = Entries(1);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[3].duration, 2048);
    EXPECT_EQ(first[3].noteWord & kTieForward, 0u);
}

TEST_F(EnteringAtTheCaret, AnEndWithinFiveOfACoveredEntryReplacesTheRunExactly)
{
    StoreScoreLayer(kStaff, 1, {{512, {{0}}}, {512, {{1}}}, {1024, {{2}}}, {2048, {}}});
    Choose(33105);
    PutCaret(1, 0);
    ASSERT_TRUE(EnterAtCaret(false, false));
    EXPECT_EQ(Entries(1), (std::vector<Seen>{{0, 1024, true, 0, Entries(1)[0].displacement},
                                             {1024, 1024, true, 0, 2},
                                             {2048, 2048, false, 0, 0}}));
}

TEST_F(EnteringAtTheCaret, AShorterDurationLeavesTheLastCoveredEntryWithTheRemainder)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}, {2048, {{1}}}, {1024, {{2}}}});
    Choose(33104);
    PutCaret(1, 0);
    ASSERT_TRUE(EnterAtCaret(false, false));
    const std::vector<Seen> seen = Entries(1);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].duration, 2048);
    EXPECT_EQ(seen[1].start, 2048);
    EXPECT_EQ(seen[1].duration, 1024);
    EXPECT_EQ(seen[2].start, 3072);
}

TEST_F(EnteringAtTheCaret, ARemainderUnderThirtyTwoIsDroppedWithTheCoveredEntries)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}, {1024 + 16, {{1}}}, {1024, {{2}}}});
    Choose(33104);
    PutCaret(1, 0);
    ASSERT_TRUE(EnterAtCaret(false, false));
    const std::vector<Seen> seen = Entries(1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].duration, 2048);
    EXPECT_EQ(seen[1].start, 2048);
}

TEST_F(EnteringAtTheCaret, WithFillToCaretOnAGapIsJoinedByARestAndOffTheCaretIsPulledBack)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}});
    Choose(33105);
    PutCaret(1, 2048);
    ASSERT_TRUE(EnterAtCaret(false, false));
    std::vector<Seen> seen = Entries(1);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[1].note);
    EXPECT_EQ(seen[1].duration, 1024);
    EXPECT_EQ(seen[2].start, 2048);

    StoreScoreLayer(kStaff, 2, {{1024, {{0}}}});
    SetSimpleFillToCaret(false);
    PutCaret(2, 2048);
    ASSERT_TRUE(EnterAtCaret(false, false));
    seen = Entries(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].start, 1024);
    EXPECT_TRUE(seen[1].note);
}

TEST_F(EnteringAtTheCaret, RepitchChangesTheEntryUnderTheCaretAndMovesToTheNextNoteEntry)
{
    StoreScoreLayer(kStaff, 1, {{2048, {{0}}}, {2048, {}}});
    StoreScoreLayer(kStaff, 2, {{4096, {{3}}}});
    Choose(33101);
    PutCaret(1, 512);
    GetSimpleEntryCaret().verticalStep = 0;  // the top line
    ASSERT_TRUE(EnterAtCaret(false, false));
    const std::vector<Seen> seen = Entries(1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].duration, 2048);
    EXPECT_NE(seen[0].displacement, 0);
    EXPECT_EQ(GetSimpleEntryCaret().measure, 2);
    EXPECT_EQ(GetSimpleEntryCaret().position, 0);
}

TEST_F(EnteringAtTheCaret, WithoutATrackerNothingIsEntered)
{
    trackers.ClearTrackers();
    Choose(33105);
    PutCaret(1, 0);
    EXPECT_FALSE(EnterAtCaret(false, false));
    EXPECT_TRUE(Entries(1).empty());
}

using SimpleTuplet = SimpleEntryDocument;

TEST_F(SimpleTuplet, AnEighthAtTheEndBecomesAThreeTwoOfEighthsWithTwoEighthRests)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}, {512, {{1}}}});
    TGRAF frame;
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    const TIMESIG time(kStaff, 1);
    ASSERT_TRUE(ToggleSimpleTuplet(frame, 1, kStaff, 1, true, time, true));
    ASSERT_EQ(frame.GetEntryCount(), 4);
    EXPECT_NE(frame.GetEntry(1)->flags & kEntryStartsTuplet, 0u);
    EXPECT_EQ(frame.GetEntry(2)->notatedDuration, 512);
    EXPECT_EQ(frame.GetEntry(3)->notatedDuration, 512);
    EXPECT_EQ(frame.GetEntry(2)->flags & kEntryIsNote, 0u);
    const TupletDef def(frame.GetEntry(1)->entryNumber, 0);
    EXPECT_EQ(def.tupNum, 3);
    EXPECT_EQ(def.tupSymDur, 512);
    EXPECT_EQ(def.refNum, 2);
    EXPECT_EQ(def.refDur, 512);
    // A second click on the entry removes the tuplet.
    ASSERT_TRUE(ToggleSimpleTuplet(frame, 1, kStaff, 1, true, time, true));
    EXPECT_EQ(frame.GetEntry(1)->flags & kEntryStartsTuplet, 0u);
    TupletDef gone;
    EXPECT_FALSE(gone.Load(frame.GetEntry(1)->entryNumber, 0, nullptr));
}

TEST_F(SimpleTuplet, CancelLeavesTheFrameAlone)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}, {512, {{1}}}});
    TGRAF frame;
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    SimpleTupletDialogAnswer cancel;
    cancel.ok = false;
    SetSimpleTupletDialogAnswer(&cancel);
    const TIMESIG time(kStaff, 1);
    EXPECT_FALSE(ToggleSimpleTuplet(frame, 1, kStaff, 1, false, time, true));
    EXPECT_EQ(frame.GetEntryCount(), 2);
    EXPECT_EQ(frame.GetEntry(1)->flags & kEntryStartsTuplet, 0u);
}

TEST_F(SimpleTuplet, AUnitOfNoLengthFillsNothingAndStops)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}});
    TGRAF frame;
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    frame.GetEntry(0)->notatedDuration = 0;
    TupletDef defaults = GetSimpleTupletDefaults();
    defaults.tupSymDur = 0;
    SetSimpleTupletDefaults(defaults);
    const TIMESIG time(kStaff, 1);
    EXPECT_TRUE(ToggleSimpleTuplet(frame, 0, kStaff, 1, true, time, true));
    EXPECT_EQ(frame.GetEntryCount(), 1);
}

TEST_F(SimpleTuplet, ATupletOfNoNotesLeavesTheDurationAsGiven)
{
    StoreScoreLayer(kStaff, 1, {{512, {{0}}}, {512, {{1}}}, {512, {{2}}}});
    TGRAF frame;
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    const TIMESIG time(kStaff, 1);
    ASSERT_TRUE(ToggleSimpleTuplet(frame, 0, kStaff, 1, true, time, true));
    SaveTGF(&frame, kStaff, 1, 0, nullptr, 0, false, false, 0);
    TGRAF loaded;
    LoadLayerFrameForEdit(loaded, kStaff, 1, 0);
    EXPECT_EQ(TupletScaledDuration(loaded, 1, 512, true, false), 341);
    TupletDef empty(loaded.GetEntry(0)->entryNumber, 0);
    empty.tupNum = 0;
    empty.Save(loaded.GetEntry(0)->entryNumber, 0, false, 0);
    TGRAF damaged;
    LoadLayerFrameForEdit(damaged, kStaff, 1, 0);
    EXPECT_EQ(TupletScaledDuration(damaged, 1, 512, true, false), 512);
}

}  // namespace
