/*
 * Saves, finds, walks and transfers the alteration records of an entry's notes, in two kinds:
 * NOTEALTER and ACCIALTER. Saving for a note looks up that note's record and overwrites it, or
 * appends one when there is none. NOTEALTER also handles the links between score and parts, so its
 * saves depend on which part is current; ACCIALTER saves take no account of parts. The free
 * functions at the end fix the record tag and leave the work to shared entry detail helpers.
 */
#include "velmar/entry/note_alter.h"

#include "velmar/parts/part_id_walk.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/entry/entry_detail_pairs.h"

namespace {

constexpr UnlinkGroups kNoteAlterGroups{10, 0, 4, kNoteAlterEnharmonic};

// The incidences of record `index`: two, from 2 x index.
constexpr int16_t kNoteAlterIncidences = 2;

// Record `index` advanced within the entry: false and -1 once it is past the
// entry's incidences of the tag.
bool NextNoteOrAcciAlterIndex(uint16_t tag, int32_t entryNumber, int16_t* index)
{
    if (!index)
        return false;
    // Starting from -1 gives record 0. With four incidences, index 1 is accepted (2 < 4), while
    // index 2 fails (4 < 4) and becomes -1, so a further call would start over.
    ++*index;
    if (2 * *index < CountEntryDetailIncidents(tag, entryNumber))
        return true;
    *index = -1;
    return false;
}

}  // namespace

const UnlinkGroups* NoteAlterPayload::GetUnlinkGroups()
{
    return &kNoteAlterGroups;
}

int16_t NOTEALTER::SaveForNote(int32_t entryNumber, bool scoreAndParts)
{
    // Used only to find the index; the values saved are this object's own. A negative index tells
    // SaveAtIndex to make a record.
    NOTEALTER stored;
    return SaveAtIndex(entryNumber, stored.FindForNote(entryNumber, noteID), scoreAndParts);
}

int16_t NOTEALTER::SaveForNoteId(int32_t entryNumber, uint16_t noteId, bool scoreAndParts)
{
    // The id stays in this object after the call, so later saves through it go to the same note.
    noteID = noteId;
    return SaveForNote(entryNumber, scoreAndParts);
}

int16_t NOTEALTER::SaveAtIndex(int32_t entryNumber, int16_t index, bool scoreAndParts)
{
    if (entryNumber == 0)
        return -1;
    const bool inPart = GetCurrentRecordPartID() != 0;
    if (index < 0) {
        // True for the score saving for itself alone and for a part saving with scoreAndParts set.
        // The other two cases, a part saving for itself and the score saving for all, go on to the
        // defaults below.
        if (inPart == scoreAndParts) {
            // Only this record's owner sees it: a plain new record.
            return SaveForEntry(entryNumber, kAppendIncident);
        }
        // The score gets the defaults first, so that a record made for a part
        // leaves the score's notehead plain; the values follow below.
        const NOTEALTER defaults(noteID);
        // The new record's index takes the place of the missing one, so from here on a new record
        // is treated like one that was found.
        index = defaults.SaveForEntry(entryNumber, kAppendIncident);
        if (index < 0)
            return -1;
    }
    // A part saving on its own unlinks the enharmonic bit when it changes it;
    // a save meant for score and parts keeps every link.
    if (!inPart && scoreAndParts)
        PropagateToParts(0, entryNumber, index);
    return SaveForEntry(entryNumber, index, scoreAndParts);
}

int32_t NOTEALTER::DiffersFromScore(int32_t entryNumber, int16_t index)
{
    if (entryNumber == 0 || index < 0)
        return kLinkStateNothingToCompare;
    // Only the enharmonic bit can differ; the comparison answers 0 when the
    // part keeps it for itself.
    const int32_t state = CompareWithParts(EntryCmp1(entryNumber), EntryCmp2(entryNumber), index);
    // Because the rest of the record stays shared, a fully unlinked answer is reported as mixed;
    // other states pass through unchanged.
    return state == kLinkStateUnlinked ? int32_t(kLinkStateMixed) : state;
}

void NOTEALTER::PropagateToParts(int16_t flag, int32_t entryNumber, int16_t index)
{
    // The cast gives null when the tag's manager is not of the partially shared kind, and then
    // there are no links to set.
    auto* mgr = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(kNoteAlterationTag));
    if (!mgr || entryNumber == 0 || index < 0)
        return;
    // Both incidences of the record are handled as one run of 16-bit words, so the arrays must
    // stay adjacent blocks of exactly this count.
    DETAILBLOCK records[kNoteAlterIncidences] = {};
    DETAILBLOCK masks[kNoteAlterIncidences] = {};
    MakeUnlinkMask(reinterpret_cast<uint16_t*>(records), kNoteAlterGroups, flag == 1, kLinkGroupAll);
    MakeCompareMask(reinterpret_cast<uint16_t*>(masks), kNoteAlterGroups, kLinkGroupAll);
    // Record indexes count pairs of incidences, so record 3 starts at incidence 6.
    const DetailRecKey key(kNoteAlterationTag, EntryCmp1(entryNumber), EntryCmp2(entryNumber),
                           GetCurrentRecordPartID(), int16_t(2 * index));
    mgr->SaveMaskedMultiple(key, kNoteAlterIncidences, records, masks, mgr->GetUndoList());
}

