// The percussion input maps of the MIDI input ports: which percussion MIDI
// map of the library a keyboard on each of the eight input ports plays, the
// lookups that turn a played key into a note type (and back), and the reset
// of all percussion MIDI map state. The driver's INI file keeps the port
// settings between runs ([MMEDRVR] InPMMPath1..8, InPMMName1..8, path
// relative to the user's map folder, name in UTF-8). UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include <unicode/unistr.h>

constexpr int32_t kPercussionInputPortCount = 8;
// A port without an input map: the instrument's map is used.
constexpr int32_t kNoPercussionInputMap = -2;
// A port with no map at all: lookups find nothing, the setting is not saved.
constexpr int32_t kNoPercussionMapAtAll = -1;

void SetInputPortMapIndex(int32_t port, int32_t libraryIndex);
// -2 for ports outside 0..7.
int32_t GetInputPortMapIndex(int32_t port);
inline int32_t GetPercussionLibrarySlot(int32_t port)
{
    return GetInputPortMapIndex(port);
}
// Both empty clear the port; a name found in the library selects it;
// anything else leaves the port as it was.
void SetInputPortMapFromSaved(int32_t port, const std::string& relativePath, const icu::UnicodeString& name);
// False for a port at -1 and for a map whose file lies outside the user's
// map folder (or when that folder is missing).
bool GetInputPortMapForSave(int32_t port, std::string& relativePath, icu::UnicodeString& name);

// Input channel = port * 16 + channel. The note type the key plays, 0 when
// none or when the loaded percussion map of the staff does not show it.
uint16_t MapPercussionNote(int32_t inputChannel, int16_t instrumentChannel, int32_t key);
// The key that plays the code for that input; 255 when none.
uint8_t KeyForNoteTypeFromInput(int32_t inputChannel, int16_t instrumentChannel, uint16_t code);

// The library back to the default map alone, the reference index to 0 -> 0;
// the port maps restored from the driver's INI file when the shared
// percussion menus existed, else all cleared to -2.
bool ResetPercussionMIDIMaps();
// Installed by the shared percussion menus: drops them and their name
// lists, answering whether any existed.
extern bool (*DropSharedPercussionMenusHook)();

// ---- The driver's INI file ---------------------------------------------------

// Reads the eight settings from the INI file at `iniPath` into the ports.
void ReadPercussionInputMapsFromIni(const char* iniPath);
// Writes the eight settings; a port that cannot be saved is left out.
// False when a write failed.
bool WritePercussionInputMapsToIni(const char* iniPath);
// Reads the settings from the running driver's INI file.
void LoadPercussionInputMaps();
// Writes the settings to the running driver's INI file; nothing without a
// driver or INI path. False when nothing could be written.
bool SavePercussionInputMaps();
// How many times the maps were read since program start.
int32_t CountPercussionInputMapLoads();

// ---- Map file paths under the user's map folder (folder kind 11) ------------

bool PathBeginsWithFolder(const std::string& path, const std::string& folder);
bool MakeMapPathRelative(const std::string& path, std::string& relative);
void MakeMapPathAbsolute(const std::string& relative, std::string& path);
// The library entry of that name whose path is the absolute form of the
// relative path (empty for none); -1 when none.
int32_t FindPercussionMIDIMap(const std::string& relativePath, const icu::UnicodeString& name);
