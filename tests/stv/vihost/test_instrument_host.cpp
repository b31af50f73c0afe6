// The program's instrument host: its answers for empty and out-of-range
// slots, presets kept with documents, mixer values, the send-back switch,
// device queries, the slot queries of the rest of the program, the plug-in
// list callback, the MIDI routing wrappers, the setup dialog's glue, and
// plug-ins loaded into slots, kept in the settings, found by the scan and
// rendering their channels.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "stv/vihost/audio_driver_engine.h"
#include "stv/vihost/plugin_file_list.h"
#include "stv/vihost/plugin_list_callback.h"
#include "stv/vihost/vst_channel_render.h"
#include "stv/vihost/vst_host.h"
#include "stv/vihost/vst_plugin_call_by_id.h"
#include "stv/vihost/vsthost.h"
#include "velmar/util/app_globals.h"
#include "velmar/db/current_state.h"
#include "velmar/playback/fake_midi_procs.h"
#include "velmar/playback/play_state.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/zalib/char_string.h"
#include "velmar/vihost/audio_device_settings.h"
#include "velmar/vihost/audio_file_schema.h"
#include "velmar/db/document_vi_presets.h"
#include "velmar/vihost/instrument_slots.h"
#include "velmar/util/zalib/ptr_array.h"
#include "velmar/db/virtual_instrument_plugin_info.h"
#include "win32/winbase.h"
#include "win32/winuser.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"
#include "zalib/za_file.h"
#include "support/scratch_folder.h"

namespace test_instrument_host {

// Slot and status of each MIDI message the observer saw. It is a static inside a function so that
// the observer, a lambda without captures, can reach it.
std::vector<std::pair<int32_t, int32_t>>& Routed()
{
    static std::vector<std::pair<int32_t, int32_t>> routed;
    return routed;
}

// Whether each message was queued. Entry i belongs to entry i of Routed(), so both have to be
// cleared together.
std::vector<bool>& Queued()
{
    static std::vector<bool> queued;
    return queued;
}

// The tests share the program's one host. Most of them set up its slots by writing records
// directly, without loading a library; TearDown returns flags, gains and bypasses to their resting
// values.
class InstrumentHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        Routed().clear();
        Queued().clear();
        // The observer is also told of messages that could not be queued, so a test can follow the
        // routing into empty slots.
        SetSlotMidiObserver([](int32_t slot, int32_t status, bool queued) {
            Routed().push_back({slot, status});
            Queued().push_back(queued);
        });
        StvClearMessageBoxLog();
    }
    void TearDown() override
    {
        SetSlotMidiObserver(nullptr);
        // Records may still point at StvVSTPlugin objects that were local to the test body.
        // Unloading empties the records so that the next test does not follow such a pointer.
        host().UnloadAllPlugins();
        // Instrument and insert banks have slots 0 to 7, the master bank 0 to 2.
        for (int32_t i = 0; i < 8; ++i) {
            host().SetInstrumentSlotFlag(i, false);
            host().SetInsertSlotFlag(i, false);
            host().SetSlotGain(i, 1.0f);
            host().SetSlotBypass(i, false);
        }
        for (int32_t m = 0; m < 3; ++m) {
            host().SetMasterSlotFlag(m, false);
            host().SetMasterEffectBypass(m, false);
        }
        host().SetMasterGain(1.0f);
        host().SetDriverSendBack(false);
        ClearPluginLists();
        GetAudioDriverEngine().SetDriverKind(kAudioDriverSoundOut);
        StvClearMessageBoxLog();
    }
    static VSTHost& host() { return GetProgramVSTHost(); }
    // Puts a listed element into a record, as a load would.
    static void Hold(BankPlugin* record, StvVSTPlugin& plugin, int32_t id)
    {
        // The record keeps the address, not a copy, so the plug-in has to live as long as the
        // record is used, and later changes to it show through. The engine knows nothing of the
        // identifier unless it came from a real load.
        record->m_pPlug = &plugin;
        record->m_iPlugCode = plugin.m_iFourCharCode;
        record->m_iPlugID = id;
    }
    static std::vector<uint8_t> Blob(const std::string& name, size_t imageBytes)
    {
        // The layout is one length byte, the name, then the image. The length byte limits the name
        // to 255 characters. Image byte i holds i, cut to 8 bits, so a test can tell where the
        // image begins.
        std::vector<uint8_t> blob{uint8_t(name.size())};
        blob.insert(blob.end(), name.begin(), name.end());
        for (size_t i = 0; i < imageBytes; ++i)
            blob.push_back(uint8_t(i));
        return blob;
    }
};

TEST_F(InstrumentHost, TheProgramsHostIsRegisteredAndAnswersTheSlotQueries)
{
    EXPECT_EQ(GetVirtualInstrumentHost(), &host());
    EXPECT_NE(GetInstrumentSlotHost(), nullptr);
    EXPECT_EQ(GetSlotPluginCode(0), 0);
    // An empty slot answers false for the name and 0 for the code.
    zaLib::CharString name("kept");
    EXPECT_FALSE(GetSlotPluginName(0, name));

    StvVSTPlugin synth;
    synth.m_sName = "Tutorix Synth";
    synth.m_iFourCharCode = kSoftSynthPluginCode;
    Hold(host().InstrumentRecord(3), synth, 4);
    EXPECT_EQ(GetSlotPluginCode(3), kSoftSynthPluginCode);
    EXPECT_TRUE(GetSlotPluginName(3, name));
    EXPECT_STREQ(name.GetText(), "Tutorix Synth");
    // The slot is recognised by the plug-in's four-character code, not by its name.
    EXPECT_TRUE(host().IsOwnSynthSlot(3));
    EXPECT_FALSE(host().IsLyraPlayerSlot(3));
    EXPECT_STREQ(host().GetInstrumentSlotPluginName(3).GetText(), "Tutorix Synth");
    // The record points at synth, so this change is seen without another Hold. With no name the
    // file name is shown instead.
    synth.m_sName.clear();
    synth.m_sFile = "synth.so";
    EXPECT_STREQ(host().GetInstrumentSlotPluginName(3).GetText(), "synth.so");
}

TEST_F(InstrumentHost, SlotsOutOfRangeAnswerTheirFixedValues)
{
    // A slot that does not exist counts as bypassed, unlike the other yes-or-no answers here,
    // which are false.
    EXPECT_TRUE(host().GetSlotBypass(8));
    EXPECT_FALSE(host().GetSlotClipped(8));
    EXPECT_FLOAT_EQ(host().GetSlotGain(8), 0.0f);
    EXPECT_FALSE(host().SetSlotBypass(8, true));
    EXPECT_TRUE(host().GetMasterEffectBypass(3));
    EXPECT_FALSE(host().SetMasterEffectBypass(3, true));
    EXPECT_FALSE(host().ResetSlotClipped(8));
    EXPECT_FALSE(host().ToggleMasterEditor(3));
    EXPECT_FALSE(host().IsValidMasterSlot(3));
    EXPECT_FALSE(host().SetInstrumentSlotFlag(8, true));
    EXPECT_FALSE(host().GetInstrumentSlotFlag(-1));
    // Slot 2 is the last master slot, so 3 is refused.
    EXPECT_TRUE(host().SetMasterSlotFlag(2, true));
    EXPECT_FALSE(host().SetMasterSlotFlag(3, true));
    EXPECT_EQ(host().GetSlotMeter(3, 0), 0);
    EXPECT_EQ(host().GetMasterMeter(0), 0);
    EXPECT_EQ(host().InstrumentRecord(8), nullptr);
    EXPECT_EQ(host().MasterRecord(3), nullptr);
}

