// The Auvex library as its callers reach it: Auvex.so loaded by name beside
// the program, its AUVEX_ functions bound by their plain names.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auvex/auvex_api.h"
#include "synth_test_support.h"
#include "win32/winbase.h"

namespace test_auvex_library_exports {

using namespace synth_test;

// Checks the library from the outside, through function pointers looked up by name in the loaded
// module. One shared table of these pointers serves all the tests, while the fixture gives each
// test a bank file and synthesiser of its own. Audio comes out only when a test pulls it, so
// message stamps and buffer times are plain millisecond numbers the test picks, apart from the one
// test that reads the library's clock. Parameter, bank and list calls are judged by their return
// codes and out-values, sound by peak and pitch, and tracing by captured stderr.
template <typename Proc>
Proc Bind(HMODULE module, const char* name)
{
    // The step through void (*)() is the generic function type compilers accept in such casts
    // without a mismatch warning. A name that is not found stays a null pointer, which surfaces
    // only when it is compared or called.
    return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Members initialise in declaration order, so module must stay first: every later initialiser
// passes it to Bind. The decltype expressions are unevaluated, so they take each signature from
// the header without referring to the function itself at link time.
struct AuvexLibrary {
    HMODULE module = LoadLibraryA("Auvex.dll");
    decltype(&AUVEX_SetDebugLevel) setDebugLevel = Bind<decltype(&AUVEX_SetDebugLevel)>(module, "AUVEX_SetDebugLevel");
    decltype(&AUVEX_GetSystemTime) systemTime = Bind<decltype(&AUVEX_GetSystemTime)>(module, "AUVEX_GetSystemTime");
    decltype(&AUVEX_InitSoftSynth) init = Bind<decltype(&AUVEX_InitSoftSynth)>(module, "AUVEX_InitSoftSynth");
    decltype(&AUVEX_InitSoftSynthCustom) initCustom =
        Bind<decltype(&AUVEX_InitSoftSynthCustom)>(module, "AUVEX_InitSoftSynthCustom");
    decltype(&AUVEX_FreeSoftSynth) free = Bind<decltype(&AUVEX_FreeSoftSynth)>(module, "AUVEX_FreeSoftSynth");
    decltype(&AUVEX_SetSoftSynthParameter) set =
        Bind<decltype(&AUVEX_SetSoftSynthParameter)>(module, "AUVEX_SetSoftSynthParameter");
    decltype(&AUVEX_GetSoftSynthParameter) get =
        Bind<decltype(&AUVEX_GetSoftSynthParameter)>(module, "AUVEX_GetSoftSynthParameter");
    decltype(&AUVEX_GetSoftSynthSources) sources =
        Bind<decltype(&AUVEX_GetSoftSynthSources)>(module, "AUVEX_GetSoftSynthSources");
    decltype(&AUVEX_GetSoftSynthBankInfo) bankInfo =
        Bind<decltype(&AUVEX_GetSoftSynthBankInfo)>(module, "AUVEX_GetSoftSynthBankInfo");
    decltype(&AUVEX_GetSoftSynthPatchInfo) patchInfo =
        Bind<decltype(&AUVEX_GetSoftSynthPatchInfo)>(module, "AUVEX_GetSoftSynthPatchInfo");
    decltype(&AUVEX_SendSoftSynthMessage) send =
        Bind<decltype(&AUVEX_SendSoftSynthMessage)>(module, "AUVEX_SendSoftSynthMessage");
    decltype(&AUVEX_GetSoftSynthBuffer) buffer =
        Bind<decltype(&AUVEX_GetSoftSynthBuffer)>(module, "AUVEX_GetSoftSynthBuffer");
    decltype(&AUVEX_LoadSoftSynthBank) loadBank =
        Bind<decltype(&AUVEX_LoadSoftSynthBank)>(module, "AUVEX_LoadSoftSynthBank");
    decltype(&AUVEX_FlushSoftSynthMIDIQueue) flush =
        Bind<decltype(&AUVEX_FlushSoftSynthMIDIQueue)>(module, "AUVEX_FlushSoftSynthMIDIQueue");
};

// The function-local static loads the library on the first call and hands the same table to every
// later one. Nothing here unloads it, so the pointers stay usable for the rest of the process.
AuvexLibrary& Auvex()
{
    static AuvexLibrary library;
    return library;
}

// The names of a name-list block, read as a caller reads it.
std::vector<std::string> NamesOf(HGLOBAL block, int32_t count)
{
    std::vector<std::string> names;
    // The block holds zero-terminated strings back to back, with count as the only limit on the
    // walk, so count must come from the call that filled the block. A failed lock gives an empty
    // list. The names are copied out, and freeing the block is left to the caller.
    const char* at = static_cast<const char*>(GlobalLock(block));
    for (int32_t i = 0; at && i < count; ++i) {
        names.emplace_back(at);
        // Steps over the name and its terminator: "Cambrel Sine" has 12 characters, so the next
        // name starts 13 bytes on.
        at += names.back().size() + 1;
    }
    GlobalUnlock(block);
    return names;
}

class AuvexLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Auvex().module, nullptr);
        ASSERT_NE(Auvex().flush, nullptr);
        Auvex().setDebugLevel(0);
        // Tests run side by side as processes of their own: each writes its own bank.
        bankPath = std::filesystem::current_path().string() + "/auvex library sine " +
                   std::to_string(getpid()) + ".sf2";
        zaLib::zaFile file(bankPath.c_str());
        ASSERT_TRUE(file.Create());
        WriteBank(file, SineBank());
        // The bank has to be complete and closed here, because the library opens it by path on the
        // next line.
        file.Close();
        synth = Auvex().initCustom(bankPath.c_str(), 44100, nullptr);
        ASSERT_NE(synth, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when there may be no synthesiser
        // to free. The bank file is removed only after the synthesiser loaded from it is gone.
        if (synth) {
            EXPECT_EQ(Auvex().free(synth), AUVEX_SUCCESS);
        }
        std::filesystem::remove(bankPath);
        Auvex().setDebugLevel(1);
    }
    // Pulls `ms` of audio from `from` on in 10 ms blocks, keeping the left channel.
    std::vector<float> Pull(int32_t from, int32_t ms)
    {
        std::vector<float> left, l(441), r(441);
        float* channels[2] = {l.data(), r.data()};
        // A block of 441 frames is 10 ms at 44100 Hz, so 600 ms gives 60 blocks and 26460 samples.
        // A length that is not a multiple of 10 is rounded up to a whole block.
        for (int32_t t = 0; t < ms; t += 10) {
            EXPECT_EQ(Auvex().buffer(synth, from + t, channels, 2, 441), 441);
            left.insert(left.end(), l.begin(), l.end());
        }
        return left;
    }
    std::string bankPath;
    AUVEX_SYNTHHANDLE synth = nullptr;
};

