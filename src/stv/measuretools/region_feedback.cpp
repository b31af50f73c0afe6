/*
 * Draws the feedback of a measure region: highlights, drag outlines, drop targets and their
 * erasing. The walk over the current tracker list turns each cell of the region into a device
 * rectangle, which is framed at once or collected. When the caller asks for the result to be
 * applied, old highlights are wiped, new ones painted and the music played back over them, in that
 * order. Rectangles stay in device pixels and become page coordinates only when handed to the
 * graphics context. The joining of highlights relies on a system number remembered between calls.
 */
#include "stv/measuretools/region_feedback.h"

#include <algorithm>

#include "stv/ui/music_view_services.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/graphics/recording_pause.h"
#include "velmar/layout/iulist.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/services/view_services.h"
#include "velmar/view/current_selection.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/eregion.h"
#include "velmar/util/music_window.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// A whole-measure highlight reaches this far (pixels at 100 percent) above
// and below the cells; an erase this far around every cell.
constexpr double kWholeRegionGrowth = 10.0;
constexpr double kEraseGrowth = 3.0;
// The highlight is the highlight colour lightened halfway to the window colour.
constexpr int16_t kHighlightLightening = 50;
// Three pixels wide, which is why DrawCellFrame draws solid frames one pixel inside the cell.
constexpr int kTargetFramePen = 3;

// The system of the last cell rectangle added: whole-measure highlights of
// one system join into one rectangle. Kept between calls.
int16_t g_lastHighlightSystem = 0;

bool AltIsDown()
{
    // The high bit means the key is down; the low bit is the toggle state and has to be masked
    // out.
    return (GetKeyState(VK_MENU) & 0x8000) != 0;
}

// The first tracker that shows a measure of the range, with the slot kinds
// the options admit; -1 when none.
int32_t FindRegionRangeTracker(const IMTREPORTLIST& list, int16_t first, int16_t last, bool optionB)
{
    for (int32_t i = 0; i < list.GetTrackerCount(); ++i) {
        const IMTRACKER* tracker = list.GetTracker(i);
        if (tracker->measure < first || tracker->measure > last)
            continue;
        if (tracker->nonStaffSlot == 1 && !optionB)
            continue;
        return i;
    }
    return -1;
}

// The music view's device, held by the screen context at the view's zoom
// for the life of the object: the given device, else the view's own.
class RegionViewDevice {
public:
    explicit RegionViewDevice(HDC given) : dc(given)
    {
        // With a given device `view` stays null, and that is how the destructor knows the device
        // belongs to the caller and mustn't be released.
        if (!dc) {
            view = GetMusicWindowItem(kMusicViewItem);
            dc = view ? ::GetDC(view) : nullptr;
        }
        context = GlobalGState.GetCurrentContext();
        attached = dc && context && context->AttachWindowDC(dc, GetCurrentViewPercent());
    }
    ~RegionViewDevice()
    {
        // The context lets go of the device before the device goes back to its window; the other
        // way round it would hold a released one.
        if (attached)
            context->ReleaseScreenDC();
        if (view && dc)
            ReleaseDC(view, dc);
    }
    // A copy would release the same device a second time.
    RegionViewDevice(const RegionViewDevice&) = delete;
    RegionViewDevice& operator=(const RegionViewDevice&) = delete;

    // Null when the device couldn't be attached, even if GetDC still gives one: frames can then be
    // drawn, while highlights and erasing are skipped.
    EGraphicsContext* Get() const { return attached ? context : nullptr; }
    HDC GetDC() const { return dc; }

private:
    HWND view = nullptr;
    HDC dc = nullptr;
    EGraphicsContext* context = nullptr;
    bool attached = false;
};

// A device rectangle in page coordinates (y up) as the context draws and
// clips in.
ERECT RegionPageRect(const EHRECT& device)
{
    RECT page{};
    GlobalGState.DevRectToPage(RECT{device.left, device.top, device.right, device.bottom}, page);
    return ERECT(std::min(page.left, page.right), std::max(page.top, page.bottom), std::max(page.left, page.right),
                 std::min(page.top, page.bottom));
}

