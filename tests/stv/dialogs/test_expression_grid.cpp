// The expression grid: it lists text and shape expressions in the stored
// order; New follows the category the selection shares and Edit and
// Duplicate refuse a shape expression; a copy's description ends in the
// copy suffix within 96 characters; a typed letter binds a metatool key
// while arrows move; moves change only the order; the staff-list choices
// set the list and end the dialog with OK.
#include "stv/dialogs/expression_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "../../velmar/db/undo_edit_document.h"
#include "../markingtools/scripted_dialogs.h"
#include "support/page_ink.h"
#include "velmar/dialogs/dialog_bool.h"
#include "stv/markingtools/expression_tool.h"
#include "stv/markingtools/select_dialog_item_editing.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/marking_category.h"
#include "velmar/expressions/metatools.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "win32/windows.h"

namespace expression_grid_test {

// Takes the place of the designer and behaves as if the user had typed a description and pressed
// OK. It leaves the category as it was handed in, and the kind 1 makes the grid store a text and
// not a shape.
bool AcceptAsText(TextExpression& text, ShapeExpression&, uint8_t* textKind)
{
    text.SetDescription("new one");
    *textKind = 1;
    return true;
}

class ExpressionGrid : public UndoEditDocument {
protected:
    // These numbers serve as the category's type and as the id it is stored under, since
    // StoreCategory saves each category at the number of its type.
    static constexpr int16_t kDynamics = 1;
    static constexpr int16_t kTempo = 2;

    void SetUp() override
    {
        UndoEditDocument::SetUp();
        StoreCategory(kDynamics, "Dynamics");
        StoreCategory(kTempo, "Tempo Marks");
        // The category last shown is kept in a setting that outlives a grid. Starting from 0 makes
        // a new grid list all categories, and TearDown puts it back for the tests that follow.
        SetSettingInt(MakeSettingID(kSettingsSectionSettings, kExprCategorySettingKey), 0);
    }
    void TearDown() override
    {
        SetSettingInt(MakeSettingID(kSettingsSectionSettings, kExprCategorySettingKey), 0);
        UndoEditDocument::TearDown();
    }

    static void StoreCategory(int16_t type, const char* name)
    {
        MarkingCategory category;
        category.SetCategoryType(type);
        category.SetName(name);
        ASSERT_EQ(category.Save(type), type);
    }

    // Saves under a fixed id, so a second call with that id replaces the record. Tests that loop
    // over cases use this to begin each pass with a fresh expression. The category word gets the
    // id alone, without flags.
    static void StoreText(uint16_t id, int16_t category, const char* description = "")
    {
        TextExpression expression;
        expression.category = uint16_t(category);
        expression.SetDescription(description);
        ASSERT_TRUE(expression.Save(id));
    }

    // The default flag makes the shape appear in the grid. Passing 0 stores one that exists but is
    // not listed.
    static void StoreShape(uint16_t id, int16_t category, uint16_t flag = kShapeExprListed)
    {
        ShapeExpression expression;
        expression.category = uint16_t(category);
        expression.flag = flag;
        ASSERT_TRUE(expression.Save(id));
    }

