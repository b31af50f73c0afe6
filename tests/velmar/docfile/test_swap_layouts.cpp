#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "velmar/db/other_cmper_map_shared_mgr.h"
#include "velmar/docfile/byte_order.h"

namespace {

std::vector<int32_t> Codes(const SwapLayout* layout)
{
    if (!layout)
        return {};
    return std::vector<int32_t>(layout->codes, layout->codes + layout->count);
}

const std::vector<int32_t> kTwelveBytes(12, 1);

}  // namespace

TEST(ByteOrder, SwapsReverseTheBytesOfANumber)
{
    uint16_t word = 0x1234;
    SwapBytes16(&word);
    EXPECT_EQ(word, 0x3412);
    int16_t signedWord = int16_t(0x80FF);
    SwapBytes16(&signedWord);
    EXPECT_EQ(uint16_t(signedWord), 0xFF80);
    uint32_t value = 0x11223344;
    SwapWords32(&value);
    EXPECT_EQ(value, 0x44332211u);
}

TEST(SwapLayouts, DescriptorsSpellTheirFields)
{
    struct Case {
        const SwapLayout* layout;
        std::vector<int32_t> codes;
    };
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
    const int32_t kNew = 0x10000000;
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
        EXPECT_EQ(GetOtherSwapLayout(c.tag, c.cmper, c.incident, c.version, c.application), c.expected)
            << "tag " << c.tag << " cmper " << c.cmper << " incident " << c.incident << " version " << std::hex
            << c.version;
    }
}

TEST(SwapLayouts, DetailTagsChooseByTagIncidentAndVersion)
{
    struct Case {
        uint16_t tag;
        int16_t incident;
        int32_t version;
        const SwapLayout* expected;
    };
    const int32_t kNew = 0x10000000;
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
    std::vector<uint8_t> bytes(size_t(incidents) * 12);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i);
    OtherCmperImage image;
    image.SetContents(bytes.data(), nullptr, int32_t(bytes.size()));
    image.key.tag = uint16_t((tag >> 8) | (tag << 8));
    image.key.cmp1 = uint16_t((cmper >> 8) | (cmper << 8));
    OtherCmperMapSharedMgr mgr(nullptr);
    mgr.SwapRecordBytes(image, version, 0, onlyIncident);
    EXPECT_EQ(image.key.tag, tag);
    return image.records;
}

}  // namespace

TEST(SwapLayouts, TenCharactersThenAWordReverseOnlyTheLastTwoBytes)
{
    const std::vector<uint8_t> out = SwapImage(164, 1, 6, 0x03600104, 5);
    const uint8_t* record = out.data() + 5 * 12;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(record[i], uint8_t(60 + i));
    EXPECT_EQ(record[10], 71);
    EXPECT_EQ(record[11], 70);
}

TEST(SwapLayouts, ExchangedWordsAndTextLeaveEveryByte)
{
    for (const int32_t version : {0x03000305, 0x03000306}) {  // exchanged words, then text
        const std::vector<uint8_t> out = SwapImage(186, 1, 2, version, -1);
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(out[i], uint8_t(i)) << "version " << std::hex << version;
    }
}

TEST(SwapLayouts, ParityDecidesHowTag233IsReversed)
{
    const std::vector<uint8_t> out = SwapImage(233, 1, 2, 0x10000000, -1);
    // Incident 0: six words.
    const uint8_t even[12] = {1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10};
    EXPECT_EQ(0, std::memcmp(out.data(), even, 12));
    // Incident 1: W L W L.
    const uint8_t odd[12] = {13, 12, 17, 16, 15, 14, 19, 18, 23, 22, 21, 20};
    EXPECT_EQ(0, std::memcmp(out.data() + 12, odd, 12));
}
