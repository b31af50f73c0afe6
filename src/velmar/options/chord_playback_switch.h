// Whether chord symbols are played: one process-wide switch, a document
// option that the document-option defaults turn on.
#pragma once

#include <cstdint>

// Stores the switch (1 on, 0 off); answers the flag.
uint8_t SetChordPlayback(uint8_t on);
uint8_t GetChordPlayback();
