#include "velmar/reports/chord_reports.h"

#include "velmar/chords/chord_assign.h"

bool Chord_Object::MoveAssignment(int16_t newMeasure, int32_t newOffset) const
{
    int16_t index = assignmentInci;
    const bool moved = newMeasure != measure;
    if (moved) {
        // Copying sets the new measure's chord flag.
        index = CopyChordAssign(staff, measure, assignmentInci, staff, newMeasure);
        if (index < 0)
            return false;
    }
    ChordAssign chord;
    if (chord.Load(staff, newMeasure, index)) {
        chord.horzDav = newOffset;
        chord.Save(staff, newMeasure, index);
    }
    return moved;
}

void Chord_Object::DeleteAssignment() const
{
    DeleteChordAssign(staff, measure, assignmentInci);
}

void Chord_Object::FillFromAssignment(int16_t staffNumber, int16_t measureNumber, int16_t index,
                                      const ChordAssign& chord)
{
    horizOffset = chord.horzDav;
    beatWords[0] = chord.posadd;
    beatWords[1] = chord.lineadd;
    assignmentInci = index;
    staff = staffNumber;
    measure = measureNumber;
}

bool Chord_Object::LoadFromAssignment(int16_t staffNumber, int16_t measureNumber, int16_t index)
{
    ChordAssign chord;
    if (!chord.Load(staffNumber, measureNumber, index))
        return false;
    FillFromAssignment(staffNumber, measureNumber, index, chord);
    return true;
}
