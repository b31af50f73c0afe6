// The transport end to end: the main frame's Play command runs the sample
// score (a waltz, 96 quarters a minute), opened as the program opens a file,
// through the real MIDI driver on a memory port whose clock the test moves
// from the engine's idle callback. The notes sound where the score's notes
// begin, the counter follows the driver into measure 2, a fader change
// reaches the port at once as controller 7, and Stop silences the port and
// sets the counter back to the stored start. With the mixer
// shown, its meter's picture lights with the run's notes and goes dark
// when the run stops.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "../shell/saved_folders.h"
#include "../../support/screen_surface.h"
#include "mfc/afxwin.h"
#include "stv/mixer/bit_controls.h"
#include "stv/mixer/mixer_dlg.h"
#include "stv/mixer/mixer_window_controller.h"
#include "stv/mixer/sc_playback_controls.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "stv/shell/main_frame.h"
#include "velmar/db/document_switching.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/options/playback_transport_options.h"
#include "velmar/playback/play_run.h"
#include "velmar/playback/play_state.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/app_globals.h"
#include "velmar/records/layers.h"
#include "velmar/util/user_break.h"
#include "win32/mmsystem.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace playback_bar_end_to_end_test {

namespace fs = std::filesystem;

constexpr LONGLONG kTicksPerMs = 10'000;
constexpr int32_t kClockBaseMs = 3'000'000;
// The sample's tempo, and where its notes begin in its first four measures
// (melody and bass together), in quarters from the start.
constexpr double kQuarterMs = 625.0;
constexpr double kOnsetBeats[] = {0, 1, 1.5, 2, 2.5, 3, 4.5, 5, 6, 7, 8, 9};
// The driver's clock moves in steps of this.
constexpr int32_t kClockStepMs = 10;
// The sample's eight measures: the end lies after the last.
constexpr int16_t kSampleMeasures = 8;

struct RunLog {
    int32_t clockMs = 0;
    std::string counterInMeasureTwo;
    HWND frame = nullptr;
    bool faderMoved = false;
    bool stopSent = false;
    int32_t faderAtMs = 0;
    bool playingAtFader = false;
    // The mixer's meter of staff 1, read every 100 ms of the run.
    CBitLevel* meter = nullptr;
    int32_t loudest = 0;
    int litRows = 0;
};

RunLog& Log()
{
    static RunLog log;
    return log;
}

void SetClock(int32_t ms)
{
    StvSetTestClock(LONGLONG(kClockBaseMs + ms) * kTicksPerMs);
    StvSetTickCountOverride(DWORD(kClockBaseMs + ms));
}

// The engine's idle callback moves the driver's clock 10 ms on and acts as
// the user would at fixed times.
void AdvanceAndAct()
{
    RunLog& log = Log();
    log.clockMs += kClockStepMs;
    SetClock(log.clockMs);
    StvRunDueTimerEvents();
    if (SCPlaybackControls* bar = GetPlaybackControls()) {
        if (log.clockMs == 2500) {
            char text[16] = {};
            GetWindowTextA(bar->Control(kTransportCounter), text, sizeof text);
            log.counterInMeasureTwo = text;
        }
    }
    if (log.clockMs == 6000 && !log.faderMoved) {
        log.faderMoved = true;
        log.faderAtMs = log.clockMs;
        GetInstrumentListModel().SetRowVolume(0, 50);
        log.playingAtFader = IsPlayRunPlaying();
    }
    if (log.clockMs >= 7500 && !log.stopSent) {
        log.stopSent = true;
        SendMessageA(log.frame, WM_COMMAND, kTransportStop, 0);
    }
}

class PlaybackBarEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({1}));
        AfxSetResourceHandle(ResourceLibraryHandle);
        std::string pattern = (fs::temp_directory_path() / "stv-transport-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", (root / "Vistel.ini").c_str());
        std::memcpy(savedUserFolder, UserDataFolderPath, sizeof savedUserFolder);
        std::snprintf(UserDataFolderPath, sizeof UserDataFolderPath, "%s", root.c_str());
        std::ofstream(root / "STVMIDI.INI") << "[MMEDRVR]\nOutName1=Transport Out\nOutBase1=1\n";
        app.SetRegistryKey("Tessitron\\StavioTransportTest");
        char className[41] = {};
        LoadStringA(GetModuleHandleA(nullptr), kMainWindowClassStringId, className, sizeof className);
        WNDCLASSA record{};
        record.lpfnWndProc = AfxWndProc;
        record.lpszClassName = className;
        RegisterClassA(&record);

        StvSetManualTimerEvents(TRUE);
        StvUseMemoryMidi("Transport Out", "");
        SetClock(0);
        StvMidiBinding::ForgetKillVersion();
        ASSERT_EQ(StvMidiBinding::Load("StvMidi", true, nullptr), kMidiLoadStarted);
        StvMemoryMidiClearSent();
        SetPlayRunSyncMode(1);
        OpenSample();
        ResetPlaybackTransportOptions();
        PlaybackStartMode = kPlaybackStartStored;
        Log() = RunLog();
    }
    void TearDown() override
    {
        SetTransportIdleHook(nullptr);
        UserBreakCallback = nullptr;
        SetPlayRunSyncMode(0);
        StvMidiBinding::StvStopMIDI();
        StvMidiBinding::Unload();
        StvMidiBinding::ForgetKillVersion();
        StvRunDueTimerEvents();
        StvUseMemoryMidi(nullptr, nullptr);
        StvClearTestClock();
        StvSetTickCountOverride(0);
        std::memcpy(UserDataFolderPath, savedUserFolder, sizeof savedUserFolder);
        if (opened > 0)
            CloseDocument(opened);
        ResetPlaybackTransportOptions();
        AfxSetResourceHandle(nullptr);
        CloseFreshDocuments({1});
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // The sample score, opened as the program opens a file.
    void OpenSample()
    {
        const fs::path sample = fs::path(STV_SOURCE_DIR) / "testdata" / "scores" / "sample.stv";
        int32_t kind = 0;
        ASSERT_EQ(OpenDocumentPath(sample.c_str(), &opened, &kind), 0);
        ASSERT_GT(opened, 0);
    }

    fs::path root;
    int16_t opened = 0;
    char savedUserFolder[kFolderPathSize] = {};
    SavedFolders savedFolders;
    CWinApp app{"StavioVistel"};
};

// How many rows of a meter's middle column are lit, from the bottom.
int LitRows(CBitLevel& meter)
{
    meter.UpdateWindow();
    int lit = 0;
    for (int y = 112; y >= 0 && WindowPixel(meter.GetSafeHwnd(), 2, y, 0) != 0; --y)
        ++lit;
    return lit;
}

// As AdvanceAndAct, and every 100 ms the mixer's meters take the engine's
// levels, as the mixer's refresh does while playing.
void AdvanceWatchingTheMeter()
{
    AdvanceAndAct();
    RunLog& log = Log();
    MixerDlgController* mixer = GetMixerDlgController();
    if (!mixer || !log.meter || log.clockMs % 100 != 0 || !IsPlayRunPlaying())
        return;
    mixer->RefreshMeters(-1);
    if (log.meter->Level() > log.loudest) {
        log.loudest = log.meter->Level();
        log.litRows = LitRows(*log.meter);
    }
}

TEST_F(PlaybackBarEndToEnd, PlayFromTheFrameSoundsTheSampleFollowsItAndStopSilencesThePort)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(128, WS_OVERLAPPEDWINDOW));
    SCPlaybackControls& bar = frame.PlaybackBar();
    ASSERT_EQ(GetPlaybackControls(), &bar);
    ASSERT_NE(bar.Control(kTransportCounter), nullptr);
    ASSERT_TRUE(GetInstrumentListModel().Rebuild(0));
    ASSERT_EQ(GetInstrumentListModel().GetRowCount(), 2) << "the sample's two staves";
    Log().frame = frame.GetSafeHwnd();
    SetTransportIdleHook(&AdvanceAndAct);

    SendMessageA(frame.GetSafeHwnd(), WM_COMMAND, kTransportPlay, 0);

    EXPECT_FALSE(frame.IsPlaybackRunning());
    EXPECT_TRUE(Log().stopSent);
    EXPECT_EQ(Log().counterInMeasureTwo, " 2");
    EXPECT_EQ(bar.GetPlayState(), kTransportStopped);
    EXPECT_EQ(bar.GetCounterPosition(), MeasPos(1, 0)) << "back to the stored start";

    std::vector<StvMidiSentMessage> heard;
    StvMidiSentMessage message{};
    for (int k = 0; StvMemoryMidiSent(k, &message); ++k)
        heard.push_back(message);
    // The times notes began, each once however many notes began there.
    std::vector<DWORD> onsets;
    size_t lastNote = 0;
    bool volumeAfterFader = false;
    for (size_t i = 0; i < heard.size(); ++i) {
        const BYTE* b = heard[i].bytes;
        if ((b[0] & 0xF0) == 0x90 && b[2] != 0) {
            if (onsets.empty() || onsets.back() != heard[i].time)
                onsets.push_back(heard[i].time);
            lastNote = i;
        }
        if ((b[0] & 0xF0) == 0xB0 && b[1] == 7 && int32_t(heard[i].time - DWORD(kClockBaseMs)) >= Log().faderAtMs)
            volumeAfterFader = true;
    }
    // Stopped at 7.5 s: the first four measures were heard, each note where
    // the score has it, to the clock's step.
    ASSERT_GE(onsets.size(), std::size(kOnsetBeats));
    for (size_t i = 0; i < std::size(kOnsetBeats); ++i)
        EXPECT_NEAR(double(onsets[i] - onsets[0]), kOnsetBeats[i] * kQuarterMs, kClockStepMs) << i;
    EXPECT_TRUE(Log().playingAtFader);
    EXPECT_TRUE(volumeAfterFader) << "the fader's controller 7 reached the port during the run";
    EXPECT_FALSE(IsPlayRunPlaying());
    bool allNotesOff = false;
    for (size_t i = lastNote + 1; i < heard.size(); ++i)
        allNotesOff = allNotesOff || ((heard[i].bytes[0] & 0xF0) == 0xB0 && heard[i].bytes[1] == 123);
    EXPECT_TRUE(allNotesOff);
    frame.CloseMainWindow(false);
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

