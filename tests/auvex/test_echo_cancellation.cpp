// Echo cancellation through the outside echo-cancelling effect. The effect
// is the test plug-in library built under the effect's module name in a
// folder of its own; the test puts that folder on the module search path,
// picks the variant by unique id, and drives the filter directly and
// through the library's exports.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auvex/auvex_api.h"
#include "auvex/echo_filter_izotope_vst.h"
#include "vst2/abi.h"
#include "win32/winbase.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"
#include "zalib/ini_store.h"
#include "zalib/za_file.h"

namespace test_echo_cancellation {

constexpr int32_t kGain = VstFourCC('S', 't', 'G', 'n');         // delay 0, doubles its inputs
constexpr int32_t kDelay = VstFourCC('S', 't', 'D', 'l');        // delay 256, passes its inputs
constexpr int32_t kWrongMagic = VstFourCC('S', 't', 'W', 'm');
constexpr int32_t kThrows = VstFourCC('S', 't', 'T', 'h');

template <typename Proc>
Proc Bind(HMODULE module, const char* name)
{
    return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// The effect library the filter loads, as the test reaches it.
struct EchoPlugin {
    HMODULE module = nullptr;
    void (*select)(int32_t) = nullptr;
    const char* (*log)() = nullptr;
    void (*clearLog)() = nullptr;
    intptr_t (*hostAnswer)(int32_t) = nullptr;
    intptr_t (*askHost)(AEffect*, int32_t, int32_t, intptr_t, void*) = nullptr;

    EchoPlugin()
    {
        setenv("STV_MODULE_PATH", STV_TEST_ECHO_PLUGIN_DIR, 1);
        module = LoadLibraryA(zaLib::EchoFilter_IZotopeVST::kPluginModule);
        select = Bind<decltype(select)>(module, "StvTestVstSelect");
        log = Bind<decltype(log)>(module, "StvTestVstLog");
        clearLog = Bind<decltype(clearLog)>(module, "StvTestVstClearLog");
        hostAnswer = Bind<decltype(hostAnswer)>(module, "StvTestVstHostAnswer");
        askHost = Bind<decltype(askHost)>(module, "StvTestVstAskHost");
    }
};

EchoPlugin& Plugin()
{
    static EchoPlugin plugin;
    return plugin;
}

struct AuvexEcho {
    HMODULE module = LoadLibraryA("Auvex.dll");
    decltype(&AUVEX_SetDebugLevel) setDebugLevel = Bind<decltype(&AUVEX_SetDebugLevel)>(module, "AUVEX_SetDebugLevel");
    decltype(&AUVEX_InitAEC) init = Bind<decltype(&AUVEX_InitAEC)>(module, "AUVEX_InitAEC");
    decltype(&AUVEX_FreeAEC) free = Bind<decltype(&AUVEX_FreeAEC)>(module, "AUVEX_FreeAEC");
    decltype(&AUVEX_SetAECParameter) set = Bind<decltype(&AUVEX_SetAECParameter)>(module, "AUVEX_SetAECParameter");
    decltype(&AUVEX_GetAECParameter) get = Bind<decltype(&AUVEX_GetAECParameter)>(module, "AUVEX_GetAECParameter");
    decltype(&AUVEX_PerformAEC) perform = Bind<decltype(&AUVEX_PerformAEC)>(module, "AUVEX_PerformAEC");
};

AuvexEcho& Auvex()
{
    static AuvexEcho library;
    return library;
}

float Get(AUVEX_AECHANDLE filter, int32_t id)
{
    float value = -99.0f;
    EXPECT_EQ(Auvex().get(filter, id, &value), AUVEX_SUCCESS);
    return value;
}

std::string Here(const std::string& name)
{
    return std::filesystem::current_path().string() + "/" + name;
}

// A stereo 16-bit WAV: silence on channel 0, a 440 Hz sine of `level` on
// channel 1 (the channel the filter feeds to the effect's first input).
void WriteSource(const std::string& path, int32_t frames, float level)
{
    zaLib::zaFile file(path.c_str());
    zaLib::AudioFile audio(file);
    ASSERT_TRUE(audio.Create(zaLib::AUDIOFILE_WAVE, 2, 44100.0f, zaLib::SAMPLE_LITTLE_ENDIAN | 2));
    AudioBufferSet block(frames, 2, 44100.0f);
    for (int32_t f = 0; f < frames; ++f) {
        block.GetChannel(0).GetData()[f] = 0.0f;
        block.GetChannel(1).GetData()[f] = level * float(std::sin(2.0 * M_PI * 440.0 * f / 44100.0));
    }
    block.validFrames = frames;
    ASSERT_EQ(audio.WriteFrames(block, frames), frames);
    ASSERT_TRUE(audio.Close());
}

struct ReadBack {
    int32_t channels = 0;
    uint32_t frames = 0;
    float peak[2] = {0.0f, 0.0f};
    int32_t crossings = 0;  // upward zero crossings of channel 0
};

ReadBack Read(const std::string& path)
{
    ReadBack result;
    zaLib::zaFile file(path.c_str());
    zaLib::AudioFile audio(file);
    if (!audio.OpenRead())
        return result;
    result.channels = audio.GetChannelCount();
    result.frames = audio.GetFrameCount();
    AudioBufferSet block(int32_t(result.frames), 2, 44100.0f);
    const int32_t got = audio.ReadFrames(block, int32_t(result.frames));
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t f = 0; f < got; ++f)
            result.peak[c] = std::max(result.peak[c], std::fabs(block.GetChannel(c).GetData()[f]));
    for (int32_t f = 1; f < got; ++f)
        if (block.GetChannel(0).GetData()[f - 1] < 0.0f && block.GetChannel(0).GetData()[f] >= 0.0f)
            ++result.crossings;
    audio.Close();
    return result;
}

class EchoCancellationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Plugin().module, nullptr);
        ASSERT_NE(Plugin().select, nullptr);
        ASSERT_NE(Auvex().perform, nullptr);
        Auvex().setDebugLevel(0);
        Plugin().select(kGain);
        Plugin().clearLog();
        tag = std::to_string(getpid());
    }
    void TearDown() override { Auvex().setDebugLevel(1); }
    std::string tag;
};