// Halves round away from zero: at 50 percent a growth of 10 gives 5, and one of 3 gives 1.5 and so
// 2.
int32_t RegionPixels(double pixels, double factor)
{
    return RoundHalfAwayToInt32(pixels * factor);
}

}  // namespace

void CellRect(const IMTRACKER& tracker, EHRECT* out, int32_t start, int32_t end)
{
    tracker.GetSpanDeviceRect(out, start, end);
}

int32_t XOfVdu(const IMTRACKER& tracker, int32_t position)
{
    return tracker.GetDeviceXOfPosition(position);
}

// Cells must arrive grouped by system, since a whole-measure cell can join only the last rectangle
// of the list. Two cells of one system spanning 100 to 200 and 200 to 300 end up as one rectangle
// from 100 to 300.
void AddCellRect(STVLIST<EHRECT>& list, int32_t type, const IMTRACKER& tracker, bool whole, int32_t start,
                 int32_t end)
{
    EHRECT r;
    CellRect(tracker, &r, start, end);
    const double k = GlobalGState.GetScale() / 100.0;
    if (whole) {
        const int32_t grow = RegionPixels(kWholeRegionGrowth, k);
        r.top -= grow;
        r.bottom += grow;
    }
    // Comes on top of the whole-measure growth: at 100 percent such an erase reaches 13 pixels
    // above and below the cell and 3 to each side, so it covers the highlight with a margin.
    if (type == kRegionFeedbackErase) {
        const int32_t grow = RegionPixels(kEraseGrowth, k);
        r.left -= grow;
        r.top -= grow;
        r.right += grow;
        r.bottom += grow;
    }
    const int32_t count = list.GetCount();
    // The remembered system may stem from an earlier call with another list, so the count is
    // tested too: an empty list always starts a new rectangle.
    if (whole && count > 0 && tracker.system == g_lastHighlightSystem) {
        EHRECT& last = list.GetItems()[count - 1];
        last.left = std::min(last.left, r.left);
        last.top = std::min(last.top, r.top);
        last.right = std::max(last.right, r.right);
        last.bottom = std::max(last.bottom, r.bottom);
    } else {
        list.Add(r);
    }
    g_lastHighlightSystem = tracker.system;
}

// A device obtained here must go back through ReleaseFeedbackDC, which also deletes the dotted pen
// selected below. Null when there is no window or no device.
HDC GetFeedbackDC(HWND window, int rasterOperation)
{
    HDC dc = window ? GetDC(window) : nullptr;
    if (!dc)
        return nullptr;
    HPEN pen = CreatePen(PS_DOT, 1, COLORREF(GetSysColor(COLOR_WINDOWTEXT)));
    SelectObject(dc, pen);
    SetROP2(dc, rasterOperation);
    SetBkMode(dc, TRANSPARENT);
    return dc;
}

void ReleaseFeedbackDC(HWND window, HDC dc)
{
    if (!dc)
        return;
    // A pen can't be deleted while it is selected. Selecting a stock pen frees ours and returns
    // its handle, so callers must have put back any pen of their own by now.
    HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    ReleaseDC(window, dc);
}

