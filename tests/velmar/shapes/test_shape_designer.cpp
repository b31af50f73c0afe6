// The shape designer's editing model on definitions built in memory: the
// kind of an object and the edit modes it allows, grouping around an
// unselected object, duplicating, pasting twice, removing an empty object
// with the group it leaves empty, and the gray query of the selection.
#include <gtest/gtest.h>

#include <vector>

#include "support/graphics_state_guard.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shape_handles.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/records/fontspec.h"
#include "velmar/view/handle_size.h"
#include "velmar/view/selection_list.h"

namespace shape_designer_test {

namespace {

// Appends one object: 'so', the drawing instructions the callback adds and
// the terminator.
template <class Body>
int32_t AddObject(SHAPEDEF& shape, Body body, uint16_t end = kPathStroke)
{
    // The group start's index is the handle for the whole object: the callback's first instruction
    // is at start + 1, and the terminator follows its last one.
    const int32_t start = shape.AppendPlainGroup();
    body(shape);
    shape.AppendInstruction(end, {});
    return start;
}

int32_t AddLineObject(SHAPEDEF& shape, int32_t dx = 100)
{
    // Each such object takes three instructions, so objects added one after another start at 0, 3,
    // 6 and so on. The tests below rely on these indices.
    return AddObject(shape, [dx](SHAPEDEF& s) { s.AddRelLine(dx, 0); });
}

std::vector<uint16_t> Tags(const SHAPEDEF& shape)
{
    // The end added by AppendEnd is not counted by CountInstructions, so it does not appear in the
    // tag sequences.
    std::vector<uint16_t> tags;
    for (int32_t i = 0; i < shape.CountInstructions(); ++i)
        tags.push_back(shape.GetInstruction(i)->tag);
    return tags;
}

// Short aliases let an expected tag sequence fit on one line.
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
    // Asking for a mode the object does not allow still selects it, in a mode that it does allow.
    EXPECT_EQ(shape.SetSelection(start, 0, true, kShapeModeFrame), start);
    EXPECT_EQ(shape.GetInstruction(start)->flag & kShapeModeBits, kShapeModePoint) << "frame is not allowed";
    EXPECT_EQ(shape.NextEditMode(start), kShapeModePoint) << "the only mode stays";
    // An index past the last instruction gives mode 0 and must not read beyond the list.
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
    // The curve allows two modes, so each call goes from one to the other; the rectangle above has
    // one and keeps it.
    shape.SetSelection(curve, 0, true, kShapeModeCurve);
    EXPECT_EQ(shape.NextEditMode(curve), kShapeModePoint);
    shape.SetSelection(curve, 0, true, kShapeModePoint);
    EXPECT_EQ(shape.NextEditMode(curve), kShapeModeCurve);
    // A point of the curve marked with its group.
    shape.SetSelection(curve + 1, 2, true, kShapeModePoint);
    // Point n is marked by the bit 0x100 << n, so point 2 sets 0x400.
    EXPECT_TRUE(shape.GetInstruction(curve + 1)->flag & (0x100 << 2));
    // Index -1 addresses the whole shape. Clearing has to reach the selected bit 0x2 and the mode
    // bits of the group as well as the point marks 0x100 to 0x800 on the curve.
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
    // Selecting adds to what is already selected, so both objects are selected after the second
    // call.
    shape.SetSelection(a, 0, true, kShapeModeFrame);
    shape.SetSelection(c, 0, true, kShapeModeFrame);
    ASSERT_TRUE(shape.GroupSelected());
    // Nine instructions become eleven: the new group's start at 3 and its end at 10 enclose the
    // two selected objects, which need not have been neighbours.
    EXPECT_EQ(Tags(shape), (std::vector<uint16_t>{so, rl, st, sr, so, rl, st, so, rl, st, er}));
    // The unselected one first, then the two in their order, unselected.
    EXPECT_EQ(shape.GetInstructionData(1)->l, 20);
    EXPECT_EQ(shape.GetInstructionData(5)->l, 10);
    EXPECT_EQ(shape.GetInstructionData(8)->l, 30);
    EXPECT_TRUE(shape.GetInstruction(3)->flag & 0x2) << "the new group is selected";
    EXPECT_FALSE(shape.GetInstruction(4)->flag & 0x2);
    EXPECT_FALSE(shape.GetInstruction(7)->flag & 0x2);
    // A new group starts at scale 1000, full size, so grouping does not change how its objects
    // look.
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
    // Instruction 3 opens the copy, whose line at 4 has the original's length of 10. The selection
    // is on the copy, so a following command acts on that one.
    EXPECT_TRUE(shape.GetInstruction(3)->flag & 0x2);
    EXPECT_EQ(shape.GetInstructionData(4)->l, 10);
    // Deleting removes the selected copy alone, from nine instructions to six, and leaves nothing
    // selected for the second call.
    ASSERT_TRUE(shape.DeleteSelected());
    EXPECT_EQ(shape.CountInstructions(), 6);
    EXPECT_FALSE(shape.DeleteSelected()) << "nothing selected any more";
}

TEST(ShapeDesigner, PastingTwiceAppendsTwoCopiesTenPixelsRightAndDown)
{
    GraphicsStateGuard guard;
    // At one device unit per VVPU, an offset of ten pixels comes out as exactly 10 in the shape's
    // own units.
    GraphicsStateGuard::OneDeviceUnitPerVvpu();
    SHAPEDEF source;
    const int32_t a = AddLineObject(source, 50);
    source.AppendEnd();
    source.SetSelection(a, 0, true, kShapeModeFrame);
    SHAPEDEF clip;
    CopySelectedShapeGroups(source, clip);
    // Only the selected group is copied: start, line and stroke.
    EXPECT_EQ(clip.CountInstructions(), 3);
    SHAPEDEF destination;
    AddLineObject(destination, 5);
    destination.AppendEnd();
    // The destination starts with a selection of its own, to show that pasting clears it.
    destination.SetSelection(0, 0, true, kShapeModeFrame);
    PasteShapeGroups(destination, clip, 100.0f);
    PasteShapeGroups(destination, clip, 100.0f);
    ASSERT_EQ(destination.CountInstructions(), 9);
    EXPECT_FALSE(destination.GetInstruction(0)->flag & 0x2) << "the destination's own groups are deselected";
    EXPECT_FALSE(destination.GetInstruction(3)->flag & 0x2) << "the second paste deselected the first copy";
    EXPECT_TRUE(destination.GetInstruction(6)->flag & 0x2) << "the pasted groups keep their selection";
    // Both copies have the same origin, so the offset is taken from the clip and does not add up
    // from paste to paste. Page y grows upwards, which makes ten pixels down -10.
    for (int32_t start : {3, 6}) {
        EXPECT_EQ(destination.GetInstructionData(start)[0].l, 10) << start;
        EXPECT_EQ(destination.GetInstructionData(start)[1].l, -10) << start;
        EXPECT_EQ(destination.GetInstructionData(start + 1)->l, 50);
    }
}

TEST(ShapeDesigner, AnEmptyObjectInAGroupGoesAndTheEmptyGroupWithIt)
{
    SHAPEDEF shape;
    // The eight words are the origin, the frame as left, top, right and bottom, and the two
    // scales.
    const float words[8] = {0, 0, 0, 0, 0, 0, 1000, 1000};
    shape.AddGroupStartF(sr, words, 0, 0, 0);
    // A line width sets a state but draws nothing, so an object with only this instruction counts
    // as empty.
    AddObject(shape, [](SHAPEDEF& s) { s.AddLineWidth(256); });
    shape.AppendInstruction(er, {});
    AddLineObject(shape, 40);
    shape.AppendEnd();
    // Removing the object leaves its group empty, so the group has to go as well: eight
    // instructions shrink to the three of the last line.
    shape.RemoveEmptyGroups();
    EXPECT_EQ(Tags(shape), (std::vector<uint16_t>{so, rl, st}));
    EXPECT_EQ(shape.GetInstructionData(1)->l, 40) << "the data words follow their instructions";
}

TEST(ShapeDesigner, TheGrayQueryAnswersMinusOneForAStrokedRectangleAnd255WhenMixed)
{
    SHAPEDEF shape;
    // The rectangle without a shade is only stroked, which the query reports as gray -1.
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
    // The result is a status and the gray comes back through the pointer: 0 for nothing selected,
    // 254 when the selection takes no fill, 1 for one common value and 255 for a mixture.
    EXPECT_EQ(shape.GetSelectionGray(&gray), 254) << "a line takes no fill";
    shape.SetSelection(stroked, 0, true, kShapeModeFrame);
    // The line is still selected but takes no fill, so it is skipped and the rectangle alone
    // decides.
    EXPECT_EQ(shape.GetSelectionGray(&gray), 1);
    EXPECT_EQ(gray, -1);
    shape.SetSelection(filled, 0, true, kShapeModeFrame);
    EXPECT_EQ(shape.GetSelectionGray(&gray), 255);
    // The line and the filled rectangle remain selected, which leaves the one gray of 50.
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
    // Groups are drawn in list order, so moving to the back means moving to the start of the list:
    // 10, 20, 30 becomes 20, 10, 30.
    ASSERT_TRUE(shape.SendSelectedToBack());
    EXPECT_EQ(shape.GetInstructionData(1)->l, 20);
    EXPECT_EQ(shape.GetInstructionData(4)->l, 10);
    EXPECT_EQ(shape.GetInstructionData(7)->l, 30);
    // The group keeps its selection through the first move and needs no new SetSelection, although
    // its index has changed.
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
    // The group has its origin at (1000, 2000), half scale across and double scale up.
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
    // The object's origin is scaled by the group and then shifted: 1000 + 100 * 500 / 1000 = 1050
    // across and 2000 + 10 * 2000 / 1000 = 2020 up.
    EXPECT_EQ(w[0].l, 1050);
    EXPECT_EQ(w[1].l, 2020);
    // Scales multiply: 500 * 1000 / 1000 = 500 and 2000 * 1000 / 1000 = 2000.
    EXPECT_EQ(w[kStartObjectScaleWord].l, 500);
    EXPECT_EQ(w[kStartObjectScaleWord + 1].l, 2000);
    // The freed object takes over the selection and the frame mode, so the user still has the same
    // things selected.
    EXPECT_EQ(shape.GetInstruction(0)->flag & (0x2 | kShapeModeBits), 0x2 | kShapeModeFrame);
    // The scale now lies in the object's start, so scaling the line's words too would apply it
    // twice.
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
    // The character is still selected but has no line style, so only the thick object counts.
    EXPECT_EQ(shape.GetSelectionLineWidth(&width), 1);
    EXPECT_EQ(width, 512);
    EXPECT_EQ(shape.GetSelectionDash(&length, &gap), 1);
    EXPECT_EQ(length, 12);
    EXPECT_EQ(gap, 6);
    shape.SetSelection(plain, 0, true, kShapeModePoint);
    // A line without a width instruction counts as 256, which differs from 512 and makes the
    // selection mixed.
    EXPECT_EQ(shape.GetSelectionLineWidth(&width), 255);
    shape.SetSelection(thick, 0, false, 0);
    EXPECT_EQ(shape.GetSelectionLineWidth(&width), 1);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(shape.GetSelectionDash(&length, &gap), 1);
    // Without a dash instruction the answer is length 18 and gap 0, not a failure.
    EXPECT_EQ(length, 18);
    EXPECT_EQ(gap, 0);
}

TEST(ShapeDesigner, TheArrowheadQueryComparesThePairsOfTheLineKindsOnly)
{
    SHAPEDEF shape;
    const int32_t arrowed = AddObject(shape, [](SHAPEDEF& s) {
        // The first word packs both arrowhead numbers, the start in the low half and the end in
        // the high half: (4 << 16) | 3 is 262147. The other two words are the sizes.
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
    // This query has the same four kinds of answer as the gray one, but with 0xFFFE and 0xFFFF in
    // place of 254 and 255.
    EXPECT_EQ(shape.GetSelectionArrowheads(&pair), 0xFFFE);
    EXPECT_FALSE(shape.GroupTakesArrowheads(box));
    EXPECT_TRUE(shape.GroupTakesFill(box));
    shape.SetSelection(arrowed, 0, true, kShapeModePoint);
    // The selected rectangle is skipped, so the arrowed line's pair is the only one.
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
    // The frame words are left 0, top 100, right 200 and bottom 0.
    const float framed[8] = {0, 0, 0, 100, 200, 0, 1000, 1000};
    const int32_t a = shape.AddGroupStartF(so, framed, 0, 0, 0);
    shape.AddLineWidth(300);
    shape.AddRelLine(200, 100);
    shape.AddLineWidth(400);
    shape.AppendInstruction(st, {});
    const int32_t b = AddLineObject(shape);
    shape.AppendEnd();
    EXPECT_TRUE(shape.GroupContains(a, 100, 50));
    // The edges belong to the frame: (200, 0) is its corner and counts as inside, while 201 does
    // not.
    EXPECT_TRUE(shape.GroupContains(a, 200, 0));
    EXPECT_FALSE(shape.GroupContains(a, 201, 50));
    EXPECT_FALSE(shape.GroupContains(b, 0, 0)) << "an empty frame holds nothing";
    // Of the object's five instructions only the line draws; the start, the two widths and the
    // stroke are not counted.
    EXPECT_EQ(shape.CountDrawingInstructions(a, -1), 1);

    shape.SetSelection(a, 0, true, kShapeModeFrame);
    shape.HideSelectedGroups();
    EXPECT_TRUE(shape.GetInstruction(a)->flag & 0x1);
    EXPECT_FALSE(shape.GetInstruction(b)->flag & 0x1);
    // Hiding one side also shows the other again, so the earlier call on the selected group is
    // undone and not added to.
    shape.HideUnselectedGroups();
    EXPECT_FALSE(shape.GetInstruction(a)->flag & 0x1);
    EXPECT_TRUE(shape.GetInstruction(b)->flag & 0x1);
    shape.ShowAllGroups();
    EXPECT_FALSE(shape.GetInstruction(b)->flag & 0x1);

    // The search covers the whole group even when it starts from an instruction inside it, and the
    // width of 400 at a + 3 wins over the one at a + 1.
    EXPECT_EQ(shape.FindInGroup(a + 1, kPathLineWidth), a + 3) << "the last of the tag";
    // Both widths go, so later indices shift down by two: the line moves from 2 to 1, and b no
    // longer names the second object's start.
    shape.DeleteInGroup(a, kPathLineWidth);
    EXPECT_EQ(shape.FindInGroup(a, kPathLineWidth), -1);
    EXPECT_EQ(Tags(shape), (std::vector<uint16_t>{so, rl, st, so, rl, st}));
    EXPECT_EQ(shape.GetInstructionData(1)[1].l, 100) << "the line keeps its words";
}

// The handles go into a list of the test's own, on a screen of one device
// unit per VVPU with page y 0 at device y 0.
class ShapeHandlesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These calls fix the mapping that the expected device points assume: device x equals page
        // x, and device y is page y negated.
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(0);
        kept = GetSelectionList();
        // Handles now go to the test's own list, so a test can count them without meeting any left
        // by other code.
        SetSelectionList(&handles);
        GetHandleSize(&keptWidth, &keptHeight);
        // A handle of 8 by 6 gives the offsets 8 / 2 - 1 = 3 and 6 / 2 - 1 = 2 that the frame
        // tests expect.
        SetHandleSize(8, 6);
    }
    void TearDown() override
    {
        SetHandleSize(keptWidth, keptHeight);
        // The global must stop pointing at the member list before the fixture is destroyed, or it
        // would be left dangling.
        SetSelectionList(kept);
    }
    // The handle of the type, instruction and number; null when none.
    SELECTIONS* Handle(int16_t type, int32_t instruction, int16_t number)
    {
        // The result points into the list, so look it up again after BuildHandles, which refills
        // that list. The instruction is compared in 16 bits, the width of the key.
        for (int32_t i = 0; i < handles.GetCount(); ++i) {
            SELECTIONS* item = handles.GetAt(i);
            if (item->itemKind == type && item->keyHigh == uint16_t(instruction) && item->staffWord == number)
                return item;
        }
        return nullptr;
    }

    // Declared first, so it is constructed before the other members and destroyed after them; the
    // graphics state changed in SetUp is put back last.
    GraphicsStateGuard guard;
    SelectionList handles;
    SelectionList* kept = nullptr;
    int32_t keptWidth = 0;
    int32_t keptHeight = 0;
};

// A rectangle object with the frame (0, 100, 200, 0) and the scales given.
int32_t AddFramedBox(SHAPEDEF& shape, float horizontal = 1000, float vertical = 1000)
{
    // A negative scale flips the box in that direction while the frame words stay the same.
    const float framed[8] = {0, 0, 0, 100, 200, 0, horizontal, vertical};
    const int32_t start = shape.AddGroupStartF(so, framed, 0, 0, 0);
    shape.AppendInstruction(kPathRectangle, {200, 100});
    shape.AppendInstruction(st, {});
    return start;
}

TEST_F(ShapeHandlesTest, AGroupInFrameModeGetsEightFrameHandlesJustOutsideItsFrame)
{
    SHAPEDEF shape;
    const int32_t box = AddFramedBox(shape);
    shape.AppendEnd();
    shape.SetSelection(box, 0, true, kShapeModeFrame);
    shape.BuildHandles();
    ASSERT_EQ(handles.GetCount(), 8);
    // The handles run from the bottom left corner up the left side, along the top, down the right
    // side and back: even numbers are corners, odd ones the middles of sides.
    const POINT places[8] = {{0, 0}, {0, 50}, {0, 100}, {100, 100}, {200, 100}, {200, 50}, {200, 0}, {100, 0}};
    // Half a handle less one pixel away from the centre: 3 across, 2 up or down.
    const POINT out[8] = {{-3, 2}, {-3, 0}, {-3, -2}, {0, -2}, {3, -2}, {3, 0}, {3, 2}, {0, 2}};
    for (int16_t n = 0; n < 8; ++n) {
        const SELECTIONS* item = Handle(kShapeFrameHandle, box, n);
        ASSERT_NE(item, nullptr) << n;
        EXPECT_EQ(item->pagePoint.x, places[n].x) << n;
        EXPECT_EQ(item->pagePoint.y, places[n].y) << n;
        // The page point stays on the frame, and only the device point is pushed outwards. Handle
        // 2 at page (0, 100) is shown at device (-3, -102).
        EXPECT_EQ(item->point.x, places[n].x + out[n].x) << n;
        EXPECT_EQ(item->point.y, -places[n].y + out[n].y) << n;
        EXPECT_EQ(item->handleKind, kShapeHandleFrame);
        EXPECT_EQ(item->extraKeyWords[0], int16_t(so));
        EXPECT_EQ(item->extraKeyWords[1], box);
        EXPECT_EQ(item->extraKeyWords[2], kShapeModeFrame);
    }
}

TEST_F(ShapeHandlesTest, AFlippedFrameSwapsItsHandlesSidesAndTheirOffsetsFollow)
{
    SHAPEDEF shape;
    const int32_t box = AddFramedBox(shape, -1000, 1000);
    shape.AppendEnd();
    shape.SetSelection(box, 0, true, kShapeModeFrame);
    shape.BuildHandles();
    const SELECTIONS* first = Handle(kShapeFrameHandle, box, 0);
    ASSERT_NE(first, nullptr);
    // Scale -1000 exchanges left and right, so handle 0 sits at x = 200. Its offset changes sign
    // with it, to +3, or the handle would lie inside the frame.
    EXPECT_EQ(first->pagePoint.x, 200) << "left and right swapped";
    EXPECT_EQ(first->point.x, 203) << "still outside the frame";
    const SELECTIONS* right = Handle(kShapeFrameHandle, box, 4);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->point.x, -3);
    ERECT rect;
    // With both scales negative the rectangle comes back with left greater than right, so its
    // sides are not put in order and the flip stays visible to the caller.
    MakeFrameRect(&rect, 0, 100, 200, 0, -1000, -1000);
    EXPECT_EQ(rect.left, 200);
    EXPECT_EQ(rect.right, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.bottom, 100);
}

