// The MIDI tool's edits of note performance data: offsets and velocities
// set, ramped, scaled, limited and accented by metric position; records
// that come back to zero go, and notes not marked in the data window keep
// theirs.
#include <gtest/gtest.h>

#include <vector>

#include "stv/entrytools/special_tool_handles.h"
#include "stv/midifile/midi_edit.h"
#include "stv/midifile/midi_edit_notes.h"
#include "support/graphics_state_guard.h"
#include "support/score_building.h"
#include "velmar/db/fresh_documents.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/note_details.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/timesig.h"
#include "velmar/options/playback_transport_options.h"
#include "velmar/playback/entry_packets.h"
#include "velmar/entry/performance_data.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"
#include "velmar/view/selection_list.h"

namespace midi_edit_notes_test {

namespace {

// The edit tests change measure 1 of staff 1, four quarters, and then read the notes back from the
// stored layer, so they check what the edit left in the document. Velocity and Durations build a
// spec, Run applies it over the whole measure, and Data fetches the entry's flag together with the
// note's record. One test bypasses Run to edit through a marked selection list, and one copies the
// data on to another staff. The metric class test works on time signatures alone. The base
// velocity and the selection list are shared by the whole program, so the fixture puts both back.
constexpr int16_t kDocument = 1;

// The flag belongs to the entry and the record is looked up by note, so they are kept apart here
// and a test can notice one without the other. Where no record is found, the offsets in the record
// are expected to read as zero.
struct NoteData {
    bool flagged = false;
    bool hasRecord = false;
    PerformanceData record;
};

class MidiEditNotes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
        ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(1));
        // Velocities are stored as offsets from this base, so the expected numbers need it fixed:
        // 200 % of 64 is 128, which is stored as an offset of 64.
        savedBase = BaseKeyVelocity;
        BaseKeyVelocity = 64;
        // Measure 1 of staff 1: four quarters, the second a two-note chord.
        StoreScoreLayer(1, 1, {{1024, {{0}}}, {1024, {{2}, {4}}}, {1024, {{4}}}, {1024, {{5}}}});
        SetSelectionList(&selection);
        // The data window lies at the left of its device: its x are the spans' x.
        GlobalGState.xDisplacement = 0;
    }
    void TearDown() override
    {
        // The current list is a member of the fixture, so the program must be pointed back at its
        // default list before the fixture is destroyed.
        SetSelectionList(GetDefaultSelectionList());
        BaseKeyVelocity = savedBase;
        CloseFreshDocuments({kDocument});
    }

    static TENTRY Entry(int32_t index)
    {
        // The layer is loaded anew on each call, so an entry fetched after an edit shows the
        // stored result and not an earlier copy.
        TGRAF frame;
        EXPECT_TRUE(frame.LoadLayer(1, 1, 0));
        return *frame.GetEntry(index);
    }
    static NoteData Data(int32_t index, int16_t note = 0)
    {
        const TENTRY entry = Entry(index);
        NoteData data;
        data.flagged = (entry.flags & kEntryHasPerformanceData) != 0;
        // The record is found by entry number and note id, so each note of a chord has its own. A
        // negative result means the note has none.
        data.hasRecord =
            FindNotePerformanceData(&data.record, entry.entryNumber, GetNoteId(entry.notes[note])) >= 0;
        return data;
    }
    static void Run(MidiEditSpec& spec)
    {
        ApplyMidiEditToRegion(EREGION(kScoreIUList, 1, 1, 0, 1, 1, kEndOfMeasure), spec, nullptr);
    }
    static MidiEditSpec Velocity(MidiEditOp op, int16_t first, int16_t second = 0)
    {
        // The values are offsets from the base velocity: with a base of 64, a first of 20 stands
        // for a key velocity of 84.
        MidiEditSpec spec = MidiEditSpec::ForView(kMidiViewVelocity, kMidiSelectVelocity, 0);
        spec.op = op;
        spec.first = first;
        spec.second = second;
        return spec;
    }
    static MidiEditSpec Durations(MidiEditOp op, int16_t first, int16_t second = 0)
    {
        // Start and stop are both selected, so one value moves both ends of the note, as the case
        // that adds -25 shows.
        MidiEditSpec spec = MidiEditSpec::ForView(kMidiViewDurations, kMidiSelectStart | kMidiSelectStop, 0);
        spec.op = op;
        spec.first = first;
        spec.second = second;
        return spec;
    }

    GraphicsStateGuard graphicsState;
    SelectionList selection;
    int16_t savedBase = 64;
};

}  // namespace

