// MIDI keys as pitch names: a note name with its octave ("C4" for key 60
// with the middle-C octave offset 0; sharps for the black keys except B
// flat), or the key number itself, and the two program options that choose
// the form: the middle-C octave offset (0, 12 or -12) and whether names are
// shown at all.
#pragma once

#include <cstdint>

// With names: "%s%d" of the name of semitone e mod 12 and the octave
// e / 12 - 2, e = key + 12 + offset; without: "%d" of the key. The text is
// cut to the buffer; its length is answered (0 for a size of 0 or less).
int32_t FormatPitchName(int32_t key, char* buffer, int32_t size, bool useNames);

// Reads a pitch name (a letter A-G of either case, at most one "#" or "b",
// an octave, 0 when none) or else the number the text starts with (0 when
// none). Leading spaces are skipped; no range check is applied.
int32_t ParsePitchName(const char* text);

// C 0, D 1, E 2, F 3, G 4, A 5, B 6 for a letter of either case; 0 otherwise.
int32_t PitchLetterIndex(char letter);
// "#" and lower-case "b".
bool IsAccidentalChar(char character);

// The two options are program options (slots kOptionMiddleCOctaveOffset and
// kOptionShowPitchNames), saved and loaded with the others.
// Any value but 0, 12 and -12 is stored as 0.
void SetMiddleCOctaveOffset(int16_t value);
int16_t GetMiddleCOctaveOffset();
// Any value but 0 and 1 is stored as 0.
void SetShowPitchNames(int16_t value);
int16_t GetShowPitchNames();
