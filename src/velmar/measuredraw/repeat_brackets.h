// The bracket and text of a repeat ending that starts in a measure, and the
// bracket over a measure that ends with a backward repeat, on one staff.
// Positions are page VVPU, y up.
#pragma once

#include <cstdint>

struct RepeatItemPlace {
    int16_t staff = 0;
    int16_t measure = 0;
    int32_t leftX = 0;        // the measure's left and right ends
    int32_t rightX = 0;
    int32_t staffTop = 0;
    bool split = false;       // the measure is drawn in pieces
    int32_t pieceStart = 0;   // this piece, in the measure's stored width
    int32_t pieceEnd = 0;
    int32_t horizontalPercent = 100;
};

// Draws the ending of place.measure: its bracket and its text (pass numbers
// where its text asks). Nothing without an ending, outside this piece of a
// split measure, or when it is hidden on the staff and the output shows no
// hidden items (then it is drawn lighter). True when drawn.
bool DrawRepeatEnding(const RepeatItemPlace& place);
// The back bracket of place.measure: a hook at its right end and a line to
// its left end; no text.
bool DrawRepeatBackBracket(const RepeatItemPlace& place);
