/*
 * Moves expression assignments by a mouse or key delta and carries the change over to records,
 * handles and drawn reports. MoveExpressionSelection walks the marked handles: each either gets
 * its offsets shifted or goes through ReattachHandle, which picks a target cell and beat and lets
 * ApplyExpressionMove rewrite record, handle and report. An assignment is addressed by measure and
 * incidence, so taking one out lowers the later incidences of that measure; the Shift and Forget
 * functions carry that over to handles and reports. MoveGroupCopies runs last and applies the
 * leaders' finished moves to the unmarked copies of their groups.
 */
#include "stv/markingtools/expression_moving.h"

#include <algorithm>
#include <vector>

#include "stv/markingtools/beat_attachment.h"
#include "stv/markingtools/expression_attachment_line.h"
#include "stv/markingtools/expression_selection.h"
#include "stv/tools/stv_track_mouse.h"
#include "velmar/db/current_state.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/records/expression_defs.h"
#include "velmar/measuredraw/expression_placement.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/graphics/update_rect_list.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/expression_report.h"
#include "velmar/reports/report_kind_lists.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/services/view_services.h"
#include "velmar/util/engine_math.h"
#include "velmar/view/cell_redraw.h"
#include "velmar/view/selection_list.h"

namespace {

// The snap kind of an expression handle.
constexpr int32_t kExpressionSnapKind = 9;

const IMTRACKER* TrackerAt(int32_t index)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    return list ? list->GetTracker(index) : nullptr;
}

// A percent of 0 counts as 100; used as it is, it would turn every scaled offset into 0.
int32_t UsablePercentOf(int16_t system, int16_t staff)
{
    const int32_t percent = GetStaffPercentInSystem(system, staff);
    return percent == 0 ? 100 : percent;
}

// Halves round away from zero: 75 percent of 10 is 7.5 and gives 8, and 75 percent of -10 gives
// -8.
int32_t PercentOf(int32_t percent, int32_t value)
{
    return RoundHalfAwayToInt32(double(percent) * value / 100.0);
}