TEST_F(ShapeHandlesTest, AnAnchorGetsAHandleOnTheBaselineAndMovesOnlyAcross)
{
    SHAPEDEF shape;
    // The anchor is stored negated and in 64ths: -640 stands for x = 640 / 64 = 10.
    const int32_t anchor = shape.AppendInstruction(kShapeAnchorTag, {-640});
    shape.AppendEnd();
    shape.BuildHandles();
    SELECTIONS* item = Handle(kShapeAnchorHandle, anchor, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->pagePoint.x, 10);
    EXPECT_EQ(item->pagePoint.y, 0);
    EXPECT_TRUE(shape.MoveHandle(*item, 2, 5, 7));
    // Moving right by 5 takes 5 * 64 = 320 off the word, giving -960 or x = 15; the 7 upwards has
    // no word to go into.
    EXPECT_EQ(shape.GetInstructionData(anchor)[0].l, -640 - 64 * 5);
    SELECTIONS bare;
    bare.itemKind = kShapePointHandle;
    EXPECT_FALSE(shape.MoveHandle(bare, 0, 1, 1)) << "no point data: nothing moves";
}

// A curve object: 'so', 'rm', 'cv' (72, 72, 144, 0, 72, -72), 'st'.
int32_t AddArch(SHAPEDEF& shape)
{
    // The start is at this index, the move at + 1, the curve at + 2 and the stroke at + 3. The
    // curve's pairs are each relative to the point before, so they lie at (72, 72), (216, 72) and
    // (288, 0).
    const int32_t start = shape.AppendPlainGroup();
    shape.AddRelMove(0, 0);
    shape.AddCurve(72, 72, 144, 0, 72, -72);
    shape.AppendInstruction(st, {});
    return start;
}

