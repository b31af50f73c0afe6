// The metronome click dialog: its rows as shown and stored (lengths in
// tens of milliseconds, seven-bit keys and velocities, the note
// configuration chosen on OK) and its listen buttons, played through the
// real MIDI driver's memory keyboard.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../../velmar/db/fresh_documents.h"
#include "../pagetools/memory_keyboard.h"
#include "stv/dialogs/midi_listen_dialog.h"
#include "stv/markingtools/click_sound_dialog.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/main_frame_commands.h"
#include "velmar/db/undo_edit.h"
#include "velmar/options/click_settings.h"
#include "win32/winuser.h"

namespace click_sound_dialog_test {

// What Drive does with the dialogs that open during a test: an action inside the click dialog, the
// MIDI bytes to play while a listening dialog is open, and the button that ends the click dialog.
struct Script {
    std::function<void(HWND)> inDialog;
    // Played on the keyboard while a listening dialog is open.
    uint8_t played[3] = {};
    bool cancel = false;
    bool listened = false;
};
// Global because the driver is a plain function and the tests pass it no data. SetUp replaces it
// with an empty script, so nothing from one test reaches the next.
Script g_script;

// Runs for each modal dialog that opens, and also from within itself: a listen button pressed by
// inDialog opens the listening dialog while the call for the click dialog is still under way.
void Drive(HWND dialog, int templateId, void*)
{
    if (templateId == kDefaultTimedMidiDialogTemplate) {
        g_script.listened = MemoryKeyboard::Play(g_script.played[0], g_script.played[1], g_script.played[2]);
        // The timer is sent by hand, so no real time has to pass. A tick may close the dialog,
        // hence the window check before each one.
        for (int tick = 0; tick < 3 && IsWindow(dialog); ++tick)
            SendMessageA(dialog, WM_TIMER, kTimedMidiDialogTimer, 0);
        // Still open after three ticks means nothing was taken in, and the cancel keeps the test
        // from hanging.
        if (IsWindow(dialog))
            SendMessageA(dialog, WM_COMMAND, WPARAM(IDCANCEL), 0);
        return;
    }
    if (templateId != kClickSoundDialog)
        return;
    if (g_script.inDialog)
        g_script.inDialog(dialog);
    SendMessageA(dialog, WM_COMMAND, WPARAM(g_script.cancel ? IDCANCEL : IDOK), 0);
}

std::string Text(HWND dialog, int item)
{
    char text[64] = "";
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    return text;
}

class ClickSoundDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({1}));
        // The tests compare with the defaults set here, such as a length of 500 ms and a count of
        // 2.
        ClickSettings::Reset();
        g_script = Script();
        StvSetModalDialogDriver(Drive, nullptr);
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        keyboard.Unload();
        ClickSettings::Reset();
        CloseFreshDocuments({1});
    }
    MemoryKeyboard keyboard;
};

