// The interpretation heard but not kept: the plug-in's output is taken out
// of the document after playback while the mixer settings changed during
// playback stay.
#include "velmar/playback/playback_interpretation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../db/undo_edit_document.h"
#include "velmar/mixer/play_settings_snapshot.h"
#include "velmar/plugins/internal_plugins.h"
#include "velmar/playback/interpretation_settings.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/view/selection_handles.h"
#include "velmar/settings/settings_access.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/iulist.h"
#include "velmar/entry/performance_data.h"

namespace playback_interpretation_test {

constexpr int32_t kInterpEntry = 7;
// Staff and audio track stand in the same slot list, so their numbers must differ.
constexpr int16_t kInterpStaff = 1;
constexpr int16_t kInterpAudioTrack = 5;
constexpr int16_t kInterpChannel = 3;

// A stand-in for the interpretation plug-in: item 1 writes performance data
// into the document, as the real one does.
class InterpretationFakePlugIn : public StvPlugIn {
public:
    // Both vectors grow by one on each call, so entry n of one belongs to entry n of the other.
    // The call reports success for any code, but only the apply item writes to the document.
    bool Invoke(int16_t code, void*) override
    {
        calls.push_back(code);
        // The default is true, so a setting that is missing would read as chime on and could not
        // pass for one that was switched off.
        chimeDuringRun.push_back(GetSettingBool(kSettingTaskDoneChime, true));
        if (code == kInterpretationApplyItem) {
            PerformanceData data;
            data.noteId = 1;
            data.velocityOffset = 12;
            SavePerformanceData(&data, kInterpEntry, kPerformanceDataNewIncident);
        }
        return true;
    }
    std::vector<int16_t> calls;
    std::vector<bool> chimeDuringRun;
};

class PlaybackInterpretation : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        ResetProgramOptions();
        // The handles start out shown; otherwise a test could not see that applying the
        // interpretation hides them.
        ShowSelectionHandles(true);
        // The plug-in table gets the address of a fixture member, so TearDown must take it out
        // again before the fixture is destroyed.
        ASSERT_TRUE(InstallInternalPlugin(kKineticaPluginKey, &plugIn));
    }
    void TearDown() override
    {
        InstallInternalPlugin(kKineticaPluginKey, nullptr);
        ResetProgramOptions();
        UndoEditDocument::TearDown();
    }

    // Stored settings with the style, written outside any edit.
    static void StoreStyle(int16_t style)
    {
        uint8_t block[kInterpretationSettingsBytes] = {};
        // The style is copied bytewise because its offset in the byte block need not be aligned
        // for a 16-bit value.
        std::memcpy(block + kInterpretationStyleOffset, &style, sizeof style);
        // With recording off the write leaves no transaction behind. Tests compare the complete
        // undo history, where an entry from the setup would show up.
        UndoRecordingState = kUndoRecordingDisabled;
        SaveOtherArrayData(kInterpretationSettingsTag, kInterpretationSettingsCmper, 0, block,
                           kInterpretationSettingsBytes, true);
        // Recording has to be on again before the test proper, whose edits are meant to be
        // recorded and cancelled.
        UndoRecordingState = kUndoRecordingOn;
    }

    // A staff playing through record 1 on channel 3 (primary and layer 1 on
    // the same route) and an audio track, stored outside any edit.
    static void StoreScore()
    {
        UndoRecordingState = kUndoRecordingDisabled;
        INSTUSED staff;
        staff.inst = kInterpStaff;
        ASSERT_TRUE(staff.Save(kFirstReservedIUList, -1, false));
        INSTUSED audio;
        audio.inst = kInterpAudioTrack;
        audio.slotKind = kInstSlotNonStaff;
        ASSERT_TRUE(audio.Save(kFirstReservedIUList, -1, false));
        SC_StaffPlaySpec spec;
        // Route 0 is instrument record 1, saved further down. Two selectors share it on purpose:
        // the snapshot test needs a route that is used twice in order to see it taken once.
        spec.SetRouteId(kStaffSelectorPrimary, 0);
        spec.SetRouteId(kStaffSelectorLayer1, 0);
        ASSERT_TRUE(spec.Save(kInterpStaff));
        InstPlayRecordExt record;
        record.SetName("Flute");
        record.record.channel = kInterpChannel;
        ASSERT_TRUE(record.Save(1));
        SC_ChannelPlaySpec channel;
        // SaveOwn takes no number and stores the spec under its own channel field, so the field
        // must be filled in first.
        channel.channel = kInterpChannel;
        ASSERT_TRUE(channel.SaveOwn());
        ASSERT_TRUE(SC_AudioPlaySpec().Save(kInterpAudioTrack));
        UndoRecordingState = kUndoRecordingOn;
    }

    static std::vector<int32_t> HistoryIds()
    {
        std::vector<int32_t> ids;
        // Zero serves both as the start of the walk and as the sign that no transaction follows.
        for (uint32_t n = GetNextUndoTransactionNumber(0, 1); n != 0; n = GetNextUndoTransactionNumber(n, 1))
            ids.push_back(DocUndoInfo(n).undoId);
        return ids;
    }

    InterpretationFakePlugIn plugIn;
};

