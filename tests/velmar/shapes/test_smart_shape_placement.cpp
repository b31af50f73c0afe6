// Placing a smart shape system by system: the kind of segment each system
// holds, the control points of a segment, and the drawing and report of a
// segment inside and outside the update area.
#include <gtest/gtest.h>

#include <cmath>

#include "smart_shape_system_pages.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/timesig.h"
#include "velmar/shapes/smart_shape_placement.h"
#include "support/tracker_cells.h"

namespace smart_shape_placement_test {

// Places lines, slurs, bends and hairpins on a page of trackers and checks each step from measure
// numbers to report. ClassifySegment decides from a system's span which part of the shape it
// holds, and that kind is then handed to the geometry, control point and drawing calls.
// DrawAndReportSegment leaves its result in global report lists and consults the update area and
// unclipped flag in GlobalGState. The fixture therefore empties the lists before and after each
// test, and puts those two settings back when the test ends.
class SmartShapePlacement : public SmartShapeSystemPage {
protected:
    void SetUp() override
    {
        SmartShapeSystemPage::SetUp();
        // The lists outlive a test, so reports left over from an earlier one would upset the size
        // checks below.
        GetMultiReportLists().Clear();
        // Both settings are kept before a test body can change them, so that TearDown restores the
        // values found on entry.
        keptArea = GlobalGState.updateArea;
        keptUnclipped = GlobalGState.drawUnclipped;
        GlobalGState.SetScale(100.0f, true, false);
    }
    void TearDown() override
    {
        GlobalGState.updateArea = keptArea;
        GlobalGState.drawUnclipped = keptUnclipped;
        GetMultiReportLists().Clear();
        SmartShapeSystemPage::TearDown();
    }
    // Both ends lie on staff 1 and are attached to measures, so the last member of each SsEndPt is
    // a position within the measure. In the entry-attached shapes of the other tests the same
    // member is an entry number.
    SMARTSHAPE Line(int16_t startMeasure, int32_t startPosition, int16_t endMeasure, int32_t endPosition) const
    {
        return SystemPageShape(kSmartShapeSolidLine, false, SsEndPt{1, startMeasure, startPosition},
                               SsEndPt{1, endMeasure, endPosition});
    }

    GState::UpdateArea keptArea{};
    uint8_t keptUnclipped = 0;
};

}  // namespace smart_shape_placement_test

using namespace smart_shape_placement_test;

