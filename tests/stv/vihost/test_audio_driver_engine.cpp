// The audio engine: start before initialisation, kinds, block positions,
// offline silence, the capture's tail and limiting, the plug-in folders in
// the settings, and the whole road from a host instrument to a WAV file on
// the test sound device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "asio/asio.h"
#include "asio/asio_memory_driver.h"
#include "support/audio_listening.h"
#include "stv/vihost/asio_output.h"
#include "stv/vihost/audio_driver_engine.h"
#include "stv/vihost/sample_clock.h"
#include "stv/vihost/vst_host.h"
#include "stv/vihost/vsthost.h"
#include "vst2/abi.h"
#include "win32/dsound.h"
#include "win32/winbase.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"
#include "zalib/ini_store.h"
#include "velmar/vihost/audio_recording_mech.h"

namespace test_audio_driver_engine {

constexpr int32_t kTestInstrument = VstFourCC('S', 't', 'I', 'n');

// The members are initialised in the order they are declared, and select looks its function up in
// module, so module has to stay first.
struct EngineTestLibrary {
    HMODULE module = LoadLibraryA(STV_TEST_VST_PATH);
    void (*select)(int32_t) =
        reinterpret_cast<void (*)(int32_t)>(reinterpret_cast<void*>(GetProcAddress(module, "StvTestVstSelect")));
};

EngineTestLibrary& TestLibrary()
{
    // Loaded at the first call and kept for the rest of the process, so the select pointer stays
    // valid for later tests.
    static EngineTestLibrary library;
    return library;
}

int32_t LoadTestInstrument(int32_t slot)
{
    // The library holds more than one plug-in, and this call chooses which one the next load gets.
    // It has to come before LoadInstrumentPlugin.
    TestLibrary().select(kTestInstrument);
    return GetVstEngine()->LoadInstrumentPlugin(slot, STV_TEST_VST_PATH);
}

// These stand outside the fixture because the engine takes a plain function as its listener. Entry
// i of both vectors belongs to the same report, and SetUp empties them.
std::vector<int32_t> reportedCodes;
std::vector<int32_t> reportedValues;
void RecordCode(int32_t code, PluginDescriptor*, int32_t value)
{
    reportedCodes.push_back(code);
    reportedValues.push_back(value);
}

// The engine, the plug-in host and the shared sound output outlive a single test, so the fixture
// puts them back. Tests that need no device set the ASIO kind and call AudioBlockCallback by hand.
class AudioEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        reportedCodes.clear();
        reportedValues.clear();
        // The tests expect absolute positions and totals, such as 1323 frames, so counting has to
        // begin at zero.
        ResetAudioBlockCounters();
        GetAudioDriverEngine().SetDriverKind(kAudioDriverSoundOut);
    }
    void TearDown() override
    {
        // A test that stopped at a failed ASSERT may still be capturing, so the capture ends
        // before the engine and its outputs go.
        GetAudioDriverEngine().StopCapture();
        ShutdownAudioEngine();
        GetAudioDriverEngine().CloseOutputs();
        GetAudioDriverEngine().SetDriverKind(kAudioDriverSoundOut);
        SetAudioEngineIniPathOverride("");
        UnloadAllVstPlugins();
        // The shared output is made on the sound devices of the test that
        // first asked for it; the next test makes its own on its devices.
        ReleaseSharedSoundOut();
    }
    // A block of n frames on two channels, every sample `value`.
    static AudioBufferSet Block(int32_t n, float value)
    {
        AudioBufferSet block(n, 2, 44100.0f);
        block.validFrames = n;
        for (int32_t c = 0; c < 2; ++c)
            std::fill_n(block.Channel(c).GetData(), n, value);
        return block;
    }
};

TEST_F(AudioEngine, BeforeInitialisationStartDoesNothingAndTheRescanAnswersMinusOneSilently)
{
    AudioDriverEngine& engine = GetAudioDriverEngine();
    // Everything below depends on this state: an engine left initialised by another test would
    // make Start run and the rescan report.
    ASSERT_FALSE(IsAudioEngineInitialised());
    engine.Start();
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_EQ(RescanPlugins(), -1);
    EXPECT_TRUE(reportedCodes.empty());
}

