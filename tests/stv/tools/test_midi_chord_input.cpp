// MIDI chord input: keys collected from the driver's queue, the rules that
// end a chord, single keys steering the cursor, recognised chords entered or
// replacing the edited one, and listening started and stopped with its
// capture, timer and MIDI input.
#include <gtest/gtest.h>

#include "velmar/entry/measures_document.h"
#include "velmar/options/chord_options.h"
#include "velmar/util/app_globals.h"
#include "stv/shell/music_window.h"
#include "support/fake_midi_input.h"
#include "support/graphics_state_guard.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_key_buffer.h"
#include "stv/tools/chord_tool_state.h"
#include "stv/tools/midi_chord_input.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/gstate.h"
#include "win32/windows.h"

namespace midi_chord_input_test {

namespace {

using namespace fake_midi_input;

// SetUp appends three measures, so measure 2 has a neighbour on each side for the steering test,
// and measure 3 exists for the placement test.
constexpr int16_t kListenStaff = 1;
constexpr int16_t kListenMeasure = 2;

// Each test begins with mode 0, MIDI chord input on, no chord being edited and the cursor at
// position 512 of the listening measure. The keys come from the fake driver's queue, so a test
// queues a whole performance first and then reads it, either directly or through ChordListenTick.
class ChordListening : public MeasuresDocument {
protected:
    void SetUp() override
    {
        MeasuresDocument::SetUp();
        ResetChordOptions();
        for (int i = 0; i < 3; ++i)
            AppendMeasure();
        ASSERT_TRUE(LoadResourceLibrary());
        AttachFakeMidiDriver();
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
        frame = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        view = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 100, 100, frame, nullptr, nullptr, nullptr);
        SetCurrentMusicWindow(frame, view);
        SetChordInputMode(0);
        SetMidiChordInput(true);
        SetChordCursorStaff(kListenStaff);
        SetChordCursorMeasure(kListenMeasure, false);
        SetChordCursorPosition(512);
        // An index of -1 means that no chord is being edited, so a played chord is added. The
        // replacing test sets 0 to select the first chord of the measure instead.
        SetChordEntryIndex(-1);
        ResetMidiChordBuffer();
        FreeListeningKeySpec();
    }
    void TearDown() override
    {
        // Listening ends first, while the view that holds the capture and timer still exists and
        // the fake driver is still attached to take the stop and free calls.
        StopChordListeningIfActive();
        FreeListeningKeySpec();
        SetMidiChordInput(false);
        SetCurrentMusicWindow(nullptr, nullptr);
        // The view is a child of the frame, so Windows destroys it along with the frame.
        DestroyWindow(frame);
        DetachFakeMidiDriver();
        FreeResourceLibrary();
        ResetMidiChordBuffer();
        ResetChordOptions();
        MeasuresDocument::TearDown();
    }
    // All keys of one call carry the same time stamp, as in a chord struck at once. The velocity
    // of 80 matters because a key-on with velocity 0 counts as a release.
    static void Play(std::initializer_list<int> keys, int32_t time = 0)
    {
        for (int k : keys)
            QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, uint8_t(k), 80, time));
    }
    // Controller 64 is the sustain pedal in the MIDI standard. Any controller message ends a chord
    // at once, so tests that queue it need not move the fake clock.
    static void Pedal() { QueueFakeMidi(FakeMidiMessage(MIDI_CONTROLLER, 64, 127)); }

    HWND frame = nullptr;
    HWND view = nullptr;
};

}  // namespace

TEST_F(ChordListening, RepeatedKeysAndReleasesAreNotStored)
{
    // Of the five messages two are stored. The second 60 is a repeat, the key-off adds nothing,
    // and 64 comes with velocity 0, which MIDI defines as a release. That leaves 60 and 67 in the
    // order played.
    Play({60, 60});
    QueueFakeMidi(FakeMidiMessage(MIDI_KEYOFF, 60, 0));
    QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 64, 0));
    Play({67});
    EXPECT_FALSE(ReadListenedKeys());
    const ChordKeyBuffer& buffer = GetChordKeyBuffer();
    EXPECT_EQ(buffer.count, 2);
    EXPECT_EQ(buffer.keys[0], 60);
    EXPECT_EQ(buffer.keys[1], 67);
    EXPECT_EQ(buffer.keys[2], 0);
}

