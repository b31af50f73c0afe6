#include "stv/tools/stv_track_mouse.h"

#include <cstdlib>

#include "stv/shell/music_window.h"
#include "velmar/graphics/gstate.h"
#include "win32/winuser.h"

namespace {

int32_t TrackSnapDelta(int32_t device, int32_t* vvpu, bool horizontal)
{
    const GState& gs = GlobalGState;
    int32_t value = horizontal ? gs.DevToVvpuX(device) : gs.DevToVvpuY(device);
    if (value == 0 && device != 0)
        value = device > 0 ? 1 : -1;
    if (vvpu)
        *vvpu = value;
    return horizontal ? gs.VvpuToDevX(value) : gs.VvpuToDevY(value);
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

}  // namespace

int32_t SnapDeviceDeltaX(int32_t device, int32_t* vvpu)
{
    return TrackSnapDelta(device, vvpu, true);
}

int32_t SnapDeviceDeltaY(int32_t device, int32_t* vvpu)
{
    return TrackSnapDelta(device, vvpu, false);
}

bool StvDragHelper::BeginDrag(POINT)
{
    return true;
}

bool StvDragHelper::EndDrag(POINT, POINT, bool)
{
    return true;
}

bool StvTrackMouse::Track(HWND window, POINT start, int32_t constraintMode)
{
    trackWindow = window;
    moved = false;
    HWND previous = window ? SetCapture(window) : nullptr;
    BeginTrack(start);
    POINT last = start;
    MSG msg{};
    while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) {
        if (msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONUP) {
            DispatchMessageA(&msg);
            continue;
        }
        POINT current{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        if (constraintMode == kTrackConstrainWithShift && (GetAsyncKeyState(VK_SHIFT) & 0x8000)) {
            if (std::abs(current.x - start.x) >= std::abs(current.y - start.y))
                current.y = start.y;
            else
                current.x = start.x;
        }
        if (current.x != last.x || current.y != last.y) {
            moved = true;
            last = current;
            TrackStep(start, current);
        }
        if (msg.message == WM_LBUTTONUP)
            break;
    }
    EndTrack(start, last, moved);
    if (window) {
        ReleaseCapture();
        if (previous)
            SetCapture(previous);
    }
    return moved;
}

bool StvTrackMouse::BeginTrack(POINT)
{
    return true;
}

bool StvTrackMouse::EndTrack(POINT, POINT, bool)
{
    return true;
}

bool StvTrackMouse::TrackStep(POINT, POINT)
{
    return true;
}

void StvDragger::InvalidateDraggedArea()
{
    InvalidateUpdateList(trackWindow, draggedArea);
}

void StvObjectDragger::AssignObjects(const UpdateRectList& list)
{
    draggedArea.SetCount(0);
    for (int32_t i = 0; i < list.GetCount(); ++i)
        draggedArea.Add(list.GetItems()[i]);
}

bool StvObjectDragger::BeginTrack(POINT)
{
    PrepareFeedback();
    return true;
}

bool StvObjectDragger::EndTrack(POINT, POINT, bool)
{
    draggedArea.SetCount(0);
    return true;
}

bool StvObjectDragger::TrackStep(POINT, POINT)
{
    DrawFeedback();
    return true;
}

void StvEditor::Begin()
{
    rects.SetCount(0);
    open = true;
}

void StvEditor::AddUpdateRects(const UpdateRectList& list)
{
    for (int32_t i = 0; i < list.GetCount(); ++i)
        rects.AddDeviceRect(list.GetItems()[i]);
}

void StvEditor::End()
{
    if (open)
        InvalidateUpdateList(GetMusicWindowItem(kMusicViewItem), rects);
    open = false;
    rects.SetCount(0);
}

void StvDeleter::Reset()
{
    rects.SetCount(0);
}

void StvDeleter::Redraw()
{
    InvalidateUpdateList(GetMusicWindowItem(kMusicViewItem), rects);
    rects.SetCount(0);
}
