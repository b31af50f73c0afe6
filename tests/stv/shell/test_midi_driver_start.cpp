// Starting the MIDI driver: the file it loads, the warning without one, the
// restart question and the errors in words.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "stv/shell/midi_driver_start.h"
#include "velmar/playback/fake_midi_procs.h"
#include "velmar/playback/midi_driver_errors.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace midi_driver_start_test {
namespace {

namespace fs = std::filesystem;

// A scripted loader takes the place of the real driver library, so StartMidiDriver and
// ResetMidiDriver can be run without MIDI hardware. ScriptedLoad notes each call in loads, takes
// its result from answers and hands back systemErrorToGive; the fixture installs it and resets
// these shared variables before each test. Message boxes and modal dialogs end up in logs. A test
// therefore queues its answers first, then starts the driver, and reads the logs last.
struct LoadCall {
    std::string path;
    bool reinit;
};
std::vector<LoadCall> loads;
std::vector<int16_t> answers;  // first in, first out
DWORD systemErrorToGive = 0;

// Once the queue is empty the answer is -1, which the start takes as success. With answers {33,
// -1} the first call gives 33, the second -1, and further calls would give -1 as well.
int16_t ScriptedLoad(const char* path, bool reinit, DWORD* lastError)
{
    loads.push_back({path, reinit});
    const int16_t answer = answers.empty() ? int16_t(-1) : answers.front();
    if (!answers.empty())
        answers.erase(answers.begin());
    if (lastError)
        *lastError = systemErrorToGive;
    return answer;
}

std::string BoxText(int index)
{
    StvMessageBoxRecord box{};
    StvGetMessageBoxLog(index, &box);
    return box.text;
}

class MidiDriverStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps test programs that run side by side out of each other's
        // folder.
        folder_ = fs::temp_directory_path() / ("stv_midi_driver_start_" + std::to_string(getpid()));
        fs::create_directories(folder_);
        // The settings path is a global buffer. It is copied before it is pointed at a folder
        // without an ini file, so tests begin with no stored driver setting, and TearDown puts it
        // back.
        std::snprintf(savedIni_, sizeof savedIni_, "%s", ProgramIniPath);
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", (folder_ / "Vistel.ini").string().c_str());
        if (!ResourceLibraryHandle) {
            ASSERT_TRUE(LoadResourceLibrary());
        }
        loads.clear();
        answers.clear();
        systemErrorToGive = 0;
        // This must be false before each test: a start while it is true returns at once and loads
        // nothing.
        MidiDriverStarted = false;
        SetMidiDriverLoader(ScriptedLoad);
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
        StvClearModalDialogLog();
    }
    void TearDown() override
    {
        SetMidiDriverLoader(nullptr);
        StvSetModalDialogDriver(nullptr, nullptr);
        // The reset test attaches with the fixture's own address as the module handle, so the
        // binding has to go before the fixture does.
        StvMidiBinding::Detach();
        MidiDriverStarted = false;
        StvClearMessageBoxScript();
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", savedIni_);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    // The default text tells a missing key from one that is stored empty; the start treats the two
    // differently.
    std::string Setting(SettingID id)
    {
        char text[260] = {};
        GetSettingString(id, "<missing>", text, sizeof text);
        return text;
    }
    fs::path folder_;
    char savedIni_[260] = {};
};

TEST_F(MidiDriverStart, WithoutADriverSettingTheDefaultDriverInTheDriverFolderLoadsAndTheKeyIsWritten)
{
    ASSERT_TRUE(StartMidiDriver());
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_NE(loads[0].path.find("/Resources/STVMIDI"), std::string::npos) << loads[0].path;
    EXPECT_FALSE(loads[0].reinit);
    EXPECT_EQ(Setting(kSettingMIDIRoot), "STVMIDI");
    EXPECT_TRUE(MidiDriverStarted);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    // A second start while started loads nothing.
    EXPECT_TRUE(StartMidiDriver());
    EXPECT_EQ(loads.size(), 1u);
}

// The box is ticked before IDOK is sent, so the tick is already there when the dialog handles the
// confirmation.
void TickAndConfirm(HWND dialog, int templateId, void*)
{
    if (templateId == kNoMidiWarningDialog) {
        CheckDlgButton(dialog, kNoMidiWarningCheckBox, BST_CHECKED);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    }
}

