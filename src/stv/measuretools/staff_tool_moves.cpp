/*
 * Moves staves by drag or nudge, nudges marked names and groups, and resets their placing.
 * Distances in a stave list grow upwards, so a positive move goes up and device y deltas change
 * sign on the way in. A staff move reads its limits first, clamps each move against the running
 * total, then shifts the marked staves and after them the rest of the current region. In page view
 * each system has its own list, numbered like the system, and a drag also evens out the
 * separations across the region's systems. The region is widened for a staff move and restored
 * afterwards, and the changes sit inside one undo edit.
 */
#include "stv/measuretools/staff_tool_moves.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "stv/measuretools/staff_name_drags.h"
#include "stv/measuretools/staff_tool_handles.h"
#include "stv/measuretools/staff_tool_operations.h"
#include "stv/tools/stv_track_mouse.h"
#include "velmar/db/undo_edit.h"
#include "velmar/services/region_highlight_services.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/name_pos.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/measuredraw/staff_tool_marks.h"
#include "velmar/measures/staff_tool_settings.h"
#include "velmar/services/view_services.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/view/grid_and_guides.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_mode.h"
#include "resources/resource_ids.h"

namespace {

constexpr int32_t kNudgeUndoId = IDS_NUDGE_UNDO;
constexpr int32_t kResetNamesUndoId = IDS_RESET_NAMES_UNDO;
constexpr int32_t kStaffDragUndoId = IDS_STAFF_DRAG_UNDO;
// The grid-and-guides kind a dragged staff snaps by.
constexpr int32_t kSnapStaffKind = 13;

// Moves the marked staff handles with the staves they stand for.
void OffsetStaffHandles(int32_t dy)
{
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true)) {
        SELECTIONS* item = GetSelectionAt(i);
        if (item != nullptr && item->itemKind == kStaffHandleKind)
            item->OffsetDevicePosition(0, dy);
    }
}

// The drag of a staff handle: each mouse step moves the staves at once,
// held within the limits found at the first step.
class StaffDragger : public StvTrackMouse {
public:
    StaffDragger(HWND window, const EREGION& region, int16_t system, bool carry)
        : StvTrackMouse(window), region(region), system(system), carry(carry)
    {
    }

    // Sum of the clamped moves so far, up positive. It grows whether a step is applied at once or
    // kept back, so the limits hold in both modes.
    int32_t total = 0;

protected:
    bool TrackStep() override
    {
        // Stands before the delta test, so the setup is done even when the first step has no
        // vertical movement; the flag keeps it from running twice.
        if (stepCount <= 1 && !started) {
            started = true;
            if (GetCurrentViewMode() == kPageViewMode)
                PropagateStaffSeparations(region, system, carry);
            // Read after the separations have been passed on, because that can change the
            // distances in the other systems from which the limits are taken.
            GetStaffDragLimits(&upper, &lower);
            SetStaffDragLiveRedraw(true);
        }
        if (delta.y == 0)
            return true;
        int32_t move = 0;
        SnapDeviceDeltaY(delta.y, &move);
        if (ClampStaffMove(total, upper, lower, &move))
            return true;
        // Asked again at every step, so a drag can go over from live moves to pending ones midway;
        // steps already applied are not added to the pending sum.
        if (StaffDragLiveRedraw()) {
            ApplyStaffMove(move);
            UpdateDocumentViews(4104);
        } else {
            // Too many systems to redraw at every step: the handles move
            // and the document changes once at the release.
            pending += move;
        }
        total += move;
        // The sign turns because a move counts upwards and device y downwards. The handles shift
        // in both modes, so they follow the mouse even while the document waits.
        OffsetStaffHandles(-GlobalGState.VvpuToDevY(move));
        return true;
    }

public:
    // Moves not yet written to the stave lists; it stays 0 while every step is applied live.
    // Whoever runs the drag must hand it to ApplyStaffMove afterwards, or the staves stay behind
    // their handles.
    int32_t pending = 0;

private:
    EREGION region;
    int16_t system = 0;
    bool carry = false;
    bool started = false;
    int32_t upper = kNoUpperStaffLimit;
    int32_t lower = kNoLowerStaffLimit;
};

// A staff that has already had its share of a move. It is known by list and staff number, so the
// pass over the region does not shift it a second time.
struct MovedStaff {
    uint16_t list;
    int16_t staff;
};

