#include "stv/entrytools/simple_entry_click.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "stv/entrytools/simple_entry_caret.h"
#include "stv/entrytools/simple_entry_commands.h"
#include "stv/entrytools/simple_entry_editing.h"
#include "stv/entrytools/simple_entry_state.h"
#include "stv/entrytools/simple_entry_keys.h"
#include "stv/entrytools/simple_entry_tool_proc.h"
#include "stv/entrytools/staff_tracker_access.h"
#include "stv/tools/stv_track_mouse.h"
#include "stv/ui/context_popup_menu.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/enote.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/region_slots.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/timesig.h"
#include "velmar/records/mspec.h"
#include "velmar/measuredraw/measure_draw_options.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/measuredraw/staff_measure_frame.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/view/cell_redraw.h"
#include "velmar/view/view_position.h"
#include "velmar/layout/cursor_staff_pos.h"
#include "velmar/entry/measure_staff_info.h"
#include "velmar/reports/entry_report_list.h"
#include "velmar/reports/entry_report_queries.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/tablature_alter.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/report_objects.h"
#include "velmar/reports/tuplet_report.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/services/view_services.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/spacing/auto_respace.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/records/layers.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/staff_measure_redraw.h"
#include "velmar/records/entry_flags.h"

namespace {

constexpr int16_t kScPlaceholderStaff = 0x7FFF;
// The note head's width in a cell (VVPU) and how far left of its x a click
// still hits the entry.
constexpr int32_t kScNoteheadWidth = 30;
constexpr int32_t kScHitSlack = 4;
constexpr uint32_t kScViewsHint = 16;

POINT ScRightButtonPoint{0, 0};

// What the last click did to the music, for the name of its undo step: 0
// until it changed something. A click that adds a note is "Add Notes"
// whatever else it did; otherwise the first change names it.
int32_t ScClickStepName = 0;

void ScNameStep(int32_t undoId)
{
    if (ScClickStepName == 0 || undoId == kSimpleEntryUndoId)
        ScClickStepName = undoId;
}

// The vertical drag after a click: whole steps of the pitch.
struct ScPitchDrag {
    IMTRACKER tracker;
    int32_t startY = 0;  // 1/64 VVPU, page y (up is up)
    int32_t step = 1;    // 1/64 VVPU
    int32_t last = 0;
    bool moved = false;
};

int32_t ScPageY64(const IMTRACKER& tracker, POINT device)
{
    return TrackerDeviceToLayout(tracker, device).y * 64;
}

bool ScDragPitchStep(HWND, POINT*, POINT* current, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                     const RECT&, void* context, int16_t)
{
    auto& drag = *static_cast<ScPitchDrag*>(context);
    const int32_t steps = (ScPageY64(drag.tracker, *current) - drag.startY) / drag.step;
    if (steps != drag.last) {
        SimpleEditCommand(10046, false, steps - drag.last);
        drag.last = steps;
        drag.moved = true;
    }
    return true;
}

bool ScIsNote(const TENTRY& e)
{
    return (e.flags & kEntryIsNote) != 0;
}

// The sounding alteration of a pitch word at a displacement in the key.
// The alteration stored in a note's pitch word (counted from the key).
int16_t ScStoredAlteration(uint16_t pitchWord, int16_t displacement, const KeySpec& key)
{
    for (int16_t a = -7; a <= 7; ++a) {
        TENTRY probe;
        const int16_t i = probe.AddNoteByDisplacement(displacement, a, &key, nullptr);
        if (i >= 0 && probe.notes[i].pitchWord == pitchWord)
            return a;
    }
    return 0;
}

uint16_t ScPitchWordFor(int16_t displacement, int16_t alteration, const KeySpec& key)
{
    TENTRY probe;
    const int16_t i = probe.AddNoteByDisplacement(displacement, alteration, &key, nullptr);
    return i >= 0 ? probe.notes[i].pitchWord : uint16_t(uint16_t(displacement) << 4);
}

int16_t ScDisplacementOf(const ENOTE& note)
{
    return int16_t(int16_t(note.pitchWord) >> 4);
}

// The note of the entry clicked at the clicked pitch; -1 when none. On a
// staff of pitched notes the step names the note under the mouse: a note
// with an accidental of its own (a sharp from the palette, a natural against
// the key) is clicked at its line or space although the click reads that
// step as the key has it. Of two notes on one step, the one spelled as the
// click is taken. Percussion and tablature notes match by the whole pitch.
int16_t ScFindPitch(const TENTRY& e, const SimpleCellClick& click, const KeySpec& key)
{
    const uint16_t word = ScPitchWordFor(click.displacement, click.alteration, key);
    const bool byStep = click.string == 0 && GetSimpleEntryState().notationKind != 2;
    int16_t onStep = -1;
    for (int16_t i = 0; i < e.noteCount; ++i) {
        if (e.notes[i].pitchWord == word)
            return i;
        if (byStep && onStep < 0 && ScDisplacementOf(e.notes[i]) == click.displacement)
            onStep = i;
    }
    return onStep;
}

void ScKeepString(TENTRY& e, int16_t index, int16_t string)
{
    if (string <= 0 || index < 0)
        return;
    if (e.entryNumber == 0)
        e.entryNumber = CreateEntry();
    if (GetNoteId(e.notes[index]) == 0)
        e.AssignNoteIds(false, nullptr);
    TABALTER alter;
    alter.noteId = GetNoteId(e.notes[index]);
    alter.string = string;
    alter.Save(e.entryNumber);
    e.flags |= kEntryHasNoteDetails;
}

// The clicked pitch as a new note of the entry; its index.
int16_t ScAddClickedPitch(TENTRY& e, const SimpleCellClick& click, const KeySpec& key)
{
    const int16_t index = e.AddNoteByDisplacement(click.displacement, click.alteration, &key, nullptr);
    ScKeepString(e, index, click.string);
    return index;
}

void ScSelectOnly(TENTRY& e, int16_t note)
{
    NoteSelection& selection = GetNoteSelection();
    selection.entryNumber = 0;
    selection.mask = 0;
    if (!ScIsNote(e))
        e.SelectWholeEntry(true);
    else if (note >= 0)
        e.SelectNote(note, true);
    else
        e.SelectAllNotes(true);
}

void ScClearSelection()
{
    GetNoteSelection() = NoteSelection();
}

// The index of the frame's entry with the number; -1 when none.
int32_t ScIndexOfEntry(const TGRAF& frame, int32_t number)
{
    for (int32_t i = 0; number != 0 && i < frame.GetEntryCount(); ++i)
        if (frame.GetEntry(i)->entryNumber == number)
            return i;
    return -1;
}

int16_t ScNoteWithId(const TENTRY& e, int16_t id)
{
    for (int16_t i = 0; i < e.noteCount; ++i)
        if (GetNoteId(e.notes[i]) == id)
            return i;
    return -1;
}

// The eraser's hits among what is drawn at the click, in the order the hit
// list gives them: a note's accidental or dots, a tuplet, a tie of an entry
// of this frame. True when one of them took the click; `index` then names
// the entry it acted on.
bool ScEraseDrawnItem(TGRAF& frame, const SimpleCellClick& click, const TIMESIG& timeSig, int32_t& index)
{
    const IMTREPORTLIST* list = GetTrackerList();
    if (!list || !click.hasPage)
        return false;
    const int32_t px = click.page.x * 64;
    const int32_t py = click.page.y * 64;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        TENTRY& e = *frame.GetEntry(i);
        const ENTREPORT* report =
            e.entryNumber != 0 ? list->FindEntryReport(click.staff, click.measure, e.entryNumber) : nullptr;
        if (!report)
            continue;
        for (const NOTEREPORT& drawn : report->noteTable) {
            const int16_t note = ScNoteWithId(e, drawn.noteId);
            if (note < 0)
                continue;
            if (drawn.accidentalRect && drawn.accidentalRect->DistanceToPoint(px, py) == 0) {
                // The note loses its own alteration and sounds as the
                // nearest earlier note of its step in the measure does.
                ENOTE& n = e.notes[note];
                n.pitchWord = uint16_t(n.pitchWord & 0xFFF0);
                n.noteWord &= ~(0x01000000u | 0x00800000u | 0x00000002u);
                const int16_t step = int16_t(int16_t(n.pitchWord) >> 4);
                bool taken = false;
                for (int32_t k = i - 1; k >= 0 && !taken; --k) {
                    const TENTRY& before = *frame.GetEntry(k);
                    for (int16_t j = 0; j < before.noteCount && !taken; ++j)
                        if (int16_t(int16_t(before.notes[j].pitchWord) >> 4) == step) {
                            n.pitchWord = before.notes[j].pitchWord;
                            taken = true;
                        }
                }
                ScSelectOnly(e, note);
                index = i;
                return true;
            }
            if (drawn.dotRect && drawn.dotRect->DistanceToPoint(px, py) == 0) {
                int32_t plain = 1;
                while (plain * 2 <= e.notatedDuration && plain * 2 <= 0x4000)
                    plain *= 2;
                e.notatedDuration = int16_t(plain);
                frame.CalcElapsedAndDurations(0);
                ScSelectOnly(*frame.GetEntry(i), note);
                index = i;
                return true;
            }
        }
    }
    for (const Tuplet_Object& tuplet : list->auxReports.tuplets) {
        const int32_t i = ScIndexOfEntry(frame, tuplet.firstEntry);
        const ERECT bounds = tuplet.GetRect();
        if (i < 0 || bounds.IsEmpty() || bounds.DistanceToPoint(px, py) != 0)
            continue;
        TENTRY& e = *frame.GetEntry(i);
        TupletDef def;
        if (def.Load(e.entryNumber, tuplet.tupletIndex, nullptr)) {
            // Without the tuplet its notes take their full time: refused
            // when that overfills the measure and the check is on.
            const int32_t grown = frame.GetDuration() + int32_t(def.tupNum) * def.tupSymDur -
                                  int32_t(def.refNum) * def.refDur;
            if (SimpleCheckCapacity && grown > timeSig.GetMeasureDuration())
                return true;
            DeleteEntryTuplet(e.entryNumber, tuplet.tupletIndex);
            int16_t next = -1;
            if (!NextEntryTuplet(e.entryNumber, &next))
                e.flags &= ~kEntryStartsTuplet;
            frame.CalcElapsedAndDurations(0);
        }
        ScSelectOnly(*frame.GetEntry(i), -1);
        index = i;
        return true;
    }
    for (const Tie_Object& tie : list->GetTieReports()) {
        const int32_t i = ScIndexOfEntry(frame, tie.firstEntry);
        const ERECT bounds = tie.GetRect();
        if (i < 0 || bounds.IsEmpty() || bounds.DistanceToPoint(px, py) != 0)
            continue;
        TENTRY& e = *frame.GetEntry(i);
        const int16_t note = ScNoteWithId(e, tie.firstNoteId);
        if (note < 0)
            continue;
        e.notes[note].noteWord ^= 0x40000000u;
        ScSelectOnly(e, note);
        index = i;
        return true;
    }
    return false;
}

