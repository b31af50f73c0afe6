// Starting and ending a run: the checks that keep it from starting, the
// capture window off screen, Cancel with and without Ctrl, an application
// switch, and the one undo step that holds what the run wrote.
#include "capturio_fixture.h"

#include "velmar/db/undo_edit.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"

namespace capturio_run_test {
namespace {

using namespace capturio_fixture;

using CapturioRunTest = CapturioTest;

// The staff takes a time signature of its own in the measure.
void SetStaffOwnTimeSignature(int16_t staff, int16_t measure, int16_t beats, int32_t beatLength)
{
    // A failed ASSERT in a void helper returns only from the helper, so the calling test goes on
    // with whatever has been saved by then.
    StaffRecord record;
    ASSERT_TRUE(record.Load(staff));
    record.flagsB = uint16_t(record.flagsB | 0x4000);
    ASSERT_TRUE(record.Save(staff));
    IndepSigRec own;
    own.flags = kIndepSigHasTime;
    TIMESIG meter;
    meter.Set(beats, beatLength, false, false);
    own.SetTimeSig(meter);
    ASSERT_TRUE(own.Save(staff, measure));
}

// Beats 0 to 3 fill the first measure with keys 60 to 63, and beats 4 and 5 put 64 and 65 into the
// second, which stays unfinished. Nothing here calls Tick, so each test decides when the finished
// measure is written.
void PlayOneMeasureAndAHalf()
{
    for (int b = 0; b < 6; ++b) {
        OfferCapturedPacket(Tap(b));
        OfferCapturedPacket(On(b, uint8_t(60 + b)));
        OfferCapturedPacket(Off(b + 0.9, uint8_t(60 + b)));
    }
    OfferCapturedPacket(Tap(6));
}

}  // namespace

TEST_F(CapturioRunTest, ASecondStartWhileRunningDoesNothing)
{
    ASSERT_TRUE(Start());
    HWND window = GetCapturioRun().window;
    StartCapturioRun(false);
    EXPECT_EQ(GetCapturioRun().window, window);
    Stop();
    EXPECT_FALSE(GetCapturioRun().running);
    EXPECT_EQ(GetCapturioRun().window, nullptr);
}

TEST_F(CapturioRunTest, RefusalsLeaveNoRunAndNoEdit)
{
    const uint32_t openBefore = OpenUndoTransaction.number;
    // A null box means that no message box may appear, and only those cases have their beep
    // checked.
    struct Case {
        const char* what;
        void (*prepare)();
        const char* box;
        bool beep;
    };
    const Case cases[] = {
        {"no target", [] { SetCaptureTarget(0, -1); }, "Choose a staff", false},
        {"channel recording without channels", [] { SetTranscriptionRecordMode(kCaptureModeByChannel); },
         "Choose a staff", false},
        {"a split without a staff below", [] {
             // With staff 1 as the target a split sends the low notes to staff 2; with staff 2 as
             // the target no staff is left for them, and the start is refused with a beep alone.
             SetTranscriptionRecordMode(kCaptureModeFixedSplit);
             SetCaptureTarget(2, 0);
         }, nullptr, true},
        {"split staves of different meters", [] {
             SetTranscriptionRecordMode(kCaptureModeFixedSplit);
             SetStaffOwnTimeSignature(2, 1, 3, 1024);
         }, "same time signature", false},
        {"the audio row", [] { SetCaptureTarget(0x7FFF, 0); }, nullptr, false},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh fixture, so the target, mode or meter of one cannot cause
        // the refusal of the next. The SetUp after the loop matches the TearDown that gtest runs
        // itself when the test ends.
        SetUp();
        c.prepare();
        const int boxes = StvMessageBoxLogCount();
        StartCapturioRun(false);
        EXPECT_FALSE(GetCapturioRun().running) << c.what;
        EXPECT_FALSE(GetCapturioRun().capturing) << c.what;
        EXPECT_EQ(GetCapturioRun().window, nullptr) << c.what;
        EXPECT_EQ(OpenUndoTransaction.number, openBefore) << c.what;
        if (c.box) {
            EXPECT_GT(StvMessageBoxLogCount(), boxes) << c.what;
            EXPECT_NE(LastBox().find(c.box), std::string::npos) << c.what << ": " << LastBox();
        } else {
            EXPECT_EQ(StvMessageBoxLogCount(), boxes) << c.what;
        }
        // The count is compared with zero, not with an earlier count, so the beep of the split
        // case must be gone from the log by the time the audio row is tried.
        if (!c.box) {
            EXPECT_EQ(StvBeepLogCount() > 0, c.beep) << c.what;
        }
        EXPECT_FALSE(GetCaptureOptions().clickBeats) << c.what << ": the beat options are as before";
        EXPECT_EQ(GetCaptureOptions().beatSource, kCaptureBeatsTappedOrClick) << c.what;
        TearDown();
    }
    SetUp();
}

TEST_F(CapturioRunTest, TheHiddenWindowStandsOffScreenAndStillTicks)
{
    ASSERT_TRUE(Start());
    RECT box{};
    GetWindowRect(GetCapturioRun().window, &box);
    // At -20 with a size of 5 the window's right and bottom edges lie at -15, left of and above
    // the primary screen's origin.
    EXPECT_EQ(box.left, -20);
    EXPECT_EQ(box.top, -20);
    EXPECT_EQ(box.right - box.left, 5);
    EXPECT_EQ(box.bottom - box.top, 5);
    PlayOneMeasureAndAHalf();
    Tick();
    EXPECT_EQ(WrittenNotes(1, 1).size(), 4u) << "the tick wrote the passed measure";
    Stop();
}

TEST_F(CapturioRunTest, CancelFlushesTheUnfinishedMeasureButNotWithCtrl)
{
    for (bool ctrl : {false, true}) {
        SetUp();
        ASSERT_TRUE(Start());
        PlayOneMeasureAndAHalf();
        Tick();
        // SetKeyboardState replaces this thread's whole table of 256 keys; the high bit 0x80 marks
        // a key as down. Stop must run while Ctrl is set, and the key is released right after so
        // that nothing later reads it as held.
        BYTE keys[256] = {};
        keys[VK_CONTROL] = ctrl ? 0x80 : 0;
        SetKeyboardState(keys);
        Stop();
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
        EXPECT_EQ(WrittenNotes(1, 1).size(), 4u) << ctrl;
        // Tick has already written the first measure, so Ctrl changes only the second: two notes
        // when Cancel flushes it, none when Ctrl holds the flush back.
        EXPECT_EQ(WrittenNotes(1, 2).size(), ctrl ? 0u : 2u) << ctrl;
        TearDown();
    }
    SetUp();
}

TEST_F(CapturioRunTest, SwitchingToAnotherApplicationEndsTheRunWithoutTheFlush)
{
    ASSERT_TRUE(Start());
    PlayOneMeasureAndAHalf();
    // FALSE says that the application is being deactivated. SendMessage returns only after the
    // window has handled it, so the end of the run can be checked at once. No Tick came before, so
    // even the complete first measure is still unwritten and must stay so.
    SendMessageA(GetCapturioRun().window, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_FALSE(GetCapturioRun().running);
    EXPECT_EQ(GetCapturioRun().window, nullptr);
    EXPECT_TRUE(WrittenNotes(1, 1).empty());
}

TEST_F(CapturioRunTest, OneUndoStepTakesBackTheWholeRun)
{
    ASSERT_TRUE(Start());
    PlayOneMeasureAndAHalf();
    // The two measures are written at different moments, the first by Tick and the second by the
    // flush in Stop, yet one UndoToLevel(0) must empty both.
    Tick();
    Stop();
    ASSERT_EQ(WrittenNotes(1, 1).size(), 4u);
    ASSERT_EQ(WrittenNotes(1, 2).size(), 2u);
    char text[128] = "";
    ASSERT_TRUE(GetUndoMenuText(text, int32_t(sizeof text), 0));
    EXPECT_NE(std::string(text).find("Transcription"), std::string::npos) << text;
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_TRUE(WrittenNotes(1, 1).empty());
    EXPECT_TRUE(WrittenNotes(1, 2).empty());
}

}  // namespace capturio_run_test

#include "velmar/options/document_option_switches.h"

namespace capturio_run_test {

TEST_F(CapturioRunTest, InPageViewTheAutomaticLayoutIsOffDuringTheRunAndBackAfter)
{
    // Both settings are tried, because a run that merely switched the layout on at its end would
    // pass with true alone.
    for (bool on : {true, false}) {
        SetDocumentAutomaticLayout(on);
        ASSERT_TRUE(Start());
        EXPECT_FALSE(GetDocumentAutomaticLayout()) << on;
        Stop();
        EXPECT_EQ(GetDocumentAutomaticLayout(), on);
    }
    SetCaptureTarget(0, -1);
    SetDocumentAutomaticLayout(true);
    StartCapturioRun(false);
    EXPECT_TRUE(GetDocumentAutomaticLayout()) << "a run that does not start leaves it alone";
    SetDocumentAutomaticLayout(false);
}

}  // namespace capturio_run_test

#include "velmar/records/output_channel.h"
#include "velmar/playback/playback_data_change.h"
#include "velmar/playback/midi_thru.h"
#include "velmar/records/play_specs.h"
#include "velmar/playback/tempo_conversions.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/text/lyric_smart_shapes.h"

namespace capturio_run_test {

TEST_F(CapturioRunTest, WhatThePlayerPlaysEchoesOnTheRecordedStaffsInstrument)
{
    InstPlayRecordExt instrument;
    instrument.Clear();
    instrument.record.channel = 5;
    ASSERT_TRUE(instrument.Save(1));
    SC_StaffPlaySpec play;
    play.ResetPlay();
    for (int16_t which = 0; which < kStaffSelectorCount; ++which)
        play.SetRouteId(which, 0);
    ASSERT_TRUE(play.Save(1));
    const int32_t mode = GetThruChannelMode();
    SetThruChannelMode(kThruByStaffTable);
    SetStaffThruChannel(-1, 0);
    ASSERT_TRUE(Start());
    // Three different input channels must all come out on channel 5 while the run goes on: the
    // staff's instrument decides, not the incoming channel.
    for (int16_t input : {0, 3, 127})
        EXPECT_EQ(GetThruOutputChannel(input), 5) << input;
    Stop();
    SetThruChannelMode(mode);
}

TEST_F(CapturioRunTest, TheDriversClockIsGivenTheClickTempoInTheStartMeasuresMeter)
{
    struct Case {
        int32_t bpm;
        int32_t msPerUnit;  // 16.16
    };
    // A quarter (1024 VDU) a beat: 60 a minute is 1000 / 1024 ms a VDU.
    for (const Case c : {Case{60, 64000}, Case{120, 32000}}) {
        GetCaptureOptions().clickTempo = c.bpm;
        ASSERT_TRUE(Start()) << c.bpm;
        // In 16.16, 1000 / 1024 ms is 0.9765625 * 65536 = 64000; at 120 a beat lasts 500 ms, which
        // halves it to 32000. The margin of 1 allows for rounding.
        EXPECT_NEAR(GetCapturioRun().tempoRatio, c.msPerUnit, 1) << c.bpm;
        Stop();
    }
}

TEST_F(CapturioRunTest, TheLayoutAfterARunBringsTheLyricLinesUpToDate)
{
    // A stale hyphen in a score without lyrics goes with the next update.
    SMARTSHAPE shape;
    shape.shapeType = kLyricHyphenShapeType;
    shape.flag = 0x8000 | kSmartShapeNotMeasureAttached;
    shape.SetLeftEndpoint(1, 1, 5, 0);
    shape.SetRightEndpoint(1, 1, 6, 0);
    ASSERT_TRUE(shape.Save(1, 0, 0));
    const bool option = GetLyricShapesOption();
    SetLyricShapesOption(true);
    MarkLyricShapesDirty();
    // Automatic layout is on beforehand, so the run switches it off for its duration and Stop
    // brings it back; the stale hyphen may vanish only then.
    SetDocumentAutomaticLayout(true);
    ASSERT_TRUE(Start());
    SMARTSHAPE during;
    EXPECT_TRUE(during.Load(1)) << "the layout before the run leaves the lyrics alone";
    Stop();
    SMARTSHAPE after;
    EXPECT_FALSE(after.Load(1));
    SetLyricShapesOption(option);
    SetDocumentAutomaticLayout(false);
}

TEST_F(CapturioRunTest, PlaybackDataChangesDuringARunWaitForItsEnd)
{
    ASSERT_TRUE(Start());
    const uint32_t during = GetPlaybackDataSerial();
    EXPECT_FALSE(PlaybackDataChanged(5, 0)) << "held back";
    EXPECT_EQ(GetPlaybackDataSerial(), during);
    Stop();
    // Only a higher serial is asked for, not exactly one step, so the test does not depend on how
    // many changes the end of the run applies.
    EXPECT_GT(GetPlaybackDataSerial(), during) << "applied as the run ends";
    EXPECT_FALSE(IsRealTimeRecording());
}

}  // namespace capturio_run_test
