/*
 * Keeps the chord tool's input mode and cursor in one set of values for the whole program and
 * creates chords at that cursor. A staff and measure above 0 must be set before a chord can be
 * created. Steps from the keyboard move the cursor by whole measures or leave it in place, and in
 * both cases forget the edited chord.
 */
#include "velmar/chords/chord_tool_state.h"

#include "stv/ui/document_views.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/midi_chord_input.h"
#include "velmar/db/undo_edit.h"

namespace {

struct ChordToolStateValues {
    int32_t inputMode = 0;
    bool midiChordInput = false;
    int16_t cursorStaff = 0;
    int16_t cursorMeasure = 0;
    int32_t cursorPosition = 0;
    int16_t entryIndex = -1;
    int32_t lineOffset = 0;
};

ChordToolStateValues chordToolValues;

void StepChordCursorByMeasure(bool forward)
{
    // Measures stay within 1 and 0x7FFF. At either end the function returns early, so the position
    // within the measure is kept too.
    int16_t measure = chordToolValues.cursorMeasure;
    if (forward && measure < 0x7FFF)
        ++measure;
    else if (!forward && measure > 1)
        --measure;
    else
        return;
    SetChordCursorMeasure(measure, true);
    // Setting the measure doesn't touch the position, so the step itself moves the cursor to the
    // measure's start.
    chordToolValues.cursorPosition = 0;
}

}  // namespace

int32_t GetChordInputMode()
{
    // The conversion happens on reading: after mode 1 is stored, GetMidiChordInput keeps its old
    // answer until this function has run.
    if (chordToolValues.inputMode == 1) {
        chordToolValues.inputMode = 0;
        chordToolValues.midiChordInput = true;
    }
    return chordToolValues.inputMode;
}

void SetChordInputMode(int32_t mode)
{
    chordToolValues.inputMode = mode;
}

bool GetMidiChordInput()
{
    return chordToolValues.midiChordInput;
}

void SetMidiChordInput(bool on)
{
    if (!on)
        StopChordListeningIfActive();
    chordToolValues.midiChordInput = on;
}

int16_t GetChordCursorStaff()
{
    return chordToolValues.cursorStaff;
}

void SetChordCursorStaff(int16_t staff)
{
    chordToolValues.cursorStaff = staff;
}

int16_t GetChordCursorMeasure()
{
    return chordToolValues.cursorMeasure;
}

void SetChordCursorMeasure(int16_t measure, bool scroll)
{
    (void)scroll;  // the view scrolls once the tool has a view to scroll
    chordToolValues.cursorMeasure = measure;
}

int32_t GetChordCursorPosition()
{
    return chordToolValues.cursorPosition;
}

void SetChordCursorPosition(int32_t position)
{
    chordToolValues.cursorPosition = position;
}

int16_t GetChordEntryIndex()
{
    return chordToolValues.entryIndex;
}

void SetChordEntryIndex(int16_t index)
{
    // Negative values are all stored as -1, so one value stands for a new chord.
    chordToolValues.entryIndex = index < 0 ? int16_t(-1) : index;
}

int32_t GetChordLineOffset()
{
    return chordToolValues.lineOffset;
}

void SetChordLineOffset(int32_t offset)
{
    chordToolValues.lineOffset = offset;
}

int16_t CreateChordAtCursor(ChordAssign& chord, int32_t undoId, int32_t* respaceResult, int32_t position)
{
    if (respaceResult)
        *respaceResult = 0;
    // Checked before the undo edit starts, so a missing cursor leaves no open or empty edit
    // behind.
    if (chordToolValues.cursorStaff <= 0 || chordToolValues.cursorMeasure <= 0)
        return -1;
    StartUndoEdit(undoId, 0, 0, nullptr, 0, nullptr);
    chord.posadd = 12;
    chord.lineadd = int16_t(chordToolValues.lineOffset);
    chord.fbPosadd = 0;
    // The position comes from the caller, not from the stored cursor position; these fields
    // overwrite whatever `chord` held.
    chord.horzDav = position;
    const int16_t index = chord.CreateInMeasure(chordToolValues.cursorStaff, chordToolValues.cursorMeasure);
    EndUndoEdit(0, 0);
    return index;
}

void StepChordCursorByKey(int16_t playedKey, int16_t baseKey)
{
    const int32_t distance = int32_t(playedKey) - baseKey;
    // A distance of 12 or 24 moves one measure forward, -12 one back, and 11 doesn't move the
    // cursor.
    if (distance <= -12 || distance >= 12)
        StepChordCursorByMeasure(distance > 0);
    SetChordEntryIndex(-1);
    RefreshChordTool();
}

void StepChordCursorOn()
{
    SetChordEntryIndex(-1);
}

void RefreshChordTool()
{
    UpdateDocumentViews(0);
}
