// The MIDI tool and its data window: the click modes, the undo names, keys
// of the tool, the limits of the axis scrolls, the layout after a resize,
// span selection in the graph, the key-velocity graph's chords and the
// marked-only switch, and copying the view's data measure by measure.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "stv/entrytools/special_tool_handles.h"
#include "stv/midifile/midi_graph.h"
#include "stv/midifile/midi_tool.h"
#include "stv/midifile/midi_tool_commands.h"
#include "stv/midifile/midi_value_dialogs.h"
#include "stv/midifile/midi_window.h"
#include "stv/mixer/bit_controls.h"
#include "stv/pagetools/page_tool_modes.h"
#include "support/graphics_state_guard.h"
#include "support/score_building.h"
#include "support/screen_surface.h"
#include "velmar/db/fresh_documents.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/timesig.h"
#include "velmar/midifile/midi_window_options.h"
#include "velmar/records/tempo_records.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/options/playback_transport_options.h"
#include "velmar/plugins/internal_plugins.h"
#include "velmar/plugins/stv_plugin.h"
#include "velmar/settings/settings_access.h"
#include "velmar/playback/midi_event_record.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/music_point.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/util/music_window.h"
#include "velmar/view/selection_list.h"
#include "win32/path_map.h"
#include "win32/winuser.h"
#include "support/measure_growth.h"

namespace midi_tool_test {

namespace {

constexpr int16_t kDocument = 1;

// Keyed by dialog template id. A missing key means that dialog never opened, which is how the
// tests prove that no question was asked.
std::map<int, std::vector<std::string>> g_seen;  // items 10 and 20 as each dialog opened
// Template id to item id to text. An entry, even an empty one, makes Drive press OK; without one
// the dialog is cancelled. The texts are kept as bare pointers, so give string literals.
std::map<int, std::map<int, const char*>> g_typed;
// SetUp does not reset this, so a test that sets it must clear it again itself.
bool g_ticked = false;

// Plays the user for each modal dialog a test opens. The order matters: the opening texts are
// recorded before anything is typed over them, and the button comes last because it ends the
// dialog.
void Drive(HWND dialog, int templateId, void*)
{
    char first[32] = "", second[32] = "";
    GetDlgItemTextA(dialog, 10, first, int(sizeof first));
    GetDlgItemTextA(dialog, 20, second, int(sizeof second));
    g_seen[templateId] = {first, second};
    if (g_ticked)
        CheckDlgButton(dialog, 1373, BST_CHECKED);
    // Looked up with find, since g_typed[templateId] would create an entry and so turn a cancelled
    // dialog into a confirmed one.
    const auto typed = g_typed.find(templateId);
    if (typed != g_typed.end()) {
        for (const auto& [item, text] : typed->second)
            SetDlgItemTextA(dialog, item, text);
    }
    // Cancelling by default lets a test read what a dialog shows without the operation behind it
    // changing the score.
    SendMessageA(dialog, WM_COMMAND, WPARAM(typed != g_typed.end() ? IDOK : IDCANCEL), 0);
}

// Brings OnKeyDown into public reach through the using-declaration, so that tests can hand the
// tool a key without a message loop.
class KeyTool : public MIDITool {
public:
    KeyTool() : MIDITool(kMidiToolId, 21000) {}
    using MIDITool::OnKeyDown;
};

// Each test gets a fresh score of eight measures, its own selection list and reset tool state. The
// data window is not opened here; tests that need panes or spans of an open window call
// OpenDataWindow.
class MidiTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
        ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(1));
        // The program's current list becomes the fixture's member, so items added by the helpers
        // below are the ones the drawing code finds.
        SetSelectionList(&selection);
        GlobalGState.xDisplacement = 0;
        ResetMidiToolState();
        g_seen.clear();
        g_typed.clear();
        // From here on dialogs are answered by Drive; without it a modal dialog would wait for a
        // user.
        StvSetModalDialogDriver(Drive, nullptr);
        ClearCurERegion();
    }
    // Undoes SetUp from the windows inwards: the data window closes while its frame still exists,
    // and the document closes last.
    void TearDown() override
    {
        CloseMidiWindow();
        // Set only by OpenDataWindow. The registered music window handles are cleared before the
        // frame is destroyed, so that none refers to a dead window; the view, a child, goes with
        // the frame.
        if (frame) {
            SetMusicWindowItems(nullptr, nullptr);
            DestroyWindow(frame);
        }
        StvSetModalDialogDriver(nullptr, nullptr);
        ResetMidiToolState();
        ClearCurERegion();
        // The fixture's list dies with the test object, so the program must be pointed back at its
        // default list first.
        SetSelectionList(GetDefaultSelectionList());
        CloseFreshDocuments({kDocument});
    }

    // A music window of a frame and its view, with the data window open
    // over the top 300 pixels and the view below.
    void OpenDataWindow()
    {
        ASSERT_TRUE(RegisterProgramWindowClasses());
        frame = CreateWindowExA(0, kSelHandleWindowClass, "music", WS_OVERLAPPEDWINDOW, 0, 0, 640, 700, nullptr,
                                nullptr, nullptr, nullptr);
        // For a child window the menu argument carries the child's id, hence the cast of
        // kMusicViewItem. From y = 305 and 395 high, the view reaches 700, the height given to the
        // frame.
        view = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_CHILD | WS_VISIBLE, 0, 305, 640, 395, frame,
                               reinterpret_cast<HMENU>(intptr_t(kMusicViewItem)), nullptr, nullptr);
        ASSERT_NE(view, nullptr);
        SetMusicWindowItems(frame, view);
        ASSERT_TRUE(OpenMidiWindow(-1));
        data = GetMidiWindowChild(kMidiWindowItem);
        ASSERT_NE(data, nullptr);
        // Sets a known size whatever size the window opened with, because the tests count in
        // pixels of its panes.
        MoveWindow(data, 0, 0, 640, 300, TRUE);
    }
    // Works only after OpenDataWindow, since the panes are looked up as children of the data
    // window.
    HWND PaneOf(int id) const { return GetDlgItem(data, id); }
    // A client rectangle starts at 0, so its bottom is the height. If the call fails the zeroed
    // rectangle gives 0.
    int32_t HeightOf(HWND window) const
    {
        RECT client{0, 0, 0, 0};
        GetClientRect(window, &client);
        return client.bottom;
    }
    // Measure items of the data window: measure m from x = 100 (m - 1) to
    // 100 m of staff 1 in system 1.
    void AddMeasureItem(int16_t measure)
    {
        SELECTIONS item;
        item.itemKind = kSpecialMeasure;
        // Measure in the high 16 bits, staff 1 in the low: measure 2 gives 0x00020001. The
        // uint16_t cast keeps a negative number from spreading its sign over the key.
        item.SetKey((uint32_t(uint16_t(measure)) << 16) | 1u);
        MEASURESELECTION edges;
        edges.value = 1;
        edges.leftX = 100 * (measure - 1);
        edges.rightX = 100 * measure;
        item.SetAuxData(edges);
        selection.Add(item);
    }
    // Notes added with the same entry number form one chord. The order of the calls decides each
    // note's index in the selection list, which the hit records later report.
    void AddNoteItem(uint32_t entry, int16_t noteId, int32_t x, bool marked)
    {
        SELECTIONS item;
        item.itemKind = kSpecialNotePlain;
        item.SetKey(entry);
        item.point = {x, 0};
        item.marked = marked;
        NoteSelectStuff note;
        // The note id sits in the high half of the word: id 2 becomes 0x00020000.
        note.note.noteWord = uint32_t(noteId) << 16;
        note.duration = 1024;
        item.SetAuxData(note);
        selection.Add(item);
    }
    // Searches staff 1 of the measure for the first controller 7 event and gives its value. -1
    // means there is none and cannot be confused with a MIDI value of 0 to 127.
    static int32_t ControllerValue(int16_t measure)
    {
        for (int16_t i = 0; i < CountMidiExpressions(1, measure); ++i) {
            const MidiEventRecord record = MidiEventRecord::Load(1, measure, i);
            if (record.IsController(7))
                return record.data2;
        }
        return -1;
    }

    // As a member it is constructed before SetUp changes GlobalGState and destroyed after
    // TearDown.
    GraphicsStateGuard graphicsState;
    SelectionList selection;
    HWND frame = nullptr;
    HWND view = nullptr;
    HWND data = nullptr;
};

}  // namespace

