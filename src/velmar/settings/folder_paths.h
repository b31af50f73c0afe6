// The program's folder paths, one 260-character text each, filled at
// start-up from the "Directories" settings and the user's data folder and
// updated when the folder options change. Empty until then. The root folder
// and the program subfolder of string 7809 are kept in app_globals.h.
#pragma once

constexpr int kFolderPathSize = 260;

extern char MusicFolderPath[kFolderPathSize];           // "MusicDir", also the last one used
extern char ExtensionFolderPath[kFolderPathSize];       // "ExtensionDir"
extern char LibraryFolderPath[kFolderPathSize];         // "LibDir"
extern char TempFileFolderPath[kFolderPathSize];        // "TempFileDir"; empty: the system's
extern char FontAnnotationFolderPath[kFolderPathSize];  // "FontAnnotationDir"
extern char BackupFolderPath[kFolderPathSize];          // "BackupDir"
extern char AutoSaveFolderPath[kFolderPathSize];        // "AutoSaveDir"
extern char DocStylesFolderPath[kFolderPathSize];       // "DocStyles"
extern char DefaultFilesFolderPath[kFolderPathSize];    // "DefaultFilesDir"
extern char ConfigFilesFolderPath[kFolderPathSize];     // "ConfigFilesDir"
extern char UserDataFolderPath[kFolderPathSize];        // the user's data folder
// The program's folder of data shared by all users: the installation's copies
// of the program folders (the default annotation files among them), from
// which the user-level copies are filled.
extern char AllUsersDataFolderPath[kFolderPathSize];
extern char UserSubfolderPath[kFolderPathSize];         // user data folder + string 7839
extern char ResourceSubfolderPath[kFolderPathSize];     // root folder + string 7843
extern char InternalPluginFolderPath[kFolderPathSize];  // root folder + string 7846

// The program's data folder of the user (allUsers false) or of all users,
// made when it is missing; an empty text before start-up has filled it.
void GetUserDataFolder(char* out, bool allUsers);
