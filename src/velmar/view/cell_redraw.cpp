/*
 * Redraws parts of the music view by editing its screen display list instead of repainting
 * everything. The redraw routines share one sequence: mark the outdated records, replay the others
 * into an off-screen copy, purge the marked ones, draw again while recording, rebuild the indexes
 * and copy the result to the window. Cell drawing and probing both pass through DrawCellForRequest
 * and DrawCellContents to DrawCellCore, while a whole-measure redraw calls DrawCellCore directly.
 * They share the tracker list's cell marks, the current draw request, the special staff flag and
 * the global graphics state, so each routine sets and puts back what it changes in the last three.
 */
#include "velmar/view/cell_redraw.h"

#include <algorithm>
#include <vector>

#include "velmar/graphics/drawing_hooks.h"
#include "velmar/chords/measure_chord_drawing.h"
#include "velmar/entrydraw/tie_collector.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/graphics/recording_pause.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/placed/offscreen_bitmap.h"
#include "velmar/layout/page_view_staff_list.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/services/view_services.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"
#include "velmar/view/grid_and_guides.h"
#include "velmar/view/selection_handles.h"
#include "velmar/util/music_window.h"
#include "velmar/view/staff_measure_redraw.h"
#include "velmar/layout/view_mode.h"
#include "velmar/view/view_position.h"
#include "win32/winuser.h"

namespace {

// Only the pointer is kept, so the installed struct must outlive its use here. It is null until
// something is installed, and each callback in it may be null as well.
const CellRedrawToolServices* toolServices = nullptr;

// The feedback reasons: a cell's drawing, a whole measure's.
constexpr int32_t kFeedbackCellRedraw = 2;
// Passed by the whole-measure redraw. RedrawScreenObjects hands on whatever reason its caller
// gives.
constexpr int32_t kFeedbackMeasureRedraw = 1;

// A tool's feedback (the text field being typed, a rubber band, its
// handles) stands over the score and never belongs to it: a cell is redrawn
// while the view's display list records, and feedback drawn into that
// recording would be drawn again by every later replay, after the tool has
// taken it away.
void HideToolFeedback(int32_t reason)
{
    // The pause lasts for the whole function, so both callbacks run outside the recording.
    const StRecordingPause pause;
    if (toolServices && toolServices->hideFeedback)
        toolServices->hideFeedback(reason);
    // The feedback goes first and the item redraw begins second; ShowToolFeedback undoes the two
    // in the reverse order.
    if (toolServices && toolServices->beginItemRedraw)
        toolServices->beginItemRedraw();
}

void ShowToolFeedback()
{
    const StRecordingPause pause;
    if (toolServices && toolServices->endItemRedraw)
        toolServices->endItemRedraw();
    if (toolServices && toolServices->showFeedback)
        toolServices->showFeedback();
}

// Finds the system a tracker belongs to in two passes, so an exact system number wins over a match
// by staff list id. Elements without an owner are passed over. The result points into the list
// itself, so it must not be held across a change to that list.
StaffSystemInfo* FindSystemElement(IMTREPORTLIST& list, int16_t system)
{
    for (StaffSystemInfo& element : list.systems)
        if (element.system == system && element.owner)
            return &element;
    // The continuous views' one system is loaded from their own system
    // record (a negative number); its trackers are kept under its staff
    // list's id.
    for (StaffSystemInfo& element : list.systems)
        if (element.system < 0 && int16_t(element.staffListId) == system && element.owner)
            return &element;
    // Reached when neither pass matches; callers then skip the drawing or leave the position's
    // system range unset.
    return nullptr;
}

// The cell's marks alone in the tracker list.
void MarkOnlyCell(int16_t staff, int16_t measure)
{
    if (IMTREPORTLIST* list = GetCurrentTrackerList()) {
        // Every mark is cleared before the one is set, because marks left from an earlier cell
        // would let that cell be drawn too. The marks stay in place after the drawing.
        list->SetAllCellMarks(false);
        list->SetCellMarks(staff, measure, true);
    }
}

// A probe answers from the reports the cell's drawing left: the entry under
// the point (or the given entry) in the cell.
void ProbeCellReports(const IMTRACKER& tracker, CellProbeResult* result, const ENTREPORT* item, POINT point)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!result || !list)
        return;
    // The reports hold their bounds in page coordinates, so the device point is converted once
    // before the loop.
    const POINT page = TrackerDeviceToPage(tracker, point);
    for (const ENTREPORT* report : list->GetEntryReports(tracker.staff, tracker.measure, kEveryReportLayer)) {
        if (item) {
            // With an item given, only the entry number counts. That is why the item probes can
            // pass a point of 0, 0.
            if (report->entryNumber != item->entryNumber)
                continue;
        } else {
            if (report->HasEmptyBounds())
                continue;
            const FRECT& b = report->bounds;
            // The bounds may hold their vertical edges in either order, so the larger value is
            // taken as the top. Edges of -180 and -100 give a top of -100 and a bottom of -180
            // either way, and a point at -150 lies inside. The edges themselves count as hits.
            const float top = b.top > b.bottom ? b.top : b.bottom;
            const float bottom = b.top > b.bottom ? b.bottom : b.top;
            if (float(page.x) < b.left || float(page.x) > b.right || float(page.y) > top ||
                float(page.y) < bottom)
                continue;
        }
        // The first matching report in list order wins. When none matches the result is not
        // written, so the caller must have cleared it beforehand, as ProbeCell does.
        result->answer = uint32_t(report->entryNumber);
        result->position = report->elapsed;
        result->layer = report->layer;
        return;
    }
}

