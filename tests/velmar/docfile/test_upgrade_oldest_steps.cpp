// The conversions of the oldest documents' pages, staff systems, staff
// lists, page format, staff groups, name positions, expression spans and
// text blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "velmar/records/mspec.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/text_number_list.h"
#include "velmar/docload/upgrade_step_records.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/docload/upgrade_steps_options.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/group_name_pos.h"
#include "velmar/layout/gfhold_pre2k4v14.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/name_pos.h"
#include "velmar/layout/old_staff_spec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_style_defs.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/entry/smart_shape_marks.h"
#include "velmar/text/caret_commands.h"
#include "velmar/text/meas_text_assign.h"
#include "velmar/records/text_block.h"
#include "velmar/options/default_fonts.h"
#include "velmar/records/staff_attr_mask.h"
#include "velmar/layout/staff_style_assign.h"
#include "document_fixture.h"
#include "support/packed_value.h"

namespace upgrade_oldest_test {

// Stores records in the layouts of the oldest documents as bare words, so the tests do not depend
// on the current structures for their input. Each test then runs one or two conversion steps and
// checks both the new records and that the old ones are gone or kept.
class UpgradeOldestSteps : public document_fixture::UnrecordedDocumentTest {
protected:
    // Appends measures of equal content, so in an empty document they are numbered from 1 to
    // count. The expression and staff style tests need them because their records refer to
    // measures by number.
    static void AddOldestMeasures(int count)
    {
        for (int i = 0; i < count; ++i) {
            MeasSpecData record;
            record.measpace = 600;
            record.beats = 4;
            record.divBeat = 1024;
            GetMeasSpecListMgr()->AppendMeasure(record, false);
        }
    }
    // Creates a record instead of saving to a given incident, so repeated calls with the same tag
    // and cmper add incidents 0, 1, 2 and so on. At most six words may be given; the rest stay
    // zero.
    static void StoreOldest(uint16_t tag, uint16_t cmper, std::initializer_list<int16_t> words)
    {
        int16_t record[6] = {};
        int i = 0;
        for (const int16_t w : words)
            record[i++] = w;
        CreateOtherRecord(tag, cmper, record);
    }
    // A missing record gives an empty vector, so a test has to be sure that the record exists
    // before it indexes the result.
    static std::vector<int16_t> LoadOldest(uint16_t tag, uint16_t cmper, int16_t incident)
    {
        int16_t record[6] = {};
        if (!LoadOtherRecord(tag, cmper, incident, record, nullptr))
            return {};
        return std::vector<int16_t>(record, record + 6);
    }
    // Adds the slot at the end of the score's list, so the order of the calls is the order of the
    // staves. The distance of the first slot is the top distance that several steps read.
    static void AddScoreSlot(int16_t staff, int32_t distance)
    {
        INSTUSED slot;
        slot.inst = staff;
        slot.separ = distance;
        slot.Save(kScoreIUList, -1, false);
    }
};

// ---- Pages and systems ------------------------------------------------------

TEST_F(UpgradeOldestSteps, PageSpecTakesPercentageAndReductionFromItsOldRecords)
{
    struct Case {
        uint16_t oldFlags;
        bool hasPercent;
        int16_t percent;
        uint16_t percentFlags;
        int16_t wantPercent;
        uint16_t wantFlags;
    };
    // Old bit 0x0200 becomes flag 1. The percentage counts only with old bit 0x0800: with it, 80
    // is taken over and sets flag 2, while 0 is read as 100. Without it the result is 100 with
    // flag 2, even if the record says 50.
    const Case cases[] = {
        {0x0800, false, 0, 0, 100, 0},
        {0x0A00, true, 80, 0x4000, 80, 3},
        {0x0800, true, 0, 0x4000, 100, 0},
        {0x0000, false, 0, 0, 100, 2},
        {0x0200, true, 50, 0x4000, 100, 3},
    };
    for (const Case& c : cases) {
        // Creating a record adds an incident, so the records of the previous row have to go first,
        // or the step would meet two pages' worth of data under cmper 1.
        DeleteAllOtherRecordsOfTag(kPageSpecTag);
        DeleteAllOtherRecordsOfTag(263);
        DeleteAllOtherRecordsOfTag(262);
        const int32_t height = 3000;
        const int32_t width = 2000;
        int16_t old[6] = {};
        // Height and width are 32-bit values that fill two words each, which leaves word 4 for
        // stavestr and word 5 for the flags.
        std::memcpy(old, &height, 4);
        std::memcpy(old + 2, &width, 4);
        old[4] = 7;
        old[5] = int16_t(c.oldFlags);
        CreateOtherRecord(kPageSpecTag, 1, old);
        if (c.hasPercent)
            StoreOldest(263, 1, {c.percent, 0, 0, 0, 0, int16_t(c.percentFlags)});
        StoreOldest(262, 1, {-10, 20, -30, 40});
        UpgradePageSpecs();
        PageSpec spec;
        ASSERT_TRUE(spec.Load(1));
        EXPECT_EQ(spec.height, height);
        EXPECT_EQ(spec.width, width);
        EXPECT_EQ(spec.stavestr, 7);
        EXPECT_EQ(spec.percent, c.wantPercent) << c.oldFlags;
        EXPECT_EQ(spec.pageflag, c.wantFlags) << c.oldFlags;
        EXPECT_EQ(spec.margTop, -10);
        EXPECT_EQ(spec.margLeft, 20);
        EXPECT_EQ(spec.margBottom, -30);
        EXPECT_EQ(spec.margRight, 40);
        // Both side records are used up by the step, whether or not their values were taken.
        EXPECT_FALSE(OtherRecordExists(262, 1, 0));
        EXPECT_FALSE(OtherRecordExists(263, 1, 0));
    }
}

TEST_F(UpgradeOldestSteps, SystemWithoutStaffSizeRecordLosesTheFlagButKeepsItsScaling)
{
    // The flag word says 0x0080, but no record 153 exists to go with it. The step has to drop the
    // flag and fall back on the values of a fresh StaffSystemSpec instead of reading a size that
    // is not there.
    StoreOldest(kStaffSystemSpecTag, 1, {-100, 10, 20, -200, 1, int16_t(0x0080)});
    UpgradeStaffSystemSpecs();
    const StaffSystemSpec fresh;
    int16_t words[14] = {};
    // The new layout has 14 words, 28 bytes, while the stored record has six; the length returned
    // proves that the record has grown.
    ASSERT_EQ(LoadOtherArrayData(kStaffSystemSpecTag, 1, 0, words, 28, nullptr), 28);
    EXPECT_EQ(words[0], -100);
    EXPECT_EQ(words[4], 1);
    EXPECT_EQ(uint16_t(words[5]), 0x0001);  // 0x80 gone, the new bit 1 set
    EXPECT_EQ(words[6], fresh.mend);
    EXPECT_EQ(uint16_t(words[7]), fresh.horzPercentHigh);
    EXPECT_EQ(uint16_t(words[8]), fresh.horzPercentLow);
    EXPECT_EQ(words[9], 100);
}

TEST_F(UpgradeOldestSteps, SystemTakesStaffSizeAndPercentageRecords)
{
    StoreOldest(kStaffSystemSpecTag, 2, {0, 0, 0, 0, 3, int16_t(0x0880)});
    StoreOldest(224, 2, {85, 0, 0, 0, 0, int16_t(0x6000)});
    // Word 1 is the value that ends up in word 6 of the system. The size sits at byte 6, in
    // hundredths of a percent, so 7550 means 75.5 percent; it is copied bytewise because that
    // offset is not a multiple of four.
    int16_t size[6] = {0, 44, 0, 0, 0, int16_t(0x0400)};
    const int32_t hundredths = 7550;
    std::memcpy(reinterpret_cast<uint8_t*>(size) + 6, &hundredths, 4);
    CreateOtherRecord(153, 2, size);
    UpgradeStaffSystemSpecs();
    int16_t words[14] = {};
    ASSERT_EQ(LoadOtherArrayData(kStaffSystemSpecTag, 2, 0, words, 28, nullptr), 28);
    EXPECT_EQ(uint16_t(words[5]), 0x0007);
    EXPECT_EQ(words[6], 44);
    // The system keeps the size as two words with the high one first, unlike the plain 32-bit
    // value in record 153. For 7550 the high word is 0 and the low word holds it all.
    EXPECT_EQ((int32_t(uint16_t(words[7])) << 16) | uint16_t(words[8]), 7550);
    EXPECT_EQ(words[9], 85);
    EXPECT_FALSE(OtherRecordExists(153, 2, 0));
    EXPECT_FALSE(OtherRecordExists(224, 2, 0));
}

TEST_F(UpgradeOldestSteps, OldestSystemSizeBecomesHundredthsOfAPercent)
{
    // Word 2 is a whole percentage: 80 becomes 80 * 100 = 8000 at byte 6 of record 153, and word 2
    // is cleared. Since UpgradeStaffSystemSpecs consumes record 153, this conversion has to come
    // before it.
    StoreOldest(250, 4, {3, 9, 80, 0, 0, 0x0400});
    ConvertSystemStaffSizes();
    int16_t words[6] = {};
    ASSERT_TRUE(LoadOtherRecord(153, 4, 0, words, nullptr));
    int32_t size = 0;
    std::memcpy(&size, reinterpret_cast<uint8_t*>(words) + 6, 4);
    EXPECT_EQ(words[0], 3);
    EXPECT_EQ(words[1], 9);
    EXPECT_EQ(words[2], 0);
    EXPECT_EQ(size, 8000);
    EXPECT_EQ(words[5], 0x0400);
    EXPECT_FALSE(OtherRecordExists(250, 4, 0));
}

TEST_F(UpgradeOldestSteps, OldStaffListBecomesInstrumentsUsedSlots)
{
    int16_t slot[6] = {5, 0, 0, 0, 0, 0};
    const int32_t distance = -288;
    // The distance is a 32-bit value at byte 8, the last two words of the record. The same buffer
    // serves for both staves, so only the staff number changes between them.
    std::memcpy(reinterpret_cast<uint8_t*>(slot) + 8, &distance, 4);
    CreateOtherRecord(184, 0, slot);
    slot[0] = 6;
    CreateOtherRecord(184, 0, slot);
    ConvertOldStaffLists();
    IULIST list(0);
    list.Load(0);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetItems()[0].inst, 5);
    EXPECT_EQ(list.GetItems()[1].inst, 6);
    EXPECT_EQ(list.GetItems()[1].separ, -288);
    EXPECT_FALSE(OtherRecordExists(184, 0, 0));
}

