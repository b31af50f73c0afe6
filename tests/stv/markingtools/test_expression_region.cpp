// Placing an expression over a dragged region, binding expressions to
// metatool keys, and editing definitions from the selection dialogs: every
// staff of the region gets a copy as far from its staff as the click was
// from the first; a region from the end of a measure starts the next one;
// an expression lives on one key only; a text expression turned into a
// shape takes a new id and its assignments with it; a cancelled designer
// leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>

#include "expression_editing_document.h"
#include "stv/markingtools/expression_region.h"
#include "stv/markingtools/expression_tool.h"
#include "stv/dialogs/shape_grid.h"
#include "stv/markingtools/select_dialog_item_editing.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/expressions/metatools.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/playback/exec_shape_record.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"
#include "win32/winuser.h"

namespace expression_region_test {

namespace {

// Runs region placing, key binding, definition editing and the selection windows without anyone at
// the screen. Plain functions installed as hooks answer for the expression dialog and the
// designer, and read their answers from the variables here. The real windows are run with a modal
// driver: it receives the dialog and usually a script, notes what the window shows, sends input
// and finally asks it to close. The tests then compare the returned choice, the stored records
// and, for edits, the number of undo steps. Hooks and driver are global, so they have to be
// cleared when a test ends.
ExpressionChoice DialogAnswer;
// Tells a test whether the dialog was asked at all: a held key that names an existing expression
// must leave it at 0.
int32_t DialogRuns = 0;

// An answer with expression id 0 acts as Cancel: it returns false and leaves the caller's choice
// as it was. That is the state after SetUp, so a test has to fill in DialogAnswer to have
// something chosen.
bool AnswerDialog(ExpressionChoice* choice)
{
    ++DialogRuns;
    if (DialogAnswer.expressionId == 0)
        return false;
    *choice = DialogAnswer;
    return true;
}

class ExpressionRegions : public ExpressionEditingDocument {
protected:
    void SetUp() override
    {
        ExpressionEditingDocument::SetUp();
        // The answer and the counter outlive a test, so both are reset before the hook goes in.
        DialogAnswer = ExpressionChoice();
        DialogRuns = 0;
        SetExpressionSelectionDialog(&AnswerDialog);
    }
    void TearDown() override
    {
        SetExpressionSelectionDialog(nullptr);
        SetExpressionDesigner(nullptr);
        SetExecShapeDialog(nullptr);
        ExpressionEditingDocument::TearDown();
    }
    // Builds a click 100 to the right of the cell's left edge and the given distance above the top
    // line. The point goes from page to device coordinates, so a distance read back later may
    // differ by a rounding step.
    TM_MOUSECLICK_DATA ClickAbove(int16_t staff, int16_t measure, int32_t above) const
    {
        const IMTRACKER t = Cell(staff, measure);
        return ClickData(TrackerPageToDevice(t, POINT{t.left + 100, t.topLineY + above}));
    }
};

uint8_t DesignerKindOnEntry = 0;
// 1 stands for a text and 0 for a shape. SetUp does not reset the designer's variables, so a test
// sets the ones it depends on.
uint8_t DesignerAnswerKind = 1;
bool DesignerAccepts = true;

// Notes the kind the designer was opened with before overwriting it with the answer. Both
// expressions are left untouched, so a change of kind is the one edit it can make.
bool AnswerDesigner(TextExpression&, ShapeExpression&, uint8_t* textKind)
{
    DesignerKindOnEntry = *textKind;
    *textKind = DesignerAnswerKind;
    return DesignerAccepts;
}

// A designer that records an edit of its own and then is cancelled.
bool CancelAfterAnEdit(TextExpression&, ShapeExpression&, uint8_t*)
{
    // Opens and closes an edit of its own inside the caller's. By the time the designer returns
    // false this inner edit is complete, so undoing it is left to the caller's outer edit.
    StartUndoEdit(5801, 0, 0, nullptr, 0, nullptr);
    TextExprDef scratch;
    scratch.Save(30);
    EndUndoEdit(0, 0);
    return false;
}

bool AnswerExecShape(uint16_t, ExecShapeRecord* record)
{
    // Sets the shape and nothing else, so the other fields of the stored record show the values a
    // new record starts with.
    record->shape = 9;
    return true;
}

// The shape designer (or any dialog) closed with Cancel.
void CancelDialog(HWND dialog, int, void*)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

}  // namespace

TEST_F(ExpressionRegions, ARegionOverThreeStavesPlacesACopyOnEachAtTheClicksDistanceFromItsStaff)
{
    DialogAnswer.expressionId = int16_t(kBeatText);
    // The region runs from staff 2 to staff 4 within measure 2. The click below is on staff 2, the
    // first of them.
    EREGION region(kScoreIUList, 2, 2, 0, 4, 2, 2048);
    const int32_t steps = HistorySize();
    PlaceExpressionInRegion(ClickAbove(2, 2, 60), region);
    EXPECT_EQ(DialogRuns, 1) << "no key held: the dialog chooses";
    const std::vector<MEASEXPRASSIGN> placed = Stored(2);
    ASSERT_EQ(placed.size(), 3u);
    std::vector<int16_t> staves;
    for (const MEASEXPRASSIGN& assign : placed) {
        staves.push_back(assign.staffAssign);
        EXPECT_EQ(assign.vertOff, placed[0].vertOff) << "staff " << assign.staffAssign;
        EXPECT_EQ(assign.GetMeasurePos(), placed[0].GetMeasurePos());
        // The category of this expression places single assignments, so the three copies are
        // independent of each other and form no group.
        EXPECT_EQ(assign.staffGroup, 0);
    }
    EXPECT_NEAR(placed[0].vertOff, 60, 1) << "the click's distance above staff 2";
    std::sort(staves.begin(), staves.end());
    EXPECT_EQ(staves, (std::vector<int16_t>{2, 3, 4}));
    EXPECT_EQ(HistorySize(), steps + 1) << "one undo step";
    // The stack has to be empty again, or a later edit would be taken as nested in one that never
    // ended.
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
}

TEST_F(ExpressionRegions, ARegionWithAStaffListCategoryPlacesTheListsCopiesOnce)
{
    DialogAnswer.expressionId = int16_t(kGroupText);
    // The region covers four staves but the category's list has three. Placing the list for each
    // staff of the region would give twelve assignments.
    EREGION region(kScoreIUList, 1, 2, 0, 4, 2, 2048);
    PlaceExpressionInRegion(ClickAbove(1, 2, 60), region);
    EXPECT_EQ(Stored(2).size(), 3u) << "the list's three staves, once";
}

TEST_F(ExpressionRegions, ARegionFromTheEndOfAMeasureStartsTheNextAtPositionZero)
{
    // A key record holds the expression id in its first word and 1 in its second for a text
    // expression.
    ASSERT_TRUE(METADYNAM(int16_t(kBeatText), 1).Save('F'));
    EREGION region(kScoreIUList, 1, 5, 0, 1, 6, 2048);
    // The region now starts where measure 5 ends, so nothing of that measure is covered, although
    // it is the start measure.
    region.SetStartVDU(kEndOfMeasure);
    TM_MOUSECLICK_DATA click = ClickAbove(1, 6, 40);
    click.heldKey = 'F';
    PlaceExpressionInRegion(click, region);
    EXPECT_EQ(DialogRuns, 0) << "the key names the expression";
    EXPECT_TRUE(Stored(5).empty());
    const std::vector<MEASEXPRASSIGN> placed = Stored(6);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].GetMeasurePos(), 0);
}

