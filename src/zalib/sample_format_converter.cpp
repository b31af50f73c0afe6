#include "zalib/sample_format_converter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "zalib/audio_buffer_set.h"

namespace {

// The bytes of a sample as an unsigned number, in the given byte order.
uint64_t ReadSampleBits(const uint8_t* bytes, int32_t size, bool littleEndian)
{
    uint64_t bits = 0;
    for (int32_t i = 0; i < size; ++i) {
        const uint8_t byte = bytes[littleEndian ? size - 1 - i : i];
        bits = (bits << 8) | byte;
    }
    return bits;
}

void WriteSampleBits(uint64_t bits, int32_t size, bool littleEndian, uint8_t* out)
{
    for (int32_t i = 0; i < size; ++i) {
        const uint8_t byte = uint8_t(bits >> (8 * i));
        out[littleEndian ? i : size - 1 - i] = byte;
    }
}

// Truncated toward zero and saturated at the 64-bit range; NaN gives 0.
int64_t TruncateToInt64(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 9223372036854775807.0)
        return INT64_MAX;
    if (v <= -9223372036854775808.0)
        return INT64_MIN;
    return int64_t(v);
}

enum class SampleForm { Integer, OffsetBinary, Float };

// One sample as DecodeSample answers it, for a form and size known when
// compiling, so that a run of samples decodes without a test per sample.
template <int32_t Size, bool Little, SampleForm Form>
float DecodeOne(const uint8_t* bytes, double scale)
{
    const uint64_t bits = ReadSampleBits(bytes, Size, Little);
    double value;
    if constexpr (Form == SampleForm::Float) {
        if constexpr (Size == 4) {
            float f;
            const uint32_t word = uint32_t(bits);
            std::memcpy(&f, &word, sizeof f);
            value = f;
        } else {
            std::memcpy(&value, &bits, sizeof value);
        }
    } else if constexpr (Form == SampleForm::OffsetBinary) {
        value = double(int32_t(bits) - 128);
    } else {
        // Sign-extend from the sample's size.
        constexpr int shift = 64 - 8 * Size;
        value = double(int64_t(bits << shift) >> shift);
    }
    return float(value / scale);
}

template <int32_t Size, bool Little, SampleForm Form>
void DecodeRunOf(const uint8_t* bytes, int32_t stride, int32_t count, double scale, float* out)
{
    for (int32_t i = 0; i < count; ++i)
        out[i] = DecodeOne<Size, Little, Form>(bytes + int64_t(i) * stride, scale);
}

template <int32_t Size, SampleForm Form>
void DecodeRunIn(bool little, const uint8_t* bytes, int32_t stride, int32_t count, double scale, float* out)
{
    if (little)
        DecodeRunOf<Size, true, Form>(bytes, stride, count, scale, out);
    else
        DecodeRunOf<Size, false, Form>(bytes, stride, count, scale, out);
}

}  // namespace

void SampleFormatConverter::Init(int32_t flags, int32_t channelCount, float fromRate, float toRate)
{
    channels = channelCount > 0 ? channelCount : 0;
    kind = flags & kSampleFormatKindMask;
    bytesPerSample = flags & kSampleFormatBytesMask;
    frameBytes = bytesPerSample * channels;
    sourceRate = fromRate;
    destRate = toRate > 0.0f ? toRate : fromRate;
    // A rate that is not a positive number cannot be stepped through.
    if (!(sourceRate > 0.0f) || !std::isfinite(sourceRate) || !std::isfinite(destRate))
        destRate = sourceRate;
    scale = IsFloat() ? 1.0 : std::ldexp(1.0, 8 * bytesPerSample - 1);
    position = 1.0f;
    history.assign(size_t(channels), 0.0f);
}

bool SampleFormatConverter::Converts() const
{
    if (IsFloat())
        return bytesPerSample == 4 || bytesPerSample == 8;
    if (IsOffsetBinary())
        return bytesPerSample == 1;
    return bytesPerSample == 1 || bytesPerSample == 2 || bytesPerSample == 4 || bytesPerSample == 8;
}

