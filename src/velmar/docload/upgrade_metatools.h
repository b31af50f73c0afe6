// Pieces of the metatool upgrade steps that the tests reach on their own.
#pragma once

#include <cstdint>

struct ChordAssign;

// A chord slot of the older metatool table (its first five words) as a
// chord assignment: fretboard style -1, chord and fretboard scales 100.
void ChordAssignFromOldMetatoolSlot(const int16_t slot[5], ChordAssign* out);
// The current number of a stored tool id of the older tool sets; ids not in
// the table stay.
uint32_t RemapOldToolId(uint32_t id);