TEST_F(ExpressionRegions, AKeyWhoseExpressionWasDeletedOpensTheDialog)
{
    // The fixture has no expression 40, so the key is bound but leads nowhere. The dialog opens
    // instead and, with no answer prepared, cancels.
    ASSERT_TRUE(METADYNAM(40, 1).Save('G'));
    EREGION region(kScoreIUList, 1, 2, 0, 1, 2, 2048);
    TM_MOUSECLICK_DATA click = ClickAbove(1, 2, 40);
    click.heldKey = 'G';
    PlaceExpressionInRegion(click, region);
    EXPECT_EQ(DialogRuns, 1);
    EXPECT_TRUE(Stored(2).empty()) << "the dialog was cancelled";
}

TEST_F(ExpressionRegions, AnExpressionBoundToANewKeyLeavesItsOldKey)
{
    ASSERT_TRUE(METADYNAM(int16_t(kBeatText), 1).Save('3'));
    ExpressionReference reference;
    reference.id = int16_t(kBeatText);
    reference.type = kTextExprDefTag;
    AssignExpressionMetatool('A', &reference);
    METADYNAM onA;
    ASSERT_TRUE(onA.Load('A'));
    EXPECT_EQ(onA.words[0], int16_t(kBeatText));
    EXPECT_EQ(onA.words[1], 1);
    METADYNAM onThree;
    // An unbound key may have no record at all or one whose id is 0. The condition accepts both.
    EXPECT_FALSE(onThree.Load('3') && onThree.words[0] != 0) << "key 3 no longer holds it";
    EXPECT_EQ(FindExprMetatool(int16_t(kBeatText), true, 0), uint16_t('A'));

    // Without a reference the dialog chooses; a cancel binds nothing.
    AssignExpressionMetatool('B', nullptr);
    EXPECT_EQ(DialogRuns, 1);
    METADYNAM onB;
    EXPECT_FALSE(onB.Load('B') && onB.words[0] != 0);
    // Key 0 is no key: the call must neither bind the expression there nor take it away from A.
    AssignExpressionMetatool(0, &reference);
    EXPECT_EQ(FindExprMetatool(int16_t(kBeatText), true, 0), uint16_t('A'));
}

TEST_F(ExpressionRegions, ATextExpressionTurnedIntoAShapeTakesANewIdAndItsAssignments)
{
    Drawn(1, 2, kLeftEdgeText, 800);
    Drawn(1, 3, kRightEdgeText, 1400);
    ExprDefinitionEditor dialog;
    // The dialog's lists are filled by hand with texts 3 to 7. The edit has to keep them in step
    // with the renumbered definitions, which the id check further down reads from allItems.
    for (uint16_t id : {kBeatText, kLeftEdgeText, kRightEdgeText, kGroupText, kOtherBeatText}) {
        dialog.allItems.Add(SelectionDialogItem{id, kTextExprDefTag});
        dialog.gridItems.Add(SelectionDialogItem{id, kTextExprDefTag});
    }
    SetExpressionDesigner(&AnswerDesigner);
    DesignerAnswerKind = 0;
    DesignerAccepts = true;
    // The key goes in as text 4 and comes back naming the new shape, so the caller can keep its
    // selection on the same expression.
    SelectionDialogItem key{kLeftEdgeText, kTextExprDefTag};
    const int32_t steps = HistorySize();
    ASSERT_TRUE(dialog.EditItemDefinition(&key, false));
    EXPECT_EQ(DesignerKindOnEntry, 1) << "it came in as a text";
    EXPECT_EQ(key.tag, kShapeExprDefTag);
    ASSERT_NE(key.id, 0);
    EXPECT_TRUE(ShapeExprDefExists(key.id));
    MEASEXPRASSIGN moved;
    ASSERT_TRUE(moved.Load(2, 0));
    EXPECT_EQ(moved.dynumber, int16_t(key.id));
    EXPECT_NE(moved.flag & kExprAssignShape, 0) << "its assignment names the shape";
    MEASEXPRASSIGN later;
    ASSERT_TRUE(later.Load(3, 0));
    EXPECT_EQ(later.dynumber, int16_t(kLeftEdgeText)) << "text 5 became text 4";
    std::vector<uint16_t> textIds;
    for (int32_t i = 0; i < dialog.allItems.GetCount(); ++i)
        if (dialog.allItems.GetItems()[i].tag == kTextExprDefTag)
            textIds.push_back(dialog.allItems.GetItems()[i].id);
    // Text 4 is gone and the ones above it moved down: 5, 6 and 7 became 4, 5 and 6. Assignments
    // store these numbers, so the one in measure 3 had to change with them.
    EXPECT_EQ(textIds, (std::vector<uint16_t>{3, 4, 5, 6}));
    EXPECT_EQ(HistorySize(), steps + 1) << "one undo step";
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
}

