// Inserting and deleting measures: the measure specs and the records that
// follow them.
#include <gtest/gtest.h>

#include <vector>

#include "velmar/measures/measure_deletion.h"
#include "velmar/measures/measure_insertion.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/records/mspec.h"
#include "velmar/records/eregion.h"
#include "support/measure_growth.h"

namespace measure_insertion_test {

namespace {

// The three measures have 2, 3 and 4 beats, so the beat count serves as a measure's identity:
// after an insertion or deletion it tells which measure stands at a number.
class MeasureInsertion : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        CurrentDocumentNumber = 1;
        CurrentPartID = 0;
        GetDocumentList().GrowToDocument(1);
        GetDocumentList().ClearDocument(1);
        for (int16_t beats : {2, 3, 4}) {
            MeasSpecData record;
            record.beats = beats;
            record.divBeat = 1024;
            GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);
        }
    }
    void TearDown() override
    {
        GetDocumentList().ClearDocument(1);
        CurrentDocumentNumber = 0;
        // The dirty state is global and outlives the document, so it is put back for the next
        // test.
        CurrentDocumentDirtyState = kDocumentUnchanged;
    }
    static int16_t Beats(int32_t measure)
    {
        MSPEC spec;
        // A measure that can't be loaded gives -1, which matches no beat count used here, so a
        // missing measure fails the comparison.
        return spec.Load(measure) ? spec.record.beats : int16_t(-1);
    }
    // Both ends name a measure and a position inside it. From 0 to kEndOfMeasure the measures are
    // covered whole; other values leave the first or last one partly covered.
    static EREGION Measures(int16_t first, int32_t firstVdu, int16_t last, int32_t lastVdu)
    {
        EREGION region;
        region.SetIUList(0);
        region.SetStart(1, first, firstVdu);
        region.SetEnd(1, last, lastVdu);
        return region;
    }
};

TEST_F(MeasureInsertion, NewMeasuresCopyTheMeasureBeforeAndMoveTheRestUp)
{
    EXPECT_TRUE(InsertMeasures(2, 2, false));
    ASSERT_EQ(GetMeasureCount(), 5);
    // The new measures 2 and 3 repeat the two beats of measure 1, and the old 2 and 3 arrive at 4
    // and 5.
    const int16_t expected[] = {2, 2, 2, 3, 4};
    for (int32_t m = 1; m <= 5; ++m)
        EXPECT_EQ(Beats(m), expected[m - 1]) << m;
}

TEST_F(MeasureInsertion, RecordsOfTheMovedMeasuresFollowThem)
{
    constexpr uint16_t kTempoTag = 240;
    const int16_t tempo[6] = {120};
    ASSERT_GE(CreateOtherRecord(kTempoTag, 2, tempo), 0);
    MEASEXPRASSIGN assign;
    assign.dynumber = 7;
    assign.staffAssign = 1;
    ASSERT_GE(assign.Save(2, -1), 0);
    EXPECT_TRUE(InsertMeasures(2, 2, false));
    int16_t moved[6] = {};
    ASSERT_TRUE(LoadOtherRecord(kTempoTag, 4, 0, moved, nullptr));
    EXPECT_EQ(moved[0], 120);
    // The record now stands at 2 + 2 = 4. The new measures must have none: they copy the spec of
    // the measure before, not the records tied to a number.
    EXPECT_FALSE(OtherRecordExists(kTempoTag, 2, 0));
    EXPECT_FALSE(OtherRecordExists(kTempoTag, 3, 0));
    ASSERT_EQ(CountMeasExprAssigns(4), 1);
    EXPECT_EQ(CountMeasExprAssigns(2), 0);
    ASSERT_TRUE(assign.Load(4, 0));
    EXPECT_EQ(assign.dynumber, 7);
}

TEST_F(MeasureInsertion, InsertingAtOneCopiesTheFirstAndPastTheEndAppends)
{
    // No measure comes before position 1, so the new one takes its spec from the old first
    // measure.
    EXPECT_TRUE(InsertMeasures(1, 1, false));
    EXPECT_EQ(Beats(1), 2);
    EXPECT_EQ(Beats(2), 2);
    // Four measures exist, so 99 is brought back to the end: the new measure becomes 5, with the
    // four beats of the last one, and no gap arises.
    EXPECT_TRUE(InsertMeasures(1, 99, false));
    EXPECT_EQ(GetMeasureCount(), 5);
    EXPECT_EQ(Beats(5), 4);
}

TEST_F(MeasureInsertion, AFinalBarlineMovesToTheNewLastMeasureWithTheBitsThatGoWithIt)
{
    MSPEC last;
    ASSERT_TRUE(last.Load(3));
    last.SetClosingBarline(kBarlineFinal);
    ASSERT_TRUE(last.Save());
    EXPECT_TRUE(InsertMeasures(2, 99, false));
    MSPEC end;
    ASSERT_TRUE(end.Load(5));
    EXPECT_EQ(end.GetBarlineKind(), kBarlineFinal);
    // The closing barline comes with three further bits, and these must go to measure 3 + 2 = 5
    // along with the barline kind.
    EXPECT_NE(end.record.meflag & kMeflagMultiRestBreak, 0);
    EXPECT_NE(end.record.auxflag & kAuxflagBarlineOverridesGroups, 0);
    EXPECT_NE(end.record.auxflag & kAuxflagBackwardRepeat, 0);
    // The old last measure is a plain one again, breaking no rest.
    MSPEC old;
    ASSERT_TRUE(old.Load(3));
    EXPECT_EQ(old.GetBarlineKind(), kBarlineSingle);
    EXPECT_EQ(old.record.meflag & kMeflagMultiRestBreak, 0);
    EXPECT_EQ(old.record.auxflag & (kAuxflagBarlineOverridesGroups | kAuxflagBackwardRepeat), 0);
}

