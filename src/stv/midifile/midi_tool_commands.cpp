/*
 * Carries out the MIDI tool's commands on the view chosen in the shared tool state: operations,
 * clear, single-note edit, copy and playback. The editing commands start from the settings of that
 * view, with a dialog completing them where values are needed, and do nothing to the score until a
 * named undo edit is open. They then walk the region one measure at a time, clip it to that
 * measure and hand the piece to the edit engine. With the data window open, the selection list is
 * the link between screen and music: its measure items, each followed by its notes, tell which
 * notes are marked and where spans fall in time. Velocities are stored as offsets from the base
 * key velocity and shown in dialogs as full values.
 */
#include "stv/midifile/midi_tool_commands.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "stv/dialogs/measure_range_play.h"
#include "stv/entrytools/special_tool_handles.h"
#include "stv/midifile/midi_edit_notes.h"
#include "stv/midifile/midi_tool.h"
#include "stv/midifile/midi_value_dialogs.h"
#include "stv/midifile/midi_window.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/note_keys.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/measures/measure_insertion.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/services/progress_services.h"
#include "velmar/view/current_selection.h"
#include "velmar/util/user_break.h"
#include "velmar/records/timesig.h"
#include "velmar/options/playback_transport_options.h"
#include "velmar/entry/performance_data.h"
#include "velmar/playback/play_run.h"
#include "velmar/playback/playback_refresh.h"
#include "velmar/services/view_services.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/busy_progress.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/music_point.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"

namespace {


// The undo names by view (rows) and operation Set .. Randomize, clear, copy.
struct ViewUndoNames {
    uint32_t view;
    int32_t names[9];
};
// Columns 0 to 6 follow the order of MidiEditOp from Set on, so reordering that enum means
// reordering these rows. Column 7 is the clear and column 8 the copy. A 0 marks an operation the
// view does not offer, and the edit is then refused.
constexpr ViewUndoNames kUndoNames[] = {
    {kMidiViewTempo, {57503, 57502, 57501, 5266, 5267, 0, 0, 5268, 5269}},
    {kMidiViewDurations, {5149, 5150, 5151, 5152, 5153, 5154, 5155, 5156, 5157}},
    {kMidiViewContinuous, {5158, 5159, 5160, 5161, 5162, 0, 0, 5163, 5164}},
    {kMidiViewVelocity, {5140, 5141, 5142, 5143, 5144, 5145, 5146, 5147, 5148}},
};

// The column is not checked here; callers must pass 0 to 8. An unknown view gives 0, the same
// answer as an operation without a name.
int32_t UndoNameAt(uint32_t view, int column)
{
    for (const ViewUndoNames& row : kUndoNames) {
        if (row.view == view)
            return row.names[column];
    }
    return 0;
}

// A name of 0 doubles as the refusal: nothing is opened and the caller must leave without touching
// data. After true the caller owes one EndUndoEdit on each way out.
bool OpenNamedEdit(int32_t name)
{
    if (name == 0)
        return false;
    StartUndoEdit(name, 0, 0, nullptr, 0, nullptr);
    return true;
}

// The staff of the region's first slot; 0 when there is none or it is the
// placeholder (which carries tempo only).
int16_t FirstStaff(const EREGION& region, bool placeholderToo)
{
    const int16_t staff = GetInstFromSlot(region.GetIUList(), region.GetStartSlot());
    if (staff == kPlaceholderStaff && !placeholderToo)
        return 0;
    return staff;
}

// The length comes from the time signature in force for this staff and measure, so measures of one
// region can differ. The extent walks and the ramp offset add these up to turn a place in a
// measure into a distance over several.
int32_t MeasureDurationFor(int16_t staff, int16_t measure)
{
    TIMESIG timeSig;
    timeSig.SetForStaffMeasure(staff, measure);
    return timeSig.GetMeasureDuration();
}

// Kind 0 is what the list walks below take as the end of the list, and measure items carry edges
// instead of a note, so neither may be read as a note.
bool IsNoteItem(const SELECTIONS& item)
{
    return item.itemKind != kSpecialMeasure && item.itemKind != 0;
}

bool NoteOfItem(const SELECTIONS& item, NoteSelectStuff* note)
{
    return item.CopyAuxDataTo(*note);
}

void AfterEditRefresh()
{
    UpdateDocumentViews(0);
}

}  // namespace

