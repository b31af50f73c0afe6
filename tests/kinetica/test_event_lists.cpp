/*
 * Checks how the interpretation model's note, controller, tempo, mark and span lists take in
 * events, and how staff cells are copied and trailing rests measured. Tests start from a fresh
 * model that SetRegion resets, sizes and gives cells, then feed it through the insert functions
 * and read back places, counts and fields. Tempos, marks and spans are kept sorted in their own
 * storage, while controller events stay where they were stored and controllerOrder lists their
 * numbers in playing order. Notes and marks are numbered from 1, with element 0 counted but left
 * blank; controllers, tempos and spans start at 0. Several tests run one input through two routes
 * and require equal results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "kinetica/model/event_lists.h"

namespace test_event_lists {

using namespace kinetica;

// The region's end is inclusive: SetRegion(model, 2, 3, 2) covers slots 1 to 2 and measures 3 to
// 4, since 3 + 2 - 1 = 4. The sum is formed in int, so 32767 measures from measure 1 still end at
// 32767 without overflow.
void SetRegion(InterpretationModel& model, int16_t slots, int16_t first, int16_t measures)
{
    model.Reset(kResetCellsToo);
    model.workRegion.start.slot = 1;
    model.workRegion.start.measure = first;
    model.workRegion.end.slot = slots;
    model.workRegion.end.measure = int16_t(first + measures - 1);
    // The arguments change order here: AllocateCells takes the number of measures before the
    // number of slots, while SetRegion takes slots first. A swap would compile silently, as both
    // are integers.
    model.AllocateCells(measures, slots, first);
}

// Fields not named in the parameters keep their defaults. The position given is what the caller
// asks for; the insert may store another one near the region's start, and may lower the value.
ControllerEvent Controller(int16_t slot, int16_t measure, int32_t position, int16_t kind, int16_t value,
                           uint16_t flags = 0)
{
    ControllerEvent e;
    e.staffSlot = slot;
    e.measure = measure;
    e.position = position;
    e.kind = kind;
    e.value = value;
    e.flags = flags;
    return e;
}

// Lets a temporary event be passed by pointer. The temporary lives until the end of the full
// expression, so the result may be used inside the same call but must not be kept in a variable.
const ControllerEvent* Ptr(const ControllerEvent& e)
{
    return &e;
}

TEST(EventLists, GrowthKeepsTheContentsAndRaisesTheCapacityByTheStep)
{
    InterpretationModel model;
    SetRegion(model, 1, 1, 1);
    model.notes.items[1].position = 77;
    // Two elements count as listed, the blank 0 and note 1, so note 1 lies within the part that
    // growth has to carry over.
    model.notes.count = 2;
    const int32_t notes = model.notes.Capacity();
    ASSERT_TRUE(GrowModelArray(model, kArrayNotes));
    EXPECT_EQ(model.notes.Capacity(), notes + 2048);
    EXPECT_EQ(model.notes.items[1].position, 77);
    EXPECT_EQ(model.notes.count, 2);
    struct Case {
        int32_t kind;
        int32_t step;
    };
    // Each array kind has its own growth step. The loop compares the capacity before and after one
    // growth, so the test doesn't depend on the first capacity.
    const Case steps[] = {{kArrayControllers, 8192}, {kArraySpans, 2048}, {kArrayMarks, 256}, {kArrayTempos, 256}};
    for (const Case& c : steps) {
        const int32_t before = c.kind == kArrayControllers ? model.controllers.Capacity()
                               : c.kind == kArraySpans     ? model.spans.Capacity()
                               : c.kind == kArrayMarks     ? model.marks.Capacity()
                                                           : model.tempos.Capacity();
        ASSERT_TRUE(GrowModelArray(model, c.kind));
        const int32_t after = c.kind == kArrayControllers ? model.controllers.Capacity()
                              : c.kind == kArraySpans     ? model.spans.Capacity()
                              : c.kind == kArrayMarks     ? model.marks.Capacity()
                                                          : model.tempos.Capacity();
        EXPECT_EQ(after - before, c.step) << c.kind;
    }
    // The controllers have already grown in the loop, so this checks that growing the order table
    // brings it to the storage's capacity. Each stored event needs an entry there.
    ASSERT_TRUE(GrowModelArray(model, kArrayControllerOrder));
    EXPECT_EQ(int32_t(model.controllerOrder.size()), model.controllers.Capacity());
    // Numbers that name no array are refused with false, both above the known kinds and at 0.
    EXPECT_FALSE(GrowModelArray(model, 7));
    EXPECT_FALSE(GrowModelArray(model, 0));
}

// Growing keeps what is listed and clears what lies past the count, so a
// later addition never finds an earlier run's leftovers; grown step by
// step to thousands of steps, the capacity is still the sum of the steps.
TEST(EventLists, GrowthClearsWhatLiesPastTheCountAndRisesByTheStepEveryTime)
{
    InterpretationModel model;
    SetRegion(model, 1, 1, 1);
    // With a count of 3, elements 0 to 2 are kept. Element 2 is the last that must survive, and
    // element 5 stands for a leftover past the count.
    model.marks.count = 3;
    model.marks.items[2].measure = 4;
    model.marks.items[5].measure = 7;
    model.marks.items[5].referencePosition = 12;
    const int32_t first = model.marks.Capacity();
    for (int32_t k = 1; k <= 3000; ++k) {
        ASSERT_TRUE(GrowModelArray(model, kArrayMarks));
        ASSERT_EQ(model.marks.Capacity(), first + k * kMarkGrowth);
        if (k == 1) {
            EXPECT_EQ(model.marks.items[2].measure, 4);
            EXPECT_EQ(model.marks.items[5].measure, 0);
            // Cleared means set back to a fresh mark, not zeroed: a fresh mark's referencePosition
            // is -1, so filling the memory with zeros would fail here.
            EXPECT_EQ(model.marks.items[5].referencePosition, -1);
            // Plants a new leftover inside the room just gained, 10 past the old capacity where
            // the step is 256. The second growth must clear it too, which the check after the loop
            // confirms.
            model.marks.items[size_t(first + 10)].measure = 9;
        }
    }
    EXPECT_EQ(model.marks.items[2].measure, 4);
    EXPECT_EQ(model.marks.items[size_t(first + 10)].measure, 0);
    EXPECT_EQ(model.marks.items[size_t(model.marks.Capacity() - 1)].referencePosition, -1);
    EXPECT_EQ(model.marks.count, 3);
}

// AppendNote returns the number of the new note and writes it into the note's index. The first is
// 1 because element 0 is blank, so after 40 notes the count is 41, one more than the last number.
TEST(EventLists, AppendedNotesGrowTheArrayPastItsFirstCapacity)
{
    InterpretationModel model;
    SetRegion(model, 1, 1, 1);
    for (int32_t i = 1; i <= 40; ++i) {
        ModelNote note;
        note.position = i;
        ASSERT_EQ(AppendNote(model, note), i);
    }
    EXPECT_EQ(model.notes.count, 41);
    EXPECT_EQ(model.notes.items[40].position, 40);
    EXPECT_EQ(model.notes.items[40].index, 40);
}

TEST(EventLists, VolumeAndModulationAreClampedTo127)
{
    InterpretationModel model;
    SetRegion(model, 1, 1, 4);
    InsertControllerEvent(model, Ptr(Controller(1, 2, 100, kControllerVolume, 130)), 0);
    InsertControllerEvent(model, Ptr(Controller(1, 2, 200, kControllerModulation, 200)), 0);
    // Kind 8 is the counterexample: its 200 is stored unchanged, so the limit belongs to volume
    // and modulation and is not applied to controllers in general.
    InsertControllerEvent(model, Ptr(Controller(1, 2, 300, 8, 200)), 0);
    EXPECT_EQ(model.controllers.items[0].value, 127);
    EXPECT_EQ(model.controllers.items[1].value, 127);
    EXPECT_EQ(model.controllers.items[2].value, 200);
}

// In the region's first measure, positions below 10 are raised to 10. With
// kControllerBeforeMinimum the floor is 0 instead, so 3 stays 3 and -50 becomes 0. Measure 2 has
// no floor, and even -50 is stored as given.
TEST(EventLists, EventsAtTheRegionStartKeepTheMinimumOffset)
{
    struct Case {
        int16_t measure;
        int32_t position;
        uint16_t flags;
        int32_t stored;
    };
    const Case cases[] = {
        {1, 3, 0, 10}, {1, 3, kControllerBeforeMinimum, 3}, {1, -50, 0, 10}, {1, -50, kControllerBeforeMinimum, 0},
        {2, 3, 0, 3},  {2, -50, 0, -50},
    };
    for (const Case& c : cases) {
        InterpretationModel model;
        SetRegion(model, 1, 1, 4);
        InsertControllerEvent(model, Ptr(Controller(1, c.measure, c.position, kControllerVolume, 64, c.flags)), 0);
        EXPECT_EQ(model.controllers.items[0].position, c.stored) << c.measure << " " << c.position << " " << c.flags;
    }
}

// Replacement needs the same kind at the same point. The second volume overwrites the first, so
// the count stays 1; the two techniques are both kept beside it, which makes 3.
TEST(EventLists, ASecondVolumeEventAtOnePlaceReplacesTheFirstButTechniquesCoincide)
{
    InterpretationModel model;
    SetRegion(model, 2, 1, 4);
    InsertControllerEvent(model, Ptr(Controller(1, 2, 100, kControllerVolume, 40)), 0);
    InsertControllerEvent(model, Ptr(Controller(1, 2, 100, kControllerVolume, 90)), 0);
    ASSERT_EQ(model.controllers.count, 1);
    EXPECT_EQ(model.controllers.items[0].value, 90);
    InsertControllerEvent(model, Ptr(Controller(1, 2, 100, kControllerTechnique, 1)), 0);
    InsertControllerEvent(model, Ptr(Controller(1, 2, 100, kControllerTechnique, 2)), 0);
    EXPECT_EQ(model.controllers.count, 3);
}

TEST(EventLists, TheOrderTableSortsBySlotMeasureAndPositionWhileStorageKeepsInsertionOrder)
{
    InterpretationModel model;
    SetRegion(model, 3, 1, 4);
    InsertControllerEvent(model, Ptr(Controller(2, 1, 500, 8, 1)), 0);
    InsertControllerEvent(model, Ptr(Controller(1, 3, 0, 8, 2)), 0);
    InsertControllerEvent(model, Ptr(Controller(1, 2, 700, 8, 3)), 0);
    InsertControllerEvent(model, Ptr(Controller(1, 2, 700, 9, 4)), 0);
    // Values 3 and 4 share slot 1, measure 2, position 700 but differ in kind, so both stay, in
    // arrival order. Value 2 follows in measure 3, and value 1, though entered first, comes last
    // because it is on slot 2.
    const int16_t expected[] = {3, 4, 2, 1};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(model.controllers.items[size_t(model.controllerOrder[size_t(i)])].value, expected[i]) << i;
    EXPECT_EQ(model.controllers.items[0].value, 1);
    // A null event, a negative hint and a hint past the count of 4 add nothing and return 0. As 0
    // is also a valid place, the return value alone can't tell refusal from success, hence the
    // count check below.
    EXPECT_EQ(InsertControllerEvent(model, nullptr, 0), 0);
    EXPECT_EQ(InsertControllerEvent(model, Ptr(Controller(1, 2, 0, 8, 5)), -1), 0);
    EXPECT_EQ(InsertControllerEvent(model, Ptr(Controller(1, 2, 0, 8, 5)), 9), 0);
    EXPECT_EQ(model.controllers.count, 4);
}

// Reads the values in table order. The loop stops at the event count because the table is as long
// as the storage's capacity, and entries past the count name no listed event.
std::vector<int16_t> OrderedValues(const InterpretationModel& model)
{
    std::vector<int16_t> values;
    for (int32_t k = 0; k < model.controllers.count; ++k)
        values.push_back(model.controllers.items[size_t(model.controllerOrder[size_t(k)])].value);
    return values;
}

// Events at one point of a staff slot keep the order they came in, however
// many staves and events lie before them, and a later event of a kind
// already there takes that event's place instead of adding one.
TEST(EventLists, EventsAtOnePointKeepTheirArrivalOrderBehindThousandsOfStaves)
{
    InterpretationModel model;
    constexpr int16_t kStaves = 3000;
    SetRegion(model, kStaves, 1, 2);
    // Slots run downward, so each event belongs before those already listed and enters at the
    // front. At the end slot s has its measure-2 event at place s - 1.
    for (int16_t s = kStaves; s >= 1; --s)
        InsertControllerEvent(model, Ptr(Controller(s, 2, 0, kControllerVolume, 1)), 0);
    const int16_t slot = 1234;
    InsertControllerEvent(model, Ptr(Controller(slot, 1, 480, kControllerTechnique, 10)), 0);
    InsertControllerEvent(model, Ptr(Controller(slot, 1, 480, kControllerModulation, 11)), 0);
    InsertControllerEvent(model, Ptr(Controller(slot, 1, 480, kControllerTechnique, 12)), 0);
    InsertControllerEvent(model, Ptr(Controller(slot, 1, 480, kControllerPressure, 13)), 0);
    InsertControllerEvent(model, Ptr(Controller(slot, 1, 480, kControllerTechnique, 14)), 0);
    // Same kind, same point: the modulation event is replaced where it stands.
    EXPECT_EQ(InsertControllerEvent(model, Ptr(Controller(slot, 1, 480, kControllerModulation, 15)), 0), slot);
    InsertControllerEvent(model, Ptr(Controller(slot, 1, 479, kControllerPressure, 16)), 0);
    InsertControllerEvent(model, Ptr(Controller(slot, 1, 481, kControllerPressure, 17)), 0);
    // Eight events were sent to the slot but one replaced another, so seven are added to the one
    // volume event per staff.
    ASSERT_EQ(model.controllers.count, kStaves + 7);
    const std::vector<int16_t> values = OrderedValues(model);
    // Slot 1234's measure-1 events come before its measure-2 one.
    const size_t first = size_t(slot - 1);
    const std::vector<int16_t> atSlot(values.begin() + long(first), values.begin() + long(first) + 8);
    // Value 16 at 479 leads and 17 at 481 follows the five events at 480. Value 15 stands where 11
    // was, between 10 and 12, rather than at the end of its equals. The last 1 is the slot's
    // measure-2 volume.
    EXPECT_EQ(atSlot, (std::vector<int16_t>{16, 10, 15, 12, 13, 14, 17, 1}));
    // Neighbours are compared over the whole table, so an insertion that disturbed another staff
    // would show even outside the window checked above.
    for (int32_t k = 1; k < model.controllers.count; ++k) {
        const ControllerEvent& a = model.controllers.items[size_t(model.controllerOrder[size_t(k - 1)])];
        const ControllerEvent& b = model.controllers.items[size_t(model.controllerOrder[size_t(k)])];
        ASSERT_LE(a.staffSlot, b.staffSlot) << k;
    }
}

// A hint past an event's point still puts the event at the hint, behind
// later ones. The events that follow are placed by walking the table from
// their hint, stopping at the first later event of their slot or the
// first event of a later slot, so an event of the same kind and point
// behind that stop is not replaced.
TEST(EventLists, AnEventSentWithAHintPastItsPointStaysAtTheHint)
{
    InterpretationModel model;
    SetRegion(model, 3, 1, 4);
    InsertControllerEvent(model, Ptr(Controller(1, 1, 100, 8, 1)), 0);
    InsertControllerEvent(model, Ptr(Controller(2, 1, 100, 8, 2)), 0);
    InsertControllerEvent(model, Ptr(Controller(3, 1, 100, 8, 3)), 0);
    // Place 2 holds slot 3, a later slot, so the walk stops at once and the slot 1 event lands
    // behind slot 2. From here the table is no longer sorted, which the next calls rely on.
    EXPECT_EQ(InsertControllerEvent(model, Ptr(Controller(1, 2, 100, 8, 4)), 2), 2);
    EXPECT_EQ(OrderedValues(model), (std::vector<int16_t>{1, 2, 4, 3}));
    // From hint 0 the walk passes values 1 and 2, then value 4, which is of an earlier slot, and
    // stops before slot 3 at place 3.
    EXPECT_EQ(InsertControllerEvent(model, Ptr(Controller(2, 3, 100, 8, 5)), 0), 3);
    // The walk stops at place 1, before value 2 of slot 2. Value 4 has the same kind and point but
    // lies behind that stop, so 6 is added beside it and not put in its place.
    EXPECT_EQ(InsertControllerEvent(model, Ptr(Controller(1, 2, 100, 8, 6)), 0), 1);
    EXPECT_EQ(OrderedValues(model), (std::vector<int16_t>{1, 6, 2, 4, 5, 3}));
    EXPECT_EQ(InsertControllerEvent(model, Ptr(Controller(1, 2, 100, 8, 7)), 1), 1) << "replaces value 6";
    EXPECT_EQ(OrderedValues(model), (std::vector<int16_t>{1, 7, 2, 4, 5, 3}));
}

// Events entered together take the places, replace the events and get
// the storage numbers that entering them one by one gives, past a growth
// of the table too.
TEST(EventLists, EventsEnteredTogetherEndAsIfEnteredOneByOne)
{
    constexpr int16_t kStaves = 3000;
    // Gives both models the same 6000 events. The flag keeps the modulation at position 4 in
    // measure 1; without it the event would be raised to 10 and the batch's order would differ.
    const auto start = [](InterpretationModel& model) {
        SetRegion(model, kStaves, 1, 2);
        for (int16_t s = 1; s <= kStaves; ++s) {
            InsertControllerEvent(model, Ptr(Controller(s, 1, 4, kControllerModulation, 1, kControllerBeforeMinimum)), 0);
            InsertControllerEvent(model, Ptr(Controller(s, 2, 0, kControllerVolume, 2)), 0);
        }
    };
    // Six events per staff cover the cases: a twin within the batch, a twin already listed,
    // coinciding techniques, and a volume without the flag, whose position is raised from 5 to 10.
    std::vector<ControllerEvent> batch;
    for (int16_t s = 1; s <= kStaves; ++s) {
        batch.push_back(Controller(s, 1, 3, kControllerPressure, 3, kControllerBeforeMinimum));
        batch.push_back(Controller(s, 1, 3, kControllerPressure, 4, kControllerBeforeMinimum));
        batch.push_back(Controller(s, 1, 4, kControllerModulation, 200, kControllerBeforeMinimum));
        batch.push_back(Controller(s, 1, 4, kControllerTechnique, 6, kControllerBeforeMinimum));
        batch.push_back(Controller(s, 1, 4, kControllerTechnique, 7, kControllerBeforeMinimum));
        batch.push_back(Controller(s, 1, 5, kControllerVolume, 8));
    }
    InterpretationModel single;
    start(single);
    for (const ControllerEvent& e : batch)
        InsertControllerEvent(single, &e, 0);
    InterpretationModel together;
    start(together);
    InsertControllerEvents(together, batch.data(), int32_t(batch.size()));
    ASSERT_EQ(together.controllers.count, single.controllers.count);
    // Each staff starts with two events. Of the six entered, the second pressure and the
    // modulation are replacements, so four are new and each staff ends with six.
    EXPECT_EQ(together.controllers.count, kStaves * 6);
    EXPECT_EQ(together.controllers.Capacity(), single.controllers.Capacity());
    EXPECT_EQ(OrderedValues(together), OrderedValues(single));
    // Whole tables are compared here, entries past the count included, so the two routes must also
    // leave the unused part alike.
    EXPECT_EQ(together.controllerOrder, single.controllerOrder);
    for (int32_t i = 0; i < single.controllers.count; ++i) {
        const ControllerEvent& a = single.controllers.items[size_t(i)];
        const ControllerEvent& b = together.controllers.items[size_t(i)];
        // The storage number is compared along with the event's contents: a batch that stored
        // events in sorted order would give the right playing order but fail here.
        ASSERT_EQ(std::tie(a.index, a.staffSlot, a.measure, a.position, a.kind, a.value),
                  std::tie(b.index, b.staffSlot, b.measure, b.position, b.kind, b.value))
            << i;
    }
    // A staff's events: the second pressure event replaced the first, the
    // modulation the listed one (lowered to 127), techniques coincide, and
    // the volume at 5 moved to the minimum offset of the region's start.
    const std::vector<int16_t> values = OrderedValues(single);
    // The first staff takes places 0 to 5, so places 6 to 11 are the second staff's.
    EXPECT_EQ(std::vector<int16_t>(values.begin() + 6, values.begin() + 12), (std::vector<int16_t>{4, 127, 6, 7, 8, 2}));
}

// Rising series entered together, each event placed from where the one
// before went, end as entering them one by one does: the same places,
// replacements and returned place, with points repeated in the series and
// among the listed events (where a place past an event's first equal
// keeps an equal of its kind from being replaced), and a falling series
// goes in one by one.
TEST(EventLists, ChainedSeriesEnteredTogetherEndAsIfEnteredOneByOne)
{
    // A small generator with a fixed seed makes each run use the same series. Unsigned arithmetic
    // wraps by definition, and the result is taken from the upper half of the seed and lies from 0
    // to range - 1.
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    constexpr int16_t kStaves = 60;
    InterpretationModel single;
    InterpretationModel together;
    SetRegion(single, kStaves, 1, 4);
    SetRegion(together, kStaves, 1, 4);
    const int16_t kinds[] = {kControllerVolume, kControllerModulation, kControllerTechnique, 8};
    // The 2000 events fall on 60 slots, 4 measures and 8 positions, 1920 points in all, so shared
    // points and replacements are bound to occur before the series begin.
    for (int32_t i = 0; i < 2000; ++i) {
        const ControllerEvent e = Controller(int16_t(1 + next(kStaves)), int16_t(1 + next(4)), int32_t(next(8) * 16),
                                             kinds[next(4)], int16_t(next(100)));
        InsertControllerEvent(single, &e, 0);
        InsertControllerEvent(together, &e, 0);
    }
    for (int32_t round = 0; round < 300; ++round) {
        std::vector<ControllerEvent> series;
        const int16_t slot = int16_t(1 + next(kStaves));
        int16_t measure = int16_t(1 + next(4));
        int32_t position = int32_t(next(8) * 16);
        const int32_t length = int32_t(1 + next(12));
        for (int32_t k = 0; k < length; ++k) {
            series.push_back(Controller(slot, measure, position, kinds[next(4)], int16_t(next(200))));
            // One time in three the position stands still, and the step itself can be 0, so points
            // repeat within a series. Past 128 the series moves on to the next measure; in measure
            // 4 it just keeps rising.
            if (next(3) != 0)
                position += int32_t(next(3) * 16);
            if (position > 128 && measure < 4) {
                ++measure;
                position = 0;
            }
        }
        // Now and then a falling series, entered one by one all the same.
        if (round % 10 == 0)
            std::reverse(series.begin(), series.end());
        // The reference route: each returned place is the hint for the next event, and the place
        // of the last one is what the joint call has to return.
        int32_t hint = 0;
        for (const ControllerEvent& e : series)
            hint = InsertControllerEvent(single, &e, hint);
        // The final true asks for this chaining. The earlier batch test leaves it out and is
        // compared with insertions that each start from hint 0.
        ASSERT_EQ(InsertControllerEvents(together, series.data(), int32_t(series.size()), true), hint) << round;
        ASSERT_EQ(together.controllers.count, single.controllers.count) << round;
    }
    // A reversed series carries hints past its later events' points and can leave the table out of
    // order. Both models must agree on that flag as well as on the entries.
    EXPECT_EQ(together.controllerOrderSorted, single.controllerOrderSorted);
    EXPECT_EQ(OrderedValues(together), OrderedValues(single));
    // Only the entries up to the count are compared here, since those past it list nothing.
    EXPECT_EQ(std::vector<int32_t>(together.controllerOrder.begin(), together.controllerOrder.begin() + together.controllers.count),
              std::vector<int32_t>(single.controllerOrder.begin(), single.controllerOrder.begin() + single.controllers.count));
    for (int32_t i = 0; i < single.controllers.count; ++i) {
        const ControllerEvent& a = single.controllers.items[size_t(i)];
        const ControllerEvent& b = together.controllers.items[size_t(i)];
        ASSERT_EQ(std::tie(a.index, a.staffSlot, a.measure, a.position, a.kind, a.value),
                  std::tie(b.index, b.staffSlot, b.measure, b.position, b.kind, b.value))
            << i;
    }
}

// Each place returned is the hint for the next measure's event, so the series is simply appended.
// The table must stay as long as the storage's capacity, or a later event could have storage but
// no entry.
TEST(EventLists, ControllerStorageAndOrderGrowTogether)
{
    InterpretationModel model;
    SetRegion(model, 1, 1, 40);
    int32_t hint = 0;
    for (int16_t m = 1; m <= 40; ++m)
        hint = InsertControllerEvent(model, Ptr(Controller(1, m, 100, 8, m)), hint);
    EXPECT_EQ(model.controllers.count, 40);
    EXPECT_EQ(int32_t(model.controllerOrder.size()), model.controllers.Capacity());
    EXPECT_EQ(model.controllers.items[size_t(model.controllerOrder[39])].measure, 40);
}

// Both events stay. The computed point takes place 0 at 512, while the fixed event keeps its tempo
// of 60 but moves one unit back to 511 and is listed behind it at place 1. A further computed
// point finds the earlier one and overwrites it.
TEST(EventLists, AComputedTempoPointDoesNotOverrideAFixedEvent)
{
    InterpretationModel model;
    SetRegion(model, 1, 1, 4);
    TempoEvent fixed;
    fixed.measure = 2;
    fixed.position = 512;
    fixed.tempoCount = 60;
    fixed.kind = 1;
    fixed.flags = kTempoFixed;
    InsertTempoEvent(model, fixed);
    AddTempoPoint(model, 2, 512, 90, 0, 0);
    ASSERT_EQ(model.tempos.count, 2);
    EXPECT_EQ(model.tempos.items[0].tempoCount, 90);
    EXPECT_EQ(model.tempos.items[0].position, 512);
    EXPECT_EQ(model.tempos.items[1].tempoCount, 60);
    EXPECT_EQ(model.tempos.items[1].position, 511);
    EXPECT_EQ(model.tempos.items[1].index, 1);
    // A second computed point at the same place replaces the first.
    AddTempoPoint(model, 2, 512, 70, 0, 0);
    EXPECT_EQ(model.tempos.count, 2);
    EXPECT_EQ(model.tempos.items[0].tempoCount, 70);
}

TEST(EventLists, ATempoPointIsACountOfEighthsOnTheFirstSlot)
{
    InterpretationModel model;
    SetRegion(model, 3, 1, 4);
    // Set after SetRegion, which puts the start at slot 1. The point below must then carry slot 2,
    // showing that its slot is taken from the region's start.
    model.workRegion.start.slot = 2;
    AddTempoPoint(model, 3, 0, 120, 0x8, 5);
    AddTempoPoint(model, 1, 0, 100, 0, 0);
    ASSERT_EQ(model.tempos.count, 2);
    // The measure 3 point was added first but ends at place 1, as the point in measure 1 is sorted
    // before it.
    const TempoEvent& e = model.tempos.items[1];
    EXPECT_EQ(e.measure, 3);
    EXPECT_EQ(e.beatUnit, 512);
    EXPECT_EQ(e.staffSlot, 2);
    EXPECT_EQ(e.kind, 1);
    // The caller's 0x8 is kept and 0x10 is added to it.
    EXPECT_EQ(e.flags, 0x18);
    int16_t kindValue = 0;
    // The last argument is stored as a 16-bit number in the first two bytes of passData2. Copying
    // the bytes avoids reading a byte array through a pointer of another type.
    std::memcpy(&kindValue, e.passData2, 2);
    EXPECT_EQ(kindValue, 5);
}

TEST(EventLists, TheMeasureStartTableNamesTheLastEventAtOrBeforeEachMeasure)
{
    InterpretationModel model;
    SetRegion(model, 1, 1, 5);
    AddTempoPoint(model, 1, 0, 100, 0, 0);
    AddTempoPoint(model, 2, 0, 110, 0, 0);
    AddTempoPoint(model, 2, 300, 120, 0, 0);
    AddTempoPoint(model, 4, 100, 130, 0, 0);
    BuildTempoMeasureIndex(model);
    ASSERT_EQ(model.tempoMeasureStarts.size(), 6u);
    // Entry 0 is a filler, as measures count from 1. Measure 3 has no event of its own and names
    // event 2 at 2:300. Measure 4 names it too, because event 3 at 4:100 comes after that
    // measure's start; measure 5 is the first to name event 3.
    const int32_t expected[] = {0, 0, 1, 2, 2, 3};
    for (int32_t m = 1; m <= 5; ++m)
        EXPECT_EQ(model.tempoMeasureStarts[size_t(m)], expected[m]) << m;
}

// For kMarkOnNote the position argument is the number of a note, and the slot and measure are
// passed as 0: the mark's place in the list comes from the note it stands on.
MarkEvent Mark(int16_t kind, int16_t slot, int16_t measure, int32_t position, int16_t endMeasure = 0,
               int32_t endPosition = 0)
{
    MarkEvent mark;
    mark.kind = kind;
    mark.staffSlot = slot;
    mark.measure = measure;
    mark.position = position;
    mark.endMeasure = endMeasure;
    mark.endPosition = endPosition;
    return mark;
}

// The first mark runs from 2:0 to 4:0. The same stretch on another staff is refused with -1, and
// so is one of the other tempo kind starting at 3:512, inside it. The one from 6:0 to 7:0 is clear
// of it and enters at place 1, as slot 1 sorts before slot 3.
TEST(EventLists, ARitardandoInThreeStavesEntersTheMarkListOnce)
{
    InterpretationModel model;
    SetRegion(model, 3, 1, 8);
    EXPECT_EQ(InsertMark(model, Mark(kMarkTempoChangeA, 3, 2, 0, 4, 0)), 1);
    EXPECT_EQ(InsertMark(model, Mark(kMarkTempoChangeA, 1, 2, 0, 4, 0)), -1);
    EXPECT_EQ(InsertMark(model, Mark(kMarkTempoChangeB, 2, 3, 512, 5, 0)), -1);
    EXPECT_EQ(model.marks.count, 2);
    EXPECT_EQ(InsertMark(model, Mark(kMarkTempoChangeA, 1, 6, 0, 7, 0)), 1);
    EXPECT_EQ(model.marks.count, 3);
}

TEST(EventLists, MarksAreSortedAndOneOnANoteGoesBeforeItsEquals)
{
    InterpretationModel model;
    SetRegion(model, 2, 1, 4);
    ModelNote note;
    note.staffSlot = 1;
    note.measure = 2;
    note.position = 256;
    AppendNote(model, note);
    InsertMark(model, Mark(101, 2, 1, 0));
    InsertMark(model, Mark(101, 1, 2, 256));
    MarkEvent later = Mark(102, 1, 2, 256);
    // A reference position that is already set must survive. The mark entered before it had none
    // and receives its own position, 256.
    later.referencePosition = 9;
    InsertMark(model, later);
    // Note 1 lies at slot 1, 2:256, the point of two listed marks. An ordinary mark would go
    // behind them at place 3; this one goes before them and returns 1.
    EXPECT_EQ(InsertMark(model, Mark(kMarkOnNote, 0, 0, 1)), 1);
    const int16_t kinds[] = {0, kMarkOnNote, 101, 102, 101};
    ASSERT_EQ(model.marks.count, 5);
    for (int32_t i = 1; i < 5; ++i) {
        EXPECT_EQ(model.marks.items[size_t(i)].kind, kinds[i]) << i;
        EXPECT_EQ(model.marks.items[size_t(i)].index, i);
    }
    EXPECT_EQ(model.marks.items[2].referencePosition, 256);
    EXPECT_EQ(model.marks.items[3].referencePosition, 9);
}

// Marks at one point keep the order they came in behind thousands of
// staves, whether a place is found by walking the list or by halving it:
// a mark goes behind its equals, a mark on a note before them.
TEST(EventLists, MarksAtOnePointKeepTheirArrivalOrderWhenPlacedByHalving)
{
    constexpr int16_t kStaves = 2000;
    // Two notes at the same point, so that the two marks on notes refer to different notes yet tie
    // in the sort.
    const auto prepare = [](InterpretationModel& model) {
        SetRegion(model, kStaves, 1, 2);
        ModelNote note;
        note.staffSlot = 700;
        note.measure = 1;
        note.position = 480;
        AppendNote(model, note);
        AppendNote(model, note);
    };
    const auto fill = [](InterpretationModel& model) {
        for (int16_t s = 1; s <= kStaves; ++s) {
            MarkEvent mark = Mark(101, s, 1, 0);
            mark.value1 = s;
            InsertMark(model, mark);
        }
        int16_t arrival = 0;
        for (int16_t kind : {int16_t(102), kMarkOnNote, int16_t(103), kMarkOnNote, int16_t(104)}) {
            // Arrival is 1 when the first mark on a note is made and 3 at the second, so they
            // stand on notes 1 and 2. The number is raised only afterwards, so the five marks
            // carry 1 to 5.
            MarkEvent mark = kind == kMarkOnNote ? Mark(kind, 0, 0, arrival == 1 ? 1 : 2) : Mark(kind, 700, 1, 480);
            mark.value2 = ++arrival;
            InsertMark(model, mark);
        }
        InsertMark(model, Mark(105, 700, 1, 479));
        InsertMark(model, Mark(106, 700, 1, 481));
    };
    InterpretationModel walked;
    prepare(walked);
    fill(walked);
    InterpretationModel halved;
    prepare(halved);
    {
        // Halving is in force while this object lives. It needs a name, as an unnamed temporary
        // would be destroyed before fill ran, and the inner block ends it before the lists are
        // compared.
        const OrderedMarkInserts ordered(halved);
        fill(halved);
        EXPECT_TRUE(halved.markRunSorted) << "the list stayed in point order";
    }
    // One blank element, one mark per staff, the five marks at 480 and the two beside them.
    ASSERT_EQ(walked.marks.count, 1 + kStaves + 7);
    ASSERT_EQ(halved.marks.count, walked.marks.count);
    // Slot 700: its measure-1 mark at 0, then 479, the later mark on a note,
    // the earlier one, the other marks at 480 as they came, and 481.
    std::vector<int16_t> kinds;
    std::vector<int16_t> arrivals;
    // Slots 1 to 699 take one place each after the blank element 0, so slot 700 begins at 700 and
    // its eight marks end at 707.
    for (int32_t i = 700; i < 708; ++i) {
        kinds.push_back(walked.marks.items[size_t(i)].kind);
        arrivals.push_back(walked.marks.items[size_t(i)].value2);
    }
    EXPECT_EQ(kinds, (std::vector<int16_t>{101, 105, kMarkOnNote, kMarkOnNote, 102, 103, 104, 106}));
    // The marks on notes show 4 before 2: each goes ahead of all its equals, so the later one
    // leads. The ordinary marks keep 1, 3, 5. The zeros are marks given no arrival number.
    EXPECT_EQ(arrivals, (std::vector<int16_t>{0, 0, 4, 2, 1, 3, 5, 0}));
    for (int32_t i = 0; i < walked.marks.count; ++i) {
        const MarkEvent& a = walked.marks.items[size_t(i)];
        const MarkEvent& b = halved.marks.items[size_t(i)];
        ASSERT_EQ(std::tie(a.index, a.kind, a.staffSlot, a.measure, a.position, a.value1, a.value2,
                           a.referencePosition),
                  std::tie(b.index, b.kind, b.staffSlot, b.measure, b.position, b.value1, b.value2,
                           b.referencePosition))
            << i;
    }
}

// A list that is no longer in point order (a note a mark stands on has
// moved) is walked from the front as before: the new mark goes before
// the first later one, wherever halving would have put it.
TEST(EventLists, AMarkListOutOfPointOrderIsWalkedAsBefore)
{
    InterpretationModel model;
    SetRegion(model, 1, 1, 4);
    ModelNote note;
    note.staffSlot = 1;
    note.measure = 3;
    AppendNote(model, note);
    InsertMark(model, Mark(101, 1, 2, 0));
    InsertMark(model, Mark(kMarkOnNote, 0, 0, 1));
    InsertMark(model, Mark(101, 1, 4, 0));
    // Moving the note after its mark was listed makes the list run through measures 2, 1 and 4
    // without any insertion being wrong.
    model.notes.items[1].measure = 1;
    // The order is judged when this object is made, so it must come after the note has moved; the
    // flag is already false on the next line.
    const OrderedMarkInserts ordered(model);
    EXPECT_FALSE(model.markRunSorted);
    // The walk stops at place 1, since the mark at 2:0 is later than 1:500. Halving would have
    // tried the middle mark, now in measure 1, gone right and ended at place 3.
    EXPECT_EQ(InsertMark(model, Mark(103, 1, 1, 500)), 1);
    const int16_t kinds[] = {0, 103, 101, kMarkOnNote, 101};
    ASSERT_EQ(model.marks.count, 5);
    for (int32_t i = 1; i < 5; ++i)
        EXPECT_EQ(model.marks.items[size_t(i)].kind, kinds[i]) << i;
}

// Fifteen marks and the blank element make a count of 16. The capacity must be larger than that,
// not equal, so that one element past the last mark exists.
TEST(EventLists, MarksKeepOneSpareElement)
{
    InterpretationModel model;
    SetRegion(model, 1, 1, 4);
    for (int32_t i = 0; i < 15; ++i)
        InsertMark(model, Mark(101, 1, 1, i));
    EXPECT_EQ(model.marks.count, 16);
    EXPECT_GT(model.marks.Capacity(), model.marks.count);
}

TEST(EventLists, TwoBlankNotesAfterNoteFiveMoveNoteSixToEight)
{
    InterpretationModel model;
    SetRegion(model, 1, 1, 1);
    for (int32_t i = 1; i <= 8; ++i) {
        ModelNote note;
        note.position = i * 100;
        note.articulationCodes[0] = int16_t(i);
        AppendNote(model, note);
    }
    // Note 5 stays and the blanks become 6 and 7, so the old 6 with position 600 is found at 8.
    // The count goes from 9 to 11.
    ASSERT_TRUE(InsertBlankNotes(model, 5, 2));
    EXPECT_EQ(model.notes.count, 11);
    EXPECT_EQ(model.notes.items[8].position, 600);
    EXPECT_EQ(model.notes.items[8].index, 8);
    for (int32_t i : {6, 7}) {
        EXPECT_EQ(model.notes.items[size_t(i)].position, 0);
        EXPECT_EQ(model.notes.items[size_t(i)].articulationCodes[0], 0);
        // Blank in content only: the new notes already carry their own numbers, and the moved ones
        // were renumbered to match their places.
        EXPECT_EQ(model.notes.items[size_t(i)].index, i);
    }
    // Past the last note: appended at the end.
    ASSERT_TRUE(InsertBlankNotes(model, 99, 20));
    EXPECT_EQ(model.notes.count, 31);
    // The old note 8 with position 800 is still at 10, so the 20 blanks went behind it although
    // the place asked for was 99.
    EXPECT_EQ(model.notes.items[10].position, 800);
}

// AddSpan takes the measure before the slot, AddSpanOnce the slot before the measure. Sorting is
// by slot first: the span in measure 1 of slot 2 goes behind the one in measure 2 of slot 1.
TEST(EventLists, SpansAreSortedAndAddedOncePerPlace)
{
    InterpretationModel model;
    SetRegion(model, 2, 1, 4);
    EXPECT_EQ(AddSpan(model, 2, 1, 0, 7, 0x2, 3), 0);
    EXPECT_EQ(AddSpan(model, 1, 2, 0, 8, 0, 0), 1);
    EXPECT_EQ(AddSpan(model, 1, 1, 0, 9, 0, 0), 0);
    EXPECT_EQ(model.spans.items[1].code, 7);
    EXPECT_EQ(model.spans.items[1].flags, 0x2);
    EXPECT_EQ(model.spans.items[1].curveKind, 3);
    EXPECT_EQ(model.spans.items[1].endMeasure, 2);
    // Slot 1, from 3:0 to 4:0, lands between slot 1's measure-2 span and slot 2's. The repeat
    // returns -1 and adds nothing, and the stored flags are the caller's 0x1 with 0x10000 added.
    EXPECT_EQ(AddSpanOnce(model, 1, 3, 0, 4, 0, 0x1), 2);
    EXPECT_EQ(AddSpanOnce(model, 1, 3, 0, 4, 0, 0x1), -1);
    EXPECT_EQ(model.spans.items[2].flags, 0x10001);
    // Copied out first, since inserting moves the elements. The copy ties with its source and goes
    // behind it at place 1. The source had no flags, so kSpanMadeHere is the one InsertSpan adds.
    SpanEvent copy = model.spans.items[0];
    EXPECT_EQ(InsertSpan(model, copy), 1);
    EXPECT_EQ(model.spans.items[1].flags, kSpanMadeHere);
    EXPECT_EQ(model.spans.count, 5);
}

// Spans starting at one point stay in the order they came in, behind
// thousands of spans of other staves, and a span made once per place is
// still refused when its twin lies among them.
TEST(EventLists, SpansStartingAtOnePointKeepTheirArrivalOrder)
{
    InterpretationModel model;
    constexpr int16_t kStaves = 3000;
    SetRegion(model, kStaves, 1, 3);
    for (int16_t s = kStaves; s >= 1; --s)
        AddSpan(model, 2, s, 0, 1, 0, 0);
    const int16_t slot = 2345;
    // Slots 1 to 2344 hold places 0 to 2343, so the first measure-1 span of slot 2345 goes to
    // 2344. Equal starts then follow at 2345 and 2346, until the span at 239 goes ahead of them
    // and moves them up by one.
    EXPECT_EQ(AddSpan(model, 1, slot, 240, 10, 0, 0), slot - 1);
    EXPECT_EQ(AddSpanOnce(model, slot, 1, 240, 3, 0, 0x1), slot);
    EXPECT_EQ(AddSpan(model, 1, slot, 240, 12, 0, 0), slot + 1);
    EXPECT_EQ(AddSpan(model, 1, slot, 239, 13, 0, 0), slot - 1);
    EXPECT_EQ(AddSpanOnce(model, slot, 1, 240, 3, 0, 0x1), -1);
    // The end counts in the comparison: this span starts with the refused one but ends at 3:5
    // instead of 3:0, so it is new and goes behind its equals.
    EXPECT_EQ(AddSpanOnce(model, slot, 1, 240, 3, 5, 0x1), slot + 3);
    ASSERT_EQ(model.spans.count, kStaves + 5);
    std::vector<int16_t> codes;
    for (int32_t i = slot - 1; i < slot + 5; ++i)
        codes.push_back(model.spans.items[size_t(i)].code);
    // The two zeros are the spans made by AddSpanOnce, which takes no code. The closing 1 is the
    // slot's span in measure 2.
    EXPECT_EQ(codes, (std::vector<int16_t>{13, 10, 0, 12, 0, 1}));
    EXPECT_EQ(model.spans.items[size_t(slot)].endMeasure, 1) << "the span of code 10 ends where it starts";
    EXPECT_EQ(model.spans.items[size_t(slot + 1)].endMeasure, 3);
    EXPECT_EQ(model.spans.items[size_t(slot + 3)].endPosition, 5);
    for (int32_t i = 0; i < model.spans.count; ++i)
        ASSERT_EQ(model.spans.items[size_t(i)].index, i);
}

TEST(EventLists, CellsAreCopiedOutAndStoredBackOnlyInsideTheChunk)
{
    InterpretationModel model;
    SetRegion(model, 2, 3, 2);
    // CopyCellOf takes the measure first, CellIndex the slot first. The result is a separate copy,
    // so the changes below reach the model only through StoreCell, which finds the target by the
    // measure and slot written in the cell.
    StaffMeasureCell cell = CopyCellOf(model, 4, 2);
    cell.measure = 4;
    cell.staffSlot = 2;
    cell.key = 5;
    cell.staff.staffName = "flute";
    StoreCell(model, cell);
    EXPECT_EQ(CopyCellOf(model, 4, 2).key, 5);
    EXPECT_STREQ(CopyCellOf(model, 4, 2).staff.staffName.CStr(), "flute");
    EXPECT_EQ(CopyCellOf(model, 4, 2).index, model.CellIndex(2, 4));
    // Measure 5 and then slot 3 lie just outside the region of measures 3 to 4 and slots 1 to 2.
    // Both stores must be dropped, and the check of cell 0 shows that they weren't diverted there.
    cell.measure = 5;
    cell.key = 9;
    StoreCell(model, cell);
    cell.measure = 4;
    cell.staffSlot = 3;
    StoreCell(model, cell);
    EXPECT_EQ(model.Cell(0).key, 0);
    // Asking for a cell outside the region gives index 0, not a neighbour's.
    EXPECT_EQ(CopyCellOf(model, 5, 2).index, 0);
}

TEST(EventLists, TrailingRestsAreMeasuredBackToTheLastNote)
{
    InterpretationModel model;
    SetRegion(model, 1, 1, 2);
    model.workRegion.start.slot = 1;
    model.Cell(model.CellIndex(1, 1)).measureLength = 4096;
    model.Cell(model.CellIndex(1, 2)).measureLength = 4096;
    struct Item {
        int32_t position;
        int32_t duration;
        bool note;
    };
    // Back from 4096, layer 0 rests for 2048 + 1024 = 3072 and layer 1 for 1024. The result is the
    // shortest rest among the layers that take part, so 1024.
    const Item layer0[] = {{0, 1024, true}, {1024, 1024, false}, {2048, 2048, false}};
    const Item layer1[] = {{0, 3072, true}, {3072, 1024, false}};
    StaffMeasureCell& cell = model.Cell(model.CellIndex(1, 1));
    // The count before the first append is the number that note will get, and the last append
    // returns the layer's end, so each layer spans one unbroken run of notes.
    auto add = [&](const Item* items, int32_t n, LayerSpan& span) {
        span.first = model.notes.count;
        for (int32_t i = 0; i < n; ++i) {
            ModelNote note;
            note.position = items[i].position;
            note.duration = items[i].duration;
            // Notes and rests differ in the bit 0x40000000, which is set for notes alone.
            note.entryFlags = items[i].note ? 0xC0000000u : 0x80000000u;
            span.last = AppendNote(model, note);
        }
    };
    add(layer0, 3, cell.layers[0]);
    add(layer1, 2, cell.layers[1]);
    // A flag of 1 takes a layer out of the measurement. Layers 2 and 3 have no notes here, and the
    // later steps leave out layers 1 and 0 the same way.
    cell.layers[2].flags = 1;
    cell.layers[3].flags = 1;
    EXPECT_EQ(TrailingRestLength(model, 1, 1, 4096), 1024);
    // The start of measure 2 is the same moment as 4096 in measure 1, so the search has to step
    // back over the barline.
    EXPECT_EQ(TrailingRestLength(model, 1, 2, 0), 1024);
    // At 2048 layer 1's note still sounds, until 3072, so there is no rest although layer 0 has
    // been silent since 1024.
    EXPECT_EQ(TrailingRestLength(model, 1, 1, 2048), 0);
    cell.layers[1].flags = 1;
    EXPECT_EQ(TrailingRestLength(model, 1, 1, 4096), 3072);
    cell.layers[0].flags = 1;
    // With all four layers left out there is nothing to measure, and kNoRestLength is returned.
    EXPECT_EQ(TrailingRestLength(model, 1, 1, 4096), kNoRestLength);
}

// Measure numbers are 16 bits: 32767 is the last measure a score can have.
TEST(EventLists, TheMeasureStartTableOfAScoreOfThirtyTwoThousandSevenHundredAndSixtySevenMeasuresIsBuilt)
{
    // A 16-bit counter can't pass this value, so a loop running up to and including it needs a
    // wider one to end. The table has 32768 entries, the filler at 0 included.
    constexpr int16_t kLastMeasure = 0x7FFF;
    InterpretationModel model;
    SetRegion(model, 1, 1, kLastMeasure);
    AddTempoPoint(model, 1, 0, 100, 0, 0);
    AddTempoPoint(model, kLastMeasure, 100, 130, 0, 0);
    BuildTempoMeasureIndex(model);
    ASSERT_EQ(model.tempoMeasureStarts.size(), size_t(kLastMeasure) + 1);
    // The second point lies at 100, after the start of the last measure, so that measure still
    // names event 0.
    EXPECT_EQ(model.tempoMeasureStarts[size_t(kLastMeasure)], 0);
    EXPECT_EQ(model.tempoMeasureStarts[1], 0);
}

}  // namespace test_event_lists
