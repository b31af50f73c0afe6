// The order in which playback visits measures: backward repeats, endings,
// text repeats, triggers, pass counters, the visit limit, play counts and
// the order text, on small scores of empty measures built in memory.
#include "velmar/playback/repeat_play_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "../records/records_fixture.h"
#include "velmar/options/repeat_playback_options.h"
#include "velmar/util/app_globals.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/mspec.h"
#include "velmar/playback/playback_data_change.h"
#include "velmar/records/repeat_records.h"
#include "velmar/records/text_repeat_def.h"

namespace repeat_play_list_test {

// Checks the order in which measures are played by building a small score and walking it. The Add
// helpers save a repeat's record and then set the matching flag on its measure, so the measures
// have to be added first. Walk asks a RepeatPlayList for one measure after another and returns
// those visited; the later tests question the play counts, the list's own counters and the order
// text directly. The repeat options are shared by the whole process and the play counts outlive a
// call, so both are reset before and after each test.
class RepeatPlayListTest : public records_fixture::HookedDocumentTest {
protected:
    void SetUp() override
    {
        HookedDocumentTest::SetUp();
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        GetRepeatPlaybackOptions().SetDefaults();
        InvalidatePlayCounts();
    }
    void TearDown() override
    {
        GetRepeatPlaybackOptions().SetDefaults();
        InvalidatePlayCounts();
        HookedDocumentTest::TearDown();
    }

    static void SetMeasureFlag(int16_t measure, uint16_t flag)
    {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(measure));
        // The flag is added to those already there, so one measure can hold a forward and a
        // backward repeat at once.
        spec.record.meflag = uint16_t(spec.record.meflag | flag);
        ASSERT_TRUE(spec.Save());
    }
    static void AddForward(int16_t measure) { SetMeasureFlag(measure, kMeflagForwardRepeat); }
    // A backward repeat: jump kind, trigger, pass number and target.
    static void AddBack(int16_t measure, int32_t kind, int32_t trigger, int16_t pass, int16_t target,
                        bool reset = false)
    {
        RepeatBack back;
        back.SetFlagField4to6(kind);
        // The tests use three triggers: 0 jumps every time, 1 jumps on the pass given, and 2 jumps
        // until that pass is reached.
        back.SetFlagField10to11(trigger);
        back.SetActuate(pass);
        // With kind 0 the tests pass target 0, and the jump goes to the forward repeat before it,
        // or to measure 1 if there is none.
        back.SetTarget(target);
        if (reset)
            back.SetFlag(uint16_t(back.GetFlag() | kSeparateUserFlag4));
        ASSERT_TRUE(back.Save(uint16_t(measure)));
        SetMeasureFlag(measure, kMeflagBackwardRepeat);
    }
    // An ending start entered on the passes given, with an automatic skip.
    static void AddEnding(int16_t measure, std::vector<int16_t> passes, int32_t kind = 0)
    {
        RepeatEndingStart ending;
        ending.SetFlagField4to6(kind);
        ASSERT_TRUE(ending.Save(uint16_t(measure)));
        // The record has six words. Unused ones stay zero, and passes after the sixth are dropped.
        int16_t words[6] = {};
        for (size_t i = 0; i < passes.size() && i < 6; ++i)
            words[i] = passes[i];
        ASSERT_TRUE(SaveOtherRecord(kRepeatEndingPassesTag, uint16_t(measure), 0, words));
        SetMeasureFlag(measure, kMeflagRepeatEnding);
    }
    static void AddTextRepeat(int16_t measure, int32_t kind, int32_t trigger, int16_t pass, int16_t target,
                              int16_t repeatId = 0)
    {
        TextRepeatAssign text;
        text.SetFlagField4to6(kind);
        text.SetFlagField10to11(trigger);
        text.SetActuate(pass);
        text.SetTarget(target);
        text.SetRepnum(repeatId);
        ASSERT_GE(text.Save(uint16_t(measure), -1), 0);
        SetMeasureFlag(measure, kMeflagTextRepeats);
    }

    // The performance from measure 1 until it ends (at most `limit` steps).
    static std::vector<int16_t> Walk(bool* stopped = nullptr, int limit = 200)
    {
        RepeatPlayList list;
        list.Clear();
        // NextMeasure answers only what follows a measure, so the starting measure is entered by
        // hand.
        std::vector<int16_t> order{1};
        int16_t measure = 1;
        bool stop = false;
        // The step limit keeps a repeat that never stops jumping from hanging the test.
        for (int i = 0; i < limit; ++i) {
            int16_t pass = 0;
            measure = list.NextMeasure(measure, 0, &pass, &stop);
            // The walk ends when the list sets `stop` or answers 0, and the measure returned by
            // that last call is not added.
            if (stop || measure == 0)
                break;
            order.push_back(measure);
        }
        if (stopped)
            *stopped = stop;
        return order;
    }
};

