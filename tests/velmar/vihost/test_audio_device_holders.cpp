// The recording holder's device choice and names, the shared sound output,
// and the audio device settings kept in the MIDI driver's INI file.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "velmar/playback/fake_midi_procs.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/temp_folder.h"
#include "velmar/vihost/audio_device_settings.h"
#include "velmar/vihost/audio_recording_mech.h"
#include "velmar/util/zalib/ptr_array.h"
#include "win32/dsound.h"
#include "win32/winbase.h"
#include "zalib/sound_in.h"
#include "zalib/sound_out_dx.h"
#include "zalib/stereo_effect.h"

namespace test_audio_device_holders {

// An input device that answers from its fields and counts what it is asked.
class ScriptedInput : public zaLib::SoundIn {
public:
    // The tests configure the fields below through a raw pointer after construction, then hand the
    // object to an AudioRecordingMech. No test deletes it, and the pointer is read only while that
    // holder is in scope.
    ScriptedInput() : SoundIn(nullptr) {}
    void GetDeviceName(zaLib::CharString& name) override { name = current.c_str(); }
    void GetSelectedDeviceName(zaLib::CharString& name) override { name = selectedName.c_str(); }
    // Every requested name is recorded and becomes the current one even when selectAnswer is
    // false, so selections lists requests, not successes.
    bool SelectDevice(const zaLib::CharString& name) override
    {
        selections.push_back(name.GetText());
        current = name.GetText();
        return selectAnswer;
    }
    // Each entry is a new CharString that this class neither keeps nor frees. The answer is the
    // number of scripted names, which equals the list's own count only when the list came in
    // empty.
    int32_t GetDeviceList(PtrArray& list) override
    {
        ++listReads;
        for (const std::string& n : names)
            list.Add(0, new zaLib::CharString(n.c_str()));
        return int32_t(names.size());
    }
    bool IsRunning() override { return runningNow; }
    // The rate is stored in the inherited sampleRate before the answer is given, so a scripted
    // failure leaves it changed too.
    bool Open(float rate) override
    {
        ++opens;
        sampleRate = rate;
        return openAnswer;
    }
    bool Close() override { return true; }
    // Start and Stop switch runningNow, so IsRunning agrees with the last of the two calls.
    bool Start() override
    {
        ++starts;
        runningNow = true;
        return true;
    }
    bool Stop() override
    {
        ++stops;
        runningNow = false;
        return true;
    }

