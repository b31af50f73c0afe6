// The report of a drawn clef, kept with the screen tracker of its staff
// measure so that tools find the clef under the mouse.
#pragma once

#include <cstdint>

#include "velmar/reports/report_objects.h"

class Clef_Object : public IMT_Attached_Report_Obj {
public:
    // The same clef: staff, measure, where it comes from and its entry.
    bool SameItem(const Clef_Object& other) const
    {
        return staff == other.staff && measure == other.measure && midMeasure == other.midMeasure &&
               clefMeasure == other.clefMeasure && entryIndex == other.entryIndex;
    }

    uint8_t midMeasure = 0;   // 1: an entry of a clef list
    int16_t clefMeasure = -1; // the measure the clef belongs to; -1: the measure it is drawn in
    int16_t entryIndex = 0;   // the clef-list entry; 0 when none
};
