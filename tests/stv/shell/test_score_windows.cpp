// Score windows: each window keeps its own view (zoom, layer, selection,
// scroll positions, unit) while others are current, its view routes input
// and paints only as the current window's view, answers the update hints and
// defers paints, zooms within its limits, and paints its pages on the desk.
// The end-to-end test writes the window as a PNG into the test's folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "mfc/afxdoc.h"
#include "screen/screen.h"
#include "saved_folders.h"
#include "stv/shell/current_music_view.h"
#include "stv/ui/interface_style.h"
#include "stv/shell/main_frame.h"
#include "stv/ui/music_view_pages.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "stv/shell/music_window_access.h"
#include "stv/shell/stavio_child_frame.h"
#include "stv/shell/stavio_view.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "stv/shell/view_state.h"
#include "stv/shell/zoom_steps.h"
#include "stv/shell/view_navigation.h"
#include "stv/shell/view_refresh.h"
#include "stv/dialogs/scroll_tracker_into_view.h"
#include "stv/dialogs/staff_start_preview.h"
#include "stv/ui/bookmarks.h"
#include "stv/shell/measure_dialog_bar.h"
#include "stv/shell/page_dialog_bar.h"
#include "stv/shell/vertical_scroll_bar.h"
#include "stv/shell/ruler_ticks.h"
#include "stv/shell/sc_ruler.h"
#include "stv/shell/ruler_window.h"
#include "stv/shell/sc_layer_button.h"
#include "stv/shell/status_bar.h"
#include "stv/midifile/midi_split.h"
#include "stv/mixer/mcm_dlg.h"
#include "stv/ui/mouse_drag.h"
#include "velmar/view/grid_and_guides.h"
#include "velmar/options/document_option_switches.h"
#include "velmar/text/playback_time_span.h"
#include "velmar/mixer/mixer_controller.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/records/staff_spec.h"
#include "velmar/db/document_table.h"
#include "velmar/view/bookmark.h"
#include "velmar/view/cell_redraw.h"
#include "velmar/db/document_bookmark_menu.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "stv/options/defined_zoom.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "support/graphics_state_guard.h"
#include "support/score_building.h"
#include "support/spawned_program.h"
#include "support/xvfb_server.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/options/default_fonts.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/undo_edit.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/parts/part_voicing.h"
#include "velmar/db/record_access_other.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/settings/settings_access.h"
#include "velmar/settings/texture_settings.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "velmar/records/layers.h"
#include "velmar/util/music_window.h"
#include "velmar/layout/view_mode.h"
#include "win32/wingdi.h"
#include "win32/winreg.h"
#include "win32/winuser.h"
#include "support/opened_score_state.h"

namespace score_windows_test {
namespace {

namespace fs = std::filesystem;

// A tool that counts what reaches it.
class CountingTool : public StavioTool {
public:
    explicit CountingTool(int32_t id) : StavioTool(id, 0) {}
    int mouseDowns = 0;
    int timers = 0;
    // What OnTimer hands back. The timer test flips it between passes, so one tool object can
    // stand for a tool that takes the timer and for one that declines it.
    bool timerAnswer = false;

protected:
    // The press is claimed by answering true and only the count is kept. A test that cares about
    // where the pointer was reads `moves` instead.
    bool OnMouseDown(const TM_MOUSECLICK_DATA&) override
    {
        ++mouseDowns;
        return true;
    }
    bool OnTimer(int32_t) override
    {
        ++timers;
        return timerAnswer;
    }
    // Points are appended in the order in which they arrive, so a test can compare moves[0] and
    // moves[1] with the first and second message it posted.
    bool OnMouseMove(POINT point) override
    {
        moves.push_back(point);
        return true;
    }

public:
    // The tool never clears this list. A test that expects silence therefore compares the size
    // before and after, as the pointer test does with 2.
    std::vector<POINT> moves;
};

// The id serves twice: it is the key in the tool table, and the title test sends it to the frame
// as a command to choose the tool and to see it ticked.
constexpr int32_t kCountingToolId = 33060;

// Builds a main frame and a document template for each test. googletest makes a new fixture object
// per test, so the members start from their initialisers, but the main window, the current tool,
// the scroll state and the file paths are globals that outlive it. SetUp replaces them and
// TearDown has to put them back, or the next test starts from this one's leftovers.
class ScoreWindows : public ::testing::Test {
protected:
    // Constructed with the fixture, thus before SetUp touches a score, and put back by hand as the
    // very last step of TearDown, when the documents, the frame and the template are gone.
    OpenedScoreState keptScoreState_;
    // Lives until the fixture is destroyed, which is after TearDown has returned.
    SavedFolders savedFolders_;

    // A failed ASSERT here makes googletest skip the test body but still run TearDown, which is
    // why TearDown tests the frame pointer before it uses it.
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so it needs the writable buffer of the
        // string and not a constant. The changed text is then the folder's real name.
        std::string pattern = (fs::temp_directory_path() / "stv-score-windows-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Both paths point into the test's own folder before the frame is loaded, so code that
        // reads them from then on meets paths that belong to this test alone. snprintf cuts a path
        // that is too long and still ends it with a zero.
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", (root_ / "Vistel.ini").c_str());
        std::snprintf(DefaultFilesFolderPath, sizeof DefaultFilesFolderPath, "%s", (root_ / "defaults").c_str());
        // The old name is copied out before it is overwritten, because the global is a plain
        // character buffer and TearDown can only restore what was copied.
        std::snprintf(savedDefaultFileName_, sizeof savedDefaultFileName_, "%s", DefaultFileName);
        // SetUp creates neither this file nor the defaults folder, so a new document has no
        // default file to start from. Tests such as the measure bar's rely on a new document with
        // one measure.
        std::snprintf(DefaultFileName, sizeof DefaultFileName, "%s", "none.stv");
        char className[41] = {};
        // The class name comes from the string table and may have 40 characters plus the
        // terminator. Keeping it in a member gives lpszClassName a text that outlives this
        // function.
        LoadStringA(GetModuleHandleA(nullptr), kMainWindowClassStringId, className, sizeof className);
        className_ = className;
        WNDCLASSA record{};
        record.lpfnWndProc = AfxWndProc;
        record.lpszClassName = className_.c_str();
        // The result is not looked at. The class is never unregistered in TearDown, so from the
        // second test of a run on it already exists, and Win32 answers a second registration with
        // an error although the class can be used.
        RegisterClassA(&record);
        frame_ = new CMainFrame;
        // The class must be registered by now, and the handle read two lines below exists only
        // after this call has made the window.
        ASSERT_TRUE(frame_->LoadFrame(128, WS_OVERLAPPEDWINDOW));
        AfxSetMainWnd(frame_);
        // The main window is known in two places: as an object through the MFC call above and as a
        // bare handle here. The part voicing test reads the messages posted to this handle.
        MainWindowHandle = frame_->GetSafeHwnd();
        template_ = new SCStvMultiDocTemplate;
        AfxSetDocTemplate(template_);
        // The current tool and the dispatch state belong to the whole program, so both are
        // remembered here, before a test can install a tool of its own.
        keptTool_ = GetToolManager().GetCurrentToolID();
        keptDispatch_ = TheToolDispatchState;
    }
    void TearDown() override
    {
        // The tool leaves the table before the object dies. In the other order the table would for
        // a moment hold a pointer to a destroyed tool.
        if (tool_) {
            ToolTable::RemoveTool(tool_.get());
            tool_.reset();
        }
        GetToolManager().SetCurrentToolID(keptTool_);
        GetToolManager().SetEnabled(false);
        TheToolDispatchState = keptDispatch_;
        // The documents close first, while the frame that holds their windows still exists. Then
        // the frame's window goes, and last the object, which the fixture made with new and owns.
        if (frame_) {
            frame_->CloseAllScoreDocuments(false);
            frame_->DestroyWindow();
            delete frame_;
        }
        // With the windows gone, the current-window record and the scroll globals are emptied too,
        // so the next test's first window does not inherit a position or a handle.
        SetCurrentMusicWindow(nullptr, nullptr);
        ResetMusicViewScrollState();
        AfxSetMainWnd(nullptr);
        MainWindowHandle = nullptr;
        // The application forgets the template before it is deleted, so that it is not left with a
        // pointer to freed memory.
        AfxSetDocTemplate(nullptr);
        delete template_;
        std::snprintf(DefaultFileName, sizeof DefaultFileName, "%s", savedDefaultFileName_);
        // The overload with an error code does not throw, so a folder that cannot be removed
        // leaves a remnant but does not turn a passed test into a failed one.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
        // Comes after the last document has closed, since closing documents works on the very
        // score state that is put back here.
        keptScoreState_.PutBack();
    }

    // A null path asks the template for a new untitled document. A failed open comes back as null
    // through the cast, so callers assert on the result before they use it. Opening also makes the
    // new window the current one.
    CStavioDoc* OpenUntitled() { return dynamic_cast<CStavioDoc*>(template_->OpenDocumentFile(nullptr)); }
    // Gives the first view only. The test with two windows on one document reaches the second
    // through Views()[1] itself. A null document or one without views gives null.
    static CStavioView* ViewOf(CStavioDoc* document)
    {
        return document && !document->Views().empty() ? dynamic_cast<CStavioView*>(document->Views().front())
                                                       : nullptr;
    }
    // Goes through the view to its parent frame, so it inherits the null answer of ViewOf and
    // returns null as well if the parent is no score frame.
    static CStavioChildFrame* FrameOf(CStavioDoc* document)
    {
        CStavioView* view = ViewOf(document);
        return view ? dynamic_cast<CStavioChildFrame*>(view->GetParentFrame()) : nullptr;
    }
    // Does nothing for a document without a window. Otherwise it takes the MDI road, as a user's
    // click on another window would, instead of setting the current window directly.
    static void Activate(CStavioDoc* document)
    {
        if (CStavioChildFrame* frame = FrameOf(document))
            frame->MDIActivate();
    }
    // Adds the tool to the table, switches tool input on and makes the tool both current and
    // activated. The fixture keeps ownership, so the returned reference holds until TearDown. Call
    // it after the documents are open, as the tests here do.
    CountingTool& InstallCountingTool()
    {
        tool_ = std::make_unique<CountingTool>(kCountingToolId);
        ToolTable::AddTool(tool_.get());
        GetToolManager().SetEnabled(true);
        GetToolManager().SetCurrentToolID(kCountingToolId);
        // Choosing the tool is not enough for input to reach it. The pointer test sets this field
        // to 0 and sees the moves stop although the tool is still the current one.
        TheToolDispatchState.activatedToolId = kCountingToolId;
        return *tool_;
    }

    fs::path root_;
    char savedDefaultFileName_[260] = {};
    // Owns the text that the window class record pointed to during registration.
    std::string className_;
    CMainFrame* frame_ = nullptr;
    SCStvMultiDocTemplate* template_ = nullptr;
    // Empty unless a test called InstallCountingTool. Tests with a tool class of their own put a
    // local object into the table and must take it out themselves before it goes out of scope.
    std::unique_ptr<CountingTool> tool_;
    int32_t keptTool_ = 0;
    ToolDispatchState keptDispatch_;
};

}  // namespace
}  // namespace score_windows_test

using score_windows_test::ScoreWindows;

// ---- View state ----------------------------------------------------------

TEST(ScoreWindowViewState, AFreshStateHoldsItsConstructedValues)
{
    // Built directly, without a document or a window, so the values are those of the constructor
    // alone. The redraw level of 2 is the same one that a complete paint leaves behind, as the
    // update hint test shows.
    const ViewState state;
    EXPECT_EQ(state.pendingRedrawLevel, 2);
    EXPECT_EQ(state.scrollViewTopOffset, 288);
    EXPECT_EQ(state.caretMeasure, 1);
    EXPECT_EQ(state.caretStaff, 1);
    EXPECT_EQ(state.caretWord, 4);
    EXPECT_EQ(state.scoreZoom, 0);
    EXPECT_EQ(state.part, 0);
}

TEST(ScoreWindowViewState, ZoomLimitsDependOnTheViewMode)
{
    struct Case {
        int32_t percent;
        int32_t mode;
        int16_t expected;
    };
    // The ceiling is 1000 in the three modes tried, while the floor depends on the mode: 5 becomes
    // 10 in page view, 50 becomes 64 in studio view. A value that sits exactly on a limit, such as
    // 10, 64 or 1000, passes unchanged.
    for (const Case& c : {Case{5, kPageViewMode, 10}, Case{50, kStudioViewMode, 64}, Case{1500, kPageViewMode, 1000},
                          Case{1000, kScrollViewMode, 1000}, Case{1200, kStudioViewMode, 1000},
                          Case{64, kStudioViewMode, 64}, Case{10, kScrollViewMode, 10}}) {
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(ClampViewZoom(c.percent, c.mode), c.expected);
    }
}

TEST_F(ScoreWindows, ANewWindowTakesItsZoomFromTheSettingWithinTheLimitsAndItsListIds)
{
    // Two settings lie outside the limits of page view and one inside: 5 is raised to 10, 1200
    // lowered to 1000, and 250 is taken as it is.
    for (const auto& [setting, expected] : std::vector<std::pair<int, int16_t>>{{5, 10}, {1200, 1000}, {250, 250}}) {
        SCOPED_TRACE(setting);
        // The setting has to be written before the document opens, because the window takes its
        // zoom while it is being made.
        ASSERT_TRUE(SetSettingInt(MakeSettingID(kSettingsSectionSettings, 186), setting));
        CStavioDoc* document = OpenUntitled();
        ASSERT_NE(document, nullptr);
        ViewState* state = ViewOf(document)->GetViewState();
        EXPECT_EQ(state->scoreZoom, expected);
        // The zoom for parts starts from the same setting as the zoom for the score, but it is a
        // field of its own and must be limited too.
        EXPECT_EQ(state->partZoom, expected);
        EXPECT_EQ(state->viewMode, kPageViewMode);
        EXPECT_EQ(state->studioViewListId, -136);
        EXPECT_EQ(state->scrollViewListId, 0);
        EXPECT_EQ(state->page, 1);
        // Ties the window's state to the engine's number of the document, the one that
        // CurrentDocumentNumber is compared with elsewhere.
        EXPECT_EQ(state->document, document->GetEngineDocument());
        EXPECT_EQ(GetCurrentViewPercent(), float(expected)) << "the new window is the current one";
        // Closed inside the loop so that the next pass again opens the only window and the current
        // view percent cannot come from an older one.
        document->Close(false);
    }
}

TEST_F(ScoreWindows, SwitchingWindowsABAGivesABackItsOwnView)
{
    // The road is A, then B, then A again. While A is current its view lives in globals; opening B
    // has to store those into A, and activating A has to load them back.
    CStavioDoc* a = OpenUntitled();
    ASSERT_NE(a, nullptr);
    CStavioChildFrame* frameA = FrameOf(a);
    ASSERT_EQ(GetMusicWindowItem(kMusicWindowFrameItem), frameA->GetSafeHwnd());
    // This and the next lines give A values that differ from what a new window has: zoom 200,
    // layer 2, unit 3, scroll positions 77 and 33. A value lost in the switch therefore cannot
    // pass by chance.
    ASSERT_TRUE(frameA->SetZoom(200));
    SetCurrentLayer(2);
    SetMeasurementUnit(MeasurementUnit(3));
    GetMusicViewScrollState().vertScrollPos = 77;
    GetMusicViewScrollState().pageBarScrollPos = 33;
    ViewState* stateA = ViewOf(a)->GetViewState();
    // The pointer itself is remembered, because the current selection is the list inside the
    // window's state and not a copy. After the switch back the very same address must be current.
    SelectionList* selectionA = GetSelectionList();
    EXPECT_EQ(selectionA, &stateA->selection);
    stateA->caretMeasure = 5;
    stateA->caretStaff = 2;

    // Opening B is the first switch. Nothing asks A to save, so the values written above survive
    // only if the change of window stores them.
    CStavioDoc* b = OpenUntitled();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(GetMusicWindowItem(kMusicWindowFrameItem), FrameOf(b)->GetSafeHwnd());
    EXPECT_EQ(GetCurrentViewPercent(), 100.0f);
    // A new window starts at the top although the global held 77 a moment ago, so the scroll state
    // is replaced and not carried over.
    EXPECT_EQ(GetMusicViewScrollState().vertScrollPos, 0);
    EXPECT_EQ(GetSelectionList(), &ViewOf(b)->GetViewState()->selection);
    // B now changes the same globals. If the windows shared them, A would come back with layer 1,
    // unit 5 and position 9.
    SetCurrentLayer(1);
    SetMeasurementUnit(MeasurementUnit(5));
    GetMusicViewScrollState().vertScrollPos = 9;

    // The second switch, by activation and not by opening, must restore the same set of values.
    Activate(a);
    EXPECT_EQ(GetMusicWindowItem(kMusicWindowFrameItem), frameA->GetSafeHwnd());
    EXPECT_EQ(GetCurrentViewPercent(), 200.0f);
    EXPECT_EQ(GetCurrentLayer(), 2);
    EXPECT_EQ(int(GetMeasurementUnit()), 3);
    EXPECT_EQ(GetMusicViewScrollState().vertScrollPos, 77);
    EXPECT_EQ(GetMusicViewScrollState().pageBarScrollPos, 33);
    EXPECT_EQ(GetSelectionList(), selectionA);
    EXPECT_EQ(stateA->caretMeasure, 5);
    EXPECT_EQ(stateA->caretStaff, 2);
    // The engine's current document follows the window. Without this, edits after the switch would
    // go to B's score.
    EXPECT_EQ(CurrentDocumentNumber, a->GetEngineDocument());
    // B kept its own.
    EXPECT_EQ(ViewOf(b)->GetViewState()->layer, 1);
    // The scroll position of a window that is not current is held by the view object, whereas its
    // layer is held in the ViewState.
    EXPECT_EQ(ViewOf(b)->savedVertScrollPos, 9);
}

TEST_F(ScoreWindows, AWindowSwitchedFromAPartToTheScoreRemembersThePartAndADeletedPartShowsTheScore)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    CStavioView* view = ViewOf(document);
    ViewState* state = view->GetViewState();
    // Part 7 has no definition: the window shows the score.
    SetViewPart(view, 7, 0, 0);
    // A request for a part without a definition is not kept as 7. It falls back to 0, the score.
    EXPECT_EQ(state->part, 0);
    EXPECT_EQ(GetViewPart(view), 0);
    // A window showing part 7 (defined) goes back to the score and keeps 7.
    SCPartDefinition definition;
    // Once a definition with this id is saved, part 7 counts as existing, which is what separates
    // this case from the one above.
    definition.partID = 7;
    ASSERT_TRUE(definition.Save());
    // Written directly into the state, past SetViewPart, so that the window simply counts as
    // showing part 7 when the call below switches it to the score.
    state->part = 7;
    SetViewPart(view, 0, 0, 0);
    EXPECT_EQ(state->part, 0);
    // The part that was left is remembered: part goes from 7 to 0 and previousPart from its old
    // value to 7.
    EXPECT_EQ(state->previousPart, 7);
}

TEST_F(ScoreWindows, WithoutAWindowTheAccessFunctionsAnswerNothing)
{
    // Without a current window the functions fall back to neutral answers: null for pointers, 100
    // for a zoom, page view for the mode, 0 for ids and levels. Callers may thus ask without
    // checking for a window first.
    SetCurrentMusicWindow(nullptr);
    EXPECT_EQ(GetViewStateOfWindow(nullptr), nullptr);
    EXPECT_EQ(GetWindowViewPercent(nullptr), 100);
    EXPECT_EQ(GetCurrentViewPercent(), 100.0f);
    // The request for 300 has nowhere to go, so the answer is the neutral 100 and not the number
    // that was asked for.
    EXPECT_EQ(SetCurrentViewPercent(300), 100);
    EXPECT_FALSE(ZoomCurrentView(200));
    EXPECT_EQ(GetMusicWindowDocumentID(), 0);
    EXPECT_EQ(GetCurrentViewMode(), kPageViewMode);
    EXPECT_EQ(MusicViewFromWindow(nullptr), nullptr);
    EXPECT_EQ(GetPendingRedrawLevel(nullptr), 0);
    EXPECT_EQ(GetViewPart(nullptr), 0);
    // This call and the two below have no result to check. The test shows that they return without
    // a window, and the deferral is paired with a resume so no count is left behind.
    SetCurrentViewMode(kScrollViewMode, true);
    DeferPaintAllViews();
    ResumePaintAllViews();
}

TEST_F(ScoreWindows, TheCurrentWindowIsNotKeptWhenItClosesWithoutBeingActive)
{
    // B is opened last and is therefore the active window. Making A current by hand separates the
    // two notions, which normally go together.
    CStavioDoc* a = OpenUntitled();
    CStavioDoc* b = OpenUntitled();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // A is current while B is the active window.
    SetCurrentMusicWindow(FrameOf(a)->GetSafeHwnd());
    ASSERT_EQ(GetMusicWindowItem(kMusicWindowFrameItem), FrameOf(a)->GetSafeHwnd());
    // A closes while it is current but not active, so no activation of another window comes along
    // to replace the record.
    a->Close(false);
    // The record has to be emptied in the closing itself. Otherwise the frame and view items would
    // still name windows that no longer exist.
    EXPECT_EQ(GetMusicWindowItem(kMusicWindowFrameItem), nullptr);
    EXPECT_EQ(GetMusicWindowItem(kMusicViewItem), nullptr);
    EXPECT_EQ(GetCurrentMusicView(), nullptr);
}

// Whether a command of the frame's menus can be chosen now, as the menu asks
// when it opens.
bool CommandEnabled(CFrameWnd* frame, UINT id)
{
    // Builds the same question that a menu asks for one of its items when it opens.
    CCmdUI ui;
    ui.m_nID = id;
    // TRUE asks that a command for which no handler is found counts as disabled, so a command that
    // nobody answers reads as greyed here.
    ui.DoUpdate(frame, TRUE);
    return ui.m_bEnabled;
}

TEST_F(ScoreWindows, AfterTheLastWindowClosesByAnyRoadNoWindowIsCurrentAndScoreCommandsAreGreyed)
{
    // Four ways to close the last window, each as a function of the document. Those that act
    // through the main frame ignore the argument and rely on the last document being the active
    // one.
    const std::vector<std::pair<const char*, std::function<void(CStavioDoc*)>>> roads = {
        {"the document's close", [](CStavioDoc* document) { document->Close(false); }},
        {"File > Close", [this](CStavioDoc*) {
             SendMessageA(frame_->GetSafeHwnd(), WM_COMMAND, ID_FILE_CLOSE, 0);
         }},
        {"the window's close", [](CStavioDoc* document) { FrameOf(document)->SendMessage(WM_CLOSE); }},
        {"closing every document", [this](CStavioDoc*) { frame_->CloseAllScoreDocuments(false); }},
    };
    for (const auto& [road, close] : roads) {
        SCOPED_TRACE(road);
        // Two documents are opened and one closed first, so each road starts where one window has
        // already gone and one is still current. This also shows that closing one of two keeps the
        // score commands alive.
        CStavioDoc* first = OpenUntitled();
        CStavioDoc* last = OpenUntitled();
        ASSERT_TRUE(first && last);
        first->Close(false);
        ASSERT_EQ(GetMusicWindowItem(kMusicWindowFrameItem), FrameOf(last)->GetSafeHwnd());
        ASSERT_TRUE(CommandEnabled(frame_, ID_FILE_SAVE));
        close(last);
        // The MDI child must be gone before the records are judged. Otherwise a null record could
        // mean that the window was merely not current.
        ASSERT_TRUE(frame_->MDIChildren().empty());
        EXPECT_EQ(GetMusicWindowItem(kMusicWindowFrameItem), nullptr);
        EXPECT_EQ(GetMusicWindowItem(kMusicViewItem), nullptr);
        EXPECT_EQ(GetCurrentMusicView(), nullptr);
        EXPECT_EQ(GetViewStateOfWindow(nullptr), nullptr);
        EXPECT_EQ(frame_->GetActiveDocument(), nullptr);
        // What needs a score has none to reach.
        for (const UINT command : {UINT(ID_FILE_SAVE), UINT(ID_FILE_SAVE_AS), UINT(ID_FILE_CLOSE),
                                   UINT(ID_FILE_PRINT), UINT(ID_WINDOW_TILE), UINT(ID_WINDOW_NEW_WINDOW)})
            EXPECT_FALSE(CommandEnabled(frame_, command)) << command;
        // Opening a file needs no score, so it stays available and shows that the commands were
        // not simply all switched off.
        EXPECT_TRUE(CommandEnabled(frame_, ID_FILE_OPEN));
        // A command that needs a score does nothing now.
        SendMessageA(frame_->GetSafeHwnd(), WM_COMMAND, ID_FILE_SAVE, 0);
        // The save command was sent straight to the frame, past the greyed menu item. It must find
        // no score and must not bring a current window into being.
        EXPECT_EQ(GetMusicWindowItem(kMusicWindowFrameItem), nullptr);
    }
}

// ---- Input and paint roads -----------------------------------------------

TEST_F(ScoreWindows, OnlyTheCurrentWindowsViewSendsClicksToTheTool)
{
    CStavioDoc* a = OpenUntitled();
    CStavioDoc* b = OpenUntitled();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Installed after both documents are open, so opening them cannot change the tool that the
    // clicks are meant for.
    score_windows_test::CountingTool& tool = InstallCountingTool();
    ASSERT_EQ(GetMusicWindowItem(kMusicViewItem), ViewOf(b)->GetSafeHwnd());
    // Through the queue, as the mouse gives them (the button state comes
    // with the message).
    const auto click = [](HWND window) {
        // Press and release are posted and then taken off the queue, because the button state
        // follows the messages as they are removed. The null window in PeekMessageA takes messages
        // for any window of this thread.
        PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
        MSG message{};
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    };
    // A is visible but not current. Its view must keep the click from the tool, and the click
    // alone must not make A current either.
    click(ViewOf(a)->GetSafeHwnd());
    EXPECT_EQ(tool.mouseDowns, 0) << "the click reached no tool";
    EXPECT_EQ(GetMusicWindowItem(kMusicViewItem), ViewOf(b)->GetSafeHwnd());
    // The same click in the current window's view arrives exactly once, so the zero above was not
    // due to a tool that is deaf.
    click(ViewOf(b)->GetSafeHwnd());
    EXPECT_EQ(tool.mouseDowns, 1);
}

