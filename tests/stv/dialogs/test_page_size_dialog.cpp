// The page-size dialog: the typed size against the named papers, the pages
// each choice resizes, and the score's page format following.
#include "paper_dialog_fixture.h"

#include "stv/dialogs/page_size_dialog.h"
#include "velmar/layout/page_spec.h"
#include "velmar/measures/page_operations.h"

namespace page_size_dialog_test {

class PageSizeDialog : public paper_dialog_test::PaperDialogFixture {
protected:
    void SetUp() override
    {
        PaperDialogFixture::SetUp();
        // The layout's page range is shared by the whole program and outlives a test, so it is
        // noted here and put back in TearDown.
        GetLayoutPageRange(&keptFirst, &keptLast);
    }
    void TearDown() override
    {
        SetLayoutPageRange(keptFirst, keptLast);
        PaperDialogFixture::TearDown();
    }
    // Saves pages 1 to `count` in the default format, Letter portrait, 2448 wide. Pages that exist
    // already are written over, which lets a loop of cases begin afresh each time.
    static void StorePages(int16_t count)
    {
        for (int16_t page = 1; page <= count; ++page) {
            PageSpec spec;
            spec.SetFromPageFormat(page, 0, PAGEFORMAT());
            ASSERT_TRUE(spec.Save(page));
        }
    }
    // A page that cannot be loaded gives -1, which no expected width equals.
    static int32_t PageWidth(int16_t page)
    {
        PageSpec spec;
        return spec.Load(page) ? spec.width : -1;
    }
    bool Run(std::function<void(HWND)> drive)
    {
        // The answer of RunPageSizeDialog is passed on: true when `drive` ended the dialog with
        // OK, false after a cancel.
        paper_dialog_test::g_driver = std::move(drive);
        return RunPageSizeDialog();
    }

private:
    int16_t keptFirst = 1;
    int16_t keptLast = 0x7FFF;
};

}  // namespace page_size_dialog_test

using page_size_dialog_test::PageSizeDialog;
using paper_dialog_test::ChooseComboItem;
using paper_dialog_test::Command;

TEST_F(PageSizeDialog, AWidthAboveTheHeightChecksLandscapeAndStillFindsThePortraitPaper)
{
    WriteSizes();
    StorePages(1);
    EXPECT_FALSE(Run([](HWND window) {
        EXPECT_EQ(IsDlgButtonChecked(window, kPageSizeAllPagesRadio), UINT(BST_CHECKED));
        EXPECT_EQ(GetComboSel(window, kPageSizePaperCombo), 1);  // the default format is Letter
        SetDlgItemTextA(window, kPageSizeHeightField, "2381");
        SetDlgItemTextA(window, kPageSizeWidthField, "3368");
        // Neither radio button was touched: the width of 3368 above the height of 2381 moved the
        // mark, and A4 was found with its sides swapped.
        EXPECT_EQ(IsDlgButtonChecked(window, kPageSizeLandscapeRadio), UINT(BST_CHECKED));
        EXPECT_EQ(GetComboSel(window, kPageSizePaperCombo), 2);
        // Portrait swaps the two; choosing Letter then keeps portrait.
        CheckRadioButton(window, kPageSizePortraitRadio, kPageSizeLandscapeRadio, kPageSizePortraitRadio);
        // The mark alone changes no field; this notification is what swaps the sides, so the
        // height becomes 3368.
        Command(window, kPageSizePortraitRadio, BN_CLICKED);
        EXPECT_EQ(GetDlgItemMeasurementLong(window, kPageSizeHeightField, kUnitVvpu), 3368);
        ChooseComboItem(window, kPageSizePaperCombo, 1);
        EXPECT_EQ(GetDlgItemMeasurementLong(window, kPageSizeHeightField, kUnitVvpu), 3168);
        EXPECT_EQ(GetDlgItemMeasurementLong(window, kPageSizeWidthField, kUnitVvpu), 2448);
        // One unit more than Letter's 2448, and the selection goes to the item for any other size,
        // third after the two papers.
        SetDlgItemTextA(window, kPageSizeWidthField, "2449");
        EXPECT_EQ(GetComboSel(window, kPageSizePaperCombo), 3);
        SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    }));
}

