// The measure tool's message slots, handle classes, keys and clicks.
#include "stv/measuretools/measure_tool.h"
#include "stv/tools/tool_registration.h"
#include "resources/resource_ids.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "stv/measuretools/region_commands.h"
#include "stv/ui/music_view_services.h"
#include "stv/tools/edit_select_tool.h"
#include "stv/tools/selections.h"
#include "stv/tools/tool_table.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/entry/beat_chart_cache.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/records/mspec.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/services/view_services.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "stv/measuretools/beat_chart_window.h"
#include "stv/measuretools/split_point_window.h"
#include "velmar/view/handle_size.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"

namespace {

MeasureMarginWindow theMtMarginWindows[2];
bool theMtMeasureToolOption = false;

// These codes are numbered like the kSelectKey values: 0x10025 is 65573, kSelectKeyLeft. The four
// arrows are consecutive, which lets OnKeyDown test them as one range from Left to Down.
constexpr uint32_t kMtKeyBackspace = 0x10008;
constexpr uint32_t kMtKeyReturn = 0x1000D;
constexpr uint32_t kMtKeyLeft = 0x10025;
constexpr uint32_t kMtKeyDown = 0x10028;
constexpr uint32_t kMtKeyDelete = 0x1002E;

EREGION MtCurrentRegion()
{
    EREGION region;
    GetCurERegion(&region, false);
    return region;
}

// The first marked valid handle.
SELECTIONS* MtFirstMarkedHandle()
{
    return NextSelection(nullptr, true, true);
}

// Closes the open margin windows, first before second; whether one was open.
bool MtCloseMarginWindows()
{
    // One call closes at most one window, since it returns at the first that was open: beat chart,
    // split point, then the two slots in order.
    if (CloseBeatChartWindow())
        return true;
    if (CloseSplitPointWindow())
        return true;
    for (MeasureMarginWindow& window : theMtMarginWindows)
        if (window.open) {
            window.open = false;
            return true;
        }
    return false;
}

}  // namespace

MeasureMarginWindow& GetMeasureMarginWindow(int index)
{
    // An index other than 1 gives the first slot, so no index reads outside the array.
    return theMtMarginWindows[index == 1 ? 1 : 0];
}

bool IsAnyMeasureMarginWindowOpen()
{
    return theMtMarginWindows[0].open || theMtMarginWindows[1].open || IsBeatChartWindowOpen() ||
           IsSplitPointWindowOpen();
}

bool GetMeasureToolOption()
{
    return theMtMeasureToolOption;
}

void SetMeasureToolOption(bool on)
{
    theMtMeasureToolOption = on;
}

bool IsMeasureHandle(const SELECTIONS* item)
{
    // keyLow separates the handles that share kMeasureSpecHandle: 0 is the one on the barline, any
    // other value an extra space handle. Null is accepted and gives false, so callers pass
    // hit-test results straight in.
    return item && (item->itemKind == kMeasureSpecHandle || item->itemKind == kMultiMeasRestHandle) &&
           item->keyLow == 0;
}

bool IsExtraSpaceHandle(const SELECTIONS* item)
{
    return item && item->itemKind == kMeasureSpecHandle && item->keyLow != 0;
}

int32_t ExtraSpaceHandleInset()
{
    const float zoom = ScaleAtViewZoom(100.0f);
    if (zoom <= 0.0f || zoom == 100.0f)
        return 0;
    // The inset grows from 0 at a zoom of 100 to half a handle at 200 or at 50, and stays there
    // beyond. With a handle width of 7, half is 4: a zoom of 150 or 75 gives 2, a zoom of 50 gives
    // 4.
    const float away = zoom > 100.0f ? (zoom - 100.0f) / 100.0f : (100.0f - zoom) / 50.0f;
    const int32_t half = (GetHandleWidth() + 1) / 2;
    return int32_t(std::lround(float(half) * std::min(1.0f, away)));
}

bool IsMeasureNumberHandle(const SELECTIONS* item)
{
    return item && (item->itemKind == kIndivMeasNumberHandle || item->itemKind == kRegionMeasNumberHandle);
}

POINT PointDifference(POINT a, POINT b)
{
    return POINT{a.x - b.x, a.y - b.y};
}

double PointDistance(POINT a, POINT b)
{
    // Converted to double before subtracting, so that neither the differences nor their squares
    // can overflow an integer.
    const double dx = double(a.x) - double(b.x);
    const double dy = double(a.y) - double(b.y);
    return std::sqrt(dx * dx + dy * dy);
}

