// The user-level copies of program folders: made when missing from the
// shared copy, topped up on refresh, left alone when the user moved them.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "velmar/util/app_globals.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/settings/user_level_folders.h"

namespace user_level_folders_test {

namespace fs = std::filesystem;

namespace {

class UserLevelFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());  // the folder names
        std::string pattern = (fs::path(testing::TempDir()) / "stv_folders_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        std::memcpy(keptUser, UserDataFolderPath, sizeof keptUser);
        std::memcpy(keptShared, AllUsersDataFolderPath, sizeof keptShared);
        std::memcpy(keptFolder, FontAnnotationFolderPath, sizeof keptFolder);
        fs::create_directories(root / "user");
        Set(UserDataFolderPath, root / "user");
        Set(AllUsersDataFolderPath, root / "shared");
        FontAnnotationFolderPath[0] = 0;
    }
    void TearDown() override
    {
        std::memcpy(UserDataFolderPath, keptUser, sizeof keptUser);
        std::memcpy(AllUsersDataFolderPath, keptShared, sizeof keptShared);
        std::memcpy(FontAnnotationFolderPath, keptFolder, sizeof keptFolder);
        std::error_code ignored;
        fs::remove_all(root, ignored);
        FreeResourceLibrary();
    }
    static void Set(char* global, const fs::path& path)
    {
        std::memset(global, 0, kFolderPathSize);
        std::strncpy(global, path.string().c_str(), kFolderPathSize - 1);
    }
    static void Write(const fs::path& path, const char* text)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path);
        std::string text;
        std::getline(in, text);
        return text;
    }

    fs::path root;

private:
    char keptUser[kFolderPathSize] = {};
    char keptShared[kFolderPathSize] = {};
    char keptFolder[kFolderPathSize] = {};
};

}  // namespace

TEST_F(UserLevelFolders, AMissingCopyIsMadeFromTheSharedOne)
{
    const fs::path user = root / "user" / "Font Annotations";
    EXPECT_EQ(GetUserLevelFolderPath(6), (root / "user").string() + "\\Font Annotations");

    // No shared copy and nothing to make it from.
    EXPECT_FALSE(EnsureUserLevelFolder(6, false, false));
    EXPECT_FALSE(fs::exists(user));
    // Made empty when asked to.
    EXPECT_TRUE(EnsureUserLevelFolder(6, true, false));
    EXPECT_TRUE(fs::is_directory(user));
    fs::remove(user);

    Write(root / "shared" / "Font Annotations" / "Cambrel.fan", "shared");
    Write(root / "shared" / "Font Annotations" / "more" / "Alcora.fan", "nested");
    EXPECT_TRUE(EnsureUserLevelFolder(6, false, false));
    EXPECT_EQ(Read(user / "Cambrel.fan"), "shared");
    EXPECT_EQ(Read(user / "more" / "Alcora.fan"), "nested");
}

TEST_F(UserLevelFolders, RefreshAddsOnlyWhatTheCopyLacks)
{
    const fs::path user = root / "user" / "Font Annotations";
    const fs::path shared = root / "shared" / "Font Annotations";
    Write(user / "Cambrel.fan", "mine");
    Write(user / "more" / "kept.fan", "mine");
    Write(shared / "Cambrel.fan", "shared");
    Write(shared / "Tamberly.fan", "shared");
    Write(shared / "more" / "Alcora.fan", "shared");
    EXPECT_TRUE(EnsureUserLevelFolder(6, false, false));
    EXPECT_FALSE(fs::exists(user / "Tamberly.fan"));
    EXPECT_TRUE(EnsureUserLevelFolder(6, false, true));
    EXPECT_EQ(Read(user / "Cambrel.fan"), "mine");
    EXPECT_EQ(Read(user / "Tamberly.fan"), "shared");
    // An existing subfolder is passed over whole.
    EXPECT_FALSE(fs::exists(user / "more" / "Alcora.fan"));
}

TEST_F(UserLevelFolders, AFolderTheUserMovedIsLeftAlone)
{
    Write(root / "shared" / "Font Annotations" / "Cambrel.fan", "shared");
    Set(FontAnnotationFolderPath, root / "elsewhere");
    EXPECT_TRUE(EnsureUserLevelFolder(6, true, true));
    EXPECT_FALSE(fs::exists(root / "user" / "Font Annotations"));
    EXPECT_FALSE(fs::exists(root / "elsewhere"));
    // The default path itself counts as not moved.
    Set(FontAnnotationFolderPath, "");
    std::strcpy(FontAnnotationFolderPath, GetUserLevelFolderPath(6).c_str());
    EXPECT_TRUE(EnsureUserLevelFolder(6, false, false));
    EXPECT_TRUE(fs::exists(root / "user" / "Font Annotations" / "Cambrel.fan"));
    // Without a user data folder there is no user-level copy, but a folder
    // of the user's choice is still theirs.
    UserDataFolderPath[0] = 0;
    EXPECT_TRUE(EnsureUserLevelFolder(6, true, false));
    FontAnnotationFolderPath[0] = 0;
    EXPECT_FALSE(EnsureUserLevelFolder(6, true, false));
    EXPECT_EQ(GetStandardFolderNameId(99), -1);
}

TEST_F(UserLevelFolders, LinksAreCopiedAsLinksAndNeverFollowed)
{
    const fs::path shared = root / "shared" / "Font Annotations";
    const fs::path user = root / "user" / "Font Annotations";
    Write(shared / "Cambrel.fan", "shared");
    Write(root / "outside" / "secret.fan", "outside");
    // A link back up the tree would loop forever if followed; a link out of
    // it would copy whatever it points at.
    fs::create_directory_symlink(shared, shared / "loop");
    fs::create_directory_symlink(root / "outside", shared / "away");
    fs::create_symlink(shared / "Cambrel.fan", shared / "alias.fan");
    EXPECT_TRUE(EnsureUserLevelFolder(6, false, false));
    EXPECT_EQ(Read(user / "Cambrel.fan"), "shared");
    for (const char* name : {"loop", "away", "alias.fan"}) {
        EXPECT_TRUE(fs::is_symlink(user / name)) << name;
    }
    EXPECT_EQ(fs::read_symlink(user / "loop"), shared);
    EXPECT_EQ(fs::read_symlink(user / "away"), root / "outside");
    // A refresh keeps what is there, links included.
    EXPECT_TRUE(EnsureUserLevelFolder(6, false, true));
    EXPECT_TRUE(fs::is_symlink(user / "loop"));
}

}  // namespace user_level_folders_test