TEST_F(AudioEngine, AsioIsNeverSelectedAndTheSameKindChangesNothing)
{
    // SelectAudioOutputKind ignores the ASIO kind, whereas SetDriverKind, which other tests use,
    // accepts it.
    SelectAudioOutputKind(kAudioDriverAsio);
    EXPECT_EQ(GetAudioOutputKind(), kAudioDriverSoundOut);
    SelectAudioOutputKind(kAudioDriverSoundOut);
    EXPECT_EQ(GetAudioOutputKind(), kAudioDriverSoundOut);
    EXPECT_FALSE(GetAudioDriverEngine().IsRunning());
}

TEST_F(AudioEngine, TheAsioKindWithoutDriversFallsBackToTheSoundOutput)
{
    StvUseTestSoundDevices("Desk Speakers", nullptr);
    CreateAsioDriverList()->Unregister("ALSA");
    // Unregistering alone does not change what the output counts; the count comes from the list
    // built here.
    GetAsioOutput()->BuildDriverList();
    ASSERT_EQ(GetAsioOutput()->GetDriverCount(), 0);
    ASSERT_TRUE(InitAudioEngine(RecordCode));
    AudioDriverEngine& engine = GetAudioDriverEngine();
    engine.SetDriverKind(kAudioDriverAsio);
    // Start finds no ASIO driver, sets the kind back to the sound output and runs on that, so the
    // kind read afterwards differs from the one just set.
    engine.Start();
    EXPECT_EQ(GetAudioOutputKind(), kAudioDriverSoundOut);
    EXPECT_TRUE(engine.IsRunning());
    EXPECT_NE(GetEngineDirectSoundOutput(), nullptr);
    ShutdownAudioEngine();
    StvUseTestSoundDevices(nullptr, nullptr);
}

TEST_F(AudioEngine, BlockPositionsCountOnAcrossStopAndStartAndOfflineBlocksAreSilentAndUncounted)
{
    AudioDriverEngine& engine = GetAudioDriverEngine();
    // With this kind a block passed in by hand is processed although no device is open. With the
    // sound output kind and no output it would not be counted, as the end of this test shows.
    engine.SetDriverKind(kAudioDriverAsio);
    AudioBufferSet block = Block(441, 0.0f);
    AudioBlockCallback(&block, &engine);
    // The clock holds the position at which the latest block began, while the rendered count holds
    // the total. Three blocks of 441 therefore begin at 0, 441 and 882 and add up to 1323.
    EXPECT_EQ(GetSampleClock().currentSampleCount, 0u);
    AudioBlockCallback(&block, &engine);
    EXPECT_EQ(GetSampleClock().currentSampleCount, 441u);
    engine.Stop();
    engine.Start();
    AudioBlockCallback(&block, &engine);
    EXPECT_EQ(GetSampleClock().currentSampleCount, 882u);
    EXPECT_EQ(GetAudioFramesRendered(), 1323);

    GetVstEngine()->BeginOffline();
    // Filled with 0.5 so that the zero read back shows the callback silenced the block and did not
    // merely leave it alone.
    AudioBufferSet loud = Block(441, 0.5f);
    AudioBlockCallback(&loud, &engine);
    GetVstEngine()->EndOffline();
    EXPECT_EQ(loud.Channel(0).GetData()[200], 0.0f);
    EXPECT_EQ(GetAudioFramesRendered(), 1323);

    // A block for no engine, or for the sound output without one, is not counted.
    AudioBlockCallback(&block, nullptr);
    engine.SetDriverKind(kAudioDriverSoundOut);
    AudioBlockCallback(&block, &engine);
    EXPECT_EQ(GetAudioFramesRendered(), 1323);
}

