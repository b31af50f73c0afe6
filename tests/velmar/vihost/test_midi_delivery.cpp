/*
 * Checks how sample-stamped short MIDI messages pass from PluginMidiQueues into the VstEvents
 * block of one audio block, and how MidiDeque and MidiMessage store them. The delivery tests
 * enqueue with an absolute stamp, call CreateMIDIEvents with the block's length and start, and
 * read the result through MidiAt; what is not yet due stays queued for a later call. The deque
 * test drives the queue directly, and the message tests pin the packed word, the length by status
 * and who owns the bytes of a long message.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "velmar/vihost/midi_deque.h"
#include "velmar/vihost/midi_message.h"
#include "velmar/vihost/plugin_midi_queues.h"

// Sample-stamped MIDI for a hosted plug-in: the queue, the event block of an
// audio block, and the host's one-message object.
namespace midi_delivery_test {

// Together these cover the stamps 44100 to 45123; 44100 + 1024 = 45124 already belongs to the next
// block.
constexpr uint32_t kBlockStart = 44100;
constexpr int32_t kBlockFrames = 1024;

// Casts entry k without looking at its type, so k must be below numEvents: the entry at numEvents
// is null.
const VstMidiEvent& MidiAt(const VstEvents* events, int32_t k)
{
    return *reinterpret_cast<const VstMidiEvent*>(VstEventList(events)[k]);
}

TEST(MidiDelivery, EventsInsideTheBlockArriveAtTheirOffsetsAndLaterOnesWait)
{
    struct Case {
        uint32_t stamp;
        bool delivered;
        int32_t offset;
    };
    // The offset is the stamp minus the block start, held at 0 for a stamp already past: 44600 -
    // 44100 = 500, while 44000 gives 0 and not -100.
    const Case cases[] = {
        {45123, true, 1023},  // the block's last sample
        {45124, false, 0},    // the next block's first
        {44000, true, 0},     // already past: at once
        {44100, true, 0},
        {44600, true, 500},
    };
    for (const Case& c : cases) {
        PluginMidiQueues queues;
        ASSERT_TRUE(queues.EnqueueMidi(0x90, 60, 100, c.stamp, 7, 0));
        VstEvents* events = queues.CreateMIDIEvents(kBlockFrames, kBlockStart);
        ASSERT_NE(events, nullptr) << c.stamp;
        EXPECT_EQ(events, queues.GetEventBlock());
        ASSERT_EQ(events->numEvents, c.delivered ? 1 : 0) << c.stamp;
        EXPECT_EQ(VstEventList(events)[events->numEvents], nullptr);
        if (c.delivered) {
            const VstMidiEvent& e = MidiAt(events, 0);
            EXPECT_EQ(e.type, kVstMidiType);
            EXPECT_EQ(e.byteSize, 32);
            EXPECT_EQ(e.deltaFrames, c.offset) << c.stamp;
            // The cast matters where char is signed: 0x90 would then compare as -112.
            EXPECT_EQ(uint8_t(e.midiData[0]), 0x90);
            EXPECT_EQ(e.midiData[1], 60);
            EXPECT_EQ(e.midiData[2], 100);
            EXPECT_EQ(e.midiData[3], 0);
            // The OR is 0 only if all five fields are 0.
            EXPECT_EQ(e.flags | e.noteLength | e.noteOffset | e.detune | e.noteOffVelocity, 0);
            EXPECT_EQ(queues.GetEventQueue().Count(), 0);
        } else {
            EXPECT_EQ(queues.GetEventQueue().Count(), 1);
            // The next block takes it at its first sample.
            VstEvents* next = queues.CreateMIDIEvents(kBlockFrames, kBlockStart + kBlockFrames);
            ASSERT_EQ(next->numEvents, 1);
            EXPECT_EQ(MidiAt(next, 0).deltaFrames, 0);
        }
    }
}

TEST(MidiDelivery, ALaterStampedEventAtTheFrontHoldsBackTheEarlierOnesBehindIt)
{
    PluginMidiQueues queues;
    queues.EnqueueMidi(0x90, 60, 90, 50000, 0, 0);
    queues.EnqueueMidi(0x90, 62, 90, 45000, 0, 0);
    // Collecting stops at the first event that is not due. 50000 lies past 45123 and stands in
    // front, so 45000 is not reached although it falls inside the block.
    VstEvents* events = queues.CreateMIDIEvents(kBlockFrames, kBlockStart);
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->numEvents, 0);
    EXPECT_EQ(queues.GetEventQueue().Count(), 2);
}

TEST(MidiDelivery, NoQueuedEventsGiveNoBlockAndOnlyLaterOnesAnEmptyBlock)
{
    PluginMidiQueues queues;
    // Null means that nothing was queued; a block with numEvents 0 means that something waits for
    // later. Code that reads numEvents has to test for null first.
    EXPECT_EQ(queues.CreateMIDIEvents(kBlockFrames, kBlockStart), nullptr);
    EXPECT_EQ(queues.GetEventBlock(), nullptr);
    queues.EnqueueMidi(0x80, 60, 64, 90000, 0, 0);
    VstEvents* events = queues.CreateMIDIEvents(kBlockFrames, kBlockStart);
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->numEvents, 0);
    EXPECT_EQ(VstEventList(events)[0], nullptr);
    queues.ReleaseEventBlock();
    EXPECT_EQ(queues.GetEventBlock(), nullptr);
}

TEST(MidiDelivery, SeveralEventsKeepTheirQueueOrderInOneBlock)
{
    PluginMidiQueues queues;
    for (int k = 0; k < 5; ++k)
        queues.EnqueueMidi(0x90 + k, 60 + k, 100, kBlockStart + 10 * uint32_t(k), 0, 0);
    // 2000 samples past the start is outside the 1024 frames, so this sixth event stays queued and
    // is the one LastQueuedStamp reports, 46100.
    queues.EnqueueMidi(0xB0, 7, 1, kBlockStart + 2000, 0, 0);
    VstEvents* events = queues.CreateMIDIEvents(kBlockFrames, kBlockStart);
    ASSERT_EQ(events->numEvents, 5);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(MidiAt(events, k).deltaFrames, 10 * k);
        EXPECT_EQ(uint8_t(MidiAt(events, k).midiData[0]), 0x90 + k);
        EXPECT_EQ(MidiAt(events, k).midiData[1], 60 + k);
    }
    EXPECT_EQ(VstEventList(events)[5], nullptr);
    EXPECT_EQ(queues.LastQueuedStamp(), int32_t(kBlockStart + 2000));
}

TEST(MidiDelivery, EnqueueRefusesSystemStatusesAndKeepsANoteOnOfVelocityZero)
{
    PluginMidiQueues queues;
    EXPECT_FALSE(queues.EnqueueMidi(0xF8, 0, 0, 100, 0, 0));
    EXPECT_FALSE(queues.EnqueueMidi(0xF0, 0, 0, 100, 0, 0));
    EXPECT_EQ(queues.GetEventQueue().Count(), 0);
    EXPECT_TRUE(queues.EnqueueMidi(0x90, 60, 0, 100, 33, 0));
    const MidiDequeEvent e = queues.GetEventQueue().At(0);
    // The status sits in the lowest byte, the key above it and the velocity above that: 0x90 +
    // (0x3C << 8) + 0. The queue keeps this note-on as it came, unlike MidiMessage::SetWord, which
    // rewrites it.
    EXPECT_EQ(e.word, 0x00003C90);
    EXPECT_EQ(e.status, 0x90);
    EXPECT_EQ(e.stamp, 100u);
    EXPECT_EQ(e.time, 33);
    EXPECT_EQ(queues.LastQueuedTime(), 33);
    queues.ClearMidiQueues();
    EXPECT_EQ(queues.GetEventQueue().Count(), 0);
    EXPECT_EQ(queues.LastQueuedStamp(), 0);
}

TEST(MidiDeque, MovesDueEventsInOrderAndReportsItsRange)
{
    MidiDeque queue;
    MidiDeque target;
    EXPECT_EQ(queue.LastStamp(), 0);
    const int32_t before = queue.Report();
    for (uint32_t k = 0; k < 200; ++k)  // past the first storage, so it grows
        queue.Push(MidiDequeEvent{k * 10, int32_t(k), 0x90, 0});
    // Drops stamp 0, so index i now holds stamp 10 * (i + 1).
    queue.PopFront();
    EXPECT_EQ(queue.Count(), 199);
    EXPECT_EQ(queue.At(0).stamp, 10u);
    EXPECT_EQ(queue.At(198).stamp, 1990u);
    // One past the end gives an event of stamp 0. Since 0 is also a possible stamp, Count has to
    // tell whether an entry exists.
    EXPECT_EQ(queue.At(199).stamp, 0u);
    // The limit is inclusive: 10, 20 and so on up to 500 are 50 events, which leaves 510 in front.
    EXPECT_EQ(queue.MoveDue(500, &target), 50);
    EXPECT_EQ(target.Count(), 50);
    EXPECT_EQ(target.LastStamp(), 500);
    EXPECT_EQ(queue.At(0).stamp, 510u);
    EXPECT_EQ(queue.MoveDue(505, nullptr), 0);
    EXPECT_EQ(queue.Report(), before + 1);
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0);
}

TEST(MidiMessage, ANoteOnOfVelocityZeroIsKeptAsANoteOffOfVelocity64)
{
    MidiMessage m;
    m.SetWord(0x003C91);
    // Two bytes change: status 0x91 becomes 0x81 with its channel kept, and velocity 0 becomes 64,
    // which is 0x40. The key 0x3C stays.
    EXPECT_EQ(m.Word(), 0x403C81);
    EXPECT_EQ(m.Length(), 3);
    MidiMessage on(0x90, 60, 100, 12);
    EXPECT_EQ(on.Word(), 0x643C90);
    EXPECT_EQ(on.GetTime(), 12);
}

TEST(MidiMessage, LengthsOfShortMessagesFollowTheirStatus)
{
    // Lengths count the status byte. 0 marks a status with no fixed short form, such as a data
    // byte below 0x80 or the 0xF0 that starts a system-exclusive message.
    const struct {
        uint8_t status;
        int32_t length;
    } cases[] = {{0x80, 3}, {0xBF, 3}, {0xC0, 2}, {0xDF, 2}, {0xE5, 3}, {0xF1, 2}, {0xF2, 3}, {0xF3, 2},
                 {0xF6, 1}, {0xF8, 1}, {0xFA, 1}, {0xFF, 1}, {0xF0, 0}, {0xF4, 0}, {0xF7, 0}, {0xF9, 0},
                 {0xFD, 0}, {0x00, 0}, {0x7F, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MidiMessageLength(c.status), c.length) << int(c.status);
}

TEST(MidiMessage, LongBytesGoIntoAnOwnedBlockBehindAHeader)
{
    std::vector<uint8_t> sysex = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    MidiMessage m(sysex.data(), int32_t(sysex.size()));
    ASSERT_TRUE(m.OwnsBlock());
    // The word field of a long message holds a marker, not MIDI data, so Word below has to build
    // its answer from the first four bytes, lowest first: F0 7E 7F 09 gives 0x097F7EF0.
    EXPECT_EQ(m.GetWordField(), kMidiMessageOwnedBlock);
    ASSERT_NE(m.GetHeader(), nullptr);
    EXPECT_EQ(m.Length(), 6);
    EXPECT_EQ(std::memcmp(m.Bytes(), sysex.data(), 6), 0);
    EXPECT_EQ(m.Bytes(), reinterpret_cast<const uint8_t*>(m.GetHeader()) + sizeof(MIDIHDR));
    EXPECT_EQ(m.Word(), int32_t(0x097F7EF0));

    MidiMessage copy;
    copy.SetTime(5);
    copy = m;
    ASSERT_TRUE(copy.OwnsBlock());
    // The copy needs a block of its own, because each message frees the one it owns.
    EXPECT_NE(copy.Bytes(), m.Bytes());
    EXPECT_EQ(std::memcmp(copy.Bytes(), sysex.data(), 6), 0);

    // Three bytes or fewer are a short message, and only those bytes are read.
    const uint8_t two[2] = {0xC3, 0x05};
    m.SetBytes(two, 2);
    EXPECT_FALSE(m.OwnsBlock());
    EXPECT_EQ(m.Word(), 0x05C3);
    EXPECT_EQ(m.Length(), 2);
}

TEST(MidiMessage, AnOutsideHeaderIsReadButNotOwned)
{
    uint8_t bytes[8] = {0xF0, 1, 2, 3, 4, 5, 6, 0xF7};
    MIDIHDR header{};
    header.lpData = reinterpret_cast<LPSTR>(bytes);
    header.dwBufferLength = 8;
    {
        // The message reads through the pointer, so header and bytes must outlive it. That is why
        // a later change of dwBytesRecorded shows in Length: while it is 0 the buffer length 8
        // counts, then the recorded 5.
        MidiMessage m(&header);
        EXPECT_EQ(m.GetWordField(), kMidiMessageOutsideHeader);
        EXPECT_FALSE(m.OwnsBlock());
        EXPECT_EQ(m.Length(), 8);
        header.dwBytesRecorded = 5;
        EXPECT_EQ(m.Length(), 5);
        EXPECT_EQ(m.Bytes(), bytes);
    }
    EXPECT_EQ(bytes[0], 0xF0);
}

}  // namespace midi_delivery_test
