// Choosing the continuous data a transcription keeps, by hand and by
// playing it, and the hidden-music question.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "stv/dialogs/continuous_data_dialogs.h"
#include "stv/dialogs/midi_listen_dialog.h"
#include "mfc/afxwin.h"
#include "support/fake_midi_input.h"
#include "velmar/util/app_globals.h"
#include "win32/windows.h"

namespace continuous_data_dialogs_test {

using namespace fake_midi_input;

// Plays a person's part in the continuous data dialog, the listening dialog it opens and the
// hidden-music dialog. Drive is installed as the driver of modal dialogs and chooses by template:
// the listening dialog gets a timer tick and then the command in ListenEnd, and other dialogs get
// the script held in MainDriver. A test queues fake MIDI first and then opens the dialog with its
// script, since the messages are read during the nested listening dialog. The fixture clears the
// program's options for a test and puts them back afterwards.
std::function<void(HWND)>& MainDriver()
{
    static std::function<void(HWND)> driver;
    return driver;
}
// How the listening dialog ends after reading what was queued.
int& ListenEnd()
{
    // Static, so it outlives a test that sets IDCANCEL. SetUp puts IDOK back for the next one.
    static int command = IDOK;
    return command;
}

void Drive(HWND dialog, int templateId, void*)
{
    if (templateId == kContinuousDataListenTemplate) {
        // Sending the timer message directly has the queued MIDI read at once, without waiting for
        // a real timer. It must come before the closing command, or the dialog would end with
        // nothing heard.
        SendMessageA(dialog, WM_TIMER, kTimedMidiDialogTimer, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(ListenEnd(), BN_CLICKED), 0);
        // The main script belongs to the outer dialog, which is still running it. Without this
        // return it would start a second time inside the listening dialog.
        return;
    }
    // Calling an empty std::function throws, so a dialog opened with no script set is left alone.
    if (MainDriver())
        MainDriver()(dialog);
}

void Click(HWND dialog, int item) { SendMessageA(GetDlgItem(dialog, item), BM_CLICK, 0, 0); }
void Type(HWND dialog, int item, const char* text)
{
    SetDlgItemTextA(dialog, item, text);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}
std::string Text(HWND dialog, int item)
{
    char buffer[64] = {};
    GetDlgItemTextA(dialog, item, buffer, int(sizeof buffer));
    return buffer;
}
bool Checked(HWND dialog, int item) { return IsDlgButtonChecked(dialog, item) == BST_CHECKED; }
bool Enabled(HWND dialog, int item) { return IsWindowEnabled(GetDlgItem(dialog, item)) != FALSE; }

class ContinuousDataDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        // The class dialogs' templates come from the resource library.
        keptAfxResources = AfxGetResourceHandle();
        // The handle is valid once the library has loaded, so the load comes first and its failure
        // ends SetUp here.
        AfxSetResourceHandle(ResourceLibraryHandle);
        AttachFakeMidiDriver();
        StvSetModalDialogDriver(Drive, nullptr);
        ListenEnd() = IDOK;
        // The copy must be taken before Clear, as TearDown writes it back. Tests then start from
        // the same state: flag A on and controllers the one kind turned on.
        saved = GetCaptoContDataOptions();
        CaptoContDataOptions& options = GetCaptoContDataOptions();
        options.Clear();
        options.SetFlagA(true);
        options.SetKind(MIDI_CONTROLLER, true);
    }
    void TearDown() override
    {
        GetCaptoContDataOptions() = saved;
        MainDriver() = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        DetachFakeMidiDriver();
        // MFC gets its earlier resource handle back before the library is freed, so that it is not
        // left holding the handle of an unloaded module.
        AfxSetResourceHandle(keptAfxResources);
        FreeResourceLibrary();
    }
    // The script must be in place before DoModal, which does not return until the dialog has
    // closed. It is dropped afterwards because it refers to locals of the calling test.
    static INT_PTR Run(const std::function<void(HWND)>& drive)
    {
        MainDriver() = drive;
        SCCaptoContDataDlg dialog;
        const INT_PTR result = dialog.DoModal();
        MainDriver() = nullptr;
        return result;
    }

    CaptoContDataOptions saved;
    HINSTANCE keptAfxResources = nullptr;
};

TEST_F(ContinuousDataDialogs, FiveDifferentControllersTurnOnAllAndKeepTheFirstFour)
{
    ContinuousDataListening listening;
    // The repeated 7 is not counted again, so 7, 10, 11 and 64 fill the four slots. Controller 1
    // is then the fifth different one and turns on flag B, while the slots stay as they were.
    for (uint8_t controller : {7, 10, 7, 11, 64, 1, 2})
        listening.Take(FakeMidiMessage(MIDI_CONTROLLER | 2, controller, 90));
    EXPECT_TRUE(listening.heard.IsFlagB());
    EXPECT_TRUE(listening.heard.IsKindOn(MIDI_CONTROLLER));
    const uint8_t kept[] = {7, 10, 11, 64};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(listening.heard.GetController(i), kept[i]) << i;
    }
}

