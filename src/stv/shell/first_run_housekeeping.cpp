/*
 * Loads the program's startup settings, registers its file types under HKEY_CLASSES_ROOT and
 * clears out leftovers kept in the Windows profile (WIN.INI). LoadStartupSettings reads the
 * extension overrides first, because the registration that follows looks up the extensions.
 * FirstRunHousekeeping runs that same load, then carries old profile values into the settings,
 * registers again with force and removes obsolete fonts. RegisterFileAssociations either claims
 * extensions one by one or writes the full set of icons and commands. Both ways go through
 * AskReplaceAssociation before displacing another program's entry, and it remembers answers in the
 * settings.
 */
#include "stv/shell/first_run_housekeeping.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "velmar/settings/file_kind_extensions.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/platform_services.h"
#include "velmar/view/handle_size.h"
#include "win32/shellapi.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"
#include "win32/winreg.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

// These initial values equal the defaults LoadStartupSettings passes for the two settings, so code
// that reads a flag before the load sees what it would see with nothing stored.
bool TovrilFlag = false;
bool ClippingFlag = true;

namespace {

constexpr int kOldSectionStringId = 2132;
constexpr const char* kOldDriverSections[] = {"MIDIDRVR", "MPUDRVR", "C1DRVR", "MMEDRVR", "IMFDRVR", "SBLDRVR"};
// The range includes both ends. Each string holds a font name and its file name joined by an
// equals sign.
constexpr int kFirstObsoleteFontId = 2110;
constexpr int kLastObsoleteFontId = 2120;
constexpr int kDeleteOldSectionsMessage = IDS_DELETE_OLD_SECTIONS_MESSAGE;
constexpr int kRemoveFontsMessage = IDS_REMOVE_FONTS_MESSAGE;
constexpr int kExtensionOwnedMessage = IDS_EXTENSION_OWNED_MESSAGE;
constexpr int kOpenCommandMessage = IDS_OPEN_COMMAND_MESSAGE;
constexpr int kQuestionDialog = IDD_QUESTION;
constexpr int kQuestionTextItem = 10;
constexpr int kDontAskAgainItem = 11;
constexpr int kOpenArgumentsStringId = 2208;
constexpr int kPrintArgumentsStringId = 2209;
// Just this many leading characters decide whether an extension is already ours, so identifiers
// that differ only after the 24th count as the same.
constexpr int kComparedIdentifierLength = 24;
constexpr const char* kInstallPathKey = "Software\\Tessitron\\StavioVistel\\InstallPath";

// The identifier string comes from the executable's own resources and names the registry key; the
// description goes through LoadResString. The flags tell which verbs get a command. The first
// entry is special: its key tells whether the program has been registered, and its open command
// stands for the whole table.
struct FileType {
    int identifierId;
    int descriptionId;
    int icon;
    bool open;
    bool print;
};

// Table order, which is the order the descriptions are written in.
constexpr FileType kFileTypes[] = {
    {2200, 7850, 5, true, true},   {2201, 7851, 4, true, true},  {2202, 7852, 3, true, true},
    {2203, 7853, 2, false, false}, {2211, 7855, 6, true, false}, {2217, 8226, 12, true, false},
    {2212, 7857, 9, true, false},  {2213, 7858, 7, false, false}, {2214, 7859, 10, false, false},
    {2215, 7870, 8, false, false},
};

// Ties a file kind, whose extension can be overridden, to the identifier that should own it and to
// the setting that silences the question.
struct ClaimedExtension {
    int fileKind;
    int identifierId;
    SettingID dontAsk;
};

// Each identifier here also appears in kFileTypes, which SetExtensionOwner needs to find the
// description it publishes.
constexpr ClaimedExtension kClaimedExtensions[] = {
    {kExtensionKindDocument, 2200, kSettingDontAskMusic},     {kExtensionKindTemplate, 2202, kSettingDontAskTemplate},
    {kExtensionKindAutoSave, 2212, kSettingDontAskASV},       {kExtensionKindFontAnnotation, 2213, kSettingDontAskFAN},
    {kExtensionKindPlayback, 2214, kSettingDontAskPLY},       {kExtensionKindLibrary, 2215, kSettingDontAskLIB},
};

std::string HousekeepingString(int id)
{
    // The zeroed buffer makes a missing string come back empty instead of as garbage.
    char text[270] = {};
    LoadStringA(GetModuleHandleA(nullptr), UINT(id), text, sizeof text);
    return text;
}

std::string ResourceText(int id)
{
    char text[270] = {};
    LoadResString(id, text, sizeof text);
    return text;
}

std::string ExecutablePath()
{
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // GetModuleFileNameA returns the buffer size when it had to cut the path, so a length of
    // MAX_PATH counts as failure and gives an empty string.
    return length > 0 && length < MAX_PATH ? std::string(path) : std::string();
}

// The executable's path in double quotes, at most 258 characters between them.
std::string QuotedExecutable()
{
    std::string path = ExecutablePath();
    if (path.size() > 258)
        path.resize(258);
    return "\"" + path + "\"";
}

// Creates the key, with any missing parents, when it is not there. Names of 128 characters or more
// and values of 270 or more are reported and refused, not cut, so no half-written path reaches the
// registry.
bool SetDefaultValue(HKEY root, const std::string& keyName, const std::string& value)
{
    if (keyName.size() >= 128 || value.size() >= 270) {
        ReportStringOverflow();
        return false;
    }
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, keyName.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    // A null value name addresses the key's default value. The size counts the terminating zero,
    // which REG_SZ data has to include.
    const LSTATUS status = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                          DWORD(value.size() + 1));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

// The key's default value; false when the key is missing or unreadable.
bool ReadDefaultValue(HKEY root, const std::string& keyName, char* buffer, DWORD size, bool* keyMissing)
{
    if (keyMissing)
        *keyMissing = false;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, keyName.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        if (keyMissing)
            *keyMissing = true;
        return false;
    }
    DWORD type = 0;
    DWORD length = size;
    std::memset(buffer, 0, size);
    const LSTATUS status = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &length);
    RegCloseKey(key);
    // The key exists but has no default value. That counts as a successful read of an empty
    // string, so callers can tell it from a missing key and from a failed read.
    if (status == ERROR_FILE_NOT_FOUND) {
        buffer[0] = 0;
        return true;
    }
    return status == ERROR_SUCCESS;
}

