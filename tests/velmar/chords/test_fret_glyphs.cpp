// The default fretboard glyph library, glyph matching by note sets and glyph
// fretboards drawn for chords.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "chord_surface_document.h"
#include "velmar/reports/chord_reports.h"
#include "support/recorded_drawing.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_fretboard_draw.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/chords/entry_chord.h"
#include "velmar/chords/fret_glyph_library.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/options/default_fonts.h"

namespace fret_glyphs_test {

namespace {

// The number fits in 8 bits, so it survives whole in the low byte of a glyph's sizeFont. With size
// 24 in the high byte that word is 24 * 256 + 40 = 6184.
constexpr int16_t kGlyphTestFont = 40;

// A copy of the whole library that can be compared with ==. The glyph with number id is at id - 1,
// and note set k of a root is at 16 * (root - 60) + k.
struct GlyphSnapshot {
    std::vector<CHSUFFIX> glyphs;
    std::vector<std::vector<uint8_t>> noteSets;
};

// Reads 12 roots with 16 chords each, hence 192 glyphs. The load results are not checked here, so
// the library has to be built before the call.
GlyphSnapshot TakeGlyphSnapshot()
{
    GlyphSnapshot snapshot;
    for (uint16_t id = 1; id <= 192; ++id) {
        CHSUFFIX glyph;
        LoadFretGlyph(&glyph, id, 0);
        snapshot.glyphs.push_back(glyph);
    }
    for (int32_t root = 60; root <= 71; ++root)
        for (int16_t k = 0; k < 16; ++k) {
            FretGlyphNoteSet set;
            set.Load(root, k);
            // The record is kept as raw bytes, so that a change anywhere in it shows up in the
            // comparison, not just one in the keys or the glyph number.
            std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(&set),
                                       reinterpret_cast<const uint8_t*>(&set) + sizeof set);
            snapshot.noteSets.push_back(bytes);
        }
    return snapshot;
}

// Returns just the used part of the key array, as counted by CountKeys. The load is checked with
// EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
std::vector<int32_t> NoteSetKeys(int32_t root, int16_t incidence)
{
    FretGlyphNoteSet set;
    EXPECT_TRUE(set.Load(root, incidence));
    std::vector<int32_t> keys;
    for (int32_t i = 0; i < set.CountKeys(); ++i)
        keys.push_back(set.keys[i]);
    return keys;
}

// Adds one note set to those of the root, under the pair (root, 0). Call order matters: matching
// lets an earlier set win a tie, so tests store the sets in the order they want them tried.
void StoreNoteSet(int32_t root, int16_t glyphId, std::vector<uint8_t> keys)
{
    FretGlyphNoteSet set;
    set.glyphId = glyphId;
    for (size_t i = 0; i < keys.size(); ++i)
        set.keys[i] = keys[i];
    ASSERT_GE(CreateDetailRecord(kFretGlyphNoteSetTag, uint16_t(root), 0, &set), 0);
}

// C major in C: a root on C with the plain triad, shown as a glyph.
ChordAssign GlyphChordOnC()
{
    ChordAssign chord;
    chord.fbData = kChordGlyphFretboard;
    return chord;
}

// Runs each test with font 40, size 24 and no effects as the default fretboard font, because the
// built glyphs take their font words from that entry. The former setting is read before it is
// overwritten and put back in TearDown.
class FretGlyphLibrary : public ChordSurfaceDocument {
protected:
    FretGlyphLibrary() : ChordSurfaceDocument(kGlyphTestFont) {}
    void SetUp() override
    {
        ChordSurfaceDocument::SetUp();
        GetDefaultFontSpec(kFretboardFontEntry, &saved.fontId, &saved.size, &saved.effects);
        SetDefaultFontSpec(kFretboardFontEntry, kGlyphTestFont, 24, 0);
    }
    void TearDown() override
    {
        SetDefaultFontSpec(kFretboardFontEntry, saved.fontId, saved.size, saved.effects);
        ChordSurfaceDocument::TearDown();
    }
    FONTSPEC saved{0, 0, 0};
    const KeySpec cMajor{0};
};

}  // namespace

