// Playing a range of measures as a command, on a driver that takes what it
// is sent and on the real driver library's memory port: the current tool
// hears the run begin and end, a single staff plays through a list of its
// own that is gone afterwards and is heard on its own channel alone, and
// the click byte is back after a run without clicks.
#include "stv/dialogs/measure_range_play.h"
#include "stv/movie/movie_sync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "mfc/afxwin.h"
#include "stv/midifile/midi_tool_commands.h"
#include "stv/mixer/mixer_window_controller.h"
#include "stv/shell/main_frame.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "velmar/db/record_access_document.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/options/click_settings.h"
#include "velmar/playback/fake_midi_procs.h"
#include "velmar/records/output_channel.h"
#include "velmar/playback/placement_driver_harness.h"
#include "velmar/playback/play_queue.h"
#include "velmar/playback/play_run.h"
#include "velmar/playback/play_state.h"
#include "velmar/records/layers.h"
#include "velmar/playback/run_state.h"
#include "velmar/playback/tempo_conversions.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "velmar/records/eregion.h"
#include "velmar/util/user_break.h"
#include "win32/winuser.h"
#include "support/measure_growth.h"

namespace measure_range_play_test {

namespace {

// One log is shared by the tool, the break test and the mixer's window procedure. Each adds a word
// as it is called, so the order of the entries shows the order of events during a run.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

// What the run looked like while it played, seen from the engine's break test.
struct DuringRun {
    int32_t polls = 0;
    // The starting values here and below are ones a correct run does not leave behind: -1 for the
    // staff, 0xFF for the click byte and true for the two movie switches. If the break test is not
    // called, the checks fail.
    int16_t singleListStaff = -1;
    uint8_t clickByte = 0xFF;
    bool movieSync = true;
    bool movieSyncBox = true;
};
DuringRun& During()
{
    static DuringRun during;
    return during;
}

// Installed as the user break callback, this is called while a run is going on. The first call
// takes the snapshot; later ones only log and empty the queue, so the snapshot shows the state
// near the start.
bool WatchRun()
{
    DuringRun& during = During();
    if (during.polls++ == 0) {
        IULIST single(kSingleStaffPlayList);
        // Slots count from 1. A list that does not hold exactly one slot gives 0, which reads as
        // no single staff and differs from the -1 that means the run was not watched.
        during.singleListStaff = single.GetCount() == 1 ? single.GetInstFromSlot(1) : int16_t(0);
        during.clickByte = ClickSettings::GetByte20();
        during.movieSync = GetRunMovieSettings().syncOn;
        during.movieSyncBox = IsMovieSyncOn();
    }
    Heard().push_back("poll");
    // The stand-in driver plays nothing out: what the run queued is taken
    // as played, so that its end finds the queue empty.
    ClearPlayQueue();
    // False means that the user has not asked to stop, so the run continues to its own end.
    return false;
}

// The tool does nothing but log the two notices, which shows where they fall relative to the
// polls.
class ListeningTool : public StavioTool {
public:
    explicit ListeningTool(int32_t id) : StavioTool(id, 0) {}

protected:
    bool OnPlaybackBegin() override
    {
        Heard().push_back("begin");
        return true;
    }
    bool OnPlaybackEnd() override
    {
        Heard().push_back("end");
        return true;
    }
};

}  // namespace

class MeasureRangePlay : public RecordAccessDocument {
protected:
    static constexpr int32_t kToolId = 33001;

    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        for (int16_t m = 1; m <= 3; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            // Append returns the new measure's number. The tests count on measures 1 to 3 and no
            // more, so a document that already held measures would stop the setup here.
            ASSERT_EQ(spec.Append(), m);
        }
        IULIST score(kScoreIUList);
        for (int16_t staff : {1, 2}) {
            INSTUSED slot;
            slot.inst = staff;
            slot.slotKind = kInstSlotStaff;
            ASSERT_TRUE(score.AppendSlot(slot));
        }
        AfxSetMainWnd(&frame);
        GetToolManager().SetEnabled(true);
        TheToolDispatchState = ToolDispatchState();
        // The dispatch state, the tool manager and the tool table must all carry the same id. The
        // first two hold only the number, and the table leads from it to the listening tool.
        TheToolDispatchState.activatedToolId = kToolId;
        GetToolManager().SetCurrentToolID(kToolId);
        ToolTable::AddTool(&tool);
        Heard().clear();
        During() = DuringRun();
        UserBreakCallback = WatchRun;
        // No window follows the music here.
        ClickSettings::SetPositionDisplay(false);
        ASSERT_TRUE(StvMidiBinding::Attach(fake_midi_procs::FakeMidiModule(),
                                           fake_midi_procs::MakeCompleteFakeMidiProcs()));
    }
    void TearDown() override
    {
        StvMidiBinding::Detach();
        UserBreakCallback = nullptr;
        SetPlayRunActive(false);
        ClearPlayQueue();
        GetPlayState().Clear();
        // The run state, click settings and movie settings belong to the whole program and not to
        // the fixture, so they are put back by hand or the next test would start with them.
        GetRunState() = RunState();
        ClickSettings::SetByte20(0);
        ClickSettings::SetPositionDisplay(true);
        GetRunMovieSettings() = RunMovieSettings();
        // The table and the main window setting hold pointers to this fixture's members. They are
        // withdrawn here, before the tool and the frame are destroyed with the fixture.
        ToolTable::RemoveTool(&tool);
        GetToolManager().SetCurrentToolID(0);
        GetToolManager().SetEnabled(false);
        TheToolDispatchState = ToolDispatchState();
        AfxSetMainWnd(nullptr);
        RecordAccessDocument::TearDown();
    }
    CMainFrame frame;
    ListeningTool tool{kToolId};
};

