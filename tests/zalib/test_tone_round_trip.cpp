// One second of a 440 Hz stereo sine goes through the sample converter to
// 16-bit little-endian bytes in a memory file, is copied to disk as tone.raw
// in the tests' working folder and read back sample for sample. A person can
// listen to it: `aplay -f cd tone.raw`.
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zalib/audio_buffer_set.h"
#include "zalib/sample_format_converter.h"
#include "zalib/za_file.h"

namespace test_tone_round_trip {

constexpr int32_t kRate = 44100;
constexpr int32_t kChannels = 2;
constexpr double kPi = 3.14159265358979323846;

std::vector<int32_t> progress;

bool NoteProgress(int32_t percent, void*)
{
    progress.push_back(percent);
    return true;
}

TEST(ToneRoundTrip, ASecondOfSineReachesTheDiskAsCdSamplesAndReadsBackTheSame)
{
    AudioBufferSet tone(kRate, kChannels, float(kRate));
    for (int32_t c = 0; c < kChannels; ++c) {
        SampleBuffer& channel = tone.GetChannel(c);
        channel.Resize(kRate);
        for (int32_t i = 0; i < kRate; ++i)
            channel[i] = float(0.5 * std::sin(2.0 * kPi * 440.0 * i / kRate + c * kPi / 2));
    }
    tone.validFrames = kRate;

    SampleFormatConverter converter;
    converter.Init(kSampleFormatLittleEndian | 2, kChannels, float(kRate), float(kRate));
    ASSERT_EQ(converter.GetFrameBytes(), 4);
    std::vector<uint8_t> bytes(size_t(kRate) * 4);
    int32_t written = 0;
    converter.EncodeFrames(tone, bytes.data(), int32_t(bytes.size()), 0, kRate, &written);
    ASSERT_EQ(written, kRate);

    zaLib::zaMemFile memory("tone in memory");
    ASSERT_TRUE(memory.Create());
    ASSERT_EQ(memory.Write(bytes.data(), int32_t(bytes.size())), int32_t(bytes.size()));
    ASSERT_TRUE(memory.Close());

    char folder[4096];
    ASSERT_NE(getcwd(folder, sizeof folder), nullptr);
    const std::string path = std::string(folder) + "/tone.raw";
    // The stream backend reports a copy's progress block by block (the
    // Windows-disk one copies a memory source without reports).
    zaLib::zaFile disk(path.c_str(), zaLib::kFileKindStdDisk);
    progress.clear();
    ASSERT_TRUE(disk.CopyFrom(memory, NoteProgress, nullptr));
    ASSERT_FALSE(progress.empty());
    EXPECT_LT(progress.front(), 10);
    EXPECT_EQ(progress.back(), 100);
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_GE(progress[i], progress[i - 1]);

    ASSERT_TRUE(disk.OpenRead());
    std::vector<uint8_t> back(bytes.size() + 1);
    ASSERT_EQ(disk.Read(back.data(), int32_t(back.size())), int32_t(bytes.size()));
    ASSERT_TRUE(disk.Close());
    for (int32_t i = 0; i < kRate; ++i) {
        for (int32_t c = 0; c < kChannels; ++c) {
            const size_t at = size_t(i * kChannels + c) * 2;
            const int16_t sample = int16_t(uint16_t(back[at]) | uint16_t(back[at + 1]) << 8);
            const double expected = 0.5 * std::sin(2.0 * kPi * 440.0 * i / kRate + c * kPi / 2) * 32768.0;
            ASSERT_NEAR(sample, expected, 1.0) << "frame " << i << " channel " << c;
        }
    }
}

}  // namespace test_tone_round_trip