TEST_F(UpgradeOldestSteps, FirstSystemMovesDownByTheTopDistanceAndLaterOnesTakeIt)
{
    // The first slot's 40 is the top distance. System 1 goes from -30 to -30 + 40 = 10. System 2
    // hands its old top of -500 to betweenSystems and takes 40 as its new top.
    AddScoreSlot(1, 40);
    AddScoreSlot(2, -200);
    StaffSystemSpec one;
    one.top = -30;
    SaveOtherArrayData(kStaffSystemSpecTag, 1, 0, &one, kStaffSystemSpecBytes, true);
    StaffSystemSpec two;
    two.top = -500;
    SaveOtherArrayData(kStaffSystemSpecTag, 2, 0, &two, kStaffSystemSpecBytes, true);
    ConvertSystemPositions();
    StaffSystemSpec read;
    ASSERT_TRUE(read.Load(1));
    EXPECT_EQ(read.betweenSystems, 0);
    EXPECT_EQ(read.top, 10);
    ASSERT_TRUE(read.Load(2));
    EXPECT_EQ(read.betweenSystems, -500);
    EXPECT_EQ(read.top, 40);
    IULIST list(0);
    list.Load(0);
    ASSERT_EQ(list.GetCount(), 2);
    // The top distance now belongs to the systems. If the first slot kept its 40 as well, the
    // distance would count twice.
    EXPECT_EQ(list.GetItems()[0].separ, 0);
}

TEST_F(UpgradeOldestSteps, EmptyStaffListCountsATopDistanceOfZero)
{
    // No slot is stored, so there is no first staff to read a distance from, and the step has to
    // use 0 instead.
    StaffSystemSpec two;
    two.top = -500;
    SaveOtherArrayData(kStaffSystemSpecTag, 2, 0, &two, kStaffSystemSpecBytes, true);
    StoreOldest(31, kUpgradeOptionCmper, {100, 7});
    StoreOldest(17, kUpgradeOptionCmper, {5, 6});
    ConvertSystemPositions();
    StaffSystemSpec read;
    ASSERT_TRUE(read.Load(2));
    EXPECT_EQ(read.top, 0);
    UpgradePageMarginOptions();
    // Option 31 is added to option 17 word by word, the first word together with the top distance:
    // 5 + 100 + 0 = 105 and 6 + 7 = 13. Word 0 of option 31 is then reused for the top distance.
    EXPECT_EQ(LoadOldest(17, kUpgradeOptionCmper, 0)[0], 105);
    EXPECT_EQ(LoadOldest(17, kUpgradeOptionCmper, 0)[1], 13);
    EXPECT_EQ(LoadOldest(31, kUpgradeOptionCmper, 0)[0], 0);
}

