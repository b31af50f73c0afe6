#include "zalib/pref_store.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "velmar/util/zalib/ptr_array.h"
#include "win32/winreg.h"
#include "zalib/ini_store.h"
#include "zalib/path_parts.h"
#include "zalib/system_utilities.h"
#include "zalib/za_file.h"

namespace zaLib {

namespace {

// Never a real value: GetString answering it means the key is missing.
constexpr const char* kMissingMarker = "~+#&*-";
constexpr int32_t kLastRootKind = 15;
constexpr DWORD kLongestValueName = 16384;
// Folders made above the shared folder at most, a bound on a bad path.
constexpr int32_t kFolderTreeDepth = 64;

const char* const kStudioFolders[] = {"Tessitron", "Tutorix Studio"};
const char* const kCalibrationFolders[] = {"Tessitron", "Tutorix 2010", "Components", "Assessment"};

HKEY RootOfKind(int32_t kind)
{
    switch (kind) {
    case 0:
        return HKEY_CURRENT_USER;
    case 2:
        return HKEY_CLASSES_ROOT;
    default:
        return HKEY_LOCAL_MACHINE;
    }
}

bool IsStoredAsText(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_BINARY || type == REG_DWORD;
}

CharString HexText(const uint8_t* data, int32_t length)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(size_t(length) * 2);
    for (int32_t i = 0; i < length; ++i) {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 0x0F];
    }
    return CharString(text.c_str());
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// False for an odd length or a character that is not a digit.
bool DecodeHex(const CharString& text, std::vector<uint8_t>& bytes)
{
    const int32_t length = text.GetLength();
    if (length % 2 != 0)
        return false;
    bytes.clear();
    for (int32_t i = 0; i < length; i += 2) {
        const int high = HexDigit(text.GetText()[i]);
        const int low = HexDigit(text.GetText()[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes.push_back(uint8_t(high << 4 | low));
    }
    return true;
}

// The folder with the folders above it, each made when it is not a folder.
void MakeFolderTree(const zaFile& folder, int32_t depth)
{
    if (folder.IsDirectory(true) || depth <= 0)
        return;
    const CharString above = GetFolderPart(folder.GetPath());
    if (!above.IsEmpty() && !CharStringsEqual(above, folder.GetPath()))
        MakeFolderTree(zaFile(above), depth - 1);
    zaFile(folder).MakeDirectory();
}

// The folder below the shared data folder, each level made when missing
// (the shared folder too: in a new settings folder it is not there yet).
bool SharedFolder(const char* const* names, size_t count, zaFile& folder)
{
    if (!GetSpecialFolder(folder, kSpecialFolderCommonData))
        return false;
    MakeFolderTree(folder, kFolderTreeDepth);
    for (size_t i = 0; i < count; ++i) {
        zaFile below(folder, names[i]);
        if (!below.IsDirectory(true))
            below.MakeDirectory();
        folder = below;
    }
    return true;
}

// The settings file of a file kind; false when the kind has none.
bool FileOfKind(int32_t kind, zaFile& file)
{
    if (kind >= kPrefKindCalibration && GetRegisteredFile(uint32_t(kind), file))
        return true;
    zaFile folder;
    if (kind == kPrefKindCalibration) {
        if (!SharedFolder(kCalibrationFolders, std::size(kCalibrationFolders), folder))
            return false;
        file = zaFile(folder, "IRCAMLib.dat");
        RegisterFile(uint32_t(kind), file);
        return true;
    }
    if (kind > kPrefKindCalibration || kind < 0 || kind == kPrefKindRegistry)
        return false;
    if (!SharedFolder(kStudioFolders, std::size(kStudioFolders), folder))
        return false;
    file = zaFile(folder, kind == kPrefKindUser ? "UserPrefs.ini" : "RootPrefs.ini");
    if (kind == kPrefKindRootHidden)
        file.SetHidden(true);
    return true;
}

}  // namespace

PrefStore::PrefStore(int32_t kind, const CharString& name, int32_t access) : name(name), kind(kind), access(access)
{
    static_assert(kLastRootKind < kPrefKindCalibration);
    if (kind == kPrefKindRegistry) {
        store = std::make_unique<IniStore>("", 0);
        LoadRegistry();
        return;
    }
    zaFile file;
    if (FileOfKind(kind, file))
        store = std::make_unique<IniStore>(file);
}

PrefStore::~PrefStore()
{
    if (store != nullptr && modified) {
        if (kind == kPrefKindRegistry)
            WriteRegistry();
        else
            store->Save();
        if (kind == kPrefKindRootHidden)
            store->SetHidden(true);
    }
}

void PrefStore::LoadRegistry()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(RootOfKind(kind), name.GetText(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    // The key's own figures size the buffers: its number of values and the
    // longest name and data among them.
    DWORD valueCount = 0;
    DWORD longestName = 0;
    DWORD longestData = 0;
    if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &valueCount, &longestName,
                         &longestData, nullptr, nullptr) != ERROR_SUCCESS) {
        RegCloseKey(key);
        return;
    }
    std::vector<char> valueName(size_t(longestName) + 1);
    std::vector<uint8_t> data(std::max<size_t>(longestData, 1));
    for (DWORD index = 0; index < valueCount; ++index) {
        DWORD nameSize = DWORD(valueName.size());
        DWORD dataSize = DWORD(data.size());
        DWORD type = REG_NONE;
        LSTATUS status = RegEnumValueA(key, index, valueName.data(), &nameSize, nullptr, &type, data.data(), &dataSize);
        if (status == ERROR_MORE_DATA) {
            // Another program wrote a longer value since the key was asked.
            valueName.resize(kLongestValueName);
            data.resize(std::max<size_t>(dataSize, data.size()));
            nameSize = DWORD(valueName.size());
            dataSize = DWORD(data.size());
            status = RegEnumValueA(key, index, valueName.data(), &nameSize, nullptr, &type, data.data(), &dataSize);
        }
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS)
            continue;
        const CharString valueKey(valueName.data(), int(nameSize));
        switch (type) {
        case REG_SZ:
        case REG_EXPAND_SZ:
            store->SetValue(name, valueKey, CharString(reinterpret_cast<const char*>(data.data()), int(dataSize)));
            break;
        case REG_BINARY:
            store->SetValue(name, valueKey, HexText(data.data(), int32_t(dataSize)));
            break;
        case REG_DWORD:
            if (dataSize == 4) {
                const uint32_t number =
                    uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
                store->SetValue(name, valueKey, CharString::Format("%ld", long(int32_t(number))));
            }
            break;
        default:
            break;
        }
    }
    RegCloseKey(key);
}