TEST_F(ContinuousDataDialogs, ProgramChangesAloneThenOkTurnOnAllControllers)
{
    QueueFakeMidi(FakeMidiMessage(MIDI_PATCH_CHANGE, 12, 0));
    // A note between the program changes does not count as continuous data, so the case is still
    // one of program changes alone.
    QueueFakeMidi(FakeMidiMessage(MIDI_KEYON, 60, 90));
    QueueFakeMidi(FakeMidiMessage(MIDI_PATCH_CHANGE, 13, 0));
    bool allShown = false, programShown = false, controllersShown = true;
    Run([&](HWND dialog) {
        // The click opens the listening dialog and comes back when that has ended, so the checks
        // read next already reflect what was heard.
        Click(dialog, kContDataListenButton);
        allShown = Checked(dialog, kContDataAllControllersRadio);
        programShown = Checked(dialog, kContDataProgramCheck);
        controllersShown = Checked(dialog, kContDataControllersCheck);
        Click(dialog, IDCANCEL);
    });
    EXPECT_TRUE(allShown);
    EXPECT_TRUE(programShown);
    EXPECT_FALSE(controllersShown);
    EXPECT_FALSE(GetCaptoContDataOptions().IsFlagB()) << "the program's options wait for the dialog's own OK";
}

TEST_F(ContinuousDataDialogs, ListeningCancelledShowsNothingHeard)
{
    ListenEnd() = IDCANCEL;
    QueueFakeMidi(FakeMidiMessage(MIDI_PITCHWHEEL, 0, 64));
    bool pitchShown = true;
    Run([&](HWND dialog) {
        Click(dialog, kContDataListenButton);
        pitchShown = Checked(dialog, kContDataPitchBendCheck);
        Click(dialog, IDCANCEL);
    });
    EXPECT_FALSE(pitchShown);
}

TEST_F(ContinuousDataDialogs, ControllersTypedAreStoredPackedAndNoneForEmptyOrTooLarge)
{
    struct Case {
        const char* typed[4];
        uint8_t stored[4];
    };
    // An empty field, a repeated number and one too large are dropped, and the rest move up. "7",
    // "", "7", "10" is stored as 7, 10, and "300", "64", "", "1" as 64, 1. The value 255 marks a
    // slot without a controller.
    const Case cases[] = {
        {{"7", "", "7", "10"}, {7, 10, 255, 255}},
        {{"300", "64", "", "1"}, {64, 1, 255, 255}},
    };
    for (const Case& c : cases) {
        Run([&](HWND dialog) {
            Click(dialog, kContDataListedControllersRadio);
            for (int i = 0; i < 4; ++i)
                Type(dialog, kContDataFirstNumberField + i, c.typed[i]);
            Click(dialog, IDOK);
        });
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(GetCaptoContDataOptions().GetController(i), c.stored[i]) << c.typed[0] << " slot " << i;
        }
        EXPECT_FALSE(GetCaptoContDataOptions().IsFlagB());
    }
}

TEST_F(ContinuousDataDialogs, UncheckingKeepDisablesEveryChoiceButItself)
{
    std::vector<int> enabledAfter;
    bool numbersWhileListed = false;
    Run([&](HWND dialog) {
        Click(dialog, kContDataListedControllersRadio);
        // Shows that the number items were enabled beforehand, so finding them disabled later is
        // the work of the keep check.
        numbersWhileListed = Enabled(dialog, kContDataFirstNumberField) && Enabled(dialog, kContDataFirstControllerCombo);
        Click(dialog, kContDataKeepCheck);
        // Asks every id from 57199 to 57214. An id without a control counts as disabled, since
        // IsWindowEnabled answers false for a null window.
        for (int item = 57199; item <= 57214; ++item) {
            if (Enabled(dialog, item)) {
                enabledAfter.push_back(item);
            }
        }
        Click(dialog, IDCANCEL);
    });
    EXPECT_TRUE(numbersWhileListed);
    EXPECT_EQ(enabledAfter, std::vector<int>{kContDataKeepCheck});
}

TEST_F(ContinuousDataDialogs, TypingANumberSelectsItsControllerAndChoosingOneWritesIt)
{
    int typedSelection = -1;
    std::string written, chosen;
    Run([&](HWND dialog) {
        Click(dialog, kContDataListedControllersRadio);
        Type(dialog, kContDataFirstNumberField, "7");
        HWND combo = GetDlgItem(dialog, kContDataFirstControllerCombo);
        typedSelection = int(SendMessageA(combo, CB_GETCURSEL, 0, 0));
        // CB_SETCURSEL sends no notification, so the script sends CBN_SELCHANGE itself further
        // down.
        SendMessageA(combo, CB_SETCURSEL, 10, 0);
        char item[64] = {};
        SendMessageA(combo, CB_GETLBTEXT, 10, reinterpret_cast<LPARAM>(item));
        // The list text begins with the controller's number and atoi stops at the first character
        // that is not a digit. The expected text thus comes from the list itself and not from a
        // fixed number.
        chosen = std::to_string(std::atoi(item));
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kContDataFirstControllerCombo, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo));
        written = Text(dialog, kContDataFirstNumberField);
        Click(dialog, IDCANCEL);
    });
    EXPECT_GE(typedSelection, 0);
    EXPECT_EQ(written, chosen) << "the number of the controller chosen";
}

TEST_F(ContinuousDataDialogs, TheHiddenMusicAnswerIsKeptOnOk)
{
    SetHiddenMusicChoice(false);
    bool secondOffered = false;
    // Set directly because Run opens the continuous data dialog. The false choice given before
    // shows as the second radio, and the first radio stands for true.
    MainDriver() = [&](HWND dialog) {
        secondOffered = Checked(dialog, kHiddenMusicSecondRadio);
        Click(dialog, kHiddenMusicFirstRadio);
        Click(dialog, IDOK);
    };
    SCHiddenMusicDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    MainDriver() = nullptr;
    EXPECT_TRUE(secondOffered);
    EXPECT_TRUE(GetHiddenMusicChoice());
    SetHiddenMusicChoice(false);
}

}  // namespace continuous_data_dialogs_test
