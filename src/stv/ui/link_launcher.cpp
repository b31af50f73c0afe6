/*
 * Works out a link's target from resource strings and an optional settings file, then hands it to
 * the shell. ResolveTarget leaves its result in the launcher's members and Open launches what it
 * finds in target, so the resolving has to come first.
 */
#include "stv/ui/link_launcher.h"

#include <sys/stat.h>

#include <string>

#include "stv/ui/update_check.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/app_globals.h"
#include "win32/path_map.h"
#include "win32/winbase.h"
#include "win32/winuser.h"
#include "zalib/ini_store.h"

namespace {

std::string ResourceText(int id)
{
    char text[1024] = {};
    LoadStringA(ResourceLibraryHandle, UINT(id), text, sizeof text);
    return text;
}

// The settings file's path in the folder of its kind; empty without one.
std::string SettingsFilePath()
{
    const std::string name = ResourceText(kLinkSettingsFileStringId);
    char folder[1024] = {};
    GetFolderForKind(folder, kLinkSettingsFolderKind);
    if (name.empty() || !folder[0])
        return {};
    std::string path = folder;
    // The folder is known not to be empty here, so back() is defined; a separator is added only
    // where none ends it.
    if (path.back() != '\\' && path.back() != '/')
        path += '\\';
    return path + name;
}

}  // namespace

zaLib::CharString LinkLauncher::ResolveTarget(int keyStringId, int defaultStringId)
{
    defaultTarget = zaLib::CharString(ResourceText(defaultStringId).c_str());
    section = zaLib::CharString(ResourceText(kLinkSectionStringId).c_str());
    // Set before the file is looked for, so that a missing file leaves the built-in target.
    target = defaultTarget;
    const std::string path = SettingsFilePath();
    struct stat info{};
    // stat needs the POSIX form of the path, while the store gets the original. A folder of that
    // name does not count.
    if (!path.empty() && stat(StvPosixPathFromAnsi(path.c_str()).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        key = zaLib::CharString(ResourceText(keyStringId).c_str());
        zaLib::IniStore store(path.c_str());
        target = store.GetValue(section, key, defaultTarget);
    }
    return target;
}

bool LinkLauncher::Open(int keyStringId, int defaultStringId)
{
    ResolveTarget(keyStringId, defaultStringId);
    return OpenWithShell(target.GetText(), true);
}

bool OpenFirstLink()
{
    LinkLauncher launcher;
    return launcher.Open(kFirstLinkKeyStringId, kFirstLinkDefaultStringId);
}

bool OpenSecondLink()
{
    LinkLauncher launcher;
    return launcher.Open(kSecondLinkKeyStringId, kSecondLinkDefaultStringId);
}
