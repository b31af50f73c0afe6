// A staff measure cut into the spans in which one set of staff attributes
// holds: each range carries the staff spec in effect, the part of the
// measure it covers as a measure range, and that part as a VDU span.
#pragma once

#include <cstdint>

#include "velmar/records/staff_spec.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/stvlist.h"

struct StaffSpecRange {
    StaffSpec spec;
    MeasRange span{};  // the intersection of the measure with the spec's validity
    int32_t from = 0;  // VDU in the measure
    int32_t to = 0;    // VDU in the measure; kEndOfMeasure for the end
};

class StaffSpecRangeList : public STVLIST<StaffSpecRange> {
public:
    // Appends one range per change of the staff's attributes inside the
    // measure, from `spec` on (the spec in effect at the measure's start);
    // true when the staff is hidden in every range (also when none was
    // added). A spec whose reload does not move past its own validity ends
    // the walk, so a damaged style assignment cannot loop or grow the list.
    bool AddFromStaffSpec(const StaffSpec& spec, int16_t measure);
    // The spec of the staff at the measure's start, then AddFromStaffSpec.
    bool AddForStaff(int16_t staff, int16_t measure);
    // The new element's index; -1 when the list cannot grow.
    int32_t Add(const StaffSpecRange& range, bool exact = false);
};