// The layers of a staff measure that hold a frame.
int32_t ScLayersUsed(int16_t staff, int16_t measure)
{
    GFHOLD holder;
    if (!holder.Load(uint16_t(staff), uint16_t(measure)))
        return 0;
    int32_t used = 0;
    for (const int16_t frame : holder.frames)
        used += frame != 0 ? 1 : 0;
    return used;
}

// The expressions attached at an erased entry's start go with it: those of
// the staff in the current layer, and those of no layer while the staff
// uses at most one layer in the measure.
void ScDeleteExpressionsAt(int16_t staff, int16_t measure, int32_t start)
{
    const bool oneLayer = ScLayersUsed(staff, measure) <= 1;
    const int16_t current = int16_t(GetCurrentLayer() + 1);
    bool deleted = false;
    for (int16_t i = int16_t(CountMeasExprAssigns(measure) - 1); i >= 0; --i) {
        MEASEXPRASSIGN assignment;
        if (!assignment.Load(measure, i) || assignment.GetMeasurePos() != start)
            continue;
        if (assignment.GetStaff(0, false) != staff)
            continue;
        const int16_t layer = int16_t(assignment.flag & kExprAssignLayerMask);
        if (layer == current || (layer == 0 && oneLayer))
            deleted = DeleteMeasExprAssign(measure, i) || deleted;
    }
    if (deleted)
        UpdateMeasureExprFlag(measure);
}

// The clicked pitch is the written one; on a staff shown transposed it
// becomes the sounding pitch the frame holds.
void ScClickToSoundingPitch(SimpleCellClick& click, const KeySpec& key)
{
    if (click.string > 0)
        return;
    MeasureStaffInfo info;
    info.Load(click.staff, click.measure);
    if (info.transposition == 0)
        return;
    TGRAF one;
    TENTRY entry;
    entry.flags = kEntryValid | kEntryIsNote;
    entry.notatedDuration = 1024;
    one.AppendEntryCopy(entry);
    TENTRY& e = *one.GetEntry(0);
    if (e.AddNoteByDisplacement(click.displacement, click.alteration, &key, nullptr) < 0)
        return;
    one.Transpose(info.transposition, info.isTransposed != 0, &key, &key, true, false);
    const uint16_t word = one.GetEntry(0)->notes[0].pitchWord;
    click.displacement = int16_t(int16_t(word) >> 4);
    const int16_t size = int16_t(word & 0x7);
    click.alteration = (word & 0x8) ? int16_t(-size) : size;
}

}  // namespace

