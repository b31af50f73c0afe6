// Files in the program's folders: a handle on a named file in the folder of
// a kind, and for the two user-level folders (kinds 17 and 18) a copy of the
// shared default file put there first when the user has none.
#pragma once

#include <cstdint>
#include <string>

#include "velmar/util/zalib/char_string.h"
#include "zalib/za_file.h"

// The folder path the program keeps for kinds 1, 2, 6, 10, 11 and 13 to 18
// (empty while a kind's folder is not set); an empty text for any other kind.
std::string GetProgramFolderPath(int32_t folderKind);

class VELMARFILE;

// Sets the file object to the name inside the folder of the kind (a name
// that holds a folder part is kept as it is); whether that file exists.
bool LocateFileInFolder(VELMARFILE& file, const char* name, int32_t folderKind);

// The name of a user-level kind's folder under the all-users data folder:
// the configuration folder's for 17, the plug-in caches' for 18, else empty.
std::string GetSharedSubfolderName(int32_t folderKind);

// Fills in a missing user-level file from the shared folder of its kind.
// When the user's folder exists, the shared file of the handle's name is
// copied onto the handle's path (overwriting); when the user's folder is
// missing, it is made and the whole shared folder copied into it. True when
// the handle's file exists afterwards.
bool CopyDefaultConfigFile(int32_t folderKind, zaLib::zaFile& file);
// The name the program-file callers know it by.
inline bool CopySharedDefaultFile(int32_t folderKind, zaLib::zaFile& file)
{
    return CopyDefaultConfigFile(folderKind, file);
}

// A handle (not opened) on folder path + "\" + name. With either flag set,
// a missing file of kind 17 or 18 is first copied from the shared default
// when copying is asked for and not refused by `noCopy`; an existing file
// is never replaced. `unused` is passed by callers and not read.
zaLib::zaFile OpenFileWithOptions(zaLib::zaFile& out, const zaLib::CharString& name, int32_t folderKind, bool noCopy,
                                  bool copyWhenMissing, bool unused = false);
