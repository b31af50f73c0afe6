/*
 * Runs the MIDI tool's data window, which shares the music window's frame with the music view and
 * holds a graph, an axis and a ruler pane, and the splitter between the two. Keyboard and mouse
 * input in the panes is passed to the music window's handler, and pane clicks are handled by
 * HandleMidiPaneClick as axis scrolling, span selection or note marking. Scroll positions and the
 * hover flag live in a MidiWindowData owned by the window, while the view, the spans and the saved
 * options belong to the tool. PrepareMidiViewDrawing and FollowMusicView form a pair around a
 * drawing of the music view: the first arms the collecting of handles, the second restores the
 * options, reduces the list to the top staff and repaints the graph and ruler.
 */
#include "stv/midifile/midi_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "stv/entrytools/special_tool_handles.h"
#include "stv/entrytools/staff_tracker_access.h"
#include "stv/midifile/midi_graph.h"
#include "stv/midifile/midi_split.h"
#include "stv/midifile/midi_tool.h"
#include "stv/ui/music_view_services.h"
#include "stv/tools/music_window_input.h"
#include "stv/tools/selections.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/ui/mouse_drag.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/iulist.h"
#include "velmar/options/stem_beam_options.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/services/view_services.h"
#include "velmar/view/current_selection.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/layers.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/util/music_window.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_mode.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

constexpr int kMidiWindowClassString = 2010;
constexpr int kSplitterClassString = 2011;

// LoadStringA returns 0 when the resource is absent, and the fallback is used then. Registration
// and creation both call this with the same arguments, so they agree on the name.
std::string ClassName(int id, const char* fallback)
{
    char text[64] = "";
    const int length = LoadStringA(GetModuleHandleA(nullptr), UINT(id), text, int(sizeof text));
    return length > 0 ? std::string(text, size_t(length)) : std::string(fallback);
}

// Null while the window is closed, which is how the rest of the code tells whether it is open.
HWND DataWindow()
{
    return GetMidiWindowChild(kMidiWindowItem);
}

HWND Pane(int id)
{
    HWND window = DataWindow();
    return window ? GetDlgItem(window, id) : nullptr;
}

int32_t ClientHeight(HWND window)
{
    RECT client{0, 0, 0, 0};
    // A null window leaves the rectangle empty and gives a height of 0.
    if (window)
        GetClientRect(window, &client);
    return client.bottom - client.top;
}

// The frame lays its windows out anew, as after a size change.
void RelayoutFrame()
{
    HWND frame = GetMusicWindowItem(kMusicWindowFrameItem);
    if (!frame)
        return;
    RECT client{0, 0, 0, 0};
    GetClientRect(frame, &client);
    // Sending WM_SIZE with the unchanged client size makes the frame place its children again at
    // once, before this function returns.
    SendMessageA(frame, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    PostMessageA(frame, WM_CAPTURECHANGED, 0, 0);
}

// Input of the data window and its panes goes to the music window's input
// handling with the receiving window, which makes tool messages of it.
bool IsForwardedInput(UINT message)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_IME_CHAR:
        return true;
    default:
        return false;
    }
}

INT_PTR MidiPaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, void*)
{
    if (IsForwardedInput(message))
        return INT_PTR(MusicWindowProc(pane, message, wParam, lParam));
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(pane, &paint);
        RECT client{0, 0, 0, 0};
        GetClientRect(pane, &client);
        // Every paint draws the whole pane anew.
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        // The axis drawing depends on the view: pitches for durations, tempi for tempo, and a
        // value scale for the rest.
        const uint32_t view = GetMidiToolState().view;
        switch (GetDlgCtrlID(pane)) {
        case kMidiGraphPane:
            DrawMidiGraph(dc, client);
            break;
        case kMidiAxisPane:
            if (view == kMidiViewDurations)
                DrawPitchAxis(dc, client);
            else if (view == kMidiViewTempo)
                DrawTempoAxis(dc, client);
            else
                DrawValueAxis(dc, client);
            // The repaint starts from a blank axis, so the hover line counts as gone. Otherwise
            // the next TrackHoverLine would draw the old line once more in order to remove it.
            SetHoverLineShown(false);
            break;
        case kMidiRulerPane:
            DrawMeasureRuler(dc, client);
            break;
        default:
            break;
        }
        EndPaint(pane, &paint);
        return 0;
    }
    return INT_PTR(DefWindowProcA(pane, message, wParam, lParam));
}

