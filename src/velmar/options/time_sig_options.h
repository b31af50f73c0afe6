// The document options that time signatures are drawn with. Each option
// exists twice: the score's set is used while the score is current, the
// parts' set while a part is current.
//
// Only the values themselves live here so far: loading them from and
// storing them in the option records waits for the document option pages.
#pragma once

#include <cstdint>

struct TimeSigOptions {
    int16_t timeSpaceBefore;    // VVPU before a time signature
    int16_t timeSpaceAfter;     // VVPU after it
    int16_t timeTopOffset;      // vertical offset of the top numbers
    int16_t timeBottomOffset;   // vertical offset of the bottom numbers
    int16_t timeSymbolOffset;   // vertical offset of a symbol and of plus signs
    uint16_t timeSymCommon;     // music character of an abbreviated 4/4
    uint16_t timeSymCut;        // music character of an abbreviated 2/2
    uint16_t symPlusForTimeSig; // character between composite groups and elements
    int16_t numbersFontKind;    // entry of the default-font table for the numbers
    int16_t plusFontKind;       // entry of the default-font table for plus signs
};

// The defaults of the score's and the parts' sets.
TimeSigOptions DefaultScoreTimeSigOptions();
TimeSigOptions DefaultPartTimeSigOptions();

extern TimeSigOptions ScoreTimeSigOptions;
extern TimeSigOptions PartTimeSigOptions;

// The set of the current part (the score's set in the score).
const TimeSigOptions& CurrentTimeSigOptions();

// Whether the document shows 4/4 and 2/2 as their symbols (option record 33
// words 2 and 3; both on in a new document).
extern bool AbbreviateCommonTime;
extern bool AbbreviateCutTime;

// The further time-signature options of the document, kept in their option
// records so that they travel with it: three distances of each set (the
// score's first), a number and the courtesy switch (record 58's flag word
// bit 1; on in a new document). The drawing reads none of them yet.
extern int16_t TimeSigOption81a;
extern int16_t TimeSigOption81b;
extern int16_t TimeSigOption32f;
extern int16_t TimeSigOption32g;
extern int16_t TimeSigOption32h;
extern int16_t TimeSigOption32i;
extern int16_t TimeSigOption37b;
extern uint8_t CourtesyTimeSig;

// Every time-signature option back to a new document's value.
void ResetTimeSigOptions();
