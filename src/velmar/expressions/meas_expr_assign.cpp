#include "velmar/expressions/meas_expr_assign.h"

#include "velmar/db/record_access_other.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/util/eregion.h"
#include "velmar/util/layers.h"

bool MEASEXPRASSIGN::Load(int16_t measure, int16_t index, int16_t* count)
{
    if (count)
        *count = CountMeasExprAssigns(measure);
    if (measure > 0 && index >= 0 &&
        LoadOtherRecords(kMeasExprAssignTag, uint16_t(measure), int16_t(2 * index), 2, this, nullptr) == 2)
        return true;
    *this = MEASEXPRASSIGN();
    return false;
}

int16_t MEASEXPRASSIGN::Save(int16_t measure, int16_t index) const
{
    if (measure <= 0)
        return -1;
    if (index < 0) {
        const int16_t first = CreateOtherRecords(kMeasExprAssignTag, uint16_t(measure), 2, this);
        return first < 0 ? int16_t(-1) : int16_t(first / 2);
    }
    return SaveOtherRecords(kMeasExprAssignTag, uint16_t(measure), int16_t(2 * index), 2, this) ? index : int16_t(-1);
}

bool MEASEXPRASSIGN::LoadDefinition() const
{
    if (dynumber <= 0)
        return false;
    const uint16_t tag = (flag & kExprAssignShape) ? kShapeExprDefTag : kTextExprDefTag;
    return OtherRecordExists(tag, uint16_t(dynumber), 0);
}

int16_t MEASEXPRASSIGN::GetStaff(uint16_t list, bool raw) const
{
    if (staffAssign > 0)
        return staffAssign;
    if (raw || (staffAssign != -1 && staffAssign != -2))
        return 0;
    return GetStaffInList(IULIST(list), raw);
}

int16_t MEASEXPRASSIGN::GetStaffInList(const IULIST& slots, bool raw) const
{
    if (staffAssign > 0)
        return staffAssign;
    if (raw || (staffAssign != -1 && staffAssign != -2))
        return 0;
    const int16_t count = slots.CountSlots();
    int16_t found = 0;
    for (int16_t slot = 1; slot <= count; ++slot) {
        INSTUSED used;
        if (slots.GetInstFromSlot(slot, kAnySlotKind, &used) == 0 || used.IsNonStaffSlot())
            continue;
        found = used.inst;
        if (staffAssign == -1)
            break;
    }
    return found;
}

bool MEASEXPRASSIGN::IsOnHiddenLayer(const EREGION& region, int16_t measure) const
{
    if (const int16_t layer = int16_t(flag & kExprAssignLayerMask))
        return !IsLayerShown(int16_t(layer - 1), nullptr);
    uint16_t list = 0;
    int16_t top = 0, bottom = 0;
    if (!region.GetSlotRangeWithIUList(&list, &top, &bottom))
        return false;
    const IULIST slots(list);
    for (int16_t slot = top; slot <= bottom; ++slot) {
        GFHOLD holder;
        const int16_t staff = slots.GetInstFromSlot(slot);
        if (staff <= 0 || !holder.Load(uint16_t(staff), uint16_t(measure)))
            continue;
        for (int16_t l = 0; l < kFrameHolderLayers; ++l) {
            if (holder.frames[l] != 0 && !IsLayerShown(l, nullptr))
                return true;
        }
    }
    return false;
}

int16_t CountMeasExprAssigns(int16_t measure)
{
    return measure > 0 ? int16_t(CountOtherIncidents(kMeasExprAssignTag, uint16_t(measure)) / 2) : int16_t(0);
}

bool DeleteMeasExprAssign(int16_t measure, int16_t index)
{
    return measure > 0 && index >= 0 &&
           DeleteOtherRecords(kMeasExprAssignTag, uint16_t(measure), int16_t(2 * index), 2);
}

bool FindMeasExprAssign(int16_t& measure, int16_t& index)
{
    if (measure > 0 && index >= 0 && index + 1 < CountMeasExprAssigns(measure)) {
        index = int16_t(index + 1);
        return true;
    }
    uint16_t last = 0;
    if (!GetLastOtherCmper(kMeasExprAssignTag, &last))
        return false;
    for (int32_t m = measure < 0 ? 1 : measure + 1; m <= int32_t(last) && m <= 0x7FFF; ++m) {
        if (CountMeasExprAssigns(int16_t(m)) > 0) {
            measure = int16_t(m);
            index = 0;
            return true;
        }
    }
    return false;
}

bool FindPrevMeasExprAssign(int16_t& measure, int16_t& index)
{
    int32_t m = measure;
    if (m <= 0) {
        // From the start of a search: the document's last assignment.
        uint16_t last = 0;
        if (!GetLastOtherCmper(kMeasExprAssignTag, &last))
            return false;
        m = (last > 0x7FFF ? 0x7FFF : int32_t(last)) + 1;
    } else if (index > 0) {
        const int16_t count = CountMeasExprAssigns(int16_t(m));
        if (count > 0) {
            measure = int16_t(m);
            index = int16_t((index <= count ? index : count) - 1);
            return true;
        }
    }
    for (--m; m >= 1; --m) {
        const int16_t count = CountMeasExprAssigns(int16_t(m));
        if (count > 0) {
            measure = int16_t(m);
            index = int16_t(count - 1);
            return true;
        }
    }
    return false;
}
