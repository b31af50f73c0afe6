// The host's state in a document: preset blobs, the records of gains,
// bypasses and descriptions, chunked data, preset streams, the reset of the
// program's own synthesiser on play-through documents, and the check that
// warns about a plug-in the document names but its slot no longer holds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/slot_host_stand_in.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/document_stream_store.h"
#include "velmar/db/document_table.h"
#include "velmar/db/fresh_documents.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_refresh_flags.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/mixer/mixer_controller.h"
#include "velmar/playback/fake_midi_procs.h"
#include "velmar/records/play_specs.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/util/velmarfile.h"
#include "velmar/db/document_vi_presets.h"
#include "velmar/vihost/host_access.h"
#include "velmar/vihost/host_services.h"
#include "velmar/vihost/host_state_records.h"
#include "velmar/vihost/instrument_slots.h"
#include "velmar/util/random_signed16.h"
#include "win32/winuser.h"

namespace {

// ---- Blobs -------------------------------------------------------------------

TEST(PresetBlobs, SetDataWithoutBytesLeavesAnEmptyBlobAndAnswersFalse)
{
    // The refusals below, a null pointer with length 3 and valid bytes with length 0, must each
    // drop whatever the blob held before, so the blob is filled ahead of both.
    const uint8_t bytes[] = {1, 2, 3};
    PresetGlob blob(bytes, 3);
    EXPECT_FALSE(blob.SetData(nullptr, 3));
    EXPECT_EQ(blob.GetSize(), 0);
    EXPECT_EQ(blob.GetData(), nullptr);
    blob.SetData(bytes, 3);
    EXPECT_FALSE(blob.SetData(bytes, 0));
    EXPECT_EQ(blob.GetSize(), 0);
    EXPECT_EQ(blob.GetData(), nullptr);
}

TEST(PresetBlobs, AssigningToItselfKeepsTheBytesAndAnEmptyOneEmpties)
{
    const uint8_t bytes[] = {7, 8, 9, 10};
    VirtualInstrumentPresetGlob blob(bytes, 4);
    // An assignment that released its own bytes before copying from the source would lose them
    // here, since source and target are the same object.
    blob.Assign(blob);
    ASSERT_EQ(blob.GetSize(), 4);
    EXPECT_EQ(std::memcmp(blob.GetData(), bytes, 4), 0);
    // The source is a temporary of the plain blob type, so this also shows that Assign accepts one
    // and that an empty source clears the target instead of being ignored.
    blob.Assign(PresetGlob());
    EXPECT_EQ(blob.GetSize(), 0);
    EXPECT_EQ(blob.GetData(), nullptr);
}

TEST(PresetBlobs, AFreshDocumentStateIsDefaultWithUnityGainsAndClearedDescriptions)
{
    // isDefault 1 marks a state that was neither read from the records nor captured from a host;
    // both of those routes set it to 0, and later tests rely on the difference.
    const DocumentVIPresets fresh;
    EXPECT_EQ(fresh.isDefault, 1);
    EXPECT_EQ(fresh.sendBackMode, 0);
    EXPECT_EQ(fresh.source, kVIPresetsSourceNone);
    EXPECT_EQ(fresh.masterGain, 1.0f);
    for (int32_t i = 0; i < kDocumentVISlotCount; ++i) {
        EXPECT_EQ(fresh.slotGains[i], 1.0f);
        EXPECT_EQ(fresh.slotBypass[i], 0);
        EXPECT_EQ(fresh.instrumentPresets[i].GetSize(), 0);
        EXPECT_EQ(fresh.instrumentInfo[i].code, 0);
        EXPECT_EQ(fresh.instrumentInfo[i].texts[0][0], 0);
        EXPECT_EQ(fresh.insertInfo[i].texts[0][0], 0);
    }
    for (const PluginSlotInfo& info : fresh.masterInfo)
        EXPECT_EQ(info.texts[0][0], 0);
}

// Each state must own the bytes of its blobs. If two states shared a buffer, changing or releasing
// a blob in one would change or free the other's data.
TEST(PresetBlobs, ChangingABlobOfACopyLeavesTheOriginalAlone)
{
    DocumentVIPresets original;
    const uint8_t bytes[] = {1, 2, 3};
    original.insertPresets[4].SetData(bytes, 3);
    DocumentVIPresets copy(original);
    const uint8_t other[] = {9};
    copy.insertPresets[4].SetData(other, 1);
    ASSERT_EQ(original.insertPresets[4].GetSize(), 3);
    EXPECT_EQ(original.insertPresets[4].GetData()[0], 1);
    // The assignment operator is separate code from the copy constructor used above, so it gets
    // its own check, this time by releasing the blob rather than refilling it.
    DocumentVIPresets assigned;
    assigned = original;
    assigned.insertPresets[4].Release();
    EXPECT_EQ(original.insertPresets[4].GetSize(), 3);
}

// ---- Gain curve and host services ---------------------------------------------

TEST(HostServices, TheGainCurvePlacesGainsOnTheFaderAsTheTableSays)
{
    // Up to unity the expected positions fit 80 times the square root of the gain: 0.25 gives 40,
    // and 0.5 gives 56.57, rounded to 57. Above unity they fit a straight line from 80 to 100:
    // 1.04 gives 80.8, rounded to 81, and 1.01 gives 80.2, rounded to 80. Gains beyond 2 or below
    // 0 stop at the ends.
    const struct {
        float gain;
        int32_t position;
    } cases[] = {{1.0f, 80}, {0.25f, 40}, {1.04f, 81}, {1.01f, 80}, {2.0f, 100},
                 {3.0f, 100}, {0.0f, 0},   {-1.0f, 0},  {0.5f, 57}};
    for (const auto& c : cases)
        EXPECT_EQ(GainToFader(c.gain), c.position) << c.gain;
    // The way back clamps too: positions outside 0 to 100 give the gain of the nearer end.
    EXPECT_EQ(FaderToGain(150), 2.0f);
    EXPECT_EQ(FaderToGain(-5), 0.0f);
    EXPECT_EQ(FaderToGain(40), 0.25f);
    EXPECT_EQ(FaderToGain(80), 1.0f);
    // Position 79 gives 79/80 squared, or 6241/6400. That fraction has no exact binary form, so it
    // is compared with a tolerance, while the gains above are exact.
    EXPECT_FLOAT_EQ(FaderToGain(79), 0.97515625f);
}

TEST(HostServices, TheMasterFaderOfUnityGainIs101)
{
    MixerController mixer;
    SetMixerController(&mixer);
    // Unity gain sits at 80 on the 0 to 100 scale and the mixer counts to 127: 80 / 100 * 127 is
    // 101.6, cut off to 101, not rounded up.
    SetMasterFaderFromGain(1.0f);
    EXPECT_EQ(mixer.GetMasterFader(), 101);
    // The mixer is a local object, so the global pointer to it must be cleared before the test
    // returns.
    SetMixerController(nullptr);
}

TEST(HostServices, WithoutAHostEveryQueryHasItsStatedAnswer)
{
    // The active host is global state. The answers below hold only if no earlier test left one
    // set, so the test stops here otherwise.
    ASSERT_EQ(GetActiveVirtualInstrumentHost(), nullptr);
    EXPECT_EQ(GetPlaybackSystem(), kPlaybackSystemMidi);
    EXPECT_FALSE(IsHostSendBackOn());
    // The outputs start with values other than zero, so the zeros found afterwards prove that the
    // failing query clears them and does not leave the caller's old contents.
    int32_t kind = 9;
    int32_t numbers[4] = {1, 2, 3, 4};
    char t0[64] = "x", t1[64] = "x", t2[64] = "x", t3[512] = "x";
    char* texts[4] = {t0, t1, t2, t3};
    EXPECT_FALSE(QueryLyraSlot(1, 0, &kind, numbers, texts));
    EXPECT_EQ(kind, 0);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(numbers[i], 0);
        EXPECT_EQ(texts[i][0], 0);
    }
    EXPECT_EQ(GetInstrumentSlotPluginId(0), 0);
    EXPECT_FALSE(IsSoftSynthInSlot(nullptr, 0));
}

