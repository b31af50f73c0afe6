// A meter and a tuplet made from the page, end to end: a score of our own
// with one staff of eight 4/4 measures of quarters. Measures 3 and 4 become
// 3/4 with the time signature tool (Enter over the selection, the dialog
// answered by its script) and their notes are rebarred with the program's
// default stop at the selection's end: the two quarters left over get a new
// 3/4 measure 5 and the old measures 5 to 8, now 6 to 9, keep 4/4. With the
// tuplet tool a click on the first note of measure 6 makes a triplet (its
// dialog answered OK), a second click takes the triplet's bracket handle
// and the Up arrow nudges the bracket. The score is saved and opened again,
// and its page drawn to a PNG shows the 3/4 before the first note of
// measure 3, the 4/4 again before measure 6 and the bracket with its 3
// above measure 6.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "stv/dialogs/timesig_scroll_dialog.h"
#include "stv/entrytools/staff_tracker_access.h"
#include "stv/pagetools/timesig_tool.h"
#include "stv/shell/music_window.h"
#include "stv/tools/tool_messages.h"
#include "stv/tools/tuplet_tool_handlers.h"
#include "stv/tools/tuplet_tool_proc.h"
#include "support/graphics_state_guard.h"
#include "support/page_ink.h"
#include "support/recorded_drawing.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/region_slots.h"
#include "velmar/entrydraw/entry_tuplets.h"
#include "velmar/entry/tgraf.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/mspec.h"
#include "velmar/measures/timesig_change.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/measures/rebar_region.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/util/velmarfile.h"
#include "velmar/view/cell_redraw.h"
#include "velmar/util/music_window.h"
#include "win32/windows.h"

namespace meter_and_tuplet_end_to_end_test {

namespace {

constexpr int16_t kFont = 43;
constexpr int16_t kStaff = 1;
constexpr int16_t kQuarter = 1024;
constexpr int16_t kMeasures = 8;
// The pitch steps of the quarters of every measure built.
const std::vector<int16_t> kMeasureSteps = {0, 2, 1, 3};
constexpr uint32_t kKeyUp = 0x10026;
constexpr uint32_t kKeyReturn = 0x1000D;

// The answers of the dialogs, in the order the dialogs come.
std::deque<std::function<void(HWND, int)>>& Script()
{
    static std::deque<std::function<void(HWND, int)>> script;
    return script;
}

std::vector<int>& Shown()
{
    static std::vector<int> shown;
    return shown;
}

void RunScript(HWND dialog, int id, void*)
{
    Shown().push_back(id);
    if (Script().empty()) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
    }
    const auto answer = Script().front();
    Script().pop_front();
    answer(dialog, id);
}

void Press(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), 0);
}

int32_t HistorySize()
{
    int32_t count = 0;
    for (uint32_t n = GetNextUndoTransactionNumber(0, 0); n != 0; n = GetNextUndoTransactionNumber(n, 0))
        ++count;
    return count;
}

int32_t LastUndoText()
{
    const uint32_t last = GetLastUndoTransactionNumber();
    return last != 0 ? int32_t(DocUndoInfo(last).undoId) : 0;
}

// The durations of a measure's entries, rests negative.
std::vector<int32_t> Durations(int16_t measure)
{
    TGRAF frame;
    std::vector<int32_t> out;
    if (!LoadLayerFrameForEdit(frame, kStaff, measure, 0))
        return out;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY& entry = *frame.GetEntry(i);
        out.push_back((entry.flags & kEntryIsNote) ? entry.notatedDuration : -entry.notatedDuration);
    }
    return out;
}

// The pitch steps of the staff's notes over the whole score, in order.
std::vector<int16_t> NoteSteps()
{
    std::vector<int16_t> out;
    for (int16_t m = 1; m <= GetMeasSpecCount(); ++m) {
        TGRAF frame;
        if (!LoadLayerFrameForEdit(frame, kStaff, m, 0))
            continue;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            if (frame.GetEntry(i)->flags & kEntryIsNote)
                out.push_back(int16_t(int16_t(frame.GetEntry(i)->notes[0].pitchWord) >> 4));
    }
    return out;
}

