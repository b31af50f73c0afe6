#include "velmar/maps/notation_styles.h"

#include "velmar/layout/iulist.h"
#include "velmar/layout/staff_spec.h"
#include "velmar/util/eregion.h"

namespace {

bool AllWantedFound(const BitVector& wanted, const BitVector& found)
{
    for (int32_t style = kNotationStyleStandard; style <= kNotationStylePitched; ++style)
        if (wanted.Test(style) && !found.Test(style))
            return false;
    return true;
}

}  // namespace

int16_t NotationStyleOf(const StaffSpec& spec)
{
    if (spec.record.flagsA & kStaffFlagPercussion)
        return kNotationStylePercussion;
    if (spec.record.flagsA & kStaffFlagTablature)
        return kNotationStyleTablature;
    if (spec.record.flagsA & kStaffFlagNoteShapes)
        return kNotationStyleNoteShapes;
    return kNotationStyleStandard;
}

int16_t NotationStyleAt(int16_t staff, int16_t measure, int32_t vdu)
{
    return NotationStyleOf(StaffSpec(staff, measure, vdu));
}

void CollectNotationStyles(const EREGION& region, const BitVector& wanted, BitVector& found)
{
    if (found.GetBitCount() < kNotationStyleFlagCount)
        found.Resize(kNotationStyleFlagCount, false);
    uint16_t list = 0;
    int16_t top = 0;
    int16_t bottom = 0;
    if (!region.GetSlotRangeWithIUList(&list, &top, &bottom))
        return;
    const IULIST slots(list);
    for (int16_t measure = region.GetStartMeas(); measure <= region.GetEndMeas(); ++measure) {
        for (int16_t slot = top; slot <= bottom; ++slot) {
            INSTUSED record;
            const int16_t staff = slots.GetInstFromSlot(slot, kAnySlotKind, &record);
            if (staff == 0)
                break;
            if (record.slotKind != kInstSlotStaff)
                continue;
            const int16_t style = NotationStyleAt(staff, measure, 0);
            found.Set(style);
            if (style != kNotationStylePercussion && wanted.Test(kNotationStylePitched))
                found.Set(kNotationStylePitched);
            if (AllWantedFound(wanted, found))
                return;
        }
    }
}