bool PageView()
{
    return GetCurrentViewMode() == kPageViewMode;
}

// The lists a move of the region's staves acts on.
std::vector<uint16_t> RegionLists(const EREGION& region)
{
    std::vector<uint16_t> lists;
    // Outside page view a single list is shown, so the systems of the region play no part.
    if (!PageView()) {
        lists.push_back(CurrentStaffToolList());
        return lists;
    }
    int16_t first = 0, last = 0;
    GetRegionSystems(region, &first, &last);
    // A first system of 0 means none: the result is then empty and the callers' loops do nothing.
    for (int16_t system = first; system != 0 && system <= last; ++system)
        lists.push_back(uint16_t(system));
    return lists;
}

bool IsSystemList(uint16_t list)
{
    return list != kScoreIUList && list < kFirstReservedIUList;
}

// Looks for a marked handle at slot 1 of the system's list, with keyLow 1. When there is one in a
// later system, the whole system is treated as moving, and its other staves must not be shifted
// individually.
bool IsTopStaffSelectedInSystem(int16_t system)
{
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true)) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (item != nullptr && item->itemKind == kStaffHandleKind && item->keyLow == 1 &&
            StaffHandleList(*item) == uint16_t(system) && StaffHandleSlot(*item) == 1)
            return true;
    }
    return false;
}

// Here any slot and any keyLow will do, unlike the test for the top staff.
bool SystemHasSelectedStaff(int16_t system)
{
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true)) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (item != nullptr && item->itemKind == kStaffHandleKind && StaffHandleList(*item) == uint16_t(system))
            return true;
    }
    return false;
}

bool WasMoved(const std::vector<MovedStaff>& moved, uint16_t list, int16_t staff)
{
    for (const MovedStaff& m : moved) {
        if (m.list == list && m.staff == staff)
            return true;
    }
    return false;
}

// Moves the staff of one marked handle, either by the distance between systems or by its distance
// in the list, and records it in moved. A slot without a staff is left alone and not recorded.
void MoveStaffSlot(const SELECTIONS& handle, int32_t move, std::vector<MovedStaff>& moved)
{
    const uint16_t list = StaffHandleList(handle);
    const int16_t slot = StaffHandleSlot(handle);
    IULIST staves(list);
    INSTUSED item;
    const int16_t staff = staves.GetInstFromSlot(slot, kAnySlotKind, &item);
    if (staff == 0)
        return;
    const bool page = PageView() && handle.keyLow == 1;
    const int16_t systemNumber = int16_t(list);
    StaffSystemSpec system;
    const bool haveSystem = page && system.Load(systemNumber);
    // Slot 1 also counts as top when the move would bring it to 0 or above: at -40 a move of 50
    // gives 10 and takes this path, while 30 gives -10 and is an ordinary shift.
    const bool top = item.separ == 0 || (slot == 1 && item.separ + move >= 0);
    int32_t normalised = 0;
    if (top) {
        // Only a system whose first staff is also the first of the score list can move as a whole.
        // When a system starts with a later staff, its own list changes instead.
        const int16_t scoreSlot = slot == 1 ? TranslateSlot(1, list, kScoreIUList) : 0;
        if (haveSystem && scoreSlot == 1 && systemNumber != 1) {
            // A later system's top staff: the system moves as a whole.
            system.betweenSystems = int16_t(system.betweenSystems + move);
            system.Save(systemNumber);
        } else {
            staves.OffsetSlotDistances(move, slot, slot);
            normalised = staves.NormalizeDistances(0);
            staves.SaveAs(list, true);
        }
    } else if (!page || systemNumber == 1 || !IsTopStaffSelectedInSystem(systemNumber)) {
        // Reached in a later page-view system only if its top staff is not marked; otherwise that
        // staff's handle moves the system, and a shift here would count the move twice.
        staves.OffsetSlotDistances(move, slot, slot);
        staves.SaveAs(list, true);
    }
    // Recorded even when the list was left unchanged above, so that the region pass also treats
    // this staff as done.
    moved.push_back({list, staff});
    if (haveSystem && normalised != 0) {
        system.Load(systemNumber);
        // The shift reported by the normalising goes into the system's top, which may not pass 0:
        // a top of -100 with 30 becomes -70, with 150 it becomes 0.
        system.top = int16_t(std::min(0, system.top + normalised));
        system.Save(systemNumber);
    }
}

