// Well-known folders and temporary file names for the utility library's
// file handles. The program-launching operations are members of zaFile
// (za_file.h) and live in system_utilities.cpp.
#pragma once

#include <cstdint>

#include "zalib/za_file.h"

namespace zaLib {

// Folder kinds of GetSpecialFolder.
enum : int32_t {
    kSpecialFolderProgram = 0,      // also 1: the folder of the running program
    kSpecialFolderTemp = 2,         // also 5
    kSpecialFolderDocuments = 3,    // also 4: the user's documents
    kSpecialFolderCommonData = 6,   // application data shared by all users
    kSpecialFolderCommonDocuments = 7,
    kSpecialFolderLast = 7,
};

// Sets `folder` to the folder of the kind; false, the handle unchanged, for
// a kind outside 0..7 or a folder that cannot be found. The shared folders
// (6, 7) fall back to the "Common AppData" and "Common Documents" values of
// the system's shell-folders registry key when the shell does not name them.
bool GetSpecialFolder(zaFile& folder, int32_t kind);

// A handle (stream backend) on a name in the temporary folder that no file
// has when it is made; the file itself is not created.
zaFile GetTempFile();

}  // namespace zaLib
