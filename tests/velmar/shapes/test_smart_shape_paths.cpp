// Smart-shape segment paths: the recipe a shape's type picks, slur
// outlines, angled and curved bends, glissandi and custom lines, and custom
// smart shapes drawn from the shapes their record names.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../db/record_access_document.h"
#include "shape_path_listing.h"
#include "velmar/options/smart_shape_draw_options.h"
#include "velmar/db/record_access.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/shapes/custom_smart_shape.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/shapes/smart_shape_paths.h"
#include "velmar/shapes/smart_shape_placement.h"
#include "support/packed_value.h"

namespace smart_shape_paths_test {

using shape_path_listing::ListShapePath;
using shape_path_listing::ShapePathTags;
using shape_path_listing::ShapePathTerminated;

// Builds segment paths in memory and checks them as a listing of instruction tags and data words.
// A test makes a SMARTSHAPE from a type, flags and a line style, and a SmartShapeSegment from ends
// and control points. BuildSegmentPath turns the two into a SHAPEDEF, which ListShapePath and
// ShapePathTags then spell out. Custom lines, shape definitions and custom smart shape records are
// looked up by number during the build, so tests that need them use the document fixture and save
// them first.
const float kPathsUnscaled[2] = {100.0f, 100.0f};

// Sets the type-valid flag, so shapeType is read as a built-in type. The custom smart shape test
// leaves that flag clear, and there the same field holds a record number.
SMARTSHAPE PathShape(int16_t type, uint32_t extraFlags = 0, int16_t lineStyle = 0)
{
    SMARTSHAPE shape;
    shape.shapeType = type;
    shape.flag = kSmartShapeTypeValid | extraFlags;
    shape.ssLineStyleID = lineStyle;
    return shape;
}

// The two controls have different origins: c1 is an offset from the start and c2 an offset from
// the end. On a level segment 200 long, a c2 of (-40, 30) therefore lies at (160, 30) from the
// start.
SmartShapeSegment PathSegment(EPOINT start, EPOINT end, EPOINT c1 = {0, 0}, EPOINT c2 = {0, 0})
{
    SmartShapeSegment segment;
    segment.start = start;
    segment.end = end;
    segment.control1 = c1;
    segment.control2 = c2;
    return segment;
}

// A stored shape definition in integer form: a group of the given tag (or a
// plain line when tag is 0), a line, a stroke.
void StorePathDefinition(uint16_t number, uint16_t groupTag)
{
    SHAPEDEF shape;
    // Words 6 and 7 of the group are its horizontal and vertical scale, with 1000 for full size.
    // Stretching a stored shape rewrites word 6, so a definition without a leading group has
    // nowhere to hold the stretch.
    if (groupTag != 0)
        shape.AppendInstruction(groupTag, {0, 0, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, 1000, 1000, 0, 0, 0});
    // The line's 288 is the natural width of the shape, the divisor when it is stretched to a
    // segment.
    shape.AppendInstruction(kPathRelLine, {288, 0});
    shape.AppendInstruction(kPathStroke, {});
    shape.AppendEnd();
    // ASSERT_EQ needs a function returning void, and a failure here leaves this helper without
    // stopping the test that called it.
    ASSERT_EQ(shape.Save(number), number);
}

}  // namespace smart_shape_paths_test

using namespace smart_shape_paths_test;

class SmartShapePathDocument : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
    }
};