LRESULT CALLBACK MidiWindowProcImpl(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsForwardedInput(message))
        return MusicWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_CREATE: {
        // The data must exist before the first WM_SIZE, in which LayoutMidiPanes stores the scroll
        // positions and the ruler's text height in it.
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(new MidiWindowData()));
        for (int id : {kMidiGraphPane, kMidiAxisPane, kMidiRulerPane}) {
            // Returning -1 makes CreateWindowExA destroy the window and return null; WM_NCDESTROY
            // then frees the data allocated above.
            if (!CreateDispControl(window, id, MidiPaneProc, nullptr))
                return -1;
        }
        return 0;
    }
    case WM_SIZE:
        LayoutMidiPanes(window, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_SETCURSOR:
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        break;
    case WM_NCDESTROY: {
        // WM_NCDESTROY comes after the child panes are gone, so none of them can still need the
        // data. The slot is cleared so that no stale pointer remains in it.
        delete reinterpret_cast<MidiWindowData*>(GetWindowLongPtrA(window, 0));
        SetWindowLongPtrA(window, 0, 0);
        break;
    }
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The feedback line of the splitter drag, drawn in screen coordinates.
struct SplitterDrag {
    HDC dc = nullptr;
    RECT area{0, 0, 0, 0};  // music view and data window together
    int32_t y = 0;
    // The sum of all steps, from which TrackSplitter works out where the line was dropped.
    int32_t moved = 0;
};

void DrawSplitterLine(const SplitterDrag& drag)
{
    // Outside the two windows no line is drawn, although y goes on following the pointer. Since
    // the test depends on y alone, drawing and erasing at one position agree.
    if (drag.y < drag.area.top || drag.y > drag.area.bottom)
        return;
    MoveToEx(drag.dc, drag.area.left, drag.y, nullptr);
    LineTo(drag.dc, drag.area.right, drag.y);
}

void DragSplitterStep(int32_t, int32_t dy, void* context)
{
    auto* drag = static_cast<SplitterDrag*>(context);
    if (dy == 0)
        return;
    // The pen inverts the screen, so drawing at the old position erases the line. It has to happen
    // before y changes.
    DrawSplitterLine(*drag);
    drag->y += dy;
    drag->moved += dy;
    DrawSplitterLine(*drag);
}

void TrackSplitter(HWND splitter, POINT start)
{
    HWND view = GetMusicWindowItem(kMusicViewItem);
    HWND data = DataWindow();
    if (!view || !data)
        return;
    RECT viewPlace{0, 0, 0, 0}, dataPlace{0, 0, 0, 0};
    GetWindowRect(view, &viewPlace);
    GetWindowRect(data, &dataPlace);
    SplitterDrag drag;
    drag.area = {std::min(viewPlace.left, dataPlace.left), std::min(viewPlace.top, dataPlace.top),
                 std::max(viewPlace.right, dataPlace.right), std::max(viewPlace.bottom, dataPlace.bottom)};
    // Steps arrive as differences, so the start point is turned into screen coordinates once and
    // the movement is added to it.
    POINT screen = start;
    ClientToScreen(splitter, &screen);
    drag.y = screen.y;
    drag.dc = GetDC(nullptr);
    HPEN pen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ oldPen = SelectObject(drag.dc, pen);
    // R2_NOT inverts the pixels, which is why a second drawing of the same line restores what was
    // there.
    const int oldRop = SetROP2(drag.dc, R2_NOT);
    const int oldMode = SetBkMode(drag.dc, TRANSPARENT);
    DrawSplitterLine(drag);
    TrackMouseDrag(splitter, start, DragSplitterStep, &drag, kMouseDragFree);
    // Drawn an odd number of times at its last position by now, the line disappears with this
    // call.
    DrawSplitterLine(drag);
    SetBkMode(drag.dc, oldMode);
    SetROP2(drag.dc, oldRop);
    // The old pen goes back first, because GDI does not delete a pen that is still selected into a
    // device context.
    SelectObject(drag.dc, oldPen);
    DeleteObject(pen);
    ReleaseDC(nullptr, drag.dc);
    // A click without vertical movement keeps the present split and avoids a new layout.
    if (drag.moved == 0)
        return;
    const int32_t height = viewPlace.bottom - dataPlace.top;
    // The split is the data window's share of the height from its top to the bottom of the music
    // view. With the top at 100, the bottom at 700 and a drop at 340, that is 240 * 100 / 600 = 40
    // percent.
    const int32_t percent = height > 0 ? (screen.y + drag.moved - dataPlace.top) * 100 / height : 0;
    SetMidiSplitPercent(int16_t(std::clamp(percent, 0, 100)));
    RelayoutFrame();
}

LRESULT CALLBACK MidiSplitterProcImpl(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETCURSOR:
        SetCursor(LoadProgramCursor(17));
        return TRUE;
    case WM_LBUTTONDOWN:
        // The signed macros matter here: coordinates of a mouse message can be negative.
        TrackSplitter(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Axis drags: the scroll value, its limits and the pane.
struct AxisDrag {
    HWND pane = nullptr;
    bool tempo = false;
    // Tells HandleMidiPaneClick that the scroll really changed and the graph needs repainting.
    bool moved = false;
};

void DragAxisStep(int32_t, int32_t dy, void* context)
{
    auto* drag = static_cast<AxisDrag*>(context);
    const int32_t old = drag->tempo ? GetTempoScroll() : GetPitchScroll();
    const int32_t height = ClientHeight(drag->pane);
    const int32_t scroll = drag->tempo ? StepAxisScroll(old, dy, height, kTempoScrollLimit, kTempoScrollReserve)
                                       : StepAxisScroll(old, dy, height, kPitchScrollLimit, kPitchScrollReserve);
    // At a limit the clamped value stays the same, and there is nothing to scroll.
    if (scroll == old)
        return;
    if (drag->tempo)
        SetTempoScroll(scroll);
    else
        SetPitchScroll(scroll);
    // The pixels move by the clamped distance and not by dy, so the picture and the stored scroll
    // stay together. The new value is stored beforehand because UpdateWindow paints the uncovered
    // strip at once, using it.
    ScrollWindow(drag->pane, 0, scroll - old, nullptr, nullptr);
    UpdateWindow(drag->pane);
    drag->moved = true;
}

// The span drag in the graph pane.
void DragSpanStep(int32_t dx, int32_t, void* context)
{
    DragSpanEdgeStep(*static_cast<SpanDrag*>(context), dx);
}

// Paints the strip [x0, x1) of music-view x over the whole graph height,
// not-xor with light grey, so that painting it twice restores the pane.
void InvertStrip(int32_t x0, int32_t x1)
{
    HWND graph = Pane(kMidiGraphPane);
    // An empty or reversed strip paints nothing, so callers need not test for it.
    if (!graph || x1 <= x0)
        return;
    const int32_t g = GetGraphOffset();
    const int32_t height = ClientHeight(graph);
    HDC dc = GetDC(graph);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0xC0, 0xC0, 0xC0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    const int oldRop = SetROP2(dc, R2_NOTXORPEN);
    // One vertical line for each pixel column, shifted from music-view to graph coordinates. With
    // an offset of 53, the strip from 100 to 103 fills columns 47, 48 and 49.
    for (int32_t x = x0 - g; x < x1 - g; ++x) {
        MoveToEx(dc, x, 0, nullptr);
        LineTo(dc, x, height);
    }
    SetROP2(dc, oldRop);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    ReleaseDC(graph, dc);
}

void PaintSpan(const SpanRange& span)
{
    // An edge of 0 marks an unused slot, which has nothing on the screen.
    if (span.start == 0 || span.end == 0)
        return;
    // Beginning one pixel early makes a span without width visible: {100, 100} paints the single
    // column 99.
    InvertStrip(span.start - 1, span.end);
}

// Only the strips between the old and the new edges change.
void InvertSpanChange(int32_t newStart, int32_t newEnd, const SpanRange& old)
{
    // The start strip is shifted by one pixel to match PaintSpan. If the start moves from 100 to
    // 95, columns 94 to 98 are inverted. Callers pass the old span before they store the new
    // edges, or the difference would be lost.
    if (newStart != old.start)
        InvertStrip(std::min(newStart, old.start) - 1, std::max(newStart, old.start) - 1);
    if (newEnd != old.end)
        InvertStrip(std::min(newEnd, old.end), std::max(newEnd, old.end));
}

void TrackSpanSelection(const TM_MOUSECLICK_DATA& click)
{
    HWND graph = Pane(kMidiGraphPane);
    // Spans are kept in music-view coordinates, while the click arrives in those of the graph
    // pane.
    const int32_t x = click.x + GetGraphOffset();
    int32_t index = 0;
    if (!StartSpanAt(x, click.shift != 0, &index))
        return;
    SpanDrag drag;
    drag.index = index;
    // The drag begins with the right edge, since StartSpanAt has just put the span's end at the
    // pointer.
    drag.rightEdge = true;
    GetSpanNeighbours(index, &drag.isFirst, &drag.isLast);
    TrackMouseDrag(graph, POINT{click.x, click.y}, DragSpanStep, &drag, kMouseDragFree);
}

// Marks the note items whose hit records lie in the rectangle (graph pane
// coordinates), or the first one hit by the point.
void MarkNotesAt(const TM_MOUSECLICK_DATA& click)
{
    const uint32_t view = GetMidiToolState().view;
    // Without Shift a click starts a new choice; with Shift it adds to the notes already marked.
    if (!click.shift)
        UnmarkAllSelections();
    const POINT point{click.x, click.y};
    int32_t hit = -1;
    for (const MidiHitRecord& record : GetMidiHitRecords()) {
        // In the durations view a note is a horizontal bar from x to right, elsewhere a vertical
        // one that reaches down from y. One pixel of tolerance on either side makes the thin bars
        // easier to hit, and the first record that matches wins.
        const bool inside = view == kMidiViewDurations
                                ? std::abs(point.y - record.y) <= 1 && record.x <= point.x && point.x <= record.right
                                : std::abs(point.x - record.x) <= 1 && point.y >= record.y;
        if (inside) {
            hit = record.selectionIndex;
            break;
        }
    }
    if (hit >= 0) {
        SelectSelectionItem(hit, true);
    } else {
        HWND graph = Pane(kMidiGraphPane);
        // The hover line follows the pointer while the band is dragged.
        RECT rect{point.x, point.y, point.x, point.y};
        TrackRubberBand(
            graph, point, &rect,
            [](POINT pointer, void* context) { TrackHoverLine(static_cast<HWND>(context), pointer); }, graph);
        // A band without width or height grows by one pixel, so that it still covers something to
        // compare with.
        if (rect.right == rect.left)
            ++rect.right;
        if (rect.bottom == rect.top)
            ++rect.bottom;
        for (const MidiHitRecord& record : GetMidiHitRecords()) {
            // Duration bars need only overlap the band sideways. In the other views the top end of
            // the bar has to lie inside it.
            const bool inside = view == kMidiViewDurations
                                    ? record.y >= rect.top && record.y <= rect.bottom && record.x <= rect.right &&
                                          record.right >= rect.left
                                    : record.x >= rect.left && record.x <= rect.right && record.y >= rect.top &&
                                          record.y <= rect.bottom;
            if (inside) {
                SELECTIONS* item = GetSelectionAt(record.selectionIndex);
                if (item)
                    item->marked = true;
            }
        }
    }
    // The marks show in both places, so the handles in the music view and the graph are both drawn
    // again.
    DrawSelections();
    InvalidateMidiPane(kMidiGraphPane);
}

// Only the measures of the top staff in the top system stay, each followed
// by the notes drawn inside it on or near that staff (within a staff's
// height above or below it), in the order they were drawn.
void KeepTopStaffItems(const IMTRACKER& top)
{
    struct KeptMeasure {
        int32_t left = 0;
        int32_t right = 0;
        SELECTIONS item;
        std::vector<SELECTIONS> notes;
    };
    // Holds copies and not pointers, because the selection list is cleared before the kept items
    // are added to it again.
    std::vector<KeptMeasure> measures;
    for (const SELECTIONS* item = NextSelection(nullptr, false, false); item;
         item = NextSelection(item, false, false)) {
        MEASURESELECTION edges;
        if (item->itemKind == kSpecialMeasure && int16_t(item->keyLow) == top.staff && item->CopyAuxDataTo(edges) &&
            edges.value == top.system)
            measures.push_back({edges.leftX, edges.rightX, *item, {}});
    }
    // The binary search below needs the measures ordered by their left edge.
    std::sort(measures.begin(), measures.end(),
              [](const KeptMeasure& a, const KeptMeasure& b) { return a.left < b.left; });
    RECT band{0, 0, 0, 0};
    const bool haveBand = GetTrackerDeviceRect(top, &band);
    const int32_t reach = band.bottom - band.top;
    for (const SELECTIONS* item = NextSelection(nullptr, false, false); item;
         item = NextSelection(item, false, false)) {
        if (item->itemKind == kSpecialMeasure)
            continue;
        const int32_t y = item->GetScreenPoint().y;
        // With a staff from 200 to 240 the reach is 40, so notes from 160 to 280 are kept. If the
        // staff's rectangle is not available, no notes are kept at all.
        if (!haveBand || y < band.top - reach || y > band.bottom + reach)
            continue;
        const int32_t x = item->point.x;
        // Finds the first measure that starts to the right of x; the one before it is the
        // candidate. With left edges 100, 200 and 300, an x of 250 leads to the measure at 200.
        auto after = std::upper_bound(measures.begin(), measures.end(), x,
                                      [](int32_t value, const KeptMeasure& m) { return value < m.left; });
        if (after == measures.begin())
            continue;
        KeptMeasure& measure = *(after - 1);
        // The candidate may end before x, and a note in such a gap belongs to no measure and is
        // dropped.
        if (x <= measure.right)
            measure.notes.push_back(*item);
    }
    ClearSelections(false);
    SelectionList* list = GetSelectionList();
    if (!list)
        return;
    // Each measure is followed by its own notes, so the rebuilt list runs from left to right by
    // measure.
    for (const KeptMeasure& measure : measures) {
        list->Add(measure.item);
        for (const SELECTIONS& note : measure.notes)
            list->Add(note);
    }
}

}  // namespace

LRESULT CALLBACK MidiWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return MidiWindowProcImpl(window, message, wParam, lParam);
}

LRESULT CALLBACK MidiSplitterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return MidiSplitterProcImpl(window, message, wParam, lParam);
}