// The beats of every measure, and of each what its entries last in beats.
std::vector<std::pair<int16_t, int32_t>> MetersAndFill()
{
    std::vector<std::pair<int16_t, int32_t>> out;
    for (int16_t m = 1; m <= GetMeasSpecCount(); ++m) {
        MSPEC spec;
        spec.Load(m);
        int32_t lasts = 0;
        for (const int32_t d : Durations(m))
            lasts += d < 0 ? -d : d;
        out.emplace_back(spec.record.divBeat == kQuarter ? spec.record.beats : int16_t(-1), lasts / kQuarter);
    }
    return out;
}

int32_t FirstEntry(int16_t measure)
{
    TGRAF frame;
    if (!LoadLayerFrameForEdit(frame, kStaff, measure, 0) || frame.GetEntryCount() == 0)
        return 0;
    return frame.GetEntry(0)->entryNumber;
}

std::vector<int16_t> Words(const TupletDef& def)
{
    const auto* words = reinterpret_cast<const int16_t*>(&def);
    return std::vector<int16_t>(words, words + sizeof(TupletDef) / sizeof(int16_t));
}

// Where a drawing put a measure of the staff and its first note.
struct DrawnMeasure {
    RECT box{0, 0, 0, 0};
    int firstNoteLeft = 0;
};

