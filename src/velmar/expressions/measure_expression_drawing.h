// Drawing the expressions assigned to a measure of the system being drawn.
#pragma once

#include <cstdint>

struct IMTRACKER;

// Draws the expressions assigned to the measure with their markers and
// reports, only those that belong to the part of the measure from `pieceStart`
// to `pieceEnd` when the measure is drawn in parts; nothing while draw flag
// 0x0004 is clear.
//
// Least form: expression placement and drawing come with the expression
// drawing code; until then nothing is drawn.
void DrawMeasureExpressions(int32_t top, int16_t measure, bool piece, int32_t pieceStart, int32_t pieceEnd, int32_t x,
                            float horizontalStretch, const IMTRACKER& tracker);
