// The smart shape under edit: storing it with its marks and centre shapes,
// its drawing bookkeeping, and crossing, clearing and keeping its ends.
#include <gtest/gtest.h>

#include "../../velmar/shapes/smart_shape_document.h"
#include "stv/tools/smart_shape_edit.h"
#include "stv/tools/smart_shape_end_placement.h"
#include "stv/tools/smart_shape_tool_state.h"
#include "velmar/graphics/update_rect_list.h"
#include "support/graphics_state_guard.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/shapes/smart_shape_attach.h"

namespace smart_shape_edit_test {

namespace {

// Stands for a measure-attached line throughout these tests; when its ends cross, it turns into
// kind 31, as the mirror table further down shows.
constexpr int16_t kLevelBracket = 12;

// Commit writes records and marks, so the tests that store shapes run on a document. Those under
// SmartShapeEditRecord work on a bare SSEDIT and do without one.
class SmartShapeEditTest : public SmartShapeDocument {
protected:
    // A measure-attached level bracket from one measure to another, as the
    // tool holds it before its first store.
    static SSEDIT NewLine(int16_t leftMeasure, int16_t rightMeasure)
    {
        SSEDIT edit;
        // The number is taken before anything is stored; Commit later stores the record under it,
        // which is why tests can load the shape by edit.shapeNumber.
        edit.shapeNumber = NewSmartShapeID();
        edit.record = SMARTSHAPE(kLevelBracket, 0);
        edit.record.SetLeftEnd({1, leftMeasure, 0});
        edit.record.SetRightEnd({1, rightMeasure, 256});
        // A shape within one measure has a single segment. Otherwise the first segment counts as
        // the one under edit, and not a middle one, for which Commit would store leftBreak as a
        // centre shape.
        edit.segmentKind = leftMeasure == rightMeasure ? kSsSegmentWhole : kSsSegmentFirst;
        // Marks the shape as not stored yet; a successful Commit sets this back to 0.
        edit.newShape = 1;
        return edit;
    }
    // Three answers are told apart: -1 for no mark in the measure, 0 for a mark without a centre
    // shape, and a positive number for the centre shape the mark names.
    static int16_t CenterShapeOf(int16_t shape, int16_t measure)
    {
        SmartShapeMeasMark mark;
        if (FindMeasMarkInci(shape, measure, &mark) == int16_t(kNoSmartShapeMark))
            return -1;
        return mark.centerShapeNum;
    }
};

}  // namespace

TEST_F(SmartShapeEditTest, AShapeOverThreeMeasuresGetsACentreShapeOnlyInTheMiddleOne)
{
    SSEDIT edit = NewLine(2, 4);
    const auto id = int16_t(edit.shapeNumber);
    ASSERT_TRUE(edit.Commit(false));
    EXPECT_EQ(edit.newShape, 0);
    // The span is 2 to 4: measures 1 and 5 have no mark, the end measures 2 and 4 have marks with
    // centre shape 0, and measure 3, crossed from barline to barline, has a centre shape of its
    // own.
    EXPECT_EQ(CenterShapeOf(id, 1), -1);
    EXPECT_EQ(CenterShapeOf(id, 2), 0);
    EXPECT_GT(CenterShapeOf(id, 3), 0);
    EXPECT_EQ(CenterShapeOf(id, 4), 0);
    EXPECT_EQ(CenterShapeOf(id, 5), -1);
    SmartShapeCenterShape centre;
    EXPECT_TRUE(centre.Load(id, CenterShapeOf(id, 3)));
    // The list of centre shapes follows the marks.
    ASSERT_EQ(edit.centerInfo.GetCount(), 3);
    // One item per mark in measure order, each with the measure and its centre shape number, so
    // the third item belongs to the right end's measure.
    EXPECT_EQ(edit.centerInfo[0], (CENTERINFO{2, 0}));
    EXPECT_EQ(edit.centerInfo[1], (CENTERINFO{3, CenterShapeOf(id, 3)}));
    SMARTSHAPE stored;
    ASSERT_TRUE(stored.Load(edit.shapeNumber));
    EXPECT_EQ(stored.GetShapeType(), kLevelBracket);
    // A measure-attached shape is found through its measure marks and leaves no mark on an entry.
    EXPECT_EQ(CountEntMarks(1, id), 0);
}

TEST_F(SmartShapeEditTest, ARightEndMovedTwoMeasuresOnTakesItsNewCentreShapesFromTheBreakRecords)
{
    SSEDIT edit = NewLine(1, 3);
    const auto id = int16_t(edit.shapeNumber);
    ASSERT_TRUE(edit.Commit(false));
    // Kept so that the longer shape can be checked for still using this centre shape in measure 2
    // instead of a new one.
    const int16_t oldMiddle = CenterShapeOf(id, 2);
    ASSERT_GT(oldMiddle, 0);

    // The ends' heights seed the break records the new middles are made of.
    edit.record.startTermSeg.endPtAdj.yoffset = 10;
    edit.record.endTermSeg.endPtAdj.yoffset = 20;
    // The span grows from 1-3 to 1-5. Measure 3 changes from end to middle, 4 is a new middle and
    // 5 the new end, so two centre shapes have to be made in one Commit.
    edit.record.SetRightEnd({1, 5, 256});
    ASSERT_TRUE(edit.Commit(false));
    EXPECT_EQ(CenterShapeOf(id, 2), oldMiddle);
    SmartShapeCenterShape afterOldEnd;
    ASSERT_TRUE(afterOldEnd.Load(id, CenterShapeOf(id, 4)));
    // Measure 4, past the old end, takes the right end's height 20, while measure 3, the old end
    // itself, takes the left end's 10.
    EXPECT_EQ(afterOldEnd.breakAdj1.yoffset, 20);
    SmartShapeCenterShape oldEnd;
    ASSERT_TRUE(oldEnd.Load(id, CenterShapeOf(id, 3)));
    EXPECT_EQ(oldEnd.breakAdj1.yoffset, 10);
    EXPECT_EQ(oldEnd.breakAdj1.flag, kSmartShapeAdjUserSet);
    EXPECT_EQ(CenterShapeOf(id, 5), 0);

    // Pulled back: marks and centre shapes outside the span go.
    const int16_t dropped = CenterShapeOf(id, 4);
    // The span is now 1 to 2 and has no middle left, so measure 2 becomes an end and the marks of
    // 3, 4 and 5 have to go.
    edit.record.SetRightEnd({1, 2, 0});
    ASSERT_TRUE(edit.Commit(false));
    EXPECT_EQ(CenterShapeOf(id, 3), -1);
    EXPECT_EQ(CenterShapeOf(id, 4), -1);
    EXPECT_EQ(CenterShapeOf(id, 5), -1);
    SmartShapeCenterShape gone;
    // The centre shape record itself is deleted, not just the mark that named it. Its number had
    // to be read before the Commit, since afterwards no mark leads to it.
    EXPECT_FALSE(gone.Load(id, dropped));
    EXPECT_EQ(edit.centerInfo.GetCount(), 2);
}

TEST_F(SmartShapeEditTest, AnEditedMiddleSegmentStoresItsLeftBreakRecordAsTheCentreShape)
{
    SSEDIT edit = NewLine(1, 3);
    const auto id = int16_t(edit.shapeNumber);
    ASSERT_TRUE(edit.Commit(false));
    // From here the edit is of the middle segment. Measure 2, the sole middle of a shape from 1 to
    // 3, is named by systemRecord.firstMeasure, and leftBreak is the working copy of its centre
    // shape.
    edit.segmentKind = kSsSegmentMiddle;
    edit.systemRecord.firstMeasure = 2;
    edit.leftBreak.breakAdj2.yoffset = -33;
    ASSERT_TRUE(edit.Commit(false));
    SmartShapeCenterShape centre;
    ASSERT_TRUE(centre.Load(id, CenterShapeOf(id, 2)));
    // The value was set in leftBreak alone, so finding it in the stored record shows that Commit
    // neither reseeded the break records nor took the height from an end.
    EXPECT_EQ(centre.breakAdj2.yoffset, -33);
    // Commit also leaves the number of the centre shape it wrote in the edit.
    EXPECT_EQ(edit.centerShapeNumber, CenterShapeOf(id, 2));
}

TEST_F(SmartShapeEditTest, EntryShapesGetEntryMarksThatFollowTheirEnds)
{
    // The entries are stored ones because Commit puts marks on them, and these marks are counted
    // below.
    const int32_t a = StoreSmartShapeEntry({1});
    const int32_t b = StoreSmartShapeEntry({1});
    const int32_t c = StoreSmartShapeEntry({1});
    SSEDIT edit;
    edit.shapeNumber = NewSmartShapeID();
    edit.record = SMARTSHAPE(kSmartShapeSlurAuto, 0);
    // With this flag the third value of an end point is an entry number; without it, it is a
    // position within the measure. It is set before the ends so that the record is consistent when
    // committed.
    edit.record.flag |= kSmartShapeNotMeasureAttached;
    edit.record.SetLeftEnd({1, 1, a});
    edit.record.SetRightEnd({1, 1, b});
    edit.segmentKind = kSsSegmentWhole;
    edit.newShape = 1;
    const auto id = int16_t(edit.shapeNumber);
    ASSERT_TRUE(edit.Commit(false));
    EXPECT_EQ(CountEntMarks(a, id), 1);
    EXPECT_EQ(CountEntMarks(b, id), 1);
    edit.record.SetRightEnd({1, 1, c});
    ASSERT_TRUE(edit.Commit(false));
    // The end that stayed keeps exactly one mark: a second Commit must not add another to a. The
    // mark on b is taken away as c gets its own.
    EXPECT_EQ(CountEntMarks(a, id), 1);
    EXPECT_EQ(CountEntMarks(b, id), 0);
    EXPECT_EQ(CountEntMarks(c, id), 1);
}

TEST(SmartShapeEditRecord, BreakRecordsAreSeededOnlyForLinesThatKeepTheirHeight)
{
    struct Case {
        const char* name;
        int16_t type;
        bool entryAttached;
        uint32_t breakMode;
        bool seeded;
    };
    // Seeding needs both a break mode of 0 and a kind that keeps its height. The solid line and
    // the bracket lose it with mode 1 or 2, and slurs are not seeded even with mode 0, whichever
    // way they are attached.
    for (const Case c : {Case{"level bracket", kLevelBracket, false, 0, true},
                         Case{"line broken unlevel", kSmartShapeSolidLine, false, 1, false},
                         Case{"line broken level", kSmartShapeSolidLine, false, 0, true},
                         Case{"measure slur", kSmartShapeSlurUp, false, 0, false},
                         Case{"glissando", kSmartShapeGlissando, true, 0, true},
                         Case{"entry slur", kSmartShapeSlurUp, true, 0, false},
                         Case{"bracket with a break mode", kLevelBracket, false, 2, false}}) {
        SSEDIT edit;
        edit.record = SMARTSHAPE(c.type, 0);
        if (c.entryAttached)
            edit.record.flag |= kSmartShapeNotMeasureAttached;
        // The old mode bits are cleared first, so that the case's mode stands alone whatever the
        // constructor put there.
        edit.record.flag = (edit.record.flag & ~kSmartShapeBreakModeMask) | c.breakMode;
        edit.record.startTermSeg.endPtAdj.yoffset = 7;
        edit.record.endTermSeg.endPtAdj.yoffset = 9;
        // A leftover value: InitBreakRecords has to clear the records even where it then seeds
        // nothing.
        edit.leftBreak.ctlPtAdj.x1offset = 5;
        edit.InitBreakRecords();
        EXPECT_EQ(edit.leftBreak.ctlPtAdj.x1offset, 0) << c.name;
        // The left record takes the start's height 7 and the right record the end's height 9;
        // kinds that are not seeded stay at 0.
        EXPECT_EQ(edit.leftBreak.breakAdj1.yoffset, c.seeded ? 7 : 0) << c.name;
        EXPECT_EQ(edit.rightBreak.breakAdj2.yoffset, c.seeded ? 9 : 0) << c.name;
        // Seeded adjustments carry the user-set bit as if entered by hand; records left empty must
        // not have it.
        EXPECT_EQ(edit.rightBreak.breakAdj1.flag, c.seeded ? kSmartShapeAdjUserSet : 0) << c.name;
    }
    // An edited middle segment keeps its break records.
    SSEDIT middle;
    // Commit stores leftBreak as the centre shape of a middle segment, so clearing it here would
    // throw away the edit in progress.
    middle.segmentKind = kSsSegmentMiddle;
    middle.leftBreak.breakAdj1.xoffset = 4;
    middle.InitBreakRecords();
    EXPECT_EQ(middle.leftBreak.breakAdj1.xoffset, 4);
}

TEST(SmartShapeEditRecord, SystemItemsAreFoundOrAppendedAndCopiesAreDeep)
{
    SSEDIT edit;
    SYSDRAW item;
    // Asking for a system that is not in the list appends a zeroed item for it and hands that
    // back, so a read can make the list longer.
    edit.GetSysDraw(item, 3);
    EXPECT_EQ(item, (SYSDRAW{3, 0, 0}));
    EXPECT_EQ(edit.GetCount(), 1);
    // System 3 is already listed and its item is replaced; system 5 is not and is appended. The
    // count therefore ends at 2, not 3.
    edit.PutSysDraw(SYSDRAW{3, 1, 1});
    edit.PutSysDraw(SYSDRAW{5, 1, 0});
    edit.GetSysDraw(item, 3);
    EXPECT_EQ(item, (SYSDRAW{3, 1, 1}));
    EXPECT_EQ(edit.GetCount(), 2);

    edit.centerInfo.Add(CENTERINFO{2, 7});
    edit.shapeNumber = 9;
    edit.spare1 = 4;
    SSEDIT copy(edit);
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.centerInfo.GetCount(), 1);
    EXPECT_EQ(copy.shapeNumber, 9);
    EXPECT_EQ(copy.spare1, 4);
    // If the copy shared its storage with the original, this third item would show up in edit as
    // well.
    copy.PutSysDraw(SYSDRAW{8, 0, 0});
    EXPECT_EQ(edit.GetCount(), 2);
    SSEDIT& self = copy;
    // An assignment that emptied its target before copying would lose all three items here.
    copy = self;
    EXPECT_EQ(copy.GetCount(), 3);

