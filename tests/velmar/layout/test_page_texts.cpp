// Page-attached texts: which pages show them, where they are anchored, how
// hidden and missing texts behave, and the small page-level helpers (text
// frame spans, rectangle scaling, device rectangle inversion and frames).
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "../records/records_fixture.h"
#include "velmar/reports/page_reports.h"
#include "velmar/graphics/output_progress_hook.h"
#include "velmar/db/record_access_text.h"
#include "velmar/graphics/gstate.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/text/page_text_assign.h"
#include "velmar/text/page_text_draw.h"
#include "velmar/records/text_block.h"
#include "win32/wingdi.h"

namespace page_texts_test {

namespace {

// Left, top, right, bottom, with y growing upward. The margins lie 100 inside each edge, so an
// anchor at an edge shows which of the two rectangles it was taken from.
const ERECT kPage(0, 3000, 2400, 0);
const ERECT kMargins(100, 2900, 2300, 100);

// An end page of 0 leaves the range open, so the defaults cover every page from 1 on.
PageTextAssign MakeText(uint16_t flag, int16_t start = 1, int16_t end = 0)
{
    PageTextAssign text;
    text.flag = flag;
    text.startPage = start;
    text.endPage = end;
    return text;
}

// The page reports and the graphics state's flag word are global. The reports are cleared at both
// ends and the flags restored, since a test here that turns on hidden items would otherwise change
// what later tests draw.
class PageTexts : public records_fixture::HookedDocumentTest {
protected:
    void SetUp() override
    {
        HookedDocumentTest::SetUp();
        ClearPageReports();
        savedFlags = GlobalGState.flagWord;
    }
    void TearDown() override
    {
        GlobalGState.flagWord = savedFlags;
        ClearPageReports();
        HookedDocumentTest::TearDown();
    }
    uint16_t savedFlags = 0;
};

// A path of straight lines from a start point, closed.
SHAPEDEF Outline(std::initializer_list<std::pair<int32_t, int32_t>> steps, int32_t x, int32_t y, bool close = true)
{
    SHAPEDEF shape;
    // Only the start point is absolute; each step that follows is relative to the point reached
    // before it.
    shape.AppendInstruction(kPathStartObject, {x, y, INT_MAX, INT_MIN, INT_MIN, INT_MAX, 1000, 1000, 0, 0, 0});
    for (const auto& [dx, dy] : steps)
        shape.AppendInstruction(kPathRelLine, {dx, dy});
    // Closing supplies the edge back to the start, so callers leave that edge out: a rectangle is
    // given as three steps. An open outline is stroked instead of filled.
    if (close)
        shape.AppendInstruction(kPathClosePath, {});
    shape.AppendInstruction(close ? kPathFill : kPathStroke, {});
    shape.AppendEnd();
    return shape;
}

// Returns the spans flattened as left and right ends in turn, hence two values for each span
// counted. An empty list is turned into an empty vector without asking it for its items.
std::vector<int32_t> Spans(const SHAPEDEF& shape, int32_t y, int32_t inset)
{
    STVLIST<int32_t> out;
    const int32_t count = shape.GetSpansAtHeight(y, inset, out);
    std::vector<int32_t> values(out.IsEmpty() ? nullptr : out.GetItems(),
                                out.IsEmpty() ? nullptr : out.GetItems() + out.GetCount());
    EXPECT_EQ(int32_t(values.size()), count * 2);
    return values;
}

}  // namespace

// The flag word holds the alignment for left pages from bit 2, for right pages from bit 4 and the
// vertical one from bit 8. The horizontal and vertical margin flags act separately: the first row
// takes x from the margins (2300) but y from the page (3000). The vertical codes are 0 top, 1
// bottom and 2 middle, as in (100 + 2900) / 2 = 1500.
TEST(PageTextAssignment, AnchorFollowsThePageSideAndTheReferenceRectangle)
{
    // Left pages: alignment 1 (right edge); right pages: 2 (middle).
    const uint16_t sides = (1 << 2) | (2 << 4);
    struct Case {
        uint16_t flag;
        bool rightPage;
        int32_t x;
        int32_t y;
    } const cases[] = {
        {uint16_t(sides | kPageTextHorizMargins), false, 2300, 3000},
        {uint16_t(sides | kPageTextHorizMargins), true, 1200, 3000},
        {sides, false, 2400, 3000},
        {sides, true, 1200, 3000},
        {uint16_t(sides | (1 << 8)), true, 1200, 0},
        {uint16_t(sides | (1 << 8) | kPageTextVertMargins), true, 1200, 100},
        {uint16_t(sides | (2 << 8) | kPageTextVertMargins), false, 2400, 1500},
        {uint16_t((3 << 2) | (3 << 8)), false, 0, 3000},  // other codes: left and top
    };
    for (const Case& c : cases) {
        PageTextPoint point;
        MakeText(c.flag).GetAnchorPoint(&point, kPage, kMargins, c.rightPage);
        EXPECT_EQ(point.x, c.x) << std::hex << c.flag << (c.rightPage ? " right" : " left");
        EXPECT_EQ(point.y, c.y) << std::hex << c.flag << (c.rightPage ? " right" : " left");
    }
}

TEST(PageTextAssignment, RangeAndSideDecideThePagesShown)
{
    struct Case {
        int16_t start;
        int16_t end;
        // The lowest flag bits choose the side: 1 shows the text on odd pages only, 2 on even
        // pages only, and both 0 and 3 on either.
        uint16_t pages;
        int32_t page;
        bool shown;
    } const cases[] = {
        {3, 0, 0, 2, false}, {3, 0, 0, 3, true},  {3, 0, 0, 500, true}, {3, 5, 0, 6, false},
        {1, 0, 2, 1, false}, {1, 0, 2, 2, true},  {1, 0, 1, 1, true},   {1, 0, 1, 2, false},
        {1, 0, 3, 1, true},  {1, 0, 3, 2, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeText(c.pages, c.start, c.end).IsOnPage(c.page, c.page & 1), c.shown)
            << c.start << ".." << c.end << " pages " << c.pages << " on " << c.page;
}

// With the flag clear a right page still gets the common offset of 10, although its own offset of
// 30 is filled in. Setting the flag changes right pages only.
TEST(PageTextAssignment, RightPagesUseTheirOwnOffsetsOnlyWithBit11)
{
    PageTextAssign text = MakeText(0);
    text.xdisp = 10;
    text.ydisp = 20;
    text.rightpgXdisp = 30;
    text.rightpgYdisp = 40;
    EXPECT_EQ(text.GetOffset(true).x, 10);
    EXPECT_EQ(text.GetOffset(false).y, 20);
    text.flag = kPageTextRightPos;
    EXPECT_EQ(text.GetOffset(true).x, 30);
    EXPECT_EQ(text.GetOffset(true).y, 40);
    EXPECT_EQ(text.GetOffset(false).x, 10);
}

TEST_F(PageTexts, HiddenTextsDrawOnlyWhileHiddenItemsShowAndMissingBlocksStillReport)
{
    const uint16_t textNumber = CreateText("Title", kTextBlockTextTag);
    const uint16_t block = TEXTBLOCK(textNumber, kTextBlockTextTag).Save(0);
    ASSERT_NE(block, 0);
    PageTextAssign text = MakeText(kPageTextHidden);
    text.block = int16_t(block);
    // Save returns the incidence it wrote, so 0 here means the first slot and not a failure.
    ASSERT_EQ(text.Save(0, 0x4000), 0);

    // A hidden text that is skipped must return false and leave no report behind; otherwise an
    // invisible item would be listed on the page.
    GlobalGState.flagWord = 0;
    EXPECT_FALSE(text.Draw(0, 1, 1, 0, kPage, kMargins, nullptr));
    EXPECT_TRUE(GetPageReportList().empty());
    GlobalGState.flagWord = kGStateShowHidden;
    EXPECT_TRUE(text.Draw(0, 1, 1, 0, kPage, kMargins, nullptr));
    ASSERT_EQ(GetPageReportList().size(), 1u);
    EXPECT_FALSE(GetPageReportList()[0].HasEmptyBounds());
    EXPECT_EQ(GetPageReportList()[0].pageNumber, 1);

    // Drawn again: the report takes the new bounds, no second one.
    EXPECT_TRUE(text.Draw(0, 1, 1, 0, kPage, kMargins, nullptr));
    EXPECT_EQ(GetPageReportList().size(), 1u);

    // No block 77 is stored. The assignment still gets its report, with empty bounds, so it stays
    // listed although there is nothing to paint.
    PageTextAssign missing = MakeText(0);
    missing.block = 77;
    EXPECT_TRUE(missing.Draw(0, 2, 2, 1, kPage, kMargins, nullptr));
    ASSERT_EQ(GetPageReportList().size(), 2u);
    EXPECT_TRUE(GetPageReportList()[1].HasEmptyBounds());
}

TEST_F(PageTexts, AStoredAssignmentLoadsBackAsAPair)
{
    PageTextAssign text = MakeText(0x0446, 2, 9);
    text.block = 5;
    text.rightpgXdisp = -7;
    // Two saves under the same number append instead of replacing: they return 0 and then 1, and
    // the load reports a count of 2.
    EXPECT_EQ(text.Save(0, 0x4000), 0);
    EXPECT_EQ(text.Save(0, 0x4000), 1);
    PageTextAssign loaded;
    int16_t count = 0;
    ASSERT_TRUE(loaded.Load(0, 1, &count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(loaded.flag, 0x0446);
    EXPECT_EQ(loaded.rightpgXdisp, -7);
    // Incidence 2 is past the end. The failed load clears the fields, so the block of 5 read
    // before does not linger.
    EXPECT_FALSE(loaded.Load(0, 2));
    EXPECT_EQ(loaded.block, 0);
    EXPECT_EQ(loaded.GetLinkState(0, 0), 2);
}

TEST(TextFrameSpans, SpansFollowTheOutlineAtEachHeight)
{
    // A rectangle 0..200 x 0..100, drawn either way round.
    const SHAPEDEF rectangle = Outline({{200, 0}, {0, -100}, {-200, 0}}, 0, 100);
    const SHAPEDEF backwards = Outline({{0, -100}, {200, 0}, {0, 100}}, 0, 100);
    // A U: arms 0..100 and 200..300 from y 40 up to 100, joined below.
    const SHAPEDEF u = Outline({{0, -100}, {300, 0}, {0, 100}, {-100, 0}, {0, -60}, {-100, 0}, {0, 60}}, 0, 100);
    // The inset is in 64ths of the outline's unit and comes off both ends: 640 / 64 = 10 turns
    // 0..200 into 10..190, while 6400 / 64 = 100 uses up the whole width. At y 70 the U is cut
    // through both arms and gives two spans; at y 20 the cut runs through the joined base and
    // gives one, 10..290.
    struct Case {
        const SHAPEDEF* shape;
        int32_t y;
        int32_t inset;
        std::vector<int32_t> spans;
    } const cases[] = {
        {&rectangle, 50, 640, {10, 190}},
        {&backwards, 50, 640, {10, 190}},
        {&rectangle, 50, 0, {0, 200}},
        {&rectangle, 50, 6400, {}},   // wider than half the span
        {&rectangle, 101, 0, {}},     // above the top
        {&rectangle, 0, 0, {}},       // at the bottom
        {&rectangle, 99, 0, {0, 200}},
        {&rectangle, 1, 0, {0, 200}},
        {&u, 70, 640, {10, 90, 210, 290}},
        {&u, 20, 640, {10, 290}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Spans(*c.shape, c.y, c.inset), c.spans) << "y " << c.y << " inset " << c.inset;
    // A shape with no instructions at all gives no spans.
    EXPECT_EQ(Spans(SHAPEDEF(), 50, 0), std::vector<int32_t>{});
}

TEST(TextFrameSpans, AnUnpairedLastCrossingOpensNoSpan)
{
    // An open outline that crosses y 50 three times: 0, 200 and 300.
    SHAPEDEF open = Outline({{0, -100}, {200, 0}, {0, 100}, {100, 0}, {0, -60}}, 0, 100, false);
    STVLIST<int32_t> hits;
    open.CollectLineHits(hits, 50);
    EXPECT_EQ(hits.GetCount(), 3);
    // Crossings are paired in order: 0 with 200 makes a span, and 300 has no partner and is
    // dropped.
    EXPECT_EQ(Spans(open, 50, 0), (std::vector<int32_t>{0, 200}));
}

// In the second row 3 / 2 = 1.5 becomes 2, -1.5 becomes -2 and -5 / 2 = -2.5 becomes -3. The third
// row shows the two axes scaling separately, and a denominator of 0 leaves the rectangle as it is.
TEST(PageRectangles, ScaleXYRoundsEachEdgeHalfAwayFromZero)
{
    struct Case {
        ERECT in;
        int32_t xNum;
        int32_t yNum;
        int32_t denom;
        ERECT out;
    } const cases[] = {
        {ERECT(10, 20, 30, -40), 1, 1, 2, ERECT(5, 10, 15, -20)},
        {ERECT(3, 3, -3, -5), 1, 1, 2, ERECT(2, 2, -2, -3)},
        {ERECT(10, 10, 10, 10), 3, 1, 1, ERECT(30, 10, 30, 10)},
        {ERECT(7, 8, 9, 10), 5, 5, 0, ERECT(7, 8, 9, 10)},
    };
    for (const Case& c : cases) {
        ERECT rect = c.in;
        rect.ScaleXY(c.xNum, c.yNum, c.denom);
        EXPECT_EQ(rect, c.out) << c.in.left << " " << c.xNum << "/" << c.denom;
    }
}

TEST(PageRectangles, InvertAndFrameWorkOnADeviceContext)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 20, 20);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, 20, 20, WHITENESS);

    // Right and bottom edges are exclusive, so pixels 2 to 5 are inverted and pixel 6 stays white.
    // Inverting the same rectangle again restores it.
    InvertRectInDC(RECT{2, 2, 6, 6}, dc);
    EXPECT_EQ(GetPixel(dc, 3, 3) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(GetPixel(dc, 6, 6) & 0xFFFFFF, 0xFFFFFFu);
    InvertRectInDC(RECT{2, 2, 6, 6}, dc);
    EXPECT_EQ(GetPixel(dc, 3, 3) & 0xFFFFFF, 0xFFFFFFu);

    FrameRectInDC(RECT{10, 10, 18, 18}, dc, nullptr);
    EXPECT_EQ(GetPixel(dc, 10, 10) & 0xFFFFFF, 0xFFFFFFu);
    const COLORREF red = RGB(255, 0, 0);
    // The frame is a single pixel wide: 17 is the last column inside the exclusive edge of 18 and
    // turns red, while (13, 13) in the interior keeps its white.
    FrameRectInDC(RECT{10, 10, 18, 18}, dc, &red);
    EXPECT_EQ(GetPixel(dc, 10, 10) & 0xFFFFFF, red);
    EXPECT_EQ(GetPixel(dc, 17, 12) & 0xFFFFFF, red);
    EXPECT_EQ(GetPixel(dc, 13, 13) & 0xFFFFFF, 0xFFFFFFu);

    // The earlier bitmap is selected back first because GDI does not delete a bitmap that is still
    // selected into a device context.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

namespace {

// The progress hook is a plain function pointer that carries no context, so the kinds it reports
// are gathered in a static list, which the test must clear first.
std::vector<int32_t>& ProgressKinds()
{
    static std::vector<int32_t> kinds;
    return kinds;
}

void NoteProgress(int32_t kind, int32_t, int32_t, int32_t, int32_t)
{
    ProgressKinds().push_back(kind);
}

}  // namespace

TEST_F(PageTexts, ExportProgressLearnsOfEveryPageTextAndMissingBlocksDrawNothing)
{
    ProgressKinds().clear();
    // The hook is global and is taken out straight after the call, before the checks, so that no
    // later drawing reports into this list.
    OutputProgressHook = &NoteProgress;
    // Four different edges, so that a write to even one of them by the failed draw would show.
    ERECT bounds(1, 2, 3, 4);
    EXPECT_FALSE(DrawPageText(99, 0, 0, true, 0, 1, 0, 0, &bounds, false, false));
    OutputProgressHook = nullptr;
    EXPECT_EQ(ProgressKinds(), std::vector<int32_t>{kProgressItemPageText});
    EXPECT_EQ(bounds, ERECT(1, 2, 3, 4));
}

// The constructor takes over the page number, the offsets and the scale as given: a scale of 0
// stays 0 and is not replaced by a default. The bounds start empty, the same state a report keeps
// when its text block is missing.
TEST(PageReports, APageObjectStartsEmptyWithItsPlacement)
{
    const Page_Object page(3, 120, -40, 0.0f);
    EXPECT_EQ(page.pageNumber, 3);
    EXPECT_EQ(page.offsetX, 120);
    EXPECT_EQ(page.offsetY, -40);
    EXPECT_FLOAT_EQ(page.scalePercent, 0.0f);
    EXPECT_TRUE(page.HasEmptyBounds());
    EXPECT_EQ(page.displayObjectId, 0u);
}

}  // namespace page_texts_test
