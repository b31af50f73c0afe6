/*
 * Maintains the selection items for drawn expressions and works out which copy of a group leads
 * it. RebuildExpressionHandles copies staff, measure, group and offsets from the tracker reports
 * into the items, and the other functions work from those keys. Leadership is not stored:
 * IsGroupLeader derives it from the saved assignment, its staff list and the staves of the system,
 * and the group functions build on that answer. SnapshotExpressionSelection has to run before a
 * search among marked handles, because FindGroupLeader and IsLeaderSelected match those by their
 * snapshot and not by their current keys.
 */
#include "stv/markingtools/expression_selection.h"

#include "stv/markingtools/base_line_window.h"
#include "stv/markingtools/beat_attachment.h"
#include "stv/markingtools/expression_attachment_line.h"
#include "velmar/db/current_state.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/reports/expression_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/records/layers.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"

namespace {

int16_t openBaselineKind = 0;

// The group id a handle carries (its group word).
int16_t GroupOf(const SELECTIONS& item)
{
    return item.extraKey6;
}

// The reference that recognises the same drawn expression again.
uint32_t DrawnReference(const Expression_Object& report)
{
    // The casts to 16 bits keep a negative assignment number from spreading its sign into the
    // upper half. Expression 5 with assignment number 3 gives 0x00050003.
    return (uint32_t(uint16_t(report.expressionId)) << 16) | uint16_t(report.assignmentInci);
}

// A negative layer index skips both layer tests. The hide flag consulted depends on whether the
// score (part 0) or a part is current, so an expression hidden in the score can still get a handle
// in a part.
bool ShownInView(const Expression_Object& report)
{
    if (report.layerIndex >= 0) {
        const bool onLayer = !GetShowActiveLayerOnly() || report.layerIndex == GetCurrentLayer();
        if (!onLayer || !IsLayerShown(report.layerIndex, nullptr))
            return false;
    }
    if (CurrentPartID == 0)
        return (report.flag & kExprAssignHiddenInScore) == 0;
    return (report.flag & kExprAssignHiddenInParts) == 0;
}

// The staff in the first or last notated slot of the instruments-used list.
int16_t StaffAtSlotEnd(const IULIST& slots, bool last)
{
    int16_t found = 0;
    for (int32_t i = 0; i < slots.GetCount(); ++i) {
        const int16_t staff = slots.GetItems()[i].inst;
        // Entries of 0 or less and 0x7FFF are passed over; when the list holds nothing else, the
        // answer is 0.
        if (staff <= 0 || staff == 0x7FFF)
            continue;
        if (!last)
            return staff;
        found = staff;
    }
    return found;
}

// The slot index counts from 0, and -1 means the staff is not in the list. LeadingStaff tests the
// sign to skip staves absent from the system.
int32_t SlotOf(const IULIST& slots, int16_t staff)
{
    for (int32_t i = 0; i < slots.GetCount(); ++i)
        if (slots.GetItems()[i].inst == staff)
            return i;
    return -1;
}

// The leading staff of a staff list in the system of the tracker.
int16_t LeadingStaff(const ShowStaffList& list, const IMTRACKER& tracker)
{
    const IULIST slots(tracker.staffList);
    ShowStaffList copy = list;
    const STVLIST<int16_t>* first = copy.GetSubList(ShowStaffList::ScoreListTag(SL_TYPE_CATEGORY));
    if (!first)
        return 0;
    // In the score the member with the lowest slot leads, whatever its place in the staff list.
    // With slots holding staves 3, 1, 2 and a list of 2 and 3, staff 2 is found in slot 2 and
    // staff 3 in slot 0, so 3 leads.
    if (CurrentPartID == 0) {
        int16_t leader = 0;
        int32_t bestSlot = -1;
        for (int32_t i = 0; i < first->GetCount(); ++i) {
            int16_t staff = first->GetItems()[i];
            if (staff == kStaffListEveryStaff || staff == kStaffListTopStaff)
                staff = StaffAtSlotEnd(slots, false);
            else if (staff == kStaffListBottomStaff)
                staff = StaffAtSlotEnd(slots, true);
            const int32_t slot = SlotOf(slots, staff);
            if (slot >= 0 && (bestSlot < 0 || slot < bestSlot)) {
                bestSlot = slot;
                leader = staff;
            }
        }
        return leader;
    }
    // With a part current, list order decides instead of slot order: the last listed staff that
    // has a slot is kept. An every-staff or top-staff entry answers 1 at once.
    int16_t leader = 0;
    for (int32_t i = 0; i < first->GetCount(); ++i) {
        const int16_t staff = first->GetItems()[i];
        if (staff == kStaffListEveryStaff || staff == kStaffListTopStaff)
            return 1;
        if (SlotOf(slots, staff) >= 0)
            leader = staff;
    }
    return leader;
}

BEAT_AUX_INFO AuxOf(const SELECTIONS& item)
{
    return ExpressionAuxOf(item);
}

}  // namespace

