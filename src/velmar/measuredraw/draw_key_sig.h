// Drawing a key signature on one staff, or measuring it without drawing: the
// naturals that cancel the outgoing key where they are wanted, then the new
// key's accidentals. Positions are page VVPU, y up, the staff's top line at
// y; extents are 1/64 VVPU.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"

class KeySpec;

// Draws (measureOnly clear) or measures the key signature of `key` for clef
// `clef` after the key `previousKey`, starting at x, on a staff of
// `lineSpacing` VVPU at `percent` size. Answers the x after it and its
// following space; x unchanged when nothing shows. `drawn` (may be null) is
// set when something shows. Drawing brackets it with a key-signature marker
// and, when staff and measure are not 0 and the tracker index names a
// tracker of the current list, hands that tracker a key-signature report
// (previousMeasure: drawn on behalf of the previous measure). `extent` (may
// be null) gets the key's extent joined with the cancellation's.
int32_t DrawKeySig(const KeySpec& key, int32_t clef, uint16_t previousKey, int16_t staff, int16_t measure,
                   bool previousMeasure, int32_t x, int32_t y, bool measureOnly, bool atSystemStart, int32_t percent,
                   bool* drawn, int32_t lineSpacing, int32_t trackerIndex, ERECT* extent);

// Whether a change from one key code to another shows as a key change: the
// codes differ and the document counts a change of mode, either is a format
// key, or their accidental counts differ.
bool KeyChangeShows(uint16_t newKey, uint16_t previousKey);