TEST(HostServices, SendBackModeGivesTheHostPlaybackSystemAndItsGainOnTheFader)
{
    // The master volume is the document's.
    ASSERT_TRUE(OpenFreshDocuments({1}));
    SlotHostStandIn host;
    host.sendBack = true;
    host.masterGain = 0.25f;
    host.instrumentInfo[2] = SlotHostStandIn::Describe(kSoftSynthPluginCode, "Synth");
    SetActiveVirtualInstrumentHost(&host);
    MixerController mixer;
    SetMixerController(&mixer);
    ShowMixerWindow(true);
    EXPECT_EQ(GetPlaybackSystem(), kPlaybackSystemHost);
    RefreshMasterFader();
    EXPECT_EQ(mixer.GetMasterFader(), 50) << "40 / 100 * 127";
    EXPECT_EQ(GetInstrumentSlotPluginId(2), kSoftSynthPluginCode);
    EXPECT_TRUE(IsSoftSynthInSlot(&host, 2));
    // Setting the document's master volume is the host's business then.
    GetInstrumentListModel().SetMasterVolume(3);
    EXPECT_NE(GetInstrumentListModel().GetMasterVolume(), 3);
    // With send-back off the same two calls act on the document again: the volume is accepted, and
    // the refresh puts it on the fader as it stands, 90 for 90, without going through the gain
    // curve.
    host.sendBack = false;
    GetInstrumentListModel().SetMasterVolume(90);
    RefreshMasterFader();
    EXPECT_EQ(mixer.GetMasterFader(), 90);
    GetInstrumentListModel().SetMasterVolume(127);
    // This test uses no fixture, so it puts the global state back itself. Mixer and host are
    // locals and must be unregistered before they are destroyed.
    ShowMixerWindow(false);
    SetMixerController(nullptr);
    SetActiveVirtualInstrumentHost(nullptr);
    ResetDocumentTable();
}

TEST(HostServices, ARefreshEnteredFromInsideItselfReturnsAtOnce)
{
    SlotHostStandIn host;
    host.sendBack = true;
    // Reading the host's gain is part of a refresh, so this callback enters RefreshMasterFader a
    // second time while the first call is still running. Without a guard the two would call each
    // other until the stack ran out.
    host.onMasterGainRead = [] { RefreshMasterFader(); };
    SetActiveVirtualInstrumentHost(&host);
    MixerController mixer;
    SetMixerController(&mixer);
    ShowMixerWindow(true);
    RefreshMasterFader();
    // One read means that the inner call returned before it asked the host for the gain, and that
    // the outer call still did its work.
    EXPECT_EQ(host.masterGainReads, 1);
    ShowMixerWindow(false);
    SetMixerController(nullptr);
    SetActiveVirtualInstrumentHost(nullptr);
}

// ---- Host access and random functions ------------------------------------------

TEST(HostAccess, WithoutAHostTheForwardersGiveTheirDefaults)
{
    ASSERT_EQ(GetActiveVirtualInstrumentHost(), nullptr);
    EXPECT_EQ(HostLyraSendProgram(0, 1, 2, "Piano", 3, 4), 1999);
    // The text is there to be wiped: a failed lookup must hand back an empty name, not the
    // caller's old one.
    Tutorix::CharString name("left over");
    EXPECT_FALSE(HostGetInstrumentName(0, name));
    EXPECT_EQ(name.GetLength(), 0);
    EXPECT_FALSE(HostKnowsPlugin(1));
    EXPECT_FALSE(HostLoadInstrumentById(0, 1));
    EXPECT_EQ(HostLoadDefaultMasterEffect(), 0);
    EXPECT_EQ(HostIsDocumentChanged(), 0);
    EXPECT_EQ(HostLyraGetInstruments(0), 0);
    // Without a host the value is still kept and can be read back. It outlives the test for that
    // reason, so it is set to 0 again below.
    HostSetValue(17);
    EXPECT_EQ(HostGetValue(), 17);
    HostSetValue(0);
    EXPECT_FALSE(DocumentPlaysThroughHost(4000)) << "a document that is not open";
}

