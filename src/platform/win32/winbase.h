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
// With GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS the name is an address, and the
// module is the loaded one whose file holds it (the program for its own
// code). The load count is left as it is only with
// GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, the one form offered; any
// other flags fail with ERROR_INVALID_PARAMETER. FALSE and a null handle
// (ERROR_MOD_NOT_FOUND) for an address no loaded module holds.
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004
STVPLATFORM_API BOOL WINAPI GetModuleHandleExA(DWORD flags, LPCSTR name, HMODULE* module);
// Null module: the running program and what it has loaded globally. An
// ordinal (MAKEINTRESOURCEA(n)) is looked up in the table that the module's
// own StvModuleOrdinals() export answers (win32/module_ordinals.h); a module
// without one has no ordinals (null, ERROR_PROC_NOT_FOUND).
STVPLATFORM_API FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);
// Modules the platform provides itself, without a file: "DSOUND.DLL"
// (win32/dsound.h). They load, count and free like the others; their path
// names the program's folder.
// Test hook: a hidden module name is not found by LoadLibrary or
// GetModuleHandle (the platform's own modules and files alike), as on a
// system that lacks it; handles already given stay valid.
STVPLATFORM_API void StvHideModule(LPCSTR name, BOOL hidden);

// The attach hook of a library: when a library is loaded into the process
// (its first LoadLibrary), the platform calls the DllMain that the library's
// own file exports with DLL_PROCESS_ATTACH and the library's handle, after
// the load and outside every lock of the module table; when its last
// FreeLibrary unloads it, with DLL_PROCESS_DETACH before the file goes. A
// FALSE answer to the attach undoes the load (null, ERROR_DLL_INIT_FAILED).
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define ERROR_DLL_INIT_FAILED 1114
typedef BOOL (WINAPI* StvDllMainProc)(HINSTANCE module, DWORD reason, LPVOID reserved);
// The full path of the module's file (null: the program). A path longer than
// size - 1 is cut and terminated; the answer is then size and the last error
// ERROR_INSUFFICIENT_BUFFER.
STVPLATFORM_API DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
// The process's command line as one text: the program path and each
// argument, an argument holding a blank in double quotes, joined by single
// blanks. The text stays the same for the life of the process.
STVPLATFORM_API LPSTR WINAPI GetCommandLineA();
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
// Test hook: a resource of the table's name form ("rcdata/1000") given as
// bytes, found before the module's own of that name; a null module matches
// every module. Null data removes the registration. The bytes are copied.
STVPLATFORM_API void StvRegisterResourceData(HMODULE module, const char* name, const void* data, DWORD size);
// The raw bytes of a module resource by its name in the module's table
// ("strings", "rcdata/1000", "dialog/1577" ...); null when missing. The bytes
// are followed by one zero byte that `size` does not count.
STVPLATFORM_API const BYTE* StvFindModuleResource(HMODULE module, const char* name, SIZE_T* size);
// Test hook: string `id` of every module reads as `text` (UTF-8) until it is
// registered again; null text removes the registration.
STVPLATFORM_API void StvRegisterStringOverride(UINT id, const char* text);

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
// Test hook: after `successes` more answered calls, the next call of
// MultiByteToWideChar fails once (0, ERROR_NO_UNICODE_TRANSLATION). A
// negative count ends a pending failure.
STVPLATFORM_API void StvCodePageFailConversionAfter(int successes);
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

// ---- Debugger ----------------------------------------------------------
// Whether a debugger (a tracer of this process) is attached.
STVPLATFORM_API BOOL WINAPI IsDebuggerPresent();
// Stops in an attached debugger (SIGTRAP); without one it only counts and
// writes "DebugBreak" to the debug output, so the program goes on.
STVPLATFORM_API void WINAPI DebugBreak();
// Test hooks: the breaks asked for since the last clear.
STVPLATFORM_API int StvDebugBreakCount();
STVPLATFORM_API void StvClearDebugBreakCount();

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
// The number GetPrivateProfileIntA answers for a stored value of `length`
// bytes (a leading decimal number, or a hexadecimal one after "0x", a sign
// allowed, wrapping as a 32-bit number; no digits: 0). An empty value
// answers the caller's default there, not this.
STVPLATFORM_API UINT WINAPI StvParseProfileInt(LPCSTR text, INT length);
STVPLATFORM_API BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR text,
                                                       LPCSTR fileName);
