// What the sound device tests share: the test devices for one test, a
// render or capture client that records its blocks, a listener that records
// device-change codes, and the notice of a device coming or going.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "win32/dbt.h"
#include "win32/dsound.h"
#include "win32/winbase.h"
#include "win32/winuser.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/device_change_notifier.h"

namespace sound_device_test {

inline constexpr const char* kSpeakers = "Desk Speakers";
inline constexpr const char* kHeadphones = "Headphones";
inline constexpr const char* kMicrophone = "Desk Microphone";
inline constexpr int kWaitMs = 10000;

class SoundDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { StvUseTestSoundDevices("Desk Speakers\nHeadphones", "Desk Microphone"); }
    void TearDown() override
    {
        StvUseTestSoundDevices(nullptr, nullptr);
        StvHideModule("DSOUND.DLL", FALSE);
    }
};

// Records every block it is given; a render client also fills the block
// with a sine of `hz` (0: a constant `level`), continuing across blocks.
struct BlockRecorder {
    std::mutex mutex;
    std::vector<int32_t> stamps;
    std::vector<int32_t> frames;
    std::vector<float> firstSamples;
    std::vector<float> peaks;
    double hz = 0.0;
    float level = 0.5f;
    double phase = 0.0;

    static int32_t Render(uintptr_t event, void* context)
    {
        auto* self = static_cast<BlockRecorder*>(context);
        auto* block = reinterpret_cast<AudioBufferSet*>(event);
        std::lock_guard<std::mutex> hold(self->mutex);
        self->stamps.push_back(block->timeStamp);
        self->frames.push_back(block->validFrames);
        for (int32_t f = 0; f < block->validFrames; ++f) {
            float x = self->level;
            if (self->hz > 0.0) {
                x = float(self->level * std::sin(self->phase));
                self->phase += 2.0 * M_PI * self->hz / double(block->sampleRate);
            }
            for (int32_t c = 0; c < block->GetChannelCount(); ++c)
                block->GetChannel(c)[f] = x;
        }
        return 0;
    }
    static int32_t Capture(uintptr_t event, void* context)
    {
        auto* self = static_cast<BlockRecorder*>(context);
        auto* block = reinterpret_cast<AudioBufferSet*>(event);
        std::lock_guard<std::mutex> hold(self->mutex);
        self->stamps.push_back(block->timeStamp);
        self->frames.push_back(block->validFrames);
        self->firstSamples.push_back(block->validFrames > 0 ? block->GetChannel(0)[0] : 0.0f);
        self->peaks.push_back(block->GetChannelPeak(0, false));
        return 0;
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> hold(mutex);
        return stamps.size();
    }
};

// Device-change codes as the listeners get them, waited for on a condition.
struct ListenerRecord {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<int> codes;

    static int32_t Note(uintptr_t event, void* context)
    {
        auto* self = static_cast<ListenerRecord*>(context);
        std::lock_guard<std::mutex> hold(self->mutex);
        self->codes.push_back(int(event));
        self->arrived.notify_all();
        return 0;
    }
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> hold(mutex);
        return arrived.wait_for(hold, std::chrono::milliseconds(kWaitMs), [&] { return codes.size() >= count; });
    }
};

// The system's notice of a device arriving or going, as the notifier's window gets it.
inline void NoticeDeviceChange(bool arrival)
{
    zaLib::DeviceChangeNotifier* notifier = zaLib::GetDeviceChangeNotifier();
    ASSERT_NE(notifier, nullptr);
    SendMessageA(notifier->GetWindow(), WM_DEVICECHANGE, arrival ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE, 0);
}

}  // namespace sound_device_test
