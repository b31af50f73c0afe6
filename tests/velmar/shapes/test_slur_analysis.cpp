// Slur analysis: the walk over the drawn entries between a slur's ends finds
// its end reports, votes on its side, and gathers the obstacle points of what
// it must clear; the votes choose its direction and connection kinds. Also
// the shape's own collision and accidental settings and where a slur end sits
// at its staff.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "smart_shape_document.h"
#include "velmar/options/slur_options.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/shapes/slur_analysis.h"
#include "support/packed_value.h"
#include "support/tracker_cells.h"

namespace slur_analysis_test {

// A drawn entry of one note: its rectangle (VVPU) from (x, 20) to (x + 10, 0)
// and its flags.
ENTREPORT SlurEntry(int32_t entry, int32_t x, uint32_t flags, uint16_t reportFlags = 0)
{
    // An entry without kEntryReportStemUp counts as stem down in these tests. The bounds are given
    // in 64ths, and noteCount is set to match the one note in the table. The staff is only a start
    // value, since Draw in the fixture replaces it.
    ENTREPORT report;
    report.staff = 1;
    report.entryNumber = entry;
    report.entryFlags = flags | kEntryReportNoteEntry;
    report.reportFlags = reportFlags;
    report.SetBoundsFromFixedRect(ERECT(x * 64, 20 * 64, (x + 10) * 64, 0));
    NOTEREPORT note;
    note.noteId = 1;
    report.noteTable.push_back(note);
    report.noteCount = 1;
    return report;
}

// Builds a slur that is not attached to measures. Each end is given as staff, measure and entry
// number, so {2, 1, 8} is entry 8 in measure 1 of staff 2.
SMARTSHAPE SlurBetween(int16_t type, SsEndPt left, SsEndPt right)
{
    SMARTSHAPE shape;
    shape.shapeType = type;
    shape.flag = kSmartShapeTypeValid | kSmartShapeNotMeasureAttached;
    shape.SetLeftEnd(left);
    shape.SetRightEnd(right);
    return shape;
}

using SlurXY = std::pair<int32_t, int32_t>;
// Copies the obstacle points in the order they were added, since some tests compare them by
// position. Pairs bring their own equality and can be printed when a check fails.
std::vector<SlurXY> SlurPoints(const SSDRAWCONTEXT_SLUR& context)
{
    std::vector<SlurXY> out;
    for (int32_t i = 0; i < context.obstacles.GetCount(); ++i)
        out.emplace_back(context.obstacles.GetItems()[i].x, context.obstacles.GetItems()[i].y);
    return out;
}
SlurXY SlurXYOf(const EPOINT& p)
{
    return {p.x, p.y};
}

// Fixture with a small drawn layout: staff 1 has measures 1 and 2 in system 1 and measure 3 in
// system 2, and staff 2 has measure 1 in system 1. A test adds its entries with Draw and then
// analyzes a slur over them. The slur options are global, so they are reset both before and after
// each test.
class SlurAnalysisDocument : public SmartShapeDocument {
protected:
    void SetUp() override
    {
        SmartShapeDocument::SetUp();
        ResetSlurOptions();
        AddSlurTracker(1, 1, 1);
        AddSlurTracker(1, 1, 2);
        AddSlurTracker(2, 1, 3);
        AddSlurTracker(1, 2, 1);
        // The current list is set by pointer to a member of the fixture. TearDown has to clear it
        // before the fixture is destroyed, or the pointer would be left dangling.
        SetCurrentTrackerList(&trackers);
    }
    void TearDown() override
    {
        SetCurrentTrackerList(nullptr);
        ResetSlurOptions();
        SmartShapeDocument::TearDown();
    }
    void AddSlurTracker(int16_t system, int16_t staff, int16_t measure)
    {
        IMTRACKER tracker;
        tracker.system = system;
        tracker.staff = staff;
        tracker.slot = staff;
        tracker.measure = measure;
        // Each staff gets its own height, so a result shows which staff it came from: staff 2 lies
        // at -200, the origin the cross-staff test expects for its end.
        tracker.staffY = -100 * staff;
        trackers.InsertTracker(tracker);
    }
    // Puts an entry into one cell. The report is taken by value, so setting its staff and measure
    // leaves the caller's copy alone. The cell needs a tracker, added beforehand by
    // AddSlurTracker.
    void Draw(int16_t system, int16_t staff, int16_t measure, ENTREPORT report)
    {
        report.staff = staff;
        report.measure = measure;
        AddCellEntryReport(trackers, system, staff, measure, report);
    }