TEST_F(UpgradeOldestSteps, PageMarginOptionsMoveIntoTheirNewWords)
{
    AddScoreSlot(1, 24);
    StoreOldest(30, kUpgradeOptionCmper, {11});
    StoreOldest(31, kUpgradeOptionCmper, {100, 7});
    StoreOldest(16, kUpgradeOptionCmper, {0, 0, 0, 0, 0, 3});
    UpgradePageMarginOptions();
    // Option 15 was not stored, so the step creates it for the old first word of option 31. That
    // word has to be read before the top distance replaces it.
    EXPECT_EQ(LoadOldest(15, kUpgradeOptionCmper, 0)[4], 100);
    // Option 17 is missing and counts as zero: 0 + 100 + 24 = 124. In the same way option 16 gets
    // 3 + 11 = 14, the 11 coming from option 30.
    EXPECT_EQ(LoadOldest(17, kUpgradeOptionCmper, 0)[0], 124);
    EXPECT_EQ(LoadOldest(16, kUpgradeOptionCmper, 0)[5], 14);
    EXPECT_EQ(LoadOldest(31, kUpgradeOptionCmper, 0)[0], 24);
    EXPECT_EQ(LoadOldest(27, kUpgradeOptionCmper, 0)[5], 1);
    EXPECT_EQ(LoadOldest(27, kUpgradeOptionCmper, 0)[4], 1);
}

TEST_F(UpgradeOldestSteps, WithoutPageFormatRecordNoneIsWritten)
{
    // A document without the record stays without it; the defaults serve to complete a short
    // record, not to make a new one.
    UpgradePageFormatRecord();
    EXPECT_FALSE(OtherRecordExists(91, kUpgradeOptionCmper, 0));
}

TEST_F(UpgradeOldestSteps, ShortPageFormatGrowsWithTheOldDefaults)
{
    AddScoreSlot(1, 30);
    // Only the first 24 bytes stored: everything after comes from defaults.
    int16_t stored[12] = {};
    for (int i = 0; i < 12; ++i)
        stored[i] = int16_t(i + 1);
    SaveOtherArrayData(91, kUpgradeOptionCmper, 0, stored, 24, true);
    UpgradePageFormatRecord();
    int16_t next[50] = {};
    ASSERT_EQ(LoadOtherArrayData(91, kUpgradeOptionCmper, 0, next, 100, nullptr), 100);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(next[i], i + 1);
    EXPECT_EQ(next[13], 30);          // byte 26: the top distance
    EXPECT_EQ(next[17], -80);         // byte 34: old byte 26
    EXPECT_EQ(next[19], 1);           // byte 38
    EXPECT_EQ(next[20], 0);           // byte 40: old byte 36 is 0
    EXPECT_EQ(next[21], 0 + 6);       // byte 42: old 36 + old 10
    // The sum is -513. The top distance of 30 and the -80 of old byte 26 are both part of it, so a
    // change to either default moves this word too.
    EXPECT_EQ(next[22], -463 + 30 - 80);
    EXPECT_EQ(next[23], 144 + 0);
    EXPECT_EQ(next[25], 2);           // byte 50: old byte 42
    EXPECT_EQ(next[47], 0);           // byte 94: old byte 86
    EXPECT_EQ(next[48], 1);           // byte 96: old byte 88
    EXPECT_EQ(next[49], 1);           // byte 98
}

TEST_F(UpgradeOldestSteps, PageTextRangesAndPageWordsOfTheOldestLayout)
{
    // The old words 3 and 4 say 7, but the text belongs to cmper 3. The step replaces the range
    // with page 3 to page 3 and clears the last word.
    StoreOldest(194, 3, {9, 1, 2, 7, 7, 5});
    const int32_t height = 3000;
    int16_t page[6] = {};
    std::memcpy(page, &height, 4);
    page[5] = int16_t(0x0F00);
    CreateOtherRecord(kPageSpecTag, 1, page);
    UpgradeTextAndPageRecords();
    const std::vector<int16_t> assign = LoadOldest(194, 3, 0);
    ASSERT_FALSE(assign.empty());
    EXPECT_EQ(assign[3], 3);
    EXPECT_EQ(assign[4], 3);
    EXPECT_EQ(assign[5], 0);
    int16_t words[12] = {};
    LoadOtherArrayData(kPageSpecTag, 1, 0, words, 24, nullptr);
    // The flags 0x0F00 lose 0x0500. Words 6 and 8 lie in the second incident, which the stored
    // record of one incident did not have.
    EXPECT_EQ(uint16_t(words[5]), 0x0A00);
    EXPECT_EQ(words[6], 256);
    EXPECT_EQ(words[8], 1024);
}

// ---- Groups and name positions ------------------------------------------------

TEST_F(UpgradeOldestSteps, GroupNameJustificationsWidenWithAnAlignmentWord)
{
    struct Case {
        uint16_t before;
        uint16_t wantFlag;
        uint16_t wantAlign;
    };
    // Each justification grows from two bits to three, so the second moves from bit 2 to bit 3: 3
    // and 2 give 3 + 16 = 0x13. The bits from 0x03F0 move up by two to make room, and the top four
    // stay. In the alignment word, justification 3 becomes 2, so the first row gives 2 + 8 = 0x0A.
    const Case cases[] = {
        {uint16_t(3 | (2 << 2)), 0x0013, 0x000A},
        {uint16_t(1 | (1 << 2)), 0x0009, 0x0005},
        {0x0000, 0x0000, 0x0000},
        {uint16_t(0xF000 | 0x0300 | 0x00F0), uint16_t(0xF000 | 0x0C00 | 0x03C0), 0x0000},
    };
    for (const Case& c : cases) {
        GroupSpec group;
        group.flag = c.before;
        // A leftover value shows whether the alignment word is replaced; bits merged into 0x1234
        // would fail every row.
        group.auxFlag = 0x1234;
        ASSERT_TRUE(group.Save(1, 0));
        UpgradeGroupNameFlags();
        GroupSpec read;
        ASSERT_TRUE(read.Load(1, 0));
        EXPECT_EQ(read.flag, c.wantFlag) << c.before;
        EXPECT_EQ(read.auxFlag, c.wantAlign) << c.before;
    }
}

TEST_F(UpgradeOldestSteps, GroupBracketFlagsMoveIntoTheNameFlagWord)
{
    GroupSpec group;
    group.bracFlag = uint16_t(0x0001 | 0x0002 | 0x0008 | 0x0050);
    // The old name flags are discarded, not merged: the result must be exactly 0x1150, built from
    // the bracket flags alone.
    group.flag = 0x7777;
    ASSERT_TRUE(group.Save(2, 0));
    UpgradeGroupFlags();
    GroupSpec read;
    ASSERT_TRUE(read.Load(2, 0));
    EXPECT_EQ(read.bracFlag, 0x0001);
    EXPECT_EQ(read.flag, uint16_t(0x0100 | 0x1000 | 0x0050));
}