bool IsExpressionHandle(const SELECTIONS& item)
{
    return item.valid && item.itemKind == kExpressionHandleKind;
}

BEAT_AUX_INFO ExpressionAuxOf(const SELECTIONS& item)
{
    BEAT_AUX_INFO aux;
    item.CopyAuxDataTo(aux);
    return aux;
}

// Finds or makes an item for each report in view. Items are added or updated here, none is
// deleted, and without a tracker list nothing changes.
void RebuildExpressionHandles()
{
    const IMTREPORTLIST* trackers = GetCurrentTrackerList();
    if (!trackers)
        return;
    for (int32_t t = 0; t < trackers->GetTrackerCount(); ++t) {
        const IMTRACKER* tracker = trackers->GetTracker(t);
        if (!tracker)
            continue;
        for (const Expression_Object& report : trackers->GetExpressionReports(t)) {
            if (!ShownInView(report))
                continue;
            StGStateScales kept;
            // The scales stored with the report have to be in force before its position is
            // converted, so this comes ahead of both device conversions.
            report.placement.scales.Restore();
            const int32_t deviceX = HandleVvpu64ToDevX(report.placement.x);
            const int32_t deviceY = HandleVvpu64ToDevY(report.placement.y);
            SELECTIONS* item = nullptr;
            // Measure, staff, kind and assignment number together identify a handle. The staff is
            // needed because copies of a group in one measure are told apart by it.
            const int32_t found = FindSelection(-1, uint16_t(tracker->measure), uint16_t(tracker->staff),
                                                kExpressionHandleKind, report.assignmentInci, 0, nullptr, 2, 0x7FFF);
            if (found >= 0) {
                item = GetSelectionAt(found);
                item->DeleteCachedBitmap();
            } else {
                const int32_t made = NewSelection();
                item = made >= 0 ? GetSelectionAt(made) : nullptr;
                // Only a new item is set to unmarked. A reused one keeps its mark, so the user's
                // selection survives a redraw.
                if (item)
                    item->marked = false;
            }
            if (!item)
                continue;
            item->keyHigh = uint16_t(tracker->measure);
            item->keyLow = uint16_t(tracker->staff);
            item->itemKind = kExpressionHandleKind;
            item->staffWord = report.assignmentInci;
            item->staff = tracker->staff;
            item->measure = tracker->measure;
            // Only the low 16 bits of the offset are kept: 0x12345 becomes 0x2345.
            // RefreshExpressionOffsets later refills this word and the next two from the stored
            // assignment.
            item->position = int16_t(report.horizOffset & 0xFFFF);
            item->xOrigin = report.beatWords[0];
            item->yOrigin = report.beatWords[1];
            item->extraKey6 = report.staffGroup;
            item->extraKey7 = tracker->system;
            item->drawnObject = DrawnReference(report);
            item->point = POINT{deviceX, deviceY};
            // Placement is held in 64ths of a page unit, and the division drops the fraction: 130
            // becomes 2.
            item->pagePoint = POINT{report.placement.x / 64, report.placement.y / 64};
            BEAT_AUX_INFO aux;
            if (found >= 0) {
                // A handle drawn again keeps its drag's snapshot (the view
                // is drawn again while the drag goes on); its attachment
                // positions are listed afresh.
                const BEAT_AUX_INFO kept = ExpressionAuxOf(*item);
                aux.group = kept.group;
                aux.snapshotGroup = kept.snapshotGroup;
                aux.snapshotMeasure = kept.snapshotMeasure;
                aux.snapshotHorz = kept.snapshotHorz;
                aux.snapshotVert = kept.snapshotVert;
                aux.anchored = kept.anchored;
                aux.anchorBeatX = kept.anchorBeatX;
                aux.anchorX = kept.anchorX;
            }
            aux.staff = tracker->staff;
            aux.measure = tracker->measure;
            aux.layer = report.layerIndex;
            // The aux data was edited in a local copy, so nothing reaches the item until this
            // call.
            item->SetAuxData(aux);
        }
    }
}

