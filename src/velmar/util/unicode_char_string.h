// Conversion of 16-bit text to an 8-bit UTF-8 string.
#pragma once

#include <cstdint>
#include <string>

#include "win32/wintypes.h"

// The text of count units as UTF-8 (measured first, then converted); an
// empty text, or one that does not convert, gives the empty string.
void UnicodeToCharString(std::string& out, const WCHAR* text, int32_t count);