bool DurationFitsMeasure(const TGRAF& frame, int32_t added, const TIMESIG& timeSig, int16_t staff, bool pickup)
{
    if (!SimpleCheckCapacity || staff == kScPlaceholderStaff)
        return true;
    int32_t d = const_cast<TGRAF&>(frame).GetDuration();
    const int32_t measureDuration = timeSig.GetMeasureDuration();
    if (!pickup)
        return measureDuration >= added + d;
    const int32_t first = GetPickupValue(1);
    if (d > 0)
        d += first - measureDuration;
    return first >= added + d;
}

// The key enters through the caret's pitch (the step counts from its tonic).
int16_t ClickToPitch(const IMTRACKER& tracker, POINT device, const KeySpec&, int16_t& alteration,
                     int16_t& string, int32_t* position)
{
    const POINT page = TrackerDeviceToLayout(tracker, device);
    // The time: the last position whose x is not right of the click.
    const int32_t x = page.x - tracker.left;
    int32_t low = tracker.GetFirstPosition();
    int32_t high = std::max(low, tracker.GetLastPosition());
    while (low < high) {
        const int32_t mid = low + (high - low + 1) / 2;
        if (tracker.XOfPosition(mid) <= x)
            low = mid;
        else
            high = mid - 1;
    }
    if (position)
        *position = low;
    // The pitch: the caret's, with its step at the click's height.
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    const int16_t keptStaff = caret.staff;
    const int16_t keptMeasure = caret.measure;
    const int32_t keptPosition = caret.position;
    const int32_t keptStep = caret.verticalStep;
    const int32_t keptFret = caret.pendingFret;
    const int32_t reference = tracker.staffY != 0 ? tracker.staffY * 64 : tracker.topLineY * 64;
    const int32_t space = tracker.lineSpacing > 0 ? tracker.lineSpacing : 1536;
    const int32_t half = std::max<int32_t>(1, space / 2);
    const int32_t dy = reference - page.y * 64;  // positive below the reference line
    const int32_t steps = (half / 2 + std::abs(dy)) / half;
    caret.staff = tracker.staff;
    caret.measure = tracker.measure;
    caret.position = low;
    caret.pendingFret = -1;
    if (tracker.notationKind == 4) {
        // On tablature the nearest string line from the top line.
        const int32_t fromTop = std::abs(tracker.topLineY * 64 - page.y * 64);
        caret.verticalStep = 2 * ((fromTop + half) / space);
    } else {
        caret.verticalStep = std::clamp<int32_t>(dy < 0 ? -steps : steps, -20, 30);
    }
    int16_t displacement = 0;
    int16_t s = -1;
    caret.GetCaretPitch(&displacement, &alteration, &s, nullptr);
    string = s > 0 ? s : 0;
    // A note clicked on a staff line or space is the key's note of that step:
    // its stored alteration, which counts from the key, stays 0 (the caller
    // carries an earlier accidental of the measure). Only a tablature string
    // gives its own alteration.
    if (string == 0)
        alteration = 0;
    caret.staff = keptStaff;
    caret.measure = keptMeasure;
    caret.position = keptPosition;
    caret.verticalStep = keptStep;
    caret.pendingFret = keptFret;
    return displacement;
}

bool ApplyPaletteAccidental(ENOTE& note, uint32_t bits, const KeySpec& key, TENTRY& entry)
{
    (void)entry;
    const uint16_t oldWord = note.pitchWord;
    const uint32_t oldNoteWord = note.noteWord;
    const int16_t displacement = ScDisplacementOf(note);
    const int16_t stored = ScStoredAlteration(note.pitchWord, displacement, key);
    // Sharp, flat, natural and the doubles name what the note sounds with,
    // whatever the key: the stored alteration is that minus the key's.
    const int16_t keys = key.GetStepAlteration(displacement);
    int16_t target = stored;
    if (bits & kSimpleSharp)
        target = int16_t(1 - keys);
    else if (bits & kSimpleFlat)
        target = int16_t(-1 - keys);
    else if (bits & kSimpleNatural)
        target = int16_t(-keys);
    else if (bits & kSimpleDoubleSharp)
        target = int16_t(2 - keys);
    else if (bits & kSimpleDoubleFlat)
        target = int16_t(-2 - keys);
    else if (bits & kSimpleHalfStepUp)
        target = int16_t(stored + 1);
    else if (bits & kSimpleHalfStepDown)
        target = int16_t(stored - 1);
    if (target < -7 || target > 7)
        return false;
    note.pitchWord = ScPitchWordFor(displacement, target, key);
    // The accidental is shown whenever the note departs from the key.
    if (target != 0)
        note.noteWord |= 0x01000000u;
    return note.pitchWord != oldWord || note.noteWord != oldNoteWord;
}