TEST_F(ScoreWindows, PointerMovesOverTheCurrentWindowsViewReachTheToolWithTheirPoints)
{
    CStavioDoc* a = OpenUntitled();
    CStavioDoc* b = OpenUntitled();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    score_windows_test::CountingTool& tool = InstallCountingTool();
    ASSERT_EQ(GetMusicWindowItem(kMusicViewItem), ViewOf(b)->GetSafeHwnd());
    // Takes the button state as a parameter, so the same road serves a plain move and a drag.
    const auto move = [](HWND window, int x, int y, WPARAM buttons) {
        PostMessageA(window, WM_MOUSEMOVE, buttons, MAKELPARAM(x, y));
        MSG message{};
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    };
    move(ViewOf(a)->GetSafeHwnd(), 10, 20, 0);
    EXPECT_TRUE(tool.moves.empty()) << "another window's view keeps its moves";
    move(ViewOf(b)->GetSafeHwnd(), 30, 40, 0);
    // The second move carries the left button. It must arrive as a move like the first, with its
    // own point.
    move(ViewOf(b)->GetSafeHwnd(), 35, 47, MK_LBUTTON);
    ASSERT_EQ(tool.moves.size(), 2u) << "with a button held too";
    EXPECT_EQ(tool.moves[0].x, 30);
    EXPECT_EQ(tool.moves[0].y, 40);
    EXPECT_EQ(tool.moves[1].x, 35);
    EXPECT_EQ(tool.moves[1].y, 47);
    // With the tools' input refused, nothing reaches the tool.
    TheToolDispatchState.activatedToolId = 0;
    // The tool is still installed and still the current one. Only the activated id was cleared,
    // and that alone stops the move, so the count stays at 2.
    move(ViewOf(b)->GetSafeHwnd(), 50, 60, 0);
    EXPECT_EQ(tool.moves.size(), 2u);
}

TEST_F(ScoreWindows, ATimerGoesToTheToolWhateverItAnswers)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    score_windows_test::CountingTool& tool = InstallCountingTool();
    // The timer message is sent once per answer and the view returns 0 both times, so the tool's
    // answer does not leak into the message's result. Two passes make two calls.
    for (const bool answer : {false, true}) {
        tool.timerAnswer = answer;
        EXPECT_EQ(SendMessageA(ViewOf(document)->GetSafeHwnd(), WM_TIMER, 7, 0), 0);
    }
    EXPECT_EQ(tool.timers, 2);
}

TEST_F(ScoreWindows, UpdateHintsKeepTheSmallestLevelAndChooseTheirViews)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    CStavioView* view = ViewOf(document);
    HWND window = view->GetSafeHwnd();
    ViewState* state = view->GetViewState();
    // Paints what opening left invalid, so that an update area found later can only come from the
    // hints below.
    UpdateWindow(window);
    ASSERT_EQ(state->pendingRedrawLevel, 2) << "a complete drawing allows replaying";
    RECT update{};

    // A hint carries a redraw level in its low bits. Level 2 comes first and 0 second, and the
    // smaller one wins, since level 0 demands more drawing than a replay. In the other order the
    // result would be the same.
    view->OnUpdate(nullptr, 2, nullptr);
    view->OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(GetPendingRedrawLevel(view), 0);
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
    // The paint consumes the level: it goes back to 2, which the next block checks after a hint
    // that touches nothing.
    UpdateWindow(window);

    // 0x18 is 0x8 and 0x10 together. One limits the hint to the current window's view, the other
    // to views that are not current, so no view fits both and nothing is invalidated.
    view->OnUpdate(nullptr, 0x18, nullptr);
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE)) << "0x18 selects no view";
    EXPECT_EQ(GetPendingRedrawLevel(view), 2);

    // Something has to be pending before it can be cancelled, so the whole view is invalidated
    // first.
    InvalidateRect(window, nullptr, FALSE);
    view->OnUpdate(nullptr, 0x3000, nullptr);
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE)) << "0x3000 cancels the pending paint";

    // Only the current window's view: this view is the current window's.
    view->OnUpdate(nullptr, 0x10, nullptr);
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
    // 0x8 picks the current window's view, which this one is, and 0x2 is the level. The 0x10 hint
    // just before left the view alone for the opposite reason.
    view->OnUpdate(nullptr, 0x8 | 0x2, nullptr);
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
    const int32_t before = CountViewPaintsDrawn();
    // 0x1008 is 0x1000 with 0x8: the current view, painted before the call returns. The counter
    // rises by one with no UpdateWindow in between.
    view->OnUpdate(nullptr, 0x1008, nullptr);
    EXPECT_EQ(CountViewPaintsDrawn(), before + 1) << "0x1000 paints at once";
}

TEST_F(ScoreWindows, DeferredPaintsCollectTheirAreasAndPaintOnceTheCountReturnsToZero)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    CStavioView* view = ViewOf(document);
    HWND window = view->GetSafeHwnd();
    UpdateWindow(window);
    // Paints are judged by a counter that goes up when a view really draws, so a paint message
    // that is only swallowed leaves it alone.
    const int32_t before = CountViewPaintsDrawn();

    // The argument is the amount by which the deferral count rises, and calls add up: 2 and 2 make
    // 4. A resume must take off the same amount.
    view->SuspendPainting(2);
    view->SuspendPainting(2);
    const RECT first{10, 10, 20, 20};
    const RECT second{100, 50, 130, 70};
    InvalidateRect(window, &first, FALSE);
    // UpdateWindow forces the paint message to arrive now. While painting is deferred the view
    // records the area and validates it instead of drawing.
    UpdateWindow(window);
    InvalidateRect(window, &second, FALSE);
    UpdateWindow(window);
    EXPECT_EQ(CountViewPaintsDrawn(), before);
    // A reference into the live state, not a copy. The two areas (10,10)-(20,20) and
    // (100,50)-(130,70) have grown into one box from (10,10) to (130,70), the smallest that holds
    // both.
    const RECT& pending = view->GetViewState()->pendingRect;
    EXPECT_EQ(pending.left, 10);
    EXPECT_EQ(pending.top, 10);
    EXPECT_EQ(pending.right, 130);
    EXPECT_EQ(pending.bottom, 70);

    // Takes 2 off the 4. The count is still above zero, so the collected area has to wait.
    view->ResumePainting(2);
    EXPECT_EQ(CountViewPaintsDrawn(), before) << "still deferred by 2";
    // The count reaches zero here, and the collected box is painted in one go: two areas, one
    // paint.
    view->ResumePainting(2);
    EXPECT_EQ(CountViewPaintsDrawn(), before + 1) << "the union painted once";
    // The box is emptied after use. Left as it was, it would be joined to the areas of the next
    // deferral and repaint too much.
    EXPECT_EQ(view->GetViewState()->pendingRect.right, 0);

    // All views through the window functions.
    DeferPaintAllViews();
    // The functions for all views nest in the same way, so two deferrals need two resumes before
    // the invalid area is drawn.
    DeferPaintAllViews();
    InvalidateRect(window, &first, FALSE);
    UpdateWindow(window);
    ResumePaintAllViews();
    EXPECT_EQ(CountViewPaintsDrawn(), before + 1);
    ResumePaintAllViews();
    EXPECT_EQ(CountViewPaintsDrawn(), before + 2);
}

TEST_F(ScoreWindows, APaintWhilePrintingValidatesWithoutDrawing)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    HWND window = ViewOf(document)->GetSafeHwnd();
    UpdateWindow(window);
    const int32_t before = CountViewPaintsDrawn();
    // The output kind belongs to the global graphics state, so it is put back right after the
    // paint and before the checks.
    const uint16_t kept = GlobalGState.GetOutputKind();
    GlobalGState.SetOutputKind(0x04);  // a printer
    InvalidateRect(window, nullptr, FALSE);
    // The paint message arrives while the global state is aimed at a printer. Drawing now would go
    // through that state, so the view declines.
    UpdateWindow(window);
    GlobalGState.SetOutputKind(kept);
    RECT update{};
    // The area must still be validated. Windows keeps sending paint messages for as long as an
    // update area remains, so refusing without validating would never come to rest.
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
    EXPECT_EQ(CountViewPaintsDrawn(), before);
}

// ---- Zoom and view modes ---------------------------------------------------

TEST_F(ScoreWindows, ZoomStaysWithinTheLimitsOfTheViewMode)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    CStavioChildFrame* frame = FrameOf(document);
    // The call answers whether the zoom changed, not whether the wish was met: 5 is held to 10,
    // and since the window stood at 100 that is a change.
    EXPECT_TRUE(frame->SetZoom(5));
    EXPECT_EQ(GetCurrentViewPercent(), 10.0f);
    EXPECT_TRUE(frame->SetZoom(1500));
    EXPECT_EQ(GetCurrentViewPercent(), 1000.0f);
    // The window already stands at 1000 after the request for 1500, so asking for 1000 is no
    // change and the answer is false.
    EXPECT_FALSE(frame->SetZoom(1000)) << "an unchanged zoom changes nothing";
    frame->SetViewMode(kStudioViewMode, false, 0);
    EXPECT_EQ(GetCurrentViewMode(), kStudioViewMode);
    // The same kind of request as before, now judged by the floor of studio view: 50 becomes 64,
    // where page view would have kept 50.
    EXPECT_TRUE(frame->SetZoom(50));
    EXPECT_EQ(GetCurrentViewPercent(), 64.0f);
    // The global setter obeys the same floor as the frame's own SetZoom, so 20 cannot slip in by
    // this road.
    EXPECT_EQ(SetCurrentViewPercent(20), 64);
    EXPECT_EQ(GetCurrentViewPercent(), 64.0f) << "studio view stores 64 at least";
}

TEST_F(ScoreWindows, ZoomingScalesTheScrollPositionsAndThePreviousZoomSwapsBack)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    CStavioChildFrame* frame = FrameOf(document);
    // -1 is no percentage but the wish for the previous zoom. Until a zoom has been changed once
    // there is none, and the call answers false.
    EXPECT_FALSE(frame->SetZoom(-1)) << "no previous zoom right after opening";
    MusicViewScrollState& scroll = GetMusicViewScrollState();
    // An odd number, so that rounding shows. From 100 to 200 percent it doubles to 602, and back
    // it halves to 301 without drift.
    scroll.vertScrollPos = 301;
    ASSERT_TRUE(frame->SetZoom(200));
    EXPECT_EQ(scroll.vertScrollPos, 602);
    EXPECT_TRUE(ZoomCurrentView(-1));
    EXPECT_EQ(GetCurrentViewPercent(), 100.0f);
    EXPECT_EQ(scroll.vertScrollPos, 301);
    // The previous zoom is swapped and not used up: 200, 100 and 200 again by the same call, with
    // the scroll position following each time.
    EXPECT_TRUE(ZoomCurrentView(-1));
    EXPECT_EQ(GetCurrentViewPercent(), 200.0f);
    EXPECT_EQ(scroll.vertScrollPos, 602);
    // Written straight into the scroll state, so the window now stands at 301 at 200 percent.
    // Going to 75 gives 301 * 75 / 200 = 112.875.
    scroll.vertScrollPos = 301;
    ASSERT_TRUE(frame->SetZoom(75));
    EXPECT_EQ(scroll.vertScrollPos, 113) << "112.875 to the nearest";
}

TEST_F(ScoreWindows, ScrollViewGivesThePageLayoutToolsPlaceToTheSelectionTool)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    GetToolManager().SetEnabled(true);
    // The page layout tool is made current while page view is shown, so the change of view mode is
    // the only thing that can take it away.
    GetToolManager().SetCurrentToolID(kPageLayoutToolId);
    SendMessageA(FrameOf(document)->GetSafeHwnd(), WM_COMMAND, kCmdScrollView, 0);
    EXPECT_EQ(GetCurrentViewMode(), kScrollViewMode);
    EXPECT_EQ(GetCurrentToolID(), kScrollViewFallbackToolId);
    // The toggle command goes through OnCmdMsg and not through a window message. It leads back to
    // page view, and nothing is claimed here about which tool is current afterwards.
    FrameOf(document)->OnCmdMsg(kCmdToggleScrollView, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(GetCurrentViewMode(), kPageViewMode);
}

// ---- Interface style -------------------------------------------------------

namespace score_windows_test {
namespace {

// Deletes the two stored values and leaves the key itself. A key that does not exist yet means
// nothing was stored, so a failed open is simply the finished state.
void DeleteInterfaceStyle()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kInterfaceStyleKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, kBackgroundSettingsValue);
        RegDeleteValueA(key, kPaperSettingsValue);
        RegCloseKey(key);
    }
}

// Puts the program-wide records back to their first-start state.
struct InterfaceStyleReset {
    // Runs at both ends: on entry, so that an earlier test's colours do not count, and on exit, so
    // that this one's do not remain. As a destructor it also runs when an ASSERT leaves the test
    // early.
    InterfaceStyleReset() { Reset(); }
    ~InterfaceStyleReset() { Reset(); }
    static void Reset()
    {
        // The stored values go first and the records in memory after them, so nothing read later
        // can bring an old setting back.
        DeleteInterfaceStyle();
        for (TextureSettings* s : {&GetBackgroundSettings(), &GetPaperSettings()}) {
            s->textureOn = 0;
            s->tiled = 0;
            // Clears the whole array and not just its first character, because the name is stored
            // with the record as a block of fixed size and old text behind the zero would be saved
            // with it.
            std::memset(s->fileName, 0, sizeof s->fileName);
            SetTexturePicture(*s, nullptr);
        }
        GetBackgroundSettings().colour = 0xC0C0C0;
        GetPaperSettings().colour = 0xFFFFFF;
        // Last of all, the mark that the settings have been loaded is dropped. The next user then
        // starts as on a first start.
        ForgetLoadedTextureSettings();
    }
};

}  // namespace
}  // namespace score_windows_test

TEST(InterfaceStyle, TheFirstStartShowsALightGreyDeskAndWhitePaperWithoutTexture)
{
    score_windows_test::InterfaceStyleReset reset;
    const TextureSettings& desk = GetBackgroundSettings();
    const TextureSettings& paper = GetPaperSettings();
    EXPECT_EQ(desk.colour, COLORREF(0xC0C0C0));
    EXPECT_EQ(desk.textureOn, 0);
    EXPECT_EQ(desk.tiled, 0);
    EXPECT_EQ(desk.fileName[0], '\0');
    EXPECT_EQ(paper.colour, COLORREF(0xFFFFFF));
    EXPECT_EQ(paper.textureOn, 0);
}

TEST(InterfaceStyle, SavingAndReadingBackReproducesTheFourStoredFields)
{
    score_windows_test::InterfaceStyleReset reset;
    TextureSettings& desk = GetBackgroundSettings();
    // The four fields get values that differ from the defaults, so a field that is skipped in
    // saving or in reading shows up.
    desk.textureOn = 1;
    desk.tiled = 1;
    std::snprintf(desk.fileName, sizeof desk.fileName, "%s", "C:\\Textures\\oak.png");
    desk.colour = RGB(12, 34, 56);
    SaveBackgroundSettings();
    // The stored value is 266 bytes with the colour at offset 262.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kInterfaceStyleKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // The buffer is larger than the stored value, so the size that comes back is the value's real
    // size and not the limit of the buffer.
    uint8_t bytes[300] = {};
    DWORD size = sizeof bytes;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExA(key, kBackgroundSettingsValue, nullptr, &type, bytes, &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, DWORD(REG_BINARY));
    // The colour starts at 262 and takes four bytes, which makes 266. The layout is fixed, since
    // settings stored earlier must remain readable.
    EXPECT_EQ(size, 266u);
    // A COLORREF keeps red in its lowest byte, so RGB(12, 34, 56) lies in memory as 12, 34, 56 in
    // that order.
    EXPECT_EQ(bytes[262], 12);
    EXPECT_EQ(bytes[263], 34);
    EXPECT_EQ(bytes[264], 56);

    // The record in memory is emptied before reading, so what the checks below find must have come
    // from the registry.
    desk.textureOn = 0;
    desk.tiled = 0;
    desk.fileName[0] = '\0';
    desk.colour = 0;
    ASSERT_TRUE(LoadBackgroundSettings());
    EXPECT_EQ(desk.textureOn, 1);
    EXPECT_EQ(desk.tiled, 1);
    EXPECT_STREQ(desk.fileName, "C:\\Textures\\oak.png");
    EXPECT_EQ(desk.colour, RGB(12, 34, 56));
}

TEST(InterfaceStyle, AStoredNameWithoutItsTerminatorIsIgnoredAndTheDefaultsStay)
{
    score_windows_test::InterfaceStyleReset reset;
    uint8_t bytes[kTextureSettingsStoredSize];
    // Filling the block with one letter leaves no zero byte in the part that holds the name. Code
    // that trusted it would read on past the name's end.
    std::memset(bytes, 'a', sizeof bytes);
    bytes[0] = 1;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kInterfaceStyleKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, kPaperSettingsValue, 0, REG_BINARY, bytes, sizeof bytes), ERROR_SUCCESS);
    RegCloseKey(key);
    // Loading still answers true, but the malformed value is dropped as a whole: the colour stays
    // white and the texture stays off although the first byte says otherwise.
    ASSERT_TRUE(LoadPaperSettings());
    EXPECT_EQ(GetPaperSettings().colour, COLORREF(0xFFFFFF));
    EXPECT_EQ(GetPaperSettings().textureOn, 0);
    EXPECT_EQ(GetPaperSettings().fileName[0], '\0');
    // A value of the wrong size is no setting either.
    TextureSettings probe{0, 0, {}, 0xFFFFFF, nullptr};
    // 10 bytes cannot hold the record of 266. The size is checked before a field is taken from the
    // block.
    EXPECT_FALSE(ReadTextureSettings(bytes, 10, probe));
}

TEST(InterfaceStyle, TheToolbarSizeFollowsTheDisplay)
{
    struct Case {
        // 64 bits wide because 32 bits per pixel give 2 to the power of 32 colours, one more than
        // an unsigned 32-bit number can hold.
        int64_t colours;
        int32_t width;
        int32_t height;
        int32_t size;
        int32_t style;
    };
    // The larger size needs both a display beyond 640 x 480 and more than 256 colours. 641 x 481
    // is just enough, 640 x 480 is not, and 1280 x 1024 with 256 colours fails on the colours
    // alone.
    for (const Case& c : {Case{int64_t(1) << 24, 800, 600, 1, 9}, Case{int64_t(1) << 24, 640, 480, 0, 6},
                          Case{256, 1280, 1024, 0, 6}, Case{int64_t(1) << 32, 641, 481, 1, 9}}) {
        SCOPED_TRACE(c.width);
        const ToolBarSize chosen = ChooseToolBarSize(c.colours, c.width, c.height);
        EXPECT_EQ(chosen.size, c.size);
        EXPECT_EQ(chosen.style, c.style);
    }
    int32_t size = -1;
    int32_t style = -1;
    GetToolBarSize(&size, &style);
    // This answer depends on the display of the machine that runs the test, so either pair is
    // accepted. A mixture such as size 1 with style 6 is not.
    EXPECT_TRUE((size == 1 && style == 9) || (size == 0 && style == 6));
}

// ---- End to end ------------------------------------------------------------

namespace score_windows_test {
namespace {

// Weighted brightness with shares that add up to 100, so white gives 255 and the desk colour
// C0C0C0 gives 192. With the limit of 128 used for dark pixels, desk and paper are both light.
uint32_t PageGrey(uint32_t rgb)
{
    return (((rgb >> 16) & 0xFF) * 30 + ((rgb >> 8) & 0xFF) * 59 + (rgb & 0xFF) * 11) / 100;
}

// Staves as [top line row, bottom line row]: runs of rows no further apart
// than `gap`.
std::vector<std::pair<int, int>> PageStaves(const std::vector<int>& lineRows, int gap = 20)
{
    // The rows must come in ascending order, as StaffLineRows delivers them. With a gap of 20 the
    // rows 50, 56, 62, 68, 74, 120 give the pairs 50 to 74 and 120 to 120.
    std::vector<std::pair<int, int>> staves;
    for (const int row : lineRows) {
        // The distance is measured from the last row of the group and not from its first, so a
        // staff may be taller than the gap and still stay in one piece.
        if (staves.empty() || row - staves.back().second > gap)
            staves.emplace_back(row, row);
        else
            staves.back().second = row;
    }
    return staves;
}

// The view's own surface as 0xRRGGBB pixels.
struct ViewPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    // Pixels lie row after row, so the index is y times the width plus x. The coordinates must lie
    // inside the picture.
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    // Anything below the middle of the grey scale counts as dark, which lets lines pass that were
    // softened at their edges but leaves out the grey desk.
    bool Dark(int x, int y) const { return PageGrey(At(x, y)) < 128; }
};

ViewPicture ReadViewPicture(HWND view)
{
    ViewPicture picture;
    int stride = 0;
    // The pixels belong to the window's surface. They are copied out so that a picture taken
    // earlier can still be compared after the next paint has changed the surface.
    const BYTE* bytes = StvGdiGetWindowPixels(view, &picture.width, &picture.height, &stride);
    // A window without a surface gives an empty picture. Its width of 0 then fails the size check
    // that the end-to-end tests make first.
    if (!bytes)
        return ViewPicture{};
    for (int y = 0; y < picture.height; ++y) {
        // The stride is counted in bytes and may exceed four times the width, so the row's address
        // is worked out on bytes before it is read as pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(bytes + size_t(y) * size_t(stride));
        for (int x = 0; x < picture.width; ++x)
            picture.pixels.push_back(row[x] & 0xFFFFFF);
    }
    return picture;
}

// Lines of the picture below row `top` dark over more than half of the
// columns [left, right); a line two pixels thick counts once, at its last row.
std::vector<int> StaffLineRows(const ViewPicture& picture, int left, int right, int top)
{
    std::vector<int> rows;
    // A row counts when more than half of its columns are dark. Notes, stems and clefs cover far
    // less of a row than a staff line does.
    for (int y = top; y < picture.height; ++y) {
        int dark = 0;
        for (int x = left; x < right; ++x)
            dark += picture.Dark(x, y) ? 1 : 0;
        // A dark row is new unless the row just above was dark too. Rows 50 and 51 give a single
        // entry that is moved on from 50 to 51.
        if (dark * 2 > right - left && (rows.empty() || rows.back() != y - 1))
            rows.push_back(y);
        else if (dark * 2 > right - left)
            rows.back() = y;
    }
    return rows;
}

// The first column of a row that is not desk.
int FirstPaperColumn(const ViewPicture& picture, int y, uint32_t desk)
{
    // Searches from the left edge and returns -1 when the whole row is desk, so a caller can tell
    // an empty row from paper that starts at column 0.
    for (int x = 0; x < picture.width; ++x)
        if (picture.At(x, y) != desk)
            return x;
    return -1;
}

// A new untitled document holds one staff and one measure: a second staff
// (bass clef) joins it and measures are appended up to `measures`.
void ExtendNewDocument(int measures)
{
    // The helper works on whatever document is current and counts on finding it new. An ASSERT
    // that fails leaves only this function, so the tests check the page count themselves
    // afterwards.
    ASSERT_EQ(IULIST(kScoreIUList).CountSlots(), 1) << "a new document starts with staff 1";
    ASSERT_EQ(GetMeasureCount(), 1);
    StaffRecord first;
    // Staff 1 gets a record saved with default contents before the second staff is added.
    ASSERT_TRUE(first.Save(1));
    // Adds staff 2 to the score's own list. The list of the first system is a separate one and is
    // looked after below.
    ASSERT_TRUE(AddStaffToScore(2, 3, -240));
    // The new document's first system keeps a staff list of its own.
    StaffSystemSpec system;
    ASSERT_TRUE(system.Load(1));
    IULIST systemStaves(system.GetInstListId());
    // The insertion is made only when the staff is missing from the system's list, so the staff
    // cannot end up there twice if adding it to the score already did the work.
    if (systemStaves.GetSlotFromInst(2) == 0) {
        ASSERT_TRUE(systemStaves.InsertStaffAt(2, 2));
        ASSERT_TRUE(systemStaves.Save());
    }
    // Starts at 2 because measure 1 exists, so the score ends with exactly the number of measures
    // asked for.
    for (int m = 2; m <= measures; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        // One fixed width for every measure makes the division into systems and pages depend on
        // the number of measures alone.
        spec.record.measpace = 600;
        ASSERT_GT(spec.Append(), 0);
    }
    MSPEC firstMeasure;
    // The first measure was made by the document with a width of its own, so it is loaded, given
    // the same width and saved again.
    ASSERT_TRUE(firstMeasure.Load(1));
    firstMeasure.record.measpace = 600;
    ASSERT_TRUE(firstMeasure.Save());
}

// A two-staff score of sixty measures, laid out: two pages.
void BuildTwoPageScore()
{
    // The measures are only appended here. They lie on no page until the layout call below has
    // run.
    ExtendNewDocument(60);
    UpdateLayout(0, 1, false, -1, false, false, false);
}

}  // namespace
}  // namespace score_windows_test

