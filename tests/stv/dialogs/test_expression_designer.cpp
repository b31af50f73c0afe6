// The expression designer sheet: its pages and the page it opens on, the
// rehearsal-mark numbering and its enclosure, the category-font box and the
// font commands of the menu, the menu's text commands by focus, the
// category font label, and the shape preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "filled_box_shape.h"
#include "fret_dialog_fixture.h"
#include "mfc/afxdlgs.h"
#include "stv/dialogs/expression_designer.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/font_table.h"
#include "support/screen_surface.h"

namespace expression_designer_test {

using namespace fret_dialog_fixture;

constexpr int16_t kDesignerRehearsalCategory = 6;
constexpr int16_t kDesignerWordsCategory = 4;

// The controls belong to the page and the menu, Help, OK and Cancel to the sheet, so a step
// usually needs both windows. The page is asked for while the sheet is open, since the handle is
// that of the page now showing.
HWND DesignerPageOf(HWND sheet)
{
    return HWND(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

void PressDesignerButton(HWND page, int item)
{
    // BM_CLICK makes the button toggle and notify its parent as a real click does, and both are
    // done when SendMessageA returns. Setting the check state directly would not run the page's
    // handler.
    SendMessageA(GetDlgItem(page, item), BM_CLICK, 0, 0);
}

void SendDesignerMenuCommand(HWND sheet, int command)
{
    // A high word of 0 and a null lParam are what a choice from a menu sends, as opposed to a
    // control's notification or an accelerator.
    SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

// Holds a key down (or lets it go) for the thread's key state.
void DesignerKeyState(HWND window, WPARAM key, bool down)
{
    PostMessageA(window, down ? WM_KEYDOWN : WM_KEYUP, key, 0);
    MSG msg{};
    // The messages are taken off the queue but not dispatched, so the window does not act on the
    // key itself. Any other message waiting for this window is dropped with them.
    while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) {
    }
}

EDIT_TEXT_SCROLLER* DesignerEditorOf(HWND page)
{
    // The object is the one kept in the window's user word, so the pointer is good only while the
    // sheet is open.
    return static_cast<EDIT_TEXT_SCROLLER*>(GetWindowUserWord(GetDlgItem(page, kDesignerEditor)));
}

// Selects the first `count` units of the editor's text with Shift+Right.
void DesignerSelectFirst(HWND page, int count)
{
    HWND editor = GetDlgItem(page, kDesignerEditor);
    SetFocus(editor);
    // Home is sent before Shift goes down, so the caret goes to the start and any earlier
    // selection is given up. Shift is released at the end, or later keys would go on extending the
    // selection. The focus stays on the editor.
    SendMessageA(editor, WM_KEYDOWN, VK_HOME, 0);
    DesignerKeyState(editor, VK_SHIFT, true);
    for (int i = 0; i < count; ++i)
        SendMessageA(editor, WM_KEYDOWN, VK_RIGHT, 0);
    DesignerKeyState(editor, VK_SHIFT, false);
}

// Whites the shape preview, paints it again and answers the box of its ink
// (left > right when none) and its client rectangle.
RECT DesignerPreviewInk(HWND page, RECT* client)
{
    HWND preview = GetDlgItem(page, kDesignerShapePreview);
    GetClientRect(preview, client);
    HDC dc = GetDC(preview);
    // With the surface white first, whatever ink is found afterwards comes from the repaint that
    // follows and not from an earlier one.
    PatBlt(dc, 0, 0, client->right, client->bottom, WHITENESS);
    ReleaseDC(preview, dc);
    RedrawWindowNow(preview, false);
    return WindowInkBox(preview);
}

bool DesignerMenuEnabled(HWND sheet, UINT command)
{
    const UINT state = GetMenuState(GetMenu(sheet), command, MF_BYCOMMAND);
    // GetMenuState answers -1 for a command that the menu does not have. That counts as not
    // enabled, so a false answer covers missing commands as well as greyed ones.
    return state != UINT(-1) && (state & (MF_GRAYED | MF_DISABLED)) == 0;
}

// Carries one expression through the sheet. The members are the input of a run and, after OK, also
// its output, so a second Run on the same object starts from what the first one stored. After
// Cancel they keep their values.
struct DesignerRun {
    TextExpression text;
    ShapeExpression shape;
    // 1 stands for a text expression, and the shape preview test sets 0 for a shape.
    uint8_t kind = 1;
    INT_PTR result = 0;
    int32_t firstPage = 0;
    int32_t openedOn = -1;

    void Run()
    {
        SCExpressionDesignerDlg designer("Expression Designer", nullptr, firstPage);
        designer.SetExpression(text, shape, &kind, -1);
        // Returns only when the sheet has been closed, so a step must be registered before Run,
        // and that step must end with a click on OK or Cancel.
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
        // The last page is remembered outside the sheet and would carry over from one test to the
        // next, so it is set back at both ends.
        SetLastDesignerPage(0);
        DefineFont(2, "Lindenholt");
        MarkingCategory rehearsal;
        rehearsal.SetCategoryType(kMarkingCategoryRehearsalMarks);
        rehearsal.SetTextFont(FONTSPEC{2, 14, 0});
        // The rehearsal marks get a text font and a music font, while the words category below
        // gets a text font alone. The test of the category font label depends on that difference.
        rehearsal.SetMusicFont(FONTSPEC{2, 24, 0});
        ASSERT_EQ(rehearsal.Save(kDesignerRehearsalCategory), kDesignerRehearsalCategory);
        MarkingCategory words;
        words.SetCategoryType(kMarkingCategoryExpressiveText);
        words.SetTextFont(FONTSPEC{2, 12, 0});
        ASSERT_EQ(words.Save(kDesignerWordsCategory), kDesignerWordsCategory);
        // The starting category of each test that does not set its own.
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
        // Page indexes start at 0, so this is the second page. The sheet opened on 2 as asked and
        // is closed on 1, and the next run, asking for 0, must then open on 1.
        EXPECT_TRUE(SendMessageA(sheet, PSM_SETCURSEL, 1, 0));
        Click(sheet, IDOK);
    };
    run.Run();
    EXPECT_EQ(run.openedOn, 2);
    EXPECT_EQ(GetLastDesignerPage(), 1);
    run.firstPage = 0;
    // Replaces the step of the first run, since the steps are kept by template.
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) { Click(sheet, IDCANCEL); };
    run.Run();
    EXPECT_EQ(run.openedOn, 1);
}

TEST_F(ExpressionDesignerSheet, TheHelpButtonTakesThePlaceOfApply)
{
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        // The Help button has a command id of its own, so the Apply button has to be gone and not
        // merely renamed.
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
        // Ordinary text is put in first to show that switching the numbering on replaces it rather
        // than adding the mark to it.
        SetDlgItemTextA(page, kDesignerEditor, "Allegro");
        PressDesignerButton(page, kDesignerRehearsalNumberCheck);
        const std::string numbered = ItemText(page, kDesignerEditor);
        EXPECT_NE(numbered.find("^rehearsal()"), std::string::npos) << numbered;
        EXPECT_EQ(numbered.find("Allegro"), std::string::npos) << numbered;
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, kDesignerRehearsalStyleCombo)));
        PressDesignerButton(page, kDesignerRehearsalNumberCheck);
        // The search leaves out the closing bracket, so a mark with something between its brackets
        // would be found too.
        EXPECT_EQ(ItemText(page, kDesignerEditor).find("^rehearsal("), std::string::npos);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, kDesignerRehearsalStyleCombo)));
        // The third click leaves the numbering on for OK: on, off, on.
        PressDesignerButton(page, kDesignerRehearsalNumberCheck);
        Click(sheet, IDOK);
    };
    run.Run();
    EXPECT_EQ(run.text.enclosure.GetShapeKind(), 6);
    EXPECT_NE(run.text.flag & kTextExprHasEnclosure, 0);
    EXPECT_EQ(run.text.categorySpecific, 1);
    EXPECT_NE(run.text.flag & kTextExprHidesMeasureNumber, 0);

    // This run begins with the result of the first, so the box is already checked and a single
    // click clears it. The enclosure goes from kind 6 to kind 1, and the style from 1 to 0.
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
    // With a style of 3 the box opens checked. Clearing it removes the flag that hides the measure
    // number but leaves the 3, whereas in the test before this one a style of 1 fell to 0.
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
    // One word holds both the category id and the flag for the category's fonts. That is why the
    // result is tested with a mask further down and not compared as a whole.
    run.text.category = uint16_t(kDesignerRehearsalCategory | kExprCategoryFonts);
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        HWND page = DesignerPageOf(sheet);
        EXPECT_EQ(IsDlgButtonChecked(page, kDesignerUseCategoryFontCheck), UINT(BST_CHECKED));
        // Not a font command, as the checks at the end confirm, so the box must stay checked. The
        // next command, 29645, does clear it.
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
        // The enabled states are refreshed on this message, which Windows sends when a menu is
        // about to open. It has to be sent again after each change of focus, or the states of the
        // last refresh would be read.
        SendMessageA(sheet, WM_INITMENU, WPARAM(GetMenu(sheet)), 0);
        EXPECT_TRUE(DesignerMenuEnabled(sheet, 29645));
        EXPECT_TRUE(DesignerMenuEnabled(sheet, 29637));
        EXPECT_FALSE(DesignerMenuEnabled(sheet, 29622));
        SetFocus(GetDlgItem(page, kDesignerDescriptionField));
        SendMessageA(sheet, WM_INITMENU, WPARAM(GetMenu(sheet)), 0);
        // The list includes 29645 and 29637, which were enabled a moment ago. Only the focus has
        // changed since then.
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
        // A search and not a comparison, because the label may say more than the font's name.
        EXPECT_NE(ItemText(page, kDesignerCategoryFontLabel).find("Lindenholt"), std::string::npos);
        EXPECT_FALSE(ItemShown(page, kDesignerSizeCombo));
        // Once the category's fonts are no longer used, the combos for font and size have to come
        // back.
        PressDesignerButton(page, kDesignerUseCategoryFontCheck);
        EXPECT_TRUE(ItemShown(page, kDesignerFontCombo));
        EXPECT_TRUE(ItemShown(page, kDesignerSizeCombo));
        Click(sheet, IDCANCEL);
    };
    run.Run();
}