TEST_F(FretGlyphLibrary, OneRunStoresOneGlyphPerIdAndSixteenNoteSetsPerRoot)
{
    ASSERT_TRUE(BuildDefaultFretGlyphs());
    for (uint16_t id = 1; id <= 192; ++id) {
        EXPECT_TRUE(FretGlyphExists(id, 0)) << id;
        // Incident 1 must be absent, which shows that the build stored each glyph once and did not
        // append a second one.
        EXPECT_FALSE(FretGlyphExists(id, 1)) << id;
    }
    EXPECT_FALSE(FretGlyphExists(193, 0));
    for (uint16_t root = 60; root <= 71; ++root)
        EXPECT_EQ(CountDetailIncidents(kFretGlyphNoteSetTag, root, 0), 16) << root;
    CHSUFFIX glyph;
    ASSERT_TRUE(LoadFretGlyph(&glyph, 1, 0));
    EXPECT_EQ(glyph.symbol, 99);  // C major
    EXPECT_EQ(glyph.sizeFont, uint16_t(kGlyphTestFont | (24 << 8)));
    // 192 is the last number: root 71 with chord 15 gives 16 * 11 + 15 + 1.
    ASSERT_TRUE(LoadFretGlyph(&glyph, 192, 0));
    EXPECT_EQ(glyph.symbol, 157);
}

TEST_F(FretGlyphLibrary, NoteSetsHoldEachPitchClassOnceAscendingInTheMiddleOctave)
{
    ASSERT_TRUE(BuildDefaultFretGlyphs());
    // Keys above 71 are moved down an octave and the set is then sorted. B major is 71, 75, 78,
    // which folds to 71, 63, 66. In the last set the raised ninth, 75, becomes 63 and so comes
    // before the third, 64.
    EXPECT_EQ(NoteSetKeys(71, 0), (std::vector<int32_t>{63, 66, 71}));          // B major
    EXPECT_EQ(NoteSetKeys(67, 0), (std::vector<int32_t>{62, 67, 71}));          // G major
    EXPECT_EQ(NoteSetKeys(60, 15), (std::vector<int32_t>{60, 63, 64, 66, 70}));  // C7#9b5
    for (int32_t root = 60; root <= 71; ++root)
        for (int16_t k = 0; k < 16; ++k) {
            FretGlyphNoteSet set;
            ASSERT_TRUE(set.Load(root, k));
            // Glyph numbers start at 1 and run through the 16 chords of a root before the next
            // root begins. Root 61 with chord 0, for example, has glyph 17.
            EXPECT_EQ(set.glyphId, 16 * (root - 60) + k + 1);
            for (int32_t i = 0; i < set.CountKeys(); ++i) {
                EXPECT_GE(set.keys[i], 60);
                EXPECT_LE(set.keys[i], 71);
                if (i > 0) {
                    // Strictly less, so this rules out a repeated key as well as a wrong order.
                    EXPECT_LT(set.keys[i - 1], set.keys[i]);
                }
            }
        }
}

TEST_F(FretGlyphLibrary, ASecondRunChangesNothingAndEditedGlyphsSurvive)
{
    ASSERT_TRUE(BuildDefaultFretGlyphs());
    CHSUFFIX edited;
    ASSERT_TRUE(LoadFretGlyph(&edited, 5, 0));
    edited.symbol = 33;
    edited.xdisp = 7;
    ASSERT_EQ(SaveFretGlyph(edited, 5, 0), 0);
    // Taken after the edit, so the comparison also proves that the second run leaves the changed
    // symbol and xdisp of glyph 5 alone.
    const GlyphSnapshot before = TakeGlyphSnapshot();
    ASSERT_TRUE(BuildDefaultFretGlyphs());
    const GlyphSnapshot after = TakeGlyphSnapshot();
    EXPECT_EQ(after.glyphs, before.glyphs);
    EXPECT_EQ(after.noteSets, before.noteSets);
    // The snapshot reads only the first 16 sets of a root. Sets appended by the second run would
    // not show in it, so the count is checked as well.
    for (uint16_t root = 60; root <= 71; ++root)
        EXPECT_EQ(CountDetailIncidents(kFretGlyphNoteSetTag, root, 0), 16);
}