// The drawing core shared by the routines: the measure's cells of the
// tracker's system, limited to the marked cells while a request is current.
void DrawCellCore(const CellDrawRequest& request, ViewPosition position, int16_t measure, const IMTRACKER& tracker,
                  const MSPEC& mspec, bool attached, bool range, int32_t from, int32_t to, bool wholeSystem,
                  CellProbeResult* result, const ENTREPORT* item, POINT point)
{
    IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return;
    // A probe reads what the cell's last drawing reported.
    if (request.mode == kCellDrawProbe) {
        // A probe leaves before the graphics state, the ties or the drawer are set up, so it
        // paints nothing.
        ProbeCellReports(tracker, result, item, point);
        return;
    }
    // Without a system element there are no scales or top to draw with, so the routine returns
    // having drawn nothing.
    StaffSystemInfo* element = FindSystemElement(*list, tracker.system);
    if (!element)
        return;
    // The cell is drawn at the scales its system was drawn at on the view,
    // whatever a tool left the graphics state at: entry drawing sizes stems
    // and beams by the font scaling over the view's zoom, and a text field
    // being typed holds that zoom at 100 percent while it is open, which drew
    // them twice as long at 200 percent.
    const StGStateScales keptScales;
    GlobalGState.SetScale(element->scale, false, true);
    GlobalGState.SetFontScaling(element->scale, false);
    GlobalGState.SetViewScale(GetGridViewPercent());
    // DrawCellContents has already set the request, but RedrawStaffMeasure comes here without
    // doing so. Clearing it is left to the caller in both cases.
    SetCurrentDrawRequest(request);
    TieCollector ties;
    // Ties met while the measures are drawn gather in this collector, which has to stay current
    // until they are drawn at the end.
    StCurrentTieCollector tieGuard(&ties);
    PageDrawer drawer(*list);
    drawer.SetMeasureSystem(element);
    // The continuous views' endless system keeps its measures at their
    // stored widths, as its walk draws them.
    const bool continuous = element->system < 0;
    // The stored percentage is divided by 100, so 8500 becomes a stretch of 85.0. A continuous
    // system takes 100.0 whatever its spec holds.
    const float stretch = continuous ? 100.0f : float(element->spec.GetHorzPercent() / 100.0);
    // The position is a by-value copy, so setting its measure does not reach the caller.
    position.measure = uint16_t(measure);
    const int32_t top = element->top;
    switch (request.mode) {
    case kCellDrawFramesFirst: {
        // This mode draws with the active-layer-only setting forced on. The setting is global, so
        // the old value is put back straight after the drawing.
        const bool kept = GetShowActiveLayerOnly();
        SetShowActiveLayerOnly(true);
        drawer.DrawSystemMeasures(position, top, tracker.left, mspec, stretch, true, range, from, to, true,
                                  MeasureDrawOptions());
        SetShowActiveLayerOnly(kept);
        break;
    }
    case kCellDrawMeasures:
        drawer.DrawSystemMeasures(position, top, tracker.left, mspec, stretch, true, range, from, to, true,
                                  MeasureDrawOptions());
        break;
    // Any other mode lands here, including the kCellDrawDefault request of RedrawStaffMeasure.
    default:
        drawer.DrawSystemMeasuresDefault(position, top, tracker.left, mspec, stretch, true, range, from, to, true);
        break;
    }
    // Measure attachments need both conditions: the caller found that they belong here, and the
    // request covers more than the bare cell contents.
    if (attached && wholeSystem) {
        // Chords and measure expressions find their staves' trackers through
        // the system: under the trackers' own id.
        StaffSystemInfo tracked;
        const StaffSystemInfo* shown = element;
        if (element->system != tracker.system) {
            // The system number is changed in a copy, because the element in the tracker list must
            // keep its negative number to be recognised as continuous.
            tracked = *element;
            tracked.system = tracker.system;
            shown = &tracked;
        }
        // The measure's flags are tested first, so a measure without chords or expressions skips
        // those passes.
        if (mspec.record.newflag & kNewflagChords)
            DrawMeasureChords(*shown, measure);
        if (mspec.record.meflag & kMeflagExpressions)
            DrawTrackerMeasureExpressions(*shown, tracker, top, range, from, to,
                                          continuous ? 100 : int32_t(element->spec.GetHorzPercent()), nullptr);
    }
    // The ties come last, once every measure has been drawn and the collector is complete, and
    // still inside any recording the caller has started.
    ties.DrawAllTies();
}

