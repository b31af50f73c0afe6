#include "velmar/settings/derived_file_names.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "velmar/settings/folder_paths.h"
#include "velmar/util/velmarfile.h"

char DefaultFileName[260] = "Cambrel Font Default.STM";

namespace {

constexpr size_t kLongestExtension = 255;
constexpr int kDefaultFilesFolderKind = 15;

bool HasFolderPart(const char* name)
{
    return std::strchr(name, '\\') != nullptr || std::strchr(name, ':') != nullptr;
}

void CopyCut(char* buffer, int size, const std::string& text)
{
    if (!buffer || size <= 0)
        return;
    const size_t length = std::min(text.size(), size_t(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = 0;
}

}  // namespace

void GetDefaultFilePath(char* buffer, int size)
{
    if (HasFolderPart(DefaultFileName)) {
        CopyCut(buffer, std::min(size, 260), DefaultFileName);
        return;
    }
    char folder[kFolderPathSize] = {};
    GetFolderForKind(folder, kDefaultFilesFolderKind);
    CopyCut(buffer, size, std::string(folder) + "\\" + DefaultFileName);
}

bool ResolveNamedFile(VELMARFILE& file, const char* name, int kind)
{
    char path[260] = {};
    if (!name) {
        GetDefaultFilePath(path, sizeof path);
    } else if (!HasFolderPart(name)) {
        char folder[kFolderPathSize] = {};
        GetFolderForKind(folder, kind);
        CopyCut(path, sizeof path, std::string(folder) + "\\" + name);
    } else {
        CopyCut(path, sizeof path, name);
    }
    file.SetPathFrom(path);
    return file.Exists();
}

bool MakeDerivedFileName(const VELMARFILE& source, VELMARFILE& out, const char* folder, const char* pattern)
{
    out = source;
    if (folder && folder[0] && strncasecmp(source.path, folder, std::strlen(folder)) != 0) {
        const char* name = source.path;
        for (const char* p = source.path; *p; ++p)
            if (*p == '\\' || *p == '/' || *p == ':')
                name = p + 1;
        std::string moved = folder;
        if (moved.back() != '\\')
            moved += '\\';
        moved += name;
        char path[260] = {};
        CopyCut(path, sizeof path, moved);
        out.SetPathFrom(path);
    }
    return ApplyExtensionPattern(out.path, 260, pattern);
}

bool ApplyExtensionPattern(char* path, int size, const char* pattern)
{
    if (!path || size <= 0 || !pattern || !pattern[0])
        return true;
    const std::string whole = path;
    size_t nameStart = 0;
    for (size_t i = 0; i < whole.size(); ++i)
        if (whole[i] == '\\' || whole[i] == '/' || whole[i] == ':')
            nameStart = i + 1;
    const size_t dot = whole.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot >= nameStart;
    const std::string stem = hasExtension ? whole.substr(0, dot) : whole;
    const std::string old = hasExtension ? whole.substr(dot) : std::string(".");
    std::string made;
    size_t at = 0;
    for (const char* p = pattern; *p && made.size() < kLongestExtension; ++p) {
        if (*p == '?') {
            if (at < old.size())
                made += old[at++];
        } else if (*p == '*') {
            made += old.substr(at);
            break;
        } else {
            made += *p;
            if (at < old.size())
                ++at;
        }
    }
    if (made.size() > kLongestExtension)
        made.resize(kLongestExtension);
    const bool unchanged = strcasecmp(made.c_str(), old.c_str()) == 0;
    CopyCut(path, size, stem + made);
    return unchanged;
}
