// zaLib::ChunkFile: walks and writes the chunk structure of RIFF files
// (WAVE, SoundFont 2; sizes little-endian) and AIFF files (sizes
// big-endian) on an open zaFile: descend into a chunk found by identifier or
// form type, ascend out of it (to its end, or writing its size when it was
// created here), create a chunk whose size is filled in on the way out. It
// also reads and writes 16- and 32-bit numbers in the chunk's byte order and
// the MIDI file format's numbers of 7-bit groups.
//
// Failures are result codes; read and write failures of the file itself are
// not reported by Descend, CreateChunk and Ascend (a truncated file just ends
// a search with kChunkNotFound).
#pragma once

#include <cstdint>

namespace zaLib {

class zaFile;

// The four identifier characters, the first in the most significant byte.
constexpr uint32_t MakeChunkId(char a, char b, char c, char d)
{
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) |
           uint32_t(uint8_t(d));
}

constexpr uint32_t kChunkIdRiff = MakeChunkId('R', 'I', 'F', 'F');
constexpr uint32_t kChunkIdList = MakeChunkId('L', 'I', 'S', 'T');

// ChunkInfo::flags.
constexpr uint32_t kChunkLittleEndian = 0x20000000;  // RIFF; clear: AIFF (big-endian)
constexpr uint32_t kChunkCreated = 0x10000000;       // created here, not yet ascended
constexpr uint32_t kChunkUnpadded = 0x0000000F;      // any bit set: no pad byte after odd data

// Operation flags of CreateChunk and Descend.
constexpr uint32_t kChunkFindId = 0x10;
constexpr uint32_t kChunkFindRiff = 0x20;
constexpr uint32_t kChunkFindList = 0x40;

// Results.
constexpr int32_t kChunkOk = 0;
constexpr int32_t kChunkNoRecordToWrite = 262;  // CreateChunk or Ascend without a record
constexpr int32_t kChunkNoRecordToRead = 263;   // Descend without a record
constexpr int32_t kChunkNotFound = 265;         // nothing matched before the parent's or file's end

struct ChunkInfo {
    uint32_t id = 0;
    // Data bytes, without the 8-byte header and without a pad byte.
    int32_t size = 0;
    // For "RIFF" and "LIST": the form type after the size; else 0.
    uint32_t formType = 0;
    // File offset just after the size field.
    int32_t dataOffset = 0;
    uint32_t flags = 0;
};

class ChunkFile {
public:
    // The file stays the caller's, open and positioned as the caller left it;
    // its size is taken now and bounds every search.
    explicit ChunkFile(zaFile& file);

    int32_t CreateChunk(ChunkInfo* info, uint32_t flags);
    // flags takes 0.
    int32_t Ascend(ChunkInfo* info, uint32_t flags);
    // Searches from the current position, inside the parent's data when a
    // parent is given.
    int32_t Descend(ChunkInfo* info, const ChunkInfo* parent, uint32_t flags);

    int32_t Tell();
    bool Seek(int32_t offset);
    bool Skip(int32_t delta);
    int32_t Read(void* buffer, int32_t count);
    int32_t Write(const void* data, int32_t count);

    // In the byte order of the last record given to CreateChunk or Descend.
    // Bytes missing at the end of the file read as zero.
    uint16_t ReadWord();
    int32_t ReadDword();
    bool WriteWord(uint16_t value);
    bool WriteDword(int32_t value);

    // A number of 7-bit groups, most significant first, every byte but the
    // last with bit 7 set. Reading stops at the file's end as well.
    uint32_t ReadVarLen();
    bool WriteVarLen(uint32_t value);

    // Bits numbered 0 (least significant) to 31; other numbers test false
    // and change nothing.
    static bool TestBit(uint32_t word, int32_t bit);
    static void SetBit(uint32_t& word, int32_t bit);
    static void ClearBit(uint32_t& word, int32_t bit);

    bool IsLittleEndian() const { return littleEndian; }

private:
    bool WriteId(uint32_t id);
    uint32_t ReadId();

    zaFile& file;
    int32_t fileSize = 0;
    bool littleEndian = true;
};

}  // namespace zaLib
