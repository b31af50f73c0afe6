// The wide-text forms of the dialog-item helpers (dialog_items.h) on ICU
// strings; apart from the narrow forms, so that only their users read ICU's
// headers. A null dialog or window reads as nothing and takes nothing.
#pragma once

#include <cstdint>

#include <unicode/uversion.h>

#include "win32/wintypes.h"

U_NAMESPACE_BEGIN
class UnicodeString;
U_NAMESPACE_END

void SetDlgItemUnicode(HWND dialog, int item, const icu::UnicodeString& text);
// The item's text read into a buffer of `maximum` units (0: the whole text
// and its terminator), so at most maximum - 1 characters; answers how many
// were read.
int GetDlgItemUnicode(HWND dialog, int item, icu::UnicodeString& out, int16_t maximum);
void SetWindowUnicode(HWND window, const icu::UnicodeString& text);
