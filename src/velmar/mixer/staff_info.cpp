#include "velmar/mixer/staff_info.h"

#include <initializer_list>

MixerSetting& MixerSetting::operator=(const MixerSetting& other)
{
    value = other.value;
    SetOn(other.IsOn());
    return *this;
}

STAFFCHANNELINFO& STAFFCHANNELINFO::operator=(const STAFFCHANNELINFO& other)
{
    id = other.id;
    setting = other.setting;
    for (const uint32_t bit : {kStaffChannelSwitchA, kStaffChannelSwitchB})
        stateFlags = (other.stateFlags & bit) ? (stateFlags | bit) : (stateFlags & ~bit);
    level = other.level;
    return *this;
}

STAFFINFO::STAFFINFO(const STAFFINFO& other)
{
    *this = other;
}

STAFFINFO& STAFFINFO::operator=(const STAFFINFO& other)
{
    if (this == &other)
        return *this;
    key = other.key;
    setting = other.setting;
    for (int i = 0; i < kStaffChannelEntryCount; ++i)
        channels[i] = other.channels[i];
    return *this;
}
