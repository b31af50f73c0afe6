// The program's standard folders by number, as file objects are pointed at
// them (VELMARFILE::SetToStandardFolder):
//   -2, -1  the program's own folder (the program file's path without its name)
//   0 music, 1 and 3 plug-ins, 2 libraries, 5 temporary files, 6 font
//   annotations, 8 backups, 9 auto-save, 10 document styles, 11 and 22 the
//   user subfolder, 13, 14 and 19 subfolders of the root folder, 15 default
//   files, 17 configuration files, 20 the user's data folder.
// Every other number (16 and 18 among them) names no folder.
#pragma once

#include <cstdint>

enum : int32_t {
    kStandardFolderProgram = -1,
    kStandardFolderMusic = 0,
    kStandardFolderPlugins = 1,
    kStandardFolderLibraries = 2,
    kStandardFolderTempFiles = 5,
    kStandardFolderFontAnnotations = 6,
    kStandardFolderBackups = 8,
    kStandardFolderAutoSave = 9,
    kStandardFolderDocStyles = 10,
    kStandardFolderUserSubfolder = 11,
    kStandardFolderRootData = 13,
    kStandardFolderRootResources = 14,
    kStandardFolderDefaultFiles = 15,
    kStandardFolderConfigFiles = 17,
    kStandardFolderRootPlugins = 19,
    kStandardFolderUserData = 20,
};

// The folder's path into `buffer` (260 characters, at most 259 kept); an
// empty text for a number that names no folder. Answers the buffer.
char* GetStandardFolderPath(int32_t folder, char* buffer);
