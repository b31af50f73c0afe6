/*
 * Keeps the storage of the interpretation run and turns slot, measure and note numbers into
 * records. AllocateCells lays out the cell table, and lookups by slot and measure then go through
 * CellIndex. Element 0 of the table always exists and answers for everything outside the chunk, so
 * callers need no failure path. Measure lengths and keys are read from the row of workRegion's
 * first slot, so that region must be set first.
 */
#include "kinetica/model/interpretation_model.h"

namespace kinetica {

InterpretationModel::InterpretationModel()
{
    // Reset(0) leaves the cells alone, so the dummy cell is created here.
    ResetCells();
    Reset(0);
}

InterpretationModel& Model()
{
    static InterpretationModel model;
    return model;
}

void InterpretationModel::AllocateCells(int16_t count, int16_t staves, int16_t first)
{
    measureCount = count;
    staffCount = staves;
    firstMeasure = first;
    // With a count of 0 this falls before firstMeasure, and CellIndex then rejects every measure.
    lastMeasure = int16_t(first + count - 1);
    const int32_t total = int32_t(staves) * (int32_t(count) + 1) + 1;
    std::vector<StaffMeasureCell>(size_t(total > 1 ? total : 1)).swap(cells);
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i].index = int32_t(i);
}

void InterpretationModel::ResetCells()
{
    std::vector<StaffMeasureCell>(1).swap(cells);
    measureCount = 0;
    staffCount = 0;
    runFlags = 0;
}

int32_t InterpretationModel::CellIndex(int16_t slot, int16_t measure) const
{
    // Passes ask for the measure after the chunk's last (and slots beyond
    // the score): those get the dummy cell instead of a neighbour's.
    if (slot < 1 || slot > staffCount || measure < firstMeasure || measure > lastMeasure)
        return 0;
    // Cells run slot by slot, starting at 1. With 3 measures from measure 5, slot 2 in measure 6
    // gives 3 * 1 + 1 + 1 = 5.
    const int32_t index = int32_t(measureCount) * (slot - 1) + (measure - firstMeasure) + 1;
    return index < CellCount() ? index : 0;
}

StaffMeasureCell& InterpretationModel::Cell(int32_t index)
{
    // The dummy cell is shared and writable: a value stored through an out-of-range index shows up
    // in every later lookup that falls outside.
    return index > 0 && index < CellCount() ? cells[size_t(index)] : cells[0];
}

StaffMeasureCell InterpretationModel::CopyCellAt(int32_t index) const
{
    return index > 0 && index < CellCount() ? cells[size_t(index)] : cells[0];
}

StaffMeasureCell InterpretationModel::CopyFirstCell(int16_t slot) const
{
    return CopyCellAt(CellIndex(slot, firstMeasure));
}

// The reference points into the cell table and dies when AllocateCells or ResetCells swaps it.
const StaffPlaybackAttributes& InterpretationModel::SlotInstrument(int16_t slot) const
{
    const int32_t i = CellIndex(slot, firstMeasure);
    return cells[size_t(i)].staff;
}

bool InterpretationModel::SlotUsesSampleonLibrary(int16_t slot) const
{
    const StaffPlaybackAttributes& staff = SlotInstrument(slot);
    return staff.deviceName.Contains("sampleon") || staff.libraryName.Contains("sampleon");
}

int16_t InterpretationModel::SlotStaffId(int16_t slot) const
{
    return SlotInstrument(slot).staffNumber;
}

int16_t InterpretationModel::SlotOfStaffId(int16_t staffId) const
{
    // The test s >= 1 ends the loop at once for an unset region and also if s wraps after 32767.
    for (int16_t s = FirstSlot(); s >= 1 && s <= LastSlot(); ++s) {
        if (SlotStaffId(s) == staffId)
            return s;
    }
    return 0;
}

int32_t InterpretationModel::MeasureLength(int16_t measure) const
{
    return cells[size_t(CellIndex(FirstSlot(), measure))].measureLength;
}

int16_t InterpretationModel::CellKey(int16_t measure, int16_t slot) const
{
    return cells[size_t(CellIndex(slot == 0 ? FirstSlot() : slot, measure))].key;
}

int32_t& InterpretationModel::MarkMeasure(int16_t measure, int32_t bits)
{
    int32_t& flags = Cell(CellIndex(FirstSlot(), measure)).cellFlags;
    flags |= bits;
    return flags;
}

int32_t InterpretationModel::MeasureSpan(int16_t m1, int32_t d1, int16_t m2, int32_t d2) const
{
    int32_t sum = 0;
    // Counted in 32 bits: a span ending at measure 32767 ends.
    for (int32_t m = m1; m <= m2; ++m)
        sum += MeasureLength(int16_t(m));
    // The sum holds whole measures, so the unused tail of m2 and head of m1 come off. Two measures
    // of 1024, from 256 to 512 in the second: 2048 + 512 - 1024 - 256 = 1280.
    return sum + d2 - MeasureLength(m2) - d1;
}

void InterpretationModel::ResetNotes(int32_t capacity)
{
    notes.Reset(capacity > 1 ? capacity : 1, 1);
}

ModelNote InterpretationModel::GetNote(int32_t index, bool toChordEnd) const
{
    if (index <= 0 || index >= notes.count)
        return notes.items[0];
    if (toChordEnd) {
        const ModelNote& note = notes.items[size_t(index)];
        // chordIndex counts from 0: note 10 with chordIndex 1 in a chord of 3 leads to 11, the
        // chord's last note.
        const int32_t end = index + note.chordSize - note.chordIndex - 1;
        if (end > 0 && end < notes.count)
            return notes.items[size_t(end)];
    }
    return notes.items[size_t(index)];
}

void InterpretationModel::AddArticulationCode(ModelNote& note, int16_t code)
{
    // Zero marks a free place. The eighth element is left untouched, and a code arriving when
    // seven are taken is dropped.
    for (int i = 0; i < 7; ++i) {
        if (note.articulationCodes[i] == 0) {
            note.articulationCodes[i] = code;
            return;
        }
    }
}

void InterpretationModel::ResetTempoList()
{
    tempos.Reset(kInitialCapacity, 0);
    tempoMeasureStarts.clear();
}

void InterpretationModel::ResetControllerList()
{
    controllers.Reset(kInitialCapacity, 0);
    controllerOrder.assign(size_t(kInitialCapacity), 0);
    controllerOrderKnownCount = 0;
    controllerOrderSorted = true;
}

void InterpretationModel::Reset(uint32_t flags)
{
    if (flags & kResetCellsToo)
        ResetCells();
    // Tested after the cells, so both bits together empty the cells and keep the lists.
    if (flags & kResetNothingElse)
        return;
    ResetNotes(kInitialCapacity);
    ResetControllerList();
    ResetSpanList();
    ResetMarks();
    ResetTempoList();
    ResetDefinitionCache();
    ResetNoteRuns();
}

bool SlotUsesSampleonLibrary(int16_t slot)
{
    // The names are kept in lower case.
    const StaffPlaybackAttributes& staff = Model().SlotInstrument(slot);
    return staff.deviceName.Contains("sampleon") || staff.libraryName.Contains("sampleon");
}

bool NoteUsesSampleonLibrary(int32_t noteIndex)
{
    return SlotUsesSampleonLibrary(Model().GetNote(noteIndex, false).staffSlot);
}

}  // namespace kinetica
