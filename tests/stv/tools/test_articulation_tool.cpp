// The articulation tool: a click attaches the chosen articulation, a band
// selects handles, arrows nudge by whole units, deleting renumbers, the
// second handles of extended articulations keep their place, Backspace puts
// the default position back.
#include "stv/tools/articulation_tool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "chord_tool_document.h"
#include "stv/tools/tool_table.h"
#include "stv/measuretools/place_articulation.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/records/artic_assign_refs.h"
#include "velmar/library/standard_articulations.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/records/articulation_def.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/reports/entry_report.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/layers.h"
#include "velmar/view/handle_size.h"

namespace articulation_tool_test {

namespace {

// The ids run from 1 without gaps and kArpeggio stays the highest, because the standard set test
// empties the score by counting from 1 to kArpeggio.
constexpr uint16_t kStaccato = 1;
constexpr uint16_t kAccent = 2;
constexpr uint16_t kTenuto = 3;
constexpr uint16_t kTrillLine = 4;   // horizontally extended
constexpr uint16_t kArpeggio = 5;    // vertically extended

// 0 stands for a cancelled chooser; another value is the definition id it returns.
int16_t theScriptedChoice = 0;
int theChooserCalls = 0;

// Stands in for the chooser dialog, so a click can attach without a window to answer. A cancelled
// choice leaves *chosen untouched.
bool ScriptedChooser(HWND, int16_t, int16_t* chosen, bool*)
{
    // Counted before the cancel check, so a cancelled chooser counts as asked too.
    ++theChooserCalls;
    if (theScriptedChoice == 0)
        return false;
    *chosen = theScriptedChoice;
    return true;
}

// Borrowed, not owned: Edit points it at its own parameter while the dialog runs and clears it
// afterwards.
std::function<void(HWND)>* thePerson = nullptr;

// Plays the user of a modal dialog. The assignment dialog runs the script in thePerson, which has
// to post its own IDOK or IDCANCEL. Another dialog, or one without a script, is cancelled so that
// the run does not wait for input.
void AssignmentDriver(HWND dialog, int templateId, void*)
{
    if (templateId == kArticAssignDialog && thePerson)
        (*thePerson)(dialog);
    else
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

// One width for whatever font and symbol is asked, so positions derived from it do not depend on
// the fonts of the machine.
double EightWide(const FONTSPEC&, uint16_t)
{
    return 8.0;
}

// The tests build their scene in a fixed order: AddEntry stores the entry and its drawn report,
// Attach adds an assignment to both, BuildArticulationHandles makes handles from them, and
// HandleOf and MarkOnly pick the handles to work on. A change to the reports after that needs the
// handles built again.
class ArticulationToolTest : public ChordToolDocument {
protected:
    void SetUp() override
    {
        ChordToolDocument::SetUp();
        // Names the tool as active without sending it an activation. The test of the tool messages
        // sets this back to 0 to go through SendActivate.
        TheToolDispatchState.activatedToolId = kArticulationToolId;
        // The staves take their slots, as the system drawing gives them.
        for (int32_t i = 0; i < trackers.GetTrackerCount(); ++i)
            trackers.GetTrackerToChange(i)->slot = trackers.GetTracker(i)->staff;
        SetArticSymbolWidthMeasure(&EightWide);
        SetArticSelectChooser(&ScriptedChooser);
        // With the edit flags at 0 respacing is off, so attaching reports no respace and the
        // positions stay as the tests compute them.
        SetArticulationEditFlags(0);
        SetCurrentLayer(0);
        theScriptedChoice = 0;
        theChooserCalls = 0;
        StoreDef(kStaccato, 0);
        StoreDef(kAccent, 0);
        StoreDef(kTenuto, 0);
        // The flag word decides the second handle: the tests find one with the horizontal role for
        // 0x60 and one with the vertical role for 0x40.
        StoreDef(kTrillLine, 0x60);
        StoreDef(kArpeggio, 0x40);
    }
    void TearDown() override
    {
        SetArticSelectChooser(nullptr);
        SetArticSymbolWidthMeasure(nullptr);
        // Respacing goes back on here, since SetUp switched it off; the flags do not end at 0.
        SetArticulationEditFlags(kEditFlagRespaceArticulations);
        ChordToolDocument::TearDown();
    }
    // Saving under an id already in use replaces the definition, which is how single tests give
    // kTenuto or kAccent other flags. The assertion leaves only this helper when it fails, not the
    // calling test.
    static void StoreDef(uint16_t id, uint16_t flag)
    {
        ArticDef def;
        def.efxSymbolMain = '.';
        def.flag = flag;
        ASSERT_TRUE(def.Save(id));
    }
    // An entry drawn in the staff measure, its noteheads a 24-unit square
    // with the left edge at the page x.
    void AddEntry(int32_t entry, int16_t staff, int16_t measure, int32_t pageX)
    {
        const IMTRACKER& t = Tracker(staff, measure);
        // The entry has to exist twice: as a record, which assignments and the articulation flag
        // belong to, and as a drawn report, which gives clicks and handles their positions.
        ENTRYREC record;
        record.entryNumber = entry;
        record.flags = kEntryValid | kEntryIsNote;
        record.noteCount = 1;
        ASSERT_EQ(StoreEntry(entry, &record), entry);
        ENTREPORT report;
        report.staff = staff;
        report.measure = measure;
        report.entryNumber = entry;
        // Matches the current layer set in SetUp; in another layer the entry would give no
        // handles.
        report.layer = 0;
        report.entryFlags = kEntryReportNoteEntry;
        // Page y grows upwards, so the square lies below the top line: with pageX 200 it spans x
        // 200 to 224 and y from 36 down to 60 units under the line.
        const float top = float(t.topLineY - 36);
        report.bounds = FRECT(float(pageX), top, float(pageX + 24), top - 24.0f);
        trackers.AddEntryReport(t.system, staff, measure, report);
    }
    // An assignment of the definition with its drawn report; its index.
    int16_t Attach(int32_t entry, int16_t staff, int16_t measure, uint16_t definition, int16_t posadd = 0,
                   int16_t noteadd = 0)
    {
        ArticAssign assign;
        assign.imrkdef = int16_t(definition);
        assign.posadd = posadd;
        assign.noteadd = noteadd;
        // The index is the assignment's place among those of the entry, from 0, and a negative one
        // means failure. Deleting an earlier assignment shifts it down.
        const int16_t index = assign.Create(entry);
        EXPECT_GE(index, 0);
        const ENTREPORT* stored = trackers.FindEntryReport(staff, measure, entry);
        EXPECT_NE(stored, nullptr);
        if (!stored)
            return index;
        // The stored report is read-only, so a copy gets the new articulation and is added again
        // below. Attaching to an entry that has no report yet leaves an assignment without a drawn
        // articulation.
        ENTREPORT changed = *stored;
        Articulation_Object report;
        report.staff = staff;
        report.measure = measure;
        report.articulationIndex = index;
        // The scales must not be 0, as an articulation with a zero scale gets no handle.
        report.drawState.scales = GSTATE_SCALES{100.0f, 100.0f, 100.0f, 100.0f, 100.0f};
        // The rectangle is in 1/64 units, hence the factor 64 on the offsets. For an entry at page
        // x 200 and posadd 4 the drawn x is 200 * 64 + 4 * 64 = 13056.
        const ERECT rect = stored->GetRect();
        report.drawState.x = rect.left + posadd * 64;
        // The 12 units per index keep the handles of one entry apart: with noteadd 0, index 0 is
        // drawn 20 units above the entry's top and index 1 is drawn 32 above it.
        report.drawState.y = rect.top + (20 + noteadd + 12 * index) * 64;
        // Entry 10 with index 0 gives 1100, the number the layer test expects. The ids stay
        // distinct only while an entry has at most ten articulations.
        report.displayObjectId = uint32_t(1000 + entry * 10 + index);
        changed.noteTable.articulations.push_back(report);
        trackers.AddEntryReport(Tracker(staff, measure).system, staff, measure, changed);
        return index;
    }
    // Reads the assignment from the database again, so a test sees what was saved and not a copy
    // it held. When loading fails the test is marked as failed but goes on with a default
    // assignment.
    static ArticAssign StoredAssign(int32_t entry, int16_t index)
    {
        ArticAssign assign;
        EXPECT_TRUE(assign.Load(entry, index)) << "entry " << entry << " index " << index;
        return assign;
    }
    // Gives the position in the selection list, or -1 when there is no such handle. Look it up
    // again after an operation that may rebuild the list, as the old position can then belong to
    // another handle.
    static int32_t HandleOf(int32_t entry, int16_t index, int16_t role = kArticHandleMain)
    {
        for (int32_t i = NextSelectionIndex(-1, false, true); i >= 0; i = NextSelectionIndex(i, false, true)) {
            const SELECTIONS* item = GetSelectionAt(i);
            // For an articulation handle staffWord carries the assignment's index and not a staff,
            // and extra word 4 tells the main handle from the second ones.
            if (item->itemKind == int16_t(kArticAssignTag) && int32_t(item->GetKey()) == entry &&
                item->staffWord == index && item->extraKeyWords[4] == role)
                return i;
        }
        return -1;
    }
    // Marks go on by list position, and an item may be the direct result of HandleOf.
    static void MarkOnly(std::initializer_list<int32_t> items)
    {
        UnmarkAllSelections();
        for (int32_t i : items) {
            // Stops at the -1 of a handle that was not found before it is used as a list position.
            ASSERT_GE(i, 0);
            GetSelectionAt(i)->marked = true;
        }
    }
    // The device point of an entry's notehead middle.
    POINT EntryPoint(int16_t staff, int16_t measure, int32_t entry) const
    {
        // The entry must have been added with AddEntry in this staff and measure, since its report
        // is used directly.
        const ERECT rect = trackers.FindEntryReport(staff, measure, entry)->GetRect();
        // The middle is taken in 1/64 units and converted afterwards: for an entry at page x 200
        // it is (12800 + 14336) / 2 = 13568, which is page x 212.
        return POINT{HandleVvpu64ToDevX((rect.left + rect.right) / 2), HandleVvpu64ToDevY((rect.top + rect.bottom) / 2)};
    }
    // Presses at a point and drags by an offset, not to a target point. The result is the tool's
    // answer to the press, which says the click was taken and not that something changed.
    bool Press(POINT at, POINT by, bool shift = false)
    {
        TM_MOUSECLICK_DATA click = ClickData(at);
        click.shift = shift ? 1 : 0;
        // The drag is queued before the press is sent, because the tool follows the mouse while it
        // handles the press. What is left in the queue is drained afterwards, so that it cannot
        // reach the next press.
        QueueDrag(at, by);
        const bool answer = GetArticulationTool()->SendMouseDown(click);
        DrainViewMessages();
        return answer;
    }
};

}  // namespace

// The table hands out the base type, so the cast is what shows which class sits under the id.
TEST_F(ArticulationToolTest, TheToolOfTheTableIsTheArticulationTool)
{
    StavioTool* tool = ToolTable::FindTool(kArticulationToolId);
    ASSERT_NE(tool, nullptr);
    EXPECT_NE(dynamic_cast<ArticulationTool*>(tool), nullptr);
}

TEST_F(ArticulationToolTest, AClickMovingAtMostFiveUnitsAttachesTheChosenArticulation)
{
    AddEntry(10, kUpperStaff, 1, 200);
    SetCurrentTracker(TrackerIndexOf(kUpperStaff, 1));
    theScriptedChoice = int16_t(kStaccato);
    const struct {
        POINT by;
        // The counts add up over the cases because the entry keeps what was attached: the first
        // two clicks bring it to 2, and the two bands leave it there.
        int16_t count;
    } cases[] = {{{3, 2}, 1}, {{5, -5}, 2}, {{0, 20}, 2}, {{12, 0}, 2}};
    for (const auto& c : cases) {
        // Gives a distinct number per case: 302, 495, 20 and 1200.
        SCOPED_TRACE(c.by.x * 100 + c.by.y);
        EXPECT_TRUE(Press(EntryPoint(kUpperStaff, 1, 10), c.by));
        EXPECT_EQ(CountArticAssigns(10), c.count) << "more than five units is a rubber band";
    }
    EXPECT_EQ(StoredAssign(10, 0).imrkdef, int16_t(kStaccato));
    EXPECT_EQ(theChooserCalls, 2) << "a band does not ask for an articulation";
}

TEST_F(ArticulationToolTest, CancellingTheSelectionAttachesNothing)
{
    AddEntry(10, kUpperStaff, 1, 200);
    SetCurrentTracker(TrackerIndexOf(kUpperStaff, 1));
    theScriptedChoice = 0;
    // The history is compared as well as the count, since a cancelled choice must not leave an
    // empty undo step.
    const int32_t steps = HistorySize();
    EXPECT_TRUE(Press(EntryPoint(kUpperStaff, 1, 10), POINT{1, 1}));
    EXPECT_EQ(theChooserCalls, 1);
    EXPECT_EQ(CountArticAssigns(10), 0);
    EXPECT_EQ(HistorySize(), steps);
}

// On a score without articulations the chooser offers the standard set;
// cancelled, the score is left without them, chosen, they stay.
TEST_F(ArticulationToolTest, TheStandardSetTheChooserOffersGoesAgainOnCancel)
{
    // SetUp stored ids 1 to 5, and the standard set is offered only to a score without
    // definitions, so they go first.
    for (uint16_t id = 1; id <= kArpeggio; ++id)
        ASSERT_TRUE(DeleteArticDefRecords(id));
    uint16_t any = 0;
    ASSERT_FALSE(NextArticDefId(any));
    int16_t chosen = 0;
    theScriptedChoice = 0;
    EXPECT_FALSE(DoArticSelectDialog(nullptr, 0, &chosen, nullptr));
    // The search starts from 0 again, so that a definition left under a low id would be found too.
    any = 0;
    EXPECT_FALSE(NextArticDefId(any)) << "no definition left behind";
    // The choice now has to be an id of the standard set, as the fixture's own definitions are
    // gone.
    theScriptedChoice = int16_t(kStandardAccent);
    EXPECT_TRUE(DoArticSelectDialog(nullptr, 0, &chosen, nullptr));
    EXPECT_EQ(chosen, int16_t(kStandardAccent));
    // The marcato was not the one chosen, so finding it shows that more than the chosen definition
    // was kept.
    EXPECT_TRUE(ArticDefExists(kStandardMarcato)) << "the set stays with the choice";
}

TEST_F(ArticulationToolTest, AClickAwayFromEveryEntryAttachesNothing)
{
    AddEntry(10, kUpperStaff, 1, 200);
    SetCurrentTracker(TrackerIndexOf(kUpperStaff, 1));
    // The chooser would answer with a staccato, so a count of 0 can only come from the click
    // missing the entry.
    theScriptedChoice = int16_t(kStaccato);
    POINT far = EntryPoint(kUpperStaff, 1, 10);
    // The entry reaches 12 units to either side of its middle, so 200 units to the right is well
    // clear of it.
    far.x += 200;
    EXPECT_TRUE(Press(far, POINT{0, 0}));
    EXPECT_EQ(CountArticAssigns(10), 0);
}

TEST_F(ArticulationToolTest, ANewAttachmentIsOneUndoStepAndItsHandleIsMarked)
{
    AddEntry(10, kUpperStaff, 1, 200);
    SetCurrentTracker(TrackerIndexOf(kUpperStaff, 1));
    // Takes index 0, so the new attachment must come out as index 1 and there is an older handle
    // whose mark can be checked.
    Attach(10, kUpperStaff, 1, kAccent);
    theScriptedChoice = int16_t(kStaccato);
    const int32_t steps = HistorySize();
    EXPECT_TRUE(AddArticulationAtClick(10, EntryPoint(kUpperStaff, 1, 10)));
    EXPECT_EQ(HistorySize(), steps + 1);
    ASSERT_EQ(CountArticAssigns(10), 2);
    EXPECT_EQ(StoredAssign(10, 1).imrkdef, int16_t(kStaccato));
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(10, &record));
    EXPECT_NE(record.flags & kEntryHasArticulations, 0u) << "the entry says it carries articulations";
    const int32_t first = HandleOf(10, 0);
    ASSERT_GE(first, 0);
    EXPECT_FALSE(GetSelectionAt(first)->marked) << "the marks were dropped for the new handle";
}

TEST_F(ArticulationToolTest, ShiftAddsTheBandsHandlesToTheMarkedOnes)
{
    AddEntry(10, kUpperStaff, 1, 200);
    AddEntry(11, kUpperStaff, 1, 400);
    Attach(10, kUpperStaff, 1, kStaccato);
    Attach(11, kUpperStaff, 1, kStaccato);
    BuildArticulationHandles();
    const int32_t a = HandleOf(10, 0);
    const int32_t b = HandleOf(11, 0);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // Both rounds start with only the first handle marked and drag the same band, so Shift is the
    // one difference between them.
    for (bool shift : {true, false}) {
        SCOPED_TRACE(shift);
        MarkOnly({a});
        const POINT p = GetSelectionAt(b)->point;
        // The band starts 20 units up and left of the second handle and runs 40 units, so it
        // reaches 20 units past it on both axes. The first handle lies 200 units to the left and
        // stays outside.
        const POINT from{p.x - 20, p.y - 20};
        // Shift is set in the click data and as the key state as well, and released right after
        // the press so that the next round starts without it.
        if (shift)
            StvSetAsyncKeyState(VK_SHIFT, TRUE);
        Press(from, POINT{40, 40}, shift);
        StvSetAsyncKeyState(VK_SHIFT, FALSE);
        EXPECT_TRUE(GetSelectionAt(b)->marked) << "the band marks what it holds";
        EXPECT_EQ(GetSelectionAt(a)->marked, shift) << "without Shift only the band's handles stay marked";
    }
}

TEST_F(ArticulationToolTest, AnArrowMovesAtLeastOneUnitAtAnyZoom)
{
    AddEntry(10, kUpperStaff, 1, 200);
    Attach(10, kUpperStaff, 1, kStaccato, 4, 6);
    // At scale 1600 one screen unit covers a sixteenth of the page distance it covers at 100. A
    // nudge by one screen unit would round to nothing there without the minimum of one page unit.
    for (float scale : {100.0f, 400.0f, 1600.0f}) {
        SCOPED_TRACE(scale);
        GlobalGState.SetScale(scale, false, true);
        // The points of the handles are device positions, so they have to be built again after the
        // scale has changed.
        BuildArticulationHandles();
        MarkOnly({HandleOf(10, 0)});
        // Read anew in each round because the nudges add up: posadd goes from 4 to 5, 6 and 7, and
        // noteadd from 6 to 7, 8 and 9.
        const ArticAssign before = StoredAssign(10, 0);
        const int32_t steps = HistorySize();
        EXPECT_TRUE(NudgeSelectedArticulations(0x10027));  // right
        EXPECT_TRUE(NudgeSelectedArticulations(0x10026));  // up
        EXPECT_EQ(StoredAssign(10, 0).posadd, before.posadd + 1);
        EXPECT_EQ(StoredAssign(10, 0).noteadd, before.noteadd + 1);
        EXPECT_EQ(HistorySize(), steps + 2) << "one undo step per nudge";
    }
    GraphicsStateGuard::OneDeviceUnitPerVvpu();
}

TEST_F(ArticulationToolTest, TheKeysReachTheOperations)
{
    AddEntry(10, kUpperStaff, 1, 200);
    Attach(10, kUpperStaff, 1, kStaccato, 4, 6);
    BuildArticulationHandles();
    MarkOnly({HandleOf(10, 0)});
    ArticulationTool* tool = GetArticulationTool();
    // The bit 0x10000 marks a virtual key and the low byte is its Windows code, here 0x28 for the
    // down arrow. A plain character such as 'a' has no such bit and is refused, as is the virtual
    // key 0x41, which the tool has no use for.
    EXPECT_TRUE(tool->SendKeyDown(Key(0x10028)));  // down
    EXPECT_EQ(StoredAssign(10, 0).noteadd, 5);
    EXPECT_TRUE(tool->SendKeyDown(Key(0x10025)));  // left
    EXPECT_EQ(StoredAssign(10, 0).posadd, 3);
    EXPECT_FALSE(tool->SendKeyDown(Key('a'))) << "only virtual keys";
    EXPECT_FALSE(tool->SendKeyDown(Key(0x10041)));
    MarkOnly({HandleOf(10, 0)});
    EXPECT_TRUE(tool->SendKeyDown(Key(0x1002E)));  // Delete
    EXPECT_EQ(CountArticAssigns(10), 0);
}

// The move is always 3 units up on the screen, which normally adds 3 to noteadd. Without bit
// 0x0008 flipping has no effect. With 0x0008 or 0x000C a flipped articulation turns the sign, with
// 0x0009 an unflipped one does, and 0x000A keeps it when flipped.
TEST_F(ArticulationToolTest, TheSignRuleOfTheDefinitionTurnsVerticalMoves)
{
    const struct {
        uint16_t flag;
        bool flipped;
        int16_t change;
    } cases[] = {
        {0x0000, true, 3},  {0x0008, false, 3}, {0x0008, true, -3}, {0x0009, false, -3},
        {0x0009, true, 3},  {0x000A, true, 3},  {0x000C, false, 3}, {0x000C, true, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag * 10 + c.flipped);
        // The cases share entry 10, so its handles, assignments and report are cleared first.
        // Without that the new assignment would not get index 0 and noteadd would not start at 0.
        ClearSelections(false);
        StoreDef(kTenuto, c.flag);
        DeleteAllArticAssigns(10);
        trackers.ClearTrackerEntryReports(1, kUpperStaff, 1);
        AddEntry(10, kUpperStaff, 1, 200);
        // The stem has to be in the report before Attach, which copies the stored report and adds
        // the articulation to the copy.
        if (c.flipped) {
            ENTREPORT report = *trackers.FindEntryReport(kUpperStaff, 1, 10);
            report.entryFlags |= kEntryReportStemUp;
            trackers.AddEntryReport(1, kUpperStaff, 1, report);
        }
        Attach(10, kUpperStaff, 1, kTenuto);
        BuildArticulationHandles();
        const int32_t item = HandleOf(10, 0);
        ASSERT_GE(item, 0);
        EXPECT_EQ(GetSelectionAt(item)->extraKeyWords[3], c.flipped ? 1 : 0) << "flipped with the stem up";
        MarkOnly({item});
        MoveSelectedArticulations(0, -3, false);
        // The assignment started at 0, so the stored value is the change itself.
        EXPECT_EQ(StoredAssign(10, 0).noteadd, c.change);
    }
}

TEST_F(ArticulationToolTest, DeletingTwoArticulationsOfOneEntryDeletesTheRightTwo)
{
    AddEntry(10, kUpperStaff, 1, 200);
    Attach(10, kUpperStaff, 1, kStaccato);
    Attach(10, kUpperStaff, 1, kAccent);
    Attach(10, kUpperStaff, 1, kTenuto);
    BuildArticulationHandles();
    // Each deletion renumbers the assignments after it. Deleting 0 and then 1 in plain order would
    // remove the staccato and the tenuto and leave the accent, so the surviving tenuto shows that
    // the right two went.
    MarkOnly({HandleOf(10, 0), HandleOf(10, 1)});
    const int32_t steps = HistorySize();
    EXPECT_TRUE(DeleteSelectedArticulations());
    ASSERT_EQ(CountArticAssigns(10), 1);
    EXPECT_EQ(StoredAssign(10, 0).imrkdef, int16_t(kTenuto));
    EXPECT_EQ(HistorySize(), steps + 1);
    MarkOnly({HandleOf(10, 0)});
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(10, &record));
    // The flag is set by hand, so the check after the last deletion cannot pass merely because the
    // flag was never there.
    record.flags |= kEntryHasArticulations;
    ASSERT_TRUE(SaveEntry(&record));
    EXPECT_TRUE(DeleteSelectedArticulations());
    ASSERT_TRUE(LoadEntry(10, &record));
    EXPECT_EQ(record.flags & kEntryHasArticulations, 0u) << "the last deletion clears the entry's flag";
    EXPECT_EQ(CountArticAssigns(10), 0);
}