// An operation before Set gives a negative column and yields 0. The upper bound of 6 keeps a later
// enum value from picking up the clear or copy name in columns 7 and 8.
int32_t MidiEditUndoName(uint32_t view, MidiEditOp op)
{
    const int column = int(op) - int(MidiEditOp::Set);
    if (column < 0 || column > 6)
        return 0;
    return UndoNameAt(view, column);
}

int32_t MidiClearUndoName(uint32_t view)
{
    return UndoNameAt(view, 7);
}

int32_t MidiCopyUndoName(uint32_t view)
{
    return UndoNameAt(view, 8);
}

bool BeginMidiEdit(uint32_t view, const MidiEditSpec& spec)
{
    return OpenNamedEdit(MidiEditUndoName(view, spec.op));
}

bool BeginMidiClear(uint32_t view)
{
    return OpenNamedEdit(MidiClearUndoName(view));
}

bool BeginMidiCopy(uint32_t view)
{
    return OpenNamedEdit(MidiCopyUndoName(view));
}

// Status and controller matter to the continuous view alone; the others pass 0 for what they do
// not use. The durations view starts with the start offset only, so commands that work on both
// ends must add the stop bit themselves.
MidiEditSpec MidiEditSpecForView(uint32_t view, int16_t status, int16_t controller)
{
    switch (view) {
    case kMidiViewTempo:
        return MidiEditSpec::ForView(view, 0, 0);
    case kMidiViewDurations:
        return MidiEditSpec::ForView(view, kMidiSelectStart, 0);
    case kMidiViewContinuous:
        return MidiEditSpec::ForView(view, status, controller);
    case kMidiViewVelocity:
        return MidiEditSpec::ForView(view, kMidiSelectVelocity, 0);
    default:
        return MidiEditSpec();
    }
}

// Walks the marked notes and compares each with the one before, stopping at the first difference.
// The results are written only at the end, so a caller's presets survive a false answer.
bool GetCommonNoteValue(int16_t selector, int16_t* first, int16_t* second)
{
    bool any = false;
    int16_t a = 0, b = 0;
    for (const SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
        NoteSelectStuff note;
        if (!IsNoteItem(*item) || !NoteOfItem(*item, &note))
            continue;
        PerformanceData record;
        // A negative result means the note has no stored record. It then counts with the default
        // values rather than being skipped, so a plain note next to an edited one makes the values
        // differ.
        if (FindNotePerformanceData(&record, int32_t(item->GetKey()), note.GetNoteIndex()) < 0)
            record = PerformanceData();
        // The velocity bit wins over the start bit; with neither set the stop offset is the value
        // compared.
        const int16_t one = (selector & kMidiSelectVelocity) ? record.velocityOffset
                            : (selector & kMidiSelectStart) ? record.startOffset
                                                            : record.endOffset;
        const int16_t two = record.endOffset;
        // The stop offset is tracked for each note but can cause a mismatch only when the selector
        // asks for it.
        if (any && (one != a || ((selector & kMidiSelectStop) && two != b)))
            return false;
        a = one;
        b = two;
        any = true;
    }
    if (!any)
        return false;
    *first = a;
    if ((selector & kMidiSelectStop) && second)
        *second = b;
    return true;
}

// On success *index is the measure's item, not the marked note, which is the form the edit engine
// is given. It also stays on the measure item when that measure has no marked note, so a caller
// going up through the measures can resume from there. After -1 the caller must set it back to 0,
// since a negative start finds nothing.
bool MeasureHasMarkedNote(int16_t measure, int32_t* index)
{
    const SELECTIONS* start = *index >= 0 ? GetSelectionAt(*index) : nullptr;
    if (!start || !start->valid) {
        *index = -1;
        return false;
    }
    for (int32_t i = *index;; ++i) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (!item || item->itemKind == 0)
            break;
        if (item->valid && item->itemKind == kSpecialMeasure && item->keyHigh == uint16_t(measure)) {
            *index = i;
            for (int32_t j = i + 1;; ++j) {
                const SELECTIONS* note = GetSelectionAt(j);
                // The next measure item or the end of the list closes this measure; items that are
                // not valid are passed over without ending it.
                if (!note || note->itemKind == 0 || note->itemKind == kSpecialMeasure)
                    return false;
                if (note->valid && note->marked)
                    return true;
            }
        }
    }
    *index = -1;
    return false;
}