// The off-screen copy of the view at the zoom: the view's paper and desk as
// its paint draws them, then every recorded drawing but the marked ones.
void BeginViewCopy(OffscreenBitmap& bitmap, float percent)
{
    // Call this after the outdated records are marked and before they are purged. The replay
    // leaves out whatever is marked, and the new drawing is then added to the same copy.
    bitmap.BeginDrawing(percent);
    bitmap.DrawViewBackground();
    PlayScreenDisplayList(kPlayUnselected, false, percent, nullptr, false);
}

// Copies the off-screen view to the music view's window.
void CopyToView(OffscreenBitmap& bitmap, HWND view)
{
    // The graphics context gives up its screen DC before this function fetches its own for the
    // window.
    if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
        context->ReleaseScreenDC();
    bitmap.ApplyViewportOrigin();
    HDC dc = GetDC(view);
    bitmap.BlitAll(dc);
    // A DC from GetDC must be handed back with ReleaseDC for the same window.
    ReleaseDC(view, dc);
    // The handles' saved backgrounds show the view as it was before the
    // copy: shown again, a handle would paint those old pixels back around
    // itself, over what was just redrawn there.
    DropSelectionBitmaps();
}

}  // namespace

ViewPosition CellViewPosition(const IMTRACKER& tracker, int16_t measure)
{
    ViewPosition position;
    // Page numbers have a meaning in page view only; the other views use 0.
    position.page = GetCurrentViewMode() == kPageViewMode ? tracker.page : int16_t(0);
    position.systemId = tracker.system;
    position.systemId2 = tracker.system;
    position.measure = uint16_t(measure);
    if (IMTREPORTLIST* list = GetCurrentTrackerList())
        if (StaffSystemInfo* element = FindSystemElement(*list, tracker.system)) {
            // When the tracker's system is not in the list, the measure range and split fields
            // keep the defaults of ViewPosition.
            position.firstMeasure = element->spec.mestart;
            position.endMeasure = element->spec.GetMeasureEnd();
            position.splitEndMeasure = element->splitMeasure.splitMeasure;
            position.splitStartMeasure = element->splitMeasure.continuedMeasure;
        }
    return position;
}

void SetCellRedrawToolServices(const CellRedrawToolServices* services)
{
    toolServices = services;
}

