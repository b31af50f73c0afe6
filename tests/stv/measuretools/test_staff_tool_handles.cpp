// The staff tool's handles: one per staff of the view's list or of each
// system on the page, name handles for names shown (and for empty ones on
// request), staff-position handles where hidden staves can return; locked
// when the tool runs passively; and the region and the handles following
// each other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "measure_tool_document.h"
#include "stv/measuretools/staff_style_bands.h"
#include "stv/measuretools/staff_tool.h"
#include "stv/measuretools/staff_tool_handles.h"
#include "stv/measuretools/staff_tool_operations.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/reports/page_reports.h"
#include "velmar/reports/report_objects.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/measuredraw/staff_tool_marks.h"
#include "velmar/measures/staff_tool_settings.h"
#include "velmar/view/current_selection.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/measures/system_slot_refresh.h"
#include "velmar/util/app_globals.h"
#include "velmar/layout/view_mode.h"
#include "win32/winuser.h"

namespace staff_tool_handles_test {

namespace {

using measure_tool_document::MeasureToolDocument;
using measure_tool_document::ToolCell;

// The largest 32-bit value, used as a region's end position to reach the end of its last measure.
constexpr int32_t kEnd = 0x7FFFFFFF;

// Gives each test a score of three unnamed staves and an empty selection list. The tool's switches
// and recorded positions are program-wide, so they are reset both before and after a test, and one
// test's settings do not reach the next.
class StaffToolHandles : public MeasureToolDocument {
protected:
    void SetUp() override
    {
        MeasureToolDocument::SetUp();
        // Passes when the list was deleted and also when there was none, so the three slots stored
        // next are the whole list.
        ASSERT_TRUE(DeleteInstListAndPair(kScoreIUList) || !InstListExists(kScoreIUList));
        StoreList(kScoreIUList, {1, 2, 3});
        for (int16_t staff = 1; staff <= 3; ++staff)
            ASSERT_TRUE(StaffSpec::ForSlotKind(kInstSlotStaff).SaveStaff(staff));
        ClearSelections();
        GetStaffToolPositions().clear();
        ShowEmptyStaffNameHandles = false;
        StaffToolPassive = false;
    }
    void TearDown() override
    {
        ShowEmptyStaffNameHandles = false;
        StaffToolPassive = false;
        GetStaffToolPositions().clear();
        // The active list goes back to 0 before the base class takes its document down.
        SetActiveIUListID(0);
        MeasureToolDocument::TearDown();
    }
    // Stores one slot per staff in the order given, with the default distance for its place
    // counted from 0. An empty list of staves stores nothing.
    static void StoreList(uint16_t list, std::initializer_list<int16_t> staves)
    {
        int32_t index = 0;
        for (int16_t staff : staves) {
            INSTUSED slot;
            slot.inst = staff;
            slot.separ = DefaultSlotDistance(index++);
            ASSERT_TRUE(slot.Save(list, -1, false));
        }
    }
    // Systems `first`..`last` of two measures each (system s from measure
    // 2s - 1), three staves, their trackers on one page.
    void LayOutSystems(int16_t first, int16_t last)
    {
        // The end measure is exclusive: system 1 has mestart 1 and mend 3 and so holds measures 1
        // and 2, and system 2 runs from 3 to 5. Two systems give 2 x 2 x 3 = 12 trackers, one for
        // each staff in each measure.
        for (int16_t s = first; s <= last; ++s) {
            StaffSystemSpec system;
            system.mestart = int16_t(2 * s - 1);
            system.mend = int16_t(2 * s + 1);
            ASSERT_TRUE(system.Save(s));
            StoreList(uint16_t(s), {1, 2, 3});
            for (int16_t m = system.mestart; m < system.mend; ++m) {
                for (int16_t staff = 1; staff <= 3; ++staff) {
                    IMTRACKER cell = ToolCell(staff, m, s);
                    // Ties the tracker to its system's own staff list, which has the same number
                    // as the system.
                    cell.staffList = uint16_t(s);
                    // Each system lies 1000 below the one before, so system 2 has its top at
                    // -1000. The staff positions are then shifted by that top, which therefore has
                    // to be set first.
                    cell.systemTop = -1000 * (s - 1);
                    cell.topLineY += cell.systemTop;
                    cell.staffY += cell.systemTop;
                    trackers.AddTracker(cell);
                }
            }
        }
        // The window and the tracker list each hold a view mode, and both are set so that they
        // agree.
        SetWindowViewMode(frame, kPageViewMode);
        trackers.SetViewMode(int16_t(kPageViewMode));
    }
    static std::vector<const SELECTIONS*> Handles(int16_t kind)
    {
        // Asking for the full-name kind also returns abbreviated names, because later systems
        // carry those in place of full ones. The pointers lead into the selection list itself, so
        // they are fetched again after a refresh or a clear.
        std::vector<const SELECTIONS*> found;
        for (int32_t i = 0; i < GetSelectionCount(); ++i) {
            const SELECTIONS* item = GetSelectionAt(i);
            if (item->itemKind == kind || (kind == kFullNameHandleKind && IsNamePosItem(item->itemKind)))
                found.push_back(item);
        }
        return found;
    }
    static SELECTIONS* Find(int16_t kind, uint16_t key1, int16_t key3)
    {
        // For a staff handle the first key is the system, or 0 in the scroll view, and the last is
        // the slot. It returns null when nothing matches, and most callers use the result
        // directly, so the handle they ask for has to exist.
        for (int32_t i = 0; i < GetSelectionCount(); ++i) {
            SELECTIONS* item = GetSelectionAt(i);
            if (item->itemKind == kind && item->keyHigh == key1 && item->staffWord == key3)
                return item;
        }
        return nullptr;
    }
    // The names of every staff of the systems as the page drawing reports
    // them, each with an object of its own in the display list.
    static void DrawNames(int16_t first, int16_t last)
    {
        for (int16_t system = first; system <= last; ++system) {
            for (int16_t staff = 1; staff <= 3; ++staff) {
                StaffName_Object drawn;
                drawn.system = system;
                drawn.staff = staff;
                // Gives each drawn name a number that tells its system and staff: staff 3 of
                // system 2 gets 203. A later test compares the handles with these numbers.
                drawn.displayObjectId = uint32_t(100 * system + staff);
                StoreStaffNameReport(system, staff, drawn);
            }
        }
    }
    static EREGION Current()
    {
        EREGION region;
        GetCurERegion(&region, true);
        return region;
    }
};

// Both views show one running line of staves, so their handles carry 0 in place of a system and
// refer to the score's own list. They differ in slot 1, which gets no handle in the second mode.
TEST_F(StaffToolHandles, TheScrollViewHasOneHandlePerSlotAndViewModeThreeNoneForTheFirst)
{
    struct Case {
        int mode;
        std::vector<int16_t> slots;
    };
    const Case cases[] = {{kScrollViewMode, {1, 2, 3}}, {kStudioViewMode, {2, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ClearSelections();
        SetWindowViewMode(frame, c.mode);
        SetActiveIUListID(0);
        RefreshStaffToolHandles();
        std::vector<int16_t> slots;
        for (const SELECTIONS* handle : Handles(kStaffHandleKind)) {
            slots.push_back(StaffHandleSlot(*handle));
            EXPECT_EQ(handle->keyLow, 0);
            EXPECT_EQ(StaffHandleList(*handle), kScoreIUList);
        }
        EXPECT_EQ(slots, c.slots);
    }
}

// Twelve trackers yield six staff handles, because each staff of a system gets one handle however
// many measures the system has.
TEST_F(StaffToolHandles, ThePageViewHasOneStaffHandlePerSystemStaffAndPositionHandles)
{
    LayOutSystems(1, 2);
    // Staff 2 of system 2 is recorded as a position to return to; its handle then carries system 2
    // in its first key.
    RecordStaffToolPosition(2, 2, 100, 700, -1200);
    RefreshStaffToolHandles();
    const std::vector<const SELECTIONS*> staves = Handles(kStaffHandleKind);
    ASSERT_EQ(staves.size(), 6u) << "the later measures' trackers give none";
    for (const SELECTIONS* handle : staves) {
        EXPECT_EQ(handle->keyLow, 1);
        // System s starts at measure 2s - 1, which gives 1 for the first system and 3 for the
        // second.
        EXPECT_EQ(handle->extraKeyWords[2], StaffHandleList(*handle) == 1 ? 1 : 3) << "the system's first measure";
    }
    EXPECT_TRUE(Handles(kFullNameHandleKind).empty()) << "the staves have no names";
    ASSERT_EQ(Handles(kStaffPositionHandleKind).size(), 1u);
    EXPECT_EQ(Handles(kStaffPositionHandleKind)[0]->keyHigh, 2);

    // A second refresh finds the same handles again, marks kept.
    Find(kStaffHandleKind, 2, 3)->marked = true;
    RefreshStaffToolHandles();
    EXPECT_EQ(Handles(kStaffHandleKind).size(), 6u);
    // The handle is looked up again after the refresh, so the check does not depend on the old
    // pointer staying valid.
    EXPECT_TRUE(Find(kStaffHandleKind, 2, 3)->marked);
}

// The names are drawn before the refresh here, since a name handle without a drawn name comes out
// locked. System 1 gets full names and system 2 abbreviated ones.
TEST_F(StaffToolHandles, EmptyNamesGetHandlesOnlyWhenAskedAndPassiveHandlesAreLocked)
{
    LayOutSystems(1, 2);
    ShowEmptyStaffNameHandles = true;
    DrawNames(1, 2);
    RefreshStaffToolHandles();
    const std::vector<const SELECTIONS*> names = Handles(kFullNameHandleKind);
    ASSERT_EQ(names.size(), 6u);
    for (const SELECTIONS* handle : names) {
        const bool firstSystem = handle->keyLow == 1;
        EXPECT_EQ(handle->itemKind, firstSystem ? kFullNameHandleKind : kAbbrevNameHandleKind);
        ASSERT_NE(handle->GetAuxData(), nullptr);
        EXPECT_FALSE(handle->locked);
    }

    ClearSelections();
    StaffToolPassive = true;
    RefreshStaffToolHandles();
    // Makes sure there are handles at all; the loop below would otherwise pass on an empty list.
    ASSERT_FALSE(Handles(kStaffHandleKind).empty());
    for (int32_t i = 0; i < GetSelectionCount(); ++i)
        EXPECT_TRUE(GetSelectionAt(i)->locked) << GetSelectionAt(i)->itemKind;
}

// Starting from system 2 makes all the names abbreviated, so the three handles of a staff stand
// for one shared name. The handle marked by hand, in system 3, must remain the one primary while
// its copies in systems 2 and 4 are marked along with it.
TEST_F(StaffToolHandles, ANameShownInThreeSystemsMarksAllThreeWithOnePrimary)
{
    LayOutSystems(2, 4);
    ShowEmptyStaffNameHandles = true;
    RefreshStaffToolHandles();
    SELECTIONS* middle = nullptr;
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        SELECTIONS* item = GetSelectionAt(i);
        // A name handle has its system in keyLow and its staff in the attached data, so both are
        // needed to pick one handle.
        if (IsNamePosItem(item->itemKind) && item->keyLow == 3 &&
            static_cast<const NAMESTUFF*>(item->GetAuxData())->staff == 1)
            middle = item;
    }
    ASSERT_NE(middle, nullptr);
    middle->marked = true;
    MarkPairedNameHandles();
    int marked = 0, primaries = 0;
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (!IsNamePosItem(item->itemKind) || !item->marked)
            continue;
        ++marked;
        EXPECT_EQ(static_cast<const NAMESTUFF*>(item->GetAuxData())->staff, 1);
        if (IsPrimaryHandle(*item)) {
            ++primaries;
            EXPECT_EQ(item->keyLow, 3);
        }
    }
    EXPECT_EQ(marked, 3);
    EXPECT_EQ(primaries, 1);
}

// The first click selects staff 1 in system 1, measures 1 to 2. Extending to staff 3 of system 2,
// measures 3 to 4, must give the smallest block that holds both: slots 1 to 3 and measures 1 to 4.
TEST_F(StaffToolHandles, AShiftClickInPageViewGrowsTheRegionToTheUnion)
{
    LayOutSystems(1, 2);
    RefreshStaffToolHandles();
    SelectStavesInRegion(*Find(kStaffHandleKind, 1, 1), false, false, false);
    EREGION region = Current();
    EXPECT_EQ(region.GetStartSlot(), 1);
    EXPECT_EQ(region.GetEndSlot(), 1);
    EXPECT_EQ(region.GetStartMeas(), 1);
    EXPECT_EQ(region.GetEndMeas(), 2);
    EXPECT_EQ(region.GetEndVDU(), kEnd);

    SelectStavesInRegion(*Find(kStaffHandleKind, 2, 3), true, false, false);
    region = Current();
    EXPECT_EQ(region.GetStartSlot(), 1);
    EXPECT_EQ(region.GetEndSlot(), 3);
    EXPECT_EQ(region.GetStartMeas(), 1);
    EXPECT_EQ(region.GetEndMeas(), 4);

    // A plain click on a staff inside the region keeps it.
    SelectStavesInRegion(*Find(kStaffHandleKind, 1, 2), false, false, false);
    region = Current();
    EXPECT_EQ(region.GetEndSlot(), 3);
    EXPECT_EQ(region.GetEndMeas(), 4);

    MarkStaffHandlesFromRegion();
    // The region now covers both systems completely, so all 2 x 3 staff handles are marked.
    EXPECT_EQ(GetSelectionCount(kStaffHandleKind, true), 6);
}

TEST_F(StaffToolHandles, TheRegionMarksTheStaffHandlesItCovers)
{
    LayOutSystems(1, 2);
    RefreshStaffToolHandles();
    // Slots 1 to 2 over measures 1 to 2. System 2 starts at measure 3, so its handles stay
    // unmarked even for the same slots.
    SetCurERegionSlots(0, 1, 1, 0, 2, 2, kEnd);
    MarkStaffHandlesFromRegion();
    EXPECT_TRUE(Find(kStaffHandleKind, 1, 1)->marked);
    EXPECT_TRUE(Find(kStaffHandleKind, 1, 2)->marked);
    EXPECT_FALSE(Find(kStaffHandleKind, 1, 3)->marked);
    EXPECT_FALSE(Find(kStaffHandleKind, 2, 1)->marked) << "system 2 lies outside the measures";
}

// The clicked slot 2 lies inside the region, a click that page view answers by keeping the region.
// In the scroll view the region is emptied all the same.
TEST_F(StaffToolHandles, InTheScrollViewAStaffClickEmptiesTheRegion)
{
    SetWindowViewMode(frame, kScrollViewMode);
    SetActiveIUListID(0);
    RefreshStaffToolHandles();
    SetCurERegionSlots(0, 1, 1, 0, 2, 2, kEnd);
    SelectStavesInRegion(*Find(kStaffHandleKind, 0, 2), false, false, false);
    EXPECT_TRUE(IsCurERegionEmpty());
}

// Two hidden staves recorded at the same place share one handle. Selecting it spans both slots, 2
// to 3, and stays within the measures of system 2, which are 3 and 4.
TEST_F(StaffToolHandles, AStaffPositionHandleSelectsItsHiddenStavesInItsSystem)
{
    LayOutSystems(1, 2);
    RecordStaffToolPosition(2, 2, 100, 700, -1200);
    RecordStaffToolPosition(2, 3, 100, 700, -1200);
    RefreshStaffToolHandles();
    ASSERT_EQ(Handles(kStaffPositionHandleKind).size(), 1u);
    SelectStavesInRegion(*Handles(kStaffPositionHandleKind)[0], false, false, false);
    const EREGION region = Current();
    EXPECT_EQ(region.GetStartSlot(), 2);
    EXPECT_EQ(region.GetEndSlot(), 3);
    EXPECT_EQ(region.GetStartMeas(), 3);
    EXPECT_EQ(region.GetEndMeas(), 4);
    // The way back from region to handles must find the position handle too, not just staff
    // handles.
    MarkStaffHandlesFromRegion();
    EXPECT_TRUE(Handles(kStaffPositionHandleKind)[0]->marked);
}

TEST_F(StaffToolHandles, MarkedStaffSlotsBecomeARegionOverAllMeasures)
{
    ShowMeasures(2);
    SetWindowViewMode(frame, kScrollViewMode);
    SetActiveIUListID(0);
    RefreshStaffToolHandles();
    // Slot 3 is marked before slot 2, yet the region must still run from the lower slot to the
    // higher.
    Find(kStaffHandleKind, 0, 3)->marked = true;
    Find(kStaffHandleKind, 0, 2)->marked = true;
    SetRegionToSelectedStaffSlots();
    const EREGION region = Current();
    EXPECT_EQ(region.GetStartSlot(), 2);
    EXPECT_EQ(region.GetEndSlot(), 3);
    EXPECT_EQ(region.GetStartMeas(), 1);
    EXPECT_EQ(region.GetEndMeas(), 6);
    ASSERT_NE(StaffHandleOfTracker(0), nullptr);
    EXPECT_EQ(StaffHandleSlot(*StaffHandleOfTracker(0)), 1);
    // An index beyond the trackers gives null, so callers of this lookup have to test the result.
    EXPECT_EQ(StaffHandleOfTracker(99), nullptr);
}

// A group's handles are told apart by staffWord: 0 is the name, 1 the top of the bracket and 2 its
// bottom. Their system is in extraKeyWords[0], while keyLow is 1 in both systems, unlike for
// names, where keyLow is the system.
TEST_F(StaffToolHandles, AGroupHasANameHandleAndBracketEndsInEverySystem)
{
    GroupSpec group;
    group.startInst = 1;
    group.endInst = 2;
    group.bracID = 1;
    // The group has a bracket but no name. Its name handles are therefore made but locked, while
    // the bracket ends can be taken hold of.
    ASSERT_TRUE(group.Save(1, kScoreIUList));
    LayOutSystems(1, 2);
    RefreshStaffToolHandles();
    const std::vector<const SELECTIONS*> groups = Handles(kGroupHandleKind);
    ASSERT_EQ(groups.size(), 6u) << "a name, a top and a bottom per system";
    for (const SELECTIONS* handle : groups) {
        EXPECT_EQ(handle->keyLow, 1);
        if (handle->staffWord == 0) {
            EXPECT_TRUE(handle->locked) << "an empty name beside a bracket";
        } else {
            EXPECT_FALSE(handle->locked);
        }
    }

    // A reported bracket marks its top, with extend both ends; its copies in
    // the other system follow.
    Group_Bracket_Object bracket;
    bracket.groupId = 1;
    bracket.system = 2;
    SELECTIONS* found = nullptr;
    // The handle returned is the one in the reported system, 2, though the top in system 1 is
    // marked along with it.
    EXPECT_TRUE(FindHandleForItem(&bracket, &found, false));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->staffWord, 1);
    EXPECT_EQ(found->extraKeyWords[0], 2);
    EXPECT_EQ(GetSelectionCount(kGroupHandleKind, true), 2) << "the tops of both systems";
    // Unmarking first makes sure that the bottom counted below was marked by the extended call.
    UnmarkAllSelections();
    EXPECT_TRUE(SelectHandleForItem(&bracket, true));
    int bottoms = 0;
    for (const SELECTIONS* handle : Handles(kGroupHandleKind))
        bottoms += handle->marked && handle->staffWord == 2 && handle->extraKeyWords[0] == 2;
    EXPECT_EQ(bottoms, 1);
    // A null item is answered with false, even when there is nowhere to store a handle.
    EXPECT_FALSE(FindHandleForItem(nullptr, nullptr, false));
}

// Both systems show abbreviated names, so the report for system 3 marks two handles, and the one
// in the reported system is the primary.
TEST_F(StaffToolHandles, AReportedStaffNameMarksItsHandleInItsSystem)
{
    LayOutSystems(2, 3);
    ShowEmptyStaffNameHandles = true;
    RefreshStaffToolHandles();
    StaffName_Object name;
    name.system = 3;
    name.staff = 2;
    SELECTIONS* found = nullptr;
    EXPECT_TRUE(FindHandleForItem(&name, &found, false));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->keyLow, 3);
    EXPECT_TRUE(IsPrimaryHandle(*found));
    EXPECT_EQ(GetSelectionCount(kAbbrevNameHandleKind, true), 2) << "the same name in system 2 as well";
}

