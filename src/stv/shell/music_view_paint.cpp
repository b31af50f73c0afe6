/*
 * Paints a score view by pointing the engine's globals (music window, tracker list, part, output
 * context) at that view, drawing, and putting back what it switched. PaintMusicView sets up the
 * memory bitmap and hands the drawing to DrawMusicView, which first tries to replay the screen
 * display list and otherwise draws afresh while recording a new one. The redraw state in
 * MusicViewState links one paint to the next: update hints lower it, and a completed,
 * uninterrupted drawing raises it to replay. The hooks, the item redraw target and the redraw flag
 * are file-wide variables shared by all views.
 */
#include "stv/shell/music_view_paint.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "stv/ui/music_view_pages.h"
#include "stv/ui/music_view_services.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "stv/shell/view_paper.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/dldata.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/egraphics_context_hard.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/page_spec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/measuredraw/region_systems.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/layout/page_view_staff_list.h"
#include "velmar/reports/page_device_rect.h"
#include "velmar/reports/page_reports.h"
#include "velmar/util/erect.h"
#include "velmar/measuredraw/staff_tool_marks.h"
#include "velmar/reports/reset_tracker_list.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/user_break.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/layout/view_mode.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

constexpr SettingID kSettingViewClipping = MakeSettingID(kSettingsSectionProgramOptions, 141);
constexpr UINT kPaintWarningIcon = 48;
constexpr int32_t kPaintPageMargin = 144;  // VVPU around the visible rectangle

int32_t TheItemRedrawTarget = 0;
bool TheRedrawFlag = true;
bool (*TheLyricEditQuery)() = nullptr;
DWORD (*ThePaintClock)() = nullptr;
void (*TheRedrawTimeMonitor)(DWORD) = nullptr;

DWORD PaintClockNow()
{
    return ThePaintClock ? ThePaintClock() : GetTickCount();
}

// Any one of the three output bits is enough. The same test gates the replay, the recording and
// the pages after the first, so with other output kinds page view stops after one page.
bool PaintRecordsScreen()
{
    return (GlobalGState.GetOutputKind() & (kOutputScreen | kOutputLayoutPass | kOutputTrackerPage)) != 0;
}

StavioTool& PaintCurrentTool()
{
    return *ToolTable::FindTool(GetCurrentToolID());
}

// The device rectangle widened by the margin (VVPU, already scaled) in
// page units at 100 percent, then the scale Z set.
ERECT PaintVisiblePageRect(const RECT& device, int32_t margin, float zoom, bool widenRight)
{
    // The conversion runs at 100 percent, which is why callers scale the margin by the zoom before
    // passing it in.
    GlobalGState.SetScale(100.0f, true, false);
    RECT page{};
    GlobalGState.DevRectToPage(device, page);
    // Page y grows upward, so the margin is added to the top and subtracted from the bottom. With
    // margin 144, a page rectangle of left 0, top 0, right 1000, bottom -800 becomes -144, 144,
    // 1144, -944; without widenRight the right edge stays 1000.
    ERECT visible(page.left - margin, page.top + margin, page.right + (widenRight ? margin : 0), page.bottom - margin);
    // The scale stays at the zoom instead of going back to its former value, because the callers
    // go on to draw at it.
    GlobalGState.SetScale(zoom, true, false);
    return visible;
}

// Shows the system's text for the last error in a warning box.
void PaintShowLastError()
{
    char text[512] = {};
    // Read before any other system call, since a later call could overwrite the thread's last
    // error.
    const DWORD error = GetLastError();
    // System messages may hold inserts such as %1. No arguments are passed for them, so they must
    // be ignored. When the system has no text for the code, the result is 0 and the bare number is
    // shown.
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                       sizeof text, nullptr) == 0)
        std::snprintf(text, sizeof text, "Error %lu", static_cast<unsigned long>(error));
    MessageBoxA(nullptr, text, nullptr, kPaintWarningIcon);
}

// The view's own paper behind the systems of the scroll-type views: from
// the display origin down, in page units.
void PaintScrollPaper(HWND view)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    EGraphicsContextHard* hard = context ? context->GetHardContext() : nullptr;
    if (!hard)
        return;
    RECT client{};
    GetClientRect(view, &client);
    // The left edge is the horizontal displacement and the top is the device row where page y 0
    // falls, so the paper starts at the scrolled origin and not at the window's corner. DrawPaper
    // gets the client area in device units and this rectangle in page units.
    const RECT origin{GlobalGState.GetHardDisplacementX(),
                      GlobalGState.GetDeviceYBase() + GlobalGState.GetHardDisplacementY() - GlobalGState.VvpuToDevY(0),
                      client.right, client.bottom};
    RECT page{};
    GlobalGState.DevRectToPage(origin, page);
    hard->DrawPaper(client, ERECT(page.left, page.top, page.right, page.bottom));
}

}  // namespace