class MeterAndTuplet : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(savedFonts));
        keptAnnotations = GetFontAnnotations();
        UseMusicFontForEveryDefaultFont(kFont);
        ASSERT_TRUE(AddFontAnnotationFile("Font Annotations/Cambrel.fan"));
        keptUndoState = UndoRecordingState;
        keptRebar = rebarWhenTimeSigChanged;
        keptStops = rebarStopFlags;
        ASSERT_GT(NewCurrentDocument(), 0);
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
        ASSERT_NE(view, nullptr);
        SetCurrentMusicWindow(frame, view);
        Script().clear();
        Shown().clear();
        StvSetModalDialogDriver(RunScript, nullptr);
        GetTupletToolGlobals() = TupletToolGlobals();
        InstallTupletToolHandlers();
        keptScreen = GetScreenDisplayList();
        SetScreenDisplayList(&screen);
    }
    void TearDown() override
    {
        SetTupletToolHandlers(TupletToolHandlers{});
        SetTupletToolHooks(TupletToolHooks{});
        GetTupletToolGlobals().selection.Clear(false);
        GetTupletToolGlobals() = TupletToolGlobals();
        StvSetModalDialogDriver(nullptr, nullptr);
        Script().clear();
        SetScreenDisplayList(keptScreen);
        SetTrackerList(nullptr);
        SetCurrentTrackerList(nullptr);
        ClearCurERegion();
        SetCurrentMusicWindow(nullptr, nullptr);
        DestroyWindow(frame);
        for (const int32_t document : opened)
            CloseDocument(int16_t(document));
        rebarWhenTimeSigChanged = keptRebar;
        rebarStopFlags = keptStops;
        UndoRecordingState = keptUndoState;
        GetFontAnnotations().Assign(keptAnnotations);
        std::copy(std::begin(savedFonts), std::end(savedFonts), std::begin(DefaultFonts));
        for (const char* suffix : {".stv", "-before.png", "-after.png"})
            std::remove(Named(suffix).c_str());
    }

    // The files of a test are named after it: tests of this file run side
    // by side in one folder.
    static std::string Named(const char* suffix)
    {
        return std::string("meter-tuplet-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
               suffix;
    }

    int32_t NewCurrentDocument()
    {
        const int32_t document = NewDocument();
        if (document > 0)
            opened.push_back(document);
        return document;
    }

    // Eight 4/4 measures of quarters low on the staff (their stems up, a
    // tuplet over them above the staff).
    static void BuildScore()
    {
        AddMusicFontToFontTable(uint16_t(kFont));
        ASSERT_TRUE(AddStaffToScore(kStaff, 0, 0));
        for (int16_t m = 1; m <= kMeasures; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 300;
            spec.record.beats = 4;
            spec.record.divBeat = kQuarter;
            spec.record.dispBeats = 4;
            spec.record.dispDivBeat = kQuarter;
            ASSERT_EQ(spec.Append(), m);
            StoreScoreLayer(kStaff, m,
                            {{kQuarter, {{0}}}, {kQuarter, {{2}}}, {kQuarter, {{1}}}, {kQuarter, {{3}}}});
        }
        UpdateLayoutFromMeasure(true, 1, -1, false, false);
    }

    // Page 1 drawn into a surface while the screen display list records (the
    // trackers filled meanwhile); the surface's pixels go to the PNG when a
    // name is given. Then the view shows the page as the surface did.
    void DrawPage(IMTREPORTLIST& list, const std::string& png)
    {
        screen.Clear();
        MusicSurface surface(width, height, kFont);
        ASSERT_TRUE(surface.DefineMusicFont());
        ASSERT_TRUE(surface.BeginOutput(0, height));
        SetCurrentTrackerList(&list);
        StartScreenRecording(100.0f);
        PageDrawer drawer(list);
        drawer.DrawPage(1, 0, nullptr, true, kLayoutModeDraw, nullptr, false);
        StopScreenRecording();
        screen.RebuildIndexes();
        measures.clear();
        for (int16_t m = 1; m <= GetMeasSpecCount(); ++m) {
            DrawnMeasure drawn;
            IMTRACKER t;
            if (list.FindStaffTracker(kStaff, m, &t) >= 0) {
                GetTrackerDeviceRect(t, &drawn.box);
                if (const ENTREPORT* note = list.FindEntryReport(kStaff, m, FirstEntry(m)))
                    drawn.firstNoteLeft = TrackerPageToDevice(t, NotePagePoint(*note, false)).x;
            }
            measures.push_back(drawn);
        }
        if (!png.empty()) {
            ASSERT_TRUE(StvGdiWritePng(surface.dc, png.c_str()));
        }
        HDC shown = GetDC(view);
        BitBlt(shown, 0, 0, width, height, surface.dc, 0, 0, SRCCOPY);
        ReleaseDC(view, shown);
        surface.EndOutput();
        SetTrackerList(&list);
    }

    // The note's middle (or its left edge) on the page, as its report's
    // bounds give it.
    static POINT NotePagePoint(const ENTREPORT& note, bool middle)
    {
        const FRECT& b = note.bounds;
        const float x = middle ? (b.left + b.right) / 2 : std::min(b.left, b.right);
        return POINT{int32_t(x), int32_t((b.top + b.bottom) / 2)};
    }

    TM_MOUSECLICK_DATA Click(POINT at) const
    {
        TM_MOUSECLICK_DATA click;
        click.window = view;
        click.x = at.x;
        click.y = at.y;
        return click;
    }

    // Dark pixels of the page from the end of the measure before (from the
    // page's left edge when the measure begins a system) to the measure's
    // first note, between the staff's lines (the staff lines left out):
    // where a time signature at the measure stands.
    static int InkBeforeFirstNote(const PageImage& page, const DrawnMeasure& previous, const DrawnMeasure& m)
    {
        const auto dark = [&page](int x, int y) { return page.Dark(x, y); };
        const std::vector<int> lines = PageStaffLineRows(page.width, page.height, dark);
        int ink = 0;
        for (int y = m.box.top + 1; y < m.box.bottom; ++y) {
            if (std::find(lines.begin(), lines.end(), y) != lines.end())
                continue;
            for (int x = BeginsSystem(previous, m) ? 0 : previous.box.right + 3; x < m.firstNoteLeft - 2; ++x)
                ink += dark(x, y) ? 1 : 0;
        }
        return ink;
    }

    static bool BeginsSystem(const DrawnMeasure& previous, const DrawnMeasure& m)
    {
        return previous.box.top != m.box.top;
    }

    // The index of the first measure drawn on the second system, 0 when
    // there is none.
    static size_t SecondSystemStart(const std::vector<DrawnMeasure>& drawn)
    {
        for (size_t i = 1; i < drawn.size(); ++i)
            if (BeginsSystem(drawn[i - 1], drawn[i]))
                return i;
        return 0;
    }

    // Over the measure, in the band of 40 pixels above the staff's top
    // line: the dark pixels and the longest row of dark pixels in a run.
    static std::pair<int, int> InkAboveStaff(const PageImage& page, const DrawnMeasure& m)
    {
        int ink = 0;
        int longest = 0;
        for (int y = std::max(0, int(m.box.top) - 40); y < m.box.top - 2; ++y) {
            int run = 0;
            for (int x = m.box.left + 2; x < m.box.right - 2; ++x) {
                const bool d = page.Dark(x, y);
                ink += d ? 1 : 0;
                run = d ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        return {ink, longest};
    }

    DISPLIST screen;
    DISPLIST* keptScreen = nullptr;
    std::vector<DrawnMeasure> measures;
    HWND frame = nullptr;
    HWND view = nullptr;
    int width = 0;
    int height = 0;
    GraphicsStateGuard guard;

private:
    std::vector<int32_t> opened;
    decltype(UndoRecordingState) keptUndoState{};
    bool keptRebar = true;
    uint16_t keptStops = 0;
    FONTSPEC savedFonts[kDefaultFontCount]{};
    FontAnnotationList keptAnnotations;
};

}  // namespace

TEST_F(MeterAndTuplet, AMeterChangedWithRebarringAndATripletMadeByClicksAreSavedReopenedAndDrawn)
{
    {
        IMTREPORTLIST before;
        DrawPage(before, Named("-before.png"));
    }
    const std::vector<DrawnMeasure> measuresBefore = measures;

    // Measures 3 and 4 to 3/4: Enter over the selection, the beats bar one
    // step down in the dialog, OK; the notes are rebarred up to the
    // selection's end, as the program does unless told otherwise.
    rebarWhenTimeSigChanged = true;
    EXPECT_EQ(rebarStopFlags, kRebarStopAtRegionEnd) << "the program's default";
    SetCurERegionForPart(EREGION(kScoreIUList, 1, 3, 0, 1, 4, kEndOfMeasure), -1);
    Script().push_back([](HWND dialog, int id) {
        EXPECT_EQ(id, 299);
        SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(SB_LINEUP, 0),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, kTimeSigBeatsBar)));
        Press(dialog, IDOK);
    });
    TM_KEYDOWN_DATA enter;
    enter.window = view;
    enter.keyCode = kKeyReturn;
    const int32_t stepsBeforeMeter = HistorySize();
    EXPECT_TRUE(TimeSignatureTool::Instance()->OnKeyDown(enter));
    ASSERT_EQ(Shown().size(), 1u) << "the time signature dialog was asked";
    EXPECT_EQ(HistorySize(), stepsBeforeMeter + 1) << "the change is one undo step";
    ClearCurERegion();
    for (int16_t m : {3, 4}) {
        EXPECT_EQ(Durations(m), std::vector<int32_t>(3, kQuarter)) << "rebarred: " << m;
    }
    EXPECT_EQ(Durations(5), std::vector<int32_t>({kQuarter, kQuarter, -kQuarter}))
        << "the two quarters left over and a rest";
    for (int16_t m = 6; m <= kMeasures + 1; ++m) {
        EXPECT_EQ(Durations(m), std::vector<int32_t>(4, kQuarter)) << "moved on whole: " << m;
    }
    const std::vector<std::pair<int16_t, int32_t>> meters = {{4, 4}, {4, 4}, {3, 3}, {3, 3}, {3, 3},
                                                             {4, 4}, {4, 4}, {4, 4}, {4, 4}};
    EXPECT_EQ(MetersAndFill(), meters) << "3/4 in measures 3 to 5 only";
    std::vector<int16_t> steps;
    for (int16_t m = 1; m <= kMeasures; ++m)
        steps.insert(steps.end(), kMeasureSteps.begin(), kMeasureSteps.end());
    EXPECT_EQ(NoteSteps(), steps) << "every note kept, in its order";
    UpdateLayoutFromMeasure(true, 1, -1, false, false);

    // The tuplet tool over the page: a click on the first note of measure 6.
    IMTREPORTLIST trackers;
    DrawPage(trackers, std::string());
    GlobalGState.SetScaleXY(100.0f, 100.0f, false, true);
    GlobalGState.SetHardDisplacement(0, 0);
    GlobalGState.SetDeviceYBase(height);
    ASSERT_TRUE(TupletToolProc(kToolMsgActivate, 0));
    IMTRACKER cell;
    const int32_t cellIndex = trackers.FindStaffTracker(kStaff, 6, &cell);
    ASSERT_GE(cellIndex, 0);
    SetCurrentTracker(cellIndex);
    const int32_t entry = FirstEntry(6);
    ASSERT_NE(entry, 0);
    const ENTREPORT* note = trackers.FindEntryReport(kStaff, 6, entry);
    ASSERT_NE(note, nullptr);
    const POINT onNote = TrackerPageToDevice(cell, NotePagePoint(*note, true));
    {
        CellProbeResult probe;
        ASSERT_EQ(ProbeCellAtPoint(&probe, onNote, false, cellIndex), uint32_t(entry)) << "the point is on the note";
    }
    Script().push_back([](HWND dialog, int id) {
        EXPECT_EQ(id, kTupletDefinitionDialogId);
        Press(dialog, IDOK);
    });
    const int32_t stepsBeforeTuplet = HistorySize();
    TM_MOUSECLICK_DATA first = Click(onNote);
    EXPECT_TRUE(TupletToolProc(kToolMsgMouseDown, reinterpret_cast<LPARAM>(&first)));
    ASSERT_EQ(Shown().size(), 2u) << "the tuplet dialog was asked";
    ASSERT_TRUE(TupletExists(entry, 0));
    EXPECT_FALSE(TupletExists(entry, 1));
    EXPECT_GE(HistorySize(), stepsBeforeTuplet + 1);
    EXPECT_EQ(LastUndoText(), 5261);
    TupletDef made;
    ASSERT_TRUE(made.Load(entry, 0, nullptr));
    EXPECT_EQ(made.tupNum, 3);
    EXPECT_EQ(made.tupSymDur, kQuarter);
    EXPECT_EQ(made.refNum, 2);
    EXPECT_EQ(made.refDur, kQuarter);

    // The redraw gave the new triplet its six handles; the second click
    // takes the bracket's.
    SelectionList& handles = GetTupletToolGlobals().selection;
    ASSERT_EQ(handles.GetCount(), kTupletHandlesPerTuplet);
    SELECTIONS* bracket = handles.GetAt(kTupletHandleBracket);
    ASSERT_TRUE(TupletHandleHasGeometry(*bracket));
    ASSERT_FALSE(bracket->locked) << "quarters get a bracket";
    TM_MOUSECLICK_DATA second = Click(bracket->GetScreenPoint());
    EXPECT_TRUE(TupletToolProc(kToolMsgMouseDown, reinterpret_cast<LPARAM>(&second)));
    ASSERT_EQ(Shown().size(), 2u) << "a click on a handle asks nothing";
    ASSERT_EQ(handles.GetCount(), kTupletHandlesPerTuplet);
    EXPECT_TRUE(handles.GetAt(kTupletHandleBracket)->marked);
    EXPECT_FALSE(TupletExists(entry, 1)) << "no further tuplet from a click on its handle";

    // Up nudges the bracket one unit up, in its own undo step.
    const int32_t stepsBeforeNudge = HistorySize();
    TM_KEYDOWN_DATA up;
    up.window = view;
    up.keyCode = kKeyUp;
    EXPECT_TRUE(TupletToolProc(kToolMsgKeyDown, reinterpret_cast<LPARAM>(&up)));
    EXPECT_EQ(HistorySize(), stepsBeforeNudge + 1);
    EXPECT_EQ(LastUndoText(), 5265);
    TupletDef expected = made;
    expected.brackOffY = int16_t(expected.brackOffY + 1);
    TupletDef nudged;
    ASSERT_TRUE(nudged.Load(entry, 0, nullptr));
    EXPECT_EQ(Words(nudged), Words(expected));
    ASSERT_TRUE(TupletToolProc(kToolMsgDeactivate, 0));
    SetCurrentTracker(-1);

    // Saved and opened again.
    const std::string path = Named(".stv");
    std::remove(path.c_str());
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), "meter and tuplet"), 0);
    SetTrackerList(nullptr);
    SetCurrentTrackerList(nullptr);
    ASSERT_GT(NewCurrentDocument(), 0);
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    EXPECT_EQ(MetersAndFill(), meters) << "the meters and measures as saved";
    EXPECT_EQ(NoteSteps(), steps) << "the notes as saved, none lost";
    TupletDef reopened;
    int16_t count = 0;
    ASSERT_TRUE(reopened.Load(entry, 0, &count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Words(reopened), Words(expected)) << "detail 1072 holds the fifteen words";
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(entry, &record));
    EXPECT_TRUE(record.flags & kEntryStartsTuplet);

    // The reopened page: the 3/4 stands before measure 3's first note, and
    // a bracket with its number above measure 6.
    UpdateLayoutFromMeasure(true, 1, -1, false, false);
    IMTREPORTLIST after;
    DrawPage(after, Named("-after.png"));
    const PageImage was = ReadPngPage(Named("-before.png"));
    const PageImage now = ReadPngPage(Named("-after.png"));
    ASSERT_GT(was.width, 0);
    ASSERT_GT(now.width, 0);
    ASSERT_EQ(measures.size(), size_t(kMeasures + 1));
    EXPECT_GT(InkBeforeFirstNote(now, measures[1], measures[2]),
              InkBeforeFirstNote(was, measuresBefore[1], measuresBefore[2]) + 40)
        << "the 3/4 is drawn at measure 3";
    EXPECT_LT(InkBeforeFirstNote(now, measures[3], measures[4]),
              InkBeforeFirstNote(was, measuresBefore[3], measuresBefore[4]) + 40)
        << "measure 5 goes on in 3/4 without a new meter";
    // Measure 6 begins the second system, as measure 7 did before: there
    // the 4/4 follows the clef, where before the clef stood alone.
    ASSERT_EQ(SecondSystemStart(measures), 5u);
    const size_t startBefore = SecondSystemStart(measuresBefore);
    ASSERT_GT(startBefore, 0u);
    EXPECT_GT(InkBeforeFirstNote(now, measures[4], measures[5]),
              InkBeforeFirstNote(was, measuresBefore[startBefore - 1], measuresBefore[startBefore]) + 40)
        << "the 4/4 is drawn again at measure 6";
    const auto [inkBefore, runBefore] = InkAboveStaff(was, measuresBefore[5]);
    const auto [inkAfter, runAfter] = InkAboveStaff(now, measures[5]);
    EXPECT_GT(inkAfter, inkBefore + 40) << "the bracket and its 3 are drawn above measure 6";
    EXPECT_GE(runAfter, 20) << "a bracket line";
    EXPECT_LT(runBefore, 20);
}

