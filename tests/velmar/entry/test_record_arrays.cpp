// Byte arrays and strings stored across consecutive record incidences.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/db/record_access.h"
#include "velmar/db/detail_array_storage.h"
#include "velmar/db/other_short_array.h"
#include "velmar/db/record_array_storage.h"

namespace record_arrays_test {

namespace {

// Saves arrays and strings and reads them back, comparing the answers, the bytes and the number of
// incidences left. An other record takes 12 bytes an incidence and a detail record 10; loads go in
// blocks of 64 incidences, hence the lengths 768 and 640 in the cases. The first test drives the
// block loader alone with a made-up store, the others go through the fixture's document. The cases
// of a test share that document, so a short save after a long one also shows whether the old rest
// is gone.
constexpr uint16_t kOtherTag = 150;
constexpr uint16_t kDetailTag = 1050;
constexpr uint16_t kCmper = 7;
constexpr uint16_t kCmp1 = 3;
constexpr uint16_t kCmp2 = 9;

// Byte i holds i + 1, so for the lengths used here, 96 at the most, no data byte is 0 and zero
// padding can be told from data.
std::vector<uint8_t> Counting(int32_t n)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(n), 0);
    for (int32_t i = 0; i < n; ++i)
        bytes[size_t(i)] = uint8_t(i + 1);
    return bytes;
}

// The alphabet starts again after 26 characters, and 768 leaves 14 over and 640 leaves 16, so a
// second block that merely repeated the first would show in the text.
std::string Letters(size_t n)
{
    std::string text(n, 'a');
    for (size_t i = 0; i < n; ++i)
        text[i] = char('a' + i % 26);
    return text;
}

class RecordArrays : public RecordAccessDocument {};

}  // namespace

TEST_F(RecordArrays, ABlockReadAsksBlockByBlockAndStopsAtTheFirstShortAnswer)
{
    // Incidences of ten bytes, each filled with its number; the loader
    // answers what is asked up to `held` incidences in all.
    struct Call {
        int16_t incident;
        int16_t count;
    };
    // Runs one load against the made-up store. Calls are appended and not cleared here, so the
    // test empties the vector between runs; the buffer starts as zeros, which marks the bytes no
    // load reached.
    auto read = [](int32_t length, int16_t first, int16_t held, std::vector<Call>& calls, int32_t& answered,
                   int16_t answerWhenNone) {
        std::vector<uint8_t> buffer(size_t(length), 0);
        answered = LoadArrayInBlocks(buffer.data(), length, first, kDetailArrayShape,
                                     [&](int16_t incident, int16_t count, void* work) -> int16_t {
                                         calls.push_back({incident, count});
                                         // The held count runs from incidence 0, not from the
                                         // first one asked for: with 100 held, a call for 64 at 66
                                         // has 34 left to give.
                                         const int16_t left = int16_t(held - incident);
                                         if (left <= 0)
                                             return answerWhenNone;
                                         const int16_t given = left < count ? left : count;
                                         auto* bytes = static_cast<uint8_t*>(work);
                                         for (int16_t i = 0; i < given; ++i)
                                             std::memset(bytes + i * 10, incident + i, 10);
                                         return given;
                                     });
        return buffer;
    };
    std::vector<Call> calls;
    int32_t answered = 0;
    // 1,500 bytes from incidence 2: blocks of 640, 640 and 220 bytes (64,
    // 64 and 22 incidences), all held.
    std::vector<uint8_t> bytes = read(1500, 2, 500, calls, answered, 0);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].incident, 2);
    EXPECT_EQ(calls[0].count, 64);
    EXPECT_EQ(calls[1].incident, 66);
    EXPECT_EQ(calls[1].count, 64);
    EXPECT_EQ(calls[2].incident, 130);
    EXPECT_EQ(calls[2].count, 22);
    EXPECT_EQ(answered, 1500);
    for (int32_t i = 0; i < 1500; ++i)
        ASSERT_EQ(bytes[size_t(i)], uint8_t(2 + i / 10)) << i;

    // Held to incidence 100: the second block comes back short and the
    // reading stops there; the bytes are those of the 98 incidences read.
    calls.clear();
    bytes = read(1500, 2, 100, calls, answered, 0);
    ASSERT_EQ(calls.size(), 2u);
    // 64 incidences from the first call and 34 from the second make 98, or 980 bytes; the last of
    // them is incidence 99.
    EXPECT_EQ(answered, 980);
    EXPECT_EQ(bytes[979], uint8_t(99));
    EXPECT_EQ(bytes[980], 0);

    // A loader answering less than nothing counts as nothing.
    calls.clear();
    bytes = read(100, 0, 0, calls, answered, -5);
    // With nothing held the loader answers -5, which must neither lower the answer nor lead to
    // another call.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(answered, 0);

    // The last incidence is cut at the length; a negative first one reads
    // nothing.
    calls.clear();
    bytes = read(25, 4, 500, calls, answered, 0);
    EXPECT_EQ(answered, 25);
    // 25 bytes need three incidences, 4 to 6, and the loader writes them in full, 30 bytes. The
    // memory it is given must have room for that although the caller's buffer ends five bytes
    // earlier.
    EXPECT_EQ(calls[0].count, 3);
    EXPECT_EQ(bytes[24], uint8_t(6));
    calls.clear();
    bytes = read(25, -1, 500, calls, answered, 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(answered, 0);
}

