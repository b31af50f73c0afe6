// A file in one of the program's folders, and for the user-level folders
// the shared default copied in first when the user has none.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "velmar/settings/folder_paths.h"
#include "velmar/settings/program_files.h"
#include "velmar/util/app_globals.h"

namespace program_files_test {

namespace fs = std::filesystem;

// Builds user, shared and program folders under a temporary root, points the global folder paths
// at them, and checks which path OpenFileWithOptions gives and when a shared default is copied.
// Kind 17 leads to the user's Configuration folder and kind 13 to the program folder. The path
// globals are char buffers that outlive a test, so they are saved whole and put back afterwards.
class ProgramFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());  // the folder names
        std::string pattern = (fs::path(testing::TempDir()) / "stv_program_files_XXXXXX").string();
        // mkdtemp writes the final name over the X's in this string, so root can be taken from it
        // only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        std::memcpy(keptUser, UserDataFolderPath, sizeof keptUser);
        std::memcpy(keptShared, AllUsersDataFolderPath, sizeof keptShared);
        std::memcpy(keptConfig, ConfigFilesFolderPath, sizeof keptConfig);
        std::memcpy(keptProgram, ProgramSubfolder, sizeof keptProgram);
        Set(UserDataFolderPath, root / "user");
        Set(AllUsersDataFolderPath, root / "shared");
        // Only the path is set; the folder itself is not created, so each test decides whether the
        // folder or a file in it exists.
        Set(ConfigFilesFolderPath, root / "user" / "Configuration");
        Set(ProgramSubfolder, root / "program");
        Write(root / "shared" / "Configuration" / "Symbols.txt", "shared");
        fs::create_directories(root / "user");
        fs::create_directories(root / "program");
    }
    void TearDown() override
    {
        std::memcpy(UserDataFolderPath, keptUser, sizeof keptUser);
        std::memcpy(AllUsersDataFolderPath, keptShared, sizeof keptShared);
        std::memcpy(ConfigFilesFolderPath, keptConfig, sizeof keptConfig);
        std::memcpy(ProgramSubfolder, keptProgram, sizeof keptProgram);
        std::error_code ignored;
        fs::remove_all(root, ignored);
        FreeResourceLibrary();
    }
    static void Set(char* global, const fs::path& path)
    {
        std::memset(global, 0, kFolderPathSize);
        // strncpy adds no terminator when the path fills the limit; the last byte stays zero from
        // the memset, so a long path is cut but still ends.
        std::strncpy(global, path.string().c_str(), kFolderPathSize - 1);
    }
    static void Write(const fs::path& path, const char* text)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    static std::string Read(const fs::path& path)
    {
        // A missing file reads as an empty string, which is why "" in the case table can stand for
        // no file.
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fs::path root;
    char keptUser[kFolderPathSize] = {};
    char keptShared[kFolderPathSize] = {};
    char keptConfig[kFolderPathSize] = {};
    char keptProgram[260] = {};
};

TEST_F(ProgramFiles, OnlyAUserLevelKindAskedToCopyGetsTheSharedDefault)
{
    struct Case {
        const char* what;
        int32_t kind;
        bool noCopy;
        bool copyWhenMissing;
        const char* user;  // what the user's file holds afterwards; "" none
    };
    const Case cases[] = {
        {"kind 17 asked to copy", 17, false, true, "shared"},
        {"no-copy wins", 17, true, true, ""},
        {"not asked", 17, false, false, ""},
        {"kind 13 never copies", 13, false, true, ""},
    };
    for (const Case& c : cases) {
        std::error_code ignored;
        // The first case copies the folder in; left there, its "shared" would show up in the next
        // case, which expects nothing.
        fs::remove_all(root / "user" / "Configuration", ignored);
        const fs::path folder = c.kind == 17 ? root / "user" / "Configuration" : root / "program";
        zaLib::zaFile file;
        const zaLib::zaFile answer = OpenFileWithOptions(file, "Symbols.txt", c.kind, c.noCopy, c.copyWhenMissing);
        // Joined by hand with a backslash, the separator the file object reports, while the
        // contents are read from disk through the fs path.
        const std::string path = folder.string() + "\\Symbols.txt";
        EXPECT_EQ(std::string(answer.GetPath().GetText()), path) << c.what;
        EXPECT_EQ(std::string(file.GetPath().GetText()), path) << c.what;
        EXPECT_EQ(Read(folder / "Symbols.txt"), c.user) << c.what;
        // The answer carries the path but is not open, even when a copy was just made.
        EXPECT_FALSE(answer.IsOpen()) << c.what;
    }
}

TEST_F(ProgramFiles, AnExistingFileIsNeverReplaced)
{
    Write(root / "user" / "Configuration" / "Symbols.txt", "mine");
    zaLib::zaFile file;
    // Same arguments as the case that copies, so only the file already there keeps "shared" from
    // replacing "mine".
    OpenFileWithOptions(file, "Symbols.txt", 17, false, true);
    EXPECT_EQ(Read(root / "user" / "Configuration" / "Symbols.txt"), "mine");
}

TEST_F(ProgramFiles, AKindWithoutAFolderGivesTheNameBehindASeparator)
{
    zaLib::zaFile file;
    OpenFileWithOptions(file, "Symbols.txt", 99, false, true);
    // The folder part is empty and the separator is added all the same.
    EXPECT_EQ(std::string(file.GetPath().GetText()), "\\Symbols.txt");
    EXPECT_EQ(GetProgramFolderPath(3), "") << "kind 3 is no program folder kind here";
    EXPECT_EQ(GetProgramFolderPath(17), (root / "user" / "Configuration").string());
}


TEST_F(ProgramFiles, AMissingConfigurationFileIsFilledInFromTheSharedFolder)
{
    Write(root / "shared" / "Configuration" / "pagesizes.txt", "[Page Sizes]");
    Write(root / "shared" / "Configuration" / "answers.txt", "[Intervals]");
    const fs::path user = root / "user" / "Configuration";
    // The folder exists but lacks the file: only that file is copied.
    fs::create_directories(user);
    Write(user / "keymaps.txt", "mine");
    zaLib::zaFile file;
    OpenFileWithOptions(file, "pagesizes.txt", 17, false, true);
    EXPECT_EQ(Read(user / "pagesizes.txt"), "[Page Sizes]");
    // The shared folder has this file too, so its absence shows that a single file was copied and
    // not the folder.
    EXPECT_FALSE(fs::exists(user / "answers.txt"));
    EXPECT_EQ(Read(user / "keymaps.txt"), "mine");
    // Without the folder the whole shared folder arrives.
    fs::remove_all(user);
    OpenFileWithOptions(file, "pagesizes.txt", 17, false, true);
    EXPECT_EQ(Read(user / "pagesizes.txt"), "[Page Sizes]");
    EXPECT_EQ(Read(user / "answers.txt"), "[Intervals]");
    // Written by SetUp and never asked for in this test, so it can arrive only with the whole
    // folder.
    EXPECT_EQ(Read(user / "Symbols.txt"), "shared");
    // A file the shared folder lacks stays missing and is reported so.
    zaLib::zaFile other;
    // Not asked to copy, so the call just gives other its path, and the attempt below is the one
    // that has to report failure.
    OpenFileWithOptions(other, "none.txt", 17, false, false);
    EXPECT_FALSE(CopyDefaultConfigFile(17, other));
    EXPECT_EQ(GetSharedSubfolderName(17), "Configuration");
    // A kind without a shared subfolder gives an empty name.
    EXPECT_EQ(GetSharedSubfolderName(1), "");
}

}  // namespace program_files_test
