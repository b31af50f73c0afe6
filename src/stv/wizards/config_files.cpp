/*
 * Builds handles on configuration files in program folders and reports missing ones; it also
 * splits comma lists and converts between path forms. A ConfigFile is constructed first, without
 * any message, and VerifyConfigFile then tells whether there is a file to read. The store hook and
 * the wizards' document number are file-level state, shared by all callers for the whole run.
 */
#include "stv/wizards/config_files.h"

#include <cstring>
#include <string>

#include "velmar/settings/derived_file_names.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/settings/program_files.h"
#include "velmar/settings/user_level_folders.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "win32/winbase.h"
#include "win32/winuser.h"
#include "zalib/ini_store.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kConfigFileMissingMessageId = IDS_CONFIG_FILE_MISSING_MESSAGE;
constexpr int kExerciseFolderNameString = IDS_EXERCISE_FOLDER_NAME;
constexpr int32_t kDefaultFilesFolder = 15;
constexpr int kDefaultFilesFolderNameString = IDS_DEFAULT_FILES_FOLDER_NAME;

int16_t wizardPreviousDocument = 0;
ConfigStoreHook configStoreHook = nullptr;

}  // namespace

void EnsureConfigFolderOnce(int32_t folderId, bool& done)
{
    if (done)
        return;
    // Set before the attempt, so a folder that could not be made sure of is not tried again
    // through the same flag.
    done = true;
    EnsureUserLevelFolder(folderId, false, false);
}

ConfigFile::ConfigFile(const char* fileName, int32_t folderId, bool create) : name(fileName)
{
    // A folder kind without a path has no file: a name alone would be
    // looked for at the root of the disk.
    if (GetProgramFolderPath(folderId).empty()) {
        // The name is already set, so VerifyConfigFile can still show it in its message.
        MakeEmptyFileHandle(*this);
        return;
    }
    OpenFileWithOptions(*this, name, folderId, false, true);
    if (create && IsValid() && !IsFile() && Create())
        Close();
}

bool ConfigFile::VerifyConfigFile(bool report, int messageId, int folderNameStringId) const
{
    if (IsValid() && IsFile())
        return true;
    // The two ids are used only here, so a caller that passes false for the report may pass 0 for
    // both.
    if (report) {
        char folderName[260] = {};
        LoadResString(folderNameStringId, folderName, int(sizeof folderName));
        StvMessageBox(nullptr, MB_OK | MB_ICONERROR, messageId, name.GetText(), folderName);
    }
    return false;
}

void SplitCommaList(const char* text, STVLIST<zaLib::CharString>& list)
{
    zaLib::CharString item;
    bool started = false;
    // The text " a, b c,," gives "a", "b c", "" and "": the blank inside "b c" stays because the
    // item has started, and the last empty item comes from the Add after the loop.
    for (const char* at = text ? text : ""; *at; ++at) {
        if (*at == ',') {
            list.Add(item);
            item = "";
            started = false;
        } else if (*at == ' ' && !started) {
            continue;
        } else {
            item += *at;
            started = true;
        }
    }
    list.Add(item);
}

void MakeFileHandleFromVelmarFile(zaLib::zaFile& out, const VELMARFILE& file)
{
    out = zaLib::zaFile(file.GetPath());
}

void MakeEmptyFileHandle(zaLib::zaFile& out)
{
    out = zaLib::zaFile("");
}

void GetFilePath(const zaLib::zaFile& file, zaLib::CharString& out)
{
    out = file.GetPath();
}

void GetProgramFolderFilePath(zaLib::CharString& out)
{
    char name[kFolderPathSize] = {};
    LoadResString(kExerciseFolderNameString, name, int(sizeof name));
    char path[kFolderPathSize] = {};
    MakeProgramFolderPath(path, kFolderPathSize, name);
    out = path;
}

bool CheckDefaultFontFile()
{
    static bool ensured = false;
    // The flag spares the folder check on later calls; the file itself is looked for every time.
    EnsureConfigFolderOnce(kDefaultFilesFolder, ensured);
    char name[kFolderPathSize] = {};
    LoadStringA(GetModuleHandleA(nullptr), kDefaultFileNameStringId, name, int(sizeof name));
    VELMARFILE file;
    if (LocateFileInFolder(file, name, kDefaultFilesFolder))
        return true;
    char folderName[kFolderPathSize] = {};
    LoadResString(kDefaultFilesFolderNameString, folderName, int(sizeof folderName));
    StvMessageBox(nullptr, MB_OK | MB_ICONINFORMATION, kConfigFileMissingMessageId, name, folderName);
    return false;
}

void SetConfigStoreHook(ConfigStoreHook hook)
{
    configStoreHook = hook;
}

void LoadConfigStoreFromFile(const VELMARFILE& file)
{
    // The store lives only for this call, so a hook must copy whatever it wants to keep.
    const zaLib::IniStore store(file.GetPath());
    if (configStoreHook)
        configStoreHook(store);
}

int16_t GetWizardPreviousDocument()
{
    return wizardPreviousDocument;
}

void SetWizardPreviousDocument(int16_t document)
{
    wizardPreviousDocument = document;
}
