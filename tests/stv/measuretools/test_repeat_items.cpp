// Work on selected repeat marks through their selection items: deleting a
// backward repeat or an ending keeps the bracket bit the other still needs,
// deleting a text repeat renumbers the items of the later ones, per-staff
// placement offered only for brackets and switched only when it changes, a
// hidden mark staying hidden on every staff, resetting, and editing a mark
// in its dialog.
#include <gtest/gtest.h>

#include <functional>

#include "stv/dialogs/repeat_dialogs.h"
#include "stv/measuretools/repeat_items.h"
#include "stv/tools/stv_track_mouse.h"
#include "support/graphics_state_guard.h"
#include "support/recorded_drawing.h"
#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"
#include "velmar/graphics/gstate.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/layout/layout_document.h"
#include "velmar/records/mspec.h"
#include "velmar/records/repeat_records.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/selection_list.h"
#include "win32/windows.h"

namespace repeat_items_test {

namespace {

// Holds what the current test wants done in a dialog. It is a std::function so that a lambda can
// capture the test's locals by reference; TearDown empties it, because those references die with
// the test.
std::function<void(HWND)> g_driver;

// Plain function because a lambda with captures cannot become a function pointer. SetUp installs
// it once, and a test then changes the behaviour by assigning g_driver; while that is empty, the
// call does nothing.
void DriveDialog(HWND dialog, int, void*)
{
    if (g_driver)
        g_driver(dialog);
}

// Gives each test a layout document with two staff slots and four plain 4/4 measures without
// repeat marks. Tests add the marks in two steps, the measure's flag bits through SetMeflag and
// the record through its own Save, and then reach them through items made by AddItem.
class RepeatItems : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        StoreSlot(kScoreIUList, 1, 0);
        StoreSlot(kScoreIUList, 2, -200);
        // The measures get the numbers 1 to 4. The tests below put marks on 2 and 3 and use 4 as a
        // measure that has no tracker cell.
        for (int i = 0; i < 4; ++i) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            record.measpace = 300;
            GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);
        }
        // Kept before the global is overwritten. TearDown runs even when the load assertion below
        // fails, so the earlier handle is put back in that case too.
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvSetModalDialogDriver(DriveDialog, nullptr);
        ClearSelections();
    }
    void TearDown() override
    {
        // Selections and the dialog driver go first, while the document and the resource library
        // they work with still exist; the base class takes the document down last.
        ClearSelections();
        g_driver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        LayoutDocument::TearDown();
    }
    // The item's index: the list may move its items when it grows.
    static int32_t AddItem(int16_t kind, int16_t key, int16_t index, int16_t handle, int16_t staff, int16_t measure,
                           bool marked)
    {
        // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function that
        // returns void.
        const int32_t at = NewSelection();
        EXPECT_GE(at, 0);
        // The pointer is used only until this function returns, with no further item added in
        // between; callers get the index and look the item up again.
        SELECTIONS* item = GetSelectionAt(at);
        RepeatItemFields f;
        f.kind = kind;
        f.key = key;
        f.index = index;
        f.handle = handle;
        f.staff = staff;
        f.measure = measure;
        WriteRepeatItem(*item, f);
        // The mark sits on the item itself and not among the repeat fields, so it is set
        // separately.
        item->marked = marked;
        return at;
    }
    // Bits are added to those already there and none is cleared. A second call on the same measure
    // therefore accumulates: backward repeat first and ending later leaves both set, which several
    // tests use to give a bare repeat its bracket.
    static void SetMeflag(int16_t measure, uint16_t bits)
    {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(measure));
        spec.record.meflag = uint16_t(spec.record.meflag | bits);
        ASSERT_TRUE(spec.Save());
    }
    // Loads the record afresh, so a check sees what was saved and not a copy the test still holds.
    static uint16_t Meflag(int16_t measure)
    {
        MSPEC spec;
        EXPECT_TRUE(spec.Load(measure));
        return spec.record.meflag;
    }

    HMODULE keptLibrary = nullptr;
};

}  // namespace