TEST(SmartShapePath, SlursAreStrokedWhenDashedAndFilledWhenSolid)
{
    // The chord is level and 200 long: c1 is (40, 30) and c2 is (200 - 40, 30) = (160, 30), so the
    // chained steps are (40, 30), (120, 0) and (40, -30). Up, down and auto slurs expect the same
    // words: the type chooses the instructions, while the side of the curve comes from the
    // controls passed in.
    const SmartShapeSegment segment = PathSegment({100, 100}, {300, 100}, {40, 30}, {-40, 30});
    struct Case {
        int16_t type;
        const char* tags;
    } const cases[] = {
        {kSmartShapeSlurDown, "so sl fs"},       {kSmartShapeSlurUp, "so sl fs"},
        {kSmartShapeSlurAuto, "so sl fs"},       {kSmartShapeDashedSlurDown, "so sd lw cv st"},
        {kSmartShapeDashedSlurUp, "so sd lw cv st"}, {kSmartShapeDashedSlurAuto, "so sd lw cv st"},
    };
    for (const Case& c : cases) {
        SHAPEDEF shape;
        ASSERT_TRUE(PathShape(c.type).BuildSegmentPath(shape, kSegmentWhole, segment, kPathsUnscaled)) << c.type;
        EXPECT_EQ(shape.floatData, 1);
        EXPECT_EQ(ShapePathTags(shape), c.tags) << c.type;
        EXPECT_TRUE(ShapePathTerminated(shape));
        // The curve's position depends on the form: second instruction in a solid slur, fourth in
        // a dashed one, where the dash and the line width come before it.
        const auto listed = ListShapePath(shape);
        // Chained: to c1, on to c2 (200 - 40 along), on to the end.
        EXPECT_EQ(listed.back().tag == "fs" ? listed[1].words : listed[3].words,
                  (std::vector<double>{40, 30, 120, 0, 40, -30}))
            << c.type;
        if (listed[1].tag == "sd") {
            EXPECT_EQ(listed[1].words, (std::vector<double>{double(SmartShapeDashLength), double(SmartShapeDashGap)}));
            EXPECT_EQ(listed[2][0], double(SmartShapeLineWidth));
        }
    }
}

// Each control is lifted by the chord's height at its own x, y + dy * x / dx. With dx = 200 and dy
// = 100, c1 becomes 30 + 100 * 40 / 200 = 50 and c2 becomes 30 + 100 * 160 / 200 = 110, giving
// steps (40, 50), (120, 60) and (40, -10). The division has no answer for dx = 0, hence the
// separate case.
TEST(SmartShapePath, ASlurRisesWithItsChordUnlessItsEndsShareOneX)
{
    struct Case {
        EPOINT end;
        std::vector<double> words;
    } const cases[] = {
        // dx = 200, dy = 100: c1 (40, 30 + 20), c2 (160, 30 + 80).
        {{300, 200}, {40, 50, 120, 60, 40, -10}},
        // dx = 0: the control points stay as given.
        {{100, 300}, {40, 30, -80, 0, 40, 170}},
    };
    for (const Case& c : cases) {
        SHAPEDEF shape;
        ASSERT_TRUE(PathShape(kSmartShapeSlurUp)
                        .BuildSegmentPath(shape, kSegmentWhole, PathSegment({100, 100}, c.end, {40, 30}, {-40, 30}),
                                          kPathsUnscaled));
        const auto listed = ListShapePath(shape);
        // Word 8 of the leading group is its rotation. It stays 0 here although the chord rises,
        // because without the slanted-chord flag the slope goes into the control points.
        EXPECT_EQ(listed[0][8], 0.0);
        EXPECT_EQ(listed[1].words, c.words) << c.end.x;
    }
}

// With the slanted-chord flag the curve is laid out flat over the chord's length, 500 for a 300 by
// 400 segment, and the group carries the turn. c1 is (50, 20) and c2 is (500 - 50, 20) = (450,
// 20), so the steps are (50, 20), (400, 0) and (50, -20).
TEST(SmartShapePath, ARotatedSlurIsBuiltAlongItsChordAndTurned)
{
    SHAPEDEF shape;
    const SmartShapeSegment segment = PathSegment({0, 0}, {300, 400}, {50, 20}, {-50, 20});
    ASSERT_TRUE(PathShape(kSmartShapeSlurDown, kSmartShapeSlantedChord)
                    .BuildSegmentPath(shape, kSegmentWhole, segment, kPathsUnscaled));
    const auto listed = ListShapePath(shape);
    // The listing holds the angle in EANGLE's raw units, so the expected value is made by the same
    // class from opposite side, adjacent side and hypotenuse. The comparison with atan2 then
    // checks that expected value independently.
    EANGLE chord;
    chord.SetFromSinCos(400.0, 300.0, 500.0);
    EXPECT_EQ(int32_t(listed[0][8]), chord.GetRaw());
    EXPECT_NEAR(chord.GetRadians(), std::atan2(400.0, 300.0), 1e-4);
    EXPECT_EQ(listed[1].words, (std::vector<double>{50, 20, 400, 0, 50, -20}));
}

