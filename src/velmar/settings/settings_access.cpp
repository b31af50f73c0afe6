/*
 * Reads and writes program settings as text in an INI file through the Windows private profile
 * calls. Each access turns the setting's id into a section and a key name from the program's
 * string table. The writers for numbers, booleans and folders all end in SetSettingString, which
 * also renews the look number of the current thread. Scopes on that thread hold the number, and
 * readers compare it to tell whether values they kept are still current.
 */
#include "velmar/settings/settings_access.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "velmar/settings/folder_paths.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/platform_services.h"

#include "win32/winbase.h"

char ProgramIniPath[260] = "Vistel.ini";

namespace {

// Section and key names come from the program's own string table; a missing
// key text gives an empty key name.
struct SettingNames {
    char section[64];
    char key[64];
};

SettingNames NamesOf(SettingID id)
{
    SettingNames names{};
    HMODULE program = GetModuleHandleA(nullptr);
    // The two halves of the id are string ids: 0x00060093 loads string 6 as the section and string
    // 147 as the key.
    LoadStringA(program, id >> 16, names.section, sizeof names.section);
    LoadStringA(program, id & 0xFFFF, names.key, sizeof names.key);
    return names;
}

}  // namespace

int GetSettingString(SettingID id, const char* defaultText, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    const SettingNames names = NamesOf(id);
    return int(GetPrivateProfileStringA(names.section, names.key, defaultText ? defaultText : "", buffer,
                                        DWORD(size), ProgramIniPath));
}

void GetSettingStrings(const SettingID* ids, const char* const* defaultTexts, char* const* buffers, int size,
                       int count)
{
    if (!ids || !buffers || size <= 0 || count <= 0)
        return;
    // The tables below are fixed arrays on the stack, so a longer list is read one by one. A list
    // with mixed sections takes that path too, because the joint read accepts a single section
    // name.
    constexpr int kMostAtOnce = 8;
    bool oneSection = count <= kMostAtOnce;
    for (int i = 1; oneSection && i < count; ++i)
        oneSection = (ids[i] >> 16) == (ids[0] >> 16);
    if (!oneSection) {
        for (int i = 0; i < count; ++i)
            GetSettingString(ids[i], defaultTexts ? defaultTexts[i] : nullptr, buffers[i], size);
        return;
    }
    // One look at the file for all of them: the same answers as reads one
    // after another of a file that does not change in between.
    // The one section's name is read once, each key's as NamesOf reads it.
    const SettingNames first = NamesOf(ids[0]);
    HMODULE program = GetModuleHandleA(nullptr);
    char keyNames[kMostAtOnce][sizeof first.key];
    LPCSTR keys[kMostAtOnce];
    LPCSTR defaults[kMostAtOnce];
    for (int i = 0; i < count; ++i) {
        // NamesOf has already loaded the first key together with the section, so it is copied
        // instead of loaded again.
        if (i == 0)
            std::memcpy(keyNames[0], first.key, sizeof first.key);
        else
            LoadStringA(program, ids[i] & 0xFFFF, keyNames[i], sizeof keyNames[i]);
        keys[i] = keyNames[i];
        defaults[i] = defaultTexts && defaultTexts[i] ? defaultTexts[i] : "";
    }
    StvGetPrivateProfileStringsEachA(first.section, keys, defaults, buffers, DWORD(size), DWORD(count),
                                     ProgramIniPath);
}

int GetSettingInt(SettingID id, int defaultValue)
{
    const SettingNames names = NamesOf(id);
    return int(GetPrivateProfileIntA(names.section, names.key, defaultValue, ProgramIniPath));
}

bool GetSettingBool(SettingID id, bool defaultValue)
{
    return GetSettingInt(id, defaultValue ? 1 : 0) != 0;
}

namespace {

// Each thread's scopes are its own; the numbers are those of the process.
struct SettingsLooks {
    int depth = 0;
    uint32_t number = 0;
};

SettingsLooks& Looks()
{
    // One record per thread: a scope opened on one thread neither changes nor shows its number on
    // another.
    thread_local SettingsLooks looks;
    return looks;
}

// A number no scope has answered before (0 is never one).
uint32_t NextLookNumber()
{
    // Atomic because all threads draw from this one counter. After 4294967295 it wraps to 0, which
    // the loop below skips since 0 means that no scope is open.
    static std::atomic<uint32_t> last{0};
    uint32_t number = ++last;
    while (number == 0)
        number = ++last;
    return number;
}

}  // namespace

SettingsLookScope::SettingsLookScope()
{
    SettingsLooks& looks = Looks();
    // Only the step from depth 0 to 1 draws a number. Nested scopes go on with the outer one's, so
    // at depths 1, 2 and 1 again it stays the same unless a write renews it.
    if (looks.depth++ == 0)
        looks.number = NextLookNumber();
}

