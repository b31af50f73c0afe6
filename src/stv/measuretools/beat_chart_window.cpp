/*
 * Shows the beat chart of one measure as pairs of joined handles, the top one placed by time and
 * the bottom one by horizontal position, and lets the mouse and the Delete key change it. The
 * handles live in the shared selection list, where BuildBeatHandles writes them from the chart and
 * painting, hit tests and edits read them back. Adding and deleting points change the chart inside
 * an undo edit, drop the cache and build the handles anew. Dragging shifts points in the built
 * chart step by step and saves them once at the end. A single static state holds the open window
 * and its record.
 */
#include "stv/measuretools/beat_chart_window.h"

#include <algorithm>
#include <cmath>

#include "stv/ui/mouse_drag.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/beat_chart_access.h"
#include "velmar/entry/beat_chart_build.h"
#include "velmar/entry/beat_chart_cache.h"
#include "velmar/entry/beat_chart_record.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/timesig.h"
#include "velmar/services/view_services.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/cell_redraw.h"
#include "velmar/view/handle_size.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

constexpr char kBeatChartClass[] = "StvBeat";
constexpr int16_t kTopRow = 0;
constexpr int16_t kBottomRow = 1;

// One window at a time. The record belongs to the caller and is kept as a bare pointer, so it has
// to outlive the window.
struct BeatChartWindowState {
    HWND window = nullptr;
    BeatChartWindowRecord* record = nullptr;
};

BeatChartWindowState& State()
{
    static BeatChartWindowState state;
    return state;
}

// Halves move away from zero on both sides: 2.5 becomes 3 and -2.5 becomes -3.
int32_t RoundHalfAway(double value)
{
    return int32_t(value < 0.0 ? std::ceil(value - 0.5) : std::floor(value + 0.5));
}

// Half a handle plus one pixel, used for both axes: a handle width of 7 gives 4.
int32_t Tolerance()
{
    return GetHandleWidth() / 2 + 1;
}

// Scales a time to the window width: with a width of 400 and a total extent of 4096, time 1024
// lands at x 100. A zero extent would divide by zero, so the time is then returned unscaled.
int32_t TopX(const BeatChartWindowRecord& record, int32_t vdu)
{
    if (record.totalExtent == 0)
        return vdu;
    return RoundHalfAway(double(vdu) * record.windowWidth / record.totalExtent);
}

RECT ClientOf(HWND window)
{
    RECT client{0, 0, 0, 0};
    if (window)
        GetClientRect(window, &client);
    return client;
}

// A handle's row is kept in its staffWord. A null item is accepted and answers false, which lets
// callers pass a lookup past the end of the list.
bool IsBeatHandle(const SELECTIONS* item, int16_t row)
{
    return item && item->valid && item->itemKind == kBeatHandleKind && item->staffWord == row;
}

// The index of the handle of the row within the tolerance of the point.
int32_t HitHandle(POINT point, int16_t row)
{
    const int32_t tolerance = Tolerance();
    for (int32_t i = 0; SELECTIONS* item = GetSelectionAt(i); ++i) {
        if (!IsBeatHandle(item, row))
            continue;
        if (std::abs(point.x - item->point.x) <= tolerance && std::abs(point.y - item->point.y) <= tolerance)
            return i;
    }
    return -1;
}

void Repaint(HWND window)
{
    if (window)
        InvalidateRect(window, nullptr, TRUE);
}

void RefreshMeasure(int16_t measure)
{
    (void)measure;
    UpdateDocumentViews(0);
}

