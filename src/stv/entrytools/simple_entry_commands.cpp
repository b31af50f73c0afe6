/*
 * Carries out numbered commands on the selected entry of the current staff measure, and moves the
 * selection and the caret between notes, entries, measures and staves. SimpleEditCommand loads the
 * current layer's frame, finds the selected entry, opens an undo step and hands both to
 * CmRunOnEntry, which edits the frame in memory and reports in a CmResult what happened.
 * SimpleEditCommand then recalculates, saves, respaces and redraws from that report.
 * SimpleSelectionCommand leaves the music's notation alone and works on the shared selection,
 * current cell and caret. Both rely on that shared state, so the order in which it is read,
 * cleared and set again matters throughout.
 */
#include "stv/entrytools/simple_entry_commands.h"

#include <algorithm>

#include "stv/entrytools/simple_entry_caret.h"
#include "stv/entrytools/simple_entry_click.h"
#include "stv/entrytools/simple_entry_editing.h"
#include "stv/entrytools/simple_entry_state.h"
#include "stv/entrytools/simple_entry_tool_proc.h"
#include "stv/entrytools/staff_tracker_access.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/enote.h"
#include "velmar/entry/entry_reduction.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/region_slots.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/tie_alter.h"
#include "velmar/entry/tie_toggle.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/records/tablature_alter.h"
#include "velmar/reports/report_objects.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/services/view_services.h"
#include "velmar/spacing/auto_respace.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/records/layers.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/util/platform_services.h"
#include "velmar/view/staff_measure_redraw.h"
#include "win32/windows.h"
#include "velmar/records/entry_flags.h"

