#include <gtest/gtest.h>

#include <set>

#include "velmar/docfile/old_other_tags.h"

namespace {

constexpr int16_t Code(char first, char second)
{
    return int16_t((uint8_t(first) << 8) | uint8_t(second));
}

}  // namespace

TEST(OldOtherTags, KnownCodesMapBothWays)
{
    struct Case {
        int16_t code;
        uint16_t tag;
    };
    const Case cases[] = {
        {Code('_', 'g'), 1},   {Code('_', 'R'), 14},  {Code('0', '1'), 15}, {Code('9', '9'), 113},
        {Code('A', 'n'), 114}, {Code('H', 'E'), 157}, {0x4845, 157},        {Code('&', 'a'), 165},
        {Code('M', 'S'), 176}, {0x534D, 221},         {Code('M', 's'), 290}, {Code('D', 'P'), 321},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OldOtherTagToNew(c.code), c.tag) << std::hex << c.code;
        EXPECT_EQ(NewOtherTagToOld(c.tag), c.code) << std::dec << c.tag;
    }
}

TEST(OldOtherTags, EveryTagRoundTripsThroughAUniqueCode)
{
    std::set<int16_t> codes;
    for (uint16_t tag = 1; tag <= 321; ++tag) {
        const int16_t code = NewOtherTagToOld(tag);
        ASSERT_NE(code, 0) << tag;
        EXPECT_EQ(OldOtherTagToNew(code), tag);
        codes.insert(code);
    }
    EXPECT_EQ(codes.size(), 321u);
    EXPECT_EQ(CountOldOtherTags(), 321);
}

TEST(OldOtherTags, UnknownCodesAndTagsOutOfRangeGiveZero)
{
    EXPECT_EQ(OldOtherTagToNew(Code('z', 'z')), 0);
    EXPECT_EQ(OldOtherTagToNew(0), 0);
    EXPECT_EQ(OldOtherTagToNew(int16_t(0x8000)), 0);
    EXPECT_EQ(NewOtherTagToOld(0), 0);
    EXPECT_EQ(NewOtherTagToOld(322), 0);
    EXPECT_EQ(NewOtherTagToOld(0xFFFF), 0);
}

TEST(OldOtherTags, TheCodeOrderStartsWithTheAmpersandCodes)
{
    const int16_t first[] = {Code('&', 'a'), Code('&', 'c'), Code('&', 'd'), Code('&', 'f'),
                             Code('&', 'h'), Code('&', 'k'), Code('&', 'r'), Code('&', 's'),
                             Code('&', 't'), Code('&', 'u'), Code('0', '1'), Code('0', '2')};
    for (int32_t i = 0; i < int32_t(std::size(first)); ++i)
        EXPECT_EQ(OldOtherTagAtSortedIndex(i), first[i]) << i;
    for (int32_t i = 1; i < 321; ++i)
        EXPECT_LT(OldOtherTagAtSortedIndex(i - 1), OldOtherTagAtSortedIndex(i));
    EXPECT_EQ(OldOtherTagAtSortedIndex(-1), 0);
    EXPECT_EQ(OldOtherTagAtSortedIndex(321), 0);
}
