// The ASIO output over scripted memory drivers: the driver list, channel
// pairs, sample conversions, unconverted types, messages and the buffer
// switch into the engine.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "asio/asio.h"
#include "asio/asio_memory_driver.h"
#include "stv/vihost/asio_output.h"
#include "stv/vihost/audio_driver_engine.h"
#include "stv/vihost/vsthost.h"
#include "velmar/util/zalib/ptr_array.h"
#include "velmar/util/zalib/char_string.h"
#include "win32/winbase.h"
#include "zalib/audio_buffer_set.h"

namespace test_asio_output {

// Copies the texts out in list order, so a test can compare a whole list with one EXPECT_EQ; an
// empty list gives an empty vector.
std::vector<std::string> Names(const PtrArray& list)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        names.push_back(list.At(i)->GetText());
    return names;
}

// The ASIO output and the driver list are reached through global accessors, so each test starts
// from a list without "ALSA" and closes whatever it opened. The tests steer their drivers through
// scripts.
class AsioOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateAsioDriverList()->Unregister("ALSA");
        script = std::make_shared<AsioMemoryScript>();
    }
    void TearDown() override
    {
        // The output may still hold a driver that the list made, so it lets go before the list is
        // deleted.
        GetAsioOutput()->CloseDriver();
        DeleteAsioDriverList();
    }
    void Register(const std::string& name, std::shared_ptr<AsioMemoryScript> s)
    {
        // The factory holds its own reference to the script. Each driver made under this name
        // therefore reads the same script the test holds, so the test can change channels before
        // opening and read counters afterwards. Several names may share one script.
        GetAsioDriverList()->Register(name, [s] { return new AsioMemoryDriver(s); });
    }
    std::shared_ptr<AsioMemoryScript> script;
};

// Five drivers are registered and one passes. Two fall out by name, one has no output, and one
// offers only 48000.
TEST_F(AsioOutputTest, TheListKeepsDriversThatRunAt44100WithAnOutputAndSkipsTheNamedOnes)
{
    script->outputs = {{"Out 1"}, {"Out 2"}};
    auto noOutputs = std::make_shared<AsioMemoryScript>();
    noOutputs->inputs = {{"In 1"}};
    auto wrongRate = std::make_shared<AsioMemoryScript>();
    wrongRate->outputs = {{"Out 1"}};
    wrongRate->rates = {48000.0};
    wrongRate->rate = 48000.0;
    Register("ASIO STHDA Driver", script);
    // Same script as the entry above, so only the letter case of the name differs. That this one
    // stays shows that the skipped names are compared with case.
    Register("asio sthda driver", script);
    Register("M-Audio USB ASIO", script);
    Register("Inputs Only", noOutputs);
    Register("Studio 48", wrongRate);
    AsioOutput& asio = *GetAsioOutput();
    asio.BuildDriverList();
    ASSERT_EQ(asio.GetDriverCount(), 1);
    char name[64];
    ASSERT_TRUE(asio.GetDriverName(0, name, sizeof name));
    EXPECT_STREQ(name, "asio sthda driver");
    // The buffer still holds the name from the call before, so the empty text below shows that a
    // failed lookup clears it.
    EXPECT_FALSE(asio.GetDriverName(1, name, sizeof name));
    EXPECT_STREQ(name, "");
    // Nothing was loaded before, so nothing stays loaded.
    EXPECT_FALSE(asio.IsLoaded());
}

TEST_F(AsioOutputTest, ChannelsPairByTheirNamesInputsAndOutputsApart)
{
    struct Case {
        std::vector<AsioMemoryChannel> inputs, outputs;
        std::vector<std::string> inputPairs, outputPairs;
    };
    // Inputs start with a "Dummy" entry, outputs do not. Channels that pair by name share an
    // entry; an unpaired one is listed alone only when another follows it. So "Left" and "Right"
    // appear, while "In 3", "Mic" and "2", each last in its row, are dropped.
    const Case cases[] = {
        {{{"In 1"}, {"In 2"}, {"In 3"}}, {{"Out L"}, {"Out R"}}, {"Dummy", "In 1 / In 2"}, {"Out L / Out R"}},
        {{{"Mic"}}, {{"1"}, {"2"}}, {"Dummy"}, {"1"}},
        {{}, {{"Left"}, {"Right"}, {"Analog In 1"}, {"Analog In 12"}}, {"Dummy"}, {"Left", "Right", "Analog In 1 / Analog In 12"}},
    };
    for (const Case& c : cases) {
        script->inputs = c.inputs;
        script->outputs = c.outputs;
        Register("Card", script);
        AsioOutput& asio = *GetAsioOutput();
        ASSERT_TRUE(asio.OpenDriver("Card", false, false));
        PtrArray names(true);
        asio.ListInputPairs(names);
        EXPECT_EQ(Names(names), c.inputPairs);
        // The same array is filled again, so the call has to replace the input pairs and not
        // append to them.
        asio.ListOutputPairs(names);
        EXPECT_EQ(Names(names), c.outputPairs);
        // Without closing, the next round would find "Card" already loaded and OpenDriver would
        // keep it.
        asio.CloseDriver();
    }
    EXPECT_TRUE(IsAsioPairName("Out 1", "Out 2"));
    EXPECT_FALSE(IsAsioPairName("Left", "Right"));
}

