/*
 * Checks how the playback options and the click settings pass between memory and document records.
 * The playback options are an object that a test loads, changes and compares bit by bit, mainly
 * through its flag word. The click settings are static and outlive a document, so their fixture
 * resets them before and after each test. In both, loading does more than copy: some stored values
 * are replaced by fixed ones, and a missing record gives default options but leaves the click
 * settings as they are.
 */
#include <gtest/gtest.h>

#include "../db/record_access_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/options/click_settings.h"
#include "velmar/options/playback_options.h"

namespace playback_options_test {

class PlaybackOptionRecords : public RecordAccessDocument {};

TEST_F(PlaybackOptionRecords, ADocumentWithoutTheRecordPlaysWithTheDefaultSwitches)
{
    PlaybackOptions options;
    options.Load();
    EXPECT_EQ(options.flags, 0x0CB3);
    EXPECT_EQ(options.GetSyncMode(), 1);
    EXPECT_EQ(options.flags & kPlaybackPerformanceOptions, 3);
    EXPECT_TRUE(options.flags & kPlaybackTempoScaling);
    EXPECT_TRUE(options.flags & kPlaybackMidiExpressions);
    EXPECT_TRUE(options.flags & kPlaybackDialogOption);
    EXPECT_TRUE(options.flags & kPlaybackRebuildRepeats);
    EXPECT_TRUE(options.GetSendsPatches());
    EXPECT_EQ(options.movieOffsetA, 0);
    // Without an options object the answer is yes. An object that was never loaded has the bit
    // clear and gives no, as the next test shows.
    EXPECT_TRUE(PlaybackOptions::SendsPatchesAtStart(nullptr));
}

TEST_F(PlaybackOptionRecords, LoadingForcesSyncModeOneAndTheSendPatchesBit)
{
    // Six 16-bit words make up the first record; word 5 holds the flags.
    int16_t first[6] = {};
    first[0] = 1500;       // time-code start, low word
    first[2] = 77;         // cleared on load
    first[3] = 5;          // kept
    first[4] = 3;          // frame rate kind
    // The top two bits hold a sync mode other than 1. Loading clears them, keeps bit 0x0001 and
    // adds the send-patches bit 0x0010, which gives 0x0011.
    first[5] = int16_t(0xC001);
    ASSERT_TRUE(SaveOtherRecord(kPlaybackOptionsTag, 0, 0, first));
    // The second record has the same 12 bytes, read as three 32-bit values, of which the first two
    // are the movie offsets.
    int32_t second[3] = {111, -222, 0};
    ASSERT_TRUE(SaveOtherRecord(kPlaybackOptionsTag, 0, 1, second));

    PlaybackOptions options;
    options.Load();
    EXPECT_EQ(options.GetSyncMode(), 1);
    EXPECT_EQ(options.flags, 0x0011);
    EXPECT_EQ(options.timeCodeStart, 1500);
    EXPECT_EQ(options.clearedWord, 0);
    EXPECT_EQ(options.keptWord, 5);
    EXPECT_EQ(options.frameRateKind, 3);
    EXPECT_EQ(options.movieOffsetA, 111);
    EXPECT_EQ(options.movieOffsetB, -222);

    PlaybackOptions noPatches;
    EXPECT_FALSE(PlaybackOptions::SendsPatchesAtStart(&noPatches));
}

TEST(PlaybackOptionFlags, SyncModesMapToTheTopBits)
{
    PlaybackOptions options;
    // All bits set here lie below the top two, so masking with 0x3FFF shows that changing the mode
    // leaves the other switches alone.
    options.flags = 0x0123;
    for (int16_t mode : {1, 2, 3, 4}) {
        options.SetSyncMode(mode);
        EXPECT_EQ(options.GetSyncMode(), mode);
        EXPECT_EQ(options.flags & 0x3FFF, 0x0123);
    }
    // A mode outside 1 to 4 falls back to 1.
    options.SetSyncMode(9);
    EXPECT_EQ(options.GetSyncMode(), 1);
    options.Clear();
    EXPECT_EQ(options.flags, 0);
}

TEST_F(PlaybackOptionRecords, ToggleSwitchesTheFourBitsTogetherAndStoresThem)
{
    // The bits 0x80, 0x20, 0x02 and 0x01 act as one switch. If any is missing all are set, so
    // 0x0083 becomes 0x00A3. If all are on they are cleared and the rest stays, so 0x0CB3 becomes
    // 0x0C10.
    struct Case {
        uint16_t before;
        uint16_t after;
    } const cases[] = {{0x0083, 0x00A3}, {0x00A3, 0x0000}, {0x0CB3, 0x0C10}, {0x0000, 0x00A3}};
    for (const Case& c : cases) {
        PlaybackOptions options;
        options.flags = c.before;
        options.ToggleFlagsA3();
        EXPECT_EQ(options.flags, c.after) << std::hex << c.before;
        int16_t stored[6] = {};
        // No save is called here: the toggle itself must have stored the flags.
        ASSERT_TRUE(LoadOtherRecord(kPlaybackOptionsTag, 0, 0, stored, nullptr));
        EXPECT_EQ(uint16_t(stored[5]), c.after);
    }
}

class ClickSettingValues : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        ClickSettings::Reset();
    }
    void TearDown() override
    {
        ClickSettings::Reset();
        RecordAccessDocument::TearDown();
    }
};