TEST_F(FretGlyphLibrary, LaterFontChangesReachSizeAndFontButNeverTheEffects)
{
    // Each row is a font set after the library exists, with the words the glyphs should then hold.
    // In the last row 300 is cut to 44 and 260 to 4, so sizeFont is 4 * 256 + 44 = 1068.
    struct Case {
        int16_t font;
        int16_t size;
        uint16_t effects;
        uint16_t sizeFont;
        uint16_t efx;
    } const cases[] = {
        {kGlyphTestFont, 24, 0x0002, uint16_t(kGlyphTestFont | (24 << 8)), 0},  // effects only: kept
        {41, 24, 0, uint16_t(41 | (24 << 8)), 0},
        {kGlyphTestFont, 30, 0, uint16_t(kGlyphTestFont | (30 << 8)), 0},
        {300, 260, 0, uint16_t((300 & 0xFF) | ((260 & 0xFF) << 8)), 0},  // each cut to 8 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font * 1000 + c.size);
        // The cases share one document, so each begins by bringing the glyphs back to font 40,
        // size 24. Otherwise the first row would depend on nothing but the later ones on the row
        // before.
        SetDefaultFontSpec(kFretboardFontEntry, kGlyphTestFont, 24, 0);
        ASSERT_TRUE(BuildDefaultFretGlyphs());
        SetDefaultFontSpec(kFretboardFontEntry, c.font, c.size, c.effects);
        ASSERT_TRUE(BuildDefaultFretGlyphs());
        for (uint16_t id : {uint16_t(1), uint16_t(100), uint16_t(192)}) {
            CHSUFFIX glyph;
            ASSERT_TRUE(LoadFretGlyph(&glyph, id, 0));
            EXPECT_EQ(glyph.sizeFont, c.sizeFont);
            EXPECT_EQ(glyph.efx, c.efx);
        }
    }
}

TEST_F(FretGlyphLibrary, AFreshLibraryTakesTheFontsEffectsAndEightBitFontWords)
{
    // Here the font is set before the first build. That is the difference from the test above: new
    // glyphs do take the effects, existing ones keep theirs.
    SetDefaultFontSpec(kFretboardFontEntry, 300, 260, 0x0004);
    ASSERT_TRUE(BuildDefaultFretGlyphs());
    CHSUFFIX glyph;
    ASSERT_TRUE(LoadFretGlyph(&glyph, 17, 0));
    EXPECT_EQ(glyph.sizeFont, uint16_t((300 & 0xFF) | ((260 & 0xFF) << 8)));
    EXPECT_EQ(glyph.efx, 0x0004);
    EXPECT_EQ(glyph.symbol, 118);  // C sharp major
}

