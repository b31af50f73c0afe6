// Fretboard diagrams: their records, their cells and barres, the keys they
// sound, and moving and trimming them for an instrument.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/chords/fretboard.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/layout/fret_instrument.h"

namespace fretboards_test {

namespace {

// Tests that store or load records use this fixture; those that work on a diagram in memory use
// plain TEST. The hooks are installed before the base fixture sets itself up.
class FretboardDocument : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
    }
};

// The finger comes last with a default of 0, so a cell without one can leave it out. AddCell takes
// the two in the other order, finger before items.
struct CellSpec {
    uint16_t string;
    uint16_t row;
    uint16_t items;
    uint16_t finger = 0;
};

// Cells keep the order of the list, so tests can address them by their position in it.
Fretboard MakeDiagram(std::initializer_list<CellSpec> cells, uint16_t numFrets = 4)
{
    Fretboard diagram;
    diagram.rec.numFrets = numFrets;
    for (const CellSpec& cell : cells)
        diagram.AddCell(cell.string, cell.row, cell.finger, cell.items);
    return diagram;
}

// E major at the nut: strings 6, 2 and 1 open, dots on 5 and 4 in row 2 and
// on 3 in row 1.
Fretboard MakeEShape()
{
    // In this order the open strings are cells 0, 4 and 5, which the transposing test checks by
    // index.
    return MakeDiagram({{6, 0, kFretCellOpen},
                        {5, 2, kFretCellDot},
                        {4, 2, kFretCellDot},
                        {3, 1, kFretCellDot},
                        {2, 0, kFretCellOpen},
                        {1, 0, kFretCellOpen}});
}

// C major, x32010.
Fretboard MakeCShape()
{
    return MakeDiagram({{6, 0, kFretCellMuted},
                        {5, 3, kFretCellDot, 3},
                        {4, 2, kFretCellDot, 2},
                        {3, 0, kFretCellOpen},
                        {2, 1, kFretCellDot, 1},
                        {1, 0, kFretCellOpen}});
}

// Rows come in storage order, not sorted, so a comparison also shows that no cell was moved or
// dropped.
std::vector<uint16_t> RowsOf(const Fretboard& diagram)
{
    std::vector<uint16_t> rows;
    for (int32_t i = 0; i < diagram.cells.GetCount(); ++i)
        rows.push_back(diagram.cells.GetItems()[i].Row());
    return rows;
}

TEST(FretboardCells, CellsAndBarresPackTheirFields)
{
    Fretboard diagram;
    EXPECT_EQ(diagram.AddCell(3, 2, 5, kFretCellDot), 0);
    // The string sits above the lowest 11 bits and the row below: 3 x 2048 + 2 = 6146. The finger
    // takes the top three bits, so 7 is the largest that fits.
    EXPECT_EQ(diagram.cells.GetItems()[0].cellLocation, 3 * 2048 + 2);
    EXPECT_EQ(diagram.cells.GetItems()[0].cellFingItems, 5 * 8192 + 1);
    EXPECT_EQ(diagram.rec.numFretCells, 1);

    // The lower string goes to the high byte whichever end is given first, so both calls store
    // 0x0105. The second, equal barre is not merged with the first but gets index 1.
    EXPECT_EQ(diagram.AddBarre(5, 1, 2), 0);
    EXPECT_EQ(diagram.AddBarre(1, 5, 2), 1);
    EXPECT_EQ(diagram.barres.GetItems()[0].barreStrings, 0x0105);
    EXPECT_EQ(diagram.barres.GetItems()[1].barreStrings, 0x0105);
    EXPECT_EQ(diagram.rec.numFretBarres, 2);

    EXPECT_EQ(diagram.FindCell(3, 2, false), 0);
    EXPECT_EQ(diagram.FindCell(4, 2, false), -1);
    // With true, a missing cell is added empty, here at index 1. PurgeEmptyCells later removes it,
    // the cell for string 2 moves from index 2 to 1, and the count in the record follows.
    EXPECT_EQ(diagram.FindCell(4, 2, true), 1);
    diagram.AddCell(2, 0, 0, kFretCellOpen);
    diagram.PurgeEmptyCells();
    EXPECT_EQ(diagram.cells.GetCount(), 2);
    EXPECT_EQ(diagram.rec.numFretCells, 2);
    EXPECT_EQ(diagram.cells.GetItems()[1].String(), 2);

    diagram.SetEdited(true);
    diagram.Clear();
    EXPECT_FALSE(diagram.IsEdited());
    EXPECT_EQ(diagram.cells.GetCount(), 0);
    EXPECT_EQ(diagram.rec.numFretBarres, 0);
}