TEST_F(AudioEngine, AStopRequestWritesOneSecondMoreAsAHundredBlocksOf441Frames)
{
    AudioDriverEngine& engine = GetAudioDriverEngine();
    engine.SetDriverKind(kAudioDriverAsio);
    StartAudioCapture("engine_tail.wav");
    ASSERT_TRUE(engine.IsCapturing());
    AudioBufferSet block = Block(441, 0.0f);
    for (int i = 0; i < 10; ++i)
        AudioBlockCallback(&block, &engine);
    RequestCaptureStop();
    int32_t more = 0;
    // The limit of 1000 ends the loop if the capture never stops; the count below then fails
    // instead of the test hanging.
    while (engine.IsCapturing() && more < 1000) {
        AudioBlockCallback(&block, &engine);
        ++more;
    }
    // One second is 44100 frames, or 100 blocks of 441. With the 10 blocks before the request the
    // file holds 110 blocks.
    EXPECT_EQ(more, 100);
    zaLib::AudioFile file{zaLib::zaFile("engine_tail.wav")};
    ASSERT_TRUE(file.OpenRead());
    EXPECT_EQ(file.GetFrameCountAt(0.0f), 110 * 441);
    file.Close();
    DeleteFileA("engine_tail.wav");
}

TEST_F(AudioEngine, PlaybackStartsACaptureOnlyWhenTheHostHasACapturePath)
{
    VSTHost& host = GetProgramVSTHost();
    AudioDriverEngine& engine = GetAudioDriverEngine();
    // An empty path means no capture, so playback starts without one.
    host.SetCapturePath("");
    host.OnPlaybackStart();
    EXPECT_FALSE(engine.IsCapturing());
    host.SetCapturePath("host_capture.wav");
    host.OnPlaybackStart();
    EXPECT_TRUE(engine.IsCapturing());
    engine.SetDriverKind(kAudioDriverAsio);
    AudioBufferSet block = Block(441, 0.25f);
    AudioBlockCallback(&block, &engine);
    // StopCapture ends at once, without the extra second that RequestCaptureStop allows, so the
    // file holds just the one block of 441 frames.
    engine.StopCapture();
    host.SetCapturePath("");
    zaLib::AudioFile file{zaLib::zaFile("host_capture.wav")};
    ASSERT_TRUE(file.OpenRead());
    EXPECT_EQ(file.GetFrameCountAt(0.0f), 441);
    file.Close();
    DeleteFileA("host_capture.wav");
}

TEST_F(AudioEngine, SamplesBeyondFullScaleAreLimitedInTheOutputAndInTheFile)
{
    struct Case {
        float slotGain;
        float masterGain;
        float heard;
    };
    // Key 127 makes the instrument give 127/127 = 1.0. A slot gain of 1.7 raises it to 1.7,
    // limited to 1.0; a master gain of -1.2 turns it into -1.2, limited to -1.0. So both gains and
    // both signs are covered.
    for (const Case c : {Case{1.7f, 1.0f, 1.0f}, Case{1.0f, -1.2f, -1.0f}}) {
        ResetAudioBlockCounters();
        UnloadAllVstPlugins();
        const int32_t id = LoadTestInstrument(0);
        ASSERT_GT(id, 0);
        GetVstEngine()->SetSlotGain(0, c.slotGain);
        GetVstEngine()->SetMasterGain(c.masterGain);
        ASSERT_TRUE(QueueVstMidiEvent(id, 0x90, 127, 100, 0, 0));
        AudioDriverEngine& engine = GetAudioDriverEngine();
        engine.SetDriverKind(kAudioDriverAsio);
        StartAudioCapture("engine_limit.wav");
        AudioBufferSet block = Block(441, 0.0f);
        AudioBlockCallback(&block, &engine);
        // The callback writes its result into the block it was given, so this is what the output
        // would play.
        EXPECT_FLOAT_EQ(block.Channel(0).GetData()[300], c.heard) << c.masterGain;
        engine.StopCapture();
        zaLib::AudioFile file{zaLib::zaFile("engine_limit.wav")};
        ASSERT_TRUE(file.OpenRead());
        AudioBufferSet back(0, 2, 44100.0f);
        ASSERT_EQ(file.ReadFrames(back, 441), 441);
        // The file keeps 16-bit samples, so the value read back may be off by one step, 1/32767.
        EXPECT_NEAR(back.Channel(0).GetData()[300], c.heard, 1.0f / 32767.0f) << c.masterGain;
        file.Close();
        DeleteFileA("engine_limit.wav");
        // The gains belong to the shared plug-in engine and TearDown does not set them, so each
        // round puts them back itself.
        GetVstEngine()->SetMasterGain(1.0f);
        GetVstEngine()->SetSlotGain(0, 1.0f);
    }
}

