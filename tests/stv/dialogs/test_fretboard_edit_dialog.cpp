// The fretboard edit dialog: roots picked in the previews, the diagram
// edited in the pane with the tools (clicks, barre drags, panning), the
// fields of the current diagram, the roots marked as defined, the diagram
// heard; OK stores the group as one undo step and Cancel stores nothing,
// both remembering the tool, the zoom and the dialog's form.
#include <gtest/gtest.h>

#include <string>

#include "../../velmar/chords/fretboard_point_helper.h"
#include "fret_dialog_fixture.h"
#include "stv/dialogs/fretboard_edit_dialog.h"
#include "stv/ui/dialog_expand.h"
#include "stv/ui/mouse_drag.h"
#include "support/graphics_state_guard.h"
#include "velmar/chords/fret_group.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"

namespace fretboard_edit_dialog_test {

using namespace fret_dialog_fixture;
using fretboard_point_helper::FretCellPoint;

// Used both as the chord's suffix and as the diagramGroup of groups saved by a test, so a group
// stored beforehand under 5 and number 0 is the one the dialog opens.
constexpr int16_t kEditSuffix = 5;

// Runs the dialog on one prepared chord with a script of user actions. Tests read live state
// inside the script and stored records after Run returns.
class FretboardEditDialog : public FretDialogDocument {
protected:
    void SetUp() override
    {
        FretDialogDocument::SetUp();
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
        // This zoom has to agree with the 100.0f scale in PaneCell. With another value the
        // computed points would miss the cells they are meant for.
        SetFretEditPreviewZoom(100);
        SetFretEditOption303(0);
        // With the dot tool as the starting choice, a plain left click in the pane edits the
        // diagram. Tests that need another tool set it before Run or click its button.
        SetFretEditOption304(kFretToolDot);
        chord.suffix = kEditSuffix;
        chord.fbStyleID = 1;
        chord.fbData = 0;
    }
    // The zoom, form and tool are preferences that outlive a dialog, so they are put back to fixed
    // values here, not to those found in SetUp. The base class is torn down last, the reverse of
    // SetUp.
    void TearDown() override
    {
        SetFretEditPreviewZoom(300);
        SetFretEditOption303(0);
        SetFretEditOption304(8);
        FretDialogDocument::TearDown();
    }
    // Opens the dialog on the fixture's chord and plays the steps while it is modal. SetChord has
    // to come before DoModal, and the undo history is marked just before the dialog opens, so
    // NewUndoSteps reports what the dialog added. Every script must end with a click on OK or
    // Cancel, because DoModal returns only when the dialog has closed.
    INT_PTR Run(SCFretEditDlg& dialog, std::function<void(HWND)> steps)
    {
        dialog.SetChord(chord, 0);
        MarkUndoHistory();
        FretDialogSteps()[kFretboardEditDialogTemplate] = std::move(steps);
        return dialog.DoModal();
    }
    // The device point of the pane over a cell of the current diagram.
    static LPARAM PaneCell(SCFretEditDlg& dialog, int32_t string, int32_t row)
    {
        // The point depends on the current slot, its instrument and style, and the pan offset. It
        // has to be computed anew after any of them changes.
        FretGroup& group = dialog.GetGroup();
        // The pane's view: its zoom (100 here) on the screen as painted.
        GlobalGState.SetScale(100.0f, true, false);
        // FretCellPoint is called after the scale is set, as it reads the global graphics state.
        // The pan offset is then added to move from the diagram's own origin to the pane's.
        const POINT cell = FretCellPoint(group.style, group.instrument, group.Slot(group.currentSlot), string, row);
        const POINT pan = dialog.GetPanOffset();
        return MAKELPARAM(cell.x + pan.x, cell.y + pan.y);
    }
    // Sends just the button-down message, never a release. SendMessageA returns when the pane has
    // handled it, so a drag that reads its moves from the queue is over by then. Any message other
    // than WM_LBUTTONDOWN is sent with the right button's key state.
    static void ClickPane(HWND dialog, UINT message, LPARAM point)
    {
        SendMessageA(GetDlgItem(dialog, kFretEditPane), message, message == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON,
                     point);
    }
    // Gives the finger items of a cell, or 0 when the board has no such cell, so a missing cell
    // and a cell without items look alike to the caller. The cast lets FindCell be called on a
    // const board.
    static uint16_t CellItems(const Fretboard& board, int32_t string, int32_t row)
    {
        const int32_t i = const_cast<Fretboard&>(board).FindCell(uint16_t(string), uint16_t(row), false);
        return i < 0 ? 0 : board.cells.GetItems()[i].cellFingItems;
    }

