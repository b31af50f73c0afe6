// The link target of a text, as a document stores it: the text trimmed and
// checked. Byte 0 bit 0 makes the rest a document in the private folder
// (bit 1: with execute permission) whose path is the target; otherwise the
// rest is the target. A target taken as safe holds no control character and
// is a web or mail address or an existing document that is not a program
// (its path mapped as the opener maps it).
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "stv/texttools/text_link_target.h"
#include "win32/path_map.h"

namespace {

bool HasScheme(const std::string& target, const char* scheme)
{
    for (size_t i = 0; scheme[i]; ++i)
        if (i >= target.size() || std::tolower(static_cast<unsigned char>(target[i])) != scheme[i])
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::PrepareProcess();
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    std::string target;
    if (mode & 1) {
        target = stv_fuzz::WriteInputFile("link_document", data + 1, size - 1);
        if (target.empty())
            return 0;
        chmod(target.c_str(), (mode & 2) ? 0755 : 0644);
    } else {
        target = TrimLinkTarget(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    }
    if (!IsSafeLinkTarget(target))
        return 0;
    for (const char c : target)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            std::abort();
    if (HasScheme(target, "http://") || HasScheme(target, "https://") || HasScheme(target, "mailto:"))
        return 0;
    // A document link is a path as documents write them (a drive letter,
    // back slashes): it names the file the mapped path names.
    const std::string path = StvPosixPathFromAnsi(target.c_str());
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 0111) != 0)
        std::abort();
    return 0;
}
