// The character choice the option pages share: the character selection
// dialog over one entry of the default-font table as the pages' snapshot
// holds it (the document's table while no page holds one).
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// True with `character` set to the chosen one; false (unchanged) when the
// dialog is cancelled.
bool ChooseOptionPageCharacter(HWND page, int32_t fontEntry, uint16_t* character);

// The character of entry `entry` (1-based) of `characters` chosen anew: true
// when it took a different one. Nothing happens for an entry outside
// 1..`count` (none chosen).
bool ChooseOptionPageEntryCharacter(HWND page, int32_t fontEntry, int entry, uint16_t* characters, int count);
