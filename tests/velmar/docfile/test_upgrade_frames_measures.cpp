// The conversions of older frames, clef lists, measure flags, beat charts
// and measure-number regions that a document of an early release goes
// through when it is opened.
#include <gtest/gtest.h>

#include <cstdint>

#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_step_helpers.h"
#include "velmar/docload/upgrade_step_records.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/records/entryrec.h"
#include "velmar/layout/clef_list.h"
#include "velmar/layout/gfhold_pre98b5.h"
#include "velmar/records/mspec.h"
#include "velmar/records/frame_record.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/records/meas_spec_data.h"
#include "document_fixture.h"

namespace upgrade_frames_measures_test {

// Checks upgrade steps by writing old-layout records into a document, running a step over it, then
// reloading the stored words and comparing them. The fixture's helpers build the two ends of a
// clef link: a frame holder keyed by staff and measure, and the list records that its clef word
// can name. Measures have to be appended before a step that works through them is called. Tests
// that loop over cases clear the document themselves, because fixture setup runs once per test and
// not once per case.
class UpgradeFramesMeasures : public document_fixture::UnrecordedDocumentTest {
protected:
    static void AddMeasures(int count)
    {
        for (int i = 0; i < count; ++i) {
            MeasSpecData record;
            record.measpace = 600;
            record.beats = 4;
            record.divBeat = 1024;
            record.auxflag = 4;
            GetMeasSpecListMgr()->AppendMeasure(record, false);
        }
    }
    // Word 1 has two readings: with kFrameHolderHasClefList in flags it is the number of a clef
    // list, otherwise it is the clef itself.
    static void StoreOldHolder(uint16_t staff, uint16_t measure, int16_t clef, uint16_t flags)
    {
        const int16_t words[5] = {1, clef, 0, 0, int16_t(flags)};
        CreateDetailRecord(kFrameHolderTag, staff, measure, words);
    }
    // Repeated calls with the same list number add further records under it, so the order of the
    // calls is the order of the changes.
    static void StoreClefChange(uint16_t list, int16_t clef, int16_t position)
    {
        const int16_t words[6] = {clef, position, 0, 0, 0, 0};
        CreateOtherRecord(kClefListTag, list, words);
    }
};

TEST(UpgradeStepHelpers, SemitonesBecomeStepsAndAlteration)
{
    struct Case {
        int16_t semitones;
        uint16_t expected;
    };
    // The low byte holds the steps and the high byte the alteration, both signed. 6 gives 3 steps
    // (5 semitones) raised by 1, so 0x0103; 13 gives 8 steps (14 semitones) lowered by 1, so
    // 0xFF08; -12 gives -7 steps, 0xF9, with no alteration.
    const Case cases[] = {{7, 0x0004}, {-1, 0xFFFF}, {-12, 0x00F9}, {13, 0xFF08}, {0, 0x0000}, {6, 0x0103}};
    for (const Case& c : cases)
        EXPECT_EQ(SemitonesToStepAlteration(c.semitones), c.expected) << c.semitones;
}

TEST_F(UpgradeFramesMeasures, FrameOptionSemitonesBecomeStepsAndFlagChanges)
{
    // Words 4 and 5 form one 32-bit flag value with the high half first, here 0x80000001. The step
    // turns it into 0x00000002.
    const int16_t words[6] = {7, 0, 0, 0, int16_t(0x8000), 0x0001};
    CreateOtherRecord(145, 3, words);
    UpgradeFrameOptionsPre30();
    int16_t out[6] = {};
    ASSERT_TRUE(LoadOtherRecord(145, 3, 0, out, nullptr));
    EXPECT_EQ(out[0], 0x0004);
    EXPECT_EQ(out[4], 0);  // bit 31 cleared: bit 21 was not set
    EXPECT_EQ(out[5], 0x0002);
}

TEST_F(UpgradeFramesMeasures, FrameScaleDoublesEntryWidthsOnceAndSurvivesAChainLoop)
{
    ENTRYREC a;
    ENTRYREC b;
    // Both entries are stored first because nextEntry needs the number that storing hands out; the
    // links are filled in after a reload.
    const int32_t first = StoreEntry(0, &a);
    const int32_t second = StoreEntry(0, &b);
    ASSERT_TRUE(LoadEntry(first, &a));
    ASSERT_TRUE(LoadEntry(second, &b));
    a.posOffset = 10;
    a.nextEntry = second;
    b.posOffset = 20;
    b.flags2 = 0x0002;  // already rescaled
    b.nextEntry = first;  // a damaged chain that loops back
    SaveEntry(&a);
    SaveEntry(&b);
    FrameRecord frame;
    frame.firstEntry = first;
    // With an end that no entry matches, the walk has to stop by noticing the loop.
    frame.lastEntry = 0x7FFFFFF;  // never reached
    frame.carried = 300;
    CreateOtherRecord(kFrameRecordTag, 1, &frame);

    UpgradeFrameScalePre30();

    ASSERT_TRUE(LoadEntry(first, &a));
    ASSERT_TRUE(LoadEntry(second, &b));
    // 10 doubled once. A second trip round the loop that doubled again would give 40, while b
    // stays at 20 because its flag marks it as done.
    EXPECT_EQ(a.posOffset, 20);
    EXPECT_EQ(b.posOffset, 20);
    FrameRecord stored;
    ASSERT_TRUE(LoadFrameRecord(&stored, 1, 0, nullptr));
    EXPECT_EQ(stored.carried, 0);
}

TEST_F(UpgradeFramesMeasures, SecondHolderOfAConvertedClefListGetsACopy)
{
    AddMeasures(2);
    // Both holders name list 5. Once the first has converted it, the second must not convert the
    // same records again, so it receives a list of its own.
    StoreOldHolder(1, 1, 5, kFrameHolderHasClefList);
    StoreOldHolder(1, 2, 5, kFrameHolderHasClefList);
    StoreClefChange(5, 3, 300);
    StoreClefChange(5, 4, 400);

    UpgradeClefListsPre30();

    GFHOLD_pre98b5 firstHolder(1, 1);
    GFHOLD_pre98b5 secondHolder(1, 2);
    EXPECT_EQ(firstHolder.clef, 5);
    EXPECT_NE(secondHolder.clef, 5);
    EXPECT_TRUE(secondHolder.flag & kFrameHolderHasClefList);
    CLEFLIST original(5);
    CLEFLIST copy(uint16_t(secondHolder.clef));
    // The counts must agree before the loop, which indexes both lists with the same i.
    ASSERT_EQ(original.GetCount(), copy.GetCount());
    ASSERT_GE(original.GetCount(), 2);
    for (int32_t i = 0; i < original.GetCount(); ++i) {
        EXPECT_EQ(copy.GetItems()[i].clef, original.GetItems()[i].clef);
        EXPECT_EQ(copy.GetItems()[i].clefVdu, original.GetItems()[i].clefVdu);
        EXPECT_EQ(copy.GetItems()[i].flags & 1, 0);  // the pass marker is gone
    }
    // The changes were stored at 300 and 400, yet the converted list opens with an item at 0, and
    // the next one lies after it.
    EXPECT_EQ(original.GetItems()[0].clefVdu, 0);
    EXPECT_GT(original.GetItems()[1].clefVdu, 0);
}

TEST_F(UpgradeFramesMeasures, ListWhoseOnlyChangeIsAtTheStartFoldsIntoTheHolder)
{
    AddMeasures(1);
    StoreOldHolder(1, 1, 7, kFrameHolderHasClefList);
    // A single change at position 0 applies to the whole measure, so the holder can carry clef 2
    // directly and list 7 is no longer needed.
    StoreClefChange(7, 2, 0);
    StoreClefChange(9, 1, 100);  // no holder names this list

    UpgradeClefListsPre30();

    GFHOLD_pre98b5 holder(1, 1);
    EXPECT_EQ(holder.clef, 2);
    EXPECT_FALSE(holder.flag & kFrameHolderHasClefList);
    EXPECT_FALSE(OtherRecordExists(kClefListTag, 7, 0));
    EXPECT_FALSE(OtherRecordExists(kClefListTag, 9, 0));
}

TEST_F(UpgradeFramesMeasures, OldMeasureFlagsTakeTheirNewCoding)
{
    struct Case {
        uint16_t oldFlags;
        uint16_t expected;
    };
    // The two old bits are not moved independently: 0x0020 alone gives 0x2020 and 0x0080 alone
    // gives 0x2040, but together they give 0x2050, not 0x2060. With neither set the result is
    // 0x0010.
    const Case cases[] = {{0x0000, 0x0010}, {0x00A0, 0x2050}, {0x0020, 0x2020}, {0x0080, 0x2040}};
    for (const Case& c : cases) {
        // Without this, AddMeasures would append behind the measure of the previous case, and
        // measure 1 would still be the converted one.
        GetDocumentList().ClearDocument(kDocument);
        AddMeasures(1);
        int16_t head[6] = {600, 0, 4, 1024, 0, int16_t(c.oldFlags)};
        ASSERT_TRUE(SaveMeasSpecHead(1, head));
        UpgradeCompositeTimeSigs(0x02000000);
        ASSERT_TRUE(LoadMeasSpecHead(1, head));
        EXPECT_EQ(uint16_t(head[5]), c.expected) << std::hex << c.oldFlags;
    }
}

TEST_F(UpgradeFramesMeasures, CompositeUpperListMovesAloneToTheFirstNumber)
{
    AddMeasures(1);
    const int16_t list[6] = {3, 0, 2, 0, 0, 0};
    CreateOtherRecord(238, 9, list);
    // Word 2 is a list number here, not a beat count: it names record 9 of tag 238, and 0x0080 in
    // word 4 goes with that reading.
    int16_t head[6] = {600, 0, 9, 1024, 0x0080, 0};
    ASSERT_TRUE(SaveMeasSpecHead(1, head));
    UpgradeCompositeTimeSigs(0x03000210);
    ASSERT_TRUE(LoadMeasSpecHead(1, head));
    // The list is renumbered from 9 to 1 and the measure follows it, while word 3 stays the plain
    // value 1024.
    EXPECT_EQ(head[2], 1);
    EXPECT_EQ(head[3], 1024);
    EXPECT_TRUE(OtherRecordExists(238, 1, 0));
    EXPECT_FALSE(OtherRecordExists(238, 9, 0));
    EXPECT_FALSE(OtherRecordExists(8, 1, 0));
}

TEST_F(UpgradeFramesMeasures, OldBeatChartGainsAHeader)
{
    for (int16_t p = 0; p < 3; ++p) {
        const int16_t point[6] = {int16_t(10 + p), int16_t(20 + p), 30, 40, int16_t(50 + p), 60};
        CreateOtherRecord(122, 4, point);
    }
    UpgradeBeatChartsPre30();
    // Three points plus the new header. The points move up by one, so index 3 now holds the point
    // written with p = 2.
    ASSERT_EQ(CountOtherIncidents(122, 4), 4);
    int16_t header[6] = {};
    int16_t first[6] = {};
    int16_t third[6] = {};
    LoadOtherRecord(122, 4, 0, header, nullptr);
    LoadOtherRecord(122, 4, 1, first, nullptr);
    LoadOtherRecord(122, 4, 3, third, nullptr);
    // The header takes words 0, 1 and 4 of the first point, which become 0 in the point itself.
    const int16_t expectedHeader[6] = {10, 20, 50, 0, 0, 0};
    const int16_t expectedFirst[6] = {0, 0, 30, 40, 0, 60};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(header[i], expectedHeader[i]) << i;
        EXPECT_EQ(first[i], expectedFirst[i]) << i;
    }
    EXPECT_EQ(third[0], 12);
    EXPECT_EQ(third[4], 0);
}

