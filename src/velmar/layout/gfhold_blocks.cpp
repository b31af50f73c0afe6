#include "velmar/layout/gfhold_blocks.h"

#include <algorithm>
#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/detail_rec_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/detail_array_storage.h"
#include "velmar/layout/gfhold.h"

namespace {

constexpr int16_t kFrameHolderIncidents = 2;
static_assert(kFrameHolderIncidents * kDetailRecordSize >= kFrameHolderSize &&
              (kFrameHolderIncidents - 1) * kDetailRecordSize < kFrameHolderSize);

}  // namespace

bool LoadFrameHolderBytes(uint16_t staff, uint16_t measure, void* bytes)
{
    // Layouts and clef searches read a holder for every staff and measure
    // they pass: its two incidences come in one read of the manager, as the
    // array read would ask for them, without the array read's work block and
    // reader object.
    std::memset(bytes, 0, size_t(kFrameHolderSize));
    DetailRecMgr* mgr = GetDetailRecMgr(kFrameHolderTag);
    if (!mgr)
        return false;
    DETAILBLOCK blocks[kFrameHolderIncidents]{};
    int16_t total = 0;
    const int16_t returned = std::max<int16_t>(
        mgr->LoadMultiple(staff, measure, CurrentPartNumber(), 0, kFrameHolderIncidents, blocks, &total), 0);
    std::memcpy(bytes, blocks, size_t(std::min<int32_t>(kFrameHolderSize, returned * kDetailRecordSize)));
    return returned >= kFrameHolderIncidents;
}

bool SaveFrameHolderBytes(uint16_t staff, uint16_t measure, const void* bytes)
{
    if (!GetDetailRecMgr(kFrameHolderTag))
        return false;
    SaveDetailArrayData(kFrameHolderTag, staff, measure, 0, bytes, kFrameHolderSize, true);
    return true;
}
