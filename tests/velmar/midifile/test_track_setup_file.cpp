// Track setup files: written and read back through the file layer, in this
// platform's layout, in the other byte order, in the padded layout of the
// other platform and in the older container-less form.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "velmar/docfile/byte_order.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/midifile/track_setup_file.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/velmarfile.h"

namespace {

// After the kind text (32 bytes) and the banner (64 bytes).
constexpr size_t kHeaderLengthOffset = 96;

class TrackSetupFile : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works without the resource
    // library.
    void SetUp() override { ASSERT_TRUE(LoadResourceLibrary()); }
};

// Files go into the working directory under a name the test chooses. Names must differ between
// tests, since these may run at the same time in one folder.
std::string TestPath(const char* name)
{
    return (std::filesystem::current_path() / name).string();
}

// Binary mode keeps line-end bytes as they are. A file that cannot be opened gives an empty
// vector, not an error.
std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An existing file is cut to nothing first, so a shorter rewrite leaves no old tail. The stream
// closes on return, before the test opens the path for reading.
void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Fills a setup with values that differ by row, so a shifted or swapped row shows up: row 2 gets
// the name "Staff 3", clef 3 and position -480. The word 0x0102 has two different bytes and would
// read 0x0201 in the wrong order. staffCount must not exceed the rows the track has.
void FillSetup(MidiImportTrack* track, uint8_t source, int16_t mode, int16_t staffCount)
{
    track->sourceTracks[0] = source;
    track->channelFilters[0] = 3;
    track->mode = mode;
    track->staffCount = staffCount;
    track->ranges[0] = 60;
    track->ranges[1] = 48;
    track->soundingNotes[1][2].key = 77;
    track->soundingNotes[1][2].ended = 0x0102;
    for (int16_t i = 0; i < staffCount; ++i) {
        std::snprintf(track->staves[i].name, sizeof track->staves[i].name, "Staff %d", i + 1);
        track->staves[i].clef = int16_t(i + 1);
        track->staves[i].verticalPosition = int16_t(-240 * i);
        track->staves[i].transposition = 0x0102;
    }
    track->firstChannels[0] = 9;  // run-time: never stored
}

// Takes the leading bytes of the object as they lie in memory. This relies on the stored members
// coming first, in the file's layout, with run-time members such as firstChannels behind them; a
// new member placed among the stored ones would change the format.
std::vector<uint8_t> StoredBytes(const MidiImportTrack& track)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&track);
    return std::vector<uint8_t>(bytes, bytes + kMidiImportTrackStoredSize);
}

// A container header (from this platform's writer), the block 12 framing
// and the records as given.
std::vector<uint8_t> Container(const std::vector<uint8_t>& records, const char* platform, bool bigEndian)
{
    // Tests run as parallel processes in one folder: one header file each.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string("track_setup_header_") + (test ? test->name() : "none") + ".tmp";
    const std::string path = TestPath(name.c_str());
    VELMARFILE file(path.c_str());
    EXPECT_EQ(file.Open(kFileOpenWrite), 0);
    DocumentFileHeader header;
    header.WriteNew(file, kCurrentFileVersion);
    // Copies three characters without a terminator, so the caller must pass at least three. The
    // reader takes the row layout from this code: "MAC" stands for rows with a pad byte.
    std::memcpy(header.stamps[1].platformCode, platform, 3);
    // The header is made in this machine's order, so the big-endian form is produced by hand: the
    // flag is set and the three 32-bit words of each stamp are reversed.
    if (bigEndian) {
        header.flags[0] |= kHeaderFlagBigEndian;
        for (ApplicationStamp& stamp : header.stamps) {
            SwapWords32(&stamp.versionWord);
            SwapWords32(&stamp.applicationVersion);
            SwapWords32(&stamp.fileVersion);
        }
    }
    EXPECT_EQ(header.Write(file), 0);
    file.Close();
    std::vector<uint8_t> bytes = ReadAll(path);
    std::filesystem::remove(path);
    // Keeps just the header, so the block made below starts exactly at the first block's offset.
    bytes.resize(size_t(header.GetFirstBlockOffset()));
    // The header length is a 16-bit word at byte 96 (32 + 64). It is swapped in the finished
    // bytes, after the header object has used its own value to give the offset.
    if (bigEndian)
        std::swap(bytes[kHeaderLengthOffset], bytes[kHeaderLengthOffset + 1]);
    // The length in a block header counts the header itself. One record of 1190 bytes behind a
    // six-byte header gives 1196, or 0x04AC: the bytes are 0 12 0 0 4 172 in big-endian order and
    // 12 0 172 4 0 0 in the other.
    const uint32_t length = uint32_t(records.size()) + kDocumentBlockHeaderSize;
    if (bigEndian) {
        for (uint8_t b : {uint8_t(0), uint8_t(12), uint8_t(length >> 24), uint8_t(length >> 16),
                          uint8_t(length >> 8), uint8_t(length)})
            bytes.push_back(b);
    } else {
        for (uint8_t b : {uint8_t(12), uint8_t(0), uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16),
                          uint8_t(length >> 24)})
            bytes.push_back(b);
    }
    bytes.insert(bytes.end(), records.begin(), records.end());
    return bytes;
}

}  // namespace