// Several keys of one section at once, from one look at the file: buffer i
// (of `size` bytes) gets what GetPrivateProfileStringA would answer for key
// i. The answer is the number of buffers filled.
STVPLATFORM_API DWORD WINAPI StvGetPrivateProfileStringsA(LPCSTR section, const LPCSTR* keys, LPCSTR defaultText,
                                                          LPSTR const* buffers, DWORD size, DWORD count,
                                                          LPCSTR fileName);
// The same with a default of its own for each key: defaultTexts[i] (null
// reads as no text) for key i.
STVPLATFORM_API DWORD WINAPI StvGetPrivateProfileStringsEachA(LPCSTR section, const LPCSTR* keys,
                                                              const LPCSTR* defaultTexts, LPSTR const* buffers,
                                                              DWORD size, DWORD count, LPCSTR fileName);
// The writes of WritePrivateProfileStringA for keys[i] = texts[i] in turn,
// the file replaced once with what all of them make of it (not at all when
// none changes it). When that replacement fails the writes are made one by
// one, so that the file ends as the separate calls would leave it; TRUE
// when every write succeeded.
STVPLATFORM_API BOOL WINAPI StvWritePrivateProfileStringsA(LPCSTR section, const LPCSTR* keys, const LPCSTR* texts,
                                                           DWORD count, LPCSTR fileName);
// The system's own profile: "win.ini" in the settings folder.
STVPLATFORM_API UINT WINAPI GetProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue);
STVPLATFORM_API DWORD WINAPI GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer,
                                               DWORD size);
STVPLATFORM_API BOOL WINAPI WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR text);

// ---- System information ------------------------------------------------
// $TMPDIR (else /tmp) with a trailing '/'; the answer is its length, or the
// size needed (NUL included) when the buffer is too small.
STVPLATFORM_API DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer);
// The system answers as an NT-family Windows 6.1 (build 7601).
STVPLATFORM_API DWORD WINAPI GetVersion();

// The system's error boxes for failing drives and files: there are none
// here; the mode is kept per process and the previous one answered.
#define SEM_FAILCRITICALERRORS 0x0001
#define SEM_NOGPFAULTERRORBOX 0x0002
#define SEM_NOOPENFILEERRORBOX 0x8000
STVPLATFORM_API UINT WINAPI SetErrorMode(UINT mode);
// The drive letters in use, bit 0 for "A:": the one drive is "C:\", the
// root "/".
STVPLATFORM_API DWORD WINAPI GetLogicalDrives();

// The file system of a root folder ("C:\" is "/"; any existing folder may be
// asked): no volume name, the device number as serial, the longest name the
// file system takes, case-sensitive and case-preserving flags, and the file
// system's name ("ext4", "tmpfs", ... or "unknown"). A missing folder fails
// with ERROR_PATH_NOT_FOUND; texts that do not fit their buffers with
// ERROR_BAD_LENGTH. Any output may be null.
#define FILE_CASE_SENSITIVE_SEARCH 0x00000001
#define FILE_CASE_PRESERVED_NAMES 0x00000002
#define FILE_UNICODE_ON_DISK 0x00000004
#define ERROR_BAD_LENGTH 24
STVPLATFORM_API BOOL WINAPI GetVolumeInformationA(LPCSTR rootPath, LPSTR volumeName, DWORD volumeNameSize,
                                                  LPDWORD serialNumber, LPDWORD maximumComponentLength,
                                                  LPDWORD fileSystemFlags, LPSTR fileSystemName,
                                                  DWORD fileSystemNameSize);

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

// The processors and memory of the machine. GetNativeSystemInfo takes the
// architecture from uname ("x86_64" AMD64, "i386".."i686" Intel, "aarch64"
// ARM64, "arm..." ARM, else unknown), the count and family, model and
// stepping from the kernel's processor information (win32/cpu_info.h), the
// page size from the system. GetSystemInfo answers the same: no process runs
// under emulation here.
#define PROCESSOR_ARCHITECTURE_INTEL 0
#define PROCESSOR_ARCHITECTURE_ARM 5
#define PROCESSOR_ARCHITECTURE_IA64 6
#define PROCESSOR_ARCHITECTURE_AMD64 9
#define PROCESSOR_ARCHITECTURE_ARM64 12
#define PROCESSOR_ARCHITECTURE_UNKNOWN 0xFFFF
#define PROCESSOR_INTEL_386 386
#define PROCESSOR_INTEL_486 486
#define PROCESSOR_INTEL_PENTIUM 586
#define PROCESSOR_AMD_X8664 8664
typedef struct _SYSTEM_INFO {
    union {
        DWORD dwOemId;
        struct {
            WORD wProcessorArchitecture;
            WORD wReserved;
        };
    };
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;     // the processor family
    WORD wProcessorRevision;  // model in the high byte, stepping in the low one
} SYSTEM_INFO, *LPSYSTEM_INFO;
static_assert(sizeof(SYSTEM_INFO) == 48);
STVPLATFORM_API void WINAPI GetNativeSystemInfo(LPSYSTEM_INFO info);

