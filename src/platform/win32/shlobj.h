// Well-known folders of the shell. The user's documents are the XDG
// documents folder (XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs,
// else the home folder, as the XDG user folders have it); the folders shared
// by all users are kept under the settings folder (win32/path_map.h):
// "Common AppData" and "Common Documents". Paths come in POSIX form (like
// GetTempPathA and GetModuleFileNameA), as 8-bit CP_ACP text, without a
// trailing separator.
#pragma once

#include "win32/wintypes.h"

#include <string>
#include <string_view>

extern "C" {

typedef LONG HRESULT;
#ifndef S_OK
#define S_OK ((HRESULT)0)
#endif
#ifndef E_FAIL
#define E_FAIL ((HRESULT)0x80004005)
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG ((HRESULT)0x80070057)
#endif
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

#define CSIDL_PERSONAL 0x0005
#define CSIDL_APPDATA 0x001A  // the settings folder (path_map.h)
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_COMMON_DOCUMENTS 0x002e
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

// `path` holds MAX_PATH characters. S_OK; E_INVALIDARG for another folder or
// no buffer; E_FAIL when the folder's path does not fit or, with
// CSIDL_FLAG_CREATE, cannot be made. Without that flag the folder is named,
// not made.
STVPLATFORM_API HRESULT WINAPI SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);

}  // extern "C"

// The documents folder that the text of a user-dirs.dirs file names
// (XDG_DOCUMENTS_DIR="$HOME/..." or an absolute path), with `home` for
// $HOME; empty when the text names none. Exposed for tests and fuzzing.
STVPLATFORM_API std::string StvUserDirsDocuments(std::string_view text, const std::string& home);