    IMTREPORTLIST trackers;
};

}  // namespace slur_analysis_test

using namespace slur_analysis_test;

TEST_F(SlurAnalysisDocument, GraceNotesSlurredToAStemDownMainNoteGoBelow)
{
    const struct {
        uint16_t mainReportFlags;
        int32_t endKind;
    } cases[] = {{0, 5}, {kEntryReportHasStem, 15}};
    for (const auto& c : cases) {
        // The list is emptied by assignment, so the pointer set in SetUp stays good. Without this
        // the second case would find the entries of the first one as well.
        trackers = IMTREPORTLIST();
        AddSlurTracker(1, 1, 1);
        Draw(1, 1, 1, SlurEntry(1, 0, kEntryReportGrace | kEntryReportStemUp));
        Draw(1, 1, 1, SlurEntry(2, 20, kEntryReportGrace | kEntryReportStemUp));
        // No stem-up flag, so the main note has its stem down. The report flag varies by case:
        // with a reported stem the end kind is 15, without one it is 5, while the start kind stays
        // 14.
        Draw(1, 1, 1, SlurEntry(3, 40, 0, c.mainReportFlags));
        const SMARTSHAPE shape = SlurBetween(kSmartShapeSlurAuto, {1, 1, 1}, {1, 1, 3});
        SSDRAWCONTEXT_SLUR context;
        ASSERT_TRUE(context.Analyze(0, shape, 1));
        EXPECT_EQ(context.direction, -1);
        EXPECT_EQ(context.startConnection, 14);
        EXPECT_EQ(context.endConnection, c.endKind);
        EXPECT_EQ(context.startReport.entryNumber, 1);
        EXPECT_EQ(context.endReport.entryNumber, 3);
    }
}

TEST_F(SlurAnalysisDocument, ASlurWhoseEndsAreOneEntryFindsBoth)
{
    // A neighbour that is no end of the slur, so the analysis must pick entry 5 by its number and
    // not simply take the first one drawn.
    Draw(1, 1, 1, SlurEntry(4, 0, kEntryReportStemUp));
    Draw(1, 1, 1, SlurEntry(5, 30, kEntryReportStemUp));
    const SMARTSHAPE shape = SlurBetween(kSmartShapeSlurAuto, {1, 1, 5}, {1, 1, 5});
    SSDRAWCONTEXT_SLUR context;
    ASSERT_TRUE(context.Analyze(0, shape, 1));
    EXPECT_EQ(context.startReport.entryNumber, 5);
    EXPECT_EQ(context.endReport.entryNumber, 5);
    EXPECT_EQ(context.direction, -1) << "stems only up: the slur goes below";
}

TEST_F(SlurAnalysisDocument, ACrossStaffSlurFindsEachEndInItsOwnMeasure)
{
    // Entries 1 and 9 are drawn in the two measures but are not the slur's ends, so each end has
    // to be found by entry number within its own staff.
    Draw(1, 1, 1, SlurEntry(1, 0, kEntryReportStemUp));
    Draw(1, 1, 1, SlurEntry(2, 30, kEntryReportStemUp));
    Draw(1, 2, 1, SlurEntry(8, 10, 0));
    Draw(1, 2, 1, SlurEntry(9, 40, 0));
    const SMARTSHAPE shape = SlurBetween(kSmartShapeSlurAuto, {1, 1, 2}, {2, 1, 8});
    SSDRAWCONTEXT_SLUR context;
    ASSERT_TRUE(context.Analyze(0, shape, 1));
    EXPECT_EQ(context.startReport.entryNumber, 2) << "the first walk's start is put back";
    EXPECT_EQ(context.endReport.entryNumber, 8);
    EXPECT_EQ(context.endStaffOrigin, -200);
    EXPECT_EQ(context.direction, 1) << "a stem up and a stem down: above";
}

TEST_F(SlurAnalysisDocument, AnEndEntryThatIsNotDrawnFailsTheAnalysis)
{
    Draw(1, 1, 1, SlurEntry(1, 0, 0));
    // Measure 2 has a tracker but no entry 77, so the start is found and the end is not. The
    // analysis must then report failure.
    const SMARTSHAPE shape = SlurBetween(kSmartShapeSlurAuto, {1, 1, 1}, {1, 2, 77});
    SSDRAWCONTEXT_SLUR context;
    EXPECT_FALSE(context.Analyze(0, shape, 1));
}

