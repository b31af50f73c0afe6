// Listening to MIDI input from small modal dialogs: opening and closing the
// driver's input queue and the timed dialog runner that hands each 33 ms
// tick to the dialog's own procedure.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "stv/dialogs/midi_listen_dialog.h"
#include "stv/shell/dialog_commands.h"
#include "velmar/util/app_globals.h"
#include "stv/shell/music_window.h"
#include "stv/tools/stv_tool_manager.h"
#include "support/fake_midi_input.h"
#include "velmar/playback/midi_event_record.h"
#include "velmar/playback/stv_midi_binding.h"
#include "win32/windows.h"

namespace midi_listen_dialog_test {

using namespace fake_midi_input;

constexpr int kListenTestTemplate = 63600;

// What the caller's procedure of a listening dialog saw.
struct ListenTestState {
    // Returned for WM_INITDIALOG. Left at 0 the dialog goes on listening; a nonzero value ends it
    // at once.
    int initAnswer = 0;
    int ticks = 0;
    // Stays -1 until a note is accepted. The driver reads it as its signal to stop sending ticks,
    // so key 0 would still count as received.
    int receivedKey = -1;
    // Written at initialisation from lParam and again on a tick from GetTimedMidiDialogData, so a
    // test that ticks checks the second way of reaching the caller's value.
    LPARAM dataSeen = 0;
};
ListenTestState listenState;

// The driver sends up to `listenTicks` timer messages, then the key, if any.
int listenTicks = 0;
// Virtual key sent after the ticks; 0 means that no key is sent.
WPARAM listenKey = 0;
INT_PTR listenDriverSawEnd = 0;

// Plays the part of a caller's procedure. A TRUE answer to a timer message tells the runner that
// the listening has succeeded; FALSE keeps the dialog open for the next tick.
INT_PTR CALLBACK ListenTestProc(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        listenState.dataSeen = lParam;
        return listenState.initAnswer;
    }
    if (message == WM_TIMER) {
        ++listenState.ticks;
        listenState.dataSeen = GetTimedMidiDialogData(dialog);
        MIDIPACKET packet{};
        // An empty queue is the normal case on most ticks of a real dialog, so it just waits for
        // the next one.
        if (!StvMidiBinding::StvRcv(&packet, false))
            return FALSE;
        // Masking with 0xF0 drops the channel in the low four bits, so a note-on of any channel
        // matches. A velocity of 0 is the MIDI way of writing a note-off and must not be accepted.
        if ((packet.status & 0xF0) == MIDI_KEYON && packet.data[1] > 0) {
            listenState.receivedKey = packet.data[0];
            return TRUE;
        }
    }
    return FALSE;
}

// Stands in for the user while the modal dialog is open. The template check keeps the driver from
// sending messages to some other dialog that may open during a test.
void ListenTestDriver(HWND dialog, int templateId, void*)
{
    if (templateId != kListenTestTemplate)
        return;
    // Stops as soon as the procedure has stored a key, so the tick count shows how many ticks were
    // needed and not how many were allowed.
    for (int i = 0; i < listenTicks && listenState.receivedKey < 0; ++i)
        SendMessageA(dialog, WM_TIMER, kTimedMidiDialogTimer, 0);
    if (listenKey != 0)
        SendMessageA(dialog, WM_KEYDOWN, listenKey, 0);
}

// Prepares the resource library, the fake driver and the small dialog template, and clears the
// logs so that counts start at 0. TearDown takes these down in the reverse direction, with the
// dialog driver first.
class MidiListenDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        AttachFakeMidiDriver();
        StvRegisterDialogTemplate(nullptr, kListenTestTemplate,
                                  "DIALOG 0 0 200 80 Listening\n2 BUTTON 0x50010000 10 40 60 20 Cancel\n");
        StvSetModalDialogDriver(ListenTestDriver, nullptr);
        StvClearModalDialogLog();
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
        // The state is global because the dialog procedure is a plain function, so it has to be
        // reset or one test's key would stop the next test's driver before its first tick.
        listenState = ListenTestState();
        listenTicks = 0;
        listenKey = 0;
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        StvRegisterDialogTemplate(nullptr, kListenTestTemplate, nullptr);
        DetachFakeMidiDriver();
        FreeResourceLibrary();
    }
    static INT_PTR LastDialogResult()
    {
        StvModalDialogRecord record{};
        const int count = StvModalDialogLogCount();
        // -99 marks that no dialog was logged, which keeps that case apart from a real result of
        // 0.
        if (count == 0 || !StvGetModalDialogLog(count - 1, &record))
            return -99;
        return record.result;
    }
};

