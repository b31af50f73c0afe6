// One second of a 440 Hz stereo sine at half scale is written as sine.wav
// (behind, on the cache's worker, as recordings are) and as sine.mp3 in the
// tests' working folder, and both are read back: frame count, pitch by zero
// crossings, level. A person can listen to them (`aplay sine.wav`,
// `mpg123 sine.mp3`); sox's `soxi` reads the WAVE header as well.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/outside_tools.h"
#include "support/audio_listening.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"
#include "zalib/za_file.h"

namespace test_audio_file_end_to_end {

using zaLib::AudioFile;

constexpr int32_t kRate = 44100;
constexpr double kHz = 440.0;
constexpr float kLevel = 0.5f;
constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kBlockFrames = 512;

std::string WorkingPath(const char* name)
{
    char folder[4096];
    if (!getcwd(folder, sizeof folder))
        return name;
    return std::string(folder) + "/" + name;
}

// Writes frames [first, end) of the second in blocks of 512 frames, as an
// audio callback would.
void WriteSine(AudioFile& audio, int32_t first = 0, int32_t end = kRate)
{
    AudioBufferSet block(kBlockFrames, 2, float(kRate));
    for (int32_t done = first; done < end; done += kBlockFrames) {
        const int32_t n = std::min(kBlockFrames, end - done);
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < n; ++i)
                block.GetChannel(c)[i] = float(kLevel * std::sin(2.0 * kPi * kHz * (done + i) / kRate));
        block.validFrames = n;
        ASSERT_EQ(audio.WriteFrames(block, n), n);
    }
}

using audio_listening::Heard;
using audio_listening::Listen;

TEST(AudioFileEndToEnd, ASecondOfSineIsWrittenAsWaveAndReadsBackAsPlayed)
{
    const std::string path = WorkingPath("sine.wav");
    AudioFile audio{zaLib::zaFile(path.c_str())};
    ASSERT_TRUE(audio.Create(zaLib::AUDIOFILE_WAVE, 2, float(kRate), 0x1002));
    ASSERT_TRUE(audio.SetWriteBehind(true, 32768));
    WriteSine(audio);
    ASSERT_TRUE(audio.Close());
    ASSERT_TRUE(audio.GetFile().OpenRead());
    EXPECT_EQ(audio.GetFile().GetSize(), 46 + kRate * 4);
    audio.GetFile().Close();

    ASSERT_TRUE(audio.OpenRead());
    EXPECT_EQ(audio.GetKind(), zaLib::AUDIOFILE_WAVE);
    EXPECT_EQ(audio.GetChannelCount(), 2);
    EXPECT_EQ(audio.GetFrameCount(), uint32_t(kRate));
    EXPECT_EQ(audio.GetDurationMs(), 1000);
    const Heard heard = Listen(audio);
    audio.Close();
    EXPECT_EQ(heard.frames, kRate);
    // 440 periods that begin rising from 0: 439 of them are entered from below.
    EXPECT_EQ(heard.crossings, 439);
    EXPECT_NEAR(heard.peak, kLevel, 0.001f);
    EXPECT_NEAR(std::sqrt(heard.sumSquares / heard.frames), kLevel / std::sqrt(2.0), 0.002);
    EXPECT_TRUE(heard.channelsAgree);

    // An outside reader agrees on the header.
    if (std::system("command -v soxi >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "soxi (sox) is not installed; the outside check of sine.wav is left out";
    EXPECT_EQ(CommandOutput("soxi -r '" + path + "'"), "44100\n");
    EXPECT_EQ(CommandOutput("soxi -c '" + path + "'"), "2\n");
    EXPECT_EQ(CommandOutput("soxi -b '" + path + "'"), "16\n");
    EXPECT_EQ(CommandOutput("soxi -s '" + path + "'"), "44100\n");
}

TEST(AudioFileEndToEnd, HalfASecondAppendedToHalfASecondReadsBackAsTheWholeSecond)
{
    for (const int32_t kind : {zaLib::AUDIOFILE_WAVE, zaLib::AUDIOFILE_AIFF}) {
        const std::string path = WorkingPath(kind == zaLib::AUDIOFILE_WAVE ? "appended.wav" : "appended.aif");
        AudioFile audio{zaLib::zaFile(path.c_str())};
        ASSERT_TRUE(audio.Create(kind, 2, float(kRate), 0x1002));
        WriteSine(audio, 0, kRate / 2);
        ASSERT_TRUE(audio.Close());
        ASSERT_TRUE(audio.OpenForAppend());
        WriteSine(audio, kRate / 2, kRate);
        ASSERT_TRUE(audio.Close());

        ASSERT_TRUE(audio.OpenRead());
        EXPECT_EQ(audio.GetKind(), kind);
        EXPECT_EQ(audio.GetFrameCount(), uint32_t(kRate)) << path;
        const Heard heard = Listen(audio);
        audio.Close();
        EXPECT_EQ(heard.frames, kRate) << path;
        EXPECT_EQ(heard.crossings, 439) << path;
        EXPECT_NEAR(heard.peak, kLevel, 0.001f) << path;
        EXPECT_TRUE(heard.channelsAgree) << path;

        if (std::system("command -v soxi >/dev/null 2>&1") != 0)
            continue;  // the outside reader's check needs sox
        EXPECT_EQ(CommandOutput("soxi -s '" + path + "'"), std::to_string(kRate) + "\n") << path;
        EXPECT_EQ(CommandOutput("soxi -c '" + path + "'"), "2\n") << path;
    }
    if (std::system("command -v soxi >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "soxi (sox) is not installed; the outside check of the appended files is left out";
}

TEST(AudioFileEndToEnd, ASecondOfSineIsWrittenAsMp3AndReadsBackAtItsPitchAndLevel)
{
    const std::string path = WorkingPath("sine.mp3");
    AudioFile audio{zaLib::zaFile(path.c_str())};
    ASSERT_TRUE(audio.Create(zaLib::AUDIOFILE_MPEG, 2, float(kRate), 0x1002));
    WriteSine(audio);
    ASSERT_TRUE(audio.Close());
    ASSERT_TRUE(audio.GetFile().OpenRead());
    EXPECT_GT(audio.GetFile().GetSize(), 10000);
    audio.GetFile().Close();

    ASSERT_TRUE(audio.OpenRead());
    EXPECT_EQ(audio.GetKind(), zaLib::AUDIOFILE_MPEG);
    EXPECT_EQ(audio.GetChannelCount(), 2);
    EXPECT_EQ(audio.GetSampleRate(), float(kRate));
    // Estimated from the size at 128 kbit/s: about a second.
    EXPECT_NEAR(double(audio.GetFrameCount()), kRate, 0.1 * kRate);
    const Heard heard = Listen(audio);
    audio.Close();
    // The encoder's delay and the last frame's padding come on top.
    EXPECT_GE(heard.frames, kRate);
    EXPECT_LE(heard.frames, kRate + 4 * 1152);
    EXPECT_NEAR(heard.loudFrames, kRate, 1152);
    EXPECT_NEAR(heard.crossings, 439, 1);
    EXPECT_NEAR(heard.peak, kLevel, 0.05f);
    EXPECT_NEAR(std::sqrt(heard.sumSquares / heard.loudFrames), kLevel / std::sqrt(2.0), 0.02);
    EXPECT_TRUE(heard.channelsAgree);
}

}  // namespace test_audio_file_end_to_end
