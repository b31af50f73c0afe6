/*
 * Copies, moves, merges, deletes or cross-staffs the notes marked in the selection list, one layer
 * and one pair of cells at a time. A call loads the source layer into a frame, works on that copy
 * and saves it, so a later step that needs the stored state loads the layer again. Merging turns
 * both layers into one list of note records, quantises it back into entries and then copies the
 * note details over. The beat table is shared state: it must be built for the destination's time
 * signature before the layer is requantised. Moves start the quantiser first and end it on the way
 * out.
 */
#include "stv/pagetools/note_mover.h"

#include <climits>
#include <vector>

#include "stv/entrytools/special_tool_handles.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/note_detail_copy.h"
#include "velmar/entry/note_id_map.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/midifile/beat_grid.h"
#include "velmar/entrydraw/cptr_record.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/measures/rebar_region.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/staff_notation_kind.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"
#include "velmar/view/selection_list.h"
#include "velmar/records/entry_flags.h"

namespace {

constexpr int32_t kOption203 = 203;
// Placement kinds of text expressions that hang on a note.
constexpr int32_t kNoteAttachedPlacement = 3;
// Kind 3 stands by itself and 9 to 14 form a closed range, so a kind of 8 or 15 is passed over.
constexpr int32_t kNoteAttachedPlacementFirst = 9;
constexpr int32_t kNoteAttachedPlacementLast = 14;

// One table serves the whole program and keeps its rows between calls, so a reader gets whatever
// BuildBeatTable wrote last.
STVLIST<NoteMoverBeat>& BeatTable()
{
    static STVLIST<NoteMoverBeat> table;
    return table;
}

// Returns 0 for a cell without a staff, whether the slot is not positive or the lookup finds
// nothing; callers test for 0 before they load anything.
int16_t StaffOf(const STVMUSICPOINT& cell)
{
    if (cell.slot <= 0)
        return 0;
    const int16_t staff = GetInstFromSlot(cell.iuList, cell.slot);
    return staff > 0 ? staff : 0;
}

// The selection list can hold other things than notes; the cast gives null for those, and callers
// skip them.
const NoteSelectStuff* NoteOf(const SELECTIONS& item)
{
    return dynamic_cast<const NoteSelectStuff*>(item.GetAuxData());
}

// Both bits must be set. Clearing the note's bit is therefore enough to end its cross-staffing,
// while the entry's bit can stay for its other notes.
bool IsCrossStaffed(const TENTRY& entry, int16_t index)
{
    return (entry.notes[index].noteWord & kNoteCrossStaff) && (entry.flags & kEntryHasCrossStaffNotes);
}

// The incident of the entry's cross-staff record for the note id; -1 when
// it has none.
int16_t FindCrossStaffRecord(int32_t entryNumber, int16_t noteId, int16_t record[5])
{
    // Word 0 of a record is the note id and word 1 the staff the note is shown on. On a match the
    // caller's array holds that record, ready to be changed and saved under the returned incident;
    // on -1 its contents mean nothing.
    int16_t count = 0;
    for (int16_t incident = 0; LoadEntryDetailRecord(kCrossStaffNoteTag, entryNumber, incident, record, &count);
         ++incident) {
        if (record[0] == noteId)
            return incident;
        if (incident + 1 >= count)
            break;
    }
    return -1;
}

// The entry an expression at the position hangs on is the first entry of
// the first voice there that is not a grace; it counts when it still holds
// notes in the frame. Read from the frame itself, so that a cell that is
// not laid out on screen is handled alike.
bool AttachedEntryHasNotes(const TGRAF& frame, int32_t position)
{
    for (int32_t e = 0; e < frame.GetEntryCount(); ++e) {
        const TENTRY* entry = frame.GetEntry(e);
        if (entry->elapsed != position || (entry->flags & (kEntryGraceNote | kEntryInVoice2)))
            continue;
        // The first entry that fits decides alone: if it is a rest the answer is false, even when
        // a later entry at the same position has notes.
        return (entry->flags & kEntryIsNote) && entry->noteCount > 0;
    }
    return false;
}

// A layer that loads but has no entries counts as a failure too, so after true the frame has at
// least one entry.
bool LoadFrame(TGRAF& frame, int16_t staff, int16_t measure, int16_t layer, GFHOLD* holder)
{
    const bool percussion = GetStaffNotationKind(staff, measure, 0);
    return frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, true, holder, percussion, false,
                                nullptr) != 0 &&
           frame.GetEntryCount() > 0;
}

