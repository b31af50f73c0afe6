// Starting programs as child processes (posix_spawn, never through a shell)
// and waiting for them with WaitForSingleObject.
#pragma once

#include "win32/winbase.h"

extern "C" {

#define STARTF_USESHOWWINDOW 0x00000001
#define STILL_ACTIVE 259

typedef struct _STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
} STARTUPINFOA, *LPSTARTUPINFOA;

typedef struct _PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
} PROCESS_INFORMATION, *LPPROCESS_INFORMATION;

// The command line is cut into arguments by the rules of the original
// system's runtime: blanks separate, double quotes group (a doubled quote
// inside quotes is one quote), backslashes are literal except before a
// quote, where each pair gives one backslash and an odd one makes the quote
// literal; the program name ends at the first blank or at its closing quote.
// With an application name, that is the program and the command line gives
// only the arguments (its first one still stands for the program's name). A
// program name without a folder is looked for in PATH; one with a folder is
// mapped as file names are. The window, the handles to inherit, the flags and
// the environment are not used; the folder, when given and not empty, is
// the child's working folder. Failure: FALSE with ERROR_FILE_NOT_FOUND for a
// program that is not there, ERROR_INVALID_PARAMETER for an empty command.
// The process and thread handles end with CloseHandle; both wait for the
// process; a process whose handles are closed early is still collected when
// it ends.
STVPLATFORM_API BOOL WINAPI CreateProcessA(LPCSTR applicationName, LPSTR commandLine,
                                           LPSECURITY_ATTRIBUTES processAttributes,
                                           LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles,
                                           DWORD creationFlags, LPVOID environment, LPCSTR currentDirectory,
                                           LPSTARTUPINFOA startupInfo, LPPROCESS_INFORMATION processInformation);
// STILL_ACTIVE while it runs; the exit status after (128 + the signal for
// one ended by a signal).
STVPLATFORM_API BOOL WINAPI GetExitCodeProcess(HANDLE process, LPDWORD exitCode);

}  // extern "C"
