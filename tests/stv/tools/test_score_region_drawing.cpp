// Drawing the part of the score inside a device rectangle: in page view the
// pages that meet it, in the scroll views the scroll view's system from its
// measure bar, at the caller's scale with the graphics state's scales given
// back afterwards.
#include "stv/tools/score_region_drawing.h"

#include <gtest/gtest.h>

#include "velmar/options/page_format.h"
#include "velmar/reports/page_placement.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/app_globals.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "velmar/layout/view_mode.h"
#include "support/graphics_state_guard.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "win32/winuser.h"
#include "velmar/layout/layout_document.h"

namespace score_region_drawing_test {

// Two pages side by side in page units one to one with device units: page
// 1 at the origin, page 2 a thousand units to the right of it; the device y
// of page y 0 is 0, so the pages lie at negative device y.
class ScoreRegionDrawing : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        for (int16_t m = 1; m <= 4; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            ASSERT_GT(spec.Append(), 0);
        }
        for (int16_t page = 1; page <= 2; ++page) {
            PageSpec spec;
            spec.SetFromPageFormat(page, page, PAGEFORMAT());
            ASSERT_TRUE(spec.Save(page));
        }
        PageSpec first;
        ASSERT_TRUE(first.Load(1));
        pageWidth = first.width;
        pageHeight = first.height;
        ASSERT_GT(pageWidth, 0);
        ASSERT_GT(pageHeight, 0);
        // The placements are the page objects of the view's list.
        SetCurrentTrackerList(&list);
        SetPageObjectPlacement(1, 0, 0);
        SetPageObjectPlacement(2, pageWidth + 1000, 0);
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
        GlobalGState.SetFontScaling(100.0f, true);
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(0);
        SetCurrentTrackerList(&list);
    }
    void TearDown() override
    {
        SetCurrentTrackerList(nullptr);
        LayoutDocument::TearDown();
    }

    GraphicsStateGuard guard;
    IMTREPORTLIST list;
    int32_t pageWidth = 0;
    int32_t pageHeight = 0;
};

}  // namespace score_region_drawing_test

using score_region_drawing_test::ScoreRegionDrawing;

TEST_F(ScoreRegionDrawing, InPageViewOnlyThePagesMeetingTheRectangleAreDrawn)
{
    struct Case {
        const char* what;
        RECT rect;
        int16_t page;  // the page drawn last; 0 none
    };
    const Case cases[] = {
        {"inside page 1", RECT{10, -200, 100, -100}, 1},
        {"inside page 2", RECT{pageWidth + 1100, -200, pageWidth + 1200, -100}, 2},
        {"between the pages", RECT{pageWidth + 100, -200, pageWidth + 900, -100}, 0},
        {"above the pages", RECT{10, 100, 100, 200}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list.pageNumber = 0;
        DrawScoreRegion(0, 100.0f, c.rect);
        EXPECT_EQ(list.pageNumber, c.page);
    }
}

TEST_F(ScoreRegionDrawing, AnEmptyRectangleDrawsNothing)
{
    list.pageNumber = 0;
    EXPECT_FALSE(DrawScoreRegion(0, 100.0f, RECT{10, -100, 10, -50}));
    EXPECT_FALSE(DrawScoreRegion(0, 100.0f, RECT{10, -100, 100, -100}));
    EXPECT_EQ(list.pageNumber, 0);
}

TEST_F(ScoreRegionDrawing, TheScalesComeBackAfterDrawingAtAnotherScale)
{
    GlobalGState.SetScale(80.0f, true, true);
    GlobalGState.SetFontScaling(70.0f, true);
    DrawScoreRegion(0, 50.0f, RECT{10, -200, 100, -100});
    EXPECT_FLOAT_EQ(GlobalGState.GetScale(), 80.0f);
    EXPECT_FLOAT_EQ(GlobalGState.GetFontScaling(), 70.0f);
}

TEST_F(ScoreRegionDrawing, InAScrollViewTheSystemFromTheMeasureBarIsDrawn)
{
    ASSERT_TRUE(RegisterProgramWindowClasses());
    HWND frame = CreateWindowExA(0, kSelHandleWindowClass, "music", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND view = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_CHILD, 0, 0, 300, 200, frame, nullptr,
                                nullptr, nullptr);
    SetCurrentMusicWindow(frame, view);
    SetWindowViewMode(frame, kScrollViewMode);
    ResetMusicViewScrollState();
    SetScrollViewMeasure(3, kViewScrollNoUpdate);
    list.pageNumber = 7;
    EXPECT_TRUE(DrawScoreRegion(0, 100.0f, RECT{0, 0, 300, 200}));
    EXPECT_EQ(list.pageNumber, 7) << "no page is drawn in a scroll view";
    ASSERT_FALSE(list.GetSystemList().empty());
    EXPECT_EQ(list.GetSystemList().front().firstMeasure, 3);
    SetWindowViewMode(frame, kPageViewMode);
    SetCurrentMusicWindow(nullptr, nullptr);
    ResetMusicViewScrollState();
    DestroyWindow(frame);
}