    // Expected captions are read from the resources, so the tests do not depend on their wording.
    // The buffer starts zeroed, so a missing string gives an empty text, and a longer one is cut
    // at 127 characters.
    static std::string Text(int32_t id)
    {
        char text[128] = {};
        LoadStringA(ResourceLibraryHandle, UINT(id), text, int(sizeof text));
        return text;
    }
};

// Opens a grid without asking for an expression. The tag still names the text kind, but there is
// no item to go with it.
constexpr SelectionDialogItem kNone{kNoSelectionItem, kTextExprDefTag};

TEST_F(ExpressionGrid, BothKindsAreListedAndAShapeWithoutTheListedFlagIsLeftOut)
{
    StoreText(1, kDynamics);
    StoreText(2, kTempo);
    StoreShape(1, kDynamics);
    StoreShape(2, kDynamics, 0);
    ExprSelectDialog grid(kNone, false, -1, false);
    grid.Init(400, 300, false);
    // Four expressions are stored and three are listed, texts before shapes. Text 1 and shape 1
    // share an id, so only the tag tells them apart.
    ASSERT_EQ(grid.GetItemCount(), 3);
    EXPECT_EQ(grid.GetItemAt(0), (SelectionDialogItem{1, kTextExprDefTag}));
    EXPECT_EQ(grid.GetItemAt(1), (SelectionDialogItem{2, kTextExprDefTag}));
    EXPECT_EQ(grid.GetItemAt(2), (SelectionDialogItem{1, kShapeExprDefTag}));
}

TEST_F(ExpressionGrid, MixedCategoriesDisableNewAndEmptyTheCategoryLine)
{
    StoreText(1, kDynamics, "forte");
    StoreShape(1, kTempo);
    // The first selection is the one text handed in, so the category is clear and its name can be
    // checked in the line and in the caption before a second category joins.
    ExprSelectDialog grid(SelectionDialogItem{1, kTextExprDefTag}, false, -1, false);
    grid.Init(400, 300, false);
    ASSERT_EQ(grid.GetItemCount(), 2);
    EXPECT_TRUE(grid.IsNewEnabled()) << "one text of the dynamics selected";
    EXPECT_EQ(grid.GetCategoryText(), "Dynamics: forte");
    EXPECT_EQ(grid.GetNewCaption(), Text(kExprNewCaptionStart) + "Dynamics" + Text(kExprNewCaptionEnd));
    RECT second{};
    ASSERT_TRUE(grid.GetCellRect(1, &second));
    // The click lands two pixels inside the second cell, and its last argument adds that cell to
    // the selection instead of replacing it. The count of 2 is asserted first, since the checks
    // after it need a mixed selection.
    ASSERT_TRUE(grid.Click(second.left + 2, second.top + 2, false, true));
    ASSERT_EQ(grid.CountSelected(false), 2);
    EXPECT_FALSE(grid.IsNewEnabled());
    EXPECT_EQ(grid.GetCategoryText(), "");
    // With no shared category the caption is its start and end with no name between them.
    EXPECT_EQ(grid.GetNewCaption(), Text(kExprNewCaptionStart) + Text(kExprNewCaptionEnd));
}

TEST_F(ExpressionGrid, AShapeExpressionAsTheSelectionDisablesEditAndDuplicate)
{
    StoreText(1, kDynamics);
    StoreShape(1, kDynamics);
    ExprSelectDialog text(SelectionDialogItem{1, kTextExprDefTag}, false, -1, false);
    text.Init(400, 300, false);
    EXPECT_TRUE(text.GetButtons().edit);
    EXPECT_TRUE(text.GetButtons().duplicate);
    // The same id and the same category as above, so only the kind can make the difference.
    ExprSelectDialog shape(SelectionDialogItem{1, kShapeExprDefTag}, false, -1, false);
    shape.Init(400, 300, false);
    // Asserted before the buttons are read, because a grid that had fallen back to the text would
    // say nothing about shapes.
    ASSERT_EQ(shape.GetSelection(), (SelectionDialogItem{1, kShapeExprDefTag}));
    EXPECT_FALSE(shape.GetButtons().edit);
    EXPECT_FALSE(shape.GetButtons().duplicate);
    EXPECT_TRUE(shape.GetButtons().ok);
}

TEST_F(ExpressionGrid, ADuplicatedDescriptionKeepsNinetySixCharactersEndingInTheSuffix)
{
    const std::string suffix = Text(kExprDuplicateSuffix);
    // With an empty suffix the three cases below could not show what they are meant to.
    ASSERT_FALSE(suffix.empty());
    struct Case {
        std::string description;
        std::string copy;
    };
    // In the first case the description is cut to make room for a space and the suffix: a suffix
    // of six characters would leave 89 letters, and 89 + 1 + 6 is 96. A short description is kept
    // whole, and one that already ends in the suffix does not get it twice.
    const Case cases[] = {
        {std::string(96, 'd'), std::string(96 - suffix.size() - 1, 'd') + " " + suffix},
        {"sfz", "sfz " + suffix},
        {"sfz " + suffix, "sfz " + suffix},
    };
    for (const Case& c : cases) {
        StoreText(1, kDynamics, c.description.c_str());
        ExprSelectDialog grid(SelectionDialogItem{1, kTextExprDefTag}, false, -1, false);
        grid.Init(400, 300, false);
        // DuplicateItem is called directly here and not through a command, so the test itself
        // opens the undo edit around the new record and closes it afterwards.
        StartUndoEdit(0, 0, kToolId, nullptr, 0, "copy");
        SelectionDialogItem copy;
        ASSERT_TRUE(grid.DuplicateItem(SelectionDialogItem{1, kTextExprDefTag}, &copy));
        EndUndoEdit(0, 0);
        // Loaded by the id that was handed back, so the copies left by earlier passes do not
        // matter.
        TextExpression stored;
        ASSERT_TRUE(stored.Load(copy.id));
        EXPECT_EQ(std::string(stored.GetDescription()), c.copy) << c.description;
        EXPECT_LE(std::string(stored.GetDescription()).size(), 96u);
    }
}

TEST_F(ExpressionGrid, ATypedLetterBindsThatKeyAndAnArrowMovesTheSelection)
{
    StoreText(1, kDynamics);
    StoreText(2, kDynamics);
    ExprSelectDialog grid(SelectionDialogItem{2, kTextExprDefTag}, false, -1, false);
    grid.Init(400, 300, false);
    // Text 2 stands in the second cell, so the left arrow has somewhere to go later in the test.
    ASSERT_EQ(grid.GetCurrentIndex(), 1);
    EXPECT_TRUE(grid.OnKeyDown('F'));
    // The lookup goes from expression to key and answers 0 when no key is bound, as the last check
    // expects for expression 1.
    EXPECT_EQ(FindExprMetatool(2, true, 0), uint16_t('F'));
    EXPECT_EQ(grid.GetCurrentIndex(), 1) << "a metatool key does not move";
    EXPECT_TRUE(grid.OnKeyDown(VK_LEFT));
    EXPECT_EQ(grid.GetCurrentIndex(), 0);
    EXPECT_EQ(grid.GetSelection(), (SelectionDialogItem{1, kTextExprDefTag}));
    EXPECT_EQ(FindExprMetatool(1, true, 0), 0) << "the arrow bound nothing";
}

TEST_F(ExpressionGrid, AMoveChangesTheOrderAndKeepsTheDefinitions)
{
    StoreText(1, kDynamics, "first");
    StoreText(2, kDynamics, "second");
    ExprSelectDialog grid(SelectionDialogItem{2, kTextExprDefTag}, false, -1, false);
    grid.Init(400, 300, false);
    // True moves the selection towards the front: text 2 goes from cell 1 to cell 0.
    ASSERT_TRUE(grid.MoveSelectedItems(true));
    EXPECT_EQ(grid.GetItemAt(0), (SelectionDialogItem{2, kTextExprDefTag}));
    TextExpression first;
    // Text 1 still has its own description, so the move exchanged places in the order and not the
    // records themselves.
    ASSERT_TRUE(first.Load(1));
    EXPECT_STREQ(first.GetDescription(), "first") << "definitions keep their ids";
    // The first grid is closed before a second one is opened, and the second must find the new
    // order in the document. Nothing else passes between the two.
    grid.OnClose(false);
    ExprSelectDialog reopened(kNone, false, -1, false);
    reopened.Init(400, 300, false);
    EXPECT_EQ(reopened.GetItemAt(0), (SelectionDialogItem{2, kTextExprDefTag})) << "the stored order came back";
}

TEST_F(ExpressionGrid, TheStaffListChoicesSetTheListAndEndWithOk)
{
    StoreText(1, kDynamics);
    struct Case {
        int32_t command;
        bool ends;
        int16_t list;
    };
    // All staves is list 0 and no list is -1, while a command counted from kExprStaffListAssign
    // gives its distance as the list, so + 3 is list 3. Dismissing the menu ends nothing and
    // leaves the -1 that the grid started with.
    const Case cases[] = {
        {kExprStaffListAll, true, 0},
        {kExprStaffListNone, true, -1},
        {kExprStaffListAssign + 3, true, 3},
        {kExprStaffListDismissed, false, -1},
    };
    for (const Case& c : cases) {
        // A new grid for each case, since a choice ends the dialog. The last argument asks for the
        // staff-list button, and the grid after the loop passes false and must not show it.
        ExprSelectDialog grid(SelectionDialogItem{1, kTextExprDefTag}, true, -1, true);
        grid.Init(400, 300, false);
        EXPECT_TRUE(grid.IsStaffListButtonShown());
        EXPECT_TRUE(grid.IsStaffListButtonEnabled());
        EXPECT_EQ(grid.ApplyStaffListCommand(c.command), c.ends) << c.command;
        EXPECT_EQ(grid.GetChosenStaffList(), c.list) << c.command;
        EXPECT_EQ(grid.ClosedWithOk(), c.ends) << c.command;
    }
    ExprSelectDialog plain(SelectionDialogItem{1, kTextExprDefTag}, true, -1, false);
    plain.Init(400, 300, false);
    EXPECT_FALSE(plain.IsStaffListButtonShown());
}

TEST_F(ExpressionGrid, ThePopUpsAllStavesChoiceGivesListZero)
{
    StoreText(1, kDynamics);
    ExprSelectDialog grid(SelectionDialogItem{1, kTextExprDefTag}, true, -1, true);
    grid.Init(400, 300, false);
    // The answer is queued before the command, because the menu is opened and answered inside
    // HandleCommand.
    StvPushPopupMenuAnswer(UINT(kExprStaffListAll));
    EXPECT_TRUE(grid.HandleCommand(kExprSelectStaffListButton, false));
    EXPECT_EQ(grid.GetChosenStaffList(), 0);
    EXPECT_TRUE(grid.ClosedWithOk());
}

TEST_F(ExpressionGrid, DeletingAnExpressionDropsItsMetatoolAndRenumbersTheHigherOnes)
{
    StoreText(1, kDynamics);
    StoreText(2, kDynamics);
    StoreText(3, kDynamics);
    METADYNAM second(2, 1);
    ASSERT_TRUE(second.Save('B'));
    METADYNAM third(3, 1);
    ASSERT_TRUE(third.Save('C'));
    ExprSelectDialog grid(SelectionDialogItem{2, kTextExprDefTag}, false, -1, false);
    grid.Init(400, 300, false);
    // Only the references are adjusted here. The key B, bound to expression 2, loses its binding,
    // and C, bound to 3, must now name 2 because the higher ids move down by one.
    grid.RemoveItemReferences(SelectionDialogItem{2, kTextExprDefTag}, 1);
    EXPECT_EQ(FindExprMetatool(2, true, 0), uint16_t('C')) << "expression 3 became 2";
    METADYNAM gone;
    // Both outcomes count as dropped: a record that no longer loads, and one that loads with 0 as
    // its first word.
    EXPECT_FALSE(gone.Load('B') && gone.words[0] != 0);
}

TEST_F(ExpressionGrid, ANewExpressionFromTheDesignerJoinsTheGridSelected)
{
    StoreText(1, kDynamics, "forte");
    ExprSelectDialog grid(SelectionDialogItem{1, kTextExprDefTag}, false, -1, false);
    grid.Init(400, 300, false);
    ASSERT_EQ(grid.GetItemCount(), 1);
    SetExpressionDesigner(&AcceptAsText);
    EXPECT_TRUE(grid.HandleCommand(kSelectNew, false));
    // The designer is a global hook, so it is taken out straight after the command, before an
    // assertion can end the test and leave it in place.
    SetExpressionDesigner(nullptr);
    ASSERT_EQ(grid.GetItemCount(), 2);
    const SelectionDialogItem made = grid.GetSelection();
    EXPECT_EQ(made.tag, kTextExprDefTag);
    EXPECT_NE(made.id, 1);
    // The selection and the current cell must agree on the new expression, so that the next key or
    // command acts on it.
    EXPECT_EQ(grid.GetItemAt(grid.GetCurrentIndex()), made);
    EXPECT_TRUE(grid.WasChanged());
    TextExpression stored;
    ASSERT_TRUE(stored.Load(made.id));
    EXPECT_STREQ(stored.GetDescription(), "new one");
}

// The dialog as it runs: its own template, no Delete button, the New
// caption naming the category, the staff-list button for a caller that
// asks for a list, and OK answering the current expression.
TEST_F(ExpressionGrid, TheDialogRunsOnItsTemplateAndOkAnswersTheExpression)
{
    StoreText(1, kDynamics, "forte");
    StoreText(2, kTempo, "allegro");
    scripted_dialogs::ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    bool deleteGone = false;
    bool staffButtonShown = false;
    std::string newCaption;
    std::string categoryLine;
    // Runs while the dialog is open. Whatever the test needs from its controls is copied into
    // locals, because the windows are gone once DoSelectionDialog returns.
    dialogs.Then([&](HWND dialog) {
        deleteGone = GetDlgItem(dialog, kSelectDelete) == nullptr;
        staffButtonShown = IsWindowVisible(GetDlgItem(dialog, kExprSelectStaffListButton)) != FALSE;
        newCaption = scripted_dialogs::ScriptedDialogs::Text(dialog, kSelectNew);
        categoryLine = scripted_dialogs::ScriptedDialogs::Text(dialog, kExprSelectCategoryText);
        // Sent after the caption and the category line have been read, so those two still describe
        // text 1, while OK answers text 2.
        SendMessageA(GetDlgItem(dialog, kSelectGrid), WM_KEYDOWN, VK_RIGHT, 0);
        scripted_dialogs::ScriptedDialogs::Press(dialog, IDOK);
    });
    SelectionDialogItem item{1, kTextExprDefTag};
    // Both outputs start with values that they must not keep, so the checks at the end show that
    // the dialog wrote them: 5 has to become kNoExprStaffList, and true has to become false.
    int16_t staffList = 5;
    bool changed = true;
    ASSERT_TRUE(DoSelectionDialog(nullptr, &item, &changed, true, -1, &staffList));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0], kExprSelectTemplate);
    EXPECT_TRUE(deleteGone);
    EXPECT_TRUE(staffButtonShown);
    EXPECT_EQ(newCaption, Text(kExprNewCaptionStart) + "Dynamics" + Text(kExprNewCaptionEnd));
    EXPECT_EQ(categoryLine, "Dynamics: forte");
    EXPECT_EQ(item, (SelectionDialogItem{2, kTextExprDefTag}));
    EXPECT_EQ(staffList, kNoExprStaffList) << "no list was chosen";
    EXPECT_FALSE(changed);
}

