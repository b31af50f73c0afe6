// The ends of a smart-shape segment: stored adjustments accepted by the
// connection they were made for, measure-attached and entry-attached ends,
// and the break ends where a segment meets its system's edges.
#include <gtest/gtest.h>

#include "smart_shape_system_pages.h"
#include "velmar/options/lyric_options.h"
#include "support/frame_ranges.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/records/entryrec.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/key_spec.h"
#include "velmar/shapes/smart_shape_placement.h"

namespace smart_shape_endpoints_test {

// Checks where the two ends of a smart-shape segment land, at two levels. The matching functions
// that accept, mirror or refuse a stored adjustment are called directly with a slur context.
// ResolveEndPoints, BreakEnds and ResolveSegmentEnds run on shapes laid over the page of the base
// fixture, which also supplies the trackers, spans and staff specs, and leave their result in a
// SmartShapeSegment. Expected values are written as a base plus an offset: the staff's reference
// line is at -1000 on system 1 and -2000 on system 2, and both systems end at x 500.
SsEndPtAdj EndpointsAdjustment(int16_t x, int16_t y, uint16_t flag)
{
    return SsEndPtAdj{x, y, flag};
}

class SmartShapeEndpoints : public SmartShapeSystemPage {
protected:
    void TearDown() override
    {
        // The option outlives a test, and the hyphen tests leave it at 1 or 2. Resetting it here
        // also covers a test that an ASSERT ended early.
        SetHyphenAtSystemStartOption(0);
        SmartShapeSystemPage::TearDown();
    }
    // A solid line from measure 1 (position 0) to measure 2.
    SMARTSHAPE Line(int16_t endMeasure = 2) const
    {
        // The shape is measure-attached, so the third value of each end is a position in the
        // measure, not an entry number. An end measure of 4 breaks the line between systems 1 and
        // 2; 6 makes system 2 a middle segment.
        return SystemPageShape(kSmartShapeSolidLine, false, SsEndPt{1, 1, 0}, SsEndPt{1, endMeasure, 0});
    }
    SSDRAWCONTEXT plain;
};

}  // namespace smart_shape_endpoints_test

using namespace smart_shape_endpoints_test;

TEST(SmartShapeAdjustmentRule, EndAdjustmentsAreUsedForTheirConnectionOrItsMirror)
{
    // A slur above whose start connects at code 1 (the entry's top right).
    const SSDRAWCONTEXT_SLUR above(1, 0, 1);
    // A flag word joins the user-set bit, an optional side bit and a connection code in the low
    // bits. Code 3 made below is the mirror of code 1 made above, so the stored 7 comes back as
    // -7. Code 7 is not that mirror, and code 4 differs from 1 on the same side, so both are
    // refused.
    const struct {
        uint16_t flag;
        int32_t answer;
        int32_t y;
    } cases[] = {
        {0, kEndAdjustmentNotSet, 99},
        {kSmartShapeAdjUserSet | kSsConnectAbove | 1, kEndAdjustmentUsed, 7},
        {kSmartShapeAdjUserSet | 1, kEndAdjustmentUsed, 7},                             // either side
        {kSmartShapeAdjUserSet | kSsConnectBelow | 3, kEndAdjustmentMirrored, -7},      // made below
        {kSmartShapeAdjUserSet | kSsConnectBelow | 7, kEndAdjustmentRefused, 99},       // another code
        {kSmartShapeAdjUserSet | kSsConnectAbove | 4, kEndAdjustmentRefused, 99},
    };
    for (const auto& c : cases) {
        // 99 matches no stored value, so it shows that an unset or refused adjustment leaves the
        // caller's offset untouched.
        EPOINT offset{99, 99};
        EXPECT_EQ(MatchEndAdjustment(above, EndpointsAdjustment(5, 7, c.flag), 0, &offset), c.answer) << c.flag;
        EXPECT_EQ(offset.y, c.y) << c.flag;
        // Mirroring turns only y round: x is 5 for both 7 and -7, and stays 99 where nothing was
        // accepted.
        EXPECT_EQ(offset.x, c.y == 99 ? 99 : 5) << c.flag;
    }
}

