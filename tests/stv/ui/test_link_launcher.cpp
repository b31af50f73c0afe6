// The link launcher: the built-in target without the settings file, the
// file's target when it names one, the built-in one when it lacks the key.
#include "stv/ui/link_launcher.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "velmar/settings/folder_paths.h"
#include "velmar/util/app_globals.h"

namespace link_launcher_test {
namespace {

namespace fs = std::filesystem;

class LinkLauncherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The library is loaded once and stays loaded for later tests; TearDown does not free it.
        if (!ResourceLibraryHandle) {
            ASSERT_TRUE(LoadResourceLibrary());
        }
        // The process id in the name keeps test processes running at the same time out of each
        // other's folder.
        folder_ = fs::temp_directory_path() / ("stv-links-" + std::to_string(getpid()));
        fs::create_directories(folder_);
        // ProgramSubfolder is a global buffer, so its text is kept here and put back in TearDown.
        // kept_ has the same size, so the copy is not cut.
        std::snprintf(kept_, sizeof kept_, "%s", ProgramSubfolder);
        std::snprintf(ProgramSubfolder, sizeof ProgramSubfolder, "%s", folder_.c_str());
    }
    void TearDown() override
    {
        std::snprintf(ProgramSubfolder, sizeof ProgramSubfolder, "%s", kept_);
        std::error_code ignored;
        // The overload with an error code does not throw when removal fails, so cleaning up cannot
        // end the test with an exception.
        fs::remove_all(folder_, ignored);
    }
    fs::path folder_;
    char kept_[sizeof ProgramSubfolder] = {};
};

}  // namespace
}  // namespace link_launcher_test

using link_launcher_test::LinkLauncherTest;

TEST_F(LinkLauncherTest, WithoutTheSettingsFileEachLinkHasItsBuiltInTarget)
{
    LinkLauncher launcher;
    EXPECT_STREQ(launcher.ResolveTarget(kFirstLinkKeyStringId, kFirstLinkDefaultStringId).GetText(),
                 "https://example.org/stavio/guide");
    EXPECT_STREQ(launcher.ResolveTarget(kSecondLinkKeyStringId, kSecondLinkDefaultStringId).GetText(),
                 "https://example.org/stavio/community");
}

TEST_F(LinkLauncherTest, TheSettingsFileNamesATargetAndALackingKeyFallsBack)
{
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before the launcher reads it.
    std::ofstream(folder_ / "Links.ini") << "[Links]\nGuide = file:///opt/guide/index.html\n";
    LinkLauncher launcher;
    EXPECT_STREQ(launcher.ResolveTarget(kFirstLinkKeyStringId, kFirstLinkDefaultStringId).GetText(),
                 "file:///opt/guide/index.html");
    EXPECT_STREQ(launcher.ResolveTarget(kSecondLinkKeyStringId, kSecondLinkDefaultStringId).GetText(),
                 "https://example.org/stavio/community");
    // A folder of that name is no settings file.
    std::filesystem::remove(folder_ / "Links.ini");
    // The file has to be removed first, as a directory cannot be created over it. The launcher is
    // the same object as above, so its answer must follow the disk and not an earlier read.
    std::filesystem::create_directories(folder_ / "Links.ini");
    EXPECT_STREQ(launcher.ResolveTarget(kFirstLinkKeyStringId, kFirstLinkDefaultStringId).GetText(),
                 "https://example.org/stavio/guide");
}