// The clicks of the tuplet tool on a note of the drawn page: the first on an
// entry without tuplets makes one at once, a second on the same entry makes
// a further one, and one whose dialog is cancelled leaves the tuplets and
// the undo history as they were.
TEST_F(MeterAndTuplet, ASecondClickOnTheCurrentEntryMakesAFurtherTupletAndACancelLeavesNothing)
{
    IMTREPORTLIST trackers;
    DrawPage(trackers, std::string());
    GlobalGState.SetScaleXY(100.0f, 100.0f, false, true);
    GlobalGState.SetHardDisplacement(0, 0);
    GlobalGState.SetDeviceYBase(height);
    ASSERT_TRUE(TupletToolProc(kToolMsgActivate, 0));
    IMTRACKER cell;
    const int32_t cellIndex = trackers.FindStaffTracker(kStaff, 2, &cell);
    ASSERT_GE(cellIndex, 0);
    SetCurrentTracker(cellIndex);
    const int32_t entry = FirstEntry(2);
    const ENTREPORT* note = trackers.FindEntryReport(kStaff, 2, entry);
    ASSERT_NE(note, nullptr);
    const POINT onNote = TrackerPageToDevice(cell, NotePagePoint(*note, true));
    const auto ok = [](HWND dialog, int) { Press(dialog, IDOK); };
    struct Step {
        bool confirm;
        int16_t tuplets;
        int32_t newSteps;
    };
    const Step steps[] = {{true, 1, 2}, {true, 2, 2}, {false, 2, 0}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.tuplets);
        if (step.confirm) {
            Script().push_back(ok);
        }
        // The dialog keeps the document's default tuplet in a step of its
        // own before the tuplet is made.
        const int32_t history = HistorySize();
        const size_t asked = Shown().size();
        TM_MOUSECLICK_DATA click = Click(onNote);
        EXPECT_TRUE(TupletToolProc(kToolMsgMouseDown, reinterpret_cast<LPARAM>(&click)));
        EXPECT_EQ(Shown().size(), asked + 1) << "each click asks the dialog";
        EXPECT_EQ(GetTupletToolGlobals().currentEntry, entry);
        int16_t count = 0;
        TupletDef def;
        def.Load(entry, 0, &count);
        EXPECT_EQ(count, step.tuplets);
        EXPECT_EQ(HistorySize(), history + step.newSteps);
    }
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(entry, &record));
    EXPECT_TRUE(record.flags & kEntryStartsTuplet);
    ASSERT_TRUE(TupletToolProc(kToolMsgDeactivate, 0));
    SetCurrentTracker(-1);
}

}  // namespace meter_and_tuplet_end_to_end_test