// Instruction-set features of the processor (processor_features.cpp), as
// the compiler's run-time check of this machine's processor reports them;
// FALSE for a feature this layer does not know and on processors without
// those instruction sets.
#define PF_MMX_INSTRUCTIONS_AVAILABLE 3
#define PF_XMMI_INSTRUCTIONS_AVAILABLE 6
#define PF_XMMI64_INSTRUCTIONS_AVAILABLE 10
#define PF_SSE3_INSTRUCTIONS_AVAILABLE 13
STVPLATFORM_API BOOL WINAPI IsProcessorFeaturePresent(DWORD feature);
STVPLATFORM_API void WINAPI GetSystemInfo(LPSYSTEM_INFO info);
// Memory figures from sysinfo: physical memory in all and free (free and
// buffer memory), the page file as physical memory and swap together, the
// address space of a process, and the load as the percentage in use.
typedef struct _MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    SIZE_T dwTotalPhys;
    SIZE_T dwAvailPhys;
    SIZE_T dwTotalPageFile;
    SIZE_T dwAvailPageFile;
    SIZE_T dwTotalVirtual;
    SIZE_T dwAvailVirtual;
} MEMORYSTATUS, *LPMEMORYSTATUS;
static_assert(sizeof(MEMORYSTATUS) == 56);
STVPLATFORM_API void WINAPI GlobalMemoryStatus(LPMEMORYSTATUS status);

// ---- Fatal application exit ----------------------------------------------
// Shows `message` (logged like every message box), writes it to standard
// error and ends the process with exit code 3. A handler installed by
// StvSetFatalAppExitHandler is called instead; when it returns,
// FatalAppExitA returns too, so tests can see the message and go on.
STVPLATFORM_API void WINAPI FatalAppExitA(UINT action, LPCSTR message);
typedef void (*StvFatalAppExitHandler)(const char* message, void* user);
// Null restores the process exit.
STVPLATFORM_API void StvSetFatalAppExitHandler(StvFatalAppExitHandler handler, void* user);

// ---- Locale information ----------------------------------------------------
// The user's locale is the one the environment names (LC_ALL, then
// LC_NUMERIC, then LANG; "de_DE.UTF-8" names territory DE). LOCALE_ICOUNTRY
// is the territory's international dialling code as decimal text ("49"; "1"
// for a locale without a territory). LOCALE_SDECIMAL is the locale's decimal
// separator (from the system's locale data; where that locale is not
// installed, "," for territories that write a decimal comma, else ".").
typedef DWORD LCID;
typedef DWORD LCTYPE;
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_ICOUNTRY 0x00000005
#define LOCALE_SDECIMAL 0x0000000E
#define LOCALE_NOUSEROVERRIDE 0x80000000
// Only the two default locales are known (else ERROR_INVALID_PARAMETER);
// another type fails with ERROR_INVALID_FLAGS. Size 0 answers the size
// needed; otherwise the text and its NUL are stored and their count
// answered, or 0 with ERROR_INSUFFICIENT_BUFFER when they do not fit.
STVPLATFORM_API int WINAPI GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size);
// The language of the user's locale: its primary language with the default
// sublanguage ("de_DE.UTF-8": 0x0407), US English (0x0409) for the C locale
// and languages not known. The system's defaults, the locale ids and the
// keyboard layout (the language in both halves; its name the language as 8
// hexadecimal digits) are the same language.
typedef WORD LANGID;
STV_DECLARE_HANDLE(HKL);
#define KL_NAMELENGTH 9
STVPLATFORM_API LANGID WINAPI GetUserDefaultLangID();
STVPLATFORM_API LANGID WINAPI GetSystemDefaultLangID();
STVPLATFORM_API LCID WINAPI GetUserDefaultLCID();
STVPLATFORM_API LCID WINAPI GetSystemDefaultLCID();
STVPLATFORM_API HKL WINAPI GetKeyboardLayout(DWORD threadId);
STVPLATFORM_API BOOL WINAPI GetKeyboardLayoutNameA(LPSTR name);
// Test hooks: the locale name to use in place of the environment's (null:
// the environment again), and a fixed answer for one type (null value: the
// locale's own answer again).
STVPLATFORM_API void StvSetUserLocaleName(const char* name);
STVPLATFORM_API void StvSetLocaleInfoOverride(LCTYPE type, const char* value);
STVPLATFORM_API void StvClearLocaleInfoOverrides();

}  // extern "C"