TEST_F(EchoCancellationTest, ParametersStoreUnclampedAndTheBlockSizeIdSetsOnlyTheBlockSize)
{
    AUVEX_AECHANDLE filter = Auvex().init(0);
    ASSERT_NE(filter, nullptr);
    const float smoothing = Get(filter, 0);
    struct Case {
        int32_t id;
        float value;
        int32_t readId;
        float expected;
    };
    const Case cases[] = {
        {-1, 2048.0f, -1, 2048.0f},  // the block size
        {-1, 2048.0f, 0, smoothing}, // leaves parameter 0 as it was
        {-1, 999.9f, -1, 999.0f},    // truncated to whole frames
        {3, 7.5f, 3, 7.5f},          // no clamp on set
        {6, 0.125f, 6, 0.125f},
        {7, 0.5f, 7, 0.0f},          // an unknown id stores nothing and reads 0
        {-2, 0.5f, -2, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Auvex().set(filter, c.id, c.value), AUVEX_SUCCESS);
        EXPECT_FLOAT_EQ(Get(filter, c.readId), c.expected) << "set " << c.id << " to " << c.value;
    }
    EXPECT_EQ(Auvex().get(filter, 0, nullptr), AUVEX_INVALID_PARAMETER);
    EXPECT_EQ(Auvex().get(nullptr, 0, nullptr), AUVEX_INVALID_PARAMETER);
    EXPECT_EQ(Auvex().set(nullptr, 0, 1.0f), AUVEX_INVALID_PARAMETER);
    EXPECT_EQ(Auvex().free(filter), AUVEX_SUCCESS);
    EXPECT_EQ(Auvex().free(nullptr), AUVEX_INVALID_PARAMETER);
}

