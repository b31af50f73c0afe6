// Editing a fretboard diagram by pointing: the cell under a point, the
// finger and item tools with one item per string or several, the eraser,
// barres removed by a click or added by a drag, and the group forms that
// work on the current slot.
#include <gtest/gtest.h>

#include <string>

#include "../db/record_access_document.h"
#include "fretboard_point_helper.h"
#include "velmar/options/chord_options.h"
#include "support/graphics_state_guard.h"
#include "velmar/chords/fret_group.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/chords/fret_style.h"
#include "velmar/chords/fretboard.h"

namespace fretboard_editing_test {

using fretboard_point_helper::FretCellPoint;

// Points are built from the same style, instrument and board that the calls under test receive, so
// a test names a string and a row instead of coordinates.
class FretboardEditing : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
        // The chord options outlive a test. Two tests here change them, the percent and the
        // several-items option, so they are reset on both sides.
        ResetChordOptions();
        board.rec.numFrets = 4;
    }
    void TearDown() override
    {
        ResetChordOptions();
        RecordAccessDocument::TearDown();
    }
    // Uses the board's present fret count and the helper's default size; a test that changes the
    // fretboard percent has to call the helper itself.
    POINT At(int32_t string, int32_t row) const { return FretCellPoint(style, instrument, board, string, row); }
    // Zero means either that the cell has no finger or that there is no such cell. Tests that need
    // to know a cell is gone ask FindCell for a negative index. Passing false keeps the lookup
    // from adding a cell.
    uint16_t Finger(int32_t string, int32_t row)
    {
        const int32_t i = board.FindCell(uint16_t(string), uint16_t(row), false);
        return i < 0 ? 0 : uint16_t(board.cells.GetItems()[i].cellFingItems >> kFretCellFingerShift);
    }
    uint16_t Items(int32_t string, int32_t row)
    {
        const int32_t i = board.FindCell(uint16_t(string), uint16_t(row), false);
        return i < 0 ? 0 : uint16_t(board.cells.GetItems()[i].cellFingItems & kFretCellItemsMask);
    }

    // As a member it exists before SetUp changes the device scale and goes after TearDown, so it
    // spans the whole test.
    GraphicsStateGuard guard;
    FretStyle style;
    FretInstrument instrument;
    Fretboard board;
};

TEST_F(FretboardEditing, EveryCellIsFoundUnderItsMiddle)
{
    for (int32_t string = 1; string <= 6; ++string) {
        for (int32_t row = 0; row <= 4; ++row) {
            // Neither value can be a right answer, since strings start at 1 and rows at 0, so an
            // output left unwritten is noticed.
            int32_t k = -1;
            int32_t r = -1;
            EXPECT_TRUE(board.PointToCell(k, r, At(string, row), style, instrument)) << string << "/" << row;
            EXPECT_EQ(k, string);
            EXPECT_EQ(r, row);
        }
    }
}

// PointToCell fills in its results even when it answers false, giving the nearest string. The drag
// test further down depends on this. A point far below still counts as inside and is held at row
// 5, however far down it is.
TEST_F(FretboardEditing, BelowTheLastRowIsTheRowAfterItAndBesideTheStringsIsOutside)
{
    int32_t k = 0;
    int32_t r = 0;
    POINT far = At(3, 1);
    far.y += 10000;
    EXPECT_TRUE(board.PointToCell(k, r, far, style, instrument));
    EXPECT_EQ(r, 5) << "numFrets + 1";

    POINT left = At(6, 2);
    left.x -= 1000;
    EXPECT_FALSE(board.PointToCell(k, r, left, style, instrument));
    EXPECT_EQ(k, 6) << "left of the diagram reads as the last string";
    POINT right = At(1, 2);
    right.x += 1000;
    EXPECT_FALSE(board.PointToCell(k, r, right, style, instrument));
    EXPECT_EQ(k, 1);
    EXPECT_FALSE(board.HitTest(right, style, instrument));
    EXPECT_TRUE(board.HitTest(At(2, 2), style, instrument));
}

// PointToCell takes the percent from the options, not from an argument, so the point must be
// computed for the same 200%.
TEST_F(FretboardEditing, TheFretboardPercentScalesTheCells)
{
    SetFretboardPercent(false, 200.0f);
    int32_t k = 0;
    int32_t r = 0;
    EXPECT_TRUE(board.PointToCell(k, r, FretCellPoint(style, instrument, board, 2, 3, 200.0f), style, instrument));
    EXPECT_EQ(k, 2);
    EXPECT_EQ(r, 3);
}

