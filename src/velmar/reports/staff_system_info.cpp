/*
 * Gives access to the staff infos by slot or by name report, and reloads the element at a new top.
 * Slots count from 1 while the vector counts from 0. A reload rebuilds the vector, so pointers
 * from the find methods do not outlive it.
 */
#include "velmar/reports/staff_system_info.h"

bool StaffSystemInfo::GetStaffInfo(int16_t slot, IMTStaffInfo* out) const
{
    // With four staves, slot 3 reads index 2, while slots 0 and 5 fail and leave the output
    // untouched.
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
    // Must precede Load, which adds top to each staff's offset: top 500 and offset 80 give 580.
    top = topY;
    Load(systemNumber, listId, first, scale);
}

void StaffSystemInfo::Reload(int16_t systemNumber, const IULIST& loaded, int16_t first, int32_t topY,
                             const StaffSystemInfo* specsFrom)
{
    top = topY;
    Load(systemNumber, loaded, first, scale, specsFrom);
}

StaffName_Object* StaffSystemInfo::FindStaffName(const StaffName_Object& report)
{
    for (IMTStaffInfo& info : staffInfos)
        if (info.nameReport.IsSameItem(report))
            return &info.nameReport;
    return nullptr;
}

const StaffName_Object* StaffSystemInfo::FindStaffNameConst(const StaffName_Object& report) const
{
    for (const IMTStaffInfo& info : staffInfos)
        if (info.nameReport.IsSameItem(report))
            return &info.nameReport;
    return nullptr;
}

bool StaffSystemInfo::ClearStaffName(const StaffName_Object& report)
{
    // Only the name report is blanked; the staff info keeps its slot.
    StaffName_Object* stored = FindStaffName(report);
    if (!stored)
        return false;
    *stored = StaffName_Object();
    return true;
}
