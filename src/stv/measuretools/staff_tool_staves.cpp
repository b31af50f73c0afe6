/*
 * Removes and adds staves while keeping the score's two lists, the system lists, the parts and the
 * groups in step. A removal goes from the marked handles to RemoveStaffFromList, which repeats it
 * in the parts, and on to RemoveStaffSlot, which does the work for the current part. An insertion
 * goes from InsertStavesCommand to InsertStaves, which stores each new staff's slots before its
 * records. The current part is shared state: the lists read are that part's, so the walk over the
 * parts switches it and then returns to the score. Slot numbers shift with each change, so staves
 * are remembered by id and looked up again.
 */
#include "stv/measuretools/staff_tool_staves.h"

#include <vector>

#include "stv/measuretools/staff_tool_operations.h"
#include "stv/ui/music_view_services.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/entry/stored_entries.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measuredraw/staff_optimisation.h"
#include "velmar/measures/staff_system_operations.h"
#include "velmar/mixer/instrument_list_refresh.h"
#include "velmar/vihost/instrument_slot_sync.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/measures/new_part_layout.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/records/play_specs.h"
#include "velmar/services/progress_services.h"
#include "velmar/services/view_services.h"
#include "velmar/view/current_selection.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_mode.h"
#include "win32/winuser.h"
#include "velmar/records/staff_flags.h"
#include "resources/resource_ids.h"

namespace {

constexpr int32_t kRemoveNonStaffUndoId = IDS_DELETE_NON_STAFF_UNDO;
// Undo strings of the insert command.
constexpr int32_t kInsertNonStaffUndoId = IDS_INSERT_NON_STAFF_UNDO;
constexpr int32_t kInsertStavesUndoId = IDS_INSERT_STAVES_UNDO;

// The two lists act as a pair: a staff that leaves one also leaves the other, along with its
// records, while leaving any other list costs it only its slot there.
bool IsScoreList(uint16_t list)
{
    return list == kScoreIUList || list == kFirstReservedIUList;
}

// The stored staff lists of the current part but the score's pair, ids
// collected once so that removals cannot disturb the walk.
std::vector<uint16_t> OtherStaffLists(bool keepScoreList)
{
    std::vector<uint16_t> lists;
    STVLIST<uint16_t> ids;
    if (!CollectOtherCmpers(kInstUsedTag, 0, UINT16_MAX - 1, ids))
        return lists;
    for (int32_t i = 0; i < ids.GetCount(); ++i) {
        const uint16_t id = ids.GetItems()[i];
        if (id == kFirstReservedIUList || (id == kScoreIUList && !keepScoreList))
            continue;
        lists.push_back(id);
    }
    return lists;
}

// Drops every staff handle of the list whose slot held the staff.
void RemoveStaffHandlesOf(uint16_t list, int16_t slot)
{
    // Runs backwards, so that a removal does not shift the entries still to be visited.
    for (int32_t i = GetSelectionCount() - 1; i >= 0; --i) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (item != nullptr && item->itemKind == kStaffHandleKind && StaffHandleList(*item) == list &&
            StaffHandleSlot(*item) == slot)
            RemoveSelectionAt(i);
    }
}

// The staff's remaining records once it left the score's lists.
void PurgeStaffRecords(int16_t staff)
{
    DeleteStaff(staff);
    DeleteOtherRecords(kStaffPlaySpecTag, uint16_t(staff), 0, 0x7FFF);
}

// The staff systems' lists: the lists below the reserved ones but the
// score's.
std::vector<uint16_t> SystemStaffLists()
{
    std::vector<uint16_t> lists;
    for (uint16_t id : OtherStaffLists(false)) {
        if (id != kScoreIUList && id < kFirstReservedIUList)
            lists.push_back(id);
    }
    return lists;
}

struct MarkedStaff {
    int16_t staff;
    int16_t kind;
};

}  // namespace