// ---- Files -------------------------------------------------------------
// Files, folders and searches on POSIX. Paths take '\' and '/' alike and may
// start with a drive ("C:\a\b.txt" names /a/b.txt); 8-bit paths are CP_ACP
// text and may hold at most MAX_PATH - 1 characters (longer ones fail with
// ERROR_FILENAME_EXCED_RANGE). A handle that is not open (never made, closed
// already, or of another kind) fails with ERROR_INVALID_HANDLE.
#include <cstdarg>

extern "C" {

typedef LONG* PLONG;
typedef void* PVOID;

#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

#define NO_ERROR 0
#define ERROR_TOO_MANY_OPEN_FILES 4
#define ERROR_NOT_SAME_DEVICE 17
#define ERROR_NO_MORE_FILES 18
#define ERROR_GEN_FAILURE 31
#define ERROR_SHARING_VIOLATION 32
#define ERROR_HANDLE_EOF 38
#define ERROR_FILE_EXISTS 80
#define ERROR_BUFFER_OVERFLOW 111
#define ERROR_DISK_FULL 112
#define ERROR_INVALID_NAME 123
#define ERROR_NEGATIVE_SEEK 131
#define ERROR_DIR_NOT_EMPTY 145
#define ERROR_BUSY 170
#define ERROR_ALREADY_EXISTS 183
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_FILE_TOO_LARGE 223
#define ERROR_DIRECTORY 267
#define ERROR_MR_MID_NOT_FOUND 317
#define ERROR_IO_DEVICE 1117
#define ERROR_CANT_RESOLVE_FILENAME 1921

// Access rights. Read and write are what POSIX can grant; DELETE takes part
// in the sharing rules only.
#define GENERIC_READ 0x80000000
#define GENERIC_WRITE 0x40000000
#define GENERIC_EXECUTE 0x20000000
#define GENERIC_ALL 0x10000000
#define FILE_READ_DATA 0x0001
#define FILE_WRITE_DATA 0x0002
#define FILE_APPEND_DATA 0x0004
#define DELETE 0x00010000

// Sharing: checked between the handles of this process, as the system does
// between all of its handles. A handle that does not share an access keeps
// other opens asking for it out (ERROR_SHARING_VIOLATION); DeleteFileA and
// MoveFileA ask for delete access.
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004

#define CREATE_NEW 1         // fails with ERROR_FILE_EXISTS when the file exists
#define CREATE_ALWAYS 2      // an existing file is emptied; last error ERROR_ALREADY_EXISTS
#define OPEN_EXISTING 3      // ERROR_FILE_NOT_FOUND (or ERROR_PATH_NOT_FOUND) when missing
#define OPEN_ALWAYS 4        // created when missing; last error ERROR_ALREADY_EXISTS when not
#define TRUNCATE_EXISTING 5  // needs write access; emptied

// The read-only attribute is the file's write permission: set, every write
// bit is cleared; cleared, the owner may write again. Names beginning with a
// dot read as hidden. A symbolic link reads as a reparse point with the
// attributes of what it points to (a link to a folder is a folder), as a
// link does on the original system. Other attributes are accepted and not
// kept.
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400

#define FILE_FLAG_WRITE_THROUGH 0x80000000
#define FILE_FLAG_OVERLAPPED 0x40000000
#define FILE_FLAG_NO_BUFFERING 0x20000000
#define FILE_FLAG_RANDOM_ACCESS 0x10000000
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000  // needed to open a folder

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

typedef union _LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    };
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
} LARGE_INTEGER, *PLARGE_INTEGER;
static_assert(sizeof(LARGE_INTEGER) == 8);