    // Reset has to empty both lists as well as the plain fields; otherwise items of the previous
    // shape would carry over into the next edit.
    copy.Reset();
    EXPECT_EQ(copy.GetCount(), 0);
    EXPECT_EQ(copy.centerInfo.GetCount(), 0);
    EXPECT_EQ(copy.shapeNumber, 0);
    EXPECT_EQ(copy.spare1, 0);
}

TEST(SmartShapeEditRecord, CrossedEndsSwapAndMirrorTheKind)
{
    struct Case {
        int16_t kind;
        int16_t mirrored;
    };
    // The pairs 2/3, 12/31 and 34/35 are tried both ways, and 6, 7, 13 and 36 one way. Kind 11 is
    // its own mirror: its ends swap while the type stays.
    for (const Case c : {Case{3, 2}, Case{2, 3}, Case{12, 31}, Case{31, 12}, Case{34, 35}, Case{35, 34},
                         Case{6, 32}, Case{7, 33}, Case{13, 30}, Case{36, 37}, Case{11, 11}}) {
        SSEDIT edit;
        edit.record = SMARTSHAPE(c.kind, 0);
        // Measures are compared before positions: 4 against 2 makes the ends crossed although
        // position 100 is less than 300.
        edit.record.SetLeftEnd({1, 4, 100});
        edit.record.SetRightEnd({1, 2, 300});
        edit.activeEnd = kSsHandleLeftEnd;
        edit.grabbedEnd = kSsHandleLeftEnd;
        // FlipIfEndsCrossed takes a second edit as the source of adjustments to bring back, so the
        // copy is made before the ends are swapped.
        const SSEDIT copy = edit;
        EXPECT_TRUE(edit.FlipIfEndsCrossed(copy, 0)) << c.kind;
        EXPECT_EQ(edit.record.GetShapeType(), c.mirrored) << c.kind;
        EXPECT_EQ(edit.record.GetLeftEnd().meas, 2);
        EXPECT_EQ(edit.record.GetRightEnd().meas, 4);
        // The end being dragged is now the right one, so the active handle changes sides with it
        // and the drag goes on with the same point.
        EXPECT_EQ(edit.activeEnd, kSsHandleRightEnd);
    }
    // Ends in order stay as they are; within a measure the positions decide.
    SSEDIT inOrder;
    inOrder.record = SMARTSHAPE(kSmartShapeCrescendo, 0);
    inOrder.record.SetLeftEnd({1, 2, 100});
    inOrder.record.SetRightEnd({1, 2, 300});
    // Within one measure the order is the left position less the right: 100 - 300 is negative, so
    // the ends are in order.
    EXPECT_LT(inOrder.EndOrder(0), 0);
    EXPECT_FALSE(inOrder.FlipIfEndsCrossed(inOrder, 0));
    EXPECT_EQ(inOrder.record.GetShapeType(), kSmartShapeCrescendo);
    inOrder.record.SetLeftEnd({1, 2, 400});
    // 400 - 300 = 100: a positive result means that the left end lies after the right one.
    EXPECT_EQ(inOrder.EndOrder(0), 100);
}

