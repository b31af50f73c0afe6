// Whether a font of the document's font table is installed on this machine
// as its definition asks for it.
#pragma once

#include <cstdint>

// The font realised at 12 points: the face the device gives, compared with
// the definition's name ignoring case, and its character set must both be
// the definition's. A font without a name is not installed.
bool IsFontInstalled(int16_t font);