TEST_F(UpgradeOldestSteps, OldNamePositionsBecomeNamePositionRecords)
{
    // The low two bits are the justification. As with the group names, 3 gives alignment 2, so the
    // two conversions have to agree on this mapping.
    StoreOldest(kNamePosFull, 4, {-50, 12, 0, 0, 0, int16_t(0x0004 | 3)});
    ConvertNamePositions();
    NAMEPOS pos;
    ASSERT_TRUE(pos.LoadFull(4));
    int16_t h = 0;
    int16_t v = 0;
    pos.GetOffsets(&h, &v);
    EXPECT_EQ(h, -50);
    EXPECT_EQ(v, 12);
    EXPECT_TRUE(pos.GetFlag3());
    EXPECT_EQ(pos.GetJustifyBits(), 3);
    EXPECT_EQ(pos.GetAlignBits(), 2);
    EXPECT_TRUE(pos.GetFlag15());
    // No old group option: the defaults, justification 1 for both names.
    const std::vector<int16_t> full = LoadOldest(93, kUpgradeOptionCmper, 0);
    const std::vector<int16_t> abbr = LoadOldest(94, kUpgradeOptionCmper, 0);
    ASSERT_FALSE(full.empty());
    ASSERT_FALSE(abbr.empty());
    EXPECT_EQ(full[0], -72);
    EXPECT_EQ(full[1], 0);
    EXPECT_EQ(uint16_t(full[2]), uint16_t(0x8000 | (1 << kGroupNamePosAlignShift) | 1));
    EXPECT_EQ(abbr[0], -72);
    EXPECT_EQ(uint16_t(abbr[2]), uint16_t(0x8000 | (1 << kGroupNamePosAlignShift) | 1));
}

// ---- Expressions ----------------------------------------------------------------

TEST_F(UpgradeOldestSteps, AssignmentOfADefinitionInAnotherMeasureIsDropped)
{
    AddOldestMeasures(2);
    int16_t head[6] = {};
    ASSERT_TRUE(LoadMeasSpecHead(1, head));
    // Bit 0x0010 of the head is set by hand because storing record 177 directly does not touch the
    // measure. The step has to clear it once the last assignment of the measure is gone.
    head[5] = int16_t(uint16_t(head[5]) | 0x0010);
    ASSERT_TRUE(SaveMeasSpecHead(1, head));
    StoreOldest(273, 4, {2});
    // The assignment stands in measure 1, but definition 4 in record 273 names measure 2. The two
    // disagree, so the assignment is dropped.
    StoreOldest(177, 1, {4, 0, 0, 0, 0, int16_t(0x4001)});
    UpgradeOldMeasureExpressions();
    EXPECT_EQ(CountOtherIncidents(177, 1), 0);
    ASSERT_TRUE(LoadMeasSpecHead(1, head));
    EXPECT_EQ(uint16_t(head[5]) & 0x0010, 0);
}

TEST_F(UpgradeOldestSteps, WithoutSpanHeadsNothingIsPairedOrDeleted)
{
    AddOldestMeasures(2);
    // Definition of kind B only: phase 1 keeps it, phase 2 finds no head.
    StoreOldest(270, 3, {1});
    // Assignments with 0xC000 are checked against record 270, which names measure 1, so both pass.
    // Pairing needs a record 273, and without any the unpaired assignments must survive.
    StoreOldest(177, 1, {3, 0, 0, 0, 0, int16_t(0xC001)});
    StoreOldest(177, 1, {3, 0, 0, 0, 0, int16_t(0xC002)});
    UpgradeOldMeasureExpressions();
    EXPECT_EQ(CountOtherIncidents(177, 1), 2);
    EXPECT_TRUE(OtherRecordExists(270, 3, 0));
}

TEST_F(UpgradeOldestSteps, BeyondTheListLimitAssignmentsAreNeitherPairedNorDeleted)
{
    AddOldestMeasures(2);
    StoreOldest(273, 1, {2});
    StoreOldest(270, 1, {1});
    // The counter in word 1 tells the otherwise equal assignments apart, so the checks can say
    // which ones are left. The list holds 128 of the 130: number 0 is paired, 1 to 127 are
    // deleted, and 128 and 129 never enter it.
    for (int i = 0; i < 130; ++i)
        StoreOldest(177, 1, {1, int16_t(i), 0, 0, 0, int16_t(0xC001)});
    StoreOldest(177, 2, {1, 0, 0, 0, 0, int16_t(0x4001)});
    UpgradeOldMeasureExpressions();
    // The paired one and the two beyond the first 128 stay.
    ASSERT_EQ(CountOtherIncidents(177, 1), 3);
    EXPECT_EQ(LoadOldest(177, 1, 0)[1], 0);
    EXPECT_EQ(LoadOldest(177, 1, 1)[1], 128);
    EXPECT_EQ(LoadOldest(177, 1, 2)[1], 129);
    EXPECT_EQ(CountOtherIncidents(177, 2), 1);
    EXPECT_TRUE(OtherRecordExists(273, 1, 0));
}

TEST_F(UpgradeOldestSteps, UnpairedExpressionLosesItsAssignmentsAndRecords)
{
    AddOldestMeasures(2);
    StoreOldest(273, 2, {2});
    StoreOldest(270, 2, {1});
    StoreOldest(272, 2, {1});
    StoreOldest(177, 1, {2, 0, 0, 0, 0, int16_t(0xC001)});
    // The low bits hold the staff. With staff 1 at one end and staff 2 at the other, the two
    // halves do not form a pair, although both measures match their definitions. The definition
    // records then go along with the assignments.
    StoreOldest(177, 2, {2, 0, 0, 0, 0, int16_t(0x4002)});  // another staff
    UpgradeOldMeasureExpressions();
    EXPECT_EQ(CountOtherIncidents(177, 1), 0);
    EXPECT_EQ(CountOtherIncidents(177, 2), 0);
    EXPECT_FALSE(OtherRecordExists(273, 2, 0));
    EXPECT_FALSE(OtherRecordExists(270, 2, 0));
    EXPECT_FALSE(OtherRecordExists(272, 2, 0));
}

namespace {

// Stores a complete span in six records: its end and kind in 273, its start in 270, two more under
// 272 and 268, and one assignment in each end measure. The assignment at the start has 0x8000, the
// one at the end 0xC000, both on staff 3. Nothing checks that start comes before end, which one
// test uses.
void StoreSpan(uint16_t id, int16_t kind, int16_t start, int16_t end)
{
    int16_t h[6] = {end, kind, 0, 0, 6, 0x0400};
    CreateOtherRecord(273, id, h);
    int16_t t[6] = {start, 0, 0, 0, 8, 0};
    CreateOtherRecord(270, id, t);
    int16_t line[6] = {1, 2, 3, 4, 5, 6};
    CreateOtherRecord(272, id, line);
    int16_t control[6] = {10, 20, 30, 40, 50, 60};
    CreateOtherRecord(268, id, control);
    int16_t head[6] = {int16_t(id), 100, -12, 0, 0, int16_t(0x8003)};
    CreateOtherRecord(177, uint16_t(start), head);
    int16_t tail[6] = {int16_t(id), 200, -14, 0, 0, int16_t(0xC003)};
    CreateOtherRecord(177, uint16_t(end), tail);
}
}  // namespace