// The record's offsets have 16 bits. 40000 becomes 32767 here, where a plain cast would wrap to
// -25536.
int16_t Clamp16(int32_t value)
{
    return int16_t(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// The flag bits hold the layer plus one, which leaves 0 free for no layer: bits of 3 give layer 2,
// bits of 0 give -1.
int16_t LayerOf(const MEASEXPRASSIGN& assign)
{
    const int16_t bits = int16_t(assign.flag & kExprAssignLayerMask);
    return bits != 0 ? int16_t(bits - 1) : int16_t(-1);
}

// The inverse of LayerOf: a layer of -1 writes 0 and so clears the bits, while the other flags are
// kept.
void SetLayer(MEASEXPRASSIGN& assign, int16_t layer)
{
    assign.flag = uint16_t((assign.flag & ~kExprAssignLayerMask) | uint16_t(layer + 1));
}

// An expression whose category uses a staff list keeps its staff assignment when it moves; only
// the others may be given the staff they are dropped on.
bool FollowsStaff(const MEASEXPRASSIGN& assign)
{
    return !MarkingCategory(assign.GetCategoryID()).UsesStaffList();
}

// The report of an assignment in a cell; false when the cell has none.
bool FindCellReport(int32_t cell, int16_t inci, Expression_Object* out)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return false;
    for (const Expression_Object& report : list->GetExpressionReports(cell))
        if (report.assignmentInci == inci) {
            *out = report;
            return true;
        }
    return false;
}

// Moves one assignment's report from its old cell to the cell of its new
// staff and measure with its new incidence and place.
void MoveExpressionReports(int16_t oldInci, int16_t newInci, int32_t fromTracker, int16_t oldMeasure,
                           int16_t newStaff, int16_t newMeasure, const ExprMovePosition& position, int16_t layer)
{
    IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return;
    Expression_Object report;
    // Taken as a copy, because the cell's own report is removed below before the changed one is
    // added to the target cell.
    if (!FindCellReport(fromTracker, oldInci, &report))
        return;
    if (newMeasure != oldMeasure) {
        ForgetAssignmentReports(oldMeasure, oldInci, report.expressionId);
        // The assignment has left this measure, so the handles of the later ones move down by one.
        // The moved handle already names its new measure and is not touched by this pass.
        ShiftSelectedIncis(oldMeasure, oldInci);
        report.assignmentInci = newInci;
        report.horizOffset = position.vdu;
        report.beatWords[0] = position.page;
    } else if (ReportKindLists* cell = list->GetCellReports(fromTracker)) {
        // Another staff of the same measure: the incidences stay.
        for (int32_t i = 0; i < cell->expressions.GetCount(); ++i)
            if (cell->expressions.GetItems()[i].IsSameItem(report)) {
                cell->expressions.RemoveAt(i);
                break;
            }
    }
    report.staff = newStaff;
    report.measure = newMeasure;
    report.layerIndex = layer;
    // The new cell may have no tracker; then no report is added, though the old one is already
    // gone.
    const int32_t target = list->FindStaffTracker(newStaff, newMeasure, nullptr);
    if (target >= 0)
        list->AddExpressionReport(target, report);
}

// The handle (and its aux data) takes the assignment's new cell.
void ApplyExpressionMove(MEASEXPRASSIGN& assign, SELECTIONS& handle, int32_t fromIndex, const IMTRACKER& from,
                         const IMTRACKER& to, const ExprMovePosition& position, bool followsStaff)
{
    // Kept before the handle is rewritten, since the reports are still filed under the old
    // incidence. The record is updated first because only that yields the new incidence.
    const int16_t oldInci = handle.staffWord;
    const int16_t newInci =
        UpdateAssignmentForMove(assign, from.measure, oldInci, to.staff, to.measure, position, followsStaff);
    const int16_t layer = LayerOf(assign);
    handle.staff = to.staff;
    handle.measure = to.measure;
    handle.keyHigh = uint16_t(to.measure);
    handle.keyLow = uint16_t(to.staff);
    handle.staffWord = newInci;
    handle.extraKey7 = to.system;
    BEAT_AUX_INFO aux = ExpressionAuxOf(handle);
    aux.layer = layer;
    handle.SetAuxData(aux);
    MoveExpressionReports(oldInci, newInci, fromIndex, from.measure, to.staff, to.measure, position, layer);
}

// A handle given a new beat, measure or staff (the move of a handle that
// is moved directly while re-attaching is on).
void ReattachHandle(SELECTIONS& handle, MEASEXPRASSIGN& assign, int32_t fromIndex, bool nudge, int32_t pageDx,
                    int32_t pageDy, int32_t baseHorz, int32_t baseVert, const POINT& page)
{
    const IMTRACKER* fromPtr = TrackerAt(fromIndex);
    if (!fromPtr)
        return;
    const IMTRACKER from = *fromPtr;
    int32_t code = 0;
    IMTRACKER located;
    int32_t toIndex = LocateTrackerForItem(handle.point, 0, 0, false, &code, &located, false, false, -1);
    // When no cell is found at the handle's point, the move starts from the cell the handle came
    // from.
    if (toIndex < 0)
        toIndex = fromIndex;
    ExprPlacement placement;
    assign.GetPlacement(placement);
    const bool beatAttached = assign.IsBeatPositioned();
    // The drag's first call sees the item where it stands; a nudge starts
    // from the record each time. The handle stands at a corner of the
    // drawn item, not at its beat: its own x would pick the beat nearest
    // that corner, and a drag straight up would change the beat.
    if (nudge || !ExpressionAuxOf(handle).anchored) {
        const int32_t vdu = beatAttached ? assign.GetMeasurePos() : 0;
        const int32_t beatX = GetAttachmentPageX(handle, from, vdu, true);
        const int32_t origin = HorizontalOrigin(handle, from, placement, beatAttached, vdu, ExpressionAuxOf(handle).layer);
        BEAT_AUX_INFO aux = ExpressionAuxOf(handle);
        aux.anchored = true;
        aux.anchorBeatX = beatX;
        // anchorBeatX is where the item's beat stands, anchorX where the item itself stands: an
        // origin of 400 and an offset of 15 give 415. A drag keeps both and adds its total delta
        // to them at each step.
        aux.anchorX = origin + baseHorz;
        handle.SetAuxData(aux);
    }
    const bool followsStaff = FollowsStaff(assign);
    // Both calls may replace toIndex, so the target tracker is fetched only after them.
    CheckVertBounds(fromIndex, &toIndex, page.y, followsStaff);
    ChooseTargetTracker(fromIndex, &toIndex, page.x, placement.horizontalMode);
    const IMTRACKER* toPtr = TrackerAt(toIndex);
    if (!toPtr)
        return;
    IMTRACKER to = *toPtr;
    const bool deltas = pageDx != 0 || pageDy != 0;
    // A zero move leaves the record alone, but returns only after the anchor has been stored; the
    // opening call of a drag depends on that order.
    if (!deltas)
        return;
    if (const SELECTIONS* leader = FindGroupLeader(handle, true)) {
        // A follower goes where its leader went.
        if (leader->measure != to.measure) {
            IMTRACKER inLeaders;
            // The same staff in the leader's measure. If that cell has no tracker, the handle's
            // own target stands.
            if (FindStaffTracker(to.staff, leader->measure, &inLeaders) >= 0)
                to = inLeaders;
        }
        if (to.measure != handle.measure) {
            handle.extraKey6 = leader->extraKey6;
            assign.staffGroup = leader->extraKey6;
        }
    } else if (IsGroupLeader(handle) && to.measure != handle.measure) {
        // Group numbers are given out per measure, so the old number could already belong to
        // another group in the new one. The leader takes a fresh number, and its followers copy it
        // from the leader's handle.
        const int16_t group = GetNextGroupNumber(to.measure);
        handle.extraKey6 = group;
        assign.staffGroup = group;
    }
    // The beat moves by the mouse's way across the page, and the item with
    // it: sideways over the beats it passes, and not at all straight up.
    const BEAT_AUX_INFO anchor = ExpressionAuxOf(handle);
    // With the beat and the item both on 400 plus an offset of 15, a pageDx of 120 looks for a
    // beat at 520 and puts the item at 535. If the beat found has its origin at 500, the new
    // offset is 35, so the item stays under the mouse although its beat changed.
    ExprMovePosition position = ComputeHorizontalPlacement(handle, to, placement, beatAttached,
                                                           anchor.anchorBeatX + pageDx, anchor.anchorX + pageDx);
    if (nudge)
        KeepPageOffsetOnNudge(assign, pageDx, &position);
    const int32_t vert = GetReattachedVertOffset(baseVert, handle, from, to, baseVert, pageDy, true);
    assign.vertOff = Clamp16(vert);
    ApplyExpressionMove(assign, handle, fromIndex, from, to, position, followsStaff);
}

// The marked handles' drawn cells, each once.
struct CellKey {
    int16_t staff;
    int16_t measure;
    bool operator==(const CellKey& other) const { return staff == other.staff && measure == other.measure; }
};

void AddCell(std::vector<CellKey>& cells, int16_t staff, int16_t measure)
{
    const CellKey key{staff, measure};
    if (std::find(cells.begin(), cells.end(), key) == cells.end())
        cells.push_back(key);
}

void AddLineRects(UpdateRectList* updateList, bool draw)
{
    STVLIST<ERECT> lines;
    // Called before the test for a list, because with draw set the lines have to appear even when
    // nobody collects their rectangles.
    DrawExpressionAttachmentLines(&lines, draw);
    if (!updateList)
        return;
    for (int32_t i = 0; i < lines.GetCount(); ++i)
        updateList->AddRect(lines.GetItems()[i]);
}

}  // namespace