TEST_F(ExpressionDesignerSheet, AnEffectBoxStylesTheSelectionOnlyAndShowsMixedStylesClear)
{
    run.text.category = kDesignerWordsCategory;
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        HWND page = DesignerPageOf(sheet);
        ASSERT_NE(DesignerEditorOf(page), nullptr) << "the editor window is the scrolling editor";
        SetDlgItemTextA(page, kDesignerEditor, "poco a poco");
        // Takes in the first "poco", four of the eleven characters.
        DesignerSelectFirst(page, 4);
        EDIT_TEXT_BLOCK* block = DesignerEditorOf(page)->GetBlock();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetSelectionEnd(), 4);
        EXPECT_EQ(IsDlgButtonChecked(page, kDesignerBoldCheck), UINT(BST_UNCHECKED));
        PressDesignerButton(page, kDesignerBoldCheck);
        EXPECT_EQ(IsDlgButtonChecked(page, kDesignerBoldCheck), UINT(BST_CHECKED)) << "the selection is bold";

        // The whole text is bold in part only: the box shows clear.
        DesignerSelectFirst(page, 11);
        EXPECT_EQ(IsDlgButtonChecked(page, kDesignerBoldCheck), UINT(BST_UNCHECKED));

        // A size chosen from the list applies to the selection.
        HWND sizes = GetDlgItem(page, kDesignerSizeCombo);
        // Starting from -1 searches the whole list, and a negative answer means that the size is
        // not in it.
        const LRESULT at = SendMessageA(sizes, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("24"));
        ASSERT_GE(at, 0);
        SendMessageA(sizes, CB_SETCURSEL, WPARAM(at), 0);
        // CB_SETCURSEL does not notify the parent, so the page hears of the new size only through
        // this message.
        Notify(page, kDesignerSizeCombo, CBN_SELCHANGE);
        TEXTSTYLE style;
        TEXT_STYLE_MASK mask;
        DesignerEditorOf(page)->GetSelectionStyle(&style, &mask);
        EXPECT_EQ(style.size, 24);
        // The size bit in the mask says that the whole selection shares the size. Without it,
        // style.size alone would not show that.
        EXPECT_TRUE(mask.Test(TEXT_STYLE_MASK::kSize));
        Click(sheet, IDOK);
    };
    run.Run();
    TEXTSTYLE first, last;
    // Position 1 lies in the bold first word and position 8 well past it. Bold must differ between
    // the two, while the size, applied to all eleven characters, must be 24 at both.
    ASSERT_TRUE(run.text.text.GetStyleAt(1, &first));
    ASSERT_TRUE(run.text.text.GetStyleAt(8, &last));
    EXPECT_NE(first.efx & kFontEffectBold, 0);
    EXPECT_EQ(last.efx & kFontEffectBold, 0);
    EXPECT_EQ(first.size, 24);
    EXPECT_EQ(last.size, 24);
}

