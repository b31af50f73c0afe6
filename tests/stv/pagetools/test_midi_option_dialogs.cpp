// The MIDI option dialogs filled by typing or from a played keyboard: the
// stored message, the key zones, the click messages and the MIDI data
// filter, each storing only on OK.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "stv/dialogs/midi_listen_dialog.h"
#include "stv/pagetools/midi_option_dialogs.h"
#include "support/fake_midi_input.h"
#include "velmar/options/click_settings.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace midi_option_dialogs_test {

using namespace fake_midi_input;

// What the scripted user does in the option dialog, and which packets the
// keyboard plays while a listening dialog is open.
struct Script {
    // May be left empty; the dialog is then closed with OK or Cancel without further action.
    std::function<void(HWND)> inDialog;
    // Queued afresh whenever a listening dialog opens and not used up, so one script can serve
    // several runs.
    std::vector<MIDIPACKET> played;
    bool cancel = false;
    // Template id of the last listening dialog opened, or 0 when there was none.
    int listenTemplate = 0;
};
Script g_script;

// Runs for the option dialog and again, nested, for the listening dialog that a Listen button
// opens from inside inDialog. The template id tells the two apart. The nested call closes its own
// dialog, after which inDialog goes on in the option dialog with the fields filled.
void Drive(HWND dialog, int templateId, void*)
{
    if (templateId == kDefaultTimedMidiDialogTemplate || templateId == kMidiFilterListenTemplate ||
        templateId == kNoteRangeListenTemplate) {
        g_script.listenTemplate = templateId;
        for (const MIDIPACKET& packet : g_script.played)
            QueueFakeMidi(packet);
        // One tick for each packet and one more; the filter's listening runs
        // until its Stop button.
        for (size_t i = 0; i <= g_script.played.size() && IsWindow(dialog); ++i)
            SendMessageA(dialog, WM_TIMER, kTimedMidiDialogTimer, 0);
        // A listening dialog that closed itself during the ticks is gone by now, so the button
        // goes only to one that is still open.
        if (IsWindow(dialog))
            SendMessageA(dialog, WM_COMMAND, WPARAM(IDCANCEL), 0);
        return;
    }
    if (g_script.inDialog)
        g_script.inDialog(dialog);
    SendMessageA(dialog, WM_COMMAND, WPARAM(g_script.cancel ? IDCANCEL : IDOK), 0);
}

std::string Text(HWND dialog, int item)
{
    // The buffer starts as an empty string, so an item that cannot be read gives "" and not stray
    // bytes.
    char text[64] = "";
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    return text;
}

void Click(HWND dialog, int item)
{
    // Sends the command a button would send, with its handle. The message alone does not change a
    // check state, so tests that need one set it with CheckDlgButton.
    SendMessageA(dialog, WM_COMMAND, WPARAM(item), LPARAM(GetDlgItem(dialog, item)));
}

bool Checked(HWND dialog, int item)
{
    return IsDlgButtonChecked(dialog, item) == BST_CHECKED;
}

// Program options, click settings, the script, the dialog driver and the fake MIDI driver are all
// shared by the whole process. They are set up before each test, and all but the script are put
// back after it.
class MidiOptionDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        AttachFakeMidiDriver();
        ResetProgramOptions();
        ClickSettings::Reset();
        // A new script drops the lambda of the last test, which may hold references to locals that
        // no longer exist.
        g_script = Script();
        StvSetModalDialogDriver(Drive, nullptr);
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        ResetProgramOptions();
        ClickSettings::Reset();
        DetachFakeMidiDriver();
    }
};

MIDIPACKET Controller(uint8_t number)
{
    // The value byte is fixed at 64 because these tests look at the controller's number alone.
    return FakeMidiMessage(0xB0, number, 64);
}

