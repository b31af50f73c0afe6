// The plug-in libraries the host has tried: every library found in the
// plug-in folders is test-loaded once and the outcome kept in three small
// text files in the plug-in data folder, the validated list (loaded, with
// what the plug-in told of itself), the ignored list (failed, or never came
// back) and the loading list (the library under test; at the next start a
// non-empty loading list names the library that brought the process down).
// UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "velmar/db/virtual_instrument_plugin_info.h"
#include "win32/winbase.h"
#include "zalib/ini_store.h"

// The test load's report of one plug-in.
using PluginDescriptor = VirtualInstrumentPluginDesc;

constexpr const char* kValidatedListName = "StavioVST_Validated.txt";
constexpr const char* kIgnoredListName = "StavioVST_Ignore.txt";
constexpr const char* kLoadingListName = "StavioVST_Loadcrumb.txt";
// A list file never yields more entries than this, whatever its "size" says.
constexpr int32_t kPluginListMaxEntries = 65536;
// The libraries a folder scan takes.
constexpr const char* kPluginLibraryPattern = "*.so";

struct PluginFileEntry {
    uint32_t lowCreationTime = 0;
    uint32_t highCreationTime = 0;
    uint32_t lowWriteTime = 0;
    uint32_t highWriteTime = 0;
    std::string filename;
    std::string parent;  // ends in a backslash
    std::string fullpath;
    bool validInternalInfo = false;
    bool isSynth = false;
    std::string pluginName;
    std::string vendorString;
    std::string pluginProduct;
    int32_t vendorVersion = 0;
    int32_t uniqueID = 0;
    bool crashAssociated = false;

    void Reset() { *this = PluginFileEntry(); }
    void SetFromFindData(const WIN32_FIND_DATAA& data, const std::string& folder);
    void SetPluginInfo(const PluginDescriptor& descriptor);
    // False (nothing written) without plug-in information; a text that does
    // not fit its field is left out and reported as a string overflow.
    bool GetPluginInfo(PluginDescriptor& descriptor) const;
    bool IsSameFile(const PluginFileEntry& other) const;
    bool IsSamePath(const PluginFileEntry& other) const { return fullpath == other.fullpath; }
};

using PluginEntryList = std::vector<PluginFileEntry>;
bool ListContainsSameFile(const PluginEntryList& list, const PluginFileEntry& entry);
bool ListContainsPath(const PluginEntryList& list, const PluginFileEntry& entry);

// A list bound to its cache file.
class PluginListFile : public zaLib::IniStore {
public:
    explicit PluginListFile(const std::string& path);
    ~PluginListFile() override;

    void Append(const PluginFileEntry& entry);
    void Clear();
    bool IsEmpty() const { return entries.empty(); }
    int32_t GetCount() const { return int32_t(entries.size()); }
    bool IsValidIndex(int32_t index) const { return index >= 0 && index < GetCount(); }
    bool GetAt(int32_t index, PluginFileEntry& out) const;
    bool RemoveAt(int32_t index);
    bool GetLast(PluginFileEntry& out) const;
    bool RemoveByPath(const PluginFileEntry& entry);
    void RemoveKnownFrom(PluginEntryList& other) const;
    void ClearAndDelete();
    void SaveIfDirty();
    const PluginEntryList& Entries() const { return entries; }

private:
    void ReadEntries();

    std::string filePath;
    PluginEntryList entries;
    bool dirty = false;
};

class VirtInstPluginManager {
public:
    // Opens the three lists in `folder` (ending in a backslash), then moves a
    // crumb left by a test load that never came back to the ignored list.
    explicit VirtInstPluginManager(const std::string& folder);
    virtual ~VirtInstPluginManager();

    bool GetLoadingEntry(PluginFileEntry& out) const;
    void SetLoadingEntry(const PluginFileEntry& entry);
    void ClearLoadingEntry();
    void AddIgnored(const PluginFileEntry& entry);
    void AddValidated(const PluginFileEntry& entry);
    bool GetIgnoredAt(int32_t index, PluginFileEntry& out) const;
    bool GetValidatedAt(int32_t index, PluginFileEntry& out) const;
    bool RemoveIgnoredAt(int32_t index);
    bool RemoveValidatedAt(int32_t index);
    void MoveValidatedToIgnored(int32_t index);
    void MoveIgnoredToValidated(int32_t index);
    bool RemoveValidatedByPath(const PluginFileEntry& entry);
    void RemoveKnown(PluginEntryList& list) const;
    void RemoveKnownIgnored(PluginEntryList& list) const;
    void SaveAll();
    int32_t GetIgnoredCount() const { return ignored ? ignored->GetCount() : 0; }
    int32_t GetValidatedCount() const { return validated ? validated->GetCount() : 0; }
    PluginListFile* Loading() const { return loading.get(); }
    PluginListFile* Ignored() const { return ignored.get(); }
    PluginListFile* Validated() const { return validated.get(); }

private:
    std::unique_ptr<PluginListFile> loading;
    std::unique_ptr<PluginListFile> ignored;
    std::unique_ptr<PluginListFile> validated;
};

// The program's manager, made on first use in the plug-in data folder.
VirtInstPluginManager* GetVirtInstPluginManager();
// Deletes the program's manager (its lists save themselves); the next
// GetVirtInstPluginManager reads the files again, as a new start would.
void ResetVirtInstPluginManager();

void ScanPluginFolder(const std::string& folder, PluginEntryList& list);
void ListPluginFiles(const std::string& folder, std::vector<std::string>& paths);
// The plug-in data folder with a trailing backslash (all users false), or
// the all-users data folder and the folder name without one.
std::string GetPluginDataFolderPath(bool allUsers);
// Tests point the plug-in data folder elsewhere (empty: back to the
// program's folder).
void SetPluginDataFolderOverride(const std::string& folder);
