/*
 * Pins the arithmetic with which a GState turns page units (VVPU, 288 to the inch) into device
 * units and back, including the forms that count in 64ths of a unit. One helper builds a state
 * from a percentage scale, the other from a resolution in device units per inch; tests then add a
 * displacement, a vertical base or an update area where these matter. The conversions multiply by
 * factors kept in the state, so a scale or resolution has to be set before they give anything but
 * zero. Many inputs fall exactly on a half, where the rounding direction shows.
 */
#include <gtest/gtest.h>

#include "velmar/graphics/gstate.h"

namespace gstate_conversions_test {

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

// Both directions share this table because each is tested at a factor of exactly 0.5. An input of
// 5 gives 2.5 and must become 3, and -5 must become -3. Adding 0.5 and taking the floor would pass
// the positive rows but turn -2.5 into -2.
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
    // The f and d forms return the value before rounding, so 3 pixels stay at 1.5 VVPU where the
    // integer form answers 2.
    EXPECT_FLOAT_EQ(state.DevToVvpuXf(3.0f), 1.5f);
    EXPECT_DOUBLE_EQ(state.DevToVvpuYd(-3.0), -1.5);
}

TEST(GStateConversions, FixedPointFormsRoundHalfAwayFromZero)
{
    GState state;
    state.SetScaleXY(-1.0f, -1.0f, false, true);  // 1 device unit per VVPU
    // Inputs are 64ths of a VVPU, so 32 is the smallest positive value that rounds up to 1, while
    // 31 (about 0.484) still drops to 0.
    const RoundingCase cases[] = {{32, 1}, {-32, -1}, {96, 2}, {-96, -2}, {31, 0}, {640, 10}};
    for (const RoundingCase& c : cases) {
        EXPECT_EQ(state.Vvpu64ToDevX(c.in), c.out) << c.in;
        EXPECT_EQ(state.Vvpu64ToDevY(c.in), c.out) << c.in;
    }
    // Going to 64ths multiplies instead of dividing: -3 * 64 = -192, with nothing left to round.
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
    // At 100 percent the factor is 96/288, one third, which binary floating point can't hold
    // exactly. Rounding has to absorb that error, so whole inches on either side of zero come back
    // unchanged: 864 VVPU to 288 pixels and back to 864.
    for (int32_t inches = -3; inches <= 3; ++inches) {
        EXPECT_EQ(state.VvpuToDevX(288 * inches), 96 * inches);
        EXPECT_EQ(state.DevToVvpuX(96 * inches), 288 * inches);
        EXPECT_EQ(state.DevToVvpuY(state.VvpuToDevY(288 * inches)), 288 * inches);
    }
}

TEST(GStateConversions, VerticalFloatFormsApplyTheFlipAndDisplacement)
{
    // Page y grows upwards and device y downwards, so the device position is base + displacement -
    // scaled y. For 288 VVPU that is 500 + 20 - 96 = 424. The inverse has to take off the same
    // base and displacement before scaling.
    GState state = StateAtScale(100.0f);
    state.SetDeviceYBase(500);
    state.SetHardDisplacement(0, 20);
    EXPECT_FLOAT_EQ(state.PageToDevYf(0.0f), 520.0f);
    EXPECT_FLOAT_EQ(state.PageToDevYf(288.0f), 424.0f);  // one inch up the page
    EXPECT_FLOAT_EQ(state.DevToPageYf(424.0f), 288.0f);
    EXPECT_FLOAT_EQ(state.DevToPageYf(520.0f), 0.0f);
}

namespace {

GState StateAtResolution(double resolution)
{
    GState state;
    // Sets the factors straight from device units per inch, without a percentage: 288 gives one
    // device unit per VVPU, 144 gives half a unit.
    state.SetConversionFactors(resolution, resolution);
    return state;
}

}  // namespace

TEST(GStateConversions, FactorsAreZeroUntilTheFirstScaleChange)
{
    const GState state;
    // Factor numbers start at 1, with six for each axis: 1 to 6, then 7 to 12.
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(state.GetFactor(i), 0.0f) << i;
    EXPECT_EQ(state.VvpuToDevX(1000), 0);
    EXPECT_EQ(state.Dev64ToVvpuY(1000), 0);
    EXPECT_EQ(state.DevToVvpuXd(5.0), 0.0);
}

