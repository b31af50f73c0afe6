/*
 * Moves, nudges, drags and deletes the texts whose handles are marked in the selection list. Each
 * change walks that list, loads or deletes the assignment a handle names, and keeps the handles in
 * step with the records. Nudges and drags share the two MoveSelected functions, which open no undo
 * step themselves and rely on the caller's. A drag runs from TextBlockDragger through its
 * TextBlockDragHelper, which applies each mouse step to the records at once and closes the undo
 * step at the end.
 */
#include "stv/texttools/text_item_moves.h"

#include <algorithm>
#include <vector>

#include "stv/texttools/text_item_session.h"
#include "stv/tools/drag_delta.h"
#include "stv/tools/stv_edit_scopes.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/reports/page_reports.h"
#include "velmar/reports/report_kind_lists.h"
#include "velmar/reports/report_objects.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/services/view_services.h"
#include "velmar/reports/meas_attached_reports.h"
#include "velmar/text/meas_text_assign.h"
#include "velmar/text/page_text_assign.h"
#include "velmar/util/engine_math.h"
#include "velmar/view/grid_and_guides.h"
#include "velmar/util/music_window.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_mode.h"

namespace {

constexpr int32_t kMovedTextSnapGrid = 15;
// Positions in a measure may lie before its music.
constexpr uint16_t kMovedTextPosMode = 0x8;
constexpr int32_t kNudgeOnePixel = 64;

enum : int32_t {
    kNudgeLeft = 0x25,
    kNudgeUp = 0x26,
    kNudgeRight = 0x27,
    kNudgeDown = 0x28,
};

int32_t MoveSign(int32_t value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }

// The page move of a device move in whole VVPU: a move that rounds to
// nothing is still one unit (y up, so an upward device move is +1).
int32_t PageStepX(int32_t page64, int32_t device64)
{
    const int32_t step = VvpuFrom64(page64);
    // A device move of 64 that comes to 20/64 of a page unit gives step 0 and so returns 1.
    // Without this, small nudges at a high zoom would leave the record where it was.
    return step == 0 && device64 != 0 ? MoveSign(device64) : step;
}
int32_t PageStepY(int32_t page64, int32_t device64)
{
    const int32_t step = VvpuFrom64(page64);
    // Device y grows downward and page y upward, so the sign flips: a device move of +64 that
    // rounds to nothing gives -1.
    return step == 0 && device64 != 0 ? -MoveSign(device64) : step;
}

// Names one page text assignment: the page key it is filed under and its place in that key's list.
struct MovedAssignKey {
    uint16_t pageKey;
    uint16_t inci;
    bool operator==(const MovedAssignKey& other) const { return pageKey == other.pageKey && inci == other.inci; }
};

bool ContainsAssign(const std::vector<MovedAssignKey>& list, MovedAssignKey key)
{
    return std::find(list.begin(), list.end(), key) != list.end();
}

bool AnyTextMarked() { return NextSelection(nullptr, true, false) != nullptr; }

// The screen areas of the marked texts as they are drawn now, with the
// areas of their handles.
void CollectTextAreas(UpdateRectList& areas, UpdateRectList* handles)
{
    // The drawing functions add to the list, so it is emptied first. They also draw the texts
    // again, so this is more than a query.
    areas.SetCount(0);
    if (GetCurrentViewMode() == kPageViewMode)
        DrawMarkedPageTexts(&areas);
    DrawMarkedMeasureTexts(&areas);
    if (handles) {
        handles->SetCount(0);
        DrawSelectionsInWindow(*handles);
        for (int32_t i = 0; i < handles->GetCount(); ++i)
            areas.AddDeviceRect(handles->GetItems()[i]);
    }
}

}  // namespace

int32_t& TextNudgeStep()
{
    static int32_t step = kNudgeOnePixel;
    return step;
}