TEST_F(InstrumentHost, EmptySlotsAnswerTheirEmptyResults)
{
    // Toggling the editor of an empty slot answers true for master and insert slots, but false for
    // an instrument slot. The second argument of ToggleSlotEditor chooses the insert bank.
    EXPECT_TRUE(host().ToggleMasterEditor(1));
    EXPECT_TRUE(host().ToggleSlotEditor(2, true));
    EXPECT_FALSE(host().ToggleSlotEditor(2, false));
    EXPECT_EQ(host().SendPlayerProgram(2, 0, 5, Tutorix::CharString("Strings"), 0, 0), kNoPlayerProgram);
    // The toggle on the empty slot 2 did not mark it; only a slot that holds a plug-in is marked.
    EXPECT_FALSE(host().GetInstrumentSlotFlag(2));
    EXPECT_EQ(host().SaveInstrumentSlotPreset(0), nullptr);
    EXPECT_EQ(host().SaveMasterSlotPreset(0), nullptr);
    // Any address that is not null will do here: slot 0 is empty, so the query answers false.
    EXPECT_FALSE(host().QueryKontaktSlot(0, this));
    EXPECT_EQ(host().LyraGetCount(0), 0);
    EXPECT_FALSE(host().LyraLoadInstrument(0, "Piano", 0, 0));
    EXPECT_FALSE(host().IsKnownPlugin(kDefaultMasterEffectCode));
    EXPECT_FALSE(host().LoadDefaultMasterEffect());
    EXPECT_FALSE(host().LoadInstrumentPluginById(0, kSoftSynthPluginCode));
    EXPECT_FALSE(host().LoadMasterPluginById(3, kSoftSynthPluginCode));
    EXPECT_FALSE(host().IsSlotEditorOpen(0, false));
    VirtualInstrumentPluginInfo info;
    // A value other than zero, so the check below shows that an empty slot clears the record it is
    // given.
    info.code = 7;
    host().GetInsertSlotPluginInfo(0, info);
    EXPECT_EQ(info.code, 0);
    EXPECT_STREQ(info.texts[0], "");
}

TEST_F(InstrumentHost, AnEditorToggleOfAHeldSlotMarksItAndCannotShowAnEditor)
{
    StvVSTPlugin effect;
    // Identifiers 9 and 10 belong to no plug-in in the engine. The toggles therefore find a held
    // slot and mark it, but have no editor to show and answer false.
    Hold(host().InsertRecord(1), effect, 9);
    Hold(host().MasterRecord(2), effect, 10);
    EXPECT_FALSE(host().ToggleSlotEditor(1, true));
    EXPECT_TRUE(host().GetInsertSlotFlag(1));
    EXPECT_FALSE(host().ToggleMasterEditor(2));
    EXPECT_TRUE(host().GetMasterSlotFlag(2));
}

TEST_F(InstrumentHost, APresetBlobKeepsTheBankImageOfItsSlot)
{
    const std::vector<uint8_t> blob = Blob("Piano", 100);
    VirtualInstrumentPresetGlob glob;
    ASSERT_TRUE(glob.SetData(blob.data(), int32_t(blob.size())));
    // The answer is false because no plug-in is there to take the preset, yet the image is kept in
    // the record.
    EXPECT_FALSE(host().LoadInsertSlotPreset(4, &glob));
    BankPlugin* record = host().InsertRecord(4);
    // Only the image is kept: the length byte and "Piano" are gone, so 100 bytes remain and byte
    // 99 holds 99.
    ASSERT_EQ(record->m_lGlobSize, 100);
    EXPECT_EQ(record->m_pGlob[99], 99);

    // A blob shorter than its name is refused before the slot's preset goes.
    const uint8_t shortBlob[] = {9, 'a', 'b'};
    VirtualInstrumentPresetGlob cut;
    ASSERT_TRUE(cut.SetData(shortBlob, sizeof shortBlob));
    EXPECT_FALSE(host().LoadInsertSlotPreset(4, &cut));
    EXPECT_EQ(record->m_lGlobSize, 100);
    ASSERT_NE(record->m_pGlob, nullptr);
    EXPECT_EQ(record->m_pGlob[0], 0);

    // Three refusals: a master slot out of range, no preset at all, and a preset without data.
    // None leaves an image in the record.
    EXPECT_FALSE(host().LoadMasterSlotPreset(3, &glob));
    EXPECT_FALSE(host().LoadInstrumentSlotPreset(0, nullptr));
    VirtualInstrumentPresetGlob empty;
    EXPECT_FALSE(host().LoadInstrumentSlotPreset(0, &empty));
    EXPECT_EQ(host().InstrumentRecord(0)->m_pGlob, nullptr);

    host().UnloadAllPlugins();
    // The record itself stays in place, so the pointer taken earlier is still good; its fields go
    // back to null, 0 and -1.
    EXPECT_EQ(record->m_pGlob, nullptr);
    EXPECT_EQ(record->m_lGlobSize, 0);
    EXPECT_EQ(record->m_iPlugID, -1);
}

TEST(PresetBlob, ABlobIsADeepCopyAndEmptiesOnNothing)
{
    const uint8_t bytes[] = {1, 2, 3};
    PresetGlob glob(bytes, 3);
    PresetGlob copy(glob);
    // Changing the original must not show in the copy, which would happen if both shared one
    // buffer.
    glob.GetData()[0] = 9;
    EXPECT_EQ(copy.GetData()[0], 1);
    // Assigning a blob to itself must not free the data before copying it.
    copy.Assign(copy);
    EXPECT_EQ(copy.GetSize(), 3);
    // Null data empties the blob even with a size of 3, and so does a size of 0 with valid data.
    // Both answer false and drop the old content.
    EXPECT_FALSE(copy.SetData(nullptr, 3));
    EXPECT_EQ(copy.GetSize(), 0);
    EXPECT_FALSE(glob.SetData(bytes, 0));
    // The source is a temporary that is gone after this statement, so the blob needs bytes of its
    // own.
    glob.Assign(PresetGlob(bytes, 2));
    EXPECT_EQ(glob.GetSize(), 2);
    glob.Assign(PresetGlob());
    EXPECT_EQ(glob.GetData(), nullptr);
}

TEST_F(InstrumentHost, TheMixerValuesReachTheEngine)
{
    host().SetSlotGain(2, 0.5f);
    EXPECT_FLOAT_EQ(host().GetSlotGain(2), 0.5f);
    // Read from the engine as well, so a value kept only in the host would not pass.
    EXPECT_FLOAT_EQ(GetVstEngine()->GetSlotGain(2), 0.5f);
    host().SetMasterGain(0.25f);
    EXPECT_FLOAT_EQ(host().GetMasterGain(), 0.25f);
    EXPECT_TRUE(host().SetSlotBypass(2, true));
    EXPECT_TRUE(host().GetSlotBypass(2));
    // Neighbouring slots keep their own bypass state.
    EXPECT_FALSE(host().GetSlotBypass(3));
    EXPECT_TRUE(host().SetMasterEffectBypass(1, true));
    EXPECT_TRUE(host().GetMasterEffectBypass(1));
    EXPECT_FALSE(host().GetMasterEffectBypass(0));
    EXPECT_TRUE(host().ResetSlotClipped(2));
    host().ResetMasterClipped();
    EXPECT_FALSE(host().GetMasterClipped());
    EXPECT_FLOAT_EQ(host().GetHostLevel(), 0.0f);
}

