// Ordering the note slots of an entry by pitch.
#pragma once

#include <cstdint>

#include "velmar/records/enote.h"

class PitchContext;

// Sorts the slots into ascending pitch in the context: by displacement, and
// equal displacements by displacement plus alteration. False, with nothing
// changed, for fewer than two slots.
bool SortNoteSlots(ENOTE* slots, int16_t count, const PitchContext& context);

// a's pitch minus b's pitch in the context that SortNoteSlots set aside; 0
// outside a sort.
int32_t CompareNoteSlots(const ENOTE& a, const ENOTE& b);
