/*
 * Exercises the static StvMidiBinding in two ways: Attach is given tables of function pointers
 * built in the test, and Load is given driver libraries by name. A loaded fake driver counts the
 * calls it gets in a log, which the test fetches through an exported function and compares with
 * what the wrappers were asked to do. Module handle, entry table and remembered version outlive a
 * single test, so the fixture resets them before and after. A log pointer belongs to the library
 * and has to be read before Unload.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "velmar/playback/percussion_input_maps.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/playback/fake_midi_procs.h"
#include "velmar/playback/stv_midi_binding.h"
#include "win32/mmsystem.h"
#include "win32/winbase.h"

// Layout shared with the fake driver libraries. The log arrives as a pointer through
// GetProcAddress and a cast, so the compiler can't compare the two sides: field order, types and
// array sizes have to match the library's own definition, or the tests read the wrong bytes.
struct FakeMidiDriverCalls {
    int sysInit;
    int sysTerm;
    int killWithFlag;
    int echo;
    bool echoOn;
    uint8_t echoMap[128];
    int xmit;
    MIDIPACKET lastPacket;
    char initFolder[260];
};

namespace stv_midi_binding_test {

namespace {

using fake_midi_procs::FakeMidiModule;
using fake_midi_procs::MakeCompleteFakeMidiProcs;

// The driver table holds plain function pointers, which can't carry captured state, so the wanted
// answer travels through this variable. Set it before the wrapper is called.
uint32_t DriverAnswer = 0;
uint32_t AnswerResolution()
{
    return DriverAnswer;
}

// The folder of the test program, as it is spelled (mixed case included).
std::string ProgramFolder()
{
    char path[1024] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    return std::filesystem::path(path).parent_path().string();
}

// Finds the log of a library that is already in the process. GetModuleHandleA neither loads the
// library nor adds a reference, so the result dangles once the binding unloads it. Answers null
// when the library is absent or lacks the export.
FakeMidiDriverCalls* LoadedFakeLog(const char* name)
{
    HMODULE module = GetModuleHandleA(name);
    if (module == nullptr)
        return nullptr;
    using LogProc = FakeMidiDriverCalls* (*)();
    // The detour through void (*)() avoids the warning compilers give for a direct cast between
    // unrelated function types.
    auto log = reinterpret_cast<LogProc>(reinterpret_cast<void (*)()>(GetProcAddress(module, "FakeMidiDriverLog")));
    return log ? log() : nullptr;
}

// Brings the static binding back to an empty state around a test. The remembered kill version
// needs its own reset, since a new Attach does not replace it; without that, the first test to
// call StvKillMIDI would decide which kill entry later tests reach.
class MidiBinding : public ::testing::Test {
protected:
    void SetUp() override { StvMidiBinding::ForgetKillVersion(); }
    void TearDown() override
    {
        // Unload answers false when no driver is held, so tests that have already unloaded can
        // still end here.
        StvMidiBinding::Unload();
        StvMidiBinding::Detach();
        StvMidiBinding::ForgetKillVersion();
    }
};

}  // namespace

TEST_F(MidiBinding, ResolutionWithoutDriverIs1000)
{
    EXPECT_FALSE(StvMidiBinding::IsLoaded());
    EXPECT_EQ(StvMidiBinding::StvResoMIDI(), 1000u);
}

TEST_F(MidiBinding, ResolutionIsTheDriversUnlessItAnswersZero)
{
    StvMidiProcTable procs = MakeCompleteFakeMidiProcs();
    procs.StvResoMIDI = &AnswerResolution;
    ASSERT_TRUE(StvMidiBinding::Attach(FakeMidiModule(), procs));
    EXPECT_TRUE(StvMidiBinding::IsLoaded());

    struct Case {
        uint32_t driver;
        uint32_t answer;
    };
    // The table is attached once while the driver's answer changes between cases, so this also
    // shows that the resolution is asked anew on each call and not remembered from Attach. An
    // answer of 0 becomes 1000, which keeps later divisions by the resolution defined; 1 is passed
    // on as it is.
    for (const Case& c : {Case{960, 960}, Case{1, 1}, Case{0, 1000}, Case{44100, 44100}}) {
        DriverAnswer = c.driver;
        EXPECT_EQ(StvMidiBinding::StvResoMIDI(), c.answer) << c.driver;
    }
}

TEST_F(MidiBinding, IncompleteTableOrNoModuleLeavesTheBindingUnloaded)
{
    StvMidiProcTable incomplete = MakeCompleteFakeMidiProcs();
    // One missing required entry is enough to refuse the whole table; nothing of it stays
    // attached.
    incomplete.StvZeroQueue = nullptr;
    EXPECT_FALSE(incomplete.IsComplete());
    EXPECT_FALSE(StvMidiBinding::Attach(FakeMidiModule(), incomplete));
    EXPECT_FALSE(StvMidiBinding::IsLoaded());

    // The optional entries are not needed.
    StvMidiProcTable complete = MakeCompleteFakeMidiProcs();
    EXPECT_TRUE(complete.IsComplete());
    // Here the table is complete and the module is null, so it is the module alone that makes
    // Attach refuse.
    EXPECT_FALSE(StvMidiBinding::Attach(nullptr, complete));
    EXPECT_FALSE(StvMidiBinding::IsLoaded());
    EXPECT_EQ(StvMidiBinding::StvResoMIDI(), 1000u);
}

// Being loaded depends on the module handle and not on the table: after ResetProcs the module is
// still held, yet the wrapper finds no entry and answers 1000 instead of the driver's 480.
TEST_F(MidiBinding, ClearedTableAnswersTheDefaultWhileTheModuleIsHeld)
{
    StvMidiProcTable procs = MakeCompleteFakeMidiProcs();
    procs.StvResoMIDI = &AnswerResolution;
    DriverAnswer = 480;
    ASSERT_TRUE(StvMidiBinding::Attach(FakeMidiModule(), procs));
    StvMidiBinding::ResetProcs();
    EXPECT_TRUE(StvMidiBinding::IsLoaded());
    EXPECT_EQ(StvMidiBinding::StvResoMIDI(), 1000u);

    procs.Clear();
    EXPECT_EQ(procs.StvResoMIDI, nullptr);
    EXPECT_EQ(procs.StvGetMIDIIniFilePath, nullptr);
}

// Callers may use the wrappers without first asking IsLoaded. With no entry to call, they answer
// zero or false, and the null pointers passed here are not a problem because no driver receives
// them.
TEST_F(MidiBinding, EveryWrapperAnswersItsDefaultWithoutADriver)
{
    MIDIPACKET packet{};
    int16_t code = 5;
    EXPECT_EQ(StvMidiBinding::StvMIDIDriverVersion(nullptr, 0), 0u);
    EXPECT_FALSE(StvMidiBinding::StvGetUseVocatrix());
    EXPECT_FALSE(StvMidiBinding::StvSetSendBackDataON());
    EXPECT_FALSE(StvMidiBinding::StvSetSendBackDataOFF());
    EXPECT_EQ(StvMidiBinding::StvCountMIDIDevices(), 0);
    EXPECT_FALSE(StvMidiBinding::StvAllocMIDI(2, 100));
    EXPECT_FALSE(StvMidiBinding::StvFreeMIDI(2));
    EXPECT_FALSE(StvMidiBinding::StvRestoreMIDI());
    EXPECT_FALSE(StvMidiBinding::StvStartMIDI(true));
    EXPECT_FALSE(StvMidiBinding::StvStopMIDI());
    EXPECT_EQ(StvMidiBinding::StvErrorMIDI(&code), 0);
    EXPECT_FALSE(StvMidiBinding::StvReportMQ(2, nullptr, nullptr));
    EXPECT_FALSE(StvMidiBinding::StvRcv(&packet, false));
    EXPECT_FALSE(StvMidiBinding::StvXmit(2, &packet));
    EXPECT_FALSE(StvMidiBinding::StvXmitEmpty(false));
    EXPECT_EQ(StvMidiBinding::StvTimeMIDI(true), 0);
    EXPECT_EQ(StvMidiBinding::StvEtimeMIDI(2, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_FALSE(StvMidiBinding::Unload());
    // The old text must survive: without a driver the buffer is not even emptied, so a caller has
    // to give it a meaningful content beforehand.
    char buffer[16] = "kept";
    StvMidiBinding::StvGetMIDIIniFilePath(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "kept");
    // The timer value is remembered even so.
    StvMidiBinding::StvSetMIDITimer(1234);
    EXPECT_EQ(StvMidiBinding::GetLastMIDITimerSet(), 1234);
    // There is no result to compare for these two; they only have to return when the table has no
    // entry for them.
    StvMidiBinding::StvKillMIDI(true);
    StvMidiBinding::StvEchoMIDI(true);
}

// Load reports success as -1 and a refusal as a positive status, so the result can't be tested as
// a boolean.
TEST_F(MidiBinding, LoadAnswersByVersionMissingEntryAndMissingFile)
{
    struct Case {
        const char* name;
        int16_t status;
    };
    // The three libraries give one refusal by version (39), one by a missing entry (32) and one
    // success (-1). The expectations in the loop derive the loaded state from the status, so a new
    // case needs only its name and status.
    for (const Case& c : {Case{"FAKEMIDIOLD", 39}, Case{"FAKEMIDINOXMIT", 32}, Case{"FAKEMIDINEW", -1}}) {
        DWORD lastError = 0;
        EXPECT_EQ(StvMidiBinding::Load(c.name, false, &lastError), c.status) << c.name;
        EXPECT_EQ(StvMidiBinding::IsLoaded(), c.status == -1) << c.name;
        // A refused library is freed again.
        EXPECT_EQ(GetModuleHandleA(c.name) != nullptr, c.status == -1) << c.name;
        // Frees the library of the successful case, so that the next pass starts with nothing held
        // and the handle check below holds for all three cases.
        StvMidiBinding::Unload();
        EXPECT_EQ(GetModuleHandleA(c.name), nullptr) << c.name;
    }

    // With no file to open there is no library to judge, and the system's error code is handed out
    // through the last argument besides the status. Other callers here pass null for it.
    DWORD lastError = 0;
    EXPECT_EQ(StvMidiBinding::Load("NOSUCHMIDIDRIVER", false, &lastError), 41);
    EXPECT_NE(lastError, 0u);
    EXPECT_FALSE(StvMidiBinding::IsLoaded());
}

TEST_F(MidiBinding, ADriverWithoutTheOptionalEntriesLoadsAndAnswersDefaults)
{
    ASSERT_EQ(StvMidiBinding::Load("FAKEMIDINEW", false, nullptr), -1);
    EXPECT_FALSE(StvMidiBinding::StvGetUseVocatrix());
    EXPECT_EQ(StvMidiBinding::StvCountMIDIDevices(), 0);
    EXPECT_FALSE(StvMidiBinding::StvSetSendBackDataON());
    // This driver answers a resolution of 0.
    EXPECT_EQ(StvMidiBinding::StvResoMIDI(), 1000u);
    char buffer[16] = "kept";
    StvMidiBinding::StvGetMIDIIniFilePath(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "kept");

    // Fetched while the driver is still loaded. The count of 1 shows that Load itself initialises
    // the driver, once, with no further call from the test.
    FakeMidiDriverCalls* log = LoadedFakeLog("FAKEMIDINEW");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->sysInit, 1);
    EXPECT_TRUE(StvMidiBinding::Unload());
}

TEST_F(MidiBinding, AFullDriverIsCalledThroughTheWrappers)
{
    // The counter runs on for the whole process, so the test compares against its value before
    // Load and stays independent of the tests that ran earlier.
    const int32_t loadsBefore = CountPercussionInputMapLoads();
    ASSERT_EQ(StvMidiBinding::Load("FAKEMIDIFULL", false, nullptr), -1);
    EXPECT_EQ(CountPercussionInputMapLoads(), loadsBefore + 1);
    FakeMidiDriverCalls* log = LoadedFakeLog("FAKEMIDIFULL");
    ASSERT_NE(log, nullptr);

    EXPECT_EQ(StvMidiBinding::StvResoMIDI(), 960u);
    EXPECT_TRUE(StvMidiBinding::StvGetUseVocatrix());
    EXPECT_EQ(StvMidiBinding::StvCountMIDIDevices(), 3);
    EXPECT_TRUE(StvMidiBinding::StvSetSendBackDataOFF());
    EXPECT_EQ(StvMidiBinding::StvTimeMIDI(false), 77);
    char buffer[16] = {};
    StvMidiBinding::StvGetMIDIIniFilePath(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "fake.ini");

    // 0xC0 is a MIDI program change on the first channel, with the program number in the first
    // data byte. Finding 12 in the log shows that the packet's content reached the driver.
    MIDIPACKET packet{};
    packet.status = 0xC0;
    packet.data[0] = 12;
    EXPECT_TRUE(StvMidiBinding::StvXmit(2, &packet));
    EXPECT_EQ(log->lastPacket.data[0], 12);

    // The thru map: every channel plays out on itself while thru has no
    // table of its own.
    StvMidiBinding::StvEchoMIDI(true);
    EXPECT_TRUE(log->echoOn);
    // The first and last of the 128 entries stand for the identity map, in which entry n holds n.
    EXPECT_EQ(log->echoMap[0], 0);
    EXPECT_EQ(log->echoMap[127], 127);

    // A driver of this version takes the kill flag.
    StvMidiBinding::StvKillMIDI(true);
    EXPECT_EQ(log->killWithFlag, 1);

    EXPECT_TRUE(StvMidiBinding::Unload());
    EXPECT_EQ(GetModuleHandleA("FAKEMIDIFULL"), nullptr);
}

TEST_F(MidiBinding, AnOldDriversKillCallDropsTheFlag)
{
    // Static, because a lambda that becomes a plain function pointer can't capture locals. They
    // are zeroed on the next line so that a repeated run in the same process starts afresh.
    static int withFlag = 0;
    static int withoutFlag = 0;
    withFlag = withoutFlag = 0;
    StvMidiProcTable procs = MakeCompleteFakeMidiProcs();
    // The version picks the entry: 0x09020203 leads to the kill call without a flag, while
    // 0x09020204, used further down, is enough for the one that takes it. The two neighbours pin
    // the boundary exactly. Both entries are filled in, so a wrong choice shows up in the
    // counters.
    procs.StvMIDIDriverVersion = [](char*, unsigned) -> uint32_t { return 0x09020203; };
    procs.StvKillMIDI = [](bool) { ++withFlag; return true; };
    procs.StvKillMIDIPlain = []() { ++withoutFlag; return true; };
    ASSERT_TRUE(StvMidiBinding::Attach(FakeMidiModule(), procs));
    StvMidiBinding::StvKillMIDI(true);
    EXPECT_EQ(withFlag, 0);
    EXPECT_EQ(withoutFlag, 1);

    // The version is asked once per process: a newer table later is still
    // treated as the first one.
    procs.StvMIDIDriverVersion = [](char*, unsigned) -> uint32_t { return 0x09020204; };
    ASSERT_TRUE(StvMidiBinding::Attach(FakeMidiModule(), procs));
    StvMidiBinding::StvKillMIDI(false);
    // The second table reports the newer version, yet the plain counter goes from 1 to 2, because
    // the first answer is still remembered.
    EXPECT_EQ(withoutFlag, 2);
    StvMidiBinding::ForgetKillVersion();
    // With the remembered version dropped, this call asks the attached table again, gets
    // 0x09020204 and takes the entry with the flag.
    StvMidiBinding::StvKillMIDI(false);
    EXPECT_EQ(withFlag, 1);
}

// The folder part of the path keeps its case: a folder spelled in lower
// case letters is found only when it is not upper-cased.
TEST_F(MidiBinding, LoadKeepsTheCaseOfTheFolder)
{
    const std::string folder = ProgramFolder();
    const std::filesystem::path copyFolder =
        std::filesystem::temp_directory_path() / "stv_midi_binding_lower_case";
    std::filesystem::create_directories(copyFolder);
    // The copy has a mixed-case file name inside a lower-case folder, while Load is given the name
    // in capitals and without extension. It succeeds only if the folder is used as spelled and the
    // file name is matched loosely.
    std::filesystem::copy_file(std::filesystem::path(folder) / "FAKEMIDIFULL.so", copyFolder / "FakeMidiFull.so",
                               std::filesystem::copy_options::overwrite_existing);
    // The file name itself matches without regard to case.
    EXPECT_EQ(StvMidiBinding::Load((copyFolder / "FAKEMIDIFULL").string().c_str(), false, nullptr), -1);
    // The library is released before its file and folder are removed.
    StvMidiBinding::Unload();
    std::error_code ignored;
    std::filesystem::remove_all(copyFolder, ignored);
}

TEST_F(MidiBinding, TheRealDriverStartsWithMemoryPortsAndTheUsersFolder)
{
    StvSetManualTimerEvents(TRUE);
    StvUseMemoryMidi("Out A", "");
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "stv_midi_binding_user";
    std::error_code ignored;
    // Removed beforehand, so that finding the folder after Load proves that Load made it and not
    // an earlier run.
    std::filesystem::remove_all(folder, ignored);
    char saved[kFolderPathSize];
    // UserDataFolderPath is a global buffer that other code shares. It is saved whole and put back
    // at the end, and it has to be redirected before Load, which is when the folder is created.
    std::memcpy(saved, UserDataFolderPath, sizeof saved);
    std::snprintf(UserDataFolderPath, sizeof UserDataFolderPath, "%s", folder.string().c_str());

    ASSERT_EQ(StvMidiBinding::Load("StvMidi", false, nullptr), -1);
    // The user's data folder is made for the driver's INI file.
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(StvMidiBinding::StvResoMIDI(), 1000u);
    EXPECT_GE(StvMidiBinding::StvMIDIDriverVersion(nullptr, 0), kMidiOldestDriverVersion);
    char ini[260] = {};
    StvMidiBinding::StvGetMIDIIniFilePath(ini, sizeof ini);
    EXPECT_NE(std::string(ini).find("stv_midi_binding_user"), std::string::npos) << ini;
    // A second load stops the first driver before it starts again.
    EXPECT_EQ(StvMidiBinding::Load("StvMidi", false, nullptr), -1);
    // One Unload is enough after two loads: the binding holds a single driver and does not count
    // how often Load was called.
    EXPECT_TRUE(StvMidiBinding::Unload());
    EXPECT_FALSE(StvMidiBinding::IsLoaded());

    std::memcpy(UserDataFolderPath, saved, sizeof saved);
    StvUseMemoryMidi(nullptr, nullptr);
    std::filesystem::remove_all(folder, ignored);
}

TEST(MidiProfileInt, WritesTheNumberAsText)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "stv_midi_binding_profile.ini";
    // A file left by an earlier run could already hold the expected text, so it goes first.
    // Reading back as a string checks that the sign is written too.
    std::filesystem::remove(file);
    ASSERT_TRUE(WritePrivateProfileInt("SSYNTHDRVR", "Volume", -42, file.string().c_str()));
    char text[32] = {};
    GetPrivateProfileStringA("SSYNTHDRVR", "Volume", "", text, sizeof text, file.string().c_str());
    EXPECT_STREQ(text, "-42");
    std::filesystem::remove(file);
}

}  // namespace stv_midi_binding_test
