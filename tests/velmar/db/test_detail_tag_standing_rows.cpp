// Detail rows reached on the way to a tag stand for the empty managers of
// their tags until their manager is asked for: the list must answer what it
// answered when each of them held a manager made with the row.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/database_class_mgr.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/detail_cmper_map_shared_mgr.h"
#include "velmar/db/detail_cmper_map_unshared_mgr.h"
#include "velmar/db/detail_incident_block.h"
#include "velmar/db/detail_rec_pre2007.h"
#include "velmar/db/detail_tag_list.h"
#include "velmar/db/undo_transaction_list.h"
#include "manager_test_support.h"

namespace detail_tag_standing_rows_test {

namespace {

// Most tests build two lists by the same calls, force every manager in one of them, and require
// both to answer alike. A standing row is thus measured against a real manager instead of against
// fixed numbers.
class StandingDetailRows : public DocumentOneTest {
protected:
    void Store(DetailTagList& list, uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t firstWord)
    {
        const DETAILBLOCK payload{{firstWord, 0, 0, 0, 0}};
        // GetRecMgr makes the manager of this tag and leaves new rows below it standing. The
        // insert itself gets no undo list, although the row remembers history as its own.
        list.GetRecMgr(tag, &history)->Insert(DetailRecKey(tag, cmp1, cmp2, 0, -1), &payload, nullptr);
    }

    // Asking a row for its manager is what creates it, even through a const list, so reading each
    // row once leaves none standing. A failed ASSERT returns from this helper, not from the test
    // that called it.
    static void MakeEveryManager(const DetailTagList& list)
    {
        for (int32_t row = 0; row < list.GetCount(); ++row)
            ASSERT_NE(list.GetItems()[row].GetRecMgr(), nullptr) << row;
    }

    // IsStanding merely reports the state. Asking for the managers here would make them and change
    // the number being counted.
    static int32_t CountStanding(const DetailTagList& list)
    {
        int32_t standing = 0;
        for (int32_t row = 0; row < list.GetCount(); ++row)
            standing += list.GetItems()[row].IsStanding() ? 1 : 0;
        return standing;
    }

