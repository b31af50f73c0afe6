// The reports of drawn key and time signatures, kept with the screen tracker
// of their staff measure so that tools find the signature under the mouse.
#pragma once

#include <cstdint>

#include "velmar/reports/report_objects.h"
#include "velmar/util/stvlist_relocatable.h"

class Key_Sig_Object : public IMT_Attached_Report_Obj {
public:
    int32_t GetOwnerToolId() const override { return kReportKeySignatureTool; }
    Key_Sig_Object* Clone() const override { return CloneReport(*this); }
    bool IsSameItem(const Key_Sig_Object& other) const { return previousMeasure == other.previousMeasure; }
    // The measure when drawn on behalf of the previous measure (a change),
    // else 0; -1 until drawn.
    int16_t previousMeasure = -1;
};
STV_LIST_RELOCATABLE(Key_Sig_Object);

class Time_Sig_Object : public IMT_Attached_Report_Obj {
public:
    int32_t GetOwnerToolId() const override { return kReportTimeSignatureTool; }
    Time_Sig_Object* Clone() const override { return CloneReport(*this); }
    bool IsSameItem(const Time_Sig_Object& other) const { return previousMeasure == other.previousMeasure; }
    int16_t previousMeasure = -1;
};
STV_LIST_RELOCATABLE(Time_Sig_Object);
