// The microphone input as the audio library builds it: Open only takes the
// rate, each Start opens the device and starts a capture thread of its own
// and each Stop ends it; the level is an integer of 0-127, the boost factors
// of the calibration multiply the samples, and the DC offset of the first
// block after a start is taken away from every block. The mixer search's
// choice of the boost and AGC switches is checked on a table of controls.
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "scoped_registered_file.h"
#include "sound_device_test_support.h"
#include "velmar/util/temp_folder.h"
#include "velmar/util/zalib/ptr_array.h"
#include "zalib/pref_store.h"
#include "zalib/sound_in_dx.h"
#include "zalib/za_co_initialize.h"
#include "zalib/za_file.h"

namespace sound_in_auvex_build_test {

using namespace sound_device_test;
using zaLib::CharString;
using zaLib::SoundInDx;

static_assert(!std::is_base_of_v<zaLib::zaCoInitialize, SoundInDx>, "the older input has no component base");

std::vector<std::string> Names(SoundInDx& in)
{
    PtrArray list(true);
    in.GetDeviceList(list);
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        names.push_back(list.At(i)->GetText());
    return names;
}

std::string DeviceName(SoundInDx& in)
{
    CharString name;
    in.GetDeviceName(name);
    return name.GetText();
}

// `frames` frames alternating between a and b, then `frames2` alternating
// between c and d.
std::vector<float> Alternating(float a, float b, int frames, float c = 0.0f, float d = 0.0f, int frames2 = 0)
{
    std::vector<float> source;
    for (int i = 0; i < frames; ++i)
        source.push_back(i % 2 ? b : a);
    for (int i = 0; i < frames2; ++i)
        source.push_back(i % 2 ? d : c);
    return source;
}

class SoundInAuvexBuild : public TempFolderTest {
protected:
    SoundInAuvexBuild() : TempFolderTest("sound_in_auvex") {}
    void SetUp() override
    {
        TempFolderTest::SetUp();
        StvUseTestSoundDevices("Desk Speakers", "Desk Microphone");
        calibration = std::make_unique<ScopedRegisteredFile>(uint32_t(zaLib::kPrefKindCalibration),
                                                             zaLib::zaFile(WinPath("IRCAMLib.dat").c_str()));
    }
    void TearDown() override
    {
        calibration.reset();
        StvUseTestSoundDevices(nullptr, nullptr);
        StvHideModule("DSOUND.DLL", FALSE);
        TempFolderTest::TearDown();
    }
    void StartCapturing(SoundInDx& in)
    {
        ASSERT_TRUE(in.Open(44100.0f));
        ASSERT_TRUE(in.Start());
        ASSERT_TRUE(StvTestSoundWaitCapturing(kMicrophone, kWaitMs));
    }

    std::unique_ptr<ScopedRegisteredFile> calibration;
};

TEST_F(SoundInAuvexBuild, OpenOnlyTakesTheRateAndEachStartCapturesOnAThreadOfItsOwn)
{
    const std::vector<float> source = Alternating(0.1f, 0.3f, 44100);
    StvTestSoundSetCapture(kMicrophone, source.data(), int(source.size()), 1);
    SoundInDx in(nullptr);
    EXPECT_EQ(Names(in), (std::vector<std::string>{"No Microphone", "Default Microphone", kMicrophone}));
    EXPECT_TRUE(in.IsAvailable());
    BlockRecorder client;
    in.captureClients.Add(BlockRecorder::Capture, &client);
    ASSERT_TRUE(in.Open(44100.0f));
    EXPECT_EQ(in.GetSampleRate(), 44100.0f);
    EXPECT_FALSE(StvTestSoundWaitCapturing(kMicrophone, 0));  // nothing is opened before Start
    EXPECT_EQ(DeviceName(in), "Default Microphone");
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(in.Start()) << round;
        EXPECT_TRUE(in.IsRunning());
        ASSERT_TRUE(StvTestSoundWaitCapturing(kMicrophone, kWaitMs)) << round;
        StvTestSoundAdvance(50);
        EXPECT_TRUE(in.Stop()) << round;
        EXPECT_FALSE(in.IsRunning());
        // Stopped, its buffer is gone with the device.
        EXPECT_FALSE(StvTestSoundWaitCapturing(kMicrophone, 0)) << round;
        std::lock_guard<std::mutex> hold(client.mutex);
        int64_t total = 0;
        for (size_t i = 0; i < client.frames.size(); ++i) {
            EXPECT_EQ(client.stamps[i] - client.stamps[0], int32_t(std::llround(total * 1000.0 / 44100.0))) << i;
            total += client.frames[i];
        }
        EXPECT_EQ(total, 2205) << round;  // 50 ms at 44100 Hz
        client.frames.clear();
        client.stamps.clear();
        client.firstSamples.clear();
    }
    EXPECT_TRUE(in.Close());
}

