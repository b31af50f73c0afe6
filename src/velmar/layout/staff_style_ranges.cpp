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
    *spec = StaffSpec(staff, at);
    // A spec that could not apply styles (no staff record) holds to the end.
    const MeasPos end = spec->validRange.end.measure == 0 ? MeasPos(kLastMeasure, kEndOfMeasure) : spec->validRange.end;
    range->Init(at, end);
    return true;
}

bool StaffStyleRangeIsOpen(const MeasRange& range)
{
    return range.end.measure == kLastMeasure && range.end.position == kEndOfMeasure;
}
