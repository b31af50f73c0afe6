// Windows-style file names onto POSIX paths, and the settings folder.
#include "win32/path_map.h"

#include "win32/text_convert.h"

#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

std::string Environment(const char* name)
{
    // An unset variable and one set to nothing both come back empty, so callers need a single test
    // for "no value".
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string HomeFolder()
{
    // A missing HOME falls back to the user's entry in the password database, and /tmp is the last
    // resort, so the result is never empty.
    std::string home = Environment("HOME");
    if (home.empty()) {
        if (const passwd* user = getpwuid(getuid()); user && user->pw_dir)
            home = user->pw_dir;
    }
    return home.empty() ? std::string("/tmp") : home;
}

}  // namespace

std::string StvPosixPath(const char* windowsPath)
{
    if (!windowsPath)
        return {};
    std::string path(windowsPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (drive)
        path.erase(0, 2);
    // Testing path[8] keeps a longer name such as /AppDataOld out of this branch.
    if (strncasecmp(path.c_str(), "/AppData", 8) == 0 && (path.size() == 8 || path[8] == '/')) {
        // The user's application data: its maker and program folders are
        // the settings folder itself.
        size_t rest = 8;
        // Each turn steps over one folder name: for "/AppData/Maker/Program/a.ini" rest goes 8,
        // 14, 22, and "/a.ini" is appended to the settings folder. With two names or fewer, rest
        // reaches the end and the settings folder itself is the answer.
        for (int level = 0; level < 2 && rest < path.size(); ++level) {
            const size_t next = path.find('/', rest + 1);
            rest = next == std::string::npos ? path.size() : next;
        }
        return StvSettingsFolder() + path.substr(rest);
    }
    // "NUL" names the null device in every folder and with any extension.
    const size_t slash = path.rfind('/');
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // "nul" and "nul.txt" match in any letter case, while "nullable" fails the test on its fourth
    // character.
    if (strncasecmp(name.c_str(), "nul", 3) == 0 && (name.size() == 3 || name[3] == '.'))
        return "/dev/null";
    return path;
}

std::string StvPosixPathFromAnsi(const char* ansiPath)
{
    if (!ansiPath)
        return {};
    // Converting first matters in code pages where the second byte of a character can equal '\\':
    // in UTF-8 the replacement finds only real separators.
    return StvPosixPath(StvAnsiToUtf8(ansiPath).c_str());
}

std::string StvPosixPathFromWide(const WCHAR* widePath)
{
    if (!widePath)
        return {};
    return StvPosixPath(StvUtf16ToUtf8(std::u16string_view(widePath, StvWideLength(widePath))).c_str());
}

std::string StvWindowsPath(const std::string& posixPath)
{
    std::string path = StvUtf16ToAnsi(StvUtf8ToUtf16(posixPath));
    std::replace(path.begin(), path.end(), '/', '\\');
    if (!path.empty() && path[0] == '\\')
        path.insert(0, "C:");
    return path;
}

std::string StvSettingsFolder()
{
    std::string folder = Environment("STV_CONFIG_HOME");
    if (folder.empty()) {
        const std::string config = Environment("XDG_CONFIG_HOME");
        // The base directory rules ignore a relative XDG_CONFIG_HOME.
        folder = (!config.empty() && config[0] == '/') ? config : HomeFolder() + "/.config";
        folder += "/StavioVistel";
    }
    // Callers append text that begins with '/', so "/cfg//" becomes "/cfg"; a lone "/" is kept.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string StvRuntimeFolder()
{
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    if (!runtime.empty() && runtime[0] == '/') {
        StvMakeFolders(runtime);
        return runtime;
    }
    const std::string folder = "/tmp/StavioVistel-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    return folder;
}

bool StvMakeFolders(const std::string& folder)
{
    if (folder.empty())
        return false;
    // Settings are written far more often than their folder is made.
    struct stat info;
    if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return true;
    // The search starts at 1 to pass over a leading '/'. "/a/b" makes "/a", then "/a/b", where
    // substr with npos takes the whole name.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // EEXIST also comes back when a plain file bears the name, so only this last look proves that
    // a folder is there.
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
