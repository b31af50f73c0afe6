// The platform's registry file on any bytes: every key the file names is
// opened and its values enumerated and read (with buffers too small as
// well); then one value is written, which rewrites the whole file from what
// was read, and every value read before must read back the same.
#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "win32/path_map.h"
#include "win32/winreg.h"

namespace {

constexpr size_t kMostKeysAsked = 16;
constexpr DWORD kMostValuesAsked = 64;

struct ValueRead {
    DWORD type;
    std::string bytes;
    bool operator==(const ValueRead&) const = default;
};

// The keys that section lines of the input name, with their roots.
std::vector<std::pair<HKEY, std::string>> NamedKeys(const uint8_t* data, size_t size)
{
    const struct {
        const char* name;
        HKEY key;
    } roots[] = {{"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT}, {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
                 {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE}, {"HKEY_USERS", HKEY_USERS}};
    std::vector<std::pair<HKEY, std::string>> keys;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t at = 0; at < text.size() && keys.size() < kMostKeysAsked;) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const size_t open = line.find('[');
        const size_t close = line.rfind(']');
        if (open == std::string::npos || close == std::string::npos || close <= open)
            continue;
        const std::string path = line.substr(open + 1, close - open - 1);
        const size_t slash = path.find('\\');
        const std::string rootName = path.substr(0, slash);
        for (const auto& root : roots)
            if (rootName == root.name)
                keys.emplace_back(root.key, slash == std::string::npos ? std::string() : path.substr(slash + 1));
    }
    return keys;
}

std::map<std::string, ValueRead> ReadValues(HKEY key)
{
    std::map<std::string, ValueRead> values;
    for (DWORD index = 0; index < kMostValuesAsked; ++index) {
        char name[256];
        DWORD nameSize = sizeof name;
        DWORD type = 0;
        DWORD size = 0;
        const LSTATUS status = RegEnumValueA(key, index, name, &nameSize, nullptr, &type, nullptr, &size);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS)
            continue;
        std::string bytes(size, '\0');
        DWORD got = size;
        if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &got) != ERROR_SUCCESS)
            continue;
        char tiny[1];
        DWORD tinySize = sizeof tiny;
        RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(tiny), &tinySize);
        values[name] = ValueRead{type, bytes};
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::PrepareProcess();
    StvMakeFolders(StvSettingsFolder());
    const std::string path = StvSettingsFolder() + "/registry.reg";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    for (const auto& [root, subKey] : NamedKeys(data, size)) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(root, subKey.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
            continue;
        const std::map<std::string, ValueRead> before = ReadValues(key);
        const DWORD added = 1;
        if (RegSetValueExA(key, "fuzz added", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&added), sizeof added) ==
            ERROR_SUCCESS) {
            std::map<std::string, ValueRead> after = ReadValues(key);
            // Values the file held keep their bytes when it is written again.
            for (const auto& [name, value] : before) {
                // Value names are the same in any case: a value the file
                // held under the added one's name is the one written.
                if (strcasecmp(name.c_str(), "fuzz added") == 0)
                    continue;
                const auto found = after.find(name);
                if (found == after.end() || !(found->second == value))
                    std::abort();
            }
            RegDeleteValueA(key, "fuzz added");
        }
        RegCloseKey(key);
    }
    std::remove(path.c_str());
    return 0;
}
