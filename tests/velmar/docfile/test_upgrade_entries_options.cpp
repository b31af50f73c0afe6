// The conversions of older entries, tuplets, note details and 3.x document
// options that a document of an early release goes through when opened.
#include <gtest/gtest.h>

#include <cstdint>

#include "velmar/options/slur_span_table.h"
#include "velmar/options/smart_shape_connection_tables.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_step_helpers.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/docload/upgrade_steps_options.h"
#include "velmar/records/entryrec.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/tuplet_def.h"
#include "document_fixture.h"

namespace upgrade_entries_options_test {

// Each case stores records in their old form in an empty document, calls one upgrade step directly
// and reads the result back. Cases declared with TEST rather than TEST_F need no document, because
// they check conversions that work only on the values handed to them. The slur tables and the
// horizontal offset pairs live outside the document, so cases that touch them set or reset them
// explicitly. Where a step depends on the file's version, the case passes versions on both sides
// of the boundary.
class UpgradeEntriesOptions : public document_fixture::UnrecordedDocumentTest {};

TEST(UpgradeStepHelpers, OldTupletWordNineTakesItsNewCoding)
{
    struct Case {
        uint16_t t9;
        uint16_t expected;
    };
    // The low digit survives and 0x0400 is set in each result, while the other bits depend on the
    // old value: 0x0402 gains 0x1000, 0x0003 gains 0x2000, and 0x0B05 loses its 0x0B00.
    const Case cases[] = {{0x0001, 0x0401}, {0x0402, 0x1402}, {0x0003, 0x2403}, {0x0B05, 0x0405}};
    for (const Case& c : cases) {
        // The conversion works in place and writes as far as word 14, so it needs fifteen words
        // although the old form fills only ten, and each case starts from a fresh array. The old
        // values 50, 60, 10 and 100 in words 5 to 8 end up spread over the even words 6 to 14,
        // some as differences.
        int16_t words[15] = {1, 2, 3, 4, 5, 50, 60, 10, 100, int16_t(c.t9)};
        ConvertOldTupletDef(words);
        EXPECT_EQ(uint16_t(words[9]), c.expected) << std::hex << c.t9;
        EXPECT_EQ(words[0], 1);
        EXPECT_EQ(words[5], 0);
        EXPECT_EQ(words[6], 50);
        EXPECT_EQ(words[8], 10);
        EXPECT_EQ(words[10], 50);  // 60 - 10
        EXPECT_EQ(words[12], 50);
        EXPECT_EQ(words[14], 40);  // 100 - 10 - 50
    }
}

TEST_F(UpgradeEntriesOptions, OldTupletBecomesOneThreeIncidenceDefinition)
{
    ENTRYREC entry;
    const int32_t number = StoreEntry(0, &entry);
    // Details are keyed by two 16-bit numbers, so the entry number is split: 0x00010002 would give
    // 1 and 2.
    const uint16_t high = uint16_t(uint32_t(number) >> 16);
    const uint16_t low = uint16_t(number & 0xFFFF);
    const int16_t head[5] = {3, 512, 2, 512, 0};
    // The old definition is ten words over two tags, five in 1072 and five in 1081. The last word
    // here is therefore word nine of the joined definition, and 0x0001 must come out as 0x0401, as
    // in the helper's own test.
    const int16_t tail[5] = {0, 0, 0, 0, 0x0001};
    CreateDetailRecord(1072, high, low, head);
    CreateDetailRecord(1081, high, low, tail);

    UpgradeTupletsPre33();

    // Fifteen words at five to an incidence make three. The 1081 half is merged into them and must
    // not stay behind.
    EXPECT_EQ(CountDetailIncidents(1072, high, low), 3);
    EXPECT_EQ(CountDetailIncidents(1081, high, low), 0);
    TupletDef tuplet;
    ASSERT_TRUE(tuplet.Load(number, 0, nullptr));
    EXPECT_EQ(tuplet.tupNum, 3);
    EXPECT_EQ(tuplet.flag, 0x0401);
    EXPECT_TRUE(OtherRecordExists(70, kUpgradeOptionCmper, 0));
}

TEST_F(UpgradeEntriesOptions, ChordDetailFlagsAreRecoded)
{
    struct Case {
        uint16_t w0, w1, e0, e1;
    };
    // Bit 0x0080 of word 0 and bit 0x0020 of word 1 come out opposite to how they went in, and
    // 0x0040 is set in both results. The second case shows that a record whose flags are all zero
    // is converted too, not skipped as empty.
    const Case cases[] = {{0x0080, 0x0020, 0x0040, 0x0000}, {0x0000, 0x0000, 0x00E0, 0x0020}};
    // The step runs once over all the records, so each case gets its own first key. The checking
    // loop restarts at 1 and must go through the cases in the same order.
    uint16_t cmp = 1;
    for (const Case& c : cases) {
        const int16_t words[5] = {int16_t(c.w0), int16_t(c.w1), 0, 0, 0};
        CreateDetailRecord(1079, cmp, 1, words);
        ++cmp;
    }
    UpgradeDetail1079Flags();
    cmp = 1;
    for (const Case& c : cases) {
        int16_t words[5] = {};
        ASSERT_TRUE(LoadDetailRecord(1079, cmp, 1, 0, words, nullptr));
        EXPECT_EQ(uint16_t(words[0]), c.e0);
        EXPECT_EQ(uint16_t(words[1]), c.e1);
        ++cmp;
    }
}

TEST_F(UpgradeEntriesOptions, OldDetailTagsMoveToTheirNewNumbers)
{
    const int16_t words[5] = {1, 2, 3, 4, 5};
    CreateDetailRecord(1075, 0, 9, words);
    // Only the tag changes, from 1075 to 1037. The keys 0 and 9 stay, and the last word is checked
    // to show that the record's full length was carried over.
    MoveDetailTagsPre30(0x02000000);
    int16_t out[5] = {};
    EXPECT_TRUE(LoadDetailRecord(1037, 0, 9, 0, out, nullptr));
    EXPECT_EQ(out[4], 5);
    EXPECT_FALSE(DetailRecordExists(1075, 0, 9, 0));
}

TEST_F(UpgradeEntriesOptions, EntryInOrderWithTheRightCountIsNotStoredAgain)
{
    ENTRYREC entry;
    entry.noteCount = 3;
    for (int i = 0; i < 3; ++i) {
        // Pitch words rise (0x00, 0x20, 0x40) so that the notes are already in order and the step
        // has no reason to change the entry.
        entry.notes[i].pitchWord = uint16_t((i * 2) << 4);
        entry.notes[i].noteWord = kNoteInUse | (uint32_t(i + 1) << 16);
    }
    const int32_t number = StoreEntry(0, &entry);
    ENTRYREC before;
    ASSERT_TRUE(LoadEntry(number, &before));
    UpgradeEntryNoteCounts();
    ENTRYREC after;
    ASSERT_TRUE(LoadEntry(number, &after));
    EXPECT_TRUE(after.IsEqual(before));

    // The count now claims five notes while three are marked in use. The step has to go by the
    // notes and bring the count back to 3.
    after.noteCount = 5;
    SaveEntry(&after);
    UpgradeEntryNoteCounts();
    ASSERT_TRUE(LoadEntry(number, &after));
    EXPECT_EQ(after.noteCount, 3);
}

TEST(UpgradeStepHelpers, OptionValuesScaleRoundingHalfAwayFromZero)
{
    // The factor is 256/10000. The product for 30000 is 7,680,000, which needs more than 16 bits
    // on the way even though the result, 768, fits. For 20 the result is 0.512, which truncation
    // would turn into 0.
    EXPECT_EQ(ScaleOptionValue(10000), 256);
    EXPECT_EQ(ScaleOptionValue(30000), 768);
    EXPECT_EQ(ScaleOptionValue(-30000), -768);
    EXPECT_EQ(ScaleOptionValue(20), 1);    // 0.512
    EXPECT_EQ(ScaleOptionValue(-20), -1);
}

TEST_F(UpgradeEntriesOptions, BeamThicknessFollowsTheOldStemUnit)
{
    struct Case {
        int16_t unit;
        int16_t expected;
    };
    // The thickness 30000 first scales to 768, and the old unit then counts in twelfths: 12 leaves
    // 768, while 4 gives 768 * 4 / 12 = 256.
    const Case cases[] = {{12, 768}, {4, 256}};
    for (const Case& c : cases) {
        // The step writes its results into the document, so each case begins with an empty one.
        GetDocumentList().ClearDocument(kDocument);
        SaveUpgradeOption(34, OptionWords{{0, 0, 0, c.unit, 0, 0}});
        SaveUpgradeOption(76, OptionWords{{0, 0, 0, 0, 0, 30000}});
        UpgradeDocumentOptionsEarly(0x02000000, 0x02000000);
        OptionWords option76;
        OptionWords option34;
        ASSERT_TRUE(LoadUpgradeOption(76, option76));
        ASSERT_TRUE(LoadUpgradeOption(34, option34));
        EXPECT_EQ(option76.w[5], c.expected) << c.unit;
        EXPECT_EQ(option76.w[4], 0);
        // The old unit is cleared once it has been applied to the thickness.
        EXPECT_EQ(option34.w[3], 0);
    }
}

TEST_F(UpgradeEntriesOptions, MusicFontOptionsWithoutTheirSourceOptions)
{
    // Neither source option is stored, yet both results must still be written: 87 as all zeros and
    // 88 with its alternating defaults.
    UpgradeMusicFontOptions();
    OptionWords option87;
    OptionWords option88;
    ASSERT_TRUE(LoadUpgradeOption(87, option87));
    ASSERT_TRUE(LoadUpgradeOption(88, option88));
    const int16_t expected88[6] = {1536, -1536, 1536, -1536, 1536, -1536};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(option87.w[i], 0) << i;
        EXPECT_EQ(option88.w[i], expected88[i]) << i;
    }
}

