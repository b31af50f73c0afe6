/*
 * Checks that a play-settings snapshot gathers the current settings and writes them back, using a
 * document that the fixture fills with slots and records. Some tests stop after Capture and
 * inspect the snapshot's arrays; others go on to Restore and read back the records and the undo
 * history. Restore acts only on a snapshot that Capture has marked valid. The last test covers a
 * playback option toggle, which shares the fixture but not the snapshot.
 */
#include <gtest/gtest.h>

#include "mixer_model_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/mixer/play_settings_snapshot.h"
#include "velmar/options/playback_options.h"

namespace mixer_model_test {

using PlaySettingsSnapshots = MixerModelDocument;

TEST_F(PlaySettingsSnapshots, TwoStavesSharingAnInstrumentCaptureItsRecordAndChannelOnce)
{
    AddSlot(2, kInstSlotStaff);
    AddSlot(3, kInstSlotStaff);
    StoreInstrument(0, 5);
    // Both staves name instrument index 0, which the snapshot reports as cmper 1, so cmpers count
    // from one here. The second staff must add neither a second cmper nor a second spec for
    // channel 5.
    StoreStaffSpec(2, {0});
    StoreStaffSpec(3, {0});
    StoreChannelVolume(5, 77);
    PlaySettingsSnapshot snapshot;
    EXPECT_FALSE(snapshot.valid);
    snapshot.Capture();
    EXPECT_TRUE(snapshot.valid);
    EXPECT_EQ(snapshot.staffNumbers.GetCount(), 2);
    ASSERT_EQ(snapshot.instrumentCmpers.GetCount(), 1);
    EXPECT_EQ(snapshot.instrumentCmpers[0], 1);
    ASSERT_EQ(snapshot.channelSpecs.GetCount(), 1);
    EXPECT_EQ(snapshot.channelSpecs[0].channel, 5);
    EXPECT_EQ(snapshot.channelSpecs[0].volume.value, 77);
}

TEST_F(PlaySettingsSnapshots, ASecondaryChannelsLoneInstrumentIsNotCaptured)
{
    AddSlot(2, kInstSlotStaff);
    StoreInstrument(0, 1);
    StoreInstrument(1, 2);
    // Only the sixth entry refers to instrument index 1, the one on channel 2. Its volume of 60 is
    // stored so that a wrong visit would show up as a captured channel spec.
    StoreStaffSpec(2, {0, 0, 0, 0, 0, 1});
    StoreChannelVolume(2, 60);
    PlaySettingsSnapshot snapshot;
    snapshot.Capture();
    ASSERT_EQ(snapshot.instrumentCmpers.GetCount(), 1);
    EXPECT_EQ(snapshot.instrumentCmpers[0], 1);
    EXPECT_EQ(snapshot.channelSpecs.GetCount(), 0) << "channel 1 has no stored spec, channel 2 is not visited";
}

TEST_F(PlaySettingsSnapshots, StavesAndTracksWithoutRecordsAreCapturedWithTheirDefaults)
{
    AddSlot(2, kInstSlotStaff);
    AddSlot(7, kInstSlotNonStaff);
    PlaySettingsSnapshot snapshot;
    snapshot.Capture();
    ASSERT_EQ(snapshot.staffNumbers.GetCount(), 1);
    ASSERT_EQ(snapshot.trackNumbers.GetCount(), 1);
    EXPECT_EQ(snapshot.trackSettings[0].pan, 64);
    // Marking here limits HistoryIds to what Restore adds: one undo step, although both a staff
    // and a track record are written.
    MarkHistory();
    snapshot.Restore(false);
    EXPECT_EQ(HistoryIds(), std::vector<int32_t>{kPlaySettingsRestoreUndoId});
    SC_StaffPlaySpec staff;
    EXPECT_TRUE(staff.Load(2));
    SC_AudioPlaySpec track;
    ASSERT_TRUE(track.Load(7));
    EXPECT_EQ(track.play, 1);
}

TEST_F(PlaySettingsSnapshots, WithTheFlagATrackKeepsItsMuteAndSoloButTakesVolumeAndPan)
{
    AddSlot(7, kInstSlotNonStaff);
    SC_AudioPlaySpec during;
    during.play = 1;
    during.solo = 0;
    during.volume = -300;
    during.pan = 20;
    ASSERT_TRUE(during.Save(7));
    for (const bool flag : {true, false}) {
        PlaySettingsSnapshot snapshot;
        snapshot.Capture();
        SC_AudioPlaySpec afterCancel;
        afterCancel.play = 0;
        afterCancel.solo = 1;
        afterCancel.volume = 0;
        afterCancel.pan = 64;
        ASSERT_TRUE(afterCancel.Save(7));
        snapshot.Restore(flag);
        SC_AudioPlaySpec now;
        ASSERT_TRUE(now.Load(7));
        EXPECT_EQ(now.play, flag ? 0 : 1) << flag;
        EXPECT_EQ(now.solo, flag ? 1 : 0) << flag;
        EXPECT_EQ(now.volume, -300) << flag;
        EXPECT_EQ(now.pan, 20) << flag;
        // Puts play 1 and solo 0 back for the second pass; after the first pass the record holds 0
        // and 1, and the next Capture would pick those up.
        ASSERT_TRUE(during.Save(7));
    }
}

TEST_F(PlaySettingsSnapshots, ASnapshotNeverCapturedRestoresNothing)
{
    const PlaySettingsSnapshot snapshot;
    MarkHistory();
    snapshot.Restore(false);
    EXPECT_TRUE(HistoryIds().empty());
}

TEST_F(PlaySettingsSnapshots, ThePlaybackOptionToggleSwitchesTheFourBitsTogether)
{
    auto storedFlags = [] {
        // The flags are the little-endian 16-bit value in bytes 10 and 11 of the block. The check
        // is an EXPECT because gtest's ASSERT macros need a function returning void.
        uint8_t block[12] = {};
        EXPECT_TRUE(LoadOtherRecord(kPlaybackOptionsTag, 0, 0, block, nullptr));
        return uint16_t(block[10] | (block[11] << 8));
    };
    MarkHistory();
    EXPECT_TRUE(TogglePlaybackOptionsA3(1));
    // The four bits are the mask 0xA3. Clearing them in 0x0CB3 leaves 0x0C10, so the bits outside
    // the mask survive the toggle.
    EXPECT_EQ(storedFlags(), 0x0C10);
    EXPECT_EQ(HistoryIds(), std::vector<int32_t>{kPlaybackOptionsToggleUndoId});
    EXPECT_TRUE(TogglePlaybackOptionsA3(1));
    EXPECT_EQ(storedFlags(), 0x0CB3);
    // Only some of the four set: one toggle sets all four.
    uint8_t block[12] = {};
    LoadOtherRecord(kPlaybackOptionsTag, 0, 0, block, nullptr);
    // Gives 0x0C11, where bit 0 is the only one of the four that is set.
    block[10] = 0x11;
    block[11] = 0x0C;
    ASSERT_TRUE(SaveOtherRecord(kPlaybackOptionsTag, 0, 0, block));
    EXPECT_TRUE(TogglePlaybackOptionsA3(1));
    EXPECT_EQ(storedFlags() & 0xA3, 0xA3);
}

}  // namespace mixer_model_test
