#include "velmar/settings/program_files.h"

#include "velmar/docfile/standard_folders.h"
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

std::string FolderOf(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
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

bool CopySharedDefaultFile(int32_t folderKind, zaLib::zaFile& file)
{
    const int nameId = GetStandardFolderNameId(folderKind);
    if (nameId <= 0 || AllUsersDataFolderPath[0] == 0 || !file.IsValid())
        return false;
    char folderName[kFolderPathSize] = {};
    LoadResString(nameId, folderName, int(sizeof folderName));
    const std::string shared = FindSharedFolder(folderName);
    if (shared.empty())
        return false;
    zaLib::zaFile source((shared + "\\" + file.GetName().GetText()).c_str());
    if (!source.IsFile())
        return false;
    const std::string target = file.GetPath().GetText();
    const std::string folder = FolderOf(target);
    if (!folder.empty() && !zaLib::zaFile(folder.c_str()).IsDirectory())
        CreateUserLevelFolder(folder, kMakerFolderStringId, std::string(), std::string());
    return file.CopyFrom(source);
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
