// Walking and writing RIFF and AIFF chunks on memory files built byte by
// byte.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zalib/chunk_file.h"
#include "zalib/za_file.h"

namespace test_chunk_file {

using zaLib::ChunkFile;
using zaLib::ChunkInfo;
using zaLib::MakeChunkId;
using Bytes = std::vector<uint8_t>;

void AddId(Bytes& b, const char* id)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(id[i]));
}

void AddLe32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// A chunk with little-endian size, its data and a pad byte when odd.
void AddChunk(Bytes& b, const char* id, const Bytes& data)
{
    AddId(b, id);
    // The stored size leaves out the pad byte: a LIST with 5 bytes of data stores 5 but takes 14
    // bytes in the file, 8 for the header, 5 for the data and 1 for the pad.
    AddLe32(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() % 2 != 0)
        b.push_back(0);
}

// RIFF/WAVE holding "fmt " (16 bytes), "LIST" of odd size 5 with its pad,
// then "data" of 4 bytes.
Bytes WaveWithOddList()
{
    // The body is built first because the RIFF header needs its size: 4 for WAVE, 24 for "fmt ",
    // 14 for LIST and 12 for data make 54, so the whole file has 62 bytes.
    Bytes body;
    AddId(body, "WAVE");
    AddChunk(body, "fmt ", Bytes(16, 0x11));
    Bytes list;
    AddId(list, "INFO");
    list.push_back('x');
    AddChunk(body, "LIST", list);
    AddChunk(body, "data", Bytes{1, 2, 3, 4});
    Bytes file;
    AddId(file, "RIFF");
    AddLe32(file, uint32_t(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

Bytes ReadBack(zaLib::zaFile& file)
{
    Bytes bytes(size_t(file.GetSize()));
    file.SeekAbsolute(0);
    file.Read(bytes.data(), int32_t(bytes.size()));
    return bytes;
}

class ChunkFileTest : public testing::Test {
protected:
    // Must run before a ChunkFile is made over the file, since the file's size at that moment
    // limits its searches. The last seek puts the position back on the first header.
    void Load(const Bytes& bytes)
    {
        ASSERT_TRUE(file.Create());
        ASSERT_EQ(file.Write(bytes.data(), int32_t(bytes.size())), int32_t(bytes.size()));
        ASSERT_TRUE(file.SeekAbsolute(0));
    }
    // The name carries the running test's name, so two tests of this fixture never use the same
    // one. GoogleTest sets the current test before it constructs the fixture, so it can be read
    // here.
    zaLib::zaMemFile file{(std::string("chunks_") + testing::UnitTest::GetInstance()->current_test_info()->name()).c_str()};
};

TEST_F(ChunkFileTest, DescendingIntoTheWaveFormLandsAfterItsFormType)
{
    const Bytes bytes = WaveWithOddList();
    Load(bytes);
    ChunkFile chunks(file);
    ChunkInfo riff;
    riff.flags = zaLib::kChunkLittleEndian;
    riff.formType = MakeChunkId('W', 'A', 'V', 'E');
    ASSERT_EQ(chunks.Descend(&riff, nullptr, zaLib::kChunkFindRiff), zaLib::kChunkOk);
    // Id, size and form type take 4 bytes each. The data offset stays at 8, before the form type,
    // because the chunk's size counts the form type too.
    EXPECT_EQ(chunks.Tell(), 12);
    EXPECT_EQ(riff.dataOffset, 8);
    EXPECT_EQ(riff.size, int32_t(bytes.size()) - 8);
    EXPECT_EQ(riff.id, zaLib::kChunkIdRiff);
}

TEST_F(ChunkFileTest, DescendingToDataSkipsEarlierChunksAndTheOddChunksPad)
{
    Load(WaveWithOddList());
    ChunkFile chunks(file);
    ChunkInfo riff;
    riff.flags = zaLib::kChunkLittleEndian;
    riff.formType = MakeChunkId('W', 'A', 'V', 'E');
    ASSERT_EQ(chunks.Descend(&riff, nullptr, zaLib::kChunkFindRiff), zaLib::kChunkOk);
    ChunkInfo data;
    data.flags = zaLib::kChunkLittleEndian;
    data.id = MakeChunkId('d', 'a', 't', 'a');
    // The search starts at 12, passes "fmt " to 36 and LIST to 50: LIST's data ends at 49 and its
    // pad takes one more byte. If the pad were not counted, the next header would be read one byte
    // early and "data" missed.
    ASSERT_EQ(chunks.Descend(&data, &riff, zaLib::kChunkFindId), zaLib::kChunkOk);
    EXPECT_EQ(data.size, 4);
    EXPECT_EQ(data.formType, 0u);
    uint8_t read[4] = {};
    ASSERT_EQ(chunks.Read(read, 4), 4);
    EXPECT_EQ(read[0], 1);
    EXPECT_EQ(read[3], 4);
}

TEST_F(ChunkFileTest, AMissingChunkAnswers265AtTheEndOfItsParent)
{
    Bytes bytes = WaveWithOddList();
    const int32_t riffEnd = int32_t(bytes.size());
    // Bytes after the RIFF chunk are not the parent's.
    AddChunk(bytes, "cue ", Bytes(4, 0));
    Load(bytes);
    ChunkFile chunks(file);
    ChunkInfo riff;
    riff.flags = zaLib::kChunkLittleEndian;
    riff.formType = MakeChunkId('W', 'A', 'V', 'E');
    ASSERT_EQ(chunks.Descend(&riff, nullptr, zaLib::kChunkFindRiff), zaLib::kChunkOk);
    ChunkInfo cue;
    cue.flags = zaLib::kChunkLittleEndian;
    cue.id = MakeChunkId('c', 'u', 'e', ' ');
    // The chunk does exist in the file, at 62, but that is where the parent ends. The search has
    // to stop there and not at the end of the file, and the record keeps its zero offset and size.
    EXPECT_EQ(chunks.Descend(&cue, &riff, zaLib::kChunkFindId), zaLib::kChunkNotFound);
    EXPECT_EQ(chunks.Tell(), riffEnd);
    EXPECT_EQ(cue.dataOffset, 0);
    EXPECT_EQ(cue.size, 0);
}

TEST_F(ChunkFileTest, APositionBeforeTheParentsDataAnswers265AtOnce)
{
    Load(WaveWithOddList());
    ChunkFile chunks(file);
    ChunkInfo riff;
    riff.flags = zaLib::kChunkLittleEndian;
    riff.formType = MakeChunkId('W', 'A', 'V', 'E');
    ASSERT_EQ(chunks.Descend(&riff, nullptr, zaLib::kChunkFindRiff), zaLib::kChunkOk);
    // Position 4 lies before the parent's data offset of 8, so the search gives up and leaves the
    // position alone.
    ASSERT_TRUE(chunks.Seek(4));
    ChunkInfo any;
    any.flags = zaLib::kChunkLittleEndian;
    EXPECT_EQ(chunks.Descend(&any, &riff, 0), zaLib::kChunkNotFound);
    EXPECT_EQ(chunks.Tell(), 4);
}

TEST_F(ChunkFileTest, MissingRecordsAnswerTheirCodes)
{
    Load(Bytes{});
    ChunkFile chunks(file);
    EXPECT_EQ(chunks.Descend(nullptr, nullptr, 0), zaLib::kChunkNoRecordToRead);
    EXPECT_EQ(chunks.CreateChunk(nullptr, 0), zaLib::kChunkNoRecordToWrite);
    EXPECT_EQ(chunks.Ascend(nullptr, 0), zaLib::kChunkNoRecordToWrite);
}

TEST_F(ChunkFileTest, ChunksWhoseSizesRunPastTheFileEndTheSearch)
{
    Bytes bytes;
    AddId(bytes, "junk");
    // The next header would lie at 8 + 0x7FFFFFF0, far beyond the 12 bytes of this file, so the
    // search has to end there.
    AddLe32(bytes, 0x7FFFFFF0);
    AddId(bytes, "neg ");
    Load(bytes);
    ChunkFile chunks(file);
    ChunkInfo info;
    info.flags = zaLib::kChunkLittleEndian;
    info.id = MakeChunkId('d', 'a', 't', 'a');
    EXPECT_EQ(chunks.Descend(&info, nullptr, zaLib::kChunkFindId), zaLib::kChunkNotFound);
}

TEST_F(ChunkFileTest, CreatedWaveChunksGetTheirSizesAndPadOnTheWayOut)
{
    ASSERT_TRUE(file.Create());
    ChunkFile chunks(file);
    ChunkInfo riff;
    riff.flags = zaLib::kChunkLittleEndian;
    riff.formType = MakeChunkId('W', 'A', 'V', 'E');
    ASSERT_EQ(chunks.CreateChunk(&riff, zaLib::kChunkFindRiff), zaLib::kChunkOk);
    EXPECT_EQ(riff.id, zaLib::kChunkIdRiff);
    EXPECT_EQ(riff.dataOffset, 8);

    ChunkInfo fmt;
    fmt.flags = zaLib::kChunkLittleEndian;
    fmt.id = MakeChunkId('f', 'm', 't', ' ');
    ASSERT_EQ(chunks.CreateChunk(&fmt, 0), zaLib::kChunkOk);
    const Bytes format(18, 0x22);
    ASSERT_EQ(chunks.Write(format.data(), 18), 18);
    // Chunks are closed from the inside out. Ascend settles the size from what was written since
    // the header, so the RIFF record comes last, when both inner chunks are complete.
    ASSERT_EQ(chunks.Ascend(&fmt, 0), zaLib::kChunkOk);
    EXPECT_EQ(fmt.size, 18);
    EXPECT_EQ(fmt.flags & zaLib::kChunkCreated, 0u);

    ChunkInfo data;
    data.flags = zaLib::kChunkLittleEndian;
    data.id = MakeChunkId('d', 'a', 't', 'a');
    ASSERT_EQ(chunks.CreateChunk(&data, 0), zaLib::kChunkOk);
    ASSERT_EQ(chunks.Write("abc", 3), 3);
    ASSERT_EQ(chunks.Ascend(&data, 0), zaLib::kChunkOk);
    EXPECT_EQ(data.size, 3);

    ASSERT_EQ(chunks.Ascend(&riff, 0), zaLib::kChunkOk);
    // 4 for the form type, 8 + 18 for "fmt " and 8 + 3 + 1 for data make 42. The pad counts in the
    // parent's size, though not in that of its own chunk, which stays 3.
    EXPECT_EQ(riff.size, 42);
    EXPECT_EQ(chunks.Tell(), 50);

    Bytes expected;
    AddId(expected, "RIFF");
    AddLe32(expected, 42);
    AddId(expected, "WAVE");
    AddChunk(expected, "fmt ", format);
    AddChunk(expected, "data", Bytes{'a', 'b', 'c'});
    EXPECT_EQ(ReadBack(file), expected);
}

TEST_F(ChunkFileTest, UnpaddedChunksGetNoPadByte)
{
    ASSERT_TRUE(file.Create());
    ChunkFile chunks(file);
    ChunkInfo info;
    // The lowest flag bit turns padding off: 8 header bytes and 3 of data give 11, where a padded
    // chunk would take 12.
    info.flags = zaLib::kChunkLittleEndian | 1;
    info.id = MakeChunkId('o', 'd', 'd', ' ');
    ASSERT_EQ(chunks.CreateChunk(&info, 0), zaLib::kChunkOk);
    ASSERT_EQ(chunks.Write("xyz", 3), 3);
    ASSERT_EQ(chunks.Ascend(&info, 0), zaLib::kChunkOk);
    EXPECT_EQ(file.GetSize(), 11);
}

TEST_F(ChunkFileTest, WithoutTheLittleEndianBitSizesAreWrittenBigEndianAndReadBack)
{
    ASSERT_TRUE(file.Create());
    ChunkFile chunks(file);
    ChunkInfo form;
    form.id = MakeChunkId('F', 'O', 'R', 'M');
    // Created without kChunkFindRiff, so no form type is written and the size is just the word and
    // the dword, 2 + 4 = 6.
    ASSERT_EQ(chunks.CreateChunk(&form, 0), zaLib::kChunkOk);
    ASSERT_TRUE(chunks.WriteWord(0x0102));
    ASSERT_TRUE(chunks.WriteDword(0x03040506));
    ASSERT_EQ(chunks.Ascend(&form, 0), zaLib::kChunkOk);
    EXPECT_EQ((Bytes{'F', 'O', 'R', 'M', 0, 0, 0, 6, 1, 2, 3, 4, 5, 6}), ReadBack(file));

    // A chunk file searches no further than the size the file had when it
    // was made.
    ASSERT_TRUE(file.SeekAbsolute(0));
    ChunkFile reader(file);
    ChunkInfo found;
    found.id = form.id;
    ASSERT_EQ(reader.Descend(&found, nullptr, zaLib::kChunkFindId), zaLib::kChunkOk);
    EXPECT_EQ(found.size, 6);
    EXPECT_EQ(reader.ReadWord(), 0x0102);
    EXPECT_EQ(reader.ReadDword(), 0x03040506);
}

TEST_F(ChunkFileTest, ReadsPastTheEndAnswerTheMissingBytesAsZero)
{
    Load(Bytes{0x34});
    ChunkFile chunks(file);
    ChunkInfo info;
    info.flags = zaLib::kChunkLittleEndian;
    chunks.Descend(&info, nullptr, 0);
    ASSERT_TRUE(chunks.Seek(0));
    // The one byte present is the low half of a little-endian word and the missing high half
    // counts as zero. In big-endian order the same byte would give 0x3400.
    EXPECT_EQ(chunks.ReadWord(), 0x34);
    EXPECT_EQ(chunks.ReadDword(), 0);
}

struct VarLenCase {
    uint32_t value;
    Bytes bytes;
};

TEST_F(ChunkFileTest, NumbersOf7BitGroupsRoundTrip)
{
    // Groups run from the highest to the lowest, and the top bit of a byte says that another
    // follows. 128 splits into the groups 1 and 0, hence 0x81 0x00; 32 set bits split into 4 + 4 *
    // 7, hence the leading 0x8F.
    const VarLenCase cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x81, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
        {0xFFFFFFFF, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const VarLenCase& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(file.Create());
        ChunkFile chunks(file);
        ASSERT_TRUE(chunks.WriteVarLen(c.value));
        EXPECT_EQ(ReadBack(file), c.bytes);
        ASSERT_TRUE(chunks.Seek(0));
        EXPECT_EQ(chunks.ReadVarLen(), c.value);
    }
}

TEST_F(ChunkFileTest, ANumberCutOffByTheFileEndStopsThere)
{
    Load(Bytes{0x81, 0x80});
    ChunkFile chunks(file);
    // Both bytes announce a further one, but the file ends: the groups 1 and 0 read so far give 1
    // * 128 + 0.
    EXPECT_EQ(chunks.ReadVarLen(), 128u);
    EXPECT_EQ(chunks.Tell(), 2);
}

TEST(ChunkBits, SetTestAndClearOnlyTheNamedBit)
{
    uint32_t word = 0;
    ChunkFile::SetBit(word, 29);
    EXPECT_EQ(word, zaLib::kChunkLittleEndian);
    EXPECT_TRUE(ChunkFile::TestBit(word, 29));
    EXPECT_FALSE(ChunkFile::TestBit(word, 28));
    // Bit 32 is outside the word and must change nothing. If the shift wrapped round to bit 0, the
    // last comparison with 0 would fail.
    ChunkFile::SetBit(word, 32);
    EXPECT_FALSE(ChunkFile::TestBit(word, 32));
    ChunkFile::ClearBit(word, 29);
    EXPECT_EQ(word, 0u);
}

}  // namespace test_chunk_file
