// Custom lines as shape paths: the pen, line ends and hooks a segment gets
// by its kind, where the line starts and ends around its texts, which
// centre text fits, the preset arrowheads, and drawing a segment path at
// its staff's scale in the smart-shape colour.
#include <gtest/gtest.h>

#include <cmath>

#include "shape_path_listing.h"
#include "velmar/options/smart_shape_draw_options.h"
#include "support/recorded_drawing.h"
#include "velmar/graphics/dldata.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/shapes/custom_line_path.h"
#include "velmar/shapes/shapedef.h"
#include "support/packed_value.h"

namespace custom_line_paths_test {

using shape_path_listing::ListedInstruction;
using shape_path_listing::ListShapePath;
using shape_path_listing::ShapePathTags;
using shape_path_listing::ShapePathTerminated;

// Builds segment paths from custom lines and reads them back as instruction tags and words, so the
// order of the instructions is checked as well as their values. A segment's kind says which ends
// of the line it holds: 1 both, 2 the start, 3 the end, 4 neither, and kinds 3 and 4 use the
// continuation text and adjustment at their left. Points in a path are relative to the segment's
// first point. Tests that measure texts run in a fixture with a test font, since the widths decide
// which text is placed and where the line begins and ends.
const float kLinePathUnscaled[2] = {100.0f, 100.0f};

// Float data is switched on before anything is appended, so the words can hold fractions such as
// half of an odd length. The scales are percentages, horizontal first.
SHAPEDEF LinePathOf(const EPOINT& p, const EPOINT& q, int32_t kind, const CustomLine& line, bool level = false,
                    const float* scales = kLinePathUnscaled)
{
    SHAPEDEF shape;
    shape.SetFloatData(true);
    AppendCustomLinePath(shape, p, q, kind, scales, line, level);
    return shape;
}

// The instructions with the tag, in order.
std::vector<ListedInstruction> LinePathAll(const SHAPEDEF& shape, const char* tag)
{
    std::vector<ListedInstruction> out;
    for (const ListedInstruction& inst : ListShapePath(shape))
        if (inst.tag == tag)
            out.push_back(inst);
    return out;
}

// A solid line, 96/64 wide, an arrowhead (preset 1) at its end and a hook
// of 640/64 VVPU at its start.
CustomLine HookedArrowLine()
{
    // The meaning of the end data depends on the style of that end: a length in 64ths for a hook,
    // a table number for a preset arrowhead. The leading bool is true for the start of the line.
    CustomLine line;
    line.SetSolid(96);
    line.SetEndPointStyle(true, kCustomLineEndHook);
    line.SetEndPointData(true, 640);
    line.SetEndPointStyle(false, kCustomLineEndPresetArrow);
    line.SetEndPointData(false, 1);
    return line;
}

}  // namespace custom_line_paths_test

using namespace custom_line_paths_test;

// Kept apart from the plain tests, which place texts without measuring them or have none, and so
// need neither the font nor the output surface.
class CustomLinePathTexts : public ShapePathTextDocument {};

TEST(CustomLinePath, AWholeSegmentStrokesTheLineWithItsArrowheadAndDrawsTheHookApart)
{
    const SHAPEDEF shape = LinePathOf({100, 200}, {400, 200}, 1, HookedArrowLine());
    EXPECT_EQ(ShapePathTags(shape), "sr so lw sa rl st so lw rl st er");
    EXPECT_TRUE(ShapePathTerminated(shape));
    const auto listed = ListShapePath(shape);
    // The large words are powers of two, which a float holds exactly, so comparing them for
    // equality is sound.
    EXPECT_EQ(listed[0].words, (std::vector<double>{0, 0, 2147483648.0, -2147483648.0, -2147483648.0, 2147483648.0,
                                                    1000, 1000, 0, 0, 0}));
    EXPECT_EQ(listed[2][0], 96.0);
    // The hook is never a line end: only the end's arrowhead is in the pen.
    EXPECT_EQ(listed[3].words, (std::vector<double>{double(1 << 16), 0, 1, 0}));
    // The line runs from (100, 200) to (400, 200) and is stored as the offset (300, 0).
    EXPECT_EQ(listed[4].words, (std::vector<double>{300, 0}));
    // The start hook: its own group at the line's start, upwards by 10 VVPU.
    EXPECT_EQ(listed[6][0], 0.0);
    EXPECT_EQ(listed[6][8], 0.0);
    // The hook is stroked in its own group and so sets its pen again, at the width of the line.
    EXPECT_EQ(listed[7][0], 96.0);
    EXPECT_EQ(listed[8].words, (std::vector<double>{0, 10}));
}

