/*
 * Gives plug-ins the program's region edits: rebeaming, rebarring, measure insertion and deletion,
 * layout, note moving, mass-edit sessions and undo levels. Plug-in structures are translated into
 * the program's own before they are passed on. Two kinds of call keep state between them:
 * SX_SelectNote gathers notes in a shared list that the next SX_NoteMover consumes, and the undo
 * and mass-edit calls come in pairs, a start that opens something and an end or cancel that closes
 * it. Settings changed for the length of one call are put back before it returns.
 */
#include "stv/plugins/plugin_region_edits.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "stv/entrytools/special_tool_handles.h"
#include "stv/pagetools/note_mover.h"
#include "velmar/clip/mass_edit_session.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_refresh_flags.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/entry/deferred_shape_copies.h"
#include "velmar/records/enote.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measures/measure_deletion.h"
#include "velmar/measures/measure_insertion.h"
#include "velmar/measures/rebar_region.h"
#include "velmar/entrydraw/cptr_record.h"
#include "velmar/records/tempo_records.h"
#include "velmar/options/document_options.h"
#include "velmar/playback/midi_expression_range.h"
#include "velmar/layout/page_view_staff_list.h"
#include "velmar/plugins/plugin_call_guard.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"
#include "velmar/util/user_break.h"
#include "velmar/view/selection_list.h"

namespace {

constexpr uint32_t kEntryPercussionFlag = 0x2000;
constexpr int32_t kRegionEndOfMeasure = 0x7FFFFFFF;

// Null and empty differ: null means no list was made since the start or the last completed move,
// while a list that exists but is empty still counts as a choice in SX_NoteMover and marks no
// note.
std::unique_ptr<SelectionList>& PlugInNotes()
{
    static std::unique_ptr<SelectionList> notes;
    return notes;
}

STVMUSICPOINT CellOf(const stvabi::MusicPoint& point)
{
    STVMUSICPOINT cell;
    cell.iuList = point.iuList;
    cell.slot = point.slot;
    cell.measure = point.measure;
    cell.position = 0;
    return cell;
}

// Makes a list current until the end of the scope.
class CurrentSelectionList {
public:
    // The list in force is read in the initializer, before the body replaces it; the destructor
    // depends on that order.
    explicit CurrentSelectionList(SelectionList* list) : previous(GetSelectionList()) { SetSelectionList(list); }
    ~CurrentSelectionList() { SetSelectionList(previous); }
    CurrentSelectionList(const CurrentSelectionList&) = delete;
    CurrentSelectionList& operator=(const CurrentSelectionList&) = delete;

private:
    SelectionList* previous;
};

void AddNoteItem(SelectionList& list, int32_t entryNumber, const ENOTE& note, uint32_t entryFlags, bool takesPart)
{
    SELECTIONS* item = list.AddItems(1);
    if (!item)
        return;
    NoteSelectStuff stuff;
    stuff.note = note;
    stuff.entryFlags = entryFlags;
    // Entry number and note id together identify the note; PlugInSelectionHolds compares this pair
    // and not the pitch.
    item->SetKey(uint32_t(entryNumber));
    item->itemKind = kPlugInNoteSelectionKind;
    item->staffWord = GetNoteId(note);
    item->valid = true;
    item->marked = takesPart;
    item->SetAuxData(stuff);
}

bool PlugInSelectionHolds(const SelectionList& list, int32_t entryNumber, int16_t noteId)
{
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const SELECTIONS* item = const_cast<SelectionList&>(list).GetAt(i);
        const auto* stuff = item ? dynamic_cast<const NoteSelectStuff*>(item->GetAuxData()) : nullptr;
        if (stuff && int32_t(item->GetKey()) == entryNumber && GetNoteId(stuff->note) == noteId)
            return true;
    }
    return false;
}

