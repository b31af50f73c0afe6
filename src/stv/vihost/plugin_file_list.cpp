#include "stv/vihost/plugin_file_list.h"

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "velmar/settings/folder_paths.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/zalib/ptr_array.h"

namespace {

constexpr const char* kMetaSection = "meta";

std::string& PluginDataFolderOverride()
{
    static std::string folder;
    return folder;
}

std::string WithBackslash(std::string folder)
{
    const size_t last = folder.find_last_of('\\');
    if (last == std::string::npos || last + 1 != folder.size())
        folder += '\\';
    return folder;
}

// Copies a text into a descriptor field when it fits with its terminator.
void CopyPluginText(char* field, size_t room, const std::string& text)
{
    if (text.size() + 1 <= room)
        std::memcpy(field, text.c_str(), text.size() + 1);
    else
        ReportStringOverflow();
}

const std::string* FindEntryValue(const std::vector<zaLib::IniEntry>& entries, const char* key)
{
    thread_local std::string value;
    for (const zaLib::IniEntry& entry : entries) {
        if (strcasecmp(entry.key.GetText(), key) == 0) {
            value = entry.value.GetText();
            return &value;
        }
    }
    return nullptr;
}

int32_t EntryNumber(const std::vector<zaLib::IniEntry>& entries, const char* key)
{
    const std::string* text = FindEntryValue(entries, key);
    if (!text || text->empty())
        return 0;
    return int32_t(std::strtoll(text->c_str(), nullptr, 0));
}

std::string EntryText(const std::vector<zaLib::IniEntry>& entries, const char* key)
{
    const std::string* text = FindEntryValue(entries, key);
    return text ? *text : std::string();
}

std::unique_ptr<VirtInstPluginManager>& ProgramPluginManager()
{
    static std::unique_ptr<VirtInstPluginManager> manager;
    return manager;
}

}  // namespace

void PluginFileEntry::SetFromFindData(const WIN32_FIND_DATAA& data, const std::string& folder)
{
    Reset();
    if (folder.empty())
        return;
    parent = WithBackslash(folder);
    lowCreationTime = data.ftCreationTime.dwLowDateTime;
    highCreationTime = data.ftCreationTime.dwHighDateTime;
    lowWriteTime = data.ftLastWriteTime.dwLowDateTime;
    highWriteTime = data.ftLastWriteTime.dwHighDateTime;
    filename = data.cFileName;
    fullpath = parent + filename;
}

void PluginFileEntry::SetPluginInfo(const PluginDescriptor& descriptor)
{
    validInternalInfo = true;
    isSynth = descriptor.isSynth != 0;
    pluginName.assign(descriptor.name, strnlen(descriptor.name, sizeof descriptor.name));
    vendorString.assign(descriptor.vendor, strnlen(descriptor.vendor, sizeof descriptor.vendor));
    pluginProduct.assign(descriptor.product, strnlen(descriptor.product, sizeof descriptor.product));
    vendorVersion = descriptor.vendorVersion;
    uniqueID = descriptor.code;
}

bool PluginFileEntry::GetPluginInfo(PluginDescriptor& descriptor) const
{
    if (!validInternalInfo)
        return false;
    CopyPluginText(descriptor.fileName, sizeof descriptor.fileName, filename);
    CopyPluginText(descriptor.path, sizeof descriptor.path, fullpath);
    descriptor.isSynth = isSynth ? 1 : 0;
    CopyPluginText(descriptor.name, sizeof descriptor.name, pluginName);
    CopyPluginText(descriptor.vendor, sizeof descriptor.vendor, vendorString);
    CopyPluginText(descriptor.product, sizeof descriptor.product, pluginProduct);
    descriptor.vendorVersion = vendorVersion;
    descriptor.code = uniqueID;
    return true;
}

bool PluginFileEntry::IsSameFile(const PluginFileEntry& other) const
{
    return lowCreationTime == other.lowCreationTime && highCreationTime == other.highCreationTime &&
           lowWriteTime == other.lowWriteTime && highWriteTime == other.highWriteTime && fullpath == other.fullpath;
}

