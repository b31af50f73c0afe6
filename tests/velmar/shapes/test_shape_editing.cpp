// Editing a loaded shape definition: instructions and their data words,
// builders, groups, appending definitions and moving points.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "support/packed_value.h"

namespace shape_editing_test {

// Copies one instruction's data words into a vector, so that a test can compare them with a
// literal list. A null instruction or data pointer gives an empty vector, which fails such a
// comparison instead of crashing; callers that index the result directly need an instruction that
// has data.
std::vector<int32_t> EditWords(const SHAPEDEF& shape, int32_t index)
{
    const PATHINST* inst = shape.GetInstruction(index);
    const PATHDATA* data = shape.GetInstructionData(index);
    std::vector<int32_t> out;
    for (int32_t k = 0; inst && data && k < inst->numData; ++k)
        out.push_back(PackedValue(data[k].l));
    return out;
}

// Every instruction's data offset is the sum of the words before it.
void ExpectAligned(const SHAPEDEF& shape)
{
    // The running total is the offset the next instruction must have: word counts of 2, 0 and 2
    // call for offsets 0, 2 and 2. An edit that shifts words without correcting later offsets
    // shows up here, with the instruction's index in the message.
    int32_t total = 0;
    for (int32_t i = 0; i < shape.CountInstructions(); ++i) {
        EXPECT_EQ(shape.GetInstruction(i)->dataOff, total) << i;
        total += shape.GetInstruction(i)->numData;
    }
    // Catches words left at the end of the data list after their instruction has gone, which the
    // offsets alone would not reveal.
    EXPECT_EQ(shape.GetDataCount(), total);
}

}  // namespace shape_editing_test

using namespace shape_editing_test;

TEST(ShapeEditing, BuildersStoreTheirWordsInTheirForms)
{
    SHAPEDEF shape;
    shape.AddDrawChar(0x141);
    shape.AddTextBlock(70000, 1, 2, 3, 4);
    shape.AddRelLineF(1.5f, 2.0f);
    shape.AddSetFont(70000, 12, 0x1FFFF);
    shape.AppendEnd();
    shape.AddRelLine(5, 6);  // goes in front of the end instruction
    // Only the low byte of the character is kept: 0x141 becomes 0x41.
    EXPECT_EQ(EditWords(shape, 0), std::vector<int32_t>{0x41});
    // 70000 is 65536 + 4464, so 16 bits keep 4464.
    EXPECT_EQ(EditWords(shape, 1)[0], 4464);
    // The float form is marked on the single instruction while the shape's own flag stays 0, so
    // both forms can stand in one definition.
    EXPECT_EQ(shape.GetInstructionData(2)->floatData, 1);
    EXPECT_EQ(shape.floatData, 0);
    // 0xFFFF must come back as 65535 and not as -1: this word is widened without a sign.
    EXPECT_EQ(EditWords(shape, 3), (std::vector<int32_t>{4464, 12, 0xFFFF}));
    ASSERT_EQ(shape.CountInstructions(), 5);
    EXPECT_EQ(shape.GetInstruction(4)->tag, kPathRelLine);
    // The end instruction is left out of the count, yet it can be read at the index equal to the
    // count.
    EXPECT_EQ(shape.GetInstruction(5)->tag, 0);
    ExpectAligned(shape);
}

TEST(ShapeEditing, ReplacingInsertingAndDeletingKeepTheDataAligned)
{
    SHAPEDEF shape;
    shape.AddRelLine(1, 2);
    shape.AddRelLine(3, 4);
    shape.AppendEnd();
    PATHINST curve{};
    curve.tag = kPathRelCurve;
    curve.revNum = 2;
    curve.numData = 6;
    // Two words grow to six. The old pair stays at the end with zeros in front, so the line's end
    // point 1, 2 becomes the curve's end point, and the next instruction's offset moves from 2 to
    // 6.
    shape.ReplaceInstruction(0, curve);
    EXPECT_EQ(EditWords(shape, 0), (std::vector<int32_t>{0, 0, 0, 0, 1, 2}));
    EXPECT_EQ(EditWords(shape, 1), (std::vector<int32_t>{3, 4}));
    ExpectAligned(shape);
    PATHINST close{};
    close.tag = kPathClosePath;
    close.revNum = 2;
    // The passed dataOff is still 0 although six words come before index 1, so the shape has to
    // work out the stored offset itself.
    EXPECT_EQ(shape.InsertInstruction(1, &close), 1);
    PATHINST line{};
    line.tag = kPathRelLine;
    line.revNum = 2;
    line.numData = 2;
    EXPECT_EQ(shape.InsertInstruction(0, &line), 0);
    ExpectAligned(shape);
    // The list is now line, curve, close, line. Removing the curve must take its six words along,
    // which leaves 3, 4 at index 2 with offset 2.
    shape.DeleteInstruction(1);
    EXPECT_EQ(shape.CountInstructions(), 3);
    EXPECT_EQ(EditWords(shape, 2), (std::vector<int32_t>{3, 4}));
    ExpectAligned(shape);
    shape.DeleteInstruction(7);  // beyond the count: nothing
    EXPECT_EQ(shape.CountInstructions(), 3);
}

