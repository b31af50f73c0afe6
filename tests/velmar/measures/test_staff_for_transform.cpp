// A staff added for a region pass: a new staff record with the defaults in
// a new slot at the bottom of the score's list.
#include <gtest/gtest.h>

#include "measure_edit_document.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measures/staff_for_transform.h"

namespace staff_for_transform_test {

class StaffForTransform : public MeasureEditDocument {};

TEST_F(StaffForTransform, TheNewStaffTakesANewSlotAtTheBottomOfTheScore)
{
    BuildScore(2, 2);
    ASSERT_EQ(CountInstSlots(kScoreIUList), 2);
    const int16_t staff = AddStaffForTransform(0, nullptr, nullptr);
    ASSERT_GT(staff, 2) << "a staff number of its own";
    EXPECT_TRUE(StaffExists(staff));
    EXPECT_EQ(CountInstSlots(kScoreIUList), 3);
    INSTUSED slot;
    EXPECT_EQ(GetInstFromSlot(kScoreIUList, 3, kAnySlotKind, &slot), staff);
    EXPECT_EQ(GetSlotFromInst(kScoreIUList, staff), 3);
    EXPECT_EQ(slot.separ, DefaultSlotDistance(2));
    EXPECT_FALSE(slot.IsNonStaffSlot());

    // A second one goes below it, the given distance closer.
    const int16_t next = AddStaffForTransform(40, nullptr, nullptr);
    ASSERT_GT(next, 0);
    EXPECT_NE(next, staff);
    EXPECT_EQ(GetInstFromSlot(kScoreIUList, 4, kAnySlotKind, &slot), next);
    EXPECT_EQ(slot.separ, DefaultSlotDistance(3) + 40);
}

}  // namespace staff_for_transform_test