TEST_F(AuvexLibraryTest, ParameterContractAnswersAsTheTablesSay)
{
    AuvexLibrary& a = Auvex();
    // A starting value other than 0 lets the check below show that the cancelled read really
    // stored 0.
    int32_t value = 77;
    EXPECT_EQ(a.set(synth, AUVEX_SOFTSYNTH_MASTERVOLUME, 200), AUVEX_CANCEL);
    EXPECT_EQ(a.get(synth, AUVEX_SOFTSYNTH_MASTERVOLUME, &value), AUVEX_CANCEL);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(a.get(synth, AUVEX_SOFTSYNTH_ENABLE, &value), AUVEX_INVALID_PARAMETER);
    EXPECT_EQ(a.set(synth, 6, 1), AUVEX_INVALID_PARAMETER);
    EXPECT_EQ(a.get(synth, AUVEX_SOFTSYNTH_VOLUME, nullptr), AUVEX_INVALID_PARAMETER);
    EXPECT_EQ(a.set(synth, AUVEX_SOFTSYNTH_VOLUME, 128), AUVEX_SUCCESS);
    EXPECT_EQ(a.get(synth, AUVEX_SOFTSYNTH_VOLUME, &value), AUVEX_SUCCESS);
    EXPECT_EQ(value, 128);
    EXPECT_EQ(a.set(synth, AUVEX_SOFTSYNTH_LATENCY, 80), AUVEX_SUCCESS);
    EXPECT_EQ(a.get(synth, AUVEX_SOFTSYNTH_LATENCY, &value), AUVEX_SUCCESS);
    EXPECT_EQ(value, 80);
    // A NULL handle is refused everywhere.
    EXPECT_EQ(a.set(nullptr, AUVEX_SOFTSYNTH_VOLUME, 1), AUVEX_INVALID_PARAMETER);
    EXPECT_EQ(a.send(nullptr, 0, 0x00903C64), AUVEX_INVALID_PARAMETER);
    EXPECT_EQ(a.flush(nullptr), AUVEX_INVALID_PARAMETER);
    EXPECT_EQ(a.free(nullptr), AUVEX_INVALID_PARAMETER);
}

