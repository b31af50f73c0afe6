// Packets a writer makes from the current document: name positions, text
// blocks with their texts and fonts by number; the note-detail packets made
// by their tags' class managers; older layout options taking their missing
// fields from the document's page layout options.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "packet_test_support.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/database_class_mgr.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/name_pos.h"
#include "velmar/library/definition_packets.h"
#include "velmar/library/detail_packets.h"
#include "velmar/options/document_options.h"
#include "velmar/options/layout_option_records.h"
#include "velmar/records/text_block.h"
#include "velmar/records/font_table.h"

namespace packets_from_document_test {

using namespace packet_test;

namespace {

class PacketsFromDocument : public RecordAccessDocument {
protected:
    void TearDown() override
    {
        SetLayoutOptionsSource(nullptr);
        RecordAccessDocument::TearDown();
    }
};

}  // namespace

TEST_F(PacketsFromDocument, ANamePositionIsLoadedFromTheDocumentByKindAndId)
{
    NAMEPOS stored;
    stored.Init(-60, 12, true, 2, 1, false);
    ASSERT_TRUE(stored.SaveFull(3));

    const NAMEPOSLIB packet(kNamePosFull, 3);
    EXPECT_EQ(packet.packetType, kNamePosFull);
    EXPECT_EQ(packet.id, 3);
    EXPECT_EQ(packet.keyKind, kNamePosFull);
    EXPECT_EQ(packet.keyId, 3);
    EXPECT_EQ(std::memcmp(packet.position, &stored.payload, sizeof packet.position), 0);

    // A missing position leaves the record zero but keeps the keys.
    const NAMEPOSLIB missing(kNamePosAbbr, 9);
    EXPECT_EQ(missing.packetType, kNamePosAbbr);
    EXPECT_EQ(missing.keyId, 9);
    for (int16_t word : missing.position)
        EXPECT_EQ(word, 0);

    // The factory's packet loads nothing.
    const NAMEPOSLIB factory;
    EXPECT_EQ(factory.packetType, kNamePosFull);
    EXPECT_EQ(factory.id, 0);
    for (int16_t word : factory.position)
        EXPECT_EQ(word, 0);
}

TEST_F(PacketsFromDocument, ATextBlockIsLoadedWithItsTextAndWritesIt)
{
    TEXTBLOCK block(7, kTextBlockTextTag);
    block.width = 300;
    const uint16_t id = block.Save(0);
    ASSERT_NE(id, 0);
    ASSERT_TRUE(SaveText(block.GetRawTextKind(), 7, "Dolce"));

    const TEXTBLOCKLIB packet(id);
    EXPECT_EQ(packet.id, id);
    EXPECT_EQ(uint16_t(packet.block[0]), 7);
    EXPECT_EQ(packet.block[1], 300);
    ASSERT_NE(packet.text, nullptr);
    EXPECT_STREQ(packet.text, "Dolce");
    const std::vector<uint8_t> bytes = PacketBytes(packet);
    ASSERT_EQ(bytes.size(), 2u + 2 + 26 + 2 + 6);
    EXPECT_EQ(bytes[30], 6);
    EXPECT_EQ(bytes.back(), 0);

    // A block whose text is missing carries none and writes length 0.
    TEXTBLOCK bare(8, kTextBlockTextTag);
    const uint16_t bareId = bare.Save(0);
    ASSERT_NE(bareId, 0);
    const TEXTBLOCKLIB without(bareId);
    EXPECT_EQ(without.text, nullptr);
    EXPECT_EQ(PacketBytes(without).size(), 2u + 2 + 26 + 2);
}

TEST_F(PacketsFromDocument, AFontByNumberFillsItsDefinitionAndNameFromTheTable)
{
    FONTINFO info;
    info.encoding = 0x2001;
    info.pitchAndFamily = 2;
    ASSERT_TRUE(SaveOtherRecord(kFontTableTag, 5, 0, &info));
    SaveOtherString(kFontTableTag, 5, 1, "Cambrel");

    FONTNAMELIB font(5);
    ASSERT_TRUE(font.Fill());
    EXPECT_STREQ(font.name, "Cambrel");
    EXPECT_EQ(uint16_t(font.definition[0]), 0x2001);
    EXPECT_EQ(font.definition[1], 2);
    const std::vector<uint8_t> bytes = PacketBytes(font);
    ASSERT_EQ(bytes.size(), 2u + 2 + 12 + 2 + 7);
    EXPECT_EQ(bytes[16], 7);

    FONTNAMELIB missing(6);
    EXPECT_FALSE(missing.Fill());
    EXPECT_EQ(missing.name[0], 0);
    EXPECT_EQ(missing.definition[0], 0);
}

TEST(PacketFactoryManagers, TheNoteDetailPacketsComeFromTheirTagsClassManagers)
{
    struct Case {
        uint16_t tag;
        bool alteration;
    } const cases[] = {{kNoteAlterationTag, true}, {kPercussionNoteCodeTag, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        std::unique_ptr<LIBPACKET> made(GetDatabaseClassMgr(c.tag)->CreateLibPacket());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->packetType, c.tag);
        if (c.alteration)
            EXPECT_NE(dynamic_cast<NoteAlterLib*>(made.get()), nullptr);
        else
            EXPECT_NE(dynamic_cast<PercussionNoteCodeLib*>(made.get()), nullptr);
        std::unique_ptr<LIBPACKET> factory(CreateLibPacketForType(c.tag));
        ASSERT_NE(factory, nullptr);
        EXPECT_EQ(typeid(*factory), typeid(*made));
    }
    // Every other tag's manager makes no packet of its own.
    EXPECT_EQ(std::unique_ptr<LIBPACKET>(GetDatabaseClassMgr(1001)->CreateLibPacket()), nullptr);
}

TEST_F(PacketsFromDocument, OlderLayoutOptionsTakeTheDocumentsPageLayoutOptions)
{
    // Option record 108: d at word 13, c at words 14-15, e at word 16.
    int16_t words[17] = {};
    words[0] = -3;
    words[13] = 50;
    words[14] = 0x5678;
    words[15] = 0x0001;
    words[16] = -2;
    ASSERT_GT(SaveOtherArrayData(108, kOptionRecordCmper, 0, words, int32_t(sizeof words), true), 0);

    uint8_t form[kLayoutOptionsRecordBytes];
    ASSERT_TRUE(LoadPageLayoutOptionsForm(form));
    int32_t first = 0, c = 0, e = 0;
    std::memcpy(&first, form, 4);
    std::memcpy(&c, form + 35, 4);
    std::memcpy(&e, form + 41, 4);
    EXPECT_EQ(first, -3);
    EXPECT_EQ(c, 0x15678);
    EXPECT_EQ(e, -2);

    // The document options install the source; an older packet then reads
    // c and e from this document.
    LoadDocumentOptions();
    LAYOPTLIB options;
    std::vector<uint8_t> bytes = PacketBytes(options);
    bytes.resize(bytes.size() - 8);
    int32_t status = 1;
    std::unique_ptr<LIBPACKET> read(ReadBack(bytes, false, 0x0A000003, &status));
    ASSERT_EQ(status, 0);
    auto& older = dynamic_cast<LAYOPTLIB&>(*read);
    EXPECT_EQ(older.c, 0x15678);
    EXPECT_EQ(older.d, 84);
    EXPECT_EQ(older.e, 0xFFFE);
}

}  // namespace packets_from_document_test
