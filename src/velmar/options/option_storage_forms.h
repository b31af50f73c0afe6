// How option records hold values wider than one 16-bit word: a 32-bit value
// as two words, high word first, and a float as its value x 10000 truncated
// toward zero into such a pair.
#pragma once

#include <cstdint>

// The stored form of a float option, truncated toward zero; a value within a
// float's precision of a whole number of ten-thousandths is taken as that
// number (123.45f is stored as 1234500, not 1234499). Values beyond the 32-bit range are held
// at its ends (and NaN as 0): the conversion of an out-of-range float to an
// integer is undefined.
int32_t FloatOptionToStored(double value);
double StoredToFloatOption(int32_t stored);

// A 32-bit value in words[0] (high) and words[1] (low), and back.
void PutOptionPair(int16_t* words, int32_t value);
int32_t OptionPairValue(const int16_t* words);

// A float option in the two words from `words` on, and back.
void PutFloatOptionWords(int16_t* words, double value);
double FloatOptionFromWords(const int16_t* words);
