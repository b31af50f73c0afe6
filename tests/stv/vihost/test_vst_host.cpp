// The VST engine with real plug-in libraries: the test library's variants
// (chosen by unique id; they log every request) and, where installed, the
// system's Linux VST 2 plug-ins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "stv/dialogs/soft_synth_path.h"
#include "stv/vihost/vst_host.h"
#include "velmar/playback/playback_times.h"
#include "velmar/services/progress_services.h"
#include "velmar/util/app_globals.h"
#include "velmar/vihost/fx_bank.h"
#include "velmar/vihost/midi_message.h"
#include "win32/winbase.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"
#include "zalib/za_file.h"

namespace test_vst_host {

// These ids are passed to StvTestVstSelect, which decides what kind of plug-in the library's next
// start gives.
constexpr int32_t kInstrument = VstFourCC('S', 't', 'I', 'n');
constexpr int32_t kGain = VstFourCC('S', 't', 'G', 'n');
constexpr int32_t kMono = VstFourCC('S', 't', 'M', 'o');
constexpr int32_t kChunk = VstFourCC('S', 't', 'C', 'k');
constexpr int32_t kPrograms = VstFourCC('S', 't', 'P', 'g');
constexpr int32_t kThrows = VstFourCC('S', 't', 'T', 'h');
constexpr int32_t kWrongMagic = VstFourCC('S', 't', 'W', 'm');
constexpr int32_t kDelay = VstFourCC('S', 't', 'D', 'l');
constexpr int32_t kHugeChannels = VstFourCC('S', 't', 'H', 'c');
constexpr int32_t kEditorless = VstFourCC('W', 'I', 'V', 'I');
constexpr int32_t kFailing = VstFourCC('S', 't', 'F', 'l');

// The test library's own controls, reached the way the host reaches its
// entry.
struct TestLibrary {
    // Must stay the first member: members are initialised in the order they are declared, and each
    // Bind below looks up its name in this module.
    HMODULE module = LoadLibraryA(STV_TEST_VST_PATH);
    void (*select)(int32_t) = Bind<void (*)(int32_t)>("StvTestVstSelect");
    const char* (*log)() = Bind<const char* (*)()>("StvTestVstLog");
    void (*clearLog)() = Bind<void (*)()>("StvTestVstClearLog");
    intptr_t (*hostAnswer)(int32_t) = Bind<intptr_t (*)(int32_t)>("StvTestVstHostAnswer");
    // Makes the plug-in call back into the host with a given opcode, so the host's answers are
    // tested along the way a real plug-in takes.
    intptr_t (*ask)(AEffect*, int32_t, int32_t, intptr_t, void*) =
        Bind<intptr_t (*)(AEffect*, int32_t, int32_t, intptr_t, void*)>("StvTestVstAskHost");

    template <typename F>
    F Bind(const char* name)
    {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }
};

TestLibrary& Library()
{
    // Loaded at the first use and never freed, so the library's log and its chosen variant last
    // while the engine loads and unloads the same file.
    static TestLibrary library;
    return library;
}

// Cuts the log at its newlines. Text after the last newline would not be returned, so each entry
// has to end in one.
std::vector<std::string> LogLines()
{
    std::vector<std::string> lines;
    std::string text = Library().log();
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Compares whole lines, so looking for "set 1 1" is not satisfied by a line that only begins that
// way.
bool LogHas(const std::string& line)
{
    for (const std::string& l : LogLines())
        if (l == line)
            return true;
    return false;
}

// The engine, the sample clock and the test library are shared by all tests of the program. SetUp
// empties the log and sets the clock to zero; TearDown undoes what a test did to slots, gains,
// bypasses and clip flags.
class VstEngine : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Library().module, nullptr);
        ASSERT_NE(Library().select, nullptr);
        Library().clearLog();
        GetSampleClock().midiZero = 0;
        GetSampleClock().currentSampleCount = 0;
    }
    void TearDown() override
    {
        CVSTHost* e = engine();
        // Comes first, because a test that stopped at a failed ASSERT may have left the engine in
        // offline mode.
        e->EndOffline();
        e->UnloadAllPlugins();
        e->ResetClips();
        for (int32_t i = 0; i < kVstInstrumentSlots; ++i) {
            e->SetSlotGain(i, 1.0f);
            e->SetInsertBypass(i, false);
        }
        for (int32_t m = 0; m < kVstMasterSlots; ++m)
            e->SetMasterBypass(m, false);
        e->SetMasterGain(1.0f);
        SetPlaybackTimes(0.0, 0);
        // The progress test puts a made-up value here, which must not reach other tests.
        MainWindowHandle = nullptr;
    }
    static CVSTHost* engine() { return GetVstEngine(); }
    static int32_t LoadInstrument(int32_t slot, int32_t variant)
    {
        // The variant is read when the plug-in's entry runs, so it has to be chosen before the
        // load.
        Library().select(variant);
        return engine()->LoadInstrumentPlugin(slot, STV_TEST_VST_PATH);
    }
    // Renders one real-time block of `frames` frames from the sample `start`.
    static AudioBufferSet Render(int32_t frames, int32_t channels, uint32_t start = 0)
    {
        // The channels are filled with 0.5 beforehand, so a block that was never touched can be
        // told from one that was rendered silent.
        AudioBufferSet out(frames, channels);
        out.validFrames = frames;
        for (int32_t c = 0; c < channels; ++c)
            std::fill_n(out.Channel(c).GetData(), frames, 0.5f);
        engine()->RenderBlock(start, out);
        return out;
    }
};

TEST_F(VstEngine, APluginIsOpenedGivenItsRateAndBlockSizeAndOnlyThenSwitchedOn)
{
    ASSERT_GT(LoadInstrument(0, kInstrument), 0);
    const std::vector<std::string> lines = LogLines();
    // 5374496E is the id StIn in hexadecimal, S being 53 and n 6E. The dispatch numbers are VST 2
    // opcodes: 0 opens, 10 sets the sample rate, 11 the block size and 12 switches processing on
    // or off.
    const std::vector<std::string> expected = {"main 5374496E", "dispatch 0 0 0", "dispatch 10 0 0 44100",
                                               "dispatch 11 0 1024", "dispatch 12 0 1"};
    ASSERT_GE(lines.size(), expected.size());
    // Only the first five lines are compared; the host may send more requests after the switch-on.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5), expected);
    // Never switched off before it was on.
    for (const std::string& line : lines)
        EXPECT_NE(line, "dispatch 12 0 0");
    // Switched off before it closes.
    Library().clearLog();
    engine()->UnloadAllPlugins();
    const std::vector<std::string> closing = LogLines();
    ASSERT_GE(closing.size(), 2u);
    // The order is part of the rule: opcode 12 with 0 switches processing off, and only then
    // opcode 1 closes the effect.
    EXPECT_EQ(closing[0], "dispatch 12 0 0");
    EXPECT_EQ(closing[1], "dispatch 1 0 0");
    // While its entry ran the host knew no slot of it yet.
    EXPECT_EQ(Library().hostAnswer(0), 2300);
    EXPECT_EQ(Library().hostAnswer(1), -1);
}

