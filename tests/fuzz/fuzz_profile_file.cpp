// Profile (INI) files of the platform on any bytes: the section list, each
// section's key list and every value are asked for, as numbers too, and one
// key is written, which rewrites the whole file from what was read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "win32/winbase.h"

namespace {

constexpr DWORD kListSize = 4096;
constexpr int kMostNamesAsked = 16;

// The names of a NUL-separated list ended by two NULs.
std::vector<std::string> Names(const char* list, DWORD length)
{
    std::vector<std::string> names;
    for (DWORD at = 0; at < length && list[at] != 0 && names.size() < kMostNamesAsked;) {
        names.emplace_back(list + at);
        at += DWORD(names.back().size()) + 1;
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = stv_fuzz::WriteInputFile("profile.ini", data, size);
    if (path.empty())
        return 0;
    const char* file = path.c_str();
    std::vector<char> buffer(kListSize);
    const DWORD sectionsLength = GetPrivateProfileStringA(nullptr, nullptr, "", buffer.data(), kListSize, file);
    const std::vector<std::string> sections = Names(buffer.data(), sectionsLength);
    for (const std::string& section : sections) {
        const DWORD keysLength = GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer.data(), kListSize, file);
        for (const std::string& key : Names(buffer.data(), keysLength)) {
            char value[64];
            GetPrivateProfileStringA(section.c_str(), key.c_str(), "default ", value, sizeof value, file);
            GetPrivateProfileIntA(section.c_str(), key.c_str(), -1, file);
        }
    }
    // A short buffer cuts every answer.
    char tiny[2];
    GetPrivateProfileStringA(nullptr, nullptr, "", tiny, sizeof tiny, file);
    const char* section = sections.empty() ? "added" : sections.front().c_str();
    WritePrivateProfileStringA(section, "added", "1", file);
    WritePrivateProfileStringA(section, "added", nullptr, file);
    return 0;
}
