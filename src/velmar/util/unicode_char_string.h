// Conversions between 8-bit strings and 16-bit text: UTF-8 both ways, and
// the system ANSI code page into 16 bits.
#pragma once

#include <cstdint>
#include <string>

#include <unicode/uversion.h>

#include "win32/wintypes.h"

U_NAMESPACE_BEGIN
class UnicodeString;
U_NAMESPACE_END

namespace Tutorix {
class CharString;
}

// The text of count units as UTF-8 (measured first, then converted); an
// empty text, or one that does not convert, gives the empty string.
void UnicodeToCharString(std::string& out, const WCHAR* text, int32_t count);
// The same into the utility library's string; an empty text gives the
// empty string.
void UnicodeToCharString(Tutorix::CharString& out, const icu::UnicodeString& text);
// The 8-bit text as 16 bits: decoded as UTF-8 when `fromUtf8` is set
// (measured first, then converted into a buffer one unit longer), else
// converted from the system ANSI code page. An empty text gives an empty
// result without any conversion; a text that does not convert gives an
// empty result too.
void CharStringToUnicode(icu::UnicodeString& out, const Tutorix::CharString& text, bool fromUtf8);
