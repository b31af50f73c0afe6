#include "velmar/layout/gfhold.h"

#include <cstring>

#include "velmar/db/record_access.h"
#include "velmar/db/record_keys.h"
#include "velmar/layout/gfhold_blocks.h"

namespace {

// The stored field order of the current layout.
#pragma pack(push, 2)
struct StoredFrameHolder {
    int16_t clef;
    uint16_t flag;
    int16_t clefPercent;
    int16_t frames[kFrameHolderLayers];
};
#pragma pack(pop)
static_assert(sizeof(StoredFrameHolder) == kFrameHolderSize);

}  // namespace

bool LoadFrameHolderBytes(uint16_t staff, uint16_t measure, void* bytes)
{
    DETAILBLOCK blocks[2] = {};
    if (LoadDetailRecords(kFrameHolderTag, staff, measure, 0, 2, blocks, nullptr) != 2)
        return false;
    std::memcpy(bytes, blocks, kFrameHolderSize);
    return true;
}

bool SaveFrameHolderBytes(uint16_t staff, uint16_t measure, const void* bytes)
{
    DETAILBLOCK blocks[2] = {};
    std::memcpy(blocks, bytes, kFrameHolderSize);
    if (!SaveDetailRecords(kFrameHolderTag, staff, measure, 0, 2, blocks))
        return false;
    if (CountDetailIncidents(kFrameHolderTag, staff, measure) > 2)
        DeleteDetailRecords(kFrameHolderTag, staff, measure, 2, kIncidentAfterLast);
    return true;
}

GFHOLD::GFHOLD(uint16_t staff, uint16_t measure)
{
    Load(staff, measure);
}

bool GFHOLD::Load(uint16_t staff, uint16_t measure)
{
    StoredFrameHolder stored;
    if (!LoadFrameHolderBytes(staff, measure, &stored)) {
        Clear();
        return false;
    }
    clef = stored.clef;
    flag = stored.flag;
    clefPercent = stored.clefPercent != 0 ? stored.clefPercent : kDefaultClefChangePercent;
    std::memcpy(frames, stored.frames, sizeof(frames));
    return true;
}

bool GFHOLD::Save(uint16_t staff, uint16_t measure) const
{
    const StoredFrameHolder stored{clef, flag, clefPercent, {frames[0], frames[1], frames[2], frames[3]}};
    return SaveFrameHolderBytes(staff, measure, &stored);
}

void GFHOLD::Clear()
{
    clef = 0;
    flag = 0;
    clefPercent = kDefaultClefChangePercent;
    std::memset(frames, 0, sizeof(frames));
}

int16_t GFHOLD::CountFrames() const
{
    int16_t n = 0;
    for (int16_t frame : frames)
        if (frame != 0)
            ++n;
    return n;
}

bool GFHOLD::IsEqual(const GFHOLD& other) const
{
    return this == &other || (clef == other.clef && flag == other.flag && clefPercent == other.clefPercent &&
                              std::memcmp(frames, other.frames, sizeof(frames)) == 0);
}

bool GFHOLDExists(uint16_t staff, uint16_t measure)
{
    return DetailRecordExists(kFrameHolderTag, staff, measure, 0);
}

bool DeleteGFHOLD(uint16_t staff, uint16_t measure)
{
    return DeleteDetailRecords(kFrameHolderTag, staff, measure, 0, kIncidentAfterLast);
}