TEST_F(VstEngine, PluginIdsCountUpByOneFromOne)
{
    const int32_t first = LoadInstrument(0, kInstrument);
    const int32_t second = LoadInstrument(1, kMono);
    EXPECT_GE(first, 1);
    // Ids are handed out one after another whatever the slot. The first is only checked to be at
    // least 1, because earlier tests have used the same engine.
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(engine()->FindPlugin(second), &engine()->InstrumentSlot(1));
    int32_t slot = 0;
    // Both flags start as true, so the false answers show that LocatePlugin really wrote them.
    // With both false the slot number means an instrument slot.
    bool insert = true, master = true;
    EXPECT_TRUE(engine()->LocatePlugin(second, &slot, &insert, &master));
    EXPECT_EQ(slot, 1);
    EXPECT_FALSE(insert);
    EXPECT_FALSE(master);
    EXPECT_TRUE(engine()->UnloadPlugin(second));
    EXPECT_FALSE(engine()->IsSlotLoaded(1, false));
    // The id is no longer valid once its plug-in is unloaded, so a second unload is refused.
    EXPECT_FALSE(engine()->UnloadPlugin(second));
}

// A failed load must not leave half a plug-in behind: the id is -1, the slot is not loaded and it
// holds no open library. The causes are the slot number, the plug-in itself and a missing file.
TEST_F(VstEngine, LoadFailuresAnswerMinusOneAndLeaveTheSlotEmpty)
{
    struct Case {
        int32_t slot;
        int32_t variant;
        const char* path;
    } cases[] = {
        {8, kInstrument, STV_TEST_VST_PATH},
        {-1, kInstrument, STV_TEST_VST_PATH},
        {0, kWrongMagic, STV_TEST_VST_PATH},
        {0, kThrows, STV_TEST_VST_PATH},
        // Channel counts that would size gigabytes of buffers.
        {0, kHugeChannels, STV_TEST_VST_PATH},
        {0, kInstrument, "/nonexistent/folder/NoSuchPlugin.so"},
    };
    for (const Case& c : cases) {
        Library().select(c.variant);
        EXPECT_EQ(engine()->LoadInstrumentPlugin(c.slot, c.path), -1) << c.slot << " " << c.path;
        EXPECT_FALSE(engine()->IsSlotLoaded(0, false));
        EXPECT_FALSE(engine()->InstrumentSlot(0).IsOpen());
    }
    // The effect refused for its channel counts is closed, so it frees itself.
    Library().clearLog();
    Library().select(kHugeChannels);
    // Calls the slot's own Load, below the engine's checks, so that the log shows how the refused
    // effect is treated: it gets opcode 1, the close.
    EXPECT_FALSE(engine()->InstrumentSlot(0).Load(STV_TEST_VST_PATH));
    EXPECT_TRUE(LogHas("dispatch 1 0 0"));
    Library().select(kWrongMagic);
    EXPECT_FALSE(engine()->InstrumentSlot(0).Load(STV_TEST_VST_PATH));
    // A plug-in that started after one that threw works as usual.
    EXPECT_GT(LoadInstrument(0, kInstrument), 0);
}

TEST_F(VstEngine, TheLibraryPathSplitsIntoFolderAndFileName)
{
    ASSERT_GT(LoadInstrument(0, kInstrument), 0);
    const std::string path = STV_TEST_VST_PATH;
    CPlugin& plugin = engine()->InstrumentSlot(0);
    // The folder is kept without its last slash, so a caller that joins it to the file name has to
    // add one.
    EXPECT_EQ(std::string(plugin.GetDirectory()), path.substr(0, path.rfind('/')));
    EXPECT_STREQ(plugin.GetFileName(), "libstv_test_vst.so");
    EXPECT_EQ(plugin.GetOutputCount(), 2);
    EXPECT_EQ(plugin.GetInputCount(), 0);
    // A plug-in without inputs has no array of input buffers at all, so the pointer has to be
    // checked before use.
    EXPECT_EQ(plugin.GetInputs(), nullptr);
    // The last frame of the second output is read, so both buffers must have the full
    // kPluginBufferFrames and start out zeroed.
    EXPECT_EQ(plugin.GetOutputs()[1][kPluginBufferFrames - 1], 0.0f);
}

TEST_F(VstEngine, ASavedRegularBankCutsNamesTo27CharactersAndClampsValues)
{
    ASSERT_GT(LoadInstrument(0, kPrograms), 0);
    CPlugin& plugin = engine()->InstrumentSlot(0);
    uint8_t* bytes = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(plugin.SaveBank(&bytes, &size));
    // The bank header takes 156 bytes. Each of the two programs has a 56-byte header and three
    // 4-byte parameters, so the size is 156 + 2 × 68 = 292.
    EXPECT_EQ(size, 156 + 2 * (56 + 3 * 4));
    CFxBank bank;
    ASSERT_TRUE(bank.LoadFromMemory(bytes, size));
    EXPECT_EQ(bank.GetFxID(), kPrograms);
    EXPECT_EQ(bank.GetFxVersion(), 7);
    ASSERT_NE(bank.GetProgram(1), nullptr);
    // The name field holds 28 bytes with its terminator, so this name ends after the first letter
    // of "long".
    EXPECT_EQ(std::string(bank.GetProgram(0)->prgName), std::string("First program with a very long").substr(0, 27));
    EXPECT_STREQ(bank.GetProgram(1)->prgName, "Second");
    const float* p0 = bank.GetProgram(0)->Params();
    EXPECT_FLOAT_EQ(p0[0], 0.25f);
    // 1 and 0 are the ends of the parameter range, to which values outside it are clamped on
    // saving.
    EXPECT_FLOAT_EQ(p0[1], 1.0f);
    EXPECT_FLOAT_EQ(p0[2], 0.0f);

    // Loaded back, every program's name and values go to the plug-in.
    const std::vector<uint8_t> image(bytes, bytes + size);
    Library().clearLog();
    ASSERT_TRUE(plugin.LoadBank(image.data(), int32_t(image.size())));
    // Parameter 1 is set to the clamped 1. The opcode 4 in the next line gives the current program
    // its name.
    EXPECT_TRUE(LogHas("set 1 1"));
    EXPECT_TRUE(LogHas("dispatch 4 0 0"));
    EXPECT_TRUE(plugin.SelectProgramByName("Second"));
    // Program names are compared with their case.
    EXPECT_FALSE(plugin.SelectProgramByName("second"));

    // A bank of another plug-in is refused.
    ASSERT_GT(LoadInstrument(1, kChunk), 0);
    // The bank carries the id of the plug-in that saved it, StPg, which does not match this slot's
    // StCk.
    EXPECT_FALSE(engine()->InstrumentSlot(1).LoadBank(image.data(), int32_t(image.size())));
}

