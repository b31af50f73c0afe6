#include "velmar/playback/output_channel.h"

#include "velmar/db/record_access_other.h"

bool InstPlayRecordExists(int32_t number)
{
    if (number < 1 || number > kInstPlayRecordCount)
        return false;
    return OtherRecordExists(kInstPlayNameTag, uint16_t(number), 0);
}

bool LoadInstPlayRecord(OUTPUTCHANNEL* out, int32_t number)
{
    if (out == nullptr)
        return false;
    *out = OUTPUTCHANNEL();
    if (number < 1 || number > kInstPlayRecordCount)
        return false;
    return LoadOtherRecord(kOutputChannelTag, uint16_t(number), 0, out, nullptr);
}

void LoadRouteChannels(int16_t* table, int32_t count)
{
    if (table == nullptr || count < 0 || count > kInstPlayRecordCount)
        return;
    for (int32_t i = 0; i < count; ++i) {
        if (!InstPlayRecordExists(i + 1)) {
            table[i] = -1;
            continue;
        }
        OUTPUTCHANNEL record;
        table[i] = LoadInstPlayRecord(&record, i + 1) ? record.channel : 0;
    }
}

void ApplyInstPlayRecordsToSpecs(PatchSpec* table)
{
    if (table == nullptr)
        return;
    bool used[kVirtualChannelCount] = {};
    for (int32_t number = 1; number <= kInstPlayRecordCount; ++number) {
        if (!InstPlayRecordExists(number))
            continue;
        // A missing record 185 reads as channel 0 with patch {0, 0}.
        OUTPUTCHANNEL record;
        LoadInstPlayRecord(&record, number);
        const int32_t channel = record.channel;
        if (channel < 0 || channel >= kVirtualChannelCount || used[channel])
            continue;
        table[channel] = record.patch;
        used[channel] = true;
    }
}