TEST(GStateConversions, FactorChainsDifferByExactPowersOf64)
{
    // The last value isn't a whole number, so the exact comparisons below are also tried on
    // factors that have been rounded to float.
    const double resolutions[] = {288.0, 144.0, 96.0, 600.0, 72.0 * 1.37};
    for (double r : resolutions) {
        const GState state = StateAtResolution(r);
        for (int axis = 0; axis < 2; ++axis) {
            const int base = axis * 6 + 1;
            // Exact equality is sound here because multiplying a float by 64 changes only its
            // exponent.
            EXPECT_EQ(state.GetFactor(base), state.GetFactor(base + 1) * 64.0f) << r;
            EXPECT_EQ(state.GetFactor(base + 1), state.GetFactor(base + 2) * 64.0f) << r;
            EXPECT_EQ(state.GetFactor(base + 3), state.GetFactor(base + 4) * 64.0f) << r;
            EXPECT_EQ(state.GetFactor(base + 4), state.GetFactor(base + 5) * 64.0f) << r;
            // 18432 is 288 * 64, so this factor takes 64ths of a VVPU to whole device units. For r
            // = 144 it is 0.0078125; the two before it are then 0.5 and 32.
            EXPECT_EQ(state.GetFactor(base + 5), float(r / 18432.0)) << r;
        }
    }
}

TEST(GStateConversions, IdentityDeviceRoundsTheFixedPointForms)
{
    // R = 288: one device unit per VVPU.
    const GState state = StateAtResolution(288.0);
    struct Case {
        int32_t in;
        int32_t vvpu64ToDev;
        int32_t dev64ToVvpu;
    };
    const Case cases[] = {{31, 0, 0}, {32, 1, 1}, {-32, -1, -1}, {-31, 0, 0}, {96, 2, 2}, {-96, -2, -2}};
    for (const Case& c : cases) {
        EXPECT_EQ(state.Vvpu64ToDevX(c.in), c.vvpu64ToDev) << c.in;
        EXPECT_EQ(state.Vvpu64ToDevY(c.in), c.vvpu64ToDev) << c.in;
        EXPECT_EQ(state.Dev64ToVvpuX(c.in), c.dev64ToVvpu) << c.in;
        EXPECT_EQ(state.Dev64ToVvpuY(c.in), c.dev64ToVvpu) << c.in;
    }
    for (int32_t v : {-1000, -1, 0, 1, 12345}) {
        EXPECT_EQ(state.VvpuToDevX(v), v);
        EXPECT_EQ(state.DevToVvpuY(v), v);
        EXPECT_EQ(state.VvpuToDev64X(v), v * 64);
        EXPECT_EQ(state.DevToVvpu64Y(v), v * 64);
    }
}

TEST(GStateConversions, HalfDeviceUnitRoundsAwayFromZero)
{
    const GState state = StateAtResolution(144.0);
    EXPECT_EQ(state.VvpuToDevX(1), 1);
    EXPECT_EQ(state.VvpuToDevX(-1), -1);
    EXPECT_EQ(state.VvpuToDev64Y(1), 32);
    // 16 is a quarter of a device unit, and at 144 units per inch one device unit covers two VVPU.
    EXPECT_EQ(state.Dev64ToVvpuX(16), 1);  // 0.5 VVPU
    EXPECT_EQ(state.Dev64ToVvpuX(-16), -1);
}

TEST(GStateConversions, PointsFlipVerticallyAndCarryTheDisplacement)
{
    GState state = StateAtResolution(288.0);
    state.SetHardDisplacement(40, 7);
    state.SetDeviceYBase(1000);
    struct Case {
        POINT page;
        POINT device;
    };
    // With one device unit per VVPU only the offsets and the flip remain: x + 40 and 1007 - y, so
    // (10, 20) becomes (50, 987).
    const Case cases[] = {
        {{0, 0}, {40, 1007}},
        {{10, 20}, {50, 987}},
        {{-5, -30}, {35, 1037}},
    };
    for (const Case& c : cases) {
        POINT device{};
        state.PagePointToDev(c.page, device);
        EXPECT_EQ(device.x, c.device.x);
        EXPECT_EQ(device.y, c.device.y);
        POINT page{};
        state.DevPointToPage(c.device, page);
        EXPECT_EQ(page.x, c.page.x);
        EXPECT_EQ(page.y, c.page.y);
    }
    // The same object as input and output.
    POINT p{10, 20};
    state.PagePointToDev(p, p);
    EXPECT_EQ(p.x, 50);
    EXPECT_EQ(p.y, 987);
}

TEST(GStateConversions, RectanglesConvertEachCornerWithoutReordering)
{
    GState state = StateAtResolution(144.0);
    state.SetDeviceYBase(500);
    // The coordinates are even so that halving them loses nothing and the way back is exact. A
    // right edge of 101 would become 51 and return as 102.
    const RECT page{0, 200, 100, 0};  // top above bottom
    RECT device{};
    state.PageRectToDev(page, device);
    EXPECT_EQ(device.left, 0);
    EXPECT_EQ(device.top, 400);
    EXPECT_EQ(device.right, 50);
    EXPECT_EQ(device.bottom, 500);
    // The vertical flip alone puts the edges in device order: page top 200 becomes 400 and page
    // bottom 0 becomes 500. No edges are swapped.
    EXPECT_LT(device.top, device.bottom);
    RECT back = device;
    state.DevRectToPage(back, back);
    EXPECT_EQ(back.left, page.left);
    EXPECT_EQ(back.top, page.top);
    EXPECT_EQ(back.right, page.right);
    EXPECT_EQ(back.bottom, page.bottom);
}

