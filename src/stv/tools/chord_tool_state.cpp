/*
 * Holds the state that the chord tool's handlers share and does the two jobs built on it: creating
 * a chord in a measure and moving the entry cursor. The cursor is a staff, a measure and a
 * position, with an entry index beside it that names the chord being edited there. Moving the
 * cursor writes the measure and position first, then looks up the chord at that spot and stores
 * its index. Creating a chord picks a free offset among the chords already there, applies the
 * snap, inserts the record and respaces the measure, all within one undo edit.
 */
#include "stv/tools/chord_tool_state.h"

#include <cmath>

#include "velmar/reports/staff_tracker_find.h"
#include "velmar/options/chord_options.h"
#include "velmar/view/page_tool_services.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/layout/view_mode.h"
#include "stv/tools/chord_tool.h"
#include "stv/ui/document_views.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_position.h"
#include "stv/tools/midi_chord_input.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/spacing/auto_respace.h"

namespace {

struct ChordToolStateValues {
    int32_t inputMode = 0;
    bool midiChordInput = false;
    int16_t cursorStaff = 0;
    int16_t cursorMeasure = 0;
    int32_t cursorPosition = 0;
    // -1 means that no existing chord is being edited, so the entry field opens a new one.
    int16_t entryIndex = -1;
    int32_t lineOffset = 0;
    int16_t positioningBaseline = kChordBaselineTag;
    uint8_t option297 = 1;
};

ChordToolStateValues chordToolValues;

// Rounds to the nearest whole unit with halves going away from zero: 96 gives 2 and -96 gives -2.
int32_t ChordStateRoundDiv64(int32_t value)
{
    return int32_t(std::lround(double(value) / 64.0));
}

// In page view a measure inside a multimeasure rest (not its first) is
// not shown and the cursor passes over it.
bool ChordCursorPassesOver(int16_t measure)
{
    return GetCurrentViewMode() == kPageViewMode && MeasureInMultiMeasRest(measure) &&
           !MultiMeasRestExists(measure);
}

// Moves to the next shown measure in the given direction. Measures run from 1 to the measure
// count; stepping past either end returns false and leaves *measure as it was, so callers may use
// it without a copy.
bool StepChordMeasure(bool forward, int16_t* measure)
{
    const int16_t last = GetMeasureCount();
    int32_t next = *measure;
    do {
        next += forward ? 1 : -1;
        if (next < 1 || next > last)
            return false;
    } while (ChordCursorPassesOver(int16_t(next)));
    *measure = int16_t(next);
    return true;
}

}  // namespace

