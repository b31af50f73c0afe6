/*
 * Lets the user drag, add and delete the split points of one measure in a small child window, and
 * stores them as that measure's record. While it is open the points live as handles in the shared
 * selection list, each holding its value and pixel position, kept in order from left to right.
 * CreateSplitPointWindow fills the state that WM_CREATE reads to load the handles; a click outside
 * saves them and then destroys the window. One undo step spans the window's life, from WM_CREATE
 * to WM_DESTROY.
 */
#include "stv/measuretools/split_point_window.h"

#include <algorithm>

#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/stavio_tool.h"
#include "velmar/services/view_services.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/other_short_array.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/view/handle_size.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_mode.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

constexpr int16_t kSplitHandleKind = int16_t(kSplitPointTag);
// The class must be registered with CS_DBLCLKS, since Windows sends WM_LBUTTONDBLCLK, which adds
// points, only to such classes.
constexpr char kSplitPointClass[] = "StvSplt";

// One state for the one window that can be open. `width` pixels stand for `range` units of stored
// value.
struct SplitPointWindowState {
    HWND window = nullptr;
    int16_t measure = 0;
    int32_t width = 0;
    int32_t range = 0;
    HBRUSH textBrush = nullptr;
    HBRUSH windowBrush = nullptr;
    int32_t dragged = -1;  // selection index of the dragged handle
    int32_t leftLimit = 0;
    int32_t rightLimit = 0;
    bool dragging = false;
    bool changed = false;
};

SplitPointWindowState& State()
{
    static SplitPointWindowState state;
    return state;
}

int32_t HalfHandleWidth()
{
    return GetHandleWidth() / 2;
}

// Logical x of a client point: the viewport is moved right by this much.
int32_t ViewportShift()
{
    // Half a handle and one pixel more, so a handle at x 0 is drawn whole: with a width of 7 the
    // shift is 4 and its box starts at client x 1.
    return HalfHandleWidth() + 1;
}

int32_t ValueToX(int32_t value)
{
    const SplitPointWindowState& s = State();
    // The product is taken in 64 bits so it cannot overflow. Value 512 of a range of 1024 in 200
    // pixels gives x 100.
    return s.range != 0 ? int32_t(int64_t(value) * s.width / s.range) : value;
}

// A stored value of 0 would end the list when it is read again, so every
// value is at least 1.
int16_t XToValue(int32_t x)
{
    const SplitPointWindowState& s = State();
    const int64_t value = s.width != 0 ? int64_t(x) * s.range / s.width : x;
    return int16_t(std::clamp<int64_t>(value, 1, INT16_MAX));
}

void FillHandle(SELECTIONS& item, int16_t value)
{
    item.itemKind = kSplitHandleKind;
    item.keyHigh = uint16_t(State().measure);
    item.keyLow = 0;
    item.staffWord = 0;
    item.toolWords[0] = value;
    item.point.x = ValueToX(value);
    item.point.y = GetHandleHeight() / 2 + 1;
}

int32_t HandleCount()
{
    return GetSelectionCount(kSplitHandleKind, false);
}

POINT Logical(LPARAM lParam)
{
    // The signed casts matter: under mouse capture a point left of or above the window has
    // negative coordinates.
    return POINT{int32_t(int16_t(LOWORD(lParam))) - ViewportShift(), int32_t(int16_t(HIWORD(lParam)))};
}

// The index of the handle whose square holds the point; -1 when none.
int32_t HitHandle(POINT point)
{
    const int32_t halfW = HalfHandleWidth();
    const int32_t halfH = GetHandleHeight() / 2;
    for (int32_t i = 0; SELECTIONS* item = GetSelectionAt(i); ++i) {
        if (item->itemKind != kSplitHandleKind || !item->valid)
            continue;
        if (point.x >= item->point.x - halfW && point.x <= item->point.x + halfW &&
            point.y >= item->point.y - halfH && point.y <= item->point.y + halfH)
            return i;
    }
    return -1;
}

void Redraw()
{
    if (State().window)
        InvalidateRect(State().window, nullptr, TRUE);
}