TEST_F(ShapeHandlesTest, ACurveInCurveModeShowsItsEndsAndAMidpointAndHidesItsControlPoints)
{
    SHAPEDEF shape;
    const int32_t arch = AddArch(shape);
    shape.AppendEnd();
    shape.SetSelection(arch, 0, true, kShapeModeCurve);
    shape.BuildHandles();
    const SELECTIONS* start = Handle(kShapePointHandle, arch + 1, 0);
    const SELECTIONS* c0 = Handle(kShapePointHandle, arch + 2, 0);
    const SELECTIONS* c1 = Handle(kShapePointHandle, arch + 2, 1);
    const SELECTIONS* end = Handle(kShapePointHandle, arch + 2, 2);
    const SELECTIONS* middle = Handle(kShapePointHandle, arch + 2, kShapeMidpointHandle);
    ASSERT_TRUE(start && c0 && c1 && end && middle);
    EXPECT_EQ(start->handleKind, kShapeHandleOrdinary);
    // Control points get handles in curve mode too, but locked ones, so a change of mode changes
    // which handles are locked and not which exist.
    EXPECT_EQ(c0->handleKind, kShapeHandleSecondary);
    EXPECT_TRUE(c0->locked);
    EXPECT_TRUE(c1->locked);
    EXPECT_EQ(end->pagePoint.x, 288);
    EXPECT_EQ(end->pagePoint.y, 0);
    EXPECT_EQ(middle->handleKind, kShapeHandleOrdinary);
    EXPECT_FALSE(middle->locked);
    // The middle handle lies halfway between the two control points, at ((72 + 216) / 2, 72). It
    // is not on the curve itself, which passes through y = 54 there.
    EXPECT_EQ(middle->pagePoint.x, 144);
    EXPECT_EQ(middle->pagePoint.y, 72);
    // In point mode the control points show and the midpoint hides.
    shape.SetSelection(arch, 0, true, kShapeModePoint);
    shape.BuildHandles();
    EXPECT_FALSE(Handle(kShapePointHandle, arch + 2, 0)->locked);
    EXPECT_TRUE(Handle(kShapePointHandle, arch + 2, kShapeMidpointHandle)->locked);
    // In frame mode there are frame handles only.
    shape.SetSelection(-1, 0, false, 0);
    // With nothing selected the rebuild leaves the list empty, so handles from the builds before
    // do not pile up.
    shape.BuildHandles();
    EXPECT_EQ(handles.GetCount(), 0);
}