TEST_F(TrackSetupFile, SavedSetupsLoadIntoAFreshImportWithTheirStoredPartsOnly)
{
    MidiFile source;
    FillSetup(source.GetOrCreateImportTrack(0), 0, 1, 3);
    // Index 5 leaves a gap after 0. Each record carries its own index, so the setup must come back
    // at 5 and not at the next free place.
    FillSetup(source.GetOrCreateImportTrack(5), 2, 2, 1);
    const std::string path = TestPath("track_setups_two.stv");
    VELMARFILE out(path.c_str());
    ASSERT_EQ(WriteTrackSetupFile(source, out), 0);

    const std::vector<uint8_t> bytes = ReadAll(path);
    VELMARFILE probe(path.c_str());
    int32_t kind = 0;
    ASSERT_EQ(probe.Open(kFileOpenRead), 0);
    DetectDocumentFileType(probe, &kind);
    int32_t length = 0;
    DocumentFileHeader header;
    ASSERT_EQ(header.Read(probe), 0);
    // The search begins where reading the header left the file, at the first block. The length it
    // answers leaves out the block header, unlike the one ReadDocumentBlockHeader gives.
    ASSERT_EQ(FindDocumentBlock(probe, kTrackSetupBlock, &length), 0);
    probe.Close();
    EXPECT_EQ(kind, kFileKindContainer12);
    // A record is a 2-byte index and 1188 stored bytes, 1190 together.
    EXPECT_EQ(length, 2 * 1190);

    MidiFile fresh;
    FillSetup(fresh.GetOrCreateImportTrack(7), 1, 0, 1);  // not in the file: gone after the load
    VELMARFILE in(path.c_str());
    ASSERT_EQ(ReadTrackSetupFile(fresh, in), 0);
    EXPECT_EQ(fresh.GetImportTrack(7), nullptr);
    for (int index : {0, 5}) {
        ASSERT_NE(fresh.GetImportTrack(index), nullptr);
        EXPECT_EQ(StoredBytes(*fresh.GetImportTrack(index)), StoredBytes(*source.GetImportTrack(index)));
        // The source holds 9 here, but the field is not in the file, so the loaded track shows -1.
        EXPECT_EQ(fresh.GetImportTrack(index)->firstChannels[0], -1);
    }
    EXPECT_EQ(fresh.GetImportTrack(0)->staffCount, 3);
    EXPECT_STREQ(fresh.GetImportTrack(0)->staves[2].name, "Staff 3");
    std::filesystem::remove(path);
    EXPECT_GT(bytes.size(), size_t(2 * 1190));
}

