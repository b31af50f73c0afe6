/*
 * Exercises a detail manager that keeps one copy of each record for the score and the parts
 * together, so the part number passed in does not change where data goes. Each pair of cmp1 and
 * cmp2 leads to a list of incidents numbered from 0; writes create a missing pair, and deleting
 * its last incident removes it. The tests fill pairs through Put, act on the manager and read the
 * state back through Firsts, or collect the stops of a walk as Position tuples.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/detail_cmper_map_shared_mgr.h"
#include "velmar/db/detail_incident_block.h"
#include "velmar/db/detail_rec_pre2007.h"
#include "velmar/db/undo_transaction_list.h"
#include "manager_test_support.h"

namespace detail_shared_mgr_test {

namespace {

constexpr uint16_t kTag = 1020;

// Word 4 is the first word plus 100, so a test can recognize a payload whose first word was
// replaced and can see whether the tail was copied or cleared.
DETAILBLOCK Payload(int16_t first)
{
    return DETAILBLOCK{{first, 0, 0, 0, int16_t(first + 100)}};
}

class SharedDetails : public ManagerTest<DetailCmperMapSharedMgr> {
protected:
    // Appends payloads with these first words to the pair.
    void Put(uint16_t cmp1, uint16_t cmp2, std::initializer_list<int16_t> firsts)
    {
        for (int16_t first : firsts) {
            const DETAILBLOCK p = Payload(first);
            // Incident -1 appends, and nullptr keeps the setup out of history.
            mgr.Insert(DetailRecKey(kTag, cmp1, cmp2, 0, -1), &p, nullptr);
        }
    }
    std::vector<int16_t> Firsts(uint16_t cmp1, uint16_t cmp2)
    {
        STVLIST<DETAILBLOCK> all;
        mgr.LoadAll(cmp1, cmp2, 0, all);
        std::vector<int16_t> firsts;
        for (int32_t i = 0; i < all.GetCount(); ++i)
            firsts.push_back(all.GetItems()[i].words[0]);
        return firsts;
    }
};

using Position = std::tuple<int, int, int>;

Position At(const DetailRecKey& key)
{
    return {key.cmp1, key.cmp2, key.incident};
}

}  // namespace

// Saving at incident 2 of an absent pair creates the pair with zero records at 0 and 1, so it
// counts three incidents at once.
TEST_F(SharedDetails, WritesCreatePairsAndEmptyingDeletesRemoveThem)
{
    const DETAILBLOCK p = Payload(5);
    EXPECT_EQ(mgr.Insert(DetailRecKey(kTag, 1, 1, 0, -1), &p, &history), 0);
    mgr.Save(DetailRecKey(kTag, 2, 2, 0, 2), &p, &history);
    EXPECT_EQ(mgr.CountIncidents(2, 2, 0), 3);
    EXPECT_EQ(Firsts(2, 2), (std::vector<int16_t>{0, 0, 5}));
    EXPECT_EQ(mgr.CountCmperPairs(), 2);

    EXPECT_TRUE(mgr.DeleteMultiple(DetailRecKey(kTag, 2, 2, 0, 0), 0x7FFF, &history));
    EXPECT_TRUE(mgr.Delete(DetailRecKey(kTag, 1, 1, 0, 0), &history));
    EXPECT_EQ(mgr.CountCmperPairs(), 0);
    EXPECT_FALSE(mgr.HasRecords());
    EXPECT_FALSE(mgr.Delete(DetailRecKey(kTag, 1, 1, 0, 0), &history));
}

// The key names part 3, but the recorded change names part 0 and mask flag 0, so an undo works on
// the shared list.
TEST_F(SharedDetails, EveryChangeIsMadeInTheScore)
{
    const DETAILBLOCK p = Payload(5);
    mgr.Save(DetailRecKey(kTag, 1, 1, 3, 0), &p, &history);
    ASSERT_EQ(RecordedDetailChanges(history).size(), 1u);
    EXPECT_EQ(RecordedDetailChanges(history)[0].key.partId, 0);
    EXPECT_EQ(RecordedDetailChanges(history)[0].maskFlag, 0);
    DETAILBLOCK out{};
    EXPECT_TRUE(mgr.Load(1, 1, 2, 0, &out, nullptr)) << "every part sees the one copy";
    EXPECT_EQ(out.words[0], 5);
}

// A failed read clears the payload. With an absent pair the count is left alone, which is why the
// 42 survives.
TEST_F(SharedDetails, ReadsOfAbsentRecordsClearThePayload)
{
    Put(1, 1, {4});
    DETAILBLOCK out = Payload(9);
    int16_t count = 42;
    EXPECT_FALSE(mgr.Load(1, 2, 0, 0, &out, &count));
    EXPECT_EQ(out.words[0], 0);
    EXPECT_EQ(count, 42);
    out = Payload(9);
    EXPECT_FALSE(mgr.Load(1, 1, 0, 1, &out, &count));
    // Word 4 held 109 before the call, so a zero here shows that the payload was cleared to its
    // end and not just in word 0.
    EXPECT_EQ(out.words[4], 0);

    DETAILBLOCK several[2] = {Payload(9), Payload(9)};
    EXPECT_EQ(mgr.LoadMultiple(1, 1, 0, 1, 2, several, nullptr), 0);
    EXPECT_EQ(several[1].words[0], 0);
    EXPECT_FALSE(mgr.Exists(1, 1, 0, -1));
    EXPECT_EQ(mgr.GetRecordPointer(1, 1, 0, 1), nullptr);
    EXPECT_NE(mgr.GetRecordPointer(1, 1, 0, 0), nullptr);
}

// The search starts at the given value, returns it if it is free and otherwise goes up to the next
// gap. For cmp1 5 the values 1, 2 and 4 are used, so starting at 1 gives 3 and starting at 4 gives
// 5. FindFreeCmp1 does the same for cmp1 while cmp2 stays fixed.
TEST_F(SharedDetails, FindFreeCmpersSkipTheUsedRun)
{
    Put(5, 1, {1});
    Put(5, 2, {1});
    Put(5, 4, {1});
    Put(3, 5, {1});
    Put(10, 5, {1});
    EXPECT_EQ(mgr.FindFreeCmp2(5, 1), 3);
    EXPECT_EQ(mgr.FindFreeCmp2(5, 4), 5);
    EXPECT_EQ(mgr.FindFreeCmp2(6, 1), 1);
    EXPECT_EQ(mgr.FindFreeCmp1(10, 5), 11);
    EXPECT_EQ(mgr.FindFreeCmp1(4, 5), 4);
}

// Unlike Load, this search writes the count even for an absent pair, as 0x7FFF. For a pair that
// exists, the count is the real one whether or not the value is found.
TEST_F(SharedDetails, FindByFirstWord)
{
    DETAILBLOCK out = Payload(9);
    int16_t count = 0;
    EXPECT_EQ(mgr.FindByFirstWord(8, 8, 0, 7, &out, &count), -1);
    EXPECT_EQ(count, 0x7FFF) << "an absent pair reports no count";
    EXPECT_EQ(out.words[0], 0);

    Put(8, 8, {3, 7});
    EXPECT_EQ(mgr.FindByFirstWord(8, 8, 0, 7, &out, &count), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(out.words[4], 107);
    EXPECT_EQ(mgr.FindByFirstWord(8, 8, 0, 9, &out, &count), -1);
    EXPECT_EQ(count, 2);
}

// The searched value replaces word 0 of the payload: Payload(55) saved under 7 is stored with 7 in
// word 0 and 155 in word 4. If no incident starts with the value, the payload is appended, as 9 is
// at index 2.
TEST_F(SharedDetails, SaveByFirstWordOverwritesOrAppends)
{
    Put(8, 8, {3, 7});
    DETAILBLOCK p = Payload(55);
    EXPECT_EQ(mgr.SaveByFirstWord(DetailRecKey(kTag, 8, 8, 2, 0), 7, &p, &history), 1);
    DETAILBLOCK out{};
    mgr.Load(8, 8, 0, 1, &out, nullptr);
    EXPECT_EQ(out.words[0], 7) << "the first word stays the searched value";
    EXPECT_EQ(out.words[4], 155);

    EXPECT_EQ(mgr.SaveByFirstWord(DetailRecKey(kTag, 8, 8, 0, 0), 9, &p, &history), 2);
    EXPECT_EQ(Firsts(8, 8), (std::vector<int16_t>{3, 7, 9}));

    EXPECT_TRUE(mgr.DeleteByFirstWord(DetailRecKey(kTag, 8, 8, 0, 0), 7, &history));
    EXPECT_EQ(Firsts(8, 8), (std::vector<int16_t>{3, 9}));
    EXPECT_FALSE(mgr.DeleteByFirstWord(DetailRecKey(kTag, 8, 8, 0, 0), 7, &history));
}

// The high and low 16 bits of an entry number form the pair: 2 is (0, 2) and 0x10000 is (1, 0).
// When the walk is over, the key is back at its start position.
TEST_F(SharedDetails, NextForEntryVisitsOnlyTheEntrysPair)
{
    for (int32_t entry : {1, 2, 3, 0x10000, 0x20000, 0x30000})
        Put(EntryNumberHigh(entry), EntryNumberLow(entry), {1, 2});
    DetailRecKey key(kTag, 0, 0, 0, -1);
    std::vector<Position> visited;
    while (mgr.NextForEntry(2, 0, key))
        visited.push_back(At(key));
    EXPECT_EQ(visited, (std::vector<Position>{{0, 2, 0}, {0, 2, 1}}));
    EXPECT_EQ(At(key), Position(0, 0, -1));

    key = DetailRecKey(kTag, 0, 0, 0, -1);
    ASSERT_TRUE(mgr.NextForEntry(0x10000, 0, key));
    EXPECT_EQ(At(key), Position(1, 0, 0));
}

// A zero cmp1 or cmp2 in the call matches any value, so (0, 1) picks the pairs whose cmp2 is 1. A
// backward walk starts from the highest values, 0xFFFF, 0xFFFF and 0x7FFF, and the key returns to
// them when nothing is left.
TEST_F(SharedDetails, WalksInBothDirectionsWithFilters)
{
    Put(1, 1, {1});
    Put(1, 2, {1, 2});
    Put(2, 1, {1});
    DetailRecKey key(kTag, 0, 0, 0, -1);
    std::vector<Position> forward;
    while (mgr.NextFor(0, 0, 0, key))
        forward.push_back(At(key));
    EXPECT_EQ(forward, (std::vector<Position>{{1, 1, 0}, {1, 2, 0}, {1, 2, 1}, {2, 1, 0}}));

    key = DetailRecKey(kTag, 0xFFFF, 0xFFFF, 0, 0x7FFF);
    std::vector<Position> backward;
    while (mgr.PreviousFor(0, 0, 0, key))
        backward.push_back(At(key));
    EXPECT_EQ(backward, (std::vector<Position>{{2, 1, 0}, {1, 2, 1}, {1, 2, 0}, {1, 1, 0}}));
    EXPECT_EQ(At(key), Position(0xFFFF, 0xFFFF, 0x7FFF));

    key = DetailRecKey(kTag, 0, 0, 0, -1);
    std::vector<Position> column;
    while (mgr.NextFor(0, 1, 0, key))
        column.push_back(At(key));
    EXPECT_EQ(column, (std::vector<Position>{{1, 1, 0}, {2, 1, 0}}));

    // From an absent pair the backward walk starts at the pair below it.
    key = DetailRecKey(kTag, 1, 5, 0, 0x7FFF);
    // The nearest pair below (1, 5) is (1, 2), and it is entered at its last incident, 1.
    ASSERT_TRUE(mgr.PreviousFor(0, 0, 0, key));
    EXPECT_EQ(At(key), Position(1, 2, 1));
    key = DetailRecKey(kTag, 0, 5, 0, 0x7FFF);
    EXPECT_FALSE(mgr.PreviousFor(0, 0, 0, key));
    EXPECT_EQ(At(key), Position(0xFFFF, 0xFFFF, 0x7FFF));
}

// CopyPair appends to the destination, MovePair also takes the source away, and ReplacePair
// discards what the destination held. Pair (2, 2) goes from 3 to 3, 1, 2 by the copy and to 1, 2
// by the replacement.
TEST_F(SharedDetails, CopyMoveAndReplacePairs)
{
    Put(1, 1, {1, 2});  // P, Q
    Put(2, 2, {3});     // R
    EXPECT_TRUE(mgr.CopyPair(kTag, 1, 1, 2, 2, 0, &history));
    EXPECT_EQ(Firsts(2, 2), (std::vector<int16_t>{3, 1, 2}));
    EXPECT_EQ(Firsts(1, 1), (std::vector<int16_t>{1, 2}));
    ASSERT_EQ(RecordedDetailChanges(history).size(), 2u) << "only the copies are recorded";
    EXPECT_EQ(RecordedDetailChanges(history)[0].kind, kUndoChangeCreated);
    EXPECT_EQ(RecordedDetailChanges(history)[0].key.incident, 1);

    EXPECT_TRUE(mgr.MovePair(kTag, 1, 1, 3, 3, 0, &history));
    EXPECT_EQ(Firsts(3, 3), (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(mgr.CountIncidents(1, 1, 0), 0);
    EXPECT_EQ(mgr.CountCmperPairs(), 2) << "the moved-from pair is gone";
    EXPECT_FALSE(mgr.MovePair(kTag, 3, 3, 3, 3, 0, &history));
    EXPECT_FALSE(mgr.CopyPair(kTag, 9, 9, 3, 3, 0, &history));

    EXPECT_TRUE(mgr.ReplacePair(kTag, 3, 3, 2, 2, 0, &history));
    EXPECT_EQ(Firsts(2, 2), (std::vector<int16_t>{1, 2}));

    // An absent source empties (2, 2) but leaves the pair in place, unlike a delete that takes the
    // last incident. The empty pair still occupies its number, so the search from 2 gives 3.
    EXPECT_TRUE(mgr.ReplacePair(kTag, 9, 9, 2, 2, 0, &history));
    EXPECT_EQ(mgr.CountIncidents(2, 2, 0), 0);
    EXPECT_EQ(mgr.CountCmperPairs(), 2) << "the emptied destination stays counted";
    EXPECT_EQ(mgr.FindFreeCmp2(2, 2), 3);
    EXPECT_FALSE(mgr.ReplacePair(kTag, 9, 9, 8, 8, 0, &history));

    EXPECT_TRUE(mgr.MovePairReplacing(kTag, 3, 3, 4, 4, 0, &history));
    EXPECT_EQ(Firsts(4, 4), (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(mgr.CountIncidents(3, 3, 0), 0);
}

// A copy that fails because the source incident is absent still leaves the new destination pair
// behind, empty. A pair count can therefore rise although -1 was returned.
TEST_F(SharedDetails, CopyAndMoveOneIncident)
{
    Put(1, 1, {1, 2});
    EXPECT_EQ(mgr.CopyIncident(kTag, 1, 1, 5, 2, 2, 0, &history), -1);
    EXPECT_EQ(mgr.CountCmperPairs(), 2) << "the destination pair stays";
    EXPECT_EQ(mgr.CopyIncident(kTag, 7, 7, 0, 2, 2, 0, &history), -1);
    EXPECT_EQ(mgr.CopyIncident(kTag, 1, 1, 1, 2, 2, 0, &history), 0);
    // Moving an incident within its own pair returns its present index and leaves the order as it
    // was.
    EXPECT_EQ(mgr.MoveIncident(kTag, 1, 1, 1, 1, 1, 0, &history), 1);
    EXPECT_EQ(Firsts(1, 1), (std::vector<int16_t>{1, 2}));
    // The moved 1 goes behind the 2 already in (2, 2), and the source closes the gap, so its
    // former incident 1 is now incident 0.
    EXPECT_EQ(mgr.MoveIncident(kTag, 1, 1, 0, 2, 2, 0, &history), 1);
    EXPECT_EQ(Firsts(2, 2), (std::vector<int16_t>{2, 1}));
    EXPECT_EQ(Firsts(1, 1), (std::vector<int16_t>{2}));
}

// LoadNextRecord finds its place from the record it filled last and the incident handed back to
// it, so the loop must pass both on unchanged. A zero record with incident -1 starts at the front,
// and a negative result ends the loop.
TEST_F(SharedDetails, RecordWalkAndPairExport)
{
    Put(1, 1, {1, 2});
    Put(1, 2, {3});
    DetailRecPre2007 record{};
    std::vector<Position> seen;
    int16_t incident = -1;
    while ((incident = mgr.LoadNextRecord(record, incident)) >= 0)
        seen.push_back({record.cmp1, record.cmp2, record.payload.words[0]});
    EXPECT_EQ(seen, (std::vector<Position>{{1, 1, 1}, {1, 1, 2}, {1, 2, 3}}));

    DetailIncidentBlock block;
    block.key = DetailRecKey(kTag, 0, 0, -1, 0);
    std::vector<Position> blocks;
    while (mgr.ExportNextPair(block))
        blocks.push_back({block.key.cmp1, block.key.cmp2, block.CountIncidents()});
    EXPECT_EQ(blocks, (std::vector<Position>{{1, 1, 2}, {1, 2, 1}}));
    EXPECT_EQ(block.key.partId, -1);

    // Import replaces the pair's incidents exactly, without undo.
    Put(5, 5, {1, 2, 3, 4, 5});
    block.key = DetailRecKey(kTag, 1, 1, 0, 0);
    ASSERT_TRUE(mgr.ExportIncidents(block));
    // The key in the block names the target, so changing cmp1 and cmp2 turns the export of (1, 1)
    // into an import to (5, 5), where five incidents become two.
    block.key.cmp1 = 5;
    block.key.cmp2 = 5;
    RestartEdit(history);
    mgr.ImportIncidents(block);
    EXPECT_EQ(Firsts(5, 5), (std::vector<int16_t>{1, 2}));
    EXPECT_TRUE(RecordedDetailChanges(history).empty());
}

// There is one list per pair and none for masks, so mask flag 1 reaches the same records as 0.
TEST_F(SharedDetails, NoUndoReplaysIgnoreTheMaskFlag)
{
    const DETAILBLOCK p = Payload(4);
    EXPECT_EQ(mgr.CreateNoUndo(DetailRecKey(kTag, 1, 1, 0, -1), 1, &p), 0);
    const DETAILBLOCK q = Payload(6);
    mgr.SaveNoUndo(DetailRecKey(kTag, 1, 1, 0, 0), 1, &q);
    EXPECT_EQ(Firsts(1, 1), (std::vector<int16_t>{6}));
    EXPECT_TRUE(RecordedDetailChanges(history).empty());
    EXPECT_TRUE(mgr.DeleteNoUndo(DetailRecKey(kTag, 1, 1, 0, 0), 1));
    EXPECT_FALSE(mgr.HasRecords());
}

// The object count is the manager, three records and one list for each of the two pairs, 6 in
// total.
TEST_F(SharedDetails, StatisticsSumThePairs)
{
    Put(1, 1, {1, 2});
    Put(1, 2, {3});
    EXPECT_EQ(mgr.CountRecords(), 3);
    EXPECT_EQ(mgr.CountObjects(), 1 + 3 + 2);
    EXPECT_GT(mgr.GetMemorySize(), int32_t(sizeof(DetailCmperMapSharedMgr)));
}

}  // namespace detail_shared_mgr_test
