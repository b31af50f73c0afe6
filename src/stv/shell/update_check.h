// The update check's pieces that stand alone: its registry values, the day
// stamp, when a check falls due and the reading of the update information.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "win32/wintypes.h"

constexpr const char* kUpdateCheckKey = "Software\\Tessitron\\StavioVistel\\UpdateCheck";

// A DWORD of the update-check key; the default when the key or value is
// missing. Writing creates the key; failures are ignored.
DWORD ReadUpdateCheckValue(const char* name, DWORD defaultValue);
void WriteUpdateCheckValue(const char* name, DWORD value);
DWORD GetInstallerVersion();      // 0x7FFFFFFF when missing
DWORD GetLastUpdateCheck();       // 0
DWORD GetUpdateCheckFrequency();  // 7
bool GetShowUpdateErrorDialog();  // true only for the value 1
void SetShowUpdateErrorDialog(bool on);

// Years since 1900 times 365 plus the 0-based day of the year (UTC).
int32_t GetTodayDayStamp();
// An automatic check runs when today minus the last check is at least the
// frequency; a forced one always.
bool IsUpdateCheckDue(int32_t today, int32_t lastCheck, int32_t frequency, bool forced);
// The stamp a declined offer leaves: the next automatic check on the next day.
int32_t DeclinedOfferStamp(int32_t today, int32_t frequency);

// What the update information announces.
struct UpdateInfo {
    bool versionFound = false;
    bool addressFound = false;
    int32_t version = 0;
    std::string address;
};
// Lines of key "=" value: "Latest Version WIN" (a decimal number) and
// "Installer URL WIN" (trimmed); keys trimmed at their end and compared
// without regard to case; other lines skipped.
UpdateInfo ParseUpdateInfoText(std::string_view text);
UpdateInfo ParseUpdateInfo(const char* path);