TEST_F(ExpressionRegions, ANewShapeItemOpensTheDesignerAsTextAndACancelUndoesTheDesignersEdits)
{
    ExprDefinitionEditor dialog;
    SetExpressionDesigner(&AnswerDesigner);
    DesignerAccepts = false;
    // Id 0 means there is no definition yet. Although the tag says shape, the designer has to
    // start with the text kind.
    SelectionDialogItem fresh{0, kShapeExprDefTag};
    EXPECT_FALSE(dialog.EditItemDefinition(&fresh, true));
    EXPECT_EQ(DesignerKindOnEntry, 1);

    SetExpressionDesigner(&CancelAfterAnEdit);
    SelectionDialogItem existing{kBeatText, kTextExprDefTag};
    EXPECT_FALSE(dialog.EditItemDefinition(&existing, false));
    // The designer had already stored definition 30 and closed its own edit. It can only be
    // missing because the surrounding edit was rolled back.
    EXPECT_FALSE(TextExprDefExists(30)) << "the designer's own edit was undone";
    EXPECT_TRUE(TextExprDefExists(kBeatText));
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
}

TEST_F(ExpressionRegions, ANewTextItemIsStoredUnderANewIdWhenAsked)
{
    ExprDefinitionEditor dialog;
    SetExpressionDesigner(&AnswerDesigner);
    DesignerAccepts = true;
    DesignerAnswerKind = 1;
    SelectionDialogItem fresh{0, kTextExprDefTag};
    ASSERT_TRUE(dialog.EditItemDefinition(&fresh, true));
    EXPECT_NE(fresh.id, 0);
    EXPECT_TRUE(TextExprDefExists(fresh.id));
    // The dialog started with empty lists, so the new definition is the single item in the grid,
    // under the id that was written back to the key.
    ASSERT_EQ(dialog.gridItems.GetCount(), 1);
    EXPECT_EQ(dialog.gridItems.GetItems()[0], fresh);
}

TEST_F(ExpressionRegions, CancelledShapeEditsChangeNoRecordAndANewExecutableShapeStartsAsANewRecord)
{
    const int32_t steps = HistorySize();
    // From here on each modal dialog that opens is cancelled. The driver is taken out again before
    // the executable shape is edited, which is answered by its own hook.
    StvSetModalDialogDriver(&CancelDialog, nullptr);
    ShapeSelectDialog shapes(SelectionDialogItem{kNoSelectionItem, kShapeItemKind}, true, 0);
    SelectionDialogItem shape{0, kShapeItemKind};
    EXPECT_FALSE(shapes.EditItem(&shape, true));
    EXPECT_EQ(shape.id, 0);
    ClefShapeSelectDialog clefShapes(SelectionDialogItem{kNoSelectionItem, kShapeItemKind}, true, 0);
    EXPECT_FALSE(clefShapes.EditItem(&shape, false));
    int16_t missing = 77;
    EXPECT_FALSE(EditShapeDefinition(nullptr, &missing, 0)) << "a number that names no shape";
    // Number 0 stands for no shape and counts as success, with the number left at 0. A nonzero
    // number such as 77 that names no shape is a failure.
    int16_t none = 0;
    EXPECT_TRUE(EditShapeDefinition(nullptr, &none, 0));
    EXPECT_EQ(none, 0);
    StvSetModalDialogDriver(nullptr, nullptr);
    EXPECT_EQ(HistorySize(), steps);

    ExecShapeSelectDialog executable(SelectionDialogItem{kNoSelectionItem, kExecShapeItemKind}, true);
    SetExecShapeDialog(&AnswerExecShape);
    SelectionDialogItem fresh{0, kExecShapeItemKind};
    ASSERT_TRUE(executable.EditItem(&fresh, true));
    const uint16_t id = fresh.id;
    ASSERT_GT(id, 0);
    ExecShapeRecord stored;
    ASSERT_TRUE(LoadExecShape(&stored, uint16_t(id)));
    EXPECT_EQ(stored.shape, 9);
    // Both scales start with 1 in each of their two bytes. The hook did not touch them, so this is
    // the default of a new record.
    EXPECT_EQ(stored.timeScale, 0x0101);
    EXPECT_EQ(stored.valueScale, 0x0101);
    EXPECT_EQ(stored.defaultStep, 1);
    EXPECT_EQ(stored.repeatCount, 0);
    EXPECT_EQ(stored.flags, 0);
}

}  // namespace expression_region_test

// The selection dialog's window lists the document's expressions with the
// current one highlighted; OK answers the highlighted one and the
// all-staves box; cancel or nothing highlighted answers nothing.
#include "stv/markingtools/expression_select_dialog.h"
#include "velmar/util/app_globals.h"

