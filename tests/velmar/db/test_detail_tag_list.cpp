/*
 * Checks how a list of detail tags hands out one record manager per tag, and how walks and figures
 * over the whole list behave. Row n belongs to tag 1000 + n, so GetRecMgr grows the list up to the
 * row of the tag asked for, while FindRecMgr looks among the rows that exist. The tests fill one
 * list through Put, then read it back by manager class, record walk, pair export and statistics.
 * Row 0 is a special case: it has a manager of its own, yet finds and statistics pass it by.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "velmar/parts/part_definitions.h"
#include "velmar/db/current_state.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/detail_cmper_map_shared_mgr.h"
#include "velmar/db/detail_cmper_map_unshared_mgr.h"
#include "velmar/db/detail_incident_block.h"
#include "velmar/db/detail_rec_pre2007.h"
#include "velmar/db/detail_tag_list.h"
#include "velmar/db/undo_transaction_list.h"
#include "manager_test_support.h"
#include "velmar/db/database_class_mgr.h"

namespace detail_tag_list_test {

namespace {

class DetailTags : public OpenEditTest {
protected:
    void Put(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t first)
    {
        // Incident -1 in the key asks Insert to append, so two calls with the same tag and pair
        // give incidents 0 and 1 instead of overwriting.
        const DETAILBLOCK p{{first, 0, 0, 0, 0}};
        tags.GetRecMgr(tag, &history)->Insert(DetailRecKey(tag, cmp1, cmp2, 0, -1), &p, &history);
    }

    DetailTagList tags;
};

// Tells the kind from the dynamic type. dynamic_cast also accepts derived classes, so the shared
// class is tried last, where it cannot hide a more special one. A null manager fails each cast and
// gives -1, which matches no kind.
int32_t KindOf(const DetailRecMgr* mgr)
{
    if (dynamic_cast<const DetailCmperMapPartialSharedMgr*>(mgr))
        return kClassMgrKindPartiallyShared;
    if (dynamic_cast<const DetailCmperMapUnsharedMgr*>(mgr))
        return kClassMgrKindUnshared;
    if (dynamic_cast<const DetailCmperMapSharedMgr*>(mgr))
        return kClassMgrKindShared;
    return -1;
}

}  // namespace

TEST_F(DetailTags, EveryTagGetsTheManagerOfItsKind)
{
    struct Case {
        uint16_t tag;
        int32_t kind;
    };
    const Case cases[] = {
        {1001, kClassMgrKindShared},          {1008, kClassMgrKindShared},
        {1009, kClassMgrKindPartiallyShared}, {1018, kClassMgrKindPartiallyShared},
        {1019, kClassMgrKindShared},          {1030, kClassMgrKindUnshared},
        {1031, kClassMgrKindPartiallyShared}, {1040, kClassMgrKindUnshared},
        {1050, kClassMgrKindPartiallyShared}, {1051, kClassMgrKindShared},
        {1057, kClassMgrKindUnshared},        {1058, kClassMgrKindPartiallyShared},
        {1072, kClassMgrKindPartiallyShared}, {1091, kClassMgrKindUnshared},
        {1099, kClassMgrKindUnshared},        {1100, kClassMgrKindShared},
        {1104, kClassMgrKindPartiallyShared}, {1105, kClassMgrKindShared},
        {1108, kClassMgrKindPartiallyShared}, {1109, kClassMgrKindShared},
        {1110, kClassMgrKindShared},
    };
    // The cases share one list and rise in tag, so each request extends what the last one left:
    // 1001 makes rows 0 and 1, 1008 extends them to row 8.
    for (const Case& c : cases) {
        EXPECT_EQ(GetDetailTagMgrKind(c.tag), c.kind) << c.tag;
        EXPECT_EQ(KindOf(tags.GetRecMgr(c.tag, &history)), c.kind) << c.tag;
    }
}

TEST_F(DetailTags, TheClassManagersOf1058And1105Decide)
{
    const auto* alter = dynamic_cast<const DetailsMgr*>(GetDatabaseClassMgr(1058));
    const auto* code = dynamic_cast<const DetailsMgr*>(GetDatabaseClassMgr(1105));
    ASSERT_NE(alter, nullptr);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(alter->GetDetailMgrKind(), kClassMgrKindPartiallyShared);
    EXPECT_EQ(code->GetDetailMgrKind(), kClassMgrKindShared);
    // Tag 1050 is partially shared in the table above although the cast yields no DetailsMgr for
    // it, so its kind does not come from such a manager.
    EXPECT_EQ(dynamic_cast<const DetailsMgr*>(GetDatabaseClassMgr(1050)), nullptr);
}

TEST_F(DetailTags, TheFirstRequestCreatesEveryRowUpToTheTag)
{
    DetailRecMgr* mgr = tags.GetRecMgr(1050, &history);
    ASSERT_NE(mgr, nullptr);
    // 1050 - 1000 + 1 = 51 rows: the row asked for and each row below it, row 0 included.
    EXPECT_EQ(tags.GetCount(), 51);
    EXPECT_EQ(tags.GetItems()[0].GetTag(), 1000);
    EXPECT_EQ(KindOf(tags.GetItems()[0].GetRecMgr()), kClassMgrKindShared);
    EXPECT_EQ(tags.GetItems()[9].GetTag(), 1009);
    EXPECT_EQ(mgr->GetUndoList(), &history);
    EXPECT_EQ(tags.FindRecMgr(1050), mgr);

    DetailRecMgr* earlier = tags.FindRecMgr(1020);
    // A tag under the highest one reached must give back the manager already there; a second
    // manager would lose the records of the first.
    EXPECT_EQ(tags.GetRecMgr(1020, &history), earlier);
    EXPECT_EQ(tags.GetCount(), 51);
    EXPECT_EQ(tags.FindRecMgr(1051), nullptr);
}

TEST_F(DetailTags, TagsOutsideTheTableAreRefused)
{
    // 0 and 999 lie under the base and would give negative rows, 1111 is one past the last tag,
    // and 33767 is 1000 + 32767, the largest row a signed 16-bit number can hold. A refusal must
    // not grow the list either.
    for (uint16_t tag : {uint16_t(0), uint16_t(999), uint16_t(1111), uint16_t(33767), uint16_t(0xFFFF)}) {
        EXPECT_EQ(tags.GetRecMgr(tag, &history), nullptr) << tag;
        EXPECT_EQ(tags.GetCount(), 0) << tag;
    }
    tags.GetRecMgr(1010, &history);
    // Row 0 exists after the reach to 1010, but a find for tag 1000 still answers null.
    EXPECT_EQ(tags.FindRecMgr(1000), nullptr);
    EXPECT_EQ(tags.FindRecMgr(999), nullptr);
    EXPECT_NE(tags.FindRecMgr(1001), nullptr);
}

TEST_F(DetailTags, WalksAcrossTags)
{
    DetailRecPre2007 record{};
    EXPECT_EQ(tags.LoadNextRecordAcrossTags(record, -1), -1) << "an empty document";
    tags.GetRecMgr(1060, &history);
    EXPECT_EQ(tags.LoadNextRecordAcrossTags(record, -1), -1) << "managers without records";

    Put(1010, 1, 1, 10);
    Put(1010, 1, 1, 11);
    Put(1030, 0, 5, 30);
    Put(1055, 2, 2, 55);
    // The walk continues from the key in the record, so a zeroed record and incident -1 together
    // mean "before the first record".
    record = DetailRecPre2007{};
    std::vector<std::tuple<int, int, int>> seen;
    int16_t incident = -1;
    // Incident 0 is a valid result, so the loop ends on a negative value. The returned incident is
    // passed back in because the record alone does not say which incident of the pair was read.
    while ((incident = tags.LoadNextRecordAcrossTags(record, incident)) >= 0)
        seen.push_back({record.tag, incident, record.payload.words[0]});
    EXPECT_EQ(seen, (std::vector<std::tuple<int, int, int>>{{1010, 0, 10}, {1010, 1, 11}, {1030, 0, 30}, {1055, 0, 55}}));

    DetailIncidentBlock block;
    // Tag 0 starts the export ahead of every row; after that the block's key carries the position
    // from call to call.
    block.key.tag = 0;
    std::vector<std::tuple<int, int>> pairs;
    while (tags.ExportNextPairAcrossTags(block))
        pairs.push_back({block.key.tag, block.CountIncidents()});
    EXPECT_EQ(pairs, (std::vector<std::tuple<int, int>>{{1010, 2}, {1030, 1}, {1055, 1}}));

    // The answer 0 means that no used tag lies in that direction. The start need not have a row:
    // 1061 is past the last row, 1060, and 0xFFFF far past it.
    EXPECT_EQ(tags.NextUsedTag(0), 1010);
    EXPECT_EQ(tags.NextUsedTag(1010), 1030);
    EXPECT_EQ(tags.NextUsedTag(1055), 0);
    EXPECT_EQ(tags.NextUsedTag(1061), 0);
    EXPECT_EQ(tags.PreviousUsedTag(0xFFFF), 1055);
    EXPECT_EQ(tags.PreviousUsedTag(1030), 1010);
    EXPECT_EQ(tags.PreviousUsedTag(1010), 0);
    EXPECT_EQ(tags.PreviousUsedTag(0), 0);
}

TEST_F(DetailTags, ACopiedListHasEmptyManagersOfTheSameKinds)
{
    // Storing under 1058 first makes rows 0 to 58, so tag 1057 finds its row in place, and 1020 is
    // a row that never had a record.
    Put(1058, 1, 1, 5);
    Put(1057, 1, 1, 5);
    DetailTagList copy(tags);
    ASSERT_EQ(copy.GetCount(), tags.GetCount());
    for (uint16_t tag : {uint16_t(1057), uint16_t(1058), uint16_t(1020)}) {
        DetailRecMgr* mgr = copy.FindRecMgr(tag);
        ASSERT_NE(mgr, nullptr) << tag;
        EXPECT_NE(mgr, tags.FindRecMgr(tag));
        EXPECT_EQ(KindOf(mgr), KindOf(tags.FindRecMgr(tag))) << tag;
        EXPECT_FALSE(mgr->HasRecords()) << tag;
        EXPECT_EQ(mgr->GetUndoList(), &history);
    }
    EXPECT_EQ(tags.CountRecords(), 2);
    EXPECT_EQ(copy.CountRecords(), 0);
}

TEST_F(DetailTags, StatisticsSkipRowZero)
{
    tags.GetRecMgr(1002, &history);
    // The list has three rows, but row 0 is left out: counting it as well would give 1 + 3 * 2 =
    // 7, not 5.
    EXPECT_EQ(tags.CountObjects(), 1 + 2 * 2) << "rows 1 and 2: a manager and a row each";
    Put(1002, 1, 1, 5);
    EXPECT_EQ(tags.CountRecords(), 1);
    EXPECT_EQ(tags.GetItems()[2].GetRecordPointer(1, 1, 0) != nullptr, true);
    // The free part of the row storage is what was allocated less three rows in use. The spare
    // memory of the managers is added for rows 2 and 1, again without row 0.
    EXPECT_EQ(tags.GetUnusedMemory(),
              tags.GetAllocated() - tags.GetCount() * int32_t(sizeof(DetailTagRecord)) +
                  tags.FindRecMgr(1002)->GetUnusedMemory() + tags.FindRecMgr(1001)->GetUnusedMemory());
}

TEST(PartDefinitions, NoPartIsDefinedWithoutTheRecordAccessLayer)
{
    EXPECT_EQ(GetHighestPartID(), 0);
}

}  // namespace detail_tag_list_test