uint16_t FrameIdOf(int16_t staff, int16_t measure, int16_t layer)
{
    return GetLayerFrameId(uint16_t(staff), uint16_t(measure), layer, true);
}

void Reduce(TGRAF& frame, int16_t staff, int16_t measure, int16_t layer, const TIMESIG& timeSig, const KeySpec& key)
{
    frame.ReduceEntries(true, FrameIdOf(staff, measure, layer), timeSig, false, false, false, &key, staff, measure,
                        0, INT32_MAX, false, false);
    frame.SortAllNotesForKey(&key);
}

// Removes the marked notes from the source cell's layer and saves it.
void RemoveFromSource(int16_t staff, int16_t measure, int16_t layer, bool wholeLayer, const TIMESIG& timeSig,
                      const KeySpec& key)
{
    // Loaded afresh from the stored layer, because the caller's frame has by now lost its unmarked
    // notes or been rewritten for the destination.
    TGRAF frame;
    if (!LoadFrame(frame, staff, measure, layer, nullptr))
        return;
    if (!wholeLayer)
        RemoveSelectedNotes(frame, true, false, true);
    else
        for (int32_t i = frame.GetEntryCount() - 1; i >= 0; --i)
            frame.DeleteEntry(i, true, true, false);
    Reduce(frame, staff, measure, layer, timeSig, key);
    frame.CalcAccidentals(&key);
    SaveTGF(&frame, staff, measure, layer, nullptr, 0, false, false, 0);
}

bool CopyDetails(int16_t sourceStaff, int16_t sourceMeasure, const TGRAF& source, int16_t destStaff,
                 int16_t destMeasure, TGRAF& dest, const NoteIdMap* map)
{
    // The copy takes a pointer to the first entry and a count, so an empty frame has to be turned
    // away before GetEntry(0).
    if (source.GetEntryCount() == 0)
        return false;
    return CopyNoteDetails(sourceStaff, sourceMeasure, source.GetEntry(0), int16_t(source.GetEntryCount()), 0,
                           INT_MAX, destStaff, destMeasure, dest, 0, GetEntryDetailKinds(), true, false, true, map);
}

// The destination measure rebarred to its time signature, music beyond its
// end going on into the measures after it.
void RebarDestination(const STVMUSICPOINT& dst)
{
    EREGION region(dst.iuList, dst.slot, dst.measure, 0, dst.slot, dst.measure, kEndOfMeasure);
    RebarOptions options;
    options.stopFlags = kRebarStopAtRegionEnd;
    RebarRegion(region, options);
}

// Modes 1 and 3: the destination layer becomes the marked notes.
void CopyIntoDestination(const STVMUSICPOINT& src, const STVMUSICPOINT& dst, int16_t srcStaff, int16_t dstStaff,
                         bool wholeLayer, int16_t layer, TGRAF& frame, const TIMESIG& dstTime, const KeySpec& dstKey)
{
    // Passing false takes out the unmarked notes and leaves the marked ones. Their details are not
    // deleted, since the entries still carry the source's numbers and those details are yet to be
    // copied.
    if (!wholeLayer)
        RemoveSelectedNotes(frame, false, true, false);
    // Has to follow the removal above: an expression goes along only if its entry still has notes
    // in the frame, that is, if a marked note remains there.
    CopyNoteAttachedExpressions(src, dst, layer, frame);
    // Keeps the source's entry numbers, which the next step clears from the frame; CopyDetails
    // needs them to find the details to read.
    TGRAF original;
    original.Assign(frame);
    frame.ClearEntryNumbers();
    // The layer's old music goes once the new music and its details are in:
    // in the same cell the old entries are the details' source.
    TGRAF replaced;
    const bool hadFrame = LoadFrame(replaced, dstStaff, dst.measure, layer, nullptr);
    GFHOLD holder;
    // A destination cell without a stored holder gets the clef in force at its start.
    if (!holder.Load(uint16_t(dstStaff), uint16_t(dst.measure)))
        holder.clef = GetClefAtPosition(dstStaff, dst.measure, 0);
    const bool shared = (holder.flag & kFrameHolderFramesShared) != 0;
    if (shared)
        holder.frames[layer] = 0;
    holder.flag = uint16_t(holder.flag & ~kFrameHolderFramesShared);
    // Saved before the details are copied, so that the new entries are stored when details are
    // attached to them. The save further down writes the layer again after the entries are
    // reduced.
    SaveTGF(&frame, dstStaff, dst.measure, layer, &holder, 0, false, false, 0);
    CopyDetails(srcStaff, src.measure, original, dstStaff, dst.measure, frame, nullptr);
    // Entries of a shared frame are left alone, as other cells may still show them. The loop runs
    // backwards so that a deletion does not shift the indices still to come.
    if (hadFrame && !shared) {
        for (int32_t i = replaced.GetEntryCount() - 1; i >= 0; --i)
            replaced.DeleteEntry(i, true, true, false);
    }
    Reduce(frame, dstStaff, dst.measure, layer, dstTime, dstKey);
    SaveTGF(&frame, dstStaff, dst.measure, layer, nullptr, 0, false, false, 0);
    // Music that fits is left as it is; only music longer than the
    // destination's measure is rebarred into the measures after it.
    if (frame.GetDuration() > dstTime.GetMeasureDuration())
        RebarDestination(dst);
}