namespace expression_region_test {

namespace {

// The first three members tell the driver what to do, and the last two bring back what the window
// showed. Assigning a fresh script between runs clears both halves while the driver keeps its
// pointer to it.
struct WindowScript {
    int32_t pick = -1;  // list line to highlight; -1 keeps the dialog's
    bool allStaves = false;
    bool cancel = false;
    std::vector<std::string> lines;
    int32_t highlighted = -1;
};

void DriveSelectionWindow(HWND dialog, int, void* user)
{
    auto* script = static_cast<WindowScript*>(user);
    HWND list = GetDlgItem(dialog, kExpressionSelectionList);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char line[128] = {};
        SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(line));
        script->lines.push_back(line);
    }
    // Read before the pick is applied, so that it shows the line the dialog highlighted by itself.
    // It is -1 when there was none.
    script->highlighted = int32_t(SendMessageA(list, LB_GETCURSEL, 0, 0));
    if (script->pick >= 0)
        SendMessageA(list, LB_SETCURSEL, WPARAM(script->pick), 0);
    if (script->allStaves)
        CheckDlgButton(dialog, kExpressionSelectionAllStaves, BST_CHECKED);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(script->cancel ? IDCANCEL : IDOK, BN_CLICKED), 0);
}

// Runs the real selection window in place of the hook. The window's layout comes from the resource
// library, which therefore stays loaded for the whole test.
class ExpressionSelectionWindow : public ExpressionEditingDocument {
protected:
    void SetUp() override
    {
        ExpressionEditingDocument::SetUp();
        ASSERT_TRUE(LoadResourceLibrary());
        SetExpressionSelectionDialog(nullptr);
        // The document's ids run from 1 without a gap.
        StoreText(1, kPlainCategory, 3);
        StoreText(2, kPlainCategory, 3);
    }
    void TearDown() override
    {
        // The driver's script is a local variable of the test body and is gone by now, so the
        // driver must not remain installed.
        StvSetModalDialogDriver(nullptr, nullptr);
        FreeResourceLibrary();
        ExpressionEditingDocument::TearDown();
    }
};

}  // namespace

TEST_F(ExpressionSelectionWindow, OkAnswersTheHighlightedExpressionAndTheStaffChoice)
{
    WindowScript script;
    StvSetModalDialogDriver(&DriveSelectionWindow, &script);
    ExpressionChoice choice;
    choice.expressionId = int16_t(kRightEdgeText);
    choice.isText = true;
    ASSERT_TRUE(RunExpressionSelectionWindow(nullptr, &choice)) << "the window answers";
    ASSERT_GE(script.lines.size(), 5u);
    EXPECT_EQ(script.lines[2], "Text 3: ");
    ASSERT_GE(script.highlighted, 0);
    EXPECT_EQ(script.lines[size_t(script.highlighted)], "Text 5: ") << "the current one highlighted";
    EXPECT_EQ(choice.expressionId, int16_t(kRightEdgeText));
    EXPECT_EQ(choice.staffChoice, 0);

    script = WindowScript();
    script.pick = 2;
    script.allStaves = true;
    ASSERT_TRUE(RunExpressionSelectionWindow(nullptr, &choice));
    EXPECT_EQ(choice.expressionId, int16_t(kBeatText));
    EXPECT_TRUE(choice.isText);
    // A ticked all-staves box is answered with -1, and an unticked one with 0 as in the first run.
    EXPECT_EQ(choice.staffChoice, -1);
}

TEST_F(ExpressionSelectionWindow, CancelOrNothingHighlightedAnswersNothing)
{
    WindowScript script;
    script.cancel = true;
    StvSetModalDialogDriver(&DriveSelectionWindow, &script);
    ExpressionChoice choice;
    choice.expressionId = int16_t(kBeatText);
    EXPECT_FALSE(RunExpressionSelectionWindow(nullptr, &choice));
    EXPECT_EQ(choice.expressionId, int16_t(kBeatText)) << "the choice is left as it was";
    script = WindowScript();
    // An id of 0 matches no line, so nothing is highlighted at the start. The fresh script picks
    // nothing and presses OK, which has to count as no answer.
    ExpressionChoice none;
    EXPECT_FALSE(RunExpressionSelectionWindow(nullptr, &none)) << "nothing highlighted";
    char line[64];
    GetExpressionSelectionLine(2, false, line, sizeof line);
    EXPECT_STREQ(line, "Shape 2");
}

}  // namespace expression_region_test

// The assign-staves dialog lists the stored staff lists of expressions and
// answers the highlighted one; the rehearsal-mark dialog shows the value
// the mark shows and answers the typed one.
#include "mfc/afxwin.h"
#include "stv/parts/rehearsal_mark_dialog.h"
#include "stv/markingtools/expression_staff_dialogs.h"

namespace expression_region_test {

namespace {

// Serves two dialogs. With typed left null the driver works on the staff list, and with a text it
// fills in the rehearsal mark instead.
struct SmallDialogScript {
    int32_t pick = -1;
    const char* typed = nullptr;
    bool cancel = false;
    int32_t lines = 0;
    std::string shown;
};

void DriveSmallDialog(HWND dialog, int, void* user)
{
    auto* script = static_cast<SmallDialogScript*>(user);
    if (HWND list = GetDlgItem(dialog, kAssignStavesList); list && script->typed == nullptr) {
        script->lines = int32_t(SendMessageA(list, LB_GETCOUNT, 0, 0));
        if (script->pick >= 0)
            SendMessageA(list, LB_SETCURSEL, WPARAM(script->pick), 0);
    }
    if (script->typed) {
        char text[32] = {};
        GetDlgItemTextA(dialog, kRehearsalMarkValueText, text, sizeof text);
        script->shown = text;
        // CheckDlgButton changes just the named button and does not clear the others of a radio
        // group, so the automatic one is unchecked by hand.
        CheckDlgButton(dialog, kRehearsalMarkAutomaticRadio, BST_UNCHECKED);
        CheckDlgButton(dialog, kRehearsalMarkFixedRadio, BST_CHECKED);
        SetDlgItemTextA(dialog, kRehearsalMarkValueText, script->typed);
    }
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(script->cancel ? IDCANCEL : IDOK, BN_CLICKED), 0);
}

}  // namespace