// The expression tool asks the grid: the expression picked there comes
// back with its kind, the grid's "all staves" as the tool's copy to every
// staff (-1) and "no staff list" as no copy (0); Cancel answers nothing.
TEST_F(ExpressionGrid, TheExpressionToolsChoiceComesFromTheGrid)
{
    StoreText(1, kDynamics, "forte");
    StoreText(2, kDynamics, "piano");
    // Removes any replacement for the selection dialog, so that the tool opens the real grid and
    // the scripted step can run on it.
    SetExpressionSelectionDialog(nullptr);
    struct Case {
        int32_t staffCommand;  // 0: OK without one
        bool cancel;
        bool answered;
        int16_t expression;
        int32_t staffChoice;
    };
    // In the first three cases the right arrow leads from text 1 to text 2, so the answer is 2.
    // The staff choice is -1 for all staves and 0 both for no list and for OK alone. In the last
    // case the choice must be left with expression 0.
    const Case cases[] = {
        {0, false, true, 2, 0},
        {kExprStaffListAll, false, true, 2, -1},
        {kExprStaffListNone, false, true, 2, 0},
        {0, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.staffCommand);
        scripted_dialogs::ScriptedDialogs dialogs;
        ASSERT_TRUE(dialogs.Loaded());
        dialogs.Then([&](HWND dialog) {
            SendMessageA(GetDlgItem(dialog, kSelectGrid), WM_KEYDOWN, VK_RIGHT, 0);
            // The running dialog keeps its grid object as user data, which lets the step give a
            // staff-list command without opening the menu.
            auto* grid = static_cast<ExprSelectDialog*>(GetDialogUserData(dialog));
            // A staff-list command ends the dialog by itself, so OK or Cancel is pressed only when
            // there is none.
            if (c.staffCommand != 0 && grid)
                grid->ApplyStaffListCommand(c.staffCommand);
            else
                scripted_dialogs::ScriptedDialogs::Press(dialog, c.cancel ? IDCANCEL : IDOK);
        });
        ExpressionChoice choice;
        EXPECT_EQ(DoExpressionSelectionDialog(&choice), c.answered);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0], kExprSelectTemplate);
        EXPECT_EQ(choice.expressionId, c.expression);
        EXPECT_TRUE(choice.isText);
        EXPECT_EQ(choice.staffChoice, c.staffChoice);
    }
}

