// The sound input device on the platform's test devices: the device list,
// the gains, the level and the DC correction of the microphone's
// calibration, the capture thread's blocks, and the product's microphone
// arriving.
#include <memory>
#include <string>

#include "scoped_registered_file.h"
#include "sound_device_test_support.h"
#include "velmar/util/temp_folder.h"
#include "velmar/util/zalib/ptr_array.h"
#include "zalib/pref_store.h"
#include "zalib/sound_in_dx.h"
#include "zalib/za_file.h"

namespace sound_in_test {

using namespace sound_device_test;
using zaLib::CharString;
using zaLib::SoundInDx;

// The tests run a SoundInDx against simulated sound devices whose clock StvTestSoundAdvance moves.
// A typical test gives the microphone a source signal, opens and starts the input, waits until it
// captures, advances the clock and then reads the levels or the recorded blocks. Blocks and device
// changes arrive through callbacks into recorders guarded by a mutex, so the tests wait for them
// or close the input before judging. The fixture points the calibration at a file in a temporary
// folder, which a test has to write before it opens the input.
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

// A source that alternates between two values, `frames` long.
std::vector<float> Alternating(float a, float b, int frames)
{
    // Even indices hold a and odd ones b, so a sample's value also tells whether its index is even
    // or odd.
    std::vector<float> source(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        source[size_t(i)] = i % 2 ? b : a;
    return source;
}

// The test devices, and the calibration file in a folder of the test's own.
class SoundInTest : public TempFolderTest {
protected:
    SoundInTest() : TempFolderTest("sound_in") {}
    void SetUp() override
    {
        // The folder has to exist first, because the path of the calibration file below is built
        // in it.
        TempFolderTest::SetUp();
        StvUseTestSoundDevices("Desk Speakers", "Desk Microphone");
        calibration = std::make_unique<ScopedRegisteredFile>(uint32_t(zaLib::kPrefKindCalibration),
                                                             zaLib::zaFile(WinPath("IRCAMLib.dat").c_str()));
    }
    void TearDown() override
    {
        // The registration goes before its folder does, so it is not left naming a file in a
        // folder that is gone.
        calibration.reset();
        StvUseTestSoundDevices(nullptr, nullptr);
        // One test hides this module and does not show it again itself; without this line the
        // tests after it would find no DirectSound.
        StvHideModule("DSOUND.DLL", FALSE);
        TempFolderTest::TearDown();
    }
    void StartCapturing(SoundInDx& in, const char* device)
    {
        // A failed ASSERT returns only from this helper, and the calling test goes on. The wait at
        // the end matters because capturing begins on another thread, and advancing the clock too
        // early would move time before anything listens.
        ASSERT_TRUE(in.Open(44100.0f));
        ASSERT_TRUE(in.Start());
        ASSERT_TRUE(StvTestSoundWaitCapturing(device, kWaitMs));
    }

    // Held by pointer so that it can be made in SetUp, after the folder, and released in TearDown,
    // before it.
    std::unique_ptr<ScopedRegisteredFile> calibration;
};

TEST_F(SoundInTest, TheListIsNoMicrophoneThenTheDefaultThenTheDevices)
{
    SoundInDx in(nullptr);
    EXPECT_EQ(Names(in), (std::vector<std::string>{"No Microphone", "Default Microphone", kMicrophone}));
    EXPECT_EQ(DeviceName(in), "Default Microphone");
    EXPECT_FALSE(in.IsRunning());
    EXPECT_NE(in.AsCoInitialize(), nullptr);
    EXPECT_FALSE(in.HasMixerSwitch());  // the test devices have no mixer here
}

TEST_F(SoundInTest, WithoutDirectSoundThereAreNoNamesAndOpenFails)
{
    StvHideModule("DSOUND.DLL", TRUE);
    SoundInDx in(nullptr);
    // Even the fixed entries, "No Microphone" and "Default Microphone", are left out when the
    // library is not there.
    EXPECT_TRUE(Names(in).empty());
    EXPECT_FALSE(in.Open(44100.0f));
    EXPECT_TRUE(in.Close());
}

TEST_F(SoundInTest, NoMicrophoneOpensNothingAndIsNotStarted)
{
    SoundInDx in(nullptr);
    ASSERT_TRUE(in.Open(44100.0f));
    // Choosing no microphone counts as a success although it stops the input; it is the later Open
    // that reports false.
    EXPECT_TRUE(in.SelectDevice(CharString("No Microphone")));
    EXPECT_FALSE(in.IsRunning());
    EXPECT_FALSE(in.Open(44100.0f));
    EXPECT_EQ(DeviceName(in), "No Microphone");
}

TEST_F(SoundInTest, GainsAreKeptBetweenZeroAndFiftyDecibels)
{
    SoundInDx in(nullptr);
    struct Case {
        float gain;
        bool inDb;
        float expected;
    };
    // Decibels become a factor by 10^(dB / 20), and the factor is held between 1 and 316.22775,
    // which is 50 dB. So 60 dB and a factor of 400 end at the same value, and a factor of 0.5 is
    // raised to 1. The 20 dB entry is what the conversion really yields, slightly above 10; an
    // exact 10 would fail the comparison.
    const Case cases[] = {
        {20.0f, true, 10.000117f}, {60.0f, true, 316.22775f}, {0.5f, false, 1.0f},
        {-3.0f, true, 1.0f},       {400.0f, false, 316.22775f}, {2.5f, false, 2.5f},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(in.SetInputGain(c.gain, c.inDb));
        EXPECT_FLOAT_EQ(in.GetInputGain(false), c.expected) << c.gain << (c.inDb ? " dB" : "");
        EXPECT_TRUE(in.SetInputGain2(c.gain, c.inDb));
        EXPECT_FLOAT_EQ(in.GetInputGain2(false), c.expected) << c.gain << (c.inDb ? " dB" : "");
    }
    in.SetInputGain(6.0f, true);
    // The comparison is exact on purpose: a gain set in decibels must read back unchanged,
    // although 20 dB reads as 10.000117 when asked for as a factor.
    EXPECT_EQ(in.GetInputGain(true), 6.0f);
    in.SetInputGain(20.0f, true);
    EXPECT_EQ(in.GetInputGain(true), 20.0f);
}

TEST_F(SoundInTest, TheLevelIsScaledByTheLargerGain)
{
    const std::vector<float> source(44100, 0.25f);
    StvTestSoundSetCapture(kMicrophone, source.data(), int(source.size()), 1);
    SoundInDx in(nullptr);
    StartCapturing(in, kMicrophone);
    // The gains are set once capturing runs, since the second one can also come from the
    // calibration file. The larger, 4, scales the raw 0.25 to 1.0.
    in.SetInputGain(1.0f, false);
    in.SetInputGain2(4.0f, false);
    StvTestSoundAdvance(100);
    // The level is read once and reused, so the ratio below does not depend on two separate
    // readings.
    const float raw = in.GetRawLevel();
    EXPECT_NEAR(raw, 0.25f, 1e-3f);
    EXPECT_FLOAT_EQ(in.GetLevel(), 4.0f * raw);
    in.Stop();
    // Stopping clears the level, so a meter does not go on showing the last block.
    EXPECT_EQ(in.GetRawLevel(), 0.0f);
}

TEST_F(SoundInTest, TheCalibrationChoosesPeakOrHalfTheSpanAndKeepsTheCutoffAtFiveHertz)
{
    struct Case {
        const char* file;
        float level;
        float cutoff;
        float gain2;
    };
    // The source swings from -0.2 to 0.6. Its peak is 0.6 and half its span is (0.6 + 0.2) / 2 =
    // 0.4, which CorrectForDCPeak=1 selects. A cutoff of 2 is raised to 5, the lowest allowed,
    // while 12 is kept. In the last case the device's section gives the peak and the factor 4, and
    // the cutoff of 12 comes from the default section.
    const Case cases[] = {
        {"", 0.6f, 5.0f, 1.0f},
        {"[Microphone_Default]\nCorrectForDCPeak=1\nDCOffsetCutoffFreq=2\n", 0.4f, 5.0f, 1.0f},
        // The device's own section wins key by key over the default one.
        {"[Microphone_Default]\nCorrectForDCPeak=1\nDCOffsetCutoffFreq=12\nBoostOffFactor=2\n"
         "[Microphone_Desk Microphone]\nCorrectForDCPeak=0\nBoostOffFactor=4\n",
         0.6f, 12.0f, 4.0f},
    };
    const std::vector<float> source = Alternating(-0.2f, 0.6f, 44100);
    for (const Case& c : cases) {
        WriteFile("IRCAMLib.dat", c.file);
        StvTestSoundSetCapture(kMicrophone, source.data(), int(source.size()), 1);
        SoundInDx in(nullptr);
        StartCapturing(in, kMicrophone);
        StvTestSoundAdvance(100);
        EXPECT_NEAR(in.GetRawLevel(), c.level, 1e-3f) << c.file;
        EXPECT_EQ(in.GetDCOffsetCutoff(), c.cutoff) << c.file;
        EXPECT_EQ(in.GetInputGain2(false), c.gain2) << c.file;
        in.Close();
    }
}

TEST_F(SoundInTest, TheDCFilterTakesAConstantOffsetAway)
{
    WriteFile("IRCAMLib.dat", "[Microphone_Default]\nCorrectForDCOffset=1\n");
    const std::vector<float> source(44100, 0.5f);
    StvTestSoundSetCapture(kMicrophone, source.data(), int(source.size()), 1);
    SoundInDx in(nullptr);
    BlockRecorder client;
    // The recorder is added before the start so that it also gets the first block, where the
    // filter has hardly acted yet.
    in.captureClients.Add(BlockRecorder::Capture, &client);
    StartCapturing(in, kMicrophone);
    EXPECT_TRUE(in.GetCorrectForDCOffset());
    StvTestSoundAdvance(300);
    in.Close();
    std::lock_guard<std::mutex> hold(client.mutex);
    ASSERT_GT(client.firstSamples.size(), 10u);
    // The filter needs time to settle: the first sample is still close to the source's 0.5, and
    // after 300 ms the offset has to be below 0.01.
    EXPECT_GT(client.firstSamples.front(), 0.4f);
    EXPECT_LT(std::fabs(client.firstSamples.back()), 0.01f);
}

TEST_F(SoundInTest, BlocksCarryTheCapturedFramesAndTheTimeOfTheirFirstFrame)
{
    const std::vector<float> source = Alternating(0.1f, 0.3f, 44100);
    StvTestSoundSetCapture(kMicrophone, source.data(), int(source.size()), 1);
    SoundInDx in(nullptr);
    BlockRecorder client;
    in.captureClients.Add(BlockRecorder::Capture, &client);
    StartCapturing(in, kMicrophone);
    EXPECT_TRUE(in.StartRecording());
    // Starting a recording only arms it. The start time stays at -1 until a captured block
    // supplies one, which the advance below brings about.
    EXPECT_EQ(in.GetRecordStartTime(), -1);
    StvTestSoundAdvance(50);
    EXPECT_GE(in.GetRecordStartTime(), 0);
    EXPECT_TRUE(in.StopRecording());
    EXPECT_GE(in.GetRecordStopTime(), in.GetRecordStartTime());
    in.Close();
    std::lock_guard<std::mutex> hold(client.mutex);
    ASSERT_FALSE(client.frames.empty());
    int64_t total = 0;
    for (size_t i = 0; i < client.frames.size(); ++i) {
        // The expected time comes from the running total of frames, not from adding up rounded
        // block lengths, so rounding errors must not pile up. The first stamp is taken off because
        // its absolute value depends on the clock.
        EXPECT_EQ(client.stamps[i] - client.stamps[0], int32_t(std::llround(total * 1000.0 / 44100.0))) << i;
        // A block starting at an odd frame must begin with 0.3, at an even one with 0.1. One frame
        // lost or doubled between blocks would swap the two.
        EXPECT_NEAR(client.firstSamples[i], total % 2 ? 0.3f : 0.1f, 1e-3f) << i;
        total += client.frames[i];
    }
    EXPECT_EQ(total, 2205);  // 50 ms at 44100 Hz
}

TEST_F(SoundInTest, TheProductMicrophoneIsSelectedWhenItIsThere)
{
    // The fixture's devices are cleared before the new list is set.
    StvUseTestSoundDevices(nullptr, nullptr);
    StvUseTestSoundDevices("Desk Speakers", "Desk Microphone\nTutorix USB Microphone");
    SoundInDx in(nullptr);
    CharString selected;
    // No SelectDevice call comes before this: the input picks the product's microphone by itself
    // over the default.
    in.GetSelectedDeviceName(selected);
    EXPECT_STREQ(selected.GetText(), "Tutorix USB Microphone");
    StartCapturing(in, "Tutorix USB Microphone");
    EXPECT_EQ(DeviceName(in), "Tutorix USB Microphone");
}

TEST_F(SoundInTest, TheProductMicrophoneArrivingIsSelectedAndStarted)
{
    SoundInDx in(nullptr);
    // A settle time of 0 spares the test the pause that otherwise comes before a device change is
    // handled.
    in.SetDeviceChangeSettleMs(0);
    ListenerRecord listener;
    in.deviceListeners.Add(ListenerRecord::Note, &listener);
    StartCapturing(in, kMicrophone);
    StvUseTestSoundDevices("Desk Speakers", "Desk Microphone\nTutorix USB Microphone");
    NoticeDeviceChange(true);
    // Changing the list and giving notice are separate steps, and the notice is handled on another
    // thread, so the name and state can be judged only after the listener was called.
    ASSERT_TRUE(listener.WaitFor(1));
    {
        std::lock_guard<std::mutex> hold(listener.mutex);
        EXPECT_EQ(listener.codes, std::vector<int>{1});
    }
    EXPECT_EQ(DeviceName(in), "Tutorix USB Microphone");
    EXPECT_TRUE(in.IsRunning());
    EXPECT_TRUE(StvTestSoundWaitCapturing("Tutorix USB Microphone", kWaitMs));
}

TEST_F(SoundInTest, RemovingTheMicrophoneInUseReopensAndTellsTheListeners)
{
    StvUseTestSoundDevices(nullptr, nullptr);
    StvUseTestSoundDevices("Desk Speakers", "Desk Microphone\nStudio Microphone");
    SoundInDx in(nullptr);
    in.SetDeviceChangeSettleMs(0);
    ListenerRecord listener;
    in.deviceListeners.Add(ListenerRecord::Note, &listener);
    // Without this selection the default would be in use, and the test would not cover losing a
    // device chosen by name.
    in.SelectDevice(CharString("Studio Microphone"));
    StartCapturing(in, "Studio Microphone");
    StvUseTestSoundDevices("Desk Speakers", "Desk Microphone");
    NoticeDeviceChange(false);
    ASSERT_TRUE(listener.WaitFor(1));
    {
        std::lock_guard<std::mutex> hold(listener.mutex);
        // Code 2 reports a reopening after a removal, where the arrival in the test before gave 1.
        EXPECT_EQ(listener.codes, std::vector<int>{2});
    }
    EXPECT_EQ(DeviceName(in), "Default Microphone");
    EXPECT_TRUE(StvTestSoundWaitCapturing(kMicrophone, kWaitMs));
}

}  // namespace sound_in_test
