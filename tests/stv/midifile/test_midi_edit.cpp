// The MIDI tool's edit engine over continuous data and tempo: each
// operation against each kind of event, the creating ramps, edits over the
// data window's spans, copies, and inclusive region ends.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "stv/entrytools/special_tool_handles.h"
#include "stv/midifile/midi_edit.h"
#include "support/graphics_state_guard.h"
#include "support/score_building.h"
#include "velmar/db/fresh_documents.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/timesig.h"
#include "velmar/records/tempo_records.h"
#include "velmar/playback/midi_event_record.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/music_point.h"
#include "velmar/view/selection_list.h"

namespace midi_edit_test {

namespace {

constexpr int16_t kDocument = 1;
constexpr int32_t kSixtyPerMinute = 67109;

struct Event {
    int32_t time;
    int32_t value;
    bool operator==(const Event& other) const { return time == other.time && value == other.value; }
};

// Lets gtest print a failed comparison as pairs of time and value. It stands in the same namespace
// as Event so that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const Event& e)
{
    return out << "(" << e.time << ", " << e.value << ")";
}

// Covers two ways into the edit engine: ApplyMidiEditToRegion takes a score region, and
// ApplyMidiEdit works one measure at a time under the pixel spans of the data window. The window
// tests need the measure items from AddMeasureItems, which go into the fixture's own selection
// list.
class MidiEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
        ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(1));
        SetSelectionList(&selection);
        // The data window lies at the left of its device: its x are the spans' x.
        GlobalGState.xDisplacement = 0;
    }
    void TearDown() override
    {
        // The default list goes back in before the fixture is destroyed, since the global setting
        // would otherwise still point at a selection that no longer exists.
        SetSelectionList(GetDefaultSelectionList());
        CloseFreshDocuments({kDocument});
    }

    static void AddEvent(int16_t staff, int16_t measure, int32_t time, uint16_t status, int16_t d1, int16_t d2)
    {
        MidiEventRecord record;
        record.time = time;
        record.status = status;
        record.data1 = d1;
        record.data2 = d2;
        ASSERT_GE(InsertMidiExpression(record, staff, measure), 0);
    }
    // The edit values of the cell's events of one kind, in incident order.
    static std::vector<Event> Events(int16_t staff, int16_t measure, const MidiEditSpec& kind)
    {
        std::vector<Event> out;
        for (int16_t i = 0; i < CountMidiExpressions(staff, measure); ++i) {
            const MidiEventRecord record = MidiEventRecord::Load(staff, measure, i);
            if (kind.Matches(record))
                out.push_back({record.time, MidiEventEditValue(record)});
        }
        return out;
    }
    // The data window's measure items: measure m from x = 100 (m - 1) to 100 m.
    void AddMeasureItems(int16_t count)
    {
        // Each measure is 100 pixels wide and starts where the one before ends, so a pixel stands
        // for 40.96 of the measure's 4096. The measure number goes into keyHigh.
        for (int16_t m = 1; m <= count; ++m) {
            SELECTIONS item;
            item.itemKind = 176;
            item.keyHigh = uint16_t(m);
            MEASURESELECTION edges;
            edges.leftX = 100 * (m - 1);
            edges.rightX = 100 * m;
            item.SetAuxData(edges);
            selection.Add(item);
        }
    }

    GraphicsStateGuard graphicsState;
    SelectionList selection;
};

MidiEditSpec Controller(int16_t number)
{
    return MidiEditSpec::ForView(kMidiViewContinuous, 0xB0, number);
}

struct OperationCase {
    const char* what;
    MidiEditSpec spec;
    uint16_t status;
    int16_t data1, data2;
    int32_t expected;
};

// Builds a case whose spec selects the same kind of event that the status creates. Only the
// controller status 0xB0 takes a number, here 7. The other kinds pass 0.
OperationCase Case(const char* what, uint8_t selector, MidiEditOp op, int16_t first, int16_t second,
                   int32_t percentage, int16_t data1, int16_t data2, int32_t expected, int16_t mode = 0)
{
    OperationCase c{what, MidiEditSpec::ForView(kMidiViewContinuous, selector, selector == 0xB0 ? 7 : 0),
                    selector, data1, data2, expected};
    c.spec.op = op;
    c.spec.first = first;
    c.spec.second = second;
    c.spec.percentage = percentage;
    c.spec.mode = mode;
    return c;
}

}  // namespace