TEST_F(ExpressionGrid, TheCategoryChoicesAreAllCategoriesThenEveryStoredCategory)
{
    // SetUp has stored two categories and this makes a third. With the entry for all categories in
    // front, that gives four choices.
    StoreCategory(kFirstUserMarkingCategoryId, "Loud Words");
    ExprSelectDialog grid(kNone, false, -1, false);
    const std::vector<ExprSelectDialog::CategoryChoice> choices = grid.CategoryChoices();
    ASSERT_EQ(choices.size(), 4u);
    EXPECT_EQ(choices[0].category, kAllMarkingCategories);
    EXPECT_EQ(choices[0].name, Text(kExprAllCategoriesString));
    EXPECT_EQ(choices[1].category, kDynamics);
    EXPECT_EQ(choices[1].name, "Dynamics");
    EXPECT_EQ(choices[2].name, "Tempo Marks");
    EXPECT_EQ(choices[3].category, kFirstUserMarkingCategoryId);
    EXPECT_EQ(choices[3].name, "Loud Words");
}

TEST_F(ExpressionGrid, ACategoryChosenShowsOnlyItsExpressionsAndKeepsTheSelectionThere)
{
    // A category of the user's own with the dynamics' type: choosing the
    // dynamics must not show its expressions.
    StoreCategory(kFirstUserMarkingCategoryId, "Loud Words");
    StoreText(1, kDynamics, "forte");
    StoreText(2, kTempo, "allegro");
    StoreText(3, kFirstUserMarkingCategoryId, "shouted");
    StoreShape(1, kDynamics);
    StoreText(4, kTempo, "presto");
    constexpr SelectionDialogItem forte{1, kTextExprDefTag};
    constexpr SelectionDialogItem allegro{2, kTextExprDefTag};
    constexpr SelectionDialogItem shouted{3, kTextExprDefTag};
    // This shape has the same id as forte, so the comparisons below depend on the tag as well.
    constexpr SelectionDialogItem hairpin{1, kShapeExprDefTag};
    constexpr SelectionDialogItem presto{4, kTextExprDefTag};
    struct Case {
        uint16_t shown;
        std::vector<SelectionDialogItem> listed;
        SelectionDialogItem selectedAfter;
        bool newEnabled;
    };
    // The grid opens on the hairpin. Where it is listed, it stays selected; where it is not, the
    // first cell takes over, as allegro does for the tempo marks. In the list of all categories it
    // comes last, since shapes follow the texts.
    const Case cases[] = {
        {uint16_t(kDynamics), {forte, hairpin}, hairpin, true},
        {uint16_t(kTempo), {allegro, presto}, allegro, true},
        {uint16_t(kFirstUserMarkingCategoryId), {shouted}, shouted, true},
        {kAllMarkingCategories, {forte, allegro, shouted, presto, hairpin}, hairpin, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ExprSelectDialog grid(hairpin, false, -1, false);
        grid.Init(400, 300, false);
        grid.ShowCategory(c.shown);
        EXPECT_EQ(grid.GetShownCategory(), c.shown);
        // Asserted so that the loop below does not ask for cells that the grid lacks.
        ASSERT_EQ(grid.GetItemCount(), int32_t(c.listed.size()));
        for (size_t i = 0; i < c.listed.size(); ++i)
            EXPECT_EQ(grid.GetItemAt(int32_t(i)), c.listed[i]) << "cell " << i;
        EXPECT_EQ(grid.GetSelection(), c.selectedAfter);
        // An item that has left the grid must not stay counted as selected beside the one that
        // replaced it.
        EXPECT_EQ(grid.CountSelected(false), 1);
        EXPECT_EQ(grid.IsNewEnabled(), c.newEnabled);
        EXPECT_EQ(GetSettingInt(MakeSettingID(kSettingsSectionSettings, kExprCategorySettingKey), 0),
                  int32_t(c.shown))
            << "kept for the next opening";
    }
}

TEST_F(ExpressionGrid, TheComboOfARunningDialogFiltersTheGridAndTheChoiceOpensTheNextOne)
{
    StoreText(1, kDynamics, "forte");
    StoreText(2, kTempo, "allegro");
    StoreText(3, kTempo, "presto");
    scripted_dialogs::ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    int32_t entries = 0;
    std::string shownName;
    dialogs.Then([&](HWND dialog) {
        entries = int32_t(SendDlgItemMessageA(dialog, kExprSelectCategoryCombo, CB_GETCOUNT, 0, 0));
        // Entry 0 is all categories, 1 the dynamics and 2 the tempo marks. CB_SETCURSEL sends no
        // notification, so the dialog filters only on the WM_COMMAND that follows.
        SendDlgItemMessageA(dialog, kExprSelectCategoryCombo, CB_SETCURSEL, 2, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kExprSelectCategoryCombo, CBN_SELCHANGE), 0);
        shownName = scripted_dialogs::ScriptedDialogs::Text(dialog, kExprSelectCategoryText);
        // The filtered grid holds allegro and presto with allegro selected, so one step to the
        // right gives text 3.
        SendMessageA(GetDlgItem(dialog, kSelectGrid), WM_KEYDOWN, VK_RIGHT, 0);
        scripted_dialogs::ScriptedDialogs::Press(dialog, IDOK);
    });
    SelectionDialogItem item{1, kTextExprDefTag};
    ASSERT_TRUE(DoSelectionDialog(nullptr, &item, nullptr, true, -1, nullptr));
    EXPECT_EQ(entries, 3) << "all categories, dynamics, tempo marks";
    EXPECT_EQ(shownName, "Tempo Marks: allegro") << "forte left the grid: its first cell is taken";
    EXPECT_EQ(item, (SelectionDialogItem{3, kTextExprDefTag}));

    // The next opening shows the tempo marks again, and an expression
    // handed in from another category brings its own category.
    int32_t comboAt = -1;
    // The same script object serves all three openings. Each step is queued just before the call
    // whose dialog it will drive.
    dialogs.Then([&](HWND dialog) {
        comboAt = int32_t(SendDlgItemMessageA(dialog, kExprSelectCategoryCombo, CB_GETCURSEL, 0, 0));
        scripted_dialogs::ScriptedDialogs::Press(dialog, IDOK);
    });
    // Allegro belongs to the tempo marks, the category remembered from the first opening, so the
    // combo stands at 2 and the item keeps its place.
    item = SelectionDialogItem{2, kTextExprDefTag};
    ASSERT_TRUE(DoSelectionDialog(nullptr, &item, nullptr, true, -1, nullptr));
    EXPECT_EQ(comboAt, 2);
    EXPECT_EQ(item, (SelectionDialogItem{2, kTextExprDefTag}));
    dialogs.Then([&](HWND dialog) {
        comboAt = int32_t(SendDlgItemMessageA(dialog, kExprSelectCategoryCombo, CB_GETCURSEL, 0, 0));
        scripted_dialogs::ScriptedDialogs::Press(dialog, IDOK);
    });
    // Forte is a dynamic, while the remembered category is the tempo marks. The item wins, and the
    // combo stands at 1.
    item = SelectionDialogItem{1, kTextExprDefTag};
    ASSERT_TRUE(DoSelectionDialog(nullptr, &item, nullptr, true, -1, nullptr));
    EXPECT_EQ(comboAt, 1) << "the dynamics, forte's own";
    EXPECT_EQ(item, (SelectionDialogItem{1, kTextExprDefTag}));
}

