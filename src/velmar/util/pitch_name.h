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

// Reads what FormatPitchName writes, in either form: a letter A-G (either
// case) with any number of "#" and "b" and an octave ("C#4" is 61, "Bb-1"
// is 10), or a number. Spaces around it are allowed. False, with `key`
// untouched, for anything else. The key is not held to 0..127.
bool ParsePitchName(const char* text, int32_t* key);
