// The analysers of the outside analysis library: the binding's loading (a
// stand-in built by the tests under the library's module name, or none),
// the parameters read from the settings file, the turning of the library's
// records into messages, and the four analysers on the recogniser, fed tones
// and bursts the tests write as wave files and read as fast as they go.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auvex/analysis_library.h"
#include "auvex/auvex_api.h"
#include "auvex/pitch_rec_analysis.h"
#include "auvex/pitch_rec_host.h"
#include "auvex/pitch_rec_instrument_table.h"
#include "auvex/sound_in_file.h"
#include "support/scoped_environment.h"
#include "win32/winbase.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"
#include "zalib/ini_store.h"
#include "zalib/za_file.h"

// As the stand-in keeps it (analysis_standin.cpp).
struct StandInInit {
    int32_t kind;
    int32_t channels;
    int32_t windowSize;
    int32_t fftOver;
    int32_t sampleRate;
    double oversamp;
    double minF0;
    double maxF0;
    double maxAnaFreq;
    double minLevel;
    double minAttStrength;
    double thresholdA;
    double thresholdB;
    // How many entries of the two arrays below are in use; pair i is firstPartials[i] with
    // secondPartials[i], and each array has room for eight.
    int32_t partials;
    double firstPartials[8];
    double secondPartials[8];
};

namespace test_pitch_rec_analysis {

namespace fs = std::filesystem;
using namespace zaLib;

constexpr float kRate = 44100.0f;
constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kStringsInstrument = 49;     // strings, notes 55 to 100: method 2 by default
constexpr int32_t kPercussionInstrument = 64;  // percussion: method 4 by default

// Works only while a test is running, because GoogleTest answers a null test info outside one. It
// must not be used to initialise a global.
std::string TestName()
{
    return testing::UnitTest::GetInstance()->current_test_info()->name();
}

// The folder carries the test's name without its suite, so two tests of the same name run from the
// same directory would share it. An existing folder is accepted as it is, with whatever an earlier
// run left in it.
fs::path TestFolder()
{
    const fs::path folder = fs::current_path() / ("prec_analysis_" + TestName());
    fs::create_directories(folder);
    return folder;
}

// A folder of the test's own that holds no module at all.
std::string EmptyModuleFolder()
{
    const fs::path folder = TestFolder() / "no_modules";
    fs::create_directories(folder);
    return folder.string();
}

// Writes a mono wave into the test's folder and answers its path. The checks are EXPECTs because
// ASSERT cannot be used in a function that returns a value, so the path comes back even when
// writing failed.
std::string WriteWave(const std::string& name, const std::vector<float>& samples)
{
    const std::string path = (TestFolder() / name).string();
    zaFile file(path.c_str());
    AudioFile audio(file);
    EXPECT_TRUE(audio.Create(AUDIOFILE_WAVE, 1, kRate, 0x1002));
    AudioBufferSet set(int32_t(samples.size()), 1, kRate);
    for (size_t i = 0; i < samples.size(); ++i)
        set.GetChannel(0)[int32_t(i)] = samples[i];
    // The set is created with room for the samples, and this says how many of them count. The
    // write below passes -1 as its frame count and is expected to take exactly this many.
    set.validFrames = int32_t(samples.size());
    EXPECT_EQ(audio.WriteFrames(set, -1), int32_t(samples.size()));
    EXPECT_TRUE(audio.Close());
    return path;
}

// A sine that starts at phase zero, followed by silentFrames of zeros. With frames at 0 the result
// is pure silence, which is how the test without a library gets its input.
std::vector<float> Tone(double hz, float level, int32_t frames, int32_t silentFrames)
{
    std::vector<float> samples(size_t(frames + silentFrames), 0.0f);
    for (int32_t i = 0; i < frames; ++i)
        samples[size_t(i)] = level * float(std::sin(2.0 * kPi * hz * i / kRate));
    return samples;
}

// One message as popped from the host, with its time in milliseconds. The channel is left out
// because Run checks it against the analyser's channel before storing the rest.
struct Message {
    int32_t time, status, data1, data2;
};

void StandInLast(StandInInit& out)
{
    out = StandInInit{};
    // GetModuleHandleA finds a module that is already loaded and neither loads it nor adds a
    // reference. The caller therefore has to keep its Recogniser, and with it the analyser, alive
    // until this has run.
    HMODULE module = GetModuleHandleA("IRCAMLib.dll");
    ASSERT_NE(module, nullptr) << "the stand-in is loaded while an analyser holds it";
    // The cast goes by way of void (*)(), the neutral function pointer type, since some compilers
    // warn about a direct cast between unrelated function types.
    auto call = reinterpret_cast<void (*)(StandInInit*)>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "StandInLastInit")));
    ASSERT_NE(call, nullptr);
    call(&out);
}