TEST_F(VstEngine, AChunkPluginSavesItsChunkAsAChunkBank)
{
    ASSERT_GT(LoadInstrument(0, kChunk), 0);
    uint8_t* bytes = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(engine()->InstrumentSlot(0).SaveBank(&bytes, &size));
    // A chunk bank is a header of 160 bytes followed by the plug-in's own data, here 1000 bytes.
    EXPECT_EQ(size, 1160);
    const std::vector<uint8_t> image(bytes, bytes + size);
    ASSERT_TRUE(engine()->InstrumentSlot(0).LoadBank(image.data(), int32_t(image.size())));
    // Opcode 24 hands the chunk back; index 0 stands for the whole bank and 1000 is its length.
    EXPECT_TRUE(LogHas("dispatch 24 0 1000"));
    // A chunk bank for a plug-in without chunks is refused.
    ASSERT_GT(LoadInstrument(1, kPrograms), 0);
    EXPECT_FALSE(engine()->InstrumentSlot(1).LoadBank(image.data(), int32_t(image.size())));
}

TEST_F(VstEngine, EditorsDoNotOpenHeadlessAndOneKindIsNeverSentTheClose)
{
    const int32_t id = LoadInstrument(0, kInstrument);
    ASSERT_GT(id, 0);
    // Opening needs a window and fails here, and opcode 14, the editor's open, is never sent.
    // Closing an editor that is not open counts as done, while an unknown id is refused.
    EXPECT_FALSE(engine()->ToggleEditor(id, true, nullptr, nullptr, false));
    EXPECT_TRUE(engine()->ToggleEditor(id, false, nullptr, nullptr, false));
    EXPECT_FALSE(engine()->ToggleEditor(id + 100, false, nullptr, nullptr, false));
    EXPECT_FALSE(LogHas("dispatch 14 0 0"));
    Library().clearLog();
    // The close, opcode 15, is sent although no editor was opened. The plug-in with the id WIVI is
    // the exception and must not get it.
    engine()->InstrumentSlot(0).CloseEditor();
    EXPECT_TRUE(LogHas("dispatch 15 0 0"));

    ASSERT_GT(LoadInstrument(1, kEditorless), 0);
    Library().clearLog();
    engine()->InstrumentSlot(1).CloseEditor();
    EXPECT_FALSE(LogHas("dispatch 15 0 0"));
}

TEST_F(VstEngine, WithoutPluginsTheBlockIsSilent)
{
    // The block goes in filled with 0.5, so the zeros below were written by the render.
    const AudioBufferSet out = Render(512, 2);
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t f = 0; f < 512; ++f)
            ASSERT_EQ(out.Channel(c).GetData()[f], 0.0f);
}

TEST_F(VstEngine, EventStampsFollowTheSampleClock)
{
    struct Case {
        bool offline;
        int32_t ms;
        // At 44.1 frames per millisecond, 1000 ms are frame 44100 offline. In real time ten frames
        // are added, giving 44110. Times before zero count as zero, so -5 ms gives 0 offline and
        // 10 in real time.
        uint32_t stamp;
    } cases[] = {{false, 1000, 44110}, {true, 1000, 44100}, {false, -5, 10}, {true, -5, 0}, {true, 10, 441}};
    for (const Case& c : cases) {
        if (c.offline)
            engine()->BeginOffline();
        EXPECT_EQ(engine()->StampFor(c.ms), c.stamp) << c.ms << (c.offline ? " offline" : "");
        engine()->EndOffline();
    }
    const int32_t id = LoadInstrument(0, kInstrument);
    EXPECT_TRUE(QueueVstMidiEvent(id, 0x90, 60, 100, 1000, 0));
    // The event was queued in real time, so its stamp has the ten extra frames.
    EXPECT_EQ(engine()->LatestPendingStamp(), 44110u);
    EXPECT_FALSE(QueueVstMidiEvent(id + 100, 0x90, 60, 100, 1000, 0));
}

TEST_F(VstEngine, AnInstrumentStepsAtEachNotesFrame)
{
    const int32_t id = LoadInstrument(0, kInstrument);
    // Queued in offline mode, so 10 ms is stamped as frame 441 exactly; in real time it would be
    // 451.
    engine()->BeginOffline();
    ASSERT_TRUE(engine()->QueueMidiEvent(id, 0x90, 64, 100, 10, 0));  // frame 441
    engine()->EndOffline();
    // The event was queued in an earlier offline stretch. Leaving offline mode and entering it
    // again must not drop it.
    engine()->BeginOffline();
    AudioBufferSet out(1024, 4);
    out.validFrames = 1024;
    engine()->RenderOfflineBlock(0, out);
    engine()->EndOffline();
    // The test instrument holds the constant level key / 127, here key 64. The velocity of 100 has
    // no part in it.
    const float level = 64.0f / 127.0f;
    EXPECT_EQ(out.Channel(0).GetData()[440], 0.0f);
    EXPECT_FLOAT_EQ(out.Channel(0).GetData()[441], level);
    // Four output channels take left, right, left, left.
    for (int32_t c = 1; c < 4; ++c)
        EXPECT_FLOAT_EQ(out.Channel(c).GetData()[1000], level) << c;
    // The log writes the MIDI bytes in hexadecimal: 40 is key 64 and 64 is velocity 100.
    EXPECT_TRUE(LogHas("event 441 90 40 64"));
}

