#include "velmar/docfile/replacing_write.h"

#include <cstdio>
#include <cstring>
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

// The numbered files beside `target` that a save killed before its rename
// left behind: the names FreeSiblingPath would hand out, taken now.
std::vector<std::string> TakenSiblingPaths(const char* target, const char* suffix)
{
    std::vector<std::string> taken;
    for (int n = 0; n < kSiblingLimit; ++n) {
        char candidate[kVelmarPathSize + 32];
        std::snprintf(candidate, sizeof(candidate), "%s.%s%d", target, suffix, n);
        if (std::strlen(candidate) >= size_t(kVelmarPathSize))
            break;
        if (FileExists(candidate) && !ReplacingWriteIsFolder(candidate))
            taken.emplace_back(candidate);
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