// Adds up the lengths of the measures passed and places each marked note on that common line. If
// measures last 4096, marked notes at 1024 in the first and 512 in the second lie at 1024 and
// 4608, giving start 1024 and extent 3584. A single marked note gives extent 0 with its own
// position as start.
int32_t GetMarkedNotesExtent(int32_t* start, int16_t staff)
{
    // A note's place in its measure is read back from where its handle was
    // drawn, the way the music places positions over the measure's width.
    int32_t running = 0;
    int16_t measure = 0;
    MEASURESELECTION edges;
    int32_t smallest = INT32_MAX, largest = 0;
    for (const SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true)) {
        if (item->itemKind == kSpecialMeasure) {
            // The length of a measure is added only when the next measure item is reached; the
            // first item adds nothing because measure is still 0.
            if (measure > 0)
                running += MeasureDurationFor(staff, measure);
            measure = int16_t(item->keyHigh);
            if (!item->CopyAuxDataTo(edges))
                edges = MEASURESELECTION();
            continue;
        }
        NoteSelectStuff note;
        if (!item->marked || measure <= 0 || !NoteOfItem(*item, &note))
            continue;
        const int32_t width = edges.rightX - edges.leftX;
        // A handle can be drawn outside its measure's edges, so its place is held within the
        // width. The inner max keeps the upper bound from falling below 0, which clamp does not
        // allow.
        const int32_t x = std::clamp<int32_t>(item->point.x - edges.leftX, 0, std::max(0, width));
        const int32_t position = running + MeasPosToVdu(width, x, staff, measure, 0, 0);
        smallest = std::min(smallest, position);
        largest = std::max(largest, position);
    }
    if (smallest == INT32_MAX) {
        *start = 0;
        return 1;
    }
    *start = smallest;
    return largest - smallest;
}

// Works as the marked-note extent does, but takes the ends of the spans as the points to place.
// The spans must be in ascending order with the empty ones last, because the inner loop stops at
// the first empty span or the first that starts beyond the measure. A null span array gives the
// same answer as no spans.
int32_t GetSpansExtent(const SpanRange* spans, int32_t count, int32_t* start, int16_t staff)
{
    int32_t running = 0;
    int32_t smallest = INT32_MAX, largest = 0;
    int32_t previousRight = INT32_MIN;
    int16_t previousMeasure = 0;
    const int32_t origin = GlobalGState.xDisplacement;
    for (int32_t i = 0; spans && i >= 0;) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (!item || item->itemKind == 0)
            break;
        MEASURESELECTION edges;
        if (!item->valid || item->itemKind != kSpecialMeasure || !item->CopyAuxDataTo(edges)) {
            ++i;
            continue;
        }
        const int16_t measure = int16_t(item->keyHigh);
        if (previousMeasure > 0)
            running += MeasureDurationFor(staff, previousMeasure);
        previousMeasure = measure;
        // The item edges are shifted by the horizontal displacement so that they can be compared
        // with the spans' coordinates.
        const int32_t left = edges.leftX + origin;
        const int32_t right = edges.rightX + origin;
        // The next measure item's left edge, when there is one.
        int32_t nextLeft = INT32_MAX;
        // The search for the next measure item also gives the index at which the outer walk
        // continues, so the notes in between are not looked at again. At the end of the list
        // nextLeft stays at its maximum.
        int32_t next = i + 1;
        for (;; ++next) {
            const SELECTIONS* after = GetSelectionAt(next);
            if (!after || after->itemKind == 0)
                break;
            MEASURESELECTION nextEdges;
            if (after->valid && after->itemKind == kSpecialMeasure && after->CopyAuxDataTo(nextEdges)) {
                nextLeft = nextEdges.leftX + origin;
                break;
            }
        }
        const auto contribute = [&](int32_t x) {
            const int32_t position = running + MeasPosToVdu(right - left, x, staff, measure, 0, 0);
            smallest = std::min(smallest, position);
            largest = std::max(largest, position);
        };
        // Points in a gap between measures snap to the nearer side of the measure they are
        // credited to. For a first measure from 100 to 200 with the next at 210, a span from 90 to
        // 205 contributes x 0 and x 100, the whole measure. A start at 205 would belong to the
        // next measure, at its x 0.
        for (int32_t s = 0; s < count; ++s) {
            const SpanRange& span = spans[s];
            if (span.IsEmpty() || span.start > right)
                break;
            if (span.start < right && span.start >= previousRight)
                contribute(std::max(0, span.start - left));
            if (span.end >= left && span.end < nextLeft)
                contribute(std::min(span.end, right) - left);
        }
        // Remembering the right edge lets a start in the gap count for the following measure only.
        // Its first value, the smallest integer, lets a start left of all measures count for the
        // first one.
        previousRight = right;
        i = next;
    }
    if (smallest == INT32_MAX) {
        *start = 0;
        return 1;
    }
    *start = smallest;
    return largest - smallest;
}