TEST_F(AuvexLibraryTest, BankSlotsLoadUnloadAndRefuseMissingFiles)
{
    AuvexLibrary& a = Auvex();
    // A null path gets three different answers depending on the slot argument: success for -255,
    // cannot-open for 3 and cancel for -3.
    EXPECT_EQ(a.loadBank(synth, -255, nullptr), AUVEX_SUCCESS);
    EXPECT_EQ(a.loadBank(synth, 3, "/no/such/bank.sf2"), AUVEX_CANNOT_OPEN_SNDFONT);
    EXPECT_EQ(a.loadBank(synth, 3, nullptr), AUVEX_CANNOT_OPEN_SNDFONT);
    // The path is valid here, and the same file loads into slot 0 below, so the slot number alone
    // causes the refusal.
    EXPECT_EQ(a.loadBank(synth, 129, bankPath.c_str()), AUVEX_CANNOT_OPEN_SNDFONT);
    EXPECT_EQ(a.loadBank(synth, -3, nullptr), AUVEX_CANCEL);
    EXPECT_EQ(a.loadBank(synth, 0, bankPath.c_str()), AUVEX_SUCCESS);
    // A missing bank makes no synthesiser with its own output.
    EXPECT_EQ(a.init("/no/such/bank.sf2", 44100), nullptr);
    EXPECT_EQ(a.init(nullptr, 44100), nullptr);
    // A rate that cannot be rendered at makes none either.
    EXPECT_EQ(a.initCustom(bankPath.c_str(), 0, nullptr), nullptr);
}

TEST_F(AuvexLibraryTest, BankAndPatchListsReadSlotZeroAndPresetZeroForValuesOutOfRange)
{
    AuvexLibrary& a = Auvex();
    int32_t count = -1;
    HGLOBAL names = nullptr;
    ASSERT_EQ(a.bankInfo(synth, 500, 0, &count, &names), AUVEX_SUCCESS);
    // Asserted rather than expected, since NamesOf walks as many strings as count says.
    ASSERT_EQ(count, 129);
    std::vector<std::string> list = NamesOf(names, count);
    EXPECT_EQ(list[0], "Cambrel Sine");
    EXPECT_EQ(list[1], "Sine Tone");
    EXPECT_EQ(list[2], "N/A");
    // The list block belongs to the caller, who frees it once the names are copied.
    GlobalFree(names);
    names = nullptr;
    ASSERT_EQ(a.patchInfo(synth, 0, 0, 200, &count, &names), AUVEX_SUCCESS);
    ASSERT_EQ(count, 128);
    list = NamesOf(names, count);
    EXPECT_NE(list[69], "N/A");
    GlobalFree(names);
    // An empty slot lists nothing and leaves the arguments as they were.
    count = -1;
    names = nullptr;
    EXPECT_EQ(a.bankInfo(synth, 7, 0, &count, &names), AUVEX_CANCEL);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(a.bankInfo(synth, 0, 0, nullptr, &names), AUVEX_INVALID_PARAMETER);
}

TEST_F(AuvexLibraryTest, ADeviceLessSynthesiserListsNoSources)
{
    int32_t count = -1;
    // A non-null dummy handle, never locked or freed, so that the null check below proves the call
    // overwrote it.
    HGLOBAL names = reinterpret_cast<HGLOBAL>(1);
    EXPECT_EQ(Auvex().sources(synth, &count, &names), AUVEX_SUCCESS);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(names, nullptr);
    EXPECT_EQ(Auvex().sources(synth, nullptr, &names), AUVEX_INVALID_PARAMETER);
}

