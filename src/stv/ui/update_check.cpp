/*
 * Looks for a newer installer by downloading a small text file, reading two keys from it and
 * either offering the announced address or recording the day. Control runs from
 * CheckForUpdatesIfDue through RunUpdateCheck to OfferInstaller, with the dialogs and the shell
 * call hanging off that path. The shared state is a set of DWORD values under one registry key,
 * through which the dialogs and later checks influence each other. In a check the last-check stamp
 * is written only after the information was read, so a failed attempt leaves the next one due.
 */
#include "stv/ui/update_check.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "velmar/settings/folder_paths.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/util/dialog_number_fields.h"
#include "velmar/util/http_download.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/stdio_file.h"
#include "win32/shellapi.h"
#include "win32/winbase.h"
#include "win32/winreg.h"
#include "win32/winuser.h"

namespace {

// Returns a view into the caller's text, so the result lives no longer than that text. The casts
// to unsigned char matter because std::isspace must not be given a negative value.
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
    // The copy gives strtol the terminating zero that a string_view does not promise.
    const std::string text(Trimmed(value));
    if (text.empty())
        return false;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would otherwise reject a
    // good number.
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    // No digits leaves end at the start. The explicit bounds are needed where long has 64 bits and
    // strtol itself accepts more than an int32_t holds. Text after the digits is ignored: "2015b"
    // gives 2015.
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
    // The size must come back as exactly four bytes; a shorter value would fill only part of the
    // number and counts as missing.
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

// The default is the largest int32_t, so with no registered version no announced version can be
// greater and nothing is offered.
DWORD GetInstallerVersion()
{
    return ReadUpdateCheckValue("InstallerVersion", 0x7FFFFFFF);
}

DWORD GetMinorInstallerVersion()
{
    return ReadUpdateCheckValue("MinorInstallerVersion", 0x7FFFFFFF);
}

// A missing stamp reads as 0, far below any present day stamp, so the first automatic check is due
// at once.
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

// Stamps are meant for subtraction, not for turning back into dates. The last day of a leap year
// shares its stamp with the following 1 January: 124 * 365 + 365 and 125 * 365 + 0 are both 45625.
int32_t GetTodayDayStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return int32_t(utc.tm_year) * 365 + int32_t(utc.tm_yday);
}

bool IsUpdateCheckDue(int32_t today, int32_t lastCheck, int32_t frequency, bool forced)
{
    // The subtraction is done in 64 bits because the stored values are arbitrary DWORDs and could
    // overflow an int32_t. With frequency 7 and last check 45260, day 45266 is too early and day
    // 45267 is due.
    return forced || int64_t(today) - int64_t(lastCheck) >= int64_t(frequency);
}

int32_t DeclinedOfferStamp(int32_t today, int32_t frequency)
{
    // Back-dates the stamp so that one more day completes the interval. Today 45260 with frequency
    // 7 gives 45254; tomorrow 45261 - 45254 = 7, which is due.
    return today - frequency + 1;
}

// Reading stops once both keys are found. Until then a repeated key replaces the earlier value,
// and a version that does not parse leaves the search open for a later line.
UpdateInfo ParseUpdateInfoText(std::string_view text)
{
    UpdateInfo info;
    size_t pos = 0;
    while (pos < text.size() && !(info.versionFound && info.addressFound)) {
        // Either character ends a line, so "\r\n" yields an additional empty line, which is
        // skipped for lack of an "=".
        size_t end = text.find_first_of("\n\r", pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front())))
            line.remove_prefix(1);
        // The first "=" splits the line; further ones, as in an address with a query, stay in the
        // value.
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

// A file that cannot be opened gives the same result as one without the keys: both found flags
// false. Binary mode leaves the line ends to the parser.
UpdateInfo ParseUpdateInfo(const char* path)
{
    std::ifstream in(path ? path : "", std::ios::binary);
    if (!in)
        return UpdateInfo{};
    std::stringstream text;
    text << in.rdbuf();
    return ParseUpdateInfoText(text.str());
}

// ---- Opening with the shell -------------------------------------------------------

