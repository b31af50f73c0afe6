#include "velmar/entry/note_details.h"

#include "velmar/db/record_access_entry_detail.h"
#include "velmar/docfile/database_class_mgr.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/entrydraw/note_alter.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/records/tablature_alter.h"

namespace {

// Entry flags that a note's records stand behind.
constexpr uint32_t kFlagNoteDetails = 0x00400000;
constexpr uint32_t kFlagCrossStaff = 0x00000040;
constexpr uint32_t kFlagDotsAndTies = 0x00001000;
constexpr uint32_t kFlagPerformance = 0x00020000;

// Detail tags of the single-note records this walk knows.
constexpr uint16_t kAccidentalAlterTag = 1007;
constexpr uint16_t kCrossStaffNoteTag = 1036;
constexpr uint16_t kDotOffsetTag = 1037;
constexpr uint16_t kPerformanceDataTag = 1060;
constexpr uint16_t kEntryMarkTag = 1064;
constexpr uint16_t kTieEndAlterTag = 1070;
constexpr uint16_t kTieStartAlterTag = 1071;

// Records that span `span` incidences, one group per note, the note id in
// the first word of each group: the first incident of the note's group, -1
// when it has none.
int16_t FindNoteGroup(uint16_t tag, int32_t entry, int16_t noteId, int16_t span)
{
    int16_t words[5];
    for (int16_t incident = 0; LoadEntryDetailRecord(tag, entry, incident, words, nullptr); incident += span) {
        if (words[0] == noteId)
            return incident;
    }
    return -1;
}

// Deletes the note's group; true when it had one.
bool DeleteNoteGroup(uint16_t tag, int32_t entry, int16_t noteId, int16_t span)
{
    const int16_t incident = FindNoteGroup(tag, entry, noteId, span);
    return incident >= 0 && DeleteEntryDetailRecords(tag, entry, incident, span);
}

void Report(uint32_t* out, uint32_t bits)
{
    if (out)
        *out |= bits;
}

void DeleteNoteTag(uint16_t tag, int32_t entry, int16_t noteId, uint32_t* outFlags, uint16_t* outFlags2)
{
    if (auto* mgr = dynamic_cast<NoteDetailsMgr*>(GetDatabaseClassMgr(tag))) {
        mgr->DeleteForNote(entry, noteId, outFlags, outFlags2);
        return;
    }
    switch (tag) {
    case kAccidentalAlterTag:
        if (DeleteNoteGroup(tag, entry, noteId, 2))
            Report(outFlags, kFlagNoteDetails);
        break;
    case kCrossStaffNoteTag: {
        int16_t record[5];
        const int16_t incident = LoadCrossStaffNote(entry, noteId, record);
        if (incident >= 0 && DeleteEntryDetailRecord(tag, entry, incident))
            Report(outFlags, kFlagCrossStaff);
        break;
    }
    case kDotOffsetTag:
        if (DeleteNoteGroup(tag, entry, noteId, 1))
            Report(outFlags, kFlagDotsAndTies);
        break;
    case kPerformanceDataTag:
        if (DeleteNoteGroup(tag, entry, noteId, 1))
            Report(outFlags, kFlagPerformance);
        break;
    case kEntryMarkTag:
        // A note's entry marks go with the smart shapes attached to it; the
        // engine keeps no smart shapes yet, so there is nothing to delete.
        break;
    case kTabAlterTag:
        if (DeleteTabAlter(entry, noteId))
            Report(outFlags, kFlagNoteDetails);
        break;
    case kTieEndAlterTag:
    case kTieStartAlterTag:
        if (DeleteNoteGroup(tag, entry, noteId, 3))
            Report(outFlags, kFlagDotsAndTies);
        break;
    default:
        break;
    }
}

}  // namespace

void DeleteNoteDetailsByFlags(int32_t entryNumber, int16_t noteId, uint32_t entryFlags, uint16_t flags2,
                              uint32_t* outEntryFlags, uint16_t* outFlags2)
{
    for (const EntryDetailKind* row = GetEntryDetailKinds(); row->entryFlagMask || row->flags2Mask; ++row) {
        if (!(entryFlags & row->entryFlagMask) && !(flags2 & row->flags2Mask))
            continue;
        for (uint16_t tag : row->tags) {
            if (tag == 0)
                break;
            DeleteNoteTag(tag, entryNumber, noteId, outEntryFlags, outFlags2);
        }
    }
}

// ---- The note-detail managers ----------------------------------------------------

void EntryDetailsMgr::DeleteForEntry(int32_t) const {}

void NoteDetailsMgr::DeleteForNote(int32_t, int16_t, uint32_t*, uint16_t*) const {}

void NoteAlterMgr::DeleteForEntry(int32_t entryNumber) const
{
    DeleteEntryNoteAlters(entryNumber);
}

void NoteAlterMgr::DeleteForNote(int32_t entryNumber, int16_t noteId, uint32_t* entryFlags, uint16_t*) const
{
    if (NOTEALTER::DeleteForNote(entryNumber, uint16_t(noteId)))
        Report(entryFlags, kFlagNoteDetails);
}

void NoteCodeMgr::DeleteForEntry(int32_t entryNumber) const
{
    DeleteAllPercNoteCodes(entryNumber);
}

void NoteCodeMgr::DeleteForNote(int32_t entryNumber, int16_t noteId, uint32_t* entryFlags, uint16_t*) const
{
    if (DeletePercNoteCode(entryNumber, uint16_t(noteId)))
        Report(entryFlags, kFlagNoteDetails);
}
