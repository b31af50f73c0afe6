// The settings of real-time transcription with logic of their own: which
// continuous data is kept, the chosen controllers, the split key typed as a
// note name, a tempo record's value at another tick rate, and the interval
// timer that paces the windows following a run.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "stv/midifile/capturio_options.h"
#include "stv/midifile/capturio_support.h"
#include "velmar/records/tempo_records.h"
#include "velmar/util/program_option_flags.h"
#include "win32/winbase.h"

namespace capturio_options_test {
namespace {

// One row of the table: flags and the four controller slots configure the options, status and
// data1 are the message asked about, and captured is the expected answer.
struct KindCase {
    const char* what;
    uint16_t flags;
    uint8_t controllers[4];
    uint8_t status;
    uint8_t data1;
    bool captured;
};

class CaptoContData : public ::testing::TestWithParam<KindCase> {};

constexpr uint16_t kOn = CaptoContDataOptions::kCaptureMask;
constexpr uint16_t kCtl = CaptoContDataOptions::kControllerMask;
constexpr uint16_t kAll = CaptoContDataOptions::kAllControllersMask;
constexpr uint16_t kPrg = CaptoContDataOptions::kProgramMask;
constexpr uint16_t kWheel = CaptoContDataOptions::kPitchWheelMask;
// Marks an empty controller slot. MIDI data bytes end at 127, so a slot holding 255 matches no
// controller a message can carry.
constexpr uint8_t kNone = 255;

}  // namespace

// The rows show the checks building on each other. The capture bit must be set, then the bit of
// the message's kind, and a controller must also be in a slot unless the all-controllers bit is
// set.
TEST_P(CaptoContData, DecidesWhichKindIsCaptured)
{
    const KindCase& c = GetParam();
    CaptoContDataOptions options;
    options.SetFlags(c.flags);
    // All four slots are written, the empty ones too, so that no row depends on what a new object
    // holds.
    for (int k = 0; k < 4; ++k)
        options.SetController(k, c.controllers[k]);
    EXPECT_EQ(options.IsCapturedKind(c.status, c.data1), c.captured) << c.what;
}

// Controllers 0 and 32, bank select, follow the program changes: with all controllers on, 93 is
// taken but 0 is not, and 32 gets in once kPrg is added. Naming 0 in a slot takes it without kPrg.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CaptoContData,
    ::testing::Values(KindCase{"capture off", kCtl | kAll, {7, kNone, kNone, kNone}, 0xB0, 7, false},
                      KindCase{"capture on, no kind", kOn, {7, kNone, kNone, kNone}, 0xB0, 7, false},
                      KindCase{"a chosen controller", kOn | kCtl, {7, kNone, kNone, kNone}, 0xB0, 7, true},
                      KindCase{"a controller not chosen", kOn | kCtl, {7, kNone, kNone, kNone}, 0xB0, 10, false},
                      KindCase{"every controller", kOn | kCtl | kAll, {kNone, kNone, kNone, kNone}, 0xB0, 93, true},
                      KindCase{"bank select without programs", kOn | kCtl | kAll, {kNone, kNone, kNone, kNone}, 0xB0,
                               0, false},
                      KindCase{"bank select with programs", kOn | kCtl | kAll | kPrg, {kNone, kNone, kNone, kNone},
                               0xB0, 32, true},
                      KindCase{"bank select chosen", kOn | kCtl, {0, kNone, kNone, kNone}, 0xB0, 0, true},
                      KindCase{"a program change", kOn | kPrg, {kNone, kNone, kNone, kNone}, 0xC0, 5, true},
                      KindCase{"the pitch wheel", kOn | kWheel, {kNone, kNone, kNone, kNone}, 0xE0, 0, true},
                      KindCase{"pressure not chosen", kOn | kWheel, {kNone, kNone, kNone, kNone}, 0xD0, 0, false}));

