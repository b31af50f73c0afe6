// Where a chord symbol stands: the key it is named in, the page x of its
// position in the measure and the y of the baseline it hangs from. Shared
// by chord drawing, the chord tool, dragging and MIDI chord input.
#pragma once

#include <cstdint>

class KeySpec;
struct IMTRACKER;

// Baselines of chords: the symbols, and their fretboards.
constexpr uint16_t kChordBaselineTag = 1010;
constexpr uint16_t kFretboardBaselineTag = 1013;

// The key-form word of a chromatic transposition word (flag 0x2000), from the
// table of common transpositions; false (the word left) when no row of the
// table matches.
bool KeyWordOfTransposition(uint16_t chromaticWord, uint16_t* keyWord);

// The key chords are named in at a position of a staff measure: the key in
// effect with the staff's attributes there; a chromatic transposition is
// first turned into its key form.
void GetKeySigForChord(KeySpec& out, int16_t staff, int16_t measure, int32_t position);
// The page x (VVPU) of a position (VDU) in the tracker's measure.
int32_t GetChordPositionX(int32_t position, const IMTRACKER& tracker);
// The page y (VVPU) of a baseline: the staff's reference line at the
// position, measured from the tracker's staff top, plus the stored baseline
// offsets of the tag for the tracker's system and staff (0 when none).
int32_t GetChordBaselineY(const IMTRACKER& tracker, int32_t position, uint16_t baselineTag);