// Pairs each step of opening with its undoing: the queue allocated is freed, the input started is
// stopped, and both filter values go back to 0 so that settings made for listening do not outlive
// it.
TEST_F(MidiListenDialogs, OpeningSetsUpQueueClockAndFilterAndClosingUndoesIt)
{
    ASSERT_TRUE(OpenMidiListen(32, false));
    EXPECT_EQ(FakeMidi().allocCalls, 1);
    EXPECT_EQ(FakeMidi().lastAllocCount, 32);
    EXPECT_EQ(FakeMidi().lastSyncMode, 1);
    EXPECT_EQ(FakeMidi().startCalls, 1);
    EXPECT_EQ(FakeMidi().clockResets, 1);
    EXPECT_EQ(FakeMidi().filterKinds, 128);
    EXPECT_EQ(FakeMidi().filterSystem, 256);
    CloseMidiListen(false);
    EXPECT_EQ(FakeMidi().stopCalls, 1);
    EXPECT_EQ(FakeMidi().freeCalls, 1);
    EXPECT_EQ(FakeMidi().filterKinds, 0);
    EXPECT_EQ(FakeMidi().filterSystem, 0);
}

// Covers the two places where opening can fail. If starting fails, the queue already exists and
// has to be released; if allocating fails, there is nothing to start. Either way the user gets one
// message box.
TEST_F(MidiListenDialogs, FailedOpenReportsTheDriverErrorAndFreesTheQueue)
{
    FakeMidi().startOk = false;
    EXPECT_FALSE(OpenMidiListen(32, false));
    EXPECT_EQ(FakeMidi().freeCalls, 1) << "the queue allocated is freed again";
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box;
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_NE(std::strstr(box.text, "MIDI"), nullptr) << box.text;

    FakeMidi().allocOk = false;
    // Reset because the first attempt has already called start. Without this the check that a
    // failed allocation never reaches the start would see the earlier call.
    FakeMidi().startCalls = 0;
    EXPECT_FALSE(OpenMidiListen(32, false));
    EXPECT_EQ(FakeMidi().startCalls, 0);
    // The log still holds the box of the first failure, so 2 means one new box.
    EXPECT_EQ(StvMessageBoxLogCount(), 2);
}

// The runner has to open the input before it shows the dialog, since a dialog without input could
// receive nothing. An empty dialog log proves that order.
TEST_F(MidiListenDialogs, WithoutADriverNothingOpensAndNoDialogRuns)
{
    DetachFakeMidiDriver();
    EXPECT_FALSE(RunTimedMidiDialog(kListenTestTemplate, ListenTestProc, nullptr, 7));
    EXPECT_EQ(StvModalDialogLogCount(), 0);
}

// The packets are taken in order: a note-on of velocity 0 is passed over, the clock message is no
// note-on, and key 60 is accepted on the third tick. Key 64 stays in the queue, and the seven
// unused ticks are not sent.
TEST_F(MidiListenDialogs, TicksReadPacketsUntilTheProcedureIsSatisfied)
{
    QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 62, 0));
    QueueFakeMidi(FakeMidiMessage(MIDI_CLOCK, 0, 0));
    QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 60, 90));
    QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 64, 90));
    listenTicks = 10;
    EXPECT_TRUE(RunTimedMidiDialog(kListenTestTemplate, ListenTestProc, nullptr, 7));
    EXPECT_EQ(listenState.receivedKey, 60) << "a note-on of velocity 0 is no note-on";
    EXPECT_EQ(listenState.ticks, 3) << "one packet per tick";
    // 7 is the last argument of the call, read back through the dialog.
    EXPECT_EQ(listenState.dataSeen, 7);
    EXPECT_EQ(FakeMidi().packets.size(), 1u);
    EXPECT_EQ(FakeMidi().lastAllocCount, 32);
    EXPECT_EQ(FakeMidi().stopCalls, 1) << "input is closed afterwards";
    EXPECT_EQ(FakeMidi().freeCalls, 1);
}