TEST_F(ArticulationToolTest, DeletingTheFirstOfTwoReportsRenumbersTheOther)
{
    AddEntry(10, kUpperStaff, 1, 200);
    Attach(10, kUpperStaff, 1, kStaccato);
    Attach(10, kUpperStaff, 1, kAccent);
    Attach(10, kUpperStaff, 1, kTenuto);
    BuildArticulationHandles();
    MarkOnly({HandleOf(10, 0), HandleOf(10, 1)});
    EXPECT_TRUE(DeleteSelectedArticulations());
    ASSERT_EQ(trackers.FindEntryReport(kUpperStaff, 1, 10)->noteTable.articulations.size(), 1u);
    // The remaining report was drawn with index 2 and must follow its assignment down to 0, or its
    // handle would point at an assignment that no longer exists.
    EXPECT_EQ(trackers.FindEntryReport(kUpperStaff, 1, 10)->noteTable.articulations[0].articulationIndex, 0);
    EXPECT_FALSE(DeleteSelectedArticulations()) << "nothing marked";
}

TEST_F(ArticulationToolTest, AHandleWhoseAssignmentIsGoneStillLosesItsReport)
{
    AddEntry(10, kUpperStaff, 1, 200);
    AddEntry(11, kUpperStaff, 1, 400);
    Attach(10, kUpperStaff, 1, kStaccato);
    Attach(11, kUpperStaff, 1, kAccent);
    BuildArticulationHandles();
    MarkOnly({HandleOf(10, 0)});
    // Only the assignment goes; the drawn report and the marked handle stay behind and now refer
    // to nothing. The deletion still has to clear them away and must not touch entry 11.
    ASSERT_TRUE(DeleteArticAssign(10, 0));  // gone behind the tool's back
    EXPECT_TRUE(DeleteSelectedArticulations());
    EXPECT_TRUE(trackers.FindEntryReport(kUpperStaff, 1, 10)->noteTable.articulations.empty());
    EXPECT_EQ(CountArticAssigns(11), 1) << "the other entry keeps its articulation";
    EXPECT_EQ(HandleOf(10, 0), -1);
    EXPECT_GE(HandleOf(11, 0), 0);
}

