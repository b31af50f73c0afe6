/*
 * Forwards three questions to IULIST, each on a temporary list built from the id, so no list is
 * kept between calls.
 */
#include "velmar/layout/staff_list_queries.h"

#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"

int32_t GetLowestSlotDistance(uint16_t listId, bool includeHidden)
{
    return IULIST(listId).GetLowestDistance(includeHidden);
}

int32_t GetBottomOfStaves(uint16_t listId, int16_t system, bool includeHidden)
{
    return IULIST(listId).GetBottomOfStaves(system, includeHidden);
}

int16_t GetInstAtDistance(uint16_t listId, int32_t distance, bool* nonStaff)
{
    constexpr int16_t kNoSlotKind = -1;
    // Starts as a kind that stands for no slot, so an unchanged value after the query means none
    // was reported.
    int16_t kind = kNoSlotKind;
    const int16_t staff = IULIST(listId).GetInstAtDistance(distance, &kind);
    if (nonStaff && kind != kNoSlotKind)
        *nonStaff = kind == kInstSlotNonStaff;
    return staff;
}
