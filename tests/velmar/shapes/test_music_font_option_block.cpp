/*
 * Checks how a block of music font options is filled from the global options, changed to suit a
 * font and written back. The fixture snapshots six sets of global state, puts known values in some
 * of them and restores them all afterwards, since the code under test reads and writes those
 * globals directly. A typical test gives a font number a name, takes a marked block, applies the
 * font's defaults to it and looks for words that differ from the marks. Only SetMusicFontOptions
 * carries the block's words into the globals, so tests of the live options call it before reading
 * them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "../db/record_access_document.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/entry_draw_options.h"
#include "velmar/options/key_signature_options.h"
#include "velmar/options/music_char_options.h"
#include "velmar/shapes/music_font_option_block.h"
#include "velmar/records/font_table.h"
#include "velmar/util/platform_services.h"

namespace music_font_option_block_test {

constexpr int16_t kMusicFont = 43;

class MusicFontOptions : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        // The snapshots must come after the base set-up and before the first change below, or
        // TearDown would put back this fixture's own marks.
        RecordAccessDocument::SetUp();
        std::memcpy(keptFonts, DefaultFonts, sizeof keptFonts);
        std::memcpy(keptClefs, ClefDefData, sizeof keptClefs);
        keptEntryDraw = DocEntryDrawOptions;
        keptWords = MusicFontWords;
        keptChars = GetMusicCharsPrefs();
        keptKeySig = GetKeySigDrawOptions();
        ResetClefDefinitions();
        // With each entry on a non-zero font, entry 2 is not font 0, so the clef words stay put
        // unless a test changes that entry.
        for (int32_t i = 0; i < kDefaultFontCount; ++i)
            DefaultFonts[i] = FONTSPEC{kMusicFont, 24, 0};
        // 77 occurs in no expected clef column, so a clef word that still reads 77 was not
        // written.
        for (ClefDef& clef : ClefDefData)
            clef.baseAdjust = 77;
    }
    void TearDown() override
    {
        // Restored while the document still exists, in the reverse order of SetUp.
        std::memcpy(DefaultFonts, keptFonts, sizeof keptFonts);
        std::memcpy(ClefDefData, keptClefs, sizeof keptClefs);
        DocEntryDrawOptions = keptEntryDraw;
        MusicFontWords = keptWords;
        GetMusicCharsPrefs() = keptChars;
        GetKeySigDrawOptions() = keptKeySig;
        RecordAccessDocument::TearDown();
    }
    // A block whose words from the flag words on are all 5.
    static MusicFontOptionBlock MarkedBlock()
    {
        MusicFontOptionBlock block;
        // Filling from the globals first keeps real fonts and clefs in the bytes below offset 594;
        // the loop then overwrites the rest.
        GetMusicFontOptions(&block);
        auto* words = reinterpret_cast<int16_t*>(reinterpret_cast<uint8_t*>(&block) + 594);
        // Bytes 594 to 671 make (672 - 594) / 2 = 39 words of 16 bits.
        for (int i = 0; i < (672 - 594) / 2; ++i)
            words[i] = 5;
        return block;
    }
    // Reads the same 39 words that MarkedBlock fills, so both must change together if the block's
    // layout does.
    static bool WordsStayMarked(const MusicFontOptionBlock& block)
    {
        const auto* words = reinterpret_cast<const int16_t*>(reinterpret_cast<const uint8_t*>(&block) + 594);
        for (int i = 0; i < (672 - 594) / 2; ++i)
            if (words[i] != 5)
                return false;
        return true;
    }

    FONTSPEC keptFonts[kDefaultFontCount]{};
    ClefDef keptClefs[kClefDefinitionCount]{};
    EntryDrawOptions keptEntryDraw;
    MusicFontWordSlots keptWords;
    MusicCharsPrefs keptChars;
    KeySigDrawOptions keptKeySig;
};

TEST_F(MusicFontOptions, AFreshBlockIsZeroFromTheFlagWordsOn)
{
    const MusicFontOptionBlock block;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&block);
    // Going byte by byte also covers gaps between members, which a check of named fields would
    // miss.
    for (size_t i = 594; i < sizeof block; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(block.defaultFonts[7].size, 0);
}

TEST_F(MusicFontOptions, GetThenSetChangesNoOption)
{
    // Distinct values let the checks below tie each option to its slot: -31 has to arrive in
    // restWords[3] and 22 in flagWords[16].
    DocEntryDrawOptions.drop64thRest = -31;
    GetMusicCharsPrefs().uFlagSepar = 22;
    DocEntryDrawOptions.restDotSpace = 9;
    MusicFontWords.dotAfterFlag = 3;
    // Taken after the edits above, so the comparison at the end is against exactly what the block
    // was read from.
    const EntryDrawOptions entryDraw = DocEntryDrawOptions;
    const MusicFontWordSlots words = MusicFontWords;
    const MusicCharsPrefs chars = GetMusicCharsPrefs();
    const KeySigDrawOptions keySig = GetKeySigDrawOptions();
    FONTSPEC fonts[kDefaultFontCount];
    std::memcpy(fonts, DefaultFonts, sizeof fonts);
    ClefDef clefs[kClefDefinitionCount];
    std::memcpy(clefs, ClefDefData, sizeof clefs);

    MusicFontOptionBlock block;
    GetMusicFontOptions(&block);
    EXPECT_EQ(block.restWords[3], -31);
    EXPECT_EQ(block.flagWords[16], 22);
    EXPECT_EQ(block.dotWords[2], 9);
    EXPECT_EQ(block.dotWords[1], 3);
    SetMusicFontOptions(block);
    // Comparing whole objects also catches a write to a field that the block does not carry.
    EXPECT_EQ(std::memcmp(&DocEntryDrawOptions, &entryDraw, sizeof entryDraw), 0);
    EXPECT_EQ(std::memcmp(&MusicFontWords, &words, sizeof words), 0);
    EXPECT_EQ(std::memcmp(&GetMusicCharsPrefs(), &chars, sizeof chars), 0);
    EXPECT_EQ(std::memcmp(&GetKeySigDrawOptions(), &keySig, sizeof keySig), 0);
    EXPECT_EQ(std::memcmp(DefaultFonts, fonts, sizeof fonts), 0);
    EXPECT_EQ(std::memcmp(ClefDefData, clefs, sizeof clefs), 0);
}

TEST_F(MusicFontOptions, ARecognisedNameInAnyCaseTakesItsColumn)
{
    // No expected value equals its mark, 5 for the words and 77 for the clefs, so a match proves
    // that the column was written.
    struct Case {
        const char* name;
        int16_t f14;
        int16_t f17;
        int16_t c7;
        int32_t stem;
        int16_t d3;
        int16_t firstClefWord;
    } const cases[] = {
        {"sonata", -5655, 19, 0, 128, 12, -1536}, {"CAMBREL", -1280, 20, 0, 256, 8, 0},
        {"Bopline", -1536, 24, 252, 128, 8, 0},   {"etcherfontset", -1536, 24, 115, 128, 12, 0},
        {"Linden Inkhand", -1280, 20, 0, 256, 8, 0},
    };
    // Entry 2 on font 0: the clef words follow the font too.
    DefaultFonts[2].fontId = 0;
    for (const Case& c : cases) {
        // The same font number gets a new name on each pass, so the choice of column has to follow
        // the name and not the number.
        DefineFont(kMusicFont, c.name);
        // A fresh block per pass keeps one row's values from satisfying the next.
        MusicFontOptionBlock block = MarkedBlock();
        ASSERT_TRUE(ApplyMusicFontDefaults(&block, FONTSPEC{kMusicFont, 24, 0}));
        EXPECT_EQ(block.flagWords[13], c.f14) << c.name;
        EXPECT_EQ(block.flagWords[16], c.f17) << c.name;
        EXPECT_EQ(block.flagChars[6], c.c7) << c.name;
        EXPECT_EQ(block.stemOption, c.stem) << c.name;
        EXPECT_EQ(block.dotWords[2], c.d3) << c.name;
        EXPECT_EQ(block.clefs[0].baseAdjust, c.firstClefWord) << c.name;
        char name[64] = "";
        // Applying the defaults also names font 0 after the chosen font, with the spelling as
        // given: CAMBREL stays in capitals.
        ASSERT_TRUE(FontNumToName(0, name, int32_t(sizeof name), nullptr));
        EXPECT_STREQ(name, c.name);
    }
}

TEST_F(MusicFontOptions, TheWordsOfAChosenFontLandInTheOptionsTheDrawingReads)
{
    DefineFont(kMusicFont, "Sonata");
    MusicFontOptionBlock block = MarkedBlock();
    ASSERT_TRUE(ApplyMusicFontDefaults(&block, FONTSPEC{kMusicFont, 24, 0}));
    // The expectations below read the globals, so they cover both the column and its way from
    // block to options.
    SetMusicFontOptions(block);
    const MusicCharsPrefs& chars = GetMusicCharsPrefs();
    // The flag characters, their adjustments and spacing.
    EXPECT_EQ(chars.flgUpHadj, 1696);
    EXPECT_EQ(chars.flg2UpHadj, 1696);
    EXPECT_EQ(chars.flgDnHadj, 0);
    EXPECT_EQ(chars.flgUpVadj, 5376);
    EXPECT_EQ(chars.flgDnVadj, -5376);
    EXPECT_EQ(chars.flg16DnVadj, -5655);
    EXPECT_EQ(chars.uFlagSepar, 19);
    EXPECT_EQ(chars.uFlagExtra, 5);
    EXPECT_EQ(chars.symFlgUp, 106);
    EXPECT_EQ(chars.symFlg2Up, 251);
    EXPECT_EQ(chars.symFlg16Up, 107);
    // Rests, the key signature and the dots.
    EXPECT_EQ(DocEntryDrawOptions.drop8thRest, 12);
    EXPECT_EQ(DocEntryDrawOptions.drop128thRest, -60);
    EXPECT_EQ(DocEntryDrawOptions.flaggedRestExtraWidth, 19);
    EXPECT_EQ(DocEntryDrawOptions.lift221, -24);
    EXPECT_EQ(GetKeySigDrawOptions().keyAccidentalSpace, 4);
    EXPECT_EQ(DocEntryDrawOptions.dotSpace, 12);
    EXPECT_EQ(DocEntryDrawOptions.restDotSpace, 12);
    EXPECT_EQ(MusicFontWords.dotAfterFlag, 4);
}

TEST_F(MusicFontOptions, ALongerNameIsNotRecognisedYetTheFontsMoveToFontZero)
{
    DefineFont(kMusicFont, "Cambrel Text");
    MusicFontOptionBlock block = MarkedBlock();
    // A font of its own on entry 4 shows that the entry is left alone; entry 28 shows it by
    // keeping font 43.
    block.defaultFonts[4] = FONTSPEC{12, 10, 1};
    ASSERT_TRUE(ApplyMusicFontDefaults(&block, FONTSPEC{kMusicFont, 20, 2}));
    // The name starts with a recognised one, but only a match of the whole name selects a column.
    EXPECT_TRUE(WordsStayMarked(block));
    for (const int32_t entry : {0, 1, 2, 3, 5, 18, 27, 29, 34, 38}) {
        EXPECT_EQ(block.defaultFonts[entry].fontId, 0) << entry;
        EXPECT_EQ(block.defaultFonts[entry].size, 20) << entry;
        EXPECT_EQ(block.defaultFonts[entry].effects, 2) << entry;
    }
    EXPECT_EQ(block.defaultFonts[4].fontId, 12);
    EXPECT_EQ(block.defaultFonts[28].fontId, kMusicFont);
    // Entry 2 of the options names another font: the clef words stay.
    EXPECT_EQ(block.clefs[0].baseAdjust, 77);
}

TEST_F(MusicFontOptions, TheClefWordsFollowOnlyWhileEntryTwoIsFontZero)
{
    DefineFont(kMusicFont, "Sonata");
    MusicFontOptionBlock block = MarkedBlock();
    ASSERT_TRUE(ApplyMusicFontDefaults(&block, FONTSPEC{kMusicFont, 24, 0}));
    // The call has moved the block's own entry 2 to font 0, yet the clefs keep 77: the condition
    // reads the global DefaultFonts, not the block.
    for (const ClefDef& clef : block.clefs)
        EXPECT_EQ(clef.baseAdjust, 77);

    DefaultFonts[2].fontId = 0;
    block = MarkedBlock();
    ASSERT_TRUE(ApplyMusicFontDefaults(&block, FONTSPEC{kMusicFont, 24, 0}));
    const int16_t sonata[kClefDefinitionCount] = {-1536, -3072, -3072, -4608, -3072, 0,     0, -4608, -1536,
                                                  -3072, -3072, -3072, -3072, 0,     0,     0, 0,     0};
    for (int32_t i = 0; i < kClefDefinitionCount; ++i)
        EXPECT_EQ(block.clefs[i].baseAdjust, sonata[i]) << i;

    DefineFont(kMusicFont, "Tamberly");
    // The block is not refreshed here, so the new name's zeros have to replace the Sonata words,
    // for example -1536 in clef 0.
    ASSERT_TRUE(ApplyMusicFontDefaults(&block, FONTSPEC{kMusicFont, 24, 0}));
    for (const ClefDef& clef : block.clefs)
        EXPECT_EQ(clef.baseAdjust, 0);
}

}  // namespace music_font_option_block_test