TEST_F(MeasureInsertion, TheLastMeasureAScoreCanHaveIsInsertedAndNoneAfterIt)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    // One number is left free: the first insertion takes it by appending, and the second is
    // refused because the old last measure would have no number to move to.
    ASSERT_TRUE(GrowMeasuresTo(kLastMeasure - 1));
    EXPECT_TRUE(InsertMeasures(1, kLastMeasure, false)) << "appended after the last";
    ASSERT_EQ(GetMeasureCount(), kLastMeasure);
    EXPECT_EQ(Beats(kLastMeasure), 4);
    EXPECT_FALSE(InsertMeasures(1, kLastMeasure, false));
    EXPECT_EQ(GetMeasureCount(), kLastMeasure);
}

TEST_F(MeasureInsertion, BadArgumentsAreRefused)
{
    // A count of zero, a position below 1 and a current document of 0 are each refused. Document 1
    // is made current again before counting, so the count shows that its three measures are
    // untouched.
    EXPECT_FALSE(InsertMeasures(0, 1, false));
    EXPECT_FALSE(InsertMeasures(1, 0, false));
    CurrentDocumentNumber = 0;
    EXPECT_FALSE(InsertMeasures(1, 1, false));
    CurrentDocumentNumber = 1;
    EXPECT_EQ(GetMeasureCount(), 3);
}

TEST_F(MeasureInsertion, DeletionRemovesOnlyWholeMeasures)
{
    struct Case {
        int16_t first;
        int32_t firstVdu;
        int16_t last;
        int32_t lastVdu;
        bool deleted;
        std::vector<int16_t> left;
    };
    // A measure that is partly covered stays. From 1 at 100 to the end of 3, measure 1 is cut
    // into, so 2 and 3 go and the two-beat measure is left. From 1 at 0 to 2 at 500, just measure
    // 1 goes. With no whole measure in the region the answer is false.
    const Case cases[] = {
        {1, 0, 1, kEndOfMeasure, true, {3, 4}},
        {2, 0, 9, 0, true, {2}},  // cut at the last measure, which is then whole
        {1, 100, 3, kEndOfMeasure, true, {2}},
        {1, 0, 2, 500, true, {3, 4}},
        {2, 10, 2, 500, false, {2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        TearDown();
        SetUp();
        EXPECT_EQ(DeleteMeasuresWithProgress(Measures(c.first, c.firstVdu, c.last, c.lastVdu)), c.deleted);
        std::vector<int16_t> left;
        for (int32_t m = 1; m <= GetMeasureCount(); ++m)
            left.push_back(Beats(m));
        EXPECT_EQ(left, c.left);
    }
    EXPECT_FALSE(DeleteMeasuresWithProgress(EREGION()));
}

// A 16-bit counter can't pass 0x7FFF, so a loop that runs up to and including the last measure
// would not end if it counted in 16 bits.
TEST_F(MeasureInsertion, DeletingAndClearingUpToTheLastMeasureAScoreCanHaveEnd)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    MeasSpecData record;
    record.divBeat = 1024;
    while (GetMeasureCount() < kLastMeasure) {
        // Beats cycle through 2 to 6, so neighbours always differ and a shift by one measure
        // shows. With three measures present, the first one added gets 2 + 3 = 5.
        record.beats = int16_t(2 + GetMeasureCount() % 5);
        ASSERT_GT(GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false), 0);
    }
    const int16_t lastBeats = Beats(kLastMeasure);
    const int16_t beforeBeats = Beats(kLastMeasure - 1);
    EXPECT_TRUE(ClearRegion(Measures(kLastMeasure - 1, 0, kLastMeasure, kEndOfMeasure), true, true));
    EXPECT_EQ(GetMeasureCount(), kLastMeasure);
    // Deleting 32765 brings 32766 and 32767 down by one, so their remembered beats are now
    // expected at 32765 and 32766.
    EXPECT_TRUE(DeleteMeasuresWithProgress(Measures(kLastMeasure - 2, 0, kLastMeasure - 2, kEndOfMeasure)));
    ASSERT_EQ(GetMeasureCount(), kLastMeasure - 1);
    EXPECT_EQ(Beats(kLastMeasure - 2), beforeBeats);
    EXPECT_EQ(Beats(kLastMeasure - 1), lastBeats);
    // This deletes the last measure, so nothing has to move down and 32765 keeps its beats.
    EXPECT_TRUE(DeleteMeasuresWithProgress(Measures(kLastMeasure - 1, 0, kLastMeasure - 1, kEndOfMeasure)));
    EXPECT_EQ(GetMeasureCount(), kLastMeasure - 2);
    EXPECT_EQ(Beats(kLastMeasure - 2), beforeBeats);
}

}  // namespace

}  // namespace measure_insertion_test