TEST_F(SmartShapePlacement, EachSystemHoldsItsPartOfTheShape)
{
    // The page has two measures to a system: 1-2, 3-4 and 5-6. A shape over measures 1 to 5 starts
    // before system 2 and ends after it, so system 2 holds a middle part and system 3 the last
    // one.
    const struct {
        int16_t startMeasure;
        int16_t endMeasure;
        int16_t system;
        int32_t kind;
    } cases[] = {
        {1, 2, 1, kSegmentWhole}, {1, 1, 1, kSegmentWhole}, {2, 3, 2, kSegmentLast},  {2, 3, 1, kSegmentFirst},
        {1, 5, 2, kSegmentMiddle}, {1, 5, 3, kSegmentLast}, {5, 6, 1, kSegmentNone},  {1, 2, 3, kSegmentNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Line(c.startMeasure, 0, c.endMeasure, 0).ClassifySegment(SystemSpan(c.system)), c.kind)
            << c.startMeasure << "-" << c.endMeasure << " on " << c.system;
    SMARTSHAPE unset = Line(1, 0, 2, 0);
    // An end with inst 0 counts as not set, so the answer is none although measures 1 to 2 would
    // otherwise make a whole segment on system 1.
    unset.endTermSeg.endPt.inst = 0;
    EXPECT_EQ(unset.ClassifySegment(SystemSpan(1)), kSegmentNone);
}

TEST_F(SmartShapePlacement, InASplitMeasureAnEndBeforeTheSplitBelongsToThePreviousSystem)
{
    // Measure 3 is split: its first part ends system 1, the rest opens system 2.
    IMTRACKER part;
    part.system = 1;
    part.staff = 1;
    part.slot = 1;
    part.measure = 3;
    part.left = 500;
    part.width = 100;
    part.flags = 0x0001;
    // The width of the first part equals the continuedOffset given to the rest below, so both
    // halves agree on where the measure is cut.
    part.splitWidth = 300;
    trackers.InsertTracker(part);
    IMTRACKER* rest = trackers.GetTrackerToChange(trackers.FindTrackerInRange(2, 1, 3, nullptr));
    ASSERT_NE(rest, nullptr);
    rest->continuedOffset = 300;
    SmartShapeSystemSpan second = SystemSpan(2);
    // Set by hand because classification relies on this flag: the position of an end inside the
    // first measure is compared with the split only when the span says that measure is split.
    second.firstSplit = 1;
    // The split has to fall strictly inside the measure. Otherwise the positions 0 and whole - 1
    // used below would not lie on opposite sides of it.
    const int32_t split = rest->GetFirstPosition();
    ASSERT_GT(split, 0);
    const int32_t whole = TIMESIG(1, 3).GetMeasureDuration();
    ASSERT_LT(split, whole);

    // Position 0 is before the split, so the start belongs to system 1 and system 2 gets the last
    // part. Position whole - 1 is after it, so start and end both lie on system 2. With the end in
    // measure 6 and the start before the split, system 2 is in the middle.
    EXPECT_EQ(Line(3, 0, 4, 0).ClassifySegment(second), kSegmentLast) << "starts before the split";
    EXPECT_EQ(Line(3, whole - 1, 4, 0).ClassifySegment(second), kSegmentWhole);
    EXPECT_EQ(Line(3, 0, 6, 0).ClassifySegment(second), kSegmentMiddle);
    EXPECT_EQ(Line(3, 0, 4, 0).ClassifySegment(SystemSpan(1)), kSegmentNone)
        << "without the split flag system 1 does not claim measure 3";

    // An entry-attached end lies where its entry was drawn.
    const SMARTSHAPE slur = SystemPageShape(kSmartShapeSlurUp, true, SsEndPt{1, 3, 50}, SsEndPt{1, 4, 51});
    EXPECT_EQ(slur.ClassifySegment(second), kSegmentLast) << "an end entry drawn nowhere is off the system";
    // Entry 50 is the slur's start. Entry 51 is never drawn in this test, so the changes in the
    // answers come from where entry 50 is drawn.
    ENTREPORT drawn;
    drawn.staff = 1;
    drawn.measure = 3;
    drawn.entryNumber = 50;
    drawn.noteTable.resize(1);
    drawn.noteCount = 1;
    AddCellEntryReport(trackers, 1, 1, 3, drawn);
    EXPECT_EQ(slur.ClassifySegment(second), kSegmentLast) << "drawn before the break";
    // The report on system 1 is removed before the same entry is added to system 2. Otherwise the
    // entry would be found on both sides of the break.
    trackers.ClearTrackerEntryReports(1, 1, 3);
    AddCellEntryReport(trackers, 2, 1, 3, drawn);
    EXPECT_EQ(slur.ClassifySegment(second), kSegmentWhole) << "drawn after the break";
}

TEST_F(SmartShapePlacement, SystemSpanComesFromTheTrackers)
{
    SmartShapeSystemSpan span;
    ASSERT_TRUE(trackers.GetSystemSpan(2, &span));
    EXPECT_EQ(span.system, 2);
    EXPECT_EQ(span.firstMeasure, 3);
    EXPECT_EQ(span.lastMeasure, 4);
    EXPECT_EQ(span.left, 100);
    EXPECT_EQ(span.right, 500);
    EXPECT_EQ(span.firstSplit, 0);
    EXPECT_FALSE(trackers.GetSystemSpan(9, &span));

    // Starts at zero so that the values checked below must have been written by the call.
    float scales[2] = {0.0f, 0.0f};
    IMTRACKER* tracker = trackers.GetTrackerToChange(trackers.FindTrackerInRange(2, 1, 3, nullptr));
    tracker->systemScale = 75.0f;
    tracker->staffScale = 80.0f;
    ASSERT_TRUE(GetTrackerScales(SystemSpan(2), 1, scales));
    EXPECT_FLOAT_EQ(scales[0], 75.0f);
    EXPECT_FLOAT_EQ(scales[1], 80.0f);
    EXPECT_FALSE(GetTrackerScales(SystemSpan(2), 7, scales));
    // A failed lookup still writes: the first scale goes from the 75 of the previous call to 100.
    // Staff 7 has no tracker on this system, which is why the call answers false.
    EXPECT_FLOAT_EQ(scales[0], 100.0f);
}

TEST_F(SmartShapePlacement, CurvedBendEndingLowerGetsScaledDefaultControls)
{
    const SMARTSHAPE bend = SystemPageShape(kSmartShapeBendCurved, true, SsEndPt{1, 1, 1}, SsEndPt{1, 1, 2});
    SSDRAWCONTEXT_BENDCURVE context;
    // The default controls are fractions of the segment's width and height in 2048ths. For 512
    // across and 100 down, control1.x is 512 * 2048 / 2048 = 512 and control2.y is 100 * 1024 /
    // 2048 = 50. With no extent both sides count as 1, and -1024 / 2048 = -0.5 comes out as -1. An
    // end at the same height is treated like a higher one.
    const struct {
        EPOINT end;
        EPOINT control1;
        EPOINT control2;
    } cases[] = {
        {{512, -100}, {512, 0}, {0, 50}},     // lower: (2048, 0) and (0, 1024) over 2048
        {{1024, 200}, {1024, 0}, {0, -100}},  // higher: (0, -1024)
        {{0, 0}, {1, 0}, {0, -1}},            // width and height at least 1
    };
    for (const auto& c : cases) {
        SmartShapeSegment segment;
        segment.start = EPOINT{0, 0};
        segment.end = c.end;
        GetSegmentControlPoints(bend, nullptr, kSegmentWhole, context, segment);
        EXPECT_EQ(segment.control1.x, c.control1.x) << c.end.x;
        EXPECT_EQ(segment.control1.y, c.control1.y) << c.end.x;
        EXPECT_EQ(segment.control2.x, c.control2.x) << c.end.x;
        EXPECT_EQ(segment.control2.y, c.control2.y) << c.end.x;
        // Zero marks these controls as type defaults; an accepted user adjustment would set it to
        // 1.
        EXPECT_EQ(segment.controlAdjusted, 0);
    }
}

TEST_F(SmartShapePlacement, ToolControlPointsAreTheAcceptedAdjustmentOrTheTypeDefaults)
{
    const SMARTSHAPE hairpin = SystemPageShape(kSmartShapeCrescendo, false, SsEndPt{1, 1, 0}, SsEndPt{1, 2, 0});
    SSDRAWCONTEXT plain;
    // Filled with 9 so that an output left alone cannot pass for a default of 0.
    int32_t out[4] = {9, 9, 9, 9};
    // False means that no adjustment was accepted, yet the defaults are written all the same. The
    // empty SsCtlPtAdj lacks the user-set flag, and it is that flag which makes the next call take
    // 5, 6, 7 and 8 unchanged.
    EXPECT_FALSE(hairpin.GetSegmentCtlPoints(plain, SystemSpan(1), SsCtlPtAdj{}, out, startSpec, endSpec));
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 36) << "the default hairpin opening";
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 0);
    EXPECT_TRUE(hairpin.GetSegmentCtlPoints(plain, SystemSpan(1), SsCtlPtAdj{5, 6, 7, 8, kSmartShapeAdjUserSet}, out,
                                            startSpec, endSpec));
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[1], 6);
    EXPECT_EQ(out[2], 7);
    EXPECT_EQ(out[3], 8);
    SsCtlPtAdj none;
    // A hairpin is not a slur, so the slur defaults refuse it.
    EXPECT_FALSE(hairpin.ComputeDefaultSlurControls(plain, kSegmentWhole, SystemSpan(1), &none, startSpec, endSpec));
}

