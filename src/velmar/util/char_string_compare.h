// Byte and string comparisons, and the search of a list of strings.
#pragma once

#include <cstdint>

namespace Tutorix {
class CharString;
}

// Compares as unsigned bytes up to the first difference: 0 equal, -1 when a
// sorts first, 1 when b does. A length of 0 (or less) gives 0.
int CompareBytes(const void* a, const void* b, int32_t length);

// Texts compared by their length up to the terminator, then byte by byte.
bool CharStringsEqual(const Tutorix::CharString& a, const Tutorix::CharString& b);
// 0 when the texts are equal, 1 when they differ.
int CompareCharStrings(const Tutorix::CharString& a, const Tutorix::CharString& b);

// The index of the first valid entry equal to the text; -1 when none or when
// the array itself is not valid.
int32_t FindCharString(const Tutorix::CharString* const* strings, int32_t count, const Tutorix::CharString& text);
