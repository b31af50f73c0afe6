#include "stv/dialogs/symbol_select.h"

namespace {
SymbolSelectChooser g_symbolSelectChooser = nullptr;
}

void SetSymbolSelectChooser(SymbolSelectChooser chooser)
{
    g_symbolSelectChooser = chooser;
}

bool DoSymbolSelectDialogFont(HWND parent, uint32_t* character, int16_t fontId, int16_t size, uint16_t effects)
{
    if (!g_symbolSelectChooser || !character)
        return false;
    uint32_t chosen = *character;
    if (!g_symbolSelectChooser(parent, &chosen, fontId, size, effects))
        return false;
    *character = chosen;
    return true;
}