bool PlaceSimpleEntryInMeasure(TGRAF& frame, const SimplePlacementRequest& request, const SimpleCellClick& click,
                               const KeySpec& key, const TIMESIG& timeSig)
{
    SimpleEntryState& state = GetSimpleEntryState();
    const int16_t staff = click.staff;
    const int16_t measure = click.measure;
    int16_t index = click.entry;
    bool onEntry = click.onEntry && index >= 0 && index < frame.GetEntryCount();
    const bool pickup = GetPickupValue(measure) != 0;

    // The clicked note of a note entry: the one at the clicked pitch.
    int16_t clickedNote = -1;
    if (onEntry && ScIsNote(*frame.GetEntry(index)))
        clickedNote = ScFindPitch(*frame.GetEntry(index), click, key);

    // Selecting only.
    if (click.control || request.selectOnly) {
        if (!click.shift && !request.selectOnly)
            ScClearSelection();
        if (request.selectOnly && !onEntry) {
            ScClearSelection();
        } else if (onEntry) {
            TENTRY& e = *frame.GetEntry(index);
            ScSelectOnly(e, clickedNote);
            state.currentEntryEnd = e.elapsed + e.actualDuration;
            if (!request.selectOnly && ScIsNote(e))
                AuditionEntry(e, clickedNote, staff, key, state.notationKind == 2);
        } else {
            ScClearSelection();
        }
        return false;
    }
    ScClearSelection();

    bool changed = false;
    bool cancelled = false;
    bool audition = false;
    // Repitch: the entry takes the clicked pitch alone.
    if (state.mode == kSimpleModeRepitch) {
        if (!onEntry)
            return false;
        TENTRY& e = *frame.GetEntry(index);
        e.SetNoteCount(0);
        e.flags |= kEntryIsNote;
        e.flags &= ~(kEntryRestAtLayerPosition | kEntryMarked);
        const int16_t note = ScAddClickedPitch(e, click, key);
        ScSelectOnly(e, note);
        state.currentEntryEnd = e.elapsed + e.actualDuration;
        AuditionEntry(e, note, staff, key, state.notationKind == 2);
        state.changed = 1;
        ScNameStep(kSimpleEntryPitchUndoId);
        return true;
    }

    const uint32_t flags = state.flags;
    const bool eraser = (flags & kSimpleEraser) != 0;
    const bool anyDuration = !eraser && (flags & kSimpleAnyDuration) != 0;
    const int32_t duration = request.duration;
    if (anyDuration && onEntry) {
        TENTRY& e = *frame.GetEntry(index);
        bool fits;
        if (flags & kSimpleGrace)
            fits = true;
        else
            fits = DurationFitsMeasure(frame, duration - e.notatedDuration, timeSig, staff, pickup);
        if ((flags & kSimpleNoteDuration) && ScIsNote(e)) {
            if (e.notatedDuration != duration) {
                if (fits) {
                    e.notatedDuration = int16_t(duration);
                    frame.CalcElapsedAndDurations(0);
                    ScSelectOnly(*frame.GetEntry(index), -1);
                    changed = true;
                    ScNameStep(kSimpleEntryDurationUndoId);
                }
            } else if (clickedNote < 0) {
                // The clicked pitch joins the chord, once.
                const int16_t note = ScAddClickedPitch(e, click, key);
                if (note >= 0) {
                    ScSelectOnly(e, note);
                    clickedNote = note;
                    changed = true;
                    audition = true;
                    ScNameStep(kSimpleEntryUndoId);
                }
            }
        } else if (flags & kSimpleNoteDuration) {
            if (fits) {
                e.notatedDuration = int16_t(duration);
                e.SetNoteCount(0);
                e.flags |= kEntryIsNote;
                e.flags &= ~(kEntryRestAtLayerPosition | kEntryMarked);
                frame.CalcElapsedAndDurations(0);
                TENTRY& note = *frame.GetEntry(index);
                clickedNote = ScAddClickedPitch(note, click, key);
                ScSelectOnly(note, clickedNote);
                if (state.articulationId != 0)
                    AttachSimpleArticulation(staff, measure, state.articulationId, note, nullptr);
                changed = true;
                audition = true;
                ScNameStep(kSimpleEntryUndoId);
            }
        } else if (flags & kSimpleRestDuration) {
            if (ScIsNote(e)) {
                if (fits) {
                    e.ConvertToRest();
                    e.flags |= kEntryRestAtLayerPosition;
                    e.notatedDuration = int16_t(duration);
                    changed = true;
                    ScNameStep(kSimpleEntryToRestUndoId);
                }
            } else if (e.notatedDuration != duration) {
                if (fits) {
                    e.notatedDuration = int16_t(duration);
                    changed = true;
                    ScNameStep(kSimpleEntryDurationUndoId);
                }
            } else {
                // A rest of that duration already: only selected.
                changed = true;
            }
            if (changed) {
                frame.CalcElapsedAndDurations(0);
                ScSelectOnly(*frame.GetEntry(index), -1);
            }
        }
    } else if (anyDuration) {
        // Inserting before the neighbour, or at the end.
        const bool fits = (flags & kSimpleGrace) || DurationFitsMeasure(frame, duration, timeSig, staff, pickup);
        if (fits) {
            const int16_t at = index >= 0 ? index : int16_t(frame.GetEntryCount());
            TENTRY* e = frame.InsertEntryAt(at);
            if (e) {
                e->flags = kEntryValid;
                e->notatedDuration = int16_t(duration);
                if (flags & kSimpleRestDuration) {
                    e->flags |= kEntryRestAtLayerPosition;
                } else {
                    e->flags |= kEntryIsNote;
                    clickedNote = ScAddClickedPitch(*e, click, key);
                    if (state.articulationId != 0)
                        AttachSimpleArticulation(staff, measure, state.articulationId, *e, nullptr);
                    audition = true;
                }
                frame.CalcElapsedAndDurations(0);
                e = frame.GetEntry(at);
                ScSelectOnly(*e, clickedNote);
                state.currentEntryEnd = e->elapsed + e->actualDuration;
                index = at;
                onEntry = true;
                changed = true;
                ScNameStep(kSimpleEntryUndoId);
            }
        }
    }
    TENTRY* e = onEntry ? frame.GetEntry(index) : nullptr;
    // The dot: the next dotted value of the entry's duration.
    if (e && (flags & kSimpleDot) && !(flags & kSimpleAnyDuration) && !eraser) {
        const int32_t d = e->notatedDuration;
        int32_t top = 1;
        while (top * 2 <= d)
            top *= 2;
        int32_t bit = top / 2;
        while (bit > 0 && (d & bit))
            bit /= 2;
        if (bit > 0 && DurationFitsMeasure(frame, bit, timeSig, staff, pickup)) {
            e->notatedDuration = int16_t(d + bit);
            frame.CalcElapsedAndDurations(0);
            e = frame.GetEntry(index);
            ScSelectOnly(*e, clickedNote);
            changed = true;
            ScNameStep(kSimpleEntryDotUndoId);
        }
    }
    // The accidentals.
    if (e && (flags & kSimpleAccidentalGroup) && !eraser && ScIsNote(*e) && click.string == 0) {
        bool any = false;
        if (clickedNote >= 0) {
            any = ApplyPaletteAccidental(e->notes[clickedNote], flags & kSimpleAccidentalGroup, key, *e);
            ScSelectOnly(*e, clickedNote);
        } else {
            for (int16_t i = 0; i < e->noteCount; ++i)
                any = ApplyPaletteAccidental(e->notes[i], flags & kSimpleAccidentalGroup, key, *e) || any;
            ScSelectOnly(*e, -1);
        }
        e->SortNotesForKey(&key, true);
        if (any)
            ScNameStep(kSimpleEntryAccidentalUndoId);
        changed = changed || any;
        audition = audition || any;
    }
    // The eraser: what is drawn under the click first (an accidental, dots,
    // a tuplet, a tie), else a chord note alone, else the whole entry.
    if (eraser) {
        int32_t hit = -1;
        if (ScEraseDrawnItem(frame, click, timeSig, hit)) {
            changed = true;
            e = nullptr;
        }
    }
    if (e && eraser) {
        if (clickedNote >= 0 && e->noteCount > 1) {
            e->DeleteNote(clickedNote, true, false);
        } else {
            const int32_t start = e->elapsed;
            frame.DeleteEntry(index, true, true, true);
            frame.CalcElapsedAndDurations(0);
            ScDeleteExpressionsAt(staff, measure, start);
            e = nullptr;
        }
        ScClearSelection();
        changed = true;
    }
    // The tie sub-tool ties the clicked note (or every note) on to the next.
    if (e && (flags & kSimpleTie) && !eraser && ScIsNote(*e)) {
        constexpr uint32_t kTieForward = 0x40000000u;
        if (clickedNote >= 0) {
            e->notes[clickedNote].noteWord ^= kTieForward;
        } else {
            const bool tied = e->noteCount > 0 && (e->notes[0].noteWord & kTieForward);
            for (int16_t i = 0; i < e->noteCount; ++i)
                e->notes[i].noteWord = tied ? e->notes[i].noteWord & ~kTieForward : e->notes[i].noteWord | kTieForward;
        }
        ScSelectOnly(*e, clickedNote);
        changed = true;
        ScNameStep(kSimpleEntryTieUndoId);
    }
    // Grace: only when the measure still holds the entry as a normal note.
    if (e && (flags & kSimpleGrace) && !eraser && !(flags & kSimpleAnyDuration)) {
        const bool grace = (e->flags & kEntryGraceNote) != 0;
        if (!grace || DurationFitsMeasure(frame, e->notatedDuration, timeSig, staff, pickup)) {
            if (grace)
                e->flags &= ~uint32_t(kEntryGraceNote | kEntryStemUp);
            else
                e->flags |= kEntryGraceNote | kEntryStemUp;
            frame.CalcElapsedAndDurations(0);
            e = frame.GetEntry(index);
            changed = true;
            ScNameStep(kSimpleEntryGraceUndoId);
        }
    }
    // The tuplet: a plain click uses the stored ratio, Shift asks.
    if (e && (flags & kSimpleTuplet) && !eraser) {
        if (changed && (flags & kSimpleAnyDuration))
            frame.CalcElapsedAndDurations(0);
        if (ToggleSimpleTuplet(frame, index, staff, measure, !click.shift, timeSig, true)) {
            frame.CalcElapsedAndDurations(0);
            e = frame.GetEntry(index);
            ScSelectOnly(*e, -1);
            changed = true;
            ScNameStep(kSimpleEntryTupletUndoId);
        } else {
            cancelled = true;
            changed = false;
            audition = false;
            ScClearSelection();
        }
    }
    if (!changed && !cancelled && ((flags & kSimpleAnyDuration) || onEntry))
        WarningBeep();
    e = onEntry && index < frame.GetEntryCount() ? frame.GetEntry(index) : nullptr;
    if (audition && e)
        AuditionEntry(*e, clickedNote, staff, key, state.notationKind == 2);
    // A click on an entry that changes nothing picks it up: selected, the
    // caret after it, and nothing stored, so the click makes no undo step.
    if (e && !cancelled && !changed && !eraser) {
        ScSelectOnly(*e, clickedNote);
        state.currentEntryEnd = e->elapsed + e->actualDuration;
    }
    if (changed) {
        state.changed = 1;
        // A clicked note is beamed as a typed one: the measure's beams start
        // again at each beat, breaks set by hand kept.
        frame.CalcElapsedAndDurations(0);
        frame.RebeamToTimeSig(timeSig, 0, timeSig.GetMeasureDuration(), false, false);
    }
    return changed;
}