TEST_F(ArticulationToolTest, AHorizontallyExtendedSecondHandleNeverPassesItsMainHandle)
{
    AddEntry(10, kUpperStaff, 1, 200);
    Attach(10, kUpperStaff, 1, kTrillLine);
    ArticAssign assign = StoredAssign(10, 0);
    // Only the stored assignment gets the extent, not the drawn report, so the distance of the
    // second handle comes from the assignment. At one device unit per page unit, 30 becomes 30 on
    // the screen.
    assign.posadder = 30;
    ASSERT_TRUE(assign.SaveForPart(10, 0, false));
    BuildArticulationHandles();
    const int32_t main = HandleOf(10, 0);
    const int32_t second = HandleOf(10, 0, kArticHandleHorizontal);
    ASSERT_GE(main, 0);
    ASSERT_EQ(second, main + 1) << "the second handle follows its main one";
    EXPECT_EQ(GetSelectionAt(second)->point.x, GetSelectionAt(main)->point.x + 30);
    MarkOnly({second});
    // The move would take the extent from 30 to -70. It stops at 0, and the handle is still shown
    // at least half a handle width to the right, so the two can be told apart and grabbed.
    MoveSelectedArticulations(-100, 0, false);
    EXPECT_EQ(StoredAssign(10, 0).posadder, 0) << "the extent stops at 0";
    EXPECT_GE(GetSelectionAt(second)->point.x, GetSelectionAt(main)->point.x + GetHandleWidth() / 2);
    EXPECT_EQ(StoredAssign(10, 0).posadd, 0) << "the main position stays";
}

