/*
 * Turns an entry number into a cmper pair and hands the work to the detail record functions, so
 * entry-attached records share their storage and undo handling. Note-attached details go straight
 * to the tag's manager instead, because they are found by the first payload word rather than by
 * incident. The lyric functions build on the entry forms and treat two consecutive incidents as
 * one assignment. No state is kept here; the current document and CurrentPartID decide which
 * records are seen.
 */
#include "velmar/db/record_access_entry_detail.h"

#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/detail_rec_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_keys.h"

namespace {

// Entry 0x00030005 gives 3 here and 5 from Low, the pair (3, 5).
uint16_t High(int32_t entry)
{
    return EntryNumberHigh(entry);
}

uint16_t Low(int32_t entry)
{
    return EntryNumberLow(entry);
}

// A note-attached detail is always addressed at incident 0; the manager
// finds the incident by the first word.
DetailRecKey NoteKey(uint16_t tag, int32_t entry)
{
    return DetailRecKey(tag, High(entry), Low(entry), int16_t(CurrentPartID), 0);
}

// The lyric kinds in the order the syllable walk counts them, and the order
// in which the presence tests ask.
constexpr uint16_t kLocateOrder[] = {kLyricAssignChorusTag, kLyricAssignSectionTag, kLyricAssignVerseTag};
// This order only decides which tag is asked first, since a hit in any of them gives the same
// answer. The order of kLocateOrder, by contrast, decides which assignment an index means.
constexpr uint16_t kPresenceOrder[] = {kLyricAssignVerseTag, kLyricAssignChorusTag, kLyricAssignSectionTag};

// An assignment takes two incidents.
constexpr int16_t kIncidentsPerAssign = 2;

int16_t DetailCountLyricAssignPairs(uint16_t kind, int32_t entry)
{
    // The division drops an unpaired last incident: 5 incidents count as 2 assignments.
    return int16_t(CountEntryDetailIncidents(kind, entry) / kIncidentsPerAssign);
}

bool DetailLoadLyricAssignWords(int16_t* out, uint16_t kind, int32_t entry, int16_t index)
{
    // Worked out in 32 bits so that a large index cannot wrap. Index 16383 gives first incident
    // 32766 and second 32767, the last pair an int16_t can address; index 16384 is refused.
    const int32_t first = int32_t(index) * kIncidentsPerAssign;
    if (first > INT16_MAX - 1)
        return false;
    // Half an assignment counts as a failure, so both incidents must load. `out` needs room for 20
    // bytes.
    return LoadEntryDetailRecords(kind, entry, int16_t(first), kIncidentsPerAssign, out, nullptr) ==
           kIncidentsPerAssign;
}

}  // namespace

// ---- Entry-attached details ------------------------------------------------

bool LoadEntryDetailRecord(uint16_t tag, int32_t entry, int16_t incident, void* out, int16_t* count)
{
    // Entry 0 stops before the load, so `count` is then left as the caller set it.
    if (entry != 0 && LoadDetailRecord(tag, High(entry), Low(entry), incident, out, count))
        return true;
    ZeroDetailPayloads(out, 1);
    return false;
}

int16_t LoadEntryDetailRecords(uint16_t tag, int32_t entry, int16_t first, int16_t count, void* out,
                               int16_t* total)
{
    const int16_t loaded = entry != 0 ? LoadDetailRecords(tag, High(entry), Low(entry), first, count, out, total)
                                      : int16_t(0);
    // Only a load of nothing clears the buffer here; after a partial load the caller must go by
    // the returned number.
    if (loaded <= 0)
        ZeroDetailPayloads(out, count);
    return loaded;
}

bool SaveEntryDetailRecord(uint16_t tag, int32_t entry, int16_t incident, const void* record)
{
    return entry != 0 && SaveDetailRecord(tag, High(entry), Low(entry), incident, record);
}

bool SaveEntryDetailRecords(uint16_t tag, int32_t entry, int16_t incident, int16_t count, const void* records)
{
    return entry != 0 && SaveDetailRecords(tag, High(entry), Low(entry), incident, count, records);
}

int16_t CreateEntryDetailRecord(uint16_t tag, int32_t entry, const void* record)
{
    return entry != 0 ? CreateDetailRecord(tag, High(entry), Low(entry), record) : int16_t(-1);
}

int16_t CreateEntryDetailRecords(uint16_t tag, int32_t entry, int16_t count, const void* records)
{
    return entry != 0 ? CreateDetailRecords(tag, High(entry), Low(entry), count, records) : int16_t(-1);
}

bool InsertEntryDetailRecord(uint16_t tag, int32_t entry, int16_t incident, const void* record)
{
    return entry != 0 && InsertDetailRecord(tag, High(entry), Low(entry), incident, record);
}

bool InsertEntryDetailRecords(uint16_t tag, int32_t entry, int16_t incident, int16_t count, const void* records)
{
    return entry != 0 && InsertDetailRecords(tag, High(entry), Low(entry), incident, count, records);
}

bool DeleteEntryDetailRecord(uint16_t tag, int32_t entry, int16_t incident)
{
    return DeleteDetailRecord(tag, High(entry), Low(entry), incident);
}

bool DeleteEntryDetailRecords(uint16_t tag, int32_t entry, int16_t incident, int16_t count)
{
    return DeleteDetailRecords(tag, High(entry), Low(entry), incident, count);
}

bool EntryDetailRecordExists(uint16_t tag, int32_t entry, int16_t incident)
{
    return DetailRecordExists(tag, High(entry), Low(entry), incident);
}

