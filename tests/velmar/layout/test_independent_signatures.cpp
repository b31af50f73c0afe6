/*
 * Checks records that give one staff its own key and time signature in one measure: how they are
 * stored in two parts, how they are copied and when a staff reads them. The thread through most
 * tests is ownership of composite lists, which a record refers to by id where a plain signature
 * has its beats or beat duration. Copying or assigning makes new lists for the target, while a
 * load takes over the stored ids and a failed load releases nothing. The tests store the lists
 * first and then build the record that names them, and the last one goes through TIMESIG, which
 * picks between the measure's signature and the staff's.
 */
#include <gtest/gtest.h>

#include "layout_document.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/records/composite_time_sig.h"
#include "velmar/db/record_array_storage.h"

namespace independent_signatures_test {

namespace {

constexpr int16_t kStaff = 3;
constexpr int16_t kMeasure = 7;

class IndependentSignatures : public LayoutDocument {
protected:
    static void StoreUpperList(uint16_t id)
    {
        // The contents do not matter to these tests, which ask whether the first record of a list
        // exists.
        const OTHERBLOCK group{};
        ASSERT_TRUE(SaveOtherRecord(kCompositeTimeUpperTag, id, 0, &group));
    }
    static void StoreLowerList(uint16_t id)
    {
        const OTHERBLOCK group{};
        ASSERT_TRUE(SaveOtherRecord(kCompositeTimeLowerTag, id, 0, &group));
    }
    static bool UpperExists(int16_t id) { return OtherRecordExists(kCompositeTimeUpperTag, uint16_t(id), 0); }
    static bool LowerExists(int16_t id) { return OtherRecordExists(kCompositeTimeLowerTag, uint16_t(id), 0); }

    // A record whose actual time signature has a composite upper list 5 and
    // whose displayed one has a composite lower list 6.
    static IndepSigRec CompositeRecord()
    {
        // With the composite flag set, 5 and 6 are list ids and not a number of beats or a
        // duration. The flags are assigned before the two setters run, since the setters add the
        // composite bits to the same word and a later assignment would wipe them out.
        IndepSigRec record;
        record.key = 2;
        record.flags = kIndepSigHasTime | kIndepSigHasDisplayTime | kIndepSigHasKey;
        TIMESIG actual;
        actual.Set(5, 1024, true, false);
        record.SetTimeSig(actual);
        TIMESIG shown;
        shown.Set(3, 6, false, true);
        record.SetDisplayTimeSig(shown);
        return record;
    }
};

}  // namespace

TEST_F(IndependentSignatures, ARecordWithOnlyItsFirstIncidenceLoadsEmpty)
{
    // A complete record takes two incidences. With one stored, the existence check already says
    // yes but the load fails, so existence alone does not mean that there is data to read. The key
    // of 9 shows that a failed load also clears what the record held.
    const DETAILBLOCK first{4, 3, 1024};
    ASSERT_TRUE(SaveDetailRecord(kIndepSigTag, kStaff, kMeasure, 0, &first));
    EXPECT_TRUE(IndepSigRecExists(kStaff, kMeasure));
    IndepSigRec record;
    record.key = 9;
    EXPECT_FALSE(record.Load(kStaff, kMeasure));
    EXPECT_EQ(record.key, 0);
    EXPECT_EQ(record.beats, 0);
    EXPECT_EQ(record.flags, 0);
}

TEST_F(IndependentSignatures, SaveAndLoadTwentyBytes)
{
    StoreUpperList(5);
    StoreLowerList(6);
    const IndepSigRec stored = CompositeRecord();
    ASSERT_TRUE(stored.Save(kStaff, kMeasure));
    EXPECT_EQ(CountDetailIncidents(kIndepSigTag, kStaff, kMeasure), 2);
    IndepSigRec loaded;
    ASSERT_TRUE(loaded.Load(kStaff, kMeasure));
    EXPECT_EQ(loaded.key, 2);
    EXPECT_EQ(loaded.beats, 5);
    EXPECT_EQ(loaded.flags, stored.flags);
    EXPECT_EQ(loaded.dispBeatDuration, 6);
    ASSERT_TRUE(DeleteIndepSigRec(kStaff, kMeasure));
    EXPECT_FALSE(IndepSigRecExists(kStaff, kMeasure));
}

TEST_F(IndependentSignatures, ALoadThatMissesReleasesNoCompositeLists)
{
    StoreUpperList(5);
    StoreLowerList(6);
    ASSERT_TRUE(CompositeRecord().Save(kStaff, kMeasure));
    IndepSigRec record;
    // This load leaves the record referring to lists 5 and 6, so the failing load after it has ids
    // to discard. It must drop them without deleting the lists.
    ASSERT_TRUE(record.Load(kStaff, kMeasure));
    EXPECT_FALSE(record.Load(kStaff, kMeasure + 1));
    EXPECT_EQ(record.beats, 0);
    // The lists belong to the stored record, which still refers to them.
    EXPECT_TRUE(UpperExists(5));
    EXPECT_TRUE(LowerExists(6));
}

TEST_F(IndependentSignatures, ACopyOwnsItsCompositeLists)
{
    StoreUpperList(5);
    StoreLowerList(6);
    const IndepSigRec source = CompositeRecord();
    IndepSigRec copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.key, 2);
    EXPECT_EQ(copy.flags & (kIndepSigHasTime | kIndepSigHasKey), kIndepSigHasTime | kIndepSigHasKey);
    // These two checks stop the test if the copy still names the source's lists, because the
    // deletions below would then remove lists 5 and 6.
    ASSERT_NE(copy.beats, 5);
    ASSERT_NE(copy.dispBeatDuration, 6);
    EXPECT_TRUE(UpperExists(copy.beats));
    EXPECT_TRUE(LowerExists(copy.dispBeatDuration));

