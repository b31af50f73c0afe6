#include "zalib/system_utilities.h"

#include <cinttypes>
#include <cstdio>
#include <random>
#include <string>

#include "win32/processthreadsapi.h"
#include "win32/shellapi.h"
#include "win32/shlobj.h"
#include "win32/winbase.h"
#include "win32/winreg.h"
#include "win32/winuser.h"
#include "zalib/path_parts.h"

namespace zaLib {

namespace {

constexpr DWORD kPathSize = 260;
constexpr const char* kShellFoldersKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr const char* kCommonDataValue = "Common AppData";
constexpr const char* kCommonDocumentsValue = "Common Documents";
// Shell answers above these mean success.
constexpr INT_PTR kShellFindSucceeds = 32;
constexpr INT_PTR kShellExecuteSucceeds = 33;
// Random names tried for a temporary file before giving up.
constexpr int kTempNameTries = 16;

// A string value of the shell-folders key; false for a missing or
// non-string value.
bool ShellFolderFromRegistry(const char* valueName, std::string* path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kShellFoldersKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    bool found = false;
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExA(key, valueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0) {
        char buffer[kPathSize + 1] = {};
        DWORD bufferSize = size < kPathSize ? size : kPathSize;
        // An expandable value is used as stored.
        if (RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &bufferSize) ==
            ERROR_SUCCESS) {
            *path = std::string(buffer, bufferSize).c_str();
            found = !path->empty();
        }
    }
    RegCloseKey(key);
    return found;
}

bool ShellFolder(int csidl, std::string* path)
{
    char buffer[kPathSize];
    if (SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer) != S_OK || !buffer[0])
        return false;
    *path = buffer;
    return true;
}

bool FolderOfKind(int32_t kind, std::string* path)
{
    char buffer[kPathSize];
    switch (kind) {
    case 0:
    case 1: {
        const DWORD length = GetModuleFileNameA(nullptr, buffer, kPathSize);
        if (length == 0 || length >= kPathSize)
            return false;
        *path = GetFolderPart(CharString(buffer)).GetText();
        return true;
    }
    case 2:
    case 5: {
        const DWORD length = GetTempPathA(kPathSize, buffer);
        if (length == 0 || length >= kPathSize)
            return false;
        *path = buffer;
        return true;
    }
    case 3:
    case 4:
        return ShellFolder(CSIDL_PERSONAL, path);
    case 6:
        return ShellFolder(CSIDL_COMMON_APPDATA, path) || ShellFolderFromRegistry(kCommonDataValue, path);
    case 7:
        return ShellFolder(CSIDL_COMMON_DOCUMENTS, path) || ShellFolderFromRegistry(kCommonDocumentsValue, path);
    default:
        return false;
    }
}

int32_t ShellAnswer(HINSTANCE result, INT_PTR success)
{
    const INT_PTR value = reinterpret_cast<INT_PTR>(result);
    return value >= success ? 0 : int32_t(value);
}

}  // namespace

bool GetSpecialFolder(zaFile& folder, int32_t kind)
{
    std::string path;
    if (kind < 0 || kind > kSpecialFolderLast || !FolderOfKind(kind, &path) || path.empty())
        return false;
    folder = zaFile(path.c_str());
    return true;
}

zaFile GetTempFile()
{
    // The name is drawn at random from 64 bits and checked against the
    // folder, so no other process's file is named, and nothing is created.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    zaFile folder;
    if (!GetSpecialFolder(folder, kSpecialFolderTemp))
        return zaFile();
    for (int attempt = 0; attempt < kTempNameTries; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "za%016" PRIx64 ".tmp", uint64_t(generator()));
        const CharString path = JoinPath(folder.GetPath(), CharString(name));
        if (GetFileAttributesA(path.GetText()) == INVALID_FILE_ATTRIBUTES)
            return zaFile(path, kFileKindStdDisk);
    }
    return zaFile();
}

int32_t zaFile::FindExecutable(CharString& out) const
{
    char program[kPathSize] = {};
    const CharString path = GetPath();
    const HINSTANCE result = FindExecutableA(path.GetText(), nullptr, program);
    const int32_t answer = ShellAnswer(result, kShellFindSucceeds);
    if (answer == 0)
        out += program;
    return answer;
}

int32_t zaFile::ShellOpen(const CharString& verb) const
{
    const CharString path = GetPath();
    const HINSTANCE result = ShellExecuteA(GetForegroundWindow(), verb.IsEmpty() ? "open" : verb.GetText(),
                                           path.GetText(), nullptr, nullptr, SW_SHOWNORMAL);
    return ShellAnswer(result, kShellExecuteSucceeds);
}

int32_t zaFile::LaunchOrActivate(const CharString& parameters) const
{
    // Only the older Windows family (top bit of the version set) would look
    // for a running copy first; this system is never of it, so the program
    // is always started.
    const CharString path = GetPath();
    const HINSTANCE result = ShellExecuteA(GetForegroundWindow(), nullptr, path.GetText(),
                                           parameters.IsEmpty() ? nullptr : parameters.GetText(), nullptr,
                                           SW_SHOWNORMAL);
    return ShellAnswer(result, kShellExecuteSucceeds);
}

bool zaFile::RunAndWait() const
{
    CharString commandLine = GetPath();
    const CharString folder = GetFolderPart(commandLine);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    std::string line = commandLine.GetText();
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.GetText(), &startup,
                        &process))
        return false;
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return true;
}

}  // namespace zaLib