// ---- Timers ------------------------------------------------------------
// The performance counter runs on the monotonic clock at a fixed 10 MHz; the
// tick counts are milliseconds of the same clock. A test clock (below) stops
// all of them at a chosen counter value, so that timing code can be tested
// without waiting.
STVPLATFORM_API BOOL WINAPI QueryPerformanceFrequency(PLARGE_INTEGER frequency);
STVPLATFORM_API BOOL WINAPI QueryPerformanceCounter(PLARGE_INTEGER counter);
STVPLATFORM_API DWORD WINAPI GetTickCount();
// Test clock: while set (a value other than 0), GetTickCount answers it
// instead of the monotonic count; 0 goes back to the real count.
STVPLATFORM_API void StvSetTickCountOverride(DWORD ticks);
STVPLATFORM_API ULONGLONG WINAPI GetTickCount64();
// Suspends the calling thread for at least the milliseconds (0 gives up the
// rest of its time slice). The test clock does not move meanwhile.
STVPLATFORM_API void WINAPI Sleep(DWORD milliseconds);
// Test hooks: the counter stands at `ticks` (counter units) until it is set
// again or cleared; clearing returns to the running clock.
STVPLATFORM_API void StvSetTestClock(LONGLONG ticks);
STVPLATFORM_API void StvClearTestClock();

// ---- Critical sections -------------------------------------------------
// Re-entrant locks of one process: the thread that holds one may enter it
// again and leaves it as often as it entered. TryEnter does not wait.
typedef struct _RTL_CRITICAL_SECTION {
    void* lock;  // the platform's lock object; null before Initialize and after Delete
} CRITICAL_SECTION, *LPCRITICAL_SECTION;
STVPLATFORM_API void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section);
STVPLATFORM_API void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section);
STVPLATFORM_API void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section);
STVPLATFORM_API void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section);
STVPLATFORM_API BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION section);

// 100-nanosecond intervals since 1 January 1601 (UTC).
typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *LPFILETIME;

// ---- Calendar dates and times -------------------------------------------
typedef struct _SYSTEMTIME {
    WORD wYear;
    WORD wMonth;      // 1-12
    WORD wDayOfWeek;  // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME, *LPSYSTEMTIME;
static_assert(sizeof(SYSTEMTIME) == 16);

// The local time from the system clock and time zone, or the test time.
STVPLATFORM_API void WINAPI GetLocalTime(LPSYSTEMTIME time);
// A test hook: GetLocalTime answers this time (null: the clock again).
STVPLATFORM_API void StvSetTestLocalTime(const SYSTEMTIME* time);
// FALSE (ERROR_INVALID_PARAMETER) for a field out of range: a year outside
// 1601-30827, a day the month does not have, 24 hours and more ... The day
// of the week is not read.
STVPLATFORM_API BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
// Fills every field, the day of the week too; FALSE for a time at or past 2^63.
STVPLATFORM_API BOOL WINAPI FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);

// Dates and times as text of the user's locale (the one GetLocaleInfoA names,
// from LC_ALL, LC_TIME or LANG; "C", POSIX and an unknown name format as
// United States English), through ICU. The short date writes the year in
// full ("12/16/2010"), the long date names weekday and month; times are
// "3:04:05 PM" or, with TIME_NOSECONDS, "3:04 PM". A null date or time is
// the local time now. Text is CP_ACP; the locale's non-breaking spaces
// become plain spaces. Only the two default locales are known and no
// picture is taken (ERROR_INVALID_PARAMETER); an impossible date fails the
// same way. Size 0 answers the size needed with the terminator; else the
// text and its terminator are stored and their count answered, or 0 with
// ERROR_INSUFFICIENT_BUFFER, the buffer untouched, when they do not fit.
#define DATE_SHORTDATE 0x00000001
#define DATE_LONGDATE 0x00000002
#define TIME_NOSECONDS 0x00000002
STVPLATFORM_API int WINAPI GetDateFormatA(DWORD locale, DWORD flags, const SYSTEMTIME* date, LPCSTR picture,
                                          LPSTR buffer, int size);
STVPLATFORM_API int WINAPI GetTimeFormatA(DWORD locale, DWORD flags, const SYSTEMTIME* time, LPCSTR picture,
                                          LPSTR buffer, int size);

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// ---- Semaphores, events and waiting --------------------------------------
// Semaphores and events of this process (a name is shared within the process
// only). Creating one with the name of an object of the same kind that
// exists answers a new handle to it (its state unchanged) with the last error
// ERROR_ALREADY_EXISTS; a name held by the other kind fails with
// ERROR_INVALID_HANDLE. Bad semaphore counts (negative, a maximum below 1, an
// initial count above the maximum) fail with ERROR_INVALID_PARAMETER. The
// security attributes are not used. CloseHandle ends a handle; the object
// lives while a handle names it (or, for a thread, while it runs).
#define INFINITE 0xFFFFFFFF
#define WAIT_OBJECT_0 0x00000000
#define WAIT_TIMEOUT 0x00000102
#define WAIT_FAILED 0xFFFFFFFF
#define MAXIMUM_WAIT_OBJECTS 64
#define ERROR_TOO_MANY_POSTS 298
STVPLATFORM_API HANDLE WINAPI CreateSemaphoreA(LPSECURITY_ATTRIBUTES security, LONG initialCount, LONG maximumCount,
                                               LPCSTR name);