TEST_F(MidiEdit, EachOperationChangesEachKindOfEventWithinItsRange)
{
    // Scale takes hundredths of a percent: 5000 halves 101 to 50.5, which rounds to 51. The wheel
    // is 14 bits wide with data2 as its upper seven, so 0 and 64 make 8192, its centre, and
    // scaling works on the distance from there. At 300 percent the centre stays put, 0x7F with
    // 0x7D (16127) runs past the top and stops at 0x3FFF, and 0x10 (2048) stops at 0. The program
    // case uses the low seven bits of 0x0110: 0x10 + 5 = 0x15.
    const std::vector<OperationCase> cases = {
        Case("add never goes below 0", 0xB0, MidiEditOp::Add, -50, 0, 0, 7, 30, 0),
        Case("add stops at 127", 0xB0, MidiEditOp::Add, 200, 0, 0, 7, 100, 127),
        Case("add to a program", 0xC0, MidiEditOp::Add, 5, 0, 0, 0x0110, 0, 0x15),
        Case("add to pressure", 0xD0, MidiEditOp::Add, -10, 0, 0, 40, 0, 30),
        Case("add to the wheel stops at 0x3FFF", 0xE0, MidiEditOp::Add, 20000, 0, 0, 0, 64, 0x3FFF),
        Case("scale halves a controller", 0xB0, MidiEditOp::Scale, 0, 0, 5000, 7, 101, 51),
        Case("scale a centred wheel", 0xE0, MidiEditOp::Scale, 0, 0, 30000, 0, 64, 8192),
        Case("scale the wheel up to its top", 0xE0, MidiEditOp::Scale, 0, 0, 30000, 0x7F, 0x7D, 0x3FFF),
        Case("scale the wheel down to its bottom", 0xE0, MidiEditOp::Scale, 0, 0, 30000, 0, 0x10, 0),
        Case("changing ramp on a centred wheel", 0xE0, MidiEditOp::Ramp, 300, 300, 0, 0, 64, 8192, 1),
        Case("changing ramp holds the wheel's top", 0xE0, MidiEditOp::Ramp, 300, 300, 0, 0x7F, 0x7D, 0x3FFF, 1),
        Case("limit from above", 0xB0, MidiEditOp::Limit, 10, 90, 0, 7, 100, 90),
        Case("limit from below", 0xB0, MidiEditOp::Limit, 10, 90, 0, 7, 3, 10),
    };
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Deletes from the last event to the first, so that removing one does not shift the index
        // of those still to go.
        for (int16_t i = CountMidiExpressions(1, 1); i > 0; --i)
            DeleteMidiExpression(1, 1, int16_t(i - 1));
        AddEvent(1, 1, 512, c.status, c.data1, c.data2);
        AddEvent(1, 1, 512, 0xB0, 10, 50);  // another controller inside the selection
        // The edit gets a copy, so c.spec remains as it was to pick out the events afterwards.
        MidiEditSpec spec = c.spec;
        ApplyMidiEditToRegion(EREGION(kScoreIUList, 1, 1, 0, 1, 1, kEndOfMeasure), spec, nullptr);
        const std::vector<Event> seen = Events(1, 1, c.spec);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].value, c.expected);
        EXPECT_EQ(Events(1, 1, Controller(10)), (std::vector<Event>{{512, 50}})) << "another controller";
    }
}

TEST_F(MidiEdit, ACreatingRampOverAQuarterPlacesEveryValueStep)
{
    MidiEditSpec spec = Controller(7);
    spec.op = MidiEditOp::Ramp;
    spec.first = 0;
    spec.second = 127;
    spec.step = 1;
    // The region's end is inclusive, so 1023 makes the ramp 1024 long. Value k belongs at 1024 k /
    // 127, rounded to the nearest place: 1 falls at 8, 2 at 16 and 126 at 1016. Value 127 would
    // need 1024, one past the region.
    ApplyMidiEditToRegion(EREGION(kScoreIUList, 1, 1, 0, 1, 1, 1023), spec, nullptr);
    std::vector<Event> expected = {{0, 0}};
    for (int k = 1; k <= 126; ++k)
        expected.push_back({int32_t((1024 * k + 63) / 127), k});
    EXPECT_EQ(Events(1, 1, Controller(7)), expected) << "127 falls on the end and is not placed";
}