// No ticks are scripted, so Escape is the first message the driver sends. The input must be
// stopped on this way out as well as after a received note.
TEST_F(MidiListenDialogs, EscapeEndsTheDialogWithNothingReceived)
{
    listenKey = VK_ESCAPE;
    EXPECT_FALSE(RunTimedMidiDialog(kListenTestTemplate, ListenTestProc, nullptr, 0)) << "the timer never ticked";
    EXPECT_EQ(LastDialogResult(), 0);
    EXPECT_EQ(listenState.receivedKey, -1);
    EXPECT_EQ(FakeMidi().stopCalls, 1);
}

// A playable note and three ticks are at hand, so a dialog that went on listening could accept the
// note. The logged result of 0 shows that it ended without doing so.
TEST_F(MidiListenDialogs, ANonzeroAnswerToInitialisationEndsAtOnce)
{
    listenState.initAnswer = 1;
    listenTicks = 3;
    QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 60, 90));
    // Passing 0 asks for the default template, which has the same number as the one the fixture
    // registers.
    RunTimedMidiDialog(0, ListenTestProc, nullptr, 0);
    StvModalDialogRecord record{};
    ASSERT_TRUE(StvGetModalDialogLog(0, &record));
    EXPECT_EQ(record.templateId, kDefaultTimedMidiDialogTemplate) << "template 0 reads as 63600";
    EXPECT_EQ(record.result, 0);
}

// While a dialog listens the tool of the current music window must be suspended, and it must be
// released once the dialog has gone. The window set here gives the runner a current window to work
// with.
TEST_F(MidiListenDialogs, TheCurrentToolIsSuspendedWhileADialogListens)
{
    HWND frame = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetCurrentMusicWindow(frame, nullptr);
    GetToolManager().SetSuspended(false);
    // Static because a lambda handed over as a plain function pointer cannot capture a local
    // variable. A static keeps its value when the test is repeated in one process, hence the
    // separate assignment below it.
    static bool suspendedDuring = false;
    suspendedDuring = false;
    // Replaces the fixture's driver for this test. It sends nothing and just looks at the flag,
    // since the moment when the dialog is open is the one time the suspension can be seen.
    StvSetModalDialogDriver(
        [](HWND, int, void*) { suspendedDuring = GetToolManager().IsSuspended(); }, nullptr);
    RunTimedMidiDialog(kListenTestTemplate, ListenTestProc, nullptr, 0);
    EXPECT_TRUE(suspendedDuring);
    EXPECT_FALSE(GetToolManager().IsSuspended());
    SetCurrentMusicWindow(nullptr, nullptr);
    DestroyWindow(frame);
}

}  // namespace midi_listen_dialog_test

namespace midi_note_listen_test {

using namespace fake_midi_input;

constexpr int kNoteListenTemplate = 63600;
constexpr int kNoteListenHostTemplate = 61992;
int g_noteListenTicks = 0;
WPARAM g_noteListenKey = 0;

// Unlike a test with its own procedure, this driver cannot see what was received, so it checks
// whether the dialog window still exists before sending the next message. Sending stops when the
// accepted note closes the dialog.
void NoteListenDriver(HWND dialog, int templateId, void*)
{
    if (templateId != kNoteListenTemplate)
        return;
    for (int i = 0; i < g_noteListenTicks && IsWindow(dialog); ++i)
        SendMessageA(dialog, WM_TIMER, kTimedMidiDialogTimer, 0);
    if (g_noteListenKey != 0 && IsWindow(dialog))
        SendMessageA(dialog, WM_KEYDOWN, g_noteListenKey, 0);
}

// Provides a host dialog with edit fields 10, 11 and 12 into which the listener writes its
// results. The host is modeless, so it is open while the modal listening dialog runs and can be
// read afterwards.
class MidiNoteListening : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        AttachFakeMidiDriver();
        StvRegisterDialogTemplate(nullptr, kNoteListenHostTemplate,
                                  "DIALOG 0 0 200 120 Host\n10 EDIT 0x50810080 10 10 60 24 \"\"\n"
                                  "11 EDIT 0x50810080 10 40 60 24 \"\"\n12 EDIT 0x50810080 10 70 60 24 \"\"\n");
        // The host's procedure handles nothing beyond initialisation; the edit fields work without
        // its help.
        host = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kNoteListenHostTemplate), nullptr,
                                  [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; },
                                  0);
        ASSERT_NE(host, nullptr);
        StvSetModalDialogDriver(NoteListenDriver, nullptr);
        g_noteListenTicks = 0;
        g_noteListenKey = 0;
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        // The host goes before its template is withdrawn and before the resource library is freed.
        DestroyWindow(host);
        StvRegisterDialogTemplate(nullptr, kNoteListenHostTemplate, nullptr);
        DetachFakeMidiDriver();
        FreeResourceLibrary();
    }
    // Returns an empty string for an empty field. The buffer holds 31 characters and the
    // terminator, ample for the short values written here.
    std::string Text(int item) const
    {
        char text[32] = "";
        GetDlgItemTextA(host, item, text, int(sizeof text));
        return text;
    }

    HWND host = nullptr;
};