// The key belongs to the stored record, not to the contents. Copying and assigning set it back to
// -1, and equality ignores it, since the copy equals a diagram that still has its key.
TEST(FretboardCells, CopiesCompareEqualAndCarryNoKey)
{
    Fretboard diagram = MakeCShape();
    diagram.cmp1 = 4;
    diagram.cmp2 = 5;
    const Fretboard copy(diagram);
    EXPECT_TRUE(copy == diagram);
    EXPECT_EQ(copy.cmp1, -1);
    Fretboard assigned;
    assigned = diagram;
    EXPECT_EQ(assigned.cmp2, -1);
    assigned.cells.GetItems()[2].cellFingItems = kFretCellMuted;
    EXPECT_TRUE(assigned != diagram);
}

// One incidence holds the header and the rest hold two cells or two barres, without mixing. Six
// cells take 1 + 3 = 4. Three cells and one barre take 1 + 2 + 1 = 4, because the half-filled cell
// incidence is not shared with the barre.
TEST_F(FretboardDocument, ADiagramTakesOneIncidencePerTwoCellsOrBarres)
{
    Fretboard wide = MakeCShape();
    ASSERT_TRUE(wide.SaveAs(7, 19));
    EXPECT_EQ(CountDetailIncidents(kFretboardTag, 7, 19), 4);

    Fretboard diagram = MakeDiagram({{1, 1, kFretCellDot}, {2, 2, kFretCellDot}, {3, 3, kFretCellDot}});
    diagram.AddBarre(1, 6, 1);
    ASSERT_TRUE(diagram.SaveAs(7, 19));
    ASSERT_EQ(CountDetailIncidents(kFretboardTag, 7, 19), 4);
    uint8_t block[10];
    ASSERT_TRUE(LoadDetailRecord(kFretboardTag, 7, 19, 2, block, nullptr));
    const uint8_t zeros[6] = {};
    // The record is 10 bytes and a cell takes 4. Incidence 2 holds just the third cell, so its
    // other 6 bytes must be zero.
    EXPECT_EQ(std::memcmp(block + 4, zeros, 6), 0);
    ASSERT_TRUE(LoadDetailRecord(kFretboardTag, 7, 19, 3, block, nullptr));
    EXPECT_EQ(std::memcmp(block + 4, zeros, 6), 0);
    uint16_t barreWords[2];
    std::memcpy(barreWords, block, 4);
    // A barre is stored with its fret first and its strings second.
    EXPECT_EQ(barreWords[0], 1);
    EXPECT_EQ(barreWords[1], 0x0106);

    Fretboard loaded;
    ASSERT_TRUE(loaded.Load(7, 19));
    EXPECT_TRUE(loaded == diagram);
    EXPECT_EQ(loaded.cmp1, 7);
    EXPECT_EQ(loaded.cmp2, 19);
    EXPECT_TRUE(FretboardDiagramExists(7, 19));
    EXPECT_TRUE(DeleteFretboardDiagram(7, 19));
    EXPECT_FALSE(FretboardDiagramExists(7, 19));
}

TEST_F(FretboardDocument, CellsWhoseIncidencesAreMissingLoadAsZero)
{
    // The fourth word announces five cells, but just incidence 1 with two of them is saved. Load
    // trusts the announced number and leaves the remaining three zeroed instead of failing.
    const uint16_t header[5] = {4, 1, 0, 5, 0};
    ASSERT_TRUE(SaveDetailRecord(kFretboardTag, 2, 3, 0, header));
    const uint16_t firstPair[5] = {uint16_t(2 * 2048 + 1), 1, uint16_t(3 * 2048 + 2), 1, 0};
    ASSERT_TRUE(SaveDetailRecord(kFretboardTag, 2, 3, 1, firstPair));
    Fretboard loaded;
    ASSERT_TRUE(loaded.Load(2, 3));
    ASSERT_EQ(loaded.cells.GetCount(), 5);
    EXPECT_EQ(loaded.cells.GetItems()[1].String(), 3);
    for (int32_t i = 2; i < 5; ++i)
        EXPECT_EQ(loaded.cells.GetItems()[i], SCFretCell()) << i;

    // A diagram that had contents shows that a failed load empties it. It still takes over the key
    // it was asked for.
    Fretboard missing = MakeCShape();
    EXPECT_FALSE(missing.Load(2, 4));
    EXPECT_EQ(missing.cells.GetCount(), 0);
    EXPECT_EQ(missing.cmp2, 4);
    EXPECT_EQ(missing.rec.numFrets, 4);
    // Without a key nothing is stored.
    Fretboard loose;
    EXPECT_FALSE(loose.Save());
}

