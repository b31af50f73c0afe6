// Typing music end to end: a score of our own with an empty third measure,
// keys sent to the simple-entry tool as the music window sends them (the
// quarter palette, then the note names C, D, E and F with the caret in that
// measure), one undo step per note, undo putting caret and selection back,
// the file saved and opened again with the notes, and the page drawn to a
// PNG that shows them with the caret line over it; and a key chosen in the
// key signature dialog written over the score, saved and drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "mfc/afxwin.h"
#include "stv/dialogs/key_signature_dialog.h"
#include "stv/entrytools/simple_entry_caret.h"
#include "stv/entrytools/simple_entry_editing.h"
#include "stv/entrytools/simple_entry_state.h"
#include "stv/entrytools/simple_entry_tool_proc.h"
#include "stv/entrytools/special_tool_handles.h"
#include "stv/entrytools/special_tools_proc.h"
#include "stv/entrytools/staff_tracker_access.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/music_window.h"
#include "stv/tools/articulation_tool.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "support/fake_midi_input.h"
#include "support/graphics_state_guard.h"
#include "support/page_ink.h"
#include "support/recorded_drawing.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/records/artic_assign_refs.h"
#include "velmar/options/entry_draw_options.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/records/articulation_def.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/entrydraw/entry_stems.h"
#include "stv/tools/tuplet_tool_handlers.h"
#include "stv/tools/tuplet_tool_proc.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/entrydraw/entry_tuplets.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/reports/entry_report.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/docload/document_open.h"
#include "velmar/measures/key_change_notes.h"
#include "velmar/entry/region_slots.h"
#include "velmar/entry/tgraf.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"
#include "velmar/playback/velmar_midi_player.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/records/layers.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/util/velmarfile.h"
#include "win32/windows.h"
#include "support/opened_score_state.h"

namespace {

constexpr int16_t kFont = 43;
constexpr int16_t kStaff = 1;

class TypingMusic : public ::testing::Test {
protected:
    void SetUp() override
    {
        keptLayoutPending = LayoutUpdatePending;
        keptDispatch = TheToolDispatchState;
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(savedFonts));
        keptAnnotations = GetFontAnnotations();
        UseMusicFontForEveryDefaultFont(kFont);
        ASSERT_TRUE(AddFontAnnotationFile("Font Annotations/Cambrel.fan"));
        const int32_t document = NewDocument();
        ASSERT_GT(document, 0);
        opened.push_back(document);
        UndoRecordingState = kUndoRecordingOff;
        BuildScore();
        UndoRecordingState = kUndoRecordingOn;
        GetDocumentList().ClearAllUndoHistories();

        width = 816;
        height = 1056;
        frame = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, width, height, nullptr, nullptr, nullptr,
                                nullptr);
        view = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, width, height, frame, nullptr,
                               nullptr, nullptr);
        SetCurrentMusicWindow(frame, view);
        AfxSetMainWnd(&mainFrame);
        InstallToolManager(&manager);
        manager.SetEnabled(true);
        RegisterSimpleEntryToolProcs(manager);
        manager.SetCurrentToolID(33006);
        manager.SetRememberedSimpleTool(33106);
        TheToolDispatchState = ToolDispatchState();
        ResetSimpleEntryState();
        ResetSimpleEntryOptions();
        ResetSimpleEntryCaret();
        GetNoteSelection() = NoteSelection();
        SetCurrentLayer(0);
        SetSimpleEntryZoomForTest(100);
        // A driver stand-in records what the immediate player sends.
        fake_midi_input::AttachFakeMidiDriver();
        fake_midi_procs::SentPackets().clear();
    }
    void TearDown() override
    {
        VelmarMidiPlayer::DestroyInstance();
        fake_midi_input::DetachFakeMidiDriver();
        fake_midi_procs::SentPackets().clear();
        ResetSimpleEntryCaret();
        ResetSimpleEntryState();
        GetNoteSelection() = NoteSelection();
        SetSimpleEntryZoomForTest(0);
        SetCurrentTrackerList(nullptr);
        InstallToolManager(nullptr);
        TheToolDispatchState = keptDispatch;
        SetCurrentMusicWindow(nullptr, nullptr);
        DestroyWindow(frame);
        AfxSetMainWnd(nullptr);
        for (const int32_t document : opened)
            CloseDocument(int16_t(document));
        GetFontAnnotations().Assign(keptAnnotations);
        std::copy(std::begin(savedFonts), std::end(savedFonts), std::begin(DefaultFonts));
        // Typing keeps a layout update for later, and the views drew with
        // the program-wide graphics state: both as they were found.
        LayoutUpdatePending = keptLayoutPending;
        keptScoreState.PutBack();
    }
    OpenedScoreState keptScoreState;
    bool keptLayoutPending = false;
    ToolDispatchState keptDispatch;

    static void BuildScore()
    {
        AddMusicFontToFontTable(uint16_t(kFont));
        ASSERT_TRUE(AddStaffToScore(kStaff, 0, 0));
        for (int16_t m = 1; m <= 3; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 400;
            spec.record.beats = 4;
            spec.record.divBeat = 1024;
            spec.record.dispBeats = 4;
            spec.record.dispDivBeat = 1024;
            ASSERT_EQ(spec.Append(), m);
        }
        // The staff plays on channel 3.
        SC_StaffPlaySpec play(0);
        ASSERT_TRUE(play.Save(kStaff));
        InstPlayRecordExt channel;
        channel.record.channel = 3;
        ASSERT_TRUE(channel.Save(1));
        StoreScoreLayer(kStaff, 1, {{1024, {{0}}}, {1024, {{2}}}, {1024, {{4}}}, {1024, {{2}}}});
        StoreScoreLayer(kStaff, 2, {{2048, {{1}}}, {2048, {{0}}}});
        UpdateLayoutFromMeasure(true, 1, -1, false, false);
    }

    // Page 1 drawn into a surface (the trackers filled meanwhile); with
    // `caret`, the drawing is copied onto the view and the caret drawn over
    // it there while the page's coordinates are in force. The surface's
    // pixels, or the view's with the caret, go to the PNG.
    void DrawPage(IMTREPORTLIST& list, const std::string& png, bool caret)
    {
        MusicSurface surface(width, height, kFont);
        ASSERT_TRUE(surface.DefineMusicFont());
        ASSERT_TRUE(surface.BeginOutput(0, height));
        SetCurrentTrackerList(&list);
        PageDrawer drawer(list);
        drawer.DrawPage(1, 0, nullptr, true, kLayoutModeDraw, nullptr, false);
        // Where each staff measure lies in this drawing.
        boxes.clear();
        for (int16_t m = 1; m <= 3; ++m) {
            IMTRACKER t;
            RECT box{0, 0, 0, 0};
            if (list.FindStaffTracker(kStaff, m, &t) >= 0)
                GetTrackerDeviceRect(t, &box);
            boxes.push_back(box);
        }
        if (caret) {
            HDC screen = GetDC(view);
            BitBlt(screen, 0, 0, width, height, surface.dc, 0, 0, SRCCOPY);
            ReleaseDC(view, screen);
            SimpleEntryCaret& c = GetSimpleEntryCaret();
            c.active = 1;
            c.visible = 1;
            c.followSelection = 0;
            c.Redraw(2, true, false);
            caretDrawn = IsSimpleCaretDrawn();
            HDC shown = GetDC(view);
            ASSERT_TRUE(StvGdiWritePng(shown, png.c_str()));
            ReleaseDC(view, shown);
        } else {
            ASSERT_TRUE(StvGdiWritePng(surface.dc, png.c_str()));
        }
        surface.EndOutput();
    }

    static std::vector<int16_t> Pitches(int16_t measure)
    {
        TGRAF frame;
        LoadLayerFrameForEdit(frame, kStaff, measure, 0);
        std::vector<int16_t> pitches;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            const TENTRY* e = frame.GetEntry(i);
            if (e->notatedDuration != 1024 || !(e->flags & kEntryIsNote) || e->noteCount != 1)
                return {};
            pitches.push_back(int16_t(int16_t(e->notes[0].pitchWord) >> 4));
        }
        return pitches;
    }

    // As the music window sends a key: to the current tool's dispatcher.
    bool Press(uint32_t key)
    {
        StavioTool* tool = ToolTable::FindTool(manager.GetCurrentTool());
        if (!tool)
            return false;
        TheToolDispatchState.activatedToolId = tool->GetToolID();
        TM_KEYDOWN_DATA data;
        data.window = view;
        data.keyCode = kVirtualKeyCodeBit | key;
        return tool->SendKeyDown(data);
    }

    // Dark pixels of a PNG inside the box, the rows of the staff lines left
    // out (the measures' widths differ between the drawings).
    static int InkIn(const PageImage& page, const RECT& box)
    {
        const std::vector<int> lines =
            PageStaffLineRows(page.width, page.height, [&page](int x, int y) { return page.Dark(x, y); });
        int dark = 0;
        for (int y = std::max<LONG>(box.top - 30, 0); y < std::min<LONG>(box.bottom + 30, page.height); ++y) {
            if (std::find(lines.begin(), lines.end(), y) != lines.end())
                continue;
            for (int x = std::max<LONG>(box.left + 4, 0); x < std::min<LONG>(box.right - 4, page.width); ++x)
                dark += page.Dark(x, y) ? 1 : 0;
        }
        return dark;
    }

    std::vector<int32_t> opened;
    FONTSPEC savedFonts[kDefaultFontCount]{};
    FontAnnotationList keptAnnotations;
    SCStvToolManager manager;
    CMainFrame mainFrame;
    HWND frame = nullptr;
    HWND view = nullptr;
    int width = 0;
    int height = 0;
    bool caretDrawn = false;
    std::vector<RECT> boxes;  // measures 1 to 3 of the last drawing
};