// The quantiser's pass over the merged records of one measure.
void QuantizeMergedNotes(int16_t staff, int16_t measure, CptrList& list, TGRAF& frame, bool keyChanged,
                         int32_t measureDuration, const KeySpec& key, const TIMESIG& timeSig)
{
    // Clipping stops at the first record that starts at or past the measure's end, so the list
    // must be in order of start time by then.
    list.SortByStart(0);
    ClipRecordsToMeasure(list, measureDuration);
    const int16_t clef = GetClefAtPosition(staff, measure, 0);
    list.QuantizeMeasure(staff, measure, clef, frame, keyChanged, measureDuration, timeSig, key);
    frame.CalcAccidentals(&key);
}

// Modes 2, 4, 6 and 7: the marked notes merged into the destination layer.
void MergeIntoDestination(const STVMUSICPOINT& src, const STVMUSICPOINT& dst, int32_t mode, int16_t srcStaff,
                          int16_t dstStaff, bool wholeLayer, int16_t layer, TGRAF& source, const TIMESIG& srcTime,
                          const KeySpec& srcKey, const TIMESIG& dstTime, const KeySpec& dstKey)
{
    // As in a plain copy, the unmarked notes go and the marked ones stay, with their stored
    // details untouched for the copying later.
    if (!wholeLayer)
        RemoveSelectedNotes(source, false, true, false);
    source.CalcElapsedAndDurations(0);
    BuildBeatTable(srcTime, srcTime.GetMeasureDuration());
    GFHOLD holder;
    TGRAF dest;
    if (!LoadFrame(dest, dstStaff, dst.measure, layer, &holder))
        return;
    // Drops the destination's closing rests so that the added notes follow its last note directly:
    // note, note, rest, rest becomes note, note. Entries not flagged valid are stepped over. This
    // must come before the durations are worked out, or the source would be placed after the
    // rests.
    if (mode == kNoteMoverAppend) {
        for (int32_t i = dest.GetEntryCount() - 1; i >= 0; --i) {
            if (!(dest.GetEntry(i)->flags & kEntryValid))
                continue;
            if (dest.GetEntry(i)->flags & kEntryIsNote)
                break;
            dest.DeleteEntry(i, true, true, false);
        }
    }
    const int32_t dstDuration = dstTime.GetMeasureDuration();
    // The table now describes the destination's measure, which is what RequantizeLayer reads at
    // the end.
    BuildBeatTable(dstTime, dstDuration);
    // For insert and append one part is shifted behind the other. In the other merge modes both
    // parts count from 0, so their notes overlap in time and are combined.
    if (mode == kNoteMoverInsertBefore || mode == kNoteMoverAppend)
        TrimRestsAndPlace(mode, source, dest);
    else
        dest.CalcElapsedAndDurations(0);
    // The call is made for its removal of the old tuplets; the result is not needed. The quantiser
    // divides the merged music anew.
    HasEntryTuplets(dest, true);
    InitTranscriptionLists();
    CptrList& list = MainCptrList;
    dest.EntriesToEvents(list, false, &dstKey);
    // The count before the source is added is also the index of its first record: with 5 records
    // from the destination, 0 to 4 are its own and those from 5 on are new.
    const int32_t firstAppended = list.CountRecords();
    source.EntriesToEvents(list, true, &dstKey);
    // The added notes are new to the destination: the quantised entries give
    // them ids of their own, and their details follow from the source frame.
    for (int32_t i = firstAppended; i < list.GetCount() && !list.At(i)->IsTerminator(); ++i)
        list.At(i)->SetNoteId(0);
    // The quantiser refills the destination frame from nothing, so the entries it had are kept
    // here for ReconcileWithOriginal to compare with.
    TGRAF kept;
    kept.Assign(dest);
    dest.Empty();
    QuantizeMergedNotes(dstStaff, dst.measure, list, dest, !(srcKey == dstKey), dstDuration, dstKey, dstTime);
    // The added notes went in with id 0, so ids are given out before the save and before details,
    // which are tied to notes by id, are copied.
    dest.AssignNoteIds(false, &dstKey);
    SaveTGF(&dest, dstStaff, dst.measure, layer, &holder, 0, false, false, 0);
    const bool sameCell = src.iuList == dst.iuList && src.slot == dst.slot && src.measure == dst.measure;
    NoteIdMap map;
    dest.ReconcileWithOriginal(kept, sameCell ? &map : nullptr);
    if (sameCell) {
        // An entry that kept its number already holds its details; copying
        // onto itself would clear them before reading them.
        TGRAF moved;
        for (int32_t i = 0; i < source.GetEntryCount(); ++i) {
            const TENTRY* entry = source.GetEntry(i);
            if (entry->entryNumber == 0 || !dest.FindEntryByNumber(entry->entryNumber))
                moved.AppendEntryCopy(*entry);
        }
        CopyDetails(srcStaff, src.measure, moved, dstStaff, dst.measure, dest, &map);
    } else {
        CopyDetails(srcStaff, src.measure, source, dstStaff, dst.measure, dest, nullptr);
    }
    if (holder.flag & kFrameHolderFramesShared) {
        dest.ClearEntryNumbers();
        holder.frames[layer] = 0;
        holder.flag = uint16_t(holder.flag & ~kFrameHolderFramesShared);
    }
    dest.RebeamToTimeSig(dstTime, 0, dstDuration, false, false);
    SaveTGF(&dest, dstStaff, dst.measure, layer, &holder, 0, false, false, 0);
    // Comes after the last save because it loads the layer from storage again instead of taking
    // this frame.
    RequantizeLayer(dstStaff, dst.measure, layer, GetClefAtPosition(dstStaff, dst.measure, 0));
}

}  // namespace

