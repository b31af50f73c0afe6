/*
 * Edits, deletes, moves, resets and redraws the repeat marks whose handles are marked in the
 * current selection list. A handle carries only packed keys: ReadRepeatItem unpacks them, and the
 * operation then loads the mark's record by measure, changes it and saves it. Positions live
 * either in the mark's shared record or, once individual placement is on, in a placement record
 * per staff. Drawing and moving also need the handle's cell from the current tracker list.
 * Editing, deleting and switching individual placement open their own undo step; moving and
 * resetting leave that to the caller.
 */
#include "stv/measuretools/repeat_items.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "stv/dialogs/repeat_dialogs.h"
#include "stv/measuretools/repeat_chooser.h"
#include "velmar/records/text_repeat_def.h"
#include "stv/ui/context_popup_menu.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/entry/separates.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/util/engine_math.h"
#include "velmar/view/page_tool_services.h"
#include "stv/tools/stv_track_mouse.h"
#include "velmar/db/other_short_array.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/mspec.h"
#include "velmar/playback/playback_refresh.h"
#include "velmar/records/repeat_records.h"
#include "velmar/services/view_services.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "stv/entrytools/staff_tracker_access.h"
#include "stv/tools/stv_edit_scopes.h"
#include "velmar/reports/repeat_reports.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/stv_recorder.h"
#include "velmar/measuredraw/repeat_brackets.h"
#include "velmar/util/stvlist.h"

namespace {

// Opens an undo edit on construction and closes it on destruction, so each early return inside the
// scope still ends the edit. It cannot be copied, because a second destructor would end the same
// edit twice.
class ItemUndoStep {
public:
    explicit ItemUndoStep(int32_t text) { StartUndoEdit(text, 0, 0, nullptr, 0, nullptr); }
    ~ItemUndoStep() { EndUndoEdit(0, 0); }
    ItemUndoStep(const ItemUndoStep&) = delete;
    ItemUndoStep& operator=(const ItemUndoStep&) = delete;
};

// Changes the loaded copy only; the caller has to save the MSPEC afterwards. The cast is needed
// because the complement of a 16-bit value is computed as int.
void ClearMeflag(MSPEC& spec, uint16_t bit)
{
    spec.record.meflag = uint16_t(spec.record.meflag & ~bit);
}

// Every placement of the measure in the record, incidence 0 again and
// again until none is left.
void DeletePlacements(uint16_t tag, int16_t measure)
{
    // The existence test ends the loop normally. The limit of 4096 rounds stops it if incidence 0
    // keeps being reported as present, and a failed delete gives up at once rather than trying the
    // same record again.
    for (int guard = 0; guard < 4096 && OtherRecordExists(tag, uint16_t(measure), 0); ++guard)
        if (!DeleteOtherRecord(tag, uint16_t(measure), 0))
            return;
}

// The marked items as indexes of the current selection list, in order.
std::vector<int32_t> MarkedItems()
{
    // The list is complete before a caller changes anything, so its loop does not depend on marks
    // that change along the way. Callers turn each index back into an item with GetSelectionAt and
    // skip a null result.
    std::vector<int32_t> out;
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true))
        out.push_back(i);
    return out;
}

}  // namespace

// The words mean different things by kind. For a backward repeat or an ending, `key` is the
// measure the record is loaded by and `handle` the point of the mark. For a text repeat the record
// is loaded by `measure` and `index`, while `key` is the id its per-staff placements are stored
// under.
RepeatItemFields ReadRepeatItem(const SELECTIONS& item)
{
    RepeatItemFields f;
    f.kind = item.itemKind;
    f.key = int16_t(item.keyHigh);
    f.index = int16_t(item.keyLow);
    f.handle = item.staffWord;
    f.staff = item.extraKeyWords[0];
    f.measure = item.extraKeyWords[1];
    f.individual = item.extraKeyWords[2] != 0;
    return f;
}

// The exact inverse of ReadRepeatItem: a slot changed in one must change in the other, or a handle
// written back after renumbering would point at another record.
void WriteRepeatItem(SELECTIONS& item, const RepeatItemFields& f)
{
    item.itemKind = f.kind;
    item.keyHigh = uint16_t(f.key);
    item.keyLow = uint16_t(f.index);
    item.staffWord = f.handle;
    item.extraKeyWords[0] = f.staff;
    item.extraKeyWords[1] = f.measure;
    item.extraKeyWords[2] = f.individual ? 1 : 0;
}

// An ending qualifies without a look at its record. A backward repeat does so only if its measure
// carries the ending flag, since its bracket is drawn only with that flag set. Forward and text
// repeats answer false.
bool CanPositionItemIndividually(const SELECTIONS& item)
{
    const RepeatItemFields f = ReadRepeatItem(item);
    if (f.kind == kRepeatHandleEnding)
        return true;
    if (f.kind != kRepeatHandleBackward)
        return false;
    MSPEC spec;
    return spec.Load(f.key) && (spec.record.meflag & kMeflagRepeatEnding) != 0;
}

