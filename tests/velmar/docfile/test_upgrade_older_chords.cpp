// Chord words, chord records, chord positions, suffix characters and fret
// instruments of older documents reach the current layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/resource_text.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/chords/default_fret_diagrams.h"
#include "velmar/chords/fret_glyph_library.h"
#include "velmar/chords/fret_group.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/chords/fretboard.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_older_steps.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/docload/upgrade_steps_options.h"
#include "velmar/options/default_fonts.h"
#include "velmar/records/font_table.h"
#include "document_fixture.h"

namespace upgrade_older_chords_test {

class UpgradeOlderChords : public document_fixture::UnrecordedDocumentTest {
protected:
    static void StoreChord(const int16_t words[10])
    {
        CreateDetailRecords(1031, 0, 9, 2, words);
    }
    static void LoadChord(int16_t words[10])
    {
        ASSERT_EQ(LoadDetailRecords(1031, 0, 9, 0, 2, words, nullptr), 2);
    }
};

TEST(UpgradeOlderChordWords, WordsAndKeysAreMaskedToTheirWidth)
{
    struct Case {
        int16_t in[2];
        int16_t out[2];
    };
    const Case cases[] = {
        {{int16_t(0xF123), int16_t(0xF123)}, {0x2123, 0x0123}},
        {{0x0005, 0x0000}, {0x2005, 0x0000}},
        {{int16_t(0x2FFF), int16_t(0x1FFF)}, {0x2FFF, 0x0FFF}},
    };
    for (const Case& c : cases) {
        int16_t w[2] = {c.in[0], c.in[1]};
        UpgradeChordWordPair(w);
        EXPECT_EQ(w[0], c.out[0]);
        EXPECT_EQ(w[1], c.out[1]);
    }
    uint16_t cmp1 = 0xF1FF;
    uint16_t cmp2 = 0xF1FF;
    UpgradeChordKeyWords(&cmp1, &cmp2);
    EXPECT_EQ(cmp1, 0x011F);
    EXPECT_EQ(cmp2, 0x015F);
}

TEST_F(UpgradeOlderChords, ChordRecordsWhoseKeysDifferInFlagsEndOnOneKey)
{
    const int16_t first[5] = {int16_t(0xF123), 0x0003, 1, 2, 3};
    const int16_t second[5] = {0x0001, int16_t(0x8002), 4, 5, 6};
    CreateDetailRecord(1047, 0x1003, 0x0002, first);
    CreateDetailRecord(1047, 0x2003, 0x0002, second);
    const int16_t assignment[5] = {int16_t(0xF005), int16_t(0xF006), 7, 0, 0};
    CreateDetailRecord(1079, 1, 2, assignment);
    int16_t slots[54] = {};
    slots[0] = int16_t(0xF001);
    slots[48] = int16_t(0xF009);
    slots[49] = int16_t(0xF00A);
    SaveUpgradeOptionArray(141, 4, slots, sizeof slots);

    UpgradeChordWords();

    EXPECT_EQ(CountDetailIncidents(1047, 0x0003, 0x0002), 2);
    int16_t w[5] = {};
    ASSERT_TRUE(LoadDetailRecord(1047, 0x0003, 0x0002, 0, w, nullptr));
    EXPECT_EQ(w[0], 0x2123);
    EXPECT_EQ(w[2], 1);
    ASSERT_TRUE(LoadDetailRecord(1047, 0x0003, 0x0002, 1, w, nullptr));
    EXPECT_EQ(w[1], 0x0002);
    EXPECT_EQ(CountDetailIncidents(1002, 0x1003, 0x0002), 0);
    ASSERT_TRUE(LoadDetailRecord(1079, 1, 2, 0, w, nullptr));
    EXPECT_EQ(w[0], 0x2005);
    EXPECT_EQ(w[1], 0x0006);
    ASSERT_TRUE(LoadUpgradeOptionArray(141, 4, slots, sizeof slots));
    EXPECT_EQ(slots[0], 0x2001);
    EXPECT_EQ(slots[48], 0x2009);
    EXPECT_EQ(slots[49], 0x000A);
}

TEST_F(UpgradeOlderChords, ChordRecordsWidenToTwoIncidents)
{
    const int16_t a[5] = {1, 2, 3, 4, 5};
    const int16_t b[5] = {6, 7, 8, 9, 10};
    CreateDetailRecord(1047, 3, 2, a);
    CreateDetailRecord(1047, 3, 2, b);
    ExpandChordRecords1047();
    ASSERT_EQ(CountDetailIncidents(1047, 3, 2), 4);
    int16_t w[20] = {};
    ASSERT_EQ(LoadDetailRecords(1047, 3, 2, 0, 4, w, nullptr), 4);
    const int16_t expected[20] = {1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 6, 7, 8, 9, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(w[i], expected[i]) << i;
}

TEST_F(UpgradeOlderChords, ChordsOutsideTheChordFontGetBit15AndNoDiagrams)
{
    DefineFont(1, "Plainsong");
    SetDefaultFontSpec(17, 1, 24, 0);
    const int16_t chord[10] = {0x4000, 0, 5, 1, 0, 2, 30, 0, 0x7FFF, 0x00FF};
    StoreChord(chord);

    UpgradeFretboards();

    int16_t w[10] = {};
    LoadChord(w);
    EXPECT_EQ(w[3], 13);
    EXPECT_EQ(w[5], 14);
    EXPECT_EQ(w[6], 30);
    EXPECT_EQ(w[7], 1);
    EXPECT_EQ(uint16_t(w[8]), 0x8000);
    EXPECT_EQ(w[9], 0x0080);
    int16_t option[6] = {};
    ASSERT_TRUE(LoadOtherRecord(55, kUpgradeOptionCmper, 1, option, nullptr));
    const int16_t expected[6] = {1, 1, 1, 0x000F, 0x4240, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(option[i], expected[i]) << i;
    EXPECT_FALSE(OtherRecordExists(148, uint16_t(5), 0));
    EXPECT_TRUE(OtherRecordExists(149, 1, 0));
    // The default fretboard style: 13 incidents, four frets, string gap 900.
    EXPECT_EQ(CountOtherIncidents(151, 1), 13);
    int16_t style[6] = {};
    ASSERT_TRUE(LoadOtherRecord(151, 1, 1, style, nullptr));
    EXPECT_EQ(style[2], 4);
    EXPECT_EQ(style[3], 0);
    EXPECT_EQ(style[4], 900);
}

TEST_F(UpgradeOlderChords, ChordsInTheChordFontMoveUpWithTheFontSize)
{
    DefineFont(2, "Alcora");
    SetDefaultFontSpec(17, 2, 18, 0);
    const int16_t chord[10] = {0, 0, 0, 0, 0, 0, 30, 0, int16_t(0x8001), 0};
    StoreChord(chord);

    UpgradeFretboards();

    int16_t w[10] = {};
    LoadChord(w);
    EXPECT_EQ(w[6], 30 + 51);
    EXPECT_EQ(w[8], 0);
    int16_t option[6] = {};
    ASSERT_TRUE(LoadOtherRecord(55, kUpgradeOptionCmper, 1, option, nullptr));
    EXPECT_EQ(option[2], 0);
    // Scale 50 percent: 500000.
    EXPECT_EQ(option[3], 0x0007);
    EXPECT_EQ(uint16_t(option[4]), 0xA120);
}

// A document whose chords showed fretboard glyphs: the show-fretboards
// option on, font 2 named `fontName` as the chord font and
// the default glyph library of that font.
class UpgradeOlderChordDiagrams : public UpgradeOlderChords {
protected:
    static void PrepareGlyphDocument(const char* fontName)
    {
        DefineFont(2, fontName);
        SetDefaultFontSpec(17, 2, 36, 0);
        const int16_t option[6] = {0, 0, 1, 0, 0, 0};
        ASSERT_TRUE(SaveOtherRecord(55, kUpgradeOptionCmper, 0, option));
        ASSERT_TRUE(BuildDefaultFretGlyphs());
    }
    // Suffix 7: the text "7" with the chord tones of a dominant seventh.
    static void StoreSeventhSuffix()
    {
        const CHSUFFIX element('7', 0, 0, uint16_t((12 << 8) | 2), 0, 0);
        ASSERT_EQ(SaveChordSuffixRecord(element, 7, 0), 0);
        ChordSuffixPlayback tones;
        tones.keys[0] = 4;
        tones.keys[1] = 7;
        tones.keys[2] = 10;
        ASSERT_TRUE(SaveOtherRecord(kChordSuffixPlaybackTag, 7, 0, &tones));
    }
    static std::string GroupName(int16_t diagramGroup)
    {
        FretGroup group;
        if (!group.Load(diagramGroup, 0, false))
            return "<none>";
        char name[kFretGroupNameSize] = {};
        group.GetName(name, sizeof name);
        return name;
    }
};

TEST_F(UpgradeOlderChordDiagrams, AChordShowingAGlyphGetsTheDiagramsOfItsChordType)
{
    PrepareGlyphDocument("Alcora");
    StoreSeventhSuffix();
    struct Case {
        int16_t rootWord;
        int16_t suffix;
        int16_t diagramGroup;
        std::string name;
        int32_t typeRow;  // the chord type the glyph showed
    };
    const Case cases[] = {
        {0x4000, 0, kChordGroupUpperNoSuffix, ResText(kUpperNoSuffixFretGroupNameId), 0},  // major
        {int16_t(0xC000), 0, kChordGroupLowerNoSuffix, ResText(kLowerNoSuffixFretGroupNameId), 1},  // minor
        {0x4004, 7, 7, "7", 3},  // G7: the suffix names the group
    };
    int16_t entry = 9;
    for (const Case& c : cases) {
        const int16_t chord[10] = {c.rootWord, 0, c.suffix, 0, 0, 0, 0, 0, 0, 0};
        CreateDetailRecords(1031, 0, uint16_t(entry++), 2, chord);
    }

    UpgradeFretboards();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.diagramGroup);
        ASSERT_TRUE(FretboardExists(c.diagramGroup));
        EXPECT_EQ(GroupName(c.diagramGroup), c.name);
        FretGroup group;
        ASSERT_TRUE(group.Load(c.diagramGroup, 0, true));
        EXPECT_EQ(group.rec.fretInstID, 1);
        for (int32_t slot = 0; slot < 12; ++slot) {
            Fretboard expected;
            BuildDefaultFretboard(expected, c.typeRow, slot);
            EXPECT_TRUE(group.Slot(slot) == expected) << slot;
        }
        EXPECT_FALSE(FretGroupExists(c.diagramGroup, 1));
    }
}

TEST_F(UpgradeOlderChordDiagrams, AChordWhoseGroupHasADiagramKeepsIt)
{
    PrepareGlyphDocument("Alcora");
    FretGroup kept;
    kept.SetName("Own shapes");
    kept.SetInstrument(1, false);
    kept.Slot(0).AddCell(3, 2, 1, kFretCellDot);
    ASSERT_TRUE(kept.SaveAs(kChordGroupUpperNoSuffix, 0));
    const int16_t chord[10] = {0x4000, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    StoreChord(chord);

    UpgradeFretboards();

    EXPECT_EQ(GroupName(kChordGroupUpperNoSuffix), "Own shapes");
    FretGroup after;
    ASSERT_TRUE(after.Load(kChordGroupUpperNoSuffix, 0, true));
    EXPECT_EQ(after.Slot(0).cells.GetCount(), 1);
    EXPECT_FALSE(FretGroupExists(kChordGroupUpperNoSuffix, 1));
}

TEST_F(UpgradeOlderChordDiagrams, NoDiagramWithoutTheChordFontTheOptionOrTheShowBit)
{
    struct Case {
        const char* font;
        int16_t showOption;
        int16_t rootWord;
    };
    const Case cases[] = {
        {"Plainsong", 1, 0x4000},  // the chords are not in the chord font
        {"Alcora", 0, 0x4000},     // fretboards are not shown
        {"Alcora", 1, 0x0000},     // this chord shows no fretboard
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        DeleteAllFretGroups(kChordGroupUpperNoSuffix);
        DeleteAllDetailRecordsOfTag(1031);
        PrepareGlyphDocument(c.font);
        const int16_t option[6] = {0, 0, c.showOption, 0, 0, 0};
        ASSERT_TRUE(SaveOtherRecord(55, kUpgradeOptionCmper, 0, option));
        const int16_t chord[10] = {c.rootWord, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        StoreChord(chord);

        UpgradeFretboards();

        EXPECT_FALSE(FretboardExists(kChordGroupUpperNoSuffix));
    }
}

TEST_F(UpgradeOlderChordDiagrams, NoDiagramWhenTheGlyphLibraryIsMissing)
{
    DefineFont(2, "Alcora");
    SetDefaultFontSpec(17, 2, 36, 0);
    const int16_t option[6] = {0, 0, 1, 0, 0, 0};
    ASSERT_TRUE(SaveOtherRecord(55, kUpgradeOptionCmper, 0, option));
    const int16_t chord[10] = {0x4000, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    StoreChord(chord);

    UpgradeFretboards();

    EXPECT_FALSE(FretboardExists(kChordGroupUpperNoSuffix));
    int16_t w[10] = {};
    LoadChord(w);
    EXPECT_EQ(w[7], 1) << "the chord is upgraded all the same";
}

TEST_F(UpgradeOlderChords, SuffixCharactersOfTheChordFontAreReplaced)
{
    DefineFont(2, "Alcora");
    DefineFont(3, "Plainsong");
    struct Case {
        uint16_t suffix;
        uint16_t font;
        uint16_t symbol;
        int32_t platform;
        uint16_t expected;
    };
    const Case cases[] = {
        {3, 2, 17, 2, 252}, {3, 2, 20, 2, 255}, {3, 2, 18, 1, 18},   {3, 3, 18, 2, 18},
        {11, 2, 187, 1, 186}, {11, 2, 187, 2, 186}, {11, 3, 187, 1, 187}, {4, 2, 17, 2, 17},
    };
    for (const Case& c : cases) {
        DeleteChordSuffix(c.suffix);
        const CHSUFFIX element(c.symbol, 0, 0, uint16_t((12 << 8) | c.font), 0, 0);
        ASSERT_EQ(SaveChordSuffixRecord(element, c.suffix, 0), 0);
        // A fretboard glyph under the same id is another record and stays.
        ASSERT_EQ(SaveFretGlyph(element, c.suffix, 0), 0);
        UpgradeChordSuffixCharacters(c.platform);
        CHSUFFIX after;
        ASSERT_TRUE(LoadChordSuffixRecord(&after, c.suffix, 0));
        EXPECT_EQ(after.symbol, c.expected) << c.suffix << " " << c.symbol << " " << c.platform;
        CHSUFFIX glyph;
        ASSERT_TRUE(LoadFretGlyph(&glyph, c.suffix, 0));
        EXPECT_EQ(glyph.symbol, c.symbol);
        DeleteFretGlyph(c.suffix);
    }
}

TEST_F(UpgradeOlderChords, FretInstrumentsAreStoredWithThreeWordsCleared)
{
    FretInstrument instrument;
    instrument.rec.diatonicStepsLo = 0x00FF;
    instrument.rec.diatonicStepsHi = 0x0001;
    instrument.rec.rapidClef = 3;
    instrument.SetNumFrets(12);
    ASSERT_TRUE(instrument.SaveAs(4, true));

    ReloadFretInstruments();

    const FretInstrument after(4);
    EXPECT_EQ(after.rec.diatonicStepsLo, 0);
    EXPECT_EQ(after.rec.diatonicStepsHi, 0);
    EXPECT_EQ(after.rec.rapidClef, 0);
    EXPECT_EQ(after.rec.noOfFrets, 12);
}

}  // namespace upgrade_older_chords_test
