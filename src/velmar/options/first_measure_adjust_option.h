// The document option that lets the first measure's staff-count field follow
// the number of instrument slots. Cleared by the document-option defaults.
#pragma once

#include <cstdint>

extern uint8_t FirstMeasureAdjustOption;

// The default: clear.
void ResetFirstMeasureAdjustOption();