// Finger 2 goes to row 2 of string 3. The cell in row 1 loses finger 1 but still has its dot, so
// it remains; the cell in row 3 had nothing but its finger and is removed.
TEST_F(FretboardEditing, AFingerRemovesTheOtherFingersOfItsStringButKeepsTheirItems)
{
    board.AddCell(3, 1, 1, kFretCellDot);
    board.AddCell(3, 3, 2, 0);
    board.AddCell(4, 3, 3, 0);
    EXPECT_TRUE(board.ApplyTool(At(3, 2), kFretToolFinger1 + 1, style, instrument));
    EXPECT_EQ(Finger(3, 2), 2);
    EXPECT_EQ(Finger(3, 1), 0);
    EXPECT_EQ(Items(3, 1), kFretCellDot) << "the dot stays";
    EXPECT_LT(board.FindCell(3, 3, false), 0) << "a cell left empty goes";
    EXPECT_EQ(Finger(4, 3), 3) << "other strings are not touched";
    EXPECT_TRUE(board.IsEdited());
}

// The mirror of the finger case: placing a dot takes away the dot in row 1 and the open mark in
// row 0. That open cell held no finger, so it disappears, while the cell in row 1 survives through
// its finger.
TEST_F(FretboardEditing, AnItemRemovesTheOtherItemsOfItsStringButKeepsTheirFingers)
{
    board.AddCell(3, 1, 1, kFretCellDot);
    board.AddCell(3, 0, 0, kFretCellOpen);
    EXPECT_TRUE(board.ApplyTool(At(3, 2), kFretToolDot, style, instrument));
    EXPECT_EQ(Items(3, 2), kFretCellDot);
    EXPECT_EQ(Items(3, 1), 0);
    EXPECT_EQ(Finger(3, 1), 1) << "the finger stays";
    EXPECT_LT(board.FindCell(3, 0, false), 0);
}

// With the option on, marks gather on string 3 in three rows. The muted mark lands in the row that
// was pointed at, row 3.
TEST_F(FretboardEditing, WithSeveralItemsPerStringTheOtherRowsKeepEverything)
{
    SetMultiItemsPerString(true, false);
    board.AddCell(3, 1, 1, kFretCellDot);
    EXPECT_TRUE(board.ApplyTool(At(3, 2), kFretToolFinger1, style, instrument));
    EXPECT_TRUE(board.ApplyTool(At(3, 3), kFretToolMuted, style, instrument));
    EXPECT_EQ(Finger(3, 1), 1);
    EXPECT_EQ(Items(3, 1), kFretCellDot);
    EXPECT_EQ(Finger(3, 2), 1);
    EXPECT_EQ(Items(3, 3), kFretCellMuted);
}

// Tools work as toggles, for an item and for a finger alike. The cell count shows that the emptied
// cell is removed rather than kept with no content.
TEST_F(FretboardEditing, TheSameToolAgainTakesItsMarkOffAndAnEmptyCellGoes)
{
    board.AddCell(2, 2, 0, kFretCellDot);
    EXPECT_TRUE(board.ApplyTool(At(2, 2), kFretToolDot, style, instrument));
    EXPECT_EQ(board.cells.GetCount(), 0);
    board.AddCell(2, 2, 5, 0);
    EXPECT_TRUE(board.ApplyTool(At(2, 2), kFretToolFinger5, style, instrument));
    EXPECT_EQ(board.cells.GetCount(), 0);
}

// A false answer must go with an unset edited flag and unchanged contents, so that a missed click
// doesn't look like a change.
TEST_F(FretboardEditing, TheEraserOnAnEmptySpotChangesNothing)
{
    board.AddCell(1, 1, 0, kFretCellDot);
    const Fretboard before = board;
    EXPECT_FALSE(board.ApplyTool(At(4, 3), kFretToolEraser, style, instrument));
    EXPECT_FALSE(board.IsEdited());
    EXPECT_TRUE(board == before);
}

// Both barres lie in row 1, so erasing the dot in row 2 leaves them alone. The second click, on
// string 3, is within strings 2 to 5 but outside 1 to 2, and so removes just the first barre.
TEST_F(FretboardEditing, TheEraserClearsTheCellAndTheBarresOverIt)
{
    board.AddCell(4, 2, 1, kFretCellDot);
    board.AddBarre(2, 5, 1);
    board.AddBarre(1, 2, 1);
    EXPECT_TRUE(board.ApplyTool(At(4, 2), kFretToolEraser, style, instrument));
    EXPECT_EQ(board.cells.GetCount(), 0);
    EXPECT_TRUE(board.ApplyTool(At(3, 1), kFretToolEraser, style, instrument)) << "an empty spot under a barre";
    ASSERT_EQ(board.barres.GetCount(), 1);
    EXPECT_EQ(board.barres.GetItems()[0].LowString(), 1);
    EXPECT_TRUE(board.IsEdited());
}

