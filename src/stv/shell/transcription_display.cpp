/*
 * Moves a cursor over the score in step with the engine's playback position. Start saves the view
 * state, carries out a pending layout and captures a background; Update then turns the position
 * into a measure, brings that measure into view and places the cursor; Restart can rewind to the
 * start, and Close puts the saved state back. The cursor is painted straight onto the window and
 * removed by copying the captured background over it. A scroll or page turn therefore has to erase
 * first, and capture and reset the scales afterwards. Times, offsets and measure lengths share one
 * unit, so they can be added and compared directly.
 */
#include "stv/shell/transcription_display.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "stv/shell/music_view_paint.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window_access.h"
#include "stv/shell/music_window.h"
#include "velmar/layout/view_mode.h"
#include "stv/shell/stavio_view.h"
#include "stv/shell/view_refresh.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/layout/page_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/placed/offscreen_bitmap.h"
#include "velmar/options/click_settings.h"
#include "velmar/playback/packet_placement.h"
#include "velmar/options/playback_options.h"
#include "velmar/playback/run_state.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/view/current_selection.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

TranscriptionDisplay PlaybackFollowDisplay;

namespace {

// At most about twenty unforced updates a second.
constexpr DWORD kFollowUpdateIntervalMs = 50;
// The note-entry tools that type into the score while it plays.
constexpr int32_t kFollowRapidEntryTool = STID_RapidEntry;
constexpr int32_t kFollowTranscriptionTool = STID_Capturio;

// The position of the last packet the driver sent from the playback queue.
int32_t FollowDriverPosition()
{
    return StvMidiBinding::StvEtimeMIDI(kPlacementQueue, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Never null: SetEnginePositionSource puts the driver's function back when given null.
EnginePositionSource FollowPositionSource = FollowDriverPosition;

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t FollowRound(double value)
{
    return int32_t(value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5));
}

// The measure's duration in VDU; 0 when its measure record cannot be loaded.
int32_t FollowMeasureDuration(int16_t measure)
{
    MSPEC spec;
    if (measure <= 0 || !spec.Load(measure))
        return 0;
    return TIMESIG(spec).GetMeasureDuration();
}

// The first multimeasure rest, in order of start measure, that holds the
// measure; false when none does.
bool FollowFindRest(int16_t measure, int16_t* start, int16_t* end)
{
    int16_t at = 0;
    while (MultiMeasRest::NextStart(&at)) {
        // Starts come in rising order, so the first one past the measure ends the search.
        if (at > measure)
            return false;
        MultiMeasRest rest;
        // The end measure is exclusive: a rest from 5 to 9 holds measures 5 to 8.
        if (rest.LoadFirstIncidence(at) && at <= measure && measure < rest.endMeasure) {
            *start = at;
            *end = rest.endMeasure;
            return true;
        }
    }
    return false;
}

// The tracker that holds the measure on screen; false when none does.
bool FollowFindTracker(int16_t measure, IMTRACKER* out)
{
    return measure > 0 && FindNearestStaffTracker(0, measure, out) != 0;
}

// The device x of the tracker's left edge and of the measure's right end,
// the graphics state's displacement included.
void FollowTrackerDeviceX(const IMTRACKER& tracker, int32_t* left, int32_t* right)
{
    RECT rect{0, 0, 0, 0};
    GetTrackerDeviceRect(tracker, &rect);
    *left = rect.left;
    *right = rect.right;
}

StavioTool* FollowCurrentTool()
{
    return ToolTable::FindTool(GetToolManager().GetCurrentToolID());
}

// The measure's page; 0 when none holds it.
int16_t FollowPageOfMeasure(int16_t measure)
{
    return measure > 0 ? GetPageOfMeasure(measure) : int16_t(0);
}

// The measure's page, laying out the pages after those in sight when none
// holds it yet: page view lays a page's systems out only when it first
// shows the page, so music played past the pages seen so far has none.
// 0 when no page comes to hold it.
int16_t FollowLayOutPageOfMeasure(int16_t measure)
{
    int16_t page = FollowPageOfMeasure(measure);
    if (page > 0 || measure <= 0)
        return page;
    int32_t first = 0;
    int32_t last = 0;
    GetVisiblePageRange(&first, &last);
    // Capped because page numbers are passed on as 16-bit values.
    const int32_t pages = std::min<int32_t>(GetPageCount(), INT16_MAX);
    // With pages 1 and 2 in sight and the measure on page 5, pages 3, 4 and 5 are laid out in
    // turn. The trackers then describe a page that is not on screen, which is why callers turn to
    // it even if IsPageVisible says yes.
    for (int32_t next = std::max<int32_t>(1, last + 1); next <= pages && page <= 0; ++next) {
        if (!RebuildPageTrackers(int16_t(next), false))
            break;
        page = FollowPageOfMeasure(measure);
    }
    return page;
}

// Lays the scroll view's system out again from its measure bar (what the
// view's repaint records), without drawing.
void FollowRebuildScrollTrackers()
{
    if (IMTREPORTLIST* list = GetCurrentTrackerList()) {
        PageDrawer drawer(*list);
        drawer.DrawScrollSystem(GetMusicViewScrollState().scrollViewMeasure, nullptr, false, 0,
                                GetCurrentViewPercent());
    }
}

}  // namespace

void SetEnginePositionSource(EnginePositionSource source)
{
    FollowPositionSource = source ? source : FollowDriverPosition;
}

int32_t ReadEnginePosition()
{
    return FollowPositionSource();
}

TranscriptionDisplay::~TranscriptionDisplay()
{
    delete background;
}

// Puts the run's zoom back into the shared graphics state, which scrolling, page turns and
// background drawing may leave at other scales.
void TranscriptionDisplay::ResetViewScales()
{
    GlobalGState.SetScale(viewZoom, true, true);
    GlobalGState.SetFontScaling(viewZoom, true);
}

void TranscriptionDisplay::Start(const MeasPos& start, int32_t startPass, int32_t startOffset)
{
    // With the position display off no run is opened, and the flags stay as they were.
    if (!ClickSettings::GetPositionDisplay())
        return;
    enabled = 1;
    running = 1;
    PlaybackOptions options;
    options.Load();
    // Read once for the run; the scales, the background and the cursor arithmetic all use this
    // value.
    viewZoom = GetCurrentViewPercent();

    // The entry tools keep a layout update for later; it is taken now, with
    // the tool out of the way, so that the pages played are laid out.
    const int32_t toolId = GetToolManager().GetCurrentToolID();
    // Set for the two typing tools, which Close must also take out of the way when it restores the
    // layout flag.
    entryToolActive = toolId == kFollowRapidEntryTool || toolId == kFollowTranscriptionTool ? 1 : 0;
    anyEntryTool = entryToolActive || IsSimpleEntryToolId(toolId) ? 1 : 0;
    StavioTool* tool = FollowCurrentTool();
    if (entryToolActive)
        tool->SendDeactivate();
    // Remembered for Close, then cleared before the tool is activated again, so the tool does not
    // find an update still pending.
    savedLayoutFlag = LayoutUpdatePending ? 1 : 0;
    LayoutUpdatePending = false;
    if (entryToolActive)
        tool->SendActivate();

    // The selection is put aside before the layout update runs; Close restores it.
    SaveCurERegion();
    ClearCurERegion();
    if (savedLayoutFlag)
        DoUpdateLayoutCommand(false, false, true);
    // The current tool stays deactivated for the whole run, until Close activates it.
    FollowCurrentTool()->SendDeactivate();

    if (GetCurrentViewMode() == kPageViewMode) {
        // Has to be asked before the layout call, because afterwards the page exists either way.
        const bool laidOut = FollowPageOfMeasure(start.measure) <= 0;
        const int16_t page = FollowLayOutPageOfMeasure(start.measure);
        if (page > 0 && (laidOut || !IsPageVisible(page)))
            GoToPage(page, true);
        viewKind = 0;
    } else {
        // Any view other than page view is followed as a scroll view.
        viewKind = 1;
    }

    GState& gs = GlobalGState;
    // Saved before ResetViewScales overwrites them.
    savedScale = gs.GetScale();
    savedFontScaling = gs.GetFontScaling();
    ResetViewScales();

    followRepeats = (options.flags & kPlaybackRebuildRepeats) != 0 ? 1 : 0;
    // Without the rebuild flag the list goes on from the state it already has.
    if (followRepeats)
        repeatList.Clear();
    if (startPass >= 1)
        repeatList.AdvanceToPass(start.measure, int16_t(std::min<int32_t>(startPass, INT16_MAX)), true);

    // A value no real position is expected to have, so the first PlaceCursor computes instead of
    // returning early.
    lastPosition = INT_MAX;
    cursorX = 0;
    cursorTop = 0;
    cursorHeight = 0;
    drawn = 0;
    // The start measure is entered when the position reaches this time. With a count-off of 4096
    // and no offset, positions below 4096 enter nothing.
    nextMeasureTime = GetCountOffLength() + startOffset;
    startPosition = start;
    shownMeasure = start;
    nextMeasure = start;
    inRest = 0;
    restMeasures = 0;
    measureStartTime = 0;
    systemLeft = 0;
    restOffset = 0;
    systemHorizontalScale = 100.0f;
    systemNumber = 1;

    musicView = GetMusicWindowItem(kMusicViewItem);
    // Frees the bitmap of an earlier run that was not closed. If the new one cannot be allocated
    // the pointer is null, which the functions using it test for.
    delete background;
    background = musicView ? new (std::nothrow) OffscreenBitmap(musicView, kOffscreenScreenFormat) : nullptr;
    CaptureBackground();
}

// Steps through the measures whose start time has been reached, so a late update catches up in one
// call. From time 0 with measures 4096 long, position 9000 enters three: the third is shown,
// starting at 8192, and the next is due at 12288. Returns whether a measure was entered.
bool TranscriptionDisplay::AdvanceMeasures(int32_t p)
{
    bool entered = false;
    MeasPos candidate = nextMeasure;
    MeasPos last = shownMeasure;
    MeasPos follower = nextMeasure;
    while (p >= nextMeasureTime) {
        const MeasPos e = candidate;
        entered = true;
        const int32_t d = FollowMeasureDuration(e.measure);
        // Measure 0 is the end of the music. A measure without length also stops the loop, since
        // time would never advance; it is shown, and the next call then enters measure 0.
        if (e.measure <= 0 || d <= 0) {
            last = e;
            follower = MeasPos(0, 0);
            break;
        }
        measureStartTime = nextMeasureTime;
        // Makes PlaceCursor compute again even if the position has not moved, because the measure
        // has.
        lastPosition = INT_MAX;
        int16_t restStart = 0;
        int16_t restEnd = 0;
        // Only page view treats a multimeasure rest as one block; scroll view goes through its
        // measures one at a time.
        if (viewKind == 0 && FollowFindRest(e.measure, &restStart, &restEnd)) {
            inRest = 1;
            restMeasures = int16_t(restEnd - restStart);
            for (int16_t m = e.measure; m < restEnd; ++m)
                nextMeasureTime += FollowMeasureDuration(m);
            // The part of the first measure already passed is not waited for again.
            nextMeasureTime -= e.position;
            // Time already behind the entry point, counted from the rest's start. Entering a rest
            // from 5 to 9 at the start of measure 7, with 4096 a measure, gives 8192, while only
            // measures 7 and 8 remain to be played.
            restOffset = (e.measure - restStart) * d + e.position;
            // Position 0 here, because the entry position is already in restOffset and PlaceCursor
            // adds both.
            last = MeasPos(restStart, 0);
            // Asked from the last measure inside the rest, so repeats that end there are followed.
            follower = MeasPos(repeatList.NextMeasure(int16_t(restEnd - 1), 0, nullptr, nullptr), 0);
        } else {
            // A start 1024 into a measure of 4096 leaves 3072 until the next one.
            nextMeasureTime += d - e.position;
            inRest = 0;
            restMeasures = 0;
            restOffset = 0;
            last = e;
            follower = MeasPos(repeatList.NextMeasure(e.measure, e.position, nullptr, nullptr), 0);
        }
        candidate = follower;
    }
    if (entered) {
        // The last measure entered is shown; a start inside it keeps its
        // entry position for the cursor.
        shownMeasure = last;
        nextMeasure = follower;
    }
    return entered;
}

void TranscriptionDisplay::Update(bool force)
{
    if (!running)
        return;
    static DWORD nextTick = 0;
    const DWORD now = GetTickCount();
    // The signed difference keeps the test right when the tick counter wraps. The second test lets
    // the update run if nextTick is further ahead than one interval, so a stale value cannot block
    // it.
    if (!force && int32_t(nextTick - now) > 0 && nextTick - now <= kFollowUpdateIntervalMs)
        return;
    nextTick = now + kFollowUpdateIntervalMs;

    const int32_t p = ReadEnginePosition();
    if (AdvanceMeasures(p)) {
        if (shownMeasure.measure == 0) {
            running = 0;
        } else {
            KeepMeasureInView();
            // The system that holds the measure on screen.
            IMTRACKER tracker;
            // Looked up again because bringing the measure into view may have rebuilt the
            // trackers. Without a tracker there is nowhere to put the cursor, so following stops.
            if (!FollowFindTracker(shownMeasure.measure, &tracker)) {
                running = 0;
            } else {
                int32_t top = 0;
                int32_t bottom = 0;
                GetCursorExtent(tracker, &top, &bottom);
                // These system values are kept until another measure is entered; in between only
                // the x position changes.
                cursorTop = top;
                cursorHeight = bottom - top;
                int32_t right = 0;
                FollowTrackerDeviceX(tracker, &systemLeft, &right);
                systemHorizontalScale = tracker.systemScale;
                systemNumber = tracker.system;
            }
        }
    }
    if (running)
        PlaceCursor(p);
    else
        EraseCursor();
}

// Expects shownMeasure to be set. Leaves the view alone when the measure already fits, and
// otherwise erases the cursor before moving anything.
void TranscriptionDisplay::KeepMeasureInView()
{
    const int16_t measure = shownMeasure.measure;
    RECT view{0, 0, 0, 0};
    GetMusicViewClientRect(&view);
    IMTRACKER tracker;
    bool found = FollowFindTracker(measure, &tracker);

    if (viewKind != 0) {
        int32_t left = 0;
        int32_t right = 0;
        if (found)
            FollowTrackerDeviceX(tracker, &left, &right);
        // Scroll view moves only when the measure is not laid out or its right end is past the
        // window; the view then begins at that measure.
        if (!found || right > view.right) {
            EraseCursor();
            SetScrollViewMeasure(measure, kViewScrollUpdate);
            // Done now instead of waiting for a repaint, because Update looks the tracker up as
            // soon as this returns.
            FollowRebuildScrollTrackers();
            CaptureBackground();
            ResetViewScales();
        }
        return;
    }

    bool pageChanged = false;
    // A page laid out just now is not the page in sight, whatever the
    // trackers built for laying it out say.
    const bool laidOut = FollowPageOfMeasure(measure) <= 0;
    const int16_t page = FollowLayOutPageOfMeasure(measure);
    if (page > 0 && (laidOut || !IsPageVisible(page))) {
        // Turned as the page bar turns it: the page's top in view.
        EraseCursor();
        GoToPage(page, true);
        // The turned page's trackers must be in place before the lookup below, which replaces the
        // earlier result.
        BuildPageTrackers(page, true);
        ResetViewScales();
        pageChanged = true;
        found = FollowFindTracker(measure, &tracker);
    }

    bool scrollVertically = false;
    bool scrollHorizontally = false;
    int32_t newVertical = 0;
    int32_t newHorizontal = 0;
    if (found) {
        GState& gs = GlobalGState;
        // The displacement is changed below only for measuring and is put back afterwards.
        const int32_t keptX = gs.GetHardDisplacementX();
        const int32_t keptY = gs.GetHardDisplacementY();
        SetDrawingOriginFromScroll();
        const MusicViewScrollState& scroll = GetMusicViewScrollState();

        int32_t top = 0;
        int32_t bottom = 0;
        GetCursorExtent(tracker, &top, &bottom);
        const int32_t viewHeight = view.bottom - view.top;
        // Scrolls if the top is above the margin or below the window, or if the bottom is cut off
        // and scrolling would help. In a 600 high window with a margin of 20, a system 700 high
        // with its top at 20 stays put, so it is not scrolled again at each measure.
        scrollVertically = top < view.top + topMargin || top > view.bottom ||
                           (bottom > view.bottom &&
                            (bottom - top + topMargin < viewHeight || top - view.top > topMargin));
        // Taking the displacement out and adding the scroll origin turns a window coordinate into
        // an absolute scroll position, never below 0.
        newVertical = std::max<int32_t>(0, top - topMargin - gs.GetHardDisplacementY() + scroll.vertScrollOrigin);
        // Already there, perhaps because of the limit at 0, so a pointless erase and capture is
        // avoided.
        if (newVertical == GetVertScrollPos())
            scrollVertically = false;

        int32_t left = 0;
        int32_t right = 0;
        FollowTrackerDeviceX(tracker, &left, &right);
        scrollHorizontally = left < view.left || right > view.right;
        newHorizontal =
            std::max<int32_t>(0, left - gs.GetHardDisplacementX() + scroll.horzScrollOrigin - leftMargin);
        if (newHorizontal == GetPageBarScrollPos())
            scrollHorizontally = false;

        gs.SetHardDisplacement(keptX, keptY);
    }

    if (scrollVertically || scrollHorizontally) {
        EraseCursor();
        if (scrollVertically && scrollHorizontally) {
            // The first move is made without an update, so the view is redrawn once for both.
            SetVertScrollPos(newVertical, kViewScrollNoUpdate);
            SetPageBarScrollPos(newHorizontal, kViewScrollUpdate);
        } else if (scrollVertically) {
            SetVertScrollPos(newVertical, kViewScrollUpdate);
        } else {
            SetPageBarScrollPos(newHorizontal, kViewScrollUpdate);
        }
    }
    if (pageChanged) {
        // The cursor's background is taken from the view's last drawing:
        // the new page is drawn whole, where it now stands, first.
        UpdateScoreViews(kViewHintUpdateNow | kViewHintCurrentOnly | kRedrawDraw);
    }
    if (scrollVertically || scrollHorizontally || pageChanged) {
        // Captured last, when the view stands in its final place.
        CaptureBackground();
        ResetViewScales();
    }
}

void TranscriptionDisplay::PlaceCursor(int32_t p)
{
    if (p == lastPosition) {
        // Does nothing if the cursor is already up, but brings it back if it was erased.
        DrawCursor();
        return;
    }
    // Time since the measure was entered plus where it was entered. Entered at 4096 from position
    // 1024, playback position 4608 gives 512 + 1024 = 1536.
    const int32_t offset = p - measureStartTime + restOffset + shownMeasure.position;
    int32_t x = VduToMeasPos(0, shownMeasure.measure, offset, systemNumber, inRest ? 1 : 0, 0);
    // A rest of several measures is drawn as one, so the distance is shrunk to match.
    if (inRest && restMeasures > 0)
        x /= restMeasures;
    // At system scale 100 and zoom 50 the factor is 200, so an x of 300 becomes 600 before
    // VvpuToDevX converts it.
    const int32_t scaled =
        FollowRound(double(systemHorizontalScale * 100.0f / viewZoom) * double(x) / 100.0);
    const int32_t deviceX = GlobalGState.VvpuToDevX(scaled) + systemLeft;
    // Repaints only when the cursor lands on another pixel column, which keeps it from flickering.
    if (!drawn || deviceX != cursorX) {
        EraseCursor();
        cursorX = deviceX;
        DrawCursor();
    }
    lastPosition = p;
}

// Finds the highest and lowest staff lines of the system at this measure. The first pass skips
// hidden staves, the second accepts them if no visible one was found, and the system's own lines
// serve if both find nothing.
void TranscriptionDisplay::GetCursorExtent(const IMTRACKER& system, int32_t* top, int32_t* bottom) const
{
    int32_t high = system.topLineY;
    int32_t low = system.bottomLineY;
    bool anyVisible = false;
    if (const IMTREPORTLIST* list = GetCurrentTrackerList()) {
        for (int pass = 0; pass < 2 && !anyVisible; ++pass) {
            for (int32_t i = 0; i < list->GetTrackerCount(); ++i) {
                const IMTRACKER* t = list->GetTracker(i);
                if (!t || t->system != system.system || t->measure != system.measure || (pass == 0 && t->hidden))
                    continue;
                if (!anyVisible) {
                    high = t->topLineY;
                    low = t->bottomLineY;
                    anyVisible = true;
                } else {
                    // Larger values are higher on the page here, the reverse of device
                    // coordinates, hence the subtractions at the end.
                    high = t->topLineY > high ? t->topLineY : high;
                    low = t->bottomLineY < low ? t->bottomLineY : low;
                }
            }
        }
    }
    const GState& gs = GlobalGState;
    const double ratio = double(system.staffScale * 100.0f / viewZoom);
    const int32_t scaledTop = FollowRound(ratio * double(high) / 100.0);
    const int32_t scaledBottom = FollowRound(ratio * double(low) / 100.0);
    *top = gs.GetDeviceYBase() + gs.GetHardDisplacementY() - gs.VvpuToDevY(scaledTop);
    *bottom = gs.GetDeviceYBase() + gs.GetHardDisplacementY() - gs.VvpuToDevY(scaledBottom);
}

void TranscriptionDisplay::DrawCursor()
{
    if (drawn)
        return;
    drawn = 1;
    ++drawCount;
    HDC dc = musicView ? GetDC(musicView) : nullptr;
    if (!dc)
        return;
    // The cursor has its own colour whatever the colour display shows.
    const bool keptColourDisplay = GetColorDisplay();
    // Forced on for the colour lookup, then set back to the value kept above.
    SetPostScriptColorMode(true, true);
    COLORREF colour = 0;
    GetElementColor(&colour, kElementColorPlaybackCursor, false, 0);
    SetPostScriptColorMode(keptColourDisplay, true);

    // A sixteenth of an inch either side, an eighth high.
    const int32_t r = ScreenGraphicsContext.deviceResolutionX / 16;
    const int32_t s = ScreenGraphicsContext.deviceResolutionY / 8;
    const int32_t x = cursorX;
    const int32_t top = cursorTop;
    // An arrowhead with its tip on the top of the cursor line and a notch 3 pixels deep in its
    // upper edge.
    const POINT head[5] = {{x - r, top - s}, {x, top}, {x + 1, top}, {x + r, top - s}, {x, top - s + 3}};
    const int keptMode = SetROP2(dc, R2_COPYPEN);
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    // No outline for the arrowhead; the pen returned here is the original one, restored further
    // down.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, head, 5);
    HPEN line = CreatePen(PS_SOLID, 1, colour);
    SelectObject(dc, line);
    MoveToEx(dc, x, top, nullptr);
    LineTo(dc, x, top + cursorHeight);
    // The original objects go back first, because a pen or brush must not be deleted while
    // selected.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    SetROP2(dc, keptMode);
    DeleteObject(line);
    DeleteObject(brush);
    ReleaseDC(musicView, dc);
}

void TranscriptionDisplay::EraseCursor()
{
    if (!drawn)
        return;
    drawn = 0;
    HDC dc = musicView ? GetDC(musicView) : nullptr;
    if (!dc)
        return;
    const int32_t r = ScreenGraphicsContext.deviceResolutionX / 16;
    const int32_t s = ScreenGraphicsContext.deviceResolutionY / 8;
    // Must cover what DrawCursor paints: the same r and s, from the arrowhead's top to 3 pixels
    // below the line. A change to the cursor's shape has to be made in both places.
    if (background)
        background->BlitArea(dc, cursorX - r, cursorTop - s, 2 * r, cursorHeight + s + 3);
    ReleaseDC(musicView, dc);
}

// Replays the recorded display list into the bitmap instead of copying the window, so a cursor on
// screen does not get into the background.
void TranscriptionDisplay::CaptureBackground()
{
    if (!background || !background->IsValid())
        return;
    if (background->BeginDrawing(viewZoom)) {
        background->DrawViewBackground();
        PlayScreenDisplayList(kPlayAll, false, viewZoom, nullptr, false);
        if (GlobalGState.GetCurrentContext())
            GlobalGState.GetCurrentContext()->ReleaseScreenDC();
    }
    background->ApplyViewportOrigin();
}

void TranscriptionDisplay::Restart(int32_t p)
{
    if (!enabled)
        return;
    // A position at or past nextMeasureTime needs no rewind, since AdvanceMeasures catches up from
    // there.
    if (p < nextMeasureTime) {
        // The music went back: follow it again from where the run started.
        if (followRepeats)
            repeatList.Clear();
        shownMeasure = startPosition;
        nextMeasure = startPosition;
        if (viewKind != 0) {
            SetScrollViewMeasure(startPosition.measure, kViewScrollUpdate);
        } else {
            const int16_t page = FollowPageOfMeasure(startPosition.measure);
            if (page > 0)
                GoToPage(page, true);
        }
        ResetViewScales();
        // Counted as in Start, but with the restart offset in place of the start offset.
        nextMeasureTime = GetCountOffLength() + PlaybackRestartOffset;
        drawn = 0;
    }
    // Update clears this when the music ends, while enabled stays set, so following can resume
    // without another Start.
    running = 1;
}

void TranscriptionDisplay::Close()
{
    // A second Close, or one without a run, only clears the flags.
    if (enabled) {
        // Erasing needs the background, so it comes before the delete.
        EraseCursor();
        delete background;
        background = nullptr;
        RestoreCurERegion();
        FollowCurrentTool()->SendActivate();
        // As in Start, a typing tool is taken out of the way while the layout flag changes, then
        // activated again.
        if (entryToolActive)
            FollowCurrentTool()->SendDeactivate();
        LayoutUpdatePending = savedLayoutFlag != 0;
        if (entryToolActive)
            FollowCurrentTool()->SendActivate();
        // Puts back the scales that were in force before the run.
        GlobalGState.SetFontScaling(savedFontScaling, true);
        GlobalGState.SetScale(savedScale, true, true);
    }
    running = 0;
    enabled = 0;
}
