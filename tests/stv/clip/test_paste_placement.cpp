// Where a paste lands (the destination computed from the clip's size and the
// start chosen) and how the measure items behind an inserted stretch of music
// move on with it.
#include <gtest/gtest.h>

#include <vector>

#include "stv/clip/clip_positions.h"
#include "stv/clip/paste_region.h"
#include "stv/clip/shift_after_insert.h"
#include "support/score_building.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/current_state.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/placed/graphic_records.h"
#include "velmar/playback/midi_event_record.h"
#include "velmar/records/ossia_assign.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/entry/smart_shape_marks.h"
#include "velmar/text/meas_text_assign.h"

namespace paste_placement_test {

namespace {

// Positions in this file count 1024 to a quarter note, so a 4/4 measure runs from 0 to 4095. This
// name stands for the open end of a measure, whatever its length.
constexpr int32_t kEnd = kEndOfMeasure;

// The staff list is set before the bounds because slots are places in that list, counted from 1,
// and not staff numbers. In this fixture the two agree, since staff n is added as the n-th entry.
EREGION Slots(int16_t startSlot, int16_t startMeas, int32_t startPos, int16_t endSlot, int16_t endMeas,
              int32_t endPos)
{
    EREGION region;
    region.SetIUList(kScoreIUList);
    region.SetStart(startSlot, startMeas, startPos);
    region.SetEnd(endSlot, endMeas, endPos);
    return region;
}

// A fresh current document: four staves in the score's list and eight 4/4
// measures, 600 wide.
class PasteDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recording state is global and outlives the test, so the old value is kept here and
        // put back in TearDown. Without that, later tests in the same run would inherit the
        // switched-off state.
        keptRecording = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOff;
        document = NewDocument();
        // A fatal failure here skips the test body, but TearDown still runs. That is why it checks
        // the document number again before closing.
        ASSERT_GT(document, 0);
        for (int16_t staff = 1; staff <= 4; ++staff)
            ASSERT_TRUE(AddStaffToScore(staff, 0, -300 * (staff - 1)));
        // Append answers with the number the new measure got, so the check also proves that the
        // measures are numbered 1 to 8 without a gap. The width of 600 is what the graphic and
        // ossia positions further down are measured against.
        for (int m = 0; m < 8; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 600;
            spec.record.beats = 4;
            spec.record.divBeat = 1024;
            ASSERT_EQ(spec.Append(), m + 1);
        }
    }
    void TearDown() override
    {
        if (document > 0)
            CloseDocument(int16_t(document));
        UndoRecordingState = keptRecording;
    }

    // Reads the stored record afresh on each call, so it sees what a shift has just saved. A
    // measure that cannot be loaded reads as 0, which means that a check for a cleared flag would
    // also pass on a missing measure.
    static uint16_t MeasureFlags(int16_t measure)
    {
        MSPEC spec;
        return spec.Load(measure) ? spec.record.meflag : uint16_t(0);
    }

    int32_t document = 0;
    int32_t keptRecording = 0;
};

}  // namespace