TEST_F(StaffToolHandles, ANameHandleKeepsItsDrawnNameAndIsLockedWithoutOne)
{
    LayOutSystems(1, 2);
    ShowEmptyStaffNameHandles = true;
    // Names are drawn for system 1 alone, so the refresh makes handles of both sorts: drawn ones
    // in system 1 and locked ones in system 2.
    DrawNames(1, 1);
    RefreshStaffToolHandles();
    const std::vector<const SELECTIONS*> names = Handles(kFullNameHandleKind);
    ASSERT_EQ(names.size(), 6u);
    for (const SELECTIONS* handle : names) {
        NAMESTUFF stuff;
        ASSERT_TRUE(handle->CopyAuxDataTo(stuff));
        const bool drawn = handle->keyLow == 1;
        EXPECT_EQ(handle->locked, !drawn) << "system " << handle->keyLow << " staff " << stuff.staff;
        // Staff 2 of system 1 must carry object 100 + 2 = 102; a handle without a drawn name
        // carries 0.
        EXPECT_EQ(handle->drawnObject, drawn ? uint32_t(100 + stuff.staff) : 0u);
    }
}

// The items of the last menu shown.
std::vector<StvPopupMenuLogItem> LastMenuItems()
{
    std::vector<StvPopupMenuLogItem> items;
    // With an empty log this is -1, and the function returns no items instead of asking for a
    // record that does not exist.
    const int last = StvPopupMenuLogCount() - 1;
    StvPopupMenuRecord record{};
    if (last < 0 || !StvGetPopupMenuLog(last, &record))
        return items;
    for (int i = 0; i < record.itemCount; ++i) {
        StvPopupMenuLogItem item{};
        if (StvGetPopupMenuLogItem(last, i, &item))
            items.push_back(item);
    }
    return items;
}

