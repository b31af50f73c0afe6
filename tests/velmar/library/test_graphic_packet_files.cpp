// A graphic assignment's packet carries the bytes of its graphic file: the
// clip writer takes them in through a temporary copy, the paste gives them
// back to the document as a new graphic.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "packet_test_support.h"
#include "velmar/db/record_access_files.h"
#include "velmar/docfile/document_fixture.h"
#include "velmar/library/detail_packets.h"

namespace graphic_packet_files_test {

using namespace packet_test;

namespace {

using GraphicPacket = document_fixture::FreshDocumentsTest;

}  // namespace

// The picture goes file to packet, packet to bytes, bytes to a second packet, and from there into
// the document and out again. Only the last comparison shows that the whole round kept the
// picture.
TEST_F(GraphicPacket, TheGraphicFileTravelsInThePacketAndBackIntoTheDocument)
{
    const std::string path = WorkFile("picture.eps");
    const std::vector<uint8_t> picture = {'%', '!', 'P', 'S', '-', 'A', 'd', 'o', 'b', 'e'};
    WriteWholeFile(path, picture);
    VELMARFILE graphic(path.c_str());
    // The kind is wider than the packet's word for it: of 0x12345 the low 16 bits, 0x2345, are
    // kept.
    graphic.fileKind = 0x12345;

    MEASGRAPHICASSIGNLIB packet;
    ASSERT_EQ(packet.LoadGraphicFile(graphic), 0);
    EXPECT_EQ(packet.fileWord, 0x2345);
    ASSERT_EQ(packet.length1, int32_t(picture.size()));
    EXPECT_EQ(std::vector<uint8_t>(packet.block1, packet.block1 + packet.length1), picture);
    EXPECT_EQ(packet.length2, 0);
    // Type code 2, fixed part 54, then the ten picture bytes: 66 in all.
    EXPECT_EQ(PacketBytes(packet).size(), 2u + 54 + picture.size());

    int32_t status = 1;
    std::unique_ptr<LIBPACKET> read(ReadBack(PacketBytes(packet), false, 0x1000021E, &status));
    ASSERT_EQ(status, 0);
    auto& pasted = dynamic_cast<MEASGRAPHICASSIGNLIB&>(*read);
    ASSERT_EQ(pasted.StoreGraphicFile(), 0);
    // StoreGraphicFile writes the new graphic's id into the record, and that id is what the export
    // below asks for.
    const uint16_t id = uint16_t(pasted.record[MEASGRAPHICASSIGNLIB::kGraphicIdWord]);
    ASSERT_NE(id, 0);
    VELMARFILE kept;
    ASSERT_TRUE(ExportGraphicFile(&kept, id));
    EXPECT_EQ(ReadWholeFile(kept.GetPath()), picture);
    std::remove(path.c_str());
}

TEST_F(GraphicPacket, AnEmptyGraphicFileTravelsWithoutABlock)
{
    const std::string path = WorkFile("empty.eps");
    WriteWholeFile(path, {});
    VELMARFILE graphic(path.c_str());
    MEASGRAPHICASSIGNLIB packet;
    ASSERT_EQ(packet.LoadGraphicFile(graphic), 0);
    EXPECT_EQ(packet.length1, 0);
    // No bytes means a null block, not a block of length zero, so the packet ends after its 56
    // fixed bytes.
    EXPECT_EQ(packet.block1, nullptr);
    EXPECT_EQ(PacketBytes(packet).size(), 2u + 54);
    EXPECT_EQ(packet.StoreGraphicFile(), 0);
    // An empty graphic is still stored and gets an id of its own.
    EXPECT_NE(packet.record[MEASGRAPHICASSIGNLIB::kGraphicIdWord], 0);
    std::remove(path.c_str());
}

TEST_F(GraphicPacket, AMissingGraphicFileIsReportedAndLeavesNoBlock)
{
    VELMARFILE missing(WorkFile("no_such_picture.eps").c_str());
    MEASGRAPHICASSIGNLIB packet;
    const uint8_t old[3] = {1, 2, 3};
    // A block from earlier has to be there first: the failing load must drop it, or the packet
    // would carry a stale picture.
    packet.SetFirstBlock(old, 3);
    EXPECT_NE(packet.LoadGraphicFile(missing), 0);
    EXPECT_EQ(packet.length1, 0);
    EXPECT_EQ(packet.block1, nullptr);
}

TEST(GraphicPacketBlocks, ReadingAgainFreesTheFirstBlocks)
{
    MEASGRAPHICASSIGNLIB packet;
    const uint8_t first[4] = {1, 2, 3, 4};
    packet.SetFirstBlock(first, 4);
    std::vector<uint8_t> bytes = PacketBytes(packet);
    const std::string path = WorkFile("graphic_twice.bin");
    // The packet's Read is called directly here, without the factory that takes the type code, so
    // the code's two bytes are left out of the file.
    WriteWholeFile(path, std::vector<uint8_t>(bytes.begin() + 2, bytes.end()));
    VELMARFILE file(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    MEASGRAPHICASSIGNLIB read;
    ASSERT_EQ(read.Read(file), 0);
    const uint8_t* firstBlock = read.block1;
    ASSERT_NE(firstBlock, nullptr);
    ASSERT_EQ(file.Seek(0), 0);
    // The second Read goes into an object that already holds a block. From here on firstBlock may
    // dangle, so the checks go through read.block1.
    ASSERT_EQ(read.Read(file), 0);
    EXPECT_EQ(read.length1, 4);
    EXPECT_EQ(read.block1[3], 4);
    file.Close();
    std::remove(path.c_str());
}

}  // namespace graphic_packet_files_test