// A recogniser on a wave file read as fast as it goes, its settings folder
// the test's own (with "IRCAMLib.dat" holding `settings` when given).
struct Recogniser {
    Recogniser(const std::string& wave, const std::string& settings = {})
        : file(wave.c_str()), input(nullptr, file), host(&input)
    {
        const fs::path folder = TestFolder() / "settings";
        // The test's folder outlives the run, so an IRCAMLib.dat from an earlier run is cleared
        // away here. Otherwise a test that gives no settings could read old ones. The stream below
        // is a temporary, so the file is flushed and closed before the host learns of the folder.
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (!settings.empty())
            std::ofstream(folder / "IRCAMLib.dat") << settings;
        host.SetSettingsFolder(zaFile(folder.string().c_str()));
        EXPECT_TRUE(host.Initialize(kRate));
        input.SelectDevice(CharString(SoundInFile::kNonRealTimeName));
    }
    // Leaves the choice of method to the host: strings come out with the fundamental frequency
    // method and percussion with transient detection, unless the settings file names another. A
    // failed ASSERT leaves only this function, not the test, so the tests check Analyser()
    // afterwards.
    void Choose(int32_t id)
    {
        InstrumentRecord record;
        ASSERT_TRUE(PitchRecInstruments::BuildInstrumentRecord(id, record));
        host.ChooseInstrument(&record);
    }
    // Answers null when the host has no analyser or has one of another type. The pointer is
    // borrowed from the host and must not be deleted.
    PitchRecAnalysisAnalyser* Analyser() { return dynamic_cast<PitchRecAnalysisAnalyser*>(host.GetAnalyser()); }
    // Plays the whole file, lets the analyser take all of it, stops it, and
    // answers every message, with the time of the file's first block.
    std::vector<Message> Run(int64_t& startTime)
    {
        std::vector<Message> messages;
        PitchRecAnalysisAnalyser* analyser = Analyser();
        EXPECT_NE(analyser, nullptr);
        // The EXPECT above only records the failure, so this return is what keeps a null analyser
        // from being used. startTime is then left untouched, which is why callers set it to 0
        // first.
        if (!analyser)
            return messages;
        // The order matters. The host is enabled before the input starts so that the analyser gets
        // the file from its first block. After the file ends, the analyser still needs time to
        // work through what it was given. Stopping it can add a last note-off, so the messages are
        // popped only after that.
        EXPECT_TRUE(host.SetEnabled(true));
        EXPECT_TRUE(input.Start());
        EXPECT_TRUE(input.WaitForEnd(20000));
        EXPECT_TRUE(analyser->WaitUntilDrained(20000));
        startTime = analyser->GetStartTime();
        EXPECT_TRUE(host.SetEnabled(false));
        input.Stop();
        int32_t time = 0, channel = 0, status = 0, d1 = 0, d2 = 0;
        while (host.PopMessage(time, channel, status, d1, d2)) {
            EXPECT_EQ(channel, PitchRecHost::kAnalyserChannel);
            messages.push_back({time, status, d1, d2});
        }
        return messages;
    }

    // The declaration order is a dependency order: input is built on file, and host on input.
    // Members are destroyed in reverse, so the host goes while its input still exists. Reordering
    // these would break both construction and destruction.
    zaFile file;
    SoundInFile input;
    PitchRecHost host;
};

// ---- The binding ---------------------------------------------------------------

TEST(AnalysisLibrary, WithoutAModuleNothingResolvesAndEveryCallRefuses)
{
    // The variable has to be in place before the AnalysisLibrary is constructed, since the test
    // asks whether it is loaded straight afterwards.
    ScopedEnvironment path("STV_MODULE_PATH", EmptyModuleFolder());
    AnalysisLibrary library;
    EXPECT_FALSE(library.IsLoaded());
    for (int32_t i = 0; i < AnalysisLibraryCalls::kEntryPointCount; ++i)
        EXPECT_EQ(library.EntryPoint(i), nullptr) << AnalysisLibraryCalls::kEntryPointNames[i];
    // A refused start must leave no handle behind. The calls after it then have to answer their
    // own refusal values: -1 where a count or status is expected, and 0 for the required frames.
    EXPECT_FALSE(library.InitF0Estimate(1, 7000, 0, 44100, 4, 2, 22.05, 4410, 8820, 50, 0.26, 0.14, -1));
    EXPECT_FALSE(library.HasHandle());
    EXPECT_EQ(library.ProcessF(nullptr, 0), -1);
    EXPECT_EQ(library.Finish(1), -1);
    uint8_t record[AnalysisLibraryCalls::kF0RecordBytes] = {};
    EXPECT_EQ(library.GetF0Info(record, 1), -1);
    EXPECT_EQ(library.GetTransientInfo(record, 1), -1);
    EXPECT_EQ(library.GetRequiredSampleFrames(0), 0);
    // Starts at 1 so that the later check for 0 proves the refused call wrote to it, and did not
    // merely leave it alone.
    float confidence = 1.0f;
    const float frame[4] = {};
    EXPECT_EQ(library.EstimateFrame(frame, 4, 512, 2, 44100, 20, 4000, 8000, 50, 0.26, 0.14, confidence), 0.0f);
    EXPECT_EQ(confidence, 0.0f);
    // Deinit must be harmless with neither a module nor a handle; a crash here fails the test.
    library.Deinit();
}

