// The delay line and the four-line stereo effect: line lengths per kind and
// rate, where an impulse's first echoes land, the inactive kind and level,
// and the block forms matching the frame-by-frame form.
#include <gtest/gtest.h>

#include <vector>

#include "zalib/audio_buffer_set.h"
#include "zalib/delay_line.h"
#include "zalib/stereo_effect.h"

namespace stereo_effect_test {

// Each input is i + 1, never zero, so a real sample can't be mistaken for the silence a new line
// starts with. With length 5, ticks 0 to 4 return 0 and tick 5 returns 1; with length 0 the input
// comes back in the same tick.
TEST(DelayLine, EachInputReturnsLengthTicksLater)
{
    for (int32_t length : {0, 1, 2, 5, 37}) {
        DelayLine line(length);
        EXPECT_EQ(line.GetLength(), length);
        std::vector<float> out;
        // Three times the length runs well past the first full pass of the line; the extra ten
        // give length 0 something to check.
        for (int32_t i = 0; i < 3 * length + 10; ++i)
            out.push_back(line.Tick(float(i + 1)));
        for (int32_t i = 0; i < int32_t(out.size()); ++i)
            EXPECT_EQ(out[size_t(i)], i < length ? 0.0f : float(i - length + 1)) << "length " << length << " tick " << i;
    }
}

TEST(DelayLine, ClearSilencesWhatWaitsAndResizeStartsOver)
{
    DelayLine line(3);
    line.Tick(1.0f);
    line.Tick(2.0f);
    // 1 and 2 are still waiting here. Six silent ticks, twice the length, would bring them out if
    // `Clear` had kept them.
    line.Clear();
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(line.Tick(0.0f), 0.0f);
    line.Tick(5.0f);
    // The 5 is still waiting when the length changes. The next tick must return 0 and not 5, and
    // the one after it returns 7, one tick late as the new length asks.
    line.Resize(1);
    EXPECT_EQ(line.GetLength(), 1);
    EXPECT_EQ(line.Tick(7.0f), 0.0f);
    EXPECT_EQ(line.Tick(8.0f), 7.0f);
}

TEST(DelayLine, ANegativeLengthActsAsNoDelay)
{
    // A negative length is taken as 0 both by the constructor and by `Init`, so the input passes
    // straight through.
    DelayLine line(-5);
    EXPECT_EQ(line.GetLength(), 0);
    EXPECT_EQ(line.Tick(0.25f), 0.25f);
    line.Init(-1);
    EXPECT_EQ(line.Tick(0.5f), 0.5f);
}

struct PresetCase {
    int32_t kind;
    float rate;
    // In samples, in the order of `GetLineLength(0)` to `GetLineLength(3)`.
    int32_t lengths[4];
    bool active;
};

class StereoEffectPreset : public testing::TestWithParam<PresetCase> {};

TEST_P(StereoEffectPreset, TheKindSetsTheBaseTimeOfTheFourLines)
{
    const PresetCase& c = GetParam();
    StereoEffect effect;
    effect.Init(c.kind, c.rate);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(effect.GetLineLength(i), c.lengths[i]) << "kind " << c.kind << " line " << i + 1;
    EXPECT_EQ(effect.IsActive(), c.active);
    EXPECT_EQ(effect.GetKind(), c.kind);
    EXPECT_EQ(effect.GetLevel(), 0.1f);
}

// The third length shows the base time: 441, 2205, 3528, 4410 and 8820 samples at 44100 are 10,
// 50, 80, 100 and 200 ms. The other three lines keep fixed ratios to it, about 0.165, 0.513 and
// 0.830. Kind 9 gets the 100 ms of kind 4, here 4800 samples at 48000; kind 0 gets those lengths
// too but stays inactive.
INSTANTIATE_TEST_SUITE_P(Kinds, StereoEffectPreset,
                         testing::Values(PresetCase{4, 44100.0f, {726, 2264, 4410, 3662}, true},
                                         PresetCase{1, 44100.0f, {73, 226, 441, 366}, true},
                                         PresetCase{2, 44100.0f, {363, 1132, 2205, 1831}, true},
                                         PresetCase{3, 44100.0f, {581, 1811, 3528, 2930}, true},
                                         PresetCase{5, 44100.0f, {1452, 4528, 8820, 7325}, true},
                                         PresetCase{9, 48000.0f, {790, 2464, 4800, 3986}, true},
                                         PresetCase{0, 44100.0f, {726, 2264, 4410, 3662}, false}));

// An impulse into kind 4 at 44100: the dry part is taken off at once; the
// first echo, 0.7 x 0.7 of the impulse through the all-pass stages, reaches
// the left after line 3 (4410) and the right after line 4 (3662).
TEST(StereoEffect, AnImpulsesFirstEchoesLandAfterTheCombLines)
{
    StereoEffect effect;
    effect.Init(4, 44100.0f);
    std::vector<float> left(5000, 0.0f);
    std::vector<float> right(5000, 0.0f);
    for (size_t i = 0; i < left.size(); ++i)
        effect.Process(i == 0 ? 1.0f : 0.0f, left[i], right[i]);
    // Nothing has come out of the lines yet, so the output is level x (0 - 1) = -0.1.
    EXPECT_FLOAT_EQ(left[0], -0.1f);
    EXPECT_FLOAT_EQ(right[0], -0.1f);
    for (size_t i = 1; i <= 4410; ++i)
        ASSERT_EQ(left[i], 0.0f) << i;
    for (size_t i = 1; i <= 3662; ++i)
        ASSERT_EQ(right[i], 0.0f) << i;
    // 0.7 x 0.7 x the level 0.1 = 0.049. The echo shows one tick after the line's length: index
    // 4410 is still silent, 4411 is not.
    EXPECT_FLOAT_EQ(left[4411], 0.049f);
    EXPECT_FLOAT_EQ(right[3663], 0.049f);
}

TEST(StereoEffect, KindZeroAndLevelZeroLeaveTheOutputsUntouched)
{
    StereoEffect off;
    off.Init(0, 44100.0f);
    StereoEffect silent;
    silent.Init(4, 44100.0f);
    silent.SetLevel(0.0f);
    // The outputs start at values other than zero, so both clearing them and adding to them would
    // show. 10000 frames are more than twice the longest line, 4410, so a late echo would show
    // too.
    for (StereoEffect* effect : {&off, &silent}) {
        float left = 0.25f;
        float right = -0.5f;
        for (int32_t i = 0; i < 10000; ++i)
            effect->Process(i % 2 ? 0.8f : -0.8f, left, right);
        EXPECT_EQ(left, 0.25f);
        EXPECT_EQ(right, -0.5f);
    }
}

TEST(StereoEffect, ResetSilencesTheTail)
{
    StereoEffect effect;
    effect.Init(1, 44100.0f);
    float left = 0.0f;
    float right = 0.0f;
    for (int32_t i = 0; i < 400; ++i)
        effect.Process(0.5f, left, right);
    // 400 frames have filled lines of at most 441 samples. `Reset` must drop that sound but keep
    // the kind, so the effect stays active.
    effect.Reset();
    EXPECT_TRUE(effect.IsActive());
    for (int32_t i = 0; i < 2000; ++i) {
        // Cleared for each frame, so that what is read afterwards is this frame's share alone;
        // 2000 frames are over four times the longest line.
        left = right = 0.0f;
        effect.Process(0.0f, left, right);
        ASSERT_EQ(left, 0.0f);
        ASSERT_EQ(right, 0.0f);
    }
}

// Repeatable noise from -1 to 1 in steps of 0.001: the same seed gives the same values on each
// run.
std::vector<float> Noise(int32_t frames, uint32_t seed)
{
    std::vector<float> values(static_cast<size_t>(frames));
    for (float& v : values) {
        seed = seed * 1664525u + 1013904223u;
        // The shift leaves 24 bits, so the signed value can't be negative and the remainder lies
        // in 0 to 2000: 0 becomes -1.0, 1000 becomes 0.0 and 2000 becomes 1.0.
        v = float(int32_t(seed >> 8) % 2001 - 1000) / 1000.0f;
    }
    return values;
}

// `ProcessBlock` reads the mono input from channel 2 and writes left and right to channels 0 and
// 1. The last 100 frames hold input but lie past `validFrames`, so their outputs must stay 0. Both
// ways must agree exactly, without a tolerance.
TEST(StereoEffect, AThreeChannelBlockIsProcessedAsItsFramesOneByOne)
{
    const int32_t frames = 3000;
    const std::vector<float> mono = Noise(frames, 7);
    AudioBufferSet block(frames, 3);
    block.validFrames = frames - 100;
    for (int32_t i = 0; i < frames; ++i)
        block.GetChannel(2)[i] = mono[size_t(i)];
    StereoEffect byBlock;
    byBlock.Init(1, 44100.0f);
    byBlock.ProcessBlock(block);

    StereoEffect byFrame;
    byFrame.Init(1, 44100.0f);
    for (int32_t i = 0; i < frames; ++i) {
        float left = 0.0f;
        float right = 0.0f;
        if (i < block.validFrames)
            byFrame.Process(mono[size_t(i)], left, right);
        ASSERT_EQ(block.GetChannel(0)[i], left) << i;
        ASSERT_EQ(block.GetChannel(1)[i], right) << i;
    }
}

TEST(StereoEffect, AStereoBlockMovesTowardTheEffectFedTheMeanOfItsChannels)
{
    const int32_t frames = 2000;
    // Different seeds keep the channels unlike each other, so feeding the effect one channel
    // instead of the mean would be noticed.
    const std::vector<float> l = Noise(frames, 3);
    const std::vector<float> r = Noise(frames, 4);
    AudioBufferSet block(frames, 2);
    block.validFrames = frames;
    for (int32_t i = 0; i < frames; ++i) {
        block.GetChannel(0)[i] = l[size_t(i)];
        block.GetChannel(1)[i] = r[size_t(i)];
    }
    StereoEffect stereo;
    stereo.Init(1, 44100.0f);
    stereo.ProcessStereoBlock(block);

    // The same through `Process`: the wet sum level x (s - x) of the mean
    // input differs from level x (s - L), so the effect is read back from a
    // second effect's outputs fed the mean.
    StereoEffect reference;
    reference.Init(1, 44100.0f);
    for (int32_t i = 0; i < frames; ++i) {
        const float mean = (l[size_t(i)] + r[size_t(i)]) / 2.0f;
        float wetLeft = 0.0f;
        float wetRight = 0.0f;
        reference.Process(mean, wetLeft, wetRight);
        // wet = level (s - mean), so s = wet / level + mean.
        const float s3 = wetLeft / 0.1f + mean;
        const float s4 = wetRight / 0.1f + mean;
        // With L = 0.4, R = 0.2 and s = 0.5 the mean is 0.3 and the wet value 0.1 x 0.2 = 0.02;
        // reading back gives 0.02 / 0.1 + 0.3 = 0.5, and the block must hold 0.4 + 0.1 x 0.1 =
        // 0.41. The division enlarges rounding errors, hence the tolerance.
        ASSERT_NEAR(block.GetChannel(0)[i], l[size_t(i)] + (s3 - l[size_t(i)]) * 0.1f, 1e-5f) << i;
        ASSERT_NEAR(block.GetChannel(1)[i], r[size_t(i)] + (s4 - r[size_t(i)]) * 0.1f, 1e-5f) << i;
    }
}

TEST(StereoEffect, AnImpulseInBothChannelsOfAStereoBlockEchoesLikeTheMonoOne)
{
    AudioBufferSet block(5000, 2);
    block.validFrames = 5000;
    block.GetChannel(0)[0] = 1.0f;
    block.GetChannel(1)[0] = 1.0f;
    StereoEffect effect;
    effect.Init(4, 44100.0f);
    effect.ProcessStereoBlock(block);
    // 1 + (0 - 1) x 0.1 = 0.9: here the dry signal stays in the channel, where `Process` returned
    // only the change of -0.1. The mean of two equal impulses is 1, so the echoes keep the mono
    // size.
    EXPECT_FLOAT_EQ(block.GetChannel(0)[0], 0.9f);
    EXPECT_FLOAT_EQ(block.GetChannel(1)[0], 0.9f);
    EXPECT_EQ(block.GetChannel(0)[4410], 0.0f);
    EXPECT_FLOAT_EQ(block.GetChannel(0)[4411], 0.049f);
    EXPECT_FLOAT_EQ(block.GetChannel(1)[3663], 0.049f);
}

// `ProcessStereoBlock` needs two channels and `ProcessBlock` three, as its input is channel 2.
// Each gets one too few here and must return without touching a sample; a processed impulse would
// have become 0.9.
TEST(StereoEffect, BlocksWithTooFewChannelsAreLeftAlone)
{
    StereoEffect effect;
    effect.Init(4, 44100.0f);
    AudioBufferSet mono(16, 1);
    mono.validFrames = 16;
    mono.GetChannel(0)[0] = 1.0f;
    effect.ProcessStereoBlock(mono);
    AudioBufferSet stereo(16, 2);
    stereo.validFrames = 16;
    stereo.GetChannel(0)[0] = 1.0f;
    effect.ProcessBlock(stereo);
    EXPECT_EQ(mono.GetChannel(0)[0], 1.0f);
    EXPECT_EQ(stereo.GetChannel(0)[0], 1.0f);
    EXPECT_EQ(stereo.GetChannel(1)[0], 0.0f);
}

}  // namespace stereo_effect_test
