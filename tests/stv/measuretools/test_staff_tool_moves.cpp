// Moving staves in the staff tool: the limits of a move, the move of a
// staff and of the staves below it (or, with Alt, of the staff alone), a
// later system's top staff moving its system, separations copied to the
// region's other systems, and the arrow-key nudges of staves and names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "measure_tool_document.h"
#include "stv/measuretools/staff_name_drags.h"
#include "stv/measuretools/staff_tool.h"
#include "stv/measuretools/staff_tool_handles.h"
#include "stv/measuretools/staff_tool_moves.h"
#include "stv/measuretools/staff_tool_operations.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/layout/group_spec.h"
#include "velmar/options/bracket_name_options.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/report_objects.h"
#include "stv/tools/tool_messages.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/name_pos.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/measures/staff_tool_settings.h"
#include "velmar/view/current_selection.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/layout/view_mode.h"
#include "velmar/reports/page_report_lists.h"
#include "velmar/reports/tracker_hit_lists.h"
#include "velmar/view/grid_and_guides.h"
#include "win32/winuser.h"

namespace staff_tool_moves_test {

namespace {

using measure_tool_document::MeasureToolDocument;
using Distances = std::vector<int32_t>;

// Largest int32_t, used as the end position in a region's last measure so that the region reaches
// the end of that measure whatever its length.
constexpr int32_t kEnd = 0x7FFFFFFF;

// Each test starts from the same score: staves 1 to 3 at distances 0, -300 and -600 in the score's
// list and in the lists of systems 1 and 2, with nothing selected and the window in page view.
// Distances are negative downwards, so a negative move lowers a staff. The expected numbers in the
// tests are worked from these values and change with them.
class StaffMoves : public MeasureToolDocument {
protected:
    void SetUp() override
    {
        MeasureToolDocument::SetUp();
        // The delete may report false because there is no list to delete, so the second half
        // accepts that case. The check fails only when a list is still there afterwards, which
        // would put the new slots behind old ones.
        ASSERT_TRUE(DeleteInstListAndPair(kScoreIUList) || !InstListExists(kScoreIUList));
        StoreList(kScoreIUList, {1, 2, 3});
        for (int16_t staff = 1; staff <= 3; ++staff)
            ASSERT_TRUE(StaffSpec::ForSlotKind(kInstSlotStaff).SaveStaff(staff));
        for (int16_t s = 1; s <= 2; ++s) {
            StaffSystemSpec system;
            // mend is the first measure after the system: system 1 gets 1 and 4, system 2 gets 4
            // and 7. The systems therefore hold measures 1 to 3 and 4 to 6, the ranges that the
            // tests pass to Region.
            system.mestart = int16_t(3 * s - 2);
            system.mend = int16_t(3 * s + 1);
            ASSERT_TRUE(system.Save(s));
            // Saving a system may give it a list of its own first.
            DeleteInstList(uint16_t(s), false);
            // A system's list has the system's own number, so lists 1 and 2 below always mean
            // systems 1 and 2.
            StoreList(uint16_t(s), {1, 2, 3});
        }
        ClearSelections();
        SetWindowViewMode(frame, kPageViewMode);
    }
    void TearDown() override
    {
        // The active list is global state, so it is put back before the base class takes the
        // document down; otherwise it would reach into the next test.
        SetActiveIUListID(0);
        MeasureToolDocument::TearDown();
    }
    // Adds to what the list already holds, so the caller empties the list first. It returns void
    // because ASSERT_TRUE needs that, and a failed save leaves only this helper, not the calling
    // test.
    static void StoreList(uint16_t list, std::initializer_list<int16_t> staves)
    {
        int32_t index = 0;
        for (int16_t staff : staves) {
            INSTUSED slot;
            slot.inst = staff;
            slot.separ = -300 * index++;
            ASSERT_TRUE(slot.Save(list, -1, false));
        }
    }
    // Loads the list anew on each call, so it reports what was stored and not what some IULIST
    // object still holds in memory. Slots count from 1 and staff 0 marks the end; an empty list
    // gives an empty vector.
    static Distances ListDistances(uint16_t list)
    {
        const IULIST loaded(list);
        Distances distances;
        for (int32_t slot = 1; loaded.GetInstFromSlot(slot) != 0; ++slot)
            distances.push_back(loaded.GetSlotDistance(slot));
        return distances;
    }
    // The returned pointer is good only until the next selection is added, since that may move the
    // list's block. A test that adds more handles keeps the index and fetches the item again.
    static SELECTIONS* MarkStaff(uint16_t list, bool pageView, int16_t slot)
    {
        const int32_t index = NewSelection();
        SELECTIONS* item = GetSelectionAt(index);
        SetStaffHandleKeys(*item, list, pageView, slot, 1, false);
        item->marked = true;
        return item;
    }
    // The default measures 1 to 3 are those of system 1. The slot range decides which staves a
    // move takes along: first to last, both included.
    static void Region(int16_t firstSlot, int16_t lastSlot, int16_t firstMeasure = 1, int16_t lastMeasure = 3)
    {
        SetCurERegionSlots(0, firstSlot, firstMeasure, 0, lastSlot, lastMeasure, kEnd);
    }
};

// The limits are distances a staff may still move, positive upwards. Staff 2 at -300 has 300 of
// room up to staff 1 at 0 and 300 down to staff 3 at -600. A region that reaches the last slot has
// nothing below to stop it, hence the special lower value.
TEST_F(StaffMoves, TheFirstStaffStopsAtTheSystemTopAndTheLastIsUnlimited)
{
    struct Case {
        int16_t first, last;
        int32_t upper, lower;
    };
    const Case cases[] = {
        {1, 3, 0, kNoLowerStaffLimit},       // the system's top, nothing below
        {2, 2, 300, -300},                   // the staves above and below
        {3, 3, 300, kNoLowerStaffLimit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        Region(c.first, c.last);
        // Both start at 0, so the expected 300 and -300 can only come from the call.
        int32_t upper = 0, lower = 0;
        GetStaffDragLimits(&upper, &lower);
        EXPECT_EQ(upper, c.upper);
        EXPECT_EQ(lower, c.lower);
    }
    // The first argument is the distance already moved, and the limits hold for the total. The
    // result is true when the limit leaves nothing of the move; a move that is merely shortened
    // gives false.
    int32_t move = 50;
    EXPECT_TRUE(ClampStaffMove(0, 0, kNoLowerStaffLimit, &move)) << "pushing against the top";
    move = -5000;
    EXPECT_FALSE(ClampStaffMove(0, 0, kNoLowerStaffLimit, &move));
    EXPECT_EQ(move, -5000);
    // 100 is already moved and 400 more would make 500, past the limit of 300, so the step is cut
    // to 200.
    move = 400;
    EXPECT_FALSE(ClampStaffMove(100, 300, -300, &move));
    EXPECT_EQ(move, 200);
}

TEST_F(StaffMoves, AStaffCarriesTheStavesBelowAndWithAltMovesAlone)
{
    MarkStaff(1, true, 2);
    Region(2, 3);  // extended to the last slot: the staves below follow
    // Slots 2 and 3 both take the -24: -300 becomes -324 and -600 becomes -624, so the gap between
    // them stays 300.
    ApplyStaffMove(-24);
    EXPECT_EQ(ListDistances(1), Distances({0, -324, -624}));

    // The old mark goes first, so that slot 2 is not marked twice. The list is not put back: this
    // half goes on from -324 and -624.
    ClearSelections();
    MarkStaff(1, true, 2);
    Region(2, 2);  // Alt: the region keeps to the staff
    ApplyStaffMove(-24);
    // Only staff 2 moves, from -324 to -348. Staff 3 stays at -624, so the gap below staff 2
    // shrinks.
    EXPECT_EQ(ListDistances(1), Distances({0, -348, -624}));
    EXPECT_EQ(ListDistances(2), Distances({0, -300, -600})) << "system 2 holds no marked staff";
}

TEST_F(StaffMoves, TheTopStaffOfALaterSystemMovesTheSystem)
{
    MarkStaff(2, true, 1);
    // Measures 4 to 6 lie in system 2, so the region agrees with the marked handle of list 2.
    Region(1, 1, 4, 6);
    ApplyStaffMove(24);
    StaffSystemSpec system;
    ASSERT_TRUE(system.Load(2));
    // The move goes into the system's own distance instead of the staff list. The staves keep 0,
    // -300 and -600 because those are counted within the system.
    EXPECT_EQ(system.betweenSystems, 24);
    EXPECT_EQ(ListDistances(2), Distances({0, -300, -600}));
}

TEST_F(StaffMoves, TheRegionsOtherSystemsTakeTheDraggedSeparations)
{
    IULIST first(1);
    // Only list 1 gets new gaps, and they differ from each other, so a copy that mixed up the
    // slots would show in the comparison.
    first.SetSlotGap(2, -360);
    first.SetSlotGap(3, -280);
    ASSERT_TRUE(first.SaveAs(1, true));
    Region(1, 3, 1, 6);
    // List 1 is the source. The region runs over measures 1 to 6 and so takes in system 2, whose
    // list must then match list 1 slot by slot.
    PropagateStaffSeparations(EREGION(0, 1, 1, 0, 3, 6, kEnd), 1, true);
    EXPECT_EQ(ListDistances(2), ListDistances(1));
}

TEST_F(StaffMoves, AfterADragTheClickedStaffAndTheStavesBelowSnapToTheGridHeldBetweenTheirNeighbours)
{
    // The grid setting is static and outlives the test, which is why the last line switches it off
    // again.
    GridAndGuides::SetGridSnapping(true, 90);
    Page_Object page;
    page.pageNumber = 1;
    // The page gets the bounds of a large device rectangle, so that the three staff cells added
    // below have a page to be placed on when their tops are snapped.
    const ERECT placed = HitDeviceRectToPage(RECT{0, 0, 3000, 4000});
    page.bounds = FRECT(float(placed.left), float(placed.top), float(placed.right), float(placed.bottom));
    ASSERT_TRUE(trackers.pageObjects.AddPage(page));
    for (int16_t slot = 1; slot <= 3; ++slot)
        trackers.AddTracker(measure_tool_document::ToolCell(slot, 1, 1));
    // The correction each staff's top takes from the grid, in VVPU.
    const auto correction = [](int16_t slot) {
        const IMTRACKER cell = measure_tool_document::ToolCell(slot, 1, 1);
        POINT fine{0, 0};
        if (!GridAndGuides::SnapPoint(cell.page, POINT{0, cell.GetDeviceTopY()}, 13, nullptr, &fine))
            return 0;
        // The fine correction counts 64 to one VVPU. It is rounded to the nearest whole unit, so a
        // fine value of 96, or 1.5 units, gives 2.
        return int32_t(std::lround(fine.y / 64.0));
    };
    const int32_t second = correction(2);
    const int32_t third = correction(3);
    // A correction of 0 would make a snapped staff look like one left alone, and the checks below
    // would prove nothing; the test stops here instead.
    ASSERT_NE(second, 0) << "the second staff stands off the grid";
    ASSERT_NE(third, 0);
    // Staff 2 may not pass staff 3 at -600 or staff 1 at 0. A correction of 20 would give -280,
    // while one of 400 would be held at 0.
    const int32_t secondAfter = std::clamp(-300 + second, -600, 0);

    SELECTIONS* above = MarkStaff(1, true, 1);
    // The mark is cleared at once, before another handle is added, because this pointer may be
    // stale after that.
    above->marked = false;
    // By its place: the next staff's item may move the list's block.
    const int32_t clicked = GetSelectionIndex(MarkStaff(1, true, 2));
    SELECTIONS* below = MarkStaff(1, true, 3);
    below->marked = false;
    // The staves below were left in place: only the marked staff snaps.
    SnapDraggedStaves(*GetSelectionAt(clicked), false);
    EXPECT_EQ(ListDistances(1), Distances({0, secondAfter, -600}));

    // Staff 2 goes back to -300 so that the second snap starts from the same place as the first.
    // Staff 3 never left -600.
    IULIST back(1);
    back.SetSlotDistanceClamped(2, -300);
    ASSERT_TRUE(back.SaveAs(1, true));
    // Carried: the clicked staff and every staff below it, never the one
    // above; each held between its neighbours.
    SnapDraggedStaves(*GetSelectionAt(clicked), true);
    // Staff 3 is the last, so only the staff above holds it. That is staff 2 at its new distance,
    // which means staff 2 has to be settled before staff 3 is limited.
    EXPECT_EQ(ListDistances(1), Distances({0, secondAfter, std::min(-600 + third, secondAfter)}));
    EXPECT_EQ(ListDistances(2), Distances({0, -300, -600})) << "another system's list is not touched";
    GridAndGuides::SetGridSnapping(false, 24);
}

TEST_F(StaffMoves, ANudgeBelowOneUnitStillMovesOne)
{
    // The first pair of arguments counts 64 to a unit and positive is up; the second pair is in
    // device units and positive is down. One device unit at 1600 percent is 64 / 16 = 4, and 4 /
    // 64 would round to 0, so the nudge is raised to one whole unit.
    GlobalGState.SetViewScale(1600.0f);
    MarkStaff(1, true, 2);
    Region(2, 3);
    // A device unit up at 1600 % is a sixteenth of a page unit.
    EXPECT_TRUE(NudgeSelectedStaffItems(0, 4, 0, -1, false));
    EXPECT_EQ(ListDistances(1), Distances({0, -299, -599}));
    // The view scale is global and is put back for the tests that follow.
    GlobalGState.SetViewScale(100.0f);
}

// A clear flag 3 stands for a name without a placing of its own. The first move must store the
// default justification and alignment together with the offset, or the name would jump when its
// own placing takes over.
TEST_F(StaffMoves, ANameMovedTheFirstTimeTakesTheDefaultPlacing)
{
    NAMEPOS placing;
    placing.DefaultFor(kFullNameHandleKind);
    const int32_t index = NewSelection();
    SELECTIONS* item = GetSelectionAt(index);
    item->itemKind = kFullNameHandleKind;
    // The staff number, under which the placing is loaded again below.
    item->keyHigh = 1;
    item->marked = true;
    NAMESTUFF stuff;
    stuff.staff = 1;
    ASSERT_FALSE(stuff.position.GetFlag3());
    item->SetAuxData(stuff);

    // 64 * 2 is two whole units to the right, which agrees with the 2 in device units and gives
    // the offset h of 2.
    EXPECT_TRUE(NudgeSelectedStaffItems(64 * 2, 0, 2, 0, false));
    NAMEPOS saved;
    saved.Load(kFullNameHandleKind, 1);
    EXPECT_TRUE(saved.GetFlag3());
    EXPECT_EQ(saved.GetJustifyBits(), placing.GetJustifyBits());
    EXPECT_EQ(saved.GetAlignBits(), placing.GetAlignBits());
    int16_t h = 0, v = 0;
    saved.GetOffsets(&h, &v);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(v, 0);

    // The reset clears flag 3 again, and the name is back to having no placing of its own.
    EXPECT_TRUE(ResetSelectedNamePositions());
    saved.Load(kFullNameHandleKind, 1);
    EXPECT_FALSE(saved.GetFlag3());
}

TEST_F(StaffMoves, BackspacePutsABracketBackAtTheDefaultOffset)
{
    GroupSpec group;
    group.startInst = 1;
    group.endInst = 2;
    // None of the three values is a default, so each of them has to be changed by the reset.
    group.bracPos = 30;
    group.bracTop = 5;
    group.bracBot = -7;
    ASSERT_TRUE(group.Save(1, kScoreIUList));
    const int32_t index = NewSelection();
    SELECTIONS* item = GetSelectionAt(index);
    item->itemKind = kGroupHandleKind;
    item->keyLow = 1;
    // One marked end is enough: the position and both ends are reset, not the top alone.
    item->staffWord = 1;  // the bracket's top
    item->marked = true;
    EXPECT_TRUE(ResetSelectedNamePositions());
    ASSERT_TRUE(group.Load(1, kScoreIUList));
    EXPECT_EQ(group.bracPos, DefaultBracketOffset);
    EXPECT_EQ(group.bracTop, 0);
    EXPECT_EQ(group.bracBot, 0);
    // The handle is still marked, but the group already has the default values. The result tells
    // whether something changed, not whether a handle was found.
    EXPECT_FALSE(ResetSelectedNamePositions()) << "nothing left to put back";
}

// Group handles of group 1 over staves 1 and 2: its name and the two ends
// of its bracket, in one system or in each of two.
class GroupMoves : public StaffMoves {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it makes the score list that the group is saved
        // into.
        StaffMoves::SetUp();
        GroupSpec group;
        group.startInst = 1;
        group.endInst = 2;
        group.bracPos = -12;
        group.bracTop = 0;
        group.bracBot = 0;
        ASSERT_TRUE(group.Save(1, kScoreIUList));
    }
    // The end word picks the part of the group: 0 for the name, 1 for the bracket's top, 2 for its
    // bottom. The system goes into two key fields, while the group is always number 1. The pointer
    // may go stale when the next handle is added.
    static SELECTIONS* GroupHandle(int16_t system, int16_t end, bool marked, POINT at = POINT{100, 200})
    {
        SELECTIONS* item = GetSelectionAt(NewSelection());
        item->itemKind = kGroupHandleKind;
        item->keyHigh = uint16_t(system);
        item->keyLow = 1;
        item->staffWord = end;
        item->extraKeyWords[0] = system;
        item->marked = marked;
        item->point = at;
        return item;
    }
    static GroupSpec Stored()
    {
        GroupSpec group;
        // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT.
        EXPECT_TRUE(group.Load(1, kScoreIUList));
        return group;
    }
    // The VVPU lengths of device moves at the drawing scale of a handle
    // without its own (100 percent).
    static int32_t VvpuX(int32_t device)
    {
        // A named local, so that the scale of 100 percent still holds during the conversion on the
        // next line. Without it the expected lengths would depend on the scale set last.
        const StGStateScales scales(100.0f, false);
        return GlobalGState.DevToVvpuX(device);
    }
    static int32_t VvpuY(int32_t device)
    {
        const StGStateScales scales(100.0f, false);
        return GlobalGState.DevToVvpuY(device);
    }
};

TEST_F(GroupMoves, TheTopOfABracketAloneMovesTheBracketSidewaysAndOnlyItsTopUpOrDown)
{
    // By their places in the list: a handle added later may move the list's
    // block, and with it the items made before.
    const int32_t topIndex = GetSelectionIndex(GroupHandle(1, 1, true, POINT{100, 200}));
    const int32_t bottomIndex = GetSelectionIndex(GroupHandle(1, 2, false, POINT{100, 400}));
    // Marking comes before the helper is made, so the helper finds its handles ready.
    MarkPairedGroupHandles();
    GroupDragHelper helper;
    EXPECT_FALSE(helper.MoveBy(0, 0, false)) << "no move, not final";
    // Device y grows downwards and bracTop upwards, so -15 raises the top by VvpuY(15). The 9
    // moves the whole bracket, as both ends share bracPos.
    ASSERT_TRUE(helper.MoveBy(9, -15, false));
    const GroupSpec group = Stored();
    EXPECT_EQ(group.bracPos, -12 + VvpuX(9));
    EXPECT_EQ(group.bracTop, VvpuY(15));
    EXPECT_EQ(group.bracBot, 0) << "the bottom end stays where it was";
    const SELECTIONS* top = GetSelectionAt(topIndex);
    const SELECTIONS* bottom = GetSelectionAt(bottomIndex);
    ASSERT_TRUE(top && bottom);
    // The handle points move by the plain device amounts: 100 + 9 = 109 and 200 - 15 = 185. The
    // unmarked bottom handle takes the 9 but keeps its 400.
    EXPECT_EQ(top->point.x, 109);
    EXPECT_EQ(top->point.y, 185);
    EXPECT_EQ(bottom->point.x, 109) << "the bottom handle follows sideways";
    EXPECT_EQ(bottom->point.y, 400);
}

TEST_F(GroupMoves, WithBothEndsMarkedEachEndMovesUpOrDownByItself)
{
    GroupHandle(1, 1, true);
    GroupHandle(1, 2, true);
    MarkPairedGroupHandles();
    GroupDragHelper helper;
    // Both marked handles belong to one bracket. bracPos may take the 6 only once and not once for
    // each handle, while each end takes the 9 downwards in its own field.
    ASSERT_TRUE(helper.MoveBy(6, 9, false));
    const GroupSpec group = Stored();
    EXPECT_EQ(group.bracPos, -12 + VvpuX(6)) << "the bracket moves sideways once";
    EXPECT_EQ(group.bracTop, -VvpuY(9));
    EXPECT_EQ(group.bracBot, -VvpuY(9));
}

TEST_F(GroupMoves, AGroupNameMovedTheFirstTimeTakesTheDefaultPlacingAndOnlyThePrimaryStores)
{
    const GroupNamePos placing = DefaultGroupFullNamePos;
    ASSERT_FALSE(Stored().GetNameWordBit13());
    GroupHandle(1, 0, true);
    GroupHandle(2, 0, false);  // the same name shown in the next system
    // Two units right and one down. Only the marked handle of system 1 stores the move, so the
    // name ends at the default plus 2 and not plus 4, though two systems show it.
    EXPECT_TRUE(NudgeSelectedStaffItems(64 * 2, 64 * -1, 2, 1, false));
    const GroupSpec group = Stored();
    // Bit 13 marks a full name with its own placing, bit 14 the same for the abbreviated name. The
    // move may set only the bit of the name that was moved.
    EXPECT_TRUE(group.GetNameWordBit13());
    EXPECT_EQ(group.GetNameWordBits0to2(), placing.GetJustifyBits());
    EXPECT_EQ(group.GetFlagField0(), placing.GetAlignBits());
    EXPECT_EQ(group.fullNameXadj, placing.horizAdjust + 2) << "moved once, by the primary handle";
    EXPECT_EQ(group.fullNameYadj, placing.vertAdjust - 1);
    EXPECT_FALSE(group.GetNameWordBit14()) << "the abbreviated name keeps its place";

    EXPECT_TRUE(ResetSelectedNamePositions());
    EXPECT_FALSE(Stored().GetNameWordBit13());
}

TEST_F(GroupMoves, ABracketNudgeBelowOneUnitAtHighZoomStillMovesOne)
{
    GlobalGState.SetViewScale(1600.0f);
    GroupHandle(1, 1, true);
    GroupHandle(1, 2, false);
    // One device unit is again 4 / 64 of a unit here and is raised to 1. The sideways part is a
    // true 0 and must stay 0, so bracPos keeps its -12.
    EXPECT_TRUE(NudgeSelectedStaffItems(0, 4, 0, -1, false));
    GlobalGState.SetViewScale(100.0f);
    const GroupSpec group = Stored();
    EXPECT_EQ(group.bracTop, 1);
    EXPECT_EQ(group.bracPos, -12);
    EXPECT_EQ(group.bracBot, 0);
}

TEST_F(GroupMoves, DraggingTheBottomHandleOfABracketMovesOnlyTheBottomEnd)
{
    SELECTIONS* bottom = GroupHandle(1, 2, false, POINT{40, 80});
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.x = 40;
    click.y = 80;
    MSG msg;
    // Clears leftover messages from the queue; an old button release would end the drag before it
    // began.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    // The moves and the release are posted beforehand because ClickGroupHandle runs the drag
    // itself and returns only when it is over. The pointer goes from 80 to 86 to 92, 12 down in
    // all, and the release ends the drag.
    PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 86));
    PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 92));
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(40, 92));
    EXPECT_TRUE(ClickGroupHandle(click, *bottom));
    EXPECT_TRUE(bottom->marked);
    const GroupSpec group = Stored();
    // The total of 12 is converted once. Down is negative for the end, and x never changes, so
    // bracPos stays.
    EXPECT_EQ(group.bracBot, -VvpuY(12));
    EXPECT_EQ(group.bracTop, 0);
    EXPECT_EQ(group.bracPos, -12);
}