void MoveSelectedPageTexts(int32_t dx, int32_t dy, bool snap)
{
    if (GetCurrentViewMode() != kPageViewMode)
        return;
    // Several visible pages can show one assignment, each with its own handle. These lists hold
    // what is already written for the left and the right side, so a second handle does not add the
    // move again.
    std::vector<MovedAssignKey> doneLeft, doneRight;
    for (SELECTIONS* handle = NextSelection(nullptr, true, false); handle; handle = NextSelection(handle, true, false)) {
        if (handle->itemKind != kPageTextHandleKind)
            continue;
        const int16_t page = handle->extraKeyWords[0];
        const bool right = (page & 1) != 0;
        const MovedAssignKey key{handle->keyHigh, handle->keyLow};
        PageTextAssign assign;
        if (!assign.Load(key.pageKey, int16_t(key.inci)))
            continue;
        const bool own = assign.UsesRightPagePosition();
        // A text with its own right-page position is written once per side: shown on pages 2 and
        // 3, page 2 writes the left values and page 3 the right ones. Without one, the first
        // handle writes for both sides and puts the key in both lists.
        const bool done = own ? ContainsAssign(right ? doneRight : doneLeft, key)
                              : ContainsAssign(doneLeft, key) || ContainsAssign(doneRight, key);
        StGStateScales kept;
        // GetDragDelta is given no page or scale, so the page's scale has to be set before the
        // call.
        ApplyPageViewScale(page);
        const DragDelta d = GetDragDelta(dx, dy);
        int32_t hx = VvpuFrom64(d.deviceX);
        int32_t hy = VvpuFrom64(d.deviceY);
        int16_t x = 0, y = 0;
        assign.GetPosition(&x, &y, right);
        int32_t newX = x + PageStepX(d.pageX, dx);
        int32_t newY = y + PageStepY(d.pageY, dy);
        if (snap) {
            POINT deviceMove{0, 0}, pageMove{0, 0};
            // The correction is measured from the handle's present screen point and added on top
            // of the move.
            const POINT at = handle->GetScreenPoint();
            if (GridAndGuides::SnapPoint(page, at, kMovedTextSnapGrid, &deviceMove, &pageMove)) {
                newX += VvpuFrom64(pageMove.x);
                newY += VvpuFrom64(pageMove.y);
                hx += deviceMove.x;
                hy += deviceMove.y;
            }
        }
        if (!done) {
            // The record holds 16-bit values; a move past their range stops at the limit instead
            // of wrapping round.
            assign.SetPosition(ClampToInt16(newX), ClampToInt16(newY), right);
            assign.Save(key.pageKey, int16_t(key.inci));
            if (own) {
                (right ? doneRight : doneLeft).push_back(key);
            } else {
                doneLeft.push_back(key);
                doneRight.push_back(key);
            }
        }
        // The handle moves even when the record was written through another one, since each copy
        // has its own screen point.
        handle->OffsetDevicePosition(hx, hy);
    }
}

void MoveSelectedMeasureTexts(int32_t dx, int32_t dy, bool snap)
{
    for (SELECTIONS* handle = NextSelection(nullptr, true, false); handle; handle = NextSelection(handle, true, false)) {
        if (handle->itemKind != kMeasureTextHandleKind)
            continue;
        const int16_t staff = int16_t(handle->keyHigh);
        const int16_t measure = handle->extraKeyWords[0];
        const int16_t inci = int16_t(handle->keyLow);
        MeasTextAssign assign;
        IMTRACKER cell;
        if (!LoadMeasTextAssign(&assign, uint16_t(staff), uint16_t(measure), inci, nullptr) ||
            FindStaffTracker(staff, measure, &cell) < 0)
            continue;
        const float drawScale = GlobalGState.GetScale();
        StGStateScales kept;
        GlobalGState.SetFontScaling(cell.staffScale, false);
        // A staff scale of 0 or less cannot serve as a divisor below, so 100 percent takes its
        // place.
        const float horizontalScale = cell.staffScale > 0 ? cell.staffScale : 100.0f;
        const float verticalScale = horizontalScale;
        const DragDelta d = GetDragDelta(dx, dy);
        // xdisp is in VDU, to which a page distance cannot be added directly. It is turned into a
        // position in the measure, moved there, and turned back below with the same position mode.
        int32_t measureX = VduToMeasPos(staff, measure, assign.xdisp, cell.system, kMovedTextPosMode, 0);
        const int32_t mx = PageStepX(d.pageX, dx);
        if (mx != 0) {
            // Page units become the staff's own units. With a draw scale of 100 and a staff scale
            // of 50, 3 units give 6; with 50 and 200, 1 unit gives 0.25, which rounds to 0 and is
            // raised to 1.
            const int32_t q = RoundHalfAwayToInt32(double(mx) * drawScale / horizontalScale);
            measureX += q != 0 ? q : MoveSign(mx);
        }
        int32_t measureY = assign.ydisp;
        const int32_t my = PageStepY(d.pageY, dy);
        if (my != 0) {
            const int32_t q = RoundHalfAwayToInt32(double(my) * drawScale / verticalScale);
            measureY += q != 0 ? q : MoveSign(my);
        }
        int32_t hx = VvpuFrom64(d.deviceX);
        int32_t hy = VvpuFrom64(d.deviceY);
        if (snap) {
            POINT deviceMove{0, 0}, pageMove{0, 0};
            if (GridAndGuides::SnapPoint(cell.page, handle->GetScreenPoint(), kMovedTextSnapGrid, &deviceMove,
                                         &pageMove)) {
                measureX += RoundHalfAwayToInt32(double(VvpuFrom64(pageMove.x)) * drawScale / horizontalScale);
                measureY += RoundHalfAwayToInt32(double(VvpuFrom64(pageMove.y)) * horizontalScale / verticalScale);
                hx += deviceMove.x;
                hy += deviceMove.y;
            }
        }
        const int32_t vdu = MeasPosToVdu(cell.width, measureX, staff, measure, kMovedTextPosMode, 0);
        assign.xdisp = ClampToInt16(vdu);
        assign.ydisp = ClampToInt16(measureY);
        assign.Save(uint16_t(staff), uint16_t(measure), inci);
        handle->OffsetDevicePosition(hx, hy);
    }
}

