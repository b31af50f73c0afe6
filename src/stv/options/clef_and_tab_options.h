// Two small groups of document options that frame holders and layout
// preparation read: the size of clef changes (document-option record 27,
// word 2) and the two tablature-slide switches (record 111, incidence 1,
// words 0 and 1: falling and rising slides).
//
// Least form: the values start at their defaults and the load reads them from
// the option records; the option pages take them over when they arrive.
// UI thread only.
#pragma once

#include <cstdint>

constexpr int16_t kDefaultClefChangePercent = 75;

// Percent; the size a frame holder's clef takes when it stores none.
extern int16_t ClefChangePercent;
// Non-zero is on; both are on in a new document.
extern uint8_t TabSlideFallingOption;
extern uint8_t TabSlideRisingOption;

// Every value above back to its default.
void ResetClefAndTabOptions();
// Reads the values from the current document's option records; a missing
// record keeps them. A stored clef size of 0 or less keeps the default.
void LoadClefAndTabOptions();