TEST_F(AuvexLibraryTest, PulledBuffersPlayTheQueuedNoteAndRefuseFewerThanTwoChannelsOrNoFrames)
{
    AuvexLibrary& a = Auvex();
    // The third channel starts at 1.0, so finding it silent later proves that the call cleared it
    // instead of skipping it.
    std::vector<float> l(441), r(441), extra(441, 1.0f);
    float* one[1] = {l.data()};
    float* three[3] = {l.data(), r.data(), extra.data()};
    EXPECT_EQ(a.buffer(synth, 1000, one, 1, 441), AUVEX_INVALID_PARAMETER);
    EXPECT_EQ(a.buffer(synth, 1000, three, 3, 0), AUVEX_INVALID_PARAMETER);
    EXPECT_EQ(a.buffer(synth, 1000, three, 3, -5), AUVEX_INVALID_PARAMETER);
    EXPECT_EQ(a.buffer(synth, 1000, nullptr, 2, 441), AUVEX_INVALID_PARAMETER);
    // Port 0, note-on key 69 velocity 127, due at 1000 plus the latency.
    ASSERT_EQ(a.send(synth, 1000, 0x0090457F), AUVEX_SUCCESS);
    EXPECT_EQ(a.buffer(synth, 1000, three, 3, 441), 441);
    EXPECT_EQ(Peak(l), 0.0);
    EXPECT_EQ(Peak(extra), 0.0);  // channels past the second stay silent
    // Continues where the block at 1000 ended, so the render has no gap in time.
    const std::vector<float> left = Pull(1010, 600);
    // Sample 13230 is 300 ms into the pull, or 1310 ms on the stamp scale. Measuring from there
    // leaves out the latency and the start of the note.
    EXPECT_GT(Peak(left, 13230, left.size()), 0.04);
    // Key 69 is 440 Hz, and 3 cents allow an error of about 0.76 Hz. The 300 ms measured hold some
    // 132 cycles.
    EXPECT_NEAR(Cents(ZeroCrossingHz(left, 13230, left.size()), 440.0), 0.0, 3.0);
}

TEST_F(AuvexLibraryTest, StampZeroSoundsTwoLatenciesFromNow)
{
    AuvexLibrary& a = Auvex();
    int32_t latency = 0;
    ASSERT_EQ(a.get(synth, AUVEX_SOFTSYNTH_LATENCY, &latency), AUVEX_SUCCESS);
    // The clock is read before the send, so time passing between the two calls can only move the
    // note later, never into the stretch expected to be silent.
    const int32_t now = a.systemTime();
    ASSERT_EQ(a.send(synth, 0, 0x00903C64), AUVEX_SUCCESS);
    // Silent until two latencies have passed, then the note sounds.
    const std::vector<float> before = Pull(now, 2 * latency - 20);
    EXPECT_EQ(Peak(before), 0.0);
    const std::vector<float> after = Pull(now + 2 * latency - 20, 300);
    EXPECT_GT(Peak(after), 0.02);
}

TEST_F(AuvexLibraryTest, FlushDropsMessagesNotYetDue)
{
    AuvexLibrary& a = Auvex();
    ASSERT_EQ(a.send(synth, 2000, 0x0090457F), AUVEX_SUCCESS);
    // Nothing has been pulled yet, so the note is still waiting in the queue when the flush comes.
    EXPECT_EQ(a.flush(synth), AUVEX_SUCCESS);
    EXPECT_EQ(Peak(Pull(2000, 300)), 0.0);
}

TEST_F(AuvexLibraryTest, TraceLevelZeroWritesNothingAndLevelOneOnlyFailures)
{
    AuvexLibrary& a = Auvex();
    // The capture works on the process's stderr descriptor, so it also catches what the loaded
    // library writes. Only one capture can be open at a time, so each is read before the next
    // begins.
    testing::internal::CaptureStderr();
    a.setDebugLevel(0);
    a.set(nullptr, AUVEX_SOFTSYNTH_VOLUME, 1);
    a.set(synth, AUVEX_SOFTSYNTH_VOLUME, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    a.setDebugLevel(1);
    // One call that succeeds and one that fails: the text must hold the failure's return line, but
    // neither a success line nor the header naming the function.
    a.set(synth, AUVEX_SOFTSYNTH_VOLUME, 1);
    a.set(nullptr, AUVEX_SOFTSYNTH_VOLUME, 1);
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_NE(text.find("\treturned AUVEX_INVALID_PARAMETER\n\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("AUVEX_SUCCESS"), std::string::npos) << text;
    EXPECT_EQ(text.find("--AUVEX_SetSoftSynthParameter--"), std::string::npos) << text;
    testing::internal::CaptureStderr();
    // At level 3 even a successful call is traced, with its name, its arguments and its result.
    a.setDebugLevel(3);
    a.set(synth, AUVEX_SOFTSYNTH_VOLUME, 1);
    const std::string all = testing::internal::GetCapturedStderr();
    EXPECT_NE(all.find("\t--AUVEX_SetSoftSynthParameter--\n\t\tparam = AUVEX_SOFTSYNTH_VOLUME\n\t\tvalue = 1\n"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("\treturned AUVEX_SUCCESS\n\n"), std::string::npos) << all;
    // Quiet again before TearDown, whose free call would otherwise be traced at level 3.
    a.setDebugLevel(0);
}

}  // namespace test_auvex_library_exports
