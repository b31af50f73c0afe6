// The document options repeat signs are drawn with: their lines and spaces
// (1/64 VVPU), the dots and their spaces (VVPU), the style of two signs that
// meet at one barline and the wings on their lines.
//
// The values are read from the document's option records (cmper -2) when
// the document options load; storing them waits for the document option
// pages. UI thread only.
#pragma once

#include <cstdint>

// Styles of a backward and a forward sign drawn back to back.
enum : int16_t {
    kRepeatBackToBackThinThickThin = 0,
    kRepeatBackToBackThinThick = 1,
    kRepeatBackToBackThickThick = 2,
};
// Wing styles.
enum : int16_t {
    kRepeatWingNone = 0,
    kRepeatWingStraightOnThick = 1,
    kRepeatWingStraightOnBoth = 2,
    kRepeatWingCurvedOnThick = 3,
};

struct RepeatBarOptions {
    int32_t repeatThickWidth = 768;    // the first line of a sign
    int32_t repeatThinWidth = 224;     // the second line
    int32_t repeatLineSpace = 768;     // gap between the two lines
    uint16_t repeatForwardDotChar = '.';
    uint16_t repeatBackwardDotChar = '.';
    int32_t repeatForwardDotSpace = 12;   // VVPU from the lines to the dots
    int32_t repeatBackwardDotSpace = 12;
    int32_t repeatUpperDotOffset = 0;     // VVPU taken off the dots' distances below the top line
    int32_t repeatLowerDotOffset = 0;
    int16_t repeatBackToBackStyle = kRepeatBackToBackThinThickThin;
    int16_t repeatWingStyle = kRepeatWingNone;
    int32_t repeatWingReach1 = 30;  // VVPU, straight wings of style 1
    int32_t repeatWingRise1 = 21;
    int32_t repeatWingReach2 = 21;  // VVPU, straight wings of style 2
    int32_t repeatWingRise2 = 21;
};

// Repeat endings and back brackets (VVPU unless stated).
struct RepeatEndingOptions {
    int32_t endingBracketHeight = 96;   // added to the top line and both hook bottoms
    int32_t endingLeftHookLength = 72;  // taken off the left hook bottom
    int32_t endingRightHookLength = 0;  // taken off an ending's right hook bottom
    int32_t bracketLeftInset = 0;
    int32_t bracketRightInset = 0;
    int32_t endingLineWidth = 224;      // 1/64 VVPU
    int32_t endingTextX = 36;           // 24 is taken off each
    int32_t endingTextY = 24;
    bool endingNumberPeriod = true;     // "." after the pass numbers
};

// The current document's values.
RepeatBarOptions& GetRepeatBarOptions();
RepeatEndingOptions& GetRepeatEndingOptions();
// Every value of both sets back to its default.
void ResetRepeatBarOptions();
// Reads both sets from the current document's option records: record 84
// (thick and thin width, line space, words 0-2; the dot spaces, words 4-5),
// record 85 words 0-1 (dot offsets), record 37 words 2-3 (dot characters; 0
// reads as the augmentation dot of record 21 word 4), record 19 word 3
// (bracket height), record 86 (left hook, line width, insets, text
// position), record 90 word 2 (right hook) and record 83 word 1 (period
// after the passes). A missing record keeps the values it would set.
void LoadRepeatBarOptions();
