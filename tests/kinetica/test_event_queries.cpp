/*
 * Exercises the queries that answer what is in force at a point of the score: tempo, controller
 * values, span values, technique states, links between spans and lookups of marks and definitions.
 * A test builds a small score with ModelBuilder, appends events to the shared kn::Model() through
 * the Add helpers below, and then asks the query functions, which read that same model. The
 * helpers append without sorting, so the order of the calls is the order of the list. Two larger
 * tests fill the lists through the library's own insertion instead and check lookups in ordered
 * tables.
 */
#include <gtest/gtest.h>

#include "kinetica/model/event_lists.h"
#include "kinetica/model/event_queries.h"
#include "model_building.h"

namespace test_event_queries {

using model_building::ModelBuilder;
namespace kn = kinetica;

// Writes straight into items[count] without growing the array, so the model must already have room
// there. The index is the count before the increment, which makes the first tempo index 0. The
// event is reset first because the slot may hold data from earlier use.
void AddTempo(int16_t measure, int32_t position, int32_t count, int16_t unit, uint16_t flags = 0)
{
    kn::ModelArray<kn::TempoEvent>& tempos = kn::Model().tempos;
    kn::TempoEvent& event = tempos.items[size_t(tempos.count)];
    event = kn::TempoEvent{};
    event.index = tempos.count++;
    event.measure = measure;
    event.position = position;
    event.tempoCount = count;
    event.beatUnit = unit;
    event.kind = kn::kTempoChange;
    event.flags = flags;
}

// The event also gets an entry in controllerOrder equal to its own index, so the sorted order is
// simply the order of the calls. Callers therefore add events by slot, then measure, then
// position. The known count and the sorted flag of the order table are left untouched here.
void AddController(int16_t slot, int16_t measure, int32_t position, int16_t kind, int16_t value)
{
    kn::InterpretationModel& model = kn::Model();
    kn::ControllerEvent& event = model.controllers.items[size_t(model.controllers.count)];
    event = kn::ControllerEvent{};
    event.index = model.controllers.count;
    event.staffSlot = slot;
    event.measure = measure;
    event.position = position;
    event.kind = kind;
    event.value = value;
    model.controllerOrder[size_t(model.controllers.count)] = model.controllers.count;
    ++model.controllers.count;
}

// Returns a reference into the model so that a test can fill in the end afterwards. As this helper
// does not resize the list, earlier references survive further calls to it. An unqualified AddSpan
// in these tests means this helper, while kn::AddSpan is the library's insertion with its own
// parameter order.
kn::SpanEvent& AddSpan(int16_t slot, int16_t measure, int32_t position, int16_t code, int32_t flags)
{
    kn::ModelArray<kn::SpanEvent>& spans = kn::Model().spans;
    kn::SpanEvent& span = spans.items[size_t(spans.count)];
    span = kn::SpanEvent{};
    span.index = spans.count++;
    span.staffSlot = slot;
    span.measure = measure;
    span.position = position;
    span.code = code;
    span.flags = flags;
    return span;
}

// The kind starts as a technique mark, and tests that need another kind overwrite it through the
// returned reference.
kn::MarkEvent& AddTechniqueMark(int16_t slot, int16_t measure, int32_t position, int16_t code)
{
    kn::ModelArray<kn::MarkEvent>& marks = kn::Model().marks;
    kn::MarkEvent& mark = marks.items[size_t(marks.count)];
    mark = kn::MarkEvent{};
    mark.index = marks.count++;
    mark.kind = kn::kMarkTechnique;
    mark.staffSlot = slot;
    mark.measure = measure;
    mark.position = position;
    mark.techniqueCode = code;
    return mark;
}

// Tempos are counted in eighths per minute, so the fallback of 120 equals 60 quarters. It holds
// for the fixed-only question too.
TEST(EventQueries, AnEmptyTempoListReadsAsOneHundredTwentyEighths)
{
    ModelBuilder build(1, 2);
    EXPECT_EQ(kn::TempoCountAt(2, 100, false), 120);
    EXPECT_EQ(kn::TempoCountAt(1, 0, true), 120);
}

// A beat unit of 1024 is two eighths of 512, so 120 beats read as 240 eighths and 60 as 120, while
// 90 beats of 512 stay 90.
TEST(EventQueries, TheTempoInForceIsTheLastChangeAtOrBeforeThePoint)
{
    ModelBuilder build(1, 4);
    AddTempo(1, 0, 120, 1024, kn::kTempoFixed);
    AddTempo(2, 2048, 60, 1024);
    AddTempo(3, 0, 90, 512);
    struct Case {
        int16_t measure;
        int32_t position;
        bool fixedOnly;
        int32_t eighths;
    };
    // Positions 2047 and 2048 sit on either side of the second change, which counts from its own
    // position on. The last case asks for fixed tempos only, so it passes over the two later
    // changes and goes back to the first one's 240.
    const Case cases[] = {{1, 0, false, 240}, {2, 2047, false, 240}, {2, 2048, false, 120},
                          {3, 0, false, 90},  {4, 0, true, 240}};
    for (const Case& c : cases)
        EXPECT_EQ(kn::TempoCountAt(c.measure, c.position, c.fixedOnly), c.eighths) << c.measure << ":" << c.position;
    // Both ends of the range are open: the changes at 1:0 and 2:2048 lie on its borders and do not
    // count. Moving the end to 2049 brings the second change inside.
    EXPECT_TRUE(kn::NoTempoChangeInside(1, 0, 2, 2048));
    EXPECT_FALSE(kn::NoTempoChangeInside(1, 0, 2, 2049));
    // The change at 2:2048 comes too late for the start of measure 2, so index 0 still holds
    // there. The change at 3:0 counts for its own measure.
    EXPECT_EQ(kn::MeasureStartTempoIndex(2), 0);
    EXPECT_EQ(kn::MeasureStartTempoIndex(3), 2);
}

TEST(EventQueries, AnticipationConvertsMillisecondsAtTheTempoInForce)
{
    ModelBuilder build(1, 2);
    AddTempo(1, 0, 120, 1024);
    EXPECT_EQ(kn::AnticipationInVdu(1, 1024, 0), 0);
    // 240 eighths of 512 VDU in 60000 ms make 2.048 VDU per ms, so 100 ms are 204.8, cut to 204.
    EXPECT_EQ(kn::AnticipationInVdu(1, 1024, 100), 204);
}

// The distance is first measured at the tempo of the point itself. From 2:200 a reach of 409 would
// cross the change at 100, so the whole distance is taken at the earlier 120 eighths: 1.024 VDU
// per ms, or 102. From 2:1000 the same reach stops at 591, after the change, and 409 stands.
TEST(EventQueries, AnticipationReachingBackPastATempoChangeUsesTheTempoBefore)
{
    ModelBuilder build(1, 2);
    AddTempo(1, 0, 60, 1024);
    AddTempo(2, 100, 240, 1024);
    // 100 ms at 480 eighths per minute is 409 VDU: past the change at 100.
    EXPECT_EQ(kn::AnticipationInVdu(2, 200, 100), 102);
    EXPECT_EQ(kn::AnticipationInVdu(2, 1000, 100), 409);
}

// The value 90 is the first entry of the order table and is never found, so the question at 1:512
// gives -1, the answer for no value. Staff 2 has its event later in the table, so its 20 is found.
TEST(EventQueries, ControllerValuesSkipTheFirstSortedEvent)
{
    ModelBuilder build(2, 2);
    AddController(1, 1, 0, 3, 90);
    AddController(1, 1, 1024, 3, 70);
    AddController(1, 2, 0, 9, 50);
    AddController(2, 1, 0, 3, 20);
    EXPECT_EQ(kn::ControllerValueAt(1, 1, 512, 3), -1);
    EXPECT_EQ(kn::ControllerValueAt(1, 2, 0, 3), 70);
    EXPECT_EQ(kn::ControllerValueAt(1, 2, 0, 9), 50);
    EXPECT_EQ(kn::ControllerValueAt(2, 2, 0, 3), 20);
}

// In a table kept in order by the insertion, the value at a point is the
// last of its kind on the staff up to the point, as a walk over the whole
// table finds it.
TEST(EventQueries, ControllerValuesOfAnOrderedTableOfManyStavesAreTheLastOfTheirKindUpToThePoint)
{
    constexpr int16_t kStaves = 500;
    ModelBuilder build(kStaves, 3);
    kn::InterpretationModel& model = kn::Model();
    for (int16_t s = 1; s <= kStaves; ++s) {
        for (int16_t m = 1; m <= 3; ++m) {
            kn::ControllerEvent e;
            e.staffSlot = s;
            e.measure = m;
            e.position = 100;
            e.kind = 3;
            // The value encodes staff and measure, so a hit on a wrong event shows up. Staff 250
            // in measure 2 gives 50 + 2 = 52.
            e.value = int16_t(s % 100 + m);
            kn::InsertControllerEvent(model, &e, 0);
            e.kind = 9;
            e.position = 200;
            e.value = int16_t(m);
            kn::InsertControllerEvent(model, &e, 0);
        }
    }
    // The lookups below are meant for a table known to be sorted through its last event, so the
    // test stops here if the insertion did not keep it that way.
    ASSERT_EQ(model.controllerOrderKnownCount, model.controllers.count);
    ASSERT_TRUE(model.controllerOrderSorted);
    EXPECT_EQ(kn::ControllerValueAt(1, 1, 100, 3), -1) << "the table's first event is not looked at";
    EXPECT_EQ(kn::ControllerValueAt(1, 1, 200, 9), 1);
    // One position before the staff's first event the answer must not slip back to the events of
    // staff 1, which stand just before it in the table.
    EXPECT_EQ(kn::ControllerValueAt(2, 1, 99, 3), -1);
    EXPECT_EQ(kn::ControllerValueAt(2, 1, 100, 3), 3);
    EXPECT_EQ(kn::ControllerValueAt(250, 2, 150, 3), 52);
    // The kind 9 event of measure 2 stands at 200, after the point at 150, so the value 1 of
    // measure 1 is still in force.
    EXPECT_EQ(kn::ControllerValueAt(250, 2, 150, 9), 1);
    EXPECT_EQ(kn::ControllerValueAt(250, 3, 0, 3), 52);
    EXPECT_EQ(kn::ControllerValueAt(kStaves, 3, 4096, 3), 3);
    EXPECT_EQ(kn::ControllerValueAt(kStaves, 3, 4096, 9), 3);
    EXPECT_EQ(kn::ControllerValueAt(kStaves, 3, 4096, 5), -1) << "a kind the staff has none of";
    EXPECT_EQ(kn::ControllerValueAt(int16_t(kStaves + 1), 1, 4096, 3), -1);
}

// SpanValueAt takes the measure before the slot, the reverse of ControllerValueAt. Slot 2 has its
// span in measure 2, so at 1:1024 it has no value yet, and the span of slot 1 must not be taken
// instead.
TEST(EventQueries, ASlotWithSpansOnlyAfterThePointHasNoSpanValue)
{
    ModelBuilder build(2, 2);
    AddSpan(1, 1, 0, 106, 1);
    AddSpan(2, 2, 0, 102, 1);
    // Starts at a value no answer uses, to show that a failed search also writes the index,
    // setting it to 0. A caller has to look at the -1, because 0 is a real place as well.
    int32_t index = 7;
    EXPECT_EQ(kn::SpanValueAt(1, 2, 1024, index), -1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(kn::SpanValueAt(2, 2, 0, index), 102);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(kn::SpanValueAt(2, 1, 0, index), 106);
}

// In a span list kept in start order by the insertion, the value at a
// point is the code of the staff's last span with a kind starting up to
// the point, and its place, as a walk over the whole list finds them.
TEST(EventQueries, SpanValuesOfAnOrderedListOfManyStavesAreTheLastSpanWithAKindUpToThePoint)
{
    constexpr int16_t kStaves = 300;
    ModelBuilder build(kStaves, 3);
    kn::InterpretationModel& model = kn::Model();
    for (int16_t s = 1; s <= kStaves; ++s) {
        for (int16_t m = 1; m <= 3; ++m) {
            // The flag bit 1 gives the first span its kind. The second span of the measure has no
            // flags, and its code 999 must not come back from a lookup.
            kn::AddSpan(model, m, s, 100, int16_t(s % 50 + m), 1, 0);
            kn::AddSpan(model, m, s, 200, 999, 0, 0);
        }
    }
    ASSERT_EQ(model.spansKnownCount, model.spans.count);
    ASSERT_TRUE(model.spansSorted);
    int32_t index = 7;
    EXPECT_EQ(kn::SpanValueAt(1, 1, 99, index), -1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(kn::SpanValueAt(1, 1, 100, index), 2);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(kn::SpanValueAt(2, 150, 250, index), 2) << "the span without a kind is passed over";
    // A staff has six spans, two per measure, so staff 150 begins at (150 - 1) * 6 = 894. Its span
    // with a kind in measure 2 is the third of them, at 896.
    EXPECT_EQ(index, (150 - 1) * 6 + 2);
    EXPECT_EQ(kn::SpanValueAt(3, 150, 4096, index), 3);
    EXPECT_EQ(index, (150 - 1) * 6 + 4);
    EXPECT_EQ(kn::SpanValueAt(3, kStaves, 4096, index), 3);
    EXPECT_EQ(index, (kStaves - 1) * 6 + 4);
    EXPECT_EQ(kn::SpanValueAt(1, 2, 50, index), -1) << "the staff before has spans, this one none yet";
    EXPECT_EQ(index, 0);
    EXPECT_EQ(kn::SpanValueAt(3, int16_t(kStaves + 1), 4096, index), -1);
}

// Measures here are 4096 long, so an end at 5096 in measure 1 becomes 1000 in measure 2.
TEST(EventQueries, ASpanEndIsCarriedIntoLaterMeasuresButNotPastTheChunk)
{
    ModelBuilder build(1, 3);
    kn::SpanEvent span{};
    span.endMeasure = 1;
    span.endPosition = 4096 + 1000;
    kn::CarryEndIntoMeasure(span);
    EXPECT_EQ(span.endMeasure, 2);
    EXPECT_EQ(span.endPosition, 1000);
    span.endMeasure = 2;
    span.endPosition = 50000;
    kn::CarryEndIntoMeasure(span);
    // Measure 3 is the last one, so the carry stops after one step. The position keeps the
    // remaining 45904 even though that is longer than a measure.
    EXPECT_EQ(span.endMeasure, 3);
    EXPECT_EQ(span.endPosition, 50000 - 4096);
}

// The end of a is 2:100 and the end of b is 3:0. Comparing positions alone would put a after b.
TEST(EventQueries, SpanEndsCompareMeasureFirst)
{
    ModelBuilder build(1, 3);
    kn::SpanEvent a{};
    a.measure = 1;
    a.endMeasure = 2;
    a.endPosition = 100;
    kn::SpanEvent b{};
    b.measure = 2;
    b.position = 0;
    b.endMeasure = 3;
    b.endPosition = 0;
    EXPECT_TRUE(kn::EndsInside(a, b));
    EXPECT_FALSE(kn::EndsBeforeStartOf(a, b));
    EXPECT_TRUE(kn::EndsBeforeEndOf(a, b));
    // An end measure of 0 lies before any real measure, so a span without an end counts as ending
    // before b starts.
    a.endMeasure = 0;
    EXPECT_TRUE(kn::EndsBeforeStartOf(a, b));
}

// The three states read different codes from one list of marks: 103 answers for the mute, 61 for
// the bowing although 106 came earlier, and 1000 for the custom text. Where a slot has no mark of
// the sort, the answer is a default code, 60 for the custom text and 101 for the mute.
TEST(EventQueries, TechniqueStatesFollowTheMarksOfTheSlot)
{
    ModelBuilder build(2, 2);
    build.Note(1, 0, 4096, 60);
    const int32_t note = build.Note(2, 2048, 2048, 62);
    const int32_t other = build.Entry(2, 2, 0, 2048, 2048, {62});
    AddTechniqueMark(1, 1, 0, 103);
    AddTechniqueMark(1, 1, 0, 106);
    AddTechniqueMark(1, 2, 0, 61);
    AddTechniqueMark(2, 1, 0, 1000);
    EXPECT_EQ(kn::MuteStateAt(note, false), 103);
    EXPECT_EQ(kn::MuteStateAt(note, true), 0);
    EXPECT_EQ(kn::BowingStateAt(note), 61);
    EXPECT_EQ(kn::CustomTextStateAt(note), 60);
    EXPECT_EQ(kn::CustomTextStateAt(other), 1000);
    EXPECT_EQ(kn::MuteStateAt(other, false), 101);
}

// Slot 1 has the string bit 0x1000 and slot 2 does not, so the same code 106 flags notes on the
// first alone. The 61 at 2048 ends the first range and the 106 in measure 2 opens a second. The
// entry of three pitches lies under a 106 and is still expected without the flag.
TEST(EventQueries, NotesUnderAPizzicatoOfAStringStaffAreMarked)
{
    ModelBuilder build(2, 2);
    build.Cell(1, 1).staff.instrumentBits = 0x1000;
    const int32_t plucked = build.Note(1, 0, 1024, 60);
    const int32_t chord = build.Entry(1, 1, 0, 1024, 1024, {60, 64, 67});
    const int32_t bowed = build.Note(1, 2048, 2048, 62);
    const int32_t secondRange = build.Note(2, 0, 4096, 62);
    const int32_t wind = build.Entry(2, 1, 0, 0, 4096, {72});
    AddTechniqueMark(1, 1, 0, 106);
    AddTechniqueMark(1, 1, 1024, 106);
    AddTechniqueMark(1, 1, 2048, 61);
    AddTechniqueMark(1, 2, 0, 106);
    AddTechniqueMark(2, 1, 0, 106);
    kn::MarkTechniqueRanges();
    auto flagged = [](int32_t i) { return (kn::Model().notes.items[size_t(i)].articulationFlags & 0x4) != 0; };
    EXPECT_TRUE(flagged(plucked));
    EXPECT_FALSE(flagged(chord));
    EXPECT_FALSE(flagged(bowed));
    EXPECT_TRUE(flagged(secondRange));
    EXPECT_FALSE(flagged(wind));
}

// Places the span on slot 1 with code 0. An end measure of 0 stands for a span that has no end
// yet.
kn::SpanEvent& SpanFromTo(int16_t measure, int32_t position, int16_t endMeasure, int32_t endPosition, int32_t flags)
{
    kn::SpanEvent& span = AddSpan(1, measure, position, 0, flags);
    span.endMeasure = endMeasure;
    span.endPosition = endPosition;
    return span;
}

// The current span is handed over by value and is not part of the model's list, so its start stays
// at zero.
kn::SpanEvent CurrentEndingAt(int16_t measure, int32_t position)
{
    kn::SpanEvent current{};
    current.staffSlot = 1;
    current.endMeasure = measure;
    current.endPosition = position;
    return current;
}

// The missing end is copied from the current span at 2:0, and the length is worked out anew: from
// 1:0 to 2:0 is one measure of 4096.
TEST(EventQueries, ASpanWithoutAnEndTakesTheCurrentSpansEnd)
{
    ModelBuilder build(1, 3);
    SpanFromTo(1, 0, 0, 0, kn::kSpanRising);
    uint32_t result = 0;
    EXPECT_EQ(kn::LinkSpanEnd(0, CurrentEndingAt(2, 0), result, 0), 0);
    const kn::SpanEvent& s = kn::Model().spans.items[0];
    EXPECT_EQ(result, kn::kLinkOpenEnd);
    EXPECT_EQ(s.endMeasure, 2);
    EXPECT_EQ(s.endPosition, 0);
    EXPECT_NE(s.flags & kn::kSpanEndsWithCurrent, 0);
    EXPECT_EQ(s.length, 4096);
}

// The second span starts 1024 after the first one's end, exactly where the current span ends. The
// first then takes over the second's end at 2:1024, so its length becomes 5120 and it no longer
// counts as open.
TEST(EventQueries, ASpanEndJoinsAKindedSpanStartingCloseAfterIt)
{
    ModelBuilder build(1, 3);
    SpanFromTo(1, 0, 1, 2048, 0);
    SpanFromTo(1, 3072, 2, 1024, 1);
    uint32_t result = 0;
    EXPECT_EQ(kn::LinkSpanEnd(0, CurrentEndingAt(1, 3072), result, 0), 1);
    const kn::SpanEvent& s = kn::Model().spans.items[0];
    EXPECT_EQ(result & kn::kLinkOpenEnd, 0u);
    EXPECT_EQ(s.endMeasure, 2);
    EXPECT_EQ(s.endPosition, 1024);
    EXPECT_EQ(s.length, 4096 + 1024);
}

// The rising span is cut back from 2:0 to 1:2048, where the falling one starts. Both spans must
// carry the paired flag, and the first also records the index of its partner.
TEST(EventQueries, ARisingSpanPairsWithTheFallingOneInsideIt)
{
    ModelBuilder build(1, 3);
    SpanFromTo(1, 0, 2, 0, kn::kSpanEndFromNext | kn::kSpanRising);
    SpanFromTo(1, 2048, 2, 0, kn::kSpanFalling);
    uint32_t result = 0;
    EXPECT_EQ(kn::LinkSpanEnd(0, CurrentEndingAt(2, 0), result, 0), 0);
    const kn::SpanEvent& s = kn::Model().spans.items[0];
    EXPECT_EQ(result, kn::kLinkNextFalls | kn::kLinkCloseToNext | kn::kLinkOpenEnd);
    EXPECT_EQ(s.endMeasure, 1);
    EXPECT_EQ(s.endPosition, 2048);
    EXPECT_EQ(s.mergedWith, 1);
    EXPECT_NE(s.flags & kn::kSpanPaired, 0);
    EXPECT_NE(kn::Model().spans.items[1].flags & kn::kSpanPaired, 0);
}

// A key of 0 and an index past the end both answer 0 rather than fail. The expression at 1:512
// holds from there on, so it is found at 2:0 but not at 1:0.
TEST(EventQueries, MarksAreFoundByKeyAndFollowInsertedNotes)
{
    ModelBuilder build(2, 2);
    const int32_t note = build.Note(2, 1024, 1024, 60);
    kn::MarkEvent& technique = AddTechniqueMark(1, 1, 0, 106);
    technique.flags = kn::kMarkActiveTechnique;
    technique.key = 5;
    kn::MarkEvent& expression = AddTechniqueMark(1, 1, 512, 0);
    expression.kind = kn::kMarkAttachedExpression;
    expression.value1 = 33;
    kn::MarkEvent& byNote = AddTechniqueMark(2, 1, 0, 0);
    byNote.kind = 25;
    // With this word the two positions are note indices, not places in a measure. Inserting 2
    // notes at index 3 moves the 4 to 6 and leaves the 2, while the expression's real position 512
    // must not move.
    byNote.passWord = kn::kMarkHoldsNoteIndices;
    byNote.position = 4;
    byNote.endPosition = 2;
    EXPECT_EQ(kn::FindMarkByKey(5), technique.index);
    EXPECT_EQ(kn::FindMarkByKey(0), 0);
    EXPECT_EQ(kn::CopyMarkAt(99).index, 0);
    EXPECT_EQ(kn::ActiveTechniqueMark(note), technique.index);
    EXPECT_TRUE(kn::HasAttachedExpressionAt(1, 2, 0, 33));
    EXPECT_FALSE(kn::HasAttachedExpressionAt(1, 1, 0, 33));
    EXPECT_FALSE(kn::HasAttachedExpressionAt(1, 2, 0, 34));
    kn::ShiftMarkPositions(3, 2);
    EXPECT_EQ(byNote.position, 6);
    EXPECT_EQ(byNote.endPosition, 2);
    EXPECT_EQ(expression.position, 512);
}

// The tied pair lasts 2048 VDU, or four eighths. At 240 eighths per minute that is one second,
// given as 100 hundredths, and 50 percent of the whole chain is 50. A tempo of 0 gives the same
// 100 as 120 eighths would: two seconds, halved.
TEST(EventQueries, SoundingTimeFollowsTheTieChainAndTheDurationPercentage)
{
    ModelBuilder build(1, 1);
    const int32_t note = build.Note(1, 0, 1024, 60, 0x40000000);
    build.Note(1, 1024, 1024, 60, 0x20000000);
    AddTempo(1, 0, 120, 1024);
    EXPECT_EQ(kn::SoundingTime(note, kn::TempoOfNote(note)), 100);
    kn::Model().notes.items[size_t(note)].articulationFlags = 0x100000;
    kn::Model().notes.items[size_t(note)].durationPercent = 50;
    EXPECT_EQ(kn::SoundingTime(note, 240), 50);
    EXPECT_EQ(kn::SoundingTime(note, 0), 100);
}

// The rest runs from 2048 to 3072. It is found while the inner span ends before it at 1536, but
// not once that end moves to 2560, inside the rest. In that case the answer is 0.
TEST(EventQueries, SpansFindTheirGroupAndTheRestBetweenThem)
{
    ModelBuilder build(1, 2);
    build.Note(1, 0, 2048, 60);
    const int32_t rest = build.Rest(1, 2048, 1024);
    build.Note(1, 3072, 1024, 62);
    const int32_t opening = AddSpan(1, 1, 0, 0, 0x2000000 | 1).index;
    kn::SpanEvent& inner = AddSpan(1, 1, 1024, 0, 1);
    inner.endMeasure = 1;
    inner.endPosition = 1536;
    kn::SpanEvent& later = AddSpan(1, 2, 0, 0, 1);
    EXPECT_EQ(kn::FirstSpanOfGroup(later.index), opening);
    EXPECT_EQ(kn::FirstSpanOfGroup(opening), opening);
    EXPECT_EQ(kn::RestBetweenSpans(inner, later), rest);
    inner.endPosition = 2560;
    EXPECT_EQ(kn::RestBetweenSpans(inner, later), 0);
    EXPECT_EQ(kn::SpanValueOfNote(rest), 0);
    kn::NoteRun run{};
    run.firstNote = 1;
    run.lastNote = 3;
    // The first run is stored at index 1, and that index is the answer.
    EXPECT_EQ(kn::AddNoteRun(run), 1);
    EXPECT_EQ(kn::Model().noteRuns.items[1].lastNote, 3);
}

// AddDefinition answers the new count, one more than the index of the entry. All 300 entries are
// equal, so a search that gives 0 has taken the first match. A parameter of -1 matches any
// parameter, while 4 must differ from the stored 3.
TEST(EventQueries, DefinitionsAreAppendedAndFoundByKindAndValue)
{
    ModelBuilder build(1, 1);
    kn::MarkEvent definition{};
    definition.kind = 'T';
    definition.id = 12;
    definition.flags = 0x4;
    definition.commandValue = 7;
    definition.commandParameter = 3;
    for (int32_t i = 0; i < 300; ++i)
        EXPECT_EQ(kn::AddDefinition(definition), i + 1);
    EXPECT_EQ(kn::CopyDefinitionAt(299).index, 299);
    EXPECT_EQ(kn::FindDefinition('T', 7, -1), 0);
    EXPECT_EQ(kn::FindDefinition('T', 7, 4), -1);
    EXPECT_EQ(kn::FindDefinitionById(12, 0x4), 0);
    EXPECT_EQ(kn::FindDefinitionById(12, 0x8), -1);
}

// Measure numbers are 16 bits: 32767 is the last measure a score can have.
// A pizzicato still open at the end reaches the notes of that measure.
TEST(EventQueries, APizzicatoOpenToTheEndReachesTheLastMeasureAScoreCanHave)
{
    // One measure further does not fit into 16 bits, so an open range cannot be described by an
    // end measure after the last one.
    constexpr int16_t kLastMeasure = 0x7FFF;
    ModelBuilder build(1, kLastMeasure);
    build.Cell(1, 1).staff.instrumentBits = 0x1000;
    const int32_t before = build.Note(int16_t(kLastMeasure - 1), 0, 4096, 60);
    const int32_t last = build.Note(kLastMeasure, 0, 4096, 62);
    AddTechniqueMark(1, int16_t(kLastMeasure - 1), 0, 106);
    kn::MarkTechniqueRanges();
    for (int32_t i : {before, last})
        EXPECT_NE(kn::Model().notes.items[size_t(i)].articulationFlags & 0x4, 0u) << i;
}

}  // namespace test_event_queries