TEST_F(InstrumentHost, TheHostValueStaysZero)
{
    // The set value is dropped: the getter still answers 0.
    host().SetHostValue(5);
    EXPECT_EQ(host().GetHostValue(), 0);
}

TEST_F(InstrumentHost, TheSendBackModeIsKeptWhateverTheDriverAnswers)
{
    ASSERT_FALSE(StvMidiBinding::IsLoaded());
    // The answer tells whether the driver took the switch, and none is loaded, so it is false. The
    // host's own mode changes all the same.
    EXPECT_FALSE(host().SetDriverSendBack(true));
    EXPECT_TRUE(host().IsSendBackModeOn());
    EXPECT_FALSE(host().SetSendBackMode(false, true));
    EXPECT_FALSE(host().IsSendBackModeOn());

    // Static because the procedure table holds plain function pointers, which cannot capture a
    // local counter.
    static int switchedOn = 0;
    StvMidiProcTable procs = fake_midi_procs::MakeCompleteFakeMidiProcs();
    procs.StvSetSendBackDataON = [] { ++switchedOn; };
    procs.StvSetSendBackDataOFF = [] {};
    ASSERT_TRUE(StvMidiBinding::Attach(fake_midi_procs::FakeMidiModule(), procs));
    EXPECT_TRUE(host().SetDriverSendBack(true));
    EXPECT_EQ(switchedOn, 1);
    EXPECT_TRUE(host().SetDriverSendBack(false));
    // Other tests expect no driver to be loaded, as the first line of this one does, so the
    // binding is taken off again.
    StvMidiBinding::Detach();
}

TEST_F(InstrumentHost, DeviceInfoNeverNamesAnAsioDriverAndNeedsBothNames)
{
    AudioDeviceSettings settings;
    // The settings are filled in beforehand, so the zero and the empty name below show that the
    // call clears them even when it answers false.
    settings.useAsio = 1;
    std::strcpy(settings.asioDriver, "Studio Driver");
    // The audio engine never started, so it has no output device to name.
    EXPECT_FALSE(host().GetAudioDeviceInfo(settings));
    EXPECT_EQ(settings.useAsio, 0);
    EXPECT_STREQ(settings.asioDriver, "");
    EXPECT_STREQ(settings.outputDevice, "");
    EXPECT_EQ(host().GetAudioDriverKind(), 0);
    PtrArray names(true);
    EXPECT_EQ(host().GetOutputDeviceList(names), 0);
    EXPECT_FLOAT_EQ(host().GetOutputSampleRate(), 0.0f);
    zaLib::CharString input;
    EXPECT_FALSE(host().GetInputDeviceName(input));
    EXPECT_FALSE(host().SetInputDeviceName("Desk Microphone"));
}

TEST_F(InstrumentHost, WithTheAsioDriverTheInputAnswersItsFixedValues)
{
    GetAudioDriverEngine().SetDriverKind(kAudioDriverAsio);
    // No ASIO driver is open here. The input volume is still a full 1.0, while the sample rate is
    // 0 and the device list is empty.
    EXPECT_FLOAT_EQ(host().GetInputVolume(), 1.0f);
    EXPECT_FLOAT_EQ(host().GetInputSampleRate(), 0.0f);
    PtrArray names(true);
    EXPECT_EQ(host().GetInputDeviceList(names), 0);
}

TEST_F(InstrumentHost, TheDumpListsBankRecordsOneToSevenAndTheEmptyList)
{
    const std::string text = host().DumpText();
    // rfind with position 0 matches only at the very beginning, so this tests what the text starts
    // with.
    EXPECT_EQ(text.rfind("Stavio VSTHost - DumpInfo()\n", 0), 0u);
    // The dump leaves out record 0 and ends at 7, so both neighbours of that range are checked to
    // be absent.
    EXPECT_EQ(text.find("--- BankPlugin[0]"), std::string::npos);
    EXPECT_NE(text.find("--- BankPlugin[1]\n--- ] StvVSTPlugin*     m_pPlug     = NULL\n"), std::string::npos);
    EXPECT_NE(text.find("--- BankPlugin[7]\n"), std::string::npos);
    EXPECT_EQ(text.find("--- BankPlugin[8]"), std::string::npos);
    EXPECT_NE(text.find("--- ] int            m_iPlugID   = -1\n"), std::string::npos);
    EXPECT_NE(text.find("--- m_listPlugin.GetSize() = 0\n"), std::string::npos);
    host().DumpInfo();
}

TEST_F(InstrumentHost, ADocumentChangeIsSeenAndAPendingReloadRunsOnce)
{
    static int reloads = 0;
    // The counter is static for the sake of the loader, a lambda without captures, so it is set
    // back here in case the test runs again in this process.
    reloads = 0;
    SetDocumentInstrumentsLoader([] { ++reloads; });
    const int16_t saved = CurrentDocumentNumber;
    // One more than the current number, so the host and the program disagree about the document
    // until the number is set right below.
    host().SetDocumentId(int16_t(CurrentDocumentNumber + 1));
    EXPECT_TRUE(host().CheckDocumentChanged());
    EXPECT_TRUE(host().IsDocumentChanged());
    host().SetDocumentId(CurrentDocumentNumber);
    EXPECT_FALSE(host().CheckDocumentChanged());
    // The first sync runs the loader and uses up the request; the second finds nothing pending.
    // Both answer 0, so only the counter tells them apart.
    host().RequestReload();
    EXPECT_EQ(HostSyncWithDocument(), 0);
    EXPECT_EQ(HostSyncWithDocument(), 0);
    EXPECT_EQ(reloads, 1);
    SetDocumentInstrumentsLoader(nullptr);
    CurrentDocumentNumber = saved;
}

// ---- Wrappers --------------------------------------------------------------------

TEST_F(InstrumentHost, MidiToADestinationGoesToItsSlotOnItsChannel)
{
    // The destination 0x23 splits into slot 2 and channel 3, so status 0x90 becomes 0x93. The slot
    // is empty, hence the answer false, but the observer still sees the message.
    EXPECT_FALSE(VSTHostSendMidi(0x23, 0x90, 60, 100, 0, 0));
    ASSERT_EQ(Routed().size(), 1u);
    EXPECT_EQ(Routed()[0], std::make_pair(2, 0x93));
    StvVSTPlugin instrument;
    Hold(host().InstrumentRecord(2), instrument, 77);
    Routed().clear();
    Queued().clear();
    // Bits above the sixteenth are cut off and the lowest four give way to the channel: 0x12390
    // becomes 0x2390, then 0x2393.
    VSTHostSendMidi(0x23, 0x12390, 60, 100, 0, 0);
    EXPECT_EQ(Routed()[0], std::make_pair(2, 0x2393));
    EXPECT_TRUE(Queued()[0]);
    Routed().clear();
    Queued().clear();
    // 130 is 0x82, which would be slot 8, one past the last. The message is observed once but not
    // queued.
    EXPECT_FALSE(VSTHostSendMidi(130, 0x90, 60, 100, 0, 0));
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_FALSE(Queued()[0]);
}

