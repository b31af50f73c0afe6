// Substitutes for the fonts of the document that this machine does not
// have: a small modeless dialog names each font examined, the font dialog
// asks for a substitute of each missing one, and every font number of that
// name takes the substitute.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int kFontSubstitutionDialog = IDD_FONT_SUBSTITUTION;
constexpr int kFontSubstitutionNameItem = 10;
constexpr int32_t kSubstituteFontsUndoId = IDS_SUBSTITUTE_FONTS_UNDO;

// The font dialog on the missing font at 12 points (the dialog behind it
// shows the name); on OK the font becomes the chosen one (references moved, the
// definition deleted) and *substitute holds it. False when cancelled, or
// when the choice is the missing font itself.
bool AskSubstituteFont(HWND dialog, int16_t font, const char* name, int16_t* substitute);
// Walks the font table under the modeless dialog; a button of the dialog
// stops the walk. True when any font was substituted; false, examining
// nothing, when the dialog cannot be made.
bool SubstituteMissingFonts(HWND parent);
// The command: one undoable edit around the walk, cancelled when nothing
// changed and no transaction was open before; views redrawn when kept.
bool DoSubstituteMissingFontsCommand(HWND parent);
