#include "velmar/settings/folder_paths.h"

#include <cstdio>

#include "win32/winbase.h"

char MusicFolderPath[kFolderPathSize] = {};
char ExtensionFolderPath[kFolderPathSize] = {};
char LibraryFolderPath[kFolderPathSize] = {};
char TempFileFolderPath[kFolderPathSize] = {};
char FontAnnotationFolderPath[kFolderPathSize] = {};
char BackupFolderPath[kFolderPathSize] = {};
char AutoSaveFolderPath[kFolderPathSize] = {};
char DocStylesFolderPath[kFolderPathSize] = {};
char DefaultFilesFolderPath[kFolderPathSize] = {};
char ConfigFilesFolderPath[kFolderPathSize] = {};
char UserDataFolderPath[kFolderPathSize] = {};
char AllUsersDataFolderPath[kFolderPathSize] = {};
char UserSubfolderPath[kFolderPathSize] = {};
char ResourceSubfolderPath[kFolderPathSize] = {};
char InternalPluginFolderPath[kFolderPathSize] = {};

void GetUserDataFolder(char* out, bool allUsers)
{
    if (out == nullptr)
        return;
    const char* folder = allUsers ? AllUsersDataFolderPath : UserDataFolderPath;
    std::snprintf(out, kFolderPathSize, "%s", folder);
    if (out[0] != 0)
        CreateDirectoryA(out, nullptr);
}