// Covers both argument checks and packing. A negative number is stored as 255, the empty mark, and
// reading a slot outside the four answers 255 as well. 200 is kept as given although no MIDI
// controller has that number.
TEST(CaptoContDataControllers, StoresOnlyValidSlotsAndPacksDistinctNumbers)
{
    CaptoContDataOptions options;
    options.SetController(0, 200);
    options.SetController(1, -5);
    options.SetController(9, 11);
    EXPECT_EQ(options.GetController(0), 200);
    EXPECT_EQ(options.GetController(1), 255);
    EXPECT_EQ(options.GetController(7), 255);
    // From here the slots are 255, 7, 64, 7. Packing closes the gap at the front and drops the
    // second 7, which leaves 7, 64, 255, 255.
    options.SetController(0, 255);
    options.SetController(1, 7);
    options.SetController(2, 64);
    options.SetController(3, 7);
    // Counts filled slots, not distinct numbers: the repeated 7 counts twice until the slots are
    // packed.
    EXPECT_EQ(options.CountControllers(), 3);
    options.CompactControllers();
    EXPECT_EQ(options.GetController(0), 7);
    EXPECT_EQ(options.GetController(1), 64);
    EXPECT_EQ(options.GetController(2), 255);
    EXPECT_EQ(options.GetController(3), 255);
}

// The object returned by GetCaptoContDataOptions and the program options array are two views of
// the same values: entry 376 holds the flags and the controller slots follow from 377. The array
// outlives the test, hence the reset at both ends.
TEST(CaptoContDataProgramOptions, TheProgramWideChoicesAreKeptInTheProgramOptions)
{
    ResetProgramOptions();
    EXPECT_EQ(GetCaptoContDataOptions().GetFlags(), 0);
    for (int k = 0; k < CaptoContDataOptions::kControllers; ++k)
        EXPECT_EQ(GetCaptoContDataOptions().GetController(k), 255) << "none chosen in a new installation " << k;

    // Changes go into the array...
    GetCaptoContDataOptions().SetKind(0xE0, true);
    // Slot k is entry 377 + k, so slot 2 shows up in entry 379.
    GetCaptoContDataOptions().SetController(2, 11);
    EXPECT_EQ(GetProgramOptionValue(376), CaptoContDataOptions::kPitchWheelMask);
    EXPECT_EQ(GetProgramOptionValue(379), 11);
    // ... and the array's values, as the settings file restores them, are
    // what the next run reads; unknown flag bits are not taken.
    SetProgramOptionValue(376, CaptoContDataOptions::kCaptureMask | CaptoContDataOptions::kControllerMask | 0x400);
    SetProgramOptionValue(377, 64);
    EXPECT_TRUE(GetCaptoContDataOptions().IsFlagA());
    EXPECT_EQ(GetCaptoContDataOptions().GetFlags(),
              CaptoContDataOptions::kCaptureMask | CaptoContDataOptions::kControllerMask);
    // 64 was put into slot 0 through entry 377. Controller 7 is refused below because it is in no
    // slot and the all-controllers bit is not set.
    EXPECT_TRUE(GetCaptoContDataOptions().IsCapturedKind(0xB0, 64));
    EXPECT_FALSE(GetCaptoContDataOptions().IsCapturedKind(0xB0, 7));

    // A copy is a value of its own.
    CaptoContDataOptions copy = GetCaptoContDataOptions();
    copy.Clear();
    EXPECT_EQ(GetProgramOptionValue(377), 64);
    ResetProgramOptions();
}

// In a tapped run the pedal is beat input, so it must not also end up in the music as controller
// data. The test needs the default capture options, whose tap trigger is this pedal, and puts them
// back at the end because they are shared.
TEST(CaptoContDataPackets, TheTapPedalOfATappedRunIsNeverStored)
{
    GetCaptureOptions() = CaptureOptions();
    GetCaptureOptions().clickBeats = false;
    CaptoContDataOptions options;
    options.SetFlags(kOn | kCtl | kAll);
    MIDIPACKET pedal{};
    pedal.status = 0xB0;
    pedal.data[0] = 64;
    // The release, value 0, must be left out as well as the press. A comparison with the trigger's
    // exact value would let it through.
    for (uint8_t value : {uint8_t(127), uint8_t(0)}) {
        pedal.data[1] = value;
        EXPECT_FALSE(options.IsCapturedPacket(pedal)) << int(value);
    }
    pedal.data[0] = 7;
    EXPECT_TRUE(options.IsCapturedPacket(pedal));
    // With clicked beats nobody taps, so the same pedal is ordinary controller data and the
    // all-controllers flag takes it.
    GetCaptureOptions().clickBeats = true;
    pedal.data[0] = 64;
    EXPECT_TRUE(options.IsCapturedPacket(pedal));
    GetCaptureOptions() = CaptureOptions();
}

