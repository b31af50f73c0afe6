// Standard MIDI file bytes built by hand for the reader's and writer's
// tests, and a file in the test's working folder to hold them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace midi_bytes {

using Bytes = std::vector<uint8_t>;

// Strings the parts together in the order given, so a whole file is a header chunk followed by its
// track chunks.
inline Bytes Join(std::initializer_list<Bytes> parts)
{
    size_t total = 0;
    for (const Bytes& part : parts)
        total += part.size();
    Bytes out;
    out.reserve(total);
    for (const Bytes& part : parts)
        for (const uint8_t byte : part)
            out.push_back(byte);
    return out;
}

// Only the first four characters of the id are written. The length is big-endian and counts the
// data alone: six data bytes give 00 00 00 06.
inline Bytes Chunk(const char* id, const Bytes& data)
{
    const uint32_t n = uint32_t(data.size());
    Bytes out(id, id + 4);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(n >> shift));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Each value goes high byte first, so a division of 480 is written as 01 E0.
inline Bytes Header(uint16_t format, uint16_t tracks, uint16_t division)
{
    return Chunk("MThd", {uint8_t(format >> 8), uint8_t(format), uint8_t(tracks >> 8), uint8_t(tracks),
                          uint8_t(division >> 8), uint8_t(division)});
}

// Delta time 0 and a meta event without data; it belongs last in a track chunk's data.
inline Bytes EndOfTrack() { return {0x00, 0xFF, 0x2F, 0x00}; }

// The length takes a single byte, and MIDI lengths carry seven bits per byte, so the text may have
// at most 127 bytes.
inline Bytes Meta(uint8_t type, const std::string& text)
{
    Bytes out;
    out.reserve(4 + text.size());
    for (const uint8_t byte : {uint8_t(0x00), uint8_t(0xFF), type, uint8_t(text.size())})
        out.push_back(byte);
    for (const char c : text)
        out.push_back(uint8_t(c));
    return out;
}

// Note on and off of each key, one quarter (of `division`) apart, on a channel.
inline Bytes Notes(std::initializer_list<int> keys, uint8_t channel = 0, uint8_t deltaHigh = 0x00)
{
    // Each key takes eight bytes. The note off comes 0x60 = 96 ticks after its note on, a quarter
    // when the division is 96. deltaHigh is the one delta byte before each note on and must stay
    // below 0x80, or the status byte would be read as more of the delta.
    Bytes out;
    out.reserve(keys.size() * 8);
    for (const int key : keys)
        for (const uint8_t byte : {deltaHigh, uint8_t(0x90 | channel), uint8_t(key), uint8_t(0x40), uint8_t(0x60),
                                   uint8_t(0x80 | channel), uint8_t(key), uint8_t(0x00)})
            out.push_back(byte);
    return out;
}

// A file of the test's working folder, removed at the end of the test.
class WorkingFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("midi_") + info->test_suite_name() + "_" + info->name();
        // Parameterised tests have slashes in their names, which would otherwise point into
        // folders that don't exist.
        for (char& c : name)
            if (c == '/')
                c = '_';
        path = (std::filesystem::current_path() / (name + ".mid")).string();
    }
    void TearDown() override
    {
        // A test that sets keep leaves its file behind for inspection.
        if (!keep)
            std::remove(path.c_str());
    }
    void WriteAll(const Bytes& bytes) const
    {
        // Binary mode keeps Windows from turning a 0x0A byte into two.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    Bytes ReadAll() const
    {
        // A file that can't be opened reads as empty bytes, not as an error.
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string path;
    bool keep = false;
};

}  // namespace midi_bytes