bool NOTEALTER::IsDefaultEverywhere(int32_t entryNumber, uint16_t noteId)
{
    // When this record itself is not default, the answer is known without switching parts or
    // saving anything.
    if (!IsDefault())
        return false;
    const int16_t current = GetCurrentRecordPartID();
    // In the score the record is stored first, so that parts still linked to it are judged by the
    // new values. The question therefore writes to the document when asked from the score.
    if (current == 0)
        SaveForNoteId(entryNumber, noteId, false);
    bool everywhere = true;
    // Part 0 is the score, so it is examined too when a part is current.
    int16_t part = 0;
    do {
        // In a do loop, continue jumps to the condition, so the current part is passed over and
        // the walk still advances.
        if (part == current)
            continue;
        // Records are read as the current part sees them, so the switch has to come before the
        // record is loaded.
        SetCurrentPartID(part, false);
        const NOTEALTER seen(entryNumber, noteId);
        everywhere = seen.IsDefault();
    } while (everywhere && GetNextPartID(part));
    // The loop has no return inside it, so the caller's part is restored here even when the walk
    // stops early at a record that is not default.
    SetCurrentPartID(current, false);
    return everywhere;
}

int16_t ACCIALTER::SaveForNote(int32_t entryNumber)
{
    if (entryNumber == 0)
        return -1;
    ACCIALTER stored;
    const int16_t index = stored.FindForNote(entryNumber, noteID);
    // A note without a record gets a new one at the end of the entry's incidences.
    return SaveAtIndex(entryNumber, index >= 0 ? index : kAppendIncident);
}

int16_t ACCIALTER::SaveForNoteId(int32_t entryNumber, uint16_t noteId)
{
    noteID = noteId;
    return SaveForNote(entryNumber);
}

int16_t ACCIALTER::SaveAtIndex(int32_t entryNumber, int16_t index)
{
    if (entryNumber == 0)
        return -1;
    // Whatever form of append index the caller passes is turned into kAppendIncident; other
    // indexes overwrite that record.
    return SaveForEntry(entryNumber, IsAppendIncident(index) ? kAppendIncident : index);
}

bool EntryHasNoteAlters(int32_t entryNumber)
{
    // Looking for incidence 0 is enough, because the question is only whether the entry has a
    // record at all.
    return EntryDetailRecordExists(kNoteAlterationTag, entryNumber, 0);
}

bool EntryHasAcciAlters(int32_t entryNumber)
{
    return EntryDetailRecordExists(kAccidentalAlterationTag, entryNumber, 0);
}

bool NoteHasNoteAlter(int32_t entryNumber, uint16_t noteId)
{
    NOTEALTER record;
    return record.FindForNote(entryNumber, noteId) >= 0;
}

bool NoteHasAcciAlter(int32_t entryNumber, uint16_t noteId)
{
    ACCIALTER record;
    return record.FindForNote(entryNumber, noteId) >= 0;
}

bool DeleteEntryNoteAlters(int32_t entryNumber)
{
    return DeleteAllEntryDetailRecords(kNoteAlterationTag, entryNumber);
}

bool DeleteEntryAcciAlters(int32_t entryNumber)
{
    return DeleteAllEntryDetailRecords(kAccidentalAlterationTag, entryNumber);
}

bool NextNoteAlterIndex(int32_t entryNumber, int16_t* index)
{
    return NextNoteOrAcciAlterIndex(kNoteAlterationTag, entryNumber, index);
}

bool NextAcciAlterIndex(int32_t entryNumber, int16_t* index)
{
    return NextNoteOrAcciAlterIndex(kAccidentalAlterationTag, entryNumber, index);
}

bool NextNoteAlterKey(int32_t* entryNumber, int16_t* index)
{
    // The entry number is passed by pointer as well, so this walk can move on to other entries,
    // whereas NextNoteAlterIndex stays within one.
    return NextNoteDetail(kNoteAlterationTag, entryNumber, index);
}

bool NextAccidentalAlteration(int32_t* entryNumber, int16_t* index)
{
    return NextNoteDetail(kAccidentalAlterationTag, entryNumber, index);
}

bool CopyNoteAlters(int32_t fromEntry, int32_t toEntry)
{
    // The transfers from here on work on whole entries and take no note id. The tag alone
    // separates notehead records from accidental ones, so an entry's music needs both sets of
    // calls to carry everything over.
    return CopyEntryDetails(kNoteAlterationTag, fromEntry, toEntry);
}

bool ReplaceNoteAlters(int32_t fromEntry, int32_t toEntry)
{
    return ReplaceEntryDetails(kNoteAlterationTag, fromEntry, toEntry);
}

bool MoveNoteAlters(int32_t fromEntry, int32_t toEntry)
{
    return MoveEntryDetails(kNoteAlterationTag, fromEntry, toEntry);
}

bool MoveNoteAltersReplacing(int32_t fromEntry, int32_t toEntry)
{
    return MoveEntryDetailsReplacing(kNoteAlterationTag, fromEntry, toEntry);
}

bool CopyAcciAlters(int32_t fromEntry, int32_t toEntry)
{
    return CopyEntryDetails(kAccidentalAlterationTag, fromEntry, toEntry);
}

bool ReplaceAcciAlters(int32_t fromEntry, int32_t toEntry)
{
    return ReplaceEntryDetails(kAccidentalAlterationTag, fromEntry, toEntry);
}

bool MoveAcciAlters(int32_t fromEntry, int32_t toEntry)
{
    return MoveEntryDetails(kAccidentalAlterationTag, fromEntry, toEntry);
}

bool MoveAcciAltersReplacing(int32_t fromEntry, int32_t toEntry)
{
    return MoveEntryDetailsReplacing(kAccidentalAlterationTag, fromEntry, toEntry);
}
