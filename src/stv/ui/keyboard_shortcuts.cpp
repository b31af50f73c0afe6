/*
 * Keeps bindings of keys to commands in four lists, one for each kind, and answers lookups from
 * key to command and from command to key by scanning them in order. A table is filled either from
 * the keymap file through an IniStore or from the simple-entry defaults, and its loaded flag
 * decides whether LoadShortcutTable does any work. Kind 3 borrows from the list of kind 2, except
 * for commands in the mode range. The last part walks the simple-entry command rows, finds the
 * binding of each and writes its display name into the menu texts.
 */
#include "stv/ui/keyboard_shortcuts.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <cstdio>
#include <cstring>

#include "stv/entrytools/simple_entry_keys.h"
#include "stv/entrytools/simple_entry_menu.h"
#include "stv/ui/shortcut_table_file.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/key_code_normalize.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"
#include "zalib/ini_store.h"

namespace {

// Guards the indexing of table.lists: kinds 0 to 3 pass, while 4 or a negative kind is refused.
bool ValidKind(int kind)
{
    return kind >= 0 && kind < kShortcutKinds;
}

// Both ends count: 13001 and 14000 are mode commands, 13000 and 14001 are not. Kind 3 does not
// borrow these from the list of kind 2.
bool IsSimpleEntryModeCommand(int32_t command)
{
    return command >= 13001 && command <= 14000;
}

std::string ResText(int id)
{
    // Zeroed first, so the result is an empty string if nothing is loaded into it.
    char text[128] = {};
    LoadResString(id, text, sizeof text);
    return text;
}

struct KeyText {
    uint16_t key;
    int text;
};
// Number-pad digits and F2 to F9 are not listed, because GetKeyName computes their text ids from
// consecutive ranges.
constexpr KeyText kKeyTexts[] = {
    {8, 8975},   {9, 8944},   {13, 8943},  {32, 8976},  {33, 8948},  {34, 8949},  {35, 8946},  {36, 8947},
    {37, 8941},  {38, 8939},  {39, 8942},  {40, 8940},  {45, 8988},  {46, 8945},  {106, 8960}, {107, 8963},
    {109, 8961}, {110, 8964}, {111, 8962}, {122, 8973}, {123, 8974},
};

// The system's name of a typewriter key: its character.
std::string SystemKeyName(uint16_t key)
{
    // The virtual-key codes of digits and capital letters equal their ASCII codes, so 0x41 gives
    // "A".
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return std::string(1, char(key));
    // Indexed by the distance from 186: key 188 gives index 2, the comma.
    static const char kPunctuation186[] = ";=,-./`";  // 186 to 192
    // The doubled backslash is one character, so key 220 gives index 1, the backslash, and 222
    // gives index 3.
    static const char kPunctuation219[] = "[\\]'";    // 219 to 222
    if (key >= 186 && key <= 192)
        return std::string(1, kPunctuation186[key - 186]);
    if (key >= 219 && key <= 222)
        return std::string(1, kPunctuation219[key - 219]);
    return std::string();
}

}  // namespace

SCCommandTable& GlobalShortcutTable()
{
    // Built at the first call and shared by every caller, so a change made through the reference
    // is seen everywhere.
    static SCCommandTable table;
    return table;
}

// The command stays 0 until a lookup such as FindKeyboardShortcut fills it in.
SCCommandShortcut FromKeyEvent(uint32_t keyCode, bool ctrl, bool shift)
{
    SCCommandShortcut s;
    s.keyCode = keyCode;
    s.ctrl = ctrl;
    s.shift = shift;
    // The high bit tells that the key is down; the mask drops the low bit, which only tells the
    // toggle state.
    s.alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    return s;
}