TEST_F(MidiEditNotes, SettingVelocityZeroDeletesTheRecordAndClearsTheEntrysFlag)
{
    MidiEditSpec set = Velocity(MidiEditOp::Set, 20);
    Run(set);
    EXPECT_TRUE(Data(0).flagged);
    EXPECT_EQ(Data(0).record.velocityOffset, 20);
    EXPECT_EQ(Data(1, 1).record.velocityOffset, 20) << "every note of a chord";
    // Zero is the value of a note without performance data, so setting it must remove the record
    // and not store an empty one.
    MidiEditSpec clear = Velocity(MidiEditOp::Set, 0);
    Run(clear);
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(Data(i).hasRecord);
        EXPECT_FALSE(Data(i).flagged);
    }
}

TEST_F(MidiEditNotes, OperationsOnOffsetsAndVelocities)
{
    struct Case {
        const char* what;
        MidiEditSpec spec;
        int32_t percentage;
        // For the accents, 1 takes the two values as percentages and 0 adds them to the data.
        int16_t mode;
        int32_t entry;
        int16_t start, stop, velocity;
    };
    // A quarter lasts 1024 and percentages are in hundredths, so 5000 is 50 % and takes 512 off
    // the end of the note. The ramp runs over 4096; entry 2 starts at 2048, halfway from -24 to
    // 36, which gives 6. The limit finds a cleared velocity of 0 below its range of 10 to 20 and
    // lifts it to 10.
    const Case cases[] = {
        {"scale 50 % of a quarter", Durations(MidiEditOp::Scale, 0), 5000, 0, 0, 0, -512, 0},
        {"velocity 200 % at base 64", Velocity(MidiEditOp::Scale, 0), 20000, 0, 0, 0, 0, 64},
        {"set both offsets", Durations(MidiEditOp::Set, 30, -40), 0, 0, 2, 30, -40, 0},
        {"add to both offsets", Durations(MidiEditOp::Add, -25), 0, 0, 3, -25, -25, 0},
        {"velocity ramp over the measure", Velocity(MidiEditOp::Ramp, -24, 36), 0, 0, 2, 0, 0, 6},
        {"limit raises a low velocity", Velocity(MidiEditOp::Limit, 10, 20), 0, 0, 1, 0, 0, 10},
        {"accent in percent, 100", Durations(MidiEditOp::BeatAccent, 100, 100), 0, 1, 1, 0, 0, 0},
        {"accent in percent, 50 on a quarter beat", Durations(MidiEditOp::BeatAccent, 50, 50), 0, 1, 1, -512,
         -512, 0},
        {"accent adds to first-beat notes", Velocity(MidiEditOp::BeatAccent, 12, 3), 0, 0, 0, 0, 0, 12},
        {"accent adds to other-beat notes", Velocity(MidiEditOp::BeatAccent, 12, 3), 0, 0, 3, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one score, so starts, stops and velocities are all set to zero first.
        // Otherwise the scale, add and limit cases would build on the result of the case before.
        MidiEditSpec clear = MidiEditSpec::ForView(kMidiViewVelocity, kMidiSelectStart | kMidiSelectStop |
                                                                          kMidiSelectVelocity, 0);
        clear.op = MidiEditOp::Set;
        Run(clear);
        MidiEditSpec spec = c.spec;
        spec.percentage = c.percentage;
        spec.mode = c.mode;
        // An accent acts on the metric classes named in the selector, so both beat classes are
        // added to the fields the spec already selects.
        if (spec.op == MidiEditOp::BeatAccent)
            spec.selector = int16_t(spec.selector | kMidiClassFirstBeat | kMidiClassOtherBeat);
        Run(spec);
        const NoteData data = Data(c.entry);
        EXPECT_EQ(data.record.startOffset, c.start);
        EXPECT_EQ(data.record.endOffset, c.stop);
        EXPECT_EQ(data.record.velocityOffset, c.velocity);
        // The flag has to follow the data: it is set exactly when at least one of the three
        // offsets is not zero.
        EXPECT_EQ(data.flagged, c.start != 0 || c.stop != 0 || c.velocity != 0);
    }
}

TEST_F(MidiEditNotes, MetricClassesFollowTheBeats)
{
    TIMESIG sixEight;
    // Two beats of 1536 each, a beat being a dotted quarter of three eighths of 512.
    sixEight.Set(2, 1536, false, false);
    TIMESIG fourFour;
    TIMESIG::SetDefault(&fourFour);
    struct Case {
        const TIMESIG* timeSig;
        int32_t position, expected;
    };
    // In 6/8 a beat divides into three, so 512 is a beat part while 768, the middle of the beat,
    // belongs to no class. In 4/4 the beat of 1024 divides into two, which makes 512 a beat part.
    const Case cases[] = {
        {&sixEight, 0, kMidiClassFirstBeat}, {&sixEight, 512, kMidiClassBeatPart},
        {&sixEight, 1536, kMidiClassOtherBeat}, {&sixEight, 768, 0},
        {&fourFour, 512, kMidiClassBeatPart}, {&fourFour, 2048, kMidiClassOtherBeat},
    };
    for (const Case& c : cases) {
        int32_t beat = 0;
        EXPECT_EQ(ClassifyBeatPosition(c.position, *c.timeSig, &beat, nullptr), c.expected) << c.position;
    }
}

TEST_F(MidiEditNotes, InTheWindowOnlyMarkedNotesChange)
{
    // The measure's item, then the chord's two notes: only the upper marked.
    const TENTRY chord = Entry(1);
    SELECTIONS measureItem;
    measureItem.itemKind = 176;
    // The measure number, by which FindMidiMeasureItem(1) finds this item below.
    measureItem.keyHigh = 1;
    MEASURESELECTION edges;
    edges.rightX = 100;
    measureItem.SetAuxData(edges);
    selection.Add(measureItem);
    for (int16_t n = 0; n < 2; ++n) {
        SELECTIONS item;
        item.itemKind = 1;
        item.SetKey(uint32_t(chord.entryNumber));
        NoteSelectStuff stuff;
        stuff.note = chord.notes[n];
        item.SetAuxData(stuff);
        // Both notes of the chord are in the list, so being listed is not enough: the mark alone
        // decides which one changes.
        item.marked = n == 1;
        selection.Add(item);
    }
    MidiEditSpec spec = Velocity(MidiEditOp::Set, 30);
    spec.StartCommand(0);
    EREGION part(kScoreIUList, 1, 1, 0, 1, 1, kEndOfMeasure);
    // Called directly and not through Run, because the measure's item has to be passed along for
    // the edit to consult the list.
    ApplyMidiEdit(part, spec, false, FindMidiMeasureItem(1), 0, nullptr, 0, nullptr);
    EXPECT_FALSE(Data(1, 0).hasRecord) << "the unmarked note keeps its data";
    EXPECT_EQ(Data(1, 1).record.velocityOffset, 30);
    EXPECT_FALSE(Data(0).hasRecord) << "an entry without items";
}

TEST_F(MidiEditNotes, ACopyCarriesTheViewsFieldsToTheSameEntries)
{
    // The target measure gets the same rhythm and the same chord, so that each source entry has a
    // counterpart to receive its data.
    StoreScoreLayer(2, 3, {{1024, {{0}}}, {1024, {{2}, {4}}}, {1024, {{4}}}, {1024, {{5}}}});
    // Starts are selected as well as velocities, so the source holds more than the velocity view
    // may carry over.
    MidiEditSpec set = MidiEditSpec::ForView(kMidiViewVelocity, kMidiSelectStart | kMidiSelectVelocity, 0);
    set.op = MidiEditOp::Set;
    set.first = 17;
    Run(set);
    STVMUSICPOINT to;
    to.slot = 2;
    to.measure = 3;
    CopyMidiData(EREGION(kScoreIUList, 1, 1, 0, 1, 1, kEndOfMeasure), to, Velocity(MidiEditOp::None, 0));
    TGRAF frame;
    ASSERT_TRUE(frame.LoadLayer(2, 3, 0));
    const TENTRY& entry = *frame.GetEntry(1);
    EXPECT_TRUE(entry.flags & kEntryHasPerformanceData);
    PerformanceData data;
    ASSERT_GE(FindNotePerformanceData(&data, entry.entryNumber, GetNoteId(entry.notes[1])), 0);
    EXPECT_EQ(data.velocityOffset, 17);
    EXPECT_EQ(data.startOffset, 0) << "the velocity view copies velocities only";
}

}  // namespace midi_edit_notes_test
