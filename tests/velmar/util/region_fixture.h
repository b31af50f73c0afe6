// Music points, regions and the slot layout the region tests share.
#pragma once

#include <cstdint>

#include "velmar/layout/document_in_memory.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/eregion.h"

namespace region_fixture {

constexpr int16_t kNonStaffStaff = 31999;  // a staff record of a non-staff slot

inline STVMUSICPOINT Point(uint16_t list, int16_t slot, int16_t measure, int32_t position)
{
    STVMUSICPOINT point;
    point.iuList = list;
    point.slot = slot;
    point.measure = measure;
    point.position = position;
    return point;
}

// A region given by slots rather than staves, without anchors.
inline EREGION Slots(uint16_t list, int16_t startSlot, int16_t startMeas, int32_t startPos, int16_t endSlot,
                     int16_t endMeas, int32_t endPos)
{
    EREGION region;
    region.SetIUList(list);
    region.SetStart(startSlot, startMeas, startPos);
    region.SetEnd(endSlot, endMeas, endPos);
    return region;
}

// Eight 4/4 measures; list 0 shows staves 1 to 4; list 65400 has its
// placeholder, one non-staff slot and then the same staves.
inline void AddEightMeasuresOnFourStaves(DocumentInMemory& document)
{
    document.AppendMeasures(8);
    document.AppendSlots(kScoreIUList, {1, 2, 3, 4});
    document.AppendSlot(kAllStavesIUList, kInstSlotPlaceholder);
    document.AppendSlot(kAllStavesIUList, kNonStaffStaff, kInstSlotNonStaff);
    document.AppendSlots(kAllStavesIUList, {1, 2, 3, 4});
}

}  // namespace region_fixture
