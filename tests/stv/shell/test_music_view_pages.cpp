// Page view's arrangement of pages: spreads of facing pages, rows of every
// page, the zoom that fits a page, the page under a point, and a page
// scaling of 0 read from a file.
#include <gtest/gtest.h>

#include <vector>

#include "stv/ui/music_view_pages.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "stv/ui/command_ui_state.h"
#include "support/graphics_state_guard.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/layout_document.h"
#include "velmar/layout/page_spec.h"
#include "velmar/reports/page_report_lists.h"
#include "velmar/reports/staff_tracker.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace music_view_pages_test {

// Pages of known size are stored in a layout document, ArrangePages places them, and the resulting
// device rectangles, extents and zooms are checked. The fixture stores five equal pages and sets
// the global graphics state so that VVPU and device units are the same, which lets the expected
// positions be written as plain sums. The arrangement is chosen through the global page display
// flags, so a test sets these before it arranges. Later lookups by point or page number need no
// list handed to them.
constexpr int32_t kPageHeight = 1000;  // VVPU: one device unit each at 100 percent here
constexpr int32_t kPageWidth = 600;

class PageArrangement : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        for (int16_t page = 1; page <= 5; ++page)
            StorePage(page, kPageHeight, kPageWidth, 100, 0);
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
        // Without a displacement the first page starts at device 0, which the expected left edges
        // count on.
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(0);
        // The flags are global and would carry over into other tests, so the old value is kept for
        // TearDown.
        keptFlags = GetPageDisplayFlags();
        SetPageDisplayFlags(0);
        SetCurrentTrackerList(&trackers);
    }
    void TearDown() override
    {
        // The tracker list is a member of the fixture; the global pointer to it must be cleared
        // before the member is destroyed.
        SetCurrentTrackerList(nullptr);
        SetPageDisplayFlags(keptFlags);
        LayoutDocument::TearDown();
    }
    // Saving under a number already in use replaces that page, which later tests use to change
    // page 1, 2 or 3. A failed save ends this helper and marks the test as failed, but the calling
    // test runs on.
    static void StorePage(int16_t page, int32_t height, int32_t width, int16_t percent, uint16_t flags)
    {
        PageSpec spec;
        spec.height = height;
        spec.width = width;
        spec.percent = percent;
        spec.pageflag = flags;
        ASSERT_TRUE(spec.Save(page));
    }
    // The placed pages: number and device left, top, right.
    struct Placed {
        int16_t page;
        int32_t left;
        int32_t top;
        int32_t right;
    };
    // Pages for which the list has no rectangle are left out, so the size of the result counts the
    // pages really placed.
    static std::vector<Placed> PlacedPages(const PageObjectList& list)
    {
        std::vector<Placed> placed;
        for (const Page_Object& page : list.pages) {
            ERECT device;
            if (list.GetPageRect(page.pageNumber, &device))
                placed.push_back({page.pageNumber, device.left, device.top, device.right});
        }
        return placed;
    }

    GraphicsStateGuard state;
    IMTREPORTLIST trackers;
    uint16_t keptFlags = 0;
};

}  // namespace music_view_pages_test

using namespace music_view_pages_test;

TEST_F(PageArrangement, TheFlagsWordPacksTheArrangementAndFacingPages)
{
    SetPageArrangement(kPagesOneColumn);
    SetFacingPages(true);
    EXPECT_EQ(GetPageArrangement(), kPagesOneColumn);
    EXPECT_TRUE(IsFacingPages());
    EXPECT_TRUE(IsMultiPageArrangement());
    EXPECT_TRUE(IsContinuousArrangement());
    // The arrangement sits in the low bits and facing pages in bit 0x1000: 3 with facing gives
    // 0x1003, and 0x1001 splits back into 1 and true.
    EXPECT_EQ(PackPageDisplayFlags(3, true), 0x1003);
    int32_t arrangement = 0;
    bool facing = false;
    UnpackPageDisplayFlags(0x1001, &arrangement, &facing);
    EXPECT_EQ(arrangement, 1);
    EXPECT_TRUE(facing);
    SetPageDisplayFlags(0);
    EXPECT_FALSE(IsMultiPageArrangement());
}

