/*
 * Exercises a record manager that keeps a separate incident list for each part under one cmper,
 * with part 0 as the score. Most tests seed records through Hold, which passes no history, and
 * then make the change under test with the fixture's history, so that Recorded() holds the tested
 * changes alone. Results are read back with FirstWords, Load and the counting calls. Several tests
 * check that a change in one part leaves the score and the other parts as they were.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/other_cmper_map_unshared_mgr.h"
#include "velmar/db/undo_records.h"
#include "velmar/db/undo_transaction_list.h"
#include "manager_test_support.h"

namespace other_unshared_mgr_test {

namespace {

constexpr uint16_t kTag = 122;  // one of the tags kept per part
// The lowest 16-bit value, -32768. It is kept distinct from -1, which the image walk below uses as
// its position before the first part.
constexpr int16_t kNoPart = int16_t(0x8000);

class UnsharedMgr : public OtherManagerTest<OtherCmperMapUnsharedMgr> {
protected:
    // Stores the values as the first words of incidents 0, 1, 2 and so on in one part. The null
    // history keeps this seeding out of Recorded(), which later checks rely on when they count
    // changes.
    void Hold(uint16_t cmper, int16_t partId, std::vector<int16_t> values)
    {
        for (size_t i = 0; i < values.size(); ++i) {
            const OTHERBLOCK r = Rec(values[i]);
            mgr.Save(OtherRecKey(kTag, cmper, partId, int16_t(i)), &r, nullptr);
        }
    }
};

}  // namespace

TEST_F(UnsharedMgr, ASaveInPartTwoMakesThreeElementsAndOnlyPartTwoSeesIt)
{
    const OTHERBLOCK r = Rec(7);
    mgr.Save(OtherRecKey(kTag, 4, 2, 0), &r, &history);
    ASSERT_NE(mgr.Find(4), nullptr);
    // Parts are held by position, so a first store in part 2 makes elements for parts 0, 1 and 2:
    // the count is the highest part plus one, not the number of parts with records.
    EXPECT_EQ(mgr.Find(4)->CountParts(), 3);
    EXPECT_TRUE(mgr.Exists(4, 2, 0));
    EXPECT_EQ(mgr.CountIncidents(4, 1), 0);
    EXPECT_EQ(mgr.CountIncidents(4, 3), 0);
    // The buffer starts out non-zero, so the zeros read below prove that a failed Load clears it
    // instead of leaving the old contents.
    OTHERBLOCK out = Rec(-1);
    EXPECT_FALSE(mgr.Load(4, 0, 0, &out, nullptr));
    EXPECT_EQ(out.words[0], 0);
    EXPECT_EQ(out.words[5], 0);
    EXPECT_TRUE(mgr.Load(4, 2, 0, &out, nullptr));
    EXPECT_EQ(out.words[0], 7);
    ASSERT_EQ(Recorded().size(), 1u);
    EXPECT_EQ(Recorded()[0].key.partId, 2);
}

// A part that has no list of its own yet gets one from a store, even of the
// bytes the score holds: only a list that exists can already hold a record.
TEST_F(UnsharedMgr, TheScoresBytesStoredInAPartWithoutAListMakeThePartsOwn)
{
    Hold(4, 0, {7});
    const OTHERBLOCK same = Rec(7);
    mgr.Save(OtherRecKey(kTag, 4, 2, 0), &same, &history);
    ASSERT_NE(mgr.Find(4), nullptr);
    EXPECT_EQ(mgr.Find(4)->CountParts(), 3);
    EXPECT_EQ(FirstWords(4, 2), (std::vector<int16_t>{7}));
    EXPECT_EQ(Recorded().size(), 1u);
    // The part now has a list that holds these same bytes, so the second identical store changes
    // nothing and records nothing.
    mgr.Save(OtherRecKey(kTag, 4, 2, 0), &same, &history);
    EXPECT_EQ(Recorded().size(), 1u);
}

TEST_F(UnsharedMgr, InsertAtMinusOneAppendsToThePartWhateverTheScoreHolds)
{
    Hold(4, 0, {1, 2, 3, 4});
    Hold(4, 1, {10});
    const OTHERBLOCK r = Rec(11);
    // Incident -1 asks for an append. Part 1 holds one record, so the answer is 1; counting the
    // score's four records instead would give 4.
    EXPECT_EQ(mgr.Insert(OtherRecKey(kTag, 4, 1, -1), &r, &history), 1);
    EXPECT_EQ(FirstWords(4, 1), (std::vector<int16_t>{10, 11}));
    EXPECT_EQ(FirstWords(4, 0), (std::vector<int16_t>{1, 2, 3, 4}));
    // A part that never stored starts at incident 0.
    EXPECT_EQ(mgr.Insert(OtherRecKey(kTag, 4, 3, -1), &r, &history), 0);
}

TEST_F(UnsharedMgr, NextRecordYieldsEachPartWithRecordsAsItsOwnImage)
{
    Hold(4, 0, {1});
    Hold(4, 2, {2, 3});
    Hold(6, 1, {4});
    OtherCmperImage image;
    // Cmper 0 with part -1 stands before the first image. NextRecord moves this key on, so the
    // loop must pass the same image back unchanged.
    image.key = OtherRecKey(kTag, 0, -1, 0);
    std::vector<std::pair<int, int>> seen;
    while (mgr.NextRecord(image)) {
        seen.emplace_back(image.key.cmp1, image.key.partId);
        // Each record takes 12 bytes, so part 2 of cmper 4 with its two records gives an image of
        // 24 bytes.
        EXPECT_EQ(image.byteCount, 12 * mgr.CountIncidents(image.key.cmp1, image.key.partId));
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{4, 0}, {4, 2}, {6, 1}}));
    // The last image found was in part 1, so -1 here shows that the failed step puts the part back
    // to its starting value.
    EXPECT_EQ(image.key.partId, -1);
}

TEST_F(UnsharedMgr, ACmperStaysHeldAfterEveryPartLostItsIncidents)
{
    Hold(4, 0, {1});
    Hold(4, 2, {2, 3});
    EXPECT_TRUE(mgr.Delete(OtherRecKey(kTag, 4, 0, 0), &history));
    EXPECT_TRUE(mgr.DeleteMultiple(OtherRecKey(kTag, 4, 2, 0), kIncidentAfterLast, &history));
    EXPECT_TRUE(mgr.HasRecords());
    EXPECT_EQ(mgr.CountCmpers(), 1);
    uint16_t last = 0;
    EXPECT_TRUE(mgr.GetLastCmper(&last));
    EXPECT_EQ(last, 4);
    STVLIST<uint16_t> cmpers;
    EXPECT_TRUE(mgr.CollectCmpers(0, 10, cmpers));
    // Cmper 4 has no incidents left but still counts as the highest one held, so the next free
    // number is 5 and not 4.
    EXPECT_EQ(mgr.FindFreeCmper(4, 100, true), 5);
    for (int16_t part : {0, 1, 2}) {
        EXPECT_FALSE(mgr.Exists(4, part, 0));
        EXPECT_EQ(mgr.CountIncidents(4, part), 0);
    }
    OtherCmperImage image;
    image.key = OtherRecKey(kTag, 0, -1, 0);
    EXPECT_FALSE(mgr.NextRecord(image));
    // Part 7 lies beyond the three elements this cmper has, and the delete must answer false
    // without reaching past them.
    EXPECT_FALSE(mgr.Delete(OtherRecKey(kTag, 4, 7, 0), &history));
}

// A part whose list was emptied keeps its cmper held; a delete from the end
// of that list, or of a part's list that still has records, removes nothing
// and keeps every part as it was.
TEST_F(UnsharedMgr, ADeleteFromTheEndOfAPartsListKeepsEveryPartAndTheCmper)
{
    Hold(4, 0, {1});
    Hold(4, 2, {2, 3});
    EXPECT_TRUE(mgr.Delete(OtherRecKey(kTag, 4, 0, 0), &history));
    const size_t recorded = Recorded().size();
    EXPECT_FALSE(mgr.DeleteMultiple(OtherRecKey(kTag, 4, 0, 0), kIncidentAfterLast, &history));
    // Part 2 holds incidents 0 and 1, so incident 2 is its end and there is nothing to remove from
    // there on. Incident -1 on the next line is refused too: a delete does not read it as the last
    // incident.
    EXPECT_FALSE(mgr.DeleteMultiple(OtherRecKey(kTag, 4, 2, 2), kIncidentAfterLast, &history));
    EXPECT_FALSE(mgr.DeleteMultiple(OtherRecKey(kTag, 4, 2, -1), kIncidentAfterLast, &history));
    EXPECT_EQ(Recorded().size(), recorded);
    EXPECT_EQ(mgr.CountCmpers(), 1);
    EXPECT_EQ(mgr.CountIncidents(4, 0), 0);
    EXPECT_EQ(mgr.CountIncidents(4, 2), 2);
    EXPECT_EQ(mgr.CountRecords(), 2);
    EXPECT_TRUE(mgr.DeleteMultiple(OtherRecKey(kTag, 4, 2, 1), kIncidentAfterLast, &history));
    EXPECT_EQ(mgr.CountIncidents(4, 2), 1);
}

TEST_F(UnsharedMgr, FindFreeCmperFallsBackOnTheRunWhenTheHighestReachesTheLimit)
{
    for (uint16_t c = 1; c <= 12; ++c)
        Hold(c, 0, {1});
    // The highest cmper, 12, is past the limit of 10, so the numbers 1 to 10 are searched
    // themselves. All are held and the answer is 0. With a limit of 20, the highest plus one, 13,
    // still fits.
    EXPECT_EQ(mgr.FindFreeCmper(1, 10, false), 0);
    EXPECT_EQ(mgr.FindFreeCmper(1, 20, false), 13);
}

TEST_F(UnsharedMgr, SearchesFindTheScoresRecordsOnly)
{
    Hold(3, 1, {5});
    Hold(4, 0, {6});
    OtherSearchRecord search{};
    // Starting before the first cmper, the search passes cmper 3, whose record belongs to part 1,
    // and stops at the score's record in cmper 4.
    search.cmper = 0;
    EXPECT_EQ(mgr.FindRecordFrom(search, -1), 0);
    EXPECT_EQ(search.cmper, 4);
    EXPECT_EQ(search.record.words[0], 6);
}

TEST_F(UnsharedMgr, APartIdThatNamesNoPartReachesNothing)
{
    const OTHERBLOCK r = Rec(3);
    mgr.Save(OtherRecKey(kTag, 4, kNoPart, 0), &r, &history);
    mgr.SaveMultiple(OtherRecKey(kTag, 4, kNoPart, 0), 1, &r, &history);
    EXPECT_EQ(mgr.Insert(OtherRecKey(kTag, 4, kNoPart, 0), &r, &history), -1);
    EXPECT_EQ(mgr.InsertMultiple(OtherRecKey(kTag, 4, kNoPart, 0), 1, &r, &history), -1);
    EXPECT_FALSE(mgr.HasRecords());
    // With cmper 4 now held by the score, the failures below come from the part id and not from a
    // missing cmper.
    Hold(4, 0, {1});
    OTHERBLOCK out = Rec(-1);
    EXPECT_FALSE(mgr.Load(4, kNoPart, 0, &out, nullptr));
    EXPECT_EQ(out.words[0], 0);
    EXPECT_FALSE(mgr.Exists(4, kNoPart, 0));
    EXPECT_EQ(mgr.GetRecordPointer(4, kNoPart, 0), nullptr);
    EXPECT_FALSE(mgr.Delete(OtherRecKey(kTag, 4, kNoPart, 0), &history));
}

TEST_F(UnsharedMgr, AnIncidentThatSixteenBitsCannotCountAddsNoCmperAndNoPart)
{
    const OTHERBLOCK r = Rec(3);
    // A record at this incident would need a count one higher than the incident number. The store
    // has to be refused before the cmper or its part list is made, or an empty cmper would stay
    // behind.
    mgr.Save(OtherRecKey(kTag, 4, 2, kIncidentAfterLast), &r, &history);
    mgr.SaveMultiple(OtherRecKey(kTag, 4, 2, kIncidentAfterLast), 1, &r, &history);
    EXPECT_EQ(mgr.Insert(OtherRecKey(kTag, 4, 2, kIncidentAfterLast), &r, &history), -1);
    EXPECT_FALSE(mgr.HasRecords());
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(UnsharedMgr, StepsPassOverCmpersWhereThePartHasNothing)
{
    Hold(2, 1, {1, 2});
    Hold(3, 0, {3});
    Hold(5, 1, {4});
    std::vector<std::pair<int, int>> forward;
    // Incident -1 of cmper 0 lies before everything, and the loop reuses the key as its position.
    // Cmper 3 holds a record in the score alone, so part 1 steps from cmper 2 straight to 5.
    OtherRecKey key(kTag, 0, 1, -1);
    while (mgr.NextFor(0, 1, key))
        forward.emplace_back(key.cmp1, key.incident);
    EXPECT_EQ(forward, (std::vector<std::pair<int, int>>{{2, 0}, {2, 1}, {5, 0}}));
    std::vector<std::pair<int, int>> backward;
    key = OtherRecKey(kTag, kCmperAfterLast, 1, kIncidentAfterLast);
    while (mgr.PreviousFor(0, 1, key))
        backward.emplace_back(key.cmp1, key.incident);
    EXPECT_EQ(backward, (std::vector<std::pair<int, int>>{{5, 0}, {2, 1}, {2, 0}}));
}

TEST_F(UnsharedMgr, CopiesAndMovesStayWithinTheGivenPart)
{
    Hold(2, 0, {1});
    Hold(2, 1, {5, 6});
    Hold(3, 0, {9});
    Hold(3, 1, {7});
    // The copy replaces the destination's list in part 1: {7} becomes {5, 6} and is not appended
    // to.
    EXPECT_TRUE(mgr.CopyCmper(kTag, 2, 3, 1, &history));
    EXPECT_EQ(FirstWords(3, 1), (std::vector<int16_t>{5, 6}));
    EXPECT_EQ(FirstWords(3, 0), (std::vector<int16_t>{9}));
    for (const auto& change : Recorded())
        EXPECT_EQ(change.key.partId, 1);

    EXPECT_EQ(mgr.CopyIncident(kTag, 2, 1, 3, 1, &history), 2);
    EXPECT_EQ(FirstWords(3, 1), (std::vector<int16_t>{5, 6, 6}));
    // Incident 0 of cmper 2 holds 5. It goes to the end of {5, 6, 6} as incident 3, and the record
    // with 6 moves down to incident 0 in the source.
    EXPECT_EQ(mgr.MoveIncident(kTag, 2, 0, 3, 1, &history), 3);
    EXPECT_EQ(FirstWords(2, 1), (std::vector<int16_t>{6}));
    EXPECT_EQ(FirstWords(2, 0), (std::vector<int16_t>{1}));

    EXPECT_TRUE(mgr.MoveCmper(kTag, 3, 2, 1, &history));
    EXPECT_EQ(FirstWords(2, 1), (std::vector<int16_t>{5, 6, 6, 5}));
    EXPECT_EQ(mgr.CountIncidents(3, 1), 0);
    // The destination's part lost its incidents but the cmper stays held.
    EXPECT_EQ(FirstWords(3, 0), (std::vector<int16_t>{9}));
    // Part 1 of cmper 3 is empty after the move, so copying it succeeds and empties the
    // destination's part as well. Both cmpers stay held through their score records.
    EXPECT_TRUE(mgr.CopyCmper(kTag, 3, 2, 1, &history));
    EXPECT_EQ(mgr.CountIncidents(2, 1), 0);
    EXPECT_EQ(mgr.CountCmpers(), 2);
}

TEST_F(UnsharedMgr, SaveByKeyOverwritesThePartFromTheImagesIncident)
{
    Hold(4, 1, {1, 2, 3, 4, 5});
    const OTHERBLOCK records[2] = {Rec(8), Rec(9)};
    OtherCmperImage image;
    image.key = OtherRecKey(kTag, 4, 1, 1);
    // 24 bytes are two records. With the key at incident 1 they replace incidents 1 and 2, and the
    // records before and after them stay.
    image.SetContents(records, nullptr, 24);
    mgr.SaveByKey(image);
    EXPECT_EQ(FirstWords(4, 1), (std::vector<int16_t>{1, 8, 9, 4, 5}));
    EXPECT_TRUE(Recorded().empty());

    OtherCmperImage back;
    back.key = OtherRecKey(kTag, 4, 1, 0);
    EXPECT_TRUE(mgr.LoadByKey(back));
    EXPECT_EQ(back.byteCount, 60);
    // The score has no records under this cmper, and part 5 lies beyond its part lists. Both loads
    // answer false.
    back.key.partId = 0;
    EXPECT_FALSE(mgr.LoadByKey(back));
    back.key.partId = 5;
    EXPECT_FALSE(mgr.LoadByKey(back));
}

TEST_F(UnsharedMgr, ReplaysLandInThePartTheyWereRecordedIn)
{
    Hold(4, 0, {1});
    const OTHERBLOCK r = Rec(6);
    mgr.CreateNoUndo(OtherRecKey(kTag, 4, 2, 0), 0, UndoBuffer(&r, 12));
    EXPECT_EQ(FirstWords(4, 2), (std::vector<int16_t>{6}));
    mgr.DeleteNoUndo(OtherRecKey(kTag, 4, 2, 0), 0);
    EXPECT_EQ(mgr.CountIncidents(4, 2), 0);
    EXPECT_EQ(FirstWords(4, 0), (std::vector<int16_t>{1}));
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(UnsharedMgr, StatisticsCountEveryPartsRecords)
{
    Hold(4, 0, {1});
    Hold(4, 2, {2, 3});
    EXPECT_EQ(mgr.CountRecords(), 3);
    // Manager, one part list, three incident lists, three records.
    EXPECT_EQ(mgr.CountObjects(), 1 + 1 + 3 + 3);
    EXPECT_GE(mgr.GetUnusedMemory(), 0);
}

}  // namespace other_unshared_mgr_test