TEST_F(MidiEdit, ARampOfMoreStepsThanVduNeverRepeatsAPlace)
{
    MidiEditSpec spec = Controller(7);
    spec.op = MidiEditOp::Ramp;
    spec.first = 0;
    spec.second = 127;
    spec.step = 1;
    // The ramp has 127 steps but only 64 places, about two values to each. Values must be left
    // out, not stacked on one place, and those that remain must still never fall.
    ApplyMidiEditToRegion(EREGION(kScoreIUList, 1, 1, 0, 1, 1, 63), spec, nullptr);
    const std::vector<Event> seen = Events(1, 1, Controller(7));
    ASSERT_GT(seen.size(), 32u);
    std::set<int32_t> places;
    for (const Event& e : seen) {
        EXPECT_TRUE(places.insert(e.time).second) << "twice at " << e.time;
        EXPECT_LT(e.time, 64);
    }
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i].value, seen[i - 1].value);
}

TEST_F(MidiEdit, ARampOfEqualEndsPlacesOnlyItsStart)
{
    MidiEditSpec spec = Controller(7);
    spec.op = MidiEditOp::Ramp;
    spec.first = 64;
    spec.second = 64;
    spec.step = 1;
    // With no distance between the two ends there is no further step to place, so the second
    // measure stays empty even though the region covers it.
    ApplyMidiEditToRegion(EREGION(kScoreIUList, 1, 1, 0, 1, 2, kEndOfMeasure), spec, nullptr);
    EXPECT_EQ(Events(1, 1, Controller(7)), (std::vector<Event>{{0, 64}}));
    EXPECT_TRUE(Events(1, 2, Controller(7)).empty());
}

TEST_F(MidiEdit, ARampWithoutAStepPlacesOnlyItsStartAndEnds)
{
    MidiEditSpec spec = Controller(7);
    spec.op = MidiEditOp::Ramp;
    spec.first = 0;
    spec.second = 127;
    spec.step = 0;
    // A step of 0 leaves no points between the ends. The end value belongs at 1024, just outside a
    // region that closes at 1023, so the start alone remains.
    ApplyMidiEditToRegion(EREGION(kScoreIUList, 1, 1, 0, 1, 1, 1023), spec, nullptr);
    EXPECT_EQ(Events(1, 1, Controller(7)), (std::vector<Event>{{0, 0}}));
}

TEST_F(MidiEdit, ARampOverTwoStavesGivesBothTheSamePoints)
{
    MidiEditSpec spec = Controller(7);
    spec.op = MidiEditOp::Ramp;
    spec.first = 0;
    spec.second = 100;
    spec.step = 10;
    // The ramp runs over 8192, two measures, and ten steps put a point about every 819. Value 50
    // falls on 4096, the start of measure 2, and 90 near 7373. Staff 2 must repeat these points
    // and not continue the ramp where staff 1 stopped.
    ApplyMidiEditToRegion(EREGION(kScoreIUList, 1, 1, 0, 2, 2, kEndOfMeasure), spec, nullptr);
    for (int16_t m = 1; m <= 2; ++m) {
        SCOPED_TRACE(m);
        EXPECT_FALSE(Events(1, m, Controller(7)).empty());
        EXPECT_EQ(Events(2, m, Controller(7)), Events(1, m, Controller(7)));
    }
    const std::vector<Event> second = Events(1, 2, Controller(7));
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.back().value, 90) << "100 falls on the end of the ramp";
}

TEST_F(MidiEdit, SetInTheWindowMakesOneEventPerSpanStartingInTheMeasure)
{
    AddMeasureItems(3);
    // Spans are in pixels, and the unused places of the array are zero. The second span crosses
    // from measure 1 into measure 2, which is what the one-event rule is tested on.
    const SpanRange spans[kMaxMidiSpans] = {{10, 30}, {50, 150}, {160, 180}};
    AddEvent(1, 1, 600, 0xB0, 7, 5);   // under the first span: replaced
    AddEvent(1, 1, 1600, 0xB0, 7, 6);  // between the spans: kept
    MidiEditSpec spec = Controller(7);
    spec.op = MidiEditOp::Set;
    spec.first = 99;
    spec.StartCommand(0);
    TIMESIG timeSig;
    TIMESIG::SetDefault(&timeSig);
    // One call for each measure, with a region clipped to it and that measure's own item, which
    // gives the edges for turning pixels into places.
    for (int16_t m = 1; m <= 3; ++m) {
        EREGION part(kScoreIUList, 1, m, 0, 1, m, kEndOfMeasure);
        ApplyMidiEdit(part, spec, false, FindMidiMeasureItem(m), 0, spans, kMaxMidiSpans, nullptr);
    }
    // x to VDU: 100 pixels are the measure's 4096.
    EXPECT_EQ(Events(1, 1, Controller(7)), (std::vector<Event>{{410, 99}, {1600, 6}, {2048, 99}}));
    // Pixel 160 lies 60 into measure 2, which is 2457.6 and rounds to 2458.
    EXPECT_EQ(Events(1, 2, Controller(7)), (std::vector<Event>{{2458, 99}})) << "the second span began before";
    EXPECT_TRUE(Events(1, 3, Controller(7)).empty());
}

