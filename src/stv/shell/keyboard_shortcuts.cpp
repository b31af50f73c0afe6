/*
 * Keeps key bindings in one list for each kind and looks them up by key or by command. Searches
 * run from the front of a list, and kind 3 falls back to list 2 for commands outside 13001 to
 * 14000. GlobalShortcutTable hands out one shared table; LoadShortcutTable fills a table with the
 * built-in bindings unless its loaded flag is set, and the add, replace and remove functions then
 * edit its lists. An invalid kind or index changes nothing.
 */
#include "stv/shell/keyboard_shortcuts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "velmar/settings/folder_paths.h"
#include "velmar/util/key_code_normalize.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"
#include "zalib/ini_store.h"

namespace {

bool ValidKind(int kind)
{
    return kind >= 0 && kind < kShortcutKinds;
}

bool IsSimpleEntryModeCommand(int32_t command)
{
    return command >= 13001 && command <= 14000;
}

std::string ResText(int id)
{
    char text[128] = {};
    LoadResString(id, text, sizeof text);
    return text;
}

struct KeyText {
    uint16_t key;
    int text;
};
constexpr KeyText kKeyTexts[] = {
    {8, 8975},   {9, 8944},   {13, 8943},  {32, 8976},  {33, 8948},  {34, 8949},  {35, 8946},  {36, 8947},
    {37, 8941},  {38, 8939},  {39, 8942},  {40, 8940},  {45, 8988},  {46, 8945},  {106, 8960}, {107, 8963},
    {109, 8961}, {110, 8964}, {111, 8962}, {122, 8973}, {123, 8974},
};

// The system's name of a typewriter key: its character.
std::string SystemKeyName(uint16_t key)
{
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return std::string(1, char(key));
    static const char kPunctuation186[] = ";=,-./`";  // 186 to 192
    static const char kPunctuation219[] = "[\\]'";    // 219 to 222
    if (key >= 186 && key <= 192)
        return std::string(1, kPunctuation186[key - 186]);
    if (key >= 219 && key <= 222)
        return std::string(1, kPunctuation219[key - 219]);
    return std::string();
}

SCCommandShortcut Binding(int32_t command, uint16_t virtualKey, bool ctrl, bool alt, bool shift)
{
    SCCommandShortcut s;
    s.command = command;
    s.keyCode = kKeyDownForm + virtualKey;
    s.ctrl = ctrl;
    s.alt = alt;
    s.shift = shift;
    return s;
}

// The built-in bindings of simple entry: durations on the keypad and the
// digits (8 the longest), with and without modifiers.
std::vector<SCCommandShortcut> DefaultsOfList2()
{
    std::vector<SCCommandShortcut> list;
    // As d falls from 8 to 1, i rises: keypad 8 gets 10002, keypad 7 gets 10004, keypad 1 gets
    // 10016.
    for (int d = 8, i = 0; d >= 1; --d, ++i)
        list.push_back(Binding(10002 + 2 * i, uint16_t(VK_NUMPAD0 + d), false, false, false));
    for (int d = 8, i = 0; d >= 1; --d, ++i)
        list.push_back(Binding(10002 + 2 * i, uint16_t('0' + d), true, true, true));
    for (int d = 8, i = 0; d >= 1; --d, ++i)
        list.push_back(Binding(10069 + i, uint16_t(VK_NUMPAD0 + d), true, false, false));
    for (int d = 8, i = 0; d >= 1; --d, ++i) {
        // The odd numbers in between: 8 with Alt gets 10001 and 1 gets 10015, from the digit row
        // and the keypad alike.
        list.push_back(Binding(10001 + 2 * i, uint16_t('0' + d), false, true, false));
        list.push_back(Binding(10001 + 2 * i, uint16_t(VK_NUMPAD0 + d), false, true, false));
    }
    list.push_back(Binding(10019, VK_OEM_PERIOD, false, false, false));
    list.push_back(Binding(10019, VK_DECIMAL, false, false, false));
    return list;
}

// List 2 with one change: the keypad bindings with Ctrl alone are left out, and Ctrl+Alt with the
// keypad gives 10002 to 10016. Eight go and eight come, so both lists hold 42.
std::vector<SCCommandShortcut> DefaultsOfList3()
{
    std::vector<SCCommandShortcut> list;
    for (int d = 8, i = 0; d >= 1; --d, ++i)
        list.push_back(Binding(10002 + 2 * i, uint16_t(VK_NUMPAD0 + d), true, true, false));
    for (const SCCommandShortcut& s : DefaultsOfList2())
        if (!(s.ctrl && !s.alt && !s.shift))
            list.push_back(s);
    return list;
}

}  // namespace

SCCommandTable& GlobalShortcutTable()
{
    static SCCommandTable table;
    return table;
}

SCCommandShortcut FromKeyEvent(uint32_t keyCode, bool ctrl, bool shift)
{
    SCCommandShortcut s;
    s.keyCode = keyCode;
    s.ctrl = ctrl;
    s.shift = shift;
    // Alt is not among the arguments but read as it stands now, so the call belongs in the
    // handling of the key message itself.
    s.alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    return s;
}