void Paint(HWND window)
{
    SplitPointWindowState& s = State();
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (!dc)
        return;
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, s.windowBrush);
    POINT saved;
    // The background is filled in client coordinates before this shift; handle points are logical
    // and are drawn after it. The old origin is restored before EndPaint.
    SetViewportOrgEx(dc, ViewportShift(), 0, &saved);
    const int32_t halfW = HalfHandleWidth();
    const int32_t halfH = GetHandleHeight() / 2;
    for (int32_t i = 0; SELECTIONS* item = GetSelectionAt(i); ++i) {
        if (item->itemKind != kSplitHandleKind || !item->valid)
            continue;
        RECT box{item->point.x - halfW, item->point.y - halfH, item->point.x - halfW + GetHandleWidth(),
                 item->point.y - halfH + GetHandleHeight()};
        FillRect(dc, &box, s.windowBrush);
        FrameRect(dc, &box, s.textBrush);
        if (item->marked) {
            RECT inner{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
            FillRect(dc, &inner, s.textBrush);
        }
    }
    SetViewportOrgEx(dc, saved.x, saved.y, nullptr);
    EndPaint(window, &paint);
}

void BeginDrag(POINT point)
{
    SplitPointWindowState& s = State();
    UnmarkAllSelections();
    s.dragged = HitHandle(point);
    if (s.dragged >= 0) {
        GetSelectionAt(s.dragged)->marked = true;
        const SELECTIONS* previous = nullptr;
        const SELECTIONS* next = nullptr;
        // Relies on the list being ordered by x: the last handle before the dragged one and the
        // first after it are its neighbours.
        for (int32_t i = 0; SELECTIONS* item = GetSelectionAt(i); ++i) {
            if (item->itemKind != kSplitHandleKind || !item->valid)
                continue;
            if (i < s.dragged)
                previous = item;
            else if (i > s.dragged && !next)
                next = item;
        }
        // DragTo excludes the limits themselves. With handles 7 wide, a left neighbour at 40 gives
        // 43, so the handle stops at 44; without a right neighbour and with width 200 the limit is
        // 196 and the stop 195.
        s.leftLimit = previous ? previous->point.x + HalfHandleWidth() : 0;
        s.rightLimit = next ? next->point.x - HalfHandleWidth() : s.width - HalfHandleWidth() - 1;
        s.dragging = true;
    }
    Redraw();
}

void DragTo(POINT point)
{
    SplitPointWindowState& s = State();
    SELECTIONS* item = s.dragging ? GetSelectionAt(s.dragged) : nullptr;
    if (!item)
        return;
    // std::clamp needs an upper bound not below the lower, which close neighbours would break; max
    // then leaves just the position right of the left limit.
    const int32_t x = std::clamp(point.x, s.leftLimit + 1, std::max(s.leftLimit + 1, s.rightLimit - 1));
    if (x == item->point.x)
        return;
    item->point.x = x;
    item->toolWords[0] = XToValue(x);
    s.changed = true;
    Redraw();
}

void AddPoint(POINT point)
{
    SplitPointWindowState& s = State();
    UnmarkAllSelections();
    const int32_t hit = HitHandle(point);
    if (hit >= 0) {
        GetSelectionAt(hit)->marked = true;
    } else if (point.x > 0 && point.x < s.width && HandleCount() < kMaxSplitPoints) {
        // The record holds 24 values: a further point is refused.
        int32_t at = -1;
        // Finds the first handle at or right of the point, so inserting there keeps the order
        // BeginDrag relies on; -1 stays when the point lies right of them all.
        for (int32_t i = 0; SELECTIONS* item = GetSelectionAt(i); ++i) {
            if (item->itemKind == kSplitHandleKind && item->valid && item->point.x >= point.x) {
                at = i;
                break;
            }
        }
        SELECTIONS item;
        FillHandle(item, XToValue(point.x));
        // Keeps the clicked pixel, because the rounded value can map elsewhere: with width 200 and
        // range 100, x 51 stores 25, which maps back to 50.
        item.point.x = point.x;
        InsertSelectionAt(at, item);
        s.changed = true;
    }
    Redraw();
}

void DeleteMarkedPoint()
{
    for (int32_t i = 0; SELECTIONS* item = GetSelectionAt(i); ++i) {
        if (item->itemKind == kSplitHandleKind && item->valid && item->marked) {
            RemoveSelectionAt(i);
            State().changed = true;
            break;
        }
    }
    Redraw();
}