TEST_F(MidiOptionDialogs, TheFilterShowsItsDefaultsAndKeepsThemThroughOk)
{
    struct Seen {
        bool notes, controllers, all, listed, program, wheel;
    } seen{};
    // The boxes must be read while the dialog is open, since its controls are gone once the run
    // returns. The results are captured by reference for that reason.
    g_script.inDialog = [&](HWND dialog) {
        seen = {Checked(dialog, kFilterNotesCheck), Checked(dialog, kFilterControllersCheck),
                Checked(dialog, kFilterAllControllersRadio), Checked(dialog, kFilterListedControllersRadio),
                Checked(dialog, kFilterProgramCheck), Checked(dialog, kFilterPitchWheelCheck)};
    };
    EXPECT_TRUE(RunMidiFilterDialog(nullptr));
    EXPECT_TRUE(seen.notes);
    EXPECT_TRUE(seen.controllers);
    EXPECT_TRUE(seen.all);
    EXPECT_FALSE(seen.listed);
    EXPECT_TRUE(seen.program);
    EXPECT_TRUE(seen.wheel);
    // Index i stands for status 0x80 + 16 * i. The zeros at 2, 5 and 7 are key pressure (0xA0),
    // channel pressure (0xD0) and system messages (0xF0). The word for 0xB0 holds the controller
    // mode and not a plain on or off.
    const int16_t expected[8] = {1, 1, 0, 1, 1, 0, 1, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(GetMidiFilterWord(uint8_t(0x80 + 16 * i)), expected[i]) << i;
}

TEST_F(MidiOptionDialogs, ListeningToControllersFillsTheFourSlotsAndAFifthMeansAllControllers)
{
    struct Case {
        std::vector<uint8_t> controllers;
        std::vector<int16_t> stored;
        // In the first case the second 7 takes no new slot, so 7, 10, 64 and 1 fill the four.
        // Controller 11 is then a fifth number and switches the mode to all controllers. With
        // exactly four numbers the mode stays at the listed ones.
        int16_t mode;
    } const cases[] = {
        {{7, 10, 7, 64, 1, 11}, {7, 10, 64, 1}, kFilterAllControllers},
        {{7}, {7, 0, 0, 0}, kFilterListedControllers},
        {{7, 10, 64, 1}, {7, 10, 64, 1}, kFilterListedControllers},
    };
    for (const Case& c : cases) {
        // Clears the slots of the case before; the case with 7 alone expects zeros in the other
        // three.
        ResetProgramOptions();
        g_script.played.clear();
        for (uint8_t number : c.controllers)
            g_script.played.push_back(Controller(number));
        g_script.inDialog = [](HWND dialog) { Click(dialog, kFilterListenButton); };
        ASSERT_TRUE(RunMidiFilterDialog(nullptr));
        EXPECT_EQ(g_script.listenTemplate, kMidiFilterListenTemplate);
        EXPECT_EQ(GetMidiFilterWord(0xB0), c.mode) << c.controllers.size();
        for (int i = 0; i < kFilterControllerCount; ++i)
            EXPECT_EQ(GetMidiFilterController(i), c.stored[size_t(i)]) << c.controllers.size() << " slot " << i;
        // Notes are on by default, so the 0 shows that listening also clears the boxes of kinds
        // that were not heard.
        EXPECT_EQ(GetMidiFilterWord(0x90), 0) << "no notes were played";
        EXPECT_EQ(GetMidiFilterWord(0xC0), 0);
    }
}

TEST_F(MidiOptionDialogs, ListeningSortsNotesProgramsAndTheWheelAndIgnoresPressureAndSystemMessages)
{
    g_script.played = {FakeMidiMessage(0xD0, 30, 0), FakeMidiMessage(0xA0, 60, 20), FakeMidiMessage(0xF2, 1, 0)};
    // Both flags start at the opposite of what is expected, so the test fails if the lambda never
    // runs.
    bool anyChecked = true;
    bool allRadio = false;
    g_script.inDialog = [&](HWND dialog) {
        Click(dialog, kFilterListenButton);
        anyChecked = Checked(dialog, kFilterNotesCheck) || Checked(dialog, kFilterControllersCheck) ||
                     Checked(dialog, kFilterProgramCheck) || Checked(dialog, kFilterPitchWheelCheck);
        allRadio = Checked(dialog, kFilterAllControllersRadio);
    };
    ASSERT_TRUE(RunMidiFilterDialog(nullptr));
    EXPECT_FALSE(anyChecked);
    EXPECT_TRUE(allRadio) << "with neither radio checked the first is";
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(GetMidiFilterWord(uint8_t(0x80 + 16 * i)), 0) << i;

    // The same lambda listens again with other packets. They are on channels 1, 2 and 0 counted
    // from zero, so the kind has to be taken from the high half of the status byte.
    g_script.played = {FakeMidiMessage(0x91, 60, 90), FakeMidiMessage(0xC2, 5, 0), FakeMidiMessage(0xE0, 0, 64)};
    ASSERT_TRUE(RunMidiFilterDialog(nullptr));
    // One note-on sets the words of both note-off and note-on, as the two share one check box.
    EXPECT_EQ(GetMidiFilterWord(0x80), 1);
    EXPECT_EQ(GetMidiFilterWord(0x90), 1);
    EXPECT_EQ(GetMidiFilterWord(0xB0), kFilterNoControllers);
    EXPECT_EQ(GetMidiFilterWord(0xC0), 1);
    EXPECT_EQ(GetMidiFilterWord(0xE0), 1);
}

TEST_F(MidiOptionDialogs, OkWithTheControllersCheckClearKeepsTheStoredNumbers)
{
    // Stores 20, 21, 22 and 23, numbers that neither the defaults nor the typed 99 would give.
    for (int i = 0; i < kFilterControllerCount; ++i)
        SetProgramOptionValue(kFilterFirstControllerSlot + i, 20 + i);
    g_script.inDialog = [](HWND dialog) {
        CheckDlgButton(dialog, kFilterControllersCheck, BST_UNCHECKED);
        // The box is cleared first and the command sent after it, so the dialog's handler finds
        // the new state.
        Click(dialog, kFilterControllersCheck);
        // Typed after the controllers were switched off, so OK must not store it: slot 0 stays 20.
        SetDlgItemTextA(dialog, kFilterFirstControllerEdit, "99");
    };
    ASSERT_TRUE(RunMidiFilterDialog(nullptr));
    EXPECT_EQ(GetMidiFilterWord(0xB0), kFilterNoControllers);
    for (int i = 0; i < kFilterControllerCount; ++i)
        EXPECT_EQ(GetMidiFilterController(i), 20 + i) << i;
}

TEST_F(MidiOptionDialogs, TypedControllerNumbersAreHeldTo127AndTheCombosFollowTheEditsAndBack)
{
    int32_t comboAfterTyping = 0;
    std::string editAfterChoice;
    g_script.inDialog = [&](HWND dialog) {
        CheckDlgButton(dialog, kFilterAllControllersRadio, BST_UNCHECKED);
        CheckDlgButton(dialog, kFilterListedControllersRadio, BST_CHECKED);
        HWND edit = GetDlgItem(dialog, kFilterFirstControllerEdit);
        // The edit has the focus when its change is reported, as it would while a user types.
        SetFocus(edit);
        SetDlgItemTextA(dialog, kFilterFirstControllerEdit, "64");
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kFilterFirstControllerEdit, EN_CHANGE), LPARAM(edit));
        HWND combo = GetDlgItem(dialog, kFilterFirstControllerCombo);
        comboAfterTyping = int32_t(SendMessageA(combo, CB_GETCURSEL, 0, 0));
        HWND secondCombo = GetDlgItem(dialog, kFilterFirstControllerCombo + 1);
        SendMessageA(secondCombo, CB_SETCURSEL, 11, 0);
        // CB_SETCURSEL does not notify the parent, so the selection change has to be sent by hand.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kFilterFirstControllerCombo + 1, CBN_SELCHANGE),
                     LPARAM(secondCombo));
        editAfterChoice = Text(dialog, kFilterFirstControllerEdit + 1);
        // Above the largest controller number; OK stores it as 127.
        SetDlgItemTextA(dialog, kFilterFirstControllerEdit + 2, "300");
    };
    ASSERT_TRUE(RunMidiFilterDialog(nullptr));
    // The combo has one entry per controller starting at 0, so the index equals the controller
    // number.
    EXPECT_EQ(comboAfterTyping, 64) << "the entry of controller 64";
    EXPECT_EQ(editAfterChoice, "11");
    EXPECT_EQ(GetMidiFilterWord(0xB0), kFilterListedControllers);
    EXPECT_EQ(GetMidiFilterController(0), 64);
    EXPECT_EQ(GetMidiFilterController(1), 11);
    EXPECT_EQ(GetMidiFilterController(2), 127);
}