TEST_F(MeasureRangePlay, TheToolHearsTheRunBeginBeforeAndEndAfterItEvenWhenNothingPlays)
{
    struct Case {
        int16_t first;
        bool plays;
    };
    // The document has three measures, so starting at 7 leaves nothing to play. The tool must
    // still hear the begin and the end, with no poll between them.
    for (const Case& c : {Case{1, true}, Case{7, false}}) {
        Heard().clear();
        EXPECT_EQ(PlayMeasureRange(0, c.first, 0, kScoreIUList, true), c.plays) << c.first;
        // The size is asserted first because front and back on an empty vector are undefined.
        ASSERT_GE(Heard().size(), 2u);
        EXPECT_EQ(Heard().front(), "begin") << c.first;
        EXPECT_EQ(Heard().back(), "end") << c.first;
        EXPECT_EQ(std::count(Heard().begin(), Heard().end(), "poll") > 0, c.plays) << c.first;
    }
}

TEST_F(MeasureRangePlay, OneStaffPlaysThroughAListOfItsOwnThatIsGoneAfterwards)
{
    ASSERT_TRUE(PlayMeasureRange(2, 1, 3, kScoreIUList, true));
    // The staff is seen from inside the run, since the list exists only while the run lasts.
    // Looking it up afterwards under the same number finds no slots.
    EXPECT_EQ(During().singleListStaff, 2);
    EXPECT_EQ(IULIST(kSingleStaffPlayList).GetCount(), 0);
}

TEST_F(MeasureRangePlay, AllStavesLeaveNoSingleStaffList)
{
    // Staff 0 stands for all staves. The run then uses the given list directly and does not build
    // one for a single staff.
    ASSERT_TRUE(PlayMeasureRange(0, 1, 0, kScoreIUList, true));
    EXPECT_EQ(During().singleListStaff, 0);
    EXPECT_EQ(IULIST(kSingleStaffPlayList).GetCount(), 0);
}

TEST_F(MeasureRangePlay, WithoutKeepClickTheRunDoesNotClickAndTheByteComesBack)
{
    struct Case {
        bool keepClick;
        uint8_t during;
    };
    for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
        // The snapshot is taken only when the poll count is 0. Without this reset the second case
        // would be checked against what the first one saw.
        During() = DuringRun();
        // The byte is 1 before both runs. Without keepClick the run sees 0 and with it 1, and in
        // both cases 1 must be there again at the end.
        ClickSettings::SetByte20(1);
        ASSERT_TRUE(PlayMeasureRange(0, 1, 2, kScoreIUList, c.keepClick));
        EXPECT_EQ(During().clickByte, c.during) << c.keepClick;
        EXPECT_EQ(ClickSettings::GetByte20(), 1) << c.keepClick;
    }
}