TEST_F(PlaybackInterpretation, StyleOneAppliesNothingOpensNoEditAndNeverCallsThePlugIn)
{
    StoreStyle(kInterpretationStyleOff);
    EXPECT_FALSE(ApplyPlaybackInterpretation());
    // Nothing may be left open, since after a false result the caller has no interpretation to
    // remove.
    EXPECT_EQ(GetCurrentUndoTransaction(), 0u);
    EXPECT_EQ(Depth(), 0);
    EXPECT_TRUE(plugIn.calls.empty());
    EXPECT_TRUE(HistoryIds().empty());
}

TEST_F(PlaybackInterpretation, AScoreWithoutSettingsThatWouldPlayNoneIsLeftAsItStands)
{
    DeleteAllOtherRecordsOfTag(kInterpretationSettingsTag);
    SetProgramOption(kOptionInterpretationStyle, 0);
    // The state is noted after the deletion, which may itself mark the document as changed; what
    // counts is that the call adds nothing.
    const int32_t dirty = CurrentDocumentDirtyState;
    EXPECT_FALSE(ApplyPlaybackInterpretation());
    // Making the settings record would be an edit with an undo entry of its own, so a score that
    // would play no interpretation must not get one merely by being played.
    EXPECT_FALSE(OtherRecordExists(kInterpretationSettingsTag, kInterpretationSettingsCmper, 0));
    EXPECT_TRUE(HistoryIds().empty());
    EXPECT_EQ(CurrentDocumentDirtyState, dirty);
    EXPECT_TRUE(plugIn.calls.empty());
    // With the option on, the settings are made as before and the style plays.
    SetProgramOption(kOptionInterpretationStyle, 1);
    EXPECT_TRUE(ApplyPlaybackInterpretation());
    // A successful apply leaves its edit open, so it has to be paired with a removal even though
    // this test plays nothing.
    RemovePlaybackInterpretation(true, false);
    EXPECT_TRUE(OtherRecordExists(kInterpretationSettingsTag, kInterpretationSettingsCmper, 0));
}

TEST_F(PlaybackInterpretation, WithoutThePlugInNothingIsDoneEitherWay)
{
    StoreStyle(kInterpretationStyleDefault);
    InstallInternalPlugin(kKineticaPluginKey, nullptr);
    EXPECT_FALSE(ApplyPlaybackInterpretation());
    // Removing after an apply that did nothing must be harmless: no write-back happens and no
    // history entry appears.
    RemovePlaybackInterpretation(true, false);
    EXPECT_EQ(Depth(), 0);
    EXPECT_TRUE(HistoryIds().empty());
}

TEST_F(PlaybackInterpretation, MissingSettingsStartFromTheProgramOptionAndTheSwingOption)
{
    // With the option off the style is 1 whatever the rest. With it on, a swing above zero gives
    // style 5, while zero or a negative swing such as -3 gives 18.
    struct Case {
        uint8_t option;
        int16_t swing;
        int16_t style;
    } const cases[] = {{0, 0, 1}, {1, 0, 18}, {1, -3, 18}, {1, 2, 5}};
    for (const Case& c : cases) {
        // Both records go at the start of each pass, or the settings made by the previous case
        // would be read back instead of being made anew.
        DeleteAllOtherRecordsOfTag(kInterpretationSettingsTag);
        DeleteAllOtherRecordsOfTag(50);
        // A swing of 0 stands for a document without the swing record, not for a record that holds
        // zero.
        if (c.swing != 0) {
            const OTHERBLOCK swing{{c.swing, 0, 0, 0, 0, 0}};
            SaveOtherRecord(50, 0xFFFE, 0, &swing);
        }
        SetProgramOption(kOptionInterpretationStyle, c.option);
        uint8_t block[kInterpretationSettingsBytes];
        // The filler shows that the whole block is written by the load: block[0] must change from
        // 0x55 to 0.
        std::memset(block, 0x55, sizeof block);
        ASSERT_TRUE(LoadInterpretationSettings(block));
        EXPECT_EQ(GetInterpretationStyle(block), c.style) << int(c.option) << " " << c.swing;
        EXPECT_EQ(block[0], 0);
        uint8_t stored[kInterpretationSettingsBytes] = {};
        // Reading the record directly checks that the new settings reached the document at full
        // size and not just the caller's buffer.
        EXPECT_EQ(LoadOtherArrayData(kInterpretationSettingsTag, kInterpretationSettingsCmper, 0, stored,
                                     kInterpretationSettingsBytes, nullptr),
                  kInterpretationSettingsBytes);
        EXPECT_EQ(GetInterpretationStyle(stored), c.style);
    }
    DocUndoInfo last(GetLastUndoTransactionNumber());
    EXPECT_EQ(last.undoId, kInterpretationSettingsUndoId);
}

