// The recording path of the recording holder (level, takes, the room added
// to the monitored signal), the level meter and the ring buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "velmar/util/temp_folder.h"
#include "velmar/util/velmarfile.h"
#include "velmar/vihost/audio_buffer_level.h"
#include "velmar/vihost/audio_recording_mech.h"
#include "velmar/vihost/audio_ring_buffer.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"
#include "zalib/sound_in.h"
#include "zalib/za_file.h"

namespace test_audio_recording {

// An input that opens at any rate and counts its starts and stops.
class CountingInput : public zaLib::SoundIn {
public:
    // Stands in for a device that never fails. The counters tell how often the holder really
    // touched it, which the holder's own answers can't show.
    CountingInput() : SoundIn(nullptr) {}
    void GetDeviceName(zaLib::CharString& name) override { name = "Desk Microphone"; }
    bool Open(float rate) override
    {
        sampleRate = rate;
        return true;
    }
    bool Close() override { return true; }
    bool Start() override
    {
        ++starts;
        on = true;
        return true;
    }
    // Counts every call, including one on a device that was never started.
    bool Stop() override
    {
        ++stops;
        on = false;
        return true;
    }
    bool IsRunning() override { return on; }
    int starts = 0;
    int stops = 0;
    bool on = false;
};

// A block whose channels hold the given values, all frames valid.
AudioBufferSet Block(const std::vector<std::vector<float>>& channels, float rate = 44100.0f)
{
    // The frame count comes from the first channel, so there must be at least one channel and the
    // others must be at least as long. Two inner lists of one value each make a stereo block of
    // one frame.
    const int32_t frames = int32_t(channels[0].size());
    AudioBufferSet block(frames, int32_t(channels.size()), rate);
    block.validFrames = frames;
    for (size_t c = 0; c < channels.size(); ++c)
        for (int32_t i = 0; i < frames; ++i)
            block.Channel(int32_t(c))[i] = channels[c][size_t(i)];
    return block;
}

// Gives each take a folder of its own to write its wave files in.
class RecordingHolderTake : public TempFolderTest {
protected:
    RecordingHolderTake() : TempFolderTest("recording_take") {}
};

TEST_F(RecordingHolderTake, TheLevelMovesHalfwayTowardTheBlocksPeak)
{
    auto* input = new CountingInput();
    AudioRecordingMech mech(input);
    // The largest magnitude belongs to the negative sample, so a peak taken from the signed values
    // would be 0.25 and give the wrong level.
    AudioBufferSet block = Block({{0.1f, -0.5f, 0.25f}});
    mech.ProcessCapturedBlock(block);
    EXPECT_EQ(mech.GetLevel(), 0);  // not monitoring
    ASSERT_TRUE(mech.StartMonitoring(44100.0f));
    mech.ProcessCapturedBlock(block);
    EXPECT_EQ(mech.GetLevel(), 32);  // round(63.5) = 64, halved
    AudioBufferSet loud = Block({{1.0f}});
    mech.ProcessCapturedBlock(loud);
    // A full-scale sample counts 127. With the last level this makes 159, and the integer half is
    // 79.
    EXPECT_EQ(mech.GetLevel(), (127 + 32) / 2);
}

TEST_F(RecordingHolderTake, TheAsioInputPairGoesTheWayOfACapturedBlock)
{
    AudioRecordingMech mech(new CountingInput());
    ASSERT_TRUE(mech.StartMonitoring(44100.0f));
    // The second sample lies beyond full scale. It has to be limited in place to -1.0 before the
    // peak is taken, which then gives 127 and not 191.
    AudioBufferSet pair = Block({{0.5f, -1.5f}, {0.0f, 0.0f}});
    // The callback is static and receives its holder as an integer, so the address passed here
    // must be that of a living AudioRecordingMech.
    AudioRecordingMech::InputConsumer(&pair, reinterpret_cast<intptr_t>(&mech));
    EXPECT_EQ(pair.Channel(0)[1], -1.0f) << "limited as a captured block";
    EXPECT_EQ(mech.GetLevel(), 63) << "round(127) halved";
    // A missing block and a missing holder are both ignored. Had the null block counted as
    // silence, the level would have dropped from 63 to 31.
    AudioRecordingMech::InputConsumer(nullptr, reinterpret_cast<intptr_t>(&mech));
    AudioRecordingMech::InputConsumer(&pair, 0);
    EXPECT_EQ(mech.GetLevel(), 63);
}

TEST_F(RecordingHolderTake, RecordingNeedsAFileAndStopsTheDeviceItStarted)
{
    auto* input = new CountingInput();
    AudioRecordingMech mech(input);
    ASSERT_TRUE(mech.StartMonitoring(44100.0f));
    // Monitoring alone is not enough: without an open file the request is refused, and the device
    // is not started for it.
    EXPECT_FALSE(mech.StartRecording());
    EXPECT_EQ(input->starts, 0);

    ASSERT_TRUE(mech.OpenRecordingFile(VELMARFILE(WinPath("held.wav").c_str()), 44100.0f, 0));
    // The answer is true although the device stays off. A caller can't conclude from it that the
    // input is running.
    EXPECT_TRUE(mech.StartRecording());
    EXPECT_EQ(input->starts, 0);  // the start is held
    EXPECT_TRUE(mech.StopRecording());
    // The device is stopped even though this take never started it. Only a lower bound is checked,
    // so further stops are allowed.
    EXPECT_GE(input->stops, 1);
    EXPECT_FALSE(mech.IsRecordingRequested());

    // With the hold released the same sequence starts the device exactly once, and stopping the
    // take turns it off again. The second take opens a file of its own.
    mech.SetStartHeld(false);
    ASSERT_TRUE(mech.OpenRecordingFile(VELMARFILE(WinPath("free.wav").c_str()), 44100.0f, 0));
    EXPECT_TRUE(mech.StartRecording());
    EXPECT_EQ(input->starts, 1);
    EXPECT_TRUE(mech.IsDeviceRunning());
    mech.StopRecording();
    EXPECT_FALSE(mech.IsDeviceRunning());
}

TEST_F(RecordingHolderTake, AMonoTakeIsAOneChannel16BitWaveWithItsStartAndEndTimes)
{
    auto* input = new CountingInput();
    AudioRecordingMech mech(input);
    ASSERT_TRUE(mech.StartMonitoring(22050.0f));
    const std::string path = WinPath("take.wav");
    ASSERT_TRUE(mech.OpenRecordingFile(VELMARFILE(path.c_str()), 22050.0f, 0));
    ASSERT_TRUE(mech.StartRecording());
    // 441 frames at 22050 Hz last 20 ms, so the stamps 1000 and 1020 make the blocks adjoin.
    // Together they hold 882 frames, of which the file keeps about half, the ratio of 44100 to
    // 22050.
    std::vector<float> samples(441, 0.25f);
    AudioBufferSet block = Block({samples, samples}, 22050.0f);
    block.timeStamp = 1000;
    mech.ProcessCapturedBlock(block);
    block.timeStamp = 1020;
    mech.ProcessCapturedBlock(block);
    int32_t start = 0;
    float rate = 0.0f;
    mech.GetRecordingStart(&start, &rate);
    // The start is the stamp of the first block, not the moment StartRecording was called. The end
    // is the stamp of the last block plus its length: 1020 + 20 = 1040.
    EXPECT_EQ(start, 1000);
    EXPECT_FLOAT_EQ(rate, 22050.0f);
    EXPECT_EQ(mech.GetRecordingEnd(), 1040);
    // The take is ended before its file is opened for reading below.
    ASSERT_TRUE(mech.StopRecording());

    zaLib::AudioFile take{zaLib::zaFile(path.c_str())};
    ASSERT_TRUE(take.OpenRead());
    EXPECT_EQ(take.GetKind(), zaLib::AUDIOFILE_WAVE);
    // The captured blocks have two channels and the file has one, because the holder records mono
    // unless told otherwise.
    EXPECT_EQ(take.GetChannelCount(), 1);
    EXPECT_FLOAT_EQ(take.GetSampleRate(), 22050.0f);
    // The masked bits hold the bytes of one sample, so 2 means 16 bits.
    EXPECT_EQ(take.GetFormatFlags() & zaLib::SAMPLE_BYTES_MASK, 2u);
    // Blocks are at the memory rate; the file keeps the frames at its own.
    EXPECT_NEAR(take.GetFrameCountAt(0.0f), 441, 1);
}

TEST_F(RecordingHolderTake, AFileThatCannotBeCreatedIsRefused)
{
    AudioRecordingMech mech(new CountingInput());
    ASSERT_TRUE(mech.StartMonitoring(44100.0f));
    // The folder in the path doesn't exist, so creating the file fails. The refusal must leave no
    // request behind, otherwise the StartRecording below could go ahead without a file.
    EXPECT_FALSE(mech.OpenRecordingFile(VELMARFILE(WinPath("no folder/take.wav").c_str()), 44100.0f, 0));
    EXPECT_FALSE(mech.IsRecordingRequested());
    EXPECT_FALSE(mech.StartRecording());
}

TEST(RecordingHolderEffect, TheRoomIsAddedToStereoBlocksAndOneChannelIsLeftAlone)
{
    AudioRecordingMech mech(new CountingInput());
    // Monitoring is never started here: the effect works on the passing block itself and doesn't
    // depend on the level or on a take.
    mech.SetEffectEnabled(true);
    EXPECT_TRUE(mech.IsEffectActive());
    AudioBufferSet mono = Block({{0.2f, 0.3f, -0.1f}});
    mech.ProcessCapturedBlock(mono);
    EXPECT_FLOAT_EQ(mono.Channel(0)[0], 0.2f);
    EXPECT_FLOAT_EQ(mono.Channel(0)[1], 0.3f);
    EXPECT_FLOAT_EQ(mono.Channel(0)[2], -0.1f);
    // Each channel of a stereo block takes its dry sample a second time.
    AudioBufferSet stereo = Block({{0.2f}, {0.1f}});
    mech.ProcessCapturedBlock(stereo);
    // 0.2 dry plus 0.2 again gives 0.4, and on the other side 0.1 becomes 0.2. The tolerance
    // leaves space for what the room itself adds.
    EXPECT_NEAR(stereo.Channel(0)[0], 0.4f, 0.05f);
    EXPECT_NEAR(stereo.Channel(1)[0], 0.2f, 0.05f);
}

// ---- Level meter -------------------------------------------------------------------

TEST(LevelMeter, TheLevelAveragesTheScaledPeakWithTheLastOne)
{
    // The first number is the full-scale value and the second the channel count. A peak of 0.5
    // scales to 50, so the levels run (50 + 0) / 2 = 25, (50 + 25) / 2 = 37 and (0 + 37) / 2 = 18,
    // each half dropped.
    AudioBufferLevel meter(100, 1);
    AudioBufferSet block = Block({{-0.5f, 0.1f, 0.3f}});
    meter.Update(block);
    EXPECT_EQ(meter.GetLevel(0), 25);
    meter.Update(block);
    EXPECT_EQ(meter.GetLevel(0), 37);
    AudioBufferSet silence = Block({{0.0f}});
    meter.Update(silence);
    EXPECT_EQ(meter.GetLevel(0), 18);
}

TEST(LevelMeter, ZeroChannelsMeansOneAndOtherChannelsAnswerZero)
{
    // The block's second channel is as loud as the first, yet the meter keeps one channel only:
    // 0.8 gives 80, halved to 40, and asking for channel 1 answers 0 and doesn't read past the
    // levels.
    AudioBufferLevel meter(100, 0);
    EXPECT_EQ(meter.GetChannelCount(), 1u);
    AudioBufferSet block = Block({{0.8f}, {0.8f}});
    meter.Update(block);
    EXPECT_EQ(meter.GetLevel(0), 40);
    EXPECT_EQ(meter.GetLevel(1), 0);
}

// ---- Ring buffer -------------------------------------------------------------------

AudioBufferSet Frames(int32_t count, float first)
{
    // The channels mirror each other in sign and each frame holds its own number, so a misplaced
    // frame or a swapped channel shows up in the value itself.
    AudioBufferSet block(count, 2);
    block.validFrames = count;
    for (int32_t i = 0; i < count; ++i) {
        block.Channel(0)[i] = first + float(i);
        block.Channel(1)[i] = -(first + float(i));
    }
    return block;
}

TEST(RingBuffer, TransfersAreWholeBlocksOrNothing)
{
    AudioRingBuffer ring(44100.0f, 1000, 2);
    AudioBufferSet six = Frames(600, 0.0f);
    EXPECT_EQ(ring.Write(six), 600u);
    EXPECT_EQ(ring.GetReady(), 600u);
    EXPECT_EQ(ring.GetStale(), 400u);
    EXPECT_EQ(ring.GetWriteIndex(), 600u);
    // Only 400 frames are free, so the 600 are refused as a whole and not cut to 400. In the same
    // way the read of 700 takes none of the 600 that are ready.
    EXPECT_EQ(ring.Write(six), 0u);
    AudioBufferSet seven(700, 2);
    EXPECT_EQ(ring.Read(seven), 0u);
    AudioBufferSet five(500, 2);
    EXPECT_EQ(ring.Read(five), 500u);
    EXPECT_EQ(ring.GetReadIndex(), 500u);
    // Ready and stale frames always add up to the capacity in these checks: 600 + 400 before the
    // read, 100 + 900 after it.
    EXPECT_EQ(ring.GetReady(), 100u);
    EXPECT_EQ(ring.GetStale(), 900u);
    EXPECT_FLOAT_EQ(five.Channel(0)[499], 499.0f);
}

TEST(RingBuffer, AWriteWrapsAtTheEndAndAReadFollowsIt)
{
    AudioRingBuffer ring(44100.0f, 1000, 2);
    AudioBufferSet six = Frames(600, 0.0f);
    ring.Write(six);
    AudioBufferSet five(500, 2);
    ring.Read(five);
    // The write begins at index 600 and splits in two: 400 frames, 1000 to 1399, fill the places
    // up to 999, and the remaining 100, 1400 to 1499, go to places 0 to 99. The overhead of 900 is
    // the distance from the new index to the end of the storage.
    AudioBufferSet wrap = Frames(500, 1000.0f);
    EXPECT_EQ(ring.Write(wrap), 500u);
    EXPECT_EQ(ring.GetWriteIndex(), 100u);
    EXPECT_EQ(ring.GetWriteOverhead(), 900u);
    EXPECT_FLOAT_EQ(ring.GetStorage()->Channel(0)[600], 1000.0f);
    EXPECT_FLOAT_EQ(ring.GetStorage()->Channel(0)[999], 1399.0f);
    EXPECT_FLOAT_EQ(ring.GetStorage()->Channel(1)[0], -1400.0f);
    EXPECT_FLOAT_EQ(ring.GetStorage()->Channel(0)[99], 1499.0f);
    // The read begins at index 500 with the 100 frames left from the first write, crosses the end
    // after 500 frames and finishes with the 100 at the start. Index 500 + 600 - 1000 gives 100.
    AudioBufferSet rest(600, 2);
    EXPECT_EQ(ring.Read(rest), 600u);
    EXPECT_FLOAT_EQ(rest.Channel(0)[0], 500.0f);
    EXPECT_FLOAT_EQ(rest.Channel(0)[100], 1000.0f);
    EXPECT_FLOAT_EQ(rest.Channel(0)[599], 1499.0f);
    EXPECT_EQ(ring.GetReadIndex(), 100u);
}

TEST(RingBuffer, AdvancingMovesNoFurtherThanTheFramesThere)
{
    AudioRingBuffer ring(44100.0f, 1000, 2);
    AudioBufferSet twenty = Frames(20, 0.0f);
    ring.Write(twenty);
    // Unlike Read and Write, which refuse what doesn't fit, advancing cuts the request: 50 becomes
    // the 20 frames ready, and 2000 becomes the 1000 that are free once those are gone.
    EXPECT_EQ(ring.AdvanceRead(50), 20u);
    EXPECT_EQ(ring.GetReady(), 0u);
    EXPECT_EQ(ring.AdvanceWrite(2000), 1000u);
    // Reset empties the ring and puts the read index, which stood at 20, back to the start, so the
    // overhead is the full 1000 again. The sample rate stays.
    ring.Reset();
    EXPECT_EQ(ring.GetStale(), 1000u);
    EXPECT_EQ(ring.GetReadOverhead(), 1000u);
    EXPECT_FLOAT_EQ(ring.GetSampleRate(), 44100.0f);
}

TEST(RingBuffer, TheDumpTellsTheIndicesAndCounts)
{
    AudioRingBuffer ring(44100.0f, 1000, 2);
    // The capture must be taken back with GetCapturedStdout, or the output of later tests would be
    // swallowed as well.
    testing::internal::CaptureStdout();
    ring.Dump();
    const std::string text = testing::internal::GetCapturedStdout();
    EXPECT_EQ(text,
              "AudioRingBuffer[1000]\n-\tR: 0\t\toverhead: 1000\n-\tW: 0\t\toverhead: 1000\n-\tFrames Ready: 0\n"
              "-\tFrames Stale: 1000\n");
}

}  // namespace test_audio_recording
