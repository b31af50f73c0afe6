/*
 * Runs the driver through its life by its exported calls: init, start, send, echo, configure, kill
 * and term. Fake sub-drivers stand behind it. Script() holds the answers the fakes will give and
 * the log of the calls they received, so a test sets an answer first, makes the driver call, then
 * counts log entries such as "open 0" or "send 1 144". A successful sysInit answers -1, and start
 * comes after it. The tests reach the driver through the same Library(), so settings made in one
 * test need care before the next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "stvmidi_test_binding.h"

namespace driver_lifecycle_test {

using namespace stvmidi_test_binding;

// A folder of the test's own that holds the driver's INI file.
class DriverIniFolder {
public:
    DriverIniFolder()
    {
        // mkdtemp writes the final name over the X's, so the pattern has to be a writable array.
        // The result points into this local array, which is why it is copied into a string.
        char pattern[] = "/tmp/stvmidi_ini_XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made ? made : "";
    }
    ~DriverIniFolder()
    {
        // With an error_code, remove_all reports failure without throwing; an exception leaving a
        // destructor would end the test program.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // sysInit reads it.
    void WriteIni(const std::string& text) const { std::ofstream(path + "/STVMIDI.INI") << text; }

    std::string path;
};

class MidiDriverLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_EQ(Library().bound, 38);
        ASSERT_NE(Library().replaceSubDriver, nullptr);
        InstallFakeSubDrivers();
    }
    void TearDown() override { RemoveFakeSubDrivers(); }
};

TEST_F(MidiDriverLifecycleTest, EveryOrdinalIsBoundAndNoOther)
{
    StvMidiLibrary& l = Library();
    // MAKEINTRESOURCEA passes a number where a name is expected, which makes this a lookup by
    // ordinal. The ordinals next to the range 1 to 38 must find nothing, and 18 must lead to the
    // same address as its name.
    EXPECT_EQ(GetProcAddress(l.module, MAKEINTRESOURCEA(39)), nullptr);
    EXPECT_EQ(GetProcAddress(l.module, MAKEINTRESOURCEA(0)), nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(l.module, MAKEINTRESOURCEA(18))),
              reinterpret_cast<void*>(GetProcAddress(l.module, "StvXmit")));
    EXPECT_EQ(l.reso(), 1000u);
    EXPECT_TRUE(l.setup(0));
}

TEST_F(MidiDriverLifecycleTest, VersionWordAndDisplayName)
{
    StvMidiLibrary& l = Library();
    EXPECT_EQ(l.version(nullptr, 0), 0x10000303u);
    // "untouched" fills the 10 bytes with its terminator. The display name needs 22 bytes, so the
    // call must leave the buffer as it was and not cut the name; the version word comes back
    // either way.
    char small[10];
    std::memcpy(small, "untouched", 10);
    EXPECT_EQ(l.version(small, sizeof small), 0x10000303u);
    EXPECT_STREQ(small, "untouched");
    char name[32] = "";
    l.version(name, sizeof name);
    EXPECT_STREQ(name, "Tessitron MIDI driver");
}

TEST_F(MidiDriverLifecycleTest, SecondInitWithoutReinitIsRefused)
{
    StvMidiLibrary& l = Library();
    ASSERT_EQ(l.sysInit(false, true, false, false, ""), -1);
    EXPECT_EQ(l.sysInit(false, true, false, false, ""), 33);
    EXPECT_EQ(CountCalls("init 0"), 1);
    EXPECT_TRUE(l.start(false));  // still up
    // With true as first argument a running driver is ended first: sub-driver 0 is closed and
    // terminated once, then initialised a second time. The refused call above must not have
    // reached it, so its count was still 1.
    EXPECT_EQ(l.sysInit(true, true, false, false, ""), -1);
    EXPECT_EQ(CountCalls("term 0"), 1);
    EXPECT_EQ(CountCalls("close 0"), 1);
    EXPECT_EQ(CountCalls("init 0"), 2);
}

TEST_F(MidiDriverLifecycleTest, NoSubDriverStartedLeavesTheDriverDown)
{
    StvMidiLibrary& l = Library();
    // With all three sub-drivers failing, sysInit hands back a sub-driver's status, here the 7 of
    // the third, and the driver stays down. One that answers -1 is enough to bring it up, as the
    // next call shows.
    Script().initStatus[0] = 5;
    Script().initStatus[1] = 6;
    Script().initStatus[2] = 7;
    EXPECT_EQ(l.sysInit(false, true, false, false, ""), 7);
    Script().initStatus[2] = -1;
    EXPECT_EQ(l.sysInit(false, true, false, false, ""), -1);  // down, so no 33
    EXPECT_TRUE(l.start(false));
    EXPECT_EQ(CountCalls("open 0"), 0);  // not present
    EXPECT_EQ(CountCalls("open 2"), 1);
}

TEST_F(MidiDriverLifecycleTest, TimerPeriodComesFromTheIniFile)
{
    StvMidiLibrary& l = Library();
    struct Case {
        const char* ini;
        int32_t period;
    };
    // Zero and negative speeds are raised to 1. The last file lacks the driver's section and gives
    // the default of 4; the case before it left 1, so the 4 cannot be a value carried over.
    const Case cases[] = {
        {"[STVMIDI]\nMMESpeed=7\n", 7},
        {"[STVMIDI]\nMMESpeed=0\n", 1},
        {"[STVMIDI]\nMMESpeed=-3\n", 1},
        {"[OTHER]\nMMESpeed=9\n", 4},
    };
    for (const Case& c : cases) {
        DriverIniFolder folder;
        folder.WriteIni(c.ini);
        // The driver is still up from the previous round, so the first argument must be true or
        // the call would answer 33.
        ASSERT_EQ(l.sysInit(true, true, false, true, folder.path.c_str()), -1);
        EXPECT_EQ(l.timerPeriod(), c.period) << c.ini;
    }
    // Without readIni the file is not read and the last period stays.
    DriverIniFolder other;
    other.WriteIni("[STVMIDI]\nMMESpeed=12\n");
    ASSERT_EQ(l.sysInit(true, true, false, true, other.path.c_str()), -1);
    DriverIniFolder unread;
    unread.WriteIni("[STVMIDI]\nMMESpeed=30\n");
    ASSERT_EQ(l.sysInit(true, true, false, false, unread.path.c_str()), -1);
    EXPECT_EQ(l.timerPeriod(), 12);
}

TEST_F(MidiDriverLifecycleTest, IniPathIsTheFolderAndTheDriverName)
{
    StvMidiLibrary& l = Library();
    DriverIniFolder folder;
    ASSERT_EQ(l.sysInit(false, true, false, true, folder.path.c_str()), -1);
    // The driver joins folder and name with a backslash, although the test wrote its files with a
    // forward slash.
    const std::string expected = folder.path + "\\STVMIDI.INI";
    char path[300] = "";
    EXPECT_EQ(l.iniPath(path, sizeof path), int32_t(expected.size()));
    EXPECT_EQ(std::string(path), expected);
    // Five bytes hold four characters and the terminator. With size 0 nothing is written, not even
    // a terminator, and the length returned is 0.
    char cut[5] = "";
    l.iniPath(cut, sizeof cut);
    EXPECT_EQ(std::string(cut), expected.substr(0, 4));
    char none[4] = "abc";
    EXPECT_EQ(l.iniPath(none, 0), 0);
    EXPECT_STREQ(none, "abc");

    // A folder that does not fit keeps the previous one.
    const std::string tooLong(300, 'x');
    ASSERT_EQ(l.sysInit(true, true, false, true, tooLong.c_str()), -1);
    l.iniPath(path, sizeof path);
    EXPECT_EQ(std::string(path), expected);
}

TEST_F(MidiDriverLifecycleTest, FailedSendIsReportedOnce)
{
    StvMidiLibrary& l = Library();
    ASSERT_EQ(l.sysInit(false, true, false, false, ""), -1);
    ASSERT_TRUE(l.start(false));
    // Sub-driver 0 refuses the note. The call then returns false, but sub-driver 1 must still
    // receive it: one failing output does not silence the rest.
    Script().sendAnswer[0] = false;
    MIDIPACKET packet = MakeMidiPacket(MIDI_KEYON, 0, 60, 100);
    EXPECT_FALSE(l.xmit(-1, &packet));
    EXPECT_EQ(CountCalls("send 1 144"), 1);  // the others still get it
    int16_t code = 0;
    // The return value is the index of the sub-driver that failed, and the code goes out through
    // the pointer. Reading clears the error, so the second call answers -1 for none.
    EXPECT_EQ(l.error(&code), 0);
    EXPECT_EQ(code, 1);
    code = 0;
    EXPECT_EQ(l.error(&code), -1);
    EXPECT_EQ(code, 0);
}

TEST_F(MidiDriverLifecycleTest, FailedOpenClosesTheOthers)
{
    StvMidiLibrary& l = Library();
    ASSERT_EQ(l.sysInit(false, true, false, false, ""), -1);
    // Sub-drivers open in index order: 0 opens, 1 refuses, 0 is closed again and 2 is never tried.
    // The error then names index 1.
    Script().openAnswer[1] = false;
    EXPECT_FALSE(l.start(true));
    // Both start as true so that the false read below must have been written by status.
    bool driversOpen = true, timerRunning = true;
    l.status(&driversOpen, &timerRunning);
    EXPECT_FALSE(driversOpen);
    EXPECT_FALSE(timerRunning);
    EXPECT_EQ(CountCalls("close 0"), 1);
    EXPECT_EQ(CountCalls("open 2"), 0);
    EXPECT_EQ(l.error(nullptr), 1);
    EXPECT_EQ(l.error(nullptr), -1);
}

TEST_F(MidiDriverLifecycleTest, DisabledSubDriverIsSkipped)
{
    StvMidiLibrary& l = Library();
    ASSERT_EQ(l.sysInit(false, true, false, false, ""), -1);
    // Set after sysInit and still obeyed, so the driver asks again later than init. A skipped
    // sub-driver does not count as a failed send, and xmit returns true.
    Script().enabled[1] = false;
    ASSERT_TRUE(l.start(false));
    EXPECT_EQ(CountCalls("open 1"), 0);
    MIDIPACKET packet = MakeMidiPacket(MIDI_CONTROLLER, 0, 7, 100);
    EXPECT_TRUE(l.xmit(-1, &packet));
    EXPECT_EQ(CountCalls("send 0 176"), 1);
    EXPECT_EQ(CountCalls("send 1 176"), 0);
}

TEST_F(MidiDriverLifecycleTest, EchoModeKeepsTheSubDriversOpenAcrossAStop)
{
    StvMidiLibrary& l = Library();
    ASSERT_EQ(l.sysInit(false, true, false, false, ""), -1);
    // Echo mode and a started driver each keep the sub-drivers open. Here echo opens them, start
    // finds them open and adds the timer, and stop takes away only the timer. They close once echo
    // is switched off too.
    ASSERT_TRUE(l.echo(true, nullptr));
    EXPECT_EQ(CountCalls("open 0"), 1);
    ASSERT_TRUE(l.start(true));
    EXPECT_EQ(CountCalls("open 0"), 1);  // already open
    ASSERT_TRUE(l.stop());
    bool driversOpen = false, timerRunning = true;
    l.status(&driversOpen, &timerRunning);
    EXPECT_TRUE(driversOpen);
    EXPECT_FALSE(timerRunning);
    ASSERT_TRUE(l.echo(false, nullptr));
    l.status(&driversOpen, nullptr);
    EXPECT_FALSE(driversOpen);
    // With echo off, nothing holds the sub-drivers after a stop, so the same stop now closes them.
    ASSERT_TRUE(l.start(false));
    ASSERT_TRUE(l.stop());
    l.status(&driversOpen, nullptr);
    EXPECT_FALSE(driversOpen);
}

TEST_F(MidiDriverLifecycleTest, SyncModeReachesOnlyThePortSubDriver)
{
    StvMidiLibrary& l = Library();
    ASSERT_EQ(l.sysInit(false, true, false, false, ""), -1);
    // Sub-driver 0 receives the mode itself, while the other two are told 0.
    EXPECT_EQ(l.sync(2), 2);
    EXPECT_EQ(CountCalls("sync 0 2"), 1);
    EXPECT_EQ(CountCalls("sync 1 0"), 1);
    EXPECT_EQ(CountCalls("sync 2 0"), 1);
    // Puts the mode back, since later tests use the same driver.
    l.sync(0);
}

TEST_F(MidiDriverLifecycleTest, ConfiguringThePitchInputRunsItsMeter)
{
    StvMidiLibrary& l = Library();
    ASSERT_EQ(l.sysInit(false, true, false, false, ""), -1);
    // Dropping the entries from init lets the whole log be compared, which checks the order of the
    // calls and that there are no others.
    Script().calls.clear();
    l.config(nullptr, 1);
    const std::vector<std::string> expected = {"open 1", "configure 1", "close 1"};
    EXPECT_EQ(Script().calls, expected);

    // An open port sub-driver is closed for its dialog and opened again.
    ASSERT_TRUE(l.start(false));
    Script().calls.clear();
    l.config(nullptr, 0);
    const std::vector<std::string> reopened = {"close 0", "configure 0", "open 0"};
    EXPECT_EQ(Script().calls, reopened);

    // Indexes outside 0 to 2 must reach no sub-driver, so the log stays empty.
    Script().calls.clear();
    l.config(nullptr, 3);
    l.config(nullptr, -1);
    EXPECT_EQ(l.configSilent(0, -4), 0);
    EXPECT_TRUE(Script().calls.empty());
}

TEST_F(MidiDriverLifecycleTest, TermStopsTheTimerBeforeItEndsAnything)
{
    StvMidiLibrary& l = Library();
    ASSERT_EQ(l.sysInit(false, true, false, false, ""), -1);
    // Gives port 2 a queue, so that the failing report at the end shows that term released it.
    ASSERT_TRUE(l.alloc(2, 16));
    ASSERT_TRUE(l.start(true));
    bool timerRunning = false;
    l.status(nullptr, &timerRunning);
    ASSERT_TRUE(timerRunning);
    EXPECT_TRUE(l.sysTerm());
    EXPECT_EQ(CountCalls("term 0"), 1);
    // The fake notes the timer's state at the moment its term is called. A tick after that point
    // could still use a sub-driver that has ended.
    EXPECT_FALSE(Script().timerRunningAtTerm);
    bool driversOpen = true;
    l.status(&driversOpen, &timerRunning);
    EXPECT_FALSE(timerRunning);
    EXPECT_FALSE(driversOpen);  // closed, so the next start opens them again
    EXPECT_FALSE(l.report(2, nullptr, nullptr));
}

TEST_F(MidiDriverLifecycleTest, KillSilencesEveryOpenSubDriver)
{
    StvMidiLibrary& l = Library();
    ASSERT_EQ(l.sysInit(false, true, false, false, ""), -1);
    ASSERT_TRUE(l.alloc(2, 16));
    // The note is due at 100000 and start(false) runs no timer, so it is still waiting in queue 2
    // when kill comes. The count of 0 below shows that kill emptied the queue.
    MIDIPACKET packet = MakeMidiPacket(MIDI_KEYON, 100000, 60, 100);
    ASSERT_TRUE(l.xmit(2, &packet));
    ASSERT_TRUE(l.start(false));
    Script().calls.clear();
    EXPECT_TRUE(l.kill(false));
    // A plain kill sends two controllers and one pitch bend to sub-drivers 0 and 2, while 1 gets a
    // silence call instead. With true, sub-driver 0 gets four controllers.
    EXPECT_EQ(CountCalls("send 0 176"), 2);
    EXPECT_EQ(CountCalls("send 0 224"), 1);
    EXPECT_EQ(CountCalls("send 2 176"), 2);
    EXPECT_EQ(CountCalls("silence 1"), 1);
    int16_t count = -1;
    l.report(2, nullptr, &count);
    EXPECT_EQ(count, 0);
    Script().calls.clear();
    EXPECT_TRUE(l.kill(true));
    EXPECT_EQ(CountCalls("send 0 176"), 4);
    EXPECT_TRUE(l.xmitEmpty(false));
}

TEST_F(MidiDriverLifecycleTest, VocatrixSwitchEnablesThePitchInput)
{
    StvMidiLibrary& l = Library();
    // The library's own pitch-input stand-in asks the switch.
    l.replaceSubDriver(1, nullptr);
    ASSERT_EQ(l.sysInit(false, true, false, false, ""), -1);
    EXPECT_FALSE(l.getUseVocatrix());
    l.setUseVocatrix(true);
    EXPECT_TRUE(l.getUseVocatrix());
    // With the switch off again no device is counted, and flushSynth still succeeds.
    l.setUseVocatrix(false);
    EXPECT_EQ(l.countDevices(), 0);
    EXPECT_TRUE(l.flushSynth());
}

}  // namespace driver_lifecycle_test