TEST_F(SmartShapePlacement, SlurControlXIsAFractionOfTheChord)
{
    SMARTSHAPE slur = SystemPageShape(kSmartShapeSlurUp, true, SsEndPt{1, 1, 1}, SsEndPt{1, 1, 2});
    // The x values are 2048ths of the chord and the y values plain distances. 1024 is half and
    // -512 a quarter backwards: a chord of 300 gives 150 and -75, a chord of 1000 gives 500 and
    // -250, and y stays 40 for both.
    slur.fullCtlPtAdj = SsCtlPtAdj{1024, 40, -512, 40, kSmartShapeAdjUserSet};
    const SSDRAWCONTEXT_SLUR above(1, 0, 1);
    for (const int32_t chord : {300, 1000}) {
        SmartShapeSegment segment;
        // The start is away from 0, so using end.x in place of the distance between the ends would
        // give a wrong fraction.
        segment.start = EPOINT{50, 0};
        segment.end = EPOINT{50 + chord, 0};
        GetSegmentControlPoints(slur, nullptr, kSegmentWhole, above, segment);
        EXPECT_EQ(segment.control1.x, chord / 2);
        EXPECT_EQ(segment.control2.x, -chord / 4);
        EXPECT_EQ(segment.control1.y, 40);
        EXPECT_EQ(segment.controlAdjusted, 1);
    }
    // The slanted chord: 300 across, 400 up.
    slur.flag |= kSmartShapeSlantedChord;
    SmartShapeSegment segment;
    segment.start = EPOINT{0, 0};
    segment.end = EPOINT{300, 400};
    GetSegmentControlPoints(slur, nullptr, kSegmentWhole, above, segment);
    // With the slanted flag the fraction is taken of the chord's true length, 500, which gives
    // 250. The horizontal distance of 300 would give 150.
    EXPECT_EQ(segment.control1.x, 250);
}

