/*
 * Walks and writes sequences of chunks, made of an identifier, a 32-bit size and data, through the
 * file's own position. Descend steps from header to header until one matches and leaves the
 * position in its data; Ascend moves to the chunk's end, and for a chunk from CreateChunk first
 * writes the measured size. ChunkInfo carries the offset and flags between those calls. The byte
 * order is state set by the last CreateChunk or Descend, and the 16- and 32-bit readers and
 * writers follow it.
 */
#include "zalib/chunk_file.h"

#include <algorithm>
#include <limits>

#include "zalib/za_file.h"

namespace zaLib {

namespace {

constexpr int32_t kHeaderBytes = 8;
constexpr int32_t kFormTypeBytes = 4;

bool HasFormType(uint32_t id)
{
    return id == kChunkIdRiff || id == kChunkIdList;
}

bool Padded(uint32_t flags)
{
    return (flags & kChunkUnpadded) == 0;
}

// Offsets beyond what a 32-bit file offset holds end a walk instead of
// wrapping into the file's beginning.
int64_t ChunkEnd(int64_t dataOffset, int64_t size, bool padded)
{
    // The pad depends on whether the end offset is odd, not the size: 101 bytes of data at 46 end
    // at 147, so the next chunk is at 148.
    int64_t end = dataOffset + size;
    if (padded && (end & 1) != 0)
        ++end;
    return end;
}

bool Matches(uint32_t searchFlags, const ChunkInfo& wanted, uint32_t id, uint32_t formType)
{
    // Without a search bit, or with several at once, the default takes the next chunk whatever it
    // is.
    switch (searchFlags & 0xF0) {
    case kChunkFindId:
        return id == wanted.id;
    case kChunkFindRiff:
        return id == kChunkIdRiff && formType == wanted.formType;
    case kChunkFindList:
        return id == kChunkIdList && formType == wanted.formType;
    default:
        return true;
    }
}

}  // namespace

ChunkFile::ChunkFile(zaFile& file) : file(file), fileSize(std::max<int32_t>(file.GetSize(), 0)) {}

int32_t ChunkFile::CreateChunk(ChunkInfo* info, uint32_t flags)
{
    if (info == nullptr)
        return kChunkNoRecordToWrite;
    littleEndian = (info->flags & kChunkLittleEndian) != 0;
    if (flags & kChunkFindRiff)
        info->id = kChunkIdRiff;
    else if (flags & kChunkFindList)
        info->id = kChunkIdList;
    WriteId(info->id);
    // A placeholder: Ascend writes the real size.
    WriteDword(info->size);
    // The size field is thus at dataOffset - 4, where Ascend finds it. The form type comes after
    // this offset and counts in the size.
    info->dataOffset = Tell();
    if (flags & (kChunkFindRiff | kChunkFindList))
        WriteId(info->formType);
    info->flags |= kChunkCreated;
    return kChunkOk;
}

int32_t ChunkFile::Ascend(ChunkInfo* info, uint32_t /*flags*/)
{
    if (info == nullptr)
        return kChunkNoRecordToWrite;
    int64_t end = int64_t(info->dataOffset) + info->size;
    const bool padded = Padded(info->flags);
    if (info->flags & kChunkCreated) {
        // The caller must stand at the end of the data. The pad byte written below is left out of
        // the size.
        end = Tell();
        info->size = int32_t(end - info->dataOffset);
        if (padded && (end & 1) != 0) {
            const uint8_t pad = 0;
            Write(&pad, 1);
        }
        Seek(info->dataOffset - 4);
        WriteDword(info->size);
        // Makes a second Ascend just move to the end and write nothing.
        info->flags &= ~kChunkCreated;
    }
    end = ChunkEnd(end, 0, padded);
    Seek(int32_t(std::min<int64_t>(end, std::numeric_limits<int32_t>::max())));
    return kChunkOk;
}

int32_t ChunkFile::Descend(ChunkInfo* info, const ChunkInfo* parent, uint32_t flags)
{
    if (info == nullptr)
        return kChunkNoRecordToRead;
    littleEndian = (info->flags & kChunkLittleEndian) != 0;
    int64_t pos = Tell();
    int64_t lo = pos;
    int64_t hi = fileSize;
    if (parent != nullptr) {
        const int64_t dataStart = int64_t(parent->dataOffset) + (HasFormType(parent->id) ? kFormTypeBytes : 0);
        // A position before the parent's data makes lo exceed pos, so the search ends at once; one
        // further in leaves out the children already passed.
        lo = std::max(lo, dataStart);
        hi = std::min(hi, int64_t(parent->dataOffset) + std::max(parent->size, 0));
    }
    const bool padded = Padded(info->flags);
    while (pos >= lo && pos < hi) {
        uint8_t header[kHeaderBytes];
        if (Read(header, kHeaderBytes) != kHeaderBytes)
            break;
        const uint32_t id = (uint32_t(header[0]) << 24) | (uint32_t(header[1]) << 16) |
                            (uint32_t(header[2]) << 8) | uint32_t(header[3]);
        const uint32_t rawSize =
            littleEndian ? (uint32_t(header[4]) | (uint32_t(header[5]) << 8) | (uint32_t(header[6]) << 16) |
                            (uint32_t(header[7]) << 24))
                         : ((uint32_t(header[4]) << 24) | (uint32_t(header[5]) << 16) |
                            (uint32_t(header[6]) << 8) | uint32_t(header[7]));
        // A size with the top bit set, such as 0xFFFFFFFF, turns negative and is taken as 0, so
        // the walk goes forward to the next header rather than back.
        const int32_t size = std::max(int32_t(rawSize), 0);
        const int32_t dataOffset = Tell();
        if (dataOffset < 0)
            break;
        uint32_t formType = 0;
        // Reading it also leaves a matched RIFF or LIST at its first child, 4 bytes after
        // dataOffset.
        if (HasFormType(id))
            formType = ReadId();
        if (Matches(flags, *info, id, formType)) {
            info->id = id;
            info->size = size;
            info->formType = formType;
            info->dataOffset = dataOffset;
            return kChunkOk;
        }
        // Steps over the chunk whole, so chunks nested in a LIST are not searched.
        const int64_t end = ChunkEnd(dataOffset, size, padded);
        if (end > std::numeric_limits<int32_t>::max() || !Seek(int32_t(end)))
            break;
        pos = end;
    }
    // The record keeps the values it came with, but the position stays where the walk stopped.
    return kChunkNotFound;
}

int32_t ChunkFile::Tell()
{
    return file.Tell();
}

bool ChunkFile::Seek(int32_t offset)
{
    return file.SeekAbsolute(offset);
}

bool ChunkFile::Skip(int32_t delta)
{
    return file.SeekRelative(delta);
}

int32_t ChunkFile::Read(void* buffer, int32_t count)
{
    return file.Read(buffer, count);
}

int32_t ChunkFile::Write(const void* data, int32_t count)
{
    return file.Write(data, count);
}

uint16_t ChunkFile::ReadWord()
{
    uint8_t b[2] = {0, 0};
    Read(b, 2);
    return littleEndian ? uint16_t(b[0] | (b[1] << 8)) : uint16_t((b[0] << 8) | b[1]);
}

int32_t ChunkFile::ReadDword()
{
    uint8_t b[4] = {0, 0, 0, 0};
    Read(b, 4);
    const uint32_t value = littleEndian
                               ? (uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24))
                               : ((uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]));
    return int32_t(value);
}

