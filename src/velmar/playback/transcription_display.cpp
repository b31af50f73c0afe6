/*
 * Moves a blue cursor over the music in step with the engine's play position. Start replaces the
 * global scales, after saving them, and captures the view without a cursor. Update then reads the
 * position, lets AdvanceMeasures enter the measures whose time has come, looks up the system only
 * when one was entered, and has PlaceCursor turn the offset into a device x. Erasing copies the
 * captured view back. Positions and measure durations are added directly, so the position source
 * must count in VDU too. Close must follow Start to put the scales back.
 */
#include "velmar/playback/transcription_display.h"

#include <cmath>
#include <new>

#include "stv/reports/staff_tracker.h"
#include "stv/shell/view_mode.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/layout/timesig.h"
#include "velmar/placed/offscreen_bitmap.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

TranscriptionDisplay PlaybackFollowDisplay;

bool PlaybackPositionDisplayOption = false;
int32_t PlaybackCountOffLength = 0;
int32_t PlaybackRestartOffset = 0;

namespace {

constexpr DWORD kFollowUpdateIntervalMs = 50;

int32_t FollowNoEnginePosition()
{
    return 0;
}

// Never null: SetEnginePositionSource swaps a null source for this default, so ReadEnginePosition
// calls it untested.
EnginePositionSource FollowPositionSource = FollowNoEnginePosition;

int32_t FollowRound(double value)
{
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3, where a bare cast would give 2 and
    // -2.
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
        // Starts come in rising order, so no later rest can hold the measure either.
        if (at > measure)
            return false;
        MultiMeasRest rest;
        // endMeasure is exclusive: a rest starting at 5 with endMeasure 9 holds measures 5 to 8.
        if (rest.LoadFirstIncidence(at) && at <= measure && measure < rest.endMeasure) {
            *start = at;
            *end = rest.endMeasure;
            return true;
        }
    }
    return false;
}

// The measure played after the given one. Repeats are not followed yet:
// the score plays straight through, and past its last measure comes 0.
int16_t FollowNextMeasure(int16_t measure)
{
    if (measure <= 0 || measure >= kLastMeasure)
        return 0;
    MSPEC spec;
    return spec.Load(int16_t(measure + 1)) ? int16_t(measure + 1) : int16_t(0);
}

}  // namespace

void SetEnginePositionSource(EnginePositionSource source)
{
    FollowPositionSource = source ? source : FollowNoEnginePosition;
}

int32_t ReadEnginePosition()
{
    return FollowPositionSource();
}

TranscriptionDisplay::~TranscriptionDisplay()
{
    delete background;
}

void TranscriptionDisplay::Start(const MeasPos& start, int32_t startPass, int32_t startOffset)
{
    if (!PlaybackPositionDisplayOption)
        return;
    (void)startPass;  // the pass counters belong to the repeat play list
    enabled = 1;
    running = 1;
    GState& gs = GlobalGState;
    // The zoom is a divisor in PlaceCursor and GetCursorExtent, so a scale of zero or less is
    // replaced by 100.
    viewZoom = gs.viewScale > 0 ? gs.viewScale : 100.0f;
    // 0 stands for page view, the only view in which AdvanceMeasures looks for multimeasure rests.
    viewKind = GetCurrentViewMode() == kPageViewMode ? 0 : 1;
    // Both values must be read before the two setters below overwrite them; Close restores them.
    savedScale = gs.GetScale();
    savedFontScaling = gs.GetFontScaling();
    gs.SetScale(viewZoom, true, true);
    gs.SetFontScaling(viewZoom, true);

    // INT_MAX serves as "no position yet", so that PlaceCursor computes an x instead of taking its
    // shortcut.
    lastPosition = INT_MAX;
    cursorX = 0;
    cursorTop = 0;
    cursorHeight = 0;
    drawn = 0;
    nextMeasureTime = PlaybackCountOffLength + startOffset;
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

    delete background;
    // May stay null, without a window or when memory runs out; capturing and erasing both test for
    // it.
    background = musicView ? new (std::nothrow) OffscreenBitmap(musicView, kOffscreenScreenFormat) : nullptr;
    CaptureBackground();
}