namespace {

// Step 2 of an operation: the dialog of the command with the view's
// presets; false on Cancel.
bool AskOperationValues(int32_t command, MidiEditSpec& spec, uint32_t view)
{
    const MidiToolState& state = GetMidiToolState();
    // In MIDI status bytes 0xC0 is program change and 0xE0 the pitch wheel. Both need other
    // presets than controllers do: programs have their own dialog or numbering, and the wheel
    // rests at its centre instead of 0.
    const bool velocity = view == kMidiViewVelocity;
    const bool program = view == kMidiViewContinuous && state.continuousStatus == 0xC0;
    const bool wheel = view == kMidiViewContinuous && state.continuousStatus == 0xE0;
    // Added before a velocity dialog and taken off after it. With a base of 64, a stored offset of
    // 10 is shown as 74, and an entry of 80 is stored as 16. A path that does only one half would
    // shift the notes by the base.
    const int16_t base = BaseKeyVelocity;
    HWND parent = MainWindowHandle;
    switch (command) {
    case kMidiCmdSet: {
        if (view == kMidiViewDurations) {
            spec.selector = kMidiSelectStart | kMidiSelectStop;
            GetCommonNoteValue(spec.selector, &spec.first, &spec.second);
        } else if (velocity) {
            // When the marked notes differ, common stays 0 and the dialog opens at the base
            // velocity.
            int16_t common = 0;
            GetCommonNoteValue(kMidiSelectVelocity, &common, nullptr);
            spec.first = int16_t(common + base);
        } else if (wheel) {
            spec.first = int16_t(kMidiWheelCentre);
        }
        // The patch dialog gets only the two values and not the spec, so the operation has to be
        // set here.
        if (program) {
            if (!RunPatchDialog(parent, &spec.first, &spec.second, 0))
                return false;
            spec.op = MidiEditOp::Set;
        } else if (!spec.RunSetDialog(parent, view)) {
            return false;
        }
        if (velocity)
            spec.first = int16_t(spec.first - base);
        return true;
    }
    case kMidiCmdRamp: {
        if (velocity) {
            spec.first = int16_t(spec.first + base);
            spec.second = int16_t(spec.second + base);
        } else if (program) {
            // Programs are shown counting from 1 and stored counting from 0: program 0 appears as
            // 1. On the way back the clamp holds the result in the data range, so an entry of 0
            // becomes 0 and not -1.
            spec.first = int16_t(spec.first + 1);
            spec.second = int16_t(spec.second + 1);
        } else if (wheel) {
            spec.first = spec.second = int16_t(kMidiWheelCentre);
            spec.step = 640;
        }
        if (!spec.RunRampDialog(parent, view))
            return false;
        // Only in mode 0 are the entered velocities full values that need the base taken off; in
        // other modes the numbers are passed on as entered.
        if (velocity && spec.mode == 0) {
            spec.first = int16_t(spec.first - base);
            spec.second = int16_t(spec.second - base);
        } else if (program) {
            spec.first = int16_t(std::clamp(spec.first - 1, 0, kMidiDataMax));
            spec.second = int16_t(std::clamp(spec.second - 1, 0, kMidiDataMax));
        }
        return true;
    }
    // An amount to add is the same for an offset as for a full velocity, so the base plays no part
    // here.
    case kMidiCmdAdd:
        return spec.RunAddDialog(parent, view);
    case kMidiCmdScale:
        return spec.RunScaleDialog(parent, view);
    case kMidiCmdLimit:
        if (velocity) {
            // Limits of 0 count as not filled in and are replaced by the widest range: with a base
            // of 64, offsets -64 and 63 open the dialog at 0 and 127.
            if (spec.first == 0)
                spec.first = -64;
            if (spec.second == 0)
                spec.second = 63;
            spec.first = int16_t(spec.first + base);
            spec.second = int16_t(spec.second + base);
        } else if (wheel) {
            spec.first = spec.second = int16_t(kMidiWheelCentre);
        }
        if (!spec.RunLimitDialog(parent, view))
            return false;
        if (velocity) {
            spec.first = int16_t(spec.first - base);
            spec.second = int16_t(spec.second - base);
        }
        return true;
    case kMidiCmdBeatAccent:
        return spec.RunBeatAccentDialog(parent, view);
    case kMidiCmdRandomize:
        return spec.RunRandomizeDialog(parent, view);
    // An unknown command answers like Cancel, so the operation ends before anything is changed.
    default:
        return false;
    }
}

}  // namespace

