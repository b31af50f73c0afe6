// Mapping of the Windows-style file names that callers use onto POSIX paths,
// and the folder that holds the program's settings. Internal to the platform
// layer.
#pragma once

#include "win32/wintypes.h"

#include <string>

// '\' becomes '/', and a drive ("C:") in front is dropped, so that
// "C:\Data\a.ini" names /Data/a.ini.
STVPLATFORM_API std::string StvPosixPath(const char* windowsPath);
// $STV_CONFIG_HOME, else $XDG_CONFIG_HOME/StavioVistel, else
// ~/.config/StavioVistel; read anew on each call, never created here.
STVPLATFORM_API std::string StvSettingsFolder();
// Creates the folder and the folders above it that are missing.
STVPLATFORM_API bool StvMakeFolders(const std::string& folder);
