/*
 * Checks how record bytes are turned from one byte order to the other, first by choosing a layout
 * for a record and then by applying it. The choice depends on tag, cmper, incident and file
 * version, and for some records on the application version; tables of cases compare the returned
 * descriptor with the expected one. Further tests run the chosen layout over numbered bytes, where
 * each position shows whether it moved. The last group covers entry items, legacy entry blocks and
 * section counts, whose swap functions take no descriptor: the same fields are written in both
 * orders and one image must turn into the other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "velmar/db/other_cmper_map_shared_mgr.h"
#include "velmar/docfile/byte_order.h"

namespace swap_layouts_test {

namespace {

// Copies the codes into a vector, so that one comparison covers both their number and their
// values. A null layout gives an empty vector instead of being read.
std::vector<int32_t> Codes(const SwapLayout* layout)
{
    if (!layout)
        return {};
    return std::vector<int32_t>(layout->codes, layout->codes + layout->count);
}

// The parentheses matter: they make twelve elements of value 1, while braces would make the two
// elements 12 and 1.
const std::vector<int32_t> kTwelveBytes(12, 1);

}  // namespace

TEST(ByteOrder, SwapsReverseTheBytesOfANumber)
{
    uint16_t word = 0x1234;
    SwapBytes16(&word);
    EXPECT_EQ(word, 0x3412);
    // The top bit is set, so this value is negative. It checks that sign extension does not leak
    // into the reversed bytes.
    int16_t signedWord = int16_t(0x80FF);
    SwapBytes16(&signedWord);
    // The cast is needed for the comparison: as a signed word the result is -128, which would not
    // equal the int 0xFF80, or 65408.
    EXPECT_EQ(uint16_t(signedWord), 0xFF80);
    uint32_t value = 0x11223344;
    // All four bytes are reversed, not just the two halves exchanged, which would give 0x33441122.
    SwapWords32(&value);
    EXPECT_EQ(value, 0x44332211u);
}

// Pins the code list of each descriptor, because the later tests compare only descriptor addresses
// and would not notice a changed list.
TEST(SwapLayouts, DescriptorsSpellTheirFields)
{
    struct Case {
        const SwapLayout* layout;
        std::vector<int32_t> codes;
    };
    // Codes 1, 2 and 4 stand for fields of that many bytes. Code 6 covers two bytes left alone and
    // code 7 covers ten, so {7, 2} is 10 + 2 = 12 bytes and {4, 4, 6, 6} is 4 + 4 + 2 + 2 = 12.
    // Layouts for other records add up to 12 bytes and those for details to 10, for example {4, 2,
    // 2, 2}. The -1 codes have no width of their own.
    const Case cases[] = {
        {&kSwapLayoutSixWords, {2, 2, 2, 2, 2, 2}},
        {&kSwapLayoutFiveWords, {2, 2, 2, 2, 2}},
        {&kSwapLayoutOtherText, std::vector<int32_t>(12, 0)},
        {&kSwapLayoutDetailText, std::vector<int32_t>(10, 0)},
        {&kSwapLayoutOtherBytes, kTwelveBytes},
        {&kSwapLayoutDetailBytes, std::vector<int32_t>(10, 1)},
        {&kSwapLayoutExchangedWords, {3, 3, 3, 3, 3, 3}},
        {&kSwapLayoutSpecial, {-1, -1, -1, -1, -1, -1}},
        {&kSwapLayoutLLWW, {4, 4, 2, 2}},
        {&kSwapLayoutLLL, {4, 4, 4}},
        {&kSwapLayoutWWWLW, {2, 2, 2, 4, 2}},
        {&kSwapLayoutLWWWW, {4, 2, 2, 2, 2}},
        {&kSwapLayoutWLLW, {2, 4, 4, 2}},
        {&kSwapLayoutWWWWL, {2, 2, 2, 2, 4}},
        {&kSwapLayoutWWWWW2, {2, 2, 2, 2, 2, 6}},
        {&kSwapLayout10W, {7, 2}},
        {&kSwapLayoutWLWL, {2, 4, 2, 4}},
        {&kSwapLayoutWW8, {2, 2, 1, 1, 1, 1, 1, 1, 1, 1}},
        {&kSwapLayoutLL22, {4, 4, 6, 6}},
        {&kSwapLayoutL8, {4, 1, 1, 1, 1, 1, 1, 1, 1}},
        {&kSwapLayoutLWWW, {4, 2, 2, 2}},
        {&kSwapLayoutWLWW, {2, 4, 2, 2}},
        {&kSwapLayoutW8, {2, 1, 1, 1, 1, 1, 1, 1, 1}},
        {&kSwapLayoutLWL, {4, 2, 4}},
        {&kSwapLayoutLLW, {4, 4, 2}},
    };
    // The loop variable must stay a reference, since the message finds the index by subtracting
    // the array's start from its address.
    for (const Case& c : cases)
        EXPECT_EQ(Codes(c.layout), c.codes) << "descriptor at index " << (&c - cases);
}

TEST(SwapLayouts, OtherTagsChooseByTagCmperIncidentAndVersion)
{
    struct Case {
        uint16_t tag;
        uint16_t cmper;
        int16_t incident;
        int32_t version;
        int32_t application;
        const SwapLayout* expected;
    };
    // Later than each version threshold tried in this table, the highest being 0x0F000217, so rows
    // using it see the newest rules.
    const int32_t kNew = 0x10000000;
    // Version rules appear as pairs of rows, one just below the threshold and one on it: tag 144
    // incident 0 is text at 0x03200207 and six words at 0x03200208. Tag 164 has three ranges: six
    // words up to 0x03600103, a choice by incident up to 0x0F000210, and the special layout from
    // 0x0F000211. For tag 233, incident -1 counts as odd although -1 % 2 is -1 in C++, so a test
    // for a remainder of 1 would miss it.
    const Case cases[] = {
        {1, 1, 0, kNew, 0, &kSwapLayoutSixWords},  // every tag without a rule
        {176, 3, 2, kNew, 0, &kSwapLayoutSixWords},
        {71, 1, 0, kNew, 0, &kSwapLayoutSixWords},
        {71, 1, 1, kNew, 0, &kSwapLayoutOtherText},
        {91, 1, 0, kNew, 0, &kSwapLayoutLLWW},
        {187, 1, 1, kNew, 0, &kSwapLayoutSixWords},
        {146, 9, 3, kNew, 0, &kSwapLayoutLLWW},
        {122, 1, 0, kNew, 0, &kSwapLayoutLWWWW},
        {123, 1, 3, kNew, 0, &kSwapLayoutOtherText},
        {123, 1, 4, kNew, 0, &kSwapLayoutSixWords},
        {318, 1, 0, kNew, 0, &kSwapLayoutOtherText},
        {283, 1, 0, kNew, 0, &kSwapLayoutWW8},
        {283, 1, 1, kNew, 0, &kSwapLayoutOtherBytes},
        {317, 1, 0, kNew, 0, &kSwapLayoutWWWWL},
        {144, 1, 0, 0x03200207, 0, &kSwapLayoutOtherText},
        {144, 1, 0, 0x03200208, 0, &kSwapLayoutSixWords},
        {144, 1, 1, 0x03200208, 0, &kSwapLayoutOtherText},
        {266, 1, 0, kNew, 0, &kSwapLayoutWWWLW},
        {148, 1, 10, kNew, 0, &kSwapLayoutSixWords},  // divisible by 5
        {148, 1, 7, kNew, 0, &kSwapLayoutOtherText},
        {149, 1, 0, kNew, 0, &kSwapLayoutSixWords},
        {149, 1, 4, kNew, 0, &kSwapLayoutOtherText},
        {149, 1, 5, kNew, 0x0A010303, &kSwapLayoutOtherBytes},
        {149, 1, 5, kNew, 0x0A010302, &kSwapLayoutOtherText},
        {151, 1, 6, kNew, 0, &kSwapLayoutSixWords},
        {151, 1, 7, kNew, 0, &kSwapLayoutOtherText},
        {159, 1, 3, 0x03300001, 0, &kSwapLayoutSixWords},
        {159, 1, 3, 0x05000002, 0, &kSwapLayoutWWWWL},
        {159, 1, 3, 0x05000003, 0, &kSwapLayoutWLWL},  // odd incident
        {184, 1, 4, 0x05000003, 0, &kSwapLayoutWWWWL},  // even incident
        {315, 1, 0, kNew, 0, &kSwapLayoutLLL},
        {164, 1, 1, 0x03600103, 0, &kSwapLayoutSixWords},
        {164, 1, 1, 0x03600104, 0, &kSwapLayoutWWWWW2},
        {164, 1, 3, 0x03600104, 0, &kSwapLayoutOtherText},
        {164, 1, 5, 0x03600104, 0, &kSwapLayout10W},
        {164, 1, 6, 0x0F000210, 0, &kSwapLayoutSixWords},
        {164, 1, 0, 0x0F000211, 0, &kSwapLayoutSpecial},
        {186, 1, 0, 0x03000305, 0, &kSwapLayoutExchangedWords},
        {186, 1, 0, 0x03000306, 0, &kSwapLayoutOtherText},
        {189, 1, 0, 0x0C000209, 0, &kSwapLayoutWLLW},
        {189, 1, 0, 0x0C00020A, 0, &kSwapLayoutSixWords},
        {219, 5, 0, kNew, 0, &kSwapLayoutOtherText},
        {219, 5, 9, kNew, 0, &kSwapLayoutOtherText},
        {219, 7, 0, kNew, 0, &kSwapLayoutSixWords},
        {231, 1, 3, 0x08000001, 0, &kSwapLayoutSixWords},
        {231, 1, 3, 0x08000002, 0, &kSwapLayoutLLWW},
        {231, 1, 5, 0x08000002, 0, &kSwapLayoutLLL},
        {232, 1, 4, 0x08000001, 0, &kSwapLayoutOtherText},
        {232, 1, 4, 0x08000002, 0, &kSwapLayoutLLL},
        {232, 1, 7, 0x0F000216, 0, &kSwapLayoutOtherText},
        {232, 1, 7, 0x0F000217, 0, &kSwapLayoutSixWords},
        {232, 1, 8, 0x0F000217, 0, &kSwapLayoutOtherText},
        {233, 1, 1, kNew, 0, &kSwapLayoutWLWL},  // odd incident
        {233, 1, 2, kNew, 0, &kSwapLayoutSixWords},
        {233, 1, -1, kNew, 0, &kSwapLayoutWLWL},  // odd on the signed incident
        {235, 1, 1, 0x08FFFFFF, 0, &kSwapLayoutOtherText},
        {241, 1, 2, 0x09000000, 0, &kSwapLayoutSixWords},
        {241, 1, 3, 0x09000000, 0, &kSwapLayoutOtherText},
        {275, 8, 0, kNew, 0, &kSwapLayoutL8},
        {275, 9, 0, kNew, 0, &kSwapLayoutOtherBytes},
        {276, 1, 0, 0x0BFFFFFF, 0, &kSwapLayoutSixWords},
        {276, 1, 0, 0x0C000000, 0, &kSwapLayoutL8},
        {277, 1, 0, kNew, 0, &kSwapLayoutLLL},
        {278, 1, 1, kNew, 0, &kSwapLayoutLL22},
        {278, 1, 2, kNew, 0, &kSwapLayoutOtherText},
        {314, 1, 1, kNew, 0, &kSwapLayoutOtherText},
    };
    for (const Case& c : cases) {
        // Addresses are compared, so another descriptor with equal codes would not pass. In the
        // message std::hex comes after the decimal fields because it affects every number printed
        // after it.
        EXPECT_EQ(GetOtherSwapLayout(c.tag, c.cmper, c.incident, c.version, c.application), c.expected)
            << "tag " << c.tag << " cmper " << c.cmper << " incident " << c.incident << " version " << std::hex
            << c.version;
    }
}

// Detail records are chosen without a cmper, and their layouts cover 10 bytes instead of 12.
TEST(SwapLayouts, DetailTagsChooseByTagIncidentAndVersion)
{
    struct Case {
        uint16_t tag;
        int16_t incident;
        int32_t version;
        const SwapLayout* expected;
    };
    const int32_t kNew = 0x10000000;
    // Tag 1100 picks by the exact incident, while the rows of tag 1104 follow the remainder by 3:
    // incident 5 leaves 2 and gets the long first, incident 4 leaves 1 and stays five words. That
    // rule starts at 0x0F000000, so incident 5 at 0x0EFFFFFF is still five words.
    const Case cases[] = {
        {1001, 0, kNew, &kSwapLayoutFiveWords},
        {0x8000 | 1001, 0, kNew, &kSwapLayoutLWWW},  // a tag word with bit 15 set
        {1010, 0, kNew, &kSwapLayoutLWWW},
        {1018, 3, kNew, &kSwapLayoutLWWW},
        {1019, 0, kNew, &kSwapLayoutFiveWords},
        {1054, 0, kNew, &kSwapLayoutLWWW},
        {1099, 0, kNew, &kSwapLayoutLWWW},
        {1020, 0, kNew, &kSwapLayoutWLWW},
        {1035, 0, kNew, &kSwapLayoutW8},
        {1046, 0, 0x02FFFFFF, &kSwapLayoutFiveWords},
        {1061, 0, 0x03000000, &kSwapLayoutDetailBytes},
        {1100, 3, kNew, &kSwapLayoutLWWW},
        {1100, 2, kNew, &kSwapLayoutLLW},
        {1100, 4, kNew, &kSwapLayoutFiveWords},
        {1101, 0, kNew, &kSwapLayoutLWL},
        {1104, 5, 0x0F000000, &kSwapLayoutLWWW},
        {1104, 4, 0x0F000000, &kSwapLayoutFiveWords},
        {1104, 5, 0x0EFFFFFF, &kSwapLayoutFiveWords},
        {1058, 0, kNew, &kSwapLayoutFiveWords},  // the class managers' own layout
        {1105, 7, kNew, &kSwapLayoutFiveWords},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetDetailSwapLayout(c.tag, c.incident, c.version, 0), c.expected)
            << "tag " << c.tag << " incident " << c.incident << " version " << std::hex << c.version;
    }
}

namespace {

// Runs the record store's reversal over one image of `incidents` records of
// a tag, as read from a file of the other byte order; the key words arrive
// reversed too.
std::vector<uint8_t> SwapImage(uint16_t tag, uint16_t cmper, int32_t incidents, int32_t version,
                               int32_t onlyIncident)
{
    // Each record takes 12 bytes, so incident n starts at byte 12 * n.
    std::vector<uint8_t> bytes(size_t(incidents) * 12);
    // Each byte holds its own offset, which lets the tests read from the result where a byte came
    // from. The images used here are at most 72 bytes, so no value repeats.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i);
    OtherCmperImage image;
    image.SetContents(bytes.data(), nullptr, int32_t(bytes.size()));
    // Tag 164 is 0x00A4 and goes in as 0xA400. The manager has to turn the key back before it can
    // look up a layout for the tag.
    image.key.tag = uint16_t((tag >> 8) | (tag << 8));
    image.key.cmp1 = uint16_t((cmper >> 8) | (cmper << 8));
    OtherCmperMapSharedMgr mgr(nullptr);
    // An onlyIncident of -1 reverses all records of the image, as the parity test relies on; a
    // number from 0 up names the record a test is interested in.
    mgr.SwapRecordBytes(image, version, 0, onlyIncident);
    // Shows that the key is in native order after the call, not just the records.
    EXPECT_EQ(image.key.tag, tag);
    return image.records;
}

}  // namespace

TEST(SwapLayouts, TenCharactersThenAWordReverseOnlyTheLastTwoBytes)
{
    // Six records are needed for incident 5 to exist. At this version that incident of tag 164 is
    // ten characters and a word.
    const std::vector<uint8_t> out = SwapImage(164, 1, 6, 0x03600104, 5);
    // Incident 5 starts at byte 60, so the characters keep 60 to 69 and the final word 70, 71
    // becomes 71, 70.
    const uint8_t* record = out.data() + 5 * 12;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(record[i], uint8_t(60 + i));
    EXPECT_EQ(record[10], 71);
    EXPECT_EQ(record[11], 70);
}

TEST(SwapLayouts, ExchangedWordsAndTextLeaveEveryByte)
{
    // The two versions lie on either side of the threshold of tag 186 and select different
    // descriptors, yet neither may move a byte. Treating code 3 as an ordinary word would fail on
    // the first version.
    for (const int32_t version : {0x03000305, 0x03000306}) {  // exchanged words, then text
        const std::vector<uint8_t> out = SwapImage(186, 1, 2, version, -1);
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(out[i], uint8_t(i)) << "version " << std::hex << version;
    }
}

TEST(SwapLayouts, ParityDecidesHowTag233IsReversed)
{
    // Both incidents are reversed in one call, so the layout has to be chosen anew for each record
    // and not once for the tag.
    const std::vector<uint8_t> out = SwapImage(233, 1, 2, 0x10000000, -1);
    // Incident 0: six words.
    const uint8_t even[12] = {1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10};
    EXPECT_EQ(0, std::memcmp(out.data(), even, 12));
    // Incident 1: W L W L.
    const uint8_t odd[12] = {13, 12, 17, 16, 15, 14, 19, 18, 23, 22, 21, 20};
    EXPECT_EQ(0, std::memcmp(out.data() + 12, odd, 12));
}

// Most groups are tried at incident 0 and again at a higher one, which shows whether the incident
// matters. Tags 137 and 283 change from two words and eight bytes to plain bytes after incident 0,
// while 138 and 284 keep one layout.
TEST(SwapLayouts, EveryTagOfAListedGroupSharesItsLayout)
{
    struct Group {
        std::vector<uint16_t> tags;
        int16_t incident;
        const SwapLayout* expected;
    };
    const Group groups[] = {
        {{118, 146, 240}, 0, &kSwapLayoutLLWW},
        {{118, 146, 240}, 7, &kSwapLayoutLLWW},
        {{131, 139, 205, 225, 246, 249, 254, 257, 271, 285, 294, 302, 303, 308, 318}, 0, &kSwapLayoutOtherText},
        {{131, 139, 205, 225, 246, 249, 254, 257, 271, 285, 294, 302, 303, 308, 318}, 3, &kSwapLayoutOtherText},
        {{137, 283, 286, 295, 319}, 0, &kSwapLayoutWW8},
        {{137, 283, 286, 295, 319}, 2, &kSwapLayoutOtherBytes},
        {{138, 284, 293, 317}, 0, &kSwapLayoutWWWWL},
        {{138, 284, 293, 317}, 5, &kSwapLayoutWWWWL},
        {{145, 153, 266}, 0, &kSwapLayoutWWWLW},
        {{145, 153, 266}, 4, &kSwapLayoutWWWLW},
        {{161, 213, 215, 264, 265, 315}, 0, &kSwapLayoutLLL},
        {{161, 213, 215, 264, 265, 315}, 9, &kSwapLayoutLLL},
        {{91, 187}, 0, &kSwapLayoutLLWW},
        {{91, 187}, 1, &kSwapLayoutSixWords},
        {{277, 278}, 0, &kSwapLayoutLLL},
        {{277, 278}, 1, &kSwapLayoutLL22},
        {{277, 278}, 2, &kSwapLayoutOtherText},
        // Neighbours of the listed tags follow the default.
        {{0, 117, 119, 130, 132, 136, 140, 147, 150, 160, 162, 188, 214, 234, 239, 242, 279, 316, 320, 321, 322},
         1,
         &kSwapLayoutSixWords},
    };
    for (const Group& g : groups) {
        // Cmper 1, a version past the thresholds and application 0 are held fixed, so only tag and
        // incident can account for a difference.
        for (const uint16_t tag : g.tags)
            EXPECT_EQ(GetOtherSwapLayout(tag, 1, g.incident, 0x10000000, 0), g.expected)
                << "tag " << tag << " incident " << g.incident;
    }
}

TEST(SwapLayouts, VersionRulesAtAndAroundEachThreshold)
{
    struct Case {
        uint16_t tag;
        uint16_t cmper;
        int16_t incident;
        // Unsigned here, unlike in the earlier table, because values such as 0x80000000 do not fit
        // int32_t and would be a narrowing error inside the braces.
        uint32_t version;
        uint32_t application;
        const SwapLayout* expected;
    };
    // Incident -5 of tag 148 shows that the incident stays signed: -5 % 5 is 0 and gives six
    // words, but read as unsigned it would be 65531, which leaves 1 and would give text. For tag
    // 232 the rows at 0x0F000216 and 0x0F000217 show incident 7 moving from text to six words,
    // while incidents 3 and 4 keep their layouts.
    const Case cases[] = {
        {144, 1, 1, 0x03200207, 0, &kSwapLayoutOtherText},
        {148, 1, 0, 0x10000000, 0, &kSwapLayoutSixWords},
        {148, 1, -5, 0x10000000, 0, &kSwapLayoutSixWords},  // divisible on the signed incident
        {148, 1, -3, 0x10000000, 0, &kSwapLayoutOtherText},
        {149, 1, 1, 0x10000000, 0x0A010303, &kSwapLayoutOtherText},
        {149, 1, 9, 0x10000000, 0x90000000, &kSwapLayoutOtherBytes},  // application compared unsigned
        {159, 1, 3, 0x03300002, 0, &kSwapLayoutWWWWL},
        {159, 1, 2, 0x05000003, 0, &kSwapLayoutWWWWL},
        {184, 1, 3, 0x05000003, 0, &kSwapLayoutWLWL},
        {184, 1, 3, 0x05000002, 0, &kSwapLayoutWWWWL},
        {164, 1, 0, 0x03600104, 0, &kSwapLayoutSixWords},
        {164, 1, 2, 0x03600104, 0, &kSwapLayoutOtherText},
        {164, 1, 4, 0x0F000210, 0, &kSwapLayoutOtherText},
        {164, 1, 5, 0x0F000210, 0, &kSwapLayout10W},
        {164, 1, 5, 0x0F000211, 0, &kSwapLayoutSpecial},
        {164, 1, 1, 0x0F000211, 0, &kSwapLayoutSpecial},
        {164, 1, 5, 0x03600103, 0, &kSwapLayoutSixWords},
        {186, 1, 0, 0x03000304, 0, &kSwapLayoutExchangedWords},
        {189, 1, 0, 0x80000000, 0, &kSwapLayoutSixWords},  // a version above 0x7FFFFFFF is newer
        {219, 2, 0, 0x10000000, 0, &kSwapLayoutSixWords},
        {219, 3, 0, 0x10000000, 0, &kSwapLayoutOtherText},
        {219, 6, 0, 0x10000000, 0, &kSwapLayoutOtherText},
        {231, 1, 4, 0x08000002, 0, &kSwapLayoutLLL},
        {231, 1, 6, 0x08000002, 0, &kSwapLayoutSixWords},
        {231, 1, 2, 0x08000002, 0, &kSwapLayoutSixWords},
        {232, 1, 3, 0x08000001, 0, &kSwapLayoutSixWords},
        {232, 1, 3, 0x08000002, 0, &kSwapLayoutLLWW},
        {232, 1, 5, 0x0F000216, 0, &kSwapLayoutLLL},
        {232, 1, 6, 0x0F000216, 0, &kSwapLayoutSixWords},
        {232, 1, 0, 0x0F000217, 0, &kSwapLayoutSixWords},
        {232, 1, 3, 0x0F000217, 0, &kSwapLayoutLLWW},
        {232, 1, 4, 0x0F000217, 0, &kSwapLayoutLLL},
        {233, 1, 0, 0x10000000, 0, &kSwapLayoutSixWords},
        {233, 1, 3, 0x10000000, 0, &kSwapLayoutWLWL},
        {235, 1, 0, 0x08FFFFFF, 0, &kSwapLayoutSixWords},
        {235, 1, 2, 0x09000000, 0, &kSwapLayoutSixWords},
        {235, 1, 3, 0x09000000, 0, &kSwapLayoutOtherText},
        {241, 1, 1, 0x08FFFFFF, 0, &kSwapLayoutOtherText},
        {275, 0, 0, 0x10000000, 0, &kSwapLayoutL8},
        {275, 1, 1, 0x10000000, 0, &kSwapLayoutOtherBytes},
        {276, 8, 0, 0x0C000000, 0, &kSwapLayoutL8},
        {276, 9, 0, 0x0C000000, 0, &kSwapLayoutOtherBytes},
        {276, 8, 1, 0x0C000000, 0, &kSwapLayoutOtherBytes},
        {314, 1, 0, 0x10000000, 0, &kSwapLayoutSixWords},
        {71, 1, 5, 0x10000000, 0, &kSwapLayoutOtherText},
        {123, 1, 0, 0x10000000, 0, &kSwapLayoutOtherText},
        {151, 1, 0, 0x10000000, 0, &kSwapLayoutSixWords},
    };
    for (const Case& c : cases) {
        // The casts keep the bits but make large values negative. Application 0x90000000 must
        // still rank above 0x0A010303, so the lookup has to compare as unsigned; a signed
        // comparison would treat it as older.
        EXPECT_EQ(GetOtherSwapLayout(c.tag, c.cmper, c.incident, int32_t(c.version), int32_t(c.application)),
                  c.expected)
            << "tag " << c.tag << " cmper " << c.cmper << " incident " << c.incident << " version " << std::hex
            << c.version;
    }
}

TEST(SwapLayouts, DetailRulesAtTheEdgesOfTheirRanges)
{
    struct Case {
        uint16_t tag;
        int16_t incident;
        // Unsigned so that 0xF0000000 can stand in the braces; the call casts it back to the
        // signed parameter type.
        uint32_t version;
        const SwapLayout* expected;
    };
    // The rows sit on both sides of the range ends: 1044 is outside and 1045 inside, 1090 is
    // outside and 1091 inside. For tag 1104, incidents 2 and 8 leave remainder 2 by 3 and match, 3
    // leaves 0, and -1 leaves -1 where an unsigned reading could give another result.
    const Case cases[] = {
        {0x8000 | 1020, 0, 0x10000000, &kSwapLayoutLWWW},  // bit 15 wins over the tag's own rule
        {0x8000, 0, 0x10000000, &kSwapLayoutLWWW},
        {1009, 0, 0x10000000, &kSwapLayoutFiveWords},
        {1045, 0, 0x10000000, &kSwapLayoutLWWW},
        {1044, 0, 0x10000000, &kSwapLayoutFiveWords},
        {1090, 0, 0x10000000, &kSwapLayoutFiveWords},
        {1091, 0, 0x10000000, &kSwapLayoutLWWW},
        {1034, 1, 0x10000000, &kSwapLayoutW8},
        {1046, 0, 0x03000000, &kSwapLayoutDetailBytes},
        {1061, 0, 0x02FFFFFF, &kSwapLayoutFiveWords},
        {1046, 0, 0xF0000000, &kSwapLayoutDetailBytes},  // compared unsigned
        {1100, 0, 0x10000000, &kSwapLayoutLWWW},
        {1100, 1, 0x10000000, &kSwapLayoutLLW},
        {1100, 5, 0x10000000, &kSwapLayoutFiveWords},
        {1104, 2, 0x0F000000, &kSwapLayoutLWWW},
        {1104, 8, 0x0F000000, &kSwapLayoutLWWW},
        {1104, 3, 0x0F000000, &kSwapLayoutFiveWords},
        {1104, -1, 0x0F000000, &kSwapLayoutFiveWords},  // the signed remainder is -1
        {1110, 0, 0x10000000, &kSwapLayoutFiveWords},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetDetailSwapLayout(c.tag, c.incident, int32_t(c.version), 0), c.expected)
            << "tag " << c.tag << " incident " << c.incident << " version " << std::hex << c.version;
    }
}

namespace {

// A payload whose byte k is k + 1, so that any reversal shows.
template <size_t N>
std::array<uint8_t, N> Numbered()
{
    std::array<uint8_t, N> bytes{};
    // Counting starts at 1 so that no payload byte equals the zero the array was filled with.
    for (size_t k = 0; k < N; ++k)
        bytes[k] = uint8_t(k + 1);
    return bytes;
}

// The numbered payload after reversing the fields spelled by `fields`: 'W' a
// 16-bit number, 'L' a 32-bit number, a digit that many bytes left alone.
template <size_t N>
std::array<uint8_t, N> Expected(const char* fields)
{
    // Works on the bytes by hand and uses no swap code or descriptor, so a mistake there cannot
    // repeat itself in the expected value. Bytes after the last spelled field stay as numbered:
    // "LL" over twelve bytes turns two longs and leaves the last four.
    std::array<uint8_t, N> bytes = Numbered<N>();
    size_t at = 0;
    for (const char* f = fields; *f; ++f) {
        if (*f == 'W') {
            std::swap(bytes[at], bytes[at + 1]);
            at += 2;
        } else if (*f == 'L') {
            // Exchanging the outer pair and then the inner pair turns 1 2 3 4 into 4 3 2 1.
            std::swap(bytes[at], bytes[at + 3]);
            std::swap(bytes[at + 1], bytes[at + 2]);
            at += 4;
        } else {
            // One character gives a single digit, so a run of ten bytes is spelled as two fives.
            // The spelled fields must fit within N, because the indexes are not checked.
            at += size_t(*f - '0');
        }
    }
    return bytes;
}

}  // namespace

// Joins the two halves that are tested apart elsewhere, the choice of a layout and its use. A
// right descriptor applied wrongly shows up here.
TEST(SwapLayouts, ChosenLayoutsReverseTheRightBytes)
{
    struct Case {
        const char* what;
        uint16_t tag;
        uint16_t cmper;
        int16_t incident;
        int32_t version;
        const char* fields;
    };
    const Case cases[] = {
        {"tag 232 incident 7 is text before 0x0F000217", 232, 1, 7, 0x0F000216, ""},
        {"tag 232 incident 7 is six words from 0x0F000217", 232, 1, 7, 0x0F000217, "WWWWWW"},
        {"tag 159 odd incident from 0x05000003", 159, 1, 3, 0x05000003, "WLWL"},
        {"tag 159 odd incident before 0x05000003", 159, 1, 3, 0x05000002, "WWWWL"},
        {"tag 164 incident 5 between the thresholds", 164, 1, 5, 0x03600104, "55W"},
        {"tag 164 incident 1 between the thresholds", 164, 1, 1, 0x03600104, "WWWWW"},
        {"tag 164 in a pre-2007 item of the newest layout", 164, 1, 1, 0x0F000211, ""},
        {"tag 277 incident 1", 277, 1, 1, 0x10000000, "LL"},
        {"tag 275 incident 0 of a low cmper", 275, 2, 0, 0x10000000, "L"},
        {"tag 137 incident 0", 137, 1, 0, 0x10000000, "WW"},
        {"tag 189 before 0x0C00020A", 189, 1, 0, 0x0C000209, "WLLW"},
        {"tag 122", 122, 1, 0, 0x10000000, "LWWWW"},
        {"tag 153", 153, 1, 0, 0x10000000, "WWWLW"},
        {"tag 240", 240, 1, 0, 0x10000000, "LLWW"},
        {"tag 186 of an old file", 186, 1, 0, 0x03000305, ""},
    };
    for (const Case& c : cases) {
        // A fresh payload per case is required, since the swap works in place.
        std::array<uint8_t, 12> payload = Numbered<12>();
        SwapOtherPayload(GetOtherSwapLayout(c.tag, c.cmper, c.incident, c.version, 0), payload.data(), nullptr);
        EXPECT_EQ(payload, Expected<12>(c.fields)) << c.what;
    }
}

TEST(SwapLayouts, Tag219WithCmper5IsNeverReversed)
{
    // Starts below zero to cover negative incidents, and the versions run from 0 to one past the
    // thresholds, so neither input may bring reversal back for this cmper.
    for (int16_t incident = -2; incident <= 20; ++incident) {
        for (const int32_t version : {0, 0x03000000, 0x10000000}) {
            std::array<uint8_t, 12> payload = Numbered<12>();
            // The call reports true even though the text layout moves nothing, so the result does
            // not tell whether bytes changed.
            EXPECT_TRUE(SwapOtherPayload(GetOtherSwapLayout(219, 5, incident, version, 0), payload.data(), nullptr));
            EXPECT_EQ(payload, Numbered<12>()) << "incident " << incident;
        }
    }
}

// The same check for details, on payloads of 10 bytes. For tag 1035 only the first word turns and
// the eight bytes behind it stay.
TEST(SwapLayouts, ChosenDetailLayoutsReverseTheRightBytes)
{
    struct Case {
        const char* what;
        uint16_t tag;
        int16_t incident;
        int32_t version;
        const char* fields;
    };
    const Case cases[] = {
        {"tag 1104 incident 5 of 0x0F000000", 1104, 5, 0x0F000000, "LWWW"},
        {"tag 1104 incident 4 of 0x0F000000", 1104, 4, 0x0F000000, "WWWWW"},
        {"tag 1100 incident 2", 1100, 2, 0x10000000, "LLW"},
        {"tag 1101", 1101, 0, 0x10000000, "LWL"},
        {"tag 1020", 1020, 0, 0x10000000, "WLWW"},
        {"tag 1035", 1035, 0, 0x10000000, "W"},
        {"tag 1046 from 0x03000000", 1046, 0, 0x03000000, ""},
        {"tag 1058 through its class manager", 1058, 0, 0x10000000, "WWWWW"},
    };
    for (const Case& c : cases) {
        std::array<uint8_t, 10> payload = Numbered<10>();
        SwapDetailPayload(GetDetailSwapLayout(c.tag, c.incident, c.version, 0), payload.data(), nullptr);
        EXPECT_EQ(payload, Expected<10>(c.fields)) << c.what;
    }
}

TEST(SwapLayouts, TenCharactersThenAWordAndExchangedWordsOnTheirOwn)
{
    std::array<uint8_t, 12> payload = Numbered<12>();
    EXPECT_TRUE(SwapOtherPayload(&kSwapLayout10W, payload.data(), nullptr));
    EXPECT_EQ(payload, Expected<12>("55W"));

    // Numbered again because the previous call changed the payload in place.
    payload = Numbered<12>();
    EXPECT_TRUE(SwapOtherPayload(&kSwapLayoutExchangedWords, payload.data(), nullptr));
    EXPECT_EQ(payload, Numbered<12>());

    payload = Numbered<12>();
    EXPECT_TRUE(SwapOtherPayload(&kSwapLayoutLL22, payload.data(), nullptr));
    // The two codes 6 at the end of this layout cover bytes 8 to 11, which must stay as they are.
    EXPECT_EQ(payload, Expected<12>("LL"));
}

namespace {

// Writes fields one after the other in either byte order.
struct FieldWriter {
    // Set once per writer, so all fields of an image share one order. Writing the same calls
    // through two writers gives an input and its expected result.
    bool bigEndian;
    std::vector<uint8_t> bytes;

    void Word(uint16_t value)
    {
        Put(value, 2);
    }
    void Long(uint32_t value)
    {
        Put(value, 4);
    }
    // Single bytes have no order and come out the same from both writers, which suits data that a
    // swap must leave alone.
    void Bytes(std::initializer_list<uint8_t> values)
    {
        bytes.insert(bytes.end(), values);
    }
    void Put(uint32_t value, int size)
    {
        for (int k = 0; k < size; ++k) {
            // Shifts make the output independent of the machine's own order. For 0x1234 in two
            // bytes, big-endian shifts by 8 and then 0 and writes 12 34, while little-endian
            // shifts by 0 and then 8 and writes 34 12.
            const int shift = bigEndian ? 8 * (size - 1 - k) : 8 * k;
            bytes.push_back(uint8_t(value >> shift));
        }
    }
};

// One entry item of block `blockIndex`, written in either byte order.
std::vector<uint8_t> EntryItem(bool bigEndian, int16_t blockIndex)
{
    // Both block kinds come to 38 bytes: 6 for number and index, then either 20 of entry fields
    // and 2 notes of 6 bytes, or 5 notes of 6 bytes and 2 unused bytes.
    FieldWriter w{bigEndian, {}};
    w.Long(0x01020304);  // entry number
    w.Word(uint16_t(blockIndex));
    if (blockIndex == 0) {
        w.Long(0x11121314);
        w.Long(0x21222324);
        w.Word(0x3132);
        w.Word(0x4142);
        w.Long(0x51525354);
        w.Word(0x6162);
        w.Word(2);  // note count
        for (uint32_t n = 0; n < 2; ++n) {
            w.Word(uint16_t(0x7100 + n));
            w.Long(0x81828300 + n);
        }
    } else {
        // Any index other than 0 takes this form, with notes filling the block from its start.
        for (uint32_t n = 0; n < 5; ++n) {
            w.Word(uint16_t(0x7100 + n));
            w.Long(0x81828300 + n);
        }
        w.Bytes({0xA1, 0xA2});  // unused
    }
    return w.bytes;
}

}  // namespace

TEST(FixedSwapLayouts, EntryItemsTurnEachBlockKindIntoTheOtherOrder)
{
    // Index 0 covers the entry fields with the first notes, while 1 and 2 both cover blocks that
    // hold notes alone.
    for (const int16_t blockIndex : {0, 1, 2}) {
        std::vector<uint8_t> item = EntryItem(true, blockIndex);
        ASSERT_EQ(item.size(), 38u);
        // The block index arrives reversed as well: block 1 is stored as 00 01 and reads as 0x0100
        // on a little-endian machine. The function has to account for that before it can tell
        // which layout the data has.
        SwapNewEntryBytes(item.data());
        EXPECT_EQ(item, EntryItem(false, blockIndex)) << "block " << blockIndex;
    }
}

TEST(FixedSwapLayouts, AnEntryItemOfAnUnknownBlockKeepsItsData)
{
    FieldWriter big{true, {}};
    big.Long(7);
    // Blocks 0 to 2 have a known layout; 3 stands for one that has none.
    big.Word(3);
    // Fills the item to the full 38 bytes with distinct values, so any swap in the data would
    // show.
    for (uint8_t k = 0; k < 32; ++k)
        big.Bytes({uint8_t(k + 1)});
    std::vector<uint8_t> item = big.bytes;
    SwapNewEntryBytes(item.data());
    FieldWriter little{false, {}};
    little.Long(7);
    little.Word(3);
    // The little-endian writer holds just the 6 header bytes, so this compares the header alone;
    // the next check covers the data from byte 6 on.
    EXPECT_TRUE(std::equal(little.bytes.begin(), little.bytes.end(), item.begin()));
    EXPECT_TRUE(std::equal(big.bytes.begin() + 6, big.bytes.end(), item.begin() + 6));
    SwapNewEntryBytes(nullptr);  // nothing to do, and no crash
}

TEST(FixedSwapLayouts, OldFormatEntryBlocksAndSectionHeaders)
{
    // Four longs, two words and three longs make 16 + 4 + 12 = 32 bytes. Adding k keeps the longs
    // of a run different, so fields that trade places are noticed too.
    auto block = [](bool bigEndian) {
        FieldWriter w{bigEndian, {}};
        for (uint32_t k = 0; k < 4; ++k)
            w.Long(0x10203040 + k);
        w.Word(0x5060);
        w.Word(0x7080);
        for (uint32_t k = 0; k < 3; ++k)
            w.Long(0x90A0B0C0 + k);
        return w.bytes;
    };
    std::vector<uint8_t> legacy = block(true);
    ASSERT_EQ(legacy.size(), 32u);
    SwapLegacyEntryBlockBytes(legacy.data());
    EXPECT_EQ(legacy, block(false));

    auto header = [](bool bigEndian) {
        FieldWriter w{bigEndian, {}};
        w.Long(3);
        // Tells a reversed long from two reversed words: the stored bytes 00 01 00 02 must become
        // 02 00 01 00, while swapping each half would give 01 00 02 00.
        w.Long(0x00010002);
        return w.bytes;
    };
    std::vector<uint8_t> counts = header(true);
    SwapSectionCounts(counts.data());
    EXPECT_EQ(counts, header(false));
    SwapSectionCounts(counts.data());  // reversing twice restores
    EXPECT_EQ(counts, header(true));

    // Both calls must return without touching memory when given null.
    SwapLegacyEntryBlockBytes(nullptr);
    SwapSectionCounts(nullptr);
}

}  // namespace swap_layouts_test
