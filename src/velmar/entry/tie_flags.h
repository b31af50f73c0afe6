// Ties: a tie is a tie-start flag on the first note and a tie-end flag on
// the note it reaches, both in the note word. These keep the two flags in
// step across the entries of a frame and across the barline into the
// stored first entries of the next measure.
#pragma once

#include <cstdint>
#include "velmar/records/entry_flags.h"

class KeySpec;
class PitchContext;
class TENTRY;

// Bits of the note word.
enum : uint32_t {
    kNoteTieStart = 0x40000000,  // tied to a following note of the same pitch
    kNoteTieEnd = 0x20000000,    // the target of a tie
};

// Options of LTGRAF::UpdateTies.
enum : uint16_t {
    kTieLookIntoNext = 0x0002,     // tie starts may reach the next measure's first entries
    kTieDropUnpartnered = 0x0004,  // a tie start that finds no partner is cleared
};

// A pitch context for a frame entry on a staff in a measure: the key there
// is looked up when notes are compared.
PitchContext FrameContext(const TENTRY& entry, int16_t staff, int16_t measure);

// Whether the frame entry's note is the end of a tie from the previous
// measure's last stored entry: 1 tied, 0 not, -1 undecided (the keys differ
// and a key is missing).
int32_t TieFromPrevious(int32_t prevLast, int16_t note, const TENTRY& entry, bool keysDiffer, int16_t staff,
                        int16_t measure, const KeySpec* previousKey, const KeySpec* currentKey);
// Marks the tie end in the next measure's first stored entry (or the voice-2
// entry it launches); true when a partner was found.
bool TieIntoNext(int32_t nextFirst, int16_t note, const TENTRY& entry, bool keysDiffer, int16_t staff,
                 int16_t measure, const KeySpec* nextKey, const KeySpec* currentKey);
// Sets the tie end on the first matching note of the first note entry that
// starts within [lowest, highest]; true when one was set.
bool SetTieEndInRange(TENTRY* entries, int32_t count, uint16_t pitchWord, int32_t lowest, int32_t highest,
                      int16_t staff, int16_t measure, int32_t firstIndex);
// The first note of a note entry whose pitch word in the context's sense
// equals the given one gets its tie end.
bool SetTieEndOnMatchingNote(TENTRY* entry, uint16_t pitchWord, int16_t staff, int16_t measure);
// Clears the tie ends of a stored entry and of the voice-2 entry it launches.
void ClearStoredTieEnds(int32_t entryNumber);
// Every note of a (a note entry) gets or loses its tie start, every note of
// b its tie end; either may be null.
void TieSplitParts(TENTRY* a, TENTRY* b, bool tie);
