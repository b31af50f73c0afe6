// Anchored graphics: conversions between the stored anchor-relative form,
// page and device coordinates at the anchor's scale, with the scales of the
// graphics state left as they were.
#include "velmar/placed/attacher.h"

#include <gtest/gtest.h>

#include "support/graphics_state_guard.h"
#include "velmar/graphics/gstate.h"

namespace attacher_test {

namespace {

// An anchor of a chosen scale and device origin; its alignment moves a
// rectangle left by its width when asked to.
class TestAnchor : public Attacher {
public:
    TestAnchor(float anchorScale, int32_t x, int32_t y) : scale(anchorScale), originX(x), originY(y) {}
    float GetScale(int16_t, int16_t) override { return scale; }
    void GetOrigin(int16_t, int16_t, int32_t* x, int32_t* y) override
    {
        *x = originX;
        *y = originY;
    }
    // Moves both edges by the width, so the rectangle's right edge ends where its left edge was.
    // The width is taken before either edge changes.
    bool Align(int16_t, int16_t, ERECT& rect) override
    {
        if (rightAligned) {
            const int32_t width = rect.right - rect.left;
            rect.left -= width;
            rect.right -= width;
        }
        return true;
    }
    // The exact reverse of Align(): the width is the same before and after, so a rectangle passed
    // through both comes back unchanged.
    bool Unalign(int16_t, int16_t, ERECT& rect) override
    {
        if (rightAligned) {
            const int32_t width = rect.right - rect.left;
            rect.left += width;
            rect.right += width;
        }
        return true;
    }

    float scale;
    int32_t originX;
    int32_t originY;
    bool rightAligned = false;
};

// 96 pixels per inch at 100 percent (three VVPU per pixel), page x 0 at
// device x 10 and page y 0 at device y 500.
class AnchorConversions : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlobalGState.SetScale(100.0f, true, true);
        GlobalGState.SetFontScaling(100.0f, true);
        GlobalGState.SetHardDisplacement(10, 0);
        GlobalGState.SetDeviceYBase(500);
    }
    // Being a member, the guard is constructed before SetUp() changes the global state and lives
    // until the fixture is destroyed, so it spans the whole test.
    GraphicsStateGuard guard;
};

}  // namespace

TEST_F(AnchorConversions, AtTheCurrentScaleOnlyTheOriginIsAdded)
{
    TestAnchor anchor(100.0f, 40, 200);
    int32_t x = 0;
    int32_t y = 0;
    // With the anchor at the current scale the offset comes through unchanged, sign included; the
    // origin (40, 200) is not added here.
    anchor.RescaleToAnchor(1, 2, 123, -45, &x, &y);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, -45);
    ERECT page;
    // The device origin converts as (40 - 10) * 3 = 90 across and (500 - 200) * 3 = 900 up, and
    // each edge of the stored rectangle is added to it.
    EXPECT_TRUE(anchor.AnchorRectToPage(1, 2, ERECT(0, 60, 30, 0), page));
    // Origin (40, 200) on the device is page (90, 900).
    EXPECT_EQ(page, ERECT(90, 960, 120, 900));
    anchor.rightAligned = true;
    anchor.AnchorRectToPage(1, 2, ERECT(0, 60, 30, 0), page);
    // Alignment happens in page units: the rectangle is 30 wide, so 90 and 120 become 60 and 90
    // while the heights stay.
    EXPECT_EQ(page, ERECT(60, 960, 90, 900));
}

TEST_F(AnchorConversions, RescalingFollowsTheAnchorsScale)
{
    TestAnchor anchor(150.0f, 0, 0);
    int32_t x = 0;
    int32_t y = 0;
    // Both products fall on a half, so truncating would give 4 and -7 and be caught.
    anchor.RescaleToAnchor(0, 0, 3, -5, &x, &y);
    EXPECT_EQ(x, 5);   // 4.5 rounds away from zero
    EXPECT_EQ(y, -8);  // -7.5 likewise
    EXPECT_EQ(GlobalGState.GetScale(), 100.0f);
}