TEST_F(MidiOptionDialogs, TheStoredMessageTakesTheLowBytesOfWhatIsTypedOrPlayed)
{
    std::string shownStatus;
    g_script.inDialog = [&](HWND dialog) {
        shownStatus = Text(dialog, kMessageStatusItem);
        // 0x1FF is 511; its low byte 0xFF is stored, so the value is cut to eight bits and not
        // held to 127.
        SetDlgItemTextA(dialog, kMessageData1Item, "0x1FF");
        CheckDlgButton(dialog, kMessageFlagBCheck, BST_UNCHECKED);
    };
    ASSERT_TRUE(RunMidiMessageDialog(nullptr));
    EXPECT_EQ(shownStatus, "$90");
    EXPECT_EQ(GetProgramOptionValue(kStoredMessageData1Slot), 0xFF);
    EXPECT_EQ(GetProgramOptionValue(kStoredMessageData2Slot), 64);
    EXPECT_EQ(GetProgramOptionValue(kStoredMessageFlagASlot), 1);
    EXPECT_EQ(GetProgramOptionValue(kStoredMessageFlagBSlot), 0);

    // 0xF8 is the MIDI clock, which may arrive between other messages. The first message that
    // counts is 0xB3 7 100.
    g_script.played = {FakeMidiMessage(0xF8, 0, 0), FakeMidiMessage(0xB3, 7, 100)};
    g_script.inDialog = [](HWND dialog) { Click(dialog, kMessageListenButton); };
    // The first run listens and then cancels, so the played message reaches the fields but not the
    // stored options. The second run uses the same script with OK.
    g_script.cancel = true;
    ASSERT_FALSE(RunMidiMessageDialog(nullptr));
    EXPECT_EQ(GetProgramOptionValue(kStoredMessageStatusSlot), 0x90) << "nothing stored before OK";
    g_script.cancel = false;
    ASSERT_TRUE(RunMidiMessageDialog(nullptr));
    EXPECT_EQ(GetProgramOptionValue(kStoredMessageStatusSlot), 0xB3) << "the clock message is passed over";
    EXPECT_EQ(GetProgramOptionValue(kStoredMessageData1Slot), 7);
    EXPECT_EQ(GetProgramOptionValue(kStoredMessageData2Slot), 100);
}

