// Starting programs and documents through the shell. This platform starts
// nothing through ShellExecuteA: every request is logged (and written to the
// debug output) and answers SE_ERR_FNF, as for a program that is not there.
// FindExecutableA asks the desktop's file associations (xdg-mime).
#pragma once

#include "win32/winuser.h"

#include <string>
#include <string_view>

extern "C" {

#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_NOASSOC 31

// The program that opens the file (in `directory` when the name has no
// folder): "xdg-mime query filetype" gives the file's type, "xdg-mime query
// default" the desktop entry of its application (both run with an argument
// vector, never through a shell), and the entry's Exec line the program,
// looked for in PATH when it has no folder. `result` (MAX_PATH characters)
// gets its POSIX path. Answers a value above 32 on success; SE_ERR_FNF for a
// missing file, SE_ERR_NOASSOC when no program is found.
STVPLATFORM_API HINSTANCE WINAPI FindExecutableA(LPCSTR file, LPCSTR directory, LPSTR result);

// Answers a value of 32 or below for a failure (SE_ERR_FNF here).
STVPLATFORM_API HINSTANCE WINAPI ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                                               LPCSTR directory, INT showCommand);

// Test hooks.
#define STV_SHELL_TEXT_SIZE 260
typedef struct StvShellExecuteRecord {
    HWND owner;
    char operation[STV_SHELL_TEXT_SIZE];
    char file[STV_SHELL_TEXT_SIZE];
    char parameters[STV_SHELL_TEXT_SIZE];
    INT showCommand;
} StvShellExecuteRecord;
STVPLATFORM_API int StvShellExecuteLogCount();
STVPLATFORM_API BOOL StvGetShellExecuteLog(int index, StvShellExecuteRecord* out);
STVPLATFORM_API void StvClearShellExecuteLog();

}  // extern "C"

// The program of a desktop entry's text: the first word of the Exec key of
// its [Desktop Entry] group (a quoted word loses its quotes and escapes);
// empty when there is none. Exposed for tests and fuzzing.
STVPLATFORM_API std::string StvDesktopEntryProgram(std::string_view text);
