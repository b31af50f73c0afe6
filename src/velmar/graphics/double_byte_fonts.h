// Character-set questions about the fonts of the current document.
#pragma once

// Whether the font uses a double-byte character set.
bool IsDoubleByteFont(int font);
// The code page of the font's character set; bit 15 set asks for the current
// font. The answer for the last font asked is cached.
unsigned GetFontCodePage(int font);
