// Bracket shapes and shape lists: the paths of the nine bracket kinds, the
// brace's scaling, the drawing of stored lists against the update area, and
// which part of a split measure an item belongs to.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "../records/records_fixture.h"
#include "velmar/options/bracket_name_options.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/item_in_measure_part.h"
#include "velmar/shapes/shape_list.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"

namespace bracket_shapes_test {

namespace {

// The result is how often an instruction with this tag occurs. It tells a path with one line width
// from one that switches widths, which WordsOf can't show because it stops at the first match.
int32_t CountTag(const SHAPEDEF& shape, uint16_t tag)
{
    int32_t count = 0;
    for (int32_t i = 0; i < shape.CountInstructions(); ++i)
        count += shape.GetInstructions()[i].tag == tag ? 1 : 0;
    return count;
}

// The data words of the first instruction with the tag.
std::vector<double> WordsOf(const SHAPEDEF& shape, uint16_t tag)
{
    for (int32_t i = 0; i < shape.CountInstructions(); ++i) {
        const PATHINST& inst = shape.GetInstructions()[i];
        if (inst.tag != tag)
            continue;
        std::vector<double> words;
        for (int32_t k = 0; k < inst.numData; ++k) {
            // An instruction holds no data itself: dataOff is the index of its first word in the
            // array its shape shares among its instructions, and numData says how many follow.
            // floatData tells which member of the word was written, so the other one must not be
            // read.
            const PATHDATA& d = shape.GetData()[inst.dataOff + k];
            words.push_back(d.floatData ? double(d.f) : double(d.l));
        }
        return words;
    }
    // A missing tag gives the same empty vector as an instruction without data. Tests that index
    // the result therefore check its size first or rely on the tag being there.
    return {};
}

SHAPEDEF Built(int32_t kind, int32_t top, int32_t bottom, int32_t x, uint8_t entryFlag = 1,
               const BraceShapeParams& params = BraceShapeParams::Defaults())
{
    // The flag has to be set before the path is built, because the builder consults it when it
    // stores points; a zero flag gives whole numbers.
    SHAPEDEF shape;
    shape.SetFloatData(entryFlag != 0);
    shape.BuildBracketPath(kind, top, bottom, x, params);
    return shape;
}

// Drawing reads the global graphics state, and the part tests need a measure to look up. The
// fixture therefore keeps a copy of GlobalGState for the tear-down and appends one measure 1000
// wide. The copy is taken after the base set-up, so it holds the state that set-up left.
class ShapeLists : public records_fixture::HookedDocumentTest {
protected:
    void SetUp() override
    {
        HookedDocumentTest::SetUp();
        saved = GlobalGState;
        ResetBracketAndNameOptions();
        MeasSpecData spec;
        spec.measpace = 1000;
        GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(spec, false);
    }
    void TearDown() override
    {
        GlobalGState = saved;
        ResetBracketAndNameOptions();
        HookedDocumentTest::TearDown();
    }
    GState saved;
};

}  // namespace

TEST(BracketShapes, KindsOutsideOneToNineBuildOnlyTheTerminator)
{
    // 0 and 10 are the direct neighbours of the valid range. The terminator is not counted, so a
    // path that has nothing else answers 0 instructions.
    for (int32_t kind : {0, 10, -1, 300}) {
        const SHAPEDEF shape = Built(kind, 1000, 600, 100);
        EXPECT_EQ(shape.CountInstructions(), 0) << kind;
        EXPECT_EQ(shape.GetDataCount(), 0) << kind;
    }
    for (int32_t kind = 1; kind <= 9; ++kind)
        EXPECT_GT(Built(kind, 1000, 600, 100).CountInstructions(), 0) << kind;
}

TEST(BracketShapes, ABraceShrinksBelowFullHeightOnly)
{
    // The widths follow 84 * height / 360, capped at 84: height 180 gives 42 and 90 gives 21,
    // while 360 and 720 both give 84.
    struct Case {
        int32_t top;
        int32_t bottom;
        double width;
    } const cases[] = {{1360, 1000, 84.0}, {1720, 1000, 84.0}, {1180, 1000, 42.0}, {1090, 1000, 21.0}};
    for (const Case& c : cases) {
        for (int32_t kind : {3, 5}) {
            const std::vector<double> group = WordsOf(Built(kind, c.top, c.bottom, 500), kPathStartGroup);
            // The last check reads word 10, so the group must have exactly 11 words before it is
            // indexed.
            ASSERT_EQ(group.size(), 11u) << kind;
            EXPECT_DOUBLE_EQ(group[kStartObjectWidthWord], c.width) << "height " << c.top - c.bottom << " kind " << kind;
            EXPECT_DOUBLE_EQ(group[10], double(c.top - c.bottom));
        }
    }
}

TEST(BracketShapes, ABraceBuiltWithInstructionFlagZeroHasWholeNumberPoints)
{
    // Height 400 is above the 360 where shrinking starts, so the half unit in p[1] reaches the
    // curve unscaled. Without the flag, -47.5 becomes -47; rounding down would give -48.
    BraceShapeParams params = BraceShapeParams::Defaults();
    params.p[1] = 0.5f;
    const std::vector<double> whole = WordsOf(Built(3, 1400, 1000, 100, 0, params), kPathRelCurve);
    const std::vector<double> exact = WordsOf(Built(3, 1400, 1000, 100, 1, params), kPathRelCurve);
    ASSERT_EQ(whole.size(), 6u);
    EXPECT_DOUBLE_EQ(whole[0], -47.0);
    EXPECT_DOUBLE_EQ(exact[0], -47.5);
    // The flag on entry is given back.
    EXPECT_EQ(Built(3, 1400, 1000, 100, 0, params).floatData, 0);
}

// With equal widths the path sets its line width once. With 224 and 320 it does so three times,
// and the first setting is still the staff line's, which is the one WordsOf returns.
TEST(BracketShapes, ThinSquareBracketsChangeLineWidthOnlyWhenTheWidthsDiffer)
{
    struct Case {
        int16_t staffLine;
        int16_t barline;
        int32_t lineWidths;
    } const cases[] = {{224, 224, 1}, {224, 320, 3}, {100, 100, 1}};
    for (const Case& c : cases) {
        DocStaffLineWidth = c.staffLine;
        DocBarlineWidth = c.barline;
        for (int32_t kind : {8, 9}) {
            SHAPEDEF shape;
            shape.AppendBracket(kind, 1000, 600, 100);
            EXPECT_EQ(CountTag(shape, kPathLineWidth), c.lineWidths) << c.staffLine << "/" << c.barline;
            EXPECT_EQ(WordsOf(shape, kPathVm), std::vector<double>{kind == 8 ? 3.0 : 2.0});
            EXPECT_EQ(WordsOf(shape, kPathLineWidth), std::vector<double>{double(c.staffLine)});
        }
    }
    // This test has no fixture to restore the options it overwrites, so it resets them itself for
    // the tests that run after it.
    ResetBracketAndNameOptions();
}

TEST(BracketShapes, MirroredKindsOpenToTheOtherSide)
{
    // Both start 3 units from x = 100, on opposite sides: 100 - 3 = 97 for kind 2 and 100 + 3 =
    // 103 for kind 4.
    const std::vector<double> plain = WordsOf(Built(2, 1000, 600, 100), kPathStartObject);
    const std::vector<double> mirrored = WordsOf(Built(4, 1000, 600, 100), kPathStartObject);
    EXPECT_DOUBLE_EQ(plain[0], 97.0);
    EXPECT_DOUBLE_EQ(mirrored[0], 103.0);
    EXPECT_EQ(WordsOf(Built(4, 1000, 600, 100), kPathRelLine), (std::vector<double>{-27.0, 12.0}));
}

TEST_F(ShapeLists, ListsAnswerTheirRightmostEdgeAndSkipItemsOutsideTheUpdateArea)
{
    // An empty list answers 0, not the x of 100 it was given.
    EXPECT_EQ(DrawShapeListAt(7, 1000, 600, 100, 0), 0);  // no items

    // The list keeps the largest edge and does not add widths up: 100 + 27 = 127 for the first
    // item, 100 + 10 + 27 = 137 for the second, and 100 for the item of kind 0, which has no
    // width.
    const ShapeListItem items[] = {{2, 0, 0, 0, 0}, {2, 10, 0, 0, 0}, {0, 0, 0, 0, 0}};
    for (const ShapeListItem& item : items)
        ASSERT_GE(CreateDetailRecord(kShapeListTag, 7, 0, &item), 0);
    // Each item answers its x plus the shape's width (27 for kind 2); the
    // second item stands 10 further right.
    EXPECT_EQ(DrawShapeListAt(7, 1000, 600, 100, 0), 137);
    EXPECT_EQ(DrawShapeDefAt(2, 1000, 600, 100, 0), 127);
    EXPECT_EQ(DrawShapeDefAt(0, 1000, 600, 100, 0), 100);

    // An update area far to the right: every item lies outside it.
    GlobalGState.uniformScale = 100.0f;
    GlobalGState.updateArea = {5000, 2000, 6000, 0};
    // A skipped item answers the x it was handed. The list below gives 100 too, not 110, so the
    // second item's own offset is not counted when it is skipped.
    EXPECT_EQ(items[0].Draw(1000, 600, 100, 1), 100);
    EXPECT_EQ(DrawShapeListAt(7, 1000, 600, 100, 1), 100);
    // The list's edge starts from 0, so items that answer a negative x can't pull it lower.
    EXPECT_EQ(DrawShapeListAt(7, 1000, 600, -100, 1), 0);
}

TEST_F(ShapeLists, ItemsBelongToExactlyOnePartOfASplitMeasure)
{
    // A part owns its start but not its end, so 400 falls in the second. The outer parts also take
    // what lies beyond the measure: -20 goes to the first, 1000 and 1500 to the last. Right
    // alignment tests x + width, centre alignment x + width / 2 with the half cut toward zero. The
    // 403 case depends on that: -7 / 2 is -3 and gives 400, whereas rounding down would give 399
    // and the first part.
    struct Case {
        int32_t x;
        int32_t width;
        int32_t alignment;
        bool inFirst;   // part 0 .. 400
        bool inSecond;  // part 400 .. 1000
    } const cases[] = {
        {400, 0, kItemAlignLeft, false, true},
        {399, 0, kItemAlignLeft, true, false},
        {-20, 0, kItemAlignLeft, true, false},
        {1000, 0, kItemAlignLeft, false, true},
        {1500, 0, kItemAlignLeft, false, true},
        {390, 10, kItemAlignRight, false, true},
        {397, 7, kItemAlignCentre, false, true},   // 397 + 3
        {402, -7, kItemAlignCentre, true, false},  // 402 - 3
        {403, -7, kItemAlignCentre, false, true},  // 403 - 3
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ItemInMeasurePart(1, c.x, c.width, 0, 400, c.alignment), c.inFirst) << c.x << "," << c.width;
        EXPECT_EQ(ItemInMeasurePart(1, c.x, c.width, 400, 1000, c.alignment), c.inSecond) << c.x << "," << c.width;
        // A part that spans the whole measure must accept every case, including those left of 0
        // and past 1000.
        EXPECT_TRUE(ItemInMeasurePart(1, c.x, c.width, 0, 1000, c.alignment)) << "unsplit " << c.x;
    }
    EXPECT_FALSE(ItemInMeasurePart(2, 10, 0, 0, 1000, kItemAlignLeft));  // no such measure
}

}  // namespace bracket_shapes_test