TEST_F(ExpressionSelectionWindow, TheAssignStavesDialogAnswersTheHighlightedStaffList)
{
    for (const int16_t number : {int16_t(2), int16_t(4)}) {
        ShowStaffList list(SL_TYPE_EXPRESSION);
        list.AddStaffToSubList(ShowStaffList::ScoreListTag(SL_TYPE_EXPRESSION), 1);
        list.SetName(number == 2 ? "First" : "Second");
        ASSERT_EQ(list.Save(number), number);
    }
    SmallDialogScript script;
    script.pick = 1;
    StvSetModalDialogDriver(&DriveSmallDialog, &script);
    int16_t chosen = 0;
    EXPECT_EQ(AssignStavesDlg(&chosen), 1);
    EXPECT_EQ(script.lines, 2);
    EXPECT_EQ(chosen, 4);
    script = SmallDialogScript();
    chosen = 0;
    // The dialog returns 1 for an accepted choice and 2 both for Cancel and for OK without a
    // highlighted line. In the last two cases chosen stays 0.
    EXPECT_EQ(AssignStavesDlg(&chosen), 2) << "nothing highlighted";
    script.pick = 0;
    script.cancel = true;
    EXPECT_EQ(AssignStavesDlg(&chosen), 2);
    EXPECT_EQ(chosen, 0);
}

TEST_F(ExpressionSelectionWindow, TheRehearsalMarkDialogShowsTheValueAndAnswersTheTypedOne)
{
    // The dialog's layout is in the resource library.
    const HINSTANCE keptResources = AfxGetResourceHandle();
    // The handle is shared by the whole process, so the previous one is kept and put back at the
    // end of the test.
    AfxSetResourceHandle(ResourceLibraryHandle);
    SmallDialogScript script;
    script.typed = "G";
    StvSetModalDialogDriver(&DriveSmallDialog, &script);
    // An offset of 0 means no fixed value, so the dialog shows the automatic one, which is the
    // third letter. Typing G, the seventh, makes the offset 7.
    int16_t offset = 0;
    EXPECT_TRUE(RunRehearsalMarkSetDialog(&offset, 3, 1));
    EXPECT_EQ(script.shown, "C");
    EXPECT_EQ(offset, 7);
    script = SmallDialogScript();
    script.typed = "7";
    script.cancel = true;
    // A nonzero offset is a fixed value and is shown as it is, here as a number. The driver types
    // 7 but cancels, so the 2 has to survive.
    offset = 2;
    EXPECT_FALSE(RunRehearsalMarkSetDialog(&offset, 3, 5));
    EXPECT_EQ(script.shown, "2") << "a fixed value is shown in place of the automatic one";
    EXPECT_EQ(offset, 2);
    AfxSetResourceHandle(keptResources);
}

}  // namespace expression_region_test

