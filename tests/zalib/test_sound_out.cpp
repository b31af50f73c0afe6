// The sound output device on the platform's test devices: the device list,
// volume, latency, the render thread's blocks and cursor handling, and
// devices coming and going.
#include <memory>
#include <string>

#include "sound_device_test_support.h"
#include "velmar/util/zalib/ptr_array.h"
#include "zalib/frame_time.h"
#include "zalib/sound_device_entry.h"
#include "zalib/sound_out_dx.h"
#include "zalib/system_helpers.h"

namespace sound_out_test {

using namespace sound_device_test;
using zaLib::CharString;
using zaLib::SoundOutDx;

// The tests run a SoundOutDx against simulated speakers whose clock StvTestSoundAdvance moves. Its
// render thread asks the render clients for blocks and writes them into a ring buffer ahead of the
// play cursor; the tests then compare the recorded blocks and stamps with the samples the device
// played. Device changes are handled in a pass of their own that ends in the listeners, so those
// tests wait for a listener before looking at the result. Opening sets the latency, which is why a
// test that needs another one sets it after starting.
std::vector<std::string> Names(SoundOutDx& out)
{
    PtrArray list(true);
    const int32_t count = out.GetDeviceList(list);
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        names.push_back(list.At(i)->GetText());
    EXPECT_EQ(count, int32_t(names.size()));
    return names;
}

// While the output is open this is the device really opened; once it is closed it is the selected
// name. The two differ when the selected name is not in the list.
std::string DeviceName(SoundOutDx& out)
{
    CharString name;
    out.GetDeviceName(name);
    return name.GetText();
}

// Opens and starts the output, and waits until its render thread plays and
// has written its first chunk.
void StartPlaying(SoundOutDx& out, float rate, const char* device)
{
    ASSERT_EQ(out.Open(rate), 1);
    ASSERT_TRUE(out.Start());
    ASSERT_TRUE(StvTestSoundWaitPlaying(device, kWaitMs));
    // Advancing by 0 ms moves no time but lets the render thread finish a poll. Without it a test
    // could count blocks before the first one is recorded.
    StvTestSoundAdvance(0);
}

using SoundOutTest = SoundDeviceTest;

TEST_F(SoundOutTest, TheListStartsWithDefaultOutputAndNeverShowsNoOutput)
{
    SoundOutDx out(nullptr);
    // Unlike the input's list, this one has no entry for choosing no device at all.
    EXPECT_EQ(Names(out), (std::vector<std::string>{"Default Output", kSpeakers, kHeadphones}));
    EXPECT_EQ(DeviceName(out), "Default Output");
    EXPECT_FALSE(out.IsRunning());
    EXPECT_NE(out.AsCoInitialize(), nullptr);

    // A list handed in is emptied first.
    PtrArray list(true);
    list.Add(0, new CharString("stale"));
    EXPECT_EQ(out.GetDeviceList(list), 3);
    EXPECT_STREQ(list.At(0)->GetText(), "Default Output");
}

TEST_F(SoundOutTest, WithoutDirectSoundThereAreNoNamesAndOpenAnswersZero)
{
    StvHideModule("DSOUND.DLL", TRUE);
    SoundOutDx out(nullptr);
    EXPECT_TRUE(Names(out).empty());
    EXPECT_EQ(out.Open(44100.0f), 0);
    // Start answers true even though Open failed, so its result does not say that sound is
    // playing; IsRunning does.
    EXPECT_TRUE(out.Start());  // the request is kept, nothing plays
    EXPECT_TRUE(out.Close());
    EXPECT_FALSE(out.IsRunning());
}

TEST_F(SoundOutTest, TheBaseKeepsItsSettingsAndListsNothing)
{
    zaLib::SoundOut base(nullptr);
    EXPECT_EQ(base.Open(22050.0f), 1);
    EXPECT_EQ(base.GetSampleRate(), 22050.0f);
    EXPECT_EQ(base.GetLatency(), 50);
    EXPECT_EQ(base.GetUserValue(), 50);
    PtrArray list(true);
    // The base leaves a list it is given untouched, whereas SoundOutDx empties it before filling
    // it.
    list.Add(0, new CharString("kept"));
    EXPECT_EQ(base.GetDeviceList(list), 0);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_TRUE(base.SetLatency(120));
    EXPECT_EQ(base.GetLatency(), 120);
    EXPECT_FALSE(base.HasCounterA());
}

TEST(SoundDeviceEntry, GainsReadInTenthsOfADecibel)
{
    struct Case {
        float gain;
        int32_t tenths;
    };
    // The value is 200 * log10(gain) with the fraction cut off: 0.125 gives -180.6 and so -180,
    // where rounding would give -181. The result is held at -2000, which covers both 1e-11, at
    // -2200, and zero, which has no logarithm.
    const Case cases[] = {{1.0f, 0}, {0.5f, -60}, {0.125f, -180}, {2.0f, 60}, {1e-11f, -2000}, {0.0f, -2000}};
    for (const Case& c : cases)
        EXPECT_EQ(zaLib::GainToTenthsDb(c.gain), c.tenths) << c.gain;
}

TEST(SoundDeviceEntry, TheEnumerationCallbackSkipsThePrimaryDriver)
{
    std::vector<zaLib::SoundDeviceEntry> list;
    GUID guid = {7, 8, 9, {1, 2, 3, 4, 5, 6, 7, 8}};
    // The primary driver comes without a GUID. It is left out of the list, but the callback still
    // answers 1, because 0 would end the enumeration before the real devices are reported.
    EXPECT_EQ(zaLib::AddEnumeratedDevice(nullptr, "Primary Sound Driver", "", &list), 1);
    EXPECT_EQ(zaLib::AddEnumeratedDevice(&guid, "Card", "hw:0", &list), 1);
    // With no list to fill there is no point in going on, so the answer is 0.
    EXPECT_EQ(zaLib::AddEnumeratedDevice(&guid, "Card", "hw:0", nullptr), 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].name.GetText(), "Card");
    EXPECT_STREQ(list[0].module.GetText(), "hw:0");
    EXPECT_TRUE(zaLib::SameGuid(list[0].guid, guid));
}

