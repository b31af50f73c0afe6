/*
 * Checks how record managers are reused through UntouchedManagers. Make hands out a manager bound
 * to a given history, and Destroy keeps it built if it has never held a record; otherwise it
 * destroys it and leaves its block to RecycledStorage. The kept managers are static state for each
 * manager type, so the fixture empties them before a test. The last test goes through a whole
 * OtherTagList, closed with SetCount(0) and filled again, and compares it with a new list.
 */
#include <gtest/gtest.h>

#include "velmar/db/current_state.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/other_cmper_map_shared_mgr.h"
#include "velmar/db/other_cmper_map_unshared_mgr.h"
#include "velmar/db/other_tag_list.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/recycled_storage.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/db/untouched_managers.h"

namespace untouched_managers_test {

namespace {

// Gives the counts of kept managers a known start at 0, whatever earlier tests left behind.
template <typename Mgr>
void StartFromNone()
{
    UntouchedManagers<Mgr>::DestroyKept();
}

class UntouchedManagersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CurrentDocumentNumber = 1;
        CurrentPartID = 0;
        StartFromNone<OtherCmperMapSharedMgr>();
        StartFromNone<OtherCmperMapUnsharedMgr>();
        StartFromNone<OtherCmperMapPartialSharedMgr>();
    }
    void TearDown() override
    {
        CurrentDocumentNumber = 0;
        CurrentPartID = 0;
        CurrentDocumentDirtyState = kDocumentUnchanged;
    }
    // Two histories, so that a manager taken again can be seen to change from one to the other.
    UndoTransactionList history;
    UndoTransactionList otherHistory;
};

// Six different words, none of them 0, so a loaded record cannot be mistaken for the zeroed block
// it is read into.
const OTHERBLOCK kRecord{{5, 6, 7, 8, 9, 10}};

}  // namespace

// Follows one manager through Make, a read, Destroy and a second Make. The second Make must bind
// it to the new history, or later changes would be reported to the wrong one.
TEST_F(UntouchedManagersTest, AManagerLeftAsMadeIsKeptBuiltAndTheNextOneTakesItBoundToItsOwnHistory)
{
    using Kept = UntouchedManagers<OtherCmperMapSharedMgr>;
    OtherCmperMapSharedMgr* first = Kept::Make(&history);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->undoList, &history);
    OTHERBLOCK loaded{};
    int16_t count = 0;
    EXPECT_FALSE(first->Load(4, 0, 0, &loaded, &count)) << "a read changes nothing in the manager";
    EXPECT_FALSE(first->HasRecords());

    Kept::Destroy(first);
    EXPECT_EQ(Kept::CountKept(), 1u);
    OtherCmperMapSharedMgr* second = Kept::Make(&otherHistory);
    EXPECT_EQ(second, first) << "the untouched manager is handed out again";
    EXPECT_EQ(Kept::CountKept(), 0u);
    EXPECT_EQ(second->undoList, &otherHistory);
    EXPECT_EQ(second->recordLayoutVersion, kCurrentRecordLayoutVersion);
    EXPECT_EQ(second->CountRecords(), 0);

    // It works as a new manager does.
    second->Save(OtherRecKey(30, 4, 0, 0), &kRecord, nullptr);
    ASSERT_TRUE(second->Load(4, 0, 0, &loaded, &count));
    EXPECT_EQ(loaded.words[5], 10);
    EXPECT_EQ(second->CountRecords(), 1);
    // It now holds a record, so this time Destroy does not keep it built.
    Kept::Destroy(second);
}

TEST_F(UntouchedManagersTest, AManagerThatHeldARecordIsDestroyedEvenWhenItHoldsNoneAnyMore)
{
    using Kept = UntouchedManagers<OtherCmperMapSharedMgr>;
    OtherCmperMapSharedMgr* mgr = Kept::Make(&history);
    ASSERT_NE(mgr, nullptr);
    // Taken as a base, because blocks may already be kept from earlier; only the rise by one is
    // checked.
    const size_t blocks = RecycledStorage<OtherCmperMapSharedMgr>::CountKept();
    mgr->Save(OtherRecKey(30, 4, 0, 0), &kRecord, nullptr);
    // The manager is empty again, but that does not make it untouched: having held a record is
    // what counts.
    EXPECT_TRUE(mgr->Delete(OtherRecKey(30, 4, 0, 0), nullptr));
    EXPECT_FALSE(mgr->HasRecords());
    EXPECT_EQ(mgr->CountRecords(), 0);

    Kept::Destroy(mgr);
    EXPECT_EQ(Kept::CountKept(), 0u) << "a touched manager is not kept built";
    EXPECT_EQ(RecycledStorage<OtherCmperMapSharedMgr>::CountKept(), blocks + 1) << "its block is kept, as before";
    OtherCmperMapSharedMgr* fresh = Kept::Make(&history);
    // Compares addresses only; the checks that follow show that nothing of the old record is left
    // in it.
    EXPECT_EQ(fresh, mgr) << "built afresh in the block it left";
    EXPECT_FALSE(fresh->HasRecords());
    OTHERBLOCK loaded{};
    int16_t count = 0;
    EXPECT_FALSE(fresh->Load(4, 0, 0, &loaded, &count));
    Kept::Destroy(fresh);
    EXPECT_EQ(Kept::CountKept(), 1u) << "built afresh, it is as made again";
}