using Order = std::vector<int16_t>;

TEST_F(RepeatPlayListTest, WithoutRepeatsTheMeasuresPlayInScoreOrder)
{
    records_fixture::AddMeasures(3);
    EXPECT_EQ(Walk(), (Order{1, 2, 3}));
}

TEST_F(RepeatPlayListTest, AnAutomaticBackwardRepeatGoesBackToTheForwardRepeatOrTheStart)
{
    records_fixture::AddMeasures(4);
    AddBack(2, 0, 1, 1, 0);  // trigger on pass 1
    // Measure 2 is on pass 1 at first, so it jumps to the start; on pass 2 the trigger no longer
    // matches and the walk goes on to 3.
    EXPECT_EQ(Walk(), (Order{1, 2, 1, 2, 3, 4}));
}

TEST_F(RepeatPlayListTest, RepeatWithForwardRepeatAndTwoEndings)
{
    records_fixture::AddMeasures(10);
    AddForward(5);
    AddEnding(7, {1});
    AddBack(8, 0, 1, 1, 0);
    // Measures 7 and 8 form the first ending and 9 the second, so the backward repeat on 8 is met
    // on pass 1 only.
    AddEnding(9, {2});
    // Pass 1 plays the first ending and goes back; pass 2 skips from 6 to 9.
    EXPECT_EQ(Walk(), (Order{1, 2, 3, 4, 5, 6, 7, 8, 5, 6, 9, 10}));
}

TEST_F(RepeatPlayListTest, UntilPassTwoTheBackwardRepeatJumpsOnce)
{
    records_fixture::AddMeasures(9);
    AddBack(8, 0, 2, 2, 0);
    const Order order = Walk();
    // Measures 1 to 8 play twice and 9 once: 8 + 8 + 1 = 17. Index 8 is the first entry after the
    // jump.
    EXPECT_EQ(order.size(), 17u);
    EXPECT_EQ(order[8], 1);
    EXPECT_EQ(order.back(), 9);
}

TEST_F(RepeatPlayListTest, AnAlwaysJumpingRepeatIsStoppedByTheVisitLimit)
{
    records_fixture::AddMeasures(3);
    AddBack(2, 0, 0, 0, 0);
    bool stopped = false;
    // The limit of 1000 is far above the 40 entries expected, so it is the list that ends this
    // walk and not the loop.
    const Order order = Walk(&stopped, 1000);
    EXPECT_TRUE(stopped);
    // Nineteen jumps back, then the twentieth visit stops it.
    EXPECT_EQ(order.size(), size_t(1 + 19 * 2 + 1));
}

TEST_F(RepeatPlayListTest, WithoutAVisitLimitWalksOverThePerformanceStillEnd)
{
    records_fixture::AddMeasures(3);
    AddBack(2, 0, 0, 0, 0);
    // Zero turns the visit limit off, so this repeat would jump for ever. Only a count above 1 is
    // asked for, since the exact number depends on where the walk is cut off.
    GetRepeatPlaybackOptions().visitLimit = 0;
    // The play count and the order text walk the whole performance: bounded.
    EXPECT_GT(GetPlayCount(MeasPos(1, 0)), 1);
    EXPECT_FALSE(BuildRepeatPlaybackOrderText().empty());
}

TEST_F(RepeatPlayListTest, TextRepeatsJumpEndAndFindTheirTargetsById)
{
    struct Case {
        int32_t kind;
        int16_t target;
        Order order;
    };
    // The jump under test sits on measure 2. A relative target is an offset, so 2 + 2 leads to
    // measure 4, while target 7 is an id, found on the text repeat of measure 6.
    const Case cases[] = {
        {1, 5, Order{1, 2, 5, 6}},  // absolute
        {2, 2, Order{1, 2, 4, 5, 6}},  // relative to measure 2
        {4, 0, Order{1, 2}},        // the end
        {3, 7, Order{1, 2, 6}},     // to the measure of text repeat id 7
    };
    records_fixture::AddMeasures(6);
    AddTextRepeat(6, 5, 0, 0, 0, 7);  // ignored, but carries id 7
    for (const Case& c : cases) {
        // The assignment of the case before must go, or measure 2 would hold two jumps.
        DeleteAllTextRepeatAssigns(2);
        AddTextRepeat(2, c.kind, 1, 1, c.target);
        EXPECT_EQ(Walk(), c.order) << "kind " << c.kind;
    }
}

