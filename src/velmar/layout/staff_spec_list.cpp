/*
 * Builds one staff spec per slot of an instrument list and moves them together, each spec deciding
 * for itself whether it must reload.
 */
#include "velmar/layout/staff_spec_list.h"

#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"

StaffSpecList::StaffSpecList(const IULIST& list, int16_t measure, int32_t vdu)
{
    SetCount(list.GetCount());
    // Slots count from 1 and elements from 0. A staff of 0 ends the filling, and later elements
    // stay as SetCount left them.
    for (int32_t n = 1; n <= GetCount(); ++n) {
        INSTUSED slot;
        const int16_t staff = list.GetInstFromSlot(n, kAnySlotKind, &slot);
        if (staff == 0)
            break;
        if (!slot.IsNonStaffSlot())
            GetItems()[n - 1].LoadAt(staff, measure, vdu, kStaffVersionWord);
    }
}

StaffSpecList::StaffSpecList(const StaffSpecList& other, int16_t measure, int32_t vdu) : StaffSpecList(other)
{
    UpdateAtPoint(measure, vdu);
}

void StaffSpecList::CopyAndUpdateAtPoint(const StaffSpecList& other, int16_t measure, int32_t vdu)
{
    *this = other;
    UpdateAtPoint(measure, vdu);
}

void StaffSpecList::UpdateAtPoint(int16_t measure, int32_t vdu)
{
    for (int32_t i = 0; i < GetCount(); ++i)
        GetItems()[i].UpdateAtPoint(measure, vdu);
}