TEST_F(AsioOutputTest, TheHostListsTheLoadedDriversPairsAsItsDevices)
{
    script->inputs = {{"In 1"}, {"In 2"}};
    script->outputs = {{"Out L"}, {"Out R"}};
    Register("Card", script);
    AsioOutput& asio = *GetAsioOutput();
    ASSERT_TRUE(asio.OpenDriver("Card", false, false));
    const int32_t kept = GetAudioDriverEngine().GetDriverKind();
    GetAudioDriverEngine().SetDriverKind(kAudioDriverAsio);
    PtrArray inputs(true), outputs(true), expectedInputs(true), expectedOutputs(true);
    asio.ListInputPairs(expectedInputs);
    asio.ListOutputPairs(expectedOutputs);
    EXPECT_EQ(GetProgramVSTHost().GetInputDeviceList(inputs), expectedInputs.GetCount());
    EXPECT_EQ(Names(inputs), Names(expectedInputs));
    GetProgramVSTHost().GetOutputDeviceList(outputs);
    EXPECT_EQ(Names(outputs), std::vector<std::string>{"Out L / Out R"});
    asio.CloseDriver();
    // The driver kind is still ASIO here, so the empty list comes from the closed driver alone.
    PtrArray none(true);
    EXPECT_EQ(GetProgramVSTHost().GetOutputDeviceList(none), 0) << "no driver loaded";
    GetAudioDriverEngine().SetDriverKind(kept);
}

TEST_F(AsioOutputTest, PairsAreSelectedByNumberAndByName)
{
    script->inputs = {{"In 1"}, {"In 2"}};
    script->outputs = {{"Out 1"}, {"Out 2"}, {"Out 3"}, {"Out 4"}};
    Register("Card", script);
    AsioOutput& asio = *GetAsioOutput();
    ASSERT_TRUE(asio.OpenDriver("Card", false, false));
    // Input number 0 is the "Dummy" entry, so the first real input pair is 1; outputs have no such
    // entry and start at 0.
    EXPECT_EQ(asio.GetSelectedInputNumber(), 1);
    EXPECT_EQ(asio.GetSelectedOutputNumber(), 0);
    // Choosing the dummy answers false, yet the selection does move to 0.
    EXPECT_FALSE(asio.SelectInputByNumber(0));
    EXPECT_EQ(asio.GetSelectedInputNumber(), 0);
    char name[72];
    EXPECT_FALSE(asio.GetSelectedInputName(name, sizeof name));
    EXPECT_TRUE(asio.SelectInputByNumber(1));
    EXPECT_TRUE(asio.SelectOutputByName("Out 3 / Out 4"));
    EXPECT_EQ(asio.GetSelectedOutputNumber(), 1);
    // Only the full pair text matches. A name that is not found leaves -1, not the earlier
    // selection.
    EXPECT_FALSE(asio.SelectOutputByName("Out 3"));
    EXPECT_EQ(asio.GetSelectedOutputNumber(), -1);
    // Opening the loaded driver again closes nothing.
    const int32_t initCount = script->initCount;
    EXPECT_TRUE(asio.OpenDriver("Card", false, false));
    EXPECT_EQ(script->initCount, initCount);
    EXPECT_EQ(script->liveDrivers, 1);
}

TEST_F(AsioOutputTest, OutputSamplesConvertByTheDriversType)
{
    const float in[] = {1.0f, -1.0f, 0.5f};
    int16_t out16[3];
    ASSERT_TRUE(ConvertAsioOutput(in, out16, 3, ASIOSTInt16LSB));
    // Full scale is 32767 both ways, so -1.0 gives -32767, and 0.5 gives 16383.5, cut to 16383.
    EXPECT_EQ(out16[0], 32767);
    EXPECT_EQ(out16[1], -32767);
    EXPECT_EQ(out16[2], 16383);
    int32_t out32[3];
    ASSERT_TRUE(ConvertAsioOutput(in, out32, 3, ASIOSTInt32LSB));
    EXPECT_EQ(out32[0], 2147483647);
    double out64[3];
    ASSERT_TRUE(ConvertAsioOutput(in, out64, 3, ASIOSTFloat64LSB));
    EXPECT_EQ(out64[2], 0.5);
}

