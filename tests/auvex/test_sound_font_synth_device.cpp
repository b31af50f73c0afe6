// Device mode: the synthesiser renders on the output device's thread, the
// platform's test device playing on its manual clock.
#include <vector>

#include <gtest/gtest.h>

#include "synth_test_support.h"
#include "zalib/sound_device_test_support.h"
#include "zalib/sound_out_dx.h"
#include "zalib/system_helpers.h"

namespace test_sound_font_synth_device {

using namespace synth_test;
using sound_device_test::kSpeakers;
using sound_device_test::kWaitMs;

using SynthDeviceTest = sound_device_test::SoundDeviceTest;

TEST_F(SynthDeviceTest, TheDevicesThreadRendersQueuedNotesAndTheEndClosesTheDevice)
{
    auto bank = BankFile(SineBank({{34, -3986}, {37, 60}, {38, -1200}}), "device bank.sf2");
    zaLib::SoundOutDx out(nullptr);
    {
        SoundFontSynth synth(&out);
        ASSERT_TRUE(synth.Initialise(kRate, bank.get()));
        EXPECT_FALSE(out.IsRunning());
        ASSERT_TRUE(synth.Enable(true));
        EXPECT_TRUE(synth.Enable(true));  // already running: nothing to do
        ASSERT_TRUE(StvTestSoundWaitPlaying(kSpeakers, kWaitMs));
        StvTestSoundAdvance(0);
        const int32_t now = int32_t(uint32_t(uint64_t(zaLib::GetPerformanceCounterMs())));
        ASSERT_TRUE(synth.QueueMessage(now, 0x90, 0, 69, 127));
        StvTestSoundAdvance(200);
        StvTestSoundAdvance(200);
        StvTestSoundAdvance(200);
        ASSERT_TRUE(synth.Enable(false));
        EXPECT_FALSE(out.IsRunning());
    }
    // The synthesiser's end closed the device and took its callback away.
    EXPECT_EQ(out.renderClients.GetCount(), 0);
    std::vector<int16_t> played(size_t(kRate) * 2 * 2);
    int channels = 0;
    const int frames = StvTestSoundPlayed(kSpeakers, played.data(), int(played.size()), &channels, nullptr);
    ASSERT_EQ(channels, 2);
    ASSERT_GE(frames, 22050);
    std::vector<float> left;
    for (int f = 0; f < frames; ++f)
        left.push_back(float(played[size_t(f) * 2]) / 32768.0f);
    size_t first = 0;
    while (first < left.size() && left[first] == 0.0f)
        ++first;
    ASSERT_LT(first + 11025, left.size());
    // The note plays its recorded pitch once its attack is over.
    EXPECT_NEAR(Cents(ZeroCrossingHz(left, first + 6615, first + 11025), 440.0), 0.0, 2.0);
    // Full level under the mix's master gain.
    EXPECT_GT(Peak(left, first + 6615, first + 11025), 0.028);
}

}  // namespace test_sound_font_synth_device
