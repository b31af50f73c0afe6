// The reports of drawn key and time signatures, kept with the screen tracker
// of their staff measure so that tools find the signature under the mouse.
#pragma once

#include <cstdint>

#include "velmar/reports/report_objects.h"

class Key_Sig_Object : public IMT_Attached_Report_Obj {
public:
    bool SameItem(const Key_Sig_Object& other) const
    {
        return staff == other.staff && measure == other.measure && previousMeasure == other.previousMeasure;
    }
    // The measure when drawn on behalf of the previous measure, else 0.
    int16_t previousMeasure = 0;
};

class Time_Sig_Object : public IMT_Attached_Report_Obj {
public:
    bool SameItem(const Time_Sig_Object& other) const
    {
        return staff == other.staff && measure == other.measure && previousMeasure == other.previousMeasure;
    }
    int16_t previousMeasure = 0;
};
