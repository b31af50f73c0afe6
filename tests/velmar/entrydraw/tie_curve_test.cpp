// Tie curves: contours by span, the alteration's contour, staff-line
// avoidance, the path's instruction and the signature gap.
#include <gtest/gtest.h>

#include "velmar/reports/staff_tracker.h"
#include "velmar/entry/tie_alter.h"
#include "velmar/entrydraw/tie_curve.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "support/packed_value.h"

namespace tie_curve_test {

// The tie options and the contour table are globals that the tests overwrite freely. The fixture
// keeps a copy of them, puts the tabled defaults in force before each test body and restores the
// copy afterwards, so the numbers expected below are worked from those defaults.
class TieCurveShape : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Capturing has to come first: once the defaults are applied, the settings found on entry
        // are gone and TearDown would restore the wrong ones.
        saved.CaptureFromGlobals();
        DocOptions98To100 defaults;
        defaults.SetDefaults(0);
        defaults.ApplyToGlobals();
    }
    void TearDown() override
    {
        saved.ApplyToGlobals();
        // The signature test makes a list on its own stack current. That list is destroyed by now,
        // so the pointer must not outlive the test.
        SetCurrentTrackerList(nullptr);
    }
    DocOptions98To100 saved;
};

// Runs the computation for a level chord and hands back only the report, whose words 1 and 4 are
// the heights at the start and end control points.
TieReportedContour TieCurveContourFor(int32_t span, bool over, const TIEALTER* alter = nullptr)
{
    TieCurve curve;
    TieReportedContour reported;
    ComputeTieControlPoints(&curve, &reported, 100, 100 + span, 0, 0, over, alter, false);
    return reported;
}

}  // namespace tie_curve_test

using namespace tie_curve_test;

TEST_F(TieCurveShape, ContoursAreChosenByTheSpanBetweenTheEndPoints)
{
    struct Case {
        const char* what;
        int32_t span;
        bool interpolate;
        int16_t height;
    };
    // The default contours give the heights: 18 for contour 0, 36 for contour 1 at span 288, 50
    // for contour 2. Half way between the first two is (18 + 36) / 2 = 27. With interpolation off,
    // 200 and 400 both take contour 1 whole, though they lie on either side of its span.
    const Case cases[] = {
        {"short", 100, true, 18},
        {"on contour 1's span", 288, true, 36},
        {"half way from 0 to 1", 231, true, 27},
        {"between 0 and 1, interpolation off", 200, false, 36},
        {"between 1 and 2, interpolation off", 400, false, 36},
        {"long", 900, true, 50},
    };
    for (const Case& c : cases) {
        DocTieOptions.interpolateContours = c.interpolate;
        const TieReportedContour reported = TieCurveContourFor(c.span, true);
        EXPECT_EQ(reported.words[1], c.height) << c.what;
        EXPECT_EQ(reported.words[4], c.height) << c.what;
    }
}

TEST_F(TieCurveShape, ControlPointsSitInsideTheEndsAndBendByTheDirection)
{
    TieCurve curve;
    TieReportedContour reported;
    ComputeTieControlPoints(&curve, &reported, 100, 388, 10, 20, false, nullptr, false);
    // 409 / 2048 of 288 is 57.5, rounded away from zero.
    EXPECT_EQ(curve.points[1].x, 158);
    // The ends lie at different ys, 10 and 20, so measuring from the wrong one would show: 20 - 36
    // is -16, not the -26 expected here.
    EXPECT_EQ(curve.points[1].y, 10 - 36);
    EXPECT_EQ(curve.points[2].x, 388 - 58);
    EXPECT_EQ(curve.points[2].y, 10 - 36) << "both heights from the start y";
    EXPECT_EQ(reported.words[0], 409);
    EXPECT_EQ(reported.words[1], 36) << "reported as a magnitude";
    // Word 0 holds the inset as a ratio in 2048ths, word 2 the same inset as the distance applied.
    EXPECT_EQ(reported.words[2], 58);

    // Mode 0 reads the inset as a distance, 8, whatever the span. The report still gives a ratio:
    // 56.9, rounded to 57.
    DocTieOptions.insetMode = 0;
    ComputeTieControlPoints(&curve, &reported, 100, 388, 10, 20, true, nullptr, false);
    EXPECT_EQ(curve.points[1].x, 108) << "the fixed inset";
    EXPECT_EQ(reported.words[0], 57) << "8 x 2048 / 288";
}