TEST_F(TypingMusic, FourNamedQuartersGoIntoTheEmptyMeasureAreSavedAndDrawn)
{
    IMTREPORTLIST before;
    DrawPage(before, "simple-entry-before.png", false);
    ASSERT_GE(before.FindStaffTracker(kStaff, 3, nullptr), 0);
    const std::vector<RECT> boxesBefore = boxes;
    SetTrackerList(&before);

    // The tool's activation starts the immediate player.
    ASSERT_TRUE(SimpleEntryToolProc(kToolMsgActivate, 0));
    ASSERT_TRUE(VelmarMidiPlayerIsInitialized());
    fake_midi_procs::SentPackets().clear();
    // The quarter palette from the keyboard (keypad 5), then the caret in
    // measure 3.
    ASSERT_TRUE(Press(0x65));
    EXPECT_TRUE(GetSimpleEntryState().IsSubToolOn(33105));
    EXPECT_EQ(manager.GetCurrentTool(), 33105);
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    caret.staff = kStaff;
    caret.measure = 3;
    caret.position = 0;
    caret.followSelection = 0;

    // The caret follows each note; after the last one of the last measure
    // it walks on into a measure appended in the same step.
    struct Place {
        int16_t measure;
        int32_t position;
    };
    const Place places[4] = {{3, 1024}, {3, 2048}, {3, 3072}, {4, 0}};
    std::vector<uint32_t> levels;
    for (const char name : {'C', 'D', 'E', 'F'}) {
        ASSERT_TRUE(Press(uint32_t(name))) << name;
        levels.push_back(GetLastUndoTransactionNumber());
        SimpleCaretStateRecord after;
        ASSERT_TRUE(after.Load(1)) << name;
        EXPECT_EQ(after.caretMeasure, places[levels.size() - 1].measure) << name;
        EXPECT_EQ(after.caretPosition, places[levels.size() - 1].position) << name;
    }
    // Each note its own undo step; from B on the middle line C is the one
    // above, then D, E and F follow upwards.
    for (size_t i = 1; i < levels.size(); ++i)
        EXPECT_EQ(GetPreviousUndoTransactionNumber(levels[i], 0), levels[i - 1]) << i;
    EXPECT_EQ(Pitches(3), (std::vector<int16_t>{7, 8, 9, 10}));
    EXPECT_EQ(caret.measure, 4);
    EXPECT_EQ(caret.position, 0);
    EXPECT_EQ(GetMeasureCount(), 4);
    EXPECT_TRUE(Pitches(4).empty());
    // Each note was heard as it went in: C5, D5, E5 and F5 at velocity 64
    // on the staff's channel.
    std::vector<std::pair<int, int>> heard;
    for (const fake_midi_procs::FakeMidiSent& sent : fake_midi_procs::SentPackets())
        if (sent.queue == kImmediatePlayerQueue && (sent.packet.status & 0xF0) == 0x90) {
            heard.emplace_back(sent.packet.data[0], sent.packet.data[1]);
            EXPECT_EQ(sent.packet.virtChannel, 3);
        }
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{72, 64}, {74, 64}, {76, 64}, {77, 64}}));

    // Undo puts the caret and the selection back to before the F.
    const NoteSelection afterE = [&] {
        TGRAF frame3;
        LoadLayerFrameForEdit(frame3, kStaff, 3, 0);
        NoteSelection s;
        s.entryNumber = frame3.GetEntry(2)->entryNumber;
        return s;
    }();
    ASSERT_TRUE(SimpleEntryToolProc(56, LPARAM(levels.back())));
    EXPECT_EQ(Pitches(3), (std::vector<int16_t>{7, 8, 9}));
    EXPECT_EQ(GetMeasureCount(), 3);
    EXPECT_EQ(caret.measure, 3);
    EXPECT_EQ(caret.position, 3072);
    EXPECT_EQ(GetNoteSelection().entryNumber, afterE.entryNumber);
    // Redo brings the F back, with the caret after it.
    ASSERT_TRUE(SimpleEntryToolProc(31, LPARAM(levels.back())));
    EXPECT_EQ(Pitches(3), (std::vector<int16_t>{7, 8, 9, 10}));
    EXPECT_EQ(GetMeasureCount(), 4);
    EXPECT_EQ(caret.measure, 4);
    EXPECT_EQ(caret.position, 0);
    // The caret is drawn at the end of the notes: back in measure 3.
    caret.measure = 3;
    caret.position = 3072 + 512;

    // Saved and opened again, the measure keeps its four quarters.
    const std::string path = "simple-entry-typed.stv";
    std::remove(path.c_str());
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), "typed notes"), 0);
    const int32_t reopened = NewDocument();
    ASSERT_GT(reopened, 0);
    opened.push_back(reopened);
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    EXPECT_EQ(Pitches(3), (std::vector<int16_t>{7, 8, 9, 10}));
    EXPECT_EQ(Pitches(1), (std::vector<int16_t>{0, 2, 4, 2}));

    // The page of the opened file shows the notes in the third measure, and
    // the caret line stands after them.
    UpdateLayoutFromMeasure(true, 1, -1, false, false);
    IMTREPORTLIST drawn;
    DrawPage(drawn, "simple-entry-typed.png", true);
    EXPECT_TRUE(caretDrawn);
    const PageImage was = ReadPngPage("simple-entry-before.png");
    const PageImage now = ReadPngPage("simple-entry-typed.png");
    ASSERT_EQ(now.width, width);
    ASSERT_EQ(boxes.size(), 3u);
    const RECT third = boxes[2];
    ASSERT_GT(third.right, third.left);
    // Four heads and stems: far more ink than the empty measure had.
    EXPECT_GT(InkIn(now, third), InkIn(was, boxesBefore[2]) + 150);

    // The caret line: a column near the cell's end dark through the staff
    // and beyond it.
    int longest = 0;
    for (int x = third.left; x < std::min<LONG>(third.right + 30, now.width); ++x) {
        int run = 0;
        int best = 0;
        for (int y = std::max<LONG>(third.top - 60, 0); y < std::min<LONG>(third.bottom + 60, now.height); ++y) {
            run = now.Dark(x, y) ? run + 1 : 0;
            best = std::max(best, run);
        }
        longest = std::max(longest, best);
    }
    EXPECT_GT(longest, (third.bottom - third.top) * 3 / 4);
}