TEST_F(UpgradeFramesMeasures, OverlappingRegionsLoseTheLaterOneButTouchingOnesStay)
{
    struct Case {
        int16_t secondStart;
        int16_t secondEnd;
        bool secondStays;
    };
    // The first region runs from 1 to 10. A start at 5 falls inside it and costs the second region
    // its record; a start at 10 merely meets its end.
    const Case cases[] = {{5, 20, false}, {10, 20, true}};
    for (const Case& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        MeasNumbRegion_Pre2010 first;
        first.startMeas = 1;
        first.endMeas = 10;
        first.startChar = 48;  // word 6
        first.base = 10;       // word 7
        first.offset = 5;      // word 8: the number of the first measure
        first.startWith = 3;   // word 42
        MeasNumbRegion_Pre2010 second;
        second.startMeas = c.secondStart;
        second.endMeas = c.secondEnd;
        ASSERT_TRUE(first.Save(0));
        ASSERT_TRUE(second.Save(1));
        ResolveMeasureNumberRegionOverlaps();
        MeasNumbRegion_Pre2010 kept(0);
        // The pass also normalises what it keeps: the region number becomes the index plus one,
        // and the first number 5 is stored as the offset 4.
        EXPECT_EQ(kept.region, 1);
        EXPECT_EQ(kept.offset, 4);
        EXPECT_EQ(kept.startWith, 0);
        EXPECT_TRUE(kept.flag & 0x0080);
        MeasNumbRegion_Pre2010 other;
        EXPECT_EQ(other.Load(1), c.secondStays);
        if (c.secondStays) {
            EXPECT_EQ(other.region, 2);
        }
    }
}

