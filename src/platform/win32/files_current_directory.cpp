// The process's current folder in the form the program keeps ("C:\a\b").
#include <unistd.h>

#include <cstring>
#include <string>

#include "win32/path_map.h"
#include "win32/winbase.h"

extern "C" {

// Carries the working folder between the system and Windows spelling, converting with the path_map
// functions; a failed system call ends as ERROR_PATH_NOT_FOUND.
DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    char folder[4096];
    if (!getcwd(folder, sizeof folder)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    const std::string windows = StvWindowsPath(folder);
    // For "C:\a" a size of 4 gives 5, zero included, and writes nothing; size 5 gives 4.
    if (!buffer || size <= windows.size())
        return DWORD(windows.size() + 1);
    std::memcpy(buffer, windows.c_str(), windows.size() + 1);
    return DWORD(windows.size());
}

BOOL WINAPI SetCurrentDirectoryA(LPCSTR folder)
{
    // Null becomes an empty path, refused before chdir.
    const std::string posix = folder ? StvPosixPathFromAnsi(folder) : std::string();
    if (posix.empty() || chdir(posix.c_str()) != 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"