TEST_F(MidiTool, TheClickModeCommandsAreWhatTheModeAnswers)
{
    // Holds because SetUp resets the tool state, so an earlier test cannot leave the copy mode
    // behind.
    EXPECT_EQ(GetMidiToolMode(), kMidiCmdClickSelects) << "clicks select at first";
    EXPECT_TRUE(DoMidiToolCommand(kMidiCmdClickCopies, true));
    EXPECT_EQ(GetMidiToolMode(), kMidiCmdClickCopies);
    EXPECT_TRUE(DoMidiToolCommand(kMidiCmdClickSelects, true));
    EXPECT_EQ(GetMidiToolMode(), kMidiCmdClickSelects);
    EXPECT_FALSE(DoMidiToolCommand(58505, true)) << "other ids of the range are not the tool's";
}

TEST_F(MidiTool, EachViewAndOperationHasItsUndoName)
{
    struct Case {
        uint32_t view;
        MidiEditOp op;
        int32_t name;
    };
    // A name of 0 means the pair has no undo name: the tempo view has none for beat accents or
    // randomizing, and 58502 has none for Set.
    const Case cases[] = {
        {kMidiViewTempo, MidiEditOp::Set, 57503},          {kMidiViewTempo, MidiEditOp::Ramp, 57502},
        {kMidiViewTempo, MidiEditOp::Add, 57501},          {kMidiViewTempo, MidiEditOp::BeatAccent, 0},
        {kMidiViewTempo, MidiEditOp::Randomize, 0},        {kMidiViewDurations, MidiEditOp::Randomize, 5155},
        {kMidiViewContinuous, MidiEditOp::Limit, 5162},    {kMidiViewVelocity, MidiEditOp::Ramp, 5141},
        {kMidiViewVelocity, MidiEditOp::BeatAccent, 5145}, {58502, MidiEditOp::Set, 0},
    };
    for (const Case& c : cases) {
        // The trace adds the view and the message adds the operation, so a failing row can be told
        // from the others.
        SCOPED_TRACE(c.view);
        EXPECT_EQ(MidiEditUndoName(c.view, c.op), c.name) << int(c.op);
    }
    EXPECT_EQ(MidiClearUndoName(kMidiViewTempo), 5268);
    EXPECT_EQ(MidiCopyUndoName(kMidiViewVelocity), 5148);
    EXPECT_EQ(MidiCopyUndoName(kMidiViewDurations), 5157);
}

TEST_F(MidiTool, EnterWithAnEmptyRegionIsTakenAndOpensNothing)
{
    // SetUp has cleared the current region, so Enter has nothing to open. The key still counts as
    // handled, which keeps it from being passed on.
    KeyTool tool;
    TM_KEYDOWN_DATA key;
    // 0x0D is the virtual key code of Enter; the added bit marks it as a key code and not a
    // character.
    key.keyCode = kVirtualKeyCodeBit | 0x0D;
    EXPECT_TRUE(tool.OnKeyDown(key));
    EXPECT_FALSE(IsMidiWindowOpen());
}