TEST(AnalysisLibrary, TheStandInResolvesAllTwentySixNamesAndAnswersThroughAHandle)
{
    ScopedEnvironment path("STV_MODULE_PATH", STV_TEST_ANALYSIS_LIBRARY_DIR);
    AnalysisLibrary library;
    ASSERT_TRUE(library.IsLoaded());
    for (int32_t i = 0; i < AnalysisLibraryCalls::kEntryPointCount; ++i)
        EXPECT_NE(library.EntryPoint(i), nullptr) << AnalysisLibraryCalls::kEntryPointNames[i];
    // A loaded module is not enough: until a start has made a handle, processing is refused with
    // the same -1 as without the library.
    EXPECT_EQ(library.ProcessF(nullptr, 0), -1) << "no handle yet";
    ASSERT_TRUE(library.InitF0Estimate(1, 441, 0, 44100, 4, 2, 22.05, 4410, 8820, 50, 0.26, 0.14, -1));
    EXPECT_EQ(library.GetRequiredSampleFrames(0), 441);
    // 441 samples at 44100 Hz are 10 ms, which is exactly ten periods of 1000 Hz. They also fill
    // the 441-sample window once, so one call gives one record.
    const std::vector<float> tone = Tone(1000.0, 0.5f, 441, 0);
    EXPECT_EQ(library.ProcessF(tone.data(), 441), 1);
    uint8_t bytes[AnalysisLibraryCalls::kF0RecordBytes] = {};
    EXPECT_EQ(library.GetF0Info(bytes, 1), 1);
    // Records cross the library's boundary as raw bytes and are decoded field by field into an
    // F0Record. A flag of 0 marks one the converter will use; the converter test below shows a
    // flagged one being skipped.
    const F0Record record = DecodeF0Record(bytes);
    EXPECT_EQ(record.flag, 0);
    EXPECT_NEAR(record.frequency, 1000.0f, 2.0f);
    EXPECT_NEAR(record.amplitude, 0.5f, 0.01f);
    library.Deinit();
    EXPECT_FALSE(library.HasHandle());
}

TEST(AnalysisLibrary, AProcessorSpecificBuildComesBeforeThePlainOne)
{
    EXPECT_TRUE(IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE)) << "every x86-64 processor has SSE2";
    // A feature number that is not known must be answered with false, so that asking for it never
    // claims support.
    EXPECT_FALSE(IsProcessorFeaturePresent(12345));
    ScopedEnvironment path("STV_MODULE_PATH", STV_TEST_ANALYSIS_BUILDS_DIR);
    AnalysisLibrary library;
    zaFile module;
    ASSERT_TRUE(library.GetModuleFile(module));
    // No SSE3 build lies there: the SSE2 one is the first that loads.
    EXPECT_STREQ(module.GetName().GetText(), "IRCAMLibSSE2.so");
}

// ---- Parameters ----------------------------------------------------------------

AnalysisParameters ParametersOf(int32_t method, int32_t id, const std::string& settings,
                                const AnalysisParameters& previous = AnalysisParameters())
{
    // Builds parameters in layers: defaults from the instrument's range, then the method's
    // section, then the section for this instrument, and last the derived values. For method 2 and
    // instrument 5 the sections are f0_PitchF0 and f0_PitchF0_5.
    InstrumentRecord record;
    EXPECT_TRUE(PitchRecInstruments::BuildInstrumentRecord(id, record));
    AnalysisParameters p = DefaultAnalysisParameters(method, AnalysisRangeOf(&record, kRate), kRate, previous);
    if (!settings.empty()) {
        IniStore store(settings.c_str(), int32_t(settings.size()));
        const std::string prefix = AnalysisSectionPrefix(method);
        ReadAnalysisParameters(store, prefix.c_str(), method, p);
        // This has to come second, because a later read overrides the keys it finds and leaves the
        // rest. With Confidence 0.5 in the general section and 0.9 in the instrument's, the result
        // is 0.9, while a windowSize given only in the general section stays.
        ReadAnalysisParameters(store, (prefix + "_" + std::to_string(id)).c_str(), method, p);
    }
    // Runs after both reads because it depends on what they set: a windowShift of 9000 with a
    // windowSize of 2048 has to come out as 2048.
    DeriveAnalysisParameters(method, kRate, p);
    return p;
}

