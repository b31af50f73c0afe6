// Blank pages inserted and deleted with the items attached to pages, and
// pages filled again from the page format.
#include <gtest/gtest.h>

#include <vector>

#include "velmar/layout/layout_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/measures/page_operations.h"
#include "velmar/options/page_format.h"
#include "velmar/placed/graphic_records.h"
#include "velmar/records/ossia_assign.h"
#include "velmar/text/page_text_assign.h"

namespace page_operations_test {

// Fixture for tests that change the global ScorePageFormat. The format is copied after the base
// class has set up its document and put back before that class tears down, so a test may set any
// field without handing it on to the next one.
class PageOperations : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        keptFormat = ScorePageFormat;
    }
    void TearDown() override
    {
        ScorePageFormat = keptFormat;
        LayoutDocument::TearDown();
    }
    // Pages 1 .. count, page p holding system p.
    static void StorePages(int16_t count)
    {
        // Page, system and measure numbers are made to coincide: page 3 holds system 3, which runs
        // from measure 3 to the start of measure 4. A page that moves later is therefore
        // recognised by the system number it still holds.
        for (int16_t page = 1; page <= count; ++page) {
            PageSpec spec;
            spec.SetFromPageFormat(page, page, PAGEFORMAT());
            ASSERT_TRUE(spec.Save(page));
            StaffSystemSpec system;
            system.mestart = page;
            system.mend = int16_t(page + 1);
            ASSERT_TRUE(system.Save(page));
        }
    }
    // A page text, a page graphic and a page ossia on the page, each marked
    // with the page number.
    static void StorePageItems(int16_t page)
    {
        // Each of the three kinds of item lives in a record of its own kind, so moving a page has
        // to renumber all three. The mark stays inside the item and tells which page it was first
        // stored on.
        PageTextAssign text;
        text.SetPageRange(page, page);
        text.SetPosition(page, 0, false);
        ASSERT_GE(text.Save(uint16_t(page), 0x4000), 0);
        GraphicRecord graphic{};
        graphic.x = page;
        graphic.firstPage = page;
        graphic.lastPage = page;
        ASSERT_GE(SavePageGraphic(graphic, page, kGraphicAppend, 0, 0), 0);
        PageOssiaAssign ossia{};
        ossia.arbnum = page;
        ASSERT_GE(CreateOtherRecord(kPageOssiaAssignTag, uint16_t(page), &ossia), 0);
    }
    // The marks of the items on a page: text x, graphic x, ossia x (-1 none).
    static std::vector<int16_t> ItemMarks(int16_t page)
    {
        // Looks only at the first item of each kind on the page. Marks are page numbers from 1 up,
        // so -1 can't be mistaken for one.
        PageTextAssign text;
        int16_t textX = -1, y = 0;
        if (text.Load(uint16_t(page), 0))
            text.GetPosition(&textX, &y, false);
        GraphicRecord graphic{};
        const int16_t graphicX = PageGraphicExists(&graphic, page, 0) ? graphic.x : int16_t(-1);
        PageOssiaAssign ossia{};
        const int16_t ossiaX =
            LoadOtherRecord(kPageOssiaAssignTag, uint16_t(page), 0, &ossia, nullptr) ? ossia.arbnum : int16_t(-1);
        return {textX, graphicX, ossiaX};
    }
    static std::vector<int16_t> FirstSystems()
    {
        // Stops at the first page number without a record, so the length of the result is also the
        // page count of an unbroken run. A blank page shows as -1.
        std::vector<int16_t> out;
        for (int16_t page = 1; PageSpecExists(page); ++page)
            out.push_back(PageSpec(page).stavestr);
        return out;
    }

private:
    PAGEFORMAT keptFormat;
};

}  // namespace page_operations_test

using page_operations_test::PageOperations;

TEST_F(PageOperations, ABlankPageBeforePageThreeCarriesTheItemsOfLaterPagesAlong)
{
    StorePages(4);
    for (int16_t page = 1; page <= 4; ++page)
        StorePageItems(page);
    // Texts and graphics over several pages, stored under page 0.
    PageTextAssign span;
    // The range 2 to 3 straddles the insertion point: page 2 lies before it and stays, while the
    // old page 3 becomes 4, so the text should then cover 2 to 4.
    span.SetPageRange(2, 3);
    ASSERT_GE(span.Save(0, 0x4000), 0);
    GraphicRecord spanGraphic{};
    spanGraphic.firstPage = 3;
    // A last page of 0 is no page number and must not be shifted. With the first page at 3, the
    // insertion should give 4 and 0.
    spanGraphic.lastPage = 0;
    ASSERT_GE(SavePageGraphic(spanGraphic, 0, kGraphicAppend, 0, 0), 0);

    InsertBlankPage(3);
    EXPECT_EQ(FirstSystems(), (std::vector<int16_t>{1, 2, -1, 3, 4}));
    EXPECT_TRUE(IsPageBlank(3));
    EXPECT_EQ(ItemMarks(2), (std::vector<int16_t>{2, 2, 2}));
    EXPECT_EQ(ItemMarks(3), (std::vector<int16_t>{-1, -1, -1}));
    EXPECT_EQ(ItemMarks(4), (std::vector<int16_t>{3, 3, 3}));
    EXPECT_EQ(ItemMarks(5), (std::vector<int16_t>{4, 4, 4}));
    int16_t first = 0, last = 0;
    ASSERT_TRUE(span.Load(0, 0));
    span.GetPageRange(&first, &last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 4);
    ASSERT_TRUE(PageGraphicExists(&spanGraphic, 0, 0));
    EXPECT_EQ(spanGraphic.firstPage, 4);
    EXPECT_EQ(spanGraphic.lastPage, 0);

    // Deleting it brings everything back.
    EXPECT_TRUE(DeleteBlankPages(1, 5));
    // The range 1 to 5 covers all five pages, but only page 3 is blank, so the other four close up
    // and their items move back with them. The text that had grown to 2 to 4 shrinks to 2 to 3.
    EXPECT_EQ(FirstSystems(), (std::vector<int16_t>{1, 2, 3, 4}));
    EXPECT_EQ(ItemMarks(3), (std::vector<int16_t>{3, 3, 3}));
    EXPECT_EQ(ItemMarks(4), (std::vector<int16_t>{4, 4, 4}));
    ASSERT_TRUE(span.Load(0, 0));
    span.GetPageRange(&first, &last);
    EXPECT_EQ(last, 3);
}

