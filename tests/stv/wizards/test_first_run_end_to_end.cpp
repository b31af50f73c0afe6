// The program's first run as a person meets it, on an X screen of the
// test's own (Xvfb): started with empty settings and data folders, it makes
// its user data folder; the configuration files are not there until they
// are first used. Document > Page Format for Score is clicked through with
// xdotool: the dialog reads its paper list, and by the time it shows, the
// user's configuration folder holds pagesizes.txt and answers.txt copied
// from the shared folder beside the program, byte for byte. The data
// folder is an empty one of the test's own, so that the desktop of the
// machine running the test is left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../dialogs/fret_dialog_fixture.h"
#include "stv/dialogs/page_format_dialog.h"
#include "support/menu_bar_layout.h"
#include "support/program_on_screen.h"
#include "support/score_building.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/platform_services.h"
#include "win32/windows.h"

namespace first_run_end_to_end_test {

namespace fs = std::filesystem;
using namespace fret_dialog_fixture;

namespace {

std::string FileBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class FirstRunEndToEnd : public FretDialogDocument, public stvtest::ProgramOnScreen {
protected:
    void SetUp() override
    {
        FretDialogDocument::SetUp();
        if (!ScreenToolsFound())
            GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps installs them)";
        const std::string failed = StartProgramScreen("stv-first-run");
        ASSERT_TRUE(failed.empty()) << failed;
        fs::create_directories(root_ / "data");
        ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(1));
    }
    void TearDown() override
    {
        StopProgramScreen();
        FretDialogDocument::TearDown();
    }
    // The screen's environment with an empty data folder of the test's own.
    std::vector<std::string> FirstRunEnvironment() const
    {
        std::vector<std::string> env;
        for (const std::string& entry : Environment())
            if (entry.rfind("XDG_DATA_HOME=", 0) != 0)
                env.push_back(entry);
        env.push_back("XDG_DATA_HOME=" + (root_ / "data").string());
        return env;
    }
};

TEST_F(FirstRunEndToEnd, TheFoldersAreMadeAndTheConfigurationFilesArriveWhenFirstUsed)
{
    const fs::path score = root_ / "first-run.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(score.c_str(), nullptr), 0);
    const fs::path shared = stvtest::BuiltProgram().parent_path() / "Configuration";
    ASSERT_TRUE(fs::is_regular_file(shared / "pagesizes.txt")) << shared;
    ASSERT_TRUE(fs::is_regular_file(shared / "answers.txt")) << shared;

    stvtest::SpawnedProgram run =
        stvtest::SpawnProgram(stvtest::BuiltProgram().string(), {score.string()}, FirstRunEnvironment(), root_);
    ASSERT_GT(run.pid, 0);
    started_.push_back(run);
    std::string output;
    ASSERT_TRUE(stvtest::WaitForOutput(run.output, output, "first-run.stv: opened", kScreenWaitMs)) << output;
    const std::vector<std::string> mains = Search("^Stavio Vistel");
    ASSERT_FALSE(mains.empty()) << output;

    // The user's data folder is the settings folder; start-up made its
    // user subfolder there. The configuration files wait for their first use.
    const fs::path settings = root_ / "config";
    char userSubfolder[kFolderPathSize] = {};
    LoadResString(7839, userSubfolder, int(sizeof userSubfolder));
    EXPECT_TRUE(fs::is_directory(settings / userSubfolder)) << output;
    char configName[kFolderPathSize] = {};
    LoadResString(7845, configName, int(sizeof configName));
    const fs::path config = settings / configName;
    EXPECT_FALSE(fs::exists(config / "pagesizes.txt")) << "nothing has read the page sizes yet";

    // Document > Page Format for Score: the menu's title, then its item.
    int left = 0, width = 0;
    ASSERT_TRUE(stvtest::MenuBarTitle("Document", &left, &width));
    const int menuBar = GetSystemMetrics(SM_CYMENU);
    Xdotool({"mousemove", "--window", mains.front(), std::to_string(left + width / 2), std::to_string(menuBar / 2),
             "click", "1"});
    const int itemY = menuBar + stvtest::MenuItemCentre("Document", kPageFormatForScoreCommand);
    Xdotool({"mousemove", "--window", mains.front(), std::to_string(left + 40), std::to_string(itemY), "click", "1"});
    const std::vector<std::string> dialogs = Search("^Page Format for Score$");
    ASSERT_FALSE(dialogs.empty()) << "the menu item showed the dialog " << output;

    EXPECT_TRUE(fs::is_regular_file(config / "pagesizes.txt")) << config;
    EXPECT_TRUE(fs::is_regular_file(config / "answers.txt")) << "the whole shared folder came with it";
    EXPECT_EQ(FileBytes(config / "pagesizes.txt"), FileBytes(shared / "pagesizes.txt"));
    EXPECT_EQ(FileBytes(config / "answers.txt"), FileBytes(shared / "answers.txt"));

}

}  // namespace

}  // namespace first_run_end_to_end_test