// The whole road from engine to pixels: a score is built and laid out, painted at 100 percent,
// measured by its pixels, zoomed by command and measured again. The second measurement is judged
// against the first and not against fixed numbers.
TEST_F(ScoreWindows, ATwoPageScoreShowsItsPagesOnTheGreyDeskAndZoomsToDoubleWidth)
{
    using score_windows_test::ViewPicture;
    // The checks compare with exact desk and paper colours, so a colour or texture left by another
    // test would spoil them.
    score_windows_test::InterfaceStyleReset style;
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    // The builder writes into the current document, so this has to be the one just opened.
    ASSERT_EQ(CurrentDocumentNumber, document->GetEngineDocument());
    score_windows_test::BuildTwoPageScore();
    ASSERT_GE(GetPageCount(), 2);
    CStavioView* view = ViewOf(document);
    HWND window = view->GetSafeHwnd();
    // The view is moved without a repaint. The invalidation below then covers the new size in a
    // single paint.
    MoveWindow(window, 0, 0, 800, 600, FALSE);
    RECT client{};
    GetClientRect(window, &client);
    ASSERT_EQ(client.right, 800);
    ASSERT_EQ(client.bottom, 600);
    ASSERT_EQ(GetCurrentViewMode(), kPageViewMode);
    ASSERT_EQ(GetCurrentViewPercent(), 100.0f);

    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    HDC dc = GetDC(window);
    ASSERT_TRUE(StvGdiWritePng(dc, "score-window-100.png"));
    ReleaseDC(window, dc);
    // Read after the paint and kept as a copy, since the zoom further down draws over the same
    // surface.
    const ViewPicture at100 = score_windows_test::ReadViewPicture(window);
    ASSERT_EQ(at100.width, 800);
    ASSERT_EQ(at100.height, 600);

    constexpr uint32_t kDesk = 0xC0C0C0;
    constexpr uint32_t kPaper = 0xFFFFFF;
    // A quarter inch of desk left of the page, then white paper.
    EXPECT_EQ(at100.At(2, 300), kDesk);
    EXPECT_EQ(at100.At(2, 2), kDesk);
    const int paperLeft = score_windows_test::FirstPaperColumn(at100, 300, kDesk);
    // The margin is a quarter of an inch, and at 96 pixels to the inch that is 24. Columns 0 to 23
    // are desk, so the first other column is number 24.
    EXPECT_EQ(paperLeft, 24) << "96 / 4 pixels of desk";
    ASSERT_GT(paperLeft, 0);
    EXPECT_EQ(at100.At(paperLeft + 5, 300), kPaper);
    // The same margin lies above the page. Row 23 is its last, and the paper is checked from row
    // 26 on, which leaves the page's edge out of the comparison.
    EXPECT_EQ(at100.At(300, 23), kDesk) << "and above the page";
    EXPECT_EQ(at100.At(300, 26), kPaper);

    // Dark staff-line rows inside the paper, in staves of five lines.
    const std::vector<int> rows = score_windows_test::StaffLineRows(at100, paperLeft + 100, 800, 26);
    ASSERT_GE(rows.size(), 10u);
    const auto staves = score_windows_test::PageStaves(rows);
    ASSERT_GE(staves.size(), 2u);
    // Holds only if each staff shows five separate rows. Lines run together or a stray dark row
    // would break the count.
    EXPECT_EQ(rows.size(), 5 * staves.size());
    // Five lines enclose four spaces, so the height from first to last line divided by 4 is the
    // distance of two lines.
    const int gap100 = (staves[0].second - staves[0].first) / 4;
    EXPECT_GT(gap100, 3);

    // Ctrl+2: twice the zoom, twice the paper.
    SendMessageA(FrameOf(document)->GetSafeHwnd(), WM_COMMAND, 10620, 0);
    EXPECT_EQ(GetCurrentViewPercent(), 200.0f);
    // No invalidation of the test's own here: the zoom command itself has to mark the view for
    // painting, or the old picture would still be there.
    UpdateWindow(window);
    dc = GetDC(window);
    ASSERT_TRUE(StvGdiWritePng(dc, "score-window-200.png"));
    ReleaseDC(window, dc);
    const ViewPicture at200 = score_windows_test::ReadViewPicture(window);
    // The margin is desk, but it is scaled like the page: 24 at 100 percent is 48 at 200.
    EXPECT_EQ(score_windows_test::FirstPaperColumn(at200, 300, kDesk), 48) << "the margin scales with the zoom";
    const std::vector<int> rows200 = score_windows_test::StaffLineRows(at200, 200, 800, 50);
    // Lines now lie twice as far apart, so the gap that separates two staves is doubled as well.
    // With 20 a staff might fall apart.
    const auto staves200 = score_windows_test::PageStaves(rows200, 40);
    ASSERT_GE(staves200.size(), 1u);
    const int gap200 = (staves200[0].second - staves200[0].first) / 4;
    // Rows are whole pixels and the spacing was divided down to a whole number, so the doubled
    // value may be off by a little.
    EXPECT_NEAR(gap200, 2 * gap100, 2);
    // The margin is taken off before doubling, which compares distances on the page itself: from
    // the page's top edge to the first staff.
    EXPECT_NEAR(staves200[0].first - 48, 2 * (staves[0].first - 24), 4) << "the first staff twice as far down";
}

// Painting reads the global view state, which belongs to B. To paint A, the program has to lend
// the globals to A for the length of the paint and give them back afterwards.
TEST_F(ScoreWindows, AWindowThatIsNotCurrentPaintsItsOwnPagesAndTheCurrentOneStays)
{
    using score_windows_test::ViewPicture;
    score_windows_test::InterfaceStyleReset style;
    CStavioDoc* a = OpenUntitled();
    ASSERT_NE(a, nullptr);
    score_windows_test::BuildTwoPageScore();
    CStavioDoc* b = OpenUntitled();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(GetMusicWindowItem(kMusicWindowFrameItem), FrameOf(b)->GetSafeHwnd());
    ViewState* stateB = ViewOf(b)->GetViewState();
    // Set while B is current, so it belongs to B. A different zoom follows, and with both in place
    // a mix-up between the two windows has something to show.
    SetCurrentLayer(3);
    ViewState* stateA = ViewOf(a)->GetViewState();
    ASSERT_TRUE(FrameOf(b)->SetZoom(200));

    HWND windowA = ViewOf(a)->GetSafeHwnd();
    // Only A is invalidated and painted. B has no reason to paint and must not be made current by
    // A's painting.
    MoveWindow(windowA, 0, 0, 800, 600, FALSE);
    InvalidateRect(windowA, nullptr, FALSE);
    UpdateWindow(windowA);

    // B is still the current window, with its own state in the globals.
    EXPECT_EQ(GetMusicWindowItem(kMusicWindowFrameItem), FrameOf(b)->GetSafeHwnd());
    EXPECT_EQ(GetMusicWindowItem(kMusicViewItem), ViewOf(b)->GetSafeHwnd());
    EXPECT_EQ(CurrentDocumentNumber, b->GetEngineDocument());
    // After A's paint at 100 percent the globals read 200 again. A forgotten restore would leave
    // A's zoom and document behind for B's next edit.
    EXPECT_EQ(GetCurrentViewPercent(), 200.0f);
    EXPECT_EQ(GetCurrentLayer(), 3);
    EXPECT_EQ(GetSelectionList(), &stateB->selection);
    EXPECT_EQ(GetCurrentTrackerList(), &stateB->trackers);
    // The cells found while painting go into A's own tracker list, although the list that is
    // current before and after is B's.
    EXPECT_GT(stateA->trackers.GetTrackerCount(), 0) << "A's cells were built from A's own score";
    EXPECT_EQ(stateA->pendingRedrawLevel, 2);

    // A shows its own page at its own zoom on the desk.
    const ViewPicture picture = score_windows_test::ReadViewPicture(windowA);
    ASSERT_EQ(picture.width, 800);
    EXPECT_EQ(picture.At(2, 300), 0xC0C0C0u);
    // The picture itself shows which zoom was used: 24 columns of margin mean 100 percent, where
    // B's 200 would have given 48.
    EXPECT_EQ(score_windows_test::FirstPaperColumn(picture, 300, 0xC0C0C0), 24) << "A is at 100 percent";
    const std::vector<int> rows = score_windows_test::StaffLineRows(picture, 124, 800, 26);
    EXPECT_GE(rows.size(), 10u) << "A's staves";
}

// ---- Zoom steps and the view's commands -------------------------------------

TEST(ZoomSteps, TheLadderStepsUpAndDownAndStopsAtItsEnds)
{
    struct Case {
        int16_t percent;
        int16_t next;
        int16_t previous;
    };
    // A percent between two steps goes to the nearest one on either side, so 137 leads to 150 or
    // 125. At the ends the value stays: 1000 does not rise and 5 does not fall, and 1200, above
    // the ladder, is not pulled down by a step up.
    for (const Case& c : {Case{100, 125, 75}, Case{99, 100, 75}, Case{1000, 1000, 900}, Case{1200, 1200, 1000},
                          Case{11, 25, 10}, Case{10, 25, 10}, Case{5, 10, 5}, Case{137, 150, 125},
                          Case{900, 1000, 800}}) {
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(NextZoomStep(c.percent), c.next);
        EXPECT_EQ(PreviousZoomStep(c.percent), c.previous);
    }
}

namespace score_windows_test {
namespace {

// What the custom zoom dialog is given: the text to type and OK or Cancel.
struct ZoomDialogAnswer {
    const char* typed = "";
    bool ok = true;
    // Filled by the driver with what the field showed before it was overwritten, so the test can
    // check the dialog's starting value after the dialog has gone.
    std::string shown;
};

// Called while the modal dialog is open, in place of a user. `user` is the answer structure the
// test handed over together with this function.
void AnswerZoomDialog(HWND dialog, int templateId, void* user)
{
    auto* answer = static_cast<ZoomDialogAnswer*>(user);
    // Another dialog may open while the driver is set. It is left alone, so its fields are not
    // typed into by mistake.
    if (templateId != kCustomZoomDialog)
        return;
    char text[16] = {};
    // The present text is read before the new one is written, since this is the only moment at
    // which the dialog's own value can be seen.
    GetDlgItemTextA(dialog, kCustomZoomPercentItem, text, sizeof text);
    answer->shown = text;
    SetDlgItemTextA(dialog, kCustomZoomPercentItem, answer->typed);
    const int button = answer->ok ? IDOK : IDCANCEL;
    // The message has the form that a click on the button sends, with the control's handle in the
    // last parameter, so the dialog ends by its normal road.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

// The resource library for dialogs and menu texts while a test runs.
struct ResourceLibraryLoaded {
    // The old handle is taken in the initialiser, before the body overwrites the global.
    ResourceLibraryLoaded() : kept(ResourceLibraryHandle) { ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName); }
    ~ResourceLibraryLoaded()
    {
        // The driver is removed first. It holds a pointer to a test's local answer, which is gone
        // by the time another test opens a dialog.
        StvSetModalDialogDriver(nullptr, nullptr);
        // The library is freed while the global still names it, and only then is the former handle
        // put back.
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = kept;
    }
    HMODULE kept;
};

}  // namespace
}  // namespace score_windows_test

TEST(ZoomSteps, TheCustomZoomDialogHoldsTheTypedPercentToItsBounds)
{
    score_windows_test::ResourceLibraryLoaded library;
    ASSERT_NE(ResourceLibraryHandle, nullptr);
    struct Case {
        const char* typed;
        bool ok;
        int16_t expected;
    };
    // The dialog holds typed numbers between 5 and 1000. Its floor is lower than the 10 of page
    // view, which the window applies on its own. A cancelled dialog returns the zoom it was opened
    // with, 150, whatever was typed.
    for (const Case& c : {Case{"2", true, 5}, Case{"9999", true, 1000}, Case{"137", true, 137},
                          Case{"-3", true, 5}, Case{"300", false, 150}}) {
        SCOPED_TRACE(c.typed);
        score_windows_test::ZoomDialogAnswer answer;
        answer.typed = c.typed;
        answer.ok = c.ok;
        // Set anew in every pass, because each answer is a local of the loop body and the driver
        // would otherwise point to the one before.
        StvSetModalDialogDriver(score_windows_test::AnswerZoomDialog, &answer);
        EXPECT_EQ(DoCustomZoomDialog(nullptr, 150), c.expected);
        EXPECT_EQ(answer.shown, "150") << "the field shows the present zoom";
    }
}

TEST_F(ScoreWindows, TheZoomCommandsStepDefineAndAskForTheZoom)
{
    score_windows_test::ResourceLibraryLoaded library;
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    CStavioView* view = ViewOf(document);
    // Hands the command straight to the view's command routing, with no menu and no window message
    // in between.
    const auto command = [&](UINT id) { view->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); };
    ASSERT_EQ(GetCurrentViewPercent(), 100.0f);
    command(10716);
    EXPECT_EQ(GetCurrentViewPercent(), 125.0f) << "zoom in";
    command(10717);
    // Two steps down the ladder from 125: first 100, then 75.
    command(10717);
    EXPECT_EQ(GetCurrentViewPercent(), 75.0f) << "zoom out twice";

    // The defined zooms: 100, 200 and 75 on a first start, named in the menu.
    EXPECT_EQ(GetDefinedZoom(1), 100);
    EXPECT_EQ(GetDefinedZoom(2), 200);
    EXPECT_EQ(GetDefinedZoom(3), 75);
    // An index that names no defined zoom reads as the first one, so a wrong index still gives a
    // usable percentage.
    EXPECT_EQ(GetDefinedZoom(9), 100) << "any other index is zoom 1";
    // Zoom 3 gets a value that is no step of the ladder. The write to index 4 that follows must
    // not disturb it.
    SetDefinedZoom(3, 60);
    SetDefinedZoom(4, 999);
    EXPECT_EQ(GetDefinedZoom(3), 60);
    command(62076);
    EXPECT_EQ(GetCurrentViewPercent(), 60.0f);
    CCmdUI ui;
    // The same command id is asked for its menu state: ticked because the window stands at this
    // zoom, and with the percentage written into its text.
    view->OnCmdMsg(62076, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    EXPECT_EQ(ui.m_nCheck, 1);
    EXPECT_NE(ui.m_text.find("60%"), std::string::npos) << ui.m_text;
    CCmdUI custom;
    view->OnCmdMsg(10624, CN_UPDATE_COMMAND_UI, &custom, nullptr);
    // The custom item is ticked only when no defined zoom matches. The window stands at 60, and
    // zoom 3 was set to 60 above.
    EXPECT_EQ(custom.m_nCheck, 0) << "60 is a defined zoom";
    // The defined zooms outlast the window, so the value is put back. With 3 at 75 again, neither
    // 60 nor the 137 typed below is a defined zoom.
    SetDefinedZoom(3, 75);

    // The custom zoom asks, with the present zoom shown.
    score_windows_test::ZoomDialogAnswer answer;
    answer.typed = "137";
    // Must be in place before the command is sent, because the command opens the modal dialog and
    // returns only after it has closed.
    StvSetModalDialogDriver(score_windows_test::AnswerZoomDialog, &answer);
    command(10624);
    EXPECT_EQ(answer.shown, "60");
    EXPECT_EQ(GetCurrentViewPercent(), 137.0f);
    CCmdUI after;
    view->OnCmdMsg(10624, CN_UPDATE_COMMAND_UI, &after, nullptr);
    EXPECT_EQ(after.m_nCheck, 1) << "none of the defined zooms";

    // The fitted zooms belong to page view.
    CCmdUI fit;
    view->OnCmdMsg(10626, CN_UPDATE_COMMAND_UI, &fit, nullptr);
    EXPECT_TRUE(fit.m_bEnabled);
    FrameOf(document)->SetViewMode(kScrollViewMode, false, 0);
    CCmdUI fitScroll;
    // A second fitted zoom command is asked here, now in scroll view, where there is no whole page
    // to fit into the window.
    view->OnCmdMsg(10715, CN_UPDATE_COMMAND_UI, &fitScroll, nullptr);
    EXPECT_FALSE(fitScroll.m_bEnabled);
}

TEST_F(ScoreWindows, ALayerCommandMakesItsLayerCurrentAndTellsTheToolOnlyOfAChange)
{
    struct LayerTool : StavioTool {
        LayerTool() : StavioTool(33061, 0) {}
        // Two separate lists record which notice came with which layer, so a missing notice and a
        // doubled one can be told apart.
        std::vector<int16_t> changing;
        std::vector<int16_t> changed;
        bool OnLayerChanging(int16_t layer) override
        {
            changing.push_back(layer);
            return true;
        }
        bool OnLayerChanged(int16_t layer) override
        {
            changed.push_back(layer);
            return true;
        }
    };
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    LayerTool tool;
    // The table holds a pointer to this local object. It has to be removed before the test ends,
    // or the table would point into a dead stack frame.
    ToolTable::AddTool(&tool);
    GetToolManager().SetEnabled(true);
    GetToolManager().SetCurrentToolID(33061);
    TheToolDispatchState.activatedToolId = 33061;
    CStavioView* view = ViewOf(document);
    // Starts from a known layer, so the first command is certainly a change and the number in the
    // notices can be predicted.
    SetCurrentLayer(0);
    view->OnCmdMsg(10635, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(GetCurrentLayer(), 2);
    CCmdUI ui;
    view->OnCmdMsg(10635, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    EXPECT_EQ(ui.m_nCheck, 1);
    // The layer is already 2, so this second command must not disturb the tool.
    view->OnCmdMsg(10635, CN_COMMAND, nullptr, nullptr);
    // The lists hold 0 and not 2: both notices carry the layer that was left, even the one that
    // comes after the change.
    EXPECT_EQ(tool.changing, std::vector<int16_t>{0}) << "the same layer again tells nothing";
    EXPECT_EQ(tool.changed, std::vector<int16_t>{0});
    ToolTable::RemoveTool(&tool);
}

TEST_F(ScoreWindows, HomeAndEndReachTheScoresEndsAndScreenStepsTurnPagesSeenWhole)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    score_windows_test::BuildTwoPageScore();
    const int16_t pages = GetPageCount();
    ASSERT_GE(pages, 2);
    CStavioView* view = ViewOf(document);
    CStavioChildFrame* frame = FrameOf(document);
    // A fixed size makes the number of pixels in sight independent of the main window. The frame
    // may lay the view out again later, so the height is read afresh further down.
    MoveWindow(view->GetSafeHwnd(), 0, 0, 800, 600, FALSE);
    // A reference to the program's scroll record, so each check below reads the position of the
    // moment.
    MusicViewScrollState& scroll = GetMusicViewScrollState();

    // The scroll views: the last measure and back to the first.
    frame->SetViewMode(kScrollViewMode, false, 0);
    // The first argument asks for the end. In scroll view that is the last measure, 60, and the
    // result says whether the window moved.
    EXPECT_TRUE(frame->ScrollToHomeOrEnd(true, false, false));
    EXPECT_EQ(scroll.scrollViewMeasure, 60);
    EXPECT_FALSE(frame->ScrollToHomeOrEnd(true, false, false)) << "already there";
    EXPECT_TRUE(ScrollToStartOrEnd(false, false));
    EXPECT_EQ(scroll.scrollViewMeasure, 1);

    // Page view at a zoom that shows a whole page: screen down turns pages
    // and stops on the last one.
    frame->SetViewMode(kPageViewMode, false, 1);
    // The zoom at which page 1 just fits into the view. It must exceed 10, or the lower limit of
    // page view would raise it and the page would no longer be seen whole.
    const float fit = ComputeFitPageZoom(view, 1);
    ASSERT_GT(fit, 10.0f);
    // The conversion cuts the fraction off, so the zoom set is at most the fitting one and the
    // page is certainly in sight as a whole.
    frame->SetZoom(int32_t(fit));
    ASSERT_LE(float(view->GetViewState()->Zoom()), fit);
    // From page 1 it takes one step fewer than there are pages to reach the last.
    for (int16_t page = 1; page < pages; ++page)
        SendMessageA(frame->GetSafeHwnd(), WM_COMMAND, kCmdScreenDown, 0);
    EXPECT_EQ(scroll.currentPage, pages);
    SendMessageA(frame->GetSafeHwnd(), WM_COMMAND, kCmdScreenDown, 0);
    EXPECT_EQ(scroll.currentPage, pages) << "nothing after the last page";
    SendMessageA(frame->GetSafeHwnd(), WM_COMMAND, kCmdScreenUp, 0);
    EXPECT_EQ(scroll.currentPage, pages - 1);

    // At 200 percent a page is taller than the window: screen down moves by
    // the window's height less half an inch.
    scroll.currentPage = 1;
    frame->SetZoom(200);
    scroll.vertScrollPos = 0;
    // The window's height as the frame laid it out around its bars.
    RECT client{};
    GetClientRect(view->GetSafeHwnd(), &client);
    const int height = client.bottom - client.top;
    // The step is the window's height less 48 pixels, so a window no taller than that would leave
    // nothing to measure.
    ASSERT_GT(height, 48);
    frame->ScreenUpOrDown(false);
    // Half an inch is 48 pixels at 96 to the inch. That strip stays in sight, so the reader keeps
    // a line to go on from. With a height of 560 the step would be 512.
    EXPECT_EQ(scroll.vertScrollPos, height - 48);
    EXPECT_EQ(scroll.currentPage, 1);
    frame->ScreenUpOrDown(true);
    EXPECT_EQ(scroll.vertScrollPos, 0);

    // The end of the page: its bottom right corner 36 pixels inside.
    EXPECT_TRUE(frame->ScrollToHomeOrEnd(true, true, false));
    // The corners are asked for at the zoom in force, 200, because the scroll positions are pixels
    // at that zoom.
    RECT corners{};
    ASSERT_TRUE(GetPageScrollCorners(1, 200.0f, &corners));
    // The page's bottom edge should stand 36 pixels above the window's bottom: corner minus height
    // plus 36. The scroll range has the last word when that target lies beyond it.
    EXPECT_EQ(scroll.vertScrollPos, std::min(frame->GetVertMax(), corners.bottom - height + 36));
    EXPECT_TRUE(frame->ScrollToHomeOrEnd(false, false, false));
    EXPECT_EQ(scroll.vertScrollPos, 0);
    EXPECT_EQ(scroll.pageBarScrollPos, 0);
}

// A tool may do the undo itself. Its answer to the command decides whether the program still
// undoes a step, while the notice afterwards is due in both cases.
TEST_F(ScoreWindows, UndoLeftToAToolThatDoesItStillTellsItAfterwardsAndRedoBringsTheStepBack)
{
    struct UndoTool : StavioTool {
        UndoTool() : StavioTool(33061, 0) {}
        // Switched by the test between the two undos, so the same tool plays both parts.
        bool doesUndo = true;
        int undos = 0;
        int afterUndos = 0;
        int afterRedos = 0;
        int selectAll = 0;
        std::vector<int32_t> menuCommands;
        bool OnUndoCommand(int32_t) override
        {
            ++undos;
            return doesUndo;
        }
        bool OnAfterUndoCommand(int32_t) override
        {
            ++afterUndos;
            return true;
        }
        bool OnAfterRedoCommand(int32_t) override
        {
            ++afterRedos;
            return true;
        }
        bool OnMenuCommand(const TM_MENU_DATA& data) override
        {
            menuCommands.push_back(data.command);
            return true;
        }
        bool OnSelectAll() override
        {
            ++selectAll;
            return true;
        }
        // Activation and deactivation are accepted, so that nothing stands in the way of making
        // this tool the current one.
        bool OnActivate(int32_t) override { return true; }
        bool OnDeactivate(int32_t) override { return true; }
    };
    score_windows_test::ResourceLibraryLoaded library;
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    UndoTool tool;
    ToolTable::AddTool(&tool);
    GetToolManager().SetEnabled(true);
    GetToolManager().SetCurrentToolID(33061);
    TheToolDispatchState.activatedToolId = 33061;
    CStavioChildFrame* frame = FrameOf(document);
    const int16_t before = GetMeasureCount();
    // The pair of calls around the change makes it one step that can be undone. A measure appended
    // outside of it would give the undo command nothing to take back.
    StartUndoEdit(0, 1, 0, nullptr, 0, "Add Measure");
    MSPEC spec;
    spec.ResetToDefaults();
    ASSERT_GT(spec.Append(), 0);
    EndUndoEdit(0, 0);
    ASSERT_EQ(GetMeasureCount(), before + 1);
    CCmdUI undoUi;
    frame->OnCmdMsg(kCmdFrameUndo, CN_UPDATE_COMMAND_UI, &undoUi, nullptr);
    EXPECT_TRUE(undoUi.m_bEnabled);

    SendMessageA(frame->GetSafeHwnd(), WM_COMMAND, kCmdFrameUndo, 0);
    EXPECT_EQ(tool.undos, 1);
    EXPECT_EQ(tool.afterUndos, 1);
    // The tool answered that it had done the undo, so the program must leave its own step alone
    // and the added measure stays.
    EXPECT_EQ(GetMeasureCount(), before + 1) << "the tool did the undo itself";

    // From here on the tool declines. The same command now lets the program take back the step,
    // and the tool hears of it a second time.
    tool.doesUndo = false;
    SendMessageA(frame->GetSafeHwnd(), WM_COMMAND, kCmdFrameUndo, 0);
    EXPECT_EQ(tool.afterUndos, 2);
    EXPECT_EQ(GetMeasureCount(), before);
    CCmdUI redoUi;
    frame->OnCmdMsg(kCmdFrameRedo, CN_UPDATE_COMMAND_UI, &redoUi, nullptr);
    // Redo becomes possible only through the program's own undo. It brings the measure back and
    // has a notice of its own.
    EXPECT_TRUE(redoUi.m_bEnabled);
    SendMessageA(frame->GetSafeHwnd(), WM_COMMAND, kCmdFrameRedo, 0);
    EXPECT_EQ(GetMeasureCount(), before + 1);
    EXPECT_EQ(tool.afterRedos, 1);

    // Select all goes to the tool as a menu command, then as itself; the
    // score-only command is dropped while a part is shown.
    EXPECT_TRUE(frame->OnCmdMsg(kCmdFrameSelectAll, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(tool.selectAll, 1);
    const uint16_t keptPart = CurrentPartID;
    // The global is set just for one call, so the command is judged as if part 3 were shown. The
    // tool must not hear of it.
    CurrentPartID = 3;
    frame->OnCmdMsg(kCmdToolMenuScoreOnly, CN_COMMAND, nullptr, nullptr);
    CurrentPartID = keptPart;
    frame->OnCmdMsg(kCmdToolMenuScoreOnly, CN_COMMAND, nullptr, nullptr);
    // The score-only command was sent twice and stands here once. The first entry is the select
    // all command, which the tool got as a menu command besides the direct call.
    EXPECT_EQ(tool.menuCommands, (std::vector<int32_t>{10515, 53123}));
    ToolTable::RemoveTool(&tool);
}

// ---- Navigation ------------------------------------------------------------

TEST_F(ScoreWindows, AChangeRecomputesTheScrollRangesOnlyWhenItMattersToTheViewMode)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    struct Case {
        int32_t mode;
        int32_t flags;
        int32_t answer;
    };
    // Which flag bits matter depends on the mode. Scroll view answers to 0x1 but not to 0x2, page
    // view to 0x2 and 0x8 but not to 0x1 or 0x10, and studio view to 0x4. With many bits set, one
    // that matters is enough.
    for (const Case& c : {Case{kScrollViewMode, 0x2, 0}, Case{kScrollViewMode, 0x1, 1}, Case{kStudioViewMode, 0x4, 1},
                          Case{kPageViewMode, 0x1, 0}, Case{kPageViewMode, 0x8, 1}, Case{kPageViewMode, 0x2, 1},
                          Case{kScrollViewMode, 0xFFFF, 1}, Case{kPageViewMode, -1, 1}, Case{kPageViewMode, 0x10, 0}}) {
        SCOPED_TRACE(c.flags);
        // The mode is set in each pass, because the flags are judged by the mode the window is in
        // at the time.
        FrameOf(document)->SetViewMode(c.mode, false, 0);
        EXPECT_EQ(RefreshMusicWindowAfterChange(c.flags), c.answer);
    }
}

TEST_F(ScoreWindows, ShowingAMeasureOnALaterPageTurnsToItAndBringsTheStaffIntoSight)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    score_windows_test::BuildTwoPageScore();
    ASSERT_GE(GetPageCount(), 2);
    CStavioView* view = ViewOf(document);
    MoveWindow(view->GetSafeHwnd(), 0, 0, 800, 600, FALSE);
    MusicViewScrollState& scroll = GetMusicViewScrollState();

    // No trackers yet: the page box's page, twice.
    view->GetViewState()->trackers.ClearTrackers();
    int32_t first = 0;
    int32_t last = 0;
    ASSERT_TRUE(GetVisiblePageRange(&first, &last));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 1);
    // The searches below look through this list, so it has to hold page 1 before they start.
    ASSERT_TRUE(BuildPageTrackers(1, true));
    ASSERT_GT(GetCurrentTrackerList()->GetTrackerCount(), 0);

    // The first staff of the first system has no staff above it.
    const int32_t top = FindStaffTracker(1, 1, nullptr);
    ASSERT_GE(top, 0);
    // -1 says that no tracker fits, and in this case nothing is scrolled.
    EXPECT_EQ(ScrollToMeasure(1, 1, kShowStaffAbove, nullptr, false, false, -1), -1);
    const int32_t below = ScrollToMeasure(1, 1, kShowStaffBelow, nullptr, false, false, 2);
    ASSERT_GE(below, 0);
    IMTRACKER second;
    ASSERT_TRUE(GetTrackerAt(below, &second));
    // The search started at staff 1 and went one staff down within the same measure, so the
    // tracker found is staff 2 of measure 1.
    EXPECT_EQ(second.staff, 2);
    EXPECT_EQ(second.measure, 1);

    // An index past the list scrolls nothing and comes back.
    const int32_t past = GetCurrentTrackerList()->GetTrackerCount() + 5;
    EXPECT_EQ(ScrollTrackerIntoView(past, nullptr, false, false), past);

    // With page 2 in the page box, the last measure of page 1 (near the
    // page's foot) turns back to page 1 and its staff's tracker comes to
    // lie inside the window with the margins.
    int16_t measure = GetMeasureCount();
    // Walks back from the last measure until one lies on page 1. That gives the last measure of
    // the page without fixing its number, which depends on the layout. The limit of 1 ends the
    // walk in any case.
    while (measure > 1 && GetPageOfMeasure(measure) != 1)
        --measure;
    ASSERT_GT(measure, 1);
    const int16_t page = 1;
    // Page 2 is shown and its trackers are built, so the measure sought is neither on the page in
    // the box nor in the list. Finding it needs a real change of page.
    GoToMusicWindowPage(2, false);
    ASSERT_TRUE(BuildPageTrackers(2, true));
    ASSERT_TRUE(GetVisiblePageRange(&first, &last));
    ASSERT_EQ(first, 2);
    const int32_t index = ScrollToMeasure(2, measure, kShowMeasure, nullptr, false, false, -1);
    ASSERT_GE(index, 0);
    EXPECT_EQ(scroll.currentPage, page);
    EXPECT_GT(scroll.vertScrollPos, 0) << "scrolled down to the page's foot";
    IMTRACKER tracker;
    ASSERT_TRUE(GetTrackerAt(index, &tracker));
    EXPECT_EQ(tracker.staff, 2);
    EXPECT_EQ(tracker.measure, measure);
    // The drawing origin is worked out anew from the scroll position. The rectangle asked for
    // below is in window pixels and would otherwise refer to the place before scrolling.
    SetDrawingOriginFromScroll();
    RECT rect{};
    ASSERT_TRUE(GetTrackerDeviceRect(tracker, &rect));
    // The staff must keep 25 pixels from the top and the bottom of the 600-pixel window and 10
    // from its left edge.
    EXPECT_GE(rect.top, 25);
    EXPECT_LE(rect.bottom, 600 - 25);
    EXPECT_GE(rect.left, 10);
    ASSERT_TRUE(GetVisiblePageRange(&first, &last));
    EXPECT_EQ(first, page) << "the trackers now hold the page shown";
    // The score has 60 measures, so 999 belongs to no page and no scrolling takes place.
    EXPECT_EQ(ScrollToMeasure(1, 999, kShowMeasure, nullptr, false, false, -1), -1) << "no such measure";
}