bool HasCommand(const std::vector<StvPopupMenuLogItem>& items, UINT command)
{
    for (const StvPopupMenuLogItem& item : items)
        if (item.command == command)
            return true;
    return false;
}

struct RestoreCall {
    int16_t system;
    int16_t firstSlot;
    int16_t lastSlot;
};
// The refresher is a plain function with nowhere to keep data of its own, so its calls are
// gathered here. A test empties the list before it starts watching.
std::vector<RestoreCall> restoreCalls;

void WatchRestore(int16_t system, bool, int16_t firstSlot, int16_t lastSlot)
{
    restoreCalls.push_back({system, firstSlot, lastSlot});
}

// Command 54038 brings back all the hidden staves and 54038 plus a slot brings back one, so slots
// 2 and 3 have commands 54040 and 54041. With a single hidden staff the first would do the same as
// the second and is left out.
TEST_F(StaffToolHandles, AStaffPositionMenuListsItsHiddenStavesAndOfferNoAllItemForOne)
{
    struct Case {
        std::vector<int16_t> hidden;
        bool allItem;
    };
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    const Case cases[] = {{{2}, false}, {{2, 3}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hidden.size());
        ClearSelections();
        // The second case runs in the same test, so the positions and trackers of the first are
        // removed before the systems are laid out again.
        GetStaffToolPositions().clear();
        trackers.ClearTrackers();
        LayOutSystems(1, 2);
        for (int16_t slot : c.hidden)
            RecordStaffToolPosition(2, slot, 100, 700, -1200);
        RefreshStaffToolHandles();
        ASSERT_EQ(Handles(kStaffPositionHandleKind).size(), 1u);
        StvClearPopupMenuScript();
        // The answer is queued before the menu opens, so the call returns without waiting for a
        // user.
        StvPushPopupMenuAnswer(0);
        EXPECT_EQ(ShowStaffItemContextMenu(*Handles(kStaffPositionHandleKind)[0], view, POINT{10, 10}), 83);
        const std::vector<StvPopupMenuLogItem> items = LastMenuItems();
        EXPECT_EQ(HasCommand(items, 54038), c.allItem);
        for (int16_t slot : c.hidden) {
            EXPECT_TRUE(HasCommand(items, UINT(54038 + slot))) << slot;
        }
        ASSERT_FALSE(items.empty());
        // rfind with position 0 looks for a match at the very start, so this checks the prefix of
        // the last item's text.
        EXPECT_EQ(std::string(items.back().text).rfind("Show ", 0), 0u) << items.back().text;
    }
    StvClearPopupMenuScript();
}

