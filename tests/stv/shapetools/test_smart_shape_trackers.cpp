// The arithmetic of the smart-shape trackers, nudges and drags: control
// points, breaks, the start zone of a new shape, the pull-back of a shape
// released off its page, the nudge step and the direction commands.
#include "smart_shape_tool_page.h"

#include "stv/shapetools/smart_shape_creation.h"
#include "stv/shapetools/smart_shape_nudge.h"
#include "stv/shapetools/smart_shape_trackers.h"
#include "stv/shapetools/whole_shape_drag.h"
#include "velmar/reports/page_device_rect.h"
#include "velmar/reports/page_report_lists.h"
#include "velmar/reports/report_objects.h"
#include "velmar/reports/tracker_hit_lists.h"
#include "velmar/reports/tracker_hit_tests.h"

namespace {

// Feeds literal positions to the functions behind smart-shape drags, nudges and creation and
// compares the results with values worked out by hand. The plain tests build an SSEDIT or
// SMARTSHAPE locally and change it call by call, so later checks in a test often rest on what
// earlier calls left. The SmartShapeMoves tests also depend on the pages placed by the fixture and
// on the global scale, which must be set before the conversions they check. Adj packs two
// control-point offsets into one value for the table rows.
SsCtlPtAdj Adj(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    SsCtlPtAdj a;
    a.x1offset = x1;
    a.y1offset = y1;
    a.x2offset = x2;
    a.y2offset = y2;
    return a;
}

}  // namespace

// Each row starts again from the same offsets. The handle kind and the two keys are first turned
// into the axes that may move, and the drag then sees those axes instead of the keys.
TEST(SmartShapeTrackerSteps, ControlPointsMoveBySlurFractionsVvpuAndSymmetry)
{
    const SsCtlPtAdj start = Adj(100, 50, -100, 60);
    const struct {
        int32_t kind;
        bool shift;
        bool alt;
        bool slur;
        // Slur rows scale a horizontal movement by 2048 over this length: -5 over 1024 becomes -10
        // and takes the right point from -100 to -110. The other rows pass 0 and use the movement
        // as it is.
        int32_t length;
        double dx;
        double dy;
        SsCtlPtAdj expected;
    } cases[] = {
        // Horizontally in 1/2048 of a 1024-long segment: 10 VVPU are 20 units.
        {kSsKindLeftControl, false, false, true, 1024, 10, 0, Adj(120, 50, -100, 60)},
        {kSsKindLeftControl, false, false, true, 1024, 0, 7, Adj(100, 57, -100, 60)},
        // Alt: the other point the opposite way horizontally, the same way vertically.
        {kSsKindLeftControl, false, true, true, 1024, 10, 7, Adj(120, 57, -120, 67)},
        {kSsKindRightControl, false, true, true, 1024, -5, -3, Adj(110, 47, -110, 57)},
        {kSsKindRightControl, false, false, false, 0, 4, 2, Adj(100, 50, -96, 62)},
        // The both-points handle moves vertically unless Shift was held.
        {kSsKindBothControls, false, false, true, 1024, 10, 4, Adj(100, 54, -100, 64)},
        {kSsKindBothControls, true, false, true, 1024, 10, 4, Adj(120, 54, -80, 64)},
        // The hairpin opening moves by twice the vertical movement, never horizontally.
        {kSsKindOpeningLeft, false, false, false, 0, 30, 5, Adj(100, 60, -100, 60)},
        {kSsKindOpeningRight, false, false, false, 0, 0, -5, Adj(100, 40, -100, 60)},
        {kSsKindHeight, false, false, false, 0, 9, 3, Adj(100, 53, -100, 63)},
        // Halves round away from zero.
        {kSsKindLeftControl, false, false, false, 0, 2.5, -2.5, Adj(103, 47, -100, 60)},
    };
    for (const auto& c : cases) {
        const ControlPointAxes axes = ControlPointAxesFor(c.kind, c.shift, c.alt);
        // The movement is rounded before it is added: -2.5 becomes -3 and takes 50 to 47, where
        // rounding the sum 47.5 would give 48.
        const SsCtlPtAdj got = ControlPointsAfterDrag(c.kind, axes, start, c.dx, c.dy, c.slur, c.length);
        EXPECT_EQ(got.x1offset, c.expected.x1offset) << c.kind << " " << c.dx;
        EXPECT_EQ(got.y1offset, c.expected.y1offset) << c.kind << " " << c.dy;
        EXPECT_EQ(got.x2offset, c.expected.x2offset) << c.kind;
        EXPECT_EQ(got.y2offset, c.expected.y2offset) << c.kind;
    }
    const ControlPointAxes none = ControlPointAxesFor(kSsKindCentre, true, true);
    EXPECT_FALSE(none.horizontal || none.vertical);
}

