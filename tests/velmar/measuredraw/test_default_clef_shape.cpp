// The built-in shapes of the two tablature clefs: the letters T, A and B,
// each a stroked group of its own, stored once per document and found again
// by comparison.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "clefs_document.h"
#include "velmar/db/record_access.h"
#include "velmar/measuredraw/clef_shapes.h"
#include "velmar/options/default_fonts.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"

namespace default_clef_shape_test {

namespace {

// Each tablature clef is put together by hand and compared with the shape BuildDefaultClefShape
// stores, first by content and then by shape number. The fixture pins the two global font numbers,
// since they end up in the shape's font instructions and the expected data must be known. Counting
// the stored shape headers shows whether a build added a shape or returned one already there.
constexpr int16_t kSansFont = 7;
constexpr int16_t kSerifFont = 5;

// The clef's shape put together one instruction at a time with the
// editing calls, as a shape designer would draw it.
SHAPEDEF AppendedTabClef(int16_t clef)
{
    const bool sans = clef == kFirstTabClef;
    const int32_t points[3][2] = {{0, -32}, {-2, -62}, {-1, -92}};
    const int32_t serifPoints[3][2] = {{0, -29}, {-2, -60}, {0, -91}};
    const char letters[3] = {'T', 'A', 'B'};
    SHAPEDEF shape;
    shape.shapeKind = kClefShapeKind;
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t x = sans ? points[i][0] : serifPoints[i][0];
        const int32_t y = sans ? points[i][1] : serifPoints[i][1];
        // Each letter starts with eleven values, the first two its position. The font adds three
        // more, the character one and the stroke none.
        shape.AppendInstruction(kPathStartObject, {x, y, INT_MAX, INT_MIN, INT_MIN, INT_MAX, 1000, 1000, 0, 0, 0});
        shape.AppendInstruction(kPathSetFont, {sans ? kSansFont : kSerifFont, 9, sans ? 1 : 0});
        shape.AppendInstruction(kPathDrawChar, {int32_t(letters[i])});
        shape.AppendInstruction(kPathStroke, {});
    }
    shape.AppendEnd();
    return shape;
}

// Both lists, with the terminator, byte for byte.
void ExpectSameLists(const SHAPEDEF& a, const SHAPEDEF& b)
{
    ASSERT_EQ(a.CountInstructions(), b.CountInstructions());
    ASSERT_EQ(a.GetDataCount(), b.GetDataCount());
    // The terminator lies just past the counted instructions, so one more is compared. The counts
    // are asserted equal first, because one size serves both lists in each memcmp.
    const int32_t instructions = a.CountInstructions() + 1;
    ASSERT_NE(a.GetInstruction(a.CountInstructions()), nullptr);
    ASSERT_NE(b.GetInstruction(b.CountInstructions()), nullptr);
    EXPECT_EQ(std::memcmp(a.GetInstructions(), b.GetInstructions(), size_t(instructions) * sizeof(PATHINST)), 0);
    EXPECT_EQ(std::memcmp(a.GetData(), b.GetData(), size_t(a.GetDataCount()) * sizeof(PATHDATA)), 0);
    EXPECT_EQ(a.shapeKind, b.shapeKind);
    EXPECT_EQ(a.floatData, b.floatData);
}

class DefaultClefShape : public ClefsDocument {
protected:
    // The fonts are globals shared with other tests, so their values are kept here and put back in
    // TearDown.
    void SetUp() override
    {
        ClefsDocument::SetUp();
        savedSans = SansSerifFont;
        savedSerif = SerifFont;
        SansSerifFont = kSansFont;
        SerifFont = kSerifFont;
    }
    void TearDown() override
    {
        SansSerifFont = savedSans;
        SerifFont = savedSerif;
        ClefsDocument::TearDown();
    }
    static int32_t CountShapes()
    {
        int32_t count = 0;
        uint16_t number = 0;
        // The loop never touches the number itself: it relies on FindShapeHeader to move it on to
        // the next stored shape, starting from 0.
        while (FindShapeHeader(number))
            ++count;
        return count;
    }

    int16_t savedSans = 0;
    int16_t savedSerif = 0;
};

}  // namespace

TEST_F(DefaultClefShape, TheStoredShapeIsTheOneAppendingEachInstructionGives)
{
    for (int16_t clef : {kFirstTabClef, kSecondTabClef}) {
        const uint16_t number = BuildDefaultClefShape(clef);
        ASSERT_NE(number, 0);
        const SHAPEDEF stored(number);
        const SHAPEDEF appended = AppendedTabClef(clef);
        ExpectSameLists(stored, appended);
        EXPECT_TRUE(stored.Equals(appended));
        // Three letters of four instructions make 12; the terminator is not counted.
        EXPECT_EQ(stored.CountInstructions(), 12);
        // 11 + 3 + 1 + 0 values for a letter, times three, make 45.
        EXPECT_EQ(stored.GetDataCount(), 45);
    }
    // The appended shapes are never saved, so only the two built ones count.
    EXPECT_EQ(CountShapes(), 2);
}

TEST_F(DefaultClefShape, AShapeAlreadyStoredIsFoundAndNothingIsAdded)
{
    // An unrelated shape is stored first, so the search has to pass over one that differs before
    // it reaches the match.
    SHAPEDEF other;
    other.AppendPlainGroup();
    other.AppendInstruction(kPathStroke, {});
    other.AppendEnd();
    const uint16_t first = other.Save(0);
    SHAPEDEF appended = AppendedTabClef(kSecondTabClef);
    const uint16_t stored = appended.Save(0);
    ASSERT_NE(first, 0);
    ASSERT_NE(stored, 0);

    EXPECT_EQ(BuildDefaultClefShape(kSecondTabClef), stored);
    EXPECT_EQ(CountShapes(), 2);
    // The other clef's letters sit elsewhere: it gets a shape of its own,
    // found again the next time.
    const uint16_t sans = BuildDefaultClefShape(kFirstTabClef);
    EXPECT_NE(sans, stored);
    EXPECT_NE(sans, first);
    EXPECT_EQ(CountShapes(), 3);
    EXPECT_EQ(BuildDefaultClefShape(kFirstTabClef), sans);
    EXPECT_EQ(BuildDefaultClefShape(kSecondTabClef), stored);
    EXPECT_EQ(CountShapes(), 3);
}

TEST_F(DefaultClefShape, TheFontOfTheStyleIsSetAndOtherClefsHaveNoShape)
{
    // Set before the build, because the font number is written into the shape.
    SerifFont = 11;
    const SHAPEDEF serif(BuildDefaultClefShape(kSecondTabClef));
    int32_t fonts = 0;
    for (int32_t i = 0; i < serif.CountInstructions(); ++i) {
        if (serif.GetInstruction(i)->tag != kPathSetFont)
            continue;
        ++fonts;
        EXPECT_EQ(serif.GetInstructionData(i)[0].l, 11);
        EXPECT_EQ(serif.GetInstructionData(i)[1].l, 9);
        EXPECT_EQ(serif.GetInstructionData(i)[2].l, 0);
    }
    // Without this count the loop would also pass on a shape that has no font instruction.
    EXPECT_EQ(fonts, 3);
    EXPECT_EQ(BuildDefaultClefShape(0), 0);
    EXPECT_EQ(BuildDefaultClefShape(15), 0);
    EXPECT_EQ(BuildDefaultClefShape(18), 0);
    // The three calls that return 0 leave nothing behind; the serif shape is the only one stored.
    EXPECT_EQ(CountShapes(), 1);
}

}  // namespace default_clef_shape_test
