/*
 * Builds the staff tool's handle list for the current view and keeps the handle marks in step with
 * the selected region. A refresh reports handles from the staff list in scroll and studio view, or
 * from the measure trackers in other views, then drops stale handles and marks staves from the
 * region. Selection runs the other way: a clicked handle is turned into slots and measures that
 * become the current region. Names, group names and bracket ends appear once per system, so
 * marking one also marks its copies and makes one handle the primary. All of this works on one
 * shared selection list and the one current region, so the order of these calls matters.
 */
#include "stv/measuretools/staff_tool_handles.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "stv/measuretools/staff_style_bands.h"
#include "stv/measuretools/staff_tool_operations.h"
#include "velmar/db/current_state.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/measuredraw/group_drawer.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/measuredraw/staff_tool_marks.h"
#include "velmar/measures/staff_tool_settings.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/page_reports.h"
#include "velmar/reports/report_objects.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/services/region_highlight_services.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/view/handle_size.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/layout/view_mode.h"

namespace {

// The largest 32-bit value, used as an end position so that a region reaches the end of its last
// measure however wide that measure is.
constexpr int32_t kEndOfMeasureVdu = 0x7FFFFFFF;

// In these two views the region code below does not look up the measures of a system: marking goes
// by slots alone, and a click on a handle clears the region.
bool ScrollTypeView()
{
    const int mode = GetCurrentViewMode();
    return mode == kScrollViewMode || mode == kStudioViewMode;
}

// The system's first measure and the next system's (the measure after the
// system when there is none).
void SystemMeasures(int16_t system, int16_t* first, int16_t* next)
{
    // The second value is exclusive: with 5 and 9 the system holds measures 5 to 8, which is why
    // callers use next - 1. Both are 0 when the system has no record, and callers test the first
    // for 0 before using either.
    StaffSystemSpec spec;
    if (spec.Load(system)) {
        *first = spec.mestart;
        *next = spec.mend;
    } else {
        *first = 0;
        *next = 0;
    }
}

// A region must be both valid and non-empty before its slots or measures are used; callers treat
// anything else as no region.
bool RegionUsable(const EREGION& region)
{
    return region.IsValid() && !region.IsVelmarRegionEmpty();
}

// The slots of list 0 that a staff-position handle's recorded position
// covers; false when its index is out of range.
bool PositionSlots(const SELECTIONS& handle, int16_t* first, int16_t* last)
{
    // The handle's staffWord is an index into this vector, given by ReportStaffPositionHandles. It
    // means something only while the vector is the one the handles were reported from.
    const std::vector<StaffToolPosition>& positions = GetStaffToolPositions();
    const int32_t index = handle.staffWord;
    if (index < 0 || index >= int32_t(positions.size()) || positions[size_t(index)].slots.empty())
        return false;
    // The slots need not be sorted, so both ends are searched for: slots 4, 2, 3 give first 2 and
    // last 4. The empty case was turned away above, because min_element would then return an end
    // iterator that must not be dereferenced.
    const std::vector<int16_t>& slots = positions[size_t(index)].slots;
    *first = *std::min_element(slots.begin(), slots.end());
    *last = *std::max_element(slots.begin(), slots.end());
    return true;
}

// The drawn name of the staff in the system as the screen's report lists
// hold it: the display-list object of its marker, 0 when none was drawn.
uint32_t DrawnStaffNameObject(int16_t system, int16_t staff)
{
    // The system and the staff identify a drawn name. The tracker list is asked first, and a name
    // found there settles the answer; the separate name reports are searched only when it has
    // none.
    StaffName_Object wanted;
    wanted.system = system;
    wanted.staff = staff;
    if (IMTREPORTLIST* trackers = GetCurrentTrackerList()) {
        if (const StaffSystemInfo* info = trackers->FindSystemInfo(system)) {
            if (const StaffName_Object* drawn = info->FindStaffNameConst(wanted))
                return drawn->displayObjectId;
        }
    }
    for (const StaffNameReportEntry& entry : GetStaffNameReports()) {
        if (entry.report.IsSameItem(wanted) && entry.report.displayObjectId != 0)
            return entry.report.displayObjectId;
    }
    return 0;
}

// The drawn name or bracket of a group in a system; 0 when none was drawn.
uint32_t DrawnGroupObject(int16_t groupId, int16_t system, bool bracket)
{
    // Bracket and name of one group are separate drawn objects with separate ids, so the caller
    // chooses the list. The system must match too, as a group is drawn again in each system it
    // appears in.
    const TrackerAuxList& reports = GetTrackerAuxList();
    if (bracket) {
        for (const Group_Bracket_Object& drawn : reports.groupBrackets)
            if (drawn.groupId == groupId && drawn.system == system)
                return drawn.displayObjectId;
    } else {
        for (const Group_Name_Object& drawn : reports.groupNames)
            if (drawn.groupId == groupId && drawn.system == system)
                return drawn.displayObjectId;
    }
    return 0;
}

// Reports one staff handle. For this kind word 1 tells whether the slot is a non-staff slot and
// word 2 holds the measure (0 in scroll and studio view), so word 1 must not be read as the
// primary mark here.
void ReportStaffHandle(uint16_t list, bool pageView, int16_t slot, const INSTUSED& item, int32_t x, int32_t y,
                       int16_t measure)
{
    SELECTIONS* handle = ReportSelectionHandle(list, pageView ? 1 : 0, kStaffHandleKind, slot, 0);
    if (handle == nullptr)
        return;
    handle->extraKeyWords[1] = item.IsNonStaffSlot() ? 1 : 0;
    handle->extraKeyWords[2] = measure;
    handle->point = POINT{x, y};
    handle->locked = StaffToolPassive;
    handle->DeleteCachedBitmap();
}

}  // namespace

