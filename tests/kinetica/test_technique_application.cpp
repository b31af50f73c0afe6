/*
 * Runs the technique passes over a small model and a fake host, then checks the marks left in the
 * model and the expressions and MIDI events the host recorded. Most tests build notes, set the
 * staff's instrument and technique rows, and may add requests. Requests are resolved first, then
 * techniques are applied, events emitted and the writer run over them, each step reading what the
 * one before left. Model, run settings and fake host are shared globals, so the fixture resets
 * host and settings before each test. The helpers decode raw host bytes into values that gtest can
 * compare and print.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "kinetica/fake_sx_host.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/performance_writer.h"
#include "kinetica/model/event_lists.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/model_building.h"
#include "kinetica/passes/dynamics.h"
#include "kinetica/passes/note_shaping.h"
#include "kinetica/passes/technique_actions.h"
#include "kinetica/passes/technique_application.h"
#include "kinetica/passes/technique_matching.h"
#include "kinetica/run/interpretation_run.h"
#include "kinetica/technique_rows.h"

namespace test_technique_application {

using namespace kinetica;
using namespace technique_rows;
using model_building::ModelBuilder;

constexpr uint32_t kScoreExpressionTag = Tag4('S', 'O', 'D', 'Y');
// Tests set this bit in a note's articulationFlags to have the staccato row chosen for that note.
constexpr uint32_t kPlayedShort = 0x100000;

// A technique request as the expression pass leaves it.
void Request(int16_t measure, int32_t position, int16_t code)
{
    MarkEvent mark;
    mark.kind = kMarkTechnique;
    mark.flags = kMarkFlagRequest | 0x8;
    mark.techniqueCode = code;
    mark.staffSlot = 1;
    mark.measure = measure;
    mark.position = position;
    InsertMark(Model(), mark);
}

struct Placed {
    int16_t measure;
    int32_t position;
    int16_t technique;
    bool operator==(const Placed& o) const
    {
        return measure == o.measure && position == o.position && technique == o.technique;
    }
};

// gtest prints a failed comparison through this operator, which it finds because it sits in the
// same namespace as the type.
std::ostream& operator<<(std::ostream& out, const Placed& p)
{
    return out << "(" << p.measure << ", " << p.position << ", " << p.technique << ")";
}

// The active technique marks that name a technique.
std::vector<Placed> TechniqueMarks()
{
    std::vector<Placed> out;
    const InterpretationModel& model = Model();
    // Entry 0 is never counted as a mark; the other mark scans in these tests start at 1 too.
    for (int32_t i = 1; i < model.marks.count; ++i) {
        const MarkEvent& m = model.marks.items[size_t(i)];
        // The id is the row's place in the UseRows list, so the first row is 0 and the second 1. A
        // change that names no technique has id -1 and is left out.
        if (m.kind == kMarkTechniqueChange && m.id >= 0 && (m.flags & kMarkFlagActive))
            out.push_back({m.measure, m.position, m.id});
    }
    return out;
}

struct Midi {
    int16_t measure, staff;
    int32_t position;
    int16_t status, data1, data2;
};

std::vector<Midi> CreatedMidi()
{
    std::vector<Midi> out;
    for (const std::vector<uint8_t>& b : fake_sx_host::Get().createdMidi) {
        // The fields are copied one by one from fixed offsets, so the result does not depend on
        // the padding of Midi or on the alignment of the byte vector.
        Midi m;
        std::memcpy(&m.measure, b.data(), 2);
        std::memcpy(&m.staff, b.data() + 2, 2);
        std::memcpy(&m.position, b.data() + 4, 4);
        std::memcpy(&m.status, b.data() + 8, 2);
        std::memcpy(&m.data1, b.data() + 10, 2);
        std::memcpy(&m.data2, b.data() + 12, 2);
        out.push_back(m);
    }
    return out;
}

// The key-switch expressions the run placed: (measure, position) of each.
std::vector<std::pair<int16_t, int16_t>> KeySwitchExpressions()
{
    std::vector<std::pair<int16_t, int16_t>> out;
    for (const auto& [key, bytes] : fake_sx_host::Get().records) {
        // The flag word sits at offset 10 and is two bytes long, so a record under 12 bytes cannot
        // be read in full.
        if (key.first != kScoreExpressionTag || bytes.size() < 12)
            continue;
        int16_t measure = 0;
        int16_t position = 0;
        uint16_t flags = 0;
        // The measure comes from the record's key, while the position and flags come from its
        // bytes.
        std::memcpy(&measure, key.second.data(), 2);
        // A negative position has a word of its own.
        std::memcpy(&position, bytes.data() + 2, 2);
        if (position == 0)
            std::memcpy(&position, bytes.data() + 4, 2);
        std::memcpy(&flags, bytes.data() + 10, 2);
        if (flags & 0x8000)
            out.emplace_back(measure, position);
    }
    return out;
}

// Walks the controllers through controllerOrder, not in array order, and passes each technique
// event on with the staff number of its slot's instrument. EmitTechniqueEvents has to run first to
// supply the events; with no controllers nothing is written.
void WriteAllTechniqueEvents()
{
    const InterpretationModel& model = Model();
    for (int32_t k = 0; k < model.controllers.count; ++k) {
        const ControllerEvent& event = model.controllers.items[size_t(model.controllerOrder[size_t(k)])];
        if (event.kind == kControllerTechnique) {
            int16_t counter = 0;
            WriteTechniqueActions(event, model.SlotInstrument(event.staffSlot).staffNumber, &counter);
        }
    }
}

class TechniqueApplication : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake_sx_host::Reset(1, 4);
        // Assigning a fresh PrefSet keeps one test's settings, such as an anticipation of 100 ms
        // or a sustained dynamic approach, from reaching the next. With anticipation at 0 the
        // expected positions hold only the fixed offsets.
        RunSet() = PrefSet{};
        RunSet().settings.anticipationMs = 0;
    }
};

TEST_F(TechniqueApplication, AKeySwitchStaffGetsOneMarkPerChangeOfTechnique)
{
    ModelBuilder build(1, 2);
    SetStaff(1, kViolin);
    // Each triple is an action's kind and its two values: kind 2 is a key switch, here to 24 or
    // 28. The order of the rows fixes the ids expected below, 0 for plain playing and 1 for
    // pizzicato.
    UseRows({Row(kClassViolin, kViolinStandard, kFilterNone, "", {2, 24, 0}),
             Row(kClassViolin, kViolinPizzicato, kFilterNone, "", {2, 28, 0})});
    for (int16_t m = 1; m <= 2; ++m) {
        for (int32_t beat = 0; beat < 4; ++beat)
            build.Note(m, beat * 1024, 1024, 67);
    }
    Request(1, 0, kCodePizzicato);
    // Code 61 ends the pizzicato, so row 0 is in force again from the start of measure 2.
    Request(2, 0, 61);
    // Resolving turns the requests into technique change marks and clears their request flag, so
    // it comes before ApplyTechniques, which works with those marks.
    ResolveTechniqueRequests();
    ApplyTechniques();
    // The pizzicato mark comes a little early, as mutes do.
    EXPECT_EQ(TechniqueMarks(), (std::vector<Placed>{{1, -48, 1}, {2, 0, 0}}));
    EmitTechniqueEvents();
    WriteAllTechniqueEvents();
    // Each switch is a key expression and its release 24 later; in the
    // first measure it comes no earlier than the score's start.
    const std::vector<std::pair<int16_t, int16_t>> expected = {{1, 3}, {1, 3 + 24}, {2, -16}, {2, 8}};
    // The switch for the mark at measure 2, position 0 lands at -16 and its release at -16 + 24 =
    // 8. The host keeps records in its own key order, so both lists are sorted before they are
    // compared.
    std::vector<std::pair<int16_t, int16_t>> placed = KeySwitchExpressions();
    std::sort(placed.begin(), placed.end());
    std::vector<std::pair<int16_t, int16_t>> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(placed, sorted);
}

TEST_F(TechniqueApplication, AKeySwitchAlreadyInForceIsNotSentAgain)
{
    ModelBuilder build(1, 1);
    SetStaff(1, kViolin);
    UseRows({Row(kClassViolin, kViolinStandard, kFilterNone, "", {2, 24, 0}),
             Row(kClassViolin, kViolinStaccato, kFilterNone, "", {3, 21, 0})});
    build.Note(1, 0, 1024, 67);
    const int32_t shortNote = build.Note(1, 1024, 1024, 67);
    build.Note(1, 2048, 2048, 67);
    // The flag has to be set before ApplyTechniques runs, since that is when the note's technique
    // is chosen.
    Model().notes.items[size_t(shortNote)].articulationFlags |= kPlayedShort;
    ApplyTechniques();
    // A controller technique restates the plain technique just before it.
    EXPECT_EQ(TechniqueMarks(), (std::vector<Placed>{{1, 0, 0}, {1, 1016, 0}, {1, 1024, 1}, {1, 2048, 0}}));
    EmitTechniqueEvents();
    WriteAllTechniqueEvents();
    // Three of the four marks name row 0, but only the first sends its key switch, as one
    // expression and its release. The marks at 1016 and 2048 find the switch to 24 still in force,
    // because staccato is a controller and changed no key switch. That controller is the single
    // MIDI event.
    EXPECT_EQ(KeySwitchExpressions().size(), 2u);
    ASSERT_EQ(CreatedMidi().size(), 1u);
    EXPECT_EQ(CreatedMidi()[0].data1, 21);
}

TEST_F(TechniqueApplication, AOneNoteDetacheRunGetsNoMark)
{
    ModelBuilder build(1, 1);
    SetStaff(1, kViolin);
    UseRows({Row(kClassViolin, kViolinStandard, kFilterNone, "", {2, 24, 0}),
             Row(kClassViolin, kViolinDetache, kFilterNone, "", {2, 26, 0})});
    build.Note(1, 0, 2048, 67);
    // This 256-long note is the only one short enough for detache, and a run of one gets no mark
    // with id 1. The plain row is still marked again at 2048 + 256 = 2304, where the next note
    // starts.
    build.Note(1, 2048, 256, 67);
    build.Note(1, 2304, 1792, 67);
    ApplyTechniques();
    EXPECT_EQ(TechniqueMarks(), (std::vector<Placed>{{1, 0, 0}, {1, 2304, 0}}));
}

TEST_F(TechniqueApplication, AControllerTechniqueIsSwitchedOffJustBeforeItsEnd)
{
    ModelBuilder build(1, 4);
    UseRows({Row(kClassViolin, kViolinStandard, kFilterNone, "", {3, 64, 127})});
    // The event is built by hand and goes straight to the writer, so this test needs no notes,
    // marks or emitting step.
    TechniqueEvent e;
    e.slot = 1;
    e.measure = 2;
    e.position = 512;
    e.technique = 0;
    e.endMeasure = 4;
    e.endPosition = 1024;
    for (const char* device : {"softsynth", "externalmysynth"}) {
        SetStaff(1, kViolin, device);
        RunSet().settings.anticipationMs = 100;
        // The host keeps adding to this list, so without the clear the second device would show
        // four events instead of two.
        fake_sx_host::Get().createdMidi.clear();
        int16_t counter = 0;
        WriteTechniqueActions(MakeTechniqueControllerEvent(e), 1, &counter);
        // The counter goes up by one for each MIDI event created, here the switch on and the
        // switch off.
        EXPECT_EQ(counter, 2);
        const std::vector<Midi> midi = CreatedMidi();
        ASSERT_EQ(midi.size(), 2u) << device;
        // 176 is 0xB0, a MIDI control change. The switch off sends the same controller, 64, with
        // the value 0.
        EXPECT_EQ(midi[0].status, 176);
        EXPECT_EQ(midi[0].data1, 64);
        EXPECT_EQ(midi[0].data2, 127);
        EXPECT_EQ(midi[0].measure, 2);
        EXPECT_EQ(midi[1].data1, 64);
        EXPECT_EQ(midi[1].data2, 0);
        EXPECT_EQ(midi[1].measure, 4);
        if (std::strcmp(device, "softsynth") == 0) {
            // The software synthesiser is not anticipated.
            EXPECT_EQ(midi[0].position, 512 - 8 - 4);
            EXPECT_EQ(midi[1].position, 1024 - 8 - 4);
        } else {
            // With 100 ms of anticipation both events move earlier than 500 and 1012. Only the
            // direction is checked, not the distance.
            EXPECT_LT(midi[0].position, 512 - 8 - 4);
            EXPECT_LT(midi[1].position, 1024 - 8 - 4);
        }
    }
}

// A command expression the writer placed: its command letter, value and
// parameter as the run's definition cache knows them, and where it sits.
struct Command {
    char letter;
    int16_t value;
    int16_t parameter;
    int16_t measure;
    int16_t position;
    bool operator==(const Command& o) const
    {
        return letter == o.letter && value == o.value && parameter == o.parameter && measure == o.measure &&
               position == o.position;
    }
};

std::ostream& operator<<(std::ostream& out, const Command& c)
{
    return out << "('" << c.letter << "' " << c.value << ", " << c.parameter << " at " << c.measure << ", "
               << c.position << ")";
}

// Joins two sources: the host record gives the place and a definition id, and the model's
// definition cache gives the letter, value and parameter for that id. A record whose id is not in
// the cache is left out, and an id cached twice would be listed twice.
std::vector<Command> PlacedCommands()
{
    std::vector<Command> out;
    const ModelArray<MarkEvent>& cache = Model().definitions;
    for (const auto& [key, bytes] : fake_sx_host::Get().records) {
        if (key.first != kScoreExpressionTag || bytes.size() < 12)
            continue;
        int16_t definition = 0;
        int16_t measure = 0;
        int16_t position = 0;
        std::memcpy(&definition, bytes.data(), 2);
        std::memcpy(&measure, key.second.data(), 2);
        std::memcpy(&position, bytes.data() + 2, 2);
        if (position == 0)
            std::memcpy(&position, bytes.data() + 4, 2);
        for (int32_t i = 0; i < cache.count; ++i) {
            const MarkEvent& d = cache.items[size_t(i)];
            if (d.id == definition)
                out.push_back({char(d.kind), d.commandValue, d.commandParameter, measure, position});
        }
    }
    return out;
}

// Channel and program actions become the run's channel and program
// commands 10 VDU before the point; a relative channel counts from 16 below
// the staff's own, and one outside the MIDI range writes nothing.
TEST_F(TechniqueApplication, ChannelAndProgramActionsPlaceTheirCommandsJustBeforeThePoint)
{
    struct Case {
        int16_t kind, value1, value2;
        std::vector<Command> placed;
    };
    // The staff's channel is 3, so a relative 20 gives 3 + 20 - 16 = 7, while 2 gives -11 and
    // places nothing. For the bank and two-program kinds, the command value joins a high byte of
    // 2, 3 or 4, set by the kind, to the low byte of 0x1205, as in 0x205. The 4 becomes the
    // parameter, shifted up to 0x400 for kActionBank32Program. Position 502 is 512 - 10.
    const std::vector<Case> cases = {
        {kActionChannel, 5, 0, {{'X', 5, 0, 2, 502}}},
        {kActionStaffChannel, 0, 0, {{'X', 3, 0, 2, 502}}},
        {kActionStaffChannelRelative, 16, 0, {{'X', 3, 0, 2, 502}}},
        {kActionStaffChannelRelative, 20, 0, {{'X', 7, 0, 2, 502}}},
        {kActionStaffChannelRelative, 2, 0, {}},
        {kActionStaffPatch, 0, 0, {{'Q', 41, 2, 2, 502}}},
        {kActionProgram, 12, 0, {{'Q', 12, 0, 2, 502}}},
        {kActionBank0Program, 4, 0x1205, {{'Q', 0x205, 4, 2, 502}}},
        {kActionBank32Program, 4, 0x1205, {{'Q', 0x305, 0x400, 2, 502}}},
        {kActionTwoPrograms, 4, 0x1205, {{'Q', 0x405, 4, 2, 502}}},
        {kActionAddPitch, 4, 5, {}},
    };
    for (const Case& c : cases) {
        // Host and model are set up again for each case, since expressions placed by an earlier
        // case would otherwise be listed with this one's.
        fake_sx_host::Reset(1, 4);
        ModelBuilder build(1, 4);
        SetStaff(1, kViolin, "softsynth", "", "", 3);
        StaffPlaybackAttributes& staff = Model().Cell(Model().CellIndex(1, Model().FirstMeasure())).staff;
        // These two words come back as the value and parameter of the kActionStaffPatch case, 41
        // and 2.
        staff.channelWord2 = 41;
        staff.channelWord3 = 2;
        int16_t counter = 0;
        WriteTechniqueAction(c.kind, c.value1, c.value2, 1, 2, 512, &counter, 0, 0, false);
        EXPECT_EQ(PlacedCommands(), c.placed) << "kind " << c.kind << " " << c.value1;
        // Commands are placed as expressions, not MIDI events, so the counter stays at 0.
        EXPECT_EQ(counter, 0);
        EXPECT_TRUE(fake_sx_host::Get().createdMidi.empty());
    }
}

TEST_F(TechniqueApplication, AControllerRunGetsAnEndPointBeforeItsLastNoteEnds)
{
    ModelBuilder build(1, 2);
    SetStaff(1, kViolin);
    // Both rows set controller 20, to 0 and to 127, so the plain row undoes the pizzicato instead
    // of standing beside it.
    UseRows({Row(kClassViolin, kViolinStandard, kFilterNone, "", {3, 20, 0}),
             Row(kClassViolin, kViolinPizzicato, kFilterNone, "", {3, 20, 127})});
    build.Note(1, 0, 2048, 67);
    build.Note(1, 2048, 2048, 67);
    build.Note(2, 0, 4096, 67);
    Request(1, 0, kCodePizzicato);
    Request(2, 0, 61);
    ResolveTechniqueRequests();
    ApplyTechniques();
    const InterpretationModel& model = Model();
    int32_t found = 0;
    for (int32_t i = 1; i < model.marks.count; ++i) {
        const MarkEvent& m = model.marks.items[size_t(i)];
        // Unlike TechniqueMarks, this does not ask for the active flag, so the count of 2 also
        // rules out extra inactive marks.
        if (m.kind != kMarkTechniqueChange || m.id < 0)
            continue;
        ++found;
        if (m.id == 1) {
            // The flags are compared as a whole, so any further flag would fail. The last
            // pizzicato note ends at 2048 + 2048 = 4096, and the end point comes 32 before that.
            EXPECT_EQ(m.flags, kMarkFlagTechnique | kMarkFlagActive | kMarkFlagEndPoint);
            EXPECT_EQ(m.endMeasure, 1);
            EXPECT_EQ(m.endPosition, 4096 - 32);
        } else {
            EXPECT_EQ(m.flags & kMarkFlagEndPoint, 0);
        }
    }
    // The plain technique sets the same controller: it is not restated
    // before the pizzicato, which it would take back.
    EXPECT_EQ(found, 2);
    EXPECT_EQ(TechniqueMarks(), (std::vector<Placed>{{1, -48, 1}, {2, 0, 0}}));
}

TEST_F(TechniqueApplication, ABaseVolumeActionGivesAnOffsetFromTwenty)
{
    ModelBuilder build(1, 1);
    SetStaff(1, kViolin);
    // Kind 20 sets a base volume, and its mark holds the distance from 20: 25 - 20 = 5.
    UseRows({Row(kClassViolin, kViolinStandard, kFilterNone, "", {20, 25, 0})});
    build.Note(1, 0, 4096, 67);
    ApplyTechniques();
    EmitTechniqueEvents();
    const InterpretationModel& model = Model();
    int32_t volumes = 0;
    for (int32_t i = 1; i < model.marks.count; ++i) {
        const MarkEvent& m = model.marks.items[size_t(i)];
        if (m.kind == kMarkBaseVolume) {
            ++volumes;
            EXPECT_EQ(m.value1, 5);
        }
    }
    EXPECT_EQ(volumes, 1);
    // The technique event still names its own mark.
    ASSERT_EQ(model.controllers.count, 1);
    // The volume mark goes into the same array as the technique mark, so the event's index must
    // still lead to the technique mark after both are in place.
    const TechniqueEvent e = ReadTechniqueEvent(model.controllers.items[0]);
    EXPECT_EQ(model.marks.items[size_t(e.markIndex)].kind, kMarkTechniqueChange);
    EXPECT_EQ(e.technique, 0);
}

TEST_F(TechniqueApplication, RequestsOfOrdinaryPlayingBecomeMarksEvenWithoutATechnique)
{
    ModelBuilder build(1, 1);
    SetStaff(1, kViolin);
    UseRows({});
    // With no rows at all, code 60 still becomes a change mark with id -1, placed at 512 - 12 =
    // 500. Code 50 makes no mark, but its request flag is cleared as well.
    Request(1, 512, 60);
    Request(1, 1024, 50);
    ResolveTechniqueRequests();
    const InterpretationModel& model = Model();
    int32_t made = 0;
    for (int32_t i = 1; i < model.marks.count; ++i) {
        const MarkEvent& m = model.marks.items[size_t(i)];
        EXPECT_EQ(m.flags & kMarkFlagRequest, 0);
        if (m.kind == kMarkTechniqueChange) {
            ++made;
            EXPECT_EQ(m.id, -1);
            EXPECT_EQ(m.techniqueCode, 60);
            EXPECT_EQ(m.position, 500);
        }
    }
    EXPECT_EQ(made, 1);
}

TEST_F(TechniqueApplication, ApproachChangesEndAPhraseAtTheirNote)
{
    ModelBuilder build(1, 1);
    SetStaff(1, kViolin);
    RunSet().settings.sustainDynamicApproach = 1;
    UseRows({Row(kClassViolin, kViolinStandard, kFilterNone, "", {2, 24, 0}),
             Row(kClassViolin, kViolinStaccato, kFilterNone, "", {2, 25, 0}, {17, 90, 0})});
    build.Note(1, 0, 1024, 67);
    const int32_t shortNote = build.Note(1, 1024, 1024, 67);
    const int32_t after = build.Note(1, 2048, 2048, 67);
    Model().notes.items[size_t(shortNote)].articulationFlags |= kPlayedShort;
    ApplyTechniques();
    // This needs the techniques already applied, because the staccato row's second action, kind
    // 17, is what changes the approach. The top bit is set on the short note, where the approach
    // changes, and on the next, where it changes back, but not on the first note. Positions 1500
    // and 3000 fall inside those two notes.
    MarkDynamicApproachChanges();
    const InterpretationModel& model = Model();
    EXPECT_EQ(model.notes.items[1].articulationFlags & 0x80000000u, 0u);
    EXPECT_NE(model.notes.items[size_t(shortNote)].articulationFlags & 0x80000000u, 0u);
    EXPECT_NE(model.notes.items[size_t(after)].articulationFlags & 0x80000000u, 0u);
    EXPECT_EQ(DynamicApproachAt(1, 1, 1500, nullptr), kApproachExpressionOnly);
    EXPECT_EQ(DynamicApproachAt(1, 1, 3000, nullptr), kApproachVolume);
}

TEST_F(TechniqueApplication, SwungOffBeatEighthsAreTonguedIntoTheirLongerNote)
{
    ModelBuilder build(1, 1);
    SetStaff(1, kViolin, "softsynth", "sampleonstrings");
    UseRows({Row(kClassSustaining, 2, kFilterNone, "", {3, 68, 127})});
    // The three notes form the pattern looked for: an eighth on the beat, one off the beat and a
    // longer note. The mark starts at the swung place of the off-beat note, 512 + 1024 / 6 = 682
    // in whole numbers, and ends 64 before the long note does, at 3008.
    const int32_t onBeat = build.Note(1, 0, 512, 67);
    const int32_t offBeat = build.Note(1, 512, 512, 69);
    const int32_t longer = build.Note(1, 1024, 2048, 71);
    ApplySwingTonguing(1024, false);
    const InterpretationModel& model = Model();
    ASSERT_EQ(TechniqueMarks(), (std::vector<Placed>{{1, 512 + 1024 / 6, 0}}));
    for (int32_t i = 1; i < model.marks.count; ++i) {
        const MarkEvent& m = model.marks.items[size_t(i)];
        if (m.kind == kMarkTechniqueChange) {
            EXPECT_EQ(m.flags, kMarkFlagTechnique | kMarkFlagActive | kMarkFlagEndPoint);
            EXPECT_EQ(m.endPosition, 1024 + 2048 - 64);
        }
    }
    EXPECT_EQ(model.notes.items[size_t(onBeat)].noteFlags & 0xE, 0u);
    EXPECT_EQ(model.notes.items[size_t(offBeat)].noteFlags & 0xE, 0x2u);
    EXPECT_EQ(model.notes.items[size_t(longer)].noteFlags & 0xE, 0x8u);
    // Not on a staff of another library.
    Model().ResetMarks();
    // Leaving out the library argument is the only change to the staff. The marks are cleared
    // first because the one from the first call would still be found.
    SetStaff(1, kViolin);
    ApplySwingTonguing(1024, false);
    EXPECT_TRUE(TechniqueMarks().empty());
}

TEST_F(TechniqueApplication, ThePassAndItsAnswersJoinTheRun)
{
    ModelBuilder build(1, 1);
    SetStaff(1, kViolin, "softsynth", "", "thevellacordeviolin");
    UseRows({Row(kClassViolin, kViolinStandard, kFilterNone, "", {2, 24, 0})});
    InstallTechniquePasses();
    EXPECT_NE(GetPassHook(Pass::ProcessTechniques), nullptr);
    EXPECT_TRUE(SlotHasTechnique(kCodeStandard, 1));
    EXPECT_FALSE(SlotHasTechnique(kCodeLegato, 1));
    EXPECT_TRUE(Model().SlotInstrument(1).UsesSoloStringLibrary());
    // The hook and services outlive the test and the fixture does not reset them, so they are
    // taken out here. The checks above use EXPECT, which carries on after a failure, so this is
    // still reached. The writer's services are read, changed and set back so that only two members
    // are cleared.
    SetPassHook(Pass::ProcessTechniques, nullptr);
    SetNoteShapingServices(NoteShapingServices());
    SetDynamicsServices(DynamicsServices());
    WriterServices writer = CurrentWriterServices();
    writer.dynamicApproachOfNote = nullptr;
    writer.writeTechniqueActions = nullptr;
    SetWriterServices(writer);
}

}  // namespace test_technique_application
