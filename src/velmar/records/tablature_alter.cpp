/*
 * Stores, finds, walks and deletes the string assignments of an entry's notes, and ranks those
 * notes by string. A note id does not tell which incidence holds it, so Find and Save search the
 * entry first and then work at the incident number found. TABALTER keeps that position beside the
 * payload, and SaveAtOwnIncident depends on an earlier load or save having set it. The ranking
 * queries at the end share one scan, ExtremeStringNote, which NeighbourByString narrows to one
 * side of a given note.
 */
#include "velmar/records/tablature_alter.h"

#include <optional>

#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_keys.h"

namespace {

// Entry-attached records hold at most this many incidences per entry.
constexpr int16_t kMaxIncidencesPerEntry = kIncidentAfterLast;

bool ValidEntry(int32_t entry)
{
    return entry > 0;
}

// Calls visit(incident, record) for every incidence of the entry.
template <typename Visit>
void ForEachTabAlter(int32_t entry, Visit visit)
{
    if (!ValidEntry(entry))
        return;
    const int16_t count = CountEntryDetailIncidents(kTabAlterTag, entry);
    for (int16_t i = 0; i < count && i < kMaxIncidencesPerEntry; ++i) {
        TabAlterPayload record;
        // An incidence that cannot be loaded is skipped and the walk goes on with the next one.
        if (record.LoadForEntry(entry, i))
            visit(i, record);
    }
}

// (string, note id) pairs in lexicographic order.
bool PairLess(int16_t stringA, int16_t noteA, int16_t stringB, int16_t noteB)
{
    // The note id decides only between equal strings: (2, 5) comes before (3, 1), and (2, 1)
    // before (2, 5). Equal pairs are less in neither direction, which is what lets the first
    // incidence win a tie below.
    return stringA != stringB ? stringA < stringB : noteA < noteB;
}

enum class Extreme { Lowest, Highest };

// The note id of the entry's alter with the lowest or highest (string, note
// id) pair among those `eligible(incident, record)` accepts; of equal pairs
// the first incidence wins. Nothing when no alter is eligible.
template <typename Eligible>
std::optional<int16_t> ExtremeStringNote(int32_t entry, Extreme extreme, Eligible eligible)
{
    // The zeros below are no real pair, and for Lowest they would beat every alter on string 1 or
    // above, so the first eligible alter is taken unconditionally. With (3, 1), (2, 4), (2, 2)
    // stored in that order, Lowest goes 1, 4, 2 and answers note 2, while Highest stays at note 1.
    bool any = false;
    int16_t bestString = 0;
    int16_t bestNote = 0;
    ForEachTabAlter(entry, [&](int16_t i, const TabAlterPayload& r) {
        if (!eligible(i, r))
            return;
        const bool better = extreme == Extreme::Lowest ? PairLess(r.string, r.noteId, bestString, bestNote)
                                                       : PairLess(bestString, bestNote, r.string, r.noteId);
        if (!any || better) {
            bestString = r.string;
            bestNote = r.noteId;
            any = true;
        }
    });
    // The optional keeps a found note id of 0 apart from finding nothing; each caller picks its
    // own fallback.
    return any ? std::optional<int16_t>(bestNote) : std::nullopt;
}

bool AnyAlter(int16_t, const TabAlterPayload&)
{
    return true;
}

}  // namespace

// ---- TABALTER -------------------------------------------------------------------

int16_t TABALTER::Find(int32_t entryNumber, int16_t note)
{
    Clear();
    if (!ValidEntry(entryNumber))
        return -1;
    // The search fills this record directly, so a miss clears it once more to hand back zeros.
    const int16_t found = FindNoteDetail(kTabAlterTag, entryNumber, note, Bytes(), nullptr);
    if (found < 0) {
        Clear();
        return -1;
    }
    // The remembered position moves only on a hit; after a miss it still names the earlier one.
    entry = entryNumber;
    incident = found;
    return found;
}

bool TABALTER::LoadIncident(int32_t entryNumber, int16_t incidentNumber)
{
    // Set before the checks, so unlike in Find the new position stays remembered even when the
    // load fails.
    entry = entryNumber;
    incident = incidentNumber;
    if (!ValidEntry(entryNumber) || incidentNumber < 0) {
        Clear();
        return false;
    }
    return LoadForEntry(entryNumber, incidentNumber);
}

bool TABALTER::LoadNext(int32_t entryNumber, int16_t* incidentNumber)
{
    // At the last possible incident the caller's counter is left alone; otherwise it advances even
    // if the load then fails. Starting from -1 loads incident 0 first.
    if (!incidentNumber || *incidentNumber >= kMaxIncidencesPerEntry - 1)
        return false;
    ++*incidentNumber;
    return LoadIncident(entryNumber, *incidentNumber);
}

bool TABALTER::NextIndex(int32_t entryNumber, int16_t* index)
{
    if (!index)
        return false;
    // An invalid entry counts as empty. With a count of 2 the index runs -1, 0, 1, and the next
    // call answers false and puts it back to -1, ready for another walk.
    const int16_t count = ValidEntry(entryNumber) ? CountEntryDetailIncidents(kTabAlterTag, entryNumber) : 0;
    if (*index + 1 >= count) {
        *index = -1;
        return false;
    }
    ++*index;
    return true;
}