// Shifts the region's staves that have no marked handle of their own, such as those carried along
// below a dragged staff. It relies on moved being filled by the marked handles first.
void MoveRegionStaves(const EREGION& region, int32_t move, const std::vector<MovedStaff>& moved)
{
    for (uint16_t list : RegionLists(region)) {
        const int16_t system = int16_t(list);
        if (PageView()) {
            // The region may reach over systems where no staff is marked; those keep their
            // distances.
            if (!SystemHasSelectedStaff(system))
                continue;
            // A later system with its top staff marked is moved through that staff's handle, so
            // its list needs no further shift.
            if (system != 1 && IsTopStaffSelectedInSystem(system))
                continue;
        }
        IULIST staves(list);
        const int16_t first = region.GetStartSlotInIUList(list, true);
        const int16_t last = region.GetEndSlotInIUList(list, true);
        bool changed = false;
        for (int16_t slot = first; slot != 0 && slot <= last; ++slot) {
            const int16_t staff = staves.GetInstFromSlot(slot);
            if (staff == 0 || WasMoved(moved, list, staff))
                continue;
            staves.OffsetSlotDistances(move, slot, slot);
            changed = true;
        }
        if (changed)
            staves.SaveAs(list, true);
    }
}

}  // namespace

// Turns a nudge in 64ths into whole units, halves rounding away from 0: 96 gives 2. A nudge too
// small to round to 1 still moves one unit in the device direction, so 20 with a device delta of 1
// gives 1, or -1 when flipped.
int32_t NudgeUnits(int32_t value64, int32_t device, bool flipped)
{
    const int32_t units = int32_t(std::lround(value64 / 64.0));
    if (units != 0 || device == 0)
        return units;
    const int32_t direction = device > 0 ? 1 : -1;
    return flipped ? -direction : direction;
}

// Finds the tightest limits over all lists of the region, relative to where the staves stand now.
// Upper is normally positive and lower negative; the "no limit" constants remain where no
// neighbour holds the staves. Either pointer may be null.
void GetStaffDragLimits(int32_t* upper, int32_t* lower)
{
    int32_t up = kNoUpperStaffLimit;
    int32_t down = kNoLowerStaffLimit;
    EREGION region;
    GetCurERegion(&region, false);
    for (uint16_t list : RegionLists(region)) {
        const IULIST staves(list);
        const int16_t first = region.GetStartSlotInIUList(list, true);
        const int16_t last = region.GetEndSlotInIUList(list, true);
        if (first != 0) {
            if (first == 1) {
                // The top of a system is its first staff's distance of 0.
                if (IsSystemList(list))
                    up = std::min(up, -staves.GetSlotDistance(1));
            } else {
                // The staff above the region is the barrier: with it at -100 and the first moving
                // staff at -250, the move may go up by 150.
                up = std::min(up, staves.GetSlotDistance(first - 1) - staves.GetSlotDistance(first));
            }
        }
        if (last != 0 && staves.GetInstFromSlot(last + 1) != 0)
            down = std::max(down, staves.GetSlotDistance(last + 1) - staves.GetSlotDistance(last));
    }
    if (upper != nullptr)
        *upper = up;
    if (lower != nullptr)
        *lower = down;
}

// Cuts the move so that the total stays within the limits, and returns true when nothing is left
// to move. With a total of 100 and an upper limit of 120, a move of 50 becomes 20; the next move
// up returns true.
bool ClampStaffMove(int32_t total, int32_t upper, int32_t lower, int32_t* move)
{
    if (*move > 0 && total >= upper)
        return true;
    if (*move < 0 && total <= lower)
        return true;
    // Added in 64 bits so that a large total and move cannot overflow before the comparison.
    if (upper != kNoUpperStaffLimit && int64_t(total) + *move > upper)
        *move = upper - total;
    if (lower != kNoLowerStaffLimit && int64_t(total) + *move < lower)
        *move = lower - total;
    return *move == 0;
}

