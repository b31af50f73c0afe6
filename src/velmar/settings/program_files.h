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

// Copies the file of the handle's name from the kind's folder under the
// all-users data folder to the handle's path, making the user-level folder
// when it is missing. False when there is no shared file or the copy failed.
bool CopySharedDefaultFile(int32_t folderKind, zaLib::zaFile& file);

// A handle (not opened) on folder path + "\" + name. With either flag set,
// a missing file of kind 17 or 18 is first copied from the shared default
// when copying is asked for and not refused by `noCopy`; an existing file
// is never replaced. `unused` is passed by callers and not read.
zaLib::zaFile OpenFileWithOptions(zaLib::zaFile& out, const zaLib::CharString& name, int32_t folderKind, bool noCopy,
                                  bool copyWhenMissing, bool unused = false);
