#include "velmar/docload/upgrade_steps_options.h"

#include <cstring>

#include "velmar/db/record_access_other.h"

uint8_t UpgradeOptionArray38[kOptionArray38Size] = {};

bool LoadUpgradeOption(uint16_t tag, OptionWords& out)
{
    out = OptionWords{};
    return LoadOtherRecord(tag, kUpgradeOptionCmper, 0, out.w, nullptr);
}

void SaveUpgradeOption(uint16_t tag, const OptionWords& words)
{
    if (CountOtherIncidents(tag, kUpgradeOptionCmper) > 0)
        SaveOtherRecord(tag, kUpgradeOptionCmper, 0, words.w);
    else
        CreateOtherRecord(tag, kUpgradeOptionCmper, words.w);
}

bool LoadUpgradeOptionArray(uint16_t tag, uint16_t cmper, void* out, int32_t size)
{
    if (!out || size <= 0)
        return false;
    auto* bytes = static_cast<uint8_t*>(out);
    std::memset(bytes, 0, size_t(size));
    bool first = false;
    for (int32_t offset = 0, incident = 0; offset < size; offset += kOtherRecordSize, ++incident) {
        uint8_t block[kOtherRecordSize] = {};
        const bool found = LoadOtherRecord(tag, cmper, int16_t(incident), block, nullptr);
        if (incident == 0)
            first = found;
        const int32_t take = size - offset < kOtherRecordSize ? size - offset : kOtherRecordSize;
        std::memcpy(bytes + offset, block, size_t(take));
    }
    return first;
}

void SaveUpgradeOptionArray(uint16_t tag, uint16_t cmper, const void* bytes, int32_t size)
{
    if (!bytes || size <= 0)
        return;
    const auto* source = static_cast<const uint8_t*>(bytes);
    int32_t incident = 0;
    for (int32_t offset = 0; offset < size; offset += kOtherRecordSize, ++incident) {
        uint8_t block[kOtherRecordSize] = {};
        const int32_t take = size - offset < kOtherRecordSize ? size - offset : kOtherRecordSize;
        std::memcpy(block, source + offset, size_t(take));
        if (incident < CountOtherIncidents(tag, cmper))
            SaveOtherRecord(tag, cmper, int16_t(incident), block);
        else
            CreateOtherRecord(tag, cmper, block);
    }
    if (CountOtherIncidents(tag, cmper) > incident)
        DeleteOtherRecords(tag, cmper, int16_t(incident), 0x7FFF);
}
