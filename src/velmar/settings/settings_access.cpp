#include "velmar/settings/settings_access.h"

#include <cstdio>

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

int GetSettingInt(SettingID id, int defaultValue)
{
    const SettingNames names = NamesOf(id);
    return int(GetPrivateProfileIntA(names.section, names.key, defaultValue, ProgramIniPath));
}

bool GetSettingBool(SettingID id, bool defaultValue)
{
    return GetSettingInt(id, defaultValue ? 1 : 0) != 0;
}

bool SetSettingString(SettingID id, const char* text)
{
    const SettingNames names = NamesOf(id);
    return WritePrivateProfileStringA(names.section, names.key, text, ProgramIniPath) != 0;
}

bool SetSettingInt(SettingID id, int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return SetSettingString(id, text);
}

bool SetSettingBool(SettingID id, bool value)
{
    return SetSettingString(id, value ? "1" : "0");
}