// Keeps the layer if the staff uses it in this measure; otherwise takes the only used layer, or -1
// when there is none or a choice of several. With only layer 2 in use, layer 0 becomes 2; with
// layers 0 and 2 in use, layer 1 becomes -1.
int16_t FitExpressionLayer(int16_t layer, int16_t staff, int16_t measure)
{
    const uint16_t mask = GetUsedLayerMask(uint16_t(staff), uint16_t(measure), 0);
    if (layer >= 0 && IsLayerInMask(layer, mask))
        return layer;
    if (CountLayersInMask(mask) != 1)
        return -1;
    for (int16_t l = 0; l < 4; ++l)
        if (IsLayerInMask(l, mask))
            return l;
    return -1;
}

// Corrects the target measure so that, for the modes listed, an item changes measure only after
// passing the middle of the neighbouring one. For other modes the result of CheckHorzBounds
// stands.
void ChooseTargetTracker(int32_t fromTracker, int32_t* toTracker, int32_t x, int32_t horizontalMode)
{
    if (!toTracker)
        return;
    CheckHorzBounds(toTracker, x);
    const IMTRACKER* from = TrackerAt(fromTracker);
    const IMTRACKER* to = TrackerAt(*toTracker);
    if (!from || !to || to->measure == from->measure)
        return;
    const int32_t middle = to->left + to->width / 2;
    switch (horizontalMode) {
    case 0:
    case 1:
    case 2:
    case 7:
    case 8:
        // Moving left: with the old cell starting at 300 and the target running from 100 to 300,
        // the middle is 200. At x 250 the item still belongs to the old measure, at 190 it goes
        // over.
        if (x < from->cellLeft && x > middle)
            *toTracker = fromTracker;
        break;
    case 6:
        // The mirror case, moving right: with the target running from 500 to 700, x 550 stays in
        // the old measure and 600 goes over.
        if (x >= from->left + from->width && x < middle)
            *toTracker = fromTracker;
        break;
    default: break;
    }
}