TEST_F(AnchorConversions, SizesConvertAtTheAnchorsScaleAndTheScaleComesBack)
{
    struct Case {
        float anchorScale;
        int32_t pageWidth;
        int32_t pageHeight;
        int32_t deviceWidth;
        int32_t deviceHeight;
    };
    // Three page units make a pixel at 100 percent: 300 / 3 = 100, twice that at 200 percent, and
    // 600 / 3 * 0.5 = 100 at 50 percent. Every case divides evenly, so the way back can be
    // compared exactly.
    const Case cases[] = {{100.0f, 300, 150, 100, -50}, {200.0f, 300, 150, 200, -100}, {50.0f, 600, 60, 100, -10}};
    for (const Case& c : cases) {
        TestAnchor anchor(c.anchorScale, 0, 0);
        int32_t w = 0;
        int32_t h = 0;
        anchor.PageSizeToDev(0, 0, c.pageWidth, c.pageHeight, &w, &h);
        EXPECT_EQ(w, c.deviceWidth) << c.anchorScale;
        EXPECT_EQ(h, c.deviceHeight) << "device heights grow downwards";
        EXPECT_EQ(GlobalGState.GetScale(), 100.0f);
        anchor.DevSizeToPage(0, 0, c.deviceWidth, c.deviceHeight, &w, &h);
        EXPECT_EQ(w, c.pageWidth);
        EXPECT_EQ(h, c.pageHeight);
        EXPECT_EQ(GlobalGState.GetScale(), 100.0f);
    }
}

TEST_F(AnchorConversions, DeviceRectanglesComeBackAsTheStoredForm)
{
    for (float anchorScale : {100.0f, 200.0f}) {
        TestAnchor anchor(anchorScale, 70, 320);
        // Only the second pass aligns, so the round trip is tried once with the alignment doing
        // nothing and once with it moving the rectangle, where the way back has to undo it.
        anchor.rightAligned = anchorScale > 100.0f;
        const ERECT stored(30, 90, 120, 0);
        ERECT device;
        // Returns the rectangle it was given to fill. At 100 percent the origin (70, 320) is page
        // (180, 540), so the stored form lands at x 80 to 110 and y 290 to 320 on the device.
        EXPECT_EQ(&anchor.PageRectToDev(3, 4, stored, device), &device);
        EXPECT_LT(device.top, device.bottom) << "y down on the device";
        ERECT back;
        EXPECT_TRUE(anchor.DevRectToAnchor(3, 4, device, back));
        EXPECT_EQ(back, stored) << anchorScale;
        int32_t dx = 0;
        int32_t dy = 0;
        // The offset runs from the second point to the first: 10 pixels right and 10 up. Up is
        // positive on the page, so both parts are 30 at 100 percent and 15 at 200.
        anchor.DevOffsetToPage(3, 4, 40, 300, 30, 310, &dx, &dy);
        EXPECT_EQ(dx, int32_t(30 * 100 / anchorScale));
        EXPECT_EQ(dy, int32_t(30 * 100 / anchorScale));
        EXPECT_EQ(GlobalGState.GetScale(), 100.0f);
    }
}

TEST_F(AnchorConversions, ApplyScaleDrawsAtTheAnchorUntilRestored)
{
    TestAnchor anchor(75.0f, 0, 0);
    // Differs from the scale of 100, so RestoreScale() has to bring back two separate values;
    // restoring both from one would fail.
    GlobalGState.SetFontScaling(120.0f, true);
    EXPECT_EQ(anchor.ApplyScale(0, 0), 75.0f);
    EXPECT_EQ(GlobalGState.GetScale(), 75.0f);
    EXPECT_EQ(GlobalGState.GetFontScaling(), 75.0f);
    // Must follow ApplyScale(), which leaves both scales of the global state at the anchor's 75
    // until this call.
    anchor.RestoreScale();
    EXPECT_EQ(GlobalGState.GetScale(), 100.0f);
    EXPECT_EQ(GlobalGState.GetFontScaling(), 120.0f);
}

TEST(Attacher, ThePlainAnchorIsAtTheOriginAtFullSize)
{
    Attacher plain;
    // Starting at 5 shows that GetOrigin() writes both results and does not just leave them alone.
    int32_t x = 5;
    int32_t y = 5;
    plain.GetOrigin(0, 0, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(plain.GetScale(0, 0), 100.0f);
    EXPECT_TRUE(plain.AppliesTo(1, 1));
    EXPECT_FALSE(plain.UsesAlternateSide(1, 1));
    plain.SetFlag(true);
    EXPECT_EQ(plain.GetFlags(), 1);
    // Setting the flag twice still needs only one clearing, so it is a bit and not a count.
    plain.SetFlag(true);
    EXPECT_EQ(plain.GetFlags(), 1);
    plain.SetFlag(false);
    EXPECT_EQ(plain.GetFlags(), 0);
}

}  // namespace attacher_test