// A settings file of the engine's own, in the test's working folder.
struct FolderSettings {
    std::string path = "engine_folders.ini";
    explicit FolderSettings(const std::string& text)
    {
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the engine is told the path.
        std::ofstream(path, std::ios::binary) << text;
        SetAudioEngineIniPathOverride(path);
    }
    ~FolderSettings()
    {
        SetAudioEngineIniPathOverride("");
        std::remove(path.c_str());
    }
    std::string Value(const char* key)
    {
        zaLib::IniStore store(path.c_str());
        return store.GetValue("STAVIOAUDIO", key, "<none>").GetText();
    }
};

TEST_F(AudioEngine, AnEmptyFolderKeyIsSkippedAndRemovingTheFirstRewritesTheKeys)
{
    FolderSettings settings(
        "[STAVIOAUDIO]\nPluginPathCount=3\nPluginPath_0=/a\nPluginPath_1=\nPluginPath_2=/c\n");
    AudioDriverEngine& engine = GetAudioDriverEngine();
    engine.LoadPluginFolders();
    // The count says 3, but the empty middle entry is passed over, leaving two folders in their
    // order.
    ASSERT_EQ(engine.GetPluginFolders(), (std::vector<std::string>{"/a", "/c"}));

    // The file is replaced under the same path, and the override is still in force, so the next
    // load reads the new text.
    std::ofstream(settings.path, std::ios::binary)
        << "[STAVIOAUDIO]\nPluginPathCount=3\nPluginPath_0=/a\nPluginPath_1=/b\nPluginPath_2=/c\n";
    engine.LoadPluginFolders();
    // Three folders are loaded, so the valid positions are 0 to 2.
    EXPECT_FALSE(engine.RemovePluginFolderAt(3));
    EXPECT_FALSE(engine.RemovePluginFolderAt(-1));
    // "/b" and "/c" move down to keys 0 and 1 and the count becomes 2. The old key 2 stays in the
    // file, but the count keeps a load from reaching it.
    ASSERT_TRUE(engine.RemovePluginFolderAt(0));
    EXPECT_EQ(settings.Value("PluginPathCount"), "2");
    EXPECT_EQ(settings.Value("PluginPath_0"), "/b");
    EXPECT_EQ(settings.Value("PluginPath_1"), "/c");
    EXPECT_EQ(settings.Value("PluginPath_2"), "/c");  // left, never read

    // A folder already listed is refused. The comparison minds letter case, so "/B" counts as new
    // and overwrites the leftover key 2.
    EXPECT_FALSE(engine.AddPluginFolder("/b"));
    EXPECT_TRUE(engine.AddPluginFolder("/B"));
    EXPECT_EQ(settings.Value("PluginPathCount"), "3");
    EXPECT_EQ(settings.Value("PluginPath_2"), "/B");
}

TEST_F(AudioEngine, WithoutASettingsPathTheFoldersStayEmptyAndNothingIsWritten)
{
    AudioDriverEngine& engine = GetAudioDriverEngine();
    if (!GetAudioEngineIniPath().empty())
        GTEST_SKIP() << "a MIDI driver names a settings file here";
    engine.LoadPluginFolders();
    EXPECT_TRUE(engine.GetPluginFolders().empty());
    // The add succeeds in memory, but there is no file to write to, so the load that follows
    // empties the list again.
    EXPECT_TRUE(engine.AddPluginFolder("/plugins"));
    engine.LoadPluginFolders();
    EXPECT_TRUE(engine.GetPluginFolders().empty());
}