TEST_F(PasteDocument, DestinationRegionFollowsTheClipsSizeAndTheStart)
{
    // Both sources cover slots 1 to 2 and measures 2 to 3; they differ just in the widening, and
    // that alone changes how the destination's end is found.
    EREGION widened = Slots(1, 2, 0, 2, 3, kEnd);
    widened.ExpandToFullColumns();
    const EREGION narrow = Slots(1, 2, 0, 2, 3, kEnd);
    // The widened source from slot 1 counts measures: two measures from measure 1 end in measure
    // 2. The other cases count the duration of 16384, which is four 4/4 measures. From measure 1
    // position 0 that ends with measure 4. From measure 3 position 2048 it reaches measure 7
    // position 2048, and as the end is inclusive the result is 2047.
    struct Case {
        const char* name;
        EREGION source;
        EREGION destination;
        int16_t firstSlot;
        EREGION expected;
        int16_t lastSlot;
    } const cases[] = {
        {"widened source from slot 1: whole measures", widened, Slots(1, 1, 0, 4, 4, kEnd), 1,
         Slots(1, 1, 0, 4, 2, kEnd), 4},
        {"widened source from slot 2: a span, last slot lowered", widened, Slots(2, 1, 0, 3, 4, kEnd), 2,
         Slots(2, 1, 0, 4, 4, kEnd), 4},
        {"two slots not widened: a span ending at slot 2", narrow, Slots(1, 1, 0, 4, 4, kEnd), 1,
         Slots(1, 1, 0, 2, 4, kEnd), 2},
        {"a span from inside a measure", narrow, Slots(1, 3, 2048, 4, 4, kEnd), 1, Slots(1, 3, 2048, 2, 7, 2047),
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call rewrites the region it is given, so it works on a copy and leaves the table's
        // row alone. The last slot comes back separately through its own pointer.
        EREGION destination = c.destination;
        int16_t lastSlot = 0;
        RecalcDestRegionForPaste(&destination, 16384, c.firstSlot, &lastSlot, c.source, false);
        EXPECT_EQ(lastSlot, c.lastSlot);
        EXPECT_EQ(destination.GetStartSlot(), c.expected.GetStartSlot());
        EXPECT_EQ(destination.GetEndSlot(), c.expected.GetEndSlot());
        EXPECT_EQ(destination.GetStartMeas(), c.expected.GetStartMeas());
        EXPECT_EQ(destination.GetStartVDU(), c.expected.GetStartVDU());
        EXPECT_EQ(destination.GetEndMeas(), c.expected.GetEndMeas());
        EXPECT_EQ(destination.GetEndVDU(), c.expected.GetEndVDU());
    }
}

// Needs no document, as the search runs on a plain list. Staff 3 is entered twice, at index 0 and
// index 2, so the answer 0 shows that the first match wins.
TEST(PasteFirstClefs, TheFirstEntryOfTheStaffIsFound)
{
    STVLIST<FIRSTCLEFCLIP> clefs;
    for (const uint16_t staff : {3, 1, 3}) {
        FIRSTCLEFCLIP clef;
        clef.staff = staff;
        ASSERT_GE(clefs.Add(clef), 0);
    }
    EXPECT_EQ(FindFirstClefIndex(clefs, 3), 0);
    EXPECT_EQ(FindFirstClefIndex(clefs, 1), 1);
    EXPECT_EQ(FindFirstClefIndex(clefs, 2), -1);
    // An empty list gives the same -1 as a staff that is not in the list, so callers have one
    // value to test for.
    EXPECT_EQ(FindFirstClefIndex(STVLIST<FIRSTCLEFCLIP>(), 1), -1);
}

TEST_F(PasteDocument, ClipPositionsCarryIntoTheFollowingMeasures)
{
    // For the first row, 3072 + 2048 is 5120; taking off the 4096 of measure 2 leaves 1024 in
    // measure 3. In the third row the sum is exactly 4096, and that must become position 0 of the
    // next measure, not the end of the old one. A shift of 8192 crosses two measures, and a shift
    // of 0 changes nothing.
    struct Case {
        int32_t shift;
        int16_t measure;
        int32_t position;
        int16_t toMeasure;
        int32_t toPosition;
    } const cases[] = {
        {2048, 2, 3072, 3, 1024}, {2048, 2, 1024, 2, 3072}, {1024, 2, 3072, 3, 0},
        {8192, 2, 0, 4, 0},       {0, 2, 100, 2, 100},
    };
    for (const Case& c : cases) {
        // Measure and position are both read and written through the pointers, hence the local
        // copies.
        int16_t measure = c.measure;
        int32_t position = c.position;
        ShiftClipPosition(c.shift, 1, 600, &measure, &position);
        EXPECT_EQ(measure, c.toMeasure) << c.shift << " from " << c.position;
        EXPECT_EQ(position, c.toPosition) << c.shift << " from " << c.position;
    }
}

TEST_F(PasteDocument, MeasureTextsBehindTheInsertMoveOnWithTheirFlag)
{
    // The block numbers 1, 2 and 3 serve to tell the three assignments apart after the move. No
    // text block is stored under them.
    MeasTextAssign before;
    before.block = 1;
    before.xdisp = 0;
    ASSERT_GE(before.Save(1, 2, -1), 0);
    MeasTextAssign moving;
    moving.block = 2;
    moving.xdisp = 3072;
    ASSERT_GE(moving.Save(1, 3, -1), 0);
    MeasTextAssign otherStaff;
    otherStaff.block = 3;
    otherStaff.xdisp = 3072;
    ASSERT_GE(otherStaff.Save(4, 3, -1), 0);
    // Measures 2 and 3 hold the texts, so their flag is set by hand. The checks below then show
    // the flag being set on a measure that gains a text and cleared on one that loses its last.
    for (const int16_t m : {2, 3}) {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(m));
        spec.record.meflag |= kMeflagMeasureTexts;
        ASSERT_TRUE(spec.Save());
    }

    // A duration of 0 or less moves nothing.
    for (const int32_t none : {0, -2048})
        ShiftItemsAfterInsert(Slots(1, 3, 0, 1, 3, 2047), none);
    EXPECT_EQ(CountMeasTextAssigns(1, 3), 1);

    // 2048 VDU inserted at the start of measure 3 on staff 1 only.
    ShiftItemsAfterInsert(Slots(1, 3, 0, 1, 3, 2047), 2048);
    EXPECT_EQ(CountMeasTextAssigns(1, 2), 1) << "before the insertion point: stays";
    EXPECT_EQ(CountMeasTextAssigns(1, 3), 0);
    // The text stood at 3072. Adding 2048 gives 5120, one measure of 4096 and 1024 more, so it
    // lands in measure 4 at 1024.
    MeasTextAssign landed;
    ASSERT_TRUE(LoadMeasTextAssign(&landed, 1, 4, 0, nullptr));
    EXPECT_EQ(landed.block, 2);
    EXPECT_EQ(landed.xdisp, 1024);
    EXPECT_TRUE(MeasureFlags(4) & kMeflagMeasureTexts);
    // The flag belongs to the measure and is shared by its staves. It may be cleared just when no
    // staff has a text left there, so moving staff 1's text alone must leave it set.
    EXPECT_TRUE(MeasureFlags(3) & kMeflagMeasureTexts) << "staff 4 keeps its text in measure 3";
    EXPECT_EQ(CountMeasTextAssigns(4, 3), 1) << "another staff's text does not move";

    // Once staff 4's text moves too, measure 3 loses its flag.
    ShiftItemsAfterInsert(Slots(4, 3, 0, 4, 3, 2047), 2048);
    EXPECT_EQ(CountMeasTextAssigns(4, 4), 1);
    EXPECT_FALSE(MeasureFlags(3) & kMeflagMeasureTexts);
}

