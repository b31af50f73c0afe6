// Processor, operating-system and memory texts, today's date and window
// centring (system_helpers.h).
#include "zalib/system_helpers.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "win32/winbase.h"
#include "win32/winreg.h"
#include "win32/winuser.h"

namespace zaLib {

namespace {

constexpr const char* kProcessorKey = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
constexpr const char* kProductOptionsKey = "SYSTEM\\CurrentControlSet\\Control\\ProductOptions";
constexpr const char* kServicePack6aKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Hotfix\\Q246009";
constexpr DWORD kProcessorNameBytes = 256;
constexpr DWORD kProductTypeBytes = 80;
constexpr int32_t kGigahertzFrom = 1000;

// Platforms, product types and suite flags of the version record.
constexpr DWORD kPlatformWin32s = 0;
constexpr DWORD kPlatformWindows = 1;
constexpr DWORD kPlatformNT = 2;
constexpr BYTE kProductWorkstation = 1;
constexpr WORD kSuiteEnterprise = 0x0002;
constexpr WORD kSuiteDatacenter = 0x0080;
constexpr WORD kSuitePersonal = 0x0200;
constexpr WORD kSuiteBlade = 0x0400;
constexpr int kMetricServerR2 = 89;

CharString ReadText(HKEY root, const char* path, const char* name, DWORD most, bool* opened = nullptr)
{
    if (opened)
        *opened = false;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return CharString();
    if (opened)
        *opened = true;
    std::string buffer(most + 1, '\0');
    DWORD size = most;
    DWORD type = REG_NONE;
    const LSTATUS status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return CharString();
    buffer.resize(std::min<size_t>(size, most));
    return CharString(buffer.c_str());
}

bool KeyExists(HKEY root, const char* path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// The processor's name built from its vendor and family where the system
// gives no name.
CharString BuiltProcessorName(const CharString& vendor, const SYSTEM_INFO& system, DWORD platform)
{
    CharString name = vendor.IsEmpty() ? CharString("Intel") : vendor;
    if (platform == kPlatformNT) {
        const int model = system.wProcessorRevision >> 8;
        switch (system.wProcessorLevel) {
        case 3:
            name += CharString::Format(" 80386 Model %d", model);
            break;
        case 4:
            name += CharString::Format(" 80486 Model %d", model);
            break;
        case 5:
            name += CharString::Format(" Pentium Model %d", model);
            break;
        case 6:
            name += " Pentium";
            switch (model) {
            case 6:
                name += " Pro";
                break;
            case 7:
                name += " II";
                break;
            case 8:
                name += " III";
                break;
            case 9:
                name += " IV";
                break;
            default:
                name += CharString::Format(" Model %d", model);
                break;
            }
            break;
        default:
            break;
        }
        return name;
    }
    switch (system.dwProcessorType) {
    case 386:
        name += " 386";
        break;
    case 486:
        name += " 486";
        break;
    case 586:
        name += " Pentium";
        break;
    case 2200:
        name += " Pentium IA64";
        break;
    default:
        name += CharString::Format(" %lu", static_cast<unsigned long>(system.dwProcessorType));
        break;
    }
    return name;
}

// The weekday of a date of the Gregorian calendar, 0 = Sunday.
int DayOfWeek(int year, int month, int day)
{
    static const int kMonthOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3)
        year -= 1;
    return (year + year / 4 - year / 100 + year / 400 + kMonthOffsets[(month - 1) % 12] + day) % 7;
}

}  // namespace

CharString FormatProcessorSpeed(int32_t mhz)
{
    if (mhz >= kGigahertzFrom)
        return CharString::Format(" at %.1lf GHz", double((mhz + 50) / 100) / 10.0);
    return CharString::Format(" at %d MHz", int(mhz));
}

CharString GetProcessorDescription()
{
    bool opened = false;
    CharString name = ReadText(HKEY_LOCAL_MACHINE, kProcessorKey, "ProcessorNameString", kProcessorNameBytes, &opened);
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    if (name.IsEmpty() && opened) {
        const CharString vendor = ReadText(HKEY_LOCAL_MACHINE, kProcessorKey, "VendorIdentifier", kProcessorNameBytes);
        OSVERSIONINFOA version{};
        version.dwOSVersionInfoSize = sizeof version;
        const DWORD platform = GetVersionExA(&version) ? version.dwPlatformId : kPlatformNT;
        name = BuiltProcessorName(vendor, system, platform);
    }
    name += FormatProcessorSpeed(GetProcessorSpeedMHz());
    if (system.dwNumberOfProcessors > 1)
        name += CharString::Format(" (x%lu)", static_cast<unsigned long>(system.dwNumberOfProcessors));
    return name;
}

CharString FormatOSDescription(const OSFacts& facts)
{
    const OSVERSIONINFOEXA& v = facts.version;
    const DWORD major = v.dwMajorVersion;
    const DWORD minor = v.dwMinorVersion;
    const bool x64 = facts.architecture == PROCESSOR_ARCHITECTURE_AMD64;
    const bool itanium = facts.architecture == PROCESSOR_ARCHITECTURE_IA64;
    const WORD suite = v.wSuiteMask;
    CharString text("Microsoft Windows ");
    switch (v.dwPlatformId) {
    case kPlatformWin32s:
        text += "Win32s ";
        break;
    case kPlatformWindows: {
        const char mark = v.szCSDVersion[0] ? v.szCSDVersion[1] : '\0';
        if (major == 4 && minor == 0) {
            text += "95 ";
            if (mark == 'C' || mark == 'B')
                text += "OSR2 ";
        } else if (major == 4 && minor == 10) {
            text += "98 ";
            if (mark == 'A' || mark == 'B')
                text += "SE ";
        } else if (major == 4 && minor == 90) {
            text += "Me ";
        }
        text += CharString::Format(" (Build %lu) ", static_cast<unsigned long>(v.dwBuildNumber & 0xFFFF));
        break;
    }
    case kPlatformNT: {
        const bool workstation = v.wProductType == kProductWorkstation;
        if (major == 6 && minor == 0)
            text += workstation ? "Vista " : "Server \"Longhorn\" ";
        else if (major == 5 && minor == 2) {
            if (facts.serverR2 != 0)
                text += "Server 2003 \"R2\" ";
            else if (workstation && x64)
                text += "XP Professional x64 Edition ";
            else
                text += "Server 2003 ";
        } else if (major == 5 && minor == 1)
            text += "XP ";
        else if (major == 5 && minor == 0)
            text += "2000 ";
        else if (major <= 4)
            text += "NT ";

        if (facts.extended) {
            if (workstation && !x64) {
                if (major == 4)
                    text += "Workstation 4.0 ";
                else if (suite & kSuitePersonal)
                    text += "Home Edition ";
                else
                    text += "Professional ";
            } else if (!workstation) {
                if (major == 5 && minor == 2) {
                    if (itanium) {
                        if (suite & kSuiteDatacenter)
                            text += "Datacenter Edition for Itanium-based Systems";
                        else if (suite & kSuiteEnterprise)
                            text += "Enterprise Edition for Itanium-based Systems";
                    } else if (x64) {
                        if (suite & kSuiteDatacenter)
                            text += "Datacenter x64 Edition ";
                        else if (suite & kSuiteEnterprise)
                            text += "Enterprise x64 Edition ";
                        else
                            text += "Standard x64 Edition ";
                    } else {
                        if (suite & kSuiteDatacenter)
                            text += "Datacenter Edition ";
                        else if (suite & kSuiteEnterprise)
                            text += "Enterprise Edition ";
                        else if (suite & kSuiteBlade)
                            text += "Web Edition ";
                        else
                            text += "Standard Edition ";
                    }
                } else if (major == 5 && minor == 0) {
                    if (suite & kSuiteDatacenter)
                        text += "Datacenter Server ";
                    else if (suite & kSuiteEnterprise)
                        text += "Advanced Server ";
                    else
                        text += "Server ";
                } else if (major < 5) {
                    text += (suite & kSuiteEnterprise) ? "Server 4.0, Enterprise Edition " : "Server 4.0 ";
                }
            }
        } else {
            if (!facts.productType.IsEmpty()) {
                const char* type = facts.productType.GetText();
                if (strcasecmp(type, "WINNT") == 0)
                    text += "Workstation ";
                else if (strcasecmp(type, "LANMANNT") == 0)
                    text += "Server ";
                else if (strcasecmp(type, "SERVERNT") == 0)
                    text += "Advanced Server ";
            }
            text += CharString::Format("version %lu.%lu ", static_cast<unsigned long>(major),
                                       static_cast<unsigned long>(minor));
        }

        if (major == 4 && std::strcmp(v.szCSDVersion, "Service Pack 6") == 0 && facts.servicePack6a)
            text += "Service Pack 6a ";
        else
            text += CharString(v.szCSDVersion);
        text += CharString::Format(" (Build %lu) ", static_cast<unsigned long>(v.dwBuildNumber));
        break;
    }
    default:
        break;
    }
    return text;
}

CharString GetOSDescription()
{
    OSFacts facts{};
    facts.version.dwOSVersionInfoSize = sizeof facts.version;
    facts.extended = GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&facts.version)) != FALSE;
    if (!facts.extended) {
        facts.version = OSVERSIONINFOEXA{};
        facts.version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
        if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&facts.version)))
            return CharString();
        facts.productType = ReadText(HKEY_LOCAL_MACHINE, kProductOptionsKey, "ProductType", kProductTypeBytes);
    }
    // The system information of the machine itself: this platform always has
    // the native call, so there is no older one to fall back on.
    SYSTEM_INFO system{};
    GetNativeSystemInfo(&system);
    facts.architecture = system.wProcessorArchitecture;
    facts.serverR2 = GetSystemMetrics(kMetricServerR2);
    facts.servicePack6a = facts.version.dwMajorVersion == 4 && KeyExists(HKEY_LOCAL_MACHINE, kServicePack6aKey);
    return FormatOSDescription(facts);
}

uint32_t GetPhysicalMemory(int32_t which)
{
    if (which != kPhysicalMemoryTotal && which != kPhysicalMemoryAvailable)
        return 0;
    MEMORYSTATUS status{};
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    const SIZE_T bytes = which == kPhysicalMemoryTotal ? status.dwTotalPhys : status.dwAvailPhys;
    return uint32_t(std::min<SIZE_T>(bytes, 0xFFFFFFFFu));
}

void FormatDate(CharString& text, const SYSTEMTIME& date)
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int month = std::clamp(int(date.wMonth), 1, 12);
    const int day = std::clamp(int(date.wDay), 1, 31);
    const int year = std::clamp(int(date.wYear), 1, 9999);
    // The weekday from the date itself, so that a date made by hand names it right.
    text = CharString::Format("%s, %s %02d, %04d", kDays[DayOfWeek(year, month, day)], kMonths[month - 1], day, year);
}

void FormatToday(CharString& text)
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    FormatDate(text, now);
}

void CenterWindowOnScreen(HWND window)
{
    RECT frame{};
    if (!window || !GetWindowRect(window, &frame))
        return;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2;
    if (x != frame.left || y != frame.top)
        MoveWindow(window, x, y, width, height, TRUE);
}

}  // namespace zaLib
