/*
 * Holds the placement of one staff system: Reload rebuilds a row per slot of the staff list, and
 * the other methods reach slot n at index n - 1.
 */
#include "stv/reports/staff_system_info.h"

bool StaffSystemInfo::GetStaffInfo(int16_t slot, IMTStaffInfo* out) const
{
    if (slot < 1 || slot > CountStaffInfos())
        return false;
    if (out)
        *out = staffInfos[size_t(slot - 1)];
    return true;
}

void StaffSystemInfo::SetStaffNameReport(int16_t slot, const StaffName_Object& report)
{
    if (slot >= 1 && slot <= CountStaffInfos())
        staffInfos[size_t(slot - 1)].nameReport = report;
}

void StaffSystemInfo::Reload(int16_t systemNumber, uint16_t listId, int16_t first, int32_t topY)
{
    system = systemNumber;
    staffListId = listId;
    firstMeasure = first;
    top = topY;
    spec.Load(systemNumber);
    staffList.Load(listId);
    // Name reports live in these rows, so they must be set again after a reload.
    staffInfos.clear();
    const int32_t staffHeight64 = spec.GetStaffHeight64();
    for (int32_t i = 0; i < staffList.GetCount(); ++i) {
        IMTStaffInfo info;
        info.slot = int16_t(i + 1);
        info.inst = staffList.GetItems()[i];
        info.sizePercent = spec.GetStaffPercent(info.inst.inst);
        info.topY = (topY + info.inst.separ) * 64;
        info.topLineY = info.topY;
        // Multiplying before dividing keeps precision: a height of 6144 at 50 percent puts the
        // bottom 3072 below the top.
        info.barlineBottomY = info.topY - staffHeight64 * info.sizePercent / 100;
        staffInfos.push_back(info);
    }
}