// Matches the selection item's key with the entry number, then its note id within that entry. The
// entry index goes both ways: the search starts there, a negative value meaning 0, and it is
// changed only when the note is found. Returns the note's index in the entry, or -1.
int16_t FindSelectedNote(const TGRAF& frame, int32_t selectionIndex, int32_t* entryIndex)
{
    SelectionList* list = GetSelectionList();
    if (!list || !entryIndex)
        return -1;
    const SELECTIONS* item = list->GetAt(selectionIndex);
    const NoteSelectStuff* stuff = item ? NoteOf(*item) : nullptr;
    if (!stuff)
        return -1;
    const int32_t key = int32_t(item->GetKey());
    const int16_t noteId = GetNoteId(stuff->note);
    for (int32_t e = *entryIndex < 0 ? 0 : *entryIndex; e < frame.GetEntryCount(); ++e) {
        const TENTRY* entry = frame.GetEntry(e);
        if (!(entry->flags & kEntryValid) || entry->entryNumber != key)
            continue;
        for (int16_t n = 0; n < entry->noteCount && n < kMaxEntryNotes; ++n) {
            if (!(entry->notes[n].noteWord & kNoteInUse))
                return -1;  // notes after an unused slot are not searched
            if (GetNoteId(entry->notes[n]) == noteId) {
                *entryIndex = e;
                return n;
            }
        }
        return -1;
    }
    return -1;
}