// Writes a move to the stave lists in two passes: marked handles first, then the remaining staves
// of the current region. The move must already be clamped, as no limit is tested here.
void ApplyStaffMove(int32_t move)
{
    if (move == 0)
        return;
    std::vector<MovedStaff> moved;
    std::vector<const SELECTIONS*> seen;
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true)) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (item == nullptr || item->itemKind != kStaffHandleKind)
            continue;
        // Several marked handles can stand for the same slot of the same list; without this test
        // the staff would move once for each of them.
        bool again = false;
        for (const SELECTIONS* other : seen)
            again = again || (StaffHandleList(*other) == StaffHandleList(*item) &&
                              StaffHandleSlot(*other) == StaffHandleSlot(*item) &&
                              StaffHandleIsNonStaff(*other) == StaffHandleIsNonStaff(*item));
        if (again)
            continue;
        seen.push_back(item);
        MoveStaffSlot(*item, move, moved);
    }
    EREGION region;
    GetCurERegion(&region, false);
    if (!region.IsVelmarRegionEmpty())
        MoveRegionStaves(region, move, moved);
}

// Copies the gaps of the dragged system's region staves to the region's other systems. Staves are
// matched by number, not slot, since hidden staves can give the same staff another slot elsewhere.
void PropagateStaffSeparations(const EREGION& region, int16_t system, bool carry)
{
    struct Separation {
        int16_t staff;
        int32_t separation;
    };
    std::vector<Separation> pairs;
    const IULIST dragged{uint16_t(system)};
    // Slot 1 has no staff above it in the system and so no gap to pass on.
    const int16_t first = std::max<int16_t>(2, region.GetStartSlotInIUList(uint16_t(system), true));
    const int16_t last = region.GetEndSlotInIUList(uint16_t(system), true);
    for (int32_t slot = first; slot <= last; ++slot) {
        const int16_t staff = dragged.GetInstFromSlot(slot);
        if (staff == 0)
            break;
        // A positive gap is passed on as 0, so no other system receives a staff placed above its
        // predecessor.
        pairs.push_back({staff, std::min(0, dragged.GetSlotGap(slot))});
    }
    int16_t firstSystem = 0, lastSystem = 0;
    GetRegionSystems(region, &firstSystem, &lastSystem);
    for (int16_t other = firstSystem; other != 0 && other <= lastSystem; ++other) {
        if (other == system)
            continue;
        IULIST staves{uint16_t(other)};
        int16_t lastChanged = 0;
        int32_t lastChange = 0;
        for (int16_t slot = 2; staves.GetInstFromSlot(slot) != 0; ++slot) {
            const int16_t staff = staves.GetInstFromSlot(slot);
            for (const Separation& pair : pairs) {
                if (pair.staff != staff || pair.separation == staves.GetSlotGap(slot))
                    continue;
                const int32_t change = pair.separation - staves.GetSlotGap(slot);
                staves.SetSlotGap(slot, pair.separation);
                lastChanged = slot;
                lastChange = change;
            }
        }
        if (lastChanged == 0)
            continue;
        // Keeps the staves below in step with the last changed one. If its gap goes from -150 to
        // -200, the change is -50 and every later slot goes down by 50 as well.
        if (carry && lastChange != 0)
            staves.OffsetSlotDistances(lastChange, lastChanged + 1, 0x7FFF);
        staves.SaveAs(uint16_t(other), true);
    }
}