TEST_F(PageArrangement, FacingPagesShowPageOneAloneOffsetByHalfItsWidthThenTouchingPairs)
{
    SetFacingPages(true);
    // The area has room for six pages side by side, so a lone page 1 comes from the facing rule
    // and not from a lack of space.
    const RECT area{0, 0, 4000, 4000};
    PageObjectList list;
    ASSERT_TRUE(ArrangePages(1, 100.0f, area, &list, nullptr, nullptr, true));
    std::vector<Placed> placed = PlacedPages(list);
    ASSERT_EQ(placed.size(), 1u) << "page 1 alone";
    EXPECT_EQ(placed[0].left, kPageWidth / 2);

    // Starting at 2 gives pages 2 and 3, starting at 4 gives 4 and 5. Each pair lies at 0 to 600
    // and 600 to 1200, with no kPageGap between.
    for (const int16_t first : {int16_t(2), int16_t(4)}) {
        ASSERT_TRUE(ArrangePages(first, 100.0f, area, &list, nullptr, nullptr, true));
        placed = PlacedPages(list);
        ASSERT_EQ(placed.size(), 2u) << first;
        EXPECT_EQ(placed[0].page, first);
        EXPECT_EQ(placed[1].page, first + 1);
        EXPECT_EQ(placed[0].left, 0);
        EXPECT_EQ(placed[1].left, placed[0].right) << "touching";
        EXPECT_EQ(placed[1].top, placed[0].top);
    }
}

TEST_F(PageArrangement, AZeroAreaPlacesEveryPageAndAMissingPageEndsTheRow)
{
    SetPageArrangement(kPagesOneRow);
    PageObjectList list;
    SIZE extent{0, 0};
    // An empty area sets no limit, and the row begins at page 1 although page 3 is asked for. Page
    // 6 is not stored, which ends the row.
    ASSERT_TRUE(ArrangePages(3, 100.0f, RECT{0, 0, 0, 0}, &list, &extent, nullptr, true));
    const std::vector<Placed> placed = PlacedPages(list);
    ASSERT_EQ(placed.size(), 5u) << "from page 1, to the last page stored";
    for (size_t i = 1; i < placed.size(); ++i)
        EXPECT_EQ(placed[i].left, placed[i - 1].right + kPageGap) << i;
    // No gap follows the last page: five widths and four gaps of 18 make 3072.
    EXPECT_EQ(extent.cx, placed.back().right);
    EXPECT_EQ(extent.cy, kPageHeight);

    // A narrow area ends the row where the next page would start outside it.
    ASSERT_TRUE(ArrangePages(1, 100.0f, RECT{0, 0, 1000, 2000}, &list, nullptr, nullptr, true));
    // The pages would start at 0, 618 and 1236. The second is placed although it reaches to 1218,
    // past the edge at 1000; the third starts outside.
    EXPECT_EQ(PlacedPages(list).size(), 2u);

    // A start page without a stored page takes the document's format.
    SetPageDisplayFlags(0);
    ASSERT_TRUE(ArrangePages(9, 100.0f, RECT{0, 0, 1000, 2000}, &list, nullptr, nullptr, true));
    ASSERT_EQ(PlacedPages(list).size(), 1u);
    EXPECT_EQ(PlacedPages(list)[0].page, 9);
}

TEST_F(PageArrangement, WrappedRowsStartANewRowBelowTheLowestPage)
{
    SetPageArrangement(kPagesWrappedRows);
    PageObjectList list;
    // A row goes on while the next page can start inside the area: the third
    // would start at 1236.
    ASSERT_TRUE(ArrangePages(1, 100.0f, RECT{0, 0, 1235, 5000}, &list, nullptr, nullptr, true));
    // An area 1235 wide is one unit too narrow for a third page. The rows are 1 and 2, then 3 and
    // 4, then 5, with the second row's top at 1018.
    const std::vector<Placed> placed = PlacedPages(list);
    ASSERT_EQ(placed.size(), 5u);
    EXPECT_EQ(placed[1].left, kPageWidth + kPageGap);
    EXPECT_EQ(placed[2].left, 0) << "a new row";
    EXPECT_EQ(placed[2].top, kPageHeight + kPageGap);
}

TEST_F(PageArrangement, ThePageUnderAPoint)
{
    SetPageArrangement(kPagesOneRow);
    ASSERT_TRUE(ArrangePages(1, 100.0f, RECT{0, 0, 0, 0}, nullptr, nullptr, nullptr, true));
    // The -1 values show whether the call really wrote the origin.
    POINT origin{-1, -1};
    // Page 2 covers 618 to 1218, so x = 628 lies 10 units inside it. A point on no page gives 0,
    // and the origin may be null.
    EXPECT_EQ(FindPageAtDevicePoint(POINT{kPageWidth + kPageGap + 10, 50}, &origin), 2);
    EXPECT_EQ(origin.x, kPageWidth + kPageGap);
    EXPECT_EQ(FindPageAtDevicePoint(POINT{-5, 50}, nullptr), 0);
    RECT rect{};
    ASSERT_TRUE(GetPageDeviceRect(3, &rect));
    EXPECT_EQ(rect.left, 2 * (kPageWidth + kPageGap));
}

