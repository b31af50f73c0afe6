// Starting programs and documents through the shell. This platform starts
// nothing: every request is logged (and written to the debug output) and
// answers SE_ERR_FNF, as for a program that is not there.
#pragma once

#include "win32/winuser.h"

extern "C" {

#define SE_ERR_FNF 2
#define SE_ERR_PNF 3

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
