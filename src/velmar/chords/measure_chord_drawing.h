// Drawing the chord symbols (and their fretboards) of a measure of the
// system being drawn.
#pragma once

#include <cstdint>

// Draws the chord symbols and fretboards of the measure on the staves of the
// system being drawn; nothing while draw flag 0x0001 is clear.
//
// Least form: the symbols' drawing at their positions comes with the chord
// drawing code; until then nothing is drawn.
void DrawMeasureChords(int16_t measure);