TEST_F(VstEngine, AMonoInstrumentSoundsOnTheLeftOnly)
{
    const int32_t id = LoadInstrument(0, kMono);
    // Key 127 gives the level 1.0. The note starts at frame 10 of this real-time block, so frame
    // 100 is well inside the sound.
    ASSERT_TRUE(engine()->QueueMidiEvent(id, 0x90, 127, 100, 0, 0));
    const AudioBufferSet out = Render(256, 2);
    EXPECT_FLOAT_EQ(out.Channel(0).GetData()[100], 1.0f);
    EXPECT_EQ(out.Channel(1).GetData()[100], 0.0f);
}

TEST_F(VstEngine, AClampedSlotSetsAClipFlagThatStays)
{
    const int32_t id = LoadInstrument(0, kInstrument);
    // Key 127 sounds at 1.0, so the gain gives 1.5, which is clamped to 1.0 and marks the slot.
    // The master gain is still 1, so the master is not marked.
    engine()->SetSlotGain(0, 1.5f);
    ASSERT_TRUE(engine()->QueueMidiEvent(id, 0x90, 127, 100, 0, 0));
    AudioBufferSet out = Render(256, 2);
    EXPECT_FLOAT_EQ(out.Channel(0).GetData()[200], 1.0f);
    EXPECT_TRUE(engine()->IsSlotClipped(0));
    EXPECT_FALSE(engine()->IsMasterClipped());
    engine()->SetSlotGain(0, 0.5f);
    // At half gain nothing is clamped any more, but the flag from the block before stays set. The
    // fixture clears it with ResetClips.
    out = Render(256, 2, 256);
    EXPECT_FLOAT_EQ(out.Channel(0).GetData()[0], 0.5f);
    EXPECT_TRUE(engine()->IsSlotClipped(0));
    // The slot gives 0.5, so a master gain of 3 makes 1.5. This time the clamp is on the master,
    // and it sets the master's own flag.
    engine()->SetMasterGain(3.0f);
    out = Render(256, 2, 512);
    EXPECT_FLOAT_EQ(out.Channel(1).GetData()[0], 1.0f);
    EXPECT_TRUE(engine()->IsMasterClipped());
}

TEST_F(VstEngine, InsertAndMasterEffectsProcessUnlessBypassed)
{
    const int32_t id = LoadInstrument(0, kInstrument);
    // The insert doubles its input. It is in the insert slot with the same number as the
    // instrument, which is how the two are chained.
    Library().select(kGain);
    ASSERT_GT(engine()->LoadInsertPlugin(0, STV_TEST_VST_PATH), 0);
    Library().select(kDelay);
    ASSERT_GT(engine()->LoadMasterPlugin(0, STV_TEST_VST_PATH), 0);
    EXPECT_EQ(engine()->MasterSlot(0).GetLatency(), 0);  // its delay of 256 is not counted
    ASSERT_TRUE(engine()->QueueMidiEvent(id, 0x90, 32, 100, 0, 0));
    // A quarter of full scale, so the doubled level of about 0.5 is not clamped and the factors
    // can be read directly from the output.
    const float level = 32.0f / 127.0f;
    AudioBufferSet out = Render(128, 2);
    EXPECT_FLOAT_EQ(out.Channel(0).GetData()[64], 2.0f * level);
    engine()->SetInsertBypass(0, true);
    out = Render(128, 2, 128);
    EXPECT_FLOAT_EQ(out.Channel(1).GetData()[64], level);
    engine()->SetMasterGain(0.5f);
    // Bypassing the effect does not bypass the master gain, so the output is halved.
    engine()->SetMasterBypass(0, true);
    out = Render(128, 2, 256);
    EXPECT_FLOAT_EQ(out.Channel(0).GetData()[64], 0.5f * level);
}

TEST_F(VstEngine, ABlockLongerThanThePluginBuffersIsRenderedInPieces)
{
    const int32_t id = LoadInstrument(0, kInstrument);
    engine()->BeginOffline();
    ASSERT_TRUE(engine()->QueueMidiEvent(id, 0x90, 100, 100, 200, 0));  // frame 8820
    // 10000 frames are split into pieces of 4410, 4410 and 1180. Events must be moved along with
    // the pieces: frame 8820 is the first frame of the third one.
    AudioBufferSet out(10000, 2);
    out.validFrames = 10000;
    engine()->RenderOfflineBlock(0, out);
    engine()->EndOffline();
    // The frames on both sides of the step lie on both sides of a piece boundary, so a wrong
    // offset in either the audio or the event would show here.
    EXPECT_EQ(out.Channel(0).GetData()[8819], 0.0f);
    EXPECT_FLOAT_EQ(out.Channel(0).GetData()[8820], 100.0f / 127.0f);
    EXPECT_FLOAT_EQ(out.Channel(1).GetData()[9999], 100.0f / 127.0f);
    EXPECT_TRUE(LogHas("replacing 4410"));
    EXPECT_TRUE(LogHas("replacing 1180"));
    EXPECT_TRUE(LogHas("event 0 90 64 64"));  // 8820 − 2 × 4410
}

TEST_F(VstEngine, RealTimeRenderingLeavesTheBlockAloneWhileOffline)
{
    LoadInstrument(0, kInstrument);
    // While the engine is offline a real-time block must neither be rendered nor move any plug-in
    // on, so the 0.5 it was filled with is still there.
    engine()->BeginOffline();
    const AudioBufferSet out = Render(64, 2);
    EXPECT_EQ(out.Channel(0).GetData()[10], 0.5f);
    // The audio driver's block request clears it instead.
    AudioBufferSet driven(64, 2);
    driven.validFrames = 64;
    std::fill_n(driven.Channel(0).GetData(), 64, 0.5f);
    // The driver plays whatever is in its block, so here the block is cleared. The sample clock
    // still takes over the block's start, 4096.
    AudioEngineBlockCallback(4096, driven);
    EXPECT_EQ(driven.Channel(0).GetData()[10], 0.0f);
    EXPECT_EQ(GetSampleClock().currentSampleCount, 4096u);
}

