/*
 * Exercises the flag that chooses the score's special staff list: its conversion to a list id, and
 * how loading a view setting sets it. The flag and the current part id are global, so the fixture
 * restores both after a test, and a load is judged by the part id set before it.
 */
#include <gtest/gtest.h>

#include "velmar/db/current_state.h"
#include "velmar/layout/page_view_staff_list.h"

namespace page_view_staff_list_test {

// Puts the part and the switch back as the test found them.
class PageViewStaffListSwitch : public ::testing::Test {
protected:
    void TearDown() override
    {
        CurrentPartID = keptPart;
        SetScoreSpecialStaffFlag(keptFlag);
    }
    // Initialised as the fixture is built, before the test body can change them.
    uint16_t keptPart = CurrentPartID;
    int32_t keptFlag = GetScoreSpecialStaffFlag();
};

TEST_F(PageViewStaffListSwitch, OnlyTheValueOneSelectsTheSpecialList)
{
    struct Case {
        int32_t flag;
        uint16_t list;
    } const cases[] = {{1, 0xFFF8}, {0, 0}, {2, 0}, {-1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(SpecialStaffFlagToStaffId(c.flag), c.list) << c.flag;
    EXPECT_TRUE(IsSpecialStaffId(-8));
    // 0xFFF8 is 65528 unsigned and -8 as a signed 16-bit id, so both spellings name one staff.
    EXPECT_TRUE(IsSpecialStaffId(int16_t(0xFFF8)));
    EXPECT_FALSE(IsSpecialStaffId(0));
    EXPECT_FALSE(IsSpecialStaffId(-7));
    EXPECT_EQ(SetScoreSpecialStaffFlag(2), 2);
    EXPECT_EQ(GetScoreSpecialStaffFlag(), 2);
}

TEST_F(PageViewStaffListSwitch, ViewSettingsSetItOnlyForTheScore)
{
    CurrentPartID = 0;
    EXPECT_EQ(LoadScoreSpecialStaffFlag(0xFFF8), 1);
    EXPECT_EQ(GetScoreSpecialStaffFlag(), 1);
    EXPECT_EQ(LoadScoreSpecialStaffFlag(0), 0);
    EXPECT_EQ(LoadScoreSpecialStaffFlag(3), 0);

    // A no-part id reads as the score.
    CurrentPartID = 0x8000;
    EXPECT_EQ(LoadScoreSpecialStaffFlag(0xFFF8), 1);

    CurrentPartID = 2;
    // The setting that gave 1 for the score gives 0 here and also overwrites the stored 1.
    EXPECT_EQ(LoadScoreSpecialStaffFlag(0xFFF8), 0);
    EXPECT_EQ(GetScoreSpecialStaffFlag(), 0);

    CurrentPartID = 0;
    LoadScoreSpecialStaffFlag(0xFFF8);
    ResetScoreSpecialStaffFlag();
    EXPECT_EQ(GetScoreSpecialStaffFlag(), 0);
}

}  // namespace page_view_staff_list_test
