// The shortcut tables as the table file "keymaps.txt" keeps them: the
// numbered names under "ShortcutTableNames" ("Table Name 1" ...), and each
// table's bindings in its section "ShortcutTable:" + name, one key a
// binding: "Kind k.i" = "command,key code,ctrl,alt,shift". The file is a
// text file a user may open and edit: what does not read is passed over.
#pragma once

#include <string>
#include <vector>

#include "stv/ui/keyboard_shortcuts.h"
#include "zalib/ini_store.h"

// Table `number` (1-based): its name and bindings, marked loaded. False,
// with the table emptied, when the store does not list that number or holds
// no section for it.
bool ReadShortcutTableFromStore(const zaLib::IniStore& store, int number, SCCommandTable& table);
// Every listed table's section and the list of names taken out.
void RemoveShortcutTablesFromStore(zaLib::IniStore& store);
// The stored tables replaced by `tables`, numbered from 1. Names are
// stored trimmed (values read back so); an empty one is `defaultName`, and
// one an earlier table has (in any case) gets " (number)" after it, so that
// every table has a section of its own.
void WriteShortcutTablesToStore(zaLib::IniStore& store, const std::vector<SCCommandTable>& tables,
                                const std::string& defaultName);
