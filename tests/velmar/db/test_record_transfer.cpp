/*
 * Checks how records written in the other byte order, or by old files, are reversed in place and
 * then stored through the manager of their tag. The lowest layer walks a payload by a layout of
 * field codes; above it come the conversion of single old records, the appending of converted
 * records, and whole images or blocks with optional masks. Data takes one path: fill the contents,
 * set the key, swap the bytes, then store, since storing looks up the manager by a tag in native
 * order. Conversion of old records also depends on a memory of the previous record, so the order
 * of calls decides which layout a record gets. The round-trip tests run this path on data made
 * foreign by MakeForeign and compare the bytes at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "record_access_document.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/detail_incident_block.h"
#include "velmar/db/detail_rec_mgr.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_transfer.h"
#include "velmar/docfile/byte_order.h"

namespace record_transfer_test {

namespace {

// Exchanges the two bytes: 0x1234 becomes 0x3412. The shifts work on int, and the cast back drops
// the bits pushed above the low sixteen.
constexpr uint16_t Reversed(uint16_t value)
{
    return uint16_t((value >> 8) | (value << 8));
}

// Puts the first character in the high byte, so Code('A', 'c') is 0x4163. The casts to uint8_t
// keep a negative char from spreading its sign into the high byte.
constexpr uint16_t Code(char first, char second)
{
    return uint16_t((uint8_t(first) << 8) | uint8_t(second));
}

// Bytes 0, 1, 2 ... of a payload, with the ranges (offset, width) reversed.
std::vector<uint8_t> CountingBytes(int32_t size, std::initializer_list<std::pair<int, int>> reversed = {})
{
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    for (int32_t i = 0; i < size; ++i)
        bytes[size_t(i)] = uint8_t(i);
    // Swaps from both ends of a range towards its middle: the range {0, 4} turns the bytes 0 1 2 3
    // into 3 2 1 0. As every byte starts out as its own offset, a failed comparison shows where
    // each byte came from.
    for (const auto& [at, width] : reversed)
        for (int k = 0; k < width / 2; ++k)
            std::swap(bytes[size_t(at + k)], bytes[size_t(at + width - 1 - k)]);
    return bytes;
}

// The last four words are the same in every record, so tests tell records apart by the first two.
OTHERBLOCK OtherRec(int16_t first, int16_t second = 0)
{
    return OTHERBLOCK{{first, second, 3, 4, 5, 6}};
}

DETAILBLOCK DetailRec(int16_t first, int16_t second = 0)
{
    return DETAILBLOCK{{first, second, 3, 4, 5}};
}

// Copies raw memory into a vector so that EXPECT_EQ compares contents byte by byte. The caller
// must pass a pointer to at least size readable bytes.
std::vector<uint8_t> BytesOf(const void* data, size_t size)
{
    const uint8_t* from = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(from, from + size);
}

// What a writer for the other byte order makes of an image: the key words
// reversed and each record reversed by its layout.
void MakeForeign(OtherCmperImage& image, int32_t version)
{
    // The records go first because the layout lookup needs the tag and cmper in native order; with
    // the key reversed beforehand it would look up another tag. The version must equal the one
    // later given to SwapBytes, so that both directions use the same layouts.
    for (int32_t k = 0; k < image.CountRecords(); ++k) {
        // The layout is asked for again for each record, since it can change with the incident:
        // tag 233 alternates between two layouts.
        const SwapLayout* layout = GetOtherSwapLayout(image.key.tag, image.key.cmp1, int16_t(k), version, 0);
        SwapOtherPayload(layout, image.records.data() + k * kOtherRecordSize,
                         image.HasMasks() ? image.masks.data() + k * kOtherRecordSize : nullptr);
    }
    // These three key words are the ones SwapBytes turns back. The incident and the document stay
    // in native order.
    SwapBytes16(&image.key.tag);
    SwapBytes16(&image.key.cmp1);
    SwapBytes16(&image.key.partId);
}

void MakeForeign(DetailIncidentBlock& block, int32_t version)
{
    // As with the other image, payloads and masks are reversed while the key still names the tag,
    // and each incident gets its own layout.
    for (int32_t i = 0; i < block.CountIncidents(); ++i) {
        const SwapLayout* layout = GetDetailSwapLayout(block.key.tag, int16_t(i), version, 0);
        SwapDetailPayload(layout, block.GetPayloads() + i * kDetailRecordSize,
                          block.HasMasks() ? block.GetMasks() + i * kDetailRecordSize : nullptr);
    }
    // A detail key has two cmpers, so four words are reversed, and again not the incident.
    SwapBytes16(&block.key.tag);
    SwapBytes16(&block.key.cmp1);
    SwapBytes16(&block.key.cmp2);
    SwapBytes16(&block.key.partId);
}

// Tags of each manager kind in the fixed tables.
constexpr uint16_t kSharedOtherTag = 20;
constexpr uint16_t kPartialOtherTag = 177;
constexpr uint16_t kThreeLongsOtherTag = 161;  // L L L
constexpr uint16_t kParityOtherTag = 233;      // even incidents six words, odd W L W L
constexpr uint16_t kSharedDetailTag = 1001;
constexpr uint16_t kPartialDetailTag = 1009;
constexpr uint16_t kIncidentLayoutDetailTag = 1100;  // L W W W, L L W, L L W, L W W W, five words

// The store tests look for this value in a manager's recordLayoutVersion. It has to differ from
// the current layout version, or those checks could not tell a store from a refusal.
constexpr int32_t kOldFileVersion = 0x03000000;

}  // namespace

// ---- The descriptor walk ----

TEST(SwapPayloadWalk, CodesMoveAndReverseAsTheTableSays)
{
    // A layout is a count followed by its field codes. The otherPayload flag picks both the walk
    // and the payload size, twelve bytes for other records and ten for details.
    struct Case {
        const char* what;
        SwapLayout layout;
        bool otherPayload;
        std::vector<uint8_t> expected;
    };
    // Code 1 passes one byte, 2 reverses a word and 4 reverses a long, each moving on by its
    // width. Codes 6 and 7 mean different things to the two walks: for {6, 2} the other walk
    // passes bytes 0 and 1 and reverses 2 and 3, while for {6, 4} the detail walk stays at 0 and
    // reverses bytes 0 to 3.
    const Case cases[] = {
        {"six words", {6, {2, 2, 2, 2, 2, 2}}, true,
         CountingBytes(12, {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}, {10, 2}})},
        {"a byte, then a word", {2, {1, 2}}, true, CountingBytes(12, {{1, 2}})},
        {"a long", {1, {4}}, true, CountingBytes(12, {{0, 4}})},
        {"code 0 ends the walk", {3, {2, 0, 2}}, true, CountingBytes(12, {{0, 2}})},
        {"code 6 passes two bytes", {2, {6, 2}}, true, CountingBytes(12, {{2, 2}})},
        {"code 7 passes ten bytes unchanged", {2, {7, 2}}, true, CountingBytes(12, {{10, 2}})},
        {"code 3 neither changes nor moves", {2, {3, 2}}, true, CountingBytes(12, {{0, 2}})},
        {"code 5 neither changes nor moves", {2, {5, 4}}, true, CountingBytes(12, {{0, 4}})},
        {"the count ends the walk", {1, {2, 2, 2}}, true, CountingBytes(12, {{0, 2}})},
        {"detail: five words", {5, {2, 2, 2, 2, 2}}, false,
         CountingBytes(10, {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}})},
        {"detail: L W W W", {4, {4, 2, 2, 2}}, false, CountingBytes(10, {{0, 4}, {4, 2}, {6, 2}, {8, 2}})},
        {"detail: code 7 does not move", {2, {7, 2}}, false, CountingBytes(10, {{0, 2}})},
        {"detail: code 6 does not move", {2, {6, 4}}, false, CountingBytes(10, {{0, 4}})},
    };
    for (const Case& c : cases) {
        const int32_t size = c.otherPayload ? kOtherRecordSize : kDetailRecordSize;
        // Payload and mask start with equal bytes, so one expected vector serves for both and any
        // difference in their treatment shows up.
        std::vector<uint8_t> payload = CountingBytes(size);
        std::vector<uint8_t> mask = CountingBytes(size);
        if (c.otherPayload)
            EXPECT_TRUE(SwapOtherPayload(&c.layout, payload.data(), mask.data())) << c.what;
        else
            SwapDetailPayload(&c.layout, payload.data(), mask.data());
        EXPECT_EQ(payload, c.expected) << c.what;
        EXPECT_EQ(mask, c.expected) << c.what << " (mask)";
    }
}

TEST(SwapPayloadWalk, NeverTouchesABytePastThePayload)
{
    // Each payload sits in a larger buffer whose tail must survive.
    struct Case {
        const char* what;
        SwapLayout layout;
        bool otherPayload;
        std::vector<uint8_t> expectedPayload;
    };
    // A field that does not fit ends the walk and is not merely skipped. With {7, 4, 2} ten bytes
    // pass, the long would need bytes 10 to 13 of twelve, and the word after it, which would fit
    // at 10, is left alone too. With three longs over ten bytes, the first two are reversed and
    // bytes 8 and 9 stay as they were.
    const Case cases[] = {
        {"twelve longs over twelve bytes", {12, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}}, true,
         CountingBytes(12, {{0, 4}, {4, 4}, {8, 4}})},
        {"a long across the end", {3, {7, 4, 2}}, true, CountingBytes(12)},
        {"a word after the end", {3, {7, 6, 2}}, true, CountingBytes(12)},
        {"three longs over ten bytes", {3, {4, 4, 4}}, false, CountingBytes(10, {{0, 4}, {4, 4}})},
        {"six words over ten bytes", {6, {2, 2, 2, 2, 2, 2}}, false,
         CountingBytes(10, {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}})},
        {"a count beyond the codes", {32000, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}}, true, CountingBytes(12)},
    };
    for (const Case& c : cases) {
        const int32_t size = c.otherPayload ? kOtherRecordSize : kDetailRecordSize;
        // The eight extra bytes hold their own offsets, so a reversal that reaches over the end
        // changes at least one of them.
        std::vector<uint8_t> buffer = CountingBytes(size + 8);
        std::vector<uint8_t> maskBuffer = CountingBytes(size + 8);
        if (c.otherPayload)
            SwapOtherPayload(&c.layout, buffer.data(), maskBuffer.data());
        else
            SwapDetailPayload(&c.layout, buffer.data(), maskBuffer.data());
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + size), c.expectedPayload) << c.what;
        // Payload and mask are separate buffers, and the limit has to hold for both.
        for (int32_t i = size; i < size + 8; ++i) {
            EXPECT_EQ(buffer[size_t(i)], uint8_t(i)) << c.what << " byte " << i;
            EXPECT_EQ(maskBuffer[size_t(i)], uint8_t(i)) << c.what << " mask byte " << i;
        }
    }
}

TEST(SwapPayloadWalk, TheTagsOwnRoutineIsLeftToTheCaller)
{
    std::vector<uint8_t> payload = CountingBytes(12);
    // False tells the caller that the tag needs its own routine and that nothing has been changed.
    // The walk returns true for other layouts, and also when the layout or the payload is null.
    EXPECT_FALSE(SwapOtherPayload(&kSwapLayoutSpecial, payload.data(), nullptr));
    EXPECT_EQ(payload, CountingBytes(12));
    // Without a descriptor or payload the walk does nothing.
    EXPECT_TRUE(SwapOtherPayload(nullptr, payload.data(), nullptr));
    EXPECT_TRUE(SwapOtherPayload(&kSwapLayoutSixWords, nullptr, nullptr));
    SwapDetailPayload(&kSwapLayoutFiveWords, nullptr, nullptr);
    EXPECT_EQ(payload, CountingBytes(12));
}

TEST(SwapFourWords, ReversesEachWordAndToleratesNull)
{
    // The first four words have two different bytes each, so a word that was missed cannot pass as
    // reversed.
    uint16_t words[5] = {0x1234, 0xABCD, 0x0001, 0xFF00, 0x5555};
    SwapFourWords(words);
    EXPECT_EQ(words[0], 0x3412);
    EXPECT_EQ(words[1], 0xCDAB);
    EXPECT_EQ(words[2], 0x0100);
    EXPECT_EQ(words[3], 0x00FF);
    EXPECT_EQ(words[4], 0x5555);
    // Null must return without touching memory; the test passes if the call comes back.
    SwapFourWords(nullptr);
}

// ---- Converting records of old files ----

class Pre2007Conversion : public ::testing::Test {
protected:
    // The memory of the previous record outlives a test. Clearing it before and after makes the
    // first record of each test incident 0, whatever ran earlier.
    void SetUp() override { ResetPre2007IncidentMemory(); }
    void TearDown() override { ResetPre2007IncidentMemory(); }

    // A detail record as a file of the other byte order holds it.
    static DetailRecPre2007 ForeignDetail(uint16_t code, uint16_t cmp1, uint16_t cmp2)
    {
        // Only the key words are reversed. The payload holds plain offsets, so every range found
        // reversed after conversion is the work of the conversion.
        DetailRecPre2007 record{};
        record.tag = Reversed(code);
        record.cmp1 = Reversed(cmp1);
        record.cmp2 = Reversed(cmp2);
        std::memcpy(&record.payload, CountingBytes(10).data(), 10);
        return record;
    }
    static OtherRecPre2007 ForeignOther(uint16_t code, uint16_t cmper)
    {
        OtherRecPre2007 record{};
        record.tag = Reversed(code);
        record.cmper = Reversed(cmper);
        std::memcpy(&record.payload, CountingBytes(12).data(), 12);
        return record;
    }
    // The layout a converted detail record of kIncidentLayoutDetailTag got,
    // which tells its incident.
    static const SwapLayout* ConvertAc(uint16_t cmp1, uint16_t cmp2)
    {
        // Each call counts as one more record in the incident memory, so calling this twice with
        // the same pair gives two incidents and possibly two layouts.
        DetailRecPre2007 record = ForeignDetail(Code('A', 'c'), cmp1, cmp2);
        return DetailRecPre2007::ConvertToCurrent(&record, kOldFileVersion, 0);
    }
};

TEST_F(Pre2007Conversion, DetailRecordComesOutInTheCurrentForm)
{
    // The first record of a pair is incident 0, whose layout is a long and three words. The
    // two-letter code is replaced by the numeric tag, and both cmpers come out in native order.
    DetailRecPre2007 record = ForeignDetail(Code('A', 'c'), 0x0102, 7);
    EXPECT_EQ(DetailRecPre2007::ConvertToCurrent(&record, kOldFileVersion, 0), &kSwapLayoutLWWW);
    EXPECT_EQ(record.tag, kIncidentLayoutDetailTag);
    EXPECT_EQ(record.cmp1, 0x0102);
    EXPECT_EQ(record.cmp2, 7);
    EXPECT_EQ(BytesOf(&record.payload, 10), CountingBytes(10, {{0, 4}, {4, 2}, {6, 2}, {8, 2}}));
}

TEST_F(Pre2007Conversion, RecordsOfOnePairCountIncidentsAndAnotherPairStartsAgain)
{
    struct Step {
        uint16_t cmp1;
        uint16_t cmp2;
        const SwapLayout* layout;  // by incident: 0 LWWW, 1 LLW, 2 LLW, 3 LWWW, 4 five words
    };
    // Only the previous record is remembered, not a count for each pair. Records 0 to 4 of pair
    // (1, 1) become incidents 0 to 4, pair (1, 2) gets 0 and 1, and when (1, 1) returns it starts
    // at 0 again although five of its records came before.
    const Step steps[] = {
        {1, 1, &kSwapLayoutLWWW},       {1, 1, &kSwapLayoutLLW},  {1, 1, &kSwapLayoutLLW},
        {1, 1, &kSwapLayoutLWWW},       {1, 1, &kSwapLayoutFiveWords},
        {1, 2, &kSwapLayoutLWWW},       {1, 2, &kSwapLayoutLLW},  // another pair starts at 0
        {1, 1, &kSwapLayoutLWWW},       {1, 1, &kSwapLayoutLLW},  // and so does the first again
    };
    int n = 0;
    for (const Step& s : steps)
        EXPECT_EQ(ConvertAc(s.cmp1, s.cmp2), s.layout) << "record " << n++;
}

TEST_F(Pre2007Conversion, AnotherTagStartsAgainAndUnknownCodesStop)
{
    EXPECT_EQ(ConvertAc(4, 4), &kSwapLayoutLWWW);
    EXPECT_EQ(ConvertAc(4, 4), &kSwapLayoutLLW);
    // The pair stays (4, 4) and just the tag changes, to 1001. That alone restarts the count, and
    // the next record of tag 1100 is incident 0 again.
    DetailRecPre2007 other = ForeignDetail(Code('_', 'M'), 4, 4);
    EXPECT_EQ(DetailRecPre2007::ConvertToCurrent(&other, kOldFileVersion, 0), &kSwapLayoutFiveWords);
    EXPECT_EQ(other.tag, 1001);
    EXPECT_EQ(ConvertAc(4, 4), &kSwapLayoutLWWW);

    // A code without a tag gives a null layout and tag 0, and the payload keeps its bytes, since
    // without a layout the field widths are not known.
    DetailRecPre2007 unknown = ForeignDetail(Code('z', 'z'), 4, 4);
    EXPECT_EQ(DetailRecPre2007::ConvertToCurrent(&unknown, kOldFileVersion, 0), nullptr);
    EXPECT_EQ(unknown.tag, 0);
    EXPECT_EQ(BytesOf(&unknown.payload, 10), CountingBytes(10));
    // The stopped record did not count: the pair goes on at incident 1.
    EXPECT_EQ(ConvertAc(4, 4), &kSwapLayoutLLW);
    EXPECT_EQ(DetailRecPre2007::ConvertToCurrent(nullptr, kOldFileVersion, 0), nullptr);
}

TEST_F(Pre2007Conversion, ResetForgetsThePreviousRecord)
{
    // Without the reset the second record would be incident 1 and get two longs and a word.
    EXPECT_EQ(ConvertAc(9, 9), &kSwapLayoutLWWW);
    ResetPre2007IncidentMemory();
    EXPECT_EQ(ConvertAc(9, 9), &kSwapLayoutLWWW);
}

TEST_F(Pre2007Conversion, OtherRecordsWorkOutIncidentsOnlyWhenAskedAndApart)
{
    const uint16_t sy = Code('S', 'y');  // tag 233: odd incidents are W L W L
    struct Step {
        int32_t incident;
        bool detailBefore;  // a detail record converted just before
        const SwapLayout* layout;
    };
    // An incident of -1 asks the conversion to count for itself. The given 4 selects the layout
    // for an even incident but leaves the count alone, so the next record is 2 and not 5.
    const Step steps[] = {
        {-1, false, &kSwapLayoutSixWords},  // 0
        {-1, true, &kSwapLayoutWLWL},       // 1: detail records keep their own memory
        {4, false, &kSwapLayoutSixWords},   // given: used as it is, memory untouched
        {-1, false, &kSwapLayoutSixWords},  // 2
        {-1, false, &kSwapLayoutWLWL},      // 3
    };
    int n = 0;
    for (const Step& s : steps) {
        if (s.detailBefore)
            ConvertAc(1, 1);
        OtherRecPre2007 record = ForeignOther(sy, 0x0203);
        EXPECT_EQ(SwapOtherRecordBytes(&record, 0x10000000, 0, s.incident), s.layout) << "record " << n;
        EXPECT_EQ(record.tag, 233) << "record " << n;
        EXPECT_EQ(record.cmper, 0x0203) << "record " << n;
        ++n;
    }
    // With incident 1 given, the fields are word, long, word, long, starting at offsets 0, 2, 6
    // and 8 and filling all twelve bytes.
    OtherRecPre2007 wlwl = ForeignOther(sy, 0x0203);
    SwapOtherRecordBytes(&wlwl, 0x10000000, 0, 1);
    EXPECT_EQ(BytesOf(&wlwl.payload, 12), CountingBytes(12, {{0, 2}, {2, 4}, {6, 2}, {8, 4}}));

    // An unknown code ends as it does for details: no layout, tag 0 and an unchanged payload. A
    // null record also gives null.
    OtherRecPre2007 unknown = ForeignOther(Code('z', 'z'), 1);
    EXPECT_EQ(SwapOtherRecordBytes(&unknown, 0x10000000, 0, -1), nullptr);
    EXPECT_EQ(unknown.tag, 0);
    EXPECT_EQ(BytesOf(&unknown.payload, 12), CountingBytes(12));
    EXPECT_EQ(SwapOtherRecordBytes(nullptr, 0, 0, -1), nullptr);
}

// ---- Adding converted records ----

class Pre2007Records : public RecordAccessDocument {};

// The return value is the incident the record was stored at. The old record carries no incident of
// its own, so the order of the calls decides the numbering.
TEST_F(Pre2007Records, OtherRecordsAppendAsNewIncidentsOfTheScore)
{
    for (int16_t i = 0; i < 3; ++i) {
        // The old layout puts the cmper before the tag, the reverse of the argument order of the
        // key and of the load functions.
        const OtherRecPre2007 record{5, kSharedOtherTag, OtherRec(int16_t(10 + i))};
        EXPECT_EQ(AddPre2007OtherRecord(&record, kOldFileVersion), i);
    }
    EXPECT_EQ(CountOtherIncidents(kSharedOtherTag, 5), 3);
    OTHERBLOCK loaded{};
    // Incident 2 is the third record added, whose first word is 10 + 2.
    EXPECT_TRUE(LoadOtherRecord(kSharedOtherTag, 5, 2, &loaded, nullptr));
    EXPECT_EQ(loaded.words[0], 12);
    // Adding a record also stamps the manager with the version of the file it came from.
    EXPECT_EQ(GetOtherClassicMgr(kSharedOtherTag)->recordLayoutVersion, uint32_t(kOldFileVersion));
}

TEST_F(Pre2007Records, MeasureSpecsGoToTheirStore)
{
    // For this tag the cmper is the measure number: the record is read back as measure 2, and the
    // specs go to their own list and not to a classic manager.
    const OtherRecPre2007 record{2, kMeasureSpecTag, OtherRec(777, 4)};
    AddPre2007OtherRecord(&record, kOldFileVersion);
    MeasSpecListMgr* measures = GetDocumentList().GetMeasSpecListMgr();
    ASSERT_NE(measures, nullptr);
    EXPECT_EQ(measures->CountMeasureSpecs(), 2);
    int16_t words[6] = {};
    ASSERT_TRUE(measures->GetOldMeasureWords(2, words));
    EXPECT_EQ(words[0], 777);
    EXPECT_EQ(words[1], 4);
    EXPECT_EQ(measures->recordLayoutVersion, uint32_t(kOldFileVersion));
}

TEST_F(Pre2007Records, DetailRecordsAppendAsNewIncidentsOfThePair)
{
    for (int16_t i = 0; i < 3; ++i) {
        // Old detail records start with the two cmpers and end the key with the tag, so the
        // initializer reads 3, 4, tag.
        const DetailRecPre2007 record{3, 4, kSharedDetailTag, DetailRec(int16_t(20 + i))};
        EXPECT_EQ(AddPre2007DetailRecord(&record, kOldFileVersion), i);
    }
    EXPECT_EQ(CountDetailIncidents(kSharedDetailTag, 3, 4), 3);
    DETAILBLOCK loaded{};
    // Incident 1 is the second record added, so its first word is 20 + 1.
    EXPECT_TRUE(LoadDetailRecord(kSharedDetailTag, 3, 4, 1, &loaded, nullptr));
    EXPECT_EQ(loaded.words[0], 21);
    EXPECT_EQ(GetDetailRecMgr(kSharedDetailTag)->recordLayoutVersion, uint32_t(kOldFileVersion));
}

TEST_F(Pre2007Records, RecordsWithoutAManagerAreRefused)
{
    // -1 means that nothing was stored. 0x83E9 is tag 1001 with the top bit set; it is refused and
    // not reduced to the plain tag.
    const OtherRecPre2007 noOtherTag{1, 0, OtherRec(1)};
    const OtherRecPre2007 beyondOtherTags{1, 400, OtherRec(1)};
    const DetailRecPre2007 noDetailTag{1, 1, 0, DetailRec(1)};
    const DetailRecPre2007 encodedDetailTag{1, 1, 0x83E9, DetailRec(1)};
    EXPECT_EQ(AddPre2007OtherRecord(&noOtherTag, kOldFileVersion), -1);
    EXPECT_EQ(AddPre2007OtherRecord(&beyondOtherTags, kOldFileVersion), -1);
    EXPECT_EQ(AddPre2007OtherRecord(nullptr, kOldFileVersion), -1);
    EXPECT_EQ(AddPre2007DetailRecord(&noDetailTag, kOldFileVersion), -1);
    EXPECT_EQ(AddPre2007DetailRecord(&encodedDetailTag, kOldFileVersion), -1);
    EXPECT_EQ(AddPre2007DetailRecord(nullptr, kOldFileVersion), -1);

    // With document number 0 even tags that have a manager elsewhere are refused, so a current
    // document must be set before records are added.
    CurrentDocumentNumber = 0;
    const OtherRecPre2007 other{1, kSharedOtherTag, OtherRec(1)};
    const DetailRecPre2007 detail{1, 1, kSharedDetailTag, DetailRec(1)};
    EXPECT_EQ(AddPre2007OtherRecord(&other, kOldFileVersion), -1);
    EXPECT_EQ(AddPre2007DetailRecord(&detail, kOldFileVersion), -1);
}

// ---- Other cmper images ----

TEST(OtherCmperImageContents, ByteCountsAreCutToTheLimitOnly)
{
    // The source is longer than the limit, so the copy that gets cut still reads from real memory.
    std::vector<uint8_t> source(400000, 0x5A);
    struct Case {
        const void* records;
        int32_t bytes;
        int32_t stored;
    };
    // The limit of 393204 bytes is 32767 records of twelve bytes, the highest count an int16_t can
    // hold. Counts below it are not rounded to whole records: 26 stays 26. A negative count or a
    // null source leaves the image empty.
    const Case cases[] = {
        {source.data(), 400000, 393204}, {source.data(), 393204, 393204}, {source.data(), 26, 26},
        {source.data(), 12, 12},         {source.data(), 0, 0},           {source.data(), -12, 0},
        {nullptr, 24, 0},
    };
    for (const Case& c : cases) {
        // A fresh image for each case makes the capacity equal to the stored size; a reused one
        // could keep a larger buffer.
        OtherCmperImage image;
        EXPECT_EQ(image.SetContents(c.records, nullptr, c.bytes), c.stored) << c.bytes;
        EXPECT_EQ(image.byteCount, c.stored) << c.bytes;
        EXPECT_EQ(image.GetCapacity(), c.stored) << c.bytes;
        EXPECT_FALSE(image.HasMasks());
    }
}

TEST(OtherCmperImageContents, BuffersAreKeptWhileLargeEnoughAndMasksFollowTheCall)
{
    const std::vector<uint8_t> records = CountingBytes(48);
    const std::vector<uint8_t> masks(48, 0xFF);
    OtherCmperImage image;
    EXPECT_EQ(image.SetContents(records.data(), nullptr, 48), 48);
    EXPECT_FALSE(image.HasMasks());

    // Smaller contents with masks: the record buffer stays, the mask buffer
    // gets the whole capacity.
    EXPECT_EQ(image.SetContents(records.data() + 24, masks.data(), 12), 12);
    // Capacity is the size of the record buffer, not the bytes in use: twelve bytes are used while
    // 48 remain available. Code that walks the records must go by byteCount.
    EXPECT_EQ(image.GetCapacity(), 48);
    ASSERT_TRUE(image.HasMasks());
    EXPECT_EQ(image.masks.size(), 48u);
    EXPECT_EQ(BytesOf(image.records.data(), 12), std::vector<uint8_t>(records.begin() + 24, records.begin() + 36));
    EXPECT_EQ(image.masks[11], 0xFF);

    // Without masks the mask buffer goes.
    EXPECT_EQ(image.SetContents(records.data(), nullptr, 24), 24);
    // Masks belong to a single call. If old ones stayed behind, StoreLoaded would treat the new
    // plain records as a part's records with masks.
    EXPECT_FALSE(image.HasMasks());
    EXPECT_EQ(image.GetCapacity(), 48);

    // A source inside the image's own buffer is copied intact.
    EXPECT_EQ(image.SetContents(image.records.data() + 12, nullptr, 12), 12);
    EXPECT_EQ(BytesOf(image.records.data(), 12), std::vector<uint8_t>(records.begin() + 12, records.begin() + 24));

    // Growing replaces both buffers.
    const std::vector<uint8_t> bigger = CountingBytes(60);
    // Sixty bytes exceed the capacity of 48, so the record buffer grows and the mask buffer is
    // made to the same size.
    EXPECT_EQ(image.SetContents(bigger.data(), bigger.data(), 60), 60);
    EXPECT_EQ(image.GetCapacity(), 60);
    EXPECT_EQ(image.masks.size(), 60u);

    // Nothing frees everything.
    EXPECT_EQ(image.SetContents(bigger.data(), bigger.data(), 0), 0);
    EXPECT_EQ(image.GetCapacity(), 0);
    EXPECT_FALSE(image.HasMasks());
}

class OtherCmperImageTransfer : public RecordAccessDocument {};

// A shared tag has one set of records for the score and all parts, so there is no place for a
// part's masks. The whole image is refused, including its records, which would otherwise replace
// the shared ones.
TEST_F(OtherCmperImageTransfer, MasksForASharedTagStoreNothing)
{
    const OTHERBLOCK records[2] = {OtherRec(1), OtherRec(2)};
    const OTHERBLOCK masks[2] = {OtherRec(-1), OtherRec(-1)};
    OtherCmperImage image;
    image.key = OtherRecKey(kSharedOtherTag, 3, 1, 0);
    image.SetContents(records, masks, 24);
    EXPECT_FALSE(image.StoreLoaded(kOldFileVersion));
    EXPECT_EQ(CountOtherIncidents(kSharedOtherTag, 3), 0);
    // A refused image must not stamp the manager with its version, as none of its records went in.
    EXPECT_EQ(GetOtherClassicMgr(kSharedOtherTag)->recordLayoutVersion, kCurrentRecordLayoutVersion);
}

TEST_F(OtherCmperImageTransfer, MasksForAPartiallySharedTagStoreMasksAndThePartsRecords)
{
    // The score's records, the part's own records and the masks all hold different first words, so
    // each check below can tell which set it found.
    const OTHERBLOCK score[2] = {OtherRec(1), OtherRec(2)};
    ASSERT_EQ(CreateOtherRecords(kPartialOtherTag, 3, 2, score), 0);
    const OTHERBLOCK own[2] = {OtherRec(11), OtherRec(12)};
    const OTHERBLOCK masks[2] = {OtherRec(0x00FF), OtherRec(-1)};
    OtherCmperImage image;
    image.key = OtherRecKey(kPartialOtherTag, 3, 1, 0);
    image.SetContents(own, masks, 24);
    EXPECT_TRUE(image.StoreLoaded(kOldFileVersion));

    // The cast confirms that the tag has a partially shared manager, which is the kind that offers
    // masks and part lists.
    auto* mgr = dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(kPartialOtherTag));
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr->recordLayoutVersion, uint32_t(kOldFileVersion));
    OTHERBLOCK storedMasks[2] = {};
    EXPECT_EQ(mgr->LoadUnlinkMasks(3, 1, 0, 2, storedMasks, nullptr), 2);
    EXPECT_EQ(BytesOf(storedMasks, 24), BytesOf(masks, 24));
    OtherPartialSharedList* parts = mgr->FindPartialSharedList(3);
    ASSERT_NE(parts, nullptr);
    // The part's records are kept in a list beside the score's, found by part and incident. They
    // must be the image's bytes unchanged, not a mix with the score.
    for (int16_t i = 0; i < 2; ++i) {
        const void* stored = parts->GetPartRecordPointer(1, i);
        ASSERT_NE(stored, nullptr) << i;
        EXPECT_EQ(BytesOf(stored, 12), BytesOf(&own[i], 12)) << i;
    }
    // The score keeps its own records.
    OTHERBLOCK loaded{};
    // Incident 1 still holds the score's 2 and not the part's 12.
    EXPECT_TRUE(LoadOtherRecord(kPartialOtherTag, 3, 1, &loaded, nullptr));
    EXPECT_EQ(loaded.words[0], 2);
}

TEST_F(OtherCmperImageTransfer, RecordsWithoutMasksAreSavedFromTheKeysIncident)
{
    // Three records exist and the key starts at incident 1, so the two loaded ones replace
    // incidents 1 and 2. Incident 0 keeps its 1, and the count stays at three because nothing is
    // appended.
    const OTHERBLOCK first[3] = {OtherRec(1), OtherRec(2), OtherRec(3)};
    ASSERT_EQ(CreateOtherRecords(kSharedOtherTag, 8, 3, first), 0);
    const OTHERBLOCK loadedRecords[2] = {OtherRec(22), OtherRec(33)};
    OtherCmperImage image;
    image.key = OtherRecKey(kSharedOtherTag, 8, 0, 1);
    image.SetContents(loadedRecords, nullptr, 24);
    EXPECT_TRUE(image.StoreLoaded(kOldFileVersion));
    STVLIST<OTHERBLOCK> all;
    LoadAllOtherRecords(kSharedOtherTag, 8, all);
    ASSERT_EQ(all.GetCount(), 3);
    EXPECT_EQ(all.ElementAt(0).words[0], 1);
    EXPECT_EQ(all.ElementAt(1).words[0], 22);
    EXPECT_EQ(all.ElementAt(2).words[0], 33);
    EXPECT_EQ(GetOtherClassicMgr(kSharedOtherTag)->recordLayoutVersion, uint32_t(kOldFileVersion));
}

TEST_F(OtherCmperImageTransfer, MeasureSpecImagesGoToTheirStore)
{
    // The key's cmper 1 is the measure number, under which the words are read back.
    const OTHERBLOCK words = OtherRec(640, 1);
    OtherCmperImage image;
    image.key = OtherRecKey(kMeasureSpecTag, 1, 0, 0);
    image.SetContents(&words, nullptr, 12);
    EXPECT_TRUE(image.StoreLoaded(kOldFileVersion));
    MeasSpecListMgr* measures = GetDocumentList().GetMeasSpecListMgr();
    ASSERT_NE(measures, nullptr);
    int16_t stored[6] = {};
    ASSERT_TRUE(measures->GetOldMeasureWords(1, stored));
    EXPECT_EQ(stored[0], 640);
}

TEST_F(OtherCmperImageTransfer, ImagesWithoutAManagerDoNothing)
{
    // Tag 400 has no manager, so storing and loading answer false and saving simply returns. A
    // caller can pass an unknown tag without checking it first.
    const OTHERBLOCK records[1] = {OtherRec(1)};
    OtherCmperImage image;
    image.key = OtherRecKey(400, 1, 0, 0);
    image.SetContents(records, nullptr, 12);
    EXPECT_FALSE(image.StoreLoaded(kOldFileVersion));
    EXPECT_FALSE(image.LoadFromDatabase());
    image.SaveToDatabase();
    // The reversed tag word 0x9001 names no manager either: the image stays.
    image.key.tag = 0x0190;
    image.SwapBytes(kOldFileVersion, 0, -1);
    EXPECT_EQ(image.key.tag, 0x0190);
    EXPECT_EQ(BytesOf(image.records.data(), 12), BytesOf(records, 12));

    // The tag now has a manager, so the refusal comes from document number 0 alone.
    CurrentDocumentNumber = 0;
    image.key = OtherRecKey(kSharedOtherTag, 1, 0, 0);
    EXPECT_FALSE(image.StoreLoaded(kOldFileVersion));
    EXPECT_FALSE(image.LoadFromDatabase());
}

TEST_F(OtherCmperImageTransfer, SaveAndLoadGoThroughTheTagsManager)
{
    const OTHERBLOCK records[2] = {OtherRec(5), OtherRec(6)};
    OtherCmperImage image;
    image.key = OtherRecKey(kSharedOtherTag, 9, 0, 0);
    image.SetContents(records, nullptr, 24);
    image.SaveToDatabase();
    EXPECT_EQ(CountOtherIncidents(kSharedOtherTag, 9), 2);

    // Only the key is filled in before loading. The byte count comes from the database: two
    // incidents of twelve bytes make 24.
    OtherCmperImage back;
    back.key = OtherRecKey(kSharedOtherTag, 9, 0, 0);
    EXPECT_TRUE(back.LoadFromDatabase());
    EXPECT_EQ(back.byteCount, 24);
    EXPECT_EQ(BytesOf(back.records.data(), 24), BytesOf(records, 24));
}

TEST_F(OtherCmperImageTransfer, SwappingOneIncidentLeavesTheOthers)
{
    OtherCmperImage image;
    const std::vector<uint8_t> bytes = CountingBytes(36);
    image.SetContents(bytes.data(), nullptr, 36);
    // The key must still be in foreign order when SwapBytes is called, because the call reverses
    // it first and then uses the tag to find the layouts.
    image.key = OtherRecKey(Reversed(kThreeLongsOtherTag), Reversed(2), 0, 0);
    // The last argument picks one incident, and -1 takes all of them. The key is reversed in both
    // cases, so calling this once per incident would turn the key back and forth.
    image.SwapBytes(kOldFileVersion, 0, 1);
    EXPECT_EQ(image.key.tag, kThreeLongsOtherTag);
    EXPECT_EQ(image.key.cmp1, 2);
    std::vector<uint8_t> expected = bytes;
    // Record 1 starts at byte 12, and its three longs start at 12, 16 and 20. Records 0 and 2 must
    // keep their bytes.
    for (int at : {12, 16, 20})
        std::reverse(expected.begin() + at, expected.begin() + at + 4);
    EXPECT_EQ(BytesOf(image.records.data(), 36), expected);
}

TEST_F(OtherCmperImageTransfer, AnImageSurvivesTheOtherByteOrderAndBack)
{
    const OTHERBLOCK records[3] = {OtherRec(0x0102, 0x0304), OtherRec(-2, 0x7F00), OtherRec(0x1234, 1)};
    ASSERT_EQ(CreateOtherRecords(kThreeLongsOtherTag, 7, 3, records), 0);
    OtherCmperImage original;
    original.key = OtherRecKey(kThreeLongsOtherTag, 7, 0, 0);
    ASSERT_TRUE(original.LoadFromDatabase());

    OtherCmperImage image = original;
    MakeForeign(image, kOldFileVersion);
    // Makes sure the foreign copy really differs; if nothing had been reversed, the comparison
    // after the swap would prove nothing.
    EXPECT_NE(BytesOf(image.records.data(), 36), BytesOf(original.records.data(), 36));
    image.SwapBytes(kOldFileVersion, 0, -1);
    EXPECT_EQ(image.key.tag, original.key.tag);
    EXPECT_EQ(image.key.cmp1, original.key.cmp1);
    EXPECT_EQ(image.key.partId, original.key.partId);
    EXPECT_EQ(BytesOf(image.records.data(), 36), BytesOf(original.records.data(), 36));

    // The original records are still in the document. They are deleted so that the reload can find
    // only what StoreLoaded wrote.
    ASSERT_TRUE(DeleteOtherRecords(kThreeLongsOtherTag, 7, 0, kIncidentAfterLast));
    EXPECT_TRUE(image.StoreLoaded(kOldFileVersion));
    OtherCmperImage reloaded;
    reloaded.key = OtherRecKey(kThreeLongsOtherTag, 7, 0, 0);
    ASSERT_TRUE(reloaded.LoadFromDatabase());
    EXPECT_EQ(reloaded.byteCount, 36);
    EXPECT_EQ(BytesOf(reloaded.records.data(), 36), BytesOf(records, 36));
}

TEST_F(OtherCmperImageTransfer, APartsImageWithMasksSurvivesTheOtherByteOrderAndBack)
{
    const OTHERBLOCK score[1] = {OtherRec(1)};
    ASSERT_EQ(CreateOtherRecords(kPartialOtherTag, 4, 1, score), 0);
    const OTHERBLOCK own[1] = {OtherRec(0x0A0B, 0x0C0D)};
    const OTHERBLOCK masks[1] = {OtherRec(0x00FF, 0x0F00)};
    OtherCmperImage image;
    image.key = OtherRecKey(kPartialOtherTag, 4, 1, 0);
    image.SetContents(own, masks, 12);
    // Part id 1 becomes 0x0100 in the foreign key. SwapBytes must turn it back, or the masks and
    // records would be stored under another part.
    MakeForeign(image, kOldFileVersion);
    image.SwapBytes(kOldFileVersion, 0, -1);
    EXPECT_EQ(image.key.partId, 1);
    ASSERT_TRUE(image.HasMasks());
    // Masks are reversed with the layout of their record, so each mask bit stays on the field it
    // belongs to.
    EXPECT_EQ(BytesOf(image.masks.data(), 12), BytesOf(masks, 12));
    EXPECT_TRUE(image.StoreLoaded(kOldFileVersion));

    auto* mgr = dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(kPartialOtherTag));
    ASSERT_NE(mgr, nullptr);
    OTHERBLOCK storedMask{};
    // Reading back through part 1 shows that the restored part id was the one used for storing,
    // for the mask and for the record alike.
    EXPECT_EQ(mgr->LoadUnlinkMasks(4, 1, 0, 1, &storedMask, nullptr), 1);
    EXPECT_EQ(BytesOf(&storedMask, 12), BytesOf(masks, 12));
    OtherPartialSharedList* parts = mgr->FindPartialSharedList(4);
    ASSERT_NE(parts, nullptr);
    const void* stored = parts->GetPartRecordPointer(1, 0);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(BytesOf(stored, 12), BytesOf(own, 12));
}

// ---- Detail incident blocks ----

class DetailIncidentBlockTransfer : public RecordAccessDocument {};

// Five payloads of ten bytes cover incidents 0 to 4, one for each entry in this tag's list of
// layouts.
TEST_F(DetailIncidentBlockTransfer, SwapReversesTheKeyAndEachPayloadByItsIncidentsLayout)
{
    const std::vector<uint8_t> payloads = CountingBytes(50);
    const std::vector<uint8_t> masks = CountingBytes(50);
    DetailIncidentBlock block;
    block.SetContents(payloads.data(), masks.data(), 50);
    // All four key words are given reversed, as a foreign file would hold them, and the block
    // finds the tag's layouts only after turning them back.
    block.key = DetailRecKey(Reversed(kIncidentLayoutDetailTag), Reversed(0x0102), Reversed(3), Reversed(2), 0);
    block.SwapBytes(kOldFileVersion, 0);
    EXPECT_EQ(block.key.tag, kIncidentLayoutDetailTag);
    EXPECT_EQ(block.key.cmp1, 0x0102);
    EXPECT_EQ(block.key.cmp2, 3);
    EXPECT_EQ(block.key.partId, 2);

    std::vector<uint8_t> expected = payloads;
    // Reverses consecutive fields of the given widths from payload i's start.
    auto fields = [&expected](int i, std::initializer_list<int> widths) {
        int at = i * 10;
        for (const int width : widths) {
            std::reverse(expected.begin() + at, expected.begin() + at + width);
            at += width;
        }
    };
    // The widths in each call add up to ten, so no byte of a payload is left out. For incident 1
    // the fields are bytes 10 to 13, 14 to 17 and 18 to 19.
    fields(0, {4, 2, 2, 2});
    fields(1, {4, 4, 2});
    fields(2, {4, 4, 2});
    fields(3, {4, 2, 2, 2});
    fields(4, {2, 2, 2, 2, 2});
    EXPECT_EQ(BytesOf(block.GetPayloads(), 50), expected);
    // The masks began with the same bytes as the payloads, so the same expected result shows that
    // both went through the same layouts.
    EXPECT_EQ(BytesOf(block.GetMasks(), 50), expected);
}

// The rule for other images holds for details too: masks on a shared tag make the block refuse
// everything, so no incident is created.
TEST_F(DetailIncidentBlockTransfer, MasksForASharedTagStoreNothing)
{
    const DETAILBLOCK payloads[1] = {DetailRec(1)};
    const DETAILBLOCK masks[1] = {DetailRec(-1)};
    DetailIncidentBlock block;
    block.key = DetailRecKey(kSharedDetailTag, 1, 2, 1, 0);
    block.SetContents(payloads, masks, 10);
    EXPECT_FALSE(block.StoreLoaded(kOldFileVersion));
    EXPECT_EQ(CountDetailIncidents(kSharedDetailTag, 1, 2), 0);
}

TEST_F(DetailIncidentBlockTransfer, MasksForAPartiallySharedTagStoreMasksAndThePartsPayloads)
{
    // The score needs records of its own for the pair before the part's differing ones are loaded
    // beside them.
    const DETAILBLOCK score[2] = {DetailRec(1), DetailRec(2)};
    ASSERT_EQ(CreateDetailRecords(kPartialDetailTag, 1, 2, 2, score), 0);
    const DETAILBLOCK own[2] = {DetailRec(11), DetailRec(12)};
    const DETAILBLOCK masks[2] = {DetailRec(0x00FF), DetailRec(-1)};
    DetailIncidentBlock block;
    block.key = DetailRecKey(kPartialDetailTag, 1, 2, 1, 0);
    block.SetContents(own, masks, 20);
    EXPECT_TRUE(block.StoreLoaded(kOldFileVersion));

    auto* mgr = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(kPartialDetailTag));
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr->recordLayoutVersion, uint32_t(kOldFileVersion));
    DETAILBLOCK storedMasks[2] = {};
    EXPECT_EQ(mgr->LoadUnlinkMasks(1, 2, 1, 0, 2, storedMasks, nullptr), 2);
    EXPECT_EQ(BytesOf(storedMasks, 20), BytesOf(masks, 20));
    for (int16_t i = 0; i < 2; ++i) {
        // Asking with part 1 must give the part's payload, 11 or 12, and not the score's 1 or 2.
        const void* stored = mgr->GetRecordPointer(1, 2, 1, i);
        ASSERT_NE(stored, nullptr) << i;
        EXPECT_EQ(BytesOf(stored, 10), BytesOf(&own[i], 10)) << i;
    }
}

TEST_F(DetailIncidentBlockTransfer, PayloadsWithoutMasksAreSavedAndTheVersionKept)
{
    // Without masks the payloads are saved as ordinary incidents, one for each ten bytes, so 30
    // bytes make three.
    const DETAILBLOCK payloads[3] = {DetailRec(7), DetailRec(8), DetailRec(9)};
    DetailIncidentBlock block;
    block.key = DetailRecKey(kSharedDetailTag, 5, 6, 0, 0);
    block.SetContents(payloads, nullptr, 30);
    EXPECT_TRUE(block.StoreLoaded(kOldFileVersion));
    EXPECT_EQ(CountDetailIncidents(kSharedDetailTag, 5, 6), 3);
    EXPECT_EQ(GetDetailRecMgr(kSharedDetailTag)->recordLayoutVersion, uint32_t(kOldFileVersion));

    // Tag 0 has no manager, so storing and exporting answer false, and importing must return
    // without failing.
    DetailIncidentBlock noManager;
    noManager.key = DetailRecKey(0, 5, 6, 0, 0);
    noManager.SetContents(payloads, nullptr, 30);
    EXPECT_FALSE(noManager.StoreLoaded(kOldFileVersion));
    EXPECT_FALSE(noManager.Export());
    noManager.Import();
}

TEST_F(DetailIncidentBlockTransfer, ABlockSurvivesTheOtherByteOrderAndBack)
{
    // Four payloads take in both layouts that hold longs: a long and three words for incidents 0
    // and 3, two longs and a word for 1 and 2. A layout chosen for the wrong incident would leave
    // bytes out of place.
    const DETAILBLOCK payloads[4] = {DetailRec(0x0102, 0x0304), DetailRec(-1, 2), DetailRec(0x7F7F, 0x0100),
                                     DetailRec(5, 6)};
    DetailIncidentBlock imported;
    imported.key = DetailRecKey(kIncidentLayoutDetailTag, 9, 10, 0, 0);
    imported.SetContents(payloads, nullptr, 40);
    // Import writes the block to the document and Export fills a block from it, so the bytes
    // compared later have also been through the database.
    imported.Import();
    EXPECT_EQ(CountDetailIncidents(kIncidentLayoutDetailTag, 9, 10), 4);

    DetailIncidentBlock block;
    block.key = DetailRecKey(kIncidentLayoutDetailTag, 9, 10, 0, 0);
    ASSERT_TRUE(block.Export());
    ASSERT_EQ(block.byteCount, 40);
    MakeForeign(block, kOldFileVersion);
    // The payloads must really have changed, or the swap back would have nothing to prove.
    EXPECT_NE(BytesOf(block.GetPayloads(), 40), BytesOf(payloads, 40));
    block.SwapBytes(kOldFileVersion, 0);
    EXPECT_EQ(block.key.tag, kIncidentLayoutDetailTag);
    EXPECT_EQ(block.key.cmp1, 9);
    EXPECT_EQ(block.key.cmp2, 10);
    EXPECT_EQ(BytesOf(block.GetPayloads(), 40), BytesOf(payloads, 40));

    // Clears the pair first, so the incidents exported at the end come from StoreLoaded and not
    // from the earlier import.
    ASSERT_TRUE(DeleteDetailRecords(kIncidentLayoutDetailTag, 9, 10, 0, kIncidentAfterLast));
    EXPECT_TRUE(block.StoreLoaded(kOldFileVersion));
    DetailIncidentBlock reloaded;
    reloaded.key = DetailRecKey(kIncidentLayoutDetailTag, 9, 10, 0, 0);
    ASSERT_TRUE(reloaded.Export());
    EXPECT_EQ(BytesOf(reloaded.GetPayloads(), 40), BytesOf(payloads, 40));
}

}  // namespace record_transfer_test
