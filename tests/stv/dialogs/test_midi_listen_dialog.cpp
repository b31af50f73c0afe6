// Listening to MIDI input from small modal dialogs: opening and closing the
// driver's input queue and the timed dialog runner that hands each 33 ms
// tick to the dialog's own procedure.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "stv/dialogs/midi_listen_dialog.h"
#include "velmar/util/app_globals.h"
#include "stv/shell/music_window.h"
#include "stv/tools/stv_tool_manager.h"
#include "support/fake_midi_input.h"
#include "velmar/playback/stv_midi_binding.h"
#include "win32/windows.h"

namespace midi_listen_dialog_test {

using namespace fake_midi_input;

constexpr int kListenTestTemplate = 63600;

// What the caller's procedure of a listening dialog saw.
struct ListenTestState {
    int initAnswer = 0;
    int ticks = 0;
    int receivedKey = -1;
    LPARAM dataSeen = 0;
};
ListenTestState listenState;

// The driver sends up to `listenTicks` timer messages, then the key, if any.
int listenTicks = 0;
WPARAM listenKey = 0;
INT_PTR listenDriverSawEnd = 0;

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
        if (!StvMidiBinding::StvRcv(&packet, false))
            return FALSE;
        if ((packet.status & 0xF0) == MIDI_KEYON && packet.data[1] > 0) {
            listenState.receivedKey = packet.data[0];
            return TRUE;
        }
    }
    return FALSE;
}

void ListenTestDriver(HWND dialog, int templateId, void*)
{
    if (templateId != kListenTestTemplate)
        return;
    for (int i = 0; i < listenTicks && listenState.receivedKey < 0; ++i)
        SendMessageA(dialog, WM_TIMER, kTimedMidiDialogTimer, 0);
    if (listenKey != 0)
        SendMessageA(dialog, WM_KEYDOWN, listenKey, 0);
}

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
        if (count == 0 || !StvGetModalDialogLog(count - 1, &record))
            return -99;
        return record.result;
    }
};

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
    FakeMidi().startCalls = 0;
    EXPECT_FALSE(OpenMidiListen(32, false));
    EXPECT_EQ(FakeMidi().startCalls, 0);
    EXPECT_EQ(StvMessageBoxLogCount(), 2);
}

TEST_F(MidiListenDialogs, WithoutADriverNothingOpensAndNoDialogRuns)
{
    DetachFakeMidiDriver();
    EXPECT_FALSE(RunTimedMidiDialog(kListenTestTemplate, ListenTestProc, nullptr, 7));
    EXPECT_EQ(StvModalDialogLogCount(), 0);
}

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
    EXPECT_EQ(listenState.dataSeen, 7);
    EXPECT_EQ(FakeMidi().packets.size(), 1u);
    EXPECT_EQ(FakeMidi().lastAllocCount, 32);
    EXPECT_EQ(FakeMidi().stopCalls, 1) << "input is closed afterwards";
    EXPECT_EQ(FakeMidi().freeCalls, 1);
}

TEST_F(MidiListenDialogs, EscapeEndsTheDialogWithNothingReceived)
{
    listenKey = VK_ESCAPE;
    EXPECT_FALSE(RunTimedMidiDialog(kListenTestTemplate, ListenTestProc, nullptr, 0)) << "the timer never ticked";
    EXPECT_EQ(LastDialogResult(), 0);
    EXPECT_EQ(listenState.receivedKey, -1);
    EXPECT_EQ(FakeMidi().stopCalls, 1);
}

TEST_F(MidiListenDialogs, ANonzeroAnswerToInitialisationEndsAtOnce)
{
    listenState.initAnswer = 1;
    listenTicks = 3;
    QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 60, 90));
    RunTimedMidiDialog(0, ListenTestProc, nullptr, 0);
    StvModalDialogRecord record{};
    ASSERT_TRUE(StvGetModalDialogLog(0, &record));
    EXPECT_EQ(record.templateId, kDefaultTimedMidiDialogTemplate) << "template 0 reads as 63600";
    EXPECT_EQ(record.result, 0);
}

TEST_F(MidiListenDialogs, TheCurrentToolIsSuspendedWhileADialogListens)
{
    HWND frame = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetCurrentMusicWindow(frame, nullptr);
    GetToolManager().SetSuspended(false);
    static bool suspendedDuring = false;
    suspendedDuring = false;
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

void NoteListenDriver(HWND dialog, int templateId, void*)
{
    if (templateId != kNoteListenTemplate)
        return;
    for (int i = 0; i < g_noteListenTicks && IsWindow(dialog); ++i)
        SendMessageA(dialog, WM_TIMER, kTimedMidiDialogTimer, 0);
    if (g_noteListenKey != 0 && IsWindow(dialog))
        SendMessageA(dialog, WM_KEYDOWN, g_noteListenKey, 0);
}

class MidiNoteListening : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        AttachFakeMidiDriver();
        StvRegisterDialogTemplate(nullptr, kNoteListenHostTemplate,
                                  "DIALOG 0 0 200 120 Host\n10 EDIT 0x50810080 10 10 60 24 \"\"\n"
                                  "11 EDIT 0x50810080 10 40 60 24 \"\"\n12 EDIT 0x50810080 10 70 60 24 \"\"\n");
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
        DestroyWindow(host);
        StvRegisterDialogTemplate(nullptr, kNoteListenHostTemplate, nullptr);
        DetachFakeMidiDriver();
        FreeResourceLibrary();
    }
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
    note.virtChannel = 18;
    QueueFakeMidi(note);
    QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 72, 80));
    g_noteListenTicks = 10;
    int16_t channel = -1, key = -1, velocity = -1;
    EXPECT_TRUE(ListenForMidiNote(host, 10, 11, &channel, &key, 12, &velocity, 0));
    EXPECT_EQ(channel, 18);
    EXPECT_EQ(key, 61);
    EXPECT_EQ(velocity, 99);
    EXPECT_EQ(Text(10), "19") << "the channel is shown from 1";
    EXPECT_EQ(Text(11), "C#4");
    EXPECT_EQ(Text(12), "99");
    EXPECT_EQ(FakeMidi().packets.size(), 1u) << "the dialog ends on the note";
}

TEST_F(MidiNoteListening, ItemsGivenAsZeroAndNullOutputsAreLeftAlone)
{
    QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 64, 70));
    g_noteListenTicks = 2;
    SetDlgItemTextA(host, 10, "kept");
    int16_t key = -1;
    EXPECT_TRUE(ListenForMidiNote(host, 0, 11, nullptr, &key, 0, nullptr, 0));
    EXPECT_EQ(key, 64);
    EXPECT_EQ(Text(10), "kept");
    EXPECT_EQ(Text(11), "E4");
}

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
    DetachFakeMidiDriver();
    int16_t key = -1;
    EXPECT_FALSE(ListenForMidiNote(host, 0, 11, nullptr, &key, 0, nullptr, 0));
    EXPECT_EQ(key, -1);
}

}  // namespace midi_note_listen_test
