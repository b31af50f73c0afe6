#include "velmar/measuredraw/staff_spec_ranges.h"

#include "velmar/util/measure_position.h"

bool StaffSpecRangeList::AddFromStaffSpec(const StaffSpec& atStart, int16_t /*measure*/)
{
    StaffSpecRange range;
    range.spec = atStart;
    range.from = 0;
    range.to = kEndOfMeasure;
    Add(range);
    return atStart.IsStaffHidden();
}
