#include <gtest/gtest.h>

#include "velmar/graphics/gstate.h"

namespace {

struct RoundingCase {
    int32_t in;
    int32_t out;
};

// Scales at which the conversions land exactly on halves: at 150 percent a
// 96-dpi screen has 144 pixels per inch (half a pixel per VVPU); at 600
// percent 576 (half a VVPU per pixel).
GState StateAtScale(float scale)
{
    GState state;
    state.SetScaleXY(scale, scale, false, true);
    return state;
}

const RoundingCase kHalves[] = {
    {0, 0}, {1, 1}, {-1, -1}, {2, 1}, {-2, -1}, {3, 2}, {-3, -2}, {5, 3}, {-5, -3},
};

}  // namespace

TEST(GStateConversions, PageToDeviceRoundsHalfAwayFromZero)
{
    const GState state = StateAtScale(150.0f);
    for (const RoundingCase& c : kHalves) {
        EXPECT_EQ(state.VvpuToDevX(c.in), c.out) << c.in;
        EXPECT_EQ(state.VvpuToDevY(c.in), c.out) << c.in;
    }
}

TEST(GStateConversions, DeviceToPageRoundsHalfAwayFromZero)
{
    const GState state = StateAtScale(600.0f);
    for (const RoundingCase& c : kHalves) {
        EXPECT_EQ(state.DevToVvpuX(c.in), c.out) << c.in;
        EXPECT_EQ(state.DevToVvpuY(c.in), c.out) << c.in;
    }
    EXPECT_FLOAT_EQ(state.DevToVvpuXf(3.0f), 1.5f);
    EXPECT_DOUBLE_EQ(state.DevToVvpuYd(-3.0), -1.5);
}

TEST(GStateConversions, FixedPointFormsRoundHalfAwayFromZero)
{
    GState state;
    state.SetScaleXY(-1.0f, -1.0f, false, true);  // 1 device unit per VVPU
    const RoundingCase cases[] = {{32, 1}, {-32, -1}, {96, 2}, {-96, -2}, {31, 0}, {640, 10}};
    for (const RoundingCase& c : cases) {
        EXPECT_EQ(state.Vvpu64ToDevX(c.in), c.out) << c.in;
        EXPECT_EQ(state.Vvpu64ToDevY(c.in), c.out) << c.in;
    }
    EXPECT_EQ(state.DevToVvpu64X(-3), -192);
}

TEST(GStateConversions, UnroundedFormsKeepTheFraction)
{
    const GState state = StateAtScale(150.0f);
    EXPECT_FLOAT_EQ(state.VvpuToDevXf(3.0f), 1.5f);
    EXPECT_FLOAT_EQ(state.VvpuToDevYf(-3.0f), -1.5f);
    EXPECT_DOUBLE_EQ(state.VvpuToDevXd(1.0), 0.5);
    EXPECT_DOUBLE_EQ(state.VvpuToDevYd(7.0), 3.5);
}

TEST(GStateConversions, ScreenInchRoundTrips)
{
    const GState state = StateAtScale(100.0f);
    for (int32_t inches = -3; inches <= 3; ++inches) {
        EXPECT_EQ(state.VvpuToDevX(288 * inches), 96 * inches);
        EXPECT_EQ(state.DevToVvpuX(96 * inches), 288 * inches);
        EXPECT_EQ(state.DevToVvpuY(state.VvpuToDevY(288 * inches)), 288 * inches);
    }
}

TEST(GStateConversions, VerticalFloatFormsApplyTheFlipAndDisplacement)
{
    GState state = StateAtScale(100.0f);
    state.SetDeviceYBase(500);
    state.SetHardDisplacement(0, 20);
    EXPECT_FLOAT_EQ(state.PageToDevYf(0.0f), 520.0f);
    EXPECT_FLOAT_EQ(state.PageToDevYf(288.0f), 424.0f);  // one inch up the page
    EXPECT_FLOAT_EQ(state.DevToPageYf(424.0f), 288.0f);
    EXPECT_FLOAT_EQ(state.DevToPageYf(520.0f), 0.0f);
}
