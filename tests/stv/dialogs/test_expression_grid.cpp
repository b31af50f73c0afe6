// The expression grid: it lists text and shape expressions in the stored
// order; New follows the category the selection shares and Edit and
// Duplicate refuse a shape expression; a copy's description ends in the
// copy suffix within 96 characters; a typed letter binds a metatool key
// while arrows move; moves change only the order; the staff-list choices
// set the list and end the dialog with OK.
#include "stv/dialogs/expression_grid.h"

#include <gtest/gtest.h>

#include <string>

#include "../../velmar/db/undo_edit_document.h"
#include "../markingtools/scripted_dialogs.h"
#include "stv/markingtools/select_dialog_item_editing.h"
#include "velmar/expressions/expression_defs.h"
#include "velmar/expressions/marking_category.h"
#include "velmar/expressions/metatools.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/util/app_globals.h"
#include "win32/windows.h"

namespace expression_grid_test {

bool AcceptAsText(TextExpression& text, ShapeExpression&, uint8_t* textKind)
{
    text.SetDescription("new one");
    *textKind = 1;
    return true;
}

class ExpressionGrid : public UndoEditDocument {
protected:
    static constexpr int16_t kDynamics = 1;
    static constexpr int16_t kTempo = 2;

    void SetUp() override
    {
        UndoEditDocument::SetUp();
        StoreCategory(kDynamics, "Dynamics");
        StoreCategory(kTempo, "Tempo Marks");
    }

    static void StoreCategory(int16_t type, const char* name)
    {
        MarkingCategory category;
        category.SetCategoryType(type);
        category.SetName(name);
        ASSERT_EQ(category.Save(type), type);
    }

    static void StoreText(uint16_t id, int16_t category, const char* description = "")
    {
        TextExpression expression;
        expression.category = uint16_t(category);
        expression.SetDescription(description);
        ASSERT_TRUE(expression.Save(id));
    }

    static void StoreShape(uint16_t id, int16_t category, uint16_t flag = kShapeExprListed)
    {
        ShapeExpression expression;
        expression.category = uint16_t(category);
        expression.flag = flag;
        ASSERT_TRUE(expression.Save(id));
    }