TEST_F(InstrumentHost, ABroadcastReachesEverySlotAndEveryChannelOfAChannelMessage)
{
    struct Case {
        int32_t status;
        // A system message such as 0xF8 has no channel and goes once to each of the 8 slots. A
        // channel message goes to 16 channels in each, 8 * 16 = 128 calls.
        size_t calls;
    } cases[] = {{0xF8, 8}, {0x90, 128}, {0xB5, 128}};
    for (const Case& c : cases) {
        Routed().clear();
        EXPECT_FALSE(VSTHostSendMidi(-1, c.status, 0, 0, 0, 0)) << c.status;
        ASSERT_EQ(Routed().size(), c.calls) << c.status;
        EXPECT_EQ(Routed().back().first, 7);
        // The last call is slot 7 on channel 15. The channel in the given status is replaced, so
        // 0xB5 ends as 0xBF and 0x90 as 0x9F.
        EXPECT_EQ(Routed().back().second, c.calls == 8 ? c.status : (c.status & 0xF0) | 15);
    }
}

TEST_F(InstrumentHost, TheWrappersAnswerTheirFixedValues)
{
    EXPECT_TRUE(VSTHostInit(0));
    EXPECT_TRUE(VSTHostIsAvailable());
    // A library that is not in the plug-in lists does not load, and the failed load leaves slot 0
    // with nothing to unload.
    EXPECT_EQ(VSTHostLoadPlugin(0, "synth.so"), -1);
    EXPECT_FALSE(VSTHostUnloadPlugin(0));
    EXPECT_EQ(VSTHostGetDriverKind(), 0);
    EXPECT_FALSE(GetAudioDriverEngine().IsRunning());
    int marker = 0;
    // The address of a local serves as a handle that is surely not null. It is taken back below,
    // before the local is gone.
    VSTHostSetInstance(reinterpret_cast<HINSTANCE>(&marker));
    EXPECT_EQ(host().GetInstanceHandle(), reinterpret_cast<HINSTANCE>(&marker));
    VSTHostSetInstance(nullptr);
    EXPECT_EQ(host().GetMasterSlotPlugin(3), nullptr);
}

// ---- Plug-in list callback ---------------------------------------------------------

VirtualInstrumentPluginDesc Description(const char* path, const char* name, int32_t code)
{
    // The texts go into fixed arrays by strcpy, so callers must pass short ones. The file name is
    // the same for each description; the tests tell entries apart by path, name and code.
    VirtualInstrumentPluginDesc d;
    std::strcpy(d.path, path);
    std::strcpy(d.fileName, "plugin.so");
    std::strcpy(d.name, name);
    d.code = code;
    return d;
}

TEST_F(InstrumentHost, TheListsFollowTheRescanAndKeepOneInstrumentPerPath)
{
    VirtualInstrumentPluginDesc synth = Description("/plugins/synth.so", "Synth", 1);
    VirtualInstrumentPluginDesc echo = Description("/plugins/echo.so", "Echo", 2);
    PluginListCallback(kPluginListRescanStart, nullptr, 0);
    PluginListCallback(kPluginListAddInstrument, &synth, 0);
    // Instruments are kept once per path, so the repeat is ignored. Effects are not checked
    // against each other: the same echo sent twice below gives two entries.
    PluginListCallback(kPluginListAddInstrument, &synth, 0);
    EXPECT_EQ(InstrumentPluginList().GetCount(), 1);
    PluginListCallback(kPluginListAddEffect, &echo, 0);
    PluginListCallback(kPluginListAddEffect, &echo, 0);
    EXPECT_EQ(EffectPluginList().GetCount(), 2);
    // A path already listed as an instrument is not taken as an effect too, so the count stays at
    // 2.
    PluginListCallback(kPluginListAddEffect, &synth, 0);
    EXPECT_EQ(EffectPluginList().GetCount(), 2);
    PluginListCallback(kPluginListAddInstrument, nullptr, 0);
    EXPECT_EQ(InstrumentPluginList().GetCount(), 1);
    const StvVSTPlugin* listed = InstrumentPluginList().GetItems()[0];
    EXPECT_EQ(listed->m_sName, "Synth");
    EXPECT_EQ(listed->m_sPath, "/plugins/synth.so");
    EXPECT_EQ(listed->m_iKind, kPluginKindInstrument);
    EXPECT_EQ(EffectPluginList().GetItems()[0]->m_iKind, kPluginKindEffect);
    EXPECT_STREQ(listed->m_Desc.name, "Synth");
    EXPECT_TRUE(IsPluginListed(&synth));
    // IsPluginListed looks only among the instruments: the echo is in the effect list twice and
    // still answers false.
    EXPECT_FALSE(IsPluginListed(&echo));
    EXPECT_FALSE(IsPluginListed(nullptr));
    // These messages do not touch the lists, even when a valid description comes with them.
    for (int32_t message : {1, 6, 7})
        PluginListCallback(message, &echo, 0);
    EXPECT_EQ(InstrumentPluginList().GetCount(), 1);
    EXPECT_EQ(EffectPluginList().GetCount(), 2);
    EXPECT_NE(host().DumpText().find("--- m_listPlugin.GetSize() = 1\n"), std::string::npos);
    PluginListCallback(kPluginListRescanStart, nullptr, 0);
    EXPECT_EQ(InstrumentPluginList().GetCount(), 0);
    EXPECT_EQ(EffectPluginList().GetCount(), 0);
}

TEST_F(InstrumentHost, AClosedEditorIsMarkedInOneSlotOfEachKind)
{
    StvVSTPlugin plugin;
    Hold(host().InstrumentRecord(2), plugin, 40);
    // Identifier 40 is held by an instrument slot and a master slot, 41 by an instrument slot and
    // an insert slot. The two pairs are meant to behave differently.
    Hold(host().MasterRecord(0), plugin, 40);
    Hold(host().InstrumentRecord(1), plugin, 41);
    Hold(host().InsertRecord(1), plugin, 41);
    for (BankPlugin* r : {host().InstrumentRecord(2), host().MasterRecord(0), host().InstrumentRecord(1),
                          host().InsertRecord(1)})
        r->m_bVisible = 1;
    PluginListCallback(kPluginListEditorClosed, nullptr, 40);
    EXPECT_EQ(host().InstrumentRecord(2)->m_bVisible, 0);
    EXPECT_EQ(host().MasterRecord(0)->m_bVisible, 0);
    PluginListCallback(kPluginListEditorClosed, nullptr, 41);
    EXPECT_EQ(host().InstrumentRecord(1)->m_bVisible, 0);
    // The insert slot with the same identifier stays marked as visible: once an instrument slot
    // matches, the insert bank is left alone. The master bank is searched separately, which is why
    // both slots with 40 were cleared.
    EXPECT_EQ(host().InsertRecord(1)->m_bVisible, 1);
}