// Gives the page x at which an item with a stored offset of 0 would stand. ReattachHandle adds the
// offset to it to get the item's place, and ComputeHorizontalPlacement subtracts it from a place
// to get the offset, so both directions must use this same function.
int32_t HorizontalOrigin(SELECTIONS& handle, const IMTRACKER& tracker, const ExprPlacement& placement,
                         bool beatAttached, int32_t position, int16_t layer)
{
    const int32_t percent = UsablePercentOf(tracker.system, tracker.staff);
    if (beatAttached) {
        const int32_t beat = GetAttachmentPageX(handle, tracker, position, true) +
                             PercentOf(percent, placement.horizontalOffset);
        if (placement.horizontalMode == kExprHorzBeat)
            return beat;
        const std::vector<ENTREPORT> entries =
            CollectEntryReports(tracker.staff, tracker.measure, tracker.system, position, layer, 0, false);
        // Without entries at this position there is nothing to align to, and the beat's own x
        // serves as origin.
        if (entries.empty())
            return beat;
        return PercentOf(percent, CalcXPosFromTracker(placement, tracker, entries));
    }
    return PercentOf(percent, CalcXPosFromTracker(placement, tracker, {})) + GetBeatChartOffset(tracker.measure);
}

ExprMovePosition ComputeHorizontalPlacement(SELECTIONS& handle, const IMTRACKER& toTracker,
                                            const ExprPlacement& placement, bool beatAttached, int32_t beatX,
                                            int32_t x)
{
    ExprMovePosition out;
    int16_t layer = -1;
    if (beatAttached) {
        int32_t position = 0;
        layer = GetAttachmentAtPageX(handle, toTracker, beatX, &position, nullptr, true);
        out.vdu = position;
    }
    // Worked out after the beat is found, since the origin moves with the beat and can depend on
    // the entries of the layer found with it.
    out.page = Clamp16(x - HorizontalOrigin(handle, toTracker, placement, beatAttached, out.vdu, layer));
    return out;
}

// Evens out what re-attaching does to the offset of a nudged item. On a sideways nudge an offset
// that came out unchanged still gets the step: stored 10, computed 10 and pageDx 4 give 14, while
// a computed 14 is left as it is. On an up or down nudge the stored offset is put back, so the
// item does not drift sideways.
void KeepPageOffsetOnNudge(const MEASEXPRASSIGN& assign, int32_t pageDx, ExprMovePosition* position)
{
    if (!position)
        return;
    if (pageDx != 0) {
        if (position->page == assign.horzVvpuOff)
            position->page = Clamp16(position->page + pageDx);
    } else if (position->page != assign.horzVvpuOff) {
        position->page = assign.horzVvpuOff;
    }
}