bool RegisterMidiWindowClasses(HINSTANCE program)
{
    const std::string window = ClassName(kMidiWindowClassString, "StvMIDI");
    const std::string splitter = ClassName(kSplitterClassString, "StvSplit");
    WNDCLASSA record{};
    // A class that is already known is left alone, so OpenMidiWindow can call this each time it
    // opens the window.
    if (!GetClassInfoA(program, window.c_str(), &record)) {
        record = WNDCLASSA{};
        record.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        record.lpfnWndProc = MidiWindowProc;
        // Room for the pointer to MidiWindowData that WM_CREATE stores at offset 0; without these
        // extra bytes it could not be stored.
        record.cbWndExtra = int(sizeof(LONG_PTR));
        record.hInstance = program;
        record.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        record.hbrBackground = reinterpret_cast<HBRUSH>(intptr_t(COLOR_WINDOW + 1));
        record.lpszClassName = window.c_str();
        RegisterClassA(&record);
    }
    if (!GetClassInfoA(program, splitter.c_str(), &record)) {
        record = WNDCLASSA{};
        record.style = CS_HREDRAW | CS_VREDRAW;
        record.lpfnWndProc = MidiSplitterProc;
        record.hInstance = program;
        record.hCursor = LoadProgramCursor(17);
        record.hbrBackground = reinterpret_cast<HBRUSH>(intptr_t(COLOR_ACTIVEBORDER + 1));
        record.lpszClassName = splitter.c_str();
        RegisterClassA(&record);
    }
    // Looks both classes up again instead of collecting results, so it is also true when they had
    // been registered earlier.
    return GetClassInfoA(program, window.c_str(), &record) && GetClassInfoA(program, splitter.c_str(), &record);
}