// The hand and barre tools do nothing on a single click; a barre needs two points and goes through
// AddBarreByDrag.
TEST_F(FretboardEditing, TheDraggingToolsAndPointsBesideTheStringsEditNothing)
{
    EXPECT_FALSE(board.ApplyTool(At(3, 2), kFretToolHand, style, instrument));
    EXPECT_FALSE(board.ApplyTool(At(3, 2), kFretToolBarre, style, instrument));
    POINT beside = At(1, 2);
    beside.x += 1000;
    EXPECT_FALSE(board.ApplyTool(beside, kFretToolDot, style, instrument));
    EXPECT_EQ(board.cells.GetCount(), 0);
    EXPECT_FALSE(board.IsEdited());
}

// A click must match both the row and the range of strings. The barre covers strings 2 to 5 in row
// 3, so string 1 and row 2 each miss it.
TEST_F(FretboardEditing, ABarreIsRemovedByAClickOnItsRowAndString)
{
    board.AddBarre(2, 5, 3);
    EXPECT_FALSE(board.RemoveBarreAt(At(1, 3), style, instrument)) << "outside its strings";
    EXPECT_FALSE(board.RemoveBarreAt(At(3, 2), style, instrument)) << "another row";
    EXPECT_TRUE(board.RemoveBarreAt(At(3, 3), style, instrument));
    EXPECT_EQ(board.barres.GetCount(), 0);
    EXPECT_TRUE(board.IsEdited());
}

// The end point lies outside, yet it reads as string 6 and is accepted, which lets a drag
// overshoot the diagram. The end's row, 4, is ignored. The start is stricter: it must lie on the
// strings, and the two strings must differ.
TEST_F(FretboardEditing, DraggingFromStringFivePastTheLeftEdgeAddsABarreToTheLastString)
{
    POINT end = At(6, 4);
    end.x -= 1000;
    EXPECT_TRUE(board.AddBarreByDrag(At(5, 2), end, style, instrument));
    ASSERT_EQ(board.barres.GetCount(), 1);
    const SCFretBarre barre = board.barres.GetItems()[0];
    EXPECT_EQ(barre.barreFret, 2) << "the start's row";
    EXPECT_EQ(std::min(barre.LowString(), barre.HighString()), 5);
    EXPECT_EQ(std::max(barre.LowString(), barre.HighString()), 6);
    EXPECT_TRUE(board.IsEdited());

    EXPECT_FALSE(board.AddBarreByDrag(At(3, 2), At(3, 3), style, instrument)) << "the same string";
    POINT outside = At(1, 2);
    outside.x += 1000;
    EXPECT_FALSE(board.AddBarreByDrag(outside, At(3, 2), style, instrument)) << "a start beside the strings";
    EXPECT_EQ(board.barres.GetCount(), 1);
}

TEST_F(FretboardEditing, TheGroupFormsWorkOnTheCurrentSlotOnlyOnceItIsLoaded)
{
    FretGroup group;
    group.currentSlot = 4;
    // Asking for the slot is what loads it, so this has to come before the calls on the current
    // slot.
    const Fretboard& slot = group.Slot(4);
    const POINT point = FretCellPoint(group.style, group.instrument, slot, 2, 1);
    EXPECT_TRUE(group.HitTestCurrent(point, 0));
    EXPECT_TRUE(group.ApplyToolToCurrent(point, kFretToolDot, 0));
    EXPECT_TRUE(group.Slot(4).IsEdited());
    EXPECT_FALSE(group.Slot(3).IsEdited());

    // Slot 2 is made current but not requested through Slot, so the three calls answer false
    // although the point itself is a good one.
    FretGroup unloaded;
    unloaded.currentSlot = 2;
    EXPECT_FALSE(unloaded.HitTestCurrent(point, 0));
    EXPECT_FALSE(unloaded.ApplyToolToCurrent(point, kFretToolDot, 0));
    EXPECT_FALSE(unloaded.RemoveBarreAtCurrent(point, 0));
}

}  // namespace fretboard_editing_test
