/*
 * Checks that storage of a destroyed object is kept and built on again, first on RecycledStorage
 * with a small counting type, then through the two tag lists whose rows own record managers. The
 * storage tests drain the kept blocks first, because they assert exact counts. The list tests
 * build all rows, note the manager addresses, empty the list with SetCount(0) and build it again,
 * then compare addresses, kinds and contents. The row tests copy and assign single rows and expect
 * a separate manager of the matching kind each time.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/database_class_mgr.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/detail_cmper_map_shared_mgr.h"
#include "velmar/db/detail_cmper_map_unshared_mgr.h"
#include "velmar/db/detail_tag_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/other_cmper_map_shared_mgr.h"
#include "velmar/db/other_cmper_map_unshared_mgr.h"
#include "velmar/db/other_tag_list.h"
#include "velmar/db/recycled_storage.h"
#include "velmar/db/undo_transaction_list.h"
#include "manager_test_support.h"

namespace recycled_managers_test {

namespace {

// Counts its constructions and destructions; throws when asked to.
struct Counted {
    // Static, so the counts carry over from test to test; a test that asserts exact numbers sets
    // both to zero first.
    static inline int made = 0;
    static inline int destroyed = 0;
    explicit Counted(int value, bool fail = false) : value(value)
    {
        // Throws before the count goes up, so a refused construction leaves made unchanged. The
        // destructor does not run for it either, as the object never came to exist.
        if (fail)
            throw std::runtime_error("refused");
        ++made;
    }
    ~Counted() { ++destroyed; }
    int value;
    char padding[40] = {};
};

// Empties the kept blocks of a type back to the heap, so each test starts
// from none.
template <typename T>
void DrainKept()
{
    std::vector<void*> taken;
    // Take is called only while a block is kept, so it hands out kept blocks here. They are raw
    // memory whose objects are already destroyed, hence the plain operator delete with no
    // destructor call.
    while (RecycledStorage<T>::CountKept() > 0)
        taken.push_back(RecycledStorage<T>::Take());
    for (void* block : taken)
        ::operator delete(block);
}

class RecycledManagers : public DocumentOneTest {
protected:
    // Belongs to the fixture, so it outlives the tag lists local to each test, whose managers
    // point at it.
    UndoTransactionList history;
};

}  // namespace

TEST(RecycledStorage, AFreedBlockIsTheNextOneBuiltOn)
{
    DrainKept<Counted>();
    Counted::made = Counted::destroyed = 0;
    Counted* first = RecycledStorage<Counted>::Make(7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->value, 7);
    Counted* second = RecycledStorage<Counted>::Make(8);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Both objects are alive, so neither block may count as kept.
    EXPECT_EQ(RecycledStorage<Counted>::CountKept(), 0u);

    // The address is saved before the object goes, so that it can still be compared with the block
    // Make hands out next.
    void* firstBlock = first;
    RecycledStorage<Counted>::Destroy(first);
    EXPECT_EQ(Counted::destroyed, 1) << "the object is destroyed when it goes, only its block stays";
    EXPECT_EQ(RecycledStorage<Counted>::CountKept(), 1u);
    Counted* third = RecycledStorage<Counted>::Make(9);
    EXPECT_EQ(static_cast<void*>(third), firstBlock);
    EXPECT_EQ(third->value, 9);
    // Values 7, 8 and 9 make three constructions on only two blocks.
    EXPECT_EQ(Counted::made, 3) << "a kept block is built on afresh";
    EXPECT_EQ(RecycledStorage<Counted>::CountKept(), 0u);

    RecycledStorage<Counted>::Destroy(second);
    RecycledStorage<Counted>::Destroy(third);
    EXPECT_EQ(Counted::destroyed, 3);
    // Three destructions leave two kept blocks, since first and third lived in the same one.
    EXPECT_EQ(RecycledStorage<Counted>::CountKept(), 2u);
    // Null must not join the kept blocks: it would raise the count to 3, and Take could later hand
    // it out as a block.
    RecycledStorage<Counted>::Destroy(static_cast<Counted*>(nullptr));
    RecycledStorage<Counted>::Give(nullptr);
    EXPECT_EQ(RecycledStorage<Counted>::CountKept(), 2u);
    DrainKept<Counted>();
}

TEST(RecycledStorage, AConstructorThatThrowsGivesItsBlockBack)
{
    DrainKept<Counted>();
    Counted::made = Counted::destroyed = 0;
    EXPECT_THROW(RecycledStorage<Counted>::Make(1, true), std::runtime_error);
    EXPECT_EQ(Counted::made, 0);
    EXPECT_EQ(Counted::destroyed, 0);
    // Nothing was kept after the drain, so this one block is the one the failed Make had taken.
    EXPECT_EQ(RecycledStorage<Counted>::CountKept(), 1u);
    DrainKept<Counted>();
}

TEST(RecycledStorage, NoMoreThanTheKeptLimitStays)
{
    DrainKept<Counted>();
    const size_t limit = RecycledStorage<Counted>::kKeptBlocks;
    std::vector<Counted*> made;
    // All objects must be alive together before the first is destroyed. Making and destroying them
    // in turn would reuse one block, and the count would never reach the limit.
    for (size_t i = 0; i < limit + 5; ++i)
        made.push_back(RecycledStorage<Counted>::Make(int(i)));
    for (Counted* object : made)
        RecycledStorage<Counted>::Destroy(object);
    EXPECT_EQ(RecycledStorage<Counted>::CountKept(), limit);
    DrainKept<Counted>();
}

TEST_F(RecycledManagers, AnEmptiedOtherListBuildsItsNewManagersInTheOldBlocks)
{
    OtherTagList tags;
    // Asking for the last tag builds the managers of all tags from 1 up to it.
    ASSERT_NE(tags.GetMgr(int16_t(kLastOtherTag), &history), nullptr);
    const OTHERBLOCK record{{5, 0, 0, 0, 0, 0}};
    // Gives two old managers a record each, so that the checks for empty managers below would
    // notice contents carried over with a block.
    tags.GetClassicMgr(30, &history)->Save(OtherRecKey(30, 4, 0, 0), &record, nullptr);
    tags.GetClassicMgr(177, &history)->Save(OtherRecKey(177, 4, 0, 0), &record, nullptr);
    std::set<const void*> before;
    for (int16_t tag = 1; tag <= int16_t(kLastOtherTag); ++tag)
        before.insert(tags.FindMgr(tag));
    // This test does not drain the managers' blocks, so the kept and destroyed counts are compared
    // with their values from before the list is emptied.
    const size_t sharedKept = RecycledStorage<OtherCmperMapSharedMgr>::CountKept();
    const uint64_t destroyed = OtherTagMgrsDestroyed;

    tags.SetCount(0);
    EXPECT_EQ(OtherTagMgrsDestroyed, destroyed + kLastOtherTag) << "every manager is destroyed with its row";
    EXPECT_GT(RecycledStorage<OtherCmperMapSharedMgr>::CountKept(), sharedKept);

    ASSERT_NE(tags.GetMgr(int16_t(kLastOtherTag), &history), nullptr);
    size_t reused = 0;
    for (int16_t tag = 1; tag <= int16_t(kLastOtherTag); ++tag) {
        OtherRecMgr* mgr = tags.FindMgr(tag);
        ASSERT_NE(mgr, nullptr) << tag;
        reused += before.count(mgr);
        EXPECT_FALSE(mgr->HasRecords()) << "a new manager holds nothing of the old one: tag " << tag;
        EXPECT_EQ(mgr->undoList, &history) << tag;
        EXPECT_EQ(mgr->recordLayoutVersion, kCurrentRecordLayoutVersion) << tag;
        const int32_t kind = GetOtherTagMgrKind(uint16_t(tag));
        if (kind == kOtherMgrKindMeasureSpec) {
            EXPECT_NE(dynamic_cast<MeasSpecListMgr*>(mgr), nullptr) << tag;
            EXPECT_EQ(tags.FindClassicMgr(tag), nullptr) << tag;
        } else if (kind == kOtherMgrKindUnshared) {
            EXPECT_NE(dynamic_cast<OtherCmperMapUnsharedMgr*>(mgr), nullptr) << tag;
        } else if (kind == kOtherMgrKindPartiallyShared) {
            EXPECT_NE(dynamic_cast<OtherCmperMapPartialSharedMgr*>(mgr), nullptr) << tag;
        } else {
            EXPECT_NE(dynamic_cast<OtherCmperMapSharedMgr*>(mgr), nullptr) << tag;
            // The cast above would also accept a class derived from the shared manager, so the
            // partially shared kind is ruled out separately.
            EXPECT_EQ(dynamic_cast<OtherCmperMapPartialSharedMgr*>(mgr), nullptr) << tag;
        }
    }
    // The set answers 0 or 1 for each address, so the sum reaches the last tag only if every new
    // manager lies at an old address. That relies on the kept limit of each manager type covering
    // its number of tags; blocks beyond it would not be kept.
    EXPECT_EQ(reused, size_t(kLastOtherTag)) << "each new manager lies in a block a destroyed one left";
    EXPECT_EQ(tags.CountRecords(), 0);
    OTHERBLOCK loaded{};
    int16_t count = 0;
    EXPECT_FALSE(tags.GetClassicMgr(30, &history)->Load(4, 0, 0, &loaded, &count));
}

TEST_F(RecycledManagers, AReassignedOrCopiedOtherRowGetsAManagerOfItsOwnKind)
{
    OtherTagList tags;
    // Builds the rows first, so that the references below name existing ones. In this list a row's
    // index is its tag.
    ASSERT_NE(tags.GetMgr(200, &history), nullptr);
    OtherTagRecord& partial = tags.GetItems()[177];
    OtherTagRecord& unshared = tags.GetItems()[122];
    OtherTagRecord& measures = tags.GetItems()[int16_t(kMeasureSpecTag)];
    OtherTagRecord copy(partial);
    EXPECT_NE(dynamic_cast<OtherCmperMapPartialSharedMgr*>(copy.mgr), nullptr);
    // One row goes through partially shared, unshared, measure, none and partially shared again,
    // so each assignment has to replace a manager of another kind, or start from none.
    copy = unshared;
    EXPECT_EQ(copy.tag, 122);
    EXPECT_NE(dynamic_cast<OtherCmperMapUnsharedMgr*>(copy.mgr), nullptr);
    copy = measures;
    EXPECT_EQ(copy.classicMgr, nullptr);
    ASSERT_NE(copy.measSpecMgr, nullptr);
    // A measure row reaches one manager through two pointers, while its classic pointer stays
    // null.
    EXPECT_EQ(copy.mgr, copy.measSpecMgr);
    copy = tags.GetItems()[0];
    EXPECT_EQ(copy.mgr, nullptr);
    EXPECT_EQ(copy.tag, 0);
    copy = partial;
    EXPECT_NE(dynamic_cast<OtherCmperMapPartialSharedMgr*>(copy.mgr), nullptr);
    // The copy needs a manager of its own, as a row's manager is destroyed with the row.
    EXPECT_NE(copy.mgr, partial.mgr);
}

TEST_F(RecycledManagers, AnEmptiedDetailListBuildsItsNewManagersInTheOldBlocks)
{
    DetailTagList tags;
    ASSERT_NE(tags.GetRecMgr(kLastDetailTag, &history), nullptr);
    const DETAILBLOCK payload{{5, 0, 0, 0, 0}};
    tags.GetRecMgr(1058, &history)->Insert(DetailRecKey(1058, 1, 1, 0, -1), &payload, nullptr);
    tags.GetRecMgr(1020, &history)->Insert(DetailRecKey(1020, 1, 1, 0, -1), &payload, nullptr);
    ASSERT_EQ(tags.CountRecords(), 2);
    // Row 0's old block may go to any new manager of its type. Without its address here, the tag
    // landing in that block would not count as reused.
    std::set<const void*> before{tags.GetItems()[0].GetRecMgr()};  // row 0 has its manager too
    for (uint16_t tag = kDetailTagListBase + 1; tag <= kLastDetailTag; ++tag)
        before.insert(tags.FindRecMgr(tag));
    const int32_t rows = tags.GetCount();

    tags.SetCount(0);
    EXPECT_GT(RecycledStorage<DetailCmperMapSharedMgr>::CountKept(), 0u);
    ASSERT_NE(tags.GetRecMgr(kLastDetailTag, &history), nullptr);
    EXPECT_EQ(tags.GetCount(), rows);
    size_t reused = 0;
    for (uint16_t tag = kDetailTagListBase + 1; tag <= kLastDetailTag; ++tag) {
        DetailRecMgr* mgr = tags.FindRecMgr(tag);
        ASSERT_NE(mgr, nullptr) << tag;
        reused += before.count(mgr);
        EXPECT_FALSE(mgr->HasRecords()) << tag;
        EXPECT_EQ(mgr->GetUndoList(), &history) << tag;
        const int32_t kind = GetDetailTagMgrKind(tag);
        if (kind == kClassMgrKindPartiallyShared)
            EXPECT_NE(dynamic_cast<DetailCmperMapPartialSharedMgr*>(mgr), nullptr) << tag;
        else if (kind == kClassMgrKindUnshared)
            EXPECT_NE(dynamic_cast<DetailCmperMapUnsharedMgr*>(mgr), nullptr) << tag;
        else
            EXPECT_NE(dynamic_cast<DetailCmperMapSharedMgr*>(mgr), nullptr) << tag;
    }
    // Row 0 is left out of the loop, so the expected number is the tags above the base, one less
    // than the managers built.
    EXPECT_EQ(reused, size_t(kLastDetailTag - kDetailTagListBase));
    EXPECT_EQ(tags.CountRecords(), 0);
}

TEST_F(RecycledManagers, AReassignedDetailRowGetsAManagerOfItsOwnKind)
{
    DetailTagList tags;
    ASSERT_NE(tags.GetRecMgr(1060, &history), nullptr);
    // Rows here are indexed by the tag's distance from the base, unlike the other list, where the
    // tag itself is the index.
    DetailTagRecord row(tags.GetItems()[1058 - kDetailTagListBase]);
    EXPECT_EQ(row.GetTag(), 1058);
    EXPECT_NE(dynamic_cast<DetailCmperMapPartialSharedMgr*>(row.GetRecMgr()), nullptr);
    row = tags.GetItems()[1057 - kDetailTagListBase];
    EXPECT_EQ(row.GetTag(), 1057);
    EXPECT_NE(dynamic_cast<DetailCmperMapUnsharedMgr*>(row.GetRecMgr()), nullptr);
    EXPECT_NE(row.GetRecMgr(), tags.FindRecMgr(1057));
    row = tags.GetItems()[1020 - kDetailTagListBase];
    EXPECT_NE(dynamic_cast<DetailCmperMapSharedMgr*>(row.GetRecMgr()), nullptr);
    EXPECT_EQ(dynamic_cast<DetailCmperMapPartialSharedMgr*>(row.GetRecMgr()), nullptr);
    // Assigning an empty row must clear both the manager and the tag that the row held before.
    row = DetailTagRecord();
    EXPECT_EQ(row.GetRecMgr(), nullptr);
    EXPECT_EQ(row.GetTag(), 0);
}

}  // namespace recycled_managers_test
