// The music window's position: the page shown and the pages in sight, the
// scroll positions and the drawing origin they give, the scroll views'
// measure bar, and what is answered while no music view is open.
#include "stv/shell/music_view_scroll.h"

#include <gtest/gtest.h>

#include "velmar/options/page_format.h"
#include "velmar/util/app_globals.h"
#include "velmar/layout/view_mode.h"
#include "stv/shell/music_window.h"
#include "stv/shell/view_refresh.h"
#include "support/graphics_state_guard.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/layout_document.h"
#include "velmar/layout/page_spec.h"
#include "win32/winuser.h"

namespace music_view_scroll_test {

// A document of three pages and a 320 x 240 music view.
class MusicViewScrolling : public LayoutDocument {
protected:
    // A failed ASSERT returns from SetUp, after which gtest skips the test body but still runs
    // TearDown. The window handles therefore start as null, so TearDown has defined values to work
    // with however far this got.
    void SetUp() override
    {
        LayoutDocument::SetUp();
        for (int16_t page = 1; page <= 3; ++page) {
            PageSpec spec;
            spec.SetFromPageFormat(page, page, PAGEFORMAT());
            ASSERT_TRUE(spec.Save(page));
        }
        ASSERT_TRUE(RegisterProgramWindowClasses());
        frame = CreateWindowExA(0, kSelHandleWindowClass, "music", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr,
                                nullptr, nullptr, nullptr);
        view = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_CHILD, 0, 0, 320, 240, frame, nullptr, nullptr,
                               nullptr);
        ASSERT_NE(view, nullptr);
        // The functions under test take no window argument and find the view through this
        // registration, so nothing they answer about pages or positions holds before this call.
        SetCurrentMusicWindow(frame, view);
        ResetMusicViewScrollState();
    }
    void TearDown() override
    {
        // The registration goes before the windows do, so the global never names a destroyed
        // handle. Destroying the frame also destroys its child, which is why the view has no
        // DestroyWindow of its own.
        SetCurrentMusicWindow(nullptr, nullptr);
        ResetMusicViewScrollState();
        DestroyWindow(frame);
        LayoutDocument::TearDown();
    }

    // As a member it is built before SetUp and destroyed after TearDown, so its scope spans the
    // writes that tests make to GlobalGState.
    GraphicsStateGuard guard;
    HWND frame = nullptr;
    HWND view = nullptr;
};

}  // namespace music_view_scroll_test

using music_view_scroll_test::MusicViewScrolling;

TEST_F(MusicViewScrolling, WithoutAMusicViewNothingIsShown)
{
    SetCurrentMusicWindow(nullptr, nullptr);
    // A scale other than 100 shows that the answer below ignores the stored scale while no view is
    // open.
    GlobalGState.viewScale = 60.0f;
    EXPECT_FLOAT_EQ(GetCurrentViewPercent(), 100.0f);
    EXPECT_EQ(GetCurrentPageNumber(), 0);
    EXPECT_EQ(GoToPage(2, true), 0);
    EXPECT_EQ(GetMusicViewScrollState().currentPage, 1) << "no page was turned";
    // Starting at -1 shows that the call writes zeros to both outputs even though it answers
    // false.
    int32_t first = -1;
    int32_t last = -1;
    EXPECT_FALSE(GetVisiblePageRange(&first, &last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
    EXPECT_FALSE(IsPageVisible(1));
    RECT client;
    EXPECT_FALSE(GetMusicViewClientRect(&client));
}

TEST_F(MusicViewScrolling, GoingToAPageKeepsToThePagesOfTheDocument)
{
    GlobalGState.viewScale = 60.0f;
    EXPECT_FLOAT_EQ(GetCurrentViewPercent(), 60.0f);
    struct Case {
        int32_t asked;
        int32_t shown;
    };
    // The order of the rows matters, since GoToPage answers the page shown before the call. Asking
    // for 9 answers 3 and stays on 3, then asking for 0 answers 3 and shows 1.
    const Case cases[] = {{2, 2}, {3, 3}, {9, 3}, {0, 1}, {-4, 1}};
    int32_t previous = GetCurrentPageNumber();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(GoToPage(c.asked, false), previous);
        EXPECT_EQ(GetCurrentPageNumber(), c.shown);
        EXPECT_TRUE(IsPageVisible(c.shown));
        previous = c.shown;
    }
}

TEST_F(MusicViewScrolling, TwoPagesInSightMakeARangeFromTheCurrentPage)
{
    // The range runs from the current page over this count: page 2 with a count of 2 gives 2 to 3,
    // which leaves page 1 out.
    GetMusicViewScrollState().visiblePageCount = 2;
    GoToPage(2, false);
    int32_t first = 0;
    int32_t last = 0;
    ASSERT_TRUE(GetVisiblePageRange(&first, &last));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 3);
    EXPECT_FALSE(IsPageVisible(1));
    EXPECT_TRUE(IsPageVisible(3));
    VisiblePagePair pair;
    // The pair comes back both through the pointer and as the return value, so both are checked.
    const VisiblePagePair answered = GetVisiblePagePair(&pair);
    EXPECT_EQ(pair.first, 2);
    EXPECT_EQ(pair.last, 3);
    EXPECT_EQ(answered.last, 3);
}