TEST_F(UpgradeEntriesOptions, OptionArray193GoesEvenWhenNothingWasReadFromIt)
{
    const int16_t words[6] = {1, 2, 3, 4, 5, 6};
    CreateOtherRecord(193, 7, words);
    // Nothing of record 193 shows up in array 11, whose words 0 and 3 come out as 36 and 1 rather
    // than the stored 1 and 4. The record is deleted all the same.
    UpgradeOptionArrays193(0x03000211);
    EXPECT_FALSE(OtherRecordExists(193, 7, 0));
    int16_t eleven[6] = {};
    ASSERT_TRUE(LoadOtherRecord(141, 11, 0, eleven, nullptr));
    EXPECT_EQ(eleven[0], 36);
    EXPECT_EQ(eleven[3], 1);
}

TEST_F(UpgradeEntriesOptions, SlurTablesOfOlderFilesStartFromTheirDefaults)
{
    SSCONNECTROW custom[kSlurConnectionRows];
    // Every row carries its own number, so a kept row can be told from its neighbours.
    for (int32_t row = 0; row < kSlurConnectionRows; ++row)
        custom[row] = SSCONNECTROW{int16_t(row), 1, 2};
    const SlurSpanRow span[kSlurSpanRows] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    struct Case {
        uint32_t version;
        int32_t rowsKept;  // rows of the stored table that survive
    };
    // The connection table has two boundaries. Below them nothing stored is used, at 0x03200208
    // the first 22 rows are kept and the rest are filled from the defaults, and from 0x03200209
    // the whole table is kept.
    const Case cases[] = {{0x03200206, 0}, {0x03200208, 22}, {0x03200209, kSlurConnectionRows}};
    for (const Case& c : cases) {
        SaveOtherArrayData(kSlurConnectionTableTag, 0xFFFE, 0, custom, kSlurConnectionTableBytes, true);
        SaveOtherArrayData(kSlurSpanTableTag, 0xFFFE, 0, span, kSlurSpanTableBytes, true);
        // Without this, rows left over from the previous version's run could pass for the result
        // of this one.
        ResetSlurConnectionTable();
        UpgradeDocumentOptionsEarly(c.version, c.version);
        SSCONNECTROW stored[kSlurConnectionRows];
        ASSERT_EQ(LoadOtherArrayData(kSlurConnectionTableTag, 0xFFFE, 0, stored, kSlurConnectionTableBytes, nullptr),
                  kSlurConnectionTableBytes)
            << std::hex << c.version;
        for (int32_t row = 0; row < kSlurConnectionRows; ++row) {
            const SSCONNECTROW expected = row < c.rowsKept ? custom[row] : DefaultSlurConnectionTable[row];
            EXPECT_EQ(stored[row], expected) << std::hex << c.version << std::dec << " row " << row;
        }
        SlurSpanRow spanStored[kSlurSpanRows];
        ASSERT_EQ(LoadOtherArrayData(kSlurSpanTableTag, 0xFFFE, 0, spanStored, kSlurSpanTableBytes, nullptr),
                  kSlurSpanTableBytes);
        // The span table changes over at a different version from the connection table: 0x03200206
        // gets the defaults, while 0x03200208 already keeps its own rows.
        const bool defaults = c.version < 0x03200207;
        EXPECT_EQ(spanStored[0], defaults ? DefaultSlurShapeBySpanTable[0] : span[0]) << std::hex << c.version;
    }
}

