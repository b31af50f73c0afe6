// The MIDI import options: their defaults, the staff setup mode's flag, the
// fixed auto-setup parameters, the slots they keep in the program options
// array and the paste options dialog.
#include <gtest/gtest.h>

#include <vector>

#include "stv/pagetools/midi_paste_options_dialog.h"
#include "stv/options/program_options.h"
#include "velmar/midifile/midi_import_options.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace {

// These tests all work on the one shared object behind GetMidiImportOptions(), some through the
// free Get/Set functions and some by writing its fields. What one test leaves there would be seen
// by the next, so the reset in TearDown is what lets the tests run in any order.
class MidiImportOptionSlots : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no dialog is opened when the
    // resource library did not load. TearDown still runs.
    void SetUp() override { ASSERT_TRUE(LoadResourceLibrary()); }
    void TearDown() override
    {
        // Assigning a freshly built object resets all its fields at once, including fields added
        // later.
        GetMidiImportOptions() = MidiImportOptions();
        StvSetModalDialogDriver(nullptr, nullptr);
    }
};

// Zero presses no check box; another value is the control id whose WM_COMMAND is sent before the
// closing button.
int g_toggle = 0;
bool g_cancel = false;

// The driver is a plain function pointer and cannot capture, so the test passes its wishes through
// g_toggle and g_cancel.
void AnswerPasteOptions(HWND dialog, int templateId, void*)
{
    if (templateId != kMidiPasteOptionsDialog)
        return;
    // The check box has to come before the button, since OK or Cancel ends the dialog.
    if (g_toggle)
        SendMessageA(dialog, WM_COMMAND, WPARAM(g_toggle), 0);
    SendMessageA(dialog, WM_COMMAND, WPARAM(g_cancel ? IDCANCEL : IDOK), 0);
}

}  // namespace

TEST_F(MidiImportOptionSlots, TheDefaultsAreThoseOfANewInstallation)
{
    EXPECT_EQ(GetImportRunOptionsStep(), 1);
    EXPECT_EQ(GetImportSecondSwitch(), 1);
    EXPECT_EQ(GetImportIntoDocumentSwitch(), 1);
    EXPECT_EQ(GetImportKeyChoice(), 110);
    EXPECT_EQ(GetImportTimeSigChoice(), 150);
    EXPECT_EQ(GetImportStoredKey(), 0);
    MidiAutoSetupParams params;
    EXPECT_EQ(GetImportAutoSetupKey(&params), 1);
    EXPECT_EQ(params.keyFlag, 1);
    EXPECT_EQ(params.key, 9);
    EXPECT_EQ(GetImportAutoSetupValue1(), 1);
    EXPECT_EQ(GetImportAutoSetupValue2(), 4);
}

TEST_F(MidiImportOptionSlots, TheStaffSetupModeAnswersZeroWhileTheFlagIsSet)
{
    SetStaffSetupMode(3);
    EXPECT_EQ(GetStaffSetupMode(false), 3);
    EXPECT_EQ(GetStaffSetupMode(true), 0);
}

TEST_F(MidiImportOptionSlots, TheOptionsStepSetsTheDialogCaptureAndGoesOn)
{
    // Cleared first, so the 1 found afterwards must have been set by the step itself.
    GetMidiImportOptions().tdialCap = 0;
    EXPECT_TRUE(RunImportOptionsStep());
    EXPECT_EQ(GetMidiImportOptions().tdialCap, 1);
}

TEST_F(MidiImportOptionSlots, PersistingOptionsTravelThroughTheProgramOptionsArray)
{
    SetImportKeyChoice(140);
    SetImportTimeSigChoice(160);
    SetImportStoredKey(0x0103);
    TIMESIG three;
    three.beats = 3;
    three.beatDuration = 1024;
    SetImportStoredTimeSig(three);
    // Both switches start at 1, so 0 is the value that shows they were really carried.
    SetImportRunOptionsStep(0);
    SetImportSecondSwitch(0);
    SetStaffSetupMode(2);
    // The array starts as zeros, so a 0 in a slot does not yet prove that it was written. Reading
    // the array back below settles it: the reset switches are 1 and must turn to 0.
    std::vector<int32_t> array(kProgramOptionsArraySize, 0);
    GetProgramOptionsArray(array.data());
    EXPECT_EQ(array[9], 140);
    EXPECT_EQ(array[10], 160);
    EXPECT_EQ(array[255], 0);
    EXPECT_EQ(array[256], 3);
    EXPECT_EQ(array[257], 1024);
    EXPECT_EQ(array[259], 0x0103);
    EXPECT_EQ(array[287], 0);
    EXPECT_EQ(array[288], 1);

    // Without this reset the checks below would pass even if nothing were read from the array.
    GetMidiImportOptions() = MidiImportOptions();
    SetProgramOptionsFromArray(array.data());
    EXPECT_EQ(GetImportKeyChoice(), 140);
    EXPECT_EQ(GetImportTimeSigChoice(), 160);
    EXPECT_EQ(GetImportStoredKey(), 0x0103);
    EXPECT_EQ(GetImportStoredTimeSig().beats, 3);
    EXPECT_EQ(GetImportStoredTimeSig().beatDuration, 1024);
    EXPECT_EQ(GetImportRunOptionsStep(), 0);
    EXPECT_EQ(GetImportSecondSwitch(), 0);
    EXPECT_EQ(GetImportIntoDocumentSwitch(), 1);
    EXPECT_EQ(GetStaffSetupMode(false), 0) << "the staff setup mode has no slot";
}

TEST_F(MidiImportOptionSlots, ThePasteDialogStoresBothSwitchesOnOkOnly)
{
    StvSetModalDialogDriver(AnswerPasteOptions, nullptr);
    GetMidiImportOptions().tdialCap = 1;
    GetMidiImportOptions().mexprCap = 0;
    // Three runs share this state. The first turns mexprCap from 0 to 1 with OK, the second
    // toggles tdialCap but cancels, and the third toggles it with OK, from 1 to 0.
    g_toggle = kPasteExpressionCaptureCheck;
    g_cancel = false;
    EXPECT_TRUE(RunMidiPasteOptionsDialog(nullptr));
    EXPECT_EQ(GetMidiImportOptions().tdialCap, 1);
    EXPECT_EQ(GetMidiImportOptions().mexprCap, 1);
    g_toggle = kPasteDialogCaptureCheck;
    g_cancel = true;
    EXPECT_FALSE(RunMidiPasteOptionsDialog(nullptr));
    EXPECT_EQ(GetMidiImportOptions().tdialCap, 1);
    g_cancel = false;
    EXPECT_TRUE(RunMidiPasteOptionsDialog(nullptr));
    EXPECT_EQ(GetMidiImportOptions().tdialCap, 0);
    // Still 1 from the first run: OK writes back the switch that was not touched as it was.
    EXPECT_EQ(GetMidiImportOptions().mexprCap, 1);
}