// A click as the music window sends it, and a key with its modifiers.
bool SendClick(SCStvToolManager& manager, HWND view, POINT point)
{
    StavioTool* tool = ToolTable::FindTool(manager.GetCurrentTool());
    if (!tool)
        return false;
    TheToolDispatchState.activatedToolId = tool->GetToolID();
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.x = point.x;
    click.y = point.y;
    return tool->SendMouseDown(click);
}

bool SendKey(SCStvToolManager& manager, HWND view, uint32_t key, bool alt)
{
    StavioTool* tool = ToolTable::FindTool(manager.GetCurrentTool());
    if (!tool)
        return false;
    TheToolDispatchState.activatedToolId = tool->GetToolID();
    TM_KEYDOWN_DATA data;
    data.window = view;
    data.keyCode = kVirtualKeyCodeBit | key;
    data.alt = alt ? 1 : 0;
    return tool->SendKeyDown(data);
}

// On the drawn page a click is read while the clicked cell's frame is laid
// out as it is drawn: the quarter tool on the first quarter of measure 1, at
// the G line, adds G to it as a chord note; after the page is drawn again
// the eraser at the same point takes that note alone.
TEST_F(TypingMusic, AClickOnADrawnNoteIsReadFromItsCellAsItIsLaidOut)
{
    IMTREPORTLIST drawn;
    DrawPage(drawn, "simple-entry-chord-before.png", false);
    IMTRACKER cell;
    ASSERT_GE(drawn.FindStaffTracker(kStaff, 1, &cell), 0);
    // The G line at the first quarter, in the view's coordinates while the
    // page's are in force.
    const int32_t space = cell.lineSpacing > 0 ? cell.lineSpacing / 64 : 24;
    const POINT onPage{cell.left + cell.XOfPosition(0) + 8, cell.topLineY - 3 * space};
    const auto firstNotes = [] {
        TGRAF frame;
        LoadLayerFrameForEdit(frame, kStaff, 1, 0);
        std::vector<int16_t> notes;
        if (frame.GetEntryCount() != 4)
            return notes;
        const TENTRY* e = frame.GetEntry(0);
        for (int16_t n = 0; n < e->noteCount; ++n)
            notes.push_back(int16_t(int16_t(e->notes[n].pitchWord) >> 4));
        std::sort(notes.begin(), notes.end());
        return notes;
    };
    ASSERT_EQ(firstNotes(), (std::vector<int16_t>{0}));
    SetTrackerList(&drawn);
    SetSimpleUseCaret(false);
    ASSERT_TRUE(SimpleEntryToolProc(kToolMsgActivate, 0));
    ASSERT_TRUE(SendKey(manager, view, 0x65, false));  // keypad 5: the quarter tool
    {
        MusicSurface surface(width, height, kFont);
        ASSERT_TRUE(surface.DefineMusicFont());
        ASSERT_TRUE(surface.BeginOutput(0, height));
        const POINT onNote = TrackerPageToDevice(cell, onPage);
        ASSERT_TRUE(SendClick(manager, view, onNote));
        EXPECT_EQ(firstNotes(), (std::vector<int16_t>{0, 4})) << "G joins the chord";
        surface.EndOutput();
    }
    UpdateLayoutFromMeasure(true, 1, -1, false, false);
    IMTREPORTLIST again;
    DrawPage(again, "simple-entry-chord.png", false);
    SetTrackerList(&again);
    GetSimpleEntryState().SelectSubTool(33100, false, false, true, true);
    manager.SetRememberedSimpleTool(33100);
    {
        MusicSurface surface(width, height, kFont);
        ASSERT_TRUE(surface.DefineMusicFont());
        ASSERT_TRUE(surface.BeginOutput(0, height));
        IMTRACKER redrawn;
        ASSERT_GE(again.FindStaffTracker(kStaff, 1, &redrawn), 0);
        ASSERT_TRUE(SendClick(manager, view, TrackerPageToDevice(redrawn, onPage)));
        EXPECT_EQ(firstNotes(), (std::vector<int16_t>{0})) << "the eraser takes the G alone";
        surface.EndOutput();
    }
}