TEST(FretGlyphMatching, NoteSetComparisonCountsKeysInOneListOnlyAndWeighsSharedKeys)
{
    // In these rows the weight is the distance of the highest shared key above the reference, 60.
    // Sharing 60 and 67 gives 7, sharing 60 and 64 gives 4, and sharing only 60 gives 0. In the
    // second row 64 and 63 each lack a partner, which makes two mismatches.
    struct Case {
        std::vector<int16_t> chord;
        std::vector<int16_t> set;
        int32_t mismatches;
        int32_t weight;
    } const cases[] = {
        {{60, 64, 67}, {60, 64, 67}, 0, 7},
        {{60, 64, 67}, {60, 63, 67}, 2, 7},
        {{60, 64, 67, 70}, {60, 64, 67}, 1, 7},
        {{60, 64}, {60, 64, 68, 69}, 2, 4},
        {{62, 65, 69}, {60, 61}, 5, 0},
        {{60, 0, 0}, {60, 64}, 1, 0},  // a zero ends a list
        {{}, {60, 64}, 2, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value no row expects, so the check fails if the weight is not written, also
        // for the empty chord list.
        int32_t weight = -1;
        EXPECT_EQ(CompareNoteSets(60, c.chord.data(), int32_t(c.chord.size()), c.set.data(), int32_t(c.set.size()),
                                  &weight),
                  c.mismatches);
        EXPECT_EQ(weight, c.weight);
    }
}

TEST(FretGlyphMatching, KeysAreFoldedIntoTheReferenceOctaveOnceAndSorted)
{
    const KeySpec key(0);
    // The octave runs from 60 to 71. The key moves by as many octaves as it takes: 48 and 59 go up
    // one, 85 goes down two.
    EXPECT_EQ(NormalizeToOctave(48, 60, key), 60);
    EXPECT_EQ(NormalizeToOctave(59, 60, key), 71);
    EXPECT_EQ(NormalizeToOctave(85, 60, key), 61);
    // Worked in place: 67 stays, 0 is skipped, 43 folds to 67 and is dropped as a repeat, 76 gives
    // 64, 60 stays, and 48 and 79 are repeats again. What remains is in order of first appearance,
    // 67, 64, 60, so sorting is a separate step. Unlike in CompareNoteSets, a zero does not end
    // the list here.
    int16_t keys[] = {67, 0, 43, 76, 60, 48, 79};
    const int32_t n = CollectPitchClasses(keys, 7, 60, key);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(keys[0], 67);
    EXPECT_EQ(keys[1], 64);
    EXPECT_EQ(keys[2], 60);
    SortKeys(keys, n);
    EXPECT_EQ(keys[0], 60);
    EXPECT_EQ(keys[2], 67);
}

TEST_F(FretGlyphLibrary, MatchingPicksTheExactSetKeepsTiesAndNeedsWeightToReplace)
{
    // The chord is 60, 64, 67. In the third row the first set has three mismatches at weight 7 and
    // the second only one, but at weight 4, so the first stays. In the first row the weights are
    // equal and fewer mismatches win. In the last row nothing is shared, five keys mismatch, and
    // the set is still chosen.
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> sets;  // glyph ids 101, 102, ... in order
        int32_t glyph;
    } const cases[] = {
        {"exact after a set with one key more", {{60, 64, 66, 67}, {60, 64, 67}}, 102},
        {"two sets one key off: the first stays", {{60, 64, 67, 69}, {60, 64, 67, 70}}, 101},
        {"fewer mismatches at lower weight do not replace", {{60, 67, 70, 71}, {60, 64}}, 101},
        {"a root with note sets always gives a glyph", {{61, 62}}, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the sets of the previous row. They would otherwise come first and could win the
        // match.
        DeleteAllDetailRecordsOfCmperPair(kFretGlyphNoteSetTag, 60, 0);
        int16_t id = 101;
        for (const auto& keys : c.sets)
            StoreNoteSet(60, id++, keys);
        EXPECT_EQ(FindFretGlyphForChord(GlyphChordOnC(), true, cMajor), c.glyph);
        // With false as the second argument there is no match, whatever sets are stored.
        EXPECT_EQ(FindFretGlyphForChord(GlyphChordOnC(), false, cMajor), -1);
    }
}

TEST_F(FretGlyphLibrary, TheLibraryGivesAMinorChordTheMinorGlyph)
{
    ASSERT_TRUE(BuildDefaultFretGlyphs());
    EXPECT_EQ(FindFretGlyphForChord(GlyphChordOnC(), true, cMajor), 1);
    ChordAssign minor = GlyphChordOnC();
    // The lower-case flag on the root turns the triad into 60, 63, 67, which is the second chord
    // of root 60 and so glyph 2.
    minor.showPlay |= kChordLowerCase;
    EXPECT_EQ(FindFretGlyphForChord(minor, true, cMajor), 2);
}

TEST_F(FretGlyphLibrary, AGlyphFretboardIsCentredOnItsPositionOrDrawsNothingWithoutNoteSets)
{
    ASSERT_TRUE(BuildDefaultFretGlyphs());
    ChordAssign chord = GlyphChordOnC();
    // Both line offsets are added to the line position: 100 + 10 + 5 = 115 is the y checked below.
    chord.lineadd = 10;
    chord.fbLineadd = 5;
    ChordPlacement placement;
    {
        // Each block has its own recorder, so the second one sees none of the characters drawn in
        // the first.
        RecordedDrawing recorded;
        DrawChordFretboard(chord, 100, 1000, true, cMajor, &placement, false);
        const auto chars = recorded.Chars();
        ASSERT_EQ(chars.size(), 1u);
        EXPECT_EQ(chars[0]->character, 99);
        // Centred by the glyph's measured right end, halved toward zero.
        const int32_t end = DrawChordSuffixDataById(1, 115, 1000, false, nullptr, false);
        // The drawing call returns the x where the glyph ends, so end - 1000 is its width. A width
        // of 25, for example, halves to 12 and puts the glyph at 988.
        EXPECT_FLOAT_EQ(chars[0]->x, float(1000 - (end - 1000) / 2));
        EXPECT_FLOAT_EQ(chars[0]->y, 115.0f);
        // The placement is in 64ths of the drawing unit. The x is rounded to a whole unit before
        // it is multiplied.
        EXPECT_EQ(placement.x, int32_t(std::lround(chars[0]->x)) * 64);
        EXPECT_EQ(placement.y, 115 * 64);
    }
    // The glyphs themselves stay stored. Without a note set for root 60 none of them can be
    // matched to the chord, so nothing is drawn, but the placement must still be written, this
    // time at the uncentred x.
    DeleteAllDetailRecordsOfCmperPair(kFretGlyphNoteSetTag, 60, 0);
    {
        RecordedDrawing recorded;
        DrawChordFretboard(chord, 100, 1000, true, cMajor, &placement, false);
        EXPECT_TRUE(recorded.Chars().empty());
        EXPECT_EQ(placement.x, 1000 * 64);
    }
}

}  // namespace fret_glyphs_test