bool KeyExists(HKEY root, const std::string& keyName)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, keyName.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool WriteIcon(const FileType& type)
{
    // The form is path, comma, icon number, without quotes; the first file type's value ends in
    // ",5".
    char value[270];
    std::snprintf(value, sizeof value, "%s,%d", ExecutablePath().c_str(), type.icon);
    return SetDefaultValue(HKEY_CLASSES_ROOT, HousekeepingString(type.identifierId) + "\\DefaultIcon", value);
}

// The arguments string is joined directly to the closing quote, so a blank between program and
// arguments has to be part of that string.
bool WriteVerb(const FileType& type, const char* verb, int argumentsId)
{
    return SetDefaultValue(HKEY_CLASSES_ROOT, HousekeepingString(type.identifierId) + "\\shell\\" + verb + "\\command",
                           QuotedExecutable() + HousekeepingString(argumentsId));
}

// The first item of a command: up to the closing quote when it starts with
// one, else up to the first blank, else the whole value.
std::string FirstItemOf(const std::string& command)
{
    // The quotes stay in the result: "C:\My Apps\a.exe" /p, with its path quoted, gives the path
    // still in quotes, while a.exe /p gives a.exe.
    if (!command.empty() && command[0] == '"') {
        const size_t close = command.find('"', 1);
        if (close != std::string::npos)
            return command.substr(0, close + 1);
        return command;
    }
    const size_t blank = command.find(' ');
    return blank == std::string::npos ? command : command.substr(0, blank);
}

// Lives on the stack of AskReplaceAssociation while the modal dialog runs. It carries the text in
// and the state of the check box out.
struct QuestionState {
    std::string text;
    bool dontAskAgain = false;
};

INT_PTR CALLBACK QuestionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        auto* state = reinterpret_cast<QuestionState*>(lParam);
        SetDlgItemTextA(dialog, kQuestionTextItem, state->text.c_str());
        return TRUE;
    }
    if (message == WM_COMMAND) {
        const int id = LOWORD(wParam);
        if (id == IDYES || id == IDNO || id == IDCANCEL) {
            // The check box has to be read before EndDialog, while the dialog still exists. The
            // pointer is null if a command arrives before WM_INITDIALOG has stored it.
            auto* state = reinterpret_cast<QuestionState*>(GetWindowLongPtrA(dialog, DWLP_USER));
            if (state)
                state->dontAskAgain = IsDlgButtonChecked(dialog, kDontAskAgainItem) == BST_CHECKED;
            EndDialog(dialog, id);
            return TRUE;
        }
    }
    return FALSE;
}

}  // namespace

void LoadStartupSettings()
{
    // Must come before the registration, which asks GetFileKindExtension for the extensions to
    // claim.
    LoadFileKindExtensionOverrides();
    RegisterFileAssociations(false);
    // The handle size reads its keys itself (a tenth of the screen's dots
    // per inch, at least 4, when 0 or missing).
    GetHandleWidth();
    TovrilFlag = GetSettingBool(kSettingTovril, false);
    ClippingFlag = GetSettingBool(kSettingClipping, true);
    InitProgramFolders();
}

int AskMessage(unsigned type, int stringId)
{
    return StvMessageBox(nullptr, type, stringId);
}

