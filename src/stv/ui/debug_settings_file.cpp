/*
 * Keeps developer switches in an INI file through the Windows profile functions. Reads and writes
 * split the dotted name in the same way, so a value is found again under the name it was written
 * with. The forms without a path use DebugSettingsPath, which must be filled first.
 */
#include "stv/ui/debug_settings_file.h"

#include <cstdio>
#include <cstring>

#include "win32/winbase.h"

char DebugSettingsPath[260] = {};

bool SplitSettingName(const char* name, std::string& section, std::string& key)
{
    section.clear();
    key.clear();
    const char* text = name ? name : "";
    while (*text == ' ')
        ++text;
    const char* dot = std::strchr(text, '.');
    const std::string first = dot ? std::string(text, size_t(dot - text)) : std::string(text);
    if (first.empty())
        return true;
    if (!dot) {
        section.assign(1, '.');
        key.assign(text);
        return true;
    }
    // "A.B.C" gives section "A" and key "B.C".
    section = first;
    key = dot + 1;
    return true;
}

// A null text removes the key from the file.
bool WriteDebugSettingString(const char* name, const char* text, const char* filePath)
{
    std::string section, key;
    SplitSettingName(name, section, key);
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), text, filePath) != FALSE;
}

int GetDebugSettingIntFrom(const char* name, int defaultValue, const char* filePath)
{
    std::string section, key;
    SplitSettingName(name, section, key);
    return int(GetPrivateProfileIntA(section.c_str(), key.c_str(), defaultValue, filePath));
}

bool WriteDebugSettingInt(const char* name, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return WriteDebugSettingString(name, text, DebugSettingsPath);
}

int GetDebugSettingInt(const char* name, int defaultValue)
{
    return GetDebugSettingIntFrom(name, defaultValue, DebugSettingsPath);
}

bool WriteDebugSettingBool(const char* name, bool value)
{
    return WriteDebugSettingString(name, value ? "1" : "0", DebugSettingsPath);
}

// The default passes through as 1 or 0, and any number other than 0 reads as true.
bool GetDebugSettingBool(const char* name, bool defaultValue)
{
    return GetDebugSettingInt(name, defaultValue ? 1 : 0) != 0;
}