TEST_F(MidiNoteListening, TheFirstNoteOnFillsChannelKeyAndVelocity)
{
    QueueFakeMidi(FakeMidiMessage(MIDI_CLOCK, 0, 0));
    QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 50, 0));
    MIDIPACKET note = FakeMidiMessage(MIDI_KEYON, 61, 99);
    // The channel comes from virtChannel and not from the status byte. 18 lies beyond the 16
    // channels a status byte can express, so the 18 expected below can have no other source.
    note.virtChannel = 18;
    QueueFakeMidi(note);
    QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 72, 80));
    g_noteListenTicks = 10;
    // All three start at -1, a value that no key or velocity can have, so an output left unwritten
    // would be noticed.
    int16_t channel = -1, key = -1, velocity = -1;
    EXPECT_TRUE(ListenForMidiNote(host, 10, 11, &channel, &key, 12, &velocity, 0));
    EXPECT_EQ(channel, 18);
    EXPECT_EQ(key, 61);
    EXPECT_EQ(velocity, 99);
    EXPECT_EQ(Text(10), "19") << "the channel is shown from 1";
    // Key 60 is written C4, which makes key 61 C#4.
    EXPECT_EQ(Text(11), "C#4");
    EXPECT_EQ(Text(12), "99");
    EXPECT_EQ(FakeMidi().packets.size(), 1u) << "the dialog ends on the note";
}

// The caller may ask for part of the result. An item number of 0 means that there is no field for
// that value, and a null pointer means that the value is not wanted.
TEST_F(MidiNoteListening, ItemsGivenAsZeroAndNullOutputsAreLeftAlone)
{
    QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 64, 70));
    g_noteListenTicks = 2;
    // The listener is given 0 for the channel item, so this text must survive even though a note
    // arrives.
    SetDlgItemTextA(host, 10, "kept");
    int16_t key = -1;
    EXPECT_TRUE(ListenForMidiNote(host, 0, 11, nullptr, &key, 0, nullptr, 0));
    EXPECT_EQ(key, 64);
    EXPECT_EQ(Text(10), "kept");
    EXPECT_EQ(Text(11), "E4");
}

// The note-on of velocity 0 uses up the first tick and the other two find an empty queue. Escape
// then ends a dialog that is still open, and neither the output nor the field may have been
// touched.
TEST_F(MidiNoteListening, EscapeOrNoNoteReceivesNothing)
{
    QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 64, 0));
    g_noteListenTicks = 3;
    g_noteListenKey = VK_ESCAPE;
    int16_t key = -1;
    EXPECT_FALSE(ListenForMidiNote(host, 0, 11, nullptr, &key, 0, nullptr, 0));
    EXPECT_EQ(key, -1);
    EXPECT_EQ(Text(11), "");
    EXPECT_EQ(FakeMidi().stopCalls, 1) << "input is closed again";
}

TEST_F(MidiNoteListening, WithoutMidiInputNothingIsReceived)
{
    // SetUp attached the driver, so it has to be taken away here before the call.
    DetachFakeMidiDriver();
    int16_t key = -1;
    EXPECT_FALSE(ListenForMidiNote(host, 0, 11, nullptr, &key, 0, nullptr, 0));
    EXPECT_EQ(key, -1);
}

}  // namespace midi_note_listen_test

