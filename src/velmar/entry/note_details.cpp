/*
 * Deletes the records attached to a single note, either for one tag or for the kinds that two flag
 * words name. DeleteNoteDetailsByFlags walks the table of detail kinds and hands the tags of
 * matching rows to DeleteNoteDetailsOfTag, which prefers the tag's own NoteDetailsMgr and falls
 * back to a switch for tags without one. Deletions that succeed add entry-flag bits to the
 * caller's out word through ReportDetailChange.
 */
#include "velmar/entry/note_details.h"

#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/database_class_mgr.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/entry/dot_offset.h"
#include "velmar/entry/note_alter.h"
#include "velmar/entry/tie_alter.h"
#include "velmar/entry/performance_data.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/records/tablature_alter.h"
#include "velmar/entry/smart_shape.h"

namespace {


void ReportDetailChange(uint32_t* out, uint32_t bits)
{
    // Bits are added, never cleared, so one out word can gather the results of several tags; the
    // caller must give it a starting value before the first call.
    if (out)
        *out |= bits;
}

}  // namespace

void DeleteNoteDetailsOfTag(uint16_t tag, int32_t entry, int16_t noteId, uint32_t* outFlags, uint16_t* outFlags2)
{
    // A manager settles the matter: the switch below is not tried afterwards, even when the
    // manager deleted nothing.
    if (auto* mgr = dynamic_cast<NoteDetailsMgr*>(GetDatabaseClassMgr(tag))) {
        mgr->DeleteForNote(entry, noteId, outFlags, outFlags2);
        return;
    }
    switch (tag) {
    case kAccidentalAlterationTag:
        if (ACCIALTER::DeleteForNote(entry, uint16_t(noteId)))
            ReportDetailChange(outFlags, kEntryHasNoteDetails);
        break;
    case kCrossStaffNoteTag: {
        int16_t record[5];
        // The lookup fills the buffer, but only the incident it returns is used; a negative one
        // means there is nothing to delete or report.
        const int16_t incident = LoadCrossStaffNote(entry, noteId, record);
        if (incident >= 0 && DeleteEntryDetailRecord(tag, entry, incident))
            ReportDetailChange(outFlags, kEntryHasCrossStaffNotes);
        break;
    }
    case kDotOffsetTag: {
        DOTOFFSET offset;
        const int16_t incident = offset.FindForNote(entry, noteId);
        if (incident >= 0 && DeleteEntryDetailRecord(tag, entry, incident))
            ReportDetailChange(outFlags, kEntryHasDotOrTieAlters);
        break;
    }
    case kNoteAlterationTag:
        // Reached only when the tag has no manager of its own.
        if (NOTEALTER::DeleteForNote(entry, uint16_t(noteId)))
            ReportDetailChange(outFlags, kEntryHasNoteDetails);
        break;
    case kPerformanceDataTag: {
        PerformanceData data;
        const int16_t incident = FindNotePerformanceData(&data, entry, noteId);
        if (incident >= 0 && DeletePerformanceData(entry, incident))
            ReportDetailChange(outFlags, kEntryHasPerformanceData);
        break;
    }
    case kSmartShapeEntMarkTag:
        // A note's entry marks go with the smart shapes attached to it.
        DeleteNoteSmartShapes(entry, noteId);
        break;
    case kTabAlterTag:
        if (DeleteTabAlter(entry, noteId))
            ReportDetailChange(outFlags, kEntryHasNoteDetails);
        break;
    case kTieEndAlterTag:
    case kTieStartAlterTag:
        // Both tie tags share one delete function and differ only in the kind passed: the end tag
        // gives kTieAlterKindEnd, the start tag 0.
        if (TIEALTER::DeleteForNote(entry, noteId, tag == kTieEndAlterTag ? kTieAlterKindEnd : 0))
            ReportDetailChange(outFlags, kEntryHasDotOrTieAlters);
        break;
    default:
        break;
    }
}

void DeleteNoteDetailsByFlags(int32_t entryNumber, int16_t noteId, uint32_t entryFlags, uint16_t flags2,
                              uint32_t* outEntryFlags, uint16_t* outFlags2)
{
    // The table ends at a row whose two masks are both 0. One shared bit in either flag word
    // selects a row, and the words are copies, so bits reported during the walk don't change which
    // rows are visited.
    for (const EntryDetailKind* row = GetEntryDetailKinds(); row->entryFlagMask || row->flags2Mask; ++row) {
        if (!(entryFlags & row->entryFlagMask) && !(flags2 & row->flags2Mask))
            continue;
        for (uint16_t tag : row->tags) {
            // A 0 ends a row's tag list early; a full row ends with the array.
            if (tag == 0)
                break;
            DeleteNoteDetailsOfTag(tag, entryNumber, noteId, outEntryFlags, outFlags2);
        }
    }
}

// ---- The note-detail managers ----------------------------------------------------

void EntryDetailsMgr::DeleteForEntry(int32_t) const {}

// Does nothing and reports nothing. A manager that keeps this behaviour leaves its records in
// place, because DeleteNoteDetailsOfTag returns right after calling it.
void NoteDetailsMgr::DeleteForNote(int32_t, int16_t, uint32_t*, uint16_t*) const {}

void NoteAlterMgr::DeleteForEntry(int32_t entryNumber) const
{
    DeleteEntryNoteAlters(entryNumber);
}

void NoteAlterMgr::DeleteForNote(int32_t entryNumber, int16_t noteId, uint32_t* entryFlags, uint16_t*) const
{
    if (NOTEALTER::DeleteForNote(entryNumber, uint16_t(noteId)))
        ReportDetailChange(entryFlags, kEntryHasNoteDetails);
}

void NoteCodeMgr::DeleteForEntry(int32_t entryNumber) const
{
    DeleteAllPercNoteCodes(entryNumber);
}

// kPercussionNoteCodeTag has no case in the switch of DeleteNoteDetailsOfTag, so that function
// reaches a note's percussion code through the manager alone.
void NoteCodeMgr::DeleteForNote(int32_t entryNumber, int16_t noteId, uint32_t* entryFlags, uint16_t*) const
{
    if (DeletePercNoteCode(entryNumber, uint16_t(noteId)))
        ReportDetailChange(entryFlags, kEntryHasNoteDetails);
}