TEST_F(ChordListening, ControllerOrPitchBendEndsTheChordAtOnce)
{
    for (uint8_t status : {uint8_t(MIDI_CONTROLLER), uint8_t(MIDI_PITCHWHEEL)}) {
        SCOPED_TRACE(status);
        ResetMidiChordBuffer();
        Play({60});
        QueueFakeMidi(FakeMidiMessage(status, 1, 2));
        // This key comes after the ending message and must not join the chord, so the count stays
        // at 1.
        Play({64});
        EXPECT_TRUE(ReadListenedKeys());
        EXPECT_EQ(GetChordKeyBuffer().count, 1);
        // Packets the read left behind would otherwise be taken as the start of the next round's
        // chord.
        FakeMidi().packets.clear();
    }
}

TEST_F(ChordListening, TheSixtyFifthKeyIsDropped)
{
    // The loop queues 66 different keys, 20 to 85. The last of the 64 slots holds 20 + 63 = 83, so
    // 84 and 85 are not stored.
    for (int k = 20; k < 20 + 66; ++k)
        Play({k});
    EXPECT_TRUE(ReadListenedKeys()) << "complete at 64 keys";
    const ChordKeyBuffer& buffer = GetChordKeyBuffer();
    EXPECT_EQ(buffer.count, 64);
    EXPECT_EQ(buffer.keys[63], 83);
}

TEST_F(ChordListening, AChordHeldAQuarterOfTheResolutionCompletes)
{
    // The key is struck at 100. At clock 350 it has been held for 250, which does not end the
    // chord; at 351 it has been held for 251, which does. The comparison is therefore strictly
    // greater.
    Play({60}, 100);
    FakeMidi().clock = 350;
    EXPECT_FALSE(ReadListenedKeys()) << "exactly a quarter is not yet longer";
    EXPECT_EQ(GetChordKeyBuffer().firstKeyTime, 100);
    FakeMidi().clock = 351;
    EXPECT_TRUE(ReadListenedKeys());
    ResetMidiChordBuffer();
    FakeMidi().clock = 5000;
    // Elapsed time alone does not complete a chord: after the reset there is no first key to
    // measure from.
    EXPECT_FALSE(ReadListenedKeys()) << "nothing held, nothing complete";
}

TEST_F(ChordListening, ListeningHoldsCaptureTimerAndInput)
{
    StartListeningInKey(KeySpec(0));
    ASSERT_TRUE(IsChordListening());
    EXPECT_EQ(GetCapture(), view);
    EXPECT_EQ(FakeMidi().lastAllocCount, 128);
    ASSERT_NE(GetListeningKeySpec(), nullptr);
    // A second start has to leave the running session alone. Opening the input again would need a
    // second stop and free to balance it.
    StartListeningInKey(KeySpec(0));
    EXPECT_EQ(FakeMidi().allocCalls, 1) << "already listening";

    StopChordListening();
    EXPECT_FALSE(IsChordListening());
    EXPECT_NE(GetCapture(), view);
    // KillTimer returns FALSE when the window has no timer with this id, so the call doubles as a
    // check that the timer is gone.
    EXPECT_FALSE(KillTimer(view, kChordListenTimer)) << "timer 50 fires no more";
    EXPECT_EQ(GetListeningKeySpec(), nullptr);
    EXPECT_EQ(FakeMidi().stopCalls, 1);
    EXPECT_EQ(FakeMidi().freeCalls, 1);
}

TEST_F(ChordListening, NothingListensWhenSwitchedOffOrInAnotherMode)
{
    SetMidiChordInput(false);
    StartListeningInKey(KeySpec(0));
    EXPECT_FALSE(IsChordListening());
    SetMidiChordInput(true);
    SetChordInputMode(2);
    StartListeningInKey(KeySpec(0));
    EXPECT_FALSE(IsChordListening());
    // Both the switch and the mode are tested before MIDI input is touched, so a refused start has
    // nothing to undo.
    EXPECT_EQ(FakeMidi().allocCalls, 0);
    SetChordInputMode(0);

    StartListeningInKey(KeySpec(0));
    ASSERT_TRUE(IsChordListening());
    SetMidiChordInput(false);
    EXPECT_FALSE(IsChordListening()) << "switching input off ends listening";
    EXPECT_EQ(FakeMidi().stopCalls, 1);
}

TEST_F(ChordListening, ClosingTheMusicViewStopsListening)
{
    StartListeningInKey(KeySpec(0));
    ASSERT_TRUE(IsChordListening());
    // The view handle stays valid here; just the record of the current window is cleared. The
    // capture and timer belong to the old view and have to be released through it, which the
    // KillTimer check below confirms.
    SetCurrentMusicWindow(nullptr, nullptr);
    EXPECT_FALSE(IsChordListening());
    EXPECT_EQ(FakeMidi().stopCalls, 1);
    EXPECT_FALSE(KillTimer(view, kChordListenTimer));
}

