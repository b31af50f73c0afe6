// The playback control bar: its counter, the measure steps and the held
// scan, the tempo field, and the play loop with a stand-in engine that
// calls the bar's idle routine as the playback engine does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../velmar/db/undo_edit_document.h"
#include "mfc/afxwin.h"
#include "stv/mixer/sc_playback_controls.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/util/app_globals.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/records/mspec.h"
#include "velmar/options/playback_transport_options.h"
#include "velmar/playback/tempo_conversions.h"
#include "velmar/playback/velmar_midi_player.h"
#include "win32/winbase.h"
#include "win32/winuser.h"
#include "support/measure_growth.h"

namespace playback_controls_test {

// The bar with an engine that plays nothing: each pass records where it
// started, lets the test act (as the user would during playback) and then
// polls the idle routine until the bar tells it to stop.
class StandInEngineBar : public SCPlaybackControls {
public:
    struct Pass {
        MeasPos start;
        int16_t startPass;
    };
    std::vector<Pass> passes;
    std::vector<std::function<void(StandInEngineBar&)>> during;
    int32_t idlePolls = 0;

protected:
    void RunEngine(const MeasPos& start, int16_t startPass, const MeasPos&, int16_t, bool) override
    {
        passes.push_back({start, startPass});
        const size_t k = passes.size() - 1;
        if (k < during.size())
            during[k](*this);
        else
            Stop();
        while (!IdleRoutine() && ++idlePolls < 1000) {
        }
    }
};

class PlaybackControlsBar : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        host = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 800, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(host, nullptr);
        ASSERT_TRUE(parent.Attach(host));
        for (int16_t m = 0; m < 12; ++m) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);
        }
        ResetPlaybackTransportOptions();
        GetDocumentBaseTempo(&savedTempo, &savedBeatUnit);
        AfxSetResourceHandle(ResourceLibraryHandle);
        ASSERT_TRUE(bar.Create(&parent, WS_CHILD | WS_VISIBLE | CBRS_TOP));
        ASSERT_NE(bar.Control(kTransportCounter), nullptr) << "template 288";
    }
    void TearDown() override
    {
        SetTransportScanPoll(nullptr);
        StvSetTickCountOverride(0);
        StvSetAsyncKeyState(VK_LBUTTON, FALSE);
        bar.DestroyWindow();
        parent.Detach();
        DestroyWindow(host);
        SetDocumentBaseTempo(savedTempo, savedBeatUnit);
        ResetPlaybackTransportOptions();
        AfxSetResourceHandle(nullptr);
        UndoEditDocument::TearDown();
    }
    std::string Text(UINT id) const
    {
        char text[80] = {};
        GetWindowTextA(bar.Control(id), text, sizeof text);
        return text;
    }
    void TypeCounter(const char* text) { SetWindowTextA(bar.Control(kTransportCounter), text); }

    HWND host = nullptr;
    CWnd parent;
    StandInEngineBar bar;
    int16_t savedTempo = 96;
    int32_t savedBeatUnit = 1024;
};

TEST_F(PlaybackControlsBar, TheCounterShowsTheMeasureInTwoPlacesAndThePassBeside)
{
    EXPECT_EQ(Text(kTransportCounter), " 1");
    bar.SetPosition(MeasPos(2, 0), 3, false, false);
    EXPECT_EQ(Text(kTransportCounter), " 2");
    EXPECT_EQ(Text(kTransportPass), "3");
    bar.SetPosition(MeasPos(12, 0), 1, false, false);
    EXPECT_EQ(Text(kTransportCounter), "12");
    // The bar's own writing is an edit of the field too: past the end it is
    // set back to the end.
    bar.SetPosition(MeasPos(40, 0), 1, false, false);
    EXPECT_EQ(Text(kTransportCounter), "13");
    MeasPos read;
    int16_t pass = 0;
    TypeCounter("5|3|10");
    bar.ReadCounter(&read, &pass);
    EXPECT_EQ(read, MeasPos(5, 2 * 1024 + 10));
    EXPECT_EQ(pass, 1);
}

