// The redraw rectangles of an edit, the scale snapshot that drawing at
// another scale captures and applies again, and the save-and-reset guard.
#include <gtest/gtest.h>

#include <stdexcept>

#include "velmar/reports/saved_draw_state.h"
#include "velmar/graphics/gstate_scales.h"
#include "support/graphics_state_guard.h"
#include "velmar/graphics/update_rect_list.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"

namespace update_rect_list_test {

namespace {

// Exact match on all four edges; a rectangle with swapped edges counts as different even when it
// covers the same area.
bool Same(const EHRECT& a, const EHRECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class GlobalScales : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so this member is constructed before the body and
    // destroyed after it, also when an ASSERT leaves the body early.
    GraphicsStateGuard guard;
};

}  // namespace

TEST(UpdateRects, OverlapMergesWhenTheUnionCostsNoMoreThanBothAreas)
{
    UpdateRectList list;
    list.AddDeviceRect(EHRECT{0, 0, 10, 10});
    list.AddDeviceRect(EHRECT{5, 0, 15, 10});  // 100 + 100 >= 150
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_TRUE(Same(list.GetItems()[0], EHRECT{0, 0, 15, 10}));

    UpdateRectList other;
    other.AddDeviceRect(EHRECT{0, 0, 10, 10});
    // The two share just the square from 9 to 10, and their union, 0 to 30 both ways, costs 900
    // against 541, so they stay apart.
    other.AddDeviceRect(EHRECT{9, 9, 30, 30});  // 100 + 441 < 900
    ASSERT_EQ(other.GetCount(), 2);
    EXPECT_TRUE(Same(other.GetItems()[1], EHRECT{9, 9, 30, 30}));

    // Touching edges do not intersect: appended.
    other.AddDeviceRect(EHRECT{30, 0, 40, 9});
    // The new rectangle meets the second one at the corner point 30,9 alone.
    EXPECT_EQ(other.GetCount(), 3);
}

TEST(UpdateRects, IndexedReadRefusesIndexesOutsideTheList)
{
    UpdateRectList list;
    list.Add16Default(EHRECT{1, 2, 3, 4});
    // The nines differ from the stored 1, 2, 3, 4, so a refused read that still wrote to its
    // output would show.
    EHRECT out{9, 9, 9, 9};
    EXPECT_FALSE(list.GetAt16(1, &out));
    EXPECT_FALSE(list.GetAt16(-1, &out));
    EXPECT_TRUE(Same(out, EHRECT{9, 9, 9, 9}));
    EXPECT_TRUE(list.GetAt16(0, &out));
    EXPECT_TRUE(Same(out, EHRECT{1, 2, 3, 4}));
}

TEST_F(GlobalScales, PageRectanglesBecomeDeviceRectanglesTwoPixelsLarger)
{
    GlobalGState.SetScale(200.0f, true, false);
    GraphicsStateGuard::OneDeviceUnitPerVvpu();
    GlobalGState.SetHardDisplacement(10, 5);
    GlobalGState.SetDeviceYBase(100);
    UpdateRectList list;
    // A default rectangle adds nothing, not even a small one made by the widening.
    list.AddRect(ERECT());
    EXPECT_EQ(list.GetCount(), 0);
    // At uniform scale 200 the rectangle is halved first: 10..20 by 20..10 VVPU.
    list.AddRect(ERECT(1280, 2560, 2560, 1280));
    ASSERT_EQ(list.GetCount(), 1);
    // Across, 10..20 moves right by 10 to 20..30 and widens by 2 to 18..32. Down, y is flipped
    // from the base of 100 and moved by 5: 100 - 20 + 5 = 85 and 100 - 10 + 5 = 95, widened to
    // 83..97.
    EXPECT_TRUE(Same(list.GetItems()[0], EHRECT{18, 83, 32, 97}));
    // AppendRect skips the merging, so an identical rectangle becomes a second entry.
    list.AppendRect(ERECT(1280, 2560, 2560, 1280));
    EXPECT_EQ(list.GetCount(), 2);
}

TEST_F(GlobalScales, ASnapshotComesBackAfterDrawingAtAnotherScale)
{
    GlobalGState.SetScale(150.0f, true, false);
    GlobalGState.SetFontScaling(120.0f, true);
    GSTATE_SCALES scales;
    scales.CaptureCurrent();
    EXPECT_EQ(scales.uniform, 150.0f);
    EXPECT_EQ(scales.font, 120.0f);
    // The true here carries the font scaling along: it goes from 120 to 400 with the page scale.
    // Restore must still use the values captured before this call.
    EXPECT_TRUE(scales.SetUniformScale(400.0f, true));
    EXPECT_EQ(GlobalGState.GetScale(), 400.0f);
    EXPECT_EQ(GlobalGState.GetFontScaling(), 400.0f);
    EXPECT_TRUE(scales.Restore());
    EXPECT_EQ(GlobalGState.GetScale(), 150.0f);
    EXPECT_EQ(GlobalGState.GetHorizontalScale(), 150.0f);
    EXPECT_EQ(GlobalGState.GetFontScaling(), 120.0f);

    // Value-initialised, so its scales are zero, and a zero scale is refused instead of being
    // applied.
    GSTATE_SCALES empty{};
    EXPECT_FALSE(empty.ApplyTo(GlobalGState));
    EXPECT_FALSE(scales.SetUniformScale(0.0f, true));
}

TEST_F(GlobalScales, TheGuardRestoresAlsoWhenDrawingThrows)
{
    GlobalGState.SetScale(100.0f, true, false);
    try {
        // The throw unwinds this block, which destroys the guard before the handler runs; the
        // scale is back at 100 by the final check.
        StGStateScales guard(300.0f);
        EXPECT_EQ(GlobalGState.GetScale(), 300.0f);
        throw std::runtime_error("drawing failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(GlobalGState.GetScale(), 100.0f);
}

TEST_F(GlobalScales, SetScaleWithoutCompareReappliesAnEqualScale)
{
    GlobalGState.SetScale(100.0f, true, false);
    // The last argument asks for the comparison: an equal scale then returns false, while without
    // it the same value is applied again and returns true.
    EXPECT_FALSE(GlobalGState.SetScale(100.0f, false, true));
    EXPECT_TRUE(GlobalGState.SetScale(100.0f, false, false));
    EXPECT_FALSE(GlobalGState.SetScale(0.0f, true, false));
}

TEST_F(GlobalScales, TheSaveAndResetGuardZeroesTheOriginAndPutsItBack)
{
    GlobalGState.SetHardDisplacement(12, 34);
    GlobalGState.SetDeviceYBase(500);
    GlobalGState.pageXOffset = 7;
    GlobalGState.SetScale(150.0f, true, false);
    {
        SavedDrawState state;
        EXPECT_EQ(GlobalGState.GetHardDisplacementX(), 0);
        EXPECT_EQ(GlobalGState.GetHardDisplacementY(), 0);
        EXPECT_EQ(GlobalGState.GetDeviceYBase(), 0);
        EXPECT_EQ(GlobalGState.pageXOffset, 0);
        // Changed inside the block so that the 150 expected below can come only from the guard's
        // destructor.
        GlobalGState.SetScale(100.0f, true, false);
    }
    EXPECT_EQ(GlobalGState.GetHardDisplacementX(), 12);
    EXPECT_EQ(GlobalGState.GetHardDisplacementY(), 34);
    EXPECT_EQ(GlobalGState.GetDeviceYBase(), 500);
    EXPECT_EQ(GlobalGState.pageXOffset, 7);
    EXPECT_EQ(GlobalGState.GetScale(), 150.0f);
}

}  // namespace update_rect_list_test
