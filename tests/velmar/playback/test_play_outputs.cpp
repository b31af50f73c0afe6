/*
 * Drives the play outputs end to end: packets are collected and written to a file, then read back
 * one by one or placed on the driver queue. To read, the tests open the file, settle its kind,
 * open the source output for a buffer and take the start step, in that order, before placing. The
 * newer form is a container of blocks; the older one is a fixed header followed by fixed-size
 * records. The source, play state, placement state and collector are shared globals, so the
 * fixtures clean up between tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "placement_driver_harness.h"
#include "velmar/playback/play_list.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/playback/packet_file_play.h"
#include "velmar/playback/play_outputs.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

// Outputs of a run and packet files read back: files written by the
// collector's writer, older files built byte by byte, placed on the driver.
namespace play_outputs_test {

using placement_driver_harness::HarnessPacket;
using placement_driver_harness::PlacementDriverTest;
using placement_driver_harness::QueueCapacity;
using placement_driver_harness::QueueCount;

// One older-form record.
struct OlderRecord {
    // Counted in units of the file's time base; 0xFFFFFFFF marks the closing record.
    uint32_t position = 0;
    uint8_t kind = MIDI_KEYON;
    uint8_t flags = 0;
    uint8_t route = 0;
    // How many values are in use: 3 for a note, 2 for a patch change. A count above the three the
    // record can hold makes the file bad.
    int8_t count = 3;
    int16_t values[3] = {0, 0, 0};
};

class PlayOutputFiles : public PlacementDriverTest {
protected:
    void TearDown() override
    {
        // The source, time base and collector outlive a test, so they are reset here. A base of
        // 1000 leaves positions unscaled.
        ReleasePacketSource(true);
        PacketSource::SetFileTimeBase(1000);
        ResetPlaybackCollector();
        PlacementDriverTest::TearDown();
    }
    std::string PathOf(const char* name) const { return folder + "/" + name; }

    // A collected performance of `count` controller packets, 10 ms apart,
    // written through a collecting output's close.
    void WriteCollected(const std::string& path, int32_t count)
    {
        ASSERT_TRUE(OpenPlayOutput(kPlayOutputCollectFirst, true));
        for (int32_t i = 0; i < count; ++i) {
            // The packet's number goes into data[1] and its time is ten times that, so a reader
            // can tell exactly which packet it was given.
            PLAYPACKET packet = HarnessPacket(i * 10, MIDI_CONTROLLER, 1, int16_t(i));
            ASSERT_TRUE(QueuePlayPacket(&packet, true));
        }
        VELMARFILE out(path.c_str());
        // Closing with a file writes the collected list to it and then empties the list.
        ASSERT_TRUE(ClosePlayOutput(kPlayOutputCollectFirst, true, &out));
        EXPECT_TRUE(GetPlayList().IsEmpty());
    }
    // Opens the file for reading, its kind detected, and a source buffer.
    static void OpenSource(VELMARFILE& file, int32_t expectedKind)
    {
        ASSERT_EQ(file.Open(kFileOpenRead), 0);
        int32_t kind = 0;
        if (expectedKind == kPacketFileContainer) {
            ASSERT_EQ(DetectDocumentFileType(file, &kind), 0);
            ASSERT_EQ(kind, kPacketFileContainer);
        } else {
            file.fileKind = expectedKind;
        }
        ASSERT_TRUE(OpenPlayOutput(kPlayOutputPacketSource, true));
    }
    void WriteOlder(const std::string& path, const std::vector<OlderRecord>& records, bool closed = true)
    {
        // The header stays zero, which means channel 0 and program 0 for its routes until a test
        // patches bytes in.
        std::vector<uint8_t> bytes(kOlderPacketFileHeader, 0);
        auto put = [&bytes](const OlderRecord& r) {
            // Fields are copied one by one because the struct's own layout differs from the
            // file's: kind belongs at byte 5, not 4. Bytes 4 and 8 are not filled and stay 0.
            uint8_t record[kOlderPacketRecordSize] = {};
            std::memcpy(record, &r.position, 4);
            record[5] = r.kind;
            record[6] = r.flags;
            record[7] = r.route;
            record[9] = uint8_t(r.count);
            std::memcpy(record + 10, r.values, 6);
            bytes.insert(bytes.end(), record, record + kOlderPacketRecordSize);
        };
        for (const OlderRecord& r : records)
            put(r);
        if (closed) {
            OlderRecord end;
            end.position = 0xFFFFFFFFu;
            put(end);
        }
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
    }
};

TEST_F(PlayOutputFiles, ASecondSourceCannotOpenWhileOneIsOpen)
{
    ASSERT_TRUE(OpenPlayOutput(kPlayOutputPacketSource, false));
    EXPECT_TRUE(PacketSource::IsOpen());
    EXPECT_FALSE(OpenPlayOutput(kPlayOutputPacketSource, false));
    EXPECT_FALSE(OpenPlayOutput(kPlayOutputLive, false));
    // Keeping the tables, a new buffer replaces the old one.
    EXPECT_TRUE(OpenPlayOutput(kPlayOutputPacketSource, true));
    // Passing false gives up the tables: no routes remain after this close, and the live output
    // opened below sets up all kPlayRouteCount of them.
    ClosePlayOutput(kPlayOutputPacketSource, false, nullptr);
    EXPECT_FALSE(PacketSource::IsOpen());
    EXPECT_EQ(GetPlayState().routes.GetCount(), 0);
    EXPECT_TRUE(OpenPlayOutput(kPlayOutputLive, false));
    EXPECT_EQ(GetPlayState().routes.GetCount(), kPlayRouteCount);
}

TEST_F(PlayOutputFiles, FortyPacketsAreReadAsBlocksOfThirtyTwoAndEightThenTheEnd)
{
    const std::string path = PathOf("forty.perf");
    WriteCollected(path, 40);
    VELMARFILE file(path.c_str());
    OpenSource(file, kPacketFileContainer);
    // The start step reads the first block into the buffer and yields its first packet; the
    // advance steps below fetch the next block when the buffer runs out.
    PLAYPACKET* packet = PacketSource::Next(file, kPacketSourceStart);
    std::vector<int16_t> values;
    std::vector<int32_t> indexes;
    while (packet != nullptr && packet->time != kPacketFileEnd) {
        values.push_back(packet->data[1]);
        EXPECT_EQ(packet->time, int32_t(values.size() - 1) * 10);
        indexes.push_back(PacketSource::GetCurrentIndex());
        packet = PacketSource::Next(file, kPacketSourceAdvance);
    }
    ASSERT_NE(packet, nullptr);
    ASSERT_EQ(values.size(), 40u);
    for (int16_t i = 0; i < 40; ++i)
        EXPECT_EQ(values[size_t(i)], i);
    // Indexes count within the buffer: the 32nd packet is at 31, the 33rd starts the second block
    // at 0, and the end marker follows its eight packets at 8.
    EXPECT_EQ(indexes[31], 31);
    EXPECT_EQ(indexes[32], 0);
    EXPECT_EQ(PacketSource::GetCurrentIndex(), 8);
    // The end marker stays put.
    EXPECT_EQ(PacketSource::Next(file, kPacketSourceAdvance)->time, kPacketFileEnd);
    EXPECT_EQ(PacketSource::GetCurrentIndex(), 8);
    // Back goes to the nearest earlier packet of the buffer.
    EXPECT_EQ(PacketSource::Next(file, kPacketSourceBack)->data[1], 39);
    file.Close();
}

TEST_F(PlayOutputFiles, AShortLastBlockEndsWithTheFileNotWithThePreviousBlocksPackets)
{
    const std::string path = PathOf("cut.perf");
    WriteCollected(path, 40);
    // The packet block loses its closing packet: it ends after packet 40.
    int32_t dataAt = 0;
    {
        VELMARFILE probe(path.c_str());
        ASSERT_EQ(probe.Open(kFileOpenRead), 0);
        int32_t length = 0;
        ASSERT_EQ(FindDocumentBlock(probe, kPlayFilePacketBlock, &length), 0);
        ASSERT_EQ(length, 41 * int32_t(sizeof(PLAYPACKET)));
        dataAt = probe.Tell();
        probe.Close();
    }
    {
        std::fstream patch(path, std::ios::binary | std::ios::in | std::ios::out);
        // The block's length is the 4 bytes just before its data.
        patch.seekp(dataAt - 4);
        // The six extra bytes are less than a packet and must not count as one. The second read
        // thus fills 8 places, while the places after them still hold packets of the first block;
        // without an end after the eighth they would be read again.
        const int32_t shorter = 40 * int32_t(sizeof(PLAYPACKET)) + 6;
        patch.write(reinterpret_cast<const char*>(&shorter), 4);
    }
    VELMARFILE file(path.c_str());
    OpenSource(file, kPacketFileContainer);
    PLAYPACKET* packet = PacketSource::Next(file, kPacketSourceStart);
    int32_t read = 0;
    // The bound of 100 keeps the test finite if the end is missed.
    while (packet != nullptr && packet->time != kPacketFileEnd && read < 100) {
        ++read;
        packet = PacketSource::Next(file, kPacketSourceAdvance);
    }
    EXPECT_EQ(read, 40);
    file.Close();
}

TEST_F(PlayOutputFiles, PlacingStopsOnceTheQueueIsMoreThanHalfFull)
{
    const std::string path = PathOf("fill.perf");
    WriteCollected(path, 40);
    VELMARFILE file(path.c_str());
    OpenSource(file, kPacketFileContainer);
    ASSERT_NE(PacketSource::Next(file, kPacketSourceStart), nullptr);
    ASSERT_TRUE(PlaceFromPacketSource(file, true, 0x00010002, 2, 0, GetPlayState()));
    // A queue exactly half full still takes a packet, so the count ends one above half.
    EXPECT_EQ(QueueCount(kPlacementQueue), QueueCapacity(kPlacementQueue) / 2 + 1);
    // Packets are numbered from 0, so after half plus one of them the next bears that same number.
    // The current step looks without moving on.
    EXPECT_EQ(PacketSource::Next(file, kPacketSourceCurrent)->data[1], QueueCapacity(kPlacementQueue) / 2 + 1);
    file.Close();
}

TEST_F(PlayOutputFiles, PlacingUpToAMeasureStopsRightAfterItsMark)
{
    ASSERT_TRUE(OpenPlayOutput(kPlayOutputCollectFirst, true));
    // Measure m has its mark at (m - 1) * 4096 and, 100 later, a controller packet whose value is
    // m.
    for (int16_t m = 1; m <= 8; ++m) {
        PLAYPACKET mark = HarnessPacket((m - 1) * 4096, kPlayKindMeasureMark, m, 0, 0, 1);
        ASSERT_TRUE(QueuePlayPacket(&mark, true));
        PLAYPACKET note = HarnessPacket((m - 1) * 4096 + 100, MIDI_CONTROLLER, 1, m, 0, 0, 1);
        ASSERT_TRUE(QueuePlayPacket(&note, true));
    }
    const std::string path = PathOf("measures.perf");
    VELMARFILE out(path.c_str());
    ASSERT_TRUE(ClosePlayOutput(kPlayOutputCollectFirst, true, &out));

    VELMARFILE file(path.c_str());
    OpenSource(file, kPacketFileContainer);
    ASSERT_NE(PacketSource::Next(file, kPacketSourceStart), nullptr);
    // Limit type 3 counts in measures. The mark of measure 5 is taken and latched, but its
    // controller is still waiting, so the channel holds the 4 from the measure before.
    ASSERT_TRUE(PlaceFromPacketSource(file, false, 5, 3, 0, GetPlayState()));
    EXPECT_EQ(GetPlacementState().latch.measure, 5);
    const PLAYPACKET* next = PacketSource::Next(file, kPacketSourceCurrent);
    EXPECT_EQ(next->kind, MIDI_CONTROLLER);
    EXPECT_EQ(next->data[1], 5);
    EXPECT_EQ(GetPlayState().ChannelAt(0).controllers[1], 4);
    // Limit type 0 by time (at tempo 1.0 a unit a millisecond) goes on
    // from there to just past the mark of measure 6.
    ASSERT_TRUE(PlaceFromPacketSource(file, false, 5 * 4096 + 50, 0, 0, GetPlayState()));
    // Measure 6 has its mark at 20480 and its controller at 20580; the limit of 20530 falls
    // between them.
    EXPECT_EQ(GetPlacementState().latch.measure, 6);
    EXPECT_EQ(GetPlayState().ChannelAt(0).controllers[1], 5);
    file.Close();
}

TEST_F(PlayOutputFiles, PlacingSilentlyUpToAFarPacketCountsItsClocksWithoutTakingThemOneByOne)
{
    // A saved performance of two notes, the second some 500 hours on:
    // placed silently with MIDI clocks on, as playing from a position does.
    GetPlacementState().syncMode = 1;
    // With a base of 1000 the position 0x70000000 is not scaled: 1879048192 ms, about 522 hours.
    PacketSource::SetFileTimeBase(1000);
    const std::string path = PathOf("far.perf");
    OlderRecord on;
    on.values[0] = 60;
    on.values[1] = 100;
    OlderRecord off = on;
    off.position = 0x70000000;
    off.kind = MIDI_KEYOFF;
    off.values[1] = 0;
    WriteOlder(path, {on, off});
    VELMARFILE file(path.c_str());
    OpenSource(file, kPacketFileOlder);
    ASSERT_NE(PacketSource::Next(file, kPacketSourceStart), nullptr);
    ASSERT_TRUE(PlaceFromPacketSource(file, false, INT32_MAX, 0, 0, GetPlayState()));
    PlacementState& s = GetPlacementState();
    ASSERT_GT(s.lastPosition, 0x40000000);
    EXPECT_GT(s.nextClockPosition, s.lastPosition);
    EXPECT_EQ(QueueCount(kPlacementQueue), 0);
    // About 24 clocks a quarter of 1024 units (the step is rounded down)...
    const double quarters = double(s.lastPosition) / 1024.0;
    EXPECT_NEAR(double(s.clockCount) / quarters, 24.0, 0.001);
    // ... and exactly where the clock taken step by step ends.
    const int32_t counted = s.clockCount;
    const int32_t next = s.nextClockPosition;
    const int32_t fraction = s.clockFraction;
    // The clock restarts from zero and is stepped to the same position, over 25 million steps. The
    // fraction is compared too, since an error there would only show in later clocks.
    s.nextClockPosition = 0;
    s.clockFraction = 0;
    s.clockCount = 0;
    while (s.nextClockPosition <= s.lastPosition && AdvanceMidiClock()) {
    }
    EXPECT_EQ(s.clockCount, counted);
    EXPECT_EQ(s.nextClockPosition, next);
    EXPECT_EQ(s.clockFraction, fraction);
    file.Close();
}

TEST_F(PlayOutputFiles, OlderFilesGiveNotesTheirFieldsAndRescaleTheirTimes)
{
    // 4661 units make a second here, so a position p becomes p * 1000 / 4661 ms: 4661 gives 1000
    // and 9322 gives 2000.
    PacketSource::SetFileTimeBase(4661);
    const std::string path = PathOf("older.pkt");
    OlderRecord note;
    note.position = 4661;
    note.route = 3;
    note.values[0] = 60;
    note.values[1] = -5;
    note.values[2] = 12;
    OlderRecord patch;
    patch.position = 9322;
    patch.kind = MIDI_PATCH_CHANGE;
    patch.flags = 1;
    patch.count = 2;
    patch.values[0] = 7;
    patch.values[1] = 0x0102;
    WriteOlder(path, {note, patch});
    VELMARFILE file(path.c_str());
    OpenSource(file, kPacketFileOlder);
    const PLAYPACKET* first = PacketSource::Next(file, kPacketSourceStart);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->time, 1000);
    EXPECT_EQ(first->route, 3);
    EXPECT_EQ(first->kind, MIDI_KEYON);
    EXPECT_EQ(first->count, 3);
    EXPECT_EQ(first->layer, -1);
    // A note's fourth value is not in the record and is filled with 100; -5 keeps its sign.
    EXPECT_EQ((std::vector<int16_t>{first->data[0], first->data[1], first->data[2], first->data[3]}),
              (std::vector<int16_t>{60, -5, 12, 100}));
    const PLAYPACKET* second = PacketSource::Next(file, kPacketSourceAdvance);
    EXPECT_EQ(second->time, 2000);
    EXPECT_EQ(second->flags, 1);
    // A patch change has two values, the second taken whole as 16 bits; the others are 0, without
    // the 100 a note gets.
    EXPECT_EQ((std::vector<int16_t>{second->data[0], second->data[1], second->data[2], second->data[3]}),
              (std::vector<int16_t>{7, 0x0102, 0, 0}));
    EXPECT_EQ(PacketSource::Next(file, kPacketSourceAdvance)->time, kPacketFileEnd);
    file.Close();
}

TEST_F(PlayOutputFiles, BadOlderRecordsMakeTheFileBad)
{
    struct Case {
        const char* what;
        OlderRecord second;
    };
    // Each bad record follows a first one at position 100, so 50 runs backwards; the other two sit
    // at 200 to be wrong in one field alone.
    OlderRecord down;
    down.position = 50;
    OlderRecord route;
    route.position = 200;
    route.route = 65;
    OlderRecord count;
    count.position = 200;
    count.count = 4;
    const Case cases[] = {{"position going down", down}, {"route 65", route}, {"byte count 4", count}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OlderRecord first;
        first.position = 100;
        const std::string path = PathOf("bad.pkt");
        WriteOlder(path, {first, c.second});
        StvClearMessageBoxLog();
        VELMARFILE file(path.c_str());
        OpenSource(file, kPacketFileOlder);
        // The first record is good, yet not even that is handed out: the bad second one is found
        // as the block is read.
        EXPECT_EQ(PacketSource::Next(file, kPacketSourceStart), nullptr);
        EXPECT_EQ(file.status, kBadPacketFileError);
        EXPECT_EQ(StvMessageBoxLogCount(), 1);
        file.Close();
        ReleasePacketSource(true);
    }
}

TEST_F(PlayOutputFiles, AFileOfAnotherKindIsBad)
{
    const std::string path = PathOf("other.txt");
    std::ofstream(path) << "not a packet file";
    StvClearMessageBoxLog();
    VELMARFILE file(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    // Set by hand to a kind that is no packet form.
    file.fileKind = 5;
    ASSERT_TRUE(OpenPlayOutput(kPlayOutputPacketSource, true));
    EXPECT_EQ(PacketSource::Next(file, kPacketSourceStart), nullptr);
    EXPECT_EQ(file.status, kBadPacketFileError);
    file.Close();
}

// Packet files opened for playing or export: their route tables read and the
// run prepared from them.
class PacketFileOpening : public PlayOutputFiles {
protected:
    void TearDown() override
    {
        // Drops the tables the opening installed. Scripted answers left over would otherwise reach
        // a later test, so they are cleared as well.
        ClosePlayOutput(kPlayOutputPacketSource, false, nullptr);
        StvClearMessageBoxScript();
        PlayOutputFiles::TearDown();
    }
    // Overwrites bytes of a file in place.
    static void Patch(const std::string& path, int32_t offset, const std::vector<uint8_t>& bytes)
    {
        // Opened for reading as well, because output mode alone would empty the file.
        std::fstream io(path, std::ios::in | std::ios::out | std::ios::binary);
        io.seekp(offset);
        io.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Where a container block's header starts.
    static int32_t BlockHeaderAt(const std::string& path, uint16_t type)
    {
        VELMARFILE file(path.c_str());
        EXPECT_EQ(file.Open(kFileOpenRead), 0);
        int32_t length = 0;
        EXPECT_EQ(FindDocumentBlock(file, type, &length), 0);
        // The search stops at the block's data, just past a header of 2 type bytes and 4 length
        // bytes.
        const int32_t at = file.Tell() - 6;
        file.Close();
        return at;
    }
    static int32_t Open(const std::string& path, bool useTables = true)
    {
        VELMARFILE file(path.c_str());
        EXPECT_EQ(file.Open(kFileOpenRead), 0);
        // On success the source stays open after the file is closed, so a test closes the output
        // before opening another file.
        const int32_t result = OpenPacketFile(file, useTables, false, false);
        file.Close();
        return result;
    }
};

TEST_F(PacketFileOpening, AWrittenPerformanceOpensWithItsTablesInMilliseconds)
{
    const std::string path = PathOf("tables.perf");
    WriteCollected(path, 3);
    EXPECT_EQ(Open(path), 0);
    EXPECT_TRUE(PacketSource::IsOpen());
    EXPECT_EQ(GetPacketFileTimeBase(), kPacketFileTimeBase);
}

TEST_F(PacketFileOpening, AContainerMissingATableBlockOrWithABrokenBlockIsRefused)
{
    const std::string path = PathOf("broken.perf");
    const struct {
        // Offset 0 is the type, overwritten with 99; offset 2 is the length, overwritten with 3.
        // Both are stored low byte first.
        int32_t headerOffset;  // into block 7's header
        std::vector<uint8_t> bytes;
        int32_t result;
    } cases[] = {
        // Block 7 renamed: only the channel table is left.
        {0, {99, 0}, kPacketFileTablesError},
        // Block 7 shorter than its own header.
        {2, {3, 0, 0, 0}, kBadPacketFileError},
    };
    for (const auto& c : cases) {
        WriteCollected(path, 3);
        Patch(path, BlockHeaderAt(path, kPlayFilePatchBlock) + c.headerOffset, c.bytes);
        EXPECT_EQ(Open(path), c.result);
        EXPECT_FALSE(PacketSource::IsOpen()) << "the output is closed again";
    }
}

TEST_F(PacketFileOpening, AnOlderFileTakesItsTimeBaseFromTheUserAndItsTablesFromItsHeader)
{
    const std::string path = PathOf("older.pkt");
    OlderRecord note;
    note.position = 100;
    note.values[0] = 60;
    note.values[1] = 90;
    WriteOlder(path, {note});
    // Route 3 plays on channel 5 with program 40.
    Patch(path, 3, {5});
    // The header starts with 64 channel bytes, one for each route, and the programs follow, which
    // puts route 3 at bytes 3 and 67.
    Patch(path, 64 + 3, {40});
    // No selects the older time base; Yes, further down, selects the one of the newer files.
    StvPushMessageBoxAnswer(IDNO);
    EXPECT_EQ(Open(path), 0);
    EXPECT_EQ(GetPacketFileTimeBase(), kOlderPacketFileTimeBase);
    EXPECT_EQ(GetPacketFileChannelTable()[3], 5);
    EXPECT_EQ(GetPacketFilePatchTable()[3].GetProgram(), 40);
    // Route 100 is beyond the header's 64 and gets channel 0 and a zero patch.
    EXPECT_EQ(GetPacketFileChannelTable()[100], 0);
    EXPECT_EQ(GetPacketFilePatchTable()[100], (PatchSpec{0, 0}));
    ClosePlayOutput(kPlayOutputPacketSource, false, nullptr);

    StvPushMessageBoxAnswer(IDYES);
    EXPECT_EQ(Open(path), 0);
    EXPECT_EQ(GetPacketFileTimeBase(), kPacketFileTimeBase);
    ClosePlayOutput(kPlayOutputPacketSource, false, nullptr);

    // A channel of 64 or more is no channel of this form.
    Patch(path, 20, {64});
    StvPushMessageBoxAnswer(IDYES);
    // Byte 20 is the channel of route 20, which no packet in the file uses; the table is checked
    // all the same.
    EXPECT_EQ(Open(path), kBadPacketFileError);
    EXPECT_FALSE(PacketSource::IsOpen());
}

}  // namespace play_outputs_test
