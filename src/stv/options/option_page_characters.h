// The character choice the option pages share: the character selection
// dialog over one entry of the default-font table as the pages' snapshot
// holds it (the document's table while no page holds one).
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// True with `character` set to the chosen one; false (unchanged) when the
// dialog is cancelled.
bool ChooseOptionPageCharacter(HWND page, int32_t fontEntry, uint16_t* character);