void Paint(HWND window)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    if (!dc)
        return;
    const RECT client = ClientOf(window);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
    // The old pen goes back into the device context before the new one is deleted, since a pen
    // must not be deleted while selected. The system colour brushes are not owned here and are not
    // deleted.
    HGDIOBJ keptPen = SelectObject(dc, pen);
    const int32_t halfW = GetHandleWidth() / 2;
    const int32_t halfH = GetHandleHeight() / 2;
    HBRUSH text = GetSysColorBrush(COLOR_WINDOWTEXT);
    // Steps by one item and draws only where a top handle is directly followed by a bottom one, so
    // other items in the list are passed over without losing the pairing.
    for (int32_t i = 0; SELECTIONS* top = GetSelectionAt(i); ++i) {
        SELECTIONS* bottom = GetSelectionAt(i + 1);
        if (!IsBeatHandle(top, kTopRow) || !IsBeatHandle(bottom, kBottomRow))
            continue;
        // The pair joined centre to centre, then both handles over it.
        MoveToEx(dc, top->point.x, top->point.y, nullptr);
        LineTo(dc, bottom->point.x, bottom->point.y);
        for (const SELECTIONS* handle : {static_cast<const SELECTIONS*>(top), static_cast<const SELECTIONS*>(bottom)}) {
            RECT box{handle->point.x - halfW, handle->point.y - halfH, handle->point.x - halfW + GetHandleWidth(),
                     handle->point.y - halfH + GetHandleHeight()};
            FillRect(dc, &box, handle->marked ? text : GetSysColorBrush(COLOR_WINDOW));
            FrameRect(dc, &box, text);
        }
    }
    SelectObject(dc, keptPen);
    DeleteObject(pen);
    EndPaint(window, &paint);
}

// The chart positions for the window's measure, rebuilt for its width.
const BEATCHARTSTUFF* BuiltChart(const BeatChartWindowRecord& record, int32_t* count)
{
    // The build runs at the window's own scale. The global scale is shared with other drawing
    // code, so it is put back right after.
    const float kept = GlobalGState.GetScale();
    GlobalGState.SetScale(record.scale, true, true);
    BuildBeatChart(int16_t(record.measure), int16_t(record.measureWidth));
    GlobalGState.SetScale(kept, true, true);
    *count = GetBeatChartCount(int16_t(record.measure));
    return GetBeatChartItems(int16_t(record.measure));
}

// Marks the top handle under the point alone; false when there is none.
bool MarkTopHandleAt(HWND window, POINT point)
{
    // The index is found before the marks are cleared, and a miss returns early, leaving the
    // present mark alone.
    const int32_t hit = HitHandle(point, kTopRow);
    if (hit < 0)
        return false;
    UnmarkAllSelections();
    GetSelectionAt(hit)->marked = true;
    Repaint(window);
    return true;
}

void AddPointAt(HWND window, BeatChartWindowRecord& record, POINT point)
{
    if (MarkTopHandleAt(window, point))
        return;
    // The last top handle left of the point; none left of it: no point.
    int32_t left = -1;
    // There is no early exit: the handles are stored in chart order, so the last match is the
    // closest one on the left.
    for (int32_t i = 0; SELECTIONS* item = GetSelectionAt(i); ++i)
        if (IsBeatHandle(item, kTopRow) && item->point.x <= point.x - Tolerance())
            left = i;
    if (left < 0)
        return;
    int32_t count = 0;
    const BEATCHARTSTUFF* items = BuiltChart(record, &count);
    // keyLow is the handle's index in the chart. Index 0 has no handle, hence the lower bound of
    // 1.
    const int32_t n = GetSelectionAt(left)->keyLow;
    if (!items || n < 1 || n >= count)
        return;
    const BEATCHARTSTUFF& before = items[n];
    // Behind the last point, the dura of entry 0 serves as the end of the measure.
    const int32_t nextVdu = n + 1 < count ? items[n + 1].dura : items[0].dura;
    BEATCHART added;
    // The new point goes halfway in time and position: between times 1024 and 2048 it gets 1536,
    // and between positions 300 and 500 it gets 400.
    added.dura = (before.dura + nextVdu) / 2;
    added.posi = int16_t((before.posi + before.nextPosi) / 2);
    added.nextPosi = before.nextPosi;
    added.minPos = before.minPos;
    // Integer halving can fall back onto the left point: between 1024 and 1025 it gives 1024, and
    // nothing is inserted.
    if (added.dura <= before.dura || added.dura >= nextVdu)
        return;  // no room between the two points
    StartUndoEdit(kBeatChartInsertUndoId, 0, 0, nullptr, 0, nullptr);
    InsertBeatChartPoint(int16_t(record.measure), added);
    EndUndoEdit(0, 0);
    // The cache is dropped before the handles are rebuilt, so that they are computed from the
    // chart with the new point.
    InvalidateBeatChartCache();
    BuildBeatHandles(window, record, true);
    Repaint(window);
}