namespace {

// The two tie bits of a note word. The tie commands 10090 and 10091 flip them directly when
// several notes or the whole entry are selected, and the tie flip 10092 skips notes without the
// forward bit.
constexpr uint32_t kCmNoteTieForward = 0x40000000;
constexpr uint32_t kCmNoteTieBack = 0x20000000;
constexpr uint32_t kCmRelayoutHint = 4104;
// Delete: takes the selected notes, or the selected entry, away.
constexpr int32_t kCmDeleteCommand = 10033;

bool CmIsNote(const TENTRY& e)
{
    return (e.flags & kEntryIsNote) != 0;
}

// The pitch word holds a signed displacement in its upper 12 bits and the alteration in its low 4.
// The cast to a signed type comes first so that the shift keeps the sign: 0xFFF2 is -14, and
// shifted by 4 it gives displacement -1, with 2 left as the alteration bits.
int16_t CmDisplacement(const ENOTE& note)
{
    return int16_t(int16_t(note.pitchWord) >> 4);
}

// The pitch word of a displacement with the alteration bits of another.
uint16_t CmMoved(uint16_t word, int32_t steps)
{
    // Moving works on the displacement alone, so the note keeps its alteration: 0x0039 is
    // displacement 3 with alteration bits 9, and 7 steps up make it 0x00A9.
    const int32_t displacement = int16_t(word) >> 4;
    return uint16_t(((displacement + steps) << 4) | (word & 0xF));
}

// The durations the odd duration commands set.
int32_t CmDurationOf(int32_t command)
{
    // Undotted values, each half of the one before. Setting one replaces the whole notated
    // duration, so a dotted 1536 given command 10007 becomes a plain 1024.
    switch (command) {
    case 10003: return 4096;
    case 10005: return 2048;
    case 10007: return 1024;
    case 10009: return 512;
    case 10011: return 256;
    case 10013: return 128;
    default: return 0;
    }
}

// What one command did to the entry.
struct CmResult {
    // True when the command belongs to the edit routine, even if it left the entry as it was.
    // SimpleEditCommand returns this value.
    bool handled = false;
    // Makes SimpleEditCommand recalculate, save, respace and redraw. An edit that leaves this
    // false stays in the loaded frame and is lost.
    bool changed = false;
    bool keepCaret = false;  // the caret is not erased afterwards
    bool lyrics = false;
    // Counted from the start of the measure that CmRunOnEntry leaves in its measure argument; -1
    // leaves the caret where it is.
    int32_t caretTo = -1;    // the caret's new position in the cell
    bool fretPending = false;  // a first fret digit waits for a second
};

// When the last fret digit was typed (ms).
uint32_t CmLastFretTime = 0;

// The fret a note of a string sounds above the staff's fret offset; -1
// when none does.
int32_t CmFretOf(const ENOTE& note, int16_t string, FretInstrument& instrument, int32_t offset,
                 const KeySpec& key)
{
    // The four alteration bits are a sign and a size, not two's complement: bit 3 means lowered
    // and the lower three bits give the amount, so 0xA is -2.
    const int16_t d = CmDisplacement(note);
    const int16_t size = int16_t(note.pitchWord & 0x7);
    const int16_t a = (note.pitchWord & 0x8) ? int16_t(-size) : size;
    const int32_t midi = key.StepToMidiKey(d, a);
    // Frets are tried upwards from 0 to 63, so the lowest one that sounds the note is returned.
    // The offset is added inside the loop, which keeps the result relative to it.
    for (int32_t fret = 0; fret < 64; ++fret)
        if (instrument.GetStringPitch(string) + instrument.FretToSemitones(fret + offset) == midi)
            return fret;
    return -1;
}

// The tie drawn from a note on the page, among the tie reports of the
// page's trackers; null when the note's tie is not on the page.
const Tie_Object* CmDrawnTie(const IMTREPORTLIST* list, int32_t entry, int16_t noteId)
{
    // Without a tracker list there is nothing drawn to search. Reports tagged as tie ends are
    // passed over, so the tie found is one whose start alteration record the flip can change.
    if (!list)
        return nullptr;
    for (const Tie_Object& tie : list->GetTieReports())
        if (tie.firstEntry == entry && tie.firstNoteId == noteId && tie.detailTag != kTieEndAlterTag)
            return &tie;
    return nullptr;
}

void CmSelectOnly(TENTRY& e, int16_t note)
{
    // The old mask goes first, so nothing selected before remains selected. A rest is selected
    // whole; for a note entry, a negative index selects every note and any other index that one
    // note.
    NoteSelection& selection = GetNoteSelection();
    const int32_t entry = selection.entryNumber;
    selection.mask = 0;
    selection.entryNumber = entry;
    if (!CmIsNote(e))
        e.SelectWholeEntry(true);
    else if (note >= 0)
        e.SelectNote(note, true);
    else
        e.SelectAllNotes(true);
}

// The selected notes of an entry: every note when the whole entry is.
bool CmNoteSelected(const TENTRY& e, int16_t note)
{
    // A whole-entry selection has its own mask bit, so testing the notes alone could miss it.
    // Edits that go through here treat it as every note being selected.
    return (GetNoteSelection().mask & kSelectWholeEntry) || e.IsNoteSelected(note);
}

// Deletes the selected entry; the entry that takes its place, or the last
// of an earlier non-empty measure, becomes the selected one.
void CmDeleteEntry(TGRAF& frame, int32_t index, int16_t staff, int16_t& measure, CmResult& result)
{
    // On return, measure may name an earlier measure than the one emptied. The caller keeps the
    // original number for its own save and redraw, and uses the changed one for the caret.
    frame.DeleteEntry(index, true, true, true);
    // Positions and durations must be current before the caret's target is worked out from the
    // neighbouring entry below.
    frame.CalcElapsedAndDurations(0);
    result.changed = true;
    result.lyrics = true;
    GetNoteSelection() = NoteSelection();
    if (frame.GetEntryCount() > 0) {
        // After the deletion the same index holds the following entry, or is one past the end.
        // Deleting index 1 of four selects the new index 1; deleting index 3 of four leaves three
        // entries, and the smaller of 3 and 2 selects the last.
        TENTRY& next = *frame.GetEntry(std::min<int32_t>(index, frame.GetEntryCount() - 1));
        MakeEntryCurrent(next, 0, staff, measure, true, false);
        GetNoteSelection().entryNumber = next.entryNumber;
        result.caretTo = next.elapsed + next.actualDuration;
        return;
    }
    // The measure is empty now: the nearest earlier measure with entries.
    for (int16_t m = int16_t(measure - 1); m >= 1; --m) {
        TGRAF earlier;
        // A measure whose layer frame does not load is passed over. The last entry is taken
        // without a count check, so this depends on a loaded frame holding at least one entry.
        if (!LoadLayerFrameForEdit(earlier, staff, m, GetCurrentLayer()))
            continue;
        TENTRY& last = *earlier.GetEntry(earlier.GetEntryCount() - 1);
        // The emptied frame is stored before the selection moves on.
        SaveTGF(&frame, staff, measure, GetCurrentLayer(), nullptr, 0, false, false, 0);
        RedrawStaffMeasure(measure);
        MakeEntryCurrent(last, 0, staff, m, true, false);
        GetNoteSelection().entryNumber = last.entryNumber;
        result.caretTo = last.elapsed + last.actualDuration;
        // Hands the new measure back, so that the caller places the caret there and redraws it
        // besides the emptied one.
        measure = m;
        return;
    }
    // No earlier measure has an entry, so nothing stays selected and the caret goes to the start
    // of the emptied measure. caretTo stays -1, which keeps the caller from moving the caret
    // again.
    ClearSimpleSelection(true, false);
    if (GetSimpleUseCaret()) {
        SimpleEntryCaret& caret = GetSimpleEntryCaret();
        caret.MoveCaretToPosition(staff, measure, 0, false);
        caret.SetCaretEntryMode(false, false, false);
    }
}

// The undo step's name for a command on the selected entry: what the
// command does to it. Commands that add notes to the entry keep "Add Notes".
int32_t CmUndoName(int32_t command, const TENTRY& e)
{
    // Must be asked before the command runs: 10044 turns a note into a rest or back, and the name
    // depends on which of them the entry was at the start.
    switch (command) {
    case kCmDeleteCommand: return kSimpleEntryDeleteUndoId;
    case 10003: case 10005: case 10007: case 10009: case 10011: case 10013: return kSimpleEntryDurationUndoId;
    case 10019: return kSimpleEntryDotUndoId;
    case 10028: case 10029: return kSimpleEntryTupletUndoId;
    case 10044: return CmIsNote(e) ? kSimpleEntryToRestUndoId : kSimpleEntryToNoteUndoId;
    case 10046: case 10047: case 10048: case 10081: case 10082: case 13050: case 13051: case 13052: case 13053:
        return kSimpleEntryPitchUndoId;
    case 10051: case 10052: return kSimpleEntryBeamUndoId;
    case 10054: case 10055: return kSimpleEntryStemUndoId;
    case 10090: case 10091: case 10092: case 10093: return kSimpleEntryTieUndoId;
    case 13001: case 13003: case 13005: case 13007: case 13008: case 13009: case 13056:
        return kSimpleEntryAccidentalUndoId;
    default: break;
    }
    // A fret typed on tablature moves the selected note to that fret.
    if ((command >= 14001 && command <= 14025) || (command >= 14070 && command <= 14094))
        return kSimpleEntryPitchUndoId;
    return kSimpleEntryUndoId;
}

// Edits the frame in place without storing it, except where a deletion empties the measure. The
// measure argument is both input and output: a deletion or a tie across the barline can change it
// to a second measure that the caller must also redraw.
void CmRunOnEntry(int32_t command, int32_t steps, TGRAF& frame, int32_t index, int16_t staff, int16_t& measure,
                  const KeySpec& key, const TIMESIG& time, CmResult& result)
{
    TENTRY& e = *frame.GetEntry(index);
    // Taken at the entry's own position, since the notation is asked for by staff, measure and
    // time. Kind 4 is handled as tablature throughout this function, where steps change strings
    // and digits change frets.
    const int32_t kind = GetSimpleNotationKind(staff, measure, e.elapsed);
    const bool tablature = kind == 4;
    const bool pickup = GetPickupValue(measure) != 0;
    result.handled = true;
    switch (command) {
    case 10001: case 10002: case 10015: case 10016: case 10017: case 10018:
        // Claimed without touching the entry. keepCaret spares the caret from being erased and its
        // save areas from being freed; the caller just redraws it.
        result.keepCaret = true;
        return;
    case 10021: case 10023: case 10026: case 10085: case 13010:
        return;
    case 10003: case 10005: case 10007: case 10009: case 10011: case 10013: {
        const int32_t duration = CmDurationOf(command);
        // The capacity test gets the difference, not the new length: going from 1024 to 2048 asks
        // for 1024 more, while a shorter value asks for a negative amount. Grace notes skip the
        // test.
        if ((e.flags & kEntryGraceNote) ||
            DurationFitsMeasure(frame, duration - e.notatedDuration, time, staff, pickup)) {
            // Set even when the duration is already the one asked for, so repeating the command
            // still puts the caret at the end of the entry.
            result.caretTo = e.elapsed + duration;
            if (e.notatedDuration != duration) {
                e.notatedDuration = int16_t(duration);
                result.changed = true;
            }
        } else {
            WarningBeep();
        }
        return;
    }
    case 10019: {
        // The next lower clear bit below the top one: one more dot.
        const int32_t d = e.notatedDuration;
        // With 1024 the top bit is 1024 and the first clear bit below it is 512, giving 1536. A
        // second press finds 512 taken and adds 256, giving 1792.
        int32_t top = 1;
        while (top * 2 <= d)
            top *= 2;
        int32_t bit = top / 2;
        while (bit > 0 && (d & bit))
            bit /= 2;
        // The bit is 0 when no clear bit is left below the top one, as with a duration of 3. That
        // refusal and a measure without room both end in the beep.
        if (bit > 0 && DurationFitsMeasure(frame, bit, time, staff, pickup)) {
            e.notatedDuration = int16_t(d + bit);
            result.changed = true;
            result.caretTo = e.elapsed + d + bit;
        } else {
            WarningBeep();
        }
        return;
    }
    case 10028: case 10029: {
        // The toggle may refuse, so its effect is judged by comparing the tuplet flag before and
        // after. The entry is fetched from the frame again afterwards because the toggle works on
        // the whole frame.
        const bool had = (e.flags & kEntryStartsTuplet) != 0;
        ToggleSimpleTuplet(frame, int16_t(index), staff, measure, command == 10028, time, true);
        frame.CalcElapsedAndDurations(0);
        TENTRY& after = *frame.GetEntry(index);
        result.caretTo = after.elapsed + after.actualDuration;
        if (((after.flags & kEntryStartsTuplet) != 0) != had) {
            result.changed = true;
            result.lyrics = true;
        }
        return;
    }
    case kCmDeleteCommand: {
        // The whole entry goes when it is a rest, is selected whole or has all its notes selected.
        // The loop below therefore leaves at least one note in the chord.
        const uint32_t mask = GetNoteSelection().mask;
        if (!CmIsNote(e) || (mask & kSelectWholeEntry) || e.AreAllNotesSelected()) {
            CmDeleteEntry(frame, index, staff, measure, result);
            return;
        }
        int16_t last = 0;
        // The index advances past kept notes but not after a deletion, because the next note then
        // slides into the freed place and would be skipped.
        for (int16_t i = 0; i < e.noteCount;) {
            if (e.IsNoteSelected(i)) {
                e.DeleteNote(i, true, true);
                last = i;
            } else {
                ++i;
            }
        }
        e.SortNotesForKey(&key, true);
        // Selects the note now standing where the last deletion took place, or the top one when
        // that was the end: deleting note 3 of four leaves indexes 0 to 2, so 2 is selected.
        CmSelectOnly(e, std::min<int16_t>(last, int16_t(e.noteCount - 1)));
        AuditionEntry(e, -1, staff, key, kind == 2);
        result.changed = true;
        result.lyrics = true;
        return;
    }
    case 10044:
        if (CmIsNote(e)) {
            // The flag puts the rest at its layer's default place. A later pitch step looks for
            // this flag and starts from that default place. Turning the rest back into a note
            // clears it again.
            e.ConvertToRest();
            e.flags |= kEntryRestAtLayerPosition;
            CmSelectOnly(e, -1);
        } else {
            e.RestToDefaultNote(uint16_t(staff), uint16_t(measure), e.elapsed, &key);
            e.flags &= ~(kEntryRestAtLayerPosition | kEntryMarked);
            CmSelectOnly(e, 0);
            AuditionEntry(e, 0, staff, key, kind == 2);
        }
        result.changed = true;
        return;
    case 10046: case 10047: case 10048: case 10081: case 10082: case 13050: case 13051: case 13052: case 13053: {
        // Just 10046 uses the step count passed in; the others fix their own. Steps are scale
        // steps, so 7 is an octave.
        int32_t by = steps;
        if (command == 10047 || command == 10081)
            by = 1;
        else if (command == 10048 || command == 10082)
            by = -1;
        else if (command == 13050 || command == 13052)
            by = 7;
        else if (command == 13051 || command == 13053)
            by = -7;
        if (by == 0)
            return;
        // The octave commands also take the caret's pitch along unless the caret is parked. The
        // single steps leave it alone.
        if (command >= 13050 && !IsSimpleCaretParked())
            GetSimpleEntryCaret().StepPitch(by);
        if (CmIsNote(e)) {
            for (int16_t i = 0; i < e.noteCount; ++i) {
                if (!CmNoteSelected(e, i))
                    continue;
                if (tablature) {
                    TABALTER alter;
                    const int16_t id = GetNoteId(e.notes[i]);
                    // A note without a stored string counts as being on string 1.
                    const int16_t string = alter.Find(e.entryNumber, id) >= 0 ? alter.string : 1;
                    StaffSpec spec;
                    spec.LoadAt(staff, measure, e.elapsed, 0);
                    FretInstrument instrument(spec.record.fretInstId);
                    // At least one string is assumed, so that the clamp below has an upper limit
                    // no smaller than its lower one.
                    const int16_t strings = int16_t(std::max<int32_t>(instrument.rec.noOfStrings, 1));
                    alter.noteId = id;
                    // On tablature the pitch stays and the string changes, by one string however
                    // large the step: from string 3, a move by 7 gives string 2. Upwards lowers
                    // the number, and strings 1 and the last hold at the ends.
                    alter.string = int16_t(std::clamp<int32_t>(string + (by > 0 ? -1 : 1), 1, strings));
                    alter.Save(e.entryNumber);
                    // Marks the entry as having note detail records, now that a string record is
                    // stored under its number.
                    e.flags |= kEntryHasNoteDetails;
                } else {
                    e.notes[i].pitchWord = CmMoved(e.notes[i].pitchWord, by);
                }
            }
            // Moving some notes of a chord can carry them past notes that stayed, so the pitch
            // order is restored before the chord is sounded and saved.
            e.SortNotesForKey(&key, true);
            AuditionEntry(e, -1, staff, key, kind == 2);
        } else {
            // A rest leaves its default place for an explicit one.
            int16_t displacement = 0;
            if (e.flags & kEntryRestAtLayerPosition) {
                e.flags &= ~kEntryRestAtLayerPosition;
                // A scratch entry is turned from rest to note just to learn the displacement of
                // the default place. The step then counts from where the rest stood, and the entry
                // itself gets no note from this.
                TENTRY probe;
                probe.RestToDefaultNote(uint16_t(staff), uint16_t(measure), e.elapsed, &key);
                displacement = probe.noteCount > 0 ? CmDisplacement(probe.notes[0]) : 0;
            } else if (e.noteCount > 0) {
                displacement = CmDisplacement(e.notes[0]);
            }
            e.SetNoteCount(1);
            // Written with clear alteration bits, since for a rest the word says just how high it
            // stands.
            e.notes[0].pitchWord = uint16_t(uint16_t(displacement + by) << 4);
            e.notes[0].noteWord = (e.notes[0].noteWord & ~(0x1Fu << 16)) | (31u << 16);
        }
        result.changed = true;
        return;
    }
    case 10051:
        // The caller leaves out its usual rebeaming for this command, so the break flipped here is
        // not recomputed in the same step.
        e.flags2 |= kEntryFlags2BeamBreakLocked;
        e.flags ^= kEntryBeamBreak;
        result.changed = true;
        return;
    case 10052:
        // Gives up the hand-set break and beams the frame by the time signature again at once.
        e.flags2 &= uint16_t(~kEntryFlags2BeamBreakLocked);
        frame.RebeamToTimeSig(time, 0, time.GetMeasureDuration(), false, false);
        result.changed = true;
        return;
    case 10054:
        // Freezing comes with the flip: the direction is now set by hand. 10055 releases it by
        // clearing the frozen flag, and leaves the direction bit as it is.
        e.flags |= kEntryFrozenStem;
        e.flags ^= kEntryStemUp;
        result.changed = true;
        return;
    case 10055:
        e.flags &= ~kEntryFrozenStem;
        result.changed = true;
        return;
    case 10090: case 10091: {
        if (!CmIsNote(e)) {
            result.handled = true;
            return;
        }
        const int16_t direction = command == 10090 ? 1 : -1;
        // At the edge means the frame has no further valid entry in the tie's direction, so the
        // partner lies in the neighbouring measure.
        const bool atEdge = direction > 0 ? frame.NextValidEntryIndex(index) < 0 : frame.PrevValidEntryIndex(index) < 0;
        const int16_t neighbour = int16_t(measure + direction);
        int16_t selected = -1;
        int16_t selectedCount = 0;
        for (int16_t i = 0; i < e.noteCount; ++i)
            if (CmNoteSelected(e, i)) {
                selected = i;
                ++selectedCount;
            }
        if (selectedCount == 1 && !(GetNoteSelection().mask & kSelectWholeEntry)) {
            // One note: it is tied to (or untied from) its partner in the
            // voice, across the barline at the frame's edge.
            const int16_t pitch = ConvertNoteWithPitchContext(e.notes[selected], PitchContext(&key, e), nullptr);
            result.changed = frame.ToggleTie(index, direction, pitch, &key, staff, measure);
        } else {
            const uint32_t bit = command == 10090 ? kCmNoteTieForward : kCmNoteTieBack;
            // With three notes of which two are tied, the test gives false and just the third bit
            // is flipped, so all are tied. The next press finds all tied and unties every one.
            bool all = e.noteCount > 0;
            for (int16_t i = 0; i < e.noteCount; ++i)
                all = all && (e.notes[i].noteWord & bit);
            // Every note tied already: all are untied; else the others are tied.
            for (int16_t i = 0; i < e.noteCount; ++i)
                if (((e.notes[i].noteWord & bit) != 0) == all) {
                    e.notes[i].noteWord ^= bit;
                    result.changed = true;
                }
            // The notes' new state reaches the neighbouring measure; a pitch
            // value no note sits at makes every note carry its own.
            if (result.changed && atEdge)
                ToggleTieAcrossBarline(&e, staff, measure, kNoPitchValue, direction);
        }
        // Passes the neighbour to the caller for a redraw. No caret position is set with it, so
        // the caret does not follow into that measure.
        if (result.changed && atEdge && IsValidMeasure(neighbour))
            measure = neighbour;
        return;
    }
    default:
        break;
    }
    if (command == 13001 || command == 13003 || command == 13005 || command == 13007 || command == 13008) {
        // Rests and tablature notes take no accidental. The command still counts as handled and
        // changes nothing.
        if (!CmIsNote(e) || tablature)
            return;
        const uint32_t bits = command == 13001 ? kSimpleSharp
                              : command == 13003 ? kSimpleFlat
                              : command == 13005 ? kSimpleNatural
                              : command == 13007 ? kSimpleDoubleSharp
                                                 : kSimpleDoubleFlat;
        // The call stands to the left of the || in the loop below, so it runs for each selected
        // note. With the operands swapped, the first changed note would stop the others from being
        // altered.
        bool any = false;
        for (int16_t i = 0; i < e.noteCount; ++i)
            if (CmNoteSelected(e, i))
                any = ApplyPaletteAccidental(e.notes[i], bits, key, e) || any;
        e.SortNotesForKey(&key, true);
        if (any) {
            result.changed = true;
            AuditionEntry(e, -1, staff, key, kind == 2);
        }
        return;
    }
    if (command == 13009) {
        if (!CmIsNote(e) || tablature)
            return;
        constexpr uint32_t kShown = 0x01000000u, kForced = 0x00800000u, kKept = 0x00000002u;
        for (int16_t i = 0; i < e.noteCount; ++i) {
            if (!CmNoteSelected(e, i))
                continue;
            // The kept bit goes off just when the note is both shown and kept; in the other three
            // combinations it ends up on, and then the shown bit is set too.
            uint32_t& word = e.notes[i].noteWord;
            if ((word & kShown) || !(word & kKept))
                word ^= kKept;
            if (word & kKept) {
                word |= kShown;
            } else if (word & kForced) {
                // What the measure shows without the forcing decides.
                word &= ~kForced;
                // With the forced bit off, the recalculation tells whether the accidental would
                // show by itself. If it would not, the kept bit is set again. The forced bit is
                // put back either way, so the trial leaves no trace of itself there.
                frame.CalcAccidentals(&key);
                uint32_t& now = frame.GetEntry(index)->notes[i].noteWord;
                if (!(now & kShown))
                    now |= kKept;
                now |= kForced;
            }
        }
        result.changed = true;
        return;
    }
    if (command == 10092) {
        if (!CmIsNote(e))
            return;
        const IMTREPORTLIST* list = GetTrackerList();
        for (int16_t i = 0; i < e.noteCount; ++i) {
            if (!CmNoteSelected(e, i) || e.entryNumber == 0 || !(e.notes[i].noteWord & kCmNoteTieForward))
                continue;
            // The flip needs the direction the tie has now, and that is read from the drawn curve.
            // A note whose tie is not drawn is left as it is.
            const Tie_Object* drawn = CmDrawnTie(list, e.entryNumber, GetNoteId(e.notes[i]));
            if (!drawn)
                continue;
            // The drawn curve's first control point below its start means
            // the tie bends down now: the flip turns it over, and back.
            TIEALTER alter;
            const int16_t id = GetNoteId(e.notes[i]);
            // An existing record is reused so that its other settings survive. After a failed
            // search the record is cleared and given this note's id.
            if (alter.FindForNote(e.entryNumber, id, kTieAlterKindStart) < 0) {
                alter.Clear();
                alter.noteID = id;
            }
            alter.SetDirectionMode(drawn->points[3] < drawn->points[1] ? 1 : -1);
            if (alter.Save(e.entryNumber, id, kTieAlterKindStart))
                e.flags |= kEntryHasDotOrTieAlters;
        }
        result.changed = true;
        return;
    }
    if (command == 10093) {
        if (!CmIsNote(e))
            return;
        for (int16_t i = 0; i < e.noteCount; ++i) {
            if (!CmNoteSelected(e, i) || e.entryNumber == 0)
                continue;
            TIEALTER alter;
            const int16_t id = GetNoteId(e.notes[i]);
            if (alter.FindForNote(e.entryNumber, id, kTieAlterKindStart) < 0)
                continue;
            alter.SetDirectionMode(0);
            // Direction mode 0 drops the set direction. A record with nothing else in it is
            // deleted, and the entry's flag is cleared once neither a start nor an end record can
            // be loaded for the entry; otherwise the remaining settings are saved.
            if (alter.IsEmpty()) {
                TIEALTER::DeleteForNote(e.entryNumber, id, kTieAlterKindStart);
                if (!TIEALTER().Load(e.entryNumber, 0, kTieAlterKindStart) &&
                    !TIEALTER().Load(e.entryNumber, 0, kTieAlterKindEnd))
                    e.flags &= ~kEntryHasDotOrTieAlters;
            } else {
                alter.SaveKept();
            }
        }
        result.changed = true;
        return;
    }
    if (command == 13056) {
        if (!CmIsNote(e))
            return;
        // Repeated presses step through every spelling of the selected
        // notes like a binary counter: note k follows bit k of the count.
        SimpleEntryProcState& proc = GetSimpleEntryProcState();
        // For two selected notes the count runs 0, 1, 2, 3, 4. Going to 1 respells the first note;
        // going to 2 (01 to 10) respells both, which restores the first; going to 3 respells the
        // first again; going to 4 respells both. Four presses thus bring back the starting
        // spelling.
        proc.respellCounter = uint16_t(proc.respellCounter + 1);
        const uint16_t now = proc.respellCounter;
        const uint16_t was = uint16_t(now - 1);
        if (e.entryNumber == 0)
            e.entryNumber = CreateEntry();
        // Counts selected notes, not chord positions, so the counter's bits fall on the selection
        // alone. Notes past the sixteenth have no bit in the 16-bit counter and stay as they are.
        int16_t k = 0;
        for (int16_t i = 0; i < e.noteCount; ++i) {
            if (!CmNoteSelected(e, i))
                continue;
            if (k < 16 && ((now >> k) & 1) != ((was >> k) & 1)) {
                // The respelling addresses a note by its id, so an id has to exist first.
                if (GetNoteId(e.notes[i]) == 0)
                    e.AssignNoteIds(false, nullptr);
                e.ToggleNoteEnharmonic(GetNoteId(e.notes[i]), true, false);
            }
            ++k;
        }
        result.changed = true;
        return;
    }
    if (command >= 13060 && command <= 13076) {
        if (!CmIsNote(e) || tablature) {
            // A rest swallows the command without effect. A note on tablature reports it as not
            // handled, and SimpleEditCommand returns false.
            result.handled = CmIsNote(e) ? false : true;
            return;
        }
        // Commands 13060 to 13068 count 0 to 8 steps upwards; 13069 to 13076 count 1 to 8 steps
        // downwards, so 13070 gives -2.
        const int32_t interval = command <= 13068 ? command - 13060 : -(command - 13068);
        int16_t base = -1;
        int16_t selected = 0;
        for (int16_t i = 0; i < e.noteCount; ++i)
            if (e.IsNoteSelected(i)) {
                base = base < 0 ? i : base;
                ++selected;
            }
        // The interval needs one note to count from, so two or more selected notes are refused, as
        // is a full chord. With no single note selected, the count starts at the first note.
        if (selected > 1 || e.noteCount >= kMaxEntryNotes) {
            WarningBeep();
            return;
        }
        if (base < 0)
            base = 0;
        const int16_t displacement = int16_t(CmDisplacement(e.notes[base]) + interval);
        // The key's note of that step (its stored alteration counts from the
        // key), or the accidental carried from earlier in the measure.
        int16_t alteration = 0;
        // A result of 0 keeps the key's own alteration, which is already the starting value.
        const int16_t carried = frame.FindPrecedingNoteValue(index, displacement, &key);
        if (carried != 0)
            alteration = carried;
        const int16_t added = e.AddNoteByDisplacement(displacement, alteration, &key, nullptr);
        if (added < 0) {
            WarningBeep();
            return;
        }
        CmSelectOnly(e, added);
        if (SimplePlayNotes) {
            // A one-note copy is sounded, so the new note is heard without the rest of the chord.
            TENTRY single;
            single.flags = e.flags;
            single.SetNoteCount(1);
            single.notes[0] = e.notes[added];
            AuditionEntry(single, 0, staff, key, kind == 2);
        }
        result.changed = true;
        return;
    }
    if ((command >= 14001 && command <= 14025) || (command >= 14070 && command <= 14094)) {
        // On tablature a rest swallows the digit. On any other staff the command is reported as
        // not handled, because no fret applies there.
        if (!CmIsNote(e) || !tablature) {
            result.handled = tablature;
            return;
        }
        // Both ranges give frets 0 to 24: 14012 and 14081 are fret 11. Values from 10 up are
        // complete frets and do not wait for another digit.
        const int32_t digit = command <= 14025 ? command - 14001 : command - 14070;
        bool append = false;
        if (digit < 10) {
            // Two digits typed within the double-click time make one fret.
            const uint32_t now = GetTickCount();
            // The unsigned subtraction stays correct when the tick count wraps round. An appended
            // digit does not set the pending mark again, so a third digit starts a new fret.
            if (GetSimpleEntryProcState().fretDigitPending && now - CmLastFretTime < GetDoubleClickTime()) {
                append = true;
            } else {
                result.fretPending = true;
                CmLastFretTime = now;
            }
        }
        StaffSpec spec;
        spec.LoadAt(staff, measure, e.elapsed, 0);
        FretInstrument instrument(spec.record.fretInstId);
        const int32_t offset = spec.record.tabBytes & 0xFF;
        for (int16_t i = 0; i < e.noteCount; ++i) {
            if (!CmNoteSelected(e, i))
                continue;
            TABALTER alter;
            const int16_t string = alter.Find(e.entryNumber, GetNoteId(e.notes[i])) >= 0 ? alter.string : 1;
            // The first digit is already in the note, so it is read back from the pitch: typing 1
            // and then 2 finds fret 1 and makes 1 * 10 + 2 = 12. When no fret matches the pitch,
            // the new digit stands alone.
            const int32_t current = CmFretOf(e.notes[i], string, instrument, offset, key);
            const int32_t fret = append && current >= 0 ? current * 10 + digit : digit;
            const int32_t midi = instrument.GetStringPitch(string) + instrument.FretToSemitones(fret + offset);
            // Outside the MIDI range this note keeps its pitch, while the other selected notes are
            // still changed.
            if (midi < 0 || midi > 127)
                continue;
            int16_t alteration = 0;
            const int16_t displacement = MidiKeyToDisplacement(int16_t(midi), &alteration, &key);
            // A scratch entry builds the pitch word from displacement and alteration. Just that
            // word is copied, so the chord note keeps its note word, and with it its ties.
            TENTRY probe;
            const int16_t p = probe.AddNoteByDisplacement(displacement, alteration, &key, nullptr);
            if (p >= 0)
                e.notes[i].pitchWord = probe.notes[p].pitchWord;
        }
        e.SortNotesForKey(&key, true);
        AuditionEntry(e, -1, staff, key, false);
        result.changed = true;
        result.lyrics = true;
        return;
    }
    if (command >= 14100 && command <= 14123) {
        if (!tablature || e.noteCount >= kMaxEntryNotes) {
            WarningBeep();
            return;
        }
        if (!CmIsNote(e)) {
            // A rest may hold a note that marks its height. It is removed before the entry becomes
            // a note, or it would turn into an unwanted chord note.
            e.SetNoteCount(0);
            e.flags &= ~(kEntryRestAtLayerPosition | kEntryMarked);
            e.flags |= kEntryIsNote;
        }
        StaffSpec spec;
        spec.LoadAt(staff, measure, e.elapsed, 0);
        FretInstrument instrument(spec.record.fretInstId);
        const int32_t strings = std::max<int32_t>(instrument.rec.noOfStrings, 1);
        // 14100 is string 1 and 14123 is string 24; a number beyond the instrument's strings lands
        // on its last one.
        const int16_t string = int16_t(std::clamp<int32_t>(command - 14099, 1, strings));
        // Two fret counts add up here: the staff's fret offset in the low byte and a second fret
        // value in the next byte. Typed digits use the offset alone.
        const int32_t offset = (spec.record.tabBytes & 0xFF) + ((spec.record.tabBytes >> 8) & 0xFF);
        const int32_t midi =
            std::clamp<int32_t>(instrument.GetStringPitch(string) + instrument.FretToSemitones(offset), 0, 127);
        int16_t alteration = 0;
        const int16_t displacement = MidiKeyToDisplacement(int16_t(midi), &alteration, &key);
        const int16_t added = e.AddNoteByDisplacement(displacement, alteration, &key, nullptr);
        if (added < 0) {
            WarningBeep();
            return;
        }
        // The string record is stored under the entry's number and the note's id, so both must
        // exist before it is saved.
        if (e.entryNumber == 0)
            e.entryNumber = CreateEntry();
        if (GetNoteId(e.notes[added]) == 0)
            e.AssignNoteIds(false, nullptr);
        TABALTER alter;
        alter.noteId = GetNoteId(e.notes[added]);
        alter.string = string;
        alter.Save(e.entryNumber);
        e.flags |= kEntryHasNoteDetails;
        CmSelectOnly(e, added);
        if (SimplePlayNotes)
            AuditionEntry(e, added, staff, key, false);
        result.changed = true;
        return;
    }
    // No range matched, which takes back the handled mark set at the top.
    result.handled = false;
}

}  // namespace