TEST(ShapeEditing, MovingAPointCorrectsOnlyTheNextRelativePoint)
{
    SHAPEDEF shape;
    const int32_t words[8] = {0, 0, INT_MAX, INT_MIN, INT_MIN, INT_MAX, 1000, 1000};
    shape.AddGroupStart(kPathStartObject, words, 0, 0, 0);
    shape.AddCurve(10, 10, 20, 0, 10, -10);
    shape.AddRelLine(5, 5);
    shape.AppendInstruction(kPathStroke, {});
    shape.AppendEnd();
    // The second control point: the curve's end alone follows.
    shape.MovePoint(1, 1, 25, 3);
    // Points are stored relative to the one before. Going from 20, 0 to 25, 3 is a change of 5, 3;
    // taking it off 10, -10 gives 5, -13, so the curve still ends in the same place and the line
    // after it stays as it was.
    EXPECT_EQ(EditWords(shape, 1), (std::vector<int32_t>{10, 10, 25, 3, 5, -13}));
    EXPECT_EQ(EditWords(shape, 2), (std::vector<int32_t>{5, 5}));
    // The end point: the next instruction's first point follows.
    shape.MovePoint(1, 2, 6, -13);
    // The end point's x went from 5 to 6, so the line gives up 1 and its own end stays put.
    EXPECT_EQ(EditWords(shape, 2), (std::vector<int32_t>{4, 5}));
    // No change: nothing happens.
    const SHAPEDEF before(shape);
    shape.MovePoint(1, 0, 10, 10);
    EXPECT_TRUE(shape.Equals(before));
    // The group's position: the first point of its subpath follows.
    shape.MovePoint(0, 0, 3, 4);
    EXPECT_EQ(EditWords(shape, 0)[0], 3);
    // The group moved by 3, 4, so the curve's first point drops from 10, 10 to 7, 6 and everything
    // after it keeps its place.
    EXPECT_EQ(EditWords(shape, 1), (std::vector<int32_t>{7, 6, 25, 3, 6, -13}));
    EXPECT_EQ(EditWords(shape, 2), (std::vector<int32_t>{4, 5}));
}

TEST(ShapeEditing, GroupsWrapAndUngroupWithFoldedTransforms)
{
    SHAPEDEF shape;
    const int32_t words[8] = {10, 20, INT_MAX, INT_MIN, INT_MIN, INT_MAX, 500, 1000};
    shape.AddGroupStart(kPathStartObject, words, 0, 0, 0);
    shape.AddRelLine(100, 0);
    shape.AppendInstruction(kPathStroke, {});
    shape.AppendEnd();
    // The copy must not share its lists with the shape, because the wrapped shape is later
    // compared with it.
    const SHAPEDEF plain(shape);
    shape.WrapInGroup();
    ASSERT_EQ(shape.CountInstructions(), 5);
    EXPECT_EQ(shape.GetInstruction(0)->tag, kPathStartGroup);
    EXPECT_EQ(shape.GetInstruction(4)->tag, kPathEndGroup);
    EXPECT_EQ(EditWords(shape, 0)[6], 1000);
    ExpectAligned(shape);

    SHAPEDEF unfolded(shape);
    unfolded.Ungroup(false);
    ASSERT_EQ(unfolded.CountInstructions(), 3);
    EXPECT_EQ(EditWords(unfolded, 0), EditWords(plain, 0));

    // Fold an 'sr' at (4, 6) with scales 2000 and 500 into its group.
    SHAPEDEF nested;
    const int32_t outer[8] = {4, 6, 0, 0, 0, 0, 2000, 500};
    nested.AddGroupStart(kPathStartGroup, outer, 0, 0, 0);
    nested.AppendShape(plain);
    nested.AppendInstruction(kPathEndGroup, {});
    nested.AppendEnd();
    ExpectAligned(nested);
    nested.Ungroup(true);
    ASSERT_EQ(nested.CountInstructions(), 3);
    const std::vector<int32_t> folded = EditWords(nested, 0);
    // The inner position 10, 20 is scaled by the outer 2000 and 500 thousandths to 20, 10 and then
    // added to 4, 6. The scales multiply the same way: 500 * 2000 / 1000 is 1000, and 1000 * 500 /
    // 1000 is 500.
    EXPECT_EQ(folded[0], 4 + 20);
    EXPECT_EQ(folded[1], 6 + 10);
    EXPECT_EQ(folded[6], 1000);
    EXPECT_EQ(folded[7], 500);
}