HWND GetMidiWindowChild(int id)
{
    return GetMusicWindowItem(id);
}

bool IsMidiWindowOpen()
{
    return DataWindow() != nullptr;
}

bool IsMidiWindowClosed()
{
    return !IsMidiWindowOpen();
}

bool OpenMidiWindow(int32_t trackerIndex)
{
    // Any previous span table is dropped first, so the window starts with newly allocated spans.
    FreeMidiToolSpans();
    AllocateMidiToolSpans();
    HWND frame = GetMusicWindowItem(kMusicWindowFrameItem);
    if (!frame)
        return false;
    EraseSelections();
    ClearCurERegion();
    // Holds back painting while windows appear and the score scrolls. Each later way out of this
    // function has to call ResumePaintAllViews.
    DeferPaintAllViews();
    HINSTANCE program = GetModuleHandleA(nullptr);
    RegisterMidiWindowClasses(program);
    // The size of 2 by 2 is provisional, as RelayoutFrame places the window below. For a child
    // window the menu argument carries its id, by which GetMidiWindowChild later finds it.
    HWND window = CreateWindowExA(0, ClassName(kMidiWindowClassString, "StvMIDI").c_str(), "",
                                  WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 2, 2, frame,
                                  reinterpret_cast<HMENU>(intptr_t(kMidiWindowItem)), program, nullptr);
    HWND splitter = window ? CreateWindowExA(0, ClassName(kSplitterClassString, "StvSplit").c_str(), "",
                                             WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 2, 2, frame,
                                             reinterpret_cast<HMENU>(intptr_t(kMidiSplitterItem)), program, nullptr)
                             : nullptr;
    // The two windows are useful only together, so if either is missing the other is destroyed,
    // the spans are freed and painting resumes.
    if (!window || !splitter) {
        if (window)
            DestroyWindow(window);
        FreeMidiToolSpans();
        ResumePaintAllViews();
        return false;
    }
    // The percentage has to be set before the layout that divides the frame by it.
    SetMidiSplitPercent(kDefaultMidiSplitPercent);
    RelayoutFrame();

    // The staff comes to sit an inch below the top of the music view, or
    // halfway between it and the staff above when that one is closer.
    IMTREPORTLIST* trackers = GetTrackerList();
    if (const IMTRACKER* tracker = trackers && trackerIndex >= 0 ? trackers->GetTracker(trackerIndex) : nullptr) {
        HDC screen = GetDC(nullptr);
        const int32_t inch = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        const int32_t top = tracker->GetDeviceTopY();
        int32_t y = top - inch;
        const IMTRACKER* above = trackerIndex > 0 ? trackers->GetTracker(trackerIndex - 1) : nullptr;
        // Only a staff above in the same measure counts. With 96 pixels to the inch, a top at 500
        // and the upper staff's centre at 440, the distance of 60 is too small and y becomes 470
        // instead of 404.
        if (above && above->measure == tracker->measure && top - above->GetDeviceCenterY() < inch)
            y = (top + above->GetDeviceCenterY()) / 2;
        const int mode = GetCurrentViewMode();
        if (mode == kScrollViewMode || mode == kStudioViewMode)
            y += GlobalGState.VvpuToDevY(GetViewScrollSetting());
        SetVertScrollPos(y, 2);
    }
    MidiToolState& state = GetMidiToolState();
    // Cleared so that FollowMusicView does not take a staff or view from an earlier session for a
    // change of the top staff.
    state.rememberedView = 0;
    state.topStaff = 0;
    state.topMeasure = 0;
    UpdateDocumentViews(0);
    ResumePaintAllViews();
    return true;
}

