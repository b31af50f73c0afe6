#include "velmar/layout/iulist.h"

#include <cstring>

#include "velmar/db/other_rec_mgr.h"
#include "velmar/layout/current_document_records.h"

IULIST::IULIST(uint16_t listId)
{
    Load(listId);
}

int32_t IULIST::Load(uint16_t listId)
{
    id = listId;
    SetCount(0);
    OtherRecClassicMgr* mgr = FindCurrentOtherMgr(kInstUsedTag);
    if (!mgr)
        return 0;
    STVLIST<OTHERBLOCK> blocks;
    mgr->LoadAll(listId, GetCurrentRecordPartID(), blocks);
    const int32_t slots = blocks.GetCount() / 2;
    if (slots == 0 || !SetCount(slots, true))
        return 0;
    const OTHERBLOCK* from = blocks.GetItems();
    static_assert(sizeof(INSTUSED) == 2 * sizeof(OTHERBLOCK));
    for (int32_t i = 0; i < slots; ++i)
        std::memcpy(static_cast<void*>(GetItems() + i), from + 2 * i, sizeof(INSTUSED));
    return slots;
}

int16_t IULIST::GetInstFromSlot(int32_t slot, int16_t kind, INSTUSED* out) const
{
    if (slot <= 0 || slot > GetCount())
        return 0;
    const INSTUSED& item = GetItems()[slot - 1];
    if (out)
        *out = item;
    if (kind >= 0 && item.slotKind != kind)
        return 0;
    return item.inst;
}

int16_t IULIST::GetSlotFromInst(int16_t staff, int16_t kind, INSTUSED* out) const
{
    for (int32_t slot = 1; slot <= GetCount() && slot <= INT16_MAX; ++slot) {
        const INSTUSED& item = GetItems()[slot - 1];
        if (item.inst == 0)
            break;
        if (item.inst == staff && (kind < 0 || item.slotKind == kind)) {
            if (out)
                *out = item;
            return int16_t(slot);
        }
    }
    return 0;
}

int16_t IULIST::CountSlots(int16_t kind) const
{
    int16_t counted = 0;
    for (int32_t slot = 1; slot <= GetCount() && slot <= INT16_MAX; ++slot) {
        const INSTUSED& item = GetItems()[slot - 1];
        if (item.inst == 0)
            break;
        if (kind < 0 || item.slotKind == kind)
            ++counted;
    }
    return counted;
}

bool IsSpecialInstListId(uint16_t listId)
{
    return listId >= kFirstReservedIUList && listId <= kLastReservedIUList;
}

int16_t GetInstFromSlot(uint16_t listId, int32_t slot, int16_t kind, INSTUSED* out)
{
    if (slot <= 0)
        return 0;
    INSTUSED item;
    if (!item.Load(listId, slot - 1))
        return 0;
    if (out)
        *out = item;
    if (kind >= 0 && item.slotKind != kind)
        return 0;
    return item.inst;
}

int16_t GetSlotFromInst(uint16_t listId, int16_t staff, int16_t kind, INSTUSED* out)
{
    return IULIST(listId).GetSlotFromInst(staff, kind, out);
}

int16_t CountInstSlots(uint16_t listId, int16_t kind)
{
    return IULIST(listId).CountSlots(kind);
}