// The grid's window saved as PNG and read back: each cell the chosen
// category lists carries ink (at least its number label), the cells after
// them stay white.
TEST_F(ExpressionGrid, TheGridPaintedAfterAChoiceOfCategoryInksOnlyThatCategorysCells)
{
    StoreText(1, kDynamics, "forte");
    StoreText(2, kTempo, "allegro");
    StoreText(3, kDynamics, "piano");
    StoreText(4, kTempo, "presto");
    StoreText(5, kTempo, "lento");
    struct Picture {
        std::string png;
        std::vector<RECT> cells;
    };
    // An assertion that fails in here leaves only this lambda, with the file name still empty.
    // That is why the name is checked again before the picture is read.
    auto paint = [](HWND dialog, Picture* picture) {
        HWND window = GetDlgItem(dialog, kSelectGrid);
        ASSERT_NE(window, nullptr);
        auto* grid = static_cast<ExprSelectDialog*>(GetDialogUserData(dialog));
        ASSERT_NE(grid, nullptr);
        InvalidateRect(window, nullptr, TRUE);
        // Paints at once, so the picture shows the grid as it stands now and not as it was before
        // the choice of category.
        UpdateWindow(window);
        char path[] = "/tmp/expression_grid_XXXXXX";
        // Creates a file with a name of its own. It is closed and renamed to end in .png before
        // the picture is written over it.
        const int file = mkstemp(path);
        ASSERT_GE(file, 0);
        close(file);
        picture->png = std::string(path) + ".png";
        std::rename(path, picture->png.c_str());
        HDC dc = GetDC(window);
        EXPECT_TRUE(StvGdiWritePng(dc, picture->png.c_str()));
        ReleaseDC(window, dc);
        // Where the first six cells stand, whether they hold an item or not.
        const int32_t columns = std::max<int32_t>(1, grid->GetColumns());
        for (int32_t i = 0; i < 6; ++i) {
            // Cells run from left to right and then down: with four columns, cell 5 is in column 1
            // of row 1.
            const int32_t left = (i % columns) * grid->GetCellWidth();
            const int32_t top = (i / columns) * grid->GetCellHeight();
            picture->cells.push_back(RECT{left, top, left + grid->GetCellWidth(), top + grid->GetCellHeight()});
        }
    };
    Picture all;
    Picture tempo;
    scripted_dialogs::ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    dialogs.Then([&](HWND dialog) {
        paint(dialog, &all);
        SendDlgItemMessageA(dialog, kExprSelectCategoryCombo, CB_SETCURSEL, 2, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kExprSelectCategoryCombo, CBN_SELCHANGE), 0);
        // Taken from the same window as the first picture, so ink left over from cells that the
        // filter emptied would show up here.
        paint(dialog, &tempo);
        scripted_dialogs::ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    SelectionDialogItem item = kNone;
    EXPECT_FALSE(DoSelectionDialog(nullptr, &item, nullptr, true, -1, nullptr));
    struct Expectation {
        Picture* picture;
        int32_t inked;
    };
    // All five texts appear in the first picture, leaving the sixth cell white. In the second, the
    // three tempo marks fill cells 0 to 2, and cells 3 to 5 must be white.
    for (const Expectation& e : {Expectation{&all, 5}, Expectation{&tempo, 3}}) {
        SCOPED_TRACE(e.inked);
        ASSERT_FALSE(e.picture->png.empty());
        const PageImage image = ReadPngPage(e.picture->png);
        // Removed as soon as it has been read, so a failed check further down leaves no file
        // behind.
        std::remove(e.picture->png.c_str());
        ASSERT_GT(image.width, 100);
        ASSERT_GE(e.picture->cells.size(), 6u) << "six cells on the first page";
        for (size_t i = 0; i < 6; ++i) {
            const RECT& cell = e.picture->cells[i];
            int32_t ink = 0;
            // Inside the cell, clear of the grid lines on its edges.
            for (int32_t y = cell.top + 2; y < cell.bottom - 2 && y < image.height; ++y) {
                // Only pixels darker than grey 200 count as ink. The limits of the image are
                // checked too, so a cell reaching past its edge is not read out of bounds.
                for (int32_t x = cell.left + 2; x < cell.right - 2 && x < image.width; ++x)
                    ink += PageGrey(image.pixels[size_t(y) * size_t(image.width) + size_t(x)]) < 200 ? 1 : 0;
            }
            if (int32_t(i) < e.inked) {
                EXPECT_GT(ink, 4) << "cell " << i;
            } else {
                EXPECT_EQ(ink, 0) << "cell " << i;
            }
        }
    }
}

TEST_F(ExpressionGrid, AMoveAgreedToPutsTheSelectionIntoTheCategoryAndTheGridFollowsIt)
{
    struct Case {
        int answer;
        uint16_t shown;
        bool moved;
        uint16_t shownAfter;
    };
    // With the dynamics shown, a moved forte would no longer be listed, so the grid changes to the
    // tempo marks with it. With all categories shown it stays listed and the view does not change.
    // Answering No leaves the record and the view alone.
    const Case cases[] = {
        {IDYES, uint16_t(kDynamics), true, uint16_t(kTempo)},
        {IDYES, kAllMarkingCategories, true, kAllMarkingCategories},
        {IDNO, uint16_t(kDynamics), false, uint16_t(kDynamics)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answer << " " << c.shown);
        // Puts text 1 back into the dynamics, since the pass before may have moved it.
        StoreText(1, kDynamics, "forte");
        StoreText(2, kTempo, "allegro");
        ExprSelectDialog grid(SelectionDialogItem{1, kTextExprDefTag}, true, -1, false);
        grid.Init(400, 300, false);
        grid.ShowCategory(c.shown);
        // Queued first, because the question is asked and answered inside MoveSelectedToCategory.
        StvPushMessageBoxAnswer(c.answer);
        EXPECT_EQ(grid.MoveSelectedToCategory(kTempo), c.moved);
        TextExpression moved;
        ASSERT_TRUE(moved.Load(1));
        // The category word can hold flags beside the id, so the id is taken out of it before the
        // comparison.
        EXPECT_EQ(GetExprCategoryID(moved.Words()), c.moved ? kTempo : kDynamics);
        EXPECT_EQ(grid.GetShownCategory(), c.shownAfter);
        EXPECT_EQ(grid.GetSelection(), (SelectionDialogItem{1, kTextExprDefTag}));
        EXPECT_EQ(grid.WasChanged(), c.moved);
        if (c.moved) {
            EXPECT_EQ(grid.GetCategoryText(), "Tempo Marks: forte");
        }
    }
    // This category was not stored in this test, so the move must be refused. No answer is queued
    // for it.
    ExprSelectDialog grid(kNone, true, -1, false);
    grid.Init(400, 300, false);
    EXPECT_FALSE(grid.MoveSelectedToCategory(kFirstUserMarkingCategoryId)) << "no such category";
}

TEST_F(ExpressionGrid, AResetMakesTheSelectionFollowItsCategorysPositioningFontsOrBoth)
{
    struct Case {
        int32_t choice;
        bool reset;
        uint16_t follows;
    };
    // Each choice sets its own flag, and the choice of both sets the two together. The values 1
    // and 2 are not among the choices, so they must be refused and set nothing.
    const Case cases[] = {
        {kExprResetPositioning, true, kExprCategoryPlacement},
        {kExprResetFonts, true, kExprCategoryFonts},
        {kExprResetBoth, true, uint16_t(kExprCategoryPlacement | kExprCategoryFonts)},
        {1, false, 0},
        {2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        // Stores the text without flags again, so that what one pass has set cannot pass for the
        // result of the next.
        StoreText(1, kDynamics, "forte");
        ExprSelectDialog grid(SelectionDialogItem{1, kTextExprDefTag}, true, -1, false);
        grid.Init(400, 300, false);
        EXPECT_EQ(grid.ResetSelectedToCategory(c.choice), c.reset);
        TextExpression expression;
        ASSERT_TRUE(expression.Load(1));
        // Masked with both flags, so a reset of the fonts that also set the positioning would
        // fail, as would the reverse.
        EXPECT_EQ(expression.category & (kExprCategoryPlacement | kExprCategoryFonts), c.follows);
        // The flags share a word with the id, and setting them must not change the category
        // itself.
        EXPECT_EQ(GetExprCategoryID(expression.Words()), kDynamics);
    }
}

TEST_F(ExpressionGrid, TheCommandFormAnswersTheChosenExpressionAndCancelLeavesTheItem)
{
    StoreText(1, kDynamics, "forte");
    StoreText(2, kTempo, "allegro");
    scripted_dialogs::ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    dialogs.Then([&](HWND dialog) {
        SendMessageA(GetDlgItem(dialog, kSelectGrid), WM_KEYDOWN, VK_RIGHT, 0);
        scripted_dialogs::ScriptedDialogs::Press(dialog, IDOK);
    });
    SelectionDialogItem item{1, kTextExprDefTag};
    EXPECT_TRUE(DoExprSelectCommand(nullptr, &item));
    EXPECT_EQ(item, (SelectionDialogItem{2, kTextExprDefTag}));
    dialogs.Then([&](HWND dialog) {
        // Moves the dialog's selection back to text 1 before cancelling. The caller's item must
        // stay at text 2, so a selection reaches it only through OK.
        SendMessageA(GetDlgItem(dialog, kSelectGrid), WM_KEYDOWN, VK_LEFT, 0);
        scripted_dialogs::ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    EXPECT_FALSE(DoExprSelectCommand(nullptr, &item));
    EXPECT_EQ(item, (SelectionDialogItem{2, kTextExprDefTag}));
    // With no item to fill in, the command answers false. No step is queued for this call.
    EXPECT_FALSE(DoExprSelectCommand(nullptr, nullptr));
}

}  // namespace expression_grid_test
