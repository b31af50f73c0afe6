// The custom lines (line styles) that new line-like smart shapes take:
// words 0-3 of option record 106, one per kind of shape; 0 names none.
#pragma once

#include <cstdint>

constexpr uint16_t kDefaultLineStylesTag = 106;

// Glissandi (kind 25), tablature slides (26) and custom lines (29); the one
// of curved bends (28) is BendCurveLineStyle of the smart-shape records.
extern int16_t GlissandoLineStyle;
extern int16_t TabSlideLineStyle;
extern int16_t CustomLineLineStyle;

// All four back to 0, as in a new document.
void ResetDefaultLineStyles();
// Reads the four from the current document's record; a missing record
// keeps the values.
void LoadDefaultLineStyles();
// Writes the four into the record, keeping its other words; a document
// without the record gets one only when some style is named.
void SaveDefaultLineStyles();
// The style of shape kinds 25, 26, 28 and 29 (true); 0 and false for the
// other kinds.
bool GetDefaultLineStyleForKind(int16_t kind, int16_t* style);