TEST_F(SoundOutTest, VolumeBecomesHundredthsOfADecibelOnThePlayingBuffer)
{
    SoundOutDx out(nullptr);
    StartPlaying(out, 44100.0f, kSpeakers);
    struct Case {
        float gain;
        int32_t attenuation;
    };
    // The attenuation is ten times the value in tenths of a decibel, so its last digit is zero:
    // 0.5 gives -600 rather than -602. Silence is -10000, the lowest volume DirectSound accepts.
    const Case cases[] = {{0.0f, -10000}, {1.0f, 0}, {0.5f, -600}, {0.125f, -1800}};
    for (const Case& c : cases) {
        EXPECT_TRUE(out.SetVolume(c.gain));
        EXPECT_EQ(out.GetAttenuation(), c.attenuation) << c.gain;
        StvTestSoundAdvance(0);  // the render thread applies it at its next poll
        EXPECT_EQ(StvTestSoundVolume(kSpeakers), c.attenuation) << c.gain;
    }
    // Above full level the buffer refuses the value and keeps the last one.
    out.SetVolume(2.0f);
    // The computed value is kept even though DirectSound accepts nothing above 0. GetAttenuation
    // can therefore differ from what the buffer plays at, which stays at -1800.
    EXPECT_EQ(out.GetAttenuation(), 600);
    StvTestSoundAdvance(0);
    EXPECT_EQ(StvTestSoundVolume(kSpeakers), -1800);
    EXPECT_EQ(out.GetVolume(), 2.0f);
    out.Close();
}

TEST_F(SoundOutTest, OpeningSetsTheLatencyByTheProcessorEvenAfterSetLatency)
{
    // The test repeats the rule of the code: 80 ms on processors below 1200 MHz, 20 ms otherwise.
    const int32_t expected = zaLib::GetProcessorSpeedMHz() < 1200 ? 80 : 20;
    SoundOutDx out(nullptr);
    EXPECT_TRUE(out.SetLatency(200));
    EXPECT_EQ(out.GetLatency(), 200);
    ASSERT_EQ(out.Open(44100.0f), 1);
    // Opening overwrites the 200 set before, so a caller who wants another latency has to set it
    // after Open.
    EXPECT_EQ(out.GetLatency(), expected);
    EXPECT_EQ(out.Open(44100.0f), 1);  // already open
    out.Close();
    EXPECT_TRUE(out.SetLatency(30));
    ASSERT_EQ(out.Open(44100.0f), 1);
    EXPECT_EQ(out.GetLatency(), expected);
    out.Close();
}

