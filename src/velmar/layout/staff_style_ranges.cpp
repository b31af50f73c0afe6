#include "velmar/layout/staff_style_ranges.h"

namespace {

StaffStyleRangeLookup installed = nullptr;

}  // namespace

void SetStaffStyleRangeLookup(StaffStyleRangeLookup lookup)
{
    installed = lookup;
}

bool FindStaffStyleRange(int16_t staff, const MeasPos& at, MeasRange* range, StaffSpec* spec)
{
    if (installed)
        return installed(staff, at, range, spec);
    range->Init(at, MeasPos(kLastMeasure, kEndOfMeasure));
    *spec = StaffSpec(staff, at.measure, at.position);
    return true;
}

bool StaffStyleRangeIsOpen(const MeasRange& range)
{
    return range.end.measure == kLastMeasure && range.end.position == kEndOfMeasure;
}