// What DragStep needs between mouse moves. The handle is held by index and looked up again at each
// step.
struct BeatDrag {
    HWND window = nullptr;
    BeatChartWindowRecord* record = nullptr;
    int32_t index = -1;  // the dragged handle's selection index
    bool shift = false;
    int32_t pointerX = 0;
    bool moved = false;
};

// The x of the handle of the same row `offset` pairs away; -1 when none.
int32_t NeighbourX(int32_t index, int32_t offset)
{
    // Top and bottom handles alternate in the list, so the neighbour in the same row is two items
    // away for each pair.
    const SELECTIONS* item = GetSelectionAt(index);
    const SELECTIONS* other = GetSelectionAt(index + 2 * offset);
    if (!item || !IsBeatHandle(other, item->staffWord))
        return -1;
    return other->point.x;
}

int32_t LastHandleX(int16_t row)
{
    int32_t x = -1;
    for (int32_t i = 0; SELECTIONS* item = GetSelectionAt(i); ++i)
        if (IsBeatHandle(item, row))
            x = item->point.x;
    return x;
}

// Follows the pointer's absolute x, not the single movement. A step that is refused or too small
// is therefore not lost: the next one measures again from where the handle stands.
void DragStep(int32_t dx, int32_t, void* context)
{
    auto* drag = static_cast<BeatDrag*>(context);
    SELECTIONS* handle = GetSelectionAt(drag->index);
    if (!handle)
        return;
    drag->pointerX += dx;
    const BeatChartWindowRecord& record = *drag->record;
    const int32_t x = drag->pointerX;
    int32_t delta = 0;
    const int32_t previous = NeighbourX(drag->index, -1);
    if (drag->shift) {
        delta = x - handle->point.x;
        // A shift drag moves the later points along, so the last handle is the one that must stay
        // inside the window, while the dragged one must stay right of its predecessor.
        const int32_t last = LastHandleX(handle->staffWord);
        if (last + delta > record.windowWidth || (previous >= 0 && x <= previous))
            delta = 0;
    } else {
        const int32_t next = NeighbourX(drag->index, 1);
        const int32_t limit = next >= 0 ? next : record.windowWidth;
        // Without shift only this point moves, and it stops at its right neighbour: handle at 100,
        // neighbour at 140, pointer at 150 gives a delta of 40. A move to or past the left
        // neighbour is dropped entirely.
        delta = std::min(x, limit) - handle->point.x;
        if (previous >= 0 && handle->point.x + delta <= previous)
            delta = 0;
    }
    if (delta == 0)
        return;
    // Device units at the window's scale into the chart's reference width.
    int32_t chartDelta = GlobalGState.DevToVvpuX(delta);
    BEATCHARTSTUFF header;
    // Scales from the measure's present width to the width in the chart header: 30 units in a
    // measure 600 wide with a header posi of 1000 become 50. Without a header or a width the value
    // stays unscaled.
    if (GetBeatChartHeader(int16_t(record.measure), &header) && record.measureWidth != 0)
        chartDelta = RoundHalfAway(double(chartDelta) * header.posi / record.measureWidth);
    if (chartDelta == 0)
        return;
    // The point is named by its time, which BuildBeatHandles stored in toolWords. The second
    // amount equals the first in a shift drag and is zero otherwise.
    ShiftBeatChartPoint(int16_t(record.measure), handle->toolWords[0], int16_t(chartDelta),
                        int16_t(drag->shift ? chartDelta : 0), 1);
    drag->moved = true;
    // Updates the existing handles in place. A full rebuild would clear the selection list in the
    // middle of the drag and with it the marks.
    BuildBeatHandles(drag->window, record, false);
    Repaint(drag->window);
}