MeasureNumberHandleWords ReadNumberHandle(const SELECTIONS& item)
{
    // The result is a copy: a changed word reaches the handle only through WriteNumberHandle. Both
    // functions must keep the same order of the five words.
    MeasureNumberHandleWords words;
    words.horizontal = item.extraKeyWords[0];
    words.vertical = item.extraKeyWords[1];
    words.secondHorizontal = item.extraKeyWords[2];
    words.regionId = item.extraKeyWords[3];
    words.kindBit = item.extraKeyWords[4];
    return words;
}

void WriteNumberHandle(SELECTIONS& item, const MeasureNumberHandleWords& words)
{
    item.extraKeyWords[0] = words.horizontal;
    item.extraKeyWords[1] = words.vertical;
    item.extraKeyWords[2] = words.secondHorizontal;
    item.extraKeyWords[3] = words.regionId;
    item.extraKeyWords[4] = words.kindBit;
}

MeasureTool* MeasureTool::Instance()
{
    // Null when the tool found under this id is not a MeasureTool, or when none is found.
    return dynamic_cast<MeasureTool*>(ToolTable::FindTool(STID_Measure));
}

bool MeasureTool::IsActive()
{
    return IsMeasureToolActive();
}

// ---- Handles ----

bool MeasureTool::ResetFeedback(bool show)
{
    // The qualified call below leaves out this class's own OnShowSelection and with it the drawing
    // of the handles, which are about to be invalidated.
    SetCurrentTracker(-1);
    if (show)
        EditSelectTool::OnShowSelection();
    InvalidateHandles();
    return true;
}

void MeasureTool::InvalidateHandles()
{
    BeginSelectionRefresh();
}

void MeasureTool::ReportMeasureHandles()
{
    IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return;
    int16_t lastMeasure = 0;
    int16_t lastSystem = 0;
    IMTRACKER cell;
    for (int32_t i = 0; GetTrackerAt(i, &cell); ++i) {
        // One set of handles per measure and system, taken from the first usable cell. Only the
        // cell before is compared, so this relies on cells of one measure and system standing
        // together in the list.
        if (cell.measure == lastMeasure && cell.system == lastSystem)
            continue;
        // Tested before the measure is remembered, so a skipped slot does not use up the measure
        // and a later staff can still supply its handles.
        if (cell.nonStaffSlot == 1)
            continue;
        lastMeasure = cell.measure;
        lastSystem = cell.system;
        MSPEC spec;
        if (!spec.Load(cell.measure))
            continue;
        // The handles stand where the view draws the cell: at its scales
        // at the view's zoom (the cell's own scales at 100 %).
        StGStateScales systemScale(TrackerViewSystemScale(cell));
        const int32_t left = cell.DevLeftX();
        const int32_t right = cell.DevRightX();
        int32_t top = 0;
        int32_t bottom = 0;
        {
            // The staff's scale applies only to the two line positions. The block ends it before
            // the extra spaces are converted below, which belong to the system's scale like the
            // left and right edges.
            StGStateScales staffScale(TrackerViewStaffScale(cell));
            top = cell.DevTopLineY(GlobalGState.GetDeviceYBase());
            bottom = cell.DevBottomLineY(GlobalGState.GetDeviceYBase());
        }
        SELECTIONS* barline = ReportSelectionHandle(uint16_t(cell.measure), 0, kMeasureSpecHandle, 0, cell.system);
        if (!barline)
            return;
        const int32_t middle = (top + bottom) / 2;
        barline->point = POINT{right, middle};
        const int32_t width = std::max(1, right - left);
        // Extra space is measured inward from each edge, whatever its sign, and cut to the cell's
        // width. In a cell from 100 to 300, a front space of 20 device units puts startX at 120,
        // and one of 250 is cut to 200 and gives 300. The minimum width of 1 covers cells with no
        // width.
        const int32_t inset = ExtraSpaceHandleInset();
        const int32_t startX = left + std::min(width, std::abs(GlobalGState.VvpuToDevX(spec.record.frontSpaceExtra)));
        const int32_t endX = right - std::min(width, std::abs(GlobalGState.VvpuToDevX(spec.record.backSpaceExtra)));
        // On the bottom line, or below the barline's handle where the staff
        // is drawn too short to keep the squares apart.
        const int32_t spaceY = std::max(bottom, middle + GetHandleHeight() + 1);
        // The keyLow given here tells the two space handles from the barline's 0, and the click
        // code chooses by it. If a handle cannot be reported, the whole pass stops.
        SELECTIONS* start =
            ReportSelectionHandle(uint16_t(cell.measure), kExtraStartSpaceHandle, kMeasureSpecHandle, 0, cell.system);
        if (!start)
            return;
        start->point = POINT{startX + inset, spaceY};
        SELECTIONS* end =
            ReportSelectionHandle(uint16_t(cell.measure), kExtraEndSpaceHandle, kMeasureSpecHandle, 0, cell.system);
        if (!end)
            return;
        end->point = POINT{endX - inset, spaceY};
    }
}