namespace midi_listeners_test {

using namespace fake_midi_input;

constexpr int kListenersHostTemplate = 61993;

// What the driver of every listening dialog does: a number of ticks while
// the dialog is open, then a command, then a key.
struct ListenerScript {
    // The driver works through these in a fixed order: ticks first, then the command, then the
    // key. A command or key of 0 is skipped.
    int ticks = 0;
    int command = 0;
    WPARAM key = 0;
    int ticksSent = 0;
    // Records which template the listener opened, so a test can check that a function uses its own
    // dialog and not a similar one.
    int templateSeen = 0;
};
ListenerScript g_script;

// One driver serves the different listeners, so it does not filter by template but notes the
// number. Before every message it checks that the dialog still exists, because a tick or command
// may have closed it.
void ListenerDriver(HWND dialog, int templateId, void*)
{
    g_script.templateSeen = templateId;
    for (int i = 0; i < g_script.ticks && IsWindow(dialog); ++i) {
        ++g_script.ticksSent;
        SendMessageA(dialog, WM_TIMER, kTimedMidiDialogTimer, 0);
    }
    if (g_script.command != 0 && IsWindow(dialog))
        SendMessageA(dialog, WM_COMMAND, WPARAM(g_script.command), 0);
    if (g_script.key != 0 && IsWindow(dialog))
        SendMessageA(dialog, WM_KEYDOWN, g_script.key, 0);
}

// Works like the note-listening fixture, with a fourth edit field for the second data byte and a
// script in place of two separate globals.
class MidiListeners : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        AttachFakeMidiDriver();
        // Packets sent to the driver are kept outside the fixture, so they are cleared here; the
        // click test counts them from 0.
        fake_midi_procs::SentPackets().clear();
        StvRegisterDialogTemplate(nullptr, kListenersHostTemplate,
                                  "DIALOG 0 0 200 160 Host\n10 EDIT 0x50810080 10 10 60 24 \"\"\n"
                                  "11 EDIT 0x50810080 10 40 60 24 \"\"\n12 EDIT 0x50810080 10 70 60 24 \"\"\n"
                                  "13 EDIT 0x50810080 10 100 60 24 \"\"\n");
        host = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kListenersHostTemplate), nullptr,
                                  [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; },
                                  0);
        ASSERT_NE(host, nullptr);
        StvSetModalDialogDriver(ListenerDriver, nullptr);
        g_script = ListenerScript();
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        DestroyWindow(host);
        StvRegisterDialogTemplate(nullptr, kListenersHostTemplate, nullptr);
        DetachFakeMidiDriver();
        FreeResourceLibrary();
    }
    std::string Text(int item) const
    {
        char text[32] = "";
        GetDlgItemTextA(host, item, text, int(sizeof text));
        return text;
    }
    // Takes the packet by value and returns the changed copy, so it can wrap a message right where
    // it is queued.
    static MIDIPACKET OnChannel(MIDIPACKET packet, uint16_t channel)
    {
        packet.virtChannel = channel;
        return packet;
    }

    HWND host = nullptr;
};

// Clock, start, active sensing and reset arrive without the user doing anything, so they must be
// read and dropped. Any deliberate message ends the dialog, and a note-off is enough; it does not
// have to be a note-on.
TEST_F(MidiListeners, RealTimeMessagesNeverEndTheMessageDialogANoteOffDoes)
{
    for (uint8_t status : {uint8_t(0xF8), uint8_t(0xFA), uint8_t(0xFE), uint8_t(0xFF)})
        QueueFakeMidi(FakeMidiMessage(status, 0, 0));
    QueueFakeMidi(OnChannel(FakeMidiMessage(MIDI_KEYOFF, 0x3C, 0x40), 2));
    QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 0x40, 0x40));
    g_script.ticks = 10;
    ListenedMidiEvent event;
    ASSERT_TRUE(ListenMidiMessageIntoItems(host, &event, 10, 11, 12, 13));
    EXPECT_EQ(event.status, MIDI_KEYOFF);
    EXPECT_EQ(event.channel, 2);
    EXPECT_EQ(event.data1, 0x3C);
    // The channel is shown from 1, so 2 reads as 3. The status and the data bytes are shown in
    // hexadecimal with a leading dollar sign.
    EXPECT_EQ(Text(10), "3");
    EXPECT_EQ(Text(11), "$80");
    EXPECT_EQ(Text(12), "$3C");
    EXPECT_EQ(Text(13), "$40");
    EXPECT_EQ(FakeMidi().packets.size(), 1u) << "the note-on after it stays unread";
}