void DragPoint(HWND window, BeatChartWindowRecord& record, int32_t index, POINT start)
{
    BeatDrag drag;
    drag.window = window;
    drag.record = &record;
    drag.index = index;
    // Read once at the start, so pressing or releasing the key during the drag does not switch its
    // mode.
    drag.shift = GetModifierKeyState(1);
    drag.pointerX = start.x;
    int32_t count = 0;
    BuiltChart(record, &count);
    TrackMouseDrag(window, start, DragStep, &drag, 0);
    // The steps of the drag open no undo edits of their own; saving the result here makes the
    // whole drag one edit.
    StartUndoEdit(kBeatChartMoveUndoId, 0, 0, nullptr, 0, nullptr);
    SaveBeatChartCache(int16_t(record.measure));
    EndUndoEdit(0, 0);
    if (drag.moved)
        RefreshMeasure(int16_t(record.measure));
}

void Click(HWND window, bool doubleClick, POINT point)
{
    BeatChartWindowRecord* record = State().record;
    if (!record)
        return;
    const RECT client = ClientOf(window);
    // Lower edge of the top row: a handle height of 7 gives 8, matching a handle centred at y 4.
    // Clicks down to there mark or add points, clicks below can only start a drag.
    const int32_t stripBottom = client.top + (GetHandleHeight() / 2) * 2 + 2;
    if (point.y <= stripBottom) {
        if (doubleClick) {
            AddPointAt(window, *record, point);
            return;
        }
        MarkTopHandleAt(window, point);
        return;
    }
    const int32_t hit = HitHandle(point, kBottomRow);
    if (hit >= 0)
        DragPoint(window, *record, hit, point);
}

void DeleteMarkedPoint(HWND window)
{
    BeatChartWindowRecord* record = State().record;
    if (!record)
        return;
    for (int32_t i = 0; SELECTIONS* item = GetSelectionAt(i); ++i) {
        if (item->itemKind != kBeatHandleKind || !item->valid || !item->marked)
            continue;
        StartUndoEdit(kBeatChartDeleteUndoId, 0, 0, nullptr, 0, nullptr);
        const bool removed = DeleteBeatChartPoint(int16_t(record->measure), int16_t(item->keyLow));
        EndUndoEdit(0, 0);
        if (removed) {
            InvalidateBeatChartCache();
            BuildBeatHandles(window, *record, true);
            Repaint(window);
            RefreshMeasure(int16_t(record->measure));
        }
        // Only the first marked handle is handled. Leaving here also matters because the rebuild
        // has replaced the items this loop was walking.
        return;
    }
}

}  // namespace

bool IsBeatChartWindowOpen()
{
    return State().window != nullptr;
}

bool CloseBeatChartWindow()
{
    if (!State().window)
        return false;
    // DestroyWindow delivers WM_DESTROY before it returns, so the state is already reset when the
    // caller gets its answer.
    DestroyWindow(State().window);
    return true;
}

// Answers 0 while no window is open.
int16_t GetBeatChartWindowMeasure()
{
    return State().window && State().record ? int16_t(State().record->measure) : int16_t(0);
}

HWND CreateBeatChartWindow(HWND parent, BeatChartWindowRecord* record, const RECT& where)
{
    if (State().window || !record)
        return nullptr;
    // Set before the window is created, because WM_CREATE arrives inside CreateWindowExA and
    // builds the handles from this record. If creation fails, it is cleared again.
    State().record = record;
    HWND window = CreateWindowExA(0, kBeatChartClass, "", WS_CHILD | WS_VISIBLE, where.left, where.top,
                                  where.right - where.left, where.bottom - where.top, parent, nullptr, nullptr,
                                  nullptr);
    if (!window)
        State().record = nullptr;
    return window;
}

