#include "stv/tools/stv_track_mouse.h"

#include <algorithm>
#include <cstdlib>

#include "stv/ui/music_view_services.h"
#include "velmar/reports/page_device_rect.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/placed/offscreen_bitmap.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/util/music_window.h"
#include "velmar/layout/view_mode.h"
#include "win32/input_wait.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

bool constraintInverted = false;
int32_t nudgeStep = 1;
bool trackingWaits = false;
TrackPageServices pageServices;

// The visible page whose rectangle holds the window point; 0 for none.
int16_t VisiblePageAt(POINT point)
{
    int32_t first = 0, last = 0;
    if (!GetVisiblePageRange(&first, &last))
        return 0;
    for (int32_t page = first; page <= last && page > 0; ++page) {
        RECT r{0, 0, 0, 0};
        if (GetPageDeviceRect(int16_t(page), &r) && point.x >= r.left && point.x < r.right && point.y >= r.top &&
            point.y < r.bottom)
            return int16_t(page);
    }
    return 0;
}

bool ClampIntoVisiblePage(int16_t page, POINT* point)
{
    const int16_t over = VisiblePageAt(*point);
    RECT r{0, 0, 0, 0};
    if (over == 0 || over == page || !GetPageDeviceRect(page, &r) || r.right <= r.left || r.bottom <= r.top)
        return false;
    const POINT clamped{std::clamp(point->x, r.left, r.right - 1), std::clamp(point->y, r.top, r.bottom - 1)};
    const bool changed = clamped.x != point->x || clamped.y != point->y;
    *point = clamped;
    return changed;
}

int16_t PageAt(POINT point)
{
    return pageServices.pageAtPoint ? pageServices.pageAtPoint(point) : VisiblePageAt(point);
}

bool ClampToPage(int16_t page, POINT* point)
{
    return pageServices.clampPointToPage ? pageServices.clampPointToPage(page, point)
                                         : ClampIntoVisiblePage(page, point);
}

void InvalidateUpdateList(HWND window, const UpdateRectList& list)
{
    if (!window)
        return;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const EHRECT& r = list.GetItems()[i];
        const RECT rect{r.left, r.top, r.right, r.bottom};
        InvalidateRect(window, &rect, FALSE);
    }
}

// The Shift axis lock of one loop.
struct ShiftLock {
    bool on = false;
    bool deciding = false;
    bool vertical = false;
    POINT anchor{0, 0};

    // A constraint held from the press decides its axis from the press point.
    void Start(int32_t mode, POINT start)
    {
        if (IsShiftConstraint(mode)) {
            on = true;
            deciding = true;
            anchor = start;
        }
    }

    // False when the move is skipped (the axis is not decided yet).
    bool Apply(int32_t mode, POINT previous, POINT& current, POINT& delta)
    {
        if (!IsShiftConstraint(mode)) {
            on = false;
            deciding = false;
            return true;
        }
        if (!on) {
            on = true;
            deciding = true;
            anchor = current;
        }
        if (deciding) {
            const int32_t dx = current.x - anchor.x;
            const int32_t dy = current.y - anchor.y;
            if (std::abs(dx) < 3 && std::abs(dy) < 3)
                return false;
            deciding = false;
            vertical = std::abs(dx) < std::abs(dy);
        }
        if (vertical) {
            delta.x = 0;
            current.x = previous.x;
        } else {
            delta.y = 0;
            current.y = previous.y;
        }
        return true;
    }
};

enum class TrackEvent { Move, Release, Lost, Other };

// How long a drag's loop waits at a time for the held button's next message
// before it asks the screen again whether the button is still down.
constexpr DWORD kHeldButtonWaitMs = 50;

// The next queued message. With the queue empty a drag whose button the
// screen still reports held waits for it: under a window manager the motion
// and the release reach the queue a while after the press. Once the button
// is up the queue is looked at once more, for the release that asking the
// screen let in; then nothing more will come.
bool TakeTrackMessage(HWND window, MSG* msg)
{
    for (;;) {
        if (PeekMessageA(msg, nullptr, 0, 0, PM_REMOVE))
            return true;
        if (!StvMouseButtonHeldOnScreen())
            return PeekMessageA(msg, nullptr, 0, 0, PM_REMOVE) != FALSE;
        if (GetCapture() != window)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kHeldButtonWaitMs, QS_ALLINPUT);
    }
}

