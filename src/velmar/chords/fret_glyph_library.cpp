#include "velmar/chords/fret_glyph_library.h"

#include <algorithm>
#include <utility>

#include "velmar/chords/default_fret_diagrams.h"
#include "velmar/db/record_access_detail.h"

namespace {

// Semitones above the root of each chord type, 1 to 16; -1 ends a row.
constexpr int8_t kFretGlyphIntervals[kFretGlyphChordTypes][6] = {
    {0, 4, 7, -1},         // major triad
    {0, 3, 7, -1},         // minor triad
    {0, 4, 8, -1},         // augmented triad
    {0, 4, 7, 10, -1},     // dominant seventh
    {0, 4, 7, 11, -1},     // major seventh
    {0, 3, 7, 10, -1},     // minor seventh
    {0, 3, 6, 9, -1},      // diminished seventh
    {0, 4, 8, 10, -1},     // seventh with raised fifth
    {0, 4, 7, 9, -1},      // major sixth
    {0, 2, 4, 7, 10, -1},  // dominant ninth
    {0, 5, 7, -1},         // suspended fourth
    {0, 5, 7, 10, -1},     // seventh with suspended fourth
    {0, 3, 7, 9, -1},      // minor sixth
    {0, 2, 4, 7, -1},      // added ninth
    {0, 3, 6, 10, -1},     // half-diminished seventh
    {0, 3, 4, 6, 10, -1},  // seventh with raised ninth and lowered fifth
};

// Font id in the low byte, size in the high byte, each cut to 8 bits.
uint16_t FretGlyphSizeFont(const FONTSPEC& font)
{
    return uint16_t((uint16_t(font.fontId) & 0xFF) | ((uint16_t(font.size) & 0xFF) << 8));
}

// The note set of a chord type: each pitch class once, as its key in the
// middle-C octave, ascending.
FretGlyphNoteSet MakeFretGlyphNoteSet(int32_t rootPitchClass, int32_t chordType)
{
    uint8_t keys[kFretGlyphNoteSetKeys] = {};
    size_t count = 0;
    for (int8_t interval : kFretGlyphIntervals[chordType - 1]) {
        if (interval < 0 || count == kFretGlyphNoteSetKeys)
            break;
        keys[count++] = uint8_t(kFretGlyphNoteSetBaseKey + (rootPitchClass + interval) % 12);
    }
    // A few keys: insertion sort.
    for (size_t i = 1; i < count; ++i)
        for (size_t j = i; j > 0 && keys[j - 1] > keys[j]; --j)
            std::swap(keys[j - 1], keys[j]);
    FretGlyphNoteSet set;
    set.glyphId = int16_t(FretGlyphId(rootPitchClass, chordType));
    std::copy(keys, keys + kFretGlyphNoteSetKeys, set.keys);
    return set;
}

}  // namespace

int32_t FretGlyphNoteSet::CountKeys() const
{
    int32_t n = 0;
    while (n < kFretGlyphNoteSetKeys && keys[n] != 0)
        ++n;
    return n;
}

bool FretGlyphNoteSet::Load(int32_t rootKey, int16_t incidence)
{
    *this = FretGlyphNoteSet{};
    return LoadDetailRecord(kFretGlyphNoteSetTag, uint16_t(rootKey), 0, incidence, this, nullptr);
}

void AddFretGlyphFamily(const FONTSPEC& font, int32_t rootPitchClass, int32_t firstId,
                        const FretGlyphNoteSet* noteSets, int32_t noteSetCount, const CHSUFFIX* glyphs,
                        int32_t glyphCount)
{
    const uint16_t sizeFont = FretGlyphSizeFont(font);
    CHSUFFIX glyph;
    if (LoadFretGlyph(&glyph, uint16_t(firstId), 0)) {
        // Built before: only the font and size follow the fretboard font.
        for (int32_t id = firstId; id < firstId + kFretGlyphChordTypes; ++id) {
            if (!LoadFretGlyph(&glyph, uint16_t(id), 0))
                continue;
            glyph.sizeFont = sizeFont;
            SaveFretGlyph(glyph, uint16_t(id), 0);
        }
    } else {
        for (int32_t i = 0; i < glyphCount; ++i) {
            CHSUFFIX element = glyphs[i];
            element.sizeFont = sizeFont;
            element.efx = font.effects;
            SaveFretGlyph(element, uint16_t(firstId + i), kChordSuffixAppend);
        }
    }
    const uint16_t rootKey = uint16_t(kFretGlyphNoteSetBaseKey + rootPitchClass);
    if (!DetailRecordExists(kFretGlyphNoteSetTag, rootKey, 0, 0))
        for (int32_t i = 0; i < noteSetCount; ++i)
            CreateDetailRecord(kFretGlyphNoteSetTag, rootKey, 0, &noteSets[i]);
}

bool BuildDefaultFretGlyphs()
{
    FONTSPEC font{};
    font.SetFromDefault(kFretboardFontEntry);
    for (int32_t root = 0; root < kFretGlyphRoots; ++root) {
        FretGlyphNoteSet sets[kFretGlyphChordTypes];
        CHSUFFIX glyphs[kFretGlyphChordTypes];
        for (int32_t type = 1; type <= kFretGlyphChordTypes; ++type) {
            sets[type - 1] = MakeFretGlyphNoteSet(root, type);
            glyphs[type - 1].symbol = DefaultFretGlyphChar(root, type);
        }
        AddFretGlyphFamily(font, root, FretGlyphId(root, 1), sets, kFretGlyphChordTypes, glyphs,
                           kFretGlyphChordTypes);
    }
    return true;
}