TEST_F(ChordListening, WithoutATimerListeningStopsAndReportsTheError)
{
    // The frame is kept but there is no view. The start fails after MIDI input has been opened, so
    // the one stop call shows the earlier step being undone.
    SetCurrentMusicWindow(frame, nullptr);
    StartListeningInKey(KeySpec(0));
    EXPECT_FALSE(IsChordListening());
    EXPECT_EQ(FakeMidi().stopCalls, 1) << "MIDI input is closed again";
    EXPECT_GE(StvMessageBoxLogCount(), 1) << "engine error -177 is reported";
}

TEST_F(ChordListening, FailedMidiInputDoesNotListen)
{
    // When the input cannot be opened, the start reports it once and leaves no key behind, so
    // later code cannot mistake a leftover key for a running session.
    FakeMidi().allocOk = false;
    StartListeningInKey(KeySpec(0));
    EXPECT_FALSE(IsChordListening());
    EXPECT_EQ(GetListeningKeySpec(), nullptr);
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
}

TEST_F(ChordListening, TakingTheKeyStopsListening)
{
    // The two specs are built from different values, so the equality below proves that the key was
    // really handed over. Taking it without a session returns false.
    KeySpec kept(1);
    KeySpec taken(0);
    EXPECT_FALSE(TakeListeningKeySpec(taken));
    StartListeningInKey(kept);
    EXPECT_TRUE(TakeListeningKeySpec(taken));
    EXPECT_EQ(taken.keyCode, kept.keyCode);
    EXPECT_FALSE(IsChordListening());
}

TEST_F(ChordListening, ASingleKeySteersTheCursor)
{
    const KeySpec key(0);
    StartListeningInKey(key);
    // One key alone is a cursor command, measured against the base key of the listening key.
    // Twelve semitones up moves from measure 2 to 3 and resets the position from 512 to 0; twelve
    // down moves back.
    Play({key.keyAttrs.baseMidiKey + 12});
    Pedal();
    ChordListenTick();
    EXPECT_EQ(GetChordCursorMeasure(), kListenMeasure + 1) << "a key an octave up steps by measure";
    EXPECT_EQ(GetChordCursorPosition(), 0);
    EXPECT_EQ(CountStaffMeasureChords(kListenStaff, kListenMeasure), 0) << "no chord is made";
    EXPECT_EQ(GetChordKeyBuffer().count, 0);
    EXPECT_TRUE(IsChordListening());

    Play({key.keyAttrs.baseMidiKey - 12});
    Pedal();
    ChordListenTick();
    EXPECT_EQ(GetChordCursorMeasure(), kListenMeasure);
}

TEST_F(ChordListening, APlayedChordIsEnteredAtTheCursor)
{
    StartListeningInKey(KeySpec(0));
    // The lowest key is 64, although 67 was played first. The bass is therefore E, degree 2
    // counted from zero, under a C chord of degree 0: pitch decides the bass, not playing order.
    Play({67, 64, 72});
    Pedal();
    ChordListenTick();
    ASSERT_EQ(CountStaffMeasureChords(kListenStaff, kListenMeasure), 1);
    ChordAssign made;
    ASSERT_TRUE(made.Load(kListenStaff, kListenMeasure, 0));
    EXPECT_EQ(made.horzDav, 512);
    EXPECT_EQ(ChordWordDegree(made.showPlay), 0);
    EXPECT_EQ(ChordWordDegree(made.altBass), 2);
    EXPECT_TRUE(made.altBass & kChordShowRoot);
    EXPECT_TRUE(IsChordListening()) << "listening starts again";
    // The second allocation shows that the session was closed for the entry and a new one opened
    // afterwards.
    EXPECT_EQ(FakeMidi().allocCalls, 2);
    EXPECT_EQ(GetChordKeyBuffer().count, 0);
}

TEST_F(ChordListening, AnAbandonedChordChangesNothingAndListensAgain)
{
    // No suffix matches a minor triad here and the question is declined.
    StvSetModalDialogDriver([](HWND dialog, int, void*) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); },
                            nullptr);
    StartListeningInKey(KeySpec(0));
    Play({62, 65, 69});
    Pedal();
    ChordListenTick();
    // The driver is global, so leaving it set would cancel the dialogs of later tests too.
    StvSetModalDialogDriver(nullptr, nullptr);
    EXPECT_EQ(CountStaffMeasureChords(kListenStaff, kListenMeasure), 0);
    EXPECT_TRUE(IsChordListening());
}

