// End to end: a page of two staves of quarters over eight measures in a
// painted music window. The MIDI tool ramps the key velocities of measures
// 1 to 4 from 40 to 100 and their tempo from 60 to 120 beats a minute
// through its value dialogs (each one undo step under its name); the
// exported performance, read back by mido, has the falling microseconds a
// beat; Enter on
// the region opens the data window above the music, the music view's paint
// reports its measures and notes to it, and the axis, graph and ruler panes
// are painted and written as PNG files (left beside the test for a person
// to look at), which are read back and checked pixel by pixel.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "stv/entrytools/special_tool_handles.h"
#include "stv/midifile/midi_graph.h"
#include "stv/midifile/midi_tool.h"
#include "stv/midifile/midi_tool_commands.h"
#include "stv/midifile/midi_window.h"
#include "support/mido_reading.h"
#include "support/page_ink.h"
#include "support/page_view_window.h"
#include "support/score_building.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/midifile/midi_export.h"
#include "velmar/records/tempo_records.h"
#include "velmar/options/playback_transport_options.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/tool_key_messages.h"

namespace midi_window_end_to_end_test {

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 900;
std::map<int, std::map<int, const char*>> g_typed;

void Drive(HWND dialog, int templateId, void*)
{
    const auto typed = g_typed.find(templateId);
    if (typed != g_typed.end()) {
        for (const auto& [item, text] : typed->second)
            SetDlgItemTextA(dialog, item, text);
    }
    SendMessageA(dialog, WM_COMMAND, WPARAM(typed != g_typed.end() ? IDOK : IDCANCEL), 0);
}

std::string UndoText()
{
    char text[128] = "";
    GetUndoMenuText(text, int32_t(sizeof text), 0);
    return text;
}

class EnterTool : public MIDITool {
public:
    EnterTool() : MIDITool(kMidiToolId, 21000) {}
    using MIDITool::OnKeyDown;
};

class MidiWindowEndToEnd : public PageViewWindowTest {
protected:
    void SetUp() override
    {
        PageViewWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(LoadResourceLibrary());
        ResetMidiToolState();
        keptUndoState = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOn;
        keptBase = BaseKeyVelocity;
        BaseKeyVelocity = 64;
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        ASSERT_TRUE(AddStaffToScore(2, 3, -300));
        for (int16_t m = 1; m <= 8; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 400;
            ASSERT_GT(spec.Append(), 0);
            StoreScoreLayer(1, m, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}, {1024, {{1}}}});
            StoreScoreLayer(2, m, {{1024, {{-7}}}, {1024, {{-6}}}, {1024, {{-5}}}, {1024, {{-6}}}});
        }
        InstallSpecialToolHooks();
        StvSetModalDialogDriver(Drive, nullptr);
        ASSERT_TRUE(OpenWindow(kWidth, kHeight));
        ASSERT_TRUE(Paint());
    }
    void TearDown() override
    {
        CloseMidiWindow();
        StvSetModalDialogDriver(nullptr, nullptr);
        RemoveSpecialToolHooks();
        ResetSpecialTools();
        ResetMidiToolState();
        ClearCurERegion();
        BaseKeyVelocity = keptBase;
        UndoRecordingState = keptUndoState;
        PageViewWindowTest::TearDown();
    }
    // One repaint of the music view as the MIDI tool brackets it, then the
    // panes' own paint.
    void PaintWithDataWindow()
    {
        PrepareMidiViewDrawing();
        ASSERT_TRUE(Paint());
        FollowMusicView();
        for (int id : {kMidiGraphPane, kMidiAxisPane, kMidiRulerPane}) {
            HWND pane = GetDlgItem(data, id);
            InvalidateRect(pane, nullptr, TRUE);
            UpdateWindow(pane);
        }
    }
    PageImage WritePane(int id, const std::string& name)
    {
        HWND pane = GetDlgItem(data, id);
        HDC dc = GetDC(pane);
        EXPECT_TRUE(StvGdiWritePng(dc, name.c_str()));
        ReleaseDC(pane, dc);
        return ReadPngPage(name);
    }

    HWND data = nullptr;
    int32_t keptUndoState = 0;
    int16_t keptBase = 64;
};

}  // namespace

