// The document's pickup (upbeat): measure 1 keeps the full time signature but
// holds music only in its last `pickup` VDU. One value per document, shared
// by the score and its linked parts.
#pragma once

#include <cstdint>

// Stores the pickup of the current document clamped to 0..32767 and returns
// what was stored.
int16_t SetPickupValue(int32_t value);

// The pickup for measure 1; 0 for every other measure.
int16_t GetPickupValue(int16_t measure);

// Where the music of the measure begins (VDU): for measure 1 of a document
// with a pickup, the measure's time-signature duration minus the pickup; 0
// for any other measure, without a pickup, or when measure 1 does not load.
int32_t GetPickupStartPos(int16_t measure);