// The view remembers a cursor of its own and shows it when Windows asks, while the ruler flag
// belongs to the frame and outlives a change of view mode.
TEST_F(ScoreWindows, TheViewShowsItsOwnCursorAndTheRulerFlagBelongsToPageView)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    CStavioView* view = ViewOf(document);
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
    EXPECT_EQ(view->GetCursor(), arrow) << "the default cursor at first";
    SetViewCursor(view, cross);
    // Setting the view's cursor also shows it at once, before the pointer has moved.
    EXPECT_EQ(GetCursor(), cross);
    // Another cursor is put up on purpose, so that the message below has something to correct.
    SetCursor(arrow);
    // Windows sends this message when the pointer moves. TRUE says it has been handled, which
    // keeps the class cursor from being shown instead.
    EXPECT_EQ(SendMessageA(view->GetSafeHwnd(), WM_SETCURSOR, WPARAM(view->GetSafeHwnd()), HTCLIENT), TRUE);
    EXPECT_EQ(GetCursor(), cross) << "the view's cursor over the view";
    SetViewCursor(view, nullptr);
    // Null does not mean an empty cursor here but a return to the default arrow.
    EXPECT_EQ(view->GetCursor(), arrow);

    // "ShowRulers" is off on a first start; 10629 turns it on in page view
    // and is greyed in the scroll views.
    CStavioChildFrame* frame = FrameOf(document);
    EXPECT_FALSE(frame->GetShowRulers());
    CCmdUI ui;
    frame->OnCmdMsg(kCmdToggleRulers, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    EXPECT_TRUE(ui.m_bEnabled);
    EXPECT_EQ(ui.m_nCheck, 0);
    SendMessageA(frame->GetSafeHwnd(), WM_COMMAND, kCmdToggleRulers, 0);
    // The flag is turned on by command in page view and then watched through the change of mode.
    EXPECT_TRUE(frame->GetShowRulers());
    frame->SetViewMode(kScrollViewMode, false, 0);
    CCmdUI scroll;
    frame->OnCmdMsg(kCmdToggleRulers, CN_UPDATE_COMMAND_UI, &scroll, nullptr);
    EXPECT_FALSE(scroll.m_bEnabled);
    // In scroll view the command is greyed but still ticked: the wish for rulers is kept and takes
    // effect again in page view.
    EXPECT_EQ(scroll.m_nCheck, 1);
}

// ---- Bookmarks ---------------------------------------------------------------

namespace score_windows_test {
namespace {

// Collects ids and texts together, because inserting or removing an item has to renumber the ones
// behind it, and a list of texts alone would not show that.
std::vector<std::pair<UINT, std::string>> BookmarkItems(HMENU menu)
{
    std::vector<std::pair<UINT, std::string>> items;
    // Skips the fixed items and the one separator behind them. A menu without bookmarks ends
    // before the first index and gives an empty list.
    for (int i = kBookmarkMenuFixedItems + 1; i < GetMenuItemCount(menu); ++i) {
        char text[64] = {};
        GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        items.emplace_back(GetMenuItemID(menu, i), text);
    }
    return items;
}

// A bookmark is stored under its id. The ASSERT ends this helper only, so a failed save shows up
// in the caller as a missing entry.
void SaveBookmark(uint16_t id, const char* name, int16_t kind, int32_t position)
{
    Bookmark bookmark;
    std::snprintf(bookmark.name, sizeof bookmark.name, "%s", name);
    bookmark.kind = kind;
    bookmark.position1 = int16_t(position);
    ASSERT_TRUE(bookmark.Save(id));
}

}  // namespace
}  // namespace score_windows_test

// The list is sorted by name, with ids that do not follow the alphabet, so names and ids have to
// travel together.
TEST_F(ScoreWindows, BookmarksSortByNameWithoutRegardToCaseAndTheNextOneIsNumbered)
{
    score_windows_test::ResourceLibraryLoaded library;
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    score_windows_test::SaveBookmark(1, "banana", 0, 1);
    score_windows_test::SaveBookmark(2, "Apple", 0, 1);
    score_windows_test::SaveBookmark(3, "Berry", 1, 2);
    // Id 4 is left out, so the list cannot be filled by counting ids upwards until the first gap.
    score_windows_test::SaveBookmark(5, "apricot", 1, 3);
    EXPECT_FALSE(RebuildBookmarkList()) << "this program gives the list no menu";
    const DocumentBookmarkMenu* list = GetDocumentBookmarkMenu(CurrentDocumentNumber);
    // The answer false above concerns the menu only. The list itself has been built and is reached
    // through the document.
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetBookmarks().GetCount(), 4);
    std::vector<std::string> names;
    std::vector<int16_t> ids;
    for (int32_t i = 0; i < 4; ++i) {
        names.emplace_back(list->GetBookmarks().GetItems()[i].name.GetText());
        ids.push_back(list->GetBookmarks().GetItems()[i].bookmarkId);
    }
    // Case is ignored: Apple comes before apricot because p is less than r in the third place, and
    // Berry stands behind banana although capitals have smaller codes.
    EXPECT_EQ(names, (std::vector<std::string>{"Apple", "apricot", "banana", "Berry"}));
    EXPECT_EQ(ids, (std::vector<int16_t>{2, 5, 1, 3}));

    char name[49];
    MakeDefaultBookmarkName(name, sizeof name);
    // Four bookmarks exist, so the suggested name counts on to 5. It is the number of the next
    // bookmark and not an unused id, since id 5 is taken.
    EXPECT_STREQ(name, "Bookmark  5");
    // Eleven bytes hold ten characters and the terminator. The word has eight letters and two
    // spaces follow it, so the digit is what falls off.
    char small[11];
    MakeDefaultBookmarkName(small, sizeof small);
    EXPECT_STREQ(small, "Bookmark  ") << "the number as far as it fits";
    ClearBookmarkList();
    // The same list object is asked as before: clearing empties it and does not replace it.
    EXPECT_EQ(list->GetBookmarks().GetCount(), 0);
}

TEST(BookmarkMenu, InsertingAndRemovingRenumberTheItemsAndTheLastRemovalTakesTheSeparator)
{
    HMENU menu = CreatePopupMenu();
    // The two fixed entries a bookmark menu begins with. BookmarkItems counts on them when it
    // skips to the bookmarks.
    AppendMenuA(menu, MF_STRING, 10638, "Add Bookmark...");
    AppendMenuA(menu, MF_STRING, 10639, "Bookmarks...");
    EnsureBookmarkSeparator(menu);
    // The second call finds the separator in place and adds nothing, so callers need not check
    // first.
    EnsureBookmarkSeparator(menu);
    ASSERT_EQ(GetMenuItemCount(menu), 3) << "one separator";
    AppendBookmarkMenuItem(menu, "b");
    AppendBookmarkMenuItem(menu, "c");
    using Items = std::vector<std::pair<UINT, std::string>>;
    // Ids run upwards from 10640 in menu order, so a command id tells the place in the list.
    EXPECT_EQ(score_windows_test::BookmarkItems(menu), (Items{{10640, "b"}, {10641, "c"}}));

    InsertBookmarkMenuItem(menu, 0, "a");
    // The new entry takes the first id and those behind it move up by one. Without renumbering,
    // two entries would share 10640.
    EXPECT_EQ(score_windows_test::BookmarkItems(menu), (Items{{10640, "a"}, {10641, "b"}, {10642, "c"}}));
    RemoveBookmarkMenuItem(menu, 0);
    EXPECT_EQ(score_windows_test::BookmarkItems(menu), (Items{{10640, "b"}, {10641, "c"}}));

    RemoveBookmarkMenuItem(menu, 1);
    RemoveBookmarkSeparator(menu);
    // Two fixed items, the separator and the bookmark b make four. The request to remove the
    // separator is refused while a bookmark stands below it.
    EXPECT_EQ(GetMenuItemCount(menu), 4) << "a bookmark is left, so is the separator";
    RemoveBookmarkMenuItem(menu, 0);
    RemoveBookmarkSeparator(menu);
    // With the last bookmark gone the separator goes as well, and the menu is back to its two
    // fixed entries.
    EXPECT_EQ(GetMenuItemCount(menu), 2);
    DestroyMenu(menu);

    // Without a menu nothing happens.
    EnsureBookmarkSeparator(nullptr);
    InsertBookmarkMenuItem(nullptr, 0, "a");
    RemoveBookmarkMenuItem(nullptr, 0);
    AppendBookmarkMenuItem(nullptr, "a");
}

TEST_F(ScoreWindows, GoingToABookmarkSwitchesTheViewAndAPageBookmarkWithoutPlacesChangesOnlyPageAndZoom)
{
    struct MovedTool : StavioTool {
        MovedTool() : StavioTool(33061, 0) {}
        int moved = 0;
        // Counts the notices that the view has moved, so the test can tell one notice from none or
        // several.
        bool OnViewMoved(bool) override
        {
            ++moved;
            return true;
        }
        bool OnActivate(int32_t) override { return true; }
        bool OnDeactivate(int32_t) override { return true; }
    };
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    score_windows_test::BuildTwoPageScore();
    MoveWindow(ViewOf(document)->GetSafeHwnd(), 0, 0, 800, 600, FALSE);
    MovedTool tool;
    ToolTable::AddTool(&tool);
    GetToolManager().SetEnabled(true);
    GetToolManager().SetCurrentToolID(33061);

    // Before any tool was activated the view-moved notice goes nowhere.
    TheToolDispatchState.activatedToolId = 0;
    // With no activated tool the notice is not delivered, and the answer false says so although
    // the tool exists and is in the table.
    EXPECT_FALSE(tool.SendViewMoved(true));
    EXPECT_EQ(tool.moved, 0);
    TheToolDispatchState.activatedToolId = 33061;

    Bookmark scrollMark;
    scrollMark.kind = kScrollViewMode;
    // For a scroll view bookmark the first position is the measure. For the page bookmark below it
    // is the page.
    scrollMark.position1 = 5;
    ASSERT_TRUE(GoToBookmark(scrollMark));
    EXPECT_EQ(GetCurrentViewMode(), kScrollViewMode);
    EXPECT_EQ(GetMusicViewScrollState().scrollViewMeasure, 5);

    Bookmark pageMark;
    pageMark.kind = kPageViewMode;
    pageMark.position1 = 2;
    pageMark.zoom = 200;
    // The zoom is taken over because this flag is set. The two positions after it are stored too,
    // but no option flag asks for them yet.
    pageMark.zoomFlag = 1;
    pageMark.position2 = 500;
    pageMark.position3 = 700;
    ASSERT_TRUE(GoToBookmark(pageMark));
    EXPECT_EQ(GetCurrentViewMode(), kPageViewMode);
    EXPECT_EQ(GetMusicViewScrollState().currentPage, 2);
    EXPECT_EQ(GetCurrentViewPercent(), 200.0f);
    EXPECT_EQ(GetMusicViewScrollState().vertScrollPos, 0) << "no place flags: the positions stay";
    EXPECT_EQ(GetMusicViewScrollState().pageBarScrollPos, 0);

    // The same view again: only the notice that the view moved.
    const int before = tool.moved;
    // The same bookmark, now with a flag that asks for the stored height. Mode, page and zoom
    // already agree, so exactly one notice is due.
    pageMark.optionFlags = 2;
    ASSERT_TRUE(GoToBookmark(pageMark));
    EXPECT_EQ(tool.moved, before + 1);
    EXPECT_GT(GetMusicViewScrollState().vertScrollPos, 0) << "the stored height";

    Bookmark odd;
    odd.kind = 2;
    // A kind that names no view a bookmark can lead to is refused.
    EXPECT_FALSE(GoToBookmark(odd));
    ToolTable::RemoveTool(&tool);
}

// ---- Measure bar ---------------------------------------------------------------

TEST_F(ScoreWindows, TheMeasureBoxGoesToTheTypedMeasureWithinTheScoreAndEndOnlyWritesTheCount)
{
    score_windows_test::ResourceLibraryLoaded library;
    HINSTANCE keptResources = AfxGetResourceHandle();
    // The bars load their templates while the window is being made, so the resource handle is
    // switched to the library for the opening alone and put back right after.
    AfxSetResourceHandle(ResourceLibraryHandle);
    CStavioDoc* document = OpenUntitled();
    AfxSetResourceHandle(keptResources);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(GetMeasureCount(), 1) << "a new document has one measure";
    // The new document has measure 1 already, so the loop adds 119 to reach 120.
    for (int m = 2; m <= 120; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        ASSERT_GT(spec.Append(), 0);
    }
    ASSERT_EQ(GetMeasureCount(), 120);
    CStavioChildFrame* frame = FrameOf(document);
    SCMeasureDialogBar& bar = frame->GetMeasureBar();
    ASSERT_NE(bar.GetSafeHwnd(), nullptr);
    EXPECT_EQ(bar.GetStyle() & WS_VISIBLE, 0u) << "page view has no measure bar";
    frame->SetViewMode(kScrollViewMode, false, 0);
    // The measure bar belongs to the scroll views. It exists from the start and is merely shown
    // when the mode changes.
    EXPECT_NE(bar.GetStyle() & WS_VISIBLE, 0u);
    int16_t first = 0;
    int16_t last = 0;
    bar.GetMeasureRange(&first, &last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 120);
    HWND box = bar.GetMeasureBox();
    ASSERT_NE(box, nullptr) << "the bar's template holds the box";
    const auto boxText = [box] {
        char text[32] = {};
        GetWindowTextA(box, text, sizeof text);
        return std::string(text);
    };
    // Characters are sent one by one, so the box's filter sees each of them. Setting the text as a
    // whole would go round it. The cast keeps a character above 127 from becoming negative.
    const auto type = [box](const char* text) {
        SetWindowTextA(box, "");
        for (const char* c = text; *c; ++c)
            SendMessageA(box, WM_CHAR, WPARAM(static_cast<unsigned char>(*c)), 0);
    };

    struct Case {
        const char* typed;
        int16_t measure;
    };
    // Enter holds the number to the score: 500 becomes 120 and 0 becomes 1. The box is then
    // rewritten with the measure that was really reached.
    for (const Case& c : {Case{"500", 120}, Case{"0", 1}, Case{"37", 37}}) {
        SCOPED_TRACE(c.typed);
        type(c.typed);
        SendMessageA(box, WM_KEYDOWN, VK_RETURN, 0);
        EXPECT_EQ(bar.GetMeasure(), c.measure);
        EXPECT_EQ(GetMusicViewScrollState().scrollViewMeasure, c.measure);
        EXPECT_EQ(boxText(), std::to_string(c.measure));
    }

    // End writes the count; the window stays until Enter.
    SendMessageA(box, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(boxText(), "120");
    // End changes the text alone. The bar still stands at 37, since only Enter moves the window.
    EXPECT_EQ(bar.GetMeasure(), 37);
    SendMessageA(box, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(boxText(), "120") << "held to the count";
    SendMessageA(box, WM_KEYDOWN, VK_HOME, 0);
    SendMessageA(box, WM_KEYDOWN, VK_DOWN, 0);
    // Home writes 1 and Down cannot go below it, so the lower end is held just as 120 is at the
    // upper one.
    EXPECT_EQ(boxText(), "1");
    EXPECT_EQ(bar.GetMeasure(), 37);

    // A letter is dropped with plain measure numbers.
    type("4a2");
    EXPECT_EQ(boxText(), "42");

    // The scroll bar's line and end steps.
    SendMessageA(bar.GetSafeHwnd(), WM_HSCROLL, SB_LINEDOWN, 0);
    // Line and end steps act at once, without Enter: 37 becomes 38, then the last measure.
    EXPECT_EQ(bar.GetMeasure(), 38);
    SendMessageA(bar.GetSafeHwnd(), WM_HSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(bar.GetMeasure(), 120);
    // While the thumb is dragged the box shows the measure under it, but the bar keeps its place.
    // The window moves when the thumb is let go, which the next message reports.
    SendMessageA(bar.GetSafeHwnd(), WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 60), 0);
    EXPECT_EQ(bar.GetMeasure(), 120) << "the thumb only shows its measure";
    EXPECT_EQ(boxText(), "60");
    SendMessageA(bar.GetSafeHwnd(), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 60), 0);
    EXPECT_EQ(bar.GetMeasure(), 60);
}

TEST_F(ScoreWindows, APageClickOnTheMeasureBarStepsByTheMeasuresInSight)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    for (int m = 1; m <= 40; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        ASSERT_GT(spec.Append(), 0);
    }
    CStavioChildFrame* frame = FrameOf(document);
    // The last argument is the measure to start at, so the bar opens on 9.
    frame->SetViewMode(kScrollViewMode, false, 9);
    SCMeasureDialogBar& bar = frame->GetMeasureBar();
    ASSERT_EQ(bar.GetMeasure(), 9);
    IMTREPORTLIST& trackers = ViewOf(document)->GetViewState()->trackers;
    ASSERT_EQ(GetCurrentTrackerList(), &trackers);
    // The trackers made by the program are replaced by hand-made ones, so the number of measures
    // in sight is fixed by the test and not by window size or layout.
    trackers.ClearTrackers();
    // One measure in sight: a page is one measure.
    IMTRACKER cell;
    cell.staff = 1;
    cell.measure = 9;
    trackers.AddTracker(cell);
    SendMessageA(frame->GetSafeHwnd(), WM_COMMAND, kCmdStepForward, 0);
    // With first and last measure the same, the difference is 0, and the step is raised to one.
    // Otherwise the button would not move at all.
    EXPECT_EQ(bar.GetMeasure(), 10);
    // Measures 9 to 16 in sight: seven measures a page.
    cell.measure = 16;
    trackers.AddTracker(cell);
    SendMessageA(bar.GetSafeHwnd(), WM_HSCROLL, SB_PAGEDOWN, 0);
    // The step is last minus first, 16 - 9 = 7, and 10 + 7 = 17. The last measure in sight becomes
    // the first after the step, roughly as a page turn keeps an overlap.
    EXPECT_EQ(bar.GetMeasure(), 17);
    SendMessageA(frame->GetSafeHwnd(), WM_COMMAND, kCmdStepBack, 0);
    EXPECT_EQ(bar.GetMeasure(), 10);
    // The hand-made cells go before the window closes, so nothing later takes them for cells of
    // the score.
    trackers.ClearTrackers();
}

// ---- Page bar ------------------------------------------------------------------

TEST_F(ScoreWindows, ThePageBoxShowsPagesOfTheScoreOnlyAndTheButtonsStepOnePageAClick)
{
    score_windows_test::ResourceLibraryLoaded library;
    HINSTANCE keptResources = AfxGetResourceHandle();
    AfxSetResourceHandle(ResourceLibraryHandle);
    CStavioDoc* document = OpenUntitled();
    AfxSetResourceHandle(keptResources);
    ASSERT_NE(document, nullptr);
    score_windows_test::BuildTwoPageScore();
    const int16_t pages = GetPageCount();
    ASSERT_GE(pages, 2);
    CStavioChildFrame* frame = FrameOf(document);
    SCPageDialogBar& bar = frame->GetPageBar();
    ASSERT_NE(bar.GetSafeHwnd(), nullptr);
    EXPECT_NE(bar.GetStyle() & WS_VISIBLE, 0u) << "page view shows the page bar";
    HWND box = bar.GetPageBox();
    ASSERT_NE(box, nullptr);
    // The text is set as a whole, past the typing filter, so that a sign or letters reach the
    // reading of the number on Enter.
    const auto enter = [box](const char* text) {
        SetWindowTextA(box, text);
        SendMessageA(box, WM_KEYDOWN, VK_RETURN, 0);
    };
    const auto boxText = [box] {
        char text[32] = {};
        GetWindowTextA(box, text, sizeof text);
        return std::string(text);
    };
    struct Case {
        const char* typed;
        int32_t page;
    };
    // What is not a number reads as 0, and 0 and below go to page 1. Anything past the end goes to
    // the last page, whose number is taken from the layout.
    for (const Case& c : {Case{"2", 2}, Case{"0", 1}, Case{"-3", 1}, Case{"abc", 1}, Case{"999", pages}}) {
        SCOPED_TRACE(c.typed);
        enter(c.typed);
        EXPECT_EQ(bar.GetPage(), c.page);
        EXPECT_EQ(GetMusicViewScrollState().currentPage, c.page);
        EXPECT_EQ(boxText(), std::to_string(c.page));
    }
    SendMessageA(box, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(bar.GetPage(), pages) << "Up on the last page stays there";
    SendMessageA(box, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(bar.GetPage(), 1) << "at once, without Enter";

    // The buttons: released at once, one page a click; greyed at the ends.
    StvSetAsyncKeyState(VK_LBUTTON, FALSE);
    CCmdUI previous;
    frame->OnCmdMsg(kCmdStepBack, CN_UPDATE_COMMAND_UI, &previous, nullptr);
    // The greying is worked out from the page shown at the moment of asking, so the same question
    // gives another answer on the last page below.
    EXPECT_FALSE(previous.m_bEnabled) << "no page before page 1";
    SendMessageA(frame->GetSafeHwnd(), WM_COMMAND, kCmdStepForward, 0);
    EXPECT_EQ(bar.GetPage(), 2);
    SendMessageA(frame->GetSafeHwnd(), WM_COMMAND, kCmdLastPage, 0);
    EXPECT_EQ(bar.GetPage(), pages);
    CCmdUI next;
    frame->OnCmdMsg(kCmdStepForward, CN_UPDATE_COMMAND_UI, &next, nullptr);
    EXPECT_FALSE(next.m_bEnabled);
    SendMessageA(frame->GetSafeHwnd(), WM_COMMAND, kCmdFirstPage, 0);
    EXPECT_EQ(bar.GetPage(), 1);

    // The range answers what it was given.
    bar.SetRange(0, 1000, 200);
    int32_t minimum = -1;
    int32_t maximum = -1;
    int32_t size = -1;
    bar.GetRange(&minimum, &maximum, &size);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 1000);
    EXPECT_EQ(size, 200);
    EXPECT_TRUE(bar.SetPosition(1500, false));
    // The position is cut to the upper end, and the scroll record of the window gets the cut value
    // and not the 1500 that was asked for.
    EXPECT_EQ(bar.GetPosition(), 1000) << "held to the range";
    EXPECT_EQ(GetMusicViewScrollState().pageBarScrollPos, 1000);
}

// When pages stand side by side, the horizontal position decides which page is looked at, so bar
// position and page number have to follow each other in both directions.
TEST_F(ScoreWindows, WithPagesSideBySideScrollingThePageBarChangesThePageShown)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    score_windows_test::BuildTwoPageScore();
    ASSERT_GE(GetPageCount(), 2);
    CStavioChildFrame* frame = FrameOf(document);
    MoveWindow(ViewOf(document)->GetSafeHwnd(), 0, 0, 800, 600, FALSE);
    // The arrangement is an option outside the window, so the old value is kept for the end of the
    // test.
    const int32_t keptArrangement = GetPageArrangement();
    SetPageArrangement(kPagesOneRow);
    // The ranges were worked out for the former arrangement. Without this call the bar would still
    // end at the width of one page.
    frame->UpdateScrollRanges();
    SCPageDialogBar& bar = frame->GetPageBar();
    RECT second{};
    // The left corner of page 2 in the row, in pixels at 100 percent. A value above 0 shows that
    // the pages really stand side by side.
    ASSERT_TRUE(GetPageScrollCorners(2, 100.0f, &second));
    ASSERT_GT(second.left, 0);
    ASSERT_GE(frame->GetPageBarMax(), second.left) << "the range covers the row of pages";
    // Ten pixels past the left edge of page 2, so there is no doubt which page the window looks
    // at.
    EXPECT_TRUE(bar.SetPosition(second.left + 10, true));
    EXPECT_EQ(bar.GetPage(), 2);
    EXPECT_EQ(GetMusicViewScrollState().currentPage, 2);
    // Going to page 1 scrolls back to it.
    bar.SetPage(1, 0, false, true);
    // The other direction: choosing the page moves the bar back to the start of the row.
    EXPECT_EQ(bar.GetPosition(), 0);
    SetPageArrangement(keptArrangement);
}

