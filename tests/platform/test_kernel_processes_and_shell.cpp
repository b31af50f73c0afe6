// Child processes, shell folders, file associations, access grants, volumes
// and symbolic links as the file functions see them.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/scoped_environment.h"
#include "velmar/util/temp_folder.h"
#include "win32/aclapi.h"
#include "win32/processthreadsapi.h"
#include "win32/shellapi.h"
#include "win32/path_map.h"
#include "win32/shlobj.h"
#include "win32/winbase.h"

namespace test_kernel_processes_and_shell {

// Checks Windows calls for processes, shell folders, file associations, access rights and volumes
// against what really happens in the file system. The tests work in a folder from the base class
// and name the same file in two ways: a Windows path goes into the call, a POSIX path is used to
// look at the result. The settings for user folders come from environment variables that a test
// points into its own folder. Some tests give text straight to the parsers instead, with no files
// at all.
class ProcessesAndShell : public TempFolderTest {
protected:
    ProcessesAndShell() : TempFolderTest("processes") {}

    // Runs the command line in the test folder and answers its exit code.
    DWORD Run(std::string commandLine)
    {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        const std::string folder = WinFolder();
        // The command line is taken by value because CreateProcessA wants a buffer it may write
        // to. A process that could not be started gives DWORD(-1), which matches none of the exit
        // codes expected here.
        if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                            &startup, &process))
            return DWORD(-1);
        // The exit code is final only once the process has ended, so the wait has to come first.
        EXPECT_EQ(WaitForSingleObject(process.hProcess, INFINITE), DWORD(WAIT_OBJECT_0));
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeProcess(process.hProcess, &code));
        // The caller owns both handles, the thread's as well as the process's, and closes them
        // separately.
        EXPECT_TRUE(CloseHandle(process.hThread));
        EXPECT_TRUE(CloseHandle(process.hProcess));
        return code;
    }
};

TEST_F(ProcessesAndShell, CommandLinesAreCutIntoArgumentsWithoutAShell)
{
    // Quotes keep the blank in the first name, a backslash before a quote makes it a plain
    // character, and a doubled quote inside quotes gives one quote. The last name stays as
    // written; a shell would replace the variable and end the command at the semicolon.
    EXPECT_EQ(Run("touch \"a b.txt\" plain.txt q\\\"uote.txt \"dq\"\"x.txt\" $HOME;x"), 0u);
    for (const char* name : {"a b.txt", "plain.txt", "q\"uote.txt", "dq\"x.txt", "$HOME;x"})
        EXPECT_TRUE(std::filesystem::exists(PosixPath(name))) << name;
}

TEST_F(ProcessesAndShell, TheExitCodeComesBackAndAMissingProgramIsNotStarted)
{
    // The quotes keep the two words together as the one argument that sh expects after -c.
    EXPECT_EQ(Run("sh -c \"exit 3\""), 3u);
    STARTUPINFOA startup{};
    PROCESS_INFORMATION process{};
    std::string missing = "stv-no-such-program --flag";
    EXPECT_FALSE(CreateProcessA(nullptr, missing.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                &process));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // A line of blanks contains no program name, so there is nothing to start.
    std::string empty = "   ";
    EXPECT_FALSE(CreateProcessA(nullptr, empty.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                &process));
}

TEST_F(ProcessesAndShell, UserDirsNameTheDocumentsFolder)
{
    // A trailing slash is dropped, and comments, other keys and leading blanks are passed over. A
    // relative path, an unended quote or a longer variable name that merely begins with $HOME
    // gives an empty answer.
    const struct {
        const char* text;
        const char* documents;
    } cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Scores\"\n", "/home/u/Scores"},
        {"# comment\nXDG_MUSIC_DIR=\"$HOME/M\"\n  XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n", "/srv/docs"},
        {"XDG_DOCUMENTS_DIR=\"relative/path\"\n", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOMEBOY/x\"\n", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", "/home/u"},
        {"XDG_DOCUMENTS_DIR=\"unended\n", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StvUserDirsDocuments(c.text, "/home/u"), c.documents) << c.text;
}

