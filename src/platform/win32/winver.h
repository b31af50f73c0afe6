// Version information of a module's file. A module carries it as a text
// resource of type 16 (RT_VERSION), name 1, made of "Key=Value" lines:
//   Translation=0409,04B0      the language and code page of the texts
//   ProductName=StavioVistel   a text of that translation's string block
// Lines starting with ';' and lines without '=' are skipped. The file must
// be a module of this process (the running program or a loaded library):
// another file fails with ERROR_RESOURCE_TYPE_NOT_FOUND, as a file without
// version information does.
#pragma once

#include "win32/winbase.h"

extern "C" {

#define RT_VERSION MAKEINTRESOURCEA(16)
#define VS_VERSION_INFO 1
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813

// The bytes GetFileVersionInfoA needs for the file's information; 0 when it
// has none. `handle` (may be null) is set to 0.
STVPLATFORM_API DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle);
// Copies the information into `data` (`size` bytes, as
// GetFileVersionInfoSizeA answered); FALSE with ERROR_INSUFFICIENT_BUFFER
// when it does not fit.
STVPLATFORM_API BOOL WINAPI GetFileVersionInfoA(LPCSTR fileName, DWORD handle, DWORD size, LPVOID data);
// Finds a value in that block: "\VarFileInfo\Translation" gives the
// language and code-page pairs (a WORD each, 4 bytes a pair, `length` in
// bytes); "\StringFileInfo\<lang><codepage>\<Name>" (8 hexadecimal digits,
// either case) a NUL-ended text, `length` its characters with the NUL. The
// names match without regard to case. FALSE when the block has no such value.
STVPLATFORM_API BOOL WINAPI VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length);

}  // extern "C"