void SampleFormatConverter::DecodeRun(const uint8_t* bytes, int32_t count, float* out) const
{
    const bool little = IsLittleEndian();
    if (IsFloat()) {
        if (bytesPerSample == 4)
            DecodeRunIn<4, SampleForm::Float>(little, bytes, frameBytes, count, scale, out);
        else if (bytesPerSample == 8)
            DecodeRunIn<8, SampleForm::Float>(little, bytes, frameBytes, count, scale, out);
    } else if (IsOffsetBinary()) {
        if (bytesPerSample == 1)
            DecodeRunIn<1, SampleForm::OffsetBinary>(little, bytes, frameBytes, count, scale, out);
    } else if (bytesPerSample == 1) {
        DecodeRunIn<1, SampleForm::Integer>(little, bytes, frameBytes, count, scale, out);
    } else if (bytesPerSample == 2) {
        DecodeRunIn<2, SampleForm::Integer>(little, bytes, frameBytes, count, scale, out);
    } else if (bytesPerSample == 4) {
        DecodeRunIn<4, SampleForm::Integer>(little, bytes, frameBytes, count, scale, out);
    } else if (bytesPerSample == 8) {
        DecodeRunIn<8, SampleForm::Integer>(little, bytes, frameBytes, count, scale, out);
    }
}

float SampleFormatConverter::DecodeSample(const uint8_t* bytes) const
{
    if (!Converts())
        return 0.0f;
    float value = 0.0f;
    DecodeRun(bytes, 1, &value);
    return value;
}

void SampleFormatConverter::EncodeSample(float x, bool limit, uint8_t* out) const
{
    if (!Converts())
        return;
    const bool little = IsLittleEndian();
    if (IsFloat()) {
        if (bytesPerSample == 4) {
            uint32_t word;
            std::memcpy(&word, &x, sizeof word);
            WriteSampleBits(word, 4, little, out);
        } else {
            const double d = x;
            uint64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            WriteSampleBits(bits, 8, little, out);
        }
        return;
    }
    int64_t value = TruncateToInt64(double(x) * scale);
    if (limit) {
        // -1 to (scale - 1) / scale: the integer range of the size.
        const int64_t lowest = TruncateToInt64(-scale);
        const int64_t highest = lowest == INT64_MIN ? INT64_MAX : -lowest - 1;
        value = std::clamp(value, lowest, highest);
    }
    if (IsOffsetBinary())
        value -= 128;
    // Stored in the sample's size: a value beyond it wraps.
    WriteSampleBits(uint64_t(value), bytesPerSample, little, out);
}

void SampleFormatConverter::ConvertSample(float x, uint8_t* out) const
{
    EncodeSample(x, false, out);
}

void SampleFormatConverter::DecodeChannel(SampleBuffer& channel, const uint8_t* bytes, int32_t first,
                                          int32_t count) const
{
    if (!Converts() || first < 0)
        return;
    count = std::min(count, channel.GetCount() - first);
    if (count > 0)
        DecodeRun(bytes, count, channel.GetData() + first);
}

void SampleFormatConverter::ConvertBlock(const SampleBuffer& channel, uint8_t* out, int32_t first,
                                         int32_t count) const
{
    if (!Converts() || first < 0)
        return;
    count = std::min(count, channel.GetCount() - first);
    for (int32_t i = 0; i < count; ++i)
        EncodeSample(channel[first + i], true, out + int64_t(i) * frameBytes);
}