bool ChunkFile::WriteWord(uint16_t value)
{
    const uint8_t b[2] = {littleEndian ? uint8_t(value) : uint8_t(value >> 8),
                          littleEndian ? uint8_t(value >> 8) : uint8_t(value)};
    return Write(b, 2) == 2;
}

bool ChunkFile::WriteDword(int32_t value)
{
    const uint32_t v = uint32_t(value);
    uint8_t b[4];
    for (int i = 0; i < 4; ++i) {
        // 176400 (0x0002B110) goes out as 10 B1 02 00, or as 00 02 B1 10 in big-endian order.
        const int shift = littleEndian ? 8 * i : 8 * (3 - i);
        b[i] = uint8_t(v >> shift);
    }
    return Write(b, 4) == 4;
}

uint32_t ChunkFile::ReadVarLen()
{
    uint32_t value = 0;
    uint8_t byte = 0;
    while (Read(&byte, 1) == 1) {
        // Bytes 81 48 give (1 << 7) | 0x48 = 200.
        value = (value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0)
            break;
    }
    return value;
}

bool ChunkFile::WriteVarLen(uint32_t value)
{
    // 32 bits need at most 5 groups of 7. They come out lowest first and are turned round below;
    // zero still makes one byte.
    uint8_t groups[5];
    int count = 0;
    do {
        groups[count++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    uint8_t bytes[5];
    for (int i = 0; i < count; ++i)
        bytes[i] = uint8_t(groups[count - 1 - i] | (i + 1 < count ? 0x80 : 0));
    return Write(bytes, count) == count;
}

bool ChunkFile::TestBit(uint32_t word, int32_t bit)
{
    // The range is tested first because shifting by 32 or more is undefined.
    return bit >= 0 && bit < 32 && (word & (1u << bit)) != 0;
}

void ChunkFile::SetBit(uint32_t& word, int32_t bit)
{
    if (bit >= 0 && bit < 32)
        word |= 1u << bit;
}

void ChunkFile::ClearBit(uint32_t& word, int32_t bit)
{
    if (bit >= 0 && bit < 32)
        word &= ~(1u << bit);
}

bool ChunkFile::WriteId(uint32_t id)
{
    // Identifiers ignore littleEndian: their characters stand in the same order in either kind of
    // file.
    const uint8_t b[4] = {uint8_t(id >> 24), uint8_t(id >> 16), uint8_t(id >> 8), uint8_t(id)};
    return Write(b, 4) == 4;
}

uint32_t ChunkFile::ReadId()
{
    uint8_t b[4] = {0, 0, 0, 0};
    Read(b, 4);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

}  // namespace zaLib
