// Inserting measures with everything keyed by measure number kept in step:
// the music, the new measures' clean specs, multimeasure rests, frozen runs
// and staff styles in the score and a linked part, a user break, and the
// 16-bit limit of measure numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "measure_edit_document.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_range_deletion.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/layout/layout_update.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/measures/measure_insertion.h"
#include "velmar/parts/part_definition_record.h"
#include "win32/windows.h"

namespace measure_insert_parts_test {

namespace {

using Pairs = std::vector<std::pair<int16_t, int16_t>>;

// BuildScore(12, 2) gives a test twelve measures to start from, so a count of 14 below means that
// two were added.
class InsertMeasuresInParts : public MeasureEditDocument {
protected:
    void SetUp() override
    {
        MeasureEditDocument::SetUp();
        BuildScore(12, 2);
    }
};

TEST_F(InsertMeasuresInParts, AtOneEveryMeasureMovesAndAfterTheLastNothingMoves)
{
    StoreScoreLayer(1, 2, {{4096, {{0}}}});
    // The arguments are the count and then the position of the first new measure. With two
    // measures put at 1, the music of measure 2 goes to 2 + 2 = 4, and measure 2 is now the second
    // new, empty one.
    ASSERT_TRUE(InsertMeasures(2, 1, false));
    EXPECT_EQ(GetMeasureCount(), 14);
    EXPECT_TRUE(Durations(1, 2).empty());
    EXPECT_EQ(Durations(1, 4), std::vector<int32_t>({4096}));

    // With 14 measures, position 15 is one past the last, so this appends 15 to 17 and the music
    // at 4 must stay where it is.
    ASSERT_TRUE(InsertMeasures(3, 15, false));
    EXPECT_EQ(GetMeasureCount(), 17);
    EXPECT_EQ(Durations(1, 4), std::vector<int32_t>({4096}));
    for (int16_t m = 15; m <= 17; ++m) {
        EXPECT_TRUE(Durations(1, m).empty()) << m;
        EXPECT_EQ(Beats(m), 4) << m;
    }
}

// A staff of the score's list that the all-staves list lacks (a document
// whose lists are out of step): its music still moves up with its measures
// and the new measure is empty, nothing is left behind to be written over.
TEST_F(InsertMeasuresInParts, MusicOfAStaffMissingFromTheAllStavesListMovesToo)
{
    ASSERT_TRUE(AddStaffToScore(3, 0, -480));
    // The pitch is the measure's number. Both measures hold the same duration, so the pitch is
    // what tells whose music arrived where.
    for (int16_t m = 11; m <= 12; ++m)
        StoreScoreLayer(3, m, {{4096, {{int16_t(m)}}}});
    StoreScoreLayer(1, 12, {{4096, {{0}}}});
    ASSERT_TRUE(InsertMeasures(1, 11, false));
    EXPECT_EQ(GetMeasureCount(), 13);
    EXPECT_TRUE(Durations(3, 11).empty());
    EXPECT_EQ(Durations(3, 12), std::vector<int32_t>({4096}));
    EXPECT_EQ(Durations(3, 13), std::vector<int32_t>({4096}));
    EXPECT_EQ(Durations(1, 13), std::vector<int32_t>({4096}));
    TGRAF moved;
    ASSERT_TRUE(moved.LoadLayerEntries(3, 13, 0));
    // Shifting out the low four bits of the pitch word leaves the pitch stored above. A 12 proves
    // that old measure 12 went to 13; an 11 would mean that measure 11's music had been written
    // over it.
    EXPECT_EQ(int16_t(moved.GetEntry(0)->notes[0].pitchWord) >> 4, 12) << "the last measure's own note";
}

TEST_F(InsertMeasuresInParts, OnlyAMovedMeasureThatHoldsChordsIsMarkedAsHavingThem)
{
    ChordAssign chord;
    ASSERT_GE(chord.Create(1, 7), 0);
    ASSERT_TRUE(SetChordDisplayFlag(7, true));
    ASSERT_TRUE(InsertMeasures(2, 5, false));
    for (int16_t m = 1; m <= GetMeasureCount(); ++m) {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(m));
        // The chord at 7 moves to 7 + 2 = 9. Checking all 14 measures also catches a flag left
        // behind at 7 or set on the new measures 5 and 6.
        EXPECT_EQ((spec.record.newflag & kNewflagChords) != 0, m == 9) << "measure " << m;
    }
}

TEST_F(InsertMeasuresInParts, NewMeasuresCarryNoRepeatBreakOrMarkOfTheirTemplate)
{
    // Measure 4 stands just before the insertion point 5, so it is the one that the new measures
    // take their specs from.
    MSPEC templ;
    ASSERT_TRUE(templ.Load(4));
    templ.SetForwardRepeat(true);
    templ.SetBackwardRepeat(true);
    templ.SetBarlineKind(3);
    templ.SetKeyDisplayMode(kSigDisplayOn);
    templ.SetTimeDisplayMode(kSigDisplayOff);
    templ.record.meflag |= kMeflagNewSystem | kMeflagExpressions | kMeflagMultiRestBreak | kMeflagOssias |
                           kMeflagMeasureTexts | kMeflagRepeatEnding | kMeflagTextRepeats;
    templ.record.newflag |= kNewflagNewPage;
    templ.record.auxflag |= 0x1000 | 0x0400 | 0x4000 | 0x2000 | 0x0100;
    // Three beats differ from the score's usual four, so the check below can tell a copied time
    // signature from a default one.
    templ.record.beats = 3;
    ASSERT_TRUE(templ.Save());

    ASSERT_TRUE(InsertMeasures(2, 5, false));
    for (int16_t m : {5, 6}) {
        SCOPED_TRACE(m);
        MSPEC made;
        ASSERT_TRUE(made.Load(m));
        EXPECT_EQ(made.record.beats, 3) << "the time signature of the measure before";
        EXPECT_EQ(made.GetBarlineKind(), 1);
        EXPECT_FALSE(made.HasForwardRepeat());
        EXPECT_FALSE(made.HasBackwardRepeat());
        EXPECT_EQ(made.GetKeyDisplayMode(), kSigDisplayDefault);
        EXPECT_EQ(made.GetTimeDisplayMode(), kSigDisplayDefault);
        EXPECT_EQ(made.record.meflag & (kMeflagNewSystem | kMeflagExpressions | kMeflagMultiRestBreak |
                                        kMeflagOssias | kMeflagMeasureTexts | kMeflagRepeatEnding |
                                        kMeflagTextRepeats),
                  0);
        EXPECT_EQ(made.record.newflag & kNewflagNewPage, 0);
        EXPECT_EQ(made.record.auxflag & (0x1000 | 0x0400 | 0x4000 | 0x2000 | 0x0100 | kAuxflagBackwardRepeat), 0);
    }
    // The & binds tighter than the &&, so this asks that measure 4 loads and that its system break
    // is still set.
    EXPECT_TRUE(MSPEC().Load(4) && Meflag(4) & kMeflagNewSystem) << "the template keeps its own";
}

TEST_F(InsertMeasuresInParts, AMultimeasureRestIsCutAroundTheNewMeasuresOrMovesWithItsMusic)
{
    // The second number of a rest is one past its last measure: (5, 9) covers 5 to 8. Three
    // measures put at 7 leave 5 and 6 as (5, 7) and move 7 and 8 to (10, 12). Put at 6, they leave
    // measure 5 alone before the point, which makes no rest, and 6 to 8 become (9, 12).
    const struct {
        int16_t count;
        int16_t position;
        Pairs rests;
    } cases[] = {
        {3, 7, {{5, 7}, {10, 12}}},  // both halves keep two measures
        {3, 6, {{9, 12}}},           // one measure before the point is too few
        {3, 3, {{8, 12}}},           // the whole rest moves
        {3, 9, {{5, 9}}},            // the rest ends before the point
        {3, 5, {{8, 12}}},           // a rest starting at the point moves
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        // The fixture runs once for the whole test, so the loop renews the score itself; otherwise
        // a case would start with the measures and rests of the one before.
        TearDown();
        SetUp();
        StoreRest(5, 9);
        ASSERT_TRUE(InsertMeasures(c.count, c.position, false));
        EXPECT_EQ(Rests(), c.rests);
    }
}

TEST_F(InsertMeasuresInParts, AFrozenRunAtThePointGrowsAndALaterOneMovesWithItsBreaks)
{
    // Run ends are exclusive too. The run (5, 8) keeps its start and takes in the new measures 5
    // and 6, becoming (5, 10), whereas a multimeasure rest that starts at the point moves away
    // from it. The run (8, 11) lies wholly after the point and shifts by two.
    StoreRun(1, 3);
    StoreRun(3, 5);  // spans the point
    StoreRun(5, 8);  // starts at the point
    StoreRun(8, 11);
    MSPEC later;
    ASSERT_TRUE(later.Load(8));
    later.record.meflag |= kMeflagNewSystem;
    later.record.newflag |= kNewflagNewPage;
    ASSERT_TRUE(later.Save());

    ASSERT_TRUE(InsertMeasures(2, 5, false));
    // 3-4 did not reach the point (its end field is the point itself).
    EXPECT_EQ(Runs(), Pairs({{1, 3}, {3, 5}, {5, 10}, {10, 13}}));
    EXPECT_TRUE(Meflag(10) & kMeflagNewSystem);
    EXPECT_TRUE(Newflag(10) & kNewflagNewPage);
    // Measure 8 now holds what was measure 6, which had no breaks; a flag here would have stayed
    // with the number instead of the measure.
    EXPECT_FALSE(Meflag(8) & kMeflagNewSystem);
    EXPECT_FALSE(Newflag(8) & kNewflagNewPage);

    TearDown();
    SetUp();
    // Here the point lies inside the run: 3 to 6 grows by the two new measures to 3 to 8, stored
    // as (3, 9).
    StoreRun(3, 7);
    ASSERT_TRUE(InsertMeasures(2, 5, false));
    EXPECT_EQ(Runs(), Pairs({{3, 9}}));
}

TEST_F(InsertMeasuresInParts, StaffStylesRestsAndRunsOfALinkedPartFollowToo)
{
    SCPartDefinition definition;
    definition.partID = 1;
    ASSERT_TRUE(definition.Save());
    AssignStyle(1, 3, MeasPos(6, 0), MeasPos(8, kEndOfMeasure));
    // Records stored while part 1 is current belong to that part, so the score's own list of rests
    // stays empty.
    SetCurrentPartID(1, false);
    StoreRest(6, 9);
    StoreRun(7, 10);
    // This style starts before the point and ends after it, so its start stays at 2 and its end
    // goes from 7 to 9. The position 512 inside the measure is unchanged.
    AssignStyle(2, 4, MeasPos(2, 0), MeasPos(7, 512));
    SetCurrentPartID(0, false);

    ASSERT_TRUE(InsertMeasures(2, 5, false));
    EXPECT_EQ(CurrentPartID, 0);
    EXPECT_EQ(Styles(1), std::vector<MeasRange>({{MeasPos(8, 0), MeasPos(10, kEndOfMeasure)}}));
    EXPECT_TRUE(Rests().empty()) << "the score had none";
    SetCurrentPartID(1, false);
    EXPECT_EQ(Rests(), Pairs({{8, 11}}));
    EXPECT_EQ(Runs(), Pairs({{9, 12}}));
    EXPECT_EQ(Styles(2), std::vector<MeasRange>({{MeasPos(2, 0), MeasPos(9, 512)}}));
    SetCurrentPartID(0, false);
}

TEST_F(InsertMeasuresInParts, AUserBreakAnswersFalseWithTheCallersPartCurrentAgain)
{
    SCPartDefinition definition;
    definition.partID = 1;
    ASSERT_TRUE(definition.Save());
    // Part 1 is made current so that a return to the caller's part can be told from simply ending
    // on the score, part 0.
    SetCurrentPartID(1, false);
    // The window is never shown; it gives the key message a target. PostMessageA queues the Escape
    // on this thread and returns at once, so it is waiting when the insertion looks for a break.
    HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0));
    EXPECT_FALSE(InsertMeasures(2, 3, false));
    EXPECT_EQ(CurrentPartID, 1);
    DestroyWindow(window);
    SetCurrentPartID(0, false);
}