// Asks the record itself and not the `individual` word kept in the handle, so the answer is right
// even if the record changed after the handle was built. A record that does not load counts as not
// individual.
bool GetItemIndividualPositioning(const SELECTIONS& item)
{
    const RepeatItemFields f = ReadRepeatItem(item);
    switch (f.kind) {
    case kRepeatHandleBackward: {
        RepeatBack back;
        return back.Load(uint16_t(f.key)) && back.TestFlag1();
    }
    case kRepeatHandleEnding: {
        RepeatEndingStart ending;
        return ending.Load(uint16_t(f.key)) && ending.TestFlag1();
    }
    case kRepeatHandleText: {
        TextRepeatAssign assign;
        return assign.Load(uint16_t(f.measure), f.index) && assign.TestFlag1();
    }
    default:
        return false;
    }
}

// A mark whose record does not load counts as shown. A forward repeat has no case here and is
// likewise reported as not hidden.
bool IsRepeatItemHiddenOnStaff(const SELECTIONS& item)
{
    const RepeatItemFields f = ReadRepeatItem(item);
    switch (f.kind) {
    case kRepeatHandleBackward: {
        RepeatBack back;
        return back.Load(uint16_t(f.measure)) && back.IsHiddenOnStaff(f.staff, uint16_t(f.measure));
    }
    case kRepeatHandleEnding: {
        RepeatEndingStart ending;
        return ending.Load(uint16_t(f.measure)) && ending.IsHiddenOnStaff(f.staff, uint16_t(f.measure));
    }
    case kRepeatHandleText: {
        TextRepeatAssign assign;
        return assign.Load(uint16_t(f.measure), f.index) &&
               assign.IsHiddenOnStaff(f.key, f.staff, uint16_t(f.measure));
    }
    default:
        return false;
    }
}

// True only when the dialog was confirmed and the record saved. A measure without the backward
// repeat flag or without its record is refused before a dialog appears.
bool EditBackwardRepeat(int16_t measure)
{
    MSPEC spec;
    RepeatBack back;
    if (!spec.Load(measure) || !spec.HasBackwardRepeat() || !back.Load(uint16_t(measure)))
        return false;
    // The step is already open while the dialog runs, so it also closes on the cancel path,
    // through the destructor.
    ItemUndoStep step(kUndoEditRepeatItem);
    const bool bracket = (spec.record.meflag & kMeflagRepeatEnding) != 0;
    if (!RunBackwardRepeatDialog(nullptr, back, measure, bracket))
        return false;
    back.Save(uint16_t(measure));
    return true;
}

// An ending is stored in three pieces under the same measure: the record, its text and its list of
// passes. All three are loaded into one dialog data block and written back together in one undo
// step.
bool EditRepeatEnding(int16_t measure)
{
    MSPEC spec;
    EndingDialogData data;
    if (!spec.Load(measure) || (spec.record.meflag & kMeflagRepeatEnding) == 0 ||
        !data.record.Load(uint16_t(measure)))
        return false;
    // The dialog data describes a range of measures; for an existing ending the range is just this
    // one measure, and nothing new is to be added.
    data.firstMeasure = measure;
    data.lastMeasure = measure;
    data.isNew = false;
    data.addBackwardRepeat = false;
    LoadOtherString(kRepeatEndingTextTag, uint16_t(measure), 0, data.text, uint32_t(sizeof data.text), nullptr);
    LoadOtherShortArray(kRepeatEndingPassesTag, uint16_t(measure), 0, data.passes, kEndingPassCapacity);
    if (!RunEndingDialog(data))
        return false;
    // Opened after the dialog, unlike in EditBackwardRepeat, so a cancelled ending dialog leaves
    // no undo step behind.
    ItemUndoStep step(kUndoEditRepeatItem);
    data.record.Save(uint16_t(measure));
    // The pass list ends at its first 0 or at the capacity. Passes 1, 3, 0 give n = 2, stored as 4
    // bytes because each pass is an int16_t.
    int32_t n = 0;
    while (n < kEndingPassCapacity && data.passes[n] != 0)
        ++n;
    SaveOtherArrayData(kRepeatEndingPassesTag, uint16_t(measure), 0, data.passes, n * 2, true);
    SaveOtherString(kRepeatEndingTextTag, uint16_t(measure), 0, data.text);
    return true;
}

// The assignment places a text repeat in a measure and names its definition through GetRepnum.
// Both must load, and a number of 0 or less means there is no definition to edit, so the call
// returns false.
bool EditTextRepeat(int16_t measure, int16_t index)
{
    MSPEC spec;
    TextRepeatAssign assign;
    TextRepeatDef def;
    if (!spec.Load(measure) || (spec.record.meflag & kMeflagTextRepeats) == 0 ||
        !assign.Load(uint16_t(measure), index) || assign.GetRepnum() <= 0 ||
        !def.Load(uint16_t(assign.GetRepnum())))
        return false;
    const uint16_t id = uint16_t(assign.GetRepnum());
    // Zero-filled, so that entries the load does not fill read as the end of the list.
    int16_t passes[kTextRepeatPassesMax] = {};
    LoadTextRepeatPasses(id, passes, kTextRepeatPassesMax);
    PresetTextRepeatAssign(nullptr, assign, passes, measure);
    ItemUndoStep step(kUndoEditRepeatItem);
    assign.Save(uint16_t(measure), index);
    // Passes are counted only if the assignment asks for its own pass list. Without that flag
    // `kept` stays 0, and no pass list is written back after the old one is deleted.
    int32_t kept = 0;
    if (assign.GetFlag() & kSeparateUserPassList) {
        while (kept < kTextRepeatPassesMax && passes[kept] != 0)
            ++kept;
    }
    // The definition goes with its whole pass list and comes back with the
    // passes the assignment now uses.
    DeleteTextRepeatDefRecord(id);
    // `def` was loaded before the deletion, so its contents survive in memory and can be stored
    // again under the same id. Loading it later than the delete would lose the definition.
    def.Save(id);
    if (kept > 0)
        SaveOtherArrayData(kTextRepeatDefTag, id, 1, passes, kept * 2, true);
    return true;
}