// Adds `count` (at least 1) and stores the count before it; a count that
// would pass the maximum changes nothing and fails with ERROR_TOO_MANY_POSTS.
STVPLATFORM_API BOOL WINAPI ReleaseSemaphore(HANDLE semaphore, LONG count, LONG* previousCount);
// An event stays signalled until ResetEvent (manual reset) or until one wait
// is satisfied by it (auto reset: each SetEvent releases one waiter).
// Named mutexes are shared with other processes (flock locks on files in
// $XDG_RUNTIME_DIR); a name is required. Creating one that some handle, of
// any process, already names answers a new handle with ERROR_ALREADY_EXISTS
// and without initial ownership. WaitForSingleObject takes ownership
// (counted per thread); ReleaseMutex by another thread fails with
// ERROR_NOT_OWNER. An owner that ends lets go of its mutex.
#define ERROR_NOT_OWNER 288
STVPLATFORM_API HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCSTR name);
STVPLATFORM_API BOOL WINAPI ReleaseMutex(HANDLE mutex);
STVPLATFORM_API HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState,
                                           LPCSTR name);
STVPLATFORM_API BOOL WINAPI SetEvent(HANDLE event);
STVPLATFORM_API BOOL WINAPI ResetEvent(HANDLE event);
// Waits up to `milliseconds` (0: not at all; INFINITE: for ever) for a
// semaphore with a count (taking one), a signalled event (resetting an
// auto-reset one) or a thread that has ended. WAIT_OBJECT_0 when satisfied,
// WAIT_TIMEOUT when not; WAIT_FAILED (ERROR_INVALID_HANDLE) for a handle that
// names none of these.
STVPLATFORM_API DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// The same over 1 to MAXIMUM_WAIT_OBJECTS handles (else WAIT_FAILED with
// ERROR_INVALID_PARAMETER): with `waitAll` until all are satisfied at one
// moment (each then taken), else until one is: WAIT_OBJECT_0 + the lowest
// index that is (only that one is taken).
STVPLATFORM_API DWORD WINAPI WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                                    DWORD milliseconds);

// ---- Threads ------------------------------------------------------------
// Threads of the runtime's _beginthreadex: the start routine's answer is the
// exit code, and the handle is signalled when the routine returns. The
// security attributes and the stack size are not used (the system's stack
// size serves). A thread created with CREATE_SUSPENDED runs once ResumeThread
// brings its suspend count to 0; closing the handle of a thread that never
// ran ends it without running. Failure answers 0 and sets errno (EINVAL for a
// null routine or unknown flags, EAGAIN when no thread can be made).
#define CREATE_SUSPENDED 0x00000004
#define STILL_ACTIVE 259
#define ERROR_NOT_SUPPORTED 50
typedef unsigned(WINAPI* StvThreadStartRoutine)(void* argument);
STVPLATFORM_API uintptr_t _beginthreadex(void* security, unsigned stackSize, StvThreadStartRoutine start,
                                         void* argument, unsigned flags, unsigned* threadId);
// The suspend count before the call (a running thread answers 0 and stays
// as it is); (DWORD)-1 for a handle that names no thread.
STVPLATFORM_API DWORD WINAPI ResumeThread(HANDLE thread);
// A pseudo-handle that names the calling thread in the priority calls; it
// names a thread only on threads that _beginthreadex started (elsewhere
// those calls fail with ERROR_INVALID_HANDLE). Never closed.
STVPLATFORM_API HANDLE WINAPI GetCurrentThread();
// The system's id of the calling thread; never 0.
STVPLATFORM_API DWORD WINAPI GetCurrentThreadId();
// Priorities as the scheduler's nice value, relative to the thread's value
// when it began: each step up or down is two nice steps, idle the lowest and
// time-critical the highest. Best effort: a change the system refuses (a
// raise without the privilege for it) fails with ERROR_ACCESS_DENIED and
// leaves the thread as it was. An unknown priority fails with
// ERROR_INVALID_PARAMETER.
#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF
STVPLATFORM_API BOOL WINAPI SetThreadPriority(HANDLE thread, int priority);
// The last priority set with success; THREAD_PRIORITY_ERROR_RETURN for a
// handle that names no thread.
STVPLATFORM_API int WINAPI GetThreadPriority(HANDLE thread);
// STILL_ACTIVE while the thread runs, then the start routine's answer.
STVPLATFORM_API BOOL WINAPI GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
// A thread cannot be ended from outside here: always FALSE with
// ERROR_NOT_SUPPORTED (ERROR_INVALID_HANDLE for a handle that names none).
STVPLATFORM_API BOOL WINAPI TerminateThread(HANDLE thread, DWORD exitCode);