TEST_F(SoundInAuvexBuild, StartNeedsARateAndAMicrophone)
{
    SoundInDx in(nullptr);
    EXPECT_FALSE(in.Start());  // no rate yet: a buffer of no frames
    EXPECT_FALSE(in.IsRunning());
    ASSERT_TRUE(in.Open(44100.0f));
    EXPECT_TRUE(in.SelectDevice(CharString("No Microphone")));
    EXPECT_FALSE(in.IsRunning());
    EXPECT_FALSE(in.Start());
    StvHideModule("DSOUND.DLL", TRUE);
    SoundInDx without(nullptr);
    EXPECT_TRUE(Names(without).empty());
    EXPECT_TRUE(without.Open(44100.0f));  // it only takes the rate
    EXPECT_FALSE(without.Start());
}

TEST_F(SoundInAuvexBuild, TheLevelIsTheSmoothedPeakTimes127)
{
    struct Case {
        float value;
        int32_t level;
    };
    // Each block's 127 x peak, rounded, averaged with the level before, in
    // whole numbers: the level settles one below an odd target.
    const Case cases[] = {{0.5f, 63}, {1.0f, 126}, {-0.25f, 31}, {0.0f, 0}};
    for (const Case& c : cases) {
        const std::vector<float> source(44100, c.value);
        StvTestSoundSetCapture(kMicrophone, source.data(), int(source.size()), 1);
        SoundInDx in(nullptr);
        StartCapturing(in);
        StvTestSoundAdvance(100);
        EXPECT_EQ(in.GetLevel(), c.level) << c.value;
        in.Stop();
        EXPECT_EQ(in.GetLevel(), 0);
    }
}

TEST_F(SoundInAuvexBuild, TheBoostFactorsOfTheCalibrationMultiplyTheSamples)
{
    WriteFile("IRCAMLib.dat",
              "[Microphone_Default]\nBoostOnFactor=3\nBoostOffFactor=1.5\n"
              "[Microphone_Desk Microphone]\nBoostOnFactor=2\n");
    const std::vector<float> source(44100, 0.25f);
    StvTestSoundSetCapture(kMicrophone, source.data(), int(source.size()), 1);
    SoundInDx in(nullptr);
    BlockRecorder client;
    in.captureClients.Add(BlockRecorder::Capture, &client);
    StartCapturing(in);
    // The boost starts off, at the boost-off factor, which multiplies too.
    EXPECT_FALSE(in.IsBoostOn());
    EXPECT_EQ(in.GetBoostFactor(), 1.5f);
    StvTestSoundAdvance(20);
    EXPECT_TRUE(in.SetBoost(true));
    EXPECT_TRUE(in.IsBoostOn());
    EXPECT_EQ(in.GetBoostFactor(), 2.0f);  // the device's own section wins
    client.mutex.lock();
    const size_t offBlocks = client.peaks.size();
    client.mutex.unlock();
    StvTestSoundAdvance(20);
    in.Stop();
    std::lock_guard<std::mutex> hold(client.mutex);
    ASSERT_GT(offBlocks, 0u);
    ASSERT_GT(client.peaks.size(), offBlocks);
    for (size_t i = 0; i < offBlocks; ++i)
        EXPECT_NEAR(client.peaks[i], 0.375f, 1e-3f) << i;
    EXPECT_NEAR(client.peaks.back(), 0.5f, 1e-3f);
    EXPECT_TRUE(in.SetBoost(false));
    EXPECT_FALSE(in.IsBoostOn());
}

TEST_F(SoundInAuvexBuild, WithoutCalibrationTheSamplesAreLeftAsCaptured)
{
    const std::vector<float> source(44100, 0.25f);
    StvTestSoundSetCapture(kMicrophone, source.data(), int(source.size()), 1);
    SoundInDx in(nullptr);
    BlockRecorder client;
    in.captureClients.Add(BlockRecorder::Capture, &client);
    StartCapturing(in);
    EXPECT_EQ(in.GetBoostFactor(), 1.0f);
    EXPECT_FALSE(in.GetCorrectForDCOffset());
    EXPECT_TRUE(in.SetBoost(true));
    EXPECT_FALSE(in.IsBoostOn());  // both factors 1
    StvTestSoundAdvance(20);
    in.Stop();
    std::lock_guard<std::mutex> hold(client.mutex);
    ASSERT_FALSE(client.firstSamples.empty());
    EXPECT_NEAR(client.firstSamples.back(), 0.25f, 1e-3f);
}