void CloseMidiWindow()
{
    HWND window = DataWindow();
    if (!window)
        return;
    ClearCurERegion();
    DestroyWindow(window);
    // The splitter is a child of the frame and not of the data window, so it does not vanish along
    // with it.
    if (HWND splitter = GetMidiWindowChild(kMidiSplitterItem))
        DestroyWindow(splitter);
    RelayoutFrame();
    FreeMidiToolSpans();
    ClearSelections(false);
    MidiToolState& state = GetMidiToolState();
    // FollowMusicView may have switched to tempo for the time being. The view it remembered is
    // brought back, so the next session does not start in one the user never chose.
    if (state.rememberedView != 0 && state.rememberedView != state.view) {
        const uint32_t remembered = state.rememberedView;
        state.rememberedView = 0;
        DoMidiToolCommand(int32_t(remembered), false);
    }
    UpdateMidiToolMenu();
}

void ToggleMidiWindow()
{
    if (IsActivationNested())
        return;
    MidiToolState& state = GetMidiToolState();
    if (IsMidiWindowOpen()) {
        // Zero means that no earlier tool is known, and the current one then stays selected.
        if (state.previousTool != 0)
            SelectToolByID(state.previousTool);
        CloseMidiWindow();
        RelayoutFrame();
        return;
    }
    // Stored before the MIDI tool is selected, since afterwards the current tool would be the MIDI
    // tool itself.
    state.previousTool = GetCurrentToolID();
    if (state.previousTool != kMidiToolId)
        SelectToolByID(kMidiToolId);
    IMTRACKER top;
    // The top staff is located before the window opens, because the new layout changes what the
    // music view shows. An index of -1 means none was found, and measure 1 and the score's list
    // are used instead.
    const int32_t index = LocateTrackerInMusicWindow(&top, true, -1);
    const int16_t measure = index >= 0 ? top.measure : int16_t(1);
    const uint16_t list = index >= 0 && top.staffList != 0 ? top.staffList : uint16_t(kScoreIUList);
    EraseSelections();
    // Opening clears the current region, so the user's region is saved here and restored once the
    // window is there.
    SaveCurERegion();
    ClearCurERegion();
    SetCurERegion(list, int16_t(kPlaceholderStaff), measure, GetPickupStartPos(measure), int16_t(kPlaceholderStaff),
                  measure, kEndOfMeasure);
    OpenMidiWindow(index);
    RestoreCurERegion();
    UpdateDocumentViews(0);
}

// An id of 0 stands for the data window itself and -1 for a redraw of the document views. Nothing
// happens while the window is closed, not even for -1.
void InvalidateMidiPane(int id)
{
    HWND window = DataWindow();
    if (!window)
        return;
    if (id == -1) {
        UpdateDocumentViews(0);
        return;
    }
    HWND target = id == 0 ? window : GetDlgItem(window, id);
    if (target)
        InvalidateRect(target, nullptr, TRUE);
}

