// Folder searches: the names of a folder that match a pattern with '*' and
// '?', taken when the search starts and handed out one at a time.
#include "win32/files_internal.h"
#include "win32/path_map.h"
#include "win32/text_convert.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Seconds between 1 January 1601 and 1 January 1970.
constexpr int64_t kFileTimeEpochSeconds = 11644473600LL;
constexpr int64_t kFileTimeUnitsPerSecond = 10000000;

class FolderSearch final : public StvKernelObject {
public:
    bool ClosedByCloseHandle() const override { return false; }

    std::mutex mutex;
    std::vector<WIN32_FIND_DATAA> matches;
    size_t next = 0;
};

bool IsFolderSearch(const StvKernelObject& object)
{
    return dynamic_cast<const FolderSearch*>(&object) != nullptr;
}

char FoldCase(char c)
{
    return char(std::tolower(static_cast<unsigned char>(c)));
}

// '*' takes any run of characters, '?' one; other characters match without
// regard to case.
bool MatchesPattern(const char* pattern, const char* name)
{
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern == '?' || (*pattern && FoldCase(*pattern) == FoldCase(*name))) {
            ++pattern;
            ++name;
        } else if (starPattern) {
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}


FILETIME FileTimeOf(const struct timespec& time)
{
    const int64_t units = (int64_t(time.tv_sec) + kFileTimeEpochSeconds) * kFileTimeUnitsPerSecond +
                          int64_t(time.tv_nsec) / 100;
    FILETIME result;
    result.dwLowDateTime = DWORD(uint64_t(units) & 0xFFFFFFFF);
    result.dwHighDateTime = DWORD(uint64_t(units) >> 32);
    return result;
}

// The find record of one entry of the open folder whose 8-bit name is
// `name`; false when the entry is gone. A link is described by what it
// points at, or by itself where that is gone.
bool FindDataOf(int folder, const char* utf8Name, const std::string& name, WIN32_FIND_DATAA* data)
{
    struct stat info;
    if (fstatat(folder, utf8Name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    const bool isLink = S_ISLNK(info.st_mode);
    if (isLink) {
        struct stat target;
        if (fstatat(folder, utf8Name, &target, 0) == 0)
            info = target;
    }
    std::memset(data, 0, sizeof(*data));
    DWORD attributes = 0;
    if (isLink)
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    if (S_ISDIR(info.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (StvIsReadOnlyMode(info.st_mode))
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    data->dwFileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    data->ftCreationTime = FileTimeOf(info.st_ctim);
    data->ftLastAccessTime = FileTimeOf(info.st_atim);
    data->ftLastWriteTime = FileTimeOf(info.st_mtim);
    if (!S_ISDIR(info.st_mode)) {
        data->nFileSizeHigh = DWORD(uint64_t(info.st_size) >> 32);
        data->nFileSizeLow = DWORD(uint64_t(info.st_size) & 0xFFFFFFFF);
    }
    std::memcpy(data->cFileName, name.c_str(), name.size() + 1);
    return true;
}

// "*.*" asks for every name, with or without a dot, as it always has.
bool NameMatches(const std::string& pattern, const char* name)
{
    return pattern == "*.*" || MatchesPattern(pattern.c_str(), name);
}

// "." and ".." first, then the names without regard to case.
bool ComesBefore(const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b)
{
    auto rank = [](const char* name) {
        return std::strcmp(name, ".") == 0 ? 0 : std::strcmp(name, "..") == 0 ? 1 : 2;
    };
    if (rank(a.cFileName) != rank(b.cFileName))
        return rank(a.cFileName) < rank(b.cFileName);
    const int folded = strcasecmp(a.cFileName, b.cFileName);
    return folded != 0 ? folded < 0 : std::strcmp(a.cFileName, b.cFileName) < 0;
}

}  // namespace

bool StvNameMatchesPattern(const std::string& pattern, const std::string& name)
{
    return NameMatches(pattern, name.c_str());
}

extern "C" {

HANDLE WINAPI FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    std::string path;
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (!StvFilePathArgument(pattern, &path)) {
        if (GetLastError() == ERROR_PATH_NOT_FOUND)
            SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }

    const size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    // The pattern is matched in the 8-bit form in which names are handed out.
    const std::string namePattern =
        StvUtf16ToAnsi(StvUtf8ToUtf16(slash == std::string::npos ? path : path.substr(slash + 1)));
    if (namePattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }

    DIR* listing = opendir(folder.c_str());
    if (!listing) {
        const int error = errno;
        SetLastError(error == ENOENT || error == ENOTDIR ? ERROR_PATH_NOT_FOUND : StvErrorFromErrno(error));
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_shared<FolderSearch>();
    while (const dirent* entry = readdir(listing)) {
        // The name is matched before the entry is looked at: a search for a
        // few names in a full folder asks the file system about those alone.
        // An ASCII name is its own 8-bit form.
        const char* utf8Name = entry->d_name;
        const bool ascii = std::all_of(utf8Name, utf8Name + std::strlen(utf8Name),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii && !NameMatches(namePattern, utf8Name))
            continue;
        const std::string name = ascii ? std::string(utf8Name) : StvUtf16ToAnsi(StvUtf8ToUtf16(utf8Name));
        if (name.size() >= MAX_PATH || (!ascii && !NameMatches(namePattern, name.c_str())))
            continue;
        WIN32_FIND_DATAA found;
        if (FindDataOf(dirfd(listing), entry->d_name, name, &found))
            search->matches.push_back(found);
    }
    closedir(listing);
    if (search->matches.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::sort(search->matches.begin(), search->matches.end(), ComesBefore);
    *data = search->matches[0];
    search->next = 1;
    SetLastError(ERROR_SUCCESS);
    return StvAddKernelObject(std::move(search));
}

BOOL WINAPI FindNextFileA(HANDLE handle, LPWIN32_FIND_DATAA data)
{
    const std::shared_ptr<FolderSearch> search = StvFindKernelObjectOf<FolderSearch>(handle);
    if (!search) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(search->mutex);
    if (search->next >= search->matches.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *data = search->matches[search->next++];
    return TRUE;
}

BOOL WINAPI FindClose(HANDLE handle)
{
    if (!StvRemoveKernelObject(handle, IsFolderSearch)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"
