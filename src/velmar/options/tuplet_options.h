// The document's tuplet options beside its default tuplet definition: two
// distances (VVPU), the width of tuplet lines (1/64 VVPU) and a value in
// tenths (0 to 900). They are kept in their option records.
#pragma once

#include <cstdint>

extern int16_t TupletOption28e;
extern int16_t TupletOption28f;
extern int16_t TupletLineWidth;
extern int16_t TupletOption37f;

constexpr int16_t kTupletTenthsMaximum = 900;

// The four back to a new document's values.
void ResetTupletOptions();
