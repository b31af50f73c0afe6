// The program's serif font as a font number of the current document (the
// setting "SerifFont" of section "Settings", resolved into the document's
// font table when the standard fonts are set up).
#pragma once

#include <cstdint>

// The number; 0 while no standard fonts have been set up.
int16_t GetSerifFontNumber();