uint32_t ProbeCellAtPoint(CellProbeResult* result, POINT point, bool flag, int32_t trackerIndex)
{
    IMTRACKER tracker;
    // An index without a tracker returns 0 and leaves the caller's result as it was, since the
    // clearing happens later in ProbeCell.
    if (!GetTrackerAt(trackerIndex, &tracker))
        return 0;
    return ProbeCell(nullptr, point, flag, result, tracker.staff, tracker.measure);
}

uint32_t ProbeCellForItem(CellProbeResult* result, const ENTREPORT* item, int32_t trackerIndex)
{
    IMTRACKER tracker;
    if (!GetTrackerAt(trackerIndex, &tracker))
        return 0;
    return ProbeTrackerCellForItem(result, item, tracker);
}

uint32_t ProbeStaffMeasureForItem(CellProbeResult* result, const ENTREPORT* item, int16_t staff, int16_t measure)
{
    // The point is a placeholder, because the search goes by the item's entry number.
    return ProbeCell(item, POINT{0, 0}, false, result, staff, measure);
}

uint32_t ProbeTrackerCellForItem(CellProbeResult* result, const ENTREPORT* item, const IMTRACKER& tracker)
{
    return ProbeCell(item, POINT{0, 0}, false, result, tracker.staff, tracker.measure);
}

uint32_t ProbeCell(const ENTREPORT* item, POINT point, bool flag, CellProbeResult* result, int16_t staff,
                   int16_t measure)
{
    CellProbeResult local;
    // A caller that wants only the entry number may pass null; the local result then takes the
    // answer.
    CellProbeResult* answer = result ? result : &local;
    *answer = CellProbeResult();
    // This replaces the marks in the tracker list, so a probe changes which cell is marked even
    // though it draws nothing.
    MarkOnlyCell(staff, measure);
    CellDrawRequest request;
    request.mode = kCellDrawProbe;
    request.reportFlag = 1;
    request.secondFlag = 0;
    DrawCellForRequest(request, staff, measure, answer, item, point, flag);
    return answer->answer;
}

void DrawCellForRequest(const CellDrawRequest& request, int16_t staff, int16_t measure, CellProbeResult* result,
                        const ENTREPORT* item, POINT point, bool flag)
{
    StDrawContext context;
    // Feedback is hidden for frames-first drawing and for measure drawing that reports. Probes and
    // the default mode leave it on screen.
    const bool feedback =
        request.mode == kCellDrawFramesFirst || (request.mode == kCellDrawMeasures && request.reportFlag != 0);
    // RedrawCell and RedrawRegionCells hide the feedback before they reach this point through
    // DrawCell. The tool callbacks must therefore cope with a second hide and show pair nested
    // inside the first.
    if (feedback)
        HideToolFeedback(kFeedbackCellRedraw);
    DrawCellContents(request, staff, measure, feedback, result, item, point, flag);
    if (feedback)
        ShowToolFeedback();
}

void DrawCellContents(const CellDrawRequest& request, int16_t staff, int16_t measure, bool feedback,
                      CellProbeResult* result, const ENTREPORT* item, POINT point, bool)
{
    SetCurrentDrawRequest(request);
    const int32_t special = GetScoreSpecialStaffFlag();
    // The score's special staff flag is switched off for the drawing and restored below, so every
    // path through this function has to reach the end.
    SetScoreSpecialStaffFlag(0);
    bool drawn = false;
    MSPEC mspec;
    IMTRACKER tracker;
    // The measure record is loaded first, and the tracker is looked up only if that works. A
    // negative index means the cell has no tracker.
    if (mspec.Load(measure) && FindStaffTracker(staff, measure, &tracker) >= 0) {
        const ViewPosition position = CellViewPosition(tracker, measure);
        const bool wholeSystem = request.mode == kCellDrawMeasures;
        // In page view measure attachments always qualify. In the other views the tracker's 0x0800
        // bit decides.
        const bool attached = GetCurrentViewMode() != kPageViewMode ? (tracker.flags & 0x0800) != 0 : true;
        DrawCellCore(request, position, measure, tracker, mspec, attached, false, 0, 0, wholeSystem, result, item,
                     point);
        drawn = true;
    }
    // Without a measure record or tracker the views are asked to update instead. The hint is 0
    // when feedback is hidden and secondFlag is 0, otherwise 0x1006.
    if (!drawn)
        UpdateDocumentViews(feedback && request.secondFlag == 0 ? 0u : kCellContentsFallbackHint);
    // Sent for every request, probes included, whether or not the cell was found.
    UpdateDocumentViews(kCellUpdateHint);
    SetScoreSpecialStaffFlag(special);
    // Nothing in DrawCellCore clears the request, so it ends here and cannot limit later drawing.
    ClearCurrentDrawRequest();
}