bool FirstRunHousekeeping()
{
    LoadStartupSettings();
    const std::string oldSection = HousekeepingString(kOldSectionStringId);
    // Old profile values are copied before the section can be deleted below, and before the
    // defaults 0 and 3 are set further down, so a carried-over value takes precedence.
    if (!GetSettingBool(kSettingInit, false)) {
        char value[63] = {};
        if (GetProfileStringA(oldSection.c_str(), "MIDISendSync", "", value, sizeof value) > 0)
            SetSettingIfMissing(kSettingMIDISendSync, value);
        if (GetProfileStringA(oldSection.c_str(), "MIDIEcho", "", value, sizeof value) > 0)
            SetSettingIfMissing(kSettingMIDIEcho, value);
        // The question appears only when the old section has a nonzero Init, so a machine without
        // the old section is not asked.
        if (GetProfileIntA(oldSection.c_str(), "Init", 0) != 0 &&
            AskMessage(MB_YESNO | MB_ICONQUESTION, kDeleteOldSectionsMessage) == IDYES) {
            // A null key name deletes the entire section. The loop then does the same for 18
            // driver sections, such as MIDIDRVR, MIDIDRVR.EXE and MIDIDRVR.DLL.
            WriteProfileStringA(oldSection.c_str(), nullptr, nullptr);
            for (const char* driver : kOldDriverSections)
                for (const char* suffix : {"", ".EXE", ".DLL"})
                    WriteProfileStringA((std::string(driver) + suffix).c_str(), nullptr, nullptr);
        }
    }
    // The load above registered without force; this pass also refreshes the install path,
    // descriptions and first icon where the types were already known.
    RegisterFileAssociations(true);
    SetSettingIntIfMissing(kSettingMIDISendSync, 0);
    SetSettingIntIfMissing(kSettingMIDIEcho, 3);
    bool asked = false;
    bool removed = false;
    for (int id = kFirstObsoleteFontId; id <= kLastObsoleteFontId; ++id) {
        const std::string entry = HousekeepingString(id);
        // An entry without an equals sign, including the empty result for a missing string, is
        // skipped.
        const size_t equals = entry.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string fontName = entry.substr(0, equals);
        const std::string fileName = entry.substr(equals + 1);
        char present[128] = {};
        // A font not listed in the profile is passed over before the question, so the person is
        // asked only when there is something to remove.
        if (GetProfileStringA("fonts", fontName.c_str(), "", present, sizeof present) == 0)
            continue;
        // One answer covers the whole range; anything but Yes leaves the remaining fonts alone.
        if (!asked) {
            asked = true;
            if (AskMessage(MB_YESNO | MB_ICONQUESTION, kRemoveFontsMessage) != IDYES)
                break;
        }
        if (RemoveFontResourceA(fileName.c_str()))
            removed = true;
        // The profile entry goes even when RemoveFontResourceA failed, for instance because the
        // font was not loaded.
        WriteProfileStringA("fonts", fontName.c_str(), nullptr);
    }
    // Other programs are told only if a font was really unloaded. The "fonts" text names the
    // profile section that changed.
    if (removed) {
        SendMessageA(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>("fonts"));
        SendMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
        // With Init gone, the test of the old section reads 0 on a later run and its deletion is
        // not offered again.
        WriteProfileStringA(oldSection.c_str(), "Init", nullptr);
    }
    SetSettingIntIfMissing(kSettingNewWinScroll, 0);
    return true;
}

