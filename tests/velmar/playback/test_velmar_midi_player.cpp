// The immediate player: notes sounded at once on driver queue 2, their
// note-offs one note length later, through a driver stand-in.
#include <gtest/gtest.h>

#include <vector>

#include "../db/record_access_document.h"
#include "fake_midi_procs.h"
#include "velmar/playback/velmar_midi_player.h"

namespace velmar_midi_player_test {

// The driver is not attached in SetUp. Each test does that itself and can change an entry of the
// procedure table beforehand.
class ImmediatePlayer : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        procs = fake_midi_procs::MakeCompleteFakeMidiProcs();
        // The note length is a setting outside the fixture that outlives a test, so it is kept
        // here and put back in TearDown.
        keptLength = GetImmediateNoteLength();
        fake_midi_procs::SentPackets().clear();
    }
    void TearDown() override
    {
        // The player goes first, while the driver it allocated its queue from is still attached.
        VelmarMidiPlayer::DestroyInstance();
        StvMidiBinding::Detach();
        SetImmediateNoteLength(keptLength);
        fake_midi_procs::SentPackets().clear();
        RecordAccessDocument::TearDown();
    }
    void AttachDriver() { StvMidiBinding::Attach(fake_midi_procs::FakeMidiModule(), procs); }
    // The notes sent to the player's queue: status, key and time.
    struct SentNote {
        int status;
        int key;
        int32_t time;
        bool operator==(const SentNote&) const = default;
    };
    // Reduces the sent packets to what the tests compare, in the order they were sent. The channel
    // is masked off, so a note-on 0x93 reads as 0x90. Packets for other queues and other messages,
    // such as controllers, are left out.
    static std::vector<SentNote> SentNotes()
    {
        std::vector<SentNote> notes;
        for (const fake_midi_procs::FakeMidiSent& sent : fake_midi_procs::SentPackets()) {
            const int status = sent.packet.status & 0xF0;
            if (sent.queue == kImmediatePlayerQueue && (status == 0x90 || status == 0x80))
                notes.push_back(SentNote{status, sent.packet.data[0], sent.packet.time});
        }
        return notes;
    }

    StvMidiProcTable procs;
    int32_t keptLength = 0;
};

TEST_F(ImmediatePlayer, ASequenceSoundsEachNoteAsThePreviousEnds)
{
    AttachDriver();
    SetImmediateNoteLength(200);
    // Pairs of key and velocity, so six bytes make three notes.
    const uint8_t notes[] = {60, 90, 64, 90, 67, 90};
    VelmarMidiPlayer::GetInstance()->PlaySequence(3, 3, notes);
    // With a length of 200 the second note starts at 200 and ends at 400. The order counts too:
    // the note-off of key 60 goes out before the note-on of key 64, although both carry time 200.
    EXPECT_EQ(SentNotes(), (std::vector<SentNote>{{0x90, 60, 0},
                                                  {0x80, 60, 200},
                                                  {0x90, 64, 200},
                                                  {0x80, 64, 400},
                                                  {0x90, 67, 400},
                                                  {0x80, 67, 600}}));
}

TEST_F(ImmediatePlayer, AnEntrySoundsTogetherAfterTheChannelsVolumeAndPan)
{
    AttachDriver();
    SetImmediateNoteLength(300);
    const uint8_t notes[] = {48, 70, 55, 70};
    VelmarMidiPlayer* player = VelmarMidiPlayer::GetInstance();
    // Drops whatever was sent while the player was made, so that the first packet looked at below
    // comes from PlayEntry.
    fake_midi_procs::SentPackets().clear();
    player->PlayEntry(5, 2, notes);
    // Both notes start at 0 and end at 300, and both note-ons are sent before the first note-off.
    EXPECT_EQ(SentNotes(), (std::vector<SentNote>{{0x90, 48, 0}, {0x90, 55, 0}, {0x80, 48, 300}, {0x80, 55, 300}}));
    // Volume and pan went out first.
    ASSERT_FALSE(fake_midi_procs::SentPackets().empty());
    // 0xB0 is the MIDI control change status, which carries volume and pan.
    EXPECT_EQ(fake_midi_procs::SentPackets().front().packet.status & 0xF0, 0xB0);
}

TEST_F(ImmediatePlayer, NothingSoundsOnChannelMinusOneOrWithoutItsQueue)
{
    AttachDriver();
    VelmarMidiPlayer::GetInstance()->PlayNote(-1, 60, 90);
    EXPECT_TRUE(SentNotes().empty());
    // GetInstance returns an existing player as it is, so the ready one has to go before the
    // changed table can have an effect.
    VelmarMidiPlayer::DestroyInstance();

    // A driver that refuses the queue still gives a player object, but one that is not ready and
    // sends nothing.
    procs.StvAllocMIDI = [](int16_t, int16_t) { return false; };
    AttachDriver();
    VelmarMidiPlayer* player = VelmarMidiPlayer::GetInstance();
    EXPECT_FALSE(player->IsReady());
    player->PlayNote(0, 60, 90);
    EXPECT_TRUE(SentNotes().empty());
}

TEST_F(ImmediatePlayer, TheInstanceIsMadeOnDemandAndGoneWhenDestroyed)
{
    AttachDriver();
    // Attaching the driver alone does not make a player; the first GetInstance does.
    EXPECT_FALSE(VelmarMidiPlayerIsInitialized());
    VelmarMidiPlayer* player = VelmarMidiPlayer::GetInstance();
    EXPECT_TRUE(VelmarMidiPlayerIsInitialized());
    EXPECT_TRUE(player->IsReady());
    EXPECT_TRUE(player->queueAllocated);
    EXPECT_EQ(VelmarMidiPlayer::GetInstance(), player);
    // After a restart there is an instance again, but the older pointer is not used any further,
    // as it need not be the same object.
    VelmarMidiPlayer::Restart();
    EXPECT_TRUE(VelmarMidiPlayerIsInitialized());
    VelmarMidiPlayer::DestroyInstance();
    EXPECT_FALSE(VelmarMidiPlayerIsInitialized());
    // Destroying without an instance is allowed.
    VelmarMidiPlayer::DestroyInstance();
}

}  // namespace velmar_midi_player_test
