// The chunk walker on any bytes. Byte 0 chooses the byte order (bit 0 set:
// little-endian, as RIFF) and whether each chunk's data is read as numbers of
// 7-bit groups (bit 1) or as words; the rest is the file. Every chunk is
// descended into, RIFF and LIST chunks walked to a bounded depth, each
// ascended out of again, and one search by identifier made from the start.
#include <cstddef>
#include <cstdint>

#include "zalib/chunk_file.h"
#include "zalib/za_file.h"

using zaLib::ChunkFile;
using zaLib::ChunkInfo;

namespace {

constexpr int kMaxDepth = 8;
constexpr int kReadsPerChunk = 4;

void Walk(ChunkFile& chunks, const ChunkInfo* parent, uint32_t order, bool varLen, int depth)
{
    for (;;) {
        ChunkInfo info;
        info.flags = order;
        const int32_t before = chunks.Tell();
        if (chunks.Descend(&info, parent, 0) != zaLib::kChunkOk)
            return;
        if (info.dataOffset < before)
            __builtin_trap();
        if ((info.id == zaLib::kChunkIdRiff || info.id == zaLib::kChunkIdList) && depth < kMaxDepth) {
            Walk(chunks, &info, order, varLen, depth + 1);
        } else {
            for (int i = 0; i < kReadsPerChunk; ++i) {
                if (varLen)
                    chunks.ReadVarLen();
                else
                    chunks.ReadDword();
            }
        }
        chunks.Ascend(&info, 0);
        // Every chunk ascended over moves the walk on, so it ends.
        if (chunks.Tell() <= before)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    const uint32_t order = (data[0] & 1) ? zaLib::kChunkLittleEndian : 0;
    const bool varLen = (data[0] & 2) != 0;
    zaLib::zaMemFile file("chunk_file_input");
    if (!file.Create())
        return 0;
    file.Write(data + 1, int32_t(size - 1));
    file.SeekAbsolute(0);
    {
        ChunkFile chunks(file);
        Walk(chunks, nullptr, order, varLen, 0);
    }
    file.SeekAbsolute(0);
    ChunkFile chunks(file);
    ChunkInfo wanted;
    wanted.flags = order;
    wanted.id = zaLib::MakeChunkId('d', 'a', 't', 'a');
    chunks.Descend(&wanted, nullptr, zaLib::kChunkFindId);
    file.Close();
    file.Delete();
    return 0;
}
