// Keyboard shortcuts: bindings of keys to commands, the named table of four
// lists that holds them, the lookups, the display names of keys and the
// cleaning of the table file "keymaps.txt".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

#pragma pack(push, 1)
// One binding; two records are the same key when key code, Ctrl, Alt and
// Shift are all equal (the command takes no part).
struct SCCommandShortcut {
    int32_t command = 0;
    uint32_t keyCode = 0;  // 0x10000 + the virtual-key code for key-down keys
    uint8_t ctrl = 0;
    uint8_t alt = 0;
    uint8_t shift = 0;

    bool SameKey(const SCCommandShortcut& other) const
    {
        return keyCode == other.keyCode && ctrl == other.ctrl && alt == other.alt && shift == other.shift;
    }
};
#pragma pack(pop)
static_assert(sizeof(SCCommandShortcut) == 11);

constexpr uint32_t kKeyDownForm = 0x10000;
constexpr int kShortcutKinds = 4;
constexpr int kShortcutTableNameSize = 46;
constexpr int kDefaultTableNameText = IDS_DEFAULT_TABLE_NAME_TEXT;

// Kinds: 0 the music window, 1 left empty, 2 simple entry, 3 simple entry
// in its mode 4.
struct SCCommandTable {
    char name[kShortcutTableNameSize] = {};
    uint8_t loaded = 0;
    std::vector<SCCommandShortcut> lists[kShortcutKinds];
};

// The one table of the program; empty and unloaded at start.
SCCommandTable& GlobalShortcutTable();

// A key event's record: its key code, Ctrl and Shift, Alt from the keyboard.
SCCommandShortcut FromKeyEvent(uint32_t keyCode, bool ctrl, bool shift);

// The display name: "Ctrl", "Alt", "Shift" texts then the key's name.
std::string GetShortcutDisplayName(const SCCommandShortcut& shortcut);
// The key's name from its normalised code; empty for keys without one.
std::string GetKeyName(uint32_t keyCode);

bool FindKeyboardShortcut(const SCCommandTable& table, SCCommandShortcut* key, int kind);
bool FindShortcutForCommand(const SCCommandTable& table, SCCommandShortcut* shortcut, int kind);
// The command the key is bound to as the dialog sees it; *notSettled tells
// whether the binding came from another list than the kind's own. 0 when no
// list has the key.
int32_t FindKeyBinding(const SCCommandTable& table, const SCCommandShortcut& key, int kind, bool* notSettled);

void AddShortcut(SCCommandTable& table, const SCCommandShortcut& shortcut, int kind);
void RemoveShortcut(SCCommandTable& table, const SCCommandShortcut& key, int kind);
bool ReplaceShortcutAt(SCCommandTable& table, const SCCommandShortcut& shortcut, int index, int kind);
void RemoveShortcutAt(SCCommandTable& table, int index, int kind);
int32_t CountShortcuts(const SCCommandTable& table);
void ClearShortcuts(SCCommandTable& table);
void LoadDefaultShortcuts(SCCommandTable& table);
// A loaded table answers true unchanged; else table `number` (1-based) of
// "keymaps.txt" in the configuration-files folder when it holds one; else
// the defaults when asked for (named by text 8526, *usedDefaults set), or an
// empty table and false.
bool LoadShortcutTable(SCCommandTable& table, int number, bool useDefaults, bool* usedDefaults);
void SetTableName(SCCommandTable& table, const char* text);

// Removes the saved tables' sections and "ShortcutTableNames" from
// "keymaps.txt" in the configuration-files folder (or `path` when given).
void RemoveAllShortcutTables(const char* path = nullptr);

// The table file: "keymaps.txt" in the configuration-files folder, or
// `path` when given.
std::string ShortcutTableFilePath(const char* path = nullptr);
// Table `number` (1-based) of the file's "ShortcutTableNames" list, read
// from its section "ShortcutTable:" + name: one key a binding, "Kind k.i" =
// "command,key code,ctrl,alt,shift". False, with an empty table, when the
// file does not list that number; bindings that do not read are skipped.
bool ReadShortcutTable(SCCommandTable& table, int number, const char* path = nullptr);
// Replaces every stored table with `tables`, numbered from 1 in order, in
// one write of the file (a temporary file renamed over it). A name an
// earlier table already has is stored with " (number)" after it, so that
// each table keeps a section of its own. False when the file could not be
// written; the old file is then unchanged.
bool WriteShortcutTables(const std::vector<SCCommandTable>& tables, const char* path = nullptr);

// A record of a kind's command map: the command, the text of its name, its
// menu item and alternate menu item (0 for none).
struct SCCommandMapEntry {
    int32_t command = 0;
    int32_t nameId = 0;
    int32_t menuItem = 0;
    int32_t alternateItem = 0;
};
// The number of records of the kind's map: 123 for simple entry, 173 for
// its mode 4, one empty record for kinds 0 and 1; 0 outside the kinds.
int32_t CountCommandMapEntries(int kind);
// The text id of the command's name in the kind's map; 0 when not there.
int32_t GetCommandNameId(int32_t command, int kind);
// Record `index` of the kind's map; false outside the map.
bool GetCommandMapEntry(SCCommandMapEntry* entry, int index, int kind);
// The command of the kind's map that has the menu item; 0 when none.
int32_t GetCommandForMenuItem(int32_t menuItem, int kind);
// Writes the bound keys' names after a tab at the end of the texts of the
// menu items of the kind's map (the main window's menu when none is given;
// with `alternate`, the alternate items). For simple entry and its mode 4
// the other kind's items go first, so that an item both maps hold ends with
// the name from the kind's own list, or a tab alone.
void AppendShortcutsToMenu(const SCCommandTable& table, HMENU menu, int kind, bool alternate);
