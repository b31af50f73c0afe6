// The registry as one text file in the settings folder: see winreg.h.
#include "win32/winreg.h"

#include "win32/cpu_info.h"
#include "win32/files_internal.h"
#include "win32/kept_file.h"
#include "win32/path_map.h"
#include "win32/replacing_file.h"
#include "win32/winbase.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kRegistryFileName = "registry.reg";

struct RootName {
    HKEY key;
    const char* name;
};
const RootName kRoots[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},   {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"}, {HKEY_USERS, "HKEY_USERS"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
};

struct Value {
    std::string name;  // empty: the unnamed value
    DWORD type = REG_NONE;
    std::string bytes;
};

struct Key {
    std::string path;  // as first written, roots in upper case
    std::vector<Value> values;
};

// Keys by their path folded to lower case.
using Registry = std::map<std::string, Key>;

// One lock for every read-change-write of the file within the process.
std::mutex& RegistryMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::string Folded(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos || text.find('\0') != std::string::npos;
}

// The path's names joined by single '\', empty names dropped.
std::string JoinedPath(const std::string& path)
{
    std::string joined;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start) {
            if (!joined.empty())
                joined += '\\';
            joined.append(path, start, end - start);
        }
        start = end + 1;
    }
    return joined;
}

// The root that a file section names, or null.
const RootName* RootOfPath(const std::string& path)
{
    const std::string first = path.substr(0, path.find('\\'));
    for (const RootName& root : kRoots)
        if (SameName(first, root.name))
            return &root;
    return nullptr;
}

// ---- Reading the file ----

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A quoted text from `at` (on the opening '"'); moves `at` past the closing
// one. False when it does not end or holds an escape other than \\ and \".
bool ReadQuoted(const std::string& line, size_t& at, std::string* text)
{
    if (at >= line.size() || line[at] != '"')
        return false;
    text->clear();
    for (++at; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '"') {
            ++at;
            return true;
        }
        if (c == '\\') {
            if (at + 1 >= line.size() || (line[at + 1] != '\\' && line[at + 1] != '"'))
                return false;
            ++at;
        }
        text->push_back(line[at]);
    }
    return false;
}

// Hexadecimal digits up to the end or a ':' / ')'; at most 8 of them.
bool ReadHexNumber(const std::string& text, DWORD* number)
{
    if (text.empty() || text.size() > 8)
        return false;
    DWORD value = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0)
            return false;
        value = (value << 4) | DWORD(digit);
    }
    *number = value;
    return true;
}

// "01,02,ff" (spaces allowed around the bytes; an empty list is no bytes).
bool ReadHexBytes(const std::string& text, std::string* bytes)
{
    bytes->clear();
    size_t at = 0;
    auto skipSpaces = [&] {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
    };
    skipSpaces();
    if (at == text.size())
        return true;
    for (;;) {
        skipSpaces();
        if (at + 1 >= text.size())
            return false;
        const int high = HexDigit(text[at]);
        const int low = HexDigit(text[at + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes->push_back(char(high * 16 + low));
        at += 2;
        skipSpaces();
        if (at == text.size())
            return true;
        if (text[at] != ',')
            return false;
        ++at;
    }
}

// The data after '=' of a value line.
bool ReadData(const std::string& text, Value* value)
{
    if (!text.empty() && text[0] == '"') {
        size_t at = 0;
        std::string content;
        if (!ReadQuoted(text, at, &content) || at != text.size())
            return false;
        value->type = REG_SZ;
        value->bytes = content + '\0';
        return true;
    }
    if (text.rfind("dword:", 0) == 0) {
        DWORD number = 0;
        if (!ReadHexNumber(text.substr(6), &number))
            return false;
        value->type = REG_DWORD;
        value->bytes.assign(reinterpret_cast<const char*>(&number), sizeof number);
        return true;
    }
    if (text.rfind("hex:", 0) == 0) {
        value->type = REG_BINARY;
        return ReadHexBytes(text.substr(4), &value->bytes);
    }
    if (text.rfind("hex(", 0) == 0) {
        const size_t close = text.find("):", 4);
        if (close == std::string::npos || !ReadHexNumber(text.substr(4, close - 4), &value->type))
            return false;
        return ReadHexBytes(text.substr(close + 2), &value->bytes);
    }
    return false;
}

void PutValue(Key& key, Value value)
{
    for (Value& old : key.values) {
        if (SameName(old.name, value.name)) {
            old = std::move(value);
            return;
        }
    }
    key.values.push_back(std::move(value));
}

Registry ParseRegistry(const std::string& text)
{
    Registry registry;
    Key* current = nullptr;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == ';')
            continue;
        line.erase(0, first);
        if (line[0] == '[') {
            current = nullptr;
            const size_t close = line.find_last_of(']');
            if (close == std::string::npos)
                continue;
            const std::string path = JoinedPath(line.substr(1, close - 1));
            const RootName* root = RootOfPath(path);
            if (!root)
                continue;
            const size_t slash = path.find('\\');
            const std::string full = root->name + (slash == std::string::npos ? "" : path.substr(slash));
            Key& key = registry[Folded(full)];
            if (key.path.empty())
                key.path = full;
            current = &key;
            continue;
        }
        if (!current)
            continue;
        Value value;
        size_t at = 0;
        if (line[0] == '@') {
            at = 1;
        } else if (!ReadQuoted(line, at, &value.name) || value.name.empty()) {
            continue;
        }
        if (at >= line.size() || line[at] != '=')
            continue;
        if (!ReadData(line.substr(at + 1), &value))
            continue;
        PutValue(*current, std::move(value));
    }
    return registry;
}

