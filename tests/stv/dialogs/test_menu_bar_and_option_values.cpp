// The menu bar switched off and restored, the option values kept beside the
// dialogs and the thousandths conversions.
#include <gtest/gtest.h>

#include "stv/dialogs/menu_bar_and_option_values.h"
#include "win32/windows.h"

namespace menu_bar_and_option_values_test {
namespace {

// Gives a test a window with four popups at positions 0 to 3. The bar needs no cleanup of its own,
// because a menu set on a window is destroyed together with it.
class MenuBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_ = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        HMENU bar = CreateMenu();
        for (const char* name : {"File", "Edit", "View", "Help"})
            AppendMenuA(bar, MF_POPUP, UINT_PTR(CreatePopupMenu()), name);
        SetMenu(window_, bar);
    }
    void TearDown() override { DestroyWindow(window_); }
    UINT State(int position) const { return GetMenuState(GetMenu(window_), UINT(position), MF_BYPOSITION); }
    // Either flag counts as switched off. For a position that does not exist GetMenuState returns
    // -1, which has both bits set, so a missing item would read as grayed too.
    bool Grayed(int position) const { return (State(position) & (MF_GRAYED | MF_DISABLED)) != 0; }
    HWND window_ = nullptr;
};

TEST_F(MenuBar, OnlyTheEnabledItemsAreSwitchedOffAndBackOn)
{
    EnableMenuItem(GetMenu(window_), 2, MF_BYPOSITION | MF_GRAYED);
    const uint32_t mask = DisableMenuBarItems(window_);
    // Bit n stands for position n. Positions 0, 1 and 3 were switched off by the call and give 1 +
    // 2 + 8 = 11; bit 2 stays clear because Help's neighbour View was gray before, and so the
    // restore leaves it gray.
    EXPECT_EQ(mask, 0b1011u);
    for (int position = 0; position < 4; ++position) {
        EXPECT_TRUE(Grayed(position)) << position;
    }
    RestoreMenuBarItems(mask, window_);
    EXPECT_FALSE(Grayed(0));
    EXPECT_FALSE(Grayed(1));
    EXPECT_TRUE(Grayed(2));
    EXPECT_FALSE(Grayed(3));
}

TEST_F(MenuBar, AWindowWithoutAMenuAnswersAnEmptyMask)
{
    SetMenu(window_, nullptr);
    EXPECT_EQ(DisableMenuBarItems(window_), 0u);
    // Even a mask with every bit set must do nothing when there is no menu to restore.
    RestoreMenuBarItems(0xFFFFFFFFu, window_);
}

TEST(OptionValues, StartValuesAndTheStoredTwoOfOption442)
{
    EXPECT_EQ(GetProgramOption440(), 2);
    EXPECT_EQ(GetProgramOption441(), 0);
    EXPECT_EQ(GetProgramOption442(), 0);
    EXPECT_EQ(GetProgramOption443(), 0);
    SetProgramOption442(2);
    // A stored 2 reads back as 0, while 3 comes back unchanged.
    EXPECT_EQ(GetProgramOption442(), 0);
    SetProgramOption442(3);
    EXPECT_EQ(GetProgramOption442(), 3);
    SetProgramOption440(-7);
    SetProgramOption441(9);
    SetProgramOption443(123456);
    EXPECT_EQ(GetProgramOption440(), -7);
    EXPECT_EQ(GetProgramOption441(), 9);
    EXPECT_EQ(GetProgramOption443(), 123456);
    EXPECT_TRUE(TranscriptionPredicateStub(0));
    EXPECT_FALSE(SystemPairPredicateStub(1, 2));
}

struct ScaleCase {
    int32_t value;
    int32_t factor;
    int32_t toThousandths;
    int32_t fromThousandths;
};

TEST(Thousandths, QuotientsAndProductsRoundHalvesAwayFromZero)
{
    // With 1500 and 3 the quotient is 1500 * 1000 / 3 = 500000, and the product 1500 * 3 / 1000 =
    // 4.5 becomes 5, or -5 for -1500. A factor of 0 gives 0 instead of dividing.
    const ScaleCase cases[] = {
        {1, 3, 333, 0},
        {1500, 3, 500000, 5},
        {-1500, 3, -500000, -5},
        {7, 2, 3500, 0},
        {5, 0, 0, 0},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " by " << c.factor);
        EXPECT_EQ(ScaleToThousandths(c.value, c.factor), c.toThousandths);
        EXPECT_EQ(ScaleFromThousandths(c.value, c.factor), c.fromThousandths);
    }
}

}  // namespace
}  // namespace menu_bar_and_option_values_test
