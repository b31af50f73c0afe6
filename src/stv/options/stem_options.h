// The stem options that entry layout and stem flags read: the width of a stem
// line (option record 78 word 5, 1/64 VVPU) and the beam spacing (option
// record 34 word 1, VVPU at the reference scale), which also spaces straight
// flags.
//
// Least form: the values start at their defaults and the load reads them
// from the option records; the option pages take them over when they arrive.
// UI thread only.
#pragma once

#include <cstdint>

constexpr int16_t kDefaultStemLineWidth = 224;
constexpr int16_t kDefaultBeamSpacing = 18;

struct StemOptions {
    int16_t stemLineWidth = kDefaultStemLineWidth;  // 1/64 VVPU
    int16_t beamSpacing = kDefaultBeamSpacing;      // VVPU
};

// The current document's values.
StemOptions& GetStemOptions();

// Both values back to their defaults.
void ResetStemOptions();
// Reads the values the option records hold; a missing record keeps its value.
void LoadStemOptions();