// Index 0 is string 1, so the list reads from the highest string down. The last fretted row is 3
// of 4, leaving one free row below, and row 1 is used, leaving none above. With nothing fretted
// both become the full 4 rows. In both diagrams the returned number equals the count of open
// strings.
TEST(FretboardSummary, StringsAreOpenMutedOrFretted)
{
    const Fretboard diagram = MakeCShape();
    STVLIST<int16_t> list;
    int16_t below = 0;
    int16_t above = 0;
    EXPECT_EQ(diagram.GetStringFrets(list, 6, &below, &above), 2);
    const int16_t expected[6] = {kFretStringOpen, 1, kFretStringOpen, 2, 3, kFretStringMuted};
    ASSERT_EQ(list.GetCount(), 6);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(list.GetItems()[i], expected[i]) << i;
    EXPECT_EQ(below, 1);
    EXPECT_EQ(above, 0);

    const Fretboard empty = MakeDiagram({{1, 0, kFretCellOpen}});
    EXPECT_EQ(empty.GetStringFrets(list, 6, &below, &above), 1);
    EXPECT_EQ(below, 4);
    EXPECT_EQ(above, 4);
}

// Keys come from the lowest string upwards and the muted string is skipped, hence five. String 5
// sounds 45 when open, so row 3 gives 48. A capo at 2 raises the open strings along with the
// fretted ones.
TEST(FretboardPitches, ACShapeSoundsItsKeysWithAndWithoutCapo)
{
    FretInstrument guitar;
    const Fretboard diagram = MakeCShape();
    int16_t keys[8] = {};
    ASSERT_EQ(diagram.GetPitches(keys, 8, guitar, 0), 5);
    EXPECT_EQ(std::vector<int16_t>(keys, keys + 5), (std::vector<int16_t>{48, 52, 55, 60, 64}));
    ASSERT_EQ(diagram.GetPitches(keys, 8, guitar, 2), 5);
    EXPECT_EQ(std::vector<int16_t>(keys, keys + 5), (std::vector<int16_t>{50, 54, 57, 62, 66}));
    // The buffer size given limits the result, so three keys are written although five would
    // sound.
    EXPECT_EQ(diagram.GetPitches(keys, 3, guitar, 0), 3);

    // Not at the nut, row r is fret fretNum + r - 1.
    Fretboard high = diagram;
    high.rec.fretNum = 5;
    high.SetNotAtNut(true);
    ASSERT_EQ(high.GetPitches(keys, 8, guitar, 0), 5);
    // Row 3 at position 5 is fret 5 + 3 - 1 = 7. The open string 3 keeps its key, 55, whatever the
    // position.
    EXPECT_EQ(keys[0], 45 + 7);
    EXPECT_EQ(keys[2], 55);
}

// At the nut the shape moves by rows and fretNum stays 1. Dots go from rows 2 and 1 to 3 and 2,
// and the open strings become dots in row 1 joined by a barre over strings 1 to 6. The edited flag
// is cleared.
TEST(FretboardTranspose, AnEShapeMovedUpAtTheNutGetsABarre)
{
    FretInstrument guitar;
    Fretboard diagram = MakeEShape();
    diagram.SetEdited(true);
    ASSERT_TRUE(diagram.Transpose(1, guitar));
    EXPECT_FALSE(diagram.IsEdited());
    EXPECT_FALSE(diagram.IsNotAtNut());
    EXPECT_EQ(diagram.rec.fretNum, 1);
    EXPECT_EQ(RowsOf(diagram), (std::vector<uint16_t>{1, 3, 3, 2, 1, 1}));
    for (const int32_t i : {0, 4, 5})
        EXPECT_EQ(diagram.cells.GetItems()[i].cellFingItems, kFretCellDot) << i;
    ASSERT_EQ(diagram.barres.GetCount(), 1);
    EXPECT_EQ(diagram.barres.GetItems()[0].barreStrings, 0x0106);
    EXPECT_EQ(diagram.barres.GetItems()[0].barreFret, 0);
}

// Away from the nut the position moves and the rows stay. From 11, three up is 14, which is
// brought back to 14 - 12 = 2; from 12 it stays 15. Going from 5 down to 1 also puts the diagram
// back at the nut.
TEST(FretboardTranspose, PositionsMoveRoundTheOctaveBelowTheTwelfthFret)
{
    FretInstrument guitar;
    const struct {
        uint16_t fretNum;
        int16_t semitones;
        uint16_t resultFret;
        bool notAtNut;
    } rows[] = {{11, 3, 2, true}, {12, 3, 15, true}, {5, -4, 1, false}, {3, 2, 5, true}};
    for (const auto& row : rows) {
        Fretboard diagram = MakeDiagram({{3, 1, kFretCellDot}, {2, 2, kFretCellDot}});
        diagram.rec.fretNum = row.fretNum;
        diagram.SetNotAtNut(true);
        ASSERT_TRUE(diagram.Transpose(row.semitones, guitar)) << row.fretNum;
        EXPECT_EQ(diagram.rec.fretNum, row.resultFret) << row.fretNum;
        EXPECT_EQ(diagram.IsNotAtNut(), row.notAtNut) << row.fretNum;
        EXPECT_EQ(RowsOf(diagram), (std::vector<uint16_t>{1, 2})) << row.fretNum;
    }
}