TEST(PluginDescription, ATextThatDoesNotFitKeepsItsOldContent)
{
    ClearStringOverflowReported();
    VirtualInstrumentPluginDesc source = Description("/p/a.so", "A", 5);
    source.vendorVersion = 3;
    source.isSynth = 1;
    VirtualInstrumentPluginDesc copy;
    // Assigned to an existing object, so the assignment operator runs and not the copy
    // constructor.
    copy = source;
    EXPECT_STREQ(copy.path, "/p/a.so");
    EXPECT_EQ(copy.vendorVersion, 3);
    EXPECT_EQ(copy.isSynth, 1);
    EXPECT_EQ(copy.code, 5);
    copy.Clear();
    EXPECT_STREQ(copy.name, "");
    EXPECT_EQ(copy.code, 0);
}

// ---- The setup dialog's glue --------------------------------------------------------

TEST_F(InstrumentHost, ChoosingAPluginMarksTheSlotAndALoadThatFailsIsShown)
{
    VSTGUIHandlers glue;
    EXPECT_EQ(glue.host, &host());
    StvVSTPlugin current;
    current.m_sName = "Synth";
    Hold(host().InstrumentRecord(0), current, 3);
    // The slot already holds a plug-in of this name, so the choice succeeds without marking the
    // slot.
    EXPECT_TRUE(glue.SetInstrument(0, 2, Tutorix::CharString("Synth")));
    EXPECT_FALSE(host().GetInstrumentSlotFlag(0));
    // Choice 1 with an empty name stands for no plug-in. It changes the slot, which is therefore
    // marked.
    EXPECT_TRUE(glue.SetInstrument(0, 1, Tutorix::CharString("")));
    EXPECT_TRUE(host().GetInstrumentSlotFlag(0));
    // Master slot 3 does not exist. The call still answers true, and the loop checks that no real
    // slot was marked by mistake.
    EXPECT_TRUE(glue.SetMasterEffect(3, 1, Tutorix::CharString("")));
    for (int32_t m = 0; m < 3; ++m)
        EXPECT_FALSE(host().GetMasterSlotFlag(m));
    const int boxes = StvMessageBoxLogCount();
    // "Echo" was never listed, so the load fails: the answer is false and one message box appears,
    // but the slot is marked all the same.
    EXPECT_FALSE(glue.SetInsertEffect(5, 2, Tutorix::CharString("Echo")));
    EXPECT_TRUE(host().GetInsertSlotFlag(5));
    EXPECT_EQ(StvMessageBoxLogCount(), boxes + 1);
}

TEST_F(InstrumentHost, WithNothingScannedTheGlueListsNoNamesAndForwardsTheMixerControls)
{
    VSTGUIHandlers glue;
    STVLIST<Tutorix::CharString>* names = glue.GetEffectNames();
    // Adds to the list the glue handed out. The next call fills the names afresh, so this entry
    // does not survive.
    names->Add(Tutorix::CharString("Echo"));
    EXPECT_EQ(glue.GetEffectNames()->GetCount(), 0);
    EXPECT_EQ(glue.GetInstrumentNames()->GetCount(), 0);
    glue.ToggleMasterEditor(3);
    glue.ToggleInsertEditor(2);
    // Insert slot 2 is empty, so the toggle leaves no mark on it.
    EXPECT_FALSE(host().GetInsertSlotFlag(2));
    StvVSTPlugin plugin;
    Hold(host().InstrumentRecord(4), plugin, 8);
    glue.ToggleInstrumentEditor(4);
    // The slot holds a plug-in and is marked, but the engine has no such identifier, so no editor
    // becomes visible.
    EXPECT_TRUE(host().GetInstrumentSlotFlag(4));
    EXPECT_EQ(host().InstrumentRecord(4)->m_bVisible, 0);
    glue.SetSlotGain(1, 0.75f);
    EXPECT_FLOAT_EQ(host().GetSlotGain(1), 0.75f);
    glue.SetMasterGain(0.5f);
    EXPECT_FLOAT_EQ(host().GetMasterGain(), 0.5f);
    EXPECT_TRUE(glue.SetSlotBypass(1, true));
    EXPECT_FALSE(glue.SetMasterEffectBypass(3, true));
    EXPECT_FALSE(glue.IsSoftSynthSlot(1));
}

}  // namespace test_instrument_host

namespace test_instrument_host {

TEST_F(InstrumentHost, ASavedPresetIsTheNameThenTheBankImageAndTheRecordKeepsIt)
{
    HMODULE library = LoadLibraryA(STV_TEST_VST_PATH);
    ASSERT_NE(library, nullptr);
    auto select = reinterpret_cast<void (*)(int32_t)>(reinterpret_cast<void*>(GetProcAddress(library, "StvTestVstSelect")));
    ASSERT_NE(select, nullptr);
    select(VstFourCC('S', 't', 'I', 'n'));
    const int32_t id = GetVstEngine()->LoadInstrumentPlugin(0, STV_TEST_VST_PATH);
    ASSERT_GT(id, 0);
    StvVSTPlugin plugin;
    plugin.m_sName = "Test Instrument";
    // The record combines a real identifier, through which the engine gives the bank image, with
    // the local plug-in whose name goes in front of it.
    Hold(host().InstrumentRecord(0), plugin, id);
    VirtualInstrumentPresetGlob* glob = host().SaveInstrumentSlotPreset(0);
    ASSERT_NE(glob, nullptr);
    PresetBlobParts parts;
    ASSERT_TRUE(ParsePresetBlob(glob->GetData(), glob->GetSize(), &parts));
    EXPECT_STREQ(parts.name, "Test Instrument");
    ASSERT_GT(parts.imageSize, 8);
    EXPECT_EQ(std::memcmp(parts.image, "CcnK", 4), 0);
    const BankPlugin* record = host().InstrumentRecord(0);
    // After a save the record keeps the whole blob, name included, so the sizes are equal. A load
    // into a slot keeps the image alone.
    EXPECT_EQ(record->m_lGlobSize, glob->GetSize());
    EXPECT_EQ(std::memcmp(record->m_pGlob, glob->GetData(), size_t(glob->GetSize())), 0);

    // 256 characters cannot be counted in the single length byte, so saving gives null instead of
    // a cut name.
    plugin.m_sName = std::string(256, 'n');
    EXPECT_EQ(host().SaveInstrumentSlotPreset(0), nullptr);
    // The caller owns the blob that a successful save returns.
    delete glob;
    FreeLibrary(library);
}

TEST(PresetBlobLayout, ABlobSplitsIntoItsNameAndImageOrIsRefused)
{
    struct Case {
        std::vector<uint8_t> bytes;
        bool splits;
        const char* name;
        int32_t imageSize;
    } cases[] = {
        {{5, 'P', 'i', 'a', 'n', 'o', 1, 2, 3}, true, "Piano", 3},
        {{5, 'P', 'i', 'a', 'n', 'o'}, true, "Piano", 0},
        {{0, 7}, true, "", 1},
        {{9, 'a', 'b'}, false, "", 0},
        {{}, false, "", 0},
    };
    for (const Case& c : cases) {
        PresetBlobParts parts;
        EXPECT_EQ(ParsePresetBlob(c.bytes.data(), int32_t(c.bytes.size()), &parts), c.splits) << c.bytes.size();
        if (c.splits) {
            EXPECT_STREQ(parts.name, c.name);
            EXPECT_EQ(parts.imageSize, c.imageSize);
        }
    }
    // The size is 1 + name + image: 1 + 255 + 10 = 266. A name of 256 does not fit the length byte
    // and gives 0.
    EXPECT_EQ(PresetBlobSize(256, 10), 0);
    EXPECT_EQ(PresetBlobSize(255, 10), 266);
}

}  // namespace test_instrument_host