// Group handles keep the mark in word 2 because their word 0 holds the system and word 1 the
// abbreviated-name flag. Name handles keep it in word 1. SetPrimaryHandle has to use the same
// choice of word.
bool IsPrimaryHandle(const SELECTIONS& handle)
{
    return handle.extraKeyWords[handle.itemKind == kGroupHandleKind ? 2 : 1] != 0;
}

// Writing word 1 of a group handle here would change its abbreviated-name flag and break the
// pairing in MarkPairedGroupHandles.
void SetPrimaryHandle(SELECTIONS& handle, bool primary)
{
    handle.extraKeyWords[handle.itemKind == kGroupHandleKind ? 2 : 1] = primary ? 1 : 0;
}

// Reports the handle of the name that this system shows, full or abbreviated. The x and y passed
// in are the origin of the name before its own offsets; the handle is placed at origin plus
// offsets, while the auxiliary data keeps the plain origin.
void ReportStaffNameHandle(uint16_t list, int16_t slot, int16_t system, int16_t staff, int16_t measure, int32_t y,
                           int32_t x, float scale, int16_t page)
{
    const StaffSpec spec(staff, measure, 0);
    const bool full = SystemShowsFullNames(system);
    // A staff without name text gets a handle only when the setting for empty names is on.
    if (spec.GetNameBlock(!full) == 0 && !ShowEmptyStaffNameHandles)
        return;
    NAMEPOS position;
    spec.GetNamePosition(!full, &position);
    // The key of the position record becomes keyHigh and the item kind, and the system becomes
    // keyLow. Copies of one name in several systems therefore share the first two and differ in
    // the last, which is what MarkPairedNameHandles relies on.
    const StaffRecordKey key = full ? spec.fullNamePosKey : spec.abbrevNamePosKey;
    SELECTIONS* handle = ReportSelectionHandle(key.id, uint16_t(system), int16_t(key.tag), 0, 0);
    if (handle == nullptr)
        return;
    handle->locked = StaffToolPassive;
    int16_t h = 0, v = 0;
    position.GetOffsets(&h, &v);
    handle->SetPosition(x + h, y + v, 0, 0);
    // FindHandleForItem reads the staff back from this data, since the handle's keys name the
    // position record and not the staff.
    NAMESTUFF stuff;
    stuff.list = int16_t(list);
    stuff.staff = staff;
    stuff.measure = measure;
    stuff.slot = slot;
    stuff.position = position;
    stuff.scale = scale;
    stuff.y = y;
    stuff.x = x;
    stuff.spec = spec;
    stuff.page = page;
    handle->SetAuxData(stuff);
    // A name that was not drawn cannot be dragged: there is nothing on the
    // screen to move.
    handle->drawnObject = DrawnStaffNameObject(system, staff);
    if (handle->drawnObject == 0)
        handle->locked = true;
}