TEST(SmartShapeEditRecord, BackOnTheGrabbedEndTheTrackersAdjustmentsReturn)
{
    SSEDIT edit;
    edit.record = SMARTSHAPE(kSmartShapeSolidLine, 0);
    edit.record.SetLeftEnd({1, 3, 0});
    edit.record.SetRightEnd({1, 2, 0});
    // The active end differs from the grabbed one, as after an earlier crossing. Left in 3 and
    // right in 2 cross once more, which brings the active end back to the grabbed left end.
    edit.activeEnd = kSsHandleRightEnd;
    edit.grabbedEnd = kSsHandleLeftEnd;
    SSEDIT copy = edit;
    copy.record.startTermSeg.endPtAdj.yoffset = 44;
    copy.record.fullCtlPtAdj.x1offset = 12;
    edit.record.startTermSeg.endPtAdj.yoffset = 1;
    EXPECT_TRUE(edit.FlipIfEndsCrossed(copy, 0));
    EXPECT_EQ(edit.activeEnd, kSsHandleLeftEnd);
    // The start's 44 comes from the copy and replaces the edit's 1; the curve's 12 returns with
    // it.
    EXPECT_EQ(edit.record.startTermSeg.endPtAdj.yoffset, 44);
    EXPECT_EQ(edit.record.fullCtlPtAdj.x1offset, 12);
}

