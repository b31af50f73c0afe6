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
extern char TemplateFolderPath[kFolderPathSize];        // "TemplateDir"
extern char ToolbarFolderPath[kFolderPathSize];         // "ToolbarDir"
extern char BackgroundFolderPath[kFolderPathSize];      // "BackgroundDir"
extern char PaperFolderPath[kFolderPathSize];           // "PaperDir"
extern char HandlesFolderPath[kFolderPathSize];         // "HandlesDir"
// The plug-in list's cache files: the user data folder + string 60636 (no
// setting names it; without it the caches would lie at the root).
extern char PluginCacheFolderPath[kFolderPathSize];

// The program's data folder of the user (allUsers false) or of all users:
// the folder start-up has filled in, else the system's application-data
// folder + "\" + string 7939 (the maker) + "\" + string 7936 (the program).
// Made when it is missing.
void GetUserDataFolder(char* out, bool allUsers);

// The program's folder: drive and folder of the running executable with a
// trailing backslash, followed by the name when one is given.
void MakeProgramFolderPath(char* buffer, int size, const char* fileName);
// Fill the folder table from the "Directories" settings, in the order of its
// rows; InitProgramFolders ends with InitUserFolders.
void InitProgramFolders();
void InitUserFolders();
// The folder of a folder kind of the program's file dialogs and wizards
// (1 templates, 2 libraries, 6 annotations, 10 styles, 11 user subfolder,
// 13 and 14 program subfolders, 15 default files, 16 none, 17 configuration,
// 18 plug-in caches); empty for every other kind.
void GetFolderForKind(char* out, int kind);
