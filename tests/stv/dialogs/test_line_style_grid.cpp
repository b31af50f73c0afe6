// The custom line grid: its cells draw each line (also one that no longer
// exists keeps its cell), its size follows the zoom, and New opens the
// custom line dialog and keeps the line it confirmed under a new id. The
// preset arrowhead grid: five cells, each inked, and no Delete or Move.
#include "stv/dialogs/line_style_grid.h"

#include <gtest/gtest.h>

#include "../../support/screen_surface.h"
#include "../../velmar/db/undo_edit_document.h"
#include "../markingtools/scripted_dialogs.h"
#include "stv/dialogs/custom_line_dialog.h"
#include "velmar/db/undo_edit.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/windows.h"

namespace line_style_grid_test {

using scripted_dialogs::ScriptedDialogs;

// The fixture adds nothing to the undo document it inherits. Tests save a line into that document
// under a number, and the grid finds it again by using the same number as the item's id.
class LineStyleGrid : public UndoEditDocument {};

TEST_F(LineStyleGrid, ACellDrawsItsLineAndALineThatIsGoneStillTakesItsCell)
{
    CustomLine line;
    line.SetSolid(256);
    line.Save(3);
    SmartLineStylesSelectDialog grid(SelectionDialogItem{3, kCustomLineTag}, false);
    const RECT cell{0, 0, 200, 40};
    ScreenSurface surface(200, 40, 31001);
    ASSERT_TRUE(surface.BeginOutput(0, 40));
    EXPECT_TRUE(grid.DrawItem(surface.dc, 0, SelectionDialogItem{3, kCustomLineTag}, cell));
    // The ink is measured before the next cell is drawn, because all three calls paint the same
    // rectangle and later ink would widen the box.
    const RECT ink = surface.InkBox();
    EXPECT_TRUE(grid.DrawItem(surface.dc, 1, SelectionDialogItem{9, kCustomLineTag}, cell))
        << "a missing line does not cut the row short";
    // False is kept for an item with no id at all. An id whose line is missing still gives true,
    // so a caller can tell a gap from the end of the items.
    EXPECT_FALSE(grid.DrawItem(surface.dc, 2, SelectionDialogItem{kNoSelectionItem, kCustomLineTag}, cell));
    surface.EndOutput();
    ASSERT_LE(ink.left, ink.right) << "the solid line left ink";
    EXPECT_GE(ink.left, kCustomLinePreviewInset - 1);
    EXPECT_LE(ink.right, 200 - kCustomLinePreviewInset + 1);
    // The cell is 40 pixels high, so its middle falls between rows 19 and 20. The ink has to reach
    // that middle but may be any thickness.
    EXPECT_LE(ink.top, 20);
    EXPECT_GE(ink.bottom, 19);
}

// Between two page points the whole line is drawn, level or slanted, from
// the one point's device place to the other's (3 VVPU a pixel at 100).
TEST_F(LineStyleGrid, ALineBetweenTwoPagePointsRunsFromTheOneToTheOther)
{
    CustomLine line;
    line.SetSolid(256);
    struct Case {
        POINT first;
        POINT second;
        RECT expected;
    };
    // Page heights count upward and device rows downward on a surface 100 high. At 3 units a
    // pixel, x 60 and 540 give columns 20 and 180; y 150 is 50 pixels up, hence row 50, and y 30
    // is 10 pixels up, hence row 90.
    const Case cases[] = {
        {{60, 150}, {540, 150}, {20, 50, 180, 50}},
        {{60, 150}, {540, 30}, {20, 50, 180, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second.y);
        ScreenSurface surface(200, 100, 31005);
        ASSERT_TRUE(surface.BeginOutput(0, 100));
        DrawCustomLineBetween(line, c.first, c.second);
        surface.EndOutput();
        const RECT ink = surface.InkBox();
        ASSERT_LE(ink.left, ink.right) << "the line left ink";
        // The three pixels of slack leave room for the line's own thickness. In the level case top
        // and bottom are both expected at 50, which a line thicker than one pixel could not meet
        // exactly.
        EXPECT_NEAR(ink.left, c.expected.left, 3);
        EXPECT_NEAR(ink.right, c.expected.right, 3);
        EXPECT_NEAR(ink.top, c.expected.top, 3);
        EXPECT_NEAR(ink.bottom, c.expected.bottom, 3);
    }
}

TEST_F(LineStyleGrid, RowsAndColumnsGrowWithTheZoom)
{
    SmartLineStylesSelectDialog grid(SelectionDialogItem{kNoSelectionItem, kCustomLineTag}, false);
    grid.Init(400, 300, false);
    int16_t rows = 0;
    int16_t columns = 0;
    grid.SetZoom(0);
    grid.GetGridSize(&rows, &columns);
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(columns, 1);
    // A zoom of 9 is lowered to 3, the top of the range. From zoom 0 to 3 the grid gains three
    // rows and three columns, 4 by 1 becoming 7 by 4.
    grid.SetZoom(9);
    EXPECT_EQ(grid.GetZoom(), 3) << "the zoom stays inside its range";
    grid.GetGridSize(&rows, &columns);
    EXPECT_EQ(rows, 7);
    EXPECT_EQ(columns, 4);
}

TEST_F(LineStyleGrid, NewOpensTheLineDialogAndKeepsTheConfirmedLineUnderANewId)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    // The step is queued before EditItem because that call does not return until the dialog it
    // opens has closed.
    dialogs.Then([](HWND dialog) {
        SetComboSel(dialog, kCustomLineTypeCombo, kCustomLineDashed + 1);
        // Changing a combo box's selection from code sends no CBN_SELCHANGE, so the notice is sent
        // by hand. Without it the dialog would not learn that the type changed.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kCustomLineTypeCombo, CBN_SELCHANGE), 0);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    SmartLineStylesSelectDialog grid(SelectionDialogItem{kNoSelectionItem, kCustomLineTag}, false);
    SelectionDialogItem item{0, kCustomLineTag};
    const int32_t levels = UndoNestingStack.GetCount();
    ASSERT_TRUE(grid.EditItem(&item, true));
    // The undo nesting is back at its earlier depth, so whatever EditItem opened for the new line
    // it has also closed.
    EXPECT_EQ(UndoNestingStack.GetCount(), levels);
    ASSERT_NE(item.id, 0);
    EXPECT_EQ(item.tag, kCustomLineTag);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0], kCustomLineDialog);
    CustomLine stored;
    ASSERT_TRUE(stored.Load(item.id));
    EXPECT_EQ(stored.lineType, kCustomLineDashed);
    // The script chose only the type and typed no length, so the stored dash length is the one the
    // dialog starts a dashed line with.
    EXPECT_EQ(stored.GetDashed().dashLength, kCustomLineFirstDash);
}

TEST_F(LineStyleGrid, ACancelledEditKeepsTheLineAsItWas)
{
    CustomLine line;
    line.SetSolid(100);
    line.Save(2);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    dialogs.Then([](HWND dialog) {
        SetComboSel(dialog, kCustomLineTypeCombo, kCustomLineCharacter + 1);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kCustomLineTypeCombo, CBN_SELCHANGE), 0);
        // The type has already been switched inside the dialog when Cancel is pressed, so the edit
        // must be dropped and not merely be absent.
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    SmartLineStylesSelectDialog grid(SelectionDialogItem{2, kCustomLineTag}, false);
    SelectionDialogItem item{2, kCustomLineTag};
    EXPECT_FALSE(grid.EditItem(&item, false));
    CustomLine stored;
    ASSERT_TRUE(stored.Load(2));
    EXPECT_EQ(stored.lineType, kCustomLineSolid);
    EXPECT_EQ(stored.GetSolidWidth(), 100);
}

// No document is needed here: the arrowhead items are fixed and do not come from stored records.
TEST(PresetArrowheadGrid, HasExactlyFiveCellsWithIdentifiersZeroToFour)
{
    PresetArrowheadSelectDialog grid(SelectionDialogItem{0, kPresetArrowheadKind});
    EXPECT_EQ(grid.GetItemCount(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(grid.GetItemAt(i).id, i);
        EXPECT_EQ(grid.GetItemAt(i).tag, kPresetArrowheadKind);
        EXPECT_EQ(grid.FindItem(SelectionDialogItem{uint16_t(i), kPresetArrowheadKind}), i);
    }
    // Index 5 is one past the last cell. GetItemAt answers with the no-item id and FindItem with
    // -1, so neither lookup gives a neighbouring cell instead.
    EXPECT_EQ(grid.GetItemAt(5).id, kNoSelectionItem);
    EXPECT_EQ(grid.FindItem(SelectionDialogItem{5, kPresetArrowheadKind}), -1);
}

TEST_F(LineStyleGrid, EachArrowheadCellHasInk)
{
    PresetArrowheadSelectDialog grid(SelectionDialogItem{0, kPresetArrowheadKind});
    for (uint16_t id = 0; id < 5; ++id) {
        // Each arrowhead gets a fresh surface, so ink left by one cannot make an empty cell after
        // it pass.
        ScreenSurface surface(60, 60, 31002);
        ASSERT_TRUE(surface.BeginOutput(0, 60));
        EXPECT_TRUE(grid.DrawItem(surface.dc, id, SelectionDialogItem{id, kPresetArrowheadKind}, RECT{0, 0, 60, 60}));
        surface.EndOutput();
        EXPECT_FALSE(surface.IsBlank()) << "arrowhead " << id;
    }
}

TEST_F(LineStyleGrid, TheArrowheadDialogHasNoDeleteOrMoveButtonsAndOkKeepsTheChosenArrowhead)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    bool buttonsGone = false;
    bool editStays = false;
    // The buttons are looked up before OK is pressed, while the dialog still exists. The results
    // go into captured flags that are checked once the dialog call has returned.
    dialogs.Then([&](HWND dialog) {
        buttonsGone = !GetDlgItem(dialog, kSelectDelete) && !GetDlgItem(dialog, kSelectMoveTowardStart) &&
                      !GetDlgItem(dialog, kSelectMoveTowardEnd);
        editStays = GetDlgItem(dialog, kSelectEdit) != nullptr;
        ScriptedDialogs::Press(dialog, IDOK);
    });
    SelectionDialogItem item{3, kPresetArrowheadKind};
    // The flag starts as true, so finding it false afterwards shows that the dialog wrote it.
    // Confirming the arrowhead that was already chosen does not count as a change.
    bool changed = true;
    ASSERT_TRUE(DoPresetArrowheadSelectDialog(nullptr, &item, &changed));
    EXPECT_TRUE(buttonsGone);
    EXPECT_TRUE(editStays);
    EXPECT_EQ(item.id, 3);
    EXPECT_FALSE(changed);
}

}  // namespace line_style_grid_test
