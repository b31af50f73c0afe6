// The first measure's staff-count field following the number of
// instrument slots.
#include <gtest/gtest.h>

#include "velmar/layout/document_in_memory.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/options/first_measure_adjust_option.h"
#include "velmar/vihost/first_measure_staff_count.h"

namespace test_first_measure_staff_count {

// The field is bits 4 to 7 of newflag. EXPECT is used because the ASSERT macros return without a
// value and do not compile in a function that returns one.
uint16_t FieldOfMeasureOne()
{
    MSPEC spec;
    EXPECT_TRUE(spec.Load(1));
    return uint16_t((spec.record.newflag >> 4) & 0xF);
}

void SetFieldOfMeasureOne(uint16_t k)
{
    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    // Clears the four bits before setting them and keeps the others. k must be at most 15, or it
    // would spill into the bits above.
    spec.record.newflag = uint16_t((spec.record.newflag & ~0x00F0) | (k << 4));
    ASSERT_TRUE(spec.Save());
}

// The option is a global, so it is set before each test and reset afterwards to keep it from
// reaching other tests.
class FirstMeasureStaffCount : public ::testing::Test {
protected:
    void SetUp() override { FirstMeasureAdjustOption = 1; }
    void TearDown() override { ResetFirstMeasureAdjustOption(); }
};

TEST_F(FirstMeasureStaffCount, TheFieldFollowsWhetherThereIsMoreThanOneSlot)
{
    struct Case {
        int slots;
        // With two slots a 15 becomes 1; with one or none a 1 becomes 15. A 7 is kept in both
        // situations, as is a value that already fits.
        uint16_t before;
        uint16_t after;
    } cases[] = {{2, 15, 1}, {1, 1, 15}, {0, 1, 15}, {2, 7, 7}, {1, 7, 7}, {2, 1, 1}, {1, 15, 15}};
    for (const Case& c : cases) {
        DocumentInMemory document;
        document.AppendMeasures(2);
        for (int s = 1; s <= c.slots; ++s)
            document.AppendSlot(kScoreIUList, int16_t(s));
        // Confirms the setup first, so a wrong field cannot be blamed on a wrong slot count.
        ASSERT_EQ(CountInstSlots(0, -1), c.slots);
        SetFieldOfMeasureOne(c.before);
        UpdateFirstMeasureForStaffCount();
        EXPECT_EQ(FieldOfMeasureOne(), c.after) << c.slots << " slots, k " << c.before;
    }
}

TEST_F(FirstMeasureStaffCount, WithTheOptionClearNothingChanges)
{
    // Undoes the 1 from SetUp. Two slots with a field of 15 would otherwise give 1.
    ResetFirstMeasureAdjustOption();
    DocumentInMemory document;
    document.AppendMeasures(1);
    document.AppendSlots(kScoreIUList, {1, 2});
    SetFieldOfMeasureOne(15);
    UpdateFirstMeasureForStaffCount();
    EXPECT_EQ(FieldOfMeasureOne(), 15);
}

TEST_F(FirstMeasureStaffCount, ADocumentWithoutAFirstMeasureIsLeftAlone)
{
    DocumentInMemory document;
    document.AppendSlots(kScoreIUList, {1, 2});
    UpdateFirstMeasureForStaffCount();
    MSPEC spec;
    // The update must not create measure 1 as a side effect.
    EXPECT_FALSE(spec.Load(1));
}

}  // namespace test_first_measure_staff_count