// Handles here are synchronous: a given OVERLAPPED names the position to read
// or write at (the handle's position then moves past the bytes), and reading
// at or past the end fails with ERROR_HANDLE_EOF. hEvent is not signalled.
typedef struct _OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    union {
        struct {
            DWORD Offset;
            DWORD OffsetHigh;
        };
        PVOID Pointer;
    };
    HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;

typedef struct _WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;
static_assert(sizeof(WIN32_FIND_DATAA) == 320);

// Sharing, creation and flags as above; FILE_FLAG_DELETE_ON_CLOSE removes the
// file when the handle closes. A folder opens only with
// FILE_FLAG_BACKUP_SEMANTICS (ERROR_ACCESS_DENIED otherwise), and then cannot
// be read. The security attributes and the template are not used. Failure:
// INVALID_HANDLE_VALUE.
STVPLATFORM_API HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                          DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile);
STVPLATFORM_API HANDLE WINAPI CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                          DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile);
// Reading at the end gives TRUE and 0 bytes (without an OVERLAPPED).
STVPLATFORM_API BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped);
// A full disk fails with ERROR_DISK_FULL after the bytes that fitted.
STVPLATFORM_API BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written,
                                      LPOVERLAPPED overlapped);
// Without `distanceHigh` the distance is a signed 32-bit value and the new
// position must fit in 32 bits. A position before the start fails with
// ERROR_NEGATIVE_SEEK. Answers the low 32 bits of the new position, or
// INVALID_SET_FILE_POINTER (the last error is then NO_ERROR on success).
STVPLATFORM_API DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
STVPLATFORM_API BOOL WINAPI SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition,
                                             DWORD method);
// The file ends at the handle's position (needs write access).
STVPLATFORM_API BOOL WINAPI SetEndOfFile(HANDLE file);
// Answers the low 32 bits, INVALID_FILE_SIZE on failure (the last error is
// NO_ERROR when a size of that value is real).
STVPLATFORM_API DWORD WINAPI GetFileSize(HANDLE file, LPDWORD sizeHigh);
STVPLATFORM_API BOOL WINAPI GetFileSizeEx(HANDLE file, PLARGE_INTEGER size);
// Needs write access.
STVPLATFORM_API BOOL WINAPI FlushFileBuffers(HANDLE file);
// Closes a file handle (search handles close with FindClose).
STVPLATFORM_API BOOL WINAPI CloseHandle(HANDLE object);

// A folder or a read-only file cannot be deleted (ERROR_ACCESS_DENIED).
STVPLATFORM_API BOOL WINAPI DeleteFileA(LPCSTR name);
// Copies the bytes, the permissions and the time of the last write. With
// `failIfExists` an existing target fails with ERROR_FILE_EXISTS; a
// read-only target fails with ERROR_ACCESS_DENIED.
STVPLATFORM_API BOOL WINAPI CopyFileA(LPCSTR existing, LPCSTR newName, BOOL failIfExists);
#define COPY_FILE_FAIL_IF_EXISTS 0x00000001
#define COPY_FILE_COPY_SYMLINK 0x00000800
typedef DWORD(WINAPI* LPPROGRESS_ROUTINE)(LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, DWORD,
                                          DWORD, HANDLE, HANDLE, LPVOID);
// CopyFileA with choices; the progress routine and cancel flag are not
// called or read. With COPY_FILE_COPY_SYMLINK a symbolic link is copied as a
// link to the same target (an existing target name is replaced unless
// COPY_FILE_FAIL_IF_EXISTS); without it the link is followed.
STVPLATFORM_API BOOL WINAPI CopyFileExA(LPCSTR existing, LPCSTR newName, LPPROGRESS_ROUTINE progress, LPVOID data,
                                        LPBOOL cancel, DWORD flags);