// The next message of the loop. Lost: the capture went away, or the queue is
// empty and nothing will come (the button is up, or no screen backend), or
// WM_QUIT (posted again).
TrackEvent NextTrackEvent(HWND window, MSG* msg)
{
    if (GetCapture() != window)
        return TrackEvent::Lost;
    if (!TakeTrackMessage(window, msg)) {
        if (!trackingWaits)
            return TrackEvent::Lost;
        if (GetMessageA(msg, nullptr, 0, 0) <= 0) {
            if (msg->message == WM_QUIT)
                PostQuitMessage(int(msg->wParam));
            return TrackEvent::Lost;
        }
    } else if (msg->message == WM_QUIT) {
        PostQuitMessage(int(msg->wParam));
        return TrackEvent::Lost;
    }
    switch (msg->message) {
    case WM_MOUSEMOVE:
        return TrackEvent::Move;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        return TrackEvent::Release;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
        return TrackEvent::Lost;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        return TrackEvent::Other;  // dropped: Alt opens no menu during a drag
    default:
        TranslateMessage(msg);
        DispatchMessageA(msg);
        return TrackEvent::Other;
    }
}

POINT PointOf(LPARAM lParam)
{
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// Whether the event is the release of a drag (the loop saw the pointer
// move) away from the last pointer place the loop saw: the release is then
// a last step to where the button went up, so that a motion the queue did
// not hold before it still ends the drag there. A release without a move
// before it stays a click.
bool ReleasedElsewhere(TrackEvent event, const MSG& msg, POINT* lastPointer, bool* sawMove)
{
    const POINT at = PointOf(msg.lParam);
    const bool elsewhere =
        event == TrackEvent::Release && *sawMove && (at.x != lastPointer->x || at.y != lastPointer->y);
    if (event == TrackEvent::Move) {
        *lastPointer = at;
        *sawMove = true;
    }
    return elsewhere;
}

// The window sees the release too once the loop is over: it goes back at
// the head of the queue, before input that came after it (under load the
// next press of a double click is queued already, and the loop it starts
// must not take this release for its own).
void HandReleaseBack(HWND window, const MSG& msg)
{
    StvPostAheadOfInput(window, msg.message, msg.wParam, msg.lParam);
}

void EndCapture(HWND window)
{
    if (GetCapture() == window)
        ReleaseCapture();
}

}  // namespace

void SetTrackConstraintInverted(bool inverted)
{
    constraintInverted = inverted;
}

bool IsTrackConstraintInverted()
{
    return constraintInverted;
}

void SetArrowNudgeStep(int32_t pixels)
{
    nudgeStep = pixels;
}

int32_t GetArrowNudgeStep()
{
    return nudgeStep;
}

void SetModalTrackingWaitsForInput(bool waits)
{
    trackingWaits = waits;
}

void SetTrackPageServices(const TrackPageServices& services)
{
    pageServices = services;
}

bool IsShiftConstraint(int32_t mode)
{
    if (mode == kTrackConstrainNone)
        return false;
    if (mode == kTrackConstrainAlways)
        return true;
    return GetModifierKeyState(1) != constraintInverted;
}

int32_t SnapDeviceDeltaX(int32_t dx, int32_t* vvpu)
{
    int32_t v = 0;
    int32_t answer = 0;
    if (dx != 0) {
        v = GlobalGState.DevToVvpuX(dx);
        if (v == 0)
            v = dx < 0 ? -1 : 1;
        answer = GlobalGState.VvpuToDevX(v);
    }
    if (vvpu)
        *vvpu = v;
    return answer;
}

