/*
 * Keeps one table for the whole process and looks it up both ways, from string to channel by index
 * and from channel to string by a scan. Strings count from 1 and the array from 0, so string 24
 * sits at index 23.
 */
#include "velmar/records/string_channels.h"

namespace {

struct StringChannelTable {
    uint8_t channels[kStringChannelCount];
    bool enabled;
};

StringChannelTable MakeDefaultTable()
{
    StringChannelTable table{};
    for (int32_t i = 0; i < kStringChannelCount; ++i)
        table.channels[i] = uint8_t(i);
    table.enabled = true;
    return table;
}

StringChannelTable stringChannels = MakeDefaultTable();

bool ValidString(int32_t string)
{
    return string >= 1 && string <= kStringChannelCount;
}

}  // namespace

bool IsPerStringValueEnabled()
{
    return stringChannels.enabled;
}

void SetPerStringValueEnabled(bool on)
{
    stringChannels.enabled = on;
}

int32_t GetPerStringValue(int32_t string)
{
    return ValidString(string) ? stringChannels.channels[string - 1] : -1;
}

bool SetPerStringValue(int32_t string, uint8_t channel)
{
    if (!ValidString(string))
        return false;
    stringChannels.channels[string - 1] = channel;
    return true;
}

// The argument is wider than the stored byte, so -1 or 256 matches no string.
int32_t FindStringForChannel(int32_t channel)
{
    for (int32_t s = 1; s <= kStringChannelCount; ++s)
        if (stringChannels.channels[s - 1] == channel)
            return s;
    return -1;
}

void ResetPerStringValues()
{
    stringChannels = MakeDefaultTable();
}