int32_t SampleFormatConverter::DecodeFrames(AudioBufferSet& set, const uint8_t* bytes, int32_t byteCount,
                                            int32_t first, int32_t maxFrames)
{
    if (!IsUsable() || !Converts() || !bytes || first < 0)
        return 0;
    const int32_t room = set.GetFrameCapacity() - first;
    int32_t frames = maxFrames >= 0 ? std::min(maxFrames, room) : room;
    const int32_t srcFrames = byteCount / frameBytes;
    const int32_t n = std::min(set.GetChannelCount(), channels);
    if (frames <= 0 || srcFrames <= 0)
        return 0;
    int32_t written = 0;
    if (!ChangesRate()) {
        frames = std::min(frames, srcFrames);
        for (int32_t c = 0; c < n; ++c)
            DecodeChannel(set.GetChannel(c), bytes + c * bytesPerSample, first, frames);
        set.validFrames = first + frames;
        written = frames;
    } else {
        const float step = sourceRate / destRate;
        const float last = float(srcFrames - 1);
        // Each input sample is decoded once, after the previous block's last
        // one, however many output frames lie between two of them (a low
        // file rate gives many).
        decoded.resize(size_t(srcFrames) + 1);
        float* const in = decoded.data();
        float p = position;
        for (int32_t c = 0; c < n; ++c) {
            in[0] = history[size_t(c)];
            DecodeRun(bytes + c * bytesPerSample, srcFrames, in + 1);
            float* const out = set.GetChannel(c).GetData() + first;
            float* o = out;
            float* const end = out + frames;
            p = position;
            while (p < last && o != end) {
                // Input frame k = floor(p) (p runs from -1 to the block's
                // length) and the next one, for every output frame up to the
                // next input frame.
                int32_t k = int32_t(p);
                if (float(k) > p)
                    --k;
                const float from = float(k);
                const float next = float(k + 1);
                const float s0 = in[k + 1];
                const float rise = in[k + 2] - s0;
                do {
                    *o = s0 + rise * (p - from);
                    ++o;
                    p += step;
                } while (p < next && o != end);
            }
            history[size_t(c)] = in[srcFrames];
            written = int32_t(o - out);
        }
        // The next block goes on from here. A block stopped early (the set
        // was full) leaves input behind that the next block does not carry;
        // reading resumes at its first frame, interpolating from this block's
        // last sample, rather than before it.
        position = std::max(p - float(srcFrames), -1.0f);
    }
    for (int32_t c = n; c < set.GetChannelCount(); ++c) {
        const float* source = set.GetChannel(0).GetData() + first;
        std::copy(source, source + written, set.GetChannel(c).GetData() + first);
    }
    return written;
}

int32_t SampleFormatConverter::EncodeFrames(const AudioBufferSet& set, uint8_t* out, int32_t byteCapacity,
                                            int32_t first, int32_t maxFrames, int32_t* framesWritten) const
{
    if (framesWritten)
        *framesWritten = 0;
    if (!IsUsable() || !Converts() || !out || first < 0)
        return 0;
    // Only frames every channel holds can be read.
    int32_t held = std::min(set.validFrames, set.GetFrameCapacity());
    for (int32_t c = 0; c < set.GetChannelCount(); ++c)
        held = std::min(held, set.GetChannel(c).GetCount());
    const int32_t avail = held - first;
    int32_t frames = maxFrames >= 0 ? std::min(maxFrames, avail) : avail;
    const int32_t dstFrames = byteCapacity / frameBytes;
    const int32_t n = std::min(set.GetChannelCount(), channels);
    if (frames <= 0 || dstFrames <= 0)
        return 0;
    int32_t produced = 0;
    int32_t taken = 0;
    if (!ChangesRate()) {
        frames = std::min(frames, dstFrames);
        for (int32_t c = 0; c < n; ++c)
            ConvertBlock(set.GetChannel(c), out + c * bytesPerSample, first, frames);
        produced = taken = frames;
    } else {
        const double h = double(sourceRate) / double(destRate);
        const int32_t intStep = int32_t(std::floor(h));
        const double fracStep = h - intStep;
        const int32_t end = first + frames;  // one past the last frame that may be read
        for (int32_t c = 0; c < n; ++c) {
            const SampleBuffer& samples = set.GetChannel(c);
            int32_t j = first;
            double frac = 0.0;
            int32_t o = 0;
            while (o < dstFrames && j < end) {
                const float s0 = samples[j];
                const float s1 = j + 1 < end ? samples[j + 1] : s0;
                // Limited like every other encoded sample: a full-scale
                // sample must not wrap to the opposite extreme.
                EncodeSample(float(s0 + (s1 - s0) * frac), true, out + int64_t(o) * frameBytes + c * bytesPerSample);
                ++o;
                frac += fracStep;
                if (frac >= 1.0) {
                    frac -= 1.0;
                    ++j;
                }
                j += intStep;
            }
            produced = o;
            taken = std::min(j, end) - first;
        }
    }
    for (int32_t o = 0; o < produced; ++o) {
        uint8_t* frame = out + int64_t(o) * frameBytes;
        for (int32_t c = n; c < channels; ++c)
            std::memcpy(frame + c * bytesPerSample, frame, size_t(bytesPerSample));
    }
    if (framesWritten)
        *framesWritten = produced;
    return taken;
}