TEST_F(ExpressionDesignerSheet, TheShortcutsReachTheEditorOnlyWithTheFocusOnIt)
{
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        HWND page = DesignerPageOf(sheet);
        // FromHandlePermanent answers only an object already attached to the window and makes no
        // temporary one, so this is the page of the running sheet. The cast gives null if the page
        // is of another class.
        auto* designer = dynamic_cast<SCMarkingDesignerPage*>(CWnd::FromHandlePermanent(page));
        ASSERT_NE(designer, nullptr);
        SetDlgItemTextA(page, kDesignerEditor, "sempre");
        HWND editor = GetDlgItem(page, kDesignerEditor);
        // Passed straight to PreTranslateMessage and never queued, so the answer alone tells
        // whether the page took the key.
        MSG key{editor, WM_KEYDOWN, WPARAM('A'), 0, 0, {0, 0}};
        SetFocus(GetDlgItem(page, kDesignerDescriptionField));
        // Ctrl stays down through both tries, and the message names the editor both times. Only
        // the focus differs, so it is the focus that decides.
        DesignerKeyState(editor, VK_CONTROL, true);
        EXPECT_FALSE(designer->PreTranslateMessage(&key));
        SetFocus(editor);
        EXPECT_TRUE(designer->PreTranslateMessage(&key)) << "Ctrl+A of the designer's shortcuts";
        DesignerKeyState(editor, VK_CONTROL, false);
        EDIT_TEXT_BLOCK* block = DesignerEditorOf(page)->GetBlock();
        EXPECT_EQ(block->GetSelectionStart(), 0);
        EXPECT_EQ(block->GetSelectionEnd(), block->GetCount()) << "select all went through the sheet";
        // Ctrl is up again by now, so this is a plain Q, and false leaves it to the ordinary
        // handling of keys.
        key.wParam = WPARAM('Q');
        EXPECT_FALSE(designer->PreTranslateMessage(&key));
        Click(sheet, IDCANCEL);
    };
    run.Run();
}