void DrawCellFrame(const IMTRACKER& tracker, HDC dc, int32_t start, int32_t end, int32_t cellType, int32_t dx,
                   int32_t dy, STVLIST<EHRECT>* frames)
{
    EHRECT r;
    CellRect(tracker, &r, start, end);
    HWND view = nullptr;
    int keptRop = 0;
    if (dc) {
        // An outline keeps the raster operation the caller has set on its device; the other types
        // overwrite. The earlier mode is restored at the end.
        keptRop = SetROP2(dc, cellType == kRegionFeedbackOutline ? GetROP2(dc) : R2_COPYPEN);
    } else {
        view = GetMusicWindowItem(kMusicViewItem);
        // R2_NOT inverts the pixels, so drawing the same outline a second time removes it again.
        dc = GetFeedbackDC(view, cellType == kRegionFeedbackOutline ? R2_NOT : R2_COPYPEN);
        if (!dc)
            return;
    }
    // A highlight gets no frame here; its cell is only added to `frames`, without the shift.
    if (cellType != kRegionFeedbackHighlight) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
        COLORREF colour = 0;
        GetDrawColor(&colour);
        const bool dotted = cellType == kRegionFeedbackOutline;
        // GDI draws dotted pens only at width 1; a wider one would come out solid.
        HPEN pen = CreatePen(dotted ? PS_DOT : PS_SOLID, dotted ? 1 : kTargetFramePen, colour);
        HGDIOBJ keptPen = SelectObject(dc, pen);
        HGDIOBJ keptBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        if (!dotted) {
            // Keeps the thick line inside the cell. For a cell from 100 to 150 the frame runs from
            // 101 to 149: the left line covers pixels 100 to 102, the right one 147 to 149.
            r.left += 1;
            r.top += 1;
            r.right -= 1;
            r.bottom -= 1;
        }
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        if (cellType == kRegionFeedbackCrossed) {
            MoveToEx(dc, r.left, r.top, nullptr);
            LineTo(dc, r.right, r.bottom);
            MoveToEx(dc, r.right, r.top, nullptr);
            LineTo(dc, r.left, r.bottom);
        }
        // The kept objects go back first, so that the pen is no longer selected when it is
        // deleted.
        SelectObject(dc, keptBrush);
        SelectObject(dc, keptPen);
        DeleteObject(pen);
    }
    // Records the rectangle as drawn, with the shift and the inset included.
    if (frames)
        frames->Add(r);
    // `view` is set only when the device was obtained here; a caller's device just gets its raster
    // operation back.
    if (view)
        ReleaseFeedbackDC(view, dc);
    else
        SetROP2(dc, keptRop);
}

// The offset runs from the middle of the cell's left edge to the mouse. With the mouse at (130,
// 55) and a cell with left 100, top 40 and bottom 60, dx is 30 and dy is 5. Unless both windows
// are given, the point is taken to be in the view's coordinates already.
void MouseOffsetInCell(POINT mouse, HWND mouseWindow, HWND viewWindow, const IMTRACKER& tracker, int16_t* dx,
                       int16_t* dy, int32_t start, int32_t end)
{
    if (mouseWindow && viewWindow)
        MapWindowPoints(mouseWindow, viewWindow, &mouse, 1);
    EHRECT r;
    CellRect(tracker, &r, start, end);
    if (dx)
        *dx = int16_t(mouse.x - r.left);
    if (dy)
        *dy = int16_t(mouse.y - (r.top + r.bottom) / 2);
}

// An empty list answers false and leaves `out` untouched; `out` may be null when only the answer
// matters.
bool UnionOfRects(EHRECT* out, const STVLIST<EHRECT>& rects)
{
    if (rects.GetCount() == 0)
        return false;
    EHRECT all = rects.GetItems()[0];
    for (int32_t i = 1; i < rects.GetCount(); ++i) {
        all.left = std::min(all.left, rects.GetItems()[i].left);
        all.top = std::min(all.top, rects.GetItems()[i].top);
        all.right = std::max(all.right, rects.GetItems()[i].right);
        all.bottom = std::max(all.bottom, rects.GetItems()[i].bottom);
    }
    if (out)
        *out = all;
    return true;
}

void PaintHighlightRects(const STVLIST<EHRECT>& rects)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    const StRecordingPause pause;
    DrawColorGuard kept;
    SetDrawColor(COLORREF(GetSysColor(COLOR_HIGHLIGHT)));
    for (int32_t i = 0; i < rects.GetCount(); ++i) {
        const ERECT page = RegionPageRect(rects.GetItems()[i]);
        context->Rectangle(FRECT(float(page.left), float(page.top), float(page.right), float(page.bottom)), 0.0f,
                           true, kHighlightLightening);
    }
}