void ReportStaffPositionHandles()
{
    const std::vector<StaffToolPosition>& positions = GetStaffToolPositions();
    for (size_t i = 0; i < positions.size(); ++i) {
        // The loop index is stored as staffWord, and it advances even when no handle was made, so
        // it stays the index that PositionSlots looks up.
        SELECTIONS* handle = ReportSelectionHandle(positions[i].system, 0, kStaffPositionHandleKind, int16_t(i), 0);
        if (handle == nullptr)
            continue;
        handle->SetPosition(positions[i].left, positions[i].top, 0, 0);
        handle->locked = StaffToolPassive;
    }
}

// Reports up to three handles for each group at the measure: one at the name and, when the group
// has a bracket, one at each end of it. The staffWord tells them apart: 0 for the name, 1 for the
// top, 2 for the bottom.
void ReportGroupHandles(uint16_t list, int16_t system, int32_t y, int32_t x, float scale, int16_t measure)
{
    const bool full = SystemShowsFullNames(system);
    const IULIST staves(list);
    StaffSystemSpec systemSpec;
    // The drawer gets a null spec when the system number is not positive or the system has no
    // record.
    const StaffSystemSpec* spec = system > 0 && systemSpec.Load(system) ? &systemSpec : nullptr;
    GROUPAUXDATA aux;
    aux.scale = scale;
    // The call in the condition moves id on to the next group, so a continue in the body cannot
    // repeat a group.
    for (int16_t id = 0; NextGroupAtMeasure(measure, &id, nullptr);) {
        GroupDrawer drawer;
        if (!drawer.Load(staves, system, id, y, x, spec))
            continue;
        const GroupSpec& group = drawer.GetGroup();
        const GroupNamePosition name =
            ComputeGroupNamePosition(group, x, drawer.GetTopY(), drawer.GetBottomY(), !full);
        SELECTIONS* handle = ReportSelectionHandle(list, uint16_t(id), kGroupHandleKind, 0, system);
        if (handle == nullptr)
            continue;
        handle->SetPosition(name.x, name.y, 0, 0);
        // Set for an abbreviated name. MarkPairedGroupHandles compares it so that a full name is
        // not paired with an abbreviated one.
        handle->extraKeyWords[1] = full ? 0 : 1;
        handle->SetAuxData(aux);
        const int16_t nameId = full ? group.fullNameID : group.abrvNameID;
        const bool bracket = drawer.HasBracket();
        // The name handle can be used when a name is shown, when handles for empty names are
        // wanted, or when there is no bracket, as it is then the group's only handle. With a
        // bracket, no name and the setting off, it is locked. StaffToolPassive locks it in every
        // case.
        const bool shownName = group.IsFlagBit15Clear() && nameId != 0;
        const bool emptyShown = nameId == 0 && ShowEmptyGroupNameHandles;
        const bool unlocked = shownName || emptyShown || !bracket;
        handle->locked = StaffToolPassive || !unlocked;
        handle->drawnObject = DrawnGroupObject(id, system, false);
        if (!bracket)
            continue;
        const int32_t bracketX = x + group.bracPos;
        // The drawer's edges are in 64ths of the unit used for handle positions, so they are
        // divided and rounded to the nearest unit before the group's offset is added: an edge of
        // 1000 is 15.625, becomes 16, and with a bracTop of 3 gives 19.
        const int32_t top = int32_t(std::lround(drawer.GetTopY() / 64.0)) + group.bracTop;
        const int32_t bottom = int32_t(std::lround(drawer.GetBottomY() / 64.0)) + group.bracBot;
        for (int16_t end = 1; end <= 2; ++end) {
            SELECTIONS* made = ReportSelectionHandle(list, uint16_t(id), kGroupHandleKind, end, system);
            if (made == nullptr)
                continue;
            made->SetPosition(bracketX, end == 1 ? top : bottom, 0, 0);
            made->extraKeyWords[1] = full ? 0 : 1;
            made->locked = StaffToolPassive;
            made->SetAuxData(aux);
            // Both ends refer to the same drawn bracket.
            made->drawnObject = DrawnGroupObject(id, system, true);
        }
    }
}