namespace expression_region_test {

namespace {

// The string passed in carries the text of the rate field back to the test. If that field is
// empty, the driver types an x as the repeat count, which is no number, so the stored count of 2
// also depends on the rate being shown.
void DriveExecShapeDialog(HWND dialog, int, void* user)
{
    auto* shown = static_cast<std::string*>(user);
    char text[16] = {};
    GetDlgItemTextA(dialog, kExecShapeRateField, text, sizeof text);
    *shown = text;
    SetDlgItemTextA(dialog, kExecShapeShapeField, "4");
    SetDlgItemTextA(dialog, kExecShapeRepeatField, shown->empty() ? "x" : "2");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

}  // namespace

TEST_F(ExpressionSelectionWindow, TheExecutableShapeDialogShowsTheRecordAndTakesTheTypedValues)
{
    std::string shown;
    StvSetModalDialogDriver(&DriveExecShapeDialog, &shown);
    ExecShapeSelectDialog executable(SelectionDialogItem{kNoSelectionItem, kExecShapeItemKind}, true);
    SelectionDialogItem fresh{0, kExecShapeItemKind};
    ASSERT_TRUE(executable.EditItem(&fresh, true));
    const uint16_t id = fresh.id;
    EXPECT_EQ(shown, "1") << "a new record steps by 1";
    ExecShapeRecord stored;
    ASSERT_TRUE(LoadExecShape(&stored, uint16_t(id)));
    EXPECT_EQ(stored.shape, 4);
    EXPECT_EQ(stored.repeatCount, 2);
    ExecShapeRecord record;
    record.defaultStep = 0;
    shown.clear();
    // This driver types nothing but the repeat count. 40000 is above 32767, the largest signed
    // 16-bit value, so OK must fail and leave the record's count at 0.
    StvSetModalDialogDriver(
        [](HWND dialog, int, void*) {
            SetDlgItemTextA(dialog, kExecShapeRepeatField, "40000");
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        },
        nullptr);
    EXPECT_FALSE(RunExecShapeDialog(1, &record)) << "a repeat count beyond a word is refused";
    EXPECT_EQ(record.repeatCount, 0);
}

namespace {

struct ScaleDialogSeen {
    std::string timeHigh, timeLow, levelHigh, levelLow;
    UINT samples = 0;
};

std::string ItemText(HWND dialog, int item)
{
    char text[16] = {};
    GetDlgItemTextA(dialog, item, text, sizeof text);
    return text;
}

// Reads the fields before typing anything, so the noted texts come from the record and not from
// the driver. The new values then cover an ordinary low byte, 255, and a negative one, -1.
void DriveScales(HWND dialog, int, void* user)
{
    auto* seen = static_cast<ScaleDialogSeen*>(user);
    seen->timeHigh = ItemText(dialog, kExecShapeTimeHighField);
    seen->timeLow = ItemText(dialog, kExecShapeTimeLowField);
    seen->levelHigh = ItemText(dialog, kExecShapeLevelHighField);
    seen->levelLow = ItemText(dialog, kExecShapeLevelLowField);
    seen->samples = IsDlgButtonChecked(dialog, kExecShapeSamplesBox);
    SetDlgItemTextA(dialog, kExecShapeTimeHighField, "3");
    SetDlgItemTextA(dialog, kExecShapeTimeLowField, "255");
    SetDlgItemTextA(dialog, kExecShapeLevelHighField, "2");
    SetDlgItemTextA(dialog, kExecShapeLevelLowField, "-1");
    SetDlgItemTextA(dialog, kExecShapeRateField, "24");
    // The two switches the boxes name, each clicked once.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kExecShapeEveryStepBox, BN_CLICKED), 0);
    // Sending the click to the dialog is what turns this switch and the one above it on. Both were
    // off in the record, so both flags have to be set afterwards.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kExecShapeStopAtEndBox, BN_CLICKED), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

}  // namespace

TEST_F(ExpressionSelectionWindow, TheExecutableShapeDialogShowsAndTakesEachScaleAsItsTwoBytes)
{
    ExecShapeRecord record;
    record.shape = 2;
    // The high field shows the upper byte and the low field the lower one: 0x0302 appears as 3 and
    // 2, and 0x0104 below as 1 and 4.
    record.timeScale = 0x0302;
    record.valueScale = 0x0104;
    // Samples the document no longer holds are not claimed.
    record.flags = kExecShapeHasStepList;
    ScaleDialogSeen seen;
    StvSetModalDialogDriver(&DriveScales, &seen);
    // A free id has no stored record and so no samples. The box has to be clear even though the
    // flag in the record says otherwise, and the flag is gone after OK.
    ASSERT_TRUE(RunExecShapeDialog(uint16_t(FindFreeExecShapeId()), &record));
    EXPECT_EQ(seen.timeHigh, "3");
    EXPECT_EQ(seen.timeLow, "2");
    EXPECT_EQ(seen.levelHigh, "1");
    EXPECT_EQ(seen.levelLow, "4");
    EXPECT_EQ(seen.samples, UINT(BST_UNCHECKED));
    EXPECT_EQ(record.timeScale, 1023) << "3 and 255";
    // The low byte is cut to eight bits before the two are joined: 2 * 256 + 255 = 767. Adding a
    // plain -1 would borrow from the high byte and give 511.
    EXPECT_EQ(record.valueScale, 0x02FF) << "a low byte of -1 is 255";
    EXPECT_EQ(record.defaultStep, 24);
    EXPECT_EQ(record.flags, kExecShapeEveryStep | kExecShapeStopAtListEnd);
    EXPECT_EQ(record.shape, 2);
}

}  // namespace expression_region_test

namespace expression_region_test {

namespace {

// Acts as a designer that changes the horizontal alignment and keeps the expression a text, so the
// definition is edited under its own id.
bool MoveToTheLeftEdge(TextExpression& text, ShapeExpression&, uint8_t* textKind)
{
    text.measAlign = 0;
    *textKind = 1;
    return true;
}

}  // namespace

TEST_F(ExpressionRegions, AnEditedPlacementResetsTheOffsetsItsAssignmentsNoLongerUse)
{
    Drawn(1, 2, kBeatText, 800, 1024);
    MEASEXPRASSIGN assign;
    ASSERT_TRUE(assign.Load(2, 0));
    // The assignment now has both a beat position, 1024, and an offset from it. Both belong to the
    // old alignment and have to be 0 after the edit.
    assign.horzVvpuOff = 25;
    ASSERT_GE(assign.Save(2, 0), 0);
    SetExpressionDesigner(&MoveToTheLeftEdge);
    ExprDefinitionEditor dialog;
    SelectionDialogItem key{kBeatText, kTextExprDefTag};
    ASSERT_TRUE(dialog.EditItemDefinition(&key, false));
    EXPECT_EQ(key.id, kBeatText) << "the same expression";
    TextExprDef stored;
    ASSERT_TRUE(stored.Load(kBeatText));
    EXPECT_EQ(stored.measAlign, 0);
    ASSERT_TRUE(assign.Load(2, 0));
    EXPECT_EQ(assign.horzVvpuOff, 0) << "the beat offset no longer applies";
    EXPECT_EQ(assign.GetMeasurePos(), 0);
}

}  // namespace expression_region_test

namespace expression_region_test {

namespace {

void BindKeyKFromTheList(HWND dialog, int, void*)
{
    HWND list = GetDlgItem(dialog, kExpressionSelectionList);
    SendMessageA(list, LB_SETCURSEL, 3, 0);  // text 4
    SendMessageA(list, WM_KEYDOWN, 'J', 0);  // without Shift: the list's own key
    StvSetAsyncKeyState(VK_SHIFT, TRUE);
    // K is bound first and 7 straight after it, with the same line highlighted. As an expression
    // lives on one key, the second binding has to release K.
    SendMessageA(list, WM_KEYDOWN, 'K', 0);
    SendMessageA(list, WM_KEYDOWN, VK_NUMPAD0 + 7, 0);
    // The simulated Shift key is global state and would stay down for later key messages if it
    // were not released.
    StvSetAsyncKeyState(VK_SHIFT, FALSE);
    // The window is cancelled, yet the bindings made in it stay: they are stored when the key is
    // pressed and not on OK.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

}  // namespace

TEST_F(ExpressionSelectionWindow, ShiftWithALetterOrDigitInTheListBindsTheHighlightedExpression)
{
    StvSetModalDialogDriver(&BindKeyKFromTheList, nullptr);
    ExpressionChoice choice;
    EXPECT_FALSE(RunExpressionSelectionWindow(nullptr, &choice)) << "cancelled";
    METADYNAM onSeven;
    ASSERT_TRUE(onSeven.Load('7'));
    EXPECT_EQ(onSeven.words[0], 4) << "the keypad digit binds as a digit";
    EXPECT_EQ(onSeven.words[1], 1) << "a text expression";
    METADYNAM onK;
    EXPECT_FALSE(onK.Load('K') && onK.words[0] == 4) << "the expression left K for 7";
    METADYNAM onJ;
    EXPECT_FALSE(onJ.Load('J') && onJ.words[0] != 0) << "no Shift, no binding";
}

}  // namespace expression_region_test

namespace expression_region_test {

namespace {

// The defaults are values that a working grid would not report for this document. Where -1 can
// itself be an answer, for nothing selected, the default is -2.
struct GridScript {
    int32_t count = -1;
    int32_t columns = -1;
    int32_t startCell = -2;
    std::vector<int32_t> cells;  // the selection after each step
    int32_t listLine = -2;
    bool doubleClick = true;
};

// Gives the middle of a cell, well away from the borders. In eight columns cell 9 is the second of
// the second row, so its centre is one and a half cells from the left and from the top.
LPARAM CellCentre(int32_t cell, int32_t columns)
{
    return MAKELPARAM((cell % columns) * kExpressionGridCell + kExpressionGridCell / 2,
                      (cell / columns) * kExpressionGridCell + kExpressionGridCell / 2);
}

void DriveSelectionGrid(HWND dialog, int, void* user)
{
    auto* script = static_cast<GridScript*>(user);
    HWND grid = GetDlgItem(dialog, kExpressionSelectionGrid);
    // Without a grid the dialog is closed at once. The script then still has its defaults, and the
    // test fails instead of waiting in an open window.
    if (!grid) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
    }
    script->count = int32_t(SendMessageA(grid, kGridGetCount, 0, 0));
    script->columns = int32_t(SendMessageA(grid, kGridGetColumns, 0, 0));
    script->startCell = int32_t(SendMessageA(grid, kGridGetCurrent, 0, 0));
    const auto note = [&] { script->cells.push_back(int32_t(SendMessageA(grid, kGridGetCurrent, 0, 0))); };
    SendMessageA(grid, WM_LBUTTONDOWN, MK_LBUTTON, CellCentre(3, script->columns));
    note();
    script->listLine = int32_t(SendMessageA(GetDlgItem(dialog, kExpressionSelectionList), LB_GETCURSEL, 0, 0));
    SendMessageA(grid, WM_KEYDOWN, VK_RIGHT, 0);
    note();
    SendMessageA(grid, WM_KEYDOWN, VK_LEFT, 0);
    // The selection goes 3, then 4 after Right, then 2 after two steps Left. It is noted once for
    // the pair, which is why the expected cells have no entry for the 3 in between.
    SendMessageA(grid, WM_KEYDOWN, VK_LEFT, 0);
    note();
    SendMessageA(grid, WM_KEYDOWN, VK_HOME, 0);
    SendMessageA(grid, WM_KEYDOWN, VK_LEFT, 0);
    note();
    SendMessageA(grid, WM_KEYDOWN, VK_END, 0);
    SendMessageA(grid, WM_KEYDOWN, VK_DOWN, 0);
    note();
    // A click below the last cell selects nothing new.
    SendMessageA(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 4 * kExpressionGridCell + 5));
    note();
    if (script->doubleClick)
        SendMessageA(grid, WM_LBUTTONDBLCLK, MK_LBUTTON, CellCentre(1, script->columns));
    else
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

}  // namespace

TEST_F(ExpressionSelectionWindow, TheGridHasACellPerExpressionAndClicksKeysAndADoubleClickChoose)
{
    GridScript script;
    StvSetModalDialogDriver(&DriveSelectionGrid, &script);
    ExpressionChoice choice;
    choice.expressionId = int16_t(kRightEdgeText);
    choice.isText = true;
    ASSERT_TRUE(RunExpressionSelectionWindow(nullptr, &choice)) << "the double click chose";
    // Builds the same order the window uses after it has closed. No definition was changed in
    // between, so cell numbers can be compared with items of this list.
    ExpressionOrderList order;
    order.BuildExpressionItems();
    EXPECT_EQ(script.count, order.GetCount());
    EXPECT_EQ(script.columns, 400 / kExpressionGridCell);
    EXPECT_EQ(script.startCell, 4) << "the current expression's cell";
    ASSERT_EQ(script.cells.size(), 6u);
    EXPECT_EQ(script.cells[0], 3) << "the clicked cell";
    EXPECT_EQ(script.listLine, 3) << "the list follows the grid";
    EXPECT_EQ(script.cells[1], 4);
    EXPECT_EQ(script.cells[2], 2);
    EXPECT_EQ(script.cells[3], 0) << "Left from the first cell stays there";
    EXPECT_EQ(script.cells[4], script.count - 1) << "Down from the last row stays there";
    EXPECT_EQ(script.cells[5], script.count - 1) << "a click on no cell changes nothing";
    ASSERT_GE(order.GetCount(), 2);
    EXPECT_EQ(choice.expressionId, int16_t(order.GetItems()[1].id));
    EXPECT_EQ(choice.isText, order.GetItems()[1].tag == kTextExprDefTag);
}

TEST(ExpressionSelectionGridCells, PointsMapToCellsInRowsAndOutsidePointsToNone)
{
    struct Case {
        int32_t x, y, columns, count, cell;
    };
    const int32_t c = kExpressionGridCell;
    // Ten cells in eight columns leave a second row with cells 8 and 9. The point at (2c, c) would
    // be cell 10, and (8c, 0) would slip to cell 8 if the column were not checked. Coordinates of
    // -1 need a check of their own because integer division rounds them to 0, and zero columns
    // must not reach the division.
    for (const Case& k : std::vector<Case>{{0, 0, 8, 10, 0},
                                           {c - 1, c - 1, 8, 10, 0},
                                           {c, 0, 8, 10, 1},
                                           {0, c, 8, 10, 8},
                                           {c + 1, c, 8, 10, 9},
                                           {2 * c, c, 8, 10, -1},
                                           {8 * c, 0, 8, 10, -1},
                                           {-1, 0, 8, 10, -1},
                                           {0, -1, 8, 10, -1},
                                           {0, 0, 8, 0, -1},
                                           {0, 0, 0, 5, -1}}) {
        EXPECT_EQ(ExpressionGridCellAt(k.x, k.y, k.columns, k.count), k.cell)
            << k.x << "," << k.y << " in " << k.columns << " columns of " << k.count;
    }
}

}  // namespace expression_region_test

namespace expression_region_test {

namespace {

struct EditScript {
    std::vector<std::string> before, afterEdit, afterNew;
    std::string highlightedAfterEdit, highlightedAfterNew;
    int32_t gridCountAfterNew = -1;
};

std::vector<std::string> ListLines(HWND dialog)
{
    HWND list = GetDlgItem(dialog, kExpressionSelectionList);
    std::vector<std::string> lines;
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char line[128] = {};
        SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(line));
        lines.push_back(line);
    }
    return lines;
}

// Answers an empty string when no line is highlighted, so that a check for a starting word fails
// without an index out of range.
std::string HighlightedLine(HWND dialog)
{
    const std::vector<std::string> lines = ListLines(dialog);
    const LRESULT at = SendMessageA(GetDlgItem(dialog, kExpressionSelectionList), LB_GETCURSEL, 0, 0);
    return at >= 0 && size_t(at) < lines.size() ? lines[size_t(at)] : std::string();
}

void EditThenNewFromTheGrid(HWND dialog, int, void* user)
{
    auto* script = static_cast<EditScript*>(user);
    HWND grid = GetDlgItem(dialog, kExpressionSelectionGrid);
    script->before = ListLines(dialog);
    SendMessageA(grid, kGridSetCurrent, 3, 0);  // text 4
    // The hook reads this variable when the designer opens, so it has to be set before the Edit
    // command is sent, and set back before New.
    DesignerAnswerKind = 0;                     // the designer turns it into a shape
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kExpressionSelectionEdit, BN_CLICKED), 0);
    script->afterEdit = ListLines(dialog);
    script->highlightedAfterEdit = HighlightedLine(dialog);
    DesignerAnswerKind = 1;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kExpressionSelectionNew, BN_CLICKED), 0);
    script->afterNew = ListLines(dialog);
    script->highlightedAfterNew = HighlightedLine(dialog);
    // Asked after both edits, to show that the grid was filled again together with the list.
    script->gridCountAfterNew = int32_t(SendMessageA(grid, kGridGetCount, 0, 0));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// Searching backwards from position 0 can match only at the very start of the line, which makes
