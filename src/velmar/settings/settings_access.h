// Program settings in the program INI file. A setting is named by one 32-bit
// id: the high 16 bits are the string id of the section name, the low 16 bits
// the string id of the key name, both in the program's own string table.
#pragma once

#include <cstdint>

typedef uint32_t SettingID;

constexpr SettingID MakeSettingID(uint16_t sectionStringId, uint16_t keyStringId)
{
    return (SettingID(sectionStringId) << 16) | keyStringId;
}

// Section string ids.
enum : uint16_t {
    kSettingsSectionMIDI = 1,
    kSettingsSectionSettings = 2,
    kSettingsSectionExtensions = 3,
    kSettingsSectionProgramOptions = 4,
    kSettingsSectionPalettes = 5,
    kSettingsSectionDirectories = 6,
    kSettingsSectionPrevFiles = 7,
};

constexpr SettingID kSettingDBCS = MakeSettingID(kSettingsSectionSettings, 320);
// Whether long work ends with a chime (default on).
constexpr SettingID kSettingTaskDoneChime = MakeSettingID(kSettingsSectionSettings, 319);

// Path of the program INI file; a bare name lives in the user's settings folder.
extern char ProgramIniPath[260];

// The INI value, or the default (empty when null) when the key is missing;
// answers the number of characters copied.
int GetSettingString(SettingID id, const char* defaultText, char* buffer, int size);
// The INI value as an integer, the default when missing.
int GetSettingInt(SettingID id, int defaultValue);
bool GetSettingBool(SettingID id, bool defaultValue);
// Writes the key; a null text deletes it.
bool SetSettingString(SettingID id, const char* text);
bool SetSettingInt(SettingID id, int32_t value);
bool SetSettingBool(SettingID id, bool value);
