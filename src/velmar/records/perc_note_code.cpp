/*
 * Loads, saves, walks and deletes the percussion note codes attached to an entry, on top of the
 * shared entry detail functions. A code is reached either by note id, which is matched against the
 * stored records, or directly by incident. Saving by note relies on the noteID inside the record,
 * so it must be set beforehand.
 */
#include "velmar/records/perc_note_code.h"

#include "velmar/db/record_access_entry_detail.h"

PercNoteCode::PercNoteCode(int32_t entry, uint16_t noteId)
{
    Load(entry, noteId);
}

int16_t PercNoteCode::Load(int32_t entry, uint16_t noteId)
{
    const int16_t incident = FindNoteDetail(kPercNoteCodeTag, entry, int16_t(noteId), this, nullptr);
    // The note id survives a failed search, so the record can be given a type and saved for the
    // same note.
    if (incident < 0)
        Reset(noteId);
    return incident;
}

bool PercNoteCode::LoadByIncident(int32_t entry, int16_t incident)
{
    return LoadForEntry(entry, incident);
}

bool PercNoteCode::LoadOrReset(int32_t entry, int16_t incident)
{
    if (LoadByIncident(entry, incident))
        return true;
    Reset(0);
    return false;
}

void PercNoteCode::Reset(uint16_t noteId)
{
    // Clear comes first, since it would otherwise wipe the note id.
    Clear();
    noteID = noteId;
}

int16_t SavePercNoteCode(const PercNoteCode& record, int32_t entry)
{
    return SaveNoteDetail(kPercNoteCodeTag, entry, int16_t(record.noteID), &record);
}

int16_t SavePercNoteCodeAt(const PercNoteCode& record, int32_t entry, int16_t incident)
{
    return record.SaveForEntry(entry, IsAppendIncident(incident) ? kAppendIncident : incident);
}

int16_t SavePercNoteCodeForNote(PercNoteCode& record, int32_t entry, uint16_t noteId)
{
    record.noteID = noteId;
    return SavePercNoteCode(record, entry);
}

bool PercNoteCodeExists(int32_t entry)
{
    // Tests incident 0 only, so it answers for the entry and not for a particular note.
    return EntryDetailRecordExists(kPercNoteCodeTag, entry, 0);
}

bool NoteHasPercNoteCode(int32_t entry, uint16_t noteId)
{
    return NoteDetailExists(kPercNoteCodeTag, entry, int16_t(noteId));
}

bool DeleteAllPercNoteCodes(int32_t entry)
{
    return DeleteAllEntryDetailRecords(kPercNoteCodeTag, entry);
}

bool DeletePercNoteCode(int32_t entry, uint16_t noteId)
{
    return DeleteNoteDetail(kPercNoteCodeTag, entry, int16_t(noteId));
}

bool DeletePercNoteCodeAt(int32_t entry, int16_t incident)
{
    if (!EntryDetailRecordExists(kPercNoteCodeTag, entry, incident))
        return false;
    return DeleteEntryDetailRecord(kPercNoteCodeTag, entry, incident);
}

bool NextPercNoteCodeIncident(int32_t entry, int16_t* index)
{
    if (!index)
        return false;
    const int16_t count = CountEntryDetailIncidents(kPercNoteCodeTag, entry);
    // Start with -1 to get incident 0: with two incidents the calls give 0, 1, then false with the
    // index back at -1, ready for another walk.
    if (*index + 1 < count) {
        ++*index;
        return true;
    }
    *index = -1;
    return false;
}

bool NextPercNoteCode(int32_t* entry, int16_t* incident)
{
    if (!entry || !incident)
        return false;
    DetailRecKey key;
    // For entry 0 the key stays as constructed and the incoming incident is ignored.
    if (*entry != 0) {
        key.tag = kPercNoteCodeTag;
        key.cmp1 = EntryCmp1(*entry);
        key.cmp2 = EntryCmp2(*entry);
        key.incident = *incident;
    }
    // At the end both arguments keep their last values, so the return value alone tells the caller
    // to stop.
    if (!key.NextEntryDetail(kPercNoteCodeTag))
        return false;
    *entry = EntryFromCmpers(key.cmp1, key.cmp2);
    *incident = key.incident;
    return true;
}

bool CopyPercNoteCodes(int32_t fromEntry, int32_t toEntry)
{
    return CopyEntryDetails(kPercNoteCodeTag, fromEntry, toEntry);
}

bool ReplacePercNoteCodes(int32_t fromEntry, int32_t toEntry)
{
    return ReplaceEntryDetails(kPercNoteCodeTag, fromEntry, toEntry);
}

bool MovePercNoteCodes(int32_t fromEntry, int32_t toEntry)
{
    return MoveEntryDetails(kPercNoteCodeTag, fromEntry, toEntry);
}

bool MovePercNoteCodesReplacing(int32_t fromEntry, int32_t toEntry)
{
    return MoveEntryDetailsReplacing(kPercNoteCodeTag, fromEntry, toEntry);
}