TEST(SmartShapeAdjustmentRule, BreakAdjustmentsCompareTheSideAlone)
{
    const SSDRAWCONTEXT_SLUR above(1, 0, 1);
    const SSDRAWCONTEXT_SLUR below(-1, 4, 5);
    const SsEndPtAdj either = EndpointsAdjustment(1, 1, kSmartShapeAdjUserSet);
    // The code bits stay 0 although the slur above starts at code 1. It is accepted all the same,
    // because a break end has no connection to compare.
    const SsEndPtAdj madeAbove = EndpointsAdjustment(1, 1, kSmartShapeAdjUserSet | kSsConnectAbove);
    EXPECT_TRUE(AcceptsBreakAdjustment(above, either));
    EXPECT_TRUE(AcceptsBreakAdjustment(below, either));
    EXPECT_TRUE(AcceptsBreakAdjustment(above, madeAbove));
    EXPECT_FALSE(AcceptsBreakAdjustment(below, madeAbove)) << "never tried mirrored";
    // The matching side is not enough: without the user-set bit the adjustment does not count.
    EXPECT_FALSE(AcceptsBreakAdjustment(above, EndpointsAdjustment(1, 1, kSsConnectAbove))) << "not user-set";
}

TEST(SmartShapeAdjustmentRule, ControlAdjustmentMadeBelowIsNegatedOnASlurAbove)
{
    const SSDRAWCONTEXT_SLUR above(1, 0, 1);
    // The answer works as a factor: 1 takes the adjustment as stored, -1 takes it negated because
    // it was made on the other side, and 0 leaves it out because the user-set bit is missing.
    EXPECT_EQ(MatchControlAdjustment(above, SsCtlPtAdj{1, 2, 3, 4, kSmartShapeAdjUserSet | kSsConnectAbove}), 1);
    EXPECT_EQ(MatchControlAdjustment(above, SsCtlPtAdj{1, 2, 3, 4, kSmartShapeAdjUserSet | kSsConnectBelow}), -1);
    EXPECT_EQ(MatchControlAdjustment(above, SsCtlPtAdj{1, 2, 3, 4, kSsConnectBelow}), 0);
}

TEST_F(SmartShapeEndpoints, MeasureEndXOffsetNeedsTheUserSetBitYOffsetAlwaysApplies)
{
    const IMTRACKER first = Tracker(1);
    // The unadjusted x is the measure's left edge plus the place of position 0 within it, read
    // from the tracker so that the test does not depend on the page's spacing.
    const int32_t x0 = first.left + first.XOfPosition(0);
    for (const bool userSet : {false, true}) {
        SMARTSHAPE shape = Line();
        shape.startTermSeg.endPtAdj = EndpointsAdjustment(10, 5, userSet ? kSmartShapeAdjUserSet : 0);
        SmartShapeSegment segment;
        const float scales[2] = {100.0f, 100.0f};
        ASSERT_TRUE(shape.ResolveEndPoints(SystemSpan(1), scales, plain, startSpec, endSpec, segment, true, true));
        // With offsets (10, 5), x is x0 without the user-set bit and x0 + 10 with it, while y is
        // -995 in both rounds.
        EXPECT_EQ(segment.start.x, x0 + (userSet ? 10 : 0));
        EXPECT_EQ(segment.start.y, -1000 + 5);
        // The attach point keeps the place before the adjustment, so the two differ by exactly the
        // offset that was applied.
        EXPECT_EQ(segment.startAttach.x, x0);
        EXPECT_EQ(segment.startAttach.y, -1000);
        // The sum is 3 when all three marks are 1.
        EXPECT_EQ(segment.startAttach.xUnscaled + segment.startAttach.yUnscaled + segment.startAttach.staffRelative, 3);
    }
}

TEST_F(SmartShapeEndpoints, MeasureEndWithoutATrackerFailsTheStep)
{
    const SMARTSHAPE shape = Line(4);  // measure 4 is on system 2
    SmartShapeSegment segment;
    const float scales[2] = {100.0f, 100.0f};
    // The last two arguments choose which ends to resolve, start then end. The start alone
    // succeeds on system 1; asking for the end as well fails, since measure 4 has no tracker in
    // that span.
    EXPECT_TRUE(shape.ResolveEndPoints(SystemSpan(1), scales, plain, startSpec, endSpec, segment, true, false));
    EXPECT_FALSE(shape.ResolveEndPoints(SystemSpan(1), scales, plain, startSpec, endSpec, segment, true, true));
}