std::string GetKeyName(uint32_t keyCode)
{
    const uint32_t key = NormalizeKeyCode(keyCode);
    for (const KeyText& entry : kKeyTexts)
        if (entry.key == key)
            return ResText(entry.text);
    // Relies on ten consecutive text ids: number-pad 3 is key 99, so 8950 + 99 - 96 gives 8953.
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        return ResText(int(8950 + key - VK_NUMPAD0));
    // F5 is key 116 and F2 is 113, so the text id is 8965 + 3 = 8968.
    if (key >= VK_F2 && key <= VK_F9)
        return ResText(int(8965 + key - VK_F2));
    // The cast below keeps 16 bits only; without this test 0x20041 would come out as "A".
    if (key > 0xFFFF)
        return std::string();
    return SystemKeyName(uint16_t(key));
}

// The texts are joined with nothing between them, so any separator has to be part of the modifier
// texts themselves.
std::string GetShortcutDisplayName(const SCCommandShortcut& shortcut)
{
    std::string name;
    if (shortcut.ctrl)
        name += ResText(8900);
    if (shortcut.alt)
        name += ResText(8901);
    if (shortcut.shift)
        name += ResText(8902);
    return name + GetKeyName(shortcut.keyCode);
}

// Only the command of *key is written, and only on success; when nothing matches, the record is
// left as it was.
bool FindKeyboardShortcut(const SCCommandTable& table, SCCommandShortcut* key, int kind)
{
    if (!key || !ValidKind(kind))
        return false;
    // The first match wins, so the order of a list decides between two bindings of the same key.
    for (const SCCommandShortcut& s : table.lists[kind])
        if (s.SameKey(*key)) {
            key->command = s.command;
            return true;
        }
    // The kind's own list has been searched by now, so a binding there hides the borrowed one. A
    // mode command such as 13500 is passed over and the search goes on.
    if (kind == 3)
        for (const SCCommandShortcut& s : table.lists[2])
            if (s.SameKey(*key) && !IsSimpleEntryModeCommand(s.command)) {
                key->command = s.command;
                return true;
            }
    return false;
}

// The reverse lookup: the caller sets the command, and the whole record is overwritten with the
// first binding that has it.
bool FindShortcutForCommand(const SCCommandTable& table, SCCommandShortcut* shortcut, int kind)
{
    if (!shortcut || !ValidKind(kind))
        return false;
    for (const SCCommandShortcut& s : table.lists[kind])
        if (s.command == shortcut->command) {
            *shortcut = s;
            return true;
        }
    // The command is fixed here, so one test before the loop is enough to keep mode commands from
    // being borrowed.
    if (kind == 3 && !IsSimpleEntryModeCommand(shortcut->command))
        for (const SCCommandShortcut& s : table.lists[2])
            if (s.command == shortcut->command) {
                *shortcut = s;
                return true;
            }
    return false;
}

int32_t FindKeyBinding(const SCCommandTable& table, const SCCommandShortcut& key, int kind, bool* notSettled)
{
    // Set first, so that an invalid kind, a key found nowhere and a binding from another list all
    // report true.
    if (notSettled)
        *notSettled = true;
    if (!ValidKind(kind))
        return 0;
    std::vector<int> order;
    // Kind 0 looks at its own list last, so that the other lists are seen before its own match
    // ends the search.
    if (kind == 0)
        order = {1, 2, 3, 0};
    else
        order = {kind, 0};
    int32_t command = 0;
    for (int list : order) {
        for (const SCCommandShortcut& s : table.lists[list]) {
            if (!s.SameKey(key))
                continue;
            // A match in another list is only remembered, and a later one replaces it. For kind 0,
            // a key bound to 500 in list 2 and 600 in list 3 gives 600, not settled; with 700 in
            // list 0 as well, it gives 700, settled.
            command = s.command;
            if (list == kind) {
                if (notSettled)
                    *notSettled = false;
                return command;
            }
        }
    }
    return command;
}

// Duplicates are not checked: a second binding of a key goes to the end, where the lookups reach
// it only once the first is gone.
void AddShortcut(SCCommandTable& table, const SCCommandShortcut& shortcut, int kind)
{
    if (ValidKind(kind))
        table.lists[kind].push_back(shortcut);
}

