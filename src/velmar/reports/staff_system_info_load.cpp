// Loading a system element from the stored system and staff list.
#include "velmar/reports/staff_system_info.h"

bool StaffSystemInfo::Load(int16_t systemNumber, uint16_t listId, int16_t first, float scale)
{
    return Load(systemNumber, IULIST(listId), first, scale);
}

bool StaffSystemInfo::Load(int16_t systemNumber, const IULIST& loaded, int16_t first, float scale)
{
    system = systemNumber;
    staffListId = loaded.GetID();
    firstMeasure = first;
    this->scale = scale;
    spec = StaffSystemSpec();
    if (systemNumber > 0)
        spec.Load(systemNumber);
    staffList = loaded;
    staffInfos.clear();
    // A staff's element is large (its spec and its name's report): room for
    // every slot at once, not a copy of the elements each time it grows.
    staffInfos.reserve(size_t(staffList.GetCount()));
    for (int32_t i = 0; i < staffList.GetCount(); ++i) {
        const INSTUSED& slot = staffList.GetItems()[i];
        if (slot.inst == 0)
            break;
        IMTStaffInfo info;
        info.slot = int16_t(i + 1);
        info.inst = slot;
        if (systemNumber > 0)
            info.sizePercent = spec.GetStaffPercent(slot.inst);
        info.staffSpec = StaffSpec(slot.inst, first, 0);
        info.hidden = !slot.IsNonStaffSlot() && info.staffSpec.IsStaffHidden();
        const int32_t y = top + slot.separ;
        info.topY = y * 64;
        info.topLineY = info.staffSpec.TopLinePosVvpu64(y, info.sizePercent);
        info.barlineBottomY = info.staffSpec.BottomBarlinePos(y, info.sizePercent);
        staffInfos.push_back(info);
    }
    return !staffInfos.empty();
}
