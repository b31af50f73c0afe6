// Texts that describe a font to the user: style names, the style words of an
// effects word and the size with its absolute-size mark. The descriptions of
// a whole FONTSPEC are FONTSPEC::Describe and FONTSPEC::DescribeMixed.
#pragma once

#include <cstdint>

// Style name 1 to 9 (1 plain, 2 bold, 3 italic, 4 underline, 7 strikeout,
// 8 absolute, 9 hidden) from the resource library, else the built-in English
// name; 5, 6 and any other index give an empty text.
void GetStyleName(int32_t index, char* buffer, int32_t size);
// The names of the effects bits from bit 0 up, separated by blanks (the
// absolute-size bit is left out; no bit gives "plain").
void FormatStyleWords(uint16_t effects, char* buffer, int32_t size);
// The size in points, with the absolute-size mark when effects has it.
void FormatFontSize(int16_t pointSize, uint16_t effects, char* buffer, int32_t size);
