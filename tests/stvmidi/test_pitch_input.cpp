#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "modal_dialog_steps.h"
#include "stvmidi/fake_auvex_support.h"
#include "stvmidi/vocatrix_meter.h"
#include "stvmidi_test_binding.h"
#include "win32/commctrl.h"
#include "win32/shellapi.h"
#include "win32/winuser.h"
#include "support/packed_value.h"

// The microphone input sub-driver and its dialog, through the driver's
// exports, against the fake Auvex library and a real INI file.
namespace pitch_input_test {

using namespace stvmidi_test_binding;
using fake_auvex::CountScriptCalls;
using fake_auvex::IndexOfCall;
using fake_auvex::TestScript;

constexpr int kPitchInputIndex = 1;

// No output port plays anything, so no other sub-driver needs a device.
constexpr const char* kQuietPorts =
    "[MMEDRVR]\nOutName1=(none)\nOutName2=(none)\nOutName3=(none)\nOutName4=(none)\n"
    "OutName5=(none)\nOutName6=(none)\nOutName7=(none)\nOutName8=(none)\n";

std::vector<MIDIPACKET> TakePitchPackets()
{
    std::vector<MIDIPACKET> got;
    MIDIPACKET packet{};
    while (Library().rcv(&packet, false))
        got.push_back(packet);
    return got;
}

// The value of `key` in the file text; "" when missing.
std::string IniValue(const std::string& text, const std::string& key)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return "";
}

using VocatrixSteps = modal_dialog_steps::DialogSteps;
constexpr auto RunVocatrixSteps = modal_dialog_steps::RunDialogSteps;

class PitchInputSubDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Library().bound, 38);
        RemoveFakeSubDrivers();
        StvUseMemoryMidi("Loop Out A", "");
        fake_auvex::ResetScript();
        fake_auvex::FindFakeLibraryByName(true);
        TestScript().captureSources = {"Line In", "Microphone", "Headset"};
        TestScript().precValues[AUVEX_PREC_METERLEVEL] = 20;
        TestScript().precValues[AUVEX_PREC_MICVOLUME] = 128;
        TestScript().precValues[AUVEX_PREC_MICPLAYTHRU] = 1;
        StvClearMessageBoxLog();
        StvClearModalDialogLog();
        StvClearShellExecuteLog();
        char pattern[] = "/tmp/stvmidi_pitch_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder = made;
    }
    void TearDown() override
    {
        StvMidiLibrary& l = Library();
        l.sysTerm();
        StvSetModalDialogDriver(nullptr, nullptr);
        StvUseMemoryMidi(nullptr, nullptr);
        TestScript().duringFreePitchRec = nullptr;
        fake_auvex::FindFakeLibraryByName(false);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void StartDriver(const std::string& pitchSection)
    {
        std::ofstream(IniPath()) << kQuietPorts << "[PRECDRVR]\n" << pitchSection;
        StvMidiLibrary& l = Library();
        ASSERT_EQ(l.sysInit(true, true, false, true, folder.c_str()), -1);
        ASSERT_TRUE(l.alloc(0, 32));
    }
    std::string IniPath() const { return folder + "/STVMIDI.INI"; }
    std::string IniText() const
    {
        std::ifstream in(IniPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Configure(VocatrixSteps& steps)
    {
        StvSetModalDialogDriver(RunVocatrixSteps, &steps);
        Library().config(nullptr, kPitchInputIndex);
        StvSetModalDialogDriver(nullptr, nullptr);
    }
    std::string folder;
};

TEST_F(PitchInputSubDriverTest, ThreeEventsInOneTickBecomeThreePacketsInOrder)
{
    StartDriver("EnablePitchRec=1\nChannel=5\nInputLatencey=30\n");
    StvMidiLibrary& l = Library();
    ASSERT_TRUE(l.start(false));
    TestScript().systemTime = 5000;
    TestScript().events = {{4960, 0x903C64}, {4990, 0x904050}, {5000, 0x803C00}};
    l.timerCallBack(0, 0, 0, 0, 0);
    EXPECT_TRUE(TestScript().events.empty());
    const std::vector<MIDIPACKET> got = TakePitchPackets();
    ASSERT_EQ(got.size(), 3u);
    const int32_t now = l.time(false);
    struct Expected {
        uint8_t status, data0, data1;
        int32_t age;
    };
    const Expected expected[] = {{0x90, 60, 100, 40}, {0x90, 64, 80, 10}, {0x80, 60, 0, 0}};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(got[k].status, expected[k].status) << k;
        EXPECT_EQ(got[k].data[0], expected[k].data0) << k;
        EXPECT_EQ(got[k].data[1], expected[k].data1) << k;
        EXPECT_EQ(got[k].dataBytes, 2) << k;
        EXPECT_EQ(got[k].virtChannel, 5) << k;
        // Stored at now - age - latency.
        EXPECT_EQ(PackedValue(got[k].time), now - expected[k].age - 30) << k;
    }
    // The meter is read after the last event.
    const int lastMessage = IndexOfCall("GetPRecMessage", IndexOfCall("GetPRecMessage") + 3);
    EXPECT_GT(IndexOfCall("GetPRec 9", lastMessage), lastMessage);
}

TEST_F(PitchInputSubDriverTest, SettingsAreWrittenBackAsTheyWereRead)
{
    struct Case {
        const char* section;
        const char* key;
        const char* written;
    };
    const Case cases[] = {
        {"InputGain=1500\n", "InputGain", "1500"},   // gain 1.5
        {"", "InputGain", "0"},                      // a missing key reads as gain 0
        {"InputGain=-250\n", "InputGain", "-250"},
        {"InputSource=3\n", "InputSource", "1"},     // always source 1
        {"", "NoteRangeMax", "127"},
        {"NoteRangeMin=36\nNoteRangeMax=84\n", "NoteRangeMin", "36"},
        {"InputLatencey=45\n", "InputLatencey", "45"},
        {"Channel=9\n", "Channel", "9"},
    };
    for (const Case& c : cases) {
        StartDriver(c.section);
        Library().setUseVocatrix(false);
        EXPECT_EQ(IniValue(IniText(), c.key), c.written) << c.section;
        EXPECT_EQ(IniValue(IniText(), "EnablePitchRec"), "0") << c.section;
        Library().sysTerm();
    }
}

TEST_F(PitchInputSubDriverTest, OpeningSelectsSourceOneAndSwitchesRecognitionOn)
{
    StartDriver("EnablePitchRec=1\nInputSource=3\n");
    ASSERT_TRUE(Library().start(false));
    EXPECT_EQ(CountScriptCalls("InitPitchRec 44100"), 1);
    EXPECT_EQ(CountScriptCalls("SetPRec 3 1"), 1);
    EXPECT_EQ(CountScriptCalls("SetPRec 3 3"), 0);
    const int on = IndexOfCall("SetPRec 0 1");
    ASSERT_GE(on, 0);
    EXPECT_GT(IndexOfCall("SetPRec 5 0", on), on);  // no voice mode
    EXPECT_GT(IndexOfCall("SetPRec 6 0", on), on);  // no pitch bend
    // Stopping switches it off and frees it.
    ASSERT_TRUE(Library().stop());
    const int off = IndexOfCall("SetPRec 0 0");
    ASSERT_GE(off, 0);
    EXPECT_GT(IndexOfCall("FreePitchRec", off), off);
}

TEST_F(PitchInputSubDriverTest, DisabledInputIsSkippedAtStart)
{
    StartDriver("EnablePitchRec=0\n");
    ASSERT_TRUE(Library().start(false));
    EXPECT_EQ(CountScriptCalls("InitPitchRec 44100"), 0);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

TEST_F(PitchInputSubDriverTest, MissingRecogniserFailsTheStartWithAMessage)
{
    fake_auvex::FindFakeLibraryByName(false);
    StartDriver("EnablePitchRec=1\n");
    EXPECT_FALSE(Library().start(false));
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_STREQ(box.text, "Error initializing Pitch Recognition");
    EXPECT_STREQ(box.caption, "Testing");
    EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONWARNING));
}