// Some of these numbers, such as 10081, 13050 and 14070 to 14094, are also edits that CmRunOnEntry
// performs. A true result therefore does not rule out an edit of the selected entry.
bool IsCaretCommand(int32_t command)
{
    return (command >= 10057 && command <= 10059) || command == 10081 || command == 10082 ||
           (command >= 13011 && command <= 13024) || command == 13050 || command == 13051 ||
           (command >= 14041 && command <= 14064) || (command >= 14070 && command <= 14094);
}

bool IsSelectionCommand(int32_t command)
{
    return command >= 10060 && command <= 10067;
}

// The step count matters to command 10046 alone. Without a current cell, a loadable frame or a
// selected entry the function returns false before an undo step is opened.
bool SimpleEditCommand(int32_t command, bool, int32_t steps)
{
    SaveCaretStateBeforeEdit();
    const SimpleCurrentCell cell = GetSimpleCurrentCell();
    if (cell.staff == 0 || cell.measure == 0)
        return false;
    TGRAF frame;
    if (!LoadLayerFrameForEdit(frame, cell.staff, cell.measure, GetCurrentLayer()))
        return false;
    int32_t index = -1;
    // The first entry with any selection is the one edited. An entry without the valid flag ends
    // the search.
    for (int32_t i = 0; i < frame.GetEntryCount() && index < 0; ++i) {
        const TENTRY* e = frame.GetEntry(i);
        if (!(e->flags & kEntryValid))
            break;
        if (e->HasSelection())
            index = i;
    }
    if (index < 0)
        return false;
    const int32_t undoName = CmUndoName(command, *frame.GetEntry(index));
    const uint32_t transaction = StartUndoEdit(undoName, 0, kSimpleEntryToolId, nullptr, 0, nullptr);
    const int16_t staff = cell.staff;
    // This copy may be changed by the command, while cell.measure goes on naming the measure the
    // frame was loaded from. Saving under the copy would write the frame into the wrong measure.
    int16_t measure = cell.measure;
    const KeySpec key(staff, measure);
    TIMESIG time;
    time.SetForStaffMeasure(staff, measure);
    CmResult result;
    CmRunOnEntry(command, steps, frame, index, staff, measure, key, time, result);
    if (result.changed) {
        // The order counts: beaming depends on entry positions, and accidentals are worked out on
        // the finished notes before the frame is stored.
        frame.CalcElapsedAndDurations(0);
        if (command != 10051)
            frame.RebeamToTimeSig(time, 0, time.GetMeasureDuration(), false, false);
        frame.CalcAccidentals(&key);
        SaveTGF(&frame, staff, cell.measure, GetCurrentLayer(), nullptr, 0, false, false, 0);
    }
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    // The caret comes off the screen and its save areas are freed before the music below is
    // redrawn, so no outdated background is put back later.
    if (result.handled && !result.keepCaret) {
        caret.Erase(0);
        caret.FreeSaveAreas(true, true);
    }
    if (result.caretTo >= 0)
        caret.MoveCaretToPosition(staff, measure, result.caretTo, false);
    if (result.changed) {
        // Bit 0 of the result means a redraw of one measure is not enough, so the document's views
        // are updated. Otherwise the edited measure is redrawn, and after it the second measure
        // the command may have reached.
        const uint16_t respaced = AutoRespaceMeasure(cell.measure);
        if (result.lyrics)
            UpdateLyricSmartShapes(true, false, uint16_t(staff), false, false);
        RefreshPlaybackControls();
        if (respaced & 1)
            UpdateDocumentViews(kCmRelayoutHint);
        else
            RedrawStaffMeasure(cell.measure);
        if (measure != cell.measure && measure != 0)
            RedrawStaffMeasure(measure);
    } else if (result.handled) {
        caret.Redraw(2, true, false);
    }
    // Runs before the undo step closes, so that the caret state is recorded with this edit.
    SaveCaretStateAfterEdit(transaction);
    EndUndoEdit(0, 0);
    // Set after each command that gets this far, so a command between two digits parts them: 1, a
    // stem flip, then 2 gives fret 2, not 12.
    GetSimpleEntryProcState().fretDigitPending = result.fretPending;
    return result.handled;
}