TEST(GStateConversions, ClipTestsCompareScaledSpansWithTheUpdateArea)
{
    GState state;
    state.uniformScale = 50.0f;
    state.updateArea = {100, 400, 300, 200};  // scaled VVPU, y up
    struct Case {
        int32_t a;
        int32_t b;
        int16_t vertical;
        int16_t horizontal;
    };
    // Vertical answers are 1 for above and 2 for below, horizontal ones 3 for left and 4 for
    // right, and 0 means the span meets the area. Touching an edge counts as meeting it.
    const Case cases[] = {
        {100, 300, 2, 0},   // scaled 50..150: below the bottom; across the left edge
        {395, 397, 2, 0},   // 197.5..198.5 round to 198..199: just below the bottom
        {397, 399, 0, 0},   // 198.5..199.5 round to 199..200: touches the bottom
        {400, 800, 0, 0},   // scaled 200..400: touches both vertical edges
        {802, 900, 1, 4},   // scaled 401..450: above the top and right of the right edge
        {602, 700, 0, 4},   // scaled 301..350: right of the right edge
        {0, 198, 2, 3},     // scaled 0..99: left of the left edge
        {0, 200, 2, 0},     // scaled hi 100 touches the left edge
    };
    for (const Case& c : cases) {
        EXPECT_EQ(state.ClipTestVert(c.a, c.b), c.vertical) << c.a << "," << c.b;
        // The ends are passed in reverse as well, since the answer must not depend on which one is
        // larger.
        EXPECT_EQ(state.ClipTestVert(c.b, c.a), c.vertical) << c.b << "," << c.a;
        EXPECT_EQ(state.ClipTestHorz(c.a, c.b), c.horizontal) << c.a << "," << c.b;
        EXPECT_EQ(state.ClipTestHorz(c.b, c.a), c.horizontal) << c.b << "," << c.a;
    }
}

TEST(GStateConversions, ClipTestsAnswerZeroInsideTheUnboundedArea)
{
    const GState state;
    // Halved limits keep the length of the span itself within int32_t: it comes to exactly
    // INT32_MAX.
    EXPECT_EQ(state.ClipTestVert(INT32_MIN / 2, INT32_MAX / 2), 0);
    EXPECT_EQ(state.ClipTestHorz(-100000, 100000), 0);
    EXPECT_EQ(state.ClipTestVertVvpu64(-64000, 64000), 0);
    EXPECT_EQ(state.ClipTestHorzVvpu64(5, 5), 0);
}

TEST(GStateConversions, FixedPointClipTestsRoundToWholeVvpu)
{
    GState state;
    state.updateArea = {1, 1, 1, 1};  // a single point at (1, 1)
    struct Case {
        int32_t value;
        int16_t vertical;
    };
    // 31 and -31 round to 0 (below), 32 to 1 (touching), 96 to 2 (above),
    // -32 to -1 (below).
    const Case cases[] = {{31, 2}, {-31, 2}, {32, 0}, {-32, 2}, {96, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(state.ClipTestVertVvpu64(c.value, c.value), c.vertical) << c.value;
    // The ends round to 0 and -1, both left of 1. In the next call 32 rounds to 1 and touches the
    // point, which is enough for a 0.
    EXPECT_EQ(state.ClipTestHorzVvpu64(31, -32), 3);
    EXPECT_EQ(state.ClipTestHorzVvpu64(32, 31), 0);
    EXPECT_EQ(state.ClipTestHorzVvpu64(96, 100), 4);
}

TEST(GStateConversions, PagePositionsRoundHalfAwayThenTakeDisplacementAndFlip)
{
    GState state = StateAtScale(150.0f);  // half a device unit per VVPU
    state.SetHardDisplacement(40, 7);
    state.SetDeviceYBase(1000);
    // The order of rounding and offset shows in these rows. For x = -5 the scaled -2.5 becomes -3
    // and lands on 37; adding 40 first would give 37.5 and round to 38. For y = 5 the result is
    // 1007 - 3 = 1004, not 1004.5 rounded to 1005.
    const RoundingCase cases[] = {{5, 3}, {-5, -3}, {4, 2}, {0, 0}, {-1, -1}};
    for (const RoundingCase& c : cases) {
        EXPECT_EQ(state.PageXToDev(float(c.in)), 40 + c.out) << c.in;
        EXPECT_EQ(state.PageYToDev(float(c.in)), 1000 + 7 - c.out) << c.in;
    }
}

}  // namespace gstate_conversions_test