TEST_F(PlaybackControlsBar, MeasureStepsMoveByOneAndRewindStopsAtTheFirstMeasure)
{
    const struct {
        const char* typed;
        UINT message;
        MeasPos result;
    } cases[] = {{"1", kTransportStepBack, MeasPos(1, 0)},
                 {"5|3", kTransportStepBack, MeasPos(5, 0)},
                 {"5", kTransportStepBack, MeasPos(4, 0)},
                 {"5", kTransportStepForward, MeasPos(6, 0)},
                 {"5|2", kTransportStepForward, MeasPos(6, 0)}};
    for (const auto& c : cases) {
        TypeCounter(c.typed);
        SendMessageA(bar.GetSafeHwnd(), c.message, 0, 0);
        EXPECT_EQ(bar.GetCounterPosition(), c.result) << c.typed << " " << c.message;
        EXPECT_EQ(bar.GetLastCommand(), c.message == kTransportStepBack ? 9902 : 9903);
    }
}

// The scan of a held button steps at once, after 250, 500 and 750 ms, then
// every 62 ms; once released it sends nothing more.
TEST_F(PlaybackControlsBar, AHeldButtonScansFasterAfterFourStepsAndStopsAtRelease)
{
    struct ScanClock {
        static DWORD& Now()
        {
            static DWORD ms = 0;
            return ms;
        }
        static DWORD& ReleaseAt()
        {
            static DWORD ms = 0;
            return ms;
        }
        static void Poll()
        {
            Now() += 1;
            StvSetTickCountOverride(Now());
            if (Now() >= ReleaseAt())
                StvSetAsyncKeyState(VK_LBUTTON, FALSE);
        }
    };
    SetTransportScanPoll(&ScanClock::Poll);
    const struct {
        DWORD releaseAfter;
        int16_t steps;
    } cases[] = {{100, 1}, {260, 2}, {600, 3}, {800, 4}, {900, 6}};
    for (const auto& c : cases) {
        TypeCounter("1");
        ScanClock::Now() = 10000;
        ScanClock::ReleaseAt() = 10000 + c.releaseAfter;
        StvSetTickCountOverride(ScanClock::Now());
        StvSetAsyncKeyState(VK_LBUTTON, TRUE);
        bar.RunHeldScan(1, WM_LBUTTONDOWN, 0, 0);
        EXPECT_EQ(bar.GetCounterPosition().measure, 1 + c.steps) << c.releaseAfter;
        EXPECT_EQ(bar.GetTransport().savedMessage, int32_t(WM_LBUTTONDOWN));
    }
    // A key other than the space bar scans nothing.
    TypeCounter("1");
    bar.RunHeldScan(1, WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(Text(kTransportCounter), "1");
}

TEST_F(PlaybackControlsBar, ATempoOutsideTheRangeIsUsedHeldToItInOneUndoStep)
{
    // Typed and then committed by a pass, as playing does: the one step is
    // the typing's, and committing the tempo the document has adds none.
    const uint32_t mark = GetLastUndoTransactionNumber();
    SetWindowTextA(bar.Control(kTransportTempo), "1500");
    bar.CommitTempoSettings();
    EXPECT_EQ(GetPlaybackTempo(), 1000);
    std::vector<int32_t> ids;
    for (uint32_t n = GetNextUndoTransactionNumber(mark, 1); n != 0; n = GetNextUndoTransactionNumber(n, 1))
        ids.push_back(DocUndoInfo(n).undoId);
    EXPECT_EQ(ids, std::vector<int32_t>{kTransportTempoUndoId});
    SetWindowTextA(bar.Control(kTransportTempo), "5");
    bar.OnTempoEdited();
    EXPECT_EQ(GetPlaybackTempo(), 20);
    // The bar's own writing of the field changes nothing.
    bar.ShowTempo(300);
    EXPECT_EQ(Text(kTransportTempo), "300");
    EXPECT_EQ(GetPlaybackTempo(), 20);
}

// A jump request leaves the counter where it points; at the end position
// the next Play plays no pass.
TEST_F(PlaybackControlsBar, ACounterAtOrAfterTheEndPlaysNothing)
{
    TypeCounter("1");
    bar.Play();
    ASSERT_EQ(bar.passes.size(), 1u);
    EXPECT_EQ(bar.GetEndPosition(), MeasPos(13, 0));
    SendMessageA(bar.GetSafeHwnd(), kTransportJumpToTime, 5000, 0);
    EXPECT_EQ(bar.GetLastCommand(), 9909);
    bar.SetPosition(MeasPos(13, 0), 1, false, false);
    bar.Play();
    EXPECT_EQ(bar.passes.size(), 1u);
    EXPECT_EQ(bar.GetLastCommand(), 9909) << "no pass ran";
    EXPECT_EQ(bar.GetPlayState(), kTransportStopped);
}

// A score of 32767 measures plays to the end of its last measure: the
// counter on that measure still plays a pass.
TEST_F(PlaybackControlsBar, PlayOnTheLastMeasureAScoreCanHoldPlaysItToItsEnd)
{
    ASSERT_TRUE(GrowMeasuresTo(kLastMeasure));
    EXPECT_EQ(bar.GetEndPosition(), MeasPos(kLastMeasure, kEndOfMeasure)) << "before any play";
    TypeCounter("32767");
    bar.OnCounterEdited();
    EXPECT_EQ(Text(kTransportCounter), "32767") << "a measure of the score stays as typed";
    bar.Play();
    ASSERT_EQ(bar.passes.size(), 1u);
    EXPECT_EQ(bar.passes[0].start.measure, kLastMeasure);
    EXPECT_EQ(bar.GetEndPosition(), MeasPos(kLastMeasure, kEndOfMeasure));
}

// Measure 32767 has no measure after it: a step forward there leaves the
// counter on it, as a step past the end of a shorter score sets it back to
// its last measure, and a step back from it still steps.
TEST_F(PlaybackControlsBar, AStepForwardOnTheLastMeasureAScoreCanHoldStaysThere)
{
    ASSERT_TRUE(GrowMeasuresTo(kLastMeasure));
    TypeCounter("32767");
    SendMessageA(bar.GetSafeHwnd(), kTransportStepForward, 0, 0);
    EXPECT_EQ(bar.GetCounterPosition(), MeasPos(kLastMeasure, 0));
    EXPECT_EQ(Text(kTransportCounter), "32767");
    EXPECT_EQ(bar.GetLastCommand(), 9903);
    TypeCounter("32766");
    SendMessageA(bar.GetSafeHwnd(), kTransportStepForward, 0, 0);
    EXPECT_EQ(bar.GetCounterPosition(), MeasPos(kLastMeasure, 0)) << "onto the last measure";
    SendMessageA(bar.GetSafeHwnd(), kTransportStepBack, 0, 0);
    EXPECT_EQ(bar.GetCounterPosition(), MeasPos(int16_t(kLastMeasure - 1), 0));
}

// Notes the immediate player still holds would sound over the run and its
// queue is the one the counter follows: Play lets the player go first.
TEST_F(PlaybackControlsBar, PlayLetsTheImmediateNotePlayerGoBeforeTheRun)
{
    VelmarMidiPlayer::GetInstance();
    ASSERT_TRUE(VelmarMidiPlayerIsInitialized());
    bool heldDuringRun = true;
    bar.during.push_back([&heldDuringRun](StandInEngineBar& b) {
        heldDuringRun = VelmarMidiPlayerIsInitialized();
        b.Stop();
    });
    TypeCounter("1");
    bar.Play();
    ASSERT_EQ(bar.passes.size(), 1u);
    EXPECT_FALSE(heldDuringRun);
    VelmarMidiPlayer::DestroyInstance();
}

TEST_F(PlaybackControlsBar, PauseKeepsTheDriversPositionAndTheNextPlayGoesOnFromThere)
{
    bar.during.push_back([](StandInEngineBar& b) {
        // The driver reached measure 3 on its second pass; then Pause.
        b.SetPosition(MeasPos(3, 0), 2, false, false);
        b.Pause();
    });
    TypeCounter("1");
    bar.Play();
    ASSERT_EQ(bar.passes.size(), 1u);
    EXPECT_EQ(bar.passes[0].start, MeasPos(1, 0));
    EXPECT_EQ(bar.GetPlayState(), kTransportPaused);
    EXPECT_EQ(bar.GetCounterPosition(), MeasPos(3, 0));
    EXPECT_EQ(Text(kTransportPass), "2");
    bar.Play();
    ASSERT_EQ(bar.passes.size(), 2u);
    EXPECT_EQ(bar.passes[1].start, MeasPos(3, 0));
    EXPECT_EQ(bar.passes[1].startPass, 2);
    EXPECT_EQ(bar.GetPlayState(), kTransportStopped);
}

TEST_F(PlaybackControlsBar, FastForwardDuringPlaybackResumesFromTheNextMeasureInCounterMode)
{
    bar.during.push_back([](StandInEngineBar& b) {
        b.SetPosition(MeasPos(2, 0), 1, false, false);
        SendMessageA(b.GetSafeHwnd(), kTransportStepForward, 0, 0);
    });
    TypeCounter("1");
    bar.Play();
    ASSERT_EQ(bar.passes.size(), 2u);
    EXPECT_EQ(bar.passes[1].start, MeasPos(3, 0));
    EXPECT_EQ(bar.GetPlayState(), kTransportStopped);
}

TEST_F(PlaybackControlsBar, FastForwardDuringPlaybackRestartsFromTheStoredStartInModeZero)
{
    PlaybackStartMode = kPlaybackStartStored;
    PlaybackStartPosition = MeasPos(4, 0);
    bar.during.push_back([](StandInEngineBar& b) { SendMessageA(b.GetSafeHwnd(), kTransportStepForward, 0, 0); });
    bar.Play();
    ASSERT_EQ(bar.passes.size(), 2u);
    EXPECT_EQ(bar.passes[0].start, MeasPos(4, 0));
    EXPECT_EQ(bar.passes[1].start, MeasPos(4, 0));
}

TEST_F(PlaybackControlsBar, GoToStartWhilePlayingWritesTheFirstPass)
{
    bar.during.push_back([](StandInEngineBar& b) {
        b.SetPosition(MeasPos(5, 0), 2, false, false);
        b.GoToStart();
    });
    TypeCounter("1");
    bar.Play();
    ASSERT_EQ(bar.passes.size(), 2u);
    EXPECT_EQ(bar.passes[1].start, MeasPos(1, 0));
    EXPECT_EQ(bar.passes[1].startPass, 1) << "passes count from 1";
}

TEST_F(PlaybackControlsBar, TheTransportIsEnabledByThePlayingStateAndTheStartMode)
{
    const struct {
        int32_t mode;
        bool playing;
        bool transport;
    } cases[] = {{2, false, true}, {0, false, false}, {1, true, true}, {0, true, true}};
    for (const auto& c : cases) {
        PlaybackStartMode = c.mode;
        bar.SetPlayingState(c.playing);
        EXPECT_EQ(bar.IsTransportEnabled(), c.transport) << c.mode << c.playing;
        EXPECT_EQ(IsWindowEnabled(bar.Control(kTransportFastForward)) != 0, c.transport);
        EXPECT_EQ(IsWindowEnabled(bar.Control(kTransportPlay)) != 0, !c.playing);
        EXPECT_EQ(IsWindowEnabled(bar.Control(kTransportStop)) != 0, c.playing);
    }
}

TEST_F(PlaybackControlsBar, ACounterTypedPastTheEndIsSetBackToTheEnd)
{
    TypeCounter("40");
    bar.OnCounterEdited();
    EXPECT_EQ(bar.GetCounterPosition(), MeasPos(13, 0));
    EXPECT_EQ(Text(kTransportCounter), "13");
}

TEST_F(PlaybackControlsBar, TheTempoMenuChoosesTheBeatUnitInOneUndoStep)
{
    EXPECT_EQ(bar.GetTempoBeatUnit(), 29103) << "a quarter note to start with";
    StvPushPopupMenuAnswer(29104);
    const uint32_t mark = GetLastUndoTransactionNumber();
    bar.ShowTempoMenu();
    EXPECT_EQ(bar.GetTempoBeatUnit(), 29104);
    EXPECT_EQ(GetPlaybackTempoBeatUnit(), 512);
    uint32_t steps = 0;
    for (uint32_t n = GetNextUndoTransactionNumber(mark, 1); n != 0; n = GetNextUndoTransactionNumber(n, 1)) {
        EXPECT_EQ(DocUndoInfo(n).undoId, kTransportTempoUndoId);
        ++steps;
    }
    EXPECT_EQ(steps, 1u);
    // The document's beat unit comes back to the button with its refresh.
    SetPlaybackTempoBeatUnit(2048);
    bar.RefreshFromDocument();
    EXPECT_EQ(bar.GetTempoBeatUnit(), 29102);
    EXPECT_EQ(bar.GetPlayState(), kTransportStopped);
}

TEST_F(PlaybackControlsBar, TheDocumentRefreshCarriesTheStyleRecordIntoTheSettings)
{
    // A record of style 16 (combo index 14): the settings follow the
    // document that became active.
    uint8_t record[kPlaybackStyleRecordBytes] = {};
    record[12] = 16;
    record[14] = 0xFF;
    record[15] = 0xFF;
    SaveOtherArrayData(kPlaybackStyleRecordTag, 1, 0, record, kPlaybackStyleRecordBytes, false);
    uint8_t stored[kPlaybackStyleRecordBytes] = {};
    ASSERT_EQ(LoadOtherArrayData(kPlaybackStyleRecordTag, 1, 0, stored, kPlaybackStyleRecordBytes, nullptr),
              kPlaybackStyleRecordBytes);
    EXPECT_EQ(bar.GetSettingsDialog().GetStyleIndex(), 2) << "the settings' first style";
    bar.RefreshFromDocument();
    EXPECT_EQ(bar.GetSettingsDialog().GetStyleIndex(), PlaybackStyleIndexOf(16));
    EXPECT_EQ(bar.GetSettingsDialog().GetStyleIndex(), 14);
}

TEST_F(PlaybackControlsBar, ThePassListHoldsAsManyPassesAsTheMeasureIsPlayed)
{
    TypeCounter("2");
    SendMessageA(bar.Control(kTransportPass), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("2"));
    SendMessageA(bar.Control(kTransportPass), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("3"));
    bar.OnPassDropDown();
    EXPECT_EQ(SendMessageA(bar.Control(kTransportPass), CB_GETCOUNT, 0, 0), 1) << "a score without repeats";
    EXPECT_EQ(SCPlaybackControls::CountMeasurePasses(2), 1);
}

TEST(TransportFaces, EachButtonDrawsItsSliceOfTheStripsInBothStyles)
{
    const struct {
        UINT id;
        bool flag;
        int32_t x, width, height;
    } cases[] = {{9900, true, 0, 11, 26},  {9901, false, 174, 14, 32}, {9902, true, 11, 26, 26},
                 {9903, false, 142, 32, 32}, {9905, true, 57, 20, 26}, {9906, false, 46, 24, 32},
                 {9908, true, 77, 19, 26},   {9913, false, 0, 48, 32}};
    for (const auto& c : cases) {
        TransportFaceSlice slice;
        ASSERT_TRUE(GetTransportFaceSlice(c.id, c.flag, &slice)) << c.id;
        EXPECT_EQ(slice.x, c.x) << c.id;
        EXPECT_EQ(slice.width, c.width) << c.id;
        EXPECT_EQ(slice.height, c.height) << c.id;
    }
    EXPECT_FALSE(GetTransportFaceSlice(9909, true, nullptr));
}

// In page view the leftmost measure is that of the first screen tracker.
TEST_F(PlaybackControlsBar, TheLeftmostModeStartsAtTheFirstMeasureOfThePageShown)
{
    PlaybackStartMode = kPlaybackStartLeftmost;
    IMTREPORTLIST trackers;
    IMTRACKER first;
    first.measure = 6;
    trackers.AddTracker(first);
    IMTREPORTLIST* kept = GetCurrentTrackerList();
    SetCurrentTrackerList(&trackers);
    bar.Play();
    SetCurrentTrackerList(kept);
    ASSERT_EQ(bar.passes.size(), 1u);
    EXPECT_EQ(bar.passes[0].start, MeasPos(6, 0));
    EXPECT_EQ(bar.passes[0].startPass, 1);
}

TEST_F(PlaybackControlsBar, TheCounterSpinSetsTheMeasureHeldToTheScore)
{
    HWND spin = bar.Control(kTransportCounterSpin);
    ASSERT_NE(spin, nullptr);
    const struct {
        int position;
        int16_t measure;
    } cases[] = {{4, 4}, {40, 12}, {0, 1}};
    for (const auto& c : cases) {
        SendMessageA(bar.GetSafeHwnd(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, c.position),
                     reinterpret_cast<LPARAM>(spin));
        EXPECT_EQ(bar.GetCounterPosition(), MeasPos(c.measure, 0)) << c.position;
    }
    // Other scroll codes leave the counter.
    SendMessageA(bar.GetSafeHwnd(), WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 7), reinterpret_cast<LPARAM>(spin));
    EXPECT_EQ(bar.GetCounterPosition(), MeasPos(1, 0));
}

