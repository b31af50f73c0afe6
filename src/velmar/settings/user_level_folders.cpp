/*
 * Finds, creates and refreshes the user's own copies of certain program folders. A folder number
 * gives a name from the string table; joined to the user data folder it is the user's copy, joined
 * to the all-users data folder it is the shared source. EnsureUserLevelFolder decides whether the
 * copy is left alone, created or refreshed. CreateUserLevelFolder makes the directories and
 * CopyFolderContents fills them, and these two call each other to work down a tree.
 */
#include "velmar/settings/user_level_folders.h"

#include <cstring>
#include <vector>

#include "velmar/settings/folder_paths.h"
#include "velmar/settings/standard_folders.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "win32/winbase.h"

namespace {

constexpr int kFolderNameSize = 260;

struct FolderNameRow {
    int32_t folderId;
    int nameStringId;
};

// A number without a row here has no name: GetStandardFolderNameId answers -1 for it, and
// GetUserLevelFolderPath then gives an empty path.
constexpr FolderNameRow kFolderNames[] = {
    {1, 7800}, {2, 7801}, {6, 7802}, {10, 7819}, {11, 7839}, {15, 7844}, {17, 7845}, {18, 60636}, {21, 7869},
};

bool UserFolderIsFolder(const std::string& path)
{
    if (path.empty())
        return false;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // The failure value has every bit set, the directory bit among them, so it has to be ruled out
    // before that bit is tested.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string UserFolderText(int id)
{
    char text[kFolderNameSize] = {};
    LoadResString(id, text, sizeof text);
    return text;
}

std::string UserFolderJoin(const std::string& folder, const std::string& name)
{
    return folder + "\\" + name;
}

// The path up to its last separator; empty without one.
std::string UserFolderParent(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    // Repeated calls climb towards the root: "C:\Data\Fonts" gives "C:\Data", then "C:", then an
    // empty text, which ends the walk in CreateUserLevelFolder.
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

}  // namespace

int GetStandardFolderNameId(int32_t folderId)
{
    for (const FolderNameRow& row : kFolderNames) {
        if (row.folderId == folderId)
            return row.nameStringId;
    }
    return -1;
}

std::string GetUserLevelFolderPath(int32_t folderId)
{
    const int nameId = GetStandardFolderNameId(folderId);
    const std::string name = nameId > 0 ? UserFolderText(nameId) : std::string();
    // Without a user data folder the name alone would be a path relative to
    // wherever the program runs.
    if (name.empty() || UserDataFolderPath[0] == 0)
        return std::string();
    return UserFolderJoin(UserDataFolderPath, name);
}

std::string FindSharedFolder(const char* folderName)
{
    if (!folderName || !*folderName || AllUsersDataFolderPath[0] == 0)
        return std::string();
    const std::string shared = UserFolderJoin(AllUsersDataFolderPath, folderName);
    return UserFolderIsFolder(shared) ? shared : std::string();
}

bool EnsureUserLevelFolder(int32_t folderId, bool createWithoutSource, bool refresh)
{
    const std::string defaultPath = GetUserLevelFolderPath(folderId);
    char current[kVelmarPathSize] = {};
    GetStandardFolderPath(folderId, current);
    // The user has moved the folder: it is theirs to keep.
    if (current[0] != 0 && defaultPath != current)
        return true;
    // Tested after the check for a moved folder, so a folder chosen by the user counts even when
    // no default path can be formed.
    if (defaultPath.empty())
        return false;
    const std::string name = UserFolderText(GetStandardFolderNameId(folderId));
    if (!UserFolderIsFolder(defaultPath)) {
        const std::string shared = FindSharedFolder(name.c_str());
        // With no shared folder to copy from, an empty folder is made only if the caller allows
        // it.
        if (!createWithoutSource && shared.empty())
            return false;
        CreateUserLevelFolder(defaultPath, kMakerFolderStringId, shared, defaultPath);
        return true;
    }
    if (refresh) {
        // The true passed for skipExisting below lets a refresh add what is lacking without
        // overwriting entries that FileExists finds in the user's folder.
        const std::string shared = FindSharedFolder(name.c_str());
        if (!shared.empty())
            CopyFolderContents(shared, defaultPath, true);
    }
    return true;
}

bool CreateUserLevelFolder(const std::string& folder, int markerStringId, const std::string& source,
                           const std::string& destination)
{
    const std::string marker = UserFolderText(markerStringId);
    // Gathered from the innermost folder outwards and created in reverse, because CreateDirectoryA
    // makes one level only and needs the parent to be there.
    std::vector<std::string> missing{folder};
    for (std::string path = UserFolderParent(folder); !path.empty(); path = UserFolderParent(path)) {
        // Climbs only while the parent's path still contains the marker text, so nothing above the
        // marked folder is created. With the marker "Maker" and the folder
        // "C:\Data\Maker\Fonts\Old", the missing "Fonts" and "Maker" are added and "C:\Data" ends
        // the loop. An empty marker leaves just the folder itself.
        if (marker.empty() || path.find(marker) == std::string::npos || UserFolderIsFolder(path))
            break;
        missing.push_back(path);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // The requested folder entered the list unchecked, and CreateDirectoryA fails on one that
        // exists, so each entry is tested first. A real failure returns before anything is copied.
        if (!UserFolderIsFolder(*it) && !CreateDirectoryA(it->c_str(), nullptr))
            return false;
    }
    if (!source.empty() && !destination.empty())
        CopyFolderContents(source, destination, false);
    return true;
}

// Copies one level and hands each subfolder to CreateUserLevelFolder, which makes it and calls
// back here for its contents. The answers of the copy calls are not used, so an entry that fails
// does not stop the rest.
void CopyFolderContents(const std::string& source, const std::string& destination, bool skipExisting)
{
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA(UserFolderJoin(source, "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        // The search also lists the folder itself and its parent under these names; following them
        // would recurse without end or leave the source.
        if (std::strcmp(found.cFileName, ".") == 0 || std::strcmp(found.cFileName, "..") == 0)
            continue;
        const std::string from = UserFolderJoin(source, found.cFileName);
        const std::string to = UserFolderJoin(destination, found.cFileName);
        if (skipExisting && FileExists(to.c_str()))
            continue;
        // A link is copied as the link itself: following one to a folder
        // could copy a tree from anywhere, or loop on a link back up it.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            CopyFileExA(from.c_str(), to.c_str(), nullptr, nullptr, nullptr, COPY_FILE_COPY_SYMLINK);
        else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CreateUserLevelFolder(to, kMakerFolderStringId, from, to);
        else
            CopyFileA(from.c_str(), to.c_str(), FALSE);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}
