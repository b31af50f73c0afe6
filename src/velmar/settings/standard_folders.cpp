/*
 * Turns a folder number into a path. The program's own folder is derived from the file name of the
 * running program, while the others are copied from path texts that the program keeps as globals.
 * One helper does the copying and cuts a text that is too long for the buffer. The file object's
 * method resets the object and then has its path filled in the same way.
 */
#include "velmar/settings/standard_folders.h"

#include <algorithm>
#include <cstring>

#include "velmar/util/app_globals.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/velmarfile.h"
#include "win32/winbase.h"

namespace {

void CopyCut(char* buffer, const char* text)
{
    // One place is kept back for the terminator, so the buffer must hold kVelmarPathSize
    // characters.
    const size_t length = std::min(std::strlen(text), size_t(kVelmarPathSize - 1));
    std::memmove(buffer, text, length);
    buffer[length] = 0;
}

// The folder texts the shell keeps; null for a number without one.
const char* FolderText(int32_t folder)
{
    switch (folder) {
    case 0: return MusicFolderPath;
    case 1:
    case 3: return ExtensionFolderPath;
    case 2: return LibraryFolderPath;
    case 5: return TempFileFolderPath;
    case 6: return FontAnnotationFolderPath;
    case 8: return BackupFolderPath;
    case 9: return AutoSaveFolderPath;
    case 10: return DocStylesFolderPath;
    case 11:
    case 22: return UserSubfolderPath;
    case 13: return ProgramSubfolder;
    case 14: return ResourceSubfolderPath;
    case 15: return DefaultFilesFolderPath;
    case 17: return ConfigFilesFolderPath;
    case 19: return InternalPluginFolderPath;
    case 20: return UserDataFolderPath;
    default: return nullptr;  // 16 and 18 among them: no start-up step fills them
    }
}

}  // namespace

char* GetStandardFolderPath(int32_t folder, char* buffer)
{
    if (!buffer)
        return buffer;
    // Emptied first, so a failed lookup or an unknown number leaves an empty text behind.
    buffer[0] = 0;
    if (folder == -2 || folder == -1) {
        char whole[kVelmarPathSize] = {};
        const DWORD length = GetModuleFileNameA(nullptr, whole, kVelmarPathSize);
        // GetModuleFileNameA answers the full buffer size when it had to cut the path. A cut path
        // could name the wrong folder, so the result stays empty.
        if (length == 0 || length >= DWORD(kVelmarPathSize))
            return buffer;
        // Cut before the last separator: the folder without its trailing one.
        char* cut = nullptr;
        for (char* p = whole; *p; ++p)
            if (*p == '\\' || *p == '/')
                cut = p;
        if (cut)
            *cut = 0;
        CopyCut(buffer, whole);
        return buffer;
    }
    if (const char* text = FolderText(folder))
        CopyCut(buffer, text);
    return buffer;
}

VELMARFILE& VELMARFILE::SetToStandardFolder(int32_t folder)
{
    Reset();
    GetStandardFolderPath(folder, path);
    return *this;
}