TEST_F(StaffToolHandles, AHiddenStaffChosenFromItsMenuComesBackInTheHandlesSystem)
{
    LayOutSystems(1, 2);
    RecordStaffToolPosition(2, 2, 100, 700, -1200);
    RecordStaffToolPosition(2, 3, 100, 700, -1200);
    RefreshStaffToolHandles();
    // A copy is used because the command brings staves back and lays the score out again, which
    // may rebuild the list the handle came from. The mark is then followed on this copy.
    SELECTIONS handle = *Handles(kStaffPositionHandleKind)[0];
    handle.marked = true;
    restoreCalls.clear();
    // Installs WatchRestore to note which slots each command asks for. It is taken out again
    // before the notes are checked, so no later test calls it.
    SetSystemSlotRefresher(WatchRestore);
    // Command 54038 + 3 restores slot 3 alone. Slot 2 is still hidden at that position, so the
    // handle keeps its mark.
    EXPECT_TRUE(DoStaffItemContextCommand(54038 + 3, handle));
    EXPECT_TRUE(handle.marked) << "one of two came back";
    // The layout made after the first may have laid the test's systems out
    // anew; the second system is put back as it was.
    StaffSystemSpec second;
    second.mestart = 3;
    second.mend = 5;
    ASSERT_TRUE(second.Save(2));
    EXPECT_TRUE(DoStaffItemContextCommand(54038, handle));
    EXPECT_FALSE(handle.marked) << "all came back";
    SetSystemSlotRefresher(nullptr);
    // Stops the test before the entries below are read if a call was missed.
    ASSERT_EQ(restoreCalls.size(), 2u);
    EXPECT_EQ(restoreCalls[0].system, 2);
    EXPECT_EQ(restoreCalls[0].firstSlot, 3);
    EXPECT_EQ(restoreCalls[0].lastSlot, 3);
    // The command for all asks for one range from the first recorded slot to the last, here 2 to
    // 3.
    EXPECT_EQ(restoreCalls[1].firstSlot, 2);
    EXPECT_EQ(restoreCalls[1].lastSlot, 3);
}