// Marks the handle that belongs to a drawn item, then its copies in other systems. True only means
// that an item was given; whether a handle matched shows in *handle, which is null if none did.
// With a null item *handle is left as it was.
bool FindHandleForItem(const Report_Object* item, SELECTIONS** handle, bool extend)
{
    if (item == nullptr)
        return false;
    SELECTIONS* found = nullptr;
    if (const StaffName_Object* name = dynamic_cast<const StaffName_Object*>(item)) {
        const bool scroll = GetCurrentViewMode() == kScrollViewMode;
        for (int32_t i = 0; i < GetSelectionCount() && found == nullptr; ++i) {
            SELECTIONS* candidate = GetSelectionAt(i);
            NAMESTUFF stuff;
            if (candidate == nullptr || !candidate->valid || !IsNamePosItem(candidate->itemKind) ||
                !candidate->CopyAuxDataTo(stuff) || stuff.staff != name->staff)
                continue;
            // The name's system is compared with keyLow except in scroll view, where the staff
            // alone decides.
            if (!scroll && int16_t(candidate->keyLow) != name->system)
                continue;
            candidate->marked = true;
            SetPrimaryHandle(*candidate, true);
            found = candidate;
        }
        MarkPairedNameHandles();
    } else if (const Group_Name_Object* group = dynamic_cast<const Group_Name_Object*>(item)) {
        const bool isBracket = dynamic_cast<const Group_Bracket_Object*>(item) != nullptr;
        for (int32_t i = 0; i < GetSelectionCount(); ++i) {
            SELECTIONS* candidate = GetSelectionAt(i);
            if (candidate == nullptr || !candidate->valid || candidate->itemKind != kGroupHandleKind ||
                int16_t(candidate->keyLow) != group->groupId || candidate->extraKeyWords[0] != group->system)
                continue;
            // For a bracket the top end is wanted, and with extend the bottom end as well. The
            // handle given back is the first one matched in list order.
            const bool wanted = isBracket ? (candidate->staffWord == 1 || (extend && candidate->staffWord == 2))
                                          : candidate->staffWord == 0;
            if (!wanted)
                continue;
            candidate->marked = true;
            if (found == nullptr)
                found = candidate;
            // Only an extended bracket needs the search to go on, for its other end; otherwise one
            // match is enough.
            if (!isBracket || !extend)
                break;
        }
        MarkPairedGroupHandles();
    }
    if (handle != nullptr)
        *handle = found;
    return true;
}

bool SelectHandleForItem(const Report_Object* item, bool extend)
{
    return FindHandleForItem(item, nullptr, extend);
}