TEST_F(PageOperations, ARangeWithoutBlankPagesDeletesNothing)
{
    StorePages(3);
    // The result tells whether a page was deleted, so a range of filled pages gives false and
    // leaves the page order alone.
    EXPECT_FALSE(DeleteBlankPages(1, 3));
    EXPECT_EQ(FirstSystems(), (std::vector<int16_t>{1, 2, 3}));
}

TEST_F(PageOperations, AppendingPagesAddsBlankOnesAndNothingForACountBelowOne)
{
    StorePages(2);
    // Zero and a negative count are tried with both values of the second argument; neither may add
    // a page.
    AppendBlankPages(0, true);
    AppendBlankPages(-3, false);
    EXPECT_EQ(GetPageCount(), 2);
    AppendBlankPages(2, true);
    EXPECT_EQ(FirstSystems(), (std::vector<int16_t>{1, 2, -1, -1}));
}

TEST_F(PageOperations, RedefiningOddPagesTouchesOnlyTheOddOnes)
{
    StorePages(4);
    for (int16_t page = 1; page <= 4; ++page) {
        PageSpec spec(page);
        spec.margLeft = 999;
        ASSERT_TRUE(spec.Save(page));
    }
    const struct {
        int32_t kind;
        std::vector<bool> touched;
    } cases[] = {
        {kRedefineOddPages, {true, false, true, false}},
        {kRedefineEvenPages, {false, true, false, true}},
        {kRedefineAllPages, {true, true, true, true}},
    };
    for (const auto& c : cases) {
        // The margin 999 is written afresh before each case, because the case before has replaced
        // it on the pages it redefined. A page counts as touched when its margin no longer reads
        // 999.
        for (int16_t page = 1; page <= 4; ++page) {
            PageSpec spec(page);
            spec.margLeft = 999;
            ASSERT_TRUE(spec.Save(page));
        }
        EXPECT_TRUE(RedefinePages(c.kind, 1, 4, false));
        for (int16_t page = 1; page <= 4; ++page)
            EXPECT_EQ(PageSpec(page).margLeft != 999, c.touched[size_t(page - 1)]) << c.kind << " page " << page;
    }
    // Their systems lose their measures and take the format's margins.
    EXPECT_EQ(StaffSystemSpec(3).mestart, 0);
    // System 3 belongs to page 3, which the odd and the all cases both redefine.
    EXPECT_EQ(StaffSystemSpec(3).left, ScorePageFormat.SystemValueB);
}

TEST_F(PageOperations, NewOddPagesTakeTheFacingMarginsAndPageOneItsOwnTopMargin)
{
    // Each margin gets a value of its own, so a result shows which field it came from. Odd pages
    // take the facing values: left 200 on pages 1 and 3, left 100 on page 2.
    ScorePageFormat.UseFacingMargins = 1;
    ScorePageFormat.FacingLeftMargin = 200;
    ScorePageFormat.LeftMargin = 100;
    ScorePageFormat.FirstPageOwnTopMargin = 1;
    ScorePageFormat.FirstPageTopMargin = -300;
    ScorePageFormat.TopMargin = -144;
    ScorePageFormat.FacingTopMargin = -150;
    for (int16_t page = 1; page <= 3; ++page)
        ASSERT_TRUE(NewBlankPageSpec(page));
    EXPECT_EQ(PageSpec(1).margLeft, 200);
    EXPECT_EQ(PageSpec(2).margLeft, 100);
    EXPECT_EQ(PageSpec(3).margLeft, 200);
    // Page 1 is odd too, yet its own top margin of -300 wins over the facing one of -150, which
    // page 3 gets.
    EXPECT_EQ(PageSpec(1).margTop, -300);
    EXPECT_EQ(PageSpec(2).margTop, -144);
    EXPECT_EQ(PageSpec(3).margTop, -150);
    EXPECT_TRUE(IsPageBlank(2));
}

TEST_F(PageOperations, TheDialogValuesKeepTheirRunAndTheirEndsAsSaid)
{
    // An end of 0 stands for an open end and reads back as 0x7FFF, the highest 16-bit system
    // number.
    SetMarginSystemRange(2, 0);
    int16_t first = 0, last = 0;
    GetMarginSystemRange(&first, &last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 0x7FFF);
    EXPECT_EQ(GetPageMarginsChoice(), kPageMarginsChoiceClear);
    SetPageMarginsChoice(kPageMarginsChoiceTicked);
    EXPECT_EQ(GetPageMarginsChoice(), kPageMarginsChoiceTicked);
    SetPageMarginsChoice(kPageMarginsChoiceClear);
    EXPECT_EQ(GetPageLayoutOptionWord(), 0x8000);
    ASSERT_TRUE(SetPageLayoutOptionWord(0x8004));
    EXPECT_EQ(GetPageLayoutOptionWord(), 0x8004);
}
