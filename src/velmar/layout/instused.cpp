#include "velmar/layout/instused.h"

#include <cstring>

#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/byte_order.h"
#include "velmar/db/current_document_records.h"
#include "velmar/layout/iulist.h"

namespace {

constexpr int16_t kIncidentsPerSlot = 2;

// Writes the two incidences of a slot at index i, or appends them (-1). A
// slot lands on a pair of incidences: an unpaired last incidence, which no
// slot owns, is replaced rather than extended. No slot is written past a gap.
bool StoreSlot(uint16_t list, int32_t slotIndex, const INSTUSED& slot)
{
    const int32_t incidents = CountOtherIncidents(kInstUsedTag, list);
    if (slotIndex < 0)
        slotIndex = incidents / kIncidentsPerSlot;
    if (slotIndex >= kIncidentAfterLast / kIncidentsPerSlot)
        return false;
    const int32_t first = slotIndex * kIncidentsPerSlot;
    if (first > incidents)
        return false;
    // Saving grows the list as needed, over an unpaired last incidence too.
    return SaveOtherRecords(kInstUsedTag, list, int16_t(first), kIncidentsPerSlot, &slot) &&
           CountOtherIncidents(kInstUsedTag, list) >= first + kIncidentsPerSlot;
}

int32_t CountStoredSlots(uint16_t list)
{
    // An unpaired last incidence is no slot.
    return CountOtherIncidents(kInstUsedTag, list) / kIncidentsPerSlot;
}

}  // namespace

INSTUSED::INSTUSED()
{
    range.start = MeasPos(1, 0);
    range.end = MeasPos(kLastMeasure, kEndOfMeasure);
}

INSTUSED::INSTUSED(uint16_t list, int32_t slotIndex) : INSTUSED()
{
    Load(list, slotIndex);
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

bool INSTUSED::Save(uint16_t list, int32_t slotIndex, bool keepPair) const
{
    const bool reserved = IsSpecialInstListId(list);
    if (reserved && !InstSlotExists(list, 0)) {
        INSTUSED placeholder;
        placeholder.inst = kInstSlotPlaceholder;
        if (!StoreSlot(list, -1, placeholder))
            return false;
    }
    INSTUSED stored = *this;
    if (reserved) {
        // A reserved list keeps staff and kind only; its distances are the
        // defaults of the slot positions.
        stored = INSTUSED();
        stored.inst = inst;
        stored.slotKind = IsNonStaffSlot() ? kInstSlotNonStaff : kInstSlotStaff;
        stored.separ = DefaultSlotDistance(slotIndex >= 0 ? slotIndex : CountStoredSlots(list));
    }
    if (!StoreSlot(list, slotIndex, stored))
        return false;
    if (!keepPair || (list != kScoreIUList && list != kFirstReservedIUList))
        return true;
    if (list == kFirstReservedIUList && IsNonStaffSlot())
        return true;

    const uint16_t partner = list == kScoreIUList ? kFirstReservedIUList : kScoreIUList;
    if (slotIndex < 0) {
        // Appending appends to the partner, unless that would be its index 0.
        if (CountStoredSlots(partner) == 0)
            return true;
        return Save(partner, -1, false);
    }
    const int16_t found = TranslateSlot(slotIndex + 1, list, partner);
    int32_t partnerIndex = list == kScoreIUList ? slotIndex + 1 : slotIndex - 1;
    if (found > 0)
        partnerIndex = found - 1;
    // The placeholder of 65400, and list 0's first slot, are never written
    // from the partner.
    if (partnerIndex <= 0)
        return true;
    return Save(partner, partnerIndex, false);
}

void INSTUSED::SetKind(int16_t kind)
{
    if (slotKind == kInstSlotStaff || slotKind == kInstSlotNonStaff)
        slotKind = kind;
}

bool INSTUSED::IsInMeasureRange(int16_t measure) const
{
    if (range.start.measure != 0 && measure < range.start.measure)
        return false;
    if (range.end.measure != 0 && measure > range.end.measure)
        return false;
    return true;
}

bool INSTUSED::IsEqual(const INSTUSED& other) const
{
    return inst == other.inst && separ == other.separ && slotKind == other.slotKind &&
           range.start == other.range.start && range.end == other.range.end;
}

void INSTUSED::SwapBytes()
{
    SwapBytes16(&inst);
    SwapBytes16(&slotKind);
    SwapBytes16(&carried1);
    SwapBytes16(&carried2);
    SwapWords32(&separ);
    range.SwapBytes();
}

bool InstSlotExists(uint16_t list, int32_t slotIndex)
{
    if (slotIndex < 0 || slotIndex >= kIncidentAfterLast / kIncidentsPerSlot)
        return false;
    OtherRecClassicMgr* mgr = FindCurrentOtherMgr(kInstUsedTag);
    return mgr && mgr->Exists(list, GetCurrentRecordPartID(), int16_t(slotIndex * kIncidentsPerSlot));
}

bool InstListExists(uint16_t list)
{
    return InstSlotExists(list, 0);
}