// C4 is key 60, so A0 is 60 - 48 + 9 = 21 and G9 is 60 + 60 + 7 = 127, the last key. G#9 would be
// 128 and falls back to 60. Plain digits are read as a key number.
TEST(SplitKeyName, ANameOutsideTheKeysOrUnreadableStoresMiddleC)
{
    const struct {
        const char* text;
        int32_t key;
    } cases[] = {{"C4", 60}, {"A0", 21}, {"G9", 127}, {"G#9", 60}, {"xyz", 60}, {"", 60}, {"48", 48}};
    for (const auto& c : cases)
        EXPECT_EQ(SplitKeyFromName(c.text), c.key) << c.text;
}

// The value is left alone when the record has no tick rate (0), has the wanted rate already, or is
// relative. Otherwise it is scaled by old rate over new, dropping the fraction: 1001 * 1000 / 3000
// = 333.67 gives 333.
TEST(TempoForTickRate, ConvertsOnlyARateStoredAtAnotherTickRate)
{
    const struct {
        TempoDef record;
        int16_t rate;
        int32_t value;
    } cases[] = {
        {TempoDef(0, 1000, 0, 0), 500, 1000},
        {TempoDef(0, 1000, 500, 0), 500, 1000},
        {TempoDef(0, 1000, 1000, kTempoDefRelative), 500, 1000},
        {TempoDef(0, 1001, 1000, 0), 3000, 333},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TempoValueForTickRate(c.record, c.rate), c.value);
}

// A new timer is due at its first question, here at 100000. After that 49 ms are too few and 50
// are enough. A count lower than the last one, 7 after 100050, means the counter restarted; the
// timer is due at once and measures from 7 on, so asking again at 7 answers no.
TEST(IntervalTimerTest, IsDueOncePerIntervalAndAtOnceAfterTheTickCountRestarted)
{
    IntervalTimer timer(50);
    StvSetTickCountOverride(100000);
    EXPECT_TRUE(timer.IsDue());
    StvSetTickCountOverride(100049);
    EXPECT_FALSE(timer.IsDue());
    StvSetTickCountOverride(100050);
    EXPECT_TRUE(timer.IsDue());
    StvSetTickCountOverride(7);
    EXPECT_TRUE(timer.IsDue());
    EXPECT_FALSE(timer.IsDue());
    // The override applies to the whole process, so it must not stay at 7 for the tests that
    // follow.
    StvSetTickCountOverride(0);
}

}  // namespace capturio_options_test

#include "stv/midifile/instrument_list_refresh.h"
#include "stv/mixer/instrument_list_window.h"
#include "velmar/mixer/mixer_controller.h"

namespace capturio_options_test {
namespace {

// Stands in for the mixer and records each notice with its value, so that a test can compare the
// calls and their order.
struct HeardMixer : MixerController {
    void NotifyPlaybackRunning(bool running, int32_t value) override { heard.push_back({running, value}); }
    std::vector<std::pair<bool, int32_t>> heard;
};

}  // namespace

TEST(InstrumentListNotices, TheMixerHearsPlaybackRunningAndNothingHappensWithoutIt)
{
    // With neither receiver set, the first notice has to return without calling anything. The
    // instrument list stays null throughout, so the mixer alone is observed.
    SetMixerController(nullptr);
    SetInstrumentList(nullptr);
    TellInstrumentListPlaybackRunning(true);
    HeardMixer mixer;
    SetMixerController(&mixer);
    TellInstrumentListPlaybackRunning(true);
    TellInstrumentListPlaybackRunning(false);
    // The mixer is a local object; the global pointer has to be cleared before it is destroyed.
    SetMixerController(nullptr);
    // Two entries, not three: the notice sent before the mixer was registered is not delivered
    // later.
    EXPECT_EQ(mixer.heard, (std::vector<std::pair<bool, int32_t>>{{true, 0}, {false, 0}}));
}

}  // namespace capturio_options_test

#include "../markingtools/scripted_dialogs.h"
#include "stv/midifile/capto_split_point.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/options/transcription_record_mode.h"