// rfind a test for a prefix.
size_t CountStarting(const std::vector<std::string>& lines, const char* start)
{
    size_t n = 0;
    for (const std::string& line : lines)
        n += line.rfind(start, 0) == 0 ? 1 : 0;
    return n;
}

}  // namespace

TEST_F(ExpressionSelectionWindow, EditAndNewRunTheDesignerAndTheGridShowsTheResult)
{
    EditScript script;
    SetExpressionDesigner(&AnswerDesigner);
    DesignerAccepts = true;
    StvSetModalDialogDriver(&EditThenNewFromTheGrid, &script);
    ExpressionChoice choice;
    EXPECT_FALSE(RunExpressionSelectionWindow(nullptr, &choice)) << "cancelled after the edits";
    // This fixture's TearDown clears the modal driver but not the designer, so the test removes
    // the hook itself.
    SetExpressionDesigner(nullptr);
    ASSERT_FALSE(script.before.empty());
    // The edit swaps one text for one shape and leaves the total as it was. The New command then
    // adds a line, which is why the later size is compared with the list after the edit.
    EXPECT_EQ(CountStarting(script.afterEdit, "Text "), CountStarting(script.before, "Text ") - 1);
    EXPECT_EQ(CountStarting(script.afterEdit, "Shape "), CountStarting(script.before, "Shape ") + 1);
    EXPECT_EQ(script.highlightedAfterEdit.rfind("Shape ", 0), 0u) << "the edited one, now a shape";
    EXPECT_EQ(script.afterNew.size(), script.afterEdit.size() + 1) << "New added an expression";
    EXPECT_EQ(script.gridCountAfterNew, int32_t(script.afterNew.size())) << "one cell per line";
    EXPECT_EQ(script.highlightedAfterNew.rfind("Text ", 0), 0u) << "the new text expression highlighted";
}

}  // namespace expression_region_test