// Goes through the selection list, not the frame: a note without a valid item in the list stays,
// whatever its mark. The second argument picks whether marked or unmarked items are removed.
void RemoveSelectedNotes(TGRAF& frame, bool whichMarks, bool cleanRests, bool deleteDetails)
{
    SelectionList* list = GetSelectionList();
    if (!list)
        return;
    // The search resumes at the entry of the last hit, so the list's items must follow the order
    // of the entries. It is not moved past that entry, since several notes of one chord can be in
    // the list.
    int32_t from = 0;
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        const SELECTIONS* item = list->GetAt(i);
        if (!item || !item->valid || item->marked != whichMarks || !NoteOf(*item))
            continue;
        int32_t e = from;
        const int16_t n = FindSelectedNote(frame, i, &e);
        if (n < 0)
            continue;
        from = e;
        TENTRY* entry = frame.GetEntry(e);
        // A marked cross-staffed note that has a record is brought back to its own staff: the bit
        // and the record go and the note stays in the entry. Without a record the note itself is
        // deleted.
        if (whichMarks && IsCrossStaffed(*entry, n)) {
            const int16_t noteId = GetNoteId(entry->notes[n]);
            entry->notes[n].noteWord &= ~kNoteCrossStaff;
            int16_t record[5] = {};
            const int16_t incident = FindCrossStaffRecord(entry->entryNumber, noteId, record);
            if (incident >= 0)
                DeleteEntryDetailRecord(kCrossStaffNoteTag, entry->entryNumber, incident);
            else
                entry->DeleteNote(n, deleteDetails, false);
        } else {
            entry->DeleteNote(n, deleteDetails, false);
        }
        if (entry->noteCount > 0 || !(entry->flags & kEntryIsNote))
            continue;
        // An emptied grace note is deleted outright. The next entry then takes its index, which is
        // where the search goes on.
        if (entry->flags & kEntryGraceNote) {
            frame.DeleteEntry(e, deleteDetails, deleteDetails, false);
            continue;
        }
        // An ordinary entry that has lost its last note stays as a rest, so the entries after it
        // keep their places in time.
        entry->MakeRest();
        entry->flags |= kEntryRestAtLayerPosition;
        if (cleanRests) {
            entry->flags &= ~kCleanedRestFlags;
            entry->flags2 = uint16_t(entry->flags2 & ~kCleanedRestFlags2);
        }
    }
}

void CopyNoteAttachedExpressions(const STVMUSICPOINT& source, const STVMUSICPOINT& destination,
                                 int16_t /*layer: the frame is that layer's*/, const TGRAF& frame)
{
    const int16_t srcStaff = StaffOf(source);
    const int16_t dstStaff = StaffOf(destination);
    MSPEC spec;
    // Leaves early when either cell has no staff or the measure's flag says it has no expressions.
    if (srcStaff == 0 || dstStaff == 0 || !spec.Load(source.measure) || !(spec.record.meflag & kMeflagExpressions))
        return;
    // The choice is finished before the first save. Were copies saved during the search, a copy
    // into the same measure could be met again as one of its assignments.
    std::vector<int16_t> chosen;
    MEASEXPRASSIGN assign;
    int16_t count = 0;
    if (!assign.Load(source.measure, 0, &count))
        return;
    for (int16_t index = 0; index < count; ++index) {
        if (index > 0 && !assign.Load(source.measure, index))
            break;
        // The staves' assignments are interleaved: one of another staff
        // does not end those of the source staff.
        if (assign.GetStaff(source.iuList, false) != srcStaff)
            continue;
        ExprPlacement placement;
        assign.GetPlacement(placement);
        const int32_t kind = placement.horizontalMode;
        if (kind != kNoteAttachedPlacement &&
            (kind < kNoteAttachedPlacementFirst || kind > kNoteAttachedPlacementLast))
            continue;
        if (AttachedEntryHasNotes(frame, assign.GetMeasurePos()))
            chosen.push_back(index);
    }
    for (int16_t index : chosen) {
        if (!assign.Load(source.measure, index))
            continue;
        // The assignment is loaded again and changes only its staff, so its position within the
        // measure is the same in the destination.
        assign.staffAssign = dstStaff;
        assign.SaveNew(destination.measure);
    }
}

