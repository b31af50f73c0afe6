// The report of a drawn tuplet: the staff and entry number of its first and
// last entry and its index among the tuplets of its first entry. Kept in
// the tracker list's multi-entry report list.
#pragma once

#include <cstdint>

#include "velmar/reports/report_objects.h"

class Tuplet_Object : public Multi_Entry_Attached_Report_Obj {
public:
    Tuplet_Object() = default;
    // Bounds empty, tuplet index 0.
    Tuplet_Object(int16_t firstStaff, int32_t firstEntry, int16_t lastStaff, int32_t lastEntry)
        : Multi_Entry_Attached_Report_Obj(firstStaff, firstEntry, lastStaff, lastEntry)
    {
    }
    int32_t GetOwnerToolId() const override { return kReportTupletTool; }
    Tuplet_Object* Clone() const override { return CloneReport(*this); }
    bool IsSameItem(const Tuplet_Object& other) const
    {
        return tupletIndex == other.tupletIndex && Multi_Entry_Attached_Report_Obj::IsSameItem(other);
    }

    int16_t tupletIndex = 0;
};