TEST_F(PlaybackInterpretation, SettingsAreMadeOnceAndASecondCallOnlyReadsThem)
{
    DeleteAllOtherRecordsOfTag(kInterpretationSettingsTag);
    SetProgramOption(kOptionInterpretationStyle, 0);
    uint8_t block[kInterpretationSettingsBytes] = {};
    EXPECT_NE(InterpretationOptions::LoadOrCreate(block), 0);
    EXPECT_EQ(GetInterpretationStyle(block), kInterpretationStyleOff);
    // The transaction number is kept so that the end of the test can show the second call added
    // none.
    const uint32_t made = GetLastUndoTransactionNumber();
    EXPECT_EQ(DocUndoInfo(made).undoId, kInterpretationSettingsUndoId);

    // The option changing afterwards does not touch the stored block.
    SetProgramOption(kOptionInterpretationStyle, 1);
    uint8_t again[kInterpretationSettingsBytes] = {};
    EXPECT_NE(InterpretationOptions::LoadOrCreate(again), 0);
    EXPECT_EQ(GetInterpretationStyle(again), kInterpretationStyleOff);
    EXPECT_EQ(GetLastUndoTransactionNumber(), made);
}

TEST(InterpretationStyleList, StylesFindTheirPlaceAndOthersTheEnd)
{
    // The value is the style and the position is its index, so style 18 is at index 2. The result
    // 18 for an unlisted style is the list's length, one past the last index, and not a style.
    const int16_t order[] = {-1, 1, 18, 4, 2, 3, 8, 19, 11, 10, 14, 5, 12, 17, 16, 6, 13, 9};
    for (int16_t i = 0; i < 18; ++i)
        EXPECT_EQ(FindInterpretationStyleIndex(order[i]), i) << order[i];
    // Gaps in the numbering (7, 15, 0) must miss as well as values outside it. Note that -1 is a
    // listed style but -2 is not.
    for (const int16_t style : {7, 15, 0, 20, -2, 1000})
        EXPECT_EQ(FindInterpretationStyleIndex(style), 18) << style;
}

TEST_F(PlaybackInterpretation, TheInterpretationItemRunsItemOneOfThePlugIn)
{
    EXPECT_TRUE(RunPlaybackInterpretationItem());
    ASSERT_EQ(plugIn.calls.size(), 1u);
    EXPECT_EQ(plugIn.calls[0], 1);
    InstallInternalPlugin(kKineticaPluginKey, nullptr);
    // Without the plug-in the invocation reports it missing.
    EXPECT_FALSE(RunPlaybackInterpretationItem());
}