bool DeleteAllEntryDetailRecords(uint16_t tag, int32_t entry)
{
    // Starting at 0 with the after-last value as the count reaches the end of the pair without
    // counting its incidents first.
    return DeleteDetailRecords(tag, High(entry), Low(entry), 0, kIncidentAfterLast);
}

int16_t CountEntryDetailIncidents(uint16_t tag, int32_t entry)
{
    return CountDetailIncidents(tag, High(entry), Low(entry));
}

bool MoveEntryDetails(uint16_t tag, int32_t fromEntry, int32_t toEntry)
{
    return MoveDetailCmperPair(tag, High(fromEntry), Low(fromEntry), High(toEntry), Low(toEntry));
}

bool MoveEntryDetailsReplacing(uint16_t tag, int32_t fromEntry, int32_t toEntry)
{
    return MoveDetailCmperPairReplacing(tag, High(fromEntry), Low(fromEntry), High(toEntry), Low(toEntry));
}

bool CopyEntryDetails(uint16_t tag, int32_t fromEntry, int32_t toEntry)
{
    return CopyDetailCmperPair(tag, High(fromEntry), Low(fromEntry), High(toEntry), Low(toEntry));
}

bool ReplaceEntryDetails(uint16_t tag, int32_t fromEntry, int32_t toEntry)
{
    return ReplaceDetailCmperPair(tag, High(fromEntry), Low(fromEntry), High(toEntry), Low(toEntry));
}

// ---- Note-attached details -------------------------------------------------

int16_t FindNoteDetail(uint16_t tag, int32_t entry, int16_t noteId, void* out, int16_t* count)
{
    DETAILBLOCK scratch;
    // The scratch block lets a caller pass a null `out` when only the incident number is wanted.
    DETAILBLOCK* target = out ? static_cast<DETAILBLOCK*>(out) : &scratch;
    DetailRecMgr* mgr = entry != 0 ? GetDetailRecMgr(tag) : nullptr;
    const int16_t incident =
        mgr ? mgr->FindByFirstWord(High(entry), Low(entry), int16_t(CurrentPartID), noteId, target, count)
            : int16_t(-1);
    if (incident < 0)
        ZeroDetailPayloads(target, 1);
    return incident;
}

bool NoteDetailExists(uint16_t tag, int32_t entry, int16_t noteId)
{
    DETAILBLOCK scratch;
    // Incident 0 is a valid hit, so the test is against negative numbers and not against zero.
    return FindNoteDetail(tag, entry, noteId, &scratch, nullptr) >= 0;
}

int16_t SaveNoteDetail(uint16_t tag, int32_t entry, int16_t noteId, const void* record)
{
    DetailRecMgr* mgr = entry != 0 ? GetDetailRecMgr(tag) : nullptr;
    if (!mgr)
        return -1;
    return mgr->SaveByFirstWord(NoteKey(tag, entry), noteId, static_cast<const DETAILBLOCK*>(record),
                                mgr->GetUndoList());
}

bool DeleteNoteDetail(uint16_t tag, int32_t entry, int16_t noteId)
{
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    // Unlike the find and save forms, entry 0 is not turned away here and addresses the pair (0,
    // 0).
    return mgr ? mgr->DeleteByFirstWord(NoteKey(tag, entry), noteId, mgr->GetUndoList()) : false;
}

// ---- Lyric assignments -----------------------------------------------------

bool EntryHasLyricAssign(int32_t entry)
{
    // Incident 0 alone is enough for a yes, whereas LocateLyricSyllable needs both incidents of an
    // assignment.
    for (uint16_t kind : kPresenceOrder)
        if (EntryDetailRecordExists(kind, entry, 0))
            return true;
    return false;
}

bool DocumentHasLyricAssign()
{
    for (uint16_t kind : kPresenceOrder) {
        // Each kind gets a new key, so no walk position carries over from the tag before.
        DetailRecKey key;
        if (key.NextEntryDetail(kind))
            return true;
    }
    return false;
}

bool LocateLyricSyllable(LocatedLyricSyllable* out, int32_t entry, int16_t index, int16_t textFilter,
                         uint16_t kind)
{
    if (!out)
        return false;
    // Cleared before the index is checked, so that a negative index also leaves a zeroed result.
    std::memset(out, 0, sizeof(*out));
    if (index < 0)
        return false;
    for (uint16_t visited : kLocateOrder) {
        // A kind that is filtered out does not use up any of the index, which then counts within
        // the wanted kind alone.
        if (kind != 0 && visited != kind)
            continue;
        const int16_t assigns = DetailCountLyricAssignPairs(visited, entry);
        if (index >= assigns) {
            // With 2 assignments of 1106 and 3 of 1107, index 3 becomes 1 here and picks the
            // second assignment of 1107; out->index then reports 1, not 3.
            index = int16_t(index - assigns);
            continue;
        }
        for (; index < assigns; ++index) {
            int16_t assignment[10];
            if (!DetailLoadLyricAssignWords(assignment, visited, entry, index))
                break;
            // The result is filled in before the text filter is tested, so a rejected candidate
            // stays in `out` until the next one overwrites it or the clearing after the loop
            // removes it.
            out->kind = visited;
            out->index = uint16_t(index);
            std::memcpy(out->assignment, assignment, sizeof(assignment));
            // The mask removes the top four bits before comparing: a first word of 0x2005 matches
            // filter 5. A filter of 0 accepts any text, so the loop then ends at its first loaded
            // assignment.
            if (textFilter == 0 || (assignment[0] & kLyricTextNumberMask) == textFilter)
                return true;
        }
        std::memset(out, 0, sizeof(*out));
        return false;
    }
    return false;
}