TEST_F(ArticulationToolTest, AVerticallyExtendedSecondHandleStaysHalfAHandleBelow)
{
    AddEntry(10, kUpperStaff, 1, 200);
    Attach(10, kUpperStaff, 1, kArpeggio);
    ArticAssign assign = StoredAssign(10, 0);
    assign.lonoadd = -48;  // two staff spaces below the entry
    ASSERT_TRUE(assign.SaveForPart(10, 0, false));
    BuildArticulationHandles();
    const int32_t main = HandleOf(10, 0);
    const int32_t second = HandleOf(10, 0, kArticHandleVertical);
    ASSERT_GE(main, 0);
    ASSERT_EQ(second, main + 1);
    const int32_t half = std::max(1, GetHandleHeight() / 2);
    const int32_t bottom = HandleVvpu64ToDevY(trackers.FindEntryReport(kUpperStaff, 1, 10)->GetRect().bottom);
    // Screen y grows downwards, so the stored -48 is added as 48 below the entry's bottom. If that
    // came out too near the main handle, half a handle height below the main one would win.
    EXPECT_EQ(GetSelectionAt(second)->point.y, std::max(bottom + 48, GetSelectionAt(main)->point.y + half))
        << "below the entry by the second vertical position";
    MarkOnly({second});
    // The handle is pushed 500 units up, far past the main one, and has to stop half a handle
    // below it.
    MoveSelectedArticulations(0, -500, false);
    EXPECT_GE(GetSelectionAt(second)->point.y, GetSelectionAt(main)->point.y + half);
}