// The apex sits over the middle of the chord, at the height given as control1's y, and is reported
// in page coordinates. For (100, 100) to (400, 100) and height 60 it is (100 + 150, 100 + 60). For
// the upright chord of 200 the local apex (100, 40) turns into (-40, 100), which gives (60, 200).
// At zero length the half unit across is lost in the integer result.
TEST(SmartShapePath, AnAngledBendIsAnInvertedVWithItsApexReported)
{
    struct Case {
        EPOINT end;
        int32_t height;
        double half;
        EPOINT apex;
    } const cases[] = {
        {{400, 100}, 60, 150, {250, 160}},
        // Zero length: built over 1 VVPU.
        {{100, 100}, 60, 0.5, {100, 160}},
        // Straight up: the V is turned a quarter turn.
        {{100, 300}, 40, 100, {60, 200}},
    };
    for (const Case& c : cases) {
        SHAPEDEF shape;
        // Starts at a point that no case expects, so an apex left unwritten would show.
        EPOINT apex{-1, -1};
        ASSERT_TRUE(PathShape(kSmartShapeBendAngled)
                        .BuildSegmentPath(shape, kSegmentWhole, PathSegment({100, 100}, c.end, {0, c.height}),
                                          kPathsUnscaled, &apex));
        EXPECT_EQ(ShapePathTags(shape), "sr so lw rl rl st er") << c.end.y;
        const auto listed = ListShapePath(shape);
        EXPECT_EQ(listed[2][0], double(SmartShapeLineWidth));
        EXPECT_EQ(listed[3].words, (std::vector<double>{c.half, double(c.height)}));
        EXPECT_EQ(listed[4].words, (std::vector<double>{c.half, double(-c.height)}));
        EXPECT_EQ(apex.x, c.apex.x) << c.end.y;
        EXPECT_EQ(apex.y, c.apex.y) << c.end.y;
    }
    // Without a place for the apex nothing is built, yet the answer is true.
    SHAPEDEF shape;
    EXPECT_TRUE(PathShape(kSmartShapeBendAngled)
                    .BuildSegmentPath(shape, kSegmentWhole, PathSegment({0, 0}, {100, 0}), kPathsUnscaled));
    // A true answer alone does not prove that a path was built, so the instruction count is
    // checked as well.
    EXPECT_EQ(shape.CountInstructions(), 0);
}

TEST(SmartShapePath, TypesWithoutAPathBuildNothing)
{
    // The casts give the braced list a single element type, which the range loop needs to deduce
    // it. PathShape marks each type as valid, so the refusal comes from the type itself.
    for (const int16_t type : {int16_t(2), int16_t(3), int16_t(11), int16_t(14), int16_t(38), int16_t(39),
                               int16_t(24)}) {
        SHAPEDEF shape;
        EXPECT_FALSE(PathShape(type).BuildSegmentPath(shape, kSegmentWhole, PathSegment({0, 0}, {100, 0}),
                                                      kPathsUnscaled))
            << type;
    }
}

