#include "velmar/layout/gfhold_blocks.h"

#include "velmar/db/record_access_detail.h"
#include "velmar/db/detail_array_storage.h"
#include "velmar/layout/gfhold.h"

bool LoadFrameHolderBytes(uint16_t staff, uint16_t measure, void* bytes)
{
    return LoadDetailArrayData(kFrameHolderTag, staff, measure, 0, bytes, kFrameHolderSize) == kFrameHolderSize;
}

bool SaveFrameHolderBytes(uint16_t staff, uint16_t measure, const void* bytes)
{
    if (!GetDetailRecMgr(kFrameHolderTag))
        return false;
    SaveDetailArrayData(kFrameHolderTag, staff, measure, 0, bytes, kFrameHolderSize, true);
    return true;
}
