/*
 * Turns hand-made layer entries into play packets and checks their times, data and order. A test
 * fills a NotePacketFrame, hands it to BuildNotePlayPackets with a resume state, and reads the
 * packets back from the play queue or, for other output kinds, from the playback collector. A
 * build that meets a full queue returns false and leaves its place in the resume state; calling
 * again with the same frame and state continues from there. The queue, the collector and the
 * placement state are shared, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../db/record_access_document.h"
#include "stvmidi/midi_packet.h"
#include "velmar/playback/play_list.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/note_details.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/entry/note_keys.h"
#include "velmar/playback/note_packets.h"
#include "velmar/playback/packet_placement.h"
#include "velmar/entry/performance_data.h"
#include "velmar/playback/play_queue.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_context.h"

// Notes of a layer frame become note-on/off packets, read back from the
// play-packet queue (or the playback collector).
namespace note_packets_test {

// A note entry at `start` lasting `length` with one note per displacement.
TENTRY NoteEntry(int32_t start, int32_t length, std::vector<int16_t> steps, uint32_t noteFlags = 0)
{
    // Sets the fields that a frame calculation would otherwise fill, so entries can be placed at
    // any time without building a layer frame.
    TENTRY entry;
    entry.entryNumber = 0;
    entry.flags = kEntryValid | kEntryIsNote;
    entry.elapsed = start;
    entry.actualDuration = length;
    entry.notatedDuration = int16_t(length);
    entry.noteCount = int16_t(steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        // The step sits above the low four bits: step 2 becomes 0x20. Going through uint16_t first
        // means that a negative step is shifted as an unsigned value.
        entry.notes[i].pitchWord = uint16_t(uint16_t(steps[i]) << 4);
        // Notes are numbered from 1 in the bits from 16 up. Performance data finds its note by
        // this number, so the first note of an entry answers to noteId 1.
        entry.notes[i].noteWord = kNoteInUse | (uint32_t(i + 1) << 16) | noteFlags;
    }
    return entry;
}

// The expected key comes from the same conversion function that is used for entries elsewhere. The
// tests therefore check that the right note was sent, not which key number a step should give.
int16_t KeyOf(const TENTRY& entry, int16_t note)
{
    return NoteToMidiKey(nullptr, entry.notes[note], PitchContext(nullptr, entry), -1, entry.entryNumber);
}

std::vector<PLAYPACKET> DrainQueue()
{
    // Popping empties the queue, so a second drain returns just what was pushed after the first.
    std::vector<PLAYPACKET> out;
    PQPLAYPACKET element;
    while (PopPlayPacket(0, &element, false, true))
        out.push_back(element.packet);
    return out;
}

// Fills the queue with far-off packets until `room` pushes are left.
void LeaveQueueRoom(int32_t room)
{
    // The filler's time lies far beyond the notes built here, and its kind is one that
    // DrainWithoutFiller can tell apart from note packets.
    PLAYPACKET filler;
    filler.time = 0x1000000;
    filler.kind = kPlayKindMeasureMark;
    // Pushes until exactly `room` places are free, so a test can choose which packet of a build is
    // refused. The fatal assertion needs a function returning void and ends this helper alone, not
    // the calling test.
    while (GetPlayQueueCount() < kPlayQueueCapacity - room)
        ASSERT_TRUE(PQPLAYPACKET(filler).Push());
}

// The fillers are popped too and merely left out of the result, so the queue is empty afterwards
// and a resumed build has its full capacity.
std::vector<PLAYPACKET> DrainWithoutFiller()
{
    std::vector<PLAYPACKET> out;
    for (const PLAYPACKET& p : DrainQueue())
        if (p.kind != kPlayKindMeasureMark)
            out.push_back(p);
    return out;
}

// Gives each test empty outputs, a known placement state and a new resume state.
class NotePacketBuilding : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        // These outputs outlive a single test, and packets left in them would be counted as the
        // next test's own.
        ClearPlayQueue();
        ResetPlaybackCollector();
        GetPlacementState().lastPosition = 0;
        GetPlacementState().placingActive = false;
        GetPlacementState().syncMode = 1;
    }
    void TearDown() override
    {
        ClearPlayQueue();
        ResetPlaybackCollector();
        RecordAccessDocument::TearDown();
    }
    // The frame keeps a pointer into the vector and no copy of it. The vector must outlive the
    // frame and must not grow while the frame is in use.
    NotePacketFrame Frame(const std::vector<TENTRY>& entries)
    {
        NotePacketFrame frame;
        frame.entries = entries.data();
        frame.entryCount = int32_t(entries.size());
        frame.staffIndex = 2;
        frame.staff = 3;
        frame.layer = 0;
        frame.route = 5;
        // A measure start other than 0 shows up in every expected time, so a time given relative
        // to the measure would not pass by chance.
        frame.measureStart = 4096;
        return frame;
    }
    // Carries the place of a refused packet from one build to the next; a finished build must
    // leave it not resuming, or the next one would start in the middle.
    PlayBuildResumeState resume;
};

TEST_F(NotePacketBuilding, ANoteBecomesANoteOnAndANoteOffEndingOneUnitEarly)
{
    std::vector<TENTRY> entries = {NoteEntry(1024, 1024, {0})};
    // Each entry has its own block of kPlayDeltasPerEntry deltas, and the first element of the
    // block belongs to the entry's first note.
    std::vector<PLAYDELTA> deltas(kPlayDeltasPerEntry);
    deltas[0].velocityOffset = 7;
    deltas[0].velocityPercent = -20;
    deltas[0].keyOffset = 3;
    NotePacketFrame frame = Frame(entries);
    frame.deltas = deltas.data();
    ASSERT_TRUE(BuildNotePlayPackets(frame, resume));

    const std::vector<PLAYPACKET> packets = DrainQueue();
    ASSERT_EQ(packets.size(), 2u);
    const PLAYPACKET& on = packets[0];
    EXPECT_EQ(on.time, 4096 + 1024);
    EXPECT_EQ(on.kind, MIDI_KEYON);
    EXPECT_EQ(on.count, 4);
    EXPECT_EQ(on.flags, kPlayPacketNote);
    EXPECT_EQ(on.data[0], KeyOf(entries[0], 0));
    EXPECT_EQ(on.data[1], 7);
    EXPECT_EQ(on.data[2], 3);
    // The fourth data value is a percentage of full velocity: 100 with an offset of -20 gives 80.
    EXPECT_EQ(on.data[3], 80);
    EXPECT_EQ(on.staffIndex, 2);
    EXPECT_EQ(on.staff, 3);
    EXPECT_EQ(on.layer, 0);
    EXPECT_EQ(on.route, 5);
    const PLAYPACKET& off = packets[1];
    // Start 1024 and length 1024 end at 2048, less one unit, so the key is released just before a
    // note that starts at 2048.
    EXPECT_EQ(off.time, 4096 + 2048 - 1);
    EXPECT_EQ(off.kind, MIDI_KEYOFF);
    EXPECT_EQ(off.count, 1);
    EXPECT_EQ(off.data[0], KeyOf(entries[0], 0));
    EXPECT_EQ(off.data[1], 0);
    EXPECT_EQ(off.flags, kPlayPacketNote);
    EXPECT_EQ(resume.resuming, 0);
}

TEST_F(NotePacketBuilding, NoteEndsFollowOutputDeltaAndShortestLength)
{
    // The columns combine the length, its delta and the output kind. A delta array is passed in
    // every row, so a zero offset has to count the same as no delta.
    struct Case {
        int32_t length;
        int16_t durationOffset;
        int32_t outputKind;
        int32_t expectedEnd;  // from the measure start
    };
    // The shortest length applies after the delta: 100 - 90 leaves 10, which is raised to 32. With
    // an offset the end is exact, 1024 - 24 = 1000, without the unit taken off the first row.
    const Case cases[] = {
        {1024, 0, 0, 1023},   // no delta: one unit early
        {1024, 0, 3, 1024},   // the full-length output
        {1024, -24, 0, 1000}, // a delta: exactly as given
        {10, 0, 0, 32},       // raised to 32 after the start
        {100, -90, 0, 32},
    };
    for (const Case& c : cases) {
        ClearPlayQueue();
        ResetPlaybackCollector();
        std::vector<TENTRY> entries = {NoteEntry(0, c.length, {2})};
        std::vector<PLAYDELTA> deltas(kPlayDeltasPerEntry);
        deltas[0].durationOffset = c.durationOffset;
        NotePacketFrame frame = Frame(entries);
        frame.deltas = deltas.data();
        frame.outputKind = c.outputKind;
        ASSERT_TRUE(BuildNotePlayPackets(frame, resume));
        std::vector<PLAYPACKET> packets;
        // Output kind 0 goes to the play queue; the other kind used here goes to the collector,
        // which is read through an iterator.
        if (c.outputKind == 0) {
            packets = DrainQueue();
        } else {
            StvPlayListIterator it;
            PLAYPACKET p;
            for (bool ok = GetFirstPlayListPacket(&it, &p); ok; ok = GetNextPlayListPacket(&it, &p))
                packets.push_back(p);
        }
        ASSERT_EQ(packets.size(), 2u) << c.length;
        EXPECT_EQ(packets[1].kind, MIDI_KEYOFF);
        EXPECT_EQ(packets[1].time, 4096 + c.expectedEnd) << c.length << " " << c.durationOffset;
    }
}

TEST_F(NotePacketBuilding, RoutesAboveTheLastAreClampedAndNegativeRoutesBuildNothing)
{
    std::vector<TENTRY> entries = {NoteEntry(0, 1024, {0})};
    NotePacketFrame frame = Frame(entries);
    // Route 200 is above the last route, 127, and is lowered to it instead of being rejected.
    frame.route = 200;
    ASSERT_TRUE(BuildNotePlayPackets(frame, resume));
    for (const PLAYPACKET& p : DrainQueue())
        EXPECT_EQ(p.route, 127);

    frame.route = -1;
    // A negative route builds nothing yet returns true, because false means that a packet was
    // refused and the call should be repeated.
    EXPECT_TRUE(BuildNotePlayPackets(frame, resume));
    EXPECT_EQ(GetPlayQueueCount(), 0);

    // Capture sync on the no-staff staff still builds.
    GetPlacementState().syncMode = 4;
    // The route is still -1 here, so the two packets exist because of the sync mode together with
    // the no-staff value.
    frame.staff = kPlayPacketNoStaff;
    EXPECT_TRUE(BuildNotePlayPackets(frame, resume));
    EXPECT_EQ(GetPlayQueueCount(), 2);
}

TEST_F(NotePacketBuilding, ATieEndWithdrawsThePendingNoteOffAndSendsNoNoteOn)
{
    // The first note alone would end at 1023. The tied note withdraws that note-off and puts in
    // its own at 2047, so one note-on and one note-off span both entries.
    std::vector<TENTRY> entries = {NoteEntry(0, 1024, {0}, kNoteTieStart), NoteEntry(1024, 1024, {0}, kNoteTieEnd)};
    // Withdrawing means finding a packet that was already handed over, which has to work in the
    // queue as well as in the collector.
    for (int32_t outputKind : {0, 1}) {
        ClearPlayQueue();
        ResetPlaybackCollector();
        NotePacketFrame frame = Frame(entries);
        frame.outputKind = outputKind;
        ASSERT_TRUE(BuildNotePlayPackets(frame, resume));
        std::vector<PLAYPACKET> packets;
        if (outputKind == 0) {
            packets = DrainQueue();
        } else {
            StvPlayListIterator it;
            PLAYPACKET p;
            for (bool ok = GetFirstPlayListPacket(&it, &p); ok; ok = GetNextPlayListPacket(&it, &p))
                packets.push_back(p);
        }
        ASSERT_EQ(packets.size(), 2u) << outputKind;
        EXPECT_EQ(packets[0].kind, MIDI_KEYON);
        EXPECT_EQ(packets[0].time, 4096);
        EXPECT_EQ(packets[1].kind, MIDI_KEYOFF);
        EXPECT_EQ(packets[1].time, 4096 + 2047);
    }
}

TEST_F(NotePacketBuilding, ATieEndWithoutAPendingNoteOffStartsTheNote)
{
    // With no earlier entry there is no note-off to withdraw. Dropping the note-on here too would
    // leave the tied note silent, so the note starts at its own entry.
    std::vector<TENTRY> entries = {NoteEntry(1024, 1024, {0}, kNoteTieEnd)};
    ASSERT_TRUE(BuildNotePlayPackets(Frame(entries), resume));
    const std::vector<PLAYPACKET> packets = DrainQueue();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].kind, MIDI_KEYON);
}

TEST_F(NotePacketBuilding, SkippedNotesAndEntriesAndTheEndOfValidEntries)
{
    // A silent entry and one without the note flag are passed over, but the walk goes on behind
    // them.
    TENTRY silent = NoteEntry(0, 256, {0});
    silent.flags2 = kEntryFlags2Silent;
    TENTRY rest = NoteEntry(256, 256, {0});
    rest.flags = kEntryValid;
    TENTRY muted = NoteEntry(512, 256, {0, 4});
    // The bit is set on the first of two notes. That note alone is left out, and the second, step
    // 4, still sounds at 512.
    muted.notes[0].noteWord |= 0x00400000;
    TENTRY beyond = NoteEntry(768, 256, {0});
    beyond.flags = kEntryIsNote;  // not valid: the walk ends here
    // This entry is valid and would sound, but it stands behind the invalid one and must not be
    // reached. Of five entries just one note remains.
    TENTRY after = NoteEntry(1024, 256, {0});
    std::vector<TENTRY> entries = {silent, rest, muted, beyond, after};
    ASSERT_TRUE(BuildNotePlayPackets(Frame(entries), resume));
    const std::vector<PLAYPACKET> packets = DrainQueue();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].time, 4096 + 512);
    EXPECT_EQ(packets[0].data[0], KeyOf(muted, 1));
}

TEST_F(NotePacketBuilding, ARefusedPacketIsResumedWithoutRepeatingNotes)
{
    std::vector<TENTRY> entries = {NoteEntry(0, 512, {0}), NoteEntry(512, 512, {2})};
    NotePacketFrame frame = Frame(entries);
    // Three places take the first note's pair and the second note-on, so the refused packet is the
    // second note-off.
    LeaveQueueRoom(3);
    ASSERT_FALSE(BuildNotePlayPackets(frame, resume));
    EXPECT_EQ(resume.resuming, 1);
    EXPECT_EQ(resume.entryIndex, 1);
    EXPECT_EQ(resume.noteIndex, 0);
    // The second note-on has already gone out, so it is not marked pending. The resume state keeps
    // the note's start, 4096 + 512, from which the missing end is worked out.
    EXPECT_EQ(resume.noteOnPending, 0);
    EXPECT_EQ(resume.noteStart, 4096 + 512);
    std::vector<PLAYPACKET> first = DrainWithoutFiller();
    ASSERT_EQ(first.size(), 3u);

    // The same frame and state go in again, now with an empty queue. One packet is expected,
    // because repeating the second note-on would sound the note twice.
    ASSERT_TRUE(BuildNotePlayPackets(frame, resume));
    EXPECT_EQ(resume.resuming, 0);
    const std::vector<PLAYPACKET> rest = DrainQueue();
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].kind, MIDI_KEYOFF);
    EXPECT_EQ(rest[0].time, 4096 + 1023);
    EXPECT_EQ(rest[0].data[0], KeyOf(entries[1], 0));
}

TEST_F(NotePacketBuilding, ARefusedNoteOnIsSentOnResume)
{
    std::vector<TENTRY> entries = {NoteEntry(0, 512, {0})};
    NotePacketFrame frame = Frame(entries);
    // With no room at all the note-on itself is refused, and the pending mark tells the next call
    // to send it before the note-off.
    LeaveQueueRoom(0);
    ASSERT_FALSE(BuildNotePlayPackets(frame, resume));
    EXPECT_EQ(resume.noteOnPending, 1);
    // The result is thrown away; the call is there to clear the fillers and make room.
    DrainQueue();
    ASSERT_TRUE(BuildNotePlayPackets(frame, resume));
    const std::vector<PLAYPACKET> packets = DrainQueue();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].kind, MIDI_KEYON);
    EXPECT_EQ(packets[1].kind, MIDI_KEYOFF);
}

TEST_F(NotePacketBuilding, SelectedStaffCopiesFollowTheNotesAndResumeAtTheRefusedCopy)
{
    // The two entries differ in kind because a copy's velocity depends on it: 1 for the grace note
    // and 64 for the ordinary one.
    TENTRY grace = NoteEntry(0, 128, {0});
    grace.flags |= kEntryGraceNote;
    std::vector<TENTRY> entries = {grace, NoteEntry(1024, 1024, {4})};
    NotePacketFrame frame = Frame(entries);
    frame.selectedStaffCopies = true;
    ASSERT_TRUE(BuildNotePlayPackets(frame, resume));
    const std::vector<PLAYPACKET> all = DrainQueue();
    // Each of the two notes gives a note-on, a note-off and a copy of both, which makes eight.
    ASSERT_EQ(all.size(), 8u);
    int32_t copies = 0;
    for (const PLAYPACKET& p : all) {
        if (p.flags != (kPlayPacketNote | kPlayPacketSelectedStaffCopy))
            continue;
        ++copies;
        if (p.kind == MIDI_KEYON) {
            // The grace note is the one at 4096, the measure start, so the time alone tells the
            // two copies apart.
            EXPECT_EQ(p.data[1], p.time == 4096 ? 1 : 64);
            EXPECT_EQ(p.data[3], 0);
        }
    }
    EXPECT_EQ(copies, 4);

    // Only the first note-on fits: its copy is refused and taken up again
    // on the next call, without a second note-on.
    LeaveQueueRoom(1);
    ASSERT_FALSE(BuildNotePlayPackets(frame, resume));
    EXPECT_EQ(resume.resuming, 1);
    std::vector<PLAYPACKET> packets = DrainWithoutFiller();
    ASSERT_EQ(packets.size(), 1u);
    // The limit of eight calls keeps a build that makes no progress from looping for good. The
    // body runs after refused calls alone, so the packets of the call that finishes are fetched by
    // the loop behind it.
    for (int32_t guard = 0; guard < 8 && !BuildNotePlayPackets(frame, resume); ++guard) {
        for (const PLAYPACKET& p : DrainWithoutFiller())
            packets.push_back(p);
    }
    for (const PLAYPACKET& p : DrainWithoutFiller())
        packets.push_back(p);
    EXPECT_EQ(packets.size(), 8u);
    int32_t noteOns = 0;
    for (const PLAYPACKET& p : packets)
        noteOns += p.kind == MIDI_KEYON && p.flags == kPlayPacketNote;
    // Copies carry a second flag and do not count here. A resume that began the note again instead
    // of its copy would give three.
    EXPECT_EQ(noteOns, 2);
}

TEST_F(NotePacketBuilding, TheRunWindowSkipsAndShiftsPackets)
{
    std::vector<TENTRY> entries = {NoteEntry(0, 512, {0}), NoteEntry(1024, 512, {2}), NoteEntry(3072, 512, {4})};
    NotePacketFrame frame = Frame(entries);
    // The window runs from 512 up to, but not including, 3072 in measure 2. The note at 0 lies
    // before it, and the note at 3072 falls exactly on its end and is dropped too.
    frame.window.currentMeasure = 2;
    frame.window.startMeasure = 2;
    frame.window.startOffset = 512;
    frame.window.endMeasure = 2;
    frame.window.endOffset = 3072;
    frame.measureStart = 0;
    ASSERT_TRUE(BuildNotePlayPackets(frame, resume));
    const std::vector<PLAYPACKET> packets = DrainQueue();
    ASSERT_EQ(packets.size(), 2u);
    // Times are counted from the start of the window: 1024 - 512 = 512 for the start and 1535 -
    // 512 = 1023 for the end.
    EXPECT_EQ(packets[0].time, 1024 - 512);
    EXPECT_EQ(packets[1].time, 1535 - 512);
}

TEST_F(NotePacketBuilding, ScaledEntriesRoundHalfAwayFromZero)
{
    // 3 x 1/2 is 1.5 and goes to 2, and -1.5 goes to -2. 2000/3 is about 666.7 and goes to 667. A
    // denominator of 0 means no scaling, so 7 comes back unchanged.
    EXPECT_EQ(ScalePlayValue(3, 1, 2), 2);
    EXPECT_EQ(ScalePlayValue(-3, 1, 2), -2);
    EXPECT_EQ(ScalePlayValue(1000, 2, 3), 667);
    EXPECT_EQ(ScalePlayValue(7, 5, 0), 7);

    std::vector<TENTRY> entries = {NoteEntry(1024, 1024, {0})};
    NotePacketFrame frame = Frame(entries);
    // The factor 3/2 applies to both start and length, taking each 1024 to 1536; the measure start
    // of 4096 is not scaled.
    frame.scaleNumerator = 3;
    frame.scaleDenominator = 2;
    ASSERT_TRUE(BuildNotePlayPackets(frame, resume));
    const std::vector<PLAYPACKET> packets = DrainQueue();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].time, 4096 + 1536);
    EXPECT_EQ(packets[1].time, 4096 + 1536 + 1536 - 1);
}

TEST_F(NotePacketBuilding, PerformanceDataMovesTheNoteAndChangesItsVelocityAndKey)
{
    TENTRY entry = NoteEntry(1024, 1024, {0});
    // Performance data is stored under the entry's number, so the entry needs one other than the
    // helper's 0, and the flag set next marks the entry as having such data.
    entry.entryNumber = 0x20001;
    entry.flags |= kEntryHasPerformanceData;
    PerformanceData data;
    data.noteId = 1;
    data.startOffset = 30;
    data.endOffset = -30;
    data.keyOffset = 2;
    data.velocityOffset = -10;
    ASSERT_EQ(SavePerformanceData(&data, entry.entryNumber, kPerformanceDataNewIncident), 0);
    std::vector<TENTRY> entries = {entry};
    std::vector<PLAYDELTA> deltas(kPlayDeltasPerEntry);
    deltas[0].keyOffset = 5;
    deltas[0].velocityOffset = 4;

    struct Case {
        uint16_t flags;
        int32_t on, off;
        int16_t velocity, keyOffset;
    };
    // Flags of 0 leave the data unused. Timing moves the start to 1024 + 30 and the end to 2048 -
    // 30, with no unit taken off. Velocity adds to the delta, 4 - 10 = -6. With either flag the
    // stored key offset 2 takes the place of the delta's 5.
    const Case cases[] = {
        {0, 1024, 2047, 4, 5},
        {kPerformanceTiming, 1054, 2018, 4, 2},
        {kPerformanceVelocity, 1024, 2047, -6, 2},
        {kPerformanceTiming | kPerformanceVelocity, 1054, 2018, -6, 2},
    };
    for (const Case& c : cases) {
        NotePacketFrame frame = Frame(entries);
        frame.deltas = deltas.data();
        frame.performanceFlags = c.flags;
        // Copies are requested as well because they keep the notated times while the notes
        // themselves move, and both must come out of the same build.
        frame.selectedStaffCopies = true;
        ASSERT_TRUE(BuildNotePlayPackets(frame, resume));
        const std::vector<PLAYPACKET> packets = DrainQueue();
        ASSERT_EQ(packets.size(), 4u);
        for (const PLAYPACKET& p : packets) {
            const bool copy = (p.flags & kPlayPacketSelectedStaffCopy) != 0;
            if (p.kind == MIDI_KEYON && !copy) {
                EXPECT_EQ(p.time, 4096 + c.on) << c.flags;
                EXPECT_EQ(p.data[1], c.velocity) << c.flags;
                EXPECT_EQ(p.data[2], c.keyOffset) << c.flags;
            } else if (p.kind == MIDI_KEYOFF && !copy) {
                EXPECT_EQ(p.time, 4096 + c.off) << c.flags;
            } else if (p.kind == MIDI_KEYON) {
                EXPECT_EQ(p.time, 4096 + 1024) << c.flags;  // the notated start
            } else {
                // The notated end, still one unit early only without an offset.
                EXPECT_EQ(p.time, 4096 + (c.flags & kPerformanceTiming ? 2048 : 2047)) << c.flags;
            }
        }
    }
}

TEST_F(NotePacketBuilding, AListIsQueuedStampedWithItsTemplate)
{
    PLAYPACKET_LIST list;
    const uint8_t bytes[6] = {0xF0, 1, 2, 3, 4, 0xF7};
    // Six bytes are cut into a packet of four and one of two, so the closing 0xF7 becomes the
    // second byte of the last packet.
    list.AppendSplitMessage(bytes, 6);
    list.templatePacket.time = 777;
    list.templatePacket.kind = MIDI_SYSEX;
    list.templatePacket.staff = 4;
    list.templatePacket.staffIndex = 1;
    list.templatePacket.layer = 2;
    list.templatePacket.route = 9;
    // Of the flags, the value mode is taken from the template, while the first and last marks stay
    // with each packet; both groups are checked under their own masks.
    list.templatePacket.flags = 0x0001;
    ASSERT_TRUE(list.QueueAll(0));
    const std::vector<PLAYPACKET> packets = DrainQueue();
    ASSERT_EQ(packets.size(), 2u);
    for (const PLAYPACKET& p : packets) {
        EXPECT_EQ(p.time, 777);
        EXPECT_EQ(p.kind, MIDI_SYSEX);
        EXPECT_EQ(p.staff, 4);
        EXPECT_EQ(p.staffIndex, 1);
        EXPECT_EQ(p.layer, 2);
        EXPECT_EQ(p.route, 9);
        EXPECT_EQ(p.flags & kPlayPacketValueModeMask, 1);
    }
    EXPECT_EQ(packets[0].flags & kPlayPacketPieceMask, kPlayPacketFirstPiece);
    EXPECT_EQ(packets[0].count, 4);
    EXPECT_EQ(packets[1].flags & kPlayPacketPieceMask, kPlayPacketLastPiece);
    EXPECT_EQ(packets[1].count, 2);
    EXPECT_EQ(packets[1].data[1], 0xF7);

    // The list needs two places and finds one, so the call must report failure although its first
    // packet fits.
    LeaveQueueRoom(1);
    EXPECT_FALSE(list.QueueAll(0));
}

}  // namespace note_packets_test
