// Key tables: how each of the 128 MIDI keys is written in a key.
#pragma once

#include <cstdint>

class KeySpec;
class LTGRAF;

// Sets the spelling hints of every note of the note entries first .. last - 1
// whose start lies in [start, end], between the two respelling passes (the
// pitch words hold MIDI keys): a key of the scale gets none, any other the
// side the key's chromatic table prefers, flat or sharp, with its accidental
// shown.
void ApplyKeyTableToEntries(LTGRAF& frame, int32_t first, int32_t last, int32_t start, int32_t end,
                            const KeySpec* keySpec);