TEST(CustomLinePath, ASegmentDrawsOnlyTheHeadsHooksAndTextsOfTheEndsItHolds)
{
    CustomLine line = HookedArrowLine();
    line.SetEndPointStyle(true, kCustomLineEndPresetArrow);
    line.SetEndPointData(true, 2);
    line.SetEndPointStyle(false, kCustomLineEndHook);
    line.SetEndPointData(false, -320);
    // Texts that need no measuring: none of the flags that shift the line.
    line.SetTextRef(0, 11);
    line.SetTextRef(1, 12);
    line.SetTextRef(2, 13);
    struct Case {
        int32_t kind;
        const char* tags;
        double lineEnds;  // word 0 of 'sa', -1 for none
        uint16_t leftText;
    } const cases[] = {
        {1, "sr so lw sa rl st so lw rl st er so rm tb st so rm tb st", 1, 11},
        {2, "sr so lw sa rl st er so rm tb st", 1, 11},
        {3, "sr so lw rl st so lw rl st er so rm tb st so rm tb st", -1, 12},
        {4, "sr so lw rl st er so rm tb st", -1, 12},
    };
    // Kind 1 holds both ends and gets the start arrowhead, the end hook and two texts. Kind 2
    // loses the end's hook and text. Kind 3 has no start, so its arrowhead goes and text 12
    // replaces text 11. Kind 4 is left with the line and the continuation text.
    for (const Case& c : cases) {
        const SHAPEDEF shape = LinePathOf({0, 0}, {500, 0}, c.kind, line);
        EXPECT_EQ(ShapePathTags(shape), c.tags) << c.kind;
        const auto ends = LinePathAll(shape, "sa");
        if (c.lineEnds < 0) {
            EXPECT_TRUE(ends.empty()) << c.kind;
        } else {
            ASSERT_EQ(ends.size(), 1u) << c.kind;
            // Word 0 packs both ends: the start's style in the low 16 bits, the end's in the high
            // 16. A preset arrowhead at the start alone gives 1, where one at the end alone gives
            // 1 << 16. Words 1 and 2 are the table numbers of the start and the end.
            EXPECT_EQ(ends[0][0], c.lineEnds);
            EXPECT_EQ(ends[0][1], 2.0);
            EXPECT_EQ(ends[0][2], 0.0);
        }
        const auto texts = LinePathAll(shape, "tb");
        ASSERT_FALSE(texts.empty()) << c.kind;
        // Words 2 and 4 tell the place of the text: 0 for the left text, 1 for the end text and 2
        // for a centre text, as the later tests show.
        EXPECT_EQ(texts[0].words, (std::vector<double>{2005, double(c.leftText), 0, 0, 0})) << c.kind;
    }
}

TEST(CustomLinePath, ADashedLineGetsItsDashesAndItsHooksAreSolid)
{
    CustomLine line;
    line.SetDashed({128, 640, 320});
    line.SetEndPointStyle(false, kCustomLineEndHook);
    line.SetEndPointData(false, -384);
    const SHAPEDEF shape = LinePathOf({0, 0}, {200, 0}, 3, line);
    EXPECT_EQ(ShapePathTags(shape), "sr so lw sd rl st so lw sd rl st er");
    const auto listed = ListShapePath(shape);
    EXPECT_EQ(listed[2][0], 128.0);
    // The dash and the gap are divided by 64, 640 to 10 and 320 to 5, while the pen width stays in
    // 64ths as 128.
    EXPECT_EQ(listed[3].words, (std::vector<double>{10, 5}));
    // The end hook at the line's end, pointing down, dashes off.
    EXPECT_EQ(listed[6][0], 200.0);
    EXPECT_EQ(listed[7][0], 128.0);
    EXPECT_EQ(listed[8].words, (std::vector<double>{0, 0}));
    // The hook length keeps its sign: -384 / 64 = -6, which is downward.
    EXPECT_EQ(listed[9].words, (std::vector<double>{0, -6}));
}