    // Both names begin as the primary input, the one combination for which the holder's
    // constructor goes looking for another device. A test that wants the constructor to leave the
    // device alone changes either of them.
    std::string current = kPrimaryInputDeviceName;
    std::string selectedName = kPrimaryInputDeviceName;
    std::vector<std::string> names;
    std::vector<std::string> selections;
    bool selectAnswer = true;
    bool openAnswer = true;
    bool runningNow = false;
    int listReads = 0;
    int opens = 0;
    int starts = 0;
    int stops = 0;
};

// The choice is made inside the constructor, so the expectations follow it directly. The list's
// first entry is the primary input itself and is passed over, "Desk Microphone" is taken, and
// "Line In" is never tried.
TEST(RecordingHolder, ThePrimaryInputIsReplacedByTheFirstRealDeviceOfTheList)
{
    auto* input = new ScriptedInput();
    input->names = {kPrimaryInputDeviceName, "Desk Microphone", "Line In"};
    AudioRecordingMech mech(input);
    EXPECT_EQ(input->selections, std::vector<std::string>{"Desk Microphone"});
    EXPECT_EQ(input->listReads, 1);
}

// One name that differs from the primary input is enough to stop the replacement. The first case
// changes the name in use, the second the selected name.
TEST(RecordingHolder, ADeviceOtherThanThePrimaryOneIsKeptAndTheListIsNotRead)
{
    struct Case {
        const char* current;
        const char* selected;
    } cases[] = {{"Desk Microphone", kPrimaryInputDeviceName}, {kPrimaryInputDeviceName, "Line In"}};
    for (const Case& c : cases) {
        auto* input = new ScriptedInput();
        input->current = c.current;
        input->selectedName = c.selected;
        input->names = {kPrimaryInputDeviceName, "Desk Microphone"};
        AudioRecordingMech mech(input);
        EXPECT_TRUE(input->selections.empty()) << c.current;
        // Zero reads show that the names are compared before the list is asked for, not that the
        // list was read and then ignored.
        EXPECT_EQ(input->listReads, 0) << c.current;
    }
}

// The only entry is the primary input, so after passing over it nothing is left to choose and
// SelectDevice is not called.
TEST(RecordingHolder, AListWithoutARealDeviceLeavesTheCurrentOne)
{
    auto* input = new ScriptedInput();
    input->names = {kPrimaryInputDeviceName};
    AudioRecordingMech mech(input);
    EXPECT_TRUE(input->selections.empty());
}

TEST(RecordingHolder, ThePrimaryInputCannotBeSelectedByName)
{
    auto* input = new ScriptedInput();
    // With a current device other than the primary one the constructor selects nothing, so
    // whatever turns up in selections comes from SetDeviceName.
    input->current = "Line In";
    AudioRecordingMech mech(input);
    EXPECT_FALSE(mech.SetDeviceName(kPrimaryInputDeviceName));
    // The refusal happens in the holder: the device is never asked, although its scripted answer
    // would have been true.
    EXPECT_TRUE(input->selections.empty());
    EXPECT_TRUE(mech.SetDeviceName("Desk Microphone"));
    EXPECT_EQ(input->selections, std::vector<std::string>{"Desk Microphone"});
    zaLib::CharString name;
    // The holder reports what the device answers, and ScriptedInput made the name current when it
    // was selected.
    EXPECT_TRUE(mech.GetDeviceName(name));
    EXPECT_STREQ(name.GetText(), "Desk Microphone");
}

TEST(RecordingHolder, WithoutADeviceTheNamesAnswerFalseAndEmpty)
{
    AudioRecordingMech mech(nullptr);
    // The text set beforehand tells a name that was emptied from one that was left untouched.
    zaLib::CharString name("kept");
    EXPECT_FALSE(mech.GetDeviceName(name));
    EXPECT_STREQ(name.GetText(), "");
    EXPECT_FALSE(mech.SetDeviceName("Desk Microphone"));
    EXPECT_FALSE(mech.StartMonitoring(44100.0f));
    EXPECT_FLOAT_EQ(mech.GetInputSampleRate(), 0.0f);
    EXPECT_FALSE(mech.SelectDeviceByName("Desk Microphone"));
    EXPECT_FALSE(mech.SetDeviceRunning(true));
}

// The defaults are read from the one object the whole process shares, so they hold only while no
// test run earlier in the same process has changed it.
TEST(RecordingHolder, TheProgramsHolderIsMadeOnceAndKeepsTheRecordingDefaults)
{
    AudioRecordingMech* mech = GetRecordingMech();
    ASSERT_NE(mech, nullptr);
    EXPECT_EQ(GetRecordingMech(), mech);
    EXPECT_FALSE(mech->IsMonitoring());
    EXPECT_FALSE(mech->IsRecordingActive());
    // Before any take the end time is -1, which keeps it apart from a take ending at time 0.
    EXPECT_EQ(mech->GetRecordingEnd(), -1);
    EXPECT_FLOAT_EQ(mech->GetRecordingRate(), 44100.0f);
    EXPECT_TRUE(mech->IsMono());
    // While the start is held, StartRecording succeeds without starting the input device. Code
    // that wants the device to run has to call SetStartHeld(false) first.
    EXPECT_TRUE(mech->IsStartHeld());
    ASSERT_NE(mech->GetEffect(), nullptr);
    EXPECT_EQ(mech->GetEffect()->GetKind(), 4);
}

TEST(SharedSoundOut, TwoRequestsShareOneDeviceOpenedOnce)
{
    StvUseTestSoundDevices("Desk Speakers", "Desk Microphone");
    std::shared_ptr<zaLib::SoundOutDx> first = GetSharedSoundOut();
    ASSERT_NE(first, nullptr);
    // Both counts are taken after the first request and compared relatively, so it doesn't matter
    // whether the device existed before this test or how many references are held elsewhere. The
    // second request may add one reference and no enumeration.
    const int enumerations = StvTestSoundEnumerations(FALSE);
    const long uses = first.use_count();
    std::shared_ptr<zaLib::SoundOutDx> second = GetSharedSoundOut();
    EXPECT_EQ(second.get(), first.get());
    EXPECT_EQ(first.use_count(), uses + 1);
    EXPECT_EQ(StvTestSoundEnumerations(FALSE), enumerations);
    EXPECT_TRUE(IsSharedSoundOutReady());
    StvUseTestSoundDevices(nullptr, nullptr);
}

TEST(SharedSoundOut, ADeviceAHolderClosedIsNotReadyAndTheNextRequestOpensItAgain)
{
    StvUseTestSoundDevices("Desk Speakers", "Desk Microphone");
    // A device left from an earlier request would carry over into this test, so it is released
    // before the first request here.
    ReleaseSharedSoundOut();
    std::shared_ptr<zaLib::SoundOutDx> device = GetSharedSoundOut();
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(IsSharedSoundOutReady());
    ASSERT_TRUE(device->IsOpen());
    // The device is closed directly by one of its holders, not through the shared functions.
    // Readiness therefore has to follow the device's real state and not a flag set when it was
    // opened.
    device->Close();
    EXPECT_FALSE(IsSharedSoundOutReady());
    std::shared_ptr<zaLib::SoundOutDx> again = GetSharedSoundOut();
    // The same object is opened again and not replaced, so holders that kept their pointer across
    // the close go on with a working device.
    EXPECT_EQ(again.get(), device.get());
    EXPECT_TRUE(again->IsOpen());
    EXPECT_TRUE(IsSharedSoundOutReady());
    // Both local references go before the release, so this test doesn't keep the device alive past
    // it.
    again.reset();
    device.reset();
    // Later tests make their own on their own devices.
    ReleaseSharedSoundOut();
    StvUseTestSoundDevices(nullptr, nullptr);
}

// ---- Device settings -------------------------------------------------------------

std::string& IniPathForTest()
{
    // The driver procedure installed in SetUp is a lambda without captures, so it can't carry the
    // path itself and reads it from this static. SetUp has to fill it before any settings call.
    static std::string path;
    return path;
}

// Gives each test its own folder and a fake driver that answers with an INI path inside it. The
// settings code finds its file by asking the driver, so reading and writing stay within that
// folder.
class DeviceSettingsIni : public TempFolderTest {
protected:
    DeviceSettingsIni() : TempFolderTest("device_settings") {}
    void SetUp() override
    {
        TempFolderTest::SetUp();
        IniPathForTest() = WinPath("STVMIDI.INI");
        // The table starts complete and only the path procedure is replaced, so the other entries
        // keep their fake versions.
        StvMidiProcTable procs = fake_midi_procs::MakeCompleteFakeMidiProcs();
        procs.StvGetMIDIIniFilePath = [](char* buffer, unsigned size) -> int32_t {
            // strncpy leaves the buffer without a terminator when the path fills it, hence the
            // explicit zero in the last place. The size must be at least 1. The answer is the
            // length without the terminator, after any cut.
            std::strncpy(buffer, IniPathForTest().c_str(), size - 1);
            buffer[size - 1] = 0;
            return int32_t(std::strlen(buffer));
        };
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // the driver attached.
        ASSERT_TRUE(StvMidiBinding::Attach(fake_midi_procs::FakeMidiModule(), procs));
    }
    void TearDown() override
    {
        // The binding is shared by the whole process. Without this, the tests below that need the
        // driver to be absent would find it still loaded.
        StvMidiBinding::Detach();
        TempFolderTest::TearDown();
    }
    void WriteIni(const std::string& text) { WriteFile("STVMIDI.INI", text); }
    std::string ReadKey(const char* key)
    {
        char value[512] = {};
        // The default text separates a key that is absent from one that is present with an empty
        // value. An answer of "" therefore proves that the key was written.
        GetPrivateProfileStringA(kAudioSettingsSection, key, "<missing>", value, sizeof value,
                                 IniPathForTest().c_str());
        return value;
    }
};

TEST_F(DeviceSettingsIni, TheAsioFlagReadsAsOneForAnyValueButZero)
{
    struct Case {
        const char* text;
        uint8_t flag;
    } cases[] = {{"[STAVIOAUDIO]\nUseASIO=2\n", 1}, {"[STAVIOAUDIO]\nUseASIO=0\n", 0}, {"[STAVIOAUDIO]\n", 0}};
    for (const Case& c : cases) {
        WriteIni(c.text);
        AudioDeviceSettings settings;
        // 7 is neither possible result, so a read that leaves the field alone fails in every case,
        // including the last one, where the key is missing and the flag must become 0.
        settings.useAsio = 7;
        settings.ReadFromIni();
        EXPECT_EQ(settings.useAsio, c.flag) << c.text;
    }
}

TEST_F(DeviceSettingsIni, ALongDeviceNameReadsAsItsFirst255Characters)
{
    // 300 characters go in and 255 must come out, followed by a terminator, since the comparison
    // builds a string from the field. The two short names show that the cut leaves the other
    // fields intact.
    const std::string longName(300, 'm');
    WriteIni("[STAVIOAUDIO]\nInputChannelString=" + longName + "\nOutputChannelString=Desk Speakers\n"
             "AudioDriverString=Studio Driver\n");
    AudioDeviceSettings settings;
    settings.ReadFromIni();
    EXPECT_EQ(std::string(settings.inputDevice), longName.substr(0, 255));
    EXPECT_STREQ(settings.outputDevice, "Desk Speakers");
    EXPECT_STREQ(settings.asioDriver, "Studio Driver");
}

TEST_F(DeviceSettingsIni, WritingPutsTheFlagAndTheThreeTexts)
{
    // A new record is written with all four keys, the texts as empty values, and no key is left
    // out.
    AudioDeviceSettings empty;
    empty.WriteToIni();
    EXPECT_EQ(ReadKey("UseASIO"), "0");
    EXPECT_EQ(ReadKey("AudioDriverString"), "");
    EXPECT_EQ(ReadKey("InputChannelString"), "");
    EXPECT_EQ(ReadKey("OutputChannelString"), "");

    AudioDeviceSettings filled;
    filled.useAsio = 1;
    std::strcpy(filled.inputDevice, "Desk Microphone");
    std::strcpy(filled.outputDevice, "Desk Speakers");
    std::strcpy(filled.asioDriver, "Studio Driver");
    filled.WriteToIni();
    EXPECT_EQ(ReadKey("UseASIO"), "1");
    // The round trip is checked through both comparisons, which between them cover both device
    // names, the flag and the driver name.
    AudioDeviceSettings back;
    back.ReadFromIni();
    EXPECT_FALSE(back.InputSettingsDiffer(filled));
    EXPECT_FALSE(back.OutputSettingsDiffer(filled));
}

// A plain TEST without the fixture, so no driver is attached. The assertion on the binding guards
// that precondition against a test that forgot to detach.
TEST(DeviceSettings, WithoutTheDriverReadingEmptiesTheRecordAndWritingWritesNothing)
{
    ASSERT_FALSE(StvMidiBinding::IsLoaded());
    AudioDeviceSettings settings;
    std::strcpy(settings.inputDevice, "Desk Microphone");
    std::strcpy(settings.asioDriver, "Studio Driver");
    settings.useAsio = 1;
    // Writing comes first, while the fields are still filled. Reading then has to clear them, so a
    // caller never keeps old names when there is no INI file to read.
    settings.WriteToIni();
    settings.ReadFromIni();
    EXPECT_STREQ(settings.inputDevice, "");
    EXPECT_STREQ(settings.asioDriver, "");
    EXPECT_EQ(settings.useAsio, 0);
}

TEST(DeviceSettings, EachSideComparesItsOwnNameAndBothCompareTheDriver)
{
    // The flag and the driver name stay at their defaults, 0 and empty, so the two ASIO cases
    // below are real changes.
    AudioDeviceSettings base;
    std::strcpy(base.inputDevice, "Desk Microphone");
    std::strcpy(base.outputDevice, "Desk Speakers");
    struct Case {
        const char* what;
        void (*change)(AudioDeviceSettings&);
        bool inputDiffers;
        bool outputDiffers;
    } cases[] = {
        {"output name", [](AudioDeviceSettings& s) { std::strcpy(s.outputDevice, "Headphones"); }, false, true},
        {"input name", [](AudioDeviceSettings& s) { std::strcpy(s.inputDevice, "Line In"); }, true, false},
        {"input case", [](AudioDeviceSettings& s) { s.inputDevice[0] = 'd'; }, true, false},
        {"asio flag", [](AudioDeviceSettings& s) { s.useAsio = 1; }, true, true},
        {"asio driver", [](AudioDeviceSettings& s) { std::strcpy(s.asioDriver, "Studio Driver"); }, true, true},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy of base, so exactly one field differs and the changes
        // don't add up from case to case.
        AudioDeviceSettings other;
        other.CopyFrom(base);
        c.change(other);
        EXPECT_EQ(base.InputSettingsDiffer(other), c.inputDiffers) << c.what;
        EXPECT_EQ(base.OutputSettingsDiffer(other), c.outputDiffers) << c.what;
    }
}

TEST(DeviceSettings, TheProgramsRecordResetsToEmptyAndCopiesOut)
{
    // The record belongs to the whole program, so the name put in here has to be cleared again by
    // the reset before other code reads it.
    std::strcpy(ProgramAudioSettings()->inputDevice, "Desk Microphone");
    ResetProgramAudioSettings();
    EXPECT_STREQ(ProgramAudioSettings()->inputDevice, "");
    AudioDeviceSettings mine;
    std::strcpy(mine.outputDevice, "Desk Speakers");
    // The copy takes empty fields as well: a name already in the target is overwritten, not kept
    // because the program's record has none.
    mine.CopyFromProgram();
    EXPECT_STREQ(mine.outputDevice, "");
    // These three calls run without the driver and are checked only for leaving the program's
    // record empty.
    ProbeAudioSettingsIni();
    PassAudioSettingsToHostFirst();
    PassAudioSettingsToHostSecond();
    EXPECT_STREQ(ProgramAudioSettings()->outputDevice, "");
}

}  // namespace test_audio_device_holders