TEST(FretboardTranspose, ShapesThatCannotMoveAnswerFalse)
{
    FretInstrument guitar;
    Fretboard still = MakeEShape();
    still.SetEdited(true);
    const Fretboard before = MakeEShape();
    // Moving by nothing answers false, as a refused move does, but it still clears the edited
    // flag.
    EXPECT_FALSE(still.Transpose(0, guitar));
    EXPECT_FALSE(still.IsEdited());
    EXPECT_EQ(RowsOf(still), RowsOf(before));

    // Reaching the last row with open strings: no room to move.
    Fretboard full = MakeDiagram({{1, 0, kFretCellOpen}, {2, 4, kFretCellDot}});
    // The open string forces a move by rows, and the dot in row 4 of 4 would need a fifth row.
    EXPECT_FALSE(full.Transpose(1, guitar));
    // Open strings cannot move down the neck.
    Fretboard open = MakeEShape();
    EXPECT_FALSE(open.Transpose(-1, guitar));
    // Past the instrument's frets.
    Fretboard far = MakeDiagram({{2, 2, kFretCellDot}});
    EXPECT_FALSE(far.Transpose(30, guitar));
}

// Two rows down takes the dot in row 2 to row 0, where it becomes an open mark and loses finger 2.
// The dot in row 3 lands in row 1 and keeps finger 3.
TEST(FretboardTranspose, MovingDownAtTheNutTurnsTopRowDotsIntoOpenStrings)
{
    FretInstrument guitar;
    Fretboard diagram = MakeDiagram({{3, 2, kFretCellDot, 2}, {2, 3, kFretCellDot, 3}});
    ASSERT_TRUE(diagram.Transpose(-2, guitar));
    EXPECT_EQ(RowsOf(diagram), (std::vector<uint16_t>{0, 1}));
    EXPECT_EQ(diagram.cells.GetItems()[0].cellFingItems, kFretCellOpen);
    EXPECT_EQ(diagram.cells.GetItems()[1].cellFingItems, 3 * 8192 + kFretCellDot);
}

TEST(FretboardTrim, CellsAndBarresBeyondTheInstrumentGo)
{
    Fretboard diagram = MakeDiagram(
        {{1, 1, kFretCellDot}, {4, 2, kFretCellDot}, {5, 3, kFretCellDot}, {6, 0, kFretCellMuted}}, 5);
    diagram.AddBarre(1, 4, 1);
    diagram.AddBarre(2, 6, 2);
    // Four strings remain, so the cells on strings 5 and 6 go, the muted one included. A barre
    // reaching past string 4 is dropped whole, not shortened.
    diagram.TrimToInstrument(4, 20);
    EXPECT_EQ(diagram.cells.GetCount(), 2);
    EXPECT_EQ(diagram.rec.numFretCells, 2);
    ASSERT_EQ(diagram.barres.GetCount(), 1);
    EXPECT_EQ(diagram.barres.GetItems()[0].barreStrings, 0x0104);

    Fretboard frets = MakeDiagram({{1, 5, kFretCellDot}, {2, 6, 0, 2}, {3, 4, kFretCellDot}}, 5);
    frets.AddBarre(1, 3, 5);
    frets.AddBarre(1, 3, 4);
    // The fret limit is 5. Row 6 is numFrets + 1, where the finger stands for its string and not
    // for a fret. The barre on fret 5 goes, unlike the dot there.
    frets.TrimToInstrument(6, 5);
    // The dot at fret 5 stays, and so does a finger below the diagram.
    EXPECT_EQ(frets.cells.GetCount(), 3);
    ASSERT_EQ(frets.barres.GetCount(), 1);
    EXPECT_EQ(frets.barres.GetItems()[0].barreFret, 4);

    Fretboard high = MakeDiagram({{1, 1, kFretCellDot}, {2, 3, kFretCellDot}}, 4);
    high.rec.fretNum = 4;
    high.SetNotAtNut(true);
    // Rows are turned into real frets before the limit applies: from position 4, row 1 is fret 4
    // and stays, while row 3 is fret 6 and goes.
    high.TrimToInstrument(6, 5);
    EXPECT_EQ(RowsOf(high), (std::vector<uint16_t>{1}));
}

}  // namespace

}  // namespace fretboards_test
