// The wide-text forms of the platform layer (platform_services.h): resource
// texts, message boxes and debug output on ICU strings. Apart from the narrow
// forms, so that only their users read ICU's headers.
#pragma once

#include <unicode/uversion.h>

#include "win32/wintypes.h"

U_NAMESPACE_BEGIN
class UnicodeString;
U_NAMESPACE_END

// The text of string `id` (see LoadResString) as a wide text through a wide
// work buffer of `size` units.
void LoadResUnicodeString(icu::UnicodeString& out, int id, WCHAR* work, int size);
// The same into a string with a 350-unit work buffer; answers the length.
int LoadResStringW(int id, icu::UnicodeString& out);

// The wide form of StvMessageBox: for id 0 the first further argument is a
// const icu::UnicodeString*; %s arguments are wide (const WCHAR*) texts.
int StvMessageBoxW(HWND owner, UINT type, int formatId, ...);

void DebugPrintW(const icu::UnicodeString& text);