TEST_F(MidiEdit, ARampInTheWindowPlacesPointsInsideTheSpanOnly)
{
    AddMeasureItems(2);
    const SpanRange spans[kMaxMidiSpans] = {{0, 50}};
    MidiEditSpec spec = Controller(7);
    spec.op = MidiEditOp::Ramp;
    spec.first = 0;
    spec.second = 100;
    spec.step = 10;
    spec.StartCommand(2048);  // the span: half of measure 1
    TIMESIG timeSig;
    TIMESIG::SetDefault(&timeSig);
    for (int16_t m = 1; m <= 2; ++m) {
        EREGION part(kScoreIUList, 1, m, 0, 1, m, kEndOfMeasure);
        ApplyMidiEdit(part, spec, false, FindMidiMeasureItem(m), 0, spans, kMaxMidiSpans, nullptr);
        // Tells the ramp how far the next measure lies from its start, so that a ramp over several
        // measures runs on. Here measure 2 begins at 4096, past the ramp's length of 2048, and
        // gets no points.
        spec.spanOffset += timeSig.GetMeasureDuration();
    }
    std::vector<Event> expected = {{0, 0}};
    // The ramp is 2048 long, so value v belongs at 2048 v / 100, rounded: 10 falls at 205 and 90
    // at 1843.
    for (int v = 10; v <= 90; v += 10)
        expected.push_back({int32_t((2048 * v + 50) / 100), v});
    EXPECT_EQ(Events(1, 1, Controller(7)), expected) << "100 falls on the span's end, outside it";
    EXPECT_TRUE(Events(1, 2, Controller(7)).empty());
}

TEST_F(MidiEdit, APointAtTheRegionsExactEndIsSelected)
{
    MeasRange range;
    // Positions compare by measure first and then by place within it. Place 4000 of measure 1 is
    // therefore inside although 4000 is more than the end's 512, and the start of measure 3 is
    // outside.
    range.Init(MeasPos(1, 512), MeasPos(2, 512));
    EXPECT_TRUE(range.Contains(MeasPos(1, 512)));
    EXPECT_TRUE(range.Contains(MeasPos(2, 512)));
    EXPECT_TRUE(range.Contains(MeasPos(1, 4000)));
    EXPECT_FALSE(range.Contains(MeasPos(1, 511)));
    EXPECT_FALSE(range.Contains(MeasPos(2, 513)));
    EXPECT_FALSE(range.Contains(MeasPos(3, 0)));

    AddEvent(1, 2, 512, 0xB0, 7, 40);
    AddEvent(1, 2, 513, 0xB0, 7, 40);
    MidiEditSpec spec = Controller(7);
    spec.op = MidiEditOp::Add;
    spec.first = 1;
    // The same rule through the edit: the event on the region's end at 512 goes from 40 to 41, and
    // the one a single unit later is left alone.
    ApplyMidiEditToRegion(EREGION(kScoreIUList, 1, 1, 512, 1, 2, 512), spec, nullptr);
    EXPECT_EQ(Events(1, 2, Controller(7)), (std::vector<Event>{{512, 41}, {513, 40}}));
}