TEST_F(VstEngine, TheCallbackAnswersFromTheEngine)
{
    const int32_t id = LoadInstrument(0, kInstrument);
    AEffect* effect = engine()->InstrumentSlot(0).GetEffect();
    auto ask = [&](int32_t opcode, void* ptr = nullptr) { return Library().ask(effect, opcode, 0, 0, ptr); };
    EXPECT_EQ(ask(audioMasterVersion), 2300);
    // The effect pointer identifies the slot, so the plug-in gets the id that the engine gave out
    // when loading it.
    EXPECT_EQ(ask(audioMasterCurrentId), id);
    EXPECT_EQ(ask(audioMasterGetSampleRate), 44100);
    EXPECT_EQ(ask(audioMasterGetBlockSize), 1024);
    EXPECT_EQ(ask(audioMasterGetParameterQuantization), 0x40000000);
    // No time information is handed to the plug-in through this request; a plug-in that asks gets
    // null.
    EXPECT_EQ(ask(audioMasterGetTime), 0);
    // The process level is 3 while live and changes to 4 as soon as offline mode begins.
    EXPECT_EQ(ask(audioMasterGetCurrentProcessLevel), 3);
    engine()->BeginOffline();
    EXPECT_EQ(ask(audioMasterGetCurrentProcessLevel), 4);
    engine()->EndOffline();
    // The answer is the slot's own text and not a copy, so the two pointers are equal.
    EXPECT_EQ(ask(audioMasterGetDirectory), reinterpret_cast<intptr_t>(engine()->InstrumentSlot(0).GetDirectory()));

    // The words are compared with their case: "offline" is answered with 1 and "Offline" with 0.
    struct CanDo {
        const char* word;
        intptr_t answer;
    } words[] = {{"sendVstMidiEvent", 1}, {"offline", 1}, {"supplyIdle", 1}, {"Offline", 0}, {"receiveVstEvents", 0}};
    for (const CanDo& w : words)
        EXPECT_EQ(ask(audioMasterCanDo, const_cast<char*>(w.word)), w.answer) << w.word;

    char text[64];
    // The x filling shows where the host stops writing. The vendor's nine letters and the
    // terminator take positions 0 to 9, so position 10 must still be an x.
    std::memset(text, 'x', sizeof(text));
    EXPECT_EQ(ask(audioMasterGetVendorString, text), 1);
    EXPECT_STREQ(text, "Tessitron");
    EXPECT_EQ(text[10], 'x');
    std::memset(text, 'x', sizeof(text));
    EXPECT_EQ(ask(audioMasterGetProductString, text), 1);
    EXPECT_STREQ(text, "Stavio");
    // Six letters and the terminator end at position 6.
    EXPECT_EQ(text[7], 'x');
    // An unknown effect is no slot.
    EXPECT_EQ(engine()->OnAudioMaster(nullptr, audioMasterCurrentId, 0, 0, nullptr, 0.0f), -1);
    EXPECT_EQ(engine()->OnAudioMaster(nullptr, audioMasterWantMidi, 0, 0, nullptr, 0.0f), 0);
}

TEST_F(VstEngine, TheDriversOfflineTimeIsZeroOutsideOfflineMode)
{
    // The value 77 shows that the time is set to 0 even when the answer is false.
    int32_t time = 77;
    EXPECT_FALSE(QMCB_GetStvTimeMIDIForOffline(&time));
    EXPECT_EQ(time, 0);
    SetPlaybackTimes(1234.0, 0);
    engine()->BeginOffline();
    EXPECT_TRUE(QMCB_GetStvTimeMIDIForOffline(&time));
    EXPECT_EQ(time, 1234);
    engine()->EndOffline();
    // Out of offline mode the time comes from the sample count: 44100 frames are 1000 ms. One
    // frame more already gives 1001, because fractions are rounded up.
    GetSampleClock().currentSampleCount = 44100;
    EXPECT_EQ(engine()->GetOfflineMidiTime(), 1000);
    GetSampleClock().currentSampleCount = 44101;
    EXPECT_EQ(engine()->GetOfflineMidiTime(), 1001);
}

// The services in the table below are lambdas without captures, so what they record has to be
// reachable through functions like this one.
std::vector<std::string>& ShownTexts()
{
    static std::vector<std::string> texts;
    return texts;
}

// A status line of this test's own, recording every text shown on it.
struct RecordedLine {
    // The last text set, which lets the test check that the line is empty again after a render.
    std::string text;
    int32_t range = 0;
    int32_t position = 0;
};

RecordedLine& Line()
{
    static RecordedLine line;
    return line;
}

// The entries are given by position, so their order must follow the members of ProgressServices:
// set and get the text, set range and position, get range and position, and the phase.
const ProgressServices kRecordingServices = {
    [](const char* text) {
        // A null text clears the line. It is not recorded, so the last entry of the list stays the
        // last text a user would have seen.
        Line().text = text ? text : "";
        if (text)
            ShownTexts().push_back(text);
    },
    []() -> const char* { return Line().text.c_str(); },
    [](int32_t maximum) {
        // A new range also puts the position back to zero; a negative maximum counts as no range.
        Line().range = maximum > 0 ? maximum : 0;
        Line().position = 0;
    },
    [](int32_t position) {
        // Without a range the position is left alone. With one it is kept between 0 and the range.
        if (Line().range > 0)
            Line().position = std::clamp(position, 0, Line().range);
    },
    []() { return Line().range; },
    []() { return Line().position; },
    [](int16_t phase) { return phase; },
};