TEST_F(SmartShapePathDocument, ACurvedBendKeepsItsArrowheadsButNotItsHooksAndNeverRunsBackwards)
{
    // One end gets a hook with the value 300 and the other gets preset arrowhead 4. Only the
    // arrowhead should reach the line-end instruction, whose expected words contain the 4 and no
    // 300.
    CustomLine line;
    line.SetDashed({100, 640, 640});
    line.SetEndPointStyle(true, kCustomLineEndHook);
    line.SetEndPointData(true, 300);
    line.SetEndPointStyle(false, kCustomLineEndPresetArrow);
    line.SetEndPointData(false, 4);
    line.Save(7);
    // The width is end.x - start.x, held to at least 1: 300 - 100 = 200 is kept, while 60 - 100 =
    // -40 becomes 1.
    struct Case {
        EPOINT end;
        double width;
    } const cases[] = {{{300, 180}, 200}, {{60, 180}, 1}, {{101, 180}, 1}};
    for (const Case& c : cases) {
        SHAPEDEF shape;
        ASSERT_TRUE(PathShape(kSmartShapeBendCurved, 0, 7)
                        .BuildSegmentPath(shape, kSegmentFirst, PathSegment({100, 100}, c.end, {10, 40}, {-20, 30}),
                                          kPathsUnscaled));
        EXPECT_EQ(ShapePathTags(shape), "so lw sd sa cv st") << c.end.x;
        const auto listed = ListShapePath(shape);
        EXPECT_EQ(listed[3].words, (std::vector<double>{double(1 << 16), 0, 4, 0}));
        // c1 (10, 40); c2 (-20 + w, 30 + 80); end (w, 80).
        const double w = c.width;
        // The chained steps follow from those points: c2 less c1 is (w - 20 - 10, 110 - 40), and
        // the end less c2 is (20, 80 - 110). At width 1 the second step is -29 across, so the
        // limit holds the end point and not the controls.
        EXPECT_EQ(listed[4].words, (std::vector<double>{10, 40, w - 30, 70, 20, -30})) << c.end.x;
    }
    // Without its line: a solid line of the smart-shape width, no line ends.
    SHAPEDEF shape;
    ASSERT_TRUE(PathShape(kSmartShapeBendCurved, 0, 8)
                    .BuildSegmentPath(shape, kSegmentWhole, PathSegment({0, 0}, {100, 50}), kPathsUnscaled));
    EXPECT_EQ(ShapePathTags(shape), "so lw cv st");
    EXPECT_EQ(ListShapePath(shape)[1][0], double(SmartShapeLineWidth));
}

TEST_F(SmartShapePathDocument, GlissandiAndCustomLinesUseTheirLineAndACustomLineNeedsOne)
{
    CustomLine line;
    line.SetSolid(40);
    line.SetEndPointStyle(false, kCustomLineEndPresetArrow);
    line.SetEndPointData(false, 1);
    line.Save(3);
    const SmartShapeSegment segment = PathSegment({0, 0}, {200, 80});
    // Style 3 is stored with width 40; styles 0 and 9 are not stored. Glissandi and tab slides
    // then fall back on a plain line of width 224 without line ends, while a custom line answers
    // false.
    struct Case {
        int16_t type;
        int16_t lineStyle;
        bool built;
        double width;
        bool lineEnds;
    } const cases[] = {
        {kSmartShapeGlissando, 3, true, 40, true},  {kSmartShapeTabSlide, 3, true, 40, true},
        {kSmartShapeGlissando, 9, true, 224, false}, {kSmartShapeTabSlide, 0, true, 224, false},
        {kSmartShapeCustomLine, 3, true, 40, true}, {kSmartShapeCustomLine, 0, false, 0, false},
        {kSmartShapeCustomLine, 9, false, 0, false},
    };
    for (const Case& c : cases) {
        SHAPEDEF shape;
        const bool built =
            PathShape(c.type, 0, c.lineStyle).BuildSegmentPath(shape, kSegmentWhole, segment, kPathsUnscaled);
        EXPECT_EQ(built, c.built) << c.type << " line " << c.lineStyle;
        if (!c.built)
            continue;
        EXPECT_EQ(ShapePathTags(shape), c.lineEnds ? "sr so lw sa rl st er" : "sr so lw rl st er");
        const auto listed = ListShapePath(shape);
        EXPECT_EQ(listed[2][0], c.width) << c.type << " line " << c.lineStyle;
    }
    // The level bit levels the line; a middle segment has no arrowhead.
    for (const int16_t type : {kSmartShapeGlissando, kSmartShapeCustomLine}) {
        SHAPEDEF shape;
        ASSERT_TRUE(
            PathShape(type, kSmartShapeLevel, 3).BuildSegmentPath(shape, kSegmentMiddle, segment, kPathsUnscaled));
        EXPECT_EQ(ShapePathTags(shape), "sr so lw rl st er");
        // Levelling drops the rise and keeps the horizontal distance of 200; it does not lay the
        // chord's full length of about 215 flat.
        EXPECT_EQ(ListShapePath(shape)[3].words, (std::vector<double>{200, 0}));
    }
}