TEST(CustomLinePath, ACharacterLineSetsItsFontAndKeepsTheCharacterInEightBits)
{
    CustomLine line;
    line.SetCharacter({0x1E0, 77, 24, 2, -12});
    line.SetEndPointStyle(true, kCustomLineEndHook);
    line.SetEndPointData(true, 64);
    const SHAPEDEF shape = LinePathOf({0, 0}, {300, 40}, 1, line);
    EXPECT_EQ(ShapePathTags(shape), "sr so sf cc st so lw rl st er");
    const auto listed = ListShapePath(shape);
    // Font, size and style get an instruction of their own, ahead of the one that draws the
    // characters.
    EXPECT_EQ(listed[2].words, (std::vector<double>{77, 24, 2}));
    ASSERT_EQ(listed[3].words.size(), 5u);
    // The first two words are the offset to the end of the line, and the fourth is the baseline
    // shift of -12.
    EXPECT_EQ(listed[3][0], 300.0);
    EXPECT_EQ(listed[3][1], 40.0);
    EXPECT_EQ(listed[3][2], 0.0);
    EXPECT_EQ(listed[3][3], -12.0);
    // The mask compares the low byte alone, so the word may be held as 224 or as -32.
    EXPECT_EQ(int32_t(listed[3][4]) & 0xFF, 0xE0);
    // Character lines hook with the smart-shape line width.
    EXPECT_EQ(listed[6][0], double(SmartShapeLineWidth));
}

TEST(CustomLinePath, TheAdjustmentsMoveTheDrawnLineAndTheAngleFollowsTheStaffProportions)
{
    CustomLine line;
    line.lineAdjustStartHoriz = 5;
    line.lineAdjustStartVert = 7;
    line.lineAdjustEndHoriz = -9;
    line.lineAdjustContinueHoriz = 20;
    line.lineAdjustEndVert = 1000;  // not read
    line.SetEndPointStyle(false, kCustomLineEndHook);
    line.SetEndPointData(false, 64);
    struct Case {
        int32_t kind;
        EPOINT s;
        EPOINT e;
    } const cases[] = {
        {1, {105, 57}, {291, 157}},
        {2, {105, 57}, {300, 157}},
        {3, {120, 57}, {291, 157}},
        {4, {120, 57}, {300, 157}},
    };
    // The start's vertical adjustment moves both ends, so the line keeps its slope: 50 + 7 = 57
    // and 150 + 7 = 157. Horizontally, kinds 1 and 2 add 5 at the left and kinds 3 and 4 add 20,
    // while the -9 at the right applies just to kinds 1 and 3, which hold the line's end.
    for (const Case& c : cases) {
        EPOINT s{}, e{};
        AdjustCustomLineEnds(&s, &e, {100, 50}, {300, 150}, c.kind, line);
        EXPECT_EQ(s.x, c.s.x) << c.kind;
        EXPECT_EQ(s.y, c.s.y) << c.kind;
        EXPECT_EQ(e.x, c.e.x) << c.kind;
        EXPECT_EQ(e.y, c.e.y) << c.kind;
    }
    // Kind 1 with the horizontal scale twice the vertical: the angle's rise
    // is halved.
    const float scales[2] = {200.0f, 100.0f};
    const SHAPEDEF shape = LinePathOf({100, 50}, {300, 150}, 1, line, false, scales);
    EXPECT_EQ(ShapePathTags(shape), "sr so lw rm rl rm st so lw rl st er");
    const auto listed = ListShapePath(shape);
    EXPECT_EQ(listed[3].words, (std::vector<double>{5, 7}));
    // The drawn line goes from (5, 7) to (191, 107) relative to the first point, which is an
    // offset of (186, 100).
    EXPECT_EQ(listed[4].words, (std::vector<double>{186, 100}));
    EXPECT_EQ(listed[5].words, (std::vector<double>{-9, 7}));
    EANGLE expected;
    // The rise comes first, then the run. The rise of 100 is multiplied by 100 / 200, the vertical
    // scale over the horizontal, which gives 50 over a run of 186.
    expected.SetFromVectorD(50.0, 186.0);
    EXPECT_EQ(int32_t(listed[7][8]), expected.GetRaw());
    // The hook stands at the adjusted end, 300 - 9 - 100 = 191 across and 150 + 7 - 50 = 107 up,
    // not at the end that was passed in.
    EXPECT_EQ(listed[7][0], 191.0);
    EXPECT_EQ(listed[7][1], 107.0);
}