bool DeleteSelectedStaves(bool closeGap)
{
    const HCURSOR previous = SetCursor(WaitCursor);
    // Every marked handle names its staff before the first removal: the
    // handles of several systems, or marked out of slot order, would name
    // other staves once slots have moved up.
    std::vector<MarkedStaff> staves;
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true)) {
        const SELECTIONS* handle = GetSelectionAt(i);
        if (handle == nullptr || handle->itemKind != kStaffHandleKind)
            continue;
        const int16_t staff = StaffOfStaffHandle(*handle);
        if (staff == 0)
            continue;
        const int16_t kind = StaffHandleIsNonStaff(*handle) ? kInstSlotNonStaff : kInstSlotStaff;
        // One staff can be marked in several systems. It is taken once, with the slot kind of its
        // first handle.
        bool known = false;
        for (const MarkedStaff& seen : staves)
            known = known || seen.staff == staff;
        if (!known)
            staves.push_back({staff, kind});
    }
    // The marked staff handles leave the list, including those whose slot no
    // longer holds a staff.
    for (int32_t i = GetSelectionCount() - 1; i >= 0; --i) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (item != nullptr && item->marked && item->valid && item->itemKind == kStaffHandleKind)
            RemoveSelectionAt(i);
    }
    const uint16_t list = CurrentStaffToolList();
    bool removed = false;
    for (const MarkedStaff& marked : staves) {
        // Looked up afresh for each staff: with slots 2 and 4 marked, the second staff is found at
        // slot 3 once slot 2 has gone.
        const int16_t slot = GetSlotFromInst(list, marked.staff, marked.kind);
        if (slot == 0)
            continue;
        RemoveStaffFromList(list, slot, marked.staff, marked.kind, closeGap);
        removed = true;
    }
    if (removed) {
        ClearCurERegion();
        UpdateLayoutFromPage(1, -1);
    }
    SetCursor(previous);
    return removed;
}

// With the score current and one of its two lists given, the parts lose the staff first and the
// score last. From within a part, or for a system's list, only the final removal runs, so other
// parts keep the staff.
void RemoveStaffFromList(uint16_t list, int16_t slot, int16_t staff, int16_t slotKind, bool closeGap)
{
    if (staff == kInstSlotPlaceholder)
        return;
    if (CurrentPartID == 0 && IsScoreList(list)) {
        std::vector<int16_t> emptied;
        for (int16_t part = 0; GetNextPartID(part);) {
            SetCurrentPartID(part, false);
            // A part may hold the staff at another slot or not at all, so the caller's slot number
            // is not used here.
            const int16_t partSlot = GetSlotFromInst(list, staff, slotKind);
            if (partSlot != 0) {
                RemoveStaffSlot(list, partSlot, staff, slotKind, true);
                // Emptied parts are only noted here; deleting one now would change the set of
                // parts being walked and remove the part that is current.
                if (CountInstSlots(kScoreIUList) == 0)
                    emptied.push_back(part);
            }
        }
        // The score has to be current again before the final removal, since RemoveStaffSlot clears
        // the music only when CurrentPartID is 0.
        SetCurrentPartID(0, false);
        for (int16_t part : emptied) {
            ResetPartToScore(part);
            RemovePartDefinition(part);
        }
    }
    RemoveStaffSlot(list, slot, staff, slotKind, closeGap);
    SyncInstrumentSlotsWithStaves();
}