TEST_F(MidiTool, TheAxisScrollsStopAtTheirLimits)
{
    struct Case {
        const char* what;
        int32_t scroll, dy, height, limit, reserve, expected;
    };
    // The result is scroll + dy held between height - reserve and the limit. 130 + 40 = 170 is cut
    // to 136; 100 - 60 = 40 is raised to 200 - 120 = 80; for tempo 100 - 90 = 10 is raised to 300
    // - 240 = 60.
    const Case cases[] = {
        {"pitch within", 100, 20, 200, kPitchScrollLimit, kPitchScrollReserve, 120},
        {"pitch stops at 136 from the top", 130, 40, 200, kPitchScrollLimit, kPitchScrollReserve, 136},
        {"pitch stops 120 above the bottom", 100, -60, 200, kPitchScrollLimit, kPitchScrollReserve, 80},
        {"tempo stops at 760", 700, 100, 300, kTempoScrollLimit, kTempoScrollReserve, 760},
        {"tempo stops 240 above the bottom", 100, -90, 300, kTempoScrollLimit, kTempoScrollReserve, 60},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepAxisScroll(c.scroll, c.dy, c.height, c.limit, c.reserve), c.expected) << c.what;
}

TEST_F(MidiTool, AfterAResizeKey60And120BeatsSitAtMidHeightOfTheAxis)
{
    OpenDataWindow();
    // The heights go down as well as up, so a scroll kept from the previous size would show. Half
    // the axis is an integer division, rounded down for an odd height.
    for (int height : {300, 251, 420}) {
        SCOPED_TRACE(height);
        MoveWindow(data, 0, 0, 640, height, TRUE);
        const int32_t axis = HeightOf(PaneOf(kMidiAxisPane));
        EXPECT_GT(axis, 0);
        EXPECT_EQ(GetPitchScroll(), axis / 2);
        EXPECT_EQ(GetTempoScroll(), axis / 2);
        RECT graph{0, 0, 0, 0};
        // Window rectangles are in screen coordinates. They can be compared with plain numbers
        // here because the frame and the data window both start at 0, 0.
        GetWindowRect(PaneOf(kMidiGraphPane), &graph);
        RECT ruler{0, 0, 0, 0};
        GetWindowRect(PaneOf(kMidiRulerPane), &ruler);
        EXPECT_EQ(graph.left, 53);
        EXPECT_EQ(graph.bottom, ruler.top) << "the ruler starts where the graph ends";
        // Five pixels stay free below the ruler: at a height of 300 it ends at 295.
        EXPECT_EQ(ruler.bottom, height - 5);
    }
}

TEST_F(MidiTool, ASpanEdgeDraggedPastTheOtherEdgeBecomesTheOtherEdge)
{
    AllocateMidiToolSpans();
    int32_t index = -1;
    ASSERT_TRUE(StartSpanAt(100, false, &index));
    SpanDrag drag;
    drag.index = index;
    // The drag has to know whether its span is the first or the last, so this comes after
    // StartSpanAt has settled the index and before the first step.
    GetSpanNeighbours(index, &drag.isFirst, &drag.isLast);
    ASSERT_TRUE(DragSpanEdgeStep(drag, 50));
    EXPECT_EQ(GetMidiToolSpans()[0].start, 100);
    EXPECT_EQ(GetMidiToolSpans()[0].end, 150);
    // The moving edge goes from 150 to 70 and so passes the fixed edge at 100. The two change
    // roles: 70 is the new start, 100 the end, and rightEdge turns false so that further steps
    // move the left edge.
    ASSERT_TRUE(DragSpanEdgeStep(drag, -80)) << "from 150 back to 70";
    EXPECT_FALSE(drag.rightEdge);
    EXPECT_EQ(GetMidiToolSpans()[0].start, 70);
    EXPECT_EQ(GetMidiToolSpans()[0].end, 100);
    // False reports that nothing changed.
    EXPECT_FALSE(DragSpanEdgeStep(drag, 0)) << "a step that does not move";
}

TEST_F(MidiTool, AnEdgeDraggedOntoANeighbourSwallowsIt)
{
    AllocateMidiToolSpans();
    int32_t index = -1;
    ASSERT_TRUE(StartSpanAt(300, false, &index));
    SpanRange* spans = GetMidiToolSpans();
    spans[0].end = 340;
    // The new span lies left of the old one, so it takes slot 0 and the span from 300 to 340 moves
    // to slot 1. The spans pointer stays good because the array is shifted in place.
    ASSERT_TRUE(StartSpanAt(100, true, &index)) << "shift keeps the first span";
    EXPECT_EQ(index, 0) << "spans stay in order";
    EXPECT_EQ(spans[1].start, 300);
    SpanDrag drag;
    drag.index = index;
    GetSpanNeighbours(index, &drag.isFirst, &drag.isLast);
    EXPECT_FALSE(drag.isLast);
    // 100 + 210 = 310 falls inside the neighbour's 300 to 340. The dragged span ends at 310 and
    // does not grow to 340; the neighbour is emptied.
    ASSERT_TRUE(DragSpanEdgeStep(drag, 210));
    EXPECT_EQ(spans[0].start, 100);
    EXPECT_EQ(spans[0].end, 310);
    EXPECT_TRUE(spans[1].IsEmpty()) << "the neighbour is gone, its part past the edge with it";
    // Without shift the old spans go first.
    ASSERT_TRUE(StartSpanAt(500, false, &index));
    EXPECT_EQ(spans[0].start, 500);
    EXPECT_TRUE(spans[1].IsEmpty());
}

