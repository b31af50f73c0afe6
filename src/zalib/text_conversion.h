// 8-bit text in the Mac Roman and ANSI code pages turned into UTF-8. A text
// that cannot be converted comes back unchanged.
#pragma once

#include "velmar/util/zalib/char_string.h"

namespace zaLib {

CharString MacRomanToUtf8(const char* text);
CharString AnsiToUtf8(const char* text);
// A copy.
CharString Utf8ToUtf8(const char* text);

}  // namespace zaLib
