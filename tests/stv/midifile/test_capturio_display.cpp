// The notes of a real-time transcription drawn while the user plays, in the
// painted page view of a two-staff score: a played note shows as a head at
// its place in the measure of the current tracker, a low key of the fixed
// split shows on the second staff, and nothing is drawn for a tracker the
// measure was not prepared for. The run's start makes the staff's tracker
// current only with the follow option.
#include <gtest/gtest.h>

#include <vector>

#include "stv/shell/music_view_scroll.h"
#include "stv/shell/transcription_display.h"
#include "velmar/options/click_settings.h"
#include "velmar/options/playback_transport_options.h"
#include "win32/winuser.h"
#include "velmar/layout/page_spec.h"

#include "stv/midifile/capturio_options.h"
#include "stv/midifile/capturio_run.h"
#include "stv/mixer/sc_playback_controls.h"
#include "support/page_view_window.h"
#include "support/score_building.h"
#include "velmar/records/mspec.h"
#include "velmar/entrydraw/cptr_record.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/options/transcription_record_mode.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/mixer/staff_layer_inputs.h"
#include "velmar/layout/iulist.h"
#include "velmar/reports/current_tracker.h"

namespace capturio_display_test {
namespace {

// Both sizes go to OpenWindow, and kHeight is also the lower limit that the scrolling test holds
// device rectangles against.
constexpr int kWidth = 1000;
constexpr int kHeight = 600;

// Every test starts from a painted score of two staves and two measures. A drawing test takes a
// picture, draws a note and counts the ink that is new since that picture.
class CaptureDisplay : public PageViewWindowTest {
protected:
    void SetUp() override
    {
        PageViewWindowTest::SetUp();
        // A failed ASSERT in the base class only returns from the base's SetUp, so without this
        // check the lines below would go on without a usable document or window.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        ASSERT_TRUE(AddStaffToScore(2, 0, -300));
        for (int16_t m = 1; m <= 2; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 400;
            ASSERT_GT(spec.Append(), 0);
        }
        // The heads are drawn in the document's music font.
        AddMusicFontToFontTable(uint16_t(kMusicFontDocumentFont));
        ASSERT_TRUE(OpenWindow(kWidth, kHeight));
        ASSERT_TRUE(Paint());
        // The run, the record mode and the options are shared by the whole program, not held by
        // the fixture, so the run's second staff and the mode are reset here and again in
        // TearDown.
        GetCapturioRun().secondStaff = 0;
        SetTranscriptionRecordMode(kCaptureModeOneStaff);
    }
    void TearDown() override
    {
        GetCapturioRun().secondStaff = 0;
        SetTranscriptionRecordMode(kCaptureModeOneStaff);
        GetCaptureOptions() = CaptureOptions();
        PageViewWindowTest::TearDown();
    }
    // Starts count 1024 to a quarter, so 2048 is the middle of a 4096-long measure. The key is
    // stored both as played and as notated, and the other fields keep what Clear gives them.
    static CPTRRECORD Played(int32_t start, uint8_t key)
    {
        CPTRRECORD record;
        record.Clear();
        record.start = start;
        record.playedKey = key;
        record.key = key;
        return record;
    }
    // New ink in a box of the staff's cell around a fraction of its width.
    int InkAt(int16_t staff, int16_t measure, double fraction, const std::vector<uint32_t>& before)
    {
        // The box runs from the staff's top line to its bottom line, so ink above or below the
        // staff is not counted.
        IMTRACKER cell;
        // This is an EXPECT because a gtest ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_GE(TrackerOf(staff, measure, &cell), 0);
        // The fraction is applied in page units and only then mapped to the window: for a cell 400
        // wide, 0.5 gives left + 200.
        const POINT top = TrackerPageToDevice(cell, POINT{cell.left + int32_t(cell.width * fraction), cell.topLineY});
        const POINT bottom =
            TrackerPageToDevice(cell, POINT{cell.left + int32_t(cell.width * fraction), cell.bottomLineY});
        // The box reaches 4 to the left of the point and 16 to the right, which leaves room for a
        // head drawn from that point on. The min and max keep the box upright whichever way the y
        // axis runs after the mapping.
        return NewInk(before, Picture(), top.x - 4, std::min(top.y, bottom.y), top.x + 16, std::max(top.y, bottom.y));
    }
};

}  // namespace

TEST_F(CaptureDisplay, APlayedNoteShowsAsAHeadAtItsPlaceInTheCurrentMeasure)
{
    const int32_t index = TrackerOf(1, 1);
    ASSERT_GE(index, 0);
    // showNote takes no tracker, so the note's staff and measure must be made current before it is
    // called.
    SetCurrentTracker(index);
    ASSERT_TRUE(PrepareCaptureNoteDrawing(index, 4096));
    // The picture is taken after the preparation and just before the note, so that only the note
    // itself can count as new ink.
    const std::vector<uint32_t> before = Picture();
    IMTRACKER cell;
    TrackerOf(1, 1, &cell);
    ASSERT_NE(GetCaptureScreen().showNote, nullptr);
    GetCaptureScreen().showNote(Played(2048, 64));
    // The start of 2048 in a measure of 4096 puts the head at fraction 0.5. The threshold of 20
    // asks for a real mark rather than a stray dot.
    EXPECT_GT(InkAt(1, 1, 0.5, before), 20) << "the head at the measure's middle";
    EXPECT_EQ(InkAt(1, 1, 0.05, before), 0) << "nothing at its start";
    EXPECT_EQ(InkAt(2, 1, 0.5, before), 0) << "nothing on the other staff";
}

TEST_F(CaptureDisplay, ALowKeyOfTheFixedSplitShowsOnTheSecondStaff)
{
    // The split needs all three settings: the mode, a second staff to send low keys to, and the
    // key that divides them.
    SetTranscriptionRecordMode(kCaptureModeFixedSplit);
    GetCapturioRun().secondStaff = 2;
    GetQuantizeSettings().splitKeyNumber = 60;
    const int32_t index = TrackerOf(1, 1);
    ASSERT_TRUE(PrepareCaptureNoteDrawing(index, 4096));
    const std::vector<uint32_t> before = Picture();
    IMTRACKER cell;
    TrackerOf(1, 1, &cell);
    // Key 48 lies below the split key 60, so the head goes to staff 2 although the tracker and the
    // cell passed in are those of staff 1. Its start of 0 is why the ink is sought at fraction
    // 0.0.
    DrawCapturedNote(Played(0, 48), index, cell);
    EXPECT_EQ(InkAt(1, 1, 0.0, before), 0);
    EXPECT_GT(InkAt(2, 1, 0.0, before), 20);
}

TEST_F(CaptureDisplay, NothingIsDrawnForATrackerTheMeasureWasNotPreparedFor)
{
    const int32_t first = TrackerOf(1, 1);
    const int32_t other = TrackerOf(1, 2);
    ASSERT_GE(other, 0);
    ASSERT_TRUE(PrepareCaptureNoteDrawing(first, 4096));
    const std::vector<uint32_t> before = Picture();
    IMTRACKER cell;
    TrackerOf(1, 2, &cell);
    DrawCapturedNote(Played(2048, 64), other, cell);
    // The whole picture is compared, not one box, so a head drawn in the wrong measure would fail
    // here too.
    EXPECT_EQ(Picture(), before);
    EXPECT_FALSE(PrepareCaptureNoteDrawing(9999, 4096)) << "no such tracker";
}

TEST_F(CaptureDisplay, TheRunsStartMakesTheStaffsTrackerCurrentOnlyWithTheFollowOption)
{
    ASSERT_NE(GetCaptureScreen().beginRun, nullptr);
    // Another staff's tracker is made current first, so that finding staff 1 afterwards can only
    // be the work of beginRun.
    SetCurrentTracker(TrackerOf(2, 2));
    GetCaptureScreen().beginRun(true, 1, 2, 4096);
    EXPECT_EQ(GetCurrentTracker(), TrackerOf(1, 2));
    GetCaptureScreen().followMeasure(1, 1, 4096);
    EXPECT_EQ(GetCurrentTracker(), TrackerOf(1, 1)) << "the next measure's tracker follows";
    GetCaptureScreen().beginRun(false, 1, 2, 4096);
    // Without the follow option the start does not keep the earlier tracker: it leaves none
    // current, which reads as -1.
    EXPECT_EQ(GetCurrentTracker(), -1);
}

TEST_F(CaptureDisplay, RecordingByChannelMakesEachArmedStaffsTrackerCurrentInTurn)
{
    ASSERT_NE(GetCaptureScreen().showInputStaves, nullptr);
    ASSERT_TRUE(CopyInstListToReservedList(kScoreIUList));
    // Staff 1 listens to channel 0 and staff 2 to channel 1, both armed. The map is built from
    // these inputs, so they are written before BuildCaptureInputMap.
    WriteStaffLayerInput(1, 1, INPUTCHANNELINFO(0, true));
    WriteStaffLayerInput(2, 1, INPUTCHANNELINFO(1, true));
    SetTranscriptionRecordMode(kCaptureModeByChannel);
    BuildCaptureInputMap();
    ASSERT_EQ(GetCaptureInputMap().size(), 2u);
    // The input map goes by channel: staff 1, then staff 2, whose tracker
    // is current last.
    SetCurrentTracker(-1);
    // The call names staff 1, yet staff 2 ends up current, because each staff in the map is made
    // current in turn and the last one stays.
    GetCaptureScreen().beginRun(true, 1, 2, 4096);
    EXPECT_EQ(GetCurrentTracker(), TrackerOf(2, 2));
    GetCaptureScreen().followMeasure(1, 1, 4096);
    EXPECT_EQ(GetCurrentTracker(), TrackerOf(2, 1)) << "the next measure";
    // The map still holds both staves here, so the result below shows that the mode decides
    // whether it is used.
    SetTranscriptionRecordMode(kCaptureModeOneStaff);
    GetCaptureScreen().followMeasure(1, 2, 4096);
    EXPECT_EQ(GetCurrentTracker(), TrackerOf(1, 2)) << "one staff: only the recorded staff's tracker";
    // The map outlives the test and TearDown does not touch it, so it is freed here.
    FreeCaptureInputMap();
}

TEST_F(CaptureDisplay, ARunMarksTheInstrumentListRowOfTheStaffItRecordsIntoAndKeepsALayerMark)
{
    ASSERT_TRUE(CopyInstListToReservedList(kScoreIUList));
    InstrumentListModel& model = GetInstrumentListModel();
    ASSERT_TRUE(model.Rebuild(0));
    const int16_t row1 = model.RowOfStaff(1);
    const int16_t row2 = model.RowOfStaff(2);
    ASSERT_GE(row1, 0);
    ASSERT_GE(row2, 0);
    CaptureOptions& options = GetCaptureOptions();
    // With no click and no staves playing, the run waits for taps. None come, so it stays at its
    // starting measure.
    options.clickBeats = false;
    options.playStaves = false;
    options.beatSource = kCaptureBeatsTappedOrClick;
    options.showWindow = false;
    CapturioRun& run = GetCapturioRun();
    // The staff measure made current is recorded into: its row is marked.
    SetCaptureTarget(1, 0);
    // The capture target names staff 1 while the current tracker is on staff 2, so the marked row
    // shows which of the two the run obeys.
    SetCurrentTracker(TrackerOf(2, 1));
    StartCapturioRun(false);
    ASSERT_TRUE(run.capturing);
    EXPECT_TRUE(model.IsRowRecordArmed(row2));
    EXPECT_EQ(model.GetRowRecordState(row1), 0);
    // Cancelling comes before the run is reset, because the reset also clears the window handle
    // the message is sent to.
    SendMessageA(run.window, WM_COMMAND, IDCANCEL, 0);
    run = CapturioRun();
    // A row already marked for a layer keeps the layer.
    SetCaptureTarget(1, 0);
    SetCurrentTracker(TrackerOf(1, 1));
    StartCapturioRun(false);
    ASSERT_TRUE(run.capturing);
    // One call asks about a single layer of the row and the other about the row as a whole.
    // Together they tell a layer's mark from a mark on the staff.
    EXPECT_TRUE(model.IsEntryRecordArmed(row1, 0));
    EXPECT_FALSE(model.IsRowRecordArmed(row1));
    SendMessageA(run.window, WM_COMMAND, IDCANCEL, 0);
    run = CapturioRun();
    SetCaptureTarget(0, -1);
}

TEST_F(CaptureDisplay, FollowingTheMusicScrollsANewMeasureAtThePagesFootIntoSight)
{
    // SetUp made measures 1 and 2, so this brings the score to 40, enough to fill the first page
    // past the window's foot.
    for (int16_t m = 3; m <= 40; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        spec.record.measpace = 400;
        ASSERT_GT(spec.Append(), 0);
    }
    ASSERT_TRUE(Paint());
    // The page's last system lies below the window.
    int16_t last = int16_t(GetMeasureCount());
    // Steps back from the end of the score to the last measure on page 1. If page 1 ended with
    // measure 30, the loop would go from 40 down to 30.
    while (last > 1 && GetPageOfMeasure(last) != 1)
        --last;
    ASSERT_GT(last, 2);
    IMTRACKER cell;
    ASSERT_GE(TrackerOf(1, last, &cell), 0);
    RECT rect{};
    ASSERT_TRUE(GetTrackerDeviceRect(cell, &rect));
    // This is a precondition: if the measure were already in sight, the scroll checked below would
    // prove nothing.
    ASSERT_GT(rect.bottom, kHeight) << "out of sight before";
    EXPECT_EQ(GetMusicViewScrollState().vertScrollPos, 0);

    GetCaptureScreen().followMeasure(1, last, 4096);
    EXPECT_GT(GetMusicViewScrollState().vertScrollPos, 0) << "scrolled down to it";
    const int32_t index = GetCurrentTracker();
    ASSERT_GE(index, 0);
    ASSERT_NE(GetCurrentTrackerList()->GetTracker(index), nullptr);
    // The tracker is fetched anew by the current index and copied, so the checks use the list as
    // it stands after the scroll, not the earlier cell.
    const IMTRACKER shown = *GetCurrentTrackerList()->GetTracker(index);
    EXPECT_EQ(shown.staff, 1);
    EXPECT_EQ(shown.measure, last);
    // Device positions depend on the drawing origin, so it is set from the new scroll position
    // before the rectangle is asked for again.
    SetDrawingOriginFromScroll();
    ASSERT_TRUE(GetTrackerDeviceRect(shown, &rect));
    EXPECT_GE(rect.top, 0);
    EXPECT_LE(rect.bottom, kHeight);
}

TEST_F(CaptureDisplay, InPlaybackSyncThePlaybackCursorFollowsFromTheRunsStartOnlyWithItsOption)
{
    ASSERT_NE(GetCaptureScreen().startPlaybackDisplay, nullptr);
    // The option is a program-wide setting, so its value is kept here and put back at the end.
    const bool option = ClickSettings::GetPositionDisplay();
    for (bool on : {true, false}) {
        ClickSettings::SetPositionDisplay(on);
        GetCaptureScreen().startPlaybackDisplay(1, 2, 1);
        EXPECT_EQ(PlaybackFollowDisplay.IsRunning(), on) << on;
        if (on) {
            EXPECT_EQ(PlaybackFollowDisplay.shownMeasure.measure, 2);
            EXPECT_GT(PlaybackFollowDisplay.drawCount, 0) << "drawn at once";
        }
        // The close is also called in the pass where the display never started, and must leave it
        // not running there too.
        GetCaptureScreen().closePlaybackDisplay();
        EXPECT_FALSE(PlaybackFollowDisplay.IsRunning()) << on;
    }
    ClickSettings::SetPositionDisplay(option);
}

TEST_F(CaptureDisplay, ARunRecordsIntoTheStaffMeasureMadeCurrentAndMovesThePlaybackBarThere)
{
    CaptureOptions& options = GetCaptureOptions();
    options.clickBeats = false;
    options.playStaves = false;
    options.beatSource = kCaptureBeatsTappedOrClick;
    options.showWindow = false;
    SetCaptureTarget(1, 0);
    PlaybackStartPosition = MeasPos(1, 0);
    PlaybackStartPass = 1;
    // The target and the playback start both say staff 1, measure 1, while the tracker says staff
    // 2, measure 2. The run must take the tracker's place and move the playback start with it.
    SetCurrentTracker(TrackerOf(2, 2));
    SCPlaybackControls bar;
    SCPlaybackControls* keptBar = GetPlaybackControls();
    // The bar is a local object, so the kept pointer is put back before the test ends and the bar
    // goes out of scope.
    SetPlaybackControls(&bar);
    bar.SetPosition(MeasPos(1, 0), 1, false, false);
    StartCapturioRun(false);
    CapturioRun& run = GetCapturioRun();
    ASSERT_TRUE(run.capturing);
    EXPECT_EQ(run.staff, 2);
    EXPECT_EQ(run.measure, 2);
    EXPECT_EQ(PlaybackStartPosition.measure, 2);
    SendMessageA(run.window, WM_COMMAND, IDCANCEL, 0);
    // SendMessageA returns only once the window has handled the message, so the run's end can be
    // checked at once. The reference still names the shared run.
    EXPECT_FALSE(run.running);
    EXPECT_EQ(bar.GetCounterPosition().measure, 2) << "the bar's display shows the run's start";
    SetPlaybackControls(keptBar);
    run = CapturioRun();
    SetCaptureTarget(0, -1);
}

TEST_F(CaptureDisplay, AtTheRunsEndTheMusicWindowShowsTheMeasureItEndedIn)
{
    for (int16_t m = 3; m <= 40; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        spec.record.measpace = 400;
        ASSERT_GT(spec.Append(), 0);
    }
    ASSERT_TRUE(Paint());
    int16_t last = int16_t(GetMeasureCount());
    while (last > 1 && GetPageOfMeasure(last) != 1)
        --last;
    CaptureOptions& options = GetCaptureOptions();
    options.clickBeats = false;
    options.playStaves = false;
    options.beatSource = kCaptureBeatsTappedOrClick;
    options.showWindow = false;
    SetCaptureTarget(1, 0);
    // The run starts in the lowest measure of page 1 and gets no taps, so it also ends there.
    SetCurrentTracker(TrackerOf(1, last));
    StartCapturioRun(false);
    CapturioRun& run = GetCapturioRun();
    ASSERT_TRUE(run.capturing);
    // An unmoved scroll position while the run is on shows that the scroll found after the cancel
    // comes from the run's end, not its start.
    EXPECT_EQ(GetMusicViewScrollState().vertScrollPos, 0) << "nothing follows during the run";
    SendMessageA(run.window, WM_COMMAND, IDCANCEL, 0);
    EXPECT_GT(GetMusicViewScrollState().vertScrollPos, 0) << "scrolled to the measure at the page's foot";
    run = CapturioRun();
    SetCaptureTarget(0, -1);
}

}  // namespace capturio_display_test
