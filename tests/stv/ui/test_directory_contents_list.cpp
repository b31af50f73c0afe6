// Folder listings: descent, relative and full paths, the file filter and
// the pruning of folders without files, in a temporary folder.
#include "stv/ui/directory_contents_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace directory_contents_list_test {

namespace fs = std::filesystem;

// Each test gets a fresh folder with two files at the top, an empty subfolder and a subfolder
// holding one file. That is enough to tell descent, filtering and pruning apart.
class DirectoryListing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the folder name, so tests of this fixture do not list each
        // other's files.
        folder = fs::temp_directory_path() /
                 ("stv_dirlist_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended before TearDown can leave the folder behind. Clearing it first keeps
        // stray entries out of the exact comparisons.
        fs::remove_all(folder);
        fs::create_directories(folder / "empty");
        fs::create_directories(folder / "scores");
        Touch(folder / "a.stv");
        Touch(folder / "b.txt");
        Touch(folder / "scores" / "c.stv");
    }
    void TearDown() override { fs::remove_all(folder); }

    // The temporary stream closes at the end of the statement, so the file is on disk with one
    // byte when this returns.
    static void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

    // Returning a set makes the comparisons independent of the listing order. The slash added to
    // folders lets one comparison check name and kind: "scores/" is a folder node, "scores" a
    // leaf.
    std::set<std::string> Names(const DirectoryFileNode& node)
    {
        std::set<std::string> names;
        for (const DirectoryFileNode* child : *node.children)
            names.insert(std::string(child->name.GetText()) + (child->IsFolder() ? "/" : ""));
        return names;
    }
    // Looks at direct children only, by exact name, and gives null when there is none.
    const DirectoryFileNode* Child(const DirectoryFileNode& node, const char* name)
    {
        for (const DirectoryFileNode* child : *node.children)
            if (std::string(child->name.GetText()) == name)
                return child;
        return nullptr;
    }

    fs::path folder;
};

// The last character of the pattern gives way to the name, so "x\*" with "a.stv" becomes
// "x\a.stv". The pattern must not be empty, or size() - 1 wraps around.
bool OnlyScores(const char* pattern, const char* name)
{
    std::string path = pattern;
    path.replace(path.size() - 1, 1, name);
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".stv") == 0;
}

// Accepts no file, so whatever is still listed under descent got there without the filter's
// consent.
bool RejectAll(const char*, const char*)
{
    return false;
}

TEST_F(DirectoryListing, DescentWithPruningDropsAnEmptyFolderAndWithoutPruningItStays)
{
    DirectoryContentsList pruned(folder.c_str(), true, false, true, nullptr);
    ASSERT_NE(pruned.GetRoot(), nullptr);
    EXPECT_STREQ(pruned.GetRoot()->name.GetText(), "ROOT");
    EXPECT_STREQ(pruned.GetRoot()->path.GetText(), folder.c_str());
    EXPECT_EQ(Names(*pruned.GetRoot()), (std::set<std::string>{"a.stv", "b.txt", "scores/"}));
    EXPECT_TRUE(pruned.HasFiles());

    // Only the pruning flag differs from the first listing, so "empty/" is its whole effect.
    DirectoryContentsList kept(folder.c_str(), true, false, false, nullptr);
    EXPECT_EQ(Names(*kept.GetRoot()), (std::set<std::string>{"a.stv", "b.txt", "empty/", "scores/"}));
}

TEST_F(DirectoryListing, WithoutDescentASubFolderIsALeafWhenTheFilterAcceptsIt)
{
    DirectoryContentsList all(folder.c_str(), false, false, false, nullptr);
    EXPECT_EQ(Names(*all.GetRoot()), (std::set<std::string>{"a.stv", "b.txt", "empty", "scores"}));
    const DirectoryFileNode* scores = Child(*all.GetRoot(), "scores");
    ASSERT_NE(scores, nullptr);
    EXPECT_FALSE(scores->IsFolder());

    // Without descent the folders go through the filter like files, and "scores" does not end in
    // ".stv".
    DirectoryContentsList filtered(folder.c_str(), false, false, false, OnlyScores);
    EXPECT_EQ(Names(*filtered.GetRoot()), (std::set<std::string>{"a.stv"}));
}

TEST_F(DirectoryListing, RelativePathsLeaveTheListedFolderOut)
{
    DirectoryContentsList relative(folder.c_str(), true, true, false, OnlyScores);
    const DirectoryFileNode* scores = Child(*relative.GetRoot(), "scores");
    ASSERT_NE(scores, nullptr);
    EXPECT_STREQ(scores->path.GetText(), "scores");
    const DirectoryFileNode* inner = Child(*scores, "c.stv");
    ASSERT_NE(inner, nullptr);
    // Levels are joined with a backslash, whatever separator the temporary folder's own path uses.
    EXPECT_STREQ(inner->path.GetText(), "scores\\c.stv");
    EXPECT_STREQ(Child(*relative.GetRoot(), "a.stv")->path.GetText(), "a.stv");

    DirectoryContentsList full(folder.c_str(), true, false, false, OnlyScores);
    inner = Child(*Child(*full.GetRoot(), "scores"), "c.stv");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(std::string(inner->path.GetText()), folder.string() + "\\scores\\c.stv");
}

TEST_F(DirectoryListing, HasFilesStaysFalseWithFoldersOnlyAndLoadReplacesTheTree)
{
    DirectoryContentsList list(folder.c_str(), true, false, false, RejectAll);
    EXPECT_EQ(Names(*list.GetRoot()), (std::set<std::string>{"empty/", "scores/"}));
    EXPECT_FALSE(list.HasFiles());
    // The folder "scores" does hold c.stv, but the filter rejects it, so pruning treats the folder
    // as one without files.
    list.Load(folder.c_str(), true, false, true, RejectAll);
    EXPECT_TRUE(list.GetRoot()->children->GetCount() == 0) << "pruned: no folder holds a file";
    // Finding c.stv alone shows that nothing of the earlier trees survives a second Load on the
    // same object.
    list.Load((folder / "scores").c_str(), false, false, false, nullptr);
    EXPECT_EQ(Names(*list.GetRoot()), (std::set<std::string>{"c.stv"}));
    EXPECT_TRUE(list.HasFiles());
    // A folder that does not exist still yields a root, just one without children.
    DirectoryContentsList missing((folder / "none").c_str(), true, false, false, nullptr);
    EXPECT_EQ(missing.GetRoot()->children->GetCount(), 0);
    EXPECT_FALSE(missing.HasFiles());
}

}  // namespace directory_contents_list_test
