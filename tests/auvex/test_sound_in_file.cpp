// The wave file as a microphone: the blocks of either device, their time
// stamps on a clock the test moves itself (nobody sleeps), the silent block
// that ends the file, a stop in the middle, and a file that cannot be read.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auvex/sound_in_file.h"
#include "velmar/util/zalib/ptr_array.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"
#include "zalib/za_file.h"

namespace test_sound_in_file {

using zaLib::CharString;
using zaLib::SoundInFile;

constexpr float kRate = 44100.0f;
constexpr int kWaitMs = 10000;
constexpr int64_t kClockStart = 1000;

// The value of frame i in the test files: a ramp that tells frames apart.
float RampValue(int32_t i)
{
    return float(i % 1000) / 2000.0f;
}

// A stereo 16-bit WAVE of `frames` ramp frames in memory.
zaLib::zaMemFile RampWave(const std::string& name, int32_t frames)
{
    zaLib::zaMemFile memory(name.c_str());
    zaLib::AudioFile audio(memory);
    EXPECT_TRUE(audio.Create(zaLib::AUDIOFILE_WAVE, 2, kRate, 0x1002));
    AudioBufferSet set(frames, 2, kRate);
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t i = 0; i < frames; ++i)
            set.GetChannel(c)[i] = RampValue(i);
    set.validFrames = frames;
    EXPECT_EQ(audio.WriteFrames(set, -1), frames);
    EXPECT_TRUE(audio.Close());
    return memory;
}

std::string Unique(const char* name)
{
    return std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + name;
}

// A clock that moves only when the reading waits (by the wait asked for),
// and by `lagPerLook` at every look, as a reading that falls behind would
// see it. From wait number `holdAt` on it holds the reading until a stop.
class ManualClock : public zaLib::SoundInFileClock {
public:
    int64_t NowMs() override
    {
        std::lock_guard<std::mutex> hold(mutex);
        now += lagPerLook;
        return now;
    }
    bool WaitForStop(zaLib::WorkerThread& worker, int32_t ms) override
    {
        {
            std::lock_guard<std::mutex> hold(mutex);
            waits.push_back(ms);
            now += ms;
            if (int32_t(waits.size()) < holdAt)
                return worker.IsStopRequested();
            held = true;
            heldNow.notify_all();
        }
        // The stop event ends this wait: no time passes while it is held.
        worker.WaitEvent(kWaitMs, 0);
        return worker.IsStopRequested();
    }
    bool WaitUntilHeld()
    {
        std::unique_lock<std::mutex> hold(mutex);
        return heldNow.wait_for(hold, std::chrono::milliseconds(kWaitMs), [&] { return held; });
    }
    std::vector<int32_t> Waits()
    {
        std::lock_guard<std::mutex> hold(mutex);
        return waits;
    }

    std::mutex mutex;
    std::condition_variable heldNow;
    int64_t now = kClockStart;
    int64_t lagPerLook = 0;
    int32_t holdAt = INT32_MAX;
    bool held = false;
    std::vector<int32_t> waits;
};

// What the capture clients were handed, block by block.
struct Received {
    std::mutex mutex;
    std::vector<int32_t> frames;
    std::vector<int32_t> stamps;
    std::vector<float> firstSamples;
    std::vector<bool> silent;
    std::vector<float> rates;

    static int32_t Take(uintptr_t event, void* context)
    {
        auto* self = static_cast<Received*>(context);
        auto* block = reinterpret_cast<AudioBufferSet*>(event);
        std::lock_guard<std::mutex> hold(self->mutex);
        self->frames.push_back(block->validFrames);
        self->stamps.push_back(block->timeStamp);
        self->firstSamples.push_back(block->GetChannel(0)[0]);
        self->silent.push_back(block->GetChannelPeak(0, false) == 0.0f && block->GetChannelPeak(1, false) == 0.0f);
        self->rates.push_back(block->sampleRate);
        return 0;
    }
};

struct Device {
    Device(const zaLib::zaFile& file, const char* name) : in(nullptr, file)
    {
        in.SetClock(&clock);
        in.captureClients.Add(Received::Take, &received);
        in.Open(kRate);
        if (name)
            in.SelectDevice(CharString(name));
    }
    ManualClock clock;
    Received received;
    SoundInFile in;
};

