/*
 * Finds one note's tie alteration among an entry's details and deletes it as a whole group, with
 * DeleteForNote relying on FindForNote for the group's first incident.
 */
#include "velmar/entrydraw/tie_alter.h"

#include "velmar/db/record_access_entry_detail.h"

int16_t TIEALTER::FindForNote(int32_t entry, int16_t noteId, int16_t kindOf)
{
    const uint16_t tag = TagForKind(kindOf);
    int16_t first[5];
    for (int16_t incident = 0; entry != 0 && LoadEntryDetailRecord(tag, entry, incident, first, nullptr);
         incident += kTieAlterIncidences) {
        if (first[0] != noteId)
            continue;
        // Fills the fifteen words from noteID to cpFlag in one go, so those fields must stay
        // first, in this order and without padding.
        LoadEntryDetailRecords(tag, entry, incident, kTieAlterIncidences, &noteID, nullptr);
        entryNumber = entry;
        keptNoteID = noteId;
        kind = kindOf;
        return incident;
    }
    entryNumber = 0;
    keptNoteID = 0;
    kind = 0;
    return -1;
}

bool TIEALTER::DeleteForNote(int32_t entry, int16_t noteId, int16_t kind)
{
    TIEALTER alter;
    const int16_t incident = alter.FindForNote(entry, noteId, kind);
    return incident >= 0 && DeleteEntryDetailRecords(TagForKind(kind), entry, incident, kTieAlterIncidences);
}