TEST_F(MidiTool, ASeventeenthSpanIsRefused)
{
    AllocateMidiToolSpans();
    int32_t index = -1;
    // Fills every slot with separate spans: 10 to 15, 30 to 35 and so on up to 310 to 315.
    for (int32_t i = 0; i < kMaxMidiSpans; ++i) {
        ASSERT_TRUE(StartSpanAt(10 + 20 * i, true, &index));
        GetMidiToolSpans()[index].end = 10 + 20 * i + 5;
    }
    EXPECT_FALSE(StartSpanAt(1000, true, &index)) << "all 16 end before the click";
    // The refused click must leave the full table as it was; the last span still starts at 310.
    EXPECT_EQ(GetMidiToolSpans()[kMaxMidiSpans - 1].start, 10 + 20 * 15);
    // Succeeds although all slots are taken, since shortening 10 to 15 into 10 to 12 needs no new
    // one.
    ASSERT_TRUE(StartSpanAt(12, true, &index)) << "a click inside a span cuts it back";
    EXPECT_EQ(GetMidiToolSpans()[0].end, 12);
}

TEST_F(MidiTool, PaintingASpanTwiceRestoresTheGraph)
{
    OpenDataWindow();
    HWND graph = PaneOf(kMidiGraphPane);
    // Paints what is pending now, so that the picture taken below is not changed later by an
    // ordinary repaint.
    UpdateWindow(graph);
    const int32_t g = GetGraphOffset();
    SpanRange* spans = GetMidiToolSpans();
    ASSERT_NE(spans, nullptr);
    // Spans are stored with the graph's offset added. Taking g away gives 20 to 60 in the pane, so
    // pixel 40 lies inside the strip and pixel 80 outside.
    spans[0] = {g + 20, g + 60};
    const std::vector<uint32_t> before = WindowPicture(graph, 200, 100);
    InvertSpan(0);
    // The picture is a row-by-row array 200 wide, so pixel (40, 10) is element 10 * 200 + 40.
    EXPECT_NE(WindowPixel(graph, 40, 10), before[10 * 200 + 40]) << "the strip is painted";
    EXPECT_EQ(WindowPixel(graph, 80, 10), before[10 * 200 + 80]) << "outside it nothing changes";
    // Inverting is its own reverse, so the same call both shows and removes a span. An unpaired
    // call would leave the strip on the graph.
    InvertSpan(0);
    EXPECT_EQ(WindowPicture(graph, 200, 100), before);
}

