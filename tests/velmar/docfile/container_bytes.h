// Containers built byte by byte for the document-file tests, and a temporary
// file per test to hold them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace container_bytes {

struct Block {
    uint16_t type;
    uint32_t length;  // as stored: the 6 header bytes included
};

inline void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value)
{
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
}

inline void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// A little-endian header of `headerLength` bytes ("VELMAR BINARY FILE",
// last-save file version `version`), then the blocks, each followed by its
// data bytes (zero) when its length allows.
inline std::vector<uint8_t> Container(const std::vector<Block>& blocks, uint32_t version = 0x1000021E,
                                      uint16_t headerLength = 512)
{
    std::vector<uint8_t> bytes(headerLength, 0);
    std::memcpy(bytes.data(), "VELMAR BINARY FILE", 18);
    Put16(bytes, 96, headerLength);
    Put32(bytes, 140 + 22, version);  // the last-save stamp's file version
    for (const Block& block : blocks) {
        const size_t at = bytes.size();
        bytes.resize(at + 6 + (block.length > 6 && block.length < 4096 ? block.length - 6 : 0), 0);
        Put16(bytes, at, block.type);
        Put32(bytes, at + 2, block.length);
    }
    return bytes;
}

// The first bytes of a file, zero-padded to `size`.
inline std::vector<uint8_t> Starting(const std::string& text, size_t size = 64)
{
    std::vector<uint8_t> bytes(std::max(size, text.size()), 0);
    std::memcpy(bytes.data(), text.data(), text.size());
    return bytes;
}

// A file of this test's own in the temporary folder, removed afterwards.
class TempFileTest : public ::testing::Test {
protected:
    void SetUp() override { path = PathWithExtension(".bin"); }
    void TearDown() override
    {
        for (const std::string& made : made_)
            std::filesystem::remove(made);
    }

    std::string PathWithExtension(const std::string& extension)
    {
        const std::string name = ::testing::TempDir() + "docfile_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + extension;
        std::filesystem::remove(name);
        made_.push_back(name);
        return name;
    }
    static void WriteBytes(const std::string& file, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void WriteAll(const std::vector<uint8_t>& bytes) const { WriteBytes(path, bytes); }

    std::string path;

private:
    std::vector<std::string> made_;
};

}  // namespace container_bytes
