/*
 * Checks page and system specs from two sides: the rectangles and heights a PageSpec works out
 * from its own fields, and the way stored records tie measures to systems and systems to pages. A
 * system stores its first measure and the measure just after its last, and a page stores only its
 * first system, so a page's extent follows from the next page that has systems. Looking up a
 * measure's page therefore needs both kinds of record in the document. Pages are stored per part,
 * and CurrentPartID decides whose pages are written, read and counted.
 */
#include <gtest/gtest.h>

#include "layout_document.h"
#include "velmar/options/page_format.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/reports/page_placement.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"

namespace page_specs_test {

namespace {

// As a signed value this is -32768. Stored as a page's first system it marks the page as blank on
// purpose, which differs from 0: AnyPageWithoutSystems reports a page holding 0 but passes over a
// blank one.
constexpr int16_t kBlank = int16_t(0x8000);

class PageSpecs : public LayoutDocument {
protected:
    // An ASSERT inside a helper leaves only the helper, so a failed save marks the test as failed
    // but the calling test still runs on.
    static void StorePage(int16_t page, int16_t firstSystem)
    {
        PageSpec spec;
        spec.SetFromPageFormat(page, firstSystem, PAGEFORMAT());
        ASSERT_TRUE(spec.Save(page));
    }
    // The end is exclusive: StoreSystem(1, 1, 4) covers measures 1, 2 and 3.
    static void StoreSystem(int16_t system, int16_t first, int16_t end)
    {
        StaffSystemSpec spec;
        spec.mestart = first;
        spec.mend = end;
        SaveOtherArrayData(kStaffSystemSpecTag, uint16_t(system), 0, &spec, kStaffSystemSpecBytes, true);
    }
    static void AddPart(int16_t part)
    {
        const OTHERBLOCK definition{};
        ASSERT_TRUE(SaveOtherRecord(kPartDefinitionTag, uint16_t(part), 0, &definition));
    }
};

}  // namespace

// Height and margins are each divided by the percentage: at 50, 400 - 50 - 50 = 300. The reduce
// flag makes no difference to this figure, unlike the rectangles in the next test, and a
// percentage of 0 counts as 100.
TEST(PageSpecGeometry, LayoutSpaceIsEnlargedByTheReduction)
{
    const struct {
        int16_t percent;
        uint16_t pageflag;
        int32_t space;
    } cases[] = {{100, 0, 150}, {50, 0, 300}, {50, kPageflagReduce, 300}, {0, 0, 150}, {200, 0, 74}};  // each term rounded: 100 - 13 - 13
    for (const auto& c : cases) {
        PageSpec spec;
        spec.height = 200;
        spec.margTop = -25;
        spec.margBottom = 25;
        spec.percent = c.percent;
        spec.pageflag = c.pageflag;
        EXPECT_EQ(spec.GetLayoutSpace(), c.space) << c.percent;
    }
}

// ERECT takes left, top, right, bottom, with y growing upward. Top and right margins are negative
// offsets from their edges. At 50 percent the margin top is (3168 - 144) * 2 = 6048 and the right
// edge (2448 - 144) * 2 = 4608.
TEST(PageSpecGeometry, PageAndMarginRectangles)
{
    PageSpec spec;
    spec.height = 3168;
    spec.width = 2448;
    spec.margTop = -144;
    spec.margLeft = 144;
    spec.margBottom = 144;
    spec.margRight = -144;
    spec.percent = 50;
    ERECT page;
    spec.GetPageSize(&page);
    EXPECT_EQ(page, ERECT(0, 3168, 2448, 0));  // no reduction without the flag
    spec.pageflag = kPageflagReduce;
    spec.GetPageSize(&page);
    EXPECT_EQ(page, ERECT(0, 6336, 4896, 0));
    ERECT margins;
    spec.ComputeMarginRect(&margins);
    EXPECT_EQ(margins, ERECT(288, 6048, 4608, 288));

    // Margins that cross keep the rectangle from turning over.
    spec.pageflag = 0;
    // The top would land at 3168 - 4000 = -832, below the bottom at 144, and the right at 2448 -
    // 3000 = -552, left of 144. Each is held at the opposite edge, leaving an empty rectangle.
    spec.margTop = -4000;
    spec.margRight = -3000;
    spec.ComputeMarginRect(&margins);
    EXPECT_EQ(margins, ERECT(144, 144, 144, 144));
}

TEST_F(PageSpecs, RectanglesMoveToThePagesPlacement)
{
    PageSpec spec;
    spec.SetFromPageFormat(2, 1, PAGEFORMAT());
    // The placement is added to every edge. The page top becomes 3168 - 10 = 3158 and its right
    // edge 2448 + 3000 = 5448; the margin top becomes 3168 - 144 - 10 = 3014.
    SetPageObjectPlacement(2, 3000, -10);
    ERECT page;
    spec.MakePageObject(&page, 2);
    EXPECT_EQ(page, ERECT(3000, 3158, 5448, -10));
    ERECT margins;
    spec.MakePageObjectAt(&margins, 2);
    EXPECT_EQ(margins, ERECT(3144, 3014, 5304, 134));
    ERECT unplaced;
    spec.GetPageRect(&unplaced, 3);  // no placement: where it is
    EXPECT_EQ(unplaced, ERECT(0, 3168, 2448, 0));
}

TEST_F(PageSpecs, APageFormatFillsANewPage)
{
    PAGEFORMAT format;
    format.UseFacingMargins = 1;
    format.FacingLeftMargin = 200;
    format.FirstPageOwnTopMargin = 1;
    format.FirstPageTopMargin = -300;
    format.PagePercent = 85;
    // Odd pages take the facing left margin of 200 and page 2 keeps the ordinary 144. The separate
    // top margin of -300 applies to page 1 alone, so page 3 has the facing left margin with the
    // ordinary top.
    const struct {
        int16_t page;
        int16_t top;
        int16_t left;
    } cases[] = {{1, -300, 200}, {2, -144, 144}, {3, -144, 200}};
    for (const auto& c : cases) {
        PageSpec spec;
        spec.SetFromPageFormat(c.page, 4, format);
        EXPECT_EQ(spec.margTop, c.top) << c.page;
        EXPECT_EQ(spec.margLeft, c.left) << c.page;
        EXPECT_EQ(spec.stavestr, 4);
        EXPECT_EQ(spec.percent, 85);
        EXPECT_EQ(spec.pageflag, kPageflagReduce);
        EXPECT_EQ(spec.height, 3168);
    }
}

TEST_F(PageSpecs, PageZeroIsNeverLoadedOrSaved)
{
    PageSpec spec;
    // 77 is a marker: a load that fails must leave the fields as they were, for page 0 and equally
    // for a page that is not stored.
    spec.width = 77;
    EXPECT_FALSE(spec.Load(0));
    EXPECT_EQ(spec.width, 77);
    EXPECT_FALSE(spec.Save(0));
    EXPECT_FALSE(PageSpecExists(0));
    EXPECT_FALSE(spec.Load(1));
    EXPECT_EQ(spec.width, 77);
}

TEST_F(PageSpecs, SaveWritesTwoIncidencesAndNothingBeyond)
{
    // Three incidences are planted first. A save that only overwrote its own two would leave the
    // third behind and the count at 3.
    const OTHERBLOCK stale[3] = {};
    ASSERT_TRUE(SaveOtherRecords(kPageSpecTag, 1, 0, 3, stale));
    StorePage(1, 1);
    EXPECT_EQ(CountOtherIncidents(kPageSpecTag, 1), 2);
    const PageSpec loaded(1);
    EXPECT_EQ(loaded.width, 2448);
    EXPECT_EQ(loaded.stavestr, 1);
    DeletePageSpec(1);
    EXPECT_FALSE(PageSpecExists(1));
}

TEST_F(PageSpecs, MeasuresMapToSystemsAndPages)
{
    StoreSystem(1, 1, 4);
    StoreSystem(2, 4, 6);
    StoreSystem(3, 6, 9);
    StoreSystem(4, 9, 12);
    StorePage(1, 1);
    StorePage(2, kBlank);
    StorePage(3, 3);
    // Measure 5 lies in system 2 (4 up to 6). Page 1 starts at system 1, page 2 is blank and page
    // 3 starts at system 3, so system 2 belongs to page 1. Measure 12 is the last system's
    // exclusive end and so lies in no system.
    const struct {
        int16_t measure;
        int16_t system;
        int16_t page;
    } cases[] = {
        {1, 1, 1}, {5, 2, 1}, {6, 3, 3}, {10, 4, 3}, {12, 0, 0}, {0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetSystemOfMeasure(c.measure), c.system) << c.measure;
        EXPECT_EQ(GetPageOfMeasure(c.measure), c.page) << c.measure;
    }
    EXPECT_EQ(GetPageOfSystem(0), 0);
    EXPECT_EQ(GetPageOfSystem(7), 0);  // no spec
    EXPECT_TRUE(IsPageBlank(2));
    EXPECT_FALSE(IsPageBlank(3));
    EXPECT_FALSE(IsPageBlank(9));
    EXPECT_EQ(GetPageCount(), 3);
    EXPECT_FALSE(AnyPageWithoutSystems());
    StorePage(4, 0);
    EXPECT_TRUE(AnyPageWithoutSystems());
    // The page number is moved on in place, and blank pages are stepped to like the others.
    int16_t page = 1;
    ASSERT_TRUE(NextPageSpec(&page));
    EXPECT_EQ(page, 2);
}

// System 2 does cover measure 2, yet the lookup gives up when system 1 has no spec, and the page
// lookup follows it to 0.
TEST_F(PageSpecs, NoSpecForSystem1MeansNoSystemForAnyMeasure)
{
    StoreSystem(2, 1, 5);
    EXPECT_EQ(GetSystemOfMeasure(2), 0);
    EXPECT_EQ(GetPageOfMeasure(2), 0);
}

// The score has two blank pages before its music and part 1 has none, so the part's numbers shift
// by 2 - 0 = 2: page 3 becomes 5, and direction 1 turns 5 back into 3. Page 0 is shifted only when
// non-positive numbers are allowed.
TEST_F(PageSpecs, PageNumbersSkipTheLeadingBlankPagesOfOtherParts)
{
    AddPart(1);
    StorePage(1, kBlank);
    StorePage(2, kBlank);
    StorePage(3, 1);
    CurrentPartID = 1;
    StorePage(1, 1);

    int16_t largest = -1;
    int16_t current = -1;
    CountLeadingBlankPages(&largest, &current);
    EXPECT_EQ(largest, 2);
    EXPECT_EQ(current, 0);
    const struct {
        int16_t page;
        int32_t direction;
        bool nonPositive;
        int16_t adjusted;
    } cases[] = {
        {3, 0, false, 5}, {5, 1, false, 3}, {0, 0, false, 0}, {0, 0, true, 2}, {1, 0, false, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdjustPageNumberForBlankPages(c.page, c.direction, c.nonPositive), c.adjusted)
            << c.page << " " << c.direction;
    // Both counts look at other parts' pages, so the current part is checked afterwards to show it
    // was not left switched.
    EXPECT_EQ(CurrentPartID, 1);
    EXPECT_EQ(GetPageCount(), 1);
    EXPECT_EQ(GetMaxPageCountOfParts(), 3);
    EXPECT_EQ(CurrentPartID, 1);

    // Seen from the score, the score's own pages are the largest run.
    CurrentPartID = 0;
    EXPECT_EQ(AdjustPageNumberForBlankPages(3, 0, false), 3);
    EXPECT_EQ(AdjustPageNumberForBlankPages(1, 0, false), 1);
}

TEST_F(PageSpecs, TotalSystemHeightStopsAtTheNextPage)
{
    INSTUSED slot;
    slot.inst = 1;
    ASSERT_TRUE(slot.Save(kScoreIUList, 0, false));
    slot.inst = 2;
    slot.separ = -300;
    ASSERT_TRUE(slot.Save(kScoreIUList, 1, false));
    for (int16_t system = 1; system <= 3; ++system) {
        StaffSystemSpec spec;
        spec.bottom = -100;
        spec.top = -20;
        SaveOtherArrayData(kStaffSystemSpecTag, uint16_t(system), 0, &spec, kStaffSystemSpecBytes, true);
    }
    PageSpec first;
    first.stavestr = 1;
    PageSpec next;
    next.stavestr = 3;
    // Each system is 400 high: 300 to the second staff and 100 below it, negative because y grows
    // upward. Systems 1 and 2 come before the next page's first, giving -800; without that stop
    // system 3 counts too, giving -1200. Adding the tops gives -800 - 2 * 20 = -840.
    EXPECT_EQ(first.GetTotalSystemHeight(&next, true, false), -800);
    EXPECT_EQ(first.GetTotalSystemHeight(&next, false, false), -1200);
    EXPECT_EQ(first.GetTotalSystemHeight(&next, true, true), -840);
}

}  // namespace page_specs_test
