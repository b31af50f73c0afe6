// Configuration files: found in the configuration folder, filled in from the
// shared copy on first use, read in the common sectioned form.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "stv/wizards/config_files.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/velmarfile.h"
#include "zalib/ini_store.h"

namespace config_files_test {

namespace fs = std::filesystem;

namespace {

// Turns the program's list into standard strings, so a whole result can be compared and printed in
// one expectation.
std::vector<std::string> Split(const char* text)
{
    STVLIST<zaLib::CharString> list;
    SplitCommaList(text, list);
    std::vector<std::string> items;
    for (const zaLib::CharString& item : list)
        items.emplace_back(item.GetText());
    return items;
}

// The folder paths are globals of the whole process. The fixture points them into a fresh
// temporary folder for each test and puts the old ones back afterwards.
class ConfigFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        std::string pattern = (fs::path(testing::TempDir()) / "stv_config_XXXXXX").string();
        // mkdtemp writes the name it chose over the X characters, so the path is taken from
        // `pattern` after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        std::memcpy(keptUser, UserDataFolderPath, sizeof keptUser);
        std::memcpy(keptShared, AllUsersDataFolderPath, sizeof keptShared);
        std::memcpy(keptConfig, ConfigFilesFolderPath, sizeof keptConfig);
        Set(UserDataFolderPath, root / "user");
        Set(AllUsersDataFolderPath, root / "shared");
        Set(ConfigFilesFolderPath, root / "user" / "Configuration");
        // Just the user folder is made. "Configuration" below it does not exist yet, so the
        // first-use copy has to create it.
        fs::create_directories(root / "user");
    }
    void TearDown() override
    {
        std::memcpy(UserDataFolderPath, keptUser, sizeof keptUser);
        std::memcpy(AllUsersDataFolderPath, keptShared, sizeof keptShared);
        std::memcpy(ConfigFilesFolderPath, keptConfig, sizeof keptConfig);
        std::error_code ignored;
        fs::remove_all(root, ignored);
        FreeResourceLibrary();
    }
    static void Set(char* global, const fs::path& path)
    {
        // Clears the whole buffer and copies at most one character less than its size, so even a
        // path that is too long ends in a zero.
        std::memset(global, 0, kFolderPathSize);
        std::strncpy(global, path.string().c_str(), kFolderPathSize - 1);
    }
    static void Write(const fs::path& path, const char* text)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path root;

private:
    char keptUser[kFolderPathSize] = {};
    char keptShared[kFolderPathSize] = {};
    char keptConfig[kFolderPathSize] = {};
};

}  // namespace

TEST(CommaLists, ItemsLoseOnlyTheirLeadingBlanks)
{
    struct Case {
        const char* text;
        std::vector<std::string> items;
    };
    // The number of items is the number of commas plus one. Empty text therefore gives one empty
    // item, and a closing comma adds an empty one at the end. Blanks go from the front of an item
    // and stay at its back, as in "oboe ".
    const Case cases[] = {
        {"flute, oboe ,  horn", {"flute", "oboe ", "horn"}},
        {"", {""}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"  ", {""}},
        {"two words, x y ", {"two words", "x y "}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Split(c.text), c.items) << '"' << c.text << '"';
    }
    // A 2000-character item would show up a short fixed buffer, as it has to come back whole.
    const std::string longItem(2000, 'q');
    EXPECT_EQ(Split(longItem.c_str()), std::vector<std::string>{longItem});
}