void RefreshExpressionSelection(bool draw)
{
    RebuildExpressionHandles();
    if (!draw)
        return;
    DrawSelections();
    DrawExpressionAttachmentLines(nullptr, true);
}

void RefreshExpressionOffsets()
{
    // The false argument makes the walk visit unmarked items too; the functions that want marked
    // ones pass true.
    for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true)) {
        if (item->itemKind != kExpressionHandleKind)
            continue;
        MEASEXPRASSIGN assign;
        // A handle whose assignment can't be loaded keeps the offsets it had.
        if (!assign.Load(item->measure, item->staffWord))
            continue;
        item->position = int16_t(assign.horzVduOffLo);
        item->xOrigin = assign.horzVvpuOff;
        item->yOrigin = assign.vertOff;
    }
}

void SnapshotExpressionSelection()
{
    for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true)) {
        BEAT_AUX_INFO aux = AuxOf(*item);
        aux.staff = item->staff;
        aux.measure = item->measure;
        // Measure and group are stored a second time as a snapshot, so a marked leader can still
        // be matched by where it started if its current keys change afterwards.
        aux.snapshotMeasure = item->measure;
        aux.group = GroupOf(*item);
        aux.snapshotGroup = GroupOf(*item);
        aux.snapshotHorz = item->xOrigin;
        aux.snapshotVert = item->yOrigin;
        // A new snapshot drops any earlier anchor, which RebuildExpressionHandles would otherwise
        // carry on from redraw to redraw.
        aux.anchored = false;
        item->SetAuxData(aux);
        // This is the item's own point field, separate from the BEAT_AUX_INFO block set just
        // above.
        item->aux = item->point;
    }
}

// Needs a group id above 0, a tracker for the handle's staff and measure, and a stored assignment;
// if one is missing the answer is false. The assignment is loaded anew on each call, so loops here
// test the cheaper keys first where they can.
bool IsGroupLeader(const SELECTIONS& handle)
{
    if (GroupOf(handle) <= 0)
        return false;
    IMTRACKER tracker;
    if (FindStaffTracker(handle.staff, handle.measure, &tracker) < 0)
        return false;
    MEASEXPRASSIGN assign;
    if (!assign.Load(handle.measure, handle.staffWord))
        return false;
    const ShowStaffList list(SL_TYPE_CATEGORY, assign.staffList, false);
    return LeadingStaff(list, tracker) == handle.staff;
}

