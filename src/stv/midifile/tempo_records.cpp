/*
 * Removes a measure's tempo records, refusing measure 0 and measures without any, and notifies
 * playback only once the deletion has succeeded.
 */
#include "stv/midifile/tempo_records.h"

#include "velmar/db/record_access_other.h"
#include "velmar/playback/playback_data_change.h"

bool DeleteTempoRecords(int16_t measure)
{
    if (measure <= 0 || CountOtherIncidents(kTempoRecordTag, uint16_t(measure)) <= 0)
        return false;
    if (!DeleteOtherRecords(kTempoRecordTag, uint16_t(measure), 0, 0x7FFF))
        return false;
    PlaybackDataChanged(0, 0);
    return true;
}
