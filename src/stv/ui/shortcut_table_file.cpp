/*
 * Converts shortcut tables to and from sections of an ini store. The numbered name list is the
 * index: reading, removing and writing all go from a number to a name and from the name to that
 * table's section. Writing first removes what the old index lists, then stores the new tables. The
 * reader checks each key and value on its own, so one bad binding costs that binding and not the
 * table.
 */
#include "stv/ui/shortcut_table_file.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using zaLib::CharString;

const CharString& TableNamesSection()
{
    static const CharString names("ShortcutTableNames");
    return names;
}

CharString TableNameKey(int number)
{
    char key[32];
    std::snprintf(key, sizeof key, "Table Name %d", number);
    return CharString(key);
}

CharString TableSection(const std::string& name) { return CharString(("ShortcutTable:" + name).c_str()); }

// A missing key and an empty name both come back as an empty string, which callers take as no such
// table.
std::string StoredTableName(const zaLib::IniStore& store, int number)
{
    const CharString name = store.GetValue(TableNamesSection(), TableNameKey(number), CharString(""));
    const char* text = name.GetText();
    return text ? std::string(text) : std::string();
}

// Counts up until the first number without a name, so it relies on numbering without gaps. The
// name list goes last because the loop needs it to find the sections.
void RemoveStoredTables(zaLib::IniStore& store)
{
    for (int n = 1;; ++n) {
        const std::string name = StoredTableName(store, n);
        if (name.empty())
            break;
        store.RemoveSection(TableSection(name));
    }
    store.RemoveSection(TableNamesSection());
}

// "command,key code,ctrl,alt,shift", each a whole decimal number; the flags
// 0 or 1.
bool ParseBinding(const char* text, SCCommandShortcut* out)
{
    if (!text)
        return false;
    long long values[5] = {};
    const char* at = text;
    for (int i = 0; i < 5; ++i) {
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an old error would
        // reject a good number.
        errno = 0;
        values[i] = std::strtoll(at, &end, 10);
        if (end == at || errno != 0)
            return false;
        at = end;
        if (i < 4) {
            if (*at != ',')
                return false;
            ++at;
        }
    }
    // Nothing may follow the fifth number: "57,65,1,0,0" parses as command 57, key code 65 with
    // ctrl, while a sixth field or a trailing blank rejects it.
    if (*at != 0)
        return false;
    // Checked while still 64 bits wide, so an oversized number is refused instead of being cut
    // down to a valid-looking one.
    if (values[0] <= 0 || values[0] > INT32_MAX || values[1] <= 0 || values[1] > UINT32_MAX)
        return false;
    for (int i = 2; i < 5; ++i)
        if (values[i] != 0 && values[i] != 1)
            return false;
    // Written only after every check has passed; a rejected text leaves the caller's binding
    // untouched.
    out->command = int32_t(values[0]);
    out->keyCode = uint32_t(values[1]);
    out->ctrl = uint8_t(values[2]);
    out->alt = uint8_t(values[3]);
    out->shift = uint8_t(values[4]);
    return true;
}

}  // namespace

bool ReadShortcutTableFromStore(const zaLib::IniStore& store, int number, SCCommandTable& table)
{
    // Cleared before anything can fail, so a false result never leaves old bindings behind. The
    // table's name is not touched on failure.
    for (auto& list : table.lists)
        list.clear();
    table.loaded = 0;
    if (number < 1)
        return false;
    const std::string name = StoredTableName(store, number);
    if (name.empty())
        return false;
    std::vector<zaLib::IniEntry> entries;
    if (store.GetSectionEntries(TableSection(name), entries) < 0)
        return false;
    for (const zaLib::IniEntry& entry : entries) {
        int kind = -1;
        int index = -1;
        char tail = 0;
        const char* key = entry.key.GetText();
        // The extra %c catches trailing characters: "Kind 1.0" gives 2 conversions and is taken,
        // "Kind 1.0x" gives 3 and is skipped, as is "Bindings" with 0. The index is only checked,
        // not used for placing: bindings are appended in the order the store returns them.
        if (!key || std::sscanf(key, "Kind %d.%d%c", &kind, &index, &tail) != 2 || kind < 0 ||
            kind >= kShortcutKinds || index < 0)
            continue;
        SCCommandShortcut binding;
        if (ParseBinding(entry.value.GetText(), &binding))
            table.lists[kind].push_back(binding);
    }
    std::snprintf(table.name, sizeof table.name, "%s", name.c_str());
    table.loaded = 1;
    return true;
}

void RemoveShortcutTablesFromStore(zaLib::IniStore& store) { RemoveStoredTables(store); }

void WriteShortcutTablesToStore(zaLib::IniStore& store, const std::vector<SCCommandTable>& tables,
                                const std::string& defaultName)
{
    RemoveStoredTables(store);
    std::vector<std::string> used;
    for (size_t t = 0; t < tables.size(); ++t) {
        const int number = int(t) + 1;
        // Values are read back trimmed: a name is stored as it will read.
        std::string name(tables[t].name, strnlen(tables[t].name, sizeof tables[t].name));
        const size_t first = name.find_first_not_of(" \t");
        name = first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(" \t") + 1 - first);
        if (name.empty())
            name = defaultName;
        // Compares without regard to case against the names already given out, suffixes included.
        // Tables "Main" and "main" are stored as "Main" and "main (2)"; two unnamed tables go
        // through the same check with the default name.
        const auto taken = [&](const std::string& candidate) {
            return std::any_of(used.begin(), used.end(),
                               [&](const std::string& u) { return strcasecmp(u.c_str(), candidate.c_str()) == 0; });
        };
        if (taken(name))
            name += " (" + std::to_string(number) + ")";
        used.push_back(name);
        store.SetValue(TableNamesSection(), TableNameKey(number), CharString(name.c_str()));
        const CharString section = TableSection(name);
        // The total is not read back as a binding, since its key does not match the "Kind"
        // pattern.
        size_t count = 0;
        for (const auto& list : tables[t].lists)
            count += list.size();
        // The section is there even for a table without bindings.
        store.SetValue(section, CharString("Bindings"), CharString(std::to_string(count).c_str()));
        for (int kind = 0; kind < kShortcutKinds; ++kind) {
            const auto& list = tables[t].lists[kind];
            for (size_t i = 0; i < list.size(); ++i) {
                const SCCommandShortcut& s = list[i];
                char key[32];
                char value[80];
                // The index restarts at 0 for each kind, so the kind has to be part of the key to
                // keep the keys of one section apart.
                std::snprintf(key, sizeof key, "Kind %d.%zu", kind, i);
                std::snprintf(value, sizeof value, "%d,%u,%u,%u,%u", s.command, s.keyCode, unsigned(s.ctrl),
                              unsigned(s.alt), unsigned(s.shift));
                store.SetValue(section, CharString(key), CharString(value));
            }
        }
    }
}