TEST_F(ClickSettingValues, DefaultsAndPackets)
{
    // The first argument is the click and the second the configuration. Both configurations start
    // out alike; the two clicks differ in duration, 500 against 250, and in velocity, 127 against
    // 100.
    for (int config : {0, 1}) {
        EXPECT_EQ(ClickSettings::GetChannel(0, config), 9);
        EXPECT_EQ(ClickSettings::GetDuration(0, config), 500);
        EXPECT_EQ(ClickSettings::GetDuration(1, config), 250);
        uint8_t status = 0, key = 0, velocity = 0;
        ClickSettings::GetNoteOn(1, config, &status, &key, &velocity);
        EXPECT_EQ(status, 0x90);
        EXPECT_EQ(key, 37);
        EXPECT_EQ(velocity, 100);
    }
    EXPECT_EQ(ClickSettings::GetCount(), 2);
    EXPECT_EQ(ClickSettings::GetConfig(), 0);
    // The 9 makes sure that the 0 found afterwards was written by the call.
    uint8_t a1 = 0, a2 = 9;
    ClickSettings::GetFlagsA(&a1, &a2);
    EXPECT_EQ(a1, 1);
    EXPECT_EQ(a2, 0);

    MIDIPACKET packet{};
    ClickSettings::MakeNoteOnPacket(&packet, 0, 0);
    EXPECT_EQ(packet.status, 0x90);
    EXPECT_EQ(packet.data[0], 37);
    EXPECT_EQ(packet.data[1], 127);
    EXPECT_EQ(packet.dataBytes, 2);
    ClickSettings::MakeNoteOffPacket(&packet, 0, 0);
    EXPECT_EQ(packet.status, 0x80);
    EXPECT_EQ(packet.data[1], 0);
}

TEST_F(ClickSettingValues, ConfigurationZeroAlwaysSendsTheNoteOff)
{
    // The switch affects configuration 1 alone; configuration 0 sends its note-off whatever the
    // setting.
    ClickSettings::SetSendsNoteOff(false);
    EXPECT_TRUE(ClickSettings::SendsNoteOff(0));
    EXPECT_FALSE(ClickSettings::SendsNoteOff(1));
    ClickSettings::SetSendsNoteOff(true);
    EXPECT_TRUE(ClickSettings::SendsNoteOff(1));
}