TEST_F(SmartShapePathDocument, ACustomSmartShapeDrawsTheShapeItsRecordNamesForTheSegmentStretchedToIt)
{
    // A leading kPathStartObject is listed as "so" and a kPathStartGroup as "sr", so the first tag
    // tells which stored shape was drawn.
    StorePathDefinition(11, kPathStartObject);
    StorePathDefinition(12, kPathStartGroup);
    StorePathDefinition(13, kPathStartObject);
    StorePathDefinition(14, 0);  // no leading group
    // The slots are indexed by segment kind: whole, first, middle, last. A middle segment finds
    // number 0 and a last one finds shape 14, which has no group to scale, so neither is built.
    CustomSmartShapeRecord record;
    record.shapeNumbers[0] = 11;
    record.shapeNumbers[1] = 12;
    record.shapeNumbers[2] = 0;
    record.shapeNumbers[3] = 14;
    ASSERT_GE(record.Save(40, 0), 0);
    record.shapeNumbers[0] = 13;
    record.shapeNumbers[1] = 99;  // not stored
    ASSERT_GE(record.Save(41, 0), 0);

    SMARTSHAPE custom;
    custom.shapeType = 40;
    // With no type-valid flag, shapeType 40 is the number of the record to load. Type 42 has no
    // record and builds nothing.
    custom.flag = 0;
    struct Case {
        int16_t type;
        int32_t kind;
        bool built;
        int32_t scale;  // the leading group's horizontal scale
        const char* first;
    } const cases[] = {
        {40, kSegmentWhole, true, 347, "so"},   {40, kSegmentFirst, true, 347, "sr"},
        {40, kSegmentMiddle, false, 0, ""},    {40, kSegmentLast, false, 0, ""},
        {41, kSegmentWhole, true, 347, "so"},   {41, kSegmentFirst, false, 0, ""},
        {42, kSegmentWhole, false, 0, ""},
    };
    for (const Case& c : cases) {
        custom.shapeType = c.type;
        SHAPEDEF shape;
        // The segment is 100 across and 30 up, but only the distance across enters the scale: 100
        // * 1000 / 288 = 347.2, stored as 347. The vertical scale stays at 1000.
        const bool built = custom.BuildSegmentPath(shape, c.kind, PathSegment({50, 0}, {150, 30}), kPathsUnscaled);
        EXPECT_EQ(built, c.built) << c.type << " kind " << c.kind;
        if (!c.built)
            continue;
        const auto listed = ListShapePath(shape);
        EXPECT_EQ(listed[0].tag, c.first);
        // 100 VVPU of a 288-VVPU shape: 347.2 per mille, rounded in integer form.
        EXPECT_EQ(shape.floatData, 0);
        EXPECT_EQ(listed[0][6], double(c.scale));
        EXPECT_EQ(listed[0][7], 1000.0);
    }
    // Leftwards the scale turns negative.
    SHAPEDEF loaded;
    ASSERT_TRUE(LoadCustomShapePath(loaded, 40, PathSegment({0, 0}, {-100, 0}), true, true));
    EXPECT_EQ(ListShapePath(loaded)[0][6], -347.0);
}

TEST(SmartShapePath, AWordWrittenInTheDefinitionsFormIsAFloatOrRoundedHalfAwayFromZero)
{
    SHAPEDEF floats;
    floats.SetFloatData(true);
    floats.AppendPlainGroup();
    ASSERT_TRUE(floats.SetDataWordInMode(6, -347.75));
    EXPECT_FLOAT_EQ(floats.GetData()[6].f, -347.75f);
    // The integer reading of a float word drops the fraction towards zero, giving -347, whereas
    // rounding -347.75 would give -348.
    EXPECT_EQ(PackedValue(floats.GetData()[6].l), -347);
    EXPECT_EQ(floats.GetData()[6].floatData, 1);
    SHAPEDEF integers;
    integers.AppendInstruction(kPathRelLine, {0, 0});
    ASSERT_TRUE(integers.SetDataWordInMode(1, -347.5));
    EXPECT_EQ(PackedValue(integers.GetData()[1].l), -348);
    EXPECT_EQ(integers.GetData()[1].floatData, 0);
    // The line instruction brought two data words, indexes 0 and 1, so 2 is just past the end.
    // Both out-of-range indexes are refused with false.
    EXPECT_FALSE(integers.SetDataWordInMode(2, 1.0));
    EXPECT_FALSE(integers.SetDataWordInMode(-1, 1.0));
}
