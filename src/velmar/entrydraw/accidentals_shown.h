// Chord seconds: which noteheads of a chord go to the other side of the
// stem. The accidentals shown and the chord order are members of the frame
// and its entries (LTGRAF::CalcAccidentals, LTGRAF::SortAllNotesForKey,
// TENTRY::SortNotesForKey).
#pragma once

#include <cstdint>

#include "velmar/records/enote.h"

class PitchContext;

// Over notes sorted from the lowest displacement up: clears both flip flags
// of every note, then flags each run of notes a second (or a unison) apart.
// A run of an even number of notes pairs up from the bottom, the lower note
// of each pair flipping left of a down stem and the upper right of an up
// stem; in a run of an odd number the second, fourth, ... note gets both
// flags while the outer notes stay.
void FlipChordSeconds(ENOTE* notes, int32_t count, const PitchContext& context);
