// What the file dialog lists of a folder: its sub-folders and the files of
// the chosen filter, the filter's patterns, and the folder steps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "win32/file_dialog_folder.h"

namespace test_file_dialog_listing {
namespace {

namespace fs = std::filesystem;
using stvfiledlg::ListedRow;

const char kFilter[] = "Stavio documents (*.stv)\0*.stv\0MIDI files (*.mid; *.midi)\0*.mid; *.midi\0All files\0*\0";

std::vector<std::string> Texts(const std::vector<ListedRow>& rows)
{
    std::vector<std::string> texts;
    for (const ListedRow& row : rows)
        texts.push_back(stvfiledlg::RowText(row));
    return texts;
}

class FileDialogListing : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "stv-dialog-list-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "beta");
        fs::create_directories(root_ / "Alpha");
        fs::create_directories(root_ / ".cache");
        for (const char* name : {"notes.txt", "a.stv", "B.MID", "c.midi", "noext", "song.stv.bak", ".hidden.stv"})
            std::ofstream(root_ / name) << "x";
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    fs::path root_;
};

TEST_F(FileDialogListing, ReadsFoldersFirstThenFilesEachInNameOrderLeavingOutHiddenOnes)
{
    const std::vector<stvfiledlg::FolderEntry> entries = stvfiledlg::ReadFolder(root_.string());
    std::vector<std::string> names;
    for (const auto& entry : entries)
        names.push_back((entry.folder ? "D " : "F ") + entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"D Alpha", "D beta", "F a.stv", "F B.MID", "F c.midi", "F noext",
                                               "F notes.txt", "F song.stv.bak"}));
    EXPECT_TRUE(stvfiledlg::ReadFolder((root_ / "missing").string()).empty());
}

TEST_F(FileDialogListing, RowsHoldTheFolderAboveTheSubFoldersAndTheMatchingFiles)
{
    const std::vector<stvfiledlg::FolderEntry> entries = stvfiledlg::ReadFolder(root_.string());
    struct Case {
        DWORD index;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {1, {"[..]", "[Alpha]", "[beta]", "a.stv"}},
        {2, {"[..]", "[Alpha]", "[beta]", "B.MID", "c.midi"}},
        {3, {"[..]", "[Alpha]", "[beta]", "a.stv", "B.MID", "c.midi", "noext", "notes.txt", "song.stv.bak"}},
        // An index out of range takes the first filter.
        {0, {"[..]", "[Alpha]", "[beta]", "a.stv"}},
        {9, {"[..]", "[Alpha]", "[beta]", "a.stv"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(Texts(stvfiledlg::ListRows(entries, stvfiledlg::FilterPatterns(kFilter, c.index), true)), c.rows);
    }
    // A root has nothing above it.
    EXPECT_EQ(Texts(stvfiledlg::ListRows(entries, {"*.stv"}, false)),
              (std::vector<std::string>{"[Alpha]", "[beta]", "a.stv"}));
}

TEST(FileDialogFilter, DescriptionsAndPatternsComeFromThePairs)
{
    EXPECT_EQ(stvfiledlg::FilterDescriptions(kFilter),
              (std::vector<std::string>{"Stavio documents (*.stv)", "MIDI files (*.mid; *.midi)", "All files"}));
    EXPECT_EQ(stvfiledlg::FilterPatterns(kFilter, 2), (std::vector<std::string>{"*.mid", "*.midi"}));
    EXPECT_EQ(stvfiledlg::FilterPatterns(kFilter, 3), (std::vector<std::string>{"*"}));
    // No filter, or a description without patterns, lists every file.
    EXPECT_TRUE(stvfiledlg::FilterDescriptions(nullptr).empty());
    EXPECT_EQ(stvfiledlg::FilterPatterns(nullptr, 1), (std::vector<std::string>{"*"}));
    EXPECT_EQ(stvfiledlg::FilterPatterns("Only a description\0", 1), (std::vector<std::string>{"*"}));
    EXPECT_EQ(stvfiledlg::FilterPatterns("Blank\0 ; \0", 1), (std::vector<std::string>{"*"}));
}

TEST(FileDialogFolders, StepsUpAndIntoFoldersInTheirOwnSeparators)
{
    struct Case {
        const char* folder;
        const char* parent;
        bool root;
    };
    const Case cases[] = {
        {"C:\\Scores\\Old", "C:\\Scores", false}, {"C:\\Scores", "C:\\", false}, {"C:\\", "C:\\", true},
        {"C:\\Scores\\", "C:\\", false},          {"/tmp/a/b/", "/tmp/a", false}, {"/tmp", "/", false},
        {"/", "/", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(stvfiledlg::ParentFolder(c.folder), c.parent);
        EXPECT_EQ(stvfiledlg::IsRootFolder(c.folder), c.root);
    }
    EXPECT_EQ(stvfiledlg::InFolder("C:\\Scores", "a.stv"), "C:\\Scores\\a.stv");
    EXPECT_EQ(stvfiledlg::InFolder("C:\\", "a.stv"), "C:\\a.stv");
    EXPECT_EQ(stvfiledlg::InFolder("/tmp", "a.stv"), "/tmp/a.stv");
    EXPECT_EQ(stvfiledlg::InFolder("", "a.stv"), "a.stv");
    EXPECT_TRUE(stvfiledlg::IsAbsolutePath("C:\\a"));
    EXPECT_TRUE(stvfiledlg::IsAbsolutePath("/a"));
    EXPECT_FALSE(stvfiledlg::IsAbsolutePath("a\\b"));
}

}  // namespace
}  // namespace test_file_dialog_listing
