/*
 * Finds the tracker cell that belongs to a device point or to the visible window, answering its
 * list index or -1 and copying the cell out on request. Some searches take the first cell that
 * contains the point, one ranks cells by distance, and one looks for a cell whose reference point
 * is in the window. Cell edges depend on scales that differ from cell to cell, so measuring
 * changes the shared GlobalGState. The searches that do this therefore set the view scale again or
 * restore a captured one before they return. In page view, GetPageAtPoint supplies the page that
 * keeps cells of other pages out.
 */
#include "velmar/reports/tracker_hit_tests.h"

#include <climits>
#include <cstdlib>

#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/layout/view_mode.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/page_reports.h"
#include "velmar/reports/report_hit.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/tracker_hit_lists.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/music_window.h"
#include "win32/winuser.h"

namespace {

// A cell's edges in device units, each at its own scale in the view; the hard
// displacement added unless `bare`.
struct CellDeviceEdges {
    int32_t left;
    int32_t right;
    int32_t start;
    int32_t upper;
    int32_t lower;
    POINT reference;
};

// Leaves GlobalGState at the staff scale of this cell, so callers must put their scale back once
// they are done with the cells.
CellDeviceEdges CellEdges(const IMTRACKER& cell, bool bare)
{
    GState& gs = GlobalGState;
    const int32_t x0 = bare ? 0 : gs.GetHardDisplacementX();
    const int32_t y0 = bare ? 0 : gs.GetHardDisplacementY();
    const int32_t yBase = gs.GetDeviceYBase();
    CellDeviceEdges edges{};
    // The order of the two SetScale calls matters: the horizontal edges and the reference point
    // are read at the system scale, the top and bottom lines at the staff scale.
    gs.SetScale(TrackerViewSystemScale(cell), false, true);
    edges.left = cell.DevLeftX() + x0;
    edges.right = cell.DevRightX() + x0;
    edges.start = gs.VvpuToDevX(cell.cellLeft) + x0;
    edges.reference = POINT{edges.left, cell.DevStaffY(yBase) + y0};
    gs.SetScale(TrackerViewStaffScale(cell), false, true);
    edges.upper = cell.DevTopLineY(yBase) + y0;
    edges.lower = cell.DevBottomLineY(yBase) + y0;
    return edges;
}

// The two conditions are independent: a placeholder that is also a non-staff cell needs both
// permissions.
bool CellRejected(const IMTRACKER& cell, bool acceptPlaceholders, bool acceptNonStaff)
{
    return (cell.staff == kPlaceholderStaffNumber && !acceptPlaceholders) || (cell.nonStaffSlot != 0 && !acceptNonStaff);
}

// The tolerance at the view percentage, in device units.
int32_t HitTolerance(float viewPercent)
{
    // Changes the global scale as a side effect, which the hit tests undo at their end.
    GlobalGState.SetScale(viewPercent, false, true);
    return GlobalGState.VvpuToDevY(kCellHitTolerance);
}

// A view scale of 0 or less counts as 100 percent.
float HitViewPercent()
{
    const float view = GlobalGState.GetViewScale();
    return view > 0.0f ? view : 100.0f;
}

// The first cell that contains the point decides. An axis that is switched off keeps the limits
// INT_MIN to INT_MAX and so rejects no point.
int32_t HitTestCells(POINT point, IMTRACKER* out, int32_t first, bool acceptPlaceholders, bool acceptNonStaff,
                     bool horizontal, bool vertical)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return -1;
    const float view = HitViewPercent();
    // Taken once before the loop, because CellEdges changes the scale; every cell then gets the
    // same margin in device units.
    const int32_t tolerance = HitTolerance(view);
    // With just one axis tested, cells on other pages can match the point as well, so page view
    // compares the page too. With both axes the position alone is enough.
    const bool pageFilter = (!horizontal || !vertical) && list->GetViewMode() == kPageViewMode;
    const int16_t page = pageFilter ? GetPageAtPoint(point) : 0;
    int32_t answer = -1;
    for (int32_t i = std::max(0, first); i < list->GetTrackerCount(); ++i) {
        const IMTRACKER& cell = *list->GetTracker(i);
        const CellDeviceEdges edges = CellEdges(cell, false);
        RECT rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
        if (horizontal) {
            rect.left = edges.left;
            rect.right = edges.right;
        }
        if (vertical) {
            rect.top = edges.upper - tolerance;
            rect.bottom = edges.lower + tolerance;
        }
        if (pageFilter && cell.page != page)
            continue;
        // Both ends are inclusive. Where one cell ends at 200 and the next starts at 200, x = 200
        // goes to the one earlier in the list.
        if (point.x < rect.left || point.x > rect.right || point.y < rect.top || point.y > rect.bottom)
            continue;
        if (!CellRejected(cell, acceptPlaceholders, acceptNonStaff)) {
            if (out)
                *out = cell;
            answer = i;
        }
        // Stops even when the cell was rejected, so a placeholder under the point gives -1 and not
        // a later cell that overlaps it.
        break;
    }
    GlobalGState.SetScale(view, false, true);
    return answer;
}

}  // namespace