TEST_F(UpgradeFramesMeasures, MeasureSpecsTakeTheDisplaySignature)
{
    AddMeasures(1);
    const int16_t display[6] = {0, 0, 3, 2048, int16_t(0x0080 | 0x0002), 0};
    CreateOtherRecord(130, 1, display);
    UpgradeMeasureSpecs();
    MeasSpecData record;
    ASSERT_TRUE(GetMeasSpecListMgr()->LoadMeasure(1, &record));
    EXPECT_EQ(record.dispBeats, 3);
    EXPECT_EQ(record.dispDivBeat, 2048);
    // The mask also covers 0x0200 and 0x0001, so the comparison fails if either of them is set.
    EXPECT_EQ(record.newflag & 0x0307, 0x0100 | 0x0002 | 0x0004);
    EXPECT_EQ(record.newflag & 0x00F0, 0x00F0);
    EXPECT_FALSE(OtherRecordExists(130, 1, 0));
}

TEST_F(UpgradeFramesMeasures, IndependentSignatureLosesOldWordThree)
{
    const int16_t old[5] = {1, 3, 1024, 77, 0x0400};
    CreateDetailRecord(1041, 2, 5, old);
    UpgradeIndependentSignatures();
    // The five old words grow into two records under the same keys; the first one is read back
    // here.
    ASSERT_EQ(CountDetailIncidents(1041, 2, 5), 2);
    int16_t words[5] = {};
    LoadDetailRecord(1041, 2, 5, 0, words, nullptr);
    EXPECT_EQ(words[1], 3);
    EXPECT_EQ(words[3], 0);
    EXPECT_EQ(words[4], 0x0400);
}

}  // namespace upgrade_frames_measures_test
