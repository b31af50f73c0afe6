/*
 * Asks for a character of a font through the installed chooser, or through the grid dialog when
 * none is installed, and writes the caller's character only on acceptance.
 */
#include "stv/dialogs/symbol_select.h"

#include "stv/dialogs/symbol_grids.h"

namespace {
SymbolSelectChooser g_symbolSelectChooser = nullptr;
}

void SetSymbolSelectChooser(SymbolSelectChooser chooser)
{
    g_symbolSelectChooser = chooser;
}

bool DoSymbolSelectDialogFont(HWND parent, uint32_t* character, int16_t fontId, int16_t size, uint16_t effects)
{
    if (!character)
        return false;
    if (!g_symbolSelectChooser) {
        // The grid works on one byte, so only the low eight bits go in: 0x2041 opens it at 0x41.
        uint8_t code = uint8_t(*character & 0xFF);
        if (!DoSymbolSelectDialog(parent, &code, FONTSPEC{fontId, size, effects}))
            return false;
        *character = code;
        return true;
    }
    uint32_t chosen = *character;
    if (!g_symbolSelectChooser(parent, &chosen, fontId, size, effects))
        return false;
    *character = chosen;
    return true;
}