SettingsLookScope::~SettingsLookScope()
{
    SettingsLooks& looks = Looks();
    // The end of an inner scope leaves the number alone, so kept values stay usable until the
    // outermost scope ends.
    if (--looks.depth == 0)
        looks.number = 0;
}

uint32_t SettingsLookNumber()
{
    return Looks().number;
}

bool SetSettingString(SettingID id, const char* text)
{
    // What was kept from an earlier look may be what this write replaces.
    SettingsLooks& looks = Looks();
    // Outside a scope the number has to stay 0, so a write there draws none. The renewal does not
    // depend on whether the write below succeeds, and it reaches this thread's scopes only.
    if (looks.depth > 0)
        looks.number = NextLookNumber();
    const SettingNames names = NamesOf(id);
    return WritePrivateProfileStringA(names.section, names.key, text, ProgramIniPath) != 0;
}

bool SetSettingInt(SettingID id, int32_t value)
{
    // The longest value, -2147483648, takes 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return SetSettingString(id, text);
}

bool SetSettingBool(SettingID id, bool value)
{
    return SetSettingString(id, value ? "1" : "0");
}

bool SetSettingIfMissing(SettingID id, const char* text)
{
    char current[128] = {};
    // An absent key and a key with an empty text both read as length 0, so both get written. Only
    // the presence of text matters here, so a longer value being cut to the buffer does no harm.
    if (GetSettingString(id, "", current, 127) > 0)
        return false;
    SetSettingString(id, text ? text : "");
    return true;
}

bool SetSettingIntIfMissing(SettingID id, int16_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(value));
    return SetSettingIfMissing(id, text);
}

int GetFolderSetting(SettingID id, char* buffer, const char* defaultText)
{
    if (!buffer)
        return 0;
    const int copied = GetSettingString(id, defaultText, buffer, 260);
    char emptyText[260] = {};
    LoadResString(kEmptyFolderTextId, emptyText, sizeof emptyText);
    // The default text passes through this comparison as well, so a default equal to the
    // empty-folder text also gives an empty buffer and 0. When the resource text itself is empty,
    // the comparison is left out and the length read is answered.
    if (emptyText[0] != 0 && std::strcmp(buffer, emptyText) == 0) {
        buffer[0] = 0;
        return 0;
    }
    return copied;
}

bool SetFolderSetting(SettingID id, const char* text)
{
    // A null text is stored as the empty-folder text, too; handed straight to SetSettingString it
    // would delete the key.
    if (text && text[0])
        return SetSettingString(id, text);
    char emptyText[260] = {};
    LoadResString(kEmptyFolderTextId, emptyText, sizeof emptyText);
    return SetSettingString(id, emptyText);
}

// Tries the stored setting first and composes base and subfolder only when that gives no text. The
// answer tells which source was used, not whether the path fitted: one too long for the buffer is
// reported and not copied.
bool ResolveFolderSetting(SettingID id, char* buffer, int size, int subfolderTextId, const char* base)
{
    if (!buffer || size <= 0)
        return false;
    if (id != kNoSettingID) {
        char value[260] = {};
        if (GetFolderSetting(id, value, "") > 0) {
            if (std::strlen(value) < size_t(size))
                std::memcpy(buffer, value, std::strlen(value) + 1);
            else
                ReportStringOverflow();
            return true;
        }
    }
    char composed[520] = {};
    if (base) {
        std::snprintf(composed, sizeof composed, "%s", base);
        const size_t length = std::strlen(composed);
        // A separator is added only where the base does not end in one, so "C:\Data" and
        // "C:\Data\" both go on as "C:\Data\".
        if (subfolderTextId != 0 && (length == 0 || composed[length - 1] != '\\'))
            std::snprintf(composed + length, sizeof composed - length, "\\");
    } else {
        MakeProgramFolderPath(composed, 260, nullptr);
    }
    if (subfolderTextId != 0) {
        char name[260] = {};
        LoadResString(subfolderTextId, name, sizeof name);
        const size_t length = std::strlen(composed);
        std::snprintf(composed + length, sizeof composed - length, "%s", name);
    }
    size_t length = std::strlen(composed);
    // Cuts from the end as long as a separator or blank stands there, in whatever mix: "C:\Data \"
    // loses two characters and becomes "C:\Data".
    while (length > 0 && (composed[length - 1] == '\\' || composed[length - 1] == '/' || composed[length - 1] == ' '))
        composed[--length] = 0;
    if (length < size_t(size))
        std::memcpy(buffer, composed, length + 1);
    else
        ReportStringOverflow();
    return false;
}