// The order matters: the dialog completes the spec, the extent is measured from the selection,
// StartCommand receives that length, and only then is the undo edit opened and the measures
// changed. Leaving before the edit is open needs no clean-up.
void RunMidiToolOperation(int32_t command)
{
    const MidiToolState& state = GetMidiToolState();
    const uint32_t view = state.view;
    MidiEditSpec spec = MidiEditSpecForView(view, state.continuousStatus, state.controller);
    if (!AskOperationValues(command, spec, view))
        return;
    EREGION region;
    GetCurERegion(&region, false);
    const bool open = IsMidiWindowOpen();
    const bool noteView = view == kMidiViewDurations || view == kMidiViewVelocity;
    SpanRange* spans = GetMidiToolSpans();

    // The ramp set-up, and the span the ramp runs over.
    if (spec.IsTempo() && spec.tempoStep == 0)
        spec.tempoStep = 1;
    if (!spec.IsTempo() && spec.step == 0)
        spec.step = 1;
    // With the window closed the command runs over the region's own duration. With it open the
    // length is that of the chosen spans or marked notes, and startOffset is where the first of
    // them lies. The region's duration also stays in use when there is no usable staff.
    int32_t startOffset = 0;
    int32_t duration = region.CalcDuration();
    if (open) {
        // The placeholder staff carries tempo only, so it counts as a staff here in the tempo view
        // alone.
        const int16_t staff = FirstStaff(region, view == kMidiViewTempo);
        if (staff != 0 && !noteView)
            duration = GetSpansExtent(spans, kMaxMidiSpans, &startOffset, staff);
        else if (staff != 0)
            duration = GetMarkedNotesExtent(&startOffset, staff);
    }
    spec.StartCommand(duration);
    // Makes the first marked note the zero point: if it lies at 1024, the offset starts at -1024,
    // which cancels its distance from the first measure.
    if (open && noteView)
        spec.spanOffset = -startOffset;

    // Nothing changes outside an undoable edit.
    if (!BeginMidiEdit(view, spec))
        return;
    int16_t busyPhase = 0;
    const int16_t staff = FirstStaff(region, true);
    for (int16_t measure = region.GetStartMeas(); measure > 0 && measure <= region.GetEndMeas(); ++measure) {
        busyPhase = StepBusyCursor(busyPhase);
        EREGION part;
        if (!part.ClipToMeasure(region, measure))
            break;
        // The flag tells the engine whether to work on the clipped region or on the window's
        // choice. Note views also need the index of the measure's item, and measures without a
        // marked note are left out.
        if (!open) {
            ApplyMidiEdit(part, spec, true, -1, startOffset, spans, kMaxMidiSpans, nullptr);
        } else if (!noteView) {
            ApplyMidiEdit(part, spec, false, -1, startOffset, spans, kMaxMidiSpans, nullptr);
        } else {
            int32_t index = 0;
            if (MeasureHasMarkedNote(measure, &index))
                ApplyMidiEdit(part, spec, false, index, startOffset, spans, kMaxMidiSpans, nullptr);
        }
        // Carries the distance covered into the next measure, so that a ramp goes on instead of
        // starting again at each barline. For a region that begins at 1024 in a measure of 4096,
        // the offset after that measure is 3072, since the part before the region does not count.
        if (spec.op == MidiEditOp::Ramp || (open && view == kMidiViewContinuous)) {
            spec.spanOffset += MeasureDurationFor(staff, measure);
            if (!open && measure == region.GetStartMeas())
                spec.spanOffset -= region.GetStartVDU();
        }
        // Leaves before the increment, because a 16-bit measure number would wrap past the last
        // measure and the upper bound alone would not end the loop.
        if (measure == kLastMeasure)
            break;
    }
    AfterEditRefresh();
    EndUndoEdit(0, 0);
    RedrawForViewChange(view, view);
    RefreshAfterPlaybackDataChange(true);
}

