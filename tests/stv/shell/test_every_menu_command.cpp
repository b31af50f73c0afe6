// Every command of the score window's menu, sent once through the frame on
// the sample score as a choice of its item would: none crashes or hangs,
// and each is either greyed when its popup opens or acts (opens a dialog, a
// message box, a window or the browser, or changes the document, the
// selection, the tool, the view or its own check mark). Dialogs are
// cancelled as Escape would. The ids come from the menu file itself, so
// items added to it are checked too.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "menu_file_items.h"
#include "message_box_answers.h"
#include "score_window_frame.h"
#include "stv/mixer/instrument_list_window.h"
#include "stv/mixer/mixer_window_controller.h"
#include "stv/movie/movie_window.h"
#include "stv/shell/dialog_commands.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/stavio_child_frame.h"
#include "stv/shell/stavio_view.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/ui/file_dialogs.h"
#include "velmar/layout/layout_update.h"
#include "velmar/mixer/mixer_controller.h"
#include "velmar/util/velmarfile.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/layout/iulist.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/layers.h"
#include "velmar/layout/view_mode.h"
#include "win32/choosefont.h"
#include "win32/commdlg.h"
#include "win32/shellapi.h"
#include "win32/winuser.h"

namespace every_menu_command_test {
namespace {

namespace fs = std::filesystem;

// Dialogs end as Escape ends them; a dialog that stays up is cancelled by
// the dialog manager's own IDCANCEL.
void CancelEveryDialog(HWND dialog, int, void*)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// Every window made counts, also one that is gone again by the time the
// command comes back (a modeless dialog that ran its course).
int WindowsMade = 0;
LRESULT CALLBACK CountWindowsMade(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND)
        ++WindowsMade;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM param)
{
    auto* out = reinterpret_cast<std::ostringstream*>(param);
    *out << static_cast<void*>(window) << (IsWindowVisible(window) ? "v" : "h") << ' ';
    EnumChildWindows(window, CollectWindow, param);
    return TRUE;
}

// What a command can change that a person would see or rely on.
struct Observed {
    int dialogs = 0;
    int boxes = 0;
    int shell = 0;
    int fileDialogs = 0;
    int printDialogs = 0;
    int fontDialogs = 0;
    int colourDialogs = 0;
    int windowsMade = 0;
    std::string files;
    std::string windows;
    int32_t document = 0;
    int32_t undoLevel = 0;
    int32_t dirty = 0;
    std::string region;
    int32_t tool = 0;
    int32_t toolFamily = 0;
    int32_t subTools[3] = {};
    int16_t layer = 0;
    // What the current score view shows: its zoom and its mode.
    int16_t zoom = 0;
    int32_t viewMode = -1;
    int32_t vertScroll = 0;
    UINT itemState = 0;