TEST_F(MidiOptionDialogs, KeyZonesStoreTypedValuesAndListeningShowsTheChannelFromOne)
{
    // A value planted beforehand, so the 0 expected in this slot later must have been written by
    // OK.
    SetProgramOptionValue(kKeyZoneFirstSlot + 3, 77);
    MIDIPACKET low = FakeMidiMessage(0x90, 36, 80);
    low.virtChannel = 0;
    // A note-on with velocity 0 counts as a note-off in MIDI, so key 40 is passed over. Key 36
    // becomes the low key and 59 the high key.
    g_script.played = {FakeMidiMessage(0x90, 40, 0), low, FakeMidiMessage(0x90, 59, 70)};
    std::string shownChannel;
    g_script.inDialog = [&](HWND dialog) {
        // The buttons are ten ids apart, as are the fields: zone 0 has its channel, low and high
        // key in items 11, 12 and 13, and the channel of zone 1 is item 21.
        Click(dialog, kKeyZoneFirstButton + 10);
        shownChannel = Text(dialog, 21);
        // The largest number the field takes (one beyond it is refused).
        SetDlgItemTextA(dialog, 11, "65535");
        // A key can be typed as a note name or as a number: C4 is stored as 60, just as "72" is
        // stored as 72.
        SetDlgItemTextA(dialog, 12, "C4");
        SetDlgItemTextA(dialog, 13, "72");
    };
    ASSERT_TRUE(RunKeyZoneDialog(nullptr));
    EXPECT_EQ(g_script.listenTemplate, kNoteRangeListenTemplate);
    EXPECT_EQ(shownChannel, "1") << "a packet on channel 0 shows 1";
    const KeyZone second = GetKeyZone(1);
    EXPECT_EQ(second.channel, 1);
    EXPECT_EQ(second.lowKey, 36);
    EXPECT_EQ(second.highKey, 59);
    const KeyZone first = GetKeyZone(0);
    EXPECT_EQ(first.channel, int16_t(65535)) << "kept in 16 bits";
    EXPECT_EQ(first.lowKey, 60);
    EXPECT_EQ(first.highKey, 72);
    EXPECT_EQ(GetProgramOptionValue(kKeyZoneFirstSlot + 3), 0);
    EXPECT_EQ(GetKeyZone(2).channel, 0) << "an empty zone stays empty";
}

