/*
 * Edits one frame of entries in a dialog, field by field and bit by bit. RunFrameInspector loads
 * the frame into a FrameInspectorRecord, which reaches the dialog procedure as its data pointer.
 * The Show functions copy the entry and note at the record's two indexes into the controls, the
 * Store functions copy the controls back, and a step to another entry or note stores before it
 * moves. OK saves the whole frame. Two pieces of state live outside the record: g_undoOpen, which
 * tells whether an undo level is open, and the percussion staff mode, which is put back after use.
 */
#include "stv/dialogs/frame_inspector.h"

#include "stv/dialogs/duration_dialog.h"
#include "stv/ui/dialog_check_boxes.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/frame_record.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/services/view_services.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/layers.h"
#include "win32/winuser.h"
#include "velmar/records/entry_flags.h"

namespace {

// Set by OpenUndoLevel and cleared by OK and Cancel, so a level is ended or cancelled once. It is
// a single flag for the whole program, which allows for one inspector at a time.
bool g_undoOpen = false;

constexpr int16_t kDefaultInspectorDuration = 1024;
// Items the inspector does without.
constexpr int kRemovedItems[] = {13, 14, 15, 290, 300, 310};

// Has to agree with kInspectorUnshownEntryBits: both name bits 27 to 25, 18, 16, 9 and 5.
// ShowEntry and StoreEntry both ask here, so neither touches a box that does not exist.
bool EntryBitHasBox(int bit)
{
    return !((bit >= 25 && bit <= 27) || bit == 18 || bit == 16 || bit == 9 || bit == 5);
}

int EntryBox(int bit)
{
    // Box numbers run against bit numbers: bit 31 has box 100 and bit 0 has box 131.
    return kInspectorEntryFlagBase - bit;
}

// The number of entries offered: the frame's entries without its end entry.
int32_t OfferedEntries(const FrameInspectorRecord& r)
{
    const int32_t count = r.frame.GetEntryCount();
    // A count of 5 offers 4 entries, at indexes 0 to 3. An empty frame gives 0 rather than -1.
    return count > 0 ? count - 1 : 0;
}

TENTRY* CurrentEntry(FrameInspectorRecord& r)
{
    // The bound is the full count, end entry included, unlike OfferedEntries. An index outside it
    // gives null, which callers must test for.
    if (r.entryIndex < 0 || r.entryIndex >= r.frame.GetEntryCount())
        return nullptr;
    return r.frame.GetEntry(r.entryIndex);
}

PitchContext ContextFor(const FrameInspectorRecord& r, const KeySpec& key, const TENTRY& entry)
{
    // The context is given the address of the key, so the KeySpec has to outlive it. Callers keep
    // it in a named local for that reason.
    PitchContext context(&key, entry);
    context.percussion = r.percussion;
    context.staff = r.staff;
    context.measure = r.measure;
    return context;
}

void ShowNote(HWND dialog, FrameInspectorRecord& r)
{
    SetDlgItemShort(dialog, kInspectorNoteIndexField, r.noteIndex);
    TENTRY* entry = CurrentEntry(r);
    // Without an entry, or with an index outside the note slots, an all-zero note is shown, so no
    // values of an earlier note stay in the controls.
    const ENOTE note = entry && r.noteIndex >= 0 && r.noteIndex < kMaxEntryNotes ? entry->notes[r.noteIndex]
                                                                                  : ENOTE{0, 0};
    SetDlgItemShort(dialog, kInspectorNoteIdField, int16_t((note.noteWord & kNoteIdMask) >> 16));
    int16_t alteration = 0;
    int16_t key = 0;
    if (entry) {
        const KeySpec keySpec(r.staff, r.measure);
        const PitchContext context = ContextFor(r, keySpec, *entry);
        // The conversion reads the pitch word as it stands off the percussion mode.
        const bool percussionMode = SetPercussionStaffMode(false);
        key = ConvertNoteWithPitchContext(note, context, &alteration);
        // SetPercussionStaffMode returned the earlier mode, and it is put back at once so that
        // code outside this conversion does not see the change.
        SetPercussionStaffMode(percussionMode);
    }
    SetDlgItemShort(dialog, kInspectorNoteKeyField, key);
    SetDlgItemShort(dialog, kInspectorNoteAlterationField, alteration);
    for (int i = 0; i < 8; ++i)
        SetDlgItemChecked(dialog, kInspectorFirstNoteBitBox + i, (note.noteWord & (1u << (31 - i))) != 0);
    SetDlgItemChecked(dialog, kInspectorNoteBit1, (note.noteWord & 0x2u) != 0);
    SetDlgItemChecked(dialog, kInspectorNoteBit23, (note.noteWord & 0x00800000u) != 0);
    // These two boxes are checked when their bit is clear, and StoreNote reverses the test in the
    // same way. Changing one side alone would flip the bits at each store.
    SetDlgItemChecked(dialog, kInspectorNoteBit22Clear, (note.noteWord & 0x00400000u) == 0);
    SetDlgItemChecked(dialog, kInspectorNoteBit21Clear, (note.noteWord & 0x00200000u) == 0);
    const int16_t notes = entry ? entry->noteCount : 0;
    EnableDlgItemIf(dialog, kInspectorPreviousNote, r.noteIndex > 0);
    EnableDlgItemIf(dialog, kInspectorNextNote, r.noteIndex < notes - 1);
}

void ShowEntry(HWND dialog, FrameInspectorRecord& r)
{
    const TENTRY* entry = CurrentEntry(r);
    const TENTRY empty;
    // A default entry fills the controls when none is current, so the lines below need no null
    // test.
    const TENTRY& e = entry ? *entry : empty;
    SetDlgItemLong(dialog, kInspectorEntryNumberField, e.entryNumber);
    SetDlgItemShort(dialog, kInspectorEntryIndexField, r.entryIndex);
    SetDlgItemLong(dialog, kInspectorDurationField, e.notatedDuration);
    SetDlgItemMeasurementShort(dialog, kInspectorPositionField, e.posOffset, 0);
    for (int bit = 0; bit < 32; ++bit) {
        if (EntryBitHasBox(bit))
            SetDlgItemChecked(dialog, EntryBox(bit), (e.flags & (1u << bit)) != 0);
    }
    SetDlgItemChecked(dialog, kInspectorFlags2Bit6Clear, (e.flags2 & kEntryFlags2NoLedgerLines) == 0);
    SetDlgItemChecked(dialog, kInspectorFlags2Bit5, (e.flags2 & kEntryFlags2HasEntryMarks) != 0);
    SetDlgItemChecked(dialog, kInspectorFlags2Bit9, (e.flags2 & kEntryFlags2FlatBeam) != 0);
    SetDlgItemChecked(dialog, kInspectorFlags2Bit8, (e.flags2 & kEntryFlags2GraceSlash) != 0);
    SetDlgItemChecked(dialog, kInspectorFlags2Bit10Clear, (e.flags2 & kEntryFlags2Silent) == 0);
    SetDlgItemChecked(dialog, kInspectorFlags2Bit11Clear, (e.flags2 & kEntryFlags2TakesNoSpacing) == 0);
    SetDlgItemChecked(dialog, kInspectorFlags2Bit12, (e.flags2 & kEntryFlags2BeamBreakLocked) != 0);
    EnableDlgItemIf(dialog, kInspectorPreviousEntry, r.entryIndex > 0);
    EnableDlgItemIf(dialog, kInspectorNextEntry, r.entryIndex < OfferedEntries(r) - 1);
    ShowNote(dialog, r);
}

void StoreNote(HWND dialog, FrameInspectorRecord& r)
{
    TENTRY* entry = CurrentEntry(r);
    if (!entry || r.noteIndex < 0 || r.noteIndex >= kMaxEntryNotes)
        return;
    ENOTE& note = entry->notes[r.noteIndex];
    // The note word is rebuilt from zero, so a bit without a control is lost. The id field
    // supplies the upper half: 5 becomes 0x00050000 before the mask cuts it to the id bits, which
    // keeps a large id from spilling into the flags.
    uint32_t word = (uint32_t(GetDlgItemShort(dialog, kInspectorNoteIdField)) << 16) & kNoteIdMask;
    for (int i = 0; i < 8; ++i) {
        if (IsDlgItemChecked(dialog, kInspectorFirstNoteBitBox + i))
            word |= 1u << (31 - i);
    }
    if (IsDlgItemChecked(dialog, kInspectorNoteBit1))
        word |= 0x2u;
    if (IsDlgItemChecked(dialog, kInspectorNoteBit23))
        word |= 0x00800000u;
    if (!IsDlgItemChecked(dialog, kInspectorNoteBit22Clear))
        word |= 0x00400000u;
    if (!IsDlgItemChecked(dialog, kInspectorNoteBit21Clear))
        word |= 0x00200000u;
    note.noteWord = word;
    // Does the reverse of the conversion in ShowNote: the key and alteration fields become the
    // note's pitch. The flags and id are already in place by then.
    SetPitchWordFromMidiKey(&note, GetDlgItemShort(dialog, kInspectorNoteKeyField),
                            GetDlgItemShort(dialog, kInspectorNoteAlterationField), r.percussion, nullptr);
}

void StoreEntry(HWND dialog, FrameInspectorRecord& r)
{
    TENTRY* entry = CurrentEntry(r);
    if (!entry)
        return;
    const int32_t duration = GetDlgItemLong(dialog, kInspectorDurationField);
    // The test is made on the value cut to 16 bits. Both 0 and 40000, which turns into -25536, are
    // therefore stored as 1024, and the entry never gets a zero or negative duration.
    entry->notatedDuration = int16_t(duration) <= 0 ? kDefaultInspectorDuration : int16_t(duration);
    entry->posOffset = GetDlgItemMeasurementShort(dialog, kInspectorPositionField, 0);
    uint32_t flags = 0;
    for (int bit = 0; bit < 32; ++bit) {
        if (EntryBitHasBox(bit) && IsDlgItemChecked(dialog, EntryBox(bit)))
            flags |= 1u << bit;
    }
    entry->flags = flags;
    // Rebuilt from zero like the flags above: bits 5, 6 and 8 to 12 have boxes, and the rest end
    // up clear. Bits 6, 10 and 11 have reversed boxes, as in ShowEntry.
    uint16_t flags2 = 0;
    if (!IsDlgItemChecked(dialog, kInspectorFlags2Bit6Clear))
        flags2 |= 0x0040;
    if (IsDlgItemChecked(dialog, kInspectorFlags2Bit5))
        flags2 |= 0x0020;
    if (IsDlgItemChecked(dialog, kInspectorFlags2Bit9))
        flags2 |= 0x0200;
    if (IsDlgItemChecked(dialog, kInspectorFlags2Bit8))
        flags2 |= 0x0100;
    if (!IsDlgItemChecked(dialog, kInspectorFlags2Bit10Clear))
        flags2 |= 0x0400;
    if (!IsDlgItemChecked(dialog, kInspectorFlags2Bit11Clear))
        flags2 |= 0x0800;
    if (IsDlgItemChecked(dialog, kInspectorFlags2Bit12))
        flags2 |= 0x1000;
    entry->flags2 = flags2;
    // The count is taken from the slots themselves, so a note whose bits were just edited is
    // counted or dropped here. It has to be right before the notes are sorted and given ids.
    entry->noteCount = entry->FirstClearNoteSlot();
    const KeySpec keySpec(r.staff, r.measure);
    entry->SortNotes(ContextFor(r, keySpec, *entry));
    entry->AssignNoteIds(false, &keySpec);
}

void OpenUndoLevel()
{
    // Several deletions and the final save share one level: the first call opens it and later
    // calls do nothing.
    if (g_undoOpen)
        return;
    StartUndoEdit(kFrameInspectorUndoId, 0, 0, nullptr, 0, nullptr);
    g_undoOpen = true;
}

void Init(HWND dialog, FrameInspectorRecord& r)
{
    FrameRecord range;
    if (LoadFrameRecord(&range, r.frameId, 0, nullptr)) {
        // When the record at index 0 is marked as a header, the entry range is read from the one
        // at index 1. The two range fields are for display; nothing here reads them back.
        if (range.flags & kFrameRecordHeader)
            LoadFrameRecord(&range, r.frameId, 1, nullptr);
        SetDlgItemLong(dialog, kInspectorFirstEntryField, range.firstEntry);
        SetDlgItemLong(dialog, kInspectorLastEntryField, range.lastEntry);
    }
    r.entryIndex = 0;
    r.noteIndex = 0;
    SetDlgItemUShort(dialog, kInspectorFrameIdField, r.frameId);
    for (int item : kRemovedItems)
        DestroyDlgItem(dialog, item);
    ShowEntry(dialog, r);
}

void StoreBoth(HWND dialog, FrameInspectorRecord& r)
{
    // The note has to be stored first. StoreEntry recounts and sorts the notes, so afterwards
    // noteIndex may point at a different note, and the controls would be written over the wrong
    // one.
    StoreNote(dialog, r);
    StoreEntry(dialog, r);
}

}  // namespace