TEST_F(MidiTool, TheRulerOfAMeasureOfTheMostBeatsAFileCanGiveEnds)
{
    // The beat count is 16 bits: a measure of 32767 eighth-note beats.
    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    // A 16-bit counter compared with <= to 32767 would wrap round and never finish. The length,
    // 32767 * 512 = 16776704, does not fit in 16 bits either.
    spec.record.beats = 0x7FFF;
    spec.record.divBeat = 512;
    ASSERT_TRUE(spec.Save());
    // Measure 1 covers x = 0 to 100, which is where the two barline ticks are looked for.
    AddMeasureItem(1);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 200, 20);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // A new bitmap has no defined content; on white, any other colour must have been drawn by the
    // ruler.
    PatBlt(dc, 0, 0, 200, 20, WHITENESS);
    DrawMeasureRuler(dc, RECT{0, 0, 200, 20});
    // The barline ticks at both ends are drawn; the beats between are too
    // close to tell apart.
    EXPECT_NE(GetPixel(dc, 0, 5) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NE(GetPixel(dc, 100, 5) & 0xFFFFFF, 0xFFFFFFu);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(MidiTool, TheNotesOfAChordStandSideBySideAndMarkedOnlyHidesTheOthers)
{
    // The measure takes index 0 of the selection list and the four notes 1 to 4; the index checked
    // at the end relies on this.
    AddMeasureItem(1);
    AddNoteItem(7, 1, 40, false);
    AddNoteItem(7, 2, 40, true);
    AddNoteItem(7, 3, 40, false);
    AddNoteItem(8, 1, 70, false);
    GetMidiToolState().view = kMidiViewVelocity;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 200, 100);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DrawMidiGraph(dc, RECT{0, 0, 200, 100});
    std::vector<int32_t> xs;
    for (const MidiHitRecord& record : GetMidiHitRecords())
        xs.push_back(record.x);
    // The three notes of entry 7 share x = 40 and are set 2 pixels apart: 40, 42, 44. Entry 8
    // starts again at its own 70.
    EXPECT_EQ(xs, (std::vector<int32_t>{40, 42, 44, 70}));
    // High velocities lie near the top. With a base of 64 the stem ends at 100 * 63 / 127 = 49;
    // multiplying first keeps the integer division from giving 0.
    EXPECT_EQ(GetMidiHitRecords().front().y, 0 + (100 - 0) * (127 - BaseKeyVelocity) / 127);

    GetMidiToolState().markedOnly = true;
    // The hit records are rebuilt by each drawing, so the switch takes effect on clicks only after
    // a redraw.
    DrawMidiGraph(dc, RECT{0, 0, 200, 100});
    ASSERT_EQ(GetMidiHitRecords().size(), 1u) << "only the marked note can be clicked";
    // The marked note keeps its place at 42 as the second of the chord; hiding the first does not
    // move it to 40.
    EXPECT_EQ(GetMidiHitRecords().front().x, 42);
    EXPECT_EQ(GetMidiHitRecords().front().selectionIndex, 2);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(MidiTool, ABandOverTheVelocityGraphMarksTheStemsInsideWhileTheHoverLineFollows)
{
    OpenDataWindow();
    AddMeasureItem(1);
    AddMeasureItem(2);
    AddNoteItem(7, 1, 140, false);
    AddNoteItem(8, 1, 180, false);
    GetMidiToolState().view = kMidiViewVelocity;
    HWND graph = PaneOf(kMidiGraphPane);
    HWND axis = PaneOf(kMidiAxisPane);
    // The items were added after the window opened, so a repaint is forced; until then there are
    // no hit records for these notes.
    InvalidateRect(graph, nullptr, TRUE);
    UpdateWindow(graph);
    UpdateWindow(axis);
    ASSERT_EQ(GetMidiHitRecords().size(), 2u);
    const MidiHitRecord inside = GetMidiHitRecords()[0];
    const MidiHitRecord outside = GetMidiHitRecords()[1];
    // The next two checks guard the geometry: the band ends 5 pixels right of the first stem and
    // must not reach the second, and it starts 8 above it and must still be in the pane.
    ASSERT_GT(outside.x, inside.x + 5);
    ASSERT_GT(inside.y, 10);
    // From above the first stem, so that the press hits nothing, down and
    // across it; the second stem stays outside.
    // Nothing of the window's opening is left in the queue for the drag.
    ReleaseCapture();
    for (MSG pending; PeekMessageA(&pending, nullptr, 0, 0, PM_REMOVE);)
        DispatchMessageA(&pending);
    const POINT start{inside.x - 5, inside.y - 8};
    const POINT end{inside.x + 5, inside.y + 6};
    // The click handler runs the whole drag before it returns, reading moves from the message
    // queue. They must therefore be posted beforehand, ending with the button release that stops
    // it.
    PostMessageA(graph, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(inside.x, inside.y - 2));
    PostMessageA(graph, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(end.x, end.y));
    PostMessageA(graph, WM_LBUTTONUP, 0, MAKELPARAM(end.x, end.y));
    // The line is hidden before the axis is pictured, so that the difference found afterwards
    // comes from the drag.
    SetHoverLineShown(false);
    const std::vector<uint32_t> axisBefore = WindowPicture(axis, 48, HeightOf(axis));
    TM_MOUSECLICK_DATA click;
    click.window = graph;
    click.x = start.x;
    click.y = start.y;
    EXPECT_TRUE(HandleMidiPaneClick(click));
    EXPECT_TRUE(GetSelectionAt(inside.selectionIndex)->marked);
    EXPECT_FALSE(GetSelectionAt(outside.selectionIndex)->marked);
    EXPECT_TRUE(IsHoverLineShown()) << "the line stands at the pointer where the band ended";
    EXPECT_NE(WindowPicture(axis, 48, HeightOf(axis)), axisBefore) << "drawn across the axis pane";
}

TEST_F(MidiTool, TheDevelopersTextNamesEachKindOfEvent)
{
    const struct {
        int32_t status;
        int32_t subtype;
        // The subtype matters only for status 255: 'Q' is named as tempo, 'R' is unknown. A
        // note-on, 0x90, is not named by this function.
        const char* name;
    } kinds[] = {{0xB0, 0, "CNTL"}, {0xC0, 0, "PC"},   {0xD0, 0, "PRES"}, {0xE0, 0, "PW"},
                 {255, 'Q', "TMP"}, {255, 'R', "???"}, {0x90, 0, "???"}};
    for (const auto& kind : kinds) {
        char name[12] = "";
        EXPECT_STREQ(GetMidiEventKindName(kind.status, kind.subtype, name, int(sizeof name)), kind.name);
    }
    // Room for two characters and the terminating zero.
    char tiny[3] = "";
    EXPECT_STREQ(GetMidiEventKindName(0xB0, 0, tiny, int(sizeof tiny)), "CN") << "cut to the buffer";
}

TEST_F(MidiTool, TheDevelopersTextShowsThePositionAndTheValuesOfEachEvent)
{
    const struct {
        uint16_t status;
        int16_t data1;
        int16_t data2;
        int32_t time;
        const char* position;
        const char* value;
    } events[] = {
        {0xB0, 7, 100, 1024, "2:2", " CNTL (176:7:100)"},
        {0xE0, 0, 64, 0, "2:1", " PW (LSB0:MSB64:=0)"},
        {0xE0, 127, 127, 1536, "2:2+512", " PW (LSB127:MSB127:=8191)"},
        {0xC0, int16_t(0x0105), int16_t(0x0203), 3072, "2:4", " PC (PT1:MSB2:LSB3:PC5)"},
    };
    for (const auto& e : events) {
        MidiEventRecord record;
        record.time = e.time;
        record.status = e.status;
        record.data1 = e.data1;
        record.data2 = e.data2;
        // The last two arguments are alternatives: an event record with no tempo here, a tempo
        // with no record below.
        const MidiEventTextLine line = GetMidiEventText(1, 2, &record, nullptr);
        EXPECT_EQ(line.position, e.position);
        EXPECT_EQ(line.value, e.value);
    }
    TempoDef tempo;
    TIMESIG timeSig;
    timeSig.SetForStaffMeasure(1, 20);
    TempoEditValues values;
    values.first = 12000;
    values.second = 12000;
    ASSERT_TRUE(EditTempoRecord(tempo, timeSig, TempoEdit::Ramp, values, 0, 4096));
    // Measure 20 does not exist in the score of eight, so the position falls back to measure 8.
    const MidiEventTextLine line = GetMidiEventText(1, 20, nullptr, &tempo);
    EXPECT_EQ(line.position, "8:1") << "a measure past the last is the last";
    // rfind from position 0 finds the prefix only at the very start. The numbers inside the
    // brackets are left unchecked.
    EXPECT_EQ(line.value.rfind(" TMP (", 0), 0u) << line.value;
    EXPECT_EQ(line.value.back(), ')') << line.value;
}

TEST_F(MidiTool, WithTheDevelopersSwitchOnTheGraphWritesALinePerEvent)
{
    AddMeasureItem(1);
    AddMeasureItem(2);
    GetMidiToolState().view = kMidiViewContinuous;
    GetMidiToolState().continuousStatus = 0xB0;
    GetMidiToolState().controller = 7;
    MidiEventRecord record;
    record.Set(0, 0xB0, 7, 90);
    // The event goes into measure 2, whose item spans x = 100 to 200; that is the part of the
    // picture examined.
    ASSERT_GE(InsertMidiExpression(record, 1, 2), 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 200, 100);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Counts the pixels in the rectangle that are not white; the right and bottom edges are left
    // out.
    const auto inkIn = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
        int32_t ink = 0;
        for (int32_t y = top; y < bottom; ++y) {
            for (int32_t x = left; x < right; ++x)
                ink += GetPixel(dc, x, y) != RGB(255, 255, 255) ? 1 : 0;
        }
        return ink;
    };
    const RECT all{0, 0, 200, 100};
    // Wipes the bitmap before each drawing, or the ink of the first pass would be counted again in
    // the second.
    const auto paint = [&] {
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DrawMidiGraph(dc, all);
    };
    const bool kept = MidiShowDataAsText;
    MidiShowDataAsText = false;
    paint();
    // Both passes measure the same strip, so the graph's own marks count equally and only the text
    // can make the difference.
    const int32_t plain = inkIn(100, 14, 200, 28);
    MidiShowDataAsText = true;
    paint();
    const int32_t withText = inkIn(100, 14, 200, 28);
    // A program-wide switch, put back before the check so that later tests find it unchanged.
    MidiShowDataAsText = kept;
    EXPECT_GT(withText, plain) << "measure 2 has its line 14 below the top";
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(MidiTool, TheValueBlocksOfTheWheelGrowFromTheCentre)
{
    const RECT centred = CalcValueBlock(0xE0, 0, 128, 64, 0, 10);
    EXPECT_EQ(centred.bottom - centred.top, 1) << "a centred wheel is one pixel high";
    // Value 0 lies at 128 and the centre, 64, at 128 - 64 = 64. The block runs between them and
    // includes the last pixel row, hence 129.
    const RECT low = CalcValueBlock(0xE0, 0, 128, 0, 0, 10);
    EXPECT_EQ(low.top, 64);
    EXPECT_EQ(low.bottom, 129);
    // A controller has no centre; its block stands on the bottom line: 128 - 32 = 96 up from 128.
    const RECT controller = CalcValueBlock(0xB0, 0, 128, 32, 0, 10);
    EXPECT_EQ(controller.top, 96);
    EXPECT_EQ(controller.bottom, 128);
}

TEST_F(MidiTool, TheVelocityLimitDialogOpensAtTheRangeAroundTheBase)
{
    const int16_t keptBase = BaseKeyVelocity;
    BaseKeyVelocity = 64;
    // The operation works on the current region, which SetUp left empty.
    SetCurERegion(kScoreIUList, 1, 1, 0, 1, 1, kEndOfMeasure);
    GetMidiToolState().view = kMidiViewVelocity;
    // No answer is prepared for this dialog, so Drive notes its two texts and cancels; no velocity
    // is changed.
    RunMidiToolOperation(kMidiCmdLimit);
    ASSERT_EQ(g_seen.count(57354), 1u);
    EXPECT_EQ(g_seen[57354], (std::vector<std::string>{"0", "127"}));
    BaseKeyVelocity = keptBase;
}

TEST_F(MidiTool, CopyingOntoItselfRunsBackwardsAndAfterItFillsTheCopies)
{
    // Gives measures 5 to 8 the values 50, 60, 70 and 80, one apiece, so that every copy shows
    // which measure it came from.
    for (int16_t m = 5; m <= 8; ++m) {
        MidiEventRecord record;
        record.Set(0, 0xB0, 7, int16_t(10 * m));
        ASSERT_GE(InsertMidiExpression(record, 1, m), 0);
    }
    MidiToolState& state = GetMidiToolState();
    state.view = kMidiViewContinuous;
    state.continuousStatus = 0xB0;
    state.controller = 7;
    const EREGION source(kScoreIUList, 1, 5, 0, 1, 8, kEndOfMeasure);
    STVMUSICPOINT to;
    to.iuList = kScoreIUList;
    to.slot = 1;
    to.measure = 6;
    // The target, 6 to 9, overlaps the source, 5 to 8. Copied forwards, 5 would overwrite 6 before
    // 6 was read and 50 would spread through all; starting with 8 onto 9 keeps each source intact.
    CopyMidiToolData(source, to);
    EXPECT_EQ(g_seen.count(kCopyCountDialog), 0u) << "one copy, no question";
    for (int16_t m = 6; m <= 9; ++m)
        EXPECT_EQ(ControllerValue(m), 10 * (m - 1)) << "measure " << m << " from its unchanged source";
    EXPECT_EQ(ControllerValue(5), 50);

    // Item 10 of the dialog takes the number of copies; three copies of four measures fill 10 to
    // 21.
    g_typed[kCopyCountDialog] = {{10, "3"}};
    const EREGION copied(kScoreIUList, 1, 6, 0, 1, 9, kEndOfMeasure);
    to.measure = 10;
    CopyMidiToolData(copied, to);
    EXPECT_GE(GetMeasureCount(), 21) << "the missing measures are appended first";
    // The pattern repeats every four measures: 13 gets 10 * (5 + 3) = 80 and 14 starts again at
    // 50.
    for (int16_t m = 10; m <= 21; ++m)
        EXPECT_EQ(ControllerValue(m), 10 * (5 + (m - 10) % 4)) << "measure " << m;
}

TEST_F(MidiTool, CopiesFromAndOntoTheLastMeasureAScoreCanHaveEnd)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    // Grows the score to its full length with measures like measure 1, so that the copies below
    // touch the very end of the range.
    ASSERT_TRUE(AppendMeasuresAsEditsTo(kLastMeasure, spec));
    for (const int16_t m : {int16_t(5), int16_t(6), int16_t(kLastMeasure - 1), kLastMeasure}) {
        MidiEventRecord record;
        // The value comes from the measure number: measure 5 holds 6 and measure 6 holds 7, the
        // numbers expected after the second copy.
        record.Set(0, 0xB0, 7, int16_t(m % 100 + 1));
        ASSERT_GE(InsertMidiExpression(record, 1, m), 0);
    }
    MidiToolState& state = GetMidiToolState();
    state.view = kMidiViewContinuous;
    state.continuousStatus = 0xB0;
    state.controller = 7;
    STVMUSICPOINT to;
    to.iuList = kScoreIUList;
    to.slot = 1;

    // From the last two measures to measure 2.
    g_typed[kCopyCountDialog] = {{10, "1"}};
    to.measure = 2;
    CopyMidiToolData(EREGION(kScoreIUList, 1, kLastMeasure - 1, 0, 1, kLastMeasure, kEndOfMeasure), to);
    EXPECT_EQ(ControllerValue(2), ControllerValue(kLastMeasure - 1));
    EXPECT_EQ(ControllerValue(3), ControllerValue(kLastMeasure));

    // Measures 5 and 6 onto the last two, asked five times: one copy fits.
    g_typed[kCopyCountDialog] = {{10, "5"}};
    to.measure = kLastMeasure - 1;
    CopyMidiToolData(EREGION(kScoreIUList, 1, 5, 0, 1, 6, kEndOfMeasure), to);
    // The four copies that do not fit are dropped and the score does not grow past its last
    // measure.
    EXPECT_EQ(GetMeasureCount(), kLastMeasure);
    EXPECT_EQ(ControllerValue(kLastMeasure - 1), 6);
    EXPECT_EQ(ControllerValue(kLastMeasure), 7);

    // Onto itself, one measure on: backwards, the last measure first.
    to.measure = kLastMeasure;
    CopyMidiToolData(EREGION(kScoreIUList, 1, kLastMeasure - 1, 0, 1, kLastMeasure, kEndOfMeasure), to);
    // The measure before the last holds 6 from the previous copy and moves on by one; the last
    // measure's own 7 has nowhere to go.
    EXPECT_EQ(ControllerValue(kLastMeasure), 6);
}