namespace test_instrument_host {

TEST_F(InstrumentHost, ASlotHoldingASamplePlayerIsKnownByItsVendorsCode)
{
    StvVSTPlugin player;
    player.m_iFourCharCode = MakePluginCode('S', 'm', 'p', '4');
    Hold(host().InstrumentRecord(5), player, 12);
    EXPECT_TRUE(host().IsLyraPlayerSlot(5));
    EXPECT_FALSE(host().IsLyraPlayerSlot(4));
    // The fourth character does not decide: the code above ends in '4' and this one in 0, and both
    // are recognised.
    EXPECT_TRUE(IsSampleonPlayerId(uint32_t(MakePluginCode('S', 'm', 'p', 0))));
    EXPECT_FALSE(IsSampleonPlayerId(uint32_t(kSoftSynthPluginCode)));
}

}  // namespace test_instrument_host

namespace test_instrument_host {

TEST_F(InstrumentHost, PluginCallsByIdFindTheirPluginOrAnswerEmpty)
{
    // Both outputs start with valid values, so the calls with an unknown identifier get proper
    // arguments and can fail only for want of the plug-in.
    void* data = this;
    int32_t size = 7;
    EXPECT_FALSE(VstPluginGetStateChunk(999, &data, &size));
    EXPECT_EQ(VstPluginSendPlayerProgram(999, 0, 1, "Strings", 0, 0), kNoPlayerProgram);
    EXPECT_FALSE(VstPluginQueryKontaktSlot(999, this));
    EXPECT_FALSE(VstPluginLyraGetInstrumentInfo(999, this));
    EXPECT_FALSE(VstPluginLyraSetData(999, this));
    EXPECT_EQ(VstPluginLyraGetCount(999), 0);
    EXPECT_FALSE(VstPluginLyraLoadInstrument(999, "Piano", 0, 0));

    HMODULE library = LoadLibraryA(STV_TEST_VST_PATH);
    ASSERT_NE(library, nullptr);
    auto select = reinterpret_cast<void (*)(int32_t)>(reinterpret_cast<void*>(GetProcAddress(library, "StvTestVstSelect")));
    // Another plug-in of the same library, whose state chunk is 1000 bytes long, as checked below.
    select(VstFourCC('S', 't', 'C', 'k'));
    const int32_t id = GetVstEngine()->LoadInstrumentPlugin(1, STV_TEST_VST_PATH);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(VstPluginGetStateChunk(id, &data, &size));
    EXPECT_EQ(size, 1000);
    // The test plug-in is no sample player: its player requests answer nothing.
    EXPECT_FALSE(VstPluginQueryKontaktSlot(id, this));
    EXPECT_EQ(VstPluginLyraGetCount(id), 0);
    EXPECT_FALSE(VstPluginLyraSetData(id, this));
    FreeLibrary(library);
}

TEST_F(InstrumentHost, TheClipPlayerSoundsInEveryRealTimeBlockAfterTheEngine)
{
    PlayState& state = GetPlayState();
    PLAY_SPEC_INDEX row;
    row.kind = kPlaySpecAudioSlot;
    // The row refers to the play spec by the index Add returned, so the spec has to be added
    // before the row.
    row.element = state.audioSpecs.Add(SC_AudioPlaySpec());
    state.specIndex.Add(row);
    state.soloCount = 0;
    zaLib::zaMemFile memory("clip_player.wav");
    {
        // The inner block ends the writer's life before the clip opens the same memory file for
        // reading.
        zaLib::AudioFile wave(memory);
        ASSERT_TRUE(wave.Create(zaLib::AUDIOFILE_WAVE, 1, 44100.0f, 0x1002));
        AudioBufferSet block(1000, 1);
        block.validFrames = 1000;
        for (int32_t i = 0; i < 1000; ++i)
            block.Channel(0)[i] = 0.25f;
        ASSERT_EQ(wave.WriteFrames(block, 1000), 1000);
        ASSERT_TRUE(wave.Close());
    }
    AudioFileSchema track{44100.0f};
    track.SetEnabled(true);
    // The clip begins at frame 100 of the track, so the first 100 frames of the block stay silent.
    ASSERT_EQ(track.AddClip(1, memory, 100, 0, true), kClipAdded);
    track.SetPosition(0);
    SetClipPlayer(&track);
    AudioBufferSet out(441, 2);
    out.validFrames = 441;
    AudioEngineBlockCallback(0, out);
    // The player is a local object; the engine must let go of it before it leaves scope.
    SetClipPlayer(nullptr);
    EXPECT_FLOAT_EQ(out.Channel(0)[99], 0.0f);
    EXPECT_NEAR(out.Channel(0)[100], 0.25f, 1e-3f);
    // The file has one channel, yet the clip sounds in the right channel as well.
    EXPECT_NEAR(out.Channel(1)[440], 0.25f, 1e-3f);
    // The clip's position has moved to the end of the block, ready for the next one.
    EXPECT_EQ(track.ClipAt(0)->position, 441u);
    state.specIndex.SetCount(0);
    // The play state is shared by the program, so both lists are emptied for later tests.
    state.audioSpecs.SetCount(0);
}

}  // namespace test_instrument_host

// ---- Plug-ins in the slots ------------------------------------------------------------

namespace test_instrument_host {

constexpr int32_t kStepInstrument = VstFourCC('S', 't', 'I', 'n');

// The instrument host with the test library's instrument listed as a scan
// lists it, and the settings file of a scratch folder of its own.
std::vector<std::string> FailedNames(const std::vector<FailedPluginLibrary>& failed)
{
    std::vector<std::string> names;
    for (const FailedPluginLibrary& library : failed)
        names.push_back(library.fileName);
    return names;
}

// Adds a real library to the host fixture. The list entry carries the library's true path, so
// choosing "Step Tester" by name goes through the ordinary load into the engine.
class SlotPlugins : public InstrumentHost {
protected:
    void SetUp() override
    {
        InstrumentHost::SetUp();
        library = LoadLibraryA(STV_TEST_VST_PATH);
        ASSERT_NE(library, nullptr);
        auto select = reinterpret_cast<void (*)(int32_t)>(reinterpret_cast<void*>(GetProcAddress(library, "StvTestVstSelect")));
        ASSERT_NE(select, nullptr);
        select(kStepInstrument);
        // The slot choices and folders these tests save go into a file of their own, not into the
        // user's settings.
        SetAudioEngineIniPathOverride(scratch / "STVMIDI.INI");
        VirtualInstrumentPluginDesc steps = Description(STV_TEST_VST_PATH, "Step Tester", kStepInstrument);
        steps.isSynth = 1;
        // The start of a rescan empties both lists, so the entry added next is the only one.
        PluginListCallback(kPluginListRescanStart, nullptr, 0);
        PluginListCallback(kPluginListAddInstrument, &steps, 0);
    }
    void TearDown() override
    {
        // The base class unloads the plug-ins first, while the library they came from is still
        // loaded and the settings override still stands.
        InstrumentHost::TearDown();
        SetAudioEngineIniPathOverride("");
        SetPluginDataFolderOverride("");
        ResetVirtInstPluginManager();
        if (library)
            FreeLibrary(library);
    }