// The ending bit serves two marks: an ending, and the bracket of a backward repeat. Deleting one
// mark must therefore look at whether the other is still on the measure before it clears that bit.
TEST_F(RepeatItems, DeletingABackwardRepeatOrAnEndingKeepsTheBracketTheOtherNeeds)
{
    SetMeflag(2, kMeflagBackwardRepeat | kMeflagRepeatEnding);
    ASSERT_TRUE(RepeatBack().Save(2));
    ASSERT_TRUE(RepeatEndingStart().Save(2));
    AddItem(kRepeatHandleBackward, 2, 0, 0, 1, 2, true);
    // A second handle of the same mark. The deletion meets the repeat twice and must cope with the
    // record being gone the second time.
    AddItem(kRepeatHandleBackward, 2, 0, 1, 1, 2, true);
    DeleteSelectedRepeatItems();
    EXPECT_EQ(Meflag(2) & (kMeflagBackwardRepeat | kMeflagRepeatEnding), kMeflagRepeatEnding);
    RepeatBack back;
    EXPECT_FALSE(back.Load(2));

    // Without this the marked items of measure 2 could take part in the second deletion; now the
    // ending on measure 3 is the only thing selected.
    ClearSelections();
    SetMeflag(3, kMeflagBackwardRepeat | kMeflagRepeatEnding);
    ASSERT_TRUE(RepeatBack().Save(3));
    ASSERT_TRUE(RepeatEndingStart().Save(3));
    AddItem(kRepeatHandleEnding, 3, 0, 0, 1, 3, true);
    DeleteSelectedRepeatItems();
    // Neither bit goes, although the ending's record does: the backward repeat that remains still
    // needs the ending bit for its bracket.
    EXPECT_EQ(Meflag(3) & (kMeflagBackwardRepeat | kMeflagRepeatEnding),
              kMeflagBackwardRepeat | kMeflagRepeatEnding);
    RepeatEndingStart ending;
    EXPECT_FALSE(ending.Load(3));
}

// A text repeat item finds its assignment by position within the measure, so removing assignment 0
// moves assignment 1 down and leaves a stale index in items that point past it. The unmarked
// second item shows that the renumbering covers items outside the selection.
TEST_F(RepeatItems, DeletingTheFirstOfTwoTextRepeatsRenumbersTheOtherAndTheLastClearsTheBit)
{
    SetMeflag(2, kMeflagTextRepeats);
    TextRepeatAssign assign;
    assign.SetRepnum(1);
    // An index of -1 appends, and Save returns the position given: 0 for the first, 1 for the
    // second.
    ASSERT_EQ(assign.Save(2, -1), 0);
    assign.SetRepnum(2);
    ASSERT_EQ(assign.Save(2, -1), 1);
    AddItem(kRepeatHandleText, 1, 0, 0, 1, 2, true);
    const int32_t second = AddItem(kRepeatHandleText, 2, 1, 0, 1, 2, false);
    DeleteSelectedRepeatItems();
    EXPECT_EQ(ReadRepeatItem(*GetSelectionAt(second)).index, 0) << "the former assignment 1";
    // Position 0 now holds what was saved second, recognised by its repnum of 2. One text repeat
    // is left, so the bit has to stay.
    ASSERT_TRUE(assign.Load(2, 0));
    EXPECT_EQ(assign.GetRepnum(), 2);
    EXPECT_TRUE(Meflag(2) & kMeflagTextRepeats);

    ClearSelections();
    // The remaining repeat is addressed by its new index 0 with its own key 2. With it the measure
    // loses its last assignment, and only then does the bit go.
    AddItem(kRepeatHandleText, 2, 0, 0, 1, 2, true);
    DeleteSelectedRepeatItems();
    EXPECT_FALSE(Meflag(2) & kMeflagTextRepeats);
}

TEST_F(RepeatItems, PerStaffPlacementIsForBracketsAndSwitchesOnlyWhenItChanges)
{
    SetMeflag(2, kMeflagBackwardRepeat);
    ASSERT_TRUE(RepeatBack().Save(2));
    const int32_t bareAt = AddItem(kRepeatHandleBackward, 2, 0, 0, 1, 2, false);
    const int32_t forwardAt = AddItem(kRepeatHandleForward, 1, 0, 0, 1, 1, false);
    // Looked up after both items were added, because adding one may move the others.
    SELECTIONS* bare = GetSelectionAt(bareAt);
    EXPECT_FALSE(CanPositionItemIndividually(*bare)) << "no bracket";
    // The item is not touched, only the measure. The changed answer shows that the bracket is
    // looked up in the measure's flags at the time of the question.
    SetMeflag(2, kMeflagRepeatEnding);
    EXPECT_TRUE(CanPositionItemIndividually(*bare));
    EXPECT_FALSE(CanPositionItemIndividually(*GetSelectionAt(forwardAt)));

    // Until here nothing was marked. The setter works on the marked items and returns whether it
    // changed something, so asking for the same state a second time gives false.
    bare->marked = true;
    EXPECT_TRUE(SetIndividualPositioningOfSelection(true));
    EXPECT_TRUE(GetItemIndividualPositioning(*bare));
    EXPECT_FALSE(SetIndividualPositioningOfSelection(true)) << "already so";
    EXPECT_TRUE(SetIndividualPositioningOfSelection(false));
    EXPECT_FALSE(GetItemIndividualPositioning(*bare));
}