TEST_F(AudioEngine, OpenClearsTheStatusOfAnEarlierFailure)
{
    // No DirectSound and no ASIO driver: the opening fails.
    StvHideModule("DSOUND.DLL", TRUE);
    CreateAsioDriverList()->Unregister("ALSA");
    GetAsioOutput()->BuildDriverList();
    AudioDriverEngine& engine = GetAudioDriverEngine();
    if (IsSharedSoundOutReady())
        GTEST_SKIP() << "the shared sound output opened earlier in this process";
    EXPECT_EQ(engine.Open(), kAudioEngineNoOutput);
    // An ASIO driver appears: the next opening succeeds.
    auto script = std::make_shared<AsioMemoryScript>();
    script->outputs = {{"Out 1", ASIOSTFloat32LSB}, {"Out 2", ASIOSTFloat32LSB}};
    GetAsioDriverList()->Register("Memory Card", [script] { return new AsioMemoryDriver(script); });
    // The new card becomes visible to the output only when the list is built again.
    GetAsioOutput()->BuildDriverList();
    ASSERT_EQ(GetAsioOutput()->GetDriverCount(), 1);
    EXPECT_EQ(engine.Open(), kAudioEngineOk);
    EXPECT_EQ(engine.GetStatus(), kAudioEngineOk);
    engine.CloseOutputs();
    // Closing the engine's outputs is not relied on to unload the driver, so it is closed here,
    // before its entry is removed from the list.
    GetAsioOutput()->CloseDriver();
    // The card goes again, so that later tests find the list as they expect.
    GetAsioDriverList()->Unregister("Memory Card");
    GetAsioOutput()->BuildDriverList();
    StvHideModule("DSOUND.DLL", FALSE);
}