namespace capturio_options_test {

// The rows build on each other, since settings are not reset between them. E3 stores 52. A9 would
// be key 129, so OK stores 60 and still answers true. C2 is cancelled and must leave the 60 and
// the mode 1 of the row before.
TEST(SplitPointDialog, OkStoresTheTypedKeyAndTheFixedSplitCancelChangesNothing)
{
    scripted_dialogs::ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    GetQuantizeSettings() = QuantizeSettings();
    SetTranscriptionRecordMode(0);
    std::string shown;
    const struct {
        const char* typed;
        int button;
        bool answer;
        int32_t key;
        int32_t mode;
    } cases[] = {{"E3", IDOK, true, 52, 1}, {"A9", IDOK, true, 60, 1}, {"C2", IDCANCEL, false, 60, 1}};
    for (const auto& c : cases) {
        // The script is queued before the dialog opens, because RunSplitPointDialog returns only
        // with the answer. The lambda runs inside that call, so its references to c and shown are
        // still valid.
        dialogs.Then([&](HWND dialog) {
            shown = scripted_dialogs::ScriptedDialogs::Text(dialog, kSplitPointNameItem);
            SetDlgItemTextA(dialog, kSplitPointNameItem, c.typed);
            scripted_dialogs::ScriptedDialogs::Press(dialog, c.button);
        });
        EXPECT_EQ(RunSplitPointDialog(nullptr), c.answer) << c.typed;
        EXPECT_EQ(GetQuantizeSettings().splitKeyNumber, c.key) << c.typed;
        EXPECT_EQ(GetTranscriptionRecordMode(), c.mode) << c.typed;
    }
    // The text comes from the last row, read before C2 was typed over it. The stored key was then
    // the 60 left by A9, which is shown as C4.
    EXPECT_EQ(shown, "C4") << "the dialog shows the stored key";
    GetQuantizeSettings() = QuantizeSettings();
    SetTranscriptionRecordMode(0);
}

}  // namespace capturio_options_test

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "stv/options/program_options.h"