// A zoom of zero or less gives 100. With a part shown and partZoom 0 the answer is 100, not the
// score's zoom.
float GetViewStateZoom(const MusicViewState& state)
{
    const float zoom = state.partShown != 0 ? state.partZoom : state.scoreZoom;
    return zoom > 0.0f ? zoom : 100.0f;
}

// Taking the minimum means a hint can ask for more work but cannot cancel work already due. State
// 2 with hint 5 gives 5 & 3 = 1, while state 0 with hint 2 stays 0. A hint level of 3 leaves any
// redraw state as it is.
void LowerRedrawState(MusicViewState& state, int32_t hint)
{
    state.redrawState = std::min(state.redrawState, hint & 3);
}

bool SetRedrawSuppressed(bool flag)
{
    const bool previous = TheRedrawFlag;
    TheRedrawFlag = flag;
    return previous;
}

bool GetRedrawSuppressed()
{
    return TheRedrawFlag;
}

void SetLyricEditActiveQuery(bool (*query)())
{
    TheLyricEditQuery = query;
}

void SetItemRedrawTarget(int32_t target)
{
    TheItemRedrawTarget = target;
}

int32_t GetItemRedrawTarget()
{
    return TheItemRedrawTarget;
}

void SetMusicViewPaintClock(DWORD (*clock)())
{
    ThePaintClock = clock;
}

void SetMusicViewRedrawTimeMonitor(void (*monitor)(DWORD elapsed))
{
    TheRedrawTimeMonitor = monitor;
}

bool IsViewClippingOn()
{
    return GetSettingInt(kSettingViewClipping, 1) != 0;
}

// Works from the page objects of the current tracker list and draws nothing without one. Scale,
// displacement and device base are changed for the pages and put back at the end, so the replay
// that follows starts from the caller's placement.
void DrawReplayedPageEdges(float zoom)
{
    IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return;
    PageDrawer drawer(*list);
    GState& gs = GlobalGState;
    const float kept = gs.GetScale();
    const int32_t keptX = gs.GetHardDisplacementX();
    const int32_t keptY = gs.GetHardDisplacementY();
    const int32_t keptBase = gs.GetDeviceYBase();
    for (const Page_Object& page : list->pageObjects.pages) {
        PageSpec spec;
        RECT device{};
        if (!spec.Load(page.pageNumber) || !GetPageDeviceRect(page.pageNumber, &device))
            continue;
        ERECT rect;
        spec.GetPageRect(&rect, page.pageNumber);
        // The page's own percentage multiplies the zoom: zoom 50 on a page at 80 percent gives 40.
        // The scale has to be set before the placement below, because the unit conversions there
        // depend on it.
        gs.SetScale(spec.percent > 0 ? zoom * float(spec.percent) / 100.0f : zoom, true, false);
        // The edges go where the page's paper lies on the view, whatever
        // placement the graphics state was left in.
        gs.SetHardDisplacement(device.left - gs.VvpuToDevX(rect.left), keptY);
        // A page y lands on device row base + displacement - VvpuToDevY(y), and this solves that
        // for the base. With device.bottom 700, keptY -100 and a converted bottom of -500, the
        // base is 300, and 300 - 100 + 500 is 700 again.
        gs.SetDeviceYBase(device.bottom - keptY + gs.VvpuToDevY(rect.bottom));
        drawer.DrawPageEdges(rect);
    }
    gs.SetHardDisplacement(keptX, keptY);
    gs.SetDeviceYBase(keptBase);
    gs.SetScale(kept, true, false);
}