void ClickOutside(HWND window)
{
    SplitPointWindowState& s = State();
    // Saving and copying the flag come first: DestroyWindow sends WM_DESTROY before it returns,
    // which ends the undo step and resets the state `s` refers to.
    SaveSplitPoints(s.measure);
    const bool changed = s.changed;
    DestroyWindow(window);
    if (changed && GetCurrentViewMode() == kPageViewMode)
        UpdateDocumentViews(0);
    // The current tool, whichever it is, is refreshed through its procedure.
    StavioTool(GetToolManager().GetCurrentTool(), 0).Reactivate();
}

}  // namespace

bool IsSplitPointWindowOpen()
{
    return State().window != nullptr;
}

bool CloseSplitPointWindow()
{
    if (!State().window)
        return false;
    DestroyWindow(State().window);
    return true;
}

int16_t GetSplitPointWindowMeasure()
{
    return State().window ? State().measure : int16_t(0);
}

HWND CreateSplitPointWindow(HWND parent, int16_t measure, int32_t width, int32_t range, const RECT& where)
{
    if (State().window)
        return nullptr;
    // Set before the window is made, because CreateWindowExA sends WM_CREATE before it returns and
    // that handler loads the handles from these fields.
    State().measure = measure;
    State().width = width;
    State().range = range;
    return CreateWindowExA(0, kSplitPointClass, "", WS_CHILD | WS_VISIBLE, where.left, where.top,
                           where.right - where.left, where.bottom - where.top, parent, nullptr, nullptr, nullptr);
}

void LoadSplitHandles(int16_t measure, int32_t width)
{
    ClearSelections(true);
    int16_t values[kMaxSplitPoints] = {};
    const int32_t count = LoadOtherShortArray(kSplitPointTag, uint16_t(measure), 0, values, kMaxSplitPoints);
    State().width = width;
    for (int32_t i = 0; i < count && values[i] != 0; ++i) {
        SELECTIONS* item = AddSelectionItems(1);
        if (!item)
            break;
        FillHandle(*item, values[i]);
    }
    State().changed = false;
}

void SaveSplitPoints(int16_t measure)
{
    int16_t values[kMaxSplitPoints] = {};
    int32_t count = 0;
    for (int32_t i = 0; count < kMaxSplitPoints; ++i) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (!item)
            break;
        if (item->itemKind == kSplitHandleKind && item->valid)
            values[count++] = int16_t(std::max<int32_t>(item->toolWords[0], 1));
    }
    // The values go out in list order. Three points are written as 6 bytes; with none left a null
    // pointer and size 0 are passed.
    SaveOtherArrayData(kSplitPointTag, uint16_t(measure), 0, count > 0 ? values : nullptr,
                       count * int32_t(sizeof(int16_t)), true);
    ClearSelections(false);
}

LRESULT CALLBACK SplitPointWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    SplitPointWindowState& s = State();
    switch (message) {
    case WM_CREATE:
        s.window = window;
        s.textBrush = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
        s.windowBrush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
        s.dragging = false;
        s.dragged = -1;
        StartUndoEdit(kSplitPointUndoId, 0, 0, nullptr, 0, nullptr);
        LoadSplitHandles(s.measure, s.width);
        // With the capture, presses outside the window still arrive here, and WM_LBUTTONDOWN uses
        // that to notice a click outside. Releasing the button ends a drag but keeps the capture.
        SetCapture(window);
        return 0;
    case WM_DESTROY:
        EndUndoEdit(0, 0);
        if (GetCapture() == window)
            ReleaseCapture();
        DeleteObject(s.textBrush);
        DeleteObject(s.windowBrush);
        // Clears the window handle too, so a new window can be created; the brushes must be
        // deleted before this, while their handles are still known.
        s = SplitPointWindowState{};
        return 0;
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_LBUTTONDOWN: {
        RECT client;
        GetClientRect(window, &client);
        const POINT raw{int32_t(int16_t(LOWORD(lParam))), int32_t(int16_t(HIWORD(lParam)))};
        if (PtInRect(&client, raw))
            BeginDrag(Logical(lParam));
        else
            ClickOutside(window);
        return 0;
    }
    case WM_MOUSEMOVE:
        DragTo(Logical(lParam));
        return 0;
    case WM_LBUTTONUP:
        s.dragging = false;
        return 0;
    case WM_LBUTTONDBLCLK:
        AddPoint(Logical(lParam));
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_DELETE)
            DeleteMarkedPoint();
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
