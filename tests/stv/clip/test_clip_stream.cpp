// Walking a clip's packet stream: a clip written packet by packet into the
// test's working folder, opened as a paste opens it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "stv/clip/clip_stream.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/library/clip_packets.h"
#include "velmar/library/libfile.h"
#include "velmar/library/libpacket.h"

namespace clip_stream_test {

namespace {

int32_t WriteClip(const std::string& path, const std::vector<const LIBPACKET*>& packets)
{
    LIBFILE file(path.c_str());
    int32_t block = 0;
    int32_t status = BeginLibraryFileWrite(file, kClipBlockType, &block);
    if (status != 0)
        return status;
    for (const LIBPACKET* packet : packets) {
        status = packet->Write(file);
        if (status != 0) {
            file.Close();
            return status;
        }
    }
    return EndLibraryFileWrite(file, kClipBlockType, block);
}

// Header, measure, frame holder, layer, entry, end.
void WriteSmallClip(const std::string& path, bool withEnd)
{
    CCPIHEADER header;
    header.region.SetStart(1, 1, 0);
    header.region.SetEnd(1, 1, kEndOfMeasure);
    header.duration = 4096;
    MSPECLIB measure;
    measure.measure = 1;
    GFHOLDCLIP holder;
    holder.staff = 1;
    holder.measure = 1;
    LAYERCLIP layer;
    layer.staff = 1;
    layer.measure = 1;
    layer.layer = 1;
    ENTRYDATA entry;
    entry.entry = 1;
    entry.notated = 1024;
    const NULLPACKET end;
    std::vector<const LIBPACKET*> packets = {&header, &measure, &holder, &layer, &entry};
    if (withEnd)
        packets.push_back(&end);
    ASSERT_EQ(WriteClip(path, packets), 0);
}

// Opened for reading with the cursor on the first packet.
void OpenAtFirstPacket(LIBFILE& file)
{
    ASSERT_EQ(OpenLibraryFile(file, kFileKindClip), 0);
    int32_t length = 0;
    ASSERT_EQ(FindDocumentBlock(file, kClipBlockType, &length), 0);
    ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
    ASSERT_NE(file.cursor.packet, nullptr);
}

uint16_t CurrentType(const LIBFILE& file)
{
    return file.cursor.packet ? file.cursor.packet->packetType : uint16_t(0xFFFF);
}

}  // namespace

TEST(ClipStream, SkippingStopsAtTheFirstPacketOfAGivenTypeOrAtTheEnd)
{
    const std::string path = "paste_stream_walk.clip";
    WriteSmallClip(path, true);
    LIBFILE file(path.c_str());
    OpenAtFirstPacket(file);
    EXPECT_EQ(CurrentType(file), kCcpiHeaderType);

    // The header itself matches: nothing is read.
    EXPECT_EQ(SkipClipPacketsUntil(file, kCcpiHeaderType, 0, 0), 0);
    EXPECT_EQ(CurrentType(file), kCcpiHeaderType);
    // The first of several types met wins; 0 matches nothing.
    EXPECT_EQ(SkipClipPacketsUntil(file, 0, kLayerClipType, kGfHoldClipType), 0);
    EXPECT_EQ(CurrentType(file), kGfHoldClipType);
    // A type that does not follow: the walk ends on the end packet.
    EXPECT_EQ(SkipClipPacketsUntil(file, kFrameDuraType, 0, 0), 0);
    EXPECT_EQ(CurrentType(file), 0);
    EXPECT_EQ(SkipClipPacketsUntil(file, kEntryDataType, 0, 0), 0) << "the end packet stays current";
    EXPECT_EQ(CurrentType(file), 0);
    file.Close();
    std::remove(path.c_str());
}

TEST(ClipStream, AClipWithoutItsEndPacketAnswersTheReadError)
{
    const std::string path = "paste_stream_cut.clip";
    WriteSmallClip(path, false);
    LIBFILE file(path.c_str());
    OpenAtFirstPacket(file);
    const int32_t status = SkipClipPacketsUntil(file, kFrameDuraType, 0, 0);
    EXPECT_LT(status, 0);
    EXPECT_EQ(file.cursor.packet, nullptr);
    // With no packet current the walk has nothing to read past.
    EXPECT_EQ(SkipClipPacketsUntil(file, kFrameDuraType, 0, 0), 0);
    file.Close();
    std::remove(path.c_str());
}

}  // namespace clip_stream_test