// Leaves the given item as the only marked one, also when the edit is cancelled or the kind has no
// editor. A forward repeat matches no branch and returns false.
bool EditRepeatItem(SELECTIONS& item)
{
    UnmarkAllSelections();
    item.marked = true;
    DrawSelections();
    const RepeatItemFields f = ReadRepeatItem(item);
    bool changed = false;
    if (f.kind == kRepeatHandleBackward)
        changed = EditBackwardRepeat(f.key);
    else if (f.kind == kRepeatHandleEnding)
        changed = EditRepeatEnding(f.key);
    else if (f.kind == kRepeatHandleText)
        changed = EditTextRepeat(f.measure, f.index);
    // The undo step belongs to the Edit function that was called and has closed by now, so views
    // and playback are refreshed after the edit is complete.
    if (changed) {
        UpdateDocumentViews(0);
        RefreshAfterPlaybackDataChange(0);
    }
    return changed;
}

namespace {

// Whether a drawn report stands for the item's mark.
bool ReportIsOfItem(const Repeat_Object& report, const RepeatItemFields& f)
{
    // Several handles can stand for one drawing. Backward handle 0 is the barline while the others
    // share the bracket's report, and the four points of an ending share a single report. Text
    // repeats need the assignment index too, as a measure can hold more than one.
    switch (f.kind) {
    case kRepeatHandleForward:
        return report.kind == kRepeatReportForwardBar;
    case kRepeatHandleBackward:
        return report.kind == (f.handle == 0 ? kRepeatReportBackwardBar : kRepeatReportBackBracket);
    case kRepeatHandleEnding:
        return report.kind == kRepeatReportEnding;
    case kRepeatHandleText:
        return report.kind == kRepeatReportTextRepeat && report.assignmentIndex == f.index;
    default:
        return false;
    }
}

}  // namespace

// Adds to the caller's list and returns its whole count, including ids that were in it beforehand.
// Without a tracker list nothing is added.
int32_t CollectSelectedRepeatReports(STVLIST<uint32_t>& objectKeys)
{
    IMTREPORTLIST* trackers = GetCurrentTrackerList();
    if (!trackers)
        return objectKeys.GetCount();
    const int32_t count = GetSelectionCount();
    for (int32_t i = 0; i < count; ++i) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (!item || !item->marked || !item->valid)
            continue;
        const RepeatItemFields f = ReadRepeatItem(*item);
        const int32_t cell = FindStaffTracker(f.staff, f.measure, nullptr);
        if (cell < 0)
            continue;
        // One handle can match reports and one report can match several handles, so an id is added
        // only if it is not in the list yet. Both marked ends of a bracket thus give one id.
        // Pointer and count are fetched again for each report, so they match the list after the
        // last Add.
        for (const Repeat_Object& report : trackers->GetRepeatReports(cell)) {
            if (report.displayObjectId == 0 || !ReportIsOfItem(report, f))
                continue;
            const uint32_t* keys = objectKeys.GetItems();
            if (std::find(keys, keys + objectKeys.GetCount(), report.displayObjectId) == keys + objectKeys.GetCount())
                objectKeys.Add(report.displayObjectId);
        }
    }
    return objectKeys.GetCount();
}

