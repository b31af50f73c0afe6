// The update check: its registry values, the day stamp, when a check falls
// due, the download and reading of the update information, the offer to open
// the installer's address in the browser and the three dialogs around it.
// It also holds the shell's "open" of documents and web addresses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr const char* kUpdateCheckKey = "Software\\Tessitron\\StavioVistel\\UpdateCheck";

// A DWORD of the update-check key; the default when the key or value is
// missing. Writing creates the key; failures are ignored.
DWORD ReadUpdateCheckValue(const char* name, DWORD defaultValue);
void WriteUpdateCheckValue(const char* name, DWORD value);
DWORD GetInstallerVersion();      // 0x7FFFFFFF when missing
DWORD GetMinorInstallerVersion(); // 0x7FFFFFFF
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

// The address of the update information (text of the resource library) and
// the name of the file it is downloaded into, in the temporary-files folder
// (the start of a name of the check's own, made unique there).
constexpr int kUpdateInfoAddressText = IDS_UPDATE_INFO_ADDRESS_TEXT;
constexpr const char* kUpdateInfoFileName = "TempInetFile";
// The dialogs: the check failed, its settings, a newer version exists.
constexpr int kUpdateFailedDialog = IDD_UPDATE_FAILED;
constexpr int kUpdateSettingsDialog = IDD_UPDATE_SETTINGS;
constexpr int kNewVersionDialog = IDD_NEW_VERSION;
// Items: the failure dialog's "do not report again" box; the button of the
// failure and new-version dialogs that opens the settings; the settings
// dialog's radio buttons (automatic on, off), its frequency label, edit
// and unit.
constexpr int kUpdateQuietCheckBox = 1199;
constexpr int kUpdateSettingsButton = 5;
constexpr int kUpdateAutomaticOn = 5;
constexpr int kUpdateAutomaticOff = 6;
constexpr int kUpdateFrequencyLabel = 7;
constexpr int kUpdateFrequencyEdit = 8;
constexpr int kUpdateFrequencyUnit = 9;
// The shell could not open a target.
constexpr int kShellOpenFailedText = IDS_SHELL_OPEN_FAILED_TEXT;

// Opens a target (a file, folder or address) with the shell's "open" verb in
// a normal window; false when the shell answers 32 or less. With
// `reportFailure` a failure shows message 8408.
bool OpenWithShell(const char* target, bool reportFailure);
// OpenWithShell on the text of a resource string (at most 254 characters).
bool OpenResourceStringTarget(int stringId, bool reportFailure);

// Whether an announced installer address may go to the browser: an http or
// https address. Anything else (a local file, a program) is never opened,
// since the update information comes from outside.
bool IsWebAddress(std::string_view address);

// The entry point: unless forced, runs only when due and only when the
// resource library names an update address. `installedOverride` 0 means the
// installed version is "InstallerVersion".
void CheckForUpdatesIfDue(int32_t installedOverride, bool forced);
// Downloads and reads the update information; offers the installer when it
// announces a newer version, else stamps today as the last check. A failed
// download, a missing key or an address that is no web address leaves the
// last check as it was and shows dialog 376 when failures are reported.
// Answers whether the information was read.
bool RunUpdateCheck(int32_t installedOverride, int32_t today, bool reportFailures);
// Dialog 5096; accepted: the address opens in the browser and today is the
// last check; declined: the next automatic check falls due tomorrow.
void OfferInstaller(const char* address, int32_t today);

// The dialogs on their own (owner: the main window when none is given).
void ShowUpdateFailedDialog(HWND parent);
bool ShowNewVersionDialog(HWND parent);
bool RunUpdateSettingsDialog(HWND parent);