TEST_F(TypingMusic, AClickOnTheGLineEntersAQuarterGThatAltUpRaisesAndDeleteRemoves)
{
    IMTREPORTLIST before;
    DrawPage(before, "simple-entry-click-before.png", false);
    IMTRACKER cell;
    ASSERT_GE(before.FindStaffTracker(kStaff, 3, &cell), 0);
    const std::vector<RECT> boxesBefore = boxes;
    SetTrackerList(&before);
    SetSimpleUseCaret(false);
    ASSERT_TRUE(SimpleEntryToolProc(kToolMsgActivate, 0));
    fake_midi_procs::SentPackets().clear();
    ASSERT_TRUE(SendKey(manager, view, 0x65, false));  // keypad 5: the quarter tool
    ASSERT_TRUE(GetSimpleEntryState().IsSubToolOn(33105));

    // The view's coordinates are the page's while the click arrives.
    {
        MusicSurface surface(width, height, kFont);
        ASSERT_TRUE(surface.DefineMusicFont());
        ASSERT_TRUE(surface.BeginOutput(0, height));
        // The treble staff's G line is the second from the bottom: three
        // spaces below the top line, at the start of the empty third measure.
        const int32_t space = cell.lineSpacing > 0 ? cell.lineSpacing / 64 : 24;
        const POINT gLine = TrackerPageToDevice(cell, POINT{cell.left + cell.XOfPosition(0) + 8, cell.topLineY - 3 * space});
        const uint32_t start = GetLastUndoTransactionNumber();
        ASSERT_TRUE(SendClick(manager, view, gLine));
        EXPECT_EQ(Pitches(3), (std::vector<int16_t>{4}));
        TGRAF frame;
        ASSERT_TRUE(LoadLayerFrameForEdit(frame, kStaff, 3, 0));
        EXPECT_EQ(frame.GetEntry(0)->elapsed, 0);
        EXPECT_EQ(frame.GetEntry(0)->notatedDuration, 1024);
        // The empty measure got its frame holder with the clef in effect.
        GFHOLD holder;
        ASSERT_TRUE(holder.Load(uint16_t(kStaff), 3));
        EXPECT_EQ(holder.clef, GetClefAtPosition(kStaff, 3, 0));
        const uint32_t clicked = GetLastUndoTransactionNumber();
        // One step since the palette key.
        EXPECT_EQ(GetPreviousUndoTransactionNumber(clicked, 1), start);
        DocUndoInfo step;
        ASSERT_TRUE(step.LoadFrom(clicked));
        EXPECT_EQ(step.undoId, 5130);
        EXPECT_EQ(step.toolId, 33006);
        int heard = 0;
        for (const fake_midi_procs::FakeMidiSent& sent : fake_midi_procs::SentPackets())
            if (sent.queue == kImmediatePlayerQueue && (sent.packet.status & 0xF0) == 0x90 && sent.packet.data[0] == 67)
                ++heard;
        EXPECT_EQ(heard, 1) << "G4 heard once";

        surface.EndOutput();
    }
    // The page drawn after the click is dark where the notehead went.
    UpdateLayoutFromMeasure(true, 1, -1, false, false);
    IMTREPORTLIST drawn;
    DrawPage(drawn, "simple-entry-click.png", false);
    const PageImage was = ReadPngPage("simple-entry-click-before.png");
    const PageImage now = ReadPngPage("simple-entry-click.png");
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_GT(InkIn(now, boxes[2]), InkIn(was, boxesBefore[2]) + 40);
    SetTrackerList(&drawn);

    {
        MusicSurface surface(width, height, kFont);
        ASSERT_TRUE(surface.DefineMusicFont());
        ASSERT_TRUE(surface.BeginOutput(0, height));
        // Alt+Up raises it a step, to A.
        ASSERT_TRUE(SendKey(manager, view, 0x26, true));
        EXPECT_EQ(Pitches(3), (std::vector<int16_t>{5}));
        const std::string raised = "simple-entry-raised.stv";
        std::remove(raised.c_str());
        ASSERT_EQ(WriteBinaryDocumentToPath(raised.c_str(), "clicked note"), 0);
        // Delete removes it.
        ASSERT_TRUE(SendKey(manager, view, 0x2E, false));
        EXPECT_TRUE(Pitches(3).empty());
        const std::string deleted = "simple-entry-deleted.stv";
        std::remove(deleted.c_str());
        ASSERT_EQ(WriteBinaryDocumentToPath(deleted.c_str(), "deleted note"), 0);
        surface.EndOutput();
    }

    // Each state comes back from its file.
    struct Saved {
        const char* path;
        std::vector<int16_t> pitches;
    };
    for (const Saved& saved : {Saved{"simple-entry-raised.stv", {5}}, Saved{"simple-entry-deleted.stv", {}}}) {
        const int32_t reopened = NewDocument();
        ASSERT_GT(reopened, 0);
        opened.push_back(reopened);
        VELMARFILE file;
        file.SetPathFrom(saved.path);
        int32_t kind = 0;
        ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0) << saved.path;
        EXPECT_EQ(Pitches(3), saved.pitches) << saved.path;
    }
}

// The displacements of the notes of a measure, entry by entry.
std::vector<int16_t> StoredDisplacements(int16_t measure)
{
    TGRAF frame;
    LoadLayerFrameForEdit(frame, kStaff, measure, 0);
    std::vector<int16_t> steps;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY* e = frame.GetEntry(i);
        for (int32_t n = 0; n < e->noteCount; ++n)
            steps.push_back(int16_t(int16_t(e->notes[n].pitchWord) >> 4));
    }
    return steps;
}

uint16_t StoredMeasureKey(int16_t measure)
{
    MSPEC spec;
    spec.Load(measure);
    return uint16_t(spec.record.key);
}