// The order matters: the handles are erased and the drawings removed while the reports can still
// be matched to the items, then the records go in one undo step, and the refresh follows once that
// step has closed.
void DeleteSelectedRepeatItems()
{
    EraseSelections();
    {
        // The marks' drawings leave the screen before their records go.
        STVLIST<uint32_t> drawn;
        if (CollectSelectedRepeatReports(drawn) > 0) {
            StvDeleter deleter(drawn);
            deleter.Redraw();
        }
    }
    bool playbackChanged = false;
    {
        ItemUndoStep step(kUndoDeleteRepeatItems);
        const int32_t count = GetSelectionCount();
        for (int32_t i = 0; i < count; ++i) {
            SELECTIONS* item = GetSelectionAt(i);
            if (!item || !item->marked || !item->valid)
                continue;
            const RepeatItemFields f = ReadRepeatItem(*item);
            const int16_t m = f.kind == kRepeatHandleText ? f.measure : f.key;
            // Loaded afresh for each item and saved at the end of the round. Two marks in one
            // measure therefore build on each other's flag changes instead of overwriting them.
            MSPEC spec;
            if (!spec.Load(m))
                continue;
            switch (f.kind) {
            case kRepeatHandleForward:
                spec.SetForwardRepeat(false);
                playbackChanged = true;
                break;
            case kRepeatHandleBackward: {
                spec.SetBackwardRepeat(false);
                // A bracket and an ending share the one ending flag of the measure. Removing the
                // backward repeat may clear it only if no ending record is left; otherwise the
                // remaining ending would no longer be drawn.
                RepeatEndingStart ending;
                if (!ending.Load(uint16_t(m)))
                    ClearMeflag(spec, kMeflagRepeatEnding);
                DeleteRepeatBack(uint16_t(m));
                for (int32_t j = i + 1; j < count; ++j) {
                    SELECTIONS* next = GetSelectionAt(j);
                    if (!next || next->itemKind != kRepeatHandleBackward)
                        break;
                    next->marked = false;
                }
                playbackChanged = true;
                break;
            }
            case kRepeatHandleEnding: {
                // The mirror of the backward case: the shared flag stays as long as the measure
                // still has a record for the backward repeat's bracket.
                RepeatBack back;
                if (!back.Load(uint16_t(m)))
                    ClearMeflag(spec, kMeflagRepeatEnding);
                DeleteRepeatEndingStart(uint16_t(m));
                // The other points and staves of this ending are unmarked, since the record they
                // stand for is gone and the outer loop would otherwise process it again.
                for (int32_t j = i + 1; j < count; ++j) {
                    SELECTIONS* other = GetSelectionAt(j);
                    if (other && other->itemKind == kRepeatHandleEnding && int16_t(other->keyHigh) == m)
                        other->marked = false;
                }
                break;
            }
            case kRepeatHandleText: {
                DeleteTextRepeatAssign(uint16_t(m), f.index);
                // Assignments are numbered within the measure, and the code counts on the later
                // ones moving down after a delete. With assignments 0, 1 and 2, deleting 1 turns
                // handles of 2 into 1 and leaves those of 0 alone. Unmarked handles are renumbered
                // as well. Later handles of the deleted assignment are unmarked, or they would
                // delete the one that took its number.
                for (int32_t j = 0; j < count; ++j) {
                    SELECTIONS* other = GetSelectionAt(j);
                    if (!other || other == item || other->itemKind != kRepeatHandleText)
                        continue;
                    RepeatItemFields o = ReadRepeatItem(*other);
                    if (o.measure != m)
                        continue;
                    if (o.index == f.index && j > i)
                        other->marked = false;
                    else if (o.index > f.index) {
                        --o.index;
                        WriteRepeatItem(*other, o);
                    }
                }
                // As the numbers close up after a delete, a missing assignment 0 means the measure
                // has no text repeats left and the flag can go.
                TextRepeatAssign first;
                if (!first.Load(uint16_t(m), 0))
                    ClearMeflag(spec, kMeflagTextRepeats);
                break;
            }
            default:
                break;
            }
            spec.Save();
        }
    }
    // Removing a forward or backward repeat asks for the document views to be updated as well; if
    // only endings and text repeats went, the playback refresh alone is called, with 1 in place of
    // 0.
    if (playbackChanged) {
        UpdateDocumentViews(0);
        RefreshAfterPlaybackDataChange(0);
    } else {
        RefreshAfterPlaybackDataChange(1);
    }
}

// Gives all marked items the same state and reports whether a record really changed. Records that
// already have the wanted state are not saved again.
bool SetIndividualPositioningOfSelection(bool on)
{
    bool changed = false;
    {
        ItemUndoStep step(kUndoIndividualRepeatPlacement);
        const std::vector<int32_t> marked = MarkedItems();
        int16_t doneKind = 0;
        int16_t doneMeasure = 0;
        for (const int32_t index : marked) {
            const SELECTIONS* item = GetSelectionAt(index);
            if (!item)
                continue;
            const RepeatItemFields f = ReadRepeatItem(*item);
            // Skips further handles of the mark just handled. Only the previous item is compared;
            // a handle of the same mark met later does no harm, because TestFlag1 then already
            // equals `on`.
            if ((f.kind == kRepeatHandleBackward || f.kind == kRepeatHandleEnding) && f.kind == doneKind &&
                f.key == doneMeasure)
                continue;
            if (f.kind == kRepeatHandleBackward) {
                RepeatBack back;
                if (back.Load(uint16_t(f.key)) && back.TestFlag1() != on) {
                    back.SetIndividualPlacement(on, uint16_t(f.key), false);
                    back.Save(uint16_t(f.key));
                    changed = true;
                }
            } else if (f.kind == kRepeatHandleEnding) {
                RepeatEndingStart ending;
                if (ending.Load(uint16_t(f.key)) && ending.TestFlag1() != on) {
                    ending.SetIndividualPlacement(on, uint16_t(f.key), false);
                    ending.Save(uint16_t(f.key));
                    changed = true;
                }
            } else if (f.kind == kRepeatHandleText) {
                TextRepeatAssign assign;
                if (assign.Load(uint16_t(f.measure), f.index) && assign.TestFlag1() != on) {
                    // A text repeat needs both addresses: `key` for its placements, and measure
                    // with index for the assignment.
                    assign.SetIndividualPlacement(on, f.key, uint16_t(f.measure), f.index, false);
                    assign.Save(uint16_t(f.measure), f.index);
                    changed = true;
                }
            }
            doneKind = f.kind;
            doneMeasure = f.key;
        }
    }
    if (changed)
        UpdateDocumentViews(0);
    return changed;
}

