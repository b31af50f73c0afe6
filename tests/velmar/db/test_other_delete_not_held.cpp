/*
 * Stores two incidents under one cmper in each manager kind, aims deletes at cmpers that hold
 * nothing, and checks that counts, undo log and stored words stay as they were. Stores and deletes
 * that do work follow, to show that the failed ones did not throw off the running count. One typed
 * body serves each kind, so the tag comes from the type parameter.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/other_cmper_map_shared_mgr.h"
#include "velmar/db/other_cmper_map_unshared_mgr.h"
#include "manager_test_support.h"

namespace other_delete_not_held_test {

namespace {

template <class Manager>
class DeleteNotHeld : public OtherManagerTest<Manager> {};

using Managers = OtherManagerKinds;
TYPED_TEST_SUITE(DeleteNotHeld, Managers);

}  // namespace

TYPED_TEST(DeleteNotHeld, ADeleteOfACmperNotHeldChangesNothingAndLaterStoresCountAsBefore)
{
    constexpr uint16_t tag = kServedTag<TypeParam>;
    auto& mgr = this->mgr;
    const OTHERBLOCK a = Rec(3);
    const OTHERBLOCK b = Rec(4);
    mgr.Save(OtherRecKey(tag, 5, 0, 0), &a, &this->history);
    mgr.Save(OtherRecKey(tag, 5, 0, 1), &b, &this->history);
    const auto recorded = this->Recorded();
    ASSERT_EQ(mgr.CountRecords(), 2);

    // 0 and 0xFFFF are the ends of the range, 4 and 6 the neighbours of the held 5, so a lookup
    // that settles for the nearest entry would show.
    for (uint16_t cmper : {uint16_t(0), uint16_t(4), uint16_t(6), uint16_t(0xFFFF)}) {
        EXPECT_FALSE(mgr.DeleteMultiple(OtherRecKey(tag, cmper, 0, 0), kIncidentAfterLast, &this->history)) << cmper;
        EXPECT_FALSE(mgr.Delete(OtherRecKey(tag, cmper, 0, 1), &this->history)) << cmper;
        EXPECT_EQ(mgr.Find(cmper), nullptr) << "nothing is made held: " << cmper;
    }
    EXPECT_EQ(mgr.CountRecords(), 2);
    EXPECT_EQ(mgr.CountCmpers(), 1);
    EXPECT_EQ(this->Recorded().size(), recorded.size()) << "no undo image";
    EXPECT_EQ(this->FirstWords(5), (std::vector<int16_t>{3, 4}));

    // The running count still follows the stores and deletes that do work.
    mgr.Save(OtherRecKey(tag, 6, 0, 0), &a, &this->history);
    EXPECT_EQ(mgr.CountRecords(), 3);
    EXPECT_TRUE(mgr.DeleteMultiple(OtherRecKey(tag, 5, 0, 0), kIncidentAfterLast, &this->history));
    // Three records less the two of cmper 5 leave the one of cmper 6.
    EXPECT_EQ(mgr.CountRecords(), 1);
    if constexpr (std::is_same_v<TypeParam, OtherCmperMapSharedMgr>)
        EXPECT_EQ(mgr.Find(5), nullptr) << "the emptied cmper is released";
    EXPECT_EQ(this->FirstWords(6), (std::vector<int16_t>{3}));
}

}  // namespace other_delete_not_held_test