namespace {

// The next shown staff above (dir -1) or below (+1) in the view's list; 0
// when none.
int16_t SlNextShownStaff(int16_t staff, int16_t measure, int32_t position, int32_t dir)
{
    // Walks the view's slots one at a time from the staff's own. It ends above slot 1 or at the
    // first slot without a staff, and passes over slots that are not staves and staves hidden at
    // this measure and position.
    const IULIST list{static_cast<uint16_t>(GetCurrentIUListID())};
    const int16_t slot = list.GetSlotFromInst(staff);
    if (slot <= 0)
        return 0;
    for (int32_t s = slot + dir; s >= 1; s += dir) {
        INSTUSED item;
        const int16_t other = list.GetInstFromSlot(s, kAnySlotKind, &item);
        if (other == 0)
            return 0;
        if (item.IsNonStaffSlot())
            continue;
        const StaffSpec spec(other, measure, position);
        if (spec.IsStaffHidden())
            continue;
        return other;
    }
    return 0;
}

bool SlFrame(TGRAF& frame, int16_t staff, int16_t measure)
{
    return LoadLayerFrameForEdit(frame, staff, measure, GetCurrentLayer());
}

// The selected entry's new place; the cell becomes current.
void SlMoveTo(const TENTRY& from, TENTRY& to, int16_t staff, int16_t measure)
{
    // Must come first: it replaces the shared selection with an empty one, which would wipe the
    // end position written at the bottom here.
    SelectInNextEntry(from, to);
    GetSimpleCurrentCell() = SimpleCurrentCell{staff, measure};
    GetSimpleEntryState().currentEntryEnd = to.elapsed + to.actualDuration;
    GetNoteSelection().end = GetSimpleEntryState().currentEntryEnd;
}

}  // namespace