// Puts a bracket or an ending back to its default position and removes its per-staff placements.
// Forward and text repeats are left alone and return false. True means that the shared record was
// rewritten.
bool ResetRepeatItemPosition(const SELECTIONS& item, bool allParts)
{
    const RepeatItemFields f = ReadRepeatItem(item);
    bool changed = false;
    if (f.kind == kRepeatHandleBackward) {
        RepeatBack back;
        if (!back.Load(uint16_t(f.key)))
            return false;
        // The defaults are set on a copy, so a record that already holds them is recognised and
        // not saved again.
        RepeatBack reset = back;
        reset.SetPos1(0);
        reset.SetLine1(0);
        reset.SetPos2(0);
        reset.SetLine2(0);
        if (!reset.Equals(back)) {
            reset.Save(uint16_t(f.key), allParts);
            changed = true;
        }
        // Placement offsets are added to the mark's own, so with the record alone reset, staves
        // with a placement would still show a shifted bracket.
        DeletePlacements(kRepeatBackPlacementTag, f.key);
    } else if (f.kind == kRepeatHandleEnding) {
        RepeatEndingStart ending;
        if (!ending.Load(uint16_t(f.key)))
            return false;
        RepeatEndingStart reset = ending;
        // The text offsets go back to 24 in both directions, all others to 0.
        reset.SetTextPos(24);
        reset.SetPos(0);
        reset.SetLine(0);
        reset.SetEndLine(0);
        reset.SetTextLine(24);
        reset.SetPos2(0);
        reset.SetLine2(0);
        if (!reset.Equals(ending)) {
            reset.Save(uint16_t(f.key), allParts);
            changed = true;
        }
        DeletePlacements(kRepeatEndingLinePlacementTag, f.key);
        DeletePlacements(kRepeatEndingTextPlacementTag, f.key);
    }
    return changed;
}

bool ResetSelectedRepeatItems()
{
    bool changed = false;
    // The call stands to the left of the || on purpose: with `changed` first, the items after the
    // first changed one would not be reset.
    for (const int32_t index : MarkedItems())
        if (const SELECTIONS* item = GetSelectionAt(index))
            changed = ResetRepeatItemPosition(*item, false) || changed;
    return changed;
}

// ---- Moving handles ----