TEST_F(MidiTool, OnThePlaceholderStaffOnlyTheTempoViewCanBeChosen)
{
    OpenDataWindow();
    HWND main = CreateWindowExA(0, kSelHandleWindowClass, "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                nullptr, nullptr, nullptr);
    // A small menu with just the ids under test, hung on a window that takes the place of the main
    // window while the menu is updated.
    HMENU menu = CreateMenu();
    for (UINT id : {58501u, 58550u, 58553u, 58564u, 58562u, 58563u})
        AppendMenuA(menu, MF_STRING, id, "item");
    SetMenu(main, menu);
    HWND kept = MainWindowHandle;
    MainWindowHandle = main;
    // For an id not in the menu GetMenuState returns all bits set, so a missing item reads as
    // greyed and also as checked.
    const auto enabled = [menu](UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) == 0; };
    const auto checked = [menu](UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; };

    GetMidiToolState().topStaff = int16_t(kPlaceholderStaff);
    UpdateMidiToolMenu();
    EXPECT_TRUE(enabled(58501));
    for (UINT id : {58550u, 58553u, 58564u})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_FALSE(enabled(58562)) << "nothing chosen in the window";
    EXPECT_TRUE(checked(58564)) << "the key-velocity view comes first";
    EXPECT_TRUE(enabled(58563)) << "marked only, in a note view";

    GetMidiToolState().topStaff = 1;
    // Possible only because the window is open, since the span array exists no longer than that.
    // Any span that is not empty counts as something chosen.
    GetMidiToolSpans()[0] = {10, 40};
    UpdateMidiToolMenu();
    for (UINT id : {58501u, 58550u, 58553u, 58564u})
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_TRUE(enabled(58562)) << "a span is chosen";

    // The handle goes back before the window is destroyed, so the program never holds a dead one.
    // The menu goes with its window.
    MainWindowHandle = kept;
    DestroyWindow(main);
}

