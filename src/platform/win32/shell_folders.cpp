// Well-known folders of the shell: see shlobj.h.
#include "win32/shlobj.h"

#include "win32/path_map.h"
#include "win32/text_convert.h"
#include "win32/winbase.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// StvUserDirsDocuments matches this name right after a line's leading blanks and expects `="`
// directly behind it, so a commented-out entry or one with spaces around the equals sign does not
// count.
constexpr const char* kDocumentsKey = "XDG_DOCUMENTS_DIR";
constexpr const char* kHomePrefix = "$HOME";
// The user-dirs file is a few lines; anything longer is not one.
constexpr std::streamsize kMostUserDirsBytes = 64 * 1024;

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable and one set to nothing look the same to the callers, which test only for
    // empty().
    return value ? std::string(value) : std::string();
}

std::string HomeFolder()
{
    std::string home = Environment("HOME");
    if (home.empty()) {
        // Without a usable HOME the user's entry in the password database decides. When that has
        // none either, the result stays empty and SHGetFolderPathA may end in E_FAIL.
        if (const passwd* user = getpwuid(getuid()); user && user->pw_dir)
            home = user->pw_dir;
    }
    return home;
}

std::string UserDirsFile()
{
    const std::string config = Environment("XDG_CONFIG_HOME");
    // The XDG rules have relative paths ignored, so only an absolute XDG_CONFIG_HOME replaces the
    // .config folder in the home folder.
    const std::string base = (!config.empty() && config[0] == '/') ? config : HomeFolder() + "/.config";
    return base + "/user-dirs.dirs";
}

std::string DocumentsFolder()
{
    const std::string home = HomeFolder();
    std::ifstream in(UserDirsFile(), std::ios::binary);
    if (in) {
        std::string text(size_t(kMostUserDirsBytes), '\0');
        in.read(text.data(), kMostUserDirsBytes);
        // A file shorter than the buffer ends the read with the stream in a failed state, which is
        // expected here; gcount() still tells how many bytes arrived, and the zero padding behind
        // them is cut off.
        text.resize(size_t(in.gcount()));
        const std::string named = StvUserDirsDocuments(text, home);
        if (!named.empty())
            return named;
    }
    return home;
}

std::string WithoutTrailingSlash(std::string path)
{
    // The size test keeps the root folder: "/home/u/Docs//" becomes "/home/u/Docs", but "/" stays
    // "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

std::string StvUserDirsDocuments(std::string_view text, const std::string& home)
{
    std::string found;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        const size_t keyLength = std::strlen(kDocumentsKey);
        // The size test comes before the two index reads and keeps `start` inside the line: an
        // opening quote must have at least one character behind it.
        if (line.compare(first, keyLength, kDocumentsKey) != 0 || line.size() < first + keyLength + 3 ||
            line[first + keyLength] != '=' || line[first + keyLength + 1] != '"')
            continue;
        const size_t start = first + keyLength + 2;
        const size_t close = line.find('"', start);
        if (close == std::string::npos)
            continue;
        std::string value = line.substr(start, close - start);
        // The file's format allows only "$HOME/..." and absolute paths.
        if (value.rfind(kHomePrefix, 0) == 0 && (value.size() == 5 || value[5] == '/'))
            value = home + value.substr(5);
        else if (value.empty() || value[0] != '/')
            continue;
        // With home "/home/u", the value "$HOME/Docs/" ends up here as "/home/u/Docs". Lines
        // rejected above leave an earlier find in place.
        found = WithoutTrailingSlash(value);  // the last line that names it counts
    }
    return found;
}

extern "C" {

HRESULT WINAPI SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path)
{
    if (!path)
        return E_INVALIDARG;
    const bool create = (folder & CSIDL_FLAG_CREATE) != 0;
    std::string posix;
    // The create flag is masked out so that it does not hide the folder number: 0x8005 selects
    // CSIDL_PERSONAL just as 0x0005 does.
    switch (folder & ~CSIDL_FLAG_CREATE) {
    case CSIDL_PERSONAL:
        posix = DocumentsFolder();
        break;
    case CSIDL_APPDATA:
        // The settings folder stands behind it (path_map.h).
        if (create && !StvMakeFolders(StvSettingsFolder()))
            return E_FAIL;
        std::memcpy(path, kStvUserAppDataFolder, std::strlen(kStvUserAppDataFolder) + 1);
        return S_OK;
    case CSIDL_COMMON_APPDATA:
        posix = StvSettingsFolder() + "/Common AppData";
        break;
    case CSIDL_COMMON_DOCUMENTS:
        posix = StvSettingsFolder() + "/Common Documents";
        break;
    default:
        return E_INVALIDARG;
    }
    if (posix.empty() || (create && !StvMakeFolders(posix)))
        return E_FAIL;
    const std::string ansi = StvUtf16ToAnsi(StvUtf8ToUtf16(posix));
    // The size is measured after the conversion, in the bytes the caller gets. One of the MAX_PATH
    // characters is for the terminating null, so a text of exactly MAX_PATH bytes is refused and
    // the buffer left untouched.
    if (ansi.size() >= MAX_PATH)
        return E_FAIL;
    std::memcpy(path, ansi.c_str(), ansi.size() + 1);
    return S_OK;
}

}  // extern "C"
