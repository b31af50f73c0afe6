// The MIDI keys a chord symbol stands for, as playback lists them.
#pragma once

#include <cstdint>

class KeySpec;
struct ChordAssign;

// Clears `maximum` keys and lists the root (kept only with play root), the
// bass two octaves down (with play and show bass), the suffix's chord tones
// (or the plain triad) with play chord tones or `withSuffix`, and the keys
// of the chord's fretboard diagram (with play fretboard, diagram form only).
// Answers the number written; never more than `maximum`.
int32_t BuildChordPlayKeys(const ChordAssign& chord, int16_t* keys, int32_t maximum, bool withSuffix,
                           const KeySpec& keySpec);
