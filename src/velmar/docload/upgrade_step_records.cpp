#include "velmar/docload/upgrade_step_records.h"

#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_keys.h"
#include "velmar/records/mspec.h"

std::vector<UpgradeOtherKey> CollectUpgradeOtherKeys(uint16_t tag)
{
    std::vector<UpgradeOtherKey> keys;
    OtherRecKey key;
    while (key.Next(tag))
        keys.push_back({key.cmp1, key.incident});
    return keys;
}

std::vector<UpgradeDetailKey> CollectUpgradeDetailKeys(uint16_t tag)
{
    std::vector<UpgradeDetailKey> keys;
    DetailRecKey key;
    while (key.Next(tag))
        keys.push_back({key.cmp1, key.cmp2, key.incident});
    return keys;
}

std::vector<uint16_t> CollectUpgradeOtherCmpers(uint16_t tag)
{
    std::vector<uint16_t> cmpers;
    for (const UpgradeOtherKey& key : CollectUpgradeOtherKeys(tag))
        if (key.incident == 0)
            cmpers.push_back(key.cmper);
    return cmpers;
}

void CopyUpgradeOtherTag(uint16_t from, uint16_t to)
{
    for (const UpgradeOtherKey& key : CollectUpgradeOtherKeys(from)) {
        uint8_t record[kOtherRecordSize] = {};
        if (LoadOtherRecord(from, key.cmper, key.incident, record, nullptr))
            CreateOtherRecord(to, key.cmper, record);
    }
}

void CopyUpgradeDetailTag(uint16_t from, uint16_t to)
{
    for (const UpgradeDetailKey& key : CollectUpgradeDetailKeys(from)) {
        uint8_t record[kDetailRecordSize] = {};
        if (LoadDetailRecord(from, key.cmp1, key.cmp2, key.incident, record, nullptr))
            CreateDetailRecord(to, key.cmp1, key.cmp2, record);
    }
}

uint16_t FreeUpgradeOtherCmper(uint16_t tag)
{
    for (uint32_t cmper = 1; cmper < 0x8000; ++cmper)
        if (!OtherRecordExists(tag, uint16_t(cmper), 0))
            return uint16_t(cmper);
    return 0;
}

bool LoadMeasSpecHead(int32_t measure, int16_t head[6])
{
    for (int i = 0; i < 6; ++i)
        head[i] = 0;
    MeasSpecListMgr* mgr = GetMeasSpecListMgr();
    return mgr && measure >= 1 && mgr->GetOldMeasureWords(measure, head);
}

bool SaveMeasSpecHead(int32_t measure, const int16_t head[6])
{
    MeasSpecListMgr* mgr = GetMeasSpecListMgr();
    return mgr && measure >= 1 && mgr->SetOldMeasureWords(measure, head);
}

int32_t CountUpgradeMeasures()
{
    MeasSpecListMgr* mgr = GetMeasSpecListMgr();
    return mgr ? mgr->CountMeasureSpecs() : 0;
}

void SetMeasSpecLayoutVersion(uint32_t version)
{
    if (MeasSpecListMgr* mgr = GetMeasSpecListMgr())
        mgr->recordLayoutVersion = version;
}