TEST_F(SmartShapeEndpoints, LeftBreakEndStartsAtTheSystemEdgeOrItsFirstMeasure)
{
    for (const bool atMeasure : {false, true}) {
        SMARTSHAPE shape = Line(4);
        if (atMeasure)
            shape.flag |= kSmartShapeBreakAtMeasureEdge;
        SmartShapeSegment segment;
        // Zeros go in so that the 100 read back below proves that ResolveSegmentEnds fills in the
        // scales itself.
        float scales[2] = {0.0f, 0.0f};
        ASSERT_TRUE(shape.ResolveSegmentEnds(nullptr, kSegmentLast, plain, SystemSpan(2), startSpec, endSpec,
                                             segment, scales));
        // The system's edge is at 80 and its first measure begins at 100; the flag moves the break
        // end from one to the other.
        EXPECT_EQ(segment.start.x, atMeasure ? 100 : 80);
        // The break end has no height of its own here and takes that of the real end, which keeps
        // the line level.
        EXPECT_EQ(segment.start.y, segment.end.y);
        EXPECT_FLOAT_EQ(scales[0], 100.0f);
    }
}

TEST_F(SmartShapeEndpoints, FirstSegmentOfALevelLineEndsAtItsStartHeightOrTheEndOffsetInMode1)
{
    SMARTSHAPE shape = Line(4);
    // Neither adjustment is user-set, yet both y offsets count, as for any measure-attached end.
    shape.startTermSeg.endPtAdj = EndpointsAdjustment(0, 30, 0);
    shape.endTermSeg.endPtAdj = EndpointsAdjustment(0, -40, 0);
    SmartShapeSegment segment;
    float scales[2] = {100.0f, 100.0f};
    ASSERT_TRUE(
        shape.ResolveSegmentEnds(nullptr, kSegmentFirst, plain, SystemSpan(1), startSpec, endSpec, segment, scales));
    EXPECT_EQ(segment.end.x, 300 + 200) << "the right edge of the system's last measure";
    // The break end copies the start's adjusted height, -970. The end's offset of -40 plays no
    // part until the mode changes.
    EXPECT_EQ(segment.end.y, -1000 + 30);

    shape.flag |= 1;  // vertical mode 1
    ASSERT_TRUE(
        shape.ResolveSegmentEnds(nullptr, kSegmentFirst, plain, SystemSpan(1), startSpec, endSpec, segment, scales));
    // In mode 1 the height comes from the offset stored for the far end, -1000 - 40 = -1040, even
    // though that end lies on system 2.
    EXPECT_EQ(segment.end.y, -1000 - 40);
}

TEST_F(SmartShapeEndpoints, StoredBreakAdjustmentReplacesTheTypeRule)
{
    SMARTSHAPE shape = Line(4);
    shape.flag |= 1;
    // The break adjustment kept with the start belongs to the right end of the first segment,
    // where the line leaves the system.
    shape.startTermSeg.breakAdj = EndpointsAdjustment(-15, 25, kSmartShapeAdjUserSet);
    SmartShapeSegment segment;
    float scales[2] = {100.0f, 100.0f};
    ASSERT_TRUE(
        shape.ResolveSegmentEnds(nullptr, kSegmentFirst, plain, SystemSpan(1), startSpec, endSpec, segment, scales));
    EXPECT_EQ(segment.end.x, 500 - 15);
    // The two offsets have different bases: x counts from the system's right edge, 500 - 15 = 485,
    // and y from the segment's own start, -1000 + 25 = -975.
    EXPECT_EQ(segment.end.y, segment.start.y + 25);
}

TEST_F(SmartShapeEndpoints, MiddleSegmentTakesTheReferenceLineAndItsCentreAdjustments)
{
    const SMARTSHAPE shape = Line(6);
    SmartShapeCenterShape centre;
    // Only the second break adjustment is set, so the right end moves to (490, -1996) and the left
    // end stays at the system edge on the reference line.
    centre.breakAdj2 = SmartShapeCenterAdj{-10, 4, kSmartShapeAdjUserSet};
    SmartShapeSegment segment;
    float scales[2] = {100.0f, 100.0f};
    ASSERT_TRUE(
        shape.ResolveSegmentEnds(&centre, kSegmentMiddle, plain, SystemSpan(2), startSpec, endSpec, segment, scales));
    EXPECT_EQ(segment.start.x, 80);
    EXPECT_EQ(segment.start.y, -2000);
    EXPECT_EQ(segment.end.x, 500 - 10);
    EXPECT_EQ(segment.end.y, -2000 + 4);
}

