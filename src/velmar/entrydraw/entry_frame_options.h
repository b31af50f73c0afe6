// Document options that frame drawing (groups, beams, dots, tuplets) reads
// beyond the stem and beam options: tuplet number nudges and bracket,
// broken-beam length and the reversed-stem piece, grace-note sizes,
// augmentation-dot spacing and the shade of greyed entries.
//
// Least form: the values start at the defaults of a new document; the
// option pages and the option-record load take them over when they arrive.
// The reversed-stem piece, the grace size, the dot character and the dot
// spacing are also read by the drawers of an entry's parts: one store of
// them is to be kept once both are in place. UI thread only.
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
    int32_t defStemLift = 256;         // 1/64 VVPU: the reversed-stem piece beyond the primary beam
    // Grace notes, percent.
    int16_t graceNoteSize = 50;
    int16_t tabGraceNoteSize = 85;
    // Augmentation dots.
    int16_t noteheadDotSpace = 8;      // VVPU between notehead and first dot
    int16_t dotSpacing = 8;            // VVPU between dots
    int16_t dotVertOffset = -2;        // VVPU
    uint16_t dotChar = 46;
    int16_t flagDotSpace = 0;          // VVPU added after the flag of an unbeamed note
    uint8_t voice2DotsBelow = 1;       // the dots of stem-down voice-2 notes go below the line
    // How much lighter greyed (inactive) entries are drawn, percent.
    int16_t greyedItemPercent = 60;
};

extern FrameDrawOptions DocFrameDrawOptions;

// Every value back to its default.
void ResetFrameDrawOptions();