TEST(SoundInFile, NonRealTimeDeliversBlocksOf4096ThenOneSilentBlockAndStops)
{
    const zaLib::zaMemFile file = RampWave(Unique("ten.wav"), 10000);
    Device d(file, SoundInFile::kNonRealTimeName);
    ASSERT_TRUE(d.in.Start());
    ASSERT_TRUE(d.in.WaitForEnd(kWaitMs));
    EXPECT_FALSE(d.in.IsRunning());
    std::lock_guard<std::mutex> hold(d.received.mutex);
    EXPECT_EQ(d.received.frames, (std::vector<int32_t>{4096, 4096, 1808, 4096}));
    EXPECT_EQ(d.received.silent, (std::vector<bool>{false, false, false, true}));
    // Stamped from the clock at the start, grown by each block's whole milliseconds.
    EXPECT_EQ(d.received.stamps, (std::vector<int32_t>{1000, 1093, 1186, 1227}));
    ASSERT_EQ(d.received.firstSamples.size(), 4u);
    EXPECT_NEAR(d.received.firstSamples[1], RampValue(4096), 1e-4f);
    EXPECT_NEAR(d.received.firstSamples[2], RampValue(8192), 1e-4f);
    EXPECT_EQ(d.received.rates.front(), kRate);
    // As fast as they can be read: the reading never waits.
    for (int32_t wait : d.clock.Waits())
        EXPECT_EQ(wait, 0);
}

TEST(SoundInFile, RealTimeDeliversBlocksOf512StampedTwelveMillisecondsApart)
{
    const zaLib::zaMemFile file = RampWave(Unique("ten.wav"), 10000);
    Device d(file, SoundInFile::kRealTimeName);
    ASSERT_TRUE(d.in.Start());
    ASSERT_TRUE(d.in.WaitForEnd(kWaitMs));
    EXPECT_FALSE(d.in.IsRunning());
    std::lock_guard<std::mutex> hold(d.received.mutex);
    // 19 full blocks, the 272 frames left, then the silent block.
    ASSERT_EQ(d.received.frames.size(), 21u);
    for (size_t i = 0; i < 19; ++i) {
        EXPECT_EQ(d.received.frames[i], 512) << i;
        EXPECT_EQ(d.received.stamps[i], kClockStart + 12 * int32_t(i)) << i;
        EXPECT_NEAR(d.received.firstSamples[i], RampValue(512 * int32_t(i)), 1e-4f) << i;
    }
    EXPECT_EQ(d.received.frames[19], 272);
    EXPECT_EQ(d.received.stamps[19], kClockStart + 12 * 19);
    EXPECT_EQ(d.received.frames[20], 512);
    EXPECT_TRUE(d.received.silent[20]);
    EXPECT_EQ(d.received.stamps[20], kClockStart + 12 * 19 + 6);  // 272 frames are 6.2 ms
    // Each wait is what is left until the next block is due on the clock.
    const std::vector<int32_t> waits = d.clock.Waits();
    ASSERT_EQ(waits.size(), 21u);
    EXPECT_EQ(waits.front(), 0);
    for (size_t i = 1; i < 20; ++i)
        EXPECT_EQ(waits[i], 12) << i;
    EXPECT_EQ(waits[20], 6);
}

TEST(SoundInFile, ARealTimeReadingBehindTheClockWaitsNotAtAllAndKeepsItsStamps)
{
    const zaLib::zaMemFile file = RampWave(Unique("ten.wav"), 10000);
    Device d(file, nullptr);  // "Default Microphone" reads in real time
    d.clock.lagPerLook = 20;  // every look at the clock finds it 20 ms later
    ASSERT_TRUE(d.in.Start());
    ASSERT_TRUE(d.in.WaitForEnd(kWaitMs));
    for (int32_t wait : d.clock.Waits())
        EXPECT_EQ(wait, 0);
    std::lock_guard<std::mutex> hold(d.received.mutex);
    ASSERT_EQ(d.received.frames.size(), 21u);
    const int32_t start = d.received.stamps.front();
    for (size_t i = 0; i < 20; ++i)
        EXPECT_EQ(d.received.stamps[i], start + 12 * int32_t(i)) << i;
}

