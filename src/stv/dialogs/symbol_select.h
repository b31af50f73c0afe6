// The symbol selection dialog for a font: the grid of its 256 codes. An
// installed chooser (a test's script) answers in its place.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

typedef bool (*SymbolSelectChooser)(HWND parent, uint32_t* character, int16_t fontId, int16_t size,
                                    uint16_t effects);
void SetSymbolSelectChooser(SymbolSelectChooser chooser);

// True with the chosen character; false (unchanged) when cancelled.
bool DoSymbolSelectDialogFont(HWND parent, uint32_t* character, int16_t fontId, int16_t size, uint16_t effects);