TEST_F(MeasureRangePlay, AMovieDoesNotFollowTheRunAndFollowsPlaybackAgainAfterIt)
{
    // Both settings are tried because a run that simply switched the movie on at its end would
    // pass with true alone. With false, the earlier value has to be the one that returns.
    for (const bool syncOn : {true, false}) {
        During() = DuringRun();
        SetMovieSyncOn(syncOn);
        ASSERT_TRUE(PlayMeasureRange(0, 1, 2, kScoreIUList, true));
        EXPECT_FALSE(During().movieSync) << syncOn;
        EXPECT_FALSE(During().movieSyncBox) << "the sync box shows the run's switch";
        EXPECT_EQ(GetRunMovieSettings().syncOn, syncOn);
        EXPECT_EQ(IsMovieSyncOn(), syncOn);
    }
}

TEST_F(MeasureRangePlay, AStoredRequestPlaysItsStaffFromItsMeasureToTheEnd)
{
    MeasurePlayRecord record;
    record.listId = kScoreIUList;
    record.staff = 1;
    record.firstMeasure = 2;
    // The record names a list, a staff and a first measure but no last one, so the run goes from
    // measure 2 to the end of the piece.
    ASSERT_TRUE(PlayFromMeasureRecord(record, true));
    EXPECT_EQ(During().singleListStaff, 1);
    EXPECT_EQ(IULIST(kSingleStaffPlayList).GetCount(), 0);
}

TEST_F(MeasureRangePlay, TheMidiToolPlaysItsRegionsFirstStaffThroughThePlayCommand)
{
    struct Case {
        int16_t staff;
        int16_t first;
        int16_t last;
    };
    // The second region ends on the last measure: the run goes to the end.
    for (const Case& c : {Case{2, 1, 2}, Case{1, 2, 3}}) {
        Heard().clear();
        During() = DuringRun();
        EREGION region;
        // The region runs from the start of its first measure to the end of its last, on one
        // staff. Of the two cases, 1 to 2 has a measure after it to stop at and 2 to 3 does not.
        region.Set(kScoreIUList, c.staff, c.first, 0, c.staff, c.last, kEndOfMeasure);
        PlayMidiToolRegion(region);
        // PlayMidiToolRegion gives no result to check, so the log has to show that it played.
        // Three entries are needed before the second one can be read.
        ASSERT_GE(Heard().size(), 3u) << c.staff;
        EXPECT_EQ(Heard().front(), "begin") << c.staff;
        EXPECT_EQ(Heard()[1], "poll") << c.staff;
        EXPECT_EQ(Heard().back(), "end") << c.staff;
        EXPECT_EQ(During().singleListStaff, c.staff);
        EXPECT_EQ(IULIST(kSingleStaffPlayList).GetCount(), 0) << c.staff;
    }
}

// A region ending with measure 32767 has no measure after it to stop at:
// the run goes on to the end of the piece, through measure 32767.
TEST_F(MeasureRangePlay, AMidiToolRegionEndingWithMeasure32767PlaysThatMeasure)
{
    ASSERT_TRUE(AppendMeasuresAsEditsTo(kLastMeasure, DefaultMeasureSpec()));
    EREGION region;
    // 32767 is the largest value an int16_t holds, so the measure after it cannot be stored as
    // one: 32768 would wrap to -32768. The region starts just one measure earlier, so little has
    // to be played although the piece is very long.
    region.Set(kScoreIUList, 2, int16_t(kLastMeasure - 1), 0, 2, kLastMeasure, kEndOfMeasure);
    PlayMidiToolRegion(region);
    EXPECT_EQ(During().singleListStaff, 2);
    ASSERT_GE(Heard().size(), 3u);
    EXPECT_EQ(Heard().front(), "begin");
    EXPECT_EQ(Heard()[1], "poll") << "the run played";
    EXPECT_EQ(Heard().back(), "end");
    EXPECT_EQ(IULIST(kSingleStaffPlayList).GetCount(), 0);
}

namespace {

// Holds the mixer's own window procedure while the counting one stands in its place, so that
// messages can be passed on to it.
WNDPROC& MixerProc()
{
    static WNDPROC proc = nullptr;
    return proc;
}

// The mixer window notes the mouse moves it is given.
LRESULT CALLBACK CountingMixer(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEMOVE)
        Heard().push_back("mixer mouse");
    // The message still goes to the mixer after being noted, so the window behaves as it would
    // without the counting.
    return CallWindowProcA(MixerProc(), window, message, wParam, lParam);
}

HWND OpenMixerWindow()
{
    MixerDlgController* mixer = GetMixerDlgController();
    return mixer ? mixer->GetWindow() : nullptr;
}