TEST_F(RecordArrays, OtherArraysFillWholeIncidencesAndAnswerTheNextOne)
{
    struct Case {
        int32_t length;
        int16_t first;
        int16_t answer;
        int16_t incidences;  // stored afterwards, with the delete-rest flag
    };
    // The answer is the first incidence plus the length over 12, rounded up: 13 bytes from
    // incidence 2 fill 2 and 3 and answer 4. A length of 0 writes nothing, and the delete-rest
    // flag then removes the whole filler.
    const Case cases[] = {{30, 0, 3, 3}, {24, 0, 2, 2}, {12, 0, 1, 1}, {0, 0, 0, 0}, {13, 2, 4, 4}};
    for (const Case& c : cases) {
        DeleteOtherRecords(kOtherTag, kCmper, 0, 0x7FFF);
        const std::vector<uint8_t> filler = Counting(96);
        SaveOtherArrayData(kOtherTag, kCmper, 0, filler.data(), 96, false);  // eight incidences
        const std::vector<uint8_t> data = Counting(c.length);
        EXPECT_EQ(SaveOtherArrayData(kOtherTag, kCmper, c.first, data.data(), c.length, true), c.answer)
            << c.length;
        // In the last case incidences 0 and 1 are still filler, 2 and 3 are new and 4 to 7 are
        // gone, which leaves four.
        EXPECT_EQ(CountOtherIncidents(kOtherTag, kCmper), c.incidences) << c.length;
    }
}

TEST_F(RecordArrays, TheLastOtherIncidenceIsZeroPadded)
{
    const std::vector<uint8_t> data = Counting(30);
    ASSERT_EQ(SaveOtherArrayData(kOtherTag, kCmper, 0, data.data(), 30, true), 3);
    OTHERBLOCK last{};
    ASSERT_TRUE(LoadOtherRecord(kOtherTag, kCmper, 2, &last, nullptr));
    const auto* bytes = reinterpret_cast<const uint8_t*>(&last);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bytes[i], 25 + i);
    for (int i = 6; i < 12; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    // A null data pointer stores zero blocks, as many as the length asks for.
    EXPECT_EQ(SaveOtherArrayData(kOtherTag, kCmper, 0, nullptr, 13, true), 2);
    EXPECT_EQ(CountOtherIncidents(kOtherTag, kCmper), 2);
}

