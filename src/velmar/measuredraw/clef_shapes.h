// The built-in shapes of the two tablature clefs: the letters T, A and B
// stacked downward, in the program's sans-serif face (clef 16) or serif face
// (clef 17).
#pragma once

#include <cstdint>

constexpr int16_t kFirstTabClef = 16;
constexpr int16_t kSecondTabClef = 17;
// The kind a clef shape is stored with.
constexpr int16_t kClefShapeKind = 9;

// The shape of tablature clef 16 or 17: the first stored shape equal to it
// from number 1 up, else the shape saved under a new number. 0 for any other
// clef, or when no number is free.
uint16_t BuildDefaultClefShape(int16_t clef);