bool DrawCell(int16_t staff, int16_t measure, bool fallBack)
{
    // The tracker is checked before the marks are touched, so a failed call leaves the previous
    // marks standing.
    if (FindStaffTracker(staff, measure, nullptr) < 0) {
        if (fallBack) {
            UpdateDocumentViews(kCellFullUpdateHint);
            UpdateDocumentViews(kCellUpdateHint);
        }
        return false;
    }
    MarkOnlyCell(staff, measure);
    CellDrawRequest request;
    request.mode = kCellDrawMeasures;
    request.reportFlag = 1;
    DrawCellForRequest(request, staff, measure, nullptr, nullptr, POINT{0, 0}, false);
    return true;
}

void RedrawCell(int16_t staff, int16_t measure)
{
    if (!GetScreenDisplayList())
        return;
    // A negative marker means the display list holds no record of this cell. There is nothing to
    // replace, and the function returns without asking for an update.
    const int32_t marker = FindScreenInstMeasureMarker(staff, measure);
    if (marker < 0)
        return;
    // Marks from an earlier operation are cleared first, because both the replay and the purge go
    // by them and would drop those objects as well.
    ClearScreenObjectDeletedFlag(nullptr);
    SelectScreenMarker(marker);
    HWND view = GetMusicWindowItem(kMusicViewItem);
    if (!view)
        return;
    // The bitmap is checked before the feedback is hidden, so this early return has nothing to
    // show again.
    OffscreenBitmap bitmap(view, kOffscreenScreenFormat);
    if (!bitmap.IsValid())
        return;
    HideToolFeedback(kFeedbackCellRedraw);
    const float percent = GetGridViewPercent();
    BeginViewCopy(bitmap, percent);
    // The purge follows the replay and comes before the recording, so the old records are gone
    // when the new ones arrive and the cell is not listed twice.
    PurgeScreenDisplayList();
    StartScreenRecording(percent);
    {
        // The marker's scope closes before the recording stops, which keeps both ends of the
        // bracket in the list.
        StObjectMarker cellMarker(kRedrawnCellMarkerKind, 0u);
        DrawCell(staff, measure, true);
    }
    StopScreenRecording();
    // Records have been removed and added, so the indexes are rebuilt before anything looks up a
    // marker again.
    if (DISPLIST* list = GetScreenDisplayList())
        list->RebuildIndexes();
    CopyToView(bitmap, view);
    ShowToolFeedback();
}

bool RedrawScreenObjects(const uint32_t* objectIds, int32_t count, int32_t feedbackReason, void (*draw)(void*),
                         void* context)
{
    HWND view = GetMusicWindowItem(kMusicViewItem);
    if (!view || !GetScreenDisplayList())
        return false;
    // All the conditions that return false are tested before any object is marked or any feedback
    // hidden.
    OffscreenBitmap bitmap(view, kOffscreenScreenFormat);
    if (!bitmap.IsValid())
        return false;
    ClearScreenObjectDeletedFlag(nullptr);
    // A null array or a count of 0 marks nothing, which suits a drawing that only adds. Ids of 0
    // are skipped.
    for (int32_t i = 0; objectIds && i < count; ++i)
        if (objectIds[i] != 0)
            MarkScreenObjectDeleted(&objectIds[i]);
    HideToolFeedback(feedbackReason);
    const float percent = GetGridViewPercent();
    BeginViewCopy(bitmap, percent);
    PurgeScreenDisplayList();
    // Without a draw callback the named objects simply disappear: they are purged and nothing is
    // recorded in their place.
    if (draw) {
        StartScreenRecording(percent);
        draw(context);
        StopScreenRecording();
    }
    if (DISPLIST* list = GetScreenDisplayList())
        list->RebuildIndexes();
    CopyToView(bitmap, view);
    ShowToolFeedback();
    return true;
}

