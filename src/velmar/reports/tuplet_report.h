// The report of a drawn tuplet: the staff and entry number of its first and
// last entry and its index among the tuplets of its first entry. Kept in
// the tracker list's multi-entry report list.
#pragma once

#include <cstdint>

#include "velmar/reports/report_objects.h"

class Tuplet_Object : public Report_Object {
public:
    Tuplet_Object() = default;
    // Bounds empty, tuplet index 0.
    Tuplet_Object(int16_t firstStaff, int32_t firstEntry, int16_t lastStaff, int32_t lastEntry)
        : firstStaff(firstStaff), firstEntry(firstEntry), lastStaff(lastStaff), lastEntry(lastEntry)
    {
    }

    bool SameItem(const Tuplet_Object& other) const
    {
        return firstStaff == other.firstStaff && firstEntry == other.firstEntry && tupletIndex == other.tupletIndex;
    }

    int16_t firstStaff = 0;
    int32_t firstEntry = 0;
    int16_t lastStaff = 0;
    int32_t lastEntry = 0;
    int16_t tupletIndex = 0;
};