int32_t SnapDeviceDeltaY(int32_t dy, int32_t* vvpu)
{
    int32_t v = 0;
    int32_t answer = 0;
    if (dy != 0) {
        v = GlobalGState.DevToVvpuY(-dy);
        if (v == 0)
            v = dy < 0 ? 1 : -1;
        answer = -GlobalGState.VvpuToDevY(v);
    }
    if (vvpu)
        *vvpu = v;
    return answer;
}

bool TrackMouseDrag(HWND window, POINT start, TrackMouseDragStep callback, void* context, int32_t mode)
{
    if (!window)
        window = GetMusicWindowItem(kMusicViewItem);
    if (!window)
        return false;
    SetCapture(window);
    RECT client{0, 0, 0, 0};
    GetClientRect(window, &client);
    POINT previous = start;
    POINT lastPointer = start;
    bool sawMove = false;
    int16_t step = 0;
    bool moved = false;
    ShiftLock lock;
    lock.Start(mode, start);
    MSG msg{};
    for (;;) {
        const TrackEvent event = NextTrackEvent(window, &msg);
        if (event == TrackEvent::Other)
            continue;
        if (ReleasedElsewhere(event, msg, &lastPointer, &sawMove) || event == TrackEvent::Move) {
            POINT current = PointOf(msg.lParam);
            POINT delta{current.x - previous.x, current.y - previous.y};
            if (lock.Apply(mode, previous, current, delta) && callback) {
                const GState& gs = GlobalGState;
                const bool accepted =
                    callback(window, &previous, &current, delta.x, delta.y, gs.DevToVvpuX(delta.x),
                             gs.DevToVvpuY(-delta.y), gs.DevToVvpu64X(delta.x), gs.DevToVvpu64Y(-delta.y), client,
                             context, step);
                ++step;
                if (accepted) {
                    previous = current;
                    moved = true;
                }
            }
            if (event == TrackEvent::Move)
                continue;
        }
        EndCapture(window);
        if (event == TrackEvent::Release)
            HandReleaseBack(window, msg);
        return moved;
    }
}

bool StvDragHelper::BeginDrag(POINT)
{
    return true;
}

bool StvDragHelper::EndDrag(POINT, POINT, bool)
{
    return true;
}

// ---- StvTrackMouse ----

StvTrackMouse::StvTrackMouse(HWND window) : window(window ? window : GetMusicWindowItem(kMusicViewItem)) {}

void StvTrackMouse::ComputeConvertedDeltas()
{
    const GState& gs = GlobalGState;
    vvpuDelta = POINT{gs.DevToVvpuX(delta.x), gs.DevToVvpuY(-delta.y)};
    fineDelta = POINT{gs.DevToVvpu64X(delta.x), gs.DevToVvpu64Y(-delta.y)};
}

bool StvTrackMouse::Track(POINT start, int32_t mode)
{
    startPoint = previous = current = start;
    stepCount = 0;
    delta = vvpuDelta = fineDelta = POINT{0, 0};
    moved = 0;
    if (!BeginTrack())
        return false;
    int16_t page = 0;
    if (GetCurrentViewMode() == kPageViewMode)
        page = dragPage != -1 ? dragPage : PageAt(start);
    if (!window) {
        EndTrack();
        return moved != 0;
    }
    SetCapture(window);
    GetClientRect(window, &client);
    ShiftLock lock;
    lock.Start(mode, start);
    POINT lastPointer = start;
    bool sawMove = false;
    MSG msg{};
    for (;;) {
        const TrackEvent event = NextTrackEvent(window, &msg);
        if (event == TrackEvent::Other)
            continue;
        if (ReleasedElsewhere(event, msg, &lastPointer, &sawMove) || event == TrackEvent::Move) {
            POINT point = PointOf(msg.lParam);
            POINT d{point.x - previous.x, point.y - previous.y};
            if (lock.Apply(mode, previous, point, d)) {
                current = point;
                delta = d;
                ComputeConvertedDeltas();
                if (TrackStep()) {
                    previous = current;
                    moved = 1;
                }
                ++stepCount;
            }
            if (event == TrackEvent::Move)
                continue;
        }
        // A release, or as at a release: a point over another page comes
        // back into the drag's page with one more step.
        if (page != 0) {
            POINT clamped = current;
            if (ClampToPage(page, &clamped)) {
                current = clamped;
                delta = POINT{current.x - previous.x, current.y - previous.y};
                ComputeConvertedDeltas();
                if (TrackStep()) {
                    previous = current;
                    moved = 1;
                }
                ++stepCount;
            }
        }
        EndCapture(window);
        if (event == TrackEvent::Release)
            HandReleaseBack(window, msg);
        EndTrack();
        return moved != 0;
    }
}

