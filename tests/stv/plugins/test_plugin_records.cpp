// Smart shapes exchanged with plug-ins through the record callbacks.
#include <gtest/gtest.h>

#include <cstring>

#include "../../velmar/db/record_access_document.h"
#include "stv/plugins/plugin_records.h"
#include "velmar/db/record_access.h"
#include "velmar/docfile/old_detail_tags.h"
#include "velmar/shapes/smart_shape.h"

namespace plugin_records_test {

namespace {

constexpr uint16_t kPlugInShapeId = 6;
constexpr uint16_t kVerseTag = 1106;

class PlugInRecords : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        SMARTSHAPE shape(kSmartShapeWordExtension, 0);
        shape.SetLeftEndpointEx({1, 1, 50}, 2, kVerseTag);
        shape.SetRightEndpointEx({1, 2, 51}, 2, kVerseTag);
        ASSERT_TRUE(shape.Save(kPlugInShapeId, false, 0));
    }
};

}  // namespace

TEST_F(PlugInRecords, ShapeCrossesWithOldTagsAndComesBackWithNumericOnes)
{
    const EXRECKEY key{kSmartShapeTag, kPlugInShapeId, 0, 0};
    SmartShapeData data;
    int32_t size = int32_t(sizeof data);
    ASSERT_EQ(SX_LoadEData(&key, &data, &size, 0x0A000000), 1);
    EXPECT_EQ(size, kSmartShapeBytes);
    EXPECT_EQ(data.startLyricTag, uint16_t(NewDetailTagToOld(kVerseTag)));
    EXPECT_NE(data.startLyricTag, kVerseTag);
    data.endTermSeg.endPtAdj.yoffset = 33;
    ASSERT_EQ(SX_SaveEData(&key, &data, &size, 0x0A000000), 1);
    SMARTSHAPE stored;
    ASSERT_TRUE(stored.Load(kPlugInShapeId));
    EXPECT_EQ(stored.startLyricTag, kVerseTag);
    EXPECT_EQ(stored.endLyricTag, kVerseTag);
    EXPECT_EQ(stored.endTermSeg.endPtAdj.yoffset, 33);
}

TEST_F(PlugInRecords, OlderPlugInsSeeTheFirst84BytesAndKeepTheLyricEnds)
{
    const EXRECKEY key{kSmartShapeTag, kPlugInShapeId, 0, 0};
    unsigned char bytes[kSmartShapeBytes];
    std::memset(bytes, 0xAB, sizeof bytes);
    int32_t size = kSmartShapeForm84Bytes;
    ASSERT_EQ(SX_LoadEData(&key, bytes, &size, 0x08000000), 1);
    EXPECT_EQ(size, kSmartShapeForm84Bytes);
    EXPECT_EQ(bytes[kSmartShapeForm84Bytes], 0xAB);  // nothing past the older form
    SmartShapeData head;
    std::memcpy(static_cast<void*>(&head), bytes, kSmartShapeForm84Bytes);
    EXPECT_EQ(head.shapeType, kSmartShapeWordExtension);
    ASSERT_EQ(SX_SaveEData(&key, bytes, &size, 0x08000000), 1);
    SMARTSHAPE stored;
    ASSERT_TRUE(stored.Load(kPlugInShapeId));
    EXPECT_EQ(stored.startLyricNum, 2);
    EXPECT_EQ(stored.startLyricTag, kVerseTag);
}

TEST_F(PlugInRecords, BadRequestsAnswerZeroAndWriteNothing)
{
    SmartShapeData data;
    int32_t size = int32_t(sizeof data);
    const EXRECKEY shapeKey{kSmartShapeTag, kPlugInShapeId, 0, 0};
    const EXRECKEY missing{kSmartShapeTag, 99, 0, 0};
    const EXRECKEY otherTag{218, 1, 0, 0};
    EXPECT_EQ(SX_LoadEData(nullptr, &data, &size, 0x0A000000), 0);
    EXPECT_EQ(SX_LoadEData(&missing, &data, &size, 0x0A000000), 0);
    EXPECT_EQ(SX_LoadEData(&otherTag, &data, &size, 0x0A000000), 0);
    int32_t small = 40;
    EXPECT_EQ(SX_LoadEData(&shapeKey, &data, &small, 0x0A000000), 0);
    EXPECT_EQ(small, 40);
    EXPECT_EQ(SX_SaveEData(&shapeKey, &data, &small, 0x0A000000), 0);
    EXPECT_EQ(SX_SaveEData(&otherTag, &data, &size, 0x0A000000), 0);
}

}  // namespace plugin_records_test