void RedrawForViewChange(uint32_t oldView, uint32_t newView)
{
    if (!IsMidiWindowOpen())
        return;
    InvalidateMidiPane(kMidiGraphPane);
    // The axis is spared only when a note view is chosen again. Any other change, and a repeated
    // choice of a span view, draws it anew.
    if (!(oldView == newView && IsMidiNoteView(newView)))
        InvalidateMidiPane(kMidiAxisPane);
    // Note handles are collected in note views only, so crossing between the two groups needs a
    // new drawing of the music view.
    if (IsMidiNoteView(oldView) != IsMidiNoteView(newView))
        InvalidateMidiPane(-1);
}

void LayoutMidiPanes(HWND window, int32_t width, int32_t height)
{
    HWND ruler = GetDlgItem(window, kMidiRulerPane);
    int32_t c = 0;
    if (ruler) {
        HDC dc = GetDC(ruler);
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        ReleaseDC(ruler, dc);
        c = metrics.tmHeight + metrics.tmExternalLeading;
    }
    // The height is split from the bottom up: a margin of 5, the ruler's text height c plus 12,
    // and the rest above. For a height of 200 and c = 16, h is 167, the graph runs from 5 to 167
    // and the ruler is 28 high.
    const int32_t h = height - 5 - c - 12;
    if (HWND graph = GetDlgItem(window, kMidiGraphPane))
        MoveWindow(graph, 53, 5, width - 53, h - 5, TRUE);
    // The axis reaches half a text line below the graph, which leaves room for a label centred on
    // the graph's lower edge.
    if (HWND axis = GetDlgItem(window, kMidiAxisPane))
        MoveWindow(axis, 5, 5, 48, h + c / 2 - 5, TRUE);
    if (ruler)
        MoveWindow(ruler, 53, h, width - 53, height - 5 - h, TRUE);
    auto* data = reinterpret_cast<MidiWindowData*>(GetWindowLongPtrA(window, 0));
    if (!data)
        return;
    // A very small window, such as the 2 by 2 one at creation, would give a negative height.
    const int32_t axisHeight = std::max(0, h + c / 2 - 5);
    // Both scrolls return to the middle of the axis, so each resize discards an earlier axis drag.
    data->pitchScroll = axisHeight / 2;
    data->tempoScroll = axisHeight / 2;
    data->rulerTextHeight = c;
}

bool HandleMidiPaneClick(const TM_MOUSECLICK_DATA& click)
{
    const uint32_t view = GetMidiToolState().view;
    if (click.window == Pane(kMidiAxisPane)) {
        // Only the pitch and tempo axes scroll; on other axes the click is used up without effect.
        if (view != kMidiViewDurations && view != kMidiViewTempo)
            return true;
        AxisDrag drag;
        drag.pane = click.window;
        drag.tempo = view == kMidiViewTempo;
        TrackMouseDrag(click.window, POINT{click.x, click.y}, DragAxisStep, &drag, kMouseDragFree);
        // During the drag only the axis moves, and the graph catches up once at the end.
        if (drag.moved)
            InvalidateMidiPane(kMidiGraphPane);
        return true;
    }
    if (click.window != Pane(kMidiGraphPane))
        return true;
    // In the span views a click starts or changes a span, unless Ctrl is held, which leaves the
    // spans alone.
    if (!IsMidiNoteView(view)) {
        if (!click.control)
            TrackSpanSelection(click);
        return true;
    }
    MarkNotesAt(click);
    return true;
}

void TrackHoverLine(HWND window, POINT point)
{
    // Keeps the place of the line between calls; together with the hover flag it tells where a
    // line must be removed.
    static POINT last{0, 0};
    // The line is horizontal, so a purely sideways movement needs no drawing.
    if (point.y == last.y)
        return;
    HWND graph = Pane(kMidiGraphPane);
    if (!graph)
        return;
    if (IsHoverLineShown()) {
        // Drawing the line a second time at its old place removes it, so this must come before a
        // new one is drawn.
        DrawHoverLine(last);
        SetHoverLineShown(false);
    }
    RECT client{0, 0, 0, 0};
    GetClientRect(graph, &client);
    // The point counts as over the graph only if it came from that window, since the coordinates
    // of another pane would mean a different place.
    const bool overGraph = window == graph && PtInRect(&client, point);
    if (overGraph) {
        DrawHoverLine(point);
        SetHoverLineShown(true);
        last = point;
    }
}

int32_t GetGraphOffset()
{
    HWND graph = Pane(kMidiGraphPane);
    HWND view = GetMusicWindowItem(kMusicViewItem);
    if (!graph || !view)
        return 0;
    RECT graphPlace{0, 0, 0, 0}, viewPlace{0, 0, 0, 0};
    GetWindowRect(graph, &graphPlace);
    GetWindowRect(view, &viewPlace);
    // Add this to a graph x to get a music-view x, and subtract it for the way back. It is 0 while
    // either window is missing.
    return graphPlace.left - viewPlace.left;
}

int32_t StepAxisScroll(int32_t scroll, int32_t dy, int32_t paneHeight, int32_t limit, int32_t reserve)
{
    int32_t next = scroll + dy;
    next = std::min(next, limit);
    // The lower bound is applied last and wins if the two conflict. With scroll 100, dy 30, height
    // 200, limit 120 and reserve 90, the sum 130 is cut to 120, which is above the lower bound of
    // 110.
    next = std::max(next, paneHeight - reserve);
    return next;
}