TEST_F(ShapeHandlesTest, TheMidpointOfACurveMovesBothControlPointsByTheSameHeight)
{
    SHAPEDEF shape;
    const int32_t arch = AddArch(shape);
    shape.AppendEnd();
    shape.SetSelection(arch, 0, true, kShapeModeCurve);
    shape.BuildHandles();
    SELECTIONS* middle = Handle(kShapePointHandle, arch + 2, kShapeMidpointHandle);
    ASSERT_NE(middle, nullptr);
    // The 30 across is ignored, even without a constraint; only the height of 10 is used.
    EXPECT_TRUE(shape.MoveHandle(*middle, 0, 30, 10));
    const PATHDATA* w = shape.GetInstructionData(arch + 2);
    EXPECT_EQ(w[0].l, 72);
    // Raising the first control point by 10 carries the second along, because its pair is
    // relative. The last pair then needs -82, so that 82 + 0 - 82 still ends at height 0.
    EXPECT_EQ(w[1].l, 82);
    EXPECT_EQ(w[2].l, 144);
    EXPECT_EQ(w[3].l, 0) << "the second control point moved with the first";
    EXPECT_EQ(w[4].l, 72);
    EXPECT_EQ(w[5].l, -82) << "the end stays where it was";
}

TEST_F(ShapeHandlesTest, APointHandleMovesByItsConstrainedMovementFromWhereItWasMade)
{
    struct Case {
        int32_t constraint;
        int32_t dx, dy;
        int32_t x, y;  // the line's words afterwards
    };
    // Constraint 0 moves freely, 1 only up and down and 2 only across. The diagonals share the
    // movement out: 3 uses (10 + 4) / 2 = 7 for both, and 4 uses (10 - 4) / 2 = 3 across and -3
    // up.
    const Case cases[] = {
        {0, 10, 4, 110, 4}, {1, 10, 4, 100, 4}, {2, 10, 4, 110, 0}, {3, 10, 4, 107, 7}, {4, 10, 4, 103, -3},
    };
    for (const Case& c : cases) {
        // A new shape per case, since each move changes the line's words and its handle.
        SHAPEDEF shape;
        const int32_t line = AddLineObject(shape, 100);
        shape.AppendEnd();
        shape.SetSelection(line, 0, true, kShapeModePoint);
        shape.BuildHandles();
        SELECTIONS* point = Handle(kShapePointHandle, line + 1, 0);
        ASSERT_NE(point, nullptr) << c.constraint;
        EXPECT_TRUE(shape.MoveHandle(*point, c.constraint, c.dx, c.dy));
        EXPECT_EQ(shape.GetInstructionData(line + 1)[0].l, c.x) << c.constraint;
        EXPECT_EQ(shape.GetInstructionData(line + 1)[1].l, c.y) << c.constraint;
        // The handle's page point follows the move, so a further move would start from the new
        // place.
        EXPECT_EQ(point->pagePoint.x, c.x);
    }
}