int32_t GetChordInputMode()
{
    // Mode 1 does not last: the first read turns it into mode 0 with MIDI input switched on. This
    // getter can therefore change state, and GetMidiChordInput reflects mode 1 only after it has
    // run.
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
    // Switching off also ends any listening in progress, before the flag is cleared.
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

// With scroll, the redraw uses the stored cursor staff, so a new staff has to be set before the
// measure.
void SetChordCursorMeasure(int16_t measure, bool scroll)
{
    chordToolValues.cursorMeasure = measure;
    if (scroll)
        RedrawCell(chordToolValues.cursorStaff, measure);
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

int16_t GetChordPositioningBaseline()
{
    // Only the answer falls back to the chord baseline while fretboards are hidden. The stored tag
    // stays, so the fretboard baseline is back once they are shown again.
    if (chordToolValues.positioningBaseline == int16_t(kFretboardBaselineTag) && !GetShowFretboards())
        return int16_t(kChordBaselineTag);
    return chordToolValues.positioningBaseline;
}

void SetChordPositioningBaseline(int16_t tag)
{
    if (chordToolValues.positioningBaseline == int16_t(kChordBaselineTag) ||
        chordToolValues.positioningBaseline == int16_t(kFretboardBaselineTag))
        chordToolValues.positioningBaseline = tag;
}

uint8_t GetChordToolOption297()
{
    return chordToolValues.option297;
}

void SetChordToolOption297(uint8_t value)
{
    chordToolValues.option297 = value;
}

// Returns the lowest index when several chords are stacked at the position, or -1 when there is
// none.
int16_t FindChordAtPosition(int16_t staff, int16_t measure, int32_t position)
{
    ChordAssign chord;
    for (int16_t i = 0; chord.Load(staff, measure, i); ++i)
        if (chord.horzDav == position)
            return i;
    return -1;
}

// Finds an offset that no chord at this position uses, for symbols or for fretboards. If chords
// sit at value and at value plus one step, the result is value plus two steps.
int32_t StackChordOffset(int16_t staff, int16_t measure, int32_t position, int32_t value, bool fretboard)
{
    ChordAssign chord;
    for (int16_t i = 0; chord.Load(staff, measure, i);) {
        const int32_t offset = fretboard ? chord.fbLineadd : chord.lineadd;
        if (chord.horzDav == position && offset == value) {
            value += fretboard ? kFretboardStackStep : kChordStackStep;
            // Chords are not ordered by offset, so one already passed may hold the new value.
            i = 0;  // look again from the first chord
            continue;
        }
        ++i;
    }
    return value;
}

int16_t CreateChordAt(int16_t staff, int16_t measure, int32_t position, ChordAssign& chord, int32_t lineValue,
                      int32_t undoId, int32_t* respaceResult)
{
    if (respaceResult)
        *respaceResult = 0;
    // Cells count from 1. Leaving here, before the undo edit starts, means there is none to close.
    if (staff <= 0 || measure <= 0)
        return -1;
    StartUndoEdit(undoId, 0, 0, nullptr, 0, nullptr);
    int32_t symbolValue = lineValue;
    int32_t fretboardValue = lineValue;
    // Symbol and fretboard are stacked separately, since their steps differ and either offset may
    // be free while the other is taken.
    if (FindChordAtPosition(staff, measure, position) >= 0) {
        symbolValue = StackChordOffset(staff, measure, position, lineValue, false);
        fretboardValue = StackChordOffset(staff, measure, position, lineValue, true);
    }
    chord.posadd = 12;
    chord.lineadd = int16_t(symbolValue);
    chord.fbPosadd = 0;
    chord.fbLineadd = int16_t(fretboardValue);
    IMTRACKER tracker;
    // Without a tracker for the cell the chord is still created, just unsnapped. The snap shifts
    // the symbol's offsets only; the fretboard keeps its own.
    if (FindStaffTracker(staff, measure, &tracker) >= 0) {
        const POINT page{GetChordPositionX(position, tracker),
                         GetChordBaselineY(tracker, position, kChordBaselineTag) + symbolValue};
        const POINT device = TrackerLayoutToDevice(tracker, page);
        POINT deviceDelta{0, 0};
        POINT snap64{0, 0};
        // The snap runs at the tracker's scale, and the previous scale must be put back afterwards
        // because the graphics state is global.
        const float kept = GlobalGState.GetScale();
        GlobalGState.SetScale(TrackerViewSystemScale(tracker), false, true);
        if (GridAndGuides::SnapPoint(tracker.page, device, kSnapKindChordSymbol, &deviceDelta, &snap64)) {
            chord.posadd = int16_t(chord.posadd + ChordStateRoundDiv64(snap64.x));
            chord.lineadd = int16_t(chord.lineadd + ChordStateRoundDiv64(snap64.y));
        }
        GlobalGState.SetScale(kept, false, true);
    }
    chord.horzDav = position;
    const int16_t index = chord.CreateInMeasure(staff, measure);
    if (index >= 0) {
        // Respacing stays inside the undo edit, so it is undone together with the new chord.
        const uint16_t result = AutoRespaceMeasures(measure, measure, staff);
        if (respaceResult)
            *respaceResult = result;
    }
    EndUndoEdit(0, 0);
    return index;
}

int16_t CreateChordAtCursor(ChordAssign& chord, int32_t undoId, int32_t* respaceResult, int32_t position)
{
    return CreateChordAt(chordToolValues.cursorStaff, chordToolValues.cursorMeasure, position, chord,
                         chordToolValues.lineOffset, undoId, respaceResult);
}

// Steps from the given measure and position on the cursor's staff and returns the index of the
// chord found there, or -1. By measure it lands on position 0 in both directions. By position it
// goes through the cell's positions, crossing into the next measure at 0 or back to the last
// position of the previous one.
int16_t StepChordCursor(bool forward, int16_t* measure, int32_t* position, bool byMeasure)
{
    const int16_t keptMeasure = *measure;
    bool stepped = false;
    if (byMeasure) {
        stepped = StepChordMeasure(forward, measure);
        if (stepped)
            *position = 0;
    } else {
        const std::vector<int32_t> here = CollectCellPositions(chordToolValues.cursorStaff, *measure);
        size_t at = 0;
        while (at < here.size() && here[at] != *position)
            ++at;
        // A position that is not in the cell's list cannot be stepped from and counts as no step.
        if (at < here.size()) {
            if (forward && at + 1 < here.size()) {
                *position = here[at + 1];
                stepped = true;
            } else if (forward) {
                stepped = StepChordMeasure(true, measure);
                if (stepped)
                    *position = 0;
            } else if (*position == 0) {
                stepped = StepChordMeasure(false, measure);
                if (stepped) {
                    const std::vector<int32_t> before = CollectCellPositions(chordToolValues.cursorStaff, *measure);
                    *position = before.empty() ? 0 : before.back();
                }
            } else if (at > 0) {
                *position = here[at - 1];
                stepped = true;
            }
        }
    }
    // At either end of the piece the cursor stays put, but the entry index is cleared, so -1 here
    // can mean a failed step as well as a spot without a chord.
    if (!stepped) {
        *measure = keptMeasure;
        SetChordEntryIndex(-1);
        return -1;
    }
    SetChordCursorMeasure(*measure, true);
    SetChordCursorPosition(*position);
    const int16_t index = FindChordAtPosition(chordToolValues.cursorStaff, *measure, *position);
    SetChordEntryIndex(index);
    return index;
}

// Steers the cursor by the distance of a played key from the base key. With base 60, key 60 goes
// to the next chord stacked above, 67 moves one position forward, and 48, twelve below, goes back
// a whole measure.
void StepChordCursorByKey(int16_t playedKey, int16_t baseKey)
{
    const int32_t distance = int32_t(playedKey) - baseKey;
    if (distance == 0) {
        StepChordEntryStacked(true);
    } else {
        int16_t measure = chordToolValues.cursorMeasure;
        int32_t position = chordToolValues.cursorPosition;
        StepChordCursor(distance > 0, &measure, &position, distance <= -12 || distance >= 12);
    }
    // The field is reopened even when the step failed, at the unchanged cursor.
    ChordEntryGoToTarget();
}

void StepChordCursorOn()
{
    SetChordEntryIndex(-1);
}

void RefreshChordTool()
{
    UpdateDocumentViews(0);
}
