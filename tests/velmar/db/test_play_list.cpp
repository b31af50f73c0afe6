/*
 * Tests a list of play packets ordered by time, and the file it is written to. Entries at one time
 * carry a signed 16-bit order that grows when a packet is added behind and falls when it is added
 * in front, and Walk reads the resulting sequence. Removal takes a pattern packet in which zero
 * fields match anything. The PlayListFile tests write a list, then check raw offsets or read the
 * packet block back through the container's own block search. Writing also depends on the MIDI
 * binding, which supplies the ticks per second.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "record_access_document.h"
#include "velmar/playback/play_list.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/output_channel.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/playback/fake_midi_procs.h"
#include "velmar/util/velmarfile.h"

namespace play_list_test {

namespace {

// A packet whose first data word names it, so the order of a walk shows.
PLAYPACKET Packet(int32_t time, int16_t name, int16_t route = 0, uint8_t kind = 0x90)
{
    PLAYPACKET packet;
    packet.time = time;
    packet.route = route;
    packet.kind = kind;
    packet.count = 1;
    packet.data[0] = name;
    return packet;
}

// The part of a packet that the order tests compare. The defaulted comparison lets whole walks be
// checked with one vector equality.
struct Walked {
    int32_t time;
    int16_t name;
    bool operator==(const Walked&) const = default;
};

// Steps through the list with GetFirst and GetNext and notes the time and first data word of each
// packet. An empty list gives an empty vector, because GetFirst answers false.
std::vector<Walked> Walk(const StvPlayList& list)
{
    std::vector<Walked> out;
    StvPlayListIterator it;
    PLAYPACKET packet;
    for (bool more = list.GetFirst(&it, &packet); more; more = list.GetNext(&it, &packet))
        out.push_back({packet.time, packet.data[0]});
    return out;
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Copies the bytes out because the offset need not be aligned for the type. The value is read in
// the machine's own byte order, and the caller must make sure that two bytes exist at the offset.
int16_t Int16At(const std::vector<uint8_t>& bytes, size_t at)
{
    int16_t value;
    std::memcpy(&value, bytes.data() + at, 2);
    return value;
}

int32_t Int32At(const std::vector<uint8_t>& bytes, size_t at)
{
    int32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// Held in a global because the driver's function takes no argument that could carry it. Its
// address also serves as the module handle given to Attach.
uint32_t FakeResolution = 0;
uint32_t AnswerFakeResolution()
{
    return FakeResolution;
}

class PlayListFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The running test's name goes into the path, so tests of this fixture do not write to
        // each other's files. A file left by an earlier run is removed next.
        path = ::testing::TempDir() + "play_list_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".stv";
        std::filesystem::remove(path);
    }
    void TearDown() override
    {
        // The binding outlives a single test. Without the detach, the resolution set here would
        // change the times another test writes.
        StvMidiBinding::Detach();
        std::filesystem::remove(path);
    }
    // The driver answers `resolution` ticks per second.
    static void UseDriverResolution(uint32_t resolution)
    {
        FakeResolution = resolution;
        // Starts from a full table and replaces one entry, so that the binding has every procedure
        // it may ask for.
        StvMidiProcTable procs = fake_midi_procs::MakeCompleteFakeMidiProcs();
        procs.StvResoMIDI = &AnswerFakeResolution;
        ASSERT_TRUE(StvMidiBinding::Attach(reinterpret_cast<HMODULE>(&FakeResolution), procs));
    }
    bool WriteList(const StvPlayList& list)
    {
        VELMARFILE file(path.c_str());
        return list.Write(&file);
    }
    // The packets of block 8 as read back through the container's framing.
    std::vector<PLAYPACKET> ReadPackets()
    {
        VELMARFILE file(path.c_str());
        EXPECT_EQ(file.Open(kFileOpenRead), 0);
        // Starts at -1 so that a length that was not filled in leads to an empty vector below, not
        // to a read.
        int32_t length = -1;
        EXPECT_EQ(FindDocumentBlock(file, kPlayFilePacketBlock, &length), 0);
        std::vector<PLAYPACKET> packets(length > 0 ? size_t(length) / sizeof(PLAYPACKET) : 0);
        if (!packets.empty()) {
            EXPECT_EQ(file.Read(packets.data(), int32_t(packets.size() * sizeof(PLAYPACKET))), 0);
        }
        file.Close();
        return packets;
    }

    std::string path;
};

}  // namespace

TEST(PlayList, EventsAtOneTimeKeepFrontThenFirstThenBehindOrder)
{
    struct Insert {
        int32_t time;
        bool behind;
    };
    // Names run from 1 in this order. At time 150 packet 4 comes first and gets order 0, 5 goes in
    // front with -1, 7 behind with 1 and 8 in front with -2, so the walk gives 8, 5, 4, 7. Packet
    // 6 is alone at 400, so being added in front still gives it order 0.
    const Insert inserts[] = {{100, true}, {200, true}, {200, true}, {150, true},
                              {150, false}, {400, false}, {150, true}, {150, false}};
    StvPlayList list;
    int16_t name = 1;
    for (const Insert& insert : inserts)
        ASSERT_TRUE(list.Add(Packet(insert.time, name++), insert.behind));

    // Keys (100,0) (150,-2) (150,-1) (150,0) (150,1) (200,0) (200,1) (400,0).
    const std::vector<Walked> expected = {{100, 1}, {150, 8}, {150, 5}, {150, 4},
                                          {150, 7}, {200, 2}, {200, 3}, {400, 6}};
    EXPECT_EQ(Walk(list), expected);

    StvPlayListIterator it;
    PLAYPACKET packet;
    ASSERT_TRUE(list.GetFirst(&it, &packet));
    for (int i = 1; i < 8; ++i)
        ASSERT_TRUE(list.GetNext(&it, &packet));
    // Asked twice on purpose: once the end is reached, a further step must go on answering false
    // and not start again.
    EXPECT_FALSE(list.GetNext(&it, &packet));
    EXPECT_FALSE(list.GetNext(&it, &packet));
}

TEST(PlayList, StoresACopyOfEveryField)
{
    PLAYPACKET packet;
    packet.time = -40;
    packet.staffIndex = 3;
    packet.staff = 7;
    packet.layer = 1;
    packet.route = 12;
    packet.kind = 0xB0;
    packet.count = 2;
    packet.data[0] = 7;
    packet.data[1] = 100;
    packet.flags = kPlayPacketNote | kPlayPacketSelectedStaffCopy | 1;
    StvPlayList list;
    ASSERT_TRUE(list.Add(packet, true));
    packet.data[0] = 99;  // the stored copy does not follow

    StvPlayListIterator it;
    PLAYPACKET out;
    ASSERT_TRUE(list.GetFirst(&it, &out));
    // Puts the changed word back so that the comparison is against the packet as it was added. The
    // comparison covers all bytes of the structure, including the data words that this test does
    // not set.
    packet.data[0] = 7;
    EXPECT_EQ(std::memcmp(&out, &packet, sizeof(PLAYPACKET)), 0);
}

TEST(PlayList, RefusesAnOrderOutsideSixteenBits)
{
    StvPlayList list;
    // Behind: orders 0 .. 0x7FFF fit, the next is refused.
    for (int32_t i = 0; i <= 0x7FFF; ++i)
        ASSERT_TRUE(list.Add(Packet(10, 0), true)) << i;
    // Orders 0 to 32767 are taken, which makes 32768 entries. The refused one must leave the count
    // as it is.
    EXPECT_FALSE(list.Add(Packet(10, 0), true));
    EXPECT_EQ(list.GetCount(), 0x8000);
    // In front is still open there, down to -0x8000.
    for (int32_t i = 1; i <= 0x8000; ++i)
        ASSERT_TRUE(list.Add(Packet(10, 0), false)) << i;
    EXPECT_FALSE(list.Add(Packet(10, 0), false));
    // 32768 entries behind and 32768 in front, orders -1 to -32768, use up the whole 16-bit range
    // at this time.
    EXPECT_EQ(list.GetCount(), 0x10000);
    // Another time starts afresh.
    EXPECT_TRUE(list.Add(Packet(11, 0), false));
}

TEST(PlayList, RemovingTwiceRemovesOneEntryThenAnswersFalse)
{
    StvPlayList list;
    ASSERT_TRUE(list.Add(Packet(100, 1), true));
    ASSERT_TRUE(list.Add(Packet(100, 1), true));
    ASSERT_TRUE(list.Add(Packet(300, 2), true));

    // Time 300 is far from the two entries at 100, so the second call has nothing to match and
    // must not fall back on them.
    const PLAYPACKET pattern = Packet(300, 2);
    EXPECT_TRUE(list.Remove(pattern));
    EXPECT_FALSE(list.Remove(pattern));
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(PlayList, RemovesTheFirstMatchInKeyOrder)
{
    StvPlayList list;
    ASSERT_TRUE(list.Add(Packet(100, 5), true));
    ASSERT_TRUE(list.Add(Packet(99, 5), true));
    ASSERT_TRUE(list.Add(Packet(101, 5), true));
    ASSERT_TRUE(list.Add(Packet(99, 5), false));

    // With kind, count and data at zero, the pattern matches by time and route. Time 100 also
    // reaches the entries at 99 and 101, so the key order decides which one goes first, not how
    // near the time is.
    PLAYPACKET pattern = Packet(100, 0);
    pattern.kind = 0;
    pattern.count = 0;
    ASSERT_TRUE(list.Remove(pattern));
    ASSERT_TRUE(list.Remove(pattern));
    // Both entries at 99 went first; 100 and 101 are left.
    EXPECT_EQ(Walk(list), (std::vector<Walked>{{100, 5}, {101, 5}}));
}

TEST(PlayList, PatternMatchingRules)
{
    // The stored entry: time 100, route 4, kind 0x90, two data words 60 and
    // 80, value mode 1.
    PLAYPACKET entry = Packet(100, 60, 4, 0x90);
    entry.count = 2;
    entry.data[1] = 80;
    entry.data[2] = 33;  // beyond the count: never compared
    entry.flags = 1;

    // One pattern and whether it matches the entry. A zero kind, count, data word or value mode
    // matches anything, the time may be off by one either way, and the route has to be equal. The
    // low flag bits are compared as the value mode, while 0x4000 and 0x8000 are ignored.
    struct Case {
        const char* what;
        int32_t time;
        int16_t route;
        uint8_t kind;
        uint8_t count;
        int16_t data0, data1, data2;
        uint16_t flags;
        bool matches;
    };
    const Case cases[] = {
        {"everything equal", 100, 4, 0x90, 2, 60, 80, 33, 1, true},
        {"wildcards everywhere", 100, 4, 0, 0, 0, 0, 0, 0, true},
        {"one time earlier", 99, 4, 0, 0, 0, 0, 0, 0, true},
        {"one time later", 101, 4, 0, 0, 0, 0, 0, 0, true},
        {"two times away (before)", 98, 4, 0, 0, 0, 0, 0, 0, false},
        {"two times away (after)", 102, 4, 0, 0, 0, 0, 0, 0, false},
        {"other route", 100, 5, 0, 0, 0, 0, 0, 0, false},
        {"other kind", 100, 4, 0x80, 0, 0, 0, 0, 0, false},
        {"other count", 100, 4, 0, 1, 0, 0, 0, 0, false},
        {"other first word", 100, 4, 0, 0, 61, 0, 0, 0, false},
        {"other second word", 100, 4, 0, 0, 0, 81, 0, 0, false},
        {"word beyond the entry's count", 100, 4, 0, 0, 0, 0, 99, 0, true},
        {"other value mode", 100, 4, 0, 0, 0, 0, 0, 2, false},
        {"same value mode, other high flags", 100, 4, 0, 0, 0, 0, 0, 0x8001, true},
        {"high flags only", 100, 4, 0, 0, 0, 0, 0, 0x4000, true},
    };
    for (const Case& c : cases) {
        // Each case needs its own list, because a match takes the entry out.
        StvPlayList list;
        ASSERT_TRUE(list.Add(entry, true));
        PLAYPACKET pattern;
        pattern.time = c.time;
        pattern.route = c.route;
        pattern.kind = c.kind;
        pattern.count = c.count;
        pattern.data[0] = c.data0;
        pattern.data[1] = c.data1;
        pattern.data[2] = c.data2;
        pattern.flags = c.flags;
        EXPECT_EQ(list.Remove(pattern), c.matches) << c.what;
        EXPECT_EQ(list.GetCount(), c.matches ? 0 : 1) << c.what;
    }
}

TEST(PlayList, RemovalAtTimeZeroLooksNoEarlier)
{
    StvPlayList list;
    ASSERT_TRUE(list.Add(Packet(-1, 1), true));
    PLAYPACKET pattern = Packet(0, 1);
    // The entry at -1 is one tick from the pattern, which would match at other times, but a search
    // for time 0 begins at 0. The entry at 1, added next, is still within reach.
    EXPECT_FALSE(list.Remove(pattern));
    ASSERT_TRUE(list.Add(Packet(1, 1), true));
    EXPECT_TRUE(list.Remove(pattern));
    EXPECT_EQ(Walk(list), (std::vector<Walked>{{-1, 1}}));
}

TEST(PlayList, RemovalAtTheEndsOfTheTimeRangeStaysInside)
{
    StvPlayList list;
    // The one-tick tolerance would step past the largest and smallest 32-bit values here. Both
    // removals have to find their entry without the time wrapping round to the other end.
    ASSERT_TRUE(list.Add(Packet(INT32_MAX, 1), true));
    ASSERT_TRUE(list.Add(Packet(INT32_MIN, 2), true));
    EXPECT_TRUE(list.Remove(Packet(INT32_MAX, 1)));
    EXPECT_TRUE(list.Remove(Packet(INT32_MIN, 2)));
    EXPECT_TRUE(list.IsEmpty());
}

TEST(PlayList, WalkAnswersFalseForEmptyListsAndMissingArguments)
{
    StvPlayList list;
    StvPlayListIterator it;
    PLAYPACKET packet;
    EXPECT_FALSE(list.GetFirst(&it, &packet));
    // The iterator was handed to a GetFirst that found nothing, so it has no position to go on
    // from.
    EXPECT_FALSE(list.GetNext(&it, &packet));
    ASSERT_TRUE(list.Add(Packet(5, 1), true));
    EXPECT_FALSE(list.GetFirst(nullptr, &packet));
    EXPECT_FALSE(list.GetFirst(&it, nullptr));
    // Never started: nothing to continue from.
    StvPlayListIterator fresh;
    EXPECT_FALSE(list.GetNext(&fresh, &packet));
    EXPECT_FALSE(list.GetNext(nullptr, &packet));
}

TEST(PlayList, WalkContinuesAfterTheCurrentEntryIsRemoved)
{
    StvPlayList list;
    for (int16_t name = 1; name <= 3; ++name)
        ASSERT_TRUE(list.Add(Packet(name * 10, name), true));
    StvPlayListIterator it;
    PLAYPACKET packet;
    ASSERT_TRUE(list.GetFirst(&it, &packet));
    ASSERT_TRUE(list.GetNext(&it, &packet));
    ASSERT_EQ(packet.data[0], 2);
    // Removes the entry on which the iterator stands. The step after it must still find packet 3,
    // so the position cannot depend on the removed entry. Times 10, 20 and 30 are far enough apart
    // for the pattern to match just this one.
    ASSERT_TRUE(list.Remove(packet));
    ASSERT_TRUE(list.GetNext(&it, &packet));
    EXPECT_EQ(packet.data[0], 3);
    EXPECT_FALSE(list.GetNext(&it, &packet));
}

TEST(PlayList, ProgramListOperationsShareOneList)
{
    // These functions work on one list for the whole program, so it is emptied first in case
    // something was left in it. The test also leaves it empty at the end.
    ASSERT_TRUE(ClearPlayList());
    EXPECT_TRUE(AddToPlayList(Packet(20, 2), true));
    EXPECT_TRUE(AddToPlayList(Packet(20, 1), false));
    EXPECT_EQ(GetPlayList().GetCount(), 2);

    StvPlayListIterator it;
    PLAYPACKET packet;
    ASSERT_TRUE(GetFirstPlayListPacket(&it, &packet));
    EXPECT_EQ(packet.data[0], 1);
    ASSERT_TRUE(GetNextPlayListPacket(&it, &packet));
    EXPECT_EQ(packet.data[0], 2);
    EXPECT_FALSE(GetNextPlayListPacket(&it, &packet));

    // Both packets are at time 20, so the first data word decides which one goes.
    EXPECT_TRUE(RemoveFromPlayList(Packet(20, 2)));
    EXPECT_TRUE(ClearPlayList());
    EXPECT_TRUE(GetPlayList().IsEmpty());
    EXPECT_FALSE(GetFirstPlayListPacket(&it, &packet));
}

TEST_F(PlayListFile, EmptyListWritesHeaderAndThreeBlocks)
{
    StvPlayList list;
    ASSERT_TRUE(WriteList(list));
    const std::vector<uint8_t> bytes = ReadAll(path);
    // The header takes 512 bytes. Block 6 is 6 bytes of block header plus 128 entries of 4 bytes,
    // which is 518; block 7 is 6 plus 128 times 8, which is 1030. Block 8 is a bare header, since
    // an empty list gets no closing packet.
    ASSERT_EQ(bytes.size(), size_t(512 + 518 + 1030 + 6));

    VELMARFILE file(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    DocumentFileHeader header;
    EXPECT_EQ(header.Read(file), 0);
    EXPECT_EQ(file.version, kCurrentFileVersion);
    EXPECT_STREQ(header.kindText, "VELMAR BINARY FILE");
    file.Close();

    // A block begins with a 2-byte type and a 4-byte length. The stored length counts those 6
    // bytes too, so adding it to the block's offset gives the next block: 512 + 518 = 1030 and
    // 1030 + 1030 = 2060.
    struct Block {
        size_t at;
        uint16_t type;
        int32_t length;
    };
    for (const Block& block : {Block{512, 6, 518}, Block{1030, 7, 1030}, Block{2060, 8, 6}}) {
        EXPECT_EQ(uint16_t(Int16At(bytes, block.at)), block.type);
        EXPECT_EQ(Int32At(bytes, block.at + 2), block.length) << block.type;
    }
    // Without a document no channel is in use and no patch is set.
    for (int16_t channel = 0; channel < 128; ++channel) {
        const size_t route = 512 + 6 + size_t(channel) * 4;
        EXPECT_EQ(Int16At(bytes, route), channel);
        EXPECT_EQ(Int16At(bytes, route + 2), -1);
        const size_t patch = 1030 + 6 + size_t(channel) * 8;
        EXPECT_EQ(Int16At(bytes, patch), channel);
        EXPECT_EQ(Int16At(bytes, patch + 2), 0);
        EXPECT_EQ(Int16At(bytes, patch + 4), 0);
        EXPECT_EQ(Int16At(bytes, patch + 6), 1);
    }
    EXPECT_TRUE(ReadPackets().empty());
}

TEST_F(PlayListFile, PacketsReadBackInOrderWithAClosingPacket)
{
    StvPlayList list;
    PLAYPACKET first = Packet(480, 60, 3, 0x90);
    first.flags = kPlayPacketNote;
    ASSERT_TRUE(list.Add(first, true));
    ASSERT_TRUE(list.Add(Packet(-25, 7, 1, 0xB0), true));
    // Added last, but in front at time 480, so it has to be written before the note packet that
    // was added first.
    ASSERT_TRUE(list.Add(Packet(480, 61, 3, 0xB0), false));

    ASSERT_TRUE(WriteList(list));
    const std::vector<PLAYPACKET> packets = ReadPackets();
    // Three packets and the closing one that ends a list with packets in it.
    ASSERT_EQ(packets.size(), 4u);

    // A negative time is written as 0; at 1000 ticks per second the others
    // are unchanged.
    EXPECT_EQ(packets[0].time, 0);
    EXPECT_EQ(packets[0].data[0], 7);
    EXPECT_EQ(packets[1].time, 480);
    EXPECT_EQ(packets[1].data[0], 61);
    PLAYPACKET expected = first;
    EXPECT_EQ(std::memcmp(&packets[2], &expected, sizeof(PLAYPACKET)), 0);

    // A packet with its default fields and just the end time set is what the writer must append.
    // The whole structure is compared, so a change to a default also changes the file.
    PLAYPACKET closing;
    closing.time = kPlayFileEndTime;
    EXPECT_EQ(std::memcmp(&packets[3], &closing, sizeof(PLAYPACKET)), 0);
    EXPECT_EQ(packets[3].layer, -2);

    // Writing converts copies: the list keeps its own times.
    EXPECT_EQ(Walk(list).front().time, -25);
    EXPECT_EQ(list.GetCount(), 3);
}

TEST_F(PlayListFile, TimesBecomeMillisecondsOfTheDriverResolution)
{
    struct Case {
        uint32_t resolution;
        int32_t time;
        int32_t milliseconds;
    };
    // The time in ticks is multiplied by 1000 and divided by the resolution, then rounded to the
    // nearest: 3 ticks at 2000 give 1.5 and so 2, 1 tick at 3 gives 333.3 and so 333, and 2 ticks
    // give 667.
    const Case cases[] = {
        {1000, 12345, 12345}, {2000, 3, 2},    // 1.5 rounds away from zero
        {3, 1, 333},          {3, 2, 667},     {960, 480, 500},
        {0, 77, 77},          // a driver answering 0 counts as 1000
        {500, -9, 0},         // negative first becomes 0
    };
    for (const Case& c : cases) {
        UseDriverResolution(c.resolution);
        StvPlayList list;
        ASSERT_TRUE(list.Add(Packet(c.time, 1), true));
        ASSERT_TRUE(WriteList(list));
        const std::vector<PLAYPACKET> packets = ReadPackets();
        // Every pass writes to the same path. Finding just one packet and the closing one shows
        // that the earlier pass left nothing in the file.
        ASSERT_EQ(packets.size(), 2u);
        EXPECT_EQ(packets[0].time, c.milliseconds) << c.resolution << " " << c.time;
        // The end time is a marker and is not converted, whatever the resolution.
        EXPECT_EQ(packets[1].time, kPlayFileEndTime);
    }
}

TEST_F(PlayListFile, UnopenableFileAnswersFalse)
{
    StvPlayList list;
    ASSERT_TRUE(list.Add(Packet(1, 1), true));
    // The folder does not exist, so the file cannot be created. The failed writes must leave the
    // list with its packet.
    const std::string missingFolder = ::testing::TempDir() + "no_such_folder_for_play_list/out.stv";
    VELMARFILE file(missingFolder.c_str());
    EXPECT_FALSE(list.Write(&file));
    EXPECT_FALSE(list.Write(nullptr));
    EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(PlayListFile, TruncatedFileGivesAnErrorWhenRead)
{
    StvPlayList list;
    for (int16_t name = 0; name < 4; ++name)
        ASSERT_TRUE(list.Add(Packet(name * 100, name), true));
    ASSERT_TRUE(WriteList(list));
    const auto fullSize = std::filesystem::file_size(path);

    struct Case {
        uintmax_t size;
        const char* what;
    };
    // The cuts follow the layout: 515 lies in block 6's header at 512 to 517, 1000 in its data,
    // and 2062 in block 8's header at 2060 to 2065. In each of them the search has to give up
    // before block 8 is known.
    const Case cases[] = {
        {0, "empty file"},
        {100, "inside the header"},
        {515, "inside the first block header"},
        {1000, "inside the channel block"},
        {2062, "inside the packet block header"},
    };
    for (const Case& c : cases) {
        // The file was cut short in the pass before, so it is written whole again.
        ASSERT_TRUE(WriteList(list));
        std::filesystem::resize_file(path, c.size);
        VELMARFILE file(path.c_str());
        ASSERT_EQ(file.Open(kFileOpenRead), 0) << c.what;
        // Set to -1 so that the 0 expected below proves that a failed search resets it.
        int32_t length = -1;
        EXPECT_LT(FindDocumentBlock(file, kPlayFilePacketBlock, &length), 0) << c.what;
        EXPECT_EQ(length, 0) << c.what;
        file.Close();
    }

    // A packet block cut short is found, but its data cannot be read whole.
    ASSERT_TRUE(WriteList(list));
    std::filesystem::resize_file(path, fullSize - 10);
    VELMARFILE file(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    int32_t length = 0;
    ASSERT_EQ(FindDocumentBlock(file, kPlayFilePacketBlock, &length), 0);
    // Four packets and the closing one, 24 bytes each. The length given back is that of the data,
    // without the 6 bytes that the stored length includes. It comes from the block header, so it
    // is still 120 although ten bytes are gone.
    EXPECT_EQ(length, 5 * 24);
    std::vector<uint8_t> data(static_cast<size_t>(length));
    EXPECT_EQ(file.Read(data.data(), length), kFileErrorEndOfFile);
    file.Close();
}

class PlayListFileOfDocument : public RecordAccessDocument {
protected:
    // Removes the written file first and then lets the base fixture take down its document.
    void TearDown() override
    {
        std::filesystem::remove(path);
        RecordAccessDocument::TearDown();
    }
    std::string path = ::testing::TempDir() + "play_list_of_document.stv";
};

TEST_F(PlayListFileOfDocument, ChannelBlocksCarryTheInstrumentPlayRecords)
{
    const uint8_t name[12] = {'F', 'l', 'u', 't', 'e'};
    OUTPUTCHANNEL flute;
    flute.channel = 9;
    flute.patch.kindProgram = 0x0049;
    flute.patch.bank = 0x0102;
    ASSERT_TRUE(SaveOtherRecord(kInstPlayNameTag, 1, 0, name));
    ASSERT_TRUE(SaveOtherRecord(kOutputChannelTag, 1, 0, &flute));
    ASSERT_TRUE(SaveOtherRecord(kInstPlayNameTag, 3, 0, name));  // in use, no record 185

    StvPlayList list;
    VELMARFILE file(path.c_str());
    ASSERT_TRUE(list.Write(&file));
    const std::vector<uint8_t> bytes = ReadAll(path);
    // The same size as without a document: the channel tables have 128 entries each, however many
    // instruments are in use.
    ASSERT_EQ(bytes.size(), size_t(2066));

    // Block 6 by record: number 1 plays on 9, number 3 has no channel record.
    EXPECT_EQ(Int16At(bytes, 518 + 0 * 4 + 2), 9);
    EXPECT_EQ(Int16At(bytes, 518 + 1 * 4 + 2), -1);
    EXPECT_EQ(Int16At(bytes, 518 + 2 * 4 + 2), 0);
    // Block 7 by channel: channel 9 has the flute's patch; channel 0 that of
    // number 3, which reads as patch {0, 0}.
    const size_t channel9 = 1036 + 9 * 8;
    // Block 7's data starts at 1030 + 6 = 1036. This table is indexed by channel, so channel 9 is
    // found 72 bytes in.
    EXPECT_EQ(Int16At(bytes, channel9), 9);
    EXPECT_EQ(Int16At(bytes, channel9 + 2), 0x0049);
    EXPECT_EQ(Int16At(bytes, channel9 + 4), 0x0102);
    EXPECT_EQ(Int16At(bytes, channel9 + 6), 1);
    EXPECT_EQ(Int16At(bytes, 1036 + 2), 0);
}

}  // namespace play_list_test