void PrefStore::WriteRegistry()
{
    REGSAM rights = 0;
    if (access & kPrefRead)
        rights |= KEY_READ;
    if (access & kPrefWrite)
        rights |= KEY_WRITE;
    HKEY key = nullptr;
    if (RegCreateKeyExA(RootOfKind(kind), name.GetText(), 0, nullptr, REG_OPTION_NON_VOLATILE, rights, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    // Each value keeps the type it had; the section's values replace the
    // old ones of the types the section can hold.
    std::map<std::string, DWORD> types;
    std::vector<std::string> stale;
    std::vector<char> valueName(kLongestValueName);
    for (DWORD index = 0;; ++index) {
        DWORD nameSize = DWORD(valueName.size());
        DWORD type = REG_NONE;
        const LSTATUS status = RegEnumValueA(key, index, valueName.data(), &nameSize, nullptr, &type, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS)
            continue;
        std::string lowered(valueName.data(), nameSize);
        for (char& c : lowered)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        types[lowered] = type;
        if (IsStoredAsText(type))
            stale.emplace_back(valueName.data(), nameSize);
    }
    for (const std::string& old : stale)
        RegDeleteValueA(key, old.c_str());

    std::vector<IniEntry> entries;
    store->GetSectionEntries(name, entries);
    for (const IniEntry& entry : entries) {
        std::string lowered = entry.key.GetText();
        for (char& c : lowered)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        const auto known = types.find(lowered);
        const DWORD type = known != types.end() ? known->second : REG_SZ;
        if (type == REG_BINARY) {
            std::vector<uint8_t> bytes;
            if (DecodeHex(entry.value, bytes))
                RegSetValueExA(key, entry.key.GetText(), 0, REG_BINARY, bytes.data(), DWORD(bytes.size()));
        } else if (type == REG_DWORD) {
            const uint32_t number = uint32_t(std::strtoul(entry.value.GetText(), nullptr, 10));
            const uint8_t bytes[4] = {uint8_t(number), uint8_t(number >> 8), uint8_t(number >> 16),
                                      uint8_t(number >> 24)};
            RegSetValueExA(key, entry.key.GetText(), 0, REG_DWORD, bytes, 4);
        } else {
            RegSetValueExA(key, entry.key.GetText(), 0, type, reinterpret_cast<const BYTE*>(entry.value.GetText()),
                           DWORD(entry.value.GetLength() + 1));
        }
    }
    RegCloseKey(key);
}

int32_t PrefStore::GetInt(const CharString& key, int32_t def) const
{
    return CanRead() ? store->GetIntValue(name, key, def) : def;
}

float PrefStore::GetFloat(const CharString& key, float def) const
{
    return CanRead() ? store->GetFloatValue(name, key, def) : def;
}

bool PrefStore::GetBool(const CharString& key, bool def) const
{
    return CanRead() ? store->GetBoolValue(name, key, def) : def;
}

void PrefStore::GetString(CharString& out, const CharString& key, const CharString& def) const
{
    if (CanRead())
        store->GetString(out, name, key, def);
    else
        out = def;
}

void PrefStore::SetInt(const CharString& key, int32_t value)
{
    if (CanWrite()) {
        store->SetIntValue(name, key, value);
        modified = true;
    }
}

void PrefStore::SetFloat(const CharString& key, float value)
{
    if (CanWrite()) {
        store->SetFloatValue(name, key, value);
        modified = true;
    }
}

void PrefStore::SetBool(const CharString& key, bool value)
{
    if (CanWrite()) {
        store->SetBoolValue(name, key, value);
        modified = true;
    }
}

void PrefStore::SetString(const CharString& key, const CharString& value)
{
    if (CanWrite()) {
        store->SetValue(name, key, value);
        modified = true;
    }
}

bool PrefStore::HasKey(const CharString& key) const
{
    if (!CanRead())
        return false;
    CharString value;
    store->GetString(value, name, key, kMissingMarker);
    return std::strcmp(value.GetText(), kMissingMarker) != 0;
}

int32_t PrefStore::GetBinary(const CharString& key, void* buffer, int32_t& size) const
{
    if (!CanRead() || buffer == nullptr || size < 0)
        return 0;
    CharString text;
    store->GetString(text, name, key, CharString());
    if (int64_t(size) * 2 < text.GetLength())
        return 0;
    std::vector<uint8_t> bytes;
    if (!DecodeHex(text, bytes))
        return 0;
    std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(buffer));
    size = int32_t(bytes.size());
    return size;
}

int32_t PrefStore::SetBinary(const CharString& key, const void* data, int32_t length)
{
    if (!CanWrite() || (data == nullptr && length > 0) || length < 0)
        return 0;
    store->SetValue(name, key, HexText(static_cast<const uint8_t*>(data), length));
    modified = true;
    return length;
}

bool PrefStore::RemoveKey(const CharString& key)
{
    if (!CanWrite() || !store->RemoveKey(name, key))
        return false;
    modified = true;
    return true;
}

bool PrefStore::ClearSection()
{
    if (!CanWrite())
        return false;
    bool removed = false;
    while (store->RemoveSection(name))
        removed = true;
    modified = modified || removed;
    return removed;
}

int32_t PrefStore::GetKeyNames(PtrArray& list) const
{
    list.DeleteAll();
    if (!CanRead())
        return list.GetCount();
    std::vector<IniEntry> entries;
    store->GetSectionEntries(name, entries);
    for (const IniEntry& entry : entries)
        list.Add(0, new CharString(entry.key));
    return list.GetCount();
}

}  // namespace zaLib
