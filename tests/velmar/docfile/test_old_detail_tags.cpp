/*
 * Checks the table that pairs the two-character detail codes of old documents with the tag numbers
 * 1001 to 1110, in both directions, row by row, and beside the separate table for other tags. Zero
 * is the answer for no match, which is why no row may hold the code 0.
 */
#include <gtest/gtest.h>

#include <set>

#include "velmar/db/old_detail_tags.h"
#include "velmar/db/old_other_tags.h"

namespace old_detail_tags_test {

namespace {

// The first character goes into the high byte: Code('_', '1') is 0x5F31. Casting through uint8_t
// keeps a negative char from spreading its sign bits over the other byte.
constexpr int16_t Code(char first, char second)
{
    return int16_t((uint8_t(first) << 8) | uint8_t(second));
}

}  // namespace

TEST(OldDetailTags, KnownCodesMapBothWays)
{
    struct Case {
        int16_t code;
        uint16_t tag;
    };
    // The two hexadecimal codes are '_', 'M' and 'L', 'S'; they belong to 1001 and 1110, the ends
    // of the range.
    const Case cases[] = {
        {0x5F4D, 1001},         {Code('_', '1'), 1002}, {Code('A', 'h'), 1007}, {Code('u', 'b'), 1024},
        {Code('+', 'F'), 1084}, {Code('c', 'n'), 1058}, {Code('n', 'C'), 1105}, {Code('A', 'L'), 1109},
        {0x4C53, 1110},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OldDetailTagToNew(c.code), c.tag) << std::hex << c.code;
        EXPECT_EQ(NewDetailTagToOld(c.tag), c.code) << std::dec << c.tag;
    }
}

TEST(OldDetailTags, CodesOutsideTheTableAndTagsOutOfRangeGiveZero)
{
    const int16_t unknownCodes[] = {0, Code('z', 'z'), Code('_', 'g'), Code('M', 'S'), 0x7FFF};
    for (const int16_t code : unknownCodes)
        EXPECT_EQ(OldDetailTagToNew(code), 0) << std::hex << code;
    const uint16_t outOfRange[] = {0, 1, 321, 1000, 1111, 2001, 0xFFFF};
    for (const uint16_t tag : outOfRange)
        EXPECT_EQ(NewDetailTagToOld(tag), 0) << tag;
}

TEST(OldDetailTags, CodesWithBitFifteenComeBackUnchanged)
{
    // No bit is masked off: the low bits of 0x83E9 are 0x03E9, which is 1001, and still the whole
    // word comes back instead of that tag.
    const uint16_t codes[] = {0x8000, 0x83E9, 0xC34C, 0xFFFF};
    for (const uint16_t code : codes)
        EXPECT_EQ(OldDetailTagToNew(int16_t(code), 1), code) << std::hex << code;
}

TEST(OldDetailTags, EveryTagHasItsOwnCode)
{
    std::set<int16_t> detailCodes;
    for (uint16_t tag = 1001; tag <= 1110; ++tag) {
        const int16_t code = NewDetailTagToOld(tag);
        ASSERT_NE(code, 0) << tag;
        EXPECT_EQ(OldDetailTagToNew(code), tag) << tag;
        detailCodes.insert(code);
    }
    // 1001 to 1110 is 110 tags, so 110 different codes mean that no two tags share one.
    EXPECT_EQ(detailCodes.size(), 110u);
    EXPECT_EQ(CountOldDetailTags(), 110);
}

TEST(OldDetailTags, CodesThatOtherTagsUseTooStayApartInEachTable)
{
    // Thirteen codes name a detail tag and an other tag; each table answers
    // its own.
    struct Case {
        int16_t code;
        uint16_t detailTag;
        uint16_t otherTag;
    };
    const Case cases[] = {
        {Code('_', 'M'), 1001, 287}, {Code('_', '1'), 1002, 8},   {Code('_', '5'), 1006, 12},
        {Code('C', 'L'), 1010, 303}, {Code('C', 'p'), 1033, 304}, {Code('K', 'S'), 1046, 281},
        {Code('M', 'I'), 1055, 260}, {Code('A', 'C'), 1073, 240}, {Code('D', 'O'), 1075, 235},
        {Code('S', 'L'), 1080, 265},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OldDetailTagToNew(c.code), c.detailTag) << std::hex << c.code;
        EXPECT_EQ(OldOtherTagToNew(c.code), c.otherTag) << std::hex << c.code;
        EXPECT_EQ(NewDetailTagToOld(c.detailTag), NewOtherTagToOld(c.otherTag)) << std::dec << c.detailTag;
    }
    // The cases above spell out ten shared codes; this count over the full range finds all 13 and
    // notices when either table gains or loses one.
    int shared = 0;
    for (uint16_t tag = 1001; tag <= 1110; ++tag)
        shared += OldOtherTagToNew(NewDetailTagToOld(tag)) != 0 ? 1 : 0;
    EXPECT_EQ(shared, 13);
}

TEST(OldDetailTags, RowsListTheCodesInSignedOrderAndEndInZero)
{
    std::set<int16_t> seen;
    for (int32_t row = 0; row < CountOldDetailTags(); ++row) {
        const int16_t code = GetOldDetailTagAt(row);
        ASSERT_NE(code, 0) << row;
        if (row > 0) {
            // Strictly rising order also rules out duplicates. It runs from 0x2B46 ('+', 'F') to
            // 0x7665 ('v', 'e'), and a row outside 0 to 109 reads as 0.
            EXPECT_LT(GetOldDetailTagAt(row - 1), code) << row;
        }
        EXPECT_NE(OldDetailTagToNew(code), 0) << row;
        seen.insert(code);
    }
    EXPECT_EQ(seen.size(), 110u);
    EXPECT_EQ(GetOldDetailTagAt(0), Code('+', 'F'));
    EXPECT_EQ(GetOldDetailTagAt(109), Code('v', 'e'));
    EXPECT_EQ(GetOldDetailTagAt(110), 0);
    EXPECT_EQ(GetOldDetailTagAt(-1), 0);
}

}  // namespace old_detail_tags_test