// Rebuilds the handles for the current view. Reporting must lie between BeginSelectionRefresh and
// RemoveStaleSelections, and the marking comes last so that it works on the finished list.
void RefreshStaffToolHandles()
{
    if (GetSelectionList() == nullptr)
        return;
    BeginSelectionRefresh();
    const int mode = GetCurrentViewMode();
    IMTREPORTLIST* trackers = GetCurrentTrackerList();
    if (mode == kScrollViewMode || mode == kStudioViewMode) {
        const uint16_t list = uint16_t(GetActiveIUListID());
        const IULIST staves(list);
        // Names and groups can change from measure to measure, so they are looked up at the first
        // tracker's measure, or at measure 1 when there is no tracker.
        int16_t firstMeasure = 1;
        IMTRACKER cell;
        if (trackers != nullptr && GetTrackerAt(0, &cell))
            firstMeasure = cell.measure;
        // Slots are walked until one has no staff. Studio view starts at slot 2 and gets staff
        // handles only, without names or groups.
        for (int16_t slot = mode == kStudioViewMode ? 2 : 1;; ++slot) {
            INSTUSED item;
            const int16_t staff = staves.GetInstFromSlot(slot, kAnySlotKind, &item);
            if (staff == 0)
                break;
            const int32_t distance = item.separ;
            // Device y grows downwards while the staff distance grows upwards, hence the
            // subtraction: a base of 100 and a scaled distance of -40 give 140.
            const int32_t y = GlobalGState.GetDeviceYBase() - GlobalGState.VvpuToDevY(distance);
            ReportStaffHandle(list, false, slot, item, GetHandleWidth(), y, 0);
            if (mode == kScrollViewMode)
                ReportStaffNameHandle(list, slot, kScrollNameSystem, staff, firstMeasure, distance, 0,
                                      GlobalGState.GetScale(), 0);
        }
        if (mode == kScrollViewMode)
            ReportGroupHandles(list, kScrollNameSystem, 0, 0, GlobalGState.GetScale(), firstMeasure);
    } else if (trackers != nullptr) {
        int16_t system = 0;
        int16_t systemFirst = 0;
        int32_t systemTop = 0;
        int32_t systemLeft = 0;
        for (int32_t i = 0; i < trackers->GetTrackerCount(); ++i) {
            IMTRACKER cell;
            if (!GetTrackerAt(i, &cell))
                continue;
            // A change of system number starts a new system, so the trackers of one system must
            // follow each other. Its group handles are reported here once, and its first cell
            // supplies the origin and first measure for the cells after it.
            if (cell.system != system) {
                system = cell.system;
                systemFirst = cell.measure;
                systemTop = cell.systemTop;
                systemLeft = cell.cellLeft;
                const uint16_t systemList = cell.staffList != 0 ? cell.staffList : uint16_t(system);
                ReportGroupHandles(systemList, system, systemTop, systemLeft, cell.systemScale, systemFirst);
            }
            // Only cells of the system's first measure give handles, so each staff has one per
            // system: with three staves and measures 5 to 8, the three cells of measure 5 count.
            if (cell.measure != systemFirst)
                continue;
            // A cell without a staff list of its own uses the system number as the list id.
            const uint16_t list = cell.staffList != 0 ? cell.staffList : uint16_t(system);
            INSTUSED item;
            GetInstFromSlot(list, cell.slot, kAnySlotKind, &item);
            // By the clef, where the view draws the staff: at the tracker's
            // scales at the view's zoom (its own at 100 %).
            int32_t x = 0;
            int32_t y = 0;
            {
                // Each scale object applies to its own block, because x needs the system's scale
                // and y the staff's. Joining the blocks would convert one coordinate at the wrong
                // scale.
                StGStateScales scales(TrackerViewSystemScale(cell));
                x = GetHandleWidth() + GlobalGState.VvpuToDevX(cell.cellLeft);
            }
            {
                StGStateScales scales(TrackerViewStaffScale(cell));
                y = cell.DevStaffY(GlobalGState.GetDeviceYBase());
            }
            // The key is the system number even when the cell has its own staff list, since the
            // region code loads the system's measures from it.
            ReportStaffHandle(uint16_t(system), true, cell.slot, item, x, y, cell.measure);
            ReportStaffNameHandle(list, cell.slot, system, cell.staff, cell.measure, systemTop + item.separ,
                                  systemLeft, cell.systemScale, cell.page);
        }
        ReportStaffPositionHandles();
    }
    RemoveStaleSelections();
    MarkStaffHandlesFromRegion();
}