bool StvTrackMouse::BeginTrack()
{
    return true;
}

bool StvTrackMouse::EndTrack()
{
    return true;
}

bool StvTrackMouse::TrackStep()
{
    return false;
}

// ---- The draggers ----

namespace {

RECT DraggerRect(const EHRECT& r)
{
    return RECT{r.left, r.top, r.right, r.bottom};
}

STVLIST<uint32_t> DraggerSelectionKeys()
{
    STVLIST<uint32_t> keys;
    CollectSelectionObjectKeys(keys);
    return keys;
}

}  // namespace

StvDragger::StvDragger(HWND onWindow) : StvDragger(onWindow, GetCurrentViewPercent()) {}

StvDragger::StvDragger(HWND onWindow, float scale)
    : StvTrackMouse(onWindow),
      dragScale(scale),
      backdrop(std::make_unique<OffscreenBitmap>(window, kOffscreenScreenFormat)),
      work(std::make_unique<OffscreenBitmap>(window, kOffscreenScreenFormat))
{
}

StvDragger::~StvDragger()
{
    if (feedbackDC)
        ReleaseDC(window, feedbackDC);
}

HDC StvDragger::FeedbackDC()
{
    if (!feedbackDC && window)
        feedbackDC = GetDC(window);
    return feedbackDC;
}

void StvDragger::PrepareFeedback()
{
    if (feedbackDC)
        ReleaseDC(window, feedbackDC);
    feedbackDC = nullptr;
    client = RECT{0, 0, 0, 0};
    if (window)
        GetClientRect(window, &client);
    HDC dc = FeedbackDC();
    if (backdrop->IsValid()) {
        // A view without a display list has no page image to draw: the
        // backdrop is what the window shows.
        if (dc && !GetScreenDisplayList())
            BitBlt(backdrop->GetDC(), client.left, client.top, client.right - client.left,
                   client.bottom - client.top, dc, client.left, client.top, SRCCOPY);
        StvCopyDrawing drawing;
        if (drawing.Begin(*backdrop, dragScale)) {
            // The end of the drag shows the whole backdrop: around the
            // music it is the view as it was.
            DrawViewBackgroundUnderReplay(*backdrop, window);
            DrawFeedback(backdrop->GetDC());
        }
        drawing.End();
        backdrop->CopyTo(*work);
    }
    ResetStepRects();
}

bool StvDragger::DrawFeedback(HDC)
{
    return PlayScreenDisplayList(kPlayAll, false, dragScale, nullptr, true);
}

bool StvDragger::BeginTrack()
{
    PrepareFeedback();
    if (!work->IsValid())
        return false;
    return workDrawing.Begin(*work, dragScale);
}

bool StvDragger::EndTrack()
{
    workDrawing.End();
    if (!restoreAtEnd)
        return true;
    // Drawn afresh, not over what the backdrop holds: music drawn twice
    // over itself comes out darker at its edges than the view's paint
    // draws it.
    if (GetScreenDisplayList()) {
        StvCopyDrawing drawing;
        if (drawing.Begin(*backdrop, dragScale)) {
            DrawViewBackgroundUnderReplay(*backdrop, window);
            DrawRestored(backdrop->GetDC());
        }
    }
    if (HDC dc = FeedbackDC())
        backdrop->BlitAll(dc);
    return true;
}

bool StvDragger::DrawRestored(HDC dc)
{
    return DrawFeedback(dc);
}

