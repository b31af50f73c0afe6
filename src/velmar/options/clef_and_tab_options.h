// Two small groups of document options that frame holders, layout
// preparation and clef drawing read: the clef options (the size of clef
// changes, document-option record 27 word 2; the clef a staff falls back to,
// record 15 word 0; clefs at the start of the first system only, record 41
// word 1) and the two tablature-slide switches (record 111, incidence 1,
// words 0 and 1: falling and rising slides).
//
// The values start at their defaults, the load reads them from the option
// records and the save writes the clef options back (the clef option page
// edits them). UI thread only.
#pragma once

#include <cstdint>

constexpr int16_t kDefaultClefChangePercent = 75;

// Percent; the size a frame holder's clef takes when it stores none.
extern int16_t ClefChangePercent;
// The clef of a staff that cannot be loaded (0).
extern int16_t DefaultClef;
// VVPU between a clef change and the barline it stands by: added to the
// measure's right edge for a change at the end, taken from the left edge for
// one at the start (-8).
constexpr int16_t kDefaultClefChangeOffset = -8;
extern int16_t ClefChangeOffset;
// Non-zero: a clef change at the next measure is drawn at the end of a
// system too (on; record 58 word 3 bit 2).
extern uint8_t CourtesyClefsAtSystemEnd;
// Non-zero: clefs that only repeat the clef in effect are drawn at the start
// of the first system alone (off). The change offset is record 27 word 3.
extern uint8_t ClefFirstSystemOnly;
// Non-zero is on; both are on in a new document.
extern uint8_t TabSlideFallingOption;
extern uint8_t TabSlideRisingOption;

// Every value above back to its default.
void ResetClefAndTabOptions();
// Reads the values from the current document's option records; a missing
// record keeps them. A stored clef size of 0 or less keeps the default.
void LoadClefAndTabOptions();
// Writes the clef options into their option records, keeping the other
// words (and the other courtesy bits) of those records.
void SaveClefOptions();