bool ListContainsSameFile(const PluginEntryList& list, const PluginFileEntry& entry)
{
    for (const PluginFileEntry& e : list)
        if (e.IsSameFile(entry))
            return true;
    return false;
}

bool ListContainsPath(const PluginEntryList& list, const PluginFileEntry& entry)
{
    for (const PluginFileEntry& e : list)
        if (e.IsSamePath(entry))
            return true;
    return false;
}

// ---- The list file -----------------------------------------------------------

PluginListFile::PluginListFile(const std::string& path) : zaLib::IniStore(path.c_str()), filePath(path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        ReadEntries();
}

PluginListFile::~PluginListFile()
{
    SaveIfDirty();
}

void PluginListFile::ReadEntries()
{
    int32_t size = GetIntValue(kMetaSection, "size", -1);
    if (size < 0)
        return;
    // A hostile size must not append entries without end.
    if (size > kPluginListMaxEntries)
        size = kPluginListMaxEntries;
    // The first section of each name, looked up once per entry.
    std::unordered_map<std::string, int32_t> firstSection;
    PtrArray names(true);
    GetSectionNames(names);
    for (int32_t i = 0; i < names.GetCount(); ++i)
        firstSection.emplace(names.At(i)->GetText(), i);
    // Entries past the last numbered section the file holds would all be
    // empty: a size of a few bytes must not make (and later save) tens of
    // thousands of them.
    int32_t lastHeld = 0;
    for (const auto& [name, at] : firstSection) {
        int32_t number = 0;
        const char* end = name.data() + name.size();
        const auto [stop, error] = std::from_chars(name.data(), end, number);
        // Only the names the entries are read by: "1", "2", ..., as written.
        if (error == std::errc() && stop == end && number >= 1 && number <= size && std::to_string(number) == name)
            lastHeld = std::max(lastHeld, number);
    }
    size = lastHeld;
    std::vector<zaLib::IniEntry> keys;
    for (int32_t i = 1; i <= size; ++i) {
        PluginFileEntry entry;
        keys.clear();
        const auto found = firstSection.find(std::to_string(i));
        if (found != firstSection.end())
            GetSectionEntriesAt(found->second, keys);
        entry.filename = EntryText(keys, "filename");
        entry.parent = EntryText(keys, "parent");
        entry.fullpath = EntryText(keys, "fullpath");
        entry.highCreationTime = uint32_t(EntryNumber(keys, "highCreationTime"));
        entry.lowCreationTime = uint32_t(EntryNumber(keys, "lowCreationTime"));
        entry.highWriteTime = uint32_t(EntryNumber(keys, "highWriteTime"));
        entry.lowWriteTime = uint32_t(EntryNumber(keys, "lowWriteTime"));
        entry.validInternalInfo = EntryNumber(keys, "validInternalInfo") != 0;
        if (entry.validInternalInfo) {
            entry.isSynth = EntryNumber(keys, "isSynth") != 0;
            entry.pluginName = EntryText(keys, "pluginName");
            entry.vendorString = EntryText(keys, "vendorString");
            entry.pluginProduct = EntryText(keys, "pluginProduct");
            entry.vendorVersion = EntryNumber(keys, "vendorVersion");
            entry.uniqueID = EntryNumber(keys, "uniqueID");
        }
        entry.crashAssociated = EntryNumber(keys, "crashAssociated") != 0;
        entries.push_back(std::move(entry));
    }
}

void PluginListFile::Append(const PluginFileEntry& entry)
{
    entries.push_back(entry);
    dirty = true;
}

void PluginListFile::Clear()
{
    entries.clear();
    dirty = true;
}

bool PluginListFile::GetAt(int32_t index, PluginFileEntry& out) const
{
    if (!IsValidIndex(index))
        return false;
    out = entries[size_t(index)];
    return true;
}

bool PluginListFile::RemoveAt(int32_t index)
{
    if (!IsValidIndex(index))
        return false;
    entries.erase(entries.begin() + index);
    dirty = true;
    SaveIfDirty();
    return true;
}

bool PluginListFile::GetLast(PluginFileEntry& out) const
{
    if (entries.empty())
        return false;
    out = entries.back();
    return true;
}

