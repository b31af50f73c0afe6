// The keys simple entry answers to: the built-in bindings of its two
// shortcut lists (ordinary staves, tablature staves) and the lookup of a key
// event in the program's shortcut table.
#pragma once

#include <cstdint>
#include <vector>

#include "stv/ui/keyboard_shortcuts.h"

// The shortcut lists of simple entry.
constexpr int kSimpleShortcutsOrdinary = 2;
constexpr int kSimpleShortcutsTablature = 3;

// The built-in rows of a list (kind 2: 160 rows, kind 3: 162 rows); no key
// is bound twice within a list. Other kinds: none.
std::vector<SCCommandShortcut> SimpleDefaultShortcuts(int kind);

// The command a key event is bound to in the program's shortcut table for
// the kind of staff (the built-in rows when no table was loaded); 0 when
// none.
int32_t SimpleShortcutCommand(uint32_t keyCode, bool ctrl, bool alt, bool shift, bool tablature);