TEST(HostAccess, WithoutAHostTheEngineStopNotificationsAndGettersDoNothing)
{
    ASSERT_EQ(GetActiveVirtualInstrumentHost(), nullptr);
    // Without a host the answer is 0 whatever the id. With a host, an id that does not match the
    // current engine comes back unchanged, as the next test shows.
    EXPECT_EQ(HostStopEngineFor(7, 3), 0);
    HostNotifyPlaybackStart();
    HostNotifyPlaybackEnd();
    HostNotifyDocumentSwitch(2);
    HostReloadEngine();
    EXPECT_EQ(HostGetCurrentEngineId(), 0);
    EXPECT_EQ(HostGetCurrentSlotPreset(), nullptr);
}

TEST(HostAccess, StoppingTheEngineForAnIdClearsTheMatchingValueAndStopsOnlyItsOwnEngine)
{
    SlotHostStandIn host;
    SetActiveVirtualInstrumentHost(&host);
    // The first four numbers are the state before and the arguments, the last four what must come
    // out. The answer is 0 when the id was the current engine's and that engine was stopped,
    // otherwise the id itself: asking for id 6 while engine 5 runs answers 6. Value and engine are
    // matched separately, so the second row clears the value and leaves engine 5 running.
    const struct {
        int32_t currentId, hostValue, id, value;
        int32_t answer, valueAfter, idAfter, stops;
    } cases[] = {
        {5, 9, 5, 9, 0, 0, 0, 1},  // its own engine and value: both go
        {5, 9, 6, 9, 6, 0, 5, 0},  // another id: the value goes, the engine stays
        {5, 9, 6, 4, 6, 9, 5, 0},  // another value stays
        {5, 0, 6, 0, 6, 0, 5, 0},  // value 0 is never matched
    };
    for (const auto& c : cases) {
        // The call changes both the id and the value, so they are set again for every row, and the
        // counters start from zero.
        host.SetCurrentEngineId(c.currentId);
        host.SetHostValue(c.hostValue);
        host.engineStops = 0;
        host.engineReloads = 0;
        EXPECT_EQ(HostStopEngineFor(c.id, c.value), c.answer) << c.id << " " << c.value;
        EXPECT_EQ(host.GetHostValue(), c.valueAfter) << c.id << " " << c.value;
        EXPECT_EQ(HostGetCurrentEngineId(), c.idAfter) << c.id << " " << c.value;
        EXPECT_EQ(host.engineStops, c.stops) << c.id << " " << c.value;
        EXPECT_EQ(host.engineReloads, 1) << "the engine reloads every time";
    }
    // The last row left the count at 1, so one direct reload makes it 2.
    HostReloadEngine();
    EXPECT_EQ(host.engineReloads, 2);
    HostNotifyPlaybackStart();
    HostNotifyPlaybackEnd();
    EXPECT_EQ(host.playbackStarts, 1);
    EXPECT_EQ(host.playbackEnds, 1);
    const uint8_t state[] = {4, 5, 6};
    host.instrumentPresets[3].SetData(state, 3);
    EXPECT_EQ(HostGetCurrentSlotPreset(), nullptr) << "no current slot yet";
    host.SetCurrentSlot(3);
    // The caller owns the returned blob and has to delete it. A null pointer stands for no current
    // slot, so it must be checked before use.
    VirtualInstrumentPresetGlob* preset = HostGetCurrentSlotPreset();
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->GetSize(), 3);
    delete preset;
    SetActiveVirtualInstrumentHost(nullptr);
}

TEST(HostAccess, RandomValuesStayInsideTheirRange)
{
    // A fixed seed makes the draws repeatable, so a failure shows up again on the next run.
    std::srand(11);
    for (int i = 0; i < 2000; ++i) {
        // A range of one value is the edge case: it must give that value.
        EXPECT_EQ(RandomShortInRange(5, 5), 5);
        // The bounds may come in either order, so the same range is asked for both ways round.
        const int16_t a = RandomShortInRange(127, -128);
        const int16_t b = RandomShortInRange(-128, 127);
        EXPECT_GE(a, -128);
        EXPECT_LE(a, 127);
        EXPECT_GE(b, -128);
        EXPECT_LE(b, 127);
    }
    uint8_t bytes[64] = {};
    EXPECT_EQ(FillRandomBytes(bytes, 64), 64);
    // A null buffer is refused with a count of 0, even though a length is given.
    EXPECT_EQ(FillRandomBytes(nullptr, 64), 0);
}

// ---- Records ------------------------------------------------------------------

class HostStateDocument : public ::testing::Test {
protected:
    // Every test starts with documents 1 and 2 open and empty, and with document 1 current. The
    // message box log and script are shared by the whole program, so what an earlier test left
    // there would spoil the counts.
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({1, 2}));
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
    }
    // This clears the active host for the tests that set one. A mixer or a MIDI binding is not
    // covered here; the tests that use them take them back themselves.
    void TearDown() override
    {
        SetActiveVirtualInstrumentHost(nullptr);
        StvClearMessageBoxLog();
        ResetDocumentTable();
    }

    // Reads the length word at the start of a stored array, lowest byte first: 528 is stored as
    // 16, 2, 0, 0. Each byte is widened to unsigned before the shift, because a byte of 128 or
    // more shifted by 24 would overflow a signed int. The buffer starts at zero, so bytes that are
    // not filled count as 0.
    static int32_t StoredLength(uint16_t tag, int16_t code)
    {
        uint8_t head[4] = {};
        LoadOtherArrayData(tag, uint16_t(code), 0, head, 4, nullptr);
        return int32_t(uint32_t(head[0]) | uint32_t(head[1]) << 8 | uint32_t(head[2]) << 16 | uint32_t(head[3]) << 24);
    }
    // Writes the record that decides how the current document plays: a nonzero first word sends it
    // through the host, and the second word is the one DocumentSecondPlayFlag answers from. Which
    // document receives it depends on CurrentDocumentNumber at the time of the call.
    static void StoreSendBack(int16_t word0, int16_t word1 = 0)
    {
        int16_t words[6] = {word0, word1, 0, 0, 0, 0};
        SaveOtherRecord(kSendBackModeTag, 0, 0, words);
    }
};

