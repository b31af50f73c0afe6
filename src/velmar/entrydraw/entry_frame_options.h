// Document options that frame drawing (groups, beams, dots, tuplets) reads
// beyond the stem, beam and entry-drawing options: tuplet number nudges and
// bracket, broken-beam length, the tablature grace size and the spaces of
// augmentation dots around noteheads and flags.
//
// So far: the values start at the defaults of a new document; the
// option pages and the option-record load take them over when they arrive.
// UI thread only.
#pragma once

#include <cstdint>

struct FrameDrawOptions {
    // Tuplets.
    int16_t tupletNudgeUp = 12;        // VVPU: the number of a stem-up tuplet moves right
    int16_t tupletNudgeDown = -1;      // VVPU: the number of a stem-down tuplet
    int32_t tupletBracketWidth = 224;  // 1/64 VVPU
    int16_t tupletMaxAngle = 100;      // tenths of a degree
    // Beams.
    int16_t brokenBeamLength = 18;     // VVPU
    // Grace notes on tablature, percent.
    int16_t tabGraceNoteSize = 85;
    // Augmentation dots.
    int16_t noteheadDotSpace = 8;      // VVPU between notehead and first dot
    int16_t dotVertOffset = -2;        // VVPU
    int16_t flagDotSpace = 0;          // VVPU added after the flag of an unbeamed note
    uint8_t voice2DotsBelow = 1;       // the dots of stem-down voice-2 notes go below the line
};

extern FrameDrawOptions DocFrameDrawOptions;

// Every value back to its default.
void ResetFrameDrawOptions();
