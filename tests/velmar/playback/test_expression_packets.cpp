/*
 * Builds play packets from expression requests and compares them with what comes back out of the
 * play queue. A plain message goes once to each routed target, while a curve samples an outline
 * step by step and sends the changes in height. When the queue is full the build returns false and
 * records its place in the resume state; the same request and state are then passed in again after
 * draining. The queue, the collector and the placement state are global, so the fixture resets
 * them around each test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "../db/record_access_document.h"
#include "stvmidi/midi_packet.h"
#include "velmar/playback/play_list.h"
#include "velmar/records/expression_def_store.h"
#include "velmar/records/expression_defs.h"
#include "velmar/graphics/epen.h"
#include "velmar/playback/exec_shape_record.h"
#include "velmar/playback/expression_packets.h"
#include "velmar/playback/packet_placement.h"
#include "velmar/playback/play_queue.h"
#include "velmar/playback/tempo_conversions.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"

// Expressions become messages to their staves, or curves read off an
// executable shape's outline; the packets are read back from the queue.
namespace expression_packets_test {

// A stroked outline from (0, startY) through the relative steps, measured
// at the origin.
SHAPEDEF ExprOutline(std::initializer_list<std::pair<int32_t, int32_t>> steps, int32_t startY = 0)
{
    SHAPEDEF shape;
    shape.AppendInstruction(kPathStartObject,
                            {0, startY, INT_MAX, INT_MIN, INT_MIN, INT_MAX, 1000, 1000, 0, 0, 0});
    for (const auto& [dx, dy] : steps)
        shape.AppendInstruction(kPathRelLine, {dx, dy});
    shape.AppendInstruction(kPathStroke, {});
    shape.AppendEnd();
    // Drawing measures the outline; the repeat test later reads the right edge from the cached
    // bounds.
    shape.Draw(0, 0, 0);
    return shape;
}

// Reads the queue until it is empty, so it also makes room for a build that was refused.
std::vector<PLAYPACKET> ExprDrain()
{
    std::vector<PLAYPACKET> out;
    PQPLAYPACKET element;
    while (PopPlayPacket(0, &element, false, true))
        out.push_back(element.packet);
    return out;
}

// Fills the queue until exactly the given number of slots is left, so a build is refused at a
// known packet. The filler time lies far beyond the times the tests use. A failed assertion here
// ends just this helper, not the calling test.
void ExprLeaveRoom(int32_t room)
{
    PLAYPACKET filler;
    filler.time = 0x1000000;
    filler.kind = kPlayKindMeasureMark;
    while (GetPlayQueueCount() < kPlayQueueCapacity - room)
        ASSERT_TRUE(PQPLAYPACKET(filler).Push());
}

// Tells filler from real packets by its kind alone, so it cannot be used to check measure marks.
std::vector<PLAYPACKET> ExprDrainWithoutFiller()
{
    std::vector<PLAYPACKET> out;
    for (const PLAYPACKET& p : ExprDrain())
        if (p.kind != kPlayKindMeasureMark)
            out.push_back(p);
    return out;
}

SC_DynamicPlayData ExprTarget(int16_t index, int16_t staff, int16_t route)
{
    SC_DynamicPlayData target;
    target.staffIndex = index;
    target.staff = staff;
    target.layer = -1;
    target.route = route;
    return target;
}

// Gives each test three targets, of which indexes 0 and 2 have a route. The resume state is a
// member, and since the framework constructs a new fixture per test, it starts fresh each time.
class ExpressionPacketBuilding : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        savedPen.SaveCurrent();
        // Packets left by an earlier test would otherwise take up room and be counted here.
        ClearPlayQueue();
        ResetPlaybackCollector();
        GetPlacementState().lastPosition = 0;
        GetPlacementState().placingActive = false;
        // Staff 4 sits at index 2, not 1, because the unrouted target keeps its place in the list;
        // the resume tests expect that index.
        targets.Add(ExprTarget(0, 1, 3));
        targets.Add(ExprTarget(1, 2, -1));  // no route: skipped
        targets.Add(ExprTarget(2, 4, 6));
    }
    void TearDown() override
    {
        ClearPlayQueue();
        ResetPlaybackCollector();
        savedPen.RestoreCurrent();
        RecordAccessDocument::TearDown();
    }
    // A controller-7 message or curve at 4096 + 1024 in measure 2.
    ExpressionPlayRequest ControllerRequest()
    {
        ExpressionPlayRequest request;
        request.description.kind = MIDI_CONTROLLER;
        request.description.value = 100;
        // Points at the fixture's own list, so a later targets.SetCount(1) also shortens what this
        // request sends to.
        request.targets = &targets;
        request.time = 4096 + 1024;
        request.dataWords = controllerWords;
        request.measureStart = 4096;
        request.window.currentMeasure = 2;
        request.expressionNumber = 3;
        return request;
    }
    ExpressionPlayRequest CurveRequest(SHAPEDEF& outline, const ExecShapeRecord& shape)
    {
        // The request keeps the addresses of the outline and the shape, so both must outlive the
        // build. Changing the shape afterwards also changes what the request plays.
        ExpressionPlayRequest request = ControllerRequest();
        request.description.followsShape = 1;
        request.outline = &outline;
        request.execShape = &shape;
        // Starting at zero makes packet times equal to the distance along the curve.
        request.time = 0;
        request.measureStart = 0;
        return request;
    }

    EPEN savedPen;
    STVLIST<SC_DynamicPlayData> targets;
    // The first word counts the words that follow; here there is one, the controller number 7.
    const int16_t controllerWords[2] = {1, 7};
    PlayBuildResumeState resume;
};

TEST_F(ExpressionPacketBuilding, AMessageGoesToEveryTargetWithARoute)
{
    ExpressionPlayRequest request = ControllerRequest();
    request.window.startMeasure = 1;
    request.window.startOffset = 1000;
    ASSERT_TRUE(BuildExpressionPlayPackets(request, resume));
    const std::vector<PLAYPACKET> packets = ExprDrain();
    ASSERT_EQ(packets.size(), 2u);
    const int16_t staves[2] = {1, 4};
    for (size_t i = 0; i < 2; ++i) {
        // Times are counted from the start of the window: 5120 - 1000 = 4120.
        EXPECT_EQ(packets[i].time, 4096 + 1024 - 1000);
        EXPECT_EQ(packets[i].kind, MIDI_CONTROLLER);
        EXPECT_EQ(packets[i].flags, 0x0001);
        // The count covers the one data word and the value after it.
        EXPECT_EQ(packets[i].count, 2);
        EXPECT_EQ(packets[i].data[0], 7);
        EXPECT_EQ(packets[i].data[1], 100);
        EXPECT_EQ(packets[i].staff, staves[i]);
        EXPECT_EQ(packets[i].layer, -1);
    }
    EXPECT_EQ(packets[0].route, 3);
    EXPECT_EQ(packets[1].route, 6);

    // Outside the window nothing goes.
    request.window.endMeasure = 2;
    // The message lies 5120 - 4096 = 1024 into measure 2, exactly at the window's end, which is
    // exclusive. The build still returns true, because having nothing to send is not a refusal.
    request.window.endOffset = 1024;
    ASSERT_TRUE(BuildExpressionPlayPackets(request, resume));
    EXPECT_EQ(GetPlayQueueCount(), 0);
}

TEST_F(ExpressionPacketBuilding, ARefusedMessageResumesAtItsTarget)
{
    ExpressionPlayRequest request = ControllerRequest();
    // Staff 1 takes the one free slot, the unrouted target is skipped, and the packet for index 2
    // is refused.
    ExprLeaveRoom(1);
    ASSERT_FALSE(BuildExpressionPlayPackets(request, resume));
    EXPECT_EQ(resume.resuming, 1);
    EXPECT_EQ(resume.targetIndex, 2);
    std::vector<PLAYPACKET> packets = ExprDrainWithoutFiller();
    // The unchanged resume state makes this call begin at index 2; starting over would send staff
    // 1 its message twice.
    ASSERT_TRUE(BuildExpressionPlayPackets(request, resume));
    for (const PLAYPACKET& p : ExprDrain())
        packets.push_back(p);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].staff, 1);
    EXPECT_EQ(packets[1].staff, 4);
}

TEST_F(ExpressionPacketBuilding, PacketsAreFilledByKind)
{
    const int16_t none[1] = {0};
    const int16_t four[5] = {4, 11, 12, 13, 14};
    const int16_t two[3] = {2, 21, 22};
    // One direct call of the fill function: the description, the counted words, whether the value
    // comes from a curve, and the count and first four data words expected.
    struct Case {
        const char* name;
        ExprPlayDescription description;
        const int16_t* words;
        bool curve;
        int16_t value;
        uint8_t count;
        std::vector<int16_t> data;
    };
    // The unit of 512 counts only when the last field is set. A unit of 96, or an unflagged 512,
    // gives the same rate as 1024.
    ExprPlayDescription tempoOwnUnit{kExprPlayTempo, 120, 512, 0, 0, 1};
    ExprPlayDescription tempoOddUnit{kExprPlayTempo, 120, 96, 0, 0, 1};
    ExprPlayDescription tempoNoFlag{kExprPlayTempo, 120, 512, 0, 0, 0};
    const uint32_t at512 = uint32_t(TempoToTickRate(120, 512));
    const uint32_t at1024 = uint32_t(TempoToTickRate(120, 1024));
    // The tick rate is a 32-bit number carried in two 16-bit words, low word first: 0x00012345
    // becomes 0x2345 and 1.
    const auto lowHigh = [](uint32_t v) {
        return std::vector<int16_t>{int16_t(v & 0xFFFF), int16_t(v >> 16), 0, 0};
    };
    // The marker returns the last two arguments of the call, 9 and 2. A patch curve replaces just
    // the low byte of the first word, so 0x0105 with value 9 becomes 0x0109. Two data words are
    // followed by the value, giving a count of 3, and a null word list leaves the value alone with
    // a count of 1.
    const Case cases[] = {
        {"tempo own unit", tempoOwnUnit, none, false, 120, 1, lowHigh(at512)},
        {"tempo unit 96", tempoOddUnit, none, false, 120, 1, lowHigh(at1024)},
        {"tempo unit unflagged", tempoNoFlag, none, false, 120, 1, lowHigh(at1024)},
        {"marker", {kExprPlayMarker, 0, 0, 0, 0, 0}, none, false, 0, 1, {9, 2, 0, 0}},
        {"sysex", {kExprPlaySysEx, 0, 0, 0, 0, 0}, two, false, 0, 3, {0, 0, 0, 0}},
        {"patch", {kExprPlayPatchChange, 0x0105, 0x0203, 0, 0, 0}, none, false, 0, 1, {0x0105, 0x0203, 0, 0}},
        {"patch curve", {kExprPlayPatchChange, 0x0105, 0x0203, 0, 0, 0}, none, true, 9, 1, {0x0109, 0x0203, 0, 0}},
        {"two words", {MIDI_PITCHWHEEL, 0, 0, 0, 0, 0}, two, false, 5, 3, {21, 22, 5, 0}},
        {"four words", {MIDI_CONTROLLER, 0, 0, 0, 0, 0}, four, false, 5, 5, {11, 12, 13, 0}},
        {"no words", {MIDI_CONTROLLER, 0, 0, 0, 0, 0}, nullptr, false, 5, 1, {5, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        PLAYPACKET packet;
        FillExpressionPlayPacket(&packet, c.description, c.words, c.curve, c.value, 9, 2);
        EXPECT_EQ(packet.count, c.count) << c.name;
        EXPECT_EQ(std::vector<int16_t>(packet.data, packet.data + 4), c.data) << c.name;
    }
}

TEST_F(ExpressionPacketBuilding, SystemExclusiveTextTravelsAsHexBytesInPieces)
{
    std::string text;
    for (int i = 1; i <= 22; ++i) {
        // Room for two digits, the space and the terminator.
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", i);
        text += hex;
    }
    TextExprDef definition;
    ASSERT_TRUE(definition.Save(5));
    ASSERT_TRUE(SaveTextExprDescription(5, text.c_str()));

    ExpressionPlayRequest request = ControllerRequest();
    request.description.kind = kExprPlaySysEx;
    // The single data word says that the bytes come from the text stored for the expression
    // number.
    const int16_t words[2] = {1, kExprSysExFromText};
    request.dataWords = words;
    request.expressionNumber = 5;
    targets.SetCount(1);
    ASSERT_TRUE(BuildExpressionPlayPackets(request, resume));
    const std::vector<PLAYPACKET> packets = ExprDrain();
    // The 22 bytes gain F0 in front and F7 behind; 24 bytes at four per packet make six packets.
    ASSERT_EQ(packets.size(), 6u);
    // The first piece carries 0x1000, the last 0x2000, and those between carry both bits.
    const uint16_t pieces[6] = {0x1000, 0x3000, 0x3000, 0x3000, 0x3000, 0x2000};
    std::vector<int16_t> bytes;
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(packets[i].flags & kPlayPacketPieceMask, pieces[i]) << i;
        EXPECT_EQ(packets[i].time, 4096 + 1024);
        EXPECT_EQ(packets[i].kind, kExprPlaySysEx);
        EXPECT_EQ(packets[i].staff, 1);
        EXPECT_EQ(packets[i].route, 3);
        for (int k = 0; k < packets[i].count; ++k)
            bytes.push_back(packets[i].data[k]);
    }
    ASSERT_EQ(bytes.size(), 24u);
    EXPECT_EQ(bytes.front(), 0xF0);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(bytes[22], 22);
    EXPECT_EQ(bytes.back(), 0xF7);

    // A text that is no hex sends nothing.
    ASSERT_TRUE(SaveTextExprDescription(5, "loud"));
    // An unreadable text counts as handled: returning false would mean a full queue and ask for
    // another try.
    ASSERT_TRUE(BuildExpressionPlayPackets(request, resume));
    EXPECT_EQ(GetPlayQueueCount(), 0);
}

TEST_F(ExpressionPacketBuilding, ARefusedPieceOfASplitMessageResumesAtThatPiece)
{
    TextExprDef definition;
    ASSERT_TRUE(definition.Save(6));
    ASSERT_TRUE(SaveTextExprDescription(6, "01 02 03 04 05 06 07 08 09 0A"));
    ExpressionPlayRequest request = ControllerRequest();
    request.description.kind = kExprPlaySysEx;
    const int16_t words[2] = {1, kExprSysExFromText};
    request.dataWords = words;
    request.expressionNumber = 6;
    // Ten bytes and their frame make twelve, or three pieces per staff. Staff 1 uses three of the
    // four slots and staff 4 gets its first piece in, so the refusal falls on piece 1 of target 2.
    ExprLeaveRoom(4);
    ASSERT_FALSE(BuildExpressionPlayPackets(request, resume));
    EXPECT_EQ(resume.targetIndex, 2);
    EXPECT_EQ(resume.pieceIndex, 1);
    std::vector<PLAYPACKET> packets = ExprDrainWithoutFiller();
    ASSERT_TRUE(BuildExpressionPlayPackets(request, resume));
    for (const PLAYPACKET& p : ExprDrain())
        packets.push_back(p);
    ASSERT_EQ(packets.size(), 6u);  // three pieces on each of two staves
    int32_t firstPieces = 0;
    // Counts the packets that open a message; a third one would mean that a staff was started over
    // after the refusal.
    for (const PLAYPACKET& p : packets)
        firstPieces += (p.flags & kPlayPacketPieceMask) == kPlayPacketFirstPiece;
    EXPECT_EQ(firstPieces, 2);
}

TEST_F(ExpressionPacketBuilding, SystemExclusiveTextsParse)
{
    struct Case {
        const char* text;
        std::vector<uint8_t> bytes;  // empty: refused
    };
    // The F0 and F7 frame is added when absent and not doubled when present. Spaces or commas
    // separate the bytes, and lower case is accepted. An empty message, an empty frame, a lone
    // digit and a non-hex character are refused.
    const Case cases[] = {
        {"43 10 4C", {0xF0, 0x43, 0x10, 0x4C, 0xF7}},
        {"F0 7E 7F 09 01 F7", {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
        {"7e,7f", {0xF0, 0x7E, 0x7F, 0xF7}},
        {"", {}},
        {"F0 F7", {}},
        {"4", {}},
        {"43 G0", {}},
        {"43 90 10", {}},  // a status byte inside the message
    };
    for (const Case& c : cases) {
        uint8_t out[kExprSysExMaxBytes] = {};
        // The parser has to set the length even when it refuses, because the comparison below
        // builds its range from it; for a refused text it must be 0.
        int32_t length = -1;
        EXPECT_EQ(ParseExpressionSysEx(c.text, out, kExprSysExMaxBytes, &length), !c.bytes.empty()) << c.text;
        EXPECT_EQ(std::vector<uint8_t>(out, out + length), c.bytes) << c.text;
    }
}

TEST_F(ExpressionPacketBuilding, ACurveSendsTheChangesAlongItsOutline)
{
    // One step is 36 outline units and lasts 512 ticks at normal scale, so 360 units give ten
    // steps. Each step rises by 1, which the scales turn into a change of 3 every 256 ticks. The
    // start has no change and sends nothing.
    SHAPEDEF outline = ExprOutline({{360, 360}});
    ExecShapeRecord shape;
    shape.timeScale = 0x0102;   // half as long
    shape.valueScale = 0x0301;  // three times the change
    ExpressionPlayRequest request = CurveRequest(outline, shape);
    targets.SetCount(1);
    ASSERT_TRUE(BuildExpressionPlayPackets(request, resume));
    const std::vector<PLAYPACKET> packets = ExprDrain();
    ASSERT_EQ(packets.size(), 10u);
    for (size_t i = 0; i < packets.size(); ++i) {
        EXPECT_EQ(packets[i].time, int32_t(i + 1) * 256) << i;
        // Curve packets carry 0x0002 where single messages carry 0x0001.
        EXPECT_EQ(packets[i].flags, 0x0002);
        EXPECT_EQ(packets[i].data[0], 7);
        EXPECT_EQ(packets[i].data[1], 3) << i;
    }
}

TEST_F(ExpressionPacketBuilding, AFlatCurveSendsOnePacketUnlessEveryStepIsAsked)
{
    // The height of 72 is 2 in steps of 36, so the start already differs from zero and sends a 2;
    // the level line after it adds no change.
    SHAPEDEF outline = ExprOutline({{360, 0}}, 72);
    ExecShapeRecord shape;
    targets.SetCount(1);
    ASSERT_TRUE(BuildExpressionPlayPackets(CurveRequest(outline, shape), resume));
    std::vector<PLAYPACKET> packets = ExprDrain();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].time, 0);
    EXPECT_EQ(packets[0].data[1], 2);

    shape.flags = kExecShapeEveryStep;
    ASSERT_TRUE(BuildExpressionPlayPackets(CurveRequest(outline, shape), resume));
    packets = ExprDrain();
    // Positions 0 to 10 make eleven packets, and those after the first carry a change of 0.
    ASSERT_EQ(packets.size(), 11u);
    EXPECT_EQ(packets[1].data[1], 0);
    EXPECT_EQ(packets[10].time, 10 * 512);
}

TEST_F(ExpressionPacketBuilding, AStepListRepeatsOrStopsAtItsEnd)
{
    // Long enough for 100 steps, so the step list runs out well before the outline does.
    SHAPEDEF outline = ExprOutline({{3600, 3600}});
    ExecShapeRecord shape;
    shape.flags = kExecShapeHasStepList;
    const int16_t steps[3] = {3, 5, 0};
    targets.SetCount(1);
    ExpressionPlayRequest request = CurveRequest(outline, shape);
    request.steps = steps;
    ASSERT_TRUE(BuildExpressionPlayPackets(request, resume));
    std::vector<PLAYPACKET> packets = ExprDrain();
    ASSERT_GE(packets.size(), 4u);
    // The entries are distances that add up: 3, then 3 + 5 = 8, then the list begins again with 11
    // and 16.
    const int32_t positions[4] = {3, 8, 11, 16};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(packets[size_t(i)].time, positions[i] * 512) << i;

    // The request still points at this shape, so the new flags apply without building it again.
    // The list is not begun a second time.
    shape.flags = kExecShapeHasStepList | kExecShapeStopAtListEnd;
    ASSERT_TRUE(BuildExpressionPlayPackets(request, resume));
    packets = ExprDrain();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].time, 3 * 512);
    EXPECT_EQ(packets[0].data[1], 3);
}

TEST_F(ExpressionPacketBuilding, ARepeatedCurveStartsAgainAfterTheOutlinesRightEdge)
{
    SHAPEDEF outline = ExprOutline({{360, 360}});
    const int32_t right = outline.GetCachedBoundsRect().right;
    ExecShapeRecord shape;
    // A count of 1 means one pass more, two in all.
    shape.repeatCount = 1;
    targets.SetCount(1);
    ASSERT_TRUE(BuildExpressionPlayPackets(CurveRequest(outline, shape), resume));
    const std::vector<PLAYPACKET> packets = ExprDrain();
    // Ten rises, one fall back to the starting height, then ten rises again. The fall of -10 is
    // packet 10 and opens the second pass.
    ASSERT_EQ(packets.size(), 21u);
    EXPECT_EQ(packets[10].data[1], -10);
    // The second pass begins at the measured right edge, in whole steps, which is why the edge is
    // read from the outline and not taken as 360.
    EXPECT_EQ(packets[10].time, right / 36 * 512);
    EXPECT_EQ(packets[20].time, right / 36 * 512 + 10 * 512);
}

TEST_F(ExpressionPacketBuilding, ARefusedCurveStepResumesWithoutRepeats)
{
    SHAPEDEF outline = ExprOutline({{360, 360}});
    ExecShapeRecord shape;
    ExpressionPlayRequest request = CurveRequest(outline, shape);
    // Each step goes to both staves before the next one, so five slots hold steps 1 and 2 for both
    // and step 3 for the first staff.
    ExprLeaveRoom(5);
    ASSERT_FALSE(BuildExpressionPlayPackets(request, resume));
    EXPECT_EQ(resume.resuming, 1);
    std::vector<PLAYPACKET> packets = ExprDrainWithoutFiller();
    EXPECT_EQ(packets.size(), 5u);
    ASSERT_TRUE(BuildExpressionPlayPackets(request, resume));
    for (const PLAYPACKET& p : ExprDrain())
        packets.push_back(p);
    ASSERT_EQ(packets.size(), 20u);  // ten steps on two staves
    // Packets 4 and 5 are both step 3, although they come from different builds; the resumed one
    // must start at the second staff within that step.
    for (size_t i = 0; i < packets.size(); ++i)
        EXPECT_EQ(packets[i].time, int32_t(i / 2 + 1) * 512) << i;
}

TEST_F(ExpressionPacketBuilding, RenderedExpressionsGoToTheCollector)
{
    ExpressionPlayRequest request = ControllerRequest();
    // This output kind routes the packets into the play list, so the queue must stay empty.
    request.outputKind = 1;
    ASSERT_TRUE(QueueExpressionPlayback(request, resume));
    EXPECT_EQ(GetPlayQueueCount(), 0);
    EXPECT_EQ(GetPlayList().GetCount(), 2);
}

}  // namespace expression_packets_test