int32_t HitTestStaffTrackers(POINT point, IMTRACKER* out, int32_t first, bool acceptPlaceholders,
                             bool acceptNonStaff)
{
    return HitTestCells(point, out, first, acceptPlaceholders, acceptNonStaff, true, true);
}

int32_t HitTestStaffTrackersVert(POINT point, IMTRACKER* out, bool acceptPlaceholders)
{
    return HitTestCells(point, out, 0, acceptPlaceholders, false, false, true);
}

int32_t HitTestStaffTrackersHorz(POINT point, IMTRACKER* out, bool acceptPlaceholders)
{
    return HitTestCells(point, out, 0, acceptPlaceholders, false, true, false);
}

// Like the test above, but right and bottom are exclusive, and a point in the margin above or
// below the staff is moved onto the nearer line. The point changes just when a cell is accepted.
int32_t HitTestStaffTrackersSnap(POINT* point, IMTRACKER* out, int32_t first, bool acceptPlaceholders,
                                 bool acceptNonStaff)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list || !point)
        return -1;
    const float view = HitViewPercent();
    const int32_t tolerance = HitTolerance(view);
    int32_t answer = -1;
    for (int32_t i = std::max(0, first); i < list->GetTrackerCount(); ++i) {
        const IMTRACKER& cell = *list->GetTracker(i);
        const CellDeviceEdges edges = CellEdges(cell, false);
        const bool inOuter = point->x >= edges.left && point->x < edges.right && point->y >= edges.upper - tolerance &&
                             point->y < edges.lower + tolerance;
        if (!inOuter)
            continue;
        if (!CellRejected(cell, acceptPlaceholders, acceptNonStaff)) {
            if (out)
                *out = cell;
            answer = i;
            const bool inInner = point->y >= edges.upper && point->y < edges.lower;
            // With lines at 100 and 140 and a tolerance of 10, y = 93 becomes 100 and y = 147
            // becomes 140.
            if (!inInner)
                point->y = std::abs(point->y - edges.upper) < std::abs(point->y - edges.lower) ? edges.upper
                                                                                              : edges.lower;
        }
        break;
    }
    GlobalGState.SetScale(view, false, true);
    return answer;
}