// The length is rounded up to whole blocks of 256 frames: 1000 ms are 44100 frames and become 173
// blocks, or 44288. 5 ms need one block, and 0 ms write none and end at 0%.
TEST_F(VstEngine, AnOfflineRenderWritesWholeBlocksAndShowsItsProgress)
{
    struct Case {
        double ms;
        uint32_t frames;
        const char* lastPercent;
    } cases[] = {{1000.0, 44288, "100%"}, {0.0, 0, "0%"}, {5.0, 256, "100%"}};
    // Any value but null counts as a main window here. It is not a real window, so nothing may
    // draw on it; TearDown sets it back to null.
    MainWindowHandle = reinterpret_cast<HWND>(1);
    const HMODULE savedResources = ResourceLibraryHandle;
    // The resource library is swapped for the length of the test and the earlier handle is put
    // back at the end.
    ResourceLibraryHandle = LoadLibraryA("VISTELRES.DLL");
    const ProgressServices* savedServices = &GetProgressServices();
    SetProgressServices(&kRecordingServices);
    for (const Case& c : cases) {
        // Each case has its own file name, because the first text shown must contain it.
        const std::string name = "offline_" + std::to_string(int(c.ms)) + ".wav";
        zaLib::zaMemFile memory(name.c_str());
        zaLib::AudioFile file(memory);
        ASSERT_TRUE(file.Create(zaLib::AUDIOFILE_WAVE, 2, 44100.0f, 0x1002));
        SetPlaybackTimes(c.ms, 0);
        // Cleared per case, so the first and last texts belong to this render.
        ShownTexts().clear();
        engine()->BeginOffline();
        EXPECT_TRUE(engine()->RenderOffline(&file));
        engine()->EndOffline();
        ASSERT_TRUE(file.Close());
        // Opened again for reading, so the frame count comes from the finished file and not from
        // what the writer remembers.
        ASSERT_TRUE(file.OpenRead());
        EXPECT_EQ(file.GetFrameCount(), c.frames) << c.ms;
        file.Close();
        ASSERT_FALSE(ShownTexts().empty()) << c.ms;
        EXPECT_NE(ShownTexts().front().find(name), std::string::npos) << ShownTexts().front();
        const std::string& last = ShownTexts().back();
        // Only the end of the last text is compared; the words before the percentage come from
        // elsewhere.
        EXPECT_EQ(last.substr(last.size() - std::strlen(c.lastPercent)), c.lastPercent) << last;
        // The status line is put back as it was.
        EXPECT_EQ(std::string(GetProgressServices().getStatusText()), "");
    }
    SetProgressServices(savedServices);
    if (ResourceLibraryHandle)
        FreeLibrary(ResourceLibraryHandle);
    ResourceLibraryHandle = savedResources;
    // A null file is refused by both calls, whatever the mode.
    EXPECT_FALSE(engine()->RenderOffline(nullptr));
    EXPECT_FALSE(engine()->PrepareOfflineFile(nullptr));
}

// Reads a WAV file back whole: one vector per channel.
std::vector<std::vector<float>> ReadBack(const char* path, int32_t* rate)
{
    zaLib::AudioFile file{zaLib::zaFile(path)};
    // A file that cannot be opened gives no channels and leaves the rate as it was, so callers
    // check the number of channels first.
    if (!file.OpenRead())
        return {};
    *rate = int32_t(file.GetSampleRate());
    const int32_t frames = int32_t(file.GetFrameCount());
    AudioBufferSet buffers(frames, file.GetChannelCount());
    // The channels are built from the number of frames really read, so a file that ends early
    // gives shorter vectors and not unread buffer contents.
    const int32_t read = file.ReadFrames(buffers, frames);
    std::vector<std::vector<float>> channels;
    for (int32_t c = 0; c < buffers.GetChannelCount(); ++c)
        channels.emplace_back(buffers.Channel(c).GetData(), buffers.Channel(c).GetData() + read);
    file.Close();
    return channels;
}

TEST_F(VstEngine, AScaleRendersOfflineIntoAWaveFileWithEveryStepAtItsFrame)
{
    const int32_t id = LoadInstrument(0, kInstrument);
    const int32_t keys[] = {60, 62, 64, 65, 67, 69, 71, 72};
    // Entered before the notes are queued, so their stamps are exact frames without the ten that
    // real time adds.
    engine()->BeginOffline();
    // Eight notes, 125 ms apart, each released after 100 ms. The instrument keeps its level after
    // the release, so the output is a staircase that steps only where a note starts.
    for (int32_t n = 0; n < 8; ++n) {
        ASSERT_TRUE(QueueVstMidiEvent(id, 0x90, keys[n], 96, n * 125, 0));
        ASSERT_TRUE(QueueVstMidiEvent(id, 0x80, keys[n], 64, n * 125 + 100, 0));
    }
    {
        zaLib::AudioFile file{zaLib::zaFile("offline.wav")};
        ASSERT_TRUE(file.Create(zaLib::AUDIOFILE_WAVE, 2, 44100.0f, 0x1002));
        SetPlaybackTimes(1000.0, 0);
        ASSERT_TRUE(engine()->RenderOffline(&file));
        engine()->EndOffline();
        ASSERT_TRUE(file.Close());
    }
    int32_t rate = 0;
    const std::vector<std::vector<float>> channels = ReadBack("offline.wav", &rate);
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(rate, 44100);
    ASSERT_EQ(channels[0].size(), 44288u);
    // Wide enough for the rounding of 16-bit samples, yet far below 1 / 127, the distance between
    // the levels of neighbouring keys.
    constexpr float kTolerance = 0.002f;
    float previous = 0.0f;
    for (int32_t n = 0; n < 8; ++n) {
        // The position is cut to a whole frame: the second note at 125 ms is 5512.5 frames and
        // starts at 5512.
        const size_t frame = size_t(double(n * 125) * 44.1);
        const float level = float(keys[n]) / 127.0f;
        if (frame > 0) {
            // The frame just before the step must still have the level of the note before, which
            // fixes the step to a single frame.
            EXPECT_NEAR(channels[0][frame - 1], previous, kTolerance) << n;
        }
        EXPECT_NEAR(channels[0][frame], level, kTolerance) << n;
        EXPECT_NEAR(channels[1][frame], level, kTolerance) << n;
        previous = level;
    }
    // The last note's level lasts to the end of the file, through the frames added to fill the
    // last block.
    EXPECT_NEAR(channels[0].back(), 72.0f / 127.0f, kTolerance);
}

TEST_F(VstEngine, ALibraryWithOnlyTheNewerEntryNameLoads)
{
    // This is a different library from the one behind Library(), so the variant has to be chosen
    // through its own StvTestVstSelect.
    HMODULE other = LoadLibraryA(STV_TEST_VST_ENTRY_PATH);
    ASSERT_NE(other, nullptr);
    auto select = reinterpret_cast<void (*)(int32_t)>(reinterpret_cast<void*>(GetProcAddress(other, "StvTestVstSelect")));
    ASSERT_NE(select, nullptr);
    // Confirms that the old entry name is absent, so the load below can only succeed through the
    // newer one.
    EXPECT_EQ(GetProcAddress(other, "main"), nullptr);
    select(kGain);
    const int32_t id = engine()->LoadInsertPlugin(3, STV_TEST_VST_ENTRY_PATH);
    EXPECT_GT(id, 0);
    EXPECT_TRUE(engine()->IsSlotLoaded(3, true));
    ASSERT_NE(engine()->InsertSlot(3).GetEffect(), nullptr);
    EXPECT_EQ(engine()->InsertSlot(3).GetEffect()->uniqueID, kGain);
    // Gives back the test's own reference. The engine's load holds one of its own, so the plug-in
    // stays in place until it is unloaded.
    FreeLibrary(other);
}

