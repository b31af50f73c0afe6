// The program's folder table and path globals, put back as they were when
// the object ends: the other tests of this program expect them as they
// found them.
#pragma once

#include <array>
#include <cstring>
#include <vector>

#include "stv/ui/debug_settings_file.h"
#include "velmar/settings/derived_file_names.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"

// Copies the folder paths and the default file name on construction and writes them back on
// destruction, so a test may change these globals freely in between. Folders lists pointers to the
// global buffers themselves, which lets one list serve for saving and restoring, with each copy
// found by its index.
class SavedFolders {
public:
    SavedFolders() : saved_(Folders().size())
    {
        // Whole buffers of 260 bytes are copied, not strings, so a buffer added to the list must
        // be at least that long.
        for (size_t i = 0; i < Folders().size(); ++i)
            std::memcpy(saved_[i].data(), Folders()[i], 260);
        std::memcpy(defaultName_, DefaultFileName, 260);
    }
    ~SavedFolders()
    {
        for (size_t i = 0; i < Folders().size(); ++i)
            std::memcpy(Folders()[i], saved_[i].data(), 260);
        std::memcpy(DefaultFileName, defaultName_, 260);
    }

private:
    static const std::vector<char*>& Folders()
    {
        static const std::vector<char*> folders = {
            MusicFolderPath, ExtensionFolderPath, LibraryFolderPath, TempFileFolderPath, FontAnnotationFolderPath,
            BackupFolderPath, AutoSaveFolderPath, DocStylesFolderPath, DefaultFilesFolderPath, ConfigFilesFolderPath,
            UserDataFolderPath, AllUsersDataFolderPath, UserSubfolderPath, ResourceSubfolderPath,
            InternalPluginFolderPath, TemplateFolderPath, ToolbarFolderPath, BackgroundFolderPath, PaperFolderPath,
            HandlesFolderPath, PluginCacheFolderPath, ProgramRootFolder, ProgramSubfolder, DebugSettingsPath,
            ProgramIniPath};
        return folders;
    }
    // Sized once from the list, so both loops stay within it.
    std::vector<std::array<char, 260>> saved_;
    char defaultName_[260];
};

