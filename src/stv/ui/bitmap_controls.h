// The two custom controls that dialog templates name by class: a push, check
// or radio button that shows a monochrome bitmap above a small caption and is
// drawn by the program ("KOBmpBtn"), and a static control that shows a
// monochrome bitmap ("KOBmpCtl"). Both read their window text as options:
// "-M<sep><bitmap>" names a bitmap of the resource library ("-m" one of the
// program's module; digits are an id, anything else a name), and "-t<sep>"
// starts the caption, which runs to the end of the text; an ampersand in the
// caption marks the next character as the mnemonic.
#pragma once

#include <cstdint>
#include <string>

#include "win32/wintypes.h"

// What a control's window text says (its first 119 characters).
struct BitmapControlText {
    bool hasBitmap = false;
    bool fromResourceLibrary = false;  // "-M"; "-m" is the program's module
    uint16_t bitmapId = 0;             // when the value starts with a digit
    std::string bitmapName;            // otherwise
    std::string caption;               // ampersands removed, at most 63 characters
    int32_t mnemonic = 0;              // upper-cased; 0 without an ampersand
};
BitmapControlText ParseBitmapControlText(const char* text);

// The colour `percent` of the way from the window text colour to the window
// colour (0 or less: the text colour; 100 or more: the window colour).
COLORREF BlendedWindowColour(int percent);

// Registers both classes (names from the program's strings 2033 and 2034,
// the static class read from string 2032); true.
bool RegisterBitmapControlClasses(HINSTANCE program);
void UnregisterBitmapControlClasses(HINSTANCE program);
