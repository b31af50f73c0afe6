// CDC: binding and letting go of a device context handle, ownership of the
// handle, and the drawing calls reaching the device.
#include "mfc/afxwin.h"

#include <gtest/gtest.h>

#include "gdi_test_surface.h"

namespace user_mfc_cdc_test {

using CdcDrawing = GdiDrawTest;

TEST(Cdc, AttachDetachAndOwnership)
{
    HDC dc = CreateCompatibleDC(nullptr);
    {
        CDC wrapper;
        EXPECT_EQ(wrapper.GetSafeHdc(), nullptr);
        EXPECT_FALSE(wrapper.Attach(nullptr));
        ASSERT_TRUE(wrapper.Attach(dc));
        // Attach fills both handles of the wrapper, the one for output and the one for attributes.
        EXPECT_EQ(wrapper.m_hAttribDC, dc);
        EXPECT_FALSE(wrapper.Attach(dc)) << "one handle at a time";
        EXPECT_EQ(wrapper.Detach(), dc);
        EXPECT_EQ(wrapper.Detach(), nullptr);
    }
    EXPECT_EQ(GetObjectType(dc), DWORD(OBJ_MEMDC)) << "a detached handle survives the wrapper";
    {
        CDC owner;
        // Not detached on purpose, so the destructor deletes the context.
        ASSERT_TRUE(owner.Attach(dc));
    }
    EXPECT_EQ(GetObjectType(dc), 0u) << "a held handle goes with the wrapper";

    CDC made;
    ASSERT_TRUE(made.CreateCompatibleDC(nullptr));
    // Copied first, because the wrapper no longer holds the handle after DeleteDC and a second
    // call fails.
    HDC madeDc = made.GetSafeHdc();
    EXPECT_EQ(GetObjectType(madeDc), DWORD(OBJ_MEMDC));
    EXPECT_TRUE(made.DeleteDC());
    EXPECT_EQ(GetObjectType(madeDc), 0u);
    EXPECT_FALSE(made.DeleteDC());
}

// Without a handle each call returns its own failure value, so callers can't test all of them
// against zero.
TEST(Cdc, CallsWithoutAHandleFail)
{
    CDC empty;
    EXPECT_EQ(empty.SelectStockObject(BLACK_PEN), nullptr);
    EXPECT_EQ(empty.SetMapMode(MM_TEXT), 0);
    EXPECT_EQ(empty.SetTextColor(kRed), CLR_INVALID);
    EXPECT_EQ(empty.SetTextAlign(TA_BASELINE), UINT(GDI_ERROR));
    EXPECT_FALSE(empty.ExtTextOut(0, 0, 0, nullptr, "a", 1, nullptr));
    EXPECT_FALSE(empty.BeginPath());
    EXPECT_EQ(empty.SaveDC(), 0);
}

TEST_F(CdcDrawing, SettingsAndDrawingReachTheDevice)
{
    CDC wrapper;
    ASSERT_TRUE(wrapper.Attach(dc_));
    EXPECT_NE(wrapper.SelectStockObject(BLACK_PEN), nullptr);
    EXPECT_EQ(wrapper.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(GetBkMode(dc_), TRANSPARENT);
    wrapper.SetTextAlign(TA_BASELINE);
    EXPECT_EQ(GetTextAlign(dc_), UINT(TA_BASELINE));
    wrapper.SetTextColor(kBlue);
    EXPECT_EQ(GetTextColor(dc_), kBlue);
    wrapper.SetPolyFillMode(WINDING);
    EXPECT_EQ(GetPolyFillMode(dc_), WINDING);

    const int level = wrapper.SaveDC();
    EXPECT_GT(level, 0);
    wrapper.SetTextColor(kRed);
    // Undoes the change to red made after SaveDC and brings back blue, which was set before it.
    EXPECT_TRUE(wrapper.RestoreDC(level));
    EXPECT_EQ(GetTextColor(dc_), kBlue);

    // PolylineTo starts from the current position 5, 5, so it draws down to 5, 10 and then right
    // to 30, 10. That is why 5, 7 is black as well as 20, 10.
    const POINT line[] = {{5, 10}, {30, 10}};
    ASSERT_TRUE(wrapper.MoveTo(5, 5));
    ASSERT_TRUE(wrapper.PolylineTo(line, 2));
    EXPECT_EQ(At(20, 10), kBlack);
    EXPECT_EQ(At(5, 7), kBlack);
    EXPECT_EQ(At(20, 20), kWhite);

    ASSERT_TRUE(wrapper.BeginPath());
    // A start, two control points and an end, all at y 30, so the curve is a flat line through 18,
    // 30. It is drawn only by StrokePath.
    const POINT curve[] = {{5, 30}, {10, 30}, {20, 30}, {30, 30}};
    ASSERT_TRUE(wrapper.PolyBezier(curve, 4));
    ASSERT_TRUE(wrapper.EndPath());
    ASSERT_TRUE(wrapper.StrokePath());
    EXPECT_EQ(At(18, 30), kBlack);
    // Needed because dc_ comes from the fixture; a wrapper still holding it would delete it when
    // destroyed.
    EXPECT_EQ(wrapper.Detach(), dc_);
}

}  // namespace user_mfc_cdc_test
