// The report of a drawn clef, kept with the screen tracker of its staff
// measure so that tools find the clef under the mouse.
#pragma once

#include <cstdint>

#include "velmar/reports/report_objects.h"
#include "velmar/util/stvlist_relocatable.h"

class Clef_Object : public IMT_Attached_Report_Obj {
public:
    int32_t GetOwnerToolId() const override { return kReportClefTool; }
    Clef_Object* Clone() const override { return CloneReport(*this); }
    // A cell keeps one clef at its start and one report for its clef changes.
    bool IsSameItem(const Clef_Object& other) const { return midMeasure == other.midMeasure; }

    uint8_t midMeasure = 0;   // 1: an entry of a clef list
    int16_t clefMeasure = -1; // the measure the clef belongs to; -1: the measure it is drawn in
    int16_t entryIndex = 0;   // the clef-list entry (the clef-change index); 0 when none
};
STV_LIST_RELOCATABLE(Clef_Object);
