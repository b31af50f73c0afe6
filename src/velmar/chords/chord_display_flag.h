// The measure's has-chords bit (MSPEC newflag 0x0008), kept by the
// operations that add, move or remove chord symbols.
#pragma once

#include <cstdint>

// Sets or clears the bit and saves the measure; false when the measure does
// not exist.
bool SetChordDisplayFlag(int16_t measure, bool on);
