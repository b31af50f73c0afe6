// Kernel services of the platform layer: heap, modules and resources, code
// pages, debug output, global memory, profile (INI) files.
#pragma once

#include "win32/wintypes.h"

extern "C" {

// ---- Process heap ------------------------------------------------------
#define HEAP_NO_SERIALIZE 0x00000001
#define HEAP_GENERATE_EXCEPTIONS 0x00000004
#define HEAP_ZERO_MEMORY 0x00000008
#define HEAP_REALLOC_IN_PLACE_ONLY 0x00000010

STVPLATFORM_API HANDLE WINAPI GetProcessHeap();
STVPLATFORM_API LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
STVPLATFORM_API LPVOID WINAPI HeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T bytes);
STVPLATFORM_API BOOL WINAPI HeapFree(HANDLE heap, DWORD flags, LPVOID block);
STVPLATFORM_API SIZE_T WINAPI HeapSize(HANDLE heap, DWORD flags, LPCVOID block);

// Test hook: the next `count` allocations or reallocations of the process
// heap are refused (answer null, the block untouched). 0 ends a pending refusal.
STVPLATFORM_API void StvHeapFailNextAllocations(int count);
// Number of blocks the process heap holds now; lets tests see leaks.
STVPLATFORM_API long StvHeapLiveBlocks();


// ---- Errors ------------------------------------------------------------
#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_INVALID_PARAMETER 87
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_PROC_NOT_FOUND 127
#define ERROR_NOT_LOCKED 158
#define ERROR_INVALID_FLAGS 1004
#define ERROR_NO_UNICODE_TRANSLATION 1113
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814
// The last error is kept per thread.
STVPLATFORM_API DWORD WINAPI GetLastError();
STVPLATFORM_API void WINAPI SetLastError(DWORD code);

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

// ---- Modules -----------------------------------------------------------
// A module name is looked up as on the original platform: an extension such
// as ".DLL" or ".exe" is dropped, then "<name>.so" is searched beside the
// program, in the folders of STV_MODULE_PATH (colon-separated), and by the
// system loader (also as "lib<name>.so"). File names match without regard to
// case when the exact spelling is not there. A name with a folder ('\\' or
// '/') is taken from that folder only. Loading a module again gives the same
// handle and counts up; FreeLibrary counts down and unloads at zero.
// Failure: null and ERROR_MOD_NOT_FOUND.
STVPLATFORM_API HMODULE WINAPI LoadLibraryA(LPCSTR name);
STVPLATFORM_API HMODULE WINAPI LoadLibraryW(LPCWSTR name);
STVPLATFORM_API BOOL WINAPI FreeLibrary(HMODULE module);
// Null names the running program. A named module must be loaded already; its
// load count is not changed.
STVPLATFORM_API HMODULE WINAPI GetModuleHandleA(LPCSTR name);
STVPLATFORM_API HMODULE WINAPI GetModuleHandleW(LPCWSTR name);
// Null module: the running program and what it has loaded globally.
// Ordinals are not supported (null, ERROR_PROC_NOT_FOUND).
STVPLATFORM_API FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);
// The full path of the module's file (null: the program). A path longer than
// size - 1 is cut and terminated; the answer is then size and the last error
// ERROR_INSUFFICIENT_BUFFER.
STVPLATFORM_API DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
STVPLATFORM_API DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

// ---- Resources ---------------------------------------------------------
// Each module carries resource texts compiled into it (see cmake/StvResources.cmake).
// Resource types are addressed by these ids; a resource name is an integer id
// (MAKEINTRESOURCEA) or a text. FindResourceA looks up "<type>/<name>" in the
// module's table: "rcdata/1000", "dialog/1577", "menu/128"; other numeric
// types by their number ("23/5"), text types by their text; a text name
// "#123" is the id 123; text names match without regard to case.
// A null module is the running program.
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_MENU MAKEINTRESOURCEA(4)
// Copies string `id` of the module's string table into the buffer, cut to
// size - 1 characters and terminated; answers the number of characters copied,
// 0 when missing (the buffer then holds an empty text). LoadStringA gives the
// text in CP_ACP. With size 0, LoadStringW stores a read-only pointer to the
// text (valid while the module is loaded) into the buffer, taken as a
// `const WCHAR**`, and answers its length; LoadStringA answers 0 for size 0.
STVPLATFORM_API int WINAPI LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size);
STVPLATFORM_API int WINAPI LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size);
STVPLATFORM_API HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
// The HGLOBAL of LoadResource is the read-only data itself; it lives as long
// as the module is loaded and is never given to GlobalFree.
STVPLATFORM_API HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource);
STVPLATFORM_API LPVOID WINAPI LockResource(HGLOBAL data);
STVPLATFORM_API DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource);
// The raw bytes of a module resource by its name in the module's table
// ("strings", "rcdata/1000", "dialog/1577" ...); null when missing. The bytes
// are followed by one zero byte that `size` does not count.
STVPLATFORM_API const BYTE* StvFindModuleResource(HMODULE module, const char* name, SIZE_T* size);

// ---- Code pages --------------------------------------------------------
// The 8-bit code page of this platform (CP_ACP) is Windows-1252; the OEM code
// page is 437 and the Mac code page 10000 (Mac Roman). Windows-1252 and UTF-8
// are converted here; every other code page through ICU.
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_1252 1252
#define CP_UTF7 65000
#define CP_UTF8 65001
#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_NO_BEST_FIT_CHARS 0x00000400
// Length -1: the text ends with a NUL, which is converted and counted. Output
// size 0: the answer is the size needed. Too small an output: 0 and
// ERROR_INSUFFICIENT_BUFFER. Invalid UTF-8 becomes U+FFFD, or fails with
// ERROR_NO_UNICODE_TRANSLATION under MB_ERR_INVALID_CHARS.
STVPLATFORM_API int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length,
                                               LPWSTR wide, int wideSize);