TEST_F(TieCurveShape, AnAlterationsContourReplacesTheTableAndSecondHalvesMayUseTheirOwn)
{
    TIEALTER alter;
    // With fixed insets the two ratio fields hold plain distances: 20 in from the start gives x
    // 20, 10 back from the end gives 200 - 10 = 190. The two sides keep separate heights.
    alter.cpFlag = kTieContourInForce | kTieContourFixedInsets;
    alter.insetRatio1 = 20;
    alter.height1 = 30;
    alter.insetRatio2 = 10;
    alter.height2 = 40;
    TieCurve curve;
    TieReportedContour reported;
    ComputeTieControlPoints(&curve, &reported, 0, 200, 0, 0, false, &alter, false);
    EXPECT_EQ(curve.points[1].x, 20);
    EXPECT_EQ(curve.points[1].y, -30);
    EXPECT_EQ(curve.points[2].x, 190);
    EXPECT_EQ(curve.points[2].y, -40);
    EXPECT_EQ(reported.words[4], 40);

    // With this option on and the last argument true, contour 3 is used whatever the span is. By
    // its span of 900 the tie would otherwise get height 50, so the odd value 11 shows where the
    // height came from.
    DocTieOptions.fixedEndPieceContour = true;
    TieContours[3].left.height = 11;
    ComputeTieControlPoints(&curve, &reported, 0, 900, 0, 0, true, nullptr, true);
    EXPECT_EQ(curve.points[1].y, 11);
}

TEST_F(TieCurveShape, AnUnderTieJustAboveAStaffLineMovesToTheMiddleOfTheSpace)
{
    DocTieOptions.avoidStaffLines = 1;
    // Staff reference 0, lines every 24 below it: the line at -48. The
    // peak's edge P0.y + (P1.y - P0.y) x 3/4 + 2.25 must be -45.
    TieCurve curve;
    curve.points[0] = {0, -36};
    curve.points[3] = {200, -36};
    curve.points[1] = {40, -51};  // -36 - 11.25 + 2.25 = -45
    curve.points[2] = {160, -51};
    AvoidStaffLines(&curve, 0, nullptr, 0, 0);
    // The control points move by 12 but the peak by three quarters of that, 9. Its edge goes from
    // -45 to -36, half way between the lines at -48 and -24.
    EXPECT_EQ(curve.points[1].y, -51 + 12);
    EXPECT_EQ(curve.points[2].y, -51 + 12);
    EXPECT_LT(curve.points[1].y + curve.points[2].y, curve.points[0].y + curve.points[3].y) << "still under";

    TIEALTER keepsOut;
    keepsOut.flag = kTieAlterKeepsOut;
    // The first call has already moved this curve, so the copy needs its heights set back to -51
    // before it can show that the alteration's flag stops the move.
    TieCurve untouched = curve;
    untouched.points[1].y = untouched.points[2].y = -51;
    AvoidStaffLines(&untouched, 0, &keepsOut, 0, 0);
    EXPECT_EQ(untouched.points[1].y, -51);
}

TEST_F(TieCurveShape, TheClearanceModeMovesOnlyATieTooCloseToALine)
{
    DocTieOptions.avoidStaffLines = 2;
    DocTieOptions.staffLineClearance = 8;
    TieCurve close;
    close.points[0] = {0, -36};
    close.points[3] = {200, -36};
    close.points[1] = close.points[2] = {0, -51};  // edge 3 above the line at -48
    AvoidStaffLines(&close, 0, nullptr, 0, 0);
    // The edge lacks 8 - 3 = 5 of clearance. As the peak follows the control points by only three
    // quarters, they must move 5 x 4 / 3 = 6.67, rounded to 7.
    EXPECT_EQ(close.points[1].y, -51 + 7) << "round((8 - 3) x 4 / 3)";

    TieCurve clear;
    clear.points[0] = {0, -36};
    clear.points[3] = {200, -36};
    clear.points[1] = clear.points[2] = {0, -39};  // edge 12 above: clear already
    AvoidStaffLines(&clear, 0, nullptr, 0, 0);
    EXPECT_EQ(clear.points[1].y, -39);
}