// Each poll of the run finds the mixer's mouse input already handed on and
// moves the mouse over the mixer once more.
bool MoveOverMixer()
{
    MSG waiting{};
    HWND mixer = OpenMixerWindow();
    // PM_NOREMOVE looks at the queue without taking anything from it. A move found here is one
    // that the run had not handed on before this poll.
    if (PeekMessageA(&waiting, mixer, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE))
        Heard().push_back("mixer waiting");
    // The move is posted and not sent, so it waits in the queue until the run hands it on. A sent
    // message would reach the window procedure at once and prove nothing about the run.
    PostMessageA(mixer, WM_MOUSEMOVE, 0, 0);
    return WatchRun();
}

}  // namespace

TEST_F(MeasureRangePlay, TheMixerTakesItsMouseInputWhileTheRunPlaysAndWhatIsLeftAtTheEndIsDropped)
{
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    AfxSetResourceHandle(ResourceLibraryHandle);
    // The program's settings path is saved here and pointed at a new temporary folder while the
    // mixer is open, which keeps the test away from the settings the path named before.
    char savedIni[sizeof ProgramIniPath] = {};
    std::memcpy(savedIni, ProgramIniPath, sizeof savedIni);
    std::string folder = (std::filesystem::temp_directory_path() / "stv-range-mixer-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's writable buffer,
    // and the folder name is valid only after this call.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s/Vistel.ini", folder.c_str());
    ASSERT_TRUE(CreateMixerController());
    HWND mixer = OpenMixerWindow();
    ASSERT_NE(mixer, nullptr);
    MixerProc() = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(mixer, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingMixer)));
    // This move is posted before the run starts, so there is already one to hand on before the
    // first poll.
    ASSERT_TRUE(PostMessageA(mixer, WM_MOUSEMOVE, 0, 0));
    Heard().clear();
    UserBreakCallback = MoveOverMixer;

    const bool played = PlayMeasureRange(0, 1, 0, kScoreIUList, true);
    MSG left{};
    // The queue is examined while the window still exists, because destroying the mixer would also
    // remove the messages waiting for it.
    const bool anyLeft = PeekMessageA(&left, mixer, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE) != FALSE;
    const auto polls = std::count(Heard().begin(), Heard().end(), "poll");
    const auto handed = std::count(Heard().begin(), Heard().end(), "mixer mouse");
    const auto waiting = std::count(Heard().begin(), Heard().end(), "mixer waiting");

    // The mixer, the path and the folder are put back before the results are checked. A failed
    // ASSERT leaves the test at once and would skip any cleanup placed after it.
    DestroyMixerController();
    std::memcpy(ProgramIniPath, savedIni, sizeof savedIni);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    AfxSetResourceHandle(nullptr);

    ASSERT_TRUE(played);
    ASSERT_GT(polls, 0);
    EXPECT_EQ(waiting, 0) << "each poll finds the mixer's input handed on";
    // With three polls, for example, the move posted beforehand and those of polls 1 and 2 are
    // handed on, which makes three. The move of poll 3 has no poll after it and is dropped.
    EXPECT_EQ(handed, polls) << "the first move and one per poll but the last";
    EXPECT_FALSE(anyLeft) << "the move of the last poll is dropped";
}

}  // namespace measure_range_play_test