// Writes the new place into the assignment and returns its incidence. Within the same measure
// nothing is saved here and the caller must do it; in a new measure the old record is deleted and
// a new one saved. The caller then has to lower the later incidences of the old measure in handles
// and reports.
int16_t UpdateAssignmentForMove(MEASEXPRASSIGN& assign, int16_t oldMeasure, int16_t inci, int16_t newStaff,
                                int16_t newMeasure, const ExprMovePosition& position, bool followsStaff)
{
    // Compared before the new position is stored, while the record still holds the old one. A
    // grace note index belongs to the old beat and is reset when the beat changes.
    if (position.vdu != assign.GetMeasurePos() && assign.IsBeatPositioned())
        assign.graceNoteIndex = 0;
    // The 32-bit position is split into two halves: 70000 is stored as 4464 in the low half and 1
    // in the high half, and the signed high half carries the sign of a negative position.
    assign.horzVduOffLo = uint16_t(uint32_t(position.vdu) & 0xFFFF);
    assign.horzVduOffHi = int16_t(uint32_t(position.vdu) >> 16);
    assign.horzVvpuOff = position.page;
    if (followsStaff) {
        if (assign.staffAssign > 0) {
            assign.staffAssign = newStaff;
        } else if (assign.staffAssign == -1 || assign.staffAssign == -2) {
            IMTRACKER cell;
            const uint16_t list = FindStaffTracker(newStaff, newMeasure, &cell) >= 0 ? cell.staffList : 0;
            // An assignment of -1 or -2 is kept as long as it still resolves to the new staff
            // through that cell's staff list; otherwise the staff number itself replaces it.
            if (assign.GetStaff(list, false) != newStaff)
                assign.staffAssign = newStaff;
        }
    }
    if (newMeasure == oldMeasure)
        return inci;
    DeleteMeasExprAssignAndUpdate(oldMeasure, inci);
    // Only an assignment without a staff list has its layer fitted, because the layers in use are
    // looked up for one staff.
    if (assign.staffList == 0) {
        const int16_t staff = assign.staffAssign > 0 ? assign.staffAssign : newStaff;
        SetLayer(assign, FitExpressionLayer(LayerOf(assign), staff, newMeasure));
    }
    return assign.SaveNew(newMeasure);
}

bool IsAssignmentSelected(int16_t measure, int16_t inci)
{
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true))
        if (item->itemKind == kExpressionHandleKind && item->measure == measure && item->staffWord == inci)
            return true;
    return false;
}

// Follows the removal of one assignment: when 3 is gone, 4 becomes 3 and 2 stays. To be called
// once per removal, since a second call would lower the same handles again.
void ShiftSelectedIncis(int16_t measure, int16_t inci)
{
    for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true))
        if (item->itemKind == kExpressionHandleKind && item->measure == measure && item->staffWord > inci)
            --item->staffWord;
}

// The counterpart of ShiftSelectedIncis for drawn reports. It visits every tracker of the measure,
// because reports of later assignments can lie in the cells of different staves.
void ShiftReportIncis(int16_t measure, int16_t inci)
{
    IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return;
    for (int32_t t = 0; t < list->GetTrackerCount(); ++t) {
        const IMTRACKER* tracker = list->GetTracker(t);
        ReportKindLists* cell = list->GetCellReports(t);
        if (!tracker || !cell || tracker->measure != measure)
            continue;
        Expression_Object* items = cell->expressions.GetItems();
        for (int32_t i = 0; i < cell->expressions.GetCount(); ++i)
            if (items[i].assignmentInci > inci)
                --items[i].assignmentInci;
    }
}

void ForgetAssignmentReports(int16_t measure, int16_t inci, int16_t expressionId)
{
    IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return;
    for (int32_t t = 0; t < list->GetTrackerCount(); ++t) {
        const IMTRACKER* tracker = list->GetTracker(t);
        ReportKindLists* cell = list->GetCellReports(t);
        if (!tracker || !cell || tracker->measure != measure)
            continue;
        // Walked from the end, so that removing an item does not make the loop skip the one that
        // moves into its place.
        for (int32_t i = cell->expressions.GetCount() - 1; i >= 0; --i) {
            const Expression_Object& report = cell->expressions.GetItems()[i];
            if (report.assignmentInci == inci && report.expressionId == expressionId)
                cell->expressions.RemoveAt(i);
        }
    }
    // Must follow the removal: shifted first, the next assignment's report would take this
    // incidence and, with the same expression id, be removed too.
    ShiftReportIncis(measure, inci);
}