TEST_F(SlurAnalysisDocument, AnEntryDrawnInAnotherSystemVotesButAddsNoObstacle)
{
    Draw(1, 1, 1, SlurEntry(1, 0, kEntryReportStemUp));
    Draw(1, 1, 2, SlurEntry(2, 100, kEntryReportStemUp));
    Draw(2, 1, 3, SlurEntry(3, 10, 0));
    const SMARTSHAPE shape = SlurBetween(kSmartShapeSlurAuto, {1, 1, 1}, {1, 3, 3});
    SSDRAWCONTEXT_SLUR context;
    ASSERT_TRUE(context.Analyze(0, shape, 1));
    EXPECT_EQ(context.direction, 1) << "the stem-down entry of system 2 voted";
    EXPECT_EQ(context.obstacles.GetCount(), 16) << "eight points for each of the two entries of system 1";
    // Entry 2 is an inner entry here, so its right edge at 110 gets the margin of 18, and 128 is
    // the furthest x a point may have.
    for (const SlurXY& p : SlurPoints(context))
        EXPECT_LE(p.first, 128) << "no point of the entry at x 10 of system 2";
    EXPECT_TRUE(context.endNoteBox.IsEmpty());
}

TEST_F(SlurAnalysisDocument, EndEntriesGetNoMarginInnerEntriesTheObstacleMargin)
{
    ENTREPORT inner = SlurEntry(2, 40, kEntryReportStemUp);
    NOTEREPORT& note = inner.noteTable[0];
    note.accidentalRect = ERECT(30 * 64, 12 * 64, 36 * 64, 2 * 64);
    Draw(1, 1, 1, SlurEntry(1, 0, kEntryReportStemUp));
    Draw(1, 1, 1, inner);
    Draw(1, 1, 1, SlurEntry(3, 80, kEntryReportStemUp));
    const SMARTSHAPE shape = SlurBetween(kSmartShapeSlurAuto, {1, 1, 1}, {1, 1, 3});
    SSDRAWCONTEXT_SLUR context;
    ASSERT_TRUE(context.Analyze(0, shape, 1));
    const std::vector<SlurXY> points = SlurPoints(context);
    // Eight points each for the start, the inner entry, its accidental and the end, in that order.
    // The slices below rely on it.
    ASSERT_EQ(points.size(), 32u);
    const std::vector<SlurXY> start(points.begin(), points.begin() + 8);
    // Each corner yields two points, one pushed sideways and one pushed up or down by the margin.
    // With no margin the two fall together, so every corner appears twice.
    const std::vector<SlurXY> expectedStart = {{0, 20}, {0, 20}, {0, 0}, {0, 0},
                                               {10, 20}, {10, 20}, {10, 0}, {10, 0}};
    EXPECT_EQ(start, expectedStart);
    const std::vector<SlurXY> entry(points.begin() + 8, points.begin() + 16);
    // The margin is 18: the corner at (40, 20) gives (22, 20) and (40, 38), and the one at (50, 0)
    // gives (68, 0) and (50, -18).
    const std::vector<SlurXY> expectedEntry = {{22, 20}, {40, 38}, {22, 0},  {40, -18},
                                               {68, 20}, {50, 38}, {68, 0}, {50, -18}};
    EXPECT_EQ(entry, expectedEntry);
    const std::vector<SlurXY> accidental(points.begin() + 16, points.begin() + 24);
    // An accidental gets a margin of only 3: its corner at (30, 12) gives (27, 12) and (30, 15).
    const std::vector<SlurXY> expectedAccidental = {{27, 12}, {30, 15}, {27, 2}, {30, -1},
                                                    {39, 12}, {36, 15}, {39, 2}, {36, -1}};
    EXPECT_EQ(accidental, expectedAccidental);
}