TEST_F(InsertMeasuresInParts, AnInsertionPastTheLastMeasureNumberChangesNothing)
{
    StoreScoreLayer(1, 2, {{4096, {{0}}}});
    // The count is 32767 - 11 = 32756, and with the twelve existing measures that makes 32768, one
    // more than a signed 16-bit number holds. The music still at measure 2 shows that the refusal
    // comes before anything is moved.
    EXPECT_FALSE(InsertMeasures(int16_t(0x7FFF - 11), 1, false));
    EXPECT_EQ(GetMeasureCount(), 12);
    EXPECT_EQ(Durations(1, 2), std::vector<int32_t>({4096}));
}

TEST_F(InsertMeasuresInParts, EnsuringACountAppendsOnlyTheMissingMeasures)
{
    // A count below the present one removes nothing: asking for 10 leaves 12, and asking for 15
    // then adds three.
    EnsureMeasureCount(10);
    EXPECT_EQ(GetMeasureCount(), 12);
    EnsureMeasureCount(15);
    EXPECT_EQ(GetMeasureCount(), 15);
    EXPECT_EQ(Beats(15), 4);
}

// The layout of the score and of a linked part after insertions: each
// system's measures and each page's first system.
Pairs LaidOutSystems()
{
    Pairs out;
    for (int16_t page = 1; page <= GetPageCount(); ++page) {
        PageSpec spec;
        // Pages are entered under their negated number, which keeps them apart from systems, whose
        // first value is a measure number. A page that can't be loaded gives -1 as its first
        // system. Everything is read for the part that is current.
        out.push_back({int16_t(-page), spec.Load(page) ? spec.stavestr : int16_t(-1)});
    }
    StaffSystemSpec system;
    for (int16_t s = 1; system.Load(s); ++s)
        out.push_back({system.mestart, system.mend});
    return out;
}

