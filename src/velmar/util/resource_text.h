// Resource texts in dialog items and window titles, and the expansion of the
// program-name placeholders that every loaded text goes through.
#pragma once

#include <string>

#include "win32/wintypes.h"

// Placeholders and the resource texts that replace them.
constexpr const char* kAppPlaceholder = "$APP$";
constexpr const char* kVersionPlaceholder = "$VERSION$";
constexpr int kProgramNameStringId = 7936;
constexpr int kVersionTextStringId = 7937;

// A text whose first or second character is "$" carries a marker character:
// drop the first character, then replace "$APP$" by the program name and
// "$VERSION$" by the version text. Other texts are left as they are. A result
// that does not fit the buffer is not copied (the overflow is reported).
// The wide form is in resource_text_wide.h.
void ExpandAppMacros(char* text, int size);

// Replaces every occurrence of the pattern, searching again from the start.
void ReplaceAllInString(std::string& text, const std::string& pattern, const std::string& replacement);

// Item and window texts from string ids (at most 255 characters); id 0
// empties the item.
void SetDlgItemStringID(HWND dialog, int item, int stringId);
void SetWindowTextStringID(HWND window, int stringId);
void SetDlgItemTextPlain(HWND dialog, int item, const char* text);

class VELMARFILE;
// The path of an engine file object.
void SetDlgItemFilePath(HWND dialog, int item, const VELMARFILE& file);