namespace measure_range_play_test {

// The real driver library on a memory port: a single staff's range is
// heard on that staff's channel alone.

class MeasureRangePlayOnMemoryPort : public placement_driver_harness::PlacementDriverTest {
protected:
    void SetUp() override
    {
        PlacementDriverTest::SetUp();
        // The run takes the driver's queues and starts it itself.
        StvMidiBinding::StvStopMIDI();
        // The driver that the base fixture started is stopped first, then unloaded and loaded
        // afresh, so that the run finds it idle. The record of sent messages is cleared after the
        // load, so nothing from the start-up is counted.
        StvMidiBinding::Unload();
        StvMidiBinding::ForgetKillVersion();
        ASSERT_EQ(StvMidiBinding::Load("StvMidi", true, nullptr), kMidiLoadStarted);
        StvMemoryMidiClearSent();
        GetRunState() = RunState();
        PortClock() = 0;
        ClickSettings::SetPositionDisplay(false);
    }
    void TearDown() override
    {
        UserBreakCallback = nullptr;
        SetPlayRunActive(false);
        GetRunState() = RunState();
        ClickSettings::SetPositionDisplay(true);
        // The test raises the tempo to 240, and this sets it to 96 again.
        SetDocumentBaseTempo(96, 1024);
        PlacementDriverTest::TearDown();
    }
    // The clock is static because the break callback is a plain function with no fixture object to
    // reach. For the same reason SetUp has to set it back to 0 for each test.
    static int32_t& PortClock()
    {
        static int32_t ms = 0;
        return ms;
    }
    // The engine's break test moves the driver's clock on, so that what was
    // queued is played.
    static bool AdvancePortClock()
    {
        // Each poll moves the driver on by 10 ms. At 240 quarter notes a minute a quarter lasts
        // 250 ms, or 25 polls, so the four notes of a staff take about 100 polls.
        PortClock() += 10;
        RunDriverTo(PortClock());
        return false;
    }
    // Staff `staff` on channel `channel`: a measure of four quarter notes.
    static void AddStaff(int16_t staff, int16_t channel)
    {
        InstPlayRecordExt instrument;
        instrument.SetName("Keys");
        instrument.record.channel = channel;
        // A failed ASSERT in this helper leaves only the helper. The test itself goes on and would
        // then fail on the notes it counts.
        ASSERT_TRUE(instrument.Save(staff));
        ASSERT_TRUE(SC_StaffPlaySpec(int16_t(staff - 1)).Save(staff));
        IULIST list(kAllStavesIUList);
        INSTUSED slot;
        slot.inst = staff;
        slot.slotKind = kInstSlotStaff;
        ASSERT_TRUE(list.AppendSlot(slot));
        TGRAF frame;
        for (int i = 0; i < 4; ++i) {
            TENTRY entry;
            entry.notatedDuration = 1024;
            entry.flags = kEntryValid | kEntryIsNote;
            entry.SetNoteCount(1);
            entry.notes[0] = {0x10, kNoteInUse};
            frame.AppendEntryCopy(entry);
        }
        // Positions and durations are worked out once all four entries are in the frame, and
        // before it is saved, since each entry's position depends on those ahead of it.
        frame.CalcElapsedAndDurations(0);
        SaveTGF(&frame, uint16_t(staff), 1, 0, nullptr, 0, false, false, 0);
    }
};

TEST_F(MeasureRangePlayOnMemoryPort, OneStaffIsHeardOnItsChannelAloneAndAllStavesOnBoth)
{
    SetDocumentBaseTempo(240, 1024);
    for (int16_t m = 1; m <= 2; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        ASSERT_EQ(spec.Append(), m);
    }
    AddStaff(1, 0);
    AddStaff(2, 1);
    LayerPrefs plays{};
    plays.flag = 0x1000;
    ASSERT_TRUE(plays.Save(0));

    struct Case {
        int16_t staff;
        std::vector<int> channels;  // of the note-ons heard, in order of first use
    };
    // Staff 2 was given channel 1, so alone it must be heard there and nowhere else. Staff 0 plays
    // both staves and so uses channels 0 and 1.
    for (const Case& c : {Case{2, {1}}, Case{0, {0, 1}}}) {
        // Messages pile up on the port across runs. Without clearing them, the second case would
        // also count the four notes of the first.
        StvMemoryMidiClearSent();
        UserBreakCallback = AdvancePortClock;
        ASSERT_TRUE(PlayMeasureRange(c.staff, 1, 0, kAllStavesIUList, true)) << c.staff;
        std::vector<int> channels;
        int notes = 0;
        StvMidiSentMessage message{};
        for (int k = 0; StvMemoryMidiSent(k, &message); ++k) {
            // The upper half of the first byte is the kind of message and the lower half the
            // channel: 0x91 is a note-on for channel 1. A note-on with velocity 0 is a note-off in
            // MIDI and is not counted.
            if ((message.bytes[0] & 0xF0) != 0x90 || message.bytes[2] == 0)
                continue;
            ++notes;
            const int channel = message.bytes[0] & 0x0F;
            if (std::find(channels.begin(), channels.end(), channel) == channels.end())
                channels.push_back(channel);
        }
        // Both staves begin at the same moment, so sorting keeps the comparison from depending on
        // whose note was sent first.
        std::sort(channels.begin(), channels.end());
        EXPECT_EQ(channels, c.channels) << c.staff;
        // Only one measure of four notes was stored for each staff, so one channel gives 4 notes
        // and two give 8. A note sent twice or lost would show here even if the channels were
        // right.
        EXPECT_EQ(notes, 4 * int(c.channels.size())) << c.staff;
        EXPECT_EQ(IULIST(kSingleStaffPlayList).GetCount(), 0) << c.staff;
    }
}

}  // namespace measure_range_play_test
