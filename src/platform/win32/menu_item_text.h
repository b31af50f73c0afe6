// The parts of a menu item's text, shared by the menu bar, the popups on the
// screen and their keyboard navigation.
#pragma once

#include <string>

#include "win32/wintypes.h"

// "Save &As...\tCtrl+Shift+S" is the label "Save &As..." (its '&' marks kept,
// so that DrawText underlines the mnemonic), the accelerator text
// "Ctrl+Shift+S" shown at the right, and the mnemonic 'a'. "&&" stands for
// one '&'; a label without a single '&' has no mnemonic.
struct StvMenuItemText {
    std::u16string label;
    std::u16string accelerator;
    char16_t mnemonic = 0;  // lower case; 0 for none
};
STVPLATFORM_API StvMenuItemText StvSplitMenuText(const std::u16string& text);
// The text of a menu's item at a position, split.
STVPLATFORM_API StvMenuItemText StvMenuItemTextAt(HMENU menu, int position);
// Whether a menu's item is a separator. A popup item's state carries its
// item count in its high byte, which may hold MF_SEPARATOR's bit: a popup
// item is never a separator.
STVPLATFORM_API bool StvIsMenuSeparator(HMENU menu, int position);
// A character as mnemonics compare it (letters in lower case).
STVPLATFORM_API char16_t StvMnemonicFold(char16_t c);
// The character a key chooses a mnemonic with: its letter or digit, else 0.
STVPLATFORM_API char16_t StvMnemonicOfKey(UINT virtualKey);