std::string GetKeyName(uint32_t keyCode)
{
    const uint32_t key = NormalizeKeyCode(keyCode);
    for (const KeyText& entry : kKeyTexts)
        if (entry.key == key)
            return ResText(entry.text);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        return ResText(int(8950 + key - VK_NUMPAD0));
    if (key >= VK_F2 && key <= VK_F9)
        return ResText(int(8965 + key - VK_F2));
    // Tested before the cast, which would turn 0x10041 into 0x41, the letter A.
    if (key > 0xFFFF)
        return std::string();
    return SystemKeyName(uint16_t(key));
}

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

// The caller fills in key's code and modifiers; its command is written on a hit and left alone
// otherwise.
bool FindKeyboardShortcut(const SCCommandTable& table, SCCommandShortcut* key, int kind)
{
    if (!key || !ValidKind(kind))
        return false;
    for (const SCCommandShortcut& s : table.lists[kind])
        if (s.SameKey(*key)) {
            key->command = s.command;
            return true;
        }
    // With the defaults, Ctrl with keypad 8 is not in list 3, so kind 3 gets 10069 from list 2.
    if (kind == 3)
        for (const SCCommandShortcut& s : table.lists[2])
            if (s.SameKey(*key) && !IsSimpleEntryModeCommand(s.command)) {
                key->command = s.command;
                return true;
            }
    return false;
}

bool FindShortcutForCommand(const SCCommandTable& table, SCCommandShortcut* shortcut, int kind)
{
    if (!shortcut || !ValidKind(kind))
        return false;
    for (const SCCommandShortcut& s : table.lists[kind])
        if (s.command == shortcut->command) {
            *shortcut = s;
            return true;
        }
    if (kind == 3 && !IsSimpleEntryModeCommand(shortcut->command))
        for (const SCCommandShortcut& s : table.lists[2])
            if (s.command == shortcut->command) {
                *shortcut = s;
                return true;
            }
    return false;
}

// Tells what a key is bound to and whether that binding is of the kind asked about. A match in
// that kind's list returns at once with notSettled false; a match elsewhere is kept as the answer
// while the search goes on, with notSettled left true. A result of 0 with notSettled true means
// that no binding was found.
int32_t FindKeyBinding(const SCCommandTable& table, const SCCommandShortcut& key, int kind, bool* notSettled)
{
    if (notSettled)
        *notSettled = true;
    if (!ValidKind(kind))
        return 0;
    std::vector<int> order;
    if (kind == 0)
        order = {1, 2, 3, 0};
    else
        order = {kind, 0};
    int32_t command = 0;
    // Later lists overwrite earlier finds: for kind 0, a key bound to 500 in list 1 and to 600 in
    // list 2 returns 600 unless list 3 or 0 also holds it.
    for (int list : order) {
        for (const SCCommandShortcut& s : table.lists[list]) {
            if (!s.SameKey(key))
                continue;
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

// Duplicates are not looked for: a new binding of a key already in the list stays behind the older
// one, which FindKeyboardShortcut finds first.
void AddShortcut(SCCommandTable& table, const SCCommandShortcut& shortcut, int kind)
{
    if (ValidKind(kind))
        table.lists[kind].push_back(shortcut);
}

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
    // Lets LoadShortcutTable fill the table again; the name is kept.
    table.loaded = 0;
}

void LoadDefaultShortcuts(SCCommandTable& table)
{
    // Lists 0 and 1 stay empty; loaded is set last because ClearShortcuts resets it.
    ClearShortcuts(table);
    table.lists[2] = DefaultsOfList2();
    table.lists[3] = DefaultsOfList3();
    table.loaded = 1;
}

bool LoadShortcutTable(SCCommandTable& table, int, bool useDefaults, bool* usedDefaults)
{
    // A loaded table is left as it is, edits included, and usedDefaults is not written, so the
    // caller has to set it to false beforehand.
    if (table.loaded)
        return true;
    if (!useDefaults) {
        ClearShortcuts(table);
        return false;
    }
    LoadDefaultShortcuts(table);
    SetTableName(table, ResText(kDefaultTableNameText).c_str());
    if (usedDefaults)
        *usedDefaults = true;
    return true;
}

void SetTableName(SCCommandTable& table, const char* text)
{
    std::snprintf(table.name, sizeof table.name, "%s", text ? text : "");
}

void RemoveAllShortcutTables(const char* path)
{
    // Room for the longest folder path and "/keymaps.txt" with its zero: 12 + 1 characters of the
    // extra 16.
    char file[kFolderPathSize + 16] = {};
    if (path)
        std::snprintf(file, sizeof file, "%s", path);
    else
        std::snprintf(file, sizeof file, "%s/keymaps.txt", ConfigFilesFolderPath);
    zaLib::IniStore store(file);
    using zaLib::CharString;
    const CharString names("ShortcutTableNames");
    // The names are numbered from 1 without gaps; the first empty one ends the search.
    for (int n = 1;; ++n) {
        char key[32];
        std::snprintf(key, sizeof key, "Table Name %d", n);
        const CharString name = store.GetValue(names, CharString(key), CharString(""));
        const char* text = name.GetText();
        if (!text || !text[0])
            break;
        store.RemoveSection(CharString((std::string("ShortcutTable:") + text).c_str()));
    }
    // The list of names goes after the sections, since the loop reads each section's name from it.
    store.RemoveSection(names);
    store.Save();
}
