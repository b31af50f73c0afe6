// Well-known folders, temporary names and program launching of the utility
// library.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/scoped_environment.h"
#include "velmar/util/temp_folder.h"
#include "win32/shellapi.h"
#include "win32/winbase.h"
#include "win32/winreg.h"
#include "zalib/system_utilities.h"

namespace test_system_utilities {

using zaLib::CharString;
using zaLib::zaFile;

class SystemUtilities : public TempFolderTest {
protected:
    SystemUtilities() : TempFolderTest("za_system") {}
};

TEST_F(SystemUtilities, FolderKindsOutsideZeroToSevenAnswerFalseAndLeaveTheHandle)
{
    zaFile folder("C:\\unchanged");
    for (int32_t kind : {8, -1, 100}) {
        EXPECT_FALSE(zaLib::GetSpecialFolder(folder, kind)) << kind;
        EXPECT_STREQ(folder.GetPath().GetText(), "C:\\unchanged");
    }
}

TEST_F(SystemUtilities, EachFolderKindNamesItsFolder)
{
    const ScopedEnvironment temp("TMPDIR", PosixPath("tmp"));
    const ScopedEnvironment home("HOME", PosixPath("home"));
    const ScopedEnvironment config("XDG_CONFIG_HOME", PosixPath("config"));
    const ScopedEnvironment settings("STV_CONFIG_HOME", PosixPath("settings"));
    std::filesystem::create_directories(PosixPath("config"));
    WriteFile("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Scores\"\n");

    const std::string program = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    const struct {
        int32_t kind;
        std::string path;
    } cases[] = {
        {0, program},
        {1, program},
        {2, PosixPath("tmp") + "/"},
        {5, PosixPath("tmp") + "/"},
        {3, PosixPath("home/Scores")},
        {4, PosixPath("home/Scores")},
        {6, PosixPath("settings/Common AppData")},
        {7, PosixPath("settings/Common Documents")},
    };
    for (const auto& c : cases) {
        zaFile folder;
        ASSERT_TRUE(zaLib::GetSpecialFolder(folder, c.kind)) << c.kind;
        EXPECT_EQ(std::string(folder.GetPath().GetText()), c.path) << c.kind;
        EXPECT_EQ(folder.GetKind(), 0);
    }
    EXPECT_EQ(std::string(zaLib::TempFolder().GetPath().GetText()), PosixPath("tmp") + "/");
}

TEST_F(SystemUtilities, SharedDataFallsBackToTheShellFoldersKeyForStringsOnly)
{
    // A settings folder whose path is too long for the shell's answer: the
    // shell call fails and the registry in that folder is asked instead.
    const std::string settings = PosixPath(std::string(120, 'a') + "/" + std::string(120, 'b') + "/cfg");
    const ScopedEnvironment configHome("STV_CONFIG_HOME", settings);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                              0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char shared[] = "C:\\Shared Data";
    ASSERT_EQ(RegSetValueExA(key, "Common AppData", 0, REG_SZ, reinterpret_cast<const BYTE*>(shared), sizeof shared),
              ERROR_SUCCESS);
    const DWORD number = 7;
    ASSERT_EQ(RegSetValueExA(key, "Common Documents", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                             sizeof number),
              ERROR_SUCCESS);
    RegCloseKey(key);

    zaFile folder("C:\\before");
    ASSERT_TRUE(zaLib::GetSpecialFolder(folder, zaLib::kSpecialFolderCommonData));
    EXPECT_STREQ(folder.GetPath().GetText(), "C:\\Shared Data");
    EXPECT_FALSE(zaLib::GetSpecialFolder(folder, zaLib::kSpecialFolderCommonDocuments));
    EXPECT_STREQ(folder.GetPath().GetText(), "C:\\Shared Data");
}

TEST_F(SystemUtilities, TempFileNamesAFreshPathWithoutMakingIt)
{
    const ScopedEnvironment temp("TMPDIR", PosixPath(""));
    const zaFile first = zaLib::GetTempFile();
    const zaFile second = zaLib::GetTempFile();
    ASSERT_TRUE(first.IsValid());
    EXPECT_STRNE(first.GetPath().GetText(), second.GetPath().GetText());
    EXPECT_TRUE(std::string(first.GetPath().GetText()).rfind(PosixPath(""), 0) == 0);
    EXPECT_FALSE(first.IsFile());
    EXPECT_TRUE(std::filesystem::is_empty(root_));
    zaFile made = first;
    ASSERT_TRUE(made.Create());
    EXPECT_EQ(made.Write("ok", 2), 2);
}

TEST_F(SystemUtilities, RunAndWaitRunsTheProgramInItsFolderAndWaitsForIt)
{
    WriteFile("make_mark.sh", "#!/bin/sh\necho done > mark.txt\n");
    ASSERT_EQ(chmod(PosixPath("make_mark.sh").c_str(), 0755), 0);
    EXPECT_TRUE(zaFile(WinPath("make_mark.sh").c_str()).RunAndWait());
    EXPECT_EQ(FileText("mark.txt"), "done\n");
    EXPECT_FALSE(zaFile(WinPath("no_such_program").c_str()).RunAndWait());
}

TEST_F(SystemUtilities, ShellOpenWithoutAVerbAsksToOpen)
{
    StvClearShellExecuteLog();
    const zaFile document(WinPath("score.stv").c_str());
    EXPECT_EQ(document.ShellOpen(""), SE_ERR_FNF);
    EXPECT_EQ(document.LaunchOrActivate("/p"), SE_ERR_FNF);
    ASSERT_EQ(StvShellExecuteLogCount(), 2);
    StvShellExecuteRecord record;
    ASSERT_TRUE(StvGetShellExecuteLog(0, &record));
    EXPECT_STREQ(record.operation, "open");
    EXPECT_STREQ(record.file, WinPath("score.stv").c_str());
    ASSERT_TRUE(StvGetShellExecuteLog(1, &record));
    EXPECT_STREQ(record.parameters, "/p");
}

TEST_F(SystemUtilities, FindExecutableAppendsTheProgramOfTheFilesType)
{
    const ScopedEnvironment config("XDG_CONFIG_HOME", PosixPath("config"));
    const ScopedEnvironment data("XDG_DATA_HOME", PosixPath("data"));
    const ScopedEnvironment dataDirs("XDG_DATA_DIRS", PosixPath("none"));
    std::filesystem::create_directories(PosixPath("config"));
    std::filesystem::create_directories(PosixPath("data/applications"));
    WriteFile("config/mimeapps.list", "[Default Applications]\ntext/plain=stvtest-viewer.desktop\n");
    WriteFile("data/applications/stvtest-viewer.desktop",
              "[Desktop Entry]\nType=Application\nName=Viewer\nExec=cat %f\n");
    WriteFile("notes.txt", "plain text\n");

    CharString program("found: ");
    EXPECT_EQ(zaFile(WinPath("notes.txt").c_str()).FindExecutable(program), 0);
    const std::string path = program.GetText();
    ASSERT_EQ(path.rfind("found: /", 0), 0u) << path;
    EXPECT_EQ(std::filesystem::path(path.substr(7)).filename(), "cat");

    CharString none;
    EXPECT_EQ(zaFile(WinPath("missing.txt").c_str()).FindExecutable(none), SE_ERR_FNF);
    EXPECT_TRUE(none.IsEmpty());
}

}  // namespace test_system_utilities