// Without force, and with the first type's key present, this only claims extensions. Otherwise it
// writes the types and claims none, so on a fresh machine the extensions wait for a later unforced
// call.
bool RegisterFileAssociations(bool force)
{
    const std::string binary = HousekeepingString(kFileTypes[0].identifierId);
    if (!KeyExists(HKEY_CLASSES_ROOT, binary))
        force = true;
    if (!force) {
        for (const ClaimedExtension& claim : kClaimedExtensions)
            SetExtensionOwner(HousekeepingString(claim.identifierId).c_str(), GetFileKindExtension(claim.fileKind),
                              kComparedIdentifierLength, claim.dontAsk);
        return true;
    }
    // A failure here, such as no right to write to HKEY_LOCAL_MACHINE, ends the registration
    // before any type is written.
    if (!SetDefaultValue(HKEY_LOCAL_MACHINE, kInstallPathKey, ExecutablePath()))
        return false;
    for (const FileType& type : kFileTypes)
        SetDefaultValue(HKEY_CLASSES_ROOT, HousekeepingString(type.identifierId), ResourceText(type.descriptionId));
    if (!WriteIcon(kFileTypes[0]))
        return false;
    const std::string quoted = QuotedExecutable();
    const std::string openKey = binary + "\\shell\\open\\command";
    bool writeCommands = true;
    char current[270] = {};
    bool missing = false;
    // A missing open command is written without asking. An existing one is either recognised as
    // ours or put to the person.
    if (ReadDefaultValue(HKEY_CLASSES_ROOT, openKey, current, sizeof current, &missing) || !missing) {
        // The comparison ignores case and stops at the closing quote, so our own command matches
        // whatever arguments follow it.
        if (strncasecmp(current, quoted.c_str(), quoted.size()) == 0) {
            writeCommands = false;
        } else {
            const std::string other = FirstItemOf(current);
            writeCommands = AskReplaceAssociation(kOpenCommandMessage, quoted.c_str(), other.c_str(), nullptr,
                                                  kSettingDontAskApp);
        }
    }
    // Keeping the present command is a success, but it also leaves the icons and verbs of the
    // other types unwritten.
    if (!writeCommands)
        return true;
    for (size_t i = 0; i < sizeof kFileTypes / sizeof kFileTypes[0]; ++i) {
        const FileType& type = kFileTypes[i];
        // The first type's icon was written above, before the question about the open command.
        if (i > 0 && !WriteIcon(type))
            return false;
        if (type.open && !WriteVerb(type, "open", kOpenArgumentsStringId))
            return false;
        if (type.print && !WriteVerb(type, "print", kPrintArgumentsStringId))
            return false;
    }
    return true;
}

// A missing or empty owner is replaced without asking, an unreadable one is left alone, and one
// that already matches needs no work. Any other owner is replaced only after a Yes.
void SetExtensionOwner(const char* identifier, const char* extension, int comparedLength, SettingID setting)
{
    if (!identifier || !extension || !extension[0])
        return;
    // One byte more than the size passed on, so a stored value of 100 bytes without a terminator
    // still ends in a zero.
    char current[101] = {};
    bool missing = false;
    const bool readable = ReadDefaultValue(HKEY_CLASSES_ROOT, extension, current, 100, &missing);
    bool write = false;
    if (missing)
        write = true;
    else if (!readable)
        return;
    else if (current[0] == 0)
        write = true;
    else if (std::strncmp(current, identifier, size_t(std::min(comparedLength, 100))) == 0)
        return;
    else
        write = AskReplaceAssociation(kExtensionOwnedMessage, identifier, current, extension, setting);
    if (!write)
        return;
    SetDefaultValue(HKEY_CLASSES_ROOT, extension, identifier);
    // Verbs stored directly under the extension belong to the former owner and could stand beside
    // those of the new identifier.
    RegDeleteTreeA(HKEY_CLASSES_ROOT, (std::string(extension) + "\\shell").c_str());
    std::string description;
    for (const FileType& type : kFileTypes)
        if (HousekeepingString(type.identifierId) == identifier)
            description = ResourceText(type.descriptionId);
    StvPublishFileType(extension, identifier, description.c_str());
}

// The two questions store their setting differently. For an extension it is a flag: true means
// keep the other owner without asking. For the open command 0 means keep, 1 means replace, and 2,
// the default, means ask.
bool AskReplaceAssociation(int messageId, const char* newValue, const char* currentValue, const char* extension,
                           SettingID setting)
{
    if (messageId == kExtensionOwnedMessage) {
        if (GetSettingBool(setting, false))
            return false;
    } else {
        const int stored = GetSettingInt(setting, 2);
        if (stored == 0)
            return false;
        if (stored == 1)
            return true;
    }
    char format[270] = {};
    LoadResString(messageId, format, sizeof format);
    char text[1024] = {};
    // The placeholders must match in order: extension, current owner, new owner here; current and
    // new program in the other message.
    if (messageId == kExtensionOwnedMessage)
        std::snprintf(text, sizeof text, format, extension ? extension : "", currentValue ? currentValue : "",
                      newValue ? newValue : "");
    else
        std::snprintf(text, sizeof text, format, currentValue ? currentValue : "", newValue ? newValue : "");
    QuestionState state;
    state.text = text;
    const INT_PTR answer = DialogBoxParamA(ResourceLibraryHandle, MAKEINTRESOURCEA(kQuestionDialog), nullptr,
                                           QuestionProc, reinterpret_cast<LPARAM>(&state));
    if (answer == IDYES) {
        // A ticked Yes is remembered only for the open command, since the extension flag can
        // express nothing but a refusal.
        if (state.dontAskAgain && messageId == kOpenCommandMessage)
            SetSettingInt(setting, 1);
        return true;
    }
    // A ticked No stores the refusing value of each scheme, 1 for an extension and 0 for the open
    // command. Cancel, or a dialog that could not be shown, refuses this once and stores nothing.
    if (answer == IDNO && state.dontAskAgain)
        SetSettingInt(setting, messageId == kExtensionOwnedMessage ? 1 : 0);
    return false;
}