TEST_F(InsertMeasuresInParts, InsertionsWhoseLayoutWaitsAreLaidOutOnceAsEachWouldHaveBeen)
{
    SCPartDefinition definition;
    definition.partID = 1;
    ASSERT_TRUE(definition.Save());
    const auto layOutAll = [] {
        for (const int16_t part : {0, 1}) {
            SetCurrentPartID(part, false);
            UpdateLayout(0, 1, false, -1, false, false, false);
        }
        SetCurrentPartID(0, false);
    };
    // Enough measures added one after the other, at the end and inside, for
    // the layout to need pages more.
    const auto insert = [] {
        // Even turns insert at 6 and odd turns append, 20 of each, taking 12 measures to 52. A
        // failed ASSERT_TRUE leaves just this lambda, so the caller checks the count afterwards.
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(InsertMeasures(1, int16_t(i % 2 ? GetMeasureCount() + 1 : 6), true));
    };
    const auto both = [] {
        std::vector<Pairs> layouts;
        for (const int16_t part : {0, 1}) {
            SetCurrentPartID(part, false);
            layouts.push_back(LaidOutSystems());
        }
        SetCurrentPartID(0, false);
        return layouts;
    };
    layOutAll();
    const std::vector<Pairs> before = both();
    insert();
    const std::vector<Pairs> eachLaidOut = both();
    ASSERT_EQ(GetMeasureCount(), 52);
    EXPECT_NE(GetSystemOfMeasure(52), 0);
    EXPECT_GT(eachLaidOut[0].size(), before[0].size());
    const auto pages = [](const Pairs& layout) {
        // Negative first values are the page entries, so this counts pages.
        return std::count_if(layout.begin(), layout.end(), [](const auto& p) { return p.first < 0; });
    };
    EXPECT_GT(pages(eachLaidOut[0]), pages(before[0]));

    TearDown();
    SetUp();
    ASSERT_TRUE(definition.Save());
    layOutAll();
    // The second score must start from the same layout as the first, or the comparison at the end
    // would say nothing about the deferral.
    ASSERT_EQ(both(), before);
    {
        // The deferral lasts as long as this object, so it needs a name and its own block: an
        // unnamed temporary would end at the semicolon. Measure 52 has no system while it lives,
        // and the layouts of both parts are complete once the block closes.
        const InsertLayoutDeferral oneLayout;
        insert();
        EXPECT_EQ(GetSystemOfMeasure(52), 0) << "laid out before the last insertion";
        EXPECT_EQ(CurrentPartID, 0);
    }
    // The layout made at the end of the block covers both parts, yet must leave the score current.
    EXPECT_EQ(CurrentPartID, 0);
    EXPECT_EQ(both(), eachLaidOut);
}

}  // namespace

}  // namespace measure_insert_parts_test
