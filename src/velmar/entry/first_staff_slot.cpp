/*
 * Finds the first slot that holds a notated staff: a reserved list is walked slot by slot from 1,
 * while an ordinary list answers 1 without being read.
 */
#include "velmar/entry/first_staff_slot.h"

#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"

int16_t GetFirstStaffSlot(uint16_t listId)
{
    if (!IsSpecialInstListId(listId))
        return 1;
    return GetFirstStaffSlotOfReservedList(IULIST(listId));
}

int16_t GetFirstStaffSlotOfReservedList(const IULIST& slots)
{
    for (int32_t slot = 1;; ++slot) {
        INSTUSED item;
        const int16_t staff = slots.GetInstFromSlot(slot, kAnySlotKind, &item);
        if (staff == 0)
            return 0;
        if (staff != kInstSlotPlaceholder && !item.IsNonStaffSlot())
            return int16_t(slot);
    }
}
