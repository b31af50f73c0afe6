/*
 * Keeps the update check's settings as DWORD values in the registry, works out in whole days
 * whether a check falls due, and reads the announced version and address from key and value lines.
 * Every getter goes through one read function that takes a default, so a missing key needs no
 * handling by callers. The file reader only loads the text and hands it to the text parser.
 * Nothing is cached: each getter reads the registry anew.
 */
#include "stv/shell/update_check.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "win32/winreg.h"

namespace {

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

bool SameKey(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A decimal integer at the start of the value, as "%d" reads it.
bool ParseVersion(std::string_view value, int32_t* out)
{
    // strtol needs a terminated string, which a view does not promise, hence the copy. Text after
    // the digits is ignored, so "12 beta" gives 12.
    const std::string text(Trimmed(value));
    if (text.empty())
        return false;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE || number < INT32_MIN || number > INT32_MAX)
        return false;
    *out = int32_t(number);
    return true;
}

}  // namespace

DWORD ReadUpdateCheckValue(const char* name, DWORD defaultValue)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUpdateCheckKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return defaultValue;
    DWORD value = 0, size = sizeof value, type = 0;
    // A value shorter than four bytes is read successfully but fails the size test; a longer one
    // fails the query. Both give the default.
    const bool read = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) ==
                          ERROR_SUCCESS &&
                      size == sizeof value;
    RegCloseKey(key);
    return read ? value : defaultValue;
}

void WriteUpdateCheckValue(const char* name, DWORD value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kUpdateCheckKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

DWORD GetInstallerVersion()
{
    // No version that ParseVersion accepts is greater than this default.
    return ReadUpdateCheckValue("InstallerVersion", 0x7FFFFFFF);
}

DWORD GetLastUpdateCheck()
{
    return ReadUpdateCheckValue("LastUpdateCheck", 0);
}

DWORD GetUpdateCheckFrequency()
{
    return ReadUpdateCheckValue("UpdateCheckFrequency", 7);
}

bool GetShowUpdateErrorDialog()
{
    return ReadUpdateCheckValue("ShowUpdateErrorDialog", 1) == 1;
}

void SetShowUpdateErrorDialog(bool on)
{
    WriteUpdateCheckValue("ShowUpdateErrorDialog", on ? 1 : 0);
}

int32_t GetTodayDayStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // Year 100 and day 10 give 100 * 365 + 10 = 36510.
    return int32_t(utc.tm_year) * 365 + int32_t(utc.tm_yday);
}

bool IsUpdateCheckDue(int32_t today, int32_t lastCheck, int32_t frequency, bool forced)
{
    // Widened to 64 bits so that the subtraction cannot overflow, whatever stamp the registry
    // held.
    return forced || int64_t(today) - int64_t(lastCheck) >= int64_t(frequency);
}

int32_t DeclinedOfferStamp(int32_t today, int32_t frequency)
{
    // With today 1000 and frequency 7 the stamp is 994: today the difference is 6, not yet due,
    // and tomorrow it is 7.
    return today - frequency + 1;
}

UpdateInfo ParseUpdateInfoText(std::string_view text)
{
    UpdateInfo info;
    size_t pos = 0;
    // Once both entries are found the rest is not read. Until then a repeated key replaces its
    // earlier value.
    while (pos < text.size() && !(info.versionFound && info.addressFound)) {
        size_t end = text.find_first_of("\n\r", pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // May pass the end of the text by one; the loop condition is tested before the next
        // substr. A CR LF pair yields an empty line, skipped below.
        pos = end + 1;
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front())))
            line.remove_prefix(1);
        // The first "=" divides the line, so an address may itself contain "=".
        const size_t equals = line.find('=');
        // The pattern needs a key before "=" and a value after it.
        if (equals == std::string_view::npos || equals == 0 || equals + 1 >= line.size())
            continue;
        std::string_view key = line.substr(0, equals);
        while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back())))
            key.remove_suffix(1);
        const std::string_view value = line.substr(equals + 1);
        if (SameKey(key, "Latest Version WIN")) {
            int32_t version = 0;
            if (ParseVersion(value, &version)) {
                info.version = version;
                info.versionFound = true;
            }
        } else if (SameKey(key, "Installer URL WIN")) {
            info.address = std::string(Trimmed(value));
            info.addressFound = true;
        }
    }
    return info;
}

UpdateInfo ParseUpdateInfo(const char* path)
{
    // A file that cannot be opened gives the same result as one without the two keys: both found
    // flags false.
    std::ifstream in(path ? path : "", std::ios::binary);
    if (!in)
        return UpdateInfo{};
    std::stringstream text;
    text << in.rdbuf();
    return ParseUpdateInfoText(text.str());
}