TEST_F(ArticulationToolTest, BackspaceRestoresTheDefaultPositionsInOneUndoStep)
{
    // Stored again before the assignment is made, so that the accent has a computed default height
    // while the staccato keeps the plain default of 0.
    StoreDef(kAccent, kArticPlaceFromDefaultVertical);
    AddEntry(10, kUpperStaff, 1, 200);
    AddEntry(11, kUpperStaff, 1, 400);
    Attach(10, kUpperStaff, 1, kAccent, 50, 30);
    Attach(11, kUpperStaff, 1, kStaccato, 7, 9);
    BuildArticulationHandles();
    ArticAssign expected = StoredAssign(10, 0);
    // The expected position comes from PlaceArticulation, run on an assignment with both offsets
    // cleared. Starting from the stored 50 and 30 could let the old offsets into the result.
    expected.posadd = expected.noteadd = 0;
    TENTRY entry;
    entry.flags = kEntryValid | kEntryIsNote;
    PlaceArticulation(entry, expected, 0, 0, 0, 0, KeySpec(kUpperStaff, 1));
    ArticulationTool* tool = GetArticulationTool();
    const int32_t steps = HistorySize();
    UnmarkAllSelections();
    // The key is taken even with nothing marked, so the history and the stored offsets are what
    // show that nothing happened.
    EXPECT_TRUE(tool->SendKeyDown(Key(0x10008)));
    EXPECT_EQ(HistorySize(), steps) << "nothing marked changes nothing";
    EXPECT_EQ(StoredAssign(10, 0).posadd, 50);
    MarkOnly({HandleOf(10, 0), HandleOf(11, 0)});
    EXPECT_TRUE(tool->SendKeyDown(Key(0x10008)));
    EXPECT_EQ(HistorySize(), steps + 1);
    EXPECT_EQ(StoredAssign(10, 0).posadd, expected.posadd);
    EXPECT_EQ(StoredAssign(10, 0).noteadd, expected.noteadd);
    EXPECT_EQ(StoredAssign(11, 0).posadd, 0);
    EXPECT_EQ(StoredAssign(11, 0).noteadd, 0);
}