std::string RegistryPath()
{
    return StvSettingsFolder() + "/" + kRegistryFileName;
}

// The file's keys as last read or written by this process, and its bytes.
// Every call looks at the file (see kept_file.h), so that what another
// program instance (or anyone else) wrote since is seen; the file is parsed
// again only when its bytes changed. Under RegistryMutex.
struct KeptRegistry {
    stvgdi::KeptFileText file{true};
    Registry keys;
    std::string saving;  // the text a save builds
};

KeptRegistry& Kept()
{
    static auto* kept = new KeptRegistry;
    return *kept;
}

// The keys the file holds now. A change goes into them and is then saved
// (SaveRegistry), or dropped with DropChanges when it cannot be.
Registry& LoadRegistry()
{
    KeptRegistry& kept = Kept();
    switch (kept.file.Refresh(RegistryPath())) {
    case stvgdi::KeptFileText::Look::Missing:
        kept.keys.clear();
        break;
    case stvgdi::KeptFileText::Look::Changed:
        kept.keys = ParseRegistry(kept.file.Text());
        break;
    case stvgdi::KeptFileText::Look::Unchanged:
        break;
    }
    return kept.keys;
}

// Keys changed but not saved are let go: the next call reads the file.
void DropChanges()
{
    KeptRegistry& kept = Kept();
    kept.file.Forget();
    kept.keys.clear();
}

// ---- Keys the system answers ----

constexpr const char* kProcessorKeyPath = "HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor";
// One key per processor, as far as this many.
constexpr DWORD kMostProcessorKeys = 256;

Value TextValue(const char* name, const std::string& text)
{
    Value value;
    value.name = name;
    value.type = REG_SZ;
    value.bytes = text + '\0';
    return value;
}

Value NumberValue(const char* name, DWORD number)
{
    Value value;
    value.name = name;
    value.type = REG_DWORD;
    value.bytes.assign(reinterpret_cast<const char*>(&number), sizeof number);
    return value;
}

// The processor keys from the kernel's information. They win over values of
// the same names in the file, as the hardware description is the system's.
void AddSystemKeys(Registry& registry)
{
    const StvCpuInfo cpu = StvGetCpuInfo();
    const DWORD keys = std::min(cpu.count, kMostProcessorKeys);
    for (DWORD n = 0; n < keys; ++n) {
        const std::string path = std::string(kProcessorKeyPath) + "\\" + std::to_string(n);
        Key& key = registry[Folded(path)];
        if (key.path.empty())
            key.path = path;
        if (!cpu.name.empty())
            PutValue(key, TextValue("ProcessorNameString", cpu.name));
        if (!cpu.vendor.empty())
            PutValue(key, TextValue("VendorIdentifier", cpu.vendor));
        if (cpu.mhz > 0)
            PutValue(key, NumberValue("~MHz", cpu.mhz));
    }
}

// Whether the keys the system answers can bear on a question about the key
// at this path: it is one of them, lies below them or holds them below it.
bool ReachesSystemKeys(const std::string& path)
{
    const size_t systemLength = std::strlen(kProcessorKeyPath);
    const size_t shorter = std::min(path.size(), systemLength);
    if (strncasecmp(path.c_str(), kProcessorKeyPath, shorter) != 0)
        return false;
    // One lies within the other where the longer goes on with a new name.
    if (path.size() == systemLength)
        return true;
    return path.size() > systemLength ? path[systemLength] == '\\' : kProcessorKeyPath[shorter] == '\\';
}