TEST(SmartShapeEditRecord, MovedEntryEndsLoseTheirAdjustments)
{
    SSEDIT before;
    before.record = SMARTSHAPE(kSmartShapeSlurUp, 0);
    before.record.flag |= kSmartShapeNotMeasureAttached;
    before.record.SetLeftEnd({1, 1, 10});
    before.record.SetRightEnd({1, 1, 11});
    SSEDIT edit = before;
    edit.record.startTermSeg.endPtAdj.xoffset = 5;
    edit.record.endTermSeg.ctlPtAdj.y1offset = 6;
    edit.record.fullCtlPtAdj.x2offset = 7;
    // Both ends still name entries 10 and 11, so the adjustments set just above survive and the
    // answer is false.
    EXPECT_FALSE(edit.ClearAdjustmentsIfEndsMoved(before));
    EXPECT_EQ(edit.record.startTermSeg.endPtAdj.xoffset, 5);
    // Just the right end moves, from entry 11 to 12, yet the adjustments of both ends and of the
    // whole curve go, because together they shaped a curve between the old entries.
    edit.record.SetRightEnd({1, 1, 12});
    EXPECT_TRUE(edit.ClearAdjustmentsIfEndsMoved(before));
    EXPECT_TRUE(edit.record.startTermSeg.endPtAdj.IsZero());
    EXPECT_TRUE(edit.record.endTermSeg.ctlPtAdj.IsZero());
    EXPECT_TRUE(edit.record.fullCtlPtAdj.IsZero());
    // Measure-attached shapes keep theirs.
    SSEDIT line;
    line.record = SMARTSHAPE(kSmartShapeSolidLine, 0);
    line.record.startTermSeg.endPtAdj.xoffset = 5;
    // The ends do differ from those in before, so it is the missing entry flag that makes the
    // answer false.
    line.record.SetRightEnd({1, 2, 0});
    EXPECT_FALSE(line.ClearAdjustmentsIfEndsMoved(before));
}

TEST(SmartShapeEditRecord, ALyricShapesRightEndIsKeptAfterItsLeftEnd)
{
    SSEDIT edit;
    edit.record = SMARTSHAPE(kSmartShapeWordExtension, 0);
    // Both ends get the same point but different lyric values, 2 and 7 on the left against 5 and 9
    // on the right, so the checks can tell which side a value came from.
    edit.record.SetLeftEndpointEx({1, 3, 40}, 2, 7);
    edit.record.SetRightEndpointEx({1, 3, 40}, 5, 9);
    edit.NormalizeLyricRightEnd();
    EXPECT_EQ(edit.record.GetRightEnd(), (SsEndPt{1, 3, 40}));
    // With the right end not after the left, it takes over the left end's point and tag, and the
    // left's lyric number negated: 2 becomes -2.
    EXPECT_EQ(edit.record.endLyricNum, -2);
    EXPECT_EQ(edit.record.endLyricTag, 7);

    // Now the right end lies after the left, in measure 4 against 3: its point stays and both of
    // its lyric fields are set to 0.
    edit.record.SetRightEndpointEx({1, 4, 50}, 5, 9);
    edit.NormalizeLyricRightEnd();
    EXPECT_EQ(edit.record.GetRightEnd().meas, 4);
    EXPECT_EQ(edit.record.endLyricNum, 0);
    EXPECT_EQ(edit.record.endLyricTag, 0);
    EXPECT_TRUE(edit.IsEntryEndEditable());
    // A middle segment contains neither end of the shape, so there is no end to edit on it.
    edit.segmentKind = kSsSegmentMiddle;
    EXPECT_FALSE(edit.IsEntryEndEditable());

    // Other kinds are left alone.
    SSEDIT line;
    line.record = SMARTSHAPE(kSmartShapeSolidLine, 0);
    line.record.SetLeftEnd({1, 3, 40});
    // The ends are crossed on purpose, 3 before 2. Putting that right for a line is the work of
    // FlipIfEndsCrossed, not of this method.
    line.record.SetRightEnd({1, 2, 0});
    line.NormalizeLyricRightEnd();
    EXPECT_EQ(line.record.GetRightEnd().meas, 2);
    EXPECT_FALSE(line.IsEntryEndEditable());
}

