// Key tables: how each of the 128 MIDI keys is written in a key.
#pragma once

#include <cstdint>

class KeySpec;
class LTGRAF;

// Passes every note of the note entries first .. last - 1 whose start lies
// in [start, end] through the 128-entry table of the key: the note's MIDI
// key, read as a pitch word of the key without sharps or flats, becomes the
// key's own pitch word for it.
void ApplyKeyTableToEntries(LTGRAF& frame, int32_t first, int32_t last, int32_t start, int32_t end,
                            const KeySpec* keySpec);
