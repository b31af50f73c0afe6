// The fit-music choices and the per-string values of tablature notes: what
// is stored on OK, the refusal of no measures per system, the values put
// back inside 1 to 128, and a string's value taken from a played note.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "stv/dialogs/fit_music_dialogs.h"
#include "stv/dialogs/midi_listen_dialog.h"
#include "mfc/afxwin.h"
#include "support/fake_midi_input.h"
#include "velmar/records/string_channels.h"
#include "velmar/util/app_globals.h"
#include "win32/windows.h"

namespace fit_music_dialogs_test {

using namespace fake_midi_input;

// Holds what the next main dialog should be put through. The reference is used both to set and to
// call it; an empty function means the dialog is left alone.
std::function<void(HWND)>& MainDriver()
{
    static std::function<void(HWND)> driver;
    return driver;
}

// Called for modal dialogs of either kind and told apart by template. The listen dialog opens
// while the main driver is still inside its own click, so it is handled here and must not reach
// the main driver a second time.
void Drive(HWND dialog, int templateId, void*)
{
    if (templateId == kStringChannelsListenTemplate) {
        // Timer messages stand in for the passing of time. A tick may close the dialog when a note
        // has arrived, so the window is checked before each one; if four ticks were not enough,
        // Escape ends it and the test cannot hang.
        for (int i = 0; i < 4 && IsWindow(dialog); ++i)
            SendMessageA(dialog, WM_TIMER, kTimedMidiDialogTimer, 0);
        if (IsWindow(dialog))
            SendMessageA(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
        return;
    }
    if (MainDriver())
        MainDriver()(dialog);
}

// BM_CLICK goes to the button itself, so a check box changes state as well as telling its dialog.
// Notify below sends only the dialog's message.
void Click(HWND dialog, int item) { SendMessageA(GetDlgItem(dialog, item), BM_CLICK, 0, 0); }
void Notify(HWND dialog, int item, WORD code)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}
// The message is sent, not posted, so the dialog has handled the new text by the time this
// returns.
void Type(HWND dialog, int item, const char* text)
{
    SetDlgItemTextA(dialog, item, text);
    Notify(dialog, item, EN_CHANGE);
}
std::string Text(HWND dialog, int item)
{
    char buffer[64] = {};
    GetDlgItemTextA(dialog, item, buffer, int(sizeof buffer));
    return buffer;
}
bool Checked(HWND dialog, int item) { return IsDlgButtonChecked(dialog, item) == BST_CHECKED; }

// Points class dialogs at the resource library, attaches the fake MIDI driver and resets the two
// global stores these dialogs write to. The reset happens before and after each test, so values
// stored by OK do not leak into the next.
class FitMusicDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        // The class dialogs' templates come from the resource library.
        keptAfxResources = AfxGetResourceHandle();
        AfxSetResourceHandle(ResourceLibraryHandle);
        AttachFakeMidiDriver();
        StvSetModalDialogDriver(Drive, nullptr);
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
        GetFitMusicSettings() = FitMusicSettings();
        ResetPerStringValues();
    }
    void TearDown() override
    {
        MainDriver() = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        GetFitMusicSettings() = FitMusicSettings();
        ResetPerStringValues();
        DetachFakeMidiDriver();
        // The old handle goes back before the library is freed, so the framework is not left
        // pointing at an unloaded module.
        AfxSetResourceHandle(keptAfxResources);
        FreeResourceLibrary();
    }
    // The driver is set before DoModal because the call returns only once the dialog has closed,
    // and the driver is what closes it. It is emptied afterwards, as it usually captures locals of
    // the calling test by reference.
    template <class Dialog>
    static INT_PTR Run(const std::function<void(HWND)>& drive)
    {
        MainDriver() = drive;
        Dialog dialog;
        const INT_PTR result = dialog.DoModal();
        MainDriver() = nullptr;
        return result;
    }

    // Fit Music with `text` typed into `field` and OK pressed, refused:
    // the dialog stayed open (and was cancelled) with one message, its text.
    static void RefusedOnOk(int field, const char* text, std::string* message)
    {
        bool openAfterOk = false;
        const INT_PTR result = Run<SCFitMusicDlg>([&](HWND dialog) {
            Type(dialog, field, text);
            Click(dialog, IDOK);
            // Has to be read between the two clicks: after Cancel the window is gone whether or
            // not OK was refused.
            openAfterOk = IsWindow(dialog) != FALSE;
            Click(dialog, IDCANCEL);
        });
        EXPECT_TRUE(openAfterOk);
        EXPECT_EQ(result, IDCANCEL);
        // Expects exactly one message, so a test calling this more than once clears the log in
        // between. A failed ASSERT leaves `message` unset, which is why callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(StvMessageBoxLogCount(), 1);
        StvMessageBoxRecord box{};
        ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
        *message = box.text;
    }

    HINSTANCE keptAfxResources = nullptr;
};