TEST_F(VstEngine, SuspendResumeRateAndBlockSizeReachEveryLoadedSlot)
{
    LoadInstrument(0, kInstrument);
    Library().select(kGain);
    ASSERT_GT(engine()->LoadMasterPlugin(2, STV_TEST_VST_PATH), 0);
    Library().clearLog();
    engine()->SuspendAll();
    EXPECT_TRUE(engine()->IsSuspended());
    engine()->ResumeAll();
    EXPECT_FALSE(engine()->IsSuspended());
    engine()->SuspendAll();
    engine()->SuspendAll();  // already off: nothing more is sent
    engine()->ResumeAll();
    engine()->SetBlockSize(1024);  // unchanged: nothing is sent
    // Two plug-ins go through two pairs of off and on, which makes four of each. The repeated
    // suspend and the unchanged block size must add nothing.
    int suspends = 0, resumes = 0;
    for (const std::string& line : LogLines()) {
        suspends += line == "dispatch 12 0 0";
        resumes += line == "dispatch 12 0 1";
    }
    EXPECT_EQ(suspends, 4);
    EXPECT_EQ(resumes, 4);
    // A new block size or rate reaches a plug-in that is on between a
    // switch off and a switch on.
    Library().clearLog();
    engine()->SetBlockSize(512);
    engine()->SetSampleRate(48000.0f);
    const std::vector<std::string> lines = LogLines();
    int blocks = 0, rates = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "dispatch 11 0 512" || lines[i] == "dispatch 10 0 0 48000") {
            // The lines before and after are read next, so the change must be neither the first
            // nor the last line of the log.
            ASSERT_GT(i, 0u);
            ASSERT_LT(i + 1, lines.size());
            EXPECT_EQ(lines[i - 1], "dispatch 12 0 0") << lines[i];
            EXPECT_EQ(lines[i + 1], "dispatch 12 0 1") << lines[i];
        }
        blocks += lines[i] == "dispatch 11 0 512";
        rates += lines[i] == "dispatch 10 0 0 48000";
    }
    // One for each of the two loaded plug-ins.
    EXPECT_EQ(blocks, 2);
    EXPECT_EQ(rates, 2);
    EXPECT_DOUBLE_EQ(engine()->GetTimeInfo().sampleRate, 48000.0);
    // TearDown does not put rate and block size back, so the test does it itself; the other tests
    // count on 44100 and 1024.
    engine()->SetSampleRate(44100.0f);
    engine()->SetBlockSize(1024);
}

TEST_F(VstEngine, CapturedMessagesBecomeAnEventBlock)
{
    // Captured messages stay in the shared engine, so the test compares against the counts it
    // found.
    const int32_t words = engine()->GetCapturedWordCount();
    const int32_t sysEx = engine()->GetCapturedSysExCount();
    engine()->CaptureMidiMessage(MidiMessage(0x90, 60, 100, 110));
    engine()->CaptureMidiMessage(MidiMessage(0xF8, 0, 0, 120));  // a clock tick is not kept
    const uint8_t dump[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    MidiMessage exclusive(dump, int32_t(sizeof(dump)));
    exclusive.SetTime(130);
    engine()->CaptureMidiMessage(exclusive);
    // The note and the exclusive message each take an entry, so two are added. The exclusive one
    // is counted in its own list as well.
    EXPECT_EQ(engine()->GetCapturedWordCount(), words + 2);
    EXPECT_EQ(engine()->GetCapturedSysExCount(), sysEx + 1);
    // With no messages to take, the answer is null and not an empty block.
    EXPECT_EQ(engine()->BuildCapturedEvents(256, 100, 0, 0), nullptr);
    // Only a fresh engine's first entries can be checked by position.
    if (words != 0 || sysEx != 0)
        return;
    // Asks for a block of 256 frames starting at time 100, with the two entries, one of them
    // exclusive.
    VstEvents* block = engine()->BuildCapturedEvents(256, 100, 2, 1);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->numEvents, 2);
    const auto* note = reinterpret_cast<const VstMidiEvent*>(VstEventList(block)[0]);
    EXPECT_EQ(note->type, kVstMidiType);
    // The note came 10 ms after the start of the block, which gives 440 frames; the offset is held
    // at the last frame of the block, 255.
    EXPECT_EQ(note->deltaFrames, 255);  // 10 ms × 44 lies past the block
    EXPECT_EQ(uint8_t(note->midiData[0]), 0x90);
    const auto* system = reinterpret_cast<const VstMidiSysexEvent*>(VstEventList(block)[1]);
    EXPECT_EQ(system->type, kVstSysExType);
    // The exclusive message keeps the plain time difference, 130 - 100, without the factor of 44
    // that the note's offset has.
    EXPECT_EQ(system->deltaFrames, 30);
    EXPECT_EQ(system->dumpBytes, 6);
    EXPECT_EQ(uint8_t(system->sysexDump[5]), 0xF7);
    // The caller owns the block and gives it back with free, not delete.
    std::free(block);
}

TEST_F(VstEngine, AMonoInstrumentFeedsAStereoInsertOnItsOneChannel)
{
    const int32_t id = LoadInstrument(0, kMono);
    Library().select(kGain);
    ASSERT_GT(engine()->LoadInsertPlugin(0, STV_TEST_VST_PATH), 0);
    ASSERT_TRUE(engine()->QueueMidiEvent(id, 0x90, 40, 100, 0, 0));
    const AudioBufferSet out = Render(128, 4);
    // Key 40 at 40 / 127 is doubled by the insert. The left side alone carries the signal, so
    // output channels 0 and 3, which both take the left, sound, and channel 1 stays silent.
    EXPECT_FLOAT_EQ(out.Channel(0).GetData()[64], 80.0f / 127.0f);
    EXPECT_FLOAT_EQ(out.Channel(1).GetData()[64], 0.0f);
    EXPECT_FLOAT_EQ(out.Channel(3).GetData()[64], 80.0f / 127.0f);
}

