/*
 * Both calls work on entry detail records under one tag; loading accepts a null `out`, and a
 * negative incidence is refused before any deletion.
 */
#include "velmar/playback/performance_data.h"

#include "velmar/db/record_access_entry_detail.h"

int16_t LoadPerformanceDataNext(PerformanceData* out, int32_t entryNumber, int16_t noteId)
{
    PerformanceData scratch;
    return FindNoteDetail(kPerformanceDataTag, entryNumber, noteId, out ? out : &scratch, nullptr);
}

bool DeletePerformanceData(int32_t entryNumber, int16_t incident)
{
    return incident >= 0 && DeleteEntryDetailRecord(kPerformanceDataTag, entryNumber, incident);
}