namespace {

// Where the search for an accidental carried from earlier in the measure
// starts: the entry clicked or inserted before (the search looks at the ones
// before it), or the end of the frame for a note added after them all.
int32_t ScCarrySearchStart(const SimpleCellClick& click)
{
    return click.entry >= 0 ? click.entry : -1;
}


// The click the staff-measure pass is reading while it prepares the cell's
// frame; null at all other times.
struct ScPassClick {
    const SimplePlacementRequest* request = nullptr;
    const IMTRACKER* tracker = nullptr;
    POINT device{0, 0};
    bool shift = false;
    bool control = false;
    bool called = false;
    bool changed = false;
    int32_t selected = -1;  // the index of the entry that holds the selection
};
ScPassClick* ScReading = nullptr;

// The pass's frame handler: the frame of the clicked cell, laid out as it
// is drawn, tells what the click hit; the pass stores a changed frame.
bool ScPlaceInPass(StaffMeasureFrameCall& call)
{
    ScPassClick* reading = ScReading;
    if (!reading || !call.frame || !call.keySpec || !call.timeSig || call.staff != reading->tracker->staff ||
        call.measure != reading->tracker->measure)
        return false;
    reading->called = true;
    TGRAF& frame = *call.frame;
    const KeySpec& key = *call.keySpec;
    SimpleCellClick click;
    click.staff = call.staff;
    click.measure = call.measure;
    click.shift = reading->shift;
    click.control = reading->control;
    // The frame holds the pitches as they are shown: the clicked written
    // pitch goes in as it is, and the pass stores it back at sounding pitch.
    click.displacement =
        ClickToPitch(*reading->tracker, reading->device, key, click.alteration, click.string, &click.position);
    click.hasPage = true;
    click.page = TrackerDeviceToLayout(*reading->tracker, reading->device);
    bool missed = true;
    const int16_t hit = frame.HitTestEntriesAtPoint(reading->device, &missed, true);
    click.entry = hit;
    click.onEntry = hit >= 0 && !missed;
    click.position = click.onEntry || hit >= 0 ? frame.GetEntry(hit)->elapsed : frame.GetDuration();
    if (!(GetSimpleEntryState().flags & kSimpleAccidentalGroup) && click.string == 0) {
        // The search counts entries: from the clicked one back, or from the
        // end for a note added after them all.
        const int16_t carried = frame.FindPrecedingNoteValue(ScCarrySearchStart(click), click.displacement, &key);
        if (carried != 0)
            click.alteration = carried;
    }
    reading->changed = PlaceSimpleEntryInMeasure(frame, *reading->request, click, key, *call.timeSig);
    for (int32_t i = 0; i < frame.GetEntryCount() && reading->selected < 0; ++i)
        if (frame.GetEntry(i)->HasSelection())
            reading->selected = i;
    return reading->changed;
}

// Runs the staff-measure pass of the tracker's cell with the click; false
// when the cell's system is not laid out on the current tracker list (the
// click is then read from the cell's positions).
bool ScRunPlacementPass(const SimplePlacementRequest& request, const IMTRACKER& tracker, POINT device, bool shift,
                        bool control, bool* changed)
{
    IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return false;
    StaffSystemInfo* system = nullptr;
    for (StaffSystemInfo& element : list->systems)
        if (element.system == tracker.system && element.owner) {
            system = &element;
            break;
        }
    MSPEC mspec;
    if (!system || !mspec.Load(tracker.measure))
        return false;
    // A duration entered into a staff measure without a frame holder: the
    // holder is made first, with the clef in effect at the measure's start.
    if (!request.selectOnly && GetSimpleEntryState().TestFlags(kSimpleNoteDuration | kSimpleRestDuration)) {
        GFHOLD holder;
        if (!holder.Load(uint16_t(tracker.staff), uint16_t(tracker.measure))) {
            GFHOLD made;
            made.clef = GetClefAtPosition(tracker.staff, tracker.measure, 0);
            made.Save(uint16_t(tracker.staff), uint16_t(tracker.measure));
        }
    }
    ScPassClick reading;
    reading.request = &request;
    reading.tracker = &tracker;
    reading.device = device;
    reading.shift = shift;
    reading.control = control;
    ScPassClick* keptReading = ScReading;
    ScReading = &reading;
    const StaffMeasureFrameHandler keptHandler = GetStaffMeasureFrameHandler();
    SetStaffMeasureFrameHandler(&ScPlaceInPass);
    MeasureDrawOptions options;
    options.selection.mode = request.selectOnly ? kMeasureSelectionPrepare : kMeasureSelectionEdit;
    const ViewPosition position = CellViewPosition(tracker, tracker.measure);
    const float stretch = float(system->spec.GetHorzPercent() / 100.0);
    DrawStaffMeasureFrames(*system, list, position, tracker.staff, 0, system->top, tracker.left, mspec, stretch,
                           false, 0, 0, true, options, nullptr, 0);
    SetStaffMeasureFrameHandler(keptHandler);
    ScReading = keptReading;
    if (!reading.called)
        return false;
    *changed = reading.changed;
    if (reading.changed) {
        // The selection names the entry by its number, known once stored.
        TGRAF saved;
        LoadLayerFrameForEdit(saved, tracker.staff, tracker.measure, GetCurrentLayer());
        if (reading.selected >= 0 && reading.selected < saved.GetEntryCount()) {
            const TENTRY* e = saved.GetEntry(reading.selected);
            NoteSelection& selection = GetNoteSelection();
            selection.entryNumber = e->entryNumber;
            selection.end = e->elapsed + e->actualDuration;
            GetSimpleEntryState().currentEntryEnd = selection.end;
        }
    }
    return true;
}

}  // namespace

