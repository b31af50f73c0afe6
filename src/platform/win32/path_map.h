// Mapping of the Windows-style file names that callers use onto POSIX paths,
// and the folder that holds the program's settings. Internal to the platform
// layer.
#pragma once

#include "win32/wintypes.h"

#include <string>

// '\' becomes '/', and a drive ("C:") in front is dropped, so that
// "C:\Data\a.ini" names /Data/a.ini. The user's application data folder
// (kStvUserAppDataFolder, what SHGetFolderPath answers for CSIDL_APPDATA)
// with its maker and program folders is the settings folder: the program's
// INI files lie beside the registry file. The device name "NUL" (in any folder,
// with any extension) names /dev/null.
constexpr const char* kStvUserAppDataFolder = "C:\\AppData";
STVPLATFORM_API std::string StvPosixPath(const char* windowsPath);
// The same for the file functions' 8-bit paths (CP_ACP text) and wide paths
// (UTF-16): the text becomes UTF-8 first, then goes through StvPosixPath.
STVPLATFORM_API std::string StvPosixPathFromAnsi(const char* ansiPath);
STVPLATFORM_API std::string StvPosixPathFromWide(const WCHAR* widePath);
// A POSIX path (UTF-8) in the form the program keeps, 8-bit text with a
// drive: "/a/b.txt" gives "C:\a\b.txt"; a relative path keeps no drive.
STVPLATFORM_API std::string StvWindowsPath(const std::string& posixPath);
// $STV_CONFIG_HOME, else $XDG_CONFIG_HOME/StavioVistel, else
// ~/.config/StavioVistel; read anew on each call, never created here.
STVPLATFORM_API std::string StvSettingsFolder();
// Creates the folder and the folders above it that are missing.
STVPLATFORM_API bool StvMakeFolders(const std::string& folder);
// $XDG_RUNTIME_DIR, else a private folder /tmp/StavioVistel-<uid> (made
// here): where objects shared between processes (named mutexes, windows
// reachable from other processes) keep their files.
STVPLATFORM_API std::string StvRuntimeFolder();