TEST_F(MidiWindowEndToEnd, RampsThenEnterOpensTheWindowWhosePanesShowThem)
{
    SetCurERegion(kScoreIUList, 1, 1, 0, 2, 4, kEndOfMeasure);
    MidiToolState& state = GetMidiToolState();

    // Key velocities typed as 40 and 100; one undo step.
    state.view = kMidiViewVelocity;
    g_typed[57362] = {{10, "40"}, {20, "100"}, {30, "1"}};
    RunMidiToolOperation(kMidiCmdRamp);
    EXPECT_NE(UndoText().find("Ramp Key Velocity"), std::string::npos) << UndoText();
    // The tempo from 60 to 120 beats a minute.
    state.view = kMidiViewTempo;
    g_typed[57074] = {{10, "60"}, {20, "120"}, {30, "1.00"}};
    RunMidiToolOperation(kMidiCmdRamp);
    EXPECT_NE(UndoText().find("Ramp Tempo"), std::string::npos) << UndoText();
    EXPECT_GT(TempoDef::Count(1), 1) << "the ramp stepped through the first measure";

    // The exported performance, read by mido: the microseconds a beat fall
    // as the tempo climbs. The file stays beside the test to be played.
    if (MidoAvailable()) {
        const std::string file = "midi-window-ramped.mid";
        std::remove(file.c_str());
        ASSERT_EQ(ExportMidiFile(file.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
        const MidoReading exported = ReadWithMido(file, 4 * 4096);
        ASSERT_GE(exported.tempi.size(), 2u) << exported.text;
        EXPECT_NEAR(exported.tempi.front().second, 1000000, 50) << "60 beats a minute";
        for (size_t i = 1; i < exported.tempi.size(); ++i) {
            EXPECT_LT(exported.tempi[i].second, exported.tempi[i - 1].second)
                << "at tick " << exported.tempi[i].first;
        }
    } else {
        ADD_FAILURE() << "python3-mido is not installed (scripts/deps installs it)";
    }

    // Enter on the region opens the data window.
    state.view = kMidiViewVelocity;
    SetCurERegion(kScoreIUList, 1, 1, 0, 1, 4, kEndOfMeasure);
    EnterTool tool;
    TM_KEYDOWN_DATA enter;
    enter.window = view;
    enter.keyCode = kVirtualKeyCodeBit | 0x0D;
    ASSERT_TRUE(tool.OnKeyDown(enter));
    ASSERT_TRUE(IsMidiWindowOpen());
    data = GetMidiWindowChild(kMidiWindowItem);
    ASSERT_NE(data, nullptr);
    // The test's frame has no layout of its own: the data window takes the
    // top of the frame as the frame's layout would place it.
    MoveWindow(data, 0, 0, kWidth, 300, TRUE);
    PaintWithDataWindow();
    ASSERT_GE(GetSelectionCount(kSpecialMeasure), 2) << "the paint reported the top staff's measures";
    EXPECT_EQ(state.topStaff, 1);

    // The key-velocity graph: each note's stem stands where its hit record
    // says, and the stems of measures 1 to 4 rise from note to note.
    const PageImage graph = WritePane(kMidiGraphPane, "midi-window-velocity-graph.png");
    ASSERT_GT(graph.width, 0);
    const std::vector<MidiHitRecord> stems = GetMidiHitRecords();
    ASSERT_GE(stems.size(), 8u);
    int rising = 0;
    for (size_t i = 0; i < stems.size(); ++i) {
        const MidiHitRecord& stem = stems[i];
        if (stem.x < 0 || stem.x >= graph.width || stem.y < 0 || stem.bottom > graph.height)
            continue;
        EXPECT_TRUE(graph.Dark(stem.x, stem.y)) << "stem " << i << " top";
        EXPECT_TRUE(graph.Dark(stem.x, (stem.y + stem.bottom) / 2)) << "stem " << i << " middle";
        if (i > 0 && stem.y < stems[i - 1].y)
            ++rising;
    }
    EXPECT_GE(rising, 7) << "the velocities rise through the ramp";

    // The ruler: brackets, the line at y = 7 and the measure numbers.
    const PageImage ruler = WritePane(kMidiRulerPane, "midi-window-ruler.png");
    ASSERT_GT(ruler.width, 0);
    int lineInk = 0;
    for (int x = 0; x < ruler.width; ++x)
        lineInk += ruler.Dark(x, 7) ? 1 : 0;
    EXPECT_GT(lineInk, ruler.width / 4) << "the measures' lines";
    int numberInk = 0;
    for (int y = 11; y < ruler.height; ++y)
        for (int x = 0; x < ruler.width; ++x)
            numberInk += ruler.Dark(x, y) ? 1 : 0;
    EXPECT_GT(numberInk, 20) << "the measure numbers";

    // The axis of the velocity view: labels and ticks on the left.
    const PageImage axis = WritePane(kMidiAxisPane, "midi-window-velocity-axis.png");
    ASSERT_GT(axis.width, 0);
    EXPECT_GT(PageInk(axis.width, axis.height, [&](int x, int y) { return axis.Dark(x, y); }), 50);

    // The tempo view: a level line that climbs through measures 1 to 4.
    DoMidiToolCommand(int32_t(kMidiViewTempo), false);
    PaintWithDataWindow();
    const PageImage tempo = WritePane(kMidiGraphPane, "midi-window-tempo-graph.png");
    ASSERT_GT(tempo.width, 0);
    const auto topInk = [&](int x) {
        for (int y = 0; y < tempo.height; ++y) {
            if (tempo.Dark(x, y))
                return y;
        }
        return tempo.height;
    };
    int left = -1, right = -1;
    for (int x = 0; x < tempo.width && left < 0; ++x)
        left = topInk(x) < tempo.height ? x : -1;
    for (int x = tempo.width - 1; x >= 0 && right < 0; --x)
        right = topInk(x) < tempo.height ? x : -1;
    ASSERT_GE(left, 0) << "a level line is drawn";
    ASSERT_GT(right, left);
    EXPECT_LT(topInk(right), topInk(left)) << "faster tempo stands higher";
    EXPECT_GE(topInk(left) - topInk(right), 2 * 50) << "about 2 pixels a beat a minute";

    // The note durations: a bar per note at its key's height, two pixels a
    // key, and a piano keyboard on the axis.
    DoMidiToolCommand(int32_t(kMidiViewDurations), false);
    PaintWithDataWindow();
    const PageImage bars = WritePane(kMidiGraphPane, "midi-window-durations-graph.png");
    ASSERT_GT(bars.width, 0);
    const std::vector<MidiHitRecord> notes = GetMidiHitRecords();
    ASSERT_GE(notes.size(), 8u);
    for (size_t i = 0; i < notes.size(); ++i) {
        const MidiHitRecord& bar = notes[i];
        if (bar.y < 0 || bar.y >= bars.height || bar.x < 0 || bar.right >= bars.width)
            continue;
        EXPECT_GT(bar.right, bar.x) << "note " << i;
        EXPECT_TRUE(bars.Dark((bar.x + bar.right) / 2, bar.y)) << "note " << i;
    }
    EXPECT_EQ(notes[0].y - notes[1].y, 2 * 2) << "C to D is two semitones, two pixels each";
    int abutting = 0;
    for (size_t i = 1; i < notes.size(); ++i) {
        EXPECT_GT(notes[i].x, notes[i - 1].x) << "the bars follow the music, note " << i;
        abutting += std::abs(notes[i].x - notes[i - 1].right) <= 6 ? 1 : 0;
    }
    EXPECT_GE(abutting, 12) << "each quarter's bar ends about where the next begins";
    const PageImage keys = WritePane(kMidiAxisPane, "midi-window-pitch-axis.png");
    ASSERT_GT(keys.width, 0);
    int keyLines = 0;
    for (int y = 0; y < keys.height; ++y)
        keyLines += keys.Dark(keys.width - 2, y) ? 1 : 0;
    EXPECT_GT(keyLines, keys.height / 10) << "the keyboard's key edges";
}

}  // namespace midi_window_end_to_end_test