void NudgeSelectedTexts(int32_t arrowKey)
{
    if (!AnyTextMarked())
        return;
    const int32_t key = arrowKey & 0xFFFF;
    const int32_t step = TextNudgeStep();
    const int32_t dx = key == kNudgeLeft ? -step : (key == kNudgeRight ? step : 0);
    const int32_t dy = key == kNudgeUp ? -step : (key == kNudgeDown ? step : 0);
    // Another key leaves here, before the session is ended or an undo step opened.
    if (dx == 0 && dy == 0)
        return;
    // Typed text is stored first, in the session's own undo step, before the nudge opens another.
    EndTextEditSession(true);
    // With false, copies on the other page side stay unmarked when the text has its own right-page
    // position, so the nudge moves just the side that was marked.
    MarkSiblingPageTextHandles(false, nullptr);
    // The handles come off the screen while they still hold their old points.
    EraseSelections();
    StartUndoEdit(kNudgeTextsUndoId, 0, 0, nullptr, 0, nullptr);
    if (GetCurrentViewMode() == kPageViewMode)
        MoveSelectedPageTexts(dx, dy, false);
    MoveSelectedMeasureTexts(dx, dy, false);
    EndUndoEdit(0, 0);
    // The views are drawn again from the records: the old places are wiped
    // and the texts drawn at their new ones.
    UpdateDocumentViews(16);
    RebuildTextSelections(false);
    DrawSelections();
}

void DeleteSelectedTexts()
{
    if (!AnyTextMarked())
        return;
    EndTextEditSession(true);
    EraseSelections();
    // Deleting an assignment takes the text off both page sides, so its copies are marked
    // whichever side they stand on.
    MarkSiblingPageTextHandles(true, nullptr);
    {
        StvDeleter deleter;
        deleter.Reset();
        deleter.Redraw();
    }
    StartUndoEdit(kDeleteTextsUndoId, 0, 0, nullptr, 0, nullptr);
    int32_t index = 0;
    // The search starts at index itself. A deletion removes that entry and leaves index alone, so
    // the entry that slides into its place is looked at next.
    while ((index = NextSelectionIndex(index - 1, true, false)) >= 0) {
        // A copy, because the list entry is removed while its keys are still needed.
        const SELECTIONS handle = *GetSelectionAt(index);
        if (handle.itemKind == kPageTextHandleKind) {
            DeletePageTextAssign(handle.keyHigh, int16_t(handle.keyLow));
            std::vector<Page_Att_Text_Object>& reports = GetPageReportList();
            reports.erase(std::remove_if(reports.begin(), reports.end(),
                                         [&](const Page_Att_Text_Object& report) {
                                             return report.listPage == int16_t(handle.keyHigh) &&
                                                    report.incidence == int16_t(handle.keyLow);
                                         }),
                          reports.end());
            // Every handle of the assignment goes; the later texts of the
            // page key move down one place.
            for (int32_t i = GetSelectionCount() - 1; i >= 0; --i) {
                const SELECTIONS* item = GetSelectionAt(i);
                if (item && item->itemKind == kPageTextHandleKind && item->keyHigh == handle.keyHigh &&
                    item->keyLow == handle.keyLow)
                    RemoveSelectionAt(i);
            }
            // With texts 0, 1 and 2 under one key, deleting 1 makes the old 2 the new 1. Its
            // handle has to follow, or a marked text 2 would next be looked up under a number that
            // is gone.
            for (SELECTIONS* item = NextSelection(nullptr, false, false); item;
                 item = NextSelection(item, false, false))
                if (item->itemKind == kPageTextHandleKind && item->keyHigh == handle.keyHigh &&
                    item->keyLow > handle.keyLow)
                    --item->keyLow;
            for (Page_Att_Text_Object& report : reports)
                if (report.listPage == int16_t(handle.keyHigh) && report.incidence > int16_t(handle.keyLow))
                    --report.incidence;
        } else if (handle.itemKind == kMeasureTextHandleKind) {
            const int16_t staff = int16_t(handle.keyHigh);
            const int16_t measure = handle.extraKeyWords[0];
            DeleteMeasTextAssigns(uint16_t(staff), uint16_t(measure), int16_t(handle.keyLow));
            RemoveSelectionAt(index);
            IMTRACKER cell;
            const int32_t trackerIndex = FindStaffTracker(staff, measure, &cell);
            IMTREPORTLIST* trackers = GetCurrentTrackerList();
            if (trackerIndex >= 0 && trackers) {
                if (ReportKindLists* lists = trackers->GetCellReports(trackerIndex)) {
                    // A report built from the staff, measure and incident alone serves as the
                    // pattern for the one to remove.
                    Meas_Att_Text_Object report(staff, measure);
                    report.textIncident = int16_t(handle.keyLow);
                    lists->Remove(report);
                }
            }
            for (SELECTIONS* item = NextSelection(nullptr, false, false); item;
                 item = NextSelection(item, false, false))
                if (item->itemKind == kMeasureTextHandleKind && item->keyHigh == handle.keyHigh &&
                    item->extraKeyWords[0] == measure && item->keyLow > handle.keyLow)
                    --item->keyLow;
        } else {
            // A marked handle of another kind is stepped over; without this the search would
            // return it again without end.
            ++index;
        }
    }
    EndUndoEdit(0, 0);
    UpdateDocumentViews(16);
    RebuildTextSelections(true);
}

