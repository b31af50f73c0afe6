// MIDI keys as pitch names: a note name with its octave ("C4" for key 60,
// sharps for the black keys except B flat), or the key number itself.
//
// Least form: the octave shift setting of the program (0, 12 or -12) is
// taken as 0 until the program settings that choose it arrive.
#pragma once

#include <cstddef>
#include <cstdint>

// With names: "%s%d" of the note name and the octave (key + 12) / 12 - 2;
// without: "%d" of the key. A text that does not fit leaves the buffer
// empty.
void FormatPitchName(int32_t key, char* buffer, size_t size, bool showNames);
