/*
 * Keeps one library index per MIDI input port and uses it to turn played keys into note types and
 * back. ChooseMap settles the map for both lookups: the port's own, or else that of the instrument
 * on the channel. An index means something just for the present library, so the settings are saved
 * as a relative path and a name, and FindPercussionMIDIMap searches for the entry again on
 * reading. ResetPercussionMIDIMaps therefore renews the library before it reloads or clears the
 * ports.
 */
#include "velmar/playback/percussion_input_maps.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/records/output_channel.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/settings/folder_paths.h"
#include "win32/winbase.h"

namespace {

int32_t PortMaps[kPercussionInputPortCount] = {-2, -2, -2, -2, -2, -2, -2, -2};
int32_t PercussionInputLoads = 0;
constexpr const char* kSection = "MMEDRVR";

std::string MapFolder()
{
    char folder[1024] = {};
    GetFolderForKind(folder, 11);
    return folder;
}

// Sixteen channels make a port: input channel 35 is port 2. An index of -1 is returned as it
// stands and so shuts off the instrument's map; just -2, which also comes back for a port out of
// range, leads on to it.
int32_t ChooseMap(int32_t inputChannel, int16_t instrumentChannel)
{
    int32_t index = inputChannel >= 0 ? GetInputPortMapIndex(inputChannel / 16) : kNoPercussionInputMap;
    if (index != kNoPercussionInputMap)
        return index;
    int16_t staff = 0;
    const int32_t number = FindInstrumentForChannel(instrumentChannel, &staff);
    OUTPUTCHANNEL record;
    if (number >= 0 && LoadInstPlayRecord(&record, number))
        return GetPercMapRefLibraryIndex(record.percussionMap);
    return kNoPercussionInputMap;
}

}  // namespace

void SetInputPortMapIndex(int32_t port, int32_t libraryIndex)
{
    if (port >= 0 && port < kPercussionInputPortCount)
        PortMaps[port] = libraryIndex;
}

int32_t GetInputPortMapIndex(int32_t port)
{
    if (port < 0 || port >= kPercussionInputPortCount)
        return kNoPercussionInputMap;
    return PortMaps[port];
}

void SetInputPortMapFromSaved(int32_t port, const std::string& relativePath, const icu::UnicodeString& name)
{
    if (relativePath.empty() && name.isEmpty()) {
        SetInputPortMapIndex(port, kNoPercussionInputMap);
        return;
    }
    if (name.isEmpty())
        return;
    // With an empty path, just an entry whose own path is empty can match.
    const int32_t index = FindPercussionMIDIMap(relativePath, name);
    if (index != -1)
        SetInputPortMapIndex(port, index);
}

bool GetInputPortMapForSave(int32_t port, std::string& relativePath, icu::UnicodeString& name)
{
    const int32_t index = GetInputPortMapIndex(port);
    if (index == kNoPercussionInputMap) {
        // Two empty texts with the answer true get the -2 written out, and
        // SetInputPortMapFromSaved turns such a pair into -2 again.
        relativePath.clear();
        name.remove();
        return true;
    }
    if (index == kNoPercussionMapAtAll)
        return false;
    std::string path;
    // Cleared first because MakeMapPathRelative answers true for an empty path without touching
    // its output.
    relativePath.clear();
    if (!GetPercussionMIDIMapName(index, name) || !GetPercussionMIDIMapPath(index, path))
        return false;
    return MakeMapPathRelative(path, relativePath);
}

uint16_t MapPercussionNote(int32_t inputChannel, int16_t instrumentChannel, int32_t key)
{
    const int32_t index = ChooseMap(inputChannel, instrumentChannel);
    const uint16_t type = LibraryTypeForKey(index, key);
    if (type == 0 || FindPercussionNoteIndex(type) < 0)
        return 0;
    return type;
}

// Unlike MapPercussionNote, this does not check that the loaded percussion map shows the type.
uint8_t KeyForNoteTypeFromInput(int32_t inputChannel, int16_t instrumentChannel, uint16_t code)
{
    return LibraryKeyForType(ChooseMap(inputChannel, instrumentChannel), code);
}

// Set by the shared percussion menus: drops them and their name lists and
// answers whether any existed.
bool (*DropSharedPercussionMenusHook)() = nullptr;

bool ResetPercussionMIDIMaps()
{
    ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
    // The references of the current document name entries of the new library.
    RebuildPercMapRefIndex();
    // A hook that is not installed counts as no menus, so the ports are cleared and not read back.
    const bool hadMenus = DropSharedPercussionMenusHook && DropSharedPercussionMenusHook();
    if (hadMenus) {
        LoadPercussionInputMaps();
    } else {
        for (int32_t& port : PortMaps)
            port = kNoPercussionInputMap;
    }
    return true;
}

namespace {

// The keys of the saved maps: "InPMMPath1" to "InPMMPath8" and "InPMMName1"
// to "InPMMName8".
struct PortKeys {
    char path[kPercussionInputPortCount][16];
    char name[kPercussionInputPortCount][16];

    PortKeys()
    {
        for (int32_t port = 0; port < kPercussionInputPortCount; ++port) {
            std::snprintf(path[port], sizeof path[port], "InPMMPath%d", int(port + 1));
            std::snprintf(name[port], sizeof name[port], "InPMMName%d", int(port + 1));
        }
    }
};

constexpr DWORD kSavedTextSize = 1024;

}  // namespace