void RemoveStaffSlot(uint16_t list, int16_t slot, int16_t staff, int16_t slotKind, bool closeGap)
{
    // Groups come before the slot removal: the staves that take over as bounds are read at slot -
    // 1 and slot + 1, which are its neighbours only while the slot is still in the list.
    AdjustGroupsForRemovedSlot(list, slot, staff);
    if (slotKind != kInstSlotNonStaff) {
        if (list == kScoreIUList)
            AdjustGroupsForRemovedSlot(kFirstReservedIUList, int16_t(slot + 1), staff);
        else if (list == kFirstReservedIUList)
            AdjustGroupsForRemovedSlot(kScoreIUList, int16_t(slot - 1), staff);
    }
    // The partner list keeps in step on its own only for the slot removed
    // here; its own slot of the staff goes below with the other lists.
    RemoveInstSlot(list, slot, closeGap);
    // For any other list the work ends here, and the staff stays in the score with its records and
    // music.
    if (!IsScoreList(list))
        return;
    const uint16_t partner = list == kScoreIUList ? kFirstReservedIUList : kScoreIUList;
    const int16_t partnerSlot = GetSlotFromInst(partner, staff, slotKind);
    if (partnerSlot != 0)
        RemoveInstSlot(partner, partnerSlot, closeGap);
    PurgeStaffRecords(staff);
    for (uint16_t other : OtherStaffLists(false)) {
        // The staff's records are gone by now, so a slot left in another list would name a staff
        // that has none. These lists are closed up whatever closeGap says.
        const int16_t otherSlot = GetSlotFromInst(other, staff, slotKind);
        if (otherSlot == 0)
            continue;
        AdjustGroupsForRemovedSlot(other, otherSlot, staff);
        RemoveInstSlot(other, otherSlot, true);
        RemoveStaffHandlesOf(other, otherSlot);
    }
    // A part stops here, so taking a staff out of one part leaves its notes in the score.
    if (CurrentPartID != 0)
        return;
    const int16_t measures = GetMeasureCount();
    // Counted in 32 bits, so that a score of 32767 measures ends.
    for (int32_t measure = 1; measure <= measures; ++measure) {
        for (int16_t layer = 0; layer < 4; ++layer)
            ClearLayerFrame(uint16_t(staff), uint16_t(measure), layer);
    }
}

// The list serves only to find the neighbours; the groups are loaded and saved under kScoreIUList
// whichever list is given. A group over staves 3 to 4 becomes 4 to 4 when staff 3 goes, and is
// deleted when staff 4 goes after it.
void AdjustGroupsForRemovedSlot(uint16_t list, int16_t slot, int16_t staff)
{
    const IULIST staves(list);
    std::vector<int16_t> gone;
    for (int16_t id = 0; NextGroupId(&id);) {
        GroupSpec group;
        if (!group.Load(id, kScoreIUList))
            continue;
        if (group.startInst == staff) {
            if (group.endInst == staff) {
                // Deletion waits until the walk is over, so that NextGroupId never has to step on
                // from a deleted group.
                gone.push_back(id);
                continue;
            }
            const int16_t below = staves.GetInstFromSlot(slot + 1);
            if (below != 0) {
                group.startInst = below;
                group.Save(id, kScoreIUList);
            }
        } else if (group.endInst == staff && slot > 1) {
            const int16_t above = staves.GetInstFromSlot(slot - 1);
            if (above != 0) {
                group.endInst = above;
                group.Save(id, kScoreIUList);
            }
        }
    }
    for (int16_t id : gone)
        DeleteGroup(id);
}

bool DeleteSelectedGroups(bool clearWordOnly, bool force)
{
    EREGION region;
    GetCurERegion(&region, true);
    if (!force && !clearWordOnly && !region.IsVelmarRegionEmpty())
        return RemoveRegionFromGroups(region);
    std::vector<int16_t> groups;
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true)) {
        const SELECTIONS* handle = GetSelectionAt(i);
        if (handle == nullptr || handle->itemKind != kGroupHandleKind)
            continue;
        const int16_t id = int16_t(handle->keyLow);
        bool known = false;
        for (int16_t seen : groups)
            known = known || seen == id;
        if (!known)
            groups.push_back(id);
    }
    for (int16_t id : groups) {
        if (clearWordOnly) {
            GroupSpec group;
            if (!group.Load(id, kScoreIUList))
                continue;
            // Only the bracket is cleared; the group and its bounds stay. This takes precedence
            // over deletion when both flags are set.
            group.bracID = 0;
            group.Save(id, kScoreIUList);
        } else {
            DeleteGroup(id);
        }
    }
    return !groups.empty();
}