// A delete that finds nothing must neither mark the manager as touched nor open an implicit
// transaction in the history, though one is passed in.
TEST_F(UntouchedManagersTest, ADeleteOfACmperNotHeldLeavesTheManagerUntouched)
{
    using Kept = UntouchedManagers<OtherCmperMapSharedMgr>;
    OtherCmperMapSharedMgr* mgr = Kept::Make(&history);
    ASSERT_NE(mgr, nullptr);
    EXPECT_FALSE(mgr->DeleteMultiple(OtherRecKey(30, 4, 0, 0), kIncidentAfterLast, &history));
    EXPECT_FALSE(mgr->Delete(OtherRecKey(30, 4, 0, 2), &history));
    EXPECT_EQ(mgr->CountRecords(), 0);
    EXPECT_EQ(history.GetCount(), 0);
    Kept::Destroy(mgr);
    EXPECT_EQ(Kept::CountKept(), 1u);

    using KeptPartial = UntouchedManagers<OtherCmperMapPartialSharedMgr>;
    // Repeated for the partial shared type, which keeps its managers in a store of its own.
    OtherCmperMapPartialSharedMgr* partial = KeptPartial::Make(&history);
    ASSERT_NE(partial, nullptr);
    EXPECT_FALSE(partial->DeleteMultiple(OtherRecKey(177, 4, 0, 0), kIncidentAfterLast, &history));
    EXPECT_EQ(partial->CountRecords(), 0);
    KeptPartial::Destroy(partial);
    EXPECT_EQ(KeptPartial::CountKept(), 1u);
}

TEST_F(UntouchedManagersTest, AClosedListCountsEveryManagerDestroyedAndTheNextListHoldsNothingOfIt)
{
    OtherTagList tags;
    // Asking for the last tag fills the list from tag 1 up to it, which the count of destroyed
    // managers below relies on.
    ASSERT_NE(tags.GetMgr(int16_t(kLastOtherTag), &history), nullptr);
    tags.GetClassicMgr(30, &history)->Save(OtherRecKey(30, 4, 0, 0), &kRecord, nullptr);
    tags.GetClassicMgr(122, &history)->Save(OtherRecKey(122, 4, 0, 0), &kRecord, nullptr);
    tags.GetClassicMgr(177, &history)->Save(OtherRecKey(177, 4, 0, 0), &kRecord, nullptr);
    // These figures are taken while the three records are held, for comparison with an empty list
    // at the end.
    const int32_t size = tags.GetMemorySize();
    const int32_t objects = tags.CountObjects();
    const int32_t unused = tags.GetUnusedMemory();
    const uint64_t destroyed = OtherTagMgrsDestroyed;

    // Closes the managers through the list. Those that are kept built must still be counted, so
    // the total rises by exactly kLastOtherTag.
    tags.SetCount(0);
    EXPECT_EQ(OtherTagMgrsDestroyed, destroyed + kLastOtherTag) << "a kept manager counts as destroyed";
    EXPECT_GT(UntouchedManagers<OtherCmperMapSharedMgr>::CountKept(), 250u);
    EXPECT_GT(UntouchedManagers<OtherCmperMapUnsharedMgr>::CountKept(), 5u);
    EXPECT_GT(UntouchedManagers<OtherCmperMapPartialSharedMgr>::CountKept(), 10u);

    // Filled for the other history, so a manager that kept its old binding or an old record shows
    // up in the loop.
    ASSERT_NE(tags.GetMgr(int16_t(kLastOtherTag), &otherHistory), nullptr);
    OTHERBLOCK loaded{};
    int16_t count = 0;
    for (int16_t tag = 1; tag <= int16_t(kLastOtherTag); ++tag) {
        OtherRecMgr* mgr = tags.FindMgr(tag);
        ASSERT_NE(mgr, nullptr) << tag;
        EXPECT_FALSE(mgr->HasRecords()) << tag;
        EXPECT_EQ(mgr->undoList, &otherHistory) << tag;
        // Null for a tag without a classic manager; such a tag is covered by the HasRecords check
        // alone.
        if (OtherRecClassicMgr* classic = tags.FindClassicMgr(tag))
            EXPECT_FALSE(classic->Load(4, 0, 0, &loaded, &count)) << tag;
    }
    EXPECT_EQ(tags.CountRecords(), 0);
    // The same statistics as a list of new managers, less the three records.
    OtherTagList fresh;
    ASSERT_NE(fresh.GetMgr(int16_t(kLastOtherTag), &otherHistory), nullptr);
    EXPECT_EQ(tags.GetMemorySize(), fresh.GetMemorySize());
    EXPECT_EQ(tags.CountObjects(), fresh.CountObjects());
    EXPECT_EQ(tags.GetUnusedMemory(), fresh.GetUnusedMemory());
    // The list with records must measure larger; otherwise the equal figures above would say
    // little.
    EXPECT_GT(size, fresh.GetMemorySize());
    EXPECT_GT(objects, fresh.CountObjects());
    EXPECT_GE(unused, 0);
}

}  // namespace untouched_managers_test
