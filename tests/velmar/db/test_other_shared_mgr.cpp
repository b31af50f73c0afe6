/*
 * Exercises the manager for fully shared records, where whatever part a key names, the score's one
 * list of incidents is read and written. The tests follow a change through three results: the
 * stored records, the recorded undo changes and the document's dirty state. They prepare data
 * without recording, clear the traces with Forget where those are checked, then act and compare.
 * Also covered are searches and walks over cmpers, whole-cmper images, replays that bypass
 * recording, and the rule that a cmper whose last incident goes is no longer held.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/other_cmper_map_shared_mgr.h"
#include "velmar/db/undo_records.h"
#include "velmar/db/undo_transaction_list.h"
#include "manager_test_support.h"

namespace other_shared_mgr_test {

namespace {

constexpr uint16_t kTag = 40;  // persistent and recorded

// Turns an image's bytes into words by copying, which avoids reading 16-bit values through a byte
// pointer. Twelve bytes give six words, an empty image gives none, and an odd last byte would be
// dropped.
std::vector<int16_t> Words(const std::vector<uint8_t>& image)
{
    std::vector<int16_t> words(image.size() / 2);
    std::memcpy(words.data(), image.data(), words.size() * 2);
    return words;
}

using Change = RecordedOtherChange;

class SharedMgr : public OtherManagerTest<OtherCmperMapSharedMgr> {
protected:
    // Cmper c gets the records given, without recording.
    void Hold(uint16_t cmper, std::vector<int16_t> values, uint16_t tag = kTag)
    {
        for (size_t i = 0; i < values.size(); ++i) {
            const OTHERBLOCK r = Rec(values[i]);
            mgr.Save(OtherRecKey(tag, cmper, 0, int16_t(i)), &r, nullptr);
        }
    }
    void Forget()
    {
        RestartEdit(history);
        CurrentDocumentDirtyState = kDocumentUnchanged;
    }
};

}  // namespace

TEST_F(SharedMgr, ASaveInAnyPartIsTheScoreRecordEveryPartReads)
{
    const OTHERBLOCK r = Rec(7);
    mgr.Save(OtherRecKey(kTag, 9, 3, 0), &r, &history);
    for (int16_t part : {0, 3, 7}) {
        // Starts as -1 so that a load that left the buffer alone would fail the comparison.
        OTHERBLOCK out = Rec(-1);
        int16_t count = 0;
        EXPECT_TRUE(mgr.Load(9, part, 0, &out, &count)) << part;
        EXPECT_EQ(Words(out), Words(r));
        EXPECT_EQ(count, 1);
    }
    ASSERT_EQ(Recorded().size(), 1u);
    EXPECT_EQ(Recorded()[0].key.partId, 0);
    EXPECT_EQ(Recorded()[0].maskFlag, 0);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
}

TEST_F(SharedMgr, SaveBeyondTheEndCreatesZeroIncidentsUpToIt)
{
    const OTHERBLOCK r = Rec(5);
    // The list is empty, so reaching incident 5 creates six. Each filler gets its own undo entry,
    // without an image because it is zero; the entry for incident 5 carries the record.
    mgr.Save(OtherRecKey(kTag, 2, 0, 5), &r, &history);
    EXPECT_EQ(FirstWords(2), (std::vector<int16_t>{0, 0, 0, 0, 0, 5}));
    ASSERT_EQ(Recorded().size(), 6u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Recorded()[i].kind, kUndoChangeCreated);
        EXPECT_EQ(Recorded()[i].key.incident, i);
        EXPECT_TRUE(Recorded()[i].firstImage.empty());
    }
    EXPECT_EQ(Recorded()[5].kind, kUndoChangeCreated);
    EXPECT_EQ(Recorded()[5].key.incident, 5);
    EXPECT_EQ(Words(Recorded()[5].firstImage), Words(r));
}

TEST_F(SharedMgr, AnEqualSaveRecordsNothingAndLeavesTheDocumentClean)
{
    Hold(2, {4});
    Forget();
    const OTHERBLOCK same = Rec(4);
    mgr.Save(OtherRecKey(kTag, 2, 0, 0), &same, &history);
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
}

// A run stored again changes and records only when some record of it differs
// from what the list holds or reaches past its end; with recording off, only
// the dirty state tells.
TEST_F(SharedMgr, ARunStoredAgainRecordsAndDirtiesOnlyWhenARecordDiffersOrIsNew)
{
    const struct {
        const char* what;
        std::vector<int16_t> run;
        size_t recorded;
        std::vector<int16_t> after;
    } cases[] = {
        {"the same three", {4, 5, 6}, 0, {4, 5, 6}},
        {"the last differs", {4, 5, 9}, 1, {4, 5, 9}},
        {"one past the end", {4, 5, 6, 7}, 1, {4, 5, 6, 7}},
        {"the first two again", {4, 5}, 0, {4, 5, 6}},
    };
    for (const bool recording : {true, false}) {
        for (const auto& c : cases) {
            // The manager outlives the iteration, and the case that stores four records leaves a 7
            // at incident 3 that Hold would not overwrite.
            mgr.DeleteMultiple(OtherRecKey(kTag, 2, 0, 0), 0x7FFF, nullptr);
            Hold(2, {4, 5, 6});
            Forget();
            const int32_t before = mgr.CountRecords();
            std::vector<OTHERBLOCK> run;
            for (int16_t v : c.run)
                run.push_back(Rec(v));
            mgr.SaveMultiple(OtherRecKey(kTag, 2, 0, 0), int16_t(run.size()), run.data(),
                             recording ? &history : nullptr);
            EXPECT_EQ(FirstWords(2), c.after) << c.what;
            EXPECT_EQ(Recorded().size(), recording ? c.recorded : 0u) << c.what;
            EXPECT_EQ(CurrentDocumentDirtyState, c.recorded ? kDocumentChanged : kDocumentUnchanged) << c.what;
            // Hold has left three records, so the total may move just by what the run adds: one
            // for {4, 5, 6, 7}, none for the shorter run, which does not cut the list.
            EXPECT_EQ(mgr.CountRecords(), before + int32_t(c.after.size()) - 3) << c.what;
        }
    }
}

TEST_F(SharedMgr, InsertInTheMiddleMovesLaterIncidentsUpAndRecordsEachStep)
{
    Hold(2, {'X', 'Y', 'Z'});
    Forget();
    const OTHERBLOCK n = Rec('N');
    // An insertion has no undo kind of its own. It is logged as the overwrites it causes, Y to N
    // at 1 and Z to Y at 2, plus the creation of incident 3 with Z, so reverting these entries
    // restores X, Y, Z.
    EXPECT_EQ(mgr.Insert(OtherRecKey(kTag, 2, 0, 1), &n, &history), 1);
    EXPECT_EQ(FirstWords(2), (std::vector<int16_t>{'X', 'N', 'Y', 'Z'}));
    // One image per incident, in incident order: 1 and 2 changed, 3 created.
    const std::vector<Change> recorded = Recorded();
    ASSERT_EQ(recorded.size(), 3u);
    EXPECT_EQ(recorded[2].kind, kUndoChangeCreated);
    EXPECT_EQ(recorded[2].key.incident, 3);
    // Images are bytes, so index 0 is the low byte of the first word on a little-endian machine.
    // That is enough for these values, which fit in one byte.
    EXPECT_EQ(recorded[2].firstImage[0], 'Z');
    EXPECT_EQ(recorded[1].kind, kUndoChangeChanged);
    EXPECT_EQ(recorded[1].key.incident, 2);
    EXPECT_EQ(recorded[1].firstImage[0], 'Z');
    EXPECT_EQ(recorded[1].secondImage[0], 'Y');
    EXPECT_EQ(recorded[0].kind, kUndoChangeChanged);
    EXPECT_EQ(recorded[0].key.incident, 1);
    EXPECT_EQ(recorded[0].firstImage[0], 'Y');
    EXPECT_EQ(recorded[0].secondImage[0], 'N');
}

TEST_F(SharedMgr, DeletingTheFirstIncidentRecordsTheShiftAndTheLastAsDeleted)
{
    Hold(2, {'X', 'Y', 'Z'});
    Forget();
    // The later records move down one by one: X becomes Y at 0, Y becomes Z at 1, and the last
    // incident, 2, is logged as deleted with Z. The deleted entry therefore names the end of the
    // list, not the incident asked for.
    EXPECT_TRUE(mgr.Delete(OtherRecKey(kTag, 2, 0, 0), &history));
    EXPECT_EQ(FirstWords(2), (std::vector<int16_t>{'Y', 'Z'}));
    ASSERT_EQ(Recorded().size(), 3u);
    EXPECT_EQ(Recorded()[0].kind, kUndoChangeChanged);
    EXPECT_EQ(Recorded()[0].key.incident, 0);
    EXPECT_EQ(Recorded()[0].firstImage[0], 'X');
    EXPECT_EQ(Recorded()[0].secondImage[0], 'Y');
    EXPECT_EQ(Recorded()[1].key.incident, 1);
    EXPECT_EQ(Recorded()[1].firstImage[0], 'Y');
    EXPECT_EQ(Recorded()[1].secondImage[0], 'Z');
    EXPECT_EQ(Recorded()[2].kind, kUndoChangeDeleted);
    EXPECT_EQ(Recorded()[2].key.incident, 2);
    EXPECT_EQ(Recorded()[2].firstImage[0], 'Z');
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
}

TEST_F(SharedMgr, InsertAtMinusOneAppendsAndMakesTheCmperHeld)
{
    Hold(2, {1, 2});
    const OTHERBLOCK r = Rec(3);
    EXPECT_EQ(mgr.Insert(OtherRecKey(kTag, 2, 0, -1), &r, &history), 2);
    // Cmper 8 is not held, so appending creates it and the record lands at incident 0.
    EXPECT_EQ(mgr.Insert(OtherRecKey(kTag, 8, 0, -1), &r, &history), 0);
    EXPECT_TRUE(mgr.Exists(8, 0, 0));
    EXPECT_EQ(mgr.CountCmpers(), 2);
}

TEST_F(SharedMgr, WorkingTagsNeverDirtyTheDocumentOnInsertOrDelete)
{
    struct Case {
        uint16_t tag;
        bool dirties;
    };
    // The tags sit on both sides of the borders: 14 against 15, 157 between 156 and 158, 287
    // against 288.
    const Case cases[] = {{1, false},   {7, false},   {14, false}, {157, false}, {287, false},
                          {296, false}, {15, true},   {156, true}, {158, true},  {288, true}};
    for (const Case& c : cases) {
        Hold(3, {1, 2}, c.tag);
        // Reset after Hold and again before the delete, so that each check sees the effect of one
        // call.
        CurrentDocumentDirtyState = kDocumentUnchanged;
        const OTHERBLOCK r = Rec(9);
        mgr.Insert(OtherRecKey(c.tag, 3, 0, 0), &r, &history);
        EXPECT_EQ(CurrentDocumentDirtyState == kDocumentChanged, c.dirties) << "insert, tag " << c.tag;
        CurrentDocumentDirtyState = kDocumentUnchanged;
        mgr.Delete(OtherRecKey(c.tag, 3, 0, 0), &history);
        EXPECT_EQ(CurrentDocumentDirtyState == kDocumentChanged, c.dirties) << "delete, tag " << c.tag;
        // The cases share one manager and cmper 3, so the records must go before the next tag is
        // tried.
        mgr.DeleteMultiple(OtherRecKey(c.tag, 3, 0, 0), kIncidentAfterLast, nullptr);
    }
}

TEST_F(SharedMgr, AnIncidentThatSixteenBitsCannotCountStoresNothingAndHoldsNoCmper)
{
    const OTHERBLOCK r = Rec(1);
    const OTHERBLOCK two[2] = {Rec(1), Rec(2)};
    mgr.Save(OtherRecKey(kTag, 4, 0, kIncidentAfterLast), &r, &history);
    mgr.SaveMultiple(OtherRecKey(kTag, 4, 0, kIncidentAfterLast), 2, two, &history);
    // A save refuses -1, although Insert reads the same number as a request to append.
    mgr.Save(OtherRecKey(kTag, 4, 0, -1), &r, &history);
    EXPECT_EQ(mgr.Insert(OtherRecKey(kTag, 4, 0, kIncidentAfterLast), &r, &history), -1);
    EXPECT_FALSE(mgr.HasRecords());
    EXPECT_EQ(mgr.CountCmpers(), 0);
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
}

// A delete that starts at or past the end of a held list (or before its
// first incident, which a delete reads as its end) removes nothing: the
// records, the count, the undo log, the dirty state and the held cmpers stay.
TEST_F(SharedMgr, ADeleteFromTheEndOnChangesNothingAndADeleteWithinStillWorks)
{
    Hold(2, {4, 5, 6});
    Hold(7, {1});
    // Covers the exact end, a start past it, one close to the 16-bit limit and one before the
    // first incident. With 0x7FFE and a count of 0x7FFF the sum is 65533, more than int16_t can
    // hold, so start plus count must not be formed in 16 bits.
    for (const int16_t from : {int16_t(3), int16_t(5), int16_t(0x7FFE), int16_t(-1)}) {
        Forget();
        for (const int16_t count : {int16_t(1), int16_t(0x7FFF)}) {
            EXPECT_FALSE(mgr.DeleteMultiple(OtherRecKey(kTag, 2, 0, from), count, &history)) << from;
            EXPECT_EQ(FirstWords(2), (std::vector<int16_t>{4, 5, 6})) << from;
            EXPECT_TRUE(Recorded().empty()) << from;
            EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged) << from;
            EXPECT_EQ(mgr.CountRecords(), 4) << from;
            EXPECT_EQ(mgr.CountCmpers(), 2) << from;
        }
    }
    // Parts read the score's list: a delete from the end in a part is as empty.
    EXPECT_FALSE(mgr.DeleteMultiple(OtherRecKey(kTag, 2, 3, 3), 0x7FFF, &history));
    EXPECT_EQ(FirstWords(2), (std::vector<int16_t>{4, 5, 6}));
    // The count reaches far past the end and is cut to what is there, so one incident goes.
    EXPECT_TRUE(mgr.DeleteMultiple(OtherRecKey(kTag, 2, 0, 2), 0x7FFF, &history));
    EXPECT_EQ(FirstWords(2), (std::vector<int16_t>{4, 5}));
    ASSERT_EQ(Recorded().size(), 1u);
    EXPECT_EQ(Recorded()[0].kind, kUndoChangeDeleted);
    EXPECT_EQ(Recorded()[0].key.incident, 2);
    EXPECT_EQ(mgr.CountRecords(), 3);
    EXPECT_TRUE(mgr.DeleteMultiple(OtherRecKey(kTag, 7, 0, 0), 0x7FFF, &history));
    EXPECT_EQ(mgr.CountCmpers(), 1) << "the emptied cmper is let go";
}

TEST_F(SharedMgr, DeletingTheLastIncidentOfACmperLetsItGo)
{
    Hold(2, {1});
    Hold(6, {1, 2});
    uint16_t last = 0;
    ASSERT_TRUE(mgr.GetLastCmper(&last));
    EXPECT_EQ(last, 6);
    EXPECT_TRUE(mgr.DeleteMultiple(OtherRecKey(kTag, 6, 0, 0), kIncidentAfterLast, &history));
    ASSERT_TRUE(mgr.GetLastCmper(&last));
    EXPECT_EQ(last, 2);
    // Cmper 2 is the last one held, so the manager is empty after this and GetLastCmper has
    // nothing to report.
    EXPECT_TRUE(mgr.Delete(OtherRecKey(kTag, 2, 0, 0), &history));
    EXPECT_FALSE(mgr.HasRecords());
    EXPECT_FALSE(mgr.GetLastCmper(&last));
    EXPECT_FALSE(mgr.Delete(OtherRecKey(kTag, 2, 0, 0), &history));
}

TEST_F(SharedMgr, FindFreeCmper)
{
    struct Case {
        std::vector<uint16_t> held;
        uint16_t from, limit;
        bool afterRun;
        uint16_t expected;
    };
    std::vector<uint16_t> oneToHundred;
    for (uint16_t c = 1; c <= 100; ++c)
        oneToHundred.push_back(c);
    // Without afterRun the answer lies behind the highest held cmper, 8 for {1, 2, 3, 7}, or is
    // from itself when that is higher, as 5 over {1, 2}. With afterRun it is the first gap at or
    // after from: 4 from 1, but 5 from 5. The limit is inclusive, so {1, 2, 3} gives 4 with limit
    // 4 and 0, meaning none free, with limit 3.
    const Case cases[] = {
        {{1, 2, 3, 7}, 1, 100, false, 8},  {{1, 2, 3, 7}, 1, 100, true, 4}, {oneToHundred, 1, 100, false, 0},
        {{1, 2}, 5, 100, false, 5},        {{}, 3, 100, false, 3},          {{1, 2, 3, 7}, 5, 100, true, 5},
        {{1, 2, 3}, 1, 3, true, 0},        {{1, 2, 3}, 1, 4, true, 4},
    };
    for (const Case& c : cases) {
        OtherCmperMapSharedMgr m(nullptr);
        const OTHERBLOCK r = Rec(1);
        for (uint16_t cmper : c.held)
            m.Save(OtherRecKey(kTag, cmper, 0, 0), &r, nullptr);
        EXPECT_EQ(m.FindFreeCmper(c.from, c.limit, c.afterRun), c.expected)
            << c.from << "," << c.limit << "," << c.afterRun << " over " << c.held.size() << " cmpers";
    }
}

TEST_F(SharedMgr, CountCmpersFromAFirstCmper)
{
    for (uint16_t c : {1, 2, 3, 5})
        Hold(c, {1});
    // With true the count is of the unbroken run from the first cmper: 2 and 3, stopping at the
    // gap before 5. With false it takes in 5 too. Starting at 4, which is not held, the run is
    // empty.
    EXPECT_EQ(mgr.CountCmpers(2, true), 2);
    EXPECT_EQ(mgr.CountCmpers(2, false), 3);
    EXPECT_EQ(mgr.CountCmpers(4, true), 0);
    EXPECT_EQ(mgr.CountCmpers(4, false), 1);
    EXPECT_EQ(mgr.CountCmpers(), 4);
}

TEST_F(SharedMgr, CollectCmpersAppendsTheHeldOnesInRange)
{
    for (uint16_t c : {1, 4, 6, 9})
        Hold(c, {1});
    STVLIST<uint16_t> out;
    out.Add(100);
    // Both bounds are inclusive, so 6 is taken. The 100 already in the list stays in front, since
    // the call appends and does not clear.
    EXPECT_TRUE(mgr.CollectCmpers(2, 6, out));
    ASSERT_EQ(out.GetCount(), 3);
    EXPECT_EQ(out.GetItems()[0], 100);
    EXPECT_EQ(out.GetItems()[1], 4);
    EXPECT_EQ(out.GetItems()[2], 6);
    STVLIST<uint16_t> none;
    EXPECT_FALSE(mgr.CollectCmpers(10, 20, none));
}

TEST_F(SharedMgr, CopyCmperReplacesTheDestinationsIncidents)
{
    Hold(1, {1, 2});
    Hold(5, {7, 8, 9});
    Forget();
    // The 4 passed as fourth argument leaves no trace in the recorded keys, which name part 0.
    EXPECT_TRUE(mgr.CopyCmper(kTag, 1, 5, 4, &history));
    EXPECT_EQ(FirstWords(5), (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(FirstWords(1), (std::vector<int16_t>{1, 2}));
    // Three deletions and two creations, all under the score: each creation
    // folds with the deletion at its incident into a change.
    const std::vector<Change> recorded = Recorded();
    ASSERT_EQ(recorded.size(), 3u);
    for (const Change& c : recorded)
        EXPECT_EQ(c.key.partId, 0);
    EXPECT_EQ(recorded[0].kind, kUndoChangeChanged);
    EXPECT_EQ(recorded[0].firstImage[0], 7);
    EXPECT_EQ(recorded[0].secondImage[0], 1);
    EXPECT_EQ(recorded[1].kind, kUndoChangeChanged);
    EXPECT_EQ(recorded[2].kind, kUndoChangeDeleted);

    EXPECT_FALSE(mgr.CopyCmper(kTag, 5, 5, 0, &history));
    EXPECT_FALSE(mgr.CopyCmper(kTag, 20, 21, 0, &history));
    // From a cmper not held: the destination loses its incidents and its entry.
    EXPECT_TRUE(mgr.CopyCmper(kTag, 20, 5, 0, &history));
    EXPECT_EQ(mgr.CountIncidents(5, 0), 0);
    // Unlike the partially shared manager, this one drops the entry along with the incidents.
    EXPECT_EQ(mgr.CountCmpers(5, false), 0);
}

TEST_F(SharedMgr, MoveCmperCopiesThenEmptiesTheSource)
{
    Hold(1, {1, 2});
    EXPECT_TRUE(mgr.MoveCmper(kTag, 1, 3, 0, &history));
    EXPECT_EQ(FirstWords(3), (std::vector<int16_t>{1, 2}));
    EXPECT_FALSE(mgr.Exists(1, 0, 0));
    EXPECT_EQ(mgr.CountCmpers(), 1);
    // Moving a cmper onto itself has to be refused before the source is emptied, or its records
    // would be lost.
    EXPECT_FALSE(mgr.MoveCmper(kTag, 3, 3, 0, &history));
    EXPECT_EQ(mgr.CountIncidents(3, 0), 2);
}

TEST_F(SharedMgr, CopyAndMoveIncidentAppendToTheDestination)
{
    Hold(5, {1, 2, 3});
    Hold(6, {9});
    // Within one cmper both calls hand back the source incident and change nothing, so the move
    // neither appends a copy nor removes the original.
    EXPECT_EQ(mgr.CopyIncident(kTag, 5, 1, 5, 0, &history), 1);
    EXPECT_EQ(mgr.MoveIncident(kTag, 5, 1, 5, 0, &history), 1);
    EXPECT_EQ(FirstWords(5), (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(mgr.CopyIncident(kTag, 5, 7, 6, 0, &history), -1);
    EXPECT_EQ(mgr.CopyIncident(kTag, 50, 0, 6, 0, &history), -1);

    EXPECT_EQ(mgr.CopyIncident(kTag, 5, 0, 6, 2, &history), 1);
    // Cmper 7 is not held, so the moved record becomes its incident 0. The result is the incident
    // in the destination, not the one it came from.
    EXPECT_EQ(mgr.MoveIncident(kTag, 5, 2, 7, 0, &history), 0);
    EXPECT_EQ(FirstWords(5), (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(FirstWords(6), (std::vector<int16_t>{9, 1}));
    EXPECT_EQ(FirstWords(7), (std::vector<int16_t>{3}));
}

TEST_F(SharedMgr, NextForWalksForwardAndAFilterNeverLeavesItsCmper)
{
    Hold(2, {1, 2});
    Hold(4, {3, 4});
    Hold(6, {5});
    std::vector<std::pair<int, int>> seen;
    OtherRecKey key(kTag, 0, 0, -1);
    // A first argument of 0 lets the walk visit all held cmpers. The key is the walk's whole
    // state: cmper 0 with incident -1 stands before the first record, and a finished walk puts the
    // key back there, ready to start again.
    while (mgr.NextFor(0, 0, key))
        seen.emplace_back(key.cmp1, key.incident);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{2, 0}, {2, 1}, {4, 0}, {4, 1}, {6, 0}}));
    EXPECT_EQ(key.cmp1, 0);
    EXPECT_EQ(key.incident, -1);

    seen.clear();
    key = OtherRecKey(kTag, 0, 0, -1);
    // The key starts below cmper 4, so the filter has to skip ahead to it. After its last incident
    // the walk ends instead of going on to 6.
    while (mgr.NextFor(4, 0, key))
        seen.emplace_back(key.cmp1, key.incident);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{4, 0}, {4, 1}}));
    EXPECT_EQ(key.cmp1, 0);
    EXPECT_EQ(key.incident, -1);

    OtherRecKey past(kTag, 7, 0, -1);
    EXPECT_FALSE(mgr.NextFor(0, 0, past));
    EXPECT_EQ(past.cmp1, 0);
}

TEST_F(SharedMgr, PreviousForWalksBackwardFromAfterTheLast)
{
    Hold(2, {1, 2});
    Hold(4, {3});
    Hold(6, {5, 6});
    std::vector<std::pair<int, int>> seen;
    // The mirror of the forward start: the after-last values stand behind the final record, and an
    // exhausted walk returns to them.
    OtherRecKey key(kTag, kCmperAfterLast, 0, kIncidentAfterLast);
    while (mgr.PreviousFor(0, 0, key))
        seen.emplace_back(key.cmp1, key.incident);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{6, 1}, {6, 0}, {4, 0}, {2, 1}, {2, 0}}));
    EXPECT_EQ(key.cmp1, kCmperAfterLast);
    EXPECT_EQ(key.incident, kIncidentAfterLast);

    seen.clear();
    key = OtherRecKey(kTag, kCmperAfterLast, 0, kIncidentAfterLast);
    while (mgr.PreviousFor(4, 0, key))
        seen.emplace_back(key.cmp1, key.incident);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{4, 0}}));

    OtherRecKey below(kTag, 1, 0, kIncidentAfterLast);
    EXPECT_FALSE(mgr.PreviousFor(0, 0, below));
    EXPECT_EQ(below.cmp1, kCmperAfterLast);
    // An empty manager resets the key as well, so a caller can rely on the end position whenever
    // the call returns false.
    OtherCmperMapSharedMgr empty(nullptr);
    OtherRecKey any(kTag, 3, 0, 0);
    EXPECT_FALSE(empty.PreviousFor(0, 0, any));
    EXPECT_EQ(any.incident, kIncidentAfterLast);
}

TEST_F(SharedMgr, FindRecordFromContinuesInTheCmperThenGoesOn)
{
    Hold(2, {1, 2});
    Hold(5, {3});
    OtherSearchRecord search{};
    search.cmper = 1;
    // The second argument is the incident to continue after, with -1 meaning from the start. Cmper
    // 1 is not held, so the search moves to 2 and returns incident 0. After incident 1 of cmper 2
    // it goes on to cmper 5; the result is again an incident, so the caller must read the cmper
    // from search.
    EXPECT_EQ(mgr.FindRecordFrom(search, -1), 0);
    EXPECT_EQ(search.cmper, 2);
    EXPECT_EQ(search.record.words[0], 1);
    EXPECT_EQ(mgr.FindRecordFrom(search, 0), 1);
    EXPECT_EQ(search.record.words[0], 2);
    EXPECT_EQ(mgr.FindRecordFrom(search, 1), 0);
    EXPECT_EQ(search.cmper, 5);
    EXPECT_EQ(search.record.words[0], 3);
    EXPECT_EQ(mgr.FindRecordFrom(search, 0), -1);
    search.cmper = 6;
    EXPECT_EQ(mgr.FindRecordFrom(search, -1), -1);
    EXPECT_EQ(search.cmper, 6);
}

TEST_F(SharedMgr, NextRecordDeliversEachCmperAsAScoreImage)
{
    Hold(2, {1, 2});
    Hold(9, {3});
    OtherCmperImage image;
    // Part id -1 places the key before the first image, and the walk sets it back to -1 when it
    // runs out.
    image.key = OtherRecKey(kTag, 0, -1, 0);
    std::vector<int> cmpers;
    while (mgr.NextRecord(image)) {
        EXPECT_EQ(image.key.partId, 0);
        cmpers.push_back(image.key.cmp1);
        EXPECT_EQ(image.byteCount, 12 * mgr.CountIncidents(image.key.cmp1, 0));
    }
    EXPECT_EQ(cmpers, (std::vector<int>{2, 9}));
    EXPECT_EQ(image.key.partId, -1);
    image.key = OtherRecKey(kTag, kCmperAfterLast, 0, 0);
    EXPECT_FALSE(mgr.NextRecord(image));
}

TEST_F(SharedMgr, FailedLoadsGiveZeroedRecords)
{
    Hold(2, {4, 5});
    OTHERBLOCK one = Rec(-1);
    EXPECT_FALSE(mgr.Load(3, 0, 0, &one, nullptr));
    EXPECT_EQ(Words(one), Words(Rec(0)));
    one = Rec(-1);
    EXPECT_FALSE(mgr.Load(2, 0, 2, &one, nullptr));
    EXPECT_EQ(Words(one), Words(Rec(0)));
    // The record exists, but with no buffer to fill the load reports failure.
    EXPECT_FALSE(mgr.Load(2, 0, 0, nullptr, nullptr));

    OTHERBLOCK several[3] = {Rec(-1), Rec(-1), Rec(-1)};
    // A start past the end zeroes the whole buffer, so no stale -1 is left for a caller who
    // ignores the result.
    EXPECT_EQ(mgr.LoadMultiple(2, 0, 5, 3, several, nullptr), 0);
    for (const OTHERBLOCK& b : several)
        EXPECT_EQ(Words(b), Words(Rec(0)));
    int16_t total = 0;
    // Starting at 1 there is one record left of the three asked for; total still gives the length
    // of the list, 2.
    EXPECT_EQ(mgr.LoadMultiple(2, 0, 1, 3, several, &total), 1);
    EXPECT_EQ(several[0].words[0], 5);
    EXPECT_EQ(total, 2);

    STVLIST<OTHERBLOCK> all;
    all.Add(Rec(1));
    // The list is emptied even when the cmper is not held, so the 1 added before does not survive.
    mgr.LoadAll(3, 0, all);
    EXPECT_EQ(all.GetCount(), 0);
    mgr.LoadAll(2, 0, all);
    EXPECT_EQ(all.GetCount(), 2);
    EXPECT_EQ(mgr.GetRecordPointer(3, 0, 0), nullptr);
    EXPECT_EQ(mgr.GetRecordPointer(2, 0, 2), nullptr);
    ASSERT_NE(mgr.GetRecordPointer(2, 5, 1), nullptr);
}

TEST_F(SharedMgr, ImagesGoInAndOutWithoutUndoOrDirtyMarking)
{
    const OTHERBLOCK records[2] = {Rec(3), Rec(4)};
    OtherCmperImage image;
    image.key = OtherRecKey(kTag, 12, 0, 0);
    image.SetContents(records, nullptr, 24);
    mgr.SaveByKey(image);
    EXPECT_EQ(FirstWords(12), (std::vector<int16_t>{3, 4}));
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);

    OtherCmperImage back;
    back.key = OtherRecKey(kTag, 12, 2, 0);
    // Part 2 gets the score's two records, 24 bytes, and the key keeps the part id it was asked
    // with.
    EXPECT_TRUE(mgr.LoadByKey(back));
    EXPECT_EQ(back.byteCount, 24);
    EXPECT_EQ(back.key.partId, 2);
    back.key.cmp1 = 13;
    EXPECT_FALSE(mgr.LoadByKey(back));

    // An empty image leaves no cmper behind.
    OtherCmperImage empty;
    empty.key = OtherRecKey(kTag, 12, 0, 0);
    mgr.SaveByKey(empty);
    EXPECT_FALSE(mgr.HasRecords());
}

TEST_F(SharedMgr, ReplaysChangeRecordsWithoutRecording)
{
    Hold(2, {1, 2});
    Forget();
    const OTHERBLOCK r = Rec(8);
    // A create inserts, so the 2 moves up to incident 2. The save then overwrites incident 0 and
    // the delete removes the 2 again, which leaves 6 and 8.
    mgr.CreateNoUndo(OtherRecKey(kTag, 2, 0, 1), 0, UndoBuffer(&r, 12));
    EXPECT_EQ(FirstWords(2), (std::vector<int16_t>{1, 8, 2}));
    const OTHERBLOCK s = Rec(6);
    mgr.SaveNoUndo(OtherRecKey(kTag, 2, 0, 0), 0, UndoBuffer(&s, 12));
    mgr.DeleteNoUndo(OtherRecKey(kTag, 2, 0, 2), 0);
    EXPECT_EQ(FirstWords(2), (std::vector<int16_t>{6, 8}));
    // A filler creation carries no image: it comes back as zeros.
    mgr.CreateNoUndo(OtherRecKey(kTag, 2, 0, 2), 0, UndoBuffer());
    EXPECT_EQ(FirstWords(2), (std::vector<int16_t>{6, 8, 0}));
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(SharedMgr, CopyAssignmentCopiesRecordsAndKeepsTheUndoList)
{
    Hold(2, {1, 2});
    UndoTransactionList other;
    OtherCmperMapSharedMgr copy(&other);
    copy.recordLayoutVersion = 5;
    // Assignment takes over records and layout version but not the undo list, so later edits to
    // the copy still go to its own log. The delete in mgr below leaves the copy with two
    // incidents, which shows that the records are not shared.
    copy = mgr;
    EXPECT_EQ(copy.GetUndoList(), &other);
    EXPECT_EQ(copy.recordLayoutVersion, kCurrentRecordLayoutVersion);
    EXPECT_EQ(copy.CountIncidents(2, 0), 2);
    mgr.Delete(OtherRecKey(kTag, 2, 0, 0), nullptr);
    EXPECT_EQ(copy.CountIncidents(2, 0), 2);
}

TEST_F(SharedMgr, StatisticsSumTheCmpers)
{
    Hold(2, {1, 2});
    Hold(3, {1, 2, 3});
    EXPECT_EQ(mgr.CountRecords(), 5);
    // One for the manager, then a list and its records for each cmper: 1 + 2 for cmper 2 and 1 + 3
    // for cmper 3.
    EXPECT_EQ(mgr.CountObjects(), 1 + 3 + 4);
    // Five records of 12 bytes are 60 bytes, so the total must exceed that once the structures
    // around them are counted.
    EXPECT_GT(mgr.GetMemorySize(), 60);
    EXPECT_GE(mgr.GetUnusedMemory(), 0);
}

}  // namespace other_shared_mgr_test
