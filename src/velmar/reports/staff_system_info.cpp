#include "velmar/reports/staff_system_info.h"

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
    top = topY;
    Load(systemNumber, listId, first, scale);
}