// For note views clearing is a Set with the values left unfilled, run through the edit engine;
// tempo and continuous data go to ClearMidiData instead. Region mode ignores the marked notes and
// takes the whole region.
void ClearMidiToolData(const EREGION& region, bool regionMode)
{
    const MidiToolState& state = GetMidiToolState();
    const uint32_t view = state.view;
    MidiEditSpec spec = MidiEditSpecForView(view, state.continuousStatus, state.controller);
    spec.op = MidiEditOp::Set;
    if (view == kMidiViewDurations)
        spec.selector = kMidiSelectStart | kMidiSelectStop;
    SpanRange* spans = GetMidiToolSpans();
    BUSYPROGRESS progress;
    progress.Begin(nullptr, region.GetEndMeas() - region.GetStartMeas());
    // The progress display is already running here, so a refused edit has to end it before
    // leaving.
    if (!BeginMidiClear(view)) {
        progress.End(false);
        return;
    }
    int32_t index = 0;
    bool goOn = true;
    for (int16_t measure = region.GetStartMeas(); measure > 0 && measure <= region.GetEndMeas(); ++measure) {
        // A key or mouse click breaks off between measures. What was cleared up to then stays, and
        // the undo edit is still closed below, so one undo brings it back.
        if (!progress.Update(kBreakOnKey | kBreakOnMouseClick, 1, 0, measure, -1)) {
            goOn = false;
            break;
        }
        EREGION part;
        if (!part.ClipToMeasure(region, measure))
            break;
        if (view == kMidiViewTempo || view == kMidiViewContinuous) {
            ClearMidiData(part, spec, spans, kMaxMidiSpans, regionMode);
        } else if (regionMode) {
            ApplyMidiEdit(part, spec, true, -1, 0, spans, kMaxMidiSpans, nullptr);
        } else {
            // The index carries over from measure to measure to save searching from the top. It is
            // -1 after a measure that has no item in the list, and the search must then begin
            // again at 0.
            if (index < 0)
                index = 0;
            if (MeasureHasMarkedNote(measure, &index))
                ApplyMidiEdit(part, spec, false, index, 0, spans, kMaxMidiSpans, nullptr);
        }
        if (measure == kLastMeasure)
            break;
    }
    AfterEditRefresh();
    EndUndoEdit(0, 0);
    progress.End(goOn);
    RefreshAfterPlaybackDataChange(true);
}