// Leaves *drawn false only when it returns without replaying or drawing anything. *interrupted
// takes the result of FlushMouseBreaks after a fresh drawing; the caller then leaves the redraw
// state alone, so the next paint does not rely on this one.
void DrawMusicView(HWND view, MusicViewState* state, int32_t redrawState, bool toolPaints, bool* drawn, HDC dc,
                   const PAINTSTRUCT& paint, bool drawWhenStale, bool* interrupted)
{
    const DWORD started = PaintClockNow();
    RECT client{0, 0, 0, 0};
    GetClientRect(view, &client);
    const float zoom = state ? GetViewStateZoom(*state) : 100.0f;
    const int32_t mode = state ? state->viewMode : kPageViewMode;
    StavioTool& tool = PaintCurrentTool();
    const bool wholePage = tool.forcesPageDrawing;
    const bool itemRedraw = TheItemRedrawTarget != 0;
    GState& gs = GlobalGState;
    *drawn = false;
    *interrupted = false;

    // An item redraw, or a tool that forces page drawing, needs the drawing code itself to run, so
    // neither is served from the recorded list.
    if (redrawState == kRedrawReplay && PaintRecordsScreen() && !itemRedraw && !wholePage) {
        if (mode == kScrollViewMode || mode == kStudioViewMode)
            PaintScrollPaper(view);
        if (mode == kPageViewMode)
            DrawReplayedPageEdges(zoom);
        const ERECT none(0, 0, 0, 0);
        *drawn = PlayScreenDisplayList(0, false, zoom, &none, false);
    }
    // A replay that fails falls through to a fresh drawing, unless the caller accepts replayed
    // content only.
    if (*drawn || !drawWhenStale)
        return;

    if (toolPaints)
        tool.SendBeforeDrawView(int32_t(reinterpret_cast<intptr_t>(dc)));
    const int32_t keptTracker = GetCurrentTrackerList() ? GetCurrentTrackerList()->GetCurrentTracker(nullptr) : -1;
    bool recording = false;
    // An item redraw above the lay-out state keeps the existing trackers and records nothing. With
    // a target set, kRedrawDraw skips this block, while kRedrawLayOut still resets the list and
    // records.
    if (!(itemRedraw && redrawState != kRedrawLayOut)) {
        ResetTrackerList();
        if (PaintRecordsScreen() && StartScreenRecording(zoom)) {
            recording = true;
            const DLDATA_SETHARDISPS start(0, 0);
            RecordDisplayData(&start);
        }
    }
    // A recording must cover the whole client area, because a later replay may have to serve any
    // part of it. The update rectangle is enough only for a view marked replayable when no
    // recording is running.
    const RECT area = (redrawState == kRedrawReplay && !recording) ? paint.rcPaint : client;
    gs.ReleaseContextDC();
    gs.SetScale(zoom, true, true);
    gs.SetFontScaling(zoom, true);
    gs.SetDeviceYBase(0);
    const bool tight = tool.SendQueryDrawOption();
    // At zoom 50 the 144 units become 72, at 200 they become 288. A tool that answers the draw
    // option query with true gets no margin at all.
    const int32_t margin = tight ? 0 : RoundHalfAwayToInt32(double(kPaintPageMargin) * zoom / 100.0);
    gs.SetViewScale(zoom);
    const int32_t keptDirty = CurrentDocumentDirtyState;
    const bool clipping = IsViewClippingOn();
    IMTREPORTLIST* list = GetCurrentTrackerList();

    if (mode == kMeasureCellOverviewMode) {
        const ERECT visible = PaintVisiblePageRect(area, margin, zoom, false);
        DrawMeasureCellOverview(1, visible);
    } else if (mode == kScrollViewMode || mode == kStudioViewMode) {
        ERECT visible = PaintVisiblePageRect(area, margin, zoom, true);
        // With clipping off, the vertical range is opened completely (top is the larger value, as
        // y grows upward), so systems are limited just by the left and right edges.
        if (!tight && !clipping) {
            visible.top = INT_MAX;
            visible.bottom = INT_MIN;
        }
        PaintScrollPaper(view);
        if (list) {
            const RECT bounds{visible.left, visible.top, visible.right, visible.bottom};
            DrawRegionSystems(*list, GetMusicViewScrollState().scrollViewMeasure, &bounds, true,
                              int16_t(GetActiveIUListID()), zoom);
        }
    } else {
        const int16_t firstPage = std::max<int16_t>(1, state ? state->pageShown : int16_t(1));
        const ERECT visible = PaintVisiblePageRect(area, margin, zoom, true);
        ArrangePages(firstPage, zoom, client, nullptr, nullptr, nullptr, false);
        int32_t first = 0;
        int32_t last = 0;
        GetVisiblePageRange(&first, &last);
        // Keeps the range from starting before the page box's page and from ending before it
        // starts. A range of 0 to 0 with page 3 shown becomes 3 to 3.
        first = std::max<int32_t>(first, firstPage);
        last = std::max(last, first);
        if (list && first != 0) {
            PageDrawer drawer(*list);
            // A null rectangle has the page drawn without a visible limit. The tool's whole-page
            // demand applies to the first page; later pages follow the clipping option and the
            // tight flag alone.
            const ERECT* firstRect = (wholePage || (!tight && !clipping)) ? nullptr : &visible;
            const bool firstDrawn =
                drawer.DrawPage(int16_t(first), GetScoreSpecialStaffFlag(), firstRect, true, kLayoutModeDraw, nullptr,
                                false);
            gs.elementScaling = 100.0f;
            if (firstDrawn && last > first && PaintRecordsScreen()) {
                const int32_t x = gs.GetHardDisplacementX();
                const int32_t y = gs.GetHardDisplacementY();
                const int32_t yBase = gs.GetDeviceYBase();
                // Page numbers are passed on as 16-bit values, hence the upper bound. A page
                // without a page object, or one whose drawing fails, ends the loop and the pages
                // already drawn stay.
                for (int32_t p = first + 1; p <= last && p <= INT16_MAX; ++p) {
                    const ERECT* rect = (!tight && !clipping) ? nullptr : &visible;
                    if (rect)
                        gs.SetScale(zoom, true, false);
                    if (!GetPageObjectList().FindPage(int16_t(p)) ||
                        !drawer.DrawPage(int16_t(p), GetScoreSpecialStaffFlag(), rect, true, kLayoutModeDraw, nullptr,
                                         false))
                        break;
                }
                gs.SetHardDisplacement(x, y);
                gs.SetDeviceYBase(yBase);
            }
        }
    }

    // Laying out and drawing for the screen must not make the document count as changed, so the
    // flag goes back to its value from before.
    SetCurrentDocumentDirty(keptDirty);
    if (IMTREPORTLIST* current = GetCurrentTrackerList())
        current->SetCurrentTracker(keptTracker);
    *interrupted = FlushMouseBreaks();
    if (recording && GetScreenDisplayListState() == 1) {
        const DLDATA_SETHARDISPS end(0, 0);
        RecordDisplayData(&end);
        StopScreenRecording();
    }
    if (toolPaints)
        tool.SendAfterDrawView(int32_t(reinterpret_cast<intptr_t>(dc)));
    *drawn = true;
    // The difference is unsigned, so it stays right when the tick counter wraps: a start of
    // 0xFFFFFFF0 and an end of 0x10 give 32 ms. The time includes the tool's before and after
    // messages.
    if (toolPaints && redrawState == kRedrawLayOut && TheRedrawTimeMonitor)
        TheRedrawTimeMonitor(PaintClockNow() - started);
}

