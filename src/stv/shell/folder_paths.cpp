/*
 * Sets aside the fixed buffers for the program's folder paths, each kFolderPathSize bytes long and
 * zeroed at start, so that a path not filled in yet reads as an empty string to the code sharing
 * it.
 */
#include "stv/shell/folder_paths.h"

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
