// Smart shapes exchanged with plug-ins through the record callbacks.
#include <gtest/gtest.h>

#include <cstring>

#include "../../velmar/db/record_access_document.h"
#include "stv/plugins/plugin_records.h"
#include "velmar/db/record_access.h"
#include "velmar/db/old_detail_tags.h"
#include "velmar/db/old_other_tags.h"
#include "velmar/entry/smart_shape.h"

namespace plugin_records_test {

namespace {

// Smart shapes are stored with numeric lyric tags, while a plug-in sees the old ones, and these
// tests follow one shape across that border in both directions. SetUp saves a word extension under
// number 6, and the tests then read or write it with SX_LoadEData and SX_SaveEData and reload the
// stored record to see what arrived. The last argument picks the form: 0x0A000000 exchanges the
// whole record, 0x08000000 just the older, shorter head.
constexpr uint16_t kPlugInShapeId = 6;
constexpr uint16_t kVerseTag = 1106;

// A plug-in's tag of an other record: 'ot' and the record's old tag.
uint32_t PlugInOtherTag(uint16_t otherTag)
{
    // The inner cast cuts the old tag to 16 bits before the OR, so sign bits of a negative value
    // cannot spill into the 'ot' half.
    return (uint32_t(0x6F74) << 16) | uint16_t(NewOtherTagToOld(otherTag));
}

// A key whose first word is the record's number.
struct NumberKey {
    uint16_t words[4] = {};
    explicit NumberKey(uint16_t number) { words[0] = number; }
};

class PlugInRecords : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        SMARTSHAPE shape(kSmartShapeWordExtension, 0);
        // The 2 is the lyric number that the older-form test reads back as startLyricNum.
        shape.SetLeftEndpointEx({1, 1, 50}, 2, kVerseTag);
        shape.SetRightEndpointEx({1, 2, 51}, 2, kVerseTag);
        ASSERT_TRUE(shape.Save(kPlugInShapeId, false, 0));
    }
};

}  // namespace

TEST_F(PlugInRecords, ShapeCrossesWithOldTagsAndComesBackWithNumericOnes)
{
    NumberKey key(kPlugInShapeId);
    const uint32_t tag = PlugInOtherTag(kSmartShapeTag);
    SmartShapeData data;
    // The size goes in as the room in the buffer and comes back as the length of the record.
    uint32_t size = uint32_t(sizeof data);
    ASSERT_EQ(SX_LoadEData(tag, &key, &data, &size, 0x0A000000), 1);
    EXPECT_EQ(size, uint32_t(kSmartShapeBytes));
    EXPECT_EQ(data.startLyricTag, uint16_t(NewDetailTagToOld(kVerseTag)));
    // The two numberings must differ for this tag, or the check above would pass without any
    // conversion.
    EXPECT_NE(data.startLyricTag, kVerseTag);
    data.endTermSeg.endPtAdj.yoffset = 33;
    ASSERT_EQ(SX_SaveEData(tag, &key, &data, size, 0x0A000000), 1);
    SMARTSHAPE stored;
    ASSERT_TRUE(stored.Load(kPlugInShapeId));
    EXPECT_EQ(stored.startLyricTag, kVerseTag);
    EXPECT_EQ(stored.endLyricTag, kVerseTag);
    EXPECT_EQ(stored.endTermSeg.endPtAdj.yoffset, 33);
}

TEST_F(PlugInRecords, OlderPlugInsSeeTheFirst84BytesAndKeepTheLyricEnds)
{
    NumberKey key(kPlugInShapeId);
    const uint32_t tag = PlugInOtherTag(kSmartShapeTag);
    unsigned char bytes[kSmartShapeBytes];
    // The fill pattern makes a write past the older form visible in the byte just after it.
    std::memset(bytes, 0xAB, sizeof bytes);
    uint32_t size = kSmartShapeForm84Bytes;
    ASSERT_EQ(SX_LoadEData(tag, &key, bytes, &size, 0x08000000), 1);
    EXPECT_EQ(size, uint32_t(kSmartShapeForm84Bytes));
    EXPECT_EQ(bytes[kSmartShapeForm84Bytes], 0xAB);  // nothing past the older form
    SmartShapeData head;
    std::memcpy(static_cast<void*>(&head), bytes, kSmartShapeForm84Bytes);
    EXPECT_EQ(head.shapeType, kSmartShapeWordExtension);
    // The buffer carries only the older form, yet the stored shape must still have lyric number 2
    // and tag 1106 afterwards.
    ASSERT_EQ(SX_SaveEData(tag, &key, bytes, size, 0x08000000), 1);
    SMARTSHAPE stored;
    ASSERT_TRUE(stored.Load(kPlugInShapeId));
    EXPECT_EQ(stored.startLyricNum, 2);
    EXPECT_EQ(stored.startLyricTag, kVerseTag);
}

TEST_F(PlugInRecords, BadRequestsAnswerZeroAndWriteNothing)
{
    SmartShapeData data;
    uint32_t size = uint32_t(sizeof data);
    const uint32_t tag = PlugInOtherTag(kSmartShapeTag);
    NumberKey shapeKey(kPlugInShapeId);
    NumberKey missing(99);
    NumberKey otherKey(1);
    EXPECT_EQ(SX_LoadEData(tag, nullptr, &data, &size, 0x0A000000), 0);
    EXPECT_EQ(SX_LoadEData(tag, &missing, &data, &size, 0x0A000000), 0);
    EXPECT_EQ(SX_LoadEData(PlugInOtherTag(218), &otherKey, &data, &size, 0x0A000000), 0);
    // Too little room fails the load, but the size is still set to the full length, so a caller
    // can come back with a large enough buffer.
    uint32_t small = 40;
    EXPECT_EQ(SX_LoadEData(tag, &shapeKey, &data, &small, 0x0A000000), 0);
    EXPECT_EQ(small, uint32_t(kSmartShapeBytes));
    EXPECT_EQ(SX_SaveEData(tag, &shapeKey, &data, 40, 0x0A000000), 0);
    // A plain other record cannot be saved from no buffer.
    EXPECT_EQ(SX_SaveEData(PlugInOtherTag(218), &otherKey, nullptr, size, 0x0A000000), 0);
}

}  // namespace plugin_records_test