TEST_F(ShapeHandlesTest, NudgingMovesTheMarkedPointsOrTheFramedGroupsOrigin)
{
    SHAPEDEF shape;
    const int32_t line = AddLineObject(shape, 100);
    const int32_t box = AddFramedBox(shape);
    shape.AppendEnd();
    shape.SetSelection(line, 0, true, kShapeModePoint);
    // Marking a point takes its own call with the instruction's index; selecting the group alone
    // marks no point.
    shape.SetSelection(line + 1, 0, true, kShapeModePoint);
    shape.BuildHandles();
    SELECTIONS* point = Handle(kShapePointHandle, line + 1, 0);
    ASSERT_NE(point, nullptr);
    EXPECT_TRUE(point->marked) << "the selected point's handle is marked";
    shape.NudgeHandles(3, -2);
    EXPECT_EQ(shape.GetInstructionData(line + 1)[0].l, 103);
    EXPECT_EQ(shape.GetInstructionData(line + 1)[1].l, -2);

    shape.SetSelection(-1, 0, false, 0);
    shape.SetSelection(box, 0, true, kShapeModeFrame);
    shape.BuildHandles();
    // The point is copied because the nudge changes the handle it comes from.
    const POINT before = Handle(kShapeFrameHandle, box, 4)->point;
    shape.NudgeHandles(3, -2);
    // In frame mode the nudge changes the group's origin words, not the words of the rectangle
    // inside.
    EXPECT_EQ(shape.GetInstructionData(box)[0].l, 3);
    EXPECT_EQ(shape.GetInstructionData(box)[1].l, -2);
    EXPECT_EQ(Handle(kShapeFrameHandle, box, 4)->point.x, before.x + 3);
    // Nudging by -2 moves down the page, which is +2 in device units.
    EXPECT_EQ(Handle(kShapeFrameHandle, box, 4)->point.y, before.y + 2);
}