bool RecordCellBounds(int16_t staff, int16_t measure, float scale, RECT* out)
{
    constexpr int32_t kCellBoundsFrameKind = 6;
    DrawBounds frame;
    // The frame opens before the recording and closes after it, so it takes in everything the cell
    // draws.
    frame.Begin(kCellBoundsFrameKind);
    StartScreenRecording(scale);
    bool drawn = false;
    {
        StObjectMarker cellMarker(kRedrawnCellMarkerKind, 0u);
        drawn = DrawCell(staff, measure, true);
    }
    StopScreenRecording();
    EndDrawBounds(frame, false);
    ERECT page;
    frame.GetRect(page);
    if (out) {
        *out = RECT{0, 0, 0, 0};
        // With nothing measured, the rectangle keeps the zeros just written.
        if (!page.IsEmpty()) {
            // The frame measures at 100 percent; the device conversion is at
            // the current drawing scale.
            const GState& gs = GlobalGState;
            const int32_t x0 = gs.GetHardDisplacementX();
            const int32_t y0 = gs.GetHardDisplacementY();
            const int32_t base = gs.GetDeviceYBase();
            const int32_t a = gs.VvpuToDevX(page.left) + x0;
            const int32_t b = gs.VvpuToDevX(page.right) + x0;
            // Page heights grow upwards and device rows downwards, so the converted height is
            // subtracted from the base. With a base of 500, a displacement of 10 and converted
            // edges of 120 and 40, the rows are 390 and 470. The minimum and maximum then put the
            // edges in RECT order.
            const int32_t c = base + y0 - gs.VvpuToDevY(page.top);
            const int32_t d = base + y0 - gs.VvpuToDevY(page.bottom);
            *out = RECT{std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)};
        }
    }
    if (DISPLIST* list = GetScreenDisplayList())
        list->RebuildIndexes();
    return drawn;
}

void RedrawStaffMeasure(int32_t key)
{
    // A key of 0x00030005 gives measure 5; the upper half is dropped.
    const int16_t measure = int16_t(key & 0xFFFF);
    MSPEC mspec;
    IMTRACKER tracker;
    HWND view = GetMusicWindowItem(kMusicViewItem);
    // The tests run left to right and stop at the first failure, so the tracker is searched for
    // only with a loaded measure. This lookup reports failure as 0, unlike FindStaffTracker, which
    // uses a negative index.
    const bool found = mspec.Load(measure) && FindNearestStaffTracker(0, measure, &tracker) != 0 &&
                       GetScreenDisplayList() && FindScreenMeasureMarker(measure) >= 0 && view;
    // The bitmap is created only when every test has passed, hence the pointer. Each way out of
    // the function has to delete it.
    OffscreenBitmap* bitmap = found ? new OffscreenBitmap(view, kOffscreenScreenFormat) : nullptr;
    if (!bitmap || !bitmap->IsValid()) {
        delete bitmap;
        // The bitmap could not be used, so the views are asked to redraw the measure through hints
        // 4104 and 16.
        UpdateDocumentViews(kMeasureFallbackHint);
        UpdateDocumentViews(kCellUpdateHint);
        return;
    }
    ClearScreenObjectDeletedFlag(nullptr);
    SelectScreenMarker(FindScreenMeasureMarker(measure));
    HideToolFeedback(kFeedbackMeasureRedraw);
    const float percent = GetGridViewPercent();
    BeginViewCopy(*bitmap, percent);
    PurgeScreenDisplayList();
    const int32_t special = GetScoreSpecialStaffFlag();
    // DrawCellContents normally handles this flag, but this routine calls DrawCellCore directly
    // and has to do it itself.
    SetScoreSpecialStaffFlag(0);
    // The device base is kept across the drawing and put back before the copy goes to the window.
    const int32_t keptBase = GlobalGState.GetDeviceYBase();
    StartScreenRecording(percent);
    {
        StMeasMarker measureMarker(measure);
        CellDrawRequest request;
        request.mode = kCellDrawDefault;
        // Attachments and whole-system drawing are both requested, so the measure's chords and
        // expressions are recorded again with its staves.
        DrawCellCore(request, CellViewPosition(tracker, measure), measure, tracker, mspec, true, false, 0, 0, true,
                     nullptr, nullptr, POINT{0, 0});
        // DrawCellCore set the request, so it is cleared here before anything else draws.
        ClearCurrentDrawRequest();
    }
    StopScreenRecording();
    if (DISPLIST* list = GetScreenDisplayList())
        list->RebuildIndexes();
    SetScoreSpecialStaffFlag(special);
    GlobalGState.SetDeviceYBase(keptBase);
    CopyToView(*bitmap, view);
    delete bitmap;
    ShowToolFeedback();
    UpdateDocumentViews(kCellUpdateHint);
}