TEST_F(ProcessesAndShell, ShellFoldersComeFromTheUserFoldersAndTheSettingsFolder)
{
    const ScopedEnvironment home("HOME", PosixPath("home"));
    // The test creates nothing under this folder, so there is no user folder list to read and the
    // documents folder falls back to the home folder.
    const ScopedEnvironment config("XDG_CONFIG_HOME", PosixPath("none"));
    const ScopedEnvironment settings("STV_CONFIG_HOME", PosixPath("settings"));
    char path[MAX_PATH];
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(std::string(path), PosixPath("home"));
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(std::string(path), PosixPath("settings/Common AppData"));
    // Without the create flag the path is only answered, not made; the next call adds the flag to
    // the folder number and the folder then exists.
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_COMMON_DOCUMENTS | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path),
              S_OK);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(SHGetFolderPathA(nullptr, 0x1C, nullptr, SHGFP_TYPE_CURRENT, path), E_INVALIDARG);
    // The user's application data, with its maker and program folders, is
    // the settings folder itself.
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_STREQ(path, "C:\\AppData");
    // Up to two folders after AppData are dropped: Maker and Program disappear and Vistel.ini
    // lands directly in the settings folder. With Maker alone nothing is left, which gives the
    // settings folder itself.
    EXPECT_EQ(StvPosixPath("C:\\AppData\\Maker\\Program\\Vistel.ini"), PosixPath("settings") + "/Vistel.ini");
    EXPECT_EQ(StvPosixPath("C:\\AppData\\Maker"), PosixPath("settings"));
    // The prefix counts only as a whole folder name, so AppDataX is mapped like an ordinary path.
    EXPECT_EQ(StvPosixPath("C:\\AppDataX\\a"), "/AppDataX/a");
}