TEST_F(ClickSettingValues, TheDocumentStoresAndRestoresThem)
{
    ClickSettings::SetNoteOn(1, 1, 0x99, 42, 90);
    ClickSettings::SetNoteOff(1, 1, 0x70, 42, 0);
    ClickSettings::SetChannel(0, 1, 3);
    ClickSettings::SetDuration(0, 1, 120);
    // The status 0x95 is chosen to differ from 0x90: configuration 0 does not bring it back from
    // the document, whereas configuration 1 returns its 0x99 unchanged.
    ClickSettings::SetNoteOn(0, 0, 0x95, 60, 80);
    ClickSettings::SetChannel(1, 0, 4);
    ClickSettings::SetSendsNoteOff(false);
    ClickSettings::SetConfig(1);
    ClickSettings::SetCount(4);
    ClickSettings::SetFlagsA(0, 1);
    ClickSettings::SetFlagsB(1, 1);
    ClickSettings::SetValueA(7);
    ClickSettings::SaveToDocument();
    // The settings take seven records under one number, incidents 0 to 6.
    for (int16_t incident = 0; incident < 7; ++incident)
        EXPECT_TRUE(OtherRecordExists(kClickSettingsTag, kClickSettingsCmper, incident)) << incident;

    // Resetting first means that values matching the ones set above can only have come from the
    // document.
    ClickSettings::Reset();
    ClickSettings::LoadFromDocument();
    uint8_t status = 0, key = 0, velocity = 0;
    ClickSettings::GetNoteOn(1, 1, &status, &key, &velocity);
    EXPECT_EQ(status, 0x99);
    EXPECT_EQ(key, 42);
    // Null may be passed for the parts a caller does not want.
    ClickSettings::GetNoteOff(1, 1, &status, nullptr, nullptr);
    EXPECT_EQ(status, 0x70);
    EXPECT_EQ(ClickSettings::GetChannel(0, 1), 3);
    EXPECT_EQ(ClickSettings::GetDuration(0, 1), 120);
    // Configuration 0 is read back with the note-on status 0x90.
    ClickSettings::GetNoteOn(0, 0, &status, &key, &velocity);
    EXPECT_EQ(status, 0x90);
    EXPECT_EQ(key, 60);
    EXPECT_EQ(velocity, 80);
    EXPECT_EQ(ClickSettings::GetChannel(1, 0), 4);
    EXPECT_FALSE(ClickSettings::SendsNoteOff(1));
    EXPECT_EQ(ClickSettings::GetConfig(), 1);
    EXPECT_EQ(ClickSettings::GetCount(), 4);
    EXPECT_EQ(ClickSettings::GetValueA(), 7);

    // A document without the record keeps the current values.
    GetDocumentList().ClearDocument(kDocument);
    ClickSettings::LoadFromDocument();
    // The count stays at 4 instead of going back to the default of 2, so loading does not reset
    // anything by itself.
    EXPECT_EQ(ClickSettings::GetCount(), 4);
}

TEST_F(ClickSettingValues, PlayAndTranscriptionRequests)
{
    ClickSettings::SetCount(3);
    ClickSettings::SetFlagsA(1, 1);
    // A play request asks for the handler but has the clicks off; a transcription request is the
    // reverse.
    const ClickRequest play = ClickSettings::MakePlayRequest();
    EXPECT_EQ(play.clicksOn, 0);
    EXPECT_EQ(play.clickCount, 3);
    EXPECT_EQ(play.countOffMeasures, 0);
    EXPECT_EQ(play.flagsA[1], 1);
    EXPECT_EQ(play.installHandler, 1);

    const ClickRequest transcription = ClickSettings::MakeTranscriptionRequest(1);
    EXPECT_EQ(transcription.clicksOn, 1);
    EXPECT_EQ(transcription.installHandler, 0);
    EXPECT_EQ(transcription.flagsA[1], 1);
    const ClickRequest modeTwo = ClickSettings::MakeTranscriptionRequest(2);
    // The first A flag is 1 in the current settings, so the 0 comes from mode 2. The click count
    // is still taken over.
    EXPECT_EQ(modeTwo.flagsA[0], 0);
    EXPECT_EQ(modeTwo.flagsB[0], 0);
    EXPECT_EQ(modeTwo.clickCount, 3);
}

}  // namespace playback_options_test
