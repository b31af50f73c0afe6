/*
 * Stores text expressions and their assignments in a small score, builds the play packets of one
 * measure and checks what comes out of the queue. Each test saves definitions, assigns them to a
 * measure, calls BuildMarkingPlayPackets and drains the queue. The queue, the placement state and
 * the repeat play list are global, so SetUp resets them, and two builds need a drain between them
 * if their packets are to be counted apart. Given two list pointers the builder makes its first
 * pass, which collects swing and percussion map changes; given null pointers it makes the second,
 * which queues the controllers.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "../entry/measures_document.h"
#include "stvmidi/midi_packet.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/expression_def_store.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/playback/exec_shape_record.h"
#include "velmar/playback/marking_packets.h"
#include "velmar/playback/packet_placement.h"
#include "velmar/playback/play_queue.h"
#include "velmar/records/play_specs.h"
#include "velmar/playback/repeat_play_list.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"

// The expressions of a measure of a small score become packets (or changes
// for the entries); the packets are read back from the queue.
namespace marking_packets_test {

constexpr int16_t kMarkingStaff = 1;
constexpr int16_t kMarkingRoute = 3;
// The playback time given for the start of the range. A position in the measure is added to it, so
// position 1024 lands at 4096 + 1024 = 5120.
constexpr int32_t kMarkingMeasureTime = 4096;

// Holds two measures and one staff that is in the score's staff list and has a play spec. The
// helpers default to that staff and to a range that runs to the end of the measure.
class MarkingPacketBuilding : public MeasuresDocument {
protected:
    void SetUp() override
    {
        MeasuresDocument::SetUp();
        AppendMeasure();
        AppendMeasure();
        INSTUSED slot;
        slot.inst = kMarkingStaff;
        ASSERT_TRUE(slot.Save(kScoreIUList, -1, false));
        SC_StaffPlaySpec playSpec(kMarkingRoute);
        // Only the primary entry gets route 9, so a packet that reports route 3 shows that another
        // entry was chosen.
        playSpec.SetRouteId(kStaffSelectorPrimary, 9);
        ASSERT_TRUE(playSpec.Save(kMarkingStaff));
        ClearPlayQueue();
        GetPlacementState().lastPosition = 0;
        GetPlacementState().placingActive = false;
        GetRunRepeatPlayList().Clear();
    }
    void TearDown() override
    {
        // Emptied here as well, so that a test which stops at a failed assertion leaves no packets
        // behind.
        ClearPlayQueue();
        MeasuresDocument::TearDown();
    }

    // A text expression `id` with the playback kind, value and pass.
    static void SaveTextDefinition(uint16_t id, int32_t kind, int16_t value, int16_t pass = 0, uint16_t extra = 0)
    {
        TextExprDef definition;
        // Only the kind is masked to the playback type bits. The extra flags are joined unmasked,
        // which lets kExprRunsExecShape through.
        definition.flag = uint16_t((kind & kExprPlaybackTypeMask) | extra);
        definition.value = value;
        definition.playPass = pass;
        // A failed ASSERT leaves this helper only; the calling test runs on with the failure
        // recorded.
        ASSERT_TRUE(SaveTextExprDefWords(definition, id));
    }
    // An assignment of the expression at the position with the flags.
    static void Assign(int16_t measure, int16_t id, int32_t position, uint16_t flag, int16_t staff = kMarkingStaff)
    {
        MEASEXPRASSIGN assign;
        assign.dynumber = id;
        // The position is stored in two halves, the low 16 bits unsigned and the rest signed: 1024
        // becomes 1024 and 0, while 70000 would become 4464 and 1.
        assign.horzVduOffLo = uint16_t(position & 0xFFFF);
        assign.horzVduOffHi = int16_t(position >> 16);
        assign.flag = flag;
        assign.staffAssign = staff;
        ASSERT_GE(assign.SaveNew(measure), 0);
    }
    // Returns a copy, so a test can change the flags of the measure it hands to the builder
    // without touching the stored one. EXPECT is used because ASSERT cannot stand in a function
    // that returns a value.
    static MSPEC Spec(int16_t measure)
    {
        MSPEC spec;
        EXPECT_TRUE(spec.Load(measure));
        return spec;
    }
    // Both ends lie in the same measure. The builder treats the start as included and the end as
    // excluded.
    static MeasRange Range(int16_t measure, int32_t start, int32_t end = kEndOfMeasure)
    {
        MeasRange range;
        range.start = MeasPos(measure, start);
        range.end = MeasPos(measure, end);
        return range;
    }
    // Null list pointers select the second pass, the one that queues controllers, curves and
    // system exclusive data. The time belongs to the start of the range, not to the start of the
    // measure.
    static bool SecondPass(int16_t measure, const MeasRange& range, int32_t time = kMarkingMeasureTime)
    {
        return BuildMarkingPlayPackets(range, kScoreIUList, Spec(measure), time, 4096, 0, false, nullptr, nullptr);
    }
    // Pops until the queue has nothing more to give and keeps the order in which the packets came.
    // The queue is empty afterwards, ready for the next build.
    static std::vector<PLAYPACKET> Drain()
    {
        std::vector<PLAYPACKET> out;
        PQPLAYPACKET element;
        while (PopPlayPacket(0, &element, false, true))
            out.push_back(element.packet);
        return out;
    }
};

// With this assignment flag the packet goes out one unit early, at 4096 + 1024 - 1 = 5119, so that
// it takes effect before a note at the same position.
TEST_F(MarkingPacketBuilding, AnExpressionPlacedAtItsPositionPlaysOneUnitBeforeIt)
{
    SaveTextDefinition(1, MIDI_CONTROLLER, 90);
    Assign(1, 1, 1024, kExprAssignPlaybackKind1);
    ASSERT_TRUE(SecondPass(1, Range(1, 0)));
    const std::vector<PLAYPACKET> packets = Drain();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].time, 5119);
    EXPECT_EQ(packets[0].kind, MIDI_CONTROLLER);
    EXPECT_EQ(packets[0].route, kMarkingRoute);
    EXPECT_EQ(packets[0].staff, kMarkingStaff);
    EXPECT_EQ(packets[0].layer, kStaffSelectorSecondary);  // no layer, selector 0
}

// Runs the same controller through the assignment flags and alignments. The early unit is taken
// off only where it does not lead to a time before the start: position 0 at time 0 stays at 0 and
// does not become -1.
TEST_F(MarkingPacketBuilding, PlacementDecidesTheTime)
{
    struct Case {
        uint16_t flag;
        int32_t position;
        int32_t measureTime;
        int32_t expected;
        int16_t alignment;
    };
    const Case cases[] = {
        {kExprAssignPlaybackKind1, 1024, 4096, 5119, 3},
        {kExprAssignPlaybackKind1, 0, 0, 0, 3},           // never before the run's start
        {kExprAssignPlaybackKind1, 1024, 4096, 5119, 0},  // no page laid out: the stored position
        {kExprAssignPlaybackKind2, 1024, 4096, 5120, 3},  // no offset: at its position
        {0, 1024, 4096, 4096, 3},                         // neither: at the measure's start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        // Assign adds a new record on each call. Without this deletion the second case would find
        // two assignments and the count of one packet would fail.
        DeleteOtherRecords(kMeasExprAssignTag, 1, 0, 0x7FFF);
        TextExprDef definition;
        definition.flag = MIDI_CONTROLLER;
        definition.value = 90;
        definition.measAlign = c.alignment;
        ASSERT_TRUE(SaveTextExprDefWords(definition, 1));
        Assign(1, 1, c.position, c.flag);
        ASSERT_TRUE(SecondPass(1, Range(1, 0), c.measureTime));
        const std::vector<PLAYPACKET> packets = Drain();
        ASSERT_EQ(packets.size(), 1u);
        EXPECT_EQ(packets[0].time, c.expected);
    }
}

TEST_F(MarkingPacketBuilding, ARunEnteredInsideTheMeasurePlaysItsExpressionsOnTime)
{
    // The measure is entered at 1024, whose playback time is 1000.
    SaveTextDefinition(1, MIDI_CONTROLLER, 90);
    Assign(1, 1, 512, kExprAssignPlaybackKind2);   // before the start: at the start
    Assign(1, 1, 2048, kExprAssignPlaybackKind2);  // 1024 after the start
    Assign(1, 1, 3072, kExprAssignPlaybackKind2);  // at the range's end: not played
    // The range starts at 1024 and that point plays at 1000, so position 2048 plays at 1000 +
    // (2048 - 1024) = 2024. Position 512 would come out at 488 and is held at 1000.
    ASSERT_TRUE(SecondPass(1, Range(1, 1024, 3072), 1000));
    const std::vector<PLAYPACKET> packets = Drain();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].time, 1000);
    EXPECT_EQ(packets[1].time, 2024);
    // The helper adds the position to the given time without taking the start off. A position
    // behind the start loses one unit, 2048 giving 2047, while a position equal to the start keeps
    // its value.
    EXPECT_EQ(MarkingPlayTime(1000, 1024, 2048, true), 1000 + 2047);
    EXPECT_EQ(MarkingPlayTime(1000, 1024, 1024, true), 1000 + 1024);
}

// The three builds get identical arguments, so the builder can tell the passes apart only by state
// it keeps between calls. Clearing the repeat play list between them would disturb the count.
TEST_F(MarkingPacketBuilding, AnExpressionForPassTwoPlaysOnlyTheSecondTime)
{
    SaveTextDefinition(1, MIDI_CONTROLLER, 90, 2);
    Assign(1, 1, 0, 0);
    std::vector<size_t> counts;
    for (int pass = 1; pass <= 3; ++pass) {
        ASSERT_TRUE(SecondPass(1, Range(1, 0)));
        counts.push_back(Drain().size());
    }
    EXPECT_EQ(counts, (std::vector<size_t>{0, 1, 0}));
}

// The stored text holds the data bytes alone; the F0 and F7 around them are added when the packets
// are built. Each packet takes four bytes, so 24 bytes fill exactly six.
TEST_F(MarkingPacketBuilding, ASystemExclusiveTextIsSplitIntoSixPackets)
{
    SaveTextDefinition(1, kExprPlaySysEx, 0);
    // 22 data bytes between F0 and F7: 24 bytes in all.
    ASSERT_TRUE(SaveTextExprDescription(1, "41 10 42 12 40 00 7F 00 41 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D"));
    Assign(1, 1, 0, 0);
    ASSERT_TRUE(SecondPass(1, Range(1, 0)));
    const std::vector<PLAYPACKET> packets = Drain();
    ASSERT_EQ(packets.size(), 6u);
    // The piece bits mark the first packet with 0x1000, the ones between with 0x3000 and the last
    // with 0x2000, which lets a reader of the queue put the message together again.
    const uint16_t pieces[6] = {0x1000, 0x3000, 0x3000, 0x3000, 0x3000, 0x2000};
    for (size_t i = 0; i < packets.size(); ++i) {
        EXPECT_EQ(packets[i].flags & kPlayPacketPieceMask, pieces[i]) << i;
        EXPECT_EQ(packets[i].kind, kExprPlaySysEx);
    }
    EXPECT_EQ(packets[0].data[0], 0xF0);
    EXPECT_EQ(packets[5].data[3], 0xF7);
}

// The step list sets the distances between the packets of a curve. A list of 3 and 5 gives
// positions 3, 3 + 5 = 8, 8 + 3 = 11 and 11 + 5 = 16, each worth 512 playback units.
TEST_F(MarkingPacketBuilding, ACurveTakesTheStepListOfItsExecutableShape)
{
    SHAPEDEF outline;
    outline.AppendInstruction(kPathStartObject, {0, 0, INT_MAX, INT_MIN, INT_MIN, INT_MAX, 1000, 1000, 0, 0, 0});
    outline.AppendInstruction(kPathRelLine, {3600, 3600});
    outline.AppendInstruction(kPathStroke, {});
    outline.AppendEnd();
    // The number is chosen by the save, so the executable shape has to take it from here; 0 means
    // that the save failed.
    const uint16_t shapeNumber = outline.Save(0);
    ASSERT_NE(shapeNumber, 0);
    ExecShapeRecord exec;
    exec.shape = int16_t(shapeNumber);
    exec.flags = kExecShapeHasStepList;
    ASSERT_TRUE(SaveExecShape(exec, 1));
    const int16_t steps[6] = {3, 5, 0, 0, 0, 0};
    ASSERT_TRUE(SaveOtherRecord(kExecShapeStepsTag, 1, 0, steps));
    SaveTextDefinition(1, MIDI_CONTROLLER, 1, 0, kExprRunsExecShape);
    Assign(1, 1, 0, 0);

    // Time 0 makes each packet time a plain multiple of 512.
    ASSERT_TRUE(SecondPass(1, Range(1, 0), 0));
    std::vector<PLAYPACKET> packets = Drain();
    ASSERT_GE(packets.size(), 4u);
    const int32_t positions[4] = {3, 8, 11, 16};  // the list repeats
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(packets[size_t(i)].time, positions[i] * 512) << i;

    // With the stop flag the list is used once. The packet at 3 still plays, but none follows at
    // 8, where the list ends.
    exec.flags = kExecShapeHasStepList | kExecShapeStopAtListEnd;
    ASSERT_TRUE(SaveExecShape(exec, 1));
    ASSERT_TRUE(SecondPass(1, Range(1, 0), 0));
    packets = Drain();
    ASSERT_EQ(packets.size(), 1u);  // stops after the step of 5
    EXPECT_EQ(packets[0].time, 3 * 512);

    ASSERT_TRUE(DeleteExecShapeAll(1));
    ASSERT_TRUE(SecondPass(1, Range(1, 0), 0));
    EXPECT_TRUE(Drain().empty());  // a missing executable shape does not play
}

TEST_F(MarkingPacketBuilding, SwingAndPercussionMapsAreCollectedOnlyInTheFirstPass)
{
    SaveTextDefinition(1, kMarkingPlaySwing, 300);
    // The map number is negative, so it has to survive the way through the 16-bit value with its
    // sign.
    SaveTextDefinition(2, kMarkingPlayPercussionMap, -2);
    SaveTextDefinition(3, MIDI_CONTROLLER, 64);
    Assign(1, 1, 1024, kExprAssignPlaybackKind2);
    Assign(1, 2, 2048, kExprAssignPlaybackKind2 | 0x0050);  // the primary channel
    Assign(1, 3, 0, 0);

    STVLIST<SwingChange> swing;
    STVLIST<PercussionMapChange> maps;
    ASSERT_TRUE(BuildMarkingPlayPackets(Range(1, 0), kScoreIUList, Spec(1), kMarkingMeasureTime, 4096, 0, false,
                                        &swing, &maps));
    ASSERT_EQ(swing.GetCount(), 1);
    EXPECT_EQ(swing[0].route, kMarkingRoute);
    EXPECT_EQ(swing[0].time, kMarkingMeasureTime + 1024);
    EXPECT_EQ(swing[0].value, 300);
    ASSERT_EQ(maps.GetCount(), 1);
    EXPECT_EQ(maps[0].layer, kStaffSelectorPrimary);
    EXPECT_EQ(maps[0].time, kMarkingMeasureTime + 2048);
    EXPECT_EQ(maps[0].mapId, -2);  // sign-extended
    // The first pass may queue other packets, so this checks only that the controller is not among
    // them.
    for (const PLAYPACKET& p : Drain())
        EXPECT_NE(p.kind, MIDI_CONTROLLER);  // the controller waits for the second pass

    ASSERT_TRUE(SecondPass(1, Range(1, 0)));
    const std::vector<PLAYPACKET> packets = Drain();
    // Exactly one packet also shows that the swing and the percussion map add nothing to the queue
    // in the second pass.
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].kind, MIDI_CONTROLLER);
}

TEST_F(MarkingPacketBuilding, AnExpressionOfAnotherStaffOrAMeasureWithoutFlagPlaysNothing)
{
    SaveTextDefinition(1, MIDI_CONTROLLER, 90);
    Assign(1, 1, 0, 0, 2);  // staff 2 is not in the list
    ASSERT_TRUE(SecondPass(1, Range(1, 0)));
    EXPECT_TRUE(Drain().empty());

    MSPEC spec = Spec(1);
    // Only the local copy loses the flag. The assignment added next is for the playing staff and
    // would sound otherwise, so the silence comes from the flag.
    spec.record.meflag &= uint16_t(~kMeflagExpressions);
    Assign(1, 1, 0, 0);
    ASSERT_TRUE(BuildMarkingPlayPackets(Range(1, 0), kScoreIUList, spec, 0, 4096, 0, false, nullptr, nullptr));
    EXPECT_TRUE(Drain().empty());
}

// Selectors 0x10 to 0x60 name entries 0 to 5 directly, whatever the layer is. With 0x00 or 0x70
// the layer picks the entry, and without a layer, at -1, selector 0x00 falls to entry 5.
TEST(MarkingPlaySpecEntry, TheSelectorChoosesTheEntry)
{
    SC_StaffPlaySpec playSpec;
    for (int16_t entry = 0; entry < kStaffSelectorCount; ++entry)
        playSpec.SetRouteId(entry, int16_t(10 + entry));
    // Entry 1 gets no usable route. The case with selector 0x20 expects -1 back, so a named entry
    // is not replaced by another when its route is -1.
    playSpec.SetRouteId(kStaffSelectorLayer1 + 1, -1);
    struct Case {
        uint16_t selector;
        int16_t layer;
        int16_t entry;
        int16_t route;
    };
    const Case cases[] = {
        {0x10, -1, 0, 10}, {0x20, 3, 1, -1}, {0x30, -1, 2, 12}, {0x40, 0, 3, 13}, {0x50, 2, 4, 14},
        {0x60, 2, 5, 15},  {0x00, 2, 2, 12}, {0x70, 3, 3, 13},  {0x00, -1, 5, 15},
    };
    for (const Case& c : cases) {
        // A start value that no case expects, so an output left unwritten is noticed.
        int16_t entry = -9;
        EXPECT_EQ(SelectPlaySpecEntry(playSpec, c.selector, c.layer, &entry), c.route) << c.selector;
        EXPECT_EQ(entry, c.entry) << c.selector;
    }
}

}  // namespace marking_packets_test