// With rebuild the whole selection list is cleared and filled with new pairs, which loses the
// marks; without it the existing pairs are overwritten in order and keep their marks and indexes.
// The list must then still hold the pairs of an earlier build.
void BuildBeatHandles(HWND window, const BeatChartWindowRecord& record, bool rebuild)
{
    if (rebuild)
        ClearSelections(false);
    const int16_t measure = int16_t(record.measure);
    // A measure without a chart first gets one derived from its time signature, as an undoable
    // edit of its own. If there is still none afterwards, the window has no handles.
    if (GetBeatChartCount(measure) == 0) {
        TIMESIG timeSig;
        timeSig.SetForStaffMeasure(0, measure);
        StartUndoEdit(kBeatChartBuildUndoId, 0, 0, nullptr, 0, nullptr);
        BuildBeatChartFromTimeSig(measure, int16_t(GlobalGState.DevToVvpuX(record.windowWidth)), timeSig);
        EndUndoEdit(0, 0);
        InvalidateBeatChartCache();
        if (GetBeatChartCount(measure) == 0)
            return;
    }
    const float kept = GlobalGState.GetScale();
    GlobalGState.SetScale(record.scale, true, true);
    BuildBeatChart(measure, int16_t(record.measureWidth));
    const int32_t count = GetBeatChartCount(measure);
    const BEATCHARTSTUFF* items = GetBeatChartItems(measure);
    const RECT client = ClientOf(window);
    const int32_t halfH = GetHandleHeight() / 2;
    int32_t reuse = 0;
    // Entry 0 describes the measure as a whole and gets no handles, so a count of 4 yields three
    // pairs.
    for (int32_t n = 1; items && n < count; ++n) {
        SELECTIONS* pair = nullptr;
        if (rebuild) {
            pair = AddSelectionItems(2);
        } else {
            // Looks for the next top and bottom pair, skipping foreign items; the search for the
            // following entry resumes behind the pair found.
            while (SELECTIONS* item = GetSelectionAt(reuse)) {
                if (IsBeatHandle(item, kTopRow) && IsBeatHandle(GetSelectionAt(reuse + 1), kBottomRow)) {
                    pair = item;
                    break;
                }
                ++reuse;
            }
            reuse += 2;
        }
        // When the pairs run out, the remaining entries go without handles. This leaves only the
        // loop, so the global scale is still restored below.
        if (!pair)
            break;
        for (int16_t row = kTopRow; row <= kBottomRow; ++row) {
            // The two items of a pair lie next to each other, so the row number doubles as the
            // offset from the top handle.
            SELECTIONS& handle = pair[row];
            handle.itemKind = kBeatHandleKind;
            handle.keyHigh = record.measure;
            // Adding and deleting find the chart entry by this index, dragging by the time in
            // toolWords; both must match the chart after every change.
            handle.keyLow = uint16_t(n);
            handle.staffWord = row;
            handle.toolWords[0] = items[n].dura;
            handle.valid = true;
            if (row == kTopRow)
                handle.point = POINT{TopX(record, items[n].dura), client.top + halfH + 1};
            else
                handle.point = POINT{GlobalGState.VvpuToDevX(items[n].xAtWidth), client.bottom - halfH - 1};
        }
    }
    GlobalGState.SetScale(kept, true, true);
}

LRESULT CALLBACK BeatChartWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    BeatChartWindowState& s = State();
    switch (message) {
    case WM_CREATE:
        // The handle is stored here and not after CreateWindowExA returns, so the window already
        // counts as open while its handles are being built.
        s.window = window;
        if (s.record)
            BuildBeatHandles(window, *s.record, true);
        return 0;
    case WM_DESTROY:
        // The handles sit in the shared selection list and would otherwise remain there after the
        // window is gone.
        ClearSelections(false);
        s = BeatChartWindowState{};
        return 0;
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The coordinates are signed 16-bit values: 0xFFFF has to become -1, not 65535.
        Click(window, message == WM_LBUTTONDBLCLK,
              POINT{int32_t(int16_t(LOWORD(lParam))), int32_t(int16_t(HIWORD(lParam)))});
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_DELETE)
            DeleteMarkedPoint(window);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