bool PaintMusicView(HWND view, MusicViewState* state, bool drawWhenStale, bool toolPaintsHere)
{
    const int32_t redrawState = state ? state->redrawState : kRedrawLayOut;
    // A syllable being edited in the lyric window keeps its text cursor.
    const bool lyricEdit = TheLyricEditQuery && TheLyricEditQuery();
    // SetCursor returns the cursor it replaces, so both branches yield the one to put back at the
    // end.
    HCURSOR keptCursor = lyricEdit ? GetCursor() : SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    const int16_t keptDocument = CurrentDocumentNumber;
    HWND frame = GetParent(view);
    if (!frame)
        frame = view;
    HWND keptFrame = GetMusicWindowItem(kMusicWindowFrameItem);
    HWND keptView = GetMusicWindowItem(kMusicViewItem);
    // Tool feedback messages go out only if the view's flag is set and its frame is already the
    // current one. The test uses the frame kept from before the switch below, since afterwards the
    // two would match.
    const bool here = toolPaintsHere && frame == keptFrame;
    SetRedrawSuppressed(here);
    IMTREPORTLIST* keptList = GetCurrentTrackerList();
    if (frame != keptFrame || view != keptView)
        SetCurrentMusicWindow(frame, view);
    if (state && state->trackers)
        SetCurrentTrackerList(state->trackers);
    StavioTool& tool = PaintCurrentTool();
    if (here)
        tool.SendHideFeedback(1);

    PAINTSTRUCT paint{};
    // BeginPaint and EndPaint run even if there is nothing to draw. Without them the update region
    // stays invalid and Windows keeps sending WM_PAINT.
    HDC paintDC = BeginPaint(view, &paint);
    bool drawn = false;
    bool interrupted = false;
    const bool empty = paint.rcPaint.left >= paint.rcPaint.right || paint.rcPaint.top >= paint.rcPaint.bottom;
    if (paintDC && !empty) {
        RECT client{0, 0, 0, 0};
        GetClientRect(view, &client);
        const int32_t width = client.right - client.left;
        const int32_t height = client.bottom - client.top;
        HDC offscreen = CreateCompatibleDC(paintDC);
        if (!offscreen)
            PaintShowLastError();
        // The bitmap is made compatible with the window's DC: a new memory DC holds a monochrome
        // bitmap, and one compatible with that would have no colours.
        HBITMAP bitmap = offscreen ? CreateCompatibleBitmap(paintDC, width, height) : nullptr;
        HGDIOBJ keptBitmap = bitmap ? SelectObject(offscreen, bitmap) : nullptr;
        // A part deleted since the view showed it: the view shows the score.
        SCPartDefinition shownPart;
        // This has to come before the part is set and the zoom is read, so that a view falling
        // back to the score also uses the score's zoom.
        if (state && state->partShown != 0 && !shownPart.LoadPartDefinition(int16_t(state->partShown)))
            state->partShown = 0;
        const uint16_t keptPart = CurrentPartID;
        if (state)
            SetCurrentPartID(state->partShown, false);
        const float zoom = state ? GetViewStateZoom(*state) : 100.0f;
        const int32_t mode = state ? state->viewMode : kPageViewMode;
        const bool output = offscreen && GlobalGState.BeginOutputToDC(offscreen, zoom, kOutputScreen, false);

        if (mode != kPageViewMode) {
            GetStaffToolPositions().clear();
            if (offscreen)
                PatBlt(offscreen, 0, 0, width, height, WHITENESS);
        } else {
            const int16_t firstPage = std::max<int16_t>(1, state ? state->pageShown : int16_t(1));
            SetDrawingOriginFromScroll();
            ArrangePages(firstPage, zoom, client, nullptr, nullptr, nullptr, false);
            if (offscreen)
                PatBlt(offscreen, 0, 0, width, height, WHITENESS);
            if (output) {
                const float keptScale = GlobalGState.GetScale();
                GlobalGState.SetScale(zoom, true, false);
                DrawPagesAndDesk(0, client);
                GlobalGState.SetScale(keptScale, true, false);
            }
            // In page view a replay keeps the staff tool positions of the last drawing, because
            // replaying the list does not lay the staves out again.
            if (redrawState != kRedrawReplay)
                GetStaffToolPositions().clear();
        }
        if (here)
            tool.SendBeginItemRedraw();
        SetDrawingOriginFromScroll();
        if (output)
            DrawMusicView(view, state, redrawState, here, &drawn, offscreen, paint, drawWhenStale, &interrupted);
        if (state)
            SetCurrentPartID(keptPart, false);

        if (offscreen)
            BitBlt(paintDC, 0, 0, width, height, offscreen, client.left, client.top, SRCCOPY);
        if (here)
            tool.SendEndItemRedraw();
        if (output)
            GlobalGState.EndOutput();
        // GDI cannot delete a bitmap while it is selected into a DC, so the old one is selected
        // back first and the DC goes last.
        if (offscreen) {
            if (keptBitmap)
                SelectObject(offscreen, keptBitmap);
            if (bitmap)
                DeleteObject(bitmap);
            DeleteDC(offscreen);
        }
    }
    // A skipped or interrupted drawing leaves the redraw state as it was, so the view is not taken
    // as replayable on the strength of an incomplete picture.
    if (drawn && !interrupted && state)
        state->redrawState = kRedrawReplay;
    if (drawn && !interrupted) {
        ++GetMusicViewPaints().count;
        GetMusicViewPaints().lastMode = state ? state->viewMode : kPageViewMode;
    }
    if (here)
        tool.SendShowFeedback();
    else
        tool.SendAfterPaint();
    EndPaint(view, &paint);
    if (!here && (frame != keptFrame || view != keptView))
        SetCurrentMusicWindow(keptFrame, keptView);
    if (!here && state && state->trackers)
        SetCurrentTrackerList(keptList);
    SetRedrawSuppressed(true);
    if (CurrentDocumentNumber != keptDocument)
        SetCurrentDocument(keptDocument);
    SetCursor(keptCursor);
    return drawn;
}