namespace capturio_options_test {
namespace {

// The program's preferences written to a settings file of the test's own.
class CaptureTriggerOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's folder.
        folder_ = std::filesystem::temp_directory_path() / ("stv_capture_triggers_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        // The global path must be copied before the next line overwrites it, or TearDown would
        // have nothing to go back to.
        std::snprintf(savedIni_, sizeof savedIni_, "%s", ProgramIniPath);
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", (folder_ / "Vistel.ini").string().c_str());
        ResetProgramOptions();
        GetCaptureOptions() = CaptureOptions();
    }
    void TearDown() override
    {
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", savedIni_);
        ResetProgramOptions();
        GetCaptureOptions() = CaptureOptions();
        // With an error code remove_all does not throw, so a folder that cannot be deleted does
        // not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::filesystem::path folder_;
    char savedIni_[260] = {};
};

}  // namespace

TEST_F(CaptureTriggerOptions, TheTriggersAndTheMeterKeysComeBackFromTheSettingsFile)
{
    CaptureOptions& options = GetCaptureOptions();
    options.startTrigger = {0, 0xB1, 67, 127, 0, 0, 0};
    options.tapTrigger = {0, 0x99, 36, 100, 1536, 512, 1};
    options.meterKeys[0] = {0, 0x90, 48, 1, 1024, 256, 0};
    options.meterKeys[1] = {0, 0x90, 50, 1, 1536, 512, 0};
    options.meterKeys[2] = {0, 0xC0, 5, 0, 2048, 1024, 0};
    options.meterKeysOn = true;
    // options refers to the live settings, which are about to be reset and reloaded, so the
    // comparison needs a copy.
    const CaptureOptions saved = options;
    ASSERT_TRUE(SaveProgramOptions(true));

    // Without this reset the checks would pass even if loading read nothing.
    GetCaptureOptions() = CaptureOptions();
    ASSERT_TRUE(LoadProgramOptions());
    EXPECT_EQ(options.startTrigger, saved.startTrigger);
    EXPECT_EQ(options.tapTrigger, saved.tapTrigger);
    for (int k = 0; k < kCaptureMeterKeys; ++k)
        EXPECT_EQ(options.meterKeys[k], saved.meterKeys[k]) << "meter key " << k;
    EXPECT_TRUE(options.meterKeysOn);

    // Switched off and saved again, the keys stay but are not used.
    options.meterKeysOn = false;
    ASSERT_TRUE(SaveProgramOptions(true));
    // Switched on in memory only, so the false expected after loading can come from nowhere but
    // the file.
    options.meterKeysOn = true;
    ASSERT_TRUE(LoadProgramOptions());
    EXPECT_FALSE(options.meterKeysOn);
    EXPECT_EQ(options.meterKeys[2], saved.meterKeys[2]);
}

// Each row writes two valid triggers to the array, spoils one slot, puts other triggers in force
// and loads. Each trigger is accepted or refused as a whole and on its own: a bad tap trigger
// leaves the start trigger to be taken.
TEST_F(CaptureTriggerOptions, AStoredTriggerThatCouldNotStartOrBeatTheRunKeepsTheCurrentOne)
{
    const CaptureTrigger start = GetCaptureOptions().startTrigger;
    const CaptureTrigger tap = GetCaptureOptions().tapTrigger;
    const int32_t* startSlots = kCaptureTriggerSlots[0];
    const int32_t* tapSlots = kCaptureTriggerSlots[1];
    const struct {
        const char* what;
        int32_t slot;
        int32_t value;
        bool startTaken;
        bool tapTaken;
    } cases[] = {
        {"a start trigger without a status byte", startSlots[0], 0x40, false, true},
        {"a tap trigger without a status byte", tapSlots[0], 0, true, false},
        {"a tap trigger without a beat length", tapSlots[3], 0, true, false},
        {"a negative beat length", tapSlots[3], -1024, true, false},
        {"a negative subdivision", tapSlots[4], -2, true, false},
        {"a tap trigger without a subdivision", tapSlots[4], 0, true, true},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> array(kProgramOptionsArraySize, 0);
        GetCaptureOptions().startTrigger = {0, 0xB2, 20, 1, 0, 0, 0};
        GetCaptureOptions().tapTrigger = {0, 0x92, 40, 1, 512, 128, 0};
        GetProgramOptionsArray(array.data());
        const CaptureTrigger storedStart = GetCaptureOptions().startTrigger;
        CaptureTrigger storedTap = GetCaptureOptions().tapTrigger;
        if (c.slot == tapSlots[4]) {
            // Matters for the value 0, which is accepted: the loaded trigger then differs from the
            // written one in its subdivision. For -2 the whole trigger is refused and storedTap is
            // not compared.
            storedTap.subdivision = int16_t(c.value);
        }
        array[size_t(c.slot)] = c.value;
        // The triggers in force must differ from those in the array, or a refused trigger would
        // look the same as an accepted one.
        GetCaptureOptions().startTrigger = start;
        GetCaptureOptions().tapTrigger = tap;
        SetProgramOptionsFromArray(array.data());
        if (c.startTaken) {
            EXPECT_EQ(GetCaptureOptions().startTrigger, storedStart) << c.what;
        } else {
            EXPECT_EQ(GetCaptureOptions().startTrigger, start) << c.what;
        }
        if (c.tapTaken) {
            EXPECT_EQ(GetCaptureOptions().tapTrigger, storedTap) << c.what;
        } else {
            EXPECT_EQ(GetCaptureOptions().tapTrigger, tap) << c.what;
        }
    }
}

namespace {

// An entry of the options array as the settings file holds it, ten entries
// to a key.
int32_t StoredEntry(const std::filesystem::path& ini, int32_t index)
{
    std::ifstream in(ini);
    // Entry 376 is in the line starting "g370=", at position 6, so the loop below reads seven
    // values and keeps the last. The equals sign keeps "g10" from matching "g100".
    const std::string key = "g" + std::to_string(index / 10 * 10) + "=";
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0)
            continue;
        std::istringstream values(line.substr(key.size()));
        int32_t value = 0;
        for (int k = 0; k <= index % 10; ++k)
            values >> value;
        return value;
    }
    // Returned when the file or the key is not there; no check expects this number, so the calling
    // test fails.
    return -99999;
}

}  // namespace

