// Document-wide font changes over staves, the default-font table, shapes and
// stem connections: what matches, what is applied, and how sizes scale or
// are filled in.
#include <gtest/gtest.h>

#include "../db/undo_edit_document.h"
#include "support/score_building.h"
#include "velmar/datacheck/font_replacement.h"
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

}  // namespace

}  // namespace font_replacement_test