namespace fret_glyphs_test {

TEST_F(FretGlyphLibrary, AnOlderDocumentsEntryChordFindsTheGlyphOfItsChord)
{
    ASSERT_TRUE(BuildDefaultFretGlyphs());
    ENTRYCHORD legacy;
    legacy.fbData = kChordGlyphFretboard;
    EXPECT_EQ(FindFretGlyphForLegacyChord(legacy, true, cMajor), 1);
    // An entry chord keeps the lower-case flag in reg, where a ChordAssign has it in showPlay.
    // Both have to lead to the same glyph, 2.
    legacy.reg |= kChordLowerCase;
    EXPECT_EQ(FindFretGlyphForLegacyChord(legacy, true, cMajor), 2);
    EXPECT_EQ(FindFretGlyphForLegacyChord(legacy, false, cMajor), -1);
}

TEST_F(FretGlyphLibrary, ADiagramFretboardIsDrawnUncentredAtItsHandlePoint)
{
    ChordAssign chord;  // diagram form, group 0 of the chord's diagram group
    chord.lineadd = 10;
    chord.fbLineadd = 5;
    ChordPlacement placement;
    RecordedDrawing recorded;
    // The same offsets as in the glyph test give y = 115, but x stays at 1000 because a diagram is
    // not shifted by half its width.
    DrawChordFretboard(chord, 100, 1000, true, cMajor, &placement, false);
    EXPECT_GT(recorded.Lines().size(), 4u);  // the grid of the default style
    EXPECT_TRUE(recorded.Chars().empty());
    EXPECT_EQ(placement.x, 1000 * 64);
    EXPECT_EQ(placement.y, 115 * 64);
}

}  // namespace fret_glyphs_test
