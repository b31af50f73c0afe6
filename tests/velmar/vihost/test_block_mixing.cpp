// Block mixing, frame copies, clones and clipping tests of audio blocks, and
// the statistics over one channel buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "zalib/audio_buffer_set.h"
#include "zalib/sample_buffer.h"

namespace block_mixing_test {

// The copy stops at GetCount(), so comparing it with an expected vector checks the length as well
// as the values.
std::vector<float> Values(const SampleBuffer& buffer)
{
    return std::vector<float>(buffer.GetData(), buffer.GetData() + buffer.GetCount());
}

SampleBuffer Buffer(const std::vector<float>& values)
{
    // Resize takes the source pointer along with the count, so one call both sizes the buffer and
    // fills it.
    SampleBuffer buffer;
    buffer.Resize(int32_t(values.size()), values.data());
    return buffer;
}

// A block whose channel c holds values[c].
AudioBufferSet Block(const std::vector<std::vector<float>>& values)
{
    // The frame count comes from the first row, which is read without a check, so the caller must
    // pass at least one row. {{1, 2}, {3, 4}, {5, 6}} makes 3 channels of 2 frames.
    AudioBufferSet block(int32_t(values[0].size()), int32_t(values.size()));
    for (size_t c = 0; c < values.size(); ++c)
        block.Channel(int32_t(c)) = Buffer(values[c]);
    // Exceeds and HasClipping go by validFrames, so the block has to declare its frames valid as
    // well as hold them.
    block.validFrames = int32_t(values[0].size());
    return block;
}

// One call of MixAdd with its expected outcome. A count of -1 asks for as many frames as fit,
// answer is the returned frame count, and left and right are the destination's two channels
// afterwards.
struct MixCase {
    const char* name;
    int32_t destStart;
    int32_t srcStart;
    int32_t count;
    bool spread;
    int32_t answer;
    std::vector<float> left;
    std::vector<float> right;
};

class MixAddCase : public testing::TestWithParam<MixCase> {};

// A mono source (1, 2, 3, 4) into a silent stereo block of 8 frames.
TEST_P(MixAddCase, AMonoSourceIsAddedWithinTheRoomOfBothBlocks)
{
    const MixCase& c = GetParam();
    // The zeros expected around the mixed frames rely on a new block starting out silent.
    AudioBufferSet dest(8, 2);
    const AudioBufferSet src = Block({{1.0f, 2.0f, 3.0f, 4.0f}});
    // The answer counts frames, not samples: spreading 2 frames over both channels changes 4
    // values and still returns 2.
    EXPECT_EQ(AudioBufferSet::MixAdd(dest, src, c.destStart, c.srcStart, c.count, c.spread), c.answer);
    EXPECT_EQ(Values(dest.Channel(0)), c.left);
    EXPECT_EQ(Values(dest.Channel(1)), c.right);
}

// Eight zeros, as long as a destination channel, for a channel that must stay untouched.
const std::vector<float> kSilence(8, 0.0f);

// The frames mixed are the smallest of the count, the room left in the destination and the frames
// left in the source. From destination 6 that is min(4, 8 - 6) = 2; with count 5 from source 2 to
// destination 1 it is min(5, 4 - 2, 8 - 1) = 2. A start outside either block gives 0. The names
// become test names, so they must be unique and made of characters allowed in an identifier.
INSTANTIATE_TEST_SUITE_P(
    Cases, MixAddCase,
    testing::Values(
        MixCase{"SpreadAtSixFillsFramesSixAndSevenOfBoth", 6, 0, -1, true, 2,
                {0, 0, 0, 0, 0, 0, 1, 2}, {0, 0, 0, 0, 0, 0, 1, 2}},
        MixCase{"WithoutSpreadOnlyTheFirstChannel", 6, 0, -1, false, 2, {0, 0, 0, 0, 0, 0, 1, 2}, kSilence},
        MixCase{"TheWholeSourceAtTheStart", 0, 0, -1, true, 4, {1, 2, 3, 4, 0, 0, 0, 0}, {1, 2, 3, 4, 0, 0, 0, 0}},
        MixCase{"ACountAndASourceStart", 1, 2, 5, true, 2, {0, 3, 4, 0, 0, 0, 0, 0}, {0, 3, 4, 0, 0, 0, 0, 0}},
        MixCase{"AZeroCountAddsNothing", 0, 0, 0, true, 0, kSilence, kSilence},
        MixCase{"AStartAtTheEndAddsNothing", 8, 0, -1, true, 0, kSilence, kSilence},
        // Past the channel the room would be negative; read unsigned it
        // would let every frame through, beyond the buffer.
        MixCase{"ADestinationStartPastTheChannelAddsNothing", 12, 0, -1, true, 0, kSilence, kSilence},
        MixCase{"ASourceStartPastTheChannelAddsNothing", 0, 9, -1, true, 0, kSilence, kSilence},
        MixCase{"ANegativeDestinationStartAddsNothing", -3, 0, -1, true, 0, kSilence, kSilence},
        MixCase{"ANegativeSourceStartAddsNothing", 0, -1, 2, true, 0, kSilence, kSilence}),
    [](const testing::TestParamInfo<MixCase>& info) { return info.param.name; });

// With more than one source channel, spread does not fold the surplus into the destination:
// channels 0 and 1 get their own counterparts, and 5 and 6 appear nowhere. The destination starts
// at 1 rather than 0 to show that values are added, as in 1 + 3 = 4 and 1 + 4 = 5.
TEST(MixAdd, ASourceChannelTheDestinationLacksIsIgnored)
{
    AudioBufferSet dest = Block({{1, 1}, {1, 1}});
    const AudioBufferSet src = Block({{1, 2}, {3, 4}, {5, 6}});
    EXPECT_EQ(AudioBufferSet::MixAdd(dest, src, 0, 0, -1, true), 2);
    EXPECT_EQ(Values(dest.Channel(0)), (std::vector<float>{2, 3}));
    EXPECT_EQ(Values(dest.Channel(1)), (std::vector<float>{4, 5}));
}

TEST(MixAdd, TheLimitedCountCarriesOverToLaterChannels)
{
    // Channel 0 of the destination has room for 2 frames from 1; channel 1
    // would have room for 4 but receives only 2 as well.
    AudioBufferSet dest(5, 2);
    // Shortening channel 0 alone gives the two channels different room from frame 1: 3 - 1 = 2
    // against 5 - 1 = 4.
    dest.Channel(0).Resize(3);
    const AudioBufferSet src = Block({{1, 2, 3, 4}, {5, 6, 7, 8}});
    EXPECT_EQ(AudioBufferSet::MixAdd(dest, src, 1, 0, -1, true), 2);
    EXPECT_EQ(Values(dest.Channel(0)), (std::vector<float>{0, 1, 2}));
    // Frames 3 and 4 stay 0 although the source still has 7 and 8 to give, so both channels end
    // their mix at the same frame.
    EXPECT_EQ(Values(dest.Channel(1)), (std::vector<float>{0, 5, 6, 0, 0}));
}

TEST(CopyFrames, EachChannelTakesTheSourcesFramesAndStopsAtTheRoom)
{
    AudioBufferSet dest(4, 2);
    const AudioBufferSet src = Block({{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}});
    // The arguments after the blocks are destination start, source start and count: source frames
    // 2 to 4 land on destination frames 1 to 3.
    AudioBufferSet::CopyFrames(dest, src, 1, 2, 3);
    EXPECT_EQ(Values(dest.Channel(0)), (std::vector<float>{0, 3, 4, 5}));
    EXPECT_EQ(Values(dest.Channel(1)), (std::vector<float>{0, 8, 9, 10}));
    // Ten frames are asked for but one fits at frame 3. The 5 there becomes 1, not 6, because
    // CopyFrames replaces where MixAdd adds.
    AudioBufferSet::CopyFrames(dest, src, 3, 0, 10);
    EXPECT_EQ(Values(dest.Channel(0)), (std::vector<float>{0, 3, 4, 1}));
    // A destination start past the 4 frames and a negative source start both copy nothing. The 6
    // checked below was left in channel 1 by the copy before these two.
    AudioBufferSet::CopyFrames(dest, src, 9, 0, 2);
    AudioBufferSet::CopyFrames(dest, src, 0, -2, 2);
    EXPECT_EQ(Values(dest.Channel(1)), (std::vector<float>{0, 8, 9, 6}));
}

// A mono source is not spread here, unlike MixAdd with spread set: channel 1 has no counterpart
// and keeps its values.
TEST(CopyFrames, ADestinationChannelTheSourceLacksIsLeftAlone)
{
    AudioBufferSet dest = Block({{1, 1}, {1, 1}});
    const AudioBufferSet src = Block({{5, 6}});
    AudioBufferSet::CopyFrames(dest, src, 0, 0, 2);
    EXPECT_EQ(Values(dest.Channel(0)), (std::vector<float>{5, 6}));
    EXPECT_EQ(Values(dest.Channel(1)), (std::vector<float>{1, 1}));
}

TEST(AudioBufferSet, ACloneCarriesChannelsStampsCountsAndRate)
{
    AudioBufferSet block = Block({{0.5f, -0.25f, 0.0f}, {1.0f, 2.0f, 3.0f}});
    block.timeStamp = 1234;
    // Two valid frames in a block of three, so a clone that took one number for the other would
    // fail the checks below. The third frame is still expected in the copied channels.
    block.validFrames = 2;
    block.sampleRate = 48000.0f;
    // Owning the clone here frees it even when a later check fails.
    std::unique_ptr<AudioBufferSet> clone(block.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetChannelCount(), 2);
    EXPECT_EQ(Values(clone->Channel(0)), Values(block.Channel(0)));
    EXPECT_EQ(Values(clone->Channel(1)), Values(block.Channel(1)));
    EXPECT_EQ(clone->timeStamp, 1234);
    EXPECT_EQ(clone->validFrames, 2);
    EXPECT_EQ(clone->GetFrameCapacity(), 3);
    EXPECT_EQ(clone->sampleRate, 48000.0f);
    // Writing to the clone must not reach the original, which shows that the samples were copied
    // and not shared.
    clone->Channel(0)[0] = 9.0f;
    EXPECT_EQ(block.Channel(0)[0], 0.5f);
}

// Exceeds compares magnitudes strictly and ignores the sign of the limit: 0.6 exceeds -0.5, while
// 0.5 does not. HasClipping takes no limit and measures against 1.0, so 0.6 exceeds its limit
// without clipping, and exactly 1.0 does not clip.
TEST(AudioBufferSet, ClippingAndExceedingLookAtTheValidFramesOnly)
{
    struct Case {
        float sample;
        float limit;
        bool exceeds;
        bool clips;
    };
    const Case cases[] = {
        {1.0f, 1.0f, false, false},     {1.0001f, 1.0f, true, true},   {-1.0001f, 1.0f, true, true},
        {0.5f, -0.5f, false, false},    {0.6f, -0.5f, true, false},    {-0.6f, 0.5f, true, false},
        {0.0f, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        AudioBufferSet block(4, 2);
        block.validFrames = 3;
        // The last valid frame of the last channel, so a scan that stops a frame or a channel
        // early misses it.
        block.Channel(1)[2] = c.sample;
        // With validFrames at 3, index 3 is the first frame out of range. If it were looked at,
        // the cases that expect false would fail.
        block.Channel(0)[3] = 5.0f;  // past the valid frames
        EXPECT_EQ(block.Exceeds(c.limit), c.exceeds) << c.sample << " against " << c.limit;
        EXPECT_EQ(block.HasClipping(), c.clips) << c.sample;
    }
}

TEST(AudioBufferSet, ABlockShorterThanItsValidFramesNeverClips)
{
    AudioBufferSet block = Block({{2.0f, 2.0f}});
    // Three valid frames are claimed where two exist. Both tests then answer false without judging
    // the two samples present, even though 2.0 is above either limit.
    block.validFrames = 3;
    EXPECT_FALSE(block.HasClipping());
    EXPECT_FALSE(block.Exceeds(0.0f));
    block.validFrames = 0;
    EXPECT_FALSE(block.HasClipping());
}

// Worked by hand: the sum is 3 - 4 = -1 and the mean -0.5, the mean magnitude is (3 + 4) / 2 =
// 3.5, and the RMS is the root of (9 + 16) / 2 = 12.5. Min and Max compare signed values, not
// magnitudes.
TEST(SampleBuffer, StatisticsOfTheValuesInUse)
{
    const SampleBuffer buffer = Buffer({3.0f, -4.0f});
    EXPECT_EQ(buffer.Sum(), -1.0f);
    EXPECT_EQ(buffer.Mean(), -0.5f);
    EXPECT_EQ(buffer.MeanMagnitude(), 3.5f);
    EXPECT_FLOAT_EQ(buffer.Rms(), std::sqrt(12.5f));
    EXPECT_EQ(buffer.Min(), -4.0f);
    EXPECT_EQ(buffer.Max(), 3.0f);
}

// Dividing by a count of zero would give NaN, which equals nothing and would fail these checks.
// Min and Max also need an answer when there is no first value to start from.
TEST(SampleBuffer, TheMeansOfAnEmptyBufferAreZero)
{
    const SampleBuffer empty;
    EXPECT_EQ(empty.Mean(), 0.0f);
    EXPECT_EQ(empty.MeanMagnitude(), 0.0f);
    EXPECT_EQ(empty.Rms(), 0.0f);
    EXPECT_EQ(empty.Sum(), 0.0f);
    EXPECT_EQ(empty.Min(), 0.0f);
    EXPECT_EQ(empty.Max(), 0.0f);
}

TEST(SampleBuffer, TheRmsOfASineIsItsPeakOverTheRootOfTwo)
{
    std::vector<float> sine(44100);
    // 441 cycles over 44100 values make 100 values a cycle and a whole number of cycles, so the
    // positive and negative halves cancel and the mean comes out near 0.
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.8f * float(std::sin(6.283185307179586 * 441.0 * double(i) / 44100.0));
    const SampleBuffer buffer = Buffer(sine);
    EXPECT_NEAR(buffer.Rms(), 0.8f / std::sqrt(2.0f), 1e-3f);
    // The mean magnitude of a sine is its peak times 2 / pi, here about 0.509, against an RMS of
    // about 0.566.
    EXPECT_NEAR(buffer.MeanMagnitude(), 0.8f * 2.0f / 3.14159265f, 1e-3f);
    EXPECT_NEAR(buffer.Mean(), 0.0f, 1e-4f);
}

TEST(SampleBuffer, AssignStridedTakesEveryStrideValueFromTheFirst)
{
    const std::vector<float> data = {0, 1, 2, 3, 4, 5, 6, 7};
    SampleBuffer buffer = Buffer({9, 9, 9, 9, 9});
    // The window reads as first index, count, stride and data: 3 values from index 2 in steps of
    // 2. The buffer shrinks from 5 values to 3, so no 9 is left at its end.
    buffer.AssignStrided(SampleWindow{2, 3, 2, data.data()});
    EXPECT_EQ(Values(buffer), (std::vector<float>{2, 4, 6}));
    // A window of no values empties the buffer rather than leaving the old contents.
    buffer.AssignStrided(SampleWindow{0, 0, 1, data.data()});
    EXPECT_EQ(buffer.GetCount(), 0);
}

TEST(SampleBuffer, AssignStridedOverItsOwnValuesReadsThemFirst)
{
    SampleBuffer buffer = Buffer({0, 1, 2, 3, 4, 5, 6, 7});
    // The window points into the buffer being assigned. The last value comes from index 7 while
    // the result holds 4, so shrinking or overwriting before the reads are done could lose it.
    buffer.AssignStrided(SampleWindow{1, 4, 2, buffer.GetData()});
    EXPECT_EQ(Values(buffer), (std::vector<float>{1, 3, 5, 7}));
}

TEST(SampleBuffer, MagnitudesAndProductMayWriteOverTheirInput)
{
    SampleBuffer a = Buffer({-1.5f, 2.0f, -0.5f});
    SampleBuffer::Magnitudes(a, a);
    EXPECT_EQ(Values(a), (std::vector<float>{1.5f, 2.0f, 0.5f}));
    const SampleBuffer b = Buffer({2.0f, -1.0f, 4.0f, 7.0f});
    // The output is also the first factor. The result has the length of the shorter factor, so the
    // 7 in b takes no part.
    SampleBuffer::Product(a, a, b);
    EXPECT_EQ(Values(a), (std::vector<float>{3.0f, -2.0f, 2.0f}));
    // A shorter second factor stops the product at its end.
    SampleBuffer out;
    // The empty output is sized by the call: 2 * 3, -1 * -2 and 4 * 2, with b's fourth value
    // dropped.
    SampleBuffer::Product(out, b, a);
    EXPECT_EQ(Values(out), (std::vector<float>{6.0f, 2.0f, 8.0f}));
}

}  // namespace block_mixing_test