// The handles are filled in by hand, as the menu is chosen from the kind and keys alone and no
// layout is needed. Within the group kind, staffWord 0 leads to the name's menu and 1 to the
// bracket's; the abbreviated flag makes no difference to a group.
TEST_F(StaffToolHandles, NamesGroupsAndBracketsOpenTheirOwnMenus)
{
    struct Case {
        int16_t kind;
        int16_t key3;
        int16_t abbreviated;
        UINT expected;
    };
    const Case cases[] = {
        {kGroupHandleKind, 0, 0, 15013},
        {kGroupHandleKind, 0, 1, 15013},
        {kGroupHandleKind, 1, 0, 15207},
        {kFullNameHandleKind, 0, 0, 54001},
        {kAbbrevNameHandleKind, 0, 0, 54002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SELECTIONS handle;
        handle.itemKind = c.kind;
        handle.staffWord = c.key3;
        handle.extraKeyWords[1] = c.abbreviated;
        // Clearing the script empties the log as well, which is why each case can expect exactly
        // one menu in it.
        StvClearPopupMenuScript();
        StvPushPopupMenuAnswer(0);
        EXPECT_EQ(ShowStaffItemContextMenu(handle, view, POINT{5, 5}), 83);
        EXPECT_EQ(StvPopupMenuLogCount(), 1);
        EXPECT_TRUE(HasCommand(LastMenuItems(), c.expected));
    }
    // Leaves no queued answer behind for a menu opened by a later test.
    StvClearPopupMenuScript();
}

}  // namespace

}  // namespace staff_tool_handles_test
