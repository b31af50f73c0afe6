/*
 * Checks how option records held by a fake host are gathered into larger preference records, and
 * how tags without a field map go straight to the host. A test stores twelve-byte option records
 * under their tags and keys, loads through the code under test, then reads words or longs at byte
 * offsets of the result. The fake host keeps its records and its log of loads between calls, so a
 * test that depends on either starts with Reset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "kinetica/fake_sx_host.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/settings/record_maps.h"

namespace test_record_maps {

using kinetica::Tag4;

// The record is always six 16-bit words: a short list is filled up with zeros, so {0, 5} is stored
// as 0, 5, 0, 0, 0, 0, and words past the sixth are dropped.
void PutOption(const char* two, std::vector<int16_t> words, int16_t cmper = -2, int16_t incident = 0)
{
    words.resize(6, 0);
    std::vector<uint8_t> bytes(12);
    std::memcpy(bytes.data(), words.data(), 12);
    fake_sx_host::PutRecord(Tag4('o', 't', two[0], two[1]), fake_sx_host::OtherKey(cmper, incident), bytes);
}

int16_t WordAt(const uint8_t* record, int32_t offset)
{
    int16_t w;
    std::memcpy(&w, record + offset, 2);
    return w;
}

int32_t LongAt(const uint8_t* record, int32_t offset)
{
    int32_t w;
    std::memcpy(&w, record + offset, 4);
    return w;
}

int32_t Loads(uint32_t tag)
{
    const auto& tags = fake_sx_host::Get().loadTags;
    return int32_t(std::count(tags.begin(), tags.end(), tag));
}

TEST(RecordMaps, PlaybackPrefsReportItsSizeWithoutABufferAndLoadEachOptionRecordOnce)
{
    fake_sx_host::Reset(1, 1);
    uint32_t size = 0;
    EXPECT_TRUE(kinetica::LoadRecord(Tag4('p', 'f', 'M', 'S'), nullptr, nullptr, &size));
    EXPECT_EQ(size, 104u);
    EXPECT_TRUE(fake_sx_host::Get().loadTags.empty());

    PutOption("36", {0, 0, 7, 8, 9, 0});
    uint8_t record[104] = {};
    size = sizeof record;
    EXPECT_TRUE(kinetica::LoadRecord(Tag4('p', 'f', 'M', 'S'), nullptr, record, &size));
    // Offsets 0, 8, 10 and 12 below are all filled from record 36, yet it is loaded once.
    EXPECT_EQ(Loads(Tag4('o', 't', '3', '6')), 1);
    EXPECT_EQ(Loads(Tag4('o', 't', '4', '1')), 3);  // incidents 0, 1 and 2
    EXPECT_EQ(WordAt(record, 0), 9);
    EXPECT_EQ(WordAt(record, 8), 7);
    EXPECT_EQ(WordAt(record, 10), 8);
    EXPECT_EQ(WordAt(record, 12), 1);  // word 1 is 0
    EXPECT_TRUE(std::all_of(fake_sx_host::Get().loadVersions.begin(), fake_sx_host::Get().loadVersions.end(),
                            [](uint32_t v) { return v == 0x0D000000; }));
}

TEST(RecordMaps, FieldsAreConvertedAsTheirRowsSay)
{
    fake_sx_host::Reset(1, 1);
    PutOption("36", {0, 5});
    // Two words make one long, high word first. The low word must not be sign-extended: 0x7FFF and
    // -1 give 0x7FFFFFFF.
    PutOption("62", {0x0001, 0x0002, 0x7FFF, -1});
    // Only the low byte of these words is kept, without a sign: 0x1234 gives 0x34, and -2, which
    // is 0xFFFE, gives 0xFE.
    PutOption("19", {0, 0, 0, 0, 0x1234, -2});
    PutOption("41", {0, 0, 0, 0x0003, 0x0004}, -2, 1);
    PutOption("41", {11, 22}, -2, 2);
    PutOption("FI", {0, 0, 33}, 10, 0);
    uint8_t record[104] = {};
    ASSERT_TRUE(kinetica::PlaybackPrefsRecord(record));
    EXPECT_EQ(WordAt(record, 12), 0);  // word 1 is not 0
    EXPECT_EQ(LongAt(record, 84), 0x00010002);
    EXPECT_EQ(uint32_t(LongAt(record, 88)), 0x7FFFFFFFu);
    EXPECT_EQ(WordAt(record, 52), 0x34);
    EXPECT_EQ(WordAt(record, 54), 0xFE);
    EXPECT_EQ(LongAt(record, 96), 0x00030004);
    EXPECT_EQ(WordAt(record, 92), 11);
    EXPECT_EQ(WordAt(record, 42), 22);
    EXPECT_EQ(WordAt(record, 102), 33);
    // A missing option record gives 0.
    EXPECT_EQ(WordAt(record, 2), 0);
}

TEST(RecordMaps, PlaybackListWordsAndTheFlagComeFromTheirFields)
{
    fake_sx_host::Reset(1, 1);
    // Word 5 decides the first result: 6 gives 1, while the 0 in the second store lets word 0
    // through as 4.
    PutOption("36", {4, 0, 0, 0, 0, 6});
    PutOption("37", {8, 0, 12});
    EXPECT_EQ(kinetica::PlaybackPrefWord(true), 1);
    EXPECT_EQ(kinetica::PlaybackPrefWord(false), 8);
    PutOption("36", {4, 0, 0, 0, 0, 0});
    EXPECT_EQ(kinetica::PlaybackPrefWord(true), 4);
    EXPECT_FALSE(kinetica::PlaybackPrefsFlag());
    PutOption("17", {0, 0, 0, 0, 0, 1});
    EXPECT_TRUE(kinetica::PlaybackPrefsFlag());
}

TEST(RecordMaps, OtherTagsPassThroughToTheHost)
{
    fake_sx_host::Reset(1, 1);
    kinetica::FieldMap map;
    EXPECT_FALSE(kinetica::FindFieldMap(Tag4('p', 'f', 'X', 'Y'), &map));
    fake_sx_host::PutRecord(Tag4('p', 'f', 'X', 'Y'), fake_sx_host::OtherKey(0, 0), {1, 2, 3, 4});
    uint8_t record[4] = {};
    uint32_t size = sizeof record;
    fake_sx_host::Key key = fake_sx_host::OtherKey(0, 0);
    EXPECT_TRUE(kinetica::LoadRecord(Tag4('p', 'f', 'X', 'Y'), key.data(), record, &size));
    EXPECT_EQ(record[3], 4);
    uint8_t mx[12] = {};
    PutOption("Mx", {42}, 3, 1);
    EXPECT_TRUE(kinetica::ReadMxRecord(mx, 3, 1));
    EXPECT_EQ(WordAt(mx, 0), 42);
    // Incident 2 was not stored. A direct read reports that as false, where an assembled field
    // would read 0.
    EXPECT_FALSE(kinetica::ReadMxRecord(mx, 3, 2));
}

TEST(RecordMaps, WithoutASizeNothingIsAssembled)
{
    kinetica::FieldMap map;
    ASSERT_TRUE(kinetica::FindFieldMap(Tag4('p', 'f', 'P', 'L'), &map));
    uint8_t record[14] = {};
    // A null size is refused, while a null record with a size is a query that succeeds and fills
    // in 14.
    EXPECT_FALSE(kinetica::AssembleOptionRecord(record, nullptr, map));
    uint32_t size = 0;
    EXPECT_TRUE(kinetica::AssembleOptionRecord(nullptr, &size, map));
    EXPECT_EQ(size, 14u);
}

}  // namespace test_record_maps
