// The symbol selection dialog for a font as it stands so far: the character
// is chosen by an installed chooser (the symbol palette, or a test's
// script). Without one the dialog counts as cancelled.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

typedef bool (*SymbolSelectChooser)(HWND parent, uint32_t* character, int16_t fontId, int16_t size,
                                    uint16_t effects);
void SetSymbolSelectChooser(SymbolSelectChooser chooser);

// True with the chosen character; false (unchanged) when cancelled.
bool DoSymbolSelectDialogFont(HWND parent, uint32_t* character, int16_t fontId, int16_t size, uint16_t effects);
