// A staff measure cut into the spans in which one set of staff attributes
// holds: each range carries the staff spec in effect and the VDU span it
// covers.
#pragma once

#include <cstdint>

#include "velmar/layout/staff_spec.h"
#include "velmar/util/stvlist.h"

struct StaffSpecRange {
    StaffSpec spec;
    int32_t from = 0;
    int32_t to = 0;
};

class StaffSpecRangeList : public STVLIST<StaffSpecRange> {
public:
    // Appends the ranges of the measure from the spec at its start; true
    // when the staff is hidden in every range. Least form: staff styles do
    // not change inside a measure yet, so the measure is one range.
    bool AddFromStaffSpec(const StaffSpec& atStart, int16_t measure);
};