// The mover's working selection for one layer of the source cell: an item
// for every note, marked when `allNotes` or when the plug-in selected it.
// The mover leaves notes without an item alone, so a note the plug-in did
// not choose is listed unmarked rather than left out.
void BuildWorkingSelection(SelectionList& working, const SelectionList* chosen, int16_t staff, int16_t measure,
                           int16_t layer, bool allNotes)
{
    working.Clear(false);
    TGRAF frame;
    if (!frame.LoadLayer(uint16_t(staff), uint16_t(measure), layer))
        return;
    for (int32_t e = 0; e < frame.GetEntryCount(); ++e) {
        const TENTRY& entry = *frame.GetEntry(e);
        for (int16_t n = 0; n < entry.noteCount && n < kMaxEntryNotes; ++n) {
            const bool takesPart =
                allNotes || (chosen && PlugInSelectionHolds(*chosen, entry.entryNumber, GetNoteId(entry.notes[n])));
            AddNoteItem(working, entry.entryNumber, entry.notes[n], entry.flags & kEntryPercussionFlag, takesPart);
        }
    }
}

// Leaving and re-entering the tool resets the editor's state once the
// plug-in's own undo levels are all closed.
void RefreshAfterLastLevel()
{
    if (GetCurrentUndoTransaction() != 0)
        return;
    BeginPlugInEditSession(false);
    EndPlugInEditSession(false);
}

}  // namespace

EREGION PlugInRegion(const STVREGION& region)
{
    EREGION out;
    static_cast<STVREGION&>(out) = region;
    out.horzAnchor = kRegionAnchorNone;
    out.vertAnchor = kRegionAnchorNone;
    return out;
}

// The list stays owned here. The pointer is null until a note is selected and dies when
// SX_NoteMover finishes a move, so it must not be kept across calls.
SelectionList* GetPlugInNoteSelection()
{
    return PlugInNotes().get();
}