TEST_F(UpgradeEntriesOptions, ASpanTableWithoutItsFourthRowTakesTheThirdAtTheLongestSpan)
{
    const SlurSpanRow span[kSlurSpanRows] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {0, 0, 0}};
    SaveOtherArrayData(kSlurSpanTableTag, 0xFFFE, 0, span, kSlurSpanTableBytes, true);
    ASSERT_TRUE(LoadSlurShapeBySpanTable());
    // The missing row takes 1152 as its span and the remaining two values, 8 and 9, from the third
    // row {7, 8, 9}.
    EXPECT_EQ(SlurShapeBySpanTable[3], (SlurSpanRow{1152, 8, 9}));
    // The loaded table outlives this test, so it is put back for the tests that follow.
    ResetSlurShapeBySpanTable();
}

TEST_F(UpgradeEntriesOptions, OlderOptionsSetTheHorizontalOffsetPairsThatOption73AndLibrariesTake)
{
    struct Case {
        bool with65;
        int16_t word1;
        int16_t expected;
    };
    // The offset is word 1 of option 65 with its sign turned, so 10 gives -10 and -4 gives 4.
    // Without that option it is 6.
    const Case cases[] = {{true, 10, -10}, {true, -4, 4}, {false, 0, 6}};
    for (const Case& c : cases) {
        // The document is kept between cases, so option 65 of the case before has to go or the
        // last case would still find it.
        DeleteOtherRecords(65, 0xFFFE, 0, 0x7FFF);
        if (c.with65)
            SaveUpgradeOption(65, OptionWords{{0, c.word1, 0, 0, 0, 0}});
        SaveUpgradeOption(73, OptionWords{{1, 2, 3, 0, 5, 0}});
        // 99 is none of the expected values, so a pair that the step fails to set shows up.
        SetUpgradeHorizontalOffsets(99);
        UpgradeDocumentOptionsEarly(0x03200206, 0x03200206);
        for (const UpgradeHorizontalOffsetPair& pair : UpgradeHorizontalOffsetPairs) {
            EXPECT_EQ(pair.first, 0);
            EXPECT_EQ(pair.second, c.expected);
        }
        OptionWords option73;
        ASSERT_TRUE(LoadUpgradeOption(73, option73));
        // Word 3 was stored as zero and is filled with 8, word 4 keeps its 5, and word 5 takes the
        // offset.
        EXPECT_EQ(option73.w[3], 8);
        EXPECT_EQ(option73.w[4], 5);
        EXPECT_EQ(option73.w[5], c.expected);
    }
    // A file of that version onwards leaves the pairs alone.
    SetUpgradeHorizontalOffsets(3);
    UpgradeDocumentOptionsEarly(0x03200207, 0x03200207);
    EXPECT_EQ(UpgradeHorizontalOffsetPairs[1].second, 3);
}

}  // namespace upgrade_entries_options_test