TEST_F(MidiEdit, ATempoEditOverTwoStavesChangesEachMeasureOnce)
{
    for (int16_t m = 1; m <= 2; ++m)
        ASSERT_GE(SaveTempoRecord(TempoDef(0, kSixtyPerMinute, 1000, 0), m, -1), 0);
    MidiEditSpec spec = MidiEditSpec::ForView(kMidiViewTempo, 0, 0);
    spec.op = MidiEditOp::Add;
    spec.tempoFirst = 1000;
    // Tempo records belong to the measure and not to a staff. The start rate reads as 6000
    // hundredths, so one pass gives 7000. A pass for each of the two staves would give 8000.
    ApplyMidiEditToRegion(EREGION(kScoreIUList, 1, 1, 0, 2, 2, kEndOfMeasure), spec, nullptr);
    TIMESIG timeSig;
    TIMESIG::SetDefault(&timeSig);
    for (int16_t m = 1; m <= 2; ++m) {
        ASSERT_EQ(TempoDef::Count(m), 1);
        EXPECT_EQ(TempoRecordBeatRate(TempoDef(m, 0), timeSig), 7000) << "measure " << m;
    }
}

TEST_F(MidiEdit, ATempoRampFallsOnTheLineAndClearingTakesItAway)
{
    MidiEditSpec spec = MidiEditSpec::ForView(kMidiViewTempo, 0, 0);
    spec.op = MidiEditOp::Ramp;
    spec.tempoFirst = 6000;
    spec.tempoSecond = 12000;
    spec.tempoStep = 1000;
    const EREGION region(kScoreIUList, 1, 1, 0, 1, 2, kEndOfMeasure);
    ApplyMidiEditToRegion(region, spec, nullptr);
    TIMESIG timeSig;
    TIMESIG::SetDefault(&timeSig);
    // Collects the places counted from the start of measure 1, so that the points of both measures
    // can be compared on one line.
    std::vector<std::pair<int32_t, int32_t>> seen;
    for (int16_t m = 1; m <= 2; ++m)
        for (int16_t i = 0; i < TempoDef::Count(m); ++i) {
            const TempoDef record(m, i);
            seen.push_back({(m - 1) * 4096 + record.eldur, TempoRecordBeatRate(record, timeSig)});
        }
    // Six steps of 1000 over 8192 lie 1365.33 apart, and each place is rounded from the exact
    // line, not added up from rounded steps: 2730.67 gives 2731 and 6826.67 gives 6827. The final
    // 12000 would fall on 8192, outside the region.
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {0, 6000}, {1365, 7000}, {2731, 8000}, {4096, 9000}, {5461, 10000}, {6827, 11000}};
    EXPECT_EQ(seen, expected);
    for (int16_t m = 1; m <= 2; ++m) {
        // ClearMidiData is given one measure at a time here, so the region is clipped to each
        // measure first.
        EREGION part;
        ASSERT_TRUE(part.ClipToMeasure(region, m));
        ClearMidiData(part, spec, nullptr, 0, true);
        EXPECT_EQ(TempoDef::Count(m), 0);
    }
}

TEST_F(MidiEdit, ACopyPutsTheViewsEventsAtTheDestinationOnly)
{
    AddEvent(1, 1, 100, 0xB0, 7, 30);
    AddEvent(1, 1, 200, 0xB0, 10, 40);
    AddEvent(1, 2, 300, 0xB0, 7, 50);
    STVMUSICPOINT to;
    to.slot = 2;
    to.measure = 5;
    // The region's first measure lands on the destination's measure and the next follows it, so
    // measures 1 and 2 go to 5 and 6. Each event keeps its place within the measure.
    CopyMidiData(EREGION(kScoreIUList, 1, 1, 0, 1, 2, kEndOfMeasure), to, Controller(7));
    EXPECT_EQ(Events(2, 5, Controller(7)), (std::vector<Event>{{100, 30}}));
    EXPECT_EQ(Events(2, 6, Controller(7)), (std::vector<Event>{{300, 50}}));
    EXPECT_TRUE(Events(2, 5, Controller(10)).empty()) << "another controller is not the view's";
    EXPECT_EQ(Events(1, 1, Controller(7)), (std::vector<Event>{{100, 30}})) << "the source stays";
}

TEST_F(MidiEdit, TypedHundredthsRoundHalfAwayFromZero)
{
    EXPECT_EQ(RoundHundredths(120.5f), 12050);
    EXPECT_EQ(RoundHundredths(99.5f), 9950);
    // -2.505 is -250.5 hundredths and goes to -251, away from zero. Adding a half and rounding
    // down would give -250, so negative input needs its own direction.
    EXPECT_EQ(RoundHundredths(-2.505f), -251);
    EXPECT_EQ(RoundHundredths(0.0f), 0);
}

}  // namespace midi_edit_test