// Nudges staves if any staff handle is marked, and otherwise names and groups; the two are not
// mixed in one nudge. Returns whether anything moved, which is always false in the studio view.
bool NudgeSelectedStaffItems(int32_t nudgeX64, int32_t nudgeY64, int32_t deviceX, int32_t deviceY, bool alt)
{
    if (GetCurrentViewMode() == kStudioViewMode)
        return false;
    const SELECTIONS* firstStaff = nullptr;
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0 && firstStaff == nullptr;
         i = NextSelectionIndex(i, true, true)) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (item != nullptr && item->itemKind == kStaffHandleKind)
            firstStaff = item;
    }
    bool moved = false;
    if (firstStaff != nullptr) {
        SaveCurERegion();
        if (!PageView())
            SetRegionToSelectedStaffSlots();
        EREGION region;
        GetCurERegion(&region, false);
        // The staves below come along unless alt is held, and even then when the region or the
        // first marked handle starts at slot 1. This must precede the limits, which depend on the
        // region's last slot.
        if (!alt || region.GetStartSlot() == 1 || StaffHandleSlot(*firstStaff) == 1)
            ExtendRegionToLastSlot();
        StartUndoEdit(kNudgeUndoId, 0, kStaffToolId, nullptr, 0, nullptr);
        int32_t upper = 0, lower = 0;
        GetStaffDragLimits(&upper, &lower);
        int32_t move = NudgeUnits(nudgeY64, deviceY, true);
        // A nudge is a whole move in itself, so the total before it is 0.
        if (!ClampStaffMove(0, upper, lower, &move)) {
            ApplyStaffMove(move);
            moved = true;
        }
        EndUndoEdit(0, 0);
        RestoreCurERegion();
        if (moved)
            UpdateDocumentViews(4096);
        return moved;
    }
    StartUndoEdit(kNudgeUndoId, 0, kStaffToolId, nullptr, 0, nullptr);
    const int32_t h = NudgeUnits(nudgeX64, deviceX, false);
    const int32_t v = NudgeUnits(nudgeY64, deviceY, true);
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0 && (h != 0 || v != 0);
         i = NextSelectionIndex(i, true, true)) {
        SELECTIONS* item = GetSelectionAt(i);
        NAMESTUFF stuff;
        if (item == nullptr || !IsNamePosItem(item->itemKind) || !item->CopyAuxDataTo(stuff))
            continue;
        if (!stuff.position.GetFlag3()) {
            // A name moved for the first time takes the default placing.
            int16_t ownH = 0, ownV = 0;
            // The name's own offsets are taken out before the defaults are loaded and put back
            // after, so the nudge goes on from them.
            stuff.position.GetOffsets(&ownH, &ownV);
            stuff.position.DefaultFor(item->itemKind);
            stuff.position.SetOffsets(ownH, ownV);
            stuff.position.SetFlag3(true);
        }
        int16_t oldH = 0, oldV = 0;
        stuff.position.GetOffsets(&oldH, &oldV);
        stuff.position.SetOffsets(int16_t(oldH + h), int16_t(oldV + v));
        stuff.position.Save(item->itemKind, int16_t(item->keyHigh), true, 0);
        // The handle's data is renewed along with the saved record, because the next nudge starts
        // from the handle's copy.
        item->SetAuxData(stuff);
        item->OffsetDevicePosition(deviceX, deviceY);
        moved = true;
    }
    // The call stands on the left of the "or" so that groups are nudged even when a name has
    // already moved.
    moved = NudgeSelectedGroups(nudgeX64, nudgeY64, deviceX, deviceY) || moved;
    EndUndoEdit(0, 0);
    if (moved)
        UpdateDocumentViews(16);
    return moved;
}

// Corrects the dragged system's staves to the grid or guides after the release. With carry,
// unmarked staves from the clicked slot down are included; without it, only marked ones are.
void SnapDraggedStaves(const SELECTIONS& clicked, bool carry)
{
    const uint16_t system = StaffHandleList(clicked);
    const int16_t clickedSlot = StaffHandleSlot(clicked);
    IULIST staves(system);
    bool changed = false;
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (item == nullptr || !item->valid || item->itemKind != kStaffHandleKind || StaffHandleList(*item) != system)
            continue;
        if (!carry && !item->marked)
            continue;
        const int16_t slot = StaffHandleSlot(*item);
        if (slot < clickedSlot && !item->marked)
            continue;
        IMTRACKER cell;
        if (FindTrackerIndex(int16_t(system), slot, item->extraKeyWords[2], &cell) < 0)
            continue;
        const POINT at{GlobalGState.GetHardDisplacementX(), cell.GetDeviceTopY() + GlobalGState.GetHardDisplacementY()};
        POINT vvpu64{0, 0};
        if (!GridAndGuides::SnapPoint(cell.page, at, kSnapStaffKind, nullptr, &vvpu64))
            continue;
        // The snapped point is in 64ths, so the correction is rounded to whole units: 160 gives 3,
        // and anything under 32 gives 0 and leaves the staff.
        const int32_t correction = int32_t(std::lround(vvpu64.y / 64.0));
        if (correction == 0)
            continue;
        staves.SetSlotDistanceClamped(slot, staves.GetSlotDistance(slot) + correction);
        changed = true;
    }
    if (changed)
        staves.SaveAs(system, true);
}