TEST_F(MidiDriverStart, AnEmptyDriverSettingWarnsUntilTheWarningIsTickedOff)
{
    SetSettingString(kSettingMIDIRoot, "");
    StvSetModalDialogDriver(TickAndConfirm, nullptr);
    EXPECT_FALSE(StartMidiDriver());
    EXPECT_TRUE(loads.empty());
    ASSERT_EQ(StvModalDialogLogCount(), 1);
    StvModalDialogRecord record{};
    StvGetModalDialogLog(0, &record);
    EXPECT_EQ(record.templateId, kNoMidiWarningDialog);
    // The default passed here is true, so false can only come from a value the dialog stored.
    EXPECT_FALSE(GetSettingBool(kSettingNoMidiWarning, true));
    // Switched off: the next start shows nothing.
    EXPECT_FALSE(StartMidiDriver());
    EXPECT_EQ(StvModalDialogLogCount(), 1);
    EXPECT_FALSE(MidiDriverStarted);
}

TEST_F(MidiDriverStart, ARunningDriverAsksToStartAfresh)
{
    // No: the driver stays unstarted and the user is told why.
    answers = {33};
    // The result 33 leads to the restart question. The answer is queued beforehand because the box
    // is shown and answered inside the start.
    StvPushMessageBoxAnswer(IDNO);
    EXPECT_FALSE(StartMidiDriver());
    ASSERT_EQ(StvMessageBoxLogCount(), 2);
    EXPECT_NE(BoxText(1).find("already running. Start it afresh"), std::string::npos);
    EXPECT_NE(BoxText(1).find("STVMIDI"), std::string::npos);
    EXPECT_EQ(loads.size(), 1u);

    // Yes and a start: nothing more is said.
    StvClearMessageBoxLog();
    loads.clear();
    // The first load reports 33, the queued Yes leads to a second load with reinit set, and its -1
    // means started.
    answers = {33, -1};
    StvPushMessageBoxAnswer(IDYES);
    EXPECT_TRUE(StartMidiDriver());
    EXPECT_EQ(StvMessageBoxLogCount(), 1);  // the question alone
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_TRUE(loads[1].reinit);
}

TEST_F(MidiDriverStart, ALibraryThatDidNotLoadShowsTheSystemErrorNumberWhenTheSystemHasNoWords)
{
    // The result 41 makes the start report the system error. This number has no system text, so
    // the digits themselves appear in the message.
    answers = {41};
    systemErrorToGive = 987654;
    EXPECT_FALSE(StartMidiDriver());
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    EXPECT_NE(BoxText(0).find("could not be loaded: 987654"), std::string::npos) << BoxText(0);
    // The file is named as it lies here: its full path, the library's own name.
    EXPECT_NE(BoxText(0).find("/Resources/STVMIDI.so could not"), std::string::npos) << BoxText(0);
    EXPECT_EQ(BoxText(0).find('\\'), std::string::npos) << BoxText(0);
}

TEST_F(MidiDriverStart, TheSystemsWordsForAFailedLoadEndTheMessageWithoutALineBreak)
{
    answers = {41};
    systemErrorToGive = ERROR_MOD_NOT_FOUND;
    EXPECT_FALSE(StartMidiDriver());
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    const std::string text = BoxText(0);
    // Calling back() on an empty string is undefined, so this check has to stop the test first.
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '\n') << text;
}

TEST_F(MidiDriverStart, AResetWithADriverThatDoesNotStartReportsTheGiveUp)
{
    EXPECT_FALSE(ResetMidiDriver());  // no driver: its start answers false
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    EXPECT_NE(BoxText(0).find("gave up"), std::string::npos);

    StvClearMessageBoxLog();
    // A complete set of fake procedures lets the start within the reset succeed, so no box
    // appears.
    ASSERT_TRUE(StvMidiBinding::Attach(reinterpret_cast<HMODULE>(this), fake_midi_procs::MakeCompleteFakeMidiProcs()));
    EXPECT_TRUE(ResetMidiDriver());
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

}  // namespace
}  // namespace midi_driver_start_test
