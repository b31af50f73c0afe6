// A format 0 MIDI file of three quarter notes (C, E, G) at 480 ticks a
// beat and the default tempo: notes at 0, 0.5 and 1 s, the last ending at
// 1.5 s. Journeys hand it to the program as a user's MIDI file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace stvtest {

inline void WriteThreeNotes(const std::filesystem::path& path)
{
    std::vector<uint8_t> track;
    for (const uint8_t key : {60, 64, 67}) {
        for (const uint8_t byte : {uint8_t(0x00), uint8_t(0x90), key, uint8_t(80)})
            track.push_back(byte);
        for (const uint8_t byte : {uint8_t(0x83), uint8_t(0x60), uint8_t(0x80), key, uint8_t(0)})
            track.push_back(byte);
    }
    for (const uint8_t byte : {0x00, 0xFF, 0x2F, 0x00})
        track.push_back(uint8_t(byte));
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    const uint32_t length = uint32_t(track.size());
    for (const int shift : {24, 16, 8, 0})
        file.push_back(uint8_t(length >> shift));
    file.insert(file.end(), track.begin(), track.end());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

}  // namespace stvtest