    static std::string Text(int32_t id)
    {
        char text[128] = {};
        LoadStringA(ResourceLibraryHandle, UINT(id), text, int(sizeof text));
        return text;
    }
};

constexpr SelectionDialogItem kNone{kNoSelectionItem, kTextExprDefTag};

TEST_F(ExpressionGrid, BothKindsAreListedAndAShapeWithoutTheListedFlagIsLeftOut)
{
    StoreText(1, kDynamics);
    StoreText(2, kTempo);
    StoreShape(1, kDynamics);
    StoreShape(2, kDynamics, 0);
    ExprSelectDialog grid(kNone, false, -1, false);
    grid.Init(400, 300, false);
    ASSERT_EQ(grid.GetItemCount(), 3);
    EXPECT_EQ(grid.GetItemAt(0), (SelectionDialogItem{1, kTextExprDefTag}));
    EXPECT_EQ(grid.GetItemAt(1), (SelectionDialogItem{2, kTextExprDefTag}));
    EXPECT_EQ(grid.GetItemAt(2), (SelectionDialogItem{1, kShapeExprDefTag}));
}

TEST_F(ExpressionGrid, MixedCategoriesDisableNewAndEmptyTheCategoryLine)
{
    StoreText(1, kDynamics, "forte");
    StoreShape(1, kTempo);
    ExprSelectDialog grid(SelectionDialogItem{1, kTextExprDefTag}, false, -1, false);
    grid.Init(400, 300, false);
    ASSERT_EQ(grid.GetItemCount(), 2);
    EXPECT_TRUE(grid.IsNewEnabled()) << "one text of the dynamics selected";
    EXPECT_EQ(grid.GetCategoryText(), "Dynamics: forte");
    EXPECT_EQ(grid.GetNewCaption(), Text(kExprNewCaptionStart) + "Dynamics" + Text(kExprNewCaptionEnd));
    RECT second{};
    ASSERT_TRUE(grid.GetCellRect(1, &second));
    ASSERT_TRUE(grid.Click(second.left + 2, second.top + 2, false, true));
    ASSERT_EQ(grid.CountSelected(false), 2);
    EXPECT_FALSE(grid.IsNewEnabled());
    EXPECT_EQ(grid.GetCategoryText(), "");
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
    ExprSelectDialog shape(SelectionDialogItem{1, kShapeExprDefTag}, false, -1, false);
    shape.Init(400, 300, false);
    ASSERT_EQ(shape.GetSelection(), (SelectionDialogItem{1, kShapeExprDefTag}));
    EXPECT_FALSE(shape.GetButtons().edit);
    EXPECT_FALSE(shape.GetButtons().duplicate);
    EXPECT_TRUE(shape.GetButtons().ok);
}

TEST_F(ExpressionGrid, ADuplicatedDescriptionKeepsNinetySixCharactersEndingInTheSuffix)
{
    const std::string suffix = Text(kExprDuplicateSuffix);
    ASSERT_FALSE(suffix.empty());
    struct Case {
        std::string description;
        std::string copy;
    };
    const Case cases[] = {
        {std::string(96, 'd'), std::string(96 - suffix.size() - 1, 'd') + " " + suffix},
        {"sfz", "sfz " + suffix},
        {"sfz " + suffix, "sfz " + suffix},
    };
    for (const Case& c : cases) {
        StoreText(1, kDynamics, c.description.c_str());
        ExprSelectDialog grid(SelectionDialogItem{1, kTextExprDefTag}, false, -1, false);
        grid.Init(400, 300, false);
        StartUndoEdit(0, 0, kToolId, nullptr, 0, "copy");
        SelectionDialogItem copy;
        ASSERT_TRUE(grid.DuplicateItem(SelectionDialogItem{1, kTextExprDefTag}, &copy));
        EndUndoEdit(0, 0);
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
    ASSERT_EQ(grid.GetCurrentIndex(), 1);
    EXPECT_TRUE(grid.OnKeyDown('F'));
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
    ASSERT_TRUE(grid.MoveSelectedItems(true));
    EXPECT_EQ(grid.GetItemAt(0), (SelectionDialogItem{2, kTextExprDefTag}));
    TextExpression first;
    ASSERT_TRUE(first.Load(1));
    EXPECT_STREQ(first.GetDescription(), "first") << "definitions keep their ids";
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
    const Case cases[] = {
        {kExprStaffListAll, true, 0},
        {kExprStaffListNone, true, -1},
        {kExprStaffListAssign + 3, true, 3},
        {kExprStaffListDismissed, false, -1},
    };
    for (const Case& c : cases) {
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
    grid.RemoveItemReferences(SelectionDialogItem{2, kTextExprDefTag}, 1);
    EXPECT_EQ(FindExprMetatool(2, true, 0), uint16_t('C')) << "expression 3 became 2";
    METADYNAM gone;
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
    SetExpressionDesigner(nullptr);
    ASSERT_EQ(grid.GetItemCount(), 2);
    const SelectionDialogItem made = grid.GetSelection();
    EXPECT_EQ(made.tag, kTextExprDefTag);
    EXPECT_NE(made.id, 1);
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
    dialogs.Then([&](HWND dialog) {
        deleteGone = GetDlgItem(dialog, kSelectDelete) == nullptr;
        staffButtonShown = IsWindowVisible(GetDlgItem(dialog, kExprSelectStaffListButton)) != FALSE;
        newCaption = scripted_dialogs::ScriptedDialogs::Text(dialog, kSelectNew);
        categoryLine = scripted_dialogs::ScriptedDialogs::Text(dialog, kExprSelectCategoryText);
        SendMessageA(GetDlgItem(dialog, kSelectGrid), WM_KEYDOWN, VK_RIGHT, 0);
        scripted_dialogs::ScriptedDialogs::Press(dialog, IDOK);
    });
    SelectionDialogItem item{1, kTextExprDefTag};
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

}  // namespace expression_grid_test
