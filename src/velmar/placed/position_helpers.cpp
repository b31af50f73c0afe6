#include "velmar/placed/position_helpers.h"

#include "velmar/layout/iulist.h"

int16_t GetStaffAtSlotPair(const STVMUSICPOINT& point)
{
    return GetInstFromSlot(point.iuList, point.slot, kAnySlotKind);
}
