// Developer switches in a second INI file beside the program INI, addressed
// by one dotted name, "Section.Key" (the debug menu's section is "DebugOpts").
#pragma once

#include <string>

// Set at start-up beside the program INI: its base name + "Debug" + its
// extension ("VistelDebug.ini").
extern char DebugSettingsPath[260];

// Splits at the first "." after leading blanks: the section before it, the
// key after it (later dots belong to the key). Without a dot the section is
// "." and the key the whole name; an empty first part leaves both empty.
bool SplitSettingName(const char* name, std::string& section, std::string& key);
bool WriteDebugSettingString(const char* name, const char* text, const char* filePath);
int GetDebugSettingIntFrom(const char* name, int defaultValue, const char* filePath);
bool WriteDebugSettingInt(const char* name, int value);
int GetDebugSettingInt(const char* name, int defaultValue);
bool WriteDebugSettingBool(const char* name, bool value);
bool GetDebugSettingBool(const char* name, bool defaultValue);