void DriveKeyDialogOneSharpUp(HWND dialog, int, void*)
{
    SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 6)));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

// A key chosen in the dialog as a person would (one step up on the bar,
// OK) and written from the second measure to the end with the notes
// respelled: the measures hold it, the notes follow, the file keeps it and
// the page shows the added sharp.
TEST_F(TypingMusic, AKeyChosenInTheDialogIsWrittenFromTheSecondMeasureSavedAndDrawn)
{
    for (int16_t m = 1; m <= 3; ++m) {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(m));
        spec.record.key = 1;
        ASSERT_TRUE(spec.Save());
    }
    UpdateLayoutFromMeasure(true, 1, -1, false, false);
    const std::vector<int16_t> before = StoredDisplacements(2);
    ASSERT_FALSE(before.empty());
    IMTREPORTLIST drawnBefore;
    DrawPage(drawnBefore, "key-change-before.png", false);
    const std::vector<RECT> boxesBefore = boxes;

    StvSetModalDialogDriver(DriveKeyDialogOneSharpUp, nullptr);
    uint16_t key = StoredMeasureKey(2);
    int32_t code = kKeyChangeRespell;
    bool shift = false;
    bool simplify = true;
    const bool chosen = RunKeySignatureDialog(nullptr, &key, nullptr, nullptr, &code, &shift, &simplify, true);
    StvSetModalDialogDriver(nullptr, nullptr);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(key, 2);
    EXPECT_EQ(code, kKeyChangeRespell);

    StartUndoEdit(kKeySignatureUndoTextId, 0, 0, nullptr, 0, nullptr);
    ChangeKeySignatureInRegion(key, 2, GetMeasureCount(), shift, simplify, code, 0, true);
    EndUndoEdit(0, 0);
    EXPECT_EQ(StoredMeasureKey(1), 1);
    EXPECT_EQ(StoredMeasureKey(2), 2);
    EXPECT_EQ(StoredMeasureKey(3), 2);
    const std::vector<int16_t> after = StoredDisplacements(2);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_NE(after, before);
    EXPECT_EQ(StoredDisplacements(1), (std::vector<int16_t>{0, 2, 4, 2}));

    const std::string path = "key-change.stv";
    std::remove(path.c_str());
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), "key change"), 0);
    const int32_t reopened = NewDocument();
    ASSERT_GT(reopened, 0);
    opened.push_back(reopened);
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    EXPECT_EQ(StoredMeasureKey(2), 2);
    EXPECT_EQ(StoredDisplacements(2), after);

    UpdateLayoutFromMeasure(true, 1, -1, false, false);
    IMTREPORTLIST drawnAfter;
    DrawPage(drawnAfter, "key-change-after.png", false);
    const PageImage was = ReadPngPage("key-change-before.png");
    const PageImage now = ReadPngPage("key-change-after.png");
    ASSERT_EQ(boxes.size(), 3u);
    ASSERT_GT(boxes[1].right, boxes[1].left);
    // The second measure now starts with a key signature of two sharps,
    // drawn in front of its cell, so the system as a whole carries more ink.
    const RECT system{0, boxes[1].top, width, boxes[1].bottom};
    const RECT systemBefore{0, boxesBefore[1].top, width, boxesBefore[1].bottom};
    EXPECT_GT(InkIn(now, system), InkIn(was, systemBefore) + 40);
}

// Dark pixels of the key dialog's preview, its whole client area, after a
// repaint.
int KeyPreviewInk(HWND dialog)
{
    const auto* data = static_cast<const KEYDIALOGDATA*>(GetDialogUserData(dialog));
    if (!data || !data->preview)
        return -1;
    InvalidateRect(data->preview, nullptr, TRUE);
    UpdateWindow(data->preview);
    RECT client{};
    GetClientRect(data->preview, &client);
    HDC dc = GetDC(data->preview);
    int dark = 0;
    for (int y = client.top; y < client.bottom; ++y)
        for (int x = client.left; x < client.right; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            dark += GetRValue(c) + GetGValue(c) + GetBValue(c) < 300 ? 1 : 0;
        }
    ReleaseDC(data->preview, dc);
    return dark;
}

struct KeyPreviewInks {
    int plain = -1;
    int twoSharps = -1;
};

void DriveKeyPreview(HWND dialog, int, void* user)
{
    auto* inks = static_cast<KeyPreviewInks*>(user);
    inks->plain = KeyPreviewInk(dialog);
    HWND bar = GetDlgItem(dialog, 6);
    for (int i = 0; i < 2; ++i)
        SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), reinterpret_cast<LPARAM>(bar));
    inks->twoSharps = KeyPreviewInk(dialog);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// The preview draws the staff, the clef and the key in the music font.
TEST_F(TypingMusic, TheKeyPreviewDrawsTheChosenSharpsInTheMusicFont)
{
    KeyPreviewInks inks;
    StvSetModalDialogDriver(DriveKeyPreview, &inks);
    uint16_t key = 0;
    const bool chosen = RunKeySignatureDialog(nullptr, &key, nullptr, nullptr, nullptr, nullptr, nullptr, false);
    StvSetModalDialogDriver(nullptr, nullptr);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(key, 0);
    ASSERT_GT(inks.plain, 0);
    EXPECT_GT(inks.twoSharps, inks.plain + 40) << inks.plain << " " << inks.twoSharps;
}

}  // namespace

namespace {

int32_t CountHandles(SelectionList& list, std::initializer_list<int16_t> kinds)
{
    int32_t n = 0;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const SELECTIONS* item = list.GetAt(i);
        if (item && item->valid && std::find(kinds.begin(), kinds.end(), item->itemKind) != kinds.end())
            ++n;
    }
    return n;
}

}  // namespace