void StvDragger::ShowStep()
{
    UpdateRectList shown = previousStepRects;
    for (int32_t i = 0; i < stepRects.GetCount(); ++i)
        shown.AddDeviceRect(stepRects.GetItems()[i]);
    if (HDC dc = FeedbackDC())
        for (int32_t i = 0; i < shown.GetCount(); ++i)
            work->BlitRect(dc, DraggerRect(shown.GetItems()[i]));
    previousStepRects = stepRects;
    for (int32_t i = 0; i < stepRects.GetCount(); ++i)
        backdrop->CopyAreaTo(*work, DraggerRect(stepRects.GetItems()[i]));
    ResetStepRects();
}

void StvDragger::AddDeviceRect(const RECT& rect)
{
    stepRects.AddDeviceRect(EHRECT{rect.left, rect.top, rect.right, rect.bottom});
}

void StvDragger::AddStepRects(const UpdateRectList& rects)
{
    for (int32_t i = 0; i < rects.GetCount(); ++i)
        stepRects.AddDeviceRect(rects.GetItems()[i]);
}

void StvDragger::ResetStepRects()
{
    stepRects.SetCount(0);
    stepRects.AddDeviceRect(EHRECT{client.left, client.top, client.right, client.bottom});
}

void StvDragger::InvalidateDraggedArea()
{
    InvalidateUpdateList(window, draggedArea);
}

HDC StvDragger::GetWorkDC() const
{
    return work && work->IsValid() ? work->GetDC() : nullptr;
}

bool StvDragger::ResumeWorkDrawing()
{
    return workDrawing.IsActive() || (work && workDrawing.Begin(*work, dragScale));
}

StvObjectDragger::StvObjectDragger(HWND onWindow) : StvDragger(onWindow), objectKeys(DraggerSelectionKeys()) {}

StvObjectDragger::StvObjectDragger(HWND onWindow, uint32_t objectKey) : StvDragger(onWindow)
{
    objectKeys.Add(objectKey);
}

StvObjectDragger::StvObjectDragger(HWND onWindow, const STVLIST<uint32_t>& keys)
    : StvDragger(onWindow), objectKeys(keys)
{
}

StvObjectDragger::StvObjectDragger(HWND onWindow, float scale, const STVLIST<uint32_t>& keys)
    : StvDragger(onWindow, scale), objectKeys(keys)
{
}

void StvObjectDragger::AssignObjects(const UpdateRectList& list)
{
    draggedArea.SetCount(0);
    for (int32_t i = 0; i < list.GetCount(); ++i)
        draggedArea.Add(list.GetItems()[i]);
}

void StvObjectDragger::AssignObjects(const STVLIST<uint32_t>& keys)
{
    objectKeys = keys;
}

void StvObjectDragger::SetStepRects(const UpdateRectList& rects)
{
    ClearStepRects();
    AddStepRects(rects);
}

void StvObjectDragger::PrepareFeedback()
{
    ClearScreenObjectDeletedFlag(nullptr);
    for (int32_t i = 0; i < objectKeys.GetCount(); ++i)
        MarkScreenObjectDeleted(&objectKeys.GetItems()[i]);
    StvDragger::PrepareFeedback();
}

bool StvObjectDragger::DrawFeedback(HDC)
{
    // The objects marked deleted are the dragged ones: left out.
    return PlayScreenDisplayList(kPlayUnselected, false, dragScale, nullptr, true);
}

bool StvObjectDragger::DrawRestored(HDC)
{
    // The dragged objects are drawn again, wherever the drag left them.
    return PlayScreenDisplayList(kPlayAll, false, dragScale, nullptr, true);
}

StvDragRect::StvDragRect(HWND onWindow, POINT start) : StvDragger(onWindow)
{
    startPoint = previous = current = start;
    band = RECT{start.x, start.y, start.x, start.y};
}

StvDragRect::~StvDragRect()
{
    if (dottedPen)
        DeleteObject(dottedPen);
}

bool StvDragRect::Track(POINT start, int32_t)
{
    return StvTrackMouse::Track(start, kTrackConstrainNone);
}