// Null has two meanings: the handle leads its own group, or no leader was found. Callers that must
// tell them apart have to ask IsGroupLeader.
SELECTIONS* FindGroupLeader(const SELECTIONS& handle, bool markedOnly)
{
    if (IsGroupLeader(handle))
        return nullptr;
    for (SELECTIONS* item = NextSelection(nullptr, markedOnly, true); item;
         item = NextSelection(item, markedOnly, true)) {
        if (item == &handle || !IsExpressionHandle(*item))
            continue;
        if (markedOnly) {
            // Among marked handles the candidate's snapshot is compared with the current keys of
            // the handle asked about; the other branch compares current keys on both sides.
            const BEAT_AUX_INFO aux = AuxOf(*item);
            if (aux.snapshotGroup == GroupOf(handle) && aux.snapshotMeasure == handle.measure &&
                IsGroupLeader(*item))
                return item;
        } else if (GroupOf(*item) == GroupOf(handle) && item->measure == handle.measure && IsGroupLeader(*item)) {
            return item;
        }
    }
    return nullptr;
}

bool IsLeaderSelected(const SELECTIONS& handle)
{
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
        if (!IsExpressionHandle(*item) || !IsGroupLeader(*item))
            continue;
        const BEAT_AUX_INFO aux = AuxOf(*item);
        if (aux.snapshotMeasure == handle.measure && aux.snapshotGroup == GroupOf(handle))
            return true;
    }
    return false;
}

// The tests run from cheapest to dearest. A copy in group 4 whose leader is not marked fails all
// three, so it is not moved on its own.
bool IsMovedDirectly(const SELECTIONS& handle)
{
    return GroupOf(handle) < 1 || IsGroupLeader(handle) || IsLeaderSelected(handle);
}

void SelectGroupCopiesIn(SelectionList& list, bool leadersOnly, STVLIST<uint32_t>* references)
{
    // The marked groups first, so that copies marked here do not spread.
    std::vector<std::pair<int16_t, int16_t>> groups;
    for (SELECTIONS* item = list.Next(nullptr, true, true); item; item = list.Next(item, true, true)) {
        if (item->itemKind != kExpressionHandleKind || GroupOf(*item) <= 0)
            continue;
        if (leadersOnly && !IsGroupLeader(*item))
            continue;
        // Two marked copies of one group enter it twice. That does no harm, since the second pass
        // finds the copies already marked and skips them.
        groups.emplace_back(item->measure, GroupOf(*item));
    }
    for (const auto& [measure, group] : groups)
        for (SELECTIONS* item = list.Next(nullptr, false, true); item; item = list.Next(item, false, true)) {
            if (item->itemKind != kExpressionHandleKind || item->measure != measure || GroupOf(*item) != group ||
                item->marked)
                continue;
            item->marked = true;
            // Only handles marked by this call are added. If one of three copies was marked
            // before, the list gains two references.
            if (references)
                references->Add(item->drawnObject);
        }
}

void SelectGroupCopies(bool leadersOnly, STVLIST<uint32_t>* references)
{
    if (SelectionList* list = GetSelectionList())
        SelectGroupCopiesIn(*list, leadersOnly, references);
}

void UnmarkGroupFollowers()
{
    for (SELECTIONS* leader = NextSelection(nullptr, true, true); leader;
         leader = NextSelection(leader, true, true)) {
        if (!IsExpressionHandle(*leader) || !IsGroupLeader(*leader))
            continue;
        // The leader itself is left out, so it stays marked and the outer walk can go on from it.
        // A group whose leader is not marked is never reached here and keeps its marks.
        for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true))
            if (item != leader && item->itemKind == leader->itemKind && item->measure == leader->measure &&
                GroupOf(*item) == GroupOf(*leader))
                item->marked = false;
    }
}

int16_t GetOpenBaselineKind()
{
    return openBaselineKind;
}

void SetOpenBaselineKind(int16_t kind)
{
    openBaselineKind = kind;
}

void CloseActiveBaseline()
{
    if (openBaselineKind == 1)
        ExprAboveBaseLineWindow.Close();
    else if (openBaselineKind == 2)
        ExprBelowBaseLineWindow.Close();
}