TEST_F(SmartShapePlacement, ControlAdjustmentMadeBelowAppliesNegatedOnASlurAbove)
{
    SMARTSHAPE slur = SystemPageShape(kSmartShapeSlurAuto, true, SsEndPt{1, 1, 1}, SsEndPt{1, 4, 2});
    // A first segment reads the adjustment kept with the shape's start, while a whole segment
    // reads fullCtlPtAdj. The connect-below flag records the side on which the offsets were made,
    // so for a slur above, -30 and -20 turn into 30 and 20.
    slur.startTermSeg.ctlPtAdj = SsCtlPtAdj{0, -30, 0, -20, kSmartShapeAdjUserSet | kSsConnectBelow};
    const SSDRAWCONTEXT_SLUR above(1, 0, 1);
    SmartShapeSegment segment;
    segment.end = EPOINT{400, 0};
    GetSegmentControlPoints(slur, nullptr, kSegmentFirst, above, segment);
    EXPECT_EQ(segment.control1.y, 30);
    EXPECT_EQ(segment.control2.y, 20);
    EXPECT_EQ(segment.controlAdjusted, 1);
}

TEST_F(SmartShapePlacement, SegmentOutsideTheUpdateAreaIsNeitherDrawnNorReported)
{
    SMARTSHAPE line = Line(1, 0, 2, 0);
    const uint16_t id = line.CreateWithMarks();
    ASSERT_NE(id, 0);
    // Loaded under its new number, so that the report below can be matched by that id.
    ASSERT_TRUE(line.Load(id));
    // Only the top of the page is being repainted: system 1 lies below it.
    GlobalGState.updateArea = GState::UpdateArea{0, 400, 2000, 0};
    const SmartShapeSystemSpan span = SystemSpan(1);
    const int32_t kind = line.ClassifySegment(span);
    ASSERT_EQ(kind, kSegmentWhole);

    GlobalGState.drawUnclipped = 0;
    line.DrawAndReportSegment(nullptr, 0, startSpec, endSpec, kind, span, false, true, 0);
    EXPECT_TRUE(GetMultiReportLists().measAttached.empty());

    // The flag overrides the area test: the same segment outside the same area is now reported.
    // The final argument, 17, comes back as the report's reference.
    GlobalGState.drawUnclipped = 1;
    line.DrawAndReportSegment(nullptr, 0, startSpec, endSpec, kind, span, false, true, 17);
    ASSERT_EQ(GetMultiReportLists().measAttached.size(), 1u);
    const Meas_Att_Smartshape_Object& report = GetMultiReportLists().measAttached.front();
    EXPECT_EQ(report.shapeId, id);
    EXPECT_EQ(report.system, 1);
    EXPECT_EQ(report.reportReference, 17);
    EXPECT_EQ(report.firstMeasure, 1);
    EXPECT_EQ(report.secondMeasure, 2);
    EXPECT_EQ(report.direction, 0);
    EXPECT_EQ(report.GetOwnerToolId(), 33212) << "solid lines belong to their tool";

    // Inside the area it is reported without the flag.
    GetMultiReportLists().Clear();
    GlobalGState.drawUnclipped = 0;
    // The area now reaches from y 0 down to -5000 and takes in the line, whose ends lie at -1000.
    // The earlier one covered 400 down to 0 and left it out.
    GlobalGState.updateArea = GState::UpdateArea{0, 0, 2000, -5000};
    line.DrawAndReportSegment(nullptr, 0, startSpec, endSpec, kind, span, false, true, 0);
    EXPECT_EQ(GetMultiReportLists().measAttached.size(), 1u);
}