TEST_F(CaptureTriggerOptions, TheRunsOtherOptionsComeBackFromTheSettingsFile)
{
    const CaptureOptions defaults;
    CaptureOptions& options = GetCaptureOptions();
    // Flipping the default, rather than naming a value, keeps the saved option different from it
    // even if the default changes.
    options.clickBeats = !defaults.clickBeats;
    options.playStaves = !defaults.playStaves;
    options.beatSource = kCaptureBeatsExternalClock;
    options.startMode = 0;
    options.recordChannel = 128;
    options.followMusic = !defaults.followMusic;
    options.showWindow = !defaults.showWindow;
    options.clickTempo = 132;
    options.useOwnTempo = !defaults.useOwnTempo;
    options.tieOver = !defaults.tieOver;
    const CaptureOptions saved = options;
    ASSERT_TRUE(SaveProgramOptions(true));
    // Looks into the file itself, since a save and a load that agreed on a wrong entry would still
    // pass the comparisons below.
    EXPECT_EQ(StoredEntry(folder_ / "Vistel.ini", kOptionShowCaptureWindow), 0);
    EXPECT_EQ(StoredEntry(folder_ / "Vistel.ini", kOptionCaptureClickTempo), 132);

    options = CaptureOptions();
    ASSERT_TRUE(LoadProgramOptions());
    EXPECT_EQ(options.clickBeats, saved.clickBeats);
    EXPECT_EQ(options.playStaves, saved.playStaves);
    EXPECT_EQ(options.beatSource, saved.beatSource);
    EXPECT_EQ(options.startMode, saved.startMode);
    EXPECT_EQ(options.recordChannel, saved.recordChannel);
    EXPECT_EQ(options.followMusic, saved.followMusic);
    EXPECT_EQ(options.showWindow, saved.showWindow);
    EXPECT_EQ(options.clickTempo, saved.clickTempo);
    EXPECT_EQ(options.useOwnTempo, saved.useOwnTempo);
    EXPECT_EQ(options.tieOver, saved.tieOver);

    // And back to the defaults, saved over the file.
    options = CaptureOptions();
    ASSERT_TRUE(SaveProgramOptions(true));
    // The other way round: memory holds the changed values, so the defaults can only come from the
    // file.
    options = saved;
    ASSERT_TRUE(LoadProgramOptions());
    EXPECT_EQ(options.showWindow, defaults.showWindow);
    EXPECT_EQ(options.tieOver, defaults.tieOver);
    EXPECT_EQ(options.beatSource, defaults.beatSource);
    EXPECT_EQ(options.startMode, defaults.startMode);
    EXPECT_EQ(options.recordChannel, defaults.recordChannel);
}

// A refused entry leaves the current value: 3 and -1 as beat source keep 2, and channels 129 and
// -3 keep 9. The click tempo is partly adjusted instead: 0 becomes 1 and 0x10000 + 96 is cut to
// its low 16 bits, 96, while -60 keeps 75.
TEST_F(CaptureTriggerOptions, AStoredRunOptionTheRunCannotUseKeepsTheCurrentOne)
{
    const struct {
        const char* what;
        int32_t slot;
        int32_t value;
        // A pointer to member, so that one loop can check a different field in each row.
        int32_t CaptureOptions::*field;
        int32_t expected;
    } cases[] = {
        {"a beat source past the playback one", kOptionCaptureBeatSource, 3, &CaptureOptions::beatSource, 2},
        {"a negative beat source", kOptionCaptureBeatSource, -1, &CaptureOptions::beatSource, 2},
        {"a known beat source", kOptionCaptureBeatSource, 0, &CaptureOptions::beatSource, 0},
        {"an unknown start mode", kOptionCaptureStartMode, 9, &CaptureOptions::startMode, 3},
        {"a known start mode", kOptionCaptureStartMode, 1, &CaptureOptions::startMode, 1},
        {"a channel past the last input channel", kOptionCaptureRecordChannel, 129, &CaptureOptions::recordChannel, 9},
        {"a negative channel", kOptionCaptureRecordChannel, -3, &CaptureOptions::recordChannel, 9},
        {"the last input channel", kOptionCaptureRecordChannel, 128, &CaptureOptions::recordChannel, 128},
        {"a negative click tempo", kOptionCaptureClickTempo, -60, &CaptureOptions::clickTempo, 75},
        {"a click tempo of 0", kOptionCaptureClickTempo, 0, &CaptureOptions::clickTempo, 1},
        {"a click tempo kept in 16 bits", kOptionCaptureClickTempo, 0x10000 + 96, &CaptureOptions::clickTempo, 96},
    };
    for (const auto& c : cases) {
        CaptureOptions& options = GetCaptureOptions();
        options = CaptureOptions();
        std::vector<int32_t> array(kProgramOptionsArraySize, 0);
        GetProgramOptionsArray(array.data());
        array[size_t(c.slot)] = c.value;
        // These are set after the array was filled, so they are the values in force when it is
        // loaded and the ones a refused entry must leave.
        options.beatSource = kCaptureBeatsFollowPlayback;
        options.startMode = 3;
        options.recordChannel = 9;
        options.clickTempo = 75;
        SetProgramOptionsFromArray(array.data());
        EXPECT_EQ(options.*c.field, c.expected) << c.what;
    }
}

}  // namespace capturio_options_test