extern "C" {

STVHOST_API int16_t SX_RebeamRegion(const STVREGION* region, const int16_t* beamTimeSig, uint32_t)
{
    PlugInApiGuard guard(true);
    if (!region)
        return 0;
    return RebeamRegion(PlugInRegion(*region), beamTimeSig) ? 1 : 0;
}

STVHOST_API int16_t SX_RebarRegion(const STVREGION* region, int16_t option, int16_t rebeam,
                                   int16_t fillEmpty, int16_t accidentals, uint32_t)
{
    PlugInApiGuard guard(true);
    if (!region)
        return 0;
    RebarOptions options;
    options.stopFlags = uint16_t(option);
    options.rebeam = rebeam != 0;
    options.fillEmptyMeasures = fillEmpty != 0;
    options.reduceOption1 = true;
    options.reduceOption2 = true;
    options.recalculateAccidentals = accidentals != 0;
    options.trackClefs = true;
    options.keepOverfullMeasures = false;
    options.wholeRestRule = true;
    options.keepBeatItems = 1;
    options.reduceOption3 = false;
    // Every layer is rebarred, whatever the view shows.
    const bool activeOnly = GetShowActiveLayerOnly();
    SetShowActiveLayerOnly(false);
    EREGION work = PlugInRegion(*region);
    const bool done = RebarRegion(work, options);
    SetShowActiveLayerOnly(activeOnly);
    return done ? 1 : 0;
}

STVHOST_API int16_t SX_InsertMeasures(int16_t position, int16_t count, int16_t updateLayout,
                                      uint32_t interfaceVersion)
{
    if (interfaceVersion < kPlugInMeasureEditsVersion)
        return 0;
    PlugInApiGuard guard(true);
    // Position 0 appends: with 20 measures in the piece the new ones go before measure 21, which
    // does not exist yet.
    const int16_t before = position == 0 ? int16_t(GetMeasureCount() + 1) : position;
    return InsertMeasures(count, before, updateLayout != 0) ? 1 : 0;
}

STVHOST_API int16_t SX_DeleteMeasures(int16_t first, int16_t count, int16_t updateLayout, uint32_t interfaceVersion)
{
    if (interfaceVersion < kPlugInMeasureEditsVersion)
        return 0;
    PlugInApiGuard guard(true);
    if (first <= 0 || count <= 0)
        return 0;
    EREGION region;
    // All slots of list 0, from the start of the first measure to the end of the last. The last is
    // inclusive: first 5 and count 3 give measures 5 to 7.
    region.start = {0, 1, first, 0};
    region.end = {0, CountInstSlots(0, -1), int16_t(first + count - 1), kRegionEndOfMeasure};
    return DeleteMeasures(region, nullptr, updateLayout != 0) ? 1 : 0;
}

STVHOST_API void SX_UpdateLayout(int16_t firstMeasure, int16_t force, uint32_t)
{
    PlugInApiGuard guard(true);
    // Read before the force branch clears it. The restore at the end then suits both cases:
    // without force it writes back the value read here.
    const uint8_t keptLocks = GetProgramOption(kOptionKeepMeasureLocks);
    if (force)
        SetProgramOption(kOptionKeepMeasureLocks, 0);
    UpdateLayout(GetScoreSpecialStaffFlag(), firstMeasure, false, -1, true, true, false);
    SetProgramOption(kOptionKeepMeasureLocks, keptLocks);
}

STVHOST_API void SX_NoteMover(const stvabi::MusicPoint* source, const stvabi::MusicPoint* destination, int16_t mode,
                              int16_t layer, int16_t allNotes, uint32_t)
{
    PlugInApiGuard guard(true);
    const int16_t sourceStaff = source ? GetInstFromSlot(source->iuList, source->slot) : 0;
    const int16_t destinationStaff = destination ? GetInstFromSlot(destination->iuList, destination->slot) : 0;
    // The order of the tests matters: a null point yields staff 0 and stops here before the lists
    // are set up or the points are dereferenced. A refused move also leaves the plug-in's chosen
    // notes in place for another try.
    if (sourceStaff <= 0 || destinationStaff <= 0 || !InitTranscriptionLists()) {
        ClearCurERegion();
        return;
    }
    const STVMUSICPOINT from = CellOf(*source);
    const STVMUSICPOINT to = CellOf(*destination);
    SelectionList working;
    {
        // The working list is current just inside this block. The block ends after the deferred
        // updates, so the list that was current before is back for the clean-up below.
        const CurrentSelectionList current(&working);
        SetCurERegionSlots(source->iuList, source->slot, source->measure, 0, source->slot, source->measure,
                           kRegionEndOfMeasure);
        int32_t moverMode = mode;
        // A merge mode is kept when the destination has a GFHOLD; without one the mode drops by
        // one. This relies on each merge mode being numbered directly above the mode that replaces
        // it.
        if ((moverMode == kNoteMoverCopyMerge || moverMode == kNoteMoverMoveMerge) &&
            !GFHOLDExists(uint16_t(destinationStaff), uint16_t(destination->measure)))
            moverMode -= 1;
        const SelectionList* chosen = PlugInNotes().get();
        BeginDeferredEntryUpdates();
        for (int16_t l = 0; l < kLayerCount; ++l) {
            // With a bit of kPlugInEveryOne set all layers pass, so a layer of -1 selects all of
            // them; otherwise the number must match, and one out of range moves nothing.
            if (!(uint16_t(layer) & kPlugInEveryOne) && l != layer)
                continue;
            // For an ordinary move the list matters when the plug-in chose notes and did not ask
            // for all. The cross-staff call takes no all-notes argument, so for it the list is
            // built in either case and the marks carry that wish.
            if ((allNotes == 0 && chosen) || moverMode == kNoteMoverCrossStaff)
                BuildWorkingSelection(working, chosen, sourceStaff, source->measure, l, allNotes != 0);
            if (moverMode == kNoteMoverCrossStaff)
                CrossStaffNotesInLayer(from, to, l);
            else
                MoveNotesInLayer(from, to, moverMode, allNotes != 0, l);
        }
        EndDeferredEntryUpdates();
    }
    PlugInNotes().reset();
    ClearTranscriptionLists();
    UpdateLyricSmartShapes(true, true, 0, false, false);
    ClearCurERegion();
}

STVHOST_API void SX_SelectNote(const stvabi::EXENTRY* entry, int16_t noteIndex, uint32_t)
{
    PlugInApiGuard guard(true);
    std::unique_ptr<SelectionList>& notes = PlugInNotes();
    if (!entry) {
        // A null entry clears the list but keeps the object, made current first because
        // ClearSelections is given no list.
        if (notes) {
            const CurrentSelectionList current(notes.get());
            ClearSelections(false);
        }
        return;
    }
    if (entry->entnum == 0)
        return;
    if (!notes)
        notes = std::make_unique<SelectionList>();
    const CurrentSelectionList current(notes.get());
    const int16_t count = std::min<int16_t>(int16_t(entry->numNotes), int16_t(stvabi::kNoteSlots));
    for (int16_t i = 0; i < count; ++i) {
        if (!(uint16_t(noteIndex) & kPlugInEveryOne) && i != noteIndex)
            continue;
        const stvabi::EXNOTE& slot = entry->notes[i];
        ENOTE note{0, 0};
        SetPitchWordFromMidiKey(&note, slot.tcd, slot.alteration, false, nullptr);
        // The id bits are taken out of the flags and replaced by the low 5 bits of noteID, placed
        // at bit 16: an id of 3 gives 0x30000, and 33 gives 0x10000 because it wraps to 1.
        note.noteWord = (slot.flag & ~uint32_t(kNoteIdMask)) | ((uint32_t(slot.noteID) & 0x1F) << 16);
        AddNoteItem(*notes, entry->entnum, note, entry->ef & kEntryPercussionFlag, true);
    }
}

// The plug-in holds the returned session and must hand it to SX_EndMassEdit once, which deletes
// it. A null region starts a session without one.
STVHOST_API MassEditSession* SX_StartMassEdit(const STVREGION* region, int16_t total, uint32_t)
{
    PlugInApiGuard guard(true);
    auto* session = new MassEditSession;
    if (region) {
        const EREGION work = PlugInRegion(*region);
        session->Begin(&work, total);
    } else {
        session->Begin(nullptr, total);
    }
    return session;
}

STVHOST_API void SX_EndMassEdit(MassEditSession* session, int16_t cancelled, uint32_t)
{
    PlugInApiGuard guard(false);
    if (!session)
        return;
    session->End(cancelled == 0);
    delete session;
    if (cancelled)
        RestartPlugInUndo();
}

STVHOST_API int16_t SX_MassEditProgress(MassEditSession* session, int16_t steps, int16_t staff, uint16_t measure,
                                        int16_t layer, uint32_t)
{
    PlugInApiGuard guard(false);
    if (!session)
        return 1;
    return session->Step(kBreakOnKey, steps, staff, measure, layer < 0 ? -1 : layer) ? 1 : 0;
}

STVHOST_API int16_t SX_StartStavioEdit(const char* undoText, uint32_t)
{
    // Options are saved when the outermost level opens, and SX_EndStavioEdit reloads them when it
    // closes; inner levels leave them alone.
    if (GetCurrentUndoTransaction() == 0)
        SaveDocumentOptions();
    return StartUndoEdit(0, 0, 0, nullptr, 0, undoText) != 0 ? 1 : 0;
}

STVHOST_API int16_t SX_EndStavioEdit(uint32_t)
{
    if (GetCurrentUndoTransaction() != 0) {
        SpecialEditUndoRecord record;
        record.kind = 1;
        record.AddToCurrentTransaction();
    }
    const bool closed = EndUndoEdit(1, 0);
    // Asked again after the close: with two levels open, the first end leaves the transaction
    // standing and skips the refresh and the reload; the second end runs both.
    if (GetCurrentUndoTransaction() == 0) {
        RefreshAfterLastLevel();
        LoadDocumentOptions();
    }
    return closed ? 1 : 0;
}

STVHOST_API int16_t SX_CancelStavioEdit(uint32_t)
{
    CancelUndoEdit();
    RefreshAfterLastLevel();
    return 1;
}

STVHOST_API int16_t SX_DeleteMidiExpressions(int16_t measure, int16_t staff, uint32_t)
{
    // The helper takes the staff first, the reverse of this export's order; the range spans the
    // whole measure.
    DeleteMidiExpressionsInRange(staff, measure, 0, kRegionEndOfMeasure);
    return 1;
}

STVHOST_API int16_t SX_DeleteTempoRecords(int16_t measure, uint32_t)
{
    if (measure != 0)
        DeleteTempoRecords(measure);
    else
        DeleteAllTempoRecords();
    return 1;
}

}  // extern "C"
