// The factory's code table, the translation of older codes, and the packet
// cursor.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

#include "packet_test_support.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/library/clip_packets.h"
#include "velmar/library/definition_packets.h"
#include "velmar/library/detail_packets.h"
#include "velmar/library/dtlib.h"
#include "velmar/library/libfile.h"

namespace packet_factory_test {

using namespace packet_test;

namespace {

// A type code and enough zero bytes for any fixed packet.
std::vector<uint8_t> CodeAndZeros(uint16_t code, bool bigEndian = false)
{
    // The 160 zeros let a fixed packet's Read run to its end, so a failing status comes from the
    // code and not from missing bytes.
    std::vector<uint8_t> bytes(2 + 160, 0);
    bytes[0] = uint8_t(bigEndian ? code >> 8 : code);
    // The cast keeps the low byte: code 1 becomes the bytes 1, 0, or 0, 1 when bigEndian is set.
    bytes[1] = uint8_t(bigEndian ? code : code >> 8);
    return bytes;
}

// Tag 9's old two-character code, "_2".
constexpr uint16_t kOldCodeOfTag9 = 0x5F32;

}  // namespace

// One table for both readings of a code. The same 0x5F32 is malformed in a file of the current
// version and makes tag 9's record in one of version 0x0A000106, so the factory has to be told the
// version before it reads.
TEST(PacketFactory, MakesTheClassOfEachCode)
{
    // A null type marks a code the factory must refuse; such a row expects no packet at all. The
    // last column is the code the finished packet carries, which differs from the code read where
    // an old one is translated.
    struct Case {
        uint16_t code;
        uint32_t version;
        int32_t status;
        const std::type_info* type;
        uint16_t typeCode;
    } const cases[] = {
        {0, kCurrentFileVersion, 0, &typeid(NULLPACKET), 0},
        {133, kCurrentFileVersion, 0, &typeid(DRUMSTAFFLIB), 133},
        {132, kCurrentFileVersion, 0, &typeid(DRUMSTAFFLIB), 132},
        {180, kCurrentFileVersion, 0, &typeid(NAMEPOSLIB), 180},
        {9, kCurrentFileVersion, 0, &typeid(OTLIB), 9},
        {1008, kCurrentFileVersion, 0, &typeid(DTLIB), 1008},
        {9029, kCurrentFileVersion, 0, &typeid(ENTRYDATA), 9029},
        {9048, kCurrentFileVersion, 0, &typeid(CCPIHEADER), 9048},
        {2003, kCurrentFileVersion, kLibErrorMalformed, nullptr, 0},
        {9011, kCurrentFileVersion, kLibErrorMalformed, nullptr, 0},
        {kOldCodeOfTag9, kCurrentFileVersion, kLibErrorMalformed, nullptr, 0},
        // Older files name records by their two-character codes; the
        // special packets keep theirs.
        {kOldCodeOfTag9, 0x0A000106, 0, &typeid(OTLIB), 9},
        {9027, 0x0A000106, 0, &typeid(CCPIHEADER), 9027},
        {11875, 0x0A000106, 0, &typeid(LYRCLIP), 11875},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " version " << std::hex << c.version);
        // Starts at a value no row expects, so a status that was not written cannot pass for
        // success.
        int32_t status = 1;
        std::unique_ptr<LIBPACKET> packet(ReadBack(CodeAndZeros(c.code), false, c.version, &status));
        EXPECT_EQ(status, c.status);
        if (!c.type) {
            EXPECT_EQ(packet, nullptr);
            continue;
        }
        ASSERT_NE(packet, nullptr);
        // Compares the exact class. A dynamic_cast would also accept a class derived from the
        // expected one. The code is checked apart from it, because one class serves several codes,
        // such as 132 and 133.
        EXPECT_EQ(typeid(*packet), *c.type);
        EXPECT_EQ(packet->packetType, c.typeCode);
    }
}