// With fromRecord set the deltas are one step on top of the stored offsets, as for a nudge;
// otherwise they are totals on top of the snapshot, as for a drag. The update list receives the
// attachment lines' rectangles and may be null.
void MoveExpressionSelection(int32_t dx, int32_t dy, bool fromRecord, bool snap, UpdateRectList* updateList)
{
    // Collects the lines where they are before anything moves; the call at the end adds their new
    // places, so both areas get repainted.
    AddLineRects(updateList, false);
    const bool reattach = IsBeatAttachOptionOn();
    std::vector<CellKey> cells;
    bool changedCell = false;
    for (SELECTIONS* handle = NextSelection(nullptr, true, true); handle;
         handle = NextSelection(handle, true, true)) {
        if (!IsExpressionHandle(*handle))
            continue;
        IMTRACKER from;
        const int32_t fromIndex = FindStaffTracker(handle->staff, handle->measure, &from);
        if (fromIndex < 0)
            continue;
        // The mouse's way on the page at the view's zoom.
        StGStateScales kept(TrackerViewSystemScale(from), false);
        int32_t pageDx = 0;
        int32_t pageDyUp = 0;
        int32_t deviceDx = SnapDeviceDeltaX(dx, &pageDx);
        int32_t deviceDy = SnapDeviceDeltaY(dy, &pageDyUp);
        if (snap)
            SnapItemMove(kExpressionSnapKind, *handle, pageDx, pageDyUp, from.page, &pageDx, &pageDyUp, &deviceDx,
                         &deviceDy);
        // Counted from the place kept in the aux data, not from the handle's present point, so
        // repeated drag steps do not add up.
        const POINT moved{handle->aux.x + deviceDx, handle->aux.y + deviceDy};
        if (moved.x != handle->point.x || moved.y != handle->point.y) {
            handle->point = moved;
            handle->DeleteCachedBitmap();
        }
        POINT page{0, 0};
        GlobalGState.DevPointToPage(handle->point, page);
        handle->pagePoint = page;
        MEASEXPRASSIGN assign;
        if (!assign.Load(handle->measure, handle->staffWord))
            continue;
        const BEAT_AUX_INFO aux = ExpressionAuxOf(*handle);
        // With a snapshot offset of 20, page deltas of 5 and then 8 give 25 and then 28. Starting
        // from the record, which the first step has already changed, would give 33.
        const int32_t baseHorz = fromRecord ? assign.horzVvpuOff : aux.snapshotHorz;
        const int32_t baseVert = fromRecord ? assign.vertOff : aux.snapshotVert;
        AddCell(cells, handle->staff, handle->measure);
        const int16_t oldStaff = handle->staff;
        const int16_t oldMeasure = handle->measure;
        if (IsMovedDirectly(*handle) && reattach) {
            ReattachHandle(*handle, assign, fromIndex, fromRecord, pageDx, pageDyUp, baseHorz, baseVert, page);
        } else if (pageDx != 0 || pageDyUp != 0) {
            assign.horzVvpuOff = Clamp16(baseHorz + pageDx);
            assign.vertOff = Clamp16(baseVert + pageDyUp);
        }
        // ReattachHandle may have changed the handle's measure and incidence, so they are read
        // again here and the record is saved at its new address.
        assign.Save(handle->measure, handle->staffWord);
        // The first entry redraws the cell the item left, this one the cell it reached; when they
        // are the same, AddCell keeps one.
        AddCell(cells, handle->staff, handle->measure);
        if (handle->staff != oldStaff || handle->measure != oldMeasure)
            changedCell = true;
        if (!fromRecord) {
            // The aux data follows the handle's present measure and group, while its snapshot
            // fields keep the old ones for MoveGroupCopies.
            BEAT_AUX_INFO now = ExpressionAuxOf(*handle);
            now.measure = handle->measure;
            now.group = handle->extraKey6;
            handle->SetAuxData(now);
        }
    }
    // Left until the walk is over, so that the selection list is not disturbed under it and a cell
    // shared by several handles is drawn once.
    for (const CellKey& cell : cells)
        RedrawCell(cell.staff, cell.measure);
    // A nudge into another cell updates the views here; a drag leaves that to its end instead of
    // paying for it at every step.
    if (fromRecord && changedCell)
        UpdateDocumentViews(0);
    AddLineRects(updateList, true);
}

