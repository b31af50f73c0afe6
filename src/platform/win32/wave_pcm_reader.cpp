/*
 * Turns the bytes of a WAVE file into interleaved float samples. One walk over the chunks collects
 * the format and the first data chunk, in either order, and samples are converted only once both
 * are found. Multi-byte fields go through the little-endian helpers, so host byte order and
 * alignment do not matter.
 */
#include "win32/wave_pcm_reader.h"

#include <cstring>

namespace {

constexpr size_t kRiffHeader = 12;
constexpr size_t kChunkHeader = 8;
constexpr size_t kFormatBytes = 16;
constexpr int kMaxChannels = 8;

uint32_t Le32(const uint8_t* p)
{
    // Widening comes before the shift because a top byte of 0x80 or more would overflow int.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

}  // namespace

bool StvReadWavePcm(const uint8_t* bytes, size_t size, StvWavePcm* out)
{
    if (!out)
        return false;
    *out = StvWavePcm{};
    if (!bytes || size < kRiffHeader || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    int channels = 0, bits = 0, rate = 0;
    size_t align = 0;
    const uint8_t* data = nullptr;
    size_t dataBytes = 0;
    size_t at = kRiffHeader;
    // The subtraction cannot wrap: the walk goes on only while declared is below left, so even
    // with the pad byte at stays within size.
    while (size - at >= kChunkHeader) {
        const uint8_t* chunk = bytes + at;
        const size_t declared = Le32(chunk + 4);
        const size_t left = size - at - kChunkHeader;
        const size_t length = declared < left ? declared : left;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (declared < kFormatBytes || length < kFormatBytes)
                return false;
            const uint8_t* f = chunk + kChunkHeader;
            if (Le16(f) != 1)
                return false;  // integer PCM only
            channels = Le16(f + 2);
            rate = int(Le32(f + 4) & 0x7FFFFFFF);
            align = Le16(f + 12);
            bits = Le16(f + 14);
            if (channels < 1 || channels > kMaxChannels || rate < 1 || (bits != 8 && bits != 16) ||
                align != size_t(channels) * size_t(bits / 8))
                return false;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !data) {
            data = chunk + kChunkHeader;
            dataBytes = length;
        }
        // Chunks are padded to an even size; a size past the end ends the walk.
        if (declared >= left)
            break;
        at += kChunkHeader + declared + (declared & 1);
    }
    if (channels == 0 || !data)
        return false;
    // An accepted format makes align at least 1. For 16-bit stereo it is 4, so 10 data bytes give
    // 2 frames and the last 2 bytes are dropped.
    const size_t frames = dataBytes / align;
    out->channels = channels;
    out->rate = rate;
    out->frames.resize(frames * size_t(channels));
    for (size_t i = 0; i < frames * size_t(channels); ++i) {
        // 8-bit samples are unsigned around 128, 16-bit ones signed: 0 and -32768 both give -1.
        out->frames[i] = bits == 8 ? (int(data[i]) - 128) / 128.0f : int16_t(Le16(data + 2 * i)) / 32768.0f;
    }
    return true;
}
