// The built-in fret diagrams: one playable diagram for each of the sixteen
// chord types of the fretboard glyphs on each of the twelve roots, on the
// default six-string instrument. Older documents show a chord's fretboard
// as a glyph of the fretboard font; when they are upgraded, a chord whose
// diagram group has no fret group yet receives one built from these
// diagrams for the chord type its glyph pictured.
#pragma once

#include <cstdint>
#include "resources/resource_ids.h"

class Fretboard;
class KeySpec;
struct ChordAssign;

constexpr int32_t kDefaultFretChordTypes = 16;
constexpr int32_t kDefaultFretRoots = 12;
// Resource texts naming the group of chords without a suffix (upper case,
// lower case).
constexpr int kUpperNoSuffixFretGroupNameId = IDS_UPPER_NO_SUFFIX_FRET_GROUP_NAME;
constexpr int kLowerNoSuffixFretGroupNameId = IDS_LOWER_NO_SUFFIX_FRET_GROUP_NAME;

// The fretboard font character of the glyph of a chord type (1..16) on a
// root pitch class (0 = C .. 11 = B); 0 outside those ranges.
uint16_t DefaultFretGlyphChar(int32_t rootPitchClass, int32_t chordType);
// The chord type row (chord type - 1, 0..15) whose glyphs include the
// character; 0 for a character that is no fretboard glyph.
int16_t FretGlyphChordType(uint16_t character);
// The diagram becomes the built-in one of chord type row `typeRow` (0..15)
// on root slot `slot` (0 = A .. 11 = G sharp): four rows, its cells and
// barres, at the nut unless the diagram sits higher. Its fret number, edited
// flag and show-fret-number flag stay unless the diagram sets the position.
// Out-of-range arguments leave an empty four-row diagram at the nut.
void BuildDefaultFretboard(Fretboard& diagram, int32_t typeRow, int32_t slot);
// Writes fret group 0 of the chord's diagram group: named after the chord's
// suffix (or the no-suffix text), on fret instrument 1, with the built-in
// diagrams of the glyph's chord type in all twelve slots. False when the
// group could not be saved.
bool CreateFretGroupFromGlyph(const ChordAssign& chord, uint16_t glyphCharacter);
// The chord's fretboard glyph (the glyph of the fretboard font whose note
// set fits the chord best in the key) becomes fret group 0 of the diagram
// group, built and named as CreateFretGroupFromGlyph does. False when no
// glyph fits the chord, when the glyph is not stored, or when the group
// could not be saved.
bool CreateFretboardFromSuffix(const ChordAssign& chord, int16_t diagramGroup, const KeySpec& key);
