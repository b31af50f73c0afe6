// The last look at every chord before the notes are shaped: harmonics on
// strings and harps a little softer, the voices of a chord balanced, short
// syncopations marked, and chords rolled or strummed, their notes started
// one after another over a time that follows the tempo, the number of
// notes and their length. Then a pitch that two layers of one staff strike
// together with different lengths sounds once, the longer.
#pragma once

#include <cstdint>

namespace kinetica {

// Articulation flags the chord passes read or set.
constexpr uint32_t kArticulationNewApproach = 0x80000000;
// The document note flag that keeps a note from sounding.
constexpr uint32_t kFrameNoteSilent = 0x400000;

// The most notes one roll gathers.
constexpr int32_t kRollNotesMost = 96;

bool FinishNotes();
// Spreads the starts of the chord (or the chord over the staves of one
// instrument) of note n; false when the chord is not rolled.
bool RollChord(int32_t n);
bool MarkUnisonDoublings();
// The shorter of note n and the first note of a later layer of its staff
// measure that strikes the same pitch at the same time with another
// length; 0 when there is none.
int32_t FindUnisonDoubling(int32_t n);

void InstallChordPasses();

}  // namespace kinetica