// ---- Vertical bar ----------------------------------------------------------------

TEST_F(ScoreWindows, TheVerticalBarIsGreyedWithoutRoomToScrollAndTheWheelMovesATenthOfItsDelta)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    score_windows_test::BuildTwoPageScore();
    CStavioChildFrame* frame = FrameOf(document);
    SCVerticalScrollBar& bar = frame->GetVerticalBar();
    // Nothing below could be judged without the real control, since its enabled state is part of
    // what is tested.
    ASSERT_TRUE(bar.HasScrollBar());
    EXPECT_NE(bar.GetStyle() & WS_VISIBLE, 0u) << "shown in every view mode";

    bar.SetRange(0, 0, 500);
    EXPECT_FALSE(bar.IsScrollBarEnabled()) << "a page shorter than half the window";
    // The numbers lie far beyond 16 bits, the most a scroll message can carry. They must come back
    // whole and not cut.
    bar.SetRange(100000, 200000, 100);
    EXPECT_TRUE(bar.IsScrollBarEnabled());
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t size = 0;
    bar.GetRange(&minimum, &maximum, &size);
    EXPECT_EQ(minimum, 100000);
    EXPECT_EQ(maximum, 200000);
    EXPECT_EQ(size, 100);

    // At 200 percent the page leaves room to scroll.
    ASSERT_TRUE(frame->SetZoom(200));
    // The positions used below go up to 160, so the range must be larger than that for the steps
    // not to be held at its end.
    ASSERT_GT(frame->GetVertMax(), 200);
    MusicViewScrollState& scroll = GetMusicViewScrollState();
    EXPECT_TRUE(frame->SetVertPosition(100, 0, false));
    EXPECT_EQ(scroll.vertScrollPos, 100);
    // The wheel's turn stands in the upper half of the parameter. 120 is one notch, a tenth of it
    // is 12, and a turn upwards lowers the position: 100 - 12 = 88.
    SendMessageA(frame->GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(scroll.vertScrollPos, 88) << "one notch up, twelve pixels";
    // A negative turn has to be brought to 16 bits before it is packed, so that its sign stays
    // inside the upper half. -240 moves down by 24: 88 + 24 = 112.
    SendMessageA(frame->GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, uint16_t(int16_t(-240))), 0);
    EXPECT_EQ(scroll.vertScrollPos, 112);
    EXPECT_EQ(bar.GetPosition(), 112);

    // A line down in page view is half an inch; the top holds.
    SendMessageA(frame->GetSafeHwnd(), WM_COMMAND, kCmdLineDown, 0);
    // 112 and half an inch of 48 pixels make 160.
    EXPECT_EQ(scroll.vertScrollPos, 160);
    // The position is what counts here: a request above the top has to end at 0.
    EXPECT_FALSE(frame->SetVertPosition(-50, 0, false) && scroll.vertScrollPos != 0);
    EXPECT_EQ(scroll.vertScrollPos, 0);
    EXPECT_FALSE(frame->SetVertPosition(0, 0, false)) << "already at the top";
    // A number far beyond a score's height stands for the end, so callers can ask for it without
    // knowing the range.
    EXPECT_TRUE(frame->SetVertPosition(1 << 30, 0, false));
    EXPECT_EQ(scroll.vertScrollPos, frame->GetVertMax()) << "held to the range";
}

// The window can move by commands, by keys or by the bars themselves. Whichever road was taken,
// the thumbs must agree with the scroll record, or the next drag would start from a wrong place.
TEST_F(ScoreWindows, TheBarsShowWhereTheWindowStandsHoweverItGotThere)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    score_windows_test::BuildTwoPageScore();
    CStavioChildFrame* frame = FrameOf(document);
    MoveWindow(ViewOf(document)->GetSafeHwnd(), 0, 0, 800, 600, FALSE);
    // At 200 percent the page is larger than the window both ways, so both bars have somewhere to
    // go.
    ASSERT_TRUE(frame->SetZoom(200));
    MusicViewScrollState& scroll = GetMusicViewScrollState();
    SCVerticalScrollBar& vertical = frame->GetVerticalBar();
    SCPageDialogBar& across = frame->GetPageBar();
    // A screen down, the end of the score and back to its start: each time
    // both thumbs stand at the window's positions.
    SendMessageA(frame->GetSafeHwnd(), WM_COMMAND, kCmdScreenDown, 0);
    EXPECT_GT(scroll.vertScrollPos, 0);
    EXPECT_EQ(vertical.GetPosition(), scroll.vertScrollPos);
    ASSERT_TRUE(frame->ScrollToHomeOrEnd(true, true, false));
    EXPECT_GT(scroll.pageBarScrollPos, 0) << "the page's right end at 200 %";
    EXPECT_EQ(vertical.GetPosition(), scroll.vertScrollPos);
    EXPECT_EQ(across.GetPosition(), scroll.pageBarScrollPos);
    ASSERT_TRUE(frame->ScrollToHomeOrEnd(false, false, false));
    EXPECT_EQ(vertical.GetPosition(), 0);
    EXPECT_EQ(across.GetPosition(), 0);
}

// ---- Ruler ticks -------------------------------------------------------------------

TEST(RulerTicks, EachUnitTakesTheFirstIntervalLongEnoughAndSubdividesItByItsPattern)
{
    // The longest tick is 18, two pixels less than this thickness.
    constexpr int kThickness = 20;
    struct Case {
        int32_t unit;
        float zoom;
        double length;
        int32_t labelStep;
        std::vector<int> lengths;
    };
    // At 100 percent 288 page units take 96 pixels. At 10 percent that would be 9.6, too short for
    // labels, so the step grows to 1152 units: 4 * 96 * 0.1 = 38.4 pixels. With less room there
    // are also fewer ticks, 8 in place of 12.
    const std::vector<Case> cases = {
        {2, 100.0f, 96.0, 1, {18, 2, 4, 2, 6, 2, 4, 2, 8, 2, 4, 2, 6, 2, 4, 2}},
        {1, 10.0f, 38.4, 1152, {18, 2, 4, 2, 6, 2, 4, 2}},
        {1, 100.0f, 96.0, 288, {18, 2, 2, 4, 2, 2, 6, 2, 2, 4, 2, 2}},
        {9, 100.0f, 96.0, 288, {18, 2, 2, 4, 2, 2, 6, 2, 2, 4, 2, 2}},  // an unknown unit is unit 1
    };
    for (const Case& c : cases) {
        // Makes one readable number of unit and zoom, for example 2100 for unit 2 at 100 percent.
        SCOPED_TRACE(c.unit * 1000 + int(c.zoom));
        const RulerInterval interval = ComputeRulerInterval(c.unit, c.zoom, 96, kThickness);
        EXPECT_NEAR(interval.length, c.length, 1e-9);
        EXPECT_EQ(interval.labelStep, c.labelStep);
        ASSERT_EQ(interval.ticks, int32_t(c.lengths.size()));
        for (size_t i = 0; i < c.lengths.size(); ++i)
            EXPECT_EQ(interval.tickLengths[i], c.lengths[i]) << "tick " << i;
        // The ticks share the interval evenly: 96 pixels in 16 ticks are 6 each. The spacing is a
        // fraction in other cases, such as 38.4 / 8 = 4.8.
        EXPECT_NEAR(interval.tickSpacing, c.length / double(c.lengths.size()), 1e-9);
    }
}

TEST(RulerTicks, TheWalkStartsAtTheIntervalHoldingTheStartAndAWindowRulerAlsoDrawsOneAtTheEnd)
{
    const RulerInterval interval = ComputeRulerInterval(2, 100.0f, 96, 20);
    EXPECT_EQ(FirstRulerInterval(interval, 50, 50), 0);
    // The division rounds down and not towards zero: one pixel left of the origin belongs to
    // interval -1. Rounding to zero would skip the marks before the page's edge.
    EXPECT_EQ(FirstRulerInterval(interval, 50, 49), -1) << "one pixel before the origin";
    EXPECT_EQ(FirstRulerInterval(interval, 50, 146), 1);

    // Origin 24, seen from 0 to 312. The walk starts at interval -1, which holds pixel 0, and
    // gives marks at -72, 24, 120, 216 and 312.
    const std::vector<RulerMark> window = RulerMarksBetween(interval, 24, 0, 24 + 3 * 96, true);
    ASSERT_EQ(window.size(), 5u);
    EXPECT_EQ(window.front().position, 24 - 96);
    EXPECT_EQ(window.front().label, -1);
    EXPECT_EQ(window.back().position, 24 + 3 * 96) << "the interval starting at the end";
    EXPECT_EQ(window.back().label, 3);
    const std::vector<RulerMark> plain = RulerMarksBetween(interval, 24, 0, 24 + 3 * 96, false);
    // The same span without the mark at 312, so four are left.
    EXPECT_EQ(plain.size(), 4u) << "a plain ruler stops before the end";

    // The flag turns the sign round rather than adding a minus, so -1152 is shown as 1152.
    EXPECT_EQ(RulerLabelText(2, true), "-2");
    EXPECT_EQ(RulerLabelText(2, false), "2");
    EXPECT_EQ(RulerLabelText(-1152, true), "1152");
    // An interval that was never computed has no length to step by, so the walk must end at once
    // instead of going on in place.
    EXPECT_TRUE(RulerMarksBetween(RulerInterval{}, 0, 0, 100, true).empty()) << "no interval, no marks";
}

TEST_F(ScoreWindows, TheHorizontalRulerCountsInchesFromThePageCornerWithSixteenTicksAnInch)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    score_windows_test::BuildTwoPageScore();
    // The unit decides the interval, and the counts of ticks below hold for inches. It is set
    // before the rulers are brought up to date.
    SetMeasurementUnit(kUnitInches);
    CStavioChildFrame* frame = FrameOf(document);
    // 0 is the ruler along the top and 1 the one down the side. Both exist even while they are
    // hidden.
    SCRuler* horizontal = frame->GetRuler(0);
    SCRuler* vertical = frame->GetRuler(1);
    ASSERT_NE(horizontal, nullptr);
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(horizontal->GetStyle() & WS_VISIBLE, 0u) << "ShowRulers is off on a first start";
    frame->SetShowRulers(true);
    EXPECT_NE(horizontal->GetStyle() & WS_VISIBLE, 0u);
    EXPECT_NE(vertical->GetStyle() & WS_VISIBLE, 0u);
    // Works out the origin and the interval from the window's present state. The checks on both
    // depend on it.
    frame->UpdateRulers();
    EXPECT_EQ(horizontal->GetInterval().labelStep, 1);
    EXPECT_EQ(horizontal->GetInterval().ticks, 16);

    // The ruler's origin lies over the page's left edge in the view.
    HWND view = ViewOf(document)->GetSafeHwnd();
    // View and ruler are separate windows with their own client coordinates, so the page's edge is
    // carried over by way of the screen.
    POINT corner{GlobalGState.horizontalViewMargin, 0};
    ClientToScreen(view, &corner);
    ScreenToClient(horizontal->GetSafeHwnd(), &corner);
    EXPECT_EQ(horizontal->GetOrigin(), corner.x);

    UpdateWindow(horizontal->GetSafeHwnd());
    HDC dc = GetDC(horizontal->GetSafeHwnd());
    ASSERT_TRUE(StvGdiWritePng(dc, "ruler-horizontal.png"));
    ReleaseDC(horizontal->GetSafeHwnd(), dc);
    int width = 0;
    int height = 0;
    int stride = 0;
    const BYTE* pixels = StvGdiGetWindowPixels(horizontal->GetSafeHwnd(), &width, &height, &stride);
    ASSERT_NE(pixels, nullptr);
    // Room for three whole inches after the origin, so the loop below stays inside the picture.
    ASSERT_GT(width, horizontal->GetOrigin() + 3 * 96);
    const auto black = [&](int x, int y) {
        return (reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(stride))[x] & 0xFFFFFF) == 0;
    };
    // Along the base line: sixteen ticks in each inch after the origin, the
    // first of each inch the longest.
    for (int inch = 0; inch < 3; ++inch) {
        SCOPED_TRACE(inch);
        // At 100 percent an inch is 96 pixels, so a tick stands every 6 pixels from here on.
        const int from = horizontal->GetOrigin() + inch * 96;
        int ticks = 0;
        for (int x = from; x < from + 96; ++x)
            ticks += black(x, height - 1) ? 1 : 0;
        EXPECT_EQ(ticks, 16);
        EXPECT_TRUE(black(from, 2)) << "the inch's own tick reaches across";
        // Six pixels on stands the first short tick. At row 10 it has already ended, while the
        // inch's own tick reached up to row 2.
        EXPECT_FALSE(black(from + 6, 10)) << "a sixteenth's is short";
    }
    frame->SetViewMode(kScrollViewMode, false, 0);
    EXPECT_EQ(horizontal->GetStyle() & WS_VISIBLE, 0u) << "no rulers in the scroll views";
    // The rulers are hidden by the mode, but the wish to see them is not lost.
    EXPECT_TRUE(frame->GetShowRulers());
}

// Scroll view knows measures and page view knows pages and heights. On the way back the measure
// has to be turned into a page and a scroll position.
TEST_F(ScoreWindows, BackInPageViewTheMeasureTheScrollViewShowedIsInSightOnItsPage)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    score_windows_test::BuildTwoPageScore();
    CStavioView* view = ViewOf(document);
    CStavioChildFrame* frame = FrameOf(document);
    MoveWindow(view->GetSafeHwnd(), 0, 0, 800, 600, FALSE);
    // The last measure of page 1 lies near the page's foot.
    int16_t measure = GetMeasureCount();
    // Looks for the last measure of page 1, as its number depends on the layout. Near the foot it
    // lies out of sight unless the window really scrolls.
    while (measure > 1 && GetPageOfMeasure(measure) != 1)
        --measure;
    ASSERT_GT(measure, 1);

    frame->SetViewMode(kScrollViewMode, false, 0);
    EXPECT_EQ(frame->GetMeasureBar().GetMeasure(), 1) << "the page's corner holds no measure";
    frame->GetMeasureBar().SetMeasure(measure);
    // Zoomed while still in scroll view. In page view the page is then taller than the window, so
    // keeping position 0 would not show the measure.
    ASSERT_TRUE(frame->SetZoom(200)) << "the page taller than the window";
    frame->SetViewMode(kPageViewMode, false, 0);
    EXPECT_EQ(GetMusicViewScrollState().currentPage, 1);
    EXPECT_GT(GetMusicViewScrollState().vertScrollPos, 0) << "scrolled down to the measure";
    // The search goes by the measure alone, so it finds the measure's cell in its system without a
    // staff being named.
    const int32_t index = FindSystemTracker(measure, nullptr);
    ASSERT_GE(index, 0);
    IMTRACKER tracker;
    ASSERT_TRUE(GetTrackerAt(index, &tracker));
    // The origin must match the new scroll position before the cell's place is asked for in window
    // pixels.
    SetDrawingOriginFromScroll();
    RECT rect{};
    ASSERT_TRUE(GetTrackerDeviceRect(tracker, &rect));
    RECT client{};
    GetClientRect(view->GetSafeHwnd(), &client);
    EXPECT_LE(rect.bottom, client.bottom);
    EXPECT_GE(rect.top, 0);
}

// ---- The bars' buttons and status texts ------------------------------------------

namespace score_windows_test {
namespace {

// Opens an untitled score whose bars and rulers come from the resource
// library (their templates, icons and digit strips).
struct LibraryWindow {
    // Its only member loads the library when the object is made and frees it at the end, so it has
    // to stand before the opening of the document.
    ResourceLibraryLoaded library;
};

// Needs the library to be loaded already. Nothing is checked here: the caller asserts on the
// document, which is null if opening failed.
CStavioDoc* OpenWithLibrary(SCStvMultiDocTemplate* documents)
{
    HINSTANCE kept = AfxGetResourceHandle();
    // Switched for the opening alone, because the bars and rulers take their resources while they
    // are being made.
    AfxSetResourceHandle(ResourceLibraryHandle);
    auto* document = dynamic_cast<CStavioDoc*>(documents->OpenDocumentFile(nullptr));
    AfxSetResourceHandle(kept);
    return document;
}

// A two-staff score laid out on three pages at least.
void BuildThreePageScore()
{
    // A hundred measures of the same width as in the smaller score, which needs two pages for
    // sixty.
    ExtendNewDocument(100);
    UpdateLayout(0, 1, false, -1, false, false, false);
    // If this fails only the helper ends. The caller goes on, and its own checks on page 2 will
    // then fail as well.
    ASSERT_GE(GetPageCount(), 3);
}

// Gives at most 127 characters, enough for the titles, prompts and box contents compared here.
std::string WindowText(HWND window)
{
    char text[128] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

}  // namespace
}  // namespace score_windows_test

TEST_F(ScoreWindows, ALayerButtonHandsTheKeyboardBackAndArrivesAsItsLayerCommand)
{
    score_windows_test::LibraryWindow library;
    CStavioDoc* document = score_windows_test::OpenWithLibrary(template_);
    ASSERT_NE(document, nullptr);
    score_windows_test::BuildTwoPageScore();
    CStavioChildFrame* frame = FrameOf(document);
    // Buttons of both bars are tried, since each bar has a row of layer buttons of its own with
    // the same ids: 10633 stands for layer 0, 10634 for 1 and 10635 for 2.
    struct Case {
        HWND dialog;
        int button;
        int16_t layer;
    };
    for (const Case& c : {Case{frame->GetPageBar().GetDialogWindow(), 10635, 2},
                          Case{frame->GetMeasureBar().GetDialogWindow(), 10634, 1},
                          Case{frame->GetPageBar().GetDialogWindow(), 10633, 0}}) {
        SCOPED_TRACE(c.button);
        ASSERT_NE(c.dialog, nullptr);
        HWND button = GetDlgItem(c.dialog, c.button);
        ASSERT_NE(button, nullptr);
        // The keyboard is put into the page box first. If the button did not hand it on, it would
        // still be there or on the button itself after the click.
        SetFocus(frame->GetPageBar().GetPageBox());
        SetStatusBarText("Staff: Flute");
        SendMessageA(button, BM_CLICK, 0, 0);
        EXPECT_EQ(GetCurrentLayer(), c.layer);
        // The main window takes the keyboard back and hands it on to the
        // score view it shows.
        EXPECT_EQ(GetAncestor(GetFocus(), GA_ROOT), frame_->GetSafeHwnd()) << "the keyboard is the main window's again";
        // The focus does not merely leave the bar. It ends on the active view, so the next key
        // goes to the score.
        EXPECT_EQ(GetFocus(), frame->GetActiveView()->GetSafeHwnd());
    }
    // The page buttons show their icons.
    for (const int id : {120, 1016, 1017, 1018}) {
        SCOPED_TRACE(id);
        HWND button = GetDlgItem(frame->GetPageBar().GetDialogWindow(), id);
        ASSERT_NE(button, nullptr);
        // A button without its icon answers 0, which would mean that the picture was not found in
        // the library.
        EXPECT_NE(SendMessageA(button, BM_GETIMAGE, IMAGE_ICON, 0), 0);
    }
    // The box's own notices do not reach the frame as commands.
    HWND box = frame->GetPageBar().GetPageBox();
    SetWindowTextA(box, "2");
    // Setting the text makes the box send notices to its parent. If one were passed on as a
    // command, the page could change before Enter.
    EXPECT_EQ(frame->GetPageBar().GetPage(), 1) << "typing alone does not move";
}

// Prompts follow the pointer: moving onto a button shows its text, leaving it brings back the
// tool's. The order of the steps matters, because each starts from what the one before left in the
// status bar.
TEST_F(ScoreWindows, ThePointerOnABarsButtonShowsItsPromptAndLeavingItTheToolsPrompt)
{
    score_windows_test::LibraryWindow library;
    CStavioDoc* document = score_windows_test::OpenWithLibrary(template_);
    ASSERT_NE(document, nullptr);
    CStavioChildFrame* frame = FrameOf(document);
    // The status bar is read as a window, so the test sees the text a user would see and not an
    // inner copy.
    HWND status = GetDlgItem(frame_->GetSafeHwnd(), AFX_IDW_STATUS_BAR);
    ASSERT_NE(status, nullptr);
    const std::string tool = "Drag the page in the window";
    // The prompts are the resource library's, as in the program.
    HINSTANCE keptResources = AfxGetResourceHandle();
    AfxSetResourceHandle(ResourceLibraryHandle);
    // One movement of the pointer: the control it is over, the message, and the text expected
    // afterwards.
    struct Step {
        const char* what;
        int control;  // 0 for the bar between its controls
        UINT message;
        const char* shown;  // nullptr for the tool's prompt
    };
    // The leave step for another control checks an order that can really occur: the pointer is
    // already on the layer button when the old button's leave arrives. The late message must not
    // wipe out the new prompt.
    const Step steps[] = {
        {"onto Next Page", 1017, WM_MOUSEMOVE, "Show the page after this one"},
        {"along it", 1017, WM_MOUSEMOVE, "Show the page after this one"},
        {"onto Last Page", 1018, WM_MOUSEMOVE, "Show the last page of the score"},
        {"onto a layer button", 10634, WM_MOUSEMOVE, "Enter and edit the music of layer 2"},
        {"another control's leave changes nothing", 1018, WM_MOUSELEAVE, "Enter and edit the music of layer 2"},
        {"off it, out of the bar", 10634, WM_MOUSELEAVE, nullptr},
        {"onto First Page", 120, WM_MOUSEMOVE, "Show the first page of the score"},
        {"onto the page box, which has no prompt", kPageBarBox, WM_MOUSEMOVE, nullptr},
        {"onto Previous Page", 1016, WM_MOUSEMOVE, "Show the page before this one"},
        {"between the buttons", 0, WM_MOUSEMOVE, nullptr},
    };
    struct Bar {
        CDialogBar* bar;
        HWND dialog;
    };
    for (const Bar& bar : {Bar{&frame->GetPageBar(), frame->GetPageBar().GetDialogWindow()},
                           Bar{&frame->GetMeasureBar(), frame->GetMeasureBar().GetDialogWindow()}}) {
        ASSERT_NE(bar.dialog, nullptr);
        const bool pageBar = bar.bar == &frame->GetPageBar();
        SCOPED_TRACE(pageBar ? "page bar" : "measure bar");
        // Sets the tool's prompt as the text to fall back on. The idle message then puts it on
        // display before the first step.
        SetStatusBarText(tool.c_str());
        SendMessageA(frame_->GetSafeHwnd(), 0x0362, kIdleMessageId, 0);  // WM_SETMESSAGESTRING
        ASSERT_EQ(score_windows_test::WindowText(status), tool);
        for (const Step& step : steps) {
            HWND control = step.control ? GetDlgItem(bar.dialog, step.control) : bar.dialog;
            // The measure bar has its box and layer buttons only.
            if (!control)
                continue;
            SCOPED_TRACE(step.what);
            MSG msg{control, step.message, 0, 0, 0, POINT{0, 0}};
            // The message is given to the bar's pre-translation directly and not dispatched. Only
            // the window and the message number are filled in.
            bar.bar->PreTranslateMessage(&msg);
            EXPECT_EQ(score_windows_test::WindowText(status), step.shown ? std::string(step.shown) : tool);
        }
    }
    AfxSetResourceHandle(keptResources);
}

// The same bar describes its place in two ways: as a distance down the page in page view, and as
// the name of a staff in scroll view.
TEST_F(ScoreWindows, TheVerticalBarTellsTheDistanceDownThePageAndTheStaffAtTheTopAsItStands)
{
    score_windows_test::LibraryWindow library;
    CStavioDoc* document = score_windows_test::OpenWithLibrary(template_);
    ASSERT_NE(document, nullptr);
    score_windows_test::BuildTwoPageScore();
    SetMeasurementUnit(kUnitInches);
    StaffSpec staff;
    ASSERT_TRUE(staff.LoadStaff(1));
    // The name contains a percent sign on purpose. A text used as a format would swallow or
    // misread it, so it has to appear unchanged.
    staff.record.fullNameId = CreateStaffNameText("Flute 100% solo", true);
    ASSERT_TRUE(staff.SaveStaff(1));
    CStavioChildFrame* frame = FrameOf(document);
    MoveWindow(ViewOf(document)->GetSafeHwnd(), 0, 0, 800, 600, FALSE);
    ASSERT_TRUE(frame->SetZoom(200));
    SCVerticalScrollBar& bar = frame->GetVerticalBar();

    // Page view: half an inch down the page at 200 percent is 96 pixels.
    bar.ShowPositionStatus(96);
    const std::string page = GetStatusBarOwnText();
    // rfind with position 0 can match at the beginning only, so this asks whether the text starts
    // with the words. 96 pixels at 200 percent are half an inch on the page.
    EXPECT_EQ(page.rfind("Vertical position: 0.5", 0), 0u) << page;
    EXPECT_EQ(page.find("in"), std::string::npos) << "no unit name";

    // Scroll view: the staff at the top, its name shown as it stands.
    frame->SetViewMode(kScrollViewMode, false, 0);
    bar.ShowPositionStatus(0);
    EXPECT_STREQ(GetStatusBarOwnText(), "Staff: Flute 100% solo");
    // The staff last named is remembered as well, and it must be the one shown.
    EXPECT_EQ(bar.GetLastStatusStaff(), 1);
    // The unit is shared by the program's windows, so the test does not leave it at inches.
    SetMeasurementUnit(kUnitVvpu);
}

TEST_F(ScoreWindows, InScrollViewALineDownGoesToTheNextStaffsTopAndALineUpFromTheFirstIsHalfAnInch)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    score_windows_test::BuildTwoPageScore();
    CStavioChildFrame* frame = FrameOf(document);
    MoveWindow(ViewOf(document)->GetSafeHwnd(), 0, 0, 800, 600, FALSE);
    SCVerticalScrollBar& bar = frame->GetVerticalBar();
    EXPECT_EQ(bar.GetStep(SB_LINEDOWN), 48) << "page view: half an inch";
    frame->SetViewMode(kScrollViewMode, false, 0);
    // A paint records the staves in sight.
    InvalidateRect(ViewOf(document)->GetSafeHwnd(), nullptr, TRUE);
    UpdateWindow(ViewOf(document)->GetSafeHwnd());
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->GetTrackerCount(), 2);
    const IMTRACKER* first = list->GetTracker(0);
    const IMTRACKER* second = list->GetTracker(1);
    // Both cells must belong to one system. Otherwise the difference of their tops would not be
    // the distance of two neighbouring staves.
    ASSERT_EQ(first->system, second->system);
    // Brings the drawing origin in line with the scroll position, since the tops below are asked
    // for in window pixels.
    SetDrawingOriginFromScroll();
    RECT top{};
    RECT next{};
    ASSERT_TRUE(GetTrackerDeviceRect(*first, &top));
    ASSERT_TRUE(GetTrackerDeviceRect(*second, &next));
    ASSERT_GT(next.top, top.top);
    // The step is not a fixed length but exactly what brings the second staff to where the first
    // one stands now.
    EXPECT_EQ(bar.GetStep(SB_LINEDOWN), next.top - top.top) << "the next staff's top";
    // Above the first staff there is none to go to, so the step falls back on the half inch of
    // page view, negative because it goes up.
    EXPECT_EQ(bar.GetStep(SB_LINEUP), -48) << "no staff above the first";
    // The message that ends a scroll asks for no movement.
    EXPECT_EQ(bar.GetStep(SB_ENDSCROLL), 0);
}

