/*
 * Checks how a layer's entries turn into timed play packets, first one effect at a time and then
 * through the whole layer build. The effects on notes write into an array of PLAYDELTA with
 * kPlayDeltasPerEntry slots per entry, while grace placement changes the entries themselves. Tests
 * that need stored records or packets save them in the fixture's document, run the code and then
 * pop the global play queue, so that queue has to be empty when a test begins. Times are in units
 * of 1024 to a quarter note.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../db/record_access_document.h"
#include "stvmidi/midi_packet.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/note_details.h"
#include "velmar/entry/tentry.h"
#include "velmar/records/timesig.h"
#include "velmar/records/artic_assign_refs.h"
#include "velmar/library/standard_articulations.h"
#include "velmar/playback/entry_packets.h"
#include "velmar/playback/midi_event_record.h"
#include "velmar/playback/packet_placement.h"
#include "velmar/entry/performance_data.h"
#include "velmar/playback/play_queue.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/records/articulation_def.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/records/mspec.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/entry/smart_shape_marks.h"

// What entries play: beat classes, swing, grace placement, articulation
// effects, swing changes and the staff's stored MIDI events as packets.
namespace entry_packets_test {

// The unit is the length of one beat, not a note denominator: 4 and 1024 make a measure of 4096, 2
// and 1536 a measure of two dotted quarters.
TIMESIG EntryTimeSig(int16_t beats, int16_t unit)
{
    TIMESIG sig;
    sig.Set(beats, unit, false, false);
    return sig;
}

// Builds a valid note entry in memory only. Note i carries i + 1 in the upper half of its note
// word, so the notes of a chord stay distinct. The entry number is not set here; tests that attach
// stored records to an entry must set it themselves.
TENTRY PlayedEntry(int32_t start, int32_t length, int16_t notes = 1, uint32_t extraFlags = 0)
{
    TENTRY entry;
    entry.flags = kEntryValid | kEntryIsNote | extraFlags;
    entry.elapsed = start;
    entry.actualDuration = length;
    entry.noteCount = notes;
    for (int16_t i = 0; i < notes; ++i)
        entry.notes[i].noteWord = kNoteInUse | (uint32_t(i + 1) << 16);
    return entry;
}

TEST(EntryBeatPositions, PositionsAreClassedInTheirBeats)
{
    struct Case {
        int16_t beats, unit;
        int32_t position;
        int32_t expected;
        int32_t offset;
    };
    // The beat length decides the parts: 1024 splits in two, 1536 in three parts of 512, 1792 in
    // seven parts of 256. Position 2560 with a beat of 1536 lies 1024 into the second beat, so it
    // is a subdivision with offset 1024. Position 768 is half of that beat but not on a third, so
    // it is classed as other, with offset 0.
    const Case cases[] = {
        {4, 1024, 0, kBeatPositionMeasureStart, 0},
        {4, 1024, 1024, kBeatPositionBeatStart, 0},
        {4, 1024, 512, kBeatPositionSubdivision, 512},
        {4, 1024, 1536, kBeatPositionSubdivision, 512},
        {4, 1024, 256, kBeatPositionOther, 0},
        {2, 1536, 512, kBeatPositionSubdivision, 512},  // a dotted beat in three parts
        {2, 1536, 2560, kBeatPositionSubdivision, 1024},
        {2, 1536, 768, kBeatPositionOther, 0},
        {2, 1536, 1536, kBeatPositionBeatStart, 0},
        {2, 1792, 256, kBeatPositionSubdivision, 256},  // a double-dotted beat in seven parts
        {2, 1792, 1792 + 1536, kBeatPositionSubdivision, 1536},
    };
    for (const Case& c : cases) {
        int32_t beat = 0;
        // Starts at -1 so that an expected offset of 0 passes only if the call wrote it.
        int32_t offset = -1;
        EXPECT_EQ(ClassifyBeatPosition(c.position, EntryTimeSig(c.beats, c.unit), &beat, &offset), c.expected)
            << c.unit << " " << c.position;
        EXPECT_EQ(offset, c.offset) << c.position;
        EXPECT_EQ(beat, c.unit);
    }
}

TEST(EntrySwing, OnlyEntriesOnSubdivisionsAtLeastAsLongAsThemSwing)
{
    struct Case {
        int32_t start, length;
        int16_t startShift, endShift;
    };
    // With a swing value of 300 the shift is 300 / 6 = 50. The off-beat eighth starts 50 later and
    // the eighth on the beat lasts 50 longer, so the pair still meets without a gap.
    const Case cases[] = {
        {512, 512, 50, 0},    // an eighth off the beat starts later
        {0, 512, 0, 50},      // an eighth on the beat ends later
        {1024, 1024, 0, 0},   // a quarter on the beat
        {512, 256, 0, 0},     // a sixteenth is shorter than the subdivision
    };
    for (const Case& c : cases) {
        std::vector<TENTRY> entries = {PlayedEntry(c.start, c.length)};
        std::vector<PLAYDELTA> deltas(kPlayDeltasPerEntry);
        ApplySwing(entries.data(), 0, EntryTimeSig(4, 1024), deltas.data(), 300);
        // The entry has one note, yet all its delta slots must carry the shift, not just the
        // first.
        for (const PLAYDELTA& d : deltas) {
            EXPECT_EQ(d.startOffset, c.startShift) << c.start << "+" << c.length;
            EXPECT_EQ(d.durationOffset, c.endShift) << c.start << "+" << c.length;
        }
    }
    // Rounded half away from zero: -21 / 6 is -3.5.
    std::vector<TENTRY> entries = {PlayedEntry(512, 512)};
    std::vector<PLAYDELTA> deltas(kPlayDeltasPerEntry);
    ApplySwing(entries.data(), 0, EntryTimeSig(4, 1024), deltas.data(), -21);
    EXPECT_EQ(deltas[0].startOffset, -4);
}

class EntryPacketRecords : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        // The play queue and the placement state are global, so a packet or position left by
        // another test would change what is queued and popped here.
        ClearPlayQueue();
        GetPlacementState().lastPosition = 0;
        GetPlacementState().placingActive = false;
    }
    void TearDown() override
    {
        ClearPlayQueue();
        RecordAccessDocument::TearDown();
    }
};

TEST_F(EntryPacketRecords, GraceRunsEndAtTheMainNoteAndNeverStartBeforeTheRun)
{
    std::vector<TENTRY> entries = {PlayedEntry(1024, 256, 1, kEntryGraceNote), PlayedEntry(1024, 256, 1, kEntryGraceNote),
                                   PlayedEntry(1024, 256, 1, kEntryGraceNote), PlayedEntry(1024, 1024)};
    // Called in ascending order over the same array, the main note included. Three graces of 128
    // before 1024 start at 1024 - 3 x 128 = 640, then at 768 and 896, and the main note keeps its
    // place and length.
    for (int32_t i = 0; i < 4; ++i)
        PlaceGraceEntry(entries.data(), 4, i, 128, 4096, false);
    EXPECT_EQ(entries[0].elapsed, 640);
    EXPECT_EQ(entries[1].elapsed, 768);
    EXPECT_EQ(entries[2].elapsed, 896);
    EXPECT_EQ(entries[3].elapsed, 1024);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(entries[size_t(i)].actualDuration, 128);
    EXPECT_EQ(entries[3].actualDuration, 1024);

    // At the very start of the run.
    std::vector<TENTRY> first = {PlayedEntry(0, 256, 1, kEntryGraceNote), PlayedEntry(0, 1024)};
    // With 0 as the fifth argument there is no time before the entry, so the grace is held at 0
    // instead of going to -128. The call still reports true.
    EXPECT_TRUE(PlaceGraceEntry(first.data(), 2, 0, 128, 0, false));
    EXPECT_EQ(first[0].elapsed, 0);
    std::vector<TENTRY> later = {PlayedEntry(0, 256, 1, kEntryGraceNote), PlayedEntry(0, 1024)};
    // With 4096 there is room before the measure, so the start may go negative: -128 relative to
    // it is 3968 from the start of the run.
    EXPECT_TRUE(PlaceGraceEntry(later.data(), 2, 0, 128, 4096, false));
    EXPECT_EQ(later[0].elapsed, -128);

    // Recorded timing is kept with the option.
    TENTRY recorded = PlayedEntry(1024, 256, 1, uint32_t(kEntryGraceNote) | uint32_t(kEntryHasPerformanceData));
    recorded.entryNumber = 0x30001;
    PerformanceData data;
    data.noteId = 1;
    data.startOffset = 12;
    ASSERT_EQ(SavePerformanceData(&data, recorded.entryNumber, kPerformanceDataNewIncident), 0);
    std::vector<TENTRY> kept = {recorded, PlayedEntry(1024, 1024)};
    // With the last argument true, an entry that has stored performance data is refused and stays
    // at 1024. The same entry with false moves to 1024 - 128 = 896, which shows that the stored
    // data alone does not block it.
    EXPECT_FALSE(PlaceGraceEntry(kept.data(), 2, 0, 128, 0, true));
    EXPECT_EQ(kept[0].elapsed, 1024);
    EXPECT_TRUE(PlaceGraceEntry(kept.data(), 2, 0, 128, 0, false));
    EXPECT_EQ(kept[0].elapsed, 896);
}

TEST_F(EntryPacketRecords, ArticulationEffectsStepAcrossChordsAndTakePercentages)
{
    struct Case {
        const char* name;
        uint16_t flag2;
        int16_t start[2], duration[2], velocity[2];
        int16_t notes;
        std::vector<int16_t> startOffsets, durationOffsets, velocityOffsets, velocityPercents;
    };
    // Bit 0x40 has to be set for any effect at all, as the last row shows. Bits 0x10, 0x20 and
    // 0x08 turn start, duration and velocity from plain amounts into percentages. Arrays hold the
    // top note's value first. In the first row the range from 0 to 30 over three notes gives steps
    // of 10, so the notes get 10, 20 and 30: the top note reaches its full value, while the lowest
    // is already one step above the bottom value.
    const Case cases[] = {
        {"velocity steps", 0x40, {0, 0}, {0, 0}, {30, 0}, 3, {0, 0, 0}, {0, 0, 0}, {10, 20, 30}, {0, 0, 0}},
        {"start half", 0x40 | 0x10, {50, 50}, {0, 0}, {0, 0}, 1, {500}, {0}, {0}, {0}},
        {"duration half", 0x40 | 0x20, {0, 0}, {50, 50}, {0, 0}, 1, {0}, {-500}, {0}, {0}},
        {"velocity percent", 0x40 | 0x08, {0, 0}, {0, 0}, {120, 120}, 1, {0}, {0}, {0}, {20}},
        {"amounts", 0x40, {-10, -10}, {24, 24}, {5, 5}, 2, {-10, -10}, {24, 24}, {5, 5}, {0, 0}},
        {"not playing", 0x00, {50, 50}, {50, 50}, {30, 0}, 1, {0}, {0}, {0}, {0}},
    };
    for (const Case& c : cases) {
        ArticDef def;
        def.flag2 = c.flag2;
        def.startTopNote = c.start[0];
        def.startBotNote = c.start[1];
        def.durTopNote = c.duration[0];
        def.durBotNote = c.duration[1];
        def.ampTopNote = c.velocity[0];
        def.ampBotNote = c.velocity[1];
        // A length of 1000 makes the percentages easy to follow: a start of 50 percent is +500,
        // and a duration of 50 percent is a change of -500. A velocity of 120 percent is stored as
        // the 20 above 100.
        const TENTRY entry = PlayedEntry(0, 1000, c.notes);
        std::vector<PLAYDELTA> deltas(kPlayDeltasPerEntry);
        def.ApplyPlaybackEffect(entry, 0, deltas.data());
        for (int16_t n = 0; n < c.notes; ++n) {
            EXPECT_EQ(deltas[size_t(n)].startOffset, c.startOffsets[size_t(n)]) << c.name << n;
            EXPECT_EQ(deltas[size_t(n)].durationOffset, c.durationOffsets[size_t(n)]) << c.name << n;
            EXPECT_EQ(deltas[size_t(n)].velocityOffset, c.velocityOffsets[size_t(n)]) << c.name << n;
            EXPECT_EQ(deltas[size_t(n)].velocityPercent, c.velocityPercents[size_t(n)]) << c.name << n;
        }
    }
}

TEST_F(EntryPacketRecords, StoredArticulationsOfAnEntryApplyTheirEffects)
{
    ArticDef def;
    def.flag2 = 0x40 | 0x10;
    def.startTopNote = 50;
    def.startBotNote = 50;
    // The definition is found in two steps: the assignment is stored under the entry number, and
    // its imrkdef names definition 3. Both records must be saved before the effects are applied.
    ASSERT_TRUE(def.Save(3));
    TENTRY entry = PlayedEntry(0, 1000, 1, 0x00200000);
    entry.entryNumber = 0x40001;
    ArticAssign assign;
    assign.imrkdef = 3;
    ASSERT_EQ(assign.Create(entry.entryNumber), 0);
    std::vector<TENTRY> entries = {entry};
    std::vector<PLAYDELTA> deltas(kPlayDeltasPerEntry);
    ApplyArticulationPlayback(entries.data(), 0, deltas.data());
    EXPECT_EQ(deltas[0].startOffset, 500);

    // Without the articulation flag the entry is not looked at.
    entries[0].flags &= ~0x00200000u;
    std::vector<PLAYDELTA> untouched(kPlayDeltasPerEntry);
    ApplyArticulationPlayback(entries.data(), 0, untouched.data());
    EXPECT_EQ(untouched[0].startOffset, 0);
}

TEST_F(EntryPacketRecords, TheStandardArticulationsPlayAsTheyRead)
{
    ASSERT_EQ(AddStandardArticulationsIfNone(), 4);
    EXPECT_EQ(AddStandardArticulationsIfNone(), 0) << "a document with articulations keeps its own";
    const struct {
        uint16_t definition;
        int16_t durationOffset;  // of a note of 1000
        int16_t velocityOffset;
    } cases[] = {{kStandardStaccato, -500, 0}, {kStandardAccent, 0, 20}, {kStandardTenuto, 0, 0},
                 {kStandardMarcato, 0, 30}};
    int32_t number = 0x40001;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.definition);
        TENTRY entry = PlayedEntry(0, 1000, 1, kEntryHasArticulations);
        // A new entry number for every case, because assignments are stored by entry number and
        // those of earlier cases remain in the document. With one shared number, the accent case
        // would also find the staccato.
        entry.entryNumber = number++;
        ArticAssign assign;
        assign.imrkdef = int16_t(c.definition);
        ASSERT_EQ(assign.Create(entry.entryNumber), 0);
        std::vector<PLAYDELTA> deltas(kPlayDeltasPerEntry);
        ApplyArticulationPlayback(&entry, 0, deltas.data());
        EXPECT_EQ(deltas[0].durationOffset, c.durationOffset);
        EXPECT_EQ(deltas[0].velocityOffset, c.velocityOffset);
        EXPECT_EQ(deltas[0].startOffset, 0);
        EXPECT_EQ(deltas[0].velocityPercent, 0);
    }
}

TEST_F(EntryPacketRecords, SwingChangesAreSortedAndLookedUpByRouteAndTime)
{
    STVLIST<SwingChange> changes;
    // Each change is a route, a time and a swing value. They go in out of order, so route 1 can
    // come first only through the sort.
    changes.Add(SwingChange{2, 2048, 150});
    changes.Add(SwingChange{1, 1024, 300});
    changes.Add(SwingChange{2, 0, 60});
    SortSwingChanges(changes);
    SwingChange first;
    changes.GetAt(0, &first);
    EXPECT_EQ(first.route, 1);
    EXPECT_EQ(GetSwingValueAt(2, 100, &changes), 60);
    // A change counts from its own time on: at 2048 route 2 already has 150, while at 100 it still
    // has the 60 set at time 0.
    EXPECT_EQ(GetSwingValueAt(2, 2048, &changes), 150);
    EXPECT_EQ(GetSwingValueAt(1, 1024, &changes), 300);
    EXPECT_EQ(GetSwingValueAt(1, 1000, &changes), 0);  // before its change: the route's own (none)
    EXPECT_EQ(GetSwingValueAt(-1, 5000, &changes), 0);
}

TEST_F(EntryPacketRecords, StoredMidiEventsBecomePacketsInsideTheWindow)
{
    MidiEventRecord bend;
    bend.Set(256, 0xE0, 0, 64);
    MidiEventRecord controller;
    controller.Set(512, 0xB0, 7, 90);
    MidiEventRecord early;
    early.Set(100, 0xB0, 10, 1);
    // Appended in time order for staff 3, measure 2. The event at 100 lies before the window's
    // start offset of 200 and must produce no packet.
    for (const MidiEventRecord& r : {early, bend, controller})
        SaveMidiExpression(r, 3, 2, kMidiExpressionAppend);

    PlayRunWindow window;
    window.currentMeasure = 2;
    window.startMeasure = 2;
    window.startOffset = 200;
    ASSERT_TRUE(QueueMidiExpressionPackets(1, 3, window, 8192, 0, 9));
    std::vector<PLAYPACKET> packets;
    PQPLAYPACKET element;
    // Popping until the queue is empty also prepares the last check of this test, which expects a
    // count of 0.
    while (PopPlayPacket(0, &element, false, true))
        packets.push_back(element.packet);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].time, 8192 + 256 - 200);
    EXPECT_EQ(packets[0].kind, 0xE0);
    EXPECT_EQ(packets[0].count, 1);
    // The two 7-bit data bytes of a pitch bend are joined into one value, low byte first: 0 + 64 x
    // 128 = 8192, the centre position. That is why the count is 1, whereas the controller keeps
    // its number and value as two.
    EXPECT_EQ(packets[0].data[0], 8192);
    EXPECT_EQ(packets[0].layer, 5);
    EXPECT_EQ(packets[0].route, 9);
    EXPECT_EQ(packets[0].staff, 3);
    EXPECT_EQ(packets[0].staffIndex, 1);
    EXPECT_EQ(packets[0].flags, 0x0001);
    EXPECT_EQ(packets[1].kind, 0xB0);
    EXPECT_EQ(packets[1].count, 2);
    EXPECT_EQ(packets[1].data[0], 7);
    EXPECT_EQ(packets[1].data[1], 90);

    // A route of -1 is not an error: the call reports success and queues nothing.
    EXPECT_TRUE(QueueMidiExpressionPackets(1, 3, window, 8192, 0, -1));
    EXPECT_EQ(GetPlayQueueCount(), 0);
}

TEST_F(EntryPacketRecords, OttavaShapesTransposeTheEntriesTheyCoverEndsIncluded)
{
    SMARTSHAPE shape;
    shape.shapeType = 5;
    shape.flag = kSmartShapeTypeValid;
    shape.startTermSeg.endPt = SsEndPt{2, 3, 512};
    shape.endTermSeg.endPt = SsEndPt{2, 3, 2048};
    ASSERT_TRUE(shape.Save(1, true, 0));
    SmartShapeMeasMark mark;
    mark.shapeNum = 1;
    // The shape alone is not enough: the mark stored for measure 3 leads to shape 1, and the
    // measure's spec must carry the smart shape flag as well.
    ASSERT_TRUE(mark.Save(3, 0));
    MeasSpecData spec;
    spec.auxflag = kAuxflagSmartShapes;

    struct Case {
        int16_t staff;
        int32_t position;
        int16_t keyOffset;
    };
    // The shape runs on staff 2 from 512 to 2048 in measure 3, and entries exactly on either end
    // are transposed. Position 0 lies before it, 3072 after it, and the last row is on another
    // staff.
    const Case cases[] = {{2, 512, 12}, {2, 2048, 12}, {2, 1024, 12}, {2, 0, 0}, {2, 3072, 0}, {1, 1024, 0}};
    for (const Case& c : cases) {
        std::vector<TENTRY> entries = {PlayedEntry(c.position, 256)};
        std::vector<PLAYDELTA> deltas(kPlayDeltasPerEntry);
        ApplyOttavaShapes(c.staff, 3, spec, entries.data(), 0, deltas.data());
        EXPECT_EQ(deltas[0].keyOffset, c.keyOffset) << c.staff << " " << c.position;
        // The entry has a single note, but the key offset must reach the later slots too.
        EXPECT_EQ(deltas[11].keyOffset, c.keyOffset);
    }
    // A measure whose spec marks no shapes is not looked at.
    std::vector<TENTRY> entries = {PlayedEntry(1024, 256)};
    std::vector<PLAYDELTA> deltas(kPlayDeltasPerEntry);
    ApplyOttavaShapes(2, 3, MeasSpecData(), entries.data(), 0, deltas.data());
    EXPECT_EQ(deltas[0].keyOffset, 0);

    // Types 4 and 5 shift by one octave down and up, 20 and 21 by two; a type that is no ottava
    // gives 0.
    const int16_t types[][2] = {{4, -12}, {5, 12}, {20, -24}, {21, 24}, {3, 0}};
    for (const auto& t : types)
        EXPECT_EQ(OttavaKeyOffset(t[0]), t[1]);
}

// Drains the whole play queue and keeps only the note-ons, in the order popped. Packets of other
// kinds are lost, so a test can call it once per build.
std::vector<PLAYPACKET> EntryNoteOns()
{
    std::vector<PLAYPACKET> out;
    PQPLAYPACKET element;
    while (PopPlayPacket(0, &element, false, true))
        if (element.packet.kind == MIDI_KEYON)
            out.push_back(element.packet);
    return out;
}

TEST_F(EntryPacketRecords, ALayerPlaysItsGraceNotesSwingAndPercussionMaps)
{
    const TIMESIG sig = EntryTimeSig(4, 1024);
    std::vector<TENTRY> entries = {PlayedEntry(0, 512),
                                   PlayedEntry(512, 512),
                                   PlayedEntry(1024, 256, 1, kEntryGraceNote),
                                   PlayedEntry(1024, 256, 1, kEntryGraceNote),
                                   PlayedEntry(1024, 256, 1, kEntryGraceNote),
                                   PlayedEntry(1024, 1024),
                                   PlayedEntry(2048, 1024)};
    entries[6].flags &= ~kEntryValid;  // the frame ends before it
    STVLIST<SwingChange> swing;
    swing.Add(SwingChange{5, 0, 300});
    STVLIST<PercussionMapChange> maps;
    // Takes effect at 1000 into the measure, since change times count from the run's start and the
    // measure begins at 4096. The entry at 1024 therefore gets map 7, while the first entry keeps
    // the layer's own map 2.
    maps.Add(PercussionMapChange{1, 0, 4096 + 1000, 7});
    maps.Add(PercussionMapChange{1, 2, 0, 9});  // another layer

    EntryLayerPlayback layer;
    layer.staffIndex = 1;
    layer.staff = 3;
    layer.measure = 2;
    layer.route = 5;
    layer.measureTime = 4096;
    layer.measureDuration = 4096;
    // The layer holds pointers to the signature, the swing list and the map list, so these locals
    // must live until the build returns.
    layer.timeSig = &sig;
    layer.graceDuration = 128;
    layer.swingChanges = &swing;
    layer.percussion = true;
    layer.mapChanges = &maps;
    layer.percussionMap = 2;
    STVLIST<PLAYDELTA> deltas;
    ASSERT_TRUE(BuildLayerEntryPackets(entries.data(), int32_t(entries.size()), deltas, layer));
    // Deltas are made for all seven entries, although the invalid last one ends the frame and
    // plays nothing.
    ASSERT_EQ(deltas.GetCount(), 7 * kPlayDeltasPerEntry);
    const std::vector<PLAYPACKET> ons = EntryNoteOns();
    std::vector<int32_t> times;
    for (const PLAYPACKET& p : ons)
        times.push_back(p.time - 4096);
    // Only the off-beat eighth is moved, from 512 to 562. The graces lead up to 1024 unswung, and
    // no note-on appears for 2048.
    EXPECT_EQ(times, (std::vector<int32_t>{0, 512 + 50, 640, 768, 896, 1024}));
    EXPECT_EQ(deltas[0].durationOffset, 50);  // the first eighth ends on the off-beat
    EXPECT_EQ(deltas[0].percussionMap, 2);
    EXPECT_EQ(deltas[size_t(5) * kPlayDeltasPerEntry].percussionMap, 7);
}

TEST_F(EntryPacketRecords, AStaffWithItsOwnTimeSignatureFillsTheMeasure)
{
    const TIMESIG sig = EntryTimeSig(3, 1024);
    std::vector<TENTRY> entries = {PlayedEntry(0, 1024), PlayedEntry(1024, 1024)};
    EntryLayerPlayback layer;
    layer.route = 1;
    // Three beats of 1024 fill only 3072 of the measure's 4096, so positions are stretched by 4 /
    // 3. The second quarter lands at 1365.33, which rounds down.
    layer.measureDuration = 4096;
    layer.timeSig = &sig;
    STVLIST<PLAYDELTA> deltas;
    ASSERT_TRUE(BuildLayerEntryPackets(entries.data(), 2, deltas, layer));
    const std::vector<PLAYPACKET> ons = EntryNoteOns();
    ASSERT_EQ(ons.size(), 2u);
    EXPECT_EQ(ons[1].time, 1365);  // 1024 x 4096 / 3072, rounded
}

}  // namespace entry_packets_test
