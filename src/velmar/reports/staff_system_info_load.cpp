// Loading a system element from the stored system and staff list.
#include "velmar/reports/staff_system_info.h"

#include "velmar/layout/staff_style_walk.h"
#include "velmar/records/staff_flags.h"

bool StaffSystemInfo::Load(int16_t systemNumber, uint16_t listId, int16_t first, float scale)
{
    return Load(systemNumber, IULIST(listId), first, scale);
}

bool StaffSystemInfo::Load(int16_t systemNumber, const IULIST& loaded, int16_t first, float scale)
{
    return Load(systemNumber, loaded, first, scale, nullptr);
}

namespace {

// The spec the earlier element gave the staff when it is the staff's stored
// record alone: loaded from a record (its range the whole score, as a load
// at a measure's start leaves it), naming no style assignment and taking no
// style. A load of the staff at the start of any measure gives those bytes
// while the record stays as it was. Null otherwise.
const StaffSpec* PlainSpecOf(const StaffSystemInfo& from, int16_t staff, size_t index)
{
    const auto plain = [staff](const IMTStaffInfo& info) {
        const StaffSpec& spec = info.staffSpec;
        return info.inst.inst == staff && spec.staffId == uint16_t(staff) && spec.stylesApplied == 0 &&
               (spec.record.flagsA & kStaffAHasStyleAssigns) == 0 && spec.validRange == StaffStyleWholeScoreRange();
    };
    if (index < from.staffInfos.size() && plain(from.staffInfos[index]))
        return &from.staffInfos[index].staffSpec;
    for (const IMTStaffInfo& info : from.staffInfos)
        if (plain(info))
            return &info.staffSpec;
    return nullptr;
}

}  // namespace

bool StaffSystemInfo::Load(int16_t systemNumber, const IULIST& loaded, int16_t first, float scale,
                           const StaffSystemInfo* specsFrom)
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
        // A measure's start (first 0 is none) with the staff's plain spec
        // held by the earlier element: the same bytes a load gives.
        const StaffSpec* held = specsFrom && first >= 1 ? PlainSpecOf(*specsFrom, slot.inst, size_t(i)) : nullptr;
        info.staffSpec = held ? *held : StaffSpec(slot.inst, first, 0);
        info.hidden = !slot.IsNonStaffSlot() && info.staffSpec.IsStaffHidden();
        const int32_t y = top + slot.separ;
        info.topY = y * 64;
        info.topLineY = info.staffSpec.TopLinePosVvpu64(y, info.sizePercent);
        info.barlineBottomY = info.staffSpec.BottomBarlinePos(y, info.sizePercent);
        staffInfos.push_back(info);
    }
    return !staffInfos.empty();
}