void InsertStavesCommand(int16_t count, int32_t distanceStep, int16_t position, int32_t mode)
{
    const HCURSOR previous = SetCursor(WaitCursor);
    StartUndoEdit(mode == 1 ? kInsertNonStaffUndoId : kInsertStavesUndoId, 0, kStaffToolId, nullptr, 0, nullptr);
    EREGION region;
    GetCurERegion(&region, true);
    // Read before the insertion: a region that covers all slots now would not cover the new one,
    // so it is expanded again afterwards.
    const bool whole = !region.IsVelmarRegionEmpty() && region.IsWholeMeasuresAllSlots();
    if (mode == 1)
        InsertStaffIntoScrollList(position);
    else
        InsertStaves(count, distanceStep, position, true);
    EndUndoEdit(0, 0);
    SetCursor(previous);
    RefreshViewAfterChange(4);
    if (whole) {
        GetCurERegion(&region, true);
        region.ExpandToFullColumns();
        SetCurERegionForPart(region, -1);
    }
    UpdateDocumentViews(4096);
    RefreshInstrumentListModel();
}

// Position 0 appends: slot starts at the current count, so each new staff takes its distance from
// the one before it. With 4 slots, the last at -1200, and a step of -300, two new staves land at
// -1500 and -1800.
int16_t InsertStaves(int16_t count, int32_t distanceStep, int16_t position, bool updateLayout)
{
    int16_t slot = position != 0 ? position : CountInstSlots(kScoreIUList);
    uint16_t searchStart = 1;
    int16_t last = 0;
    while (count > 0) {
        const int16_t staff = int16_t(NewStaffId(0, searchStart));
        // Running out of ids ends the loop early; the staves made so far stay, and the last of
        // them is returned.
        if (staff == 0)
            break;
        // At the end the new slot is appended to every system's list as
        // well, so systems already laid out show the staff at once.
        InsertStaffSlot(slot, distanceStep, staff, position != 0);
        CreateStaffRecords(staff, false);
        AddStaffToCategoryLists(staff);
        last = staff;
        --count;
        searchStart = uint16_t(staff);
        ++slot;
    }
    if (updateLayout && last != 0)
        UpdateLayoutFromPage(1, -1);
    return last;
}

void CreateStaffRecords(int16_t staff, bool nonStaff)
{
    if (!nonStaff) {
        // The instrument chosen for the staff's row; the first when none is.
        const int32_t chosen = RunInstrumentListChildDialog(staff - 1);
        SC_StaffPlaySpec play(int16_t(chosen < 0 || chosen > 0x7FFF ? 0 : chosen));
        play.Save(staff);
    }
    StaffSpec spec = StaffSpec::ForSlotKind(nonStaff ? kInstSlotNonStaff : kInstSlotStaff);
    if (nonStaff)
        spec.record.flagsA |= kStaffANonStaffSlot;
    else
        spec.record.flagsA &= uint16_t(~kStaffANonStaffSlot);
    spec.SaveStaff(staff);
    SyncInstrumentSlotsWithStaves();
}

// When inserting, the new slot takes over the distance of the slot at the position and those below
// move. When appending, the position is that of the last slot, and the step is added to its
// distance.
void InsertStaffSlot(int16_t position, int32_t distanceStep, int16_t staff, bool atPosition)
{
    // Distances are negative downwards: a downward step is negative.
    IULIST score(kScoreIUList);
    INSTUSED slot;
    // Position 0 means an empty list when appending. With a step of -300 the distance starts at
    // 300, and adding the step later brings it to 0, where the first staff belongs.
    if (position != 0)
        score.GetInstFromSlot(position, kAnySlotKind, &slot);
    else
        slot.separ = -distanceStep;
    slot.inst = staff;
    slot.slotKind = kInstSlotStaff;
    if (atPosition) {
        score.InsertSlot(position, slot);
        if (position != 0) {
            for (uint16_t id : SystemStaffLists()) {
                IULIST other(id);
                // The new staff is at the position in the score's list now
                // and in no other list, so the walk finds the staff below it.
                const int16_t found = FindScoreSlotInList(id, position);
                INSTUSED copy = slot;
                // 0 means that this system holds no score staff from the position on, so the new
                // staff goes below its last one.
                if (found == 0) {
                    copy.separ = other.GetSlotDistance(other.CountSlots()) + distanceStep;
                    other.AppendSlot(copy);
                } else {
                    copy.separ = other.GetSlotDistance(found);
                    other.InsertSlot(found, copy);
                }
            }
        }
        // Distances 0, -300, -600 with an insert at slot 2 and a step of -300 become 0, -300,
        // -600, -900: the new staff takes -300, and the old slots 2 and 3 move down.
        ShiftSlotsBelow(staff, distanceStep);
        return;
    }
    slot.separ += distanceStep;
    score.AppendSlot(slot);
    if (position == 0)
        return;
    for (uint16_t id : SystemStaffLists()) {
        IULIST other(id);
        INSTUSED copy = slot;
        copy.separ = other.GetSlotDistance(other.CountSlots()) + distanceStep;
        other.AppendSlot(copy);
    }
}

