// A General MIDI song of our own, written byte by byte as another program
// would write it, for the tests and the speed table of the MIDI import:
// tracks with programs and names, drums on channel 10, tempo and meter
// changes, off-grid playing and notes of one and two ticks. What it wrote
// comes back as a list of notes, for comparing with a file read back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace general_midi_song {

struct SongNote {
    int channel = 0;
    int key = 0;
    double onset = 0;     // in quarters
    double duration = 0;  // in quarters
};

struct Song {
    int division = 480;
    std::vector<SongNote> notes;
    std::vector<std::pair<double, int>> tempos;  // (quarter, microseconds a quarter)
    std::vector<std::pair<double, int>> meters;  // (quarter, numerator of a quarter-note meter)
    std::vector<std::pair<int, int>> programs;   // (channel, program)
    std::vector<std::string> trackNames;
};

namespace detail {

struct TimedBytes {
    int64_t tick;
    int order;  // note offs before note ons at one tick
    std::vector<uint8_t> bytes;
};

inline void VarLen(std::vector<uint8_t>& out, uint32_t value)
{
    uint8_t bytes[5];
    int n = 0;
    bytes[n++] = uint8_t(value & 0x7F);
    while (value >>= 7)
        bytes[n++] = uint8_t(0x80 | (value & 0x7F));
    while (n > 0)
        out.push_back(bytes[--n]);
}

inline std::vector<uint8_t> Chunk(std::vector<TimedBytes> events)
{
    std::stable_sort(events.begin(), events.end(), [](const TimedBytes& a, const TimedBytes& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<uint8_t> data;
    int64_t last = 0;
    for (const TimedBytes& e : events) {
        VarLen(data, uint32_t(e.tick - last));
        last = e.tick;
        data.insert(data.end(), e.bytes.begin(), e.bytes.end());
    }
    for (const uint8_t byte : {0x00, 0xFF, 0x2F, 0x00})
        data.push_back(byte);
    std::vector<uint8_t> chunk = {'M', 'T', 'r', 'k'};
    for (const int shift : {24, 16, 8, 0})
        chunk.push_back(uint8_t(data.size() >> shift));
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

inline TimedBytes Name(const std::string& name)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(3 + name.size());
    for (const uint8_t byte : {uint8_t(0xFF), uint8_t(0x03), uint8_t(name.size())})
        bytes.push_back(byte);
    for (const char c : name)
        bytes.push_back(uint8_t(c));
    return TimedBytes{0, 0, bytes};
}

}  // namespace detail

// `measures` (a multiple of 8) of music: 4/4 with a stretch of 3/4 in the
// middle; tempo 120, 96 and 132; a piano melody in eighths played a little
// off the grid with grace-like one- and two-tick notes, sustained strings,
// a bass in quarters held over a barline every eighth measure, and kick,
// snare and hi-hat on channel 10 (the hi-hat's hits a tick or two long, two
// of them now and then in one sixteenth, a kick now and then just ahead of
// the downbeat's kick).
inline Song WriteSong(const std::string& path, int measures)
{
    using detail::TimedBytes;
    Song song;
    const int q = song.division;
    // Measure starts in ticks: measures from a third to a half of the song
    // are in 3/4.
    std::vector<int64_t> starts;
    std::vector<int> beats;
    int64_t at = 0;
    for (int m = 0; m < measures; ++m) {
        const int n = (m >= measures / 3 && m < measures / 2) ? 3 : 4;
        starts.push_back(at);
        beats.push_back(n);
        at += int64_t(n) * q;
    }
    std::vector<TimedBytes> conductor = {detail::Name("General MIDI song")};
    const auto tempo = [&](int64_t tick, int microseconds) {
        conductor.push_back({tick, 1, {0xFF, 0x51, 0x03, uint8_t(microseconds >> 16), uint8_t(microseconds >> 8),
                                       uint8_t(microseconds)}});
        song.tempos.push_back({double(tick) / q, microseconds});
    };
    const auto meter = [&](int64_t tick, int numerator) {
        conductor.push_back({tick, 1, {0xFF, 0x58, 0x04, uint8_t(numerator), 2, 24, 8}});
        song.meters.push_back({double(tick) / q, numerator});
    };
    tempo(0, 500000);
    tempo(starts[size_t(measures / 4)], 625000);
    tempo(starts[size_t(3 * measures / 4)], 454545);
    meter(0, 4);
    meter(starts[size_t(measures / 3)], 3);
    meter(starts[size_t(measures / 2)], 4);

    struct Voice {
        const char* name;
        int channel;
        int program;  // -1 none
    };
    const Voice voices[] = {{"Piano", 0, 0}, {"Strings", 1, 48}, {"Bass", 2, 33}, {"Drums", 9, -1}};
    std::vector<std::vector<TimedBytes>> tracks(4);
    const auto note = [&](size_t track, int64_t on, int64_t length, int key, int velocity) {
        const int channel = voices[track].channel;
        tracks[track].push_back({on, 1, {uint8_t(0x90 | channel), uint8_t(key), uint8_t(velocity)}});
        tracks[track].push_back({on + length, 0, {uint8_t(0x80 | channel), uint8_t(key), 0}});
        song.notes.push_back({channel, key, double(on) / q, double(length) / q});
    };
    for (size_t t = 0; t < 4; ++t) {
        tracks[t].push_back(detail::Name(voices[t].name));
        song.trackNames.push_back(voices[t].name);
        if (voices[t].program >= 0) {
            tracks[t].push_back({0, 0, {uint8_t(0xC0 | voices[t].channel), uint8_t(voices[t].program)}});
            song.programs.push_back({voices[t].channel, voices[t].program});
        }
    }
    const int scale[] = {0, 2, 4, 5, 7, 9, 11, 12};
    uint32_t jitter = 12345;
    const auto offGrid = [&jitter]() {
        jitter = jitter * 1103515245u + 12345u;
        return int64_t((jitter >> 16) % 31) - 15;  // within a 32nd of the grid
    };
    for (int m = 0; m < measures; ++m) {
        const int64_t start = starts[size_t(m)];
        const int n = beats[size_t(m)];
        for (int e = 0; e < 2 * n; ++e) {
            const int64_t on = std::max<int64_t>(start + e * q / 2 + offGrid(), 0);
            if (e == 2 && m % 4 == 1) {
                // A one-tick and a two-tick touch before the beat.
                note(0, on - 20, 1, 74, 60);
                note(0, on - 10, 2, 76, 60);
            }
            note(0, on, q / 2 - 30, 60 + scale[(m + e) % 8], 90);
        }
        note(1, start, int64_t(n) * q - 10, 55 + (m % 2) * 2, 70);
        note(1, start, int64_t(n) * q - 10, 62 + (m % 2) * 2, 70);
        for (int b = 0; b < n; ++b) {
            // Every eighth measure the bass holds its last beat over the
            // barline, and the next measure's first beat rests.
            const bool held = m % 8 == 7 && b == n - 1 && m + 1 < measures;
            if (m % 8 == 0 && m > 0 && b == 0)
                continue;
            note(2, start + b * q, held ? 2 * q - 40 : q - 40, 36 + scale[(m + b) % 5], 100);
        }
        for (int e = 0; e < 2 * n; ++e) {
            const int64_t on = start + e * q / 2;
            note(3, on, e % 4 == 0 ? 2 : 1, 42, 80);  // hi-hat, a tick or two
            if (e % 4 == 0)
                note(3, on, q / 4, 36, 110);  // kick
            if (e % 4 == 2)
                note(3, on, q / 4, 38, 100);  // snare
            // Two hi-hat hits of one sixteenth: the second 50 ticks on.
            if (m % 4 == 2 && e == 3)
                note(3, on + 50, 1, 42, 70);
        }
        // A kick pushed 50 ticks ahead of the next downbeat's kick.
        if (m % 4 == 3 && m + 1 < measures)
            note(3, starts[size_t(m + 1)] - 50, 20, 36, 90);
    }
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 5, uint8_t(q >> 8), uint8_t(q & 0xFF)};
    const std::vector<uint8_t> first = detail::Chunk(conductor);
    file.insert(file.end(), first.begin(), first.end());
    for (const std::vector<TimedBytes>& track : tracks) {
        const std::vector<uint8_t> chunk = detail::Chunk(track);
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return song;
}

}  // namespace general_midi_song