TEST_F(RecordArrays, OtherLoadsAnswerWholeIncidencesCappedAtTheBuffer)
{
    const std::vector<uint8_t> big = Counting(48);
    SaveOtherArrayData(kOtherTag, kCmper, 0, big.data(), 48, true);
    const std::vector<uint8_t> small = Counting(24);
    // Half the length over the same record. If incidences 2 and 3 stayed, the 48-byte load below
    // would answer 48 instead of 24.
    SaveOtherArrayData(kOtherTag, kCmper, 0, small.data(), 24, true);
    struct Case {
        int32_t length;
        int32_t answer;
    };
    const Case cases[] = {{48, 24}, {20, 20}, {24, 24}, {1, 1}};
    for (const Case& c : cases) {
        // Filled with 0xEE so that the zeros expected past byte 24 can come from the load alone.
        std::vector<uint8_t> buffer(size_t(c.length), 0xEE);
        EXPECT_EQ(LoadOtherArrayData(kOtherTag, kCmper, 0, buffer.data(), c.length, nullptr), c.answer) << c.length;
        for (int32_t i = 0; i < c.length; ++i)
            EXPECT_EQ(buffer[size_t(i)], i < 24 ? i + 1 : 0) << i;
    }
    // Nothing stored: the buffer is cleared and nothing read.
    uint8_t buffer[12];
    std::memset(buffer, 0xEE, sizeof buffer);
    EXPECT_EQ(LoadOtherArrayData(kOtherTag, 99, 0, buffer, 12, nullptr), 0);
    EXPECT_EQ(buffer[11], 0);
}

TEST_F(RecordArrays, OtherStringsReadBlockByBlock)
{
    struct Case {
        size_t length;
        uint32_t bufferSize;
        uint32_t answer;
        size_t kept;  // characters in the buffer
    };
    const Case cases[] = {
        {12, 13, 12, 12},       // one incidence, no terminator stored
        {1000, 1001, 1000, 1000},  // blocks of 768 and 232
        {768, 1000, 768, 768},  // a full first block, then an empty read
        {1000, 10, 9, 9},       // cut to the buffer
        {5, 1, 0, 0},           // room for the terminator only
    };
    for (const Case& c : cases) {
        const std::string text = Letters(c.length);
        // The save takes no delete-rest flag, yet a shorter text must drop the rest of a longer
        // one: the 5 letters of the last case follow 1,000.
        SaveOtherString(kOtherTag, kCmper, 0, text.c_str());
        // Four characters more than the load is told of; the first of them must stay Z, or
        // something was written past the end.
        std::vector<char> buffer(c.bufferSize + 4, 'Z');
        EXPECT_EQ(LoadOtherString(kOtherTag, kCmper, 0, buffer.data(), c.bufferSize, nullptr), c.answer) << c.length;
        EXPECT_EQ(std::string(buffer.data()), text.substr(0, c.kept)) << c.length;
        EXPECT_EQ(buffer[c.bufferSize], 'Z') << c.length;
        // A null buffer of size 0 asks for the length alone, which is that of the stored text even
        // where the load above was cut: 1,000 where it answered 9.
        EXPECT_EQ(LoadOtherString(kOtherTag, kCmper, 0, nullptr, 0, nullptr), c.length) << c.length;
    }
    EXPECT_EQ(CountOtherIncidents(kOtherTag, kCmper), 1);
}

TEST_F(RecordArrays, ShortArraysStopAtZeroAtTheMaximumOrAtAMissingIncidence)
{
    const int16_t values[] = {5, 7, 0};
    SaveOtherArrayData(kOtherTag, kCmper, 0, values, sizeof values, true);
    struct Case {
        int32_t maximum;
        int32_t answer;
    };
    // The zero that ends the list is copied and counted, so 5, 7, 0 answers 3 with room for ten.
    // With room for two the third place keeps its -9.
    for (const Case& c : {Case{10, 3}, Case{2, 2}}) {
        int16_t out[10];
        std::fill(std::begin(out), std::end(out), int16_t(-9));
        EXPECT_EQ(LoadOtherShortArray(kOtherTag, kCmper, 0, out, c.maximum), c.answer);
        EXPECT_EQ(out[0], 5);
        EXPECT_EQ(out[1], 7);
        EXPECT_EQ(out[2], c.answer == 3 ? 0 : -9);
    }
}

