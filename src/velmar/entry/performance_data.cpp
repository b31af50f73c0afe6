/*
 * Reads, writes and enumerates the performance data records of notes, as a thin layer over the
 * entry-detail functions with the tag fixed. Records are reached by note id, which yields an
 * incident, or directly by incident. A negative incident means "none" in results, and
 * SavePerformanceData takes it as a request for a new record.
 */
#include "velmar/entry/performance_data.h"

#include "velmar/db/detail_rec_pre2007.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry_detail.h"

void PerformanceData::Init(int32_t entryNumber, int16_t note)
{
    *this = PerformanceData();
    // The incident is dropped here; call FindNotePerformanceData when it matters whether the note
    // has a record.
    FindNotePerformanceData(this, entryNumber, note);
}

int16_t FindNotePerformanceData(PerformanceData* out, int32_t entryNumber, int16_t noteId)
{
    // Lets a caller pass null to learn just the incident, as NoteHasPerformanceData does.
    PerformanceData scratch;
    return FindNoteDetail(kPerformanceDataTag, entryNumber, noteId, out ? out : &scratch, nullptr);
}

bool LoadPerformanceData(PerformanceData* out, int32_t entryNumber, int16_t incident)
{
    PerformanceData scratch;
    return LoadEntryDetailRecord(kPerformanceDataTag, entryNumber, incident, out ? out : &scratch, nullptr);
}

int16_t SavePerformanceData(const PerformanceData* record, int32_t entryNumber, int16_t incident)
{
    if (record == nullptr)
        return -1;
    // Any negative incident creates a record, not only kPerformanceDataNewIncident, so the result
    // of a failed find can be passed straight in. The caller fills noteId beforehand; nothing here
    // sets it.
    if ((uint16_t(incident) & 0x8000) != 0)
        return CreateEntryDetailRecord(kPerformanceDataTag, entryNumber, record);
    return SaveEntryDetailRecord(kPerformanceDataTag, entryNumber, incident, record) ? incident : int16_t(-1);
}

bool DeletePerformanceData(int32_t entryNumber, int16_t incident)
{
    return incident >= 0 && DeleteEntryDetailRecord(kPerformanceDataTag, entryNumber, incident);
}

void DeletePerformanceDataAll(int32_t entryNumber)
{
    DeleteEntryDetailRecords(kPerformanceDataTag, entryNumber, 0, 0x7FFF);
}

bool PerformanceDataExists(int32_t entryNumber, int16_t incident)
{
    return incident >= 0 && EntryDetailRecordExists(kPerformanceDataTag, entryNumber, incident);
}

bool EntryHasPerformanceData(int32_t entryNumber)
{
    return PerformanceDataExists(entryNumber, 0);
}

bool NoteHasPerformanceData(int32_t entryNumber, int16_t noteId)
{
    return FindNotePerformanceData(nullptr, entryNumber, noteId) >= 0;
}

bool NextPerformanceDataInci(int32_t entryNumber, int16_t* counter)
{
    if (counter == nullptr)
        return false;
    // Start with the counter at -1. With two incidents it becomes 0, then 1, then -1 with false,
    // ready for another walk.
    ++*counter;
    if (*counter >= 0 && *counter < CountEntryDetailIncidents(kPerformanceDataTag, entryNumber))
        return true;
    *counter = -1;
    return false;
}

bool FindPerformanceData(int32_t* entryNumber, int16_t* incident)
{
    if (entryNumber == nullptr || incident == nullptr)
        return false;
    DetailRecPre2007 record{};
    record.tag = kPerformanceDataTag;
    // The entry number is split into its high and low halves: 70000 gives 1 and 4464.
    record.cmp1 = uint16_t(uint32_t(*entryNumber) >> 16);
    record.cmp2 = uint16_t(uint32_t(*entryNumber) & 0xFFFF);
    const int16_t found = FindNextDetailAcrossTags(record, *incident);
    // The search can run on into another tag's records, which ends the walk. The caller's values
    // change only on success.
    if (found < 0 || record.tag != kPerformanceDataTag)
        return false;
    *entryNumber = int32_t(uint32_t(record.cmp1) << 16 | record.cmp2);
    *incident = found;
    return true;
}