// Makes the clicked staves the current region. There are three cases: extend joins the click to a
// usable region, a click inside the region keeps its slots, and any other click starts a new
// region over the whole system. The region stays unchanged if the system or its slots cannot be
// found.
void SelectStavesInRegion(const SELECTIONS& handle, bool extend, bool wholeDocument, bool redraw)
{
    if (handle.itemKind != kStaffHandleKind && handle.itemKind != kStaffPositionHandleKind)
        return;
    if (ScrollTypeView()) {
        EraseRegionSelection();
        ClearCurERegion();
        return;
    }
    EREGION region;
    GetCurERegion(&region, false);
    const uint16_t list = CurrentStaffToolList();
    int16_t first = 0, next = 0;
    SystemMeasures(int16_t(handle.keyHigh), &first, &next);
    if (first == 0)
        return;
    int16_t top = 0, bottom = 0;
    if (handle.itemKind == kStaffPositionHandleKind) {
        int16_t a = 0, b = 0;
        if (!PositionSlots(handle, &a, &b))
            return;
        // Recorded positions count slots in list 0, while the region is built in the current list.
        // A slot that is missing there becomes 0 and ends the call below.
        top = TranslateSlot(a, kScoreIUList, list);
        bottom = TranslateSlot(b, kScoreIUList, list);
    } else {
        top = bottom = GetSlotFromInst(list, StaffOfStaffHandle(handle));
    }
    if (top == 0 || bottom == 0)
        return;
    const bool usable = RegionUsable(region);
    const bool extending = extend && usable;
    const bool covered = usable && region.OverlapsSlots(list, top, bottom) && region.OverlapsMeasures(first, next - 1);
    // The old highlight is erased here only when the new region neither extends nor keeps the old
    // one.
    if (redraw && usable && !extending && !covered)
        EraseRegionSelection();
    int16_t startSlot = top, endSlot = bottom;
    if (extending) {
        const int16_t regionTop = region.GetStartSlotInIUList(list, true);
        const int16_t regionBottom = region.GetEndSlotInIUList(list, true);
        // A region start that is not in this list comes back as 0 and would win the minimum, so it
        // is replaced by the clicked slot. The maximum needs no such guard. Region slots 3 to 5
        // with a click on slot 8 give 3 to 8.
        startSlot = std::min(top, regionTop == 0 ? top : regionTop);
        endSlot = std::max(bottom, regionBottom);
    } else if (covered) {
        startSlot = region.GetStartSlotInIUList(list, true);
        endSlot = region.GetEndSlotInIUList(list, true);
    }
    int16_t startMeasure = first, endMeasure = int16_t(next - 1);
    int32_t startVdu = GetPickupStartPos(first), endVdu = kEndOfMeasureVdu;
    // The whole document widens the measures only; the slots chosen above stay.
    if (wholeDocument) {
        startMeasure = 1;
        endMeasure = GetMeasureCount();
        startVdu = GetPickupStartPos(1);
    } else if (extending) {
        // The region's own start or end position is kept only where the region reaches beyond the
        // system. System measures 5 to 8 and a region of 7 to 10 give 5 to 10, starting at the
        // pickup position of 5 and ending where the region ended in 10.
        startMeasure = std::min(first, region.GetStartMeas());
        endMeasure = std::max(int16_t(next - 1), region.GetEndMeas());
        startVdu = startMeasure == first ? GetPickupStartPos(first) : region.GetStartVDU();
        endVdu = endMeasure == next - 1 ? kEndOfMeasureVdu : region.GetEndVDU();
    } else if (covered) {
        startMeasure = region.GetStartMeas();
        endMeasure = region.GetEndMeas();
    }
    EREGION made(list, startSlot, startMeasure, startVdu, endSlot, endMeasure, endVdu);
    made.SetStartSlot(startSlot);
    made.SetEndSlot(endSlot);
    SetCurERegionForPart(made, -1);
    if (redraw)
        DrawRegionSelection();
}