void MoveGroupCopies()
{
    // With a part current, the copies keep their places and only the marked expressions have
    // moved.
    if (CurrentPartID != 0)
        return;
    // Redrawn after the walk: a redraw may rebuild the handles under it.
    std::vector<CellKey> cells;
    for (SELECTIONS* leader = NextSelection(nullptr, true, true); leader;
         leader = NextSelection(leader, true, true)) {
        if (!IsExpressionHandle(*leader) || !IsGroupLeader(*leader))
            continue;
        const BEAT_AUX_INFO aux = ExpressionAuxOf(*leader);
        MEASEXPRASSIGN moved;
        if (!moved.Load(leader->measure, leader->staffWord))
            continue;
        // The copies are still in the measure where the leader stood at the snapshot, under the
        // group number it had then; the leader's handle may already carry new values for both.
        const int16_t oldMeasure = aux.snapshotMeasure;
        const bool stayed = leader->measure == oldMeasure;
        for (int16_t inci = 0; inci < kMaxExpressionIncis;) {
            MEASEXPRASSIGN copy;
            if (!copy.Load(oldMeasure, inci))
                break;
            // Marked copies have already moved with the selection; the leader's way added again
            // would move them twice.
            if (copy.staffGroup != aux.snapshotGroup || IsAssignmentSelected(oldMeasure, inci)) {
                ++inci;
                continue;
            }
            // The copy goes by the leader's way, not to the leader's offset: a leader moved from
            // 10 to 25 takes a copy at 30 to 45.
            copy.vertOff = Clamp16(copy.vertOff + moved.vertOff - aux.snapshotVert);
            ExprMovePosition position;
            position.vdu = moved.GetMeasurePos();
            position.page = Clamp16(copy.horzVvpuOff + moved.horzVvpuOff - aux.snapshotHorz);
            copy.staffGroup = leader->extraKey6;
            if (stayed) {
                // In the same measure the copy is changed in place, so its incidence stays and the
                // walk goes on to the next one.
                copy.SetMeasurePos(position.vdu);
                copy.horzVvpuOff = position.page;
                copy.Save(oldMeasure, inci);
                ++inci;
                continue;
            }
            const int16_t staff = copy.GetPlacementStaff(leader->extraKey7, false);
            Expression_Object report;
            IMTRACKER oldCell;
            const int32_t oldIndex = FindStaffTracker(staff, oldMeasure, &oldCell);
            // The report is copied out before the assignment goes, because ForgetAssignmentReports
            // removes it from the old cell.
            const bool hadReport = oldIndex >= 0 && FindCellReport(oldIndex, inci, &report);
            // followsStaff is false here: a copy changes its measure with the leader but keeps its
            // own staff assignment.
            const int16_t newInci =
                UpdateAssignmentForMove(copy, oldMeasure, inci, staff, leader->measure, position, false);
            // The old measure has lost an assignment, so handles and reports of the later ones
            // must be lowered before the loop tests the same incidence again.
            ShiftSelectedIncis(oldMeasure, inci);
            ForgetAssignmentReports(oldMeasure, inci, copy.dynumber);
            if (hadReport && newInci >= 0)
                if (IMTREPORTLIST* list = GetCurrentTrackerList()) {
                    const int32_t target = list->FindStaffTracker(staff, leader->measure, nullptr);
                    if (target >= 0) {
                        report.measure = leader->measure;
                        report.assignmentInci = newInci;
                        report.horizOffset = position.vdu;
                        report.beatWords[0] = position.page;
                        report.beatWords[1] = copy.vertOff;
                        report.staffGroup = copy.staffGroup;
                        list->AddExpressionReport(target, report);
                    }
                }
            AddCell(cells, staff, oldMeasure);
            AddCell(cells, staff, leader->measure);
            // The following assignments moved down: the same incidence again.
        }
    }
    // Both the cells the copies left and those they reached are drawn.
    for (const CellKey& cell : cells)
        RedrawCell(cell.staff, cell.measure);
}
