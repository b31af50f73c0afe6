// The repeat items a measure shows on one staff: the bracket and text of a
// repeat ending that starts there, the bracket over a measure that ends with
// a backward repeat (back bracket), and the text repeats assigned to it.
// Each item may show on every staff, on the top staff only or on the staves
// of a staff list, may be hidden or placed per staff, and reports itself to
// the staff measure's screen tracker. Positions are page VVPU, y up.
#pragma once

#include <cstdint>

struct MSPEC;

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
    int32_t staffPercent = 100;   // the staff's size; the scale becomes this x baseScale / 100
    float baseScale = 100.0f;
    bool nonStaffSlot = false;    // the slot holds no staff: nothing shows there
    uint16_t listId = 0;          // the instruments-used list and the staff's slot in it
    int16_t slot = 1;
    int32_t trackerIndex = -1;    // the screen tracker the reports go to; -1 for none
};

// Draws the ending of place.measure: its bracket and its text (pass numbers
// where its text asks). Nothing without an ending, where it does not show on
// the staff, outside this piece of a split measure, or when it is hidden on
// the staff and the output shows no hidden items (then it is drawn
// lighter). True when drawn.
bool DrawRepeatEnding(const RepeatItemPlace& place);
// The back bracket of place.measure: a hook at its right end and a line to
// its left end; no text.
bool DrawRepeatBackBracket(const RepeatItemPlace& place);
// Text repeat assignment `index` of place.measure, its text justified
// between its two ends. True when drawn.
bool DrawTextRepeat(const RepeatItemPlace& place, int16_t index);
// Assignment `index`, or for -1 every assignment of the measure (one not
// shown on this staff does not end the run). True when any was drawn.
bool DrawMeasureTextRepeats(const RepeatItemPlace& place, int16_t index);
// Everything the measure and the last measure of the drawn unit (a
// multimeasure rest's last measure, else the measure itself) show on the
// staff: the measure's ending, the last measure's back bracket, and the
// text repeats of both.
void DrawMeasureRepeatItems(const RepeatItemPlace& place, int16_t lastMeasure, const MSPEC& spec,
                            const MSPEC& lastSpec);