// Erases the first match only, so a duplicate further down the list then takes effect.
void RemoveShortcut(SCCommandTable& table, const SCCommandShortcut& key, int kind)
{
    if (!ValidKind(kind))
        return;
    auto& list = table.lists[kind];
    const auto it = std::find_if(list.begin(), list.end(), [&](const SCCommandShortcut& s) { return s.SameKey(key); });
    if (it != list.end())
        list.erase(it);
}

bool ReplaceShortcutAt(SCCommandTable& table, const SCCommandShortcut& shortcut, int index, int kind)
{
    if (!ValidKind(kind) || index < 0 || size_t(index) >= table.lists[kind].size())
        return false;
    table.lists[kind][size_t(index)] = shortcut;
    return true;
}

// Later bindings move down by one, so indexes a caller holds beyond this one must be adjusted.
void RemoveShortcutAt(SCCommandTable& table, int index, int kind)
{
    if (ValidKind(kind) && index >= 0 && size_t(index) < table.lists[kind].size())
        table.lists[kind].erase(table.lists[kind].begin() + index);
}

int32_t CountShortcuts(const SCCommandTable& table)
{
    size_t count = 0;
    for (const auto& list : table.lists)
        count += list.size();
    return int32_t(count);
}

void ClearShortcuts(SCCommandTable& table)
{
    for (auto& list : table.lists)
        list.clear();
    // Lets the next LoadShortcutTable read again. The table's name is not cleared.
    table.loaded = 0;
}

// Kinds 0 and 1 end up empty. The clearing must come first, because it also resets the loaded
// flag.
void LoadDefaultShortcuts(SCCommandTable& table)
{
    ClearShortcuts(table);
    table.lists[2] = SimpleDefaultShortcuts(2);
    table.lists[3] = SimpleDefaultShortcuts(3);
    table.loaded = 1;
}

bool LoadShortcutTable(SCCommandTable& table, int number, bool useDefaults, bool* usedDefaults)
{
    if (table.loaded)
        return true;
    // A failed read may already have emptied the table, which does no harm here as both ways on
    // clear it again.
    if (number >= 1 && ReadShortcutTable(table, number))
        return true;
    if (!useDefaults) {
        ClearShortcuts(table);
        return false;
    }
    LoadDefaultShortcuts(table);
    SetTableName(table, ResText(kDefaultTableNameText).c_str());
    // Written only when the defaults are used, so the caller must set it to false beforehand.
    if (usedDefaults)
        *usedDefaults = true;
    return true;
}

// A longer text is cut to 45 characters and the terminator; null gives an empty name.
void SetTableName(SCCommandTable& table, const char* text)
{
    std::snprintf(table.name, sizeof table.name, "%s", text ? text : "");
}

std::string ShortcutTableFilePath(const char* path)
{
    if (path)
        return path;
    return std::string(ConfigFilesFolderPath) + "/keymaps.txt";
}

void RemoveAllShortcutTables(const char* path)
{
    zaLib::IniStore store(ShortcutTableFilePath(path).c_str());
    RemoveShortcutTablesFromStore(store);
    store.Save();
}

bool ReadShortcutTable(SCCommandTable& table, int number, const char* path)
{
    // Done before the checks, so that a bad number or a missing file still leaves an empty table.
    ClearShortcuts(table);
    if (number < 1)
        return false;
    const std::string file = ShortcutTableFilePath(path);
    std::error_code error;
    // The form with an error code does not throw; a path that cannot be examined counts as no
    // file.
    if (!std::filesystem::is_regular_file(file, error))
        return false;
    zaLib::IniStore store(file.c_str());
    return ReadShortcutTableFromStore(store, number, table);
}

bool WriteShortcutTables(const std::vector<SCCommandTable>& tables, const char* path)
{
    zaLib::IniStore store(ShortcutTableFilePath(path).c_str());
    WriteShortcutTablesToStore(store, tables, ResText(kDefaultTableNameText));
    return store.Save();
}

// ---- Command maps ------------------------------------------------------------------