bool PluginListFile::RemoveByPath(const PluginFileEntry& entry)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].IsSamePath(entry)) {
            entries.erase(entries.begin() + long(i));
            dirty = true;
            SaveIfDirty();
            return true;
        }
    }
    return false;
}

void PluginListFile::RemoveKnownFrom(PluginEntryList& other) const
{
    PluginEntryList kept;
    kept.reserve(other.size());
    for (PluginFileEntry& e : other)
        if (!ListContainsSameFile(entries, e))
            kept.push_back(std::move(e));
    other.swap(kept);
}

void PluginListFile::ClearAndDelete()
{
    Clear();
    SaveIfDirty();
    DeleteFileA(filePath.c_str());
}

void PluginListFile::SaveIfDirty()
{
    if (!dirty)
        return;
    PtrArray names(true);
    GetSectionNames(names);
    for (int32_t i = 0; i < names.GetCount(); ++i)
        RemoveSection(*names.At(i));
    auto number = [](int64_t v) {
        char text[24];
        std::snprintf(text, sizeof text, "%ld", long(int32_t(v)));
        return zaLib::CharString(text);
    };
    SetValue(kMetaSection, "version", number(1));
    SetValue(kMetaSection, "size", number(int64_t(entries.size())));
    for (size_t i = 0; i < entries.size(); ++i) {
        const PluginFileEntry& e = entries[i];
        const zaLib::CharString section(std::to_string(i + 1).c_str());
        SetValue(section, "filename", e.filename.c_str());
        SetValue(section, "parent", e.parent.c_str());
        SetValue(section, "fullpath", e.fullpath.c_str());
        SetValue(section, "highCreationTime", number(e.highCreationTime));
        SetValue(section, "lowCreationTime", number(e.lowCreationTime));
        SetValue(section, "highWriteTime", number(e.highWriteTime));
        SetValue(section, "lowWriteTime", number(e.lowWriteTime));
        SetValue(section, "validInternalInfo", e.validInternalInfo ? "1" : "0");
        if (e.validInternalInfo) {
            SetValue(section, "isSynth", e.isSynth ? "1" : "0");
            SetValue(section, "pluginName", e.pluginName.c_str());
            SetValue(section, "vendorString", e.vendorString.c_str());
            SetValue(section, "pluginProduct", e.pluginProduct.c_str());
            SetValue(section, "vendorVersion", number(e.vendorVersion));
            SetValue(section, "uniqueID", number(e.uniqueID));
        }
        SetValue(section, "crashAssociated", e.crashAssociated ? "1" : "0");
    }
    const DWORD attributes = GetFileAttributesA(filePath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesA(filePath.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    Save();
    dirty = false;
}

// ---- The manager -------------------------------------------------------------

VirtInstPluginManager::VirtInstPluginManager(const std::string& folder)
{
    const std::string base = WithBackslash(folder);
    loading = std::make_unique<PluginListFile>(base + kLoadingListName);
    ignored = std::make_unique<PluginListFile>(base + kIgnoredListName);
    validated = std::make_unique<PluginListFile>(base + kValidatedListName);
    // A crumb left behind: the test load of that library never came back.
    PluginFileEntry crashed;
    if (loading->GetLast(crashed)) {
        loading->Clear();
        loading->SaveIfDirty();
        crashed.crashAssociated = true;
        ignored->Append(crashed);
    }
}

VirtInstPluginManager::~VirtInstPluginManager()
{
    loading.reset();
    ignored.reset();
    validated.reset();
}

bool VirtInstPluginManager::GetLoadingEntry(PluginFileEntry& out) const
{
    return loading && loading->GetLast(out);
}

void VirtInstPluginManager::SetLoadingEntry(const PluginFileEntry& entry)
{
    if (!loading)
        return;
    loading->Append(entry);
    loading->SaveIfDirty();
}

void VirtInstPluginManager::ClearLoadingEntry()
{
    if (!loading)
        return;
    loading->Clear();
    loading->SaveIfDirty();
}

void VirtInstPluginManager::AddIgnored(const PluginFileEntry& entry)
{
    if (ignored)
        ignored->Append(entry);
}

void VirtInstPluginManager::AddValidated(const PluginFileEntry& entry)
{
    if (validated)
        validated->Append(entry);
}

bool VirtInstPluginManager::GetIgnoredAt(int32_t index, PluginFileEntry& out) const
{
    return ignored && ignored->GetAt(index, out);
}

bool VirtInstPluginManager::GetValidatedAt(int32_t index, PluginFileEntry& out) const
{
    return validated && validated->GetAt(index, out);
}

bool VirtInstPluginManager::RemoveIgnoredAt(int32_t index)
{
    return ignored && ignored->RemoveAt(index);
}

bool VirtInstPluginManager::RemoveValidatedAt(int32_t index)
{
    return validated && validated->RemoveAt(index);
}

void VirtInstPluginManager::MoveValidatedToIgnored(int32_t index)
{
    const int16_t i = int16_t(index);
    PluginFileEntry entry;
    if (!validated || !ignored || i < 0 || !validated->GetAt(i, entry))
        return;
    ignored->Append(entry);
    validated->RemoveAt(i);
}

void VirtInstPluginManager::MoveIgnoredToValidated(int32_t index)
{
    const int16_t i = int16_t(index);
    PluginFileEntry entry;
    if (!validated || !ignored || i < 0 || !ignored->GetAt(i, entry))
        return;
    validated->Append(entry);
    ignored->RemoveAt(i);
}

bool VirtInstPluginManager::RemoveValidatedByPath(const PluginFileEntry& entry)
{
    return validated && validated->RemoveByPath(entry);
}

void VirtInstPluginManager::RemoveKnown(PluginEntryList& list) const
{
    if (ignored)
        ignored->RemoveKnownFrom(list);
    if (validated)
        validated->RemoveKnownFrom(list);
}

void VirtInstPluginManager::RemoveKnownIgnored(PluginEntryList& list) const
{
    if (ignored)
        ignored->RemoveKnownFrom(list);
}

void VirtInstPluginManager::SaveAll()
{
    for (PluginListFile* list : {loading.get(), ignored.get(), validated.get()})
        if (list)
            list->SaveIfDirty();
}

VirtInstPluginManager* GetVirtInstPluginManager()
{
    std::unique_ptr<VirtInstPluginManager>& manager = ProgramPluginManager();
    if (!manager) {
        const std::string folder = GetPluginDataFolderPath(false);
        CreateDirectoryA(folder.c_str(), nullptr);
        manager = std::make_unique<VirtInstPluginManager>(folder);
    }
    return manager.get();
}

void ResetVirtInstPluginManager()
{
    ProgramPluginManager().reset();
}

// ---- Folders -------------------------------------------------------------------

void ScanPluginFolder(const std::string& folder, PluginEntryList& list)
{
    if (folder.empty())
        return;
    const std::string base = WithBackslash(folder);
    WIN32_FIND_DATAA data{};
    HANDLE search = FindFirstFileA((base + kPluginLibraryPattern).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        PluginFileEntry entry;
        entry.SetFromFindData(data, base);
        list.push_back(std::move(entry));
    } while (FindNextFileA(search, &data));
    FindClose(search);
}

void ListPluginFiles(const std::string& folder, std::vector<std::string>& paths)
{
    PluginEntryList found;
    ScanPluginFolder(folder, found);
    for (const PluginFileEntry& e : found)
        paths.push_back(e.fullpath);
}

std::string GetPluginDataFolderPath(bool allUsers)
{
    if (!allUsers && !PluginDataFolderOverride().empty())
        return WithBackslash(PluginDataFolderOverride());
    if (!allUsers && PluginCacheFolderPath[0])
        return WithBackslash(PluginCacheFolderPath);
    char data[kFolderPathSize] = {};
    GetUserDataFolder(data, allUsers);
    std::string folder = data;
    if (!folder.empty() && folder.back() != '\\')
        folder += '\\';
    folder += "Plug-in Data";
    return allUsers ? folder : folder + '\\';
}

void SetPluginDataFolderOverride(const std::string& folder)
{
    PluginDataFolderOverride() = folder;
}