bool FrameInspectorUndoOpen()
{
    return g_undoOpen;
}

INT_PTR FrameInspectorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data)
{
    auto* r = static_cast<FrameInspectorRecord*>(data);
    if (message == WM_INITDIALOG) {
        Init(dialog, *r);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    TENTRY* entry = CurrentEntry(*r);
    switch (LOWORD(wParam)) {
    case IDOK:
        StoreBoth(dialog, *r);
        // Opened before the save so that the written frame belongs to the edit. If a deletion has
        // already opened the level, the save joins it and both are undone together.
        OpenUndoLevel();
        SaveTGF(&r->frame, r->staff, r->measure, r->layer, nullptr, 0, false, false, 0);
        EndUndoEdit(0, 0);
        g_undoOpen = false;
        UpdateDocumentViews(0);
        EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        // The level exists only if an entry was deleted. Otherwise there is nothing of the
        // inspector's own to cancel, and the edits in the record are simply dropped.
        if (g_undoOpen) {
            CancelUndoEdit();
            g_undoOpen = false;
        }
        EndDialogBool(dialog, 0);
        return TRUE;
    case kInspectorNumberListButton:
        // The duration picked from the note values; Cancel answers 0.
        if (const int32_t duration = DoDurationDialog(dialog, GetDlgItemLong(dialog, kInspectorDurationField)))
            SetDlgItemLong(dialog, kInspectorDurationField, duration);
        return TRUE;
    case kInspectorNextEntry:
        // The count test keeps the step off the end entry. The valid flag is read from the entry
        // as last stored, since the boxes are not copied back until the next line.
        if (entry && r->entryIndex < OfferedEntries(*r) - 1 && (entry->flags & kEntryValid)) {
            StoreBoth(dialog, *r);
            ++r->entryIndex;
            r->noteIndex = 0;
            ShowEntry(dialog, *r);
        }
        return TRUE;
    case kInspectorPreviousEntry:
        if (r->entryIndex > 0) {
            StoreBoth(dialog, *r);
            --r->entryIndex;
            r->noteIndex = 0;
            ShowEntry(dialog, *r);
        }
        return TRUE;
    case kInspectorInsertEntry:
        StoreBoth(dialog, *r);
        // The insertion may give back no entry, so the flag is set only on one that came back.
        // Without it, the next-entry step would refuse to move on from the new entry.
        if (TENTRY* inserted = r->frame.InsertEntryAt(r->entryIndex))
            inserted->flags |= kEntryValid;
        r->noteIndex = 0;
        ShowEntry(dialog, *r);
        return TRUE;
    case kInspectorDeleteEntry:
        StoreBoth(dialog, *r);
        // The deletion reaches the stored entries at once: Cancel undoes it.
        OpenUndoLevel();
        r->frame.DeleteEntry(r->entryIndex, true, true, false);
        // Deleting the last offered entry leaves the index one too high. With 4 offered and index
        // 3 deleted, 3 remain and the index drops to 2; when none remain it becomes 0.
        if (r->entryIndex > 0 && r->entryIndex >= OfferedEntries(*r))
            r->entryIndex = int16_t(OfferedEntries(*r) > 0 ? OfferedEntries(*r) - 1 : 0);
        r->noteIndex = 0;
        ShowEntry(dialog, *r);
        return TRUE;
    case kInspectorNextNote:
        // The current slot must be in use before moving on, and the limit of 10 keeps the index
        // from passing 11.
        if (entry && r->noteIndex <= 10 && (entry->notes[r->noteIndex].noteWord & kNoteInUse)) {
            StoreNote(dialog, *r);
            ++r->noteIndex;
            ShowNote(dialog, *r);
        }
        return TRUE;
    case kInspectorPreviousNote:
        if (r->noteIndex > 0) {
            StoreNote(dialog, *r);
            --r->noteIndex;
            ShowNote(dialog, *r);
        }
        return TRUE;
    case kInspectorInsertNote:
        StoreNote(dialog, *r);
        // InsertNote works on the same entry that StoreNote has just written, so the edits on
        // screen are kept before slots change.
        if (entry)
            entry->InsertNote(r->noteIndex);
        ShowNote(dialog, *r);
        return TRUE;
    case kInspectorDeleteNote:
        StoreNote(dialog, *r);
        if (entry && r->noteIndex < entry->noteCount)
            entry->DeleteNote(r->noteIndex, true, false);
        ShowNote(dialog, *r);
        return TRUE;
    default:
        return FALSE;
    }
}

bool RunFrameInspector(HWND parent, int16_t staff, int16_t measure)
{
    // The caller's mode is saved before the map is prepared, and r.percussion is read after it.
    // The two can differ: one is put back at the end, the other describes this staff.
    const bool percussionMode = IsPercussionStaffMode();
    PreparePercussionMapForStaff(staff, measure, 0);
    FrameInspectorRecord r;
    r.staff = staff;
    r.measure = measure;
    r.layer = GetCurrentLayer();
    r.percussion = IsPercussionStaffMode();
    StaffSpec spec;
    if (spec.LoadStaff(staff))
        r.notationKind = spec.GetNotationStyle();
    r.frameId = r.frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), r.layer, false, nullptr, r.percussion,
                                       false, nullptr);
    // A frame id of 0 leaves nothing to edit, so no dialog opens. The mode still has to be put
    // back on this way out.
    if (r.frameId == 0) {
        SetPercussionStaffMode(percussionMode);
        return false;
    }
    // A flag left set would make OpenUndoLevel skip its start, and OK would then end a level that
    // this dialog had never opened.
    g_undoOpen = false;
    const bool ok = RunDialogBoxBool(kFrameInspectorDialog, FrameInspectorProc, parent, &r, nullptr);
    SetPercussionStaffMode(percussionMode);
    return ok;
}