// A character without a byte form becomes the default character ('?' when
// null) and sets *usedDefault. For UTF-7 and UTF-8 defaultChar and
// usedDefault must be null; a lone surrogate becomes U+FFFD, or fails under
// WC_ERR_INVALID_CHARS.
STVPLATFORM_API int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int length,
                                               LPSTR text, int size, LPCSTR defaultChar,
                                               BOOL* usedDefault);
STVPLATFORM_API UINT WINAPI GetACP();
STVPLATFORM_API UINT WINAPI GetOEMCP();
STVPLATFORM_API BOOL WINAPI IsDBCSLeadByte(BYTE value);
STVPLATFORM_API BOOL WINAPI IsDBCSLeadByteEx(UINT codePage, BYTE value);
STVPLATFORM_API BOOL WINAPI IsValidCodePage(UINT codePage);

#define MAX_DEFAULTCHAR 2
#define MAX_LEADBYTES 12
typedef struct _cpinfo {
    UINT MaxCharSize;
    BYTE DefaultChar[MAX_DEFAULTCHAR];
    BYTE LeadByte[MAX_LEADBYTES];  // pairs of first and last lead byte, ended by 0, 0
} CPINFO, *LPCPINFO;
STVPLATFORM_API BOOL WINAPI GetCPInfo(UINT codePage, LPCPINFO info);

#define CP_INSTALLED 0x00000001
#define CP_SUPPORTED 0x00000002
typedef BOOL (CALLBACK* CODEPAGE_ENUMPROCA)(LPSTR codePageText);
// Calls `proc` with the decimal number of each code page that converts here,
// until it answers FALSE.
STVPLATFORM_API BOOL WINAPI EnumSystemCodePagesA(CODEPAGE_ENUMPROCA proc, DWORD flags);

// ---- Debug output ------------------------------------------------------
// Written to standard error when debug output is on: the environment variable
// STV_DEBUG_OUTPUT set to 1 (read at the first output), or StvSetDebugOutput.
// 8-bit text is taken as CP_ACP; what leaves is UTF-8.
STVPLATFORM_API void WINAPI OutputDebugStringA(LPCSTR text);
STVPLATFORM_API void WINAPI OutputDebugStringW(LPCWSTR text);
STVPLATFORM_API void StvSetDebugOutput(BOOL on);
// Test hook: every debug text also goes to the sink (null removes it).
typedef void (*StvDebugSink)(const char* utf8Text);
STVPLATFORM_API void StvSetDebugSink(StvDebugSink sink);

// ---- Global memory -----------------------------------------------------
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DDESHARE 0x2000
#define GMEM_SHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
// Blocks come from the process heap. A fixed block's handle is its address; a
// moveable block's handle stays the same across GlobalReAlloc and gives the
// address through GlobalLock. GlobalReAlloc may move a fixed block too (the
// answer is then its new handle); GMEM_ZEROINIT zero-fills the grown part.
// GlobalFree answers null on success and the handle when it is not a block.
STVPLATFORM_API HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
STVPLATFORM_API HGLOBAL WINAPI GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);
STVPLATFORM_API HGLOBAL WINAPI GlobalFree(HGLOBAL block);
STVPLATFORM_API LPVOID WINAPI GlobalLock(HGLOBAL block);
STVPLATFORM_API BOOL WINAPI GlobalUnlock(HGLOBAL block);
STVPLATFORM_API SIZE_T WINAPI GlobalSize(HGLOBAL block);

// ---- Profile (INI) files -----------------------------------------------
// Real INI text files, read afresh on every call and written whole (a new
// file renamed over the old one). Section and key names match without regard
// to case. A file name without a folder lives in the settings folder
// ($STV_CONFIG_HOME, else $XDG_CONFIG_HOME/StavioVistel, else
// ~/.config/StavioVistel); '\\' separators and a drive ("C:") are mapped onto
// POSIX paths. A null key lists the keys of the section, a null section the
// sections, as NUL-ended names followed by one more NUL. Writing a null key
// deletes the section, a null text the key.
STVPLATFORM_API DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText,
                                                      LPSTR buffer, DWORD size, LPCSTR fileName);
STVPLATFORM_API UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue,
                                                  LPCSTR fileName);
STVPLATFORM_API BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR text,
                                                       LPCSTR fileName);

// ---- System information ------------------------------------------------
// $TMPDIR (else /tmp) with a trailing '/'; the answer is its length, or the
// size needed (NUL included) when the buffer is too small.
STVPLATFORM_API DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer);
// The system answers as an NT-family Windows 6.1 (build 7601).
STVPLATFORM_API DWORD WINAPI GetVersion();

#define VER_PLATFORM_WIN32_NT 2
typedef struct _OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
} OSVERSIONINFOA, *LPOSVERSIONINFOA;
typedef struct _OSVERSIONINFOEXA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
} OSVERSIONINFOEXA, *LPOSVERSIONINFOEXA;
static_assert(sizeof(OSVERSIONINFOA) == 148 && sizeof(OSVERSIONINFOEXA) == 156);
// dwOSVersionInfoSize must hold the size of one of the two records.
STVPLATFORM_API BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info);

}  // extern "C"