TEST(AnalysisParameters, WithoutSettingsInstrumentZeroGivesASevenThousandSampleWindowFromTheLowestFrequency)
{
    const AnalysisParameters p = ParametersOf(kAnalysisPitchF0, 0, "");
    // 22.05 Hz is one period in 2000 samples at 44100 Hz, and the window spans 3.5 periods of the
    // lowest frequency: 3.5 x 2000 = 7000.
    EXPECT_DOUBLE_EQ(p.minF0, 22.05);
    EXPECT_EQ(p.windowSize, 7000);
    EXPECT_NEAR(p.maxF0, 4410.0, 1e-9);
    EXPECT_NEAR(p.maxAnaFreq, 8820.0, 1e-9);
    EXPECT_EQ(p.oversamp, 4.0);
    EXPECT_EQ(p.type, 2);
    // Notes 55 to 100: 98 Hz up to note 112, kept at 4410 Hz, analysed to twice that.
    const AnalysisParameters strings = ParametersOf(kAnalysisPitchF0, kStringsInstrument, "");
    // The range is widened by an octave at each end. Note 55 goes down to note 43, about 98 Hz;
    // note 100 goes up to note 112, about 5274 Hz, which is above the cap of 4410. The window is
    // then 3.5 x 44100 / 98, or 1575 samples.
    EXPECT_NEAR(strings.minF0, 97.999, 0.01);
    EXPECT_EQ(strings.windowSize, int32_t(std::lround(3.5 * 44100.0 / strings.minF0)));
    EXPECT_DOUBLE_EQ(strings.maxF0, 4410.0);
    // Twice the highest frequency, but no more than half the sample rate, above which samples
    // carry nothing. Here 2 x 4410 = 8820 is the smaller.
    EXPECT_NEAR(strings.maxAnaFreq, std::min(2 * strings.maxF0, 22050.0), 0.01);
}

TEST(AnalysisParameters, TheInstrumentsSectionWinsForThatInstrumentOnly)
{
    // Instrument 5 has a section of its own and instrument 6 has none, so 6 shows the general
    // value untouched by the other's. The frame-by-frame cases further down also use f0_PitchF0,
    // because that method reads the same section.
    const std::string settings = "[f0_PitchF0]\nConfidence=0.5\nwindowSize=4096\n[f0_PitchF0_5]\nConfidence=0.9\n";
    EXPECT_NEAR(ParametersOf(kAnalysisPitchF0, 5, settings).confidence, 0.9, 1e-6);
    EXPECT_NEAR(ParametersOf(kAnalysisPitchF0, 6, settings).confidence, 0.5, 1e-6);
    EXPECT_EQ(ParametersOf(kAnalysisPitchF0, 6, settings).windowSize, 4096);
    // The frame-by-frame analysis keeps its shift within the window it reads.
    const AnalysisParameters frames =
        ParametersOf(kAnalysisFrameF0, 6, "[f0_PitchF0]\nwindowShift=9000\nwindowSize=2048\n");
    EXPECT_EQ(frames.windowSize, 2048);
    EXPECT_EQ(frames.windowShift, 2048);
    EXPECT_EQ(ParametersOf(kAnalysisFrameF0, 6, "").windowShift, 512);
}

TEST(AnalysisParameters, PartialListsTakeThePairsAndSkipASingleNumber)
{
    struct Case {
        std::string text;
        std::vector<double> first, second;
    };
    // Slashes separate the entries and a comma joins the two numbers of a pair. An entry lacking
    // either number is dropped whole, so the 3 in the second case vanishes and the pairs around it
    // stay aligned. Spaces and empty entries do no harm.
    const Case cases[] = {{"1,0.5/2,0.25", {1, 2}, {0.5, 0.25}},
                          {"1,0.5/3/2,0.25", {1, 2}, {0.5, 0.25}},
                          {"", {}, {}},
                          {"x,y/4,", {}, {}},
                          {"/ 7 , 8 /", {7}, {8}}};
    for (const Case& c : cases) {
        // The lists start with a stray 99 to show that parsing replaces their contents, even when
        // the text yields no pair at all.
        std::vector<double> first{99}, second{99};
        ParsePartialList(c.text, first, second);
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(second, c.second) << c.text;
    }
    const AnalysisParameters p = ParametersOf(kAnalysisPitchPerc2, 64, "[f0_PitchPerc2]\npartialList=1,0.5/2,0.25\n");
    EXPECT_EQ(p.firstPartials, (std::vector<double>{1, 2}));
    // The settings name only the partial list, so the window and the number of peaks must keep the
    // method's own values.
    EXPECT_EQ(p.windowSize, 6000);
    EXPECT_EQ(p.numpeaks, 26);
}

TEST(AnalysisParameters, ATuneFactorReadForOneInstrumentStaysForTheNext)
{
    const AnalysisParameters first = ParametersOf(kAnalysisPitchPerc2, 64, "[f0_PitchPerc2_64]\ntuneFac=1.5\n");
    EXPECT_NEAR(first.tuneFac, 1.5, 1e-6);
    // The tune factor is carried only through the previous parameters handed in. Instrument 71 has
    // no setting, so it takes 1.5 from first; without a previous set, the next line gets the
    // neutral 1.0.
    EXPECT_NEAR(ParametersOf(kAnalysisPitchPerc2, 71, "", first).tuneFac, 1.5, 1e-6);
    EXPECT_EQ(ParametersOf(kAnalysisPitchPerc2, 71, "").tuneFac, 1.0);
}

// ---- Records into messages -----------------------------------------------------