    // The ids are kept aside because deleting the lists also resets the copy's signature, here to
    // four plain beats.
    const int16_t copiedUpper = copy.beats;
    const int16_t copiedLower = copy.dispBeatDuration;
    copy.DeleteTimeSigComposites();
    copy.DeleteDisplayComposites();
    EXPECT_FALSE(UpperExists(copiedUpper));
    EXPECT_FALSE(LowerExists(copiedLower));
    EXPECT_TRUE(UpperExists(5));
    EXPECT_TRUE(LowerExists(6));
    TIMESIG actual;
    copy.GetTimeSig(&actual);
    EXPECT_EQ(actual.beats, 4);
    EXPECT_FALSE(actual.IsCompositeTop());
}

TEST_F(IndependentSignatures, AssignReleasesItsOwnListsFirst)
{
    StoreUpperList(5);
    StoreLowerList(6);
    StoreUpperList(8);
    IndepSigRec target;
    // The target starts out owning list 8, which nothing would refer to once its beats are
    // overwritten, so Assign has to delete it. The source is a temporary; list 5 still exists
    // after it is gone, so destroying a record releases no lists.
    TIMESIG own;
    own.Set(8, 512, true, false);
    target.SetTimeSig(own);
    target.Assign(CompositeRecord());
    EXPECT_FALSE(UpperExists(8));
    EXPECT_TRUE(UpperExists(5));
    EXPECT_TRUE(target.flags & kIndepSigCompositeTop);
    EXPECT_NE(target.beats, 5);
    EXPECT_TRUE(UpperExists(target.beats));
}

TEST_F(IndependentSignatures, DisplayedBitsSurviveAndTheActualFollowsTheDocument)
{
    struct Case {
        uint16_t flags;
    } const cases[] = {{kTimeSigSymbol}, {0x0100}, {0x0200 | kTimeSigSymbol}, {0}};
    for (const Case& c : cases) {
        // A displayed signature gives back its flag bits as they were set, with or without the
        // symbol bit.
        IndepSigRec record;
        TIMESIG shown;
        shown.Set(4, 1024, false, false);
        shown.flags |= c.flags;
        record.SetDisplayTimeSig(shown);
        TIMESIG back;
        record.GetDisplayTimeSig(&back);
        EXPECT_EQ(back.flags, c.flags) << std::hex << c.flags;
    }
    IndepSigRec record;
    TIMESIG actual;
    actual.Set(4, 1024, false, false);
    // The actual signature is stored without the symbol bit and still comes back with it: the bit
    // is worked out from AbbreviateCommonTime at each read, so switching that off changes the
    // answer for the same record.
    record.SetTimeSig(actual);
    TIMESIG back;
    record.TimeSig(&back);
    EXPECT_TRUE(back.flags & kTimeSigSymbol);
    AbbreviateCommonTime = false;
    record.GetTimeSig(&back);
    EXPECT_FALSE(back.flags & kTimeSigSymbol);
}

TEST_F(IndependentSignatures, AStaffThatAllowsThemReadsItsOwnTimeSignature)
{
    MSPEC measure;
    measure.ResetToDefaults();
    // The measures up to 7 have to exist, since the last of them is loaded below.
    for (int m = 1; m <= kMeasure; ++m)
        ASSERT_GT(measure.Append(), 0);
    IndepSigRec own;
    own.flags = kIndepSigHasTime;
    TIMESIG three;
    three.Set(3, 1024, false, false);
    own.SetTimeSig(three);
    ASSERT_TRUE(own.Save(kStaff, kMeasure));

    StaffRecord staff;
    // The staff's own record is stored in both cases. Without bit 0x4000 it is ignored and the
    // measure's four beats are read; with the bit the staff's three are. Measure 6 has no record
    // of its own and gives four either way.
    const struct {
        uint16_t flagsB;
        int16_t beats;
    } cases[] = {{0, 4}, {0x4000, 3}};
    for (const auto& c : cases) {
        staff.flagsB = c.flagsB;
        SaveOtherArrayData(231, kStaff, 0, &staff, sizeof(staff), true);
        ASSERT_TRUE(measure.Load(kMeasure));
        EXPECT_EQ(TIMESIG(kStaff, kMeasure, measure).beats, c.beats) << std::hex << c.flagsB;
        EXPECT_EQ(TIMESIG(kStaff, kMeasure - 1, measure).beats, 4);
    }
}

}  // namespace independent_signatures_test