TEST(CustomLinePath, PresetArrowheadsFollowTheirTableAndOtherStylesBuildNothing)
{
    struct Case {
        uint32_t style;
        double shade;
        double width;
        const char* tags;
        std::vector<double> barb;
        std::vector<double> back;
    } const cases[] = {
        {1, 0, 0, "sr so sg lw rm rl rl rl cp fs er", {-20, 10}, {0, -20}},
        {2, 100, double(SmartShapeLineWidth), "sr so sg lw rm rl rl rl cp fs er", {-20, 10}, {0, -20}},
        {3, 0, 0, "sr so sg lw rm rl cv rl cp fs er", {-20, 10}, {4, -7, 0, -6, -4, -7}},
        {4, 0, 0, "sr so sg lw rm rl cv rl cp fs er", {-100, 50}, {20, -35, 0, -30, -20, -35}},
        {5, 0, 0, "sr so sg lw rm rl cv rl cp fs er", {-60, 30}, {12, -21, 0, -18, -12, -21}},
    };
    const EANGLE angle = EANGLE::FromRadians(0.5);
    // The outline starts at the tip. Style 1 goes to (-20, 10), down to (-20, -10) and back to (0,
    // 0). Styles 3 to 5 replace the straight back with a curve bent toward the tip, whose three
    // offsets add up to the same kind of drop: -7 - 6 - 7 = -20. Style 4 is style 3 five times as
    // large, and style 5 three times.
    for (const Case& c : cases) {
        SHAPEDEF shape;
        ASSERT_TRUE(BuildPresetArrowhead(shape, c.style, 30.5f, -12.0f, angle)) << c.style;
        EXPECT_EQ(shape.floatData, 1);
        EXPECT_EQ(ShapePathTags(shape), c.tags) << c.style;
        EXPECT_TRUE(ShapePathTerminated(shape));
        const auto listed = ListShapePath(shape);
        EXPECT_EQ(listed[0][0], 30.5);
        EXPECT_EQ(listed[0][1], -12.0);
        // The angle and the position go into the opening instruction, so the outline itself is the
        // same for any direction. The inner group keeps an angle of 0.
        EXPECT_EQ(int32_t(listed[0][8]), angle.GetRaw());
        EXPECT_EQ(listed[1][8], 0.0);
        EXPECT_EQ(listed[2][0], c.shade) << c.style;
        EXPECT_EQ(listed[3][0], c.width) << c.style;
        EXPECT_EQ(listed[4].words, (std::vector<double>{0, 0}));
        EXPECT_EQ(listed[5].words, c.barb) << c.style;
        EXPECT_EQ(listed[6].words, c.back) << c.style;
        // Back to the tip from the lower barb.
        EXPECT_EQ(listed[7].words, (std::vector<double>{-c.barb[0], c.barb[1]})) << c.style;
    }
    for (const uint32_t style : {0u, 6u, 0xFFFFFFFFu}) {
        SHAPEDEF shape;
        // The shape is given content first, to show that an unknown style empties it as well as
        // returning false. Float data is on afterwards even so.
        shape.AppendPlainGroup();
        EXPECT_FALSE(BuildPresetArrowhead(shape, style, 0.0f, 0.0f, EANGLE())) << style;
        EXPECT_EQ(shape.CountInstructions(), 0);
        EXPECT_EQ(shape.GetDataCount(), 0);
        EXPECT_EQ(shape.floatData, 1);
    }
}