// The whole road: a host instrument plays a note on the test sound device
// (its clock moved by the test), and the capture gives a WAV file a person
// could play.
TEST_F(AudioEngine, TheHostsInstrumentIsCapturedToAWaveFileWithItsTail)
{
    StvUseTestSoundDevices("Desk Speakers", nullptr);
    // No sound card is touched: the ASIO list holds no driver.
    CreateAsioDriverList()->Unregister("ALSA");
    const int32_t id = LoadTestInstrument(0);
    ASSERT_GT(id, 0);
    // Key 64 at 100 ms: the instrument steps to 64/127 at frame 4410 + 10.
    constexpr int32_t kNoteFrame = 4420;
    // The note is queued before the host starts its audio, so its time counts from the first
    // block: 100 ms at 44100 is frame 4410.
    ASSERT_TRUE(QueueVstMidiEvent(id, 0x90, 64, 100, 100, 0));
    StartAudioCapture("out.wav");
    VSTHost& host = GetProgramVSTHost();
    host.StartAudio();
    ASSERT_TRUE(IsAudioEngineInitialised());
    ASSERT_TRUE(GetAudioDriverEngine().IsRunning());
    ASSERT_TRUE(StvTestSoundWaitPlaying("Desk Speakers", 10000));
    StvTestSoundAdvance(300);
    RequestCaptureStop();
    // The test moves the device clock in steps until the tail is written; the limit of 40 steps
    // turns a capture that never ends into a failure below.
    for (int i = 0; i < 40 && GetAudioDriverEngine().IsCapturing(); ++i)
        StvTestSoundAdvance(100);
    ASSERT_FALSE(GetAudioDriverEngine().IsCapturing());
    host.StopAudio();
    EXPECT_FALSE(GetAudioDriverEngine().IsRunning());

    // The header.
    std::ifstream raw("out.wav", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    // The checks below index into the 44-byte header directly, so the file must be longer than
    // that.
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    EXPECT_EQ(std::string(bytes.data() + 8, 4), "WAVE");
    // Joins two bytes, low byte first, as WAV stores them. The rate 44100 fits into 16 bits, so
    // its low half is the whole number.
    auto word = [&](size_t at) { return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8; };
    EXPECT_EQ(word(22), 2u);       // channels
    EXPECT_EQ(word(24), 44100u);   // rate (low half)
    EXPECT_EQ(word(34), 16u);      // bits
    // The samples are scaled by 32767 in both directions, so the most negative 16-bit value must
    // not appear anywhere.
    for (size_t at = 44; at + 1 < bytes.size(); at += 2)
        ASSERT_NE(int16_t(word(at)), -32768) << at;

    // The length and the signal.
    zaLib::AudioFile file{zaLib::zaFile("out.wav")};
    ASSERT_TRUE(file.OpenRead());
    EXPECT_EQ(file.GetChannelCount(), 2);
    EXPECT_EQ(file.GetSampleRate(), 44100.0f);
    const int32_t frames = file.GetFrameCountAt(0.0f);
    // The capture writes whole blocks of 441 frames, so the length is a multiple of that. It must
    // also cover the note's start and the second after the stop request: 4420 + 44100 = 48520.
    EXPECT_EQ(frames % 441, 0);
    EXPECT_GE(frames, kNoteFrame + 44100);
    AudioBufferSet all(0, 2, 44100.0f);
    ASSERT_EQ(file.ReadFrames(all, frames), frames);
    // Searches for the first frame above a small threshold; it must be the note's own frame,
    // neither earlier nor later.
    int32_t first = -1;
    for (int32_t f = 0; f < frames && first < 0; ++f)
        if (std::fabs(all.Channel(0).GetData()[f]) > 0.01f)
            first = f;
    EXPECT_EQ(first, kNoteFrame);
    // The instrument holds its level, so the last frame of the tail still has 64/127, about 0.504.
    EXPECT_NEAR(all.Channel(0).GetData()[frames - 1], 64.0f / 127.0f, 1.0f / 16384.0f);
    // Reading has moved the file to its end; closing and opening it again lets the listener start
    // from the first frame.
    file.Close();
    ASSERT_TRUE(file.OpenRead());
    const audio_listening::Heard heard = audio_listening::Listen(file);
    EXPECT_EQ(heard.frames, frames);
    EXPECT_LE(heard.peak, 1.0f);
    EXPECT_EQ(heard.loudFrames, frames - kNoteFrame);
    file.Close();
    ShutdownAudioEngine();
    StvUseTestSoundDevices(nullptr, nullptr);
}

// The host's preset and sample-player operations reach a plug-in through
// the engine by its slot identifier; an identifier no slot holds gets the
// defaults.
TEST_F(AudioEngine, TheForwardersReachThePluginOfASlotIdentifierAndAnswerDefaultsWithoutOne)
{
    const int32_t id = LoadTestInstrument(0);
    ASSERT_GT(id, 0);
    AudioDriverEngine& engine = GetAudioDriverEngine();
    uint8_t* bytes = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(engine.SavePluginState(id, &bytes, &size));
    ASSERT_GT(size, 8);
    // "CcnK" is the mark that VST 2 bank and preset images begin with.
    EXPECT_EQ(std::memcmp(bytes, "CcnK", 4), 0);
    // A copy of the image, because bytes and size are passed to another SavePluginState call
    // further down.
    const std::vector<uint8_t> image(bytes, bytes + size);
    EXPECT_TRUE(engine.LoadPluginState(id, image.data(), int32_t(image.size())));
    EXPECT_FALSE(engine.LoadPluginState(id, image.data(), 0));

    // An identifier no slot holds. Each forwarder then gives its own default: false, a count of 0,
    // or 2000 for the program.
    const int32_t none = id + 1000;
    EXPECT_FALSE(engine.SavePluginState(none, &bytes, &size));
    EXPECT_FALSE(engine.LoadPluginState(none, image.data(), int32_t(image.size())));
    EXPECT_EQ(engine.LyraSendProgram(none, 0, 1, "Strings", 0, 0), 2000);
    uint8_t record[1024] = {};
    EXPECT_FALSE(engine.QueryK2Plugin(none, record));
    EXPECT_FALSE(engine.LyraGetInstrumentInfo(none, record));
    EXPECT_FALSE(engine.LyraSetData(none, record));
    EXPECT_EQ(engine.LyraGetCount(none), 0);
    EXPECT_FALSE(engine.LyraLoadInstrument(none, "Strings", 0, 0));
    EXPECT_FALSE(engine.QueryK2Plugin(id, nullptr)) << "no record to fill";
}

TEST_F(AudioEngine, ClosingAnEditorTellsTheListenerOnlyWhileTheEngineIsInitialised)
{
    const int32_t id = LoadTestInstrument(0);
    ASSERT_GT(id, 0);
    GetVstEngine()->InstrumentSlot(0).CloseEditor();
    // The engine is not initialised yet, so it has no listener to tell.
    EXPECT_TRUE(reportedCodes.empty());
    StvUseTestSoundDevices("Desk Speakers", nullptr);
    CreateAsioDriverList()->Unregister("ALSA");
    GetAsioOutput()->BuildDriverList();
    ASSERT_TRUE(InitAudioEngine(RecordCode));
    GetVstEngine()->InstrumentSlot(0).CloseEditor();
    EXPECT_EQ(reportedCodes, std::vector<int32_t>{kEngineEditorClosed});
    EXPECT_EQ(reportedValues, std::vector<int32_t>{id});
    ShutdownAudioEngine();
    StvUseTestSoundDevices(nullptr, nullptr);
    GetVstEngine()->InstrumentSlot(0).CloseEditor();
    // Still the single report from before: after the shut-down, closing an editor adds nothing.
    EXPECT_EQ(reportedCodes.size(), 1u);
}

// The host starts the engine again when an earlier start found no output:
// what the user loaded meanwhile stays loaded; only the shut-down unloads.
TEST_F(AudioEngine, StartingTheEngineASecondTimeKeepsTheLoadedInstruments)
{
    StvUseTestSoundDevices("Desk Speakers", nullptr);
    CreateAsioDriverList()->Unregister("ALSA");
    GetAsioOutput()->BuildDriverList();
    ASSERT_TRUE(InitAudioEngine(RecordCode));
    const int32_t id = LoadTestInstrument(0);
    ASSERT_GT(id, 0);
    // The second call must not reset the slots, so the instrument is found both in its slot and by
    // its identifier.
    ASSERT_TRUE(InitAudioEngine(RecordCode));
    EXPECT_TRUE(GetVstEngine()->IsSlotLoaded(0, false));
    EXPECT_NE(GetVstEngine()->FindPlugin(id), nullptr);
    ShutdownAudioEngine();
    EXPECT_FALSE(GetVstEngine()->IsSlotLoaded(0, false));
    StvUseTestSoundDevices(nullptr, nullptr);
}

// Closing the outputs closes the shared sound output; opening them again
// must open the device again, not take the closed one for an open one.
TEST_F(AudioEngine, OutputsClosedAndOpenedAgainPlayOnTheSoundDeviceAgain)
{
    StvUseTestSoundDevices("Desk Speakers", nullptr);
    CreateAsioDriverList()->Unregister("ALSA");
    GetAsioOutput()->BuildDriverList();
    ASSERT_TRUE(InitAudioEngine(RecordCode));
    AudioDriverEngine& engine = GetAudioDriverEngine();
    engine.Start();
    ASSERT_TRUE(StvTestSoundWaitPlaying("Desk Speakers", 10000));
    engine.Stop();
    engine.CloseOutputs();
    EXPECT_FALSE(IsSharedSoundOutReady());
    EXPECT_EQ(GetEngineDirectSoundOutput(), nullptr);
    // Open by itself brings the engine back into the running state; no Start call follows.
    EXPECT_EQ(engine.Open(), kAudioEngineOk);
    EXPECT_TRUE(engine.IsRunning());
    EXPECT_TRUE(StvTestSoundWaitPlaying("Desk Speakers", 10000));
    ShutdownAudioEngine();
    StvUseTestSoundDevices(nullptr, nullptr);
}

TEST_F(AudioEngine, OpeningTheAsioOutputHandsItsInputPairToTheRecording)
{
    StvUseTestSoundDevices("Desk Speakers", nullptr);
    CreateAsioDriverList()->Unregister("ALSA");
    auto script = std::make_shared<AsioMemoryScript>();
    script->inputs = {{"In 1", ASIOSTInt16LSB}, {"In 2", ASIOSTInt16LSB}};
    script->outputs = {{"Out 1", ASIOSTInt16LSB}, {"Out 2", ASIOSTInt16LSB}};
    GetAsioDriverList()->Register("Card", [script] { return new AsioMemoryDriver(script); });
    AsioOutput& asio = *GetAsioOutput();
    asio.BuildDriverList();
    ASSERT_EQ(asio.GetDriverCount(), 1);
    AudioDriverEngine& engine = GetAudioDriverEngine();
    EXPECT_EQ(engine.OpenOutputs(), kAudioEngineOk);
    EXPECT_EQ(asio.GetInputConsumer(), &AudioRecordingMech::InputConsumer);
    // The consumer is a static function, so the recording object travels beside it as an integer
    // context.
    EXPECT_EQ(asio.GetInputContext(), reinterpret_cast<intptr_t>(GetRecordingMech()));
    engine.CloseOutputs();
    // Closing the outputs takes the consumer away, so the driver cannot hand input to the
    // recording afterwards.
    EXPECT_EQ(asio.GetInputConsumer(), nullptr);
    asio.CloseDriver();
    DeleteAsioDriverList();
    StvUseTestSoundDevices(nullptr, nullptr);
}

}  // namespace test_audio_driver_engine
