#include "velmar/playback/percussion_input_maps.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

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
    const int32_t index = FindPercussionMIDIMap(relativePath, name);
    if (index != -1)
        SetInputPortMapIndex(port, index);
}

bool GetInputPortMapForSave(int32_t port, std::string& relativePath, icu::UnicodeString& name)
{
    const int32_t index = GetInputPortMapIndex(port);
    if (index == kNoPercussionInputMap) {
        relativePath.clear();
        name.remove();
        return true;
    }
    if (index == kNoPercussionMapAtAll)
        return false;
    std::string path;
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
    const bool hadMenus = DropSharedPercussionMenusHook && DropSharedPercussionMenusHook();
    if (hadMenus) {
        LoadPercussionInputMaps();
    } else {
        for (int32_t& port : PortMaps)
            port = kNoPercussionInputMap;
    }
    return true;
}

void ReadPercussionInputMapsFromIni(const char* iniPath)
{
    if (!iniPath || !iniPath[0])
        return;
    for (int32_t port = 0; port < kPercussionInputPortCount; ++port) {
        char pathKey[16];
        char nameKey[16];
        std::snprintf(pathKey, sizeof pathKey, "InPMMPath%d", int(port + 1));
        std::snprintf(nameKey, sizeof nameKey, "InPMMName%d", int(port + 1));
        char path[1024] = {};
        char name[1024] = {};
        GetPrivateProfileStringA(kSection, pathKey, "", path, sizeof path, iniPath);
        GetPrivateProfileStringA(kSection, nameKey, "", name, sizeof name, iniPath);
        SetInputPortMapFromSaved(port, path, icu::UnicodeString::fromUTF8(name));
    }
}

bool WritePercussionInputMapsToIni(const char* iniPath)
{
    if (!iniPath || !iniPath[0])
        return false;
    bool ok = true;
    for (int32_t port = 0; port < kPercussionInputPortCount; ++port) {
        std::string path;
        icu::UnicodeString name;
        if (!GetInputPortMapForSave(port, path, name))
            continue;
        char pathKey[16];
        char nameKey[16];
        std::snprintf(pathKey, sizeof pathKey, "InPMMPath%d", int(port + 1));
        std::snprintf(nameKey, sizeof nameKey, "InPMMName%d", int(port + 1));
        std::string utf8;
        name.toUTF8String(utf8);
        ok = WritePrivateProfileStringA(kSection, pathKey, path.c_str(), iniPath) && ok;
        ok = WritePrivateProfileStringA(kSection, nameKey, utf8.c_str(), iniPath) && ok;
    }
    return ok;
}

void LoadPercussionInputMaps()
{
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
    if (!path.empty() && PathBeginsWithFolder(path, folder)) {
        relative = path.substr(folder.size());
        if (!relative.empty() && relative[0] == '\\')
            relative.erase(0, 1);
        return true;
    }
    return path.empty();
}

void MakeMapPathAbsolute(const std::string& relative, std::string& path)
{
    const std::string folder = MapFolder();
    if (relative.empty() || folder.empty())
        return;
    std::string tail = relative;
    std::replace(tail.begin(), tail.end(), '/', '\\');
    path = folder + "\\" + tail;
}

int32_t FindPercussionMIDIMap(const std::string& relativePath, const icu::UnicodeString& name)
{
    std::string absolute;
    MakeMapPathAbsolute(relativePath, absolute);
    const std::vector<PercussionMIDIMap>& library = PercussionMIDIMapLibrary();
    for (size_t i = 0; i < library.size(); ++i)
        if (library[i].name == name && library[i].path == absolute)
            return int32_t(i);
    return -1;
}
