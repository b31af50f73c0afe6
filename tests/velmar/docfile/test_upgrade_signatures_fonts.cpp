// The conversions of older time signatures, composite lists, measure-number
// positions, measure expression positions and font records that a document
// of an early release goes through when it is opened.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_step_helpers.h"
#include "velmar/docload/upgrade_step_records.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/docload/upgrade_steps_options.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/records/font_table.h"
#include "document_fixture.h"

namespace upgrade_signatures_fonts_test {

// Checks conversions of signatures, measure-number positions, expression offsets and font names by
// storing old-layout records, running one step and reading the result back. Measure data is
// reached in two ways: some tests write tag 130 records directly, while others append measures
// through the list manager first. The latter is needed where the test saves measure heads or
// expression assignments for existing measures. Flag words are mostly compared by mask, so
// unrelated bits do not decide a result.
class UpgradeSignaturesFonts : public document_fixture::UnrecordedDocumentTest {
protected:
    // Appends plain measures of four beats of 1024 each. They are numbered from 1, so
    // AddMeasures(3) gives measures 1 to 3.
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
};

TEST_F(UpgradeSignaturesFonts, StaffZeroAlwaysReadsTheMeasuresOwnSignature)
{
    const int16_t staffWords[6] = {0, 0, 0, 0, 0, 0x4000};
    CreateOtherRecord(231, 1, staffWords);
    // Staff 1 has its own signature for measure 1, 3 beats of 512, stored as a detail under staff
    // and measure. The measure head says 6 beats of 1024, so the two sources cannot be confused.
    const int16_t own[5] = {0, 3, 512, 0, 0x0400};
    CreateDetailRecord(1041, 1, 1, own);
    const int16_t head[6] = {600, 0, 6, 1024, 0, 0};
    TIMESIG fromMeasure;
    // Staff 0 stands for no particular staff, so the result comes from the head passed in: 6
    // beats.
    GetTimeSigForStaff(&fromMeasure, 0, 1, head);
    EXPECT_EQ(fromMeasure.beats, 6);
    TIMESIG fromStaff;
    GetTimeSigForStaff(&fromStaff, 1, 1, head);
    EXPECT_EQ(fromStaff.beats, 3);
    EXPECT_EQ(fromStaff.beatDuration, 512);
}

TEST_F(UpgradeSignaturesFonts, DisplaySignatureAbbreviationFollowsTheOptions)
{
    // With this option record common time is abbreviated and cut time is not. Measure 1 therefore
    // gains 0x0002 and measure 2, which starts with that bit, loses it.
    SaveUpgradeOption(33, OptionWords{{0, 0, 1, 0, 0, 0}});
    const int16_t common[6] = {0, 0, 4, 1024, 0, 0};
    const int16_t cut[6] = {0, 0, 2, 2048, 0x0002, 0};
    // This measure has the same 4 and 1024 as common time, but its 0x0080 flag keeps it from being
    // abbreviated, so its flags stay as they are.
    const int16_t composite[6] = {0, 0, 4, 1024, 0x0080, 0};
    CreateOtherRecord(130, 1, common);
    CreateOtherRecord(130, 2, cut);
    CreateOtherRecord(130, 3, composite);
    UpgradeTimeSigAbbrev();
    const uint16_t expected[3] = {0x0002, 0x0000, 0x0080};
    for (uint16_t m = 1; m <= 3; ++m) {
        int16_t words[6] = {};
        ASSERT_TRUE(LoadOtherRecord(130, m, 0, words, nullptr));
        EXPECT_EQ(uint16_t(words[4]), expected[m - 1]) << m;
    }
}

TEST_F(UpgradeSignaturesFonts, ADocumentWithoutTheOptionAbbreviatesAsANewDocumentDoes)
{
    // Common and cut time are abbreviated in a new document: a document that
    // never stored record 33 gets both abbreviations.
    const int16_t common[6] = {0, 0, 4, 1024, 0, 0};
    // Unlike the cut measure in the previous test, this one starts without 0x0002, so the bit can
    // come from the conversion alone.
    const int16_t cut[6] = {0, 0, 2, 2048, 0, 0};
    CreateOtherRecord(130, 1, common);
    CreateOtherRecord(130, 2, cut);
    UpgradeTimeSigAbbrev();
    for (uint16_t m = 1; m <= 2; ++m) {
        int16_t words[6] = {};
        ASSERT_TRUE(LoadOtherRecord(130, m, 0, words, nullptr));
        EXPECT_EQ(uint16_t(words[4]) & 0x0002, 0x0002) << m;
    }
}

TEST_F(UpgradeSignaturesFonts, UpperListEndsAtAnEmptySecondPair)
{
    // a, b, c, d: 3 + 1/2 then (0, 0); b's fraction has both bytes.
    const int16_t old[6] = {3, 0x0102, 0, 0x0200, 0, 0};
    CreateOtherRecord(238, 4, old);
    RepackCompositeTimeSigs();
    EXPECT_EQ(CountOtherIncidents(238, 4), 1);
    int16_t words[6] = {};
    ASSERT_TRUE(LoadOtherRecord(238, 4, 0, words, nullptr));
    // The new layout takes three words for a group, and the third is 1 on the first group. With c
    // zero and d cleared, the second pair is empty and ends the list.
    const int16_t expected[6] = {3, 0x0102, 1, 0, 0, 0};  // d had a zero low byte
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(words[i], expected[i]) << i;
}

TEST_F(UpgradeSignaturesFonts, LowerListBecomesGroupsWithTheFirstFlag)
{
    // Old entries are single words and zero ends the list, so the 99 behind it must not reappear.
    // The new entries are pairs of value and flag: 1024 with 1 for the first, 512 with 0 for the
    // next.
    const int16_t old[6] = {1024, 512, 0, 99, 0, 0};
    CreateOtherRecord(237, 2, old);
    RepackCompositeTimeSigs();
    EXPECT_EQ(CountOtherIncidents(237, 2), 1);
    int16_t words[6] = {};
    ASSERT_TRUE(LoadOtherRecord(237, 2, 0, words, nullptr));
    const int16_t expected[6] = {1024, 1, 512, 0, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(words[i], expected[i]) << i;
}

TEST_F(UpgradeSignaturesFonts, MeasureNumberPositionsOutsideEveryRegionAreDropped)
{
    AddMeasures(3);
    MeasNumbRegion_Pre2010 region;
    // The region covers measures 1 and 2. The position record of measure 1 is therefore converted,
    // and that of measure 3 is discarded.
    region.startMeas = 1;
    region.endMeas = 2;
    region.region = 1;
    ASSERT_TRUE(region.Save(0));
    const int16_t covered[6] = {1, 0, 11, 12, 13, 0};
    const int16_t uncovered[6] = {1, 0, 21, 22, 23, 0};
    CreateOtherRecord(260, 1, covered);
    CreateOtherRecord(260, 3, uncovered);
    int16_t head[6] = {};
    ASSERT_TRUE(LoadMeasSpecHead(2, head));
    // The bits are added to the flags already in the head. Measure 2 has no position record, which
    // shows that 0x0A00 is cleared even without one.
    head[4] = int16_t(head[4] | 0x0A00);
    ASSERT_TRUE(SaveMeasSpecHead(2, head));

    UpgradeMeasureNumberPositions();

    // The values 11, 12 and 13 of the old record are spread over three detail incidences, with 11
    // in the first.
    EXPECT_EQ(CountDetailIncidents(1055, 1, 1), 3);
    int16_t words[5] = {};
    ASSERT_TRUE(LoadDetailRecord(1055, 1, 1, 0, words, nullptr));
    EXPECT_EQ(words[0], 1);
    EXPECT_EQ(words[1], 11);
    EXPECT_EQ(CountDetailIncidents(1055, 1, 3), 0);
    EXPECT_FALSE(OtherRecordExists(260, 1, 0));
    ASSERT_TRUE(LoadMeasSpecHead(1, head));
    // Bit 0x0400 marks the measure that received converted positions.
    EXPECT_TRUE(head[4] & 0x0400);
    ASSERT_TRUE(LoadMeasSpecHead(2, head));
    EXPECT_EQ(head[4] & 0x0A00, 0);
}

TEST_F(UpgradeSignaturesFonts, ExpressionOffsetsThatAreNotPositiveAreKept)
{
    AddMeasures(1);
    // Zero and a negative value cover both sides of the "not positive" rule; neither may be
    // rescaled.
    for (const int32_t offset : {0, -5}) {
        MEASEXPRASSIGN assign;
        assign.dynumber = 3;
        // The offset is split over two 16-bit halves. -5 is 0xFFFFFFFB, so the low half is 0xFFFB
        // and the high half is -1; GetMeasurePos has to join them with the sign intact.
        assign.horzVduOffLo = uint16_t(uint32_t(offset) & 0xFFFF);
        assign.horzVduOffHi = int16_t(uint32_t(offset) >> 16);
        // Passing -1 appends, so the two assignments land in incidences 0 and 1 of measure 1, in
        // loop order.
        ASSERT_GE(assign.Save(1, -1), 0);
    }
    UpgradeMeasExprPositionsPre30();
    MEASEXPRASSIGN first;
    MEASEXPRASSIGN second;
    ASSERT_TRUE(first.Load(1, 0));
    ASSERT_TRUE(second.Load(1, 1));
    EXPECT_EQ(first.GetMeasurePos(), 0);
    EXPECT_EQ(second.GetMeasurePos(), -5);
}

TEST_F(UpgradeSignaturesFonts, FontNamesBecomeDefinitionsAndNamelessFontsGo)
{
    SaveOtherString(144, 5, 0, "Cambrel");
    // A record that exists but holds no name. It must be removed rather than turned into a font
    // definition with an empty name.
    const int16_t empty[6] = {};
    CreateOtherRecord(144, 6, empty);
    UpgradeFontNameRecords();
    char name[kFontNameBufferSize] = {};
    // The font keeps its number 5 through the conversion, so references to it by number still find
    // the name.
    ASSERT_TRUE(FontNumToName(5, name, sizeof(name), nullptr));
    EXPECT_STREQ(name, "Cambrel");
    EXPECT_FALSE(OtherRecordExists(144, 6, 0));
}

}  // namespace upgrade_signatures_fonts_test