    // As a member it is built before SetUp runs and destroyed after TearDown, so it spans every
    // change a test makes to the graphics state.
    GraphicsStateGuard guard;
    ChordAssign chord;
};

TEST_F(FretboardEditDialog, OkStoresTheGroupAsOneUndoStepAndSwitchesFretboardsOn)
{
    // Starting from off is what gives the later check on GetShowFretboards its meaning: the switch
    // must come from OK.
    ASSERT_FALSE(GetShowFretboards());
    SCFretEditDlg dialog;
    const INT_PTR result = Run(dialog, [&](HWND hwnd) {
        ClickPane(hwnd, WM_LBUTTONDOWN, PaneCell(dialog, 2, 3));
        SetDlgItemTextA(hwnd, kFretEditNameField, "Open voicings");
        Click(hwnd, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_TRUE(FretGroupExists(kEditSuffix, 0));
    FretGroup stored;
    ASSERT_TRUE(stored.Load(kEditSuffix, 0, true));
    // The click lands in whichever slot the dialog chose for the chord's root, so the slot is
    // asked of the dialog instead of being fixed here.
    const int32_t slot = dialog.GetGroup().currentSlot;
    EXPECT_EQ(CellItems(stored.Slot(slot), 2, 3), kFretCellDot);
    EXPECT_TRUE(stored.Slot(slot).IsEdited());
    char name[kFretGroupNameSize] = "";
    stored.GetName(name, sizeof name);
    EXPECT_STREQ(name, "Open voicings");
    EXPECT_TRUE(GetShowFretboards());
    // Comparing the whole list proves that the dot, the name and the display switch together make
    // a single step.
    EXPECT_EQ(NewUndoSteps(), std::vector<int32_t>{kFretEditUndoId});
}

// Separates the two kinds of state: the edited group, dropped on Cancel, and the preferences,
// written however the dialog closes.
TEST_F(FretboardEditDialog, CancelStoresNothingButKeepsToolZoomAndForm)
{
    SCFretEditDlg dialog;
    const INT_PTR result = Run(dialog, [&](HWND hwnd) {
        ClickPane(hwnd, WM_LBUTTONDOWN, PaneCell(dialog, 2, 3));
        Click(hwnd, kFretEditEraserTool);
        HWND zoom = GetDlgItem(hwnd, kFretEditZoomCombo);
        // CB_SELECTSTRING searches the list from its start for -1 and sends no CBN_SELCHANGE of
        // its own. The Notify call below is needed for the dialog to see the new zoom.
        SendMessageA(zoom, CB_SELECTSTRING, WPARAM(-1), LPARAM("200"));
        Notify(hwnd, kFretEditZoomCombo, CBN_SELCHANGE);
        Click(hwnd, kDialogShrinkButton);
        Click(hwnd, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(FretGroupExists(kEditSuffix, 0));
    EXPECT_FALSE(GetShowFretboards());
    EXPECT_TRUE(NewUndoSteps().empty());
    EXPECT_EQ(GetFretEditOption304(), kFretToolEraser);
    EXPECT_EQ(GetFretEditPreviewZoom(), 200);
    EXPECT_EQ(GetFretEditOption303(), 1) << "the short form";
}

// The preferences are set before the dialog opens, since they are what it starts from. Each local
// begins with the opposite of its expected value, so a script that never ran would fail the
// checks.
TEST_F(FretboardEditDialog, TheDialogOpensWithTheRememberedToolZoomAndForm)
{
    SetFretEditOption304(kFretToolBarre);
    SetFretEditPreviewZoom(250);
    SetFretEditOption303(1);
    SCFretEditDlg dialog;
    bool barrePressed = false;
    bool dotPressed = true;
    std::string zoom;
    bool expandShown = false;
    bool shrinkShown = true;
    Run(dialog, [&](HWND hwnd) {
        barrePressed = StvIsButtonPressed(GetDlgItem(hwnd, kFretEditBarreTool)) != 0;
        dotPressed = StvIsButtonPressed(GetDlgItem(hwnd, kFretEditDotTool)) != 0;
        zoom = ItemText(hwnd, kFretEditZoomCombo);
        expandShown = ItemShown(hwnd, kDialogExpandButton);
        shrinkShown = ItemShown(hwnd, kDialogShrinkButton);
        Click(hwnd, IDCANCEL);
    });
    EXPECT_EQ(dialog.GetTool(), kFretToolBarre);
    EXPECT_TRUE(barrePressed);
    EXPECT_FALSE(dotPressed);
    EXPECT_EQ(zoom, "250") << "a zoom missing from the list is added";
    EXPECT_TRUE(expandShown);
    EXPECT_FALSE(shrinkShown);
    EXPECT_EQ(GetFretEditOption303(), 1) << "an unchanged form stays";
}

// Shows that a left click with the hand tool leaves the diagram empty, and that the right button
// pans even while the dot tool is chosen.
TEST_F(FretboardEditDialog, TheHandToolNeverEditsAndTheRightButtonPans)
{
    SCFretEditDlg dialog;
    POINT panBefore{}, panAfter{};
    int cursorDuringHand = 0;
    Run(dialog, [&](HWND hwnd) {
        Click(hwnd, kFretEditHandTool);
        HWND pane = GetDlgItem(hwnd, kFretEditPane);
        // The message is sent directly, so the result does not depend on where the real mouse is.
        // A true result means the pane set the cursor itself.
        EXPECT_TRUE(SendMessageA(pane, WM_SETCURSOR, WPARAM(pane), 0));
        cursorDuringHand = StvModuleCursorId(GetCursor());
        ClickPane(hwnd, WM_LBUTTONDOWN, PaneCell(dialog, 2, 3));
        Click(hwnd, kFretEditDotTool);
        panBefore = dialog.GetPanOffset();
        // The move and the release are queued before the button goes down, because the pane
        // handles the whole drag inside the button-down message. Sent afterwards, they would come
        // too late to end it.
        PostMessageA(pane, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(110, 120));
        PostMessageA(pane, WM_RBUTTONUP, 0, MAKELPARAM(112, 125));
        ClickPane(hwnd, WM_RBUTTONDOWN, MAKELPARAM(100, 100));
        panAfter = dialog.GetPanOffset();
        Click(hwnd, IDOK);
    });
    EXPECT_EQ(cursorDuringHand, kHandCursorId);
    // The pan follows the release point, not the last move: from (100, 100) to (112, 125) gives 12
    // and 25, while the move to (110, 120) alone would give 10 and 20.
    EXPECT_EQ(panAfter.x - panBefore.x, 12);
    EXPECT_EQ(panAfter.y - panBefore.y, 25);
    FretGroup stored;
    // OK stores the group even without an edit, so the check that all slots are empty is made on a
    // record that exists.
    ASSERT_TRUE(stored.Load(kEditSuffix, 0, true));
    for (int32_t slot = 0; slot < kFretGroupSlots; ++slot)
        EXPECT_EQ(stored.Slot(slot).cells.GetCount(), 0) << "slot " << slot;
}

// The drag starts on string 5, row 2, and ends left of the diagram, so the far end is held at
// string 6, the leftmost. The small downward drift of 3 and then 6 pixels must not move the barre
// out of row 2.
TEST_F(FretboardEditDialog, ABarreDraggedPastTheLeftEdgeIsAddedInTheStartRow)
{
    SetFretEditOption304(kFretToolBarre);
    SCFretEditDlg dialog;
    int32_t barres = 0;
    SCFretBarre barre{};
    Run(dialog, [&](HWND hwnd) {
        HWND pane = GetDlgItem(hwnd, kFretEditPane);
        const LPARAM start = PaneCell(dialog, 5, 2);
        // Queued ahead of the click for the same reason as in the panning test: the drag runs to
        // its end inside the button-down message.
        PostMessageA(pane, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(LOWORD(start) - 30, HIWORD(start) + 3));
        PostMessageA(pane, WM_LBUTTONUP, 0, MAKELPARAM(2, HIWORD(start) + 6));
        ClickPane(hwnd, WM_LBUTTONDOWN, start);
        const Fretboard& board = dialog.GetGroup().Slot(dialog.GetGroup().currentSlot);
        // The count and the barre are copied out because the click that follows removes the barre
        // from the same board.
        barres = board.barres.GetCount();
        if (barres > 0)
            barre = board.barres.GetItems()[0];
        // A click on the barre takes it away again.
        ClickPane(hwnd, WM_LBUTTONDOWN, PaneCell(dialog, 6, 2));
        // String 6 is not where the drag began, so any string the barre covers serves to remove
        // it.
        EXPECT_EQ(board.barres.GetCount(), 0);
        Click(hwnd, IDCANCEL);
    });
    ASSERT_EQ(barres, 1);
    EXPECT_EQ(barre.barreFret, 2);
    // Taking the smaller and the larger string keeps the check independent of which end the drag
    // stored as low or high.
    EXPECT_EQ(std::min(barre.LowString(), barre.HighString()), 5);
    EXPECT_EQ(std::max(barre.LowString(), barre.HighString()), 6);
    EXPECT_FALSE(dialog.IsDragging());
}

// Slot 7 gets values unlike those of the slot shown at first, so the fields can match only if the
// click switched diagrams.
TEST_F(FretboardEditDialog, AClickOnAPreviewSelectsItsRootAndShowsItsDiagram)
{
    FretGroup group;
    group.diagramGroup = kEditSuffix;
    group.groupNumber = 0;
    group.Slot(7).rec.numFrets = 6;
    group.Slot(7).rec.fretNum = 5;
    // The fret number field is enabled only for a diagram away from the nut, which is why its
    // state differs before and after the click.
    group.Slot(7).SetNotAtNut(true);
    ASSERT_TRUE(group.Save());
    SCFretEditDlg dialog;
    std::string rows, fretNum;
    bool fretNumEnabledBefore = true, fretNumEnabledAfter = false, templateGone = false;
    Run(dialog, [&](HWND hwnd) {
        fretNumEnabledBefore = IsWindowEnabled(GetDlgItem(hwnd, kFretEditFretNumField)) != 0;
        templateGone = GetDlgItem(hwnd, kFretEditTemplateItem) == nullptr;
        // Preview windows have consecutive ids from kFretEditPreviewBase, one for each slot, so
        // adding 7 addresses the preview of slot 7.
        SendMessageA(GetDlgItem(hwnd, kFretEditPreviewBase + 7), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        rows = ItemText(hwnd, kFretEditRowsField);
        fretNum = ItemText(hwnd, kFretEditFretNumField);
        fretNumEnabledAfter = IsWindowEnabled(GetDlgItem(hwnd, kFretEditFretNumField)) != 0;
        Click(hwnd, IDCANCEL);
    });
    EXPECT_EQ(dialog.GetGroup().currentSlot, 7);
    EXPECT_EQ(rows, "6");
    EXPECT_EQ(fretNum, "5");
    EXPECT_FALSE(fretNumEnabledBefore) << "the chord's root is at the nut";
    EXPECT_TRUE(fretNumEnabledAfter);
    EXPECT_TRUE(templateGone);
}

TEST_F(FretboardEditDialog, TheRowsAndNutFieldsChangeTheCurrentDiagram)
{
    SCFretEditDlg dialog;
    Run(dialog, [&](HWND hwnd) {
        SetDlgItemTextA(hwnd, kFretEditRowsField, "7");
        // Checked before the fret number is typed, as that field is disabled while the diagram is
        // at the nut.
        SetCheck(hwnd, kFretEditNotAtNutCheck, true);
        SetDlgItemTextA(hwnd, kFretEditFretNumField, "3");
        Click(hwnd, IDOK);
    });
    FretGroup stored;
    ASSERT_TRUE(stored.Load(kEditSuffix, 0, true));
    const Fretboard& board = stored.Slot(dialog.GetGroup().currentSlot);
    EXPECT_EQ(board.rec.numFrets, 7);
    EXPECT_EQ(board.rec.fretNum, 3);
    EXPECT_TRUE(board.IsNotAtNut());
}

// A row count that is too high is neither refused nor stored as typed: 99 becomes kMaxFrets and OK
// still closes the dialog.
TEST_F(FretboardEditDialog, TypedRowsAboveTheLastFretAreHeldThere)
{
    SCFretEditDlg dialog;
    Run(dialog, [&](HWND hwnd) {
        SetDlgItemTextA(hwnd, kFretEditRowsField, "99");
        Click(hwnd, IDOK);
    });
    FretGroup stored;
    ASSERT_TRUE(stored.Load(kEditSuffix, 0, true));
    EXPECT_EQ(stored.Slot(dialog.GetGroup().currentSlot).rec.numFrets, kMaxFrets);
}

// Goes through two ways to change the instrument: the combo box, then the instrument dialog opened
// from the button. The group starts with instrument 1, moves to 2 and is stored with 3.
TEST_F(FretboardEditDialog, AnotherInstrumentTrimsTheDiagramsAndTheInstrumentDialogCanChooseIt)
{
    FretInstrument guitar;
    ASSERT_TRUE(guitar.SaveAs(1, true));
    FretInstrument uke;
    uke.SetName("Uke");
    uke.SetNumStrings(4);
    uke.SetNumFrets(12);
    ASSERT_TRUE(uke.SaveAs(2, true));
    FretInstrument mando;
    mando.SetName("Mando");
    mando.SetNumStrings(5);
    ASSERT_TRUE(mando.SaveAs(3, true));
    FretGroup group;
    group.diagramGroup = kEditSuffix;
    group.groupNumber = 0;
    group.SetInstrument(1, false);
    // One cell on string 6 and one on string 2: four strings leave room for the second alone, so
    // the count falls from 2 to 1.
    group.Slot(3).AddCell(6, 2, 0, kFretCellDot);
    group.Slot(3).AddCell(2, 2, 0, kFretCellDot);
    group.Slot(3).SetEdited(true);
    ASSERT_TRUE(group.Save());
    // Registered before the outer dialog runs, because the click on the instruments button does
    // not return until the inner dialog has closed.
    FretDialogSteps()[kFretInstrumentDialogTemplate] = [](HWND instruments) {
        ChooseComboValue(instruments, kFretInstNameCombo, 3);
        Click(instruments, IDOK);
    };
    SCFretEditDlg dialog;
    int32_t cellsAfterUke = -1;
    std::string chosen;
    Run(dialog, [&](HWND hwnd) {
        ChooseComboValue(hwnd, kFretEditInstrumentCombo, 2);
        cellsAfterUke = dialog.GetGroup().Slot(3).cells.GetCount();
        Click(hwnd, kFretEditInstrumentsButton);
        chosen = ItemText(hwnd, kFretEditInstrumentCombo);
        Click(hwnd, IDOK);
    });
    EXPECT_EQ(cellsAfterUke, 1) << "the cell on string 6 has no string on four";
    EXPECT_EQ(chosen, "Mando");
    FretGroup stored;
    ASSERT_TRUE(stored.Load(kEditSuffix, 0, true));
    EXPECT_EQ(stored.rec.fretInstID, 3);
}

// The bitmap on a root's button is its visible state. None is pressed while root 3 is defined, and
// All is then read from root 11, which was not clicked itself, so both buttons have a change to
// show.
TEST_F(FretboardEditDialog, RootButtonsShowAndToggleWhetherTheirRootIsDefined)
{
    SCFretEditDlg dialog;
    int before = 0, afterToggle = 0, afterAll = 0, afterNone = 0;
    Run(dialog, [&](HWND hwnd) {
        HWND root3 = GetDlgItem(hwnd, kFretEditRootButtonBase + 3);
        before = StvGetButtonBitmap(root3);
        Click(hwnd, kFretEditRootButtonBase + 3);
        afterToggle = StvGetButtonBitmap(root3);
        Click(hwnd, kFretEditNoneDefinedButton);
        afterNone = StvGetButtonBitmap(root3);
        Click(hwnd, kFretEditAllDefinedButton);
        afterAll = StvGetButtonBitmap(GetDlgItem(hwnd, kFretEditRootButtonBase + 11));
        Click(hwnd, IDCANCEL);
    });
    EXPECT_EQ(before, kFretEditUndefinedBitmap);
    EXPECT_EQ(afterToggle, kFretEditDefinedBitmap);
    EXPECT_EQ(afterNone, kFretEditUndefinedBitmap);
    EXPECT_EQ(afterAll, kFretEditDefinedBitmap);
}

TEST_F(FretboardEditDialog, ADotClickedInThePaneMarksTheRootDefinedAndPlays)
{
    // The staff play spec and the instrument record, both saved under 1, give the played chord its
    // channel, 3.
    SC_StaffPlaySpec spec(0);
    ASSERT_TRUE(spec.Save(1));
    InstPlayRecordExt record;
    record.record.channel = 3;
    ASSERT_TRUE(record.Save(1));
    SCFretEditDlg dialog;
    int bitmap = 0;
    Run(dialog, [&](HWND hwnd) {
        ClickPane(hwnd, WM_LBUTTONDOWN, PaneCell(dialog, 1, 0));
        // The second click puts the open tool on the cell that already holds the dot. One sounded
        // note at the end shows that the two clicks did not leave two notes on the string.
        Click(hwnd, kFretEditOpenTool);
        ClickPane(hwnd, WM_LBUTTONDOWN, PaneCell(dialog, 1, 0));
        bitmap = StvGetButtonBitmap(GetDlgItem(hwnd, kFretEditRootButtonBase + dialog.GetGroup().currentSlot));
        Click(hwnd, kFretEditPlayButton);
        // The sound comes from the group being edited, so it is heard although Cancel stores
        // nothing.
        Click(hwnd, IDCANCEL);
    });
    EXPECT_EQ(bitmap, kFretEditDefinedBitmap);
    const std::vector<SoundedChord> played = SoundedChords();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].channel, 3);
    ASSERT_EQ(played[0].notes.size(), 1u);
    EXPECT_EQ(played[0].notes[0].first, 64) << "the open first string of the default instrument";
}

// This setting belongs to the document and not to the edited group. It is written when the box is
// clicked, so Cancel does not take it back, and its step has a different id from the group's.
TEST_F(FretboardEditDialog, SeveralItemsPerStringIsStoredAtOnceAsItsOwnStep)
{
    SCFretEditDlg dialog;
    Run(dialog, [&](HWND hwnd) {
        SetCheck(hwnd, kFretEditMultiItemsCheck, true);
        Click(hwnd, IDCANCEL);
    });
    EXPECT_TRUE(GetMultiItemsPerString());
    EXPECT_EQ(NewUndoSteps(), std::vector<int32_t>{64818});
}

TEST_F(FretboardEditDialog, WithoutSetChordTheDialogDoesNotInitialise)
{
    SCFretEditDlg dialog;
    // Run is avoided here because it calls SetChord. The step is registered all the same, so that
    // a dialog that did open would be cancelled.
    FretDialogSteps()[kFretboardEditDialogTemplate] = [](HWND hwnd) { Click(hwnd, IDCANCEL); };
    dialog.DoModal();
    EXPECT_FALSE(FretGroupExists(kEditSuffix, 0));
}

}  // namespace fretboard_edit_dialog_test