bool TranscriptionDisplay::AdvanceMeasures(int32_t p)
{
    bool entered = false;
    MeasPos candidate = nextMeasure;
    MeasPos last = shownMeasure;
    MeasPos follower = nextMeasure;
    // Several short measures can pass between two polls, so the loop catches up until the next
    // start lies ahead of p.
    while (p >= nextMeasureTime) {
        const MeasPos e = candidate;
        entered = true;
        const int32_t d = FollowMeasureDuration(e.measure);
        // Measure 0 marks the end of the score. The break is also needed because a zero duration
        // would leave nextMeasureTime in place and the loop would not end.
        if (e.measure <= 0 || d <= 0) {
            last = e;
            follower = MeasPos(0, 0);
            break;
        }
        // Taken before nextMeasureTime moves on, as the old "next" is the start of the measure now
        // entered.
        measureStartTime = nextMeasureTime;
        lastPosition = INT_MAX;
        int16_t restStart = 0;
        int16_t restEnd = 0;
        if (viewKind == 0 && FollowFindRest(e.measure, &restStart, &restEnd)) {
            inRest = 1;
            restMeasures = int16_t(restEnd - restStart);
            for (int16_t m = e.measure; m < restEnd; ++m)
                nextMeasureTime += FollowMeasureDuration(m);
            nextMeasureTime -= e.position;
            // Example: a rest over measures 5 to 8, entered at measure 7, position 0, with 1000
            // VDU a measure. The time advances by 2000 for measures 7 and 8, restOffset becomes 2
            // x 1000 = 2000, measure 5 is shown and measure 9 follows.
            restOffset = (e.measure - restStart) * d + e.position;
            last = MeasPos(restStart, 0);
            follower = MeasPos(FollowNextMeasure(int16_t(restEnd - 1)), 0);
        } else {
            // Only the part still to be played counts: entering a measure of 1000 at position 250
            // puts the next start 750 later.
            nextMeasureTime += d - e.position;
            inRest = 0;
            restMeasures = 0;
            restOffset = 0;
            last = e;
            follower = MeasPos(FollowNextMeasure(e.measure), 0);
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
    // The signed difference copes with the tick count wrapping round. The second test lets an
    // update through when nextTick is further ahead than one interval can explain, as with its
    // initial 0 after a long uptime.
    if (!force && int32_t(nextTick - now) > 0 && nextTick - now <= kFollowUpdateIntervalMs)
        return;
    nextTick = now + kFollowUpdateIntervalMs;

    const int32_t p = ReadEnginePosition();
    if (AdvanceMeasures(p)) {
        if (shownMeasure.measure == 0) {
            // Only running is cleared; enabled stays set, so Restart can still resume and Close
            // still restores the scales.
            running = 0;
        } else {
            // The system that holds the measure on screen.
            IMTRACKER tracker;
            if (!FindNearestStaffTracker(0, shownMeasure.measure, &tracker)) {
                running = 0;
            } else {
                int32_t top = 0;
                int32_t bottom = 0;
                // The extent and left edge hold for the whole measure, so they are worked out once
                // on entry and not at every poll.
                GetCursorExtent(tracker, &top, &bottom);
                cursorTop = top;
                cursorHeight = bottom - top;
                systemLeft = GlobalGState.VvpuToDevX(tracker.measureX) + GlobalGState.GetHardDisplacementX();
                systemHorizontalScale = tracker.scaleX;
                systemNumber = tracker.system;
            }
        }
    }
    if (running)
        PlaceCursor(p);
    else
        EraseCursor();
}

void TranscriptionDisplay::PlaceCursor(int32_t p)
{
    // AdvanceMeasures resets lastPosition on entering a measure, so this shortcut cannot keep an x
    // from the previous one.
    if (p == lastPosition) {
        DrawCursor();
        return;
    }
    // measureStartTime is when play entered the measure, not its barline, hence the added entry
    // position: entered at 250 and 100 later, the offset is 350.
    const int32_t offset = p - measureStartTime + restOffset + shownMeasure.position;
    int32_t x = VduToMeasPos(0, shownMeasure.measure, offset, systemNumber, inRest ? 1 : 0, 0);
    if (inRest && restMeasures > 0)
        x /= restMeasures;
    // With a system scale of 100 and a zoom of 200 the ratio is 50, so an x of 600 becomes 300.
    const int32_t scaled =
        FollowRound(double(systemHorizontalScale * 100.0f / viewZoom) * double(x) / 100.0);
    const int32_t deviceX = GlobalGState.VvpuToDevX(scaled) + systemLeft;
    if (!drawn || deviceX != cursorX) {
        // Erasing uses cursorX, so it must come before the new x is stored.
        EraseCursor();
        cursorX = deviceX;
        DrawCursor();
    }
    lastPosition = p;
}

void TranscriptionDisplay::GetCursorExtent(const IMTRACKER& system, int32_t* top, int32_t* bottom) const
{
    int32_t high = system.topY;
    int32_t low = system.bottomY;
    bool anyVisible = false;
    if (const IMTREPORTLIST* list = GetCurrentTrackerList()) {
        // The first pass takes visible staves only; the second accepts hidden ones when the first
        // found none. With no match at all, the given tracker's own top and bottom stand.
        for (int pass = 0; pass < 2 && !anyVisible; ++pass) {
            for (int32_t i = 0; i < list->GetTrackerCount(); ++i) {
                const IMTRACKER* t = list->GetTracker(i);
                if (!t || t->system != system.system || t->measure != system.measure || (pass == 0 && t->hidden))
                    continue;
                if (!anyVisible) {
                    high = t->topY;
                    low = t->bottomY;
                    anyVisible = true;
                } else {
                    // Heights grow upward here, so the largest top and the smallest bottom span
                    // all the staves; device y runs the other way, hence the subtractions at the
                    // end.
                    high = t->topY > high ? t->topY : high;
                    low = t->bottomY < low ? t->bottomY : low;
                }
            }
        }
    }
    const GState& gs = GlobalGState;
    const double ratio = double(system.scaleY * 100.0f / viewZoom);
    // The division by 64 is in integers and drops the fraction before scaling: 1650 gives 25, and
    // at a ratio of 50 that is 12.5, rounded to 13.
    const int32_t scaledTop = FollowRound(ratio * double(high / 64) / 100.0);
    const int32_t scaledBottom = FollowRound(ratio * double(low / 64) / 100.0);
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
    const int32_t r = ScreenGraphicsContext.deviceResolutionX / 16;
    const int32_t s = ScreenGraphicsContext.deviceResolutionY / 8;
    const int32_t x = cursorX;
    const int32_t top = cursorTop;
    // An arrowhead with its tip on the line's top and a notch in its upper edge. A resolution of
    // 96 makes it 6 pixels to each side and 12 high.
    const POINT head[5] = {{x - r, top - s}, {x, top}, {x + 1, top}, {x + r, top - s}, {x, top - s + 3}};
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, head, 5);
    HPEN line = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    SelectObject(dc, line);
    MoveToEx(dc, x, top, nullptr);
    LineTo(dc, x, top + cursorHeight);
    // GDI objects must not be deleted while selected, so the old pen and brush go back first.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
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
    // The area starts at the arrowhead's upper left corner and runs three pixels past the line's
    // end.
    if (background)
        background->BlitArea(dc, cursorX - r, cursorTop - s, 2 * r, cursorHeight + s + 3);
    ReleaseDC(musicView, dc);
}

// Must run while no cursor is on the view's picture, since EraseCursor copies from what is drawn
// here.
void TranscriptionDisplay::CaptureBackground()
{
    if (!background || !background->IsValid())
        return;
    if (background->BeginDrawing(viewZoom)) {
        background->DrawViewBackground();
        if (GlobalGState.GetCurrentContext())
            GlobalGState.GetCurrentContext()->ReleaseScreenDC();
    }
    background->ApplyViewportOrigin();
}

void TranscriptionDisplay::Restart(int32_t p)
{
    if (!enabled)
        return;
    // A position before the next measure start rewinds to where play began; otherwise the walk
    // goes on from nextMeasure. With nextMeasureTime at 4000, p = 1000 starts over and p = 4500
    // carries on.
    if (p < nextMeasureTime) {
        shownMeasure = startPosition;
        nextMeasure = startPosition;
        GlobalGState.SetScale(viewZoom, true, true);
        GlobalGState.SetFontScaling(viewZoom, true);
        nextMeasureTime = PlaybackCountOffLength + PlaybackRestartOffset;
        drawn = 0;
    }
    running = 1;
}

void TranscriptionDisplay::Close()
{
    if (enabled) {
        // Erasing needs the background, so it comes before the delete. The saved scales are
        // meaningful only after Start, hence the test of enabled.
        EraseCursor();
        delete background;
        background = nullptr;
        GlobalGState.SetFontScaling(savedFontScaling, true);
        GlobalGState.SetScale(savedScale, true, true);
    }
    running = 0;
    enabled = 0;
}