int16_t TABALTER::Save(int32_t entryNumber)
{
    if (!ValidEntry(entryNumber))
        return -1;
    // Receives the stored copy during the search; searching into this record would overwrite the
    // values about to be saved.
    TabAlterPayload existing;
    const int16_t found = FindNoteDetail(kTabAlterTag, entryNumber, noteId, &existing, nullptr);
    const int16_t stored = SaveForEntry(entryNumber, found >= 0 ? found : kAppendIncident);
    if (stored < 0)
        return -1;
    entry = entryNumber;
    incident = stored;
    return stored;
}

bool TABALTER::SaveIncident(int32_t entryNumber, int16_t incidentNumber)
{
    if (!ValidEntry(entryNumber))
        return false;
    // The incident answered is the one to remember, since an append lands at a different number
    // from the one passed in.
    const int16_t stored = SaveForEntry(entryNumber, incidentNumber);
    if (stored < 0)
        return false;
    entry = entryNumber;
    incident = stored;
    return true;
}

bool TABALTER::SaveAtOwnIncident()
{
    // A newly constructed object has entry 0 and incident -1 and is turned away here.
    if (entry <= 0 || incident < 0)
        return false;
    return SaveForEntry(entry, incident) >= 0;
}

// ---- Free operations ------------------------------------------------------------

bool NextTabAlterInDocument(int32_t* entry, int16_t* incident)
{
    if (!entry || !incident)
        return false;
    DetailRecKey key;
    // For entry 0 the key keeps its constructed state, from which the walk reaches the first
    // record. At the end of the walk the caller's entry and incident are not changed.
    if (*entry != 0) {
        key.tag = kTabAlterTag;
        key.cmp1 = EntryCmp1(*entry);
        key.cmp2 = EntryCmp2(*entry);
        key.incident = *incident;
    }
    if (!key.NextEntryDetail(kTabAlterTag))
        return false;
    *entry = EntryFromCmpers(key.cmp1, key.cmp2);
    *incident = key.incident;
    return true;
}

bool DeleteAllTabAlters(int32_t entry)
{
    return ValidEntry(entry) && DeleteEntryDetailRecords(kTabAlterTag, entry, 0, kIncidentAfterLast);
}

bool DeleteTabAlter(int32_t entry, int16_t noteId)
{
    TABALTER record;
    // Deletion goes by incident, so the note id has to be turned into one first.
    const int16_t found = record.Find(entry, noteId);
    return found >= 0 && DeleteEntryDetailRecord(kTabAlterTag, entry, found);
}

bool DeleteTabAlterIncident(int32_t entry, int16_t incident)
{
    TABALTER record;
    // The load serves as the existence test and also rejects invalid entries and negative
    // incidents.
    return record.LoadIncident(entry, incident) && DeleteEntryDetailRecord(kTabAlterTag, entry, incident);
}

bool EntryHasTabAlters(int32_t entry)
{
    // Looks at incidence 0 alone, so it counts on an entry's incidences being numbered from 0
    // upward.
    return ValidEntry(entry) && EntryDetailRecordExists(kTabAlterTag, entry, 0);
}

bool TabAlterExists(int32_t entry, int16_t noteId)
{
    TABALTER record;
    return record.Find(entry, noteId) >= 0;
}

int16_t GetTopStringNote(int32_t entry)
{
    return ExtremeStringNote(entry, Extreme::Highest, AnyAlter).value_or(0);
}

int16_t GetBottomStringNote(int32_t entry)
{
    return ExtremeStringNote(entry, Extreme::Lowest, AnyAlter).value_or(kNoBottomStringNote);
}

namespace {

enum class Side { After, Before };

// The note id of the alter nearest the given note's own on one side of it in
// (string, note id) order; the given note id when none lies that way, 1 when
// the given note has no alter.
int16_t NeighbourByString(int32_t entry, int16_t noteId, Side side)
{
    TABALTER given;
    const int16_t own = given.Find(entry, noteId);
    if (own < 0)
        return 1;
    // The nearest alter after the given one is the lowest of those above it, and the nearest
    // before is the highest of those below. With (1, 3), (2, 1), (4, 2) and note 1 given, After
    // answers note 2 and Before answers note 3; for note 3 nothing lies before, so Before answers
    // 3 itself.
    const bool after = side == Side::After;
    // The alters beyond the given one on that side; the nearest of them wins.
    auto beyond = [&](int16_t i, const TabAlterPayload& r) {
        if (i == own)
            return false;
        return after ? PairLess(given.string, given.noteId, r.string, r.noteId)
                     : PairLess(r.string, r.noteId, given.string, given.noteId);
    };
    return ExtremeStringNote(entry, after ? Extreme::Lowest : Extreme::Highest, beyond).value_or(noteId);
}

}  // namespace

int16_t GetNextNoteByString(int32_t entry, int16_t noteId)
{
    return NeighbourByString(entry, noteId, Side::After);
}

int16_t GetPreviousNoteByString(int32_t entry, int16_t noteId)
{
    // A found note id of 0 counts as none.
    const int16_t found = NeighbourByString(entry, noteId, Side::Before);
    return found != 0 ? found : noteId;
}