void ClearSpans()
{
    // Empties the table without touching the screen, so painted spans have to be inverted
    // beforehand, as StartSpanAt does.
    if (SpanRange* spans = GetMidiToolSpans())
        std::fill(spans, spans + kMaxMidiSpans, SpanRange{});
}

void InvertSpan(int32_t index)
{
    const SpanRange* spans = GetMidiToolSpans();
    if (!spans)
        return;
    // A negative index stands for all spans. The loop for them stops at the first empty slot,
    // since the used slots are kept together at the front.
    if (index >= 0) {
        if (index < kMaxMidiSpans)
            PaintSpan(spans[index]);
        return;
    }
    for (int32_t i = 0; i < kMaxMidiSpans && !spans[i].IsEmpty(); ++i)
        PaintSpan(spans[i]);
}

// The drag uses the two flags to decide whether there is a span on either side to run into. They
// go stale when a span is inserted or removed and must then be fetched again.
void GetSpanNeighbours(int32_t index, bool* isFirst, bool* isLast)
{
    const SpanRange* spans = GetMidiToolSpans();
    *isFirst = index == 0;
    *isLast = !spans || index >= kMaxMidiSpans - 1 || spans[index + 1].IsEmpty();
}

void OpenSpanSlot(int32_t index)
{
    SpanRange* spans = GetMidiToolSpans();
    if (!spans || index < 0 || index >= kMaxMidiSpans)
        return;
    // In a full table the last span is pushed out by the shift, so its paint is removed while its
    // edges are still known.
    InvertSpan(kMaxMidiSpans - 1);
    // Runs from the top down, so that each span is copied before its slot is overwritten.
    for (int32_t i = kMaxMidiSpans - 1; i > index; --i)
        spans[i] = spans[i - 1];
    spans[index] = SpanRange{};
}

void RemoveSpan(int32_t index)
{
    SpanRange* spans = GetMidiToolSpans();
    if (!spans || index < 0 || index >= kMaxMidiSpans)
        return;
    // The paint is taken off first, because the shift below overwrites the edges.
    PaintSpan(spans[index]);
    for (int32_t i = index; i < kMaxMidiSpans - 1; ++i)
        spans[i] = spans[i + 1];
    spans[kMaxMidiSpans - 1] = SpanRange{};
}

bool StartSpanAt(int32_t x, bool keepOthers, int32_t* index)
{
    SpanRange* spans = GetMidiToolSpans();
    if (!spans)
        return false;
    if (!keepOthers) {
        // The old spans are inverted away before the table that holds their edges is cleared.
        InvertSpan(-1);
        ClearSpans();
    }
    int32_t i = 0;
    // Passes the spans that end left of x. It relies on the spans being sorted from left to right,
    // which inserting at this index preserves.
    while (i < kMaxMidiSpans && !spans[i].IsEmpty() && spans[i].end < x)
        ++i;
    if (i == kMaxMidiSpans)
        return false;
    // With {10, 20} and {40, 50}, an x of 30 falls into the gap and inserts {30, 30} as the second
    // span. An x of 45 falls inside the second span and shortens it to {40, 45}.
    if (spans[i].IsEmpty() || x < spans[i].start) {
        OpenSpanSlot(i);
        spans[i] = {x, x};
        PaintSpan(spans[i]);
    } else {
        InvertSpanChange(spans[i].start, x, spans[i]);
        spans[i].end = x;
    }
    *index = i;
    return true;
}

// Moves the held edge by dx and repaints only what changes. The dragged span can change its index
// on the way, so callers must keep using the same SpanDrag.
bool DragSpanEdgeStep(SpanDrag& drag, int32_t dx)
{
    SpanRange* spans = GetMidiToolSpans();
    if (!spans || dx == 0)
        return false;
    SpanRange* span = &spans[drag.index];
    // The right edge passes the left one: the span first collapses, then the rest of dx goes to
    // the other edge. {100, 110} with dx = -15 becomes {100, 100} with -5 left over, and ends as
    // {95, 100}.
    if (drag.rightEdge && span->end + dx < span->start) {
        InvertSpanChange(span->start, span->start, *span);
        dx += span->end - span->start;
        span->end = span->start;
        drag.rightEdge = false;
    } else if (!drag.rightEdge && span->start + dx > span->end) {
        InvertSpanChange(span->end, span->end, *span);
        dx -= span->end - span->start;
        span->start = span->end;
        drag.rightEdge = true;
    }
    if (drag.rightEdge) {
        // A neighbour that is reached is removed, so spans never overlap. {10, 20} pulled by 12
        // towards {30, 40} becomes {10, 32}, and the flags are fetched again for the next span
        // along.
        if (!drag.isLast && span->end + dx >= spans[drag.index + 1].start) {
            RemoveSpan(drag.index + 1);
            GetSpanNeighbours(drag.index, &drag.isFirst, &drag.isLast);
        }
        InvertSpanChange(span->start, span->end + dx, *span);
        span->end += dx;
    } else {
        if (!drag.isFirst && span->start + dx <= spans[drag.index - 1].end) {
            RemoveSpan(drag.index - 1);
            // Removing the left neighbour moves the dragged span down one slot, so both the index
            // and the pointer have to follow.
            --drag.index;
            span = &spans[drag.index];
            GetSpanNeighbours(drag.index, &drag.isFirst, &drag.isLast);
        }
        InvertSpanChange(span->start + dx, span->end, *span);
        span->start += dx;
    }
    return true;
}