TEST(CustomLinePath, ADrawnSegmentPathUsesTheStaffScaleAndPutsScaleAndColourBack)
{
    ScreenSurface surface(300, 300, 31022);
    ASSERT_TRUE(surface.BeginOutput(0, 290));
    SetDrawColor(RGB(1, 2, 3));
    // Read after output has begun, so the later comparison covers the draw call alone.
    const float beforeScales[3] = {GlobalGState.GetHorizontalScale(), GlobalGState.GetVerticalScale(),
                                   GlobalGState.GetScale()};
    SHAPEDEF shape = LinePathOf({0, 0}, {300, 0}, 1, HookedArrowLine());
    const float scales[2] = {50.0f, 50.0f};
    {
        RecordedDrawing recorded;
        EXPECT_TRUE(DrawSegmentPath(shape, {20, 40}, scales, 1, false, false));
        EXPECT_GT(recorded.CountOf(kDLPolyCurve), 0);
        EXPECT_EQ(PackedValue(shape.startObject.x), PackedValue(20.0));
        EXPECT_EQ(PackedValue(shape.startObject.y), PackedValue(40.0));
        // The bounds are kept at 100 percent: the 300-VVPU line.
        EXPECT_GE(shape.boundRect.right - shape.boundRect.left, 300 * 64);
    }
    EXPECT_FLOAT_EQ(GlobalGState.GetHorizontalScale(), beforeScales[0]);
    EXPECT_FLOAT_EQ(GlobalGState.GetVerticalScale(), beforeScales[1]);
    EXPECT_FLOAT_EQ(GlobalGState.GetScale(), beforeScales[2]);
    COLORREF colour = 0;
    GetDrawColor(&colour);
    EXPECT_EQ(colour, RGB(1, 2, 3));
    {
        RecordedDrawing recorded;
        // With these last three arguments the call still returns true, but no curve is recorded.
        EXPECT_TRUE(DrawSegmentPath(shape, {20, 40}, scales, 0, true, true));
        EXPECT_EQ(recorded.CountOf(kDLPolyCurve), 0);
    }
}

TEST_F(CustomLinePathTexts, TextsAreMeasuredInTheSmartShapeTextFontAndMissingOnesMeasureMinusOne)
{
    StoreShapeText(21, "W");
    StoreShapeText(22, "WWWWWWWW");
    const int32_t narrow = GetRawTextWidth(kCustomLineRawTextKind, 21);
    const int32_t wide = GetRawTextWidth(kCustomLineRawTextKind, 22);
    EXPECT_GT(narrow, 0);
    // Eight letters are compared with six widths rather than eight, which leaves room for
    // rounding.
    EXPECT_GT(wide, 6 * narrow);
    // Number 23 was not stored and 0 stands for no text. Both give -1, which differs from any real
    // width, so callers can test for it.
    EXPECT_EQ(GetRawTextWidth(kCustomLineRawTextKind, 23), -1);
    EXPECT_EQ(GetRawTextWidth(kCustomLineRawTextKind, 0), -1);
    // A bigger font measures wider.
    DefaultFonts[8].size = 24;
    EXPECT_GT(GetRawTextWidth(kCustomLineRawTextKind, 22), wide);
}

