/*
 * Each test writes an INI file, initialises the driver from it, sends packets or works a dialog,
 * and then compares the calls and messages the fake library recorded in its script. The fixture
 * builds a temporary program folder and points STV_MODULE_PATH at it before sysInit, so that the
 * driver finds the fake library there. The script is shared state: StartWith empties the sent list
 * after start, and tests that loop call sysTerm before initialising again. Dialog tests install a
 * callback that plays the user while config runs the modal dialog.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "modal_dialog_steps.h"
#include "stvmidi/fake_auvex_support.h"
#include "stvmidi_test_binding.h"
#include "win32/commdlg.h"
#include "win32/winuser.h"

// The software-synthesiser sub-driver through the driver's exports, with the
// fake Auvex library in an "Audio Support" folder below a module-path folder
// (the program never loads code from the folder it was started in).
namespace soft_synth_test {

using namespace stvmidi_test_binding;
using fake_auvex::CountScriptCalls;
using fake_auvex::IndexOfCall;
using fake_auvex::TestScript;

// Passed to config to open the synthesiser's own settings dialog; index 0 opens the set-up dialog
// with the port list.
constexpr int kSoftSynthIndex = 2;

// Output ports 1-8 as given, "(none)" for the rest.
std::string SynthOutputPorts(const std::vector<std::string>& lines)
{
    // A default is added just where the given lines lack the OutName key, so a caller's port keeps
    // its own line. No OutBase default is written; tests that depend on channel numbers pass it
    // themselves.
    std::string text = "[MMEDRVR]\n";
    for (const std::string& line : lines)
        text += line + "\n";
    for (int port = 1; port <= 8; ++port) {
        const std::string key = "OutName" + std::to_string(port) + "=";
        if (text.find(key) == std::string::npos)
            text += key + "(none)\n";
    }
    return text;
}

// Returns the first match in the whole text, whatever its section, and an empty string both for a
// missing key and for an empty value.
std::string SynthIniValue(const std::string& text, const std::string& key)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // getline strips the line feed alone, so with CRLF line ends the carriage return would
        // otherwise stay in the value and break comparisons.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return "";
}

// The virtual channel counts from 0, while OutBase in the INI file counts from 1: OutBase1=17
// makes channel 16 the first one of port 1.
MIDIPACKET SynthPacket(uint8_t status, uint16_t virtChannel, uint8_t data0, uint8_t data1)
{
    MIDIPACKET packet = MakeMidiPacket(status, 0, data0, data1);
    packet.virtChannel = virtChannel;
    return packet;
}

// Packs port, status and two data bytes from the top byte down, with the port counted from 0.
// SynthMessage(7, 0x9F, 127, 90) gives 0x079F7F5A.
uint32_t SynthMessage(uint32_t port, uint32_t status, uint32_t data0, uint32_t data1)
{
    return port << 24 | status << 16 | data0 << 8 | data1;
}

using SynthDialogSteps = modal_dialog_steps::DialogSteps;
constexpr auto RunSynthDialogSteps = modal_dialog_steps::RunDialogSteps;

// Holds the temporary folder and the earlier environment value for one test. The helpers that
// contain ASSERT checks return early on failure, but the calling test goes on, so later failures
// may just follow from the first.
class SoftSynthSubDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Library().bound, 38);
        RemoveFakeSubDrivers();
        StvUseMemoryMidi("Loop Out A", "");
        // The reset comes first because the lines after it fill in the devices and values this
        // test starts from.
        fake_auvex::ResetScript();
        StvHideModule("Auvex.dll", FALSE);
        TestScript().outputDevices = {"Speakers", "Headphones"};
        TestScript().synthValues[AUVEX_SOFTSYNTH_VOLUME] = 128;
        TestScript().synthValues[AUVEX_SOFTSYNTH_SOURCE] = 0;
        StvClearMessageBoxLog();
        StvClearOpenFileScript();
        StvClearOpenFileLog();
        // mkdtemp writes the unique name over the six X characters, so the pattern must be a
        // writable array and not a string literal.
        char pattern[] = "/tmp/stvmidi_synth_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder = made;
        std::filesystem::create_directory(folder + "/Audio Support");
        std::filesystem::create_symlink(fake_auvex::FakeLibraryFolder() + "/Auvex.so",
                                        folder + "/Audio Support/Auvex.so");
        previousFolder = std::filesystem::current_path();
        const char* modulePath = std::getenv("STV_MODULE_PATH");
        // The value is copied because setenv may invalidate the pointer from getenv. The optional
        // keeps a variable that was unset apart from one that was empty, so TearDown can restore
        // either state.
        previousModulePath = modulePath ? std::optional<std::string>(modulePath) : std::nullopt;
        setenv("STV_MODULE_PATH", folder.c_str(), 1);
    }
    void TearDown() override
    {
        // The driver is shut down first, while the folder it was initialised with and the library
        // link in it still exist.
        Library().sysTerm();
        StvSetModalDialogDriver(nullptr, nullptr);
        StvUseMemoryMidi(nullptr, nullptr);
        if (previousModulePath)
            setenv("STV_MODULE_PATH", previousModulePath->c_str(), 1);
        else
            unsetenv("STV_MODULE_PATH");
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void InitWith(const std::string& ports, const std::string& synth = "")
    {
        // The stream is a temporary, closed at the end of this statement, so the whole file is on
        // disk before sysInit runs. The synth lines land in their own section because the header
        // is written between the two texts.
        std::ofstream(IniPath()) << ports << "[SSYNTHDRVR]\n" << synth;
        ASSERT_EQ(Library().sysInit(true, true, false, true, folder.c_str()), -1);
    }
    void StartWith(const std::string& ports, const std::string& synth = "")
    {
        InitWith(ports, synth);
        ASSERT_TRUE(Library().start(false));
        // Starting sends controller messages to the mapped channels, sixteen for a full port; they
        // are dropped here so that tests count just their own.
        TestScript().sent.clear();
    }
    void Xmit(uint8_t status, uint16_t virtChannel, uint8_t data0, uint8_t data1)
    {
        MIDIPACKET packet = SynthPacket(status, virtChannel, data0, data1);
        // Port -1 sends without queueing. The result must be true even when the synthesiser
        // ignores or refuses the message, so tests judge the effect by the sent list.
        EXPECT_TRUE(Library().xmit(-1, &packet));
    }
    std::vector<uint32_t> SentMessages() const
    {
        std::vector<uint32_t> messages;
        for (const fake_auvex::SentSynthMessage& m : TestScript().sent)
            messages.push_back(m.message);
        return messages;
    }
    std::string IniPath() const { return folder + "/STVMIDI.INI"; }
    std::string IniText() const
    {
        std::ifstream in(IniPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Configure(SynthDialogSteps& steps)
    {
        // The callback is given a pointer to the caller's steps, so it is withdrawn as soon as
        // config returns.
        StvSetModalDialogDriver(RunSynthDialogSteps, &steps);
        Library().config(nullptr, kSoftSynthIndex);
        StvSetModalDialogDriver(nullptr, nullptr);
    }
    std::string folder;
    std::filesystem::path previousFolder;
    std::optional<std::string> previousModulePath;
};

TEST_F(SoftSynthSubDriverTest, RepeatedKeySoundsItsNoteOffOnlyWithMatch)
{
    struct Case {
        int match;
        std::vector<uint32_t> sent;
    };
    const uint32_t on = SynthMessage(0, 0x90, 60, 100);
    const uint32_t off = SynthMessage(0, 0x80, 60, 0);
    // Two note-ons raise the key's count to 2. Without match the first note-off lowers it to 1 and
    // is held back, and the second reaches 0 and is sent. With match each of the two is sent.
    const Case cases[] = {{0, {on, on, off}}, {1, {on, on, off, off}}};
    for (const Case& c : cases) {
        StartWith(SynthOutputPorts({"OutName1=Tutorix SoftSynth 1", "OutBase1=1",
                                    "OutMatch1=" + std::to_string(c.match)}));
        Xmit(0x90, 0, 60, 100);
        Xmit(0x90, 0, 60, 100);
        Xmit(0x80, 0, 60, 0);
        EXPECT_EQ(SentMessages().size(), c.match ? 3u : 2u) << c.match;
        Xmit(0x80, 0, 60, 0);
        EXPECT_EQ(SentMessages(), c.sent) << c.match;
        // Every count is used up: a further note-off is not sent.
        Xmit(0x80, 0, 60, 0);
        EXPECT_EQ(SentMessages(), c.sent) << c.match;
        // Shutting down here lets the next round initialise from a new INI file with no counts
        // left over.
        Library().sysTerm();
    }
}

TEST_F(SoftSynthSubDriverTest, StartSwitchesTheOutputOnAndClearsEffectsOnMappedChannels)
{
    InitWith(SynthOutputPorts({"OutName1=Tutorix SoftSynth 1", "OutBase1=1"}), "OutputSource=1\n");
    TestScript().calls.clear();
    ASSERT_TRUE(Library().start(false));
    const int enable = IndexOfCall("SetSynth 0 1");
    ASSERT_GE(enable, 0);
    // The search starts at the first hit, so this call must come after the enabling one; if it is
    // absent, the index of -1 fails the check too.
    EXPECT_GT(IndexOfCall("SetSynth 3 1", enable), enable);
    // Controller 91 to 0 once on each of the sixteen mapped channels.
    ASSERT_EQ(TestScript().sent.size(), 16u);
    for (uint32_t c = 0; c < 16; ++c)
        EXPECT_EQ(TestScript().sent[c].message, SynthMessage(0, 0xB0 | c, 91, 0)) << c;
}

TEST_F(SoftSynthSubDriverTest, OverlappingNoteOnsStopAt127)
{
    StartWith(SynthOutputPorts({"OutName1=Tutorix SoftSynth 1", "OutBase1=1"}));
    // The count of one key on one channel stops at 127, so the last of the 128 note-ons is not
    // sent.
    for (int k = 0; k < 128; ++k)
        Xmit(0x90, 3, 64, 90);
    EXPECT_EQ(TestScript().sent.size(), 127u);
}

TEST_F(SoftSynthSubDriverTest, APacketComingDueOrMarkedAtOnceSoundsNowByTheLibrarysClock)
{
    constexpr int32_t kClockBase = 7'000'000;
    SetTestClockMs(kClockBase, 0);
    StartWith(SynthOutputPorts({"OutName1=Tutorix SoftSynth 1", "OutBase1=1"}));
    // The fake library's clock gets a value far from both the test clock and the playback clock,
    // so a time stamp shows which clock it came from.
    TestScript().systemTime = 900'000;
    StvMidiLibrary& l = Library();
    // The playback clock from 0 now, as a run starts it.
    ASSERT_TRUE(l.stop());
    ASSERT_TRUE(l.start(true));
    TestScript().sent.clear();
    // Queue 1 must exist before xmit(1) can hold a packet for later.
    ASSERT_TRUE(l.alloc(1, 8));
    // Sent at once with a time on the library's clock: that time is kept.
    MIDIPACKET stamped = SynthPacket(0x90, 0, 60, 100);
    stamped.time = 123'456;
    ASSERT_TRUE(l.xmit(-1, &stamped));
    // Marked to go at once: now.
    MIDIPACKET atOnce = SynthPacket(0x90, 0, 62, 100);
    atOnce.time = kMidiTimeAtOnce;
    ASSERT_TRUE(l.xmit(-1, &atOnce));
    // Queued for 4 ms into playback, sent by the timer when due: now too,
    // not at the playback clock's 4 ms, long past on the library's clock.
    MIDIPACKET queued = SynthPacket(0x90, 0, 64, 100);
    queued.time = 4;
    ASSERT_TRUE(l.xmit(1, &queued));
    // Time moves 1 ms per round and due timer events run after each step. The limit of 20 rounds
    // turns a packet that is never sent into a failed check instead of an endless loop.
    for (int32_t ms = 1; ms <= 20 && TestScript().sent.size() < 3; ++ms) {
        SetTestClockMs(kClockBase, ms);
        StvRunDueTimerEvents();
    }
    ASSERT_EQ(TestScript().sent.size(), 3u);
    EXPECT_EQ(TestScript().sent[0].message, SynthMessage(0, 0x90, 60, 100));
    EXPECT_EQ(TestScript().sent[0].timeStamp, 123'456);
    EXPECT_EQ(TestScript().sent[1].message, SynthMessage(0, 0x90, 62, 100));
    EXPECT_EQ(TestScript().sent[1].timeStamp, 900'000);
    EXPECT_EQ(TestScript().sent[2].message, SynthMessage(0, 0x90, 64, 100));
    EXPECT_EQ(TestScript().sent[2].timeStamp, 900'000);
    EndDriverTest();
}

TEST_F(SoftSynthSubDriverTest, KeysAbove127AreNeitherCountedNorSent)
{
    // Base 113 maps channels 112 to 127, so channel 127 is 127 - 112 = 15 on port index 7, which
    // gives status 0x9F.
    StartWith(SynthOutputPorts({"OutName8=Tutorix SoftSynth 8", "OutBase8=113"}));
    Xmit(0x90, 127, 200, 90);
    Xmit(0x90, 127, 255, 90);
    Xmit(0x80, 127, 255, 0);
    EXPECT_TRUE(TestScript().sent.empty());
    // The key just below still sounds.
    Xmit(0x90, 127, 127, 90);
    ASSERT_EQ(TestScript().sent.size(), 1u);
    EXPECT_EQ(TestScript().sent[0].message, SynthMessage(7, 0x9F, 127, 90));
}

TEST_F(SoftSynthSubDriverTest, ChannelMapPlacesPortAndChannelInTheMessage)
{
    struct Case {
        uint16_t virtChannel;
        bool played;
        uint32_t port, channel;
    };
    // Port 3 from channel 120 (maps 120-127 only); port 2 from channel 32.
    const Case cases[] = {{120, true, 2, 0}, {127, true, 2, 7}, {119, false, 0, 0},
                          {37, true, 1, 5},  {32, true, 1, 0},  {48, false, 0, 0}};
    StartWith(SynthOutputPorts({"OutName3=Tutorix SoftSynth 3", "OutBase3=121", "OutName2=Tutorix SoftSynth 2",
                                "OutBase2=33"}));
    for (const Case& c : cases) {
        TestScript().sent.clear();
        // A program change is used because it does not depend on the note counts.
        Xmit(0xC0, c.virtChannel, 5, 0);
        if (!c.played) {
            EXPECT_TRUE(TestScript().sent.empty()) << c.virtChannel;
            continue;
        }
        ASSERT_EQ(TestScript().sent.size(), 1u) << c.virtChannel;
        EXPECT_EQ(TestScript().sent[0].message, SynthMessage(c.port, 0xC0 | c.channel, 5, 0)) << c.virtChannel;
    }
}

TEST_F(SoftSynthSubDriverTest, AllChannelMessagesReachEveryMappedChannelAndSystemOnesAreRefused)
{
    StartWith(SynthOutputPorts({"OutName1=Tutorix SoftSynth 1", "OutBase1=17"}));
    // Channel 0xFFFF addresses all channels: the port maps 16 to 31, and the synthesiser gets one
    // copy for each of its own channels 0 to 15, the last with status 0xBF.
    Xmit(0xB0, 0xFFFF, 7, 100);
    ASSERT_EQ(TestScript().sent.size(), 16u);
    EXPECT_EQ(TestScript().sent[15].message, SynthMessage(0, 0xBF, 7, 100));
    TestScript().sent.clear();
    Xmit(0xF8, 0xFFFF, 0, 0);  // refused by the synthesiser; the driver's send still succeeds
    EXPECT_TRUE(TestScript().sent.empty());
}

TEST_F(SoftSynthSubDriverTest, RefusedSendsStillSucceedForTheDriver)
{
    StartWith(SynthOutputPorts({"OutName1=Tutorix SoftSynth 1", "OutBase1=1"}));
    TestScript().sendAnswer = 0;  // queue full
    Xmit(0x90, 0, 60, 100);
    int16_t code = 0;
    // The value -1 means no error here, as it does for sysInit, so the refused message leaves no
    // error behind in the driver.
    EXPECT_EQ(Library().error(&code), -1);
}

TEST_F(SoftSynthSubDriverTest, SilenceReleasesHeldNotes)
{
    StartWith(SynthOutputPorts({"OutName1=Tutorix SoftSynth 1", "OutBase1=1"}));
    Xmit(0x90, 2, 60, 100);
    Xmit(0x90, 2, 60, 100);
    Xmit(0x90, 4, 67, 100);
    TestScript().sent.clear();
    // Silencing sends one note-off per held key, not per note-on: key 60 was struck twice and
    // appears once. The filter on status 0x80 ignores other messages sent along with them.
    ASSERT_TRUE(Library().kill(false));
    std::vector<uint32_t> offs;
    for (uint32_t m : SentMessages())
        if (((m >> 16) & 0xF0) == 0x80)
            offs.push_back(m);
    const std::vector<uint32_t> expected = {SynthMessage(0, 0x82, 60, 0), SynthMessage(0, 0x84, 67, 0)};
    EXPECT_EQ(offs, expected);
    // Nothing is held any more.
    TestScript().sent.clear();
    // The counts were cleared as well, so a late note-off finds nothing to release and is not
    // passed on.
    Xmit(0x80, 2, 60, 0);
    EXPECT_TRUE(TestScript().sent.empty());
}

TEST_F(SoftSynthSubDriverTest, MissingSoundFontFileStartsWithTheDefaultBank)
{
    InitWith(SynthOutputPorts({"OutName1=Tutorix SoftSynth 1"}), "SoundFontPath=" + folder + "/gone/Mellow.sf2\n");
    ASSERT_FALSE(TestScript().calls.empty());
    // The synthesiser must be created by the first recorded call, with the default bank in place
    // of the missing file.
    const std::string& init = TestScript().calls[0];
    EXPECT_EQ(init.rfind("InitSoftSynth ", 0), 0u) << init;
    EXPECT_NE(init.find("synthgms.sf2 44100"), std::string::npos) << init;
    EXPECT_EQ(init.find("Mellow"), std::string::npos) << init;
    // The dialog still shows the configured file.
    std::string shown;
    SynthDialogSteps steps;
    steps.run = [&](HWND dialog) {
        char text[256] = "";
        GetDlgItemTextA(dialog, 6, text, sizeof text);
        shown = text;
        // The dialog is modal, so config does not return until a step closes it.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    Configure(steps);
    EXPECT_EQ(steps.templateId, 21503);
    EXPECT_EQ(shown, "Mellow.sf2");
}

TEST_F(SoftSynthSubDriverTest, ExistingSoundFontFileIsTheBankAtCreation)
{
    const std::string bank = folder + "/Bright.sf2";
    // The content is no real bank; with the fake library it is enough that the file exists.
    std::ofstream(bank) << "bank";
    InitWith(SynthOutputPorts({"OutName1=Tutorix SoftSynth 1"}), "SoundFontPath=" + bank + "\n");
    EXPECT_EQ(CountScriptCalls("InitSoftSynth " + bank + " 44100"), 1);
}

TEST_F(SoftSynthSubDriverTest, StartSucceedsWithoutTheLibraryWhenNoPortUsesIt)
{
    // The link goes before sysInit runs, so any attempt to load the library would fail. No message
    // box, a successful send and a successful flush show that an unused synthesiser is no error.
    std::filesystem::remove(folder + "/Audio Support/Auvex.so");
    StartWith(SynthOutputPorts({}));
    EXPECT_TRUE(TestScript().calls.empty());
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    Xmit(0x90, 0, 60, 100);
    EXPECT_TRUE(Library().flushSynth());
}

TEST_F(SoftSynthSubDriverTest, FlushAndTermReachTheLibrary)
{
    StartWith(SynthOutputPorts({"OutName1=Tutorix SoftSynth 1"}));
    EXPECT_TRUE(Library().flushSynth());
    EXPECT_EQ(CountScriptCalls("Flush"), 1);
    Library().sysTerm();
    const int freed = IndexOfCall("FreeSoftSynth");
    ASSERT_GE(freed, 0);
    // The synthesiser must be freed while the library is still loaded, so the unload is searched
    // for from the free call on.
    EXPECT_GT(IndexOfCall("unload", freed), freed);
}

TEST_F(SoftSynthSubDriverTest, DialogOkWritesTheSettingsAndReportsTheBanksAnswer)
{
    struct Case {
        int32_t answer;
        const char* message;
    };
    // The answer 1 alone passes silently; 0 is a failure like the negative answers, each with its
    // own text.
    const Case cases[] = {{1, nullptr},
                          {-3, "The selected soundfont could not be opened."},
                          {-1, "The SoftSynth is invalid."},
                          {0, "The selected soundfont is invalid."}};
    for (const Case& c : cases) {
        // Rewriting the INI file drops the path and output saved by the round before.
        InitWith(SynthOutputPorts({"OutName1=Tutorix SoftSynth 1"}));
        TestScript().loadBankAnswer = c.answer;
        StvClearMessageBoxLog();
        const std::string chosen = folder + "/Warm.sf2";
        // Queues the file that the open-file dialog returns when the click on button 7 asks for
        // one.
        StvPushOpenFileAnswer(chosen.c_str());
        SynthDialogSteps steps;
        std::string shownAfterSelect;
        steps.run = [&](HWND dialog) {
            EXPECT_EQ(GetWindowLongPtrA(dialog, DWLP_USER), 21503);
            EXPECT_EQ(SendDlgItemMessageA(dialog, 11, CB_GETCOUNT, 0, 0), 2);
            SendDlgItemMessageA(dialog, 11, CB_SETCURSEL, 1, 0);
            // CB_SETCURSEL sends no notification to the dialog, so the selection change a user
            // would cause is sent by hand.
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(11, CBN_SELCHANGE), 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), 0);
            char text[256] = "";
            GetDlgItemTextA(dialog, 6, text, sizeof text);
            shownAfterSelect = text;
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        };
        Configure(steps);
        EXPECT_EQ(shownAfterSelect, "Warm.sf2");
        const std::string text = IniText();
        // The settings are saved in each round, including those where the bank is refused: the
        // answer decides the message, not what is stored.
        EXPECT_EQ(SynthIniValue(text, "SoundFontPath"), chosen) << c.answer;
        EXPECT_EQ(SynthIniValue(text, "OutputSource"), "1") << c.answer;
        EXPECT_EQ(CountScriptCalls("LoadBank 0 " + chosen), 1) << c.answer;
        if (c.message) {
            ASSERT_EQ(StvMessageBoxLogCount(), 1) << c.answer;
            StvMessageBoxRecord box{};
            ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
            EXPECT_STREQ(box.text, c.message);
            EXPECT_STREQ(box.caption, "SoftSynth Failure");
        } else {
            EXPECT_EQ(StvMessageBoxLogCount(), 0);
        }
        Library().sysTerm();
        // Clears the recorded calls, so that LoadBank counts 1 again in the next round, and then
        // restores the devices and source that SetUp had given.
        fake_auvex::ResetScript();
        StvHideModule("Auvex.dll", FALSE);
        TestScript().outputDevices = {"Speakers", "Headphones"};
        TestScript().synthValues[AUVEX_SOFTSYNTH_SOURCE] = 0;
    }
    // The file dialog was asked for SoundFont banks, starting from the default bank.
    StvOpenFileRecord request{};
    // The open-file log is not cleared between rounds, so entry 0 is the request of the first one.
    ASSERT_TRUE(StvGetOpenFileLog(0, &request));
    EXPECT_STREQ(request.filter, "SoundFont|*.SF2");
    EXPECT_STREQ(request.startFile, "synthgms.sf2");
    EXPECT_EQ(request.maxFile, 1024u);
    EXPECT_NE(std::string(request.initialDir).find("synthgms.sf2"), std::string::npos);
    EXPECT_EQ(request.flags & (OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_DONTADDTORECENT),
              DWORD(OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_DONTADDTORECENT));
}

TEST_F(SoftSynthSubDriverTest, DialogCancelKeepsTheFileAndTheBank)
{
    InitWith(SynthOutputPorts({"OutName1=Tutorix SoftSynth 1"}), "OutputSource=0\n");
    const std::string before = IniText();
    SynthDialogSteps steps;
    steps.run = [&](HWND dialog) {
        // The key takes the volume from the 128 of SetUp to 255 at once, before the dialog is
        // closed; cancelling does not undo it.
        SendMessageA(GetDlgItem(dialog, 4), WM_KEYDOWN, VK_HOME, 0);  // full level
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    Configure(steps);
    EXPECT_EQ(IniText(), before);
    EXPECT_EQ(TestScript().synthValues[AUVEX_SOFTSYNTH_VOLUME], 255);  // volume changes stay
    EXPECT_EQ(IndexOfCall("LoadBank 0 " + folder), -1);
}

TEST_F(SoftSynthSubDriverTest, SettingsDialogWithoutASynthesiserShowsTheError)
{
    // InitWith still expects success: a synthesiser that cannot be created does not stop the
    // driver, and the error appears when its settings are opened.
    TestScript().refuseInitSoftSynth = true;
    InitWith(SynthOutputPorts({"OutName1=Tutorix SoftSynth 1"}));
    SynthDialogSteps steps;
    Configure(steps);
    // The id stays 0 because the step callback never ran, so no dialog was opened.
    EXPECT_EQ(steps.templateId, 0);
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_STREQ(box.caption, "Error");
    EXPECT_EQ(std::string(box.text).rfind("Cannot initialize SoftSynth playback.", 0), 0u);
}

TEST_F(SoftSynthSubDriverTest, PortChosenInTheSetUpDialogPlaysAtOnce)
{
    StartWith(SynthOutputPorts({}));
    Xmit(0x90, 16, 60, 100);
    EXPECT_TRUE(TestScript().sent.empty());
    SynthDialogSteps steps;
    steps.run = [](HWND dialog) {
        // The start index -1 searches the whole list, and the exact search keeps a longer name
        // with the same beginning from matching.
        const LRESULT at = SendDlgItemMessageA(dialog, 51, CB_FINDSTRINGEXACT, WPARAM(-1),
                                               reinterpret_cast<LPARAM>("Tutorix SoftSynth 1"));
        SendDlgItemMessageA(dialog, 51, CB_SETCURSEL, WPARAM(at), 0);
        // The field counts from 1, so 17 makes virtual channel 16, silent before, the port's
        // first.
        SetDlgItemTextA(dialog, 61, "17");
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    StvSetModalDialogDriver(RunSynthDialogSteps, &steps);
    Library().config(nullptr, 0);
    StvSetModalDialogDriver(nullptr, nullptr);
    EXPECT_EQ(steps.templateId, 21500);
    // Drops whatever applying the dialog sent. The driver is not started again: the new port must
    // play in the run already under way.
    TestScript().sent.clear();
    Xmit(0x90, 16, 60, 100);
    ASSERT_EQ(TestScript().sent.size(), 1u);
    EXPECT_EQ(TestScript().sent[0].message, SynthMessage(0, 0x90, 60, 100));
}

TEST_F(SoftSynthSubDriverTest, SetUpDialogOpensTheSynthesiserSettingsWhenAsked)
{
    std::ofstream(IniPath()) << SynthOutputPorts({"OutName1=Tutorix SoftSynth 1"});
    ASSERT_EQ(Library().sysInit(true, true, true, true, folder.c_str()), -1);
    std::vector<int> opened;
    bool buttonShown = false;
    // The driver callback is a plain function pointer, so its lambda cannot capture; the results
    // travel through the user pointer instead.
    struct Nested {
        std::vector<int>* opened;
        bool* buttonShown;
    } nested{&opened, &buttonShown};
    StvSetModalDialogDriver(
        [](HWND dialog, int templateId, void* user) {
            auto* n = static_cast<Nested*>(user);
            n->opened->push_back(templateId);
            if (templateId == 21500) {
                *n->buttonShown = (GetWindowLongPtrA(GetDlgItem(dialog, 205), GWL_STYLE) & WS_VISIBLE) != 0;
                // The click opens the settings dialog inside this call, so the callback is entered
                // again for 21503 and cancels that one before the line below cancels the outer
                // dialog.
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(205, BN_CLICKED), 0);
            }
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        },
        &nested);
    Library().config(nullptr, 0);
    StvSetModalDialogDriver(nullptr, nullptr);
    EXPECT_TRUE(buttonShown);
    const std::vector<int> expected = {21500, 21503};
    EXPECT_EQ(opened, expected);
}

}  // namespace soft_synth_test