TEST_F(MusicViewScrolling, AnEmptyPageHasMeasureOneAtItsTopLeft)
{
    const int kept = GetWindowViewMode(frame);
    SetWindowViewMode(frame, kPageViewMode);
    EXPECT_EQ(GetTopLeftTrackerIndex(), 0) << "no tracker on screen";
    EXPECT_EQ(GetTopLeftMeasure(), 1);
    SetWindowViewMode(frame, kept);
}

TEST_F(MusicViewScrolling, ScrollingMovesTheDrawingOriginWhenTheViewIsUpdated)
{
    MusicViewScrollState& state = GetMusicViewScrollState();
    state.horzScrollOrigin = 12;
    state.vertScrollOrigin = 8;
    GlobalGState.SetHardDisplacement(0, 0);
    const int32_t redraws = state.redrawCount;

    // Without an update only the stored position changes. The origin picks it up at the next
    // update, even one made for the other axis: the horizontal call below also brings the vertical
    // origin to 8 - 100 = -92.
    SetVertScrollPos(100, kViewScrollNoUpdate);
    EXPECT_EQ(GetVertScrollPos(), 100);
    EXPECT_EQ(GlobalGState.GetHardDisplacementY(), 0) << "not updated yet";
    EXPECT_EQ(state.redrawCount, redraws);

    SetPageBarScrollPos(40, kViewScrollUpdate);
    EXPECT_EQ(GetPageBarScrollPos(), 40);
    EXPECT_EQ(GlobalGState.GetHardDisplacementX(), 12 - 40);
    EXPECT_EQ(GlobalGState.GetHardDisplacementY(), 8 - 100);
    EXPECT_EQ(state.redrawCount, redraws + 1);

    SetVertScrollPos(-5, kViewScrollUpdate);
    EXPECT_EQ(GetVertScrollPos(), 0) << "no position above the top";

    // Going to a page with scrolling shows it from its top left.
    GoToPage(2, true);
    // The bar stood at 40 before the page turn. With both positions back at 0 the horizontal
    // displacement is the bare origin, 12 - 0.
    EXPECT_EQ(GetVertScrollPos(), 0);
    EXPECT_EQ(GetPageBarScrollPos(), 0);
    EXPECT_EQ(GlobalGState.GetHardDisplacementX(), 12);
}

TEST_F(MusicViewScrolling, TheMeasureBarComesToTheLeftEdge)
{
    // The bar starts away from 0, so the 0 read below must come from SetScrollViewMeasure.
    SetPageBarScrollPos(70, kViewScrollNoUpdate);
    SetScrollViewMeasure(5, kViewScrollUpdate);
    EXPECT_EQ(GetMusicViewScrollState().scrollViewMeasure, 5);
    EXPECT_EQ(GetPageBarScrollPos(), 0);
    SetScrollViewMeasure(0, kViewScrollNoUpdate);
    EXPECT_EQ(GetMusicViewScrollState().scrollViewMeasure, 1) << "the first measure at the least";
}

TEST_F(MusicViewScrolling, APageHasADeviceRectangleOnlyWhenItExists)
{
    // At one device unit per VVPU the rectangle can be compared with the page's stored size
    // without conversion or rounding.
    GraphicsStateGuard::OneDeviceUnitPerVvpu();
    GlobalGState.SetHardDisplacement(0, 0);
    GlobalGState.SetDeviceYBase(0);
    PageSpec spec;
    ASSERT_TRUE(spec.Load(1));
    RECT rect;
    ASSERT_TRUE(GetPageDeviceRect(1, &rect));
    EXPECT_EQ(rect.right - rect.left, spec.width);
    EXPECT_EQ(rect.bottom - rect.top, spec.height);
    EXPECT_FALSE(GetPageDeviceRect(4, &rect));
    EXPECT_FALSE(GetPageDeviceRect(0, &rect));
}