TEST_F(CustomLinePathTexts, TheFullCentreTextGivesWayToTheAbbreviatedOneAndNeitherFittingPlacesNone)
{
    const uint16_t full = StoreShapeText(31, "WWWWWWWW");
    const uint16_t abbreviated = StoreShapeText(32, "WW");
    const int32_t fullWidth = GetRawTextWidth(kCustomLineRawTextKind, full);
    const int32_t shortWidth = GetRawTextWidth(kCustomLineRawTextKind, abbreviated);
    ASSERT_GT(fullWidth, shortWidth);
    // The cases below use shortWidth - 1 as a length, and the last check relies on a width of 1
    // being too small for either text.
    ASSERT_GT(shortWidth, 1);
    struct Case {
        int32_t length;
        uint16_t full;
        uint16_t abbreviated;
        int32_t chosen;
    } const cases[] = {
        {fullWidth, full, abbreviated, 3},      {fullWidth - 1, full, abbreviated, 4},
        {shortWidth, full, abbreviated, 4},     {shortWidth - 1, full, abbreviated, -1},
        {fullWidth, 0, abbreviated, 4},         {fullWidth, full, 0, 3},
        {fullWidth, 99, abbreviated, 4},        {fullWidth, 0, 0, -1},
    };
    // The result is the reference number of the text: 3 for the full one, 4 for the abbreviated
    // one, -1 for none. A text exactly as wide as the length fits. A full text that is 0, or not
    // stored like 99, counts as not fitting, so the abbreviated one is tried next.
    for (const Case& c : cases)
        EXPECT_EQ(ChooseCenterText(c.length, c.full, c.abbreviated), c.chosen) << c.length << " " << c.full;

    // In a path: the chosen text sits halfway along the segment, turned with it.
    CustomLine line;
    line.SetTextRef(3, full);
    line.SetTextRef(4, abbreviated);
    line.SetTextOffset(4, {3, 8});
    // One unit short of the full width, so text 4 is placed, and with its own offset (3, 8).
    const SHAPEDEF fallsBack = LinePathOf({0, 0}, {fullWidth - 1, 0}, 1, line);
    EXPECT_EQ(ShapePathTags(fallsBack), "sr so lw rl st er so rm tb st");
    const auto listed = ListShapePath(fallsBack);
    EXPECT_EQ(listed[6][0], double(fullWidth - 1) / 2.0);
    EXPECT_EQ(listed[7].words, (std::vector<double>{3, 8}));
    EXPECT_EQ(listed[8].words, (std::vector<double>{2005, double(abbreviated), 2, 0, 2}));
    const SHAPEDEF none = LinePathOf({0, 0}, {shortWidth - 1, 0}, 1, line);
    EXPECT_EQ(ShapePathTags(none), "sr so lw rl st er");
    // A zero-length segment measures 1: nothing this wide fits.
    EXPECT_EQ(ShapePathTags(LinePathOf({50, 50}, {50, 50}, 1, line)), "sr so lw rl st er");
}

TEST_F(CustomLinePathTexts, TheLineKeepsClearOfItsTextsOnlyWhenItsFlagsAskAndTheTextMeasures)
{
    const uint16_t start = StoreShapeText(41, "WWW");
    const uint16_t cont = StoreShapeText(42, "W");
    const uint16_t end = StoreShapeText(43, "WW");
    const int32_t startWidth = GetRawTextWidth(kCustomLineRawTextKind, start);
    const int32_t contWidth = GetRawTextWidth(kCustomLineRawTextKind, cont);
    const int32_t endWidth = GetRawTextWidth(kCustomLineRawTextKind, end);
    ASSERT_GT(startWidth, contWidth);
    CustomLine line;
    line.SetTextRef(0, start);
    line.SetTextRef(1, cont);
    line.SetTextRef(2, end);
    struct Case {
        int16_t flag;
        int32_t kind;
        int32_t sx;
        int32_t ex;
    } const cases[] = {
        {0, 1, 0, 1000},
        {kCustomLineAfterStartText, 1, startWidth, 1000},
        {kCustomLineAfterStartText, 4, 0, 1000},
        {kCustomLineAfterContText, 4, contWidth, 1000},
        {kCustomLineAfterContText, 2, 0, 1000},
        {kCustomLineBeforeEndText, 3, 0, 1000 - endWidth},
        {kCustomLineBeforeEndText, 2, 0, 1000},
    };
    // The width is added at the left or taken off at the right only if the flag belongs to a text
    // this kind shows. The flag for the start text does nothing in kind 4, which shows the
    // continuation text, and the flag for the end text does nothing in kind 2.
    for (const Case& c : cases) {
        line.flag = c.flag;
        EPOINT s{}, e{};
        AdjustCustomLineEnds(&s, &e, {0, 0}, {1000, 0}, c.kind, line);
        EXPECT_EQ(s.x, c.sx) << c.flag << " kind " << c.kind;
        EXPECT_EQ(e.x, c.ex) << c.flag << " kind " << c.kind;
    }
    // A start text that cannot be laid out leaves the start where it is,
    // but its text instruction is still placed.
    line.SetTextRef(0, 49);
    line.flag = kCustomLineAfterStartText;
    EPOINT s{}, e{};
    AdjustCustomLineEnds(&s, &e, {0, 0}, {1000, 0}, 1, line);
    EXPECT_EQ(s.x, 0);
    const SHAPEDEF shape = LinePathOf({0, 0}, {1000, 0}, 1, line);
    const auto texts = LinePathAll(shape, "tb");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0][1], 49.0);
    EXPECT_EQ(texts[1].words, (std::vector<double>{2005, double(end), 1, 0, 1}));
}