TEST(PacketFactory, TheEndPacketConsumesOnlyItsCode)
{
    int32_t status = 1;
    int32_t consumed = 0;
    // The two nines stand for whatever follows in the file; an end packet that read a body would
    // consume them.
    std::unique_ptr<LIBPACKET> packet(ReadBack({0, 0, 9, 9}, false, kCurrentFileVersion, &status, &consumed));
    EXPECT_EQ(status, 0);
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->packetFamily, uint32_t(kPacketFamilyPlain));
    EXPECT_EQ(consumed, 2);
}

TEST(PacketFactory, ABigEndianCodeIsSwapped)
{
    int32_t status = 1;
    // The bytes are 0, 1. Read without the swap they would be code 256 instead of 1.
    std::unique_ptr<LIBPACKET> packet(ReadBack(CodeAndZeros(1, true), true, kCurrentFileVersion, &status));
    EXPECT_EQ(status, 0);
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->packetType, 1);
    EXPECT_EQ(typeid(*packet), typeid(OTLIB));
}

TEST(PacketFactory, ReadingPastTheLastEndPacketAnswersEndOfFile)
{
    int32_t status = 1;
    // ReadAll does not stop at an end packet. Four zero bytes are two of them, and the third read
    // finds no more bytes.
    const auto packets = ReadAll({0, 0, 0, 0}, false, kCurrentFileVersion, &status);
    EXPECT_EQ(packets.size(), 2u);
    EXPECT_EQ(status, kFileErrorEndOfFile);

    const std::string path = WorkFile("past_end.bin");
    WriteWholeFile(path, {0, 0});
    LIBFILE file(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    // The file is opened without OpenLibraryFile, which would take the version from the stamp, so
    // it is set by hand. The factory chooses its reading of the codes by it.
    file.version = kCurrentFileVersion;
    ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
    EXPECT_EQ(ReadNextLibPacket(file.cursor), kFileErrorEndOfFile);
    // A failed read also lets go of the packet before it, so a caller who ignores the status does
    // not meet the old end packet again.
    EXPECT_EQ(file.cursor.packet, nullptr);
    file.Close();
    std::remove(path.c_str());
}

// Two packets of one class in a row: the second is read into memory the
// first one just gave back, so it may well sit at the same address. The
// cursor still reports every step, and a failed read at the end too, while
// a clear of an empty cursor is no step.
TEST(PacketFactory, TheCursorReportsEveryStepEvenWhenThePacketAddressComesBack)
{
    const std::string path = WorkFile("steps.bin");
    std::vector<uint8_t> bytes;
    // The measures 3 and 4 tell the two packets apart, which their addresses cannot be relied on
    // to do.
    for (const uint32_t measure : {3u, 4u}) {
        FRAMEDURA duration;
        duration.measure = measure;
        duration.duration = 3072;
        const std::vector<uint8_t> one = PacketBytes(duration);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    // Two zero bytes are the type code of the end packet and all there is of it.
    bytes.push_back(0);
    bytes.push_back(0);
    WriteWholeFile(path, bytes);
    LIBFILE file(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    file.version = kCurrentFileVersion;

    // ChangedSince compares the cursor with a count noted earlier, so the count is noted anew
    // before each step under test.
    uint64_t since = file.cursor.changes;
    file.cursor.Clear();
    EXPECT_FALSE(file.cursor.ChangedSince(since));
    ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
    EXPECT_TRUE(file.cursor.ChangedSince(since));
    const auto* first = dynamic_cast<const FRAMEDURA*>(file.cursor.packet);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->measure, 3u);

    since = file.cursor.changes;
    ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
    EXPECT_TRUE(file.cursor.ChangedSince(since));
    const auto* second = dynamic_cast<const FRAMEDURA*>(file.cursor.packet);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->measure, 4u);

    ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
    EXPECT_EQ(file.cursor.packet->packetType, 0);
    since = file.cursor.changes;
    EXPECT_EQ(ReadNextLibPacket(file.cursor), kFileErrorEndOfFile);
    EXPECT_EQ(file.cursor.packet, nullptr);
    EXPECT_TRUE(file.cursor.ChangedSince(since));
    // The failed read before this one emptied the cursor. Failing once more drops nothing, so it
    // does not count as a change.
    since = file.cursor.changes;
    EXPECT_EQ(ReadNextLibPacket(file.cursor), kFileErrorEndOfFile);
    EXPECT_FALSE(file.cursor.ChangedSince(since));
    file.Close();
    std::remove(path.c_str());
}

TEST(PacketFactory, ACopyOfTheCursorHoldsACloneAndNoFile)
{
    const std::string path = WorkFile("cursor.bin");
    FRAMEDURA duration;
    duration.measure = 3;
    duration.duration = 3072;
    std::vector<uint8_t> bytes = PacketBytes(duration);
    bytes.push_back(0);
    bytes.push_back(0);
    WriteWholeFile(path, bytes);
    LIBFILE file(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    file.version = kCurrentFileVersion;
    ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);

    // The copy gets a clone of the packet but no file, so it can hold a place's packet while the
    // file's cursor moves on. Reading through it answers an error instead of moving the file.
    LibPacketCursor saved(file.cursor);
    ASSERT_NE(saved.packet, nullptr);
    EXPECT_NE(saved.packet, file.cursor.packet);
    EXPECT_EQ(saved.file, nullptr);
    EXPECT_EQ(ReadNextLibPacket(saved), kLibErrorMalformed);

    ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
    EXPECT_EQ(file.cursor.packet->packetType, 0);
    // Assigning back brings the packet and leaves the target its own file; taking over the copy's
    // null file would end all further reading through this cursor.
    file.cursor = saved;
    EXPECT_EQ(file.cursor.file, &file);
    auto* restored = dynamic_cast<FRAMEDURA*>(file.cursor.packet);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->measure, 3);
    EXPECT_EQ(restored->duration, 3072);
    file.Close();
    std::remove(path.c_str());
}

