// An other-record array cleared and written afresh (a staff list re-saved
// with fewer slots), in one edit or cleared before any edit is open: undo
// gives the old array back and redo the new one, incident for incident.
#include <gtest/gtest.h>

#include <vector>

#include "test_undo_fixture.h"

namespace undo_array_rewrite_test {

namespace {

using UndoArrayRewrite = UndoTestBase;

constexpr int16_t kTag = 159;
constexpr uint16_t kCmper = 1;

OTHERBLOCK Words(int16_t first, int16_t last)
{
    return OTHERBLOCK{{first, 0, 0, 0, 0, last}};
}

}  // namespace

class UndoArrayRewriteTest : public UndoArrayRewrite {
protected:
    // Every record of the cmper, in incident order.
    std::vector<std::vector<int16_t>> Stored()
    {
        std::vector<std::vector<int16_t>> out;
        for (int16_t i = 0; i < CountIncidents(kTag, kCmper); ++i) {
            OTHERBLOCK b{};
            if (!Mgr(kTag)->Load(kCmper, 0, i, &b, nullptr))
                break;
            out.emplace_back(b.words, b.words + 6);
        }
        return out;
    }
    // The array written with recording off, as a file read leaves it.
    void Store(const std::vector<OTHERBLOCK>& records)
    {
        Mgr(kTag)->SaveMultiple(OtherRecKey(kTag, kCmper, 0, 0), int16_t(records.size()), records.data(), nullptr);
    }
    void DeleteAll() { Mgr(kTag)->DeleteMultiple(OtherRecKey(kTag, kCmper, 0, 0), kIncidentAfterLast, &history); }
    void SaveFromStart(const std::vector<OTHERBLOCK>& records)
    {
        Mgr(kTag)->SaveMultiple(OtherRecKey(kTag, kCmper, 0, 0), int16_t(records.size()), records.data(), &history);
    }
    // One edit: every incidence deleted, then `records` saved from incident 0.
    void Rewrite(const std::vector<OTHERBLOCK>& records)
    {
        history.Begin(101, 7, nullptr, 0, nullptr);
        DeleteAll();
        SaveFromStart(records);
        history.End(false);
    }
    // Every transaction undone; how many.
    int UndoAll()
    {
        int undone = 0;
        while (history.Undo(&doc) != 0)
            ++undone;
        return undone;
    }
    int RedoAll()
    {
        int redone = 0;
        while (history.Redo(&doc) != 0)
            ++redone;
        return redone;
    }
    // The last edit undone, redone and undone again, one step at a time:
    // the records before it, after it, and before it again.
    void ExpectUndoneRedoneAndUndone(const std::vector<std::vector<int16_t>>& before,
                                     const std::vector<std::vector<int16_t>>& after)
    {
        ASSERT_NE(history.Undo(&doc), 0u);
        EXPECT_EQ(Stored(), before);
        ASSERT_NE(history.Redo(&doc), 0u);
        EXPECT_EQ(Stored(), after);
        ASSERT_NE(history.Undo(&doc), 0u);
        EXPECT_EQ(Stored(), before);
    }
};

// The deletion, made while no edit is open, is filed as one hidden edit per
// incident; each is undone and redone by itself, in turn.
TEST_F(UndoArrayRewriteTest, AClearOutsideAnEditIsUndoneAndRedoneIncidentForIncident)
{
    Store({Words(1, 0), Words(1, 0x7FFF)});
    const auto before = Stored();

    DeleteAll();
    EXPECT_EQ(CountIncidents(kTag, kCmper), 0);
    ASSERT_EQ(history.GetCount(), 2);
    history.Begin(101, 7, nullptr, 0, nullptr);
    SaveFromStart({Words(1, 0), Words(1, 0x7FFF)});
    history.End(false);
    const auto after = Stored();
    ASSERT_EQ(after, before);

    EXPECT_EQ(UndoAll(), 3);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(RedoAll(), 3);
    EXPECT_EQ(Stored(), after);
    EXPECT_EQ(UndoAll(), 3);
    EXPECT_EQ(Stored(), before);
}

TEST_F(UndoArrayRewriteTest, EachHiddenDeletionStepsBackOneIncidentFromTheEnd)
{
    Store({Words(1, 0), Words(2, 0), Words(3, 0)});
    const auto before = Stored();
    DeleteAll();
    ASSERT_EQ(history.GetCount(), 3);

    // One undo at a time: the array grows back from its start.
    ASSERT_NE(history.Undo(&doc), 0u);
    EXPECT_EQ(Stored(), (std::vector<std::vector<int16_t>>{{1, 0, 0, 0, 0, 0}}));
    ASSERT_NE(history.Undo(&doc), 0u);
    EXPECT_EQ(CountIncidents(kTag, kCmper), 2);
    ASSERT_NE(history.Undo(&doc), 0u);
    EXPECT_EQ(Stored(), before);

    // And one redo at a time it loses its last incident.
    ASSERT_NE(history.Redo(&doc), 0u);
    EXPECT_EQ(Stored(), (std::vector<std::vector<int16_t>>{{1, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0}}));
    ASSERT_NE(history.Redo(&doc), 0u);
    ASSERT_NE(history.Redo(&doc), 0u);
    EXPECT_EQ(CountIncidents(kTag, kCmper), 0);
}

// A cleared tail, kept head: the records after the deleted run move down in
// hidden edits of their own before the tail goes.
TEST_F(UndoArrayRewriteTest, AHiddenDeletionInsideTheArrayIsUndoneAndRedoneWhole)
{
    Store({Words(1, 0), Words(2, 0), Words(3, 0), Words(4, 0), Words(5, 0)});
    const auto before = Stored();
    Mgr(kTag)->DeleteMultiple(OtherRecKey(kTag, kCmper, 0, 1), 2, &history);
    const auto after = Stored();
    ASSERT_EQ(after, (std::vector<std::vector<int16_t>>{{1, 0, 0, 0, 0, 0}, {4, 0, 0, 0, 0, 0}, {5, 0, 0, 0, 0, 0}}));

    UndoAll();
    EXPECT_EQ(Stored(), before);
    RedoAll();
    EXPECT_EQ(Stored(), after);
    UndoAll();
    EXPECT_EQ(Stored(), before);
}

TEST_F(UndoArrayRewriteTest, RedoOfAShorterRewriteLeavesNoStaleIncident)
{
    // A slot, a zero record, an end marker.
    Store({Words(1, 0), Words(0, 0), Words(1, 0x7FFF)});
    const auto before = Stored();
    ASSERT_EQ(before.size(), 3u);

    Rewrite({Words(1, 0), Words(1, 0x7FFF)});
    const auto after = Stored();
    ASSERT_EQ(after.size(), 2u);

    ExpectUndoneRedoneAndUndone(before, after);
}

TEST_F(UndoArrayRewriteTest, RedoOfARewriteKeepingTheFirstRecordsRestoresTheShorterArray)
{
    // The new array begins with the old one's records: only the tail goes.
    Store({Words(1, 0), Words(2, 0), Words(3, 0)});
    const auto before = Stored();

    Rewrite({Words(1, 0), Words(2, 0)});
    const auto after = Stored();
    ASSERT_EQ(after.size(), 2u);

    ExpectUndoneRedoneAndUndone(before, after);
}

TEST_F(UndoArrayRewriteTest, RedoOfALongerRewriteRestoresEveryRecord)
{
    Store({Words(1, 0), Words(2, 0)});
    const auto before = Stored();

    Rewrite({Words(4, 0), Words(5, 0), Words(6, 0), Words(7, 0)});
    const auto after = Stored();
    ASSERT_EQ(after.size(), 4u);

    ExpectUndoneRedoneAndUndone(before, after);
}

// Detail records keep their incidents in the same lists.
TEST_F(UndoArrayRewriteTest, DetailRecordsClearedOutsideAnEditComeBackInOrder)
{
    DetailRecMgr* details = doc.detailTags.GetRecMgr(1050, &history);
    const DETAILBLOCK stored[3] = {{{1, 1, 1, 1, 1}}, {{0, 0, 0, 0, 0}}, {{3, 3, 3, 3, 3}}};
    details->SaveMultiple(DetailRecKey(1050, 3, 4, 0, 0), 3, stored, nullptr);
    auto words = [&] {
        std::vector<int16_t> out;
        DETAILBLOCK b{};
        for (int16_t i = 0; details->Load(3, 4, 0, i, &b, nullptr); ++i)
            out.push_back(b.words[0]);
        return out;
    };
    const std::vector<int16_t> before = {1, 0, 3};
    ASSERT_EQ(words(), before);

    details->DeleteMultiple(DetailRecKey(1050, 3, 4, 0, 0), kIncidentAfterLast, &history);
    ASSERT_EQ(history.GetCount(), 3);
    EXPECT_EQ(UndoAll(), 3);
    EXPECT_EQ(words(), before);
    EXPECT_EQ(RedoAll(), 3);
    EXPECT_TRUE(words().empty());
    EXPECT_EQ(UndoAll(), 3);
    EXPECT_EQ(words(), before);
}

}  // namespace undo_array_rewrite_test
