/*
 * Tests the manager that keeps the incidents of each part apart under a pair of numbers. A pair
 * holds one row per part from part 0 up, and each row has its own list of incidents. Put fills
 * rows without recording undo; Firsts and Rows then read back the contents and the number of rows,
 * so a test can tell an empty row from one that is absent. Edits, copies, imports and replays must
 * stay in the part named by the key, while pair export visits each part with incidents and the
 * record walk sees part 0 alone.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/detail_cmper_map_unshared_mgr.h"
#include "velmar/db/detail_incident_block.h"
#include "velmar/db/detail_rec_pre2007.h"
#include "velmar/db/undo_transaction_list.h"
#include "manager_test_support.h"

namespace detail_unshared_mgr_test {

namespace {

constexpr uint16_t kTag = 1057;

DETAILBLOCK Payload(int16_t first)
{
    // The first word identifies a record in these tests; the fixed others never decide a result.
    return DETAILBLOCK{{first, 1, 2, 3, 4}};
}

class UnsharedDetails : public ManagerTest<DetailCmperMapUnsharedMgr> {
protected:
    void Put(uint16_t cmp1, uint16_t cmp2, int16_t part, std::initializer_list<int16_t> firsts)
    {
        for (int16_t first : firsts) {
            const DETAILBLOCK p = Payload(first);
            // No undo list is passed, so the changes found in history later are those of the
            // operation under test. An empty list of firsts inserts nothing and does not even add
            // the pair.
            mgr.Insert(DetailRecKey(kTag, cmp1, cmp2, part, -1), &p, nullptr);
        }
    }
    std::vector<int16_t> Firsts(uint16_t cmp1, uint16_t cmp2, int16_t part)
    {
        STVLIST<DETAILBLOCK> all;
        mgr.LoadAll(cmp1, cmp2, part, all);
        std::vector<int16_t> firsts;
        for (int32_t i = 0; i < all.GetCount(); ++i)
            firsts.push_back(all.GetItems()[i].words[0]);
        return firsts;
    }
    // Gives -1 for a pair that is not in the map and 0 for a pair that is there without any part
    // rows. The find leaves the map as it was.
    int32_t Rows(uint16_t cmp1, uint16_t cmp2) const
    {
        auto it = mgr.GetMap().find(CmperPair(cmp1, cmp2));
        return it == mgr.GetMap().end() ? -1 : it->second.CountParts();
    }
};

}  // namespace

TEST_F(UnsharedDetails, EachPartKeepsItsOwnIncidents)
{
    const DETAILBLOCK p = Payload(8);
    mgr.Save(DetailRecKey(kTag, 1, 1, 2, 0), &p, &history);
    // Part 2 needs rows 0, 1 and 2, so saving there makes three rows, the first two without
    // incidents.
    EXPECT_EQ(Rows(1, 1), 3);
    DETAILBLOCK out = Payload(5);
    EXPECT_FALSE(mgr.Load(1, 1, 0, 0, &out, nullptr));
    // A failed load clears the buffer, which held 5 before the call, so stale data cannot pass for
    // a record.
    EXPECT_EQ(out.words[0], 0);
    EXPECT_EQ(mgr.CountIncidents(1, 1, 1), 0);
    EXPECT_TRUE(mgr.Load(1, 1, 2, 0, &out, nullptr));
    EXPECT_EQ(out.words[0], 8);
    EXPECT_FALSE(mgr.Exists(1, 1, 3, 0));
    ASSERT_EQ(RecordedDetailChanges(history).size(), 1u);
    EXPECT_EQ(RecordedDetailChanges(history)[0].key.partId, 2) << "the change keeps its part for undo";
}

TEST_F(UnsharedDetails, ARefusedPartAddsThePairWithoutRows)
{
    const DETAILBLOCK p = Payload(8);
    // As a signed 16-bit value 0x8000 is -32768, a part that can have no row. The save still
    // enters the pair, while the insert below reports the refusal with -1.
    mgr.Save(DetailRecKey(kTag, 1, 1, int16_t(0x8000), 0), &p, &history);
    EXPECT_EQ(Rows(1, 1), 0);
    EXPECT_EQ(mgr.CountCmperPairs(), 1);
    EXPECT_EQ(mgr.Insert(DetailRecKey(kTag, 1, 1, int16_t(0x8000), -1), &p, &history), -1);
    EXPECT_FALSE(mgr.Delete(DetailRecKey(kTag, 1, 1, 0, 0), &history));
    EXPECT_EQ(mgr.CountCmperPairs(), 0) << "the delete removed the pair without rows";
}

TEST_F(UnsharedDetails, DeletingTheLastIncidentKeepsThePair)
{
    Put(1, 1, 0, {1});
    EXPECT_TRUE(mgr.Delete(DetailRecKey(kTag, 1, 1, 0, 0), &history));
    // The row of part 0 stays behind empty, and that is enough to keep the pair. So the manager
    // still claims to have records, and number 1 still counts as taken when a free one is sought.
    EXPECT_EQ(mgr.CountCmperPairs(), 1);
    EXPECT_TRUE(mgr.HasRecords());
    EXPECT_EQ(mgr.FindFreeCmp1(1, 1), 2);
}

TEST_F(UnsharedDetails, AppendingInAPartGrowsTheRowsToIt)
{
    Put(1, 1, 0, {1, 2});
    const DETAILBLOCK p = Payload(9);
    // The result is the incident within part 3, which had none before, and not a count across the
    // parts of the pair.
    EXPECT_EQ(mgr.Insert(DetailRecKey(kTag, 1, 1, 3, -1), &p, &history), 0);
    EXPECT_EQ(Rows(1, 1), 4);
    EXPECT_EQ(Firsts(1, 1, 3), (std::vector<int16_t>{9}));
    EXPECT_EQ(Firsts(1, 1, 0), (std::vector<int16_t>{1, 2}));
}

TEST_F(UnsharedDetails, TheRecordWalkSeesOnlyTheScore)
{
    Put(1, 1, 1, {5});
    Put(2, 2, 0, {6});
    DetailRecPre2007 record{};
    // The first pair has its record in part 1 and is passed over, so the walk lands on (2, 2). The
    // 0 returned is the incident number, not a failure; the end is -1.
    EXPECT_EQ(mgr.LoadNextRecord(record, -1), 0);
    EXPECT_EQ(record.cmp1, 2);
    EXPECT_EQ(record.payload.words[0], 6);
    EXPECT_EQ(mgr.LoadNextRecord(record, 0), -1);
}

TEST_F(UnsharedDetails, PairExportYieldsOneBlockPerPartWithIncidents)
{
    Put(1, 1, 0, {1});
    Put(1, 1, 2, {2, 3});
    Put(2, 2, 1, {4});
    DetailIncidentBlock block;
    // Part -1 places the start ahead of part 0 of the first pair. The export moves on through the
    // key, and at the end it sets the part back to -1.
    block.key = DetailRecKey(kTag, 0, 0, -1, 0);
    std::vector<std::tuple<int, int, int>> blocks;
    while (mgr.ExportNextPair(block))
        blocks.push_back({block.key.cmp1, block.key.partId, block.CountIncidents()});
    // Part 1 of the first pair and part 0 of the second have rows but no incidents, so they yield
    // no block.
    EXPECT_EQ(blocks, (std::vector<std::tuple<int, int, int>>{{1, 0, 1}, {1, 2, 2}, {2, 1, 1}}));
    EXPECT_EQ(block.key.partId, -1);
}

TEST_F(UnsharedDetails, ImportSavesOverTheRowAndKeepsWhatLiesBeyond)
{
    Put(1, 1, 1, {1, 2, 3, 4, 5});
    Put(2, 2, 0, {8, 9});
    DetailIncidentBlock block;
    block.key = DetailRecKey(kTag, 2, 2, 0, 0);
    ASSERT_TRUE(mgr.ExportIncidents(block));
    // The block keeps the two exported records while its key is pointed at another pair and part;
    // the import follows the key.
    block.key = DetailRecKey(kTag, 1, 1, 1, 0);
    mgr.ImportIncidents(block);
    // Two records go over incidents 0 and 1 of a row of five. The import neither clears the row
    // first nor cuts it to length.
    EXPECT_EQ(Firsts(1, 1, 1), (std::vector<int16_t>{8, 9, 3, 4, 5}));

    block.key = DetailRecKey(kTag, 1, 1, 4, 0);
    EXPECT_FALSE(mgr.ExportIncidents(block)) << "part 4 has no row";
}

TEST_F(UnsharedDetails, CopyPairWorksInTheGivenPartOnly)
{
    Put(1, 1, 1, {1, 2});  // P, Q in part 1
    Put(2, 2, 1, {3});     // R in part 1
    Put(1, 1, 0, {7});
    Put(2, 2, 0, {8});
    EXPECT_TRUE(mgr.CopyPair(kTag, 1, 1, 2, 2, 1, &history));
    // The copy appends behind what the target has: 3 stays first, then 1 and 2 follow.
    EXPECT_EQ(Firsts(2, 2, 1), (std::vector<int16_t>{3, 1, 2}));
    EXPECT_EQ(Firsts(2, 2, 0), (std::vector<int16_t>{8}));
    EXPECT_EQ(Firsts(1, 1, 0), (std::vector<int16_t>{7}));
    // The setup stored in part 0 as well but without undo, so any change found here with another
    // part would come from the copy.
    for (const auto& change : RecordedDetailChanges(history))
        EXPECT_EQ(change.key.partId, 1);

    EXPECT_TRUE(mgr.MovePair(kTag, 1, 1, 3, 3, 1, &history));
    EXPECT_EQ(Firsts(3, 3, 1), (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(mgr.CountIncidents(1, 1, 1), 0);
    EXPECT_EQ(Firsts(1, 1, 0), (std::vector<int16_t>{7})) << "the source pair stays with its score row";

    // The return value is the new incident number: three records were in the target, so the moved
    // one becomes incident 3. The record left in the source moves down to incident 0.
    EXPECT_EQ(mgr.MoveIncident(kTag, 3, 3, 0, 2, 2, 1, &history), 3);
    EXPECT_EQ(Firsts(2, 2, 1), (std::vector<int16_t>{3, 1, 2, 1}));
    EXPECT_EQ(Firsts(3, 3, 1), (std::vector<int16_t>{2}));
}

TEST_F(UnsharedDetails, WalksPassOverPairsWithoutTheParts)
{
    Put(1, 1, 0, {1});
    Put(2, 2, 1, {2});
    Put(3, 3, 1, {});
    Put(4, 4, 1, {3});
    const DETAILBLOCK p = Payload(0);
    mgr.Save(DetailRecKey(kTag, 3, 3, 0, 0), &p, nullptr);  // part 1 row missing under (3, 3)
    DetailRecKey key(kTag, 0, 0, 1, -1);
    std::vector<int> visited;
    // The zeros match any pair, as both visited pairs differ from each other. Pair 1 has part 0
    // alone and pair 3 has no row for part 1, so the walk gives 2 and 4.
    while (mgr.NextFor(0, 0, 1, key))
        visited.push_back(key.cmp1);
    EXPECT_EQ(visited, (std::vector<int>{2, 4}));

    // The backward walk needs a start behind every possible key, hence the largest pair and the
    // largest incident.
    key = DetailRecKey(kTag, 0xFFFF, 0xFFFF, 1, 0x7FFF);
    visited.clear();
    while (mgr.PreviousFor(0, 0, 1, key))
        visited.push_back(key.cmp1);
    EXPECT_EQ(visited, (std::vector<int>{4, 2}));
}

TEST_F(UnsharedDetails, FirstWordOperationsRunInTheKeysPart)
{
    Put(1, 1, 2, {3, 7});
    const DETAILBLOCK p = Payload(0);
    EXPECT_EQ(mgr.SaveByFirstWord(DetailRecKey(kTag, 1, 1, 2, 0), 7, &p, &history), 1);
    // Part 0 has no record starting with 7 although part 2 does, so a new one is added as incident
    // 0. The payload's first word was 0; the 7 read back below is the word searched for.
    EXPECT_EQ(mgr.SaveByFirstWord(DetailRecKey(kTag, 1, 1, 0, 0), 7, &p, &history), 0);
    EXPECT_EQ(Firsts(1, 1, 0), (std::vector<int16_t>{7}));
    EXPECT_TRUE(mgr.DeleteByFirstWord(DetailRecKey(kTag, 1, 1, 2, 0), 3, &history));
    EXPECT_EQ(Firsts(1, 1, 2), (std::vector<int16_t>{7}));
}

TEST_F(UnsharedDetails, NoUndoReplaysLandInTheRecordedPart)
{
    const DETAILBLOCK p = Payload(4);
    // The incident is passed on its own beside the key, and the part comes from the key, so a
    // replay lands in the row where the change was recorded.
    EXPECT_EQ(mgr.CreateNoUndo(DetailRecKey(kTag, 1, 1, 2, 0), 0, &p), 0);
    EXPECT_EQ(Firsts(1, 1, 2), (std::vector<int16_t>{4}));
    EXPECT_TRUE(mgr.DeleteNoUndo(DetailRecKey(kTag, 1, 1, 2, 0), 0));
    EXPECT_EQ(mgr.CountIncidents(1, 1, 2), 0);
    EXPECT_TRUE(RecordedDetailChanges(history).empty());
}

}  // namespace detail_unshared_mgr_test