TEST_F(PitchInputSubDriverTest, CancelAfterTogglingKeepsTheFileButNotTheFlag)
{
    StartDriver("EnablePitchRec=0\nChannel=0\n");
    const std::string before = IniText();
    UINT shownChannel = 0;
    VocatrixSteps steps;
    steps.run = [&](HWND dialog) {
        shownChannel = GetDlgItemInt(dialog, 8, nullptr, FALSE);
        SendMessageA(GetDlgItem(dialog, 12), BM_CLICK, 0, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    Configure(steps);
    EXPECT_EQ(steps.templateId, 21501);
    EXPECT_EQ(shownChannel, 1u);
    EXPECT_EQ(IniText(), before);
    EXPECT_TRUE(Library().getUseVocatrix());
    ASSERT_GE(StvModalDialogLogCount(), 1);
    StvModalDialogRecord record{};
    ASSERT_TRUE(StvGetModalDialogLog(StvModalDialogLogCount() - 1, &record));
    EXPECT_EQ(record.result, FALSE);
}

TEST_F(PitchInputSubDriverTest, OkWritesTheTypedChannelAndSourceOne)
{
    StartDriver("EnablePitchRec=1\nChannel=0\nInputSource=3\nInputLatencey=30\n");
    VocatrixSteps steps;
    steps.run = [&](HWND dialog) {
        EXPECT_EQ(GetWindowLongPtrA(dialog, DWLP_USER), 21501);
        EXPECT_EQ(GetDlgItem(dialog, 103), nullptr);  // the thresholds button is gone
        // The sources of the library, the selected one shown.
        EXPECT_EQ(SendDlgItemMessageA(dialog, 11, CB_GETCOUNT, 0, 0), 3);
        EXPECT_EQ(SendDlgItemMessageA(dialog, 11, CB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 9), UINT(BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(dialog, 12), UINT(BST_CHECKED));
        SetDlgItemTextA(dialog, 8, "4");
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(8, EN_KILLFOCUS), 0);
        SetDlgItemTextA(dialog, 1002, "-5");
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1002, EN_KILLFOCUS), 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    Configure(steps);
    const std::string text = IniText();
    EXPECT_EQ(IniValue(text, "Channel"), "3");
    EXPECT_EQ(IniValue(text, "InputSource"), "1");
    EXPECT_EQ(IniValue(text, "InputLatencey"), "-5");
    EXPECT_EQ(IniValue(text, "EnablePitchRec"), "1");
    // The recording view of the volume control was asked for, and is not here.
    ASSERT_EQ(StvShellExecuteLogCount(), 1);
    StvShellExecuteRecord shell{};
    ASSERT_TRUE(StvGetShellExecuteLog(0, &shell));
    EXPECT_STREQ(shell.file, "sndvol.exe");
    EXPECT_STREQ(shell.parameters, " /r");
}

TEST_F(PitchInputSubDriverTest, DialogTimerDrainsEventsAndFollowsTheLevel)
{
    StartDriver("EnablePitchRec=0\n");
    VocatrixSteps steps;
    int positionAtStart = -1, positionAfterOutsideChange = -1;
    steps.run = [&](HWND dialog) {
        positionAtStart = int(SendDlgItemMessageA(dialog, 4, TBM_GETPOS, 0, 0));
        TestScript().events = {{1, 0x903C64}, {2, 0x803C00}};
        TestScript().precValues[AUVEX_PREC_MICVOLUME] = 255;
        SendMessageA(dialog, WM_TIMER, 1, 0);
        positionAfterOutsideChange = int(SendDlgItemMessageA(dialog, 4, TBM_GETPOS, 0, 0));
        // The user moves the bar one step down: a lower level.
        SendMessageA(GetDlgItem(dialog, 4), WM_KEYDOWN, VK_DOWN, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    Configure(steps);
    EXPECT_EQ(positionAtStart, 100 - (128 * 100 + 127) / 255);
    EXPECT_EQ(positionAfterOutsideChange, 0);
    EXPECT_TRUE(TestScript().events.empty());
    EXPECT_TRUE(TakePitchPackets().empty());  // notes are not passed on while the dialog is up
    // The move and the end of the move each set the level the bar shows.
    EXPECT_GE(CountScriptCalls("SetPRec 1 252"), 1);
    EXPECT_EQ(TestScript().precValues[AUVEX_PREC_MICVOLUME], 252);
}

TEST_F(PitchInputSubDriverTest, PollNeverReachesAnEngineBeingDeleted)
{
    StartDriver("EnablePitchRec=1\n");
    StvMidiLibrary& l = Library();
    ASSERT_TRUE(l.start(false));
    TestScript().events = {{0, 0x903C64}};
    // While the user-interface thread frees the engine, the timer ticks.
    TestScript().duringFreePitchRec = [] {
        std::thread tick([] { Library().timerCallBack(0, 0, 0, 0, 0); });
        tick.join();
    };
    ASSERT_TRUE(l.stop());
    const int freed = IndexOfCall("FreePitchRec");
    ASSERT_GE(freed, 0);
    EXPECT_EQ(IndexOfCall("GetPRecMessage", freed), -1);
    EXPECT_EQ(TestScript().events.size(), 1u);
}

TEST_F(PitchInputSubDriverTest, ApplyingSettingsOpensAndClosesTheInput)
{
    StartDriver("EnablePitchRec=0\n");
    StvMidiLibrary& l = Library();
    ASSERT_TRUE(l.start(false));
    EXPECT_EQ(CountScriptCalls("InitPitchRec 44100"), 0);
    std::ofstream(IniPath()) << kQuietPorts << "[PRECDRVR]\nEnablePitchRec=1\n";
    l.configSilent(0, kPitchInputIndex);
    EXPECT_EQ(CountScriptCalls("InitPitchRec 44100"), 1);
    EXPECT_TRUE(l.getUseVocatrix());
    std::ofstream(IniPath()) << kQuietPorts << "[PRECDRVR]\nEnablePitchRec=0\n";
    l.configSilent(0, kPitchInputIndex);
    EXPECT_EQ(CountScriptCalls("FreePitchRec"), 1);
    // Opened this way, the input still ends with the driver.
    std::ofstream(IniPath()) << kQuietPorts << "[PRECDRVR]\nEnablePitchRec=1\n";
    l.configSilent(0, kPitchInputIndex);
    EXPECT_EQ(CountScriptCalls("InitPitchRec 44100"), 2);
    l.sysTerm();
    EXPECT_EQ(CountScriptCalls("FreePitchRec"), 2);
    EXPECT_EQ(TestScript().calls.back(), "unload");
}

TEST(VocatrixMeter, SegmentsLightFromTheBottomInThreeColours)
{
    const RECT client{0, 0, 20, 128};
    int32_t litTop = 0;
    const auto full = stvmidi::VocatrixMeterSegments(client, 500, &litTop);  // limited to 127
    EXPECT_EQ(litTop, 1);
    ASSERT_EQ(full.size(), 32u);
    EXPECT_EQ(full[0].rect.bottom, 128);
    EXPECT_EQ(full[0].rect.top, 125);  // lit height 3 of a pitch of 4
    EXPECT_EQ(full[0].colour, COLORREF(RGB(0, 0, 255)));
    EXPECT_EQ(full[9].rect.bottom, 92);
    EXPECT_EQ(full[9].colour, COLORREF(RGB(0, 128, 0)));
    EXPECT_EQ(full[28].rect.bottom, 16);
    EXPECT_EQ(full[28].colour, COLORREF(RGB(255, 0, 0)));

    EXPECT_TRUE(stvmidi::VocatrixMeterSegments(client, 0, &litTop).empty());
    EXPECT_EQ(litTop, 128);
    // A meter too small for a segment draws none (and does not loop).
    EXPECT_TRUE(stvmidi::VocatrixMeterSegments(RECT{0, 0, 20, 20}, 127, &litTop).empty());
}

}  // namespace pitch_input_test