// What the registry reads about the key at this path: the file and the keys
// the system answers, which are made only where they can bear on the answer
// (a key per processor for every question about any other key is wasted
// work), into `withSystem`. Changes go to the file alone (LoadRegistry).
const Registry& ReadRegistry(const std::string& path, Registry& withSystem)
{
    const Registry& file = LoadRegistry();
    if (!ReachesSystemKeys(path))
        return file;
    withSystem = file;
    AddSystemKeys(withSystem);
    return withSystem;
}

// ---- Writing the file ----

// The text in quotes, with '\' and '"' escaped, added to `out`.
void AppendQuoted(std::string& out, const char* text, size_t length)
{
    out += '"';
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\\' || text[i] == '"')
            out += '\\';
        out += text[i];
    }
    out += '"';
}

// Whether a text value can be written in the quoted form and read back to
// the same bytes: one NUL at the end, no line breaks before it.
bool QuotableText(const Value& value)
{
    if (value.type != REG_SZ || value.bytes.empty() || value.bytes.back() != '\0')
        return false;
    return value.bytes.find_first_of("\r\n\0", 0, 3) == value.bytes.size() - 1;
}

// The data of a value line, as ReadData reads it back, added to `out`.
void AppendData(std::string& out, const Value& value)
{
    if (QuotableText(value)) {
        AppendQuoted(out, value.bytes.data(), value.bytes.size() - 1);
        return;
    }
    char head[32];
    if (value.type == REG_DWORD && value.bytes.size() == sizeof(DWORD)) {
        DWORD number;
        std::memcpy(&number, value.bytes.data(), sizeof number);
        std::snprintf(head, sizeof head, "dword:%08x", number);
        out += head;
        return;
    }
    if (value.type == REG_BINARY)
        std::snprintf(head, sizeof head, "hex:");
    else
        std::snprintf(head, sizeof head, "hex(%x):", value.type);
    out += head;
    static const char kDigits[] = "0123456789abcdef";
    for (size_t i = 0; i < value.bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(value.bytes[i]);
        if (i)
            out += ',';
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    }
}

// Puts the kept keys, changed, in place of the file: ERROR_SUCCESS, or the
// error that kept the file from being replaced (the change is then dropped).
LSTATUS SaveRegistry(const Registry& registry)
{
    // Written into the room the text kept before this one had.
    std::string& text = Kept().saving;
    text = "; Settings of StavioVistel kept in the form of registry keys.\n";
    for (const auto& [folded, key] : registry) {
        text += "\n[";
        text += key.path;
        text += "]\n";
        for (const Value& value : key.values) {
            if (value.name.empty())
                text += '@';
            else
                AppendQuoted(text, value.name.data(), value.name.size());
            text += '=';
            AppendData(text, value);
            text += '\n';
        }
    }
    if (!StvMakeFolders(StvSettingsFolder())) {
        DropChanges();
        return ERROR_PATH_NOT_FOUND;
    }
    std::optional<stvgdi::FileStamp> placed;
    if (!stvgdi::ReplaceFileWith(RegistryPath(), text.data(), text.size(), &placed)) {
        DropChanges();
        return ERROR_ACCESS_DENIED;
    }
    // The keys kept are what the file now holds: read back, the text gives
    // them again value for value.
    Kept().file.Wrote(std::move(text), placed);
    return ERROR_SUCCESS;
}

// ---- Key handles ----

class OpenKey final : public StvKernelObject {
public:
    explicit OpenKey(std::string path) : path(std::move(path)), folded(Folded(this->path)) {}
    bool ClosedByCloseHandle() const override { return false; }
    const std::string path;
    const std::string folded;  // what the kept keys are found by
};

bool IsOpenKey(const StvKernelObject& object)
{
    return dynamic_cast<const OpenKey*>(&object) != nullptr;
}

// The key a handle names (a root or an open key); null when it names none.
std::shared_ptr<const OpenKey> KeyOf(HKEY key)
{
    static const auto* roots = [] {
        auto* made = new std::vector<std::pair<HKEY, std::shared_ptr<const OpenKey>>>;
        for (const RootName& root : kRoots)
            made->emplace_back(root.key, std::make_shared<const OpenKey>(root.name));
        return made;
    }();
    for (const auto& [handle, open] : *roots)
        if (handle == key)
            return open;
    return StvFindKernelObjectOf<OpenKey>(reinterpret_cast<HANDLE>(key));
}