void MeasureTool::RefreshHandles()
{
    // The steps must stay in this order: the refresh is opened, both kinds of handle are reported,
    // and only then are stale ones removed. Removing earlier would treat handles not yet reported
    // as stale.
    SetCurrentTracker(-1);
    BeginSelectionRefresh();
    ReportMeasureHandles();
    BuildMeasureNumberHandles(false, false, false);
    RemoveStaleSelections();
}

void MeasureTool::CloseMarginWindowAfterUndo(int32_t undoId)
{
    bool closed = false;
    // At most one branch runs per call, and the beat chart and the first slot are closed together.
    // The undo ids listed in a branch return once the window is closed; any other id goes on to
    // reactivate the tool. With no window open nothing happens.
    if (IsBeatChartWindowOpen() || theMtMarginWindows[0].open) {
        CloseBeatChartWindow();
        theMtMarginWindows[0].open = false;
        ClearSelections(false);
        if (undoId == 5124 || undoId == 5956 || undoId == 5957 || undoId == 5958)
            return;
        closed = true;
    } else if (IsSplitPointWindowOpen()) {
        CloseSplitPointWindow();
        if (undoId == kUndoSecondMarginEdit)
            return;
        closed = true;
    } else if (theMtMarginWindows[1].open) {
        theMtMarginWindows[1].open = false;
        ClearSelections(false);
        if (undoId == kUndoSecondMarginEdit)
            return;
        closed = true;
    }
    if (closed)
        Reactivate();
}

// The leading colons in the body are needed: without them the member would call itself without
// end.
void MeasureTool::KeepFirstMeasureHandle()
{
    ::KeepFirstMeasureHandle();
}

void MeasureTool::MarkRegionMeasureHandles()
{
    const EREGION region = MtCurrentRegion();
    if (region.IsVelmarRegionEmpty())
        return;
    // Only adds marks: handles already marked are passed over, so marks outside the region
    // survive. A region of measures 3 to 5 marks the barline handles of 3, 4 and 5, both ends
    // included.
    for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true))
        if (!item->marked && IsMeasureHandle(item) && item->staffWord == 0)
            item->marked = int16_t(item->keyHigh) >= region.GetStartMeas() &&
                           int16_t(item->keyHigh) <= region.GetEndMeas();
}

namespace {

// The classes that may not stay marked together: 1 barline, 2 space at the start, 3 space at the
// end, 4 measure number, 0 anything else, null included.
int32_t MtHandleClass(const SELECTIONS* item)
{
    if (IsMeasureHandle(item))
        return 1;
    if (IsExtraSpaceHandle(item))
        return item->keyLow == kExtraStartSpaceHandle ? 2 : 3;
    return IsMeasureNumberHandle(item) ? 4 : 0;
}

}  // namespace

int32_t MeasureTool::KeepNearestHandleClass(POINT corner)
{
    // The class must be known before anything is unmarked, hence two passes. With the corner at
    // (10, 10), a barline handle at (13, 14) is 5 away and a number handle at (10, 13) is 3 away,
    // so class 4 wins and the barline is unmarked. On a tie the earlier handle wins; with no
    // marked handle the answer is 0.
    double best = 9999999.0;
    int32_t handleClass = 0;
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
        const double distance = PointDistance(item->point, corner);
        if (distance < best) {
            best = distance;
            handleClass = MtHandleClass(item);
        }
    }
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true))
        if (MtHandleClass(item) != handleClass)
            item->marked = false;
    return handleClass;
}