TEST_F(ExpressionDesignerSheet, TheShapePreviewDrawsTheShapeFittedInsideItsMargin)
{
    // Three times as wide as high: the preview's width decides.
    run.shape.textOrShapeId = filled_box_shape::SaveFilledBoxShape(0, 0, 600, 200);
    // An id of 0 would mean that no shape was stored, and the preview would have nothing to draw.
    ASSERT_NE(run.shape.textOrShapeId, 0);
    run.kind = 0;
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        HWND page = DesignerPageOf(sheet);
        RECT client{};
        const RECT ink = DesignerPreviewInk(page, &client);
        ASSERT_LE(ink.left, ink.right) << "the shape was drawn";
        EXPECT_GE(ink.left, 5);
        EXPECT_GE(ink.top, 5);
        EXPECT_LE(ink.right, client.right - 5);
        EXPECT_LE(ink.bottom, client.bottom - 5);
        // It spans the area inside the margin from side to side, centred
        // from top to bottom, three times as wide as high.
        EXPECT_LE(std::abs(int(ink.left) - 5), 2);
        // The box of ink includes its last pixel, so the far edge is at right - 6. In a client
        // area 100 wide the ink runs from 5 to 94.
        EXPECT_LE(std::abs(int(ink.right) - int(client.right - 6)), 2);
        // When the ink is centred, top and bottom add up to the height less one: rows 35 to 64 of
        // 100 give 99.
        EXPECT_LE(std::abs(int(ink.top + ink.bottom) - int(client.bottom - 1)), 3);
        const int inkWidth = int(ink.right - ink.left + 1);
        const int inkHeight = int(ink.bottom - ink.top + 1);
        // For an ink width of 90 the height should be 30. The tolerance allows for rounding at the
        // edges.
        EXPECT_LE(std::abs(inkWidth - 3 * inkHeight), 4);
        Click(sheet, IDCANCEL);
    };
    run.Run();
}

TEST_F(ExpressionDesignerSheet, TheShapePreviewOfAMissingShapeStaysEmpty)
{
    // 0 names no shape at all, and 977 is an id under which this test has stored nothing.
    for (uint16_t shape : {uint16_t(0), uint16_t(977)}) {
        run.shape.textOrShapeId = shape;
        FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
            RECT client{};
            const RECT ink = DesignerPreviewInk(DesignerPageOf(sheet), &client);
            // The preview is wider than its two margins of 5 together, so lack of room is not what
            // keeps it empty.
            EXPECT_GT(client.right, 10);
            EXPECT_GT(ink.left, ink.right) << "nothing drawn";
            Click(sheet, IDCANCEL);
        };
        run.Run();
    }
}

}  // namespace expression_designer_test
