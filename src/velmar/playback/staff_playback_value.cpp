#include "velmar/playback/staff_playback_value.h"

#include "velmar/playback/output_channel.h"
#include "velmar/playback/play_specs.h"

int16_t GetStaffPlaybackValue(int16_t staff, int16_t kind)
{
    if (kind < kStaffSelectorLayer1 || kind > kStaffSelectorLayer1 + 3)
        return -1;
    SC_StaffPlaySpec spec;
    if (!spec.Load(staff))
        return -1;
    const int16_t route = spec.GetRouteId(kind);
    if (route < 0 || !InstPlayRecordExists(route + 1))
        return -1;
    OUTPUTCHANNEL record;
    LoadInstPlayRecord(&record, route + 1);
    return record.channel >= 0 && record.channel <= 127 ? record.channel : -1;
}
