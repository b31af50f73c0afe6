// The output device as the audio library builds it: CoInitialize on the
// creating thread, the render thread made by each start and ended by each
// stop, and chunks of a seventy-fifth of a second.
#include <mutex>

#include "sound_device_test_support.h"
#include "win32/objbase.h"
#include "zalib/sound_out_dx.h"

namespace sound_out_auvex_build_test {

using namespace sound_device_test;

using SoundOutAuvexBuild = SoundDeviceTest;

TEST_F(SoundOutAuvexBuild, TheConstructorInitialisesTheComponentLibraryOnItsThread)
{
    zaLib::SoundOutDx out(nullptr);
    // The thread's first CoInitialize was the device's.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
}

TEST_F(SoundOutAuvexBuild, EachStartMakesARenderThreadThatWritesChunksOfA75thOfASecond)
{
    zaLib::SoundOutDx out(nullptr);
    BlockRecorder client;
    out.renderClients.Add(BlockRecorder::Render, &client);
    ASSERT_EQ(out.Open(44100.0f), 1);
    EXPECT_FALSE(StvTestSoundWaitPlaying(kSpeakers, 0));  // open, but nothing plays before Start
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(out.Start());
        ASSERT_TRUE(StvTestSoundWaitPlaying(kSpeakers, kWaitMs)) << round;
        StvTestSoundAdvance(0);
        StvTestSoundAdvance(40);
        EXPECT_TRUE(out.Stop());
        std::lock_guard<std::mutex> hold(client.mutex);
        ASSERT_FALSE(client.frames.empty()) << round;
        for (int32_t frames : client.frames)
            EXPECT_EQ(frames, 588) << round;  // 176400 bytes a second / 75, in frames
        // 1764 frames went out in 40 ms: the writer keeps one chunk beyond them.
        EXPECT_EQ(client.frames.size(), size_t((1764 + 588 + 587) / 588)) << round;
        client.frames.clear();
        client.stamps.clear();
    }
    out.Close();
}

}  // namespace sound_out_auvex_build_test
