// The expression designer sheet: its pages and the page it opens on, the
// rehearsal-mark numbering and its enclosure, the category-font box and the
// font commands of the menu, the menu's text commands by focus, and the
// category font label.
#include <gtest/gtest.h>

#include <string>

#include "fret_dialog_fixture.h"
#include "mfc/afxdlgs.h"
#include "stv/dialogs/expression_designer.h"
#include "velmar/expressions/marking_category.h"
#include "velmar/util/font_table.h"

namespace expression_designer_test {

using namespace fret_dialog_fixture;

constexpr int16_t kDesignerRehearsalCategory = 6;
constexpr int16_t kDesignerWordsCategory = 4;

HWND DesignerPageOf(HWND sheet)
{
    return HWND(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

void PressDesignerButton(HWND page, int item)
{
    SendMessageA(GetDlgItem(page, item), BM_CLICK, 0, 0);
}

void SendDesignerMenuCommand(HWND sheet, int command)
{
    SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

bool DesignerMenuEnabled(HWND sheet, UINT command)
{
    const UINT state = GetMenuState(GetMenu(sheet), command, MF_BYCOMMAND);
    return state != UINT(-1) && (state & (MF_GRAYED | MF_DISABLED)) == 0;
}

struct DesignerRun {
    TextExpression text;
    ShapeExpression shape;
    uint8_t kind = 1;
    INT_PTR result = 0;
    int32_t firstPage = 0;
    int32_t openedOn = -1;

    void Run()
    {
        SCExpressionDesignerDlg designer("Expression Designer", nullptr, firstPage);
        designer.SetExpression(text, shape, &kind, -1);
        result = designer.DoModal();
        openedOn = designer.GetActualFirstPage();
        if (result == IDOK)
            designer.GetExpression(text, shape, &kind);
    }
};

class ExpressionDesignerSheet : public FretDialogDocument {
protected:
    void SetUp() override
    {
        FretDialogDocument::SetUp();
        SetLastDesignerPage(0);
        DefineFont(2, "Lindenholt");
        MarkingCategory rehearsal;
        rehearsal.SetCategoryType(kMarkingCategoryRehearsalMarks);
        rehearsal.SetTextFont(FONTSPEC{2, 14, 0});
        rehearsal.SetMusicFont(FONTSPEC{2, 24, 0});
        ASSERT_EQ(rehearsal.Save(kDesignerRehearsalCategory), kDesignerRehearsalCategory);
        MarkingCategory words;
        words.SetCategoryType(kMarkingCategoryExpressiveText);
        words.SetTextFont(FONTSPEC{2, 12, 0});
        ASSERT_EQ(words.Save(kDesignerWordsCategory), kDesignerWordsCategory);
        run.text.category = kDesignerRehearsalCategory;
    }
    void TearDown() override
    {
        SetLastDesignerPage(0);
        FretDialogDocument::TearDown();
    }
    DesignerRun run;
};

TEST_F(ExpressionDesignerSheet, AFirstPageOfZeroOpensThePageLastClosedOn)
{
    run.firstPage = 2;
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        EXPECT_TRUE(SendMessageA(sheet, PSM_SETCURSEL, 1, 0));
        Click(sheet, IDOK);
    };
    run.Run();
    EXPECT_EQ(run.openedOn, 2);
    EXPECT_EQ(GetLastDesignerPage(), 1);
    run.firstPage = 0;
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) { Click(sheet, IDCANCEL); };
    run.Run();
    EXPECT_EQ(run.openedOn, 1);
}

TEST_F(ExpressionDesignerSheet, TheHelpButtonTakesThePlaceOfApply)
{
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        EXPECT_EQ(GetDlgItem(sheet, ID_APPLY_NOW), nullptr);
        HWND help = GetDlgItem(sheet, kDesignerHelpCommand);
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(ItemText(sheet, kDesignerHelpCommand), "Help");
        EXPECT_NE(GetMenu(sheet), nullptr) << "the sheet has the text menu";
        Click(sheet, IDCANCEL);
    };
    run.Run();
}

TEST_F(ExpressionDesignerSheet, RehearsalNumberingInsertsTheMarkAndEnclosesIt)
{
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        HWND page = DesignerPageOf(sheet);
        SetDlgItemTextA(page, kDesignerEditor, "Allegro");
        PressDesignerButton(page, kDesignerRehearsalNumberCheck);
        EXPECT_EQ(ItemText(page, kDesignerEditor), "^rehearsal()");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, kDesignerRehearsalStyleCombo)));
        PressDesignerButton(page, kDesignerRehearsalNumberCheck);
        EXPECT_EQ(ItemText(page, kDesignerEditor), "");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, kDesignerRehearsalStyleCombo)));
        PressDesignerButton(page, kDesignerRehearsalNumberCheck);
        Click(sheet, IDOK);
    };
    run.Run();
    EXPECT_EQ(run.text.enclosure.GetShapeKind(), 6);
    EXPECT_NE(run.text.flag & kTextExprHasEnclosure, 0);
    EXPECT_EQ(run.text.categorySpecific, 1);
    EXPECT_NE(run.text.flag & kTextExprHidesMeasureNumber, 0);

    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        PressDesignerButton(DesignerPageOf(sheet), kDesignerRehearsalNumberCheck);
        Click(sheet, IDOK);
    };
    run.Run();
    EXPECT_EQ(run.text.enclosure.GetShapeKind(), 1);
    EXPECT_EQ(run.text.flag & kTextExprHasEnclosure, 0);
    EXPECT_EQ(run.text.categorySpecific, 0);
}