TEST_F(PageArrangement, APointOffEveryPageOfADocumentOfTheMostPagesItCanHaveIsOnNone)
{
    // Page numbers are 16 bits: the most pages a document can have.
    constexpr int16_t kLastPage = 0x7FFF;
    // The counter is wider than the page number: a 16-bit one could not pass 0x7FFF, and the loop
    // would not end.
    for (int32_t page = 6; page <= kLastPage; ++page)
        StorePage(int16_t(page), kPageHeight, kPageWidth, 100, 0);
    ASSERT_EQ(GetPageCount(), kLastPage);
    SetPageArrangement(kPagesOneOrSpread);
    // A miss is the hard case, as no page ends the search early and it has to stop by itself after
    // page 32767.
    EXPECT_EQ(FindPageAtScrollPoint(-5000, -5000), 0);
    EXPECT_EQ(FindPageAtScrollPoint(10, 10), 1);
}

TEST_F(PageArrangement, FittingAPageOrTooSmallAWindowFailsAndTheZoomIsClamped)
{
    HDC screen = GetDC(nullptr);
    // The fit leaves half an inch free in each direction. Adding the same amount to the window
    // leaves exactly 600 by 1000 for the page, hence 100 percent.
    const int32_t halfX = GetDeviceCaps(screen, LOGPIXELSX) / 2;
    const int32_t halfY = GetDeviceCaps(screen, LOGPIXELSY) / 2;
    ReleaseDC(nullptr, screen);
    // An odd start value shows that a failed fit leaves the caller's zoom as it was.
    float zoom = 77.0f;
    // The page fits exactly at 100 percent.
    ASSERT_TRUE(ComputeFitZoom(1, RECT{0, 0, kPageWidth + halfX, kPageHeight + halfY}, &zoom, false));
    EXPECT_FLOAT_EQ(zoom, 100.0f);

    zoom = 77.0f;
    StorePage(1, 200, 200, 100, 0);  // under an inch
    EXPECT_FALSE(ComputeFitZoom(1, RECT{0, 0, 2000, 2000}, &zoom, false));
    EXPECT_FLOAT_EQ(zoom, 77.0f);
    StorePage(1, kPageHeight, kPageWidth, 100, 0);
    EXPECT_FALSE(ComputeFitZoom(1, RECT{0, 0, halfX + 71, 2000}, &zoom, false)) << "71 VVPU after the margin";
    EXPECT_FLOAT_EQ(zoom, 77.0f);

    // 3 percent becomes 5; 1200 becomes 1000.
    StorePage(2, 20000, 20000, 100, 0);
    // After the margin 600 units remain for a page of 20000, which is 3 percent. In the next case
    // 3600 units for a page of 300 make 1200 percent.
    ASSERT_TRUE(ComputeFitZoom(2, RECT{0, 0, 600 + halfX, 600 + halfY}, &zoom, false));
    EXPECT_FLOAT_EQ(zoom, 5.0f);
    StorePage(3, 300, 300, 100, 0);
    ASSERT_TRUE(ComputeFitZoom(3, RECT{0, 0, 3600 + halfX, 3600 + halfY}, &zoom, true));
    EXPECT_FLOAT_EQ(zoom, 1000.0f);
}

TEST_F(PageArrangement, APageScalingOfZeroReadFromAFileCountsAsFullSize)
{
    // Taken literally, a scaling of 0 would give a page without width and nothing for a zoom to
    // fit, so it has to act as 100 in the arrangement, the page rectangle and the fit alike.
    StorePage(1, kPageHeight, kPageWidth, 0, kPageflagReduce);
    PageObjectList list;
    ASSERT_TRUE(ArrangePages(1, 100.0f, RECT{0, 0, 2000, 2000}, &list, nullptr, nullptr, true));
    const std::vector<Placed> placed = PlacedPages(list);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].right - placed[0].left, kPageWidth);
    RECT rect{};
    ASSERT_TRUE(GetPageDeviceRectAtZoom(1, 100.0f, &rect));
    EXPECT_EQ(rect.right - rect.left, kPageWidth);
    float zoom = 0.0f;
    EXPECT_TRUE(ComputeFitZoom(1, RECT{0, 0, 2000, 2000}, &zoom, false));
}