void EraseRects(const STVLIST<EHRECT>& rects)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    STVLIST<EHRECT> areas;
    EHRECT all;
    // With Alt held, one rectangle around all of them is erased, the gaps included; otherwise each
    // is erased on its own.
    if (AltIsDown() && UnionOfRects(&all, rects))
        areas.Add(all);
    else
        for (int32_t i = 0; i < rects.GetCount(); ++i)
            areas.Add(rects.GetItems()[i]);
    const StRecordingPause pause;
    DrawColorGuard kept;
    for (int32_t i = 0; i < areas.GetCount(); ++i) {
        const ERECT page = RegionPageRect(areas[i]);
        // DrawCurrentViewBackground takes no area, so this clip is what confines it to the
        // rectangle. Each ClipSet needs its ClipRestore before the next round.
        context->ClipSet(page);
        // The window colour first: the view's paper covers it where the
        // view has paper of its own.
        SetDrawColor(COLORREF(GetSysColor(COLOR_WINDOW)));
        context->Rectangle(FRECT(float(page.left), float(page.top), float(page.right), float(page.bottom)), 0.0f,
                           true, 0);
        DrawCurrentViewBackground();
        context->ClipRestore();
    }
}

// Merges both lists into one bounding area, so the display list is played only once. Runs after
// erasing and painting, which puts the music on top of the highlight.
void RedrawInRects(const STVLIST<EHRECT>& first, const STVLIST<EHRECT>* second)
{
    EHRECT area;
    bool any = UnionOfRects(&area, first);
    EHRECT more;
    if (second && UnionOfRects(&more, *second)) {
        if (any) {
            area.left = std::min(area.left, more.left);
            area.top = std::min(area.top, more.top);
            area.right = std::max(area.right, more.right);
            area.bottom = std::max(area.bottom, more.bottom);
        } else {
            area = more;
        }
        any = true;
    }
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!any || !context)
        return;
    const StRecordingPause pause;
    context->ClipSet(RegionPageRect(area));
    PlayScreenDisplayList(kPlayAll, false, GetCurrentViewPercent(), nullptr, false);
    context->ClipRestore();
}

// Answers the number of cells that counted, not the number of rectangles, which may be fewer after
// joining. With `source` given, a cell counts only if the source region has a staff at the
// matching slot.
int32_t DrawRegionFeedback(HDC dc, const EREGION& region, const EREGION* source, int32_t type,
                           const POINT* mouseStart, HWND mouseWindow, HWND viewWindow, STVLIST<EHRECT>* frames,
                           bool optionA, bool optionB, bool apply, STVLIST<EHRECT>* rects)
{
    (void)optionA;  // placeholder slots have trackers of their own kind only in views that show them
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    const int32_t first = list ? FindRegionRangeTracker(*list, region.GetStartMeas(), region.GetEndMeas(), optionB)
                               : -1;
    // Old rectangles keep the call going even when no cell of the region is in view, because they
    // may still have to be wiped.
    const bool havePrevious = rects && rects->GetCount() > 0;
    if (first < 0 && !havePrevious)
        return 0;

    STVLIST<EHRECT> local;
    // Without `apply` the new rectangles are added to the caller's list. With it they go to the
    // local one, so that `rects` still holds the old highlights for erasing; the caller's list is
    // then only read.
    STVLIST<EHRECT>& collected = (!rects || apply) ? local : *rects;
    // Stands before the walk because AddCellRect reads the scale from GlobalGState. Being declared
    // before the device, it is also destroyed after it.
    const StGStateScales kept(GetCurrentViewPercent(), false);
    RegionViewDevice device(dc);
    DrawBounds bounds;
    bounds.Begin(0);

    int32_t drawn = 0;
    const bool whole = region.IsWholeMeasuresAllSlots();
    bool firstCounted = true;
    int16_t offsetX = 0;
    int16_t offsetY = 0;
    for (int32_t i = first; list && i >= 0 && i < list->GetTrackerCount(); ++i) {
        const IMTRACKER& tracker = *list->GetTracker(i);
        // Ends the walk at the first tracker past the region, so it counts on trackers coming in
        // order of measure.
        if (tracker.measure > region.GetEndMeas())
            break;
        bool counts = region.ContainsStaff(tracker.staff, tracker.measure);
        if (counts && source) {
            // Slots are matched by their distance from the region's start: with the region
            // starting at slot 4 and the source at 2, tracker slot 5 looks up source slot 3.
            const int32_t sourceSlot = tracker.slot + source->GetStartSlot() - region.GetStartSlot();
            INSTUSED used;
            if (GetInstFromSlot(source->GetIUList(), sourceSlot, kAnySlotKind, &used) == 0 || used.IsNonStaffSlot())
                counts = false;
        }
        if (tracker.nonStaffSlot == 1 && !optionB)
            counts = false;
        if (!counts)
            continue;
        // Only the outer measures are cut. For a region from position 1024 of measure 3 to 2048 of
        // measure 5, measure 3 starts at 1024, measure 4 is taken in full and measure 5 stops at
        // 2048. A region within one measure is cut at both ends.
        const int32_t start = tracker.measure == region.GetStartMeas() ? region.GetStartVDU()
                                                                       : GetPickupStartPos(tracker.measure);
        const int32_t end = tracker.measure == region.GetEndMeas() ? region.GetEndVDU() : kTrackerSpanEnd;
        if (type == kRegionFeedbackHighlight || type == kRegionFeedbackTarget || type == kRegionFeedbackErase)
            AddCellRect(collected, type, tracker, whole, start, end);
        if (type == kRegionFeedbackOutline || type == kRegionFeedbackTarget) {
            // Measured once, on the first cell that counts, and reused for the rest, so the whole
            // outline moves as one shape. Without a start point the offsets stay 0.
            if (type == kRegionFeedbackOutline && firstCounted && mouseStart)
                MouseOffsetInCell(*mouseStart, mouseWindow, viewWindow, tracker, &offsetX, &offsetY, start, end);
            const int32_t cellType =
                (type == kRegionFeedbackTarget && tracker.nonStaffSlot == 1) ? kRegionFeedbackCrossed : type;
            DrawCellFrame(tracker, device.GetDC(), start, end, cellType, offsetX, offsetY, frames);
        }
        firstCounted = false;
        ++drawn;
    }

    // Frames were already drawn during the walk; only highlights and erasing are applied here. The
    // old highlight must go before the new one is painted, or an overlap would be wiped.
    if (apply && device.Get() && (type == kRegionFeedbackHighlight || type == kRegionFeedbackErase)) {
        bool changed = false;
        if (type == kRegionFeedbackHighlight && havePrevious) {
            EraseRects(*rects);
            changed = true;
        } else if (type == kRegionFeedbackErase && local.GetCount() > 0) {
            EraseRects(local);
            changed = true;
        }
        if (type == kRegionFeedbackHighlight && local.GetCount() > 0) {
            PaintHighlightRects(local);
            changed = true;
        }
        if (changed)
            RedrawInRects(local, rects);
    }
    EndDrawBounds(bounds, false);
    return drawn;
}