TEST_F(SmartShapeEndpoints, WordExtensionBreakEndsSitTwelveInsideTheEdges)
{
    SMARTSHAPE shape = SystemPageShape(kSmartShapeWordExtension, false, SsEndPt{1, 1, 0}, SsEndPt{1, 4, 0});
    shape.endLyricNum = -1;
    SSDRAWCONTEXT_WORDEXT extension;
    // A default adjustment is not user-set, so the rule of the shape type decides the place.
    const SsEndPtAdj none;
    float scales[2] = {100.0f, 100.0f};
    SmartShapeSegment first;
    // A null pointer stands for the end that is not a break: the left one in a first segment, the
    // right one in a last segment.
    ASSERT_TRUE(shape.BreakEnds(SystemSpan(1), scales, kSegmentFirst, extension, nullptr, &none, false, first));
    EXPECT_EQ(first.end.x, 500 - 12);
    SmartShapeSegment last;
    ASSERT_TRUE(shape.BreakEnds(SystemSpan(2), scales, kSegmentLast, extension, &none, nullptr, false, last));
    EXPECT_EQ(last.start.x, 80 + 12);
}

TEST_F(SmartShapeEndpoints, HyphenContinuationFollowsTheSystemStartOption)
{
    // The hyphen runs from measure 2, on system 1, to measure 3, the first measure of system 2, so
    // it has a first and a last segment and no middle one.
    const SMARTSHAPE shape = SystemPageShape(kSmartShapeLyricHyphen, false, SsEndPt{1, 2, 0}, SsEndPt{1, 3, 0});
    SSDRAWCONTEXT_HYPHEN hyphen;
    const SsEndPtAdj none;
    float scales[2] = {100.0f, 100.0f};
    for (const int16_t option : {0, 2}) {
        ASSERT_TRUE(SetHyphenAtSystemStartOption(option));
        EXPECT_EQ(GetHyphenAtSystemStartOption(), option);
        SmartShapeSegment last;
        // A false answer means that the segment is not drawn. Option 0 keeps the continuation and
        // option 2 drops it.
        EXPECT_EQ(shape.BreakEnds(SystemSpan(2), scales, kSegmentLast, hyphen, &none, nullptr, false, last),
                  option == 0);
        SmartShapeSegment first;
        EXPECT_TRUE(shape.BreakEnds(SystemSpan(1), scales, kSegmentFirst, hyphen, nullptr, &none, false, first))
            << "the first system always draws its part";
    }
}

TEST_F(SmartShapeEndpoints, SlurBreakEndKeepsClearOfTheStaff)
{
    const SMARTSHAPE shape = SystemPageShape(kSmartShapeSlurUp, true, SsEndPt{1, 1, 1}, SsEndPt{1, 6, 2});
    SSDRAWCONTEXT_SLUR above(1, 0, 1);
    const SsEndPtAdj none;
    float scales[2] = {100.0f, 100.0f};
    SmartShapeSegment middle;
    ASSERT_TRUE(shape.BreakEnds(SystemSpan(2), scales, kSegmentMiddle, above, &none, &none, false, middle));
    // The clearance is read from the slur options, so the expected height follows whatever value
    // is set there.
    EXPECT_EQ(middle.start.y, -2000 + 32 + SlurOptions.clearance);
    EXPECT_EQ(middle.end.y, -2000 + 32 + SlurOptions.clearance);
}

TEST_F(SmartShapeEndpoints, EntryEndOffsetXFollowsTheStaffPercentages)
{
    // Code 13 for the glissando start holds only with the default connection tables, so changes
    // left by another test must go first.
    ResetSmartShapeConnectionTables();
    SMARTSHAPE shape = SystemPageShape(kSmartShapeGlissando, true, SsEndPt{1, 1, 5}, SsEndPt{1, 2, 6});
    shape.startNoteID = 1;
    shape.endNoteID = 1;
    // Glissando row 0 connects at code 13 (the note's height, right).
    shape.startTermSeg.endPtAdj = EndpointsAdjustment(10, 5, kSmartShapeAdjUserSet | 13);
    SSDRAWCONTEXT_GLISSANDO glissando;
    for (ENTREPORT* report : {&glissando.startReport, &glissando.endReport}) {
        report->entryNumber = 5;
        // Fixed rectangles count in 64ths of a unit, hence the factor on each coordinate.
        report->SetBoundsFromFixedRect(ERECT(10 * 64, 20 * 64, 30 * 64, 0));
        report->baseY = -1000;
        NOTEREPORT note;
        note.noteId = 1;
        note.SetBoundsFromFixedRect(ERECT(40 * 64, 4 * 64, 48 * 64, -4 * 64));
        report->noteTable.push_back(note);
        // The count is a field of its own beside the table and has to be set to match it.
        report->noteCount = 1;
    }
    const struct {
        float horizontal;
        int32_t dx;
    } cases[] = {{100.0f, 10}, {50.0f, 20}};
    for (const auto& c : cases) {
        const float scales[2] = {c.horizontal, 100.0f};
        SmartShapeSegment segment;
        ASSERT_TRUE(shape.ResolveEndPoints(SystemSpan(1), scales, glissando, startSpec, endSpec, segment, true, true));
        EXPECT_EQ(segment.start.x - segment.startAttach.x, c.dx) << c.horizontal;
        EXPECT_EQ(segment.start.y - segment.startAttach.y, 5) << c.horizontal;
        EXPECT_EQ(segment.startAdjusted, 1);
        EXPECT_EQ(segment.endAdjusted, 0);
    }
    glissando.flags[1] = 1;  // the end entry is off the drawn page
    SmartShapeSegment segment;
    const float scales[2] = {100.0f, 100.0f};
    EXPECT_FALSE(shape.ResolveEndPoints(SystemSpan(1), scales, glissando, startSpec, endSpec, segment, true, true));
}

