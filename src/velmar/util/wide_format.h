// printf-style formatting of wide (UTF-16) texts. As in the wide formatting
// functions of the original platform, %s and %c take wide arguments
// (const WCHAR*, WCHAR) and %hs, %S, %hc, %C narrow ones; every other
// conversion is the runtime's.
#pragma once

#include <cstdarg>
#include <string>

#include "win32/wintypes.h"

std::u16string FormatWideV(const WCHAR* format, va_list args);
std::u16string FormatWide(const WCHAR* format, ...);
