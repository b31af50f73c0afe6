#include "velmar/docload/upgrade_step_records.h"

#include "velmar/db/current_state.h"
#include "velmar/db/detail_rec_mgr.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_keys.h"
#include "velmar/records/mspec.h"

namespace {

// A collection asks the document for the tag's manager and the current part
// once and steps the key through that manager itself: nothing between two
// steps (an append to a vector) can change either. Each step is the one the
// key's own step makes, a key that reads empty starting on the tag afresh;
// the visit may move the key on within its cmper.
// `start` is handed the manager before the first step, to make room for
// what the walk collects: the vectors are filled in one block instead of a
// block for each doubling.
template <typename Start, typename Visit>
void CollectUpgradeOtherWalk(uint16_t tag, Start start, Visit visit)
{
    OtherRecMgr* mgr = GetDocumentList().GetOtherRecMgr(int16_t(tag));
    if (!mgr)
        return;
    start(*mgr);
    const int16_t part = int16_t(CurrentPartID);
    OtherRecKey key;
    for (;;) {
        if (key.IsEmpty()) {
            key.tag = tag;
            key.cmp1 = 0;
            key.incident = kIncidentBeforeFirst;
        }
        if (!mgr->NextFor(0, part, key))
            return;
        visit(key);
    }
}

// A count a manager answers as room for a vector (a count below 0 as none).
size_t RoomFor(int32_t count)
{
    return count > 0 ? size_t(count) : 0;
}

}  // namespace

std::vector<UpgradeOtherKey> CollectUpgradeOtherKeys(uint16_t tag)
{
    std::vector<UpgradeOtherKey> keys;
    // Every record of the tag, the part's among them.
    CollectUpgradeOtherWalk(
        tag, [&](const OtherRecMgr& mgr) { keys.reserve(RoomFor(mgr.CountRecords())); },
        [&](OtherRecKey& key) { keys.push_back({key.cmp1, key.incident}); });
    return keys;
}

std::vector<UpgradeDetailKey> CollectUpgradeDetailKeys(uint16_t tag)
{
    std::vector<UpgradeDetailKey> keys;
    DetailRecMgr* mgr = GetDocumentList().CurrentDetailRecMgr(tag);
    if (!mgr)
        return keys;
    // Every record of the tag, the part's among them, in one block.
    keys.reserve(RoomFor(mgr->CountRecords()));
    const int16_t part = int16_t(CurrentPartID);
    DetailRecKey key;
    for (;;) {
        if (key.IsEmpty()) {
            key.tag = tag;
            key.cmp1 = 0;
            key.cmp2 = 0;
            key.incident = kIncidentBeforeFirst;
        }
        if (!mgr->NextFor(0, 0, part, key))
            break;
        keys.push_back({key.cmp1, key.cmp2, key.incident});
    }
    return keys;
}

std::vector<uint16_t> CollectUpgradeOtherCmpers(uint16_t tag)
{
    std::vector<uint16_t> cmpers;
    // A list's incidents run from 0 without a gap: the walk reaches a cmper at
    // its incident 0 or not at all, and goes on from there to the next cmper
    // instead of through the cmper's other incidents.
    CollectUpgradeOtherWalk(
        tag, [&](OtherRecMgr& mgr) { cmpers.reserve(RoomFor(mgr.CountCmpers())); },
        [&](OtherRecKey& key) {
            if (key.incident == 0)
                cmpers.push_back(key.cmp1);
            key.incident = kIncidentAfterLast;
        });
    return cmpers;
}

std::vector<uint16_t> CollectUpgradeCmpersAfterZero(uint16_t tag, uint16_t last)
{
    std::vector<uint16_t> cmpers;
    // The steps of a fresh key at (cmper, past its last incident), each one
    // through the tag's manager, found here once: a step reads the key's
    // cmper and incident alone, and the key is set to just those before
    // each step. Nothing between two steps changes a record.
    OtherRecMgr* mgr = GetDocumentList().GetOtherRecMgr(int16_t(tag));
    if (!mgr)
        return cmpers;
    // Room for every cmper the tag holds, in one block.
    cmpers.reserve(RoomFor(mgr->CountCmpers()));
    const int16_t part = int16_t(CurrentPartID);
    OtherRecKey key;
    key.tag = tag;
    key.cmp1 = 0;
    key.incident = kIncidentAfterLast;
    while (mgr->NextFor(0, part, key) && key.tag == tag && key.cmp1 <= last) {
        cmpers.push_back(key.cmp1);
        key.incident = kIncidentAfterLast;
    }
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
    return LoadMeasSpecHead(GetMeasSpecListMgr(), measure, head);
}

bool SaveMeasSpecHead(int32_t measure, const int16_t head[6])
{
    return SaveMeasSpecHead(GetMeasSpecListMgr(), measure, head);
}

bool LoadMeasSpecHead(const MeasSpecListMgr* mgr, int32_t measure, int16_t head[6])
{
    for (int i = 0; i < 6; ++i)
        head[i] = 0;
    return mgr && measure >= 1 && mgr->GetOldMeasureWords(measure, head);
}

bool SaveMeasSpecHead(MeasSpecListMgr* mgr, int32_t measure, const int16_t head[6])
{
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
