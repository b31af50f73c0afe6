#include "velmar/docload/upgrade_steps_options.h"

#include <cstring>

#include "velmar/db/other_tag_list.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/db/record_keys.h"

uint8_t UpgradeOptionArray38[kOptionArray38Size] = {};

namespace {

// A save past the last incident of a tag that all parts share, or that each
// part keeps apart, makes the incidents up to it, as a create at the end
// would, and marks the document changed as the create does for a stored
// tag. A partly shared tag's create also reaches the parts' lists, so it
// keeps the create.
bool SaveMakesMissingIncidents(uint16_t tag)
{
    const int32_t kind = GetOtherTagMgrKind(tag);
    return (kind == kOtherMgrKindShared || kind == kOtherMgrKindUnshared) && !IsWorkingOtherTag(tag);
}

// A tag whose records all parts share, or each part keeps apart, reads an
// incident as the run read of its list gives it.
bool ReadsOnePartsList(uint16_t tag)
{
    const int32_t kind = GetOtherTagMgrKind(tag);
    return kind == kOtherMgrKindShared || kind == kOtherMgrKindUnshared;
}

}  // namespace

bool LoadUpgradeOption(uint16_t tag, OptionWords& out)
{
    out = OptionWords{};
    return LoadOtherRecord(tag, kUpgradeOptionCmper, 0, out.w, nullptr);
}

void SaveUpgradeOption(uint16_t tag, const OptionWords& words)
{
    if (SaveMakesMissingIncidents(tag) || CountOtherIncidents(tag, kUpgradeOptionCmper) > 0)
        SaveOtherRecord(tag, kUpgradeOptionCmper, 0, words.w);
    else
        CreateOtherRecord(tag, kUpgradeOptionCmper, words.w);
}

bool LoadUpgradeOptionArray(uint16_t tag, uint16_t cmper, void* out, int32_t size)
{
    return LoadUpgradeOptionArrayFrom(tag, cmper, 0, out, size);
}

bool LoadUpgradeOptionArrayFrom(uint16_t tag, uint16_t cmper, int16_t first, void* out, int32_t size)
{
    if (!out || size <= 0 || first < 0)
        return false;
    // The incidents of a list follow one another from 0: the run read stops
    // at the first one missing, where the reads one by one find only zeros.
    if (ReadsOnePartsList(tag) && size <= (int32_t(kIncidentAfterLast) - first) * kOtherRecordSize)
        return LoadOtherArrayData(tag, cmper, first, out, size, nullptr) > 0;
    auto* bytes = static_cast<uint8_t*>(out);
    std::memset(bytes, 0, size_t(size));
    bool found = false;
    for (int32_t offset = 0, incident = first; offset < size; offset += kOtherRecordSize, ++incident) {
        uint8_t block[kOtherRecordSize] = {};
        const bool loaded = LoadOtherRecord(tag, cmper, int16_t(incident), block, nullptr);
        if (incident == first)
            found = loaded;
        const int32_t take = size - offset < kOtherRecordSize ? size - offset : kOtherRecordSize;
        std::memcpy(bytes + offset, block, size_t(take));
    }
    return found;
}

void SaveUpgradeOptionIncidents(uint16_t tag, uint16_t cmper, const void* bytes, int32_t size)
{
    if (!bytes || size <= 0)
        return;
    if (SaveMakesMissingIncidents(tag) && size <= int32_t(kIncidentAfterLast) * kOtherRecordSize) {
        SaveOtherArrayData(tag, cmper, 0, bytes, size, false);
        return;
    }
    const auto* source = static_cast<const uint8_t*>(bytes);
    for (int32_t offset = 0, incident = 0; offset < size; offset += kOtherRecordSize, ++incident) {
        uint8_t block[kOtherRecordSize] = {};
        const int32_t take = size - offset < kOtherRecordSize ? size - offset : kOtherRecordSize;
        std::memcpy(block, source + offset, size_t(take));
        SaveOtherRecord(tag, cmper, int16_t(incident), block);
    }
}

void SaveUpgradeOptionArray(uint16_t tag, uint16_t cmper, const void* bytes, int32_t size)
{
    if (!bytes || size <= 0)
        return;
    // The whole array in one store and one delete of what lies beyond: one
    // search of the record list instead of three for each incident.
    if (SaveMakesMissingIncidents(tag) && size <= int32_t(kIncidentAfterLast) * kOtherRecordSize) {
        SaveOtherArrayData(tag, cmper, 0, bytes, size, true);
        return;
    }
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