// The x offset is the distance along the chord in 2048ths of its length, the y offset the plain
// distance at right angles to it. The right point is measured back from the chord's end, hence its
// sign: 750 - 1000 = -250, and -250 * 2048 / 1000 = -512.
TEST(SmartShapeTrackerSteps, SlurControlPointsAreStoredAlongTheChord)
{
    int32_t length = 0;
    // A level chord of 1000: a control point 250 in and 80 up is 512 units.
    SsCtlPtAdj level = SlurControlValues({0, 0}, {1000, 0}, {250, 80}, {750, 80}, &length);
    EXPECT_EQ(length, 1000);
    EXPECT_EQ(level.x1offset, 512);
    EXPECT_EQ(level.y1offset, 80);
    EXPECT_EQ(level.x2offset, -512);
    EXPECT_EQ(level.y2offset, 80);
    // The same slur turned by a right angle gives the same values.
    SsCtlPtAdj steep = SlurControlValues({0, 0}, {0, 1000}, {-80, 250}, {-80, 750}, &length);
    EXPECT_EQ(length, 1000);
    EXPECT_EQ(steep.x1offset, 512);
    EXPECT_EQ(steep.y1offset, 80);
    EXPECT_EQ(steep.x2offset, -512);
    EXPECT_EQ(steep.y2offset, 80);
}