// Keeps the best cell so far by its signed distances on both axes, and reports through code on
// which side of that cell the point lies. Cells of a system other than the one asked for can still
// win, but just by containing the point, unless onlySystem leaves them out.
int32_t LocateTrackerForItem(POINT point, int16_t system, int16_t staff, bool onlySystem, int32_t* code,
                             IMTRACKER* out, bool acceptPlaceholders, bool acceptNonStaff, int16_t page)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list || list->GetTrackerCount() == 0) {
        if (code)
            *code = kCellInside;
        return -1;
    }
    int16_t pageFilter = 0;
    if (list->GetViewMode() == kPageViewMode) {
        // A page of -1 asks for the page under the point. In page view a page of 0 ends the
        // search, since no cell could be matched to it.
        pageFilter = page == -1 ? GetPageAtPoint(point) : page;
        if (pageFilter == 0)
            return -1;
    }
    GSTATE_SCALES kept;
    kept.CaptureCurrent();
    // The displacement is taken off the point once, which is why the edges below are requested
    // bare. Applying it on one side alone would shift every distance.
    const int32_t px = point.x - GlobalGState.GetHardDisplacementX();
    const int32_t py = point.y - GlobalGState.GetHardDisplacementY();
    int32_t best = -1;
    int64_t bestDx = INT_MAX;
    int64_t bestDy = INT_MAX;
    for (int32_t i = 0; i < list->GetTrackerCount(); ++i) {
        const IMTRACKER& cell = *list->GetTracker(i);
        if (staff != 0 && cell.staff != staff)
            continue;
        if (onlySystem && system != 0 && cell.system != system)
            continue;
        if (pageFilter != 0 && cell.page != pageFilter)
            continue;
        const CellDeviceEdges edges = CellEdges(cell, true);
        // Negative before the cell, positive past it, 0 within: with start 100 and right 200, x =
        // 90 gives -10 and x = 230 gives 30. The vertical distance works the same way, and 64 bits
        // keep the subtraction from overflowing.
        int64_t dx = 0;
        if (px < edges.start)
            dx = int64_t(px) - edges.start;
        else if (px > edges.right)
            dx = int64_t(px) - edges.right;
        int64_t dy = 0;
        if (py < edges.upper)
            dy = int64_t(py) - edges.upper;
        else if (py > edges.lower)
            dy = int64_t(py) - edges.lower;
        const bool otherSystem = system != 0 && cell.system != system;
        // A cell must be no worse on both axes. With 10 and 5 held, a cell at 8 and 5 replaces it,
        // while one at 2 and 9 does not. Equal distances pass, so the later cell wins a tie.
        const bool qualifies = otherSystem ? (dx == 0 && dy == 0)
                                           : (std::llabs(dx) <= std::llabs(bestDx) && std::llabs(dy) <= std::llabs(bestDy));
        if (qualifies) {
            best = i;
            bestDx = dx;
            bestDy = dy;
        }
        // Cells come in layout order: past an exact hit, a cell farther
        // away vertically ends the search.
        if (bestDx == 0 && bestDy == 0 && std::llabs(dy) > std::llabs(bestDy))
            break;
    }
    // Acceptance is checked after the search, so a rejected nearest cell gives -1 and not the next
    // nearest. Clearing the distances makes code read kCellInside in that case.
    if (best >= 0 && CellRejected(*list->GetTracker(best), acceptPlaceholders, acceptNonStaff)) {
        best = -1;
        bestDx = 0;
        bestDy = 0;
    }
    if (code) {
        // The signs choose the side: distances of -10 and 0 give kCellLeftOf, -10 and -4 give
        // kCellAboveLeft.
        if (bestDx == 0)
            *code = bestDy == 0 ? kCellInside : (bestDy < 0 ? kCellAbovePoint : kCellBelowPoint);
        else if (bestDx < 0)
            *code = bestDy == 0 ? kCellLeftOf : (bestDy < 0 ? kCellAboveLeft : kCellBelowLeft);
        else
            *code = bestDy == 0 ? kCellRightOf : (bestDy < 0 ? kCellAboveRight : kCellBelowRight);
    }
    if (out && best >= 0)
        *out = *list->GetTracker(best);
    kept.Restore();
    return best;
}