    bool operator==(const Observed&) const = default;
};

class EveryMenuCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(frame_.Open("stv_every_menu"));
        fs::create_directories(frame_.root / "out");
        keptPrintDir_ = std::getenv("STV_PRINT_DIR") ? std::getenv("STV_PRINT_DIR") : "";
        setenv("STV_PRINT_DIR", (frame_.root / "out").c_str(), 1);
        score_ = frame_.root / "sample.stv";
        fs::copy_file(fs::path(STV_SOURCE_DIR) / "testdata" / "scores" / "sample.stv", score_);
        StvSetModalDialogDriver(CancelEveryDialog, nullptr);
        StvSetMessageBoxObserver(AnswerAsEscape, nullptr);
        StvClearModalDialogLog();
        StvClearMessageBoxLog();
        StvClearShellExecuteLog();
        hook_ = SetWindowsHookExA(WH_CBT, CountWindowsMade, nullptr, GetCurrentThreadId());
        // What the program installs at start-up for these commands.
        StvMidiBinding::Detach();
        keptRecording_ = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOn;
        keptFileServices_ = GetVelmarFileServices();
        InstallFileDialogServices();
        InstallMixerWindow();
        InstallResizePagesDialog();
        // The tools take input from the end of start-up on.
        keptToolsEnabled_ = GetToolManager().IsEnabled();
        GetToolManager().SetEnabled(true);
        OpenScore();
    }
    void TearDown() override
    {
        if (hook_)
            UnhookWindowsHookEx(hook_);
        // Windows the commands showed stay up for the run: they go with
        // the test that showed them.
        DestroyMovieWindow();
        // Hidden is not gone: a list window kept past its main window would
        // meet the next test with a window that no longer shows.
        CloseInstrumentList();
        SetResizeDialogScript(nullptr);
        DestroyMixerController();
        SetMixerWindowShowHook(nullptr);
        SetMixerWindowShownFlag(false);
        SetVelmarFileServices(keptFileServices_);
        GetToolManager().SetEnabled(keptToolsEnabled_);
        StvMidiBinding::Detach();
        UndoRecordingState = keptRecording_;
        StvSetModalDialogDriver(nullptr, nullptr);
        StvSetMessageBoxObserver(nullptr, nullptr);
        StvClearMessageBoxScript();
        StvClearShellExecuteScript();
        StvClearOpenFileScript();
        StvClearPrintDialogScript();
        StvClearChooseFontScript();
        if (keptPrintDir_.empty())
            unsetenv("STV_PRINT_DIR");
        else
            setenv("STV_PRINT_DIR", keptPrintDir_.c_str(), 1);
        frame_.Close();
    }

    void OpenScore()
    {
        ASSERT_NE(frame_.documents->OpenDocumentFile(score_.c_str()), nullptr);
        ASSERT_GT(CurrentDocumentNumber, 0);
        scoreDocument_ = CurrentDocumentNumber;
    }
    // The sample score alone in its window, as it was on the disk, unless
    // that is what there is.
    void BackToTheSampleScore()
    {
        if (CurrentDocumentNumber == scoreDocument_ && scoreDocument_ > 0 &&
            frame_.frame->MDIChildren().size() == 1)
            return;
        frame_.frame->CloseAllScoreDocuments(true);
        std::error_code ignored;
        fs::copy_file(fs::path(STV_SOURCE_DIR) / "testdata" / "scores" / "sample.stv", score_,
                      fs::copy_options::overwrite_existing, ignored);
        OpenScore();
    }

    HMENU Menu() const { return GetMenu(frame_.frame->GetSafeHwnd()); }

    void SendEveryCommand(bool withSelection);

    // Measures first to last of every staff of the score.
    static void SelectMeasures(int16_t first, int16_t last)
    {
        SetCurERegionSlots(0, 1, first, 0, CountInstSlots(0), last, 0x7FFFFFFF);
    }

    // Opens the popups that hold the item as the menu bar would (its popup
    // of the bar, then each submenu on the way); the item's state afterwards.
    UINT StateWhenShown(UINT id) const
    {
        HMENU bar = Menu();
        for (int i = 0; i < GetMenuItemCount(bar); ++i) {
            HMENU popup = GetSubMenu(bar, i);
            if (popup && GetMenuState(popup, id, MF_BYCOMMAND) != UINT(-1)) {
                for (HMENU menu = popup; menu;) {
                    SendMessageA(frame_.frame->GetSafeHwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                                 MAKELPARAM(i, 0));
                    HMENU deeper = nullptr;
                    for (int k = 0; k < GetMenuItemCount(menu) && !deeper; ++k)
                        if (HMENU sub = GetSubMenu(menu, k); sub && GetMenuState(sub, id, MF_BYCOMMAND) != UINT(-1))
                            deeper = sub;
                    if (!deeper)
                        return GetMenuState(menu, id, MF_BYCOMMAND);
                    menu = deeper;
                }
            }
        }
        return UINT(-1);
    }

    Observed Observe(UINT id) const
    {
        Observed o;
        o.dialogs = StvModalDialogLogCount();
        o.boxes = StvMessageBoxLogCount();
        o.shell = StvShellExecuteLogCount();
        o.fileDialogs = StvOpenFileLogCount();
        o.printDialogs = StvPrintDialogCount();
        o.fontDialogs = StvChooseFontRequestCount();
        o.colourDialogs = StvChooseColorLogCount();
        o.windowsMade = WindowsMade;
        std::error_code ignored;
        for (auto it = fs::recursive_directory_iterator(frame_.root, ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored)) {
            if (!it->is_regular_file(ignored))
                continue;
            o.files += it->path().string() + ":" + std::to_string(it->file_size(ignored)) + ":" +
                       std::to_string(fs::last_write_time(it->path(), ignored).time_since_epoch().count()) + " ";
        }
        std::ostringstream windows;
        EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
        o.windows = windows.str();
        o.document = CurrentDocumentNumber;
        o.undoLevel = CurrentDocumentNumber > 0 ? GetUndoLevel() : 0;
        EDOCREC row;
        if (CurrentDocumentNumber > 0 && GetDocumentRecord(row, CurrentDocumentNumber))
            o.dirty = row.dirtyState;
        EREGION region;
        GetCurERegion(&region, true);
        o.region.assign(reinterpret_cast<const char*>(&region), sizeof region);
        o.tool = GetToolManager().GetCurrentTool();
        o.toolFamily = GetToolManager().GetCurrentToolID();
        o.subTools[0] = GetToolManager().GetRememberedSimpleTool();
        o.subTools[1] = GetToolManager().GetRememberedSmartShapeTool();
        o.subTools[2] = GetToolManager().GetRememberedSpecialTool();
        o.layer = GetCurrentLayer();
        if (auto* child = dynamic_cast<CStavioChildFrame*>(frame_.frame->MDIGetActive()))
            if (CStavioView* view = child->GetStavioView(); view && view->GetViewState()) {
                o.zoom = view->GetViewState()->Zoom();
                o.viewMode = view->GetViewState()->viewMode;
                o.vertScroll = GetMusicViewScrollState().vertScrollPos;
            }
        const UINT state = StateWhenShown(id);
        o.itemState = state == UINT(-1) ? 0 : state & MF_CHECKED;
        return o;
    }

    ScoreWindowFrame frame_;
    HHOOK hook_ = nullptr;
    int32_t keptRecording_ = 0;
    bool keptToolsEnabled_ = false;
    VelmarFileServices keptFileServices_;
    fs::path score_;
    int16_t scoreDocument_ = 0;
    std::string keptPrintDir_;
};