bool DrawRegionMeasureCells(const EREGION& region, int16_t measure)
{
    const int16_t first = region.GetStartSlot();
    const int16_t last = region.GetEndSlot();
    // Slots count from 1, so a start of 0 or less, or an end before the start, means there is no
    // slot range.
    if (first <= 0 || last < first)
        return false;
    for (int16_t slot = first; slot <= last; ++slot) {
        const int16_t staff = GetInstFromSlot(region.GetIUList(), slot);
        // A staff of 0 marks the end of the list's staves, and the remaining slots are not tried.
        if (staff == 0)
            break;
        // No fall-back is asked for, so a cell without a tracker is skipped and the others are
        // still drawn. The function returns true even if no cell had one.
        DrawCell(staff, measure, false);
    }
    return true;
}

void RedrawRegionCells(const EREGION& region)
{
    const int16_t firstSlot = region.GetStartSlot();
    const int16_t lastSlot = region.GetEndSlot();
    if (firstSlot <= 0 || lastSlot < firstSlot)
        return;
    ClearScreenObjectDeletedFlag(nullptr);
    // Measures are counted in 32 bits here and below, so that a region
    // ending at measure 32767 ends.
    for (int32_t at = region.GetStartMeas(); at <= region.GetEndMeas(); ++at) {
        // The narrowing loses nothing, since the counter never passes the region's 16-bit end
        // measure.
        const int16_t m = int16_t(at);
        for (int16_t slot = firstSlot; slot <= lastSlot; ++slot) {
            const int16_t staff = GetInstFromSlot(region.GetIUList(), slot);
            if (staff == 0)
                break;
            if (GetScreenDisplayList()) {
                // Every cell of the region is marked before the single replay and purge below.
                // Cells missing from the display list are passed over.
                const int32_t marker = FindScreenInstMeasureMarker(staff, m);
                if (marker >= 0)
                    SelectScreenMarker(marker);
            }
        }
    }
    HWND view = GetMusicWindowItem(kMusicViewItem);
    if (view) {
        OffscreenBitmap bitmap(view, kOffscreenScreenFormat);
        if (bitmap.IsValid()) {
            HideToolFeedback(kFeedbackCellRedraw);
            const float percent = GetGridViewPercent();
            BeginViewCopy(bitmap, percent);
            PurgeScreenDisplayList();
            for (int32_t at = region.GetStartMeas(); at <= region.GetEndMeas(); ++at) {
                const int16_t m = int16_t(at);
                // Each measure gets its own recording, and one redrawn-cell marker encloses all of
                // the region's staves in it.
                StartScreenRecording(percent);
                bool drawn = false;
                {
                    StObjectMarker cellMarker(kRedrawnCellMarkerKind, 0u);
                    drawn = DrawRegionMeasureCells(region, m);
                }
                StopScreenRecording();
                // False comes back only for a region without a slot range, which was ruled out at
                // the top.
                if (!drawn)
                    break;
                if (DISPLIST* list = GetScreenDisplayList())
                    list->RebuildIndexes();
            }
            CopyToView(bitmap, view);
            ShowToolFeedback();
        }
    }
    // Reached even without a window or a usable bitmap, so the views hear of the change in those
    // cases too.
    UpdateDocumentViews(kCellUpdateHint);
}
