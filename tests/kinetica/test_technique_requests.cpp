/*
 * Checks three things: how a note's marks, flags and length become technique request bits and a
 * chosen table entry, which instrument classes fit which staves, and which alterations are in
 * force at a note. The request tests build a small score, add marks to the shared Model() and hand
 * a note index and a prepared table to SetTechniqueRequest, which writes its answer into that
 * table. Notes and marks must therefore be in place before the call. The class tests need no
 * score, just a row and a staff.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "kinetica/model/event_queries.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model_building.h"
#include "kinetica/passes/technique_requests.h"

namespace test_technique_requests {

using namespace kinetica;
using model_building::ModelBuilder;

constexpr uint32_t kViolin = 0x115A;
constexpr uint32_t kFlute = 0x702;
constexpr uint32_t kTrumpet = 0xB15;

// Appends behind the existing marks without sorting, so a test with several marks has to add them
// in score order itself.
void AddTechniqueMark(int16_t slot, int16_t measure, int32_t position, int16_t code)
{
    ModelArray<MarkEvent>& marks = Model().marks;
    // Growing comes before the reference is taken, because resizing can move the items. Without it
    // a full array would be written past its end.
    if (marks.count >= marks.Capacity())
        marks.items.resize(marks.items.size() + 16);
    MarkEvent& mark = marks.items[size_t(marks.count)];
    mark = MarkEvent{};
    // The old count becomes the index and is then raised: with count 3 the mark gets index 3 and
    // count ends at 4.
    mark.index = marks.count++;
    mark.kind = kMarkTechnique;
    mark.staffSlot = slot;
    mark.measure = measure;
    mark.position = position;
    mark.techniqueCode = code;
}

ModelNote& NoteAt(int32_t i)
{
    return Model().notes.items[size_t(i)];
}

// Each slot listed gets the value 10 plus its own number, so table.current tells afterwards which
// slot was chosen. Slots not listed keep the table's default, which is how a test takes a
// technique away from a staff.
StaffTechniqueTable TableWith(uint32_t instrumentBits, std::initializer_list<TechniqueSlot> slots)
{
    StaffTechniqueTable table;
    table.staff.instrumentBits = instrumentBits;
    for (TechniqueSlot slot : slots)
        table.slots[slot] = int16_t(10 + slot);
    return table;
}

TEST(TechniqueRequests, ARestAsksForNothing)
{
    ModelBuilder build(1, 1);
    const int32_t rest = build.Rest(1, 0, 1024);
    StaffTechniqueTable table = TableWith(kViolin, {kSlotStandard});
    // A value other than -1 is put in first, so the -1 expected below must have been written by
    // the call.
    table.current = 5;
    SetTechniqueRequest(rest, table, 120);
    EXPECT_EQ(table.requestBits, 0u);
    EXPECT_EQ(table.current, -1);
}

TEST(TechniqueRequests, ALongArcoNoteIsPlainAndMutedUnderAMute)
{
    ModelBuilder build(1, 2);
    build.Cell(1, 1).staff.instrumentBits = kViolin;
    const int32_t open = build.Note(1, 0, 2048, 60);
    const int32_t muted = build.Note(2, 0, 2048, 60);
    AddTechniqueMark(1, 1, 0, 61);
    AddTechniqueMark(1, 2, 0, 102);

    StaffTechniqueTable table = TableWith(kViolin, {kSlotStandard, kSlotMute});
    SetTechniqueRequest(open, table, 120);
    EXPECT_EQ(table.requestBits, 0x1u);
    EXPECT_EQ(table.current, 10 + kSlotStandard);
    // The same table serves the second note, so the request must replace the first note's choice.
    // The mute adds 0x100000 to the plain 0x1 and moves current to the mute slot.
    SetTechniqueRequest(muted, table, 120);
    EXPECT_EQ(table.requestBits, 0x100001u);
    EXPECT_EQ(table.current, 10 + kSlotMute);

    // With no mute slot to play it, the same muted note falls back to the plain request 0x1.
    StaffTechniqueTable noMute = TableWith(kViolin, {kSlotStandard});
    SetTechniqueRequest(muted, noMute, 120);
    EXPECT_EQ(noMute.requestBits, 0x1u);
}

TEST(TechniqueRequests, NotesAskForTheirTechniques)
{
    struct Case {
        const char* what;
        uint32_t instrument;
        int32_t duration;
        int32_t tempo;
        uint32_t noteFlags;
        uint32_t articulation;
        int16_t workValue;
        int16_t mark;
        // The list's backing array lives as long as the cases array, because aggregate
        // initialisation extends it. A Case copied to somewhere longer-lived would point at a dead
        // array.
        std::initializer_list<TechniqueSlot> slots;
        uint32_t bits;
    };
    // The slots offered decide the bits as much as the note does. The staccato sixteenth asks for
    // 0x9, that is 0x1 and 0x8, when spiccato is there, but for 0x5, that is 0x1 and 0x4, when
    // only staccato is. A slur start gives 0x10000002 on the flute, and the violin adds 0x1 to
    // that. Inside a slur a short note asks for 0x4, while at the slur's end it stays with the
    // legato 0x2.
    const Case cases[] = {
        {"staccato sixteenth", kViolin, 256, 375, 0, 0x100000, 0, 0, {kSlotSpiccato, kSlotStaccato}, 0x9},
        {"staccato without spiccato", kViolin, 256, 375, 0, 0x100000, 0, 0, {kSlotStaccato}, 0x5},
        {"slur start on a flute", kFlute, 1024, 120, 0x2, 0, 0, 0, {kSlotLegato}, 0x10000002},
        {"slur start on a violin", kViolin, 1024, 120, 0x2, 0, 0, 0, {kSlotLegato}, 0x10000003},
        {"inside a slur", kFlute, 1024, 120, 0x4, 0, 0, 0, {kSlotLegato}, 0x2},
        {"slur without a legato slot", kFlute, 2048, 120, 0x2, 0, 0, 0, {kSlotStandard}, 0x1},
        {"short inside a slur", kFlute, 2048, 120, 0x4, 0x100000, 0, 0, {kSlotLegato, kSlotStaccato}, 0x4},
        {"short at the slur's end", kFlute, 2048, 120, 0x8, 0x100000, 0, 0, {kSlotLegato, kSlotStaccato}, 0x2},
        {"down bow", kViolin, 2048, 120, 0, 0x400000, 0, 0, {kSlotDownBow}, 0x81},
        {"pizzicato", kViolin, 2048, 120, 0, 0, 0, 106, {kSlotPizzicato}, 0x20000},
        {"pizzicato without its slot", kViolin, 2048, 120, 0, 0, 0, 106, {}, 0x1},
        {"sul tasto", kViolin, 2048, 120, 0, 0, 0, 302, {kSlotSulTasto}, 0x800001},
        {"trumpet fall", kTrumpet, 2048, 120, 0, 0x10000000, 0, 0, {kSlotFalls}, 0x8000},
        {"trumpet doit", kTrumpet, 2048, 120, 0, 0x20000000, 0, 0, {kSlotDoits, kSlotFalls}, 0x10000},
        {"custom text on a flute", kFlute, 2048, 120, 0, 0, 0, 1000, {kSlotStandard}, 0x80000000},
        {"accented short note", kViolin, 256, 120, 0, 0x200000, 40, 0, {kSlotDetache, kSlotMartele}, 0x11},
        {"softly accented short note", kViolin, 256, 120, 0, 0x200000, 20, 0, {kSlotDetache, kSlotMartele}, 0x21},
        {"accented wind note", kFlute, 256, 120, 0, 0x200000, -30, 0, {kSlotDetache, kSlotWindAccent}, 0x8000000},
        {"tremolo by technique", kViolin, 2048, 120, 0x8000000, 0, 0, 0, {kSlotTremolo}, 0x100},
        {"tremolo on sul ponticello", kViolin, 2048, 120, 0x8000000, 0, 0, 300,
         {kSlotTremolo, kSlotPonticelloTremolo}, 0x200100},
        {"tremolo without a slot", kViolin, 2048, 120, 0x8000000, 0, 0, 0, {kSlotStandard}, 0x1},
    };
    for (const Case& c : cases) {
        ModelBuilder build(1, 1);
        build.Cell(1, 1).staff.instrumentBits = c.instrument;
        const int32_t note = build.Note(1, 0, c.duration, 60, c.noteFlags);
        NoteAt(note).articulationFlags = c.articulation;
        NoteAt(note).workValue = c.workValue;
        // Zero stands for a case without a mark; adding one anyway would put a mark with code 0 on
        // the staff.
        if (c.mark != 0)
            AddTechniqueMark(1, 1, 0, c.mark);
        StaffTechniqueTable table = TableWith(c.instrument, c.slots);
        SetTechniqueRequest(note, table, c.tempo);
        EXPECT_EQ(table.requestBits, c.bits) << c.what;
    }
}

// The request holds both the plain bit 0x1 and 0x200000, and both slots are filled, yet current
// must name the special slot: the plain one serves when nothing more specific is asked for.
TEST(TechniqueRequests, TheRequestChoosesTheTableSlot)
{
    ModelBuilder build(1, 1);
    build.Cell(1, 1).staff.instrumentBits = kViolin;
    const int32_t note = build.Note(1, 0, 2048, 60);
    AddTechniqueMark(1, 1, 0, 300);
    StaffTechniqueTable table = TableWith(kViolin, {kSlotStandard, kSlotSulPonticello});
    SetTechniqueRequest(note, table, 120);
    EXPECT_EQ(table.requestBits, 0x200001u);
    EXPECT_EQ(table.current, 10 + kSlotSulPonticello);
}

InstrumentTechnique RowOfClass(int16_t instrumentClass, int16_t technique = 1)
{
    InstrumentTechnique row;
    row.instrumentClass = instrumentClass;
    row.technique = technique;
    return row;
}

StaffPlaybackAttributes Staff(uint32_t bits)
{
    StaffPlaybackAttributes staff;
    staff.instrumentBits = bits;
    return staff;
}

// Key 0 is passed throughout, so the class alone decides. Class 5 takes 0x115A but not its
// neighbour 0x115B, while class 4 takes 0x115B and 0x1100 as well. Classes 0 and 99 fit no staff
// in the table.
TEST(InstrumentClasses, AClassFitsTheStavesOfItsInstrumentOrFamily)
{
    struct Case {
        int16_t instrumentClass;
        uint32_t staff;
        bool fits;
    };
    const Case cases[] = {
        {5, 0x115A, true},  {5, 0x115B, false}, {4, 0x115B, true},   {4, 0x1100, true},  {4, 0x702, false},
        {26, 0x701, true},  {26, 0x702, false}, {2, 0x115A, true},   {2, 0x702, true},   {2, 0xB15, true},
        {2, 0x2053, false}, {2, 0x4050, false}, {2, 0x41, false},    {2, 0x20000, false}, {2, 0x803C, true},
        {3, 0x702, true},   {3, 0x2053, false}, {19, 0xB15, true},   {19, 0x702, true},  {19, 0x115A, false},
        {9, 0x709, true},   {9, 0xB14, false},  {13, 0xB17, true},   {25, 0x10000, true}, {25, 0x41, false},
        {17, 0x2053, true}, {18, 0x41, true},   {0, 0x115A, false},  {99, 0x115A, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassFitsStaff(RowOfClass(c.instrumentClass), Staff(c.staff), 0), c.fits)
            << c.instrumentClass << " on " << std::hex << c.staff;
    }
    EXPECT_EQ(ClassAttributes(RowOfClass(21)).instrumentBits, 0xB18u);
    EXPECT_EQ(ClassAttributes(RowOfClass(40)).instrumentBits, 0u);
}

// The two values are single keys and not the ends of a range: 60 and 64 fit, 62 between them does
// not. Key 0 asks about the staff without naming a note, so the key limit is skipped.
TEST(InstrumentClasses, ARowForSomeNotesFitsOnlyThoseKeys)
{
    InstrumentTechnique row = RowOfClass(22, 2);
    row.action1Kind = kActionTheseNotesOnly;
    row.action1Value1 = 60;
    row.action1Value2 = 64;
    const StaffPlaybackAttributes drums = Staff(0x803C);
    EXPECT_TRUE(ClassFitsStaff(row, drums, 60));
    EXPECT_TRUE(ClassFitsStaff(row, drums, 64));
    EXPECT_FALSE(ClassFitsStaff(row, drums, 62));
    EXPECT_TRUE(ClassFitsStaff(row, drums, 0));

    // A roll row plays its own key: the notes it names and the key it sets.
    InstrumentTechnique roll = RowOfClass(22, 2);
    roll.action1Kind = kActionAbsolutePitch;
    roll.action1Value1 = 37;
    roll.action2Kind = kActionTheseNotesOnly;
    roll.action2Value1 = 35;
    roll.action2Value2 = 36;
    EXPECT_TRUE(ClassFitsStaff(roll, drums, 35));
    EXPECT_TRUE(ClassFitsStaff(roll, drums, 37));
    EXPECT_FALSE(ClassFitsStaff(roll, drums, 40));
}

// Class and technique count only as a pair: 17 is accepted with class 13 and refused with class
// 14, and class 3 accepts 8 but not 7.
TEST(InstrumentClasses, PassageRowsAreTheFamiliesSoloAndTuttiItems)
{
    EXPECT_TRUE(IsSoloTuttiRow(RowOfClass(13, 17)));
    EXPECT_TRUE(IsSoloTuttiRow(RowOfClass(13, 18)));
    EXPECT_FALSE(IsSoloTuttiRow(RowOfClass(14, 17)));
    EXPECT_TRUE(IsSoloTuttiRow(RowOfClass(9, 10)));
    EXPECT_TRUE(IsSoloTuttiRow(RowOfClass(4, 28)));
    EXPECT_FALSE(IsSoloTuttiRow(RowOfClass(5, 27)));
    EXPECT_TRUE(IsSoloTuttiRow(RowOfClass(3, 8)));
    EXPECT_FALSE(IsSoloTuttiRow(RowOfClass(3, 7)));
}

// Entries are indexed by pitch step counted from 60, seven to the octave: 65 lands in entry 5, and
// 60 - 14, two octaves down, in entry 0. The brace flag on staff 1 makes staff 2 its partner, so
// the flat there counts too.
TEST(StepAlterations, AtAMeasureStartTheyComeFromThePreviousMeasureAndThePartner)
{
    ModelBuilder build(2, 5);
    build.Cell(1, 1).staff.attributeFlags = kStaffBraceFirst;
    const int32_t sharp = build.Entry(1, 4, 0, 0, 1024, {65});
    const int32_t flat = build.Entry(2, 4, 0, 1024, 1024, {60 - 14});
    const int32_t later = build.Entry(2, 4, 0, 2048, 1024, {62});
    const int32_t note = build.Entry(1, 5, 0, 0, 1024, {64});
    NoteAt(sharp).alteration = 1;
    NoteAt(flat).alteration = -1;
    NoteAt(later).alteration = 0;
    int32_t at = note;
    int16_t steps[7];
    EXPECT_TRUE(StepAlterationsAt(at, steps));
    EXPECT_EQ(at, note);
    const int16_t expected[7] = {-1, 0, 0, 0, 0, 1, 0};
    for (int32_t k = 0; k < 7; ++k) {
        EXPECT_EQ(steps[k], expected[k]) << k;
    }
}

TEST(StepAlterations, InTheFirstMeasureOnlyTheNoteItselfCounts)
{
    ModelBuilder build(1, 1);
    const int32_t note = build.Entry(1, 1, 0, 0, 1024, {62});
    NoteAt(note).alteration = 1;
    int32_t at = note;
    int16_t steps[7];
    EXPECT_TRUE(StepAlterationsAt(at, steps));
    const int16_t expected[7] = {0, 0, 1, 0, 0, 0, 0};
    for (int32_t k = 0; k < 7; ++k) {
        EXPECT_EQ(steps[k], expected[k]) << k;
    }
    // With its alteration gone nothing is altered at the note, and the return value has to say so.
    NoteAt(note).alteration = 0;
    EXPECT_FALSE(StepAlterationsAt(at, steps));
}

// Step 67 is 60 plus one octave of seven, so its flat shows in entry 0. The index is passed by
// reference and moves back over both short notes, ending at the first and not at the nearer
// second.
TEST(StepAlterations, InsideAMeasureTheEarlierNotesCountAndAShortNoteIsFound)
{
    ModelBuilder build(1, 1);
    const int32_t first = build.Entry(1, 1, 0, 0, 128, {67});
    const int32_t second = build.Entry(1, 1, 0, 128, 128, {65});
    const int32_t note = build.Entry(1, 1, 0, 256, 1024, {64});
    NoteAt(first).alteration = -1;
    NoteAt(second).alteration = 1;
    int32_t at = note;
    int16_t steps[7];
    EXPECT_TRUE(StepAlterationsAt(at, steps));
    EXPECT_EQ(steps[0], -1);
    EXPECT_EQ(steps[5], 1);
    EXPECT_EQ(steps[4], 0);
    EXPECT_EQ(at, first);
}

}  // namespace test_technique_requests