// Shows the stored values of one note and writes back what the user accepts. False covers the
// continuous view, an item that is no note, the placeholder staff and Cancel; an accepted dialog
// gives true even if the values were left as they were. The caller should have this note alone
// marked, because a note without a record is edited through the marks.
bool EditNoteMidiData(uint32_t view, const EREGION& region, int32_t itemIndex)
{
    if (view == kMidiViewContinuous)
        return false;
    const SELECTIONS* item = GetSelectionAt(itemIndex);
    if (!item)
        return false;
    int16_t staff = 0, measure = 0;
    // A note item does not name its staff or measure here; both come from the nearest measure item
    // before it in the list.
    for (int32_t i = itemIndex; i >= 0; --i) {
        const SELECTIONS* before = GetSelectionAt(i);
        if (before && before->itemKind == kSpecialMeasure) {
            measure = int16_t(before->keyHigh);
            staff = int16_t(before->keyLow);
            break;
        }
    }
    NoteSelectStuff note;
    if (staff == kPlaceholderStaff || !NoteOfItem(*item, &note))
        return false;
    const int32_t entryNumber = int32_t(item->GetKey());
    PerformanceData record;
    const int16_t incident = FindNotePerformanceData(&record, entryNumber, note.GetNoteIndex());
    const bool hadRecord = incident >= 0;
    if (!hadRecord)
        record = PerformanceData();
    const int16_t base = BaseKeyVelocity;
    NoteDataWords words;
    words.startOffset = record.startOffset;
    words.stopOffset = record.endOffset;
    words.velocity = int16_t(base + record.velocityOffset);
    // The dialog also gets the note's MIDI key, which depends on the key signature at this staff
    // and measure as well as on the note itself.
    KeySpec key;
    key.LoadForStaffMeas(staff, measure);
    words.key = NoteToMidiKey(&key, note.note, PitchContext(&key, false, entryNumber));
    if (!RunNoteDataDialog(MainWindowHandle, &words))
        return false;
    const int16_t velocity = int16_t(words.velocity - base);
    StartUndoEdit(kMidiEditNoteUndoName, 0, 0, nullptr, 0, nullptr);
    // An existing record is overwritten in place under its own incident number. Without one, the
    // edit engine does the work on the marked notes of each measure in the region.
    if (hadRecord) {
        record.startOffset = words.startOffset;
        record.endOffset = words.stopOffset;
        record.velocityOffset = velocity;
        SavePerformanceData(&record, entryNumber, incident);
    } else {
        int32_t index = 0;
        for (int16_t m = region.GetStartMeas(); m > 0 && m <= region.GetEndMeas(); ++m) {
            if (index < 0)
                index = 0;
            if (!MeasureHasMarkedNote(m, &index))
                continue;
            EREGION part;
            if (!part.ClipToMeasure(region, m))
                break;
            // One spec addresses either velocity or offsets, so two passes are needed; both lie
            // inside the same undo edit and are undone together.
            MidiEditSpec velocitySet = MidiEditSpecForView(kMidiViewVelocity, 0, 0);
            velocitySet.op = MidiEditOp::Set;
            velocitySet.first = velocity;
            ApplyMidiEdit(part, velocitySet, false, index, 0, nullptr, 0, nullptr);
            MidiEditSpec offsetsSet = MidiEditSpecForView(kMidiViewDurations, 0, 0);
            offsetsSet.selector = kMidiSelectStart | kMidiSelectStop;
            offsetsSet.op = MidiEditOp::Set;
            offsetsSet.first = words.startOffset;
            offsetsSet.second = words.stopOffset;
            ApplyMidiEdit(part, offsetsSet, false, index, 0, nullptr, 0, nullptr);
        }
        AfterEditRefresh();
    }
    EndUndoEdit(0, 0);
    return true;
}

// The index is fetched before the marks are removed, since afterwards there would be no marked
// note to find. Marking this note alone also keeps the edit from reaching the other notes that
// were marked.
void EditFirstMarkedNote()
{
    const int32_t index = NextSelectionIndex(-1, true, true);
    if (index < 0)
        return;
    UnmarkAllSelections();
    SelectSelectionItem(index, false);
    DrawSelections();
    EREGION region;
    GetCurERegion(&region, false);
    if (EditNoteMidiData(GetMidiToolState().view, region, index))
        InvalidateMidiPane(kMidiGraphPane);
}

