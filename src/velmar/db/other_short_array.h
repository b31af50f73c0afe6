// A list of 16-bit values kept across consecutive 12-byte incidences of an
// other record, ended by a 0 word (pass lists, playback keys, split points).
#pragma once

#include <cstdint>

// Copies values from `first` on into `out` until a copied 0 (counted), the
// maximum count, or a missing incidence; answers the count.
int32_t LoadOtherShortArray(uint16_t tag, uint16_t cmper, int16_t first, int16_t* out, int32_t maximum);