bool OpenWithShell(const char* target, bool reportFailure)
{
    // ShellExecuteA returns a number dressed as a handle, hence the cast before comparing.
    const INT_PTR answer =
        reinterpret_cast<INT_PTR>(ShellExecuteA(MainWindowHandle, "open", target ? target : "", nullptr, nullptr,
                                                SW_SHOWNORMAL));
    if (answer > 32)
        return true;
    if (reportFailure)
        StvMessageBox(MainWindowHandle, MB_OK | MB_ICONERROR, kShellOpenFailedText);
    return false;
}

bool OpenResourceStringTarget(int stringId, bool reportFailure)
{
    char target[255] = {};
    LoadResString(stringId, target, sizeof target);
    return OpenWithShell(target, reportFailure);
}

bool IsWebAddress(std::string_view address)
{
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        // The strict size test refuses a bare scheme with nothing after it.
        if (address.size() > scheme.size() && SameKey(address.substr(0, scheme.size()), scheme))
            return true;
    }
    return false;
}

// ---- The dialogs --------------------------------------------------------------------

namespace {

void EnableFrequencyItems(HWND dialog, bool on)
{
    // Items absent from the dialog are passed over.
    for (int item : {kUpdateFrequencyLabel, kUpdateFrequencyEdit, kUpdateFrequencyUnit})
        if (HWND window = GetDlgItem(dialog, item))
            EnableWindow(window, on ? TRUE : FALSE);
}

INT_PTR UpdateSettingsCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*)
{
    if (message == WM_INITDIALOG) {
        SetDlgItemInt(dialog, kUpdateFrequencyEdit, GetUpdateCheckFrequency(), FALSE);
        // Read back as a signed 16-bit number: beyond it is refused on OK.
        NoteDialogWholeNumberField(dialog, kUpdateFrequencyEdit, INT16_MIN, INT16_MAX);
        CheckRadioButton(dialog, kUpdateAutomaticOn, kUpdateAutomaticOff, kUpdateAutomaticOn);
        EnableFrequencyItems(dialog, true);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case kUpdateAutomaticOn:
    case kUpdateAutomaticOff:
        // Either radio button lands here, so the state is read from the "on" button instead of
        // from the command's id.
        EnableFrequencyItems(dialog, IsDlgButtonChecked(dialog, kUpdateAutomaticOn) == BST_CHECKED);
        return TRUE;
    case IDOK: {
        WriteUpdateCheckValue("PerformAutoUpdateCheck",
                              IsDlgButtonChecked(dialog, kUpdateAutomaticOn) == BST_CHECKED ? 1 : 2);
        // The field reads as a signed 16-bit number; fewer than one day
        // would check at every start and beyond.
        const int16_t typed = int16_t(GetDlgItemInt(dialog, kUpdateFrequencyEdit, nullptr, TRUE));
        // The stored frequency is thus 1 to 32767. Text that is not a number reads as 0 and
        // becomes 1.
        WriteUpdateCheckValue("UpdateCheckFrequency", DWORD(typed < 1 ? 1 : typed));
        EndDialogBool(dialog, TRUE);
        return TRUE;
    }
    case IDCANCEL:
        EndDialogBool(dialog, FALSE);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR UpdateFailedCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        // The box is inverted: ticked stores 0, which GetShowUpdateErrorDialog reads as false at
        // the next check. Cancel leaves the stored value alone.
        WriteUpdateCheckValue("ShowUpdateErrorDialog",
                              IsDlgButtonChecked(dialog, kUpdateQuietCheckBox) == BST_CHECKED ? 0 : 1);
        EndDialogBool(dialog, TRUE);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, FALSE);
        return TRUE;
    case kUpdateSettingsButton:
        // The settings open on top and this dialog stays open afterwards.
        RunUpdateSettingsDialog(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR NewVersionCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        EndDialogBool(dialog, TRUE);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, FALSE);
        return TRUE;
    case kUpdateSettingsButton:
        RunUpdateSettingsDialog(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

std::string UpdateInfoFilePath()
{
    std::string folder = TempFileFolderPath;
    if (folder.empty()) {
        char temp[kFolderPathSize] = {};
        // On success GetTempPathA returns the length without the terminator; a value of the
        // buffer's size or more means that the path did not fit.
        const DWORD length = GetTempPathA(kFolderPathSize, temp);
        if (length > 0 && length < DWORD(kFolderPathSize))
            folder = temp;
    }
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '/';
    // A file of this check's own, made when its name is free: two checks at
    // once (two instances, or two users sharing the folder) never write into
    // each other's download, and no file of that name laid there beforehand
    // is written through.
    char unique[MAX_PATH] = {};
    // With 0 as its number GetTempFileNameA also creates the file, so the caller has to delete it.
    // If that fails, the fixed name in the folder is used.
    if (!folder.empty() && GetTempFileNameA(folder.c_str(), kUpdateInfoFileName, 0, unique) != 0)
        return unique;
    return folder + kUpdateInfoFileName;
}

}  // namespace

bool RunUpdateSettingsDialog(HWND parent)
{
    return RunDialogBoxBool(kUpdateSettingsDialog, UpdateSettingsCallback, parent, nullptr, nullptr);
}

void ShowUpdateFailedDialog(HWND parent)
{
    RunDialogBoxBool(kUpdateFailedDialog, UpdateFailedCallback, parent, nullptr, nullptr);
}

bool ShowNewVersionDialog(HWND parent)
{
    return RunDialogBoxBool(kNewVersionDialog, NewVersionCallback, parent, nullptr, nullptr);
}

// ---- The check ------------------------------------------------------------------------

void CheckForUpdatesIfDue(int32_t installedOverride, bool forced)
{
    // Read before the check so that one answer holds for the whole run; a forced check respects it
    // too.
    const bool report = GetShowUpdateErrorDialog();
    const int32_t today = GetTodayDayStamp();
    if (!IsUpdateCheckDue(today, int32_t(GetLastUpdateCheck()), int32_t(GetUpdateCheckFrequency()), forced))
        return;
    // A build that names no update information has nothing to look at: the
    // automatic check stays quiet, and only a check the user asked for says
    // that it failed.
    char address[255] = {};
    LoadResString(kUpdateInfoAddressText, address, sizeof address);
    if (!forced && !address[0])
        return;
    RunUpdateCheck(installedOverride, today, report);
}

bool RunUpdateCheck(int32_t installedOverride, int32_t today, bool reportFailures)
{
    char address[255] = {};
    LoadResString(kUpdateInfoAddressText, address, sizeof address);
    const std::string path = UpdateInfoFilePath();
    Tutorix::StdFile file(path.c_str());
    UpdateInfo info;
    if (Tutorix::DownloadToFile(file, address))
        info = ParseUpdateInfo(path.c_str());
    // All three conditions are needed: an address that is not http or https is treated like a
    // failed download and never reaches the shell.
    const bool read = info.versionFound && info.addressFound && IsWebAddress(info.address);
    if (read) {
        // Widening to 64 bits keeps a registry value above 0x7FFFFFFF positive. Equal versions
        // count as up to date.
        const int64_t installed = installedOverride != 0 ? int64_t(installedOverride) : int64_t(GetInstallerVersion());
        if (installed < int64_t(info.version))
            OfferInstaller(info.address.c_str(), today);
        else
            WriteUpdateCheckValue("LastUpdateCheck", DWORD(today));
    } else if (reportFailures) {
        ShowUpdateFailedDialog(nullptr);
    }
    // Must follow the parsing, and runs on success and failure alike so that no temporary file is
    // left by either path.
    file.Delete();
    return read;
}

void OfferInstaller(const char* address, int32_t today)
{
    if (ShowNewVersionDialog(nullptr)) {
        OpenWithShell(address, true);
        // Today is stamped even when the shell could not open the address; that failure has been
        // shown by then.
        WriteUpdateCheckValue("LastUpdateCheck", DWORD(today));
    } else {
        // The frequency is read only after the dialog has closed, because its settings button may
        // just have changed it.
        WriteUpdateCheckValue("LastUpdateCheck", DWORD(DeclinedOfferStamp(today, int32_t(GetUpdateCheckFrequency()))));
    }
}
