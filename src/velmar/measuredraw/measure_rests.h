// Rests that fill a staff measure without entries: the document's measure
// rest centred between the barlines, and a multimeasure rest drawn as a row
// of rest symbols or a stretched bar with the count of measures above the
// staff. Both draw a temporary rest entry, so they look like the rests of
// entries. UI thread only.
#pragma once

#include <cstdint>

class TENTRY;
struct StaffSpec;

// The duration (VDU) of a rest character of the document's rest set, tried
// in the order 4096, 8192, 16384, 2048, 1024, 512, 256, 128, 64, 32; 4096
// when the character is none of them (the augmentation dot is never one).
int32_t RestCharToDuration(uint16_t character);

// Draws the measure-rest character centred between the measure's barlines
// (front + back + contentWidth is the distance between them) on the staff
// whose top line is at staffY, at the staff's rest step for its duration.
// With `hasPickup` the rest stands for measure 1's pickup duration (the
// measure rest's own when no pickup is stored). The
// graphics state's measure origin is the measure's left edge.
void DrawMeasureRest(const StaffSpec& staffSpec, int32_t front, int32_t back, int32_t contentWidth, int32_t staffY,
                     bool hasPickup);

// The multimeasure rest starting at `measure`, between `left` and `right`
// (the measure origin is the left edge): rest symbols for short rests whose
// record asks for them, else the record's bar shape stretched to the
// record's width (`hStretch` percent; `unscaledScale` is the scale before
// the staff's size was applied, `scale` the current one), then the count of
// measures from the record's number threshold on. `lineSpace` is the
// staff's line spacing in whole VVPU. Nothing without a stored rest at the
// measure or when its end does not lie after it.
void DrawMultiMeasRest(int16_t measure, int32_t left, float hStretch, int32_t right, float unscaledScale, float scale,
                       int32_t staffY, int32_t lineSpace);

// Where measure and multimeasure rests hand their temporary entry to rest
// drawing: draws the entry's rest, with its ledger strokes and dots, at its
// xPos (from the measure origin) with its reference at y.
void DrawMeasureRestEntry(TENTRY& entry, int32_t y);