TEST(SmartShapeEditRecord, SmallTestsOfKindsAndCentreShapes)
{
    for (int32_t kind : {0, 1, 8, 9, 15, 16, 25})
        EXPECT_TRUE(IsEntryOrGlissandoKind(kind)) << kind;
    for (int32_t kind : {2, 11, 26, 27, 38})
        EXPECT_FALSE(IsEntryOrGlissandoKind(kind)) << kind;
    SmartShapeCenterShape a;
    SmartShapeCenterShape b;
    EXPECT_TRUE(CenterShapesEqual(a, b));
    // A difference in one flag is enough: the comparison covers flags as well as offsets.
    b.ctlPtAdj.flag = 1;
    EXPECT_FALSE(CenterShapesEqual(a, b));
    // The result is put together from three parts: 0x4000 stays from the old flags, 0x0300 comes
    // from the second argument and 0x56 from the third, giving 0x4356.
    EXPECT_EQ(SetAdjustmentSegmentFlags(0x4000, 0x0312, 0x0056), 0x4356);
    // The old segment bits 0x03FF are cleared before new ones are put in, so zero arguments leave
    // just 0x4000.
    EXPECT_EQ(SetAdjustmentSegmentFlags(0x43FF, 0x0000, 0x0000), 0x4000);
}

namespace {

// Where the ends go by a point: a cell per measure of staff 1 on page 1,
// the first three in system 1, and the drawn entries of its measures.
class SmartShapeEndPlacement : public SmartShapeDocument {
protected:
    void SetUp() override
    {
        SmartShapeDocument::SetUp();
        // With one device unit per page unit, distances in pixels and in page units are the same
        // number, and the expected offsets can be read straight off the points.
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
        for (int16_t m = 1; m <= 4; ++m)
            trackers.AddTracker(Cell(m));
        // The code under test looks cells and entries up in the current list and is not handed
        // one, so the fixture's list has to be made current.
        SetCurrentTrackerList(&trackers);
    }
    void TearDown() override
    {
        // The current list points at a member of this fixture and must be let go before the
        // fixture is destroyed.
        SetCurrentTrackerList(nullptr);
        SmartShapeDocument::TearDown();
    }
    static IMTRACKER Cell(int16_t measure)
    {
        IMTRACKER t;
        t.staff = 1;
        t.slot = 1;
        t.page = 1;
        t.system = measure <= 3 ? 1 : 2;
        t.measure = measure;
        // Measures 1, 2 and 3 start at 100, 500 and 900; measure 4 opens system 2 and starts at
        // 100 again.
        t.left = 100 + 400 * ((measure - 1) % 3);
        t.width = 400;
        // Page heights grow upwards: the top line at -468 is above the bottom line at -564, and
        // the staff's reference line lies between them.
        t.staffY = -500;
        t.topLineY = -468;
        t.bottomLineY = -564;
        return t;
    }
    // Adds an entry as if it had been painted; with note false it counts as a rest. No bounds are
    // set, so tests that need an entry's rectangle build their own report.
    void Draw(int16_t measure, int32_t entry, int32_t elapsed, bool note, int16_t notes = 1)
    {
        ENTREPORT report;
        report.staff = 1;
        report.measure = measure;
        report.entryNumber = entry;
        report.elapsed = elapsed;
        report.entryFlags = note ? uint32_t(kEntryReportNoteEntry) : 0u;
        report.noteCount = notes;
        report.noteTable.resize(size_t(notes));
        // Note ids run from 1, so a chord of three has the ids 1, 2 and 3.
        for (int16_t n = 0; n < notes; ++n)
            report.noteTable[size_t(n)].noteId = int16_t(n + 1);
        trackers.AddEntryReport(Cell(measure).system, 1, measure, report);
    }
    static POINT Device(int32_t pageX, int32_t pageY)
    {
        // Device rows grow downwards and page heights upwards, hence the subtraction from the
        // base.
        return POINT{pageX, GlobalGState.GetDeviceYBase() - pageY};
    }
    static SSEDIT Slur(int32_t startEntry, int16_t startNote = 0)
    {
        SSEDIT edit;
        edit.record = SMARTSHAPE(kSmartShapeSlurUp, 0);
        edit.record.flag |= kSmartShapeNotMeasureAttached;
        edit.record.SetLeftEnd({1, 1, startEntry});
        edit.record.startNoteID = startNote;
        // The right end starts on the left end's entry, so a search that finds nothing can be
        // recognised by this value still being there.
        edit.record.SetRightEnd({1, 1, startEntry});
        // A nonzero adjustment, so that a successful attachment can be seen to clear it.
        edit.record.endTermSeg.endPtAdj = {5, 6, 0x4000};
        return edit;
    }

