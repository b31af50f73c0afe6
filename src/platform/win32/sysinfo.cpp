// What the program asks of the system it runs on: the temporary folder and
// the version. The version is that of an NT-family Windows 6.1, so that code
// choosing between the old and the new Windows families takes the new one.
#include "win32/winbase.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr DWORD kMajorVersion = 6;
constexpr DWORD kMinorVersion = 1;
constexpr DWORD kBuildNumber = 7601;
constexpr const char* kServicePack = "Service Pack 1";

}  // namespace

extern "C" {

DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer)
{
    const char* folder = std::getenv("TMPDIR");
    std::string path = (folder && folder[0]) ? folder : "/tmp";
    if (path.back() != '/')
        path += '/';
    if (!buffer || path.size() + 1 > size)
        return DWORD(path.size() + 1);
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return DWORD(path.size());
}

DWORD WINAPI GetVersion()
{
    // Low byte major, next byte minor, build in the high word; the top bit
    // would mark the old Windows family.
    return kMajorVersion | (kMinorVersion << 8) | (kBuildNumber << 16);
}

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info)
{
    if (!info || (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA) &&
                  info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXA))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    const DWORD recordSize = info->dwOSVersionInfoSize;
    std::memset(reinterpret_cast<char*>(info) + sizeof(DWORD), 0, recordSize - sizeof(DWORD));
    info->dwMajorVersion = kMajorVersion;
    info->dwMinorVersion = kMinorVersion;
    info->dwBuildNumber = kBuildNumber;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::strcpy(info->szCSDVersion, kServicePack);
    if (recordSize == sizeof(OSVERSIONINFOEXA)) {
        auto* extended = reinterpret_cast<LPOSVERSIONINFOEXA>(info);
        extended->wServicePackMajor = 1;
        extended->wProductType = 1;  // a workstation
    }
    return TRUE;
}

}  // extern "C"
