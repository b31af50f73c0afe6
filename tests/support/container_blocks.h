// The blocks of a little-endian document container, walked as a reader walks
// them: from the header length the header stores, each block's type and its
// stored length (the 6 header bytes included), until the file ends or a block
// is shorter than its header or runs past the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ContainerBlock {
    uint16_t type;
    uint32_t length;            // as stored
    std::vector<uint8_t> data;  // the bytes after the block's header
};

// `stoppedAt` gets where the walk ended: the file's size when every block fit.
inline std::vector<ContainerBlock> ContainerBlocksOf(const std::vector<uint8_t>& file, size_t* stoppedAt = nullptr)
{
    std::vector<ContainerBlock> blocks;
    size_t at = file.size() < 98 ? file.size() : size_t(file[96] | (file[97] << 8));
    while (at + 6 <= file.size()) {
        const uint32_t length = uint32_t(file[at + 2]) | (uint32_t(file[at + 3]) << 8) |
                                (uint32_t(file[at + 4]) << 16) | (uint32_t(file[at + 5]) << 24);
        if (length < 6 || at + length > file.size())
            break;
        blocks.push_back({uint16_t(file[at] | (file[at + 1] << 8)), length,
                          std::vector<uint8_t>(file.begin() + std::ptrdiff_t(at + 6),
                                               file.begin() + std::ptrdiff_t(at + length))});
        at += length;
    }
    if (stoppedAt)
        *stoppedAt = at;
    return blocks;
}
