// Font helpers of the user interface: whether a font family is installed.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// True when a font family of the face name is installed for the character
// set of the encoding word: a font made for the set must realise with that
// face (ignoring case) and that set. A set that is ANSI or symbol is tried a
// second time with the other of the two.
bool DoesFontExist(const char* face, uint16_t encoding);

// True when the font number's definition realises as defined: a font of its
// name made for the definition's character set comes out with that face
// (ignoring case) and that set. False for a missing definition or name.
bool FontRealizesAsDefined(int16_t font);

// A font of its own for one dialog item: the dialog's font with the ANSI
// set, no face name and the Swiss family. An item that shows characters of
// another font (a notehead, a symbol) names that face and the pixel height
// of its em instead. Release deletes it (the item must not use it any more
// by then); the destructor releases too.
class DialogItemFont {
public:
    DialogItemFont() = default;
    ~DialogItemFont() { Release(); }
    DialogItemFont(const DialogItemFont&) = delete;
    DialogItemFont& operator=(const DialogItemFont&) = delete;

    // False (nothing set) when the item is missing or the font cannot be made.
    bool Create(HWND dialog, int item, const char* face = nullptr, int emPixels = 0);
    void Release();

    HWND GetItem() const { return m_item; }
    HFONT GetFont() const { return m_font; }

private:
    HWND m_item = nullptr;
    HFONT m_font = nullptr;
};