TEST_F(ShapeHandlesTest, TheSelectedGroupUnderADevicePointIsFoundAtTheShapesPercentages)
{
    SHAPEDEF shape;
    const int32_t box = AddFramedBox(shape);
    shape.AppendEnd();
    shape.horzPerc = 100.0f;
    shape.vertPerc = 100.0f;
    // The point lies inside the frame, so the -1 comes from the missing selection alone.
    EXPECT_EQ(shape.FindSelectedGroupAt(POINT{50, -50}), -1) << "not selected";
    shape.SetSelection(box, 0, true, kShapeModeFrame);
    EXPECT_EQ(shape.FindSelectedGroupAt(POINT{50, -50}), box);
    EXPECT_EQ(shape.FindSelectedGroupAt(POINT{250, -50}), -1);
    // Shown at half its size, the frame covers half as much of the view.
    shape.horzPerc = 50.0f;
    shape.vertPerc = 50.0f;
    // At 50 per cent the device point stands for twice the distance: (90, -40) is page (180, 80),
    // inside the frame, while 120 becomes 240, past its right edge at 200.
    EXPECT_EQ(shape.FindSelectedGroupAt(POINT{90, -40}), box);
    EXPECT_EQ(shape.FindSelectedGroupAt(POINT{120, -40}), -1);
    // The view origin is taken off first.
    GlobalGState.SetHardDisplacement(1000, 0);
    // 1090 less the displacement of 1000 is the 90 tested above.
    EXPECT_EQ(shape.FindSelectedGroupAt(POINT{1090, -40}), box);
}