F0Record F0(double seconds, float hz, float confidence, float amplitude, float coefficient, int32_t flag = 0)
{
    // Takes the time in seconds, as the library's records do; the converter turns it into
    // milliseconds and adds the start time.
    F0Record r;
    r.flag = flag;
    r.time = seconds;
    r.frequency = hz;
    r.confidence = confidence;
    r.amplitude = amplitude;
    r.coefficient = coefficient;
    return r;
}

TEST(AnalysisConverter, FundamentalFrequencyRecordsStartBendAndEndTheNote)
{
    const AnalysisParameters p = ParametersOf(kAnalysisPitchF0, 0, "");
    AnalysisConverter c;
    std::vector<AnalysisMessage> out;
    int64_t t = 0;
    ASSERT_TRUE(c.PitchF0(F0(0.5, 440.0f, 0.9f, 0.5f, 0.9f), p, 1000, 440.0f, out, t));
    // Start time 1000 ms plus 0.5 s gives 1500. A new note brings three messages in a fixed order,
    // volume, bend and note-on, so that the note begins with its level and pitch already set.
    EXPECT_EQ(t, 1500);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].status, 0xB0);
    EXPECT_EQ(out[0].data1, 7);
    EXPECT_EQ(out[0].data2, 32);
    EXPECT_EQ(out[1].status, 0xE0);
    // A bend is 14 bits, the high seven in data2 and the low seven in data1, with 8192 as the
    // centre. 440 Hz against a tuning of 440 is note 69 exactly, so there is no offset.
    EXPECT_EQ(out[1].data2 << 7 | out[1].data1, 8192);
    EXPECT_EQ(out[2].status, 0x90);
    EXPECT_EQ(out[2].data1, 69);
    // The same note a little higher: a bend of its cents, no new note.
    out.clear();
    ASSERT_TRUE(c.PitchF0(F0(0.6, 452.0f, 0.9f, 0.5f, 0.9f), p, 1000, 440.0f, out, t));
    ASSERT_EQ(out.size(), 2u);
    // 1200 x log2(452 / 440) is about 46.6 cents, rounded to 47, and the bend moves by one unit a
    // cent. The pitch is still nearest to note 69, so the note goes on and only two messages are
    // sent.
    EXPECT_EQ((out[1].data2 << 7 | out[1].data1) - 8192, 47);
    // A flagged record is skipped; a quiet one ends the note.
    out.clear();
    EXPECT_FALSE(c.PitchF0(F0(0.7, 440.0f, 0.9f, 0.5f, 0.9f, 1), p, 1000, 440.0f, out, t));
    EXPECT_TRUE(out.empty());
    // Its time of 0.8 s after the start at 1000 ms puts the note-off at 1800. The converter
    // remembers the sounding note, which is why it can end 69 although this record has no
    // frequency.
    ASSERT_TRUE(c.PitchF0(F0(0.8, 0.0f, 0.0f, 0.01f, 0.0f), p, 1000, 440.0f, out, t));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].status, 0x80);
    EXPECT_EQ(out[0].data1, 69);
    EXPECT_EQ(out[0].time, 1800);
    EXPECT_EQ(c.sounding, AnalysisConverter::kNoNote);
    // Damaged values neither sound nor crash.
    out.clear();
    // A time that is no number makes the record unusable and the answer false. An infinite
    // frequency or an amplitude that is no number still leaves a valid time, so those records are
    // taken, but they must not start a note.
    EXPECT_FALSE(c.PitchF0(F0(std::nan(""), 440.0f, 0.9f, 0.5f, 0.9f), p, 0, 440.0f, out, t));
    EXPECT_TRUE(c.PitchF0(F0(1.0, INFINITY, 0.9f, 0.5f, 0.9f), p, 0, 440.0f, out, t));
    EXPECT_TRUE(c.PitchF0(F0(1.0, 440.0f, 0.9f, NAN, 0.9f), p, 0, 440.0f, out, t));
    for (const AnalysisMessage& m : out)
        EXPECT_NE(m.status, 0x90);
}

TEST(AnalysisConverter, ATransientOfStrengthOneHalfIsNoteSixtyNineAtVelocitySixtyFourFor30Ms)
{
    const AnalysisParameters p = ParametersOf(kAnalysisTransDetect, kPercussionInstrument, "");
    AnalysisConverter c;
    std::vector<AnalysisMessage> out;
    int64_t t = 0;
    TransientRecord r;
    r.time = 0.25;
    r.confidence = 1.0f;
    r.strength = 0.5f;
    ASSERT_TRUE(c.Transient(r, p, 2000, out, t));
    // The whole note is made in one call: the note-off is queued at once with a time 30 ms ahead,
    // 2000 + 250 + 30 = 2280, and no later record is needed to end it. The strength of 0.5 shows
    // up both as the volume and as the velocity, 64 each.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].status, 0xB0);
    EXPECT_EQ(out[0].data2, 64);
    EXPECT_EQ(out[1].status, 0xE0);
    EXPECT_EQ(out[1].data1, 0);
    EXPECT_EQ(out[1].data2, 64);
    EXPECT_EQ(out[2].status, 0x90);
    EXPECT_EQ(out[2].data1, 69);
    EXPECT_EQ(out[2].data2, 64);
    EXPECT_EQ(out[2].time, 2250);
    EXPECT_EQ(out[3].status, 0x80);
    EXPECT_EQ(out[3].time, 2280);
    // Below the confidence asked for: skipped.
    out.clear();
    r.confidence = 0.5f;
    EXPECT_FALSE(c.Transient(r, p, 2000, out, t));
    EXPECT_TRUE(out.empty());
}