TEST_F(SmartShapePlacement, NothingHappensForASystemWithoutTheShape)
{
    SMARTSHAPE line = Line(1, 0, 2, 0);
    const uint16_t id = line.CreateWithMarks();
    ASSERT_TRUE(line.Load(id));
    // With the area test switched off, the empty list can only be due to the segment kind.
    GlobalGState.drawUnclipped = 1;
    line.DrawAndReportSegment(nullptr, 0, startSpec, endSpec, kSegmentNone, SystemSpan(3), false, true, 0);
    EXPECT_TRUE(GetMultiReportLists().measAttached.empty());
}

TEST_F(SmartShapePlacement, ComputedLineTakesItsEndsFromItsMeasures)
{
    SMARTSHAPE line = Line(1, 0, 2, 0);
    SmartShapeSegment segment;
    float scales[2] = {100.0f, 100.0f};
    // The 9s show that both outputs are written. Direction 0 and bend -1 are also what a plain
    // drawing context starts with.
    int32_t direction = 9;
    int16_t bend = 9;
    ASSERT_TRUE(line.ComputeSegmentGeometry(nullptr, kSegmentWhole, SystemSpan(1), &segment, scales, &direction,
                                            &bend, startSpec, endSpec));
    EXPECT_EQ(direction, 0);
    EXPECT_EQ(bend, -1);
    EXPECT_EQ(segment.start.y, -1000);
    EXPECT_EQ(segment.end.y, -1000);
    EXPECT_EQ(segment.control1.x, 0) << "a plain line has no default controls";
}

TEST_F(SmartShapePlacement, SlurOffsetsApplyAlongTheTurnedChord)
{
    const SMARTSHAPE slur = SystemPageShape(kSmartShapeSlurUp, false, SsEndPt{1, 1, 0}, SsEndPt{1, 1, 0});
    SSDRAWCONTEXT_SLUR above(1, 0, 1);
    SmartShapeSegment segment;
    segment.start = EPOINT{0, 0};
    segment.end = EPOINT{300, 400};  // a chord of 500, turned by atan(4/3)
    segment.control1 = EPOINT{100, 50};
    segment.control2 = EPOINT{-100, 50};
    // Controls go in along the chord and come out turned, with cosine 0.6 and sine 0.8. control1
    // (100, 50) becomes (60 - 40, 80 + 30) = (20, 110). control2 is first taken from the end of
    // the 500 chord, (400, 50), and becomes (240 - 40, 320 + 30) = (200, 350). Both results are
    // measured from the start, here the origin, while the end points stay where they were.
    ShapeSlurSegment(slur, above, startSpec, endSpec, segment);
    EXPECT_EQ(segment.start.x, 0);
    EXPECT_EQ(segment.start.y, 0);
    EXPECT_EQ(segment.end.x, 300);
    EXPECT_EQ(segment.end.y, 400);
    EXPECT_EQ(segment.control1.x, 20);
    EXPECT_EQ(segment.control1.y, 110);
    EXPECT_EQ(segment.control2.x, 200);
    EXPECT_EQ(segment.control2.y, 350);
}
