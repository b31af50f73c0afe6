// A chord's fretboard on the page: placed from the chord's offsets, drawn as
// the chord's fretboard diagram or as the glyph of the fretboard font whose
// note set matches the chord's notes best.
#pragma once

#include <cstdint>

class KeySpec;
struct ChordAssign;
struct ReportPlacement;
using ChordPlacement = ReportPlacement;
struct ENTRYCHORD;

// Draws the chord's fretboard: x is the chord's page x with both horizontal
// offsets, y the fretboard baseline (VVPU). `search` lets a glyph fretboard
// look for its glyph. `placement` (may be null) gets the scales and the
// origin (1/64 VVPU; x after centring).
void DrawChordFretboard(const ChordAssign& chord, int32_t baseline, int32_t x, bool search, const KeySpec& key,
                        ChordPlacement* placement, bool differs);
// The glyph id whose note set fits the chord best; -1 without search or when
// the chord's root has no note sets.
int32_t FindFretGlyphForChord(const ChordAssign& chord, bool search, const KeySpec& key);
// The same for an entry chord of an older document.
int32_t FindFretGlyphForLegacyChord(const ENTRYCHORD& chord, bool search, const KeySpec& key);

// The key moved by whole octaves into reference .. reference + 11 (the
// key's chromatic steps).
int16_t NormalizeToOctave(int32_t key, int32_t reference, const KeySpec& keySpec);
// Replaces the list by its distinct keys after NormalizeToOctave, in order
// of first appearance, zeros skipped, at most 256; answers their number.
int32_t CollectPitchClasses(int16_t* keys, int32_t count, int32_t reference, const KeySpec& keySpec);
// Ascending order, sorting only when some neighbours are out of order.
void SortKeys(int16_t* keys, int32_t count);
// Walks two ascending key lists (0 ends a list early): the number of keys
// found in only one of them, and in `weight` the largest interval weight
// above the root of the keys in both.
int32_t CompareNoteSets(int32_t root, const int16_t* chordKeys, int32_t chordCount, const int16_t* setKeys,
                        int32_t setCount, int32_t* weight);
