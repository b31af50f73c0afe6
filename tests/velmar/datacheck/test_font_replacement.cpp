// Document-wide font changes over staves, the default-font table, shapes and
// stem connections: what matches, what is applied, and how sizes scale or
// are filled in.
#include <gtest/gtest.h>

#include "../db/undo_edit_document.h"
#include "support/score_building.h"
#include "velmar/datacheck/font_replacement.h"
#include "velmar/expressions/marking_category.h"
#include "velmar/records/articulation_def.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/layout/staff_spec.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/music_char_options.h"
#include "velmar/shapes/shapedef.h"

namespace font_replacement_test {

namespace {

constexpr int16_t kOldFont = 3;
constexpr int16_t kNewFont = 5;
constexpr int16_t kOtherFont = 9;

class FontReplacement : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        for (FONTSPEC& entry : DefaultFonts)
            entry = FONTSPEC{kOtherFont, 10, 0};
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        ASSERT_TRUE(AddStaffToScore(2, 0, -300));
    }
    void TearDown() override
    {
        ResetMusicCharOptions();
        UndoEditDocument::TearDown();
    }
    static void SetStaffFont(int16_t staff, FONTSPEC font)
    {
        StaffSpec spec;
        ASSERT_TRUE(spec.LoadStaff(staff));
        spec.SetFontSpec(font);
        ASSERT_TRUE(spec.SaveStaff(staff));
    }
    static FONTSPEC StaffFont(int16_t staff)
    {
        StaffSpec spec;
        spec.LoadStaff(staff);
        return spec.GetFontSpec();
    }
    static uint16_t AddShape(int32_t font, int32_t size)
    {
        SHAPEDEF shape;
        shape.AddSetFont(font, size, 0);
        shape.AddDrawChar('a');
        shape.AppendEnd();
        return shape.Save(0);
    }
    static int32_t ShapeSize(uint16_t number)
    {
        SHAPEDEF shape;
        if (!shape.Load(number))
            return -1;
        return shape.GetData()[shape.GetInstructions()[0].dataOff + 1].l;
    }
};

TEST_F(FontReplacement, AnApplyMaskOfZerosChangesNothing)
{
    SetStaffFont(1, {kOldFont, 10, 1});
    DefaultFonts[2] = {kOldFont, 10, 1};
    GetMusicCharsPrefs().stemConnections[0] = {kOldFont, 'a', {1, 2, 3, 4}};
    const uint16_t shape = AddShape(kOldFont, 10);
    EXPECT_TRUE(ReplaceFonts({kOldFont, 10, 1}, {kNewFont, 20, 2}, true, {1, 1, 0}, {0, 0, 0}));
    EXPECT_EQ(StaffFont(1).fontId, kOldFont);
    EXPECT_EQ(StaffFont(1).size, 10);
    EXPECT_EQ(StaffFont(1).effects, 1);
    EXPECT_EQ(DefaultFonts[2].fontId, kOldFont);
    EXPECT_EQ(DefaultFonts[2].size, 10);
    EXPECT_EQ(GetMusicCharsPrefs().stemConnections[0].font, kOldFont);
    EXPECT_EQ(ShapeSize(shape), 10);
}

TEST_F(FontReplacement, ReplacingMovesMatchingStavesTablesShapesAndStemConnections)
{
    SetStaffFont(1, {kOldFont, 10, 0});
    SetStaffFont(2, {kOtherFont, 10, 0});
    DefaultFonts[2] = {kOldFont, 10, 0};
    GetMusicCharsPrefs().stemConnections[0] = {kOldFont, 'a', {}};
    GetMusicCharsPrefs().stemConnections[1] = {kOtherFont, 'b', {}};
    EXPECT_TRUE(ReplaceFonts({kOldFont, 0, 0}, {kNewFont, 0, 0}, true, {1, 0, 0}, {1, 0, 0}));
    EXPECT_EQ(StaffFont(1).fontId, kNewFont);
    EXPECT_EQ(StaffFont(2).fontId, kOtherFont);
    EXPECT_EQ(DefaultFonts[2].fontId, kNewFont);
    EXPECT_EQ(GetMusicCharsPrefs().stemConnections[0].font, kNewFont);
    EXPECT_EQ(GetMusicCharsPrefs().stemConnections[1].font, kOtherFont);
    // A match mask without a font word takes every stem connection along.
    EXPECT_TRUE(ReplaceFonts({kOldFont, 0, 0}, {kOldFont, 0, 0}, false, {0, 0, 0}, {1, 0, 0}));
    EXPECT_EQ(GetMusicCharsPrefs().stemConnections[1].font, kOldFont);
}

TEST_F(FontReplacement, RescalingScalesOwnSizesWhateverTheFindSize)
{
    SetStaffFont(1, {kOldFont, 10, 0});
    DefaultFonts[7] = {kOldFont, 10, 0};
    GetMusicCharsPrefs().stemConnections[0] = {kOldFont, 'a', {10, 10, 10, 10}};
    EXPECT_TRUE(RescaleFontSizes({kOldFont, 99, 0}, false, {1, 1, 0}, 150, 100));
    EXPECT_EQ(StaffFont(1).size, 15);
    EXPECT_EQ(DefaultFonts[7].size, 15);
    EXPECT_EQ(GetMusicCharsPrefs().stemConnections[0].values[0], 10) << "stem connections are never rescaled";
}