TEST_F(MidiOptionDialogs, TheClickMessagesStoreTheSendNoteOffFromTheOffStatusAndTheChoice)
{
    struct Case {
        const char* offStatus;
        // A note-off is sent when the typed status has its top bit set, as MIDI status bytes do.
        // 0x80 and $8F have it; 0 and 127 (0x7F) do not.
        bool sends;
    } const cases[] = {{"0", false}, {"0x80", true}, {"$8F", true}, {"127", false}};
    for (const Case& c : cases) {
        g_script.inDialog = [&](HWND dialog) {
            SetDlgItemTextA(dialog, kClickNoteOffStatusItem, c.offStatus);
            // Channels are typed from one and kept from zero, so 3 is read back as 2.
            SetDlgItemTextA(dialog, kClickChannelItem, "3");
            SetDlgItemTextA(dialog, kClickDurationItem, "120");
            Click(dialog, kClickChoiceFirstRadio);
        };
        ASSERT_TRUE(RunClickMessageDialog(nullptr));
        EXPECT_EQ(ClickSettings::SendsNoteOff(1), c.sends) << c.offStatus;
        EXPECT_EQ(ClickSettings::GetChannel(1, 1), 2);
        EXPECT_EQ(ClickSettings::GetDuration(1, 1), 120);
        EXPECT_EQ(GetProgramOptionValue(kClickChoiceSlot), 0);
    }
}

TEST_F(MidiOptionDialogs, ListeningForClickMessagesShowsTwoMessagesOrAnEmptySecondOne)
{
    // 0xFE is active sensing and is passed over, so this note-on is the one message heard and the
    // second stays missing.
    MIDIPACKET on = FakeMidiMessage(0x99, 42, 110);
    on.virtChannel = 9;
    g_script.played = {FakeMidiMessage(0xFE, 0, 0), on};
    std::string afterOne[5];
    g_script.inDialog = [&](HWND dialog) {
        Click(dialog, kClickListenButton);
        const int items[5] = {kClickChannelItem, kClickNoteOnStatusItem, kClickNoteOnData1Item,
                              kClickNoteOffStatusItem, kClickNoteOffData2Item};
        for (int i = 0; i < 5; ++i)
            afterOne[i] = Text(dialog, items[i]);
    };
    ASSERT_TRUE(RunClickMessageDialog(nullptr));
    // The channel field follows the second message. The note-on alone, on channel 9 counted from
    // zero, does not make it show 10.
    EXPECT_EQ(afterOne[0], "1") << "the missing second message shows channel 1";
    EXPECT_EQ(afterOne[1], "$99");
    EXPECT_EQ(afterOne[2], "$2A");
    EXPECT_EQ(afterOne[3], "$00");
    EXPECT_EQ(afterOne[4], "$00");
    uint8_t status = 0, key = 0, velocity = 0;
    ClickSettings::GetNoteOn(1, 1, &status, &key, &velocity);
    EXPECT_EQ(status, 0x99);
    EXPECT_EQ(key, 42);
    EXPECT_EQ(velocity, 110);
    // The missing second message left the off status at $00, so no note-off is sent.
    EXPECT_FALSE(ClickSettings::SendsNoteOff(1));

    MIDIPACKET off = FakeMidiMessage(0x89, 42, 0);
    off.virtChannel = 9;
    // The script still holds the lambda from above, so this run listens again, now with a message
    // for both halves.
    g_script.played = {on, off};
    ASSERT_TRUE(RunClickMessageDialog(nullptr));
    EXPECT_EQ(ClickSettings::GetChannel(1, 1), 9);
    ClickSettings::GetNoteOff(1, 1, &status, &key, &velocity);
    EXPECT_EQ(status, 0x89);
    EXPECT_EQ(key, 42);
    EXPECT_TRUE(ClickSettings::SendsNoteOff(1));
}

}  // namespace midi_option_dialogs_test