TEST_F(FitMusicDialogs, NoMeasuresPerSystemWithTheFirstChoiceIsRefusedAndTheDialogStaysOpen)
{
    std::string message;
    ASSERT_NO_FATAL_FAILURE(RefusedOnOk(kFitMusicMeasuresField, "0", &message));
    EXPECT_NE(message.find("measure per system"), std::string::npos) << message;
    // 4 is the count from the reset settings, not the 0 that was typed.
    EXPECT_EQ(GetFitMusicSettings().measuresPerSystem, 4) << "the count is not stored";
    EXPECT_EQ(GetFitMusicSettings().choice, kFitMusicFirstChoice);
}

// A measure beyond the last a score can hold, typed as the range's first
// or last: refused with the range named, the dialog open, nothing stored.
TEST_F(FitMusicDialogs, AMeasureBeyondTheLastAScoreHoldsIsRefusedAndNothingIsStored)
{
    // Both ends of the range are tried alone. The log and the settings are reset on each turn,
    // since RefusedOnOk counts messages and the checks compare with the defaults.
    for (const int field : {kFitMusicFirstMeasureField, kFitMusicLastMeasureField}) {
        SCOPED_TRACE(field);
        StvClearMessageBoxLog();
        GetFitMusicSettings() = FitMusicSettings();
        std::string message;
        // One more than 32767, the largest value that is taken, as the run at the end of this test
        // shows.
        ASSERT_NO_FATAL_FAILURE(RefusedOnOk(field, "32768", &message));
        EXPECT_EQ(message, "Enter a whole number from 0 to 32767.");
        EXPECT_EQ(GetFitMusicSettings().firstMeasure, FitMusicSettings().firstMeasure);
        EXPECT_EQ(GetFitMusicSettings().lastMeasure, FitMusicSettings().lastMeasure);
        // Typing a measure already switches the dialog to the range, so an unchanged flag shows
        // that the refusal came before anything was written.
        EXPECT_EQ(GetFitMusicSettings().wholeFlag, FitMusicSettings().wholeFlag) << "nothing stored";
    }
    // The last measure a score holds is taken.
    const INT_PTR result = Run<SCFitMusicDlg>([&](HWND dialog) {
        Type(dialog, kFitMusicLastMeasureField, "32767");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(GetFitMusicSettings().lastMeasure, 32767);
}

TEST_F(FitMusicDialogs, WithAnotherChoiceNoMeasuresIsStored)
{
    const INT_PTR result = Run<SCFitMusicDlg>([&](HWND dialog) {
        Type(dialog, kFitMusicMeasuresField, "0");
        // The same 0 is refused with the first choice selected, so the radio button has to move
        // before OK. CheckRadioButton sends no click; the dialog must read the buttons themselves
        // on OK.
        CheckRadioButton(dialog, kFitMusicFirstChoice, kFitMusicLastChoice, kFitMusicFirstChoice + 1);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    EXPECT_EQ(GetFitMusicSettings().measuresPerSystem, 0);
    EXPECT_EQ(GetFitMusicSettings().choice, kFitMusicFirstChoice + 1);
}

TEST_F(FitMusicDialogs, AnEmptyLastMeasureRunsToTheEndAndATypedOneComesBack)
{
    bool rangeChosen = false;
    Run<SCFitMusicDlg>([&](HWND dialog) {
        Type(dialog, kFitMusicLastMeasureField, "12");
        // Read before OK, while the buttons still exist.
        rangeChosen = Checked(dialog, kFitMusicRangeRadio);
        Click(dialog, kFitMusicOptionCheck);
        Click(dialog, IDOK);
    });
    EXPECT_TRUE(rangeChosen) << "typing a measure chooses the range";
    EXPECT_EQ(GetFitMusicSettings().lastMeasure, 12);
    EXPECT_EQ(GetFitMusicSettings().wholeFlag, 0);
    EXPECT_EQ(GetFitMusicSettings().option, 1) << "the check box shows the option byte inverted";

    std::string shown;
    // No reset between the two runs: this dialog opens on the settings stored by the first, which
    // is where the 12 comes from.
    Run<SCFitMusicDlg>([&](HWND dialog) {
        shown = Text(dialog, kFitMusicLastMeasureField);
        // An empty field is not an error and not measure 0: it is stored as kFitMusicToTheEnd.
        Type(dialog, kFitMusicLastMeasureField, "");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(shown, "12");
    EXPECT_EQ(GetFitMusicSettings().lastMeasure, kFitMusicToTheEnd);
    EXPECT_EQ(GetFitMusicSettings().firstMeasure, 1);
}

TEST_F(FitMusicDialogs, AStringValueLeavingTheFieldIsPutBackInsideOneTo128)
{
    struct Case {
        const char* typed;
        const char* shown;
    };
    // One value below the range, one above, the upper limit itself and one well inside: 0 becomes
    // 1 and 300 becomes 128, the others stay.
    const Case cases[] = {{"0", "1"}, {"300", "128"}, {"128", "128"}, {"64", "64"}};
    for (const Case& c : cases) {
        std::string shown;
        Run<SCMidiTabChannelsDlg>([&](HWND dialog) {
            SetDlgItemTextA(dialog, kStringChannelsFirstField, c.typed);
            // Setting the text alone does not correct it; the value is put back into range when
            // the field reports that it lost the focus.
            Notify(dialog, kStringChannelsFirstField, EN_KILLFOCUS);
            shown = Text(dialog, kStringChannelsFirstField);
            Click(dialog, IDCANCEL);
        });
        EXPECT_EQ(shown, c.shown) << c.typed;
    }
}

TEST_F(FitMusicDialogs, OkStoresEveryStringZeroBasedOnlyWhileTheBoxIsOn)
{
    Run<SCMidiTabChannelsDlg>([&](HWND dialog) {
        // A field's id is the base plus the string number. Fields show 1 to 128 and the store
        // holds 0 to 127, so 10 is stored as 9. The 300 never loses the focus here, yet ends as
        // 127: OK limits the values too.
        SetDlgItemTextA(dialog, kStringChannelsFieldBase + 5, "10");
        SetDlgItemTextA(dialog, kStringChannelsFieldBase + 24, "300");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(GetPerStringValue(5), 9);
    EXPECT_EQ(GetPerStringValue(24), 127);
    EXPECT_EQ(GetPerStringValue(1), 0);

    bool fieldsOff = false;
    Run<SCMidiTabChannelsDlg>([&](HWND dialog) {
        // The box starts on after the reset, so one click turns it off and greys the fields and
        // the listen button.
        Click(dialog, kStringChannelsEnableCheck);
        fieldsOff = !IsWindowEnabled(GetDlgItem(dialog, kStringChannelsFirstField)) &&
                    !IsWindowEnabled(GetDlgItem(dialog, kStringChannelsListenButton));
        // Would be stored as 19 if the fields were still read.
        SetDlgItemTextA(dialog, kStringChannelsFieldBase + 5, "20");
        Click(dialog, IDOK);
    });
    EXPECT_TRUE(fieldsOff);
    EXPECT_FALSE(IsPerStringValueEnabled());
    EXPECT_EQ(GetPerStringValue(5), 9) << "no string value is written with the box off";
}

// Strings 3 and 4 would read the listen button and the check box as their
// fields: they keep their values, and the button keeps its caption.
TEST_F(FitMusicDialogs, StringsWhoseIdsAreOtherControlsKeepTheirValues)
{
    // Two different values, so that overwriting either string, or mixing the two up, would show
    // after OK.
    SetPerStringValue(3, 40);
    SetPerStringValue(4, 41);
    std::string caption;
    Run<SCMidiTabChannelsDlg>([&](HWND dialog) {
        caption = Text(dialog, kStringChannelsListenButton);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(caption, "Listen: string 1");
    EXPECT_EQ(GetPerStringValue(3), 40);
    EXPECT_EQ(GetPerStringValue(4), 41);
    EXPECT_TRUE(IsPerStringValueEnabled());
}

TEST_F(FitMusicDialogs, TheListenButtonTakesTheCurrentStringsValueFromAPlayedChannel)
{
    MIDIPACKET note = FakeMidiMessage(MIDI_KEYON, 52, 90);
    // Channels count from zero in the packet: 6 appears in the field as 7.
    note.virtChannel = 6;
    // Queued before the dialog opens; the packet waits there until the listen dialog is ticked by
    // Drive.
    QueueFakeMidi(note);
    std::string caption, second, first;
    Run<SCMidiTabChannelsDlg>([&](HWND dialog) {
        // Focus decides which string is current, and with it the button's caption and the field
        // the played note fills.
        Notify(dialog, kStringChannelsSecondField, EN_SETFOCUS);
        caption = Text(dialog, kStringChannelsListenButton);
        // Does not return until the nested listen dialog has closed, so the second field can be
        // read straight after.
        Click(dialog, kStringChannelsListenButton);
        second = Text(dialog, kStringChannelsSecondField);
        first = Text(dialog, kStringChannelsFirstField);
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(caption, "Listen: string 2");
    EXPECT_EQ(second, "7");
    EXPECT_EQ(first, "1");
}

}  // namespace fit_music_dialogs_test