// Sets the marks of staff and staff-position handles from the region, clearing each one first.
// Name and group handles keep their marks, and without a usable region nothing changes at all.
void MarkStaffHandlesFromRegion()
{
    EREGION region;
    GetCurERegion(&region, false);
    if (!RegionUsable(region))
        return;
    const int16_t top = region.GetStartSlotInIUList(kScoreIUList, true);
    const int16_t bottom = region.GetEndSlotInIUList(kScoreIUList, true);
    const bool scrollType = ScrollTypeView();
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        SELECTIONS* item = GetSelectionAt(i);
        if (item == nullptr || !item->valid)
            continue;
        if (item->itemKind == kStaffHandleKind) {
            item->marked = false;
            const uint16_t list = StaffHandleList(*item);
            // Handles may be numbered in different lists, so each slot is brought to list 0, in
            // which top and bottom are given. A result of 0 means the staff is not there, and the
            // handle stays unmarked.
            const int16_t slot =
                list == kScoreIUList ? StaffHandleSlot(*item) : TranslateSlot(StaffHandleSlot(*item), list, 0);
            if (slot == 0 || slot < top || slot > bottom)
                continue;
            if (scrollType) {
                item->marked = true;
                continue;
            }
            int16_t first = 0, next = 0;
            SystemMeasures(int16_t(list), &first, &next);
            // One shared measure is enough: a region of measures 3 to 6 marks the staff in a
            // system of 5 to 8.
            item->marked = first != 0 && region.OverlapsMeasures(first, int16_t(next - 1));
        } else if (item->itemKind == kStaffPositionHandleKind) {
            item->marked = false;
            int16_t a = 0, b = 0, first = 0, next = 0;
            if (!PositionSlots(*item, &a, &b))
                continue;
            SystemMeasures(int16_t(item->keyHigh), &first, &next);
            // The slot ranges need only touch: slots 2 to 4 against a region of 4 to 9 are marked.
            item->marked = a <= bottom && b >= top && first != 0 && region.OverlapsMeasures(first, int16_t(next - 1));
        }
    }
}

// Makes a region over the whole document from the topmost to the bottommost selected staff. Staves
// between them are included even if not selected: slots 2 and 5 give 2 to 5. With no staff handle
// selected the region is left alone.
void SetRegionToSelectedStaffSlots()
{
    // The start values lie at the opposite ends, so the first slot found replaces both.
    int16_t top = 0x7FFF, bottom = 1;
    bool any = false;
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true)) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (item == nullptr || item->itemKind != kStaffHandleKind)
            continue;
        top = std::min(top, StaffHandleSlot(*item));
        bottom = std::max(bottom, StaffHandleSlot(*item));
        any = true;
    }
    if (!any)
        return;
    const uint16_t list = CurrentStaffToolList();
    EREGION made(list, top, 1, GetPickupStartPos(1), bottom, GetMeasureCount(), kEndOfMeasureVdu);
    made.SetStartSlot(top);
    made.SetEndSlot(bottom);
    SetCurERegionForPart(made, -1);
}

// Moves the region's end to the last slot of its own staff list and keeps its start and measures.
// An empty list leaves the region unchanged.
void ExtendRegionToLastSlot()
{
    EREGION region;
    GetCurERegion(&region, true);
    const int16_t last = CountInstSlots(region.GetIUList());
    if (last == 0)
        return;
    region.SetEndSlot(last);
    SetCurERegionForPart(region, GetCurERegionPartID());
}