TEST(ShapeDesigner, ACharacterIsFoundInTheFirstFrameHoldingThePointAndItsFontIsTheLastBeforeIt)
{
    SHAPEDEF shape;
    // Both groups use the same frame, so the point lies in the line's group as well, and that
    // group has to be passed over.
    const float framed[8] = {0, 0, 0, 100, 200, 0, 1000, 1000};
    shape.AddGroupStartF(so, framed, 0, 0, 0);
    shape.AddRelLine(200, 100);
    shape.AppendInstruction(st, {});
    const int32_t text = shape.AddGroupStartF(so, framed, 0, 0, 0);
    shape.AddSetFont(3, 24, 1);
    const int32_t first = shape.AddDrawChar('A');
    shape.AddSetFont(5, 18, 0);
    const int32_t second = shape.AddDrawChar('B');
    shape.AppendInstruction(st, {});
    shape.AppendEnd();
    // Both characters belong to the group that was hit; the first of them is the answer.
    EXPECT_EQ(shape.FindCharacterAt(50, 50), first) << "the line's group has no character";
    EXPECT_EQ(shape.FindCharacterAt(500, 50), -1);
    const FONTSPEC fallback{-1, 12, 0};
    FONTSPEC font{0, 0, 0};
    // No font is set before the group's start, so the fallback is used.
    shape.GetFontAt(text, &font, fallback);
    EXPECT_EQ(font.fontId, -1);
    EXPECT_EQ(font.size, 12);
    shape.GetFontAt(first, &font, fallback);
    EXPECT_EQ(font.fontId, 3);
    EXPECT_EQ(font.size, 24);
    EXPECT_EQ(font.effects, 1);
    // The later font replaces the earlier one for the characters after it, so B gets font 5 while
    // A keeps font 3.
    shape.GetFontAt(second, &font, fallback);
    EXPECT_EQ(font.fontId, 5);
    EXPECT_EQ(font.size, 18);
}

}  // namespace

}  // namespace shape_designer_test
