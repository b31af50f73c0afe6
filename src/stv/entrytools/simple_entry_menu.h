// The Simple menu and the command table of simple entry: one row per
// command with its name text, Simple menu item and context-menu item, for
// ordinary staves (123 rows) and tablature staves (173 rows); the menu's
// option toggles and the checking and enabling of its items. UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "win32/wintypes.h"

struct SimpleCommandRow {
    uint32_t command = 0;
    uint32_t name = 0;         // text id of the command's name
    uint32_t menuItem = 0;     // the Simple menu item, 0 for none
    uint32_t contextItem = 0;  // the context-menu item, 0 for none
};

// The rows of the ordinary (tablature) table, in lookup order.
const std::vector<SimpleCommandRow>& SimpleCommandTable(bool tablature);
// The first row of the table with the command (menu item); null when none.
const SimpleCommandRow* FindSimpleCommandRow(bool tablature, uint32_t command);
const SimpleCommandRow* FindSimpleMenuRow(bool tablature, uint32_t menuItem);

// A Simple menu item: the option toggles, the caret option, or the command
// of the item's row run through the dispatcher. False for an item with no
// row in the current table.
bool SimpleMenuCommand(int32_t menuItem);
// Check marks from the options, and each item enabled when what it needs
// (a selection, notes selected, the caret free, a tablature staff) holds.
void AdjustSimpleMenu(HMENU menu);