// The only test that writes the settings file beside the program: its cases
// run one after another in this one process.
TEST_F(EchoCancellationTest, SettingsFileSectionsClampsAndFftStep)
{
    const std::string settingsPath =
        std::filesystem::path(std::filesystem::read_symlink("/proc/self/exe")).parent_path().string() + "/" +
        zaLib::EchoFilter_IZotopeVST::kSettingsFileName;
    struct Case {
        const char* text;  // nullptr: no file
        int32_t instrument;
        int32_t id;
        float expected;
    };
    const Case cases[] = {
        {nullptr, 0, 6, 0.75f},  // no file: the Open values stay
        {nullptr, 0, 4, 0.25f},
        {"[iZotopeAEC]\nFFTSize=25\n", 0, 6, 2.0f / 6.0f},
        {"[iZotopeAEC]\nFFTSize=500\n", 0, 6, 1.0f},
        {"[iZotopeAEC]\nFFTSize=6\n", 0, 6, 0.0f},
        {"[iZotopeAEC]\nFFTSize=7\n", 0, 6, 1.0f / 6.0f},
        {"[iZotopeAEC]\nStrength=0.5\n", 0, 6, 4.0f / 6.0f},  // the default FFT size of 100
        {"[iZotopeAEC]\nStrength=3\nLearningTime=-2\n", 0, 1, 1.0f},
        {"[iZotopeAEC]\nStrength=3\nLearningTime=-2\n", 0, 4, 0.0f},
        {"[iZotopeAEC]\nEchoEnabled=3\n", 0, 5, 3.0f},  // parameter 5 is not clamped
        {"[iZotopeAEC]\nBlockSize=2048\n", 0, -1, 2048.0f},
        {"[iZotopeAEC]\nStrength=0.5\n[iZotopeAEC_3]\nStrength=0.25\n", 3, 1, 0.25f},
        {"[iZotopeAEC]\nStrength=0.5\n[iZotopeAEC_3]\nStrength=0.25\n", 4, 1, 0.5f},
        {"[iZotopeAEC_3]\nFFTSize=12\n", 3, 6, 1.0f / 6.0f},
        {"[iZotopeAEC_3]\nFFTSize=12\n", 12, 6, 4.0f / 6.0f},
        {"[iZotopeAEC]\nStrength=nan\n", 0, 1, 0.0f},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(settingsPath);
        if (c.text) {
            std::ofstream(settingsPath) << c.text;
        }
        Plugin().select(kGain);
        AUVEX_AECHANDLE filter = Auvex().init(c.instrument);
        ASSERT_NE(filter, nullptr);
        EXPECT_NEAR(Get(filter, c.id), c.expected, 1e-6) << (c.text ? c.text : "(no file)") << " instrument "
                                                        << c.instrument << " id " << c.id;
        EXPECT_EQ(Auvex().free(filter), AUVEX_SUCCESS);
    }
    std::filesystem::remove(settingsPath);
}

TEST(EchoFilterSettings, RecordingPathAndFftStepTable)
{
    const std::pair<const char*, const char*> raw[] = {
        {"C:\\takes\\take.wav", "C:\\takes\\take-Raw.wav"},
        {"/tmp/take.one/take", "/tmp/take.one/take-Raw"},
        {"take", "take-Raw"},
    };
    for (const auto& [path, expected] : raw)
        EXPECT_EQ(zaLib::EchoFilter_IZotopeVST::RawRecordingPath(path), expected);
    const std::pair<int32_t, float> steps[] = {{-5, 0.0f},         {6, 0.0f},  {100, 4.0f / 6.0f},
                                               {101, 5.0f / 6.0f}, {400, 1.0f}, {401, 1.0f}};
    for (const auto& [size, expected] : steps)
        EXPECT_FLOAT_EQ(zaLib::EchoFilter_IZotopeVST::FftParameter(size), expected) << size;
    // Both sections apply in turn, the instrument's last.
    const char text[] = "[iZotopeAEC]\nRecordingFilePath=a.wav\nTimeSmoothing=0.5\n[iZotopeAEC_2]\nRecordingFilePath=b.wav\n";
    zaLib::IniStore store(text, int32_t(sizeof text - 1));
    zaLib::EchoSettings settings;
    zaLib::EchoFilter_IZotopeVST::ApplySettings(store, 2, settings);
    EXPECT_EQ(settings.recordingPath, "b.wav");
    EXPECT_FLOAT_EQ(settings.parameters[0], 0.5f);
}

TEST_F(EchoCancellationTest, AnEffectThatIsNotThereOrNotAVst2EffectGivesNoFilter)
{
    const int32_t variants[] = {kWrongMagic, kThrows};
    for (int32_t id : variants) {
        Plugin().select(id);
        EXPECT_EQ(Auvex().init(0), nullptr) << id;
    }
}