// The special tools' handles come from the page drawing itself: the armed
// stem sub-tool gets two stem handles per note entry of the edited cell
// only, the note sub-tool one per head, and a second drawing refreshes the
// same items instead of adding more.
TEST_F(TypingMusic, DrawingThePageReportsTheArmedSubToolsHandlesOncePerPoint)
{
    IMTREPORTLIST trackers;
    DrawPage(trackers, "special-handles-before.png", false);
    SetTrackerList(&trackers);
    SelectionList handles;
    SelectionList* keptList = GetSelectionList();
    SetSelectionList(&handles);
    ResetSpecialTools();
    InstallSpecialToolHooks();
    struct Case {
        int32_t tool;
        std::initializer_list<int16_t> kinds;
        int32_t expected;  // four quarters in measure 1, two halves in measure 2
    };
    const Case cases[] = {
        {33304, {kSpecialStemPlain, kSpecialStemAltered}, 12},
        {33301, {kSpecialNotePlain, kSpecialNoteAltered}, 6},
    };
    for (const Case& c : cases) {
        handles.Clear(false);
        SpecialToolsState& state = GetSpecialToolsState();
        state.currentTool = c.tool;
        state.editedStaff = kStaff;
        state.editedMeasure = 1;
        state.trackerIndex = trackers.FindStaffTracker(kStaff, 1, nullptr);
        ASSERT_GE(state.trackerIndex, 0);
        GetSpecialHandleHooks().editedLayer = 0;
        ArmSpecialToolHandles(true);
        IMTREPORTLIST again;
        DrawPage(again, "special-handles-1.png", false);
        SetTrackerList(&trackers);
        const int32_t first = CountHandles(handles, c.kinds);
        const int32_t all = handles.GetCount();
        IMTREPORTLIST third;
        DrawPage(third, "special-handles-2.png", false);
        SetTrackerList(&trackers);
        ArmSpecialToolHandles(false);
        // The whole page was drawn: the hooks report every entry of the
        // edited layer that the drawing reaches.
        EXPECT_EQ(first, c.expected) << c.tool;
        EXPECT_EQ(handles.GetCount(), all) << c.tool;
        EXPECT_EQ(CountHandles(handles, c.kinds), first) << c.tool;
    }
    // Disarmed, drawing reports nothing more.
    const int32_t kept = handles.GetCount();
    IMTREPORTLIST quiet;
    DrawPage(quiet, "special-handles-3.png", false);
    EXPECT_EQ(handles.GetCount(), kept);
    RemoveSpecialToolHooks();
    ResetSpecialTools();
    SetSelectionList(keptList);
    SetTrackerList(nullptr);
}

TEST_F(TypingMusic, TheStubTogglesOfADrawnCellShowTheStoredStubDirection)
{
    TGRAF frame;
    ASSERT_TRUE(LoadLayerFrameForEdit(frame, kStaff, 1, 0));
    const int32_t first = frame.GetEntry(0)->entryNumber;
    const int32_t second = frame.GetEntry(1)->entryNumber;
    UndoRecordingState = kUndoRecordingOff;
    {
        // The first entry's stubs go back (left); the second has none stored.
        int16_t words[5] = {0, 0, 0x01FF, 0, 0};
        ASSERT_TRUE(SaveEntryDetailRecord(1024, first, 0, words));
        ENTRYREC record;
        ASSERT_TRUE(LoadEntry(first, &record));
        record.flags |= 0x80;
        ASSERT_TRUE(SaveEntry(&record));
    }
    UndoRecordingState = kUndoRecordingOn;
    IMTREPORTLIST trackers;
    DrawPage(trackers, "special-stubs-before.png", false);
    SetTrackerList(&trackers);
    SelectionList handles;
    SelectionList* keptList = GetSelectionList();
    SetSelectionList(&handles);
    ResetSpecialTools();
    InstallSpecialToolHooks();
    SpecialToolsState& state = GetSpecialToolsState();
    state.currentTool = 33305;
    state.editedStaff = kStaff;
    state.editedMeasure = 1;
    state.trackerIndex = trackers.FindStaffTracker(kStaff, 1, nullptr);
    ASSERT_GE(state.trackerIndex, 0);
    GetSpecialHandleHooks().editedLayer = 0;
    ArmSpecialToolHandles(true);
    IMTREPORTLIST again;
    DrawPage(again, "special-stubs.png", false);
    SetTrackerList(&trackers);
    ArmSpecialToolHandles(false);
    const auto marks = [&](int32_t entry) {
        std::pair<int32_t, int32_t> seen{-1, -1};
        for (int32_t i = 0; i < handles.GetCount(); ++i) {
            const SELECTIONS* item = handles.GetAt(i);
            if (item->GetKey() == uint32_t(entry) && item->itemKind == kSpecialToggleAbove)
                seen.first = item->marked ? 1 : 0;
            if (item->GetKey() == uint32_t(entry) && item->itemKind == kSpecialToggleBelow)
                seen.second = item->marked ? 1 : 0;
        }
        return seen;
    };
    EXPECT_EQ(marks(first), std::make_pair(0, 1));
    EXPECT_EQ(marks(second), std::make_pair(0, 0));
    RemoveSpecialToolHooks();
    ResetSpecialTools();
    SetSelectionList(keptList);
    SetTrackerList(nullptr);
}