TEST_F(PasteDocument, MeasureExpressionsOfTheRegionsStavesMove)
{
    struct Placed {
        int16_t staff;
        int16_t measure;
        int32_t position;
    } const placed[] = {{1, 3, 1024}, {2, 3, 3072}, {4, 3, 3072}, {2, 5, 0}};
    // The assignments below name definition 1, so an empty definition is stored under that number
    // first.
    const OTHERBLOCK definition{};
    ASSERT_TRUE(SaveOtherRecord(kTextExprDefTag, 1, 0, &definition));
    for (const Placed& p : placed) {
        MEASEXPRASSIGN assign;
        assign.dynumber = 1;
        assign.staffAssign = p.staff;
        assign.SetMeasurePos(p.position);
        ASSERT_GE(assign.SaveNew(p.measure), 0);
    }
    // Slots 1 to 2 from measure 3 position 2048: staff 1's expression lies
    // before the point, staff 4 is outside the slots.
    ShiftItemsAfterInsert(Slots(1, 3, 2048, 2, 3, 4095), 2048);
    // Indexed by measure number, so place 0 stays unused for the eight measures.
    std::vector<std::vector<int32_t>> found(9);
    for (int16_t m = 1; m <= 8; ++m) {
        // Expressions are filed by measure and carry their staff inside, so the loop loads by
        // index until none is left. Staff and position are packed into one number: 201024 is staff
        // 2 at 1024.
        MEASEXPRASSIGN assign;
        for (int16_t i = 0; assign.Load(m, i); ++i)
            found[m].push_back(assign.staffAssign * 100000 + assign.GetMeasurePos());
    }
    EXPECT_EQ(found[3], (std::vector<int32_t>{100000 + 1024, 400000 + 3072}));
    // Staff 2's expression at 3072 moves to 5120, which is measure 4 position 1024. Its other one,
    // at the start of measure 5, lies wholly behind the point and moves by 2048 inside its own
    // measure.
    EXPECT_EQ(found[4], (std::vector<int32_t>{200000 + 1024}));
    EXPECT_EQ(found[5], (std::vector<int32_t>{200000 + 2048}));
    EXPECT_TRUE(MeasureFlags(4) & kMeflagExpressions);
}

