// The reports of a staff measure's text blocks and ossias, kept with the
// screen tracker of the staff measure so that tools find, select and redraw
// the item under the mouse.
#pragma once

#include <cstdint>

#include "velmar/reports/report_objects.h"

class Meas_Att_Text_Object : public IMT_Attached_Report_Obj {
public:
    bool SameItem(const Meas_Att_Text_Object& other) const
    {
        return staff == other.staff && measure == other.measure && textIncident == other.textIncident;
    }
    int16_t textIncident = 0;  // the text's assignment incident in its measure
};

class Meas_Att_Ossia_Object : public IMT_Attached_Report_Obj {
public:
    bool SameItem(const Meas_Att_Ossia_Object& other) const
    {
        return staff == other.staff && measure == other.measure && ossiaNumber == other.ossiaNumber;
    }
    int16_t ossiaNumber = 0;  // the ossia's assignment incident in its measure
};