TEST_F(PlaybackInterpretation, ThePlugInsDataPlaysButGoesAndAMixerChangeDuringPlaybackStays)
{
    StoreStyle(kInterpretationStyleDefault);
    StoreScore();
    // The chime is on beforehand, so that both switching it off during the run and putting it back
    // can be seen.
    SetSettingBool(kSettingTaskDoneChime, true);

    ASSERT_TRUE(ApplyPlaybackInterpretation());
    // The style is selected before it is applied, and the order of the two calls is part of the
    // check.
    EXPECT_EQ(plugIn.calls, (std::vector<int16_t>{kInterpretationSelectStyleItem, kInterpretationApplyItem}));
    EXPECT_FALSE(plugIn.chimeDuringRun.back()) << "no completion chime during the plug-in's run";
    EXPECT_TRUE(GetSettingBool(kSettingTaskDoneChime, false)) << "the chime setting is put back";
    EXPECT_FALSE(AreSelectionHandlesShown());
    EXPECT_NE(GetCurrentUndoTransaction(), 0u) << "the edit stays open while playing";
    EXPECT_TRUE(EntryHasPerformanceData(kInterpEntry)) << "playback reads the plug-in's data";

    // The user turns the flute's channel down in the mixer while it plays.
    SC_ChannelPlaySpec channel;
    // This change is made while the interpretation's edit is still open. Cancelling that edit
    // alone would lose it too, so the removal has to carry the mixer settings over and write them
    // back afterwards.
    ASSERT_TRUE(channel.Load(kInterpChannel));
    channel.volume.value = 80;
    ASSERT_TRUE(channel.SaveOwn());

    // The first argument decides whether the selection handles come back; the next test passes
    // false and they stay hidden.
    RemovePlaybackInterpretation(true, false);
    EXPECT_TRUE(AreSelectionHandlesShown());
    EXPECT_EQ(GetCurrentUndoTransaction(), 0u);
    EXPECT_EQ(Depth(), 0);
    EXPECT_FALSE(EntryHasPerformanceData(kInterpEntry)) << "the interpretation does not stay";
    SC_ChannelPlaySpec after;
    ASSERT_TRUE(after.Load(kInterpChannel));
    EXPECT_EQ(after.volume.value, 80);
    SC_StaffPlaySpec staff;
    ASSERT_TRUE(staff.Load(kInterpStaff));
    EXPECT_EQ(staff.GetRouteId(kStaffSelectorPrimary), 0);
    EXPECT_EQ(HistoryIds(), std::vector<int32_t>{kInterpretationRestoreUndoId})
        << "the write-back, not the plug-in's edit";
}

TEST_F(PlaybackInterpretation, AudioTracksKeepTheirCancelledStateButForVolumeAndPanWhenAsked)
{
    // The track is stored with play 1 and switched to 0 during playback. When volume and pan alone
    // are kept, play returns to 1; otherwise the 0 stays. Volume 50 and pan 20 survive in both
    // cases.
    struct Case {
        bool volumeAndPanOnly;
        uint8_t play;
    } const cases[] = {{true, 1}, {false, 0}};
    for (const Case& c : cases) {
        StoreStyle(kInterpretationStyleDefault);
        // Storing the score again gives the track its default spec, so the second case does not
        // start from the values left by the first.
        StoreScore();
        ASSERT_TRUE(ApplyPlaybackInterpretation());
        SC_AudioPlaySpec during;
        during.play = 0;
        during.volume = 50;
        during.pan = 20;
        ASSERT_TRUE(during.Save(kInterpAudioTrack));
        RemovePlaybackInterpretation(false, c.volumeAndPanOnly);
        EXPECT_FALSE(AreSelectionHandlesShown());
        SC_AudioPlaySpec after;
        ASSERT_TRUE(after.Load(kInterpAudioTrack));
        EXPECT_EQ(after.play, c.play) << c.volumeAndPanOnly;
        EXPECT_EQ(after.volume, 50);
        EXPECT_EQ(after.pan, 20);
    }
}

TEST_F(PlaybackInterpretation, ASnapshotTakesEachInstrumentRecordAndChannelOnce)
{
    StoreScore();
    PlaySettingsSnapshot snapshot;
    EXPECT_FALSE(snapshot.valid);
    // A snapshot starts with a usable master spec even before Capture, which matters when the
    // document has no master record to read.
    EXPECT_EQ(snapshot.master.pan.value, 2);
    EXPECT_TRUE(snapshot.master.reverb.IsOn());
    EXPECT_NE(snapshot.master.volume.flags & kControllerSettingInterpreted, 0);
    snapshot.Capture();
    EXPECT_TRUE(snapshot.valid);
    ASSERT_EQ(snapshot.staffNumbers.GetCount(), 1);
    EXPECT_EQ(snapshot.staffNumbers[0], kInterpStaff);
    ASSERT_EQ(snapshot.instrumentCmpers.GetCount(), 1) << "primary and layer 1 share route 0";
    EXPECT_EQ(snapshot.instrumentCmpers[0], 1);
    ASSERT_EQ(snapshot.channelSpecs.GetCount(), 1);
    EXPECT_EQ(snapshot.channelSpecs[0].channel, kInterpChannel);
    ASSERT_EQ(snapshot.trackNumbers.GetCount(), 1);
    EXPECT_EQ(snapshot.trackNumbers[0], kInterpAudioTrack);
    // No master record: the master spec stays in its initial state and is
    // saved so.
    snapshot.Restore(false);
    SC_ChannelPlaySpec master;
    // That the load succeeds shows Restore wrote a master record where the document had none.
    ASSERT_TRUE(master.Load(kMasterChannel));
    EXPECT_EQ(master.pan.value, 2);
}

}  // namespace playback_interpretation_test