// A click on the upper half of the tempo's spin plays one beat a minute
// faster, on the lower half one slower, each click one undo step; the range's
// ends hold.
TEST_F(PlaybackControlsBar, TheTempoSpinStepsTheTempoByOne)
{
    HWND spin = bar.Control(kTransportTempoSpin);
    ASSERT_NE(spin, nullptr);
    RECT box{};
    GetClientRect(spin, &box);
    const LPARAM upper = MAKELPARAM(2, 1);
    const LPARAM lower = MAKELPARAM(2, box.bottom - 2);
    bar.ShowTempo(96);
    SetPlaybackTempo(96);
    const uint32_t mark = GetLastUndoTransactionNumber();
    SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, upper);
    EXPECT_EQ(Text(kTransportTempo), "97");
    EXPECT_EQ(GetPlaybackTempo(), 97);
    SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, lower);
    SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, lower);
    EXPECT_EQ(Text(kTransportTempo), "95");
    EXPECT_EQ(GetPlaybackTempo(), 95);
    std::vector<int32_t> ids;
    for (uint32_t n = GetNextUndoTransactionNumber(mark, 1); n != 0; n = GetNextUndoTransactionNumber(n, 1))
        ids.push_back(DocUndoInfo(n).undoId);
    EXPECT_EQ(ids, (std::vector<int32_t>{kTransportTempoUndoId, kTransportTempoUndoId, kTransportTempoUndoId}));
    bar.ShowTempo(kTransportTempoMax);
    SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, upper);
    EXPECT_EQ(GetPlaybackTempo(), kTransportTempoMax);
    bar.ShowTempo(kTransportTempoMin);
    SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, lower);
    EXPECT_EQ(GetPlaybackTempo(), kTransportTempoMin);
    EXPECT_EQ(Text(kTransportTempo), std::to_string(kTransportTempoMin));
}

