// One second of a 440 Hz sine at half scale is played through the output
// device on the platform's test device; what the device played is saved as
// played.wav and played.mp3 in the tests' working folder and read back:
// frame count, pitch by zero crossings, level. A person can listen to them
// (`aplay played.wav`, `mpg123 played.mp3`); on a machine with a sound card
// the same code plays the tone on the speakers.
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "sound_device_test_support.h"
#include "support/audio_listening.h"
#include "zalib/audio_file.h"
#include "zalib/frame_time.h"
#include "zalib/sound_out_dx.h"
#include "zalib/za_file.h"

namespace sound_out_end_to_end_test {

using namespace sound_device_test;

constexpr int32_t kRate = 44100;
constexpr double kHz = 440.0;
constexpr float kLevel = 0.5f;
constexpr int32_t kBlockFrames = 4096;

std::string WorkingPath(const char* name)
{
    char folder[4096];
    if (!getcwd(folder, sizeof folder))
        return name;
    return std::string(folder) + "/" + name;
}

using audio_listening::Heard;
using audio_listening::Listen;

// The second of tone as the device played it, a latency after the start.
std::vector<int16_t> PlayASecondOfSine()
{
    StvUseTestSoundDevices("Desk Speakers", nullptr);
    zaLib::SoundOutDx out(nullptr);
    BlockRecorder sine;
    sine.hz = kHz;
    sine.level = kLevel;
    out.renderClients.Add(BlockRecorder::Render, &sine);
    EXPECT_EQ(out.Open(float(kRate)), 1);
    EXPECT_TRUE(out.Start());
    EXPECT_TRUE(StvTestSoundWaitPlaying(kSpeakers, kWaitMs));
    StvTestSoundAdvance(out.GetLatency() + 1020);
    out.Close();
    const int32_t toneStart = MsToFrames(out.GetLatency(), float(kRate));

    std::vector<int16_t> played(size_t(kRate) * 4);
    int channels = 0, rate = 0;
    const int frames = StvTestSoundPlayed(kSpeakers, played.data(), int(played.size()), &channels, &rate);
    StvUseTestSoundDevices(nullptr, nullptr);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, kRate);
    EXPECT_GE(frames, toneStart + kRate);
    if (frames < toneStart + kRate)
        return {};
    return std::vector<int16_t>(played.begin() + toneStart * 2, played.begin() + (toneStart + kRate) * 2);
}

void Save(const std::vector<int16_t>& samples, zaLib::AudioFile& audio)
{
    AudioBufferSet block(kBlockFrames, 2, float(kRate));
    const int32_t frames = int32_t(samples.size() / 2);
    for (int32_t done = 0; done < frames; done += kBlockFrames) {
        const int32_t n = std::min(kBlockFrames, frames - done);
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < n; ++i)
                block.GetChannel(c)[i] = samples[size_t(done + i) * 2 + size_t(c)] / 32768.0f;
        block.validFrames = n;
        ASSERT_EQ(audio.WriteFrames(block, n), n);
    }
}

TEST(SoundOutEndToEnd, ASecondOfSinePlayedOnTheTestDeviceIsSavedAndHeardBack)
{
    const std::vector<int16_t> tone = PlayASecondOfSine();
    ASSERT_EQ(tone.size(), size_t(kRate) * 2);
    // The tone starts at its first sample: sin(0), then rising.
    EXPECT_EQ(tone[0], 0);
    EXPECT_GT(tone[2], 0);

    const std::string wavePath = WorkingPath("played.wav");
    {
        zaLib::AudioFile audio{zaLib::zaFile(wavePath.c_str())};
        ASSERT_TRUE(audio.Create(zaLib::AUDIOFILE_WAVE, 2, float(kRate), 0x1002));
        Save(tone, audio);
        ASSERT_TRUE(audio.Close());
    }
    zaLib::AudioFile wave{zaLib::zaFile(wavePath.c_str())};
    ASSERT_TRUE(wave.OpenRead());
    EXPECT_EQ(wave.GetKind(), zaLib::AUDIOFILE_WAVE);
    EXPECT_EQ(wave.GetChannelCount(), 2);
    EXPECT_EQ(wave.GetFrameCount(), uint32_t(kRate));
    const Heard heard = Listen(wave);
    wave.Close();
    EXPECT_EQ(heard.frames, kRate);
    EXPECT_EQ(heard.crossings, 439);  // 440 periods, the first entered from 0
    EXPECT_NEAR(heard.peak, kLevel, 0.001f);
    EXPECT_NEAR(std::sqrt(heard.sumSquares / heard.frames), kLevel / std::sqrt(2.0), 0.002);
    EXPECT_TRUE(heard.channelsAgree);

    const std::string mp3Path = WorkingPath("played.mp3");
    {
        zaLib::AudioFile audio{zaLib::zaFile(mp3Path.c_str())};
        ASSERT_TRUE(audio.Create(zaLib::AUDIOFILE_MPEG, 2, float(kRate), 0x1002));
        Save(tone, audio);
        ASSERT_TRUE(audio.Close());
    }
    zaLib::AudioFile mp3{zaLib::zaFile(mp3Path.c_str())};
    ASSERT_TRUE(mp3.OpenRead());
    EXPECT_EQ(mp3.GetKind(), zaLib::AUDIOFILE_MPEG);
    const Heard coded = Listen(mp3);
    mp3.Close();
    EXPECT_GE(coded.frames, kRate);
    EXPECT_LE(coded.frames, kRate + 4 * 1152);
    EXPECT_NEAR(coded.loudFrames, kRate, 1152);
    EXPECT_NEAR(coded.crossings, 439, 1);
    EXPECT_NEAR(coded.peak, kLevel, 0.05f);
    EXPECT_TRUE(coded.channelsAgree);
}

}  // namespace sound_out_end_to_end_test