TEST_F(ScoreWindows, ThePageBarsThumbShowsItsPlaceInTheCurrentUnit)
{
    score_windows_test::LibraryWindow library;
    CStavioDoc* document = score_windows_test::OpenWithLibrary(template_);
    ASSERT_NE(document, nullptr);
    score_windows_test::BuildTwoPageScore();
    SetMeasurementUnit(kUnitInches);
    CStavioChildFrame* frame = FrameOf(document);
    SCPageDialogBar& bar = frame->GetPageBar();
    // A made-up range of 1000 leaves room for the thumb position used below, whatever size the
    // pages have.
    bar.SetRange(0, 1000, 200);
    HWND scroll = GetDlgItem(bar.GetDialogWindow(), kPageBarScroll);
    ASSERT_NE(scroll, nullptr);
    // The control itself is moved too, as it would be in a real drag, so that position and message
    // agree whichever of them the bar reads.
    SetScrollPos(scroll, SB_CTL, 192, FALSE);
    SendMessageA(bar.GetSafeHwnd(), WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 192), 0);
    const std::string thumb = GetStatusBarOwnText();
    // 192 pixels at 100 percent are two inches at 96 to the inch.
    EXPECT_EQ(thumb.rfind("Horizontal position: 2", 0), 0u) << thumb;
    EXPECT_EQ(bar.GetPosition(), 192) << "the thumb's place is taken";
    SetMeasurementUnit(kUnitVvpu);
}

// ---- The plain ruler window ---------------------------------------------------------

TEST_F(ScoreWindows, APlainRulerWindowKeepsItsOwnUnitZoomAndOriginAndDrawsTheSignedLabels)
{
    score_windows_test::LibraryWindow library;
    HINSTANCE kept = AfxGetResourceHandle();
    AfxSetResourceHandle(ResourceLibraryHandle);
    // The class may still be registered from earlier, with what it loaded then. It is removed and
    // registered again while the library supplies the resources.
    UnregisterRulerClass();
    ASSERT_TRUE(RegisterRulerClass());
    AfxSetResourceHandle(kept);
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);

    // Unit 9 is outside the known ones, the labels are signed, the zoom is 100 percent and the
    // origin lies at -92, left of the window.
    HWND ruler = CreateRulerWindow(parent, 0, 9, true, 100.0f, -92);
    ASSERT_NE(ruler, nullptr);
    EXPECT_EQ(GetDlgCtrlID(ruler), kRulerWindowHorizontalId);
    RECT rect{};
    GetWindowRect(ruler, &rect);
    EXPECT_EQ(rect.right - rect.left, 100);
    // The digits are 10 high, 8 are added around them and 2 for the border, 20 together.
    EXPECT_EQ(rect.bottom - rect.top, 10 + 8 + 2) << "the digits' height + 8, and the border";
    RulerInterval interval;
    int32_t origin = 0;
    ASSERT_TRUE(GetRulerWindowInterval(ruler, &interval, &origin));
    EXPECT_EQ(interval.labelStep, 288) << "a unit outside 1..7 is page units";
    // Twelve ticks with a step of 288 are the pattern of unit 1, so the unknown unit was replaced
    // and not refused.
    EXPECT_EQ(interval.ticks, 12);
    EXPECT_EQ(origin, -92);

    SetRulerWindowUnit(ruler, 2, false);
    ASSERT_TRUE(GetRulerWindowInterval(ruler, &interval, nullptr));
    // Only the unit was changed, and the interval follows it at once, even though no redraw was
    // asked for.
    EXPECT_EQ(interval.labelStep, 1);
    EXPECT_DOUBLE_EQ(interval.length, 96.0);
    EXPECT_EQ(interval.ticks, 16);
    SetRulerWindowZoom(ruler, 200.0f, false);
    ASSERT_TRUE(GetRulerWindowInterval(ruler, &interval, nullptr));
    // The zoom doubles the length and leaves the unit alone: 96 pixels become 192.
    EXPECT_DOUBLE_EQ(interval.length, 192.0);
    SetRulerWindowZoom(ruler, 100.0f, false);

    // The interval at x = 4 is labelled 1, negated: a minus, then a one.
    RefreshRulerWindow(ruler);
    int width = 0;
    int height = 0;
    int stride = 0;
    const BYTE* pixels = StvGdiGetWindowPixels(ruler, &width, &height, &stride);
    ASSERT_NE(pixels, nullptr);
    const auto black = [&](int x, int y) {
        return (reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(stride))[x] & 0xFFFFFF) == 0;
    };
    // The origin at -92 and an interval of 96 pixels put the mark numbered 1 at x = 4.
    EXPECT_TRUE(black(4, height - 1)) << "the interval's tick";
    for (int x = 8; x <= 12; ++x)
        EXPECT_TRUE(black(x, 6)) << "the minus sign's bar at " << x;
    // A free pixel above the bar tells the minus from a filled block that would pass the checks
    // before it.
    EXPECT_FALSE(black(10, 4)) << "above the minus sign";
    EXPECT_TRUE(black(16, 4)) << "the one's stem";

    // A window of the class without a record ignores the setters.
    char name[41] = {};
    LoadStringA(GetModuleHandleA(nullptr), kRulerClassNameString, name, sizeof name);
    EXPECT_STREQ(name, "StvRuler");
    // Made directly from the class and not by CreateRulerWindow, so it has no record of unit, zoom
    // and origin attached.
    HWND bare = CreateWindowExA(0, name, "", WS_CHILD, 0, 0, 50, 20, parent, nullptr, nullptr, nullptr);
    ASSERT_NE(bare, nullptr);
    SetRulerWindowUnit(bare, 3, true);
    // Asking such a window answers false, and setting its unit or refreshing it does nothing.
    EXPECT_FALSE(GetRulerWindowInterval(bare, &interval, &origin));
    RefreshRulerWindow(bare);
    // Destroying the parent takes its child windows along. The class can only be unregistered when
    // no window of it is left.
    DestroyWindow(parent);
    UnregisterRulerClass();
}

TEST_F(ScoreWindows, TheMdiClientIsAskedToMaximiseAWindowsFrame)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    CStavioChildFrame* frame = FrameOf(document);
    EXPECT_TRUE(IsZoomed(frame->GetSafeHwnd())) << "a first window opens maximised";
    // The window opens maximised, so it is restored first. Otherwise the call under test would
    // have nothing to do.
    ShowWindow(frame->GetSafeHwnd(), SW_RESTORE);
    ASSERT_FALSE(IsZoomed(frame->GetSafeHwnd()));
    // Takes the view and finds the frame from it, and a null view on the last line is accepted
    // without effect.
    MaximizeChildFrame(ViewOf(document));
    EXPECT_TRUE(IsZoomed(frame->GetSafeHwnd()));
    MaximizeChildFrame(nullptr);
}

// ---- End to end: three pages, the page box, the rulers and a bookmark --------------

TEST_F(ScoreWindows, EndToEndThePageBoxTurnsToPageTwoTheRulersCountFromItsCornerAndABookmarkGoesToAMeasure)
{
    score_windows_test::LibraryWindow library;
    CStavioDoc* document = score_windows_test::OpenWithLibrary(template_);
    ASSERT_NE(document, nullptr);
    score_windows_test::BuildThreePageScore();
    SetMeasurementUnit(kUnitInches);
    CStavioView* view = ViewOf(document);
    CStavioChildFrame* frame = FrameOf(document);
    MoveWindow(view->GetSafeHwnd(), 0, 0, 800, 600, FALSE);
    ASSERT_EQ(GetCurrentViewMode(), kPageViewMode);
    ASSERT_EQ(GetCurrentViewPercent(), 100.0f);
    frame->SetShowRulers(true);
    SCRuler* horizontal = frame->GetRuler(0);
    ASSERT_NE(horizontal, nullptr);
    // The labels are drawn from digit strips in the library. Without them the ruler would have
    // ticks but no numbers to compare.
    ASSERT_TRUE(horizontal->HasDigits());

    SCPageDialogBar& bar = frame->GetPageBar();
    // The message the page box sends when a page is confirmed, given directly to the bar. It must
    // bring box, scroll record and view to the same page.
    SendMessageA(bar.GetSafeHwnd(), kPageBoxConfirmed, 2, 0);
    EXPECT_EQ(score_windows_test::WindowText(bar.GetPageBox()), "2");
    EXPECT_EQ(GetMusicViewScrollState().currentPage, 2);
    int32_t first = 0;
    int32_t last = 0;
    ASSERT_TRUE(GetVisiblePageRange(&first, &last));
    // The range may take in neighbouring pages too, so page 2 only has to lie within it.
    EXPECT_LE(first, 2);
    EXPECT_GE(last, 2) << "page 2 is in view";

    // The rulers count from page 2's corner.
    frame->UpdateRulers();
    EXPECT_EQ(horizontal->GetPage(), 2);
    RECT corners{};
    ASSERT_TRUE(GetPageScrollCorners(2, 100.0f, &corners));
    int32_t x0 = 0;
    int32_t y0 = 0;
    frame->GetDrawingOrigin(&x0, &y0);
    // The page's corner in the view is the drawing origin plus the page's place among the pages.
    // It is then carried over to the ruler by way of the screen.
    POINT corner{x0 + corners.left, y0 + corners.top};
    ClientToScreen(view->GetSafeHwnd(), &corner);
    ScreenToClient(horizontal->GetSafeHwnd(), &corner);
    EXPECT_EQ(horizontal->GetOrigin(), corner.x);

    // The horizontal ruler as a person sees it: labels 1, 2, 3 an inch
    // apart, sixteen ticks to the inch.
    UpdateWindow(horizontal->GetSafeHwnd());
    HDC dc = GetDC(horizontal->GetSafeHwnd());
    ASSERT_TRUE(StvGdiWritePng(dc, "ruler-three-pages.png"));
    ReleaseDC(horizontal->GetSafeHwnd(), dc);
    ASSERT_TRUE(std::filesystem::exists("ruler-three-pages.png"));
    int width = 0;
    int height = 0;
    int stride = 0;
    const BYTE* pixels = StvGdiGetWindowPixels(horizontal->GetSafeHwnd(), &width, &height, &stride);
    ASSERT_NE(pixels, nullptr);
    const int origin = horizontal->GetOrigin();
    // Labels 1 to 3 are followed by a full inch each, so four inches to the right of the origin
    // must be in the picture.
    ASSERT_GT(width, origin + 4 * 96);
    const auto black = [&](int x, int y) {
        return (reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(stride))[x] & 0xFFFFFF) == 0;
    };
    // The digit glyphs as the strip holds them.
    HBITMAP strip = LoadBitmapA(ResourceLibraryHandle, MAKEINTRESOURCEA(kRulerDigitsHorizontal));
    ASSERT_NE(strip, nullptr);
    // The strip is read through a memory context, independent of the ruler's own drawing, so the
    // ruler is compared with the source of its digits.
    HDC glyphs = CreateCompatibleDC(nullptr);
    HGDIOBJ keptStrip = SelectObject(glyphs, strip);
    BITMAP info{};
    ASSERT_NE(GetObjectA(strip, int(sizeof info), &info), 0);
    // The strip holds its glyphs side by side at equal width, so one glyph's width is the whole
    // divided by their number.
    const int glyph = info.bmWidth / kRulerDigitGlyphs;
    for (int inch = 1; inch <= 3; ++inch) {
        SCOPED_TRACE(inch);
        const int at = origin + inch * 96;
        int ticks = 0;
        for (int x = at; x < at + 96; ++x)
            ticks += black(x, height - 1) ? 1 : 0;
        EXPECT_EQ(ticks, 16);
        int differing = 0;
        int inked = 0;
        for (int y = 0; y < info.bmHeight; ++y)
            for (int x = 0; x < glyph; ++x) {
                // The glyph of digit n starts at n times the glyph width, so the strip begins with
                // the 0.
                const bool ink = (GetPixel(glyphs, inch * glyph + x, y) & 0xFFFFFF) == 0;
                inked += ink ? 1 : 0;
                // The label is drawn 3 pixels to the right of its tick and 2 below the ruler's
                // top. Each pixel where strip and ruler disagree is counted.
                differing += ink != black(at + 3 + x, 2 + y) ? 1 : 0;
            }
        // Guards the comparison: an empty glyph would agree with an empty ruler without proving
        // anything.
        EXPECT_GT(inked, 0);
        EXPECT_EQ(differing, 0) << "the label is the digit " << inch;
    }
    // The bitmap is taken out of the context before both are deleted, because GDI does not delete
    // a bitmap that is still selected.
    SelectObject(glyphs, keptStrip);
    DeleteDC(glyphs);
    DeleteObject(strip);

    // A scroll-view bookmark at measure 5.
    Bookmark mark;
    mark.kind = kScrollViewMode;
    mark.position1 = 5;
    ASSERT_TRUE(GoToBookmark(mark));
    EXPECT_EQ(GetCurrentViewMode(), kScrollViewMode);
    // The bookmark changes the mode, and the measure bar that appears must already show the
    // bookmark's measure.
    EXPECT_EQ(score_windows_test::WindowText(frame->GetMeasureBar().GetMeasureBox()), "5");
    EXPECT_EQ(horizontal->GetStyle() & WS_VISIBLE, 0u) << "no rulers in the scroll views";
    SetMeasurementUnit(kUnitVvpu);
}

TEST(InterfaceStyle, EachSettingLoadsItsBuiltInPictureFromTheResources)
{
    score_windows_test::InterfaceStyleReset reset;
    {
        HMODULE kept = ResourceLibraryHandle;
        // With no library to load from, reading the settings still succeeds and the picture simply
        // stays empty. The old handle is put back by hand in this block.
        ResourceLibraryHandle = nullptr;
        ASSERT_TRUE(LoadBackgroundSettings());
        EXPECT_EQ(GetBackgroundSettings().texture, nullptr) << "no resources, no picture";
        ResourceLibraryHandle = kept;
    }
    score_windows_test::ResourceLibraryLoaded library;
    ASSERT_NE(ResourceLibraryHandle, nullptr);
    struct Case {
        TextureSettings* setting;
        int32_t resource;
    };
    // Each setting has a picture of its own in the resources, and the resource number is part of
    // the record. Both pictures are 64 pixels square.
    for (const Case& c : {Case{&GetBackgroundSettings(), 1580}, Case{&GetPaperSettings(), 1663}}) {
        SCOPED_TRACE(c.resource);
        EXPECT_EQ(c.setting->resourceId, c.resource);
        ASSERT_TRUE(c.setting == &GetBackgroundSettings() ? LoadBackgroundSettings() : LoadPaperSettings());
        ASSERT_NE(c.setting->texture, nullptr);
        UINT width = 0;
        UINT height = 0;
        GdipGetImageWidth(c.setting->texture, &width);
        GdipGetImageHeight(c.setting->texture, &height);
        EXPECT_EQ(width, 64u);
        EXPECT_EQ(height, 64u);
        // Loading a picture and showing it are separate: the switch in the record remains off.
        EXPECT_EQ(c.setting->textureOn, 0) << "loaded, but drawn only when switched on";
    }
    // Saving loads the picture again: a picture set by hand is replaced.
    SetTexturePicture(GetPaperSettings(), nullptr);
    SavePaperSettings();
    // The picture had been removed by hand just before, so finding one now means that saving
    // loaded it again.
    EXPECT_NE(GetPaperSettings().texture, nullptr);
    // The pictures are given up here, while the library they came from is still loaded.
    SetTexturePicture(GetPaperSettings(), nullptr);
    SetTexturePicture(GetBackgroundSettings(), nullptr);
}

// ---- Layout on demand and the studio view's beat staff -----------------------------

TEST_F(ScoreWindows, AMeasureOnNoPageIsLaidOutFirstWhenTheDocumentAsksForIt)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    score_windows_test::BuildTwoPageScore();
    MoveWindow(ViewOf(document)->GetSafeHwnd(), 0, 0, 800, 600, FALSE);
    // Ten measures more, not laid out yet.
    for (int m = 1; m <= 10; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        spec.record.measpace = 600;
        ASSERT_GT(spec.Append(), 0);
    }
    // Counted after the additions, so this is the last of the ten new measures. It has no page
    // yet, and page 0 says so.
    const int16_t added = GetMeasureCount();
    ASSERT_EQ(GetPageOfMeasure(added), 0);

    // With automatic layout off the search must report failure and must not lay out the score
    // behind the user's back, which the check on the page afterwards confirms.
    SetDocumentAutomaticLayout(false);
    EXPECT_EQ(ScrollToMeasure(1, added, kShowMeasure, nullptr, false, false, -1), -1) << "no page, no layout";
    EXPECT_EQ(GetPageOfMeasure(added), 0);

    SetDocumentAutomaticLayout(true);
    // The same call as before, and only the option has changed. Now the layout runs first, so the
    // measure gets a page and can be found there.
    const int32_t index = ScrollToMeasure(1, added, kShowMeasure, nullptr, false, false, -1);
    EXPECT_GE(index, 0) << "laid out, then found on its page";
    const int16_t page = GetPageOfMeasure(added);
    EXPECT_GT(page, 0);
    EXPECT_EQ(GetMusicViewScrollState().currentPage, page);
    // The option is switched off again at the end, so later steps do not trigger a layout by
    // searching.
    SetDocumentAutomaticLayout(false);
}

TEST_F(ScoreWindows, TheStudioViewGivesTheScoreItsBeatStaffOnce)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    score_windows_test::BuildTwoPageScore();
    // A new document has its beat staff; one from an older file may not.
    ASSERT_TRUE(StaffExists(kPlaceholderStaffId));
    // Imitates a score that lacks the staff by deleting its record directly. The check that
    // follows makes sure that it is really gone.
    DeleteOtherRecords(kStaffRecordTag, uint16_t(kPlaceholderStaffId), 0, 0x7FFF);
    ASSERT_FALSE(StaffExists(kPlaceholderStaffId));
    CStavioChildFrame* frame = FrameOf(document);
    frame->SetViewMode(kStudioViewMode, false, 0);
    EXPECT_TRUE(StaffExists(kPlaceholderStaffId));
    // Leaves and enters studio view a second time, now with the staff in place, to run through the
    // case in which nothing has to be made.
    frame->SetViewMode(kPageViewMode, false, 0);
    frame->SetViewMode(kStudioViewMode, false, 0);
    EXPECT_TRUE(StaffExists(kPlaceholderStaffId)) << "kept, not made again";
}

// ---- The frame's title and its own commands ------------------------------------------

TEST_F(ScoreWindows, TheTitleNamesTheShownPartAndTheFramesOwnCommandsNeedNoView)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    CStavioChildFrame* frame = FrameOf(document);
    frame->RefreshTitle();
    // The document's own title is the base that the part's name is added to, so the checks below
    // do not depend on how untitled documents are numbered.
    const std::string title = document->GetTitle();
    EXPECT_EQ(score_windows_test::WindowText(frame->GetSafeHwnd()), title);

    SCPartDefinition named;
    named.partID = 4;
    // The name is stored as a text record of its own, and the part keeps only its id.
    named.nameTextID = CreateStaffNameText("Violin I", true);
    ASSERT_TRUE(named.Save());
    SCPartDefinition unnamed;
    // Part 5 exists but has no name, which is a different case from the score with part 0. Both
    // leave the title without an addition.
    unnamed.partID = 5;
    ASSERT_TRUE(unnamed.Save());
    const uint16_t keptPart = CurrentPartID;
    struct Case {
        uint16_t part;
        const char* suffix;
    };
    for (const Case& c : {Case{4, " - Violin I"}, Case{5, ""}, Case{0, ""}}) {
        SCOPED_TRACE(c.part);
        CurrentPartID = c.part;
        EXPECT_EQ(GetPartTitleSuffix(frame), c.suffix);
        // The title is not tied to the global part number, so it has to be refreshed after each
        // change.
        frame->RefreshTitle();
        EXPECT_EQ(score_windows_test::WindowText(frame->GetSafeHwnd()), title + c.suffix);
    }
    CurrentPartID = keptPart;

    // Tool choice, ticked while current.
    InstallCountingTool();
    // Takes the choice away again that InstallCountingTool made. The command below then has a real
    // change to bring about.
    GetToolManager().SetCurrentToolID(0);
    EXPECT_TRUE(frame->OnCmdMsg(score_windows_test::kCountingToolId, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(GetCurrentToolID(), score_windows_test::kCountingToolId);
    CCmdUI ticked;
    EXPECT_TRUE(frame->OnCmdMsg(score_windows_test::kCountingToolId, CN_UPDATE_COMMAND_UI, &ticked, nullptr));
    EXPECT_EQ(ticked.m_nCheck, 1);
    // Commands that do nothing here are still the window's.
    for (const UINT id : {30005u, 10511u, 10519u, 53130u, 58574u, 58511u, 1124u, 1824u})
        EXPECT_TRUE(frame->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id;
    // The neighbour of the last id in the list above is not the window's, so the commands are not
    // simply claimed wholesale.
    EXPECT_FALSE(frame->OnCmdMsg(1825, CN_COMMAND, nullptr, nullptr));

    SetTrackCount(frame, 20);
    // The request for 20 is held to 16, the most rows the strip can show, while 7 passes as it is.
    EXPECT_EQ(frame->GetTrackCount(), 16) << "at most sixteen rows";
    SetTrackCount(frame, 7);
    EXPECT_EQ(frame->GetTrackCount(), 7);
    EXPECT_FALSE(HasMidiDataWindow(frame));

    // The second argument enables or disables, and the third says whether the frame itself is
    // spared. Spared, the bars are off but the frame can still be used.
    EnableScrollControls(frame, false, true);
    EXPECT_FALSE(IsWindowEnabled(frame->GetVerticalBar().GetSafeHwnd()));
    EXPECT_FALSE(IsWindowEnabled(frame->GetPageBar().GetSafeHwnd()));
    EXPECT_TRUE(IsWindowEnabled(frame->GetSafeHwnd())) << "the frame kept";
    EnableScrollControls(frame, false, false);
    EXPECT_FALSE(IsWindowEnabled(frame->GetSafeHwnd()));
    // Enabling brings the frame back as well, although the third argument is false.
    EnableScrollControls(frame, true, false);
    EXPECT_TRUE(IsWindowEnabled(frame->GetMeasureBar().GetSafeHwnd()));
    EXPECT_TRUE(IsWindowEnabled(frame->GetSafeHwnd()));

    // While playback is being prepared the window cannot be minimised or
    // resized.
    PlaybackPreparing = 1;
    // Sent as the system menu would send it. The frame has to refuse it itself while playback is
    // being prepared.
    SendMessageA(frame->GetSafeHwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(IsIconic(frame->GetSafeHwnd()));
    MINMAXINFO sizes{};
    SendMessageA(frame->GetSafeHwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&sizes));
    RECT rect{};
    GetWindowRect(frame->GetSafeHwnd(), &rect);
    // The present size is given as both the smallest and the largest one allowed, so dragging the
    // border cannot change anything.
    EXPECT_EQ(sizes.ptMinTrackSize.x, rect.right - rect.left);
    EXPECT_EQ(sizes.ptMaxTrackSize.y, rect.bottom - rect.top);
    PlaybackPreparing = 0;
    // A second structure filled with zeros shows whether the frame writes to it. It must not once
    // the flag is cleared.
    MINMAXINFO untouched{};
    SendMessageA(frame->GetSafeHwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&untouched));
    EXPECT_EQ(untouched.ptMaxTrackSize.x, 0) << "otherwise the default handling";
}

// The two rulers meet at the top left. Neither covers the square between them, so the frame has to
// paint it and can name its place only while the rulers are shown.
TEST_F(ScoreWindows, TheVerticalRulerStartsBelowTheHorizontalOneAndTheirCornerIsGrey)
{
    score_windows_test::LibraryWindow library;
    CStavioDoc* document = score_windows_test::OpenWithLibrary(template_);
    ASSERT_NE(document, nullptr);
    score_windows_test::BuildTwoPageScore();
    CStavioChildFrame* frame = FrameOf(document);
    RECT corner{};
    EXPECT_FALSE(frame->GetRulerCorner(&corner)) << "no rulers shown";
    frame->SetShowRulers(true);
    // Showing the rulers changes the room they need, so the layout is run before their places are
    // read.
    frame->RecalcLayout();
    RECT across{};
    RECT down{};
    GetWindowRect(frame->GetRuler(0)->GetSafeHwnd(), &across);
    GetWindowRect(frame->GetRuler(1)->GetSafeHwnd(), &down);
    // Both rectangles are in screen coordinates, so edges of different windows can be compared
    // directly.
    EXPECT_EQ(down.top, across.bottom);
    ASSERT_TRUE(frame->GetRulerCorner(&corner));
    // The corner is as wide as the vertical ruler and as high as the horizontal one.
    EXPECT_EQ(corner.right - corner.left, down.right - down.left);
    EXPECT_EQ(corner.bottom - corner.top, across.bottom - across.top);
    InvalidateRect(frame->GetSafeHwnd(), nullptr, TRUE);
    UpdateWindow(frame->GetSafeHwnd());
    int width = 0;
    int height = 0;
    int stride = 0;
    const BYTE* pixels = StvGdiGetWindowPixels(frame->GetSafeHwnd(), &width, &height, &stride);
    ASSERT_NE(pixels, nullptr);
    // One pixel from the middle is enough for the colour and keeps clear of the borders of the
    // rulers around it.
    const int x = (corner.left + corner.right) / 2;
    const int y = (corner.top + corner.bottom) / 2;
    ASSERT_LT(x, width);
    ASSERT_LT(y, height);
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(stride))[x] & 0xFFFFFF, 0xC0C0C0u);
    frame->SetViewMode(kScrollViewMode, false, 0);
    EXPECT_FALSE(frame->GetRulerCorner(&corner));
}