TEST_F(HostStateDocument, AFlaggedSlotWithAnEmptyBlobRemovesItsStreamAndWritesItsDescription)
{
    // The stream is registered under 4 because slot index 3 has code 4: codes count from 1, array
    // indexes from 0. Saving the flagged slot with an empty blob must remove this entry, or the
    // next load would bring back an old preset.
    VELMARFILE stale;
    stale.SetPath("/nonexistent/stale.stream");
    PutDocumentStream(4, stale);
    DocumentVIPresets presets;
    presets.instrumentFlags[3] = 1;
    presets.instrumentInfo[3] = SlotHostStandIn::Describe(0x41424344, "Cambrel Brass");
    GetHostStateRecords().SaveDocumentVIPresets(&presets);

    EXPECT_FALSE(GetDocumentStream(4, nullptr));
    EXPECT_EQ(StoredLength(kSlotInfoTag, 4), 528);
    // An incidence holds 12 bytes, so the 4 length bytes and the 528 of the description, 532
    // together, take 45 of them.
    EXPECT_EQ(CountOtherIncidents(kSlotInfoTag, 4), (532 + 11) / 12) << "532 bytes, nothing beyond";
    PluginSlotInfo back;
    ASSERT_TRUE(LoadSlotInfo(kSlotInfoTag, 4, &back));
    EXPECT_EQ(back.code, 0x41424344);
    EXPECT_STREQ(back.texts[0], "Cambrel Brass");
    EXPECT_FALSE(LoadSlotInfo(kSlotInfoTag, 5, &back)) << "a slot not flagged keeps nothing";
}

TEST_F(HostStateDocument, AnEditorSlotIsWrittenEvenWhenNotFlagged)
{
    DocumentVIPresets presets;
    const uint8_t state[] = {5, 6, 7};
    // The flag of slot 0 stays 0 in this test; the plug-in code alone must cause both the
    // description and the preset stream to be written.
    presets.instrumentInfo[0] = SlotHostStandIn::Describe(MakePluginCode('V', 'S', 'L', 'E'), "Editor");
    presets.instrumentPresets[0].SetData(state, 3);
    GetHostStateRecords().SaveDocumentVIPresets(&presets);
    EXPECT_EQ(StoredLength(kSlotInfoTag, 1), 528);
    VELMARFILE stream;
    ASSERT_TRUE(GetDocumentStream(1, &stream));
    PresetGlob read;
    EXPECT_EQ(ReadPresetStream(&stream, &read), 0);
    ASSERT_EQ(read.GetSize(), 3);
    EXPECT_EQ(read.GetData()[2], 7);
    // The stream is a file on disk that outlives the document, so the test removes it.
    stream.Delete();
}

TEST_F(HostStateDocument, ADocumentWithoutHostRecordsLoadsTheDefaults)
{
    DocumentVIPresets presets;
    // This description is there to be cleared. Reading must overwrite every slot, also those
    // without a record, or text from a state read earlier would stay behind.
    presets.instrumentInfo[1] = SlotHostStandIn::Describe(1, "old");
    ReadDocumentVIPresetsFromRecords(&presets);
    // Finding no records still counts as having read them, so the state is no longer the default
    // one although its values are the same.
    EXPECT_EQ(presets.isDefault, 0);
    EXPECT_EQ(presets.source, kVIPresetsSourceRecords);
    EXPECT_EQ(presets.sendBackMode, 0);
    EXPECT_EQ(presets.masterGain, 1.0f);
    for (int32_t i = 0; i < kDocumentVISlotCount; ++i) {
        EXPECT_EQ(presets.slotGains[i], 1.0f);
        EXPECT_EQ(presets.slotBypass[i], 0);
        EXPECT_EQ(presets.instrumentPresets[i].GetSize(), 0);
        EXPECT_EQ(presets.instrumentInfo[i].texts[0][0], 0);
    }
}

TEST_F(HostStateDocument, ADescriptionWhoseLengthIsNot528ReadsAsCleared)
{
    // The lengths are none, one too few, one too many and a negative one. The array is 532 bytes
    // long each time, so only the length word can be what makes the load fail.
    for (const int32_t length : {0, 527, 529, -1}) {
        uint8_t buffer[532] = {};
        std::memcpy(buffer, &length, 4);
        buffer[20] = 'X';
        SaveOtherArrayData(kSlotInfoTag, 2, 0, buffer, 532, true);
        // The result starts filled in, so the empty text and zero code below show that a refused
        // load clears the caller's struct.
        PluginSlotInfo info = SlotHostStandIn::Describe(3, "kept?");
        EXPECT_FALSE(LoadSlotInfo(kSlotInfoTag, 2, &info)) << length;
        EXPECT_EQ(info.texts[0][0], 0) << length;
        EXPECT_EQ(info.code, 0) << length;
    }
}