TEST_F(ArticulationToolTest, HandlesComeOnlyFromTheCurrentLayerAndApplicableScales)
{
    AddEntry(10, kUpperStaff, 1, 200);
    Attach(10, kUpperStaff, 1, kStaccato);
    Attach(10, kUpperStaff, 1, kAccent);
    ENTREPORT changed = *trackers.FindEntryReport(kUpperStaff, 1, 10);
    // A vertical scale of 0 is enough to drop the handle, although the other scales are still 100.
    changed.noteTable.articulations[1].drawState.scales.vertical = 0.0f;
    trackers.AddEntryReport(1, kUpperStaff, 1, changed);
    BuildArticulationHandles();
    EXPECT_GE(HandleOf(10, 0), 0);
    EXPECT_EQ(HandleOf(10, 1), -1) << "a zero scale gives no handle";
    EXPECT_EQ(GetSelectionAt(HandleOf(10, 0))->drawnObject, 1100u);
    // The handles of layer 0 are dropped first; otherwise a leftover one could be found after the
    // layer has changed.
    ClearSelections(false);
    SetCurrentLayer(1);
    BuildArticulationHandles();
    EXPECT_EQ(HandleOf(10, 0), -1);
    SetCurrentLayer(0);
}

// Runs the assignment dialog with a script in place of a user. Entry 10 starts with a staccato at
// posadd 4 and noteadd 6, and its handle is the one being edited.
class ArticulationAssignmentDialogTest : public ArticulationToolTest {
protected:
    void SetUp() override
    {
        ArticulationToolTest::SetUp();
        ASSERT_TRUE(LoadResourceLibrary());
        StvSetModalDialogDriver(AssignmentDriver, nullptr);
        AddEntry(10, kUpperStaff, 1, 200);
        Attach(10, kUpperStaff, 1, kStaccato, 4, 6);
        BuildArticulationHandles();
    }
    void TearDown() override
    {
        // The driver and the script go before the resources and the base fixture, so later dialogs
        // are not answered by this test.
        StvSetModalDialogDriver(nullptr, nullptr);
        thePerson = nullptr;
        FreeResourceLibrary();
        ArticulationToolTest::TearDown();
    }
    // The script lives in this call's parameter, which is enough because the dialog is modal and
    // closed before the answer returns. The result is false for Cancel and true for OK.
    bool Edit(std::function<void(HWND)> person)
    {
        thePerson = &person;
        const bool answer = EditArticulationAssignment(*GetSelectionAt(HandleOf(10, 0)));
        thePerson = nullptr;
        return answer;
    }
    // Sent and not posted, so the button's work is done when Click returns and the script can read
    // its result on the next line.
    static void Click(HWND dialog, int item) { SendMessageA(dialog, WM_COMMAND, WPARAM(item), 0); }
};

TEST_F(ArticulationAssignmentDialogTest, CancelLeavesTheAssignmentAsItWasWhateverTheButtonsDid)
{
    theScriptedChoice = int16_t(kAccent);
    const ArticAssign before = StoredAssign(10, 0);
    const int32_t steps = HistorySize();
    int16_t shownAfterSelect = 0;
    EXPECT_FALSE(Edit([&](HWND dialog) {
        SetDlgItemMeasurementShort(dialog, kArticAssignHorizontalItem, 99, 0);
        CheckDlgButton(dialog, kArticAssignHiddenItem, BST_CHECKED);
        // The button calls the scripted chooser, so the accent lands in the dialog's id item but
        // not yet in the stored assignment.
        Click(dialog, kArticAssignSelectButton);
        shownAfterSelect = GetDlgItemShort(dialog, kArticAssignDefinitionItem);
        // Posted, so the script finishes before the dialog handles the closing command.
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }));
    EXPECT_EQ(shownAfterSelect, int16_t(kAccent)) << "the selection fills the id item";
    const ArticAssign after = StoredAssign(10, 0);
    // Comparing the records byte by byte covers the whole assignment, not only the fields the
    // script touched.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_EQ(HistorySize(), steps);
}

TEST_F(ArticulationAssignmentDialogTest, OkWritesEveryItemBackInOneUndoStep)
{
    const int32_t steps = HistorySize();
    int16_t shownVertical = 0;
    EXPECT_TRUE(Edit([&](HWND dialog) {
        // Read before the script overwrites the item, so the 6 is the stored noteadd the dialog
        // opened with.
        shownVertical = GetDlgItemMeasurementShort(dialog, kArticAssignVerticalItem, 0);
        SetDlgItemShort(dialog, kArticAssignDefinitionItem, int16_t(kTenuto));
        SetDlgItemMeasurementShort(dialog, kArticAssignHorizontalItem, 33, 0);
        SetDlgItemMeasurementShort(dialog, kArticAssignVerticalItem, -12, 0);
        SetDlgItemMeasurementShort(dialog, kArticAssignExtentItem, 48, 0);
        SetDlgItemMeasurementShort(dialog, kArticAssignSecondItem, -30, 0);
        CheckDlgButton(dialog, kArticAssignHiddenItem, BST_CHECKED);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }));
    EXPECT_EQ(shownVertical, 6) << "the items open filled from the assignment";
    const ArticAssign after = StoredAssign(10, 0);
    EXPECT_EQ(after.imrkdef, int16_t(kTenuto));
    EXPECT_EQ(after.posadd, 33);
    EXPECT_EQ(after.noteadd, -12);
    EXPECT_EQ(after.posadder, 48);
    EXPECT_EQ(after.lonoadd, -30);
    EXPECT_TRUE(after.IsHidden());
    EXPECT_EQ(HistorySize(), steps + 1);
}

