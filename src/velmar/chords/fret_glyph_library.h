// The default fretboard glyph library: for each of the 12 roots and 16
// chord types one glyph of the document's fretboard font (entry 17 of the
// font table) stored as a chord suffix element (other record 140, id =
// 16 x root pitch class + chord type), and per root the note sets that say
// which chord each glyph shows (detail record 1034 at (60 + root, 0), one
// incidence per chord type). Built once; later runs only let existing
// glyphs follow the fretboard font and size, so edited glyphs and note sets
// survive.
#pragma once

#include <cstdint>

#include "velmar/chords/chord_suffix.h"
#include "velmar/records/fontspec.h"

constexpr uint16_t kFretGlyphNoteSetTag = 1034;
constexpr int32_t kFretboardFontEntry = 17;
constexpr int32_t kFretGlyphChordTypes = 16;
constexpr int32_t kFretGlyphRoots = 12;
constexpr int32_t kFretGlyphNoteSetKeys = 8;
// cmp1 of the note sets of root pitch class 0 (C).
constexpr int32_t kFretGlyphNoteSetBaseKey = 60;

#pragma pack(push, 1)
// One note set: the glyph id and up to 8 ascending MIDI keys (0 unused).
struct FretGlyphNoteSet {
    int16_t glyphId = 0;
    uint8_t keys[kFretGlyphNoteSetKeys] = {};

    // The nonzero keys before the first zero.
    int32_t CountKeys() const;
    bool Load(int32_t rootKey, int16_t incidence);
};
#pragma pack(pop)
static_assert(sizeof(FretGlyphNoteSet) == 10);

// The glyph id of a root pitch class (0..11) and chord type (1..16).
constexpr int32_t FretGlyphId(int32_t rootPitchClass, int32_t chordType)
{
    return 16 * rootPitchClass + chordType;
}

// Builds or refreshes the library of the current document from its
// fretboard font; always true.
bool BuildDefaultFretGlyphs();
// One root's family: the glyphs (only their symbol set) and note sets, 16
// each in chord type order. Existing glyphs only take the font and size;
// missing note-set lists are appended, existing ones never touched.
void AddFretGlyphFamily(const FONTSPEC& font, int32_t rootPitchClass, int32_t firstId,
                        const FretGlyphNoteSet* noteSets, int32_t noteSetCount, const CHSUFFIX* glyphs,
                        int32_t glyphCount);