// Selects the clicked staff handle and, outside the studio view, runs the drag to its end before
// returning. It returns true on every path, including a click without movement.
bool ClickStaffHandle(const TM_MOUSECLICK_DATA& click, SELECTIONS& handle)
{
    UnmarkGroupHandles();
    const int mode = GetCurrentViewMode();
    if (click.control && click.shift && mode != kStudioViewMode)
        return true;
    if (mode == kPageViewMode) {
        SelectStavesInRegion(handle, click.shift != 0, click.doubleClick != 0, true);
        MarkStaffHandlesFromRegion();
    } else {
        SelectSelectionItem(&handle, click.shift != 0);
        EraseRegionSelection();
        ClearCurERegion();
    }
    if (mode == kStudioViewMode)
        return true;
    SaveCurERegion();
    if (mode != kPageViewMode)
        SetRegionToSelectedStaffSlots();
    EREGION region;
    GetCurERegion(&region, false);
    bool alt = false;
    ReadModifierKeys(&alt, nullptr, nullptr, nullptr);
    const bool carry = !alt || region.GetStartSlot() == 1 || StaffHandleSlot(handle) == 1;
    if (carry)
        ExtendRegionToLastSlot();
    // Fetched again because the local copy was made before the region was extended; the dragger
    // needs the slots that will really move.
    GetCurERegion(&region, false);
    StartUndoEdit(kStaffDragUndoId, 0, kStaffToolId, nullptr, 0, nullptr);
    const int16_t system = int16_t(StaffHandleList(handle));
    StaffDragger dragger(click.window, region, system, carry);
    SetStaffDragActive(true);
    // The total is tested after tracking has ended, so a drag that comes back to its starting
    // place does not count as a move.
    const bool moved = dragger.Track(POINT{click.x, click.y}, kTrackConstrainAlways) && dragger.total != 0;
    SetStaffDragActive(false);
    if (dragger.pending != 0)
        ApplyStaffMove(dragger.pending);
    if (moved && mode == kPageViewMode) {
        // Snapping comes first so that the other systems take over the corrected separations.
        SnapDraggedStaves(handle, carry);
        PropagateStaffSeparations(region, system, carry);
    }
    EndUndoEdit(0, 0);
    // The slots added for the drag were only needed to carry the staves; the region from before
    // them returns.
    RestoreCurERegion();
    if (moved) {
        RefreshViewAfterChange(4);
        UpdateDocumentViews(4096);
    }
    return true;
}

// Puts the marked names, group names and brackets back to their default placing. Items already
// there are skipped, so the views are refreshed only after a real change.
bool ResetSelectedNamePositions()
{
    StartUndoEdit(kResetNamesUndoId, 0, kStaffToolId, nullptr, 0, nullptr);
    // Done before the loop so that the walk over marked handles also meets the paired copies in
    // other systems.
    MarkPairedGroupHandles();
    bool changed = false;
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true)) {
        SELECTIONS* item = GetSelectionAt(i);
        if (item == nullptr)
            continue;
        if (IsNamePosItem(item->itemKind)) {
            NAMEPOS position;
            position.Load(item->itemKind, int16_t(item->keyHigh));
            // Also skips further handles of a name that an earlier handle in this loop has just
            // reset.
            if (!position.GetFlag3())
                continue;
            position.SetFlag3(false);
            position.Save(item->itemKind, int16_t(item->keyHigh), true, 0);
            changed = true;
        } else if (item->itemKind == kGroupHandleKind) {
            const int16_t id = int16_t(item->keyLow);
            GroupSpec group;
            if (!group.Load(id, kScoreIUList))
                continue;
            // A staffWord of 0 is the group's name handle; any other value belongs to its bracket.
            // Each resets its own part of the group and leaves the other alone.
            if (item->staffWord == 0) {
                if (group.GetNameWordBit13() || group.GetNameWordBit14()) {
                    group.SetNameWordBit13(false);
                    group.SetNameWordBit14(false);
                    group.Save(id, kScoreIUList);
                    changed = true;
                }
            } else if (group.bracPos != DefaultBracketOffset || group.bracTop != 0 || group.bracBot != 0) {
                group.bracPos = DefaultBracketOffset;
                group.bracTop = 0;
                group.bracBot = 0;
                group.Save(id, kScoreIUList);
                changed = true;
            }
        }
    }
    EndUndoEdit(0, 0);
    if (changed) {
        RefreshStaffToolHandles();
        UpdateDocumentViews(16);
    }
    return changed;
}