// ---- Dragging --------------------------------------------------------------------------------

TextBlockDragHelper::TextBlockDragHelper(HWND dragWindow)
    : window(dragWindow ? dragWindow : GetMusicWindowItem(kMusicViewItem))
{
}

void TextBlockDragHelper::CollectAreas() { CollectTextAreas(updateList, &handleAreas); }

bool TextBlockDragHelper::BeginDrag(POINT)
{
    // Taken before the first move, while the texts stand at their old places.
    CollectAreas();
    StartUndoEdit(kMoveTextsUndoId, 0, 0, nullptr, 0, nullptr);
    // Tells EndDrag that there is an undo step to close, so a BeginDrag has to be followed by an
    // EndDrag.
    open = true;
    return true;
}

bool TextBlockDragHelper::DragBy(int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0)
        return true;
    // Whole pixels become 1/64 pixels: a step of 3 is passed as 192. Snapping waits for EndDrag;
    // here it would pull the texts to the grid at each mouse step.
    MoveSelectedPageTexts(dx * 64, dy * 64, false);
    MoveSelectedMeasureTexts(dx * 64, dy * 64, false);
    CollectAreas();
    return true;
}

bool TextBlockDragHelper::EndDrag(POINT, POINT, bool moved)
{
    if (moved) {
        // A zero move with snap on shifts each text by its grid correction alone.
        MoveSelectedPageTexts(0, 0, true);
        MoveSelectedMeasureTexts(0, 0, true);
    }
    // The moves made while dragging stay, committed or not.
    if (open)
        EndUndoEdit(0, 0);
    open = false;
    handleAreas = updateList;
    if (moved) {
        RebuildTextSelections(false);
        UpdateDocumentViews(16);
    }
    return true;
}

TextBlockDragger::TextBlockDragger(HWND window) : StvObjectDragger(window, STVLIST<uint32_t>()), helper(window)
{
    // The pointer leads into this same object, so a copied or moved dragger would still point at
    // the helper of the first one.
    dragStrategy = &helper;
}

bool TextBlockDragger::BeginTrack()
{
    last = startPoint;
    if (!helper.BeginDrag(startPoint))
        return false;
    // The helper has already opened the undo step, so a failing base class must not leave it open.
    if (!StvObjectDragger::BeginTrack()) {
        helper.EndDrag(startPoint, startPoint, false);
        return false;
    }
    return true;
}

bool TextBlockDragger::TrackStep()
{
    StvObjectDragger::TrackStep();
    if (current.x == last.x && current.y == last.y)
        return true;
    // The step is taken from the last point, since the records already hold the earlier moves: x
    // values of 100, 103 and 107 give steps of 3 and 4.
    helper.DragBy(current.x - last.x, current.y - last.y);
    last = current;
    // DragBy has just collected the areas at the new places; the base class gets them before the
    // repaint.
    AssignObjects(helper.updateList);
    InvalidateDraggedArea();
    return true;
}

bool TextBlockDragger::EndTrack()
{
    const bool ended = StvObjectDragger::EndTrack();
    // The base class finishes its tracking first; the snap pass and the rebuilding of the handles
    // come after it.
    helper.EndDrag(startPoint, current, moved != 0);
    return ended;
}

bool TrackTextDrag(POINT start)
{
    TextBlockDragger dragger;
    return dragger.Track(start, 2);
}
