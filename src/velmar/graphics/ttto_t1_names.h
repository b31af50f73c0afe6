// Glyph names of the TrueType to Type 1 conversion: the standard Macintosh
// glyph order and the names of the program's single-byte encoding.
#pragma once

#include <cstdint>

constexpr uint32_t kTTMacintoshGlyphCount = 258;

// The name of glyph number `index` in the standard Macintosh order; null
// from 258 on.
const char* TTMacintoshGlyphName(uint32_t index);
// The glyph name of a single-byte code: the code page's character names with
// ".notdef" where the code has no character (and for 128, 142, 158 and 160).
const char* TTSingleByteEncodingName(uint32_t code);
