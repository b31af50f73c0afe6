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

#include <unistd.h>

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
    // Both stamps name this platform, so reading the body asks nothing about
    // the texts' character set.
    std::memcpy(bytes.data() + 102 + 14, "WIN", 3);
    std::memcpy(bytes.data() + 140 + 14, "WIN", 3);
    for (const Block& block : blocks) {
        const size_t at = bytes.size();
        bytes.resize(at + 6 + (block.length > 6 && block.length < 4096 ? block.length - 6 : 0), 0);
        Put16(bytes, at, block.type);
        Put32(bytes, at + 2, block.length);
    }
    return bytes;
}

// Bytes written field by field in one byte order, for block data built by hand.
struct ByteWriter {
    explicit ByteWriter(bool bigEndian = false) : bigEndian(bigEndian) {}

    ByteWriter& U8(uint8_t value)
    {
        bytes.push_back(value);
        return *this;
    }
    ByteWriter& U16(uint16_t value)
    {
        for (int i = 0; i < 2; ++i)
            bytes.push_back(uint8_t(value >> (8 * (bigEndian ? 1 - i : i))));
        return *this;
    }
    ByteWriter& U32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(value >> (8 * (bigEndian ? 3 - i : i))));
        return *this;
    }
    ByteWriter& Raw(const std::vector<uint8_t>& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    ByteWriter& Text(const std::string& text)
    {
        // Byte by byte: a range insert here draws a false overflow warning
        // from GCC 12 once several test files are compiled together.
        for (char c : text)
            bytes.push_back(uint8_t(c));
        return *this;
    }

    bool bigEndian;
    std::vector<uint8_t> bytes;
};

// A block with its data, the length in its header counting the data.
struct DataBlock {
    uint16_t type;
    std::vector<uint8_t> data;
};

// A 512-byte header whose last-save stamp carries the current file, data and
// program versions (in the file's byte order; bit 0 of flag byte 0 marks a
// big-endian file), then the blocks with their data, without an end block.
inline std::vector<uint8_t> ContainerOf(const std::vector<DataBlock>& blocks, bool bigEndian = false)
{
    ByteWriter out(bigEndian);
    out.Text("VELMAR BINARY FILE");
    out.bytes.resize(96, 0);
    out.U16(512);
    out.U8(bigEndian ? 1 : 0).U8(0).U8(0).U8(0);
    out.bytes.resize(140 + 6, 0);
    out.U32(0x1000021E);  // the last-save stamp's version word
    out.bytes.resize(140 + 18, 0);
    out.U32(0x10000402).U32(0x1000021E);  // its program and file versions
    out.bytes.resize(512, 0);
    std::memcpy(out.bytes.data() + 102 + 14, "WIN", 3);  // both stamps: this platform
    std::memcpy(out.bytes.data() + 140 + 14, "WIN", 3);
    for (const DataBlock& block : blocks) {
        out.U16(block.type).U32(uint32_t(block.data.size() + 6));
        out.Raw(block.data);
    }
    return out.bytes;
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
        // The process id keeps runs of the same test in two build folders apart.
        const std::string name = ::testing::TempDir() + "docfile_" + std::to_string(::getpid()) + "_" +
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

// The parts one after the other.
inline std::vector<uint8_t> Join(std::vector<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace container_bytes