TEST_F(SmartShapeEndpoints, MeasureAttachedShapesAlwaysHaveTheirOtherEnd)
{
    // A measure-attached end names no entry that could be missing, so both questions are answered
    // with true.
    EXPECT_TRUE(Line().OtherEndExists(true));
    EXPECT_TRUE(Line().OtherEndExists(false));
    // Entries 777 and 778 were not stored, so the lookup of the other end finds nothing.
    const SMARTSHAPE missing = SystemPageShape(kSmartShapeSlurUp, true, SsEndPt{1, 1, 777}, SsEndPt{1, 2, 778});
    EXPECT_FALSE(missing.OtherEndExists(true));
}

TEST_F(SmartShapeEndpoints, CurvedBendEndSetsTheIntervalBetweenItsNotes)
{
    ResetSmartShapeConnectionTables();
    const int32_t startEntry = StoreSmartShapeEntry({1});      // one step above the tonic
    const int32_t endEntry = StoreSmartShapeEntry({1, 2});     // note 2: two steps above
    SMARTSHAPE bend = SystemPageShape(kSmartShapeBendCurved, true, SsEndPt{1, 1, startEntry}, SsEndPt{1, 1, endEntry});
    bend.startNoteID = 1;
    bend.endNoteID = 2;
    SSDRAWCONTEXT_BENDCURVE context;
    for (ENTREPORT* report : {&context.startReport, &context.endReport}) {
        report->entryNumber = report == &context.startReport ? startEntry : endEntry;
        report->SetBoundsFromFixedRect(ERECT(10 * 64, 20 * 64, 30 * 64, 0));
        report->baseY = -1000;
        // Both reports carry notes 1 and 2, so the start finds its note 1 and the end its note 2.
        for (int16_t id : {1, 2}) {
            NOTEREPORT note;
            note.noteId = id;
            note.SetBoundsFromFixedRect(ERECT(40 * 64, 4 * 64, 48 * 64, -4 * 64));
            report->noteTable.push_back(note);
        }
        report->noteCount = 2;
    }
    const float scales[2] = {100.0f, 100.0f};
    SmartShapeSegment segment;
    ASSERT_TRUE(bend.ResolveEndPoints(SystemSpan(1), scales, context, startSpec, endSpec, segment, true, true));
    EXPECT_EQ(context.bendInterval, 2) << "D to E";

    // An end entry that does not load counts as key 0xFFFF.
    bend.endTermSeg.endPt.davOrEntry = 0;
    // -1 replaces the 2 left by the first call, so a call that did not write the interval would
    // show.
    context.bendInterval = -1;
    ASSERT_TRUE(bend.ResolveEndPoints(SystemSpan(1), scales, context, startSpec, endSpec, segment, true, true));
    const int16_t startKey = KeySpec(1, 1).StepToMidiKey(1, 0);
    // The difference is cut to 16 bits: with a start key of 62, 65535 - 62 = 65473, which reads as
    // -63.
    EXPECT_EQ(context.bendInterval, int16_t(0xFFFF - startKey));
}