TEST(SmartShapeTrackerSteps, ANewShapeWaitsUntilThePointerLeavesTheTwoPixelZone)
{
    // The two axes are judged together: (2, 2) leaves although neither distance passes two pixels,
    // while (1, 2) and (2, 0) stay.
    const POINT start{100, 100};
    const struct {
        POINT p;
        bool leaves;
    } cases[] = {{{100, 100}, false}, {{102, 100}, false}, {{101, 102}, false}, {{102, 102}, true},
                 {{103, 100}, true},  {{97, 100}, true},   {{100, 98}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(LeavesStartZone(start, c.p), c.leaves) << c.p.x << "," << c.p.y;
}

// The segment kind and the flag for the right-hand break decide where the offset is stored:
// startTermSeg for the first segment, endTermSeg for the last. The offset is the dropped point
// less the second point, so 480 - 500 gives -20.
TEST(SmartShapeTrackerSteps, ABreakOfALevelShapeMovesTheGroupsHeightAndKeepsItsOwnAtZero)
{
    SSEDIT state;
    state.record = SMARTSHAPE(kSmartShapeSolidLine, 0);
    state.segmentKind = kSsSegmentFirst;
    state.record.flag |= kSmartShapeLevel;
    // A value other than 0 is put in first, since an untouched field would otherwise pass the
    // check for 0.
    state.record.startTermSeg.breakAdj.yoffset = 33;
    ApplyBreakDrag(state, false, EPOINT{480, -950}, EPOINT{500, -990}, -1000);
    // The height is -950 + 1000 = 50; measured from the second point it would be 40.
    EXPECT_EQ(state.record.startTermSeg.endPtAdj.yoffset, 50) << "from the cell's vertical reference";
    EXPECT_EQ(state.record.startTermSeg.breakAdj.yoffset, 0);
    EXPECT_EQ(state.record.startTermSeg.breakAdj.xoffset, -20);
    EXPECT_TRUE(state.record.startTermSeg.breakAdj.flag & kSmartShapeAdjUserSet);

    state.record.flag &= ~kSmartShapeLevel;
    state.segmentKind = kSsSegmentLast;
    ApplyBreakDrag(state, true, EPOINT{110, -950}, EPOINT{100, -990}, -1000);
    EXPECT_EQ(state.record.endTermSeg.breakAdj.yoffset, 40) << "from the segment's other end";
    EXPECT_EQ(state.record.endTermSeg.breakAdj.xoffset, 10);

    // A middle segment's breaks live in its centre detail.
    state.segmentKind = kSsSegmentMiddle;
    const SsTermSeg before = state.record.endTermSeg;
    ApplyBreakDrag(state, false, EPOINT{490, -980}, EPOINT{500, -1000}, -1000);
    EXPECT_EQ(state.leftBreak.breakAdj2.xoffset, -10);
    EXPECT_EQ(state.leftBreak.breakAdj2.yoffset, 20);
    EXPECT_EQ(state.record.endTermSeg, before);
}

// The first nudge of an unset break starts from the distance between the two points and adds the
// step: 480 - 500 + 3 = -17 and -940 + 960 - 2 = 18.
TEST(SmartShapeTrackerSteps, NudgingABreakSeedsItFromTheLayoutAndLevelShapesMoveTheirEnd)
{
    SSEDIT state;
    state.record = SMARTSHAPE(kSmartShapeSolidLine, 0);
    state.segmentKind = kSsSegmentFirst;
    NudgeBreakOf(state, false, EPOINT{480, -940}, EPOINT{500, -960}, EPOINT{3, -2});
    EXPECT_EQ(state.record.startTermSeg.breakAdj.xoffset, -17);
    EXPECT_EQ(state.record.startTermSeg.breakAdj.yoffset, 18);
    // Both points are zero here, so seeding a second time would leave (1, 1) instead of (-16, 19).
    NudgeBreakOf(state, false, EPOINT{0, 0}, EPOINT{0, 0}, EPOINT{1, 1});
    EXPECT_EQ(state.record.startTermSeg.breakAdj.xoffset, -16) << "a set break only moves";
    EXPECT_EQ(state.record.startTermSeg.breakAdj.yoffset, 19);
    state.record.flag |= kSmartShapeLevel;
    NudgeBreakOf(state, false, EPOINT{0, 0}, EPOINT{0, 0}, EPOINT{0, 5});
    EXPECT_EQ(state.record.startTermSeg.endPtAdj.yoffset, 5);
    EXPECT_EQ(state.record.startTermSeg.breakAdj.yoffset, 0);
}

TEST(SmartShapeTrackerSteps, ControlPointNudgesMoveAtLeastOneUnit)
{
    const struct {
        double step;
        bool slur;
        int32_t length;
        int32_t units;
    } cases[] = {{1, false, 0, 1},    {-0.2, false, 0, -1},  {2.5, false, 0, 3},   {1, true, 1024, 2},
                 {1, true, 100000, 1}, {-1, true, 100000, -1}, {3, true, 0, 3},     {0, false, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ControlPointNudgeUnits(c.step, c.slur, c.length), c.units) << c.step << " " << c.length;
}

// Command 1 goes back to automatic, 2 is up, 3 is down, and 4 is a flip that has to be resolved to
// 2 or 3 before it is applied. The last argument of the resolving call is the direction the slur
// is drawn in, which counts while its type names none.
TEST(SmartShapeTrackerSteps, DirectionCommandsTurnSlursAndBendsOver)
{
    SMARTSHAPE slur(kSmartShapeSlurAuto, 0);
    slur.flag |= kSmartShapeNotMeasureAttached;
    ASSERT_TRUE(ShapeHasDirection(slur));
    // Flip on an automatic slur turns it against the way it is drawn.
    EXPECT_EQ(ResolveDirectionCommand(slur, 4, 1), 3);
    EXPECT_EQ(ResolveDirectionCommand(slur, 4, -1), 2);
    EXPECT_EQ(ResolveDirectionCommand(slur, 4, 0), 3) << "drawn without a direction counts as up";
    ASSERT_TRUE(ApplyDirectionCommand(slur, 3));
    EXPECT_EQ(slur.GetShapeType(), kSmartShapeSlurDown);
    EXPECT_EQ(ResolveDirectionCommand(slur, 4, 1), 2) << "its own direction first";
    ASSERT_TRUE(ApplyDirectionCommand(slur, 2));
    EXPECT_EQ(slur.GetShapeType(), kSmartShapeSlurUp);
    ASSERT_TRUE(ApplyDirectionCommand(slur, 1));
    EXPECT_EQ(slur.GetShapeType(), kSmartShapeSlurAuto);
    SMARTSHAPE dashed(kSmartShapeDashedSlurAuto, 0);
    ASSERT_TRUE(ApplyDirectionCommand(dashed, 3));
    EXPECT_EQ(dashed.GetShapeType(), kSmartShapeDashedSlurDown);

    SMARTSHAPE bend(kSmartShapeBendAngled, 0);
    bend.flag |= kSmartShapeNotMeasureAttached;
    ASSERT_TRUE(ShapeHasDirection(bend));
    ASSERT_TRUE(ApplyDirectionCommand(bend, 3));
    // A bend keeps its direction in bits of flag2, where a slur changes its shape type; the mask
    // leaves the other bits out of the comparison.
    EXPECT_EQ(bend.flag2 & kSmartShapeBendDirectionMask, kSmartShapeBendDown);
    ASSERT_TRUE(ApplyDirectionCommand(bend, 2));
    EXPECT_EQ(bend.flag2 & kSmartShapeBendDirectionMask, kSmartShapeBendUp);

    SMARTSHAPE line(kSmartShapeSolidLine, 0);
    EXPECT_FALSE(ShapeHasDirection(line));
    EXPECT_FALSE(ApplyDirectionCommand(line, 2));
    SMARTSHAPE measureSlur(kSmartShapeSlurAuto, 0);
    EXPECT_FALSE(ShapeHasDirection(measureSlur)) << "only entry-attached slurs have a direction";
}

// Entry and note pass through unchanged, while a lyric or an unknown value such as -1 falls back
// to measure.
TEST(SmartShapeTrackerSteps, ALyricAttachPreferencePreparesAMeasureAttachedShape)
{
    EXPECT_EQ(CreationAttachKind(kSsAttachEntry), kSsAttachEntry);
    EXPECT_EQ(CreationAttachKind(kSsAttachNote), kSsAttachNote);
    EXPECT_EQ(CreationAttachKind(kSsAttachLyric), kSsAttachMeasure);
    EXPECT_EQ(CreationAttachKind(kSsAttachMeasure), kSsAttachMeasure);
    EXPECT_EQ(CreationAttachKind(-1), kSsAttachMeasure);
}

namespace {

class SmartShapeMoves : public SmartShapeToolPage {
protected:
    // Page objects hold page units, so the device rectangle is converted at the scale in force
    // during the call; a later change of scale would move the page on the screen. ASSERT_TRUE
    // needs a function that returns void.
    void PlacePage(int16_t number, const RECT& device)
    {
        const ERECT page = HitDeviceRectToPage(device);
        Page_Object object;
        object.pageNumber = number;
        object.bounds = FRECT(float(page.left), float(page.top), float(page.right), float(page.bottom));
        ASSERT_TRUE(trackers.pageObjects.AddPage(object));
    }
};

}  // namespace

TEST_F(SmartShapeMoves, AnEndNudgeMovesAtLeastOnePixelAndStopsSearchingAtTinyScales)
{
    // One pixel per VVPU: the next VVPU is already another pixel.
    EXPECT_EQ(WidenNudgeTargetX(100, 101, 1), 101);
    // At 10 percent a pixel is 10 VVPU: the target walks on until it lands on another pixel.
    GlobalGState.SetScaleXY(10.0f, 10.0f, false, true);
    const int32_t from = GlobalGState.VvpuToDevX(100);
    const int32_t target = WidenNudgeTargetX(100, 101, 1);
    // This check and the next pin the target to the first VVPU that lies on another pixel.
    EXPECT_NE(GlobalGState.VvpuToDevX(target), from);
    EXPECT_EQ(GlobalGState.VvpuToDevX(target - 1), from);
    EXPECT_EQ(WidenNudgeTargetX(100, 99, -1) < 99, true);
    // At a scale where no step of the 16-bit range reaches another pixel
    // the search ends there instead of running on.
    GlobalGState.SetScaleXY(0.0001f, 0.0001f, false, true);
    const int32_t far = WidenNudgeTargetX(100, 101, 1);
    // The search gives up 65536 steps beyond the first target and answers the place it reached,
    // 65637.
    EXPECT_EQ(far, 101 + 0x10000);
    EXPECT_EQ(WidenNudgeTargetX(100, 100, 0), 100) << "no horizontal step, no search";
}

// Device steps are in 64ths of a pixel. The page offsets are stored, so they must be recomputed
// after a change of scale: at 400 percent 64 becomes 16, a quarter VVPU, which PageStep widens to
// 1.
TEST_F(SmartShapeMoves, TheNudgeStepIsAtLeastOneVvpuPerPixel)
{
    NUDGEDELTA step;
    step.deviceX = 64;
    step.deviceY = -64;
    step.RecomputePageOffsets();
    EXPECT_EQ(step.PageStep().x, 1);
    EXPECT_EQ(step.PageStep().y, 1) << "page y runs the other way";
    GlobalGState.SetScaleXY(400.0f, 400.0f, false, true);
    step.RecomputePageOffsets();
    EXPECT_EQ(step.pageX, 16);
    EXPECT_EQ(step.PageStep().x, 1) << "a quarter VVPU still moves one";
    EXPECT_EQ(step.PageStep().y, 1);
    NUDGEDELTA none;
    EXPECT_EQ(none.PageStep().x, 0);
    EXPECT_EQ(none.PageStep().y, 0);
}

// The drag offset is added to both ends before their pages are looked up: with 500 the start 150
// lands at 650, still on page 1, and the end 600 at 1100, on page 2.
TEST_F(SmartShapeMoves, ReleasedOffThePageAShapeIsPulledBackByTheLargerOfTheTwoPullBacks)
{
    PlacePage(1, RECT{0, 0, 700, 4000});
    PlacePage(2, RECT{800, 0, 1500, 4000});
    RECT first{};
    // The edge is read back because the conversion to page units and back may round, so it need
    // not be exactly 700.
    ASSERT_TRUE(GetPageDeviceRect(1, &first));
    POINT pull{0, 0};
    EXPECT_FALSE(SegmentPullBack(POINT{150, 1000}, POINT{300, 1000}, POINT{0, 0}, 1, &pull))
        << "both ends on their page";
    EXPECT_FALSE(SegmentPullBack(POINT{150, 1000}, POINT{600, 1000}, POINT{140, 0}, 1, &pull))
        << "an end over no page stays";
    // The end lands 300 into page 2, the start stays on page 1: the end's pull-back decides.
    ASSERT_TRUE(SegmentPullBack(POINT{150, 1000}, POINT{600, 1000}, POINT{500, 0}, 1, &pull));
    EXPECT_EQ(pull.x, first.right - 1100);
    EXPECT_EQ(pull.y, 0);
    // Both over page 2: the larger pull-back (the start's, further in) decides.
    ASSERT_TRUE(SegmentPullBack(POINT{600, 1000}, POINT{250, 1000}, POINT{700, 0}, 1, &pull));
    // The ends land at 1300 and 950 and would need about -600 and -250; the larger one brings both
    // onto page 1.
    EXPECT_EQ(pull.x, first.right - 1300);
}
