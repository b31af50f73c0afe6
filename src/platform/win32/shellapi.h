// Starting programs and documents through the shell. ShellExecuteA starts a
// program file with its parameters, and opens documents, folders and urls
// with "xdg-open": each with an argument vector, never through a shell, and
// without waiting for it. Every request is logged (and written to the debug
// output) with the argument vector that carries it out. With the
// environment variable STV_SHELL_EXECUTE set to "record" (every test process
// sets it) nothing is started and the request answers as a started one would.
// FindExecutableA asks the desktop's file associations (xdg-mime).
#pragma once

#include "win32/winuser.h"

#include <string>
#include <string_view>
#include <vector>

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

// Operations: "open" (also null or empty) and "explore" (a folder). A file
// name without a folder that names no file is looked for in PATH. Answers a
// value above 32 when the program started; SE_ERR_FNF for a missing file (or
// a program that could not start), SE_ERR_PNF for a missing folder,
// SE_ERR_NOASSOC for another operation or where "xdg-open" is missing.
STVPLATFORM_API HINSTANCE WINAPI ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                                               LPCSTR directory, INT showCommand);

// Files dropped on a window (WM_DROPFILES carries the HDROP in wParam).
// DragQueryFileA with index 0xFFFFFFFF answers the count; otherwise it
// copies file `index` (cut to the buffer) and answers its length, the length
// alone for a null buffer. DragFinish frees the block. DragAcceptFiles sets
// or clears WS_EX_ACCEPTFILES.
typedef struct HDROP__* HDROP;
STVPLATFORM_API UINT WINAPI DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size);
STVPLATFORM_API void WINAPI DragFinish(HDROP drop);
STVPLATFORM_API void WINAPI DragAcceptFiles(HWND window, BOOL accept);
// A drop block of the paths, as a screen makes for a drop (and tests).
STVPLATFORM_API HDROP StvMakeDropFiles(const char* const* paths, int count);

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
// Scripted answers, first in first out: a request that finds one is logged,
// starts nothing and answers it.
STVPLATFORM_API void StvPushShellExecuteAnswer(INT_PTR answer);
STVPLATFORM_API void StvClearShellExecuteScript();

}  // extern "C"

// The argument vector logged for request `index` (empty for a request that
// failed before one was found, or an index outside the log).
STVPLATFORM_API std::vector<std::string> StvShellExecuteCommand(int index);

// The program of a desktop entry's text: the first word of the Exec key of
// its [Desktop Entry] group (a quoted word loses its quotes and escapes);
// empty when there is none. Exposed for tests and fuzzing.
STVPLATFORM_API std::string StvDesktopEntryProgram(std::string_view text);

// A file type the program claims (extension with its dot, program
// identifier, description). With $STV_REGISTER_DESKTOP=1 it is also written
// for the desktop under $XDG_DATA_HOME: the MIME type
// application/x-<identifier in lower case> in mime/packages/<name>.xml and a
// desktop entry in applications/<name>.desktop that opens it with the running
// program; otherwise nothing is written. FALSE when a file cannot be written.
STVPLATFORM_API BOOL StvPublishFileType(LPCSTR extension, LPCSTR identifier, LPCSTR description);
