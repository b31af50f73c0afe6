// The page layout options in their record form: words in the record's
// order, the scale as ten-thousandths, the wide values keeping their high
// words, and a stored record reading back as the form it came from.
#include "velmar/options/page_layout_options_record.h"

#include <gtest/gtest.h>

#include <cstring>

#include "velmar/db/record_access_document.h"
#include "velmar/options/layout_option_records.h"

namespace page_layout_options_record_test {

namespace {

// Builds page layout options as packed bytes and checks their conversion to record words and back.
// Pack lays the fields out without padding in bytes 0 to 44; after the flag at byte 22 the
// remaining values start at odd offsets, which is why they are copied with memcpy and not through
// typed pointers. Two tests convert such bytes directly, and the last sends them through a
// document's record and compares the bytes that return.
struct Form {
    int32_t p = 0, q = 0, r = 0, s = 0, t = 0;
    uint16_t u = 0;
    uint8_t flag = 0;
    int32_t a = 0, b = 0;
    float scale = 0.0f;
    int32_t c = 0;
    int16_t d = 0;
    int32_t e = 0;

    void Pack(uint8_t out[kPageLayoutOptionsFormBytes]) const
    {
        const int32_t five[] = {p, q, r, s, t};
        std::memcpy(out, five, 20);
        std::memcpy(out + 20, &u, 2);
        out[22] = flag;
        std::memcpy(out + 23, &a, 4);
        std::memcpy(out + 27, &b, 4);
        std::memcpy(out + 31, &scale, 4);
        std::memcpy(out + 35, &c, 4);
        std::memcpy(out + 39, &d, 2);
        std::memcpy(out + 41, &e, 4);
    }
};

using PageLayoutOptionsRecord = RecordAccessDocument;

}  // namespace

TEST(PageLayoutOptionsRecordForm, TheWordsFollowTheRecordsOrder)
{
    Form form;
    form.p = 0x10005;
    form.q = 2;
    form.r = -3;
    form.s = 4;
    form.t = 5;
    form.u = 6;
    form.flag = 1;
    form.a = 0x12345;
    form.b = 70000;
    form.scale = 1.5f;
    form.c = 0x20003;
    form.d = 84;
    form.e = 0x1FFFF;
    uint8_t packed[kPageLayoutOptionsFormBytes];
    form.Pack(packed);
    uint16_t words[kPageLayoutOptionsRecordWords] = {};
    PageLayoutOptionsToRecord(packed, words);
    // The values a, b, scale and c take two words each, low word first: 70000 is 0x11170, so it
    // gives 4464 and then 1. Only the low halves of p and e are kept, so 0x10005 becomes 5 and
    // 0x1FFFF becomes 0xFFFF. The record puts d before c, the reverse of the form.
    const uint16_t expected[kPageLayoutOptionsRecordWords] = {
        5, 2, 0xFFFD, 4, 5, 6, 1, 0x2345, 0x0001, uint16_t(70000 & 0xFFFF), 1, 15000, 0, 84, 3, 2, 0xFFFF,
    };
    for (int32_t i = 0; i < kPageLayoutOptionsRecordWords; ++i)
        EXPECT_EQ(words[i], expected[i]) << "word " << i;
}

TEST(PageLayoutOptionsRecordForm, TheScaleTruncatesTowardZero)
{
    struct Case {
        float scale;
        int32_t stored;
    };
    // The small cases tell truncation from other roundings: 0.00019 scales to 1.9 and must give 1,
    // not 2, while -1.9 must give -1, where rounding down would give -2.
    for (const Case c : {Case{1.5f, 15000}, Case{-1.25f, -12500}, Case{0.00019f, 1}, Case{-0.00019f, -1}}) {
        Form form;
        form.scale = c.scale;
        uint8_t packed[kPageLayoutOptionsFormBytes];
        form.Pack(packed);
        uint16_t words[kPageLayoutOptionsRecordWords] = {};
        PageLayoutOptionsToRecord(packed, words);
        // The halves are joined as unsigned values and only then made signed, so -12500 comes back
        // from 0xCF2C and 0xFFFF.
        EXPECT_EQ(int32_t(uint32_t(words[11]) | (uint32_t(words[12]) << 16)), c.stored) << c.scale;
    }
}

TEST_F(PageLayoutOptionsRecord, AStoredRecordReadsBackAsItsForm)
{
    Form form;
    // p, q and e need values that fit in 16 signed bits to survive the trip, since the record
    // keeps one word for each. The scale 0.75 is stored as exactly 7500, so truncation loses
    // nothing and the bytes can be compared.
    form.p = 10;
    form.q = -20;
    form.u = 7;
    form.flag = 1;
    form.a = 100000;
    form.b = -2;
    form.scale = 0.75f;
    form.c = 123456;
    form.d = -9;
    form.e = -4;
    uint8_t packed[kPageLayoutOptionsFormBytes];
    form.Pack(packed);
    ASSERT_TRUE(SavePageLayoutOptionsRecord(packed));
    uint8_t loaded[kPageLayoutOptionsFormBytes];
    ASSERT_TRUE(LoadPageLayoutOptionsForm(loaded));
    EXPECT_EQ(std::memcmp(loaded, packed, kPageLayoutOptionsFormBytes), 0);
}

}  // namespace page_layout_options_record_test
