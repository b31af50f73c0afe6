// A WAVE file read as its bytes say, for tests that check what an export
// wrote at any rate (the audio files themselves open WAVE files up to
// 44100 Hz only): the format chunk's fields, the data chunk's bytes, and the
// 16-bit samples' levels and onsets as a listener would take them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace wave_reading {

struct WaveBytes {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
    std::vector<uint8_t> data;
    uintmax_t fileSize = 0;
    // The RIFF size agrees with the file and the data chunk lies whole in it.
    bool whole = false;

    size_t Frames() const { return channels && bits ? data.size() / (channels * (bits / 8u)) : 0; }
    // 16-bit PCM only: channel c of frame f.
    int16_t Sample(size_t frame, int channel = 0) const
    {
        const size_t at = (frame * channels + size_t(channel)) * 2;
        return int16_t(uint16_t(data[at] | data[at + 1] << 8));
    }
};

inline WaveBytes ReadWaveBytes(const std::string& path)
{
    WaveBytes w;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    w.fileSize = b.size();
    auto u32 = [&](size_t at) {
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
    };
    auto u16 = [&](size_t at) { return uint16_t(b[at] | b[at + 1] << 8); };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return w;
    bool dataWhole = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = u32(at + 4);
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && at + 24 <= b.size()) {
            w.tag = u16(at + 8);
            w.channels = u16(at + 10);
            w.rate = u32(at + 12);
            w.bits = u16(at + 22);
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            const size_t end = std::min<size_t>(at + 8 + size, b.size());
            dataWhole = at + 8 + size <= b.size();
            w.data.assign(b.begin() + std::ptrdiff_t(at + 8), b.begin() + std::ptrdiff_t(end));
        }
        at += 8 + size + (size & 1);
    }
    w.whole = dataWhole && u32(4) + 8 == b.size();
    return w;
}

// The largest magnitude of channel 0 over frames [from, to).
inline int32_t PeakOf(const WaveBytes& w, size_t from, size_t to)
{
    int32_t peak = 0;
    for (size_t f = from; f < std::min(to, w.Frames()); ++f)
        peak = std::max(peak, std::abs(int32_t(w.Sample(f))));
    return peak;
}

// Whether a note starts near the frame: channel 0 is much louder in the
// 60 ms after it than in the 15 ms before it.
inline bool SoundStartsNear(const WaveBytes& w, size_t frame)
{
    const size_t before = w.rate / 66;
    const int32_t quiet = PeakOf(w, frame > before ? frame - before : 0, frame > 0 ? frame : 1);
    const int32_t loud = PeakOf(w, frame, frame + w.rate * 6 / 100);
    return loud > 300 && loud > 2 * quiet;
}

}  // namespace wave_reading