TEST_F(RepeatPlayListTest, WithoutRepeatLogicOnlyFlaggedItemsAct)
{
    records_fixture::AddMeasures(4);
    AddBack(2, 0, 1, 1, 0);
    GetRepeatPlaybackOptions().repeatLogic = false;
    EXPECT_EQ(Walk(), (Order{1, 2, 3, 4}));
    RepeatBack back(2);
    // The flag makes this one repeat act although repeat logic is off.
    back.SetFlag0x2000NoNotify(true);
    ASSERT_TRUE(back.Save(2));
    // The flagged repeat jumps on every pass, not just on pass 1, so the walk is cut at nine
    // steps. The fifth entry, 1, shows the second jump.
    const Order order = Walk(nullptr, 9);
    EXPECT_EQ((Order(order.begin(), order.begin() + 5)), (Order{1, 2, 1, 2, 1}));
}

TEST_F(RepeatPlayListTest, PlayCountsCountTheRepeatedSection)
{
    records_fixture::AddMeasures(5);
    AddForward(2);
    AddBack(3, 0, 1, 1, 0);
    // The performance is 1, 2, 3, 2, 3, 4, 5: only the measures from the forward repeat to the
    // backward one count twice.
    EXPECT_EQ(GetPlayCount(MeasPos(2, 0)), 2);
    EXPECT_EQ(GetPlayCount(MeasPos(3, 0)), 2);
    EXPECT_EQ(GetPlayCount(MeasPos(4, 0)), 1);
    EXPECT_EQ(GetPlayCount(MeasPos(1, 0)), 1);
    // A playback data change forgets them; they are built again.
    PlaybackDataChanged(1, 0);
    EXPECT_EQ(GetPlayCount(MeasPos(2, 0)), 2);
}

TEST_F(RepeatPlayListTest, AdvanceToPassLeavesTheCountersWhereThatPassBegins)
{
    records_fixture::AddMeasures(5);
    AddBack(3, 0, 1, 1, 0);
    RepeatPlayList list;
    list.Clear();
    // The performance is 1, 2, 3, 1, 2, 3, 4, 5. The walk stops on reaching measure 2 for the
    // second time, when 2 has been counted twice and 3 once.
    list.AdvanceToPass(2, 2, false);
    EXPECT_EQ(list.GetPasses(2), 2);
    EXPECT_EQ(list.GetPasses(3), 1);
    list.Clear();
    // With the last argument true, the arrival itself is left out, so measure 2 stands at 1.
    list.AdvanceToPass(2, 2, true);
    EXPECT_EQ(list.GetPasses(2), 1);
    // Nothing is walked for measure 1 on pass 1, or for a pass below 1.
    list.Clear();
    // The list is not cleared between these two calls, so the empty map below shows that neither
    // of them walked.
    list.AdvanceToPass(1, 1, false);
    list.AdvanceToPass(3, 0, false);
    EXPECT_TRUE(list.PassMapEmpty());
}

TEST_F(RepeatPlayListTest, ItemsAreKeptSortedAndMadeOnDemand)
{
    records_fixture::AddMeasures(3);
    // The backward repeat is added first, so finding the forward one in front below shows sorting
    // and not the order of entry.
    AddBack(2, 0, 1, 1, 0);
    AddForward(2);
    RepeatPlayList list;
    list.Clear();
    ASSERT_EQ(list.GetItems().size(), 2u);
    EXPECT_EQ(list.GetItems()[0].kind, kRepeatItemForward);
    EXPECT_EQ(list.GetItems()[1].kind, kRepeatItemBackward);
    // With false as the last argument a missing item is only looked for, not made. StepItemPass
    // then makes it and counts it to 1.
    EXPECT_EQ(list.FindOrInsertItem(kRepeatItemMarking, 1, 3, 0, false), nullptr);
    EXPECT_EQ(list.StepItemPass(kRepeatItemMarking, 1, 3, 0), 1);
    EXPECT_EQ(list.StepItemPass(kRepeatItemMarking, 1, 3, 0), 2);
    // A reset puts the count back to 0 but keeps the item, which is still at the front of the list
    // below.
    list.ResetItemPass(kRepeatItemMarking, 1, 3, 0);
    EXPECT_EQ(list.GetItemPass(kRepeatItemMarking, 1, 3, 0), 0);
    EXPECT_EQ(list.GetItems().front().kind, kRepeatItemMarking);  // measure 1 sorts first
}

TEST_F(RepeatPlayListTest, TheOrderTextListsRunsOfMeasures)
{
    records_fixture::AddMeasures(4);
    AddBack(2, 0, 1, 1, 0);
    // The order played is 1, 2, 1, 2, 3, 4. A new run begins where the next measure is not one
    // higher, here at the jump from 2 back to 1.
    EXPECT_EQ(BuildRepeatPlaybackOrderText(), "Measures in playback order: 1-2, 1-4");
}

}  // namespace repeat_play_list_test