TEST_F(VstEngine, TheSoftwareSynthesiserHearsOfOfflineModeAndGetsItsSoundBank)
{
    // Two instruments are loaded and only one has the synthesiser's id, so the log can show that
    // the special requests go to that one alone.
    ASSERT_GT(LoadInstrument(2, kSoftSynthUniqueId), 0);
    ASSERT_GT(LoadInstrument(3, kInstrument), 0);
    Library().clearLog();
    engine()->BeginOffline();
    engine()->EndOffline();
    EXPECT_TRUE(LogHas("offline 1"));
    EXPECT_TRUE(LogHas("offline 0"));
    // Opcode 50 is the vendor's own request. One is sent when offline mode begins and one when it
    // ends.
    int vendorRequests = 0;
    for (const std::string& line : LogLines())
        vendorRequests += line.rfind("dispatch 50 ", 0) == 0;
    EXPECT_EQ(vendorRequests, 2);  // the other instrument is not asked
    EXPECT_TRUE(engine()->InstrumentSlot(2).SetupSynthSoundFont());
    // The plug-in gets the path of the sound bank together with the current sample rate; for
    // another instrument the setup is refused.
    EXPECT_TRUE(LogHas("bank " + std::string(GetSoundFontPath().GetText()) + " 44100"));
    EXPECT_FALSE(engine()->InstrumentSlot(3).SetupSynthSoundFont());
}

TEST_F(VstEngine, APluginThatThrowsWhileProcessingStopsAtTheGuard)
{
    const int32_t id = LoadInstrument(0, kInstrument);
    Library().select(kFailing);
    ASSERT_GT(engine()->LoadInsertPlugin(1, STV_TEST_VST_PATH), 0);
    // The failing insert is in slot 1, so this instrument's chain is the one that breaks. The note
    // goes to the instrument in slot 0, which has no insert.
    LoadInstrument(1, kMono);
    ASSERT_TRUE(engine()->QueueMidiEvent(id, 0x90, 50, 100, 0, 0));
    // The failing chain is skipped for the block; the other still sounds.
    AudioBufferSet out = Render(128, 2);
    // Key 50 is heard at its full level, so the exception in slot 1 did not end the whole block.
    EXPECT_FLOAT_EQ(out.Channel(1).GetData()[64], 50.0f / 127.0f);

    // A failing master effect leaves the render; the driver's block request
    // plays silence instead.
    Library().select(kFailing);
    const int32_t master = engine()->LoadMasterPlugin(1, STV_TEST_VST_PATH);
    ASSERT_GT(master, 0);
    AudioBufferSet driven(128, 2);
    driven.validFrames = 128;
    // The block must come back as zeros and not as the 0.5 it was filled with, nor half mixed.
    std::fill_n(driven.Channel(0).GetData(), 128, 0.5f);
    AudioEngineBlockCallback(128, driven);
    EXPECT_EQ(driven.Channel(0).GetData()[64], 0.0f);
    // Without it the next block sounds again.
    ASSERT_TRUE(engine()->UnloadPlugin(master));
    AudioEngineBlockCallback(256, driven);
    EXPECT_FLOAT_EQ(driven.Channel(0).GetData()[64], 50.0f / 127.0f);
}

// Values are clamped to -1 and 1. Positive ones are scaled by 32767 and negative ones by 32768,
// and fractions are cut: 0.5 gives 16383, -0.5 gives -16384. The two channels alternate, left
// first.
TEST(VstPcm, SamplesInterleaveClampedAndScaled)
{
    float left[] = {0.0f, 1.0f, 2.0f, -1.0f};
    float right[] = {0.5f, -0.5f, -3.0f, 0.25f};
    float* buffers[] = {left, right};
    int16_t out[8] = {};
    CVSTHost::ToPcm16(buffers, out, 4, 2);
    const int16_t expected[] = {0, 16383, 32767, -16384, 32767, -32768, -32768, 8191};
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
}

// The system's own Linux VST 2 plug-ins (Debian's dpf-plugins-vst).
constexpr const char* kSystemInstrument = "/usr/lib/vst/Kars-vst.so";
constexpr const char* kSystemEffect = "/usr/lib/vst/MVerb-vst.so";

TEST_F(VstEngine, SystemPluginsLoadAndRenderASecondOfflineWithSound)
{
    if (GetFileAttributesA(kSystemInstrument) == INVALID_FILE_ATTRIBUTES ||
        GetFileAttributesA(kSystemEffect) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "dpf-plugins-vst is not installed (scripts/deps installs it)";
    // The plug-ins check the order a host calls them in and print what they
    // find wrong.
    testing::internal::CaptureStderr();
    const int32_t id = engine()->LoadInstrumentPlugin(0, kSystemInstrument);
    const int32_t effect = engine()->LoadMasterPlugin(0, kSystemEffect);
    const std::string complaints = testing::internal::GetCapturedStderr();
    EXPECT_EQ(complaints.find("assertion"), std::string::npos) << complaints;
    ASSERT_GT(id, 0);
    ASSERT_GT(effect, 0);
    engine()->BeginOffline();
    // Four notes, keys 57, 60, 63 and 66, start 200 ms apart and last 150 ms each, so all of them
    // end within the rendered second.
    for (int32_t n = 0; n < 4; ++n) {
        ASSERT_TRUE(QueueVstMidiEvent(id, 0x90, 57 + 3 * n, 110, n * 200, 0));
        ASSERT_TRUE(QueueVstMidiEvent(id, 0x80, 57 + 3 * n, 64, n * 200 + 150, 0));
    }
    {
        zaLib::AudioFile file{zaLib::zaFile("offline_system_plugins.wav")};
        ASSERT_TRUE(file.Create(zaLib::AUDIOFILE_WAVE, 2, 44100.0f, 0x1002));
        SetPlaybackTimes(1000.0, 0);
        ASSERT_TRUE(engine()->RenderOffline(&file));
        engine()->EndOffline();
        ASSERT_TRUE(file.Close());
    }
    int32_t rate = 0;
    const std::vector<std::vector<float>> channels = ReadBack("offline_system_plugins.wav", &rate);
    ASSERT_EQ(channels.size(), 2u);
    ASSERT_EQ(channels[0].size(), 44288u);
    // The exact samples of these plug-ins are not known here, so the test asks only that something
    // is heard and that nothing goes beyond full scale.
    float peak = 0.0f;
    for (const std::vector<float>& channel : channels)
        for (float x : channel)
            peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.01f);
    EXPECT_LE(peak, 1.0f);
}

TEST(SoftSynthSoundFontPath, WithoutAnIniKeyTheBankBesideTheProgramIsTaken)
{
    const std::string path = std::string(GetSoundFontPath().GetText());
    const std::string tail = "\\synthgms.sf2";
    // The length is checked first, because the subtraction in the next line would wrap around for
    // a shorter path.
    ASSERT_GE(path.size(), tail.size());
    EXPECT_EQ(path.substr(path.size() - tail.size()), tail);
}

}  // namespace test_vst_host