TEST_F(UpgradeOldestSteps, SpanOverThreeMeasuresBecomesASmartShape)
{
    AddOldestMeasures(3);
    StoreSpan(1, 1, 1, 3);
    ConvertExpressionSpansToSmartShapes();
    SMARTSHAPE shape;
    ASSERT_TRUE(shape.Load(1));
    EXPECT_EQ(shape.shapeType, 1);
    EXPECT_EQ(PackedValue(shape.flag), 0x8400u);
    EXPECT_EQ(shape.startTermSeg.endPt.inst, 3);
    EXPECT_EQ(shape.startTermSeg.endPt.meas, 1);
    EXPECT_EQ(PackedValue(shape.startTermSeg.endPt.davOrEntry), 100);
    // The positions come from the two assignments: 100 and -12 from the start, 200 and -14 from
    // the end.
    EXPECT_EQ(shape.startTermSeg.endPtAdj.xoffset, 1);
    EXPECT_EQ(shape.startTermSeg.endPtAdj.yoffset, -12);
    EXPECT_EQ(shape.startTermSeg.endPtAdj.flag, 0x4000);
    // (30 + 40 + 24) * 2048 / 288 = 668.4; -(40 - 30 + 24) * 2048 / 288 = -241.8
    EXPECT_EQ(shape.startTermSeg.ctlPtAdj.x1offset, 668);
    // The control point keeps its height across the ends: 30 at a y offset of -12 and 32 at -14
    // both come to 18.
    EXPECT_EQ(shape.startTermSeg.ctlPtAdj.y1offset, 30);
    EXPECT_EQ(shape.startTermSeg.ctlPtAdj.x2offset, -242);
    EXPECT_EQ(shape.startTermSeg.ctlPtAdj.flag, 0x4000);
    EXPECT_EQ(shape.endTermSeg.endPt.meas, 3);
    EXPECT_EQ(shape.endTermSeg.endPt.davOrEntry, 200);
    EXPECT_EQ(shape.endTermSeg.endPtAdj.yoffset, -14);
    EXPECT_EQ(shape.endTermSeg.ctlPtAdj.y1offset, 32);
    EXPECT_EQ(shape.fullCtlPtAdj.y1offset, 30);
    // The number is both input and output: 0 asks for the first centre shape, and the second call
    // looks for one after 1. Measure 2 is the one measure between the ends, so exactly one is
    // found.
    int16_t number = 0;
    ASSERT_TRUE(FindNextCenterShape(1, &number));
    EXPECT_EQ(number, 1);
    SmartShapeCenterShape centre;
    ASSERT_TRUE(centre.Load(1, 1));
    EXPECT_EQ(centre.breakAdj1.yoffset, -12);
    EXPECT_EQ(centre.breakAdj1.flag, 0x4000);
    EXPECT_EQ(centre.breakAdj2.yoffset, -12);
    EXPECT_FALSE(FindNextCenterShape(1, &number));
    // Each measure the shape crosses needs a mark that refers to it, the middle one included.
    for (int16_t m = 1; m <= 3; ++m) {
        SmartShapeMeasMark mark;
        EXPECT_NE(FindMeasMarkInci(1, m, &mark), -1) << m;
    }
    for (int16_t m = 1; m <= 3; ++m)
        EXPECT_EQ(CountOtherIncidents(177, uint16_t(m)), 0);
    for (const uint16_t tag : {273, 270, 272, 268})
        EXPECT_FALSE(OtherRecordExists(tag, 1, 0)) << tag;
}

TEST_F(UpgradeOldestSteps, SpanEndingAtTheLastMeasureADocumentCanHaveBecomesASmartShape)
{
    // Measure numbers are 16 bits: the last measure a document can have, as
    // a file may give it for the span's end.
    constexpr int16_t kLastMeasure = 0x7FFF;
    // The count is an int, so the helper's loop can reach 32767 without its counter wrapping.
    AddOldestMeasures(kLastMeasure);
    StoreSpan(1, 1, int16_t(kLastMeasure - 2), kLastMeasure);
    ConvertExpressionSpansToSmartShapes();
    SMARTSHAPE shape;
    ASSERT_TRUE(shape.Load(1));
    EXPECT_EQ(shape.startTermSeg.endPt.meas, kLastMeasure - 2);
    EXPECT_EQ(shape.endTermSeg.endPt.meas, kLastMeasure);
    // After 32767 the 16-bit counter wraps to -32768, and the test for m > 0 is what ends the
    // loop. The upper bound alone would hold for every value the counter can take.
    for (int16_t m = int16_t(kLastMeasure - 2); m > 0 && m <= kLastMeasure; ++m) {
        SmartShapeMeasMark mark;
        EXPECT_NE(FindMeasMarkInci(1, m, &mark), -1) << m;
    }
    EXPECT_FALSE(OtherRecordExists(273, 1, 0));
}

TEST_F(UpgradeOldestSteps, SpanOfKindFiveHasNoAdjustments)
{
    AddOldestMeasures(2);
    // StoreSpan writes the same control values as for kind 1, so the zeros below come from the
    // kind and not from missing data.
    StoreSpan(1, 5, 1, 2);
    ConvertExpressionSpansToSmartShapes();
    SMARTSHAPE shape;
    ASSERT_TRUE(shape.Load(1));
    EXPECT_TRUE(shape.startTermSeg.ctlPtAdj.IsZero());
    EXPECT_TRUE(shape.endTermSeg.ctlPtAdj.IsZero());
    EXPECT_TRUE(shape.fullCtlPtAdj.IsZero());
}

TEST_F(UpgradeOldestSteps, SpanEndingBeforeItStartsIsDeletedUnconverted)
{
    AddOldestMeasures(3);
    // The start is measure 3 and the end measure 2. No shape can be made of this, yet both
    // assignments and the definition are removed, so no half of the span remains.
    StoreSpan(1, 1, 3, 2);
    ConvertExpressionSpansToSmartShapes();
    SMARTSHAPE shape;
    EXPECT_FALSE(shape.Load(1));
    EXPECT_EQ(CountOtherIncidents(177, 2), 0);
    EXPECT_EQ(CountOtherIncidents(177, 3), 0);
    EXPECT_FALSE(OtherRecordExists(273, 1, 0));
}

TEST_F(UpgradeOldestSteps, AssignmentFlagWordsTakeTheirLaterCoding)
{
    struct Case {
        uint16_t before;
        uint16_t after;
    };
    // Bit 0x0400 changes its meaning: the old one is dropped, as 0x0407 gives 0x0007, while 0x0105
    // gives a new 0x0400. The old bit has to be cleared before the new one is set. 0x1000 stays in
    // 0x1601 but not in 0x1600.
    const Case cases[] = {
        {0x1600, 0x0000}, {0x1601, 0x1001}, {0x0105, 0x0400}, {0x0407, 0x0007}, {0x8000, 0x8000},
    };
    int16_t measure = 1;
    for (const Case& c : cases)
        StoreOldest(177, uint16_t(measure++), {1, 0, 0, 0, 0, int16_t(c.before)});
    UpgradeMeasExprAssignFlags();
    measure = 1;
    for (const Case& c : cases)
        EXPECT_EQ(uint16_t(LoadOldest(177, uint16_t(measure++), 0)[5]), c.after) << c.before;
}