TEST_F(SoundOutTest, SetLatencyWhilePlayingStopsChangesAndRestarts)
{
    SoundOutDx out(nullptr);
    BlockRecorder client;
    out.renderClients.Add(BlockRecorder::Render, &client);
    StartPlaying(out, 44100.0f, kSpeakers);
    // The frames played before the change are dropped, so the search below sees only the new
    // buffer.
    StvTestSoundClearPlayed(kSpeakers);
    EXPECT_TRUE(out.SetLatency(100));
    EXPECT_EQ(out.GetLatency(), 100);
    EXPECT_TRUE(out.IsRunning());
    // A new buffer plays from its start, the first chunk 100 ms in.
    ASSERT_TRUE(StvTestSoundWaitPlaying(kSpeakers, kWaitMs));
    StvTestSoundAdvance(0);
    // 150 ms are 6615 frames, enough to reach past the 100 ms of silence at the start.
    StvTestSoundAdvance(150);
    out.Close();
    std::vector<int16_t> played(44100 * 2);
    const int frames = StvTestSoundPlayed(kSpeakers, played.data(), int(played.size()), nullptr, nullptr);
    ASSERT_GE(frames, 6615);
    int first = -1;
    // Samples are interleaved in stereo, so f * 2 is the left one. The search stops at the first
    // frame that is not silent and leaves -1 if there is none.
    for (int f = 0; f < frames && first < 0; ++f) {
        if (played[size_t(f) * 2] != 0)
            first = f;
    }
    // 100 ms at 44100 Hz are 4410 frames. Starting at any other frame would mean that the new
    // latency was not used for the first chunk.
    EXPECT_EQ(first, 4410);
}

TEST_F(SoundOutTest, BlocksAre441FramesAt48000HzAndStampedWhenTheySound)
{
    SoundOutDx out(nullptr);
    BlockRecorder client;
    ASSERT_TRUE(out.renderClients.Add(BlockRecorder::Render, &client));
    StartPlaying(out, 48000.0f, kSpeakers);
    EXPECT_EQ(out.GetSampleRate(), 48000.0f);
    ASSERT_EQ(client.Count(), 1u);  // the first chunk, a latency ahead
    StvTestSoundAdvance(100);
    out.Stop();

    // 4800 frames went out, so the writer kept 441 beyond them: 5241 frames, 12 blocks.
    std::lock_guard<std::mutex> hold(client.mutex);
    ASSERT_EQ(client.frames.size(), 12u);
    for (size_t i = 0; i < client.frames.size(); ++i) {
        EXPECT_EQ(client.frames[i], 441) << i;
        // A block lasts 9.1875 ms at this rate. Taking the time from the total of frames gives 9,
        // 18 and 28 ms for the first steps, where adding up rounded lengths would give 9, 18 and
        // 27.
        EXPECT_EQ(client.stamps[i] - client.stamps[0], int32_t(std::llround(i * 441 * 1000.0 / 48000.0))) << i;
    }
    int channels = 0, rate = 0;
    // A null buffer with room for 0 frames asks just for the number played and the format.
    const int frames = StvTestSoundPlayed(kSpeakers, nullptr, 0, &channels, &rate);
    EXPECT_EQ(rate, 48000);
    EXPECT_EQ(channels, 2);
    EXPECT_GE(frames, 4800);
    out.Close();
}

TEST_F(SoundOutTest, TheFirstBlockSoundsALatencyAfterTheStart)
{
    SoundOutDx out(nullptr);
    BlockRecorder client;
    client.level = 0.5f;
    out.renderClients.Add(BlockRecorder::Render, &client);
    StartPlaying(out, 44100.0f, kSpeakers);
    StvTestSoundAdvance(200);
    out.Close();
    std::vector<int16_t> played(44100 * 2);
    const int frames = StvTestSoundPlayed(kSpeakers, played.data(), int(played.size()), nullptr, nullptr);
    // 200 ms are 8820 frames, well beyond the longer of the two latencies Open can set.
    ASSERT_GE(frames, 8820);
    int first = -1;
    for (int f = 0; f < frames && first < 0; ++f) {
        if (played[size_t(f) * 2] != 0)
            first = f;
    }
    // With a latency of 20 ms sound begins at frame 882, with 80 ms at 3528. The frames before it
    // are the silence of the new buffer.
    EXPECT_EQ(first, MsToFrames(out.GetLatency(), 44100.0f));
    EXPECT_EQ(played[size_t(first) * 2], 16384);  // 0.5 at 16 bits
    EXPECT_EQ(played[size_t(first) * 2 + 1], 16384);
}