TEST_F(GroupMoves, ADrawnBracketDraggedByTheFrameworkMovesBothEndsWithTheStrategy)
{
    GroupHandle(1, 1, false);
    GroupHandle(1, 2, false);
    Group_Bracket_Object drawn;
    drawn.groupId = 1;
    drawn.system = 1;
    StaffTool tool{kStaffToolId, 28000};
    TM_ITEM_DRAG_BEGIN_DATA begin;
    begin.item = ITEMREF(drawn);
    // The begin call finds the handles of the drawn bracket, marks them and hands back a strategy.
    // That same strategy has to be passed to each later step and to the end call.
    ASSERT_TRUE(tool.OnItemDragBegin(begin));
    ASSERT_NE(dynamic_cast<GroupDragHelper*>(begin.dragStrategy), nullptr);
    EXPECT_TRUE(GetSelectionAt(0)->marked && GetSelectionAt(1)->marked) << "both ends of the dragged bracket";

    TM_ITEM_DRAG_DATA step;
    step.item = begin.item;
    step.dragStrategy = begin.dragStrategy;
    step.deltaX = 3;
    step.deltaY = -6;
    // A drag of the drawn bracket has no single end in hand, so bracTop and bracBot both rise by
    // VvpuY(6).
    EXPECT_TRUE(tool.OnItemDrag(step));
    TM_ITEM_DRAG_END_DATA end;
    end.item = begin.item;
    end.dragStrategy = begin.dragStrategy;
    end.moved = 1;
    // After this call begin.dragStrategy and step.dragStrategy still hold the address of a deleted
    // object and must not be used.
    EXPECT_TRUE(tool.OnItemDragEnd(end));
    EXPECT_EQ(end.dragStrategy, nullptr) << "the tool deletes the strategy";
    const GroupSpec group = Stored();
    EXPECT_EQ(group.bracPos, -12 + VvpuX(3));
    EXPECT_EQ(group.bracTop, VvpuY(6));
    EXPECT_EQ(group.bracBot, VvpuY(6));

    // Another object is no business of these strategies.
    Group_Name_Object unrelated;
    TM_ITEM_DRAG_DATA other;
    other.item = ITEMREF(unrelated);
    // The message carries no strategy of the tool, so the tool returns false and leaves the drag
    // to others.
    EXPECT_FALSE(tool.OnItemDrag(other));
}

}  // namespace

}  // namespace staff_tool_moves_test
