// The registry of the platform layer: keys and values kept in one text file,
// "registry.reg" in the settings folder (win32/path_map.h), written whole
// through a temporary file renamed over the old one. Every call looks at the
// file as it is then, so a change another program instance (or anyone) made
// is seen at once, and each write starts from what the file holds then; the
// keys last read or written are kept and the file is parsed again only when
// its bytes changed (win32/kept_file.h). Key and value names match without
// regard to case. A key exists when it or a key below it is in the file; the
// predefined roots always exist.
//
// HKEY_LOCAL_MACHINE\HARDWARE\DESCRIPTION\System\CentralProcessor\<n>
// (one key per processor) is answered from the kernel's processor
// information (win32/cpu_info.h): "ProcessorNameString", "VendorIdentifier"
// and "~MHz" (REG_DWORD), each where the kernel names it. Those values win
// over the file's; changes go to the file alone.
//
// The file holds one section per key and one line per value:
//   [HKEY_CURRENT_USER\Software\Stavio]
//   "Name"="text"            REG_SZ (the stored bytes end with one NUL)
//   @="default"              the key's unnamed value
//   "Count"=dword:0000002a   REG_DWORD
//   "Data"=hex:01,02,ff      REG_BINARY; hex(N): for any other type N
// Names and texts escape '\' and '"' with a '\'; a value whose bytes do not
// fit the quoted form is written as hex(N):. Lines that do not read are
// skipped, so a damaged file loses those lines, not the rest.
#pragma once

#include "win32/winbase.h"

extern "C" {

STV_DECLARE_HANDLE(HKEY);
typedef HKEY* PHKEY;
typedef DWORD REGSAM;
typedef LONG LSTATUS;

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))
#define HKEY_CURRENT_CONFIG ((HKEY)(ULONG_PTR)((LONG)0x80000005))

// Access rights are accepted and not checked.
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7
#define REG_QWORD 11

#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

#ifndef ERROR_MORE_DATA
#define ERROR_MORE_DATA 234
#endif
#ifndef ERROR_NO_MORE_ITEMS
#define ERROR_NO_MORE_ITEMS 259
#endif

struct _SECURITY_ATTRIBUTES;

// Answers ERROR_SUCCESS or the error (ERROR_FILE_NOT_FOUND for a missing key
// or value, ERROR_INVALID_HANDLE for a key that is not open,
// ERROR_INVALID_PARAMETER for a missing output or a name holding a line
// break). A null or empty sub-key opens the key itself again.
STVPLATFORM_API LSTATUS WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
// Creates the key (and the keys above it) in the file when missing; the
// disposition says which. Class, options and security are not used.
STVPLATFORM_API LSTATUS WINAPI RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass,
                                               DWORD options, REGSAM access, struct _SECURITY_ATTRIBUTES* security,
                                               PHKEY result, LPDWORD disposition);
// A null or empty name is the unnamed value. Without `data` the size needed
// is stored; a too small `*size` gives ERROR_MORE_DATA with the size needed.
STVPLATFORM_API LSTATUS WINAPI RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                                LPDWORD size);
// Stores the bytes as given (a text value carries its NUL).
STVPLATFORM_API LSTATUS WINAPI RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                                              DWORD size);
// The value at `index` in file order: its name (`*nameSize` characters of
// room with the NUL in, the name's length without it on return; the unnamed
// value has an empty name), type and data as RegQueryValueExA gives them.
// ERROR_NO_MORE_ITEMS past the last.
STVPLATFORM_API LSTATUS WINAPI RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved,
                                             LPDWORD type, LPBYTE data, LPDWORD dataSize);
// The number of sub-keys and values of the key and their longest name (in
// characters, without the NUL) and data (in bytes). Keys have no class (an
// empty text, length 0), no security descriptor (size 0) and no write time
// (zero). Any output may be null.
STVPLATFORM_API LSTATUS WINAPI RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classSize, LPDWORD reserved,
                                                LPDWORD subKeys, LPDWORD maxSubKeyLength, LPDWORD maxClassLength,
                                                LPDWORD values, LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                                                LPDWORD securityDescriptorSize, FILETIME* lastWriteTime);
STVPLATFORM_API LSTATUS WINAPI RegDeleteValueA(HKEY key, LPCSTR name);
// Deletes the sub-key with its values and every key below it.
STVPLATFORM_API LSTATUS WINAPI RegDeleteTreeA(HKEY key, LPCSTR subKey);
STVPLATFORM_API LSTATUS WINAPI RegCloseKey(HKEY key);

}  // extern "C"
