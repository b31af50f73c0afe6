// Text conversions that the platform's own sources share: UTF-8, UTF-16 and
// the 8-bit code page CP_ACP (Windows-1252). Internal to the platform layer.
#pragma once

#include "win32/wintypes.h"

#include <string>
#include <string_view>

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