TEST_F(ScoreWindows, TheWindowlessFunctionsReachTheCurrentWindowsBarsAndAnswerNothingWithoutOne)
{
    // The first part of the test runs before a document has been opened. The answers are null or
    // 0, and the step on the page bar is a call that must do nothing.
    EXPECT_EQ(GetWindowItemOrView(nullptr, kMusicViewItem), nullptr);
    EXPECT_EQ(GetActiveMDIChild(), nullptr);
    EXPECT_EQ(GetActiveMDIView(), nullptr);
    EXPECT_EQ(GetMusicWindowDocument(), nullptr);
    EXPECT_EQ(GetScrollViewMeasure(), 0);
    int32_t minimum = -1;
    int32_t maximum = -1;
    int32_t size = -1;
    GetVertScrollRange(&minimum, &maximum, &size);
    // The variable started at -1, so the 0 was really written by the function and is not just an
    // untouched value.
    EXPECT_EQ(maximum, 0);
    ScrollPageBarLine(false);

    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    score_windows_test::BuildTwoPageScore();
    CStavioChildFrame* frame = FrameOf(document);
    CStavioView* view = ViewOf(document);
    MoveWindow(view->GetSafeHwnd(), 0, 0, 800, 600, FALSE);
    HWND window = frame->GetSafeHwnd();
    EXPECT_EQ(GetWindowItemOrView(window, kMusicWindowFrameItem), window);
    EXPECT_EQ(GetWindowItemOrView(window, kMusicViewItem), view->GetSafeHwnd());
    // The search falls back on the window it was given when it is a score frame without such a
    // child. For a window that is no score frame the answer is null instead.
    EXPECT_EQ(GetWindowItemOrView(window, 4711), window) << "no such child: the window itself";
    EXPECT_EQ(GetWindowItemOrView(view->GetSafeHwnd(), kMusicViewItem), nullptr) << "not a score frame";
    EXPECT_EQ(GetActiveMDIChild(), frame);
    EXPECT_EQ(GetActiveMDIView(), view);
    EXPECT_EQ(GetMusicWindowDocument(), document);
    EXPECT_EQ(FindDocumentByNumber(document->GetEngineDocument()), document);
    EXPECT_EQ(FindDocumentByNumber(999), nullptr);
    EXPECT_GT(GetFitPageZoom(window, 1), 0.0f);
    // The zoom that fits a page is asked of the frame. Given the view's handle, the function
    // answers 0.
    EXPECT_EQ(GetFitPageZoom(view->GetSafeHwnd(), 1), 0.0f);

    SetVertScrollRange(0, 700, 100);
    GetVertScrollRange(&minimum, &maximum, &size);
    EXPECT_EQ(maximum, 700);
    EXPECT_EQ(size, 100);
    // The range set through the global function has arrived in the frame of the current window,
    // which holds its end as the limit for scrolling.
    EXPECT_EQ(frame->GetVertMax(), 700);

    // Page bar steps: a line is half an inch, held to the range.
    ASSERT_TRUE(frame->SetZoom(200));
    ASSERT_GT(frame->GetPageBarMax(), 48);
    // Starts the bar at its left end, so that the steps below can be counted: one line right gives
    // 48.
    frame->SetPageBarPosition(0, 0, false);
    ScrollPageBarLine(false);
    EXPECT_EQ(frame->GetPageBarPosition(), 48);
    EXPECT_EQ(GetMusicViewScrollState().pageBarScrollPos, 48);
    ScrollPageBarLine(true);
    // A second step to the left starts from 0 already and must stay there.
    ScrollPageBarLine(true);
    EXPECT_EQ(frame->GetPageBarPosition(), 0);
    ScrollPageBarPage(false);
    // A page step is longer than a line step, whatever the width of the window gives exactly.
    EXPECT_GT(frame->GetPageBarPosition(), 48);

    frame->SetViewMode(kScrollViewMode, false, 7);
    EXPECT_EQ(GetScrollViewMeasure(), 7);
    // The measure in the bar is changed by a call that answers whether it took effect, and the bar
    // then reads back 9.
    EXPECT_TRUE(frame->SetMeasureBarMeasureQuiet(9));
    EXPECT_EQ(frame->GetMeasureBarMeasure(), 9);
}

TEST_F(ScoreWindows, CursorsRulersViewModesAndTheEditMenuThroughTheWindowlessFunctions)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    score_windows_test::BuildTwoPageScore();
    CStavioChildFrame* frame = FrameOf(document);
    CStavioView* view = ViewOf(document);
    HWND window = frame->GetSafeHwnd();

    EXPECT_EQ(GetWindowCursor(nullptr), nullptr);
    // The frame's handle is given, but the cursor lands in the view, because it is the view that
    // shows it over the score.
    SetWindowStockCursor(window, IDC_WAIT);
    EXPECT_EQ(view->GetCursor(), LoadCursorA(nullptr, IDC_WAIT)) << "a score window's cursor is its view's";
    EXPECT_EQ(GetWindowCursor(window), LoadCursorA(nullptr, IDC_WAIT));
    // Asking the view's own handle gives the same answer as asking the frame's.
    EXPECT_EQ(GetWindowCursor(view->GetSafeHwnd()), LoadCursorA(nullptr, IDC_WAIT));

    ShowRulersInCurrentWindow(true);
    ASSERT_NE(GetWindowHorzRuler(), nullptr);
    EXPECT_NE(GetWindowHorzRuler()->GetStyle() & WS_VISIBLE, 0u);
    EXPECT_EQ(GetWindowVertRuler(), frame->GetRuler(1));
    // A handle that is no score frame is ignored, so the rulers shown just before stay on.
    ShowRulers(view->GetSafeHwnd(), false);
    EXPECT_TRUE(frame->GetShowRulers()) << "a view is not a score window's frame";

    // Each of these functions takes the place to show along with the mode: a measure for scroll
    // view, a page for page view.
    SwitchToScrollView(5);
    EXPECT_EQ(GetCurrentViewMode(), kScrollViewMode);
    EXPECT_EQ(GetScrollViewMeasure(), 5);
    SwitchToPageView(2);
    EXPECT_EQ(GetCurrentViewMode(), kPageViewMode);
    EXPECT_EQ(GetMusicViewScrollState().currentPage, 2);
    SetViewModeRedraw(kScrollViewMode);
    EXPECT_EQ(GetCurrentViewMode(), kScrollViewMode);

    // A small menu with the three edit commands, made here so that the test does not depend on the
    // program's own menus.
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 10501, "Undo");
    AppendMenuA(menu, MF_STRING, 10502, "Redo");
    AppendMenuA(menu, MF_STRING, 10503, "Undo/Redo");
    // The layout of the new pages left steps to undo, none to redo; their
    // names are the resource library's.
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    // The two zeros leave the decision to the undo state of the document, which is why undo is
    // open and redo is grey.
    UpdateEditMenuItems(menu, 0, 0, true);
    EXPECT_EQ(GetMenuState(menu, 10501, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_NE(GetMenuState(menu, 10502, MF_BYCOMMAND) & MF_GRAYED, 0u) << "nothing to redo";
    EXPECT_EQ(GetMenuState(menu, 10503, MF_BYCOMMAND) & MF_GRAYED, 0u);
    char text[64] = {};
    GetMenuStringA(menu, 10501, text, sizeof text, MF_BYCOMMAND);
    // The beginning is compared and not the whole, because the name of the step follows it. The
    // key's name is expected after a tab, as menus write it.
    EXPECT_EQ(std::string(text).rfind("&Undo ", 0), 0u) << "renamed from the undo state: " << text;
    EXPECT_NE(std::string(text).find("\tCtrl+Z"), std::string::npos) << text;
    // Told that neither is offered, all three are greyed.
    UpdateEditMenuItems(menu, 1, 1, true);
    for (const UINT id : {10501u, 10502u, 10503u})
        EXPECT_NE(GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED, 0u) << id;
    DestroyMenu(menu);
}

TEST_F(ScoreWindows, DisablingAViewsFrameControlsKeepsTheActiveViewsFrameUsable)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    CStavioChildFrame* frame = FrameOf(document);
    CStavioView* view = ViewOf(document);
    // The view stands for its frame here. The bars around it are disabled, and the frame is spared
    // because this view is the active one.
    EnableFrameControls(view, false);
    EXPECT_FALSE(IsWindowEnabled(frame->GetVerticalBar().GetSafeHwnd()));
    EXPECT_FALSE(IsWindowEnabled(frame->GetMeasureBar().GetSafeHwnd()));
    EXPECT_TRUE(IsWindowEnabled(frame->GetSafeHwnd())) << "the active view's frame stays enabled";
    EnableFrameControls(view, true);
    EXPECT_TRUE(IsWindowEnabled(frame->GetPageBar().GetSafeHwnd()));
    EnableFrameControls(nullptr, false);
}

TEST_F(ScoreWindows, TheMixerCountsTheScoresRowsAndHidesWhenTheLastWindowCloses)
{
    // A local object that the program reaches through a global pointer. It must be taken out again
    // on the last line, before the object is destroyed.
    MixerController mixer;
    SetMixerController(&mixer);
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    CStavioChildFrame* frame = FrameOf(document);
    EXPECT_EQ(frame->GetFirstTrack(), 0);
    EXPECT_LE(frame->GetTrackCount(), 16);
    CCmdUI shown;
    // Hidden first, so that the command that toggles the mixer certainly shows it.
    ShowMixerWindow(false);
    EXPECT_TRUE(frame->OnCmdMsg(35440, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(IsMixerWindowShown());
    EXPECT_TRUE(frame->OnCmdMsg(35440, CN_UPDATE_COMMAND_UI, &shown, nullptr));
    EXPECT_EQ(shown.m_nCheck, 1);
    CStavioDoc* second = OpenUntitled();
    ASSERT_NE(second, nullptr);
    // Closed through the document's own closing, while another score window remains. The mixer
    // only goes with the last one.
    second->OnCloseDocument();
    EXPECT_TRUE(IsMixerWindowShown()) << "a score window is still open";
    document->OnCloseDocument();
    EXPECT_FALSE(IsMixerWindowShown()) << "the last window closed";
    SetMixerController(nullptr);
}

// ---- The main frame's keys, guides from the rulers, window numbers ------------

namespace score_windows_test {
namespace {

// A key message through the application's pre-translation, with the keys of
// `held` down meanwhile (their state follows the messages taken).
BOOL PreTranslateKey(HWND window, WPARAM key, std::initializer_list<WPARAM> held)
{
    // Posts a key message and takes it off the queue at once without dispatching it. The keyboard
    // state follows the messages removed, so this alone makes the key count as held.
    const auto hold = [&](WPARAM k, bool down) {
        PostMessageA(window, down ? WM_KEYDOWN : WM_KEYUP, k, 0);
        MSG taken{};
        while (PeekMessageA(&taken, window, 0, 0, PM_REMOVE)) {
        }
    };
    for (WPARAM k : held)
        hold(k, true);
    // An application object is made for the call, since the pre-translation is a method of it. The
    // main window it works with was set in the fixture.
    CWinApp app;
    MSG msg{window, WM_KEYDOWN, key, 0, 0, {0, 0}};
    const BOOL taken = app.PreTranslateMessage(&msg);
    // The keys are released again even when the message was taken, so Ctrl does not stay down for
    // the next call.
    for (WPARAM k : held)
        hold(k, false);
    return taken;
}

// Paints what is still invalid first, so the pixel belongs to the present state of the guides.
uint32_t RulerPixel(HWND ruler, int x, int y)
{
    UpdateWindow(ruler);
    int width = 0;
    int height = 0;
    int stride = 0;
    const BYTE* pixels = StvGdiGetWindowPixels(ruler, &width, &height, &stride);
    // A place outside the ruler gives a value with its top byte set. Real pixels are masked to 24
    // bits, so it cannot match a colour by chance.
    if (!pixels || x < 0 || y < 0 || x >= width || y >= height)
        return 0xFF000000u;
    return reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(stride))[x] & 0xFFFFFF;
}

}  // namespace
}  // namespace score_windows_test

TEST_F(ScoreWindows, CtrlTwoInTheViewReachesItThroughTheMainFramesKeysAndDoublesTheZoom)
{
    score_windows_test::ResourceLibraryLoaded library;
    // The key table has the same number as the main frame's resource in LoadFrame, but it is
    // loaded here from the library by hand.
    HACCEL keys = LoadAcceleratorsA(ResourceLibraryHandle, MAKEINTRESOURCEA(128));
    ASSERT_NE(keys, nullptr) << "the resource library's table of the main frame";
    frame_->m_hAccelTable = keys;
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    score_windows_test::BuildTwoPageScore();
    HWND view = ViewOf(document)->GetSafeHwnd();
    ASSERT_EQ(GetCurrentViewPercent(), 100.0f);

    // The digit alone must not be taken, as it is needed for typing in boxes. The answer says
    // whether the message was used up as a command.
    EXPECT_FALSE(score_windows_test::PreTranslateKey(view, '2', {})) << "a plain 2 is typed, not a command";
    EXPECT_EQ(GetCurrentViewPercent(), 100.0f);
    EXPECT_TRUE(score_windows_test::PreTranslateKey(view, '2', {VK_CONTROL}));
    EXPECT_EQ(GetCurrentViewPercent(), 200.0f);
    EXPECT_TRUE(score_windows_test::PreTranslateKey(view, '1', {VK_CONTROL}));
    EXPECT_EQ(GetCurrentViewPercent(), 100.0f);
    // A bar's box inside the frame gets the keys too; a window of its own
    // (a dialog) does not.
    EXPECT_TRUE(score_windows_test::PreTranslateKey(FrameOf(document)->GetPageBar().GetSafeHwnd(), '4',
                                                    {VK_CONTROL}));
    // The key was sent to a bar and not to the view, and it still reached the zoom command of the
    // score.
    EXPECT_EQ(GetCurrentViewPercent(), 400.0f);
    // The window belongs to the main frame but is a top-level window of its own, as a dialog is.
    // Taking its keys for commands would make typing in dialogs change the score.
    HWND popup = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 50, 50, frame_->GetSafeHwnd(), nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(score_windows_test::PreTranslateKey(popup, '2', {VK_CONTROL}));
    EXPECT_EQ(GetCurrentViewPercent(), 400.0f);
    DestroyWindow(popup);
}

// Guides are kept for the whole program and not per window. The rulers add, choose and move them,
// and a drawn mark has to agree with the list after each step.
TEST_F(ScoreWindows, ADoubleClickOnARulerAddsAGuideAClickChoosesItAndADragMovesIt)
{
    using score_windows_test::RulerPixel;
    GridAndGuides& guides = GridAndGuides::Get();
    // Empties the shared guide lists, so the counts below start at 0. The same call at the end
    // removes what this test has added.
    guides.SetDefaults();
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    score_windows_test::BuildTwoPageScore();
    SetMeasurementUnit(kUnitInches);
    CStavioChildFrame* frame = FrameOf(document);
    frame->SetShowRulers(true);
    // The origin is used for every pointer position below, so it has to be current before it is
    // read.
    frame->UpdateRulers();
    // The pages as the user sees them before pointing at a ruler.
    HWND view = ViewOf(document)->GetSafeHwnd();
    InvalidateRect(view, nullptr, FALSE);
    UpdateWindow(view);
    SCRuler* horizontal = frame->GetRuler(0);
    SCRuler* vertical = frame->GetRuler(1);
    ASSERT_NE(horizontal, nullptr);
    ASSERT_NE(vertical, nullptr);
    HWND across = horizontal->GetSafeHwnd();
    const int origin = horizontal->GetOrigin();
    const int inch = origin + 96;
    // Guide positions are counted in 64ths of a page unit, and an inch has 288 units, which makes
    // 18432.
    constexpr int32_t kInch64 = 288 * 64;

    // One inch from the page's left edge: a vertical guide, chosen.
    SendMessageA(across, WM_LBUTTONDBLCLK, 0, MAKELPARAM(inch, 4));
    ASSERT_EQ(guides.GuideCount(kGuideVertical), 1);
    const Guide* first = guides.GetGuideList(kGuideVertical).head;
    ASSERT_NE(first, nullptr);
    // 96 pixels from the origin at 100 percent are one inch. The pixel has to be turned into page
    // units exactly, without a remainder from the conversion.
    EXPECT_EQ(first->position, kInch64);
    EXPECT_EQ(first->selected, 1);
    EXPECT_EQ(guides.GuideCount(kGuideHorizontal), 0);
    EXPECT_EQ(guides.verticalGuidesChanged, 1);

    // Its mark: a wedge in the guide colour, filled while chosen.
    RECT client{};
    GetClientRect(across, &client);
    // The row is counted up from the base line by the length of the longest tick and then two
    // down, which lands inside the wedge.
    const int markRow = client.bottom - 1 - horizontal->GetInterval().tickLengths[0] + 2;
    COLORREF guideColour = 0;
    guides.GetGuideColor(&guideColour);
    const uint32_t cyan = StvRgbOfColorref(guideColour);
    // Two pixels left of the middle the ruler's own tick is not in the way, and the wedge is still
    // wide enough to be hit.
    EXPECT_EQ(RulerPixel(across, inch - 2, markRow), cyan);
    // A click beside every mark lets it go: the wedge is white inside.
    SendMessageA(across, WM_LBUTTONDOWN, 0, MAKELPARAM(inch + 40, 4));
    EXPECT_EQ(first->selected, 0);
    EXPECT_EQ(RulerPixel(across, inch - 2, markRow), 0xFFFFFFu);

    // A double click on the mark adds nothing; off the page nothing either.
    SendMessageA(across, WM_LBUTTONDBLCLK, 0, MAKELPARAM(inch + 1, 4));
    SendMessageA(across, WM_LBUTTONDBLCLK, 0, MAKELPARAM(origin - 20, 4));
    EXPECT_EQ(guides.GuideCount(kGuideVertical), 1);

    // Ctrl with a double click adds a second guide and keeps the first chosen.
    SendMessageA(across, WM_LBUTTONDOWN, 0, MAKELPARAM(inch, 4));
    ASSERT_EQ(first->selected, 1);
    SendMessageA(across, WM_LBUTTONDBLCLK, MK_CONTROL, MAKELPARAM(origin + 192, 4));
    ASSERT_EQ(guides.GuideCount(kGuideVertical), 2);
    EXPECT_EQ(first->selected, 1);
    ASSERT_NE(first->next, nullptr);
    EXPECT_EQ(first->next->position, 2 * kInch64);
    // Ctrl with a click takes the first out of the chosen ones.
    SendMessageA(across, WM_LBUTTONDOWN, MK_CONTROL, MAKELPARAM(inch, 4));
    EXPECT_EQ(first->selected, 0);
    EXPECT_EQ(first->next->selected, 1);

    // A click on the first mark chooses it alone; held and moved half an
    // inch, it follows.
    PostMessageA(across, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(inch + 48, 4));
    PostMessageA(across, WM_LBUTTONUP, 0, MAKELPARAM(inch + 48, 4));
    SendMessageA(across, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(inch, 4));
    // The head of the list is fetched anew after the drag instead of using the older pointer, as
    // moving a guide may change the list.
    const Guide* moved = guides.GetGuideList(kGuideVertical).head;
    ASSERT_NE(moved, nullptr);
    // One inch and a half: 18432 + 9216 = 27648.
    EXPECT_EQ(moved->position, kInch64 + kInch64 / 2);
    EXPECT_EQ(moved->selected, 1);
    ASSERT_NE(moved->next, nullptr);
    EXPECT_EQ(moved->next->selected, 0) << "the other was let go";
    EXPECT_EQ(RulerPixel(across, inch + 48 - 2, markRow), cyan);

    // The vertical ruler sets horizontal guides from the page's top edge.
    const int down = vertical->GetOrigin() + 96;
    SendMessageA(vertical->GetSafeHwnd(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(4, down));
    ASSERT_EQ(guides.GuideCount(kGuideHorizontal), 1);
    EXPECT_EQ(guides.GetGuideList(kGuideHorizontal).head->position, kInch64);
    // A new guide set without Ctrl becomes the only one chosen, across both directions and not
    // just within its own list.
    EXPECT_EQ(guides.GetGuideList(kGuideVertical).head->selected, 0) << "a new guide alone is chosen";

    // Outside page view the rulers set no guides.
    frame->SetViewMode(kScrollViewMode, false, 0);
    SendMessageA(across, WM_LBUTTONDBLCLK, 0, MAKELPARAM(origin + 300, 4));
    EXPECT_EQ(guides.GuideCount(kGuideVertical), 2);
    guides.SetDefaults();
}

TEST_F(ScoreWindows, SeveralWindowsOnOneDocumentSayTheirNumberInTheTitle)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    CStavioChildFrame* first = FrameOf(document);
    const std::string name = document->GetTitle();
    // Reads the title from the window itself, with room for a long document name.
    const auto titleOf = [](CWnd* window) {
        char text[600] = {};
        GetWindowTextA(window->GetSafeHwnd(), text, sizeof text);
        return std::string(text);
    };
    EXPECT_EQ(titleOf(first), name) << "one window: no number";
    // Asks the main frame for a second window on the same document. It adds a view to the document
    // and does not open another document.
    SendMessageA(frame_->GetSafeHwnd(), WM_COMMAND, 57648, 0);
    ASSERT_EQ(document->Views().size(), 2u);
    auto* second = dynamic_cast<CStavioChildFrame*>(document->Views()[1]->GetParentFrame());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    // The number is 0 while there is one window. The first window gets its 1 only when the second
    // arrives, so its title has to change as well.
    EXPECT_EQ(first->m_nWindow, 1);
    EXPECT_EQ(second->m_nWindow, 2);
    EXPECT_EQ(titleOf(first), name + ":1");
    EXPECT_EQ(titleOf(second), name + ":2");
    // Closing the second window removes its view, and the first loses its number again, because
    // the numbers exist only to tell several windows apart.
    second->DestroyWindow();
    ASSERT_EQ(document->Views().size(), 1u);
    EXPECT_EQ(first->m_nWindow, 0);
    EXPECT_EQ(titleOf(first), name);
}

TEST_F(ScoreWindows, SettingAScoreWindowsCursorKeepsItInTheViewAndOtherWindowsTakeItAsTheirClassCursor)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    CStavioView* view = ViewOf(document);
    HWND frame = FrameOf(document)->GetSafeHwnd();
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    // Puts a known cursor in place first, so that the next call has a definite former cursor to
    // return.
    SetWindowCursor(view->GetSafeHwnd(), arrow);
    EXPECT_EQ(SetWindowCursor(frame, wait), arrow) << "the view's cursor it had";
    EXPECT_EQ(view->GetCursor(), wait);
    // The cursor of the frame's window class would apply to every window of that class, so a score
    // window must not touch it.
    EXPECT_NE(reinterpret_cast<HCURSOR>(GetClassLongPtrA(frame, GCLP_HCURSOR)), wait) << "not the frame's class";
    // The call through the view's handle sees the cursor that was set through the frame's, so both
    // handles lead to the same place.
    EXPECT_EQ(SetWindowCursor(view->GetSafeHwnd(), arrow), wait);
    EXPECT_EQ(GetWindowCursor(frame), arrow);

    // A class made for this test alone, since changing the cursor of a window that is no score
    // window changes its class.
    WNDCLASSA record{};
    record.lpfnWndProc = DefWindowProcA;
    record.hCursor = arrow;
    record.lpszClassName = "ScoreWindowsCursorTest";
    RegisterClassA(&record);
    HWND other = CreateWindowExA(0, "ScoreWindowsCursorTest", "", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(SetWindowCursor(other, wait), arrow);
    EXPECT_EQ(GetWindowCursor(other), wait);
    // The window goes before its class, because a class in use cannot be unregistered.
    DestroyWindow(other);
    UnregisterClassA("ScoreWindowsCursorTest", nullptr);
}

TEST_F(ScoreWindows, TheMixerFollowsTheWindowMadeActivatedOrCapturingAndForgetsAClosedOne)
{
    // Belongs to the test and is known to the program through a pointer, which is taken back
    // before the end.
    MixerController mixer;
    SetMixerController(&mixer);
    ShowMixerWindow(true);
    CStavioDoc* a = OpenUntitled();
    ASSERT_NE(a, nullptr);
    HWND frameA = FrameOf(a)->GetSafeHwnd();
    // The mixer is bound to the frame when the window is made, without waiting for an activation.
    EXPECT_EQ(mixer.GetAttachedFrame(), frameA) << "bound when the window is made";
    EXPECT_EQ(mixer.GetFirstTrack(), 0);
    EXPECT_TRUE(IsMixerWindowShown()) << "hidden and shown again around the change";
    CStavioDoc* b = OpenUntitled();
    ASSERT_NE(b, nullptr);
    HWND frameB = FrameOf(b)->GetSafeHwnd();
    EXPECT_EQ(mixer.GetAttachedFrame(), frameB);
    // Only the activation changes here. No window is made or closed, so the new binding must come
    // from it.
    FrameOf(a)->MDIActivate();
    EXPECT_EQ(mixer.GetAttachedFrame(), frameA) << "activation";
    // The first capture in another frame than the last one seen binds it;
    // the same frame again changes nothing.
    SendMessageA(frameB, WM_CAPTURECHANGED, 0, 0);
    EXPECT_EQ(mixer.GetAttachedFrame(), frameB);
    // A count is compared because the attached frame would read the same whether it had been bound
    // again or left in peace.
    const int32_t attaches = mixer.GetAttachCount();
    SendMessageA(frameB, WM_CAPTURECHANGED, 0, 0);
    EXPECT_EQ(mixer.GetAttachCount(), attaches);
    // A window that closes tells the mixer 0.
    b->OnCloseDocument();
    // Closing clears both the value and the frame, so the mixer does not keep a handle of a window
    // that is gone.
    EXPECT_EQ(mixer.GetWindowValue(), 0);
    EXPECT_EQ(mixer.GetAttachedFrame(), nullptr);
    // The window left takes the mixer back with its next capture.
    SendMessageA(frameA, WM_CAPTURECHANGED, 0, 0);
    EXPECT_EQ(mixer.GetAttachedFrame(), frameA);
    SetMixerController(nullptr);
    ShowMixerWindow(false);
}

TEST_F(ScoreWindows, WithTheMidiToolsDataWindowTheFrameSplitsItsAreaAboveTheView)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    CStavioChildFrame* frame = FrameOf(document);
    HWND window = frame->GetSafeHwnd();
    // Without a data window there is nothing to split, and the answer is 0 whatever the height.
    EXPECT_EQ(GetMidiSplitY(window, 0, 400), 0) << "no data window";
    // The frame recognises its data window and the splitter by their child ids, here 60 and 70, so
    // plain static windows can play the parts.
    HWND data = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, window, HMENU(60), nullptr,
                                nullptr);
    HWND splitter = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, window, HMENU(70), nullptr, nullptr);
    ASSERT_NE(data, nullptr);
    ASSERT_NE(splitter, nullptr);
    ASSERT_TRUE(HasMidiDataWindow(frame));
    // The split: half of the height, at least 5 below the top, at most the bottom.
    SetMidiSplitPercent(50);
    // Half of the height from 0 to 400 is 200. With 0 percent and a top of 10 the smallest
    // distance of 5 applies and gives 15.
    EXPECT_EQ(GetMidiSplitY(window, 0, 400), 200);
    SetMidiSplitPercent(0);
    EXPECT_EQ(GetMidiSplitY(window, 10, 400), 15);
    SetMidiSplitPercent(120);
    // 120 is already cut to 100 when it is stored, so the split lies at the bottom, 400, and not
    // below it.
    EXPECT_EQ(GetMidiSplitPercent(), 100);
    EXPECT_EQ(GetMidiSplitY(window, 10, 400), 400);
    // The percentage is shared by the windows, so the default is put back. The layout checked next
    // uses it.
    SetMidiSplitPercent(kDefaultMidiSplitPercent);

    frame->RecalcLayout();
    RECT client{};
    GetClientRect(window, &client);
    const auto placeOf = [&](HWND child) {
        // Window rectangles come in screen coordinates. Mapping both points into the frame makes
        // them comparable with the frame's client area.
        RECT place{};
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
        return place;
    };
    RECT pageBar{};
    GetWindowRect(frame->GetPageBar().GetSafeHwnd(), &pageBar);
    // The view ends where the page bar begins, and one pixel of overlap is added. The bar's height
    // is measured and not assumed.
    const int bottom = client.bottom - (pageBar.bottom - pageBar.top) + 1;
    const int split = bottom / 2;
    EXPECT_EQ(placeOf(data).top, 0);
    // The splitter is 5 pixels high and lies directly above the split, so the data window ends 5
    // above it and the view starts exactly on it.
    EXPECT_EQ(placeOf(data).bottom, split - 5);
    EXPECT_EQ(placeOf(splitter).top, split - 5);
    EXPECT_EQ(placeOf(splitter).bottom, split);
    // The splitter was made without the visible style, so it was the layout that showed it.
    EXPECT_TRUE(IsWindowVisible(splitter)) << "every window of the batch is shown";
    EXPECT_EQ(placeOf(ViewOf(document)->GetSafeHwnd()).top, split);
    EXPECT_EQ(placeOf(ViewOf(document)->GetSafeHwnd()).bottom, bottom);
    // The bar beside the view belongs to the score part and starts at the split as well, not at
    // the frame's top.
    EXPECT_EQ(placeOf(frame->GetVerticalBar().GetSafeHwnd()).top, split);
    // Laid out by Tile, the window has a caption and the data window starts
    // below it.
    SendMessageA(frame_->GetSafeHwnd(), WM_COMMAND, ID_WINDOW_TILE, 0);
    ASSERT_FALSE(IsZoomed(window));
    frame->RecalcLayout();
    // A restored window in this frame draws its caption inside the area that is laid out, so
    // everything moves down by its height. Maximised, the top was 0.
    const int caption = frame->CaptionHeight();
    ASSERT_GT(caption, 0);
    EXPECT_EQ(placeOf(data).top, caption);
    EXPECT_GT(placeOf(splitter).top, caption);
    EXPECT_EQ(placeOf(ViewOf(document)->GetSafeHwnd()).top, placeOf(splitter).bottom);
    // Both windows are taken away by the test, which made them.
    DestroyWindow(splitter);
    DestroyWindow(data);
}

