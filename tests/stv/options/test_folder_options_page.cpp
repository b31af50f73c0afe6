// The folder preferences page against the program's settings file and the
// folder paths the program keeps while it runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "option_page_sheet.h"
#include "stv/options/folder_options_page.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/settings/settings_access.h"
#include "win32/winbase.h"

namespace folder_options_page_test {
namespace {

namespace fs = std::filesystem;
using namespace option_page_sheet;

// A file that doesn't exist reads as an empty string, so a check that a key is absent also holds
// when no settings file was written.
std::string FileText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Backslashes and blanks are cut from the end in whatever order they are mixed: a path ending in
// blank, backslash, blank loses all three, and one made only of them becomes empty. Those inside a
// path stay. The buffer is changed in place and the new length returned, hence the writable copy
// of the literal.
TEST(FolderPathEnd, TrailingBackslashesAndBlanksAreTrimmed)
{
    struct Case {
        const char* path;
        const char* trimmed;
    };
    const Case cases[] = {
        {"C:\\Music\\", "C:\\Music"}, {"/home/a/music \\ ", "/home/a/music"}, {"\\\\  ", ""},
        {"", ""},                     {"a b", "a b"},                         {"/x\\y", "/x\\y"},
    };
    for (const Case& c : cases) {
        char path[64];
        std::snprintf(path, sizeof path, "%s", c.path);
        EXPECT_EQ(TrimPathEnd(path), int(std::strlen(c.trimmed))) << c.path;
        EXPECT_STREQ(path, c.trimmed);
    }
}

class FolderPreferences : public OptionPageSheet {
protected:
    // The settings path and three folder paths are buffers shared by the whole process, and an OK
    // on the page can rewrite them, so all four are copied aside and put back in TearDown. The
    // music folder gets a known value because the page shows it when the settings file has no key
    // for it.
    void SetUp() override
    {
        OptionPageSheet::SetUp();
        folder_ = fs::temp_directory_path() / ("stv_folder_prefs_" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        ini_ = folder_ / "Vistel.ini";
        std::snprintf(keptIni_, sizeof keptIni_, "%s", ProgramIniPath);
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", ini_.string().c_str());
        std::snprintf(keptMusic_, sizeof keptMusic_, "%s", MusicFolderPath);
        std::snprintf(keptAutoSave_, sizeof keptAutoSave_, "%s", AutoSaveFolderPath);
        std::snprintf(keptBackup_, sizeof keptBackup_, "%s", BackupFolderPath);
        std::snprintf(MusicFolderPath, sizeof MusicFolderPath, "/home/someone/Scores");
        ResetProgramOptions();
    }
    void TearDown() override
    {
        ResetProgramOptions();
        std::snprintf(MusicFolderPath, sizeof MusicFolderPath, "%s", keptMusic_);
        std::snprintf(AutoSaveFolderPath, sizeof AutoSaveFolderPath, "%s", keptAutoSave_);
        std::snprintf(BackupFolderPath, sizeof BackupFolderPath, "%s", keptBackup_);
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", keptIni_);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        OptionPageSheet::TearDown();
    }
    fs::path folder_;
    fs::path ini_;
    char keptIni_[260] = {};
    char keptMusic_[260] = {};
    char keptAutoSave_[260] = {};
    char keptBackup_[260] = {};
};

// Row 0 is the music folder and row 2 the auto-save folder. The trimmed path has to arrive in two
// places, the running program's buffer and the settings file, and both are checked.
TEST_F(FolderPreferences, AFolderTypedWithATrailingBackslashIsStoredAndUsedWithoutIt)
{
    SCFolderOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND shown) {
        EXPECT_EQ(Text(shown, GetFolderOptionRow(0).edit), "/home/someone/Scores") << "a missing key shows the folder in use";
        Type(shown, GetFolderOptionRow(0).edit, "/home/someone/Music\\ ");
        Type(shown, GetFolderOptionRow(2).edit, "/home/someone/Saved\\");
        PressOk(sheet);
    });
    EXPECT_STREQ(MusicFolderPath, "/home/someone/Music");
    EXPECT_STREQ(AutoSaveFolderPath, "/home/someone/Saved");
    char stored[260] = {};
    GetSettingString(kSettingMusicDir, "", stored, sizeof stored);
    EXPECT_STREQ(stored, "/home/someone/Music");
    GetSettingString(kSettingAutoSaveDir, "", stored, sizeof stored);
    EXPECT_STREQ(stored, "/home/someone/Saved");
    EXPECT_EQ(FileText(ini_).find("DocuDir"), std::string::npos) << "the default documentation folder needs no key";
}

TEST_F(FolderPreferences, AClearedMusicAutoSaveOrBackupFolderIsStoredAsNoneAndReadsBackEmpty)
{
    for (int slot : {0, 1, 2}) {
        SCOPED_TRACE(slot);
        const FolderOptionRow& row = GetFolderOptionRow(slot);
        // Written before the page is built, so the field starts with text and emptying it is a
        // real change.
        ASSERT_TRUE(SetSettingString(row.setting, "/somewhere"));
        {
            SCFolderOptionsPage page;
            RunPage(page, [&](HWND sheet, HWND shown) {
                EXPECT_EQ(Text(shown, row.edit), "/somewhere");
                Type(shown, row.edit, "");
                PressOk(sheet);
            });
        }
        char stored[260] = {};
        GetSettingString(row.setting, "", stored, sizeof stored);
        EXPECT_STREQ(stored, "<none>");
        // No sheet is run for this page: its paths are already filled once it is constructed. The
        // first page is gone by then, so the value must come from what was stored.
        SCFolderOptionsPage again;
        EXPECT_STREQ(again.m_paths[slot], "");
    }
}

// The key is first set to another folder, so its absence at the end means that OK took it out.
TEST_F(FolderPreferences, TheSystemsOwnTemporaryFolderRemovesTheKey)
{
    const FolderOptionRow& row = GetFolderOptionRow(8);
    ASSERT_TRUE(SetSettingString(row.setting, "/elsewhere/tmp"));
    char system[260] = {};
    GetTempPathA(sizeof system, system);
    TrimPathEnd(system);
    SCFolderOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND shown) {
        EXPECT_EQ(Text(shown, row.edit), "/elsewhere/tmp");
        // The system path was trimmed above and gets a backslash added here, so the page finds it
        // equal to the system's folder only if it trims what was typed before comparing.
        Type(shown, row.edit, (std::string(system) + "\\").c_str());
        PressOk(sheet);
    });
    EXPECT_EQ(FileText(ini_).find("TempFileDir"), std::string::npos) << FileText(ini_);
}

// The first page is closed with nothing touched, and since SetUp creates the folder without a
// settings file, the file's absence shows that nothing was written. That has to be checked before
// the second page stores the ticked box.
TEST_F(FolderPreferences, TheOnlineHelpBoxSetsItsOptionAndAnUnchangedPageWritesNothing)
{
    {
        SCFolderOptionsPage page;
        RunPage(page, [&](HWND sheet, HWND) { PressOk(sheet); });
    }
    EXPECT_FALSE(fs::exists(ini_));
    SCFolderOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND shown) {
        EXPECT_FALSE(Checked(shown, kFolderOnlineHelpCheck));
        Click(shown, kFolderOnlineHelpCheck);
        PressOk(sheet);
    });
    EXPECT_TRUE(GetUseOnlineHelp());
    EXPECT_EQ(GetProgramOptionValue(455), 1);
}

}  // namespace
}  // namespace folder_options_page_test
