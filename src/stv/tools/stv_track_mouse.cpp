#include "stv/tools/stv_track_mouse.h"

#include <algorithm>
#include <cstdlib>

#include "stv/shell/music_view_scroll.h"
#include "velmar/graphics/gstate.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/music_window.h"
#include "velmar/view/view_mode.h"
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

// The next message of the loop. Lost: the capture went away, or the queue is
// empty and nothing will come (no screen backend), or WM_QUIT (posted again).
TrackEvent NextTrackEvent(HWND window, MSG* msg)
{
    if (GetCapture() != window)
        return TrackEvent::Lost;
    if (!PeekMessageA(msg, nullptr, 0, 0, PM_REMOVE)) {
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
    int16_t step = 0;
    bool moved = false;
    ShiftLock lock;
    lock.Start(mode, start);
    MSG msg{};
    for (;;) {
        const TrackEvent event = NextTrackEvent(window, &msg);
        if (event == TrackEvent::Other)
            continue;
        if (event == TrackEvent::Move) {
            POINT current = PointOf(msg.lParam);
            POINT delta{current.x - previous.x, current.y - previous.y};
            if (!lock.Apply(mode, previous, current, delta))
                continue;
            if (callback) {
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
            continue;
        }
        EndCapture(window);
        if (event == TrackEvent::Release)
            PostMessageA(window, msg.message, msg.wParam, msg.lParam);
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
    MSG msg{};
    for (;;) {
        const TrackEvent event = NextTrackEvent(window, &msg);
        if (event == TrackEvent::Other)
            continue;
        if (event == TrackEvent::Move) {
            POINT point = PointOf(msg.lParam);
            POINT d{point.x - previous.x, point.y - previous.y};
            if (!lock.Apply(mode, previous, point, d))
                continue;
            current = point;
            delta = d;
            ComputeConvertedDeltas();
            if (TrackStep()) {
                previous = current;
                moved = 1;
            }
            ++stepCount;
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
            PostMessageA(window, msg.message, msg.wParam, msg.lParam);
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

void StvDragger::InvalidateDraggedArea()
{
    InvalidateUpdateList(window, draggedArea);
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

bool StvObjectDragger::BeginTrack()
{
    PrepareFeedback();
    return true;
}

bool StvObjectDragger::EndTrack()
{
    draggedArea.SetCount(0);
    return true;
}

bool StvObjectDragger::TrackStep()
{
    DrawFeedback();
    return true;
}

StvDragRect::StvDragRect(HWND window, POINT start) : StvDragger(window)
{
    startPoint = previous = current = start;
    band = RECT{start.x, start.y, start.x, start.y};
}

StvDragRect::~StvDragRect()
{
    if (shown)
        Invert(band);
}

void StvDragRect::Invert(const RECT& r)
{
    HDC dc = FeedbackDC();
    if (!dc)
        return;
    HPEN pen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const int oldRop = SetROP2(dc, R2_NOT);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SetBkMode(dc, oldMode);
    SetROP2(dc, oldRop);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

bool StvDragRect::BeginTrack()
{
    band = RECT{startPoint.x, startPoint.y, startPoint.x, startPoint.y};
    return true;
}

bool StvDragRect::TrackStep()
{
    if (shown)
        Invert(band);
    band = RECT{std::min(startPoint.x, current.x), std::min(startPoint.y, current.y),
                std::max(startPoint.x, current.x), std::max(startPoint.y, current.y)};
    Invert(band);
    shown = true;
    return true;
}

bool StvDragRect::EndTrack()
{
    if (shown)
        Invert(band);
    shown = false;
    return true;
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