TEST(AnalysisConverter, EveryPercussiveRecordEndsTheNoteBeforeAndATuneFactorMovesThePitch)
{
    AnalysisParameters p = ParametersOf(kAnalysisPitchPerc2, kPercussionInstrument, "");
    AnalysisConverter c;
    std::vector<AnalysisMessage> out;
    int64_t t = 0;
    ASSERT_TRUE(c.PitchPerc(F0(0.1, 880.0f, 0.0f, 0.5f, 0.0f), p, 0, 440.0f, out, t));
    // Nothing is sounding yet, so there is no note-off and the count is three. The second record
    // gives four, with the note-off first.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[2].data1, 81);
    out.clear();
    // Half of 880 Hz is 440 Hz, so the same record now sounds note 69. The note-off must still
    // name 81, the note that was started under the old factor; working it out again from the new
    // one would leave 81 hanging.
    p.tuneFac = 0.5;
    ASSERT_TRUE(c.PitchPerc(F0(0.2, 880.0f, 0.0f, 0.5f, 0.0f), p, 0, 440.0f, out, t));
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].status, 0x80);
    EXPECT_EQ(out[0].data1, 81);
    EXPECT_EQ(out[3].status, 0x90);
    EXPECT_EQ(out[3].data1, 69);
}

// ---- The analysers on the recogniser --------------------------------------------

int32_t Bend(const Message& m)
{
    // The offset from the centre, so 0 means no bend and one unit is a cent.
    return (m.data2 << 7 | m.data1) - 8192;
}

TEST(PitchRecAnalysis, WithoutTheLibraryStringsAndPercussionCannotBeEnabled)
{
    ScopedEnvironment path("STV_MODULE_PATH", EmptyModuleFolder());
    Recogniser r(WriteWave("silence.wav", Tone(0, 0, 0, 4096)));
    for (int32_t id : {kStringsInstrument, kPercussionInstrument}) {
        r.Choose(id);
        // The analyser is created even though the library is missing; it is enabling that must
        // fail, and the host must then not count as enabled.
        ASSERT_NE(r.Analyser(), nullptr) << id;
        EXPECT_FALSE(r.host.SetEnabled(true)) << id;
        EXPECT_FALSE(r.host.IsEnabled()) << id;
    }
}

TEST(PitchRecAnalysis, StringsFindATonesNoteAndSilenceEndsIt)
{
    ScopedEnvironment path("STV_MODULE_PATH", STV_TEST_ANALYSIS_LIBRARY_DIR);
    // The tone lasts ten whole windows, so it ends on a window boundary and the eleventh window is
    // silent throughout. That window starts at frame 15750, which is 357 ms, and this is the time
    // the note-off must carry.
    const int32_t window = 1575;  // 3.5 x 44100 / 98 Hz
    Recogniser r(WriteWave("tone.wav", Tone(440.0, 0.5f, 10 * window, 3 * window)));
    r.Choose(kStringsInstrument);
    ASSERT_NE(r.Analyser(), nullptr);
    EXPECT_EQ(r.Analyser()->GetMethod(), kAnalysisPitchF0);
    EXPECT_EQ(r.Analyser()->GetParameters().windowSize, window);
    int64_t start = 0;
    const std::vector<Message> got = r.Run(start);
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got[0].status, 0xB0);
    EXPECT_NEAR(got[0].data2, 32, 1);
    EXPECT_EQ(got[1].status, 0xE0);
    EXPECT_LE(std::abs(Bend(got[1])), 3);
    EXPECT_EQ(got[2].status, 0x90);
    EXPECT_EQ(got[2].data1, 69);
    EXPECT_EQ(got[2].time, start);
    const Message& off = got.back();
    EXPECT_EQ(off.status, 0x80);
    EXPECT_EQ(off.data1, 69);
    // Ended by the first silent window's record.
    EXPECT_EQ(off.time, start + int32_t(std::lround(10.0 * window * 1000.0 / kRate)));
    for (size_t i = 3; i + 1 < got.size(); ++i)
        EXPECT_NE(got[i].status, 0x90) << "one note while the tone sounds";
    StandInInit init;
    // The recogniser is stopped; the module is still held by its analyser.
    StandInLast(init);
    EXPECT_EQ(init.windowSize, window);
    EXPECT_EQ(init.sampleRate, 44100);
    EXPECT_EQ(init.channels, 1);
}