// Reverses the conversion of HitDeviceRectToPage, then searches by device point: at 200 percent a
// page x of 100 becomes 50 before it turns into device units, and y is flipped about the device
// base.
int32_t LocateTrackerAtPagePoint(POINT pagePoint, int16_t system, int16_t staff, bool onlySystem, int32_t* code,
                                 IMTRACKER* out, bool acceptPlaceholders, bool acceptNonStaff, int16_t page)
{
    GState& gs = GlobalGState;
    // Guards the divisions below against a scale of 0.
    const double scale = gs.GetScale() > 0.0f ? gs.GetScale() : 100.0f;
    POINT device;
    device.x = gs.VvpuToDevX(RoundHalfAwayToInt32(double(pagePoint.x) * 100.0 / scale)) + gs.GetHardDisplacementX();
    device.y = gs.GetDeviceYBase() + gs.GetHardDisplacementY() -
               gs.VvpuToDevY(RoundHalfAwayToInt32(double(pagePoint.y) * 100.0 / scale));
    return LocateTrackerForItem(device, system, staff, onlySystem, code, out, acceptPlaceholders, acceptNonStaff,
                                page);
}

// Takes the first cell in list order whose left edge and staff position fall inside the client
// area; the rest of the cell may lie outside. A kind of -1 accepts every nonStaffSlot value, any
// other must equal it.
int32_t LocateVisibleTracker(HWND window, IMTRACKER* out, bool acceptPlaceholders, int32_t kind)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return -1;
    GSTATE_SCALES kept;
    kept.CaptureCurrent();
    // Starts empty, so if the call does not fill it, the half-open test below matches no cell.
    RECT client{0, 0, 0, 0};
    GetClientRect(window, &client);
    int32_t answer = -1;
    for (int32_t i = 0; i < list->GetTrackerCount(); ++i) {
        const IMTRACKER& cell = *list->GetTracker(i);
        if (cell.staff == kPlaceholderStaffNumber && !acceptPlaceholders)
            continue;
        if (kind != -1 && kind != cell.nonStaffSlot)
            continue;
        GlobalGState.SetScale(TrackerViewSystemScale(cell), false, true);
        const int32_t yBase = GlobalGState.GetDeviceYBase();
        const POINT reference{cell.DevLeftX() + GlobalGState.GetHardDisplacementX(),
                              cell.DevStaffY(yBase) + GlobalGState.GetHardDisplacementY()};
        if (reference.x >= client.left && reference.x < client.right && reference.y >= client.top &&
            reference.y < client.bottom) {
            if (out)
                *out = cell;
            answer = i;
            break;
        }
    }
    kept.Restore();
    return answer;
}

int32_t LocateTrackerInMusicWindow(IMTRACKER* out, bool acceptPlaceholders, int32_t kind)
{
    return LocateVisibleTracker(GetMusicWindowItem(kMusicViewItem), out, acceptPlaceholders, kind);
}

// Runs a hit test with a rectangle of no size and reads the page number from the first hit; 0
// means no page was found.
int16_t GetPageAtPoint(POINT point)
{
    if (!GetCurrentTrackerList())
        return 0;
    GSTATE_SCALES kept;
    kept.CaptureCurrent();
    // The conversion to page units reads the global scale, which may still be that of some cell,
    // so the view percentage is set first and the caller's scales are restored afterwards.
    kept.SetUniformScale(HitViewPercent(), false);
    STVLIST<ITEMREF> hits;
    CollectHitsInRect(RECT{point.x, point.y, point.x, point.y}, kReportKindPage, 0, hits);
    int16_t page = 0;
    if (hits.GetCount() > 0)
        if (const auto* object = dynamic_cast<const Page_Object*>(hits.GetItems()[0].report))
            page = object->pageNumber;
    kept.Restore();
    return page;
}

// Answers the first cell that is not hidden and has a device rectangle around the point. The right
// edge is exclusive and the bottom inclusive: x = right misses the cell, y = bottom still hits it.
int32_t FindTrackerAtDevicePoint(POINT device, IMTRACKER* out)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return -1;
    for (int32_t i = 0; i < list->GetTrackerCount(); ++i) {
        const IMTRACKER* tracker = list->GetTracker(i);
        RECT rect;
        if (tracker->hidden || !GetTrackerDeviceRect(*tracker, &rect))
            continue;
        if (device.x >= rect.left && device.x < rect.right && device.y >= rect.top && device.y <= rect.bottom) {
            if (out)
                *out = *tracker;
            return i;
        }
    }
    return -1;
}
