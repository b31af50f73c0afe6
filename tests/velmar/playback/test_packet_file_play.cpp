// A saved performance played through a driver stand-in: MIDI Start and Stop
// around the file in sync mode 1, none with an external clock, and the
// file's packets on the timed queue.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../db/record_access_document.h"
#include "fake_midi_procs.h"
#include "velmar/playback/play_list.h"
#include "velmar/records/output_channel.h"
#include "velmar/playback/packet_file_play.h"
#include "velmar/playback/packet_placement.h"
#include "velmar/playback/play_outputs.h"
#include "velmar/playback/play_state.h"
#include "velmar/options/playback_options.h"
#include "velmar/util/user_break.h"
#include "velmar/util/velmarfile.h"
#include "win32/mmsystem.h"

namespace packet_file_play_test {

// The counter is static because the break callback is a plain function with no object to keep it
// in. It outlives a test, so SetUp sets it back to 0.
int& BreakPolls()
{
    static int polls = 0;
    return polls;
}

// Breaks off at the fifth poll.
bool BreakAfterFourPolls()
{
    return ++BreakPolls() > 4;
}

class PacketFilePlaying : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        char pattern[] = "/tmp/packet_file_play_XXXXXX";
        // mkdtemp writes the generated name over the X characters, so the pattern has to be a
        // writable array and not a pointer to a literal.
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder = made;
        fake_midi_procs::SentPackets().clear();
        StvMidiProcTable procs = fake_midi_procs::MakeCompleteFakeMidiProcs();
        // Queues that always have room: the stand-in sends at once.
        procs.StvReportMQ = [](int16_t, int16_t* capacity, int16_t* count) {
            *capacity = 1024;
            *count = 0;
            return true;
        };
        ASSERT_TRUE(StvMidiBinding::Attach(fake_midi_procs::FakeMidiModule(), procs));
        BreakPolls() = 0;
        // Route 0 plays on channel 3.
        InstPlayRecordExt instrument;
        instrument.SetName("Keys");
        instrument.record.channel = 3;
        // Route 0 plays through record 1, since records count from 1. CountNotes depends on the
        // channel 3 set here.
        ASSERT_TRUE(instrument.Save(1));
    }
    void TearDown() override
    {
        // The callback is shared by the whole program, so leaving it set would break off playback
        // in later tests.
        UserBreakCallback = nullptr;
        StvMidiBinding::Detach();
        // Releases the source even when a test ended early, and does so before the folder holding
        // its file is deleted.
        ReleasePacketSource(false);
        fake_midi_procs::SentPackets().clear();
        std::system(("rm -rf " + folder).c_str());
        RecordAccessDocument::TearDown();
    }
    // Three note-ons 100 ms apart on route 0, written as a performance.
    std::string WritePerformance()
    {
        const std::string path = folder + "/three.perf";
        // The output is opened to collect, the packets queued with true go to the collector, and
        // closing in the same mode writes them to the file. The packets lie at 0, 100 and 200 with
        // keys 60, 61 and 62.
        EXPECT_TRUE(OpenPlayOutput(kPlayOutputCollectFirst, false));
        for (int32_t i = 0; i < 3; ++i) {
            PLAYPACKET packet;
            packet.time = i * 100;
            packet.kind = MIDI_KEYON;
            packet.data[0] = int16_t(60 + i);
            packet.data[1] = 90;
            packet.layer = -1;  // no mute test: the document has no staves
            EXPECT_TRUE(QueuePlayPacket(&packet, true));
        }
        VELMARFILE out(path.c_str());
        EXPECT_TRUE(ClosePlayOutput(kPlayOutputCollectFirst, false, &out));
        return path;
    }
    static std::vector<uint8_t> SystemMessages()
    {
        std::vector<uint8_t> statuses;
        // 0xFA is MIDI Start and 0xFC is MIDI Stop. Keeping them in the order sent lets a test
        // check their sequence as well as their number.
        for (const fake_midi_procs::FakeMidiSent& sent : fake_midi_procs::SentPackets())
            if (sent.packet.status == 0xFA || sent.packet.status == 0xFC)
                statuses.push_back(sent.packet.status);
        return statuses;
    }
    static int CountNotes()
    {
        int notes = 0;
        // A packet adds 1 only if all three conditions hold. Masking with 0xF0 drops the channel
        // bits of the status, and the channel is compared through virtChannel instead.
        for (const fake_midi_procs::FakeMidiSent& sent : fake_midi_procs::SentPackets())
            notes += sent.queue == 2 && (sent.packet.status & 0xF0) == 0x90 && sent.packet.virtChannel == 3 ? 1 : 0;
        return notes;
    }

    std::string folder;
};

TEST_F(PacketFilePlaying, AsMasterClockTheFileIsFramedByStartAndStop)
{
    const std::string path = WritePerformance();
    PlaybackOptions options;
    options.SetSyncMode(1);
    VELMARFILE file(path.c_str());
    EXPECT_TRUE(PlayPacketFile(file, MeasPos(1, 0), options, false, true, false, false));
    // Comparing the whole list requires exactly one Start followed by exactly one Stop.
    EXPECT_EQ(SystemMessages(), (std::vector<uint8_t>{0xFA, 0xFC}));
    EXPECT_EQ(CountNotes(), 3);
    EXPECT_FALSE(PacketSource::IsOpen());
}

TEST_F(PacketFilePlaying, FollowingAnExternalClockItSendsNeitherAndStopsOnlyOnABreak)
{
    const std::string path = WritePerformance();
    PlaybackOptions options;
    options.SetSyncMode(2);
    // Must be set before playing, because in this mode the end of the three packets does not end
    // the run; the break does.
    UserBreakCallback = BreakAfterFourPolls;
    VELMARFILE file(path.c_str());
    EXPECT_TRUE(PlayPacketFile(file, MeasPos(1, 0), options, false, true, false, false));
    EXPECT_TRUE(SystemMessages().empty());
    // Polls 1 to 4 return false and the fifth returns true. Exactly 5 means that polling ends with
    // the first break, and the call above still reports success.
    EXPECT_EQ(BreakPolls(), 5);
}

TEST_F(PacketFilePlaying, AFileThatIsNoPerformanceIsReportedAndDeletedWhenAsked)
{
    const std::string path = folder + "/other.txt";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a performance", f);
    std::fclose(f);
    PlaybackOptions options;
    options.SetSyncMode(1);
    VELMARFILE file(path.c_str());
    // The fourth argument asks for the file to be deleted afterwards. That happens even though the
    // file is refused and the call returns false.
    EXPECT_FALSE(PlayPacketFile(file, MeasPos(1, 0), options, true, true, false, false));
    // Sync mode 1 would send Start and Stop around a performance, so an empty list means the file
    // was refused before Start went out.
    EXPECT_TRUE(SystemMessages().empty());
    EXPECT_FALSE(file.Exists());
}

}  // namespace packet_file_play_test
