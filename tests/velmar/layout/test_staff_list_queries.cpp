// Questions about a stored staff list asked by its id alone.
#include <gtest/gtest.h>

#include "layout_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/staff_list_queries.h"
#include "velmar/records/staff_spec.h"

namespace staff_list_queries_test {

namespace {

constexpr uint16_t kList = 3;

class StaffListQueries : public LayoutDocument {
protected:
    // Distances run downward as negative numbers: staff 1 at 0, staff 2 at -300, a non-staff slot
    // at -450 and the hidden staff 4 at -600.
    void SetUp() override
    {
        LayoutDocument::SetUp();
        for (int16_t staff : {1, 2, 3})
            ASSERT_TRUE(StaffSpec().record.Save(staff));
        StaffSpec hidden;
        hidden.SetHideMode(4);
        ASSERT_TRUE(hidden.record.Save(4));
        StoreSlot(kList, 1, 0);
        StoreSlot(kList, 2, -300);
        INSTUSED lyrics;
        lyrics.inst = 3;
        lyrics.separ = -450;
        lyrics.slotKind = kInstSlotNonStaff;
        // The slot is written directly because it needs its kind set. Records count from 0, so 2
        // makes it the third slot, between staves 2 and 4.
        ASSERT_GE(CreateOtherRecords(kInstUsedTag, kList, 2, &lyrics), 0);
        StoreSlot(kList, 4, -600);
    }
};

TEST_F(StaffListQueries, TheLowestDistanceLeavesHiddenStavesOutUnlessAsked)
{
    EXPECT_EQ(GetLowestSlotDistance(kList, true), -600);
    // Without the hidden staff 4, the lowest is the non-staff slot at -450, which counts like a
    // staff here.
    EXPECT_EQ(GetLowestSlotDistance(kList, false), -450);
    EXPECT_EQ(GetLowestSlotDistance(99, true), 0) << "a list without slots";
}

TEST_F(StaffListQueries, TheStaffAtADistanceIsTheFirstSlotAtOrBelowIt)
{
    struct Case {
        int32_t distance;
        int16_t staff;
        bool nonStaff;
    };
    // At -250, staff 1 at 0 lies above, so staff 2 at -300 is the first one at or below. At -400
    // it is slot 3 at -450, and at -599 staff 4 at -600, which is found although it is hidden.
    const Case cases[] = {{0, 1, false}, {-250, 2, false}, {-300, 2, false}, {-400, 3, true}, {-599, 4, false}};
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a call that leaves the flag alone
        // fails.
        bool nonStaff = !c.nonStaff;
        EXPECT_EQ(GetInstAtDistance(kList, c.distance, &nonStaff), c.staff) << c.distance;
        EXPECT_EQ(nonStaff, c.nonStaff) << c.distance;
    }
    bool untouched = true;
    EXPECT_EQ(GetInstAtDistance(kList, -1000, &untouched), 0);
    EXPECT_TRUE(untouched) << "no slot there: the flag is left as it was";
    EXPECT_EQ(GetInstAtDistance(kList, -250, nullptr), 2);
}

TEST_F(StaffListQueries, TheBottomOfStavesIsTheListsOwnAnswer)
{
    for (const bool hidden : {false, true})
        EXPECT_EQ(GetBottomOfStaves(kList, 1, hidden), IULIST(kList).GetBottomOfStaves(1, hidden)) << hidden;
    // Counting the hidden staff 4 must move the bottom further down, to a smaller number.
    EXPECT_LT(GetBottomOfStaves(kList, 1, true), GetBottomOfStaves(kList, 1, false));
}

}  // namespace

}  // namespace staff_list_queries_test