// True means that the layer was handled, not that something changed: a source layer without
// entries also gives true. False means a layer out of range, a quantiser that did not start or a
// source without a staff.
bool MoveNotesInLayer(const STVMUSICPOINT& source, const STVMUSICPOINT& destination, int32_t mode, bool wholeLayer,
                      int16_t layer)
{
    if (layer < 0 || layer >= kFrameHolderLayers)
        return false;
    // From here on each way out has to call EndQuantizer, including the early return for a missing
    // staff.
    if (!StartQuantizer())
        return false;
    const int16_t srcStaff = StaffOf(source);
    if (srcStaff == 0) {
        EndQuantizer();
        return false;
    }
    const int16_t dstStaff = StaffOf(destination);
    TGRAF frame;
    if (LoadFrame(frame, srcStaff, source.measure, layer, nullptr)) {
        const KeySpec srcKey(srcStaff, source.measure);
        TIMESIG srcTime;
        srcTime.SetForStaffMeasure(srcStaff, source.measure);
        if (mode == kNoteMoverDelete) {
            if (!wholeLayer)
                RemoveSelectedNotes(frame, true, false, true);
            Reduce(frame, srcStaff, source.measure, layer, srcTime, srcKey);
            frame.CalcAccidentals(&srcKey);
            SaveTGF(&frame, srcStaff, source.measure, layer, nullptr, 0, false, false, 0);
        } else if (dstStaff != 0) {
            const KeySpec dstKey(dstStaff, destination.measure);
            TIMESIG dstTime;
            dstTime.SetForStaffMeasure(dstStaff, destination.measure);
            int32_t effective = mode;
            const bool merging = mode == kNoteMoverCopyMerge || mode == kNoteMoverMoveMerge ||
                                 mode == kNoteMoverInsertBefore || mode == kNoteMoverAppend;
            // With no frame in the destination layer there is nothing to merge with, so the plain
            // mode is used: a merging move becomes a move, while a merging copy, an insert or an
            // append becomes a copy.
            if (merging && !LayerHasFrame(uint16_t(dstStaff), uint16_t(destination.measure), layer))
                effective = mode == kNoteMoverMoveMerge ? kNoteMoverMove : kNoteMoverCopy;
            if (effective == kNoteMoverCopy || effective == kNoteMoverMove)
                CopyIntoDestination(source, destination, srcStaff, dstStaff, wholeLayer, layer, frame, dstTime,
                                    dstKey);
            else if (merging)
                MergeIntoDestination(source, destination, effective, srcStaff, dstStaff, wholeLayer, layer, frame,
                                     srcTime, srcKey, dstTime, dstKey);
            const bool sameCell = source.iuList == destination.iuList && source.slot == destination.slot &&
                                  source.measure == destination.measure;
            // Tests the mode asked for, so a merging move that fell back to a plain one still
            // clears its source. In the same cell the layer just written is the result, and
            // removing the marked notes would take them out of it.
            if ((mode == kNoteMoverMove || mode == kNoteMoverMoveMerge) && !sameCell)
                RemoveFromSource(srcStaff, source.measure, layer, wholeLayer, srcTime, srcKey);
        }
    }
    EndQuantizer();
    return true;
}