TEST_F(ArticulationAssignmentDialogTest, TheContextMenuDeletesSelectsAndEdits)
{
    Attach(10, kUpperStaff, 1, kAccent);
    BuildArticulationHandles();
    // A copy, because the list of handles changes while the menu commands run, and the same handle
    // is used for both commands.
    const SELECTIONS second = *GetSelectionAt(HandleOf(10, 1));
    MarkOnly({HandleOf(10, 0)});
    // The menu is modal, so its answer has to be waiting before the menu is run.
    StvPushPopupMenuAnswer(UINT(kArticContextSelect));
    EXPECT_TRUE(RunArticulationContextMenu(second, view, POINT{10, 10}));
    // Selecting moves the mark to the clicked handle and does not add to the marks already there.
    EXPECT_FALSE(GetSelectionAt(HandleOf(10, 0))->marked);
    EXPECT_TRUE(GetSelectionAt(HandleOf(10, 1))->marked);
    StvPushPopupMenuAnswer(UINT(kArticContextDelete));
    EXPECT_TRUE(RunArticulationContextMenu(second, view, POINT{10, 10}));
    ASSERT_EQ(CountArticAssigns(10), 1);
    EXPECT_EQ(StoredAssign(10, 0).imrkdef, int16_t(kStaccato));
    StvPushPopupMenuAnswer(0);
    EXPECT_FALSE(RunArticulationContextMenu(*GetSelectionAt(HandleOf(10, 0)), view, POINT{10, 10}))
        << "a dismissed menu chose nothing";
    SELECTIONS gone = *GetSelectionAt(HandleOf(10, 0));
    // Index 7 has no assignment, so the menu must not open; no answer is pushed for it either.
    gone.staffWord = 7;
    EXPECT_EQ(TrackArticulationContextMenu(gone, view, POINT{10, 10}), kArticMenuNone)
        << "no menu without the assignment";
}

TEST_F(ArticulationToolTest, DraggingAHandleMovesTheMarkedArticulationsInOneUndoStep)
{
    AddEntry(10, kUpperStaff, 1, 200);
    AddEntry(11, kUpperStaff, 1, 400);
    Attach(10, kUpperStaff, 1, kStaccato);
    Attach(11, kUpperStaff, 1, kStaccato);
    BuildArticulationHandles();
    const int32_t steps = HistorySize();
    const POINT at = GetSelectionAt(HandleOf(10, 0))->point;
    // The drag starts on a handle, so it moves the articulation although 14 units in empty space
    // would make a band. The handle was not marked before; the press marks it.
    EXPECT_TRUE(Press(at, POINT{14, -8}));
    EXPECT_EQ(StoredAssign(10, 0).posadd, 14);
    EXPECT_EQ(StoredAssign(10, 0).noteadd, 8) << "up on the screen is up on the page";
    EXPECT_EQ(StoredAssign(11, 0).posadd, 0) << "the unmarked articulation stays";
    EXPECT_EQ(HistorySize(), steps + 1);
}

TEST_F(ArticulationToolTest, TheItemDragMessagesMoveTheReferencedArticulation)
{
    AddEntry(10, kUpperStaff, 1, 200);
    Attach(10, kUpperStaff, 1, kStaccato);
    BuildArticulationHandles();
    const ENTREPORT* entry = trackers.FindEntryReport(kUpperStaff, 1, 10);
    ASSERT_NE(entry, nullptr);
    ITEMREF ref(entry->noteTable.articulations[0]);
    ref.SetEntryReport(*entry);
    ArticulationTool* tool = GetArticulationTool();
    TM_ITEM_DRAG_BEGIN_DATA begin;
    begin.item = ref;
    // The tool creates the drag helper here and returns it in the data. The same pointer has to go
    // into the drag and end messages, as it carries the drag between them.
    ASSERT_TRUE(tool->SendItemDragBegin(begin));
    ASSERT_NE(begin.dragStrategy, nullptr);
    EXPECT_TRUE(GetSelectionAt(HandleOf(10, 0))->marked);
    TM_ITEM_DRAG_DATA step;
    step.item = ref;
    step.dragStrategy = begin.dragStrategy;
    // Deltas are in screen direction: 5 to the left gives posadd -5, and 3 down gives noteadd -3.
    step.deltaX = -5;
    step.deltaY = 3;
    EXPECT_TRUE(tool->SendItemDrag(step));
    TM_ITEM_DRAG_END_DATA end;
    end.item = ref;
    end.moved = 1;
    end.dragStrategy = begin.dragStrategy;
    EXPECT_TRUE(tool->SendItemDragEnd(end));
    EXPECT_EQ(end.dragStrategy, nullptr) << "the tool deletes its helper";
    EXPECT_EQ(StoredAssign(10, 0).posadd, -5);
    EXPECT_EQ(StoredAssign(10, 0).noteadd, -3);
}

