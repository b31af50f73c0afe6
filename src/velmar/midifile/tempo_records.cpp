#include "velmar/midifile/tempo_records.h"

#include "velmar/db/record_access_other.h"
#include "velmar/playback/playback_data_change.h"

int32_t TempoDef::ToBeats(uint32_t currentTickRate) const
{
    if ((flags & kTempoDefRelative) || tickRate <= 0 || currentTickRate == 0 ||
        uint32_t(tickRate) == currentTickRate)
        return ratio;
    const int64_t converted = int64_t(ratio) * tickRate / int64_t(currentTickRate);
    if (converted > INT32_MAX)
        return INT32_MAX;
    return converted < INT32_MIN ? INT32_MIN : int32_t(converted);
}

bool LoadTempoRecord(TempoDef* out, int16_t measure, int16_t incident)
{
    if (out == nullptr)
        return false;
    *out = TempoDef{};
    if (measure <= 0 || incident < 0)
        return false;
    return LoadOtherRecord(kTempoRecordTag, uint16_t(measure), incident, out, nullptr);
}

bool DeleteTempoRecords(int16_t measure)
{
    if (measure <= 0 || CountOtherIncidents(kTempoRecordTag, uint16_t(measure)) <= 0)
        return false;
    if (!DeleteOtherRecords(kTempoRecordTag, uint16_t(measure), 0, 0x7FFF))
        return false;
    PlaybackDataChanged(0, 0);
    return true;
}