// Run as a process of its own (as CTest runs each test), no effect module
// is loaded and none lies on the search path.
TEST(EchoCancellationWithoutEffect, AMissingEffectGivesNoFilter)
{
    unsetenv("STV_MODULE_PATH");
    ASSERT_NE(Auvex().init, nullptr);
    Auvex().setDebugLevel(0);
    if (GetModuleHandleA(zaLib::EchoFilter_IZotopeVST::kPluginModule) == nullptr) {
        EXPECT_EQ(Auvex().init(0), nullptr);
    }
    Auvex().setDebugLevel(1);
    setenv("STV_MODULE_PATH", STV_TEST_ECHO_PLUGIN_DIR, 1);
}

TEST_F(EchoCancellationTest, HostAnswersTheEffectsQuestionsAndStartsItInOrder)
{
    zaLib::EchoFilter_IZotopeVST filter;
    ASSERT_TRUE(filter.Open(0));
    EXPECT_TRUE(filter.Open(0));  // already open: nothing more
    // Asked during the entry call, before the filter is known.
    EXPECT_EQ(Plugin().hostAnswer(0), 2);
    EXPECT_EQ(Plugin().hostAnswer(1), 1);
    AEffect* effect = filter.GetEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(reinterpret_cast<zaLib::EchoFilter_IZotopeVST*>(effect->resvd1), &filter);
    char text[64];
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(Plugin().askHost(effect, audioMasterGetVendorString, 0, 0, text), 1);
    EXPECT_STREQ(text, "Tessitron, Inc.");
    EXPECT_EQ(Plugin().askHost(effect, audioMasterGetProductString, 0, 0, text), 1);
    EXPECT_STREQ(text, "Tutorix");
    EXPECT_EQ(Plugin().askHost(effect, audioMasterGetVendorVersion, 0, 0, nullptr), 1100);
    EXPECT_EQ(Plugin().askHost(effect, 99, 0, 0, nullptr), 0);

    // Set here, whatever a settings file beside the program says.
    const float values[] = {0.25f, 1.0f, 0.5f, 0.5f, 0.25f, 1.0f, 0.75f};
    for (int32_t id = 0; id < 7; ++id)
        filter.SetParameter(id, values[id]);
    filter.SetParameter(-1, 512.0f);
    Plugin().clearLog();
    ASSERT_TRUE(filter.SetRunning(true));
    EXPECT_TRUE(filter.IsRunning());
    EXPECT_EQ(std::string(Plugin().log()),
              "set 0 0.25\nset 1 1\nset 2 0.5\nset 3 0.5\nset 4 0.25\nset 5 1\nset 6 0.75\n"
              "dispatch 10 0 0 44100\ndispatch 11 0 512\ndispatch 12 0 1\n");
    Plugin().clearLog();
    EXPECT_EQ(Plugin().askHost(effect, audioMasterGetBlockSize, 0, 0, nullptr), 0);
    EXPECT_EQ(std::string(Plugin().log()), "dispatch 11 0 512\n");

    // Processing: the gain variant doubles input 0 into output 0.
    std::vector<float> in0(600, 0.25f), in1(600, 0.0f);
    EXPECT_EQ(filter.Process(in0.data(), in1.data(), 600), 0);  // more than the buffers hold
    EXPECT_EQ(filter.Process(in0.data(), in1.data(), 100), 100);
    EXPECT_EQ(filter.GetAvailable(), 100);
    std::vector<float> left(60), right(60), mono(60), inter(80);
    EXPECT_EQ(filter.ReadStereo(left.data(), nullptr, 60), -1);
    EXPECT_EQ(filter.ReadStereo(left.data(), right.data(), 30), 30);
    EXPECT_FLOAT_EQ(right[29], 0.5f);
    EXPECT_EQ(filter.ReadInterleaved(inter.data(), 20, 4), 20);
    EXPECT_FLOAT_EQ(inter[79], 0.5f);
    EXPECT_EQ(filter.ReadMono(mono.data(), 60), 50);  // only 50 left
    EXPECT_EQ(filter.GetAvailable(), 0);
    EXPECT_EQ(filter.Prime(in0.data(), in1.data(), 10), -1);  // no latency: nothing to prime

    ASSERT_TRUE(filter.SetRunning(false));
    EXPECT_FALSE(filter.IsRunning());
    EXPECT_TRUE(filter.Close());
    EXPECT_FALSE(filter.SetRunning(true));  // closed
}

