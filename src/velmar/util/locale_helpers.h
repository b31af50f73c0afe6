// The user's locale in the two forms the program needs: the region code
// written into document file stamps, and the decimal separator of numbers
// shown in and read back from dialogs. Both are asked of the system once and
// kept; a caller that wants a fresh answer asks for a refresh.
#pragma once

#include <cstdint>

// Region codes of the file stamps.
constexpr uint8_t kRegionOther = 0;
constexpr uint8_t kRegionFrance = 1;
constexpr uint8_t kRegionGermany = 3;
constexpr uint8_t kRegionJapan = 14;

// The region code of the user's country: France 1, Germany 3, Japan 14,
// anything else 0. Asked of the system on first use or with `refresh`.
uint8_t GetLocaleRegionCode(bool refresh);
// The same; `changed` (when given) tells whether it differs from the code
// kept before the call (never asked counts as different).
uint8_t RefreshLocaleRegionCode(bool refresh, bool* changed);

// The first character of the user's decimal separator ("." when the system
// gives none). Asked of the system on first use or with `refresh`.
char GetDecimalSeparator(bool refresh);
char RefreshDecimalSeparator(bool refresh, bool* changed);

// In place, up to the terminator: every "." becomes the separator, and back.
// Answer the text; a null text is answered as it is.
char* LocalizeDecimalPoint(char* text);
char* UnlocalizeDecimalPoint(char* text);