// Undoing and redoing the bar's own tempo steps: the options come back from
// the records the steps restore, and the bar, refreshed as every undo
// refreshes it, shows them: the tempo in the field, the beat unit on the
// button.
TEST_F(PlaybackControlsBar, UndoAndRedoOfTempoStepsShowTheTempoAndBeatUnitTheScoreThenHas)
{
    SCPlaybackControls* kept = GetPlaybackControls();
    SetPlaybackControls(&bar);
    HWND spin = bar.Control(kTransportTempoSpin);
    ASSERT_NE(spin, nullptr);
    bar.ShowTempo(96);
    SetPlaybackTempo(96);
    SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 1));
    SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 1));
    StvPushPopupMenuAnswer(29104);
    bar.ShowTempoMenu();
    ASSERT_EQ(Text(kTransportTempo), "98");
    ASSERT_EQ(bar.GetTempoBeatUnit(), 29104);

    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(GetPlaybackTempoBeatUnit(), 1024);
    EXPECT_EQ(bar.GetTempoBeatUnit(), 29103) << "the quarter note back on the button";
    EXPECT_EQ(Text(kTransportTempo), "98");
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(GetPlaybackTempo(), 97);
    EXPECT_EQ(Text(kTransportTempo), "97");
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(Text(kTransportTempo), "96");
    ASSERT_TRUE(RedoToLevel(0));
    EXPECT_EQ(GetPlaybackTempo(), 97);
    EXPECT_EQ(Text(kTransportTempo), "97");
    // A step from what the field shows starts from the tempo the score has.
    SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 1));
    EXPECT_EQ(GetPlaybackTempo(), 98);
    SetPlaybackControls(kept);
}