TEST_F(SoundOutTest, AFailedLockMovesTheWriterToTheWriteCursor)
{
    SoundOutDx out(nullptr);
    BlockRecorder client;
    out.renderClients.Add(BlockRecorder::Render, &client);
    StartPlaying(out, 44100.0f, kSpeakers);
    const int64_t latencyFrames = MsToFrames(out.GetLatency(), 44100.0f);
    StvTestSoundFailLocks(1);
    StvTestSoundAdvance(5);  // 220 frames played: the second chunk is due, and its Lock fails
    // The client is asked for the second block before the lock is tried, so a failed lock costs a
    // block that was already rendered.
    ASSERT_EQ(client.Count(), 2u);

    // The writer stood at latency + 441 frames; the write cursor at 220 + 220.
    // It jumps there, counting the distance round the buffer as written, so
    // the next block is due only when the play cursor has come that far.
    const int64_t jump = ((440 - (latencyFrames + 441)) % 44100 + 44100) % 44100;
    const int64_t written = 441 + jump;
    // At 20 ms the written count is 441 + 43217 = 43658. A block is due when fewer than 441 of
    // these lie ahead, after about 980 ms of play; 905 ms have passed here, and the next advance
    // goes beyond it.
    StvTestSoundAdvance(900);
    EXPECT_EQ(client.Count(), 2u);
    StvTestSoundAdvance(100);
    out.Close();
    std::lock_guard<std::mutex> hold(client.mutex);
    ASSERT_GE(client.stamps.size(), 3u);
    // The second block keeps its regular stamp, 441 frames or 10 ms after the first, because it
    // was stamped before the jump. Only the third shows the jump, at 990 ms for a latency of 20
    // ms.
    EXPECT_EQ(client.stamps[1] - client.stamps[0], 10);
    EXPECT_EQ(client.stamps[2] - client.stamps[0], int32_t(std::llround(written * 1000.0 / 44100.0)));
}

TEST_F(SoundOutTest, SelectingTheDeviceInUseDoesNothingAndAnUnlistedNameOpensTheDefault)
{
    SoundOutDx out(nullptr);
    ASSERT_TRUE(out.SelectDevice(CharString(kHeadphones)));
    EXPECT_EQ(DeviceName(out), kHeadphones);
    // Selecting a device also opens and starts it; neither Open nor Start was called here.
    ASSERT_TRUE(StvTestSoundWaitPlaying(kHeadphones, kWaitMs));
    EXPECT_TRUE(out.IsRunning());
    const int clock = StvTestSoundClock();
    EXPECT_TRUE(out.SelectDevice(CharString(kHeadphones)));
    EXPECT_EQ(StvTestSoundClock(), clock);
    EXPECT_TRUE(out.IsRunning());

    EXPECT_TRUE(out.SelectDevice(CharString("No Output")));
    // The unlisted name is accepted and remembered while the default plays in its place. That is
    // why the name in use and the selected name differ until the output is closed.
    EXPECT_EQ(DeviceName(out), "Default Output");
    CharString selected;
    out.GetSelectedDeviceName(selected);
    EXPECT_STREQ(selected.GetText(), "No Output");
    EXPECT_TRUE(StvTestSoundWaitPlaying(kSpeakers, kWaitMs));  // the default device is the first
    out.Close();
    EXPECT_EQ(DeviceName(out), "No Output");
}

// One removal: the name selected before it, what remains after it, and the code and name expected.
// Code 2 means the output was reopened, 0 that it was left as it was.
struct RemovalCase {
    const char* inUse;
    const char* left;  // the devices after the removal
    int code;
    const char* nameAfter;
};

