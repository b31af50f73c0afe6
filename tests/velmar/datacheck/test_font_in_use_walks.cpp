// Fonts named only by articulations, chord suffixes, fretboard glyphs,
// measure-number regions, custom lines or marking categories: each counts as
// in use, moves with a font-number change and takes part in rescaling.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../db/undo_edit_document.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/datacheck/font_replacement.h"
#include "velmar/datacheck/font_table_upkeep.h"
#include "velmar/records/marking_category.h"
#include "velmar/options/default_font_table.h"
#include "velmar/records/articulation_def.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/shapes/custom_line.h"

namespace font_in_use_walks_test {

namespace {

// Neither number is 0, the font SetUp gives the default-font entries, so a hit on 11 comes from a
// record that a test has stored.
constexpr int16_t kOldFont = 11;
constexpr int16_t kNewFont = 12;
// Low byte is the font, high byte the size: 11 | (10 << 8) is 0x0A0B, or 2571.
constexpr uint16_t kPackedOldFont = uint16_t(kOldFont | (10 << 8));

class FontInUseWalks : public UndoEditDocument {
protected:
    // The entries are overwritten after the base SetUp has run, so nothing it puts there can
    // survive. With each entry at font 0, the default table itself cannot make kOldFont count as
    // in use.
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        for (FONTSPEC& entry : DefaultFonts)
            entry = FONTSPEC{0, 24, 0};
    }
};

// One row of the table. place and read must address the same record number, since read loads the
// record afresh instead of looking at the object place saved.
struct Holder {
    const char* kind;
    // Stores kOldFont (size 10) in one element of the kind.
    std::function<void()> place;
    // The font number and size that element holds now.
    std::function<FONTSPEC()> read;
};

// Undoes the packing of kPackedOldFont: 0x0A0B gives font 11 and size 10. The effects are stored
// in a separate word and pass through unchanged.
FONTSPEC FontOfWord(uint16_t sizeFont, uint16_t effects)
{
    return FONTSPEC{int16_t(sizeFont & 0xFF), int16_t(sizeFont >> 8), effects};
}

// ASSERT macros need a function returning void, which the place lambdas are. A failed one leaves
// just the lambda, so the test body still goes on to its own checks.
const Holder kHolders[] = {
    {"articulation main symbol",
     [] {
         ArticDef definition;
         definition.efxSymbolMain = '>';
         definition.sizeFontMain = kPackedOldFont;
         ASSERT_TRUE(definition.Save(1));
     },
     [] { return ArticDef(1).GetMainFont(); }},
    {"articulation flipped symbol",
     [] {
         ArticDef definition;
         definition.sizeFontFlipped = kPackedOldFont;
         ASSERT_TRUE(definition.Save(2));
     },
     [] { return ArticDef(2).GetFlippedFont(); }},
    {"chord suffix element",
     [] { ASSERT_EQ(SaveChordSuffixRecord(CHSUFFIX('m', 0, 0, kPackedOldFont, 0, 0), 1, 0), 0); },
     [] {
         CHSUFFIX element;
         LoadChordSuffixRecord(&element, 1, 0);
         return FontOfWord(element.sizeFont, element.efx);
     }},
    {"fretboard glyph",
     [] { ASSERT_EQ(SaveFretGlyph(CHSUFFIX('o', 0, 0, kPackedOldFont, 0, 0), 3, 0), 0); },
     [] {
         CHSUFFIX element;
         LoadFretGlyph(&element, 3, 0);
         return FontOfWord(element.sizeFont, element.efx);
     }},
    {"measure-number region, part half",
     [] {
         MeasNumbRegion region;
         region.SetDefaults();
         // Set after SetDefaults so that the defaults cannot overwrite it.
         region.partData.mmRestFont = FONTSPEC{kOldFont, 10, 0};
         ASSERT_TRUE(region.Save(0));
     },
     [] { return MeasNumbRegion(0).partData.mmRestFont; }},
    {"custom line drawn as a character",
     [] {
         CustomLine line;
         line.SetCharacter(CharacterLineInfo{126, kOldFont, 10, 0, -88});
         line.Save(4);
     },
     [] {
         const CharacterLineInfo info = CustomLine(4).GetCharacter();
         return FONTSPEC{info.fontId, info.fontSize, uint16_t(info.fontEffects)};
     }},
};

// Runs the same cycle for each row: not in use, stored, in use, renumbered, not in use again. The
// first check matters because it shows that the later hit is due to the stored record alone.
TEST_F(FontInUseWalks, AFontNamedOnlyByOneRecordIsInUseAndMovesWithItsNumber)
{
    for (const Holder& holder : kHolders) {
        SCOPED_TRACE(holder.kind);
        // Each row needs an empty document. The framework has already called SetUp once, so the
        // loop tears down first, and the last SetUp here is paired with the framework's own
        // TearDown.
        TearDown();
        SetUp();
        EXPECT_FALSE(IsFontInUse(kOldFont));
        holder.place();
        EXPECT_TRUE(IsFontInUse(kOldFont));
        ReplaceFontNumber(kOldFont, kNewFont);
        EXPECT_EQ(holder.read().fontId, kNewFont);
        EXPECT_EQ(holder.read().size, 10) << "only the number moves";
        EXPECT_FALSE(IsFontInUse(kOldFont));
    }
}

TEST_F(FontInUseWalks, RescalingReachesEachRecordKind)
{
    for (const Holder& holder : kHolders) {
        SCOPED_TRACE(holder.kind);
        TearDown();
        SetUp();
        holder.place();
        // The find size 99 differs from the stored 10 although the mask {1, 1, 0} includes the
        // size, so a match must not depend on it. The result is 10 * 150 / 100 = 15.
        EXPECT_TRUE(RescaleFontSizes(FONTSPEC{kOldFont, 99, 0}, false, FONTSPEC{1, 1, 0}, 150, 100));
        EXPECT_EQ(holder.read().size, 15);
        EXPECT_EQ(holder.read().fontId, kOldFont);
    }
}

TEST_F(FontInUseWalks, AMarkingCategoryFontIsInUseAndMovesWithItsNumber)
{
    MarkingCategory category;
    category.SetName("Cues");  // a stored category needs a name to load
    category.SetTextFont(FONTSPEC{0, 12, 0});
    category.SetMusicFont(FONTSPEC{0, 24, 0});
    // Just the number font uses kOldFont. The other two name font 0, so the test also shows that a
    // walk which stops at the text or music font is not enough.
    category.SetNumberFont(FONTSPEC{kOldFont, 14, 2});
    const int16_t id = category.Save(0);
    ASSERT_NE(id, 0);
    EXPECT_TRUE(IsFontInUse(kOldFont));
    ReplaceFontNumber(kOldFont, kNewFont);
    const MarkingCategory stored(id);
    EXPECT_EQ(stored.GetNumberFont().fontId, kNewFont);
    EXPECT_EQ(stored.GetNumberFont().size, 14);
    EXPECT_EQ(stored.GetNumberFont().effects, 2);
    EXPECT_EQ(stored.GetTextFont().fontId, 0);
    EXPECT_FALSE(IsFontInUse(kOldFont));
}

// Just the region at index 1 matches, and 10 * 2 / 1 gives 20. A walk that saved it one index too
// low would turn the size at index 0 into 20 as well.
TEST_F(FontInUseWalks, ARescaledRegionIsStoredUnderItsOwnIndexAndTheOneBeforeStays)
{
    MeasNumbRegion first;
    first.SetDefaults();
    first.scoreData.startFont = FONTSPEC{kNewFont, 10, 0};
    ASSERT_TRUE(first.Save(0));
    MeasNumbRegion second;
    second.SetDefaults();
    second.scoreData.startFont = FONTSPEC{kOldFont, 10, 0};
    ASSERT_TRUE(second.Save(1));
    RescaleFontSizes(FONTSPEC{kOldFont, 0, 0}, false, FONTSPEC{1, 0, 0}, 2, 1);
    EXPECT_EQ(MeasNumbRegion(1).scoreData.startFont.size, 20);
    EXPECT_EQ(MeasNumbRegion(0).scoreData.startFont.size, 10);
}

TEST_F(FontInUseWalks, ACustomLineDrawnAsADashKeepsItsWordsWhenFontsMove)
{
    CustomLine line;
    // The dash length has the value 11 and stands second, where CharacterLineInfo has its font
    // number. A walk that ignored the line's style would take it for font 11 and change it to 12.
    line.SetDashed(DashedLineInfo{118, kOldFont, 30});
    line.Save(5);
    EXPECT_FALSE(IsFontInUse(kOldFont)) << "a dash length is no font";
    ReplaceFontNumber(kOldFont, kNewFont);
    EXPECT_EQ(CustomLine(5).GetDashed().dashLength, kOldFont);
}

}  // namespace

}  // namespace font_in_use_walks_test