TEST(PitchRecAnalysis, MethodTwoForInstrumentZeroStartsTheLibraryWithASevenThousandSampleWindow)
{
    ScopedEnvironment path("STV_MODULE_PATH", STV_TEST_ANALYSIS_LIBRARY_DIR);
    Recogniser r(WriteWave("short.wav", Tone(440.0, 0.5f, 1000, 0)));
    // The method is chosen by hand and the record is set with SetInstrument, not Choose, so that
    // the strings and percussion defaults play no part. The input is never started: enabling alone
    // has to start the library with these values.
    r.host.SelectMethod(PitchRecMethods::kPitchF0);
    InstrumentRecord record;
    ASSERT_TRUE(PitchRecInstruments::BuildInstrumentRecord(0, record));
    r.host.SetInstrument(&record);
    ASSERT_TRUE(r.host.SetEnabled(true));
    StandInInit init;
    StandInLast(init);
    EXPECT_EQ(init.windowSize, 7000);
    EXPECT_DOUBLE_EQ(init.minF0, 22.05);
    EXPECT_NEAR(init.maxAnaFreq, 8820.0, 1e-6);
    EXPECT_EQ(init.oversamp, 4.0);
    // Enabling again changes nothing; disabling twice reports only the first.
    EXPECT_FALSE(r.host.SetEnabled(true));
    EXPECT_TRUE(r.host.SetEnabled(false));
    EXPECT_FALSE(r.host.SetEnabled(false));
    EXPECT_FALSE(r.host.IsBusy());
}

// A burst of noise-like alternation rising at once to its peak and dying away.
std::vector<float> Burst(float peak, int32_t at, int32_t length, int32_t total)
{
    // The sign flips on every sample, and the level falls to about a third in 600 samples. The
    // first sample is already at the peak, which gives the attack an exact frame to be found at.
    // The loop also stops at total, so a burst near the end is cut off and never written past it.
    std::vector<float> samples(size_t(total), 0.0f);
    for (int32_t i = 0; i < length && at + i < total; ++i)
        samples[size_t(at + i)] = peak * float(std::exp(-i / 600.0)) * (i % 2 ? -1.0f : 1.0f);
    return samples;
}

TEST(PitchRecAnalysis, APercussionTransientOfStrengthOneHalfIsNoteSixtyNineForThirtyMilliseconds)
{
    ScopedEnvironment path("STV_MODULE_PATH", STV_TEST_ANALYSIS_LIBRARY_DIR);
    // Frame 13000 lies 1000 samples inside the third window of 6000. The expected time is
    // therefore 295 ms, whereas the start of the window would give 272, so the test tells the
    // attack's own position from its window's.
    const int32_t at = 6000 * 2 + 1000;
    Recogniser r(WriteWave("burst.wav", Burst(0.5f, at, 3000, 6000 * 5)));
    r.Choose(kPercussionInstrument);
    ASSERT_NE(r.Analyser(), nullptr);
    EXPECT_EQ(r.Analyser()->GetMethod(), kAnalysisTransDetect);
    int64_t start = 0;
    const std::vector<Message> got = r.Run(start);
    // Exactly four messages also means that the dying part of the burst is not taken for a second
    // attack.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].status, 0xB0);
    EXPECT_EQ(got[0].data2, 64);
    EXPECT_EQ(got[1].status, 0xE0);
    EXPECT_EQ(Bend(got[1]), 0);
    EXPECT_EQ(got[2].status, 0x90);
    EXPECT_EQ(got[2].data1, 69);
    EXPECT_EQ(got[2].data2, 64);
    EXPECT_EQ(got[2].time, start + int32_t(std::lround(at * 1000.0 / kRate)));
    EXPECT_EQ(got[3].status, 0x80);
    EXPECT_EQ(got[3].time, got[2].time + 30);
    StandInInit init;
    StandInLast(init);
    EXPECT_EQ(init.windowSize, 6000);
    EXPECT_NEAR(init.minLevel, 0.022, 1e-6);
    EXPECT_NEAR(init.minAttStrength, 0.15, 1e-6);
}