    // Rows keep the address of the undo list they were reached with. As a fixture member this one
    // outlives the lists that the test bodies declare.
    UndoTransactionList history;
};

int32_t KindOf(DetailRecMgr* mgr)
{
    if (dynamic_cast<DetailCmperMapPartialSharedMgr*>(mgr))
        return kClassMgrKindPartiallyShared;
    if (dynamic_cast<DetailCmperMapUnsharedMgr*>(mgr))
        return kClassMgrKindUnshared;
    if (dynamic_cast<DetailCmperMapSharedMgr*>(mgr))
        return kClassMgrKindShared;
    return -1;
}

// Collects the figures in a fixed order, so one comparison covers count, allocation, memory,
// objects, records and unused memory, and a mismatch shows by its position which figure differs.
std::vector<int32_t> FiguresOf(const DetailTagList& list)
{
    return {list.GetCount(),     list.GetAllocated(), list.GetMemorySize(),
            list.CountObjects(), list.CountRecords(), list.GetUnusedMemory()};
}

}  // namespace

TEST_F(StandingDetailRows, AReachLeavesTheRowsBelowTheTagStanding)
{
    DetailTagList tags;
    ASSERT_NE(tags.GetRecMgr(1060, &history), nullptr);
    EXPECT_EQ(tags.GetCount(), 61);
    // The reach makes 61 rows, and row 60 alone gets its manager, because it is the one asked for.
    EXPECT_EQ(CountStanding(tags), 60) << "row 0 included: it stands for tag 1000's manager";
    EXPECT_FALSE(tags.GetItems()[60].IsStanding());
    for (int32_t row = 0; row < 60; ++row)
        EXPECT_EQ(tags.GetItems()[row].GetTag(), int16_t(kDetailTagListBase + row)) << row;
    ASSERT_NE(tags.GetRecMgr(kLastDetailTag, &history), nullptr);
    // The second reach adds rows 61 up to the last tag's. With 1110 as the last tag that is 1110 -
    // 1061 = 49 more standing rows, 109 in all; row 60 and the last row have managers.
    EXPECT_EQ(CountStanding(tags), 60 + int32_t(kLastDetailTag - 1061));
}

TEST_F(StandingDetailRows, ALookupMakesTheManagerTheRowStoodForOnItsOwnUndoList)
{
    DetailTagList tags;
    UndoTransactionList later;
    ASSERT_NE(tags.GetRecMgr(1050, &history), nullptr);
    ASSERT_NE(tags.GetRecMgr(kLastDetailTag, &later), nullptr);
    // Starts at row 1 because finds do not reach row 0, which gets its own check after the loop.
    for (uint16_t tag = kDetailTagListBase + 1; tag <= kLastDetailTag; ++tag) {
        DetailRecMgr* mgr = tags.FindRecMgr(tag);
        ASSERT_NE(mgr, nullptr) << tag;
        EXPECT_FALSE(tags.GetItems()[tag - kDetailTagListBase].IsStanding()) << tag;
        EXPECT_EQ(KindOf(mgr), GetDetailTagMgrKind(tag)) << tag;
        // The undo list is fixed when the row is made, not when its manager is. Rows up to 1050
        // came with the first reach and belong to history, the later ones to the second list.
        EXPECT_EQ(mgr->GetUndoList(), tag <= 1050 ? &history : &later) << tag;
        EXPECT_FALSE(mgr->HasRecords()) << tag;
        EXPECT_EQ(tags.FindRecMgr(tag), mgr) << tag;
        // Passing another undo list to a row that has its manager neither replaces the manager nor
        // moves it to that list.
        EXPECT_EQ(tags.GetRecMgr(tag, &later), mgr) << tag;
    }
    EXPECT_TRUE(tags.GetItems()[0].IsStanding()) << "finds never look at row 0";
    DetailRecMgr* first = tags.GetRecMgr(kDetailTagListBase, &later);
    ASSERT_NE(first, nullptr);
    // Row 0 was made by the first reach, so its manager joins history although this request passes
    // the later list.
    EXPECT_EQ(first->GetUndoList(), &history);
    EXPECT_EQ(tags.GetItems()[0].GetRecMgr(), first);
    EXPECT_EQ(CountStanding(tags), 0);
}

TEST_F(StandingDetailRows, StatisticsAreThoseOfEveryRowWithItsManager)
{
    // 1000 is the smallest reach, with row 0 alone and nothing standing; the last tag is the
    // largest.
    for (const uint16_t highest : {uint16_t(1000), uint16_t(1001), uint16_t(1010), uint16_t(1057),
                                   uint16_t(1099), kLastDetailTag}) {
        DetailTagList standing;
        DetailTagList made;
        ASSERT_NE(standing.GetRecMgr(highest, &history), nullptr);
        ASSERT_NE(made.GetRecMgr(highest, &history), nullptr);
        MakeEveryManager(made);
        EXPECT_EQ(FiguresOf(standing), FiguresOf(made)) << highest;
        // Every row below the highest still stands, for example 1010 - 1000 = 10 of 11 rows. This
        // runs after the figures were taken, so a figure that made managers on the way would show
        // here.
        EXPECT_EQ(CountStanding(standing), highest - kDetailTagListBase) << "statistics make no manager";
    }
    DetailTagList standing;
    DetailTagList made;
    for (DetailTagList* list : {&standing, &made}) {
        // The highest of the three tags comes first, so the stores to 1020 and 1057 hit rows that
        // already stand and must turn them into rows with managers.
        Store(*list, 1058, 1, 1, 5);
        Store(*list, 1020, 3, 2, 6);
        Store(*list, 1057, 1, 4, 7);
        // A find without a store gives one row a manager that stays empty, a third state beside
        // standing rows and rows with records.
        ASSERT_NE(list->FindRecMgr(1040), nullptr);
        ASSERT_NE(list->GetRecMgr(kLastDetailTag, &history), nullptr);
    }
    MakeEveryManager(made);
    // Of 111 rows, five have managers by now: 1020, 1040, 1057, 1058 and the last tag. That leaves
    // 106 standing.
    EXPECT_GT(CountStanding(standing), 100);
    EXPECT_EQ(FiguresOf(standing), FiguresOf(made));
}

TEST_F(StandingDetailRows, WalksPassStandingRowsWithoutMakingTheirManagers)
{
    DetailTagList standing;
    DetailTagList made;
    for (DetailTagList* list : {&standing, &made}) {
        Store(*list, 1005, 2, 3, 11);
        Store(*list, 1012, 1, 1, 12);
        Store(*list, 1012, 1, 1, 13);
        Store(*list, 1040, 7, 7, 14);
        Store(*list, 1090, 9, 1, 15);
        ASSERT_NE(list->GetRecMgr(kLastDetailTag, &history), nullptr);
    }
    MakeEveryManager(made);
    const int32_t standingRows = CountStanding(standing);
    EXPECT_GT(standingRows, 100);

    // Walks from the start of a tag and notes each step, including the last one with incident -1,
    // so the lists must also agree on what the record holds after the walk has ended.
    auto records = [](const DetailTagList& list, uint16_t from) {
        DetailRecPre2007 record{};
        record.tag = from;
        std::vector<std::tuple<uint16_t, uint16_t, uint16_t, int16_t, int16_t>> found;
        int16_t incident = -1;
        // Five records are stored, so six steps suffice. The limit of 50 turns a walk that does
        // not advance into a failed comparison instead of an endless loop.
        for (int step = 0; step < 50; ++step) {
            incident = list.LoadNextRecordAcrossTags(record, incident);
            found.emplace_back(record.tag, record.cmp1, record.cmp2, incident, record.payload.words[0]);
            if (incident < 0)
                break;
        }
        return found;
    };
    auto pairs = [](const DetailTagList& list, uint16_t from) {
        DetailIncidentBlock block;
        block.key.tag = from;
        std::vector<std::tuple<uint16_t, uint16_t, uint16_t, int16_t, int32_t>> found;
        for (int step = 0; step < 50 && list.ExportNextPairAcrossTags(block); ++step)
            found.emplace_back(block.key.tag, block.key.cmp1, block.key.cmp2, block.key.partId, block.byteCount);
        // The key left behind by the refused export is part of the result; a byte count of -1
        // marks this closing entry.
        found.emplace_back(block.key.tag, block.key.cmp1, block.key.cmp2, block.key.partId, -1);
        return found;
    };
    // The starts cover tags below the first row, tags with records, tags between them and the last
    // tag. From 1041, for instance, the record of 1090 alone lies ahead.
    for (const uint16_t from : {uint16_t(0), uint16_t(1000), uint16_t(1001), uint16_t(1006), uint16_t(1012),
                                uint16_t(1041), uint16_t(1100), kLastDetailTag}) {
        EXPECT_EQ(records(standing, from), records(made, from)) << from;
        EXPECT_EQ(pairs(standing, from), pairs(made, from)) << from;
    }
    // Jumps from 0 straight to 990, then goes tag by tag through all rows to two past the last, so
    // both ends of the table are crossed in each direction.
    for (uint16_t from = 0; from <= kLastDetailTag + 2; from = uint16_t(from == 0 ? 990 : from + 1)) {
        EXPECT_EQ(standing.NextUsedTag(from), made.NextUsedTag(from)) << from;
        EXPECT_EQ(standing.PreviousUsedTag(from), made.PreviousUsedTag(from)) << from;
    }
    for (int32_t row = 0; row < standing.GetCount(); ++row) {
        // The pair (1, 1) was stored under 1012 alone, so a standing row has to answer null here
        // without making a manager to look in.
        const bool a = standing.GetItems()[row].GetRecordPointer(1, 1, 0) != nullptr;
        const bool b = made.GetItems()[row].GetRecordPointer(1, 1, 0) != nullptr;
        EXPECT_EQ(a, b) << row;
    }
    EXPECT_EQ(CountStanding(standing), standingRows) << "walks and record pointers make no manager";
}

TEST_F(StandingDetailRows, CopiesOfStandingRowsHaveManagersOnTheUndoListTheyStoodFor)
{
    DetailTagList tags;
    UndoTransactionList later;
    ASSERT_NE(tags.GetRecMgr(1060, &history), nullptr);
    ASSERT_NE(tags.GetRecMgr(1100, &later), nullptr);
    // A reference, not a copy, so that the source row itself can be checked again after it has
    // been copied from.
    const DetailTagRecord& partial = tags.GetItems()[1058 - kDetailTagListBase];
    ASSERT_TRUE(partial.IsStanding());
    DetailTagRecord copy(partial);
    EXPECT_TRUE(partial.IsStanding()) << "a copy makes nothing in its source";
    EXPECT_FALSE(copy.IsStanding());
    EXPECT_EQ(copy.GetTag(), 1058);
    EXPECT_EQ(KindOf(copy.GetRecMgr()), kClassMgrKindPartiallyShared);
    EXPECT_EQ(copy.GetRecMgr()->GetUndoList(), &history);
    // Assigning replaces tag, manager and undo list together: row 95 came with the second reach,
    // so its manager belongs to the later list.
    copy = tags.GetItems()[1095 - kDetailTagListBase];
    EXPECT_EQ(copy.GetTag(), 1095);
    EXPECT_EQ(KindOf(copy.GetRecMgr()), kClassMgrKindUnshared);
    EXPECT_EQ(copy.GetRecMgr()->GetUndoList(), &later);

    // A standing row assigned a row without a manager stands no longer, as a
    // manager's row so assigned lost its manager.
    DetailTagRecord& target = tags.GetItems()[3];
    ASSERT_TRUE(target.IsStanding());
    target = DetailTagRecord();
    EXPECT_FALSE(target.IsStanding());
    EXPECT_EQ(target.GetRecMgr(), nullptr);
    // The row is still in the list at index 3, but the find must not make a new manager for it.
    EXPECT_EQ(tags.FindRecMgr(1003), nullptr);
    target = tags.GetItems()[4];
    // The tag travels with the assignment, so row 3 now carries 1004. It also has a manager again,
    // which the copy of the whole list below relies on.
    EXPECT_EQ(target.GetTag(), 1004);
    ASSERT_NE(target.GetRecMgr(), nullptr);
    EXPECT_TRUE(tags.GetItems()[4].IsStanding());

    // Copying the list gives each row of the copy its manager at once, on the undo list of its
    // source row: rows 0 to 60 on history, the rest on the later list.
    const DetailTagList whole(tags);
    EXPECT_EQ(CountStanding(whole), 0);
    for (int32_t row = 0; row < whole.GetCount(); ++row) {
        ASSERT_NE(whole.GetItems()[row].GetRecMgr(), nullptr) << row;
        EXPECT_EQ(whole.GetItems()[row].GetRecMgr()->GetUndoList(), row <= 60 ? &history : &later) << row;
    }
    // The source still has standing rows and the copy has none, yet the figures agree because a
    // standing row is counted as if its manager existed.
    EXPECT_EQ(whole.GetMemorySize(), tags.GetMemorySize());
    EXPECT_EQ(whole.CountObjects(), tags.CountObjects());
}

}  // namespace detail_tag_standing_rows_test
