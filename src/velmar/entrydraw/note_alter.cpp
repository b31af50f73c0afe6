#include "velmar/entrydraw/note_alter.h"

#include "stv/parts/part_id_walk.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_entry_detail.h"

namespace {

constexpr UnlinkGroups kNoteAlterGroups{10, 0, 4, kNoteAlterEnharmonic};

}  // namespace

const UnlinkGroups* NoteAlterPayload::GetUnlinkGroups()
{
    return &kNoteAlterGroups;
}

int16_t NOTEALTER::SaveForNote(int32_t entryNumber, bool scoreAndParts)
{
    NOTEALTER stored;
    return SaveAtIndex(entryNumber, stored.FindForNote(entryNumber, noteID), scoreAndParts);
}

int16_t NOTEALTER::SaveForNoteId(int32_t entryNumber, uint16_t noteId, bool scoreAndParts)
{
    noteID = noteId;
    return SaveForNote(entryNumber, scoreAndParts);
}

int16_t NOTEALTER::SaveAtIndex(int32_t entryNumber, int16_t index, bool scoreAndParts)
{
    if (entryNumber == 0)
        return -1;
    const bool inPart = GetCurrentRecordPartID() != 0;
    if (index < 0) {
        if (inPart == scoreAndParts) {
            // Only this record's owner sees it: a plain new record.
            return SaveForEntry(entryNumber, kAppendIncident);
        }
        // The score gets the defaults first, so that a record made for a part
        // leaves the score's notehead plain; the values follow below.
        const NOTEALTER defaults(noteID);
        index = defaults.SaveForEntry(entryNumber, kAppendIncident);
        if (index < 0)
            return -1;
    }
    // A part saving on its own unlinks the enharmonic bit when it changes it;
    // a save meant for score and parts keeps every link.
    return SaveForEntry(entryNumber, index, scoreAndParts);
}

bool NOTEALTER::IsDefaultEverywhere(int32_t entryNumber, uint16_t noteId)
{
    if (!IsDefault())
        return false;
    const int16_t current = GetCurrentRecordPartID();
    if (current == 0)
        SaveForNoteId(entryNumber, noteId, false);
    bool everywhere = true;
    int16_t part = 0;
    do {
        if (part == current)
            continue;
        SetCurrentPartID(part, false);
        const NOTEALTER seen(entryNumber, noteId);
        everywhere = seen.IsDefault();
    } while (everywhere && GetNextPartID(part));
    SetCurrentPartID(current, false);
    return everywhere;
}

int16_t ACCIALTER::SaveForNote(int32_t entryNumber)
{
    if (entryNumber == 0)
        return -1;
    ACCIALTER stored;
    const int16_t index = stored.FindForNote(entryNumber, noteID);
    return SaveForEntry(entryNumber, index >= 0 ? index : kAppendIncident);
}

bool EntryHasNoteAlters(int32_t entryNumber)
{
    return EntryDetailRecordExists(kNoteAlterationTag, entryNumber, 0);
}

bool NoteHasNoteAlter(int32_t entryNumber, uint16_t noteId)
{
    NOTEALTER record;
    return record.FindForNote(entryNumber, noteId) >= 0;
}

bool DeleteEntryNoteAlters(int32_t entryNumber)
{
    return DeleteAllEntryDetailRecords(kNoteAlterationTag, entryNumber);
}

bool NextNoteAlterIndex(int32_t entryNumber, int16_t* index)
{
    if (!index)
        return false;
    ++*index;
    if (2 * *index < CountEntryDetailIncidents(kNoteAlterationTag, entryNumber))
        return true;
    *index = -1;
    return false;
}