TEST_F(ProcessesAndShell, DesktopEntriesNameTheirProgram)
{
    // Only the plain Exec key in the Desktop Entry group counts: a translated key, a longer key
    // and another group are ignored. The program is the first word or quoted part, so arguments
    // such as %f fall away, and an escaped quote inside quotes is kept as a character.
    const struct {
        const char* text;
        const char* program;
    } cases[] = {
        {"[Desktop Entry]\nExec=viewer %f\n", "viewer"},
        {"[Desktop Entry]\r\nExec[de]=anderer\r\nExec = \"/opt/my app/run\" %U\r\n", "/opt/my app/run"},
        {"[Other]\nExec=wrong\n[Desktop Entry]\nName=x\n", ""},
        {"[Desktop Entry]\nExecutable=no\nExec=\"unended\n", ""},
        {"[Desktop Entry]\nExec=\"a\\\"b\" x\n", "a\"b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StvDesktopEntryProgram(c.text), c.program) << c.text;
}

TEST_F(ProcessesAndShell, FindExecutableAnswersAMissingFileAndAFileWithoutAProgram)
{
    const ScopedEnvironment config("XDG_CONFIG_HOME", PosixPath("config"));
    const ScopedEnvironment data("XDG_DATA_HOME", PosixPath("data"));
    const ScopedEnvironment dataDirs("XDG_DATA_DIRS", PosixPath("none"));
    // The old text shows that a failed search empties the buffer and does not leave an earlier
    // answer in it.
    char program[MAX_PATH] = "stale";
    EXPECT_EQ(reinterpret_cast<INT_PTR>(FindExecutableA(WinPath("gone.txt").c_str(), nullptr, program)),
              INT_PTR(SE_ERR_FNF));
    EXPECT_STREQ(program, "");
    WriteFile("-odd.txt", "text\n");
    // The name is relative and is looked up in the folder given. Its leading dash must not make it
    // an option: the answer has to be a missing program, not a missing file.
    EXPECT_EQ(reinterpret_cast<INT_PTR>(FindExecutableA("-odd.txt", WinFolder().c_str(), program)),
              INT_PTR(SE_ERR_NOASSOC));
}

TEST_F(ProcessesAndShell, GrantingWriteAccessAddsOnlyTheOwnersWriteBit)
{
    WriteFile("locked.txt", "x");
    ASSERT_EQ(chmod(PosixPath("locked.txt").c_str(), 0444), 0);
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    ASSERT_TRUE(AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
    EXPLICIT_ACCESS_A entry{};
    entry.grfAccessPermissions = GENERIC_WRITE;
    entry.grfAccessMode = SET_ACCESS;
    entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    // The trustee form says that this field holds a SID, so the pointer is passed as a string type
    // without being text.
    entry.Trustee.ptstrName = static_cast<LPSTR>(everyone);
    PACL list = nullptr;
    ASSERT_EQ(SetEntriesInAclA(1, &entry, nullptr, &list), DWORD(ERROR_SUCCESS));
    std::string path = WinPath("locked.txt");
    EXPECT_EQ(SetNamedSecurityInfoA(path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, list,
                                    nullptr),
              DWORD(ERROR_SUCCESS));
    struct stat info;
    ASSERT_EQ(stat(PosixPath("locked.txt").c_str(), &info), 0);
    // 0444 with the owner's write bit 0200 gives 0644. The entry names everyone, yet group and
    // others stay read-only.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    std::string missing = WinPath("missing.txt");
    EXPECT_EQ(SetNamedSecurityInfoA(missing.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                    list, nullptr),
              DWORD(ERROR_FILE_NOT_FOUND));
    // The list serves both calls above, so it is freed only now. LocalFree and FreeSid answer null
    // on success.
    EXPECT_EQ(LocalFree(list), nullptr);
    EXPECT_EQ(FreeSid(everyone), nullptr);
}

TEST_F(ProcessesAndShell, VolumesAnswerForExistingFoldersOnly)
{
    char name[MAX_PATH + 1], system[MAX_PATH + 1];
    DWORD serial = 0, longest = 0, flags = 0;
    ASSERT_TRUE(GetVolumeInformationA("C:\\", name, sizeof name, &serial, &longest, &flags, system, sizeof system));
    EXPECT_STREQ(name, "");
    EXPECT_GT(longest, 0u);
    EXPECT_NE(flags & FILE_CASE_SENSITIVE_SEARCH, 0u);
    EXPECT_GT(strlen(system), 0u);
    EXPECT_FALSE(GetVolumeInformationA(WinPath("nowhere\\").c_str(), nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    char tiny[1];
    // One byte has room for the terminating zero only, and the file system name was just seen to
    // be longer, so the call must fail.
    EXPECT_FALSE(GetVolumeInformationA("C:\\", nullptr, 0, nullptr, nullptr, nullptr, tiny, sizeof tiny));

    // SetErrorMode returns the mode it replaces. Setting the old mode back therefore returns the
    // one set here and leaves the process as it was.
    const UINT before = SetErrorMode(SEM_FAILCRITICALERRORS);
    EXPECT_EQ(SetErrorMode(before), UINT(SEM_FAILCRITICALERRORS));
}

TEST_F(ProcessesAndShell, ALinkToAFolderIsAReparsePointAndRemovingItKeepsTheFolder)
{
    std::filesystem::create_directory(PosixPath("real"));
    WriteFile("real/inside.txt", "kept");
    std::filesystem::create_directory_symlink(PosixPath("real"), PosixPath("link"));
    const DWORD attributes = GetFileAttributesA(WinPath("link").c_str());
    // The link shows the folder attribute of its target together with its own reparse mark, while
    // the real folder has no such mark.
    EXPECT_EQ(attributes, DWORD(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
    EXPECT_EQ(GetFileAttributesA(WinPath("real").c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    WIN32_FIND_DATAA found;
    // The pattern matches the link but not the real folder, and the search has to report the same
    // attributes as the direct query.
    const HANDLE search = FindFirstFileA(WinPath("li*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(found.dwFileAttributes, DWORD(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
    FindClose(search);

    EXPECT_TRUE(RemoveDirectoryA(WinPath("link").c_str()));
    // is_symlink looks at the link itself and not at its target, so it shows that the link is
    // gone. The file inside the real folder proves that the removal did not follow it.
    EXPECT_FALSE(std::filesystem::is_symlink(PosixPath("link")));
    EXPECT_EQ(FileText("real/inside.txt"), "kept");
}

}  // namespace test_kernel_processes_and_shell
