// The reports of drawn repeat items: a repeat sign, ending, back bracket or
// text repeat on one staff (kept with the screen tracker of its staff
// measure), and a repeat sign drawn through a staff group (kept in the
// tracker's auxiliary list), so that tools find them under the mouse.
#pragma once

#include <cstdint>

#include "velmar/reports/report_objects.h"
#include "velmar/util/stvlist_relocatable.h"

// Kinds of a repeat report.
enum : int32_t {
    kRepeatReportForwardBar = 0,
    kRepeatReportBackwardBar = 1,
    kRepeatReportEnding = 2,
    kRepeatReportBackBracket = 3,
    kRepeatReportTextRepeat = 4,
};

class Repeat_Object : public IMT_Attached_Report_Obj {
public:
    // A backward repeat bar until the drawing says otherwise.
    Repeat_Object() : kind(kRepeatReportBackwardBar) {}
    // The report of a cell before its mark is known: empty bounds, a
    // backward repeat bar, no definition, index or per-staff placement.
    Repeat_Object(int16_t staffId, int16_t measureId) : kind(kRepeatReportBackwardBar)
    {
        staff = staffId;
        measure = measureId;
    }
    // Empty bounds; the assignment index 0.
    Repeat_Object(int16_t staffId, int16_t measureId, int32_t itemKind, int16_t definition, uint8_t separate)
        : kind(itemKind), definitionId(definition), separatePlacement(separate)
    {
        staff = staffId;
        measure = measureId;
    }

    int32_t GetOwnerToolId() const override { return kReportRepeatTool; }
    Repeat_Object* Clone() const override { return CloneReport(*this); }
    bool IsSameItem(const Repeat_Object& other) const
    {
        return kind == other.kind && definitionId == other.definitionId && assignmentIndex == other.assignmentIndex;
    }

    int32_t kind = kRepeatReportForwardBar;
    int16_t definitionId = 0;       // the text repeat definition; 0 for the other kinds
    uint8_t separatePlacement = 0;  // the item is placed per staff
    int16_t assignmentIndex = 0;    // the text repeat assignment of the measure
};
STV_LIST_RELOCATABLE(Repeat_Object);

// A repeat sign drawn through the staves of a group.
class Group_Repeat_Object : public Multi_Inst_Attached_Report_Obj {
public:
    int32_t GetOwnerToolId() const override { return kReportRepeatTool; }
    Group_Repeat_Object* Clone() const override { return CloneReport(*this); }
    bool IsSameItem(const Group_Repeat_Object& other) const
    {
        return backward == other.backward && measure == other.measure &&
               Multi_Inst_Attached_Report_Obj::IsSameItem(other);
    }

    uint8_t backward = 0;
    int32_t measure = 0;
};