TEST_F(SlurAnalysisDocument, CollisionSetting16KeepsOnlyTheEndArticulationBoxes)
{
    ENTREPORT first = SlurEntry(1, 0, kEntryReportStemUp);
    Articulation_Object staccato;
    staccato.shown = 1;
    staccato.rect = ERECT(2 * 64, 30 * 64, 6 * 64, 26 * 64);
    // This one is not marked as shown, so its box, far above the other, must not widen the box at
    // the start.
    Articulation_Object hidden;
    hidden.rect = ERECT(0, 90 * 64, 64, 80 * 64);
    first.noteTable.articulations = {staccato, hidden};
    Draw(1, 1, 1, first);
    Draw(1, 1, 1, SlurEntry(2, 40, 0));
    SMARTSHAPE shape = SlurBetween(kSmartShapeSlurAuto, {1, 1, 1}, {1, 1, 2});
    shape.SetCollisionSetting(16);
    SSDRAWCONTEXT_SLUR context;
    ASSERT_TRUE(context.Analyze(0, shape, 1));
    EXPECT_EQ(context.obstacles.GetCount(), 0);
    EXPECT_EQ(context.startNoteBox, staccato.rect) << "only the shown articulation";
    EXPECT_TRUE(context.endNoteBox.IsEmpty());

    // Avoiding collisions, the articulation adds its corners too.
    shape.SetCollisionSetting(32);
    ASSERT_TRUE(context.Analyze(0, shape, 1));
    // Eight points for each of the two entries and eight for the shown articulation; the hidden
    // one again adds nothing.
    EXPECT_EQ(context.obstacles.GetCount(), 24);
}

TEST_F(SlurAnalysisDocument, AccidentalsAreLeftOutWhenTheShapeDoesNotAvoidThem)
{
    ENTREPORT inner = SlurEntry(2, 40, kEntryReportStemUp);
    inner.noteTable[0].accidentalRect = ERECT(30 * 64, 12 * 64, 36 * 64, 2 * 64);
    // The dots get a box as well, so the count shows that the setting drops the accidental alone:
    // three entries and the dots give 4 * 8 = 32 points.
    inner.noteTable[0].dotRect = ERECT(52 * 64, 6 * 64, 54 * 64, 4 * 64);
    Draw(1, 1, 1, SlurEntry(1, 0, kEntryReportStemUp));
    Draw(1, 1, 1, inner);
    Draw(1, 1, 1, SlurEntry(3, 80, kEntryReportStemUp));
    SMARTSHAPE shape = SlurBetween(kSmartShapeSlurAuto, {1, 1, 1}, {1, 1, 3});
    shape.SetAccidentalSetting(4);
    SSDRAWCONTEXT_SLUR context;
    ASSERT_TRUE(context.Analyze(0, shape, 1));
    EXPECT_EQ(context.obstacles.GetCount(), 32) << "three entries and the dots, no accidental";
}

TEST(SlurObstacles, PointsAreUnscaledToWholeVvpuWithAStemAsTwoPoints)
{
    SSDRAWCONTEXT_SLUR context;
    // The scales are percentages that the points are divided by. At 50 across, the edges 10 and 12
    // become 20 and 24, and the stem stands midway at 22. At 200 up, the top of 40 becomes 20.
    const float half[2] = {50.0f, 200.0f};
    context.AddObstacle(1, ERECT(10 * 64, 40 * 64, 12 * 64, 0), half, true);
    ASSERT_EQ(context.obstacles.GetCount(), 2);
    EXPECT_EQ(SlurXYOf(context.obstacles[0]), SlurXY(22, 20));
    EXPECT_EQ(SlurXYOf(context.obstacles[1]), SlurXY(22, 0));
    context.AddObstacle(5, ERECT(0, 64, 64, 0), half, true);
    EXPECT_EQ(context.obstacles.GetCount(), 2) << "kinds above 4 add nothing";
    const float full[2] = {100.0f, 100.0f};
    // Coordinates come in 64ths and are rounded to whole units. This box has four corners with two
    // points each, so after the two stem points its top left corner is at index 2 and its bottom
    // left at index 4.
    context.AddObstacle(0, ERECT(-95, 33, 31, -32), full, true);
    EXPECT_EQ(SlurXYOf(context.obstacles[2]), SlurXY(-1, 1)) << "-95/64 rounds to -1, 33/64 to 1";
    EXPECT_EQ(SlurXYOf(context.obstacles[4]), SlurXY(-1, -1)) << "-32/64 rounds away to -1";
}