TEST_F(FontReplacement, RescaledSizesStopAtTheTopOfAPackedByte)
{
    SetStaffFont(1, {kOldFont, 200, 0});
    RescaleFontSizes({kOldFont, 0, 0}, false, {1, 0, 0}, 2, 1);
    EXPECT_EQ(StaffFont(1).size, 255);
}

TEST_F(FontReplacement, FillingInGivesMissingSizesTheirDefaultsAndLeavesOthers)
{
    DefaultFonts[4] = {kOldFont, 0, 0};
    DefaultFonts[0] = {kOldFont, 0, 0};
    DefaultFonts[1] = {kOldFont, 14, 0};
    SetStaffFont(1, {0, 0, 0});
    SetStaffFont(2, {kOldFont, 0, 0});
    const uint16_t empty = AddShape(kOldFont, 0);
    const uint16_t sized = AddShape(kOldFont, 18);
    RescaleFontSizes({0, 0, 0}, true, {0, 0, 0}, kRescaleFillIn, kRescaleFillIn);
    EXPECT_EQ(DefaultFonts[4].size, 12);
    EXPECT_EQ(DefaultFonts[0].size, 24);
    EXPECT_EQ(DefaultFonts[1].size, 14);
    EXPECT_EQ(StaffFont(1).size, 24);
    EXPECT_EQ(StaffFont(2).size, 12);
    EXPECT_EQ(ShapeSize(empty), 12);
    EXPECT_EQ(ShapeSize(sized), 18);
}

TEST_F(FontReplacement, ARegionWithAMatchingFontIsStoredUnderItsOwnIndexAndTheOneBeforeIsUntouched)
{
    MeasNumbRegion first;
    first.SetDefaults();
    first.startMeas = 1;
    first.endMeas = 5;
    first.scoreData.startFont = {kOtherFont, 10, 0};
    ASSERT_TRUE(first.Save(0));
    MeasNumbRegion second = first;
    second.startMeas = 5;
    second.endMeas = 9;
    second.partData.mmRestFont = {kOldFont, 10, 0};
    second.scoreData.multipleFont = {kOldFont, 14, 0};
    ASSERT_TRUE(second.Save(1));

    EXPECT_TRUE(ReplaceRecordFonts({kOldFont, 0, 0}, {kNewFont, 0, 0}, {1, 0, 0}, {1, 0, 0}));
    MeasNumbRegion stored;
    ASSERT_TRUE(stored.Load(1));
    EXPECT_EQ(stored.partData.mmRestFont.fontId, kNewFont);
    EXPECT_EQ(stored.scoreData.multipleFont.fontId, kNewFont);
    EXPECT_EQ(stored.scoreData.multipleFont.size, 14);
    EXPECT_EQ(stored.startMeas, 5);
    ASSERT_TRUE(stored.Load(0));
    EXPECT_EQ(stored.scoreData.startFont.fontId, kOtherFont);

    EXPECT_TRUE(RescaleRecordFontSizes({kNewFont, 0, 0}, {1, 0, 0}, 150, 100));
    ASSERT_TRUE(stored.Load(1));
    EXPECT_EQ(stored.scoreData.multipleFont.size, 21);
}

TEST_F(FontReplacement, AnArticulationKeepsItsSymbolsAndTakesTheNewFontInBothPackedWords)
{
    ArticDef def;
    def.efxSymbolMain = uint16_t((1u << 8) | 'x');
    def.sizeFontMain = uint16_t((24u << 8) | uint16_t(kOldFont));
    def.efxSymbolFlipped = 'y';
    def.sizeFontFlipped = uint16_t((12u << 8) | uint16_t(kOtherFont));
    ASSERT_TRUE(def.Save(3));

    EXPECT_TRUE(ReplaceFonts({kOldFont, 0, 0}, {kNewFont, 0, 2}, false, {1, 0, 0}, {1, 0, 3}));
    ArticDef stored;
    ASSERT_TRUE(stored.Load(3));
    EXPECT_EQ(stored.GetMainSymbol(), 'x');
    EXPECT_EQ(stored.GetMainFont().fontId, kNewFont);
    EXPECT_EQ(stored.GetMainFont().size, 24);
    EXPECT_EQ(stored.GetMainFont().effects, 2) << "the masked effects bits come from the replacement";
    EXPECT_EQ(stored.GetFlippedFont().fontId, kOtherFont) << "the flipped symbol did not match";
    EXPECT_EQ(stored.GetFlippedSymbol(), 'y');
}

TEST_F(FontReplacement, MarkingCategoriesTakeTheReplacementButAreNotRescaled)
{
    MarkingCategory category;
    category.SetCategoryType(1);
    category.SetTextFont({kOldFont, 12, 0});
    category.SetMusicFont({kOtherFont, 24, 0});
    category.SetNumberFont({kOldFont, 10, 0});
    ASSERT_EQ(category.Save(1), 1);

    EXPECT_TRUE(RescaleFontSizes({kOldFont, 0, 0}, false, {1, 0, 0}, 200, 100));
    EXPECT_EQ(MarkingCategory(1).GetTextFont().size, 12);

    EXPECT_TRUE(ReplaceFonts({kOldFont, 0, 0}, {kNewFont, 0, 0}, false, {1, 0, 0}, {1, 0, 0}));
    const MarkingCategory stored(1);
    EXPECT_EQ(stored.GetTextFont().fontId, kNewFont);
    EXPECT_EQ(stored.GetTextFont().size, 12);
    EXPECT_EQ(stored.GetMusicFont().fontId, kOtherFont);
    EXPECT_EQ(stored.GetNumberFont().fontId, kNewFont);
}

}  // namespace

}  // namespace font_replacement_test