// The engine asks for the bar to be refreshed after edits and undone steps:
// the counter a user set in start mode 2 stays where it was, while a
// document made active starts from the first measure.
TEST_F(PlaybackControlsBar, AnOptionsRefreshKeepsTheCounterAndADocumentMadeActiveStartsAtTheFirstMeasure)
{
    ASSERT_EQ(PlaybackStartMode, kPlaybackStartCounter);
    bar.SetPosition(MeasPos(5, 0), 1, false, false);
    SetPlaybackTempo(132);
    bar.RefreshFromOptions();
    EXPECT_EQ(bar.GetCounterPosition(), MeasPos(5, 0));
    EXPECT_EQ(Text(kTransportCounter), " 5");
    EXPECT_EQ(Text(kTransportTempo), "132");
    bar.RefreshFromDocument();
    EXPECT_EQ(bar.GetCounterPosition(), MeasPos(1, 0));
    EXPECT_EQ(Text(kTransportTempo), "132");
}

// A tempo being typed is not written over by a refresh that comes while it
// is: "1" on the way to "120" plays at the least tempo and stays "1".
TEST_F(PlaybackControlsBar, ARefreshLeavesATempoBeingTypedAsItIs)
{
    SetWindowTextA(bar.Control(kTransportTempo), "1");
    bar.OnTempoEdited();
    ASSERT_EQ(GetPlaybackTempo(), kTransportTempoMin);
    bar.RefreshFromOptions();
    EXPECT_EQ(Text(kTransportTempo), "1");
    SetWindowTextA(bar.Control(kTransportTempo), "12");
    bar.OnTempoEdited();
    SetWindowTextA(bar.Control(kTransportTempo), "120");
    bar.OnTempoEdited();
    EXPECT_EQ(GetPlaybackTempo(), 120);
    EXPECT_EQ(Text(kTransportTempo), "120");
}

