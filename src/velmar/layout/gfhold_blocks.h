// The stored bytes of a frame holder, shared by its current and older
// layouts: both keep kFrameHolderSize bytes over incidences 0 and 1 of the
// same detail record and differ only in the field order within them.
#pragma once

#include <cstdint>

// Reads the holder's bytes into `bytes` (kFrameHolderSize of them, cleared
// first); false when either incidence is missing.
bool LoadFrameHolderBytes(uint16_t staff, uint16_t measure, void* bytes);
// Writes the holder's bytes and deletes any later incidence; false without
// a manager for the record.
bool SaveFrameHolderBytes(uint16_t staff, uint16_t measure, const void* bytes);
