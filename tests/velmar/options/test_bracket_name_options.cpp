// The brace parameters, line widths and default group name positions that
// bracket shapes and group names read: defaults of a new document, and the
// values the document's option records hold.
#include "velmar/options/bracket_name_options.h"

#include <gtest/gtest.h>

#include "velmar/options/document_options.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_other.h"

namespace bracket_name_options_test {

namespace {

class BracketNameOptions : public RecordAccessDocument {
protected:
    void TearDown() override
    {
        // Loading writes to globals shared by the tests in this program, so they are reset before
        // the document is taken down.
        ResetBracketAndNameOptions();
        RecordAccessDocument::TearDown();
    }
};

// A value in ten-thousandths as the two words an option record holds it in,
// high word first.
void PutParam(int16_t* words, int32_t first, double value)
{
    // Going through unsigned makes the shift below well defined for negative values: -1.25 becomes
    // -12500, or 0xFFFFCF2C, and is stored as the words -1 and -12500.
    const auto stored = uint32_t(int32_t(value * 10000.0));
    words[first] = int16_t(stored >> 16);
    words[first + 1] = int16_t(stored & 0xFFFF);
}

}  // namespace

TEST_F(BracketNameOptions, ANewDocumentHasTheDefaultBraceAndNamePositions)
{
    LoadDocumentOptions();
    const float defaults[11] = {12.0f, 0, 0, 0, 0, 12.0f, 0, 12.0f, 0, 2.0f, 0};
    for (int32_t i = 0; i < 11; ++i)
        EXPECT_FLOAT_EQ(DocBraceShapeParams.p[i], defaults[i]) << "p" << i;
    EXPECT_EQ(DocStaffLineWidth, 224);
    EXPECT_EQ(DocBarlineWidth, 224);
    for (const GroupNamePos* pos : {&DefaultGroupFullNamePos, &DefaultGroupAbbrNamePos}) {
        EXPECT_EQ(pos->horizAdjust, -72);
        EXPECT_EQ(pos->vertAdjust, 0);
        EXPECT_EQ(pos->GetJustifyBits(), 1);
        EXPECT_EQ(pos->GetAlignBits(), 1);
        EXPECT_TRUE(pos->GetFlagBit15());
    }
}

TEST_F(BracketNameOptions, OptionRecordsGiveTheirValues)
{
    int16_t size[6] = {};
    PutParam(size, 2, 15.5);
    ASSERT_TRUE(SaveOtherRecord(kOptionRecordBraceSize, kOptionRecordCmper, 0, size));
    int16_t ends[6] = {};
    PutParam(ends, 0, -1.25);
    PutParam(ends, 4, 3.0);
    ASSERT_TRUE(SaveOtherRecord(kOptionRecordBraceEnd, kOptionRecordCmper, 0, ends));
    int16_t thickness[6] = {};  // a stored middle thickness of 0 reads as 2
    PutParam(thickness, 4, 0.5);
    ASSERT_TRUE(SaveOtherRecord(kOptionRecordBraceThickness, kOptionRecordCmper, 0, thickness));
    // Word 4 is the barline width and word 5 the staff line width; the two differ so that a swap
    // is caught.
    const int16_t widths[6] = {0, 0, 0, 0, 300, 200};
    ASSERT_TRUE(SaveOtherRecord(kOptionRecordLineWidths, kOptionRecordCmper, 0, widths));
    // The third word packs both settings: 2 | (2 << 3) is 18, with one value starting at bit 0 and
    // the other at bit 3. Bit 15 stays clear, which is the opposite of the default and so shows
    // that the flag is read from the record.
    const int16_t groupFull[6] = {-90, 12, int16_t(2 | (2 << 3)), 0, 0, 0};
    ASSERT_TRUE(SaveOtherRecord(kOptionRecordGroupFullNamePos, kOptionRecordCmper, 0, groupFull));

    LoadDocumentOptions();
    EXPECT_FLOAT_EQ(DocBraceShapeParams.p[0], 15.5f);
    EXPECT_FLOAT_EQ(DocBraceShapeParams.p[1], -1.25f);
    EXPECT_FLOAT_EQ(DocBraceShapeParams.p[3], 3.0f);
    EXPECT_FLOAT_EQ(DocBraceShapeParams.p[9], 2.0f);
    EXPECT_FLOAT_EQ(DocBraceShapeParams.p[10], 0.5f);
    // No inner record was saved, so this parameter keeps its default while parameters from other
    // records change.
    EXPECT_FLOAT_EQ(DocBraceShapeParams.p[5], 12.0f);
    EXPECT_EQ(DocBarlineWidth, 300);
    EXPECT_EQ(DocStaffLineWidth, 200);
    EXPECT_EQ(DefaultGroupFullNamePos.horizAdjust, -90);
    EXPECT_EQ(DefaultGroupFullNamePos.vertAdjust, 12);
    EXPECT_EQ(DefaultGroupFullNamePos.GetJustifyBits(), 2);
    EXPECT_EQ(DefaultGroupFullNamePos.GetAlignBits(), 2);
    EXPECT_FALSE(DefaultGroupFullNamePos.GetFlagBit15());
    EXPECT_EQ(DefaultGroupAbbrNamePos.horizAdjust, -72);  // no record: the default
}

TEST_F(BracketNameOptions, EachParameterComesFromItsRecordAndWordWhicheverRecordsTheDocumentHolds)
{
    // Parameter by parameter: the record and first word it is held in.
    struct Place {
        uint16_t record;
        int32_t word;
    };
    const Place places[11] = {{kOptionRecordBraceSize, 2},     {kOptionRecordBraceEnd, 0},
                              {kOptionRecordBraceEnd, 2},      {kOptionRecordBraceEnd, 4},
                              {kOptionRecordBraceMiddle, 0},   {kOptionRecordBraceInner, 2},
                              {kOptionRecordBraceMiddle, 2},   {kOptionRecordBraceInner, 4},
                              {kOptionRecordBraceMiddle, 4},   {kOptionRecordBraceThickness, 2},
                              {kOptionRecordBraceThickness, 4}};
    // The order fixes the meaning of the bits in held below: bit 0 is the size record and bit 4
    // the thickness record.
    const uint16_t records[5] = {kOptionRecordBraceSize, kOptionRecordBraceEnd, kOptionRecordBraceMiddle,
                                 kOptionRecordBraceInner, kOptionRecordBraceThickness};
    const float defaults[11] = {12.0f, 0, 0, 0, 0, 12.0f, 0, 12.0f, 0, 2.0f, 0};
    // Runs through all 32 combinations of present and absent records. With held = 5 the size and
    // middle records exist, so p0, p4, p6 and p8 read 1.5, 5.5, 7.5 and 9.5 and the rest are
    // defaults.
    for (int32_t held = 0; held < 32; ++held) {
        for (int32_t r = 0; r < 5; ++r) {
            // The document is kept between passes, so a record from the previous combination must
            // go before this one is set up.
            DeleteOtherRecords(records[r], kOptionRecordCmper, 0, kIncidentAfterLast);
            if ((held & (1 << r)) == 0)
                continue;
            int16_t words[6] = {};
            for (int32_t i = 0; i < 11; ++i)
                if (places[i].record == records[r])
                    PutParam(words, places[i].word, 1.5 + i);
            ASSERT_TRUE(SaveOtherRecord(records[r], kOptionRecordCmper, 0, words));
        }
        LoadDocumentOptions();
        for (int32_t i = 0; i < 11; ++i) {
            int32_t r = 0;
            // Needs no bound, because every record named in places is also in records.
            while (records[r] != places[i].record)
                ++r;
            const float expected = (held & (1 << r)) != 0 ? float(1.5 + i) : defaults[i];
            EXPECT_FLOAT_EQ(DocBraceShapeParams.p[i], expected) << "records held " << held << ", p" << i;
        }
    }
}

TEST_F(BracketNameOptions, ResettingGroupNamePositionsKeepsTheirOptionBit)
{
    // The two positions start with opposite option bits, so a reset that forced the bit either way
    // would fail for one of them.
    DefaultGroupFullNamePos.InitWith(5, 6, 3, 3, false);
    DefaultGroupAbbrNamePos.InitWith(5, 6, 3, 3, true);
    SetDefaultGroupNamePositions();
    EXPECT_EQ(DefaultGroupFullNamePos.horizAdjust, -72);
    EXPECT_EQ(DefaultGroupFullNamePos.vertAdjust, 0);
    EXPECT_EQ(DefaultGroupFullNamePos.GetJustifyBits(), 1);
    EXPECT_EQ(DefaultGroupFullNamePos.GetAlignBits(), 1);
    EXPECT_FALSE(DefaultGroupFullNamePos.GetFlagBit15());
    EXPECT_TRUE(DefaultGroupAbbrNamePos.GetFlagBit15());
}

}  // namespace bracket_name_options_test