TEST_F(TrackSetupFile, NoSetupsWriteAnEmptyBlock)
{
    MidiFile empty;
    const std::string path = TestPath("track_setups_none.stv");
    VELMARFILE out(path.c_str());
    ASSERT_EQ(WriteTrackSetupFile(empty, out), 0);
    VELMARFILE probe(path.c_str());
    ASSERT_EQ(probe.Open(kFileOpenRead), 0);
    DocumentFileHeader header;
    ASSERT_EQ(header.Read(probe), 0);
    // Reading the header leaves the file at the first block, which makes this the block's start
    // for the size check below.
    const int32_t blockStart = probe.Tell();
    uint16_t type = 0;
    int32_t length = 0;
    ASSERT_EQ(ReadDocumentBlockHeader(probe, &type, &length), 0);
    EXPECT_EQ(type, kTrackSetupBlock);
    // The length counts the block header alone, and the file ends right behind it: no setups means
    // a block without records, not a missing block.
    EXPECT_EQ(length, kDocumentBlockHeaderSize);
    int32_t size = 0;
    probe.GetSize(&size);
    EXPECT_EQ(size, blockStart + kDocumentBlockHeaderSize);
    probe.Close();
    std::filesystem::remove(path);
}

TEST_F(TrackSetupFile, TheOtherByteOrderSwapsModeCountAndRowWords)
{
    MidiImportTrack plain;
    FillSetup(&plain, 1, 3, 2);
    MidiImportTrack swapped;
    // Only the stored part is copied and then swapped, which gives the bytes a big-endian machine
    // would write. The index in front is not part of the track and is written in that order by
    // hand.
    swapped.AssignStored(plain);
    swapped.SwapBytes();
    std::vector<uint8_t> records = {0, 4};  // index 4, big-endian
    const std::vector<uint8_t> stored = StoredBytes(swapped);
    records.insert(records.end(), stored.begin(), stored.end());
    const std::string path = TestPath("track_setups_swapped.stv");
    WriteAll(path, Container(records, "WIN", true));

    MidiFile midi;
    VELMARFILE in(path.c_str());
    ASSERT_EQ(ReadTrackSetupFile(midi, in), 0);
    const MidiImportTrack* loaded = midi.GetImportTrack(4);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->mode, 3);
    EXPECT_EQ(loaded->staffCount, 2);
    EXPECT_EQ(loaded->staves[1].clef, 2);
    // Without the swap on loading, -240 (0xFF10) would read as 0x10FF, which is 4351, and the
    // staff count of 2 as 512.
    EXPECT_EQ(loaded->staves[1].verticalPosition, -240);
    EXPECT_EQ(loaded->staves[0].transposition, 0x0102);
    EXPECT_EQ(loaded->ranges[0], 60);
    EXPECT_STREQ(loaded->staves[1].name, "Staff 2");
    std::filesystem::remove(path);
}

TEST_F(TrackSetupFile, TheOtherPlatformsRowsCarryAPadByte)
{
    MidiImportTrack plain;
    FillSetup(&plain, 2, 1, 1);
    const std::vector<uint8_t> stored = StoredBytes(plain);
    std::vector<uint8_t> records = {9, 0};
    // A record opens with 8 bytes that are the same in both layouts. Then come 64 rows of 5 bytes,
    // each followed here by one more byte, so the record grows by 64 bytes.
    records.insert(records.end(), stored.begin(), stored.begin() + 8);
    for (int row = 0; row < 64; ++row) {
        records.insert(records.end(), stored.begin() + 8 + row * 5, stored.begin() + 13 + row * 5);
        // The pad has a value of its own, so a reader that took it for data would fail the
        // comparison below.
        records.push_back(0xEE);
    }
    // The rows end at 8 + 64 * 5 = 328; the rest follows without padding.
    records.insert(records.end(), stored.begin() + 328, stored.end());
    const std::string path = TestPath("track_setups_padded.stv");
    // The bytes stay little-endian, so the padded rows are recognised by the platform code and not
    // by the byte order.
    WriteAll(path, Container(records, "MAC", false));

    MidiFile midi;
    VELMARFILE in(path.c_str());
    ASSERT_EQ(ReadTrackSetupFile(midi, in), 0);
    ASSERT_NE(midi.GetImportTrack(9), nullptr);
    // The expected track is built from the stored part only, as a load would leave it.
    MidiImportTrack expected;
    expected.AssignStored(plain);
    EXPECT_EQ(StoredBytes(*midi.GetImportTrack(9)), StoredBytes(expected));
    std::filesystem::remove(path);
}