TEST(SlurConnections, VotesChooseTheDirectionAndKinds)
{
    // Each row gives the two ends, the votes and the direction asked for, followed by the expected
    // result. A requested direction other than 0 wins over the votes, and the kinds follow the
    // direction that was chosen: the same stem-down ends give 0 and 1 above the notes but 20 and 7
    // when asked below.
    const struct {
        const char* name;
        uint32_t startFlags;
        uint16_t startReport;
        uint32_t startBeam;
        uint32_t endFlags;
        uint16_t endReport;
        uint32_t endBeam;
        SlurVotes votes;
        int32_t requested;
        int32_t direction;
        int32_t startKind;
        int32_t endKind;
    } cases[] = {
        {"voice above, beamed", kEntryReportStemUp, kEntryReportHasStem, 1, kEntryReportStemUp,
         kEntryReportHasStem, 3, {1, 0, 1, 0}, 0, 1, 18, 19},
        {"voice above, short alone", kEntryReportStemUp, kEntryReportHasStem, 4, 0, 0, 0, {1, 1, 1, 0}, 0, 1, 23, 1},
        {"voice below, stems down", 0, kEntryReportHasStem, 0, 0, kEntryReportHasStem, 2, {0, 1, -1, 0}, 0, -1, 6,
         21},
        {"voice above asked below", 0, 0, 0, 0, 0, 0, {0, 1, 1, 0}, -1, -1, 4, 5},
        {"mixed stems", kEntryReportStemUp, kEntryReportHasStem, 0, kEntryReportStemUp, kEntryReportHasStem, 0,
         {1, 1, 0, 0}, 0, 1, 8, 9},
        {"mixed stems, short grace", kEntryReportStemUp, kEntryReportHasStem, 4, 0, 0, 0, {1, 1, 0, 1}, 0, 1, 10, 1},
        {"stems up", kEntryReportStemUp, kEntryReportHasStem, 0, kEntryReportStemUp, kEntryReportHasStem, 0,
         {1, 0, 0, 0}, 0, -1, 4, 5},
        {"stems down", 0, kEntryReportHasStem, 1, 0, kEntryReportHasStem, 0, {0, 1, 0, 0}, 0, 1, 0, 1},
        {"asked below, stems down", 0, kEntryReportHasStem, 1, 0, kEntryReportHasStem, 0, {0, 1, 0, 0}, -1, -1, 20,
         7},
        {"grace above", kEntryReportStemUp, 0, 2, kEntryReportStemUp, kEntryReportHasStem, 0, {1, 0, 1, 1}, 0, 1, 18,
         11},
        {"grace below, stems down", 0, 0, 0, 0, 0, 0, {0, 1, -1, 1}, 0, -1, 12, 5},
    };
    for (const auto& c : cases) {
        // The context is filled in by hand, so the choice is tested without drawn entries or a
        // call of Analyze. A new one for each row keeps flags from carrying over.
        SSDRAWCONTEXT_SLUR context;
        context.startReport.entryFlags = c.startFlags;
        context.startReport.reportFlags = c.startReport;
        context.startReport.shortNoteMark = c.startBeam;
        context.endReport.entryFlags = c.endFlags;
        context.endReport.reportFlags = c.endReport;
        context.endReport.shortNoteMark = c.endBeam;
        context.endReport.noteCount = 2;
        EXPECT_TRUE(context.ChooseConnections(c.votes, c.requested));
        EXPECT_EQ(context.direction, c.direction) << c.name;
        EXPECT_EQ(context.startConnection, c.startKind) << c.name;
        EXPECT_EQ(context.endConnection, c.endKind) << c.name;
    }
}

TEST(SlurConnections, StaffStyleEndsUseTheirOwnRows)
{
    const struct {
        uint16_t bits;
        int32_t requested;
        bool styled;
        int32_t direction;
        int32_t startKind;
    } cases[] = {
        {kEntryReportLayoutShown | kEntryReportLayoutBit20, 0, true, -1, 27},
        {kEntryReportLayoutShown | kEntryReportLayoutBit20, 1, false, 1, 0},
        {kEntryReportLayoutShown | kEntryReportLayoutBit40, 0, true, 1, 25},
        {kEntryReportLayoutShown | kEntryReportLayoutBit40, -1, false, -1, 4},
        {0, -1, true, -1, 27},
        {kEntryReportLayoutShown, 0, false, 1, 0},
    };
    for (const auto& c : cases) {
        SSDRAWCONTEXT_SLUR context;
        // Both ends carry the notation mode that brings in the styled kinds. Bit20 then leads
        // below with kinds 27 and 28, Bit40 above with 25 and 26.
        context.startReport.notationMode = 1;
        context.endReport.notationMode = 1;
        context.startReport.reportFlags = c.bits;
        context.endReport.reportFlags = c.bits;
        // The votes are all zero, so the direction can come only from the layout bits, the request
        // or the default. A request against the shown bit is followed, but with the ordinary
        // kinds: start kind 0 above and 4 below.
        context.ChooseConnections(SlurVotes{}, c.requested);
        EXPECT_EQ(context.direction, c.direction) << c.bits << " " << c.requested;
        EXPECT_EQ(context.startConnection, c.startKind) << c.bits << " " << c.requested;
        if (c.styled) {
            // The styled kinds come in pairs, with the end's kind one above the start's.
            EXPECT_EQ(context.endConnection, c.startKind + 1);
        }
    }
}