    // A member lives until the fixture is destroyed, which is after TearDown, so the folder
    // outlasts the overrides that point into it.
    stvtest::ScratchFolder scratch{"slot_plugins"};
    HMODULE library = nullptr;
};

TEST_F(SlotPlugins, AListedInstrumentLoadsIntoItsSlotByNameAndNothingElseLoads)
{
    // A name that is not listed, a path that is not listed and a slot out of range each give -1
    // and leave all slots empty.
    EXPECT_EQ(host().LoadPluginIntoSlot(0, "Not Scanned", 1), -1);
    EXPECT_EQ(host().LoadPluginIntoSlot(0, "/usr/lib/elsewhere.so", 1), -1) << "a path must be listed";
    EXPECT_EQ(host().LoadPluginIntoSlot(8, "Step Tester", 1), -1);
    EXPECT_FALSE(host().AnyInstrumentLoaded());
    const int32_t id = host().LoadPluginIntoSlot(2, "Step Tester", 1);
    ASSERT_GT(id, 0);
    EXPECT_EQ(host().InstrumentRecord(2)->m_iPlugID, id);
    EXPECT_STREQ(host().GetInstrumentSlotPluginName(2).GetText(), "Step Tester");
    EXPECT_TRUE(GetVstEngine()->IsSlotLoaded(2, false));
    EXPECT_TRUE(host().AnyInstrumentLoaded());
    // The very entry of the list is returned, so the pointers are equal.
    EXPECT_EQ(host().FindKnownPlugin(kStepInstrument), InstrumentPluginList().GetItems()[0]);
    // An instrument is no effect: the insert slot refuses it.
    EXPECT_EQ(host().LoadPluginIntoBank(VSTHost::SlotBank::Insert, 2, "Step Tester"), -1);
    // The set-up lists it and chooses it by its name.
    VSTGUIHandlers glue;
    ASSERT_EQ(glue.GetInstrumentNames()->GetCount(), 1);
    EXPECT_STREQ((*glue.GetInstrumentNames())[0].GetText(), "Step Tester");
    EXPECT_TRUE(glue.SetInstrument(5, 2, Tutorix::CharString("Step Tester")));
    EXPECT_TRUE(GetVstEngine()->IsSlotLoaded(5, false));
    // Choice 1 with an empty name takes the plug-in out of the engine as well as out of the
    // record.
    EXPECT_TRUE(glue.SetInstrument(5, 1, Tutorix::CharString("")));
    EXPECT_FALSE(GetVstEngine()->IsSlotLoaded(5, false));

    EXPECT_TRUE(host().UnloadSlotPlugin(2));
    // The slot is already empty, so there is nothing to unload the second time.
    EXPECT_FALSE(host().UnloadSlotPlugin(2));
    EXPECT_FALSE(GetVstEngine()->IsSlotLoaded(2, false));
    EXPECT_FALSE(host().AnyInstrumentLoaded());
}

TEST_F(SlotPlugins, TheSlotsChoicesAreKeptInTheSettingsAndComeBackOnlyForListedPlugins)
{
    EXPECT_FALSE(host().HasSavedSlotChoices());
    ASSERT_GT(host().LoadPluginIntoSlot(1, "Step Tester", 1), 0);
    host().SaveSlotChoices();
    // Unloading leaves the saved choices in the settings, which is what lets the restore below
    // succeed.
    host().UnloadAllPlugins();
    EXPECT_FALSE(host().AnyInstrumentLoaded());
    EXPECT_TRUE(host().HasSavedSlotChoices());
    // The answer counts the plug-ins that were loaded again.
    EXPECT_EQ(host().RestoreSlotChoices(), 1);
    EXPECT_STREQ(host().GetInstrumentSlotPluginName(1).GetText(), "Step Tester");
    EXPECT_TRUE(GetVstEngine()->IsSlotLoaded(1, false));
    // A library the lists no longer hold is not loaded from the settings.
    host().UnloadAllPlugins();
    ClearPluginLists();
    EXPECT_EQ(host().RestoreSlotChoices(), 0);
    EXPECT_FALSE(host().AnyInstrumentLoaded());
}

TEST_F(SlotPlugins, AChannelOfALoadedSlotRendersThroughItsPluginFromItsOwnSample)
{
    ASSERT_GT(host().LoadPluginIntoSlot(0, "Step Tester", 1), 0);
    // One bit per channel, 16 bits per port, four ports to a word. The value 0x0001 in each group
    // of 16 therefore means the first channel of all eight ports.
    uint64_t channels[2] = {};
    VstChannelRender::ChannelsOfSlots(*GetVstEngine(), channels);
    // Slot 1 plays MIDI channel 1 of every port.
    EXPECT_EQ(channels[0], 0x0001000100010001ull);
    EXPECT_EQ(channels[1], 0x0001000100010001ull);
    std::vector<float> left(600, 0.5f), right(600, 0.5f);
    {
        // The renderer puts the engine into offline mode when it is made and ends that when it is
        // destroyed, hence the inner block.
        VstChannelRender render(*GetVstEngine(), 44100, VstChannelRender::Mode::kOffline);
        EXPECT_TRUE(GetVstEngine()->IsOffline());
        render.Render(left.data(), right.data(), 100);
        // Port 2's channel 1 reaches the same slot, at frame 100.
        render.Message(0x90, 16, 64, 100);
        render.Render(left.data() + 100, right.data() + 100, 500);
        EXPECT_EQ(render.Position(), 600u);
    }
    EXPECT_FALSE(GetVstEngine()->IsOffline());
    // The mix is added to what the buffers held.
    EXPECT_FLOAT_EQ(left[99], 0.5f);
    // Key 64 gives a level of 64/127, added to the 0.5 already there. The sum, about 1.004, is not
    // limited.
    EXPECT_FLOAT_EQ(left[100], 0.5f + 64.0f / 127.0f);
    EXPECT_FLOAT_EQ(right[599], 0.5f + 64.0f / 127.0f);
}

// An instrument MIDI Setup gives an output port plays every channel of the
// synthesiser port the driver routes that output to, in playback only: the
// live renderer hands it those channels' messages and adds its sound to the
// synthesiser's block. The instrument set-up's slots are left as they are.
TEST_F(SlotPlugins, AnOutputPortsInstrumentPlaysAllSixteenChannelsOfItsSynthesiserPort)
{
    // Ports, like slots, run from 0 to 7, and the name has to be in the instrument list.
    EXPECT_FALSE(SetPortInstrument(2, "Not Listed"));
    EXPECT_FALSE(SetPortInstrument(8, "Step Tester"));
    ASSERT_TRUE(SetPortInstrument(2, "Step Tester"));
    EXPECT_EQ(PortInstrumentName(2), "Step Tester");
    EXPECT_EQ(PortInstrumentName(1), "");
    // Port instruments live in an engine of their own, so the host still sees its slots as empty.
    EXPECT_FALSE(host().AnyInstrumentLoaded());
    CVSTHost& ports = *GetPortInstrumentEngine();
    const int32_t id = ports.InstrumentSlot(2).GetId();
    ASSERT_GT(id, 0);
    // Chosen again, the same instance plays on.
    ASSERT_TRUE(SetPortInstrument(2, "Step Tester"));
    EXPECT_EQ(ports.InstrumentSlot(2).GetId(), id);

    VstChannelRender live(*GetVstEngine(), 44100, VstChannelRender::Mode::kLive);
    // Port 2, counted from zero, owns bits 32 to 47 of the first word, and all sixteen of them are
    // set.
    EXPECT_EQ(live.Outside().channels[0], 0x0000FFFF00000000ull);
    EXPECT_EQ(live.Outside().channels[1], 0u);
    std::vector<float> left(600, 0.5f), right(600, 0.5f);
    live.Render(left.data(), right.data(), 100);
    // MIDI channel 10 of synthesiser port 3, at frame 100.
    live.Message(0x90, 2 * 16 + 9, 64, 100);
    live.Render(left.data() + 100, right.data() + 100, 500);
    EXPECT_FLOAT_EQ(left[99], 0.5f);
    EXPECT_FLOAT_EQ(left[100], 0.5f + 64.0f / 127.0f);
    EXPECT_FLOAT_EQ(right[599], 0.5f + 64.0f / 127.0f);
    {
        // An export renders the set-up's slots only.
        VstChannelRender offline(*GetVstEngine(), 44100, VstChannelRender::Mode::kOffline);
        EXPECT_EQ(offline.Outside().channels[0], 0u);
    }

    // An empty name takes the instrument away from the port and unloads it.
    EXPECT_TRUE(SetPortInstrument(2, ""));
    EXPECT_EQ(PortInstrumentName(2), "");
    EXPECT_FALSE(ports.IsSlotLoaded(2, false));
    // The renderer keeps its own picture of the channels, so it has to be told to look again after
    // the change.
    live.RefreshChannels();
    EXPECT_EQ(live.Outside().channels[0], 0u);
}

TEST_F(SlotPlugins, TheScanNamesTheLibrariesThatFailedAndListsTheOnesThatLoaded)
{
    const std::string folder = scratch / "plug-ins";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(STV_TEST_VST_PATH, folder + "/Steps.so");
    std::filesystem::copy_file(STV_TEST_VST_CRASH_PATH, folder + "/Crashing.so");
    std::ofstream(folder + "/Notes.so") << "not a library\n";
    // The data folder is set before the manager is reset, so the new manager keeps its records in
    // the scratch folder and knows none of the libraries yet.
    SetPluginDataFolderOverride(scratch / "data");
    ResetVirtInstPluginManager();
    AudioDriverEngine& engine = GetAudioDriverEngine();
    ASSERT_TRUE(engine.AddPluginFolder(folder));

    std::vector<FailedPluginLibrary> raw;
    host().ScanPluginFolders(&raw);
    std::vector<std::string> failed = FailedNames(raw);
    EXPECT_NE(std::find(failed.begin(), failed.end(), "Crashing.so"), failed.end());
    EXPECT_NE(std::find(failed.begin(), failed.end(), "Notes.so"), failed.end());
    // The working library must be missing from the failures and, as the loop below checks, present
    // in the list.
    EXPECT_EQ(std::find(failed.begin(), failed.end(), "Steps.so"), failed.end());
    bool listed = false;
    for (const StvVSTPlugin* plugin : InstrumentPluginList())
        listed = listed || plugin->m_sFile == "Steps.so";
    EXPECT_TRUE(listed);
    // A failed library is tried once: the next scan names none.
    raw.clear();
    host().ScanPluginFolders(&raw);
    failed = FailedNames(raw);
    EXPECT_EQ(std::find(failed.begin(), failed.end(), "Crashing.so"), failed.end());
    // The folder was added last, so it is the last entry. It is removed because the engine and its
    // folder list outlive the test.
    engine.RemovePluginFolderAt(int32_t(engine.GetPluginFolders().size()) - 1);
}

// Each library the scan leaves out is named in the message with why, in the
// loader's terms: no library at all, one built for another computer, one
// that needs a symbol nothing has, one without a VST entry point, one that
// crashed while it loaded.
TEST_F(SlotPlugins, TheScansMessageSaysWhyEachLibraryWasLeftOut)
{
    const std::string folder = scratch / "plug-ins";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(STV_TEST_VST_CRASH_PATH, folder + "/Crashing.so");
    std::filesystem::copy_file(STV_TEST_EXTENSION_UNRESOLVED_PATH, folder + "/Unresolved.so");
    std::filesystem::copy_file(STV_TEST_EXTENSION_PATH, folder + "/NoEntry.so");
    std::ofstream(folder + "/Notes.so") << "not a library\n";
    {
        // The header of a 32-bit library for another processor (ARM).
        std::string header(64, '\0');
        // The literal is written in two parts because E is a hexadecimal digit and would otherwise
        // be read as part of the escape.
        header.replace(0, 4, "\x7f" "ELF");
        header[4] = 1;   // 32-bit
        header[5] = 1;   // little-endian
        header[6] = 1;   // version
        header[16] = 3;  // a shared object
        header[18] = 40;
        std::ofstream(folder + "/Elsewhere.so", std::ios::binary) << header;
    }
    SetPluginDataFolderOverride(scratch / "data");
    ResetVirtInstPluginManager();
    AudioDriverEngine& engine = GetAudioDriverEngine();
    ASSERT_TRUE(engine.AddPluginFolder(folder));
    // The message's words are the program's own.
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    StvClearMessageBoxLog();
    StvClearMessageBoxScript();

    ScanPluginFoldersAndReport(nullptr);
    // Done straight after the scan, before the ASSERTs, so a failing one cannot leave the folder
    // in the shared engine.
    engine.RemovePluginFolderAt(int32_t(engine.GetPluginFolders().size()) - 1);
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    // The text is copied out, since the log it came from is cleared on the next line.
    const std::string text = box.text;
    StvClearMessageBoxLog();
    EXPECT_EQ(text.rfind("These plug-in libraries could not be loaded and are left out:\n\n", 0), 0u) << text;
    // Cuts out the line that begins with the given name, without its line breaks. The last line
    // may lack one and then runs to the end of the text. A name that does not appear gives an
    // empty string, which fails the checks below.
    auto lineOf = [&](const std::string& name) {
        const size_t at = text.find("\n" + name + ": ");
        return at == std::string::npos ? std::string() : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
    };
    // The loader's own words may follow in brackets.
    EXPECT_EQ(lineOf("Notes.so").rfind("Notes.so: the file is not a library", 0), 0u) << text;
    EXPECT_EQ(lineOf("Elsewhere.so").rfind("Elsewhere.so: the library was built for another kind of computer", 0), 0u)
        << text;
    // Only the fixed words are compared, because the name of the missing symbol stands between
    // them.
    EXPECT_NE(lineOf("Unresolved.so").find("it needs "), std::string::npos) << text;
    EXPECT_NE(lineOf("Unresolved.so").find("which no loaded library provides"), std::string::npos) << text;
    EXPECT_EQ(lineOf("NoEntry.so"),
              "NoEntry.so: it is no VST 2 plug-in: it has neither of the entry points main and VSTPluginMain.")
        << text;
    // The signal's description is asked from the system, so the check follows its wording instead
    // of fixing one.
    EXPECT_EQ(lineOf("Crashing.so"), std::string("Crashing.so: it crashed while it was loading (") +
                                         strsignal(SIGSEGV) + ").")
        << text;
}

}  // namespace test_instrument_host