TEST_F(TrackSetupFile, TheOlderFormLeadsWithARecordCount)
{
    MidiImportTrack plain;
    FillSetup(&plain, 3, 4, 1);
    const std::vector<uint8_t> stored = StoredBytes(plain);
    // The count is a 32-bit little-endian number at the very start, with no header or block before
    // the records. Each record is again a 2-byte index and the stored bytes.
    std::vector<uint8_t> bytes = {2, 0, 0, 0};
    for (uint8_t index : {uint8_t(1), uint8_t(200)}) {  // 200 lies outside the table: dropped
        bytes.push_back(index);
        bytes.push_back(0);
        bytes.insert(bytes.end(), stored.begin(), stored.end());
    }
    const std::string path = TestPath("track_setups_counted.dat");
    WriteAll(path, bytes);
    MidiFile midi;
    VELMARFILE in(path.c_str());
    ASSERT_EQ(ReadTrackSetupFile(midi, in), 0);
    ASSERT_NE(midi.GetImportTrack(1), nullptr);
    EXPECT_EQ(midi.GetImportTrack(1)->mode, 4);
    // Track 1 is present and the count is still 0, so a caller cannot use it to ask whether any
    // setup exists.
    EXPECT_EQ(midi.CountImportTracks(), 0);  // index 0 is empty

    // A count the file cannot hold fails without touching the setups.
    bytes[0] = 9;
    WriteAll(path, bytes);
    VELMARFILE again(path.c_str());
    EXPECT_EQ(ReadTrackSetupFile(midi, again), kFileErrorEndOfFile);
    EXPECT_NE(midi.GetImportTrack(1), nullptr);
    std::filesystem::remove(path);
}

TEST_F(TrackSetupFile, AnotherKindOfFileAnswersMinus12AndKeepsTheSetups)
{
    const std::string path = TestPath("track_setups_midi.mid");
    // A complete small MIDI file: format 0, one track, 96 ticks to the quarter, and a track of 4
    // bytes that holds just the end-of-track event. Zeros then fill it up to 64 bytes.
    std::vector<uint8_t> smf = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                                'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0};
    smf.resize(64, 0);
    WriteAll(path, smf);
    MidiFile midi;
    FillSetup(midi.GetOrCreateImportTrack(2), 0, 0, 1);
    VELMARFILE in(path.c_str());
    EXPECT_EQ(ReadTrackSetupFile(midi, in), kDocumentErrorUnknownKind);
    // The setup made before the load must survive, so the kind has to be checked before the old
    // setups are dropped.
    EXPECT_NE(midi.GetImportTrack(2), nullptr);
    std::filesystem::remove(path);
}

TEST_F(TrackSetupFile, ABlockCutInsideARecordIsRefused)
{
    MidiImportTrack plain;
    const std::vector<uint8_t> stored = StoredBytes(plain);
    std::vector<uint8_t> records = {0, 0};
    // The record has 102 of its 1190 bytes. The block length is written to match these 102, so the
    // framing is sound and the cut shows only when the record itself is read.
    records.insert(records.end(), stored.begin(), stored.begin() + 100);
    const std::string path = TestPath("track_setups_cut.stv");
    WriteAll(path, Container(records, "WIN", false));
    MidiFile midi;
    VELMARFILE in(path.c_str());
    // Only failure is required here; which error code comes back is left open.
    EXPECT_NE(ReadTrackSetupFile(midi, in), 0);
    std::filesystem::remove(path);
}
