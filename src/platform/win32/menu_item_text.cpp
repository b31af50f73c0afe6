/*
 * Splits a menu item's text into label, accelerator and mnemonic, and folds typed characters and
 * keys to the same lower-case form so that they can be compared. Reading an item by position
 * fetches its text from the menu and passes it through the same split.
 */
#include "win32/menu_item_text.h"

#include "win32/winuser.h"

char16_t StvMnemonicFold(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return char16_t(c + (u'a' - u'A'));
    // Latin-1 capitals (not the multiplication sign).
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return char16_t(c + 0x20);
    return c;
}

char16_t StvMnemonicOfKey(UINT virtualKey)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return char16_t(u'a' + (virtualKey - 'A'));
    if (virtualKey >= '0' && virtualKey <= '9')
        return char16_t(virtualKey);
    return 0;
}

StvMenuItemText StvSplitMenuText(const std::u16string& text)
{
    StvMenuItemText parts;
    const size_t tab = text.find(u'\t');
    parts.label = text.substr(0, tab);
    if (tab != std::u16string::npos)
        parts.accelerator = text.substr(tab + 1);
    // Stops one short, so a trailing '&' marks nothing. In "A&&B &C" the pair is skipped as a
    // whole and 'c' becomes the mnemonic.
    for (size_t i = 0; i + 1 < parts.label.size(); ++i) {
        if (parts.label[i] != u'&')
            continue;
        if (parts.label[i + 1] == u'&') {
            ++i;
            continue;
        }
        parts.mnemonic = StvMnemonicFold(parts.label[i + 1]);
        break;
    }
    return parts;
}

bool StvIsMenuSeparator(HMENU menu, int position)
{
    if (GetSubMenu(menu, position))
        return false;
    const UINT state = GetMenuState(menu, UINT(position), MF_BYPOSITION);
    return state != UINT(-1) && (state & MF_SEPARATOR) != 0;
}

StvMenuItemText StvMenuItemTextAt(HMENU menu, int position)
{
    WCHAR text[256] = {};
    // Longer text is cut to 255 characters.
    GetMenuStringW(menu, UINT(position), text, int(sizeof text / sizeof text[0]), MF_BYPOSITION);
    return StvSplitMenuText(std::u16string(text));
}