// The full path of a key handle; false when it names no key.
bool PathOfKey(HKEY key, std::string* path)
{
    const auto open = KeyOf(key);
    if (!open)
        return false;
    *path = open->path;
    return true;
}

bool KeyExists(const Registry& registry, const std::string& path)
{
    if (path.find('\\') == std::string::npos)
        return true;  // a root
    const std::string folded = Folded(path);
    const auto found = registry.lower_bound(folded);
    if (found == registry.end())
        return false;
    return found->first == folded || found->first.rfind(folded + "\\", 0) == 0;
}

HKEY NewKeyHandle(const std::string& path)
{
    return reinterpret_cast<HKEY>(StvAddKernelObject(std::make_shared<OpenKey>(path)));
}

// The path of a sub-key below an open key.
LSTATUS SubKeyPath(HKEY key, LPCSTR subKey, std::string* path)
{
    if (!PathOfKey(key, path))
        return ERROR_INVALID_HANDLE;
    const std::string below = JoinedPath(subKey ? subKey : "");
    if (HasLineBreak(below))
        return ERROR_INVALID_PARAMETER;
    if (!below.empty())
        *path += "\\" + below;
    return ERROR_SUCCESS;
}

const Value* FindValue(const Registry& registry, const std::string& folded, const std::string& name)
{
    const auto found = registry.find(folded);
    if (found == registry.end())
        return nullptr;
    for (const Value& value : found->second.values)
        if (SameName(value.name, name))
            return &value;
    return nullptr;
}

// Type and data out as RegQueryValueExA and RegEnumValueA hand them out.
LSTATUS GiveValue(const Value& value, LPDWORD type, LPBYTE data, LPDWORD size)
{
    if (type)
        *type = value.type;
    const DWORD needed = DWORD(value.bytes.size());
    if (data) {
        if (!size)
            return ERROR_INVALID_PARAMETER;
        if (*size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        std::memcpy(data, value.bytes.data(), needed);
    }
    if (size)
        *size = needed;
    return ERROR_SUCCESS;
}

}  // namespace

extern "C" {

LSTATUS WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::string path;
    if (const LSTATUS status = SubKeyPath(key, subKey, &path))
        return status;
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry withSystem;
    if (!KeyExists(ReadRegistry(path, withSystem), path))
        return ERROR_FILE_NOT_FOUND;
    *result = NewKeyHandle(path);
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, struct _SECURITY_ATTRIBUTES*,
                               PHKEY result, LPDWORD disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::string path;
    if (const LSTATUS status = SubKeyPath(key, subKey, &path))
        return status;
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry& registry = LoadRegistry();
    bool existed = KeyExists(registry, path);
    if (!existed && ReachesSystemKeys(path)) {
        Registry withSystem = registry;
        AddSystemKeys(withSystem);
        existed = KeyExists(withSystem, path);
    }
    if (!existed) {
        registry[Folded(path)].path = path;
        if (const LSTATUS status = SaveRegistry(registry))
            return status;
    }
    if (disposition)
        *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = NewKeyHandle(path);
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size)
{
    const auto open = KeyOf(key);
    if (!open)
        return ERROR_INVALID_HANDLE;
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry withSystem;
    const Value* value = FindValue(ReadRegistry(open->path, withSystem), open->folded, name ? name : "");
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    return GiveValue(*value, type, data, size);
}

LSTATUS WINAPI RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    const auto open = KeyOf(key);
    if (!open)
        return ERROR_INVALID_HANDLE;
    const std::string valueName = name ? name : "";
    if (HasLineBreak(valueName) || (size > 0 && !data))
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry& registry = LoadRegistry();
    Key& stored = registry[open->folded];
    if (stored.path.empty())
        stored.path = open->path;
    Value value;
    value.name = valueName;
    value.type = type;
    value.bytes.assign(reinterpret_cast<const char*>(data), size);
    PutValue(stored, std::move(value));
    return SaveRegistry(registry);
}