void ShiftSlotsBelow(int16_t staff, int32_t distanceStep)
{
    std::vector<uint16_t> lists = SystemStaffLists();
    lists.insert(lists.begin(), kScoreIUList);
    for (uint16_t id : lists) {
        IULIST list(id);
        const int16_t at = list.GetSlotFromInst(staff);
        const int16_t count = list.CountSlots();
        // Nothing moves when the staff is absent or last. Otherwise the shift starts one slot
        // below it, so the staff itself keeps its distance.
        if (at == 0 || at >= count)
            continue;
        list.OffsetSlotDistances(distanceStep, at + 1, count);
        list.Save();
    }
}

void NewStaffCommand(bool remove)
{
    if (CountInstSlots(kFirstReservedIUList, kInstSlotNonStaff) > 0) {
        INSTUSED slot;
        const int16_t staff = GetInstFromSlot(kFirstReservedIUList, 2, kAnySlotKind, &slot);
        // The insertion below puts the non-staff slot at slot 2. When slot 2 holds anything else,
        // the command does nothing, even with remove set.
        if (!remove || staff == 0 || !slot.IsNonStaffSlot())
            return;
        StartUndoEdit(kRemoveNonStaffUndoId, 0, kStaffToolId, nullptr, 0, nullptr);
        RemoveStaffFromList(kFirstReservedIUList, 2, staff, kInstSlotNonStaff, true);
        UpdateLayoutFromPage(1, -1);
        EndUndoEdit(0, 0);
        RefreshViewAfterChange(4);
        UpdateDocumentViews(4096);
        RefreshInstrumentListModel();
        return;
    }
    InsertStavesCommand(1, 0, 2, 1);
    if (GetCurrentViewMode() != kStudioViewMode)
        SetViewModeRedraw(kStudioViewMode);
}

bool MakeStaffListFromSelection(uint16_t listId)
{
    if (IsScoreList(listId))
        return false;
    DeleteInstListAndPair(listId);
    // The first staff of the new list stands where the score's first staff does, whatever its
    // distance in its own list.
    int32_t distance = CountInstSlots(kScoreIUList) > 0 ? IULIST(kScoreIUList).GetSlotDistance(1) : 0;
    IULIST made(listId);
    bool appended = false;
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true)) {
        const SELECTIONS* handle = GetSelectionAt(i);
        if (handle == nullptr || handle->itemKind != kStaffHandleKind)
            continue;
        const IULIST own(StaffHandleList(*handle));
        const int16_t at = StaffHandleSlot(*handle);
        INSTUSED slot;
        if (own.GetInstFromSlot(at, kAnySlotKind, &slot) == 0)
            continue;
        slot.separ = distance;
        if (made.AppendSlot(slot))
            appended = true;
        // The step is the space from the marked staff to the next slot of its own list, not to the
        // next marked staff. With slots at 0, -300 and -700, slots 1 and 3 marked and a start of
        // 0, the two staves land at 0 and -300.
        if (own.GetInstFromSlot(at + 1) != 0)
            distance += own.GetSlotDistance(at + 1) - own.GetSlotDistance(at);
    }
    return appended;
}
