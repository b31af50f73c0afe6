/*
 * Checks how drawn shapes such as slurs, hairpins, glissandos, bends and text lines become
 * playback data. The tests place notes through the model builder, write raw shape and line records
 * into the fake host and call InterpretSmartShape with a shape's number. The outcome is read from
 * the shared model as note flags, marks and spans. That model and its cache of line definitions
 * outlive a test, so the fixture clears them before and after. The last test lets the region pass
 * find the shapes through the measure records instead.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kinetica/fake_sx_host.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/event_lists.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/passes/falls.h"
#include "kinetica/passes/smart_shapes.h"
#include "model_building.h"

namespace test_smart_shapes {

using kinetica::Model;
using kinetica::Tag4;
using model_building::ModelBuilder;

// The second argument is the number 8, not the digit character; the line tag below uses the number
// 6 in the same way.
constexpr uint32_t kShapeTag = Tag4('O', 8, 'S', 'x');
constexpr uint32_t kLineTag = Tag4('O', 6, 'l', 's');
constexpr uint32_t kLineTextTag = Tag4('t', 'x', 's', 's');

// One end of a shape. The defaults put it at the start of measure 1 on staff 1, attached to no
// particular entry, so a test names only what matters to it.
struct End {
    int16_t staff = 1;
    int16_t measure = 1;
    int32_t position = 0;
    int16_t horizontal = 0;
    int16_t vertical = 0;
    int16_t entry = 0;
};

// Copying bytes allows a field at any offset, such as the four-byte flags at offset 2 of a shape.
// The record must already be long enough, since nothing here makes it grow.
void Put(std::vector<uint8_t>& record, size_t at, const void* value, size_t size)
{
    std::memcpy(record.data() + at, value, size);
}

// Writes the 12 bytes of one end. The entry number is left out because a shape record keeps both
// entry numbers together, away from the ends.
void PutEnd(std::vector<uint8_t>& record, size_t at, const End& end)
{
    Put(record, at, &end.staff, 2);
    Put(record, at + 2, &end.measure, 2);
    Put(record, at + 4, &end.position, 4);
    Put(record, at + 8, &end.horizontal, 2);
    Put(record, at + 10, &end.vertical, 2);
}

// Stores a shape under its number. The left end takes bytes 6 to 17 and the right end bytes 36 to
// 47; the two entry numbers follow at 76 and 78 and the line definition's number at 80. Bytes not
// written stay 0.
void PutShape(int16_t id, int16_t type, uint32_t flags, const End& left, const End& right, int16_t line = 0)
{
    std::vector<uint8_t> record(92, 0);
    Put(record, 0, &type, 2);
    Put(record, 2, &flags, 4);
    PutEnd(record, 6, left);
    PutEnd(record, 36, right);
    Put(record, 76, &left.entry, 2);
    Put(record, 78, &right.entry, 2);
    Put(record, 80, &line, 2);
    fake_sx_host::PutRecord(kShapeTag, fake_sx_host::OtherKey(id, 0), record);
}

// A line definition: its style and second word, and its text.
void PutLine(int16_t number, int16_t style, int16_t second, const std::string& text)
{
    std::vector<uint8_t> record(72, 0);
    Put(record, 0, &style, 2);
    Put(record, 2, &second, 2);
    const auto textNumber = int16_t(number + 100);
    Put(record, 28, &textNumber, 2);
    fake_sx_host::PutRecord(kLineTag, fake_sx_host::OtherKey(number, 0), record);
    // With empty text no text record is stored, although the definition still carries the text's
    // number.
    if (!text.empty()) {
        fake_sx_host::PutRecord(kLineTextTag, fake_sx_host::OtherKey(textNumber, 0),
                                std::vector<uint8_t>(text.begin(), text.end()));
    }
}

// Provides a model and a fake host of the same size, two staves by three measures, and short ways
// to read the results.
class SmartShapes : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake_sx_host::Reset(2, 3);
        // Shapes name a staff by number, so slots 1 and 2 are given matching staff numbers; a
        // shape on staff 9 then has no slot.
        for (int16_t s = 1; s <= 2; ++s)
            builder.Cell(s, 1).staff.staffNumber = s;
        Model().ResetMarks();
        Model().ResetSpanList();
        Model().ResetDefinitionCache();
    }
    // Clears the shared lists again so that tests outside this fixture do not meet marks, spans or
    // definitions made here.
    void TearDown() override
    {
        Model().ResetMarks();
        Model().ResetSpanList();
        Model().ResetDefinitionCache();
    }
    // Turns the two staves into the upper and lower half of one grand staff. It must be called
    // before the shape is interpreted, as the meaning of some shapes depends on it.
    void MakePiano()
    {
        for (int16_t s = 1; s <= 2; ++s) {
            kinetica::StaffPlaybackAttributes& staff = builder.Cell(s, 1).staff;
            staff.instrumentBits = kinetica::kWordPiano;
            staff.attributeFlags = uint16_t(kinetica::kStaffKeyboardLike |
                                            (s == 1 ? kinetica::kStaffBraceFirst : kinetica::kStaffBraceLast));
        }
    }
    const kinetica::ModelNote& Note(int32_t i) { return Model().notes.items[size_t(i)]; }
    // Entry 0 of the mark list is not a mark, so marks are numbered from 1 and the count is one
    // less than the list's. Spans have no such entry and start at 0.
    int32_t Marks() { return Model().marks.count - 1; }
    const kinetica::MarkEvent& Mark(int32_t i) { return Model().marks.items[size_t(i)]; }

    ModelBuilder builder{2, 3};
};

// A line whose two ends hang on the same note: how it is drawn, and the articulation flag
// expected, with 0 for none.
struct SameNoteCase {
    int16_t type;
    int16_t leftHorizontal;
    int16_t leftVertical;
    int16_t rightVertical;
    uint32_t effect;
};

class SameNoteShapes : public SmartShapes, public ::testing::WithParamInterface<SameNoteCase> {};

TEST_P(SameNoteShapes, BendTheNoteByHowTheLineIsDrawn)
{
    const SameNoteCase& c = GetParam();
    PutLine(4, 0, 3, "");
    const int32_t note = builder.Note(1, 0, 1024, 67);
    // Both ends of the shape get this entry number, which is what ties the line to a single note.
    const int32_t entry = Note(note).entryNumber;
    PutShape(7, c.type, kinetica::kShapeOnEntries,
             End{1, 1, 0, c.leftHorizontal, c.leftVertical, int16_t(entry)},
             End{1, 1, 0, 0, c.rightVertical, int16_t(entry)}, 4);
    kinetica::InterpretSmartShape(7);
    // The whole flag word is compared, so a second articulation beside the expected one would fail
    // too.
    EXPECT_EQ(Note(note).articulationFlags, c.effect);
}

// A line starting 50 to the left leads into the note and gives a scoop or bend down; one starting
// at the note leads away and gives a fall or doit. Right ends at -20 and 20 count, while one at
// -12 leaves the note alone in both positions.
INSTANTIATE_TEST_SUITE_P(
    Table, SameNoteShapes,
    ::testing::Values(SameNoteCase{0, 0, 0, -20, kinetica::kArticulationFall},
                      SameNoteCase{0, -50, 0, -20, kinetica::kArticulationBendDown},
                      SameNoteCase{1, -50, 0, 20, kinetica::kArticulationScoop},
                      SameNoteCase{8, 0, 0, 20, kinetica::kArticulationDoit},
                      SameNoteCase{0, 0, 0, -12, 0},
                      SameNoteCase{0, -50, 0, -12, 0},
                      SameNoteCase{25, 0, 0, 20, kinetica::kArticulationLateDoit},
                      SameNoteCase{26, 0, 0, -20, kinetica::kArticulationFall}));

TEST_F(SmartShapes, ASlurBetweenTwoNotesMarksTheRangeAndLeavesNoMark)
{
    const int32_t a = builder.Note(1, 0, 1024, 60);
    const int32_t b = builder.Note(1, 1024, 1024, 62);
    const int32_t c = builder.Note(1, 2048, 1024, 64);
    // The ends carry positions 0 and 2048 but no entry numbers, so the three notes have to be
    // found by where they stand.
    PutShape(3, 0, kinetica::kShapeOnEntries, End{1, 1, 0}, End{1, 1, 2048});
    EXPECT_TRUE(kinetica::InterpretSmartShape(3));
    EXPECT_NE(Note(a).noteFlags & kinetica::kNoteRangeStart, 0u);
    EXPECT_NE(Note(b).noteFlags & kinetica::kNoteRangeInside, 0u);
    EXPECT_NE(Note(c).noteFlags & kinetica::kNoteRangeEnd, 0u);
    EXPECT_EQ(Marks(), 0);
}

TEST_F(SmartShapes, AShapeIsReadOnceAndOnlyInsideTheRegion)
{
    builder.Note(1, 0, 4096, 60);
    PutShape(5, 3, 0, End{1, 1, 0}, End{1, 1, 3000});
    EXPECT_TRUE(kinetica::InterpretSmartShape(5));
    // The first reading left a mark under the shape's number; the second is refused and the count
    // stays at 1.
    EXPECT_FALSE(kinetica::InterpretSmartShape(5));
    EXPECT_EQ(Marks(), 1);
    PutShape(6, 3, 0, End{1, 4, 0}, End{1, 5, 0});
    EXPECT_FALSE(kinetica::InterpretSmartShape(6)) << "after the region";
    PutShape(8, 3, 0, End{9, 1, 0}, End{9, 1, 100});
    EXPECT_FALSE(kinetica::InterpretSmartShape(8)) << "no staff slot";
    PutShape(9, 0, 0, End{1, 1, 0}, End{1, 1, 100});
    EXPECT_FALSE(kinetica::InterpretSmartShape(9)) << "a slur not attached to entries";
    PutShape(10, 0, kinetica::kShapeOnEntries, End{1, 1, 0}, End{2, 1, 100});
    EXPECT_TRUE(kinetica::InterpretSmartShape(10)) << "a slur across staves just leaves its mark";
    EXPECT_FALSE(kinetica::InterpretSmartShape(11)) << "no record";
    PutShape(12, 40, 0, End{1, 1, 0}, End{1, 1, 100});
    EXPECT_FALSE(kinetica::InterpretSmartShape(12)) << "a type playback ignores";
    // Only shapes 5 and 10 have left marks; the refused ones added nothing.
    EXPECT_EQ(Marks(), 2);
}

TEST_F(SmartShapes, ACrescendoUnderThePianosTrebleSwellsBothHands)
{
    // The hairpin is drawn 30 below the upper staff, and with the piano flags set it applies to
    // both staves.
    MakePiano();
    builder.Entry(1, 1, 0, 0, 1024, {72});
    builder.Entry(1, 1, 0, 1024, 3072, {74});
    builder.Entry(2, 1, 0, 0, 4096, {48});
    PutShape(2, 3, 0, End{1, 1, 1100, 0, -30}, End{1, 2, 2048});
    EXPECT_TRUE(kinetica::InterpretSmartShape(2));
    ASSERT_EQ(Model().spans.count, 2);
    for (int32_t i = 0; i < 2; ++i) {
        const kinetica::SpanEvent& span = Model().spans.items[size_t(i)];
        EXPECT_EQ(span.staffSlot, i + 1);
        EXPECT_EQ(span.flags & ~kinetica::kSpanMadeHere, 0x2000000);
        // The drawn start at 1100 lies just after the note at 1024 and is moved to 1024 + 192 =
        // 1216. The lower staff has no note at 1024 but gets the same start, so both hands swell
        // together.
        EXPECT_EQ(span.position, 1024 + 192) << "snapped to just after the note";
        EXPECT_EQ(span.endMeasure, 2);
        EXPECT_EQ(span.endPosition, 2048);
    }
    // Two spans come from one shape, yet it leaves a single mark, whose key is the shape's number.
    ASSERT_EQ(Marks(), 1);
    EXPECT_EQ(Mark(1).kind, kinetica::kShapeCrescendo);
    EXPECT_EQ(Mark(1).key, 2);
}

TEST_F(SmartShapes, EndsFarOutsideTheirMeasuresAreKeptInsideThem)
{
    builder.Note(1, 0, 4096, 60);
    // These positions lie close to the 32-bit limits: adding even the 192 used for snapping to
    // 0x7FFFFFF8 would overflow. They have to be brought into the measure, 0 to 4096, before such
    // arithmetic.
    PutShape(2, 3, 0, End{1, 1, 0x7FFFFFF8}, End{1, 2, -0x7FFFFFFF});
    EXPECT_TRUE(kinetica::InterpretSmartShape(2));
    ASSERT_EQ(Model().spans.count, 1);
    EXPECT_EQ(Model().spans.items[0].position, 4096);
    EXPECT_EQ(Model().spans.items[0].endPosition, 0);
}

TEST_F(SmartShapes, ADiminuendoOnAnEmptyStaffMovesToTheStaffItPointsAt)
{
    // Only staff 2 has music. The hairpin belongs to staff 1 but starts 10 below it, so its one
    // span goes to slot 2.
    builder.Entry(2, 1, 0, 0, 4096, {48});
    PutShape(2, 2, 0, End{1, 1, 0, 0, -10}, End{1, 1, 4000});
    EXPECT_TRUE(kinetica::InterpretSmartShape(2));
    ASSERT_EQ(Model().spans.count, 1);
    EXPECT_EQ(Model().spans.items[0].staffSlot, 2);
    EXPECT_EQ(Model().spans.items[0].flags & ~kinetica::kSpanMadeHere, 0x4000000);
}

TEST_F(SmartShapes, AGlissandoPairsItsNotesForTheGlissandoPass)
{
    PutLine(4, 2, 126, "");
    const int32_t a = builder.Note(1, 0, 1024, 60);
    const int32_t b = builder.Note(1, 2048, 1024, 72);
    // Type 25 between two different notes is a glissando; with both ends on one note, the same
    // type gave a late doit in the table above.
    PutShape(6, 25, kinetica::kShapeOnEntries, End{1, 1, 0, 0, 0, int16_t(Note(a).entryNumber)},
             End{1, 1, 2048, 0, 0, int16_t(Note(b).entryNumber)}, 4);
    EXPECT_TRUE(kinetica::InterpretSmartShape(6));
    EXPECT_NE(Note(a).noteFlags & 0x20000u, 0u);
    EXPECT_NE(Note(b).noteFlags & 0x40000u, 0u);
    ASSERT_EQ(Marks(), 1);
    EXPECT_EQ(Mark(1).kind, kinetica::kShapeGlissando);
    // The mark's positions hold indices into the note list instead of places in a measure, and
    // kMarkHoldsNoteIndices tells readers which of the two they have.
    EXPECT_EQ(Mark(1).position, a);
    EXPECT_EQ(Mark(1).endPosition, b);
    EXPECT_EQ(Mark(1).flags & 0x4, 0x4);
    EXPECT_NE(Mark(1).passWord & kinetica::kMarkHoldsNoteIndices, 0);
}

TEST_F(SmartShapes, AGlissandoNeedsAWavyOrDrawnLine)
{
    // The second word is 125 here and 126 in the test above. The shape is refused, and neither
    // note may keep half of a glissando pair.
    PutLine(4, 2, 125, "");
    const int32_t a = builder.Note(1, 0, 1024, 60);
    const int32_t b = builder.Note(1, 2048, 1024, 72);
    PutShape(6, 25, kinetica::kShapeOnEntries, End{1, 1, 0}, End{1, 1, 2048}, 4);
    EXPECT_FALSE(kinetica::InterpretSmartShape(6));
    EXPECT_EQ(Note(a).noteFlags & 0x20000u, 0u);
    EXPECT_EQ(Note(b).noteFlags & 0x40000u, 0u);
}

TEST_F(SmartShapes, BendsMarkTheirNotesOnlyWhenTheyEndSoon)
{
    const int32_t a = builder.Note(1, 0, 2048, 60);
    const int32_t b = builder.Note(1, 2048, 2048, 62);
    const int32_t c = builder.Note(2, 0, 4096, 64);
    const int32_t d = builder.Note(3, 0, 4096, 65);
    // Shape 1 joins a to b, shape 2 joins b to c across the barline, shape 3 begins and ends on c,
    // and shape 4 reaches from measure 1 to measure 3.
    PutShape(1, 27, kinetica::kShapeOnEntries, End{1, 1, 0}, End{1, 1, 2048});
    PutShape(2, 28, kinetica::kShapeOnEntries, End{1, 1, 2048}, End{1, 2, 0});
    PutShape(3, 27, kinetica::kShapeOnEntries, End{1, 2, 0}, End{1, 2, 0});
    PutShape(4, 27, kinetica::kShapeOnEntries, End{1, 1, 0}, End{1, 3, 0});
    for (int16_t id = 1; id <= 4; ++id)
        kinetica::InterpretSmartShape(id);
    EXPECT_EQ(Note(a).articulationFlags, 0x10000u);
    // The middle note is the end of one bend and the start of the next, so flags from different
    // shapes must add up and not replace each other.
    EXPECT_EQ(Note(b).articulationFlags, 0x20000u | 0x10000u);
    EXPECT_EQ(Note(c).articulationFlags, 0x20000u | 0x40000u);
    EXPECT_EQ(Note(d).articulationFlags, 0u) << "two measures away";
    // Four shapes were read but only three marks remain.
    EXPECT_EQ(Marks(), 3);
}

TEST_F(SmartShapes, AShortShakeLinePlaysAsATrillLine)
{
    builder.Note(1, 0, 4096, 60);
    // Both shapes have type 17. The one ending at 768 becomes a trill line, and the one lasting
    // the whole measure stays a shake line.
    PutShape(1, 17, 0, End{1, 1, 0}, End{1, 1, 768});
    PutShape(2, 17, 0, End{1, 1, 0}, End{1, 2, 0});
    kinetica::InterpretSmartShape(1);
    kinetica::InterpretSmartShape(2);
    ASSERT_EQ(Marks(), 2);
    EXPECT_EQ(Mark(kinetica::FindMarkByKey(1)).kind, kinetica::kShapeTrillLine);
    EXPECT_EQ(Mark(kinetica::FindMarkByKey(2)).kind, kinetica::kShapeShakeLine);
}

// Trill and shake lines hand their notes to the ornament passes: the first
// note under the line carries the line's flag, the next ones of its pitch
// continue it; a short shake line is a trill line.
TEST_F(SmartShapes, TrillAndShakeLinesFlagTheNotesUnderThem)
{
    struct Case {
        int16_t id;
        int16_t type;
        int16_t measure;
        int32_t end;
        uint32_t first;
        uint32_t later;
    };
    // A later note carries the line's flag plus 0x22000000: 0x800000 becomes 0x22800000 and
    // 0x1000000 becomes 0x23000000. In the third case the line ends at 768, before the second note
    // at 1024, so that note gets nothing.
    const Case cases[] = {
        {1, 14, 1, 3072, 0x800000, 0x22800000},
        {2, 17, 2, 3072, 0x1000000, 0x23000000},
        {3, 17, 3, 768, 0x800000, 0},
    };
    for (const Case& c : cases) {
        // Each case has a measure of its own, so no line can flag another case's notes.
        const int32_t a = builder.Note(c.measure, 0, 1024, 67);
        const int32_t b = builder.Note(c.measure, 1024, 1024, 67);
        PutShape(c.id, c.type, 0, End{1, c.measure, 0}, End{1, c.measure, c.end});
        EXPECT_TRUE(kinetica::InterpretSmartShape(c.id)) << c.id;
        EXPECT_EQ(Note(a).noteFlags & 0x23800000u, c.first) << c.id;
        EXPECT_EQ(Note(b).noteFlags & 0x23800000u, c.later) << c.id;
    }
}

// A text line and what its words should produce. The kind kLineNoTerm means that no mark is
// expected at all.
struct LineCase {
    const char* text;
    bool piano;
    int16_t kind;
    uint16_t markFlags;
    int32_t spanFlags;  // -1: no span
};

class TextLines : public SmartShapes, public ::testing::WithParamInterface<LineCase> {};

TEST_P(TextLines, TakeTheirMeaningFromTheirWords)
{
    const LineCase& c = GetParam();
    if (c.piano) {
        MakePiano();
    }
    builder.Note(1, 0, 4096, 60);
    // All rows reuse line number 9, which works only because the fixture empties the definition
    // cache between them.
    PutLine(9, 1, 0, c.text);
    PutShape(1, 29, 0, End{1, 1, 0}, End{1, 2, 0}, 9);
    kinetica::InterpretSmartShape(1);
    if (c.kind == kinetica::kLineNoTerm) {
        EXPECT_EQ(Marks(), 0);
    } else {
        ASSERT_EQ(Marks(), 1);
        EXPECT_EQ(Mark(1).kind, c.kind);
        EXPECT_EQ(Mark(1).flags, c.markFlags);
    }
    if (c.spanFlags < 0) {
        EXPECT_EQ(Model().spans.count, 0);
    } else {
        ASSERT_GE(Model().spans.count, 1);
        EXPECT_EQ(Model().spans.items[0].flags & ~kinetica::kSpanMadeHere, c.spanFlags);
    }
}

// A word of degree adds a bit to the plain meaning: "rit." gives 0x4, "poco" adds 0x80 (0x84) and
// "molto" adds 0x100 (0x104). Crescendo and diminuendo lines put their meaning into a span and
// leave the mark's flags at 0. "Ped." counts only on a piano staff.
INSTANTIATE_TEST_SUITE_P(
    Table, TextLines,
    ::testing::Values(LineCase{"poco accel.", false, kinetica::kLineAccelerando, 0x84, -1},
                      LineCase{"molto rit.", false, kinetica::kLineRitardando, 0x104, -1},
                      LineCase{"rit.", false, kinetica::kLineRitardando, 0x4, -1},
                      LineCase{"cresc.", false, kinetica::kLineCrescendo, 0, 0xA000000},
                      LineCase{"poco dim.", false, kinetica::kLineDiminuendo, 0, 0x4000000 | 0x80000},
                      LineCase{"Ped.", true, kinetica::kLinePedal, 0x4, -1},
                      LineCase{"Ped.", false, kinetica::kLineNoTerm, 0, -1},
                      LineCase{"lento", false, kinetica::kLineNoTerm, 0, -1}));

TEST_F(SmartShapes, ALineDefinitionIsMatchedOncePerRun)
{
    builder.Note(1, 0, 4096, 60);
    PutLine(9, 1, 0, "lento");
    PutShape(1, 29, 0, End{1, 1, 0}, End{1, 2, 0}, 9);
    PutShape(2, 29, 0, End{1, 2, 0}, End{1, 3, 0}, 9);
    kinetica::InterpretSmartShape(1);
    // Shape 1 settles definition 9 as having no known term, and that result is cached as well.
    EXPECT_EQ(Marks(), 0);
    // The text changes, but the definition's meaning was settled.
    PutLine(9, 1, 0, "accel.");
    kinetica::InterpretSmartShape(2);
    EXPECT_EQ(Marks(), 0);
    // Both shapes share one cached definition. Had the text been read again, "accel." would have
    // left a mark.
    EXPECT_EQ(Model().definitions.count, 1);
}

TEST_F(SmartShapes, TheRegionPassReadsTheShapesOfMeasuresThatListThem)
{
    builder.Note(1, 0, 4096, 60);
    builder.Note(2, 0, 4096, 60);
    PutShape(1, 3, 0, End{1, 1, 0}, End{1, 1, 4000});
    PutShape(2, 2, 0, End{1, 2, 0}, End{1, 2, 4000});
    for (int16_t m = 1; m <= 2; ++m) {
        // Each measure gets a measure record and a list item naming its shape. Here m serves both
        // as the measure and as the shape's number.
        std::vector<uint8_t> spec(26, 0);
        // Only measure 1 has the bit 0x2000. Measure 2 lists shape 2 just the same, but without
        // the bit its list is not read.
        const uint16_t word = m == 1 ? 0x2000 : 0;
        Put(spec, 10, &word, 2);
        fake_sx_host::PutRecord(Tag4('S', 'O', 'M', 'S'), fake_sx_host::OtherKey(m, 0), spec);
        std::vector<uint8_t> item(12, 0);
        Put(item, 0, &m, 2);
        fake_sx_host::PutRecord(Tag4('o', 't', 'S', 'x'), fake_sx_host::OtherKey(m, 0), item);
    }
    kinetica::InterpretRegionSmartShapes();
    EXPECT_NE(kinetica::FindMarkByKey(1), 0);
    EXPECT_EQ(kinetica::FindMarkByKey(2), 0) << "its measure is not marked as holding shapes";
}

}  // namespace test_smart_shapes