TEST(ShapeEditing, AGroupMoveStopsAtANestedGroupStartAsAtAnObjectStart)
{
    SHAPEDEF shape;
    const int32_t words[8] = {0, 0, INT_MAX, INT_MIN, INT_MIN, INT_MAX, 1000, 1000};
    shape.AddGroupStart(kPathStartGroup, words, 0, 0, 0);
    shape.AddRelLine(5, 5);
    shape.AddGroupStart(kPathStartGroup, words, 0, 0, 0);
    shape.AddRelLine(7, 7);
    shape.AppendInstruction(kPathEndGroup, {});
    shape.AppendInstruction(kPathEndGroup, {});
    shape.AppendEnd();
    shape.MovePoint(0, 0, 2, 3);
    // The move by 2, 3 is taken off 5, 5. The line inside the nested group keeps 7, 7, since the
    // correction must not pass that group's start.
    EXPECT_EQ(EditWords(shape, 1), (std::vector<int32_t>{3, 2}));
    EXPECT_EQ(EditWords(shape, 3), (std::vector<int32_t>{7, 7}));
}

TEST(ShapeEditing, ListsPackingAndCurves)
{
    SHAPEDEF shape;
    const int32_t record[3] = {7, -8, 9};
    shape.AddLineEnds(record);
    shape.AddCurve(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(shape.DataCountThrough(0), 4);
    // An index of -1 asks for the whole list: 4 words of line ends and 6 of the curve.
    EXPECT_EQ(shape.DataCountThrough(-1), 10);
    // The three values of the record take four words, the last one filled with 0.
    EXPECT_EQ(EditWords(shape, 0), (std::vector<int32_t>{7, -8, 9, 0}));
    int32_t back[3] = {};
    SHAPEDEF::RecordFromWords(shape.GetInstructionData(0), back);
    EXPECT_EQ(back[1], -8);
    FBezier curve;
    shape.GetCurve(shape.GetInstructionData(1), curve);
    EXPECT_EQ(curve.relative, 1);
    // Turning the curve absolute adds up the steps: 1 + 3 + 5 is 9 and 2 + 4 + 6 is 12.
    curve.SetRelative(0);
    EXPECT_DOUBLE_EQ(curve.points[3].x, 9.0);
    EXPECT_DOUBLE_EQ(curve.points[3].y, 12.0);

    SHAPEDEF rebuilt;
    ASSERT_TRUE(rebuilt.SetLists(shape.GetInstructions(), shape.CountInstructions(), shape.GetData(),
                                 shape.GetDataCount()));
    EXPECT_TRUE(rebuilt.Equals(shape));

    // Data offsets are 16-bit: an instruction past them is refused.
    SHAPEDEF full;
    PATHINST wide{};
    wide.tag = kPathRelCurve;
    wide.revNum = 2;
    wide.numData = 255;
    int32_t inserted = 0;
    // An index far past the count appends. The loop ends only when an insertion is refused with a
    // negative result.
    while (full.InsertInstruction(0x7FFF, &wide) >= 0)
        ++inserted;
    // 128 instructions use 32640 words; one more would need 32895, past 32767.
    EXPECT_EQ(inserted, 0x7FFF / 255);
    // A smaller instruction still fits after the refusal. Both sides hold whether the count is
    // read before or after the line is added: 32642 and 32644 are both within the limit.
    EXPECT_EQ(full.AddRelLine(1, 1) >= 0, full.GetDataCount() + 2 <= 0x7FFF);
}
