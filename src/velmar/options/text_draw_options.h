// Document options that text and music-character output read: the underline
// factors and the stem option that sizes music characters. They go back to
// their defaults whenever a document's options are loaded.
#pragma once

#include <cstdint>

// The underline of text: thickness = point size / kTextSizeUnit x the
// thickness factor, its offset from the baseline = point size /
// kTextSizeUnit x the position factor (negative: below), in output units.
struct UnderlineFactors {
    float thickness = 0.5f;
    float position = -1.5f;
};
extern UnderlineFactors DocumentUnderlineFactors;

// The point size that makes one underline unit: at 12 points the default
// factors give a line half an output unit thick, one and a half below the
// baseline. Never 0.
constexpr int16_t kTextSizeUnit = 12;

// The stem option word (1/64 units) that sizes music characters.
constexpr int16_t kDefaultStemOption = 224;
extern int16_t DocumentStemOption;

void ResetTextDrawOptions();