void ReadPercussionInputMapsFromIni(const char* iniPath)
{
    if (!iniPath || !iniPath[0])
        return;
    // Every port's pair from one reading of the file.
    const PortKeys names;
    LPCSTR keys[2 * kPercussionInputPortCount];
    // One zeroed block is cut into 16 slots of 1024 bytes, paths in the even slots and names in
    // the odd ones: port 2 has its path at byte 4096 and its name at 5120.
    std::vector<char> texts(2 * kPercussionInputPortCount * kSavedTextSize, '\0');
    LPSTR buffers[2 * kPercussionInputPortCount];
    for (int32_t port = 0; port < kPercussionInputPortCount; ++port) {
        keys[2 * port] = names.path[port];
        keys[2 * port + 1] = names.name[port];
        buffers[2 * port] = texts.data() + size_t(2 * port) * kSavedTextSize;
        buffers[2 * port + 1] = texts.data() + size_t(2 * port + 1) * kSavedTextSize;
    }
    StvGetPrivateProfileStringsA(kSection, keys, "", buffers, kSavedTextSize, 2 * kPercussionInputPortCount,
                                 iniPath);
    for (int32_t port = 0; port < kPercussionInputPortCount; ++port)
        SetInputPortMapFromSaved(port, buffers[2 * port], icu::UnicodeString::fromUTF8(buffers[2 * port + 1]));
}

bool WritePercussionInputMapsToIni(const char* iniPath)
{
    if (!iniPath || !iniPath[0])
        return false;
    // The ports' pairs go into the file in one replacement of it.
    const PortKeys names;
    std::vector<std::string> texts;
    texts.reserve(2 * kPercussionInputPortCount);
    std::vector<LPCSTR> keys;
    for (int32_t port = 0; port < kPercussionInputPortCount; ++port) {
        std::string path;
        icu::UnicodeString name;
        // A skipped port adds neither of its keys, which keeps keys and texts in step.
        if (!GetInputPortMapForSave(port, path, name))
            continue;
        std::string utf8;
        name.toUTF8String(utf8);
        keys.push_back(names.path[port]);
        texts.push_back(std::move(path));
        keys.push_back(names.name[port]);
        texts.push_back(std::move(utf8));
    }
    // The pointers are taken once texts is complete, since a vector that grows can move its
    // strings and leave earlier c_str results dangling.
    std::vector<LPCSTR> values;
    for (const std::string& text : texts)
        values.push_back(text.c_str());
    return StvWritePrivateProfileStringsA(kSection, keys.data(), values.data(), DWORD(keys.size()), iniPath);
}

void LoadPercussionInputMaps()
{
    // Counts each call, even one that finds no path and leaves the ports as they are.
    ++PercussionInputLoads;
    char iniPath[1024] = {};
    StvMidiBinding::StvGetMIDIIniFilePath(iniPath, sizeof iniPath);
    ReadPercussionInputMapsFromIni(iniPath);
}

bool SavePercussionInputMaps()
{
    char iniPath[260] = {};
    StvMidiBinding::StvGetMIDIIniFilePath(iniPath, sizeof iniPath);
    if (!iniPath[0])
        return false;
    return WritePercussionInputMapsToIni(iniPath);
}

int32_t CountPercussionInputMapLoads()
{
    return PercussionInputLoads;
}

// Case is ignored, and an empty folder matches every path, so MakeMapPathRelative rules that out
// first. The casts keep bytes above 127 in the range tolower accepts.
bool PathBeginsWithFolder(const std::string& path, const std::string& folder)
{
    if (folder.size() > path.size())
        return false;
    for (size_t i = 0; i < folder.size(); ++i)
        if (std::tolower(uint8_t(path[i])) != std::tolower(uint8_t(folder[i])))
            return false;
    return true;
}

bool MakeMapPathRelative(const std::string& path, std::string& relative)
{
    const std::string folder = MapFolder();
    if (folder.empty())
        return false;
    // With the folder C:\Maps, the path C:\Maps\Kits\a.txt gives Kits\a.txt. The leading backslash
    // goes because MakeMapPathAbsolute puts one back.
    if (!path.empty() && PathBeginsWithFolder(path, folder)) {
        relative = path.substr(folder.size());
        if (!relative.empty() && relative[0] == '\\')
            relative.erase(0, 1);
        return true;
    }
    // A map without a path still succeeds; one outside the folder fails.
    return path.empty();
}

void MakeMapPathAbsolute(const std::string& relative, std::string& path)
{
    const std::string folder = MapFolder();
    // The output stays untouched here, so FindPercussionMIDIMap goes on with its empty string.
    if (relative.empty() || folder.empty())
        return;
    std::string tail = relative;
    // The search compares paths as plain text, so Kits/a.txt and Kits\a.txt have to come out the
    // same.
    std::replace(tail.begin(), tail.end(), '/', '\\');
    path = folder + "\\" + tail;
}

int32_t FindPercussionMIDIMap(const std::string& relativePath, const icu::UnicodeString& name)
{
    std::string absolute;
    MakeMapPathAbsolute(relativePath, absolute);
    const std::vector<PercussionMIDIMap>& library = PercussionMIDIMapLibrary();
    // Name and path must both match exactly, case included; among duplicates the first wins.
    for (size_t i = 0; i < library.size(); ++i)
        if (library[i].name == name && library[i].path == absolute)
            return int32_t(i);
    return -1;
}
