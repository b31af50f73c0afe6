// The built-in fret diagrams: every one sounds its chord on the default
// instrument, the glyph characters name their chord type, and a group made
// from a glyph carries the diagrams of that type.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "../db/record_access_document.h"
#include "velmar/util/app_globals.h"
#include "support/resource_text.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/default_fret_diagrams.h"
#include "velmar/chords/fret_group.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/chords/fretboard.h"
#include "velmar/db/record_access.h"

namespace default_fret_diagrams_test {

namespace {

// Semitones above the root of each chord type row; the last row is read
// with its raised ninth as a minor third.
const std::set<int32_t> kDefaultDiagramChords[16] = {
    {0, 4, 7},     {0, 3, 7},     {0, 4, 8},        {0, 4, 7, 10}, {0, 4, 7, 11}, {0, 3, 7, 10},
    {0, 3, 6, 9},  {0, 4, 8, 10}, {0, 4, 7, 9},     {0, 2, 4, 7, 10}, {0, 5, 7},  {0, 5, 7, 10},
    {0, 3, 7, 9},  {0, 2, 4, 7},  {0, 3, 6, 10},    {0, 3, 4, 7, 10},
};

class DefaultFretDiagramDocument : public RecordAccessDocument {
protected:
    // The resource library is loaded last and freed first. It is needed because the names of the
    // new groups are compared with string resources.
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        ASSERT_TRUE(LoadResourceLibrary());
    }
    void TearDown() override
    {
        FreeResourceLibrary();
        RecordAccessDocument::TearDown();
    }
};

}  // namespace

TEST(DefaultFretDiagrams, EveryDiagramSoundsItsRootWithinItsChord)
{
    FretInstrument guitar;
    for (int32_t row = 0; row < 16; ++row) {
        for (int32_t slot = 0; slot < 12; ++slot) {
            SCOPED_TRACE("row " + std::to_string(row) + " slot " + std::to_string(slot));
            Fretboard diagram;
            BuildDefaultFretboard(diagram, row, slot);
            EXPECT_EQ(diagram.rec.numFrets, 4);
            int16_t keys[6] = {};
            const int32_t count = diagram.GetPitches(keys, 6, guitar, 0);
            // The count is the number of strings that sound, at most 6. Fewer than three would
            // make the interval checks below nearly meaningless.
            ASSERT_GE(count, 3);
            // Slots run upwards from A while pitch classes run from C, so slot 3 gives (3 + 9) %
            // 12 = 0, which is C.
            const int32_t root = (slot + 9) % 12;  // slot 0 is A
            bool hasRoot = false;
            for (int32_t i = 0; i < count; ++i) {
                // The remainder of a negative difference is negative in C++. Adding 12 and
                // reducing again brings it into 0 to 11: -3 becomes 9.
                const int32_t interval = ((keys[i] - root) % 12 + 12) % 12;
                hasRoot = hasRoot || interval == 0;
                // Each key must belong to the chord, but the chord need not be complete: a diagram
                // may leave out a fifth, for example. Only the root is required, by the check
                // after the loop.
                EXPECT_TRUE(kDefaultDiagramChords[row].count(interval)) << "key " << keys[i];
            }
            EXPECT_TRUE(hasRoot);
            for (int32_t i = 0; i < diagram.cells.GetCount(); ++i)
                EXPECT_LE(diagram.cells.GetItems()[i].Row(), 4) << "four rows hold every dot";
        }
    }
}

TEST(DefaultFretDiagrams, TheFMajorBarreAndTheShapeMovedUpForCSharp)
{
    Fretboard f;
    // Slot 8 is F, since (8 + 9) % 12 = 5. Row 0 holds the major chords.
    BuildDefaultFretboard(f, 0, 8);
    ASSERT_EQ(f.cells.GetCount(), 6);
    const uint16_t rows[6] = {1, 1, 2, 3, 3, 1};  // strings 1 to 6
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(f.cells.GetItems()[i].String(), i + 1);
        EXPECT_EQ(f.cells.GetItems()[i].Row(), rows[i]);
        EXPECT_EQ(f.cells.GetItems()[i].cellFingItems, kFretCellDot) << "no finger numbers";
    }
    ASSERT_EQ(f.barres.GetCount(), 1);
    EXPECT_EQ(f.barres.GetItems()[0].LowString(), 1);
    EXPECT_EQ(f.barres.GetItems()[0].HighString(), 6);
    // Barres count their fret from 0 while cells count rows from 1, so this barre lies on the same
    // fret as the dots in row 1.
    EXPECT_EQ(f.barres.GetItems()[0].barreFret, 0);
    EXPECT_FALSE(f.IsNotAtNut());

    Fretboard aSharp;
    BuildDefaultFretboard(aSharp, 0, 1);
    Fretboard cSharp;
    // Set before building, to show that the builder changes the nut flag without wiping the other
    // flags.
    cSharp.rec.fretFlags = kFretboardEdited;
    BuildDefaultFretboard(cSharp, 0, 4);
    EXPECT_TRUE(cSharp.IsNotAtNut());
    // C sharp is three semitones above A sharp. The shape stays the same and its first row moves
    // from fret 1 to fret 4.
    EXPECT_EQ(cSharp.rec.fretNum, 4);
    EXPECT_TRUE(cSharp.IsEdited()) << "the edited flag stays as it was";
    Fretboard moved = aSharp;
    moved.rec.fretFlags = uint16_t(kFretboardEdited | kFretboardNotAtNut);
    moved.rec.fretNum = 4;
    EXPECT_TRUE(cSharp == moved) << "the same cells and barres";

    FretInstrument guitar;
    int16_t keys[6] = {};
    Fretboard c;
    BuildDefaultFretboard(c, 0, 3);
    // Slot 3 is C. One of the six strings is silent, so five keys come back, from low to high: C,
    // E, G, C and E.
    ASSERT_EQ(c.GetPitches(keys, 6, guitar, 0), 5);
    const int16_t x32010[5] = {48, 52, 55, 60, 64};
    EXPECT_EQ(std::memcmp(keys, x32010, sizeof x32010), 0);
}

