// End to end: a one-second 440 Hz tone played into the test capture device
// is monitored and recorded into take.wav in the test's working folder (a
// person can play it), then an audio track holding the take renders into
// the offline blocks of the engine from the clip's start frame.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "stv/vihost/vst_host.h"
#include "velmar/playback/play_state.h"
#include "velmar/playback/playback_times.h"
#include "velmar/util/velmarfile.h"
#include "velmar/vihost/audio_file_schema.h"
#include "velmar/vihost/audio_recording_mech.h"
#include "win32/dsound.h"
#include "win32/winbase.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"
#include "zalib/sound_in_dx.h"
#include "zalib/za_file.h"

namespace test_recorded_take {

// The same name installs the device, picks it in the recorder and gives it its sound, so all of
// these must use this constant.
constexpr const char* kMicrophone = "Desk Microphone";
constexpr int32_t kRate = 44100;
// Half of full scale, so the tone is not clipped and its expected level is 0.5 × 127, about 64.
constexpr float kToneLevel = 0.5f;
// What the capture device hears: the tone, then silence.
constexpr int kCaptureMs = 1200;
// The capture thread takes 5 ms stretches; the take may differ by one.
constexpr int32_t kOneBlock = kRate * 5 / 1000 + 1;

std::string InWorkingFolder(const char* name)
{
    return (std::filesystem::current_path() / name).string();
}

// Every sample of a file, channel 0.
std::vector<float> Samples(const std::string& path, int32_t* channels = nullptr)
{
    zaLib::AudioFile file{zaLib::zaFile(path.c_str())};
    std::vector<float> samples;
    // A file that cannot be opened gives no samples and leaves the channel count untouched; the
    // size checks of the callers then fail.
    if (!file.OpenRead())
        return samples;
    if (channels)
        *channels = file.GetChannelCount();
    AudioBufferSet block(0, file.GetChannelCount());
    // Reads in stretches of up to 4096 frames until a read gives nothing or reports an error.
    for (int32_t got; (got = file.ReadFrames(block, 4096)) > 0;)
        for (int32_t i = 0; i < got; ++i)
            samples.push_back(block.Channel(0)[i]);
    file.Close();
    return samples;
}

// Writes exactly one second of tone, 44100 frames on one channel. At 440 Hz a period is about 100
// frames.
void WriteTone(const std::string& path)
{
    zaLib::AudioFile tone{zaLib::zaFile(path.c_str())};
    ASSERT_TRUE(tone.Create(zaLib::AUDIOFILE_WAVE, 1, float(kRate), zaLib::SAMPLE_LITTLE_ENDIAN | 2));
    AudioBufferSet block(kRate, 1);
    block.validFrames = kRate;
    for (int32_t i = 0; i < kRate; ++i)
        block.Channel(0)[i] = kToneLevel * float(std::sin(2.0 * M_PI * 440.0 * i / kRate));
    ASSERT_EQ(tone.WriteFrames(block, kRate), kRate);
    ASSERT_TRUE(tone.Close());
}

// A crossing counts only when a sample above 0.1 follows one below -0.1, so small noise around
// zero does not count. A tone that starts by rising from zero has its first rise left out: 440
// periods give 439.
int32_t UpwardCrossings(const std::vector<float>& samples, size_t from, size_t to)
{
    int32_t crossings = 0;
    bool below = false;
    for (size_t i = from; i < to && i < samples.size(); ++i) {
        if (samples[i] < -0.1f)
            below = true;
        if (below && samples[i] > 0.1f) {
            ++crossings;
            below = false;
        }
    }
    return crossings;
}

// The clip player, the play state and the playback times are global, so they are put back after
// the test. The clip player in particular is a track local to the test and must not be kept.
class RecordedTake : public ::testing::Test {
protected:
    void SetUp() override { StvUseTestSoundDevices("Desk Speakers", kMicrophone); }
    void TearDown() override
    {
        SetClipPlayer(nullptr);
        SetPlaybackTimes(0.0, 0);
        GetPlayState().specIndex.SetCount(0);
        GetPlayState().audioSpecs.SetCount(0);
        StvUseTestSoundDevices(nullptr, nullptr);
    }
};

TEST_F(RecordedTake, ATakeOfTheToneIsRecordedAndPlaysFromItsClip)
{
    const std::string tonePath = InWorkingFolder("take_source_tone.wav");
    const std::string takePath = InWorkingFolder("take.wav");
    WriteTone(tonePath);
    // The sound is given to the device before monitoring starts, so the capture hears the tone
    // from its beginning.
    ASSERT_TRUE(StvTestSoundSetCaptureWav(kMicrophone, tonePath.c_str()));

    std::vector<int32_t> levels;
    int32_t start = -1;
    int32_t end = -1;
    {
        AudioRecordingMech mech(new zaLib::SoundInDx(nullptr));
        ASSERT_TRUE(mech.SelectDeviceByName(kMicrophone));
        ASSERT_TRUE(mech.StartMonitoring(float(kRate)));
        mech.SetStartHeld(false);
        ASSERT_TRUE(mech.OpenRecordingFile(VELMARFILE(takePath.c_str()), float(kRate), 0));
        ASSERT_TRUE(mech.StartRecording());
        ASSERT_TRUE(mech.IsDeviceRunning());
        // The capture runs on a thread of its own, so the test waits until it is really capturing
        // before it moves the device's time on.
        ASSERT_TRUE(StvTestSoundWaitCapturing(kMicrophone, 10000));
        // Twelve steps of 100 ms. The level read at index 5 is taken 600 ms in, in the middle of
        // the tone; the last one is taken at 1200 ms, after 200 ms of silence.
        for (int ms = 0; ms < kCaptureMs; ms += 100) {
            StvTestSoundAdvance(100);
            levels.push_back(mech.GetLevel());
        }
        float rate = 0.0f;
        mech.GetRecordingStart(&start, &rate);
        // Start and end are both read while the device is still running, before StopRecording.
        end = mech.GetRecordingEnd();
        EXPECT_FLOAT_EQ(rate, float(kRate));
        ASSERT_TRUE(mech.StopRecording());
        EXPECT_FALSE(mech.IsDeviceRunning());
    }

    // The level follows the tone (peak 0.5: about 64 of 127) and falls in the silence after it.
    ASSERT_EQ(levels.size(), size_t(kCaptureMs / 100));
    EXPECT_NEAR(levels[5], 64, 2);
    EXPECT_LT(levels.back(), 5);
    EXPECT_GE(start, 0);
    // Both times are in milliseconds, so their difference is about 1200, with room for one 5 ms
    // stretch and rounding.
    EXPECT_NEAR(end - start, kCaptureMs, 6);

    int32_t channels = 0;
    const std::vector<float> take = Samples(takePath, &channels);
    EXPECT_EQ(channels, 1);
    // 1.2 seconds are 52920 samples. The take may be off by 44100 × 5 / 1000 + 1 = 221.
    EXPECT_NEAR(double(take.size()), double(kRate) * kCaptureMs / 1000.0, double(kOneBlock));
    EXPECT_NEAR(UpwardCrossings(take, 0, size_t(kRate)), 440, 2);
    float peak = 0.0f;
    for (size_t i = 0; i < size_t(kRate) && i < take.size(); ++i)
        peak = std::max(peak, std::fabs(take[i]));
    EXPECT_NEAR(peak, kToneLevel, 0.01f);
    // Starts 100 samples past the first second, so a small offset of the take does not bring the
    // end of the tone into the silent part.
    EXPECT_EQ(UpwardCrossings(take, size_t(kRate) + 100, take.size()), 0);

    // The take as a clip from frame 1000 of a track, played in offline blocks.
    PLAY_SPEC_INDEX row;
    // The row names the kind of slot and the index that Add returned for its play spec, which ties
    // the two lists together.
    row.kind = kPlaySpecAudioSlot;
    row.element = GetPlayState().audioSpecs.Add(SC_AudioPlaySpec());
    GetPlayState().specIndex.Add(row);
    GetPlayState().soloCount = 0;
    constexpr uint32_t kClipStart = 1000;
    AudioFileSchema track{float(kRate)};
    track.SetEnabled(true);
    ASSERT_EQ(track.AddClip(1, zaLib::zaFile(takePath.c_str()), kClipStart, 0, true), kClipAdded);
    SetClipPlayer(&track);
    const std::string renderPath = InWorkingFolder("take_rendered.wav");
    {
        zaLib::AudioFile rendered{zaLib::zaFile(renderPath.c_str())};
        ASSERT_TRUE(rendered.Create(zaLib::AUDIOFILE_WAVE, 2, float(kRate), zaLib::SAMPLE_LITTLE_ENDIAN | 2));
        // 1500 ms are 66150 frames. The clip ends near frame 1000 + 52920 = 53920, so it fits into
        // the render with silence after it.
        SetPlaybackTimes(1500.0, 0);
        CVSTHost* engine = GetVstEngine();
        engine->BeginOffline();
        EXPECT_TRUE(engine->RenderOffline(&rendered));
        engine->EndOffline();
        ASSERT_TRUE(rendered.Close());
    }
    const std::vector<float> out = Samples(renderPath, &channels);
    EXPECT_EQ(channels, 2);
    ASSERT_GT(out.size(), size_t(kClipStart + kRate));
    // The render writes whole blocks of 256 frames, so the file is a little longer than the time
    // asked for.
    EXPECT_EQ(out.size() % 256, 0u);
    for (uint32_t i = 0; i < kClipStart; ++i)
        ASSERT_EQ(out[i], 0.0f) << i;
    // Frame 1000 of the render is sample 0 of the take. The take is written to a file a second
    // time here, so a difference of up to two 16-bit steps is allowed.
    for (uint32_t i = kClipStart; i < kClipStart + uint32_t(kRate); ++i)
        ASSERT_NEAR(out[i], take[i - kClipStart], 2.0f / 32768.0f) << i;
}

}  // namespace test_recorded_take