TEST_F(TieCurveShape, ThePathIsOneTieInstructionShearedAlongTheChord)
{
    TieCurve curve;
    curve.points[0] = {10, 0};
    curve.points[1] = {30, 20};
    curve.points[2] = {90, 20};
    curve.points[3] = {110, 10};
    SHAPEDEF shape;
    BuildTiePath(shape, curve);
    ASSERT_EQ(shape.CountInstructions(), 3);
    EXPECT_EQ(shape.GetInstruction(0)->tag, kPathStartObject);
    EXPECT_EQ(shape.GetInstruction(2)->tag, kPathFill);
    const PATHINST* tie = shape.GetInstruction(1);
    ASSERT_EQ(tie->tag, kPathTie);
    ASSERT_EQ(tie->numData, 8);
    const PATHDATA* d = shape.GetInstructionData(1);
    // The first six words are three steps from point to point, with the chord's rise of 10 over
    // 100 added to the heights. At 20 along, the height is 20 + 2 = 22; at 80 along it is 20 + 8 =
    // 28, a step of 6; the last step, 10 - 28 = -18, lands on the end point.
    const int32_t expected[8] = {20, 22, 60, 6, 20, -18, 6, 6};
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(PackedValue(d[i].l), expected[i]) << i;

    TieCurve point;
    point.points[1] = {0, 5};
    point.points[2] = {0, 5};
    SHAPEDEF flat;
    BuildTiePath(flat, point);
    const PATHDATA* f = flat.GetInstructionData(1);
    EXPECT_EQ(PackedValue(f[4].l), 1) << "a span of 0 still ends one unit on";
    EXPECT_EQ(f[5].l, -5);
}

TEST_F(TieCurveShape, AKeyAndTimeSignatureOpeningTheNextMeasureMakeOneGap)
{
    IMTREPORTLIST list;
    IMTRACKER next;
    next.system = 1;
    next.staff = 2;
    next.measure = 8;
    list.AddTracker(next);
    // The tracker must be in the list before its bounds are set, since index 0 addresses it there.
    // These calls take left, right, top, bottom, while ERECT takes left, top, right, bottom.
    list.SetTrackerKeySigBounds(0, 400, 430, 24, -72);
    list.SetTrackerTimeSigBounds(0, 440, 460, 0, -48);
    SetCurrentTrackerList(&list);

    TIEINFO tie{};
    tie.kind = kTieIntoNextMeasure;
    tie.systemId = 1;
    tie.staffId = 2;
    tie.measure = 7;
    ERECT gap;
    ASSERT_TRUE(ComputeSignatureGap(tie, &gap, nullptr));
    // The gap is the union of both signatures, widened by 12 on the left and right only. The key
    // signature's taller 24 to -72 encloses the time signature's 0 to -48.
    EXPECT_EQ(gap, ERECT(400 - 12, 24, 460 + 12, -72));

    TIEALTER noKeyBreak;
    // Each signature has its own break mode in the alteration. With the key's off, the gap shrinks
    // to the time signature; with both off there is no gap at all.
    noKeyBreak.SetFlagBits3to4Mode(kTieModeOff);
    ASSERT_TRUE(ComputeSignatureGap(tie, &gap, &noKeyBreak));
    EXPECT_EQ(gap, ERECT(440 - 12, 0, 460 + 12, -48));
    noKeyBreak.SetFlagBits1to2Mode(kTieModeOff);
    EXPECT_FALSE(ComputeSignatureGap(tie, &gap, &noKeyBreak));

    tie.kind = kTieWithinFrame;
    EXPECT_FALSE(ComputeSignatureGap(tie, &gap, nullptr));
    tie.kind = kTieIntoNextMeasure;
    tie.measure = 8;
    EXPECT_FALSE(ComputeSignatureGap(tie, &gap, nullptr)) << "no tracker for measure 9";
}

TEST_F(TieCurveShape, ARenderedTieAnswersItsBoundsAlsoAroundAGap)
{
    TieCurve curve;
    curve.points[0] = {0, 0};
    curve.points[1] = {60, 30};
    curve.points[2] = {240, 30};
    curve.points[3] = {300, 0};
    const ERECT whole = RenderTieCurve(curve, nullptr, 100.0f, 100.0f);
    ASSERT_FALSE(whole.IsEmpty());
    EXPECT_LE(whole.left, 0);
    // The bounds are in 64ths of the curve's units, and the right edge may fall short by one whole
    // unit.
    EXPECT_GE(whole.right, 300 * 64 - 64);
    // Cuts the middle out of a curve running from 0 to 300, leaving a piece on each side to answer
    // bounds.
    const ERECT gap(140, 100, 160, -100);
    const ERECT around = RenderTieCurve(curve, &gap, 100.0f, 100.0f);
    EXPECT_FALSE(around.IsEmpty());
}