TEST_F(PageSizeDialog, EachChoiceNamesItsPagesHeldToTheDocument)
{
    // The columns are the choice, the single page, the range, and the pages wanted. A page below 1
    // means no limit: a single page of 0 gives all pages, and a range of 0 to 0 opens to 1 and
    // 0x7FFF, the largest int16_t. In a range from 5 to 2 the first page is brought down to the
    // last, leaving page 2 alone.
    const struct {
        int choice;
        int16_t page, first, last;
        int16_t wantFirst, wantLast;
    } cases[] = {
        {kPageSizeAllPagesRadio, 3, 2, 4, 1, 0x7FFF},
        {kPageSizeOnePageRadio, 3, 2, 4, 3, 3},
        {kPageSizeOnePageRadio, 0, 2, 4, 1, 0x7FFF},
        {kPageSizeRangeRadio, 3, 2, 4, 2, 4},
        {kPageSizeRangeRadio, 3, 0, 0, 1, 0x7FFF},
        {kPageSizeRangeRadio, 3, 5, 2, 2, 2},
    };
    for (const auto& c : cases) {
        int16_t first = 0;
        int16_t last = 0;
        PageSizeDialogPages(c.choice, c.page, c.first, c.last, &first, &last);
        EXPECT_EQ(first, c.wantFirst) << c.choice << " " << c.page << " " << c.first << " " << c.last;
        EXPECT_EQ(last, c.wantLast) << c.choice << " " << c.page << " " << c.first << " " << c.last;
    }
}

TEST_F(PageSizeDialog, TheRangeChoiceResizesOnlyThePagesOfTheRange)
{
    // The number returned counts only pages that exist: from 3 to 0x7FFF in a document of four it
    // is 2, and from 5 to 6 it is 0 with every width left as it was.
    const struct {
        int16_t first;
        int16_t last;
        int32_t resized;
        std::vector<int32_t> widths;
    } cases[] = {{2, 3, 2, {2448, 3368, 3368, 2448}},
                 {3, 0x7FFF, 2, {2448, 2448, 3368, 3368}},
                 {5, 6, 0, {2448, 2448, 2448, 2448}}};
    for (const auto& c : cases) {
        // The case before may have left wide pages behind, so all four are stored anew.
        StorePages(4);
        // The height comes before the width here, so the resized pages are 3368 wide.
        EXPECT_EQ(ResizePageSpecs(c.first, c.last, 2381, 3368), c.resized);
        for (int16_t page = 1; page <= 4; ++page)
            EXPECT_EQ(PageWidth(page), c.widths[size_t(page - 1)]) << "page " << page << " from " << c.first;
    }
}

TEST_F(PageSizeDialog, OkCarriesTheSizeIntoTheScorePageFormatWhenItFollows)
{
    for (const bool follows : {true, false}) {
        // The option is global; it is put back straight after the dialog, before the results are
        // compared.
        const bool kept = GetUpdatePageFormatOnMargins();
        SetUpdatePageFormatOnMargins(follows);
        ScorePageFormat = PAGEFORMAT();
        StorePages(3);
        ASSERT_TRUE(Run([](HWND window) {
            SetDlgItemTextA(window, kPageSizeHeightField, "2381");
            SetDlgItemTextA(window, kPageSizeWidthField, "3368");
            SendMessageA(window, WM_COMMAND, IDOK, 0);
        }));
        SetUpdatePageFormatOnMargins(kept);
        // With the option off, the dialog still ends with OK but the score's format keeps its
        // Letter size of 2448 by 3168.
        EXPECT_EQ(ScorePageFormat.PageWidth, follows ? 3368 : 2448);
        EXPECT_EQ(ScorePageFormat.PageHeight, follows ? 2381 : 3168);
    }
}