    GraphicsStateGuard graphics;
    IMTREPORTLIST trackers;
};

}  // namespace

// The offset from an end's attachment point at the staff's scales, a scale
// that is not positive (a cell not laid out) counting as 100.
TEST(SmartShapeEndOffset, TheOffsetIsTakenBackToFullSizeAndAZeroPercentCountsAsAHundred)
{
    struct Case {
        int32_t attachX, attachY;
        uint8_t yUnscaled;
        int32_t pointX, pointY;
        float xPercent, yPercent;
        int32_t dx, dy;
    };
    // At 50 % the distances 50 and 30 become 100 and 60. With yUnscaled the point's height alone
    // is taken to full size: 80 / 0.5 - 50 = 110. The x distance is rounded at the x scale and
    // then multiplied by x percent over y percent: at 200 over 100, 50 becomes 25 and then 50; at
    // 300 over 100, -2 rounds to -1 and ends as -3.
    const Case cases[] = {
        {100, 50, 0, 150, 80, 100.0f, 100.0f, 50, 30},
        {100, 50, 0, 150, 80, 50.0f, 50.0f, 100, 60},
        {100, 50, 0, 150, 80, 0.0f, 0.0f, 50, 30},
        {100, 50, 0, 150, 80, -20.0f, 100.0f, 50, 30},
        {100, 50, 1, 150, 80, 100.0f, 50.0f, 100, 110},
        {100, 50, 0, 150, 80, 200.0f, 100.0f, 50, 30},
        {100, 50, 0, 98, 50, 300.0f, 100.0f, -3, 0},
    };
    for (const Case& c : cases) {
        SmartShapeAttachPoint attach;
        attach.x = c.attachX;
        attach.y = c.attachY;
        attach.yUnscaled = c.yUnscaled;
        const EPOINT offset = EntryEndOffset(attach, EPOINT{c.pointX, c.pointY}, c.xPercent, c.yPercent);
        EXPECT_EQ(offset.x, c.dx) << c.xPercent << "/" << c.yPercent;
        EXPECT_EQ(offset.y, c.dy) << c.xPercent << "/" << c.yPercent;
    }
    EXPECT_EQ(UsablePercent(0.0f), 100.0f);
    EXPECT_EQ(UsablePercent(75.0f), 75.0f);
}

// Before the first drawn entry the moment is that entry's with a negative
// overflow, after the last the last's; a cell whose scale reads 0 is read
// at 100 % instead of dividing by it.
TEST_F(SmartShapeEndPlacement, APointBesideTheDrawnEntriesTakesTheNearestEntrysMoment)
{
    Draw(2, 11, 1024, true);
    Draw(2, 12, 2048, true);
    // Both passes expect the same numbers, since a scale of 0 has to be read as 100.
    for (const float scale : {100.0f, 0.0f}) {
        IMTRACKER cell = Cell(2);
        cell.systemScale = scale;
        const int32_t firstX = cell.left + cell.XOfPosition(1024);
        const int32_t lastX = cell.left + cell.XOfPosition(2048);
        int32_t overflow = 0;
        EXPECT_EQ(MeasureXToVdu(cell, firstX - 10, &overflow), 1024);
        // The overflow is the signed distance in page units from the nearest entry: negative
        // before the first, positive after the last, and 0 between entries.
        EXPECT_EQ(overflow, -10);
        EXPECT_EQ(MeasureXToVdu(cell, lastX + 7, &overflow), 2048);
        EXPECT_EQ(overflow, 7);
        const int32_t between = MeasureXToVdu(cell, cell.left + cell.XOfPosition(1536), &overflow);
        // The x is a whole number of units, so the way back to a moment is not exact and gets a
        // tolerance.
        EXPECT_NEAR(between, 1536, 32);
        EXPECT_EQ(overflow, 0);
    }
}

TEST_F(SmartShapeEndPlacement, PlacingAnEndAtAPointTakesTheCellMomentAndHeight)
{
    Draw(2, 11, 1024, true);
    SsTermSeg group;
    group.endPt = {1, 1, 0};
    const IMTRACKER cell = Cell(2);
    const int32_t firstX = cell.left + cell.XOfPosition(1024);
    // The point is 12 units left of the first entry and 20 above the reference line at -500. The
    // overflow of -12 becomes the x offset and the 20 the y offset.
    const POINT start = Device(firstX - 12, -480);
    EXPECT_EQ(PlaceEndAtPoint(group, start, start, 1, 0, 1), 1);
    EXPECT_EQ(group.endPt.meas, 2);
    EXPECT_EQ(group.endPt.davOrEntry, 1024);
    EXPECT_EQ(group.endPtAdj.xoffset, -12);
    EXPECT_EQ(group.endPtAdj.yoffset, 20);
    EXPECT_NE(group.endPtAdj.flag & kSmartShapeAdjUserSet, 0);
    // A pointer moved down that gives the same height still moves the end.
    const POINT lower{start.x, start.y + 1};
    // One pixel below -480 gives an offset of 19, and that is stored beforehand, so the computed
    // height equals the height already there.
    group.endPtAdj.yoffset = int16_t(-480 - GlobalGState.DevToVvpuY(1) + 500);
    const int16_t same = group.endPtAdj.yoffset;
    EXPECT_EQ(PlaceEndAtPoint(group, start, lower, 1, 0, 1), 1);
    EXPECT_NE(group.endPtAdj.yoffset, same);
    // Another page, another system or no cell under the point: nothing.
    const SsTermSeg kept = group;
    EXPECT_EQ(PlaceEndAtPoint(group, start, start, 1, 0, 2), 0);
    EXPECT_EQ(PlaceEndAtPoint(group, start, Device(5000, -480), 1, 0, 1), 0);
    EXPECT_EQ(PlaceEndAtPoint(group, start, start, 2, 0, 1), 0);
    // A refused placement must leave the whole segment alone, so every field is compared, not just
    // the end point.
    EXPECT_EQ(group, kept);
}