TEST_F(ClickSoundDialog, OkStoresLengthsInTensOfMillisecondsSevenBitVelocitiesAndTheNoteConfiguration)
{
    // Starts from the other configuration, so that the 0 expected after OK shows a real change.
    ClickSettings::SetConfig(1);
    std::string shown[4];
    g_script.inDialog = [&](HWND dialog) {
        shown[0] = Text(dialog, kClickNoteChannelItem);
        shown[1] = Text(dialog, kClickNoteKeyItem);
        shown[2] = Text(dialog, kClickNoteDurationItem);
        shown[3] = Text(dialog, kClickCountItem);
        // The field counts tens of milliseconds, so 25 is stored as 250.
        SetDlgItemTextA(dialog, kClickNoteDurationItem, "25");
        SetDlgItemTextA(dialog, kClickNoteVelocityItem + kClickNoteRowStep, "200");
        SetDlgItemTextA(dialog, kClickNoteKeyItem + kClickNoteRowStep, "200");
        // The fields of the raw message take hexadecimal with a dollar sign or with 0x, as well as
        // plain decimal numbers.
        SetDlgItemTextA(dialog, kClickRawStatusItem, "$B0");
        SetDlgItemTextA(dialog, kClickRawData1Item, "0x40");
        SetDlgItemTextA(dialog, kClickRawData2Item, "127");
        // An oversized channel is held at 127 and not masked as keys and velocities are: masking
        // 300 to seven bits would give 44.
        SetDlgItemTextA(dialog, kClickRawChannelItem, "300");
        SetDlgItemTextA(dialog, kClickCountItem, "4");
        CheckDlgButton(dialog, kClickOptionCheck, BST_UNCHECKED);
    };
    ASSERT_TRUE(RunClickDialog(nullptr));
    EXPECT_EQ(shown[0], "10") << "channel 9 shown from 1";
    EXPECT_EQ(shown[1], "C#2");
    EXPECT_EQ(shown[2], "50") << "500 ms";
    EXPECT_EQ(shown[3], "2");

    EXPECT_EQ(ClickSettings::GetConfig(), 0) << "OK always plays the notes";
    EXPECT_EQ(ClickSettings::GetDuration(0, 0), 250);
    uint8_t status = 0, key = 0, velocity = 0;
    // The pair 1, 0 names the second note row, which is the one edited above through
    // kClickNoteRowStep.
    ClickSettings::GetNoteOn(1, 0, &status, &key, &velocity);
    EXPECT_EQ(status, 144);
    EXPECT_EQ(velocity, 72) << "200 masked to seven bits";
    EXPECT_EQ(key, 200 & 0x7F);
    ClickSettings::GetNoteOff(1, 0, &status, &key, &velocity);
    EXPECT_EQ(status, 128);
    EXPECT_EQ(velocity, 72);
    ClickSettings::GetNoteOn(0, 1, &status, &key, &velocity);
    EXPECT_EQ(status, 0xB0);
    EXPECT_EQ(key, 0x40);
    EXPECT_EQ(velocity, 127);
    ClickSettings::GetNoteOff(0, 1, &status, &key, &velocity);
    // The note-off status is 128 even though the raw message itself has the status 0xB0.
    EXPECT_EQ(status, 128);
    EXPECT_EQ(key, 0x40);
    EXPECT_EQ(ClickSettings::GetChannel(0, 1), 127) << "held to 127";
    EXPECT_EQ(ClickSettings::GetCount(), 4);
    // Starting from 9 shows that the zeros below were written by the call.
    uint8_t first = 9, second = 9;
    ClickSettings::GetFlagsB(&first, &second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    char undo[128] = "";
    EXPECT_TRUE(GetUndoMenuText(undo, int32_t(sizeof undo), 0));
    EXPECT_NE(std::string(undo).find("Click Sound"), std::string::npos) << undo;
}

TEST_F(ClickSoundDialog, CancelChangesNothing)
{
    // Stored, this would be 30 ms, so the 500 checked below shows that it was dropped.
    g_script.inDialog = [](HWND dialog) { SetDlgItemTextA(dialog, kClickNoteDurationItem, "3"); };
    g_script.cancel = true;
    EXPECT_FALSE(RunClickDialog(nullptr));
    EXPECT_EQ(ClickSettings::GetDuration(0, 0), 500);
}

TEST_F(ClickSoundDialog, TheListenButtonsFillARowFromAKeyOrMessagePlayedOnTheKeyboard)
{
    ASSERT_TRUE(keyboard.Load());
    std::string noteRow[4];
    std::string messageRow[4];
    bool noteHeard = false;
    g_script.inDialog = [&](HWND dialog) {
        // 0x93 is a note-on with channel 3 counted from 0, which the dialog shows as 4. Key 50
        // reads as D3.
        g_script.played[0] = 0x93;
        g_script.played[1] = 50;
        g_script.played[2] = 90;
        // SendMessage returns only after the listening dialog has closed, so the row can be read
        // straight away.
        SendMessageA(dialog, WM_COMMAND, WPARAM(kClickSecondNoteListenButton), 0);
        noteHeard = g_script.listened;
        // The fields of a row have consecutive ids: channel, key, velocity, length.
        for (int i = 0; i < 4; ++i)
            noteRow[i] = Text(dialog, kClickNoteChannelItem + kClickNoteRowStep + i);
        // 0xC5 is a program change on channel 5, shown as 6. It has a single data byte, 12 or $0C,
        // so the second one stays 0.
        g_script.played[0] = 0xC5;
        g_script.played[1] = 12;
        g_script.played[2] = 0;
        SendMessageA(dialog, WM_COMMAND, WPARAM(kClickRawListenButton), 0);
        for (int i = 0; i < 4; ++i)
            messageRow[i] = Text(dialog, kClickRawChannelItem + i);
    };
    ASSERT_TRUE(RunClickDialog(nullptr));
    ASSERT_TRUE(noteHeard) << "the keyboard's input was open while the dialog listened";
    EXPECT_EQ(noteRow[0], "4");
    EXPECT_EQ(noteRow[1], "D3");
    EXPECT_EQ(noteRow[2], "90");
    EXPECT_EQ(noteRow[3], "25") << "the length stays";
    EXPECT_EQ(messageRow[0], "6");
    EXPECT_EQ(messageRow[1], "$C0") << "the driver keeps the channel apart from the status";
    EXPECT_EQ(messageRow[2], "$0C");
    EXPECT_EQ(messageRow[3], "$00");
    uint8_t status = 0, key = 0, velocity = 0;
    ClickSettings::GetNoteOn(1, 0, &status, &key, &velocity);
    EXPECT_EQ(key, 50);
    EXPECT_EQ(velocity, 90);
    EXPECT_EQ(ClickSettings::GetChannel(1, 0), 3);
    ClickSettings::GetNoteOn(0, 1, &status, &key, &velocity);
    EXPECT_EQ(status, 0xC0);
    EXPECT_EQ(ClickSettings::GetChannel(0, 1), 5);
}

TEST_F(ClickSoundDialog, TheFrameCommandOpensTheDialog)
{
    // The count goes from the default 2 to 3 only if the command really opened the dialog and OK
    // stored it.
    g_script.inDialog = [](HWND dialog) { SetDlgItemTextA(dialog, kClickCountItem, "3"); };
    CMainFrame frame;
    EXPECT_TRUE(RouteFrameCommandTable(frame, kCommandClickSound, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(ClickSettings::GetCount(), 3);
}

}  // namespace click_sound_dialog_test
