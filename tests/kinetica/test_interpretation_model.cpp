/*
 * Checks the model an interpretation run works on: a grid of cells, one per slot and measure, and
 * lists of notes, marks and tempos. Index 0 of the cells, notes and marks is a reserved element,
 * so a lookup that finds nothing can still return something readable with index 0. SetRegion
 * builds the grid for a test, while list counts are set by hand.
 */
#include <gtest/gtest.h>

#include "kinetica/model/interpretation_model.h"

namespace test_interpretation_model {

using kinetica::InterpretationModel;

void SetRegion(InterpretationModel& model, int16_t slots, int16_t first, int16_t measures)
{
    model.workRegion.start.slot = 1;
    model.workRegion.start.measure = first;
    model.workRegion.end.slot = slots;
    model.workRegion.end.measure = int16_t(first + measures - 1);
    model.AllocateCells(measures, slots, first);
}

TEST(InterpretationModel, OneSlotAndOneMeasureGetThreeCells)
{
    InterpretationModel model;
    SetRegion(model, 1, 4, 1);
    // The one real cell sits between the dummy at 0 and a spare one after it, hence 3 and not 1.
    EXPECT_EQ(model.CellCount(), 3);
    EXPECT_EQ(model.CellIndex(1, 4), 1);
    EXPECT_EQ(model.Cell(2).index, 2);
}

TEST(InterpretationModel, CellsOfOneSlotAreConsecutive)
{
    InterpretationModel model;
    SetRegion(model, 2, 10, 5);
    // Cells run slot by slot from index 1: 5 measures of slot 1, plus 13 - 10 = 3, plus 1 gives 9.
    EXPECT_EQ(model.CellIndex(2, 13), 9);
    EXPECT_EQ(model.CellIndex(1, 10), 1);
    EXPECT_EQ(model.LastMeasure(), 14);
}

TEST(InterpretationModel, SlotsAndMeasuresOutsideTheChunkGiveTheDummyCell)
{
    InterpretationModel model;
    SetRegion(model, 2, 10, 5);
    for (int16_t m = 10; m <= 14; ++m)
        model.Cell(model.CellIndex(1, m)).measureLength = 4096;
    model.Cell(model.CellIndex(2, 12)).key = 3;
    struct Case {
        int16_t slot;
        int16_t measure;
    };
    // Unchecked arithmetic would turn slot 1, measure 15 into index 6, the first cell of slot 2,
    // so both coordinates have to be tested before they are combined.
    const Case outside[] = {{0, 10}, {3, 10}, {1, 9}, {1, 15}, {2, 15}, {-1, 12}};
    for (const Case& c : outside)
        EXPECT_EQ(model.CellIndex(c.slot, c.measure), 0) << c.slot << " " << c.measure;
    EXPECT_EQ(model.MeasureLength(15), 0);
    EXPECT_EQ(model.MeasureLength(14), 4096);
    // CellKey takes the measure first, whereas CellIndex takes the slot first.
    EXPECT_EQ(model.CellKey(15, 2), 0);
    EXPECT_EQ(model.CellKey(12, 2), 3);
    EXPECT_EQ(model.CopyCellAt(99).index, 0);
}

TEST(InterpretationModel, MeasureSpanAddsTheMeasuresBetweenTwoPoints)
{
    InterpretationModel model;
    SetRegion(model, 1, 1, 3);
    model.Cell(model.CellIndex(1, 1)).measureLength = 4096;
    model.Cell(model.CellIndex(1, 2)).measureLength = 3072;
    model.Cell(model.CellIndex(1, 3)).measureLength = 4096;
    EXPECT_EQ(model.MeasureSpan(1, 1024, 1, 3072), 2048);
    EXPECT_EQ(model.MeasureSpan(1, 3072, 1, 1024), -2048);
    // The rest of measure 1 is 4096 - 3072 = 1024, and 1024 into measure 2 makes 2048.
    EXPECT_EQ(model.MeasureSpan(1, 3072, 2, 1024), 2048);
    EXPECT_EQ(model.MeasureSpan(2, 0, 2, 0), 0);
    model.MarkMeasure(2, 0x1000000);
    EXPECT_EQ(model.Cell(model.CellIndex(1, 2)).cellFlags, 0x1000000);
}

TEST(InterpretationModel, AResetLeavesOnlyTheReservedNote)
{
    InterpretationModel model;
    model.ResetNotes(2048);
    model.notes.count = 40;
    model.marks.count = 5;
    model.tempos.count = 3;
    model.tempoMeasureStarts.assign(8, 1);
    model.Reset(0);
    EXPECT_EQ(model.notes.count, 1);
    EXPECT_EQ(model.notes.Capacity(), 16);
    EXPECT_EQ(model.marks.count, 1);
    EXPECT_EQ(model.tempos.count, 0);
    EXPECT_TRUE(model.tempoMeasureStarts.empty());
    EXPECT_EQ(model.noteRuns.count, 1);
    EXPECT_EQ(model.GetNote(5, false).index, 0);
    EXPECT_EQ(model.marks.items[0].referencePosition, -1);

    SetRegion(model, 2, 1, 2);
    model.notes.count = 9;
    model.Reset(kinetica::kResetNothingElse);
    EXPECT_EQ(model.notes.count, 9);
    // The two flags work apart: the cells shrink to the dummy alone, while the nine notes stay.
    model.Reset(kinetica::kResetCellsToo | kinetica::kResetNothingElse);
    EXPECT_EQ(model.CellCount(), 1);
    EXPECT_EQ(model.notes.count, 9);
}

TEST(InterpretationModel, ChordEndsAndArticulationCodes)
{
    InterpretationModel model;
    model.ResetNotes(16);
    for (int32_t i = 1; i <= 3; ++i) {
        kinetica::ModelNote& note = model.notes.items[size_t(i)];
        note.index = i;
        note.chordSize = 3;
        note.chordIndex = int16_t(i - 1);
    }
    // The reserved note at 0 counts too, so three notes make 4.
    model.notes.count = 4;
    // True asks for the last note of the chord: from index 1, chord place 0 of 3, that is two
    // notes further on.
    EXPECT_EQ(model.GetNote(1, true).index, 3);
    EXPECT_EQ(model.GetNote(2, false).index, 2);
    kinetica::ModelNote note;
    // Seven codes are kept; the eighth and ninth are dropped, and place 7 stays 0.
    for (int16_t code = 1; code <= 9; ++code)
        InterpretationModel::AddArticulationCode(note, code);
    EXPECT_EQ(note.articulationCodes[6], 7);
    EXPECT_EQ(note.articulationCodes[7], 0);
}

// Measure numbers are 16 bits: 32767 is the last measure a score can have.
TEST(InterpretationModel, AMeasureSpanEndingAtTheLastMeasureAScoreCanHaveEnds)
{
    constexpr int16_t kLastMeasure = 0x7FFF;
    InterpretationModel model;
    SetRegion(model, 1, int16_t(kLastMeasure - 2), 3);
    // Counts how far to go back, because an int16_t measure cannot pass 32767 and a loop running
    // while it is at most the last measure would not end. The first span below is 3072 + 4096 +
    // 3072 = 10240.
    for (int16_t back = 0; back < 3; ++back)
        model.Cell(model.CellIndex(1, int16_t(kLastMeasure - back))).measureLength = 4096;
    EXPECT_EQ(model.LastMeasure(), kLastMeasure);
    EXPECT_EQ(model.MeasureSpan(int16_t(kLastMeasure - 2), 1024, kLastMeasure, 3072), 4096 - 1024 + 4096 + 3072);
    EXPECT_EQ(model.MeasureSpan(kLastMeasure, 0, kLastMeasure, 4096), 4096);
}

}  // namespace test_interpretation_model