TEST_F(PlaybackBarEndToEnd, WhileTheFramePlaysTheMixersMeterLightsWithTheNotesAndStopDarkensIt)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(128, WS_OVERLAPPEDWINDOW));
    AfxSetMainWnd(&frame);
    ASSERT_TRUE(GetInstrumentListModel().Rebuild(0));
    ASSERT_TRUE(ShowFloatingMixer(true));
    MixerDlg* mixer = GetMixerDlgController()->Window();
    ASSERT_NE(mixer, nullptr);
    SendMessageA(mixer->GetSafeHwnd(), WM_PAINT, 0, 0);
    ASSERT_EQ(mixer->VisibleStrips(), 2) << "a strip for each of the sample's staves";
    auto* meter = dynamic_cast<CBitLevel*>(mixer->Strip(0).controls[6]);
    ASSERT_NE(meter, nullptr);
    meter->ShowWindow(SW_SHOW);
    EXPECT_EQ(LitRows(*meter), 0) << "dark before the run";
    Log().frame = frame.GetSafeHwnd();
    Log().meter = meter;
    SetTransportIdleHook(&AdvanceWatchingTheMeter);

    SendMessageA(frame.GetSafeHwnd(), WM_COMMAND, kTransportPlay, 0);

    EXPECT_TRUE(Log().stopSent);
    // The run's notes at the instrument's velocity light the meter; its
    // channel's volume and the mixer's leave it as loud as the notes.
    EXPECT_GT(Log().loudest, 60);
    EXPECT_GT(Log().litRows, 40) << "the lit part shows in the meter's picture";
    EXPECT_EQ(LitRows(*meter), 0) << "dark again once the run stopped";
    mixer->RefreshMeters(-1);
    EXPECT_EQ(meter->Level(), 0) << "a stopped run gives no level";
    Log().meter = nullptr;
    DestroyMixerController();
    AfxSetMainWnd(nullptr);
    frame.CloseMainWindow(false);
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

TEST_F(PlaybackBarEndToEnd, TheFrameRoutesTheTransportCommandsToTheBarAndGreysThemWithoutAScore)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(128, WS_OVERLAPPEDWINDOW));
    SCPlaybackControls& bar = frame.PlaybackBar();
    // Without a score window the transport is greyed.
    for (const UINT id : {9900u, 9902u, 9903u, 9908u, 9909u, 9910u, 9911u, 9912u, 9913u}) {
        CCmdUI ui;
        ui.m_nID = id;
        EXPECT_TRUE(frame.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << id;
        EXPECT_FALSE(ui.m_bEnabled) << id;
    }
    // Go to end and go to start reach the bar; rewind and fast forward do
    // nothing as commands.
    SendMessageA(frame.GetSafeHwnd(), WM_COMMAND, kTransportGoToEnd, 0);
    EXPECT_EQ(bar.GetCounterPosition(), MeasPos(kSampleMeasures + 1, 0));
    EXPECT_EQ(bar.GetLastCommand(), 9901);
    SendMessageA(frame.GetSafeHwnd(), WM_COMMAND, kTransportRewind, 0);
    SendMessageA(frame.GetSafeHwnd(), WM_COMMAND, kTransportFastForward, 0);
    EXPECT_EQ(bar.GetCounterPosition(), MeasPos(kSampleMeasures + 1, 0));
    SendMessageA(frame.GetSafeHwnd(), WM_COMMAND, kTransportGoToStart, 0);
    EXPECT_EQ(bar.GetCounterPosition(), MeasPos(1, 0));
    EXPECT_EQ(bar.GetLastCommand(), 9900);
    // Pause from stopped pauses; Stop stops.
    SendMessageA(frame.GetSafeHwnd(), WM_COMMAND, kTransportPause, 0);
    EXPECT_EQ(bar.GetPlayState(), kTransportPaused);
    SendMessageA(frame.GetSafeHwnd(), WM_COMMAND, kTransportStop, 0);
    EXPECT_EQ(bar.GetPlayState(), kTransportStopped);
    // While playback runs only the transport routes.
    EXPECT_TRUE(FrameCommandRoutes(kTransportStop, true, false));
    EXPECT_FALSE(FrameCommandRoutes(9911, true, false));
    frame.CloseMainWindow(false);
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

}  // namespace playback_bar_end_to_end_test