TEST_F(HostStateDocument, ChunkedDataGoesToContinuationCmpers)
{
    // The expected numbers fit code * 5000 + 1000, kept to 16 bits. Code 1 gives 6000; code 51
    // gives 256000, less 3 * 65536, which is 59392; code 102 gives 511000, less 7 * 65536, which
    // is 52248. The second argument is added on top, so code 1 with 2 gives 6002.
    const struct {
        int16_t code;
        uint16_t first;
    } cases[] = {{1, 6000}, {51, 59392}, {102, 52248}, {0, 1000}};
    for (const auto& c : cases)
        EXPECT_EQ(ChunkContinuationCmper(c.code, 0), c.first) << c.code;
    EXPECT_EQ(ChunkContinuationCmper(1, 2), 6002);

    // This is one byte more than fits under one cmper: 32767 incidences of 12 bytes are 393204
    // bytes, so the last byte alone goes to the continuation, where it takes up one incidence.
    std::vector<uint8_t> data(393205);
    // Neighbouring bytes differ, so a piece read back at the wrong offset shows. The last byte is
    // 175, not 0, so losing the continuation would show as well in the zero-filled buffer.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7 + 3);
    SaveChunkedData(kSlotPresetDataTag, 51, data.data(), int32_t(data.size()));
    EXPECT_EQ(CountOtherIncidents(kSlotPresetDataTag, 51), 32767);
    EXPECT_EQ(CountOtherIncidents(kSlotPresetDataTag, 59392), 1);
    std::vector<uint8_t> back(data.size());
    LoadChunkedOtherData(kSlotPresetDataTag, 51, back.data(), int32_t(back.size()));
    EXPECT_EQ(back, data);
}

TEST_F(HostStateDocument, ASlotPresetOfAHostileLengthReadsOnlyTheBytesStored)
{
    // Length word, then 20 bytes of state.
    std::vector<uint8_t> stored(24, 0xAB);
    // The first length is right and the other two claim more than is stored. All three must give
    // the 20 bytes that follow the length word: 24 stored less 4. Trusting the word would mean
    // reading past the data or asking for about 2 GB.
    const int32_t lengths[] = {20, 0x7FFFFFFF, 1000};
    for (const int32_t length : lengths) {
        std::memcpy(stored.data(), &length, 4);
        SaveOtherArrayData(kSlotPresetDataTag, 3, 0, stored.data(), int32_t(stored.size()), true);
        PresetGlob preset;
        EXPECT_TRUE(LoadSlotPresetFromDocument(3, &preset)) << length;
        EXPECT_GE(preset.GetSize(), 20) << length;
        EXPECT_LE(preset.GetSize(), 20) << "the whole incidences stored, past the length word";
        EXPECT_EQ(preset.GetData()[0], 0xAB);
    }
    // A length of zero means no preset: the load fails and leaves the blob empty, even though 20
    // bytes still follow the word.
    const int32_t zero = 0;
    std::memcpy(stored.data(), &zero, 4);
    SaveOtherArrayData(kSlotPresetDataTag, 3, 0, stored.data(), int32_t(stored.size()), true);
    PresetGlob preset;
    EXPECT_FALSE(LoadSlotPresetFromDocument(3, &preset));
    EXPECT_EQ(preset.GetSize(), 0);
}