bool ClickInMeasureCell(const SimplePlacementRequest& request, const IMTRACKER& tracker, POINT device, bool shift,
                        bool control)
{
    bool passChanged = false;
    if (ScRunPlacementPass(request, tracker, device, shift, control, &passChanged))
        return passChanged;
    SimpleCellClick click;
    click.staff = tracker.staff;
    click.measure = tracker.measure;
    click.shift = shift;
    click.control = control;
    const KeySpec key(click.staff, click.measure);
    click.displacement = ClickToPitch(tracker, device, key, click.alteration, click.string, &click.position);
    ScClickToSoundingPitch(click, key);
    TGRAF frame;
    LoadLayerFrameForEdit(frame, click.staff, click.measure, GetCurrentLayer());
    // The entry under the click, by the cell's positions of the entries.
    const POINT page = TrackerDeviceToLayout(tracker, device);
    click.hasPage = true;
    click.page = page;
    const int32_t x = page.x - tracker.left;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY* e = frame.GetEntry(i);
        if (!(e->flags & kEntryValid) || (e->flags & kEntryInVoice2))
            continue;
        const int32_t ex = tracker.XOfPosition(e->elapsed);
        if (x >= ex - kScHitSlack && x <= ex + kScNoteheadWidth) {
            click.entry = int16_t(i);
            click.onEntry = true;
            break;
        }
        if (ex > x) {
            click.entry = int16_t(i);
            break;
        }
    }
    if (!click.onEntry && frame.GetEntryCount() > 0 && click.entry < 0)
        click.position = frame.GetDuration();
    else if (click.entry >= 0)
        click.position = frame.GetEntry(click.entry)->elapsed;
    // Without an accidental on the palette the note carries an earlier
    // accidental of the measure at that step.
    if (!(GetSimpleEntryState().flags & kSimpleAccidentalGroup) && click.string == 0) {
        const int16_t carried = frame.FindPrecedingNoteValue(ScCarrySearchStart(click), click.displacement, &key);
        if (carried != 0)
            click.alteration = carried;
    }
    TIMESIG time;
    time.SetForStaffMeasure(click.staff, click.measure);
    const bool changed = PlaceSimpleEntryInMeasure(frame, request, click, key, time);
    if (changed) {
        int32_t selected = -1;
        for (int32_t i = 0; i < frame.GetEntryCount() && selected < 0; ++i)
            if (frame.GetEntry(i)->HasSelection())
                selected = i;
        SaveTGF(&frame, click.staff, click.measure, GetCurrentLayer(), nullptr, 0, false, false, 0);
        // The selection names the entry by its number, known once saved.
        TGRAF saved;
        LoadLayerFrameForEdit(saved, click.staff, click.measure, GetCurrentLayer());
        if (selected >= 0 && selected < saved.GetEntryCount()) {
            const TENTRY* e = saved.GetEntry(selected);
            NoteSelection& selection = GetNoteSelection();
            selection.entryNumber = e->entryNumber;
            selection.end = e->elapsed + e->actualDuration;
            GetSimpleEntryState().currentEntryEnd = selection.end;
        }
    }
    return changed;
}