TEST_F(SoundOutTest, RemovingADeviceTellsTheListenersWhetherTheOutputWasReopened)
{
    const RemovalCase cases[] = {
        {kHeadphones, "Desk Speakers", 2, "Default Output"},  // the device in use went away
        {"Default Output", "Desk Speakers", 2, "Default Output"},  // any device while on the default
        {kSpeakers, "Desk Speakers", 0, kSpeakers},  // another device
    };
    for (const RemovalCase& c : cases) {
        // Each case shortens the device list, so the full list is set up afresh before the next
        // output is made.
        StvUseTestSoundDevices(nullptr, nullptr);
        StvUseTestSoundDevices("Desk Speakers\nHeadphones", nullptr);
        SoundOutDx out(nullptr);
        out.SetDeviceChangeSettleMs(0);
        ListenerRecord listener;
        out.deviceListeners.Add(ListenerRecord::Note, &listener);
        out.SelectDevice(CharString(c.inUse));
        // Open answers 1 for an output that is already open, so these two calls make sure it plays
        // whether or not the selection has opened it.
        ASSERT_EQ(out.Open(44100.0f), 1) << c.inUse;
        out.Start();
        StvUseTestSoundDevices(c.left, nullptr);
        NoticeDeviceChange(false);
        ASSERT_TRUE(listener.WaitFor(1)) << c.inUse;
        {
            std::lock_guard<std::mutex> hold(listener.mutex);
            EXPECT_EQ(listener.codes, std::vector<int>{c.code}) << c.inUse;
        }
        EXPECT_EQ(DeviceName(out), c.nameAfter) << c.inUse;
        EXPECT_TRUE(out.IsRunning()) << c.inUse;
        EXPECT_EQ(Names(out), (std::vector<std::string>{"Default Output", kSpeakers})) << c.inUse;
    }
}

TEST_F(SoundOutTest, AdditionsAloneRunThreeAttemptsAndTheDestructorWaitsForThePass)
{
    // The listener is declared outside the inner scope because the pass can still be using it
    // while the output is being destroyed.
    ListenerRecord listener;
    int enumerations = 0;
    {
        StvUseTestSoundDevices(nullptr, nullptr);
        StvUseTestSoundDevices("Desk Speakers", nullptr);
        SoundOutDx out(nullptr);
        // A pause between the attempts keeps the pass running long enough for the second notice
        // and the destructor to meet it.
        out.SetDeviceChangeSettleMs(20);
        out.deviceListeners.Add(ListenerRecord::Note, &listener);
        ASSERT_EQ(out.Open(44100.0f), 1);
        out.Start();
        // The count is taken after opening, since opening may enumerate devices too.
        enumerations = StvTestSoundEnumerations(FALSE);
        StvUseTestSoundDevices("Desk Speakers\nHeadphones", nullptr);
        NoticeDeviceChange(true);
        // A second notice while the pass runs starts no second pass.
        NoticeDeviceChange(true);
        ASSERT_TRUE(listener.WaitFor(1));
        // Leaving the scope destroys the device while the pass still has
        // attempts to make; the destructor waits for them.
    }
    // One pass makes three enumerations; a second pass would raise the count further. The listener
    // hears of the addition once, not once per attempt.
    EXPECT_EQ(StvTestSoundEnumerations(FALSE) - enumerations, 3);
    std::lock_guard<std::mutex> hold(listener.mutex);
    EXPECT_EQ(listener.codes, std::vector<int>{1});
}

TEST_F(SoundOutTest, AnAddedDeviceOfTheSelectedNameIsOpened)
{
    StvUseTestSoundDevices(nullptr, nullptr);
    StvUseTestSoundDevices("Desk Speakers", nullptr);
    SoundOutDx out(nullptr);
    out.SetDeviceChangeSettleMs(0);
    ListenerRecord listener;
    out.deviceListeners.Add(ListenerRecord::Note, &listener);
    // The name stays selected although the device is missing, and that is what lets the later
    // arrival be recognised and opened.
    out.SelectDevice(CharString(kHeadphones));  // not there yet: the default plays
    EXPECT_EQ(DeviceName(out), "Default Output");
    StvUseTestSoundDevices("Desk Speakers\nHeadphones", nullptr);
    NoticeDeviceChange(true);
    ASSERT_TRUE(listener.WaitFor(1));
    // The output leaves the default by itself once the selected name appears, with no further
    // SelectDevice call.
    EXPECT_EQ(DeviceName(out), kHeadphones);
    EXPECT_TRUE(StvTestSoundWaitPlaying(kHeadphones, kWaitMs));
}

}  // namespace sound_out_test
