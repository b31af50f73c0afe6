// The quick start prompt and the locator that finds the guide below the
// install prefix or on the drives and hands it to the shell.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "stv/dialogs/quick_start_prompt.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "win32/path_map.h"
#include "win32/shellapi.h"
#include "win32/windows.h"
#include "win32/winreg.h"

namespace quick_start_prompt_test {
namespace {

namespace fs = std::filesystem;

// The action a test performs on the open prompt. SetUp registers DrivePrompt, which passes the
// dialog window on to this function while ShowQuickStartPrompt is still running, so a test must
// assign it before that call. TearDown empties it because the lambdas may capture locals of the
// test by reference.
std::function<void(HWND)> g_promptDriver;

void DrivePrompt(HWND dialog, int, void*)
{
    // Tests that expect no prompt set no action, and calling an empty std::function would throw.
    if (g_promptDriver)
        g_promptDriver(dialog);
}

void Click(HWND dialog, int item)
{
    // SendMessageA returns only after the dialog has handled the click, so the caller can check
    // the outcome on its next line.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), LPARAM(GetDlgItem(dialog, item)));
}

void SetProgramFilesFolder(const std::string& folder)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // REG_SZ data includes the terminating zero, hence the extra byte: "/opt/stavio" has 11
    // characters and is stored as 12 bytes.
    ASSERT_EQ(RegSetValueExA(key, "ProgramFilesDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                             DWORD(folder.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// Takes the name from the string id that the test also gives to OpenNamedDocumentFile, so the file
// created and the file looked for cannot drift apart.
std::string GuideName()
{
    char name[256] = {};
    LoadResString(kQuickStartDocumentName, name, sizeof name);
    return name;
}

class QuickStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        keptLibrary_ = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvSetModalDialogDriver(DrivePrompt, nullptr);
        // The tests count log entries from zero and read index 0, so entries of an earlier test
        // must be gone before the body starts.
        StvClearModalDialogLog();
        StvClearMessageBoxLog();
        StvClearShellExecuteLog();
        SetSettingString(kSettingDontShowQuickStart, nullptr);
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Removing the folder first means that a search never meets files left under the
        // same name.
        folder_ = fs::temp_directory_path() / ("stv_quick_start_" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        g_promptDriver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        // The library loaded in SetUp has to be freed while the global still holds its handle; the
        // next line overwrites it with the kept one.
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary_;
        // With an error code remove_all reports a failure there instead of throwing out of
        // TearDown.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    static void Touch(const fs::path& path)
    {
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // any search begins.
        std::ofstream(path) << "guide";
    }
    // Gives an empty string when the log has no entry at the index. The logged path is converted
    // to POSIX form so that it can be compared with the paths the test built.
    static std::string OpenedFile(int index)
    {
        StvShellExecuteRecord record = {};
        if (!StvGetShellExecuteLog(index, &record))
            return {};
        EXPECT_STREQ(record.operation, "open");
        return StvPosixPath(record.file);
    }
    static bool MessageShown(int textId)
    {
        char text[512] = {};
        LoadResString(textId, text, sizeof text);
        for (int i = 0; i < StvMessageBoxLogCount(); ++i) {
            StvMessageBoxRecord box = {};
            // Looks for the resource text as a part of the box text, so a box that shows more
            // around it still counts.
            if (StvGetMessageBoxLog(i, &box) && std::strstr(box.text, text))
                return true;
        }
        return false;
    }
    fs::path folder_;
    HMODULE keptLibrary_ = nullptr;
};

TEST_F(QuickStart, ThePromptIsNotShownOnceThePersonSaidSo)
{
    SetQuickStartPromptWanted(false);
    EXPECT_FALSE(IsQuickStartPromptWanted());
    EXPECT_FALSE(ShowQuickStartPrompt(nullptr));
    EXPECT_EQ(StvModalDialogLogCount(), 0);
    EXPECT_EQ(StvShellExecuteLogCount(), 0);
    SetQuickStartPromptWanted(true);
    EXPECT_TRUE(IsQuickStartPromptWanted());
    // The default given here is the opposite of the expected result, so only a stored false can
    // pass.
    EXPECT_FALSE(GetSettingBool(kSettingDontShowQuickStart, true));
}

TEST_F(QuickStart, CancelWithTheBoxCheckedStoresTheChoiceAndOpensNothing)
{
    g_promptDriver = [](HWND dialog) {
        // The box is ticked directly and the prompt left with Cancel, which shows that the choice
        // is stored on that way out as well.
        CheckDlgButton(dialog, kQuickStartDontShowCheck, BST_CHECKED);
        Click(dialog, IDCANCEL);
    };
    EXPECT_FALSE(ShowQuickStartPrompt(nullptr));
    ASSERT_EQ(StvModalDialogLogCount(), 1);
    EXPECT_TRUE(GetSettingBool(kSettingDontShowQuickStart, false));
    EXPECT_EQ(StvShellExecuteLogCount(), 0);
}

TEST_F(QuickStart, OkWhenTheGuideIsNowhereShowsTheMessageAndKeepsThePromptOpen)
{
    SetProgramFilesFolder(folder_.string());
    bool openAfterOk = false;
    g_promptDriver = [&](HWND dialog) {
        Click(dialog, IDOK);
        openAfterOk = IsWindow(dialog) && IsWindowVisible(dialog);
        // OK has left the prompt open, so Cancel is needed to let ShowQuickStartPrompt return.
        Click(dialog, IDCANCEL);
    };
    EXPECT_FALSE(ShowQuickStartPrompt(nullptr));
    EXPECT_TRUE(openAfterOk);
    EXPECT_TRUE(MessageShown(kQuickStartDocumentMissing));
    EXPECT_EQ(StvShellExecuteLogCount(), 0);
    EXPECT_FALSE(GetSettingBool(kSettingDontShowQuickStart, false));
}

TEST_F(QuickStart, TheGuideBelowTheInstallFolderIsOpenedWithTheShell)
{
    const fs::path guide = folder_ / "Stavio" / "Docs" / GuideName();
    Touch(guide);
    SetProgramFilesFolder(folder_.string());
    ASSERT_TRUE(OpenNamedDocumentFile(kQuickStartDocumentName, 0, kQuickStartDocumentMissing, true));
    ASSERT_EQ(StvShellExecuteLogCount(), 1);
    // Paths compare element by element, so a doubled separator in the opened name would not count
    // as a difference.
    EXPECT_EQ(fs::path(OpenedFile(0)), guide);
    EXPECT_FALSE(MessageShown(kQuickStartDocumentMissing));
}

struct BelowCase {
    const char* description;
    const char* stored;  // where the file lies below the folder
    const char* wanted;
    bool found;
};

TEST_F(QuickStart, FindFileBelowMatchesTheExactNameOnly)
{
    const BelowCase cases[] = {
        {"the same name deep down", "a/b/c/Guide.pdf", "Guide.pdf", true},
        {"another letter case", "a/guide.PDF", "Guide.pdf", false},
        {"a longer name", "a/Guide.pdf.bak", "Guide.pdf", false},
        {"a folder of that name", "Guide.pdf/readme.txt", "Guide.pdf", false},
    };
    for (const BelowCase& c : cases) {
        SCOPED_TRACE(c.description);
        const fs::path root = folder_ / "case";
        // Without a fresh root the first row's a/b/c/Guide.pdf would still be there and be found
        // in the later rows, which expect no match.
        fs::remove_all(root);
        Touch(root / c.stored);
        char out[260] = {};
        EXPECT_EQ(FindFileBelow(root.string().c_str(), c.wanted, out, true), c.found);
        if (c.found) {
            EXPECT_EQ(fs::path(StvPosixPath(out)), root / c.stored);
        }
    }
}

TEST_F(QuickStart, FindFileBelowFollowsNoLinkIntoALoopAndStopsAtTheDepthLimit)
{
    const fs::path loop = folder_ / "loop";
    fs::create_directories(loop / "inner");
    // Following back leads from loop/inner to loop again without end. No guide exists here, so the
    // false result arrives only if the search stops by itself.
    fs::create_directory_symlink(loop, loop / "inner" / "back");
    char out[260] = {};
    EXPECT_FALSE(FindFileBelow(loop.string().c_str(), "Guide.pdf", out, true));

    fs::path deep = folder_ / "deep";
    // The loop runs once more than the limit: with a limit of 3 the guide would lie in
    // deep/d/d/d/d, four folders down and one too deep.
    for (int i = 0; i <= kFindFileBelowDepthLimit; ++i)
        deep /= "d";
    Touch(deep / "Guide.pdf");
    EXPECT_FALSE(FindFileBelow((folder_ / "deep").string().c_str(), "Guide.pdf", out, true));
    // A second guide one folder down is found in the same tree, so the miss above came from the
    // depth and not from the name.
    Touch(folder_ / "deep" / "d" / "Guide.pdf");
    EXPECT_TRUE(FindFileBelow((folder_ / "deep").string().c_str(), "Guide.pdf", out, true));
}

TEST_F(QuickStart, ARegistryValueThatCannotBeReadIsEmpty)
{
    // The buffer starts non-empty, so an empty result proves that the failed read wrote to it.
    char out[256] = {'x'};
    ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nowhere", "ProgramFilesDir", nullptr, out);
    EXPECT_STREQ(out, "");
    SetProgramFilesFolder("/opt/stavio");
    ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
                       nullptr, out);
    EXPECT_STREQ(out, "/opt/stavio");
    // The buffer still holds "/opt/stavio" from the read before; asking a machine that cannot be
    // reached must clear it and not leave the old value.
    ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
                       "otherhost", out);
    EXPECT_STREQ(out, "");
}

}  // namespace
}  // namespace quick_start_prompt_test