int32_t DrawRegionFeedbackIfAny(HDC dc, const EREGION& region, int32_t type, STVLIST<EHRECT>* frames, bool optionA,
                                bool apply, STVLIST<EHRECT>* rects)
{
    // Start measure 0 marks a region with nothing to show, but old rectangles still let the call
    // through so that they can be wiped. This path passes optionB as false, so trackers with
    // nonStaffSlot 1 are skipped.
    if (region.GetStartMeas() == 0 && (!rects || rects->GetCount() == 0))
        return 0;
    return DrawRegionFeedback(dc, region, nullptr, type, nullptr, nullptr, nullptr, frames, optionA, false, apply,
                              rects);
}

int32_t DrawRegionSelection(HDC dc, int32_t type, STVLIST<EHRECT>* frames, bool optionA, bool apply,
                            STVLIST<EHRECT>* rects)
{
    EREGION current;
    GetCurERegion(&current, false);
    return DrawRegionFeedbackIfAny(dc, current, type, frames, optionA, apply, rects);
}

void EraseRegionFeedback(HDC dc, const EREGION& region, STVLIST<EHRECT>* frames, bool optionA)
{
    // No old list is passed: the areas to erase are worked out afresh from the region and the
    // current trackers.
    DrawRegionFeedbackIfAny(dc, region, kRegionFeedbackErase, frames, optionA, true, nullptr);
}

void EraseRegionSelection(HDC dc, STVLIST<EHRECT>* frames, bool optionA)
{
    EREGION current;
    // Reads the selection at the time of the call, so it has to run before the selection is
    // changed; afterwards it would erase the new cells and leave the old ones highlighted.
    GetCurERegion(&current, false);
    EraseRegionFeedback(dc, current, frames, optionA);
}
