// The collected-key buffer: the MIDI keys of the chord being played (or of
// the notes being analysed), in the order first played, ended by the first
// 0, with the driver time of the first key. One per program, shared by MIDI
// chord input, the suffix playback-keys dialog and region analysis.
// UI thread only.
#pragma once

#include <cstdint>

constexpr int32_t kChordKeyBufferSize = 64;

struct ChordKeyBuffer {
    int16_t keys[kChordKeyBufferSize] = {};
    int16_t count = 0;
    int32_t firstKeyTime = -1;  // driver time of the first key; -1 after a reset
};

ChordKeyBuffer& GetChordKeyBuffer();
// Count 0, every key 0, first-key time -1.
void ResetMidiChordBuffer();

// The lowest non-zero key before the first 0 of a 64-key list; 0 for an
// empty list.
int16_t LowestKey(const int16_t* keys);
int16_t LowestCollectedKey();
// Sorts the keys before the first 0 ascending.
void SortCollectedKeys(int16_t* keys, int32_t count);