LSTATUS WINAPI RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPDWORD type,
                             LPBYTE data, LPDWORD dataSize)
{
    const auto open = KeyOf(key);
    if (!open)
        return ERROR_INVALID_HANDLE;
    if (!name || !nameSize)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry withSystem;
    const Registry& registry = ReadRegistry(open->path, withSystem);
    const auto found = registry.find(open->folded);
    if (found == registry.end() || index >= found->second.values.size())
        return ERROR_NO_MORE_ITEMS;
    const Value& value = found->second.values[index];
    if (*nameSize < value.name.size() + 1)
        return ERROR_MORE_DATA;
    std::memcpy(name, value.name.c_str(), value.name.size() + 1);
    *nameSize = DWORD(value.name.size());
    return GiveValue(value, type, data, dataSize);
}

LSTATUS WINAPI RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classSize, LPDWORD, LPDWORD subKeys,
                                LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                                LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptorSize,
                                FILETIME* lastWriteTime)
{
    std::string path;
    if (!PathOfKey(key, &path))
        return ERROR_INVALID_HANDLE;
    if (keyClass && !classSize)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry withSystem;
    const Registry& registry = ReadRegistry(path, withSystem);
    const std::string folded = Folded(path);
    if (!KeyExists(registry, path))
        return ERROR_FILE_NOT_FOUND;
    // The sub-keys are the first names below this key's path, counted once
    // each, also where only a key further down is written.
    std::set<std::string> children;
    size_t longestChild = 0;
    const std::string prefix = folded + "\\";
    for (auto it = registry.lower_bound(prefix); it != registry.end() && it->first.rfind(prefix, 0) == 0; ++it) {
        const std::string below = it->first.substr(prefix.size());
        const std::string child = below.substr(0, below.find('\\'));
        if (children.insert(child).second)
            longestChild = std::max(longestChild, child.size());
    }
    size_t valueCount = 0, longestName = 0, longestData = 0;
    if (const auto found = registry.find(folded); found != registry.end()) {
        valueCount = found->second.values.size();
        for (const Value& value : found->second.values) {
            longestName = std::max(longestName, value.name.size());
            longestData = std::max(longestData, value.bytes.size());
        }
    }
    // Keys have no class here: an empty text.
    if (keyClass) {
        if (*classSize < 1)
            return ERROR_MORE_DATA;
        keyClass[0] = 0;
    }
    if (classSize)
        *classSize = 0;
    if (subKeys)
        *subKeys = DWORD(children.size());
    if (maxSubKeyLength)
        *maxSubKeyLength = DWORD(longestChild);
    if (maxClassLength)
        *maxClassLength = 0;
    if (values)
        *values = DWORD(valueCount);
    if (maxValueNameLength)
        *maxValueNameLength = DWORD(longestName);
    if (maxValueLength)
        *maxValueLength = DWORD(longestData);
    if (securityDescriptorSize)
        *securityDescriptorSize = 0;
    if (lastWriteTime)
        *lastWriteTime = FILETIME{};
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegDeleteValueA(HKEY key, LPCSTR name)
{
    const auto open = KeyOf(key);
    if (!open)
        return ERROR_INVALID_HANDLE;
    const std::string valueName = name ? name : "";
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry& registry = LoadRegistry();
    const auto found = registry.find(open->folded);
    if (found == registry.end())
        return ERROR_FILE_NOT_FOUND;
    auto& values = found->second.values;
    const auto gone = std::find_if(values.begin(), values.end(),
                                   [&](const Value& value) { return SameName(value.name, valueName); });
    if (gone == values.end())
        return ERROR_FILE_NOT_FOUND;
    values.erase(gone);
    return SaveRegistry(registry);
}

LSTATUS WINAPI RegDeleteTreeA(HKEY key, LPCSTR subKey)
{
    std::string path;
    if (const LSTATUS status = SubKeyPath(key, subKey, &path))
        return status;
    const std::string folded = Folded(path);
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry& registry = LoadRegistry();
    bool found = false;
    for (auto it = registry.begin(); it != registry.end();) {
        if (it->first == folded || it->first.rfind(folded + "\\", 0) == 0) {
            it = registry.erase(it);
            found = true;
        } else {
            ++it;
        }
    }
    return found ? SaveRegistry(registry) : ERROR_FILE_NOT_FOUND;
}

LSTATUS WINAPI RegCloseKey(HKEY key)
{
    for (const RootName& root : kRoots)
        if (root.key == key)
            return ERROR_SUCCESS;
    return StvRemoveKernelObject(reinterpret_cast<HANDLE>(key), IsOpenKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

}  // extern "C"