void StvDragRect::DrawOutline(const RECT& r)
{
    HDC dc = work->GetDC();
    if (!dc || !work->IsValid())
        return;
    const int keptRop = SetROP2(dc, R2_NOT);
    const int keptMode = SetBkMode(dc, TRANSPARENT);
    HGDIOBJ keptBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, keptBrush);
    SetBkMode(dc, keptMode);
    SetROP2(dc, keptRop);
}

void StvDragRect::AddOutlineRect(const RECT& r)
{
    // The outline's pixels lie on the box's edges, right and bottom
    // included.
    AddDeviceRect(RECT{r.left, r.top, r.right + 1, r.bottom + 1});
}

bool StvDragRect::BeginTrack()
{
    if (!StvDragger::BeginTrack())
        return false;
    band = RECT{startPoint.x, startPoint.y, startPoint.x, startPoint.y};
    if (HDC dc = work->GetDC()) {
        dottedPen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_WINDOWTEXT));
        keptPen = SelectObject(dc, dottedPen);
    }
    DrawOutline(band);
    ClearStepRects();
    AddOutlineRect(band);
    ShowStep();
    return true;
}

bool StvDragRect::TrackStep()
{
    ClearStepRects();
    AddOutlineRect(band);
    band = RECT{std::min(startPoint.x, current.x), std::min(startPoint.y, current.y),
                std::max(startPoint.x, current.x), std::max(startPoint.y, current.y)};
    DrawOutline(band);
    AddOutlineRect(band);
    ShowStep();
    return true;
}

bool StvDragRect::EndTrack()
{
    ClearStepRects();
    AddOutlineRect(band);
    ShowStep();
    if (HDC dc = work->GetDC(); dc && keptPen)
        SelectObject(dc, keptPen);
    keptPen = nullptr;
    if (dottedPen)
        DeleteObject(dottedPen);
    dottedPen = nullptr;
    return StvDragger::EndTrack();
}

bool StvDragRectHandles::DrawFeedback(HDC dc)
{
    const bool drawn = StvDragRect::DrawFeedback(dc);
    // The handles the window shows stay under the band; handles not shown
    // are not brought onto the screen by a drag.
    if (AreSelectionsDrawn())
        DrawSelections(window, dc, false);
    return drawn;
}

// ---- Arrow-key nudges ----

bool IsArrowKeyCode(int32_t key)
{
    return key >= kArrowKeyLeft && key <= kArrowKeyDown;
}

int32_t ArrowKeyDeltaX(int32_t key)
{
    return key == kArrowKeyLeft ? -nudgeStep : key == kArrowKeyRight ? nudgeStep : 0;
}

int32_t ArrowKeyDeltaY(int32_t key)
{
    return key == kArrowKeyUp ? -nudgeStep : key == kArrowKeyDown ? nudgeStep : 0;
}

ArrowNudge::ArrowNudge(int32_t key) : key(key)
{
    ComputeDeltas(ArrowKeyDeltaX(key), ArrowKeyDeltaY(key));
}

bool ArrowNudge::ComputeDeltas(int32_t dx, int32_t dy)
{
    const GState& gs = GlobalGState;
    vvpuDeltaX = vvpuDeltaY = deviceDeltaX = deviceDeltaY = 0;
    if (dy != 0) {
        int32_t v = gs.DevToVvpuY(-dy);
        if (std::abs(v) < 32) {
            v = dy < 0 ? 64 : -64;
            deviceDeltaY = -gs.VvpuToDevY(v);
        } else {
            deviceDeltaY = dy;
        }
        vvpuDeltaY = v;
    }
    if (dx != 0) {
        int32_t v = gs.DevToVvpuX(dx);
        if (std::abs(v) < 32) {
            v = dx >= 0 ? 64 : -64;
            deviceDeltaX = gs.VvpuToDevX(v);
        } else {
            deviceDeltaX = dx;
        }
        vvpuDeltaX = v;
    }
    return vvpuDeltaX != 0 || vvpuDeltaY != 0;
}
