#include "velmar/docfile/replacing_write.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "velmar/util/velmarfile.h"
#include "win32/winbase.h"

namespace {

constexpr int kSiblingLimit = 1000;

bool ReplacingWriteIsFolder(const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The number that follows `prefix` in `name` when it is a number
// FreeSiblingPath hands out (0 to kSiblingLimit - 1 as "%d" writes it), else -1.
int SiblingNumber(const char* name, const std::string& prefix)
{
    if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0)
        return -1;
    const char* digits = name + prefix.size();
    const size_t count = std::strlen(digits);
    if (count == 0 || count > 3 || (digits[0] == '0' && count > 1))
        return -1;
    int number = 0;
    for (size_t i = 0; i < count; ++i) {
        if (digits[i] < '0' || digits[i] > '9')
            return -1;
        number = number * 10 + (digits[i] - '0');
    }
    return number < kSiblingLimit ? number : -1;
}

// The numbered files beside `target` that a save killed before its rename
// left behind: the names FreeSiblingPath would hand out, taken now. One
// listing of the folder finds them, not a look at every name that could be.
std::vector<std::string> TakenSiblingPaths(const char* target, const char* suffix)
{
    std::vector<std::string> taken;
    const char* name = FindFileNamePart(target);
    const std::string folder(target, size_t(name - target));
    const std::string prefix = std::string(name) + "." + suffix;
    // The search matches without regard to case and takes '*' and '?' in the
    // name as patterns: it finds at least the names asked for, and the exact
    // comparison below keeps only those.
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((std::string(target) + "." + suffix + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return taken;
    std::vector<int> numbers;
    do {
        const int number = SiblingNumber(found.cFileName, prefix);
        if (number >= 0 && folder.size() + std::strlen(found.cFileName) < size_t(kVelmarPathSize))
            numbers.push_back(number);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(numbers.begin(), numbers.end());
    for (const int number : numbers) {
        std::string candidate = folder + prefix + std::to_string(number);
        if (FileExists(candidate.c_str()) && !ReplacingWriteIsFolder(candidate.c_str()))
            taken.push_back(std::move(candidate));
    }
    return taken;
}

}  // namespace

std::string FreeSiblingPath(const char* target, const char* suffix)
{
    for (int n = 0; n < kSiblingLimit; ++n) {
        char candidate[kVelmarPathSize + 32];
        std::snprintf(candidate, sizeof(candidate), "%s.%s%d", target, suffix, n);
        if (std::strlen(candidate) >= size_t(kVelmarPathSize))
            return std::string();
        if (!FileExists(candidate))
            return candidate;
    }
    return std::string();
}

int32_t WriteFileReplacing(const char* path, const char* suffix, int32_t fileKind,
                           const std::function<int32_t(VELMARFILE& file)>& writer)
{
    if (path == nullptr || *path == '\0' || std::strlen(path) >= size_t(kVelmarPathSize) ||
        ReplacingWriteIsFolder(path))
        return kFileErrorOpen;
    // What an earlier save that never reached its rename left here; once this
    // save stands, those half-written files are nobody's and go.
    const std::vector<std::string> stale = TakenSiblingPaths(path, suffix);
    const std::string partialPath = FreeSiblingPath(path, suffix);
    if (partialPath.empty())
        return kFileErrorOpen;

    VELMARFILE partial(partialPath.c_str());
    partial.fileKind = fileKind;
    int32_t status = partial.Open(kFileOpenReadWrite);
    if (status != 0)
        return status;
    status = writer(partial);
    // The new bytes are on the disk before the file takes the target's
    // name, so that a crash never leaves the name on a half-written file.
    if (status == 0)
        status = partial.FlushToDisk();
    const int32_t closed = partial.Close();
    if (status == 0)
        status = closed;
    if (status == 0) {
        // One rename over the old file: a failure leaves the old one.
        VELMARFILE target(path);
        status = VELMARFILE::Replace(partial, target);
    }
    if (status != 0) {
        partial.Delete();
        return status;
    }
    for (const std::string& leftover : stale)
        DeleteFileA(leftover.c_str());
    return 0;
}
