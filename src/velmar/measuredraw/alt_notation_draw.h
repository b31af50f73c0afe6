// Alternate notation of a layer: where its slash noteheads sit and the
// measure-repeat signs that replace a layer. The frame operations that
// apply the notation are LTGRAF members (alt_notation_draw.cpp).
#pragma once

#include <cstdint>

class KeySpec;

// The displacement at which a slash sits: the slash position (staff steps
// from the top line) less the clef's middle-C step (-10 on a percussion
// staff), the key's step offset and its tonic step.
int16_t GetSlashNoteStep(int16_t clef, int16_t slashPosition, const KeySpec* keySpec, bool percussion);

// Whether the repeat sign of the kind is drawn in `measure` of a staff-style
// range starting at `startMeasure`: the one-measure sign in every measure,
// the two-measure sign over every second barline of the range.
bool MeasureRepeatSignDrawn(int16_t kind, int16_t startMeasure, int16_t measure);

// Draws the sign of kind 3 (centred between left and right) or 4 (centred on
// the barline at `right`, with its number 2) below the staff whose top line
// is at staffY; lineSpace in VVPU. The current font is put back.
void DrawMeasureRepeatSign(int16_t kind, int32_t left, int32_t right, int32_t staffY, int16_t startMeasure,
                           int16_t measure, int32_t lineSpace);