// A destination in another slot shows the marked notes on that staff; the same slot brings them
// back to their own. The notes stay in the source layer either way. Returns whether the layer was
// changed and saved.
bool CrossStaffNotesInLayer(const STVMUSICPOINT& source, const STVMUSICPOINT& destination, int16_t layer)
{
    const int16_t srcStaff = StaffOf(source);
    if (srcStaff == 0 || layer < 0 || layer >= kFrameHolderLayers)
        return false;
    TGRAF frame;
    if (!LoadFrame(frame, srcStaff, source.measure, layer, nullptr))
        return false;
    const KeySpec key(srcStaff, source.measure);
    // Cross-staff records name notes by id, so missing ids are given out first; if that altered
    // the frame, it is saved even when no note is cross-staffed.
    bool changed = frame.AssignNoteIds(false, &key);
    const int16_t dstStaff = StaffOf(destination);
    const bool otherSlot = source.slot != destination.slot;
    SelectionList* list = GetSelectionList();
    for (int32_t i = 0; list && i < list->GetCount(); ++i) {
        const SELECTIONS* item = list->GetAt(i);
        const NoteSelectStuff* stuff = item ? NoteOf(*item) : nullptr;
        if (!stuff || !item->valid || !item->marked)
            continue;
        TENTRY* entry = frame.FindEntryByNumber(int32_t(item->GetKey()));
        if (!entry || !(entry->flags & kEntryValid))
            continue;
        const int16_t noteId = GetNoteId(stuff->note);
        int16_t n = -1;
        for (int16_t k = 0; k < entry->noteCount && k < kMaxEntryNotes; ++k) {
            if (!(entry->notes[k].noteWord & kNoteInUse))
                break;
            if (GetNoteId(entry->notes[k]) == noteId) {
                n = k;
                break;
            }
        }
        if (n < 0)
            continue;
        int16_t record[5] = {};
        if (otherSlot && dstStaff != 0) {
            const bool already = IsCrossStaffed(*entry, n);
            entry->flags |= kEntryHasCrossStaffNotes;
            // A note that is already cross-staffed has its record pointed at the new staff, so it
            // does not end up with two. If the bit is set but no record is found, -1 leads to a
            // new one.
            const int16_t incident = already ? FindCrossStaffRecord(entry->entryNumber, noteId, record) : -1;
            if (incident >= 0) {
                record[1] = dstStaff;
                SaveEntryDetailRecord(kCrossStaffNoteTag, entry->entryNumber, incident, record);
            } else {
                const int16_t fresh[5] = {noteId, dstStaff, 0, 0, 0};
                CreateEntryDetailRecord(kCrossStaffNoteTag, entry->entryNumber, fresh);
            }
            entry->notes[n].noteWord |= kNoteCrossStaff;
            changed = true;
        } else if (!otherSlot && IsCrossStaffed(*entry, n)) {
            // The entry's own flag is left set, as other notes of the chord may still be
            // cross-staffed.
            entry->notes[n].noteWord &= ~kNoteCrossStaff;
            const int16_t incident = FindCrossStaffRecord(entry->entryNumber, noteId, record);
            if (incident >= 0)
                DeleteEntryDetailRecord(kCrossStaffNoteTag, entry->entryNumber, incident);
            changed = true;
        }
    }
    if (changed)
        SaveTGF(&frame, srcStaff, source.measure, layer, nullptr, 0, false, false, 0);
    return changed;
}

// Writes a start and a length for each beat, then a row for the measure's end and a terminator.
// Three beats of 1024 in a measure of 3072 give (0, 1024), (1024, 1024), (2048, 1024), (3072,
// INT32_MAX) and (INT32_MAX, 0). The last beat runs to the given duration, whatever its nominal
// length.
void BuildBeatTable(const TIMESIG& timeSig, int32_t measureDuration)
{
    STVLIST<NoteMoverBeat>& table = BeatTable();
    table.SetCount(0);
    const int16_t beats = timeSig.GetBeatCount();
    std::vector<int32_t> starts;
    for (int32_t n = 0; n < beats; ++n)
        starts.push_back(timeSig.GetVduOfBeat(n));
    starts.push_back(measureDuration);
    for (size_t i = 0; i + 1 < starts.size(); ++i)
        table.Add(NoteMoverBeat{starts[i], starts[i + 1] - starts[i]});
    table.Add(NoteMoverBeat{measureDuration, INT32_MAX});
    table.Add(NoteMoverBeat{INT32_MAX, 0});
}

const STVLIST<NoteMoverBeat>& GetBeatTable()
{
    return BeatTable();
}

// Relies on BuildBeatTable having been called for this measure's time signature. A table never
// built has a count of 0, which gives -2 beats and an early return.
void RequantizeLayer(int16_t staff, int16_t measure, int16_t layer, int16_t clef)
{
    const STVLIST<NoteMoverBeat>& table = BeatTable();
    // The table ends with the measure-end row and the terminator row.
    const int32_t beats = table.GetCount() - 2;
    FQ_BEATS* grid = GridBeats();
    if (beats < 1 || !grid || !GridChops())
        return;
    QuantizeSettings& settings = GetQuantizeSettings();
    // The mode is a program-wide setting, borrowed for this pass and put back at the end; a return
    // added in between would leave it at 2.
    const int32_t keptMode = settings.fqMode;
    settings.fqMode = 2;
    int32_t cells = 0;
    // Stops one cell short of the grid's size to leave room for the closing cell. Four beats make
    // six rows, filling cells 0 to 5, and the closing cell is 6.
    for (int32_t i = 0; i < table.GetCount() && cells < kGridBeatCells - 1; ++i, ++cells) {
        NoteMoverBeat row;
        table.GetAt(i, &row);
        grid[cells] = FQ_BEATS{row.start, row.length, 0, 0, 0};
    }
    grid[cells] = FQ_BEATS{INT32_MAX, INT32_MAX, 0, 0, 0};
    GridMeasure() = measure;
    TGRAF frame;
    GFHOLD holder;
    // A layer that has tuplets already (the merge wrote them) is left so:
    // its beats would get a second one.
    if (LoadFrame(frame, staff, measure, layer, &holder) && !HasEntryTuplets(frame, false)) {
        // The beats are divided after the layer's own notes; the beats
        // whose notes are not written plainly then become tuplets.
        CptrList records;
        // Starts at 1 so that the list has one record more than the layer has notes.
        int32_t notes = 1;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            notes += frame.GetEntry(i)->noteCount;
        records.SetCount(notes, true);
        const KeySpec key(staff, measure);
        frame.EntriesToEvents(records, false, &key);
        // The row just after the beats holds the measure's end: with four beats, row 4 starts at
        // the measure's duration.
        records.ApplyBeatGrid(table.GetItems()[beats].start);
        BuildTuplets(frame, clef, staff, measure);
        SaveTGF(&frame, staff, measure, layer, &holder, 0, false, false, 0);
    }
    settings.fqMode = keptMode;
}