TEST_F(ArticulationToolTest, TheToolMessagesAnswerAsTheToolTakesThem)
{
    AddEntry(10, kUpperStaff, 1, 200);
    Attach(10, kUpperStaff, 1, kStaccato);
    Attach(10, kUpperStaff, 1, kAccent);
    ArticulationTool* tool = GetArticulationTool();
    TheToolDispatchState.activatedToolId = 0;  // activation needs a tool not yet active
    // The argument 2 activates the tool for editing an item and 0 activates it normally, and this
    // decides the kind of handle it makes.
    ASSERT_TRUE(tool->SendActivate(2));
    ASSERT_GE(HandleOf(10, 0), 0);
    EXPECT_EQ(GetSelectionAt(HandleOf(10, 0))->handleKind, kHandleHidden) << "an item edit makes kind-1 handles";
    TheToolDispatchState.activatedToolId = 0;
    ASSERT_TRUE(tool->SendActivate(0));
    EXPECT_EQ(GetSelectionAt(HandleOf(10, 0))->handleKind, kHandleSquare);
    const struct {
        int32_t command;
        // The answer tells whether the tool takes the command. Three of the commands taken leave
        // the marks alone, and 10504 is refused.
        bool taken;
    } commands[] = {{10515, true}, {53122, true}, {53123, true}, {53124, true}, {10504, false}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        UnmarkAllSelections();
        TM_MENU_DATA menu;
        menu.command = c.command;
        EXPECT_EQ(tool->SendMenuCommand(menu), c.taken);
        EXPECT_EQ(GetSelectionAt(HandleOf(10, 1))->marked, c.command == 10515) << "10515 marks every handle";
    }
    const POINT on = GetSelectionAt(HandleOf(10, 0))->point;
    EXPECT_TRUE(tool->SendRightMouseDown(ClickData(on)));
    // 300 units to the right there is no handle, so the tool leaves the right click to others.
    EXPECT_FALSE(tool->SendRightMouseDown(ClickData(POINT{on.x + 300, on.y})));
    UnmarkAllSelections();
    EXPECT_TRUE(tool->SendMouseDown(ClickData(on, true)));
    EXPECT_FALSE(GetSelectionAt(HandleOf(10, 0))->marked) << "a double click changes nothing";
    EXPECT_TRUE(tool->SendViewMoved(true));
    EXPECT_EQ(GetSelectionCount(), 0) << "a moved view drops the handles";
    // Builds the handles again without a call to BuildArticulationHandles from the test, after the
    // moved view dropped them.
    EXPECT_TRUE(tool->SendShowFeedback());
    EXPECT_GE(HandleOf(10, 1), 0);
    EXPECT_TRUE(tool->SendDeactivate(0));
    EXPECT_EQ(GetSelectionCount(), 0);
}

TEST_F(ArticulationToolTest, ANewAssignmentMeasuresTheClickFromTheTopOrTheBottomOfTheEntry)
{
    StoreDef(kTenuto, kArticDefFromTopNote);
    AddEntry(10, kUpperStaff, 1, 200);
    const ERECT rect = trackers.FindEntryReport(kUpperStaff, 1, 10)->GetRect();
    // The click lies 7 units right of the entry's left edge and 10 above its top; minus 10 because
    // screen y grows downwards.
    const POINT click{HandleVvpu64ToDevX(rect.left) + 7, HandleVvpu64ToDevY(rect.top) - 10};
    int16_t index = -1;
    uint16_t respace = 0;
    // The four existing definitions take the indexes 0 to 3 in this order, which the checks below
    // rely on. The missing id 99 takes none, so the count ends at 4.
    for (uint16_t definition : {kStaccato, kTenuto, kTrillLine, kArpeggio, uint16_t(99)}) {
        SCOPED_TRACE(definition);
        const bool made =
            CreateArticulationAssignment(10, int16_t(definition), click, Tracker(kUpperStaff, 1), &respace, &index);
        EXPECT_EQ(made, definition != 99) << "a missing definition attaches nothing";
        EXPECT_EQ(respace, 0) << "no respacing while the edit flag is off";
    }
    // The entry is 24 units high and the click 10 above its top, so the distance from the bottom
    // is 24 + 10 = 34. Measured from the top note the same click gives 10.
    EXPECT_EQ(StoredAssign(10, 0).noteadd, 34) << "from the bottom of the entry";
    EXPECT_EQ(StoredAssign(10, 0).posadd, 7);
    EXPECT_EQ(StoredAssign(10, 1).noteadd, 10) << "from the top note";
    EXPECT_EQ(StoredAssign(10, 2).posadder, kArticStaffSpace) << "a horizontal extent of one staff space";
    EXPECT_EQ(StoredAssign(10, 2).lonoadd, 0);
    EXPECT_EQ(StoredAssign(10, 3).posadder, 0);
    // A vertically extended articulation starts one staff space long, its second position lying
    // below the first.
    EXPECT_EQ(StoredAssign(10, 3).lonoadd, StoredAssign(10, 3).noteadd - kArticStaffSpace);
    EXPECT_EQ(CountArticAssigns(10), 4);
    EXPECT_FALSE(CreateArticulationAssignment(55, int16_t(kStaccato), click, Tracker(kUpperStaff, 1), &respace,
                                              &index))
        << "an entry without a drawn report";
}

TEST_F(ArticulationToolTest, WithTheZandrelOptionAClickWithDeleteHeldDeletesTheShownArticulations)
{
    AddEntry(10, kUpperStaff, 1, 200);
    AddEntry(11, kUpperStaff, 1, 400);
    Attach(10, kUpperStaff, 1, kStaccato);
    Attach(11, kUpperStaff, 1, kAccent);
    BuildArticulationHandles();
    SetCurrentTracker(TrackerIndexOf(kUpperStaff, 1));
    theScriptedChoice = int16_t(kTenuto);
    SetZandrelOption(true);
    StvSetAsyncKeyState(VK_DELETE, TRUE);
    // One click on entry 10 also clears entry 11, although neither handle was marked. The chooser
    // is not asked, even though it has an answer ready.
    Press(EntryPoint(kUpperStaff, 1, 10), POINT{1, 0});
    StvSetAsyncKeyState(VK_DELETE, FALSE);
    EXPECT_EQ(CountArticAssigns(10), 0);
    EXPECT_EQ(CountArticAssigns(11), 0);
    EXPECT_EQ(theChooserCalls, 0);
    // The option is still on and only the key is released, so the same click attaches again: the
    // option alone deletes nothing.
    Press(EntryPoint(kUpperStaff, 1, 10), POINT{1, 0});
    SetZandrelOption(false);
    EXPECT_EQ(CountArticAssigns(10), 1) << "without Delete the click attaches";
}

}  // namespace articulation_tool_test
