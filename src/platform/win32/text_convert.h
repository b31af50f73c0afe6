// Text conversions that the platform's own sources share: UTF-8, UTF-16 and
// the 8-bit code page CP_ACP (Windows-1252). Internal to the platform layer.
#pragma once

#include "win32/wintypes.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

// Invalid UTF-8 becomes U+FFFD, one per maximal invalid sequence; `invalid`,
// when given, tells whether that happened.
STVPLATFORM_API std::u16string StvUtf8ToUtf16(std::string_view utf8, bool* invalid = nullptr);
// A lone surrogate becomes U+FFFD; `invalid`, when given, tells whether that happened.
STVPLATFORM_API std::string StvUtf16ToUtf8(std::u16string_view utf16, bool* invalid = nullptr);
// CP_ACP text to UTF-16 and back; a character without a byte form becomes
// `defaultChar` (one per code point) and sets *usedDefault when given.
STVPLATFORM_API std::u16string StvAnsiToUtf16(std::string_view ansi);
STVPLATFORM_API std::string StvUtf16ToAnsi(std::u16string_view utf16, bool* usedDefault = nullptr,
                                           char defaultChar = '?');
STVPLATFORM_API std::string StvAnsiToUtf8(std::string_view ansi);
// The length of a NUL-terminated UTF-16 text.
STVPLATFORM_API size_t StvWideLength(const WCHAR* text);

// Copies a text of `length` units into a caller buffer of `size` units (at
// least 1), cut to size - 1 units and terminated; answers the units copied.
template <typename Char>
size_t StvCopyCut(const Char* text, size_t length, Char* buffer, size_t size)
{
    const size_t copied = std::min(length, size - 1);
    std::copy_n(text, copied, buffer);
    buffer[copied] = 0;
    return copied;
}

// ---- Surrogate pairs ----

inline bool StvIsHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

inline bool StvIsLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The code point of a high and a low surrogate.
inline char32_t StvJoinSurrogates(char32_t high, char32_t low)
{
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// ---- Either text form ----
// For code written once for the A (CP_ACP bytes) and W (UTF-16) forms: text
// of either form to UTF-16, and UTF-16 to the form whose unit is `Char`.

inline std::u16string StvToUtf16(std::string_view ansi)
{
    return StvAnsiToUtf16(ansi);
}

inline std::u16string StvToUtf16(std::u16string_view utf16)
{
    return std::u16string(utf16);
}

template <typename Char>
std::basic_string<Char> StvFromUtf16(std::u16string_view utf16)
{
    static_assert(std::is_same_v<Char, char> || std::is_same_v<Char, WCHAR>);
    if constexpr (std::is_same_v<Char, char>)
        return StvUtf16ToAnsi(utf16);
    else
        return std::u16string(utf16);
}
