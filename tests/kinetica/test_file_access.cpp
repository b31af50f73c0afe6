/*
 * Checks the file functions against real files in a scratch folder that is made anew in each test
 * that needs one. Opening answers the size of the file, or -1 on failure, and hands the handle to
 * the caller, who closes it. Paths come as a base and a relative part.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "kinetica/scratch_folder.h"
#include "kinetica/toolkit/file_access.h"
#include "win32/winbase.h"

namespace test_file_access {

using kinetica_tests::FileBytes;
using kinetica_tests::ScratchFolder;
using kinetica_tests::WriteBytes;

// A write cuts off whatever follows its block, so the 100 old bytes shrink to 10 and then grow to
// 15. Blocks therefore have to be written from front to back, as a write near the start would drop
// the rest.
TEST(FileAccess, EachWriteEndsTheFileRightAfterItsBlock)
{
    ScratchFolder folder;
    WriteBytes(folder / "data.bin", std::vector<uint8_t>(100, 0xAA));
    HANDLE handle = INVALID_HANDLE_VALUE;
    ASSERT_EQ(kinetica::OpenFileWithFlags(&handle, folder.Path().c_str(), "data.bin", 0), 100);
    const uint8_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const uint8_t five[5] = {11, 12, 13, 14, 15};
    EXPECT_EQ(kinetica::WriteFileAt(handle, ten, 10, 0), 10);
    EXPECT_EQ(FileBytes(folder / "data.bin").size(), 10u);
    EXPECT_EQ(kinetica::WriteFileAt(handle, five, 5, 10), 5);
    uint8_t back[20] = {};
    // Asking for 20 bytes is no error when the file has 15: the answer is the number really read.
    EXPECT_EQ(kinetica::ReadFileAt(handle, back, 20, 0), 15);
    kinetica::CloseFileHandle(handle);
    const std::vector<uint8_t> bytes = FileBytes(folder / "data.bin");
    ASSERT_EQ(bytes.size(), 15u);
    for (size_t i = 0; i < bytes.size(); ++i) {
        EXPECT_EQ(bytes[i], i + 1);
    }
}

// A colon and a backslash both separate folders in the relative part, and both spellings must
// reach the same file of 3 bytes.
TEST(FileAccess, RelativePathsReachFilesByColonsOrBackslashes)
{
    ScratchFolder folder;
    std::filesystem::create_directory(folder / "Kinetica");
    WriteBytes(folder / "Kinetica/KN.dat", {1, 2, 3});
    for (const char* relative : {"Kinetica:KN.dat", "Kinetica\\KN.dat"}) {
        HANDLE handle = INVALID_HANDLE_VALUE;
        EXPECT_EQ(kinetica::OpenFileWithFlags(&handle, folder.Path().c_str(), relative, 0), 3) << relative;
        kinetica::CloseFileHandle(handle);
    }
    // An empty relative path opens the base path itself.
    HANDLE handle = INVALID_HANDLE_VALUE;
    EXPECT_EQ(kinetica::OpenFileWithFlags(&handle, (folder / "Kinetica/KN.dat").c_str(), "", 0), 3);
    kinetica::CloseFileHandle(handle);
}

TEST(FileAccess, AMissingFileOpensOnlyWhenAskedToCreateIt)
{
    ScratchFolder folder;
    // Starts as null so that the check below proves the failed call itself stores
    // INVALID_HANDLE_VALUE.
    HANDLE handle = nullptr;
    EXPECT_EQ(kinetica::OpenFileWithFlags(&handle, folder.Path().c_str(), "none.dat", 0), -1);
    EXPECT_EQ(handle, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(std::filesystem::exists(folder / "none.dat"));
    // A file just created has size 0, so 0 is a success here and the handle has to be closed.
    EXPECT_EQ(kinetica::OpenRelativeFile(&handle, folder.Path().c_str(), "new.dat",
                                         kinetica::kOpenCreate | kinetica::kOpenUnused),
              0);
    EXPECT_NE(handle, INVALID_HANDLE_VALUE);
    kinetica::CloseFileHandle(handle);
    EXPECT_TRUE(std::filesystem::exists(folder / "new.dat"));
}

// An existing folder counts as success, so callers need not check for it first. A parent that is a
// plain file gives false.
TEST(FileAccess, EnsureFolderMakesAMissingFolderAndKeepsAnExistingOne)
{
    ScratchFolder folder;
    EXPECT_TRUE(kinetica::EnsureFolder(folder.Path().c_str(), "Kinetica", 0));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Kinetica"));
    EXPECT_TRUE(kinetica::EnsureFolder(folder.Path().c_str(), "Kinetica", 0));
    // A folder under a file cannot be made.
    WriteBytes(folder / "plain", {1});
    EXPECT_FALSE(kinetica::EnsureFolder(folder.Path().c_str(), "plain:inner", 0));
}

// Size 0 comes with a null handle, not INVALID_HANDLE_VALUE, for a file just created, so there is
// nothing to close. With content the handle stays open and belongs to the caller.
TEST(FileAccess, OpenOrCreateFileLeavesNoHandleOnAnEmptyFile)
{
    ScratchFolder folder;
    HANDLE handle = INVALID_HANDLE_VALUE;
    EXPECT_EQ(kinetica::OpenOrCreateFile(&handle, (folder / "fresh.dat").c_str()), 0);
    EXPECT_EQ(handle, nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder / "fresh.dat"));
    WriteBytes(folder / "full.dat", {1, 2, 3, 4});
    EXPECT_EQ(kinetica::OpenOrCreateFile(&handle, (folder / "full.dat").c_str()), 4);
    EXPECT_NE(handle, nullptr);
    kinetica::CloseFileHandle(handle);
}

// The name has no folder and no extension. It is that of the test program, so renaming the program
// means changing this text.
TEST(FileAccess, TheRunningExecutableIsNamedWithoutItsFolder)
{
    EXPECT_STREQ(kinetica::RunningExecutableName().CStr(), "kinetica_tests");
}

}  // namespace test_file_access
