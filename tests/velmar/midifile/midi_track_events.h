// The track chunks of a written standard MIDI file taken apart for the
// export's tests: each chunk's events with their absolute times.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace midi_track_events {

// Reads a whole MIDI file into memory and splits it into header words, tracks and timed events.
// ParseFile walks the chunks and hands the byte range of each MTrk chunk to ParseTrack, which adds
// up the delta times that ReadVarLen decodes. A file shorter than 14 bytes, or one not beginning
// with MThd, comes back with its fields at -1 and no tracks.
struct Event {
    int32_t time = 0;
    std::vector<uint8_t> bytes;  // status (or FF type / F0), then the data
};

struct ParsedFile {
    int format = -1;
    int declaredTracks = -1;
    int division = -1;
    std::vector<std::vector<Event>> tracks;
};

// Seven bits per byte, high group first, up to a byte without the top bit or the fourth byte: 0x81
// 0x48 gives (1 << 7) | 0x48 = 200. `at` is left behind the last byte read.
inline uint32_t ReadVarLen(const std::vector<uint8_t>& b, size_t& at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4 && at < b.size(); ++i) {
        const uint8_t byte = b[at++];
        value = (value << 7) | (byte & 0x7F);
        if (!(byte & 0x80))
            break;
    }
    return value;
}

inline std::vector<Event> ParseTrack(const std::vector<uint8_t>& b, size_t from, size_t to)
{
    std::vector<Event> events;
    int32_t time = 0;
    uint8_t running = 0;
    size_t at = from;
    while (at < to) {
        time += int32_t(ReadVarLen(b, at));
        if (at >= to)
            break;
        Event e;
        e.time = time;
        uint8_t status = b[at];
        // A byte below 0x80 is already data, so it is not consumed here and the last channel
        // status stands in for the one the file left out.
        if (status & 0x80)
            ++at;
        else
            status = running;
        e.bytes.push_back(status);
        if (status == 0xFF) {
            e.bytes.push_back(b[at++]);
            const uint32_t length = ReadVarLen(b, at);
            e.bytes.insert(e.bytes.end(), b.begin() + long(at), b.begin() + long(at + length));
            at += length;
        } else if (status == 0xF0 || status == 0xF7) {
            const uint32_t length = ReadVarLen(b, at);
            e.bytes.insert(e.bytes.end(), b.begin() + long(at), b.begin() + long(at + length));
            at += length;
        } else {
            running = status;
            // Program change (0xC0) and channel pressure (0xD0) carry one data byte.
            const int data = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            for (int k = 0; k < data && at < to; ++k)
                e.bytes.push_back(b[at++]);
        }
        events.push_back(e);
    }
    return events;
}

inline ParsedFile ParseFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ParsedFile file;
    auto word = [&b](size_t at) { return at + 1 < b.size() ? (b[at] << 8) | b[at + 1] : -1; };
    auto dword = [&b](size_t at) {
        return at + 3 < b.size() ? uint32_t(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]) : 0u;
    };
    if (b.size() < 14 || std::string(b.begin(), b.begin() + 4) != "MThd")
        return file;
    file.format = word(8);
    file.declaredTracks = word(10);
    file.division = word(12);
    // The first chunk is found through the header's stated length: 8 + 6 = 14 for the usual one.
    size_t at = 8 + dword(4);
    while (at + 8 <= b.size()) {
        const std::string id(b.begin() + long(at), b.begin() + long(at + 4));
        const uint32_t length = dword(at + 4);
        const size_t data = at + 8;
        const size_t end = std::min(b.size(), data + length);
        if (id == "MTrk")
            file.tracks.push_back(ParseTrack(b, data, end));
        at = end;
    }
    return file;
}

}  // namespace midi_track_events