TEST_F(MidiTool, TheTempoViewPlacesTheTopMeasuresTempoAt240BelowTheTop)
{
    MidiEditSpec tempo = MidiEditSpec::ForView(kMidiViewTempo, 0, 0);
    tempo.op = MidiEditOp::Set;
    tempo.tempoFirst = 12000;
    // The tempo is written before the window opens, so measure 1 already has it when the view is
    // chosen.
    ApplyMidiEditToRegion(EREGION(kScoreIUList, 1, 1, 0, 1, 1, kEndOfMeasure), tempo, nullptr);
    OpenDataWindow();
    GetMidiToolState().topMeasure = 1;
    ASSERT_GT(HeightOf(PaneOf(kMidiAxisPane)), 0);
    // The scroll may not fall below the axis height less 240. Under a height of 480 that bound is
    // less than 240, so the expected value is not raised by it.
    ASSERT_LT(HeightOf(PaneOf(kMidiAxisPane)), 480) << "the lower limit stays out of the way";
    ASSERT_TRUE(DoMidiToolCommand(int32_t(kMidiViewTempo), true));
    EXPECT_EQ(GetMidiToolState().view, kMidiViewTempo);
    EXPECT_EQ(GetTempoScroll(), 240);
}

namespace {

// A plug-in that accepts every call and does nothing; the warning needs one to be installed.
class QuietPlugIn : public StvPlugIn {
public:
    bool Invoke(int16_t, void*) override { return true; }
};

}  // namespace

