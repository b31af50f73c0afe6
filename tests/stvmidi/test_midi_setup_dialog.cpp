/*
 * Runs the driver's port set-up dialog against memory MIDI devices and an INI file in a temporary
 * folder, and plays the part of the program that offers instruments. A test writes the INI file
 * and starts the driver with InitWith; Configure then opens the dialog and hands its window to the
 * test's steps. The steps work the controls by messages and end the dialog with OK or Cancel.
 * Afterwards the test compares the dialog's result, the INI text, the logged message boxes and
 * what the driver passed to the QMCB_ functions, which share one FakeVstHost with the tests.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "modal_dialog_steps.h"
#include "stvmidi/driver_utilities.h"
#include "stvmidi_test_binding.h"
#include "win32/winuser.h"

// The program's VST instruments as this test program offers them: none
// unless a test names some; every port choice the driver hands over is kept.
namespace midi_setup_dialog_test {

// portInstrument is indexed by the synthesiser port counted from 0, so entry 0 belongs to
// synthesiser port 1. namesAsked counts the requests for the list of names, and told keeps the
// messages in the order they came.
struct FakeVstHost {
    std::vector<std::string> instruments;
    std::string portInstrument[8];
    int namesAsked = 0;
    std::vector<std::string> told;
};

// The QMCB_ functions get no context argument, so they and the tests meet in this one static
// object. It lasts as long as the process, which is why SetUp replaces its contents before each
// test.
FakeVstHost& VstHost()
{
    static FakeVstHost host;
    return host;
}

}  // namespace midi_setup_dialog_test

extern "C" {

// Writes the names one after another, each with its NUL, and closes the list with one more NUL;
// the result is the number of names written. size must be at least 1, because the closing NUL is
// written even when no name fits. C linkage and default visibility keep the name plain and
// exported from the test program.
__attribute__((visibility("default"))) int32_t QMCB_GetVstInstrumentNames(char* buffer, int32_t size)
{
    ++midi_setup_dialog_test::VstHost().namesAsked;
    int32_t count = 0;
    size_t used = 0;
    for (const std::string& name : midi_setup_dialog_test::VstHost().instruments) {
        // The 2 covers the name's own NUL and the closing one. "Kars" needs 4 + 2 = 6 bytes in an
        // empty buffer; with 5 it is left out. The first name that does not fit ends the list,
        // even if a shorter one follows.
        if (used + name.size() + 2 > size_t(size))
            break;
        std::memcpy(buffer + used, name.c_str(), name.size() + 1);
        used += name.size() + 1;
        ++count;
    }
    buffer[used] = '\0';
    return count;
}

// The name is stored before it is looked up, so a test sees the driver's choice even when the
// answer is false because the instrument is not listed. A port outside 0 to 7 stores nothing. name
// must not be null, since it is copied into a string.
__attribute__((visibility("default"))) bool QMCB_SetVstPortInstrument(int32_t port, const char* name)
{
    midi_setup_dialog_test::FakeVstHost& host = midi_setup_dialog_test::VstHost();
    if (port < 0 || port > 7)
        return false;
    host.portInstrument[port] = name;
    for (const std::string& listed : host.instruments)
        if (listed == name)
            return true;
    return false;
}

// The text is copied, so it can be checked after the driver has let go of its own buffer.
__attribute__((visibility("default"))) bool QMCB_TellOnceStarted(const char* text)
{
    midi_setup_dialog_test::VstHost().told.push_back(text);
    return true;
}

}  // extern "C"

// The set-up dialog of the MIDI ports, driven by messages, on the platform's
// memory MIDI devices and a real INI file.
namespace midi_setup_dialog_test {

using namespace stvmidi_test_binding;

constexpr int kSetupPortIndex = 0;
// One string holds the whole list, with a newline between two device names.
constexpr const char* kSetupOutputs = "Loop Synth A\nLoop Synth B";
constexpr const char* kSetupInputs = "Loop Keys MIDI In\nLoop Pads";

// Returns the value of the first line that begins with the key, without regard to sections. A
// missing key and an empty value both give "", so a test that expects "" could not tell them
// apart.
std::string SetupIniValue(const std::string& text, const std::string& key)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The match has to start at the first character and include the "=". That keeps SyncMaster
        // from finding the line of MTCSyncMaster, and OutName1 from finding a longer key that
        // begins the same way.
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return "";
}

// Selects an entry by its text, searching the whole list because of the start index -1. In the
// Win32 API, CB_SETCURSEL sends no notification to the dialog, so this only changes what the
// dialog finds when it reads the list. A failed ASSERT returns from this helper, not from the
// test's steps.
void Choose(HWND dialog, int listId, const char* text)
{
    const LRESULT at = SendDlgItemMessageA(dialog, listId, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text));
    ASSERT_GE(at, 0) << text;
    SendDlgItemMessageA(dialog, listId, CB_SETCURSEL, WPARAM(at), 0);
}

std::string ListText(HWND dialog, int listId, int index)
{
    // CB_GETLBTEXT is not told the size of the buffer, so an entry has to be shorter than 128
    // characters. If the index is refused, the text stays empty.
    char text[128] = "";
    SendDlgItemMessageA(dialog, listId, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text));
    return text;
}

bool IsShown(HWND dialog, int id)
{
    // Reads the control's own style bit. IsWindowVisible would also depend on whether the parent
    // windows are visible.
    return (GetWindowLongPtrA(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

// Sends the command a click would cause. SendMessage returns after the dialog has dealt with it,
// so the next line of a step already sees the result.
void PressSetupButton(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

using SetupSteps = modal_dialog_steps::DialogSteps;
constexpr auto RunSetupSteps = modal_dialog_steps::RunDialogSteps;

class MidiSetupDialogTest : public ::testing::Test {
protected:
    // These tests need the memory devices instead of recorded calls, so fake sub-drivers are
    // removed before the device lists are set. Logs and host are emptied as well, because they
    // outlive a single test.
    void SetUp() override
    {
        ASSERT_EQ(Library().bound, 38);
        RemoveFakeSubDrivers();
        StvUseMemoryMidi(kSetupOutputs, kSetupInputs);
        StvClearMessageBoxLog();
        StvClearModalDialogLog();
        VstHost() = FakeVstHost();
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array.
        // The new folder keeps one test's INI file apart from another's.
        char pattern[] = "/tmp/stvmidi_setup_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder = made;
    }
    void TearDown() override
    {
        // The driver is shut down while its devices and INI folder still exist. Tests that loop
        // over cases have called sysTerm already, so it can run twice in a row.
        Library().sysTerm();
        StvSetModalDialogDriver(nullptr, nullptr);
        StvUseMemoryMidi(nullptr, nullptr);
        // With an error_code, remove_all reports a failure there instead of throwing out of
        // TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // ports is a run of complete "key=value" lines for the one section; an empty text leaves the
    // driver to its defaults.
    void InitWith(const std::string& ports)
    {
        // The stream is a temporary, so the file is closed and complete before sysInit reads it.
        // Opening it replaces the old content, which lets a test call InitWith once per case.
        std::ofstream(IniPath()) << "[MMEDRVR]\n" << ports;
        ASSERT_EQ(Library().sysInit(true, true, false, true, folder.c_str()), -1);
    }
    // Runs the dialog; its result.
    INT_PTR Configure(SetupSteps& steps)
    {
        // Emptying the log first makes record 0 the dialog opened below, even when a test calls
        // Configure twice.
        StvClearModalDialogLog();
        StvSetModalDialogDriver(RunSetupSteps, &steps);
        // config returns after the dialog has ended, so steps is used only during this call and
        // the driver can be removed right after it. The result is 1 when OK was accepted and 0
        // after Cancel.
        Library().config(nullptr, kSetupPortIndex);
        StvSetModalDialogDriver(nullptr, nullptr);
        StvModalDialogRecord record{};
        EXPECT_EQ(StvModalDialogLogCount(), 1);
        StvGetModalDialogLog(0, &record);
        return record.result;
    }
    std::string IniPath() const { return folder + "/STVMIDI.INI"; }
    std::string IniText() const
    {
        std::ifstream in(IniPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string folder;
};

TEST_F(MidiSetupDialogTest, ListsOfferTheDevicesAndStartFromTheFile)
{
    InitWith("InName1=Loop Pads\nOutName1=Loop Synth B\nOutBase1=17\nOutMatch1=1\nOutName2=(none)\nMidiInLatency=12\n");
    SetupSteps steps;
    steps.run = [&](HWND dialog) {
        // Controls of a port row are numbered from a base: input lists from 10, input base
        // channels from 20, output lists from 50, output base channels from 60. Control 51 is
        // therefore the list of output port 2.
        EXPECT_EQ(GetWindowLongPtrA(dialog, DWLP_USER), 21500);
        // Inputs: the devices in alphabetical order, and "(none)".
        ASSERT_EQ(SendDlgItemMessageA(dialog, 10, CB_GETCOUNT, 0, 0), 3);
        EXPECT_EQ(ListText(dialog, 10, 0), "(none)");
        EXPECT_EQ(ListText(dialog, 10, 1), "Loop Keys MIDI In");
        EXPECT_EQ(ListText(dialog, 10, SendDlgItemMessageA(dialog, 10, CB_GETCURSEL, 0, 0)), "Loop Pads");
        // Outputs: devices, the default device, eight synthesiser ports, "(none)".
        EXPECT_EQ(SendDlgItemMessageA(dialog, 50, CB_GETCOUNT, 0, 0), 12);
        const LRESULT synth = SendDlgItemMessageA(dialog, 50, CB_FINDSTRINGEXACT, WPARAM(-1),
                                                  reinterpret_cast<LPARAM>("Tutorix SoftSynth 3"));
        // Synthesiser ports have item values counted up from -32767, so port 3 has -32767 + 2 =
        // -32765.
        EXPECT_EQ(SendDlgItemMessageA(dialog, 50, CB_GETITEMDATA, WPARAM(synth), 0), -32767 + 2);
        const LRESULT fallback = SendDlgItemMessageA(dialog, 50, CB_FINDSTRINGEXACT, WPARAM(-1),
                                                     reinterpret_cast<LPARAM>("Default MIDI Output Device"));
        EXPECT_EQ(SendDlgItemMessageA(dialog, 50, CB_GETITEMDATA, WPARAM(fallback), 0), -1);
        EXPECT_EQ(ListText(dialog, 50, SendDlgItemMessageA(dialog, 50, CB_GETCURSEL, 0, 0)), "Loop Synth B");
        // Output port 2 was set to "(none)" in the file, so it must not fall back to its default
        // synthesiser port.
        EXPECT_EQ(ListText(dialog, 51, SendDlgItemMessageA(dialog, 51, CB_GETCURSEL, 0, 0)), "(none)");
        EXPECT_EQ(GetDlgItemInt(dialog, 60, nullptr, TRUE), 17u);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 1000), UINT(BST_CHECKED));
        EXPECT_EQ(GetDlgItemInt(dialog, 151, nullptr, TRUE), 12u);
        char version[64] = "";
        GetDlgItemTextA(dialog, 200, version, sizeof version);
        char expected[64] = "";
        stvmidi::FormatDriverVersion(Library().version(nullptr, 0), expected, sizeof expected);
        EXPECT_STREQ(version, expected);
        // Without the synthesiser button asked for, it is hidden.
        EXPECT_FALSE(IsShown(dialog, 205));
        PressSetupButton(dialog, IDCANCEL);
    };
    EXPECT_EQ(Configure(steps), 0);
    EXPECT_EQ(steps.templateId, 21500);
}

TEST_F(MidiSetupDialogTest, OneInputDeviceOnTwoPortsIsRefusedAndNothingIsWritten)
{
    InitWith("InName1=Loop Keys MIDI In\nOutName1=Loop Synth A\n");
    const std::string before = IniText();
    bool openAfterRefusal = false;
    SetupSteps steps;
    steps.run = [&](HWND dialog) {
        Choose(dialog, 10, "Loop Pads");
        Choose(dialog, 12, "Loop Pads");
        Choose(dialog, 50, "Loop Synth B");  // a change on a later row
        PressSetupButton(dialog, IDOK);
        // A refused OK leaves the dialog open with its choices, so the steps still have to press
        // Cancel; that is where the result 0 comes from.
        openAfterRefusal = IsWindow(dialog) && IsWindowVisible(dialog);
        PressSetupButton(dialog, IDCANCEL);
    };
    EXPECT_EQ(Configure(steps), 0);
    EXPECT_TRUE(openAfterRefusal);
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_STREQ(box.text, "Can't open a device more than once!");
    EXPECT_STREQ(box.caption, "Default MIDI Output Device");
    EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONWARNING));
    // Every row is checked before any is written.
    EXPECT_EQ(IniText(), before);
}

TEST_F(MidiSetupDialogTest, DuplicateOutputsAreRefusedWhateverTheDevice)
{
    struct Case {
        const char* device;
    };
    // One case for each kind of entry: the default device, a real device and a synthesiser port.
    // They have different sorts of item values, and the duplicate check has to cover them all.
    const Case cases[] = {{"Default MIDI Output Device"}, {"Loop Synth A"}, {"Tutorix SoftSynth 4"}};
    for (const Case& c : cases) {
        InitWith("OutName1=Loop Synth B\n");
        const std::string before = IniText();
        StvClearMessageBoxLog();
        SetupSteps steps;
        steps.run = [&](HWND dialog) {
            Choose(dialog, 10, "Loop Pads");  // an input row before the refused output
            Choose(dialog, 52, c.device);
            Choose(dialog, 56, c.device);
            PressSetupButton(dialog, IDOK);
            PressSetupButton(dialog, IDCANCEL);
        };
        EXPECT_EQ(Configure(steps), 0) << c.device;
        EXPECT_EQ(StvMessageBoxLogCount(), 1) << c.device;
        EXPECT_EQ(IniText(), before) << c.device;
        // The driver is stopped so that the next case starts from its own file.
        Library().sysTerm();
    }
}

TEST_F(MidiSetupDialogTest, NoneOnSeveralPortsIsAccepted)
{
    InitWith("");
    SetupSteps steps;
    steps.run = [&](HWND dialog) {
        // "(none)" is exempt from the duplicate check: here all eight inputs and seven of the
        // outputs end up with it, and OK is still accepted.
        for (int i = 0; i < 8; ++i) {
            Choose(dialog, 10 + i, "(none)");
            Choose(dialog, 50 + i, "(none)");
        }
        Choose(dialog, 51, "Loop Synth A");
        PressSetupButton(dialog, IDOK);
    };
    EXPECT_EQ(Configure(steps), 1);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    const std::string text = IniText();
    EXPECT_EQ(SetupIniValue(text, "InName3"), "(none)");
    EXPECT_EQ(SetupIniValue(text, "OutName1"), "(none)");
    EXPECT_EQ(SetupIniValue(text, "OutName2"), "Loop Synth A");
    // The host now counts one configured output.
    EXPECT_EQ(Library().countDevices(), 1);
}

TEST_F(MidiSetupDialogTest, BaseChannelsAreLimitedTo1Through128)
{
    struct Case {
        const char* typed;
        const char* written;
    };
    // Values outside the range move to the nearer limit, and an empty field counts as below it.
    // One text goes into both an output and an input field, so both directions are checked.
    const Case cases[] = {{"0", "1"}, {"200", "128"}, {"-4", "1"}, {"", "1"}, {"17", "17"}, {"128", "128"}};
    for (const Case& c : cases) {
        InitWith("OutName1=Loop Synth A\nInName1=Loop Keys MIDI In\n");
        SetupSteps steps;
        steps.run = [&](HWND dialog) {
            SetDlgItemTextA(dialog, 60, c.typed);
            SetDlgItemTextA(dialog, 20, c.typed);
            PressSetupButton(dialog, IDOK);
        };
        EXPECT_EQ(Configure(steps), 1) << c.typed;
        const std::string text = IniText();
        EXPECT_EQ(SetupIniValue(text, "OutBase1"), c.written) << c.typed;
        EXPECT_EQ(SetupIniValue(text, "InBase1"), c.written) << c.typed;
        MIDIDEVICEINFO info{};
        ASSERT_EQ(Library().deviceInfo(0, &info), 1);
        // The file counts channels from 1 and the device information from 0: "200" is written as
        // 128 and reported as 127. The driver has not been restarted, so OK has to apply the new
        // value at once.
        EXPECT_EQ(info.baseChannel, std::stoi(c.written) - 1) << c.typed;
        Library().sysTerm();
    }
}

TEST_F(MidiSetupDialogTest, OkWritesOptionsSyncMasterAndLatency)
{
    InitWith("OutName1=Loop Synth A\nInName1=Loop Keys MIDI In\nInName2=Loop Pads\n");
    SetupSteps steps;
    steps.run = [&](HWND dialog) {
        // Ports 2-8 start on the synthesiser ports 2-8.
        Choose(dialog, 51, "(none)");
        // Port 1 can take synthesiser port 2 because port 2 was set to "(none)" above; otherwise
        // two outputs would share it and OK would be refused.
        Choose(dialog, 50, "Tutorix SoftSynth 2");
        CheckDlgButton(dialog, 1000, BST_CHECKED);
        CheckDlgButton(dialog, 1100, BST_CHECKED);
        // The radio buttons 30 to 37 stand for the eight ports. Button 31 is the second, written
        // as SyncMaster=1 because the file counts from 0.
        CheckRadioButton(dialog, 30, 37, 31);
        CheckDlgButton(dialog, 150, BST_CHECKED);
        // The latency may be negative; unlike a base channel it is not raised to 1.
        SetDlgItemTextA(dialog, 151, "-8");
        PressSetupButton(dialog, IDOK);
    };
    EXPECT_EQ(Configure(steps), 1);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    const std::string text = IniText();
    EXPECT_EQ(SetupIniValue(text, "OutName1"), "Tutorix SoftSynth 2");
    EXPECT_EQ(SetupIniValue(text, "OutName2"), "(none)");
    // This row was neither in the starting file nor changed in the dialog, so OK writes the
    // defaults of untouched rows too.
    EXPECT_EQ(SetupIniValue(text, "OutName3"), "Tutorix SoftSynth 3");
    EXPECT_EQ(SetupIniValue(text, "OutMatch1"), "1");
    EXPECT_EQ(SetupIniValue(text, "OutEnableTxMidiSync1"), "1");
    EXPECT_EQ(SetupIniValue(text, "OutEnableTxMTC1"), "0");
    EXPECT_EQ(SetupIniValue(text, "SyncMaster"), "1");
    EXPECT_EQ(SetupIniValue(text, "MTCSyncMaster"), "0");
    EXPECT_EQ(SetupIniValue(text, "MidiOutReset"), "1");
    EXPECT_EQ(SetupIniValue(text, "MidiInLatency"), "-8");
    EXPECT_EQ(SetupIniValue(text, "InName2"), "Loop Pads");
}

TEST_F(MidiSetupDialogTest, CancelAfterChangesLeavesTheFileUntouched)
{
    InitWith("OutName1=Loop Synth A\n");
    const std::string before = IniText();
    SetupSteps steps;
    steps.run = [&](HWND dialog) {
        Choose(dialog, 50, "Loop Synth B");
        SetDlgItemTextA(dialog, 60, "33");
        // Cancel has to drop both a list choice and a typed number; the whole text of the file is
        // compared, not single keys.
        PressSetupButton(dialog, IDCANCEL);
    };
    EXPECT_EQ(Configure(steps), 0);
    EXPECT_EQ(IniText(), before);
}

TEST_F(MidiSetupDialogTest, LayoutToggleIsKeptForTheNextOpening)
{
    InitWith("");
    struct Seen {
        bool advancedRowEnabled = false;
        bool baseShown = false;
        std::string buttonText;
    };
    // Copies the state out of the controls, because the windows are gone by the time the
    // expectations run. Control 13 is the input list of port 4, and 20 the base channel of input
    // port 1.
    auto look = [](HWND dialog) {
        Seen seen;
        seen.advancedRowEnabled = IsWindowEnabled(GetDlgItem(dialog, 13)) != FALSE;
        seen.baseShown = IsShown(dialog, 20);
        char text[64] = "";
        GetDlgItemTextA(dialog, 201, text, sizeof text);
        seen.buttonText = text;
        return seen;
    };
    Seen compact, advanced, reopened, back;
    SetupSteps steps;
    steps.run = [&](HWND dialog) {
        compact = look(dialog);
        PressSetupButton(dialog, 201);
        advanced = look(dialog);
        // The dialog is left with Cancel, so keeping the layout does not depend on OK.
        PressSetupButton(dialog, IDCANCEL);
    };
    Configure(steps);
    steps.run = [&](HWND dialog) {
        reopened = look(dialog);
        PressSetupButton(dialog, 201);
        back = look(dialog);
        PressSetupButton(dialog, IDCANCEL);
    };
    Configure(steps);
    EXPECT_FALSE(compact.advancedRowEnabled);
    EXPECT_FALSE(compact.baseShown);
    EXPECT_TRUE(advanced.advancedRowEnabled);
    EXPECT_TRUE(advanced.baseShown);
    EXPECT_EQ(advanced.buttonText, "Hide &Advanced <<");
    EXPECT_TRUE(reopened.advancedRowEnabled);
    EXPECT_TRUE(reopened.baseShown);
    EXPECT_FALSE(back.advancedRowEnabled);
    EXPECT_EQ(back.buttonText, "Show &Advanced >>");
}

// The program's VST instruments are offered with the synthesiser; one
// chosen is written by its name, its port's channels go to a synthesiser
// port the program plays through it, and a new start of the driver gives
// the program the same instrument again.
TEST_F(MidiSetupDialogTest, VstInstrumentsAreOfferedAndTheChoiceIsKeptOverARestart)
{
    VstHost().instruments = {"Kars", "A plug-in with a name much too long for a port"};
    InitWith("");
    // No port names an instrument: a start does not look for them.
    EXPECT_EQ(VstHost().namesAsked, 0);
    SetupSteps steps;
    steps.run = [&](HWND dialog) {
        // The twelve entries of a list without instruments, plus the two named above.
        EXPECT_EQ(SendDlgItemMessageA(dialog, 50, CB_GETCOUNT, 0, 0), 14);
        const LRESULT kars =
            SendDlgItemMessageA(dialog, 50, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("Kars (VST)"));
        ASSERT_GE(kars, 0);
        // Instruments are numbered on from the eight synthesiser ports: -32767 + 8 = -32759 is the
        // first of them.
        EXPECT_EQ(SendDlgItemMessageA(dialog, 50, CB_GETITEMDATA, WPARAM(kars), 0), -32759);
        // A long name is cut to leave room for the mark, within 31 characters.
        const LRESULT longName = SendDlgItemMessageA(dialog, 50, CB_FINDSTRINGEXACT, WPARAM(-1),
                                                     reinterpret_cast<LPARAM>("A plug-in with a name muc (VST)"));
        // The first 25 characters of the name and the 6 of " (VST)" make 31.
        EXPECT_GE(longName, 0);
        // Inputs offer no instruments.
        EXPECT_EQ(SendDlgItemMessageA(dialog, 10, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("Kars (VST)")),
                  CB_ERR);
        Choose(dialog, 50, "Kars (VST)");
        PressSetupButton(dialog, IDOK);
    };
    EXPECT_EQ(Configure(steps), 1);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    EXPECT_EQ(SetupIniValue(IniText(), "OutName1"), "Kars (VST)");
    // Output port 1 has no synthesiser port of its own now: the first is free.
    EXPECT_EQ(VstHost().portInstrument[0], "Kars");
    // Output ports 2 to 8 keep their own synthesiser ports and must not be given the instrument.
    for (int k = 1; k < 8; ++k)
        EXPECT_EQ(VstHost().portInstrument[k], "") << k;

    Library().sysTerm();
    // Emptied by hand, so that the name found after the restart can only come from the new sysInit
    // reading the file.
    VstHost().portInstrument[0].clear();
    ASSERT_EQ(Library().sysInit(true, true, false, true, folder.c_str()), -1);
    EXPECT_EQ(VstHost().portInstrument[0], "Kars");
    std::string shown;
    steps.run = [&](HWND dialog) {
        shown = ListText(dialog, 50, int(SendDlgItemMessageA(dialog, 50, CB_GETCURSEL, 0, 0)));
        PressSetupButton(dialog, IDCANCEL);
    };
    Configure(steps);
    EXPECT_EQ(shown, "Kars (VST)");
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

// An output port given an instrument takes the synthesiser port of its own
// number unless another output port chose that one; then the first free.
TEST_F(MidiSetupDialogTest, AnInstrumentTakesASynthesiserPortNoOtherOutputUses)
{
    struct Case {
        const char* ports;
        int synthPort;
    };
    // In the first case output 2 gets synthesiser port 2, its own (index 1). In the second that
    // one is taken by output 1; ports 1 and 3 are both free, and the lower one wins (index 0). In
    // the third the first two are taken, but output 3 finds its own free (index 2).
    const Case cases[] = {
        {"OutName1=Tutorix SoftSynth 1\nOutName2=Kars (VST)\n", 1},
        {"OutName1=Tutorix SoftSynth 2\nOutName2=Kars (VST)\nOutName3=(none)\n", 0},
        {"OutName1=Tutorix SoftSynth 2\nOutName2=Tutorix SoftSynth 1\nOutName3=Kars (VST)\n", 2},
    };
    for (const Case& c : cases) {
        // A fresh host for each case, or the instrument left by the case before would show up in
        // the comparison of all eight ports.
        VstHost() = FakeVstHost();
        VstHost().instruments = {"Kars"};
        InitWith(c.ports);
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(VstHost().portInstrument[k], k == c.synthPort ? "Kars" : "") << c.ports << k;
        Library().sysTerm();
    }
}

// A port's instrument gone at start-up: the port plays through a free
// synthesiser port, the file says so, and one box names every such port;
// the next start tells nothing more.
TEST_F(MidiSetupDialogTest, AnInstrumentNoLongerInstalledFallsBackToTheSynthesiserWithOneMessage)
{
    VstHost().instruments = {"Kars"};
    // Outputs 1 and 3 name instruments the host does not offer, output 2 one that it does, and
    // output 4 none, so the message must list exactly two ports.
    InitWith("OutName1=Gone (VST)\nOutName2=Kars (VST)\nOutName3=Also Gone (VST)\nOutName4=(none)\n");
    // The program is given the message to tell once its window is up.
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    ASSERT_EQ(VstHost().told.size(), 1u);
    const std::string told = VstHost().told[0];
    EXPECT_NE(told.find("no longer installed"), std::string::npos) << told;
    EXPECT_NE(told.find("MIDI Out port 1: Gone, now Tutorix SoftSynth 1"), std::string::npos) << told;
    EXPECT_NE(told.find("MIDI Out port 3: Also Gone, now Tutorix SoftSynth 3"), std::string::npos) << told;
    // An instrument that is still installed must not appear in the message.
    EXPECT_EQ(told.find("Kars"), std::string::npos) << told;
    const std::string text = IniText();
    EXPECT_EQ(SetupIniValue(text, "OutName1"), "Tutorix SoftSynth 1");
    EXPECT_EQ(SetupIniValue(text, "OutName2"), "Kars (VST)");
    EXPECT_EQ(SetupIniValue(text, "OutName3"), "Tutorix SoftSynth 3");
    EXPECT_EQ(VstHost().portInstrument[1], "Kars");
    // Output 1 now plays the synthesiser itself, so its port has no instrument.
    EXPECT_EQ(VstHost().portInstrument[0], "");

    Library().sysTerm();
    StvClearMessageBoxLog();
    ASSERT_EQ(Library().sysInit(true, true, false, true, folder.c_str()), -1);
    EXPECT_EQ(VstHost().portInstrument[1], "Kars");
    // The host is not reset between the two starts, so a count still at 1 means nothing new was
    // told. The first start had already replaced the missing names in the file.
    EXPECT_EQ(VstHost().told.size(), 1u);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

}  // namespace midi_setup_dialog_test