TEST(SlurShapeSettings, SettersKeepToTheirBitsAndEffectiveOnesFollowTheDocument)
{
    ResetSlurOptions();
    SMARTSHAPE shape;
    // The two lowest bits belong to neither setting. They are set beforehand so that a setter
    // writing outside its own bits would be caught.
    shape.flag = kSmartShapeTypeValid | 0x3;
    // Only the bits 0x30 of the value may reach the flag; the rest of 0xFF is dropped.
    shape.SetCollisionSetting(0xFF);
    EXPECT_EQ(PackedValue(shape.flag), kSmartShapeTypeValid | 0x3 | 0x30);
    shape.SetCollisionSetting(16);
    EXPECT_EQ(shape.GetCollisionSetting(), 16);
    EXPECT_EQ(shape.GetEffectiveCollisionSetting(), 16);
    // With 0 the shape has no setting of its own and follows the document: 32 while collisions are
    // avoided, 16 once that option is off. The accidental setting works the same way with 8 and 4.
    shape.SetCollisionSetting(0);
    EXPECT_EQ(shape.GetEffectiveCollisionSetting(), 32);
    SlurOptions.avoidCollisions = false;
    EXPECT_EQ(shape.GetEffectiveCollisionSetting(), 16);

    shape.SetAccidentalSetting(4);
    EXPECT_EQ(PackedValue(shape.flag), kSmartShapeTypeValid | 0x3 | 0x4);
    EXPECT_EQ(shape.GetEffectiveAccidentalSetting(), 4);
    shape.SetAccidentalSetting(0);
    EXPECT_EQ(shape.GetEffectiveAccidentalSetting(), 8);
    SlurOptions.avoidAccidentals = false;
    EXPECT_EQ(shape.GetEffectiveAccidentalSetting(), 4);
    ResetSlurOptions();
}

TEST(SlurEndsAtTheStaff, EndsKeepTheClearanceOnTheSlursSide)
{
    ResetSlurOptions();
    SlurOptions.startOffsetX = 3;
    SlurOptions.endOffsetX = -2;
    IMTRACKER staff;
    // The staff reaches from 4 to 100. With a clearance of 8 the nearest places for an end are 108
    // above it and -4 below.
    staff.topLineY = 100;
    staff.bottomLineY = 4;
    const struct {
        EPOINT point;
        bool start;
        int32_t kind;
        int32_t direction;
        // An ordinary end moves only when it is too close: from 50 it goes to 108, but 150 is
        // already clear and stays. In a middle segment the end is set to the clearance line from
        // either side, so 150 comes down to 108, and with direction 0 its height is left alone.
        // The x offset is added in every row, 3 for a start and -2 for an end.
        SlurXY expected;
    } cases[] = {
        {{0, 50}, true, 1, 1, {3, 108}},
        {{0, 150}, true, 1, 1, {3, 150}},
        {{0, 50}, false, 1, -1, {-2, -4}},
        {{0, -30}, false, 1, -1, {-2, -30}},
        {{0, 150}, true, kSlurSegmentMiddle, 1, {3, 108}},
        {{0, -30}, true, kSlurSegmentMiddle, -1, {3, -4}},
        {{0, 77}, true, kSlurSegmentMiddle, 0, {3, 77}},
    };
    for (const auto& c : cases) {
        // The function moves the point it is given, so each case works on a copy and the table
        // keeps its own value for the failure message.
        EPOINT p = c.point;
        KeepSlurEndOffStaff(p, c.start, c.kind, c.direction, staff);
        EXPECT_EQ(SlurXYOf(p), c.expected) << c.point.y << " " << c.kind << " " << c.direction;
    }
    // This test has no fixture to restore the global options, so it has to reset them itself
    // before the next test runs.
    ResetSlurOptions();
}