TEST_F(ScoreWindows, TheTrackStripHoldsSeventeenSlotsWhoseControlsGoWithIt)
{
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    MCMDlg& strip = FrameOf(document)->GetTrackStrip();
    // The strip exists as an object in the frame, but it has no window. Its slots can hold
    // controls all the same.
    EXPECT_EQ(strip.GetSafeHwnd(), nullptr) << "nothing makes the strip's window";
    EXPECT_FALSE(strip.IsShown());
    // The frame's notices of the strip's controls do nothing.
    EXPECT_TRUE(FrameOf(document)->OnCmdMsg(1124, CN_COMMAND, nullptr, nullptr));
    TrackView& slot = strip.GetSlot(3);
    HWND control = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    // From here on the slot is responsible for the control: it is destroyed together with the
    // frame.
    ASSERT_TRUE(slot.AdoptControl(control));
    EXPECT_EQ(slot.GetControlCount(), 1);
    // A number past the last slot leads to the master slot and not out of the array, so the two
    // addresses are the same.
    EXPECT_EQ(&strip.GetSlot(99), &strip.GetSlot(MCMDlg::kMasterSlot));
    std::vector<HWND> more;
    // Starts at 1 because one control is in the slot already. The loop fills it to its limit.
    for (int i = 1; i < TrackView::kMaxControls; ++i) {
        more.push_back(CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr));
        ASSERT_TRUE(slot.AdoptControl(more.back()));
    }
    HWND extra = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    // A refused control is not taken over, so it outlives the frame below and the test has to
    // destroy it itself.
    EXPECT_FALSE(slot.AdoptControl(extra)) << "32 controls at most";
    document->OnCloseDocument();
    // Both the first and the last adopted control are checked, so the clean-up has gone through
    // the slot from end to end.
    EXPECT_FALSE(IsWindow(control)) << "destroyed with the frame";
    EXPECT_FALSE(IsWindow(more.back()));
    EXPECT_TRUE(IsWindow(extra));
    DestroyWindow(extra);
}

// ---- The same score on an X server ---------------------------------------------

namespace score_windows_test {
namespace {

// Used as a limit for each wait on the X server and the program, not as a fixed pause. On a fast
// machine the waits end much sooner.
constexpr int kScreenWaitMs = 30000;

using stvtest::RunXdotool;

// Compares the three colour channels one by one, and one that differs by more than 64 of 255 is
// enough. Slight differences at softened edges pass, black against white does not.
bool FarApart(uint32_t a, uint32_t b)
{
    for (int shift : {0, 8, 16}) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > 64 || d < -64)
            return true;
    }
    return false;
}

// Where the headless view's picture lies in the screen's picture of the
// main window: the offset with the fewest far-apart pixels on a sparse grid.
// The share of far-apart pixels over the whole view at that offset (1 when
// the view does not fit).
double ShareFarApart(const ViewPicture& view, const StvScreenImage& screen, POINT* offset)
{
    // The search looks at every seventh pixel across and down, about one in 49, as it has
    // thousands of offsets to try.
    constexpr int kGrid = 7;
    constexpr int kMostAcross = 120;  // beyond the main tool palette along the left
    constexpr int kMostDown = 200;
    int best = -1;
    POINT at{0, 0};
    // Only offsets at which the whole view fits into the screen picture are tried. This also keeps
    // the pixel access inside both pictures.
    for (int dy = 0; dy <= kMostDown && dy + view.height <= screen.height; ++dy)
        for (int dx = 0; dx <= kMostAcross && dx + view.width <= screen.width; ++dx) {
            int far = 0;
            // A candidate is given up as soon as it has as many bad pixels as the best one so far,
            // since it can no longer win. Most offsets end after a few rows.
            for (int y = 0; y < view.height && (best < 0 || far < best); y += kGrid)
                for (int x = 0; x < view.width; x += kGrid)
                    far += FarApart(view.At(x, y), screen.At(x + dx, y + dy)) ? 1 : 0;
            if (best < 0 || far < best) {
                best = far;
                at = POINT{dx, dy};
            }
        }
    // No offset was possible, so the screen picture is smaller than the view. 1 means that nothing
    // agrees.
    if (best < 0)
        return 1.0;
    // The sparse grid only chose the place. The share that is returned comes from a count over all
    // pixels there.
    int far = 0;
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x)
            far += FarApart(view.At(x, y), screen.At(x + at.x, y + at.y)) ? 1 : 0;
    if (offset)
        *offset = at;
    return double(far) / double(view.width * view.height);
}

}  // namespace
}  // namespace score_windows_test

// The same score is drawn twice, once by this process without a screen and once by the program on
// an X server. The picture of the first judges the second, so no reference file has to be kept.
TEST_F(ScoreWindows, OnAnXServerTheScoreShowsAsItDoesHeadlessAndCtrlTwoZoomsIt)
{
    using score_windows_test::ViewPicture;
    if (!stvtest::OnPath("Xvfb") || !stvtest::OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps installs them)";
    // Desk and paper must have their first-start colours here, since the program started below
    // gets a settings folder of its own with nothing chosen in it.
    score_windows_test::InterfaceStyleReset style;
    // The music font and its annotations beside the program, as the program
    // has them from its start.
    InitDefaultFonts();
    if (AllUsersDataFolderPath[0] == 0)
        MakeProgramFolderPath(AllUsersDataFolderPath, kFolderPathSize, nullptr);
    LoadFontAnnotations();
    // The fixture as a file, and its pictures at 100 and 200 % headless in an
    // 800 x 600 view.
    CStavioDoc* made = OpenUntitled();
    ASSERT_NE(made, nullptr);
    score_windows_test::BuildTwoPageScore();
    // The score reaches the program as a file. It is also reopened here, so both pictures are
    // drawn from what was written and not from what was in memory.
    const std::filesystem::path file = root_ / "two-pages.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(file.c_str(), nullptr), 0);
    // Closed before the file is opened, so only one window with this score exists when the
    // pictures are taken.
    made->OnCloseDocument();
    auto* document = dynamic_cast<CStavioDoc*>(template_->OpenDocumentFile(file.c_str()));
    ASSERT_NE(document, nullptr);
    HWND view = ViewOf(document)->GetSafeHwnd();
    MoveWindow(view, 0, 0, 800, 600, FALSE);
    InvalidateRect(view, nullptr, FALSE);
    UpdateWindow(view);
    HDC surface = GetDC(view);
    EXPECT_TRUE(StvGdiWritePng(surface, "score-window-headless-100.png"));
    ReleaseDC(view, surface);
    const ViewPicture at100 = score_windows_test::ReadViewPicture(view);
    // The same zoom command that the key on the X server is expected to set off further down.
    SendMessageA(FrameOf(document)->GetSafeHwnd(), WM_COMMAND, 10620, 0);
    UpdateWindow(view);
    const ViewPicture at200 = score_windows_test::ReadViewPicture(view);
    ASSERT_EQ(at100.width, 800);
    ASSERT_EQ(at200.height, 600);
    // The headless document is closed before the program opens the same file.
    document->OnCloseDocument();

    // The program shows the file on a server of the test's own.
    stvtest::XvfbServer server;
    ASSERT_TRUE(server.Start("1280x1024x24", score_windows_test::kScreenWaitMs)) << "Xvfb did not start";
    ASSERT_TRUE(stvtest::PrepareProgramSettings(root_ / "x-config"));
    std::filesystem::create_directories(root_ / "x-runtime");
    // The program is ended by a signal, so its scrap clips stay in its own
    // temporary folder, not the machine's.
    std::filesystem::create_directories(root_ / "x-tmp");
    // Variables of the calling session are taken out first. An inherited display or headless
    // setting would send the program to another screen or keep it from showing at all.
    std::vector<std::string> env = stvtest::EnvironmentWithout(
        {"STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "XDG_CONFIG_HOME=", "DISPLAY=", "STV_HEADLESS=", "TMPDIR="});
    env.push_back("STV_CONFIG_HOME=" + (root_ / "x-config").string());
    env.push_back("TMPDIR=" + (root_ / "x-tmp").string());
    env.push_back("XDG_RUNTIME_DIR=" + (root_ / "x-runtime").string());
    env.push_back("DISPLAY=" + server.Display());
    // The program is looked for beside the running test, found through the link to its own
    // executable, so the folder the test is started from does not matter.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "StavioVistel";
    stvtest::SpawnedProgram run = stvtest::SpawnProgram(program.string(), {file.string()}, env, root_);
    ASSERT_GT(run.pid, 0);
    std::string output;
    // The program reports on its output that the file is open. Until then its window may exist
    // without showing the score.
    EXPECT_TRUE(stvtest::WaitForOutput(run.output, output, "two-pages.stv: opened",
                                       score_windows_test::kScreenWaitMs))
        << output;
    // Other windows of the program can show before the main one, so the
    // search waits for the window carrying the program's title; the server is
    // the test's own, so no other program's window can match.
    std::string mainId;
    // The search waits until a visible window with this title exists, and its answer is the window
    // id used for the capture and for the key.
    const std::vector<std::string> found = score_windows_test::RunXdotool(
        {"search", "--sync", "--onlyvisible", "--name", "^Stavio Vistel"}, env, root_);
    if (!found.empty())
        mainId = found.front();
    ASSERT_FALSE(mainId.empty()) << output;
    // The id is turned into a number below, and that conversion throws on anything that is not
    // digits.
    ASSERT_TRUE(std::all_of(mainId.begin(), mainId.end(), ::isdigit)) << mainId;

    // What the screen shows: at most 1 % of the view's pixels far apart from
    // the headless picture. The picture reaches the screen just after the
    // window is mapped, so the screen is read until it matches (within the
    // time limit).
    StvScreenImage picture;
    POINT offset{0, 0};
    // Returns the best share reached, and leaves the offset it was found at in `offset` and the
    // last capture in `picture` for the checks after the call.
    const auto matchOnScreen = [&](const ViewPicture& expected, const char* dump) {
        double share = 1.0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(score_windows_test::kScreenWaitMs);
        while (share > 0.01 && std::chrono::steady_clock::now() < deadline) {
            // A capture can fail while the window is still coming up. The share then keeps its
            // former value and the loop tries again.
            if (StvCaptureXWindow(server.Display().c_str(), std::stoul(mainId), &picture))
                share = score_windows_test::ShareFarApart(expected, picture, &offset);
        }
        // A picture of the screen is written only when the comparison has failed, so there is
        // something to look at.
        if (share > 0.01)
            StvWriteScreenImagePpm(picture, (std::filesystem::current_path() / dump).c_str());
        return share;
    };
    EXPECT_LE(matchOnScreen(at100, "score-window-on-screen-100.ppm"), 0.01);
    const POINT viewCorner = offset;
    // The main tool palette stands along the left edge: two columns of
    // medium buttons (26-pixel pictures, 33 wide) and its edges.
    constexpr int kMainPaletteWidth = 2 * (26 + 7) + 6;
    // Two columns of 33 and an edge of 6 make 72, which lies within the 120 columns that the
    // search covers.
    EXPECT_EQ(viewCorner.x, kMainPaletteWidth) << "the view fills the main window's width right of the palette";
    // Without this the check after the key could pass even if the key did nothing, in case the two
    // pictures were too much alike for the limit.
    EXPECT_GT(score_windows_test::ShareFarApart(at200, picture, nullptr), 0.01) << "not yet zoomed";
    // Ctrl+2, the resource library's key for 200 %, reaches the view.
    score_windows_test::RunXdotool({"key", "--window", mainId, "ctrl+2"}, env, root_);
    EXPECT_LE(matchOnScreen(at200, "score-window-on-screen-200.ppm"), 0.01);
    // Zooming must not move the view in the main window, so the picture is found at the same
    // offset as before.
    EXPECT_EQ(offset.x, viewCorner.x);
    EXPECT_EQ(offset.y, viewCorner.y);
    stvtest::EndSpawnedProgram(run);
}

TEST_F(ScoreWindows, ActivatingAWindowEvaluatesItsPartAgainAndANoteEntryToolGivesWayWhenVoicingIsOn)
{
    CStavioDoc* a = OpenUntitled();
    ASSERT_NE(a, nullptr);
    // The score's staff list gets staff 1, so that the part defined below has a staff to show.
    ASSERT_TRUE(AddStaffToScore(1, 0, 0));
    SCPartDefinition definition;
    definition.partID = 7;
    ASSERT_TRUE(definition.Save());
    // Part 7 shows staff 1, whose part voicing is on.
    const uint16_t keptPart = CurrentPartID;
    // The records written next are stored for the current part, so the global is 7 while the staff
    // list of the part is made and is put back afterwards.
    CurrentPartID = 7;
    INSTUSED slot;
    slot.inst = 1;
    ASSERT_GE(CreateOtherRecords(kInstUsedTag, 0, 2, &slot), 0);
    OTHERBLOCK voicing{};
    voicing.words[0] = int16_t(kPartVoicingOnFlag);
    // Saved for staff 1 of part 7 with the flag that turns voicing on. Nothing evaluates it yet.
    ASSERT_TRUE(SaveOtherRecord(kPartVoicingTag, 1, 0, &voicing));
    CurrentPartID = keptPart;
    // Set directly in the state of A while A is current. It takes effect when the window is
    // activated the next time.
    ViewOf(a)->GetViewState()->part = 7;
    CStavioDoc* b = OpenUntitled();
    ASSERT_NE(b, nullptr);
    // B shows a score and no part, so voicing is off while it is current, whatever A's part says.
    EXPECT_FALSE(IsPartVoicingActive()) << "the score of the second window";

    // A note-entry tool is current; it is not available while voicing is on.
    GetToolManager().SetCurrentToolID(33006);
    MSG waiting{};
    // Empties the main window's queue. A command found after the activation must then have been
    // caused by it.
    while (PeekMessageA(&waiting, MainWindowHandle, 0, 0, PM_REMOVE)) {
    }
    FrameOf(a)->MDIActivate();
    // Activating A makes its part the one whose records are read, and that has to happen before
    // the voicing can be evaluated.
    EXPECT_EQ(GetCurrentRecordPartID(), 7);
    EXPECT_TRUE(IsPartVoicingActive()) << "evaluated again on activation";
    bool selectionTool = false;
    // The change of tool is posted as a command to the main window and not made at once, so the
    // queue is searched for it. The loop goes on to the end so that nothing is left behind.
    while (PeekMessageA(&waiting, MainWindowHandle, 0, 0, PM_REMOVE))
        selectionTool = selectionTool || (waiting.message == WM_COMMAND && LOWORD(waiting.wParam) == 33000);
    EXPECT_TRUE(selectionTool) << "the selection tool is asked for";
    FrameOf(b)->MDIActivate();
    // The evaluation goes in both directions: returning to the score switches voicing off again.
    EXPECT_FALSE(IsPartVoicingActive());
}


// ---- A repaint after other drawing ------------------------------------------------

TEST_F(ScoreWindows, ARepaintAfterADialogsDrawingChangedTheGraphicsStateDrawsTheSameStaves)
{
    // A dialog's preview or measuring draws through the same graphics state
    // as the view; whatever it leaves behind, the view's next paint, replayed
    // or drawn anew, puts the staves where they were.
    const GraphicsStateGuard keptState;
    score_windows_test::InterfaceStyleReset style;
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    score_windows_test::BuildTwoPageScore();
    CStavioView* view = ViewOf(document);
    CStavioChildFrame* frame = FrameOf(document);
    HWND window = view->GetSafeHwnd();
    MoveWindow(window, 0, 0, 800, 600, FALSE);
    // Zoom and scroll position differ from their defaults, so a state that falls back to the
    // defaults would put the staves elsewhere.
    ASSERT_TRUE(frame->SetZoom(200));
    ASSERT_TRUE(frame->SetVertPosition(300, 0, false));
    const auto staffRows = [&](int level) {
        // Level 0 makes the view draw everything anew, level 2 allows it to replay the recorded
        // drawing. Setting it by hand lets one function test both.
        view->GetViewState()->pendingRedrawLevel = int16_t(level);
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        return score_windows_test::StaffLineRows(score_windows_test::ReadViewPicture(window), 124, 800, 26);
    };
    const std::vector<int> expected = staffRows(0);
    // Two staves of five lines at least, so the comparison below has something to compare.
    ASSERT_GE(expected.size(), 10u);
    ASSERT_EQ(staffRows(2), expected) << "a replay shows what the drawing showed";
    const auto drawPreview = [] {
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 80);
        HGDIOBJ kept = SelectObject(memory, bitmap);
        // Drawing into a bitmap goes through the same global state as the view. The output is
        // ended only if it was begun, since the two calls save and restore a level of the state.
        if (GlobalGState.BeginOutputToDC(memory, 100.0f, kOutputScreen, false)) {
            DrawStaffStartPreview(RECT{0, 0, 200, 80}, kStaffPreviewClef | kStaffPreviewLines, 0, nullptr, nullptr,
                                  150);
            GlobalGState.EndOutput();
        }
        // The former bitmap goes back into the context before the new one is deleted, which GDI
        // requires.
        SelectObject(memory, kept);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
    };
    struct Case {
        const char* left;
        std::function<void()> leave;
    };
    // Each case changes one thing that a dialog can leave behind. The view's paint has to set up
    // that thing itself instead of relying on the previous paint.
    const Case cases[] = {
        {"a staff preview drawn", drawPreview},
        {"the device y base", [] { GlobalGState.SetDeviceYBase(123); }},
        {"the displacement", [] { GlobalGState.SetHardDisplacement(0, 0); }},
        {"unequal axis scales", [] { GlobalGState.SetScaleXY(100, 50, false, true); }},
        {"another scale", [] { GlobalGState.SetScale(50, true, true); }},
        {"another font scaling", [] { GlobalGState.SetFontScaling(50, true); }},
        {"conversion factors of another device", [] { GlobalGState.SetConversionFactors(96, 48); }},
        {"another view scale", [] { GlobalGState.SetViewScale(50); }},
        {"an output job still open", [] { GlobalGState.BeginOutput(50, kOutputScreen, false); }},
        {"no current score window", [] { ::SetCurrentMusicWindow(nullptr); }},
    };
    // The depth before the first case. The case that leaves a job open raises it, and that has to
    // be undone.
    const int32_t depth = GlobalGState.GetSaveDepth();
    for (const Case& c : cases) {
        // Both roads are tried after each disturbance, since a replay and a fresh drawing set up
        // the state in different ways.
        for (const int level : {2, 0}) {
            SCOPED_TRACE(std::string(c.left) + (level == 2 ? ", replayed" : ", drawn anew"));
            c.leave();
            EXPECT_EQ(staffRows(level), expected);
            // Closes jobs that a case has left open, down to the depth at the start, so that one
            // case does not carry over into the next.
            while (GlobalGState.GetSaveDepth() > depth)
                GlobalGState.EndOutput();
            // The case without a current window is undone here. The others leave the frame
            // current, and the call is skipped.
            if (GetMusicWindowItem(kMusicWindowFrameItem) != frame->GetSafeHwnd())
                ::SetCurrentMusicWindow(frame->GetSafeHwnd());
            // Brings the scales back to the window's 200 percent, so each case begins from the
            // same state and differs by its own disturbance alone.
            GlobalGState.SetScale(200, true, true);
            GlobalGState.SetFontScaling(200, true);
        }
    }
}


// A redrawn cell covers music, paper and possibly desk. If the off-screen copy began with another
// background, a patch of wrong colour would stay in the window after each edit.
TEST_F(ScoreWindows, ACellRedrawnAfterAnEditLeavesTheDeskAndThePagesAsThePaintDrewThem)
{
    // An edit redraws its cells through an off-screen copy of the view: the
    // copy starts from the desk and the framed pages, so the window shows
    // what a whole paint shows, at any zoom and scroll position.
    score_windows_test::InterfaceStyleReset style;
    CStavioDoc* document = OpenUntitled();
    ASSERT_NE(document, nullptr);
    score_windows_test::BuildTwoPageScore();
    CStavioView* view = ViewOf(document);
    CStavioChildFrame* frame = FrameOf(document);
    HWND window = view->GetSafeHwnd();
    MoveWindow(window, 0, 0, 800, 600, FALSE);
    struct Case {
        int32_t zoom;
        int32_t scrolled;
    };
    // The second case has both a zoom and a scroll position, so the copy must apply the same
    // origin and scale as the paint.
    for (const Case& c : {Case{100, 0}, Case{200, 300}}) {
        SCOPED_TRACE(c.zoom);
        frame->SetZoom(c.zoom);
        frame->SetVertPosition(c.scrolled, 0, false);
        // Level 0 asks for a full drawing and not a replay, so the picture kept for comparison is
        // a genuine paint.
        view->GetViewState()->pendingRedrawLevel = 0;
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        const score_windows_test::ViewPicture painted = score_windows_test::ReadViewPicture(window);
        ASSERT_EQ(painted.At(2, 300), 0xC0C0C0u) << "the desk";
        // Nothing in the score was changed, so redrawing the first six measures of staff 1 must
        // give back the pixels that are there already.
        for (int16_t measure = 1; measure <= 6; ++measure)
            RedrawCell(1, measure);
        // Read without another paint in between. A paint would cover up whatever the cells had
        // drawn wrongly.
        const score_windows_test::ViewPicture redrawn = score_windows_test::ReadViewPicture(window);
        ASSERT_EQ(redrawn.pixels.size(), painted.pixels.size());
        size_t differing = 0;
        for (size_t i = 0; i < painted.pixels.size(); ++i)
            differing += painted.pixels[i] != redrawn.pixels[i] ? 1 : 0;
        // No tolerance is allowed here, since both pictures come from the same drawing code on the
        // same surface.
        EXPECT_EQ(differing, 0u);
    }
}