TEST_F(ConfigFiles, AMissingFileIsCopiedOnFirstOpenAndTheWholeFolderWithIt)
{
    Write(root / "shared" / "Configuration" / "pagesizes.txt", "[Page Sizes]\nA4 = 210m, 297m; 1, 1, 1, 1\n");
    // This second file is not opened by the test. Its arrival in the user's folder shows that the
    // first use copies the folder and not just the wanted file.
    Write(root / "shared" / "Configuration" / "answers.txt", "[Triads]\nanswer1=Major\n");
    const fs::path user = root / "user" / "Configuration";
    {
        ConfigFile file("pagesizes.txt", 17, false);
        EXPECT_TRUE(file.VerifyConfigFile(false, 9612, 7845));
        EXPECT_STREQ(file.GetFileName().GetText(), "pagesizes.txt");
    }
    EXPECT_TRUE(fs::is_regular_file(user / "pagesizes.txt"));
    EXPECT_TRUE(fs::is_regular_file(user / "answers.txt"));

    // A file neither copy has is missing, unless made empty.
    ConfigFile absent("none.txt", 17, false);
    EXPECT_FALSE(absent.VerifyConfigFile(false, 9612, 7845));
    EXPECT_FALSE(fs::exists(user / "none.txt"));
    // The last argument asks for an empty file when neither folder has one; here it turns a miss
    // into success with a file of 0 bytes.
    ConfigFile made("keymaps.txt", 17, true);
    EXPECT_TRUE(made.VerifyConfigFile(false, 9612, 7845));
    EXPECT_EQ(fs::file_size(user / "keymaps.txt"), 0u);
}

TEST_F(ConfigFiles, TheCommonFormTakesTheFirstSectionOfAName)
{
    // Mixes the awkward cases: a line before the first section, four ways to start a comment,
    // "\n\r" beside "\r\n", blanks around key and value, a line without "=", a section name
    // repeated in other case, and no line end at the finish.
    Write(root / "user" / "Configuration" / "sizes.txt",
          "ignored=before any section\r\n[Sizes]\r\n\\ comment\r\n! comment\r\n' comment\r\n=comment\r\n"
          "  Small = 1 \r\nBare line\n\r[sizes]\r\nSmall=2\r\nLarge=3\r\nNumber=0x10");
    ConfigFile file("sizes.txt", 17, false);
    ASSERT_TRUE(file.VerifyConfigFile(false, 9612, 7845));
    zaLib::IniStore store(static_cast<const zaLib::zaFile&>(file));
    // Sections and keys are found whatever their case, and the value comes without its surrounding
    // blanks. The answer is 1, from the first [Sizes], not 2 from the second.
    EXPECT_STREQ(store.GetValue("SIZES", "small", "none").GetText(), "1");
    // A key only the later section of the name has is not found.
    EXPECT_STREQ(store.GetValue("Sizes", "Large", "none").GetText(), "none");
    EXPECT_STREQ(store.GetValue("Sizes", "Bare line", "none").GetText(), "");
    std::vector<zaLib::IniEntry> entries;
    // Small and the bare line are the two entries; the four comment lines add none.
    EXPECT_EQ(store.GetSectionEntries("Sizes", entries), 2);
    EXPECT_STREQ(entries[1].key.GetText(), "Bare line");
    EXPECT_STREQ(entries[1].value.GetText(), "");
    // Reached by position, the later section of the same name can still be read with its three
    // entries.
    EXPECT_EQ(store.GetSectionEntriesAt(1, entries), 3);
    // The section does not exist, so the fallback 7 is returned even though a key called Number
    // stands elsewhere in the file.
    EXPECT_EQ(store.GetIntValue("Nothing", "Number", 7), 7);
}

TEST(FileHandles, HandlesCarryThePathsTheyAreMadeOn)
{
    zaLib::zaFile handle;
    // The test does not create this file: a handle carries a path whether or not something stands
    // there. The blank in the name must survive.
    MakeFileHandleFromVelmarFile(handle, VELMARFILE("/tmp/some score.stv"));
    zaLib::CharString path;
    GetFilePath(handle, path);
    EXPECT_STREQ(path.GetText(), "/tmp/some score.stv");
    MakeEmptyFileHandle(handle);
    // Reads into the string that still holds the old path, so an empty handle must overwrite it
    // and not leave it alone.
    GetFilePath(handle, path);
    EXPECT_STREQ(path.GetText(), "");
}

TEST(WizardDocument, TheKeptDocumentNumberStartsAtZero)
{
    EXPECT_EQ(GetWizardPreviousDocument(), 0);
    SetWizardPreviousDocument(3);
    EXPECT_EQ(GetWizardPreviousDocument(), 3);
    // The number lasts as long as the process, so it goes back to 0 for a repeated run of this
    // test, whose first check needs it.
    SetWizardPreviousDocument(0);
}

}  // namespace config_files_test