TEST_F(UpgradeOldestSteps, AssignmentsWithoutExpressionAreDeleted)
{
    // The assignment to keep stands between two empty ones. Deleting incident 0 moves the others
    // down by one, so a walk that did not allow for this would skip a record.
    StoreOldest(177, 1, {0});
    StoreOldest(177, 1, {5});
    StoreOldest(177, 1, {0});
    DeleteEmptyMeasExprAssigns();
    ASSERT_EQ(CountOtherIncidents(177, 1), 1);
    EXPECT_EQ(LoadOldest(177, 1, 0)[0], 5);
}

// ---- Texts --------------------------------------------------------------------------

TEST_F(UpgradeOldestSteps, MissingLeadingCommandsAreAddedAfterTheOnesPresent)
{
    // Slot 8 supplies what a text lacks: font 0, size 14 and effects 2. Commands already present
    // keep their own values, as the size 10 of the first row shows.
    SetDefaultFontSpec(8, 0, 14, 2);
    char font[64] = {};
    ASSERT_GT(FormatFontCommand(0, font, 64, 0), 0);
    struct Case {
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"^size(10)abc", std::string("^size(10)") + font + "^nfx(2)abc"},
        {"abc", std::string(font) + "^size(14)^nfx(2)abc"},
        {"^font(Font0,0)^size(9)^efx(plain)x", "^font(Font0,0)^size(9)^efx(plain)x"},
    };
    uint16_t number = 1;
    for (const Case& c : cases)
        SaveText(kTextBlockTextTag, number++, c.before.c_str());
    AddFontCommandsToTexts(kTextBlockTextTag, 8);
    number = 1;
    for (const Case& c : cases) {
        const char* stored = GetTextData(kTextBlockTextTag, number++);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(std::string(stored), c.after) << c.before;
    }
}

TEST_F(UpgradeOldestSteps, TextsLedByAllThreeCommandsAreNotStoredAgain)
{
    SetDefaultFontSpec(9, 0, 12, 0);
    const std::string led = "^font(Font0,0)^size(9)^nfx(0)verse";
    SaveText(2001, 1, led.c_str());
    // The three commands may come in any order. The doubled caret after them belongs to the text
    // and ends the run of leading commands.
    SaveText(2001, 2, "^nfx(1)^font(Font0,0)^size(11)^^two");
    // Read after the texts are saved, since a save changes the generation. An equal value after
    // the step proves that nothing was stored, which comparing the texts alone could not show.
    const uint32_t before = GetTextStoreGeneration();
    AddFontCommandsToTexts(2001, 9);
    EXPECT_EQ(GetTextStoreGeneration(), before);
    EXPECT_EQ(std::string(GetTextData(2001, 1)), led);

    // One text that lacks a command is stored; the led one stays as it was.
    SaveText(2001, 3, "^size(8)bare");
    AddFontCommandsToTexts(2001, 9);
    char font[64] = {};
    ASSERT_GT(FormatFontCommand(0, font, 64, 0), 0);
    EXPECT_EQ(std::string(GetTextData(2001, 3)), std::string("^size(8)") + font + "^nfx(0)bare");
    EXPECT_EQ(std::string(GetTextData(2001, 1)), led);
    EXPECT_EQ(std::string(GetTextData(2001, 2)), "^nfx(1)^font(Font0,0)^size(11)^^two");
}

TEST_F(UpgradeOldestSteps, BlocksSharingATextGetTextsOfTheirOwn)
{
    const uint16_t text = CreateText("shared", kTextBlockTextTag);
    for (uint16_t id = 1; id <= 3; ++id) {
        // All three blocks name the same text. The first keeps it and the others get copies, so a
        // later edit of one block does not change the rest.
        TEXTBLOCK block(text, kTextBlockTextTag);
        ASSERT_EQ(block.Save(id), id);
    }
    UnshareTextBlocks();
    TEXTBLOCK a(uint16_t(1));
    TEXTBLOCK b(uint16_t(2));
    TEXTBLOCK c(uint16_t(3));
    EXPECT_EQ(a.textID, text);
    EXPECT_NE(b.textID, text);
    EXPECT_NE(c.textID, text);
    EXPECT_NE(b.textID, c.textID);
    EXPECT_EQ(b.GetRawText(), "shared");
}

TEST_F(UpgradeOldestSteps, OldTextBlockTakesItsFormatOrTheDefaults)
{
    // Format 2 supplies the shape, the line spacing and the two additions. Its last word 0x0602
    // splits into alignment 2 and the bits 0x0600.
    StoreOldest(239, 2, {4, 0, 120, 5, 6, int16_t(0x0602)});
    StoreOldest(236, 1, {7, 2, 300, 200, 0, 1});
    // Format 9 does not exist, so the defaults apply. The zero in the last word still counts and
    // takes the text placement flag away from them.
    StoreOldest(236, 3, {8, 9, 100, 50, 0, 0});  // names a missing format
    ConvertOldTextBlocks();
    TEXTBLOCK formatted;
    ASSERT_TRUE(formatted.Load(1));
    EXPECT_EQ(formatted.textID, 7);
    EXPECT_EQ(formatted.width, 300);
    EXPECT_EQ(formatted.shapeID, 4);
    EXPECT_EQ(formatted.lineSpacing, 120);
    EXPECT_EQ(formatted.xadd, 5);
    EXPECT_EQ(formatted.yadd, 6);
    EXPECT_EQ(formatted.GetAlignment(), 2);
    EXPECT_EQ(formatted.flag & 0x1E00, 0x0600);
    EXPECT_TRUE(formatted.GetTextPlacement());
    TEXTBLOCK plain;
    ASSERT_TRUE(plain.Load(3));
    const TEXTBLOCK defaults;
    EXPECT_EQ(plain.textID, 8);
    EXPECT_EQ(plain.shapeID, defaults.shapeID);
    EXPECT_EQ(plain.lineSpacing, defaults.lineSpacing);
    EXPECT_EQ(plain.flag, uint16_t(defaults.flag & ~kTextBlockTextPlacement));
    EXPECT_FALSE(OtherRecordExists(236, 1, 0));
    EXPECT_FALSE(OtherRecordExists(239, 2, 0));
}

TEST_F(UpgradeOldestSteps, EveryTextBlockGetsTheBlockTextTag)
{
    TEXTBLOCK block(uint16_t(0), uint16_t(2001));
    // The tag given to the constructor is replaced, so the block is stored with tag 0, as a
    // document that knows no tags would have it.
    block.textTag = 0;
    ASSERT_EQ(block.Save(5), 5);
    SetTextBlockTags();
    TEXTBLOCK read;
    ASSERT_TRUE(read.Load(5));
    EXPECT_EQ(read.textTag, kTextBlockTextTag);
}

// ---- Page headers and staff names ---------------------------------------------------

