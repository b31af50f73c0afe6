// Accompaniment figures: broken chords, leaping figures and repeated notes
// in one even note value, found in every voice of every staff but the
// percussion. Their notes are marked so that the velocity shaping plays
// them softer than the melody.
#pragma once

#include <cstdint>

namespace kinetica {

// The note flag of a note of an accompaniment figure.
constexpr uint32_t kNoteAccompaniment = 0x20;

// Finds the runs, keeps those that are figures as note runs and marks
// their notes.
bool FindAccompanimentRuns();

void InstallAccompanimentPass();

}  // namespace kinetica
