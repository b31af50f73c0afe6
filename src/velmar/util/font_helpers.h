// Font helpers of the user interface: whether a font family is installed.
#pragma once

#include <cstdint>

// True when a font family of the face name is installed for the character
// set of the encoding word: a font made for the set must realise with that
// face (ignoring case) and that set. A set that is ANSI or symbol is tried a
// second time with the other of the two.
bool DoesFontExist(const char* face, uint16_t encoding);