// Saves two display options and arms the handle hooks for the drawing that follows.
// FollowMusicView must run afterwards, since it puts the options back and disarms the hooks.
void PrepareMidiViewDrawing()
{
    MidiToolState& state = GetMidiToolState();
    ClearCurERegion();
    // Measure handles are wanted in every view, but note handles only where notes can be marked.
    if (IsMidiNoteView(state.view))
        SetSpecialHandleFlag(&SpecialHandleHooks::note, true);
    SetSpecialHandleFlag(&SpecialHandleHooks::measure, true);
    GetSpecialHandleHooks().armed = true;
    // Notes stand on their own staff, so that the staff's notes are the
    // ones drawn with it; only the active layer's notes become handles.
    state.savedDisplayOption = DocStemBeamOptions.crossStaffNotation;
    DocStemBeamOptions.crossStaffNotation = 0;
    state.savedActiveLayerOnly = GetShowActiveLayerOnly();
    SetShowActiveLayerOnly(true);
    // Emptied so that old handles do not mix with those of the coming drawing.
    ClearSelections(false);
}

void FollowMusicView()
{
    MidiToolState& state = GetMidiToolState();
    // The options and hooks are reset before anything else, so this happens even if no staff is
    // found below.
    DocStemBeamOptions.crossStaffNotation = uint8_t(state.savedDisplayOption);
    SetShowActiveLayerOnly(state.savedActiveLayerOnly);
    SpecialHandleHooks& hooks = GetSpecialHandleHooks();
    hooks.note = false;
    hooks.measure = false;
    hooks.armed = false;
    IMTRACKER top;
    if (LocateTrackerInMusicWindow(&top, true, -1) >= 0) {
        // The previous top staff is kept for the comparison, because the state is overwritten on
        // the next line.
        const int16_t old = state.topStaff;
        state.topStaff = top.staff;
        state.topMeasure = top.measure;
        // When the placeholder staff comes to the top, the tool changes to tempo and remembers the
        // user's view. When a real staff returns, that view is chosen again.
        if (top.staff == kPlaceholderStaff && old != kPlaceholderStaff) {
            state.rememberedView = state.view;
            DoMidiToolCommand(int32_t(kMidiViewTempo), true);
            UpdateDocumentViews(4096);
        } else if (old == kPlaceholderStaff && top.staff != kPlaceholderStaff && state.rememberedView != 0) {
            const uint32_t remembered = state.rememberedView;
            // Cleared before the command runs, so that the same view is not restored a second
            // time.
            state.rememberedView = 0;
            DoMidiToolCommand(int32_t(remembered), false);
            UpdateDocumentViews(4096);
        }
        // The region runs from the top staff's measure to the highest measure number among all
        // trackers.
        int16_t lastMeasure = top.measure;
        if (IMTREPORTLIST* list = GetTrackerList()) {
            for (int32_t i = 0; i < GetTrackerCount(); ++i) {
                if (const IMTRACKER* t = list->GetTracker(i))
                    lastMeasure = std::max(lastMeasure, t->measure);
            }
        }
        const int16_t slot = GetSlotFromInst(top.staffList, top.staff);
        SetCurERegionSlots(top.staffList, slot, top.measure, 0, slot, lastMeasure, kEndOfMeasure);
        KeepTopStaffItems(top);
        // Sorting comes after the filter, which rebuilds the list in drawing order.
        SortSelectionNotesByPitch();
    }
    // Repainted even when no staff was found, so the panes do not go on showing the previous
    // position.
    InvalidateMidiPane(kMidiGraphPane);
    InvalidateMidiPane(kMidiRulerPane);
}

// Null while the window is closed. The getters below then give 0 or false and the setters do
// nothing, so callers need not check for an open window.
MidiWindowData* GetMidiWindowData()
{
    HWND window = DataWindow();
    return window ? reinterpret_cast<MidiWindowData*>(GetWindowLongPtrA(window, 0)) : nullptr;
}

int32_t GetPitchScroll()
{
    const MidiWindowData* data = GetMidiWindowData();
    return data ? data->pitchScroll : 0;
}

void SetPitchScroll(int32_t value)
{
    if (MidiWindowData* data = GetMidiWindowData())
        data->pitchScroll = value;
}

int32_t GetTempoScroll()
{
    const MidiWindowData* data = GetMidiWindowData();
    return data ? data->tempoScroll : 0;
}

void SetTempoScroll(int32_t value)
{
    if (MidiWindowData* data = GetMidiWindowData())
        data->tempoScroll = value;
}

bool IsHoverLineShown()
{
    const MidiWindowData* data = GetMidiWindowData();
    return data && data->hoverShown;
}

void SetHoverLineShown(bool shown)
{
    if (MidiWindowData* data = GetMidiWindowData())
        data->hoverShown = shown;
}

// LayoutMidiPanes measures this from the ruler's font at each resize, so it is 0 until the first
// layout.
int32_t GetRulerTextHeight()
{
    const MidiWindowData* data = GetMidiWindowData();
    return data ? data->rulerTextHeight : 0;
}

void SetRulerTextHeight(int32_t value)
{
    if (MidiWindowData* data = GetMidiWindowData())
        data->rulerTextHeight = value;
}