// The fields take the keys in the order played: 72 gives C5 and 60 gives C4, without sorting. The
// packet of velocity 0 between them must not count as the second key, or the last field would name
// key 50.
TEST_F(MidiListeners, AKeyRangePlayedHighNoteFirstKeepsThatOrder)
{
    QueueFakeMidi(OnChannel(FakeMidiMessage(MIDI_KEYON, 72, 90), 5));
    QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 50, 0));
    QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 60, 80));
    g_script.ticks = 10;
    ASSERT_TRUE(ListenForMidiKeyRange(host, 10, 11, 12));
    EXPECT_EQ(g_script.templateSeen, kNoteRangeListenTemplate);
    // Channel 5 was set on the first packet alone, so the 6 shown here comes from the first key of
    // the range.
    EXPECT_EQ(Text(10), "6");
    EXPECT_EQ(Text(11), "C5");
    EXPECT_EQ(Text(12), "C4");
}

// The higher key is played first, so a plain second minus first would give -7. The field has to
// show 7.
TEST_F(MidiListeners, AnIntervalIsTheDistanceBetweenTwoKeysEitherWay)
{
    QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 67, 90));
    QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 60, 90));
    g_script.ticks = 10;
    ASSERT_TRUE(ListenForMidiInterval(host, 10));
    EXPECT_EQ(g_script.templateSeen, kValueListenTemplate);
    EXPECT_EQ(Text(10), "7");
}

TEST_F(MidiListeners, TapsGiveTheTempoOfTheirIntervalAndBouncesAreIgnored)
{
    struct Case {
        int taps;
        int16_t tempo;
        const char* why;
    };
    // Taps at 1000, 1100 (100 ms: too soon) and 1500 ms.
    for (const Case& c : {Case{2, 90, "the second tap is ignored: the tempo stays"},
                          Case{3, 120, "500 ms after the last tap that counted"}}) {
        // The case with two ticks leaves its third tap unread, and that packet would otherwise
        // come first in the next case.
        FakeMidi().packets.clear();
        QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 60, 90, 1000));
        QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 60, 90, 1100));
        QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 60, 90, 1500));
        // The field supplies the tempo the dialog starts from, which is what comes back when no
        // usable interval was tapped.
        SetDlgItemTextA(host, 10, "90");
        g_script = ListenerScript();
        g_script.ticks = c.taps;
        // OK is sent after the taps and makes the dialog write the tempo into the field.
        g_script.command = IDOK;
        EXPECT_EQ(TapTempoDialog(host, 10), c.tempo) << c.why;
        EXPECT_EQ(Text(10), std::to_string(c.tempo));
        EXPECT_EQ(g_script.templateSeen, kTapTempoTemplate);
    }
}

// The driver sends the button's command first and Escape after it, so the click is played while
// the dialog is open and the dialog still ends. Velocity 1 is the lowest that still sounds as a
// note-on, since 0 would mean a note-off.
TEST_F(MidiListeners, TheClickButtonPlaysAQuietMiddleCOnQueueZero)
{
    g_script.command = kTapTempoClickCommand;
    g_script.key = VK_ESCAPE;
    TapTempoDialog(host, 10);
    ASSERT_EQ(fake_midi_procs::SentPackets().size(), 1u);
    const auto& sent = fake_midi_procs::SentPackets()[0];
    EXPECT_EQ(sent.queue, 0);
    EXPECT_EQ(sent.packet.status, MIDI_KEYON);
    EXPECT_EQ(sent.packet.virtChannel, 0);
    EXPECT_EQ(sent.packet.data[0], 60);
    EXPECT_EQ(sent.packet.data[1], 1);
}