// A mark has one hidden state while it is placed as a whole, and one per staff once it is placed
// individually. The switch has to carry the first over to every staff, or a hidden mark would
// reappear.
TEST_F(RepeatItems, AHiddenMarkSwitchedToPerStaffPlacementStaysHiddenOnEveryStaff)
{
    SetMeflag(2, kMeflagBackwardRepeat | kMeflagRepeatEnding);
    RepeatBack back;
    back.SetFlag0x4000NoNotify(true);
    ASSERT_TRUE(back.Save(2));
    const int32_t topAt = AddItem(kRepeatHandleBackward, 2, 0, 1, 1, 2, true);
    // Left unmarked on purpose: it stands for the same mark on staff 2, and must read as hidden
    // after the switch is made through the item on staff 1.
    const int32_t bottomAt = AddItem(kRepeatHandleBackward, 2, 0, 1, 2, 2, false);
    const SELECTIONS* top = GetSelectionAt(topAt);
    const SELECTIONS* bottom = GetSelectionAt(bottomAt);
    EXPECT_TRUE(IsRepeatItemHiddenOnStaff(*top));
    EXPECT_TRUE(SetIndividualPositioningOfSelection(true));
    EXPECT_TRUE(IsRepeatItemHiddenOnStaff(*top));
    EXPECT_TRUE(IsRepeatItemHiddenOnStaff(*bottom));
    // Shown again on the bottom staff only.
    ASSERT_TRUE(back.Load(2));
    // The record was loaded again after the switch, so it already has per-staff placement. No Save
    // follows: the checks below rely on SetHiddenOnStaff storing the change itself.
    back.SetHiddenOnStaff(false, 2, 2, false);
    EXPECT_TRUE(IsRepeatItemHiddenOnStaff(*top));
    EXPECT_FALSE(IsRepeatItemHiddenOnStaff(*bottom));
}

TEST_F(RepeatItems, ResetPutsTheOffsetsBackAndSavesNothingAtTheDefaults)
{
    SetMeflag(3, kMeflagRepeatEnding);
    RepeatEndingStart ending;
    // With both text offsets at 24 and the rest untouched, the ending is already at its defaults.
    // The first reset therefore finds nothing to change and returns false.
    ending.SetTextPos(24);
    ending.SetTextLine(24);
    ASSERT_TRUE(ending.Save(3));
    const SELECTIONS* item = GetSelectionAt(AddItem(kRepeatHandleEnding, 3, 0, 1, 1, 3, true));
    EXPECT_FALSE(ResetSelectedRepeatItems());
    // The right end is moved away in both the offsets that the reset of handle 1 puts back, so the
    // same item now gives true and both read 0 after a reload.
    ending.SetPos2(30);
    ending.SetEndLine(-12);
    ASSERT_TRUE(ending.Save(3));
    EXPECT_TRUE(ResetRepeatItemPosition(*item, false));
    ASSERT_TRUE(ending.Load(3));
    EXPECT_EQ(ending.GetPos2(), 0);
    EXPECT_EQ(ending.GetEndLine(), 0);
}

TEST_F(RepeatItems, EditingABackwardRepeatOpensItsDialogAndSavesOnOk)
{
    SetMeflag(2, kMeflagBackwardRepeat);
    ASSERT_TRUE(RepeatBack().Save(2));
    const int32_t itemAt = AddItem(kRepeatHandleBackward, 2, 0, 0, 1, 2, false);
    // Another mark is selected beforehand, so the count of 1 after the edit proves that the old
    // selection was dropped and the edited item, unmarked until then, was marked.
    AddItem(kRepeatHandleForward, 1, 0, 0, 1, 1, true);
    SELECTIONS* item = GetSelectionAt(itemAt);
    bool staffControls = true;
    // Runs while EditRepeatItem is inside its modal dialog. The enabled state is read before any
    // click can alter it, then the choice is clicked, the number typed and OK pressed; without a
    // closing command the dialog would not return.
    g_driver = [&](HWND dialog) {
        staffControls = IsWindowEnabled(GetDlgItem(dialog, 22)) != 0;
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(11, BN_CLICKED), 0);
        SetDlgItemTextA(dialog, 19, "3");
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    EXPECT_TRUE(EditRepeatItem(*item));
    EXPECT_FALSE(staffControls) << "no bracket, no staff controls";
    EXPECT_EQ(GetSelectionCount(0, true), 1) << "only the edited item stays marked";
    RepeatBack back;
    ASSERT_TRUE(back.Load(2));
    EXPECT_EQ(back.GetFlagField10to11(), kRepeatPassCount);
    EXPECT_EQ(back.GetActuate(), 3);

    // Cancelling makes EditRepeatItem return false, the sign that nothing was edited.
    g_driver = [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); };
    EXPECT_FALSE(EditRepeatItem(*item));
}