TEST_F(PasteDocument, AMeasureShapeMovesOnceAndOneStartingEarlierStretches)
{
    // Stores a shape with a mark in each measure from its left end to its right end. The fatal
    // checks leave just the lambda when they fail, so the test itself would carry on.
    const auto store = [](uint16_t id, SsEndPt left, SsEndPt right) {
        SMARTSHAPE shape(kSmartShapeSlurAuto, 0);
        shape.SetLeftEnd(left);
        shape.SetRightEnd(right);
        ASSERT_TRUE(shape.CheckAttachFlags());
        ASSERT_TRUE(shape.Save(id, false, 0));
        SmartShapeMeasMark mark;
        mark.shapeNum = int16_t(id);
        for (int16_t m = left.meas; m <= right.meas; ++m)
            ASSERT_GE(mark.Add(int16_t(id), m), 0);
    };
    // Shape 1 lies behind the insertion point, shape 2 spans it, and shape 3 is on a staff outside
    // the region.
    store(1, {1, 5, 0}, {1, 7, kEnd});
    store(2, {1, 2, 1024}, {1, 4, 2048});
    store(3, {2, 5, 0}, {2, 6, 0});

    // One 4/4 measure inserted at the start of measure 3 on staff 1.
    ShiftItemsAfterInsert(Slots(1, 3, 0, 1, 3, kEnd), 4096);

    SMARTSHAPE shape;
    ASSERT_TRUE(shape.Load(1));
    // Shape 1 has marks in measures 5, 6 and 7. Shifting it once for each mark found would carry
    // it three measures on; a left end in measure 6 shows that it moved a single time.
    EXPECT_EQ(shape.GetLeftEnd(), (SsEndPt{1, 6, 0}));
    // An end at the open end of a measure keeps that marker and changes its measure, so it still
    // covers the measure whole.
    EXPECT_EQ(shape.GetRightEnd(), (SsEndPt{1, 8, kEnd}));
    ASSERT_TRUE(shape.Load(2));
    EXPECT_EQ(shape.GetLeftEnd(), (SsEndPt{1, 2, 1024})) << "the end before the point stays";
    EXPECT_EQ(shape.GetRightEnd(), (SsEndPt{1, 5, 2048}));
    ASSERT_TRUE(shape.Load(3));
    EXPECT_EQ(shape.GetLeftEnd(), (SsEndPt{2, 5, 0})) << "another staff's shape stays";

    SmartShapeMeasMark found;
    for (int16_t m = 1; m <= 8; ++m) {
        SCOPED_TRACE(m);
        // The marks must follow the ends. Shape 1 leaves measure 5 and gains measure 8, while
        // shape 2 keeps 2 to 4 and gains 5, because it was stretched and not moved.
        EXPECT_EQ(FindMeasMarkInci(1, m, &found) >= 0, m >= 6 && m <= 8);
        EXPECT_EQ(FindMeasMarkInci(2, m, &found) >= 0, m >= 2 && m <= 5);
    }
    MSPEC spec;
    // No shape reached measure 8 before the insertion, so the flag can have been set by the move
    // alone.
    ASSERT_TRUE(spec.Load(8));
    EXPECT_TRUE(spec.record.auxflag & kAuxflagSmartShapes);
}

