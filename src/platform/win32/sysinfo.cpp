// What the program asks of the system it runs on: the temporary folder and
// the version. The version is that of an NT-family Windows 6.1, so that code
// choosing between the old and the new Windows families takes the new one.
#include "win32/cpu_info.h"
#include "win32/winbase.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Answers Windows system queries from uname, sysconf, sysinfo, StvGetCpuInfo and the TMPDIR
// variable. The version is not asked of the system: GetVersion and GetVersionExA both build it
// from the constants below, so the two agree. Nothing is kept between calls, so they may come in
// any order. Where uname, sysconf or sysinfo fails, the record gets a fallback or keeps zeros, and
// the caller is not told.
constexpr DWORD kMajorVersion = 6;
constexpr DWORD kMinorVersion = 1;
constexpr DWORD kBuildNumber = 7601;
constexpr const char* kServicePack = "Service Pack 1";

// The address space a process may use, as 64-bit Windows gives it.
constexpr uintptr_t kLowestAddress = 0x10000;
// The last usable byte, not one past it, hence the + 1 where GlobalMemoryStatus works out the
// size.
constexpr uintptr_t kHighestAddress = 0x7FFFFFFEFFFF;
constexpr DWORD kAllocationGranularity = 0x10000;

// The exact names come before the loose "arm" prefix: "arm64" has to be caught ahead of it, while
// "armv7l" falls through to it. The i?86 test takes "i386" to "i686".
WORD ArchitectureOf(const char* machine)
{
    const std::string name = machine;
    if (name == "x86_64" || name == "amd64")
        return PROCESSOR_ARCHITECTURE_AMD64;
    if (name.size() == 4 && name[0] == 'i' && name[1] >= '3' && name[1] <= '6' && name.substr(2) == "86")
        return PROCESSOR_ARCHITECTURE_INTEL;
    if (name == "aarch64" || name == "arm64")
        return PROCESSOR_ARCHITECTURE_ARM64;
    if (name.rfind("arm", 0) == 0)
        return PROCESSOR_ARCHITECTURE_ARM;
    if (name == "ia64")
        return PROCESSOR_ARCHITECTURE_IA64;
    return PROCESSOR_ARCHITECTURE_UNKNOWN;
}

}  // namespace

extern "C" {

void WINAPI GetNativeSystemInfo(LPSYSTEM_INFO info)
{
    if (!info)
        return;
    *info = SYSTEM_INFO{};
    utsname system{};
    info->wProcessorArchitecture = uname(&system) == 0 ? ArchitectureOf(system.machine) : PROCESSOR_ARCHITECTURE_UNKNOWN;
    const long pageSize = sysconf(_SC_PAGESIZE);
    info->dwPageSize = pageSize > 0 ? DWORD(pageSize) : 4096;
    info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(kLowestAddress);
    info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(kHighestAddress);
    const StvCpuInfo cpu = StvGetCpuInfo();
    info->dwNumberOfProcessors = cpu.count;
    const DWORD maskBits = std::min<DWORD>(cpu.count, DWORD(sizeof(DWORD_PTR) * 8));
    // One bit per processor: 8 of them give (1 << 8) - 1 = 0xFF. A count that fills the mask takes
    // all ones instead, since a shift by the full width is undefined.
    info->dwActiveProcessorMask = maskBits >= sizeof(DWORD_PTR) * 8 ? ~DWORD_PTR(0) : (DWORD_PTR(1) << maskBits) - 1;
    switch (info->wProcessorArchitecture) {
    case PROCESSOR_ARCHITECTURE_AMD64:
        info->dwProcessorType = PROCESSOR_AMD_X8664;
        break;
    case PROCESSOR_ARCHITECTURE_INTEL:
        info->dwProcessorType = PROCESSOR_INTEL_PENTIUM;
        break;
    default:
        info->dwProcessorType = 0;
        break;
    }
    info->dwAllocationGranularity = kAllocationGranularity;
    info->wProcessorLevel = WORD(std::min<DWORD>(cpu.family, 0xFFFF));
    // Model in the high byte, stepping in the low one, each capped so that it cannot spill over:
    // model 0x5E with stepping 3 gives 0x5E03.
    info->wProcessorRevision = WORD((std::min<DWORD>(cpu.model, 0xFF) << 8) | std::min<DWORD>(cpu.stepping, 0xFF));
}

void WINAPI GetSystemInfo(LPSYSTEM_INFO info)
{
    GetNativeSystemInfo(info);
}

void WINAPI GlobalMemoryStatus(LPMEMORYSTATUS status)
{
    if (!status)
        return;
    *status = MEMORYSTATUS{};
    status->dwLength = sizeof(MEMORYSTATUS);
    status->dwTotalVirtual = kHighestAddress - kLowestAddress + 1;
    status->dwAvailVirtual = status->dwTotalVirtual;
    struct sysinfo figures {};
    // On failure the physical and page file figures stay zero; the length and the address space
    // are already filled in.
    if (sysinfo(&figures) != 0)
        return;
    const SIZE_T unit = figures.mem_unit ? figures.mem_unit : 1;
    status->dwTotalPhys = SIZE_T(figures.totalram) * unit;
    // Capped at the total, or the unsigned subtraction for the memory load could wrap.
    status->dwAvailPhys = std::min(SIZE_T(figures.freeram + figures.bufferram) * unit, status->dwTotalPhys);
    status->dwTotalPageFile = status->dwTotalPhys + SIZE_T(figures.totalswap) * unit;
    status->dwAvailPageFile = status->dwAvailPhys + SIZE_T(figures.freeswap) * unit;
    if (status->dwTotalPhys > 0)
        status->dwMemoryLoad = DWORD((status->dwTotalPhys - status->dwAvailPhys) * 100 / status->dwTotalPhys);
}

// The answer counts the terminator only when nothing was written, because the buffer is null or
// too small. For "/tmp/" a size of 6 succeeds and answers 5; a size of 5 answers 6 and leaves the
// buffer alone.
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

// The constants give 0x1DB10106, as 7601 is 0x1DB1.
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
    // Clears no more than the size the caller declared, so the shorter record is not written past
    // its end; the size field itself is kept.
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
