// The reports of a staff measure's text blocks and ossias, kept with the
// screen tracker of the staff measure so that tools find, select and redraw
// the item under the mouse.
#pragma once

#include <cstdint>

#include "velmar/reports/report_objects.h"
#include "velmar/util/stvlist_relocatable.h"

class Meas_Att_Text_Object : public IMT_Attached_Report_Obj {
public:
    Meas_Att_Text_Object() = default;
    // Empty bounds, no display object, incidence 0.
    Meas_Att_Text_Object(int16_t staffNumber, int16_t measureNumber)
    {
        staff = staffNumber;
        measure = measureNumber;
    }
    int32_t GetOwnerToolId() const override { return kReportTextTool; }
    Meas_Att_Text_Object* Clone() const override { return CloneReport(*this); }
    bool IsSameItem(const Meas_Att_Text_Object& other) const { return textIncident == other.textIncident; }
    int16_t textIncident = 0;  // the text's assignment incident in its measure
};
STV_LIST_RELOCATABLE(Meas_Att_Text_Object);

class Meas_Att_Ossia_Object : public IMT_Attached_Report_Obj {
public:
    int32_t GetOwnerToolId() const override { return kReportOssiaTool; }
    Meas_Att_Ossia_Object* Clone() const override { return CloneReport(*this); }
    bool IsSameItem(const Meas_Att_Ossia_Object& other) const { return ossiaNumber == other.ossiaNumber; }
    int16_t ossiaNumber = 0;  // the ossia's assignment incident in its measure
};
STV_LIST_RELOCATABLE(Meas_Att_Ossia_Object);

// A measure number drawn in a staff measure: the measure-number region that
// drew it and whether it is the number of a multimeasure rest.
class Meas_Number_Object : public IMT_Attached_Report_Obj {
public:
    int32_t GetOwnerToolId() const override { return kReportMeasureTool; }
    Meas_Number_Object* Clone() const override { return CloneReport(*this); }
    bool IsSameItem(const Meas_Number_Object& other) const
    {
        return regionId == other.regionId && kindBit == other.kindBit;
    }
    int16_t regionId = 0;
    uint8_t kindBit = 0;
};
STV_LIST_RELOCATABLE(Meas_Number_Object);
