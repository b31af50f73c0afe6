/*
 * Checks the model behind the mixer's instrument list: how it builds rows from stored records, and
 * how an edit travels back to those records, the undo history and the attached listeners. Tests
 * store their records first and then call Rebuild, which reads them into rows. Rows and entries
 * count from 0, and an entry of -1 addresses the row as a whole. The settings tests mark the undo
 * history after their setup, so the ids they compare come from their own edits. The recording
 * tests build on the same rows and also put back the record mode and current layer they change.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mixer_model_document.h"
#include "velmar/dialogs/slot_staff_name.h"
#include "velmar/options/transcription_record_mode.h"
#include "velmar/mixer/staff_layer_inputs.h"
#include "velmar/records/layers.h"

namespace mixer_model_test {

using InstrumentListRows = MixerModelDocument;

TEST_F(InstrumentListRows, SlotOnePlusTwoStavesAndATrackGiveThreeNamedRows)
{
    AddSlot(1, kInstSlotStaff);
    AddSlot(2, kInstSlotStaff);
    AddSlot(9, kInstSlotNonStaff);
    NameStaff(1, "Cornet");
    NameStaff(2, "Tuba");
    NameStaff(9, "Ambience");
    CountingList list;
    CountingMixer mixer;
    // Both receivers are attached before the rebuild, because the test counts the one call that
    // each gets from it.
    SetInstrumentListListener(&list);
    SetMixerController(&mixer);
    ASSERT_TRUE(Model().Rebuild(0));
    ASSERT_EQ(Model().GetRowCount(), 3);
    EXPECT_EQ(Model().GetStaffRowCount(), 2);
    EXPECT_EQ(Model().GetAudioRowCount(), 1);
    EXPECT_EQ(Model().GetRowKind(0), kModelStaffRow);
    EXPECT_EQ(Model().GetRowKind(2), kModelAudioRow);
    const char* expected[] = {"Cornet", "Tuba", "Ambience"};
    for (int16_t row = 0; row < 3; ++row) {
        char name[64] = {};
        Model().GetRowName(row, name, sizeof name);
        EXPECT_STREQ(name, expected[row]);
    }
    // The names lie one after another, each with its closing zero: 6 + 4 + 8 characters and 3
    // zeros make 21 bytes.
    EXPECT_EQ(Model().GetNames().GetCount(), int32_t(std::strlen("Cornet") + std::strlen("Tuba") + std::strlen("Ambience") + 3));
    EXPECT_EQ(Model().GetRowStaff(1), 2);
    int32_t kind = 0;
    // The kind is an optional second result: the call above leaves it out, and this one receives
    // the audio kind along with staff number 9.
    EXPECT_EQ(Model().GetRowStaff(2, &kind), 9);
    EXPECT_EQ(kind, kModelAudioRow);
    // Row 3 is one past the last row and gives staff 0, not the number of a neighbouring row.
    EXPECT_EQ(Model().GetRowStaff(3), 0);
    EXPECT_EQ(Model().RowOfStaff(2), 1);
    EXPECT_EQ(Model().RowOfStaff(40), -2) << "a staff outside list 65400";
    EXPECT_EQ(list.reloads, 1);
    EXPECT_EQ(mixer.rebuilds, 1);
    // A name cut to the buffer stays terminated.
    char small[4] = {};
    Model().GetRowName(0, small, sizeof small);
    EXPECT_STREQ(small, "Cor");
}

// With no slots added a rebuild still succeeds. The master values checked here come without any
// master spec having been stored by the test.
TEST_F(InstrumentListRows, AnEmptyListGivesNoRowsAndTheDefaultMasterSpec)
{
    ASSERT_TRUE(Model().Rebuild(0));
    EXPECT_EQ(Model().GetRowCount(), 0);
    EXPECT_EQ(Model().GetNames().GetCount(), 0);
    EXPECT_EQ(Model().GetMasterVolume(), 101);
    EXPECT_EQ(Model().GetMasterReverbRoom(), 2);
    EXPECT_TRUE(Model().IsMasterReverbEnabled());
    EXPECT_NE(Model().GetMasterSpec().volume.flags & kControllerSettingInterpreted, 0);
}

TEST_F(InstrumentListRows, LongNamesFitAndTheListHoldsNoSpareBytes)
{
    const std::string longName(255, 'x');
    for (int16_t staff = 2; staff <= 4; ++staff) {
        AddSlot(staff, kInstSlotStaff);
        NameStaff(staff, longName.c_str());
    }
    ASSERT_TRUE(Model().Rebuild(0));
    ASSERT_EQ(Model().GetRowCount(), 3);
    // Each name takes 255 characters and a closing zero, so three names fill exactly 768 bytes;
    // one spare byte per name would already fail this.
    EXPECT_EQ(Model().GetNames().GetCount(), 3 * 256);
    // The buffer is larger than the 256 bytes of a name, so the comparison below sees the full
    // text and not a cut one.
    char name[300] = {};
    Model().GetRowName(2, name, sizeof name);
    EXPECT_EQ(std::string(name), longName);
}

TEST_F(InstrumentListRows, AStaffWithoutAStoredSpecReadsTheDefaultsAndOnlySaveRowWritesOne)
{
    AddSlot(2, kInstSlotStaff);
    ASSERT_TRUE(Model().Rebuild(0));
    // A spec that was constructed but never loaded supplies the expected values, so the test
    // follows the defaults if they change.
    const SC_StaffPlaySpec defaults;
    STAFFCHANNELINFO entry;
    for (int16_t e = 0; e < kStaffChannelEntryCount; ++e) {
        ASSERT_TRUE(Model().GetEntry(0, e, &entry));
        EXPECT_EQ(entry.instrument, defaults.GetRouteId(e));
        // The spec stores whether an entry plays and the model whether it is muted, so the two are
        // compared with opposite sense.
        EXPECT_EQ(entry.IsMuted(), !defaults.GetPlay(e));
        EXPECT_EQ(entry.patchKind, defaults.GetLevel(e));
        // Entries 0 to 3 belong to the four layers and start with input channel 0. Entries 4 and 5
        // have no layer and carry a special value in place of a channel.
        EXPECT_EQ(entry.input.channel, e <= 3 ? 0 : kNoLayerInputChannel);
    }
    entry.instrument = 3;
    // SetEntry changes the model's copy alone. The load after SaveEntry still finds no record for
    // staff 2, and SaveRow then creates one that holds the new instrument 3.
    ASSERT_TRUE(Model().SetEntry(0, 1, entry));
    Model().SaveEntry(0, 1);
    SC_StaffPlaySpec stored;
    EXPECT_FALSE(stored.Load(2)) << "SaveEntry writes nothing without a stored spec";
    Model().SaveRow(0);
    ASSERT_TRUE(stored.Load(2));
    EXPECT_EQ(stored.GetRouteId(1), 3);
}

TEST_F(InstrumentListRows, TheRowInstrumentIsCommonOrMixed)
{
    AddSlot(2, kInstSlotStaff);
    AddSlot(3, kInstSlotStaff);
    AddSlot(4, kInstSlotStaff);
    AddSlot(5, kInstSlotNonStaff);
    StoreStaffSpec(2, {4});
    StoreStaffSpec(3, {4, 5});
    // Five entries share instrument 2 and the last has -1. The row must read as mixed: an unset
    // entry is neither skipped nor allowed to make the whole row unset.
    StoreStaffSpec(4, {2, 2, 2, 2, 2, -1});
    ASSERT_TRUE(Model().Rebuild(0));
    EXPECT_EQ(Model().GetRowInstrument(0), 4);
    EXPECT_EQ(Model().GetRowInstrument(1), kRowMixed);
    EXPECT_EQ(Model().GetRowInstrument(2), kRowMixed) << "-1 in a later entry while entry 0 is set";
    EXPECT_EQ(Model().GetRowInstrument(3), kRowNone) << "an audio row";
    STAFFCHANNELINFO entry;
    // An audio row has no channel entries, so the read fails even though row 3 exists.
    EXPECT_FALSE(Model().GetEntry(3, 0, &entry));
    EXPECT_EQ(Model().GetRowVolume(3), 0) << "an audio track's volume in hundredths of a dB";
}

TEST_F(InstrumentListRows, RowsOutsideTheModelChangeNothingAndCopyNothingOut)
{
    AddSlot(2, kInstSlotStaff);
    ASSERT_TRUE(Model().Rebuild(0));
    STAFFINFO staffRow;
    AUDIOTRACKINFO audioRow;
    STAFFCHANNELINFO entry;
    // Staff rows and audio rows are each counted from 0 on their own. The single staff row is
    // number 0, so number 1 is already outside, and there is no audio row at all.
    EXPECT_FALSE(Model().GetStaffRow(1, &staffRow));
    EXPECT_FALSE(Model().GetAudioRow(0, &audioRow));
    EXPECT_FALSE(Model().GetEntry(5, 0, &entry));
    // The entries of a row run from 0 to 5, so 6 is the first index refused.
    EXPECT_FALSE(Model().GetEntry(0, 6, &entry));
    // These two reads have no way to report failure: a row outside the model gives the staff kind
    // and instrument 0, which are also ordinary answers. A caller has to check the row against the
    // row count first.
    EXPECT_EQ(Model().GetRowKind(7), kModelStaffRow);
    EXPECT_EQ(Model().GetEntryInstrument(7, 0), 0);
    // The mark comes after the slot was written, so an empty history shows that the mute on row 7
    // recorded nothing.
    MarkHistory();
    Model().SetRowMuted(7, true);
    EXPECT_TRUE(HistoryIds().empty());
}

TEST_F(InstrumentListRows, LayerInputsAndAudioSettingsAreReadAtRebuild)
{
    AddSlot(2, kInstSlotStaff);
    AddSlot(6, kInstSlotNonStaff);
    StaffLayerInputs inputs;
    // Bit 0 arms the staff itself and bit 2 the second layer, which is entry 1. Entry 0 is
    // therefore expected unarmed and entry 1 armed.
    inputs.words[0] = 0x1 | 0x4;  // staff level and layer 2 armed
    inputs.words[1] = 7;
    // The layers' channels start at word 2: layer 0 has channel 3 here and layer 1 channel 4. Word
    // 1 holds 7, which must not turn up as a channel.
    inputs.words[2] = 3;
    inputs.words[3] = 4;
    ASSERT_TRUE(inputs.Save(2));
    StaffLayerInputs trackInputs;
    trackInputs.words[0] = 1;
    ASSERT_TRUE(trackInputs.Save(6));
    SC_AudioPlaySpec track;
    // The track record stores play where the row stores muted, so play 0 is expected to come back
    // as muted 1.
    track.play = 0;
    track.solo = 1;
    track.volume = -600;
    track.pan = 10;
    ASSERT_TRUE(track.Save(6));
    // The current layer decides which channel word the staff input shows, so it is set before the
    // rebuild. Layer 0 selects word 2, hence channel 3 below.
    SetCurrentLayer(0);
    ASSERT_TRUE(Model().Rebuild(0));
    STAFFINFO row;
    ASSERT_TRUE(Model().GetStaffRow(0, &row));
    EXPECT_EQ(row.staffInput.channel, 3) << "index 0 reads the current layer's channel";
    EXPECT_TRUE(row.staffInput.IsArmed());
    EXPECT_FALSE(row.entries[0].input.IsArmed());
    EXPECT_TRUE(row.entries[1].input.IsArmed());
    EXPECT_EQ(row.entries[1].input.channel, 4);
    AUDIOTRACKINFO audio;
    ASSERT_TRUE(Model().GetAudioRow(0, &audio));
    EXPECT_EQ(audio.armed, 1);
    EXPECT_EQ(audio.muted, 1);
    EXPECT_EQ(audio.soloed, 1);
    EXPECT_EQ(audio.volume, -600);
    EXPECT_EQ(audio.pan, 10);
    // No staff entry was soloed, so the audio track's solo alone is enough to set this.
    EXPECT_TRUE(Model().HasSolo());
}

TEST_F(InstrumentListRows, RebuildReadsEachRowAsTheRowLoadersDo)
{
    // Named and unnamed staves, an audio track between them, and a staff
    // with its own play spec and layer inputs: what Rebuild stores for each
    // row is what the loaders of that row and the list's slot names give.
    AddSlot(3, kInstSlotStaff);
    // The track sits between the staves so that the two ways of counting come apart: staff 4 is
    // row 2 of the model but staff row 1.
    AddSlot(7, kInstSlotNonStaff);
    AddSlot(4, kInstSlotStaff);
    AddSlot(5, kInstSlotStaff);
    NameStaff(3, "Flute");
    NameStaff(7, "Room");
    StoreStaffSpec(4, {2, 1});
    StaffLayerInputs inputs;
    inputs.words[0] = 0x1;
    inputs.words[1] = 6;
    inputs.words[2] = 5;
    ASSERT_TRUE(inputs.Save(4));
    SC_AudioPlaySpec track;
    track.play = 0;
    track.volume = -300;
    ASSERT_TRUE(track.Save(7));
    ASSERT_TRUE(Model().Rebuild(0));
    ASSERT_EQ(Model().GetRowCount(), 4);
    const IULIST list(kInstrumentListModelIUList);
    // These count the rows of each kind passed so far and serve as the index for GetStaffRow and
    // GetAudioRow, which do not take the model's row number.
    int32_t staffRows = 0;
    int32_t audioRows = 0;
    for (int16_t row = 0; row < Model().GetRowCount(); ++row) {
        char byId[64] = {};
        char byList[64] = {};
        // Slots count from 1 and the first row is slot 2, hence row + 2. Staves 4 and 5 were given
        // no name, yet a name of some length is expected for them too.
        EXPECT_GT(GetSlotStaffName(kInstrumentListModelIUList, row + 2, byId, sizeof byId), 0) << row;
        // The form that takes an open list must return the same text as the one that takes the
        // list's id, and its result is the length of that text.
        EXPECT_EQ(GetSlotStaffName(list, row + 2, byList, sizeof byList), int32_t(std::strlen(byId))) << row;
        EXPECT_STREQ(byList, byId) << row;
        char name[64] = {};
        Model().GetRowName(row, name, sizeof name);
        EXPECT_STREQ(name, byId) << row;
        if (Model().GetRowKind(row) == kModelAudioRow) {
            AUDIOTRACKINFO loaded;
            // Reads the track directly from its stored record. The row kept by the rebuild is
            // fetched apart from it, so the comparison shows whether the rebuild loaded the same
            // values.
            Model().ReadAudioRow(row, &loaded);
            AUDIOTRACKINFO stored;
            ASSERT_TRUE(Model().GetAudioRow(audioRows++, &stored)) << row;
            EXPECT_EQ(stored.muted, loaded.muted) << row;
            EXPECT_EQ(stored.volume, loaded.volume) << row;
            EXPECT_EQ(stored.pan, loaded.pan) << row;
            continue;
        }
        STAFFINFO loaded;
        // Two loaders fill one structure, the first its entries and the second the staff input.
        // Both have to run before the comparison.
        Model().ReadStaffChannels(row, loaded.entries);
        Model().ReadStaffInput(row, &loaded);
        STAFFINFO stored;
        ASSERT_TRUE(Model().GetStaffRow(staffRows++, &stored)) << row;
        EXPECT_EQ(stored.staffInput.channel, loaded.staffInput.channel) << row;
        EXPECT_EQ(stored.staffInput.IsArmed(), loaded.staffInput.IsArmed()) << row;
        for (int16_t e = 0; e < kStaffChannelEntryCount; ++e) {
            EXPECT_EQ(stored.entries[e].instrument, loaded.entries[e].instrument) << row << " " << e;
            EXPECT_EQ(stored.entries[e].IsMuted(), loaded.entries[e].IsMuted()) << row << " " << e;
            EXPECT_EQ(stored.entries[e].input.channel, loaded.entries[e].input.channel) << row << " " << e;
        }
    }
    // The totals prove that both branches of the loop ran; without them a model that took the
    // track for a staff could pass unnoticed.
    EXPECT_EQ(staffRows, 3);
    EXPECT_EQ(audioRows, 1);
    STAFFINFO second;
    // These checks use fixed numbers because the loop only compares the model with its own
    // loaders, and an error shared by both would not show there.
    ASSERT_TRUE(Model().GetStaffRow(1, &second));
    EXPECT_EQ(second.entries[0].instrument, 2) << "staff 4's own play spec";
    EXPECT_TRUE(second.staffInput.IsArmed());
    AUDIOTRACKINFO room;
    ASSERT_TRUE(Model().GetAudioRow(0, &room));
    EXPECT_EQ(room.volume, -300);
    EXPECT_EQ(room.muted, 1);
    // The buffer starts with a letter in it, so the empty string below shows that the call wrote
    // to it even though it found no slot.
    char empty[8] = "x";
    EXPECT_EQ(GetSlotStaffName(list, 9, empty, sizeof empty), 0) << "a slot past the list's end";
    EXPECT_STREQ(empty, "");
}

// ---- Mixer settings -----------------------------------------------------------------

class InstrumentListSettings : public MixerModelDocument {
protected:
    void SetUp() override
    {
        MixerModelDocument::SetUp();
        // Staff 2 plays through instruments 0 (channel 3) and 1 (channel 4);
        // staff 3 through instrument 0 alone; staff 8 is an audio track.
            AddSlot(2, kInstSlotStaff);
        AddSlot(3, kInstSlotStaff);
        AddSlot(8, kInstSlotNonStaff);
        StoreInstrument(0, 3, "Horn");
        StoreInstrument(1, 4, "Bassoon");
        StoreStaffSpec(2, {0, 1});
        StoreStaffSpec(3, {0});
        StoreChannelVolume(3, 90);
        StoreChannelVolume(4, 100);
        // Gives row 0 for staff 2, row 1 for staff 3 and row 2 for the audio track 8. The mark
        // follows last, so none of the records written above count as steps.
        ASSERT_TRUE(Model().Rebuild(0));
        MarkHistory();
    }
};

TEST_F(InstrumentListSettings, AMixedRowVolumeChangesBothChannelsInOneStep)
{
    // Row 0 reaches channels 3 and 4, which stand at 90 and 100, so it has no single volume. Row 1
    // reaches channel 3 alone and reads 90.
    EXPECT_EQ(Model().GetRowVolume(0), kRowMixed);
    EXPECT_EQ(Model().GetRowVolume(1), 90);
    CountingMixer mixer;
    SetMixerController(&mixer);
    // The volume belongs to the channels and not to the row, so one call writes 80 to both
    // channels but may leave just one undo step.
    Model().SetRowVolume(0, 80);
    EXPECT_EQ(HistoryIds(), std::vector<int32_t>{kVolumeUndoId});
    EXPECT_EQ(Model().GetChannelVolume(3), 80);
    EXPECT_EQ(Model().GetChannelVolume(4), 80);
    EXPECT_EQ(Model().GetRowVolume(0), 80);
    // Channel 3 reaches rows 0 and 1, channel 4 row 0.
    EXPECT_EQ(mixer.levels.size(), 3u);
    // The same value again records nothing.
    Model().SetRowVolume(0, 80);
    EXPECT_EQ(HistoryIds().size(), 1u);
}

TEST_F(InstrumentListSettings, AChannelAtItsValueWithTheBitClearIsSwitchedOn)
{
    SC_ChannelPlaySpec spec;
    spec.volume.value = 70;
    // The value is already the one set below, so the cleared flag is the only thing left for the
    // edit to change.
    spec.volume.flags = 0;
    ASSERT_TRUE(spec.Save(5));
    // Saving the channel spec can leave a step of its own, so the history is marked again before
    // the edit.
    MarkHistory();
    EXPECT_FALSE(Model().IsChannelVolumeEnabled(5));
    // Setting 70 over 70 still counts as a change and records a step, because it also switches the
    // controller on. Comparing the values alone would miss this.
    Model().SetChannelVolume(5, 70);
    EXPECT_TRUE(Model().IsChannelVolumeEnabled(5));
    EXPECT_EQ(HistoryIds(), std::vector<int32_t>{kVolumeUndoId});
}

TEST_F(InstrumentListSettings, OutputChannelsOutsideTheRangeChangeNothing)
{
    CountingList list;
    SetInstrumentListListener(&list);
    // Numbers out of range are refused outright, not brought to the nearest limit: channel 3
    // stays, no step is recorded and the listener hears nothing.
    Model().SetInstrumentChannel(0, 128);
    Model().SetInstrumentChannel(0, -1);
    EXPECT_EQ(Model().GetInstrumentChannel(0), 3);
    EXPECT_TRUE(HistoryIds().empty());
    EXPECT_EQ(list.channelBatches, 0);
    Model().SetInstrumentChannel(0, 12);
    EXPECT_EQ(Model().GetInstrumentChannel(0), 12);
    EXPECT_EQ(HistoryIds(), std::vector<int32_t>{kOutputChannelUndoId});
    EXPECT_EQ(list.channelBatches, 1);
    // Instrument 0 now plays on channel 12 and instrument 1 still on 4, so row 0 is mixed. Row 1
    // uses instrument 0 alone and follows it to 12.
    EXPECT_EQ(Model().GetRowChannel(0), kRowMixed);
    EXPECT_EQ(Model().GetRowChannel(1), 12);
}

// Unlike an output channel, a level out of range is accepted and moved to the nearest limit: 200
// becomes 127 and -5 becomes 0.
TEST_F(InstrumentListSettings, MasterReverbLevelsAreHeldToTheMidiRange)
{
    const struct {
        int16_t given, stored;
    } cases[] = {{200, 127}, {-5, 0}, {40, 40}};
    for (const auto& c : cases) {
        Model().SetMasterReverbLevel(c.given);
        EXPECT_EQ(Model().GetMasterReverbLevel(), c.stored) << c.given;
    }
}

TEST_F(InstrumentListSettings, AudioRowsHaveVolumeAndPanButNoReverb)
{
    EXPECT_EQ(Model().GetRowReverb(2), kRowNone);
    // For an audio row the volume and pan controllers read as switched on, although the setup
    // stores no such flag for the track.
    EXPECT_EQ(Model().IsRowVolumeEnabled(2), 1);
    EXPECT_EQ(Model().IsRowControllerEnabled(2, kPanController), 1);
    Model().SetRowPan(2, 30);
    EXPECT_EQ(HistoryIds(), std::vector<int32_t>{kPanUndoId});
    EXPECT_EQ(Model().GetRowPan(2), 30);
    // Loading the record afresh shows that the pan reached the stored track spec and not just the
    // model's row.
    SC_AudioPlaySpec stored;
    ASSERT_TRUE(stored.Load(8));
    EXPECT_EQ(stored.pan, 30);
    // A reverb value for an audio row is dropped without a step, so the pan edit remains the only
    // one in the history.
    Model().SetRowReverb(2, 50);
    EXPECT_EQ(HistoryIds().size(), 1u);
}

TEST_F(InstrumentListSettings, TogglingAMixedMuteUnmutesAllSixEntries)
{
    // One muted entry out of six makes the row mixed. The toggle below then clears the mute
    // everywhere instead of muting the other five.
    Model().SetEntryMuted(0, 2, true);
    EXPECT_EQ(Model().GetRowMuteState(0), kMuteStateMixed);
    Model().ToggleMute(0, -1);
    for (int16_t e = 0; e < kStaffChannelEntryCount; ++e)
        EXPECT_FALSE(Model().IsEntryMuted(0, e)) << e;
    EXPECT_EQ(Model().GetRowMuteState(0), kMuteStateAudible);
    SC_StaffPlaySpec stored;
    ASSERT_TRUE(stored.Load(2));
    // The stored spec keeps the opposite sense, so entry 2 being audible again shows as play being
    // true.
    EXPECT_TRUE(stored.GetPlay(2));
    // The single entry's mute and the toggle of the whole row are one step each; the six entries
    // do not get steps of their own.
    EXPECT_EQ(HistoryIds(), (std::vector<int32_t>{kMuteUndoId, kMuteUndoId}));
}

// As with one row, a mixed state toggles to audible; only all audible
// toggles to all muted.
TEST_F(InstrumentListSettings, ToggleAllMuteMutesEveryRowOnlyFromAllAudible)
{
    // The setup leaves the rows audible, so the first toggle mutes them and the second, starting
    // from all muted, brings them back.
    Model().ToggleAllMute();
    EXPECT_EQ(Model().GetAllMuteState(), kMuteStateMuted);
    Model().ToggleAllMute();
    EXPECT_EQ(Model().GetAllMuteState(), kMuteStateAudible);
    // Muting row 1 alone gives the mixed state, from which the toggle has to end at audible and
    // not at muted.
    Model().SetRowMuted(1, true);
    EXPECT_EQ(Model().GetAllMuteState(), kMuteStateMixed);
    Model().ToggleAllMute();
    EXPECT_EQ(Model().GetAllMuteState(), kMuteStateAudible);
}

TEST_F(InstrumentListSettings, TheLastSoloTurnedOffClearsAnySolo)
{
    EXPECT_FALSE(Model().HasSolo());
    // One solo is on a staff entry and the other on the audio row. Both feed the same model-wide
    // answer, so clearing one has to look at the rows that remain.
    Model().SetEntrySoloed(0, 1, true);
    Model().SetRowSoloed(2, true);
    EXPECT_TRUE(Model().HasSolo());
    Model().SetEntrySoloed(0, 1, false);
    EXPECT_TRUE(Model().HasSolo()) << "the audio row is still soloed";
    // An entry of -1 toggles the row itself, which is how an audio row without entries is reached.
    Model().ToggleSolo(2, -1);
    EXPECT_FALSE(Model().HasSolo());
    EXPECT_EQ(Model().GetRowSoloState(2), kSoloStateNone);
}

TEST_F(InstrumentListSettings, ARowInstrumentIsOneStepThatRewritesTheSpec)
{
    // Replaces the alternating instruments 0 and 1 in all six entries with instrument 1, in one
    // step and with the stored spec rewritten.
    Model().SetRowInstrument(0, 1);
    EXPECT_EQ(Model().GetRowInstrument(0), 1);
    EXPECT_EQ(HistoryIds(), std::vector<int32_t>{kInstrumentUndoId});
    SC_StaffPlaySpec stored;
    ASSERT_TRUE(stored.Load(2));
    for (int16_t e = 0; e < kStaffChannelEntryCount; ++e)
        EXPECT_EQ(stored.GetRouteId(e), 1);
    Model().SetEntryPatchKind(0, 3, 7);
    // Entry 3 now differs from the others. For patch kinds a disagreement gives the value for
    // none, not the mixed value that volumes and instruments use.
    EXPECT_EQ(Model().GetRowPatchKind(0), kRowNone);
    ASSERT_TRUE(stored.Load(2));
    EXPECT_EQ(stored.GetLevel(3), 7);
}

TEST_F(InstrumentListSettings, PatchesAreCommonOrMixedAcrossARowsInstruments)
{
    PatchSpec patch;
    patch.kindProgram = 0x0105;
    // The row plays through instruments 0 and 1, and the patch is written to both. A result of 0
    // below means that they agree and that the patch was copied out.
    Model().SetRowPatch(0, patch);
    PatchSpec read;
    EXPECT_EQ(Model().GetRowPatch(0, &read), 0);
    EXPECT_EQ(read, patch);
    EXPECT_EQ(HistoryIds(), std::vector<int32_t>{kPatchUndoId}) << "one step for both instruments";
    patch.kindProgram = 0x0106;
    // Changes instrument 1 alone, so instrument 0 keeps 0x0105 and the row's patches no longer
    // agree.
    Model().SetInstrumentPatch(1, patch);
    EXPECT_EQ(Model().GetRowPatch(0, &read), kRowMixed);
}

// ---- Recording targets ----------------------------------------------------------------

class InstrumentListRecording : public InstrumentListSettings {
protected:
    // The record mode and the current layer are set through free functions and not through the
    // model, so they are put back here for the tests that follow.
    void TearDown() override
    {
        SetTranscriptionRecordMode(0);
        SetCurrentLayer(0);
        InstrumentListSettings::TearDown();
    }
};

TEST_F(InstrumentListRecording, OutsideModeSixArmingAnotherRowMovesTheTargetAndRefreshesTheFirst)
{
    SetTranscriptionRecordMode(0);
    CountingMixer mixer;
    SetMixerController(&mixer);
    Model().ToggleRecord(0, -1);
    EXPECT_TRUE(Model().IsRowRecordArmed(0));
    // Forgets the calls from arming row 0, so the list below holds just what the move to row 1
    // causes.
    mixer.records.clear();
    Model().ToggleRecord(1, -1);
    EXPECT_TRUE(Model().IsRowRecordArmed(1));
    EXPECT_FALSE(Model().IsRowRecordArmed(0));
    // The newly armed row is notified first and the row that lost the target after it. Without the
    // second call the mixer would go on showing row 0 as armed.
    EXPECT_EQ(mixer.records, (std::vector<int16_t>{1, 0}));
    EXPECT_TRUE(HistoryIds().empty()) << "arming opens no undo step";
}

TEST_F(InstrumentListRecording, InModeSixArmingARowClearsItsFourLayerBits)
{
    SetTranscriptionRecordMode(kRecordModeByChannel);
    // Arms the four layers one by one. In this mode they can be armed together, and the row then
    // reports that its layers are armed, not the staff itself.
    for (int16_t e = 0; e <= 3; ++e)
        Model().SetEntryRecordArmed(0, e, true);
    EXPECT_EQ(Model().GetRowRecordState(0), kRecordStateLayerArmed);
    Model().ToggleRecord(0, -1);
    for (int16_t e = 0; e <= 3; ++e)
        EXPECT_FALSE(Model().IsEntryRecordArmed(0, e)) << e;
    EXPECT_TRUE(Model().IsRowRecordArmed(0));
    StaffLayerInputs stored;
    ASSERT_TRUE(stored.Load(2));
    // Just bit 0, the staff's own, is left in the stored word, so the cleared layer bits reached
    // the record as well.
    EXPECT_EQ(stored.words[0], 1);
}

TEST_F(InstrumentListRecording, AStaffTargetLightsTheCurrentEditLayer)
{
    SetTranscriptionRecordMode(0);
    // With layer 2 current, arming the staff lights entry 2 while entry 1 stays off. Entry 4 has
    // no layer at all and reports a state of its own.
    SetCurrentLayer(2);
    Model().SetRowRecordArmed(0, true);
    EXPECT_EQ(Model().GetEntryRecordState(0, 2), kRecordStateCurrentLayer);
    EXPECT_EQ(Model().GetEntryRecordState(0, 1), kRecordStateOff);
    EXPECT_EQ(Model().GetEntryRecordState(0, 4), kRecordStateNoLayer);
    // The two negative results differ in meaning: -3 belongs to an entry without a layer, while -1
    // is what the row itself reads here for entry -1.
    EXPECT_EQ(Model().GetEntryRecordChannel(0, 4), -3);
    EXPECT_EQ(Model().GetEntryRecordChannel(0, -1), -1);
}

TEST_F(InstrumentListRecording, TheMasterButtonSwitchesModeSixOffAndBackOn)
{
    SetTranscriptionRecordMode(kRecordModeByChannel);
    CountingList list;
    SetInstrumentListListener(&list);
    Model().ToggleMultiRecordMode();
    EXPECT_EQ(GetTranscriptionRecordMode(), 0);
    // The button's state runs opposite to mode six: it reads armed once that mode is off, and off
    // when the mode is back on.
    EXPECT_EQ(Model().GetMultiRecordState(), kRecordStateArmed);
    StaffLayerInputs target;
    // The record under staff 0 keeps what the way back needs. Word 2 remembers the mode that was
    // switched off, and word 1 marks all staves as the target until the second toggle clears it to
    // 0.
    ASSERT_TRUE(target.Load(0));
    EXPECT_EQ(target.words[2], kRecordModeByChannel);
    EXPECT_EQ(target.words[1], kRecordAllStaves);
    Model().ToggleMultiRecordMode();
    EXPECT_EQ(GetTranscriptionRecordMode(), kRecordModeByChannel);
    EXPECT_EQ(Model().GetMultiRecordState(), kRecordStateOff);
    ASSERT_TRUE(target.Load(0));
    EXPECT_EQ(target.words[1], 0);
    // Each of the two toggles reports the change of mode once.
    EXPECT_EQ(list.recordModes, 2);
}

TEST_F(InstrumentListRecording, RecordChannelsOfARowAgreeOrAreMixed)
{
    Model().SetRowRecordChannel(0, 5);
    EXPECT_EQ(Model().GetRowRecordChannel(0), 5);
    // Gives one layer channel 6 while the others keep 5, which is enough to make the row mixed.
    Model().SetEntryRecordChannel(0, 3, 6);
    EXPECT_EQ(Model().GetRowRecordChannel(0), kRowMixed);
    // The layer index in this call counts from 1, with 0 for the staff itself, so entry 3 is read
    // back as index 4 of staff 2.
    EXPECT_EQ(ReadStaffLayerInput(2, 4).channel, 6);
}

}  // namespace mixer_model_test