TEST_F(SoundInAuvexBuild, TheOffsetOfTheFirstBlockAfterAStartIsTakenFromEveryBlock)
{
    WriteFile("IRCAMLib.dat", "[Microphone_Default]\nCorrectForDCOffset=1\n");
    // 0.2/0.6 around 0.4 for the first 100 ms, then 0.5/0.9 around 0.7.
    const std::vector<float> source = Alternating(0.2f, 0.6f, 4410, 0.5f, 0.9f, 44100);
    StvTestSoundSetCapture(kMicrophone, source.data(), int(source.size()), 1);
    SoundInDx in(nullptr);
    BlockRecorder client;
    in.captureClients.Add(BlockRecorder::Capture, &client);
    StartCapturing(in);
    EXPECT_TRUE(in.GetCorrectForDCOffset());
    StvTestSoundAdvance(200);
    in.Stop();
    std::lock_guard<std::mutex> hold(client.mutex);
    ASSERT_GT(client.frames.size(), 10u);
    int64_t frame = 0;
    for (size_t i = 0; i < client.frames.size(); ++i) {
        // The offset stays the first block's, 0.4, when the input moves.
        const float expected = frame < 4410 ? (frame % 2 ? 0.2f : -0.2f) : (((frame - 4410) % 2) ? 0.5f : 0.1f);
        EXPECT_NEAR(client.firstSamples[i], expected, 1e-3f) << i;
        frame += client.frames[i];
    }
}

TEST(SoundInAuvexBuildMixer, TheBoostSwitchAndTheAgcSwitchesAreFoundByName)
{
    struct Control {
        DWORD type;
        const char* name;
    };
    const DWORD onOff = 0x20010001;
    const Control controls[] = {
        {MIXERCONTROL_CONTROLTYPE_VOLUME, "Mic Boost"},   // not a switch
        {onOff, "Microphone"},                            // no boost in the name
        {onOff, "Mic Boost"},                             // the boost switch
        {onOff, "+20dB"},                                 // a boost too, but not the first
        {onOff, "AGC"},                                   // switched off
        {MIXERCONTROL_CONTROLTYPE_MUTE, "AGC"},           // not an on/off control
        {onOff, "Mic AGC"},                               // switched off as well
    };
    std::vector<MIXERCONTROLA> list;
    for (const Control& c : controls) {
        MIXERCONTROLA control{};
        control.dwControlType = c.type;
        std::strncpy(control.szName, c.name, sizeof control.szName - 1);
        list.push_back(control);
    }
    // A name that fills its field without an end is passed over, unread beyond it.
    MIXERCONTROLA unterminated{};
    unterminated.dwControlType = onOff;
    std::memset(unterminated.szName, 'A', sizeof unterminated.szName);
    list.push_back(unterminated);

    const zaLib::MicrophoneSwitches found = zaLib::FindMicrophoneSwitches(list.data(), int32_t(list.size()));
    EXPECT_EQ(found.boost, 2);
    EXPECT_EQ(found.agc, (std::vector<int32_t>{4, 6}));

    const zaLib::MicrophoneSwitches dbOnly = zaLib::FindMicrophoneSwitches(&list[3], 1);
    EXPECT_EQ(dbOnly.boost, 0);
    EXPECT_TRUE(zaLib::FindMicrophoneSwitches(nullptr, 3).agc.empty());
}

TEST(SoundInAuvexBuildBase, TheBaseKeepsItsSettingsAndListsNothing)
{
    zaLib::SoundIn in(nullptr);
    EXPECT_FALSE(in.IsRunning());
    EXPECT_TRUE(in.Open(22050.0f));
    EXPECT_EQ(in.GetSampleRate(), 22050.0f);
    EXPECT_TRUE(in.Start());
    EXPECT_TRUE(in.IsRunning());
    EXPECT_EQ(in.GetLevel(), 0);
    EXPECT_TRUE(in.Close());
    EXPECT_FALSE(in.IsRunning());
    PtrArray list(true);
    list.Add(0, new CharString("kept"));
    EXPECT_EQ(in.GetDeviceList(list), 0);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_FALSE(in.HasMixerSwitch());
    EXPECT_TRUE(in.SetMixerSwitch(3));
    EXPECT_EQ(in.GetMixerSwitch(), 3);
    EXPECT_TRUE(in.SetInputVolume(0.5f));
    EXPECT_EQ(in.GetInputVolume(), 0.5f);
    EXPECT_TRUE(in.SetBoost(true));
    EXPECT_FALSE(in.IsBoostOn());
    EXPECT_TRUE(in.IsAvailable());
    CharString name;
    in.GetSelectedDeviceName(name);
    EXPECT_STREQ(name.GetText(), "Default Microphone");
}

}  // namespace sound_in_auvex_build_test