TEST_F(ChordListening, ReplacingTheEditedChordKeepsItsPlacement)
{
    // The placement fields hold distinct values, so a field copied into the wrong place would
    // show. The cursor stands at 512 while this chord is at 256, which tells a kept position from
    // a newly entered one.
    ChordAssign old;
    old.posadd = 30;
    old.lineadd = 200;
    old.fbPosadd = 5;
    old.fbLineadd = 6;
    old.fbData = 3;
    old.horzDav = 256;
    old.chPercent = 120;
    old.fbPercent = 90;
    old.capoData = 0x0045;
    old.suffix = 4;
    ASSERT_EQ(old.CreateInMeasure(kListenStaff, kListenMeasure), 0);
    SetChordEntryIndex(0);

    StartListeningInKey(KeySpec(0));
    // D, F sharp and A form a major triad on D, degree 1 counted from zero, so the root proves
    // that the new chord was written.
    Play({62, 66, 69});
    Pedal();
    ChordListenTick();
    ASSERT_EQ(CountStaffMeasureChords(kListenStaff, kListenMeasure), 1) << "replaced, not added";
    ChordAssign now;
    ASSERT_TRUE(now.Load(kListenStaff, kListenMeasure, 0));
    EXPECT_EQ(ChordWordDegree(now.showPlay), 1);
    EXPECT_EQ(now.posadd, 30);
    EXPECT_EQ(now.lineadd, 200);
    EXPECT_EQ(now.fbPosadd, 5);
    EXPECT_EQ(now.fbLineadd, 6);
    EXPECT_EQ(now.fbData, 3);
    EXPECT_EQ(now.horzDav, 256);
    EXPECT_EQ(now.chPercent, 120);
    EXPECT_EQ(now.fbPercent, 90);
    EXPECT_EQ(now.capoData, ChordAssign().capoData) << "the capo word is a new chord's";
}

TEST_F(ChordListening, StartingAtAPositionListensInTheKeyThere)
{
    // No key is passed in this form; it is looked up from the staff and measure.
    StartChordListening(kListenStaff, kListenMeasure, 0);
    EXPECT_TRUE(IsChordListening());
    ASSERT_NE(GetListeningKeySpec(), nullptr);
    EXPECT_EQ(GetListeningKeySpec()->keyCode, KeySpec(kListenStaff, kListenMeasure).keyCode);
}

TEST_F(ChordListening, PlacingTheCursorSetsItsHandleAndInModeZeroTheCursor)
{
    GraphicsStateGuard guard;
    // At one device unit per VVPU the line offset of 144 shifts the baseline by exactly 144.
    // Device y grows downward, so lifting it subtracts.
    GraphicsStateGuard::OneDeviceUnitPerVvpu();
    // The handle's x has this displacement taken off: 300 - 40 = 260, and later 500 - 40 = 460.
    GlobalGState.SetHardDisplacementX(40);
    IMTRACKER tracker;
    tracker.staff = kListenStaff;
    tracker.measure = 3;
    tracker.topLineY = -100;
    tracker.bottomLineY = -200;
    SetChordLineOffset(0);
    const int32_t lowY = ChordBaselineDeviceY(tracker);
    SetChordLineOffset(144);
    EXPECT_EQ(ChordBaselineDeviceY(tracker), lowY - 144) << "a higher line offset lifts the baseline";

    PlaceChordCursor(POINT{300, 20}, KeySpec(0), 1536, tracker, 3);
    const ChordCursorHandleItem& handle = GetChordCursorHandle();
    EXPECT_EQ(handle.itemKind, 3);
    EXPECT_EQ(handle.recordTag, 125);
    EXPECT_EQ(handle.point.x, 260);
    EXPECT_EQ(handle.point.y, ChordBaselineDeviceY(tracker));
    EXPECT_EQ(GetChordCursorMeasure(), 3);
    EXPECT_EQ(GetChordCursorPosition(), 1536);
    EXPECT_TRUE(IsChordListening());
    // The session from mode 0 has to end here, or the last check could not tell whether mode 2 had
    // started one.
    StopChordListening();

    SetChordInputMode(2);
    tracker.measure = 1;
    PlaceChordCursor(POINT{500, 20}, KeySpec(0), 0, tracker, 1);
    EXPECT_EQ(GetChordCursorHandle().point.x, 460) << "the handle always follows";
    EXPECT_EQ(GetChordCursorMeasure(), 3) << "the cursor stays in the other modes";
    EXPECT_FALSE(IsChordListening());
    SetChordInputMode(0);
    SetChordLineOffset(0);
}

}  // namespace midi_chord_input_test