// The stem-adjust sub-tool end to end: the page drawn on the view with its
// screen display list, the tool activated on the first measure, a stem
// handle of the first note dragged 10 pixels up through the tool's mouse
// down; the stem record holds the change in one undo step and the view the
// cell redrawn shows the longer stem.
TEST_F(TypingMusic, TheStemSubToolDragsAStemHandleUpAndTheCellShowsTheLongerStem)
{
    TGRAF frame;
    ASSERT_TRUE(LoadLayerFrameForEdit(frame, kStaff, 1, 0));
    const int32_t first = frame.GetEntry(0)->entryNumber;
    // The entry's stem record is there (at rest), as the tool edits only
    // records that exist.
    UndoRecordingState = kUndoRecordingOff;
    {
        StemAdjustRecord stem;
        ASSERT_TRUE(SaveEntryDetailRecord(kStemAdjustTag, first, 0, &stem.topVertAdjust));
        ENTRYREC record;
        ASSERT_TRUE(LoadEntry(first, &record));
        record.flags |= 0x80;
        ASSERT_TRUE(SaveEntry(&record));
    }
    UndoRecordingState = kUndoRecordingOn;
    GetDocumentList().ClearAllUndoHistories();

    DISPLIST screen;
    DISPLIST* keptScreen = GetScreenDisplayList();
    RECT box{0, 0, 0, 0};
    SetScreenDisplayList(&screen);
    IMTREPORTLIST trackers;
    {
        MusicSurface surface(width, height, kFont);
        ASSERT_TRUE(surface.DefineMusicFont());
        ASSERT_TRUE(surface.BeginOutput(0, height));
        SetCurrentTrackerList(&trackers);
        StartScreenRecording(100.0f);
        PageDrawer drawer(trackers);
        drawer.DrawPage(1, 0, nullptr, true, kLayoutModeDraw, nullptr, false);
        StopScreenRecording();
        screen.RebuildIndexes();
        IMTRACKER drawn;
        if (trackers.FindStaffTracker(kStaff, 1, &drawn) >= 0)
            GetTrackerDeviceRect(drawn, &box);
        HDC shown = GetDC(view);
        BitBlt(shown, 0, 0, width, height, surface.dc, 0, 0, SRCCOPY);
        ASSERT_TRUE(StvGdiWritePng(shown, "special-stem-before.png"));
        ReleaseDC(view, shown);
        surface.EndOutput();
    }
    SetTrackerList(&trackers);
    // The view shows the page as the surface did: 100 percent, the page's
    // origin at the bottom left of the view.
    GraphicsStateGuard viewState;
    GlobalGState.SetScaleXY(100.0f, 100.0f, false, true);
    GlobalGState.SetHardDisplacement(0, 0);
    GlobalGState.SetDeviceYBase(height);
    IMTRACKER cell;
    const int32_t cellIndex = trackers.FindStaffTracker(kStaff, 1, &cell);
    ASSERT_GE(cellIndex, 0);
    SetCurrentTracker(cellIndex);
    const ENTREPORT* report = trackers.FindEntryReport(kStaff, 1, first);
    ASSERT_NE(report, nullptr);
    const bool stemUp = (report->entryFlags & kEntryStemUp) != 0;

    SelectionList handles;
    SelectionList* keptList = GetSelectionList();
    SetSelectionList(&handles);
    ResetSpecialTools();
    InstallSpecialToolHooks();
    RegisterSpecialToolsToolProcs(manager);
    manager.SetCurrentToolID(33304);
    StavioTool* tool = ToolTable::FindTool(33304);
    ASSERT_NE(tool, nullptr);
    TheToolDispatchState = ToolDispatchState();
    ASSERT_TRUE(tool->SendActivate(kActivateToolChange));
    EXPECT_EQ(GetSpecialToolsState().currentTool, 33304);
    EXPECT_EQ(GetSpecialToolsState().editedMeasure, 1);

    // The free end of the first note's stem: the up stem's end for an
    // up-stem note, else the down stem's.
    int32_t index = -1;
    for (int32_t i = 0; i < handles.GetCount(); ++i) {
        const SELECTIONS* item = handles.GetAt(i);
        if (item->GetKey() == uint32_t(first) && item->itemKind == kSpecialStemAltered &&
            (item->extraKeyWords[0] == 1) == stemUp)
            index = i;
    }
    ASSERT_GE(index, 0) << "drawing the cell reported the stem handles";
    const int32_t steps = [] {
        int32_t n = 0;
        for (uint32_t t = GetNextUndoTransactionNumber(0, 0); t != 0; t = GetNextUndoTransactionNumber(t, 0))
            ++n;
        return n;
    }();
    const POINT at = handles.GetAt(index)->GetScreenPoint();
    const int32_t pull = stemUp ? -10 : 10;
    PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y + pull / 2));
    PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y + pull));
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y + pull));
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.x = at.x;
    click.y = at.y;
    EXPECT_TRUE(tool->SendMouseDown(click));

    StemAdjustRecord stem;
    ASSERT_TRUE(LoadEntryDetailRecord(kStemAdjustTag, first, 0, &stem.topVertAdjust, nullptr));
    const int32_t lengthened = stemUp ? stem.topVertAdjust : -stem.downVertAdjust;
    EXPECT_GT(lengthened, 0) << "the free end moved away from the note";
    int32_t after = 0;
    for (uint32_t t = GetNextUndoTransactionNumber(0, 0); t != 0; t = GetNextUndoTransactionNumber(t, 0))
        ++after;
    EXPECT_EQ(after, steps + 1) << "one undo step for the drag";

    HDC shown = GetDC(view);
    ASSERT_TRUE(StvGdiWritePng(shown, "special-stem-after.png"));
    ReleaseDC(view, shown);
    const PageImage was = ReadPngPage("special-stem-before.png");
    const PageImage now = ReadPngPage("special-stem-after.png");
    ASSERT_GT(now.width, 0);
    EXPECT_GT(InkIn(now, box), InkIn(was, box)) << "the longer stem adds ink to the cell";

    tool->SendDeactivate(kActivateToolChange);
    RemoveSpecialToolHooks();
    ResetSpecialTools();
    SetSelectionList(keptList);
    SetScreenDisplayList(keptScreen);
    SetTrackerList(nullptr);
}

// The tuplet tool's part handles end to end: a triplet over the first three
// quarters drawn on the view with its screen display list, then the cell
// redrawn for the entry in handle mode: the drawing hands the tuplet's
// geometry to the tool, which places six handles on it.
TEST_F(TypingMusic, RedrawingATupletsCellInHandleModeGivesItsSixHandlesFromTheDrawing)
{
    TGRAF frame;
    ASSERT_TRUE(LoadLayerFrameForEdit(frame, kStaff, 1, 0));
    const int32_t first = frame.GetEntry(0)->entryNumber;
    UndoRecordingState = kUndoRecordingOff;
    {
        TupletDef def;
        def.tupNum = 3;
        def.tupSymDur = 1024;
        def.refNum = 2;
        def.refDur = 1024;
        ASSERT_EQ(def.CreateForEntry(first), 0);
        ENTRYREC record;
        ASSERT_TRUE(LoadEntry(first, &record));
        record.flags |= kEntryStartsTuplet;
        ASSERT_TRUE(SaveEntry(&record));
    }
    UndoRecordingState = kUndoRecordingOn;
    DISPLIST screen;
    DISPLIST* keptScreen = GetScreenDisplayList();
    SetScreenDisplayList(&screen);
    IMTREPORTLIST trackers;
    {
        MusicSurface surface(width, height, kFont);
        ASSERT_TRUE(surface.DefineMusicFont());
        ASSERT_TRUE(surface.BeginOutput(0, height));
        SetCurrentTrackerList(&trackers);
        StartScreenRecording(100.0f);
        PageDrawer drawer(trackers);
        drawer.DrawPage(1, 0, nullptr, true, kLayoutModeDraw, nullptr, false);
        StopScreenRecording();
        screen.RebuildIndexes();
        surface.EndOutput();
    }
    SetTrackerList(&trackers);
    GraphicsStateGuard viewState;
    GlobalGState.SetScaleXY(100.0f, 100.0f, false, true);
    GlobalGState.SetHardDisplacement(0, 0);
    GlobalGState.SetDeviceYBase(height);
    GetTupletToolGlobals() = TupletToolGlobals();
    InstallTupletToolHandlers();
    SelectionList& list = GetTupletToolGlobals().selection;
    EXPECT_EQ(list.GetCount(), 0) << "the page drawing alone makes no handles";
    RedrawTupletCell(first, kStaff, 1, kTupletHandleMode, false);
    ASSERT_EQ(list.GetCount(), kTupletHandlesPerTuplet) << "the redraw reported the tuplet";
    const SELECTIONS& whole = *list.GetAt(kTupletHandleWhole);
    const SELECTIONS& number = *list.GetAt(kTupletHandleNumber);
    const SELECTIONS& bracket = *list.GetAt(kTupletHandleBracket);
    const SELECTIONS& slope = *list.GetAt(kTupletHandleSlope);
    EXPECT_EQ(whole.GetKey(), uint32_t(first));
    EXPECT_TRUE(TupletHandleHasGeometry(whole));
    EXPECT_EQ(GetTupletHandleMeasure(whole), 1);
    EXPECT_FALSE(whole.locked);
    // Unbeamed quarters get a bracket; the number sits between its ends.
    EXPECT_FALSE(bracket.locked);
    EXPECT_LT(bracket.pagePoint.x, number.pagePoint.x);
    EXPECT_GT(slope.pagePoint.x, number.pagePoint.x);
    SetTupletToolHandlers(TupletToolHandlers{});
    SetTupletToolHooks(TupletToolHooks{});
    list.Clear(false);
    SetScreenDisplayList(keptScreen);
    SetTrackerList(nullptr);
}