bool SimpleMouseEntry(const SimplePlacementRequest& request, const TM_MOUSECLICK_DATA& data)
{
    SaveCaretStateBeforeEdit();
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    const bool control = data.control != 0 || GetKeyState(VK_CONTROL) < 0;
    const bool selectOnly = control || request.selectOnly != 0;
    const POINT point{data.x, data.y};
    const int32_t index = caret.FindTrackerAtPoint(point, control);
    IMTREPORTLIST* list = GetTrackerList();
    const IMTRACKER* found = (list && index >= 0) ? list->GetTracker(index) : nullptr;
    if (!found) {
        ClearSimpleSelection(true, true);
        return false;
    }
    const IMTRACKER tracker = *found;
    caret.Hide(true);
    caret.Erase(2);
    caret.SetCaretEntryMode(true, false, true);
    SimpleCurrentCell& cell = GetSimpleCurrentCell();
    if (cell.staff != tracker.staff || cell.measure != tracker.measure) {
        if (!selectOnly)
            FinishMeasureEntry(cell.staff, cell.measure, false);
        ClearSimpleSelection(true, true);
        cell.staff = tracker.staff;
        cell.measure = tracker.measure;
        GetSimpleEntryState().currentEntryEnd = 0;
        GetSimpleEntryState().notationKind = tracker.notationKind;
    }
    const bool erasing = !selectOnly && (GetSimpleEntryState().flags & kSimpleEraser) != 0;
    const uint32_t transaction = StartUndoEdit(erasing ? kSimpleEntryDeleteUndoId : kSimpleEntryUndoId, 0,
                                               kSimpleEntryToolId, nullptr, 0, nullptr);
    const bool clearAfter = !control && !request.selectOnly &&
                            !(tracker.notationKind == 4 ? GetSimpleKeepSelectionTab(false)
                                                        : GetSimpleKeepSelection(false));
    SimplePlacementRequest placed = request;
    placed.selectOnly = selectOnly ? 1 : 0;
    bool dragPitch = request.selectOnly == 0;
    if (data.shift && (GetSimpleEntryState().flags & kSimpleTuplet))
        dragPitch = control && request.selectOnly == 0;
    const bool respaceAllowed = GetProgramOption(kOptionAutoMusicSpacing) != 0;
    SetProgramOption(kOptionAutoMusicSpacing, 0);
    ScClickStepName = 0;
    const bool clickChanged = ClickInMeasureCell(placed, tracker, point, data.shift != 0, control);
    if (clickChanged) {
        RedrawStaffMeasure(tracker.measure);
    } else {
        // Drawing lays out again what an undo left to be laid out and stores
        // the pages' layout state; after a click that changed nothing that
        // is no edit, and going into the click's step it would make one of
        // it and take the redo history away.
        const int32_t keptRecording = UndoRecordingState;
        const int32_t keptDirty = CurrentDocumentDirtyState;
        UndoRecordingState = kUndoRecordingOff;
        RedrawStaffMeasure(tracker.measure);
        UndoRecordingState = keptRecording;
        SetCurrentDocumentDirty(keptDirty);
    }
    bool onlySelect = selectOnly;
    bool changedMusic = clickChanged;
    if (dragPitch) {
        // Up the page is up in pitch: a whole line distance per step on
        // tablature, half of it elsewhere.
        ScPitchDrag drag;
        drag.tracker = tracker;
        drag.startY = ScPageY64(tracker, point);
        const int32_t space = tracker.lineSpacing > 0 ? tracker.lineSpacing : 1536;
        drag.step = std::max<int32_t>(1, tracker.notationKind == 4 ? space : space / 2);
        TrackMouseDrag(GetSimpleEntryView(), point, &ScDragPitchStep, &drag, kTrackConstrainNone);
        if (drag.moved && GetNoteSelection().mask != 0) {
            onlySelect = false;
            changedMusic = true;
            ScNameStep(kSimpleEntryPitchUndoId);
        }
    }
    SetProgramOption(kOptionAutoMusicSpacing, respaceAllowed ? 1 : 0);
    if (clearAfter)
        ClearSimpleSelection(true, true);
    uint16_t respaced = 0;
    if (!onlySelect && changedMusic) {
        respaced = AutoRespaceMeasures(tracker.measure, tracker.measure, tracker.staff);
        UpdateLyricSmartShapes(true, false, uint16_t(tracker.staff), false, false);
    }
    caret.FreeSaveAreas(true, true);
    if (!onlySelect || GetNoteSelection().mask != 0) {
        const bool adding = GetSimpleAddMeasures();
        SetSimpleAddMeasures(false);
        caret.MoveCaretToPosition(tracker.staff, tracker.measure, GetSimpleEntryState().currentEntryEnd, false);
        SetSimpleAddMeasures(adding);
    }
    RefreshPlaybackControls();
    UpdateDocumentViews(kScViewsHint);
    if (respaced & 1)
        UpdateDocumentViews(4104);
    if (erasing || ScClickStepName == 0 || ScClickStepName == kSimpleEntryUndoId) {
        SaveCaretStateAfterEdit(transaction);
        EndUndoEdit(0, 0);
    } else {
        EndSimpleEditNamed(transaction, ScClickStepName);
    }
    caret.Show();
    return true;
}

bool SimpleRightMouseDown(const TM_MOUSECLICK_DATA& click)
{
    ScRightButtonPoint = POINT{click.x, click.y};
    GetSimpleEntryCaret().Hide(true);
    SimplePlacementRequest request;
    request.duration = 0;
    request.selectOnly = 1;
    SimpleMouseEntry(request, click);
    GetSimpleEntryCaret().Show();
    return GetNoteSelection().mask != 0;
}

POINT GetSimpleRightButtonPoint()
{
    return ScRightButtonPoint;
}

bool SimpleMouseEntryFromMessage(const void* message)
{
    if (!message)
        return false;
    const auto& click = *static_cast<const TM_MOUSECLICK_DATA*>(message);
    SimplePlacementRequest request;
    request.duration = GetSimpleEntryState().GetEntryDuration(true);
    return SimpleMouseEntry(request, click);
}

namespace {

constexpr int32_t kScContextSubmenu = 72;
constexpr int32_t kScContextReach = 9;

struct ScContextItem {
    int32_t item;
    int32_t command;  // 0: none
    const char* text;
};
constexpr ScContextItem kScContextItems[] = {
    {15198, 10053, "Edit Entry"},     {15199, 0, ""},
    {15200, 10044, "Note/Rest"},      {15201, 0, ""},
    {15202, 10033, "Delete"},         {15203, 10085, "Show/Hide Entry"},
    {15204, 10078, "Cross Staff Up"}, {15205, 10080, "Cross Staff Down"},
    {15206, 10079, "Break Tie"},      {15207, 0, ""},
    {15208, 10087, "Lock Measure"},
};

void ScRegisterContextMenu()
{
    // Once per registration of the resource: again after it was forgotten.
    static bool registered = false;
    static uint32_t registeredAt = 0;
    if (registered && registeredAt == ContextMenuResourceGeneration())
        return;
    registered = true;
    registeredAt = ContextMenuResourceGeneration();
    for (const ScContextItem& item : kScContextItems)
        StvRegisterMenuItem(kContextPopupMenuResource, kScContextSubmenu, UINT(item.text[0] ? item.item : 0),
                            item.text);
}

// Where the selected entry stands in its cell, in device units of the view;
// false without a selection in a shown cell.
bool ScSelectedEntryPoint(POINT* out)
{
    const SimpleCurrentCell cell = GetSimpleCurrentCell();
    if (GetNoteSelection().mask == 0 || cell.staff == 0 || cell.measure == 0)
        return false;
    IMTRACKER tracker;
    if (FindStaffTracker(cell.staff, cell.measure, &tracker) < 0)
        return false;
    TGRAF frame;
    if (!LoadLayerFrameForEdit(frame, cell.staff, cell.measure, GetCurrentLayer()))
        return false;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY* e = frame.GetEntry(i);
        if (!e->HasSelection())
            continue;
        const int32_t x = tracker.left + tracker.XOfPosition(e->elapsed) + 48;
        *out = TrackerLayoutToDevice(tracker, POINT{x, tracker.topLineY});
        return true;
    }
    return false;
}

}  // namespace

