// The records keyed by a measure following it to a new measure number.
#include <gtest/gtest.h>

#include <vector>

#include "measure_items_document.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/entry/beat_chart_access.h"
#include "velmar/entry/measure_item_tags.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/measures/measure_item_moves.h"
#include "velmar/records/measure_number_indiv_pos.h"
#include "velmar/records/ossia_assign.h"
#include "velmar/records/repeat_records.h"

namespace measure_item_moves_test {

namespace {

using MeasureItemMoves = MeasureItemsDocument;

// The staff-measure detail tags that move with their measure.
constexpr uint16_t kStaffMeasureTags[] = {kMeasOssiaAssignTag, kMeasureTextAssignTag, kMeasureGraphicAssignTag,
                                          kMidiControllerDataTag, kMeasNumbIndivPosTag, kChordAssignTag};
// Measure-level other tags that are copied to the new measure.
constexpr uint16_t kMeasureLevelTags[] = {kTempoRecordTag, kRepeatBackTag, kBeatChartTag, kTextRepeatAssignTag,
                                          kRepeatEndingStartTag, 209, kMeasureRecord221Tag};

// Moving onto a measure clears what was there, so a move from 7 to 7 that did not stop at once
// could delete its own records. Measure 0 is refused on either side.
TEST_F(MeasureItemMoves, OntoItselfOrWithMeasureZeroNothingChanges)
{
    StoreDetail(kMeasOssiaAssignTag, 1, 7, 1);
    const int16_t shape = StoreShape(1, 7, 7);
    StoreExpression(7, 1, 1);
    struct Case {
        int16_t from, to;
    };
    for (const Case c : {Case{7, 7}, Case{0, 7}, Case{7, 0}}) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        MoveMeasureStaffItems(c.from, c.to);
        EXPECT_EQ(CountDetailIncidents(kMeasOssiaAssignTag, 1, 7), 1);
        EXPECT_EQ(MarksOf(7), std::vector<int16_t>{shape});
        EXPECT_EQ(CountMeasExprAssigns(7), 1);
        SMARTSHAPE stored;
        ASSERT_TRUE(stored.Load(shape));
        EXPECT_EQ(stored.LeftEndpoint().measure, 7);
    }
}

// The shift is 7 - 5 = 2, so a shape over 5 and 6 ends in 8, and a score of six measures needs two
// more. A right end of 20 becomes 22 without the score growing.
TEST_F(MeasureItemMoves, AShapeMovedByTwoAppendsOnlyTheMeasuresItNeeds)
{
    struct Case {
        const char* name;
        int16_t measures;
        int16_t left, right;
        int16_t measuresAfter;
    };
    const Case cases[] = {
        {"inside the score", 8, 5, 6, 8},
        {"one measure short", 7, 5, 6, 8},
        {"two measures short", 6, 5, 6, 8},
        // A right end stored past the last measure names no measure: the
        // score does not grow for it.
        {"stored right end already past the end", 8, 5, 20, 8},
        {"stored right end past the end, left end moves inside", 7, 5, 9, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh score. Calling the pair here keeps it balanced with the SetUp
        // before the test and the TearDown after it.
        TearDown();
        SetUp();
        // Measures go from the end, so the numbers of those that remain do not change.
        while (GetMeasureCount() > c.measures)
            DeleteMeasureSpec(GetMeasureCount());
        const int16_t id = StoreShape(1, c.left, c.right);
        MoveStaffSmartShapes(1, 5, 1, 7);
        EXPECT_EQ(GetMeasureCount(), c.measuresAfter);
        SMARTSHAPE moved;
        ASSERT_TRUE(moved.Load(id));
        EXPECT_EQ(moved.LeftEndpoint().measure, 7);
        EXPECT_EQ(moved.RightEndpoint().measure, c.right + 2);
        // A measure's list of shapes and its shape bit have to agree, so both are checked at the
        // old and the new measure.
        EXPECT_TRUE(MarksOf(5).empty());
        EXPECT_FALSE(HasSmartShapeBit(5));
        EXPECT_EQ(MarksOf(7), std::vector<int16_t>{id});
        EXPECT_TRUE(HasSmartShapeBit(7));
    }
}

// Just the shapes starting on the destination staff in the destination measure are deleted. The
// third shape starts in measure 7 too, but on staff 1, and must stay.
TEST_F(MeasureItemMoves, AShapeOntoAnotherStaffReplacesTheShapesStartingThere)
{
    const int16_t moved = StoreShape(1, 5, 6);
    const int16_t replaced = StoreShape(2, 7, 7);
    const int16_t kept = StoreShape(1, 7, 7);
    MoveStaffSmartShapes(1, 5, 2, 7);
    SMARTSHAPE shape;
    EXPECT_FALSE(shape.Load(replaced));
    ASSERT_TRUE(shape.Load(moved));
    EXPECT_EQ(shape.LeftEndpoint(), (ShapeEndPoint{2, 7, 0, 0}));
    EXPECT_EQ(shape.RightEndpoint().staff, 2);
    EXPECT_EQ(shape.RightEndpoint().measure, 8);
    EXPECT_TRUE(shape.Load(kept));
}

TEST_F(MeasureItemMoves, InsertingTwoMeasuresBeforeFiveCarriesMeasureFivesRecords)
{
    GFHOLD holder(1, 5);
    holder.frames[0] = 3;
    ASSERT_TRUE(holder.Save(1, 5));
    // Each record carries its own tag as its value, so one that arrived under the wrong tag would
    // show up.
    for (uint16_t tag : kStaffMeasureTags)
        StoreDetail(tag, 2, 5, int16_t(tag));
    for (uint16_t tag : kMeasureLevelTags)
        StoreOther(tag, 5, int16_t(tag));
    const int16_t shape = StoreShape(2, 5, 5);
    // The measure commands move from the last measure down.
    for (int16_t m = 6; m >= 5; --m) {
        // The measure-level step drops the destination's expressions, and the staff step brings in
        // the source's. In the opposite order the expressions just moved would be lost.
        MoveMeasureLevelItems(m, int16_t(m + 2));
        MoveMeasureStaffItems(m, int16_t(m + 2));
    }
    GFHOLD moved;
    ASSERT_TRUE(moved.Load(1, 7));
    EXPECT_EQ(moved.frames[0], 3);
    EXPECT_FALSE(GFHOLDExists(1, 5));
    for (uint16_t tag : kStaffMeasureTags) {
        SCOPED_TRACE(tag);
        int16_t record[5] = {};
        ASSERT_TRUE(LoadDetailRecord(tag, 2, 7, 0, record, nullptr));
        EXPECT_EQ(record[0], int16_t(tag));
        EXPECT_FALSE(DetailRecordExists(tag, 2, 5, 0));
    }
    // These records are copied, so only their arrival is checked, whereas the details above must
    // also be gone from measure 5.
    for (uint16_t tag : kMeasureLevelTags) {
        SCOPED_TRACE(tag);
        int16_t record[6] = {};
        ASSERT_TRUE(LoadOtherRecord(tag, 7, 0, record, nullptr));
        EXPECT_EQ(record[0], int16_t(tag));
    }
    // Chord assignments are among the moved details, so measure 7 must now carry the chord bit as
    // well.
    MSPEC spec;
    ASSERT_TRUE(spec.Load(7));
    EXPECT_TRUE(spec.record.newflag & kNewflagChords);
    SMARTSHAPE carried;
    ASSERT_TRUE(carried.Load(shape));
    EXPECT_EQ(carried.LeftEndpoint().measure, 7);
    EXPECT_EQ(MarksOf(7), std::vector<int16_t>{shape});
}

// The slur touches both measures the loop goes through, yet each end may move by two just once: 5
// to 7 and 6 to 8. The entry numbers 40 and 41 name the notes and must not be shifted.
TEST_F(MeasureItemMoves, ASlurOnNotesKeepsItsNotesAndMovesItsMeasureReferences)
{
    const int16_t slur = StoreShape(1, 5, 6, true, 40, 41);
    for (int16_t m = 6; m >= 5; --m)
        MoveMeasureStaffItems(m, int16_t(m + 2));
    SMARTSHAPE moved;
    ASSERT_TRUE(moved.Load(slur));
    EXPECT_EQ(moved.LeftEndpoint(), (ShapeEndPoint{1, 7, 40, 0}));
    EXPECT_EQ(moved.RightEndpoint(), (ShapeEndPoint{1, 8, 41, 0}));
    EXPECT_TRUE(MarksOf(5).empty());
    EXPECT_TRUE(MarksOf(6).empty());
    EXPECT_EQ(MarksOf(7), std::vector<int16_t>{slur});
    EXPECT_EQ(MarksOf(8), std::vector<int16_t>{slur});
}

// ExpressionsOf gives pairs of expression number and staff. Those in measure 7 go on both staves,
// although the moved one is on staff 1 alone.
TEST_F(MeasureItemMoves, OntoAMeasureWithExpressionsOnlyTheMovedOnesRemain)
{
    StoreExpression(5, 1, 1);
    StoreExpression(7, 2, 1);
    StoreExpression(7, 3, 2);
    MoveMeasureStaffItems(5, 7);
    EXPECT_TRUE(ExpressionsOf(5).empty());
    EXPECT_EQ(ExpressionsOf(7), (std::vector<std::pair<int16_t, int16_t>>{{1, 1}}));
}

TEST_F(MeasureItemMoves, MeasureLevelMoveDropsTheDestinationsExpressions)
{
    StoreExpression(7, 2, 1);
    MoveMeasureLevelItems(5, 7);
    EXPECT_TRUE(ExpressionsOf(7).empty());
}

// Staff 2 has a signature in measure 7 but none in measure 5. Copying has to remove it, or the
// destination would mix two measures' signatures. The source keeps its own.
TEST_F(MeasureItemMoves, IndependentSignaturesAreCopiedStaffByStaff)
{
    IndepSigRec source;
    source.key = 3;
    source.flags = kIndepSigHasKey;
    ASSERT_TRUE(source.Save(1, 5));
    IndepSigRec stale;
    stale.key = 9;
    stale.flags = kIndepSigHasKey;
    ASSERT_TRUE(stale.Save(2, 7));
    CopyIndepSigsToMeasure(5, 7);
    IndepSigRec copied;
    ASSERT_TRUE(copied.Load(1, 7));
    EXPECT_EQ(copied.key, 3);
    EXPECT_FALSE(IndepSigRecExists(2, 7));
    EXPECT_TRUE(IndepSigRecExists(1, 5));
}

}  // namespace

}  // namespace measure_item_moves_test