// The first marked name handle in list order becomes the primary. Handles with the same position
// record are marked with it but lose the primary flag; handles of other names are not touched.
void MarkPairedNameHandles()
{
    SELECTIONS* primary = nullptr;
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        SELECTIONS* item = GetSelectionAt(i);
        if (item != nullptr && item->valid && item->marked && IsNamePosItem(item->itemKind)) {
            primary = item;
            break;
        }
    }
    if (primary == nullptr)
        return;
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        SELECTIONS* item = GetSelectionAt(i);
        if (item == nullptr || !item->valid || !IsNamePosItem(item->itemKind))
            continue;
        if (item == primary || (item->itemKind == primary->itemKind && item->keyHigh == primary->keyHigh)) {
            item->marked = true;
            SetPrimaryHandle(*item, item == primary);
        }
    }
}

void MarkPairedGroupHandles()
{
    // Each marked item of a group (its name, the top or the bottom of its
    // bracket) has its own primary: the first marked handle of that item
    // stores for the copies in the other systems. So both ends of one
    // bracket, marked together, each keep their own move.
    const auto sameItem = [](const SELECTIONS& a, const SELECTIONS& b) {
        // The list id is not compared, because it can differ between systems. Bracket ends pair
        // whatever form of the name their system shows, while names must also agree on full or
        // abbreviated.
        return a.keyLow == b.keyLow && a.staffWord == b.staffWord &&
               (a.staffWord != 0 || a.extraKeyWords[1] == b.extraKeyWords[1]);
    };
    // All primaries are collected before anything is marked, since a copy can stand earlier in the
    // list than its primary and a single pass would miss it.
    std::vector<SELECTIONS*> primaries;
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        SELECTIONS* item = GetSelectionAt(i);
        if (item == nullptr || !item->valid || !item->marked || item->itemKind != kGroupHandleKind)
            continue;
        bool known = false;
        for (const SELECTIONS* primary : primaries)
            known = known || sameItem(*primary, *item);
        if (!known)
            primaries.push_back(item);
    }
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        SELECTIONS* item = GetSelectionAt(i);
        if (item == nullptr || !item->valid || item->itemKind != kGroupHandleKind)
            continue;
        for (const SELECTIONS* primary : primaries) {
            if (item == primary || sameItem(*primary, *item)) {
                item->marked = true;
                SetPrimaryHandle(*item, item == primary);
                break;
            }
        }
    }
}

// Clears the mark only. The primary word stays set, so it says something only together with the
// mark.
void UnmarkNonGroupHandles()
{
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        SELECTIONS* item = GetSelectionAt(i);
        if (item != nullptr && item->itemKind != kGroupHandleKind)
            item->marked = false;
    }
}

void UnmarkGroupHandles()
{
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        SELECTIONS* item = GetSelectionAt(i);
        if (item != nullptr && item->itemKind == kGroupHandleKind)
            item->marked = false;
    }
}

// Writes an edited copy back over the first valid entry with the same keys. The whole entry is
// replaced, so changes made to it since the copy was taken are lost. False means no such entry is
// in the list any more.
bool UpdateSelectionItemInList(const SELECTIONS& copy)
{
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        SELECTIONS* item = GetSelectionAt(i);
        if (item != nullptr && item->valid && item->keyHigh == copy.keyHigh && item->itemKind == copy.itemKind &&
            item->staffWord == copy.staffWord) {
            *item = copy;
            return true;
        }
    }
    return false;
}

// The match is by staff alone, so when a staff has handles in several systems the first in the
// list is returned. Null when the tracker does not exist or its staff has no handle.
SELECTIONS* StaffHandleOfTracker(int32_t trackerIndex)
{
    IMTRACKER cell;
    if (!GetTrackerAt(trackerIndex, &cell))
        return nullptr;
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        SELECTIONS* item = GetSelectionAt(i);
        if (item != nullptr && item->itemKind == kStaffHandleKind && StaffOfStaffHandle(*item) == cell.staff)
            return item;
    }
    return nullptr;
}