// Tells whether there were tuplets at the start, also when it has just removed them. It does not
// stop at the first one, since removal has to reach the rest. An entry numbered 0 has no stored
// tuplets to delete, so just its flag is cleared.
bool HasEntryTuplets(LTGRAF& entries, bool remove)
{
    bool any = false;
    for (int32_t i = 0; i < entries.GetEntryCount(); ++i) {
        TENTRY* entry = entries.GetEntry(i);
        if (!(entry->flags & kEntryStartsTuplet))
            continue;
        any = true;
        if (remove) {
            entry->flags &= ~kEntryStartsTuplet;
            if (entry->entryNumber != 0)
                DeleteEntryTuplets(entry->entryNumber);
        }
    }
    return any;
}

// Strips the rests around the source's music but keeps those between its notes: rest, note, rest,
// note, rest leaves the middle three. A source of rests alone ends up empty.
void TrimRestsAndPlace(int32_t mode, TGRAF& source, TGRAF& destination)
{
    int32_t first = 0;
    while (first < source.GetEntryCount() && !(source.GetEntry(first)->flags & kEntryIsNote))
        ++first;
    int32_t last = source.GetEntryCount() - 1;
    while (last >= first && !(source.GetEntry(last)->flags & kEntryIsNote))
        --last;
    // The tail goes first; removing the leading rests earlier would shift the index of the last
    // note.
    if (last + 1 < source.GetEntryCount())
        source.RemoveEntries(last + 1, source.GetEntryCount() - last - 1);
    if (first > 0)
        source.RemoveEntries(0, first);
    // The part that comes second starts where the first one ends: appending to a destination that
    // lasts 2048 places the source's first note at 2048. An empty first part counts as 0.
    if (mode == kNoteMoverAppend) {
        destination.CalcElapsedAndDurations(0);
        source.CalcElapsedAndDurations(destination.GetEntryCount() > 0 ? destination.GetDuration() : 0);
    } else if (mode == kNoteMoverInsertBefore) {
        source.CalcElapsedAndDurations(0);
        destination.CalcElapsedAndDurations(source.GetEntryCount() > 0 ? source.GetDuration() : 0);
    }
}

// Needs records sorted by start. In a measure of 4096, one from 3072 to 5120 is cut to end at
// 4096, while one that starts at 4096 is cleared and becomes the end of the list, dropping those
// after it. Returns whether anything was cut.
bool ClipRecordsToMeasure(CptrList& list, int32_t measureDuration)
{
    bool clipped = false;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        CPTRRECORD* record = list.At(i);
        if (record->IsTerminator())
            break;
        if (record->start >= measureDuration) {
            record->Clear();
            record->start = INT_MAX;
            record->end = INT_MAX;
            return true;
        }
        if (record->end > measureDuration) {
            record->end = measureDuration;
            clipped = true;
        }
    }
    return clipped;
}

int32_t GetOption203()
{
    return GetProgramOptionValue(kOption203);
}

// A value outside 1 to 7 is stored as 1, not as the nearest limit: both 0 and 8 give 1.
void SetOption203(int32_t value)
{
    SetProgramOptionValue(kOption203, value >= 1 && value <= 7 ? value : 1);
}