// Each reading of a stream: the bytes each packet writes (its type code
// first), the status and the place after it, until an error.
struct Reading {
    // The end packet is not among these, but its place is noted, so places has one entry more than
    // packets.
    std::vector<std::vector<uint8_t>> packets;
    std::vector<int32_t> places;
    int32_t status = 0;
    // Compares packets, places and status together, so one EXPECT_EQ covers a whole walk.
    bool operator==(const Reading&) const = default;
};

// Walks from the given offset until an end packet, an error or an empty cursor. The final step
// leaves its status and its place too, so walks that fail at different points compare unequal.
Reading ReadFrom(LIBFILE& file, int32_t start)
{
    Reading reading;
    EXPECT_EQ(file.Seek(start), 0);
    for (;;) {
        reading.status = ReadNextLibPacket(file.cursor);
        int32_t place = -1;
        file.GetPosition(&place);
        reading.places.push_back(place);
        if (reading.status != 0 || !file.cursor.packet || file.cursor.packet->packetType == 0)
            break;
        // Kept as bytes and not as a pointer, because the next read replaces the cursor's packet.
        reading.packets.push_back(PacketBytes(*file.cursor.packet));
    }
    return reading;
}

// Builds a stream of varied packets, walks it once without a keeper as the measure, then repeats
// the walk with keepers alive and after they are gone. All walks must give the same Reading.
TEST(PacketFactory, PacketsReadAgainWhileTheirFirstReadingIsKeptAreReadAsAtFirst)
{
    GFHOLDCLIP holder;
    holder.staff = 2;
    holder.measure = 5;
    holder.flags = 3;
    ENTRYDATA entry;
    entry.entry = 41;
    entry.notated = 1024;
    entry.actualLow = 1024;
    entry.noteCount = 2;
    entry.notes[0].pitch = 7;
    entry.notes[1].pitch = -3;
    FRAMEDURA duration;
    duration.measure = 5;
    duration.duration = 3072;
    MSPECLIB spec;
    spec.measure = 6;
    spec.record.beats = 3;
    LAYERCLIP layer;
    layer.layer = 1;
    // A detail record of each of the two forms that follow entries.
    std::unique_ptr<LIBPACKET> plainDetail;
    std::unique_ptr<LIBPACKET> keyedDetail;
    // Searches the detail codes for the first one of each class instead of naming codes, and stops
    // as soon as both are found. Codes for which no packet is made are passed over.
    for (uint16_t code = 1001; code <= 1110 && (!plainDetail || !keyedDetail); ++code) {
        std::unique_ptr<LIBPACKET> made(CreateLibPacketForType(code));
        if (!made)
            continue;
        // Once a plain detail is found, further ones fail this test, fail the next one too and are
        // dropped. The 41 put into both forms is the number of the entry written before them.
        if (auto* plain = dynamic_cast<DTLIB*>(made.get()); plain && !plainDetail) {
            plain->cmp1 = 41;
            plain->cmp2 = 2;
            plain->payload[0] = 9;
            plainDetail = std::move(made);
        } else if (auto* keyed = dynamic_cast<KeyedWordsLibPacket*>(made.get()); keyed && !keyedDetail) {
            keyed->cmp1 = 0;
            keyed->cmp2 = 41;
            for (int16_t& word : keyed->words)
                word = 5;
            keyedDetail = std::move(made);
        }
    }
    ASSERT_TRUE(plainDetail && keyedDetail);
    // A packet of a kind that is read as ever, and an entry cut short.
    std::vector<uint8_t> bytes;
    // The list type is spelled out because the pointers have different classes, from which none
    // could be deduced. Eight packets are listed, and the text block after them makes nine.
    for (const LIBPACKET* packet : std::initializer_list<const LIBPACKET*>{
             &holder, &entry, plainDetail.get(), keyedDetail.get(), &duration, &spec, &layer, &entry}) {
        const std::vector<uint8_t> one = PacketBytes(*packet);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    const std::vector<uint8_t> text = PacketBytes(TEXTBLOCKLIB());
    bytes.insert(bytes.end(), text.begin(), text.end());
    const std::vector<uint8_t> cut = PacketBytes(entry);
    // Copied before the cut entry is added: whole ends with an end packet, bytes with the first
    // nine bytes of an entry.
    std::vector<uint8_t> whole = bytes;
    whole.push_back(0);
    whole.push_back(0);
    bytes.insert(bytes.end(), cut.begin(), cut.begin() + 9);

    for (const std::vector<uint8_t>* stream : {&whole, &bytes}) {
        const std::string path = WorkFile("kept_packets.bin");
        WriteWholeFile(path, *stream);
        LIBFILE file(path.c_str());
        ASSERT_EQ(file.Open(kFileOpenRead), 0);
        file.version = kCurrentFileVersion;
        const Reading plain = ReadFrom(file, 0);
        // Both streams hold the same nine complete packets and differ in how they end, with status
        // 0 or with the error of the cut entry.
        ASSERT_EQ(plain.packets.size(), 9u);
        EXPECT_EQ(plain.status == 0, stream == &whole);
        // The offset just behind the first packet, where a walk from inside the stream can start.
        const int32_t second = int32_t(PacketBytes(holder).size());
        {
            const ParsedPacketKeeper keeper(file);
            // Two keepers on one file at the same time must not disturb each other or the
            // readings.
            const ParsedPacketKeeper another(file);
            EXPECT_EQ(ReadFrom(file, 0), plain);
            // The walk is repeated because a first pass under the keeper and one over packets
            // already kept could take different ways.
            EXPECT_EQ(ReadFrom(file, 0), plain);
            // A walk from inside the stream meets the same packets there.
            Reading later = plain;
            // Places are offsets in the file, not steps of the walk, so dropping the first packet
            // and its place gives the expected result for a start at the second packet.
            later.packets.erase(later.packets.begin());
            later.places.erase(later.places.begin());
            EXPECT_EQ(ReadFrom(file, second), later);
            EXPECT_EQ(ReadFrom(file, second), later);
        }
        EXPECT_EQ(ReadFrom(file, 0), plain);
        file.Close();
        std::remove(path.c_str());
    }
}

// Concerns who owns a packet while readings are kept: a copied cursor, the file's cursor and the
// keeper may all have to do with one reading, and letting go of one must not take the packet from
// another.
TEST(PacketFactory, ACursorOfAKeptReadingKeepsItsPacketThroughTheWalkAndPastTheKeeper)
{
    FRAMEDURA duration;
    duration.measure = 5;
    duration.duration = 3072;
    MSPECLIB spec;
    spec.measure = 6;
    spec.record.beats = 3;
    std::vector<uint8_t> bytes = PacketBytes(duration);
    const std::vector<uint8_t> second = PacketBytes(spec);
    bytes.insert(bytes.end(), second.begin(), second.end());
    bytes.push_back(0);
    bytes.push_back(0);
    const std::string path = WorkFile("lent_packets.bin");
    WriteWholeFile(path, bytes);
    LIBFILE file(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    file.version = kCurrentFileVersion;
    LibPacketCursor heldOn;
    {
        const ParsedPacketKeeper keeper(file);
        ASSERT_EQ(file.Seek(0), 0);
        ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
        // A copy made at the first packet still holds it while the walk goes
        // on, goes back and reads it again.
        LibPacketCursor atFirst = file.cursor;
        ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
        // Going back makes the file's cursor read the very packet the copy still holds.
        ASSERT_EQ(file.Seek(0), 0);
        ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
        ASSERT_TRUE(atFirst.packet && file.cursor.packet);
        EXPECT_EQ(PacketBytes(*atFirst.packet), PacketBytes(duration));
        EXPECT_EQ(PacketBytes(*file.cursor.packet), PacketBytes(duration));
        atFirst.Clear();
        EXPECT_EQ(PacketBytes(*file.cursor.packet), PacketBytes(duration)) << "a copy let go of, the reading stays";
        // Leaves the file's cursor on the measure packet when the keeper is destroyed at the end
        // of this block.
        ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
    }
    // The keeper gone, the file's cursor still holds the measure it read, as
    // its own: a copy of it and the next reading work as without a keeper.
    ASSERT_TRUE(file.cursor.packet);
    EXPECT_EQ(file.cursor.packet->packetType, kMspecLibType);
    EXPECT_EQ(PacketBytes(*file.cursor.packet), PacketBytes(spec));
    // The copy must keep the measure when the next read replaces the file's packet with the end
    // packet.
    heldOn = file.cursor;
    ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
    ASSERT_TRUE(heldOn.packet);
    EXPECT_EQ(PacketBytes(*heldOn.packet), PacketBytes(spec));
    file.Close();
    std::remove(path.c_str());
}

TEST(PacketFactory, OlderOptionRecordsCarryTheirFlagsToRecord55)
{
    // Makes the bytes of a record with six words, filled from the front with those given; the rest
    // stay zero.
    auto record = [](uint16_t tag, std::initializer_list<int16_t> words) {
        int16_t payload[6] = {};
        int i = 0;
        for (int16_t w : words)
            payload[i++] = w;
        return PacketBytes(OTLIB(tag, 0, payload));
    };
    std::vector<uint8_t> bytes;
    // Record 55 comes last because it collects the flags of the records read before it. In front
    // of them it would have nothing to take over.
    for (const auto& packet : {record(23, {0, 0, 0, 0, 0, 1}), record(30, {0, 0, 0, 0, 1, 0}),
                               record(36, {1, 0, 0, 0, 0, 1}), record(55, {0, 1, 0, 0, 0, 0})})
        bytes.insert(bytes.end(), packet.begin(), packet.end());
    int32_t status = 1;
    // All four must go through one file's cursor, since the flags are carried from packet to
    // packet. Version 0x05000001 is old enough for that, yet past the files with a fixed record
    // after each code.
    const auto packets = ReadAll(bytes, false, 0x05000001, &status);
    ASSERT_EQ(packets.size(), 4u);
    int16_t words[6];
    std::memcpy(words, static_cast<const OTLIB&>(*packets[3]).payload, sizeof words);
    // The bits add up to 0x015F; several of them overlap, as 0x0008 and 0x0002 are already in
    // 0x001A.
    EXPECT_EQ(uint16_t(words[1]), 0x001A | 0x0008 | 0x0001 | 0x0100 | 0x0040 | 0x0002 | 0x0004);
    std::memcpy(words, static_cast<const OTLIB&>(*packets[0]).payload, sizeof words);
    // Written as 1 and read as 0: the flag is taken out of the older record, not merely copied.
    EXPECT_EQ(words[5], 0);
}

}  // namespace packet_factory_test

namespace packet_factory_test {

// Files below 0x05000000 carry a fixed 24-byte record after each code,
// which fills the packet before its own Read.
TEST(PacketFactory, OldFixedRecordsFillThePacketBeforeItsRead)
{
    std::vector<uint8_t> bytes = {0x44, 0x23};  // frame duration, "#D"
    std::vector<uint8_t> record(24, 0);
    record[0] = 5;  // word 1: the measure
    record[2] = 2;  // word 2: the staff
    record[4] = 0x00;
    record[5] = 0x0C;  // bytes 6 to 9: 3072
    bytes.insert(bytes.end(), record.begin(), record.end());
    // Measure 6, staff 3 and duration 2048 all differ from the 5, 2 and 3072 of the fixed record,
    // so the values show which of the two was read last.
    const std::vector<uint8_t> own = {6, 0, 3, 0, 0x00, 0x08, 0, 0};  // what the packet's Read takes
    bytes.insert(bytes.end(), own.begin(), own.end());
    int32_t status = 1;
    int32_t consumed = 0;
    std::unique_ptr<LIBPACKET> packet(ReadBack(bytes, false, 0x04000000, &status, &consumed));
    ASSERT_EQ(status, 0);
    auto& duration = dynamic_cast<FRAMEDURA&>(*packet);
    // Code, fixed record and the packet's own eight bytes: 34 in all.
    EXPECT_EQ(consumed, 2 + 24 + 8);
    EXPECT_EQ(duration.measure, 6);
    EXPECT_EQ(duration.staff, 3);
    EXPECT_EQ(duration.duration, 2048);

    // A fixed record cut short answers the read's error and no packet.
    bytes.resize(2 + 10);
    std::unique_ptr<LIBPACKET> cut(ReadBack(bytes, false, 0x04000000, &status));
    // The status still held 0 from the first reading, so this error comes from the second.
    EXPECT_EQ(status, kFileErrorEndOfFile);
    EXPECT_EQ(cut, nullptr);
}

TEST(PacketFactory, AnOlderPercussionMapTakesFourWordsOfEachNote)
{
    // Map id, name length 4, "Kit", one note of the older form (2 + 49 + 10
    // bytes on a Windows writer's file).
    std::vector<uint8_t> bytes = {0x52, 0x23, 1, 0, 4, 0, 'K', 'i', 't', 0, 1, 0, 0, 0};
    std::vector<uint8_t> note(2 + 49 + 10, 0);
    const uint8_t words[8] = {35, 0, 1, 0, 2, 0, 3, 0};
    // The note's words start behind its first 2 + 49 bytes. Five words fit there, at 51, 53, 55,
    // 57 and 59, and this fills the first four.
    std::memcpy(note.data() + 51, words, 8);
    note[59] = 9;  // the fifth word is not taken
    bytes.insert(bytes.end(), note.begin(), note.end());
    int32_t status = 1;
    std::unique_ptr<LIBPACKET> packet(ReadBack(bytes, false, 0x0E000000, &status));
    ASSERT_EQ(status, 0);
    auto& map = dynamic_cast<DRUMMAPLIB&>(*packet);
    EXPECT_EQ(map.mapId, 1) << "the map keeps the id it was written with";
    EXPECT_STREQ(map.name, "Kit");
    ASSERT_EQ(map.notes.size(), 1u);
    EXPECT_EQ(map.notes[0][0], 35);
    EXPECT_EQ(map.notes[0][3], 3);
    // The fifth word was 9 in the file; the map shows 0 for it.
    EXPECT_EQ(map.notes[0][4], 0);
}

}  // namespace packet_factory_test