TEST_F(AsioOutputTest, Int24InputBytesReadAsSignedFractions)
{
    // Three bytes per sample, lowest first: FF FF 7F is 8388607, and 00 00 80 is -8388608 once its
    // sign is extended.
    const uint8_t bytes[] = {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80};
    float out[2];
    ASSERT_TRUE(ConvertAsioInput(bytes, out, 2, ASIOSTInt24LSB));
    EXPECT_FLOAT_EQ(out[0], float(8388607 / 8388607.49999));
    // EXPECT_FLOAT_EQ allows a few units in the last place and would accept 1.0; this line insists
    // that the largest sample stays below it.
    EXPECT_LT(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], float(-8388608 / 8388607.49999));
}

TEST_F(AsioOutputTest, AnUnconvertedOutputTypeGetsZerosAndItsTextOnce)
{
    // Static because the sink is a lambda without captures and could not reach a local vector.
    static std::vector<std::string> texts;
    texts.clear();
    StvSetDebugSink([](const char* text) { texts.push_back(text); });
    const float in[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    uint8_t out[16];
    // A pattern other than zero, so the zeros checked below must have been written by the
    // conversion: 4 samples of 4 bytes fill all 16.
    std::memset(out, 0xAA, sizeof out);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(ConvertAsioOutput(in, out, 4, ASIOSTInt32MSB));
    StvSetDebugSink(nullptr);
    for (uint8_t b : out)
        EXPECT_EQ(b, 0);
    int told = 0;
    for (const std::string& t : texts)
        told += t == "Unimplemented Output Type ASIOSTInt32MSB\n";
    EXPECT_EQ(told, 1);
}

TEST_F(AsioOutputTest, MessagesAnswerAsTheDriverExpects)
{
    struct Case {
        int32_t selector, value, answer;
    };
    // With selector 1 the answer depends on the value: 2 and 10 give 1, 4 and 9 give 0. An unknown
    // selector such as 99 answers 0.
    for (const Case c : {Case{1, 2, 1}, Case{1, 4, 0}, Case{1, 10, 1}, Case{1, 9, 0}, Case{2, 0, 2}, Case{3, 0, 1},
                         Case{4, 0, 0}, Case{5, 0, 1}, Case{6, 0, 1}, Case{7, 0, 1}, Case{8, 0, 0}, Case{99, 0, 0}})
        EXPECT_EQ(AsioMessageHandler(c.selector, c.value, nullptr, nullptr), c.answer) << c.selector << " " << c.value;
}

TEST_F(AsioOutputTest, TheBufferSwitchRendersThroughTheEngineIntoTheSelectedPairAndFollowsTheChannelCount)
{
    AudioDriverEngine& engine = GetAudioDriverEngine();
    engine.SetDriverKind(kAudioDriverAsio);
    script->outputs = {{"Out 1", ASIOSTInt16LSB}, {"Out 2", ASIOSTInt16LSB}};
    script->preferredSize = 64;
    script->postOutput = true;
    Register("Card", script);
    AsioOutput& asio = *GetAsioOutput();
    asio.AttachEngine(&engine);
    ASSERT_TRUE(asio.OpenDriver("Card", false, false));
    ASSERT_TRUE(asio.StartStreaming());
    // The frame counter runs on across drivers, so the test compares differences.
    const int32_t before = GetAudioFramesRendered();
    const int32_t readyBefore = script->outputReadyCount;
    ASSERT_TRUE(script->Switch(0));
    EXPECT_EQ(GetAudioFramesRendered() - before, 64);
    EXPECT_EQ(script->outputReadyCount - readyBefore, 1);

    // A driver with eight outputs: the block grows with it.
    auto wide = std::make_shared<AsioMemoryScript>();
    for (int i = 1; i <= 8; ++i)
        wide->outputs.push_back({"Out " + std::to_string(i), ASIOSTFloat32LSB});
    wide->preferredSize = 64;
    Register("Wide", wide);
    // StartStreaming is not called again, yet the new driver's switch renders: 64 frames from each
    // driver make the 128 below.
    ASSERT_TRUE(asio.OpenDriver("Wide", false, false));
    // The last pair needs channels 7 and 8, which a block sized for the first driver's two outputs
    // would not have.
    ASSERT_TRUE(asio.SelectOutputByName("Out 7 / Out 8"));
    ASSERT_TRUE(wide->Switch(1));
    EXPECT_EQ(GetAudioFramesRendered() - before, 128);
    engine.SetDriverKind(kAudioDriverSoundOut);
}

}  // namespace test_asio_output