TEST(PitchRecAnalysis, PercussiveAttacksThroughTheSettingsFileSoundTheirPitch)
{
    ScopedEnvironment path("STV_MODULE_PATH", STV_TEST_ANALYSIS_LIBRARY_DIR);
    // Six windows of 6000 samples, with the tone starting sharply at the third and lasting a
    // window and a half. The attack at frame 12000 is due at 272 ms.
    std::vector<float> samples(size_t(6000 * 6), 0.0f);
    const int32_t at = 6000 * 2;
    for (int32_t i = 0; i < 9000; ++i)
        samples[size_t(at + i)] = 0.6f * float(std::sin(2.0 * kPi * 880.0 * i / kRate));
    Recogniser r(WriteWave("struck.wav", samples),
                 "[PitchRec]\nPercPitchRecMethod=3\n[f0_PitchPerc2]\npartialList=1,0.5/2,0.25/3\n");
    r.Choose(kPercussionInstrument);
    ASSERT_NE(r.Analyser(), nullptr);
    EXPECT_EQ(r.Analyser()->GetMethod(), kAnalysisPitchPerc2);
    int64_t start = 0;
    const std::vector<Message> got = r.Run(start);
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[0].status, 0xB0);
    // The level follows the amplitude: 0.6 gives 38 here where 0.5 gives 32 for the steady tone.
    EXPECT_EQ(got[0].data2, 38);
    EXPECT_EQ(got[2].status, 0x90);
    EXPECT_EQ(got[2].data1, 81);
    EXPECT_EQ(got[2].time, start + int32_t(std::lround(at * 1000.0 / kRate)));
    EXPECT_EQ(got.back().status, 0x80) << "the sounding note ends when the analysis stops";
    StandInInit init;
    StandInLast(init);
    // The percussive analysis gets its level and attack thresholds after it starts.
    EXPECT_NEAR(init.thresholdA, 0.01, 1e-6);
    EXPECT_NEAR(init.thresholdB, 0.8, 1e-6);
    // The settings line lists three entries, but the lone 3 at its end has no partner, so just two
    // pairs reach the library.
    EXPECT_EQ(init.partials, 2);
    EXPECT_EQ(init.firstPartials[1], 2.0);
    EXPECT_EQ(init.secondPartials[1], 0.25);
}

TEST(PitchRecAnalysis, FrameByFrameAnalysisFollowsATone)
{
    ScopedEnvironment path("STV_MODULE_PATH", STV_TEST_ANALYSIS_LIBRARY_DIR);
    Recogniser r(WriteWave("frames.wav", Tone(440.0, 0.5f, 20000, 8000)),
                 "[PitchRec]\nStringPitchRecMethod=7\n");
    r.Choose(kStringsInstrument);
    ASSERT_NE(r.Analyser(), nullptr);
    EXPECT_EQ(r.Analyser()->GetMethod(), kAnalysisFrameF0);
    // Set before Run enables the host, and expected to be accepted while the analyser is not yet
    // running.
    EXPECT_TRUE(r.Analyser()->SetWorkerPriority(1));
    int64_t start = 0;
    const std::vector<Message> got = r.Run(start);
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got[2].status, 0x90);
    EXPECT_EQ(got[2].data1, 69);
    // The tone begins with the file's first sample, so the note must carry the time of the first
    // block, with no delay added for the frames the analysis had to collect.
    EXPECT_EQ(got[2].time, start);
    EXPECT_EQ(got.back().status, 0x80);
}

TEST(AuvexPitchRecAnalysis, EnablingStringsAnswersOneWithTheLibraryAndZeroWithout)
{
    HMODULE auvex = LoadLibraryA("Auvex.dll");
    ASSERT_NE(auvex, nullptr);
    // Goes through the exported names, as a program using the DLL would. Each cast takes its type
    // from the header's declaration, so a changed signature there is followed here without
    // editing.
    auto bind = [&](const char* name) { return reinterpret_cast<void (*)()>(GetProcAddress(auvex, name)); };
    auto soundIn = reinterpret_cast<decltype(&AUVEX_GetSoundInInstance)>(bind("AUVEX_GetSoundInInstance"));
    auto initCustom = reinterpret_cast<decltype(&AUVEX_InitPitchRecCustom)>(bind("AUVEX_InitPitchRecCustom"));
    auto set = reinterpret_cast<decltype(&AUVEX_SetPRecParameter)>(bind("AUVEX_SetPRecParameter"));
    auto freeHost = reinterpret_cast<decltype(&AUVEX_FreePitchRec)>(bind("AUVEX_FreePitchRec"));
    auto debug = reinterpret_cast<decltype(&AUVEX_SetDebugLevel)>(bind("AUVEX_SetDebugLevel"));
    debug(0);
    const std::string wave = WriteWave("exports.wav", Tone(440.0, 0.5f, 4096, 4096));
    struct Case {
        std::string modules;
        int32_t enabled;
    };
    const Case cases[] = {{STV_TEST_ANALYSIS_LIBRARY_DIR, 1}, {EmptyModuleFolder(), 0}};
    for (const Case& c : cases) {
        // Set anew for each case and before the host is made, so that the search for the library
        // sees this case's folder.
        ScopedEnvironment path("STV_MODULE_PATH", c.modules);
        void* input = soundIn(wave.c_str());
        ASSERT_NE(input, nullptr);
        AUVEX_PRECHANDLE h = initCustom(int32_t(kRate), input);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(set(h, AUVEX_PREC_INSTRUMENTTYPE, kStringsInstrument), 1);
        EXPECT_EQ(set(h, AUVEX_PREC_ENABLE, 1), c.enabled) << c.modules;
        set(h, AUVEX_PREC_ENABLE, 0);
        // The host was made on the input and is freed first. The input came back as a bare pointer
        // that the caller owns, so it is deleted here, through its real base type since a void
        // pointer cannot run a destructor.
        EXPECT_EQ(freeHost(h), 1);
        delete static_cast<SoundIn*>(input);
    }
    debug(1);
}

}  // namespace test_pitch_rec_analysis