// The taps lie 250 ms apart, which stands for 60000 / 250 = 240 beats a minute, so a tempo written
// in spite of cancelling would show clearly against the 100 in the field.
TEST_F(MidiListeners, CancelOrEscapeLeavesTheTappedTempoUnwritten)
{
    SetDlgItemTextA(host, 10, "100");
    // 0 stands for no command at all; in that pass Escape closes the dialog instead.
    for (int command : {int(IDCANCEL), 0}) {
        QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 60, 90, 0));
        QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 60, 90, 250));
        g_script = ListenerScript();
        g_script.ticks = 2;
        g_script.command = command;
        g_script.key = command == 0 ? VK_ESCAPE : 0;
        EXPECT_EQ(TapTempoDialog(host, 10), 100) << command;
        EXPECT_EQ(Text(10), "100");
    }
}

// Checks the shared rule of the six listeners: when the user gives up, the answer is false, fields
// and outputs stay as they were, and the input is closed. Several calls pass null for the result,
// which a listener has to accept.
TEST_F(MidiListeners, EscapeEndsEveryListenerWithNothingReceived)
{
    g_script.key = VK_ESCAPE;
    SetDlgItemTextA(host, 10, "kept");
    ListenedMidiEvent event;
    // An arbitrary mark in the caller's record, which must still be there after the dialog was
    // given up.
    event.status = 0x42;
    EXPECT_FALSE(DoListenToMidiDialog(host, &event));
    EXPECT_EQ(event.status, 0x42);
    EXPECT_FALSE(ListenMidiMessageIntoItems(host, nullptr, 10, 11, 12, 13));
    EXPECT_FALSE(ListenForMidiKeyRange(host, 10, 11, 12));
    EXPECT_FALSE(ListenForMidiInterval(host, 10));
    EXPECT_FALSE(ListenForMidiNote(host, 10, 11, nullptr, nullptr, 0, nullptr, 0));
    EXPECT_FALSE(ListenForLoggedMidiEvent(host, nullptr));
    EXPECT_EQ(Text(10), "kept");
    // The fake driver counts from the start of the test, so six listeners must give six stops.
    EXPECT_EQ(FakeMidi().stopCalls, 6) << "each closed its input again";
}

// A patch may arrive as a bank controller followed by a program change. The note is passed over
// and the controller does not end the listening; the program change does, and it is the event
// handed back.
TEST_F(MidiListeners, TheLoggedEventIsTheOneThatCompletesAPatch)
{
    QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 60, 90, 0));
    QueueFakeMidi(FakeMidiMessage(MIDI_CONTROLLER, 0, 3, 10));
    QueueFakeMidi(FakeMidiMessage(MIDI_PATCH_CHANGE, 41, 0, 10));
    QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 62, 90, 20));
    g_script.ticks = 3;
    MidiEventRecord event;
    ASSERT_TRUE(ListenForLoggedMidiEvent(host, &event));
    EXPECT_TRUE(event.IsProgramChange());
    EXPECT_EQ(event.data1, 41);
    // The note-on after the patch is still in the queue, as three packets were read in three
    // ticks.
    EXPECT_EQ(FakeMidi().packets.size(), 1u);
}