bool SimpleContextMenu(const TM_MOUSECLICK_DATA& click)
{
    SimpleEntryProcState& proc = GetSimpleEntryProcState();
    proc.busy = true;
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    caret.Hide(true);
    HWND view = GetSimpleEntryView();
    RECT client{0, 0, 0, 0};
    if (view)
        GetClientRect(view, &client);
    POINT point{click.x, click.y};
    const bool fromKeyboard = click.fromKeyboard != 0 || (click.x == -1 && click.y == -1);
    bool allowed = false;
    if (!fromKeyboard && point.x <= client.right && point.y <= client.bottom) {
        allowed = std::abs(point.x - ScRightButtonPoint.x) <= kScContextReach &&
                  std::abs(point.y - ScRightButtonPoint.y) <= kScContextReach;
    } else if (ScSelectedEntryPoint(&point)) {
        // Beyond the view's edge, or asked for from the keyboard: beside the
        // selected entry, kept inside the view.
        point.x = std::clamp<LONG>(point.x, 0, std::max<LONG>(client.right, 0));
        point.y = std::clamp<LONG>(point.y, 0, std::max<LONG>(client.bottom, 0));
        allowed = true;
    }
    ScRightButtonPoint = POINT{0, 0};
    bool chosen = false;
    if (allowed && GetNoteSelection().mask != 0) {
        const int32_t item = TrackSimpleContextMenu(view, point);
        if (item != -1) {
            ContextItemToSimpleCommand(item);
            chosen = true;
        }
    }
    caret.Show();
    proc.busy = false;
    return chosen;
}

int32_t TrackSimpleContextMenu(HWND window, POINT point)
{
    ScRegisterContextMenu();
    ContextPopupMenu menu;
    if (!menu.Init(window, point, kScContextSubmenu))
        return -1;
    // The keys bound to the items' commands follow their texts.
    const bool tablature = GetSimpleEntryState().notationKind == 4;
    SCCommandTable& table = GlobalShortcutTable();
    if (!table.loaded)
        LoadShortcutTable(table, 1, true, nullptr);
    for (const ScContextItem& item : kScContextItems) {
        if (item.command == 0)
            continue;
        SCCommandShortcut shortcut;
        shortcut.command = item.command;
        if (FindShortcutForCommand(table, &shortcut,
                                   tablature ? kSimpleShortcutsTablature : kSimpleShortcutsOrdinary)) {
            const std::string text = std::string(item.text) + "\t" + GetShortcutDisplayName(shortcut);
            menu.SetItemText(item.item, text.c_str());
        }
    }
    const int32_t chosen = menu.Track(-1);
    return chosen == 0 ? -1 : chosen;
}

int32_t ContextItemToSimpleCommand(int32_t item)
{
    if (item >= 65536 && item <= 131070) {
        GetSimpleEntryProcState().noteTypeValue = uint16_t(item - 65535);
        return DispatchSimpleCommand(15001, false) ? 1 : 0;
    }
    for (const ScContextItem& entry : kScContextItems)
        if (entry.item == item && entry.command != 0)
            return DispatchSimpleCommand(entry.command, false) ? 1 : 0;
    return item;
}

// ---- The entry snapshot ----

namespace {

bool ScFillSnapshot(EntrySnapshot* out, const IMTRACKER& tracker, const ENTREPORT& report)
{
    EntrySnapshot snapshot;
    snapshot.entryNumber = report.entryNumber;
    snapshot.x = tracker.left + report.entryX;
    const int32_t count = report.noteCount > 0 ? report.noteCount : 1;
    snapshot.topNoteY = report.noteCount > 0 ? report.NoteY(count - 1) : report.baseY;
    snapshot.bottomNoteY = report.noteCount > 0 ? report.NoteY(0) : report.baseY;
    const POINT top = TrackerLayoutToDevice(tracker, POINT{snapshot.x, snapshot.topNoteY});
    const POINT bottom = TrackerLayoutToDevice(tracker, POINT{snapshot.x, snapshot.bottomNoteY});
    snapshot.deviceX = top.x;
    snapshot.deviceTopY = top.y;
    snapshot.deviceBottomY = bottom.y;
    snapshot.referenceLine = report.refLineOffset;
    snapshot.deviceReferenceLine = TrackerLayoutToDevice(tracker, POINT{snapshot.x, report.refLineOffset}).y;
    snapshot.sizePercent = report.drawScale;
    snapshot.elapsed = report.elapsed;
    snapshot.cursorPosition = GetCursorStaffVPos();
    if (out)
        *out = snapshot;
    return true;
}

}  // namespace

bool FillEntrySnapshotInCell(EntrySnapshot* out, int32_t entry, int16_t staff, int16_t measure)
{
    if (out)
        *out = EntrySnapshot();
    IMTRACKER tracker;
    const ENTREPORT* report = entry != 0 ? FindTrackerOfEntry(staff, measure, entry, &tracker) : nullptr;
    return report && ScFillSnapshot(out, tracker, *report);
}

bool FillEntrySnapshot(EntrySnapshot* out, int32_t entry, int32_t trackerIndex)
{
    if (out)
        *out = EntrySnapshot();
    const IMTREPORTLIST* list = GetTrackerList();
    const IMTRACKER* tracker = list ? list->GetTracker(trackerIndex) : nullptr;
    const EntryReportList* reports = list ? list->GetCellEntryReportsAt(trackerIndex) : nullptr;
    const ENTREPORT* report = reports && entry != 0 ? reports->FindEntryReport(entry) : nullptr;
    return tracker && report && ScFillSnapshot(out, *tracker, *report);
}

int32_t FindEntryAtPoint(EntrySnapshot* out, POINT device, bool, int32_t trackerIndex)
{
    if (out)
        *out = EntrySnapshot();
    const IMTREPORTLIST* list = GetTrackerList();
    const IMTRACKER* found = list ? list->GetTracker(trackerIndex) : nullptr;
    if (!found)
        return 0;
    const IMTRACKER tracker = *found;
    SimpleCellClick click;
    click.staff = tracker.staff;
    click.measure = tracker.measure;
    const KeySpec key(click.staff, click.measure);
    click.displacement = ClickToPitch(tracker, device, key, click.alteration, click.string, &click.position);
    TGRAF frame;
    if (!LoadLayerFrameForEdit(frame, click.staff, click.measure, GetCurrentLayer()))
        return 0;
    const int32_t x = TrackerDeviceToLayout(tracker, device).x - tracker.left;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY& e = *frame.GetEntry(i);
        if (!(e.flags & kEntryValid) || (e.flags & kEntryInVoice2) || e.entryNumber == 0)
            continue;
        const int32_t ex = tracker.XOfPosition(e.elapsed);
        if (x < ex - kScHitSlack || x > ex + kScNoteheadWidth)
            continue;
        EntrySnapshot snapshot;
        if (!FillEntrySnapshot(&snapshot, e.entryNumber, trackerIndex))
            return 0;
        const int16_t note = ScIsNote(e) ? ScFindPitch(e, click, key) : int16_t(-1);
        if (note >= 0)
            snapshot.note = e.notes[note];
        if (out)
            *out = snapshot;
        return e.entryNumber;
    }
    return 0;
}