TEST_F(CustomLinePathTexts, ALevelLineIgnoresTheEndsHeightAndOnlyTheCentreTextTurns)
{
    const uint16_t centre = StoreShapeText(51, "W");
    CustomLine line;
    line.SetTextRef(0, 0);
    line.SetTextRef(2, 0);
    // The centre text has to be stored, since its width decides whether it is placed. The end text
    // is measured only when a flag asks for it, and none is set here.
    line.SetTextRef(3, centre);
    const uint16_t end = 52;  // placed without measuring
    line.SetTextRef(2, end);
    line.SetTextOffset(2, {-4, 6});
    for (const bool level : {true, false}) {
        const SHAPEDEF shape = LinePathOf({100, 100}, {500, 400}, 1, line, level);
        EXPECT_EQ(ShapePathTags(shape), "sr so lw rl st er so rm tb st so rm tb st") << level;
        const auto listed = ListShapePath(shape);
        // The end point is 300 higher than the start, but a level line drops that and keeps the
        // run of 400.
        const double rise = level ? 0.0 : 300.0;
        EXPECT_EQ(listed[3].words, (std::vector<double>{400, rise}));
        // The end text stays level at the end point.
        EXPECT_EQ(listed[6][0], 400.0);
        EXPECT_EQ(listed[6][1], rise);
        EXPECT_EQ(listed[6][8], 0.0);
        EXPECT_EQ(listed[7].words, (std::vector<double>{-4, 6}));
        // The centre text halfway, turned by the line's angle.
        EXPECT_EQ(listed[10][0], 200.0);
        EXPECT_EQ(listed[10][1], rise / 2.0);
        EANGLE angle;
        angle.SetFromVectorD(rise, 400.0);
        EXPECT_EQ(int32_t(listed[10][8]), angle.GetRaw()) << level;
        // The angle is zero exactly in the level case, which ensures that the sloped case really
        // tests a turned text.
        EXPECT_EQ(level, angle.GetRaw() == 0);
    }
}

TEST_F(CustomLinePathTexts, ADrawnSegmentPathShowsTheLineAndItsTexts)
{
    CustomLine line;
    line.SetTextRef(0, StoreShapeText(61, "a"));
    line.SetTextRef(2, StoreShapeText(62, "b"));
    SHAPEDEF shape = LinePathOf({0, 0}, {600, 0}, 1, line);
    const float scales[2] = {100.0f, 100.0f};
    RecordedDrawing recorded;
    EXPECT_TRUE(DrawSegmentPath(shape, {30, 150}, scales, 1, false, false));
    // With no hooks or arrowheads the line is the one curve recorded. The strings are given a
    // lower limit only, so the count may be higher than one for each text.
    EXPECT_EQ(recorded.CountOf(kDLPolyCurve), 1);
    EXPECT_GE(recorded.CountOf(kDLDrawString), 2);
}