// A measure typed beyond those there can be reads as the last of them, not
// wrapped round to a negative one.
TEST_F(PlaybackControlsBar, AMeasureTypedBeyondTheLargestReadsAsTheLargest)
{
    struct Case {
        const char* text;
        int16_t measure;
    };
    for (const Case& c : {Case{"12", 12}, Case{"99999", 32767}, Case{"99999|2", 32767}, Case{"-99999", -32768},
                          Case{"", 0}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadMeasPosText(c.text).measure, c.measure);
    }
}

// Stop greys itself at once but leaves Play grey until the run has wound
// down; a Play that reaches the bar meanwhile starts no second run inside
// the first, and the next Play after the end plays as usual.
TEST_F(PlaybackControlsBar, AfterStopPlayWaitsForTheRunToEndAndAPlayMeanwhileStartsNothing)
{
    bool playEnabledWhileEnding = true;
    bool stopEnabledWhileEnding = true;
    bar.during.push_back([&](StandInEngineBar& b) {
        b.Stop();
        playEnabledWhileEnding = IsWindowEnabled(b.Control(kTransportPlay)) != 0;
        stopEnabledWhileEnding = IsWindowEnabled(b.Control(kTransportStop)) != 0;
        b.Play();
    });
    TypeCounter("1");
    bar.Play();
    ASSERT_EQ(bar.passes.size(), 1u) << "a second run started inside the first";
    EXPECT_FALSE(playEnabledWhileEnding);
    EXPECT_FALSE(stopEnabledWhileEnding);
    EXPECT_FALSE(bar.IsRunning());
    EXPECT_EQ(bar.GetPlayState(), kTransportStopped);
    EXPECT_NE(IsWindowEnabled(bar.Control(kTransportPlay)), 0);
    EXPECT_EQ(IsWindowEnabled(bar.Control(kTransportStop)), 0);
    bar.Play();
    EXPECT_EQ(bar.passes.size(), 2u);
    EXPECT_EQ(bar.GetPlayState(), kTransportStopped);
}

}  // namespace playback_controls_test