TEST(SoundInFile, StopEndsTheReadingAndALaterStartReadsFromTheBeginning)
{
    const zaLib::zaMemFile file = RampWave(Unique("ten.wav"), 10000);
    Device d(file, SoundInFile::kRealTimeName);
    d.clock.holdAt = 4;  // three blocks, then the reading waits for its stop
    ASSERT_TRUE(d.in.Start());
    ASSERT_TRUE(d.clock.WaitUntilHeld());
    EXPECT_TRUE(d.in.IsRunning());
    EXPECT_TRUE(d.in.Stop());
    EXPECT_FALSE(d.in.IsRunning());
    EXPECT_TRUE(d.in.WaitForEnd(0));
    {
        std::lock_guard<std::mutex> hold(d.received.mutex);
        EXPECT_EQ(d.received.frames, (std::vector<int32_t>{512, 512, 512}));
        EXPECT_EQ(d.received.silent, (std::vector<bool>{false, false, false}));
        d.received.frames.clear();
        d.received.firstSamples.clear();
    }
    {
        std::lock_guard<std::mutex> hold(d.clock.mutex);
        d.clock.holdAt = INT32_MAX;
        d.clock.waits.clear();
    }
    ASSERT_TRUE(d.in.Start());
    ASSERT_TRUE(d.in.WaitForEnd(kWaitMs));
    std::lock_guard<std::mutex> hold(d.received.mutex);
    ASSERT_EQ(d.received.frames.size(), 21u);
    EXPECT_NEAR(d.received.firstSamples[0], RampValue(0), 1e-4f);
    EXPECT_NEAR(d.received.firstSamples[1], RampValue(512), 1e-4f);
}

TEST(SoundInFile, AFileThatCannotBeOpenedStartsButDeliversNothingAndStops)
{
    Device d(zaLib::zaMemFile(Unique("missing.wav").c_str()), SoundInFile::kNonRealTimeName);
    EXPECT_TRUE(d.in.Start());  // the worker started
    ASSERT_TRUE(d.in.WaitForEnd(kWaitMs));
    EXPECT_FALSE(d.in.IsRunning());
    std::lock_guard<std::mutex> hold(d.received.mutex);
    EXPECT_TRUE(d.received.frames.empty());
}

TEST(SoundInFile, StartIsRefusedWithoutADeviceNameOrARate)
{
    const zaLib::zaMemFile file = RampWave(Unique("ten.wav"), 100);
    Device unnamed(file, "");
    EXPECT_FALSE(unnamed.in.Start());
    EXPECT_FALSE(unnamed.in.IsRunning());
    SoundInFile noRate(nullptr, file);
    EXPECT_EQ(noRate.GetSampleRate(), 0.0f);
    EXPECT_FALSE(noRate.Start());
    EXPECT_TRUE(noRate.WaitForEnd(0));  // nothing began
}

TEST(SoundInFile, TheDeviceListIsTheTwoModesWhateverTheFileHolds)
{
    SoundInFile in(nullptr, zaLib::zaMemFile(Unique("none.wav").c_str()));
    PtrArray list(true);
    list.Add(0, new CharString("left over"));
    EXPECT_EQ(in.GetDeviceList(list), 2);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_STREQ(list.At(0)->GetText(), "WaveFile - NonRealTime");
    EXPECT_STREQ(list.At(1)->GetText(), "WaveFile - RealTime");
    CharString name;
    in.GetDeviceName(name);
    EXPECT_STREQ(name.GetText(), "Default Microphone");
    EXPECT_TRUE(in.SelectDevice(CharString(SoundInFile::kRealTimeName)));
    in.GetSelectedDeviceName(name);
    EXPECT_STREQ(name.GetText(), "WaveFile - RealTime");
    EXPECT_TRUE(in.IsAvailable());
    EXPECT_EQ(in.GetLevel(), 0);
}

}  // namespace test_sound_in_file