TEST_F(EchoCancellationTest, BlockSizeOutOfRangeTouchesNoFile)
{
    const std::string source = Here("aec range source " + tag + ".wav");
    const std::string destination = Here("aec range output " + tag + ".wav");
    WriteSource(source, 4410, 0.25f);
    std::ofstream(destination) << "kept";
    AUVEX_AECHANDLE filter = Auvex().init(0);
    ASSERT_NE(filter, nullptr);
    const std::pair<float, int32_t> cases[] = {{128.0f, AUVEX_CANNOT_OPEN_STREAM},
                                               {255.0f, AUVEX_CANNOT_OPEN_STREAM},
                                               {262145.0f, AUVEX_CANNOT_OPEN_STREAM}};
    for (const auto& [block, code] : cases) {
        Auvex().set(filter, -1, block);
        EXPECT_EQ(Auvex().perform(filter, source.c_str(), destination.c_str()), code) << block;
        EXPECT_EQ(std::filesystem::file_size(destination), 4u) << "the destination is left as it was";
    }
    Auvex().set(filter, -1, 1024.0f);
    EXPECT_EQ(Auvex().perform(filter, Here("no such source.wav").c_str(), destination.c_str()),
              AUVEX_CANNOT_OPEN_STREAM);
    EXPECT_EQ(std::filesystem::file_size(destination), 4u);
    EXPECT_EQ(Auvex().perform(filter, source.c_str(), Here("no such folder/out.wav").c_str()),
              AUVEX_CANNOT_CREATE_OUTPUTFILE);
    // The source named as its own destination is kept, not deleted.
    EXPECT_EQ(Auvex().perform(filter, source.c_str(), source.c_str()), AUVEX_CANNOT_CREATE_OUTPUTFILE);
    EXPECT_EQ(Read(source).frames, 4410u);
    EXPECT_EQ(Auvex().perform(filter, nullptr, destination.c_str()), AUVEX_INVALID_PARAMETER);
    EXPECT_EQ(Auvex().perform(filter, source.c_str(), nullptr), AUVEX_INVALID_PARAMETER);
    EXPECT_EQ(Auvex().perform(nullptr, source.c_str(), destination.c_str()), AUVEX_INVALID_PARAMETER);
    EXPECT_EQ(Auvex().free(filter), AUVEX_SUCCESS);
    std::filesystem::remove(source);
    std::filesystem::remove(destination);
}

// The output WAVs stay in the test's working folder for a person to hear.
TEST_F(EchoCancellationTest, EchoCancelsAWaveFileIntoAnotherOfTheSameLengthOrShorterByTheLatency)
{
    struct Case {
        int32_t variant;
        const char* output;
        uint32_t frames;    // expected output length for 44100 source frames
        float level;        // expected peak of the output's channels
        int32_t latency;
    };
    const Case cases[] = {
        {kGain, "aec output without latency.wav", 44100, 0.5f, 0},
        {kDelay, "aec output with latency.wav", 44100 - 256, 0.25f, 256},
    };
    const std::string source = Here("aec source " + tag + ".wav");
    WriteSource(source, 44100, 0.25f);
    for (const Case& c : cases) {
        Plugin().select(c.variant);
        AUVEX_AECHANDLE filter = Auvex().init(0);
        ASSERT_NE(filter, nullptr);
        Auvex().set(filter, -1, 1000.0f);
        const std::string output = Here(c.output);
        // Twice on one filter: each run starts the effect afresh.
        for (int run = 0; run < 2; ++run) {
            ASSERT_EQ(Auvex().perform(filter, source.c_str(), output.c_str()), AUVEX_SUCCESS);
            const ReadBack back = Read(output);
            EXPECT_EQ(back.channels, 2);
            EXPECT_EQ(back.frames, c.frames) << c.output;
            EXPECT_NEAR(back.peak[0], c.level, 0.002f) << c.output;
            EXPECT_NEAR(back.peak[1], c.level, 0.002f) << c.output;
            // 440 Hz over about one second.
            EXPECT_NEAR(back.crossings, 440 * int32_t(c.frames) / 44100, 2) << c.output;
        }
        EXPECT_EQ(Auvex().free(filter), AUVEX_SUCCESS);
    }
    std::filesystem::remove(source);
}

}  // namespace test_echo_cancellation
