#include "velmar/settings/program_files.h"

#include "velmar/settings/standard_folders.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/settings/user_level_folders.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"

namespace {

constexpr int32_t kFirstUserLevelKind = 17;
constexpr int32_t kSecondUserLevelKind = 18;

bool IsProgramFolderKind(int32_t kind)
{
    return kind == 1 || kind == 2 || kind == 6 || kind == 10 || kind == 11 || (kind >= 13 && kind <= 18);
}

}  // namespace

std::string GetProgramFolderPath(int32_t folderKind)
{
    if (!IsProgramFolderKind(folderKind))
        return std::string();
    char path[kVelmarPathSize] = {};
    GetStandardFolderPath(folderKind, path);
    return path;
}

bool LocateFileInFolder(VELMARFILE& file, const char* name, int32_t folderKind)
{
    const std::string text = name ? name : "";
    const bool hasFolder = text.find_first_of("\\/:") != std::string::npos;
    const std::string path = hasFolder ? text : GetProgramFolderPath(folderKind) + "\\" + text;
    file.SetPathFrom(path.c_str());
    return !text.empty() && zaLib::zaFile(path.c_str()).IsFile();
}

std::string GetSharedSubfolderName(int32_t folderKind)
{
    if (folderKind != kFirstUserLevelKind && folderKind != kSecondUserLevelKind)
        return std::string();
    char name[kFolderPathSize] = {};
    LoadResString(GetStandardFolderNameId(folderKind), name, int(sizeof name));
    return name;
}

bool CopyDefaultConfigFile(int32_t folderKind, zaLib::zaFile& file)
{
    const std::string sub = GetSharedSubfolderName(folderKind);
    if (sub.empty() || AllUsersDataFolderPath[0] == 0 || !file.IsValid())
        return false;
    const std::string sharedFolder = std::string(AllUsersDataFolderPath) + "\\" + sub;
    const std::string target = file.GetPath().GetText();
    const size_t cut = target.find_last_of("\\:/");
    const std::string userFolder = cut == std::string::npos ? std::string() : target.substr(0, cut);
    const std::string name = cut == std::string::npos ? target : target.substr(cut + 1);
    zaLib::zaFile shared((sharedFolder + "\\" + name).c_str());
    const bool userFolderExists = !userFolder.empty() && zaLib::zaFile(userFolder.c_str()).IsDirectory();
    if (shared.IsFile() && userFolderExists)
        return file.CopyFrom(shared) && file.IsFile();
    // A user without the folder at all gets the whole shared folder, so the
    // files beside this one are there when they are first asked for.
    if (!userFolderExists && !userFolder.empty())
        CreateUserLevelFolder(userFolder, kMakerFolderStringId, sharedFolder, userFolder);
    return file.IsFile();
}

zaLib::zaFile OpenFileWithOptions(zaLib::zaFile& out, const zaLib::CharString& name, int32_t folderKind, bool noCopy,
                                  bool copyWhenMissing, bool)
{
    const bool copyAllowed = (folderKind == kFirstUserLevelKind || folderKind == kSecondUserLevelKind) && !noCopy;
    const std::string folder = GetProgramFolderPath(folderKind);
    out = zaLib::zaFile((folder + "\\" + name.GetText()).c_str());
    // A kind without a folder has nowhere to put a copy.
    if ((noCopy || copyWhenMissing) && !folder.empty() && !out.IsFile() && copyAllowed && copyWhenMissing)
        CopySharedDefaultFile(folderKind, out);
    return zaLib::zaFile(out);
}