TEST_F(MidiListeners, AMessageShownInItsFieldsReadsBackAsTyped)
{
    // Items 10 to 13: value 5, value 7, the channel and the status byte.
    ListenedMidiEvent shown;
    shown.channel = 9;
    // The full status byte is shown, channel bits included, while the channel field shows the
    // separate channel value 9 as 10.
    shown.status = 0xB2;
    shown.value5 = 300;
    shown.value7 = 4;
    ShowMidiMessageInItems(host, shown, 10, 11, 12, 13, 0, 0);
    EXPECT_EQ(Text(10), "300");
    EXPECT_EQ(Text(11), "4");
    EXPECT_EQ(Text(12), "10");
    EXPECT_EQ(Text(13), "$B2");

    struct Case {
        const char* value7;
        const char* channel;
        const char* status;
        uint16_t readValue7;
        int16_t readChannel;
        uint8_t readStatus;
    };
    // The first row shows the lower limit of value 7: a typed 0 is read as 1. The status is
    // accepted in three spellings, $90 and 0x3C as hexadecimal and 64 as decimal. An empty channel
    // field gives -1, one less than the 0 it counts as.
    const Case cases[] = {{"0", "1", "$90", 1, 0, 0x90},
                          {"7", "16", "0x3C", 7, 15, 0x3C},
                          {"2", "", "64", 2, -1, 64}};
    for (const Case& c : cases) {
        SetDlgItemTextA(host, 11, c.value7);
        SetDlgItemTextA(host, 12, c.channel);
        SetDlgItemTextA(host, 13, c.status);
        // Starting from a copy of the shown event makes it visible which members the reading
        // changes and which it leaves alone.
        ListenedMidiEvent read = shown;
        ReadMidiMessageFromItems(host, &read, 10, 11, 12, 13, 0, 0);
        // Field 10 is not retyped in the loop, so it still holds the 300 written when the event
        // was shown.
        EXPECT_EQ(read.value5, 300) << c.status;
        EXPECT_EQ(read.value7, c.readValue7) << c.value7;
        EXPECT_EQ(read.channel, c.readChannel) << c.channel;
        EXPECT_EQ(read.status, c.readStatus) << c.status;
        EXPECT_EQ(read.data1, shown.data1) << "items given as 0 are not read";
    }
}

// A played key arriving at the driver's input fills the listen-for-note
// dialog's fields as a user sees them: the channel from 1, the key's name.
TEST_F(MidiListeners, APlayedKeyFillsTheChannelAndKeyFieldsOfTheNoteDialog)
{
    // The channel is given both in the status byte, 0x93, and in virtChannel, as it is for a key
    // played on the fourth channel.
    QueueFakeMidi(OnChannel(FakeMidiMessage(MIDI_KEYON | 3, 62, 100), 3));
    g_script.ticks = 5;
    ASSERT_TRUE(ListenForMidiNote(host, 10, 11, nullptr, nullptr, 0, nullptr, 0));
    EXPECT_EQ(Text(10), "4");
    EXPECT_EQ(Text(11), "D4");
}

}  // namespace midi_listeners_test

// MIDI > Listen for a Played Patch: greyed without a driver; with one it
// says which program the keyboard chose on which channel, and nothing when
// the listening is given up.

namespace midi_listeners_test {

// Runs the listener through its menu command, from the enabled check to the message. Programs and
// channels are both spoken of from 1, so program 41 and channel bits 2 become program 42 and
// channel 3.
TEST_F(MidiListeners, ThePatchCommandSaysWhichProgramThePlayedPatchChoseOnWhichChannel)
{
    ASSERT_TRUE(IsDialogCommandEnabled(kCommandListenForPatch));
    StvClearMessageBoxLog();
    // A note, a bank and the program of the patch, then a note, all on the
    // third channel.
    QueueFakeMidi(FakeMidiMessage(MIDI_KEYON | 2, 60, 90, 0));
    QueueFakeMidi(FakeMidiMessage(MIDI_CONTROLLER | 2, 0, 3, 10));
    QueueFakeMidi(FakeMidiMessage(MIDI_PATCH_CHANGE | 2, 41, 0, 10));
    QueueFakeMidi(FakeMidiMessage(MIDI_KEYON | 2, 62, 90, 20));
    g_script.ticks = 3;
    ASSERT_TRUE(RunDialogCommand(kCommandListenForPatch));
    EXPECT_EQ(FakeMidi().packets.size(), 1u) << "the listening ends with the patch";
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_STREQ(box.text, "The keyboard chose program 42 on channel 3.");

    // The fresh script has no ticks, so the note left in the queue is not read and Escape is all
    // the dialog gets.
    g_script = ListenerScript();
    g_script.key = VK_ESCAPE;
    ASSERT_TRUE(RunDialogCommand(kCommandListenForPatch));
    // The log was not cleared after the first run, so a count of 1 means that no second box
    // appeared.
    EXPECT_EQ(StvMessageBoxLogCount(), 1) << "nothing said when nothing came";

    DetachFakeMidiDriver();
    EXPECT_FALSE(IsDialogCommandEnabled(kCommandListenForPatch)) << "greyed without a driver";
    // Puts the driver back so that TearDown finds things as SetUp left them.
    AttachFakeMidiDriver();
}

}  // namespace midi_listeners_test