TEST_F(MidiTool, ThePlaybackInterpretationWarningComesOnceARunUntilTheUserStopsIt)
{
    // The user's choice to stop the warning outlasts the run, so the settings path is turned to a
    // fresh temporary folder and restored at the end.
    char keptIni[sizeof ProgramIniPath];
    std::snprintf(keptIni, sizeof keptIni, "%s", ProgramIniPath);
    // mkdtemp writes the final name over the X's, so this must be an array that can be changed.
    char folder[] = "/tmp/midi_tool_ini_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string ini = std::string(folder) + "/Vistel.ini";
    std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", StvWindowsPath(ini).c_str());
    QuietPlugIn plugIn;
    KeyTool tool;

    ShowPlaybackInterpretationWarning();
    EXPECT_EQ(g_seen.count(1600), 0u) << "without the interpretation loaded nothing is said";
    ASSERT_TRUE(InstallInternalPlugin(kKineticaPluginKey, &plugIn));
    // The empty entry types nothing but makes Drive press OK.
    g_typed[1600] = {};
    ShowPlaybackInterpretationWarning();
    EXPECT_EQ(g_seen.count(1600), 1u) << "the document has no interpretation style";
    g_seen.clear();
    ShowPlaybackInterpretationWarning();
    EXPECT_EQ(g_seen.count(1600), 0u) << "once a run";

    // Restoring the warnings makes it due; the box ticked stops it for good.
    MakePlaybackInterpretationWarningDue();
    g_ticked = true;
    ShowPlaybackInterpretationWarning();
    g_ticked = false;
    EXPECT_EQ(g_seen.count(1600), 1u);
    g_seen.clear();
    // Due again, yet silent: the ticked box outweighs the reminder being restored.
    MakePlaybackInterpretationWarningDue();
    ShowPlaybackInterpretationWarning();
    EXPECT_EQ(g_seen.count(1600), 0u) << "the user asked not to be told";

    // The program holds a pointer to the local plugIn, so it is taken out before the test returns.
    InstallInternalPlugin(kKineticaPluginKey, nullptr);
    std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", keptIni);
    // The file goes first, as rmdir removes only an empty folder.
    std::remove(ini.c_str());
    rmdir(folder);
}

TEST_F(MidiTool, ThePlaybackControlsButtonOpensAndClosesTheWindow)
{
    // Opened and closed again for the frame and view it sets up; these stay registered as the
    // music window when the button is pressed.
    OpenDataWindow();
    CloseMidiWindow();
    ASSERT_FALSE(IsMidiWindowOpen());
    SetCurERegion(kScoreIUList, 1, 2, 0, 2, 3, kEndOfMeasure);
    CBitCtrlBase button;
    // The button's id is in the low 16 bits, with 7 above it.
    button.identity = (7u << 16) | uint32_t(kMixerMidiWindowButton);
    button.ApplyValue(1);
    EXPECT_TRUE(IsMidiWindowOpen());
    ASSERT_NE(GetMidiToolSpans(), nullptr) << "the spans live while the window is open";
    // The same value is applied twice: a press toggles the window by its present state, not by the
    // value.
    button.ApplyValue(1);
    EXPECT_FALSE(IsMidiWindowOpen());
    EXPECT_EQ(GetMidiToolSpans(), nullptr);
}

TEST_F(MidiTool, UndoWithTheWindowOpenClearsTheSpansAndWithItClosedIsTheProgramsOwn)
{
    const int32_t keptUndo = UndoRecordingState;
    // The edit below has to be recorded, or there would be nothing for the tool to undo.
    UndoRecordingState = kUndoRecordingOn;
    KeyTool tool;
    // False hands the step back to the caller; true, further down, says the tool has done the undo
    // itself.
    EXPECT_FALSE(tool.StepUndo(0, false)) << "with the window closed the program undoes";
    const int16_t before = TempoDef::Count(1);
    StartUndoEdit(MidiEditUndoName(kMidiViewTempo, MidiEditOp::Set), 0, 0, nullptr, 0, nullptr);
    MidiEditSpec tempo = MidiEditSpec::ForView(kMidiViewTempo, 0, 0);
    tempo.op = MidiEditOp::Set;
    tempo.tempoFirst = 9000;
    ApplyMidiEditToRegion(EREGION(kScoreIUList, 1, 1, 0, 1, 1, kEndOfMeasure), tempo, nullptr);
    ASSERT_TRUE(EndUndoEdit(0, 0));
    // Shows that the edit really added tempo records; otherwise the equal count after the undo
    // would prove nothing.
    ASSERT_GT(TempoDef::Count(1), before);
    OpenDataWindow();
    // The chosen span must be gone after the undo as well, along with the tempo records.
    GetMidiToolSpans()[0] = {10, 40};
    EXPECT_TRUE(tool.StepUndo(0, false));
    EXPECT_EQ(TempoDef::Count(1), before);
    EXPECT_TRUE(GetMidiToolSpans()[0].IsEmpty());
    UndoRecordingState = keptUndo;
}

}  // namespace midi_tool_test