TEST_F(HostStateDocument, APresetStreamLongerThanItsFileReadsTheBytesThere)
{
    VELMARFILE file;
    ASSERT_EQ(file.CreateTempFile(), 0);
    ASSERT_EQ(file.Open(1), 0);
    // Six bytes come before the state: 4 and 0, then the size 0x7FFFFFFF, lowest byte first. Only
    // three bytes follow in the file, and those three are what the reader must deliver.
    const uint8_t bytes[] = {4, 0, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c'};
    ASSERT_EQ(file.Write(bytes, sizeof(bytes)), 0);
    // The file is closed before it is handed over, so ReadPresetStream has to open it itself and
    // read from the start.
    file.Close();
    PresetGlob preset;
    ReadPresetStream(&file, &preset);
    ASSERT_EQ(preset.GetSize(), 3);
    EXPECT_EQ(std::memcmp(preset.GetData(), "abc", 3), 0);
    file.Delete();
}

TEST_F(HostStateDocument, TheOwnSynthesiserIsResetOnlyWhenTheDocumentPlaysThroughTheHost)
{
    // With the fake procedures attached, outgoing MIDI packets are recorded and can be examined.
    // The list is shared between tests, so it is emptied first.
    ASSERT_TRUE(StvMidiBinding::Attach(fake_midi_procs::FakeMidiModule(), fake_midi_procs::MakeCompleteFakeMidiProcs()));
    fake_midi_procs::SentPackets().clear();
    for (const int16_t code : {1, 6})
        SaveSlotInfo(kSlotInfoTag, code, SlotHostStandIn::Describe(kSoftSynthPluginCode, "Synth"));
    // A slot with another plug-in lies between the two synthesiser slots. It must get no packet,
    // which is why exactly two are expected below.
    SaveSlotInfo(kSlotInfoTag, 3, SlotHostStandIn::Describe(0x11111111, "Other"));

    LoadDocumentInstruments();
    EXPECT_TRUE(fake_midi_procs::SentPackets().empty()) << "record 274 is off";

    StoreSendBack(1);
    LoadDocumentInstruments();
    ASSERT_EQ(fake_midi_procs::SentPackets().size(), 2u);
    // Each slot has 16 channels and the packet goes to its first, (code - 1) * 16: code 1 gives 0
    // and code 6 gives 80. The packet itself is a control change for controller 12 with value 0.
    const uint16_t channels[] = {0, 80};
    for (size_t i = 0; i < 2; ++i) {
        const MIDIPACKET& p = fake_midi_procs::SentPackets()[i].packet;
        EXPECT_EQ(fake_midi_procs::SentPackets()[i].queue, -1);
        EXPECT_EQ(p.virtChannel, channels[i]);
        EXPECT_EQ(p.status, 0xB0);
        EXPECT_EQ(p.data[0], 12);
        EXPECT_EQ(p.data[1], 0);
        EXPECT_EQ(p.dataBytes, 2);
        EXPECT_EQ(uint32_t(p.time), 0x80000000u);
    }
    EDOCREC row;
    GetDocumentRecord(row, 1);
    EXPECT_EQ(row.viPresets->isDefault, 1) << "the row is not stored back";
    StvMidiBinding::Detach();
}

TEST_F(HostStateDocument, TheStoredStateSaysWhetherTheDocumentPlaysThroughTheHost)
{
    StoreSendBack(0, 1);
    EXPECT_FALSE(DocumentPlaysThroughHost(1));
    EXPECT_TRUE(DocumentSecondPlayFlag(1));
    StoreSendBack(1, 0);
    EXPECT_TRUE(CurrentDocumentPlaysThroughHost());
    // The number is changed directly, without a document switch. Asking about document 1 must read
    // that document's record although 2 is current, and must leave 2 current afterwards.
    CurrentDocumentNumber = 2;
    EXPECT_TRUE(DocumentPlaysThroughHost(1)) << "read with document 1 current";
    EXPECT_EQ(CurrentDocumentNumber, 2);
    EXPECT_FALSE(CurrentDocumentPlaysThroughHost());
    // Once the state is read, its own flag answers.
    CurrentDocumentNumber = 1;
    EDOCREC row;
    GetDocumentRecord(row, 1);
    // The record still says 1 from the call above. With isDefault at 0 the row's own sendBackMode
    // decides, so the answer turns to false without any change to the record.
    row.viPresets->isDefault = 0;
    row.viPresets->sendBackMode = 0;
    SetDocumentRecord(row, 1);
    EXPECT_FALSE(DocumentPlaysThroughHost(1));
}

TEST_F(HostStateDocument, AMissingPluginWarnsOnceWithItsSlotNumber)
{
    // The number shown is the slot's place in its group, counted from 0, plus 2. Instrument codes
    // start at 1, insert codes at 51 and master codes at 101, so code 1 gives 2, code 52 gives 3
    // and code 101 gives 2.
    const struct {
        int16_t code;
        const char* number;
    } cases[] = {{1, "slot 2"}, {101, "master effect slot 2"}, {52, "slot 3"}};
    for (const auto& c : cases) {
        StvClearMessageBoxLog();
        // The saved tag holds what the document names, the other tag what the slot holds now; only
        // the first is written here, so the plug-in counts as missing. The percent sign in the
        // name must reach the message unchanged, which it would not if the name were used as a
        // format string.
        SaveSlotInfo(kSavedSlotInfoTag, c.code, SlotHostStandIn::Describe(0x12345678, "Cambrel 100% Strings"));
        EXPECT_FALSE(CheckSlotPlugin(c.code)) << c.code;
        ASSERT_EQ(StvMessageBoxLogCount(), 1) << c.code;
        StvMessageBoxRecord box{};
        ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
        const std::string text = box.text;
        EXPECT_NE(text.find("Cambrel 100% Strings"), std::string::npos) << text;
        EXPECT_NE(text.find(c.number), std::string::npos) << text;

        // Once the slot holds a plug-in again, nothing is missing.
        StvClearMessageBoxLog();
        SaveSlotInfo(kSlotInfoTag, c.code, SlotHostStandIn::Describe(0x12345678, "Cambrel 100% Strings"));
        EXPECT_TRUE(CheckSlotPlugin(c.code));
        EXPECT_EQ(StvMessageBoxLogCount(), 0);
    }
    EXPECT_TRUE(CheckSlotPlugin(7)) << "a document that names nothing";
}

TEST_F(HostStateDocument, TheOwnSynthesiserAndTheDefaultEffectAreSubstituted)
{
    SlotHostStandIn host;
    host.acceptedIds = {kSoftSynthPluginCode, 130071762};
    SetActiveVirtualInstrumentHost(&host);
    SaveSlotInfo(kSavedSlotInfoTag, 2, SlotHostStandIn::Describe(kSoftSynthPluginCode, "Synth"));
    EXPECT_TRUE(CheckSlotPlugin(2));
    ASSERT_EQ(host.loadsAsked.size(), 1u);
    // The pair holds the slot index counted from 0 and the id asked for, so code 2 appears as slot
    // 1.
    EXPECT_EQ(host.loadsAsked[0].second, std::make_pair(1, kSoftSynthPluginCode));

    host.loadsAsked.clear();
    SaveSlotInfo(kSavedSlotInfoTag, 53, SlotHostStandIn::Describe(MakePluginCode('g', 'b', 'n', 'c'), "Verb"));
    EXPECT_TRUE(CheckSlotPlugin(53));
    ASSERT_EQ(host.loadsAsked.size(), 2u) << "the other id after the first";
    // Code 53 belongs to the inserts, which are group 1 here, and is their slot 2 counted from 0.
    // The id from the document was asked for first and refused; because the second id loaded, no
    // warning appears.
    EXPECT_EQ(host.loadsAsked[1].first, 1);
    EXPECT_EQ(host.loadsAsked[1].second, std::make_pair(2, 130071762));
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

TEST_F(HostStateDocument, TheHostsStateIsCapturedOnlyForItsOwnDocument)
{
    SlotHostStandIn host;
    host.gains[2] = 0.5f;
    host.bypass[6] = true;
    host.masterGain = 1.5f;
    host.instrumentInfo[2] = SlotHostStandIn::Describe(0x22, "Cambrel Choir");
    const uint8_t state[] = {1, 2, 3, 4};
    host.instrumentPresets[2].SetData(state, 4);
    // The host now belongs to document 2. Storing its state in document 1 must do nothing, or one
    // document would receive the instruments of another.
    host.SetDocumentId(2);
    StoreHostStateInDocument(1, &host);
    EDOCREC row;
    GetDocumentRecord(row, 1);
    EXPECT_EQ(row.viPresets->isDefault, 1);
    StoreHostStateInDocument(2, &host);
    GetDocumentRecord(row, 2);
    EXPECT_EQ(row.viPresets->isDefault, 0);
    EXPECT_EQ(row.viPresets->source, kVIPresetsSourceHost);
    EXPECT_EQ(row.viPresets->slotGains[2], 0.5f);
    EXPECT_EQ(row.viPresets->slotBypass[6], 1);
    EXPECT_EQ(row.viPresets->masterGain, 1.5f);
    EXPECT_STREQ(row.viPresets->instrumentInfo[2].texts[0], "Cambrel Choir");
    ASSERT_EQ(row.viPresets->instrumentPresets[2].GetSize(), 4);
    EXPECT_EQ(row.viPresets->instrumentPresets[1].GetSize(), 0);
}

TEST_F(HostStateDocument, LoadingWithoutARecordGoesIntoTheAttachedHost)
{
    DocumentVIPresets presets;
    presets.slotGains[4] = 0.75f;
    presets.masterGain = 0.5f;
    presets.slotBypass[1] = 1;
    // The flag is needed for the preset of slot 0 to be written. The gain of slot 4 and the bypass
    // of slot 1 are saved without one.
    presets.instrumentFlags[0] = 1;
    const uint8_t state[] = {8, 9};
    presets.instrumentPresets[0].SetData(state, 2);
    GetHostStateRecords().SaveDocumentVIPresets(&presets);

    SlotHostStandIn host;
    GetHostStateRecords().LoadDocumentVIPresets(nullptr);
    EXPECT_EQ(host.gains[4], 1.0f) << "no host attached: nothing happens";
    // A null argument means the attached record host, which is set separately from the active
    // host. It is a plain pointer to a local here, so it is detached again right after the load.
    GetHostStateRecords().AttachRecordHost(&host);
    GetHostStateRecords().LoadDocumentVIPresets(nullptr);
    GetHostStateRecords().DetachRecordHost(&host);
    EXPECT_EQ(GetHostStateRecords().GetRecordHost(), nullptr);
    EXPECT_EQ(host.gains[4], 0.75f);
    EXPECT_EQ(host.masterGain, 0.5f);
    EXPECT_TRUE(host.bypass[1]);
    ASSERT_EQ(host.instrumentPresets[0].GetSize(), 2);
    EXPECT_EQ(host.instrumentPresets[0].GetData()[1], 9);
    // Saving the flagged slot put its preset in a stream under code 1; the file behind it is
    // deleted here.
    VELMARFILE stream;
    if (GetDocumentStream(1, &stream))
        stream.Delete();
}

TEST_F(HostStateDocument, TheMasterDescriptionOfAnOlderDocumentMovesToMasterSlotOne)
{
    PluginSlotInfo old;
    EXPECT_FALSE(ReadOldMasterDescription(&old)) << "nothing stored for slot code 0";
    // Code 0 is where older documents keep the master description. It is read from there and then
    // stored under kMasterSlotCode, where LoadSlotInfo finds it like any other slot's.
    SaveSlotInfo(kSlotInfoTag, 0, SlotHostStandIn::Describe(0x67626E63, "Cambrel Room"));
    ASSERT_TRUE(ReadOldMasterDescription(&old));
    EXPECT_STREQ(old.texts[0], "Cambrel Room");
    StoreMasterSlotInfo(old);
    PluginSlotInfo moved;
    ASSERT_TRUE(LoadSlotInfo(kSlotInfoTag, kMasterSlotCode, &moved));
    EXPECT_EQ(moved.code, 0x67626E63);
    EXPECT_STREQ(moved.texts[0], "Cambrel Room");
    EXPECT_EQ(CountOtherIncidents(kSlotInfoTag, kMasterSlotCode), 45);
}

TEST_F(HostStateDocument, UndoTakesBackTheStoredHostState)
{
    DocumentVIPresets presets;
    presets.slotGains[0] = 0.5f;
    presets.slotBypass[0] = 1;
    // All records written between the start and the end of the edit form one step, so a single
    // undo takes back the gain and the bypass together.
    StartUndoEdit(0, 0, 33005, nullptr, 0, "Set Up Instruments");
    SaveDocumentVIPresetsToRecords(&presets);
    EndUndoEdit(0, 0);
    DocumentVIPresets read;
    ReadDocumentVIPresetsFromRecords(&read);
    EXPECT_EQ(read.slotGains[0], 0.5f);
    // There were no records before the edit, so undoing it removes them and the next read gives
    // the defaults, unity gain and no bypass.
    ASSERT_TRUE(UndoToLevel(0));
    ReadDocumentVIPresetsFromRecords(&read);
    EXPECT_EQ(read.slotGains[0], 1.0f);
    EXPECT_EQ(read.slotBypass[0], 0);
    ASSERT_TRUE(RedoToLevel(0));
    ReadDocumentVIPresetsFromRecords(&read);
    EXPECT_EQ(read.slotGains[0], 0.5f);
}

TEST_F(HostStateDocument, UndoingAHostStateEditReadsTheRowAgainAndSwitchesTheSendBack)
{
    SlotHostStandIn host;  // the program's host while it lives
    StoreSendBack(1);
    // The gain is kept as the raw four bytes of a float at the start of a 12-byte record. It is
    // stored under code 3 and therefore appears at slot index 2.
    float gain = 0.5f;
    uint8_t record[12] = {};
    std::memcpy(record, &gain, 4);
    SaveOtherRecord(kSlotGainTag, 3, 0, record);
    for (const int32_t kind : {kSpecialEditHostState, kSpecialEditHostStateAlt}) {
        // Switched off again for each kind, so that each of the two must turn the driver's
        // send-back on by itself.
        host.driverSendBack = false;
        SpecialEditUndoRecord(kind).Apply(nullptr);
        EDOCREC row;
        ASSERT_TRUE(GetDocumentRecord(row, 1));
        EXPECT_EQ(row.viPresets->isDefault, 0);
        EXPECT_EQ(row.viPresets->sendBackMode, 1);
        EXPECT_EQ(row.viPresets->slotGains[2], 0.5f);
        EXPECT_TRUE(host.driverSendBack) << kind;
    }
}

TEST_F(HostStateDocument, LeavingTheHostsDocumentKeepsItsStateInTheRowAndTheHostFollows)
{
    SlotHostStandIn host;
    host.gains[1] = 0.25f;
    host.masterGain = 0.75f;
    host.instrumentInfo[1] = SlotHostStandIn::Describe(0x33, "Cambrel Brass");
    SetActiveVirtualInstrumentHost(&host);
    ASSERT_EQ(CurrentDocumentNumber, 1);
    // The host has no document yet, so nothing is captured on the way out of document 1. It only
    // takes on document 2 and marks a reload as pending.
    ASSERT_GE(SetCurrentDocument(2), 0);
    EXPECT_EQ(host.GetDocumentId(), 2);
    EXPECT_TRUE(host.IsReloadPending());
    host.SyncWithDocument();
    EDOCREC row;
    ASSERT_TRUE(GetDocumentRecord(row, 1));
    EXPECT_EQ(row.viPresets->isDefault, 1) << "the host held no document before";
    // This time the host does own the document being left, so its gains and descriptions go into
    // the row of document 2 before it moves on to document 1.
    ASSERT_GE(SetCurrentDocument(1), 0);
    EXPECT_EQ(host.GetDocumentId(), 1);
    EXPECT_TRUE(host.IsReloadPending()) << "the new document's instruments load at the next sync";
    ASSERT_TRUE(GetDocumentRecord(row, 2));
    EXPECT_EQ(row.viPresets->isDefault, 0);
    EXPECT_EQ(row.viPresets->source, kVIPresetsSourceHost);
    EXPECT_EQ(row.viPresets->slotGains[1], 0.25f);
    EXPECT_EQ(row.viPresets->masterGain, 0.75f);
    EXPECT_STREQ(row.viPresets->instrumentInfo[1].texts[0], "Cambrel Brass");
    ASSERT_TRUE(GetDocumentRecord(row, 1));
    EXPECT_EQ(row.viPresets->isDefault, 1) << "the entered document is not written";
    // Switching to the host's own document again changes nothing.
    host.SyncWithDocument();
    HostNotifyDocumentSwitch(1);
    EXPECT_FALSE(host.IsReloadPending());
}

TEST_F(HostStateDocument, TheMasterVolumeIsStoredInOneUndoableEditAndTheFaderFollowsWhenItWasOff)
{
    MixerController mixer;
    SetMixerController(&mixer);
    EXPECT_EQ(GetInstrumentListModel().GetMasterVolume(), 101) << "the master defaults";
    // Switch the stored volume off, as a document may have it.
    int16_t words[6] = {60, 0, 2, 0, 0, int16_t(kControllerSettingOn)};
    SaveOtherRecord(kChannelPlaySpecTag, kMasterChannelCmper, 0, words);
    // The volume is switched off in the record, so setting it has to do two things: store 90 and
    // switch it on. In that case the fader is moved as well.
    GetInstrumentListModel().SetMasterVolume(90);
    EXPECT_EQ(GetInstrumentListModel().GetMasterVolume(), 90);
    EXPECT_EQ(mixer.GetMasterFader(), 90) << "the volume had been off";
    EXPECT_EQ(GetMasterChannelPlaySpec().volume.value, 90) << "a run hears it";
    // The fader is set apart from the volume on purpose, so that any movement caused by the next
    // call would be seen.
    mixer.SetMasterFader(0);
    GetInstrumentListModel().SetMasterVolume(70);
    EXPECT_EQ(mixer.GetMasterFader(), 0) << "already on: the mixer moved it itself";
    // Each of the two calls made its own undo step: the first undo goes from 70 back to 90, the
    // second from 90 to the 60 stored at the start.
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(GetInstrumentListModel().GetMasterVolume(), 90);
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(GetInstrumentListModel().GetMasterVolume(), 60);
    ASSERT_TRUE(RedoToLevel(0));
    EXPECT_EQ(GetInstrumentListModel().GetMasterVolume(), 90);
    char text[256] = {};
    GetUndoMenuText(text, sizeof(text), 0);
    const std::string before = text;
    // The volume is already 90 after the redo. Setting it again must not open an edit, so the undo
    // menu text has to stay as it was.
    GetInstrumentListModel().SetMasterVolume(90);
    GetUndoMenuText(text, sizeof(text), 0);
    EXPECT_EQ(before, text) << "the same value sets nothing";
    SetMixerController(nullptr);
}

TEST_F(HostStateDocument, ADocumentPlayingThroughTheHostStillDoesAfterItsStateWasCaptured)
{
    SlotHostStandIn host;
    host.SetDocumentId(1);
    // The host is the same in both turns and only the document's record differs, so the mode kept
    // by the capture must come from the document. The table is reset each time, because a row that
    // was already read would answer in place of the new record.
    for (const int16_t mode : {1, 0}) {
        ResetDocumentTable();
        ASSERT_TRUE(OpenFreshDocuments({1, 2}));
        StoreSendBack(mode);
        ASSERT_EQ(DocumentPlaysThroughHost(1), mode != 0);
        StoreHostStateInDocument(1, &host);
        EDOCREC row;
        ASSERT_TRUE(GetDocumentRecord(row, 1));
        ASSERT_EQ(row.viPresets->isDefault, 0);
        // The first answer came from the record; now that isDefault is 0, this one comes from the
        // captured state, and the two must agree.
        EXPECT_EQ(DocumentPlaysThroughHost(1), mode != 0) << mode;
    }
}

}  // namespace
