#include "velmar/playback/staff_playback_value.h"

#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"

namespace {

// The instrument play record behind the staff's channel entry; false when
// the staff has no play spec or the entry's record is not there. Only the
// play record itself is asked for: an instrument without a name record
// still plays on its channel.
bool LoadStaffEntryRecord(int16_t staff, int16_t selector, OUTPUTCHANNEL* out)
{
    SC_StaffPlaySpec spec;
    if (!spec.Load(staff))
        return false;
    const int16_t route = spec.GetRouteId(selector);
    if (route < 0)
        return false;
    return LoadInstPlayRecord(out, route + 1);
}

int16_t StaffEntryChannel(int16_t staff, int16_t selector)
{
    OUTPUTCHANNEL record;
    if (!LoadStaffEntryRecord(staff, selector, &record))
        return -1;
    return record.channel >= 0 && record.channel <= 127 ? record.channel : int16_t(-1);
}

bool IsLayerSelector(int16_t layer)
{
    return layer >= kStaffSelectorLayer1 && layer <= kStaffSelectorLayer1 + 3;
}

}  // namespace

int16_t GetStaffPlaybackValue(int16_t staff, int16_t kind)
{
    if (!IsLayerSelector(kind))
        return -1;
    return StaffEntryChannel(staff, kind);
}

int16_t GetStaffAssignedChannel(int16_t staff, int16_t selector)
{
    if (selector != 0 && selector != 1)
        return -1;
    return StaffEntryChannel(staff, selector == 0 ? kStaffSelectorPrimary : kStaffSelectorSecondary);
}

bool GetStaffPercussionMapId(int16_t staff, int16_t layer, int16_t* mapId)
{
    if (mapId)
        *mapId = 0;
    if (!IsLayerSelector(layer))
        return false;
    OUTPUTCHANNEL record;
    if (!LoadStaffEntryRecord(staff, layer, &record))
        return false;
    if (mapId)
        *mapId = int16_t(record.percussionMap);
    return true;
}