bool MeasureTool::ClickMusic(const TM_MOUSECLICK_DATA& click)
{
    const POINT point{click.x, click.y};
    if (click.doubleClick) {
        IMTRACKER cell;
        const int32_t index = HitTestStaffTrackers(point, &cell, 0, false, false);
        if (index >= 0)
            FindTrackerMeasureHandle(cell);
        return true;
    }
    // The base class must run first, because the band is read from lastHitRect afterwards. A band
    // counts as empty only if it has neither width nor height, so a straight horizontal or
    // vertical drag still selects handles.
    EditSelectTool::OnMouseDown(click);
    const RECT band = lastHitRect;
    const bool emptyBand = band.right <= band.left && band.bottom <= band.top;
    if (!emptyBand) {
        bool changed = false;
        SelectHandlesInRect(band, click.shift == 0, &changed);
    }
    const int32_t handleClass = KeepNearestHandleClass(POINT{band.left, band.top});
    DrawSelections();
    // Barline handles follow the whole selected region, not just the band. These marks come after
    // the drawing above; OnMouseDown draws again when this returns.
    if (handleClass == 1)
        MarkRegionMeasureHandles();
    return true;
}

// ---- Slots ----

bool MeasureTool::OnActivate(int32_t kind)
{
    // Set before the base class is activated, so that IsActive() already answers for this tool
    // during that call.
    SetMeasureToolActive(true);
    itemEditActivation = kind == kActivateItemEdit;
    EditSelectTool::OnActivate(kind);
    ResetFeedback(false);
    return true;
}

bool MeasureTool::OnDeactivate(int32_t kind)
{
    SetMeasureToolActive(false);
    const bool closed = MtCloseMarginWindows();
    ClearSelections(!closed);
    ResetCursorForPoint();
    return EditSelectTool::OnDeactivate(kind);
}

bool MeasureTool::OnKeyDown(const TM_KEYDOWN_DATA& key)
{
    SELECTIONS* p = MtFirstMarkedHandle();
    bool handled = false;
    const uint32_t code = key.keyCode;
    if (code == kMtKeyBackspace || code == kMtKeyDelete) {
        // Marked number handles take precedence over the region: Backspace resets them, Delete
        // hides them. The test is null-safe, so p may be null when nothing is marked.
        if (IsMeasureNumberHandle(p)) {
            if (code == kMtKeyBackspace)
                ResetMarkedMeasureNumbers();
            else
                HideMeasureNumbers();
        } else {
            const EREGION region = MtCurrentRegion();
            // Only Delete on whole measures in all slots removes the measures themselves; every
            // other case clears contents. After the removal the handles and the region would refer
            // to measures that are gone, so both are dropped.
            if (code == kMtKeyDelete && region.IsWholeMeasuresAllSlots()) {
                DeleteRegionMeasures(region);
                ClearSelections(true);
                InvalidateHandles();
                ClearCurERegion();
            } else {
                ClearRegionContents(region);
            }
        }
        handled = true;
    } else if (code == kMtKeyReturn) {
        if (IsMeasureHandle(p)) {
            UnmarkAllSelections();
            p->marked = true;
        } else if (!IsCurERegionEmpty()) {
            KeepFirstMeasureHandle();
        }
        handled = true;
    } else if (code >= kMtKeyLeft && code <= kMtKeyDown) {
        // Arrows with Shift, or with no marked handle, stay unhandled and go to EditSelectTool.
        if (!key.shift && GetSelectionCount(0, true) > 0)
            handled = NudgeHandles(code);
    }
    if (!handled)
        return EditSelectTool::OnKeyDown(key);
    DrawSelections();
    return true;
}

bool MeasureTool::OnMouseDown(const TM_MOUSECLICK_DATA& click)
{
    if (IsAnyMeasureMarginWindowOpen()) {
        Reactivate();
        ClearSelections(true);
    }
    const POINT point{click.x, click.y};
    // The hit test comes after the clearing above, so h cannot point to a handle that the clearing
    // dropped.
    SELECTIONS* h = HitTestSelections(point, false);
    // A Ctrl-click is passed over only when it hits no number handle and no region is selected;
    // then the handles are merely redrawn.
    if (!click.control || IsMeasureNumberHandle(h) || !IsCurERegionEmpty()) {
        if (h) {
            RedrawSelection();
            ClearCurERegion();
            if ((IsMeasureHandle(h) || IsExtraSpaceHandle(h)) && h->staffWord == 0) {
                if (h->keyLow != 0)
                    ClickExtraSpaceHandle(click, h);
                else
                    ClickMeasureHandle(click, h);
            } else if (IsMeasureNumberHandle(h)) {
                ClickMeasureNumberHandle(click, h);
            }
        } else {
            ClickMusic(click);
        }
    }
    DrawSelections();
    return true;
}