TEST_F(ExpressionDesignerSheet, ClearingTheNumberingKeepsAStyleOfTwoOrMore)
{
    run.text.categorySpecific = 3;
    run.text.flag = kTextExprHidesMeasureNumber;
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        HWND page = DesignerPageOf(sheet);
        EXPECT_EQ(IsDlgButtonChecked(page, kDesignerRehearsalNumberCheck), UINT(BST_CHECKED));
        PressDesignerButton(page, kDesignerRehearsalNumberCheck);
        Click(sheet, IDOK);
    };
    run.Run();
    EXPECT_EQ(run.text.categorySpecific, 3);
    EXPECT_EQ(run.text.flag & kTextExprHidesMeasureNumber, 0);
}

TEST_F(ExpressionDesignerSheet, AFontCommandEndsTheUseOfTheCategoryFontsAndOtherCommandsDoNot)
{
    run.text.category = uint16_t(kDesignerRehearsalCategory | kExprCategoryFonts);
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        HWND page = DesignerPageOf(sheet);
        EXPECT_EQ(IsDlgButtonChecked(page, kDesignerUseCategoryFontCheck), UINT(BST_CHECKED));
        SendDesignerMenuCommand(sheet, 29671);
        EXPECT_EQ(IsDlgButtonChecked(page, kDesignerUseCategoryFontCheck), UINT(BST_CHECKED));
        SendDesignerMenuCommand(sheet, 29645);
        EXPECT_EQ(IsDlgButtonChecked(page, kDesignerUseCategoryFontCheck), UINT(BST_UNCHECKED));
        Click(sheet, IDOK);
    };
    run.Run();
    EXPECT_EQ(run.text.category & kExprCategoryFonts, 0);
    EXPECT_TRUE(IsFontCommand(29607));
    EXPECT_FALSE(IsFontCommand(29640));
    EXPECT_FALSE(IsFontCommand(29671));
}

TEST_F(ExpressionDesignerSheet, TextCommandsAreEnabledOnlyWithTheFocusOnTheEditor)
{
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        HWND page = DesignerPageOf(sheet);
        SetFocus(GetDlgItem(page, kDesignerEditor));
        SendMessageA(sheet, WM_INITMENU, WPARAM(GetMenu(sheet)), 0);
        EXPECT_TRUE(DesignerMenuEnabled(sheet, 29645));
        EXPECT_TRUE(DesignerMenuEnabled(sheet, 29637));
        EXPECT_FALSE(DesignerMenuEnabled(sheet, 29622));
        SetFocus(GetDlgItem(page, kDesignerDescriptionField));
        SendMessageA(sheet, WM_INITMENU, WPARAM(GetMenu(sheet)), 0);
        for (UINT command : {10501u, 29607u, 29645u, 53160u, 29637u, 29622u})
            EXPECT_FALSE(DesignerMenuEnabled(sheet, command)) << command;
        Click(sheet, IDCANCEL);
    };
    run.Run();
}

TEST_F(ExpressionDesignerSheet, ACategoryWithOneFontShowsItsDescriptionInsteadOfTheFontCombo)
{
    run.text.category = uint16_t(kDesignerWordsCategory | kExprCategoryFonts);
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        HWND page = DesignerPageOf(sheet);
        EXPECT_TRUE(ItemShown(page, kDesignerCategoryFontLabel));
        EXPECT_FALSE(ItemShown(page, kDesignerFontCombo));
        EXPECT_NE(ItemText(page, kDesignerCategoryFontLabel).find("Lindenholt"), std::string::npos);
        EXPECT_FALSE(ItemShown(page, kDesignerSizeCombo));
        PressDesignerButton(page, kDesignerUseCategoryFontCheck);
        EXPECT_TRUE(ItemShown(page, kDesignerFontCombo));
        EXPECT_TRUE(ItemShown(page, kDesignerSizeCombo));
        Click(sheet, IDCANCEL);
    };
    run.Run();
}

}  // namespace expression_designer_test
