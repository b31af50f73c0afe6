// Character-set questions about the fonts of the current document: whether a
// font's text is double-byte, its code page, and the name of its script.
#pragma once

#include <cstdint>

// Whether the font uses a double-byte character set.
bool IsDoubleByteFont(int font);
// The code page of the font's character set; bit 15 set asks for the current
// font.
unsigned GetFontCodePage(int font);

// The code page and double-byte answer of a Windows character set; the
// default set gives the program's code page.
unsigned CodePageOfCharSet(uint16_t charSet);
bool IsDoubleByteCharSet(uint16_t charSet);

// Empties the buffer; for a font whose character set is not ANSI, default or
// symbol, writes the name of its script. True when a name was written.
bool GetFontScriptName(int16_t font, char* buffer, int32_t size);