TEST_F(SmartShapeEndPlacement, AnEndThatComesToRestOnItsPointLosesItsSetBit)
{
    SsTermSeg group;
    group.endPt = {1, 1, 0};
    group.endPtAdj = {3, 4, 0x4000};
    const IMTRACKER cell = Cell(1);
    // No entries drawn: the measure's own conversion; at the reference line.
    const POINT at = Device(cell.left + cell.XOfPosition(0), cell.staffY);
    EXPECT_EQ(PlaceEndAtPoint(group, at, at, 1, 0, 0), 1);
    EXPECT_EQ(group.endPt.davOrEntry, 0);
    EXPECT_EQ(group.endPtAdj.xoffset, 0);
    EXPECT_EQ(group.endPtAdj.yoffset, 0);
    // An offset of 0 in both directions is no adjustment, so the bit set beforehand goes; the -12
    // and 20 of the previous test set it.
    EXPECT_EQ(group.endPtAdj.flag & kSmartShapeAdjUserSet, 0);
}

// The automatic right end: the first note entry after the start, never the
// start entry itself, within the start's measure and the next.
TEST_F(SmartShapeEndPlacement, TheAutomaticRightEndTakesTheFirstNoteEntryAfterTheStart)
{
    // In time order: a note, a chord of three, a rest, and in measure 2 a chord of two.
    Draw(1, 21, 0, true);
    Draw(1, 22, 1024, true, 3);
    Draw(1, 23, 2048, false);
    Draw(2, 24, 0, true, 2);
    SSEDIT fromFirst = Slur(21);
    ASSERT_TRUE(fromFirst.AutoAttachRightEnd());
    EXPECT_EQ(fromFirst.record.GetRightEnd(), (SsEndPt{1, 1, 22}));
    EXPECT_TRUE(fromFirst.record.endTermSeg.endPtAdj.IsZero());
    // Past a rest into the next measure, the note at the start's index
    // clamped to the entry's last note.
    SSEDIT fromChord = Slur(22, 3);
    ASSERT_TRUE(fromChord.AutoAttachRightEnd());
    EXPECT_EQ(fromChord.record.GetRightEnd(), (SsEndPt{1, 2, 24}));
    // The start is note 3 but entry 24 has two notes, so the index is cut to 2.
    EXPECT_EQ(fromChord.record.endNoteID, 2);
    // Nothing after the last note entry, and nothing for a start not drawn.
    SSEDIT fromLast = Slur(24);
    // Slur puts both ends in measure 1, so the left end is moved to the measure where entry 24 is
    // drawn.
    fromLast.record.SetLeftEnd({1, 2, 24});
    EXPECT_FALSE(fromLast.AutoAttachRightEnd());
    EXPECT_EQ(fromLast.record.GetRightEnd(), (SsEndPt{1, 1, 24}));
    SSEDIT missing = Slur(99);
    EXPECT_FALSE(missing.AutoAttachRightEnd());
    // A measure-attached shape is never attached.
    SSEDIT line = Slur(21);
    line.record.flag &= ~kSmartShapeNotMeasureAttached;
    EXPECT_FALSE(line.AutoAttachRightEnd());
}

TEST_F(SmartShapeEndPlacement, TheAutomaticRightEndFromTheLastMeasureAScoreCanHaveLooksNoFurther)
{
    // Measure numbers are 16 bits: the last measure a score can have, and
    // no next measure after it.
    constexpr int16_t kLastMeasure = 0x7FFF;
    // SetUp adds cells for measures 1 to 4 alone, so the last measure needs its own.
    trackers.AddTracker(Cell(kLastMeasure));
    Draw(kLastMeasure, 31, 0, true);
    Draw(kLastMeasure, 32, 1024, true);
    SSEDIT fromFirst = Slur(31);
    fromFirst.record.SetLeftEnd({1, kLastMeasure, 31});
    ASSERT_TRUE(fromFirst.AutoAttachRightEnd());
    EXPECT_EQ(fromFirst.record.GetRightEnd(), (SsEndPt{1, kLastMeasure, 32}));
    SSEDIT fromLast = Slur(32);
    fromLast.record.SetLeftEnd({1, kLastMeasure, 32});
    // One past 0x7FFF does not fit in 16 bits and would come out negative, so the search has to
    // stop at this measure.
    EXPECT_FALSE(fromLast.AutoAttachRightEnd());
    EXPECT_EQ(fromLast.record.GetRightEnd(), (SsEndPt{1, 1, 32})) << "left as it was";
}