TEST_F(SmartShapeEndpoints, LineEndWithoutASyllableTakesTheStartsXOnlyWhenTheStartIsResolvedToo)
{
    SMARTSHAPE extension = SystemPageShape(kSmartShapeWordExtension, false, SsEndPt{1, 1, 5}, SsEndPt{1, 2, 6});
    extension.startLyricNum = 1;
    extension.startLyricTag = 1108;
    extension.endLyricNum = -1;
    // The report repeats the shape's staff, measure, entry, lyric number and tag, which tie it to
    // the start of the extension.
    Lyric_Object syllable;
    syllable.staff = 1;
    syllable.measure = 1;
    syllable.entry = 5;
    syllable.lyricNumber = 1;
    syllable.lyricTag = 1108;
    syllable.SetBoundsFromFixedRect(ERECT(100 * 64, 10 * 64, 140 * 64, 0));
    trackers.AddLyricReport(syllable);
    SSDRAWCONTEXT_WORDEXT context;
    const float scales[2] = {100.0f, 100.0f};

    SmartShapeSegment whole;
    ASSERT_TRUE(extension.ResolveEndPoints(SystemSpan(1), scales, context, startSpec, endSpec, whole, true, true));
    EXPECT_EQ(whole.start.x, 140 + 4) << "row 0: the syllable's right end, 4 further";
    // The end has no syllable and borrows the start's x, 144, giving a line of no length.
    EXPECT_EQ(whole.end.x, whole.start.x);

    SmartShapeSegment last;
    EXPECT_FALSE(extension.ResolveEndPoints(SystemSpan(1), scales, context, startSpec, endSpec, last, false, true))
        << "no start x to take: the segment is not drawn";
}

TEST_F(SmartShapeEndpoints, HyphenOption1HidesTheContinuationOnlyBeforeTheSystemsFirstEntry)
{
    // Entries 71 and 72 open layer 1 of staff 1 in measure 3, system 2's first.
    for (int32_t n = 71; n <= 72; ++n) {
        ENTRYREC e;
        e.entryNumber = n;
        // The two entries are chained to each other, and 0 closes the chain at both ends; this
        // makes 71 the first entry.
        e.prevEntry = n == 71 ? 0 : 71;
        e.nextEntry = n == 71 ? 72 : 0;
        e.notatedDuration = 1024;
        e.flags = kEntryValid | kEntryIsNote;
        e.notes[0].pitchWord = 0x10;
        e.notes[0].noteWord = kNoteInUse | (1u << 16);
        e.noteCount = 1;
        ASSERT_EQ(StoreEntry(n, &e), n);
    }
    // Frame 9 covers entries 71 to 72, and the holder puts it in the first layer of staff 1,
    // measure 3. Without this link the entries would not belong to the measure.
    StoreRange(9, 71, 72);
    GFHOLD holder;
    holder.frames[0] = 9;
    ASSERT_TRUE(holder.Save(1, 3));
    ASSERT_TRUE(SetHyphenAtSystemStartOption(1));

    SSDRAWCONTEXT_HYPHEN hyphen;
    const SsEndPtAdj none;
    float scales[2] = {100.0f, 100.0f};
    const struct {
        int32_t endEntry;
        bool drawn;
    } cases[] = {{71, false}, {72, true}};
    for (const auto& c : cases) {
        const SMARTSHAPE shape =
            SystemPageShape(kSmartShapeLyricHyphen, false, SsEndPt{1, 2, 0}, SsEndPt{1, 3, c.endEntry});
        // Entry 71 opens the system, so option 1 hides its continuation; entry 72 has 71 before it
        // and keeps its own.
        EXPECT_EQ(shape.IsEndFirstInSystem(Tracker(3)), !c.drawn) << c.endEntry;
        SmartShapeSegment last;
        EXPECT_EQ(shape.BreakEnds(SystemSpan(2), scales, kSegmentLast, hyphen, &none, nullptr, false, last), c.drawn)
            << c.endEntry;
    }
    // A stored break adjustment places the continuation without asking the option.
    const SMARTSHAPE first = SystemPageShape(kSmartShapeLyricHyphen, false, SsEndPt{1, 2, 0}, SsEndPt{1, 3, 71});
    const SsEndPtAdj stored{6, 0, kSmartShapeAdjUserSet};
    SmartShapeSegment adjusted;
    // Entry 71 would be hidden by option 1, but the user-set adjustment is taken first and puts
    // the start at 80 + 6 = 86.
    ASSERT_TRUE(first.BreakEnds(SystemSpan(2), scales, kSegmentLast, hyphen, &stored, nullptr, false, adjusted));
    EXPECT_EQ(adjusted.start.x, 80 + 6);
}