TEST_F(PasteDocument, GraphicsOssiasAndMidiExpressionsBehindTheInsertMoveOn)
{
    // The x value is a distance across the 600 wide measure. 450 lies behind the insertion point
    // at 1024, and the 0 of the second graphic lies before it.
    GraphicRecord graphic{};
    graphic.x = 450;
    graphic.fileRef = 7;
    ASSERT_GE(SaveMeasureGraphic(graphic, 1, 3, kGraphicAppend, 0, 0), 0);
    GraphicRecord early{};
    early.x = 0;
    early.fileRef = 8;
    ASSERT_GE(SaveMeasureGraphic(early, 1, 3, kGraphicAppend, 0, 0), 0);

    MeasOssiaAssign ossia;
    ossia.arbnum = 1;
    ossia.leftadd = 450;
    ASSERT_GE(ossia.Save(1, 3, -1), 0);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(3));
    spec.record.meflag |= kMeflagOssias;
    ASSERT_TRUE(spec.Save());

    MidiEventRecord first;
    first.Set(512, 0xB0, 7, 90);
    MidiEventRecord moving;
    moving.Set(3072, 0xB0, 7, 100);
    MidiEventRecord later;
    later.Set(2048, 0xB0, 7, 110);
    ASSERT_GE(SaveMidiExpression(first, 1, 3, kMidiExpressionAppend), 0);
    ASSERT_GE(SaveMidiExpression(moving, 1, 3, kMidiExpressionAppend), 0);
    ASSERT_GE(SaveMidiExpression(later, 1, 4, kMidiExpressionAppend), 0);

    // A whole 4/4 measure inserted at measure 3, position 1024.
    ShiftItemsAfterInsert(Slots(1, 3, 1024, 1, 4, 1023), 4096);

    GraphicRecord found{};
    // The graphic that stays was saved second. Finding it at index 0, with nothing at index 1,
    // shows that the gap left by the moved one was closed.
    ASSERT_TRUE(MeasureGraphicExists(&found, 1, 3, 0));
    EXPECT_EQ(found.fileRef, 8) << "at the measure start, before the point: stays";
    EXPECT_FALSE(MeasureGraphicExists(&found, 1, 3, 1));
    ASSERT_TRUE(MeasureGraphicExists(&found, 1, 4, 0));
    EXPECT_EQ(found.fileRef, 7);
    // The place is allowed to differ by 2, so the check does not ask for an exact round trip of
    // the distance.
    EXPECT_NEAR(found.x, 450, 2);

    MeasOssiaAssign landed;
    EXPECT_FALSE(LoadMeasOssiaAssign(&landed, 1, 3, 0));
    ASSERT_TRUE(LoadMeasOssiaAssign(&landed, 1, 4, 0));
    EXPECT_EQ(landed.arbnum, 1);
    EXPECT_NEAR(landed.leftadd, 450, 2) << "a whole measure later: the same place in the next measure";
    EXPECT_FALSE(MeasureFlags(3) & kMeflagOssias);
    EXPECT_TRUE(MeasureFlags(4) & kMeflagOssias);

    EXPECT_EQ(MidiEventRecord::Load(1, 3, 0).time, 512) << "before the point: stays";
    EXPECT_FALSE(MidiExpressionExists(1, 3, 1));
    // The moved event keeps the time order of its kind in measure 4, and the
    // event that was in measure 4 moved on into measure 5.
    EXPECT_EQ(MidiEventRecord::Load(1, 4, 0).time, 3072);
    EXPECT_EQ(MidiEventRecord::Load(1, 4, 0).data2, 100);
    // A moved event must not be met again when measure 4 is dealt with, or it would go on to
    // measure 5 as well. One event in measure 4 and one in measure 5 show that each moved once.
    EXPECT_FALSE(MidiExpressionExists(1, 4, 1));
    EXPECT_EQ(MidiEventRecord::Load(1, 5, 0).time, 2048);
    EXPECT_EQ(MidiEventRecord::Load(1, 5, 0).data2, 110);
}

}  // namespace paste_placement_test
