#include "velmar/layout/instused.h"

#include <cstring>

#include "velmar/db/other_rec_mgr.h"
#include "velmar/layout/current_document_records.h"

INSTUSED::INSTUSED()
{
    range.start = MeasPos(1, 0);
    range.end = MeasPos(kLastMeasure, kEndOfMeasure);
}

bool INSTUSED::Load(uint16_t list, int32_t slotIndex, int16_t* slotCount)
{
    OtherRecClassicMgr* mgr = FindCurrentOtherMgr(kInstUsedTag);
    // Incidents are counted in 16 bits: a list holds at most 16383 slots.
    const bool inRange = slotIndex >= 0 && slotIndex < kIncidentAfterLast / 2;
    const int32_t first = inRange ? slotIndex * 2 : 0;
    OTHERBLOCK halves[2]{};
    int16_t incidents = 0;
    const bool loaded = mgr && inRange &&
                        mgr->Load(list, GetCurrentRecordPartID(), int16_t(first), &halves[0], &incidents) &&
                        mgr->Load(list, GetCurrentRecordPartID(), int16_t(first + 1), &halves[1], nullptr);
    if (!loaded) {
        *this = INSTUSED();
        return false;
    }
    static_assert(sizeof(halves) == sizeof(INSTUSED));
    std::memcpy(static_cast<void*>(this), halves, sizeof(halves));
    if (slotCount)
        *slotCount = int16_t(incidents / 2);
    return true;
}
