// Sample-format conversion between interleaved bytes and blocks of float
// audio: the table of sample forms, channel spreading and rate change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "zalib/audio_buffer_set.h"
#include "zalib/sample_format_converter.h"

namespace sample_format_converter_test {

using Bytes = std::vector<uint8_t>;

// The tests set up a SampleFormatConverter with Init, which takes the sample form, the channel
// count and two rates, and then convert single samples, blocks, or whole frames to and from an
// AudioBufferSet. DecodeFrames keeps its read position and the last sample of each channel from
// one call to the next, so the tests that decode twice depend on the order of their calls. A
// position of -1 means the last frame of the previous block, 0 the first frame of the current one.
constexpr int32_t k16Le = 0x1002;
// The 0x1000 bit puts the low byte first. Full scale is 0x7FFF in 16 bits, stored as FF 7F with
// the bit and as 7F FF without it.
constexpr int32_t k16Be = 0x0002;
// The 0x0100 bit shifts the byte so that silence is 0x80. Without it, as in 0x1001, the same 0x80
// decodes to -1.0.
constexpr int32_t k8Offset = 0x1101;
// The 0x0200 bit marks floating-point samples, four or eight bytes long by the lowest digit.
constexpr int32_t kFloatLe = 0x1204;

// One sample encoded as a block of one (limited to the integer range).
Bytes EncodeOne(int32_t flags, float x)
{
    SampleFormatConverter converter;
    // With a second rate of 0 there is no rate change: one sample in gives one sample out.
    converter.Init(flags, 1, 44100.0f, 0.0f);
    SampleBuffer buffer;
    buffer.Resize(1, &x, 1);
    // The low four bits of the flags are the bytes per sample, so the buffer holds exactly one.
    // The 0xAA filling shows which bytes the conversion left alone; the three-byte case depends on
    // it.
    Bytes out(size_t(flags & 0xF), 0xAA);
    converter.ConvertBlock(buffer, out.data(), 0, 1);
    return out;
}

float DecodeOne(int32_t flags, const Bytes& bytes)
{
    SampleFormatConverter converter;
    converter.Init(flags, 1, 44100.0f, 0.0f);
    return converter.DecodeSample(bytes.data());
}

Bytes FloatBytesLe(const std::vector<float>& samples)
{
    // The floats are copied in the machine's own byte order, so the result matches kFloatLe only
    // on a little-endian processor.
    Bytes bytes(samples.size() * 4);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

TEST(SampleFormatConverter, EncodingLimitsTruncatesAndOrdersTheBytes)
{
    // Integer forms scale first and limit afterwards: 1.0 becomes 32768 and is held at 32767,
    // while -1.0 fits as -32768. For -0.5 the value is -16384, or 0xC000, stored as 00 C0. The
    // shifted byte adds 128 after limiting, so 1.0 gives 127 + 128 = 255.
    const struct {
        int32_t flags;
        float x;
        Bytes bytes;
    } cases[] = {
        {k16Le, 1.0f, {0xFF, 0x7F}},
        {k16Le, -1.0f, {0x00, 0x80}},
        {k16Le, 2.0f, {0xFF, 0x7F}},
        {k16Le, 0.49999f / 32768.0f, {0x00, 0x00}},
        {k16Le, -0.5f, {0x00, 0xC0}},
        {k16Be, 1.0f, {0x7F, 0xFF}},
        {k16Be, -1.0f, {0x80, 0x00}},
        {k8Offset, 0.0f, {0x80}},
        {k8Offset, -1.0f, {0x00}},
        {k8Offset, 1.0f, {0xFF}},
        {0x1004, 1.0f, {0xFF, 0xFF, 0xFF, 0x7F}},
        {0x1008, -1.0f, {0, 0, 0, 0, 0, 0, 0, 0x80}},
        {kFloatLe, 2.0f, {0x00, 0x00, 0x00, 0x40}},  // floats are not limited
        {0x0204, 0.5f, {0x3F, 0x00, 0x00, 0x00}},
        {0x1003, 0.5f, {0xAA, 0xAA, 0xAA}},  // three-byte samples are not converted
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeOne(c.flags, c.x), c.bytes) << "flags " << std::hex << c.flags << " x " << c.x;
}

TEST(SampleFormatConverter, DecodingDividesByTheScaleOfTheForm)
{
    // The divisor is the size of the negative full scale, so the largest positive code stays just
    // below 1.0: a shifted 0xFF is 255 - 128 = 127, and 127 / 128 is the result. In 32 bits
    // 0x40000000 is 2^30, and divided by 2^31 it gives 0.5.
    const struct {
        int32_t flags;
        Bytes bytes;
        float x;
    } cases[] = {
        {k8Offset, {0x00}, -1.0f},
        {k8Offset, {0x80}, 0.0f},
        {k8Offset, {0xFF}, 127.0f / 128.0f},
        {k16Be, {0x80, 0x00}, -1.0f},
        {k16Le, {0xFF, 0x7F}, 32767.0f / 32768.0f},
        {0x1001, {0x80}, -1.0f},
        {0x0004, {0x40, 0x00, 0x00, 0x00}, 0.5f},
        {kFloatLe, {0x00, 0x00, 0x80, 0xBE}, -0.25f},
        {0x1208, {0, 0, 0, 0, 0, 0, 0xD0, 0x3F}, 0.25f},
        {0x1003, {0x12, 0x34, 0x56}, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(DecodeOne(c.flags, c.bytes), c.x) << "flags " << std::hex << c.flags;
}

TEST(SampleFormatConverter, OneSampleIsStoredWithoutLimiting)
{
    SampleFormatConverter converter;
    converter.Init(k16Le, 1, 44100.0f, 0.0f);
    Bytes out(2);
    // ConvertBlock stores FF 7F for the same input. A caller of ConvertSample has to limit the
    // value itself, or full scale flips to the most negative sample.
    converter.ConvertSample(1.0f, out.data());  // 32768 wraps in 16 bits
    EXPECT_EQ(out, (Bytes{0x00, 0x80}));
    converter.Init(k8Offset, 1, 44100.0f, 0.0f);
    converter.ConvertSample(0.0f, out.data());
    EXPECT_EQ(out[0], 0x80);
}

TEST(SampleFormatConverter, AStereoBlockFillsTheSetsFurtherChannelsWithChannelZero)
{
    SampleFormatConverter converter;
    converter.Init(k16Le, 2, 44100.0f, 44100.0f);
    const Bytes bytes = {0x00, 0x40, 0x00, 0xC0, 0x00, 0x20, 0x00, 0xE0};  // (0.5, -0.5), (0.25, -0.25)
    AudioBufferSet set(8, 4);
    // The fourth argument is the first frame to fill in the set. Eight bytes at four bytes a frame
    // give two frames, placed at indices 1 and 2, which is why validFrames ends at 1 + 2 = 3.
    EXPECT_EQ(converter.DecodeFrames(set, bytes.data(), int32_t(bytes.size()), 1, -1), 2);
    EXPECT_EQ(set.validFrames, 3);
    for (int32_t c : {0, 2, 3}) {
        EXPECT_FLOAT_EQ(set.GetChannel(c)[1], 0.5f) << c;
        EXPECT_FLOAT_EQ(set.GetChannel(c)[2], 0.25f) << c;
    }
    EXPECT_FLOAT_EQ(set.GetChannel(1)[2], -0.25f);

    // And back: file channels beyond the set's repeat channel 0.
    AudioBufferSet mono(2, 1);
    mono.GetChannel(0)[0] = 0.5f;
    mono.GetChannel(0)[1] = -0.5f;
    mono.validFrames = 2;
    Bytes out(8, 0xAA);
    // Two 16-bit channels make four bytes a frame, so eight bytes take both frames. 0.5 becomes
    // 16384, or 0x4000, and is written twice because the set has no second channel.
    EXPECT_EQ(converter.EncodeFrames(mono, out.data(), int32_t(out.size()), 0, -1), 2);
    EXPECT_EQ(out, (Bytes{0x00, 0x40, 0x00, 0x40, 0x00, 0xC0, 0x00, 0xC0}));
}

TEST(SampleFormatConverter, DoublingTheRateGivesTwiceTheFramesAndCarriesThePositionAcrossBlocks)
{
    constexpr int32_t kBlock = 100;
    SampleFormatConverter converter;
    // Each output frame moves the read position by 22050 / 44100 = 0.5 input frames.
    converter.Init(kFloatLe, 1, 22050.0f, 44100.0f);
    AudioBufferSet set(4 * kBlock, 1, 44100.0f);
    std::vector<float> decoded;
    for (int32_t block = 0; block < 2; ++block) {
        std::vector<float> ramp;
        for (int32_t k = 0; k < kBlock; ++k)
            ramp.push_back(float(block * kBlock + k) / 1000.0f);
        const Bytes bytes = FloatBytesLe(ramp);
        // The position starts at 1 and must stay below 99, since interpolation also reads the
        // frame after it: 98 / 0.5 = 196 frames. It is then carried over as 99 - 100 = -1, so the
        // second block gives 100 / 0.5 = 200.
        const int32_t frames = converter.DecodeFrames(set, bytes.data(), int32_t(bytes.size()), 0, -1);
        // The stream's first frame is passed over: the first block gives 4 less.
        EXPECT_NEAR(frames, 2 * kBlock, 4) << "block " << block;
        for (int32_t i = 0; i < frames; ++i)
            decoded.push_back(set.GetChannel(0)[i]);
    }
    // Half an input frame apart everywhere, across the blocks' seam too.
    ASSERT_GT(decoded.size(), size_t(3 * kBlock));
    // The ramp rises by 0.001 per input frame, so half a frame is 0.0005. A lost position or a
    // wrong carried sample would show as a jump at the seam.
    for (size_t i = 1; i < decoded.size(); ++i)
        ASSERT_NEAR(decoded[i] - decoded[i - 1], 0.0005f, 1e-6f) << "at " << i;
}

TEST(SampleFormatConverter, ALowSourceRateFillsEveryFrameBetweenTwoSamplesByTheStepItTook)
{
    // 68 Hz to 44100 Hz: hundreds of output frames between two input frames,
    // each where the position stepped to, across two blocks and for both
    // channels of 16-bit stereo.
    constexpr float kStep = 68.0f / 44100.0f;
    SampleFormatConverter converter;
    converter.Init(k16Le, 2, 68.0f, 44100.0f);
    AudioBufferSet set(4096, 2);
    const Bytes block = {0x00, 0x40, 0x00, 0xC0, 0x00, 0x10, 0x00, 0x20, 0x00, 0xA0, 0x00, 0x00};
    const float left[] = {0.5f, 0.125f, -0.75f};
    const float right[] = {-0.5f, 0.25f, 0.0f};
    // This mirrors the converter's position, which begins at the second frame of the stream.
    float p = 1.0f;
    float lastLeft = 0.0f;
    float lastRight = 0.0f;
    for (int32_t pass = 0; pass < 2; ++pass) {
        const int32_t frames = converter.DecodeFrames(set, block.data(), int32_t(block.size()), 0, -1);
        // Index -1 stands for the last frame of the previous block, the only earlier one that can
        // be read.
        const auto sample = [&](const float* samples, float last, int32_t k) { return k < 0 ? last : samples[k]; };
        int32_t expected = 0;
        // The block has three frames, so reading stops at 2.0, where frame k + 1 would lie outside
        // it. The step is added up in float rather than multiplied out, because the exact
        // comparisons below need the same rounding as the converter's.
        for (; p < 2.0f && expected < 4096; ++expected, p += kStep) {
            const int32_t k = int32_t(std::floor(p));
            const float f = p - float(k);
            const float l0 = sample(left, lastLeft, k), l1 = sample(left, lastLeft, k + 1);
            const float r0 = sample(right, lastRight, k), r1 = sample(right, lastRight, k + 1);
            ASSERT_EQ(set.GetChannel(0)[expected], l0 + (l1 - l0) * f) << "pass " << pass << " frame " << expected;
            ASSERT_EQ(set.GetChannel(1)[expected], r0 + (r1 - r0) * f) << "pass " << pass << " frame " << expected;
        }
        EXPECT_EQ(frames, expected) << "pass " << pass;
        // One input frame spans about 44100 / 68 = 648 outputs; this bound keeps the loop above
        // from passing with hardly anything compared.
        EXPECT_GT(frames, 600);
        // The position becomes relative to the next block by taking off this block's three frames.
        // It is held at -1 because no older frame is kept.
        p = std::max(p - 3.0f, -1.0f);
        lastLeft = left[2];
        lastRight = right[2];
    }
}

TEST(SampleFormatConverter, RateChangeKeepsTheLastSampleOfEveryChannel)
{
    SampleFormatConverter converter;
    converter.Init(kFloatLe, 3, 22050.0f, 44100.0f);
    AudioBufferSet set(64, 3);
    const Bytes block = FloatBytesLe({0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f});
    ASSERT_GT(converter.DecodeFrames(set, block.data(), int32_t(block.size()), 0, -1), 0);
    // The next block starts between the last frame of this one and its own first.
    ASSERT_LT(converter.GetPosition(), 0.0f);
    const int32_t frames = converter.DecodeFrames(set, block.data(), int32_t(block.size()), 0, -1);
    ASSERT_GT(frames, 0);
    // Each channel is constant, so a carried sample taken from another channel would show as that
    // channel's value.
    for (int32_t c = 0; c < 3; ++c) {
        for (int32_t i = 0; i < frames; ++i)
            EXPECT_FLOAT_EQ(set.GetChannel(c)[i], 0.1f * float(c + 1)) << "channel " << c << " frame " << i;
    }
}

TEST(SampleFormatConverter, AFullSetStopsTheBlockAndTheNextResumesAtItsOwnStart)
{
    SampleFormatConverter converter;
    converter.Init(kFloatLe, 1, 22050.0f, 44100.0f);
    AudioBufferSet set(4, 1);
    std::vector<float> ramp;
    for (int k = 0; k < 50; ++k)
        ramp.push_back(float(k));
    const Bytes bytes = FloatBytesLe(ramp);
    // Four outputs move the position from 1 to 3. Less the block's 50 frames that is -47, which is
    // held at -1; the input not yet read is passed over, not kept for later.
    EXPECT_EQ(converter.DecodeFrames(set, bytes.data(), int32_t(bytes.size()), 0, -1), 4);
    EXPECT_GE(converter.GetPosition(), -1.0f);
    // Reading the next block never reaches before its first frame.
    set.SetFrameCapacity(200);
    const int32_t frames = converter.DecodeFrames(set, bytes.data(), int32_t(bytes.size()), 0, -1);
    EXPECT_GT(frames, 90);
    EXPECT_GE(set.GetChannel(0)[1], 0.0f);
}

TEST(SampleFormatConverter, HalvingTheRateOnEncodingTakesTwiceTheFramesAndNeverWraps)
{
    SampleFormatConverter converter;
    converter.Init(k16Le, 1, 44100.0f, 22050.0f);
    AudioBufferSet set(10, 1);
    for (int32_t i = 0; i < 10; ++i)
        set.GetChannel(0)[i] = 1.0f;
    set.validFrames = 10;
    Bytes out(40, 0xAA);
    int32_t written = 0;
    // The return value counts the set's frames that were used up, and the last argument receives
    // the file frames written: at two input frames per output, 10 give 5.
    EXPECT_EQ(converter.EncodeFrames(set, out.data(), int32_t(out.size()), 0, -1, &written), 10);
    EXPECT_EQ(written, 5);
    for (int32_t o = 0; o < written; ++o) {
        EXPECT_EQ(out[size_t(2 * o)], 0xFF) << o;
        EXPECT_EQ(out[size_t(2 * o + 1)], 0x7F) << o;  // full scale stays positive
    }
}

TEST(SampleFormatConverter, UnusableSetUpsConvertNothing)
{
    SampleFormatConverter converter;
    AudioBufferSet set(8, 1);
    const Bytes bytes(16, 0x11);
    converter.Init(k16Le, 0, 44100.0f, 0.0f);
    EXPECT_EQ(converter.DecodeFrames(set, bytes.data(), int32_t(bytes.size()), 0, -1), 0);
    converter.Init(k16Le, 1, 0.0f, 44100.0f);  // no source rate: nothing to step through
    // Unlike its neighbours this set-up returns 8, not 0. The set has room for eight frames, and
    // the 16 bytes hold eight 2-byte samples.
    EXPECT_EQ(converter.DecodeFrames(set, bytes.data(), int32_t(bytes.size()), 0, -1), 8);
    converter.Init(k16Le, 1, 44100.0f, 0.0f);
    EXPECT_EQ(converter.DecodeFrames(set, bytes.data(), 1, 0, -1), 0);  // less than a frame
    EXPECT_EQ(converter.DecodeFrames(set, bytes.data(), int32_t(bytes.size()), 8, -1), 0);  // set full
    // A negative start frame is refused with 0 instead of being taken as the beginning.
    EXPECT_EQ(converter.DecodeFrames(set, bytes.data(), int32_t(bytes.size()), -1, -1), 0);
}

}  // namespace sample_format_converter_test