namespace {

// Words of a per-staff placement: the offsets added to the mark's own.
enum : int {
    // Indexes into a placement's words; the moves here leave words 0 and 1 alone. For a bracket
    // the first pair is the left end and the second the right end. For an ending, the text
    // placement holds the vertical offset of handle 3 in Y2.
    kPlacementX1 = 2,
    kPlacementY1 = 3,
    kPlacementX2 = 4,
    kPlacementY2 = 5,
};

// The placement of a staff found or made, changed, and stored again.
template <typename Placement, typename Change>
void ChangePlacement(uint16_t cmper, int16_t staff, int16_t subKey, const SEPARATE_USER& owner, Change change)
{
    // The incidence returned by the search has to go back into UpdateSeparates, so that the same
    // record is stored. Brackets and endings are filed under the measure with a sub key of -1;
    // text repeats are filed under their `key` with the measure as sub key.
    Placement placement;
    const int16_t incidence = placement.FindOrInitForStaff(cmper, staff, subKey);
    change(placement.words);
    placement.UpdateSeparates(cmper, incidence, &owner, cmper, subKey, false, 2);
}

// Stops at the 16-bit limits: 32760 plus 10 gives 32767, where a plain cast would wrap to a
// negative offset and throw the mark to the other side.
int16_t Add16(int16_t value, int32_t delta)
{
    return int16_t(std::clamp<int32_t>(int32_t(value) + delta, INT16_MIN, INT16_MAX));
}

// Identifies one point of one mark. The staff is left out on purpose, so handles of the same point
// on different staves compare equal.
struct MovedHandle {
    int16_t kind;
    int16_t index;
    int16_t handle;
    int16_t measure;
};

// Adds the move to whatever stores the point: the staff's placement if the mark is placed
// individually, else the record shared by all staves. Returns false with nothing stored for a
// barline, an unknown point or a record that does not load.
bool MoveOneHandle(const RepeatItemFields& f, int32_t x, int32_t y, bool* rightDone)
{
    const int16_t m = f.kind == kRepeatHandleText ? f.measure : f.key;
    switch (f.kind) {
    case kRepeatHandleBackward: {
        if (f.handle != 1 && f.handle != 2)
            return false;
        RepeatBack back;
        if (!back.Load(uint16_t(m)))
            return false;
        const bool left = f.handle == 1;
        if (back.TestFlag1()) {
            ChangePlacement<SEPARATES_RepeatBack>(uint16_t(m), f.staff, -1, back, [&](int16_t* w) {
                w[left ? kPlacementX1 : kPlacementX2] = Add16(w[left ? kPlacementX1 : kPlacementX2], x);
                w[left ? kPlacementY1 : kPlacementY2] = Add16(w[left ? kPlacementY1 : kPlacementY2], y);
            });
        } else if (left) {
            back.SetPos1(Add16(back.GetPos1(), x));
            back.SetLine1(Add16(back.GetLine1(), y));
            back.Save(uint16_t(m));
        } else {
            back.SetPos2(Add16(back.GetPos2(), x));
            back.SetLine2(Add16(back.GetLine2(), y));
            back.Save(uint16_t(m));
        }
        return true;
    }
    case kRepeatHandleEnding: {
        RepeatEndingStart e;
        if (!e.Load(uint16_t(m)))
            return false;
        // Handles 1 and 3 of an ending share one horizontal offset. If both are marked in a cell
        // and x is 10, the first adds 10 and sets `rightDone`, and the second adds 0 but still
        // applies its own y.
        const int32_t rightX = *rightDone ? 0 : x;
        if (e.TestFlag1()) {
            const auto line = [&](auto change) {
                ChangePlacement<SEPARATES_RepeatEndingLine>(uint16_t(m), f.staff, -1, e, change);
            };
            const auto text = [&](auto change) {
                ChangePlacement<SEPARATES_RepeatEndingText>(uint16_t(m), f.staff, -1, e, change);
            };
            switch (f.handle) {
            case 0:
                // The text offset counts from the line's start, so moving the start takes the same
                // amount off the text. If handle 2 is marked too, its own move cancels this and
                // the text travels with the line.
                line([&](int16_t* w) {
                    w[kPlacementX1] = Add16(w[kPlacementX1], x);
                    w[kPlacementY1] = Add16(w[kPlacementY1], y);
                });
                text([&](int16_t* w) {
                    w[kPlacementX1] = Add16(w[kPlacementX1], -x);
                    w[kPlacementY1] = Add16(w[kPlacementY1], -y);
                });
                break;
            case 1:
                line([&](int16_t* w) {
                    w[kPlacementX2] = Add16(w[kPlacementX2], rightX);
                    w[kPlacementY2] = Add16(w[kPlacementY2], y);
                });
                *rightDone = true;
                break;
            case 2:
                text([&](int16_t* w) {
                    w[kPlacementX1] = Add16(w[kPlacementX1], x);
                    w[kPlacementY1] = Add16(w[kPlacementY1], y);
                });
                break;
            case 3:
                // This point is split over two records: its horizontal offset is the line's right
                // end, shared with handle 1, while its vertical offset sits in the text placement.
                line([&](int16_t* w) { w[kPlacementX2] = Add16(w[kPlacementX2], rightX); });
                text([&](int16_t* w) { w[kPlacementY2] = Add16(w[kPlacementY2], y); });
                *rightDone = true;
                break;
            default:
                return false;
            }
            return true;
        }
        switch (f.handle) {
        case 0:
            // The text keeps its place on the page.
            e.SetPos(Add16(e.GetPos(), x));
            // With a position of 5, a text offset of 24 and x = 10, the position becomes 15 and
            // the text offset 14; the sum stays 29.
            e.SetLine(Add16(e.GetLine(), y));
            e.SetTextPos(Add16(e.GetTextPos(), -x));
            e.SetTextLine(Add16(e.GetTextLine(), -y));
            break;
        case 1:
            e.SetPos2(Add16(e.GetPos2(), rightX));
            e.SetLine2(Add16(e.GetLine2(), y));
            *rightDone = true;
            break;
        case 2:
            e.SetTextPos(Add16(e.GetTextPos(), x));
            e.SetTextLine(Add16(e.GetTextLine(), y));
            break;
        case 3:
            e.SetPos2(Add16(e.GetPos2(), rightX));
            e.SetEndLine(Add16(e.GetEndLine(), y));
            *rightDone = true;
            break;
        default:
            return false;
        }
        e.Save(uint16_t(m));
        return true;
    }
    case kRepeatHandleText: {
        TextRepeatAssign assign;
        if (!assign.Load(uint16_t(m), f.index))
            return false;
        if (assign.TestFlag1()) {
            ChangePlacement<SEPARATES_TextRepeat>(uint16_t(f.key), f.staff, m, assign, [&](int16_t* w) {
                w[kPlacementX1] = Add16(w[kPlacementX1], x);
                w[kPlacementY1] = Add16(w[kPlacementY1], y);
            });
        } else {
            assign.SetHorzPos(Add16(assign.GetHorzPos(), x));
            assign.SetVertPos(Add16(assign.GetVertPos(), y));
            assign.Save(uint16_t(m), f.index);
        }
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

// Rescales by second/first, then undoes the size percent; a factor of 0 or less counts as 100.
// Rounding happens after each step, so results can differ from a single rounding: x = 10 with
// scales 100 and 75 and a percent of 75 gives 7.5, rounded to 8, then 10.67, rounded to 11.
int32_t ScaleRepeatHandleMoveX(int32_t x, float firstScale, float secondScale, int32_t sizePercent)
{
    const double first = firstScale > 0.0f ? double(firstScale) : 100.0;
    const double second = secondScale > 0.0f ? double(secondScale) : 100.0;
    const double percent = sizePercent > 0 ? double(sizePercent) : 100.0;
    const int32_t scaled = RoundHalfAwayToInt32(double(x) * second / first);
    return RoundHalfAwayToInt32(double(scaled) * 100.0 / percent);
}

// Moves each marked point by the device delta, converted separately for each cell because staves
// can differ in scale. Returns true if at least one move was stored; redrawing and refreshing are
// left to the caller.
bool MoveSelectedRepeatHandles(int32_t dx, int32_t dy, bool snap)
{
    std::vector<MovedHandle> moved;
    bool stored = false;
    bool rightDone = false;
    int16_t lastStaff = 0;
    int16_t lastMeasure = 0;
    for (const int32_t index : MarkedItems()) {
        const SELECTIONS* item = GetSelectionAt(index);
        if (!item)
            continue;
        const RepeatItemFields f = ReadRepeatItem(*item);
        // A shared record must take the move once, although the same point may be marked on
        // several staves. Without this test a point marked on three staves would move three times
        // as far.
        const bool seen = std::any_of(moved.begin(), moved.end(), [&](const MovedHandle& h) {
            return h.kind == f.kind && h.index == f.index && h.handle == f.handle && h.measure == f.measure;
        });
        if (seen)
            continue;
        // `rightDone` holds for one cell only; handles of the next staff or measure start afresh.
        if (f.staff != lastStaff || f.measure != lastMeasure)
            rightDone = false;
        lastStaff = f.staff;
        lastMeasure = f.measure;
        IMTRACKER cell;
        if (FindStaffTracker(f.staff, f.measure, &cell) < 0)
            continue;
        int32_t x = 0;
        int32_t y = 0;
        {
            // The scales object lives only inside this block, so the cell's staff scale applies to
            // the conversion and snapping and not to the record changes after it.
            const StGStateScales scales(cell.staffScale);
            const int32_t deviceX = SnapDeviceDeltaX(dx, &x);
            const int32_t deviceY = SnapDeviceDeltaY(dy, &y);
            if (snap) {
                // Snapping tests where the handle would land, its present point plus the device
                // move. The correction comes in sixty-fourths of the units of x and y, so 96 adds
                // 1.5, rounded to 2.
                const POINT at{item->point.x + deviceX, item->point.y + deviceY};
                POINT correction{0, 0};
                if (GridAndGuides::SnapPoint(cell.page, at, 0, nullptr, &correction)) {
                    x += RoundHalfAwayToInt32(double(correction.x) / 64.0);
                    y += RoundHalfAwayToInt32(double(correction.y) / 64.0);
                }
            }
        }
        // Only the horizontal move is rescaled, and only after the snap correction is in it; y is
        // stored as converted.
        x = ScaleRepeatHandleMoveX(x, cell.systemScale, cell.staffScale,
                                   GetStaffPercentInSystem(cell.system, cell.staff));
        if (!MoveOneHandle(f, x, y, &rightDone))
            continue;
        stored = true;
        // Noted only after a successful move. A text repeat with individual placement is left out,
        // so its marked handles on other staves still move their own placements.
        if (f.kind == kRepeatHandleBackward || f.kind == kRepeatHandleEnding ||
            (f.kind == kRepeatHandleText && !GetItemIndividualPositioning(*item)))
            moved.push_back(MovedHandle{f.kind, f.index, f.handle, f.measure});
    }
    return stored;
}

// Refuses only a single marked barline, forward or backward, as it has no offset to change. In a
// larger selection barlines may be dragged along; MoveOneHandle simply skips them.
bool CanDragRepeatSelection()
{
    const std::vector<int32_t> marked = MarkedItems();
    if (marked.size() != 1)
        return true;
    const SELECTIONS* item = GetSelectionAt(marked.front());
    if (!item)
        return true;
    const RepeatItemFields f = ReadRepeatItem(*item);
    return !(f.kind == kRepeatHandleForward || (f.kind == kRepeatHandleBackward && f.handle == 0));
}

// Returns the chosen command, or 0 for an unknown kind or a menu that cannot be set up. The
// individual placement entry is enabled and checked before Track, since the menu is shown from
// there on.
int32_t ShowRepeatItemContextMenu(const SELECTIONS& item, HWND owner, POINT point)
{
    int32_t submenu = 0;
    switch (item.itemKind) {
    case kRepeatHandleEnding:
        submenu = 54;
        break;
    case kRepeatHandleBackward:
        submenu = 55;
        break;
    case kRepeatHandleText:
        submenu = 56;
        break;
    case kRepeatHandleForward:
        submenu = 57;
        break;
    default:
        return 0;
    }
    ContextPopupMenu menu;
    if (!menu.Init(owner, point, submenu))
        return 0;
    if (item.itemKind == kRepeatHandleEnding || item.itemKind == kRepeatHandleBackward) {
        menu.EnableItemIf(kRepeatItemIndividualCommand, CanPositionItemIndividually(item));
        menu.CheckItem(kRepeatItemIndividualCommand, GetItemIndividualPositioning(item));
    }
    return menu.Track(0);
}

// Editing works on the given item alone, while deleting and individual placement act on all marked
// items. The new placement state is the opposite of the given item's, so a mixed selection ends up
// uniform. True means the command was known, also if the edit was cancelled.
bool DoRepeatItemContextCommand(SELECTIONS& item, int32_t command)
{
    switch (command) {
    case kRepeatItemEditCommand:
    case kRepeatItemEditEndingCommand:
        EditRepeatItem(item);
        return true;
    case kRepeatItemDeleteCommand:
        DeleteSelectedRepeatItems();
        return true;
    case kRepeatItemIndividualCommand:
        SetIndividualPositioningOfSelection(!GetItemIndividualPositioning(item));
        return true;
    default:
        return false;
    }
}

namespace {

// The redraw kinds of a cell's marks.
enum : int32_t {
    kRedrawEnding = 2,
    kRedrawBackBracket = 3,
    kRedrawTextRepeat = 4,
};
constexpr int32_t kRedrawBoundsFrame = 32;

// Draws one kind of mark on one cell, if the measure's flags call for it, optionally recording it
// and reporting the area it covered.
void RedrawMarkOnCell(const IMTRACKER& cell, int32_t trackerIndex, const MSPEC& spec, int32_t kind, int16_t index,
                      bool record, STVLIST<ERECT>* bounds)
{
    RepeatItemPlace place;
    place.staff = cell.staff;
    place.measure = cell.measure;
    // The cell's own extent leaves out the repeat barlines, so their widths are added on both
    // sides. A cell at 100 with width 300, forward width 12 and backward width 10 runs from 88 to
    // 410.
    place.leftX = cell.left - cell.forwardRepeatWidth;
    place.rightX = cell.left + cell.width + cell.backwardRepeatWidth;
    place.staffTop = cell.staffY;
    place.baseScale = cell.systemScale;
    // A size of 0 or less (a damaged file) counts as full size.
    const int32_t percent = RoundHalfAwayToInt32(cell.staffScale * 100.0 / std::max(1.0f, cell.systemScale));
    // A staff scale of 60 on a system scale of 80 gives 75 percent. The lower bound of 1 on the
    // system scale keeps the division from meeting zero.
    place.staffPercent = percent > 0 ? percent : 100;
    place.nonStaffSlot = cell.nonStaffSlot != 0;
    place.listId = cell.staffList;
    place.slot = cell.slot;
    place.trackerIndex = trackerIndex;
    DrawBounds frame;
    // The bounds open before the recorder and close after it, so they enclose everything drawn in
    // between.
    frame.Begin(kRedrawBoundsFrame);
    {
        // Built without starting; recording begins and ends only when the caller asks for it.
        StvRecorder recorder(StvRecorder::Deferred{});
        if (record)
            recorder.Begin();
        const uint16_t meflag = spec.record.meflag;
        if (kind == kRedrawBackBracket) {
            if ((meflag & kMeflagBackwardRepeat) && (meflag & kMeflagRepeatEnding))
                DrawRepeatBackBracket(place);
        } else if (kind == kRedrawEnding) {
            if (meflag & kMeflagRepeatEnding)
                DrawRepeatEnding(place);
        } else if (kind == kRedrawTextRepeat) {
            if (meflag & kMeflagTextRepeats)
                DrawMeasureTextRepeats(place, index);
        }
        if (record)
            recorder.End();
    }
    EndDrawBounds(frame, false);
    // A cell on which nothing was drawn adds no rectangle, and callers that need no bounds may
    // pass null.
    if (bounds && !frame.IsEmpty())
        bounds->Add(frame.GetRect());
}

}  // namespace

// Takes one cell but redraws the mark on each listed cell of the same system, measure and page,
// since a change to a shared record shows on all of them.
void RedrawRepeatItemsOfCell(const IMTRACKER& cell, int32_t kind, int16_t index, int16_t, bool record,
                             STVLIST<ERECT>* bounds)
{
    MSPEC spec;
    if (!spec.Load(cell.measure))
        return;
    if ((spec.record.meflag & (kMeflagTextRepeats | kMeflagRepeatEnding | kMeflagBackwardRepeat |
                               kMeflagForwardRepeat)) == 0)
        return;
    // Holds the scales in force on entry for the length of the call, because the loop sets the
    // global scale anew for each cell.
    const StGStateScales kept;
    // Every shown staff cell of the cell's system in that measure.
    const int32_t count = GetTrackerCount();
    for (int32_t i = 0; i < count; ++i) {
        IMTRACKER other;
        if (!GetTrackerAt(i, &other) || other.system != cell.system || other.measure != cell.measure ||
            other.page != cell.page)
            continue;
        GlobalGState.SetScale(other.staffScale, true, true);
        RedrawMarkOnCell(other, i, spec, kind, index, record, bounds);
    }
}

// Walks the marked, valid handles and redraws their marks through RedrawRepeatItemsOfCell. Repeat
// barlines have no redraw kind and are passed over, as are handles whose cell is not in the
// tracker list.
void RedrawSelectedRepeatItems(bool record, STVLIST<ERECT>* bounds)
{
    std::vector<RepeatItemFields> drawn;
    bool endingDrawn = false;
    bool bracketDrawn = false;
    bool first = true;
    RepeatItemFields previous;
    const int32_t count = GetSelectionCount();
    for (int32_t i = 0; i < count; ++i) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (!item || !item->marked || !item->valid)
            continue;
        const RepeatItemFields f = ReadRepeatItem(*item);
        // The two flags apply to one cell at a time. They keep the several handles of one bracket
        // or ending from drawing it again; `first` is needed because `previous` holds no item yet.
        if (first || f.staff != previous.staff || f.measure != previous.measure) {
            endingDrawn = false;
            bracketDrawn = false;
        }
        first = false;
        previous = f;
        const bool seen = std::any_of(drawn.begin(), drawn.end(), [&](const RepeatItemFields& d) {
            return d.measure == f.measure && d.staff == f.staff;
        });
        if (seen)
            continue;
        IMTRACKER cell;
        if (FindStaffTracker(f.staff, f.measure, &cell) < 0)
            continue;
        switch (f.kind) {
        case kRepeatHandleBackward:
            if (!bracketDrawn)
                RedrawRepeatItemsOfCell(cell, kRedrawBackBracket, 0, 0, record, bounds);
            bracketDrawn = true;
            break;
        case kRepeatHandleEnding:
            if (!endingDrawn)
                RedrawRepeatItemsOfCell(cell, kRedrawEnding, 0, 0, record, bounds);
            endingDrawn = true;
            break;
        case kRepeatHandleText:
            RedrawRepeatItemsOfCell(cell, kRedrawTextRepeat, f.index, f.key, record, bounds);
            break;
        default:
            break;
        }
        // A cell is not entered for an individually placed mark, so its further handles are still
        // looked at; for brackets and endings the two flags then prevent a second drawing.
        if (!f.individual)
            drawn.push_back(f);
    }
}
