/*
 * Checks the two-way mapping between two-character codes, packed into signed 16-bit numbers, and
 * the tags 1 to 321, together with the sorted code list that index lookups run over. Zero is the
 * answer in either direction when nothing matches, so no real code or tag may be zero. The mapping
 * is first tested against itself by round trips, then against a second copy written out as runs of
 * character pairs, since a consistent but wrong table would pass the round trips alone.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "velmar/db/old_other_tags.h"

namespace old_other_tags_test {

namespace {

// The first character goes into the high byte, so Code('H', 'E') is 0x4845, and codes compare by
// first character, then by second. The uint8_t casts keep a char with its top bit set from
// spreading its sign over the other byte.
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
    // Tag 157 is listed both as characters and as 0x4845, which pins the byte order of Code itself
    // as well as the mapping.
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
        // Zero means "no code", so a gap in the tags stops the test here instead of being looked
        // up as a code.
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
    // '&' is 0x26 and '0' is 0x30, so the ten ampersand codes sort before "01".
    const int16_t first[] = {Code('&', 'a'), Code('&', 'c'), Code('&', 'd'), Code('&', 'f'),
                             Code('&', 'h'), Code('&', 'k'), Code('&', 'r'), Code('&', 's'),
                             Code('&', 't'), Code('&', 'u'), Code('0', '1'), Code('0', '2')};
    for (int32_t i = 0; i < int32_t(std::size(first)); ++i)
        EXPECT_EQ(OldOtherTagAtSortedIndex(i), first[i]) << i;
    // Strict less-than rules out duplicates as well as disorder. The comparison is signed.
    for (int32_t i = 1; i < 321; ++i)
        EXPECT_LT(OldOtherTagAtSortedIndex(i - 1), OldOtherTagAtSortedIndex(i));
    EXPECT_EQ(OldOtherTagAtSortedIndex(-1), 0);
    EXPECT_EQ(OldOtherTagAtSortedIndex(321), 0);
}

TEST(OldOtherTags, EveryTagHasTheCodeOfItsRow)
{
    // The codes of each run of tags, written out independently of the table.
    struct Run {
        uint16_t firstTag;
        const char* codes;
    };
    // The first run ends at tag 14 and the second starts at 114; the tags between are the digit
    // codes checked by the second loop below.
    const Run runs[] = {
        {1, "_g_F_e_f_v_m_p_1_2_3_4_5_d_R"},
        {114, "AnApOnOpABAHAMIXBCBK"},
        {124, "CPIVIKCECSsumsDLDSFY"},
        {134, "DAXLXSFaFdFpFBFIMPFi"},
        {144, "FNFAFRFMfgfIfdftFsfS"},
        {154, "TnTpGUHEknIuKFKMKALA"},
        {164, "MN&a&c&f&d&k&r&h&s&t"},
        {174, "&uXIMSDYMensNYNSNyTX"},
        {184, "IUOCocPSpgPMpdPdPDfi"},
        {194, "pTrMrArTrorlrOrLrEBR"},
        {204, "ESETEEDIrIBIEILIRIsb"},
        {214, "SDsLsgSxMxSpbrSMlsSS"},  // tag 221 is 0x534D
        {224, "SPDcdcioDCIOPLISSYSy"},
        {234, "sxDOPTTLTUTDACDTDeRU"},
        {244, "RSRxRTVSEBENFSGPGSHS"},
        {254, "HTHeIAINIPKLMIMnPOPP"},
        {264, "SBSLTMTOaXcXeXinoXsX"},
        {274, "VIAUVPAiVibnPAKSpDPR"},
        {284, "MdMpMa_MPGVDMsMvMkad"},
        {294, "apaa_a_WWSAPMLMCmnCL"},
        {304, "CpCoCscoSlspsossSoDi"},
        {314, "PrvVbVxdxpxa_xDP"},
    };
    int32_t checked = 0;
    for (const Run& run : runs) {
        const std::string codes = run.codes;
        // Two characters make one code, so k / 2 is the offset within the run: in the run from
        // 214, k = 14 picks "SM" and gives tag 221.
        for (size_t k = 0; k + 1 < codes.size(); k += 2) {
            const uint16_t tag = uint16_t(run.firstTag + k / 2);
            EXPECT_EQ(NewOtherTagToOld(tag), Code(codes[k], codes[k + 1])) << tag;
            EXPECT_EQ(OldOtherTagToNew(Code(codes[k], codes[k + 1])), tag) << codes.substr(k, 2);
            ++checked;
        }
    }
    // Tags 15 to 113 carry the two digits of tag - 14.
    for (uint16_t tag = 15; tag <= 113; ++tag) {
        // Tag 15 gives "01", tag 57 gives 43 and so "43", and tag 113 gives "99".
        const int number = tag - 14;
        EXPECT_EQ(NewOtherTagToOld(tag), Code(char('0' + number / 10), char('0' + number % 10))) << tag;
        ++checked;
    }
    // The runs cover 14 + 208 tags and the digits 99, together 321, so a pair left out of a run
    // shows up here.
    EXPECT_EQ(checked, CountOldOtherTags());
    EXPECT_EQ(NewOtherTagToOld(221), 0x534D);
}

TEST(OldOtherTags, CodesAreCaseSensitive)
{
    struct Case {
        int16_t code;
        uint16_t tag;
    };
    const Case cases[] = {
        {Code('M', 'S'), 176}, {Code('M', 's'), 290}, {Code('m', 's'), 130}, {Code('H', 'E'), 157},
        {Code('H', 'e'), 255}, {Code('h', 'E'), 0},   {Code('D', 'C'), 228}, {Code('D', 'c'), 225},
        {Code('d', 'c'), 226}, {Code('d', 'C'), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OldOtherTagToNew(c.code), c.tag) << std::hex << c.code;
}

TEST(OldOtherTags, FindIndexGivesThePositionOrTheInsertionPoint)
{
    for (int32_t i = 0; i < CountOldOtherTags(); ++i)
        EXPECT_EQ(FindOldOtherTagIndex(OldOtherTagAtSortedIndex(i)), i) << i;

    struct Case {
        int16_t code;
        int32_t index;
    };
    // The index for an absent code is the number of codes below it, which is why "&v" and "00"
    // share 10. 0x8000 must land at 0: an unsigned comparison would put it at 321.
    const Case cases[] = {
        {0, 0},                      // below every code
        {int16_t(0x8000), 0},        // negative: below every code as a signed number
        {Code('&', 'b'), 1},         // between "&a" and "&c"
        {Code('&', 'v'), 10},        // after the ten ampersand codes
        {Code('0', '0'), 10},        // just before "01"
        {Code('z', 'z'), 321},       // above every code
        {int16_t(0x7FFF), 321},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindOldOtherTagIndex(c.code), c.index) << std::hex << c.code;
}

}  // namespace old_other_tags_test