// An entry end keeps its entry and takes the distance from its point: a
// point ten units further right gives an offset ten units larger.
TEST_F(SmartShapeEndPlacement, AnEntryEndTakesItsOffsetFromItsAttachmentPoint)
{
    const int32_t first = StoreSmartShapeEntry({1});
    const int32_t second = StoreSmartShapeEntry({1});
    for (int32_t k = 0; k < 2; ++k) {
        ENTREPORT report;
        report.staff = 1;
        report.measure = 1;
        report.entryNumber = k == 0 ? first : second;
        report.elapsed = 1024 * k;
        report.entryFlags = kEntryReportNoteEntry;
        report.noteCount = 1;
        report.noteTable.resize(1);
        report.noteTable[0].noteId = 1;
        const int32_t x = Cell(1).left + 40 + 120 * k;
        // The bounds are given in 64ths of a page unit, hence the factor on each side of the
        // rectangle.
        report.SetBoundsFromFixedRect(ERECT{x * 64, -480 * 64, (x + 30) * 64, -520 * 64});
        trackers.AddEntryReport(1, 1, 1, report);
    }
    SSEDIT edit;
    edit.record = SMARTSHAPE(kSmartShapeSlurUp, 0);
    edit.record.flag |= kSmartShapeNotMeasureAttached;
    edit.record.SetLeftEnd({1, 1, first});
    edit.record.SetRightEnd({1, 1, second});
    edit.segmentKind = kSsSegmentWhole;
    // The edit needs the extent of the system it is on before an end's offset can be worked out.
    ASSERT_TRUE(trackers.GetSystemSpan(1, &edit.span));
    ASSERT_TRUE(edit.SetEntryEndOffset(EPOINT{150, -450}, true));
    // The attachment point depends on how the slur is laid out, so the test keeps this first
    // offset and checks the change from it, not fixed numbers.
    const SsEndPtAdj at = edit.record.startTermSeg.endPtAdj;
    EXPECT_NE(at.flag & kSmartShapeAdjUserSet, 0);
    ASSERT_TRUE(edit.SetEntryEndOffset(EPOINT{160, -440}, true));
    EXPECT_EQ(edit.record.startTermSeg.endPtAdj.xoffset, at.xoffset + 10);
    EXPECT_EQ(edit.record.startTermSeg.endPtAdj.yoffset, at.yoffset + 10);
    EXPECT_EQ(edit.record.GetLeftEnd(), (SsEndPt{1, 1, first}));
    // A measure-attached shape has no entry end to offset.
    edit.record.flag &= ~kSmartShapeNotMeasureAttached;
    EXPECT_FALSE(edit.SetEntryEndOffset(EPOINT{150, -450}, true));
}

// The end targets of a slur are its drawn end entries, the left end's for
// a first segment and the right end's for a last one; nothing for a shape
// on measures or in quiet mode.
TEST_F(SmartShapeEndPlacement, TheEndTargetsAreTheDrawnEntriesOfTheSegmentsEnds)
{
    for (int32_t k = 0; k < 2; ++k) {
        ENTREPORT report;
        report.staff = 1;
        report.measure = 1;
        report.entryNumber = 31 + k;
        report.entryFlags = kEntryReportNoteEntry;
        const int32_t x = Cell(1).left + 40 + 120 * k;
        report.SetBoundsFromFixedRect(ERECT{x * 64, -480 * 64, (x + 30) * 64, -520 * 64});
        trackers.AddEntryReport(1, 1, 1, report);
    }
    SSEDIT edit = Slur(31);
    edit.record.SetRightEnd({1, 1, 32});
    struct Case {
        int32_t segment;
        int32_t targets;
    };
    // A whole segment shows both ends, a first or last one shows one, and a middle one neither.
    for (const Case c : {Case{kSsSegmentWhole, 2}, Case{kSsSegmentFirst, 1}, Case{kSsSegmentLast, 1},
                         Case{kSsSegmentMiddle, 0}}) {
        edit.segmentKind = c.segment;
        UpdateRectList list;
        EXPECT_EQ(edit.AddEndTargets(list), c.targets > 0) << c.segment;
        // The number of rectangles is checked as a lower bound and is not tied to the number of
        // targets.
        EXPECT_GE(list.GetCount(), c.targets > 0 ? 1 : 0) << c.segment;
    }
    edit.segmentKind = kSsSegmentWhole;
    edit.activeEnd = kSsHandleRightEnd;
    UpdateRectList active;
    EXPECT_TRUE(edit.AddActiveEndTarget(active));
    SmartShapeTool.hosted = 1;
    UpdateRectList quiet;
    EXPECT_FALSE(edit.AddEndTargets(quiet));
    // The tool state is global and outlives the test, so it is put back; this also makes the
    // missing entry flag the sole reason for the refusal that follows.
    SmartShapeTool.hosted = 0;
    edit.record.flag &= ~kSmartShapeNotMeasureAttached;
    UpdateRectList measures;
    EXPECT_FALSE(edit.AddEndTargets(measures));
}

TEST(SmartShapeAutoAttach, TheSearchPassesTheStartAndTakesTheNextNoteEntry)
{
    AUTO_ATTACH_DATA search(5, false, 0);
    ENTREPORT report;
    report.entryFlags = kEntryReportNoteEntry;
    report.entryNumber = 4;
    // True means keep looking. An entry before the start is passed over even though it is a note.
    EXPECT_TRUE(search.Visit(report, 1));
    EXPECT_EQ(search.foundStart, 0);
    report.entryNumber = 5;
    EXPECT_TRUE(search.Visit(report, 1));
    EXPECT_EQ(search.foundStart, 1);
    // The start entry is noted but not taken, so a slur cannot end on the note it began on.
    EXPECT_EQ(search.foundEntry, 0);
    report.entryNumber = 6;
    // False ends the walk: the first note entry after the start is taken, along with the measure
    // it was visited in.
    EXPECT_FALSE(search.Visit(report, 2));
    EXPECT_EQ(search.foundEntry, 6);
    EXPECT_EQ(search.foundMeasure, 2);
}

}  // namespace smart_shape_edit_test