// A command that runs longer than this is taken for a hang: the test
// names it and stops the run.
constexpr auto kCommandTimeLimit = std::chrono::seconds(60);

class Watchdog {
public:
    Watchdog()
        : thread_([this] {
              std::unique_lock<std::mutex> lock(mutex_);
              while (!stop_) {
                  if (current_ != 0 && std::chrono::steady_clock::now() - started_ > kCommandTimeLimit) {
                      std::fprintf(stderr, "menu command %u did not come back within the time limit\n", current_);
                      std::fflush(stderr);
                      std::_Exit(3);
                  }
                  wake_.wait_for(lock, std::chrono::milliseconds(200));
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void Begin(UINT id)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        current_ = id;
        started_ = std::chrono::steady_clock::now();
    }
    void End()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        current_ = 0;
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    UINT current_ = 0;
    std::chrono::steady_clock::time_point started_;
    std::thread thread_;
};

// The tool the program starts on.
constexpr int32_t kStartTool = 33060;

// Commands whose effect the observations above cannot see, with what they
// do instead; each still has to come back.
const std::map<UINT, const char*> kUnseenEffects = {
    {57650, "Cascade arranges the score windows (one window keeps its place)"},
    {57651, "Tile arranges the score windows (one window keeps its place)"},
    {49037, "the Developer placeholder fills its popup when it opens"},
    {33060, "the hand grabber, the tool each command starts on, stays current"},
    {10601, "page view, the view each command starts in, stays the view's mode"},
    {10603, "the view, which each command starts at the start of, goes to its start"},
    {10604, "the view paints the same music again"},
    {10633, "layer 1, the layer each command starts on, stays the editing layer"},
};

// Commands that end or replace what the loop works on: they run last, on
// their own.
const std::set<UINT> kRunLast = {57602, 57665};
// Commands this test process does not send: the restart loads the MIDI
// driver library, which the test keeps out (the journey chooses it in the
// real program).
const std::set<UINT> kNotSentHere = {53132};

// Sends every command of the menu file once, each from the sample score
// in its window (with the selection, when given, made again before it).
void EveryMenuCommand::SendEveryCommand(bool withSelection)
{
    const std::vector<MenuLine> items = MenuFileItems();
    ASSERT_GT(items.size(), 50u);
    Watchdog watchdog;
    std::vector<std::string> greyed, acted, unseen;
    for (const MenuLine& item : items) {
        if (kRunLast.count(item.id) || kNotSentHere.count(item.id))
            continue;
        ASSERT_NO_FATAL_FAILURE(BackToTheSampleScore());
        // Each command starts on the tool the program starts on.
        if (GetToolManager().GetCurrentToolID() != kStartTool)
            GetToolManager().SwitchTool(kStartTool);
        if (withSelection)
            SelectMeasures(1, 4);
        else
            ClearCurERegion();
        const UINT state = StateWhenShown(item.id);
        ASSERT_NE(state, UINT(-1)) << item.id << " " << item.text << " is not in the window's menu";
        const std::string name = std::to_string(item.id) + " " + item.popup + " > " + item.text;
        if (state & (MF_GRAYED | MF_DISABLED)) {
            greyed.push_back(name);
            continue;
        }
        // The browser, the printer, file and font dialogs answer as a
        // person pressing Escape would.
        StvClearShellExecuteScript();
        StvClearPrintDialogScript();
        StvClearOpenFileScript();
        StvClearChooseFontScript();
        for (int i = 0; i < 4; ++i) {
            StvPushShellExecuteAnswer(33);
            StvPushPrintDialogAnswer(nullptr);
            StvPushOpenFileAnswer(nullptr);
            StvPushChooseFontAnswer(nullptr, 0);
        }
        const Observed before = Observe(item.id);
        watchdog.Begin(item.id);
        SendMessageA(frame_.frame->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(item.id, 0), 0);
        // What the command posted runs as the message loop would run it.
        MSG msg;
        for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (msg.message == WM_QUIT)
                break;
            if (msg.message == WM_CLOSE && msg.hwnd == frame_.frame->GetSafeHwnd())
                continue;
            DispatchMessageA(&msg);
        }
        watchdog.End();
        ASSERT_TRUE(IsWindow(frame_.frame->GetSafeHwnd())) << name << " took the main window away";
        const Observed after = Observe(item.id);
        if (!(after == before)) {
            std::string shown;
            for (int i = before.dialogs; i < after.dialogs; ++i) {
                StvModalDialogRecord record{};
                StvGetModalDialogLog(i, &record);
                shown += " " + std::to_string(record.templateId);
            }
            for (int i = before.boxes; i < after.boxes; ++i) {
                StvMessageBoxRecord box{};
                StvGetMessageBoxLog(i, &box);
                shown += std::string(" box \"") + box.text + "\"";
            }
            acted.push_back(name + ":" + shown);
            continue;
        }
        if (kUnseenEffects.count(item.id)) {
            unseen.push_back(name);
            continue;
        }
        ADD_FAILURE() << name << " is enabled but did nothing a person could see";
    }
    // Close: the current document goes with its windows (its changes not
    // kept).
    ASSERT_NO_FATAL_FAILURE(BackToTheSampleScore());
    // Asked whether to keep the changes, the person says no.
    StvSetMessageBoxObserver(nullptr, nullptr);
    StvClearMessageBoxScript();
    StvPushMessageBoxAnswer(IDNO);
    watchdog.Begin(57602);
    SendMessageA(frame_.frame->GetSafeHwnd(), WM_COMMAND, 57602, 0);
    watchdog.End();
    EXPECT_TRUE(frame_.frame->MDIChildren().empty());

    std::printf("greyed %zu, acted %zu, unseen %zu of %zu\n", greyed.size(), acted.size(), unseen.size(),
                items.size());
    for (const std::string& name : greyed)
        std::printf("  greyed: %s\n", name.c_str());
    for (const std::string& name : acted)
        std::printf("  acted: %s\n", name.c_str());
}

TEST_F(EveryMenuCommand, EachIsGreyedOrActsAndComesBackWithoutASelection)
{
    SendEveryCommand(false);
}

TEST_F(EveryMenuCommand, EachIsGreyedOrActsAndComesBackOnMeasuresOneToFour)
{
    SendEveryCommand(true);
}

// The dialog commands are each greyed without their document or selection
// and run nothing then, even when the command arrives anyway (a stale menu
// or a key).
TEST_F(EveryMenuCommand, ADialogCommandWithoutWhatItNeedsIsGreyedAndRunsNothing)
{
    ClearCurERegion();
    for (UINT id : {kCommandFrameInspector, kCommandTieAlterations, kCommandTieAlteration, kCommandCompositeTimeSig,
                    kCommandTempoChanges, kCommandKeyMap}) {
        EXPECT_FALSE(IsDialogCommandEnabled(id)) << id;
        const int dialogs = StvModalDialogLogCount();
        SendMessageA(frame_.frame->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
        EXPECT_EQ(StvModalDialogLogCount(), dialogs) << id;
        EXPECT_NE(StateWhenShown(id) & MF_GRAYED, 0u) << id;
    }
}

// Keys whose command leaves nothing to see on the sample score as it opens,
// with what they do instead.
const std::map<UINT, const char*> kUnseenKeyEffects = {
    {10621, "Ctrl+1 sets 100 %, the zoom the score window opens at"},
    {10604, "Ctrl+D draws again what is shown"},
    {10633, "Ctrl+Alt+1 chooses layer 1, the layer the score opens on"},
    {57664, "Ctrl+F6 brings the next score window to the front (one window stays where it is)"},
};

// Every key of the main window's table goes through the frame's command
// routing to a handler: no key can name a command nothing takes. A key
// whose command no menu carries (the menu's are sent above) acts as well.
TEST_F(EveryMenuCommand, EveryKeyOfTheMainWindowReachesAHandler)
{
    std::set<UINT> inMenu;
    for (const MenuLine& item : MenuFileItems())
        inMenu.insert(item.id);
    const std::vector<UINT> keys = AcceleratorFileCommands("128");
    ASSERT_GT(keys.size(), 10u);
    for (const UINT id : keys) {
        ASSERT_NO_FATAL_FAILURE(BackToTheSampleScore());
        if (GetToolManager().GetCurrentToolID() != kStartTool)
            GetToolManager().SwitchTool(kStartTool);
        ClearCurERegion();
        CCmdUI ui;
        ui.m_nID = id;
        // A handler takes the command's update, or answers the routing's
        // question whether it would run the command (asked with a place for
        // the handler, which runs nothing).
        int handler = 0;
        const bool taken =
            ui.DoUpdate(frame_.frame, FALSE) || frame_.frame->OnCmdMsg(id, CN_COMMAND, nullptr, &handler);
        EXPECT_TRUE(taken) << id << " is a key no handler takes";
        if (inMenu.count(id))
            continue;
        const Observed before = Observe(id);
        const float percent = GetCurrentViewPercent();
        const int mode = GetCurrentViewMode();
        SendMessageA(frame_.frame->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, 1), 0);
        MSG msg;
        for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
            DispatchMessageA(&msg);
        const bool acted =
            !(Observe(id) == before) || GetCurrentViewPercent() != percent || GetCurrentViewMode() != mode;
        EXPECT_TRUE(acted || kUnseenKeyEffects.count(id)) << id << " is a key that does nothing a person could see";
        // The view goes back to how the score window opens.
        if (GetCurrentViewMode() != mode)
            SendMessageA(frame_.frame->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, 1), 0);
        if (GetCurrentViewPercent() != percent)
            SendMessageA(frame_.frame->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(10621, 1), 0);
    }
}

}  // namespace
}  // namespace every_menu_command_test