TEST_F(UpgradeOldestSteps, HeaderOnEveryPageBecomesATextFromPageTwoOn)
{
    // Cmper 0 stands for every page. The high byte of word 2 is the font size, 12, and word 4 is
    // the 7 that goes into the page command.
    StoreOldest(253, 0, {30, 40, int16_t(12 << 8), 0, 7, int16_t(0x4000 | 0x2000 | 0x0001)});
    // A doubled mark is a literal one and a single mark is the place of the page number, so the
    // text becomes #Page followed by ^page(7).
    SaveOtherString(254, 0, 0, "##Page #");
    ConvertPageHeaderTexts();
    int16_t assign[12] = {};
    // An assignment takes two records, which is why twelve words are loaded. The range from 2 to 0
    // leaves the end open.
    ASSERT_EQ(LoadOtherRecords(194, 0, 0, 2, assign, nullptr), 2);
    EXPECT_EQ(assign[1], 30);
    EXPECT_EQ(assign[3], 2);
    EXPECT_EQ(assign[4], 0);
    EXPECT_EQ(uint16_t(assign[5]), uint16_t(0x14 | 0x100 | 1));
    const std::vector<int16_t> block = LoadOldest(236, uint16_t(assign[0]), 0);
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(block[5], 1);
    ASSERT_NE(block[1], 0);  // justification 1 is not the default format
    EXPECT_EQ(uint16_t(LoadOldest(239, uint16_t(block[1]), 0)[5]), 0x1E01);
    const char* text = GetTextData(kTextBlockTextTag, uint16_t(block[0]));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(std::string(text).ends_with("^size(12)^nfx(0)#Page ^page(7)")) << text;
    EXPECT_FALSE(OtherRecordExists(253, 0, 0));
    EXPECT_FALSE(OtherRecordExists(254, 0, 0));
}

TEST_F(UpgradeOldestSteps, HeaderWithoutInsertKeepsItsMarkAndDefaultFormat)
{
    // The insert flags of the previous test are absent, so the mark in the string is plain text.
    // The header belongs to page 3 alone, and the default justification needs no format record,
    // hence the 0 in the block.
    StoreOldest(253, 3, {0, 20, int16_t(10 << 8), 0, 0, int16_t(0x0C | 0x80)});
    SaveOtherString(254, 3, 0, "No # here");
    ConvertPageHeaderTexts();
    int16_t assign[12] = {};
    ASSERT_EQ(LoadOtherRecords(194, 3, 0, 2, assign, nullptr), 2);
    EXPECT_EQ(assign[3], 3);
    EXPECT_EQ(assign[4], 3);
    EXPECT_EQ(assign[5], 0);
    const std::vector<int16_t> block = LoadOldest(236, uint16_t(assign[0]), 0);
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(block[1], 0);
    const char* text = GetTextData(kTextBlockTextTag, uint16_t(block[0]));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(std::string(text).ends_with("^nfx(0)No # here")) << text;
}

TEST_F(UpgradeOldestSteps, StaffNameWithoutPositionTakesTheDefaultsAndLosesThePosition)
{
    // Options 18 and 80 hold the default positions of the full and the abbreviated name, with the
    // font size in word 3 and the justification in word 5.
    StoreOldest(18, kUpgradeOptionCmper, {-60, 10, 0, 14, 0, 2});
    StoreOldest(80, kUpgradeOptionCmper, {-40, 8, 0, 10, 0, 0});
    uint8_t staff[36] = {};
    SaveOtherArrayData(231, 1, 0, staff, 36, true);
    SaveOtherString(257, 1, 0, "Flute");
    // Only the abbreviated name has a position record. Its size 9 must win over the 10 of option
    // 80, while the full name takes 14 from option 18.
    StoreOldest(179, 1, {-5, 6, 0, 9, 0, int16_t(0x0004 | 0x0008)});
    SaveOtherString(271, 1, 0, "Fl.");
    ConvertStaffNamesToTextBlocks();
    ASSERT_EQ(LoadOtherArrayData(231, 1, 0, staff, 36, nullptr), 36);
    int16_t fullBlock = 0;
    int16_t abbrBlock = 0;
    // The staff record names its two text blocks at bytes 30 and 32.
    std::memcpy(&fullBlock, staff + 30, 2);
    std::memcpy(&abbrBlock, staff + 32, 2);
    ASSERT_NE(fullBlock, 0);
    ASSERT_NE(abbrBlock, 0);
    const std::vector<int16_t> full = LoadOldest(236, uint16_t(fullBlock), 0);
    ASSERT_FALSE(full.empty());
    EXPECT_NE(full[1], 0);  // justification 2 of option 18
    EXPECT_TRUE(std::string(GetTextData(kTextBlockTextTag, uint16_t(full[0]))).ends_with("^size(14)^nfx(0)Flute"));
    EXPECT_FALSE(OtherRecordExists(181, 1, 0));
    // The abbreviated name has a position of its own, kept without its font.
    const std::vector<int16_t> abbr = LoadOldest(179, 1, 0);
    ASSERT_FALSE(abbr.empty());
    EXPECT_EQ(abbr[0], -5);
    // The font now lives in the text's commands, so the position gives up its size and the flag
    // 0x0008 but keeps its offsets.
    EXPECT_EQ(abbr[3], 0);
    EXPECT_EQ(uint16_t(abbr[5]), 0x0004);
    const std::vector<int16_t> abbrBlockWords = LoadOldest(236, uint16_t(abbrBlock), 0);
    ASSERT_FALSE(abbrBlockWords.empty());
    EXPECT_TRUE(std::string(GetTextData(kTextBlockTextTag, uint16_t(abbrBlockWords[0]))).ends_with("^size(9)^nfx(0)Fl."));
    EXPECT_FALSE(OtherRecordExists(257, 1, 0));
    EXPECT_FALSE(OtherRecordExists(271, 1, 0));
    // The size leaves option 18 and goes to default font 31, checked below, so it is not lost for
    // staves named later.
    EXPECT_EQ(LoadOldest(18, kUpgradeOptionCmper, 0)[3], 0);
    int16_t font = 0;
    int16_t size = 0;
    uint16_t effects = 0;
    GetDefaultFontSpec(31, &font, &size, &effects);
    EXPECT_EQ(size, 14);
}

TEST_F(UpgradeOldestSteps, HeaderStringWithoutTerminatorIsReadToItsLimit)
{
    StoreOldest(253, 2, {0, 0, int16_t(10 << 8), 0, 0, int16_t(0x0C)});
    // The 60 characters exceed the 48 that the step reads, which is four records of 12 bytes. The
    // text must be cut there instead of running on into the fifth.
    const std::string longer(60, 'x');
    SaveOtherString(254, 2, 0, longer.c_str());
    ConvertPageHeaderTexts();
    int16_t assign[12] = {};
    ASSERT_EQ(LoadOtherRecords(194, 2, 0, 2, assign, nullptr), 2);
    const std::vector<int16_t> block = LoadOldest(236, uint16_t(assign[0]), 0);
    ASSERT_FALSE(block.empty());
    const std::string text = GetTextData(kTextBlockTextTag, uint16_t(block[0]));
    EXPECT_TRUE(text.ends_with("^nfx(0)" + std::string(48, 'x'))) << text;
}

