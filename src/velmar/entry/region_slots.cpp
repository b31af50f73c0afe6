/*
 * Answers which staves, which part of a measure and which layer frame a region edit works on.
 * ForEachRegionStaff takes the slot range from the region and turns each slot into a staff through
 * RegionSlotStaff, whose 0 ends the walk and whose -1 skips the slot.
 */
#include "velmar/entry/region_slots.h"

#include "velmar/entry/tgraf.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/staff_notation_kind.h"
#include "velmar/records/eregion.h"

int16_t RegionSlotStaff(const EREGION& region, int16_t slot)
{
    INSTUSED used;
    const int16_t staff = GetInstFromSlot(region.GetIUList(), slot, kAnySlotKind, &used);
    if (staff == 0)
        return 0;
    return used.IsNonStaffSlot() ? int16_t(-1) : staff;
}

void RegionSpanInMeasure(const EREGION& region, int16_t measure, int32_t wholeEnd, int32_t* from, int32_t* to)
{
    *from = measure == region.GetStartMeas() ? region.GetStartVDU() : 0;
    *to = measure == region.GetEndMeas() ? region.GetEndVDU() : wholeEnd;
}

bool ForEachRegionStaff(const EREGION& region, const std::function<bool(int16_t staff)>& visit)
{
    int16_t top = 0;
    int16_t bottom = 0;
    if (!region.GetSlotRange(&top, &bottom))
        return false;
    for (int16_t slot = top; slot <= bottom; ++slot) {
        const int16_t staff = RegionSlotStaff(region, slot);
        if (staff == 0)
            break;
        if (staff > 0 && !visit(staff))
            break;
    }
    // Reached after an early stop too, so the result does not tell a refused visit from a finished
    // walk; just a missing slot range gives false.
    return true;
}

bool LoadLayerFrameForEdit(TGRAF& frame, int16_t staff, int16_t measure, int16_t layer)
{
    const bool percussion = GetStaffNotationKind(staff, measure, 0);
    return frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, false, nullptr, percussion, false,
                                nullptr) != 0 &&
           frame.GetEntryCount() > 0;
}
