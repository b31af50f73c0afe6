// The pitch-recognition host: enabling and disabling its analyser, the
// method each instrument category gets with and without a settings file,
// the message queue, and the MIDI file it records (header, deltas, bends).
// The library's own exports of it are reached through Auvex.so.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "auvex/auvex_api.h"
#include "auvex/pitch_rec_host.h"
#include "auvex/pitch_rec_instrument_table.h"
#include "auvex/sound_in_file.h"
#include "win32/winbase.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"
#include "zalib/za_file.h"

namespace test_pitch_rec_host {

namespace fs = std::filesystem;

// An analyser with only the base's behaviour, made for every method number
// but 6, so that the host's choice can be seen.
class PlainAnalyser : public zaLib::PitchRecAnalyze {
public:
    using PitchRecAnalyze::PitchRecAnalyze;
};

// The conditional operator binds more loosely than &&, so the whole range test decides: 0 to 5 and
// 7 give an analyser, while 6, negative numbers and numbers above 7 give null. No test here
// deletes what this returns.
zaLib::PitchRecAnalyze* PlainFactory(int32_t method, PitchRecHost* host)
{
    return method >= 0 && method <= 7 && method != 6 ? new PlainAnalyser(host) : nullptr;
}

// Valid only while a test is running, since GoogleTest returns null for the current test info at
// other times. The name goes into file and folder names so that tests do not share them.
std::string TestName()
{
    return testing::UnitTest::GetInstance()->current_test_info()->name();
}

// A short silent stereo WAVE on disk, in the test's working folder.
std::string SilentWave(const std::string& name)
{
    const std::string path = (fs::current_path() / name).string();
    zaLib::zaFile file(path.c_str());
    zaLib::AudioFile audio(file);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
    // function returns a string.
    EXPECT_TRUE(audio.Create(zaLib::AUDIOFILE_WAVE, 2, 44100.0f, 0x1002));
    AudioBufferSet set(1024, 2, 44100.0f);
    // The valid frame count is set by hand. The write below passes -1 instead of a count and must
    // still report these 1024 frames.
    set.validFrames = 1024;
    EXPECT_EQ(audio.WriteFrames(set, -1), 1024);
    EXPECT_TRUE(audio.Close());
    return path;
}

// A settings folder of its own for the test: empty, or holding
// "IRCAMLib.dat" with the given text.
zaLib::zaFile SettingsFolder(const std::string& text, bool withFile)
{
    const fs::path folder = fs::current_path() / ("prec_settings_" + TestName());
    // Leftovers of an earlier run go first; an old settings file would otherwise turn a test of
    // the defaults into a test of that file.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The flag is separate from the text, so an empty file and no file can both be asked for. The
    // temporary stream is destroyed at the end of its statement, which flushes and closes the file
    // before the folder is handed back.
    if (withFile)
        std::ofstream(folder / "IRCAMLib.dat") << text;
    return zaLib::zaFile(folder.string().c_str());
}

struct HostOnFile {
    HostOnFile()
        : file(SilentWave("prec_host_" + TestName() + ".wav").c_str()), input(nullptr, file), host(&input)
    {
        // The factory is installed before the method is selected, so that the host can already use
        // PlainFactory for that choice.
        host.SetAnalyserFactory(PlainFactory);
        EXPECT_TRUE(host.Initialize(44100.0f));
        host.SelectMethod(PitchRecMethods::kWaveIn2);
    }
    // The order of these three members matters: each is built from the one before it, and
    // destruction runs backwards, so the host goes before the input it points to.
    zaLib::zaFile file;
    zaLib::SoundInFile input;
    PitchRecHost host;
};

// The id is fixed at 7 so that a test can recognise it in the host; other fields keep the record's
// own defaults.
InstrumentRecord RecordOfCategory(int32_t category)
{
    InstrumentRecord record;
    record.id = 7;
    record.category = category;
    return record;
}

// Stream buffer iterators copy raw bytes, white space included. A file that cannot be opened gives
// an empty vector, which then fails the comparison in the caller.
std::vector<uint8_t> Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(PitchRecHost, EnablingAndDisablingTwiceReportOnlyTheChange)
{
    HostOnFile h;
    EXPECT_FALSE(h.host.IsEnabled());
    EXPECT_FALSE(h.host.IsBusy());
    EXPECT_TRUE(h.host.SetEnabled(true));
    EXPECT_FALSE(h.host.SetEnabled(true));
    EXPECT_TRUE(h.host.IsEnabled());
    // True means that the state changed, not that analysis is on: switching off an enabled host
    // also gives true.
    EXPECT_TRUE(h.host.SetEnabled(false));
    EXPECT_FALSE(h.host.SetEnabled(false));
    EXPECT_FALSE(h.host.IsEnabled());
}

TEST(PitchRecHost, WithoutSettingsEachCategoryGetsItsDefaultMethod)
{
    HostOnFile h;
    h.host.SetSettingsFolder(SettingsFolder("", false));
    struct Case {
        int32_t category;
        int32_t method;
        int32_t voice;
    };
    // Categories 1 and 2 share method 0 with voice mode 1. Categories 0, 4 and 6 and the negative
    // one also get method 0, but with voice mode 0, so the method alone does not tell them apart.
    const Case cases[] = {{1, 0, 1}, {2, 0, 1}, {3, 2, 0}, {5, 4, 0}, {7, 5, 0},
                          {0, 0, 0}, {4, 0, 0}, {6, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        const InstrumentRecord record = RecordOfCategory(c.category);
        // One host serves the whole table, so a stale voice mode would show: going from category 2
        // to 3 must bring it back from 1 to 0.
        h.host.ChooseInstrument(&record);
        EXPECT_EQ(h.host.GetMethod(), c.method) << "category " << c.category;
        EXPECT_EQ(h.host.GetVoiceMode(), c.voice) << "category " << c.category;
        EXPECT_EQ(h.host.GetInstrumentId(), 7);
    }
}

TEST(PitchRecHost, SettingsFileNamesTheMethodsAndSixLeavesNoAnalyser)
{
    HostOnFile h;
    h.host.SetSettingsFolder(
        SettingsFolder("[PitchRec]\nVocalPitchRecMethod=0x1\nStringPitchRecMethod=6\nPercPitchRecMethod=\n", true));
    const InstrumentRecord voice = RecordOfCategory(1);
    h.host.ChooseInstrument(&voice);
    // The value was written as 0x1, so hexadecimal text is accepted. It also differs from this
    // category's default of 0, which proves that the file was read.
    EXPECT_EQ(h.host.GetMethod(), 1);
    ASSERT_NE(h.host.GetAnalyser(), nullptr);

    const InstrumentRecord percussion = RecordOfCategory(5);
    h.host.ChooseInstrument(&percussion);
    EXPECT_EQ(h.host.GetMethod(), 4);  // an empty value takes the default

    const InstrumentRecord strings = RecordOfCategory(3);
    h.host.ChooseInstrument(&strings);
    EXPECT_EQ(h.host.GetMethod(), 6);
    // PlainFactory gives null for 6, and the analyser of the previous choice must not linger.
    // Enabling is then refused, and the host reports neither enabled nor busy.
    EXPECT_EQ(h.host.GetAnalyser(), nullptr);
    EXPECT_FALSE(h.host.SetEnabled(true));
    EXPECT_FALSE(h.host.IsEnabled());
    EXPECT_FALSE(h.host.IsBusy());
}

TEST(PitchRecHost, SameMethodKeepsTheAnalyserAndEnabledAnalysisStaysEnabled)
{
    HostOnFile h;
    h.host.SetSettingsFolder(SettingsFolder("", false));
    const InstrumentRecord first = RecordOfCategory(0);
    h.host.ChooseInstrument(&first);
    // Taken after the first choice, because the fixture's constructor had already selected another
    // method and that analyser may be a different one.
    zaLib::PitchRecAnalyze* kept = h.host.GetAnalyser();
    EXPECT_TRUE(h.host.SetEnabled(true));
    InstrumentRecord second = RecordOfCategory(4);
    second.id = 12;
    // Categories 0 and 4 both lead to method 0, so the analyser stays in place and just receives
    // the new id, 12.
    h.host.ChooseInstrument(&second);
    EXPECT_EQ(h.host.GetAnalyser(), kept);
    EXPECT_EQ(kept->GetInstrumentId(), 12);
    EXPECT_TRUE(h.host.IsEnabled());
}

TEST(PitchRecHost, QueueHandsOutPostedMessagesSplitIntoTheirBytes)
{
    HostOnFile h;
    // The -1 values are markers: after the failed pop below, time must still hold its marker.
    int32_t time = -1, channel = -1, status = -1, data1 = -1, data2 = -1;
    EXPECT_FALSE(h.host.PopMessage(time, channel, status, data1, data2));
    EXPECT_EQ(time, -1);
    EXPECT_TRUE(h.host.PushMessage(1234, 20, 0x90, 69, 102));
    EXPECT_TRUE(h.host.PushMessage(1300, 20, 0x80, 69, 0));
    ASSERT_TRUE(h.host.PopMessage(time, channel, status, data1, data2));
    EXPECT_EQ(time, 1234);
    EXPECT_EQ(channel, 20);
    EXPECT_EQ(status, 0x90);
    EXPECT_EQ(data1, 69);
    EXPECT_EQ(data2, 102);
    ASSERT_TRUE(h.host.PopMessage(time, channel, status, data1, data2));
    EXPECT_EQ(time, 1300);
    EXPECT_EQ(status, 0x80);
    EXPECT_FALSE(h.host.PopMessage(time, channel, status, data1, data2));
}

const std::vector<uint8_t> kMidiHeader = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0x01, 0xE0};

TEST(PitchRecHost, MidiRecordingWithoutEventsHoldsHeaderAndEndOfTrack)
{
    HostOnFile h;
    const fs::path path = fs::current_path() / "prec_empty_recording.mid";
    zaLib::zaFile file(path.string().c_str());
    EXPECT_FALSE(h.host.SetMidiRecording(true));  // no file yet
    EXPECT_TRUE(h.host.SetMidiRecordFile(&file));
    EXPECT_TRUE(h.host.SetMidiRecording(true));
    // Unlike SetEnabled, the result is the state after the call: a second start still gives true,
    // and a stop gives false.
    EXPECT_TRUE(h.host.SetMidiRecording(true));
    EXPECT_FALSE(h.host.SetMidiRecording(false));
    std::vector<uint8_t> expected = kMidiHeader;
    // The chunk length of 4 covers the zero delta and the three bytes of the end-of-track event.
    const uint8_t track[] = {'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0};
    expected.insert(expected.end(), std::begin(track), std::end(track));
    EXPECT_EQ(Bytes(path), expected);
}

TEST(PitchRecHost, MidiRecordingScalesBendsAndCountsTicksFromTheFirstEvent)
{
    HostOnFile h;
    const fs::path path = fs::current_path() / "prec_events_recording.mid";
    zaLib::zaFile file(path.string().c_str());
    ASSERT_TRUE(h.host.SetMidiRecordFile(&file));
    // With a range of 8192, distances from the centre 8192 double. 12288 lies 4096 above it and
    // would reach 16384, so it is held at 16383; 4096 lies 4096 below it and lands on 0.
    EXPECT_TRUE(h.host.SetPitchBendRange(8192));
    ASSERT_TRUE(h.host.SetMidiRecording(true));
    // 12288 = data 0x00, 0x60; 4096 = data 0x00, 0x20.
    h.host.PushMessage(5000, 20, 0xE0, 0x00, 0x60);
    h.host.PushMessage(6000, 20, 0xE0, 0x00, 0x20);
    // A MIDI status byte has four bits for the channel, so channel 20 appears in the file as 20 &
    // 15 = 4: 0x94 here and 0xE4 for the bends.
    h.host.PushMessage(6001, 20, 0x90, 69, 100);
    EXPECT_FALSE(h.host.SetMidiRecording(false));
    std::vector<uint8_t> expected = kMidiHeader;
    // The length 17 is 4 + 5 + 4 + 4 bytes. The second event is longer because delta 960 = 7 * 128
    // + 64 needs two bytes, 0x87 and 0x40. The second bend repeats its status byte.
    const uint8_t track[] = {'M', 'T', 'r', 'k', 0, 0, 0, 17,
                             0x00, 0xE4, 0x7F, 0x7F,        // first event: delta 0, bend to 16383
                             0x87, 0x40, 0xE4, 0x00, 0x00,  // 1000 ms later: delta 960, bend to 0
                             0x01, 0x94, 69, 100,           // 1 ms: 0.96 rounds to 1
                             0x00, 0xFF, 0x2F, 0x00};
    expected.insert(expected.end(), std::begin(track), std::end(track));
    EXPECT_EQ(Bytes(path), expected);
    // The queue carries the bytes the recording wrote.
    int32_t time = 0, channel = 0, status = 0, data1 = 0, data2 = 0;
    ASSERT_TRUE(h.host.PopMessage(time, channel, status, data1, data2));
    EXPECT_EQ(data1, 0x7F);
    EXPECT_EQ(data2, 0x7F);
}

TEST(PitchRecHost, PitchBendRangeKeepsItsBounds)
{
    HostOnFile h;
    // Zero stands for the full range of 16384, whereas negative values rise to 1 and values above
    // 16384 drop to it. The setter returns true even when it adjusts the value.
    const int32_t cases[][2] = {{0, 16384}, {16384, 16384}, {20000, 16384}, {1, 1}, {-5, 1}, {2, 2}, {8192, 8192}};
    for (const auto& c : cases) {
        EXPECT_TRUE(h.host.SetPitchBendRange(c[0]));
        EXPECT_EQ(h.host.GetPitchBendRange(), c[1]) << c[0];
    }
}

TEST(PitchRecHost, AudioRecordingWritesTheCapturedBlocksAsWave)
{
    HostOnFile h;
    const fs::path path = fs::current_path() / "prec_audio_recording.wav";
    zaLib::zaFile file(path.string().c_str());
    EXPECT_TRUE(h.host.SetAudioRecordFile(&file));
    // Recording is switched on before the input starts, so that the first block is captured too.
    ASSERT_TRUE(h.host.SetAudioRecording(true));
    h.input.SelectDevice(zaLib::CharString(zaLib::SoundInFile::kNonRealTimeName));
    ASSERT_TRUE(h.input.Start());
    // The source must run out before recording stops, or the file could lack its last blocks.
    ASSERT_TRUE(h.input.WaitForEnd(10000));
    EXPECT_FALSE(h.host.SetAudioRecording(false));
    zaLib::zaFile back(path.string().c_str());
    zaLib::AudioFile audio(back);
    ASSERT_TRUE(audio.OpenRead());
    // The source holds 1024 frames; a longer recording passes as well.
    EXPECT_GE(audio.GetFrameCount(), 1024u);
}

// ---- Through the library's exports ---------------------------------------------

template <typename Proc>
Proc Bind(HMODULE module, const char* name)
{
    // The step through a plain void function type keeps compilers from warning about a cast
    // between unrelated function types. A name that is not found stays null through both casts.
    return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

struct PitchExports {
    // Must stay the first member: the initialisers below run in declaration order and look their
    // names up in this module.
    HMODULE module = LoadLibraryA("Auvex.dll");
    decltype(&AUVEX_GetSoundInInstance) soundIn = Bind<decltype(&AUVEX_GetSoundInInstance)>(module, "AUVEX_GetSoundInInstance");
    decltype(&AUVEX_InitPitchRecCustom) initCustom =
        Bind<decltype(&AUVEX_InitPitchRecCustom)>(module, "AUVEX_InitPitchRecCustom");
    decltype(&AUVEX_FreePitchRec) free = Bind<decltype(&AUVEX_FreePitchRec)>(module, "AUVEX_FreePitchRec");
    decltype(&AUVEX_SetPRecParameter) set = Bind<decltype(&AUVEX_SetPRecParameter)>(module, "AUVEX_SetPRecParameter");
    decltype(&AUVEX_GetPRecParameter) get = Bind<decltype(&AUVEX_GetPRecParameter)>(module, "AUVEX_GetPRecParameter");
    decltype(&AUVEX_GetPRecSources) sources = Bind<decltype(&AUVEX_GetPRecSources)>(module, "AUVEX_GetPRecSources");
    decltype(&AUVEX_GetPRecMessage) message = Bind<decltype(&AUVEX_GetPRecMessage)>(module, "AUVEX_GetPRecMessage");
    decltype(&AUVEX_SetDebugLevel) debug = Bind<decltype(&AUVEX_SetDebugLevel)>(module, "AUVEX_SetDebugLevel");
    decltype(&AUVEX_InitPitchRec) init = Bind<decltype(&AUVEX_InitPitchRec)>(module, "AUVEX_InitPitchRec");
};

PitchExports& Exports()
{
    // Built on the first call and shared by the export tests, so the library is loaded once and
    // stays loaded between them.
    static PitchExports exports;
    return exports;
}

TEST(AuvexPitchRecExports, WaveFileInputGivesAHandleWhoseContractHolds)
{
    PitchExports& x = Exports();
    ASSERT_NE(x.module, nullptr);
    ASSERT_NE(x.soundIn, nullptr);
    x.debug(0);
    EXPECT_EQ(x.soundIn((fs::current_path() / "no_such_recording.wav").string().c_str()), nullptr);
    EXPECT_EQ(x.soundIn(fs::current_path().string().c_str()), nullptr);  // a folder
    void* input = x.soundIn(SilentWave("prec_exports.wav").c_str());
    ASSERT_NE(input, nullptr);
    AUVEX_PRECHANDLE h = x.initCustom(44100, input);
    ASSERT_NE(h, nullptr);
    // Starts at 7 so that the zero read below must have been written by the call.
    int32_t value = 7;
    EXPECT_EQ(x.get(h, AUVEX_PREC_ENABLE, &value), 1);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(x.get(h, AUVEX_PREC_BUSY, &value), 1);
    EXPECT_EQ(value, 0);
    // The meter level can be read but not set, and the A frequency below can be set but not read;
    // the refused direction gives -1.
    EXPECT_EQ(x.set(h, AUVEX_PREC_METERLEVEL, 3), -1);
    EXPECT_EQ(x.get(h, AUVEX_PREC_METERLEVEL, &value), 1);
    EXPECT_EQ(x.get(h, AUVEX_PREC_AFREQUENCY, &value), -1);
    EXPECT_EQ(x.get(h, 21, &value), -1);
    EXPECT_EQ(x.get(h, AUVEX_PREC_ENABLE, nullptr), -1);
    EXPECT_EQ(x.set(h, AUVEX_PREC_AFREQUENCY, 442), 1);
    EXPECT_EQ(x.set(h, AUVEX_PREC_INSTRUMENTTYPE, 80), 1);  // no row: success, nothing changes
    // A zero in place of a name gives 0, which is distinct from the -1 for a refused parameter.
    EXPECT_EQ(x.set(h, AUVEX_PREC_INSTRUMENTNAME, 0), 0);
    EXPECT_EQ(x.set(h, AUVEX_PREC_MICSOURCENAME, 0), 0);
    int32_t count = 0;
    HGLOBAL names = nullptr;
    EXPECT_EQ(x.sources(h, &count, &names), 1);
    EXPECT_EQ(count, 2);
    // The name list arrives in a global memory block that the caller has to free.
    GlobalFree(names);
    EXPECT_EQ(x.sources(h, nullptr, &names), -1);
    int32_t stamp = -5, message = -5;
    // An empty queue gives 0 and leaves the outputs alone; -1 is the answer to a null output or a
    // null handle.
    EXPECT_EQ(x.message(h, &stamp, &message), 0);
    EXPECT_EQ(stamp, -5);
    EXPECT_EQ(x.message(h, &stamp, nullptr), -1);
    EXPECT_EQ(x.message(nullptr, &stamp, &message), -1);
    EXPECT_EQ(x.get(nullptr, AUVEX_PREC_ENABLE, &value), -1);
    EXPECT_EQ(x.free(h), 1);
    EXPECT_EQ(x.free(nullptr), -1);
    // Freeing the handle does not free a custom input: the caller deletes it, and does so
    // afterwards because the recogniser was built on it.
    delete static_cast<zaLib::SoundIn*>(input);
    x.debug(1);
}

TEST(AuvexPitchRecExports, MidiRecordingThroughParametersWritesTheFile)
{
    PitchExports& x = Exports();
    x.debug(0);
    void* input = x.soundIn(SilentWave("prec_exports_midi.wav").c_str());
    ASSERT_NE(input, nullptr);
    AUVEX_PRECHANDLE h = x.initCustom(44100, input);
    ASSERT_NE(h, nullptr);
    const std::string path = (fs::current_path() / "prec_exports_recording.mid").string();
    // The extra byte holds the terminating zero. A movable block has no fixed address, so it must
    // be locked to get a pointer for the copy.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, path.size() + 1);
    std::memcpy(GlobalLock(block), path.c_str(), path.size() + 1);
    GlobalUnlock(block);
    EXPECT_EQ(x.set(h, AUVEX_PREC_MIDIRECORDFILE, AuvexHandleValue(block)), 1);
    EXPECT_EQ(x.set(h, AUVEX_PREC_MIDIRECORDENABLE, 1), 1);
    EXPECT_EQ(x.set(h, AUVEX_PREC_MIDIRECORDENABLE, 0), 0);
    GlobalFree(block);
    // 14 header bytes and a 12-byte track without events.
    EXPECT_EQ(Bytes(path).size(), 26u);
    EXPECT_EQ(x.free(h), 1);
    delete static_cast<zaLib::SoundIn*>(input);
    x.debug(1);
}

// The driver's order of calls: the library's own capture device, the second
// tracker it starts on, enabled and disabled once each.
TEST(AuvexPitchRecExports, MicrophoneRecogniserStartsOnItsDefaultTracker)
{
    PitchExports& x = Exports();
    ASSERT_NE(x.init, nullptr);
    x.debug(0);
    AUVEX_PRECHANDLE h = x.init(44100);
    ASSERT_NE(h, nullptr);
    int32_t value = -1;
    EXPECT_EQ(x.set(h, AUVEX_PREC_ENABLE, 1), 1);
    EXPECT_EQ(x.get(h, AUVEX_PREC_ENABLE, &value), 1);
    EXPECT_EQ(value, 1);
    // Here 1 means changed and 0 means already so, in contrast to the MIDI recording parameter,
    // which answers with the resulting state.
    EXPECT_EQ(x.set(h, AUVEX_PREC_ENABLE, 1), 0);
    EXPECT_EQ(x.set(h, AUVEX_PREC_ENABLE, 0), 1);
    EXPECT_EQ(x.set(h, AUVEX_PREC_ENABLE, 0), 0);
    EXPECT_EQ(x.free(h), 1);
    x.debug(1);
}

// An analyser whose sample queue a test can hold from another thread, the
// way its worker holds it while taking a block.
class HeldQueueAnalyser : public zaLib::PitchRecAnalyze {
public:
    using zaLib::PitchRecAnalyze::PitchRecAnalyze;
    // Reaches the lock inherited from the base. The test takes and releases it on the same thread.
    void HoldQueue() { sampleLock.Lock(); }
    void ReleaseQueue() { sampleLock.Unlock(); }
};

TEST(PitchRecAnalyzeQueues, ABlockParkedWhileTheQueueIsHeldReachesItWithoutAnotherBlock)
{
    HeldQueueAnalyser analyser(nullptr);
    ASSERT_TRUE(analyser.Start());
    AudioBufferSet block(100, 1);
    block.validFrames = 100;
    std::promise<void> held;
    std::promise<void> release;
    std::thread worker([&] {
        analyser.HoldQueue();
        // Signalled after the lock is taken, so the main thread cannot go on while the queue is
        // still free.
        held.set_value();
        release.get_future().wait();
        analyser.ReleaseQueue();
    });
    held.get_future().wait();
    // The source's last block arrives while the worker holds the queue.
    analyser.ProcessBuffer(block);
    release.set_value();
    worker.join();
    // Read after the join, when the worker has let go of the lock: 100 mono frames are 100
    // samples, present without a second block.
    EXPECT_EQ(analyser.QueuedSamples(), 100);
    analyser.ProcessBuffer(block);
    // 100 + 100; a total of 300 would mean that the parked block had been added again.
    EXPECT_EQ(analyser.QueuedSamples(), 200) << "parked samples are counted once";
}

}  // namespace test_pitch_rec_host
