// The stored bytes of a frame holder, shared by its current and older
// layouts: both keep kFrameHolderSize bytes over incidences 0 and 1 of the
// same detail record and differ only in the field order within them.
#pragma once

#include <cstdint>

// Reads the holder's bytes into `bytes` (kFrameHolderSize of them); false
// when either incidence is missing, and `bytes` is then left unchanged.
bool LoadFrameHolderBytes(uint16_t staff, uint16_t measure, void* bytes);
// Writes the holder's bytes and deletes any later incidence.
bool SaveFrameHolderBytes(uint16_t staff, uint16_t measure, const void* bytes);
