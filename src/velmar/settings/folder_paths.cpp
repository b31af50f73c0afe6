#include "velmar/settings/folder_paths.h"

#include <cstdio>
#include <cstring>

#include "velmar/settings/settings_access.h"
#include "velmar/settings/user_level_folders.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/platform_services.h"
#include "win32/shlobj.h"
#include "win32/winbase.h"
#include "resources/resource_ids.h"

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
char TemplateFolderPath[kFolderPathSize] = {};
char ToolbarFolderPath[kFolderPathSize] = {};
char BackgroundFolderPath[kFolderPathSize] = {};
char PaperFolderPath[kFolderPathSize] = {};
char HandlesFolderPath[kFolderPathSize] = {};
char PluginCacheFolderPath[kFolderPathSize] = {};

namespace {

constexpr int kProgramFolderTextId = IDS_PROGRAM_FOLDER;
constexpr int kPluginFolderTextId = IDS_PLUGIN_FOLDER;
constexpr int kUserSubfolderTextId = IDS_USER_SUBFOLDER;
constexpr int kPluginCacheTextId = IDS_PLUGIN_CACHE;

// The system's application-data folder + maker + program, made with its
// parents when it is missing (only the user's own).
void ComposeUserDataFolder(char* out, bool allUsers)
{
    char base[MAX_PATH] = {};
    const int csidl = (allUsers ? CSIDL_COMMON_APPDATA : CSIDL_APPDATA) | CSIDL_FLAG_CREATE;
    if (SHGetFolderPathA(nullptr, csidl, nullptr, 0, base) != S_OK)
        base[0] = 0;
    char maker[kFolderPathSize] = {};
    char program[kFolderPathSize] = {};
    LoadResString(kMakerFolderStringId, maker, sizeof maker);
    LoadResString(kProgramFolderTextId, program, sizeof program);
    char composed[kFolderPathSize * 2] = {};
    std::snprintf(composed, sizeof composed, "%s\\%s\\%s", base, maker, program);
    if (std::strlen(composed) >= size_t(kFolderPathSize)) {
        ReportStringOverflow();
        out[0] = 0;
        return;
    }
    std::memcpy(out, composed, std::strlen(composed) + 1);
    if (!allUsers && GetFileAttributesA(out) == INVALID_FILE_ATTRIBUTES)
        CreateUserLevelFolder(out, kMakerFolderStringId, std::string(), std::string());
}

}  // namespace

void GetUserDataFolder(char* out, bool allUsers)
{
    if (out == nullptr)
        return;
    const char* folder = allUsers ? AllUsersDataFolderPath : UserDataFolderPath;
    if (folder[0] == 0) {
        ComposeUserDataFolder(out, allUsers);
        return;
    }
    std::snprintf(out, kFolderPathSize, "%s", folder);
    CreateDirectoryA(out, nullptr);
}

void MakeProgramFolderPath(char* buffer, int size, const char* fileName)
{
    if (!buffer || size <= 0)
        return;
    buffer[0] = 0;
    char whole[kFolderPathSize] = {};
    const DWORD length = GetModuleFileNameA(nullptr, whole, kFolderPathSize);
    if (length == 0 || length >= DWORD(kFolderPathSize))
        return;
    char* cut = nullptr;
    for (char* p = whole; *p; ++p)
        if (*p == '\\' || *p == '/')
            cut = p;
    if (cut)
        cut[1] = 0;
    else
        whole[0] = 0;
    CopyStringBounded(buffer, size_t(size), whole, std::strlen(whole));
    if (fileName)
        AppendTextNBounded(buffer, size_t(size), fileName, std::strlen(fileName));
}

void InitProgramFolders()
{
    ResolveFolderSetting(kSettingExtensionDir, ExtensionFolderPath, kFolderPathSize, kPluginFolderTextId, nullptr);
    ResolveFolderSetting(kSettingRootDir, ProgramRootFolder, kFolderPathSize, 0, nullptr);
    ResolveFolderSetting(kSettingToolbarDir, ToolbarFolderPath, kFolderPathSize, 7830, ProgramRootFolder);
    ResolveFolderSetting(kSettingBackgroundDir, BackgroundFolderPath, kFolderPathSize, 7831, ProgramRootFolder);
    ResolveFolderSetting(kSettingPaperDir, PaperFolderPath, kFolderPathSize, 7832, ProgramRootFolder);
    ResolveFolderSetting(kSettingHandlesDir, HandlesFolderPath, kFolderPathSize, 7836, ProgramRootFolder);
    if (GetFolderSetting(kSettingTempFileDir, TempFileFolderPath, "") == 0) {
        char temp[kFolderPathSize] = {};
        const DWORD length = GetTempPathA(kFolderPathSize, temp);
        if (length > 0 && length < DWORD(kFolderPathSize))
            std::memcpy(TempFileFolderPath, temp, length + 1);
    }
    ResolveFolderSetting(kNoSettingID, ResourceSubfolderPath, kFolderPathSize, 7843, ProgramRootFolder);
    ResolveFolderSetting(kNoSettingID, ProgramSubfolder, kFolderPathSize, kProgramSubfolderStringId,
                         ProgramRootFolder);
    ResolveFolderSetting(kNoSettingID, InternalPluginFolderPath, kFolderPathSize, 7846, ProgramRootFolder);
    InitUserFolders();
}

void InitUserFolders()
{
    char userData[kFolderPathSize] = {};
    UserDataFolderPath[0] = 0;
    GetUserDataFolder(userData, false);
    std::memcpy(UserDataFolderPath, userData, sizeof userData);
    ResolveFolderSetting(kNoSettingID, UserSubfolderPath, kFolderPathSize, kUserSubfolderTextId, userData);
    ResolveFolderSetting(kSettingConfigFilesDir, ConfigFilesFolderPath, kFolderPathSize, 7845, userData);
    ResolveFolderSetting(kSettingDefaultFilesDir, DefaultFilesFolderPath, kFolderPathSize, 7844, userData);
    ResolveFolderSetting(kSettingDocStyles, DocStylesFolderPath, kFolderPathSize, 7819, userData);
    ResolveFolderSetting(kSettingFontAnnotationDir, FontAnnotationFolderPath, kFolderPathSize, 7802, userData);
    ResolveFolderSetting(kSettingLibDir, LibraryFolderPath, kFolderPathSize, 7801, userData);
    ResolveFolderSetting(kSettingTemplateDir, TemplateFolderPath, kFolderPathSize, 7800, userData);
    ResolveFolderSetting(kNoSettingID, PluginCacheFolderPath, kFolderPathSize, kPluginCacheTextId, userData);
}

void GetFolderForKind(char* out, int kind)
{
    if (!out)
        return;
    const char* folder = nullptr;
    switch (kind) {
    case 1: folder = TemplateFolderPath; break;
    case 2: folder = LibraryFolderPath; break;
    case 6: folder = FontAnnotationFolderPath; break;
    case 10: folder = DocStylesFolderPath; break;
    case 11: folder = UserSubfolderPath; break;
    case 13: folder = ProgramSubfolder; break;
    case 14: folder = ResourceSubfolderPath; break;
    case 15: folder = DefaultFilesFolderPath; break;
    case 17: folder = ConfigFilesFolderPath; break;
    case 18: folder = PluginCacheFolderPath; break;
    default: break;  // 16 among them: no start-up step fills it
    }
    std::snprintf(out, kFolderPathSize, "%s", folder ? folder : "");
}