// Renames a file or folder; fails with ERROR_ALREADY_EXISTS when the target
// exists. A file moves across file systems by copy and delete (a folder
// fails there with ERROR_NOT_SAME_DEVICE).
STVPLATFORM_API BOOL WINAPI MoveFileA(LPCSTR existing, LPCSTR newName);
// MoveFileA with choices. MOVEFILE_REPLACE_EXISTING renames over an existing
// file in one step (the name always names the old file or the new one); a
// folder, a read-only file or a file open without delete sharing is not
// replaced (ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION). Across file
// systems a file moves by copy and delete only with MOVEFILE_COPY_ALLOWED,
// else ERROR_NOT_SAME_DEVICE. MOVEFILE_WRITE_THROUGH returns once the file's
// bytes and the rename are on the disk. Other flags: ERROR_INVALID_PARAMETER.
#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002
#define MOVEFILE_WRITE_THROUGH 0x00000008
STVPLATFORM_API BOOL WINAPI MoveFileExA(LPCSTR existing, LPCSTR newName, DWORD flags);
STVPLATFORM_API DWORD WINAPI GetFileAttributesA(LPCSTR name);
STVPLATFORM_API BOOL WINAPI SetFileAttributesA(LPCSTR name, DWORD attributes);
// An existing folder or file fails with ERROR_ALREADY_EXISTS, a missing
// parent with ERROR_PATH_NOT_FOUND. The path may hold at most 247 characters.
STVPLATFORM_API BOOL WINAPI CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES security);
// Only an empty folder (ERROR_DIR_NOT_EMPTY); a file fails with ERROR_DIRECTORY.
// A symbolic link to a folder is removed itself; what it points to stays.
STVPLATFORM_API BOOL WINAPI RemoveDirectoryA(LPCSTR name);
// The name folder, separator (the folder's own kind, '\' when it has none),
// up to three characters of the prefix, the number in upper-case hexadecimal
// and ".TMP", into a buffer of MAX_PATH characters. unique 0: a new number
// is chosen (a few random candidates, not a walk over every name) and the
// file is created empty; otherwise the low 16 bits of unique are used and
// nothing is created. Answers the number; 0 on failure (a missing folder
// gives ERROR_DIRECTORY, a name too long for MAX_PATH ERROR_BUFFER_OVERFLOW,
// no free name among the candidates ERROR_FILE_EXISTS).
STVPLATFORM_API UINT WINAPI GetTempFileNameA(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR tempFileName);
// A pattern is a folder and a name in which '*' stands for any run of
// characters and '?' for one; names match without regard to case, and "*.*"
// matches every name. Matches come in name order, with "." and ".." of the
// folder when the pattern takes them. No match: ERROR_FILE_NOT_FOUND (a
// missing folder ERROR_PATH_NOT_FOUND); after the last one FindNextFileA
// fails with ERROR_NO_MORE_FILES.
STVPLATFORM_API HANDLE WINAPI FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
STVPLATFORM_API BOOL WINAPI FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data);
STVPLATFORM_API BOOL WINAPI FindClose(HANDLE search);
// The process's current folder in the program's path form. Answers its
// length, or the size needed (NUL included) when the buffer is too small.
STVPLATFORM_API DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer);
STVPLATFORM_API BOOL WINAPI SetCurrentDirectoryA(LPCSTR folder);
// The full path in the form the program keeps: "C:", '\' separators, "."
// and ".." resolved, relative names taken from the current folder; whether
// it exists is not asked. Answers its length, or the size needed (NUL
// included) when the buffer is too small. `filePart`, when given, points at
// the last name in the buffer (null when the path ends with a separator).
STVPLATFORM_API DWORD WINAPI GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer, LPSTR* filePart);

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FF
// Only FORMAT_MESSAGE_FROM_SYSTEM: the text of a system error code, ended
// by CR LF (no line end with the width mask 0xFF); an unknown code fails with
// ERROR_MR_MID_NOT_FOUND. FORMAT_MESSAGE_ALLOCATE_BUFFER stores a block of
// GlobalAlloc (GMEM_FIXED) into *(LPSTR*)buffer, which the caller frees with
// GlobalFree. Answers the characters stored without the NUL; 0 on failure
// (ERROR_INSUFFICIENT_BUFFER when the text does not fit `size`).
STVPLATFORM_API DWORD WINAPI FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId,
                                            LPSTR buffer, DWORD size, va_list* arguments);

}  // extern "C"
