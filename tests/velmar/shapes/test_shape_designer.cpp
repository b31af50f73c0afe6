// The shape designer's editing model on definitions built in memory: the
// kind of an object and the edit modes it allows, grouping around an
// unselected object, duplicating, pasting twice, removing an empty object
// with the group it leaves empty, and the gray query of the selection.
#include <gtest/gtest.h>

#include <vector>

#include "support/graphics_state_guard.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"

namespace shape_designer_test {

namespace {

// Appends one object: 'so', the drawing instructions the callback adds and
// the terminator.
template <class Body>
int32_t AddObject(SHAPEDEF& shape, Body body, uint16_t end = kPathStroke)
{
    const int32_t start = shape.AppendPlainGroup();
    body(shape);
    shape.AppendInstruction(end, {});
    return start;
}

int32_t AddLineObject(SHAPEDEF& shape, int32_t dx = 100)
{
    return AddObject(shape, [dx](SHAPEDEF& s) { s.AddRelLine(dx, 0); });
}

std::vector<uint16_t> Tags(const SHAPEDEF& shape)
{
    std::vector<uint16_t> tags;
    for (int32_t i = 0; i < shape.CountInstructions(); ++i)
        tags.push_back(shape.GetInstruction(i)->tag);
    return tags;
}

constexpr uint16_t so = kPathStartObject;
constexpr uint16_t sr = kPathStartGroup;
constexpr uint16_t er = kPathEndGroup;
constexpr uint16_t rl = kPathRelLine;
constexpr uint16_t st = kPathStroke;

TEST(ShapeDesigner, AnObjectOfOneLineIsKindOneAndAllowsOnlyPointMode)
{
    SHAPEDEF shape;
    const int32_t start = AddLineObject(shape);
    shape.AppendEnd();
    EXPECT_EQ(shape.GetGroupKind(start), 1);
    EXPECT_EQ(shape.GetAllowedEditModes(start), kShapeModePoint);
    EXPECT_EQ(shape.SetSelection(start, 0, true, kShapeModeFrame), start);
    EXPECT_EQ(shape.GetInstruction(start)->flag & kShapeModeBits, kShapeModePoint) << "frame is not allowed";
    EXPECT_EQ(shape.NextEditMode(start), kShapeModePoint) << "the only mode stays";
    EXPECT_EQ(shape.NextEditMode(99), 0);
}

TEST(ShapeDesigner, ARectangleHasFrameModeOnlyAndACurveCyclesCurvePointCurve)
{
    SHAPEDEF shape;
    const int32_t box = AddObject(shape, [](SHAPEDEF& s) { s.AppendInstruction(kPathRectangle, {288, 288}); });
    const int32_t curve = AddObject(shape, [](SHAPEDEF& s) { s.AddCurve(10, 20, 30, 20, 40, 0); });
    shape.AppendEnd();
    EXPECT_EQ(shape.GetGroupKind(box), 7);
    EXPECT_EQ(shape.GetGroupKind(curve), 4);
    shape.SetSelection(box, 0, true, kShapeModePoint);
    EXPECT_EQ(shape.GetInstruction(box)->flag & kShapeModeBits, kShapeModeFrame);
    EXPECT_EQ(shape.NextEditMode(box), kShapeModeFrame);
    shape.SetSelection(curve, 0, true, kShapeModeCurve);
    EXPECT_EQ(shape.NextEditMode(curve), kShapeModePoint);
    shape.SetSelection(curve, 0, true, kShapeModePoint);
    EXPECT_EQ(shape.NextEditMode(curve), kShapeModeCurve);
    // A point of the curve marked with its group.
    shape.SetSelection(curve + 1, 2, true, kShapeModePoint);
    EXPECT_TRUE(shape.GetInstruction(curve + 1)->flag & (0x100 << 2));
    shape.SetSelection(-1, 0, false, 0);
    EXPECT_EQ(shape.GetInstruction(curve)->flag & 0x1E, 0);
    EXPECT_EQ(shape.GetInstruction(curve + 1)->flag & 0xF02, 0);
}

TEST(ShapeDesigner, GroupingTwoObjectsAroundAnUnselectedOneGivesItThenTheNewGroup)
{
    SHAPEDEF shape;
    const int32_t a = AddLineObject(shape, 10);
    AddLineObject(shape, 20);
    const int32_t c = AddLineObject(shape, 30);
    shape.AppendEnd();
    shape.SetSelection(a, 0, true, kShapeModeFrame);
    shape.SetSelection(c, 0, true, kShapeModeFrame);
    ASSERT_TRUE(shape.GroupSelected());
    EXPECT_EQ(Tags(shape), (std::vector<uint16_t>{so, rl, st, sr, so, rl, st, so, rl, st, er}));
    // The unselected one first, then the two in their order, unselected.
    EXPECT_EQ(shape.GetInstructionData(1)->l, 20);
    EXPECT_EQ(shape.GetInstructionData(5)->l, 10);
    EXPECT_EQ(shape.GetInstructionData(8)->l, 30);
    EXPECT_TRUE(shape.GetInstruction(3)->flag & 0x2) << "the new group is selected";
    EXPECT_FALSE(shape.GetInstruction(4)->flag & 0x2);
    EXPECT_FALSE(shape.GetInstruction(7)->flag & 0x2);
    EXPECT_EQ(shape.GetInstructionData(3)[kStartObjectScaleWord].l, 1000);
    EXPECT_EQ(shape.GetGroupKind(3), 10);
    // One selected group alone is not grouped again.
    EXPECT_FALSE(shape.GroupSelected());
}

TEST(ShapeDesigner, DuplicatingPutsTheSelectedCopyOnTop)
{
    SHAPEDEF shape;
    const int32_t a = AddLineObject(shape, 10);
    AddLineObject(shape, 20);
    shape.AppendEnd();
    shape.SetSelection(a, 0, true, kShapeModePoint);
    ASSERT_TRUE(shape.DuplicateSelected());
    EXPECT_EQ(Tags(shape), (std::vector<uint16_t>{so, rl, st, so, rl, st, so, rl, st}));
    EXPECT_FALSE(shape.GetInstruction(0)->flag & 0x2);
    EXPECT_TRUE(shape.GetInstruction(3)->flag & 0x2);
    EXPECT_EQ(shape.GetInstructionData(4)->l, 10);
    ASSERT_TRUE(shape.DeleteSelected());
    EXPECT_EQ(shape.CountInstructions(), 6);
    EXPECT_FALSE(shape.DeleteSelected()) << "nothing selected any more";
}

TEST(ShapeDesigner, PastingTwiceAppendsTwoCopiesTenPixelsRightAndDown)
{
    GraphicsStateGuard guard;
    GraphicsStateGuard::OneDeviceUnitPerVvpu();
    SHAPEDEF source;
    const int32_t a = AddLineObject(source, 50);
    source.AppendEnd();
    source.SetSelection(a, 0, true, kShapeModeFrame);
    SHAPEDEF clip;
    CopySelectedShapeGroups(source, clip);
    EXPECT_EQ(clip.CountInstructions(), 3);
    SHAPEDEF destination;
    AddLineObject(destination, 5);
    destination.AppendEnd();
    destination.SetSelection(0, 0, true, kShapeModeFrame);
    PasteShapeGroups(destination, clip, 100.0f);
    PasteShapeGroups(destination, clip, 100.0f);
    ASSERT_EQ(destination.CountInstructions(), 9);
    EXPECT_FALSE(destination.GetInstruction(0)->flag & 0x2) << "the destination's own groups are deselected";
    EXPECT_FALSE(destination.GetInstruction(3)->flag & 0x2) << "the second paste deselected the first copy";
    EXPECT_TRUE(destination.GetInstruction(6)->flag & 0x2) << "the pasted groups keep their selection";
    for (int32_t start : {3, 6}) {
        EXPECT_EQ(destination.GetInstructionData(start)[0].l, 10) << start;
        EXPECT_EQ(destination.GetInstructionData(start)[1].l, -10) << start;
        EXPECT_EQ(destination.GetInstructionData(start + 1)->l, 50);
    }
}

TEST(ShapeDesigner, AnEmptyObjectInAGroupGoesAndTheEmptyGroupWithIt)
{
    SHAPEDEF shape;
    const float words[8] = {0, 0, 0, 0, 0, 0, 1000, 1000};
    shape.AddGroupStartF(sr, words, 0, 0, 0);
    AddObject(shape, [](SHAPEDEF& s) { s.AddLineWidth(256); });
    shape.AppendInstruction(er, {});
    AddLineObject(shape, 40);
    shape.AppendEnd();
    shape.RemoveEmptyGroups();
    EXPECT_EQ(Tags(shape), (std::vector<uint16_t>{so, rl, st}));
    EXPECT_EQ(shape.GetInstructionData(1)->l, 40) << "the data words follow their instructions";
}

TEST(ShapeDesigner, TheGrayQueryAnswersMinusOneForAStrokedRectangleAnd255WhenMixed)
{
    SHAPEDEF shape;
    const int32_t stroked =
        AddObject(shape, [](SHAPEDEF& s) { s.AppendInstruction(kPathRectangle, {288, 288}); });
    const int32_t filled = AddObject(
        shape,
        [](SHAPEDEF& s) {
            s.AddShade(50);
            s.AppendInstruction(kPathRectangle, {288, 288});
        },
        kPathFillEvenOdd);
    const int32_t line = AddLineObject(shape);
    shape.AppendEnd();
    int32_t gray = 7;
    EXPECT_EQ(shape.GetSelectionGray(&gray), 0) << "nothing selected";
    shape.SetSelection(line, 0, true, kShapeModePoint);
    EXPECT_EQ(shape.GetSelectionGray(&gray), 254) << "a line takes no fill";
    shape.SetSelection(stroked, 0, true, kShapeModeFrame);
    EXPECT_EQ(shape.GetSelectionGray(&gray), 1);
    EXPECT_EQ(gray, -1);
    shape.SetSelection(filled, 0, true, kShapeModeFrame);
    EXPECT_EQ(shape.GetSelectionGray(&gray), 255);
    shape.SetSelection(stroked, 0, false, 0);
    EXPECT_EQ(shape.GetSelectionGray(&gray), 1);
    EXPECT_EQ(gray, 50);
}

TEST(ShapeDesigner, ArrangingPutsTheSelectionBehindOrInFrontKeepingEachGroupsOrder)
{
    SHAPEDEF shape;
    AddLineObject(shape, 10);
    const int32_t b = AddLineObject(shape, 20);
    AddLineObject(shape, 30);
    shape.AppendEnd();
    shape.SetSelection(b, 0, true, kShapeModeFrame);
    ASSERT_TRUE(shape.SendSelectedToBack());
    EXPECT_EQ(shape.GetInstructionData(1)->l, 20);
    EXPECT_EQ(shape.GetInstructionData(4)->l, 10);
    EXPECT_EQ(shape.GetInstructionData(7)->l, 30);
    ASSERT_TRUE(shape.BringSelectedToFront());
    EXPECT_EQ(shape.GetInstructionData(1)->l, 10);
    EXPECT_EQ(shape.GetInstructionData(4)->l, 30);
    EXPECT_EQ(shape.GetInstructionData(7)->l, 20) << "later groups lie in front";
    shape.SetSelection(-1, 0, false, 0);
    EXPECT_FALSE(shape.SendSelectedToBack());
}

TEST(ShapeDesigner, UngroupingFoldsTheGroupsOriginAndScalesIntoItsObjects)
{
    SHAPEDEF shape;
    const float words[8] = {1000, 2000, 0, 0, 0, 0, 500, 2000};
    shape.AddGroupStartF(sr, words, 0, 0, 0);
    const float inner[8] = {100, 10, 0, 0, 0, 0, 1000, 1000};
    shape.AddGroupStartF(so, inner, 0, 0, 0);
    shape.AddRelLine(50, 0);
    shape.AppendInstruction(st, {});
    shape.AppendInstruction(er, {});
    shape.AppendEnd();
    ASSERT_EQ(shape.SetSelection(0, 0, true, kShapeModeFrame), 0);
    ASSERT_TRUE(shape.UngroupSelected());
    EXPECT_EQ(Tags(shape), (std::vector<uint16_t>{so, rl, st}));
    const PATHDATA* w = shape.GetInstructionData(0);
    EXPECT_EQ(w[0].l, 1050);
    EXPECT_EQ(w[1].l, 2020);
    EXPECT_EQ(w[kStartObjectScaleWord].l, 500);
    EXPECT_EQ(w[kStartObjectScaleWord + 1].l, 2000);
    EXPECT_EQ(shape.GetInstruction(0)->flag & (0x2 | kShapeModeBits), 0x2 | kShapeModeFrame);
    EXPECT_EQ(shape.GetInstructionData(1)->l, 50) << "the line keeps its words";
}

TEST(ShapeDesigner, TheLineWidthAndDashQueriesTakeTheLastValueOrTheDefault)
{
    SHAPEDEF shape;
    const int32_t thick = AddObject(shape, [](SHAPEDEF& s) {
        s.AddLineWidth(512);
        s.AddDash(12, 6);
        s.AddRelLine(10, 0);
    });
    const int32_t plain = AddLineObject(shape);
    const int32_t text = AddObject(shape, [](SHAPEDEF& s) { s.AddDrawChar('a'); });
    shape.AppendEnd();
    int32_t width = 0;
    int32_t length = 0;
    int32_t gap = 0;
    shape.SetSelection(text, 0, true, kShapeModeFrame);
    EXPECT_EQ(shape.GetSelectionLineWidth(&width), 254) << "a character takes no line style";
    shape.SetSelection(thick, 0, true, kShapeModePoint);
    EXPECT_EQ(shape.GetSelectionLineWidth(&width), 1);
    EXPECT_EQ(width, 512);
    EXPECT_EQ(shape.GetSelectionDash(&length, &gap), 1);
    EXPECT_EQ(length, 12);
    EXPECT_EQ(gap, 6);
    shape.SetSelection(plain, 0, true, kShapeModePoint);
    EXPECT_EQ(shape.GetSelectionLineWidth(&width), 255);
    shape.SetSelection(thick, 0, false, 0);
    EXPECT_EQ(shape.GetSelectionLineWidth(&width), 1);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(shape.GetSelectionDash(&length, &gap), 1);
    EXPECT_EQ(length, 18);
    EXPECT_EQ(gap, 0);
}

TEST(ShapeDesigner, TheArrowheadQueryComparesThePairsOfTheLineKindsOnly)
{
    SHAPEDEF shape;
    const int32_t arrowed = AddObject(shape, [](SHAPEDEF& s) {
        const int32_t record[3] = {(4 << 16) | 3, 12, 16};
        s.AddLineEnds(record);
        s.AddRelLine(100, 0);
    });
    const int32_t box = AddObject(shape, [](SHAPEDEF& s) { s.AppendInstruction(kPathRectangle, {288, 288}); });
    const int32_t plain = AddLineObject(shape);
    shape.AppendEnd();
    ArrowheadPair pair;
    EXPECT_EQ(shape.GetSelectionArrowheads(&pair), 0);
    shape.SetSelection(box, 0, true, kShapeModeFrame);
    EXPECT_EQ(shape.GetSelectionArrowheads(&pair), 0xFFFE);
    EXPECT_FALSE(shape.GroupTakesArrowheads(box));
    EXPECT_TRUE(shape.GroupTakesFill(box));
    shape.SetSelection(arrowed, 0, true, kShapeModePoint);
    ASSERT_EQ(shape.GetSelectionArrowheads(&pair), 1);
    EXPECT_EQ(pair.startId, 3);
    EXPECT_EQ(pair.endId, 4);
    EXPECT_EQ(pair.startSize[0], 12);
    EXPECT_EQ(pair.endSize[0], 16);
    shape.SetSelection(plain, 0, true, kShapeModePoint);
    EXPECT_EQ(shape.GetSelectionArrowheads(&pair), 0xFFFF) << "the plain line has an all-zero pair";
    EXPECT_TRUE(shape.GroupTakesLineStyle(plain));
}

TEST(ShapeDesigner, HidingMarksTheGroupStartsOfOneSideAndTheFramesHoldTheirPoints)
{
    SHAPEDEF shape;
    const float framed[8] = {0, 0, 0, 100, 200, 0, 1000, 1000};
    const int32_t a = shape.AddGroupStartF(so, framed, 0, 0, 0);
    shape.AddLineWidth(300);
    shape.AddRelLine(200, 100);
    shape.AddLineWidth(400);
    shape.AppendInstruction(st, {});
    const int32_t b = AddLineObject(shape);
    shape.AppendEnd();
    EXPECT_TRUE(shape.GroupContains(a, 100, 50));
    EXPECT_TRUE(shape.GroupContains(a, 200, 0));
    EXPECT_FALSE(shape.GroupContains(a, 201, 50));
    EXPECT_FALSE(shape.GroupContains(b, 0, 0)) << "an empty frame holds nothing";
    EXPECT_EQ(shape.CountDrawingInstructions(a, -1), 1);

    shape.SetSelection(a, 0, true, kShapeModeFrame);
    shape.HideSelectedGroups();
    EXPECT_TRUE(shape.GetInstruction(a)->flag & 0x1);
    EXPECT_FALSE(shape.GetInstruction(b)->flag & 0x1);
    shape.HideUnselectedGroups();
    EXPECT_FALSE(shape.GetInstruction(a)->flag & 0x1);
    EXPECT_TRUE(shape.GetInstruction(b)->flag & 0x1);
    shape.ShowAllGroups();
    EXPECT_FALSE(shape.GetInstruction(b)->flag & 0x1);

    EXPECT_EQ(shape.FindInGroup(a + 1, kPathLineWidth), a + 3) << "the last of the tag";
    shape.DeleteInGroup(a, kPathLineWidth);
    EXPECT_EQ(shape.FindInGroup(a, kPathLineWidth), -1);
    EXPECT_EQ(Tags(shape), (std::vector<uint16_t>{so, rl, st, so, rl, st}));
    EXPECT_EQ(shape.GetInstructionData(1)[1].l, 100) << "the line keeps its words";
}

}  // namespace

}  // namespace shape_designer_test