// Carries the kind of selection over to the next entry. A rest is selected whole, a fully selected
// chord selects all notes of the next, and coming from a rest the first note is taken.
void SelectInNextEntry(const TENTRY& from, TENTRY& to)
{
    NoteSelection& selection = GetNoteSelection();
    const bool fromNote = CmIsNote(from);
    if (!CmIsNote(to)) {
        selection = NoteSelection();
        to.SelectWholeEntry(true);
        return;
    }
    if (fromNote && from.noteCount >= 2 && from.AreAllNotesSelected()) {
        selection = NoteSelection();
        to.SelectAllNotes(true);
        return;
    }
    if (!fromNote) {
        selection = NoteSelection();
        to.SelectNote(0, true);
        return;
    }
    // Read before the selection is emptied, because the test for a selected note looks at that
    // shared selection. From note 2 of a three-note chord to a chord of two, the smaller of 2 and
    // 1 selects note 1.
    int16_t first = -1;
    for (int16_t i = 0; i < from.noteCount && first < 0; ++i)
        if (from.IsNoteSelected(i))
            first = i;
    if (first < 0)
        return;
    selection = NoteSelection();
    to.SelectNote(std::min<int16_t>(first, int16_t(to.noteCount - 1)), true);
}

// Works in one of three ways: with a selection it moves from the selected entry, without one it
// moves from the caret, and with neither it can just bring back the remembered selection.
bool SimpleSelectionCommand(int32_t command)
{
    if (!IsSelectionCommand(command))
        return false;
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    const bool useCaret = GetSimpleUseCaret();
    // Kept for the end of the function, where a caret that stopped following calls for a redraw
    // even if the selection stayed the same.
    const bool wasFollowing = caret.followSelection != 0;
    SimpleCurrentCell cell = GetSimpleCurrentCell();
    // Falls back on the caret's place when no cell is current, and on staff 1 and measure 1 when
    // no caret is in use.
    int16_t staff = cell.staff ? cell.staff : (useCaret ? caret.staff : int16_t(1));
    int16_t measure = cell.measure ? cell.measure : (useCaret ? caret.measure : int16_t(1));
    if (useCaret) {
        caret.EraseCaret();
        caret.FreeSaveAreas(true, true);
        caret.visible = 0;
    }
    NoteSelection& selection = GetNoteSelection();
    bool changed = false;
    // Turned off by the branches that have already placed the caret or dropped the selection, so
    // that the common ending does not move it again.
    bool moveCaret = true;
    if (selection.mask != 0) {
        TGRAF frame;
        int32_t index = -1;
        if (SlFrame(frame, staff, measure))
            for (int32_t i = 0; i < frame.GetEntryCount() && index < 0; ++i) {
                if (!(frame.GetEntry(i)->flags & kEntryValid))
                    break;
                if (frame.GetEntry(i)->HasSelection())
                    index = i;
            }
        if (index < 0)
            return false;
        TENTRY& e = *frame.GetEntry(index);
        const bool whole = (selection.mask & kSelectWholeEntry) != 0;
        switch (command) {
        case 10060:
            if (CmIsNote(e) && e.noteCount >= 2) {
                e.SelectAllNotes(true);
                changed = true;
            }
            break;
        case 10061:
            // A caret that stands apart first goes to the selection. With a following caret, or
            // none in use, the command clears the selection instead.
            if (useCaret && !caret.followSelection) {
                caret.SetCaretEntryMode(true, false, true);
            } else {
                ClearSimpleSelection(true, false);
                changed = true;
                moveCaret = false;
            }
            break;
        case 10062:
        case 10063: {
            const bool up = command == 10062;
            // From a fully selected chord the first press narrows the selection to the outer note
            // in the direction asked: the last index upwards, index 0 downwards. Later presses
            // step from there.
            if (CmIsNote(e) && e.noteCount >= 2 && e.AreAllNotesSelected() && !whole) {
                const int16_t only = up ? int16_t(e.noteCount - 1) : int16_t(0);
                selection.mask = 0;
                e.SelectNote(only, true);
                changed = true;
                break;
            }
            int16_t next = -1;
            if (CmIsNote(e) && !whole) {
                int16_t at = -1;
                // Upwards the last selected note counts, downwards the first. With notes 1 and 2
                // of four selected, up goes to 3 and down to 0. Past either end of the chord the
                // move goes on to the next staff.
                for (int16_t i = 0; i < e.noteCount; ++i)
                    if (e.IsNoteSelected(i) && (at < 0 || up))
                        at = i;
                next = up ? int16_t(at + 1) : int16_t(at - 1);
                if (next < 0 || next >= e.noteCount)
                    next = -1;
            }
            if (next >= 0) {
                selection.mask = 0;
                e.SelectNote(next, true);
                changed = true;
                break;
            }
            const int16_t other = SlNextShownStaff(staff, measure, e.elapsed, up ? -1 : 1);
            if (other != 0) {
                // The measure being left is completed before the selection moves to another staff,
                // while its staff and measure are still the current ones.
                FinishMeasureEntry(staff, measure, true);
                SelectEntryAtPosition(other, measure, e.elapsed, up, true, false);
                changed = true;
                moveCaret = false;
            }
            break;
        }
        case 10064: {
            if (index + 1 < frame.GetEntryCount() && (frame.GetEntry(index + 1)->flags & kEntryValid)) {
                SlMoveTo(e, *frame.GetEntry(index + 1), staff, measure);
                changed = true;
                break;
            }
            const int32_t duration = SimpleMeasureDuration(staff, measure);
            // The measure still has room after its last entry. A following caret is set free and
            // stops there for further entry; one that stands apart moves on to the start of the
            // next measure.
            if (useCaret && frame.GetDuration() < duration) {
                if (caret.followSelection) {
                    caret.SetCaretEntryMode(false, false, false);
                    caret.MoveCaretToPosition(staff, measure, e.elapsed + e.actualDuration, false);
                } else {
                    FinishMeasureEntry(staff, measure, true);
                    SelectEntryAtPosition(staff, int16_t(measure + 1), 0, false, true, true);
                }
                changed = true;
                moveCaret = false;
                break;
            }
            // Counted in 32 bits: from the last measure a score can have a
            // 16-bit count would wrap to the first measures and walk back.
            for (int32_t next = measure + 1; next <= GetMeasureCount(); ++next) {
                const int16_t m = int16_t(next);
                TGRAF later;
                // With a caret the first measure decides: either its first entry is selected or
                // the caret stops at its empty start. Without one, empty measures are passed over
                // until an entry turns up.
                if (SlFrame(later, staff, m)) {
                    SlMoveTo(e, *later.GetEntry(0), staff, m);
                    RedrawStaffMeasure(measure);
                    changed = true;
                    break;
                }
                if (useCaret) {
                    caret.SetCaretEntryMode(false, false, false);
                    caret.MoveCaretToPosition(staff, m, 0, false);
                    ClearSimpleSelection(true, true);
                    changed = true;
                    moveCaret = false;
                    break;
                }
            }
            break;
        }
        case 10065: {
            if (useCaret && !caret.followSelection) {
                caret.SetCaretEntryMode(true, false, true);
                break;
            }
            if (index > 0) {
                SlMoveTo(e, *frame.GetEntry(index - 1), staff, measure);
                changed = true;
                break;
            }
            for (int16_t m = int16_t(measure - 1); m >= 1; --m) {
                TGRAF earlier;
                if (SlFrame(earlier, staff, m)) {
                    TENTRY& last = *earlier.GetEntry(earlier.GetEntryCount() - 1);
                    // An earlier measure with room left stops the caret after its last entry
                    // instead of selecting that entry, so the gap can be filled. Otherwise the
                    // last entry is selected.
                    if (useCaret && earlier.GetDuration() < SimpleMeasureDuration(staff, m)) {
                        caret.SetCaretEntryMode(false, false, false);
                        caret.MoveCaretToPosition(staff, m, last.elapsed + last.actualDuration, false);
                        ClearSimpleSelection(true, true);
                        moveCaret = false;
                    } else {
                        SlMoveTo(e, last, staff, m);
                        RedrawStaffMeasure(measure);
                    }
                    changed = true;
                    break;
                }
                if (useCaret) {
                    caret.SetCaretEntryMode(false, false, false);
                    caret.MoveCaretToPosition(staff, m, 0, false);
                    ClearSimpleSelection(true, true);
                    changed = true;
                    moveCaret = false;
                    break;
                }
            }
            break;
        }
        case 10066:
        case 10067: {
            int16_t target = int16_t(measure + 1);
            // Goes to the start of this measure first, and to the one before when already there.
            // In measure 5 an entry at 1024 leads to measure 5 and one at 0 to measure 4; measure
            // 1 stays the lower limit.
            if (command == 10067)
                target = (e.elapsed > 0 || measure == 1) ? measure : int16_t(measure - 1);
            TGRAF there;
            if (target <= GetMeasureCount() && SlFrame(there, staff, target)) {
                // Just the move forwards completes the measure being left; going back leaves it as
                // it is.
                if (target != measure && command == 10066)
                    FinishMeasureEntry(staff, measure, true);
                SlMoveTo(e, *there.GetEntry(0), staff, target);
                RedrawStaffMeasure(measure);
                changed = true;
            } else if (useCaret) {
                if (command == 10066)
                    FinishMeasureEntry(staff, measure, true);
                caret.SetCaretEntryMode(false, false, false);
                caret.MoveCaretToPosition(staff, target, 0, false);
                ClearSimpleSelection(true, true);
                changed = true;
                moveCaret = false;
            }
            break;
        }
        default:
            break;
        }
    } else if (useCaret) {
        // The first command without a selection just releases a following caret; the next one
        // moves it.
        if (caret.followSelection && command != 10061) {
            caret.SetCaretEntryMode(false, false, true);
            return true;
        }
        // Copied because the calls below move the caret, and the measure to finish is the one it
        // started from.
        const int16_t cs = caret.staff;
        const int16_t cm = caret.measure;
        const int32_t cp = caret.position;
        switch (command) {
        case 10061:
            caret.SetCaretEntryMode(true, false, true);
            break;
        case 10062:
        case 10063: {
            const int16_t other = SlNextShownStaff(cs, cm, cp, command == 10062 ? -1 : 1);
            if (other != 0) {
                FinishMeasureEntry(cs, cm, true);
                SelectEntryAtPosition(other, cm, cp, false, true, false);
            }
            break;
        }
        case 10064:
            // Tries to select an entry at the caret's position. If that fails, the caret passes to
            // the next measure and the one left behind is completed.
            if (!SelectEntryAtPosition(cs, cm, cp, false, false, false)) {
                caret.MoveCaretToPosition(cs, int16_t(cm + 1), 0, false);
                FinishMeasureEntry(cs, cm, true);
            }
            break;
        case 10066:
            caret.MoveCaretToPosition(cs, int16_t(cm + 1), 0, false);
            FinishMeasureEntry(cs, cm, true);
            break;
        case 10067:
            if (cm > 1)
                caret.MoveCaretToPosition(cs, int16_t(cm - 1), 0, false);
            break;
        case 10065:
            // At the start of a measure the search goes to the previous one, with the largest
            // 32-bit position standing for past its end. Elsewhere it looks one unit before the
            // caret, so the entry that ends there can be found.
            if (cp == 0) {
                if (cm > 1)
                    SelectEntryAtPosition(cs, int16_t(cm - 1), 0x7FFFFFFF, false, true, false);
            } else {
                SelectEntryAtPosition(cs, cm, cp - 1, false, true, false);
            }
            break;
        default:
            break;
        }
        moveCaret = false;
    } else {
        // The selection is put back from the remembered entry, mask and cell. Without a remembered
        // entry or mask nothing changes.
        if (command == 10065) {
            // The last selection comes back.
            const SimpleRememberedSelection remembered = GetSimpleRememberedSelection();
            if (remembered.entry != 0 && remembered.mask != 0) {
                selection.entryNumber = remembered.entry;
                selection.mask = remembered.mask;
                GetSimpleCurrentCell() = SimpleCurrentCell{remembered.staff, remembered.measure};
                RedrawStaffMeasure(remembered.measure);
                changed = true;
            }
        }
        moveCaret = false;
    }
    // Redraws the cell that is current now; branches that leave a measure redraw the old one
    // themselves. The caret then goes to the end of the selected entry, unless a branch has
    // already placed it.
    if (changed) {
        caret.Erase(2);
        caret.FreeSaveAreas(true, true);
        const SimpleCurrentCell now = GetSimpleCurrentCell();
        if (now.measure)
            RedrawStaffMeasure(now.measure);
        if (moveCaret && now.measure && GetNoteSelection().mask != 0)
            caret.MoveCaretToPosition(now.staff, now.measure, GetSimpleEntryState().currentEntryEnd, false);
    }
    if (useCaret) {
        caret.visible = 1;
        caret.Redraw(2, true, false);
    }
    if (!changed && wasFollowing && !caret.followSelection && GetSimpleCurrentCell().measure)
        RedrawStaffMeasure(GetSimpleCurrentCell().measure);
    else
        DrawPercussionNoteLabel();
    return true;
}