TEST_F(RecordArrays, DetailArraysTakeTenBytesAnIncidence)
{
    const std::vector<uint8_t> data = Counting(14);
    EXPECT_EQ(SaveDetailArrayData(kDetailTag, kCmp1, kCmp2, 0, data.data(), 14, true), 2);
    EXPECT_EQ(CountDetailIncidents(kDetailTag, kCmp1, kCmp2), 2);
    DETAILBLOCK second{};
    ASSERT_TRUE(LoadDetailRecord(kDetailTag, kCmp1, kCmp2, 1, &second, nullptr));
    const auto* bytes = reinterpret_cast<const uint8_t*>(&second);
    const uint8_t expected[10] = {11, 12, 13, 14, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes, expected, 10), 0);

    struct Case {
        int32_t length;
        int32_t answer;
    };
    // The answer counts whole incidences up to the buffer's length, padding included: with 40
    // bytes of room it is 20, not the 14 that were saved.
    for (const Case& c : {Case{14, 14}, Case{40, 20}, Case{5, 5}}) {
        std::vector<uint8_t> buffer(size_t(c.length), 0xEE);
        EXPECT_EQ(LoadDetailArrayData(kDetailTag, kCmp1, kCmp2, 0, buffer.data(), c.length), c.answer);
        for (int32_t i = 0; i < c.length; ++i)
            EXPECT_EQ(buffer[size_t(i)], i < 14 ? i + 1 : 0) << i;
    }
    // Shorter over longer leaves only what was written.
    EXPECT_EQ(SaveDetailArrayData(kDetailTag, kCmp1, kCmp2, 0, data.data(), 4, true), 1);
    EXPECT_EQ(CountDetailIncidents(kDetailTag, kCmp1, kCmp2), 1);
}

TEST_F(RecordArrays, DetailStringsReadBlockByBlock)
{
    struct Case {
        size_t length;
        uint32_t bufferSize;
        uint32_t answer;
        size_t kept;
    };
    // A text of 640 characters fills 64 incidences, one whole block, so the read after it finds
    // nothing and must not change the answer.
    const Case cases[] = {
        {10, 11, 10, 10},
        {1000, 1001, 1000, 1000},  // blocks of 640 and 360
        {640, 700, 640, 640},
        {1000, 8, 7, 7},
    };
    for (const Case& c : cases) {
        const std::string text = Letters(c.length);
        SaveDetailString(kDetailTag, kCmp1, kCmp2, 0, text.c_str());
        std::vector<char> buffer(c.bufferSize + 4, 'Z');
        EXPECT_EQ(LoadDetailString(kDetailTag, kCmp1, kCmp2, 0, buffer.data(), c.bufferSize), c.answer);
        EXPECT_EQ(std::string(buffer.data()), text.substr(0, c.kept));
        EXPECT_EQ(buffer[c.bufferSize], 'Z');
        EXPECT_EQ(LoadDetailString(kDetailTag, kCmp1, kCmp2, 0, nullptr, 0), c.length);
    }
}

TEST_F(RecordArrays, StringLoadsIntoAnEmptyBufferWriteNothing)
{
    SaveDetailString(kDetailTag, kCmp1, kCmp2, 0, "clef");
    SaveOtherString(kOtherTag, kCmper, 0, "clef");
    char guard[2] = {'Z', 'Z'};
    // A size of 0 with a real pointer does not ask for the length as a null pointer does: the
    // answer is 0, not 4, and not even a terminator is written.
    EXPECT_EQ(LoadDetailString(kDetailTag, kCmp1, kCmp2, 0, guard, 0), 0u);
    EXPECT_EQ(LoadOtherString(kOtherTag, kCmper, 0, guard, 0, nullptr), 0u);
    EXPECT_EQ(guard[0], 'Z');
    // No manager for the tag: nothing is read, the buffer's first byte is 0.
    char buffer[4] = {'Z', 'Z', 'Z', 'Z'};
    EXPECT_EQ(LoadDetailString(7, kCmp1, kCmp2, 0, buffer, 4), 0u);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'Z');
}

}  // namespace record_arrays_test