TEST_F(RepeatItems, AHandlesHorizontalMoveIsScaledByTheCellAndADamagedScaleCountsAsFull)
{
    // The move is divided by each of the three scales, taken as a share of 100. A scale of zero or
    // less counts as 100, which also avoids a division by zero.
    struct Case {
        int32_t x;
        float first;
        float second;
        int32_t percent;
        int32_t stored;
    };
    // For example, 10 at 50 percent is stored as 20, and so is 10 with a first scale of 50. A
    // first scale of 0 leaves 10 as it is, and a percent of -5 leaves -7 with its sign.
    const Case cases[] = {
        {10, 100.0f, 100.0f, 50, 20}, {10, 100.0f, 100.0f, 100, 10}, {10, 50.0f, 100.0f, 100, 20},
        {10, 0.0f, 100.0f, 100, 10},  {10, 100.0f, 100.0f, 0, 10},   {-7, 100.0f, 100.0f, -5, -7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleRepeatHandleMoveX(c.x, c.first, c.second, c.percent), c.stored)
            << c.x << " " << c.first << " " << c.second << " " << c.percent;
}

// A handle exists on each staff where the mark is drawn, yet they share one record. Selecting
// several must shift each offset a single time, by the device distance converted to score units.
TEST_F(RepeatItems, MovingEndingHandlesShiftsTheRightEndOnceAndLeavesTheTextInPlace)
{
    GraphicsStateGuard guard;
    // Fixed scales make the snapped distances below the same as those the move works out.
    GlobalGState.SetScale(100.0f, true, true);
    GlobalGState.viewScale = 100.0f;
    IMTREPORTLIST trackers;
    for (int16_t staff = 1; staff <= 2; ++staff) {
        IMTRACKER cell;
        cell.system = 1;
        cell.staff = staff;
        cell.slot = staff;
        cell.measure = 3;
        cell.page = 1;
        cell.width = 300;
        trackers.AddTracker(cell);
    }
    SetCurrentTrackerList(&trackers);
    // The expected offsets come from the same snapping that the move uses, for 2 device pixels
    // across and 1 down. If x were 0, a move that did nothing would pass, hence the assertion.
    int32_t x = 0;
    SnapDeviceDeltaX(2, &x);
    int32_t y = 0;
    SnapDeviceDeltaY(1, &y);
    ASSERT_NE(x, 0);

    SetMeflag(3, kMeflagRepeatEnding);
    RepeatEndingStart ending;
    ending.SetTextPos(24);
    ending.SetTextLine(24);
    ASSERT_TRUE(ending.Save(3));
    // The right end and the hook on staff 1, the right end again on staff 2.
    AddItem(kRepeatHandleEnding, 3, 0, 1, 1, 3, true);
    AddItem(kRepeatHandleEnding, 3, 0, 3, 1, 3, true);
    AddItem(kRepeatHandleEnding, 3, 0, 1, 2, 3, true);
    EXPECT_TRUE(MoveSelectedRepeatHandles(2, 1, false));
    ASSERT_TRUE(ending.Load(3));
    // The right end is selected on two staves; a move applied per handle would give twice x.
    EXPECT_EQ(ending.GetPos2(), x) << "once";
    EXPECT_EQ(ending.GetLine2(), y);
    EXPECT_EQ(ending.GetEndLine(), y);

    ClearSelections();
    AddItem(kRepeatHandleEnding, 3, 0, 0, 1, 3, true);
    EXPECT_TRUE(MoveSelectedRepeatHandles(2, 1, false));
    ASSERT_TRUE(ending.Load(3));
    EXPECT_EQ(ending.GetPos(), x);
    // The text offset is relative to the start of the ending. With x at 4, say, the start goes
    // from 0 to 4 and the offset from 24 to 20, so their sum stays 24.
    EXPECT_EQ(ending.GetTextPos(), 24 - x) << "the text stays where it was";
    EXPECT_EQ(ending.GetTextLine(), 24 - y);

    // Barline handles do not move, and alone they cannot be dragged.
    ClearSelections();
    // The ending bit set earlier on this measure is still there, so the backward repeat has a
    // bracket with handles that can move.
    SetMeflag(3, kMeflagBackwardRepeat);
    ASSERT_TRUE(RepeatBack().Save(3));
    EXPECT_TRUE(CanDragRepeatSelection()) << "nothing selected";
    AddItem(kRepeatHandleBackward, 3, 0, 0, 1, 3, true);
    EXPECT_FALSE(CanDragRepeatSelection());
    EXPECT_FALSE(MoveSelectedRepeatHandles(2, 1, false));
    // One movable handle is enough to allow the drag. The barline handle stays selected beside it
    // and must add nothing, so the other end of the bracket keeps its offset of 0.
    AddItem(kRepeatHandleBackward, 3, 0, 2, 1, 3, true);
    EXPECT_TRUE(CanDragRepeatSelection());
    EXPECT_TRUE(MoveSelectedRepeatHandles(2, 1, false));
    RepeatBack back;
    ASSERT_TRUE(back.Load(3));
    EXPECT_EQ(back.GetPos2(), x);
    EXPECT_EQ(back.GetPos1(), 0);
    // The list is a local of the test, so the global pointer to it must be cleared before it goes
    // out of scope.
    SetCurrentTrackerList(nullptr);
}

TEST_F(RepeatItems, RedrawingTheSelectedMarksDrawsEachMarkOncePerCellAndCollectsItsBounds)
{
    GraphicsStateGuard guard;
    MusicSurface surface(600, 400, 40);
    ASSERT_TRUE(surface.DefineMusicFont());
    ASSERT_TRUE(surface.BeginOutput(0, 390));
    IMTREPORTLIST trackers;
    for (int16_t staff = 1; staff <= 2; ++staff) {
        IMTRACKER cell;
        cell.system = 1;
        cell.staff = staff;
        cell.slot = staff;
        cell.measure = 3;
        cell.page = 1;
        cell.left = 100;
        cell.width = 300;
        // Puts staff 1 at 150 and staff 2 at 0, far enough apart to keep the cells from sharing a
        // position.
        cell.staffY = 300 - 150 * staff;
        trackers.AddTracker(cell);
    }
    SetCurrentTrackerList(&trackers);
    SetMeflag(3, kMeflagRepeatEnding);
    ASSERT_TRUE(RepeatEndingStart().Save(3));

    AddItem(kRepeatHandleEnding, 3, 0, 1, 1, 3, true);
    // The count from one handle serves as the yardstick for the second redraw, so the test does
    // not depend on how many rectangles an ending consists of.
    STVLIST<ERECT> once;
    RedrawSelectedRepeatItems(false, &once);
    EXPECT_GT(once.GetCount(), 0) << "the ending is drawn and its bounds collected";

    // Its hook on the same cell and an unmarked handle add nothing.
    AddItem(kRepeatHandleEnding, 3, 0, 3, 1, 3, true);
    // This one is on staff 2, a cell not drawn so far; if the mark were ignored, its bounds would
    // raise the count.
    AddItem(kRepeatHandleEnding, 3, 0, 2, 2, 3, false);
    STVLIST<ERECT> twice;
    RedrawSelectedRepeatItems(false, &twice);
    EXPECT_EQ(twice.GetCount(), once.GetCount());

    // A forward repeat barline draws nothing; a handle without a cell is passed over.
    ClearSelections();
    AddItem(kRepeatHandleForward, 3, 0, 0, 1, 3, true);
    // The trackers cover measure 3 only, so no cell is found for this item on measure 4.
    AddItem(kRepeatHandleEnding, 3, 0, 1, 1, 4, true);
    STVLIST<ERECT> none;
    RedrawSelectedRepeatItems(true, &none);
    EXPECT_EQ(none.GetCount(), 0);
    surface.EndOutput();
    SetCurrentTrackerList(nullptr);
}

// Each marked item is matched to the reports of its cell by kind, and for text repeats by
// assignment index as well. The display object ids found are collected without duplicates.
TEST_F(RepeatItems, TheMarkedItemsDrawnReportsAreCollectedOnceEachForThePurge)
{
    IMTREPORTLIST trackers;
    IMTRACKER cell;
    cell.system = 1;
    cell.staff = 1;
    cell.slot = 1;
    cell.measure = 3;
    cell.page = 1;
    trackers.AddTracker(cell);
    SetCurrentTrackerList(&trackers);
    const int32_t at = FindStaffTracker(1, 3, nullptr);
    ASSERT_GE(at, 0);
    struct Drawn {
        int32_t kind;
        int16_t index;
        uint32_t object;
    };
    // Each id is different, so a collected key tells which report it came from. The 0 in the last
    // entry stands for a report that has no display object.
    const Drawn drawn[] = {{kRepeatReportBackwardBar, 0, 11}, {kRepeatReportBackBracket, 0, 12},
                           {kRepeatReportEnding, 0, 13},      {kRepeatReportTextRepeat, 0, 14},
                           {kRepeatReportTextRepeat, 1, 15},  {kRepeatReportForwardBar, 0, 0}};
    for (const Drawn& d : drawn) {
        Repeat_Object report(1, 3);
        EXPECT_EQ(report.kind, kRepeatReportBackwardBar);
        EXPECT_EQ(report.staff, 1);
        EXPECT_EQ(report.measure, 3);
        EXPECT_TRUE(report.HasEmptyBounds());
        report.kind = d.kind;
        report.assignmentIndex = d.index;
        report.displayObjectId = d.object;
        trackers.AddRepeatReport(at, report);
    }
    // The bracket handle, the ending twice (two handles), the second text
    // repeat, a forward barline drawn without a display object; the
    // backward barline handle unmarked.
    AddItem(kRepeatHandleBackward, 3, 0, 2, 1, 3, true);
    AddItem(kRepeatHandleEnding, 3, 0, 1, 1, 3, true);
    AddItem(kRepeatHandleEnding, 3, 0, 3, 1, 3, true);
    AddItem(kRepeatHandleText, 1, 1, 0, 1, 3, true);
    AddItem(kRepeatHandleForward, 3, 0, 0, 1, 3, true);
    AddItem(kRepeatHandleBackward, 3, 0, 0, 1, 3, false);
    STVLIST<uint32_t> keys;
    // Five marked items give three keys: the two ending handles share 13 and the forward barline
    // has no object. 11 is left out because its handle is unmarked, 14 because the text item
    // points to assignment 1.
    ASSERT_EQ(CollectSelectedRepeatReports(keys), 3);
    EXPECT_EQ(keys.GetItems()[0], 12u);
    EXPECT_EQ(keys.GetItems()[1], 13u);
    EXPECT_EQ(keys.GetItems()[2], 15u);
    SetCurrentTrackerList(nullptr);
}

TEST_F(RepeatItems, TheItemMenuGreysPerStaffPlacementWithoutABracketAndSwitchesIt)
{
    SetMeflag(2, kMeflagBackwardRepeat);
    ASSERT_TRUE(RepeatBack().Save(2));
    const int32_t at = AddItem(kRepeatHandleBackward, 2, 0, 0, 1, 2, true);
    // The answer is queued before the menu opens, since the call does not return until the menu is
    // done. A greyed command cannot be chosen, so the result is 0 as if nothing had been picked.
    StvPushPopupMenuAnswer(kRepeatItemIndividualCommand);
    EXPECT_EQ(ShowRepeatItemContextMenu(*GetSelectionAt(at), nullptr, POINT{5, 5}), 0) << "greyed";
    SetMeflag(2, kMeflagRepeatEnding);
    StvPushPopupMenuAnswer(kRepeatItemIndividualCommand);
    const int32_t chosen = ShowRepeatItemContextMenu(*GetSelectionAt(at), nullptr, POINT{5, 5});
    ASSERT_EQ(chosen, kRepeatItemIndividualCommand);
    // Showing the menu only returns the command; the change happens here. The item is marked, as
    // both commands work on the selection.
    DoRepeatItemContextCommand(*GetSelectionAt(at), chosen);
    EXPECT_TRUE(GetItemIndividualPositioning(*GetSelectionAt(at)));
    DoRepeatItemContextCommand(*GetSelectionAt(at), kRepeatItemDeleteCommand);
    RepeatBack back;
    EXPECT_FALSE(back.Load(2));
    // An item of another kind has no menu.
    SELECTIONS other;
    other.itemKind = 7;
    EXPECT_EQ(ShowRepeatItemContextMenu(other, nullptr, POINT{5, 5}), 0);
}

}  // namespace repeat_items_test
