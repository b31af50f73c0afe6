// Drawing the measure-attached smart shapes of a range of measures of the
// system being drawn.
#pragma once

#include <cstdint>

// Draws the measure-attached smart shapes of measures first .. end - 1;
// nothing while draw flag 0x0004 is clear.
//
// Least form: smart-shape placement and drawing come with the smart-shape
// drawing code; until then nothing is drawn.
void DrawRangeMeasureShapes(int16_t first, int16_t end);