namespace {

constexpr int kMenuTextSize = 128;  // 127 characters and the terminator

// The simple-entry maps are the simple-entry command tables; kinds 0 and 1
// hold one empty record.
const std::vector<SimpleCommandRow>* CommandMapRows(int kind)
{
    if (kind == 2 || kind == 3)
        return &SimpleCommandTable(kind == 3);
    // Callers take null as a kind without rows, which also covers kinds outside 0 to 3.
    return nullptr;
}

SCCommandMapEntry EntryOf(const SimpleCommandRow& row)
{
    return SCCommandMapEntry{int32_t(row.command), int32_t(row.name), int32_t(row.menuItem), int32_t(row.contextItem)};
}

void AppendFromMap(const SCCommandTable& table, HMENU menu, int mapKind, bool alternate)
{
    const std::vector<SimpleCommandRow>* rows = CommandMapRows(mapKind);
    if (!rows)
        return;
    for (const SimpleCommandRow& row : *rows) {
        const UINT item = UINT(alternate ? row.contextItem : row.menuItem);
        if (item == 0)
            continue;
        char text[kMenuTextSize] = {};
        // An item that is not in this menu, or has no text, is skipped, so one map can serve menus
        // that hold only some of its items.
        if (GetMenuStringA(menu, item, text, sizeof text, MF_BYCOMMAND) <= 0)
            continue;
        std::string label(text);
        // Cuts after the last tab, dropping the key name of an earlier call, so that repeated
        // calls do not pile names up.
        const size_t tab = label.rfind('\t');
        if (tab != std::string::npos)
            label.resize(tab + 1);
        else
            label += '\t';
        SCCommandShortcut binding;
        binding.command = int32_t(row.command);
        // Without a binding the label ends in the bare tab, which also removes a name that no
        // longer holds.
        if (FindShortcutForCommand(table, &binding, mapKind))
            label += GetShortcutDisplayName(binding);
        // The item's id is passed again as the new id, so the command it sends stays the same.
        ModifyMenuA(menu, item, MF_BYCOMMAND | MF_STRING, item, label.c_str());
    }
}

}  // namespace

int32_t CountCommandMapEntries(int kind)
{
    if (!ValidKind(kind))
        return 0;
    const std::vector<SimpleCommandRow>* rows = CommandMapRows(kind);
    // The 1 must agree with GetCommandMapEntry, which gives an empty record at index 0 for kinds 0
    // and 1.
    return rows ? int32_t(rows->size()) : 1;
}

int32_t GetCommandNameId(int32_t command, int kind)
{
    if (const std::vector<SimpleCommandRow>* rows = CommandMapRows(kind))
        for (const SimpleCommandRow& row : *rows)
            if (int32_t(row.command) == command)
                return int32_t(row.name);
    return 0;
}

bool GetCommandMapEntry(SCCommandMapEntry* entry, int index, int kind)
{
    if (!entry || index < 0 || index >= CountCommandMapEntries(kind))
        return false;
    const std::vector<SimpleCommandRow>* rows = CommandMapRows(kind);
    *entry = rows ? EntryOf((*rows)[size_t(index)]) : SCCommandMapEntry{};
    return true;
}

int32_t GetCommandForMenuItem(int32_t menuItem, int kind)
{
    // 0 marks a row without a menu item, so searching for it would return the command of an
    // unrelated row.
    if (menuItem == 0)
        return 0;
    if (const std::vector<SimpleCommandRow>* rows = CommandMapRows(kind))
        for (const SimpleCommandRow& row : *rows)
            if (int32_t(row.menuItem) == menuItem)
                return int32_t(row.command);
    return 0;
}

void AppendShortcutsToMenu(const SCCommandTable& table, HMENU menu, int kind, bool alternate)
{
    if (!ValidKind(kind))
        return;
    if (!menu)
        menu = MainWindowHandle ? GetMenu(MainWindowHandle) : nullptr;
    if (!menu)
        return;
    // The second pass overwrites items found in both maps, so the order matters. Alternate items
    // come from the kind's own map alone.
    if ((kind == 2 || kind == 3) && !alternate)
        AppendFromMap(table, menu, kind == 2 ? 3 : 2, false);
    AppendFromMap(table, menu, kind, alternate);
}