TEST(DefaultFretDiagrams, OutOfRangeArgumentsLeaveAnEmptyDiagramAtTheNut)
{
    // The valid ranges are 0 to 15 for the row and 0 to 11 for the slot. The cases step outside
    // each of them at both ends.
    const int32_t cases[][2] = {{16, 0}, {0, 12}, {-1, 3}, {2, -1}};
    for (const auto& c : cases) {
        Fretboard diagram;
        // The diagram is filled first, so the second call has to clear cells, barres and the nut
        // flag and cannot pass by leaving a new object untouched.
        BuildDefaultFretboard(diagram, 0, 4);  // starts off the nut
        BuildDefaultFretboard(diagram, c[0], c[1]);
        EXPECT_EQ(diagram.rec.numFrets, 4);
        EXPECT_EQ(diagram.cells.GetCount(), 0);
        EXPECT_EQ(diagram.barres.GetCount(), 0);
        EXPECT_EQ(diagram.rec.numFretCells, 0);
        EXPECT_FALSE(diagram.IsNotAtNut());
    }
}

TEST(DefaultFretDiagrams, GlyphCharactersNameTheirChordTypeRow)
{
    EXPECT_EQ(FretGlyphChordType('c'), 0);
    EXPECT_EQ(FretGlyphChordType('C'), 1);
    EXPECT_EQ(FretGlyphChordType(149), 15);  // C seventh with raised ninth
    EXPECT_EQ(FretGlyphChordType(157), 15);  // B
    // Characters that are not fret glyphs fall back to row 0, the same answer as for the major
    // glyph 'c', so a result of 0 does not prove that the character was valid.
    EXPECT_EQ(FretGlyphChordType(' '), 0);
    EXPECT_EQ(FretGlyphChordType(300), 0);
    std::set<uint16_t> seen;
    for (int32_t root = 0; root < 12; ++root)
        for (int32_t type = 1; type <= 16; ++type) {
            // Types are numbered from 1 here and rows from 0 in FretGlyphChordType, hence the type
            // - 1 below.
            const uint16_t ch = DefaultFretGlyphChar(root, type);
            seen.insert(ch);
            EXPECT_EQ(FretGlyphChordType(ch), type - 1);
        }
    // 12 roots times 16 types make 192. A character used twice would make the set smaller.
    EXPECT_EQ(seen.size(), 192u) << "all characters distinct";
    // A root or type just past its range gives 0 and not a character of some other chord.
    EXPECT_EQ(DefaultFretGlyphChar(12, 1), 0);
    EXPECT_EQ(DefaultFretGlyphChar(0, 17), 0);
}

TEST_F(DefaultFretDiagramDocument, AGroupFromAGlyphHoldsTheTypesDiagramsOnInstrumentOne)
{
    ChordAssign chord;  // no suffix, upper case
    ASSERT_EQ(chord.GetDiagramGroup(), kChordGroupUpperNoSuffix);
    // The two arguments play different parts: the chord decides which group is filled, the glyph
    // which diagrams go into it. That is why a chord without a suffix ends up with the minor
    // shapes of row 1.
    ASSERT_TRUE(CreateFretGroupFromGlyph(chord, 'C'));  // a minor glyph
    FretGroup group;
    ASSERT_TRUE(group.Load(kChordGroupUpperNoSuffix, 0, true));
    EXPECT_EQ(group.rec.fretInstID, 1);
    char name[kFretGroupNameSize] = {};
    ASSERT_TRUE(group.GetName(name, sizeof name));
    EXPECT_EQ(std::string(name), ResText(kUpperNoSuffixFretGroupNameId));
    for (int32_t slot = 0; slot < 12; ++slot) {
        Fretboard expected;
        BuildDefaultFretboard(expected, 1, slot);
        EXPECT_TRUE(group.Slot(slot) == expected) << slot;
        EXPECT_FALSE(group.Slot(slot).IsEdited()) << "undefined roots for the editor";
    }

    // Setting the lower-case bit sends the same chord to a different group, so the first group is
    // not overwritten by the second call.
    chord.showPlay = uint16_t(chord.showPlay | kChordLowerCase);
    ASSERT_TRUE(CreateFretGroupFromGlyph(chord, 'c'));
    ASSERT_TRUE(group.Load(kChordGroupLowerNoSuffix, 0, false));
    ASSERT_TRUE(group.GetName(name, sizeof name));
    EXPECT_EQ(std::string(name), ResText(kLowerNoSuffixFretGroupNameId));
}

}  // namespace default_fret_diagrams_test
