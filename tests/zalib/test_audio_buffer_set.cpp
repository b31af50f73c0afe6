// Blocks of audio in memory: their shape, arithmetic, peaks, limiting, the
// channel buffers beneath them and the frame-time helpers.
#include <gtest/gtest.h>

#include <vector>

#include "zalib/audio_buffer_set.h"
#include "zalib/frame_time.h"

namespace audio_buffer_set_test {

// Checks blocks of float samples, the growable channel buffers beneath them and the conversions
// between frames and milliseconds against values worked out by hand. Samples copies a channel over
// its whole capacity, not just its valid frames, so a test also sees what lies beyond them. Fill
// writes from index 0 and leaves validFrames alone, and a new block starts with 0 valid frames, so
// the tests of peaks and limiting set validFrames before the call they check.
std::vector<float> Samples(const AudioBufferSet& set, int32_t channel)
{
    const SampleBuffer& buffer = set.GetChannel(channel);
    return std::vector<float>(buffer.GetData(), buffer.GetData() + buffer.GetCount());
}

// The values must fit the capacity, since they are written by index; a shorter list leaves the
// rest of the channel as it was.
void Fill(AudioBufferSet& set, int32_t channel, const std::vector<float>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        set.GetChannel(channel)[int32_t(i)] = values[i];
}

TEST(AudioBufferSet, ABlockWithoutChannelsHasOneOfZeros)
{
    AudioBufferSet set(256, 0, 44100.0f);
    ASSERT_EQ(set.GetChannelCount(), 1);
    EXPECT_EQ(set.GetFrameCapacity(), 256);
    EXPECT_EQ(Samples(set, 0), std::vector<float>(256, 0.0f));
    EXPECT_EQ(set.validFrames, 0);
    EXPECT_EQ(set.timeStamp, 0);
    EXPECT_FLOAT_EQ(set.sampleRate, 44100.0f);
}

TEST(AudioBufferSet, ANewCapacityZeroesTheSamplesAndTheSameOneKeepsThem)
{
    AudioBufferSet set(4, 2);
    Fill(set, 1, {0.1f, 0.2f, 0.3f, 0.4f});
    set.SetFrameCapacity(4);
    // Zero and negative capacities are ignored, so the samples must survive all three calls.
    set.SetFrameCapacity(0);
    set.SetFrameCapacity(-3);
    EXPECT_EQ(Samples(set, 1), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    // Even a smaller capacity clears the samples instead of keeping the first three.
    set.SetFrameCapacity(3);
    EXPECT_EQ(Samples(set, 1), std::vector<float>(3, 0.0f));
    Fill(set, 0, {0.5f});
    // Two channels are already there, so the 0.5 stays; going to three clears the old channels as
    // well.
    set.SetChannelCount(2);
    EXPECT_FLOAT_EQ(set.GetChannel(0)[0], 0.5f);
    set.SetChannelCount(3);
    ASSERT_EQ(set.GetChannelCount(), 3);
    EXPECT_EQ(Samples(set, 0), std::vector<float>(3, 0.0f));
}

TEST(AudioBufferSet, CopiesCarryStampsRateAndSamplesAndResetClearsThem)
{
    AudioBufferSet set(2, 2, 22050.0f);
    Fill(set, 1, {0.25f, -0.5f});
    set.timeStamp = 1234;
    set.validFrames = 2;
    const AudioBufferSet copy(set);
    EXPECT_EQ(copy.timeStamp, 1234);
    EXPECT_EQ(copy.validFrames, 2);
    EXPECT_FLOAT_EQ(copy.sampleRate, 22050.0f);
    EXPECT_EQ(Samples(copy, 1), Samples(set, 1));
    // The target starts as 9 frames of one channel, so Assign has to take over the shape as well
    // as the samples.
    AudioBufferSet other(9, 1);
    other.Assign(set);
    EXPECT_EQ(other.GetChannelCount(), 2);
    EXPECT_EQ(Samples(other, 1), (std::vector<float>{0.25f, -0.5f}));
    other.Reset(3, 2, 48000.0f);
    EXPECT_EQ(other.timeStamp, 0);
    EXPECT_EQ(other.validFrames, 0);
    EXPECT_EQ(Samples(other, 1), std::vector<float>(3, 0.0f));
}

TEST(AudioBufferSet, ArithmeticReachesEverySampleOfTheCapacity)
{
    AudioBufferSet set(2, 2);
    Fill(set, 0, {0.5f, -0.25f});
    set.Add(0.5f);
    set.Scale(2.0f);
    set.Subtract(1.0f);
    set.Divide(4.0f);
    // 0.5 goes to 1, 2, 1 and 0.25; the untouched zeros of channel 1 go to 0.5, 1, 0 and 0.
    // validFrames is 0 throughout, so the arithmetic does not depend on it.
    EXPECT_EQ(Samples(set, 0), (std::vector<float>{0.25f, -0.125f}));
    EXPECT_EQ(Samples(set, 1), (std::vector<float>{0.0f, 0.0f}));
}

TEST(AudioBufferSet, ChannelPeaksMeasureFromZeroOverTheValidFrames)
{
    AudioBufferSet set(4, 2);
    Fill(set, 0, {0.2f, 0.6f, 0.4f, 0.9f});
    Fill(set, 1, {-0.8f, 0.3f, 0.0f, 0.0f});
    set.validFrames = 3;  // the 0.9 lies beyond
    EXPECT_FLOAT_EQ(set.GetChannelPeak(0, false), 0.6f);
    EXPECT_FLOAT_EQ(set.GetChannelPeak(0, true), 0.3f);  // lo is 0 for positive samples
    EXPECT_FLOAT_EQ(set.GetChannelPeak(1, false), 0.8f);
    // With true the answer is half the span from lowest to highest: (0.3 + 0.8) / 2 = 0.55.
    EXPECT_FLOAT_EQ(set.GetChannelPeak(1, true), 0.55f);
    // There is no channel 2; the answer is 0.
    EXPECT_FLOAT_EQ(set.GetChannelPeak(2, false), 0.0f);
}

TEST(AudioBufferSet, HardLimitClipsEveryChannelOnlyWhenASampleIsBeyond)
{
    AudioBufferSet set(2, 2);
    Fill(set, 0, {0.1f, -0.2f});
    Fill(set, 1, {0.7f, -0.9f});
    set.validFrames = 2;
    // The limit's sign does not matter: -0.5 clips to the range -0.5 to 0.5.
    EXPECT_TRUE(set.HardLimit(-0.5f));
    EXPECT_EQ(Samples(set, 0), (std::vector<float>{0.1f, -0.2f}));
    EXPECT_EQ(Samples(set, 1), (std::vector<float>{0.5f, -0.5f}));
    EXPECT_FALSE(set.HardLimit(1.0f));
    EXPECT_EQ(Samples(set, 1), (std::vector<float>{0.5f, -0.5f}));
    // A block claiming more frames than its channels hold is left alone.
    set.validFrames = 3;
    EXPECT_FALSE(set.HasFrames());
    EXPECT_FALSE(set.HardLimit(0.1f));
    EXPECT_EQ(set.ZeroAll(), 2);
    EXPECT_EQ(Samples(set, 1), (std::vector<float>{0.0f, 0.0f}));
}

TEST(SampleBuffer, GrowingKeepsTheOldValuesAndFillsFromTheSourceOrWithZeros)
{
    SampleBuffer buffer;
    const float source[] = {1.0f, 9.0f, 2.0f, 9.0f, 3.0f};
    // A stride of 2 takes elements 0, 2 and 4 and skips the nines.
    buffer.Resize(3, source, 2);
    ASSERT_EQ(buffer.GetCount(), 3);
    EXPECT_EQ(std::vector<float>(buffer.GetData(), buffer.GetData() + 3), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    buffer.Resize(5);
    EXPECT_EQ(std::vector<float>(buffer.GetData(), buffer.GetData() + 5),
              (std::vector<float>{1.0f, 2.0f, 3.0f, 0.0f, 0.0f}));
    // Shrinking keeps the storage; growing within it shows what it held.
    buffer.Resize(2);
    EXPECT_EQ(buffer.GetCapacity(), 5);
    buffer.Resize(3);
    EXPECT_FLOAT_EQ(buffer[2], 3.0f);
    // Unlike the shrink to 2, a size of zero gives the storage up.
    buffer.Resize(0);
    EXPECT_EQ(buffer.GetCapacity(), 0);
    EXPECT_EQ(buffer.GetData(), nullptr);
}

TEST(FrameTime, FramesAndMillisecondsRoundHalfAwayFromZero)
{
    const struct {
        // 22 frames are 0.499 ms and 23 are 0.522 ms, on either side of the half.
        int32_t frames;
        int32_t ms;
    } cases[] = {{44100, 1000}, {22, 0}, {23, 1}, {-23, -1}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FramesToMs(c.frames, 44100.0f), c.ms) << c.frames;
    EXPECT_EQ(MsToFrames(1000, 44100.0f), 44100);
    EXPECT_EQ(MsToFrames(10, 44100.0f), 441);
    EXPECT_EQ(MsToFrames(1, 22050.0f), 22);  // 22.05
    EXPECT_EQ(FramesToMs(5, 0.0f), INT32_MAX);  // no rate: saturates, never wraps
}

}  // namespace audio_buffer_set_test
