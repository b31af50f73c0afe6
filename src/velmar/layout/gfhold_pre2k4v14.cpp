#include "velmar/layout/gfhold_pre2k4v14.h"

#include <cstring>

#include "velmar/db/record_access.h"
#include "velmar/db/record_keys.h"

namespace {

#pragma pack(push, 2)
struct StoredIntermediateHolder {
    int16_t clef;
    uint16_t flag;
    int16_t frames[kFrameHolderLayers];
    int16_t clefPercent;
};
#pragma pack(pop)
static_assert(sizeof(StoredIntermediateHolder) == kFrameHolderSize);

}  // namespace

GFHOLD_pre2K4v14::GFHOLD_pre2K4v14(uint16_t staff, uint16_t measure)
{
    GFHOLD_pre2K4v14::Load(staff, measure);
}

bool GFHOLD_pre2K4v14::Load(uint16_t staff, uint16_t measure)
{
    DETAILBLOCK blocks[2] = {};
    if (LoadDetailRecords(kFrameHolderTag, staff, measure, 0, 2, blocks, nullptr) != 2) {
        Clear();
        return false;
    }
    StoredIntermediateHolder stored;
    std::memcpy(&stored, blocks, sizeof(stored));
    clef = stored.clef;
    flag = stored.flag;
    std::memcpy(frames, stored.frames, sizeof(frames));
    clefPercent = stored.clefPercent != 0 ? stored.clefPercent : kDefaultClefChangePercent;
    return true;
}

bool GFHOLD_pre2K4v14::Save(uint16_t staff, uint16_t measure) const
{
    DETAILBLOCK blocks[2] = {};
    StoredIntermediateHolder stored{clef, flag, {frames[0], frames[1], frames[2], frames[3]}, clefPercent};
    std::memcpy(blocks, &stored, sizeof(stored));
    if (!SaveDetailRecords(kFrameHolderTag, staff, measure, 0, 2, blocks))
        return false;
    if (CountDetailIncidents(kFrameHolderTag, staff, measure) > 2)
        DeleteDetailRecords(kFrameHolderTag, staff, measure, 2, kIncidentAfterLast);
    return true;
}