bool MeasureTool::OnToolButtonClick(int16_t, int32_t flags)
{
    if (flags & 8)
        InsertMeasures(true);
    return true;
}

bool MeasureTool::OnToolButtonDoubleClick(int16_t, int32_t)
{
    InsertMeasures(false);
    return true;
}

bool MeasureTool::OnRedoCommand(int32_t value)
{
    // Read before the redo moves the document's level, since the id decides afterwards how an open
    // margin window is closed. OnUndoCommand keeps the same order.
    const int32_t undoId = DocUndoInfo(uint32_t(value)).undoId;
    // The redo runs up to the last step numbered below the level after the
    // one handed over, so that the step of that level is redone.
    if (RedoToLevel(uint32_t(value) + 1)) {
        UpdateDocumentViews(0);
        CloseMarginWindowAfterUndo(undoId);
    }
    InvalidateBeatChartCache();
    return true;
}

bool MeasureTool::OnUndoCommand(int32_t value)
{
    const int32_t undoId = DocUndoInfo(uint32_t(value)).undoId;
    if (UndoToLevel(uint32_t(value))) {
        UpdateDocumentViews(0);
        CloseMarginWindowAfterUndo(undoId);
    }
    InvalidateBeatChartCache();
    return true;
}

bool MeasureTool::OnHideSelection()
{
    if (IsAnyMeasureMarginWindowOpen())
        Reactivate();
    // Handles come off before the base class hides its selection, the reverse of OnShowSelection,
    // which draws them last.
    EraseSelections();
    return EditSelectTool::OnHideSelection();
}

bool MeasureTool::OnShowSelection()
{
    const bool answer = EditSelectTool::OnShowSelection();
    DrawSelections();
    return answer;
}

bool MeasureTool::OnViewMoved(bool clear)
{
    if (clear)
        ClearSelections(false);
    if (IsAnyMeasureMarginWindowOpen())
        Reactivate();
    return true;
}

bool MeasureTool::OnItemDragEnd(TM_ITEM_DRAG_END_DATA& data)
{
    return MeasureToolItemDragEnd(data);
}

bool MeasureToolItemDragEnd(TM_ITEM_DRAG_END_DATA& data)
{
    // The tool owns the strategy once the drag has ended. Clearing the pointer keeps the caller
    // from using or deleting it again; a null strategy is harmless to delete.
    delete data.dragStrategy;
    data.dragStrategy = nullptr;
    return true;
}

bool MeasureTool::OnItemNudge(TM_ITEM_NUDGE_DATA& data)
{
    // The answer tells whether the item's handles could be marked, not whether the nudge moved
    // anything.
    const bool marked = MarkItemHandles(data.item);
    NudgeHandles(uint32_t(data.key));
    return marked;
}

bool MeasureTool::OnItemDelete(ITEMREF* item)
{
    // The order of the tests matters: MarkItemHandles sets the marks that NextSelection then
    // reads. A null item answers false.
    if (item && MarkItemHandles(*item) && IsMeasureNumberHandle(NextSelection(nullptr, true, false))) {
        HideMeasureNumbers();
        return true;
    }
    return false;
}

bool MeasureTool::OnShowFeedback()
{
    // Calls the base version on purpose: this class's own would draw the handles before
    // RefreshHandles has placed them.
    EditSelectTool::OnShowSelection();
    RefreshHandles();
    DrawSelections();
    return true;
}

bool MeasureTool::OnMouseMove(POINT point)
{
    return MeasureToolMouseMove(point);
}

bool MeasureToolMouseMove(POINT point)
{
    return SetCursorForPoint(point, false, nullptr, false);
}

bool MeasureTool::OnRightMouseDown(const TM_MOUSECLICK_DATA& click)
{
    // A right click on a handle is used up here, so the base class sees only clicks beside the
    // handles.
    if (HitTestSelections(POINT{click.x, click.y}, false))
        return true;
    return EditSelectTool::OnRightMouseDown(click);
}

// The tool must be created under the id that Instance() looks up, STID_Measure.
STV_REGISTER_TOOL(MeasureTool, 100)
{
    return new MeasureTool(STID_Measure, 29800);
}
