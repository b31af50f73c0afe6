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
