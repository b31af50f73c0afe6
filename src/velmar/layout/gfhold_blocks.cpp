#include "velmar/layout/gfhold_blocks.h"

#include <algorithm>
#include <cstring>

#include "velmar/db/record_access_detail.h"
#include "velmar/db/detail_array_storage.h"
#include "velmar/db/record_keys.h"
#include "velmar/layout/gfhold.h"

bool LoadFrameHolderBytes(uint16_t staff, uint16_t measure, void* bytes)
{
    // Both incidences in one read, as the general array read would take them
    // (it reads them as one block too), without its block loop and buffer:
    // holders are read more often than any other record.
    DETAILBLOCK both[2];
    static_assert(sizeof(both) >= kFrameHolderSize);
    int16_t total = 0;
    const int16_t loaded = LoadDetailRecords(kFrameHolderTag, staff, measure, 0, 2, both, &total);
    std::memset(bytes, 0, kFrameHolderSize);
    if (loaded > 0)
        std::memcpy(bytes, both, size_t(std::min<int32_t>(kFrameHolderSize, loaded * kDetailRecordSize)));
    return loaded >= 2;
}

bool SaveFrameHolderBytes(uint16_t staff, uint16_t measure, const void* bytes)
{
    if (!GetDetailRecMgr(kFrameHolderTag))
        return false;
    SaveDetailArrayData(kFrameHolderTag, staff, measure, 0, bytes, kFrameHolderSize, true);
    return true;
}