// The direction of the copy depends on where the destination lies. Outside the source it runs
// forwards, as many times as asked; inside the source it runs once from the last measure down, so
// that no source measure is overwritten before it has been read.
void CopyMidiToolData(const EREGION& source, const STVMUSICPOINT& destination)
{
    const MidiToolState& state = GetMidiToolState();
    const uint32_t view = state.view;
    MidiEditSpec spec = MidiEditSpecForView(view, state.continuousStatus, state.controller);
    spec.op = MidiEditOp::Set;
    if (view == kMidiViewDurations)
        spec.selector = int16_t(spec.selector | kMidiSelectStop);
    const int16_t first = source.GetStartMeas();
    const int16_t last = source.GetEndMeas();
    // The destination and the source walk count in 32 bits: a copy reaching
    // measure 32767 steps past it, where a 16-bit count would wrap.
    int32_t to = destination.measure;
    if (first <= 0 || last < first || to <= 0)
        return;
    BUSYPROGRESS progress;
    bool goOn = true;
    STVMUSICPOINT at = destination;
    // Only the measure of the destination changes from call to call; its other fields stay as
    // given. Callers check that the target does not exceed the last measure before it is narrowed
    // to 16 bits. A measure that cannot be clipped is skipped, while the target still moves on and
    // keeps the rest aligned.
    const auto copyMeasure = [&](int16_t measure) {
        EREGION part;
        if (!part.ClipToMeasure(source, measure))
            return;
        at.measure = int16_t(to);
        CopyMidiData(part, at, spec);
    };
    if (to < first || to > last) {
        const int16_t width = int16_t(last - first + 1);
        const int16_t count = AskCopyCount(MainWindowHandle, int16_t(to), width);
        if (count <= 0)
            return;
        progress.Begin(nullptr, (last - first) * count);
        if (!BeginMidiCopy(view)) {
            progress.End(false);
            return;
        }
        // The target runs on across passes: measures 5 to 8 copied twice to measure 10 fill 10 to
        // 13 and then 14 to 17.
        for (int16_t pass = 0; pass < count; ++pass) {
            for (int32_t next = first; next <= last && to <= kLastMeasure; ++next) {
                const int16_t measure = int16_t(next);
                if (!progress.Update(kBreakOnKey | kBreakOnMouseClick, 1, 0, measure, -1)) {
                    goOn = false;
                    break;
                }
                // Measures are added as the copy reaches beyond the end of the piece, inside the
                // undo edit that is already open.
                if (GetMeasureCount() < to)
                    EnsureMeasureCount(int16_t(to));
                copyMeasure(measure);
                ++to;
            }
        }
    } else {
        progress.Begin(nullptr, last - first);
        if (!BeginMidiCopy(view)) {
            progress.End(false);
            return;
        }
        // Starts at the far end of the target. For source 5 to 8 and destination 6 the order is 8
        // to 9, 7 to 8, 6 to 7, 5 to 6; going upwards, measure 5 would replace 6 before 6 had been
        // copied.
        to += last - first;
        for (int16_t measure = last; measure >= first; --measure) {
            if (!progress.Update(kBreakOnKey | kBreakOnMouseClick, 1, 0, measure, -1)) {
                goOn = false;
                break;
            }
            // A copy one measure on from the last has no measure to land in.
            if (to <= kLastMeasure)
                copyMeasure(measure);
            --to;
        }
    }
    EndUndoEdit(0, 0);
    progress.End(goOn);
}

void PlayMidiToolRegion(const EREGION& region)
{
    // The program's play command: the tool hears the run, the main window
    // waits for it, and a staff of its own plays alone. A region ending with
    // measure 32767 plays to the end of the piece: no measure follows it.
    const MeasPos end = PlayRunEndAfterMeasure(region.GetEndMeas());
    // Staff 0 is passed when the first slot holds the placeholder, and an end measure of 0 stands
    // for the end of the piece.
    PlayMeasureRange(FirstStaff(region, false), region.GetStartMeas(),
                     IsPlayRunEndOfPiece(end) ? int16_t(0) : end.measure, region.GetIUList(), true);
}