// ---- Notation styles ------------------------------------------------------------------

TEST_F(UpgradeOldestSteps, HolderNotationStylesBecomeMergedStaffStyleAssignments)
{
    AddOldestMeasures(6);
    OldStaffSpec staff;
    ASSERT_TRUE(staff.Save(1));
    // Measure 5 is left out on purpose: 3 and 4 merge into one assignment, while 6 has to start a
    // new one.
    for (const uint16_t measure : {3, 4, 6}) {
        GFHOLD_pre2K4v14 holder;
        // The low part, 2, is the notation style and 0x0100 is an unrelated flag. The step removes
        // the first from the holder and has to keep the second.
        holder.flag = 0x0102;
        ASSERT_TRUE(holder.Save(1, measure));
    }
    ConvertNotationStylesToStaffStyles();
    // Kinds 0, 1, 2, 3 made as styles 1-4; kind 4 (5) and kind 6 (6) unused.
    for (uint16_t id = 1; id <= 4; ++id)
        EXPECT_TRUE(StaffStyleExists(id)) << id;
    EXPECT_FALSE(StaffStyleExists(5));
    EXPECT_FALSE(StaffStyleExists(6));
    OldStaffSpec kindTwo = OldStaffSpec::StaffStyle(3);
    StaffAttrMask info;
    kindTwo.GetNotationInfo(&info);
    EXPECT_EQ(info.kind, 2);
    EXPECT_EQ(kindTwo.style.name[47], '7');
    EXPECT_NE(kindTwo.style.maskB & 0x1000, 0);
    StaffStyleAssignList assigns(1);
    ASSERT_EQ(assigns.GetCount(), 2);
    EXPECT_EQ(assigns.GetItems()[0].styleId, 3);
    EXPECT_EQ(assigns.GetItems()[0].range.start.measure, 3);
    EXPECT_EQ(assigns.GetItems()[0].range.end.measure, 4);
    EXPECT_EQ(assigns.GetItems()[1].range.start.measure, 6);
    EXPECT_EQ(assigns.GetItems()[1].range.end.measure, 6);
    GFHOLD_pre2K4v14 holder;
    ASSERT_TRUE(holder.Load(1, 4));
    EXPECT_EQ(holder.flag, 0x0100);
}

TEST_F(UpgradeOldestSteps, HolderStyleFiveKeepsTheTablatureStyle)
{
    AddOldestMeasures(2);
    OldStaffSpec staff;
    ASSERT_TRUE(staff.Save(1));
    GFHOLD_pre2K4v14 holder;
    // Value 5 leads to style 5, whereas value 2 leads to style 3, so the style number is not
    // always the value plus one. Being used, style 5 stays, and style 6 is removed.
    holder.flag = 5;
    ASSERT_TRUE(holder.Save(1, 2));
    ConvertNotationStylesToStaffStyles();
    EXPECT_TRUE(StaffStyleExists(5));
    EXPECT_FALSE(StaffStyleExists(6));
    StaffStyleAssignList assigns(1);
    ASSERT_EQ(assigns.GetCount(), 1);
    EXPECT_EQ(assigns.GetItems()[0].styleId, 5);
}

namespace {

// The first 36 bytes of a staff record as the tablature-group test needs
// them: notation flags at 10, lines at 16, the word at 22.
void StoreGroupTestStaff(uint16_t staff, uint16_t notation, int16_t lines)
{
    uint8_t record[36] = {};
    // Words are written low byte first, and GroupTestStaffWord reads them back in the same order.
    auto put = [&](int offset, uint16_t value) {
        record[offset] = uint8_t(value);
        record[offset + 1] = uint8_t(value >> 8);
    };
    put(10, notation);
    put(16, uint16_t(lines));
    put(22, 0x0040);
    SaveOtherArrayData(231, staff, 0, record, 36, true);
}

uint16_t GroupTestStaffWord(uint16_t staff, int offset)
{
    uint8_t record[36] = {};
    LoadOtherArrayData(231, staff, 0, record, 36, nullptr);
    return uint16_t(record[offset] | (record[offset + 1] << 8));
}

}  // namespace

TEST_F(UpgradeOldestSteps, OnlyGroupsOfSingleLineTablatureStavesAreMarked)
{
    AddScoreSlot(1, 0);
    AddScoreSlot(2, -100);
    AddScoreSlot(3, -200);
    // The two notation words differ in bit 0x0200, which makes staves 1 and 2 tablature. All three
    // staves have one line, so that bit alone decides the outcome here.
    StoreGroupTestStaff(1, 0x8240, 1);
    StoreGroupTestStaff(2, 0x8240, 1);
    StoreGroupTestStaff(3, 0x8040, 1);  // not tablature
    GroupSpec tab;
    tab.startInst = 1;
    tab.endInst = 2;
    ASSERT_TRUE(tab.Save(1, 0));
    GroupSpec other;
    other.startInst = 3;
    other.endInst = 3;
    ASSERT_TRUE(other.Save(2, 0));
    UpgradeTabGroupStaves();
    // Marking a staff means clearing the 0x0040 in the word at byte 22. The notation word at byte
    // 10 is read but must not change.
    EXPECT_EQ(GroupTestStaffWord(1, 22), 0);
    EXPECT_EQ(GroupTestStaffWord(2, 22), 0);
    EXPECT_EQ(GroupTestStaffWord(3, 22), 0x0040);
    EXPECT_EQ(GroupTestStaffWord(1, 10), 0x8240);
}

TEST_F(UpgradeOldestSteps, FlaggedDescriptionsAreBracketedWithTheirBracketsEscaped)
{
    struct Case {
        uint16_t flag;
        std::string before;
        std::string after;
    };
    // The result is limited to 96 characters, brackets included, so 95 letters are cut to 94. In
    // the last row the 93 letters leave room for one character before the closing bracket; an
    // escaped bracket needs two, so a space takes its place.
    const Case cases[] = {
        {0x0200, "soft", "<soft>"},
        {0x0200, "a<b>c", "<a\\<b\\>c>"},
        {0x0000, "plain", "plain"},
        {0x0200, std::string(95, 'x'), "<" + std::string(94, 'x') + ">"},
        {0x0200, std::string(93, 'x') + "<", "<" + std::string(93, 'x') + " >"},
    };
    uint16_t id = 1;
    for (const Case& c : cases) {
        // The definition has to be created first: it is incident 0 and carries the flag, and the
        // description follows from incident 1 on.
        StoreOldest(241, id, {1, 0, 0, 0, 0, int16_t(c.flag)});
        SaveOtherString(241, id, 1, c.before.c_str());
        ++id;
    }
    MarkTextExpressionDescriptions();
    id = 1;
    for (const Case& c : cases) {
        // The buffer is larger than the limit, so a result that came out too long would be read
        // whole and fail the comparison.
        char read[200] = {};
        LoadOtherString(241, id++, 1, read, sizeof read, nullptr);
        EXPECT_EQ(std::string(read), c.after) << c.before;
    }
}

}  // namespace upgrade_oldest_test