namespace {

int16_t ScriptedStaccato = 0;

bool ChooseScriptedStaccato(HWND, int16_t, int16_t* chosen, bool*)
{
    if (ScriptedStaccato == 0)
        return false;
    *chosen = ScriptedStaccato;
    return true;
}

}  // namespace

// The articulation tool end to end: the page drawn on the view, a click
// just above the first note with the selection dialog scripted to a
// staccato: the assignment and the entry's articulation flag come in one
// undo step, survive saving and opening the file again, and the page drawn
// afresh carries the dot.
TEST_F(TypingMusic, AClickBesideTheFirstNoteAttachesAStaccatoThatIsSavedReopenedAndDrawn)
{
    constexpr int16_t kStaccatoDef = 1;
    UndoRecordingState = kUndoRecordingOff;
    {
        ArticDef def;
        def.efxSymbolMain = uint16_t(DocEntryDrawOptions.symDot & 0xFF);
        def.sizeFontMain = uint16_t((24 << 8) | kFont);
        def.efxSymbolFlipped = def.efxSymbolMain;
        ASSERT_TRUE(def.Save(kStaccatoDef));
    }
    UndoRecordingState = kUndoRecordingOn;
    GetDocumentList().ClearAllUndoHistories();
    TGRAF frame;
    ASSERT_TRUE(LoadLayerFrameForEdit(frame, kStaff, 1, 0));
    const int32_t first = frame.GetEntry(0)->entryNumber;

    IMTREPORTLIST trackers;
    DrawPage(trackers, "staccato-before.png", false);
    ASSERT_EQ(boxes.size(), 3u);
    SetTrackerList(&trackers);
    GraphicsStateGuard viewState;
    GlobalGState.SetScaleXY(100.0f, 100.0f, false, true);
    GlobalGState.SetHardDisplacement(0, 0);
    GlobalGState.SetDeviceYBase(height);
    const int32_t cellIndex = trackers.FindStaffTracker(kStaff, 1, nullptr);
    ASSERT_GE(cellIndex, 0);
    SetCurrentTracker(cellIndex);
    const ENTREPORT* report = trackers.FindEntryReport(kStaff, 1, first);
    ASSERT_NE(report, nullptr);
    const ERECT rect = report->GetRect();
    // Over the note's middle, a little above it on the screen.
    const int32_t x = GlobalGState.VvpuToDevX((rect.left + rect.right) / 128);
    const int32_t y = GlobalGState.GetDeviceYBase() - GlobalGState.VvpuToDevY(rect.top / 64) - 8;

    SelectionList handles;
    SelectionList* keptList = GetSelectionList();
    SetSelectionList(&handles);
    SetArticSelectChooser(&ChooseScriptedStaccato);
    ScriptedStaccato = kStaccatoDef;
    const int32_t steps = [] {
        int32_t n = 0;
        for (uint32_t t = GetNextUndoTransactionNumber(0, 0); t != 0; t = GetNextUndoTransactionNumber(t, 0))
            ++n;
        return n;
    }();
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.x = x;
    click.y = y;
    TheToolDispatchState = ToolDispatchState();
    TheToolDispatchState.activatedToolId = kArticulationToolId;
    EXPECT_TRUE(GetArticulationTool()->SendMouseDown(click));
    MSG msg;
    while (PeekMessageA(&msg, view, 0, 0, PM_REMOVE)) {
    }
    SetArticSelectChooser(nullptr);
    ScriptedStaccato = 0;
    SetSelectionList(keptList);

    ArticAssign assign;
    ASSERT_TRUE(assign.Load(first, 0));
    EXPECT_EQ(assign.imrkdef, kStaccatoDef);
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(first, &record));
    EXPECT_TRUE(record.flags & kEntryHasArticulations);
    int32_t after = 0;
    for (uint32_t t = GetNextUndoTransactionNumber(0, 0); t != 0; t = GetNextUndoTransactionNumber(t, 0))
        ++after;
    EXPECT_EQ(after, steps + 1) << "the attachment is one undo step";

    const std::string path = "staccato.stv";
    std::remove(path.c_str());
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), "staccato"), 0);
    const int32_t reopened = NewDocument();
    ASSERT_GT(reopened, 0);
    opened.push_back(reopened);
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    ArticAssign again;
    ASSERT_TRUE(again.Load(first, 0)) << "the reopened file keeps the assignment";
    EXPECT_EQ(again.imrkdef, kStaccatoDef);
    ASSERT_TRUE(LoadEntry(first, &record));
    EXPECT_TRUE(record.flags & kEntryHasArticulations);

    UpdateLayoutFromMeasure(true, 1, -1, false, false);
    IMTREPORTLIST drawnAfter;
    DrawPage(drawnAfter, "staccato-after.png", false);
    const PageImage was = ReadPngPage("staccato-before.png");
    const PageImage now = ReadPngPage("staccato-after.png");
    EXPECT_GT(InkIn(now, boxes[0]), InkIn(was, boxes[0])) << "the staccato dot is drawn in the first measure";
    SetTrackerList(nullptr);
}
